// The level loop: found data from the operation's seeds at level 0, handed to the solver at once,
// then level after level outwards through the geometric find passes until a level reaches nothing
// new. Also the steps that every level runs: the choice of complex features to take up, the fixing
// of plates that have waited long enough, and the tipping rules.

#include <algorithm>
#include <vector>

#include "configure/algorithm1/configure_manager.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/tipping_data.h"
#include "finding/relation_finder.h"
#include "finding/relation_finder_info.h"
#include "io/unit_access_data.h"
#include "model/datums/virtual_vertex.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/feature_traversal.h"
#include "toolkit/features.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {

namespace {

bool Contains(const std::vector<Tag>& tags, Tag tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// The solver's status of a tipping rule whose tipping points have been taken out again.
constexpr int kTippingRuleWithdrawnStatus = 3;

// The two lists must be different vectors: inserting a vector's own range into itself is
// undefined, because growth can move the elements being read.
void Append(RefDefPairs& to, const RefDefPairs& from) { to.insert(to.end(), from.begin(), from.end()); }

// Clears the flag however the complex-feature step ends.
class SuspendRemovals {
 public:
  // Guards on one flag must not be nested. The destructor sets the flag to false instead of
  // restoring its earlier value, so the end of an inner guard would lift the outer one too.
  explicit SuspendRemovals(bool& flag) : flag_(flag) { flag_ = true; }
  ~SuspendRemovals() { flag_ = false; }
  // A copy would clear the flag at its own end while the first guard is still in scope, hence no
  // copying.
  SuspendRemovals(const SuspendRemovals&) = delete;
  SuspendRemovals& operator=(const SuspendRemovals&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// Returns false as soon as a step or a level fails. An operation with neither seed pairs nor
// features is a success that leaves the manager's state untouched. Level 0 is built and handed
// over here; RunLevel does the work of the later levels and this method only carries its results
// from one level to the next.
bool ConfigureManager::BuildFoundDataFromOperation() {
  OperationsManager* operations = GetOperationsManager();
  Interaction* interaction = GetInteraction();

  RefDefPairs seeds;
  operations->GetSeedData(seeds);
  std::vector<Tag> operationFeatures;
  operations->GetSeedCPFs(operationFeatures);
  if (seeds.empty() && operationFeatures.empty()) return true;

  SetInitialSeedEntities(seeds);
  // A blend-radius or offset edit keeps its own faces out of the related entities.
  const bool keepsSeedsApart =
      operations->HasOperationOfType(OperationTypeDragBlendRadius) ||
      operations->HasOperationOfType(OperationTypeChangeSheetMetalThickness) ||
      operations->HasOperationOfType(OperationTypeDragOffsetFaces) ||
      operations->HasOperationOfType(OperationTypeDragShellThickness);
  if (!keepsSeedsApart) {
    for (const RefDefPair& seed : seeds) relatedEntities_.insert(seed.entity);
  }
  AddOperationFixedReferences();
  RelationFinder& relationFinder = interaction->GetRelationFinder();
  // The relations, virtual vertices, level and waiting plates are reset before the first find, so
  // that nothing left from an earlier run counts as found in this one.
  relationFinder.ClearFoundRelations();
  relationFinder.ClearFoundVirtualVertices();
  propagationLevel_ = 0;
  potentialFixedPlateList_.Clear();
  RelationFinderInfo info(interaction, this);
  PrePopulateCacheForInteriorFaces(seeds);

  const int algorithm = GetGeometricFindAlgorithm();
  RefDefPairs related;
  std::vector<Tag> featuresMet;
  bool succeeded = true;
  if (algorithm == GeometricFindAlgorithmRelationBased) succeeded = ExpandInitalSeeds(seeds, info);
  if (succeeded) {
    succeeded = BuildFoundDataFromRefDefPairs(0, seeds, related, true, &featuresMet);
  }
  // These two calls come after the level 0 data is built, so whatever they add to the lists
  // reaches the entity rules and level 1, but not that build.
  ExpandByConnectedFaces(seeds);
  ExpandByConnectedFaces(related);

  if (succeeded) {
    // The seeds' data goes in first, so that the solver can define what it can before level 1.
    succeeded = AddFoundDataToSolver(true) && operations->AddDesiredMotion(GetSolver()) &&
                GetSolver()->ProcessListsForAddBonds() && AddFoundRulesToSolver();
  }
  GenerateEntityRules(seeds);
  GenerateEntityRules(related);
  // A failure is returned only here, after the entity rules have been generated. Those rules also
  // come after AddFoundRulesToSolver above, so they are not part of the level 0 hand-over.
  if (!succeeded) return false;

  RefDefPairs evaluatePairs;
  operations->AddEvaluateRelationSeeds(evaluatePairs);
  // From here on evaluatePairs holds the evaluate seeds together with the related pairs of level
  // 0. RunLevel reads the list at level 1 only.
  Append(evaluatePairs, related);
  ExpandByConnectedFaces(evaluatePairs);

  RefDefPairs levelSeeds = seeds;
  RefDefPairs levelRelated = related;
  std::vector<Tag> selectedFeatures;
  SelectSeedCPFs(featuresMet, selectedFeatures);
  // The operation's own features are taken up even when SelectSeedCPFs would count them as
  // settled; the test only keeps a feature from being listed twice.
  for (Tag feature : operationFeatures) {
    if (!Contains(selectedFeatures, feature)) selectedFeatures.push_back(feature);
  }
  propagationLevel_ = 1;
  // A level can run with no pairs and no features at all, just to serve plates still waiting or
  // thickness faces still listed. A plate listed at level 3 needs this: it is not fixed before
  // level 4, even if level 3 reached nothing new.
  while (!levelSeeds.empty() || !levelRelated.empty() || !selectedFeatures.empty() ||
         !potentialFixedPlateList_.IsEmpty() || !nonRigidThicknessFaceLevels_.empty()) {
    RefDefPairs nextSeeds;
    RefDefPairs nextRelated;
    std::vector<Tag> nextSelected;
    if (!RunLevel(propagationLevel_, levelSeeds, levelRelated, selectedFeatures, evaluatePairs,
                  info, nextSeeds, nextRelated, nextSelected)) {
      return false;
    }
    // The same test as the loop's, made before the increment, so that propagationLevel_ ends as
    // the number of the last level that ran. AddConfigureRule stamps that number on each rule it
    // is given, so one step too many would show in rules added later.
    if (nextSeeds.empty() && nextRelated.empty() && nextSelected.empty() &&
        potentialFixedPlateList_.IsEmpty() && nonRigidThicknessFaceLevels_.empty()) {
      break;
    }
    ++propagationLevel_;
    levelSeeds = std::move(nextSeeds);
    levelRelated = std::move(nextRelated);
    selectedFeatures = std::move(nextSelected);
  }
  return true;
}

bool ConfigureManager::RunLevel(int level, RefDefPairs& levelSeeds, RefDefPairs& levelRelated,
                                std::vector<Tag>& selectedFeatures,
                                const RefDefPairs& evaluatePairs, RelationFinderInfo& info,
                                RefDefPairs& nextSeeds, RefDefPairs& nextRelated,
                                std::vector<Tag>& nextSelected) {
  std::vector<Tag> featuresMet;
  std::vector<TippingData> tipping;
  const RelationFinderInputData savedInput = info.GetThirdInput();

  bool succeeded = true;
  // Seeds go before related pairs, and both passes are handed the same result lists. Once one step
  // fails, the later find, feature and rule steps are skipped.
  if (!levelSeeds.empty()) {
    succeeded = RunFindPass(level, levelSeeds, info, nextSeeds, nextRelated, tipping, featuresMet);
  }
  if (succeeded && !levelRelated.empty()) {
    succeeded =
        RunFindPass(level, levelRelated, info, nextSeeds, nextRelated, tipping, featuresMet);
  }
  if (succeeded) ProcessPotentialFixedPlates(level);

  if (succeeded && !selectedFeatures.empty()) {
    RefDefPairs featureSeeds;
    RefDefPairs featureRelated;
    for (Tag feature : selectedFeatures) {
      // The guard lives for one feature only. While it stands, ProcessPotentialFixedPlates leaves
      // plates on the waiting list, and leaving the loop by break still clears the flag.
      SuspendRemovals suspended(suspendPotentialListRemoval_);
      const ResultType result = AddComplexProceduralFeatureData(level, feature, featureSeeds,
                                                                featureRelated, true, &tipping);
      if (result != ResultTypeOk) {
        SetConfigureResult(result);
        succeeded = false;
        break;
      }
    }
    if (succeeded) {
      succeeded =
          BuildFoundDataFromRefDefPairs(level, featureSeeds, featureRelated, true, &featuresMet);
      // Both lists from the features, the seeds included, continue as related pairs of the next
      // level; none of them becomes a next seed here.
      Append(nextRelated, featureSeeds);
      Append(nextRelated, featureRelated);
    }
  }

  if (succeeded) {
    ExpandByConnectedFaces(nextSeeds);
    ExpandByConnectedFaces(nextRelated);
    if (GetGeometricFindAlgorithm() == GeometricFindAlgorithmRelationBased) {
      // This has to be a copy, since the finder call below also receives nextSeeds and nextRelated
      // for its results and could change them while reading its input.
      RefDefPairs finderPairs = nextSeeds;
      Append(finderPairs, nextRelated);
      if (level == 1) Append(finderPairs, evaluatePairs);
      if (!finderPairs.empty()) {
        // The continuation starts from the input as it stood before this level's passes.
        const RelationFinderInputData current = info.GetThirdInput();
        info.GetThirdInput() = savedInput;
        succeeded = FindRelationshipsFromRelationFinder(level, finderPairs, info, nextSeeds,
                                                        nextRelated, &featuresMet);
        // The input as the passes left it is put back whether or not the finder succeeded, so the
        // next level saves and continues from that state.
        info.GetThirdInput() = current;
      }
    }
  }
  ProcessNonRigidThicknessFaces(level);

  if (succeeded) {
    GenerateEntityRules(nextSeeds);
    GenerateEntityRules(nextRelated);
    succeeded = AddTippingRules(tipping) && RemoveSolvedTippingPoints(tipping);
  }
  // This runs after a failure too, and it sorts every feature met at this level: one that is not
  // put in nextSelected is recorded as handled.
  SelectSeedCPFs(featuresMet, nextSelected);
  return succeeded;
}

bool ConfigureManager::RunFindPass(int level, RefDefPairs& seeds, RelationFinderInfo& info,
                                   RefDefPairs& nextSeeds, RefDefPairs& nextRelated,
                                   std::vector<TippingData>& tipping,
                                   std::vector<Tag>& featuresMet) {
  switch (GetGeometricFindAlgorithm()) {
    case GeometricFindAlgorithmRelationBased:
      return FindRelationshipsByRelations(level, seeds, info, nextSeeds, nextRelated, tipping,
                                          &featuresMet);
    case GeometricFindAlgorithmEquivalenceClassBased: {
      const ResultType result = FindRelationshipsByEquivalenceClasses(
          level, seeds, nextSeeds, nextRelated, tipping, &featuresMet);
      if (result == ResultTypeOk) return true;
      SetConfigureResult(result);
      return false;
    }
    // An algorithm without a find pass counts as success and adds nothing to the result lists.
    default:
      return true;
  }
}

// ---- Complex features to take up ----

bool ConfigureManager::AreFeatureUndersSettled(Tag feature) {
  Interaction* interaction = GetInteraction();
  std::vector<Tag> unders;
  ToolkitFeatAskUnders(feature, interaction->GetFeatureMultipleBodyParameters(feature), unders);
  for (Tag under : unders) {
    const RefDefPair pair{under, nullptr};
    // Only an under that has been processed and is still not fixed makes the feature unsettled.
    // One not yet processed does not count against it: with A processed and fixed and B never
    // processed the answer is true, and it turns false once B is processed without being fixed. No
    // unders also gives true.
    if (processedPairs_.count(pair) && !fixedReferenceCache_.IsFixed(pair)) {
      return false;
    }
  }
  return true;
}

bool ConfigureManager::AreFeatureTopolsSettled(Tag feature) {
  Interaction* interaction = GetInteraction();
  std::vector<Tag> topols;
  if (!ToolkitFeatAskTopolsFilter50681(interaction->GetVersion(), feature,
                                       interaction->GetFeatureMultipleBodyParameters(feature),
                                       topols)) {
    // When the topols cannot be read the feature counts as settled on this side, so the unders
    // alone decide whether it is chosen.
    return true;
  }
  for (Tag topol : topols) {
    const RefDefPair pair{topol, nullptr};
    if (processedPairs_.count(pair) && !fixedReferenceCache_.IsFixed(pair)) {
      return false;
    }
  }
  return true;
}

// Picks the unsettled features, then adds those met features that a chosen one reaches. With F1,
// F2 and F3 met, only F1 unsettled and F1 reaching F2, the result is F1 and F2, while F3 is
// recorded as handled. The reach goes one step: what F2 reaches is not followed.
void ConfigureManager::SelectSeedCPFs(const std::vector<Tag>& in, std::vector<Tag>& out) {
  Interaction* interaction = GetInteraction();
  std::vector<Tag> chosen;
  for (Tag feature : in) {
    if (Contains(chosen, feature)) continue;
    if (!AreFeatureUndersSettled(feature) || !AreFeatureTopolsSettled(feature)) {
      chosen.push_back(feature);
    }
  }
  for (Tag feature : chosen) {
    if (!Contains(out, feature)) out.push_back(feature);
    std::vector<Tag> reached;
    if (!ToolkitFeatTraverseTopols(interaction->GetVersion(), feature,
                                   interaction->GetFeatureMultipleBodyParameters(feature),
                                   reached)) {
      continue;
    }
    for (Tag other : reached) {
      if (Contains(in, other) && !Contains(out, other)) out.push_back(other);
    }
  }
  for (Tag feature : in) {
    if (!Contains(out, feature)) handledProceduralFeatures_.insert(feature);
  }
}

// ---- Plates that have waited long enough ----

void ConfigureManager::ProcessPotentialFixedPlates(int level) {
  // The loop walks its own list of entries, so removing a plate from the waiting list does not
  // disturb it.
  std::vector<PotentialFixedPlateList::Entry> listed;
  potentialFixedPlateList_.GetPlates(listed);
  for (const auto& [plate, listedLevel] : listed) {
    // A plate waits out the level that listed it. One listed at level 2 is passed over at level 2
    // and fixed at level 3, and its record carries the listed level 2.
    if (listedLevel >= level) continue;
    FixPlate(plate, listedLevel);
    if (!suspendPotentialListRemoval_) potentialFixedPlateList_.RemovePlate(plate);
  }
}

void ConfigureManager::FixPlate(Tag plate, int level) {
  // Makes repeated calls harmless, for instance for a plate that stayed on the list while removals
  // were suspended. It relies on FixPlateLayerFaces entering the plate in fixedPlates_.
  if (fixedPlates_.count(plate)) return;
  ConfigureFoundData record(ConfigureFoundDataTypePlate, plate, false, level);
  record.GetPlateData().SetWasFoundViaLayerFace(true);
  record.SetIsFixedEntity(true);
  GetFoundData().AddData(record);
  FixPlateLayerFaces(plate);
  MarkPlateRecordComplete(plate, level);
  // Raised only after the plate record is made, so a new record takes the old value: with the
  // counter at 7 the plate gets order 7 and a later one gets a higher number.
  ++passCounter_;
}

void ConfigureManager::FixPlateLayerFaces(Tag plate) {
  Interaction* interaction = GetInteraction();
  std::vector<Tag> first;
  std::vector<Tag> second;
  // A layer that cannot be read leaves the plate without fixed faces, but fixed all the same.
  ToolkitPlateAskLayerFacesBySide(interaction->GetVersion(), plate, &first, &second);
  for (Tag face : first) fixedReferenceCache_.AddFixedByConfigure({face, nullptr});
  for (Tag face : second) fixedReferenceCache_.AddFixedByConfigure({face, nullptr});
  fixedPlates_.insert(plate);
  // Unlike the set above, push_back does not drop duplicates; the early return in FixPlate is what
  // keeps the plate from being added again on this path.
  interaction->GetUnitAccessData().fixedPlates.push_back(plate);
}

void ConfigureManager::MarkPlateRecordComplete(Tag plate, int level) {
  auto record = plateRecords_.find(plate);
  if (record != plateRecords_.end()) {
    // An existing record keeps its level and order; only the mark is set.
    record->second.Mark();
    return;
  }
  // Values saved for the plate win over the current ones. With level 1 and order 4 saved, a call
  // at level 3 with the counter at 9 still makes a record of 1 and 4.
  auto seen = savedPlateRecordValues_.find(plate);
  const auto [firstLevel, order] = seen != savedPlateRecordValues_.end()
                                       ? seen->second
                                       : std::pair<int, int>{level, passCounter_};
  PlateThicknessRecord made;
  made.SetValues(firstLevel, order);
  plateRecords_.emplace(plate, made);
}

// ---- Tipping ----

bool ConfigureManager::AddTippingRules(std::vector<TippingData>& records) {
  if (records.empty()) return true;
  ResultType code = ResultTypeOk;
  if (!GetSolver()->AddFoundData(GetFoundData(), false, &code)) {
    SetConfigureResult(code);
    return false;
  }
  int made = 0;
  for (TippingData& record : records) {
    // The value -1 means the record has no rule. It can remain so for a candidate, because
    // AddConfigureRule does not place a rule whose persistent counterpart is relaxed; the loop
    // below then passes the record over.
    record.SetRuleIndex(-1);
    if (!record.GetTippingCandidate()) continue;
    ConfigureRule rule = MakeDoNotMoveRule({record.GetEntity(), nullptr});
    int position = -1;
    AddConfigureRule(rule, &position);
    // An index is kept instead of a pointer, since the rule vector may move its elements as later
    // records add rules.
    record.SetRuleIndex(position);
    ++made;
  }
  if (made == 0) return true;
  if (!AddFoundRulesToSolver()) return false;
  for (TippingData& record : records) {
    if (record.GetRuleIndex() == -1) continue;
    if (rules_.GetRuleVector()[record.GetRuleIndex()].WasSolved(GetSolver())) record.SetRuleSolved(true);
  }
  return true;
}

bool ConfigureManager::RemoveSolvedTippingPoints(std::vector<TippingData>& records) {
  bool removed = true;
  for (TippingData& record : records) {
    if (!record.GetRuleSolved() && !record.GetMakeGeometry()) continue;
    // A point that stands on the vertex's own node made no construction, so nothing of it is
    // taken out; withdrawing it would fail and with it the whole configure.
    std::vector<TippingPointData*> points;
    for (int index : record.GetFoundDataIndices()) {
      // These pointers lead into the found data vector, so no found data may be added before
      // RemoveTippingPoints has used them.
      TippingPointData* point = &GetFoundData().GetDataVector()[index].GetTippingPointData();
      if (point->GetCreatedGeometry()) points.push_back(point);
    }
    if (points.empty()) continue;
    removed = GetSolver()->RemoveTippingPoints(points);
    if (record.GetRuleIndex() != -1) {
      GetSolver()->SetConfigureRuleStatus(rules_.GetRuleVector()[record.GetRuleIndex()],
                                          kTippingRuleWithdrawnStatus);
    }
    if (removed && record.GetKind() == TippingData::kVirtualVertexPoint) {
      // The vertex takes its point and the point's references with it; only the references that
      // define it outlive it, and may be released once nothing else uses them.
      VirtualVertex* vertex = record.GetVirtualVertex();
      // The references have to be collected before Destroy, while the vertex can still be asked
      // for them.
      for (Reference* reference : vertex->GetDefiningReferences()) {
        referencesToRelease_.insert(reference);
      }
      vertex->Destroy();
    }
  }
  return removed;
}

}  // namespace ZELMOUNIT017
