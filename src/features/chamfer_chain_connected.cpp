// The search for every chamfer connected to given faces or profile edges: a flood fill from the
// accepted input entities through adjacency, faces on the same surface and offset edges, each
// entity passing the full chamfer test and the thresholds, and each tested at most once.

#include "features/chamfer_chain_finder.h"
#include "features/chamfer_chain_threshold_options.h"
#include "features/chamfer_finder.h"
#include "features/identify_chamfers_options.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

using Tags = ChamferChainFinder::Tags;

// The abort checkpoint is passed once every so many passes.
constexpr int kPassesPerAbortCheck = 1000;

bool IsAborted() {
  bool abort = false;
  ZELMO::StaticData::SetAbortableCodePositionReached(CodePositionChamferSearch, abort);
  return abort;
}

// An accepted entity sits in placed or candidates and a rejected one in tested. What the current
// pass has just accepted is in none of them, which is why the callers also look in the map they
// are filling.
bool IsKnown(Tag entity, const ChamferDataUnitPtrMap& placed,
             const ChamferDataUnitPtrMap& candidates, const std::set<Tag>& tested) {
  return placed.contains(entity) || candidates.contains(entity) || tested.contains(entity);
}

// An entity already in the target has its record replaced. The clear matters because the
// moved-from entries would otherwise stay behind as null records.
void MoveInto(ChamferDataUnitPtrMap& from, ChamferDataUnitPtrMap& to) {
  for (auto& [entity, record] : from) to[entity] = std::move(record);
  from.clear();
}

}  // namespace

// Judges one entity and, on acceptance, hands back a copy of its record. Identification comes
// first, then the equal offset test, then the quality thresholds, and the first failure ends the
// test. An acceptance does not touch tested, so the caller must store the record under its entity
// for IsKnown to see it.
bool ChamferChainFinder::GetCandidateChamfer(Interaction& interaction, Tag entity,
                                             ChamferChainFinderThresholdOptions& thresholds,
                                             ChamferType type, std::set<Tag>& tested,
                                             std::unique_ptr<ChamferDataUnit>& record,
                                             int& accepted, ResultType& result) {
  // Marks just the entity asked about. An under that spoils a vertex chamfer is not marked and can
  // still be judged by itself.
  const auto reject = [&] {
    tested.insert(entity);
    return false;
  };
  if (chamferFinder_->IdentifyChamfers(interaction, {entity}, type, ChamferIdentifyTypeWithin, {},
                                       false, result) != 1 ||
      result != ResultTypeOk) {
    return reject();
  }
  const auto& groups = chamferFinder_->GetIdentifiedChamfers();
  if (groups.size() != 1) return reject();
  // A vertex chamfer is judged together with the chamfers it closes.
  if (groups.front().size() == 1 && groups.front().front()->GetChamferType() == ChamferTypeVertex) {
    // The unders are read before the second identification, and the loop that fills judged asks
    // the finder for its groups again to get the new ones. The entity goes in last because its
    // record is expected at the end of judged.
    Tags entities;
    groups.front().front()->GetFlatUnders(entities);
    entities.push_back(entity);
    if (chamferFinder_->IdentifyChamfers(interaction, entities, type, ChamferIdentifyTypeWithin, {},
                                         false, result) != 4 ||
        result != ResultTypeOk) {
      return reject();
    }
  }
  Chain judged;
  for (const auto& group : chamferFinder_->GetIdentifiedChamfers()) {
    judged.insert(judged.end(), group.begin(), group.end());
  }
  if (judged.empty() || judged.back()->GetChamferEntity() != entity) return reject();

  OperationsManager* operations = interaction.GetOperationsManager();
  const std::map<Tag, double> offsets = MakeEqualOffsetMap(judged);
  bool ownPasses = false;
  // Each turn overwrites ownPasses, so the value that counts is that of the last record, the
  // entity's own. An equal offset or being edited as a chamfer is enough; without an operations
  // manager only the offset can pass it.
  for (const ChamferDataUnit* candidate : judged) {
    double offset = 0.0;
    ownPasses =
        GetEqualChamferOffset(offsets, *candidate, offset) ||
        (operations && operations->IsEntityBeingEditedAsChamfer(candidate->GetChamferEntity()));
  }
  if (!ownPasses) return reject();

  std::set<Tag> retained;
  for (const ChamferDataUnit* candidate : judged) {
    if (ApplyQualityThresholdsToCandidateChamfer(operations, candidate, thresholds)) {
      retained.insert(candidate->GetChamferEntity());
    }
  }
  const ChamferDataUnit& own = *judged.back();
  if (!retained.contains(entity)) return reject();
  // A vertex chamfer needs its unders to hold as well. With vertex 9 over unders 1, 2 and 3, a
  // retained set of {1, 3, 9} rejects 9 although its own record met the thresholds.
  if (own.GetChamferType() == ChamferTypeVertex) {
    Tags unders;
    own.GetFlatUnders(unders);
    for (Tag under : unders) {
      if (!retained.contains(under)) return reject();
    }
  }
  ++accepted;
  record = std::make_unique<ChamferDataUnit>(own);
  return true;
}

std::size_t ChamferChainFinder::GetChamfersWithinInputEntities(
    Interaction& interaction, ChamferChainFinderThresholdOptions& thresholds, ChamferType type,
    const Tags& entities, ChamferDataUnitPtrMap& found, std::set<Tag>& tested, int& accepted,
    ResultType& result) {
  for (Tag entity : entities) {
    std::unique_ptr<ChamferDataUnit> record;
    if (GetCandidateChamfer(interaction, entity, thresholds, type, tested, record, accepted,
                            result)) {
      found[record->GetChamferEntity()] = std::move(record);
    }
  }
  return found.size();
}

void ChamferChainFinder::GetAdjacentEntities(const std::set<Tag>& entities,
                                             std::set<Tag>& adjacent) {
  if (entities.empty()) return;
  const SLBUtils utils;
  // The first entity decides for the whole set, so faces and edges must not be mixed in it.
  const bool faces = utils.IsFace(*entities.begin());
  for (Tag entity : entities) {
    Tags neighbours;
    if (faces) {
      utils.FaceGetAdjacentFaces(entity, neighbours);
    } else {
      utils.EdgeGetAdjacentEdges(entity, neighbours);
    }
    adjacent.insert(neighbours.begin(), neighbours.end());
  }
  // Members may adjoin each other, so they are taken out at the end. For {4, 5}, where 4 touches 5
  // and 6 and 5 touches 4, only 6 is left.
  for (Tag entity : entities) adjacent.erase(entity);
}

// Grows a chain of one seed with its neighbours, the entities on the same geometry and its
// offsets, each judged by GetCandidateChamfer. A map with any other number of entries is left
// alone.
void ChamferChainFinder::ExpandPossibleChain(Interaction& interaction,
                                             TemporaryGeometricFinder* finder,
                                             ChamferChainFinderThresholdOptions& thresholds,
                                             ChamferType type, const ChamferDataUnitPtrMap& placed,
                                             const ChamferDataUnitPtrMap& candidates,
                                             ChamferDataUnitPtrMap& possibleChain,
                                             std::set<Tag>& tested, int& accepted,
                                             ResultType& result) {
  if (possibleChain.size() != 1) return;
  const auto& [seed, record] = *possibleChain.begin();
  const ChamferDataUnit::ChamferEntityType entityType = record->GetChamferEntityType();
  std::set<Tag> around;
  GetAdjacentEntities({seed}, around);
  FindGeometricallyIdentical(finder, seed, entityType, around, result);
  double offset = 0.0;
  FindGeometricOffsets(finder, seed, entityType, around, offset, result);
  around.erase(seed);
  for (Tag entity : around) {
    if (IsKnown(entity, placed, candidates, tested) || possibleChain.contains(entity)) continue;
    std::unique_ptr<ChamferDataUnit> found;
    if (GetCandidateChamfer(interaction, entity, thresholds, type, tested, found, accepted,
                            result)) {
      const Tag key = found->GetChamferEntity();
      possibleChain[key] = std::move(found);
    }
  }
}

// Judges the neighbours of the whole possible chain. The seed's own neighbours were judged by
// ExpandPossibleChain, so what is new here comes from the members it added.
void ChamferChainFinder::ExpandChainByAdjacentChamfers(
    Interaction& interaction, ChamferChainFinderThresholdOptions& thresholds, ChamferType type,
    const ChamferDataUnitPtrMap& placed, const ChamferDataUnitPtrMap& candidates,
    const ChamferDataUnitPtrMap& possibleChain, ChamferDataUnitPtrMap& adjacent,
    std::set<Tag>& tested, int& accepted, ResultType& result) {
  if (possibleChain.empty()) return;
  std::set<Tag> members, around;
  for (const auto& [entity, record] : possibleChain) members.insert(entity);
  GetAdjacentEntities(members, around);
  for (Tag entity : around) {
    if (IsKnown(entity, placed, candidates, tested) || adjacent.contains(entity)) continue;
    std::unique_ptr<ChamferDataUnit> found;
    if (GetCandidateChamfer(interaction, entity, thresholds, type, tested, found, accepted,
                            result)) {
      const Tag key = found->GetChamferEntity();
      adjacent[key] = std::move(found);
    }
  }
}

std::size_t ChamferChainFinder::FindAllConnectedChamferChains(
    Interaction& interaction, const EntityIdentifyChamfersOptions* options, const Tags& entities,
    ChamferChainList& out, std::set<Tag>& tested, ResultType& result) {
  const EntityIdentifyChamfersOptions settings =
      options ? *options : interaction.GetDefaultEntityIdentifyChamfersOptions();
  ChamferChainFinderThresholdOptions thresholds(interaction);
  thresholds.SetOptionalThresholdUnderAngleRange(settings.minUnderAngle, settings.maxUnderAngle);
  thresholds.SetOptionalThresholdOffsetRange(settings.minOffset, settings.maxOffset);
  thresholds.SetMinimumUnderRatio(settings.minUnderRatio);
  const ChamferType type = settings.chamferType;
  TemporaryGeometricFinder* finder = &GetOrMakeTemporaryGeometricFinder(interaction);
  out.Clear();

  int accepted = 0;
  ChamferDataUnitPtrMap candidates, placed;
  GetChamfersWithinInputEntities(interaction, thresholds, type, entities, candidates, tested,
                                 accepted, result);
  // Each pass places one seed and returns what it found to candidates, so the search ends when no
  // unknown entity passes. If 5 is the input and 7 its one acceptable neighbour, pass 0 places 5
  // and queues 7, and pass 1 places 7, skips 5 as placed and leaves candidates empty.
  for (int pass = 0; !candidates.empty(); ++pass) {
    if (result != ResultTypeOk) break;
    if (pass % kPassesPerAbortCheck == 0 && IsAborted()) {
      result = ResultTypeAborted;
      break;
    }
    ChamferDataUnitPtrMap possibleChain, adjacent;
    // The tag is copied because erasing the entry destroys its key.
    const Tag seed = candidates.begin()->first;
    possibleChain[seed] = std::move(candidates.begin()->second);
    candidates.erase(candidates.begin());
    ExpandPossibleChain(interaction, finder, thresholds, type, placed, candidates, possibleChain,
                        tested, accepted, result);
    ExpandChainByAdjacentChamfers(interaction, thresholds, type, placed, candidates, possibleChain,
                                  adjacent, tested, accepted, result);
    // The seed has to leave possibleChain before the maps are merged; back in candidates it would
    // be expanded again without end.
    placed[seed] = std::move(possibleChain[seed]);
    possibleChain.erase(seed);
    MoveInto(possibleChain, candidates);
    MoveInto(adjacent, candidates);
  }
  // Nothing has been added since out was cleared, so a failed or aborted search leaves it empty.
  if (result != ResultTypeOk) return 0;

  Chain records;
  // The list takes the records over, and the chains are built from plain pointers to them.
  for (auto& [entity, record] : placed) records.push_back(out.Adopt(std::move(record)));
  MakeChainsFromChamfers(interaction, finder, records, out.chains);
  return out.chains.size();
}

}  // namespace ZELMOUNIT017
