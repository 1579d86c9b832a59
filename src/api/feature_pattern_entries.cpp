// Patterns among found features: the application's holes and clones are grouped into patterns,
// and those patterns, when asked, into patterns of patterns.

#include <memory>

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "features/clones/clone_feature_data_unit.h"
#include "features/hole_feature_data_unit.h"
#include "features/patterns/feature_pattern_finder.h"
#include "features/patterns/pattern_data_unit.h"
#include "features/patterns/pattern_feature_data_unit.h"
#include "foundation/api_geometry.h"
#include "options/feature_find_options.h"

namespace ZELMOUNIT017 {

using ZELMO::FeatureData;
using ZELMO::PatternData;

namespace {

// The engine's records of the features, which the finders index into. They own what they hold.
class FeatureRecords {
 public:
  FeatureRecords() = default;
  // A copy would hold the same pointers, and both destructors would delete them.
  FeatureRecords(const FeatureRecords&) = delete;
  FeatureRecords& operator=(const FeatureRecords&) = delete;
  ~FeatureRecords() {
    for (FeatureDataUnit* feature : features_) delete feature;
  }

  // False for a feature that is neither a hole nor a clone, or that does not convert. Every
  // feature is tried, so that a failure shows only in the answer.
  bool Convert(const Array<FeatureData>& features) {
    bool converted = true;
    for (const FeatureData& feature : features) {
      FeatureDataUnit* unit = ConvertOne(feature);
      if (unit) features_.push_back(unit);
      // One failure keeps the answer false, though later features are still converted. A hole, an
      // unsupported feature and a clone leave two records and give false, so positions in the list
      // match the application's features only when the answer is true.
      converted = converted && unit;
    }
    return converted;
  }

  // Hands out the list itself; the records in it still belong to this object and must not be
  // deleted by the user.
  FeaturePatternFinder::Features& Get() { return features_; }

 private:
  // The record returned belongs to the caller, and null means that the feature could not be
  // converted.
  static FeatureDataUnit* ConvertOne(const FeatureData& feature) {
    switch (feature.GetType()) {
      case FindGeometricFeatureTypeHole: {
        HoleFeatureDataUnit* hole = nullptr;
        return Implementation::HoleFeatureDataFromAPI(feature.GetHoleFeatureData(), &hole)
                   ? hole
                   : nullptr;
      }
      case FindGeometricFeatureTypeClone:
        // A feature marked as a clone but carrying no clone data counts as one that does not
        // convert, which also avoids dereferencing null.
        return feature.GetCloneFeatureData()
                   ? Implementation::ConvertCloneFeatureData(*feature.GetCloneFeatureData())
                   : nullptr;
      default:
        return nullptr;
    }
  }

  FeaturePatternFinder::Features features_;
};

// Patterns of features as features themselves, owned.
struct OwnedPatternFeatures {
  OwnedPatternFeatures() = default;
  OwnedPatternFeatures(const OwnedPatternFeatures&) = delete;
  OwnedPatternFeatures& operator=(const OwnedPatternFeatures&) = delete;
  // Deletes whatever the list holds, including features that a conversion added before it failed.
  ~OwnedPatternFeatures() {
    for (PatternFeatureDataUnit* feature : features) delete feature;
  }

  std::vector<PatternFeatureDataUnit*> features;
};

}  // namespace

// Works on a local record and moves it into data only at the end. A pattern that is neither
// rectangular nor circular gives false and leaves data as it was.
bool Implementation::ConvertPatternData(const PatternDataUnit& pattern, PatternData& data,
                                        int offset) {
  PatternData filled;
  if (const auto* grid = dynamic_cast<const RectangularPatternDataUnit*>(&pattern)) {
    filled.SetGrid(grid->GetXCount(), grid->GetYCount(), grid->GetXSpacing(), grid->GetYSpacing(),
                   ToApiDirection(grid->GetXDirection()), ToApiDirection(grid->GetYDirection()),
                   ToApiPosition(grid->GetOrigin()));
  } else if (const auto* circle = dynamic_cast<const CircularPatternDataUnit*>(&pattern)) {
    filled.SetCircle(circle->GetCount(), circle->GetSpacing(),
                     circle->GetCircularPatternSpacingType(),
                     ToApiDirection(circle->GetAxisDirection()), ToApiPosition(circle->GetCentre()),
                     circle->GetRadius());
  } else {
    return false;
  }
  filled.SetType(pattern.GetType());
  filled.SetShape(pattern.GetPatternShape());
  Array<int> occurrences;
  // A negative index is passed on unchanged, since adding the offset could turn it into the index
  // of a real feature. With an offset of 10, -1 stays -1 and 2 becomes 12.
  for (int index : pattern.GetIndices()) occurrences.Add(index < 0 ? index : index + offset);
  filled.SetOccurrences(std::move(occurrences));
  filled.SetOrientations(Array<int>(pattern.GetOrientationIndices()));
  data = std::move(filled);
  return true;
}

int Implementation::FindGeometricFeaturePatterns(const Handle& handle, int options,
                                                 const Array<FeatureData>& features,
                                                 Array<PatternData>& patterns, ResultType& result) {
  EntryFrame frame(handle, result, {.whenNotFound = ResultTypeBadInput});
  patterns.RemoveAll();
  if (!frame) return 0;
  for (const FeatureData& feature : features) {
    frame.ProcessInputs(feature.GetFaces(), feature.GetUnders());
  }
  const MainFunctionTimer timer(frame, InfocollectorMainFunctions::kFindGeometricFeaturePatterns);
  // Without options the defaults serve, detached from the interaction so that they leave no trace.
  const FindGeometricFeaturePatternsOptions defaults(nullptr);
  const FindGeometricFeaturePatternsOptions* settings = &defaults;
  if (options != kNullTag) {
    // A tag that names no such options is a failure; the defaults serve only for the null tag.
    settings = frame.Find<FindGeometricFeaturePatternsOptions>(options, ResultTypeFailure);
    if (!settings) return 0;
  }
  // Declared before the finders and so destroyed after them, which keeps the records they index
  // into alive for as long as they are.
  FeatureRecords records;
  if (!frame.Require(records.Convert(features), ResultTypeBadInput)) return 0;

  const bool ofPatterns = settings->GetFindPatternsOfPatterns();
  FeaturePatternFinder finder(frame.Get());
  finder.SetDivideFoundPatternsOption(ofPatterns);
  std::size_t found = finder.FindPatterns(records.Get(), PatternGroupTypeAll,
                                          FeaturePatternFinder::PatternIndicatorTypeAll);
  FeaturePatternFinder outerFinder(frame.Get());
  OwnedPatternFeatures patternFeatures;
  bool outerConverted = true;
  if (ofPatterns) {
    outerConverted = FeaturePatternFinder::PatternDataUnitToFeatureDataUnit(
        finder.GetFoundPatterns(), records.Get(), patternFeatures.features);
    if (outerConverted) {
      // Copies the pointers only, into a list of the type the finder takes; patternFeatures still
      // owns the features.
      FeaturePatternFinder::Features asFeatures(patternFeatures.features.begin(),
                                                patternFeatures.features.end());
      found += outerFinder.FindPatterns(asFeatures, PatternGroupTypeAll,
                                        FeaturePatternFinder::PatternIndicatorTypeAll);
    }
  }
  std::vector<PatternDataUnit*> inner = finder.GetFoundPatterns();
  std::vector<PatternDataUnit*> outer = outerFinder.GetFoundPatterns();
  // Has to run before the loops below, which copy the patterns into the application's records and
  // would miss a later change. When patterns of patterns are not asked for, patternFeatures is
  // empty here.
  PatternDataUnit::AlignPatterns(outer, inner, patternFeatures.features, records.Get());

  for (const PatternDataUnit* pattern : inner) {
    PatternData data;
    // These patterns index the application's features directly, so the offset is 0. One that does
    // not convert is left out without a failure code.
    if (ConvertPatternData(*pattern, data, 0)) patterns.Add(std::move(data));
  }
  if (outerConverted) {
    // Numbers the occurrences of an outer pattern after the features. With 8 features, occurrence
    // 0 is reported as 8 and occurrence 3 as 11, so neither can be mistaken for a feature.
    const int offset = static_cast<int>(records.Get().size());
    for (const PatternDataUnit* pattern : outer) {
      PatternData data;
      // Unlike the loop above, a pattern that does not convert writes ResultTypeFailure, but the
      // remaining ones are still added.
      if (!frame.Require(ConvertPatternData(*pattern, data, offset), ResultTypeFailure)) continue;
      patterns.Add(std::move(data));
    }
  }
  // This is the sum of what the finders reported, not the length of the array, so a pattern
  // skipped in conversion is still counted.
  return static_cast<int>(found);
}

}  // namespace ZELMOUNIT017
