// Face-change operation records: made for a face changer, filled by one builder, possibly
// duplicated for other faces that change alike, and freed with the face changer.

#include "update/face_change_operation.h"

#include <cmath>
#include <numbers>

#include "cache/blend_data_unit.h"
#include "cache/chamfer_data_unit.h"
#include "finding/geometry_data.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "update/alternates.h"
#include "update/face_changer.h"

namespace ZELMOUNIT017 {
namespace {

// Within these, a blend touches a support.
constexpr double kContactDistance = 1e-8;
// Compared with dot and cross products of directions, not with angles. For unit vectors this near
// square or parallel, the sine or cosine equals the angle error in radians.
constexpr double kContactAngle = 1e-11;

// The interaction is dereferenced without a check, so the face changer must have one. The
// reference lives as long as the interaction does.
const SLBUtils& Utils(const FaceChanger& faceChanger) {
  return faceChanger.GetInteraction()->GetSLBUtils();
}

// Keeps the transform in two forms: its tag in the toolkit's change, and its matrix in the
// engine's entity change. Both must describe the same transform, so replace them together.
void MakeTransform(GYXFaceChangeOperationData& record, GYXFaceChangeType type, Tag transform,
                   const SLBUtils& utils) {
  record.SetFaceChangeType(type);
  GYX_FACE_change_transf_s change;
  change.data.transform = transform;
  record.GetChange().kind = change;
  SolutionChangeData::EntityChangeData& entity = record.GetEntityChange();
  // Starting from identity means the matrix handed to SetTransform is defined before the kernel
  // writes to it.
  TransformMatrix matrix = kIdentityMatrix;
  utils.TransfGetMatrix(transform, matrix);
  entity.SetTransform(matrix);
}

// Where a blend of axis `point`, `axis` and radius `radius` touches a plane or a cylinder.
bool FindContact(const GeometryData& blend, const GeometryData& support, Vec& contact) {
  const Vec& point = blend.position;
  const Dir& axis = blend.direction;
  const double radius = blend.radius;
  if (support.geometryType == GeometricFindGeometryTypePlane) {
    const Dir& normal = support.direction;
    // The height is signed by the side of the plane the axis lies on. The radius test below drops
    // the sign, so with radius 2 both height 2 and height -2 touch.
    const double height = (point - support.position).Dot(Vec(normal));
    const Vec foot = point - Vec(normal) * height;
    if (std::abs(std::abs(height) - radius) > kContactDistance) return false;
    // The axis must run parallel to the plane, so its dot product with the normal has to vanish. A
    // tilted axis would meet the distance test at this one point only.
    if (std::abs(Vec(axis).Dot(Vec(normal))) > kContactAngle) return false;
    contact = foot;
    return true;
  }
  if (support.geometryType == GeometricFindGeometryTypeCylinder) {
    const Vec along = Vec(support.direction);
    // The point of the support's axis nearest to the blend's point. Measuring from there makes the
    // distance independent of where along the cylinder its position was chosen.
    const Vec foot = support.position + along * (point - support.position).Dot(along);
    const Vec towards = foot - point;
    const double distance = towards.Length();
    // Coincident axes give no direction towards a contact, and the contact below divides by this
    // distance.
    if (distance <= kContactDistance) return false;
    // The length of the cross product is the same for parallel and opposite directions, so either
    // sense of the cylinder's axis passes.
    if (Vec(axis).Cross(along).Length() > kContactAngle) return false;
    const double r = support.radius;
    if (std::abs(distance - (r + radius)) > kContactDistance &&
        std::abs(distance - std::abs(r - radius)) > kContactDistance) {
      return false;
    }
    contact = point + towards * (radius / distance);
    return true;
  }
  return false;
}

// A patch's options are not shared with the record copied from.
void CopyChangeOptions(GYX_FACE_change_s& destination, const GYX_FACE_change_s& source) {
  // Does nothing unless both changes are patches, so it can be called for a change of any kind.
  // The destination must already hold the copied change, or it would not yet be a patch.
  const auto* from = source.As<GYX_FACE_change_patch_s>();
  auto* to = destination.As<GYX_FACE_change_patch_s>();
  if (from && to) CopyPatchOptions(to->options, from->options);
}

}  // namespace

GYXFaceChangeOperationData* GYXFaceChangeOperationData::Create(FaceChanger& faceChanger) {
  return faceChanger.AdoptRecord(
      std::unique_ptr<GYXFaceChangeOperationData>(new GYXFaceChangeOperationData()));
}

GYXFaceChangeOperationData::GYXFaceChangeOperationData(const GYXFaceChangeOperationData& other)
    : fromOperation_(other.fromOperation_),
      edgeGeometry_(other.edgeGeometry_),
      change_(other.change_),
      type_(other.type_),
      entityChange_(other.entityChange_),
      sourceConnection_(other.sourceConnection_) {
  // Has to follow the initializer that copies the whole change, since that copy brings the faces
  // over without swapping in their alternates.
  CopyChangeOptions(change_, other.change_);
  // A copy has a kernel transform of its own, so that either can be deleted alone.
  if (auto* transform = change_.As<GYX_FACE_change_transf_s>()) {
    transform->data.transform = SLBUtils().EntityCopy(transform->data.transform);
  }
}

// Fields are assigned one by one because the copy constructor would also copy the kernel transform
// and carry over the mark of the API's own operations. As the transform's tag is shared, deleting
// it for one record leaves the other with a dead tag.
GYXFaceChangeOperationData* GYXFaceChangeOperationData::DuplicateOperation(
    FaceChanger& faceChanger, const GYXFaceChangeOperationData* source) {
  if (!source) return nullptr;
  GYXFaceChangeOperationData* record = Create(faceChanger);
  record->edgeGeometry_ = source->edgeGeometry_;
  record->change_ = source->change_;
  CopyChangeOptions(record->change_, source->change_);
  record->type_ = source->type_;
  record->entityChange_ = source->entityChange_;
  record->sourceConnection_ = source->sourceConnection_;
  return record;
}

// ---- Builders ----

namespace {

// Shared body of the two chamfer builders. With a null chamfer, or with useChamferOptions false,
// the blend keeps its default options apart from the section. The label is handled whatever
// useChamferOptions says.
GYXFaceChangeOperationData* CreateChamferOperation(FaceChanger& faceChanger, GYXFaceChangeType type,
                                                   bool useChamferOptions,
                                                   const ChamferDataUnit* chamfer) {
  GYXFaceChangeOperationData* record = GYXFaceChangeOperationData::Create(faceChanger);
  record->SetFaceChangeType(type);
  GYX_FACE_change_blend_s blend;
  blend.options.section = GYX_section_chamfer_c;
  if (useChamferOptions && chamfer) chamfer->GetGYXBlendOptions(blend.options);
  // Set again because GetGYXBlendOptions receives the whole options struct and may write the
  // section too. The record must describe a chamfer on either path.
  blend.options.section = GYX_section_chamfer_c;
  record->GetChange().kind = blend;
  record->GetEntityChange().SetChamferEdited();
  // The toolkit rechamfers only a labelled face, so a label made for the chamfer stays on it for
  // as long as the face changer lives.
  if (chamfer) {
    if (const TemporaryChamferLabelData* label = chamfer->GetTemporaryChamferLabelData()) {
      faceChanger.AddTemporaryChamferLabelData(*label);
    }
  }
  return record;
}

}  // namespace

// Differs from the dependent builder only in the type, 8 against 9, so a chamfer edit sorts ahead
// of a dependent chamfer.
GYXFaceChangeOperationData* GYXFaceChangeOperationData::CreateChamferEditOperation(
    FaceChanger& faceChanger, bool useChamferOptions, const ChamferDataUnit* chamfer) {
  return CreateChamferOperation(faceChanger, GYXFaceChangeTypeChamferEdit, useChamferOptions,
                                chamfer);
}

GYXFaceChangeOperationData* GYXFaceChangeOperationData::CreateDependentChamferOperation(
    FaceChanger& faceChanger, bool useChamferOptions, const ChamferDataUnit* chamfer) {
  return CreateChamferOperation(faceChanger, GYXFaceChangeTypeDependentChamfer, useChamferOptions,
                                chamfer);
}

void GYXFaceChangeOperationData::CreateDependentOffsetChamferOperation(
    FaceChanger& faceChanger, const ChamferDataUnit& chamfer, std::vector<Tag>& faces,
    std::vector<GYXFaceChangeOperationData*>& records,
    std::map<Tag, std::set<Tag>>& equivalentFaces) {
  ChamferDataUnit::OffsetChamferConfigurationType configuration{};
  Tag other = kNullTag;
  const ChamferDataUnit* partner = nullptr;
  chamfer.GetOffsetChamferConfigurationData(configuration, other, &partner);
  // On this return none of the three output containers has been touched, so a caller can't assume
  // that a record was added.
  if (static_cast<int>(configuration) != 2 || other == kNullTag || !partner) return;
  const SLBUtils& utils = Utils(faceChanger);
  const Tag face = chamfer.GetChamferEntity();
  const Vec origin = utils.PlanarFaceGetOrigin(face);
  const Dir normal = utils.PlanarFaceGetOrientedNormal(face);
  const Vec otherOrigin = utils.PlanarFaceGetOrigin(other);
  const Dir otherNormal = utils.PlanarFaceGetOrientedNormal(other);
  // Signed along the normal of the chamfer's face: with that face at height 0 facing up and the
  // other at height -4, the distance is -4.
  const double distance = (otherOrigin - origin).Dot(Vec(normal));
  // Any normal not equal to the first counts as opposed. For an opposed face at distance 4, -4 is
  // passed on and GenerateDependentOffsetDataOperation negates it back to 4.
  const GYX_offset_type side =
      normal.IsEqual(otherNormal) ? GYX_offset_aligned_c : GYX_offset_opposed_c;
  GYXFaceChangeOperationData* record = Create(faceChanger);
  // Stored as the distance itself for either side.
  GenerateDependentOffsetDataOperation(*record, side == GYX_offset_opposed_c ? -distance : distance,
                                       side, face, GYXFaceChangeTypeOffset);
  // The record and its face are pushed together, so the entries added here match from the back of
  // both lists. The record is owned by the face changer, so the list must not free it.
  records.push_back(record);
  faces.push_back(other);
  // Linked in one direction: the chamfer's face lists the other, but this call adds no entry under
  // the other face.
  equivalentFaces[face].insert(other);
}

void GYXFaceChangeOperationData::GenerateBlendDataOperation(GYXFaceChangeOperationData& record,
                                                            const BlendDataUnit* blend,
                                                            double radius, double newRadius,
                                                            bool sweptFromProfileEdge,
                                                            bool fromReblendFace) {
  // A reblend face wins when both flags are set. The choice also sets the order of operations: 15
  // for a reblend face, 12 for a profile blend, 10 for a plain blend.
  record.type_ = fromReblendFace        ? GYXFaceChangeTypeReblendFace
                 : sweptFromProfileEdge ? GYXFaceChangeTypeProfileBlend
                                        : GYXFaceChangeTypeBlend;
  GYX_FACE_change_blend_s change;
  change.options.section = GYX_section_conic_c;
  // With a blend unit the toolkit's options come from the unit, and newRadius reaches only the
  // entity change below. Callers have to keep the two in agreement.
  if (blend) {
    blend->PopulateGYXBlendStruct(change.options);
  } else {
    change.options.radius = newRadius;
  }
  record.change_.kind = change;
  // A blend that goes away changes by nothing, not by minus its radius.
  record.entityChange_.SetReblend(radius, std::abs(newRadius) < 1e-8 ? 0.0 : newRadius - radius);
}

void GYXFaceChangeOperationData::GenerateDependentOffsetDataOperation(
    GYXFaceChangeOperationData& record, double value, GYX_offset_type side, Tag referenceFace,
    GYXFaceChangeType type) {
  record.type_ = type;
  GYX_FACE_change_offset_s change;
  change.options.reference_face = referenceFace;
  change.options.step = GYX_offset_step_no_c;
  change.options.side = side;
  // For a value of 4, an aligned offset stores 4 and an opposed one -4. A caller that already
  // holds the signed distance must negate it first for the opposed side.
  change.data.distance = side == GYX_offset_opposed_c ? -value : value;
  record.change_.kind = change;
  record.entityChange_.SetOffsetChanged();
}

bool GYXFaceChangeOperationData::GenerateDragScaleValueOperation(GYXFaceChangeOperationData& record,
                                                                 double scale, const Vec& point) {
  const SLBUtils utils;
  const Tag transform = utils.TransfCreateEqualScale(scale, point);
  if (transform == kNullTag) return false;
  MakeTransform(record, GYXFaceChangeTypeDragScale, transform, utils);
  return true;
}

bool GYXFaceChangeOperationData::GenerateMirrorSymmetryTransformOperation(
    GYXFaceChangeOperationData& record, Tag transform, const Vec& planePoint,
    const Dir& planeNormal) {
  const SLBUtils utils;
  Tag mirrored = kNullTag;
  if (!utils.TransfReflected(transform, planePoint, planeNormal, mirrored) ||
      mirrored == kNullTag) {
    return false;
  }
  MakeTransform(record, GYXFaceChangeTypeTransform, mirrored, utils);
  return true;
}

bool GYXFaceChangeOperationData::GenerateMirrorSymmetryReplaceOperation(
    GYXFaceChangeOperationData& record, Tag surface, bool sense, const Vec& planePoint,
    const Dir& planeNormal) {
  const SLBUtils utils;
  Xform reflection;
  if (!reflection.MakeReflection(planePoint, planeNormal)) return false;
  Tag copy = kNullTag;
  // The record is written only after this check, so a failed mirror leaves it as it was. The
  // surface passed in is not changed; the record refers to the mirrored copy.
  if (!utils.GeomTransformByMatrix(surface, reflection, copy) || !utils.IsGeom(copy)) return false;
  record.type_ = GYXFaceChangeTypeReplace;
  GYX_FACE_change_replace_s change;
  change.data.surface = copy;
  change.data.sense = sense;
  change.options.merge = GYX_replace_merge_no_c;
  change.options.match = GYX_replace_match_nearest_c;
  record.change_.kind = change;
  return true;
}

Tag GYXFaceChangeOperationData::GetOperationReplaceSurface() const {
  const auto* replace = change_.As<GYX_FACE_change_replace_s>();
  return replace ? replace->data.surface : kNullTag;
}

// A strict comparison, as the standard sorts require. Operations of equal type compare as
// equivalent, so only a stable sort keeps them in the order they were added. Neither pointer may
// be null.
bool FaceChangeOperationTypeLessThan(const GYXFaceChangeOperationData* first,
                                     const GYXFaceChangeOperationData* second) {
  return first->GetFaceChangeType() < second->GetFaceChangeType();
}

void CopyPatchOptions(GYX_FACE_change_patch_o_s& destination,
                      const GYX_FACE_change_patch_o_s& source) {
  destination = source;
  // Bound by reference, so assigning to the face rewrites the pair inside the destination. The
  // source keeps its own faces, and a null alternate leaves the face as copied.
  for (auto& [face, tool] : destination.pairs) {
    if (const Tag alternate = SingleAlternateOf(face); alternate != kNullTag) face = alternate;
  }
}

// ---- Faces that move together ----

void AddTagToTagSetMap(std::map<Tag, std::set<Tag>>& map, Tag key, Tag tag) {
  map[key].insert(tag);
}

void AddTagsToTagSetMap(std::map<Tag, std::set<Tag>>& map, Tag key, const std::vector<Tag>& tags) {
  // An empty list still creates an entry for the key, so a later find succeeds and yields an empty
  // set.
  map[key].insert(tags.begin(), tags.end());
}

void LinkTagsInTagSetMap(std::map<Tag, std::set<Tag>>& map, const std::vector<Tag>& tags) {
  for (Tag tag : tags) {
    for (Tag other : tags) {
      // Tags 1, 2 and 3 give 1 the set {2, 3}, 2 the set {1, 3} and 3 the set {1, 2}. A lone tag,
      // or one tag repeated, creates no entry.
      if (other != tag) map[tag].insert(other);
    }
  }
}

// Finds each contact with FindContact, then measures the turn between them about the axis. The
// order of the supports matters: swapping them turns an angle of 90 degrees into 270. The angle is
// left unwritten on failure.
bool ComputeBlendSupportAngle(const GeometryData& blend, const GeometryData& first,
                              const GeometryData& second, double& angle) {
  Vec firstContact;
  Vec secondContact;
  if (!FindContact(blend, first, firstContact) || !FindContact(blend, second, secondContact)) {
    return false;
  }
  const Vec axis(blend.direction);
  // The directions from the axis to the contacts, in the plane square to it.
  const auto radial = [&](const Vec& contact) {
    const Vec offset = contact - blend.position;
    return offset - axis * offset.Dot(axis);
  };
  const Vec from = radial(firstContact);
  const Vec to = radial(secondContact);
  // Both arguments carry the same factor, the product of the two lengths, so the directions need
  // no normalizing. With the axis along z, from x to minus y gives -pi/2, which the next line
  // turns into 3 pi/2.
  double turn = std::atan2(from.Cross(to).Dot(axis), from.Dot(to));
  if (turn < 0.0) turn += 2.0 * std::numbers::pi;
  angle = turn;
  return true;
}

}  // namespace ZELMOUNIT017
