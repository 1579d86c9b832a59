/*
 * Keeps a frame, an origin point and up to three axis lines held through references, for a joint,
 * a body or a rigid feature, and tells which geometry moves with it. Create analyses the entity,
 * returns the system it already has or makes one, and fills the frame of a joint or rigid feature.
 * The analysis is cached beside the fields, so it must be dropped whenever the entity changes.
 * Axes need an origin first, because their lines are drawn through it. SetDirections and
 * SetConstrainingType also write the attribute, while SetOrigin leaves that to its caller.
 */
#include "model/datums/coordinate_system.h"

#include <algorithm>
#include <set>

#include "corvane/geometry.h"
#include "foundation/aligned_box.h"
#include "foundation/enum_names.h"
#include "foundation/line_plane_geometry.h"
#include "io/comparison.h"
#include "io/entity_io.h"
#include "io/object_io.h"
#include "kernel/slb_utils.h"
#include "model/datums/csys_attrib_data.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "toolkit/connectors.h"
#include "toolkit/features.h"
#include "toolkit/items.h"
#include "update/model.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using Kind = CoordinateSystemKind;

// The places in the frame.
constexpr int kOrigin = 0;
// The x, y and z axes take places 1 to 3, so place 3 is filled from directions[2].
constexpr int kFirstAxis = 1;
// The origin and three axes. The snapshot's attribute names must keep the same number and order.
constexpr int kElementCount = 4;

// The kernel makes no geometry beyond this coordinate.
constexpr double kModelSpaceLimit = 500.0;

// Slides a point that lies outside the model space along a line, into the middle of it.
bool BringIntoModelSpace(Vec& point, const Dir& direction) {
  // The largest coordinate decides, and the limit itself is inside: (500, 0, 0) stays, (600, 10,
  // 0) is moved.
  if (std::max({std::abs(point.x), std::abs(point.y), std::abs(point.z)}) <= kModelSpaceLimit) {
    return true;
  }
  constexpr double kLimit = kModelSpaceLimit;
  const CoordinateRange space{-kLimit, kLimit, -kLimit, kLimit, -kLimit, kLimit};
  // The point is both input and output, hence the copy. For (600, 10, 0) along x, the chord runs
  // from (-500, 10, 0) to (500, 10, 0), and its middle is (0, 10, 0).
  return LineRangeChordMidpoint(space, Vec(point), direction, point);
}

bool ReadDirection(const Reference* axis, Dir& direction) {
  // Without an axis `direction` keeps its old value, so the caller must test the return, which
  // tells only whether the axis exists.
  if (axis) SLBUtils().GetGeometryData(axis->GetEntityTag(), {.direction = &direction});
  return axis != nullptr;
}

// Puts a new line under an existing axis, so that everything that refers to the old line follows.
// The old line is deleted last, when no reference found here still names it.
void ReplaceLine(Reference& axis, Tag newLine) {
  Interaction* interaction = axis.GetInteraction();
  const Tag oldLine = axis.GetEntityTag();
  std::vector<Reference*> references;
  Reference::FindInteractionReferences(interaction, oldLine, references);
  for (Reference* reference : references) reference->ReplaceEntityTag(newLine);
  // Covers an axis that the search did not list. If it was listed, its tag has already changed and
  // the test fails.
  if (axis.GetEntityTag() == oldLine) axis.ReplaceEntityTag(newLine);
  interaction->GetSLBUtils().EntityDelete(oldLine);
}

// Complex features are made again after a change, so their faces are not carried along.
void AppendFacesOutsideComplexFeatures(Interaction& interaction, const ZELMOBody& body,
                                       std::vector<Tag>& entities) {
  const int version = interaction.GetVersion();
  FeatureMultipleBodyParameters& parameters = interaction.GetFeatureMultipleBodyParameters(body);
  std::vector<Tag> features;
  body.FindFeaturesOfType(version, /*identifier=*/0, GYX_feat_complex_c, parameters, features);
  // Collects the topology of all these features before the faces are filtered. Entries that are
  // not faces do no harm, since only faces are looked up.
  std::set<Tag> remade;
  for (const Tag feature : features) {
    std::vector<Tag> topols;
    ToolkitFeatAskTopolsFilter50680(version, feature, parameters, topols);
    remade.insert(topols.begin(), topols.end());
  }

  std::vector<Tag> faces;
  body.GetFaces(version, &faces);
  std::ranges::copy_if(faces, std::back_inserter(entities),
                       [&](Tag face) { return !remade.contains(face); });
}

void AppendLaminarEdges(int version, const ZELMOBody& body, std::vector<Tag>& entities) {
  const SLBUtils utils;
  std::vector<Tag> edges;
  body.GetEdges(version, &edges);
  std::ranges::copy_if(edges, std::back_inserter(entities),
                       [&](Tag edge) { return utils.EdgeIsLaminar(edge); });
}

// Compares the sizes of the boxes, not their places. A box from (0, 0, 0) to (2, 3, 1) equals one
// from (10, 0, 0) to (12, 3, 1), but a body turned so that its extents change places differs.
bool HaveEqualExtents(const ZELMOBody& first, const ZELMOBody& second) {
  const auto extentOf = [](const ZELMOBody& body) {
    AlignedBox box;
    SLBUtils().TopolFindBox(body.GetTag(), box);
    return box.max - box.min;
  };
  const Vec difference = extentOf(first) - extentOf(second);
  return std::max({std::abs(difference.x), std::abs(difference.y), std::abs(difference.z)}) <
         LinearTolerance;
}

bool DoIOOptionalInstance(const Interaction* interaction, SnapshotXMLIO& io, const char* attribute,
                          Instance*& instance) {
  // An absent instance is simply not written. On reading, the pointer is always looked for.
  return (io.IsWriting() && !instance) || DoIOObjectPointer(interaction, io, attribute, instance);
}

bool DoIOAuxiliaryBody(Interaction* interaction, SnapshotXMLIO& io, ZELMOBody& body) {
  int record = 0;
  int index = 0;
  if (io.IsWriting()) {
    // A null body writes nothing and still succeeds.
    if (body.IsNull()) return true;
    if (!io.GetIdsFromTag(body.GetTag(), record, index)) return false;
  }
  if (!io.DoIOIDReference("auxiliaryBodyId", record) || !io.DoIO("auxiliaryBodyIndex", index)) {
    return false;
  }
  // Record 0 means that no body was named, and `body` stays as it was.
  if (io.IsWriting() || record == 0) return true;
  body = ZELMOBody(io.GetTagFromIds(record, index));
  // Identifiers that lead to no body give a null handle, which is accepted without being
  // processed.
  if (body.IsNotNull()) interaction->BodyProcessInput(body);
  return true;
}

}  // namespace

// ---- Making

CoordinateSystem* CoordinateSystem::Create(Interaction* interaction, Tag entity) {
  // Tested before the tag is processed as input, so anything that is not an item leaves the
  // interaction alone.
  if (!ToolkitIsItem(interaction->GetVersion(), entity)) return nullptr;
  interaction->ProcessInputTag(entity);

  std::vector<Tag> counterparts;
  const std::optional<Analysis> analysis = AnalyseEntity(interaction, entity, &counterparts);
  if (!analysis) {
    // An entity that cannot have a system may still carry an attribute of one, which is removed
    // here.
    if (const Tag stray = FindAttribute(interaction, entity)) SLBUtils().EntityDelete(stray);
    return nullptr;
  }
  // The counterparts from the analysis are searched too, so asking through another of them finds
  // the same system instead of making a second.
  if (CoordinateSystem* existing = interaction->FindCoordinateSystem(entity, &counterparts)) {
    return existing;
  }

  auto* system = new CoordinateSystem(interaction);
  system->fields_.entity = entity;
  system->fields_.mainBody = interaction->EntityGetParentBody(entity);
  system->analysis_ = analysis;
  system->NotifyCreated();
  // The system has been announced by now, so a later failure must go through Destroy rather than a
  // plain delete.
  system->NotifyAdded();

  // A system on a body gets no frame here: it comes back without an origin until one is set.
  if (analysis->kind == Kind::kRigidFeature) system->InitialiseFromAttribute(analysis->featureFace);
  // A system must have a main body. The joint's geometry is read only after that test, since its
  // new point and line are made for that body.
  if (system->fields_.mainBody.IsNull() ||
      (analysis->kind == Kind::kJoint && !system->InitialiseFromJoint())) {
    system->Destroy();
    return nullptr;
  }
  return system;
}

bool CoordinateSystem::InitialiseFromJoint() {
  Interaction* interaction = GetInteraction();
  const Tag joint = fields_.entity;
  // A joint's frame is worked out from its connector, not read from an attribute, so one found on
  // it is removed.
  if (const Tag stray = FindAttribute(interaction, joint)) SLBUtils().EntityDelete(stray);

  FeatureMultipleBodyParameters& parameters = interaction->GetFeatureMultipleBodyParameters(joint);
  const ConnectorAxisType axisType = interaction->GetConnectorAxisType();
  Vec onAxis;
  Dir direction;
  ResultType result = ResultTypeOk;
  ToolkitJointConnectorGeometry(parameters, joint, axisType, onAxis, direction, result,
                                /*allowFallback=*/true);
  if (result != ResultTypeOk) return false;

  Vec origin = ToolkitJointConnectorOrigin(parameters, joint, axisType, result);
  // The order matters: the origin is brought within the limit before the point is made, and the
  // axis needs that point. Only x is given a direction, so a joint's frame has no y or z axis.
  // Create destroys the system if any step fails.
  return result == ResultTypeOk && BringIntoModelSpace(origin, direction) && SetOrigin(origin) &&
         SetAxisDirections({&direction, nullptr, nullptr});
}

// ---- The entity

std::optional<CoordinateSystem::Analysis> CoordinateSystem::AnalyseEntity(
    Interaction* interaction, Tag entity, std::vector<Tag>* counterparts) {
  const int version = interaction->GetVersion();
  // Create has tested this already, but GetAnalysis comes here directly, perhaps after the entity
  // has died.
  if (!ToolkitIsItem(version, entity)) return std::nullopt;

  const EntityClass entityClass = ToolkitItemEntityClass(version, entity);
  if (entityClass == EntityClass::kJoint) return Analysis{Kind::kJoint, entity};
  // A construction body is refused: it falls through to the feature test, which its class cannot
  // pass, and ends with no analysis.
  if (entityClass == EntityClass::kBody && !ZELMOBody(entity).IsConstruction(version)) {
    return Analysis{Kind::kBody, entity};
  }
  Analysis feature{Kind::kRigidFeature, entity};
  // The search may put another entity in the analysis than the one asked about, as well as the
  // face that the frame is checked against.
  if (entityClass == EntityClass::kFeature &&
      interaction->GetRigidFeatureFirstAnalyticFace(entity, feature.featureFace, &feature.entity,
                                                    counterparts)) {
    return feature;
  }
  return std::nullopt;
}

const std::optional<CoordinateSystem::Analysis>& CoordinateSystem::GetAnalysis(bool afresh) const {
  // An empty result is not remembered as an answer: as long as the analysis fails, each call tries
  // again.
  if (afresh || !analysis_) analysis_ = AnalyseEntity(GetInteraction(), fields_.entity);
  return analysis_;
}

void CoordinateSystem::SetCoordinateSystemEntity(Tag entity) {
  if (entity == fields_.entity) return;
  Modify().entity = entity;
  // The cached analysis describes the old entity. The next GetAnalysis makes a new one.
  analysis_.reset();
}

ZELMOBody CoordinateSystem::GetBody() const {
  // The stored body wins. The entity is asked only when none is stored, and with neither the
  // result is null.
  if (fields_.mainBody.IsNotNull() || fields_.entity == kNullTag) return fields_.mainBody;
  return GetInteraction()->EntityGetParentBody(fields_.entity);
}

bool CoordinateSystem::GetEntityKind(Kind& kind, Tag* featureFace) const {
  // Without an analysis the kind reads as a joint with a null face. That is only a filler, so test
  // the return value before using `kind`.
  const Analysis found = GetAnalysis().value_or(Analysis{Kind::kJoint, kNullTag});
  kind = found.kind;
  if (featureFace) *featureFace = found.featureFace;
  return analysis_.has_value();
}

bool CoordinateSystem::RefreshEntityKind(Kind& kind, Tag* featureFace) const {
  analysis_.reset();
  return GetEntityKind(kind, featureFace);
}

bool CoordinateSystem::IsRigidFeatureCoordinateSystem(bool reanalyse) const {
  // The live test comes first because a cached analysis can outlast its entity.
  return SLBUtils().IsEntity(fields_.entity) && GetAnalysis(reanalyse) &&
         analysis_->kind == Kind::kRigidFeature;
}

bool CoordinateSystem::IsStale() const {
  // Must be made afresh, since a cached analysis would hide the very change that is looked for. A
  // rigid feature also needs an origin and a live attribute; a body or joint may lack both.
  if (!GetAnalysis(/*afresh=*/true)) return true;
  return analysis_->kind == Kind::kRigidFeature &&
         (!GetOrigin() || !SLBUtils().IsEntity(fields_.attribute));
}

// ---- The frame

Tag CoordinateSystem::GetOriginPoint() const {
  return GetOrigin() ? GetOrigin()->GetEntityTag() : kNullTag;
}

bool CoordinateSystem::GetOriginVec(Vec& origin) const {
  if (GetOrigin()) SLBUtils().GetGeometryData(GetOriginPoint(), {.position = &origin});
  return GetOrigin() != nullptr;
}

bool CoordinateSystem::GetXAxisDir(Dir& direction) const {
  return ReadDirection(GetXAxis(), direction);
}

bool CoordinateSystem::GetYAxisDir(Dir& direction) const {
  return ReadDirection(GetYAxis(), direction);
}

bool CoordinateSystem::GetZAxisDir(Dir& direction) const {
  return ReadDirection(GetZAxis(), direction);
}

void CoordinateSystem::AppendReferenceEntities(std::vector<Tag>& entities) const {
  // Missing elements are skipped, so a place in the list does not tell which axis it is: with only
  // an origin and z, the z line comes second.
  for (const Reference* element : fields_.frame) {
    if (element) entities.push_back(element->GetEntityTag());
  }
}

void CoordinateSystem::AppendReferenceRefDefPairs(std::vector<RefDefPair>& pairs) const {
  for (const Reference* element : fields_.frame) {
    if (element) pairs.push_back(element->GetRefDefPair());
  }
}

bool CoordinateSystem::ValidateOriginToSet(const Vec& origin) const {
  if (!GetAnalysis()) return false;
  // Only a rigid feature limits where the origin may go.
  if (analysis_->kind != Kind::kRigidFeature) return true;
  // The proposed origin is tried in a copy of the system's data, together with the present axes,
  // so a refusal leaves the frame untouched.
  CSysAttribData record(this);
  record.origin = origin;
  return record.ValidateData(analysis_->featureFace);
}

bool CoordinateSystem::ValidateAndSetOrigin(const Vec& origin, bool writeAttribute) {
  if (!ValidateOriginToSet(origin) || !SetOrigin(origin)) return false;
  // Reached only when the origin has really been set, so a refused one is never written.
  if (writeAttribute) WriteAttribute();
  return true;
}

bool CoordinateSystem::SetOrigin(const Vec& origin) {
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  Vec current;
  // With no origin yet, a point is made and adopted. Otherwise the existing geometry is moved,
  // which keeps its references.
  if (!GetOriginVec(current)) return AdoptGeometry(kOrigin, utils.PointCreate(origin, GetBody()));

  std::vector<Tag> geometries;
  AppendReferenceEntities(geometries);
  // The whole frame moves, so that the axes still pass through the origin. From (1, 2, 0) to (4,
  // 2, 5) each element shifts by (3, 0, 5). The transform is a kernel entity of its own and is
  // deleted whether or not the move succeeds.
  const Tag translation = utils.TransfCreateTranslation(origin - current);
  const bool moved = Model::GeomTransform(GetInteraction(), geometries, translation) == 0;
  utils.EntityDelete(translation);
  return moved;
}

// A null direction removes that axis, so passing x alone leaves a frame of origin and x.
bool CoordinateSystem::SetDirections(const Dir* x, const Dir* y, const Dir* z) {
  if (!SetAxisDirections({x, y, z})) return false;
  WriteAttribute();
  return true;
}

bool CoordinateSystem::SetAxisDirections(const Directions& directions) {
  const auto areSquare = [](const Dir* a, const Dir* b) {
    // A missing direction is square to anything, which lets partial frames through.
    return !a || !b || a->IsPerpendicular(*b);
  };
  const auto [x, y, z] = directions;
  Vec origin;
  // All refusals come before the first change: a missing origin or two directions that are not
  // perpendicular leave the frame as it was.
  if (!GetOriginVec(origin) || !areSquare(x, y) || !areSquare(y, z) || !areSquare(z, x)) {
    return false;
  }

  NotifyModified();
  for (int element = kFirstAxis; element < kElementCount; ++element) {
    const Dir* direction = directions[element - kFirstAxis];
    if (!direction) {
      DeleteElement(element);
      continue;
    }
    const Tag line = GetInteraction()->GetSLBUtils().LineCreate(origin, *direction, GetBody());
    if (line == kNullTag) return false;
    // An existing axis keeps its reference and only changes its line, so other users of it follow.
    // A new one needs a reference made for it.
    if (Reference* axis = fields_.frame[element]) {
      ReplaceLine(*axis, line);
    } else if (!AdoptGeometry(element, line)) {
      return false;
    }
  }
  return true;
}

// Geometry that cannot be referenced is deleted.
bool CoordinateSystem::AdoptGeometry(int element, Tag geometry) {
  // Lets callers pass the result of a creation call straight in, failed or not.
  if (geometry == kNullTag) return false;
  Reference* reference = Reference::Create(GetInteraction(), geometry);
  if (!reference) {
    SLBUtils().EntityDelete(geometry);
    return false;
  }
  Modify().frame[element] = reference;
  // The place in the frame and this registration belong together; RemoveReference undoes both.
  reference->AddUsingObject(this);
  return true;
}

void CoordinateSystem::DeleteElement(int element) {
  Reference* reference = fields_.frame[element];
  if (!reference) return;
  // The place is cleared first, so that the frame never holds a reference whose geometry is being
  // destroyed.
  RemoveReference(reference);
  Reference::DestroyEntityAndReferences(GetInteraction(), reference->GetEntityTag());
}

void CoordinateSystem::Unset() {
  // With neither an attribute nor a main body the frame is left alone.
  if (fields_.attribute == kNullTag && fields_.mainBody.IsNull()) return;
  RemoveAttribute();
  for (int element = 0; element < kElementCount; ++element) DeleteElement(element);
}

bool CoordinateSystem::SetConstrainingType(CoordinateSystemConstrainingType type) {
  // An unchanged type counts as success and does not rewrite the attribute.
  if (type == fields_.constrainingType) return true;
  Modify().constrainingType = type;
  WriteAttribute();
  return true;
}

// ---- What moves with the frame

ZELMOBody CoordinateSystem::GetAuxiliaryBody() const {
  const Instance* instance = fields_.auxiliaryBodyInstance;
  if (fields_.auxiliaryBody.IsNotNull() || !instance) return fields_.auxiliaryBody;
  const std::vector<ZELMOBody>& bodies = instance->GetZELMOPart().GetParentBodies();
  // A body reached through an instance must be the only one in its part. With two there is no
  // telling which is meant, so the result is null.
  return bodies.size() == 1 ? bodies.front() : ZELMOBody();
}

bool CoordinateSystem::SetAuxiliaryBody(Tag tag) {
  // An auxiliary body and an auxiliary instance exclude each other, and either setter refuses
  // while the other is held.
  if (fields_.auxiliaryBodyInstance || !GetOrigin()) return false;
  Interaction* interaction = GetInteraction();
  const ZELMOBody body(tag);
  // The null tag clears the auxiliary body. Any other must be a live body in the same part as this
  // system's body, but neither that body itself nor a construction body.
  if (body.IsNotNull() &&
      (!body.IsBody() || body == GetBody() || interaction->GetParentBody(body) != body ||
       ZELMOPart(interaction, body) != ZELMOPart(interaction, GetBody()))) {
    return false;
  }
  Modify().auxiliaryBody = body;
  return true;
}

void CoordinateSystem::GetAuxiliaryBodyInstance(Instance*& auxiliary, Instance*& csysBody) const {
  auxiliary = fields_.auxiliaryBodyInstance;
  csysBody = fields_.csysBodyInstance;
}

bool CoordinateSystem::SetAuxiliaryBodyInstance(Instance* auxiliary, Instance* csysBody) {
  // The two instances are given together or cleared together.
  if (fields_.auxiliaryBody.IsNotNull() || (auxiliary == nullptr) != (csysBody == nullptr)) {
    return false;
  }
  // Here the auxiliary body lies in a different part, the reverse of SetAuxiliaryBody. Its part
  // must hold one parent body, so that GetAuxiliaryBody can name it, and the other instance must
  // be of this system's own part. A null pair skips these tests.
  if (auxiliary && (auxiliary->GetZELMOPart() == csysBody->GetZELMOPart() ||
                    auxiliary->GetZELMOPart().GetParentBodies().size() != 1 ||
                    csysBody->GetZELMOPart() != ZELMOPart(GetInteraction(), GetBody()))) {
    return false;
  }
  SetInstances(auxiliary, csysBody);
  return true;
}

void CoordinateSystem::SetInstances(Instance* auxiliary, Instance* csysBody) {
  // Keeps both directions of the link in step: the system holds the instance, and the instance
  // lists the system. An unchanged instance is passed over, so it is not removed and added again.
  const auto replace = [this](Instance*& held, Instance* instance) {
    if (held == instance) return;
    if (held) held->RemoveCoordinateSystem(this);
    held = instance;
    if (held) held->AddCoordinateSystem(this);
  };
  replace(Modify().auxiliaryBodyInstance, auxiliary);
  replace(fields_.csysBodyInstance, csysBody);
}

void CoordinateSystem::RemoveAuxiliaryBodyInstance(Instance* instance) {
  // The pair is of use only when whole, so losing either instance drops both.
  if (instance == fields_.auxiliaryBodyInstance || instance == fields_.csysBodyInstance) {
    SetInstances(nullptr, nullptr);
  }
}

void CoordinateSystem::AppendAuxiliaryBodyFaces(std::vector<Tag>& faces) const {
  if (const Instance* instance = fields_.auxiliaryBodyInstance) {
    // Takes every parent body of the part, even where GetAuxiliaryBody would give null because
    // there are several.
    for (const ZELMOBody& body : instance->GetZELMOPart().GetParentBodies()) {
      body.GetFaces(GetVersion(), &faces);
    }
  } else if (fields_.auxiliaryBody.IsNotNull()) {
    fields_.auxiliaryBody.GetFaces(GetVersion(), &faces);
  }
}

void CoordinateSystem::AppendAuxiliaryBodyFaceRefDefPairs(std::vector<RefDefPair>& faces) const {
  std::vector<Tag> tags;
  AppendAuxiliaryBodyFaces(tags);
  // For an auxiliary body in the same part the instance is null.
  for (const Tag face : tags) faces.push_back({face, fields_.auxiliaryBodyInstance});
}

void CoordinateSystem::AppendMainBodyRigidTopolsAndGeoms(std::vector<Tag>& entities) const {
  // Joints and rigid features add nothing: only a system on a whole body carries the body along.
  if (!GetAnalysis() || analysis_->kind != Kind::kBody) return;
  const int version = GetVersion();
  const ZELMOBody body = GetBody();
  // A faceted body is covered by its vertices and faces; its edges and listed geometry are not
  // added.
  if (body.GetGeomCategory() == SLB_GEOM_category_faceted_c) {
    body.GetVertices(version, &entities);
    body.GetFaces(version, &entities);
    return;
  }

  if (GetInteraction()->GetProfile(body)) {
    body.GetEdges(version, &entities);
    // The vertices that end a single edge: an open chain of three edges has two, a closed loop
    // none.
    std::vector<Tag> freeEnds;
    SLBUtils().BodyGetSingleEdgeVertices(version, body, freeEnds);
    entities.insert(entities.end(), freeEnds.begin(), freeEnds.end());
  } else {
    AppendFacesOutsideComplexFeatures(*GetInteraction(), body, entities);
    // IsMinimum is true of solids, which have no laminar edges, so the walk over their edges is
    // saved.
    if (!body.IsMinimum()) AppendLaminarEdges(version, body, entities);
  }
  // GetGeoms replaces the list that it is given, so it needs one of its own; passing `entities`
  // would lose what was gathered above.
  std::vector<Tag> geometries;
  body.GetGeoms(version, geometries);
  entities.insert(entities.end(), geometries.begin(), geometries.end());
}

// ---- Life

void CoordinateSystem::Destroy() {
  // The frame of a rigid feature stays with the part.
  if (fields_.attribute != kNullTag) WriteAttribute({.dropObjectTag = true, .validate = true});
  // Comes after the attribute has been written, since that needs the frame.
  for (int element = 0; element < kElementCount; ++element) DeleteElement(element);
  // Takes the system off the lists of both instances, which would otherwise still name it after it
  // has gone.
  SetInstances(nullptr, nullptr);
  TaggedEntity::Destroy();
}

void CoordinateSystem::RemoveReference(ReferenceBase* reference) {
  for (int element = 0; element < kElementCount; ++element) {
    // A null reference must match nothing, or it would match each empty place. The loop does not
    // stop at a hit, so a reference held in two places is cleared from both.
    if (!reference || fields_.frame[element] != reference) continue;
    reference->RemoveUsingObject(this);
    Modify().frame[element] = nullptr;
  }
}

void CoordinateSystem::SwapToAlternate() {
  if (fields_.entity == kNullTag) return;
  ZELMO::Array<int> alternates;
  ZELMO::StaticData::GetAlternateEntities(fields_.entity, SLBUtils().GetClassToken(fields_.entity),
                                          alternates);
  // Only the first alternate is used. With none, the system is left without an entity and the rest
  // of the swap is skipped.
  const Tag alternate = alternates.GetSize() > 0 ? alternates.GetAt(0) : kNullTag;
  if (alternate == fields_.entity) return;

  SetCoordinateSystemEntity(alternate);
  if (alternate == kNullTag) return;
  // The attribute belongs to the old entity, so it is looked up again on the alternate.
  SetAttrib(FindAttribute(GetInteraction(), alternate));
  // The frame's geometry has gone over to the alternate's body with its references.
  fields_.mainBody = GetInteraction()->EntityGetParentBody(alternate);
  GetAnalysis();
}

void CoordinateSystem::RestoreFromRollbackCopy(RollableEntity* copy) {
  const Tag before = fields_.entity;
  Undoable::RestoreFromRollbackCopy(copy);
  // The analysis lies outside the fields that are rolled back, so it has to be dropped by hand
  // when the entity has changed.
  if (fields_.entity != before) analysis_.reset();
}

// ---- Checks

bool CoordinateSystem::CheckValidity(std::vector<TaggedEntity*>& objects,
                                     std::vector<InvalidityType>& reasons) {
  Object::CheckValidity(objects, reasons);
  if (GetObjectType() != ObjectTypeCoordinateSystem) {
    ReportInvalid(InvalidityTypeBadObject, objects, reasons);
  }
  if (!SLBUtils().IsEntity(fields_.entity)) {
    ReportInvalid(InvalidityTypeDeadEntity, objects, reasons);
  }
  for (const Reference* element : fields_.frame) CheckReferencedObject(element, objects, reasons);
  // Having no auxiliary body is valid; one that is held must still be a live body.
  if (fields_.auxiliaryBody.IsNotNull() && !fields_.auxiliaryBody.IsBody()) {
    ReportInvalid(InvalidityTypeDeadEntity, objects, reasons);
  }
  // Judges by the whole list, so entries that the caller left in it count as faults too. Pass it
  // in empty.
  return objects.empty();
}

int CoordinateSystem::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  const auto* other = dynamic_cast<CoordinateSystem*>(entity);
  if (!other) return 1;

  const CoordinateSystemFields& a = fields_;
  const CoordinateSystemFields& b = other->fields_;
  for (int element = 0; element < kElementCount; ++element) {
    if (const int order = CompareObject(a.frame[element], b.frame[element], mode)) return order;
  }
  // Attributes are compared by presence alone, and so are the auxiliary bodies below; their tags
  // do not count.
  if ((a.attribute == kNullTag) != (b.attribute == kNullTag)) return 1;
  if (const int order = CompareObject(a.auxiliaryBodyInstance, b.auxiliaryBodyInstance, mode)) {
    return order;
  }
  if (const int order = CompareObject(a.csysBodyInstance, b.csysBodyInstance, mode)) return order;
  if (const int order = CompareBool(a.auxiliaryBody.IsNull(), b.auxiliaryBody.IsNull()))
    return order;
  // Main bodies are held equal if their boxes have the same size, or if either system has none.
  return a.mainBody.IsNull() || b.mainBody.IsNull() || HaveEqualExtents(a.mainBody, b.mainBody) ? 0
                                                                                                : 1;
}

// ---- Snapshots

bool CoordinateSystem::DoIO(SnapshotXMLIO& io) {
  Interaction* interaction = GetInteraction();
  const XmlElement element(io, "CoordinateSystem");
  // Nothing is taken until all is read: a failed system would delete the geometry that it names.
  CoordinateSystemFields fields = fields_;
  if (!element || !SerializableObject::DoIO(io) ||
      !DoIOEntityTag(io, fields.entity, "Entity", "id", "class", "bodyId") ||
      (io.IsReading() && !ToolkitIsItem(GetVersion(), fields.entity))) {
    return false;
  }
  constexpr std::array kFrameAttributes = {"originRef", "xAxisRef", "yAxisRef", "zAxisRef"};
  // The names stand in the order of the places in the frame, origin first.
  for (int i = 0; i < kElementCount; ++i) {
    if (!DoIOObjectPointer(interaction, io, kFrameAttributes[i], fields.frame[i])) return false;
  }
  if (!DoIOOptionalInstance(interaction, io, "auxiliaryBodyInstance",
                            fields.auxiliaryBodyInstance) ||
      !DoIOOptionalInstance(interaction, io, "csysBodyInstance", fields.csysBodyInstance) ||
      !DoIOAuxiliaryBody(interaction, io, fields.auxiliaryBody) ||
      !EnumAttributeIO(io, "ConstrainingType", fields.constrainingType) ||
      !DoIOEntityTag(io, fields.attribute, "Attribute", "id", "class", "bodyId")) {
    return false;
  }
  if (io.IsWriting()) return true;

  // The kernel gives attributes no identifiers, so this one is found again through its owner.
  if (io.GetChildElementCount("Attribute") > 0) {
    fields.attribute = FindAttribute(interaction, fields.entity);
  }
  // Must come before the fields are taken over. SetInstances compares with what is held now; after
  // the assignment the instances would look already held and would never be told of this system.
  SetInstances(fields.auxiliaryBodyInstance, fields.csysBodyInstance);
  fields_ = fields;
  for (Reference* reference : fields_.frame) {
    // Reading gives bare pointers, so the system still has to register as their user, as
    // AdoptGeometry does for new ones.
    if (reference) reference->AddUsingObject(this);
  }
  // The main body is not in the snapshot and is found through the entity. If the analysis fails
  // the read still succeeds, and IsStale can tell of it later.
  if (GetAnalysis(/*afresh=*/true)) fields_.mainBody = GetBody();
  return true;
}

CoordinateSystem* CoordinateSystem::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  // A writing stream has nothing to create from and gives null.
  return io.IsReading() ? ReadAndRegister(new CoordinateSystem(interaction), io) : nullptr;
}

// ---- Test support

CoordinateSystem* CoordinateSystem::CreateInvalid(Interaction* interaction, int element) {
  auto* system = new CoordinateSystem(interaction);
  if (element >= 0 && element < kElementCount) {
    // Puts the system itself where a reference belongs, giving the validity check a wrong pointer
    // to find. An element outside 0 to 3 leaves the frame empty.
    system->fields_.frame[element] = reinterpret_cast<Reference*>(system);
  }
  system->NotifyCreated();
  system->NotifyAdded();
  return system;
}

// Skips this class's own Destroy, which would follow the wrong pointer in the frame.
void CoordinateSystem::DestroyInvalid() { TaggedEntity::Destroy(); }

bool CoordinateSystem::TestComparisonMethodWithBodyCSys(CoordinateSystem* other, Reference* origin,
                                                        const std::array<Reference*, 3>& axes) {
  // The analysis is asked for first, so that the kind can be read from the cache.
  if (!other || !other->GetAnalysis() || other->analysis_->kind != Kind::kBody) return false;
  // The references are only lent for the comparison: the system does not register as their user.
  fields_.frame = {origin, axes[0], axes[1], axes[2]};
  return Compare(other, CompareMode::kTypeOnly) == 0;
}

}  // namespace ZELMOUNIT017
