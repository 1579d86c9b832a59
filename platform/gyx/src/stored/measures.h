#pragma once

// Reading off the model the numbers that relations and labels store.

#include <optional>
#include <vector>

#include "call.h"
#include "gyx/blends.h"

namespace gyx {

// How far stored data may be off and still hold: the usual modelling tolerance, since free-form
// results are no more exact than that.
inline constexpr double kStoredTolerance = 1e-6;

// A surface, and which of its sides is outside.
struct OrientedSurface {
  // Of a face; or a surface as it stands.
  static OrientedSurface Of(Tag faceOrSurface);

  // The normal and the distance are the outward ones.
  SurfaceFoot Project(const Vec3& point) const;
  // Moved outwards. None when a radius would vanish.
  std::optional<OrientedSurface> Offset(double distance) const;
  OrientedSurface Reversed() const { return {surface, !sense}; }
  // The same points, facing the same way.
  bool Matches(const OrientedSurface& other, double tolerance) const;

  Surface surface;
  bool sense = true;
};

// Some point of the face's surface, on the face or its boundary.
Vec3 PointOnFace(Tag face);

// The distance, signed as in GYX_offset_reln_s, if the second face is such an offset of the first.
std::optional<double> MeasureOffset(Tag first, Tag second, GYX_offset_type type,
                                    double tolerance = kStoredTolerance);

// The radius of the section of a cylinder, sphere, torus or pipe.
std::optional<double> BallRadiusOf(const Surface& surface);

// The unit direction in which the spine of a cylinder, torus or pipe runs beside a point; none for
// any other surface.
std::optional<Vec3> SpineDirectionOf(const Surface& surface, const Vec3& point);

// On which side of the under the ball of a face on such a surface rolls; none if it does not touch.
std::optional<GYX_orientation> MeasureBallContact(Tag blend, Tag under,
                                                  double tolerance = kStoredTolerance);

// The two parameters of a chamfer between the faces of two sides. None if it has no edge on one of
// them, or if the type needs their sharp edge and an under is curved across the chamfer.
std::optional<std::vector<double>> MeasureChamfer(Tag chamfer, SLB_tags firstSide,
                                                  SLB_tags secondSide, GYX_parameter_type type);

// How far outside the face or surface the edge runs, if that is the same all along it.
std::optional<double> MeasureEdgeOffset(Tag edge, Tag faceOrSurface);

// Whether the outward normal of the face or surface points out of the sheet at its laminar edge.
bool PointsOutOfSheet(Tag edge, Tag faceOrSurface);

}  // namespace gyx
