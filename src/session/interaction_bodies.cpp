// Which bodies the session has seen, and what each belongs to: a parent body, a part, a profile or
// a sketch.

#include <algorithm>
#include <ranges>

#include "foundation/rollback_manager.h"
#include "model/datums/coordinate_system.h"
#include "model/parts/part.h"
#include "model/parts/profile.h"
#include "model/parts/three_d_sketch.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "session/feature_parameter_store.h"
#include "session/interaction_state.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

// Asks for the writable undo state only when the body is not yet in the set, so seeing a body a
// second time changes nothing.
void See(Interaction::State& state, const ZELMOBody& body) {
  if (!state.undo.seenBodies.contains(body)) state.Modify().seenBodies.insert(body);
}

// Of several holders, the one that was made last.
template <typename Holder, typename GetBodies>
Holder* FindHolder(const std::vector<Holder*>& holders, GetBodies getBodies,
                   const ZELMOBody& body) {
  // Relies on the list being in order of making. With holders {A, B} that both list the body, the
  // reversed walk meets B first and returns it.
  for (Holder* holder : holders | std::views::reverse) {
    if (std::ranges::count((holder->*getBodies)(), body) > 0) return holder;
  }
  return nullptr;
}

// While an update has swept wires into sheets, only it knows which body stands for which.
template <typename Wireframe>
Wireframe* FindWireframe(const Interaction& session, const std::vector<Wireframe*>& wireframes,
                         const std::map<ZELMOBody, Wireframe*>& (UpdateManager::*getMap)() const,
                         const ZELMOBody& body, bool bodyIsParent) {
  // Leaves before the parent lookup, so a session without such wireframes pays nothing for the
  // question.
  if (wireframes.empty()) return nullptr;
  const ZELMOBody parent = bodyIsParent ? body : session.GetParentBody(body);
  const UpdateManager* update = session.GetUpdateManager();
  // An update whose map is still empty counts as no update at all, and the wire bodies decide.
  if (!update || (update->*getMap)().empty()) {
    return FindHolder(wireframes, &Wireframe::GetWireBodies, parent);
  }
  // Once the map has entries it alone decides. A parent that it lacks gives null, even when some
  // wireframe lists that body among its wire bodies.
  const auto entry = (update->*getMap)().find(parent);
  return entry == (update->*getMap)().end() ? nullptr : entry->second;
}

// Takes the list by value: destroying an object may change the session's own list, and the walk
// must not depend on that one.
template <typename T, typename Predicate>
void DestroyIf(Interaction& session, std::vector<T*> objects, Predicate predicate) {
  // The negated predicate drops the objects that do not match, so what stays in the copy is what
  // gets destroyed.
  std::erase_if(objects, std::not_fn(predicate));
  DestroyAll(session, objects);
}

}  // namespace

// ---- Seen bodies ----

void Interaction::AddSeenBody(const ZELMOBody& body) {
  // The parent goes into the set, not the body that was passed. A null or dead body is left out
  // without complaint.
  if (body.IsBody()) See(*state_, GetParentBody(body));
}

// With keepConstructionBodies each body is recorded as given, otherwise its parent is. Unlike
// AddSeenBody, this does not ask whether a tag still names a body, so that is up to the caller.
void Interaction::AddSeenBodies(const std::vector<Tag>& bodies, bool keepConstructionBodies) {
  for (Tag tag : bodies) {
    const ZELMOBody body(tag);
    See(*state_, keepConstructionBodies ? body : GetParentBody(body));
  }
}

// The body is looked up exactly as passed, without going to its parent. A body that was recorded
// through its parent has to be removed through that parent.
void Interaction::RemoveSeenBody(const ZELMOBody& body) {
  if (IsSeenBody(body)) state_->Modify().seenBodies.erase(body);
}

bool Interaction::IsSeenBody(const ZELMOBody& body) const {
  return state_->undo.seenBodies.contains(body);
}

// Each flag of the filter lifts one exclusion, and a body must get past all three tests to be
// listed. Whatever the list held before is dropped.
void Interaction::GetSeenBodies(std::vector<ZELMOBody>& bodies, SeenBodyFilter filter) const {
  bodies.clear();
  for (const ZELMOBody& body : state_->undo.seenBodies) {
    // This test comes first, so unless dead bodies are wanted the two questions below are put to
    // live ones only.
    if (!filter.includeDead && !body.IsBody()) continue;
    if (!filter.includeConstructionBodies && body.IsConstruction(GetVersion())) continue;
    if (!filter.includeBodiesOfParts && GetPart(body)) continue;
    bodies.push_back(body);
  }
}

void Interaction::BodyProcessInput(const ZELMOBody& body) {
  ProcessInputPartition(body.GetPartition());
  AddSeenBody(body);
}

void Interaction::ProcessInputTag(Tag entity) {
  const SLBUtils& utils = state_->utils;
  ProcessInputPartition(utils.EntityGetPartition(entity));
  // An entity that is not a body is stood for by the body that owns it. If that is no live body,
  // AddSeenBody records nothing.
  AddSeenBody(utils.IsBody(entity) ? ZELMOBody(entity) : GetOwningBody(entity));
}

void Interaction::ProcessInputTags(const std::vector<Tag>& entities) {
  for (Tag entity : entities) ProcessInputTag(entity);
}

// Does nothing while rollback is off, so callers need not ask first.
void Interaction::ProcessInputPartition(Tag partition) {
  if (IsRollbackEnabled()) GetRollbackManager()->AddRollingPartition(partition);
}

bool Interaction::ContainsGYXFeatures() {
  return std::ranges::any_of(state_->undo.seenBodies, [this](const ZELMOBody& body) {
    std::vector<Tag> features;
    // The set can still hold bodies that have died since they were seen, so each is tested before
    // its features are searched.
    return body.IsBody() &&
           body.FindFeatures(/*identifier=*/0, GetFeatureMultipleBodyParameters(body), features) &&
           !features.empty();
  });
}

// ---- Parent bodies ----

ZELMOBody Interaction::GetParentBody(const ZELMOBody& body, ResultType* result) const {
  // Hands over the session's map of known parents, which UpdateBodyToParentBodyCache brings up to
  // date.
  return body.GetParentBody(GetVersion(), &state_->parentBodies, result);
}

ZELMOBody Interaction::EntityGetParentBody(Tag entity, ResultType* result) const {
  return GetOwningParentBody(GetVersion(), entity, &state_->parentBodies, result);
}

void Interaction::UpdateBodyToParentBodyCache() {
  // Entries of dead bodies must go first, because the loop below asks every body that is left for
  // its parent.
  std::erase_if(state_->parentBodies,
                [this](const auto& entry) { return !state_->utils.IsEntity(entry.first); });
  for (auto& [body, parent] : state_->parentBodies) {
    // Asked without the map, so the parent is worked out afresh and not read back from the entry
    // that is being renewed.
    parent = ZELMOBody(body).GetParentBody(GetVersion()).GetTag();
  }
  state_->featureParameters->DropRecordsOfDeadBodies();
}

// The set has to hold parent bodies, since it is the entity's parent that is looked up in it.
bool Interaction::EntityIsInBodyList(Tag entity, const std::set<ZELMOBody>& bodies) const {
  return bodies.contains(EntityGetParentBody(entity));
}

// ---- Instanced bodies ----

void Interaction::GetAllInstancedBodies(std::vector<Tag>& bodies) const {
  // Two instances of one part name the same bodies, and the set keeps each of them once.
  std::set<Tag> instanced;
  for (const Instance* instance : GetInstances()) {
    for (const ZELMOBody& body : instance->GetZELMOPart().GetParentBodies()) {
      instanced.insert(body.GetTag());
    }
  }
  // Appends in tag order and keeps what the caller's list already held.
  bodies.insert(bodies.end(), instanced.begin(), instanced.end());
}

bool Interaction::IsBodyInstanced(const ZELMOBody& body) const {
  // Instanced parts are asked for their parent bodies, so the body is brought to its parent before
  // the comparison.
  const ZELMOBody parent = GetParentBody(body);
  return std::ranges::any_of(GetInstances(), [&parent](const Instance* instance) {
    return std::ranges::count(instance->GetZELMOPart().GetParentBodies(), parent) > 0;
  });
}

// ---- Stripping a body ----

void Interaction::CleanBody(const ZELMOBody& body) {
  if (!body.IsBody()) return;
  const SLBUtils& utils = state_->utils;
  std::vector<Tag> attributes;
  body.GetPartAttribs(GetReferenceAttDefTag(), attributes);
  // Deletes the entities that carry the reference attributes, not just the attributes.
  for (Tag attribute : attributes) utils.EntityDelete(utils.AttribGetOwner(attribute));
  // Here the owners stay, and only the attributes that mark them are deleted.
  if (body.GetPartAttribs(GetProfileEntityAttDefTag(), attributes) > 0) {
    utils.EntitiesDelete(attributes);
  }
}

void Interaction::MakeBodyBare(const ZELMOBody& body) {
  if (body.IsNull()) return;  // Else free geometry would count as lying on it.
  DestroyIf(*this, GetCoordinateSystems(),
            [&](const CoordinateSystem* system) { return system->GetBody() == body; });
  DestroyIf(*this, GetReferencesInMapOrder(), [&](const Reference* reference) {
    return GetOwningBody(reference->GetEntityTag()) == body;
  });
  const ZELMOPart part(this, body);
  DestroyIf(*this, GetInstances(),
            [&](const Instance* instance) { return instance->GetZELMOPart() == part; });
  // Each lookup gives at most one holder, the last one made, or null when the body has none of
  // that kind.
  std::vector<TaggedEntity*> holders = {GetProfile(body), GetSketch(body), GetPart(body)};
  DestroyObjects(holders);
}

// Profiles and sketches are not asked about here, so holding one does not by itself decide the
// answer.
bool Interaction::IsBareBody(const ZELMOBody& body) {
  return !IsBodyInstanced(body) && !IsBodyReferenced(body) && !GetPart(body);
}

// ---- Parts, profiles and sketches ----

Part* Interaction::GetPart(const ZELMOBody& body, bool bodyIsParent) const {
  // Pass bodyIsParent only for a body known to be a parent: it skips the lookup, and the parts are
  // searched for the body as it stands.
  if (GetParts().empty()) return nullptr;
  return FindHolder(GetParts(), &Part::GetParentBodies, bodyIsParent ? body : GetParentBody(body));
}

Profile* Interaction::GetProfile(const ZELMOBody& body, bool bodyIsParent) const {
  return FindWireframe(*this, GetProfiles(), &UpdateManager::GetProfileMap, body, bodyIsParent);
}

ThreeDSketch* Interaction::GetSketch(const ZELMOBody& body, bool bodyIsParent) const {
  return FindWireframe(*this, GetSketches(), &UpdateManager::GetSketchMap, body, bodyIsParent);
}

bool Interaction::IsProfileOrSketchBody(const ZELMOBody& body) const {
  return GetSketch(body) || GetProfile(body);
}

bool Interaction::IsProfileOrSketchEntity(Tag entity) const {
  return IsProfileEntity(entity) || IsSketchEntity(entity);
}

bool Interaction::IsProfileEntity(Tag entity, Profile** profile) const {
  Profile* found = GetProfiles().empty() ? nullptr : GetProfile(GetOwningBody(entity));
  // Written in both cases, so a caller that passes a pointer gets null when there is no profile.
  if (profile) *profile = found;
  return found != nullptr;
}

bool Interaction::IsProfileRelationType(RelationType type) {
  // Profiles hold neither the measures of solid faces alone (planar and half angles, minor radii)
  // nor the relations that hold faces in place (coplaxis, fixed, rigid).
  constexpr RelationType kNotInProfiles[] = {RelationTypePlanarAngle, RelationTypeHalfAngle,
                                             RelationTypeMinorRadius, RelationTypeCoPlaxis,
                                             RelationTypeFixed,       RelationTypeRigid};
  // The list names what is excluded, so a relation type that is not in it counts as one for
  // profiles.
  return std::ranges::find(kNotInProfiles, type) == std::ranges::end(kNotInProfiles);
}

bool Interaction::IsSketchEntity(Tag entity, ThreeDSketch** sketch) const {
  ThreeDSketch* found = GetSketches().empty() ? nullptr : GetSketch(GetOwningBody(entity));
  if (sketch) *sketch = found;
  return found != nullptr;
}

bool Interaction::EntityIsProfileEdge(Tag entity) const {
  return IsProfileEntity(entity) && state_->utils.IsEdge(entity);
}

bool Interaction::EntityIsSketchEdge(Tag entity) const {
  return IsSketchEntity(entity) && state_->utils.IsEdge(entity);
}

bool Interaction::EntityIsSketchVertex(Tag entity) const {
  return IsSketchEntity(entity) && state_->utils.IsVertex(entity);
}

bool Interaction::EntityIsSketchEdgeOrVertex(Tag entity) const {
  return IsSketchEntity(entity) && (state_->utils.IsEdge(entity) || state_->utils.IsVertex(entity));
}

bool Interaction::EntityIsProfileOrSketchEdge(Tag entity) const {
  return IsProfileOrSketchEntity(entity) && state_->utils.IsEdge(entity);
}

bool Interaction::EntityIsProfileOrSketchVertex(Tag entity) const {
  return IsProfileOrSketchEntity(entity) && state_->utils.IsVertex(entity);
}

bool Interaction::EntityIsInALoop(Tag entity) const {
  if (GetLoops().empty()) return false;
  std::vector<Tag> edges;
  if (state_->utils.IsEdge(entity)) {
    edges = {entity};
  } else if (state_->utils.IsVertex(entity)) {
    state_->utils.VertexGetOrientedEdges(entity, edges);
    // A closed edge with a single vertex comes back once for each of its ends, as {e, e}, and such
    // a vertex joins nothing. Two different edges {e, f} go on to the test below.
    const bool onlyClosesAnEdge = edges.size() == 2 && edges[0] == edges[1];
    if (onlyClosesAnEdge) return false;
  }
  // For an entity that is neither an edge nor a vertex the list is still empty, and the answer is
  // false.
  return std::ranges::any_of(edges, [this](Tag edge) {
    const Reference* reference = FindInReferenceMap(edge);
    return reference && reference->GetLoop();
  });
}

}  // namespace ZELMOUNIT017
