// Found patterns as features of their own, for the search for patterns of patterns.

#include "features/feature_data_unit.h"
#include "features/patterns/feature_pattern_finder.h"
#include "features/patterns/pattern_data_unit.h"
#include "features/patterns/pattern_feature_data_unit.h"
#include "foundation/assertion.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

namespace {

// The feature at the pattern's first present occurrence, or none.
const FeatureDataUnit* Exemplar(const PatternDataUnit& pattern,
                                const FeaturePatternFinder::Features& features) {
  // A negative index marks a missing occurrence and 0 is a real position, so {-1, 4, 7} gives
  // features[4].
  for (int index : pattern.GetIndices()) {
    if (index >= 0) return features.at(static_cast<std::size_t>(index));
  }
  // A pattern with nothing present has no exemplar. The callers test for the null and give no
  // feature in turn.
  ZELMO_ASSERT(false);
  return nullptr;
}

// Shared by the closed and open conversions, which differ only in the flag passed to the
// signature. The null test comes before the first new, so the early return leaves nothing
// allocated.
PatternFeatureDataUnit* CircleToFeature(const CircularPatternDataUnit& pattern,
                                        const FeaturePatternFinder::Features& features, bool open) {
  const FeatureDataUnit* exemplar = Exemplar(pattern, features);
  if (!exemplar) return nullptr;
  // The x direction follows the exemplar: if occurrence 0 is missing, it points from the centre to
  // occurrence 1 instead.
  const Dir x(exemplar->GetOrigin() - pattern.GetCentre());
  auto* signature = new CircularPatternSignatureUnit(
      pattern.GetType(), pattern.GetPatternShape(), exemplar, open, pattern.GetCentre(),
      pattern.GetRadius(), pattern.GetCount(), pattern.GetSpacing(), pattern.GetAxisDirection(), x);
  return new PatternFeatureDataUnit(FeaturePatternFinder::GetAllPatternFaces(&pattern, features),
                                    pattern.GetCentre(), pattern.GetAxisDirection(), x, signature);
}

}  // namespace

bool FeaturePatternFinder::PatternDataUnitToFeatureDataUnit(
    const Patterns& patterns, const Features& features, std::vector<PatternFeatureDataUnit*>& out) {
  // The pattern features must run in step with the patterns, which alignment indexes alike.
  bool everyOneGave = true;
  for (const PatternDataUnit* pattern : patterns) {
    PatternFeatureDataUnit* feature = nullptr;
    const PatternShape shape = pattern->GetPatternShape();
    // Rows and grids share one class, so the type settles the cast and only the shape tells them
    // apart. Any other shape under this type leaves the feature null.
    if (pattern->GetType() == PatternDataTypeRectangular) {
      const auto& grid = static_cast<const RectangularPatternDataUnit&>(*pattern);
      if (shape == PatternShapeRectangular) {
        feature = RectangularPatternToFeatureDataUnit(grid, features);
      } else if (shape == PatternShapeLinear) {
        feature = LinearPatternToFeatureDataUnit(grid, features);
      }
    } else if (pattern->GetType() == PatternDataTypeCircular) {
      const auto& circle = static_cast<const CircularPatternDataUnit&>(*pattern);
      // Only a circular shape with full-circle spacing is closed. A radial circular pattern takes
      // the open branch whatever its spacing type.
      if (shape == PatternShapeCircular &&
          circle.GetCircularPatternSpacingType() == CircularPatternSpacingTypeFullCircle) {
        feature = ClosedCircularPatternToFeatureDataUnit(circle, features);
      } else if (shape == PatternShapeCircular || shape == PatternShapeRadialCircular) {
        feature = CircularPatternToFeatureDataUnit(circle, features);
      }
    } else {
      ZELMO_ASSERT(false);
    }
    // A pattern skipped here shifts the later features down by one: if pattern 1 of three fails,
    // out holds those of 0 and 2. The false return tells the caller not to index the two lists
    // alike.
    if (!feature) {
      everyOneGave = false;
      continue;
    }
    feature->SetPatternType(pattern->GetType());
    const FeatureDataUnit* exemplar = feature->GetPatternSignature()->GetExemplar();
    // Only filled when all the clones share an under face. LinearPatternToFeatureDataUnit reads
    // the first under face of its exemplar, so a tag set here can steer the z direction when this
    // feature is itself patterned.
    Tag common = 0;
    if (exemplar->GetType() == FindGeometricFeatureTypeClone &&
        pattern->GetCommonUnderFace(features, common)) {
      feature->SetUnders({common});
    }
    out.push_back(feature);
  }
  return everyOneGave;
}

PatternFeatureDataUnit* FeaturePatternFinder::RectangularPatternToFeatureDataUnit(
    const RectangularPatternDataUnit& pattern, const Features& features) {
  const FeatureDataUnit* exemplar = Exemplar(pattern, features);
  if (!exemplar) return nullptr;
  // The middle of the whole grid, missing cells included. Four columns at 10 move it 3 * 10 / 2 =
  // 15 along x. Halving the count first would truncate 3 / 2 to 1 and give 10.
  const Vec centre =
      pattern.GetOrigin() +
      Vec(pattern.GetXDirection()) * ((pattern.GetXCount() - 1) * pattern.GetXSpacing() / 2) +
      Vec(pattern.GetYDirection()) * ((pattern.GetYCount() - 1) * pattern.GetYSpacing() / 2);
  auto* signature = new RectangularPatternSignatureUnit(
      pattern.GetType(), pattern.GetPatternShape(), exemplar, pattern.GetOrigin(),
      pattern.GetXSpacing(), pattern.GetYSpacing(), pattern.GetXCount(), pattern.GetYCount(),
      pattern.GetXDirection(), pattern.GetYDirection());
  // The axis is x cross y, the normal of the grid plane, so swapping the two directions would turn
  // it over.
  return new PatternFeatureDataUnit(GetAllPatternFaces(&pattern, features), centre,
                                    Dir::Cross(pattern.GetXDirection(), pattern.GetYDirection()),
                                    pattern.GetXDirection(), signature);
}

PatternFeatureDataUnit* FeaturePatternFinder::LinearPatternToFeatureDataUnit(
    const RectangularPatternDataUnit& pattern, const Features& features) {
  const FeatureDataUnit* exemplar = Exemplar(pattern, features);
  if (!exemplar) return nullptr;
  // A row has extent along x only: five occurrences at 8 put the centre 16 from the origin.
  const Vec centre =
      pattern.GetOrigin() +
      Vec(pattern.GetXDirection()) * ((pattern.GetXCount() - 1) * pattern.GetXSpacing() / 2);
  // The y direction is the fallback. It stands when the exemplar has no under face, when the first
  // tag is not a face, or when the evaluation fails. Otherwise z is the face normal at the middle
  // of the row, not at the exemplar.
  Dir z = pattern.GetYDirection();
  const SLBUtils utils;
  if (!exemplar->GetUnders().empty() && utils.IsFace(exemplar->GetUnders().front())) {
    Dir normal;
    if (utils.FaceEvalWithNormal(exemplar->GetUnders().front(), centre, {.normal = &normal})) {
      z = normal;
    }
  }
  auto* signature = new LinearPatternSignatureUnit(
      pattern.GetType(), pattern.GetPatternShape(), exemplar, pattern.GetOrigin(),
      pattern.GetXSpacing(), pattern.GetXCount(), pattern.GetXDirection());
  return new PatternFeatureDataUnit(GetAllPatternFaces(&pattern, features), centre, z,
                                    pattern.GetXDirection(), signature);
}

PatternFeatureDataUnit* FeaturePatternFinder::ClosedCircularPatternToFeatureDataUnit(
    const CircularPatternDataUnit& pattern, const Features& features) {
  return CircleToFeature(pattern, features, false);
}

PatternFeatureDataUnit* FeaturePatternFinder::CircularPatternToFeatureDataUnit(
    const CircularPatternDataUnit& pattern, const Features& features) {
  return CircleToFeature(pattern, features, true);
}

std::vector<Tag> FeaturePatternFinder::GetAllPatternFaces(const PatternDataUnit* pattern,
                                                          const Features& features) {
  std::vector<Tag> faces;
  if (!pattern) return faces;
  // Faces stay together by occurrence, in index order: {2, -1, 0} gives those of feature 2, then
  // those of feature 0. Missing entries must be skipped before the cast, which would turn -1 into
  // a huge position and make at() throw.
  for (int index : pattern->GetIndices()) {
    if (index < 0) continue;
    const auto& own = features.at(static_cast<std::size_t>(index))->GetFaces();
    faces.insert(faces.end(), own.begin(), own.end());
  }
  return faces;
}

}  // namespace ZELMOUNIT017
