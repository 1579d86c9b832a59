// Alignment of found patterns: each pattern's own frame, its re-orientation and reordering to
// agree with a given frame, the frame taken from the face under a pattern, and the alignment of
// patterns of patterns with the patterns at their occurrences.

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "features/clones/clone_feature_data_unit.h"
#include "features/feature_data_unit.h"
#include "features/patterns/pattern_data_unit.h"
#include "features/patterns/pattern_feature_data_unit.h"
#include "foundation/assertion.h"
#include "foundation/tolerance.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

namespace {

// A frame direction that could not be stated. It is zero, so that every dot product with it is 0
// and no alignment step is taken on its account.
Dir NoDirection() { return std::bit_cast<Dir>(Vec()); }

void NoFrame(Dir& x, Dir& y, Dir& z) { x = y = z = NoDirection(); }

Dir Turned(const Dir& axis, double angle, const Dir& direction) {
  Rot turn;
  turn.SetAxisAngle(axis, angle);
  return turn * direction;
}

void RotateToFront(PatternDataUnit::Indices& indices, int start) {
  if (start <= 0 || start >= static_cast<int>(indices.size())) return;
  std::rotate(indices.begin(), indices.begin() + start, indices.end());
}

bool IsCircular(const PatternDataUnit& pattern) {
  return pattern.GetType() == PatternDataTypeCircular;
}

const Vec& OriginOf(const PatternFeatures& features, int index) {
  return features.at(index)->GetOrigin();
}

}  // namespace

// ---- Frames

bool CircularPatternDataUnit::GetPatternDirections(Dir& x, Dir& y, Dir& z,
                                                   const PatternFeatures& features) const {
  int position = 0;
  const int first = GetFirstNonMissingOccurrence(&position);
  z = axis_;
  y = Turned(axis_, -position * spacing_, Dir(OriginOf(features, first) - centre_));
  x = Dir::Cross(y, z);
  return true;
}

bool RectangularPatternDataUnit::GetPatternDirections(Dir& x, Dir& y, Dir& z,
                                                      const PatternFeatures& features) const {
  switch (GetPatternShape()) {
    case PatternShapeRectangular:
      x = xDirection_;
      y = yDirection_;
      z = Dir::Cross(x, y);
      return true;
    case PatternShapeLinear: {
      x = xDirection_;
      const auto& unders = features.at(GetFirstNonMissingOccurrence())->GetUnders();
      if (unders.empty()) break;
      const SLBUtils utils;
      Dir axis;
      const EntityClass surface = utils.GetGeometryData(unders.front(), {.direction = &axis});
      if (surface == EntityClass::kPlane) {
        utils.PlanarFaceGetNormalAndOrigin(unders.front(), z);
        y = Dir::Cross(z, x);
        return true;
      }
      if (surface == EntityClass::kCylinder) {
        y = axis;
        return true;
      }
      break;
    }
    default:
      break;
  }
  ZELMO_ASSERT(false);
  return false;
}

// ---- Alignment with a frame

void CircularPatternDataUnit::AlignPatternWithDirections(Dir& /*x*/, Dir& y, Dir& z,
                                                         const PatternFeatures& features,
                                                         int start) {
  Indices& indices = MutableIndices();
  if (axis_.Dot(z) < 0.0) {
    axis_ = -axis_;
    std::reverse(indices.begin(), indices.end());
    if (start >= 0) start = count_ - 1 - start;
  }
  if (spacingType_ != CircularPatternSpacingTypeFullCircle) return;
  if (start == -1) {
    double best = 0.0;
    for (std::size_t k = 0; k < indices.size(); ++k) {
      if (indices[k] < 0) continue;
      const double along = (OriginOf(features, indices[k]) - centre_).Dot(y);
      if (start == -1 || along > best) {
        best = along;
        start = static_cast<int>(k);
      }
    }
  }
  RotateToFront(indices, start);
}

void CircularPatternDataUnit::RotateOrderTowardsDirection(const Dir& x, const Dir& y,
                                                          const PatternFeatures& features) {
  Dir xT, yT, zT;
  NoFrame(xT, yT, zT);
  GetPatternDirections(xT, yT, zT, features);
  const double c = yT.Dot(y);
  double angle = std::acos(std::clamp(c, -1.0, 1.0));
  if (c >= 1.0 - LinearTolerance) angle = 0.0;
  if (c <= -1.0 + LinearTolerance) angle = std::numbers::pi;
  const int k = static_cast<int>(angle / spacing_ + 0.5);
  if (k == 0) return;
  Indices& indices = MutableIndices();
  RotateToFront(indices, yT.Dot(x) < 0.0 ? static_cast<int>(indices.size()) - k : k);
}

void RectangularPatternDataUnit::AlignPatternWithDirections(Dir& x, Dir& y, Dir& /*z*/,
                                                            const PatternFeatures& /*features*/,
                                                            int /*start*/) {
  switch (GetPatternShape()) {
    case PatternShapeLinear: {
      const double d1 = xDirection_.Dot(x);
      const double d2 = xDirection_.Dot(y);
      const double deciding = std::abs(d1) > std::abs(d2) ? d1 : d2;
      if (deciding >= 0.0) return;
      Indices& indices = MutableIndices();
      std::reverse(indices.begin(), indices.end());
      xDirection_ = -xDirection_;
      yDirection_ = xDirection_;
      origin_ = origin_ - (xCount_ - 1) * xSpacing_ * Vec(xDirection_);
      return;
    }
    case PatternShapeRectangular:
      AlignGridWithDirections(x, y);
      return;
    default:
      ZELMO_ASSERT(false);
      return;
  }
}

void RectangularPatternDataUnit::AlignGridWithDirections(const Dir& x, const Dir& y) {
  const bool swap = std::abs(yDirection_.Dot(x)) > std::abs(xDirection_.Dot(x));
  const int oldXCount = xCount_;
  Dir newX = xDirection_;
  Dir newY = yDirection_;
  bool reverseX = false;
  bool reverseY = false;
  if (swap) {
    reverseX = yDirection_.Dot(x) < 0.0;
    reverseY = xDirection_.Dot(y) < 0.0;
    newX = reverseX ? -yDirection_ : yDirection_;
    newY = reverseY ? -xDirection_ : xDirection_;
    std::swap(xCount_, yCount_);
    std::swap(xSpacing_, ySpacing_);
  } else {
    reverseX = xDirection_.Dot(x) < 0.0;
    reverseY = yDirection_.Dot(y) < 0.0;
    if (reverseX) newX = -xDirection_;
    if (reverseY) newY = -yDirection_;
  }
  // Each new cell (i, j) takes the old cell that now lies there.
  const Indices old = GetIndices();
  Indices& indices = MutableIndices();
  for (int j = 0; j < yCount_; ++j) {
    for (int i = 0; i < xCount_; ++i) {
      const int a = reverseX ? xCount_ - 1 - i : i;
      const int b = reverseY ? yCount_ - 1 - j : j;
      const int oldColumn = swap ? b : a;
      const int oldRow = swap ? a : b;
      indices[static_cast<std::size_t>(j * xCount_ + i)] =
          old[static_cast<std::size_t>(oldRow * oldXCount + oldColumn)];
    }
  }
  xDirection_ = newX;
  yDirection_ = newY;
  if (reverseX) origin_ = origin_ - (xCount_ - 1) * xSpacing_ * Vec(xDirection_);
  if (reverseY) origin_ = origin_ - (yCount_ - 1) * ySpacing_ * Vec(yDirection_);
}

// ---- Patterns of patterns

void CircularPatternDataUnit::AlignOccurrencePatternWithReference(
    int from, int to, const PatternDataUnit& reference, PatternDataUnit& target,
    const PatternFeatures& features) const {
  Dir x, y, z;
  NoFrame(x, y, z);
  if (!reference.GetPatternDirections(x, y, z, features)) y = z = x;
  const double angle = (to - from) * spacing_;
  x = Turned(axis_, angle, x);
  y = Turned(axis_, angle, y);
  z = Turned(axis_, angle, z);
  target.AlignPatternWithDirections(x, y, z, features, -1);
  if (!IsCircular(target)) return;
  auto& circle = static_cast<CircularPatternDataUnit&>(target);
  const PatternShape shape = circle.GetPatternShape();
  if ((shape == PatternShapeCircular || shape == PatternShapeRadialCircular) &&
      circle.GetCircularPatternSpacingType() == CircularPatternSpacingTypeFullCircle) {
    circle.RotateOrderTowardsDirection(x, y, features);
  }
}

void RectangularPatternDataUnit::AlignOccurrencePatternWithReference(
    int /*from*/, int /*to*/, const PatternDataUnit& reference, PatternDataUnit& target,
    const PatternFeatures& features) const {
  Dir x, y, z;
  NoFrame(x, y, z);
  reference.GetPatternDirections(x, y, z, features);
  target.AlignPatternWithDirections(x, y, z, features, -1);
  if (!IsCircular(target)) return;
  auto& circle = static_cast<CircularPatternDataUnit&>(target);
  const PatternShape shape = circle.GetPatternShape();
  if ((shape == PatternShapeCircular || shape == PatternShapeRadialCircular) &&
      circle.GetCircularPatternSpacingType() == CircularPatternSpacingTypeFullCircle) {
    circle.RotateOrderTowardsDirection(x, y, features);
  }
}

void RectangularPatternDataUnit::AlignPatternWithPattern(PatternDataUnit& other,
                                                         const PatternFeatures& ownFeatures,
                                                         const PatternFeatures& otherFeatures) {
  Dir x1, y1, z1;
  NoFrame(x1, y1, z1);
  other.GetPatternDirections(x1, y1, z1, otherFeatures);
  if (other.GetPatternShape() == PatternShapeLinear) {
    Dir a = x1, b = x1, c = x1;
    AlignPatternWithDirections(a, b, c, ownFeatures, -1);
    return;
  }
  AlignPatternWithDirections(x1, y1, z1, ownFeatures, -1);
}

void CircularPatternDataUnit::AlignPatternWithPattern(PatternDataUnit& other,
                                                      const PatternFeatures& ownFeatures,
                                                      const PatternFeatures& otherFeatures) {
  Dir x0, y0, z0, x1, y1, z1;
  NoFrame(x0, y0, z0);
  NoFrame(x1, y1, z1);
  GetPatternDirections(x0, y0, z0, ownFeatures);
  other.GetPatternDirections(x1, y1, z1, otherFeatures);
  switch (other.GetPatternShape()) {
    case PatternShapeRectangular:
    case PatternShapeCircular:
      AlignPatternWithDirections(x1, y1, z1, ownFeatures, -1);
      return;
    case PatternShapeLinear:
      // A radial circle's axis follows the line.
      if (GetPatternShape() == PatternShapeRadialCircular) {
        AlignPatternWithDirections(x0, y0, x1, ownFeatures, -1);
      } else {
        AlignPatternWithDirections(x0, x1, z1, ownFeatures, -1);
      }
      return;
    case PatternShapeRadialCircular: {
      const double alongZ = std::abs(z0.Dot(z1));
      if (alongZ > std::abs(x0.Dot(z1)) && alongZ > std::abs(y0.Dot(z1))) {
        AlignPatternWithDirections(x1, y1, z1, ownFeatures, -1);
        return;
      }
      if (IsCircular(other) &&
          (static_cast<CircularPatternDataUnit&>(other).GetCentre() - centre_).Dot(z1) < 0.0) {
        Dir flipped = -z1;
        other.AlignPatternWithDirections(x1, y1, flipped, otherFeatures, -1);
        NoFrame(x1, y1, z1);
        other.GetPatternDirections(x1, y1, z1, otherFeatures);
      }
      AlignPatternWithDirections(x0, y0, y1, ownFeatures, -1);
      return;
    }
    default:
      return;
  }
}

// ---- Frames from the geometry under a pattern

bool PatternDataUnit::GetCommonUnderFace(const PatternFeatures& features, Tag& face) const {
  auto referenceFaces = [](const FeatureDataUnit* feature) {
    if (feature->GetType() == FindGeometricFeatureTypeClone) {
      return static_cast<const CloneFeatureDataUnit*>(feature)->GetNeighbourFaces();
    }
    return feature->GetUnders();
  };
  const auto firstFaces = referenceFaces(features.at(GetFirstNonMissingOccurrence()));
  if (firstFaces.empty()) return false;
  face = firstFaces.front();
  for (int index : indices_) {
    if (index < 0) continue;
    const auto faces = referenceFaces(features.at(index));
    if (faces.size() != 1 || faces.front() != face) return false;
  }
  return true;
}

bool PatternDataUnit::DetermineAndSetPatternDirections(const PatternFeatures& features) {
  Tag face = 0;
  GetCommonUnderFace(features, face);
  if (face == 0) return true;
  const SLBUtils utils;
  Vec position;
  Dir axis;
  double radius = 0.0;
  const EntityClass surface =
      utils.GetGeometryData(face, {.position = &position, .direction = &axis, .radius = &radius});
  const PatternShape shape = GetPatternShape();
  if (surface == EntityClass::kCylinder) {
    Dir a = axis, b = axis, c = axis;
    if (shape == PatternShapeLinear) {
      AlignPatternWithDirections(a, b, c, features, -1);
      return true;
    }
    if (shape != PatternShapeRadialCircular) return false;
    if (features.at(GetFirstNonMissingOccurrence())->GetType() == FindGeometricFeatureTypeClone) {
      return false;
    }
    // The occurrence lowest in the cylinder's u parameter comes first.
    int start = -1;
    double lowest = 0.0;
    for (std::size_t k = 0; k < indices_.size(); ++k) {
      if (indices_[k] < 0) continue;
      const Vec origin = OriginOf(features, indices_[k]);
      const Vec foot = position + Vec(axis) * (origin - position).Dot(axis);
      const Vec onSurface = foot + Vec(Dir(origin - foot)) * radius;
      double u = 0.0;
      if (!utils.FaceEvalWithNormal(face, onSurface, {.u = &u})) continue;
      if (start == -1 || u < lowest) {
        lowest = u;
        start = static_cast<int>(k);
      }
    }
    AlignPatternWithDirections(a, b, c, features, start);
    return true;
  }
  if (surface == EntityClass::kPlane) {
    if (shape == PatternShapeRadialCircular) return false;
    Dir normal, du, dv;
    if (!utils.FaceEvalWithNormal(face, position,
                                  {.normal = &normal, .uDerivative = &du, .vDerivative = &dv})) {
      ZELMO_ASSERT(false);
      return false;
    }
    bool aligned = true;
    utils.GetOrientedGeometry(face, aligned);
    if (!aligned) du = -du;
    AlignPatternWithDirections(du, dv, normal, features, -1);
    return true;
  }
  return true;
}

// ---- All found patterns

void PatternDataUnit::AlignPatterns(std::vector<PatternDataUnit*>& patternsOfPatterns,
                                    std::vector<PatternDataUnit*>& patterns,
                                    std::vector<PatternFeatureDataUnit*>& patternFeatures,
                                    const PatternFeatures& features) {
  std::set<int> handled;
  AlignPatternOfPatternDirectionsAndOccurrenceOrders(patternsOfPatterns, patterns, handled,
                                                     features, patternFeatures);
  AlignPatternOfPatternCloneOrientations(patternsOfPatterns, patterns, features, patternFeatures);
  for (std::size_t k = 0; k < patterns.size(); ++k) {
    if (handled.contains(static_cast<int>(k))) continue;
    patterns[k]->DetermineAndSetPatternDirections(features);
    patterns[k]->CalculateAndSetOrientationIndexArray(features, nullptr);
  }
}

void PatternDataUnit::AlignPatternOfPatternDirectionsAndOccurrenceOrders(
    std::vector<PatternDataUnit*>& patternsOfPatterns, std::vector<PatternDataUnit*>& patterns,
    std::set<int>& handled, const PatternFeatures& features,
    std::vector<PatternFeatureDataUnit*>& patternFeatures) {
  const PatternFeatures asFeatures(patternFeatures.begin(), patternFeatures.end());
  for (PatternDataUnit* outer : patternsOfPatterns) {
    int before = 0;
    const int f = outer->GetFirstNonMissingOccurrence(&before);
    PatternDataUnit* reference = patterns.at(f);
    if (!handled.contains(f) || outer->GetPatternShape() == reference->GetPatternShape()) {
      reference->DetermineAndSetPatternDirections(features);
      outer->AlignPatternWithPattern(*reference, asFeatures, features);
    }
    const auto& indices = outer->GetIndices();
    const auto at = std::find(indices.begin(), indices.end(), f);
    const int p = at == indices.end() ? before : static_cast<int>(at - indices.begin());
    handled.insert(f);
    for (std::size_t q = 0; q < indices.size(); ++q) {
      const int e = indices[q];
      if (e < 0 || static_cast<int>(q) == p) continue;
      PatternDataUnit* target = patterns.at(e);
      if (!(handled.contains(e) && outer->GetPatternShape() != target->GetPatternShape())) {
        outer->AlignOccurrencePatternWithReference(p, static_cast<int>(q), *reference, *target,
                                                   features);
      }
      handled.insert(e);
    }
  }
}

void PatternDataUnit::AlignPatternOfPatternCloneOrientations(
    std::vector<PatternDataUnit*>& patternsOfPatterns, std::vector<PatternDataUnit*>& patterns,
    const PatternFeatures& features, std::vector<PatternFeatureDataUnit*>& /*patternFeatures*/) {
  for (PatternDataUnit* outer : patternsOfPatterns) {
    int first = 0;
    const PatternDataUnit* reference = patterns.at(outer->GetFirstNonMissingOccurrence(&first));
    const FeatureDataUnit* exemplar = features.at(reference->GetFirstNonMissingOccurrence());
    if (exemplar->GetType() != FindGeometricFeatureTypeClone) continue;
    const auto xDirections = static_cast<const CloneFeatureDataUnit*>(exemplar)->GetXDirections();
    if (xDirections.empty()) continue;
    Rot toFirst;
    reference->GetRotFromFirstNonMissingOccToFirstOcc(features, toFirst);
    Dir d = toFirst * xDirections.front();
    Rot step;
    outer->GetRotBetweenOccurrences(step);
    const auto& indices = outer->GetIndices();
    for (std::size_t k = static_cast<std::size_t>(first); k < indices.size(); ++k) {
      if (indices[k] >= 0)
        patterns.at(indices[k])->CalculateAndSetOrientationIndexArray(features, &d);
      d = step * d;
    }
  }
}

}  // namespace ZELMOUNIT017
