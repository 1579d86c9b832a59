// Intersections of curves and surfaces.
//
// Whatever is a line, a circle or an ellipse comes from a closed form and has that kind, but for a
// circle or an ellipse that reaches past the model space: each stretch of it that lies there is a
// rational B-curve of the same points. The rest is found by marching, and every point of it is
// refined onto both surfaces.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "corvane/geom/shapes.h"

namespace corvane {

// ---- Points ----

// The point of all the surfaces that Newton's method reaches from `start`. With fewer than three,
// or with dependent ones, it moves no farther than it must. None unless every surface is within
// `tolerance` of it.
std::optional<Vec3> SolvePoint(std::span<const Surface> surfaces, const Vec3& start,
                               double tolerance = kLinearTolerance);

// ---- Curve and surface ----

struct CurveSurfaceHit {
  double parameter = 0;
  UV uv;
  Vec3 position;  // On the curve.
  bool tangent = false;
};

struct CurveSurfaceIntersection {
  std::vector<CurveSurfaceHit> hits;  // By rising parameter.
  std::vector<Interval> overlaps;     // Stretches of the curve that lie in the surface.
};

// How the nearest points of a free-form surface are sought along an arc: over the whole surface at
// the ends of the arc's spans, and between them each from that of its neighbour.
enum class FootSearch {
  kFollowed,
  // Also over the whole surface wherever a foot so followed stops on the surface's border, as a
  // ray that counts its crossings needs: past that border another stretch of a surface that
  // winds round may come across the ray, far from any foot followed from the ray's start.
  kAgainAtBorders,
};

// An end of the arc that is within `tolerance` of the surface is a hit; a closed arc has it once.
// `within`: where a face on a free-form surface is all that is asked of, its parameter box. The
// surface is then taken to end there, as the face does: a stretch of a surface that winds on past
// its face, over or under it, would otherwise draw the nearest points off the face and hide where
// the arc crosses the face.
CurveSurfaceIntersection Intersect(const Arc& arc, const Surface& surface,
                                   double tolerance = kLinearTolerance,
                                   FootSearch search = FootSearch::kFollowed,
                                   const std::optional<UVBox>& within = std::nullopt);

// Whether the arc only touches the surface at the hit, and stays on one side of it there, as the
// rim of one turn of a tightly wound ring rests on the next turn. Each way from the hit, the arc is
// followed until it is beyond `tolerance` of the surface; it touches where it is then on the same
// side both ways. A hit where the arc is not tangent, or where it cannot be followed that far
// without leaving its range, is a crossing.
bool OnlyTouches(const Arc& arc, const Surface& surface, const CurveSurfaceHit& hit,
                 double tolerance = kLinearTolerance);

// ---- Two curves ----

struct CurveCurveHit {
  double first = 0;  // The parameter on each arc.
  double second = 0;
  Vec3 position;
  bool tangent = false;
};

struct CurveCurveIntersection {
  std::vector<CurveCurveHit> hits;  // By rising parameter on the first arc.
  std::vector<Interval> overlaps;   // Stretches of the first arc that lie on the second.
};

CurveCurveIntersection Intersect(const Arc& first, const Arc& second,
                                 double tolerance = kLinearTolerance);

// The way the second arc lies off the first where it only touches it at the hit, and stays on one
// side of it there, as two rims of a face may where the surface comes round to meet itself. Each
// way from the hit, the second arc is followed until it is beyond `tolerance` of the first; it
// touches where it then lies off the first the same way both ways, and crosses where it lies off
// opposite ways. None where it crosses, or where it cannot be followed that far without leaving
// either arc.
std::optional<Vec3> TouchingSide(const Arc& first, const Arc& second, const CurveCurveHit& hit,
                                 double tolerance = kLinearTolerance);

// ---- Two surfaces ----

struct IntersectionBranch {
  // The curve's whole range, but for a line or a circle of one surface that the other touches
  // only part of the way: there, the stretch that they share. Its direction means nothing.
  Arc arc;
  bool tangent = false;  // The surfaces touch along it without crossing.
};

struct SurfaceIntersection {
  std::vector<IntersectionBranch> branches;
  std::vector<Vec3> points;  // Isolated touching points.
  bool coincident = false;
};

// The whole intersection when it consists of lines, circles and ellipses (or is known to be empty);
// otherwise none. Cheap. Of a circle or an ellipse that reaches past the model space, only what
// lies there.
std::optional<SurfaceIntersection> IntersectInClosedForm(const Surface& a, const Surface& b);

// The closed form if there is one. Otherwise marches along every crossing branch that enters
// `region`, until it closes, meets a touching point or leaves the region's surroundings. An empty
// region stands for everywhere.
SurfaceIntersection Intersect(const Surface& a, const Surface& b, const Box3& region = {});

// The stretch of the intersection that leaves `start` on the side of `direction` and arrives at
// `end`; without an end, the closed branch through `start`. Both points must be on both surfaces.
// The curve runs that way, so the range rises from `start`. None when the branch does not get
// there.
std::optional<Arc> IntersectBetween(const Surface& a, const Surface& b, const Vec3& start,
                                    const Vec3& direction, const std::optional<Vec3>& end);

// The intersection curve that follows `points`, which need only lie near both surfaces and close
// enough together to tell the branch. It runs in their order, over its whole range. A periodic one
// returns to the first point, which need not be repeated. None where the surfaces do not cross.
std::optional<Curve> FollowIntersection(const Surface& a, const Surface& b,
                                        std::span<const Vec3> points, bool periodic);

}  // namespace corvane
