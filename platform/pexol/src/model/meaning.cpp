/*
 * Turns the type, ends and data of a dimension into one relation between operands, or into
 * nothing. MeaningOf sends dimensions that end on a shared node to WithSharedEnd and plain ones to
 * BetweenGeometry, and splits four plain ends into two distances. Whatever comes out must still
 * pass HasEquations, which checks the operand types against the supported relations.
 * CanHaveMeaning runs the same path with trial data, before the application has given any.
 */
#include "model/meaning.h"

#include <algorithm>

namespace PEXOL160000 {
namespace {

struct Entry {
  DType type;
  size_t endCount;
  Relation relation;
};

// Looked up by type and number of ends together: a planar angle has one entry for two ends and
// another for three. A pair that is not listed has no meaning.
constexpr Entry kRelations[] = {
    {DType::kRadius, 1, Relation::kSize},
    {DType::kMajorRadius, 1, Relation::kSize},
    {DType::kMinorRadius, 1, Relation::kSize},
    {DType::kHalfAngle, 1, Relation::kSize},
    {DType::kCurveLength, 1, Relation::kCurveLength},
    {DType::kDistance, 2, Relation::kDistance},
    {DType::kAngle, 2, Relation::kAngle},
    {DType::kAnglePlanar, 2, Relation::kAngle},
    {DType::kConcentric, 2, Relation::kConcentric},
    {DType::kParallel, 2, Relation::kParallel},
    {DType::kPerpendicular, 2, Relation::kPerpendicular},
    {DType::kCoincident, 2, Relation::kCoincident},
    {DType::kTangent, 2, Relation::kTangent},
    {DType::kEqualRadius, 2, Relation::kEqualSize},
    {DType::kEqualHalfAngle, 2, Relation::kEqualSize},
    {DType::kDependence, 2, Relation::kAttached},
    {DType::kEqualDirection, 2, Relation::kEqualDirection},
    {DType::kEqualCurvature, 2, Relation::kEqualCurvature},
    {DType::kEqualCurvatureVector, 2, Relation::kEqualCurvatureVector},
    {DType::kEqualFirstDerivative, 2, Relation::kEqualFirstDerivative},
    {DType::kEqualSecondDerivative, 2, Relation::kEqualSecondDerivative},
    {DType::kCoincidentAroundSpine, 2, Relation::kAroundSpine},
    {DType::kCoincidentWithSpine, 2, Relation::kCoincident},
    {DType::kMidpoint, 3, Relation::kMidpoint},
    {DType::kSymmetric, 3, Relation::kSymmetric},
    {DType::kAnglePlanar, 3, Relation::kPlanarAngle},
};

std::optional<Meaning> WithSharedEnd(const std::vector<GNode*>& ends, const DimensionData& data) {
  GNode* shared = ends.back();
  // With no other end the dimension sizes the shared node's own value. A transform has no single
  // value to size.
  if (ends.size() == 1) {
    if (shared->role == Role::kTransform) return std::nullopt;
    return Meaning{Relation::kSize, ends};
  }
  // What remains has two geometries before the shared node, and with four ends also a third node,
  // which only an equal distance takes.
  if (ends.size() == 2 || (ends.size() == 4 && shared->role != Role::kEqualDistance)) {
    return std::nullopt;
  }
  if (shared->role == Role::kTransform) return Meaning{Relation::kTransformed, ends};
  if (shared->role == Role::kPattern) {
    const bool linear = shared->patternType == PEXOL_ZQW_pattern_type::kLinear;
    // The axis is the pattern's first support. The step scales the pattern's value: step 3 of a
    // pattern with value 10 asks for 30.
    return Meaning{.relation = linear ? Relation::kShifted : Relation::kRevolved,
                   .operands = {ends[0], ends[1], static_cast<GNode*>(shared->supports[0])},
                   .shared = shared,
                   .factor = static_cast<double>(data.step)};
  }
  // The third node counts only if the three types have equations for an offset in a plane.
  // Otherwise it is dropped and a plain distance between the first two is left.
  if (ends.size() == 4 && ends[2]) {
    const GType types[] = {ends[0]->type, ends[1]->type, ends[2]->type};
    if (IsSupported(Relation::kOffsetInPlane, types)) {
      return Meaning{Relation::kOffsetInPlane, {ends[0], ends[1], ends[2]}, {}, {}, shared};
    }
  }
  return Meaning{Relation::kDistance, {ends[0], ends[1]}, {}, {}, shared};
}

// False if an end lacks the size. A cone has no radius to speak of: it only tells where it is.
bool ChooseSizes(DType type, const DimensionData& data, Meaning& meaning) {
  for (size_t i = 0; i < meaning.operands.size(); ++i) {
    const GType end = meaning.operands[i]->type;
    const bool angle = type == DType::kHalfAngle || type == DType::kEqualHalfAngle;
    // A minor flag on an end without a minor radius is ignored, but the type kMinorRadius on such
    // an end fails below.
    const bool minor = type == DType::kMinorRadius || (data.minor[i] && HasMinorRadius(end));
    // Cones go with half angles and with nothing else, so a radius on a cone is refused as well as
    // a half angle on a cylinder.
    if (angle != (end == GType::kCone) || !HasRadius(end) || (minor && !HasMinorRadius(end))) {
      return false;
    }
    // Index 1 is the half angle or the minor radius, 0 the main radius. An equal radius with the
    // flag set only for a second end that has a minor radius gives 0 and 1.
    meaning.sizeIndices[i] = angle || minor;
  }
  return true;
}

std::optional<Meaning> BetweenGeometry(DType type, const std::vector<GNode*>& ends,
                                       const DimensionData& data) {
  const auto entry = std::ranges::find_if(
      kRelations, [&](const Entry& e) { return e.type == type && e.endCount == ends.size(); });
  if (entry == std::end(kRelations)) return std::nullopt;

  Meaning meaning{entry->relation, ends};
  // Sizes belong to the whole node, so parts and directions are not looked at.
  if (meaning.relation == Relation::kSize || meaning.relation == Relation::kEqualSize) {
    if (!ChooseSizes(type, data, meaning)) return std::nullopt;
    return meaning;
  }
  meaning.parts = data.parts;
  if (type == DType::kCoincidentWithSpine) {
    // One torus is enough, though both ends are then marked with the spine part.
    if (ends[0]->type != GType::kTorus && ends[1]->type != GType::kTorus) return std::nullopt;
    meaning.parts = {Part::kSpine, Part::kSpine};
  }
  if (data.reference || data.direction) {
    // An erased reference voids the dimension; without this test it would constrain along geometry
    // that is gone.
    if (data.reference && data.reference->erased) return std::nullopt;
    const bool angle = meaning.relation == Relation::kAngle;
    meaning.relation = angle ? Relation::kPlanarAngle : Relation::kDirectedDistance;
    // Null if only a vector was given. HasEquations then counts the operand as a line.
    meaning.operands.push_back(data.reference);
  }
  return meaning;
}

bool HasEquations(const Meaning& meaning) {
  std::vector<GType> types;
  for (size_t i = 0; i < meaning.operands.size(); ++i) {
    const GNode* node = meaning.operands[i];
    // Parts exist for the first two operands only; a third one is taken with the default part.
    types.push_back(!node ? GType::kLine
                          : TypeOfPart(node->type, i < 2 ? meaning.parts[i] : Part{}));
  }
  return IsSupported(meaning.relation, types);
}

}  // namespace

std::optional<Meaning> MeaningOf(DType type, const std::vector<GNode*>& ends,
                                 const DimensionData& data, int half) {
  const auto isShared = [](const GNode* end) { return end && end->role > Role::kSet; };
  // A shared node may only come last. The list must not be empty, so dimensions between parameters
  // do not belong here.
  if (std::any_of(ends.begin(), ends.end() - 1, isShared)) return std::nullopt;

  std::optional<Meaning> meaning;
  if (isShared(ends.back())) {
    meaning = WithSharedEnd(ends, data);
  } else if (ends.size() < 4) {
    meaning = BetweenGeometry(type, ends, data);
  } else if (ends[2]) {
    // Half 0 pairs ends 0 and 1, half 1 pairs ends 2 and 3. A null third end leaves no second
    // pair, hence no meaning.
    meaning = Meaning{Relation::kDistance, {ends[2 * half], ends[2 * half + 1]}};
  }
  return meaning && HasEquations(*meaning) ? meaning : std::nullopt;
}

bool CanHaveMeaning(DType type, const std::vector<GNode*>& ends) {
  // Both distances of four plain ends must have equations; the next line tests the first one.
  if (ends.size() == 4 && !MeaningOf(type, ends, {}, 1)) return false;
  if (MeaningOf(type, ends, {})) return true;
  if (ends.size() != 2) return false;
  // The application may later choose a part of each end, so a pair that fails as a whole is tried
  // again by axis and by centre.
  return std::ranges::any_of(std::array{Part::kAxis, Part::kCentre}, [&](Part part) {
    return MeaningOf(type, ends, {.parts = {part, part}}).has_value();
  });
}

}  // namespace PEXOL160000
