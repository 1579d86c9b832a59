/*
 * Carries a change of one entity to those tied to it by a single model fact: a point on a curve,
 * an identical class, a mirror pair or an offset relation. Propagation appends to newFaces and
 * newOperations, which run in parallel, and files geometry changes with the connection array for
 * virtual points, class heads and bare geometry. A change of an offset value takes another path
 * and queues a pending operation on the face changer. Beside this, each connection tells which
 * entities to visit next and asks the solver whether its fact is configured.
 */
#include "configure/framework/single_fact_connections.h"

#include <algorithm>

#include "configure/framework/configure_connection.h"
#include "foundation/assertion.h"
#include "foundation/curve_data.h"
#include "foundation/geometry_change_bits.h"
#include "foundation/tolerance.h"
#include "kernel/entity_class.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/found_data_manager.h"
#include "model/references/curve_point.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/structures/mirror.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/edit_value_ops.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/offsets.h"
#include "update/face_change_operation.h"
#include "update/face_changer.h"
#include "update/geometry_change.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

namespace {

// The kernel transform of a transform operation, else the null tag.
Tag TransformOf(const GYXFaceChangeOperationData* operation) {
  // A null operation and a change of another kind both give the null tag, so callers can pass what
  // they have and test the result alone.
  if (!operation) return kNullTag;
  const auto* transform = operation->GetChange().As<GYX_FACE_change_transf_s>();
  return transform ? transform->data.transform : kNullTag;
}

// The profile that owns the entity, or the entity itself; false when that cannot be told.
bool OwningProfile(const FaceChanger& changer, Tag entity, Tag& owner) {
  const UpdateManager* update = changer.GetUpdateManager();
  // A null owner counts as failure, so after true the owner can be used without another test.
  return update && update->GetOwningProfileOrSelf(entity, owner) && owner != kNullTag;
}

// A dependent offset of `face` from `reference`, appended with the face.
void AppendDependentOffset(FaceChanger& changer, Tag face, double value, GYX_offset_type alignment,
                           Tag reference, GYXFaceChangeType kind, std::vector<Tag>& newFaces,
                           std::vector<GYXFaceChangeOperationData*>& newOperations) {
  GYXFaceChangeOperationData* operation = GYXFaceChangeOperationData::Create(changer);
  GYXFaceChangeOperationData::GenerateDependentOffsetDataOperation(*operation, value, alignment,
                                                                   reference, kind);
  // The two lists grow together, because an operation is matched to its face by position.
  newFaces.push_back(face);
  newOperations.push_back(operation);
}

// The toolkit alignment between two entities, both taken with their own sense.
bool AlignmentBetween(Interaction* interaction, Tag first, Tag second, GYX_offset_type& alignment,
                      double* value = nullptr) {
  // The outputs are written only on success; after false the caller's variables are as they were.
  OffsetMeasurement measurement;
  if (!Relation::ComputeGYXAlignmentAndValueForGivenEntities(interaction, {first, true},
                                                             {second, true}, measurement)) {
    return false;
  }
  alignment = measurement.type;
  if (value) *value = measurement.value;
  return true;
}

Tag RepresentativeOf(const EquivalenceClass* equivalenceClass) {
  RefDefPair representative;
  if (!equivalenceClass || !equivalenceClass->GetRepresentativeMember(representative)) {
    return kNullTag;
  }
  return representative.entity;
}

// The profile curve of the swept surface that replaces the face, when one does.
Tag SweptProfileCurve(const SLBUtils& kernel, const GYXFaceChangeOperationData& operation) {
  // The dereference relies on the test of the change type just before it. A replacement by a
  // surface that is not swept also ends in the null tag.
  const Tag surface = operation.GetChangeType() == GYX_change_replace_c
                          ? operation.GetChange().As<GYX_FACE_change_replace_s>()->data.surface
                          : kNullTag;
  if (surface == kNullTag || kernel.GetGeometricClass(surface) != EntityClass::kSweptSurface) {
    return kNullTag;
  }
  Dir direction;
  Tag curve = kNullTag;
  kernel.SweptGetDirection(surface, direction, curve);
  return curve;
}

Tag OwnerEntityOf(const CurvePoint* point) {
  const Reference* owner = point ? point->GetOwnerEntityReference() : nullptr;
  return owner ? owner->GetEntityTag() : kNullTag;
}

}  // namespace

// ---- Curve points ----

ConfigureConnectionCurvePoint::ConfigureConnectionCurvePoint(ConfigureConnectionType type,
                                                             CurvePoint* point)
    : NewConfigureConnection(type), point_(point), ownerEntity_(OwnerEntityOf(point)) {}

// The owner is the tag stored at construction, and it goes in even when it is null; the virtual
// point is read from the point at each call.
void ConfigureConnectionCurvePoint::GetConnectionEntities(std::vector<Tag>& entities) const {
  entities.push_back(ownerEntity_);
  if (point_) entities.push_back(point_->GetVirtualPointTag());
}

void ConfigureConnectionCurvePoint::GetAllMasterFaces(std::vector<Tag>& faces) const {
  faces.push_back(ownerEntity_);
}

// The change of the point's virtual point when its owner changes.
void ConfigureConnectionCurvePoint::ConfigureConnectionGYXPropagationWithoutDependentOperations(
    FaceChanger&, Tag, GYXFaceChangeOperationData* operation, std::vector<Tag>&,
    std::vector<GYXFaceChangeOperationData*>&, ConfigureConnectionArray& connections, FaceGroups&,
    FaceGroups&) const {
  // A transform of the owner is taken over as it stands. For other changes the new position is
  // looked up on the profile curve of the replacing swept surface through FindOnProfileCurve,
  // which each kind of point answers in its own way; when there is no such curve, or the curve
  // lacks the point, nothing is filed.
  if (!point_ || !operation) return;
  const SLBUtils& kernel = point_->GetInteraction()->GetSLBUtils();
  GeometryChangeForUpdate change;
  if (operation->GetChangeType() == GYX_change_transform_c) {
    TransformMatrix matrix;
    kernel.TransfGetMatrix(TransformOf(operation), matrix);
    change.SetTransform(matrix);
    change.SetChange(kChangeTransform);
  } else {
    const Tag curve = SweptProfileCurve(kernel, *operation);
    Vec newPosition;
    if (curve == kNullTag || !FindOnProfileCurve(kernel, curve, newPosition)) return;
    Vec oldPosition;
    kernel.GetGeometryData(point_->GetVirtualPointTag(), {.position = &oldPosition});
    // A point that moves less than the linear tolerance has not moved.
    if (newPosition.IsCoincident(oldPosition)) return;
    // Only the displacement is passed on: a point that goes from (1, 0, 0) to (1, 2, 0) gets a
    // translation by (0, 2, 0).
    change.SetTransform(Xform(Rot(), newPosition - oldPosition));
    change.SetChange(kChangeTransform);
  }
  connections.SetDependentGeometryChange(point_->GetVirtualPointTag(), change);
}

bool ConfigureConnectionCurvePoint::ConfigureConnectionGetNextSteps(Tag entity,
                                                                    std::vector<Tag>& nextEntities,
                                                                    ConfigureManager2*) const {
  // The owner is read afresh from the point here, not from the stored tag. The answer reflects the
  // whole list, so entries that were in it before the call also make it true.
  if (point_ && entity == OwnerEntityOf(point_))
    nextEntities.push_back(point_->GetVirtualPointTag());
  return !nextEntities.empty();
}

bool ConfigureConnectionCurvePoint::ConfigureConnectionIsConfigured(Solver* solver) const {
  bool configured = false;
  // Without a solver, or when the solver cannot answer for the entity, the fact counts as
  // configured. The other connections here follow the same rule.
  if (!solver || !solver->IsConfigured({ownerEntity_, nullptr}, configured)) return true;
  return configured;
}

namespace {

bool PointAt(const std::vector<Vec>& points, int index, Vec& position) {
  // The index comes from the model point and the list from the curve as it is now, so they may
  // disagree. With four points the indices 0 to 3 pass; an empty list rejects every index.
  if (index < 0 || index >= static_cast<int>(points.size())) return false;
  position = points[index];
  return true;
}

}  // namespace

// ---- Control points ----

ConfigureConnectionControlPoint::ConfigureConnectionControlPoint(ControlPoint* point)
    : ConfigureConnectionCurvePoint(ConfigureConnectionTypeControlPoint, point) {}

ControlPoint* ConfigureConnectionControlPoint::GetControlPoint() const {
  // The downcast holds because the constructor takes nothing but a ControlPoint.
  return static_cast<ControlPoint*>(point_);
}

// The control point's vertex of a B-curve, or its point of a conic.
bool ConfigureConnectionControlPoint::FindOnProfileCurve(const SLBUtils& kernel, Tag curve,
                                                         Vec& position) const {
  // The list stays empty for any other class of curve and when the curve data cannot be read;
  // PointAt then fails, and no change is filed for the point.
  std::vector<Vec> points;
  const EntityClass curveClass = kernel.GetGeometricClass(curve);
  if (curveClass == EntityClass::kBCurve) {
    const BcurveData data(curve, &kernel);
    if (data.IsValid()) points = data.vertices;
  } else if (curveClass == EntityClass::kConic) {
    ConicDataUnit conic;
    if (kernel.GetConicDataUnit(curve, conic)) points = conic.points;
  }
  return PointAt(points, GetControlPoint()->GetUIndex(), position);
}

void ConfigureConnectionControlPoint::CopyToArray(ConfigureConnectionArray* array) const {
  array->AddNewConfigureConnection(new ConfigureConnectionControlPoint(*this));
}

// ---- Interpolation points ----

ConfigureConnectionInterpolationPoint::ConfigureConnectionInterpolationPoint(
    InterpolationPoint* point)
    : ConfigureConnectionCurvePoint(ConfigureConnectionTypeInterpolationPoint, point) {}

InterpolationPoint* ConfigureConnectionInterpolationPoint::GetInterpolationPoint() const {
  // As with control points, the constructor's parameter type is what makes this downcast valid.
  return static_cast<InterpolationPoint*>(point_);
}

// Only a B-curve that keeps its interpolation data holds the point.
bool ConfigureConnectionInterpolationPoint::FindOnProfileCurve(const SLBUtils& kernel, Tag curve,
                                                               Vec& position) const {
  if (kernel.GetGeometricClass(curve) != EntityClass::kBCurve) return false;
  const BcurveData data(curve, &kernel);
  if (!data.IsValid() || !data.HasExtraData()) return false;
  // The index counts the interpolation points, not the vertices, so the two lists must not be
  // exchanged.
  return PointAt(data.interpolation.points, GetInterpolationPoint()->GetIndex(), position);
}

void ConfigureConnectionInterpolationPoint::CopyToArray(ConfigureConnectionArray* array) const {
  array->AddNewConfigureConnection(new ConfigureConnectionInterpolationPoint(*this));
}

// ---- Identical classes ----

namespace {

// The members that take part: with an unrelaxed offset relation on the head, those not relaxed in
// that relation; otherwise those not relaxed in the class.
std::vector<Tag> ActiveMembersOf(const EquivalenceClass* equivalenceClass) {
  std::vector<Tag> members;
  if (!equivalenceClass) return members;
  const Relation* offset = nullptr;
  // The first offset relation in which the head itself is not relaxed decides; later ones are not
  // looked at.
  if (const Reference* head = equivalenceClass->GetHeadReference()) {
    std::vector<Relation*> relations;
    head->GetRelations(relations);
    for (const Relation* relation : relations) {
      if (relation->GetType() == RelationTypeOffset &&
          !FoundDataMember::IsMembershipRelaxed(head, relation)) {
        offset = relation;
        break;
      }
    }
  }
  std::vector<Object*> all;
  equivalenceClass->GetAllMembers(all);
  for (const Object* member : all) {
    if (!member || member->GetObjectType() != ObjectTypeReference) continue;
    // Relaxation is asked against one parent only. A member relaxed in the class but not in the
    // chosen offset relation therefore takes part, and one relaxed in that relation is left out
    // even if the class still holds it.
    const Object* parent = offset ? static_cast<const Object*>(offset) : equivalenceClass;
    if (FoundDataMember::IsMembershipRelaxed(member, parent)) continue;
    members.push_back(static_cast<const Reference*>(member)->GetEntityTag());
  }
  return members;
}

}  // namespace

// The active members are gathered once, here. A member relaxed or restored later does not alter
// this connection; a new one has to be made to see it.
ConfigureConnectionIdenticalEC::ConfigureConnectionIdenticalEC(EquivalenceClass* equivalenceClass)
    : NewConfigureConnection(ConfigureConnectionTypeIdenticalEC),
      class_(equivalenceClass),
      members_(ActiveMembersOf(equivalenceClass)) {}

// Unlike the members, the head is looked up at each call, so it follows the class as it is now.
Tag ConfigureConnectionIdenticalEC::GetHeadEntity() const {
  const Reference* head = class_ ? class_->GetHeadReference() : nullptr;
  return head ? head->GetEntityTag() : kNullTag;
}

void ConfigureConnectionIdenticalEC::GetConnectionEntities(std::vector<Tag>& entities) const {
  entities.insert(entities.end(), members_.begin(), members_.end());
  // The head goes last and only when there is one. If it is also an active member, its tag appears
  // twice.
  if (const Tag head = GetHeadEntity(); head != kNullTag) entities.push_back(head);
}

// Works in stages. The head and the members that are bare geometry get their changes first,
// whatever the purity. Then, if the purity allows it, a transform is copied to the members, with a
// special path for scaled planes, and any other change becomes zero offsets between the
// representative and each member. The representative, not the changed face, is the source that the
// offsets and geometry changes refer to.
void ConfigureConnectionIdenticalEC::ConfigureConnectionGYXPropagationWithoutDependentOperations(
    FaceChanger& changer, Tag face, GYXFaceChangeOperationData* operation,
    std::vector<Tag>& newFaces, std::vector<GYXFaceChangeOperationData*>& newOperations,
    ConfigureConnectionArray& connections, FaceGroups& equivalentFaces, FaceGroups&) const {
  if (!operation) return;
  Interaction* interaction = changer.GetInteraction();
  const SLBUtils& kernel = interaction->GetSLBUtils();
  const Tag representative = RepresentativeOf(class_);
  Tag representativeOwner = kNullTag;
  // Without a representative whose owner can be told there is nothing to measure from, so not even
  // the head is changed.
  if (!OwningProfile(changer, representative, representativeOwner)) return;

  const Tag head = GetHeadEntity();
  if (head != kNullTag) {
    // The head gets the change twice over: filed with the array as geometry, and as a copy of the
    // operation in the lists.
    connections.AddDependentGeometryChange(head, representative, operation);
    newFaces.push_back(head);
    newOperations.push_back(GYXFaceChangeOperationData::DuplicateOperation(changer, operation));
  }
  for (const Tag member : members_) {
    if (kernel.IsGeom(member))
      connections.AddDependentGeometryChange(member, representative, operation);
  }

  // From here on the members' faces are concerned. An unknown purity stops the step, and so does
  // an impure class whose representative is a face and whose owner belongs to a plate; what was
  // filed above stays.
  if (GetPurity() == ConfigureConnectionPurityStatusUnknown) return;
  if (GetPurity() == ConfigureConnectionPurityStatusImpure && kernel.IsFace(representative) &&
      interaction->FaceGetPlate(representativeOwner) != kNullTag) {
    return;
  }

  const Tag transform = TransformOf(operation);
  if (transform != kNullTag) {
    if (kernel.TransfHasScale(transform) &&
        kernel.GetGeometricClass(representativeOwner) == EntityClass::kPlane) {
      // A planar class scales about the dragged value: each member moves by its own translation.
      const auto* scale = dynamic_cast<const SolverDragScaleValue*>(
          interaction->GetOperationsManager()->GetFirstOperation());
      if (!scale) return;
      double value = 0.0;
      scale->GetNewValue(value);
      Tag translation = kNullTag;
      if (!kernel.TransfCreateTranslationForCurve(transform, value, representativeOwner,
                                                  translation)) {
        return;
      }
      // One translation serves all the copies made below, so it has to outlive this method and
      // last until the changer has finished.
      changer.KeepUntilDone(translation);
      for (const Tag member : members_) {
        if (member == face) continue;
        GYXFaceChangeOperationData* copy =
            GYXFaceChangeOperationData::DuplicateOperation(changer, operation);
        // The transform is replaced in the copy. The incoming operation still drives the changed
        // face and must keep its scale.
        copy->GetChange().As<GYX_FACE_change_transf_s>()->data.transform = translation;
        newFaces.push_back(member);
        newOperations.push_back(copy);
      }
      return;
    }
    // A transform that maps the face onto itself, such as a plane slid within its own plane,
    // changes nothing that the members would have to follow.
    if (kernel.GeomIsInvariantUnderTransf(transform, face)) return;
    for (const Tag member : members_) {
      Tag owner = kNullTag;
      // The changed face already carries the operation, and a second one for it would apply the
      // move again. A member whose owner cannot be told is passed over without stopping the
      // others.
      if (!OwningProfile(changer, member, owner) || owner == face) continue;
      newFaces.push_back(owner);
      newOperations.push_back(GYXFaceChangeOperationData::DuplicateOperation(changer, operation));
    }
    LinkTagsInTagSetMap(equivalentFaces, members_);
    return;
  }

  // Any other change: every member keeps its offset from the representative, on the side that
  // the toolkit measures.
  std::vector<Tag> aligned{representativeOwner};
  std::vector<Tag> opposed;
  for (const Tag member : members_) {
    if (member == representativeOwner) continue;
    GYX_offset_type alignment{};
    if (!AlignmentBetween(interaction, member, representativeOwner, alignment)) return;
    (alignment == GYX_offset_aligned_c ? aligned : opposed).push_back(member);
    // The zero offset is written in both directions, so each of the two faces can be derived from
    // the other.
    AppendDependentOffset(changer, representativeOwner, 0.0, alignment, member,
                          GYXFaceChangeTypeIdenticalClassOffset, newFaces, newOperations);
    AppendDependentOffset(changer, member, 0.0, alignment, representativeOwner,
                          GYXFaceChangeTypeIdenticalClassOffset, newFaces, newOperations);
  }
  // The two sides are linked apart: faces that point opposite ways coincide but are not
  // interchangeable.
  LinkTagsInTagSetMap(equivalentFaces, aligned);
  LinkTagsInTagSetMap(equivalentFaces, opposed);
}

// There is no incoming operation here, so the members are described as zero offsets from the
// representative, in that direction alone. The members are linked as equivalent before the early
// returns, so the grouping stands even when no offset is made.
void ConfigureConnectionIdenticalEC::GYXPropagationForEvaluateOperation(
    FaceChanger& changer, std::vector<Tag>& newFaces,
    std::vector<GYXFaceChangeOperationData*>& newOperations, ConfigureConnectionArray& connections,
    FaceGroups& equivalentFaces, FaceGroups&) const {
  LinkTagsInTagSetMap(equivalentFaces, members_);
  Interaction* interaction = changer.GetInteraction();
  const Tag representative = RepresentativeOf(class_);
  if (interaction->IsProfileEntity(representative)) return;
  for (const Tag member : members_) {
    if (member == representative) continue;
    GYX_offset_type alignment{};
    if (!AlignmentBetween(interaction, member, representative, alignment)) return;
    AppendDependentOffset(changer, member, 0.0, alignment, representative,
                          GYXFaceChangeTypeStepDependentOffset, newFaces, newOperations);
  }
  const Tag head = GetHeadEntity();
  if (head == kNullTag) return;
  // The head is taken as aligned without being measured, unlike the members above.
  AppendDependentOffset(changer, head, 0.0, GYX_offset_aligned_c, representative,
                        GYXFaceChangeTypeStepDependentOffset, newFaces, newOperations);
  const UpdateManager* update = changer.GetUpdateManager();
  const Tag profileEdge = update ? update->GetProfileEdgeForSweptFace(representative) : kNullTag;
  // The last entry of the list is the offset just made for the head, so nothing may be appended
  // between the two calls.
  connections.AddDependentGeometryChange(head, profileEdge, newOperations.back());
}

bool ConfigureConnectionIdenticalEC::ConfigureConnectionGetNextSteps(Tag entity,
                                                                     std::vector<Tag>& nextEntities,
                                                                     ConfigureManager2*) const {
  // The walk goes from any entity of the class to all the rest in one step. An entity that is not
  // in the class gets the whole list.
  std::vector<Tag> entities;
  GetConnectionEntities(entities);
  for (const Tag other : entities) {
    if (other != entity) nextEntities.push_back(other);
  }
  return true;
}

bool ConfigureConnectionIdenticalEC::ConfigureConnectionIsConfigured(Solver* solver) const {
  bool configured = false;
  if (!solver || !solver->IsConfigured(class_, configured)) return true;
  return configured;
}

bool ConfigureConnectionIdenticalEC::IsOperationConnection(Interaction* interaction) const {
  // The first call settles the answer and stores it; later calls return it without looking at the
  // interaction.
  if (operationConnection_ != kNotYetKnown) return operationConnection_ == kOperation;
  const OperationsManager* operations = interaction ? interaction->GetOperationsManager() : nullptr;
  const bool operation = operations && operations->IsTargetOfEvaluateOperation(class_);
  operationConnection_ = operation ? kOperation : kNotOperation;
  return operation;
}

void ConfigureConnectionIdenticalEC::CopyToArray(ConfigureConnectionArray* array) const {
  array->AddConfigureConnectionIdenticalEquivalenceClass(new ConfigureConnectionIdenticalEC(*this));
}

// ---- Mirror pairs ----

ConfigureConnectionMirrorSymmetryPair::ConfigureConnectionMirrorSymmetryPair(
    const SymmetryPair& pair)
    : NewConfigureConnection(ConfigureConnectionTypeMirrorSymmetryPair),
      mirror_(pair.first),
      first_(pair.second.first),
      second_(pair.second.second) {}

// Both tags are read from the references at each call, and a missing reference gives the null tag
// for its side alone.
void ConfigureConnectionMirrorSymmetryPair::GetPairEntities(Tag& first, Tag& second) const {
  first = first_ ? first_->GetEntityTag() : kNullTag;
  second = second_ ? second_->GetEntityTag() : kNullTag;
}

bool ConfigureConnectionMirrorSymmetryPair::GetMirrorPlane(Vec& point, Dir& normal) const {
  // On false the point and the normal are left untouched.
  const Reference* plane = mirror_ ? mirror_->GetMirrorPlaneReference() : nullptr;
  if (!plane) return false;
  const SLBUtils& kernel = mirror_->GetInteraction()->GetSLBUtils();
  point = kernel.PlaneGetOrigin(plane->GetEntityTag());
  normal = kernel.PlaneGetNormal(plane->GetEntityTag());
  return true;
}

void ConfigureConnectionMirrorSymmetryPair::GetConnectionEntities(
    std::vector<Tag>& entities) const {
  Tag first = kNullTag;
  Tag second = kNullTag;
  GetPairEntities(first, second);
  entities.push_back(first);
  entities.push_back(second);
}

// Builds the partner's operation by the kind of change. Transforms and replacing surfaces depend
// on position and are reflected in the mirror plane; offsets and blends are copied as they are,
// since a reflection keeps distances and radii. Other kinds are not carried across.
void ConfigureConnectionMirrorSymmetryPair::
    ConfigureConnectionGYXPropagationWithoutDependentOperations(
        FaceChanger& changer, Tag face, GYXFaceChangeOperationData* operation,
        std::vector<Tag>& newFaces, std::vector<GYXFaceChangeOperationData*>& newOperations,
        ConfigureConnectionArray&, FaceGroups&, FaceGroups& dependentFaces) const {
  Tag first = kNullTag;
  Tag second = kNullTag;
  GetPairEntities(first, second);
  // For the pair (7, 9) a change of 9 gives the partner 7; a face outside the pair gives the null
  // tag and ends the step.
  const Tag partner = face == first ? second : face == second ? first : kNullTag;
  if (partner == kNullTag || !operation) return;

  const SLBUtils& kernel = changer.GetInteraction()->GetSLBUtils();
  const Tag partition = kernel.EntityGetPartition(face);
  const Tag previous = kernel.SessionGetCurrentPartition();
  // The face's partition is made current while the mirrored geometry is built, and the previous
  // one is restored at the end. Between the two no path may return, which is why a case that fails
  // clears the pointer and breaks instead.
  const bool switchPartition = partition != kNullTag && partition != previous;
  if (switchPartition) kernel.PartitionSetCurrent(partition);

  Vec point;
  Dir normal;
  GetMirrorPlane(point, normal);
  GYXFaceChangeOperationData* mirrored = nullptr;
  switch (operation->GetFaceChangeType()) {
    case GYXFaceChangeTypeTransform: {
      mirrored = GYXFaceChangeOperationData::Create(changer);
      // With the mirror plane x = 0, a move by (2, 1, 0) has the mirror image (-2, 1, 0).
      if (!GYXFaceChangeOperationData::GenerateMirrorSymmetryTransformOperation(
              *mirrored, TransformOf(operation), point, normal)) {
        mirrored = nullptr;
      } else {
        // The tag is read from the mirrored operation: its transform is new and must last until
        // the changer has used it, while the original is not this method's concern.
        changer.KeepUntilDone(TransformOf(mirrored));
      }
      break;
    }
    case GYXFaceChangeTypeReplace: {
      const auto* replace = operation->GetChange().As<GYX_FACE_change_replace_s>();
      mirrored = GYXFaceChangeOperationData::Create(changer);
      if (!replace || !GYXFaceChangeOperationData::GenerateMirrorSymmetryReplaceOperation(
                          *mirrored, replace->data.surface, replace->data.sense, point, normal)) {
        mirrored = nullptr;
      } else {
        // The reflected surface is likewise new and has to live as long as the operation that
        // names it.
        changer.KeepUntilDone(mirrored->GetOperationReplaceSurface());
      }
      break;
    }
    case GYXFaceChangeTypeOffset:
      mirrored = GYXFaceChangeOperationData::DuplicateOperation(changer, operation);
      break;
    case GYXFaceChangeTypeReblendFace:
    case GYXFaceChangeTypeBlend:
      mirrored = GYXFaceChangeOperationData::DuplicateOperation(changer, operation);
      // Blends also record that the partner depends on the face; the other kinds leave the
      // dependence map alone.
      AddTagToTagSetMap(dependentFaces, face, partner);
      break;
    default:
      break;
  }
  // A failed or unsupported change leaves both lists as they were, so they stay the same length.
  if (mirrored) {
    newFaces.push_back(partner);
    newOperations.push_back(mirrored);
  }
  if (switchPartition) kernel.PartitionSetCurrent(previous);
}

bool ConfigureConnectionMirrorSymmetryPair::ConfigureConnectionGetNextSteps(
    Tag entity, std::vector<Tag>& nextEntities, ConfigureManager2*) const {
  Tag first = kNullTag;
  Tag second = kNullTag;
  GetPairEntities(first, second);
  // An entity outside the pair adds nothing, yet the answer is still true.
  if (entity == first) {
    nextEntities.push_back(second);
  } else if (entity == second) {
    nextEntities.push_back(first);
  }
  return true;
}

bool ConfigureConnectionMirrorSymmetryPair::ConfigureConnectionIsConfigured(Solver* solver) const {
  bool configured = false;
  // The solver is asked by the mirror and its two references, not by the tags that the propagation
  // uses.
  if (!solver || !solver->IsConfigured(mirror_, {first_, second_}, configured)) return true;
  return configured;
}

void ConfigureConnectionMirrorSymmetryPair::CopyToArray(ConfigureConnectionArray* array) const {
  array->AddConfigureConnectionMirrorSymmetryPair(new ConfigureConnectionMirrorSymmetryPair(*this));
}

// ---- Offset relations ----

ConfigureConnectionOffsetRelation::ConfigureConnectionOffsetRelation(Relation* relation)
    : NewConfigureConnection(ConfigureConnectionTypeOffsetRelation), relation_(relation) {
  if (!relation) return;
  for (const ReferenceBase* reference : relation->GetReferences()) {
    // A missing reference still takes a slot, so the positions match those of the relation. The
    // propagation depends on this when it reads references 0 and 1 beside entities 0 and 1.
    entities_.push_back(reference ? reference->GetEntityTag() : kNullTag);
  }
}

void ConfigureConnectionOffsetRelation::GetConnectionEntities(std::vector<Tag>& entities) const {
  entities.insert(entities.end(), entities_.begin(), entities_.end());
}

// Neither the changed face nor its operation matters here: the offsets come from the relation
// itself and are written for both sides.
void ConfigureConnectionOffsetRelation::ConfigureConnectionGYXPropagationWithoutDependentOperations(
    FaceChanger& changer, Tag, GYXFaceChangeOperationData*, std::vector<Tag>& newFaces,
    std::vector<GYXFaceChangeOperationData*>& newOperations, ConfigureConnectionArray& connections,
    FaceGroups&, FaceGroups& dependentFaces) const {
  if (!relation_ || entities_.size() < 2) return;
  Tag e0 = entities_[0];
  Tag e1 = entities_[1];
  const std::vector<ReferenceBase*>& references = relation_->GetReferences();
  EquivalenceClass* c0 = nullptr;
  EquivalenceClass* c1 = nullptr;
  // Heads stand for their classes, so when both sides are heads the representatives take their
  // place. If only one side is a head, both entities stay as stored.
  if (references[0] && references[1] && references[0]->IsEquivalenceClassHeadReference(&c0) &&
      references[1]->IsEquivalenceClassHeadReference(&c1)) {
    e0 = RepresentativeOf(c0);
    e1 = RepresentativeOf(c1);
    if (e0 == kNullTag || e1 == kNullTag) return;
  }
  Tag f0 = kNullTag;
  Tag f1 = kNullTag;
  if (!OwningProfile(changer, e0, f0) || !OwningProfile(changer, e1, f1)) return;
  // Offsets are made only when the propagation reaches both owners. The mutual dependence below is
  // recorded in either case.
  if (connections.IsPropagationTarget(f0) && connections.IsPropagationTarget(f1)) {
    GYX_offset_type alignment{};
    double first = 0.0;
    double second = 0.0;
    if (relation_->GetOrCalculateGYXAlignmentAndOffsetValues(alignment, first, second)) {
      // The first value places f1 as seen from f0, and the second places f0 as seen from f1;
      // exchanging them would mix up the two directions.
      AppendDependentOffset(changer, f1, first, alignment, f0,
                            GYXFaceChangeTypeOffsetRelationOffset, newFaces, newOperations);
      AppendDependentOffset(changer, f0, second, alignment, f1,
                            GYXFaceChangeTypeOffsetRelationOffset, newFaces, newOperations);
    } else {
      // The relation could not be measured: no offset can be carried across it.
      ZELMO_ASSERT(false);
    }
  }
  AddTagToTagSetMap(dependentFaces, f0, f1);
  AddTagToTagSetMap(dependentFaces, f1, f0);
}

// Turns a new value of the relation into one pending offset on the side that has to move. False
// means that the offset could not be worked out; true also covers the cases in which there is
// nothing to do.
bool ConfigureConnectionOffsetRelation::GYXPropagationForValueChange(
    Interaction*, FaceChanger* changer, double newValue, FaceGroups&, FaceGroups& dependentFaces,
    const std::set<Tag>& faces) const {
  if (!relation_ || !changer || entities_.size() < 2) return false;
  Tag e0 = entities_[0];
  Tag e1 = entities_[1];
  std::vector<EquivalenceClass*> classes;
  const bool betweenClasses = relation_->IsBetweenEquivalenceClasses(&classes);
  if (betweenClasses) {
    // A class without a representative, or a list that is too short, gives a null tag, which is
    // caught after the direction has been chosen.
    e0 = classes.size() > 0 ? RepresentativeOf(classes[0]) : kNullTag;
    e1 = classes.size() > 1 ? RepresentativeOf(classes[1]) : kNullTag;
  }
  int alignment = 0;
  double offset = 0.0;
  if (!ComputeAlignmentAndOffset(alignment, offset, newValue, e0, e1)) return false;

  Tag reference = e0;
  Tag dependent = e1;
  bool backward = false;
  // A pure connection runs forward, with e1 placed from e0. Otherwise the given faces decide: with
  // only e0 among them, e1 becomes the reference and e0 moves; with neither, the step is done
  // without a change; with both, forward wins.
  if (GetPurity() != ConfigureConnectionPurityStatusPure) {
    if (faces.contains(e1)) {
      // Forward: the change of e1 is what this step makes.
    } else if (faces.contains(e0)) {
      reference = e1;
      dependent = e0;
      backward = true;
    } else {
      return true;
    }
  }
  if (reference == kNullTag || dependent == kNullTag) return true;
  // The relation's value is stated between the heads, while the operation acts on the
  // representatives, so it must be converted before it is used.
  if (betweenClasses) {
    int converted = alignment;
    double convertedOffset = offset;
    if (!ConvertOffsetBetweenRepresentativeMembers(alignment, offset, e0, e1, converted,
                                                   convertedOffset)) {
      return false;
    }
    alignment = converted;
    offset = convertedOffset;
  }
  // Seen from the other side, an aligned offset changes sign: with both normals along +z and
  // planes at 0 and 5, e1 lies at +5 from e0 and e0 at -5 from e1. Opposed faces see the same
  // value from either side.
  if (alignment == AlignmentTypeAligned && backward) offset = -offset;

  GYX_offset_type type{};
  Tag referenceOwner = kNullTag;
  Tag dependentOwner = kNullTag;
  if (!ToToolkitOffsetTypeChecked(static_cast<AlignmentType>(alignment), type) ||
      !OwningProfile(*changer, reference, referenceOwner) ||
      !OwningProfile(*changer, dependent, dependentOwner)) {
    return false;
  }
  GYXFaceChangeOperationData* operation = GYXFaceChangeOperationData::Create(*changer);
  GYXFaceChangeOperationData::GenerateDependentOffsetDataOperation(
      *operation, offset, type, referenceOwner, GYXFaceChangeTypeOffsetRelationOffset);
  // The kind is set after the data has been generated, so that this one stands. It tells a change
  // of the relation's value from an offset that merely follows a moved face.
  operation->SetFaceChangeType(GYXFaceChangeTypeOffsetRelationValue);
  // Only one direction is recorded, since here the dependent side alone moves.
  AddTagToTagSetMap(dependentFaces, referenceOwner, dependentOwner);
  changer->AddPendingOperation(dependentOwner, operation, true);
  return true;
}

bool ConfigureConnectionOffsetRelation::ComputeAlignmentAndOffset(int& alignment, double& offset,
                                                                  double newValue, Tag first,
                                                                  Tag second) const {
  // With a fixed alignment the new value already has its sign and is used as it is; nothing is
  // measured.
  if (relation_->GetAlignment() != AlignmentTypeCurrent) {
    alignment = relation_->GetAlignment();
    offset = newValue;
    return true;
  }
  // Not fixed: the alignment is measured, and the sign follows the measured side.
  Interaction* interaction = relation_->GetInteraction();
  const UpdateManager* update = interaction->GetUpdateManager();
  // One profile edge is enough to switch both sides to their owning profiles, taken with their own
  // sense. Otherwise the relation's own references are measured with the senses that it stores,
  // and the tags passed in are not used.
  const bool profileEdges =
      update && (update->EntityIsProfileEdge(first) || update->EntityIsProfileEdge(second));
  OffsetMeasurement measurement;
  bool measured = false;
  if (!profileEdges) {
    const std::vector<ReferenceBase*>& references = relation_->GetReferences();
    measured = references.size() >= 2 && references[0] && references[1] &&
               Relation::ComputeGYXAlignmentAndValueForGivenEntities(
                   interaction,
                   {references[0]->GetEntityTag(), relation_->GetReferenceSense(references[0])},
                   {references[1]->GetEntityTag(), relation_->GetReferenceSense(references[1])},
                   measurement);
  } else {
    // Each owner starts as the entity itself, so a lookup that writes nothing still leaves
    // something to measure.
    Tag firstOwner = first;
    Tag secondOwner = second;
    update->GetOwningProfileOrSelf(first, firstOwner);
    update->GetOwningProfileOrSelf(second, secondOwner);
    measured = Relation::ComputeGYXAlignmentAndValueForGivenEntities(
        interaction, {firstOwner, true}, {secondOwner, true}, measurement);
  }
  AlignmentType measuredAlignment{};
  // The measured type must also have a counterpart among the model's alignments, or the new value
  // cannot be interpreted.
  if (!measured || !FromToolkitOffsetType(measurement.type, measuredAlignment)) return false;
  // The measured side gives the sign, and it flips when the new value has the opposite sign to the
  // stored one. Measured -3 with stored 3, a new value of 5 gives -5, while -5 gives +5. A
  // measured zero counts as positive, and a zero stored or new value causes no flip.
  double sign = measurement.value < 0.0 ? -1.0 : 1.0;
  if (relation_->GetValue() * newValue < 0.0) sign = -sign;
  offset = std::abs(newValue) * sign;
  alignment = measuredAlignment;
  return true;
}

// Restates an offset given between the heads, with the relation's senses, as one between the two
// given members, taken with their own sense. Both classes and both heads must exist.
bool ConfigureConnectionOffsetRelation::ConvertOffsetBetweenRepresentativeMembers(
    int alignment, double offset, Tag first, Tag second, int& newAlignment,
    double& newOffset) const {
  std::vector<EquivalenceClass*> classes;
  if (!relation_->IsBetweenEquivalenceClasses(&classes) || classes.size() < 2 || !classes[0] ||
      !classes[1]) {
    return false;
  }
  const Reference* h0 = classes[0]->GetHeadReference();
  const Reference* h1 = classes[1]->GetHeadReference();
  if (!h0 || !h1) return false;
  AlignmentType converted{};
  const bool done = Relation::ConvertOffsetToOtherPairOfCoiFaces(
      relation_->GetInteraction(),
      {{h0->GetEntityTag(), relation_->GetReferenceSense(h0)},
       {h1->GetEntityTag(), relation_->GetReferenceSense(h1)}},
      {{first, true}, {second, true}}, static_cast<AlignmentType>(alignment), offset, converted,
      newOffset);
  // This is written even when the conversion fails. The caller therefore passes separate variables
  // and takes them over only after true.
  newAlignment = converted;
  return done;
}

bool ConfigureConnectionOffsetRelation::ConfigureConnectionGetNextSteps(
    Tag entity, std::vector<Tag>& nextEntities, ConfigureManager2*) const {
  // Only the first two entities are linked. A relation with fewer adds nothing, though the answer
  // is still true.
  if (entities_.size() >= 2) {
    if (entity == entities_[0]) {
      nextEntities.push_back(entities_[1]);
    } else if (entity == entities_[1]) {
      nextEntities.push_back(entities_[0]);
    }
  }
  return true;
}

bool ConfigureConnectionOffsetRelation::ConfigureConnectionIsConfigured(Solver* solver) const {
  bool configured = false;
  if (!solver || !solver->IsConfigured(relation_, configured)) return true;
  return configured;
}

bool ConfigureConnectionOffsetRelation::IsRelaxed(Interaction* interaction) const {
  // A missing interaction or relation counts as not relaxed.
  return interaction && relation_ && interaction->GetFoundDataManager().IsRelaxed(relation_);
}

bool ConfigureConnectionOffsetRelation::IsOperationConnection(Interaction* interaction) const {
  // The answer is stored after the first call, as for identical classes. Here a relation also
  // qualifies when the evaluate operation matches it without having it as its target.
  if (operationConnection_ != kNotYetKnown) return operationConnection_ == kOperation;
  const OperationsManager* operations = interaction ? interaction->GetOperationsManager() : nullptr;
  const bool operation = operations && (operations->IsTargetOfEvaluateOperation(relation_) ||
                                        operations->IsMatchedByEvaluateOperation(relation_));
  operationConnection_ = operation ? kOperation : kNotOperation;
  return operation;
}

void ConfigureConnectionOffsetRelation::CopyToArray(ConfigureConnectionArray* array) const {
  array->AddConfigureConnectionOffsetRelation(new ConfigureConnectionOffsetRelation(*this));
}

// ---- Scaled edges ----

bool ConfigureConnectionScaledEdge::ConfigureConnectionIsConfigured(Solver* solver) const {
  bool configured = false;
  // The edge is asked about on its own, with no instance.
  if (!solver || !solver->IsConfigured({edge_, nullptr}, configured)) return true;
  return configured;
}

void ConfigureConnectionScaledEdge::CopyToArray(ConfigureConnectionArray* array) const {
  // The copy is made with its concrete type and goes to the array method for that type, as each
  // CopyToArray here does for its own class.
  array->AddConfigureConnectionScaledEdge(new ConfigureConnectionScaledEdge(*this));
}

// ---- Changes that follow another entity ----

void ConfigureConnectionArray::AddDependentGeometryChange(Tag entity, Tag sourceEntity,
                                                          GYXFaceChangeOperationData* operation) {
  // A missing operation and one that changes nothing are dropped, so callers need not test for
  // them and no empty change is filed.
  if (!operation || operation->GetChangeType() == GYX_change_none_c) return;
  GeometryChangeForUpdate change;
  if (operation->GetChangeType() == GYX_change_transform_c) {
    TransformMatrix matrix;
    // Only the matrix is stored, not the kernel tag, so the filed change does not depend on how
    // long the transform lives.
    SLBUtils().TransfGetMatrix(TransformOf(operation), matrix);
    change.SetTransform(matrix);
    change.SetChange(kChangeTransform);
  } else {
    // The entity takes the geometry of the one it follows.
    ZELMO_ASSERT(false);
    change.SetReplacementType(ReplacementTypeSurface);
    change.SetReplacementSurface(sourceEntity);
  }
  SetDependentGeometryChange(entity, change);
}

}  // namespace ZELMOUNIT017
