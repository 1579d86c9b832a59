// What the finder needs to know of kernel entities. Nothing else in the solver calls the kernel.

#pragma once

#include <optional>
#include <vector>

#include "geometry/shape.h"
#include "pexol/records.h"

namespace PEXOL160000 {

// A face, an edge, a surface or a curve with analytic geometry.
struct Entity {
  PEXOL_ZOB_pointer_s name;
  Frame placement;
  Shape shape;  // Placed.

  // Whether it goes all the way round its axis, and a torus round its spine.
  bool closedInU = true, closedInV = true;
};

// The faces and, if wanted, the edges of a body. Any other entity stands for itself.
std::vector<int> MembersOf(int tag, bool withEdges);

// 0 unless the entity is a face or an edge.
int BodyOf(int tag);

// The faces that share an edge with a face, or the edges that share a vertex with an edge.
std::vector<int> NeighboursOf(int tag);

std::optional<Entity> ReadEntity(const PEXOL_ZOB_pointer_s& name, const Frame& placement);

// The lowest and the highest corner in the coordinates of `frame`. Bare geometry has none.
std::optional<std::pair<Vec3, Vec3>> BoxOf(const Entity& entity, const Frame& frame);

}  // namespace PEXOL160000
