// How the layers of a general corner's plates face each other at one level, and the plane that
// halves the angle between its two base plates. Both are asked of the planes as an update would
// leave them: a face with a recorded change is read through that change's transform.

#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/sheet_metal/corner.h"
#include "session/interaction.h"
#include "toolkit/plates.h"
#include "update/geometry_change.h"

namespace ZELMOUNIT017 {
namespace {

struct FacePlane {
  Tag face = kNullTag;
  Vec point;
  Dir normal;  // Outward from the material.
};

FacePlane CurrentPlane(Tag face) {
  const SLBUtils kernel;
  return {face, kernel.PlanarFaceGetOrigin(face), kernel.PlanarFaceGetOrientedNormal(face)};
}

FacePlane PlaneAfterChanges(Tag face, const EntityChangesForUpdate& changes) {
  FacePlane plane = CurrentPlane(face);
  GeometryChangeForUpdate change;
  if (changes.EntityHasAChange(GetOwningBody(face), face, &change)) {
    const Xform transform = change.GetXform();
    plane.point = transform.TransformedPoint(plane.point);
    plane.normal = transform.TransformDirection(plane.normal);
  }
  return plane;
}

// The first face of each layer of a plate; false when either layer is empty.
bool FirstLayerFaces(int version, Tag plate, Tag& first, Tag& second) {
  std::vector<Tag> firstLayer, secondLayer;
  ToolkitPlateAskLayerFacesBySide(version, plate, &firstLayer, &secondLayer);
  if (firstLayer.empty() || secondLayer.empty()) return false;
  first = firstLayer.front();
  second = secondLayer.front();
  return true;
}

bool IsOnFirstLayer(int version, Tag plate, Tag face) {
  return ToolkitPlateFirstLayerHasFace(version, face, plate);
}

}  // namespace

void Corner::DetermineNearFarSideFacesForGeneralCornerLevel(
    const Tag plates[2], const Dir& direction, const Dir sideDirections[2],
    const EntityChangesForUpdate& changes, std::pair<Tag, Tag> nearFar[2], bool parallel[2]) const {
  const int version = GetVersion();
  FacePlane first[2], second[2];
  bool known[2] = {false, false};
  for (int side = 0; side < 2; ++side) {
    nearFar[side] = {kNullTag, kNullTag};
    parallel[side] = false;
    Tag a = kNullTag, b = kNullTag;
    // A plate with an empty layer has no near side; it is left as a pair of null faces.
    if (!FirstLayerFaces(version, plates[side], a, b)) continue;
    known[side] = true;
    first[side] = PlaneAfterChanges(a, changes);
    second[side] = PlaneAfterChanges(b, changes);
    parallel[side] = first[side].normal.IsParallel(direction);
  }

  const auto order = [&](int side, bool firstIsFar) {
    nearFar[side] = firstIsFar ? std::pair(second[side].face, first[side].face)
                               : std::pair(first[side].face, second[side].face);
  };
  const bool bothParallel = parallel[0] && parallel[1];
  bool chosen[2] = {false, false};
  for (int side = 0; side < 2; ++side) {
    if (!known[side] || (parallel[side] && !bothParallel)) continue;
    const Dir test = bothParallel ? direction : Dir::Cross(sideDirections[side], direction);
    order(side, test.Dot(first[side].normal) > 0.0);
    chosen[side] = true;
  }
  // A side that lies across the direction while the other does not takes its order from the
  // other side's near face.
  for (int side = 0; side < 2; ++side) {
    const int other = 1 - side;
    if (!known[side] || chosen[side] || !chosen[other]) continue;
    const Dir& nearNormal =
        nearFar[other].first == first[other].face ? first[other].normal : second[other].normal;
    order(side, nearNormal.Dot(first[side].normal) < 0.0);
  }
}

bool Corner::AreLevelLayersConsistent(const Tag plates[2], const Tag faces[2],
                                      const std::pair<Tag, Tag> nearFar[2]) const {
  const int version = GetVersion();
  const auto sameLayer = [&](int side) {
    return IsOnFirstLayer(version, plates[side], faces[side]) ==
           IsOnFirstLayer(version, plates[side], nearFar[side].first);
  };
  return sameLayer(0) == sameLayer(1);
}

bool Corner::CheckLevelLayerConsistency(const Tag plates[2], const Tag faces[2],
                                        const Dir& direction, const Dir sideDirections[2]) const {
  const EntityChangesForUpdate noChanges;
  std::pair<Tag, Tag> nearFar[2];
  bool parallel[2];
  DetermineNearFarSideFacesForGeneralCornerLevel(plates, direction, sideDirections, noChanges,
                                                 nearFar, parallel);
  return AreLevelLayersConsistent(plates, faces, nearFar);
}

bool Corner::ComputeBasePlateSymmetryPlane(const EntityChangesForUpdate& changes, Vec& point,
                                           Dir& normal) const {
  if (HasSingleBasePlate()) return false;
  Reference* side1 = nullptr;
  Reference* side2 = nullptr;
  GetBasePlateLayerReferences(side1, side2);
  if (!side1 || !side2) return false;
  const Tag face1 = side1->GetEntityTag(), face2 = side2->GetEntityTag();

  // Which way the bisector's normal points is settled on the current model: towards the side
  // of the meeting line on which the first base face lies.
  const FacePlane before1 = CurrentPlane(face1), before2 = CurrentPlane(face2);
  Vec meeting;
  Dir along;
  IntersectPlanes(before1.point, before1.normal, before2.point, before2.normal, &meeting, &along);
  const Dir bisector(Vec(before1.normal) - Vec(before2.normal));
  Vec inside;
  SLBUtils().FaceFindInteriorVector(face1, inside);

  const FacePlane after1 = PlaneAfterChanges(face1, changes);
  const FacePlane after2 = PlaneAfterChanges(face2, changes);
  IntersectPlanes(after1.point, after1.normal, after2.point, after2.normal, &point, &along);
  const Vec difference = Vec(after1.normal) - Vec(after2.normal);
  normal = Dir((meeting - inside).Dot(bisector) > 0.0 ? difference : -difference);
  return true;
}

}  // namespace ZELMOUNIT017
