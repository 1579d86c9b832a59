/*
 * Turns a few faces, edges or a vertex of the sample into a coordinate system (origin, z and x),
 * builds the corresponding system on a candidate, and makes the transforms that carry the
 * candidate onto the sample. A setter must first choose the construction method and its reference
 * entities. The sample's system is built on first use and kept until the method or references are
 * replaced. Sample and candidate go through the same BuildSystem dispatch, so their systems
 * correspond; where the two must differ, the builders compare the given entities with the stored
 * references. Systems end in the common frame of all body instances.
 */
#include "features/clones/clone_sample_feature_csys_manager.h"

#include <cmath>
#include <numbers>

#include "features/clones/body_instance_manager.h"
#include "features/clones/clone_feature_candidate.h"
#include "features/clones/clone_feature_finder_utils.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

namespace {

using Method = CloneCSysConstructionMethod;

// Stands for a missing reference. Its null tag lets a builder treat a short reference list as a
// failed lookup instead of reading past the end.
constexpr CloneEntityPair kNoEntity{kNullTag, 0};
constexpr std::size_t kFace = 0;
constexpr std::size_t kEdge = 1;
// The third slot changes meaning with the method: the vertex for edge and vertex, the second
// circle for two circles, and the point entity for the two multi-region methods.
constexpr std::size_t kThird = 2;

// How many entities a construction reads: the face alone, the face and its edge, or three.
std::size_t EntitiesNeeded(CloneCSysConstructionMethod method) {
  // Edge and vertex needs only two entities although its setter stores three: a candidate's vertex
  // is worked out from its face and edge. kNone falls into the default and counts as one, but
  // BuildSystem still refuses it.
  switch (method) {
    case Method::kEdgeAndVertex:
    case Method::kCircularEdgeOnly:
    case Method::kEllipseEdgeOnly:
      return kEdge + 1;
    case Method::kTwoCircles:
    case Method::kMultiRegionOrientableSurface:
    case Method::kMultiRegionOrientableCurve:
      return kThird + 1;
    default:
      return kFace + 1;
  }
}

// The edge's curve direction as the face's loop runs along it.
Dir OrientedWithFace(Tag face, Tag edge, const Dir& direction) {
  // A curve's own direction says nothing about which side the face lies on. Tying the sign to the
  // face's loop gives sample and candidate the same sense even when their curves happen to run
  // opposite ways.
  return SLBUtils().IsEdgeCurveAlongFaceFin(face, edge) ? direction : -direction;
}

// Replaces a point on a round face by the nearest point of the axis, which no longer depends on
// where round the axis the point lay. For an axis along z through (0,0,0), the point (5,0,12)
// gives (0,0,12).
Vec FootOnAxis(const Vec& point, const Vec& axisPoint, const Dir& axis) {
  Vec foot;
  ProjectPointOnLine(foot, point, axisPoint, axis);
  return foot;
}

// The point of a cone's axis at which its radius is `radius`, the cone having `coneRadius` at P.
Vec ConeAxisPointAtRadius(const Vec& position, const Dir& axis, double coneRadius, double halfAngle,
                          double radius) {
  // tan(90° - halfAngle) is the distance along the axis per unit of radius. With radius 2 at P and
  // a half angle whose tangent is 0.5, radius 5 lies (5 - 2) * 2 = 6 along the axis from P. A
  // smaller radius than the one at P gives a negative step, against the axis.
  return position + axis * (std::tan(std::numbers::pi / 2 - halfAngle) * (radius - coneRadius));
}

// x = z cross d, for d towards a point; false when either is zero.
bool CrossTowards(const Dir& z, const Vec& towards, Dir& x) {
  // Only the part of the offset square to z counts. With z = (0,0,1), offsets (3,0,0) and (3,0,7)
  // both give x = (0,1,0). An offset along z, as between coaxial circles, has a zero cross product
  // and fixes no x, so it is refused before a direction is made of it.
  if (towards.IsZero()) return false;
  const Vec cross = Vec(z).Cross(towards);
  if (cross.IsZero()) return false;
  x = Dir(cross);
  return true;
}

// Carries a system read in body coordinates into the common frame.
void Place(const Xform& placement, Vec& origin, Dir& z, Dir& x) {
  // For systems read from the kernel in body coordinates, and once only. Data from
  // GetGlobalGeometryData is used as already placed; sending it through here as well would apply
  // the instance's transform twice.
  placement.TransformPoint(origin);
  z = placement.TransformDirection(z);
  x = placement.TransformDirection(x);
}

}  // namespace

// Holds the body-instance manager by reference, so the manager must outlive this object.
CloneSampleFeatureCsysManager::CloneSampleFeatureCsysManager(const BodyInstanceManager& bodies)
    : bodies_(bodies) {}

void CloneSampleFeatureCsysManager::SetMethod(CloneCSysConstructionMethod method,
                                              std::vector<CloneEntityPair> references) {
  // Each construction setter ends up here, so a new method also discards the system built under
  // the old one. Without the reset, later transforms would lead to a stale frame.
  references_ = std::move(references);
  method_ = method;
  sampleSystemComputed_ = false;
}

void CloneSampleFeatureCsysManager::SetCSysConstructionMethodEdgeAndVertex(CloneEntityPair face,
                                                                           CloneEntityPair edge,
                                                                           CloneEntityPair vertex,
                                                                           int vertexEnd) {
  // The end of the edge is kept beside the vertex itself: the sample reads the vertex, whereas a
  // candidate has only a face and an edge and needs the end to find its matching vertex.
  SetMethod(Method::kEdgeAndVertex, {face, edge, vertex});
  vertexEnd_ = vertexEnd;
}

void CloneSampleFeatureCsysManager::SetCSysConstructionMethodCircularEdgeOnly(
    CloneEntityPair face, CloneEntityPair edge) {
  SetMethod(Method::kCircularEdgeOnly, {face, edge});
}

void CloneSampleFeatureCsysManager::SetCSysConstructionMethodEllipseEdgeOnly(CloneEntityPair face,
                                                                             CloneEntityPair edge) {
  SetMethod(Method::kEllipseEdgeOnly, {face, edge});
}

void CloneSampleFeatureCsysManager::SetCsysConstructionMethodSingleConeFaceOnly(
    CloneEntityPair face) {
  SetMethod(Method::kSingleConeFaceOnly, {face});
  // Clears the radius left by an earlier cone. The real value is written when the sample's system
  // is built, and candidates read it from then on.
  sampleConeRadius_ = 0.0;
}

void CloneSampleFeatureCsysManager::SetCsysConstructionMethodSingleCylinderFaceOnly(
    CloneEntityPair face) {
  SetMethod(Method::kSingleCylinderFaceOnly, {face});
}

void CloneSampleFeatureCsysManager::SetCsysConstructionMethodSingleSphereFaceOnly(
    CloneEntityPair face) {
  SetMethod(Method::kSingleSphereFaceOnly, {face});
}

void CloneSampleFeatureCsysManager::SetCsysConstructionMethodSingleTorusFaceOnly(
    CloneEntityPair face) {
  SetMethod(Method::kSingleTorusFaceOnly, {face});
}

void CloneSampleFeatureCsysManager::SetCsysConstructionMethodTwoCircles(
    CloneEntityPair face, CloneEntityPair firstCircle, CloneEntityPair secondCircle) {
  SetMethod(Method::kTwoCircles, {face, firstCircle, secondCircle});
}

void CloneSampleFeatureCsysManager::SetCsysConstructionMethodMultiRegionOrientableSurface(
    CloneEntityPair cone, CloneEntityPair edge, CloneEntityPair point) {
  SetMethod(Method::kMultiRegionOrientableSurface, {cone, edge, point});
}

void CloneSampleFeatureCsysManager::SetCsysConstructionMethodMultiRegionOrientableCurve(
    CloneEntityPair face, CloneEntityPair curve, CloneEntityPair point) {
  SetMethod(Method::kMultiRegionOrientableCurve, {face, curve, point});
}

void CloneSampleFeatureCsysManager::SetSampleReferenceEntities(
    const std::vector<CloneEntityPair>& entities) {
  // Replaces the references but keeps the method, so the method has to be set before this call.
  // For edge and vertex the end must be derived again: if the edge's vertices are {A, B} and the
  // third entity is B, the end is 1; if it is A, the end is 0.
  if (method_ == Method::kEdgeAndVertex) {
    // A list without a vertex, or an edge without two, says nothing of the end: take the start.
    std::vector<Tag> vertices;
    if (entities.size() > kThird) SLBUtils().GetEdgeVertices(entities[kEdge].first, vertices);
    vertexEnd_ = vertices.size() == 2 && vertices[1] == entities[kThird].first ? 1 : 0;
  }
  references_ = entities;
  sampleSystemComputed_ = false;
}

bool CloneSampleFeatureCsysManager::EnsureSampleSystem() const {
  // Although const, this fills the cached system and the cone radius. Only success is remembered:
  // after a failure the flag stays false, so the partly written system is not handed out and the
  // next call tries again.
  if (!sampleSystemComputed_) {
    sampleSystemComputed_ = BuildSystem(references_, sample_, sampleConeRadius_);
  }
  return sampleSystemComputed_;
}

bool CloneSampleFeatureCsysManager::GetSampleCoordinateSystem(Vec& origin, Dir& z, Dir& x) const {
  // On failure the caller's origin, z and x are left as they were.
  if (!EnsureSampleSystem()) return false;
  origin = sample_.origin;
  z = sample_.z;
  x = sample_.x;
  return true;
}

bool CloneSampleFeatureCsysManager::GetSampleCoordinateSystem(Vec& origin, Dir& x, Dir& y,
                                                              Dir& z) const {
  if (!GetSampleCoordinateSystem(origin, z, x)) return false;
  y = Dir::Cross(x, z);
  return true;
}

bool CloneSampleFeatureCsysManager::GenerateCandidateCoordinateSystem(
    const std::vector<CloneEntityPair>& candidate, Vec& origin, Dir& z, Dir& x) const {
  // A candidate cone is placed by the sample's radius, so the sample comes first.
  EnsureSampleSystem();
  // The candidate is built into a local system, so the cached sample is untouched. The outputs are
  // written even when the build fails; they mean something only if the result is true.
  System system;
  double unusedRadius = 0.0;
  const bool built = BuildSystem(candidate, system, unusedRadius);
  origin = system.origin;
  z = system.z;
  x = system.x;
  return built;
}

bool CloneSampleFeatureCsysManager::CalculateCandidateToSampleTransform(
    const Vec& sampleOrigin, const Dir& sampleZ, const Dir& sampleX, const Vec& candidateOrigin,
    const Dir& candidateZ, Dir& candidateX, std::vector<Xform>& transforms) const {
  // Transforms are appended, so entries the caller already has stay in the list. Most methods give
  // at most one; an ellipse can give two, since turning it half round its centre maps it onto
  // itself. The result is true if at least one was made.
  Xform transform;
  const bool first = CloneFeatureFinderUtils::CalculateTransform(
      transform, candidateOrigin, sampleOrigin, candidateX, sampleX, candidateZ, sampleZ);
  if (first) transforms.push_back(transform);
  if (method_ != Method::kEllipseEdgeOnly) return first;
  // An ellipse has two frames of its major direction; the second is tried with z leading.
  candidateX = -candidateX;
  // The negated x is written back through the reference, so for an ellipse the caller's x comes
  // back reversed and should not be reused as the original direction.
  Xform reversed;
  const bool second = CloneFeatureFinderUtils::CalculateTransform(
      reversed, candidateOrigin, sampleOrigin, candidateZ, sampleZ, candidateX, sampleX);
  if (second) transforms.push_back(reversed);
  return first || second;
}

bool CloneSampleFeatureCsysManager::TestCalculateCandidateToSampleTransform(
    const Vec& sampleOrigin, const Dir& sampleZ, const Dir& sampleX, const Vec& candidateOrigin,
    const Dir& candidateZ, Dir& candidateX, std::vector<Xform>& transforms) const {
  return CalculateCandidateToSampleTransform(sampleOrigin, sampleZ, sampleX, candidateOrigin,
                                             candidateZ, candidateX, transforms);
}

bool CloneSampleFeatureCsysManager::GetCandidateTransformUsingCandidateCsys(
    const Vec& candidateOrigin, const Dir& candidateZ, Dir& candidateX,
    std::vector<Xform>& transforms) const {
  if (!EnsureSampleSystem()) return false;
  return CalculateCandidateToSampleTransform(sample_.origin, sample_.z, sample_.x, candidateOrigin,
                                             candidateZ, candidateX, transforms);
}

bool CloneSampleFeatureCsysManager::GetCandidateTransformUsingCandidate(
    const CloneFeatureCandidate& candidate, std::vector<Xform>& transforms) const {
  // Only a face and an edge are passed on. Single-face methods read just the face, edge and vertex
  // finds its vertex from the two, and the methods that need three entities return false here.
  const std::vector<CloneEntityPair> entities = {{candidate.faceTag, candidate.faceInstance},
                                                 {candidate.edgeTag, candidate.edgeInstance}};
  Vec origin;
  Dir z;
  Dir x;
  if (!GenerateCandidateCoordinateSystem(entities, origin, z, x)) return false;
  return GetCandidateTransformUsingCandidateCsys(origin, z, x, transforms);
}

CloneEntityPair CloneSampleFeatureCsysManager::ReferenceOrNone(std::size_t index) const {
  // Callers may ask for any slot, including those that the current method does not fill.
  return index < references_.size() ? references_[index] : kNoEntity;
}

const Xform& CloneSampleFeatureCsysManager::PlacementOf(CloneEntityPair entity) const {
  // An entity without a transform of its own is taken to lie in the common frame already.
  const Xform* placement = bodies_.GetTransform(entity);
  return placement ? *placement : Xform::Identity();
}

bool CloneSampleFeatureCsysManager::BuildSystem(const std::vector<CloneEntityPair>& entities,
                                                System& system, double& coneRadius) const {
  // This check must come before the dispatch: the builders read their slots with at(), which
  // throws on a short list.
  if (entities.size() < EntitiesNeeded(method_)) return false;
  switch (method_) {
    case Method::kEdgeAndVertex:
      return BuildEdgeAndVertex(entities, system);
    case Method::kCircularEdgeOnly:
      return BuildCircularEdge(entities, system);
    case Method::kEllipseEdgeOnly:
      return BuildEllipseEdge(entities, system);
    case Method::kSingleConeFaceOnly:
      return BuildConeFace(entities, system, coneRadius);
    case Method::kSingleCylinderFaceOnly:
      return BuildCylinderFace(entities, system);
    case Method::kSingleSphereFaceOnly:
      return BuildSphereFace(entities, system);
    case Method::kSingleTorusFaceOnly:
      return BuildTorusFace(entities, system);
    case Method::kTwoCircles:
      return BuildTwoCircles(entities, system);
    case Method::kMultiRegionOrientableSurface:
      return BuildOrientableSurface(entities, system);
    case Method::kMultiRegionOrientableCurve:
      return BuildOrientableCurve(entities, system);
    case Method::kNone:
      break;
  }
  return false;
}

bool CloneSampleFeatureCsysManager::BuildEdgeAndVertex(const std::vector<CloneEntityPair>& entities,
                                                       System& system) const {
  const CloneEntityPair face = entities.at(kFace);
  const CloneEntityPair edge = entities.at(kEdge);
  const CloneEntityPair sampleFace = ReferenceOrNone(kFace);
  const CloneEntityPair sampleEdge = ReferenceOrNone(kEdge);
  // The sample's own vertex comes straight from the references. For anything else, the stored end
  // of the sample's edge is translated to the candidate's edge, as its curve may run the other way
  // relative to its face. Instances are compared too, so the same face in another instance counts
  // as a candidate.
  const Tag vertex =
      face == sampleFace && edge == sampleEdge
          ? ReferenceOrNone(kThird).first
          : CloneFeatureFinderUtils::GetCandidateEquivalentVertex(
                sampleFace.first, sampleEdge.first, vertexEnd_, face.first, edge.first);
  if (vertex == kNullTag) return false;
  SLBUtils kernel;
  system.origin = kernel.VertexGetPoint(vertex);
  // z follows the edge at the vertex and x is the face normal there. Both are found in body
  // coordinates, so the origin may not be placed until the normal has been evaluated.
  CloneFeatureFinderUtils::EdgeGetOrientedDirection(face.first, edge.first, vertex, system.z);
  // A tolerant vertex may lie off the face's surface; its normal is taken at the nearest point.
  Vec onSurface = system.origin;
  if (kernel.VertexIsImprecise(vertex))
    kernel.FaceParameteriseVector(face.first, system.origin, &onSurface);
  // The projected point serves only for the normal; the origin stays at the vertex itself.
  if (!kernel.FaceEvalWithNormal(face.first, onSurface, {.normal = &system.x})) return false;
  Place(PlacementOf(face), system.origin, system.z, system.x);
  return true;
}

bool CloneSampleFeatureCsysManager::BuildCircularEdge(const std::vector<CloneEntityPair>& entities,
                                                      System& system) const {
  const CloneEntityPair face = entities.at(kFace);
  const CloneEntityPair edge = entities.at(kEdge);
  // Both position and axis come back in the common frame, so no placement follows. A circle looks
  // the same from every side of its axis, so any perpendicular will do as x; the remaining freedom
  // is a rotation about z.
  if (SLBUtils().GetGeometryClassOfTopol(edge.first) != EntityClass::kCircle) return false;
  bodies_.GetGlobalGeometryData(edge, {.position = &system.origin, .direction = &system.z});
  system.z = OrientedWithFace(face.first, edge.first, system.z);
  system.x = system.z.GetAnyPerpendicular();
  return true;
}

bool CloneSampleFeatureCsysManager::BuildEllipseEdge(const std::vector<CloneEntityPair>& entities,
                                                     System& system) const {
  const CloneEntityPair face = entities.at(kFace);
  const CloneEntityPair edge = entities.at(kEdge);
  SLBUtils kernel;
  // Unlike a circle, an ellipse fixes x by its major axis, up to sign. That sign is why
  // CalculateCandidateToSampleTransform tries a second frame for this method.
  if (kernel.GetGeometryClassOfTopol(edge.first) != EntityClass::kEllipse) return false;
  double major = 0.0;
  double minor = 0.0;
  if (!kernel.EllipseAsk(kernel.GetGeometry(edge.first), system.z, system.x, system.origin, minor,
                         major)) {
    return false;
  }
  // EllipseAsk answers in body coordinates, hence the placement. The sign of z can be settled
  // afterwards, because reversing a direction and transforming it may be done in either order.
  Place(PlacementOf(edge), system.origin, system.z, system.x);
  system.z = OrientedWithFace(face.first, edge.first, system.z);
  return true;
}

bool CloneSampleFeatureCsysManager::BuildConeFace(const std::vector<CloneEntityPair>& entities,
                                                  System& system, double& coneRadius) const {
  const CloneEntityPair face = entities.at(kFace);
  SLBUtils kernel;
  Vec position;
  Dir axis;
  double radius = 0.0;
  double halfAngle = 0.0;
  const GeometryQuery query = {
      .position = &position, .direction = &axis, .radius = &radius, .halfAngle = &halfAngle};
  // The cone's stored position may lie anywhere along its axis, so it cannot serve as the origin:
  // two equal cones may store different positions. The radius is what sample and candidate have in
  // common.
  if (kernel.GetGeometryData(face.first, query) != EntityClass::kCone) return false;
  if (face == ReferenceOrNone(kFace)) {
    // The sample itself: on the axis level with the middle of the face.
    Vec centre;
    Dir normal;
    kernel.FaceEvalNormalAtUVCentre(face.first, centre, normal);
    // The radius grows by tan(halfAngle) per unit along the axis. If it is 2 at the stored
    // position, the half angle is 45° and the foot lies 3 further on, the sample's radius is 1 * 3
    // + 2 = 5.
    system.origin = FootOnAxis(centre, position, axis);
    coneRadius = std::tan(halfAngle) * (system.origin - position).Dot(axis) + radius;
  } else {
    // Where the candidate has the radius that the sample has at its origin.
    system.origin = ConeAxisPointAtRadius(position, axis, radius, halfAngle, sampleConeRadius_);
    coneRadius = sampleConeRadius_;
  }
  system.z = axis;
  system.x = axis.GetAnyPerpendicular();
  Place(PlacementOf(face), system.origin, system.z, system.x);
  return true;
}

bool CloneSampleFeatureCsysManager::BuildCylinderFace(const std::vector<CloneEntityPair>& entities,
                                                      System& system) const {
  const CloneEntityPair face = entities.at(kFace);
  SLBUtils kernel;
  Vec position;
  Dir axis;
  if (kernel.GetGeometryData(face.first, {.position = &position, .direction = &axis}) !=
      EntityClass::kCylinder) {
    return false;
  }
  Vec centre;
  Dir normal;
  // A cylinder has no distinguished point along its axis, so the middle of the face supplies the
  // height. Sample and candidate use the same rule, so equal faces get corresponding origins.
  kernel.FaceEvalNormalAtUVCentre(face.first, centre, normal);
  system.origin = FootOnAxis(centre, position, axis);
  system.z = axis;
  system.x = axis.GetAnyPerpendicular();
  Place(PlacementOf(face), system.origin, system.z, system.x);
  return true;
}

bool CloneSampleFeatureCsysManager::BuildSphereFace(const std::vector<CloneEntityPair>& entities,
                                                    System& system) const {
  const CloneEntityPair face = entities.at(kFace);
  SLBUtils kernel;
  Vec centre;
  if (kernel.GetGeometryData(face.first, {.position = &centre}) != EntityClass::kSphere) {
    return false;
  }
  Vec middle;
  Dir normal;
  kernel.FaceEvalNormalAtUVCentre(face.first, middle, normal);
  system.origin = centre;
  // A sphere has no axis, so z is taken from the middle of the face to the centre. With the centre
  // at (0,0,0) and the middle at (0,0,4), z is (0,0,-1). This ties the frame to the part of the
  // sphere that the face covers.
  system.z = Dir(centre - middle);
  system.x = system.z.GetAnyPerpendicular();
  Place(PlacementOf(face), system.origin, system.z, system.x);
  return true;
}

bool CloneSampleFeatureCsysManager::BuildTorusFace(const std::vector<CloneEntityPair>& entities,
                                                   System& system) const {
  const CloneEntityPair face = entities.at(kFace);
  // The torus itself supplies both centre and axis, so the extent of the face plays no part. The
  // data is already in the common frame.
  if (bodies_.GetGlobalGeometryData(face, {.position = &system.origin, .direction = &system.z}) !=
      EntityClass::kTorus) {
    return false;
  }
  system.x = system.z.GetAnyPerpendicular();
  return true;
}

bool CloneSampleFeatureCsysManager::BuildTwoCircles(const std::vector<CloneEntityPair>& entities,
                                                    System& system) const {
  const CloneEntityPair face = entities.at(kFace);
  const CloneEntityPair first = entities.at(kEdge);
  const CloneEntityPair second = entities.at(kThird);
  // The order of the circles matters: the first gives the origin and z, and the second only turns
  // x about z. Swapping them moves the origin to the other centre.
  bodies_.GetGlobalGeometryData(first, {.position = &system.origin, .direction = &system.z});
  system.z = OrientedWithFace(face.first, first.first, system.z);
  Vec centre;
  bodies_.GetGlobalGeometryData(second, {.position = &centre});
  return CrossTowards(system.z, centre - system.origin, system.x);
}

bool CloneSampleFeatureCsysManager::BuildOrientableSurface(
    const std::vector<CloneEntityPair>& entities, System& system) const {
  const CloneEntityPair cone = entities.at(kFace);
  const CloneEntityPair point = entities.at(kThird);
  const CloneEntityPair sampleCone = ReferenceOrNone(kFace);
  // The edge in the second slot is not read. The cone gives the origin and z, and the point entity
  // gives only the direction that fixes x. The sample's cone is passed as reference so that a
  // candidate's origin lands at the same radius.
  if (!EntityGetGlobalPosition(cone, sampleCone, system.origin) ||
      !EntityGetGlobalOrientation(cone, sampleCone, system.z)) {
    return false;
  }
  Vec position;
  if (!EntityGetGlobalPosition(point, ReferenceOrNone(kThird), position)) return false;
  return CrossTowards(system.z, position - system.origin, system.x);
}

bool CloneSampleFeatureCsysManager::BuildOrientableCurve(
    const std::vector<CloneEntityPair>& entities, System& system) const {
  const CloneEntityPair face = entities.at(kFace);
  const CloneEntityPair curve = entities.at(kEdge);
  const CloneEntityPair point = entities.at(kThird);
  // The curve's position needs no reference, but its direction does: the face decides the sign of
  // z.
  if (!EntityGetGlobalPosition(curve, kNoEntity, system.origin) ||
      !EntityGetGlobalOrientation(curve, face, system.z)) {
    return false;
  }
  // A face used as the point may be a cone, whose position is comparable only at the radius of the
  // sample's cone, so the matching sample entity goes with it. An edge has a position of its own
  // and needs none.
  const CloneEntityPair reference =
      SLBUtils().IsFace(point.first) ? ReferenceOrNone(kThird) : kNoEntity;
  Vec position;
  if (!EntityGetGlobalPosition(point, reference, position)) return false;
  return CrossTowards(system.z, position - system.origin, system.x);
}

bool CloneSampleFeatureCsysManager::EntityGetGlobalPosition(CloneEntityPair entity,
                                                            CloneEntityPair reference,
                                                            Vec& position) const {
  SLBUtils kernel;
  // Anything but a cone has its stored position used as it is.
  if (kernel.GetGeometricClass(entity.first) != EntityClass::kCone) {
    bodies_.GetGlobalGeometryData(entity, {.position = &position});
    return true;
  }
  Dir axis;
  double radius = 0.0;
  double halfAngle = 0.0;
  bodies_.GetGlobalGeometryData(
      entity,
      {.position = &position, .direction = &axis, .radius = &radius, .halfAngle = &halfAngle});
  // For the reference cone itself the radii are equal and the step along the axis would be zero,
  // so the stored position already is the answer. Only tags are compared, since another instance
  // of the same face has the same radius at its stored position.
  if (entity.first == reference.first) return true;
  Vec referencePosition;
  double referenceRadius = 0.0;
  double referenceHalfAngle = 0.0;
  if (kernel.GetGeometricClass(reference.first) != EntityClass::kCone) return false;
  bodies_.GetGlobalGeometryData(reference, {.position = &referencePosition,
                                            .radius = &referenceRadius,
                                            .halfAngle = &referenceHalfAngle});
  // Cones with different tapers have no corresponding points on their axes, even where their radii
  // agree, so the pair is refused.
  if (!IsLinearEqual(halfAngle, referenceHalfAngle)) return false;
  position = ConeAxisPointAtRadius(position, axis, radius, halfAngle, referenceRadius);
  return true;
}

bool CloneSampleFeatureCsysManager::EntityGetGlobalOrientation(CloneEntityPair entity,
                                                               CloneEntityPair reference,
                                                               Dir& orientation) const {
  SLBUtils kernel;
  if (kernel.IsFace(entity.first)) {
    // Cones are the only faces that give a direction here, and `reference` is ignored for them. An
    // edge does need a face as reference, because its direction is signed by that face's loop.
    return kernel.GetGeometricClass(entity.first) == EntityClass::kCone &&
           bodies_.GetGlobalGeometryData(entity, {.direction = &orientation}) == EntityClass::kCone;
  }
  if (!kernel.IsEdge(entity.first) || !kernel.IsFace(reference.first)) return false;
  if (bodies_.GetGlobalGeometryData(entity, {.direction = &orientation}) == EntityClass::kNone) {
    return false;
  }
  orientation = OrientedWithFace(reference.first, entity.first, orientation);
  return true;
}

void CloneSampleFeatureCsysManager::IsEntityPositionableOrientable(Tag entity, bool& positionable,
                                                                   bool& orientable) {
  // Positionable means that the entity fixes a point, orientable that it also fixes a direction. A
  // torus counts as position only, in line with EntityGetGlobalOrientation, which accepts no face
  // but a cone. Planes and cylinders fall into the default, as neither fixes a single point.
  switch (SLBUtils().GetGeometricClass(entity)) {
    case EntityClass::kCone:
    case EntityClass::kCircle:
    case EntityClass::kEllipse:
      positionable = orientable = true;
      break;
    case EntityClass::kSphere:
    case EntityClass::kTorus:
      positionable = true;
      orientable = false;
      break;
    default:
      positionable = orientable = false;
  }
}

bool CloneSampleFeatureCsysManager::GetCandidateReferenceEntities(
    const CloneEntityPairMap& faces, const CloneEntityPairMap& edges,
    std::vector<CloneEntityPair>& candidate) const {
  candidate.clear();
  SLBUtils kernel;
  // The images keep the order of the references, because the builders find entities by slot. A
  // vertex has no map and is skipped without failing: references {face, edge, vertex} give {face
  // image, edge image}, which is enough for edge and vertex. On false the list may be partly
  // filled.
  for (const CloneEntityPair& reference : references_) {
    const CloneEntityPairMap* map = kernel.IsFace(reference.first)   ? &faces
                                    : kernel.IsEdge(reference.first) ? &edges
                                                                     : nullptr;
    if (!map) continue;
    const auto image = map->find(reference);
    if (image == map->end()) return false;
    candidate.push_back(image->second);
  }
  return true;
}

bool CloneSampleFeatureCsysManager::AreSampleReferenceEntitiesMapped(
    const CloneEntityPairMap& faces, const CloneEntityPairMap& edges) const {
  const auto isFaceKey = [&](std::size_t i) { return faces.count(ReferenceOrNone(i)) > 0; };
  const auto isEdgeKey = [&](std::size_t i) { return edges.count(ReferenceOrNone(i)) > 0; };
  // The vertex of edge and vertex is not looked for, since it follows from the edge. The
  // multi-region methods and kNone are not checked and give true; for them a missing image shows
  // up only in GetCandidateReferenceEntities.
  switch (method_) {
    case Method::kEdgeAndVertex:
    case Method::kCircularEdgeOnly:
    case Method::kEllipseEdgeOnly:
      return isFaceKey(kFace) && isEdgeKey(kEdge);
    case Method::kSingleConeFaceOnly:
    case Method::kSingleCylinderFaceOnly:
    case Method::kSingleSphereFaceOnly:
    case Method::kSingleTorusFaceOnly:
      return isFaceKey(kFace);
    case Method::kTwoCircles:
      return isFaceKey(kFace) && isEdgeKey(kEdge) && isEdgeKey(kThird);
    default:
      return true;
  }
}

}  // namespace ZELMOUNIT017
