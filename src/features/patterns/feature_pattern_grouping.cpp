// Grouping of like features: coplanar groups, radial groups (axes in one plane meeting in one
// point, origins equidistant from it) and general groups (centres in one plane, axes at one
// angle to its normal). Every group handed on holds at least three features.

#include <algorithm>
#include <cmath>
#include <set>

#include "features/clones/clone_feature_data_unit.h"
#include "features/feature_data_unit.h"
#include "features/hole_feature_data_unit.h"
#include "features/patterns/feature_pattern_finder.h"
#include "features/patterns/pattern_feature_data_unit.h"
#include "foundation/assertion.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

// The splitting steps below only pass on features taken from one input group, so a group under
// this size can never yield a large enough one and is skipped early as well as dropped at the end.
constexpr std::size_t kSmallestGroup = 3;

void DropSmallGroups(FeaturePatternFinder::Groups& groups) {
  std::erase_if(groups, [](const auto& group) { return group.size() < kSmallestGroup; });
}

// Features gathered in order of entry, each once.
struct Gathering {
  // Serves only to test whether a feature is already present. A set of pointers is ordered by
  // address, which can differ between runs, so results are read from the vector beside it.
  std::set<FeatureDataUnit*> members;
  FeaturePatternFinder::Features inOrder;

  // The pairwise loops offer a feature once for each pair it belongs to. For A, B and C the pairs
  // AB, AC and BC make six offers, of which three are kept.
  void Add(FeatureDataUnit* feature) {
    if (members.insert(feature).second) inOrder.push_back(feature);
  }
};

// The type test must come first, because the cast that follows is unchecked and holds only for a
// hole.
bool IsThroughHole(const FeatureDataUnit* feature) {
  return feature->GetType() == FindGeometricFeatureTypeHole &&
         static_cast<const HoleFeatureDataUnit*>(feature)->GetHoleType() == HoleFeatureTypeThrough;
}

// Takes its argument by value, so the caller's order is left alone. Two groups with the same
// members give equal results whatever order they were in, which makes them comparable with a plain
// vector comparison.
FeaturePatternFinder::Features SortedByAddress(FeaturePatternFinder::Features group) {
  std::sort(group.begin(), group.end());
  return group;
}

}  // namespace

// Sorts each feature into the first group that accepts it, or starts a new one. For radial groups
// this first pass only separates feature types; the two axis passes then split those groups by
// geometry. Returns the number of groups left after small ones are dropped.
std::size_t FeaturePatternFinder::GroupFeatures(const Features& signatureGroup, Groups& groups,
                                                PatternGroupType groupType) {
  groups.clear();
  for (FeatureDataUnit* feature : signatureGroup) {
    const auto home = std::find_if(groups.begin(), groups.end(), [&](const Features& group) {
      return IsFeatureInGroup(feature, group, groupType);
    });
    if (home != groups.end()) {
      home->push_back(feature);
    } else {
      groups.push_back({feature});
    }
  }
  // The plane pass must run before the point pass, which checks only that axes meet and so relies
  // on receiving groups that already share a plane. Each pass clears its output before reading its
  // input, hence the separate list between them.
  if (groupType == PatternGroupTypeRadial) {
    Groups byPlane;
    GroupByCommonAxisPlane(groups, byPlane);
    GroupByCommonAxisPoint(byPlane, groups);
  }
  DropSmallGroups(groups);
  return groups.size();
}

// Compares the feature with the first member only, so that member fixes the plane and axis for the
// whole group and small deviations cannot add up from one member to the next. A null feature or an
// empty group gives false.
bool FeaturePatternFinder::IsFeatureInGroup(const FeatureDataUnit* feature, const Features& group,
                                            PatternGroupType groupType) const {
  if (!feature || group.empty()) return false;
  const FeatureDataUnit* first = group.front();
  if (feature->GetType() != first->GetType()) return false;
  // Axes of a radial group point in different directions, so no plane or axis test can be made
  // here.
  if (groupType == PatternGroupTypeRadial) return true;
  switch (feature->GetType()) {
    // The plane test is made both ways because the axes are not compared for patterns. A single
    // test would accept a tilted pattern whose origin merely happens to lie in the first one's
    // plane.
    case FindGeometricFeatureTypePattern:
      return IsPointOnPlane(feature->GetOrigin(), first->GetOrigin(), first->GetZAxis()) &&
             IsPointOnPlane(first->GetOrigin(), feature->GetOrigin(), feature->GetZAxis());
    // With equal axes the two planes are parallel, so one point test is enough. IsEqual is asked
    // for here, where the axis passes use IsParallel.
    case FindGeometricFeatureTypeHole:
    case FindGeometricFeatureTypeClone:
      return feature->GetZAxis().IsEqual(first->GetZAxis()) &&
             IsPointOnPlane(feature->GetOrigin(), first->GetOrigin(), first->GetZAxis());
    default:
      ZELMO_ASSERT(false);
      return false;
  }
}

// Each pair of non-parallel, coplanar axes defines a plane, and both features are gathered under
// it. A feature may therefore appear in several output groups, one for each plane its axis shares
// with others. Input and output must be different objects.
std::size_t FeaturePatternFinder::GroupByCommonAxisPlane(const Groups& input, Groups& output) {
  output.clear();
  struct AxisPlane {
    Vec point;
    Dir normal;
    Gathering features;
  };
  for (const Features& group : input) {
    if (group.size() < kSmallestGroup) continue;
    std::vector<AxisPlane> planes;
    for (std::size_t i = 0; i < group.size(); ++i) {
      for (std::size_t j = i + 1; j < group.size(); ++j) {
        FeatureDataUnit* a = group[i];
        FeatureDataUnit* b = group[j];
        // Parallel axes have no usable cross product and so give no normal. Two parallel features
        // can still end up in one group, each brought in by a third whose axis crosses theirs.
        if (a->GetZAxis().IsParallel(b->GetZAxis()) ||
            !AreLinesCoplanar(a->GetOrigin(), a->GetZAxis(), b->GetOrigin(), b->GetZAxis())) {
          continue;
        }
        const Dir normal = Dir::Cross(a->GetZAxis(), b->GetZAxis());
        auto home = std::find_if(planes.begin(), planes.end(), [&](const AxisPlane& plane) {
          return ArePlanesCoincident(a->GetOrigin(), normal, plane.point, plane.normal);
        });
        if (home == planes.end()) {
          planes.push_back({a->GetOrigin(), normal, {}});
          home = planes.end() - 1;
        }
        home->features.Add(a);
        home->features.Add(b);
      }
    }
    for (const AxisPlane& plane : planes) {
      if (plane.features.inOrder.size() >= kSmallestGroup) output.push_back(plane.features.inOrder);
    }
  }
  return output.size();
}

// Gathers features by the points where pairs of axes meet, then splits each gathering by the
// distance of the origins from that point. Input and output must be different objects, and through
// holes may be left flipped.
std::size_t FeaturePatternFinder::GroupByCommonAxisPoint(const Groups& input, Groups& output) {
  output.clear();
  struct AxisPoint {
    Vec point;
    Gathering features;
  };
  for (const Features& group : input) {
    if (group.size() < kSmallestGroup) continue;
    std::vector<AxisPoint> points;
    for (std::size_t i = 0; i < group.size(); ++i) {
      for (std::size_t j = i + 1; j < group.size(); ++j) {
        FeatureDataUnit* a = group[i];
        FeatureDataUnit* b = group[j];
        if (a->GetZAxis().IsParallel(b->GetZAxis())) continue;
        Vec onA, onB;
        ClosestPointsBetweenLines(a->GetOrigin(), a->GetZAxis(), b->GetOrigin(), b->GetZAxis(),
                                  &onA, &onB);
        // Lines that pass each other without touching have two distinct closest points and do not
        // meet.
        if (!onA.IsCoincident(onB)) continue;
        auto home = std::find_if(points.begin(), points.end(), [&](const AxisPoint& point) {
          return point.point.IsCoincident(onA);
        });
        if (home == points.end()) {
          points.push_back({onA, {}});
          home = points.end() - 1;
        }
        home->features.Add(a);
        home->features.Add(b);
      }
    }
    for (const AxisPoint& point : points) {
      // Buckets by distance from the meeting point, ascending; keys within tolerance are one.
      std::vector<std::pair<double, Features>> buckets;
      auto bucketOf = [&buckets](double distance) {
        return std::find_if(buckets.begin(), buckets.end(), [distance](const auto& bucket) {
          return IsLinearEqual(bucket.first, distance);
        });
      };
      for (FeatureDataUnit* feature : point.features.inOrder) {
        // Origins at 10, 10, 25 and 10 from the meeting point give the buckets 10 with three
        // features and 25 with one, and only the first is handed on.
        const double distance = (feature->GetOrigin() - point.point).Length();
        auto home = bucketOf(distance);
        if (home == buckets.end() && IsThroughHole(feature)) {
          // Entered from the far side, a through hole may sit with its neighbours once turned.
          auto* hole = static_cast<HoleFeatureDataUnit*>(feature);
          // Flip changes the hole itself, so the distance has to be measured again. If the new
          // distance matches no bucket either, a second flip restores the hole, and the bucket
          // opened below uses the distance measured before the first.
          hole->Flip();
          home = bucketOf((feature->GetOrigin() - point.point).Length());
          if (home == buckets.end()) hole->Flip();
        }
        if (home == buckets.end()) {
          // Inserting before the first larger key keeps the buckets ascending, so groups come out
          // from the nearest distance to the farthest.
          const auto at = std::find_if(buckets.begin(), buckets.end(),
                                       [distance](const auto& b) { return distance < b.first; });
          buckets.insert(at, {distance, {feature}});
        } else {
          home->second.push_back(feature);
        }
      }
      for (const auto& bucket : buckets) {
        if (bucket.second.size() >= kSmallestGroup) output.push_back(bucket.second);
      }
    }
  }
  return output.size();
}

// One feature can enter several groups here, one for each plane and angle it fits. The records run
// parallel to the groups only until the small groups are dropped, so they live no longer than this
// call.
void FeaturePatternFinder::GenerateGeneralGroups(const Features& signatureGroup, Groups& groups) {
  groups.clear();
  std::vector<GeneralGroupRecord> records;
  for (FeatureDataUnit* feature : signatureGroup) {
    AddFeatureToGeneralGroups(feature, records, groups);
  }
  DropSmallGroups(groups);
}

namespace {

// A rectangular pattern is represented by the mean of its grid positions, because its origin need
// not lie in the middle. Everything else, and a pattern that yields no positions, falls back on
// the origin.
Vec GeneralGroupCentre(const FeatureDataUnit& feature) {
  if (feature.GetType() != FindGeometricFeatureTypePattern ||
      feature.GetPatternType() != PatternDataTypeRectangular) {
    return feature.GetOrigin();
  }
  const PatternSignatureUnit* signature =
      static_cast<const PatternFeatureDataUnit&>(feature).GetPatternSignature();
  std::vector<Vec> positions;
  if (const auto* line = dynamic_cast<const LinearPatternSignatureUnit*>(signature)) {
    positions = line->GetLinearGridPositions();
  } else if (const auto* grid = dynamic_cast<const RectangularPatternSignatureUnit*>(signature)) {
    positions = grid->GetRectCornerGridPositions();
  }
  if (positions.empty()) return feature.GetOrigin();
  Vec sum;
  for (const Vec& position : positions) sum += position;
  return sum / static_cast<double>(positions.size());
}

// Angles are compared without their sign, so axes leaning by the same amount to either side of the
// normal count as equal.
bool IsSamePlaneAndAngle(const FeaturePatternFinder::GeneralGroupRecord& a,
                         const FeaturePatternFinder::GeneralGroupRecord& b) {
  return ArePlanesCoincident(a.centre, a.direction, b.centre, b.direction) &&
         IsAngularZero(std::abs(a.angle) - std::abs(b.angle));
}

}  // namespace

// Tries the three global axes and the directions of nearby faces as plane normals, and makes one
// record of centre, normal and angle for each. Each record joins the first group that matches it
// or starts a group of its own. Requires records[k] to describe groups[k] on entry and keeps that
// true on return.
void FeaturePatternFinder::AddFeatureToGeneralGroups(FeatureDataUnit* feature,
                                                     std::vector<GeneralGroupRecord>& records,
                                                     Groups& groups) {
  const Vec centre = GeneralGroupCentre(*feature);
  std::vector<Dir> directions = {Dir::XAxis(), Dir::YAxis(), Dir::ZAxis()};
  std::vector<Tag> references = feature->GetUnders();
  if (feature->GetType() == FindGeometricFeatureTypeClone) {
    references = static_cast<const CloneFeatureDataUnit*>(feature)->GetNeighbourFaces();
  }
  const SLBUtils ownUtils;
  const SLBUtils& utils = interaction_ ? interaction_->GetSLBUtils() : ownUtils;
  for (Tag face : references) {
    if (face == 0) continue;
    Dir direction;
    const EntityClass surface = utils.GetGeometryData(face, {.direction = &direction});
    if (surface == EntityClass::kPlane || surface == EntityClass::kCylinder ||
        surface == EntityClass::kCone || surface == EntityClass::kTorus) {
      directions.push_back(direction);
    }
  }
  std::vector<GeneralGroupRecord> local;
  for (const Dir& direction : directions) {
    // A normal along the feature's own axis would describe an ordinary coplanar arrangement, so it
    // is left out.
    if (direction.IsParallel(feature->GetZAxis())) continue;
    const GeneralGroupRecord record{centre, direction,
                                    feature->GetZAxis().AngleBetweenLines(direction)};
    // A face direction often repeats a global axis. Without this test the feature would enter the
    // same group twice, once for each copy.
    if (std::none_of(local.begin(), local.end(), [&](const GeneralGroupRecord& earlier) {
          return IsSamePlaneAndAngle(earlier, record);
        })) {
      local.push_back(record);
    }
  }
  // New records wait here until the loop ends, so a later record of this feature cannot match a
  // group that the feature itself has just started. Groups grow at once, which is why the search
  // stops at the shorter of the two lists.
  std::vector<GeneralGroupRecord> setAside;
  for (const GeneralGroupRecord& record : local) {
    bool joined = false;
    for (std::size_t k = 0; k < records.size() && k < groups.size(); ++k) {
      if (!IsSamePlaneAndAngle(records[k], record) || groups[k].empty() ||
          !SignaturesMatch(*groups[k].front(), *feature)) {
        continue;
      }
      groups[k].push_back(feature);
      joined = true;
      break;
    }
    if (joined) continue;
    groups.push_back({feature});
    setAside.push_back(record);
  }
  records.insert(records.end(), setAside.begin(), setAside.end());
}

// Removes general groups that repeat an earlier general group or have exactly the members of a
// radial or coplanar one. Order does not count, so {A, B, C} and {C, A, B} are the same, but a
// group that is only part of another stays. Survivors keep their sequence and inner order.
void FeaturePatternFinder::EliminateDuplicateGroups(Groups& generalGroups, Groups radialGroups,
                                                    Groups coplanarGroups) {
  std::vector<Features> seen;
  Groups kept;
  for (const Features& group : generalGroups) {
    Features sorted = SortedByAddress(group);
    if (std::find(seen.begin(), seen.end(), sorted) != seen.end()) continue;
    seen.push_back(std::move(sorted));
    kept.push_back(group);
  }
  std::set<Features> others;
  for (const Features& group : radialGroups) others.insert(SortedByAddress(group));
  for (const Features& group : coplanarGroups) others.insert(SortedByAddress(group));
  generalGroups.clear();
  for (const Features& group : kept) {
    if (!others.contains(SortedByAddress(group))) generalGroups.push_back(group);
  }
}

}  // namespace ZELMOUNIT017
