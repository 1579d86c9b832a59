// Pattern indicators: their lattices, the test of two indicators for one lattice, the
// confirmation that a lattice motion maps one feature onto another, and growth over a group.

#include "features/patterns/pattern_indicator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "features/feature_data_unit.h"
#include "features/patterns/feature_pattern_finder.h"
#include "features/patterns/pattern_data_unit.h"
#include "foundation/assertion.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/text.h"
#include "foundation/tolerance.h"
#include "foundation/xform.h"

namespace ZELMOUNIT017 {

namespace {

// Angles here are in radians, as std::acos returns them; subtracting from this gives the same
// angle measured the other way round the circle.
constexpr double kFullTurn = 2.0 * std::numbers::pi;

// What the lattice tests read of either kind of circular indicator.
struct CircleLattice {
  // The point that counts as step 0.
  Vec referencePoint;
  Vec centre;
  // The angle between neighbouring steps, in radians.
  double spacing = 0.0;
  double radius = 0.0;
  int count = 0;
  // Holds 1 for a closed circle; MakePattern reads any other value as an arc.
  int fullCircle = 0;
};

// Tries the two circular kinds in turn, so that either can be compared with the other through one
// set of values. Any other kind gives false and leaves `circle` untouched, which is how a circular
// indicator turns down a rectangular one.
bool ReadCircle(const PatternIndicator& indicator, CircleLattice& circle) {
  if (const auto* c = dynamic_cast<const CircularPatternIndicator*>(&indicator)) {
    circle = {c->GetReferencePoint(), c->GetCentre(), c->GetSpacing(),
              c->GetRadius(),         c->GetCount(),  c->GetFullCircle()};
    return true;
  }
  if (const auto* t = dynamic_cast<const CircularThreeOccWithCenterPatternIndicator*>(&indicator)) {
    circle = {t->GetReferencePoint(), t->GetCentre(), t->GetSpacing(),
              t->GetRadius(),         t->GetCount(),  t->GetFullCircle()};
    return true;
  }
  return false;
}

// The step of `point` on a circle of `spacing` about `axis`, counted from `reference`.
bool CircularPosition(const Vec& point, const Vec& reference, const Vec& centre, const Dir& axis,
                      double radius, double spacing, int count, LatticePosition& position) {
  // The reference is step 0, but `position` is not written here, so a caller must set it to {0, 0}
  // beforehand or it keeps whatever value it had.
  if (point.IsCoincident(reference)) return true;
  const Vec a = point - centre;
  const Vec b = reference - centre;
  if (!IsLinearEqual(a.Length(), radius)) return false;
  // Rounding can push the cosine slightly past 1 or -1, where std::acos would give NaN, so it is
  // clamped first.
  const double c = std::clamp(a.Dot(b) / (a.Length() * b.Length()), -1.0, 1.0);
  const Vec n = b.Cross(a);
  double theta = 0.0;
  int offset = 0;
  // With the two radii in one line the cross product gives no sense of turn, so the angle is
  // settled directly: 0 on the same side, half a turn on the opposite one.
  if (n.IsZero()) {
    theta = (a - b).IsZero() ? 0.0 : std::numbers::pi;
  } else {
    theta = std::acos(c);
    // std::acos gives an angle of at most half a turn and no sense, so the sense comes from
    // comparing the cross product with the axis. Counting back from `count` turns a negative step
    // into a positive one: with 4 steps of 90 degrees, a point at -90 has theta 90, k = 1 and
    // offset 4, which gives step |1 - 4| = 3.
    if (!Dir(n).IsEqual(axis)) offset = count;  // The point lies in the negative sense.
  }
  int k = 0;
  // The shorter way round need not be a whole number of steps on an arc, so the longer way is
  // tried with the sense reversed. With 3 steps of 100 degrees, a point at 200 is seen as 160 in
  // the negative sense, which fails; 360 - 160 = 200 then gives k = 2 with offset 0, hence step 2.
  if (!IsAngularMultiple(theta, spacing, &k)) {
    offset = offset == 0 ? count : 0;
    if (!IsAngularMultiple(kFullTurn - theta, spacing, &k)) return false;
  }
  position = {std::abs(k - offset), 0};
  return true;
}

// Builds the rigid motion that turns one feature about the axis onto the other, then leaves it to
// the feature to judge whether its orientation survives. Both origins must lie off the centre,
// since a direction is taken from the centre to each.
bool ConfirmTurn(const FeatureDataUnit* from, const FeatureDataUnit* to, const Vec& centre,
                 const Dir& axis) {
  Rot rotation;
  rotation.SetRotationBetween(Dir(from->GetOrigin() - centre), Dir(to->GetOrigin() - centre),
                              &axis);
  // The translation is chosen so that the origin of `from` lands exactly on that of `to`, whatever
  // point the rotation is taken about.
  const Xform transform(rotation, to->GetOrigin() - rotation * from->GetOrigin());
  return from->ConfirmOrientation(transform, to);
}

// The recorded positions with those of the group's other unused features that lie on the
// lattice and are confirmed from the first recorded feature (or need no confirmation).
template <typename Confirm>
PatternIndicator::Positions GrowPositions(const PatternIndicator& indicator,
                                          const PatternIndicator::Features& group,
                                          const PatternIndicator::FeatureSet& used,
                                          Confirm needsConfirmation, bool skipUsed,
                                          PatternIndicator::Positions* noted = nullptr) {
  // Recorded features come first and keep their order, so the first entry is the one the others
  // are confirmed against.
  PatternIndicator::Positions all = indicator.GetPositions();
  const FeatureDataUnit* first = all.empty() ? nullptr : all.begin()->first;
  for (FeatureDataUnit* feature : group) {
    if ((skipUsed && used.contains(feature)) || indicator.GetPositions().contains(feature)) {
      continue;
    }
    // Reset for each feature, because GetPositionOfPoint can succeed without writing the position
    // when the point is the lattice's own origin or reference point.
    LatticePosition position{0, 0};
    if (!indicator.GetPositionOfPoint(feature->GetOrigin(), position)) continue;
    // With nothing recorded there is no feature to confirm from, so one that needs confirmation is
    // left out.
    if (needsConfirmation(feature) && (!first || !indicator.ConfirmFeaturePair(first, feature))) {
      continue;
    }
    all.emplace(feature, position);
    // `noted` receives the additions alone, for a caller that handles the recorded features
    // separately.
    if (noted) noted->emplace(feature, position);
  }
  return all;
}

// A negative index marks an occurrence with no feature, so this counts the filled places of a
// pattern that may have gaps.
std::size_t PresentCount(const std::vector<int>& indices) {
  return static_cast<std::size_t>(
      std::count_if(indices.begin(), indices.end(), [](int index) { return index >= 0; }));
}

}  // namespace

// ---- Common members

bool RecordedPositions::emplace(FeatureDataUnit* feature, const LatticePosition& position) {
  // The set catches duplicates while the list keeps the order of insertion. A feature already held
  // keeps its first position, and the call returns false.
  if (!members_.insert(feature).second) return false;
  entries_.emplace_back(feature, position);
  return true;
}

PatternIndicator::~PatternIndicator() = default;

// Recording a feature a second time has no effect; its position changes through UpdatePositions.
void PatternIndicator::RecordFeature(FeatureDataUnit* feature, const LatticePosition& position) {
  positions_.emplace(feature, position);
}

// Recomputes every recorded position against the indicator's present lattice. The result is built
// aside and then moved in, in the same order, so the first recorded feature stays first for
// GrowPositions.
void PatternIndicator::UpdatePositions() {
  Positions updated;
  for (const auto& [feature, position] : positions_) {
    LatticePosition recomputed{0, 0};
    if (!GetPositionOfPoint(feature->GetOrigin(), recomputed)) {
      // Recorded features are expected to lie on the lattice. Where the assertion does not stop
      // the program, the old position is kept so that the feature is not lost.
      ZELMO_ASSERT(false);
      recomputed = position;
    }
    updated.emplace(feature, recomputed);
  }
  positions_ = std::move(updated);
}

// ---- Rectangular and linear indicators

RectangularPatternIndicator::RectangularPatternIndicator(const Vec& origin, const Dir& xDirection,
                                                         const Dir& yDirection, double xSpacing,
                                                         double ySpacing)
    : PatternIndicator(PatternIndicatorKindRectangular),
      origin_(origin),
      xDirection_(xDirection),
      yDirection_(yDirection),
      xSpacing_(xSpacing),
      ySpacing_(ySpacing) {}

namespace {

// Two spacings can belong to one lattice when one is a whole multiple of the other, in either
// order: 10 and 20 agree, 10 and 15 do not.
bool AreSpacingsCompatible(double a, double b) {
  return IsLinearEqual(a, b) || IsLinearMultiple(a, b) || IsLinearMultiple(b, a);
}

// The distance from `origin` along `along` to where the line through `point` along `across`
// meets it, and its sense.
void SkewedDistance(const Vec& point, const Dir& across, const Vec& origin, const Dir& along,
                    double& distance, int& sign) {
  distance = 0.0;
  sign = 1;
  Vec onFirst, onSecond;
  ClosestPointsBetweenLines(point, across, origin, along, &onFirst, &onSecond);
  // A crossing at the origin has no direction to compare, so it keeps distance 0 and sense 1 as
  // set above.
  if (!onFirst.IsCoincident(onSecond) || onSecond.IsCoincident(origin)) return;
  distance = (onSecond - origin).Length();
  sign = Dir(onSecond - origin).IsEqual(along) ? 1 : -1;
}

}  // namespace

// Turns a point into signed step numbers by splitting its offset from the origin along the two
// directions and testing each length against its spacing. With both spacings 10 and perpendicular
// directions, an offset of -20 along x and 30 along y gives {-2, 3}.
bool RectangularPatternIndicator::GetPositionOfPoint(const Vec& point,
                                                     LatticePosition& position) const {
  const Vec d = point - origin_;
  // At the origin the result is true with `position` unwritten, so callers pass in {0, 0}.
  if (d.IsNull()) return true;
  double a = 0.0, b = 0.0;
  int sx = 1, sy = 1;
  // Plain projection gives the coordinates when the directions are perpendicular. Equal directions
  // come here too, since parallel lines have no single crossing for the skewed method to find.
  if (xDirection_.IsPerpendicular(yDirection_) || xDirection_.IsEqual(yDirection_)) {
    a = std::abs(d.Dot(xDirection_));
    sx = d.Dot(xDirection_) < 0.0 ? -1 : 1;
    b = std::abs(d.Dot(yDirection_));
    sy = d.Dot(yDirection_) < 0.0 ? -1 : 1;
  } else {
    // Projection would mix the two coordinates on a skewed grid. With x = (1, 0), y = (0.6, 0.8)
    // and spacings of 10, the point one step along both is (16, 8), whose projection on x is 16;
    // the line through it along y meets the x axis at 10, which is one step.
    SkewedDistance(point, xDirection_, origin_, yDirection_, b, sy);
    SkewedDistance(point, yDirection_, origin_, xDirection_, a, sx);
  }
  int i = 0;
  if (!IsLinearMultiple(a, xSpacing_, &i)) return false;
  if (ySpacing_ > 0.0) {
    int j = 0;
    if (!IsLinearMultiple(b, ySpacing_, &j)) return false;
    position = {sx * i, sy * j};
    return true;
  }
  // Without a y spacing the lattice is a line. The test above saw just the part along x, so a
  // point beside the line, such as (20, 5) with spacing 10, has to be refused here.
  if (!d.IsParallelTo(xDirection_)) return false;
  position = {sx * i, 0};
  return true;
}

// Two grids count as one lattice when their spacings and directions agree, directly or with x and
// y exchanged, and the origin of one lies on the other. On false, `position` is left as it was.
bool RectangularPatternIndicator::IsSameIndicator(const PatternIndicator& other,
                                                  LatticePosition& position, bool& replace) const {
  replace = false;
  const auto* grid = dynamic_cast<const RectangularPatternIndicator*>(&other);
  if (!grid) return false;
  const bool spacingsDirect = AreSpacingsCompatible(xSpacing_, grid->xSpacing_) &&
                              AreSpacingsCompatible(ySpacing_, grid->ySpacing_);
  const bool spacingsCrosswise = AreSpacingsCompatible(xSpacing_, grid->ySpacing_) &&
                                 AreSpacingsCompatible(ySpacing_, grid->xSpacing_);
  if (!spacingsDirect && !spacingsCrosswise) return false;
  const bool parallelDirect =
      xDirection_.IsParallel(grid->xDirection_) && yDirection_.IsParallel(grid->yDirection_);
  const bool parallelCrosswise = AreSpacingsCompatible(xSpacing_, ySpacing_) &&
                                 yDirection_.IsParallel(grid->xDirection_) &&
                                 xDirection_.IsParallel(grid->yDirection_);
  if (!parallelDirect && !parallelCrosswise) return false;
  LatticePosition found{0, 0};
  if (GetPositionOfPoint(grid->origin_, found)) {
    position = found;
    // `position` is here the other origin's place on this lattice, and `replace` is set when the
    // other grid is finer. A zero y spacing in the other means a line, which has no finer y step
    // to offer.
    replace = xSpacing_ > grid->xSpacing_ + LinearTolerance ||
              (grid->ySpacing_ != 0.0 && ySpacing_ > grid->ySpacing_ + LinearTolerance);
    return true;
  }
  // This origin may lie on the other lattice though the reverse fails. With spacing 20 from 0
  // against spacing 10 from 10, the point 10 is not on this lattice, but 0 is step -1 of the
  // other, so `position` becomes {-1, 0} and `replace` is true.
  found = {0, 0};
  if (grid->GetPositionOfPoint(origin_, found)) {
    position = found;
    replace = true;
    return true;
  }
  return false;
}

bool RectangularPatternIndicator::ConfirmFeaturePair(const FeatureDataUnit* from,
                                                     const FeatureDataUnit* to) const {
  // A grid repeats by translation alone, so the rotation is the identity and a feature turned
  // relative to the first is put to the test unturned.
  const Xform translation(Xform::Identity().rotation, to->GetOrigin() - from->GetOrigin());
  return from->ConfirmOrientation(translation, to);
}

// Grows the recorded features over the group, finds the smallest block of steps that holds them
// and step {0, 0}, and fills one index per place. Gives nullptr when neither spacing is positive,
// when an index fill fails or when fewer than three places are filled; otherwise the caller
// receives a newly allocated pattern.
PatternDataUnit* RectangularPatternIndicator::MakePattern(
    PatternGroupType /*groupType*/, const Features& group, const FeatureSet& used,
    const FeatureIndex& groupIndex, const std::map<int, int>& /*lowestFaceTags*/) const {
  if (!(xSpacing_ > 0.0) && !(ySpacing_ > 0.0)) return nullptr;
  Positions noted;
  // The returned map is dropped: the recorded features are read from GetPositions() below, and
  // `noted` holds the additions.
  GrowPositions(
      *this, group, used, [](const FeatureDataUnit*) { return true; }, true, &noted);
  // Starting from 0 keeps the indicator's origin inside the block, even if the feature there is
  // used.
  int minI = 0, maxI = 0, minJ = 0, maxJ = 0;
  auto widen = [&](const Positions& positions, bool skipUsed) {
    for (const auto& [feature, position] : positions) {
      if (skipUsed && used.contains(feature)) continue;
      minI = std::min(minI, position.first);
      maxI = std::max(maxI, position.first);
      minJ = std::min(minJ, position.second);
      maxJ = std::max(maxJ, position.second);
    }
  };
  // Recorded features may have been used since and must not stretch the block; the noted ones were
  // already filtered by GrowPositions.
  widen(GetPositions(), true);
  widen(noted, false);
  // Both ends count, so steps -1 to 2 give 4 places.
  const int nx = maxI - minI + 1;
  const int ny = maxJ - minJ + 1;
  // Places that no feature fills stay at -1 and remain as gaps; a 2 by 2 block with three features
  // is still a pattern.
  std::vector<int> indices(static_cast<std::size_t>(nx * ny), -1);
  if (!FeaturePatternFinder::FillRectangularIndices(GetPositions(), minI, minJ, nx, used,
                                                    groupIndex, indices) ||
      !FeaturePatternFinder::FillRectangularIndices(noted, minI, minJ, nx, used, groupIndex,
                                                    indices)) {
    return nullptr;
  }
  if (PresentCount(indices) < 3) return nullptr;
  // Moves the origin to the block's lowest corner, since steps may be negative: with minI = -1 and
  // a spacing of 10 it shifts by -10 along x.
  const Vec origin =
      origin_ + Vec(xDirection_) * (minI * xSpacing_) + Vec(yDirection_) * (minJ * ySpacing_);
  PatternShape shape = PatternShapeSkewedRectangular;
  // A block one place wide is a line whatever the angle between the directions, so this is settled
  // before the perpendicular test.
  if (nx == 1 || ny == 1) {
    shape = PatternShapeLinear;
  } else if (xDirection_.IsPerpendicular(yDirection_)) {
    shape = PatternShapeRectangular;
  }
  return new RectangularPatternDataUnit(shape, std::move(indices), nx, ny, xDirection_, yDirection_,
                                        xSpacing_, ySpacing_, origin);
}

// Replaces whatever `text` held; it does not append.
void RectangularPatternIndicator::ToString(std::string& text) const {
  text = "Indicator Type: Rectangular\n";
  text += FormatString("Origin: [%g, %g, %g]\n", origin_.x, origin_.y, origin_.z);
  text += FormatString("X Direction: [%g, %g, %g], X Spacing: %g\n", xDirection_.x, xDirection_.y,
                       xDirection_.z, xSpacing_);
  text += FormatString("Y Direction: [%g, %g, %g], Y Spacing: %g\n", yDirection_.x, yDirection_.y,
                       yDirection_.z, ySpacing_);
}

// ---- Circular indicators

CircularPatternIndicator::CircularPatternIndicator(const Vec& referencePoint, const Vec& centre,
                                                   const Dir& axis, double spacing, int count,
                                                   int fullCircle)
    : PatternIndicator(PatternIndicatorKindCircular),
      referencePoint_(referencePoint),
      centre_(centre),
      spacing_(spacing),
      axis_(axis),
      radius_((referencePoint - centre).Length()),
      count_(count),
      fullCircle_(fullCircle) {}

// Inherits the rule of CircularPosition that a point at the reference leaves `position` unwritten.
bool CircularPatternIndicator::GetPositionOfPoint(const Vec& point,
                                                  LatticePosition& position) const {
  return CircularPosition(point, referencePoint_, centre_, axis_, radius_, spacing_, count_,
                          position);
}

bool CircularPatternIndicator::IsSameIndicator(const PatternIndicator& other,
                                               LatticePosition& position, bool& replace) const {
  replace = false;
  CircleLattice circle;
  if (!ReadCircle(other, circle)) return false;
  // Either spacing may be a whole multiple of the other, so a coarse circle can match a finer one
  // through the same points.
  const bool spacingsAgree = IsAngularEqual(spacing_, circle.spacing) ||
                             IsAngularMultiple(spacing_, circle.spacing) ||
                             IsAngularMultiple(circle.spacing, spacing_);
  if (!spacingsAgree || !centre_.IsCoincident(circle.centre) ||
      !IsLinearEqual(radius_, circle.radius) || fullCircle_ != circle.fullCircle) {
    return false;
  }
  LatticePosition found{0, 0};
  if (GetPositionOfPoint(circle.referencePoint, found)) {
    position = found;
    // The other circle is preferred when it has more steps or a smaller angle between them, as 12
    // steps of 30 degrees against 6 of 60.
    replace = count_ < circle.count ||
              (!IsAngularEqual(spacing_, circle.spacing) && spacing_ > circle.spacing);
    return true;
  }
  found = {0, 0};
  // Covers a finer circle whose reference falls between this one's steps. With 6 steps of 60
  // degrees from 0 against 12 of 30 from 30, this reference lies 30 degrees back on the other and
  // is its step 11.
  if (other.GetPositionOfPoint(referencePoint_, found)) {
    position = found;
    replace = true;
    return true;
  }
  return false;
}

bool CircularPatternIndicator::ConfirmFeaturePair(const FeatureDataUnit* from,
                                                  const FeatureDataUnit* to) const {
  return ConfirmTurn(from, to, centre_, axis_);
}

// Grows the features, inverts the result to go from step to feature, finds where the arc starts
// and fills the indices from there. Gives nullptr for a spacing that is not positive, a failed
// fill or fewer than three filled places.
PatternDataUnit* CircularPatternIndicator::MakePattern(
    PatternGroupType /*groupType*/, const Features& group, const FeatureSet& used,
    const FeatureIndex& groupIndex, const std::map<int, int>& /*lowestFaceTags*/) const {
  if (!(spacing_ > 0.0)) return nullptr;
  // Used features stay in the positions here, unlike in the rectangular case; `used` is passed on
  // to the index filling instead.
  const Positions positions = GrowPositions(
      *this, group, used, [](const FeatureDataUnit*) { return true; }, false);
  const FeaturePatternFinder::StepMap steps = FeaturePatternFinder::InvertPositionMap(positions);
  const int firstStep =
      FeaturePatternFinder::FindArcStart(steps, centre_, axis_, spacing_, fullCircle_ == 1);
  std::vector<int> indices;
  if (!FeaturePatternFinder::FillCircularIndices(steps, firstStep, count_, used, groupIndex,
                                                 indices) ||
      PresentCount(indices) < 3) {
    return nullptr;
  }
  // One feature decides for the whole pattern: it is radial when its z axis is perpendicular to
  // the circle's axis, as with holes bored into the side of a shaft rather than its end. The map
  // and the pointer are checked before use.
  const bool radial = !steps.empty() && steps.begin()->second &&
                      steps.begin()->second->GetZAxis().IsPerpendicular(axis_);
  return new CircularPatternDataUnit(
      radial ? PatternShapeRadialCircular : PatternShapeCircular, std::move(indices), count_, axis_,
      spacing_, centre_, radius_,
      fullCircle_ == 1 ? CircularPatternSpacingTypeFullCircle : CircularPatternSpacingTypeArc);
}

void CircularPatternIndicator::ToString(std::string& text) const {
  text = "Indicator Type: Circular\n";
  text += FormatString("Circle Origin: [%g, %g, %g]\n", centre_.x, centre_.y, centre_.z);
  text += FormatString("Circle Direction: [%g, %g, %g]\n", axis_.x, axis_.y, axis_.z);
  // The spacing is written in radians.
  text += FormatString("Angular Spacing: %g\n", spacing_);
}

// ---- Three occurrences about a cylinder

CircularThreeOccWithCenterPatternIndicator::CircularThreeOccWithCenterPatternIndicator(
    const Vec& referencePoint, const Vec& centre, const Dir& axis, double radius)
    : PatternIndicator(PatternIndicatorKindCircular),
      referencePoint_(referencePoint),
      centre_(centre),
      axis_(axis),
      radius_(radius) {}

// Uses the same step arithmetic as the general circle, with spacing and count fixed by the class
// rather than set per indicator.
bool CircularThreeOccWithCenterPatternIndicator::GetPositionOfPoint(
    const Vec& point, LatticePosition& position) const {
  return CircularPosition(point, referencePoint_, centre_, axis_, radius_, kSpacing, kCount,
                          position);
}

// Neither spacing nor closure is compared: a shared centre and radius, with one reference point on
// the other's steps, are enough.
bool CircularThreeOccWithCenterPatternIndicator::IsSameIndicator(const PatternIndicator& other,
                                                                 LatticePosition& position,
                                                                 bool& replace) const {
  replace = false;
  CircleLattice circle;
  if (!ReadCircle(other, circle)) return false;
  if (!centre_.IsCoincident(circle.centre) || !IsLinearEqual(radius_, circle.radius)) {
    return false;
  }
  LatticePosition found{0, 0};
  // `replace` stays false here whatever the other circle's spacing; it is set just when the match
  // is found the other way round, below.
  if (GetPositionOfPoint(circle.referencePoint, found)) {
    position = found;
    return true;
  }
  found = {0, 0};
  if (other.GetPositionOfPoint(referencePoint_, found)) {
    position = found;
    replace = true;
    return true;
  }
  return false;
}

bool CircularThreeOccWithCenterPatternIndicator::ConfirmFeaturePair(
    const FeatureDataUnit* from, const FeatureDataUnit* to) const {
  return ConfirmTurn(from, to, centre_, axis_);
}

PatternDataUnit* CircularThreeOccWithCenterPatternIndicator::MakePattern(
    PatternGroupType groupType, const Features& group, const FeatureSet& used,
    const FeatureIndex& groupIndex, const std::map<int, int>& /*lowestFaceTags*/) const {
  // Holes outside a general group are taken on position alone.
  auto needsConfirmation = [groupType](const FeatureDataUnit* feature) {
    // A feature for which this is false skips ConfirmFeaturePair in GrowPositions, and so is
    // accepted even when nothing has been recorded yet.
    return !(feature->GetType() == FindGeometricFeatureTypeHole &&
             groupType != PatternGroupTypeGeneral);
  };
  const Positions positions = GrowPositions(*this, group, used, needsConfirmation, false);
  const FeaturePatternFinder::StepMap steps = FeaturePatternFinder::InvertPositionMap(positions);
  std::vector<int> indices;
  // Filling starts at step 0 with no search for an arc start, as the pattern is a closed circle.
  // Unlike the general circle it allows no gaps: all kCount places must be filled.
  if (!FeaturePatternFinder::FillCircularIndices(steps, 0, kCount, used, groupIndex, indices) ||
      PresentCount(indices) != static_cast<std::size_t>(kCount)) {
    return nullptr;
  }
  // Every entry is present, and the first is the feature at step 0.
  const bool radial = steps.at(0)->GetZAxis().IsPerpendicular(axis_);
  return new CircularPatternDataUnit(radial ? PatternShapeRadialCircular : PatternShapeCircular,
                                     std::move(indices), kCount, axis_, kSpacing, centre_, radius_,
                                     CircularPatternSpacingTypeFullCircle);
}

void CircularThreeOccWithCenterPatternIndicator::ToString(std::string& text) const {
  text = "Indicator Type: CircularThreeOccWithCenter\n";
  text += FormatString("Origin: [%g, %g, %g]\n", centre_.x, centre_.y, centre_.z);
  text += FormatString("Circle Direction: [%g, %g, %g]\n", axis_.x, axis_.y, axis_.z);
  text += FormatString("Angular Spacing: %g\n", kSpacing);
}

}  // namespace ZELMOUNIT017
