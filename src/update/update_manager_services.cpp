// What configure, the face changer, the rigid-feature steps and the API ask the update manager
// about the current operation. None of these changes its state.

#include "configure/framework/reblend_chain.h"
#include "foundation/assertion.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/parts/profile.h"
#include "model/parts/zelmo_part.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "solver/constructions/solver_construction.h"
#include "solver/core/solver.h"
#include "solver/graph/set.h"
#include "solver/operations/pattern_spacing_ops.h"
#include "solver/operations/replacement_lookup.h"
#include "solver/operations/solution_change_data.h"
#include "update/mapping_data.h"
#include "update/profile_sweep_manager.h"
#include "update/section.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

// Without a solver, or when the solver has no replacement lookup, nothing counts as being replaced
// and the answer is false.
bool UpdateManager::IsEntityBeingReplaced(Tag entity) const {
  ReplacementLookup* lookup = solver_ ? solver_->GetReplacementLookup() : nullptr;
  return lookup && lookup->IsBeingReplaced(entity);
}

// The lookup writes the replaced entity through its last argument, and that value is used only
// when the lookup answers true. A missing solver, a missing lookup and a false answer all give the
// null tag, so a caller cannot tell these cases apart.
Tag UpdateManager::GetDependentOffsetBeingReplaced(Tag entity) const {
  ReplacementLookup* lookup = solver_ ? solver_->GetReplacementLookup() : nullptr;
  Tag replaced = kNullTag;
  return lookup && lookup->IsDependentOffsetOfEntityBeingReplaced(entity, nullptr, &replaced)
             ? replaced
             : kNullTag;
}

// The solver is asked first; only when it reports no motion does the change recorded for the
// feature's representative face decide. With no solver and no recorded change, the transform is
// the identity and found is false.
void UpdateManager::GetFeatureTransform(Tag feature, Xform& transform, bool* found) const {
  transform = Xform::Identity();
  bool moved = false;
  if (solver_) solver_->GetFeatureTransform(feature, transform, &moved);
  if (!moved) {
    if (const auto face = rigidFeatureRepresentativeFaces_.find(feature);
        face != rigidFeatureRepresentativeFaces_.end()) {
      if (const GeometryChangeForUpdate* change = FindGeometryChange(face->second)) {
        transform = change->GetXform();
        moved = true;
      }
    }
  }
  // A caller that passes null for found cannot tell a feature that stayed put from one that was
  // moved by the identity.
  if (found) *found = moved;
}

// True means that the face belongs to a rigid feature with a representative face, not that the
// feature moved: with no recorded change the transform is the identity. On false, feature and
// transform stay as the caller had them.
bool UpdateManager::GetRigidFeatureTransformForFace(Tag face, Tag& feature,
                                                    Xform& transform) const {
  const Tag rigid = interaction_->TopolGetRigidFeature(face);
  const auto representative = rigidFeatureRepresentativeFaces_.find(rigid);
  if (rigid == kNullTag || representative == rigidFeatureRepresentativeFaces_.end()) return false;
  feature = rigid;
  transform = Xform::Identity();
  if (const GeometryChangeForUpdate* change = FindGeometryChange(representative->second)) {
    transform = change->GetXform();
  }
  return true;
}

// The pointer leads into geometryChangesForGYX_ itself, so use it before that container is changed
// and do not store it. Null means that no change is recorded for the entity.
const GeometryChangeForUpdate* UpdateManager::FindGeometryChange(Tag entity) const {
  const auto found = geometryChangesForGYX_.find(entity);
  return found == geometryChangesForGYX_.end() ? nullptr : &found->second;
}

bool UpdateManager::IsTransformWithinSymmetry(Tag entity, const GeometryChangeForUpdate& change) {
  // A change of radius reshapes the entity, so it cannot be a mere motion within its symmetry,
  // whatever the transform does. Both radii must be zero within tolerance before the transform is
  // worth testing.
  if (!IsLinearZero(change.GetRadius()) || !IsLinearZero(change.GetRadiusMinor())) return false;
  const SLBUtils utils;
  // The kernel tests invariance against a transform entity, so a temporary one is made from the
  // matrix. It is deleted below before the answer is returned; a new early return between the two
  // would leave it behind in the session.
  const Tag transform = utils.TransfCreateFromMatrix(change.GetTransform());
  if (transform == kNullTag) return false;
  const bool invariant = utils.GeomIsInvariantUnderTransf(transform, entity);
  utils.EntityDelete(transform);
  return invariant;
}

// Leaves the identity when there is no solver, no star or no main set, so the caller can apply the
// transform without testing for these cases.
void UpdateManager::GetStarTransform(Xform& transform, StarElement* star) const {
  transform = Xform::Identity();
  if (!solver_ || !star || !star->GetMainSet()) return;
  GeometryChangeForUpdate change;
  // The answer is a set of flags. The transform is taken whenever its bit is set, even if other
  // kinds of change are flagged with it.
  if (solver_->GetDimSysTransform(star->GetMainSet(), &change) & kChangeTransform) {
    transform = change.GetXform();
  }
}

// An empty body means that the feature has no temporary tool body. Otherwise the stored body stays
// as it is and the caller gets a copy, while the mapping data is redirected to that copy.
ZELMOBody UpdateManager::GetToolBodyCopy(Tag feature) {
  const auto tool = temporaryToolBodies_.find(feature);
  if (tool == temporaryToolBodies_.end()) return ZELMOBody();
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const Tag partition = interaction_->GetZELMOPartition();
  const Tag previous = utils.SessionGetCurrentPartition();
  // The copy has to be made while the session's partition is the current one. The previous
  // partition is put back right after the copy, so the caller's current partition is the same
  // before and after, and no switch happens when the two already agree.
  if (previous != partition) utils.PartitionSetCurrent(partition);
  const ZELMOBody copy = ZELMOBody(tool->second.body).Copy(interaction_->GetVersion());
  if (previous != partition) utils.PartitionSetCurrent(previous);

  MappingData* mapping = interaction_->FindMappingDataFromTag(tool->second.data.mappingData);
  // Without mapping data, or when the copy came out empty, there are no faces to redirect and the
  // result goes back as it is.
  if (!mapping || copy == ZELMOBody()) return copy;
  // Entries that name a face of the tool body now name the face of the copy with its identifier.
  std::vector<MappingData::Entry> entries(mapping->GetEntries().begin(),
                                          mapping->GetEntries().end());
  // The loop reads a snapshot while it edits the mapping. It runs from the last entry to the first
  // so that removing entry 5, for example, does not shift entries 0 to 4, which are still to be
  // visited by index.
  for (int index = static_cast<int>(entries.size()) - 1; index >= 0; --index) {
    const auto [key, value] = entries[index];
    const int identifier = utils.EntityGetIdentifier(value);
    // Identifier 0 cannot be matched between the body and its copy, so such an entry keeps its old
    // value.
    if (identifier == 0) continue;
    const Tag face = copy.FindEntityByIdentifier(EntityClass::kFace, identifier);
    // An entry also stays when the copy has no face with that identifier, or when it already names
    // the right face.
    if (face == kNullTag || face == value) continue;
    mapping->RemoveEntry(index);
    mapping->AddEntry(key, face, false);
  }
  return copy;
}

// Planes that the solver does not hold are ignored. For the others, every instance cut by a
// section on that plane is queued as its own (section, instance) pair.
void UpdateManager::AddSectionsOfPlane(const RefDefPair& plane) {
  if (!solver_ || !solver_->FindGeometry(plane)) return;
  for (Section* section : interaction_->GetSections()) {
    const Reference* onPlane = section->GetSectionPlane();
    if (!onPlane || onPlane->GetEntityTag() != plane.entity) continue;
    TaggedSet<Instance> instances;
    section->GetCutInstances(instances);
    for (Instance* instance : instances) sectionsToRegenerate_.emplace(section, instance);
  }
}

// ---- Profiles and sketches, through the current sweep ----

const ProfileMappingData* UpdateManager::GetProfileMappingData() const {
  // This is the address of a reference held by the sweep, so profileSweep_ must be set before any
  // of the profile queries below is used. An empty mapping, not a null pointer, tells them that
  // nothing was swept.
  return &profileSweep_->GetProfileMappingData();
}

namespace {

// The value of the entity in the map, when it has one that is not the null tag.
bool Lookup(const std::map<Tag, Tag>& map, Tag entity, Tag& value) {
  const auto found = map.find(entity);
  if (found == map.end() || found->second == kNullTag) return false;
  // The entity is passed by value and the result is written last, so a caller may pass the same
  // variable for both, as the MapTo methods below do. With an entry 7 to 12, a variable holding 7
  // becomes 12; without one it keeps 7.
  value = found->second;
  return true;
}

}  // namespace

// The answer has two sources. While the mapping has content, only its edges and the held entities
// count; with an empty mapping, a kernel edge counts if there are profiles and it belongs to one.
// The swept face is given only for an edge found in the mapping, so true with a null swept tag is
// a valid result.
bool UpdateManager::EntityIsProfileEdge(Tag entity, Tag* swept) const {
  if (swept) *swept = kNullTag;
  const ProfileMappingData* mapping = GetProfileMappingData();
  if (mapping && !mapping->IsEmpty()) {
    // A held entity stays a profile edge although nothing was swept from it.
    Tag face = kNullTag;
    if (!Lookup(mapping->GetEdgeToFace(), entity, face)) {
      return profileSweep_->GetHeldEntities().contains(entity);
    }
    if (swept) *swept = face;
    return true;
  }
  return !profileMap_.empty() && interaction_->GetSLBUtils().IsEdge(entity) &&
         interaction_->IsProfileEntity(entity);
}

// Works as for edges, with one difference: held entities are not consulted, so with a filled
// mapping a vertex without a swept edge is not a profile vertex.
bool UpdateManager::EntityIsProfileVertex(Tag entity, Tag* swept) const {
  if (swept) *swept = kNullTag;
  const ProfileMappingData* mapping = GetProfileMappingData();
  if (mapping && !mapping->IsEmpty()) {
    Tag edge = kNullTag;
    if (!Lookup(mapping->GetVertexToEdge(), entity, edge)) return false;
    if (swept) *swept = edge;
    return true;
  }
  return !profileMap_.empty() && interaction_->GetSLBUtils().IsVertex(entity) &&
         interaction_->IsProfileEntity(entity);
}

bool UpdateManager::EntityIsProfileEdgeOrVertex(Tag entity, Tag* swept) const {
  // Each call first resets swept to null, so a failed edge test leaves nothing stale for the
  // vertex test. For an edge swept receives a face, for a vertex an edge.
  return EntityIsProfileEdge(entity, swept) || EntityIsProfileVertex(entity, swept);
}

bool UpdateManager::EntityIsProfileSweptFace(Tag face, Tag* profileEdge) const {
  const ProfileMappingData* mapping = GetProfileMappingData();
  Tag edge = kNullTag;
  // There is no fallback to the profile map here: with an empty mapping no face has been swept,
  // and the answer is false. The profile edge is then reported as the null tag.
  const bool swept = mapping && Lookup(mapping->GetFaceToEdge(), face, edge);
  if (profileEdge) *profileEdge = edge;
  return swept;
}

bool UpdateManager::EntityIsProfileSweptEdge(Tag edge, Tag* profileVertex) const {
  const ProfileMappingData* mapping = GetProfileMappingData();
  Tag vertex = kNullTag;
  const bool swept = mapping && Lookup(mapping->GetEdgeToVertex(), edge, vertex);
  if (profileVertex) *profileVertex = vertex;
  return swept;
}

bool UpdateManager::EntityIsProfileSweptFaceOrEdge(Tag entity, Tag* profileEntity) const {
  // When the face test fails it has written null to profileEntity, and the edge test then
  // overwrites it with its own result.
  return EntityIsProfileSweptFace(entity, profileEntity) ||
         EntityIsProfileSweptEdge(entity, profileEntity);
}

// The tag is replaced in place, and left alone when the method answers false. A held edge has no
// swept face, so it gives false here although EntityIsProfileEdge accepts it.
bool UpdateManager::MapToSweptFaceIfEntityIsProfileEdge(Tag& entity) const {
  const ProfileMappingData* mapping = GetProfileMappingData();
  return mapping && Lookup(mapping->GetEdgeToFace(), entity, entity);
}

bool UpdateManager::MapToProfileEdgeIfEntityIsSweptFace(Tag& entity) const {
  const ProfileMappingData* mapping = GetProfileMappingData();
  return mapping && Lookup(mapping->GetFaceToEdge(), entity, entity);
}

bool UpdateManager::MapToSweptEdgeIfEntityIsProfileVertex(Tag& entity) const {
  const ProfileMappingData* mapping = GetProfileMappingData();
  return mapping && Lookup(mapping->GetVertexToEdge(), entity, entity);
}

bool UpdateManager::MapToProfileVertexIfEntityIsSweptEdge(Tag& entity) const {
  const ProfileMappingData* mapping = GetProfileMappingData();
  return mapping && Lookup(mapping->GetEdgeToVertex(), entity, entity);
}

bool UpdateManager::MapToSweptFacesIfEntitiesAreProfileEdges(Tags& entities) const {
  bool mapped = false;
  // The mapping call stands before the "or" so that it runs for every entity. With the operands
  // the other way round, the loop would stop mapping after the first success: of two profile edges
  // only the first would become a face.
  for (Tag& entity : entities) mapped = MapToSweptFaceIfEntityIsProfileEdge(entity) || mapped;
  return mapped;
}

bool UpdateManager::IsEquivalenceClassRepresentedByProxy(
    const EquivalenceClass* equivalenceClass) const {
  return equivalenceClass && proxyEquivalenceClasses_.contains(equivalenceClass->GetTag());
}

// The class is remembered by its tag, not by its pointer, and a null class is ignored.
void UpdateManager::RepresentEquivalenceClassByProxy(const EquivalenceClass* equivalenceClass) {
  if (equivalenceClass) proxyEquivalenceClasses_.insert(equivalenceClass->GetTag());
}

// The output chain is filled even when nothing was mapped, so it can be used whatever the answer
// is. Only the faces and the radius are carried over from the input chain.
bool UpdateManager::MapToSweptFacesIfEntitiesAreProfileEdges(const ReblendChain& in,
                                                             ReblendChain& out) const {
  Tags faces;
  in.GetBlendFaces(&faces);
  const bool mapped = MapToSweptFacesIfEntitiesAreProfileEdges(faces);
  out.SetFaceArray(faces);
  out.SetRadius(in.GetRadius());
  return mapped;
}

bool UpdateManager::MapToProfileEdgesIfEntitiesAreSweptFaces(Tags& entities) const {
  bool mapped = false;
  for (Tag& entity : entities) mapped = MapToProfileEdgeIfEntityIsSweptFace(entity) || mapped;
  return mapped;
}

bool UpdateManager::MapToSweptFacesAndEdgesIfEntitiesAreProfileEdgesAndVertices(
    EntityChangesForUpdate& changes) const {
  return changes.ReplaceProfileEntitiesWithSweptEntities(const_cast<UpdateManager&>(*this));
}

Tag UpdateManager::GetProfileEdgeForSweptFace(Tag face) const {
  // The parameter is a local copy and the answer of the mapping is not needed: a face that was not
  // swept from a profile stays unchanged and is returned itself.
  MapToProfileEdgeIfEntityIsSweptFace(face);
  return face;
}

// An entity outside the profiles owns itself. A profile entity is owned by the face or edge swept
// from it, if there is one. False with a null owner means that it is a profile entity without a
// swept counterpart, either because it is held or because the mapping is empty.
bool UpdateManager::GetOwningProfileOrSelf(Tag entity, Tag& owner) const {
  const ProfileMappingData* mapping = GetProfileMappingData();
  const bool profileEntity = EntityIsProfileEdgeOrVertex(entity);
  if (mapping && !mapping->IsEmpty()) {
    if (!profileEntity) {
      owner = entity;
      return true;
    }
    // A held profile edge was not swept: it has no owner in the sheet.
    owner = entity;
    // A failed edge mapping leaves owner equal to the entity, so the vertex mapping starts from
    // the original tag. After a successful one the vertex mapping is not tried, which keeps the
    // new face tag from being looked up again.
    if (!MapToSweptFaceIfEntityIsProfileEdge(owner) &&
        !MapToSweptEdgeIfEntityIsProfileVertex(owner)) {
      owner = kNullTag;
    }
    return owner != kNullTag;
  }
  owner = profileEntity ? kNullTag : entity;
  return !profileEntity;
}

// ---- Tracking of a profile edit: the sheets stand in for the wire bodies only during the update
// ----

namespace {

// Unlike Lookup, this also accepts an entry whose value is the null tag, since only the presence
// of the entity in the sheet matters to the caller.
bool IsKeyOf(const std::map<Tag, Tag>& map, Tag entity) { return map.contains(entity); }

}  // namespace

// Rewrites the three lists from sheet entities to the wire body entities they stand for. Entities
// outside the profiles stay in the modified and created lists, and with an empty mapping all three
// lists stay as they are.
void UpdateManager::ProcessTrackingDataEntitiesForProfileEdit(Tags& created, Tags& modified,
                                                              Tags& deleted, bool mapVertices) {
  const ProfileMappingData* mapping = GetProfileMappingData();
  if (!mapping || mapping->IsEmpty()) return;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const std::set<Tag>& held = profileSweep_->GetHeldEntities();

  // Collected from the unfiltered lists, because the filter on the modified edges needs to know
  // about swept faces, which are dropped from the results.
  std::set<Tag> changed(deleted.begin(), deleted.end());
  changed.insert(modified.begin(), modified.end());

  Tags keptDeleted;
  for (const Tag entity : deleted) {
    if (EntityIsProfileEdge(entity)) {
      keptDeleted.push_back(entity);
      continue;
    }
    Tag vertex = kNullTag;
    if (EntityIsProfileSweptEdge(entity, &vertex)) {
      // A swept edge stands for a profile vertex, which is reported in its place only if the
      // caller wants vertices.
      if (mapVertices) keptDeleted.push_back(vertex);
      continue;
    }
    if (EntityIsProfileSweptFace(entity)) continue;
    // The far side of the sheet has no counterpart in the wire body, so its loss is not reported.
    if (IsKeyOf(mapping->GetEdgeToOppositeEdge(), entity) ||
        IsKeyOf(mapping->GetVertexToOppositeVertex(), entity) ||
        IsKeyOf(mapping->GetOppositeToProfileEntity(), entity)) {
      continue;
    }
    keptDeleted.push_back(entity);
  }

  Tags keptModified;
  for (const Tag entity : modified) {
    if (!interaction_->IsProfileEntity(entity)) {
      keptModified.push_back(entity);
      continue;
    }
    if (!utils.IsEdge(entity)) continue;
    Tag face = kNullTag;
    // For a held edge the first test succeeds but face stays null, so the edge goes on to the
    // check of held entities below.
    if (EntityIsProfileEdge(entity, &face) && face != kNullTag) {
      // The edge counts as modified only if the face swept from it was itself modified or deleted.
      // If edge 7 has face 12 and 12 is in neither list, 7 is dropped.
      if (changed.contains(face)) keptModified.push_back(entity);
      continue;
    }
    if (held.contains(entity)) {
      keptModified.push_back(entity);
      continue;
    }
    Tag vertex = kNullTag;
    if (mapVertices && EntityIsProfileSweptEdge(entity, &vertex)) keptModified.push_back(vertex);
  }

  Tags keptCreated;
  for (const Tag entity : created) {
    Profile* profile = nullptr;
    if (!interaction_->IsProfileEntity(entity, &profile)) {
      keptCreated.push_back(entity);
      continue;
    }
    // An edge already known to the mapping or held is not new; of the rest, only edges that lie in
    // the profile's wire body are reported as created.
    if (!utils.IsEdge(entity) || EntityIsProfileEdge(entity)) continue;
    if (profile && profile->IsWireBodyEdge(entity)) keptCreated.push_back(entity);
  }

  deleted = std::move(keptDeleted);
  modified = std::move(keptModified);
  created = std::move(keptCreated);
}

// Translates one tracking record in place. False is given only when a profile body produced
// something other than a face, and the record is then still untouched, since the first loop merely
// reads it. Records of another kind, and records without a profile, pass unchanged with true.
bool UpdateManager::ProcessTrackingDataEntitiesForProfileEdit(GYX_ENTITY_track_record_r_s& record) {
  const ProfileMappingData* mapping = GetProfileMappingData();
  if (!mapping || mapping->IsEmpty() || record.kind != GYX_track_map_c) return true;
  const SLBUtils& utils = interaction_->GetSLBUtils();

  // What a profile body makes during the edit can only be a face of its sheet.
  Profile* profile = nullptr;
  for (const Tag product : record.products) {
    Profile* owner = nullptr;
    if (!interaction_->IsProfileEntity(product, &owner)) continue;
    if (!utils.IsFace(product)) return false;
    profile = owner;
  }

  std::set<Tag> sourceEdges;
  for (Tag& source : record.sources) {
    // If the products already named a profile, all sources are tried for mapping. If not, sources
    // are skipped until one belongs to a profile, and from that one on the rest are tried without
    // a further ownership test.
    if (!profile && !interaction_->IsProfileEntity(source, &profile)) continue;
    if (MapToProfileEdgeIfEntityIsSweptFace(source)) sourceEdges.insert(source);
  }
  if (!profile) return true;

  for (Tag& product : record.products) {
    if (!utils.IsFace(product)) continue;
    const Tag edge = profile->FindWireBodyEdgeForSweptFace(product);
    // This may store the null tag, when the wire body has no edge for the product face.
    product = edge;
    // An edge that is also among the sources would be reported as made from itself. For such an
    // edge the face now swept from it is looked up, and the product becomes the wire body edge of
    // that face, provided the face still exists.
    if (edge == kNullTag || !sourceEdges.contains(edge)) continue;
    Tag face = edge;
    if (MapToSweptFaceIfEntityIsProfileEdge(face) && utils.IsEntity(face)) {
      product = profile->FindWireBodyEdgeForSweptFace(face);
    }
  }
  return true;
}

}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {

// Handles a chamfer between exactly two planar faces, one on each side. Both entries of sides and
// of orientations receive the same value, and the two vectors are written only once all the
// geometry has been found.
bool UpdateManager::GetChamferEditSides(Tag chamfer, const std::vector<std::vector<Tag>>& unders,
                                        std::vector<ChamferOrientationType>& sides,
                                        std::vector<GYX_orientation>& orientations,
                                        ResultType& result) const {
  if (unders.size() != 2 || unders[0].size() != 1 || unders[1].size() != 1) {
    result = ResultTypeNotSupported;
    return false;
  }
  const SLBUtils& utils = interaction_->GetSLBUtils();
  Vec firstPoint;
  Dir firstNormal;
  Vec secondPoint;
  Dir secondNormal;
  GeometryQuery first;
  first.position = &firstPoint;
  first.direction = &firstNormal;
  GeometryQuery second;
  second.position = &secondPoint;
  second.direction = &secondNormal;
  Vec linePoint;
  Dir lineDirection;
  // The position of the edge is taken from the line in which the two planes meet, so planes
  // without such a line are a failure like faces that are not planar.
  if (utils.GetGeometryData(unders[0][0], first) != EntityClass::kPlane ||
      utils.GetGeometryData(unders[1][0], second) != EntityClass::kPlane ||
      !IntersectPlanes(firstPoint, firstNormal, secondPoint, secondNormal, &linePoint,
                       &lineDirection)) {
    result = ResultTypeFailure;
    return false;
  }
  Vec onChamfer;
  if (!utils.FaceParameteriseVector(chamfer, utils.PlanarFaceGetOrigin(chamfer), &onChamfer)) {
    result = ResultTypeFailure;
    return false;
  }
  // From the edge that the unders meet in, towards the chamfer. A chamfer that cuts a convex edge
  // away looks back at that edge, out of the material: the way into the material leads from the
  // edge to the chamfer. One that fills a concave edge looks away from it.
  Vec towards = onChamfer - linePoint;
  // Removes the part that runs along the edge, leaving the direction square to it. With the edge
  // on the z axis through the origin, line point (0, 0, 0) and chamfer point (1, 1, 5), this turns
  // (1, 1, 5) into (1, 1, 0).
  towards = towards - Vec(lineDirection) * towards.Dot(Vec(lineDirection));
  // The face's own normal: its plane's, turned where the face runs against the plane.
  const bool behind = towards.Dot(Vec(utils.PlanarFaceGetOrientedNormal(chamfer))) < 0.0;
  sides.assign(2, behind ? ChamferOrientationTypeBehind : ChamferOrientationTypeInFront);
  orientations.assign(2, behind ? GYX_orientation_behind_c : GYX_orientation_in_front_c);
  // The result is not set on success, so it must come in as ok: an error already stored in it
  // makes the method answer false although the sides are filled.
  return result == ResultTypeOk;
}

}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {

// The returned type means something only if result was not set to an error. Both error cases
// return the value-initialized type, which alone cannot be told from a real one.
ContourFlangeEditType UpdateManager::GetContourFlangeEditType(ContourFlange* flange,
                                                              ResultType& result) const {
  if (!IsConfigured()) {
    result = ResultTypeOperationNotConfigured;
    return ContourFlangeEditType{};
  }
  const auto found = contourFlangeEditTypes_.find(flange);
  if (found == contourFlangeEditTypes_.end()) {
    result = ResultTypeFailure;
    return ContourFlangeEditType{};
  }
  return found->second;
}

bool UpdateManager::GetContourFlangeBendPosition(Tag face, ContourFlangePosition& position,
                                                 ResultType& result) const {
  if (!IsConfigured()) {
    result = ResultTypeOperationNotConfigured;
    return false;
  }
  const auto found = contourFlanges_.bendPositions.find(face);
  // A face without a bend position is an ordinary negative answer: result is left alone, unlike in
  // the case where nothing is configured.
  if (found == contourFlanges_.bendPositions.end() || found->second.empty()) return false;
  // A bend face may be listed at several positions; the first one recorded is given.
  position = found->second.front();
  return true;
}

}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {

void UpdateManager::AddSectionsOfPart(Tag entity) {
  const ZELMOPart part(interaction_, entity);
  for (Section* section : interaction_->GetSections()) {
    TaggedSet<Instance> instances;
    section->GetCutInstances(instances);
    for (Instance* instance : instances) {
      // Instances are compared by the part they show, so several instances of the same part in one
      // section are all queued.
      if (instance->GetZELMOPart() == part) sectionsToRegenerate_.emplace(section, instance);
    }
  }
}

Tag UpdateManager::PrepareSweptConicChange(Tag entity, GeometryChangeForUpdate& change) {
  const ZELMOBody body = interaction_->EntityGetParentBody(entity);
  // The new curve is created for the entity's parent body and in the partition of that body, not
  // in whichever partition is current.
  return change.CreateConicCurve(body, body.GetPartition());
}

void UpdateManager::DebugCheckSolutionChangeDataDoNotContainSweptEntities(
    const SolutionChangeData& data) {
  std::vector<Tag> changed;
  data.GetChangedEntities(changed);
  for (Tag entity : changed) {
    // Changed entities must not name a face or edge swept from a profile; such a tag here means
    // that it was not mapped back to its profile edge or vertex.
    ZELMO_ASSERT(!EntityIsProfileSweptFaceOrEdge(entity));
  }
}

}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {

void UpdateManager::GetEditFacePatternData(
    Pattern* pattern,
    std::pair<std::vector<EditFacePatternActionType>, std::vector<EditFacePatternActionType>>&
        actions) const {
  const auto* edit = dynamic_cast<const SolverEditPattern*>(interaction_->GetOperation());
  // The actions stay as the caller set them unless the current operation is an edit of this very
  // pattern.
  if (!edit || edit->GetPattern() != pattern) return;
  actions = {edit->GetFirstDirectionActions(), edit->GetSecondDirectionActions()};
}

}  // namespace ZELMOUNIT017
