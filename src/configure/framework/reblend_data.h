#pragma once

#include <utility>
#include <vector>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

// A blend face that the solver is to remake as a blend: the faces it touches, its radius, and
// whether the solver must hold that radius. It is filled once, when made.
class ReblendData {
 public:
  ReblendData() = default;
  ReblendData(Tag blendFace, std::vector<Tag> tangentFaces, double radius, bool addRadiusConstraint)
      : blendFace_(blendFace),
        tangentFaces_(std::move(tangentFaces)),
        radius_(radius),
        addRadiusConstraint_(addRadiusConstraint) {}

  Tag GetBlendFace() const { return blendFace_; }
  const std::vector<Tag>& GetTangentFaces() const { return tangentFaces_; }
  double GetRadius() const { return radius_; }
  // Clear when something else already holds the radius.
  bool AddRadiusConstraint() const { return addRadiusConstraint_; }

 private:
  Tag blendFace_ = kNullTag;
  std::vector<Tag> tangentFaces_;
  double radius_ = 0.0;
  bool addRadiusConstraint_ = false;
};

}  // namespace ZELMOUNIT017
