// Making and ending a session, its identity, and the way to its managers.

#include "cache/model_data_cache.h"
#include "configure/framework/configure_options.h"
#include "finding/found_relationship_information.h"
#include "foundation/rollback_manager.h"
#include "foundation/tag_manager.h"
#include "io/info_collector.h"
#include "io/test_attribute_collector.h"
#include "io/unit_access_data.h"
#include "kernel/kernel_guards.h"
#include "model/equivalence/found_data_manager.h"
#include "model/sheet_metal/corner.h"
#include "options/geometric_find_options.h"
#include "session/feature_parameter_store.h"
#include "session/interaction_state.h"
#include "session/profile_model_utils.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/solution_change_data.h"
#include "toolkit/items.h"
#include "update/tracking_manager.h"
#include "update/update_manager.h"
#include "zelmo/interface_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using State = Interaction::State;

// The managers receive a pointer to the session, so the constructor calls this only after it has
// dealt with the tag and the registration.
void MakeManagers(State& state) {
  Interaction* session = &state.owner;
  state.infoCollector = std::make_unique<InfoCollector>();
  state.featureParameters = std::make_unique<FeatureParameterStore>(*session);
  state.trackingManager = std::make_unique<TrackingManager>(session);
  state.tagManager.reset(new TagManager(session));
  state.solutionChanges.reset(new SolutionChangeDataRollable(session));
  state.findOptions.reset(new GeometricFindOptions(session));
  state.configureOptions.reset(new ConfigureOptions(session));
  state.operations = std::make_unique<OperationsManager>();
  state.selection = std::make_unique<SelectionManager>(session);
  state.nonPersistentObjects = std::make_unique<NonPersistentObjectManager>(session);
  state.relationFinder = std::make_unique<RelationFinder>(session);
  state.relationshipFinder = std::make_unique<RelationshipFinder>(session);
  state.profileUtils = std::make_unique<ProfileModelUtils>(session);
  state.foundDataManager = std::make_unique<FoundDataManager>();
  state.foundDataManager->SetInteraction(session);
}

// The update goes first, while it can still delete its marks and turn swept profiles back.
void StopWork(State& state) {
  state.update.reset();
  state.operations.reset();
  // This removes the current cache, and the loop after it removes the others. The loop ends only
  // because deleting a cache also takes it out of liveCaches.
  state.owner.DeleteModelDataCache();
  while (!state.liveCaches.empty()) state.owner.DeleteModelDataCache(state.liveCaches.back().get());
  state.owner.DisableRollback();
}

// Owners go before what they own, so that each finds its own construction geometry still there.
constexpr ObjectType kDestructionOrder[] = {ObjectTypeInstance,
                                            ObjectTypeVirtualVertex,
                                            ObjectTypeCoordinateSystem,
                                            ObjectTypeEquivalenceClass,
                                            ObjectTypeCoplaxisPlane,
                                            ObjectTypePart,
                                            ObjectTypeBendConstruction,
                                            ObjectTypePlateConstruction,
                                            ObjectTypeProfile,
                                            ObjectTypeThreeDSketch,
                                            ObjectTypeContourFlange,
                                            ObjectTypeCorner,
                                            ObjectTypeWrapCut,
                                            ObjectTypeMirror,
                                            ObjectTypeLoop};

void DestroyEveryObject(State& state) {
  // With `destroy` false the two calls only let go of what they list, so that no list still points
  // at objects destroyed below.
  state.relationFinder->Clear(/*destroy=*/false);
  state.owner.ClearAndDestroyFoundRelationships(/*destroy=*/false);

  const std::vector<TaggedEntity*> all = state.tagManager->GetTaggedEntities();
  std::vector<TaggedEntity*> owners;
  // One pass over the objects for each type puts them in the order of the table: a loop, a part
  // and an instance come out as instance, part, loop. Types that the table lacks are left to
  // DestroyAll.
  for (ObjectType type : kDestructionOrder) {
    std::ranges::copy_if(all, std::back_inserter(owners),
                         [type](TaggedEntity* object) { return object->GetObjectType() == type; });
  }
  state.owner.DestroyObjects(owners);
  // The list is fetched again because the objects destroyed above are no longer in it.
  DestroyAll(state.owner, state.tagManager->GetTaggedEntities());
}

// Deletes the features that this session's corners left on a body. The session is recognised by
// its tag, so this has to run before the destructor deletes the tag.
void DeleteCornerFeatures(const Interaction& session, const ZELMOBody& body) {
  Tag definition = kNullTag;
  ToolkitAttdefFind(session.GetVersion(), Corner::GetAttDefName(), definition);
  // Without the definition no attribute of this kind can exist, so there is nothing to delete.
  if (definition == kNullTag) return;
  std::vector<Tag> attributes;
  body.GetPartAttribs(definition, attributes);
  for (Tag attribute : attributes) {
    // Other sessions may have corners on the same body, and theirs must stay.
    if (Corner::GetInteractionTagFromAttribute(definition, attribute) != session.GetTag()) continue;
    // The owner of the attribute is deleted, not just the attribute.
    ToolkitEntityDelete(session.GetVersion(), session.GetSLBUtils().AttribGetOwner(attribute));
  }
}

// The bodies outlive the session, and must keep no record that leads back to it.
void RemoveRecordsFromBodies(State& state) {
  // A copy of the set is walked, as the calls in the loop may change the seen bodies.
  for (const ZELMOBody& body : SharedSet<ZELMOBody>(state.undo.seenBodies)) {
    // A body may have been deleted since it was handed in.
    if (!body.IsBody()) continue;
    state.owner.DeleteReferenceGroupsFromBody(body);
    DeleteCornerFeatures(state.owner, body);
  }
}

}  // namespace

// ---- Construction and destruction ----

State::State(Interaction& owner, Version version)
    : owner(owner),
      version(version),
      interfaceVersion(ZELMO::InterfaceManager::GetCurrentVersion()) {}

// Defined here, where the managers' types are complete, because the unique_ptr members need that
// to delete them.
State::~State() = default;

// Builds a session in steps that depend on each other: the tag first, then the registration under
// that tag, then rollback, then the managers. A rollback copy stops after its state is made, and
// having no tag, it also skips most of the destructor.
Interaction::Interaction(Version version, CreateType createType)
    : TaggedEntity(nullptr, ObjectTypeInteraction),
      state_(std::make_unique<State>(*this, version)) {
  if (createType == CreateType::kRollbackCopy) return;

  ResetFeatureResolutionTimer();
  SetTag(CreateApplicationItem(this));
  if (GetTag() != kNullTag) {
    TagManager::AddInteraction(this);
    // References write the interface's address into their kernel records.
    ZELMO::InterfaceManager::RegisterInterface(GetTag(), version);
    // Reports do nothing while rollback is off, so it is turned on before the creation is
    // reported.
    EnableRollback();
    NotifyCreated();
  }
  // Made even when the tag is null, because several getters dereference their manager without a
  // test.
  MakeManagers(*state_);
  if (GetTag() == kNullTag) return;

  // Remembers whether this session took a hold on the collector, so that the destructor releases
  // it only in that case.
  state_->holdsTestAttributeCollector = TestAttributeCollector::GetOrMakeTestAttributeCollector(
      ZELMO::StaticData::GetCurrentTestName(), ZELMO::StaticData::GetCurrentTestLocation());
  IncrementTestAttribute("InteractionCount");
}

// If the history kept its references, the last one would not go and the destructor would not run.
void Interaction::Destroy() {
  StopWork(*state_);  // The history holds references to the session.
  TaggedEntity::Destroy();
}

// Takes the session down while its tag still works, as the objects and the records on bodies are
// found through it. The tracking manager outlasts the objects, and the tag goes after both.
Interaction::~Interaction() {
  if (const Tag tag = GetTag(); tag != kNullTag) {
    // Destroy has usually done this already, and a second run then finds empty pointers and no
    // caches. It matters for a session deleted directly.
    StopWork(*state_);
    if (state_->holdsTestAttributeCollector) TestAttributeCollector::GetActive()->Release();
    TagManager::RemoveInteraction(this);
    DestroyEveryObject(*state_);
    RemoveRecordsFromBodies(*state_);
    state_->trackingManager.reset();
    ZELMO::InterfaceManager::UnregisterInterface(tag);
    DeleteTag();
  }
  // The partition holds the application items, so it goes last. It stands outside the test above
  // because a session can have a partition and still have failed to get a tag.
  if (state_->ownPartition != kNullTag) state_->utils.PartitionDelete(state_->ownPartition);
}

// ---- Identity ----

Interaction* Interaction::GetInteraction() const { return const_cast<Interaction*>(this); }

Version Interaction::GetVersion() const { return state_->version; }

int Interaction::GetInterfaceVersion() const { return state_->interfaceVersion; }

bool Interaction::GetInterfaceFlag() const {
  return ZELMO::InterfaceManager::GetCheckArguments(GetTag());
}

// Raises the counter before returning it: after id 7 comes 8. Modify lets a roll to a mark take
// the increase back.
int Interaction::GetNextEntityId() { return ++state_->Modify().lastEntityId; }

int Interaction::GetLastEntityId() const { return state_->undo.lastEntityId; }

void Interaction::UpdateNextEntityId(int id, bool renumberDuplicates) {
  // Ids are set without a report, so a roll must not take the counter back below them either.
  int& last = state_->undo.lastEntityId;
  if (renumberDuplicates) last = state_->tagManager->RenumberDuplicateIds();
  // The counter is not lowered: at 12, an `id` of 9 leaves it alone and one of 20 raises it to 20.
  // Renumbering comes first, as its result replaces the counter.
  last = std::max(last, id);
}

TaggedEntity* Interaction::FindTaggedEntityById(int id) const {
  // A rollback copy has no tag manager, so the search then finds nothing.
  return state_->tagManager ? state_->tagManager->FindTaggedEntityById(id) : nullptr;
}

Tag Interaction::CreateApplicationItem(void* object) {
  const Tag partition = GetZELMOPartition();
  if (partition == kNullTag) return kNullTag;
  // The item is created in whichever partition is current, so the guard makes the session's own
  // one current for this call.
  const CurrentPartitionGuard guard(partition);
  return state_->utils.AppItemCreate(object);
}

void Interaction::DeleteApplicationItem(Tag item) {
  // While objects are destroyed in bulk the item is only listed, so it still exists in the kernel
  // when this returns.
  if (state_->bulkDestructionDepth > 0) {
    state_->deferredItems.push_back(item);
  } else {
    state_->utils.AppItemDelete(item);
  }
}

bool Interaction::CheckIsValidObject(const void* object) const {
  const State& state = *state_;
  // Each manager is tested before it is asked, since some are absent in a copy, with rollback off
  // or during teardown.
  return object == this || (state.tagManager && state.tagManager->HasTaggedEntity(object)) ||
         (state.rollbackManager && state.rollbackManager->HasMark(object)) ||
         (state.trackingManager && state.trackingManager->ContainsTrackingData(object));
}

// ---- Managers and services ----

SLBUtils& Interaction::GetSLBUtils() const { return state_->utils; }
// Getters that return a manager by reference dereference it untested, so they must not be called
// on a rollback copy. Those that return a pointer give null there.
InfoCollector& Interaction::GetInfoCollector() const { return *state_->infoCollector; }
UnitAccessData& Interaction::GetUnitAccessData() const { return state_->unitAccessData; }
int Interaction::GetCloneFindCounter() const { return state_->cloneFindCounter; }
void Interaction::SetCloneFindCounter(int count) { state_->cloneFindCounter = count; }
SelectionManager& Interaction::GetSelectionManager() const { return *state_->selection; }
FoundDataManager& Interaction::GetFoundDataManager() const { return *state_->foundDataManager; }
ProfileModelUtils& Interaction::GetProfileModelUtils() const { return *state_->profileUtils; }
RelationFinder& Interaction::GetRelationFinder() const { return *state_->relationFinder; }
TagManager* Interaction::GetTagManager() const { return state_->tagManager.get(); }
TrackingManager* Interaction::GetTrackingManager() const { return state_->trackingManager.get(); }
OperationsManager* Interaction::GetOperationsManager() const { return state_->operations.get(); }
RollbackManager* Interaction::GetRollbackManager() const { return state_->rollbackManager.get(); }
UpdateManager* Interaction::GetUpdateManager() const { return state_->update.get(); }

NonPersistentObjectManager& Interaction::GetNonPersistentObjectManager() const {
  return *state_->nonPersistentObjects;
}

RelationshipFinder& Interaction::GetRelationshipFinder() const {
  return *state_->relationshipFinder;
}

GeometricFindOptions* Interaction::GetGeometricFindOptions() const {
  return state_->findOptions.get();
}

ConfigureOptions* Interaction::GetConfigureOptions() const {
  return state_->configureOptions.get();
}

FoundRelationshipInformation* Interaction::GetFoundRelationshipInformation() const {
  return state_->undo.foundRelationshipInformation;
}

// Makes the information on the first call and returns the same object afterwards. The pointer
// belongs to the undoable state, so a roll can take it away again and callers should not keep it
// across one.
FoundRelationshipInformation* Interaction::CreateFoundRelationshipInformation() {
  if (!GetFoundRelationshipInformation()) {
    FoundRelationshipInformation* information = FoundRelationshipInformation::Create(this);
    state_->Modify().foundRelationshipInformation = information;
  }
  return GetFoundRelationshipInformation();
}

void Interaction::DestroyFoundRelationshipInformation() {
  if (!GetFoundRelationshipInformation()) return;
  // The pointer is cleared before the object is destroyed, so that whatever asks for it meanwhile
  // gets null and not a dying object.
  std::exchange(state_->Modify().foundRelationshipInformation, nullptr)->Destroy();
}

}  // namespace ZELMOUNIT017
