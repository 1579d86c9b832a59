// A ribbed plate whose rib tops are coplanar, and the finding that sees them as alike: the model on
// which configure is measured as the part grows. Dragging one top must bring the rest along.

#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "support/solids.h"
#include "zelmo/zelmo.h"

// The plate's profile in xz: a base of height 0.1 with ribs 0.05 wide at a pitch of 0.1, whose tops
// lie at z = 0.2. Each rib adds its top, its two sides and the floor beside it; the bottom and the
// two ends of the bar are the rest. The plate starts at the origin and grows along +x, a tenth of a
// unit a rib, so that the largest, of 5,000 ribs and 20,000 faces, still lies in the kernel's model
// space: x from 0 to 499.95, y from 0 to 0.4 and z from 0 to 0.2.
inline constexpr double kRibPitch = 0.1;
inline constexpr double kRibWidth = 0.05;
inline constexpr double kRibFloor = 0.1;
inline constexpr double kRibTop = 0.2;
inline constexpr double kRibDepth = 0.4;
inline constexpr int kFacesPerRib = 4;

// Ribs i = 0 .. ribs - 1 span x from i * kRibPitch to i * kRibPitch + kRibWidth, and run from y = 0
// to kRibDepth. The outline runs along the bottom, then back over the ribs from the far end.
inline SLB_tag MakeRibbedPlate(int ribs) {
  const double length = (ribs - 1) * kRibPitch + kRibWidth;
  Corners outline{{0, 0}, {length, 0}};
  for (int rib = ribs - 1; rib >= 0; --rib) {
    const double left = rib * kRibPitch;
    outline.push_back({left + kRibWidth, kRibTop});
    outline.push_back({left, kRibTop});
    if (rib > 0) {
      outline.push_back({left, kRibFloor});
      outline.push_back({left - kRibPitch + kRibWidth, kRibFloor});
    }
  }
  return MakeProfiledBar(outline, kRibDepth);
}

// The middle of the top of the middle rib, so that the class reaches both ways from it.
inline ZELMO::Position MiddleRibTop(int ribs) {
  return {(ribs / 2) * kRibPitch + kRibWidth / 2, kRibDepth / 2, kRibTop};
}

// The algorithm, finding coplanar faces as classes of identical planes. Throws when a setting is
// refused.
inline void UseCoplanarFinding(ZELMO::Interface& api, ZELMO::ConfigureAlgorithm algorithm) {
  using namespace ZELMO;
  const auto check = [](ResultType code) {
    if (code) throw std::runtime_error("A find setting was refused: " + std::to_string(code));
  };
  check(api.SetConfigureAlgorithm(algorithm).code);
  check(api.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased).code);
  GeometricFindData levels;
  check(api.GetGeometricFindData(levels).code);
  levels.SetFindLevel(GeometricFindRelationshipTypeIdentical, GeometricFindGeometryTypePlane,
                      GeometricFindLevelAll);
  check(api.SetGeometricFindData(levels).code);
}

// The most members of any class of alike faces that the last configure found.
inline size_t LargestFoundClass(ZELMO::Interface& api) {
  using namespace ZELMO;
  Array<int> found;
  api.GetObjectsOfType(ObjectTypeFoundData, &found);
  size_t largest = 0;
  for (int data : found.AsVector()) {
    if (api.FoundDataGetType(data).value != FoundDataTypeEquivalenceClass) continue;
    const int equivalenceClass = api.FoundDataGetObject(data).value;
    largest =
        std::max(largest, api.EquivalenceClassGetMembers(equivalenceClass).value.AsVector().size());
  }
  return largest;
}
