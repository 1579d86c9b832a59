/*
 * Works out how one plate of a bend is laid flat against the other, and measures planar faces in
 * that common space. FacesGetTransformBetweenPlateSpace ties the steps together: it finds the
 * joint of the two plates, takes from each plate a normal turned away from the axis, orients the
 * axis by a plate edge, and builds a rotation and a shift from the angle and the offsets. The
 * distance measurement then carries the first plane through such a transform before comparing it
 * with the second. Nothing is kept between calls; results travel through output parameters, and
 * the normals, the axis sense and the face order must agree from step to step.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "foundation/line_plane_geometry.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "model/references/reference_base.h"
#include "model/sheet_metal/bend_construction.h"
#include "model/sheet_metal/connector_properties.h"
#include "model/sheet_metal/wrap_cut.h"
#include "session/interaction.h"
#include "toolkit/connectors.h"
#include "toolkit/plates.h"
#include "update/geometry_change.h"
#include "zelmo/static_data.h"

// The flattened space of a bend: the connector's axis, the inside plane of each plate, reference
// directions in the plates, the bend angle, and the transform that unrolls one plate onto the
// other by the developed length of the bend's neutral layer.

namespace ZELMOUNIT017 {
namespace {

struct LayerPlane {
  Vec point;
  Dir normal;
};

// The toolkit hands back the normal as its return value and the point through the pointer, so one
// call fills both members.
LayerPlane LayerPlaneOf(int version, Tag plate, bool firstLayer) {
  LayerPlane plane;
  plane.normal = Dir(ToolkitPlateLayerPlacement(version, plate, &plane.point, nullptr, firstLayer));
  return plane;
}

// Succeeds only when the toolkit leaves the result at OK. Callers must test the answer before
// using position or direction, and they differ in what they do on failure: give up, use bend
// construction geometry, or pick a substitute point.
bool ConnectorAxis(Interaction* interaction, Tag connector, Vec& position, Dir& direction) {
  ResultType result = ResultTypeOk;
  ToolkitJointConnectorGeometry(interaction->GetFeatureMultipleBodyParameters(connector), connector,
                                interaction->GetConnectorAxisType(), position, direction, result,
                                /*allowFallback=*/true);
  return result == ResultTypeOk;
}

}  // namespace

// Works in place on the caller's tag. With no alternate, or with two or more, the tag stays as it
// is, because there is no single entity to choose.
void WrapCut::CheckForAlternateBodyEntity(Tag& entity) {
  if (!ZELMO::StaticData::GetGetAlternateEntitiesCallback()) return;
  ZELMO::Array<int> alternates;
  ZELMO::StaticData::GetAlternateEntities(
      entity, static_cast<int>(SLBUtils().GetClassToken(entity)), alternates);
  if (alternates.AsVector().size() == 1) entity = alternates.AsVector().front();
}

// Answers kNoDirection when the axis cannot be had. Unlike GetConnectorPositionAndDirection, it
// does not turn to the bend constructions.
Dir WrapCut::GetConnectorDirection(Interaction* interaction, Tag connector) {
  Vec position;
  Dir direction;
  if (!ConnectorAxis(interaction, connector, position, direction)) return kNoDirection;
  return direction;
}

bool WrapCut::GetConnectorPositionAndDirection(Interaction* interaction, Tag connector,
                                               Vec& position, Dir& direction) {
  if (ConnectorAxis(interaction, connector, position, direction)) return true;
  // A flat connector has no axis of its own: its bend construction's geometry stands in.
  const int version = interaction->GetInterfaceVersion();
  Tag a = kNullTag, b = kNullTag;
  ResultType result = ResultTypeOk;
  ToolkitJointAskPlates(version, connector, &a, &b, &result);
  if (result != ResultTypeOk) return false;
  const Dir normalA = PlateGetNormalAwayFromAxis(interaction, a, connector);
  const Dir normalB = PlateGetNormalAwayFromAxis(interaction, b, connector);
  // Only opposite normals, a half turn apart, let the bend constructions stand in. For a bend of
  // another angle, a failed axis query stays a failure.
  if (!normalA.IsEqual(-normalB)) return false;
  for (const BendConstruction* bend : interaction->GetBendConstructions()) {
    Tag own = bend->GetConnector();
    // The construction may refer to an entity that has an alternate, so its tag is exchanged
    // before it is compared with the connector.
    CheckForAlternateBodyEntity(own);
    if (own != connector) continue;
    // Inner geometry is preferred and outer geometry is used when there is none. A construction
    // with neither is passed over and the search goes on.
    const ReferenceBase* geometry =
        bend->GetInnerGeometry() ? bend->GetInnerGeometry() : bend->GetOuterGeometry();
    if (!geometry) continue;
    Tag entity = geometry->GetEntityTag();
    CheckForAlternateBodyEntity(entity);
    interaction->GetSLBUtils().GetGeometryData(entity,
                                               {.position = &position, .direction = &direction});
    return true;
  }
  return false;
}

// Chooses between the plate's two layers by their distance from the axis point, then fixes the
// sign of the normal. The face lists are appended to, so callers wanting just this plate's faces
// must pass empty ones. Normal and faces are filled in even when the answer is false, which means
// that the axis point could not be projected onto the other layer.
bool WrapCut::PlateGetInsidePlaneWithRespectToConnector(Interaction* interaction, Tag plate,
                                                        Tag connector, Vec& point, Dir& normal,
                                                        std::vector<Tag>& insideFaces,
                                                        std::vector<Tag>& otherFaces) {
  const int version = interaction->GetInterfaceVersion();
  const LayerPlane layers[2] = {LayerPlaneOf(version, plate, true),
                                LayerPlaneOf(version, plate, false)};
  Vec axisPoint;
  Dir axisDirection;
  if (!ConnectorAxis(interaction, connector, axisPoint, axisDirection)) {
    // Without an axis, some point must still decide which layer is inside. It is derived from the
    // connector alone, not from the plate asked about, so both plates of a joint are judged
    // against the same point and their normals stay comparable.
    axisPoint = Vec::Origin();
    Tag a = kNullTag, b = kNullTag;
    ToolkitJointAskPlates(version, connector, &a, &b);
    if (a != kNullTag && b != kNullTag) {
      const LayerPlane first = LayerPlaneOf(version, a, true);
      const LayerPlane second = LayerPlaneOf(version, b, true);
      if (first.normal.IsParallel(second.normal)) axisPoint = second.point;
    }
  }
  // The layer nearer the axis is the inside one.
  const int inside = DistancePointToPlane(axisPoint, layers[1].point, layers[1].normal) <=
                             DistancePointToPlane(axisPoint, layers[0].point, layers[0].normal)
                         ? 1
                         : 0;
  // At equal distances the second layer is the chosen one, since the comparison above accepts
  // equality.
  const LayerPlane& chosen = layers[inside];
  const LayerPlane& other = layers[1 - inside];
  point = chosen.point;
  normal = chosen.normal;
  // The axis point is projected onto the other layer, not the chosen one: it may lie in the chosen
  // plane, and the difference would then have no direction. With the other layer at z = 0, the
  // chosen one at z = 2 and the axis at z = 5, the foot is at z = 0 and the difference points
  // along +z. A chosen normal of +z therefore becomes -z, away from the axis.
  Vec foot;
  const bool found =
      IntersectLineWithPlane(axisPoint, other.normal, other.point, other.normal, &foot);
  if (found && Dir(axisPoint - foot).IsEqual(chosen.normal)) normal = -chosen.normal;

  std::vector<Tag> first, second;
  ToolkitPlateAskLayerFacesBySide(version, plate, &first, &second);
  // The sides must follow the same numbering as the layer planes above: index 0 goes with the
  // first list, index 1 with the second.
  const std::vector<Tag>& in = inside == 0 ? first : second;
  const std::vector<Tag>& out = inside == 0 ? second : first;
  insideFaces.insert(insideFaces.end(), in.begin(), in.end());
  otherFaces.insert(otherFaces.end(), out.begin(), out.end());
  return found;
}

Dir WrapCut::PlateGetNormalAwayFromAxis(Interaction* interaction, Tag plate, Tag connector) {
  Vec point;
  Dir normal;
  std::vector<Tag> inside, other;
  PlateGetInsidePlaneWithRespectToConnector(interaction, plate, connector, point, normal, inside,
                                            other);
  return normal;
}

// Gives the axis a sense that comes from the plate's own boundary, since the sense in which the
// connector reports it need not suit the plate. When no straight edge runs parallel to the axis,
// the axis is used as given.
void WrapCut::GetReferenceDirectionsForPlate(int version, Tag plate, const Dir& insideNormal,
                                             const Dir& axis, const Vec& axisPosition,
                                             Dir& alongAxis, Dir& acrossAxis) {
  const SLBUtils kernel;
  std::vector<Tag> first, second;
  ToolkitPlateAskLayerFacesBySide(version, plate, &first, &second);
  Dir firstNormal;
  // Just the first face of the first side is tested against the normal. If that side is empty, its
  // face is not planar or the normals differ, the second side is taken without a test of its own.
  const bool firstChosen = !first.empty() &&
                           kernel.PlanarFaceGetNormalAndOrigin(first.front(), firstNormal) &&
                           Vec(firstNormal).IsCoincident(insideNormal);
  const std::vector<Tag>& faces = firstChosen ? first : second;

  // (edge, its face) in the order the faces and their edges come; an edge met again on a later
  // face keeps its place and takes that face. The first of equally near edges is the one taken.
  std::vector<std::pair<Tag, Tag>> candidates;
  for (const Tag face : faces) {
    std::vector<Tag> edges;
    kernel.FaceGetEdges(face, edges);
    for (const Tag edge : edges) {
      Dir direction;
      if (kernel.GetGeometryData(edge, {.direction = &direction}) != EntityClass::kLine ||
          !direction.IsParallel(axis)) {
        continue;
      }
      const auto known = std::ranges::find(candidates, edge, &std::pair<Tag, Tag>::first);
      if (known == candidates.end()) {
        candidates.emplace_back(edge, face);
      } else {
        known->second = face;
      }
    }
  }
  // Starting from infinity lets any finite distance win, and the strict comparison keeps the
  // earlier candidate on a tie.
  Tag nearest = kNullTag, nearestFace = kNullTag;
  double nearestDistance = std::numeric_limits<double>::infinity();
  for (const auto& [edge, face] : candidates) {
    Vec point;
    Dir direction;
    kernel.GetGeometryData(edge, {.position = &point, .direction = &direction});
    const double distance = DistanceBetweenLines(point, direction, axisPosition, axis);
    if (distance < nearestDistance) {
      nearestDistance = distance;
      nearest = edge;
      nearestFace = face;
    }
  }
  // The edge's direction depends on the face it is seen from, which is why the face was stored
  // with the edge. Only its sense is used; the direction itself stays exactly that of the axis.
  alongAxis = axis;
  Dir running;
  if (nearest != kNullTag && kernel.EdgeGetChordDirectionInFace(nearest, nearestFace, running) &&
      !running.IsSameSense(axis)) {
    alongAxis = -axis;
  }
  // Reversing alongAxis reverses this direction too. With alongAxis = (1, 0, 0) and the normal (0,
  // 0, 1), it is (0, -1, 0).
  acrossAxis = Dir::Cross(alongAxis, insideNormal);
}

// The sense of the axis matters: from x to y is pi/2 about z, but 3 pi/2 about -z.
double WrapCut::MeasureBendAngle(const Dir& from, const Dir& to, const Dir& axis) {
  return from.SignedAngleTo(to, axis);
}

// A missing neutral factor replaces whatever result the thickness query gave and leaves
// neutralOffset unwritten, while axisOffset is set in either case. A factor of 0.4 on a thickness
// of 2 gives a neutral offset of 0.8.
bool WrapCut::GetAxisOffsetAndNeutralOffset(Interaction* interaction, Tag plate, Tag connector,
                                            double& axisOffset, double& neutralOffset,
                                            ResultType& result) {
  const int version = interaction->GetInterfaceVersion();
  result = ResultTypeOk;
  axisOffset = ToolkitJointAskRadius(version, connector);
  const double thickness = ToolkitPlateAskThickness(version, plate, &result);
  double factor = 0;
  if (ConnectorProperties(interaction, connector).GetConnectorNeutralFactor(factor)) {
    neutralOffset = factor * thickness;
  } else {
    result = ResultTypeNoNeutralFactor;
  }
  return result == ResultTypeOk;
}

bool WrapCut::FacesGetTransformBetweenPlateSpace(Interaction* interaction, Tag first, Tag second,
                                                 Xform& transform, ResultType& result) {
  CheckForAlternateBodyEntity(first);
  CheckForAlternateBodyEntity(second);
  const Tag plate1 = interaction->FaceGetPlate(first);
  const Tag plate2 = interaction->FaceGetPlate(second);
  // Faces of one plate already share a space, so no joint is needed and result is left untouched.
  // Two null plates do not count as the same plate and go on to the joint query.
  if (plate1 != kNullTag && plate1 == plate2) {
    transform = Xform::Identity();
    return true;
  }
  const int version = interaction->GetInterfaceVersion();
  Tag joint = kNullTag;
  // Plates that no joint joins have no flattened space between them; the result stays the
  // query's, so that a cut across them reads as broken rather than as a failed enquiry.
  if (!ToolkitPlatePairAskJoint(version, plate1, plate2, &joint, &result) || joint == kNullTag) {
    return false;
  }
  const Dir normal1 = PlateGetNormalAwayFromAxis(interaction, plate1, joint);
  const Dir normal2 = PlateGetNormalAwayFromAxis(interaction, plate2, joint);
  Vec axisPoint;
  Dir axis;
  if (!GetConnectorPositionAndDirection(interaction, joint, axisPoint, axis)) return false;
  Dir along1, across1, along2, across2;
  GetReferenceDirectionsForPlate(version, plate1, normal1, axis, axisPoint, along1, across1);
  GetReferenceDirectionsForPlate(version, plate2, normal2, axis, axisPoint, along2, across2);
  // Measured about along1, not the raw axis: with the opposite sense a quarter bend would read as
  // three quarters, and the developed length would triple.
  const double angle = normal1.SignedAngleTo(normal2, along1);
  double radius = 0, neutral = 0;
  if (!GetAxisOffsetAndNeutralOffset(interaction, plate1, joint, radius, neutral, result)) {
    return false;
  }
  // With radius 3, thickness 2 and factor 0.5, the neutral layer lies at 3 + 1 = 4, so a quarter
  // bend develops to 4 x pi/2, about 6.28.
  const double developed = (radius + neutral) * angle;
  // The rotation must use the same axis sense as the angle, so that normal1 lands on normal2. A
  // point on the axis is unmoved by the turn and receives only the shift.
  Rot rotation;
  rotation.SetAxisSinCos(along1, std::sin(angle), std::cos(angle));
  // x -> R (x - P) + P + L b2: turned about the axis, then moved along the second plate.
  transform = Xform(rotation, axisPoint - rotation * axisPoint + developed * Vec(across2));
  return true;
}

// Only face1 is transformed, so the transform must lead from its plate to that of face2. When
// either face is not a plane, or the planes are not parallel afterwards, the answer is false and
// distance is not written.
bool WrapCut::MeasureDistancesBetweenGeometriesUnderTransform(Tag& face1, RelationSubtype,
                                                              Tag& face2, RelationSubtype,
                                                              const Xform& transform,
                                                              double& distance) {
  const SLBUtils kernel;
  Vec point1, point2;
  Dir normal1, normal2;
  if (kernel.GetGeometryData(face1, {.position = &point1, .direction = &normal1}) !=
          EntityClass::kPlane ||
      kernel.GetGeometryData(face2, {.position = &point2, .direction = &normal2}) !=
          EntityClass::kPlane) {
    return false;
  }
  const Vec moved = transform.TransformedPoint(point1);
  const Dir turned = transform.TransformDirection(normal1);
  if (!turned.IsParallel(normal2)) return false;
  distance = DistancePointToPlane(point2, moved, turned);
  return true;
}

// The cross product decides the sign only; out is exactly plus or minus the reference. For a = x,
// b = y and reference z the answer is true with z; swapping a and b gives false with -z.
bool WrapCut::CommonNormalRelativeToDir(const Dir& a, const Dir& b, const Dir& reference,
                                        Dir& out) {
  const Dir common = Dir::Cross(a, b);
  const bool same = common.IsSameSense(reference);
  out = same ? reference : -reference;
  return same;
}

// Also false when the toolkit cannot name the connector's plates, so false alone does not prove
// that there is a bend.
bool WrapCut::IsFlatConnector(Interaction* interaction, Tag connector) {
  Tag a = kNullTag, b = kNullTag;
  ResultType result = ResultTypeOk;
  ToolkitJointAskPlates(interaction->GetInterfaceVersion(), connector, &a, &b, &result);
  if (result != ResultTypeOk) return false;
  return PlateGetNormalAwayFromAxis(interaction, a, connector)
      .IsEqual(-PlateGetNormalAwayFromAxis(interaction, b, connector));
}

// ---- Test support

bool WrapCut::TestFindBendAngle(Interaction* interaction, Tag face1, Tag face2, double& angle,
                                Dir* axis, Vec* position) {
  // Follows the steps of the transform up to the angle, so the axis handed out is the one oriented
  // by the first face's plate. The outputs are written only on success, and axis and position may
  // be null.
  const Tag plate1 = interaction->FaceGetPlate(face1);
  const Tag plate2 = interaction->FaceGetPlate(face2);
  const int version = interaction->GetInterfaceVersion();
  const Tag joint = ToolkitPlatesAskJoint(version, plate1, plate2);
  if (joint == kNullTag) return false;
  const Dir normal1 = PlateGetNormalAwayFromAxis(interaction, plate1, joint);
  const Dir normal2 = PlateGetNormalAwayFromAxis(interaction, plate2, joint);
  Vec point;
  Dir direction;
  if (!GetConnectorPositionAndDirection(interaction, joint, point, direction)) return false;
  Dir along, across;
  GetReferenceDirectionsForPlate(version, plate1, normal1, direction, point, along, across);
  angle = normal1.SignedAngleTo(normal2, along);
  if (axis) *axis = along;
  if (position) *position = point;
  return true;
}

bool WrapCut::TestFacesGetAxisOffsetAndNeutralOffset(Interaction* interaction, Tag face1, Tag face2,
                                                     double& axisOffset, double& neutralOffset,
                                                     ResultType& result) {
  const Tag plate1 = interaction->FaceGetPlate(face1);
  const Tag plate2 = interaction->FaceGetPlate(face2);
  Tag joint = kNullTag;
  if (!ToolkitPlatePairAskJoint(interaction->GetInterfaceVersion(), plate1, plate2, &joint,
                                &result) ||
      joint == kNullTag) {
    return false;
  }
  // The thickness comes from the first face's plate, as it does in the transform.
  return GetAxisOffsetAndNeutralOffset(interaction, plate1, joint, axisOffset, neutralOffset,
                                       result);
}

bool WrapCut::TestGetConnectorPositionAndDirection(Interaction* interaction, Tag connector,
                                                   Vec& position, Dir& direction) {
  return GetConnectorPositionAndDirection(interaction, connector, position, direction);
}

}  // namespace ZELMOUNIT017
