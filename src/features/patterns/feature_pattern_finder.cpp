// The feature pattern finder's main road: index the features, divide them by signature, and
// within each signature group run passes of grouping, indicators, candidates and commit.

#include "features/patterns/feature_pattern_finder.h"

#include "features/clones/clone_feature_data_unit.h"
#include "features/hole_feature_data_unit.h"
#include "features/patterns/pattern_data_unit.h"
#include "features/patterns/pattern_feature_data_unit.h"
#include "foundation/assertion.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

// These masks narrow the caller's indicator types for each kind of group. Linear is in neither,
// because it is searched in a call of its own: with all types (15), a coplanar group is searched
// once with 14 and once with 1, a radial group once with 12.
constexpr int kIndicatorsOfGrids =
    FeaturePatternFinder::PatternIndicatorTypeRectangular |
    FeaturePatternFinder::PatternIndicatorTypeCircular |
    FeaturePatternFinder::PatternIndicatorTypeCircularThreeWithCentre;
constexpr int kIndicatorsOfCircles =
    FeaturePatternFinder::PatternIndicatorTypeCircular |
    FeaturePatternFinder::PatternIndicatorTypeCircularThreeWithCentre;

// The cast is unchecked, so callers must have compared the feature type with the hole type first.
const HoleFeatureDataUnit& AsHole(const FeatureDataUnit& feature) {
  return static_cast<const HoleFeatureDataUnit&>(feature);
}

}  // namespace

FeaturePatternFinder::FeaturePatternFinder(Interaction* interaction) : interaction_(interaction) {}

// Pointers read through GetFoundPatterns do not outlive the finder.
FeaturePatternFinder::~FeaturePatternFinder() { ClearFoundPatterns(); }

// Signature groups are searched one after another, and patterns from all of them gather in
// foundPatterns_. The used set spans the whole call and is emptied at the end, so GetUsedFeatures
// shows nothing afterwards.
std::size_t FeaturePatternFinder::FindPatterns(Features& features, int groupTypes,
                                               int indicatorTypes) {
  ClearFoundPatterns();
  MakeFeatureIndex(features);
  // Without an interaction the clones keep the neighbour faces they already had, and the search
  // still runs. The neighbours are set before any grouping or matching begins.
  if (interaction_) {
    const SLBUtils& utils = interaction_->GetSLBUtils();
    for (FeatureDataUnit* feature : features) {
      if (feature->GetType() != FindGeometricFeatureTypeClone) continue;
      std::vector<Tag> neighbours;
      utils.FacesGetAdjacentFaces(feature->GetFaces(), neighbours);
      static_cast<CloneFeatureDataUnit*>(feature)->SetNeighbourFaces(neighbours);
    }
  }
  Groups signatureGroups;
  DivideFeaturesBySignature(features, signatureGroups);
  for (const Features& group : signatureGroups) {
    FindPatternsInSignatureGroup(groupTypes, group, indicatorTypes);
  }
  usedFeatures_.clear();
  return foundPatterns_.size();
}

void FeaturePatternFinder::ClearFoundPatterns() {
  for (PatternDataUnit* pattern : foundPatterns_) delete pattern;
  foundPatterns_.clear();
  usedFeatures_.clear();
}

// Positions here are those in the caller's full list, while groupIndex_ counts within one
// signature group. A feature listed twice keeps its last position: {A, B, A} maps A to 2.
void FeaturePatternFinder::MakeFeatureIndex(const Features& features) {
  featureIndex_.clear();
  for (std::size_t k = 0; k < features.size(); ++k) {
    featureIndex_[features[k]] = static_cast<int>(k);
  }
}

bool FeaturePatternFinder::SignaturesMatch(const FeatureDataUnit& first,
                                           const FeatureDataUnit& feature) {
  // Equal types are what make the casts below valid, as the switch looks only at the second
  // feature.
  if (first.GetType() != feature.GetType()) return false;
  switch (feature.GetType()) {
    case FindGeometricFeatureTypePattern: {
      const auto* a = static_cast<const PatternFeatureDataUnit&>(first).GetPatternSignature();
      const auto* b = static_cast<const PatternFeatureDataUnit&>(feature).GetPatternSignature();
      // A feature without a signature matches nothing, not even another without one, so each such
      // feature ends up in a group of its own. The same holds for clones below.
      return a && b && a->MatchForPatternRecognition(*b);
    }
    case FindGeometricFeatureTypeHole:
      return HoleSignatureUnit::IsEqual(AsHole(first).GetHoleSignature(),
                                        AsHole(feature).GetHoleSignature());
    case FindGeometricFeatureTypeClone: {
      const auto* a = static_cast<const CloneFeatureDataUnit&>(first).GetCloneSignature();
      const auto* b = static_cast<const CloneFeatureDataUnit&>(feature).GetCloneSignature();
      return a && b && a->GetGroupIdentifier() == b->GetGroupIdentifier();
    }
    default:
      break;
  }
  ZELMO_ASSERT(false);
  return false;
}

// Each feature is compared only with the first member of each group, and the earliest group that
// matches takes it. Groups therefore stand in the order in which their first members arrive, and
// the result depends on the input order. New groups are appended to whatever the caller passed in.
void FeaturePatternFinder::DivideFeaturesBySignature(const Features& features,
                                                     Groups& signatureGroups) {
  for (FeatureDataUnit* feature : features) {
    Features* joined = nullptr;
    for (Features& group : signatureGroups) {
      const FeatureDataUnit& first = *group.front();
      if (SignaturesMatch(first, *feature)) {
        joined = &group;
        break;
      }
      // A through hole may match once turned end for end; it then stays turned.
      if (feature->GetType() == FindGeometricFeatureTypeHole &&
          first.GetType() == FindGeometricFeatureTypeHole &&
          AsHole(first).GetHoleType() == HoleFeatureTypeThrough) {
        auto* hole = static_cast<HoleFeatureDataUnit*>(feature);
        // The turn is made on the caller's feature itself. A match leaves the loop before the
        // second Flip and keeps it. Without a match the second Flip restores the hole, so that the
        // next group is tried with its first direction again.
        hole->Flip();
        if (SignaturesMatch(first, *feature)) {
          joined = &group;
          break;
        }
        hole->Flip();
      }
    }
    if (joined) {
      joined->push_back(feature);
    } else {
      signatureGroups.push_back({feature});
    }
  }
}

// Rebuilt for each signature group, since both maps are keyed to positions within it. Patterns
// made from one group's indices must not be read against another group's maps.
void FeaturePatternFinder::MakeGroupIndex(const Features& signatureGroup) {
  groupIndex_.clear();
  lowestFaceTags_.clear();
  for (std::size_t k = 0; k < signatureGroup.size(); ++k) {
    const auto& faces = signatureGroup[k]->GetFaces();
    groupIndex_[signatureGroup[k]] = static_cast<int>(k);
    // The smallest tag stands for the feature in later tie-breaks: faces {41, 17, 30} give 17. A
    // feature without faces gets 0.
    lowestFaceTags_[static_cast<int>(k)] =
        faces.empty() ? 0 : static_cast<int>(*std::min_element(faces.begin(), faces.end()));
  }
}

// The groups are formed once, and the passes then repeat over them. Between passes only the used
// features change, so every commit has to use up at least one feature or the loop would choose the
// same set again.
void FeaturePatternFinder::FindPatternsInSignatureGroup(int groupTypes,
                                                        const Features& signatureGroup,
                                                        int indicatorTypes) {
  MakeGroupIndex(signatureGroup);
  Groups coplanar, radial, general;
  if (groupTypes & PatternGroupTypeCoplanar) {
    GroupFeatures(signatureGroup, coplanar, PatternGroupTypeCoplanar);
  }
  if (groupTypes & PatternGroupTypeRadial) {
    GroupFeatures(signatureGroup, radial, PatternGroupTypeRadial);
  }
  if (groupTypes & PatternGroupTypeGeneral) {
    GenerateGeneralGroups(signatureGroup, general);
    // Must follow the coplanar and radial grouping, whose results it compares with. Those two
    // lists are passed by value, so the ones searched below stay whole. A kind that was not asked
    // for is simply an empty list here.
    EliminateDuplicateGroups(general, radial, coplanar);
  }
  const int linear = indicatorTypes & PatternIndicatorTypeLinear;
  for (;;) {
    CandidateSets candidates;
    for (const Features& group : coplanar) {
      // Grids and circles are searched before rows, and the order of the calls fixes the order in
      // which candidate sets arrive, which can decide ties.
      FindAndAddPatternsOfTypeInGroup(PatternGroupTypeCoplanar, group,
                                      indicatorTypes & kIndicatorsOfGrids, candidates);
      FindAndAddPatternsOfTypeInGroup(PatternGroupTypeCoplanar, group, linear, candidates);
    }
    for (const Features& group : radial) {
      FindAndAddPatternsOfTypeInGroup(PatternGroupTypeRadial, group,
                                      indicatorTypes & kIndicatorsOfCircles, candidates);
    }
    for (const Features& group : general) {
      FindAndAddPatternsOfTypeInGroup(PatternGroupTypeGeneral, group,
                                      indicatorTypes & kIndicatorsOfGrids, candidates);
      FindAndAddPatternsOfTypeInGroup(PatternGroupTypeGeneral, group, linear, candidates);
    }
    RemoveDuplicatePatterns(candidates);
    PatternDataUnitsInfo best;
    FindBestPatternsInfoArray(candidates, best);
    // Has to run before the return below as well: the sets hold raw pointers, and candidates goes
    // out of scope with each pass without deleting them.
    DeleteUnchosenPatterns(candidates, best);
    // No choice means that no candidate is left among the unused features, which is the only way
    // out of the loop.
    if (best.patterns.empty()) return;
    CommitBestPatterns(signatureGroup, best);
  }
}

// Indicators live only for this call: they are found, rows are combined into grids, patterns are
// made, and then every indicator is deleted. The patterns outlive them and pass to the candidate
// sets.
void FeaturePatternFinder::FindAndAddPatternsOfTypeInGroup(PatternGroupType groupType,
                                                           const Features& group,
                                                           int indicatorTypes,
                                                           CandidateSets& candidates) {
  FoundIndicators found;
  if (FindPatternIndicatorsInGroup(groupType, group, indicatorTypes, found) == 0) return;
  if (indicatorTypes & PatternIndicatorTypeLinear) {
    LinearIndicatorGroups linearGroups;
    GroupLinearIndicatorsIntoParallelEqualSpacingGroups(found, linearGroups);
    for (const auto& linearGroup : linearGroups) {
      // One row alone cannot span a grid. A new rectangular indicator joins found, so this step
      // must come before the loop that makes patterns. Adding to found is allowed here because the
      // loop runs over linearGroups.
      if (linearGroup.size() > 1) MakeRectangularIndicatorFromLinearGroup(linearGroup, found);
    }
  }
  for (const auto& [count, indicator] : found) {
    // A merged indicator makes no pattern of its own but stays in found, so the last loop still
    // deletes it.
    if (indicator->IsMerged()) continue;
    // Features used by earlier passes are handed over here, and a null result means that the
    // indicator grew into no pattern.
    if (PatternDataUnit* pattern =
            indicator->MakePattern(groupType, group, usedFeatures_, groupIndex_, lowestFaceTags_)) {
      AddPatternDataUnit(pattern, candidates);
    }
  }
  for (const auto& entry : found) delete entry.second;
}

// Takes over the pattern. When it was divided, the pieces replace it and the original is deleted,
// so callers must not touch the pointer afterwards. Only what stands in pieces is filed.
void FeaturePatternFinder::AddPatternDataUnit(PatternDataUnit* pattern, CandidateSets& candidates) {
  Patterns pieces;
  if (DivideFoundPattern(pattern, pieces)) delete pattern;
  for (PatternDataUnit* piece : pieces) {
    PatternDataUnitsInfo* home = nullptr;
    for (PatternDataUnitsInfo& set : candidates) {
      // Similarity is tested against the first pattern of a set only, and the earliest similar set
      // wins. Pieces are filed one by one, so a second piece can join the set that the first one
      // opened.
      if (!set.patterns.empty() && piece->IsSimilar(*set.patterns.front())) {
        home = &set;
        break;
      }
    }
    if (home) {
      home->patterns.push_back(piece);
    } else {
      // Growing candidates may move the sets in memory, which is why home is looked up afresh for
      // every piece.
      candidates.push_back({.patterns = {piece}});
    }
  }
}

// ---- Test entry points

void FeaturePatternFinder::TestAddPatternDataUnit(PatternDataUnit* pattern,
                                                  CandidateSets& candidates) {
  // Ownership passes as in a real find: the pattern may already be deleted on return.
  AddPatternDataUnit(pattern, candidates);
}
RectangularPatternDataUnit* FeaturePatternFinder::TestAttemptMakePatternForRegion(
    const RectangularPatternDataUnit* pattern, int minRow, int minColumn, int maxRow,
    int maxColumn) {
  return AttemptMakePatternForRegion(pattern, minRow, minColumn, maxRow, maxColumn);
}
bool FeaturePatternFinder::TestCompareSimilarPatternArrays(const PatternDataUnitsInfo& current,
                                                           const PatternDataUnitsInfo& candidate) {
  return CompareSimilarPatternArrays(current, candidate);
}
void FeaturePatternFinder::TestDivideFeaturesBySignature(const Features& features,
                                                         Groups& signatureGroups) {
  DivideFeaturesBySignature(features, signatureGroups);
}
bool FeaturePatternFinder::TestDivideFoundPattern(PatternDataUnit* pattern, Patterns& pieces) {
  // Nothing is deleted here, even on true, so the caller still has both the original and the
  // pieces to free.
  return DivideFoundPattern(pattern, pieces);
}
void FeaturePatternFinder::TestEliminateDuplicateGroups(Groups& generalGroups,
                                                        const Groups& radialGroups,
                                                        const Groups& coplanarGroups) {
  // The const lists are copied into by-value parameters, so only generalGroups can change.
  EliminateDuplicateGroups(generalGroups, radialGroups, coplanarGroups);
}
std::size_t FeaturePatternFinder::TestEnumerateAllRegions(int xCount, int yCount,
                                                          std::vector<int> emptyRows,
                                                          std::vector<int> emptyColumns,
                                                          std::vector<Region>& regions) {
  return EnumerateAllRegions(xCount, yCount, std::move(emptyRows), std::move(emptyColumns),
                             regions);
}
void FeaturePatternFinder::TestFindAndAddPatternsOfTypeInGroup(PatternGroupType groupType,
                                                               const Features& group,
                                                               int indicatorTypes,
                                                               CandidateSets& candidates) {
  // Reads groupIndex_, lowestFaceTags_ and usedFeatures_, so MakeGroupIndex has to be run on the
  // signature group first. TestMakeFeatureIndex fills a different map.
  FindAndAddPatternsOfTypeInGroup(groupType, group, indicatorTypes, candidates);
}
void FeaturePatternFinder::TestFindBestPatternsInfoArray(CandidateSets& candidates,
                                                         PatternDataUnitsInfo& best) {
  // Does the choice and the clean-up together, as a pass does. Afterwards only the patterns in
  // best may be used, since the unchosen ones are deleted.
  FindBestPatternsInfoArray(candidates, best);
  DeleteUnchosenPatterns(candidates, best);
}
void FeaturePatternFinder::TestFindEmptyColumns(const RectangularPatternDataUnit* pattern,
                                                std::vector<int>& columns) {
  FindEmptyColumns(pattern, columns);
}
void FeaturePatternFinder::TestFindEmptyRows(const RectangularPatternDataUnit* pattern,
                                             std::vector<int>& rows) {
  FindEmptyRows(pattern, rows);
}
void FeaturePatternFinder::TestFindOccupiedBoundaryWithinRegion(const std::vector<int>& indices,
                                                                int xCount, int& minRow,
                                                                int& minColumn, int& maxRow,
                                                                int& maxColumn) {
  FindOccupiedBoundaryWithinRegion(indices, xCount, minRow, minColumn, maxRow, maxColumn);
}
std::size_t FeaturePatternFinder::TestFindPatternIndicatorsInGroup(PatternGroupType groupType,
                                                                   const Features& group,
                                                                   int indicatorTypes,
                                                                   FoundIndicators& found) {
  // The indicators in found are left to the caller to delete, which
  // FindAndAddPatternsOfTypeInGroup otherwise does.
  return FindPatternIndicatorsInGroup(groupType, group, indicatorTypes, found);
}
void FeaturePatternFinder::TestGenerateGeneralGroups(const Features& signatureGroup,
                                                     Groups& groups) {
  GenerateGeneralGroups(signatureGroup, groups);
}
const FeaturePatternFinder::Patterns& FeaturePatternFinder::TestGetFoundPatterns() const {
  return GetFoundPatterns();
}
void FeaturePatternFinder::TestGetRegionOccurrenceIndicesForPattern(
    const RectangularPatternDataUnit* pattern, int minRow, int minColumn, int maxRow, int maxColumn,
    std::vector<int>& indices) {
  GetRegionOccurrenceIndicesForPattern(pattern, minRow, minColumn, maxRow, maxColumn, indices);
}
std::size_t FeaturePatternFinder::TestGroupFeatures(const Features& signatureGroup, Groups& groups,
                                                    PatternGroupType groupType) {
  return GroupFeatures(signatureGroup, groups, groupType);
}
std::size_t FeaturePatternFinder::TestGroupLinearIndicatorsIntoParallelEqualSpacingGroups(
    const FoundIndicators& found, LinearIndicatorGroups& groups) {
  // The groups point at indicators that found still holds, so they must not be used once those are
  // deleted.
  return GroupLinearIndicatorsIntoParallelEqualSpacingGroups(found, groups);
}
void FeaturePatternFinder::TestMakeFeatureIndex(const Features& features) {
  MakeFeatureIndex(features);
}
void FeaturePatternFinder::TestRemoveDuplicatePatterns(CandidateSets& candidates) {
  RemoveDuplicatePatterns(candidates);
}
void FeaturePatternFinder::TestRemoveLinearPatternsContainedWithRectangularPatterns(
    CandidateSets& candidates) {
  RemoveLinearPatternsContainedWithRectangularPatterns(candidates);
}

}  // namespace ZELMOUNIT017
