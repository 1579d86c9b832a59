#pragma once

// Sheet metal for tests: 2 thick and 20 deep along y, with bends of inside radius 3.

#include <numbers>

#include "support/solids.h"
#include "toolkit/feature_edits.h"
#include "toolkit/offsets.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {

inline constexpr int kVersion = 1703;

inline Tag MakePlate(Tag body, const SLB_vector_s& onFirst, const SLB_vector_s& onSecond,
                     int identifier) {
  const std::vector first = {FaceAt(body, onFirst)}, second = {FaceAt(body, onSecond)};
  MustSucceed(ToolkitBodyMakeOffset(kVersion, body, {{first, second, 2}}, {}));
  return ToolkitFaceMakePlate(kVersion, first, second, identifier, {});
}

// A foot along x and a wall along z, joined by a bend about the line x = z = 5.
struct Bracket {
  static constexpr double kQuarter = std::numbers::pi / 2;

  Tag OnBend(double radius) const {
    const double inset = 5 - radius * std::numbers::sqrt2 / 2;
    return FaceAt(body, {inset, 10, inset});
  }

  // The bend's two cylinders and any further faces, standing on both plates.
  Tag MakeBendFeature(std::vector<Tag> faces = {}) {
    faces.insert(faces.end(), {outer, inner});
    return ToolkitTopolMakeFeat(parameters, faces, std::vector(faces.size(), 1), 1, 30,
                                {.unders = {FaceAt(body, {20, 10, 0}), FaceAt(body, {0, 10, 20})},
                                 .under_labels = {1, 2},
                                 .type = GYX_feat_complex_c});
  }

  Tag body = MakeProfiledBar(
      {{5, 0}, {40, 0}, {40, 2}, {5, 2, -kQuarter}, {2, 5}, {2, 30}, {0, 30}, {0, 5, kQuarter}},
      20);
  Tag inner = OnBend(3);
  Tag outer = OnBend(5);
  Tag footBottom = FaceAt(body, {20, 10, 0}), wallOutside = FaceAt(body, {0, 10, 20});
  Tag foot = MakePlate(body, {20, 10, 0}, {20, 10, 2}, 1);
  Tag wall = MakePlate(body, {0, 10, 20}, {2, 10, 20}, 2);
  Tag joint = ToolkitPlateMakeJoint(kVersion, foot, wall, 3, {.has_radius = true, .radius = 3});
  FeatureMultipleBodyParameters parameters = SingleBodyParameters(kVersion, body);
};

}  // namespace ZELMOUNIT017
