/*
 * Judges a corner by measuring the current model against its stored gap and overlap. IsSatisfied
 * first has IsSingleLevel2BendCorner accept the shape and hand over the faces and plate of each
 * side, then finds the two bends with FindLevelBendFaces and the flat faces beside them with
 * FindBendAdjacentLayerFaces. The line where the side plates' layer planes meet is the datum from
 * which the distances to the thickness faces are taken. A shape that cannot be judged ends as not
 * supported, which is kept apart from a corner that was measured and found broken.
 */
#include <algorithm>
#include <numbers>
#include <set>

#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner.h"
#include "model/sheet_metal/corner_labels.h"
#include "session/interaction.h"
#include "toolkit/features.h"
#include "toolkit/items.h"
#include "toolkit/plate_pairs.h"
#include "toolkit/plates.h"
#include "update/geometry_change.h"
#include "update/update_manager.h"

// Whether the model still honours a corner, for the one shape that can be judged: a fixed corner
// of one level, whose two flanges are single plates bent up from one base plate and do not lie in
// one contour flange. The bend and layer-face questions are shared with configure's analysis.

namespace ZELMOUNIT017 {
namespace {

struct Cylinder {
  Vec point;
  Dir axis;
  double radius = 0;
};

Cylinder CylinderOf(const SLBUtils& kernel, Tag face) {
  Cylinder cylinder;
  kernel.GetGeometryData(
      face, {.position = &cylinder.point, .direction = &cylinder.axis, .radius = &cylinder.radius});
  return cylinder;
}

// The contour flange that uses one of the plate's layer faces other than as a base face.
bool FindSideContourFlange(Interaction* interaction, Tag plate, ContourFlange*& flange) {
  // The caller passes flange as null. It stays null if no flange uses the plate, which still
  // counts as success; only two different flanges make the answer ambiguous and return false.
  std::vector<Tag> layers;
  ToolkitPlateAskLayerFaces(interaction->GetInterfaceVersion(), plate, layers);
  for (const Tag face : layers) {
    std::vector<Reference*> references;
    Reference::FindInteractionReferences(interaction, face, references);
    for (const Reference* reference : references) {
      for (ContourFlange* user : reference->GetUsers<ContourFlange>()) {
        if (user->IsBaseFaceReference(reference)) continue;
        if (flange && flange != user) return false;
        flange = user;
      }
    }
  }
  return true;
}

}  // namespace

// The two normals must differ, since the direction of their difference is used.
bool Corner::IsSmallCornerAngle(Interaction* interaction, Tag face1, Tag face2,
                                double* halfAngle) {
  const SLBUtils& kernel = interaction->GetSLBUtils();
  Dir normal1, normal2;
  kernel.PlanarFaceGetNormalAndOrigin(face1, normal1);
  kernel.PlanarFaceGetNormalAndOrigin(face2, normal2);
  // This equals half the angle between the normals. For normals at 90 degrees, the difference lies
  // 45 degrees from the first normal, so half is 90 - 45 = 45 degrees; for opposite normals it is
  // 90.
  const double half = std::numbers::pi / 2 - Dir(Vec(normal1) - Vec(normal2)).AngleTo(normal1);
  if (halfAngle) *halfAngle = half;
  return IsAngleBelowQuarterTurn(half);
}

// Bend i joins platesA[i] to platesB[i]. The output arrays are written even when the answer is
// false, so use them only after a true return.
bool Corner::FindLevelBendFaces(const Tag platesA[2], const Tag platesB[2], Tag inner[2],
                                Tag outer[2]) const {
  const int version = GetVersion();
  for (int i = 0; i < 2; ++i) {
    std::vector<Tag> sharedEdges;
    ToolkitPlatePairBendFaces(version, platesA[i], platesB[i], inner[i], outer[i], sharedEdges);
  }
  if (inner[0] == kNullTag || inner[1] == kNullTag || outer[0] == kNullTag ||
      outer[1] == kNullTag) {
    return false;
  }
  const SLBUtils& kernel = GetInteraction()->GetSLBUtils();
  const Cylinder in0 = CylinderOf(kernel, inner[0]), in1 = CylinderOf(kernel, inner[1]);
  const Cylinder out0 = CylinderOf(kernel, outer[0]), out1 = CylinderOf(kernel, outer[1]);
  // Each bend must have its inner and outer face on one axis, the two axes must lie in a common
  // plane, and the inner radii must match. The outer radii are not compared.
  return AreLinesCoincident(in0.point, in0.axis, out0.point, out0.axis) &&
         AreLinesCoincident(in1.point, in1.axis, out1.point, out1.axis) &&
         AreLinesCoplanar(in0.point, in0.axis, in1.point, in1.axis) &&
         IsLinearZero(in0.radius - in1.radius);
}

// For each bend face, finds one neighbouring layer face on the given plates and one on some other
// plate. Called with the side plates, it yields the flange face in onPlates and the face across
// the bend in offPlates.
bool Corner::FindBendAdjacentLayerFaces(const Tag plates[2], const Tag bendFaces[2],
                                        Tag onPlates[2], Tag offPlates[2]) const {
  Interaction* interaction = GetInteraction();
  const SLBUtils& kernel = interaction->GetSLBUtils();
  for (int i = 0; i < 2; ++i) {
    onPlates[i] = offPlates[i] = kNullTag;
    std::set<Tag> neighbours;
    kernel.FaceGetAdjacentFaceSet(bendFaces[i], neighbours);
    for (const Tag face : neighbours) {
      if (onPlates[i] != kNullTag && offPlates[i] != kNullTag) break;
      if (!interaction->FaceIsLayerFace(face)) continue;
      const Tag plate = interaction->FaceGetPlate(face);
      // Belonging to either given plate counts, not just plates[i]. The first face found for a
      // slot is kept, and later candidates are ignored.
      Tag& slot = plate == plates[0] || plate == plates[1] ? onPlates[i] : offPlates[i];
      if (slot == kNullTag) slot = face;
    }
  }
  return onPlates[0] && onPlates[1] && offPlates[0] && offPlates[1];
}

// The three problem parameters are unnamed and stay untouched: a rejection here means the shape is
// not handled, not that the corner is broken. sideFaces and sidePlates are filled only on success.
bool Corner::IsSingleLevel2BendCorner(int*, std::vector<Tag>*, std::vector<InvalidityType>*,
                                      std::vector<Tag> sideFaces[2], Tag sidePlates[2]) const {
  if (fields_.type != CornerTypeFixedGapSize && fields_.type != CornerTypeFixedGapSizeWithOverlap) {
    return false;
  }
  const Tag cpf = TestGetCPF();
  if (cpf == kNullTag) return false;
  Interaction* interaction = GetInteraction();
  std::vector<Tag> topols;
  std::vector<int> labels;
  ToolkitFeatAskTopols2(GetVersion(), cpf, interaction->GetFeatureMultipleBodyParameters(cpf),
                        &topols, &labels, nullptr);
  std::vector<Tag> faces[2];
  for (size_t i = 0; i < topols.size() && i < labels.size(); ++i) {
    // Stored 1 becomes +1 for side 1 and stored 2 becomes -1 for side 2. Stored 3 becomes +2, a
    // second level, and rejects the corner.
    const int label = FromCornerFeatureLabel(labels[i]);
    if (label != 1 && label != -1) return false;
    faces[label == 1 ? 0 : 1].push_back(topols[i]);
  }
  Tag plates[2] = {kNullTag, kNullTag};
  ContourFlange* flanges[2] = {nullptr, nullptr};
  for (int s = 0; s < 2; ++s) {
    if (faces[s].empty()) return false;
    plates[s] = interaction->FaceGetPlate(faces[s].front());
    // Later measurements use one plate per side, so faces spread over several plates cannot be
    // handled.
    for (const Tag face : faces[s]) {
      if (interaction->FaceGetPlate(face) != plates[s]) return false;
    }
    if (!FindSideContourFlange(interaction, plates[s], flanges[s])) return false;
  }
  // Corners inside one contour flange are judged with the flange, not here.
  if (flanges[0] && flanges[0] == flanges[1]) return false;
  if (GetBasePlate(1) != GetBasePlate(2)) return false;
  for (int s = 0; s < 2; ++s) {
    sideFaces[s] = faces[s];
    sidePlates[s] = plates[s];
  }
  return true;
}

// A false return needs result to be read with it: not supported means nothing was judged, while a
// broken corner is added to the problem lists. A wrong gap, overlap or angle leaves result at ok,
// so ok alone does not mean satisfied.
bool Corner::IsSatisfied(ResultType& result, int* invalidCount, std::vector<Tag>* invalidEntities,
                         std::vector<InvalidityType>* invalidities) const {
  result = ResultTypeOk;
  const auto unsupported = [&result] {
    result = ResultTypeNotSupported;
    return false;
  };
  const auto fault = [&](InvalidityType type) {
    Interaction::AddProblemEntity(invalidCount, invalidEntities, invalidities, GetTag(), type);
    return false;
  };
  std::vector<Tag> sideFaces[2];
  Tag sidePlates[2] = {kNullTag, kNullTag};
  if (!IsSingleLevel2BendCorner(invalidCount, invalidEntities, invalidities, sideFaces,
                                sidePlates)) {
    return unsupported();
  }
  // Both sides were just shown to have the same base plate, so side 1's serves for both bends.
  const Tag base = GetBasePlate(1);
  const Tag bases[2] = {base, base};
  Tag inner[2], outer[2];
  if (!FindLevelBendFaces(bases, sidePlates, inner, outer)) return unsupported();
  Tag layers[2], baseFaces[2];
  if (!FindBendAdjacentLayerFaces(sidePlates, inner, layers, baseFaces)) return unsupported();

  const ZELMOBody body = GetBody();
  const EntityChangesForUpdate noChanges;
  Vec thicknessPoints[2];
  Dir thicknessNormals[2];
  for (int s = 0; s < 2; ++s) {
    if (sideFaces[s].empty()) return unsupported();
    // With an empty change set the planes are read as the model stands now. The first face
    // supplies the side's plane, and the rest must coincide with it.
    UpdateManager::TransformPlanarFace(sideFaces[s].front(), noChanges, body, thicknessPoints[s],
                                       thicknessNormals[s]);
    for (size_t i = 1; i < sideFaces[s].size(); ++i) {
      Vec point;
      Dir normal;
      UpdateManager::TransformPlanarFace(sideFaces[s][i], noChanges, body, point, normal);
      if (!ArePlanesCoincident(thicknessPoints[s], thicknessNormals[s], point, normal)) {
        result = ResultTypeBadCornerData;
        return fault(InvalidityTypeCornerFacesNotCoplanar);
      }
    }
  }

  const SLBUtils& kernel = GetInteraction()->GetSLBUtils();
  Vec origins[2];
  Dir normals[2];
  kernel.PlanarFaceGetNormalAndOrigin(layers[0], normals[0], &origins[0]);
  kernel.PlanarFaceGetNormalAndOrigin(layers[1], normals[1], &origins[1]);
  Vec linePoint;
  Dir lineDirection;
  IntersectPlanes(origins[0], normals[0], origins[1], normals[1], &linePoint, &lineDirection);
  // Once both thickness planes run parallel to the meeting line, each point of that line is
  // equally far from a given plane. That is why a single linePoint is enough for the distances
  // below, and why this test comes first.
  if (!thicknessNormals[0].IsPerpendicular(lineDirection) ||
      !thicknessNormals[1].IsPerpendicular(lineDirection)) {
    return fault(InvalidityTypeCornerNotPerpendicular);
  }
  const auto distanceTo = [&](int s, const Vec& point) {
    return DistancePointToPlane(point, thicknessPoints[s], thicknessNormals[s]);
  };
  if (fields_.type == CornerTypeFixedGapSize) {
    for (int s = 0; s < 2; ++s) {
      // Without overlap the corner is symmetric: for a gap of 2, the meeting line must be 2 away
      // from the thickness plane on both sides.
      if (!IsLinearZero(distanceTo(s, linePoint) - fields_.gapSize)) {
        return fault(InvalidityTypeCornerWrongGap);
      }
    }
    return true;
  }
  // The overlap is a fraction of side 1's plate thickness: thickness 2 and ratio 0.5 require a
  // distance of 1 from the meeting line to side 1's thickness plane.
  const double thickness = ToolkitPlateAskThickness(GetVersion(), sidePlates[0]);
  if (!IsLinearZero(distanceTo(0, linePoint) - thickness * fields_.overlapRatio)) {
    return fault(InvalidityTypeCornerWrongOverlap);
  }
  Vec point = linePoint;
  const Dir bisector(Vec(normals[0]) - Vec(normals[1]));
  // This is the half-angle formula of IsSmallCornerAngle applied to the side plates' layer faces.
  // When it is below the limit, the gap is measured from the edge line where side 1's layer plane
  // meets its thickness plane, instead of from the meeting line.
  if (IsAngleBelowQuarterTurn(std::numbers::pi / 2 - bisector.AngleTo(normals[0]))) {
    Dir direction;
    if (!IntersectPlanes(origins[0], normals[0], thicknessPoints[0], thicknessNormals[0], &point,
                         &direction)) {
      return fault(InvalidityTypeCornerWrongOverlap);
    }
  }
  // With overlap, gapSize applies to side 2 alone, as side 1's distance is already fixed by the
  // ratio. A mismatch is therefore reported as a wrong overlap, not as a wrong gap.
  if (!IsLinearZero(distanceTo(1, point) - fields_.gapSize)) {
    return fault(InvalidityTypeCornerWrongOverlap);
  }
  return true;
}

}  // namespace ZELMOUNIT017
