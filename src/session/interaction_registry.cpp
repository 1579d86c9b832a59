// The lists of model objects: entering and leaving them, and destroying objects in bulk.

#include <algorithm>

#include "configure/framework/configure_options.h"
#include "finding/found_relationship_information.h"
#include "foundation/tag_manager.h"
#include "io/info_collector.h"
#include "model/datums/coordinate_system.h"
#include "model/datums/coplaxis_plane.h"
#include "model/datums/virtual_vertex.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/equivalence/found_data.h"
#include "model/parts/part.h"
#include "model/parts/profile.h"
#include "model/parts/three_d_sketch.h"
#include "model/references/curve_point.h"
#include "model/references/instance.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "model/sheet_metal/bend_construction.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner.h"
#include "model/sheet_metal/plate_construction.h"
#include "model/sheet_metal/wrap_cut.h"
#include "model/structures/circular_pattern.h"
#include "model/structures/mirror.h"
#include "model/structures/rectangular_pattern.h"
#include "model/structures/user_defined_pattern.h"
#include "options/geometric_find_options.h"
#include "session/interaction_state.h"
#include "toolkit/feature_edits.h"
#include "toolkit/feature_parameters.h"
#include "toolkit/items.h"
#include "update/section.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using State = Interaction::State;

// Adds an object to a container or takes it out, and reports only a real change.
class Registrar {
 public:
  // The constructor folds this into one flag, so a single code path serves both directions and the
  // lists and indices cannot be chosen differently for adding and for removing.
  enum class Action { kAdd, kRemove };

  Registrar(State& state, TaggedEntity* object, Action action)
      : state_(state), object_(object), adding_(action == Action::kAdd) {}

  // Picks the container by the object's own type, and the cast in Update relies on that choice
  // being right. A type without a case is left alone, so a new kind of object stays out of the
  // lists until it gets a line here.
  void UpdateContainerOfType() const {
    ObjectLists& lists = state_.undo.lists;
    // clang-format off
    switch (object_->GetObjectType()) {
      case ObjectTypeBendConstruction:          return Update(lists.bendConstructions);
      case ObjectTypeContourFlange:             return Update(lists.contourFlanges);
      case ObjectTypeControlPoint:              return Update(lists.controlPoints);
      case ObjectTypeCoordinateSystem:          return Update(lists.coordinateSystems);
      case ObjectTypeCoplaxisPlane:             return Update(lists.coplaxisPlanes);
      case ObjectTypeCorner:                    return Update(lists.corners);
      case ObjectTypeEquivalenceClass:          return Update(lists.equivalenceClasses);
      case ObjectTypeFoundData:                 return Update(lists.foundData);
      case ObjectTypeFoundDataMember:           return Update(lists.foundDataMembers);
      case ObjectTypeInstance:                  return Update(lists.instances);
      case ObjectTypeInterpolationPoint:        return Update(lists.interpolationPoints);
      case ObjectTypeLoop:                      return Update(lists.loops);
      case ObjectTypeMirror:                    return Update(lists.mirrors);
      case ObjectTypePart:                      return Update(lists.parts);
      // The three kinds of pattern share one list, which is why the counting and indexing methods
      // further down filter by type.
      case ObjectTypeCircularPattern:
      case ObjectTypeRectangularPattern:
      case ObjectTypeUserDefinedPattern:        return Update(lists.patterns);
      case ObjectTypePlateConstruction:         return Update(lists.plateConstructions);
      case ObjectTypeProfile:                   return Update(lists.profiles);
      case ObjectTypeRelation:                  return Update(lists.relations);
      case ObjectTypeSection:                   return Update(lists.sections);
      case ObjectTypeThreeDSketch:              return Update(lists.sketches);
      case ObjectTypeVirtualVertex:             return Update(lists.virtualVertices);
      case ObjectTypeWrapCut:                   return Update(lists.wrapCuts);
      // The rule is asked again on removal, so its answer must be the same as when it was added,
      // or the removal would look in the other list and find nothing.
      case ObjectTypeRule:                      return Update(IsLateRule() ? lists.lateRules : lists.rules);
      // These three are kept in indices rather than lists, so overload resolution sends them to
      // the private Update below.
      case ObjectTypeReference:                 return Update(state_.undo.references);
      case ObjectTypeEquivalenceClassReference: return Update(state_.undo.classReferences);
      case ObjectTypeLoopReference:             return Update(state_.undo.loopReferences);
      default:                                  return;
    }
    // clang-format on
  }

  // Public because RemoveObject also applies it to a list that does not depend on the type of the
  // object.
  template <typename T>
  void Update(SharedList<T*>& list) const {
    T* element = static_cast<T*>(object_);
    // Membership already matches the wish in two cases: adding what is present (true == true) and
    // removing what is absent (false == false). Both return before Modify, so a repeated call
    // leaves the undo history alone.
    if (list.contains(element) == adding_) return;
    // Comes before the write, so that the undo history is told of the change first.
    state_.Modify();
    adding_ ? list.push_back(element) : list.erase(element);
  }

 private:
  bool IsLateRule() const { return static_cast<const Rule*>(object_)->IsLateRule(); }

  template <typename T>
  void Update(ReferenceIndex<T>& index) const {
    // As in the list version, the type of the container decides the cast, so the switch must pair
    // each index with the matching object type.
    T* reference = static_cast<T*>(object_);
    // One kind of reference is filed under its entity tag, the others under the tag of the object
    // they refer to. Target and instance are worked out afresh on each call, so a reference should
    // be removed while they still are what they were when it was added.
    const Tag target = reference->IsFEVGReference() ? reference->GetEntityTag()
                                                    : TagOrNull(reference->GetReferencedObject());
    const Tag instance = TagOrNull(reference->GetInstance());
    if (index.Contains(target, instance, reference) == adding_) return;
    state_.Modify();
    adding_ ? index.Add(target, instance, reference) : index.Remove(target, instance, reference);
  }

  // Held by reference, so a Registrar must not outlive the state; it is used here as a short-lived
  // local.
  State& state_;
  TaggedEntity* object_;
  bool adding_;
};

// The test attribute that an object of the type sets, or null.
const char* TestAttributeOf(ObjectType type) {
  // Null tells AddObject that there is nothing to record. The three pattern types give the same
  // attribute.
  switch (type) {
    case ObjectTypeCircularPattern:
    case ObjectTypeRectangularPattern:
    case ObjectTypeUserDefinedPattern:
      return "ModelHasPatterns";
    case ObjectTypeMirror:
      return "ModelHasMirrors";
    case ObjectTypeProfile:
      return "ModelHasProfiles";
    case ObjectTypeThreeDSketch:
      return "ModelHas3DSketch";
    default:
      return nullptr;
  }
}

// Takes the object out of everything that names it without being its user.
void ForgetEverywhere(State& state, TaggedEntity* object) {
  // The type decides which helpers may hold the object; the steps after the switch apply to
  // objects of any type.
  switch (object->GetObjectType()) {
    case ObjectTypeReference: {
      // A reference can be named in four places: the selection, the find options, the configure
      // options and the rigid groups. One left out would keep a pointer to an object that has gone
      // from the lists.
      auto* reference = static_cast<Reference*>(object);
      state.selection->ForgetReference(reference);
      state.findOptions->RemoveReference(reference);
      state.configureOptions->RemovePrinciplePlane(reference);
      state.owner.RemoveRigidObjectGroups(reference);
      break;
    }
    case ObjectTypeRelation:
      state.relationFinder->RemoveRelation(static_cast<Relation*>(object));
      break;
    case ObjectTypeVirtualVertex:
      state.relationFinder->RemoveVirtualVertex(static_cast<VirtualVertex*>(object));
      break;
    // Patterns and mirrors can be named in rigid groups too. They are cast to their common base
    // because that call does not need the exact type.
    case ObjectTypeCircularPattern:
    case ObjectTypeRectangularPattern:
    case ObjectTypeUserDefinedPattern:
    case ObjectTypeMirror:
      state.owner.RemoveRigidObjectGroups(static_cast<Object*>(object));
      break;
    default:
      break;
  }
  // Tested first so that Modify is not called, and no change reported, for an object that was not
  // created in a callback.
  if (state.undo.callbackCreatedObjects.contains(object)) {
    state.Modify().callbackCreatedObjects.erase(object);
  }
  // Compares addresses and clears the pointer, so that it does not go on naming an object that has
  // left.
  if (state.undo.foundRelationshipInformation == object) {
    state.Modify().foundRelationshipInformation = nullptr;
  }
  state.nonPersistentObjects->ForgetObject(object);
}

// Collects the application items of the objects that die within it, and deletes them in one call.
class BulkDestruction {
 public:
  // Counts nesting, since destroying one object can start another bulk destruction inside this
  // one.
  explicit BulkDestruction(State& state) : state_(state) { ++state_.bulkDestructionDepth; }
  // A copy would lower the depth a second time on its way out without having raised it, and the
  // items would be deleted too early.
  BulkDestruction(const BulkDestruction&) = delete;
  BulkDestruction& operator=(const BulkDestruction&) = delete;
  ~BulkDestruction() {
    // Only the outermost scope deletes. With two nested scopes the inner one takes the depth from
    // 2 to 1 and returns; the outer takes it from 1 to 0 and goes on, unless nothing was deferred.
    if (--state_.bulkDestructionDepth > 0 || state_.deferredItems.empty()) return;
    state_.utils.AppItemsDelete(state_.deferredItems);
    // Emptied so that the next bulk destruction does not hand over the same items again.
    state_.deferredItems.clear();
  }

 private:
  State& state_;
};

// Walks the whole list on each call; no count is stored that would have to be kept in step with
// it.
int CountOfType(const std::vector<Pattern*>& patterns, ObjectType type) {
  return static_cast<int>(std::ranges::count(patterns, type, &Pattern::GetObjectType));
}

// The index counts patterns of the given type, not places in the list. It goes down only on a type
// match, because && skips the right side otherwise. For index 1 in circular, rectangular,
// circular, the first circular lowers it to 0, the rectangular is passed over and the last is
// returned. A negative index or one past the end gives null.
Pattern* NthOfType(const std::vector<Pattern*>& patterns, ObjectType type, int index) {
  for (Pattern* pattern : patterns) {
    if (pattern->GetObjectType() == type && index-- == 0) return pattern;
  }
  return nullptr;
}

// Accepts null, so the result of a lookup can be passed straight in. Unset comes before Destroy
// because it needs a living object.
void DestroyIfStale(CoordinateSystem* system) {
  if (!system || !system->IsStale()) return;
  system->Unset();
  system->Destroy();
}

// The coordinate system is judged by its own staleness, before the test of the entity. A bend or
// plate construction goes only when the entity is no longer an item, and the plate is looked up
// only if no bend is found.
void DestroyStaleConstructionsOf(Interaction& session, Tag entity) {
  DestroyIfStale(session.FindCoordinateSystem(entity));
  if (ToolkitIsItem(session.GetVersion(), entity)) return;
  if (BendConstruction* bend = session.FindBendConstruction(entity)) {
    bend->Destroy();
  } else if (PlateConstruction* plate = session.FindPlateConstruction(entity)) {
    plate->Destroy();
  }
}

// Takes the vector by value: the filtering must not touch the session's own list, and that list
// may change while objects are destroyed. The member pointer says which tag of the construction
// has to be alive.
template <typename Construction>
void DestroyThoseWithoutItem(Interaction& session, std::vector<Construction*> constructions,
                             Tag (Construction::*getItem)() const) {
  // Drops the constructions whose item still exists, so what remains in the copy is what must be
  // destroyed.
  std::erase_if(constructions, [&](const Construction* construction) {
    return ToolkitIsItem(session.GetVersion(), (construction->*getItem)());
  });
  DestroyAll(session, constructions);
}

}  // namespace

// ---- Entering and leaving ----

void Interaction::AddObject(TaggedEntity* object) {
  // The attribute below is inserted even if the object was in its list already; just the list
  // update checks for a repeat.
  Registrar(*state_, object, Registrar::Action::kAdd).UpdateContainerOfType();
  const char* attribute = TestAttributeOf(object->GetObjectType());
  if (attribute && !ZELMO::StaticData::GetCollectTestAttributeData2DMode()) {
    InsertTestAttribute(attribute, true);
  }
}

// Undoes AddObject for the lists and also clears the other places that name the object. The test
// attribute is not taken back.
void Interaction::RemoveObject(TaggedEntity* object) {
  const Registrar registrar(*state_, object, Registrar::Action::kRemove);
  registrar.UpdateContainerOfType();
  // Called apart because any type of object can wait for a post-solve update, so the switch on
  // type does not cover this list.
  registrar.Update(state_->undo.postSolveObjects);
  ForgetEverywhere(*state_, object);
}

// ---- The lists ----

#define ZELMO_OBJECT_LIST(Class, Name, list)                  \
  const std::vector<Class*>& Interaction::Get##Name() const { \
    return state_->undo.lists.list.Items();                   \
  }
// These getters return a reference to the live items, not a copy. A loop that may destroy objects
// has to copy the vector first, as DestroyStaleConstructions does.
ZELMO_OBJECT_LIST(BendConstruction, BendConstructions, bendConstructions)
ZELMO_OBJECT_LIST(ContourFlange, ContourFlanges, contourFlanges)
ZELMO_OBJECT_LIST(ControlPoint, ControlPoints, controlPoints)
ZELMO_OBJECT_LIST(CoordinateSystem, CoordinateSystems, coordinateSystems)
ZELMO_OBJECT_LIST(CoplaxisPlane, CoplaxisPlanes, coplaxisPlanes)
ZELMO_OBJECT_LIST(Corner, Corners, corners)
ZELMO_OBJECT_LIST(EquivalenceClass, EquivalenceClasses, equivalenceClasses)
ZELMO_OBJECT_LIST(FoundData, FoundData, foundData)
ZELMO_OBJECT_LIST(FoundDataMember, FoundDataMembers, foundDataMembers)
ZELMO_OBJECT_LIST(Instance, Instances, instances)
ZELMO_OBJECT_LIST(InterpolationPoint, InterpolationPoints, interpolationPoints)
ZELMO_OBJECT_LIST(Rule, LateRules, lateRules)
ZELMO_OBJECT_LIST(Loop, Loops, loops)
ZELMO_OBJECT_LIST(Mirror, Mirrors, mirrors)
ZELMO_OBJECT_LIST(Part, Parts, parts)
ZELMO_OBJECT_LIST(Pattern, Patterns, patterns)
ZELMO_OBJECT_LIST(PlateConstruction, PlateConstructions, plateConstructions)
ZELMO_OBJECT_LIST(Profile, Profiles, profiles)
ZELMO_OBJECT_LIST(Relation, Relations, relations)
ZELMO_OBJECT_LIST(Rule, Rules, rules)
ZELMO_OBJECT_LIST(Section, Sections, sections)
ZELMO_OBJECT_LIST(ThreeDSketch, Sketches, sketches)
ZELMO_OBJECT_LIST(VirtualVertex, VirtualVertices, virtualVertices)
ZELMO_OBJECT_LIST(WrapCut, WrapCuts, wrapCuts)
#undef ZELMO_OBJECT_LIST

int Interaction::CountCircularPatterns() const {
  // Filters the shared pattern list, so rectangular and user-defined patterns are not counted.
  return CountOfType(GetPatterns(), ObjectTypeCircularPattern);
}

int Interaction::CountRectangularPatterns() const {
  return CountOfType(GetPatterns(), ObjectTypeRectangularPattern);
}

int Interaction::CountUserDefinedPatterns() const {
  return CountOfType(GetPatterns(), ObjectTypeUserDefinedPattern);
}

// The index runs over circular patterns alone, from 0 to CountCircularPatterns() - 1; outside that
// range the result is null. The cast is sound because the type has been matched, and null passes
// through it unchanged.
CircularPattern* Interaction::GetCircularPattern(int index) const {
  return static_cast<CircularPattern*>(NthOfType(GetPatterns(), ObjectTypeCircularPattern, index));
}

// Indexed among the rectangular patterns alone, with null out of range.
RectangularPattern* Interaction::GetRectangularPattern(int index) const {
  return static_cast<RectangularPattern*>(
      NthOfType(GetPatterns(), ObjectTypeRectangularPattern, index));
}

// Indexed among the user-defined patterns alone, with null out of range.
UserDefinedPattern* Interaction::GetUserDefinedPattern(int index) const {
  return static_cast<UserDefinedPattern*>(
      NthOfType(GetPatterns(), ObjectTypeUserDefinedPattern, index));
}

// ---- Destroying ----

void Interaction::DestroyObjects(std::vector<TaggedEntity*>& objects) {
  // Destroying one object may destroy others of the list, so each is looked up when its turn comes.
  std::vector<Tag> tags;
  // The tags are read before anything is destroyed, while the pointers can still be followed.
  std::ranges::transform(objects, std::back_inserter(tags), TagOrNull);
  // Emptied before the first destruction, so the caller is not left with pointers to dead objects.
  objects.clear();

  // Lives until the method returns, so application items deferred during the loop go in one call
  // at the end.
  const BulkDestruction bulk(*state_);
  for (Tag tag : tags) {
    if (TaggedEntity* object = FindTaggedEntityFromTag(tag)) object->Destroy();
  }
}

void Interaction::DestroyObjects(TaggedSet<Reference>& references) {
  // The caller's set is emptied first and its old content is walked separately, so changes to that
  // set during destruction cannot disturb the walk.
  DestroyAll(*this, std::exchange(references, {}));
}

// Returns a copy, which stays usable as a vector when objects later leave the set; the pointers in
// it may then be out of date.
std::vector<TaggedEntity*> Interaction::GetCallbackCreatedObjects() const {
  return {state_->undo.callbackCreatedObjects.begin(), state_->undo.callbackCreatedObjects.end()};
}

// The entry lasts until RemoveObject is called for the object, which erases it through
// ForgetEverywhere.
void Interaction::AddCallbackCreatedObject(TaggedEntity* object) {
  state_->Modify().callbackCreatedObjects.insert(object);
}

void Interaction::DestroyCallbackCreatedObjects() {
  DestroyAll(*this, state_->undo.callbackCreatedObjects);
}

// The object stays queued after its update, since DoPostSolveObjectUpdates does not empty the
// list; RemoveObject takes it out.
void Interaction::AddPostSolveObject(TaggedEntity* object) {
  state_->Modify().postSolveObjects.push_back(object);
}

void Interaction::DoPostSolveObjectUpdates() {
  // Works on a copy because an update may change the list. The test against the live list skips
  // objects that an earlier update removed, whose pointers may no longer be good.
  for (TaggedEntity* object : std::vector(state_->undo.postSolveObjects.Items())) {
    if (state_->undo.postSolveObjects.contains(object)) object->UpdateAfterModelChange();
  }
}

// A null list means the whole session. An empty one is different: it checks no entity and goes
// straight to the heal planes.
void Interaction::DestroyStaleConstructions(const std::vector<Tag>* entities) {
  if (entities) {
    for (Tag entity : *entities) DestroyStaleConstructionsOf(*this, entity);
  } else {
    // The list is copied, and each system is checked before use, because destroying one may have
    // taken others with it.
    for (CoordinateSystem* system : std::vector(GetCoordinateSystems())) {
      if (CheckIsValidObject(system)) DestroyIfStale(system);
    }
    // A bend construction depends on its connector and a plate construction on its plate, so those
    // are the tags tested.
    DestroyThoseWithoutItem(*this, GetBendConstructions(), &BendConstruction::GetConnector);
    DestroyThoseWithoutItem(*this, GetPlateConstructions(), &PlateConstruction::GetPlate);
  }
  // Runs in both modes and comes last, so plate constructions destroyed above are no longer in the
  // list. The copy guards against changes to the list during the loop.
  for (PlateConstruction* plate : std::vector(GetPlateConstructions())) {
    plate->DestroyHealPlanesForStaleConnectors();
  }
}

// Stops at the first part for which the toolkit reports failure, leaving later parts untouched.
// Without parts the result is true.
bool Interaction::DeleteOrphanUnderOnlyFeatures() {
  // Named so that it lives to the end of the method and measures the whole loop.
  const ScopedTimer timer(GetInfoCollector(), InfoCollectorType::kMultibodyFeatureCleanup);
  return std::ranges::all_of(GetParts(), [this](const Part* part) {
    std::vector<Tag> bodies;
    for (const ZELMOBody& body : part->GetParentBodies()) bodies.push_back(body.GetTag());
    FeatureMultipleBodyParameters parameters(bodies, GetVersion(), GetFeaturePropertiesAttDefTag(),
                                             GetRPFFeaturesMultibodySupportFlag(),
                                             /*collectAllIdentifiers=*/true);
    return ToolkitDeleteOrphanUnderOnlyFeatures(parameters);
  });
}

// The flag concerns just the non-persistent objects; the relationship finder is cleared either
// way.
void Interaction::ClearAndDestroyFoundRelationships(bool destroy) {
  state_->nonPersistentObjects->Clear(destroy);
  state_->relationshipFinder->ClearFoundRelationships();
}

}  // namespace ZELMOUNIT017
