// Geometric relations between two sets of entities, on request or from inside a configure.

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "configure/framework/configure_manager_base.h"
#include "finding/found_relationship_information.h"
#include "finding/relation_finder.h"
#include "finding/relation_finder_info.h"
#include "finding/relationship_finder.h"
#include "foundation/timer.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/parts/part.h"
#include "model/parts/zelmo_part.h"
#include "model/references/instance.h"
#include "options/geometric_find_options.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using Input = RelationshipFinder::InputFromFindGeometricRelations;

}  // namespace

// Each inner list is a holder's tag followed by entity tags: {12, 40, 41} puts entities 40 and 41
// under holder 12. The type found behind the first tag picks the call: instance, then part, and
// anything else is passed on as a body's tag.
void Implementation::ConvertRelationFinderInput(Interaction& interaction,
                                                const Array<Array<int>>& arrays,
                                                RelationFinderInputData& input) {
  for (const Array<int>& array : arrays) {
    // The copy below starts one past the first element and array[0] is read, so an empty list must
    // be skipped. A list with a holder alone still goes in, with no entities.
    if (array.IsEmpty()) continue;
    const std::vector<Tag> entities(array.AsVector().begin() + 1, array.AsVector().end());
    // A null holder fails both casts, so it too ends in the body branch.
    TaggedEntity* holder = interaction.FindTaggedEntityFromTag(array[0]);
    if (auto* instance = dynamic_cast<Instance*>(holder)) {
      input.AddEntitiesOfInstance(instance, entities);
    } else if (auto* part = dynamic_cast<Part*>(holder)) {
      input.AddEntitiesOfPart(ZELMOPart(part), entities);
    } else {
      input.AddEntitiesOfBody(array[0], entities);
    }
  }
}

void Implementation::FindGeometricRelations(const Handle& handle, const Array<Array<int>>& first,
                                            const Array<Array<int>>& second, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(first, second);
  // The frame is tested first because the solver type is read through it. An interaction with the
  // 2D solver is refused before either finder is touched.
  if (!frame || !frame.Require(frame->GetProfileSolverType() != ProfileSolverType2D,
                               ResultTypeNotSupported)) {
    return;
  }
  GeometricFindOptions* options = frame->GetGeometricFindOptions();
  if (!options) return;
  switch (options->GetGeometricFindAlgorithm()) {
    case GeometricFindAlgorithmRelationBased: {
      RelationFinderInputData vary(frame.Get());
      RelationFinderInputData environment(frame.Get());
      ConvertRelationFinderInput(*frame.Get(), first, vary);
      ConvertRelationFinderInput(*frame.Get(), second, environment);
      result = frame->FindGeometricRelations(vary, environment);
      return;
    }
    case GeometricFindAlgorithmEquivalenceClassBased: {
      const Input seeds(frame.Get(), &first);
      const Input targets(frame.Get(), &second);
      RelationshipFinder& finder = frame->GetRelationshipFinder();
      // The shared finder takes the current options before the search. Unlike the relation-based
      // branch, this one reports through the result passed in.
      finder.Initialise(options);
      finder.FindGeometricRelationships(seeds, targets, options->GetCreateRelations(), true,
                                        result);
      return;
    }
    default:
      return;
  }
}

// Returns true only when the purity check ran and answered false. Every refusal also returns
// false, so the caller has to read the result to tell a pure entity from a refused call.
bool Implementation::FindGeometricRelationsFromEntity(const Handle& handle, int entity,
                                                      int instance, ResultType& result) {
  // An earlier failure of the caller's stops the work.
  const bool alreadyFailed = result != ResultTypeOk;
  // The frame is given the same result, so the incoming code had to be saved before this line.
  EntryFrame frame(handle, result);
  frame.ProcessInputs(entity);
  Instance* placement = nullptr;
  if (!frame.FindOptional(instance, placement)) return false;
  // An instance, when given, must place the very part that the entity belongs to.
  if (placement && !frame.Require(placement->GetZELMOPart() ==
                                      ZELMOPart::EntityGetZELMOPart(frame.Get(), entity),
                                  ResultTypeBadInput)) {
    return false;
  }
  // This comes after the input checks, so a bad instance is still tested when the caller had
  // already failed.
  if (alreadyFailed) return false;
  // Only from inside the construction callback of a configure under the class-based finder.
  if (!frame.Require(frame->GetGeometricFindOptions()->GetGeometricFindAlgorithm() ==
                         GeometricFindAlgorithmEquivalenceClassBased,
                     ResultTypeNotSupported)) {
    return false;
  }
  frame->CreateUpdateManager();
  const UpdateManager* update = frame->GetUpdateManager();
  ConfigureManagerBase* configure = update ? update->GetConfigureManager() : nullptr;
  const FoundRelationshipInformation* information = frame->GetFoundRelationshipInformation();
  // The tests run left to right, so a null configure is never dereferenced. A found-relationship
  // callback in progress also refuses the call.
  if (!frame.Require(configure && configure->IsCPFConstructionCallbackRunning() &&
                         !(information && information->GetIsInCallback()),
                     ResultTypeNotSupported)) {
    return false;
  }
  InfoCollector& collector = frame->GetInfoCollector();
  const ScopedTimer scope(collector, InfoCollectorType::kFindGeometricRelationsFromEntity);
  const Timer timer;
  const bool pure = frame->GetRelationshipFinder().CheckGeometricPurity(
      0, RefDefPair{entity, placement}, configure->IsInitialSeedEntity(entity), result);
  // The time is read once and added to two totals; refused calls return earlier and add nothing.
  const double seconds = timer.GetElapsedSeconds();
  collector.IncrementC2GeometricFindTime(seconds);
  collector.IncrementFindGeometricRelationshipsFromEntityTime(seconds);
  return !pure;
}

}  // namespace ZELMOUNIT017
