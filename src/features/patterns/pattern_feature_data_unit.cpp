// Pattern signatures and pattern features: whether two found patterns are alike, and whether one,
// moved rigidly, falls on the other's grid with its clones turned the same way.

#include "features/patterns/pattern_feature_data_unit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "features/clones/clone_feature_data_unit.h"
#include "features/hole_feature_data_unit.h"
#include "foundation/assertion.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "foundation/xform.h"

namespace ZELMOUNIT017 {

namespace {

// Compares two patterns in two stages. MatchForPatternRecognition asks whether kind, exemplar and
// lattice numbers agree, wherever the patterns lie; MatchTransformedPatternGrid asks whether a
// given transform lays this pattern on the other. Each derived signature runs the base test first
// and then casts the other side to its own class to reach its numbers. The second stage checks a
// few key positions and the clones' x directions but does not compare spacings, so it complements
// the first stage and does not replace it. PatternFeatureDataUnit::ConfirmOrientation leads from a
// feature into the second stage, and the static accessors at the end read signature values through
// a feature.
constexpr double kFullTurn = 2.0 * std::numbers::pi;

// Gives null for a missing exemplar as well as for one of another type, which lets the orientation
// tests treat both as having nothing to compare.
const CloneFeatureDataUnit* AsClone(const FeatureDataUnit* feature) {
  if (!feature || feature->GetType() != FindGeometricFeatureTypeClone) return nullptr;
  return static_cast<const CloneFeatureDataUnit*>(feature);
}

// Each axis is tested on its own, so two points that differ slightly on all three axes can lie
// farther apart than the tolerance of one axis.
bool IsWithinEachCoordinate(const Vec& a, const Vec& b) {
  return IsLinearEqual(a.x, b.x) && IsLinearEqual(a.y, b.y) && IsLinearEqual(a.z, b.z);
}

// True unless both exemplars are clones with x directions; then whether this clone's first x
// direction, carried by `turn`, is one of the other clone's.
bool MatchCloneXDirection(const PatternSignatureUnit& own, const PatternSignatureUnit& other,
                          const Rot& turn) {
  const CloneFeatureDataUnit* a = AsClone(own.GetExemplar());
  const CloneFeatureDataUnit* b = AsClone(other.GetExemplar());
  // A hole or a missing exemplar has no clone direction that could contradict the match, so the
  // answer is true.
  if (!a || !b) return true;
  const std::vector<Dir> ownDirections = a->GetXDirections();
  const std::vector<Dir> otherDirections = b->GetXDirections();
  if (ownDirections.empty() && otherDirections.empty()) return true;
  // Directions on one side only are a mismatch. The opposite case, where just the other clone has
  // none, reaches any_of over an empty list and is false too.
  if (ownDirections.empty()) return false;
  // Only the front direction is carried over, and it may meet any direction of the other clone. If
  // it is X and the turn is 90 degrees about Z, the other clone must list Y.
  const Dir d = turn * ownDirections.front();
  return std::any_of(otherDirections.begin(), otherDirections.end(),
                     [&d](const Dir& direction) { return direction.IsEqual(d); });
}

}  // namespace

PatternSignatureUnit::~PatternSignatureUnit() = default;

bool PatternSignatureUnit::MatchForPatternRecognition(const PatternSignatureUnit& other) const {
  // The cheap comparisons of kind come first. The derived overrides also count on type and shape
  // being equal once this method has returned true.
  if (patternType_ != other.patternType_ || patternShape_ != other.patternShape_) return false;
  // Two patterns that both lack an exemplar do not match: without a feature to compare, likeness
  // cannot be established. The equal types also make the paired casts below valid.
  if (!exemplar_ || !other.exemplar_ || exemplar_->GetType() != other.exemplar_->GetType()) {
    return false;
  }
  switch (exemplar_->GetType()) {
    case FindGeometricFeatureTypeHole:
      return HoleSignatureUnit::IsEqual(
          static_cast<const HoleFeatureDataUnit*>(exemplar_)->GetHoleSignature(),
          static_cast<const HoleFeatureDataUnit*>(other.exemplar_)->GetHoleSignature());
    case FindGeometricFeatureTypeClone: {
      // The type was checked by the switch, so AsClone cannot give null here; the signatures it
      // leads to can, and a missing one on either side means no match.
      const auto* a = AsClone(exemplar_)->GetCloneSignature();
      const auto* b = AsClone(other.exemplar_)->GetCloneSignature();
      return a && b && a->GetGroupIdentifier() == b->GetGroupIdentifier();
    }
    default:
      // Exemplars are expected to be holes or clones. If execution continues past the assertion,
      // kind and exemplar type alone decide, and the pair counts as alike.
      ZELMO_ASSERT(false);
      return true;
  }
}

// Compares the kinds only and ignores the transform. Overrides call it first and then test the
// positions that their own shape needs.
bool PatternSignatureUnit::MatchTransformedPatternGrid(const PatternSignatureUnit& other,
                                                       const Xform& /*transform*/) const {
  return patternType_ == other.patternType_ && patternShape_ == other.patternShape_;
}

bool PatternSignatureUnit::MatchAllPositions(const Positions& a, const Positions& b,
                                             const Xform& transform) {
  // The loop below only looks from a to b, so without this check a shorter list could match part
  // of a longer one.
  if (a.size() != b.size()) return false;
  // Order does not matter, so a line fits another that is stored from its opposite end. Targets
  // are not struck off once used; the match is one to one because a rigid motion keeps distinct
  // points of the first list apart.
  return std::all_of(a.begin(), a.end(), [&](const Vec& position) {
    const Vec moved = transform.TransformedPoint(position);
    return std::any_of(b.begin(), b.end(), [&moved](const Vec& target) {
      return IsWithinEachCoordinate(moved, target);
    });
  });
}

// ---- Linear

LinearPatternSignatureUnit::LinearPatternSignatureUnit(PatternDataType type, PatternShape shape,
                                                       const FeatureDataUnit* exemplar,
                                                       const Vec& start, double spacing, int count,
                                                       const Dir& direction)
    : PatternSignatureUnit(type, shape, exemplar),
      start_(start),
      spacing_(spacing),
      count_(count),
      direction_(direction) {}

PatternSignatureUnit::Positions LinearPatternSignatureUnit::GetLinearGridPositions() const {
  // A line is represented by its two ends. Start (0,0,0), direction X, spacing 10 and count 4 give
  // (0,0,0) and (30,0,0); the factor is count - 1 because n occurrences have n - 1 gaps between
  // them. The ends do not show how many occurrences lie between them, which is why count and
  // spacing are compared in MatchForPatternRecognition.
  return {start_, start_ + Vec(direction_) * ((count_ - 1) * spacing_)};
}

bool LinearPatternSignatureUnit::MatchForPatternRecognition(
    const PatternSignatureUnit& other) const {
  if (!PatternSignatureUnit::MatchForPatternRecognition(other)) return false;
  // The kind tags are equal at this point, but they do not prove the class of the other signature.
  // The cast does, and null counts as no match.
  const auto* line = dynamic_cast<const LinearPatternSignatureUnit*>(&other);
  return line && count_ == line->count_ && IsLinearEqual(spacing_, line->spacing_);
}

bool LinearPatternSignatureUnit::MatchTransformedPatternGrid(const PatternSignatureUnit& other,
                                                             const Xform& transform) const {
  if (!PatternSignatureUnit::MatchTransformedPatternGrid(other, transform)) return false;
  const auto* line = dynamic_cast<const LinearPatternSignatureUnit*>(&other);
  // The transform is applied to this line's ends only; the other line's ends are taken where they
  // lie.
  if (!line ||
      !MatchAllPositions(GetLinearGridPositions(), line->GetLinearGridPositions(), transform)) {
    return false;
  }
  if (!GetExemplar() || !other.GetExemplar()) return false;
  // Two matching ends still leave a turn about the line itself open. A half turn about a line
  // along X, for example, maps both ends onto themselves but reverses a Z axis, so the exemplars'
  // z axes have to agree too.
  const Dir turned = transform.rotation * GetExemplar()->GetZAxis();
  if (!turned.IsEqual(other.GetExemplar()->GetZAxis())) return false;
  return MatchCloneExemplarOrientations(other, transform);
}

bool LinearPatternSignatureUnit::MatchCloneExemplarOrientations(const PatternSignatureUnit& other,
                                                                const Xform& transform) const {
  // Only the rotation is handed on, since a translation does not change a direction.
  return MatchCloneXDirection(*this, other, transform.rotation);
}

bool LinearPatternSignatureUnit::TestMatchCloneExemplarOrientations(
    const PatternSignatureUnit& other, const Xform& transform) const {
  return MatchCloneExemplarOrientations(other, transform);
}

// ---- Rectangular

RectangularPatternSignatureUnit::RectangularPatternSignatureUnit(
    PatternDataType type, PatternShape shape, const FeatureDataUnit* exemplar, const Vec& origin,
    double xSpacing, double ySpacing, int xCount, int yCount, const Dir& xDirection,
    const Dir& yDirection)
    : PatternSignatureUnit(type, shape, exemplar),
      origin_(origin),
      xSpacing_(xSpacing),
      ySpacing_(ySpacing),
      xCount_(xCount),
      yCount_(yCount),
      xDirection_(xDirection),
      yDirection_(yDirection) {}

PatternSignatureUnit::Positions RectangularPatternSignatureUnit::GetRectCornerGridPositions()
    const {
  // The corners are reached by count - 1 steps along each direction. A 3x2 grid at the origin
  // along X and Y, spaced 10 and 20, has corners (0,0,0), (20,0,0), (0,20,0) and (20,20,0). Their
  // order may differ between two descriptions of the same grid, which MatchAllPositions allows.
  const Vec x = Vec(xDirection_) * ((xCount_ - 1) * xSpacing_);
  const Vec y = Vec(yDirection_) * ((yCount_ - 1) * ySpacing_);
  return {origin_, origin_ + x, origin_ + y, origin_ + x + y};
}

Vec RectangularPatternSignatureUnit::GetLowestValueGridCornerPosition() const {
  Positions corners = GetRectCornerGridPositions();
  // Orders by x, then y, then z, moving on to the next coordinate only when the current one is
  // equal within tolerance. Of (0,5,0), (0,-5,0), (10,5,0) and (10,-5,0) the result is (0,-5,0).
  // The tolerance keeps rounding noise in x from deciding between corners that share the same x.
  std::stable_sort(corners.begin(), corners.end(), [](const Vec& a, const Vec& b) {
    if (!IsLinearEqual(a.x, b.x)) return a.x < b.x;
    if (!IsLinearEqual(a.y, b.y)) return a.y < b.y;
    return a.z < b.z;
  });
  // There are always four corners, even for a grid of a single cell, so front() is valid.
  return corners.front();
}

bool RectangularPatternSignatureUnit::MatchForPatternRecognition(
    const PatternSignatureUnit& other) const {
  if (!PatternSignatureUnit::MatchForPatternRecognition(other)) return false;
  const auto* grid = dynamic_cast<const RectangularPatternSignatureUnit*>(&other);
  if (!grid) return false;
  if (xCount_ == grid->xCount_ && yCount_ == grid->yCount_) {
    return IsLinearEqual(xSpacing_, grid->xSpacing_) && IsLinearEqual(ySpacing_, grid->ySpacing_);
  }
  // The other grid may name its axes the other way round; its spacings then have to be read
  // crosswise too. A 4x2 grid spaced 10 by 25 matches a 2x4 grid spaced 25 by 10.
  if (xCount_ == grid->yCount_ && yCount_ == grid->xCount_) {
    return IsLinearEqual(xSpacing_, grid->ySpacing_) && IsLinearEqual(ySpacing_, grid->xSpacing_);
  }
  return false;
}

bool RectangularPatternSignatureUnit::MatchTransformedPatternGrid(const PatternSignatureUnit& other,
                                                                  const Xform& transform) const {
  if (!PatternSignatureUnit::MatchTransformedPatternGrid(other, transform)) return false;
  const auto* grid = dynamic_cast<const RectangularPatternSignatureUnit*>(&other);
  // The null test has to stay first, because the next operand reads the other grid. The clone
  // orientations are looked at only once all four corners fit.
  return grid &&
         MatchAllPositions(GetRectCornerGridPositions(), grid->GetRectCornerGridPositions(),
                           transform) &&
         MatchCloneExemplarOrientations(other, transform);
}

bool RectangularPatternSignatureUnit::MatchCloneExemplarOrientations(
    const PatternSignatureUnit& other, const Xform& transform) const {
  return MatchCloneXDirection(*this, other, transform.rotation);
}

bool RectangularPatternSignatureUnit::TestMatchCloneExemplarOrientations(
    const PatternSignatureUnit& other, const Xform& transform) const {
  return MatchCloneExemplarOrientations(other, transform);
}

// ---- Circular

CircularPatternSignatureUnit::CircularPatternSignatureUnit(PatternDataType type, PatternShape shape,
                                                           const FeatureDataUnit* exemplar,
                                                           bool open, const Vec& centre,
                                                           double radius, int count, double spacing,
                                                           const Dir& axis, const Dir& xDirection)
    : PatternSignatureUnit(type, shape, exemplar),
      open_(open),
      centre_(centre),
      radius_(radius),
      count_(count),
      spacing_(spacing),
      axis_(axis),
      xDirection_(xDirection) {}

Vec CircularPatternSignatureUnit::GetClosedCircularFirstGridPosition() const {
  // The stored x direction points from the centre to the first occurrence: centre (0,0,0), radius
  // 5 and direction X give (5,0,0). Open arcs use this same point as their start.
  return centre_ + Vec(xDirection_) * radius_;
}

PatternSignatureUnit::Positions
CircularPatternSignatureUnit::GetOpenCircularFirstAndLastGridPositions() const {
  const Vec first = GetClosedCircularFirstGridPosition();
  // The arc from first to last spans count - 1 steps, so four occurrences spaced 30 degrees apart
  // cover 90 degrees, not 120.
  const double angle = (count_ - 1) * spacing_;
  Rot turn;
  turn.SetAxisSinCos(axis_, std::sin(angle), std::cos(angle));
  // The turn acts on the offset from the centre, and the centre is added back afterwards. Turning
  // the position itself would swing it about the coordinate origin. With centre (0,0,0), axis Z,
  // first (5,0,0) and 90 degrees, the last point is (0,5,0).
  return {first, centre_ + turn * (first - centre_)};
}

bool CircularPatternSignatureUnit::MatchForPatternRecognition(
    const PatternSignatureUnit& other) const {
  if (!PatternSignatureUnit::MatchForPatternRecognition(other)) return false;
  // Only the two circular shapes belong in this class. The base test has already made the shapes
  // equal, so checking this side covers both.
  if (GetPatternShape() != PatternShapeCircular &&
      GetPatternShape() != PatternShapeRadialCircular) {
    ZELMO_ASSERT(false);
    return true;
  }
  const auto* circle = dynamic_cast<const CircularPatternSignatureUnit*>(&other);
  // Centre, axis and x direction are left out because they say where the circle lies, not what it
  // is like.
  return circle && IsLinearEqual(radius_, circle->radius_) &&
         IsLinearEqual(spacing_, circle->spacing_) && open_ == circle->open_ &&
         count_ == circle->count_;
}

bool CircularPatternSignatureUnit::MatchPositionOnClosedCircularPatternGrid(
    const Vec& p, const Vec& q, const Xform& transform, const Vec& centre, int count) {
  const Vec moved = transform.TransformedPoint(p);
  // Settles an exact hit before any direction is formed from the centre.
  if (IsWithinEachCoordinate(moved, q)) return true;
  // From here on only the directions seen from the centre are compared, so both points need to lie
  // away from it. The radius plays no part in the angle; MatchForPatternRecognition compares it.
  const double angle = Dir(moved - centre).AngleTo(Dir(q - centre));
  if (IsAngularZero(angle)) return true;
  // A closed ring falls on itself after any whole number of steps. With count 6 the step is 60
  // degrees, so an angle of 120 passes and 90 does not. The test for zero guards the division.
  return count != 0 && IsAngularMultiple(angle, kFullTurn / count);
}

bool CircularPatternSignatureUnit::MatchTransformedPatternGrid(const PatternSignatureUnit& other,
                                                               const Xform& transform) const {
  if (!PatternSignatureUnit::MatchTransformedPatternGrid(other, transform)) return false;
  const auto* circle = dynamic_cast<const CircularPatternSignatureUnit*>(&other);
  const PatternShape shape = GetPatternShape();
  // Has to precede the reads through circle below; unlike the recognition test, this one answers
  // false for an unexpected shape.
  if (!circle || (shape != PatternShapeCircular && shape != PatternShapeRadialCircular)) {
    ZELMO_ASSERT(false);
    return false;
  }
  bool onGrid = false;
  // An open arc has a definite first and last occurrence, so both ends must fit, in either order.
  // On a closed ring any occurrence may count as the first, and one point that lands on a grid
  // step is enough. A radial pattern takes the closed branch whatever open_ says.
  if (shape == PatternShapeCircular && open_) {
    onGrid = MatchAllPositions(GetOpenCircularFirstAndLastGridPositions(),
                               circle->GetOpenCircularFirstAndLastGridPositions(), transform);
  } else {
    onGrid = MatchPositionOnClosedCircularPatternGrid(GetClosedCircularFirstGridPosition(),
                                                      circle->GetClosedCircularFirstGridPosition(),
                                                      transform, circle->centre_, circle->count_);
  }
  return onGrid && MatchCloneExemplarOrientations(other, transform);
}

bool CircularPatternSignatureUnit::MatchCloneExemplarOrientations(const PatternSignatureUnit& other,
                                                                  const Xform& transform) const {
  const auto* circle = dynamic_cast<const CircularPatternSignatureUnit*>(&other);
  // Covers missing exemplars too, since AsClone gives null for them; the exemplars can be
  // dereferenced freely below.
  if (!circle || !AsClone(GetExemplar()) || !AsClone(other.GetExemplar())) return true;
  // Carry this clone round the other's axis to the other's exemplar as well.
  const Dir r = transform.rotation * Dir(GetExemplar()->GetOrigin() - centre_);
  // On a closed ring the transform may bring this exemplar to a different occurrence from the
  // other's exemplar. Clones turn along with the ring, so their x directions are comparable only
  // at the same place. The directions r and s, both seen from the other's centre, give the angle
  // still missing.
  const Dir s(other.GetExemplar()->GetOrigin() - circle->centre_);
  Rot round;
  // The angle has to be signed about the same axis that the turn uses, or the clone could be
  // carried the wrong way round. If r stands at 60 degrees and s at 180, the extra turn is 120.
  round.SetAxisAngle(circle->axis_, r.SignedAngleTo(s, circle->axis_));
  // The product applies the transform's rotation first and the turn about the other's axis second.
  // The axis belongs to the other pattern, so it only makes sense after the move.
  return MatchCloneXDirection(*this, other, round * transform.rotation);
}

bool CircularPatternSignatureUnit::TestMatchCloneExemplarOrientations(
    const PatternSignatureUnit& other, const Xform& transform) const {
  return MatchCloneExemplarOrientations(other, transform);
}

// ---- Pattern features

PatternFeatureDataUnit::PatternFeatureDataUnit(const Tags& faces, const Vec& origin,
                                               const Dir& zAxis, const Dir& xAxis,
                                               PatternSignatureUnit* signature)
    : FeatureDataUnit(FindGeometricFeatureTypePattern, origin, zAxis, xAxis, {}, faces),
      signature_(signature) {}

PatternFeatureDataUnit::~PatternFeatureDataUnit() = default;

bool PatternFeatureDataUnit::ConfirmOrientation(const Xform& transform,
                                                const FeatureDataUnit* other) const {
  // The type test makes the cast below valid; a null or non-pattern feature cannot confirm
  // anything.
  if (!other || other->GetType() != FindGeometricFeatureTypePattern) return false;
  const auto* otherSignature = static_cast<const PatternFeatureDataUnit*>(other)->signature_.get();
  // A signature missing on either side leaves nothing to contradict the orientation, so it is
  // confirmed.
  if (!signature_ || !otherSignature) return true;
  // The virtual call picks the test by this pattern's own signature class. The transform must lead
  // from this pattern to the other, not back.
  return signature_->MatchTransformedPatternGrid(*otherSignature, transform);
}

bool PatternFeatureDataUnit::operator==(const PatternFeatureDataUnit& other) const {
  if (this == &other) return true;
  // Signatures are compared by pointer, not by content; likeness of content is what
  // MatchForPatternRecognition answers.
  return FeatureDataUnit::operator==(other) && signature_ == other.signature_;
}

Tag PatternFeatureDataUnit::GetUnder() const {
  // Tag 0 stands both for no face under the pattern and for several; only a single face is
  // reported.
  return GetUnders().size() == 1 ? GetUnders().front() : Tag{0};
}

// ---- Test accessors

bool TestPatternFeatureDataUnit::TestSigIsNotNull(const PatternFeatureDataUnit* feature) {
  // The null test on the feature protects the accessors below, which all pass through here before
  // they read a signature.
  return feature && feature->GetPatternSignature();
}
bool TestPatternFeatureDataUnit::TestSigIsCircle(const PatternFeatureDataUnit* feature) {
  return TestSigIsNotNull(feature) &&
         feature->GetPatternSignature()->GetPatternType() == PatternDataTypeCircular;
}
// Lines and grids share the rectangular type, so the shape is what tells them apart. A skewed grid
// satisfies neither this test nor TestSigIsRect.
bool TestPatternFeatureDataUnit::TestSigIsLinear(const PatternFeatureDataUnit* feature) {
  return TestSigIsNotNull(feature) &&
         feature->GetPatternSignature()->GetPatternType() == PatternDataTypeRectangular &&
         feature->GetPatternSignature()->GetPatternShape() == PatternShapeLinear;
}
bool TestPatternFeatureDataUnit::TestSigIsRect(const PatternFeatureDataUnit* feature) {
  return TestSigIsNotNull(feature) &&
         feature->GetPatternSignature()->GetPatternType() == PatternDataTypeRectangular &&
         feature->GetPatternSignature()->GetPatternShape() == PatternShapeRectangular;
}
const CircularPatternSignatureUnit* TestPatternFeatureDataUnit::TestGetCirSig(
    const PatternFeatureDataUnit* feature) {
  // The tags decide first and the cast then confirms the class, so the result can still be null
  // and each caller tests it.
  return TestSigIsCircle(feature)
             ? dynamic_cast<const CircularPatternSignatureUnit*>(feature->GetPatternSignature())
             : nullptr;
}
const LinearPatternSignatureUnit* TestPatternFeatureDataUnit::TestGetLinSig(
    const PatternFeatureDataUnit* feature) {
  return TestSigIsLinear(feature)
             ? dynamic_cast<const LinearPatternSignatureUnit*>(feature->GetPatternSignature())
             : nullptr;
}
const RectangularPatternSignatureUnit* TestPatternFeatureDataUnit::TestGetRectSig(
    const PatternFeatureDataUnit* feature) {
  return TestSigIsRect(feature)
             ? dynamic_cast<const RectangularPatternSignatureUnit*>(feature->GetPatternSignature())
             : nullptr;
}
int TestPatternFeatureDataUnit::TestSignatureGetLinearCount(const PatternFeatureDataUnit* feature) {
  const auto* line = TestGetLinSig(feature);
  // A count of 0 means that the feature carries no linear signature; the other accessors likewise
  // answer with 0, an empty list or a default Vec.
  return line ? line->GetCount() : 0;
}
double TestPatternFeatureDataUnit::TestSignatureGetLinearSpacing(
    const PatternFeatureDataUnit* feature) {
  const auto* line = TestGetLinSig(feature);
  return line ? line->GetSpacing() : 0.0;
}
std::vector<Vec> TestPatternFeatureDataUnit::TestSignatureGetLinearGridPositions(
    const PatternFeatureDataUnit* feature) {
  const auto* line = TestGetLinSig(feature);
  return line ? line->GetLinearGridPositions() : std::vector<Vec>{};
}
int TestPatternFeatureDataUnit::TestSignatureGetRectXCount(const PatternFeatureDataUnit* feature) {
  const auto* grid = TestGetRectSig(feature);
  return grid ? grid->GetXCount() : 0;
}
int TestPatternFeatureDataUnit::TestSignatureGetRectYCount(const PatternFeatureDataUnit* feature) {
  const auto* grid = TestGetRectSig(feature);
  return grid ? grid->GetYCount() : 0;
}
double TestPatternFeatureDataUnit::TestSignatureGetRectXSpacing(
    const PatternFeatureDataUnit* feature) {
  const auto* grid = TestGetRectSig(feature);
  return grid ? grid->GetXSpacing() : 0.0;
}
double TestPatternFeatureDataUnit::TestSignatureGetRectYSpacing(
    const PatternFeatureDataUnit* feature) {
  const auto* grid = TestGetRectSig(feature);
  return grid ? grid->GetYSpacing() : 0.0;
}
std::vector<Vec> TestPatternFeatureDataUnit::TestSignatureGetRectCornerGridPositions(
    const PatternFeatureDataUnit* feature) {
  const auto* grid = TestGetRectSig(feature);
  return grid ? grid->GetRectCornerGridPositions() : std::vector<Vec>{};
}
Vec TestPatternFeatureDataUnit::TestSignatureGetClosedCircularFirstGridPosition(
    const PatternFeatureDataUnit* feature) {
  const auto* circle = TestGetCirSig(feature);
  // The default Vec is not a distinct error value; TestSigIsCircle tells whether a circular
  // signature was there.
  return circle ? circle->GetClosedCircularFirstGridPosition() : Vec();
}
std::vector<Vec> TestPatternFeatureDataUnit::TestSignatureGetOpenCircularFirstAndLastGridPositions(
    const PatternFeatureDataUnit* feature) {
  const auto* circle = TestGetCirSig(feature);
  // Whether the circle is open is not checked. For a closed ring the second point is its last
  // occurrence, one step short of the first.
  return circle ? circle->GetOpenCircularFirstAndLastGridPositions() : std::vector<Vec>{};
}

}  // namespace ZELMOUNIT017
