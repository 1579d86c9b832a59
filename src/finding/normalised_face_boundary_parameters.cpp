// Face loops as polygons in the parameters of a shared geometry. Points where u has no value (the
// apex of a cone, the poles of a sphere or of a torus whose tube meets the axis) are widened into
// edges of the parameter rectangle.

#include <cmath>
#include <map>
#include <numbers>

#include "corvane/measures.h"
#include "finding/geometry_data.h"
#include "finding/normalised_face_boundary.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kFullTurn = 2.0 * kPi;
// How finely the kernel samples the loops' curves.
constexpr double kSamplingTolerance = kPi / 10.0;

using EdgePoints = std::map<Tag, std::vector<Vec>>;

// The direction of u = 0.
Dir ReferenceOf(const GeometryData& geometry) {
  return geometry.hasReferenceDirection ? geometry.referenceDirection
                                        : geometry.direction.GetOrthogonal();
}

double Angle(const Dir& from, const Dir& to, const Dir& axis) {
  return from.SignedAngleTo(to, axis);
}

int SeamStatus(double u) {
  return IsAngularZero(u) ? NormalisedFaceBoundary::kOnUSeam
                          : NormalisedFaceBoundary::kOrdinaryPoint;
}

UVLoop MapLoop(const SLBUtils& kernel, Tag loop, const GeometryData& geometry,
               std::vector<int>* statuses = nullptr, const EdgePoints* extra = nullptr) {
  std::vector<Vec> samples;
  kernel.LoopGetBoundaryPoints(loop, kSamplingTolerance, samples, extra);
  UVLoop mapped;
  for (const Vec& sample : samples) {
    UVPoint uv{0.0, 0.0};
    const int status = NormalisedFaceBoundary::ParameterisePoint(geometry, sample, uv);
    if (statuses) statuses->push_back(status);
    mapped.Append(uv);
  }
  return mapped;
}

// The last sample with the status, or -1.
int LastWithStatus(const std::vector<int>& statuses, int status) {
  for (int i = static_cast<int>(statuses.size()) - 1; i >= 0; --i) {
    if (statuses[i] == status) return i;
  }
  return -1;
}

bool IsVertexLoop(const SLBUtils& kernel, Tag loop) {
  return kernel.LoopGetType(loop) == SLB_LOOP_type_vertex_c;
}

}  // namespace

int NormalisedFaceBoundary::ParameterisePoint(const GeometryData& geometry, const Vec& point,
                                              UVPoint& uv) {
  const Vec& origin = geometry.position;
  const Dir& axis = geometry.direction;
  const Dir reference = ReferenceOf(geometry);
  const Vec d = point - origin;
  switch (geometry.GetEffectiveClass()) {
    case GeometricFindGeometryTypePlane: {
      const Dir across(Vec(axis).Cross(reference));
      uv = {d.Dot(reference), d.Dot(across)};
      return kOrdinaryPoint;
    }
    case GeometricFindGeometryTypeCylinder: {
      Vec foot;
      ProjectPointOnLine(foot, point, origin, axis);
      uv = {Angle(reference, Dir(point - foot), axis), (foot - origin).Dot(axis)};
      return SeamStatus(uv.first);
    }
    case GeometricFindGeometryTypeCone: {
      Vec apex;
      if (!geometry.GetConeApex(apex)) return kFailedPoint;
      Vec foot;
      ProjectPointOnLine(foot, point, origin, axis);
      if (point.IsCoincident(foot)) {
        uv = {0.0, (foot - apex).Dot(axis)};
        return kApex;
      }
      const double u = Angle(reference, Dir(point - foot), axis);
      const Dir across(Vec(axis).Cross(reference));
      const Vec unitAway = origin + reference * std::cos(u) + across * std::sin(u);
      const Dir generator(unitAway - apex);
      Vec along;
      ProjectPointOnLine(along, point, apex, generator);
      uv = {u, (along - apex).Length() / std::cos(geometry.halfAngle)};
      return SeamStatus(u);
    }
    case GeometricFindGeometryTypeSphere: {
      const double latitude = kPi / 2.0 - Dir(d).AngleTo(axis);
      if (IsAngularEqual(std::abs(latitude), kPi / 2.0)) {
        uv = {0.0, latitude};
        return latitude > 0 ? kNorthPole : kSouthPole;
      }
      Vec inPlane;
      ProjectPointOnPlane(inPlane, point, origin, axis);
      uv = {Angle(reference, Dir(inPlane - origin), axis), latitude};
      return SeamStatus(uv.first);
    }
    case GeometricFindGeometryTypeTorus: {
      Vec inPlane;
      ProjectPointOnPlane(inPlane, point, origin, axis);
      if (IsLinearZero((inPlane - origin).Length())) {
        const Vec tube = origin + reference * geometry.radius;
        const Dir around(Vec(axis).Cross(reference));
        uv = {0.0, Angle(reference, Dir(point - tube), around)};
        return d.Dot(axis) > 0 ? kNorthPole : kSouthPole;
      }
      const Dir outwards(inPlane - origin);
      const double u = Angle(reference, outwards, axis);
      const Vec tube = origin + outwards * geometry.radius;
      const Dir around(Vec(axis).Cross(outwards));
      const double v = Angle(outwards, Dir(point - tube), around);
      uv = {u, v};
      if (IsAngularZero(u)) return IsAngularZero(v) ? kOnBothSeams : kOnUSeam;
      return IsAngularZero(v) ? kOnVSeam : kOrdinaryPoint;
    }
    default:
      return kFailedPoint;
  }
}

void NormalisedFaceBoundary::ParameteriseFaceBoundary(Tag face, const GeometryData& geometry,
                                                      std::vector<Tag>& loopTags, Loops& loops,
                                                      std::vector<int>& winding) {
  const SLBUtils kernel;
  const size_t first = loopTags.size();
  kernel.FaceGetLoops(face, &loopTags);
  const GeometricFindGeometryType type = geometry.GetEffectiveClass();
  for (size_t i = first; i < loopTags.size(); ++i) {
    UVLoop mapped = MapLoop(kernel, loopTags[i], geometry);
    const bool winds = (type == GeometricFindGeometryTypeCylinder && mapped.IsWindingInU()) ||
                       (type == GeometricFindGeometryTypeTorus &&
                        (mapped.IsWindingInU() || mapped.IsWindingInV()));
    if (winds) winding.push_back(static_cast<int>(loops.size()));
    loops.push_back(std::move(mapped));
  }
}

void NormalisedFaceBoundary::ParameteriseConeFaceBoundary(Tag face, const GeometryData& geometry,
                                                          std::vector<Tag>& loopTags, Loops& loops,
                                                          std::vector<int>& winding,
                                                          double& apexV) {
  const SLBUtils kernel;
  const bool aligned = kernel.IsGeometryAligned(face);
  const size_t first = loopTags.size();
  kernel.FaceGetLoops(face, &loopTags);
  for (size_t i = first; i < loopTags.size(); ++i) {
    std::vector<int> statuses;
    UVLoop mapped = MapLoop(kernel, loopTags[i], geometry, &statuses);
    const int apex = LastWithStatus(statuses, kApex);
    if (apex >= 0) apexV = mapped[apex].second;
    if (IsVertexLoop(kernel, loopTags[i])) {
      // The apex alone: a line across the full u range at its v.
      mapped = aligned ? UVLoop({{0.0, apexV}, {kFullTurn, apexV}})
                       : UVLoop({{kFullTurn, apexV}, {0.0, apexV}});
      winding.push_back(static_cast<int>(loops.size()));
    } else {
      if (apex >= 0) UVLoop::InsertUVBoxEdgeAtDegeneratePoint(mapped, apex, aligned);
      if (mapped.IsWindingInU()) winding.push_back(static_cast<int>(loops.size()));
    }
    loops.push_back(std::move(mapped));
  }
}

void NormalisedFaceBoundary::ParameteriseSphereFaceBoundary(Tag face, const GeometryData& geometry,
                                                            std::vector<Tag>& loopTags,
                                                            Loops& loops, std::vector<int>& winding,
                                                            Tag& outerLoop, PolePair& poleEntities,
                                                            PoleValues& poleV) {
  const SLBUtils kernel;
  const bool aligned = kernel.IsGeometryAligned(face);
  const GeometryData own(RefDefPair{face, nullptr});
  const bool isSphere = geometry.GetEffectiveClass() == GeometricFindGeometryTypeSphere;
  double height = own.radius;
  if (isSphere) {
    poleV = {kPi / 2.0, -kPi / 2.0};
  } else {
    // Where the tube meets the axis.
    const double tubeAngle = std::acos(std::clamp(own.radius / own.minorRadius, -1.0, 1.0));
    height = own.minorRadius * std::sin(tubeAngle);
    poleV = {kPi + tubeAngle, kPi - tubeAngle};
  }
  const Vec north = geometry.position + geometry.direction * height;
  const Vec south = geometry.position - geometry.direction * height;
  poleEntities = {kNullTag, kNullTag};
  if (!kernel.FaceContainsVector(face, north, &poleEntities.first)) poleEntities.first = kNullTag;
  if (!kernel.FaceContainsVector(face, south, &poleEntities.second)) poleEntities.second = kNullTag;
  if (own.GetEffectiveClass() == GeometricFindGeometryTypeTorus &&
      IsLinearEqual(own.minorRadius, own.radius)) {
    poleEntities.first = kNullTag;  // A horn torus has one pole.
  }
  EdgePoints poles;
  if (isSphere) {
    if (kernel.IsEdge(poleEntities.first)) poles[poleEntities.first].push_back(north);
    if (kernel.IsEdge(poleEntities.second)) poles[poleEntities.second].push_back(south);
  }

  const size_t first = loopTags.size();
  kernel.FaceGetLoops(face, &loopTags);
  bool windingIncreases = false;
  int windingCount = 0;
  for (size_t i = first; i < loopTags.size(); ++i) {
    if (IsVertexLoop(kernel, loopTags[i])) continue;
    std::vector<int> statuses;
    UVLoop mapped = MapLoop(kernel, loopTags[i], geometry, &statuses, &poles);
    const int northAt = LastWithStatus(statuses, kNorthPole);
    const int southAt = LastWithStatus(statuses, kSouthPole);
    if (northAt >= 0 && southAt >= 0) {
      outerLoop = loopTags[i];
      // The later one first, so that the other's index still holds.
      if (northAt > southAt) {
        UVLoop::InsertUVBoxEdgeAtDegeneratePoint(mapped, northAt, !aligned);
        UVLoop::InsertUVBoxEdgeAtDegeneratePoint(mapped, southAt, aligned);
      } else {
        UVLoop::InsertUVBoxEdgeAtDegeneratePoint(mapped, southAt, aligned);
        UVLoop::InsertUVBoxEdgeAtDegeneratePoint(mapped, northAt, !aligned);
      }
    } else if (southAt >= 0) {
      UVLoop::InsertUVBoxEdgeAtDegeneratePoint(mapped, southAt, aligned);
    } else if (northAt >= 0) {
      UVLoop::InsertUVBoxEdgeAtDegeneratePoint(mapped, northAt, !aligned);
    }
    bool increases = false;
    if (mapped.IsWindingInU(&increases)) {
      winding.push_back(static_cast<int>(loops.size()));
      windingIncreases = increases;
      ++windingCount;
    }
    loops.push_back(std::move(mapped));
  }
  if (windingCount != 1) return;
  // One loop round the axis: the face reaches a pole, and a line along it closes the band.
  const double poleValue = poleEntities.second != kNullTag ? poleV.second : poleV.first;
  winding.push_back(static_cast<int>(loops.size()));
  loops.push_back(windingIncreases ? UVLoop({{kFullTurn, poleValue}, {0.0, poleValue}})
                                   : UVLoop({{0.0, poleValue}, {kFullTurn, poleValue}}));
}

bool NormalisedFaceBoundary::IsSpindleTorus(const GeometryData& geometry) {
  return geometry.GetEffectiveClass() == GeometricFindGeometryTypeTorus && geometry.radius > 0 &&
         geometry.minorRadius > geometry.radius;
}

bool NormalisedFaceBoundary::IsHornTorus(const GeometryData& geometry) {
  return geometry.GetEffectiveClass() == GeometricFindGeometryTypeTorus &&
         IsLinearEqual(geometry.minorRadius, geometry.radius);
}

void NormalisedFaceBoundary::TestParameteriseFaceBoundary(Tag face, const GeometryData& geometry,
                                                          std::vector<Tag>& loopTags, Loops& loops,
                                                          std::vector<int>& winding, Tag& outerLoop,
                                                          PolePair& poleEntities,
                                                          std::vector<double>& extra) {
  const GeometricFindGeometryType type = geometry.GetEffectiveClass();
  if (type == GeometricFindGeometryTypeCone) {
    double apexV = 0.0;
    ParameteriseConeFaceBoundary(face, geometry, loopTags, loops, winding, apexV);
    extra.push_back(apexV);
    return;
  }
  const bool lemon = type == GeometricFindGeometryTypeTorus && geometry.radius < 0 &&
                     geometry.minorRadius > -geometry.radius;
  if (type == GeometricFindGeometryTypeSphere || lemon || IsSpindleTorus(geometry) ||
      IsHornTorus(geometry)) {
    PoleValues poleV{0.0, 0.0};
    ParameteriseSphereFaceBoundary(face, geometry, loopTags, loops, winding, outerLoop,
                                   poleEntities, poleV);
    extra.push_back(poleV.first);
    extra.push_back(poleV.second);
    return;
  }
  ParameteriseFaceBoundary(face, geometry, loopTags, loops, winding);
}

}  // namespace ZELMOUNIT017
