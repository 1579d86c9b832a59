// Open CASCADE's faces as a boundary of ours.
//
// Only the topology is taken over. Seams, the edges at poles and the vertices that only they needed
// are dropped. A face that came from one of ours gets that face's surface back, and edges and
// vertices are worked out again from the surfaces.
#pragma once

#include <TopoDS_Face.hxx>
#include <functional>

#include "bridge/exporter.h"
#include "corvane/brep.h"

namespace corvane::bridge {

// What the caller knows of a face that came from none of ours.
struct NewFace {
  int madeFrom = 0;
  Surface surface;   // Missing when Open CASCADE's is to be taken as it is.
  double error = 0;  // How far Open CASCADE's surface may be from that.
};

struct ImportOptions {
  // Whether neighbours on one surface become one face, unless an edge parted them before. The
  // pieces of one face are joined in any case.
  bool mergeFaces = false;
  // Is given Open CASCADE's surface, and a point of the face.
  std::function<NewFace(const TopoDS_Face&, const Surface&, const Vec3&)> explain;
};

// Fails with SLB_ERROR_bad_topology_c when more than two faces meet at an edge.
Brep Import(const TopoDS_Shape& shape, const Units& units, const Provenance& provenance = {},
            const ImportOptions& options = {});

// Writes the boundary into the body. Fails unless that leaves a valid solid.
void ApplyAsSolid(Editor& editor, Tag body, const Brep& brep);

}  // namespace corvane::bridge
