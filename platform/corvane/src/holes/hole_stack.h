#pragma once

// A hole as a stack of bands about one axis, and the walk that finds it.

#include <map>
#include <optional>
#include <vector>

#include "corvane/model.h"

namespace corvane {

// A closed chain of edges that goes round the axis. Its measures are means, unless it is round.
struct Rim {
  Tags edges;
  Tags beyond;        // The faces on its other side.
  double height = 0;  // Along the axis.
  double radius = 0;
};

// Faces on one surface that together close the full turn.
struct Band {
  Tags faces;
  Rim near;
  std::optional<Rim> far;  // None at the bottom of the hole.

  const Surface& GetSurface() const { return SurfaceOf(faces.front()); }
  bool IsFlat() const { return GetSurface().As<Plane>(); }
  bool Widens() const { return far && far->radius > near.radius; }
};

struct HoleStack {
  Line axis;  // Into the hole. Heights are along it, from its origin.
  std::vector<Band> bands;
  Tag entrance = SLB_null_tag;  // The faces that the hole opens in.
  Tag exit = SLB_null_tag;      // Null for a blind hole.

  Tags Faces() const;
};

// Whether a hole can be sought from the face: a cylinder or a cone that looks at its axis.
bool IsHoleWall(Tag face);

class HoleWalker {
 public:
  // The tolerances say what is coaxial. With `allowed`, only those faces can be part of a hole.
  HoleWalker(double tolerance, double angularTolerance, SLB_tags allowed = {});

  // None unless the wall is part of a hole that opens in one surface at each open end.
  std::optional<HoleStack> Walk(Tag wall);

 private:
  // The bands on one side of the first, from it outwards, and the face that they open in.
  struct Leg {
    std::vector<Band> bands;
    Tag opening = SLB_null_tag;
  };

  std::optional<Leg> Follow(const Rim& start, double direction);
  std::optional<Band> BandBeyond(const Rim& rim, double direction);
  Tag OpeningBeyond(const Rim& rim) const;
  Tags FacesLike(Tag face) const;
  bool IsCoaxial(const Surface& surface) const;
  bool IsRound(const Rim& rim) const;
  bool HasSeveralHoles(Tag face);

  double tolerance_;
  double angularTolerance_;
  Tags allowed_;  // Sorted.
  Line axis_;
  std::map<Tag, bool> severalHoles_;  // Asked of a plate once for each of its holes.
};

}  // namespace corvane
