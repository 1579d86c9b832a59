// The finder's search for indicators: the nearest like neighbours of each unused feature, the
// linear, rectangular and circular lattices they suggest, the merging of equal lattices, and
// the combination of parallel rows in step into two-dimensional grids.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <set>

#include "features/feature_data_unit.h"
#include "features/patterns/feature_pattern_finder.h"
#include "foundation/assertion.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

// Limits the number of distinct distances kept per feature, not the number of neighbours; one
// distance may hold many features.
constexpr std::size_t kMostNeighbourDistances = 8;
// Of the cells about a feature read first in the search for its neighbours; each further search
// reads twice as far. Eight distances in a square grid reach a little beyond three cells.
constexpr long kFirstRing = 4;
constexpr double kFullTurn = 2.0 * std::numbers::pi;
constexpr double kRightAngle = std::numbers::pi / 2;
// The angle at one of three points a third of a turn apart on a circle.
constexpr double kThirdTurnCornerAngle = 1.0471975511965976;

// The centre and axis of the circle through a and its two neighbours b and c, a in the middle.
bool CircleThrough(const Vec& a, const Vec& b, const Vec& c, const Dir& du, const Dir& dw,
                   Vec& centre, Dir& axis) {
  Vec linePoint;
  Dir lineDirection;
  if (!IntersectPlanes((a + b) * 0.5, du, (a + c) * 0.5, dw, &linePoint, &lineDirection)) {
    return false;
  }
  axis = Dir::Cross(dw, du);
  return IntersectLineWithPlane(linePoint, lineDirection, a, axis, &centre);
}

bool IsRightAngleAllowed(PatternGroupType groupType, const FeatureDataUnit& reference) {
  return groupType == PatternGroupTypeRadial || groupType == PatternGroupTypeGeneral ||
         reference.GetType() == FindGeometricFeatureTypePattern ||
         reference.GetType() == FindGeometricFeatureTypeClone;
}

// Theta is the angle at a feature between its two neighbours on the circle. For n equal steps it
// is 180 - 360/n degrees: 90 for four, 108 for five, 120 for six. Three steps give 60 and are
// refused here, being handled by the search for three with a centre. A straight angle belongs to a
// row, not a circle.
bool IsCircularStepAngle(double theta, bool rightAngleAllowed) {
  if (IsAngularEqual(theta, kRightAngle)) return rightAngleAllowed;
  return theta > kRightAngle && theta < std::numbers::pi &&
         !IsAngularEqual(theta, std::numbers::pi);
}

}  // namespace

// The origins of a group in cubic cells of about one feature each, so that the features near one
// are read without a pass over the whole group. Axes along which the origins do not spread get one
// layer of cells, so that a flat group is binned in its plane and a row along its line.
class FeaturePatternFinder::OriginCells {
 public:
  // The bounds and the cell size must be complete before the last loop, since CellOf relies on
  // low_, size_ and span_. An empty group leaves a single empty cell of side 1.
  explicit OriginCells(const Features& group) {
    Vec high = group.empty() ? Vec() : group.front()->GetOrigin();
    low_ = high;
    for (const FeatureDataUnit* feature : group) {
      for (int axis = 0; axis < kAxes; ++axis) {
        low_[axis] = std::min(low_[axis], feature->GetOrigin()[axis]);
        high[axis] = std::max(high[axis], feature->GetOrigin()[axis]);
      }
    }
    size_ = CellSizeFor(high - low_, group.size());
    for (int axis = 0; axis < kAxes; ++axis) {
      // The extra one gives the largest origin a cell of its own: an extent of 90 with cells of 9
      // needs 11 layers, numbered 0 to 10.
      span_[axis] = static_cast<long>((high[axis] - low_[axis]) / size_) + 1;
    }
    count_ = static_cast<int>(group.size());
    for (int k = 0; k < count_; ++k) cells_[CellOf(group[k]->GetOrigin())].push_back(k);
  }

  // The length of a cell's side: every origin within `ring` times this of a point lies in the
  // cells at most `ring` away from the point's cell.
  double CellSize() const { return size_; }

  // The group positions of the features in the cells at most `ring` away from the cell of `point`,
  // in group order. True when those are all the features of the group.
  bool Near(const Vec& point, long ring, std::vector<int>& positions) const {
    const Cell centre = CellOf(point);
    Cell from, to;
    bool whole = true;
    // Counted in floating point, so the product of three cell ranges cannot overflow an integer.
    double visited = 1;
    for (int axis = 0; axis < kAxes; ++axis) {
      from[axis] = std::max(centre[axis] - ring, 0L);
      to[axis] = std::min(centre[axis] + ring, span_[axis] - 1);
      whole = whole && from[axis] == 0 && to[axis] == span_[axis] - 1;
      visited *= static_cast<double>(to[axis] - from[axis] + 1);
    }
    positions.clear();
    // Origins bunched in a few of many cells are cheaper read all at once than cell by cell.
    if (visited > static_cast<double>(count_)) {
      for (int k = 0; k < count_; ++k) positions.push_back(k);
      return true;
    }
    Cell cell;
    for (cell[0] = from[0]; cell[0] <= to[0]; ++cell[0]) {
      for (cell[1] = from[1]; cell[1] <= to[1]; ++cell[1]) {
        for (cell[2] = from[2]; cell[2] <= to[2]; ++cell[2]) {
          const auto at = cells_.find(cell);
          if (at != cells_.end())
            positions.insert(positions.end(), at->second.begin(), at->second.end());
        }
      }
    }
    // Cells are visited in the order of their coordinates, so the collected positions have to be
    // sorted to give group order.
    std::ranges::sort(positions);
    return whole;
  }

 private:
  static constexpr int kAxes = 3;
  using Cell = std::array<long, kAxes>;

  // The side of a cube that, over the axes along which the origins spread, holds one on average.
  static double CellSizeFor(const Vec& extent, std::size_t count) {
    const double widest = std::max({extent.x, extent.y, extent.z});
    // Covers the empty group and origins that all coincide, where the formula below would divide
    // by zero or give a cell of no size.
    if (!IsLinearPositive(widest)) return 1.0;
    double measure = 1.0;
    int spread = 0;
    for (int axis = 0; axis < kAxes; ++axis) {
      if (!IsLinearPositive(extent[axis])) continue;
      measure *= extent[axis];
      ++spread;
    }
    return std::pow(measure / static_cast<double>(count), 1.0 / spread);
  }

  // Clamping puts a point outside the bounds into the nearest border cell, so the result is always
  // a valid index.
  Cell CellOf(const Vec& point) const {
    Cell cell;
    for (int axis = 0; axis < kAxes; ++axis) {
      const long at = static_cast<long>(std::floor((point[axis] - low_[axis]) / size_));
      cell[axis] = std::clamp(at, 0L, span_[axis] - 1);
    }
    return cell;
  }

  Vec low_;
  double size_ = 1.0;
  Cell span_{1, 1, 1};
  int count_ = 0;
  // Only occupied cells are stored, each with group positions in ascending order.
  std::map<Cell, std::vector<int>> cells_;
};

// Takes each feature not yet used as a reference, finds its nearest neighbours, and lets the
// requested searches propose indicators. Results are added to what found already holds, and the
// return value is the total, not the number added by this call.
std::size_t FeaturePatternFinder::FindPatternIndicatorsInGroup(PatternGroupType groupType,
                                                               const Features& group,
                                                               int indicatorTypes,
                                                               FoundIndicators& found) {
  const OriginCells cells(group);
  // One buffer serves all references, which spares an allocation for each; Near empties it before
  // filling it.
  std::vector<int> near;
  for (FeatureDataUnit* reference : group) {
    if (usedFeatures_.contains(reference)) continue;
    NeighbourDistanceMap neighbours;
    FindNeighbourDistances(reference, group, cells, near, neighbours);
    if (indicatorTypes & PatternIndicatorTypeCircular) {
      FindCircularIndicators(groupType, reference, neighbours, found);
    }
    if (indicatorTypes & PatternIndicatorTypeCircularThreeWithCentre) {
      FindCircularThreeOccWithCenterIndicators(groupType, reference, neighbours, found);
    }
    if (indicatorTypes & PatternIndicatorTypeRectangular) {
      FindRectangularIndicators(reference, neighbours, found);
    }
    if (indicatorTypes & PatternIndicatorTypeLinear) {
      FindLinearIndicators(reference, neighbours, found);
    }
  }
  return found.size();
}

// Widens the search until the nearest distances are settled: eight of them, the
// farthest short of the ring's reach by more than the tolerance, so that no origin beyond the reach
// could have joined or displaced one. The features within reach are taken in group order, which
// gives the distances and lists that one pass over the whole group gives.
void FeaturePatternFinder::FindNeighbourDistances(FeatureDataUnit* reference, const Features& group,
                                                  const OriginCells& cells, std::vector<int>& near,
                                                  NeighbourDistanceMap& neighbours) const {
  for (long ring = kFirstRing;; ring *= 2) {
    const bool whole = cells.Near(reference->GetOrigin(), ring, near);
    // Cells at the corners of the block hold origins farther away than this. They are passed over,
    // because others at the same distance may lie in cells that were not read.
    const double reach = whole ? std::numeric_limits<double>::infinity() : ring * cells.CellSize();
    neighbours.clear();
    for (int position : near) AddNeighbourDistance(reference, group[position], reach, neighbours);
    if (whole) return;
    // In a large square grid of spacing 10 the cells are about 10 wide, so the first ring reaches
    // about 40. The eighth distance is about 36.06, short of that, and the search stops. With
    // fewer than eight distances it widens until the whole group has been read.
    if (neighbours.size() == kMostNeighbourDistances &&
        neighbours.back().first + 2 * LinearTolerance < reach) {
      return;
    }
  }
}

// Keeps the list ascending by distance, with features at equal distance sharing an entry. The
// entry keeps the distance of the feature that opened it, so the order of calls can influence how
// near-equal distances are gathered.
void FeaturePatternFinder::AddNeighbourDistance(FeatureDataUnit* reference, FeatureDataUnit* other,
                                                double reach,
                                                NeighbourDistanceMap& neighbours) const {
  if (other == reference || usedFeatures_.contains(other)) return;
  const double d = (other->GetOrigin() - reference->GetOrigin()).Length();
  // Features at the reference's own origin give no direction and are skipped, which lets the later
  // searches build directions from these neighbours.
  if (IsLinearZero(d) || d > reach) return;
  const auto same = std::find_if(neighbours.begin(), neighbours.end(),
                                 [d](const auto& entry) { return IsLinearEqual(entry.first, d); });
  if (same != neighbours.end()) {
    same->second.push_back(other);
    return;
  }
  // When the list is full, a nearer distance pushes out the farthest entry with all its features.
  // Anything at that farther distance arriving later is refused by the same test, so no incomplete
  // entry can come back.
  if (neighbours.size() == kMostNeighbourDistances) {
    if (!(d < neighbours.back().first)) return;
    neighbours.pop_back();
  }
  const auto at = std::find_if(neighbours.begin(), neighbours.end(),
                               [d](const auto& entry) { return d < entry.first; });
  neighbours.insert(at, {d, {other}});
}

// Looks for a distance with exactly two neighbours that lie on one line with the reference, as the
// middle feature of a row sees the ones on either side. The nearest such pair that both confirm
// gives the indicator, and the search ends there. A Y spacing of zero marks the result as a row.
void FeaturePatternFinder::FindLinearIndicators(FeatureDataUnit* reference,
                                                const NeighbourDistanceMap& neighbours,
                                                FoundIndicators& found) {
  const Vec& a = reference->GetOrigin();
  for (const auto& [distance, list] : neighbours) {
    if (list.size() != 2) continue;
    const Vec u = list[0]->GetOrigin() - a;
    const Vec w = list[1]->GetOrigin() - a;
    if (u.IsNull() || w.IsNull()) return;
    if (!Dir(u).IsParallel(Dir(w))) continue;
    auto* indicator = new RectangularPatternIndicator(a, Dir(u), Dir(u), distance, 0.0);
    if (indicator->ConfirmFeaturePair(reference, list[0]) &&
        indicator->ConfirmFeaturePair(reference, list[1])) {
      // AddPatternIndicator takes over the new indicator and hands back whichever one is no longer
      // needed. After the call the local pointer may refer to a deleted object and must not be
      // used.
      PatternIndicator* discard = nullptr;
      AddPatternIndicator(indicator, reference, found, discard);
      delete discard;
      return;
    }
    delete indicator;
  }
}

// Neither b nor c may share the origin of a, because a direction cannot be built from a null
// vector.
bool FeaturePatternFinder::AreOriginsCollinear(const FeatureDataUnit& a, const FeatureDataUnit& b,
                                               const FeatureDataUnit& c) {
  return Dir(b.GetOrigin() - a.GetOrigin()).IsParallel(Dir(c.GetOrigin() - a.GetOrigin()));
}

// Picks one neighbour along each side of a grid from two distance entries and builds the indicator
// when the sides are perpendicular. Returns null when the choice is unclear or a neighbour is not
// confirmed; otherwise the caller owns the result.
RectangularPatternIndicator* FeaturePatternFinder::MakeRectangularIndicator(
    FeatureDataUnit* reference, const std::pair<double, Features>& first,
    const std::pair<double, Features>& second) const {
  const auto& [d1, l1] = first;
  const auto& [d2, l2] = second;
  FeatureDataUnit* b = nullptr;
  FeatureDataUnit* c = nullptr;
  double s1 = d1, s2 = d2;
  if (l1.size() == 1) {
    b = l1[0];
    if (l2.size() == 1) {
      c = l2[0];
    } else if (l2.size() == 2) {
      // The neighbour in line with b repeats the first direction, so the other of the two is
      // taken.
      c = AreOriginsCollinear(*reference, *b, *l2[0]) ? l2[1] : l2[0];
    } else {
      return nullptr;
    }
  } else if (l1.size() == 2) {
    // Two neighbours at one distance but not in line already span a square cell, as at the corner
    // of a 10 by 10 grid. The second entry is then not consulted and both spacings are equal.
    if (!AreOriginsCollinear(*reference, *l1[0], *l1[1])) {
      b = l1[0];
      c = l1[1];
      // On the edge of a 10 by 15 grid a feature may see two neighbours in line at 10 and a single
      // one at 15. Either of the first two will do, and the single one gives the other side.
      s2 = d1;
    } else if (l2.size() == 1) {
      b = l1[0];
      c = l2[0];
    } else {
      return nullptr;
    }
  } else {
    return nullptr;
  }
  const Vec& a = reference->GetOrigin();
  const Vec u = b->GetOrigin() - a;
  const Vec w = c->GetOrigin() - a;
  if (u.IsNull() || w.IsNull() || !Dir(u).IsPerpendicular(Dir(w))) return nullptr;
  auto* indicator = new RectangularPatternIndicator(a, Dir(u), Dir(w), s1, s2);
  if (indicator->ConfirmFeaturePair(reference, b) && indicator->ConfirmFeaturePair(reference, c)) {
    return indicator;
  }
  delete indicator;
  return nullptr;
}

// Tries every pair of distances, the nearer one first, because the sides of a cell need not be the
// two shortest distances.
void FeaturePatternFinder::FindRectangularIndicators(FeatureDataUnit* reference,
                                                     const NeighbourDistanceMap& neighbours,
                                                     FoundIndicators& found) {
  auto add = [&](RectangularPatternIndicator* indicator) {
    if (!indicator) return;
    PatternIndicator* discard = nullptr;
    AddPatternIndicator(indicator, reference, found, discard);
    delete discard;
  };
  if (neighbours.size() == 1) {
    const auto& [distance, list] = neighbours.front();
    if (list.size() == 2) {
      // With a single distance there is no second entry to pair it with, so its two features are
      // split into two entries of equal distance.
      add(MakeRectangularIndicator(reference, {distance, {list[0]}}, {distance, {list[1]}}));
    }
    return;
  }
  for (std::size_t i = 0; i < neighbours.size(); ++i) {
    for (std::size_t j = i + 1; j < neighbours.size(); ++j) {
      add(MakeRectangularIndicator(reference, neighbours[i], neighbours[j]));
    }
  }
}

// Works from the nearest distance only, treating two neighbours there as the steps before and
// after the reference on a circle. The result reports that a circle was found, which does not mean
// that an indicator was kept; a neighbour that cannot be placed on the lattice ends the search
// with false.
bool FeaturePatternFinder::FindCircularIndicators(PatternGroupType groupType,
                                                  FeatureDataUnit* reference,
                                                  const NeighbourDistanceMap& neighbours,
                                                  FoundIndicators& found) {
  if (neighbours.empty()) return false;
  const Features& list = neighbours.front().second;
  // Three are allowed because something off the circle can be equally near. In a hexagon of radius
  // 10 with a feature at its centre, each corner has two corners and the centre at distance 10;
  // only the two corners form 120 degrees, while the centre forms 60 with either and is refused.
  if (list.size() != 2 && list.size() != 3) return false;
  const bool rightAngleAllowed = IsRightAngleAllowed(groupType, *reference);
  const Vec& a = reference->GetOrigin();
  bool centreFound = false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    for (std::size_t j = i + 1; j < list.size(); ++j) {
      const Vec u = list[i]->GetOrigin() - a;
      const Vec w = list[j]->GetOrigin() - a;
      if (u.IsNull() || w.IsNull()) return false;
      const Dir du(u), dw(w);
      if (du.IsParallel(dw)) continue;
      // Rounding can push the dot product slightly past 1, where acos would return no number.
      const double theta = std::acos(std::clamp(du.Dot(dw), -1.0, 1.0));
      if (!IsCircularStepAngle(theta, rightAngleAllowed)) continue;
      Vec centre;
      Dir axis;
      if (!CircleThrough(a, list[i]->GetOrigin(), list[j]->GetOrigin(), du, dw, centre, axis)) {
        ZELMO_ASSERT(false);
        continue;
      }
      centreFound = true;
      // The step seen from the centre is the supplement of the angle at the reference: 120 degrees
      // between the neighbours means steps of 60, and so six positions.
      const double spacing = std::numbers::pi - theta;
      int count = 0;
      int fullCircle = 1;
      if (!IsAngularMultiple(kFullTurn, spacing, &count)) {
        // When the step does not divide a full turn, the positions form an open arc and both ends
        // count. A step of 50 degrees fits 7 whole times into 360, which gives 8 positions.
        count = static_cast<int>(kFullTurn / spacing) + 1;
        fullCircle = 0;
      }
      auto* indicator = new CircularPatternIndicator(a, centre, axis, spacing, count, fullCircle);
      LatticePosition pb{0, 0}, pc{0, 0};
      if (!indicator->GetPositionOfPoint(list[i]->GetOrigin(), pb) ||
          !indicator->GetPositionOfPoint(list[j]->GetOrigin(), pc)) {
        delete indicator;
        return false;
      }
      if (!indicator->ConfirmFeaturePair(reference, list[i]) ||
          !indicator->ConfirmFeaturePair(reference, list[j])) {
        delete indicator;
        continue;
      }
      PatternIndicator* discard = nullptr;
      AddPatternIndicator(indicator, reference, found, discard);
      delete discard;
    }
  }
  return centreFound;
}

// Handles three features a third of a turn apart, which the general circular search refuses. Since
// any equilateral triangle would fit, the circle must also share its axis with a cylinder
// collected from the bodies.
void FeaturePatternFinder::FindCircularThreeOccWithCenterIndicators(
    PatternGroupType groupType, FeatureDataUnit* reference, const NeighbourDistanceMap& neighbours,
    FoundIndicators& found) {
  if (neighbours.empty() || neighbours.front().second.size() != 2) return;
  const FeatureDataUnit* b = neighbours.front().second[0];
  const FeatureDataUnit* c = neighbours.front().second[1];
  const Vec& a = reference->GetOrigin();
  const Vec u = b->GetOrigin() - a;
  const Vec w = c->GetOrigin() - a;
  if (u.IsNull() || w.IsNull()) return;
  const Dir du(u), dw(w);
  if (du.IsParallel(dw)) return;
  if (!IsAngularEqual(std::acos(std::clamp(du.Dot(dw), -1.0, 1.0)), kThirdTurnCornerAngle)) {
    return;
  }
  Vec centre;
  Dir axis;
  if (!CircleThrough(a, b->GetOrigin(), c->GetOrigin(), du, dw, centre, axis)) {
    ZELMO_ASSERT(false);
    return;
  }
  // The axes are collected on first need and then kept for later references.
  if (cylinderAxes_.empty()) CollectCylinderAxes();
  const bool onCylinder =
      std::any_of(cylinderAxes_.begin(), cylinderAxes_.end(), [&](const auto& cylinder) {
        return AreLinesCoincident(cylinder.first, cylinder.second, centre, axis);
      });
  if (!onCylinder) return;
  auto* indicator =
      new CircularThreeOccWithCenterPatternIndicator(a, centre, axis, (a - centre).Length());
  LatticePosition pb{0, 0}, pc{0, 0};
  bool keep = indicator->GetPositionOfPoint(b->GetOrigin(), pb) &&
              indicator->GetPositionOfPoint(c->GetOrigin(), pc);
  // Holes outside a general group are taken on position alone.
  const bool confirm = !(reference->GetType() == FindGeometricFeatureTypeHole &&
                         groupType != PatternGroupTypeGeneral);
  if (keep && confirm) {
    keep =
        indicator->ConfirmFeaturePair(reference, b) && indicator->ConfirmFeaturePair(reference, c);
  }
  if (!keep) {
    delete indicator;
    return;
  }
  PatternIndicator* discard = nullptr;
  AddPatternIndicator(indicator, reference, found, discard);
  delete discard;
}

// Merges the indicator into the first equal one in found, or appends it. Each entry counts how
// many times its lattice was proposed. Found keeps the surviving indicator, and the caller must
// delete whatever comes back in discard, which is null when the indicator was appended. Returns
// true only for a new lattice.
bool FeaturePatternFinder::AddPatternIndicator(PatternIndicator* indicator,
                                               FeatureDataUnit* reference, FoundIndicators& found,
                                               PatternIndicator*& discard) {
  discard = nullptr;
  for (auto& entry : found) {
    LatticePosition position{0, 0};
    bool replace = false;
    if (!entry.second->IsSameIndicator(*indicator, position, replace)) continue;
    // The new indicator takes over the place and the collected positions of the old one, which is
    // then returned for deletion. Its count carries on, because the entry itself stays.
    if (replace) {
      indicator->SetPositions(entry.second->GetPositions());
      discard = entry.second;
      entry.second = indicator;
    } else {
      discard = indicator;
    }
    PatternIndicator* kept = entry.second;
    LatticePosition own{0, 0};
    // If the kept indicator cannot place the reference, the position reported by the comparison is
    // used. That position was worked out with the old indicator, so after a replacement the origin
    // of the new lattice is taken instead.
    if (!kept->GetPositionOfPoint(reference->GetOrigin(), own)) {
      own = replace ? LatticePosition{0, 0} : position;
    }
    kept->RecordFeature(reference, own);
    // The positions taken over were recorded under the replaced indicator, so they are brought up
    // to date once the reference has been added.
    if (replace) kept->UpdatePositions();
    ++entry.first;
    return false;
  }
  LatticePosition own{0, 0};
  indicator->GetPositionOfPoint(reference->GetOrigin(), own);
  indicator->RecordFeature(reference, own);
  found.emplace_back(1, indicator);
  return true;
}

// Gathers rows that are parallel, equally spaced and in step, comparing each with the first row of
// a group. The groups only point at indicators held by found, so they are valid only while those
// entries exist.
std::size_t FeaturePatternFinder::GroupLinearIndicatorsIntoParallelEqualSpacingGroups(
    const FoundIndicators& found, LinearIndicatorGroups& groups) {
  groups.clear();
  for (const auto& entry : found) {
    auto* row = dynamic_cast<RectangularPatternIndicator*>(entry.second);
    if (!row || row->GetYSpacing() != 0.0) continue;
    auto inStep = [row](const std::vector<RectangularPatternIndicator*>& group) {
      if (group.empty()) {
        ZELMO_ASSERT(false);
        return false;
      }
      const RectangularPatternIndicator* g = group.front();
      if (g->GetYSpacing() != 0.0 || !IsLinearEqual(g->GetXSpacing(), row->GetXSpacing()) ||
          !g->GetXDirection().IsParallel(row->GetXDirection())) {
        return false;
      }
      Vec foot;
      // The first row's origin is projected onto this row, and the foot must lie a whole number of
      // steps from this row's origin. At a spacing of 10, a shift of 20 is in step, while a shift
      // of 5 makes the rows staggered and keeps them apart.
      ProjectPointOnLine(foot, g->GetOrigin(), row->GetOrigin(), row->GetXDirection());
      return IsLinearMultiple((foot - row->GetOrigin()).Length(), row->GetXSpacing());
    };
    const auto home = std::find_if(groups.begin(), groups.end(), inStep);
    if (home != groups.end()) {
      home->push_back(row);
    } else {
      groups.push_back({row});
    }
  }
  return groups.size();
}

// Takes each row in turn as reference and clusters the others by their distance from it, so as to
// find the row spacing shared by most. Returns true only when this adds a grid not already in
// found; otherwise the rows stay unmerged.
bool FeaturePatternFinder::MakeRectangularIndicatorFromLinearGroup(
    const std::vector<RectangularPatternIndicator*>& group, FoundIndicators& found) {
  struct Cluster {
    double distance;
    std::vector<RectangularPatternIndicator*> members;
  };
  std::size_t bestSize = 0;
  double bestDistance = 0.0;
  const RectangularPatternIndicator* bestReference = nullptr;
  Vec offset;
  for (const RectangularPatternIndicator* reference : group) {
    if (reference->IsMerged()) continue;
    std::vector<Cluster> clusters;
    std::size_t ownSize = 0;
    std::size_t ownBest = 0;
    for (RectangularPatternIndicator* other : group) {
      if (other == reference || other->IsMerged()) continue;
      Vec onReference, onOther;
      ClosestPointsBetweenLines(reference->GetOrigin(), reference->GetXDirection(),
                                other->GetOrigin(), other->GetXDirection(), &onReference, &onOther);
      offset = onOther - onReference;
      const double s = offset.Length();
      bool joined = false;
      for (std::size_t k = 0; k < clusters.size(); ++k) {
        Cluster& cluster = clusters[k];
        const double c = cluster.distance;
        // Distances belong together when one is a multiple of the other, and the smaller becomes
        // the cluster's spacing. Rows at 0, 10, 20 and 30, seen from the first, give 10, 20 and 30
        // and hence one cluster of three members at spacing 10.
        if (!(IsLinearEqual(s, c) || IsLinearMultiple(s, c) || IsLinearMultiple(c, s))) {
          continue;
        }
        cluster.distance = std::min(c, s);
        cluster.members.push_back(other);
        if (cluster.members.size() > ownSize) {
          ownSize = cluster.members.size();
          ownBest = k;
        }
        joined = true;
        break;
      }
      if (joined) continue;
      clusters.push_back({s, {other}});
      // Until some cluster has two members, the first one stands as the best, so the earliest row
      // met decides among single ones.
      if (ownSize < 2) {
        ownSize = 1;
        ownBest = 0;
      }
    }
    if (clusters.empty()) continue;
    const double ownDistance = clusters[ownBest].distance;
    // More rows win over a smaller spacing. Between equal sizes the spacing must be smaller by
    // more than the tolerance, so near ties stay with the earlier reference.
    if (ownSize > bestSize ||
        (ownSize == bestSize && ownDistance < bestDistance - LinearTolerance)) {
      bestSize = ownSize;
      bestDistance = ownDistance;
      bestReference = reference;
    }
  }
  // One matching row is enough only when the group has just two rows. In a larger group it would
  // mean that no two other rows agree on a spacing.
  if ((bestSize == 1 && group.size() != 2) || !bestReference || IsLinearZero(bestDistance) ||
      offset.IsNull() || bestReference->GetPositions().empty()) {
    return false;
  }
  Dir x = bestReference->GetXDirection();
  Dir y(offset);
  double xSpacing = bestReference->GetXSpacing();
  double ySpacing = bestDistance;
  // The smaller spacing is put along X, and the directions change places with the spacings so that
  // each keeps its own.
  if (xSpacing > ySpacing + LinearTolerance) {
    std::swap(x, y);
    std::swap(xSpacing, ySpacing);
  }
  auto* grid =
      new RectangularPatternIndicator(bestReference->GetOrigin(), x, y, xSpacing, ySpacing);
  PatternIndicator* discard = nullptr;
  const bool added =
      AddPatternIndicator(grid, bestReference->GetPositions().begin()->first, found, discard);
  delete discard;
  if (!added) return false;
  // Merged rows are passed over as reference and as partner, so a later call does not build
  // another grid from them.
  for (RectangularPatternIndicator* member : group) member->SetMerged(true);
  return true;
}

// Reads the cylinder axes of every body that owns an indexed feature, each body once. Without a
// session the list stays empty, and no circle of three with a centre can be accepted.
void FeaturePatternFinder::CollectCylinderAxes() {
  cylinderAxes_.clear();
  if (!interaction_) return;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::vector<std::pair<int, FeatureDataUnit*>> inOrder;
  for (const auto& [feature, index] : featureIndex_) inOrder.emplace_back(index, feature);
  // Sorting by index makes the order of the axes follow the features' numbering instead of the
  // order of the map.
  std::sort(inOrder.begin(), inOrder.end());
  std::set<Tag> visited;
  for (const auto& [index, feature] : inOrder) {
    if (feature->GetFaces().empty()) continue;
    const ZELMOBody body = GetOwningBody(feature->GetFaces().front());
    if (!visited.insert(body.GetTag()).second) continue;
    std::vector<Tag> cylinders;
    body.GetCylindricalEntities(interaction_->GetInterfaceVersion(), cylinders);
    for (Tag cylinder : cylinders) {
      // A blend's surface can be cylindrical without being something features are arranged around,
      // so its axis is not collected.
      if (interaction_->EntityIsBlend(cylinder)) continue;
      Vec position;
      Dir axis;
      utils.GetGeometryData(cylinder, {.position = &position, .direction = &axis});
      cylinderAxes_.emplace_back(position, axis);
    }
  }
}

}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {

// ---- Growth of indicators

FeaturePatternFinder::StepMap FeaturePatternFinder::InvertPositionMap(
    const PatternIndicator::Positions& positions) {
  StepMap steps;
  std::set<int> claimedTwice;
  for (const auto& [feature, position] : positions) {
    if (!steps.emplace(position.first, feature).second) claimedTwice.insert(position.first);
  }
  // Erasing waits until all features are read. If a step were freed at its second claim, a third
  // feature could take it as though it were alone.
  for (int step : claimedTwice) steps.erase(step);
  return steps;
}

// Finds where an open arc begins, by looking for the gap between successive features that is not a
// whole number of steps; the feature after it comes first. With steps of 50 degrees and features
// at 0, 50 and 310 under steps 0, 1 and 7, the gap from 50 to 310 is 260, so the answer is 7. Full
// circles, and arcs without such a gap, start at 0.
int FeaturePatternFinder::FindArcStart(const StepMap& steps, const Vec& centre, const Dir& axis,
                                       double spacing, bool fullCircle) {
  if (fullCircle || steps.empty()) return 0;
  for (auto at = steps.begin(); at != steps.end(); ++at) {
    auto next = std::next(at);
    // The last feature is compared with the first, because the opening of the arc may lie between
    // them.
    if (next == steps.end()) next = steps.begin();
    if (!at->second || !next->second) {
      ZELMO_ASSERT(false);
      continue;
    }
    const Vec a = at->second->GetOrigin() - centre;
    const Vec b = next->second->GetOrigin() - centre;
    const Vec n = a.Cross(b);
    if (n.IsZero()) {
      ZELMO_ASSERT(false);
      continue;
    }
    const double theta = std::acos(std::clamp(a.Dot(b) / (a.Length() * b.Length()), -1.0, 1.0));
    // The arc cosine gives at most half a turn. When the cross product points against the axis,
    // the way forward is the longer one, so 100 degrees becomes 260.
    const double gap = Dir(n).IsEqual(axis) ? theta : kFullTurn - theta;
    if (!IsAngularMultiple(gap, spacing)) return next->first;
  }
  return 0;
}

// Writes each feature's group index into its cell, row by row. The caller supplies the array
// already sized and filled with -1. With minI -1, minJ 0 and four columns, position (1, 2) goes to
// cell 2 * 4 + 2 = 10.
bool FeaturePatternFinder::FillRectangularIndices(const PatternIndicator::Positions& positions,
                                                  int minI, int minJ, int xCount,
                                                  const PatternIndicator::FeatureSet& used,
                                                  const FeatureIndex& groupIndex,
                                                  std::vector<int>& indices) {
  std::set<std::size_t> claimed, twice;
  for (const auto& [feature, position] : positions) {
    // Used features are skipped before any cell is claimed, so they cannot make a cell ambiguous
    // for one that is still free.
    if (used.contains(feature)) continue;
    const auto index = groupIndex.find(feature);
    const long cell = static_cast<long>(position.second - minJ) * xCount + (position.first - minI);
    if (index == groupIndex.end() || cell < 0 || cell >= static_cast<long>(indices.size())) {
      ZELMO_ASSERT(false);
      return false;
    }
    const auto at = static_cast<std::size_t>(cell);
    if (claimed.contains(at)) {
      twice.insert(at);
    } else if (indices[at] == -1) {
      indices[at] = index->second;
      claimed.insert(at);
    }
  }
  // A cell wanted by several features ends up empty, not held by whichever came first in the map.
  for (std::size_t at : twice) indices[at] = -1;
  return true;
}

// Sizes the array itself and turns the steps so that firstStep lands in entry 0. Needs steps of
// zero or more and a firstStep below count, or the entry falls outside the array. On false the
// array may be partly filled.
bool FeaturePatternFinder::FillCircularIndices(const StepMap& steps, int firstStep, int count,
                                               const PatternIndicator::FeatureSet& used,
                                               const FeatureIndex& groupIndex,
                                               std::vector<int>& indices) {
  indices.assign(static_cast<std::size_t>(std::max(count, 0)), -1);
  for (const auto& [step, feature] : steps) {
    if (step >= count) {
      ZELMO_ASSERT(false);
      return false;
    }
    if (used.contains(feature)) continue;
    const auto index = groupIndex.find(feature);
    if (index == groupIndex.end()) return false;
    int entry = step - firstStep;
    // Steps before the start of the arc wrap round to its end. With firstStep 7 and count 8, the
    // steps 7, 0 and 1 go to entries 0, 1 and 2.
    if (entry < 0) entry += count;
    indices[static_cast<std::size_t>(entry)] = index->second;
  }
  return true;
}

}  // namespace ZELMOUNIT017
