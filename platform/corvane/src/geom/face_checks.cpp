// The checks of one face, the way two faces meet at an edge, and what closed shells enclose.

#include "corvane/geom/face_checks.h"

#include "corvane/geom/intersect.h"
#include "geom/numerics.h"
#include "geom/work_limits.h"

namespace corvane {
namespace {

using Faults = std::vector<FaceFault>;
using ChangedEdges = std::optional<std::span<const int>>;

bool IsChanged(const Trim& trim, const ChangedEdges& changed) {
  return !changed || std::ranges::binary_search(*changed, trim.edge);
}

// ---- Trims ----

void CheckTrims(const TrimmedFace& face, const ChangedEdges& changed, Faults& faults) {
  for (const TrimLoop& loop : face.Loops()) {
    if (loop.trims.empty() && !face.GetSurface().Contains(loop.point)) {
      faults.push_back({FaceFault::kVertexOffFace, loop.vertex, 0, loop.point});
    }
    for (size_t i = 0; i < loop.trims.size(); ++i) {
      const Trim &trim = loop.trims[i], &next = loop.trims[(i + 1) % loop.trims.size()];
      if (IsChanged(trim, changed) &&
          !LiesOn(trim.arc.curve, trim.arc.range, face.GetSurface(), trim.tolerance)) {
        faults.push_back({FaceFault::kEdgeOffFace, trim.edge, 0, trim.arc.At(0.5)});
      } else if ((IsChanged(trim, changed) || IsChanged(next, changed)) &&
                 !AreCoincident(trim.End(), next.Start(), trim.tolerance + next.tolerance)) {
        faults.push_back({FaceFault::kOpenLoop, trim.edge, next.edge, trim.End()});
      }
    }
  }
}

// ---- Crossings ----

// Whether `point` is where the trims are meant to meet: at a shared vertex, or one after the other.
// A trim shorter than the tolerances of the trims on either side of it, as a file may hold where
// two vertices lie within their tolerances of each other, lets those two meet as if it were not
// there.
bool IsJunction(const TrimmedFace& face, const TrimIndex& first, const TrimIndex& second,
                const Vec3& point) {
  const Trim &a = face.TrimAt(first), &b = face.TrimAt(second);
  const int count = static_cast<int>(face.Loops()[first.loop].trims.size());
  const auto isShort = [&](int trim, double tolerance) {
    const Trim& between = face.Loops()[first.loop].trims[trim];
    return AreCoincident(between.Start(), between.End(), tolerance);
  };
  const auto follows = [&](const TrimIndex& before, const TrimIndex& after) {
    if (before.loop != after.loop) return false;
    const double tolerance = face.TrimAt(before).tolerance + face.TrimAt(after).tolerance;
    int trim = (before.trim + 1) % count;
    for (int passed = 0; trim != after.trim && passed < count; ++passed) {
      if (!isShort(trim, tolerance)) return false;
      trim = (trim + 1) % count;
    }
    return trim == after.trim;
  };
  const auto isOfSecond = [&](int vertex) {
    return vertex != 0 && (vertex == b.startVertex || vertex == b.endVertex);
  };
  const double reach = kVertexReach * std::max(a.tolerance, b.tolerance);
  return ((follows(second, first) || isOfSecond(a.startVertex)) &&
          AreCoincident(point, a.Start(), reach)) ||
         ((follows(first, second) || isOfSecond(a.endVertex)) &&
          AreCoincident(point, a.End(), reach));
}

// How dear a foot on the curve is to find: a closed form, the pieces of a spline, or a curve
// known only point by point, each point of which is settled onto both its surfaces.
int SearchCost(const Curve& curve) {
  if (curve.IsAnalytic()) return 0;
  return curve.As<BCurve>() ? 1 : 2;
}

// Whether two trims that meet at the hit only touch there where the surface comes round to meet
// itself, as at either end of one turn of a tightly wound ring: each keeps to its own side of the
// other, and they part off the surface, so that on the face they are far apart. Trims that touch
// and part along the surface pinch the face there, which is no more a face than where they cross.
bool MeetAcrossTheSurface(const TrimmedFace& face, const Arc& along, const Arc& other,
                          const CurveCurveHit& hit) {
  const std::optional<Vec3> side = TouchingSide(along, other, hit);
  return side &&
         std::abs(Dot(*side, face.GetSurface().Project(hit.position).normal)) > std::sqrt(0.5);
}

std::optional<Vec3> FindCrossing(const TrimmedFace& face, const TrimIndex& first,
                                 const TrimIndex& second) {
  const Trim &a = face.TrimAt(first), &b = face.TrimAt(second);
  if (a.edge != 0 && a.edge == b.edge) return std::nullopt;
  // A survey seeks a foot on the other trim for each point of its own, so it runs along the trim
  // on which feet are the dearer to find. Where a spline meets a marched curve at a vertex, the
  // other way round costs some forty times the points. Under a bound it runs as the bound was set
  // for, so that a bounded edit spends its work as it did.
  const bool alongSecond = !IsWorkBounded() && SearchCost(b.arc.curve) > SearchCost(a.arc.curve);
  const Arc& along = alongSecond ? b.arc : a.arc;
  const Arc& other = alongSecond ? a.arc : b.arc;
  const CurveCurveIntersection meeting = Intersect(along, other);
  // Trims that run on from one another at a shallow angle, or one that all but stands still at its
  // end, may touch along a stretch there; that is still their junction.
  for (const Interval& overlap : meeting.overlaps) {
    const Vec3 from = along.curve.Position(overlap.low), to = along.curve.Position(overlap.high);
    if (!IsJunction(face, first, second, from) || !IsJunction(face, first, second, to)) {
      return along.curve.Position(overlap.Middle());
    }
  }
  for (const CurveCurveHit& hit : meeting.hits) {
    if (!IsJunction(face, first, second, hit.position) &&
        !MeetAcrossTheSurface(face, along, other, hit)) {
      return hit.position;
    }
  }
  return std::nullopt;
}

void CheckCrossings(const TrimmedFace& face, const ChangedEdges& changed, Faults& faults) {
  const BoxTree& tree = face.TrimTree();
  for (int item = 0; item < tree.Count(); ++item) {
    const TrimIndex& first = face.IndexOfItem(item);
    if (!IsChanged(face.TrimAt(first), changed)) continue;
    for (int other : tree.Overlapping(tree.BoxOf(item))) {
      const TrimIndex& second = face.IndexOfItem(other);
      if (other <= item && IsChanged(face.TrimAt(second), changed)) continue;
      if (const std::optional<Vec3> crossing = FindCrossing(face, first, second)) {
        faults.push_back(
            {FaceFault::kLoopsCross, face.TrimAt(first).edge, face.TrimAt(second).edge, *crossing});
      }
    }
  }
}

// ---- Nesting ----

// The turning and nesting of loops are judged in the surface's parameters, and so is what the face
// encloses. Where the loops could not be followed there, a trim is as good as off the face.
void CheckChart(const TrimmedFace& face, Faults& faults) {
  if (const auto stray = face.StrayTrim()) {
    faults.push_back({FaceFault::kEdgeOffFace, stray->first, 0, stray->second});
  }
}

// A loop closes on the surface as well as in space; one that only goes round a surface without a
// period, as its seam did, bounds no piece of it.
void CheckClosure(const TrimmedFace& face, Faults& faults) {
  for (int i = 0; i < std::ssize(face.Loops()); ++i) {
    const int gap = face.GapInLoop(i);
    if (gap < 0) continue;
    const std::vector<Trim>& trims = face.Loops()[i].trims;
    const Trim &trim = trims[gap], &next = trims[(gap + 1) % trims.size()];
    faults.push_back({FaceFault::kOpenLoop, trim.edge, next.edge, trim.End()});
  }
}

Vec3 PointOf(const TrimLoop& loop) {
  return loop.trims.empty() ? loop.point : loop.trims[0].arc.At(0.5);
}

// A box that holds what each hole encloses. On a curved surface that bulges out of the loop's own.
BoxTree TreeOfHoles(const TrimmedFace& face) {
  std::vector<Box3> boxes(face.Loops().size());
  for (int item = 0; item < face.TrimTree().Count(); ++item) {
    const int loop = face.IndexOfItem(item).loop;
    if (face.KindOfLoop(loop) == LoopKind::kInner) boxes[loop].Add(face.TrimTree().BoxOf(item));
  }
  if (!face.GetSurface().As<Plane>()) {
    for (Box3& box : boxes) box = box.Inflated(box.Diagonal() / 2);
  }
  return BoxTree(boxes);
}

// No loops cross, so one point of each speaks for it: a hole must be within the rim (the outer
// loop, or the winding ones) and in no other hole.
void CheckNesting(const TrimmedFace& face, Faults& faults) {
  const std::vector<TrimLoop>& loops = face.Loops();
  const auto report = [&](const TrimLoop& loop) {
    faults.push_back({FaceFault::kLoopsInconsistent, loop.id, 0, PointOf(loop)});
  };
  std::vector<TrimLoop> rimLoops;
  std::vector<int> inner;
  bool hasOuter = false;
  for (int i = 0; i < std::ssize(loops); ++i) {
    const LoopKind kind = face.KindOfLoop(i);
    if (kind == LoopKind::kInner || kind == LoopKind::kVertex) {
      inner.push_back(i);
      continue;
    }
    hasOuter |= kind == LoopKind::kOuter;
    rimLoops.push_back(loops[i]);
    if (rimLoops.size() > (hasOuter ? 1 : 2)) return report(loops[i]);
  }
  if (!face.IsBounded()) return report(loops.empty() ? TrimLoop{} : loops[0]);
  if (inner.empty()) return;

  const Surface& surface = face.GetSurface();
  const TrimmedFace rim(surface, face.Sense(), std::move(rimLoops));
  const BoxTree holes = TreeOfHoles(face);
  for (int i : inner) {
    const Vec3 point = surface.Project(PointOf(loops[i])).position;
    const auto swallows = [&](int hole) {
      return hole != i && !TrimmedFace(surface, face.Sense(), {loops[hole]}).Locate(point);
    };
    if (!rim.Locate(point) ||
        std::ranges::any_of(holes.Overlapping(Box3::Around(point)), swallows)) {
      report(loops[i]);
    }
  }
}

// ---- Edges between faces ----

// The two faces at one point of an edge.
struct Wedge {
  SurfaceFoot left;
  SurfaceFoot right;
  Vec3 leftNormal;
  Vec3 rightNormal;
  Vec3 tangent;
};

// Away from the ends, which may be at an apex.
std::vector<Wedge> WedgesAlong(const EdgeSides& edge) {
  const auto& [curve, range] = edge.arc;
  const bool simple = curve.IsAnalytic() && edge.left.IsAnalytic() && edge.right.IsAnalytic();
  const int steps = simple && curve.As<Line>() ? 1 : simple ? 4 : 12;
  std::vector<Wedge> wedges;
  for (double t : EvenSteps({range.At(0.03), range.At(0.95)}, steps)) {
    const Vec3 point = curve.Position(t);
    const SurfaceFoot left = edge.left.Project(point), right = edge.right.Project(point);
    wedges.push_back({left, right, SignOf(edge.leftSense) * left.normal,
                      SignOf(edge.rightSense) * right.normal, curve.Tangent(t)});
  }
  return wedges;
}

Convexity SmoothConvexity(const EdgeSides& edge, const std::vector<Wedge>& wedges) {
  constexpr double kFlat = 1e-7;  // A curvature.
  bool convex = false, concave = false;
  for (const Wedge& wedge : wedges) {
    const Vec3 across = Cross(wedge.leftNormal, wedge.tangent);
    for (double bend :
         {SignOf(edge.leftSense) * edge.left.Curvatures(wedge.left.uv).Along(across),
          SignOf(edge.rightSense) * edge.right.Curvatures(wedge.right.uv).Along(across)}) {
      convex |= bend < -kFlat;
      concave |= bend > kFlat;
    }
  }
  if (convex == concave) return convex ? Convexity::kSmoothInflection : Convexity::kSmoothFlat;
  return convex ? Convexity::kSmoothConvex : Convexity::kSmoothConcave;
}

// ---- Rays ----

// None when the ray grazes a face or strikes an edge, and so proves nothing.
std::optional<int> CountCrossings(const Arc& ray, std::span<const TrimmedFace> faces,
                                  const BoxTree& tree) {
  const Line& line = *ray.curve.As<Line>();
  int crossings = 0;
  for (int index : tree.AlongRay(line.origin, line.direction)) {
    const CurveSurfaceIntersection meeting =
        Intersect(ray, faces[index].GetSurface(), kLinearTolerance, FootSearch::kAgainAtBorders,
                  faces[index].ParameterBox());
    if (!meeting.overlaps.empty()) return std::nullopt;
    for (const CurveSurfaceHit& hit : meeting.hits) {
      const FaceLocation location = faces[index].Locate(hit.position);
      if (!location) continue;
      if (location.kind != FaceLocation::kInside || hit.tangent) return std::nullopt;
      ++crossings;
    }
  }
  return crossings;
}

// Directions spread over the sphere by the golden angle, none of them along anything designed.
Vec3 RayDirection(int attempt) {
  const double height = 2 * WrapFrom(0.3183 + attempt * std::numbers::sqrt2, 0, 1) - 1;
  const double angle = 0.7 + attempt * kTwoPi / Square(std::numbers::phi);
  return std::sqrt(1 - height * height) * Frame().Radial(angle) + height * kZAxis;
}

}  // namespace

std::vector<FaceFault> CheckFace(const TrimmedFace& face, ChangedEdges changedEdges) {
  Faults faults;
  CheckTrims(face, changedEdges, faults);
  if (faults.empty()) CheckCrossings(face, changedEdges, faults);
  if (faults.empty()) CheckChart(face, faults);
  if (faults.empty()) CheckClosure(face, faults);
  if (faults.empty()) CheckNesting(face, faults);
  return faults;
}

bool IsSmooth(const EdgeSides& edge, double maxAngle) {
  return std::ranges::all_of(WedgesAlong(edge), [&](const Wedge& wedge) {
    return Angle(wedge.leftNormal, wedge.rightNormal) <= maxAngle;
  });
}

Convexity ConvexityOf(const EdgeSides& edge, double maxSmoothAngle) {
  const std::vector<Wedge> wedges = WedgesAlong(edge);
  bool convex = false, concave = false, knife = false;
  for (const Wedge& wedge : wedges) {
    const double angle = Angle(wedge.leftNormal, wedge.rightNormal);
    if (angle <= maxSmoothAngle) continue;
    if (angle >= kPi - maxSmoothAngle) {
      knife = true;
    } else {
      (Determinant(wedge.leftNormal, wedge.rightNormal, wedge.tangent) > 0 ? convex : concave) =
          true;
    }
  }
  if (convex && concave) return Convexity::kVariable;
  if (convex || concave) return convex ? Convexity::kConvex : Convexity::kConcave;
  return knife ? Convexity::kKnife : SmoothConvexity(edge, wedges);
}

namespace {

Vec3 MiddleOf(std::span<const TrimmedFace> faces) {
  Box3 bounds;
  for (const TrimmedFace& face : faces) bounds.Add(face.Bounds());
  return bounds.Centre();
}

}  // namespace

Moments VolumeOf(std::span<const TrimmedFace> faces) { return VolumeOf(faces, MiddleOf(faces)); }

Moments VolumeOf(std::span<const TrimmedFace> faces, const Vec3& apex) {
  Moments volume;
  for (const TrimmedFace& face : faces) {
    volume += face.Volume(apex);
    volume += face.Strips(apex);
  }
  return volume;
}

std::array<Moments, 2> VolumeAndAreaOf(std::span<const TrimmedFace> faces) {
  const Vec3 apex = MiddleOf(faces);
  std::array<Moments, 2> sums;
  for (const TrimmedFace& face : faces) {
    const std::array<Moments, 2> shares = face.VolumeAndArea(apex);
    sums[0] += shares[0];
    sums[0] += face.Strips(apex);
    sums[1] += shares[1];
  }
  return sums;
}

Containment Classify(const Vec3& point, std::span<const TrimmedFace> faces, const BoxTree& tree) {
  constexpr int kMaxRays = 32;
  if (!tree.Bounds().Contains(point)) return Containment::kOutside;
  for (int index : tree.Overlapping(Box3::Around(point))) {
    if (faces[index].Locate(point)) return Containment::kOn;
  }
  for (int attempt = 0; attempt < kMaxRays; ++attempt) {
    const Arc ray{Line{point, RayDirection(attempt)}, {0, 1.1 * tree.Bounds().Diagonal()}};
    if (const std::optional<int> crossings = CountCrossings(ray, faces, tree)) {
      return *crossings % 2 == 1 ? Containment::kInside : Containment::kOutside;
    }
  }
  // Only a point that all but touches the boundary spoils every ray.
  return Containment::kOn;
}

BoxTree TreeOf(std::span<const TrimmedFace> faces) {
  std::vector<Box3> boxes;
  for (const TrimmedFace& face : faces) boxes.push_back(face.Bounds().Inflated(kLinearTolerance));
  return BoxTree(boxes);
}

}  // namespace corvane
