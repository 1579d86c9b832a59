#pragma once

// The holes, bosses and pockets that have no part in a body's clashes.
//
// Splitting space into cells costs far more than in proportion to the faces, and most faces of a
// large body belong to such features. They are left out, and put back into the result.

#include <set>

#include "call.h"
#include "corvane/brep.h"
#include "corvane/geom/body_shape.h"

namespace gyx {

class Bystanders {
 public:
  Bystanders() = default;  // None.
  // A feature is checked whole before it is left out, but for the faces that still have the shapes
  // in `passed`, which passed the body check then.
  explicit Bystanders(Tag body, const PassedShapes& passed = {});

  bool IsEmpty() const { return faces_.empty(); }
  bool Has(Tag face) const { return faces_.contains(face); }

  // The other faces of the body, without the loops on which the bystanders stand.
  std::vector<TrimmedFace> Rest(Tag body) const;

  // Adds them to the solid made from the rest. False if one of them has lost its footing.
  bool PutBack(Brep& solid) const;

 private:
  std::set<Tag> faces_;
  std::set<Tag> footings_;  // Loops of other faces.
};

}  // namespace gyx
