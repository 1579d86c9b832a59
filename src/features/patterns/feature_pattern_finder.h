#pragma once

// Groups found features (holes, clones, or found patterns standing as features) into linear,
// rectangular and circular patterns.
//
// Features are first divided by kind and signature, then, within each signature group, gathered
// into coplanar, radial and general groups. Each pass over a signature group seeds indicators
// from every unused feature and its nearest neighbours, grows them into candidate patterns,
// gathers similar candidates into sets and commits the one set a fixed order of preferences
// likes best; its features are then used, and the next pass looks at what is left. The order of
// the input decides every tie, never an address.
//
// The finder owns its found patterns. It does not own the features, but it writes the neighbour
// faces of every clone and may turn a through hole end for end so that it matches its group.

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "features/patterns/pattern_indicator.h"
#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "foundation/vec.h"

namespace ZELMOUNIT017 {

class CircularPatternDataUnit;
class FeatureDataUnit;
class Interaction;
class PatternDataUnit;
class PatternFeatureDataUnit;
class RectangularPatternDataUnit;

// One candidate set: similar patterns in order of arrival, measured for the choice. The set owns
// its patterns until the choice hands them on or deletes them.
class PatternDataUnitsInfo {
 public:
  using LowestFaceTags = std::map<int, int>;

  std::vector<PatternDataUnit*> patterns;
  double spacingMeasure = 0.0;  // Spacing length of the first pattern; 0 until measured.
  std::uint64_t coverage = 0;   // Distinct present positions over all patterns; 0 until measured.

  void CalculatePatternsInfoCoverage();
  // Leaves no position in two of the set's patterns: of two that share, the one whose own other
  // features hold the lower face tag keeps the shared occurrences.
  void EliminateFeatureSharing(const LowestFaceTags& lowestFaceTags);
  static void EliminateFeatureSharingBetween(PatternDataUnit& a, PatternDataUnit& b,
                                             const LowestFaceTags& lowestFaceTags);
  // The smallest face tag of the given positions; 0 when none is known.
  static int GetLowestFaceTag(const std::vector<int>& positions,
                              const LowestFaceTags& lowestFaceTags);
};

class FeaturePatternFinder {
 public:
  using Features = std::vector<FeatureDataUnit*>;
  using Groups = std::vector<Features>;
  using FeatureSet = std::set<FeatureDataUnit*>;
  using FeatureIndex = std::map<FeatureDataUnit*, int>;
  using LowestFaceTags = std::map<int, int>;
  using Patterns = std::vector<PatternDataUnit*>;
  using CandidateSets = std::vector<PatternDataUnitsInfo>;
  using FoundIndicators = std::vector<std::pair<int, PatternIndicator*>>;
  using LinearIndicatorGroups = std::vector<std::vector<RectangularPatternIndicator*>>;
  using CylinderAxes = std::vector<std::pair<Vec, Dir>>;
  // Minimum row, minimum column, maximum row, maximum column, all inclusive.
  using Region = std::vector<int>;

  // The indicator kinds to look for; the API asks for all.
  enum PatternIndicatorType : int {
    PatternIndicatorTypeNone = 0,
    PatternIndicatorTypeLinear = 1,  // And, by combining parallel rows, rectangular.
    PatternIndicatorTypeRectangular = 2,
    PatternIndicatorTypeCircular = 4,
    PatternIndicatorTypeCircularThreeWithCentre = 8,
    PatternIndicatorTypeAll = 15,
  };

  explicit FeaturePatternFinder(Interaction* interaction);
  ~FeaturePatternFinder();
  FeaturePatternFinder(const FeaturePatternFinder&) = delete;
  FeaturePatternFinder& operator=(const FeaturePatternFinder&) = delete;

  // The number of patterns found; a call deletes the patterns of the one before.
  std::size_t FindPatterns(Features& features, int groupTypes, int indicatorTypes);
  const Patterns& GetFoundPatterns() const { return foundPatterns_; }
  bool GetDivideFoundPatternsOption() const { return divideFoundPatterns_; }
  // When on, candidate grids with empty rows or columns are divided into their blocks.
  void SetDivideFoundPatternsOption(bool divide) { divideFoundPatterns_ = divide; }

  // Found patterns as features, for the search for patterns of patterns. True when every
  // pattern gave one, so that the two lists run in step. The caller owns the new features.
  static bool PatternDataUnitToFeatureDataUnit(const Patterns& patterns, const Features& features,
                                               std::vector<PatternFeatureDataUnit*>& out);
  static PatternFeatureDataUnit* RectangularPatternToFeatureDataUnit(
      const RectangularPatternDataUnit& pattern, const Features& features);
  static PatternFeatureDataUnit* LinearPatternToFeatureDataUnit(
      const RectangularPatternDataUnit& pattern, const Features& features);
  static PatternFeatureDataUnit* ClosedCircularPatternToFeatureDataUnit(
      const CircularPatternDataUnit& pattern, const Features& features);
  static PatternFeatureDataUnit* CircularPatternToFeatureDataUnit(
      const CircularPatternDataUnit& pattern, const Features& features);
  // The faces of every present occurrence in order; a face of two features comes twice.
  static std::vector<Tag> GetAllPatternFaces(const PatternDataUnit* pattern,
                                             const Features& features);

  // The steps of a find.
  void ClearFoundPatterns();
  void MakeFeatureIndex(const Features& features);
  void DivideFeaturesBySignature(const Features& features, Groups& signatureGroups);
  void FindPatternsInSignatureGroup(int groupTypes, const Features& signatureGroup,
                                    int indicatorTypes);
  void MakeGroupIndex(const Features& signatureGroup);
  void FindAndAddPatternsOfTypeInGroup(PatternGroupType groupType, const Features& group,
                                       int indicatorTypes, CandidateSets& candidates);
  void AddPatternDataUnit(PatternDataUnit* pattern, CandidateSets& candidates);

  // Indicators.
  std::size_t FindPatternIndicatorsInGroup(PatternGroupType groupType, const Features& group,
                                           int indicatorTypes, FoundIndicators& found);
  std::size_t GroupLinearIndicatorsIntoParallelEqualSpacingGroups(const FoundIndicators& found,
                                                                  LinearIndicatorGroups& groups);
  bool MakeRectangularIndicatorFromLinearGroup(
      const std::vector<RectangularPatternIndicator*>& group, FoundIndicators& found);
  // Fills the cylinders of the bodies of the indexed features, once for the finder's life.
  void CollectCylinderAxes();
  const CylinderAxes& GetCylinderAxes() const { return cylinderAxes_; }
  // Whether the origins of b and c lie on one line through a's.
  static bool AreOriginsCollinear(const FeatureDataUnit& a, const FeatureDataUnit& b,
                                  const FeatureDataUnit& c);

  // Growth of indicators into patterns.
  using StepMap = std::map<int, FeatureDataUnit*>;
  // Step to feature; a step claimed twice is left out.
  static StepMap InvertPositionMap(const PatternIndicator::Positions& positions);
  // The step an arc starts at: after the first gap that is not a whole number of spacings.
  static int FindArcStart(const StepMap& steps, const Vec& centre, const Dir& axis, double spacing,
                          bool fullCircle);
  // Writes the features at their cells; a cell claimed twice in one call becomes missing.
  // False when a feature has no group index or lies outside the grid.
  static bool FillRectangularIndices(const PatternIndicator::Positions& positions, int minI,
                                     int minJ, int xCount, const PatternIndicator::FeatureSet& used,
                                     const FeatureIndex& groupIndex, std::vector<int>& indices);
  static bool FillCircularIndices(const StepMap& steps, int firstStep, int count,
                                  const PatternIndicator::FeatureSet& used,
                                  const FeatureIndex& groupIndex, std::vector<int>& indices);

  // Grouping of like features.
  std::size_t GroupFeatures(const Features& signatureGroup, Groups& groups,
                            PatternGroupType groupType);
  bool IsFeatureInGroup(const FeatureDataUnit* feature, const Features& group,
                        PatternGroupType groupType) const;
  std::size_t GroupByCommonAxisPlane(const Groups& input, Groups& output);
  std::size_t GroupByCommonAxisPoint(const Groups& input, Groups& output);
  void GenerateGeneralGroups(const Features& signatureGroup, Groups& groups);
  struct GeneralGroupRecord {
    Vec centre;
    Dir direction;
    double angle = 0.0;
  };
  void AddFeatureToGeneralGroups(FeatureDataUnit* feature, std::vector<GeneralGroupRecord>& records,
                                 Groups& groups);
  void EliminateDuplicateGroups(Groups& generalGroups, Groups radialGroups, Groups coplanarGroups);

  // Division of grids at empty rows and columns.
  bool DivideFoundPattern(PatternDataUnit* pattern, Patterns& pieces);
  void FindEmptyRows(const RectangularPatternDataUnit* pattern, std::vector<int>& rows);
  void FindEmptyColumns(const RectangularPatternDataUnit* pattern, std::vector<int>& columns);
  std::size_t EnumerateAllRegions(int xCount, int yCount, std::vector<int> emptyRows,
                                  std::vector<int> emptyColumns, std::vector<Region>& regions);
  void FindOccupiedBoundaryWithinRegion(const std::vector<int>& indices, int xCount, int& minRow,
                                        int& minColumn, int& maxRow, int& maxColumn);
  void GetRegionOccurrenceIndicesForPattern(const RectangularPatternDataUnit* pattern, int minRow,
                                            int minColumn, int maxRow, int maxColumn,
                                            std::vector<int>& indices);
  RectangularPatternDataUnit* AttemptMakePatternForRegion(const RectangularPatternDataUnit* pattern,
                                                          int minRow, int minColumn, int maxRow,
                                                          int maxColumn);

  // Choice among candidates.
  void RemoveDuplicatePatterns(CandidateSets& candidates);
  void FindBestPatternsInfoArray(CandidateSets& candidates, PatternDataUnitsInfo& best);
  void DeleteUnchosenPatterns(CandidateSets& candidates, const PatternDataUnitsInfo& best);
  void RemoveLinearPatternsContainedWithRectangularPatterns(CandidateSets& candidates);
  void RemoveContainedLinearPatterns(PatternDataUnitsInfo& rectangular,
                                     PatternDataUnitsInfo& linear);
  // True when the current set stays preferred over the candidate.
  bool CompareSimilarPatternArrays(const PatternDataUnitsInfo& current,
                                   const PatternDataUnitsInfo& candidate);
  static bool IsCurrentPatternDataUnitPreferable(const LowestFaceTags& lowestFaceTags,
                                                 const PatternDataUnit* current,
                                                 const PatternDataUnit* candidate);
  // Tie-breaks: each sets `decided` when the patterns differ in its respect, and then
  // `firstPreferable`; the chains do nothing once decided.
  static void IsPreferableNonMissingOccurrenceCount(const PatternDataUnit& first,
                                                    const PatternDataUnit& second, bool& decided,
                                                    bool& firstPreferable);
  static void IsPreferableOccurrenceCount(const PatternDataUnit& first,
                                          const PatternDataUnit& second, bool& decided,
                                          bool& firstPreferable);
  static void IsPreferablePatternShape(PatternShape first, PatternShape second, bool& decided,
                                       bool& firstPreferable);
  static void IsPreferableCircularExtent(const CircularPatternDataUnit& first,
                                         const CircularPatternDataUnit& second, bool& decided,
                                         bool& firstPreferable);
  static void IsPreferableLinearExtent(const RectangularPatternDataUnit& first,
                                       const RectangularPatternDataUnit& second, bool& decided,
                                       bool& firstPreferable);
  static void IsPreferableRectExtent(const RectangularPatternDataUnit& first,
                                     const RectangularPatternDataUnit& second, bool& decided,
                                     bool& firstPreferable);
  static void IsPreferableRectSpacingRatio(const RectangularPatternDataUnit& first,
                                           const RectangularPatternDataUnit& second, bool& decided,
                                           bool& firstPreferable);
  static void IsPreferableFaceTag(const LowestFaceTags& lowestFaceTags,
                                  const PatternDataUnit& first, const PatternDataUnit& second,
                                  bool& decided, bool& firstPreferable);
  static void IsPreferableCircularPattern(const LowestFaceTags& lowestFaceTags,
                                          const CircularPatternDataUnit& first,
                                          const CircularPatternDataUnit& second, bool& decided,
                                          bool& firstPreferable);
  static void IsPreferableLinearPattern(const LowestFaceTags& lowestFaceTags,
                                        const RectangularPatternDataUnit& first,
                                        const RectangularPatternDataUnit& second, bool& decided,
                                        bool& firstPreferable);
  static void IsPreferableRectangularPattern(const LowestFaceTags& lowestFaceTags,
                                             const RectangularPatternDataUnit& first,
                                             const RectangularPatternDataUnit& second,
                                             bool& decided, bool& firstPreferable);
  // Smaller is preferred: rectangular, circular, radial circular, linear, skewed; 999 else.
  static int PatternShapeToInt(PatternShape shape);

  // Commit of the chosen set; true when it held patterns.
  bool CommitBestPatterns(const Features& signatureGroup, PatternDataUnitsInfo& best);
  // A square 2 x 2 grid read as four occurrences a quarter turn apart; none for no pattern.
  CircularPatternDataUnit* MakeCircularPatternFromSquare(const RectangularPatternDataUnit* square);
  static bool GetSquareCentre(const RectangularPatternDataUnit* pattern, Vec& centre);
  bool IsSquareOfRotatedClones(const PatternDataUnit* pattern, const Features& signatureGroup,
                               const RectangularPatternDataUnit** square);
  bool IsSquareOfRotatedPatternFeatures(const PatternDataUnit* pattern,
                                        const Features& signatureGroup,
                                        const RectangularPatternDataUnit** square);
  PatternDataType GetOccurrencePatternType(const PatternDataUnit* pattern,
                                           const Features& signatureGroup);
  void ConvertToFeatureIndices(const Patterns& patterns, const Features& signatureGroup);

  // Test entry points: each forwards to the step of the same name.
  void TestAddPatternDataUnit(PatternDataUnit* pattern, CandidateSets& candidates);
  RectangularPatternDataUnit* TestAttemptMakePatternForRegion(
      const RectangularPatternDataUnit* pattern, int minRow, int minColumn, int maxRow,
      int maxColumn);
  bool TestCompareSimilarPatternArrays(const PatternDataUnitsInfo& current,
                                       const PatternDataUnitsInfo& candidate);
  void TestDivideFeaturesBySignature(const Features& features, Groups& signatureGroups);
  bool TestDivideFoundPattern(PatternDataUnit* pattern, Patterns& pieces);
  void TestEliminateDuplicateGroups(Groups& generalGroups, const Groups& radialGroups,
                                    const Groups& coplanarGroups);
  std::size_t TestEnumerateAllRegions(int xCount, int yCount, std::vector<int> emptyRows,
                                      std::vector<int> emptyColumns, std::vector<Region>& regions);
  void TestFindAndAddPatternsOfTypeInGroup(PatternGroupType groupType, const Features& group,
                                           int indicatorTypes, CandidateSets& candidates);
  void TestFindBestPatternsInfoArray(CandidateSets& candidates, PatternDataUnitsInfo& best);
  void TestFindEmptyColumns(const RectangularPatternDataUnit* pattern, std::vector<int>& columns);
  void TestFindEmptyRows(const RectangularPatternDataUnit* pattern, std::vector<int>& rows);
  void TestFindOccupiedBoundaryWithinRegion(const std::vector<int>& indices, int xCount,
                                            int& minRow, int& minColumn, int& maxRow,
                                            int& maxColumn);
  std::size_t TestFindPatternIndicatorsInGroup(PatternGroupType groupType, const Features& group,
                                               int indicatorTypes, FoundIndicators& found);
  void TestGenerateGeneralGroups(const Features& signatureGroup, Groups& groups);
  const Patterns& TestGetFoundPatterns() const;
  void TestGetRegionOccurrenceIndicesForPattern(const RectangularPatternDataUnit* pattern,
                                                int minRow, int minColumn, int maxRow,
                                                int maxColumn, std::vector<int>& indices);
  std::size_t TestGroupFeatures(const Features& signatureGroup, Groups& groups,
                                PatternGroupType groupType);
  std::size_t TestGroupLinearIndicatorsIntoParallelEqualSpacingGroups(
      const FoundIndicators& found, LinearIndicatorGroups& groups);
  void TestMakeFeatureIndex(const Features& features);
  void TestRemoveDuplicatePatterns(CandidateSets& candidates);
  void TestRemoveLinearPatternsContainedWithRectangularPatterns(CandidateSets& candidates);

  // What the steps read; exposed for tests.
  const FeatureIndex& GetFeatureIndex() const { return featureIndex_; }
  const FeatureIndex& GetGroupIndex() const { return groupIndex_; }
  const LowestFaceTags& GetLowestFaceTags() const { return lowestFaceTags_; }
  const FeatureSet& GetUsedFeatures() const { return usedFeatures_; }

 private:
  // Same kind and signature, without turning holes round.
  static bool SignaturesMatch(const FeatureDataUnit& first, const FeatureDataUnit& feature);
  // The indicator searches from one reference feature, given its neighbours by distance.
  using NeighbourDistanceMap = std::vector<std::pair<double, Features>>;
  class OriginCells;
  // The nearest distances of `reference` among the unused features of the group, read from the
  // cells of the group's origins; `near` is room for the positions read.
  void FindNeighbourDistances(FeatureDataUnit* reference, const Features& group,
                              const OriginCells& cells, std::vector<int>& near,
                              NeighbourDistanceMap& neighbours) const;
  // Adds `other` to the distances of `reference` when it lies within `reach` of it.
  void AddNeighbourDistance(FeatureDataUnit* reference, FeatureDataUnit* other, double reach,
                            NeighbourDistanceMap& neighbours) const;
  void FindLinearIndicators(FeatureDataUnit* reference, const NeighbourDistanceMap& neighbours,
                            FoundIndicators& found);
  void FindRectangularIndicators(FeatureDataUnit* reference, const NeighbourDistanceMap& neighbours,
                                 FoundIndicators& found);
  RectangularPatternIndicator* MakeRectangularIndicator(
      FeatureDataUnit* reference, const std::pair<double, Features>& first,
      const std::pair<double, Features>& second) const;
  bool FindCircularIndicators(PatternGroupType groupType, FeatureDataUnit* reference,
                              const NeighbourDistanceMap& neighbours, FoundIndicators& found);
  void FindCircularThreeOccWithCenterIndicators(PatternGroupType groupType,
                                                FeatureDataUnit* reference,
                                                const NeighbourDistanceMap& neighbours,
                                                FoundIndicators& found);
  // Records `reference` in the indicator, or in the equal one already found; false, and
  // `discard` set to the indicator to delete, when it merged.
  bool AddPatternIndicator(PatternIndicator* indicator, FeatureDataUnit* reference,
                           FoundIndicators& found, PatternIndicator*& discard);

  bool divideFoundPatterns_ = false;
  Interaction* interaction_;
  Patterns foundPatterns_;
  FeatureIndex featureIndex_;
  FeatureIndex groupIndex_;
  LowestFaceTags lowestFaceTags_;
  CylinderAxes cylinderAxes_;
  FeatureSet usedFeatures_;
};

}  // namespace ZELMOUNIT017
