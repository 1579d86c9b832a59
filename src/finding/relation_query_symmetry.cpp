// Symmetry is judged in two stages: the solver decides on the unbounded geometries, and then ever
// closer looks at the topology decide whether the bounded entities are mirror images too.

#include <algorithm>

#include "finding/geometric_finder.h"
#include "finding/relation_query.h"
#include "finding/solver_checks.h"
#include "foundation/curve_data.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

// The precision of a vertex that is not tolerant.
constexpr double kExactPrecision = LinearTolerance / 2.0;
// Kernel boxes are loose, so they need agree only to this fraction of their diagonal.
constexpr double kBoxSlack = 0.1;

// Vertices without a precision of their own get kExactPrecision, the threshold by which
// MatchVertex tells exact vertices from tolerant ones.
double PrecisionOf(const SLBUtils& utils, Tag vertex) {
  double precision = 0.0;
  return utils.VertexGetPrecision(vertex, precision) ? precision : kExactPrecision;
}

// The point is read first and then moved by the instance's placement, so that points from two
// instances can be compared in one space. When this is false, `point` must not be used.
bool GetPlacedPoint(const SLBUtils& utils, Tag vertex, const Instance* instance, Vec& point) {
  if (utils.GetGeometryData(vertex, {.position = &point}) != EntityClass::kPoint) return false;
  GetPlacement(instance).TransformPoint(point);
  return true;
}

BcurveData ReadPlacedBcurve(const GeometryData& data, SLBUtils& utils) {
  BcurveData curve(data.tag, &utils);
  if (data.instance) curve.Transform(GetPlacement(data.instance));
  return curve;
}

// Everything but the positions of the control points must agree. Reflecting a B-curve is the same
// as reflecting its control points, so with equal degree, knots and weights it is enough to
// compare those points in order. The equal vertex counts also let DoSymmetricBcurveTests index
// both lists with one counter.
bool HaveSameParameterisation(const BcurveData& a, const BcurveData& b) {
  return a.degree == b.degree && a.periodic == b.periodic && a.closed == b.closed &&
         a.rational == b.rational && a.form == b.form && a.knotType == b.knotType &&
         std::ranges::equal(a.knots, b.knots, IsAngularEqual) &&
         std::ranges::equal(a.weights, b.weights, IsAngularEqual) &&
         a.vertices.size() == b.vertices.size();
}

// Decides whether DoSymmetricFaceBoxTests may mirror ordinary boxes, as MirrorBox needs a normal
// along a coordinate axis. Either sense of the normal will do.
bool IsAlongCoordinateAxis(const Dir& direction) {
  return direction.IsParallel(Dir::XAxis()) || direction.IsParallel(Dir::YAxis()) ||
         direction.IsParallel(Dir::ZAxis());
}

// Such a plane contains the mirror's normal, so reflection maps it onto itself. With the mirror at
// x = 0, two faces on z = 5 pass the geometric test wherever they lie on that plane.
bool IsPlaneSquareTo(const GeometryData& data, const GeometryData& plane) {
  return RelationQuery::GetEffectiveGType(data) == DimSysGTypePlane &&
         data.direction.IsPerpendicular(plane.direction);
}

bool IsLineOrCircle(const GeometryData& data) {
  return data.GetEffectiveClass() == GeometricFindGeometryTypeLine ||
         data.GetEffectiveClass() == GeometricFindGeometryTypeCircle;
}

// None for a ring or a closed edge.
std::vector<Tag> DistinctEndsOf(const SLBUtils& utils, Tag edge) {
  std::vector<Tag> ends;
  utils.GetEdgeVertices(edge, ends);
  std::erase(ends, kNullTag);
  // A closed edge that starts and ends at one vertex is treated like a ring, so
  // DoSymmetricEdgeTests sees either two different ends or no pair to match.
  if (ends.size() == 2 && ends[0] == ends[1]) ends.clear();
  return ends;
}

// Finds the mirror image of a vertex of one entity among the vertices of another.
struct VertexMatcher {
  // Searches `candidates` from index `from` to `to`, both included, and gives the index found.
  // Equal bounds turn the search into a test of one candidate. The vertex's own precision goes
  // along as the tolerance, and MatchVertex widens it if the candidate's is larger.
  int Find(Tag vertex, const std::vector<Tag>& candidates, int from, int to) const {
    Vec image;
    if (!query.MirrorVertex(vertex, first.instance, plane, image)) return RelationQuery::kNoMatch;
    return query.MatchVertex(candidates, second.instance, image, PrecisionOf(utils, vertex), from,
                             to);
  }

  const RelationQuery& query;
  const SLBUtils& utils;
  const GeometryData& first;
  const GeometryData& second;
  const GeometryData& plane;
};

// The outer loop of a face. Edge i arrives at vertex i.
struct Outline {
  // Fills the two lists in the order of the loop's fins. Expects a fresh Outline, since it appends
  // without clearing.
  bool Read(const SLBUtils& utils, Tag face) {
    Tag loop = kNullTag;
    if (!utils.FaceFindOuterLoop(face, loop)) return false;
    std::vector<Tag> fins;
    utils.LoopGetFins(loop, &fins);
    for (Tag fin : fins) {
      std::vector<Tag> ends;
      utils.GetEdgeVertices(edges.emplace_back(utils.FinGetEdge(fin)), ends);
      // A positive fin runs with its edge and arrives at the edge's last vertex; a negative one
      // runs against it and arrives at the first. An edge without vertices adds none, which leaves
      // `vertices` shorter than `edges`; AreOutlinesMirrored looks for that before it pairs them
      // by index.
      if (!ends.empty()) vertices.push_back(utils.FinIsPositive(fin) ? ends.back() : ends.front());
    }
    return true;
  }

  std::vector<Tag> edges;
  std::vector<Tag> vertices;
};

// Walks the two loops in opposite senses, from the first vertex of `a` and its image in `b`.
bool DoOutlinesMatchFrom(int start, const Outline& a, const Outline& b,
                         const VertexMatcher& matcher) {
  // Reflection reverses the sense of a loop, so the index rises in `a` while it falls in `b`. With
  // four vertices and start 1, vertices 1, 2, 3, 0 of `a` are tested against 0, 3, 2, 1 of `b`.
  // The last step returns to the start, so that the closing edge is compared as well.
  const int count = static_cast<int>(a.vertices.size());
  for (int step = 1; step <= count; ++step) {
    const int ahead = step % count;
    // Adding `count` keeps the left side of the remainder from going negative: `start` is at least
    // 0 and `step` at most `count`.
    const int behind = (start - step + count) % count;
    if (matcher.Find(a.vertices[ahead], b.vertices, behind, behind) != behind) return false;

    const Tag edge = a.edges[ahead];
    // Edge `ahead` of `a` joins vertices `ahead` - 1 and `ahead`. Its image joins `behind` + 1 and
    // `behind`, and as edges are stored at the vertex they arrive at, it is found at `behind` + 1.
    // In the example above, step 2 pairs edge 2 of `a` with edge 0 of `b`.
    const Tag image = b.edges[(behind + 1) % count];
    // Only the classes of the curves are compared, so two arcs of different radius between
    // matching vertices pass here. A pair with a null edge is not compared at all.
    if (edge != kNullTag && image != kNullTag &&
        matcher.utils.GetGeometryData(edge) != matcher.utils.GetGeometryData(image)) {
      return false;
    }
  }
  return true;
}

bool AreOutlinesMirrored(const Outline& a, const Outline& b, const VertexMatcher& matcher) {
  const size_t count = a.edges.size();
  if (count != b.edges.size()) return false;
  if (count == 0) return true;
  // A loop of one edge may have no vertex to start from, so the class of its curve is all that is
  // compared. The box test that ran before has already compared place and size roughly.
  if (count == 1) {
    return a.edges[0] != kNullTag && b.edges[0] != kNullTag &&
           matcher.utils.GetGeometryData(a.edges[0]) == matcher.utils.GetGeometryData(b.edges[0]);
  }
  // From here on edge i and vertex i must belong together, which fails as soon as one edge has
  // given no vertex.
  if (a.vertices.size() != count || b.vertices.size() != count) return false;

  // A loop may pass through a point twice, so every match is a start worth trying.
  const int last = static_cast<int>(count) - 1;
  // Each retry begins one past the last match. After a match at `last` the range is empty, so the
  // search gives kNoMatch and the loop ends.
  for (int start = matcher.Find(a.vertices[0], b.vertices, 0, last);
       start != RelationQuery::kNoMatch;
       start = matcher.Find(a.vertices[0], b.vertices, start + 1, last)) {
    if (DoOutlinesMatchFrom(start, a, b, matcher)) return true;
  }
  return false;
}

}  // namespace

bool RelationQuery::DoSymmetricIsSatisfiedQuery(const GeometryData& first,
                                                const GeometryData& second,
                                                const GeometryData& plane, GeometricFinder& finder,
                                                bool geometricOnly, bool& satisfied,
                                                bool* geometricPassed) {
  // Both outputs have a value before the first return: `satisfied` is false, and `geometricPassed`
  // tells whether the unbounded geometries matched even if the bounded entities turn out not to.
  // Geometries that do not match are still an answer, so the result is then true with `satisfied`
  // false.
  satisfied = false;
  bool passed = false;
  const bool answered = !first.IsEmpty() && !second.IsEmpty() && !plane.IsEmpty() &&
                        DoSymmetricGeometricTests(first, second, plane, passed);
  if (geometricPassed) *geometricPassed = passed;
  if (!answered || !passed) return answered;
  if (!geometricOnly) return DoSymmetricTopologicalTests(first, second, plane, finder, satisfied);
  satisfied = true;
  return true;
}

bool RelationQuery::DoSymmetricIsSatisfiedQuery(const RefDefPair& first, const RefDefPair& second,
                                                const RefDefPair& plane, GeometricFinder& finder,
                                                bool& satisfied, bool* geometricPassed) {
  satisfied = false;
  GeometryData a, b, mirror;
  return a.SetGeometryData(first) && b.SetGeometryData(second) && mirror.SetGeometryData(plane) &&
         DoSymmetricIsSatisfiedQuery(a, b, mirror, finder, /*geometricOnly=*/false, satisfied,
                                     geometricPassed);
}

bool RelationQuery::DoSymmetricGeometricTests(const GeometryData& first, const GeometryData& second,
                                              const GeometryData& plane, bool& passed) {
  passed = false;
  const DimSysGType type = GetEffectiveGType(first);
  // The solver is asked only about two values of one effective type. An axis and a straight edge
  // both count as lines and can be compared, whereas a line and a circle give no answer.
  if (type != GetEffectiveGType(second) || GetEffectiveGType(plane) != DimSysGTypePlane) {
    return false;
  }
  // B-curves are not handed to the solver whole. They are split into control points, which come
  // back through this method one pair at a time as points.
  if (type == DimSysGTypeSplineCurve) {
    return DoSymmetricBcurveTests(ReadPlacedBcurve(first, *utils_),
                                  ReadPlacedBcurve(second, *utils_), plane, passed);
  }
  return GetSolverChecks().CheckSymmetric(first, second, plane, passed);
}

bool RelationQuery::DoSymmetricBcurveTests(const BcurveData& first, const BcurveData& second,
                                           const GeometryData& plane, bool& passed) {
  passed = false;
  if (!first.IsValid() || !second.IsValid()) return false;
  passed = HaveSameParameterisation(first, second);
  // Stops at the first pair that is not symmetric, as each call overwrites `passed` and a later
  // pair would otherwise hide the failure.
  for (size_t i = 0; passed && i < first.vertices.size(); ++i) {
    DoSymmetricGeometricTests(GeometryData::CreatePoint(first.vertices[i]),
                              GeometryData::CreatePoint(second.vertices[i]), plane, passed);
  }
  return true;
}

// Picks the test by the kernel class of both entities. Unless both are faces, both edges or both
// profile vertices, no bounds are compared: the pair passes if neither is a face or an edge. A
// face against a free plane is therefore answered, but not satisfied.
bool RelationQuery::DoSymmetricTopologicalTests(const GeometryData& first,
                                                const GeometryData& second,
                                                const GeometryData& plane, GeometricFinder& finder,
                                                bool& satisfied) {
  const EntityClass firstClass = utils_->GetEntityClass(first.tag);
  const EntityClass secondClass = utils_->GetEntityClass(second.tag);
  const auto both = [&](EntityClass wanted) {
    return firstClass == wanted && secondClass == wanted;
  };
  const auto either = [&](EntityClass wanted) {
    return firstClass == wanted || secondClass == wanted;
  };

  if (both(EntityClass::kFace)) return DoSymmetricFaceTests(first, second, plane, satisfied);
  if (both(EntityClass::kEdge)) return DoSymmetricEdgeTests(first, second, plane, satisfied);
  if (both(EntityClass::kVertex) && interaction_ && interaction_->IsProfileEntity(first.tag) &&
      interaction_->IsProfileEntity(second.tag)) {
    return DoSymmetricVertexTests(first, second, plane, /*kernelEdges=*/false, finder, satisfied);
  }
  // Free geometry and other vertices have no bounds to compare.
  satisfied = !either(EntityClass::kFace) && !either(EntityClass::kEdge);
  return true;
}

bool RelationQuery::DoSymmetricFaceTests(const GeometryData& first, const GeometryData& second,
                                         const GeometryData& plane, bool& passed) {
  // The tests run from cheap to costly, and each needs the one before to have passed. A false
  // result means that a test could not be answered, while a failed test leaves `passed` false and
  // still returns true.
  if (!DoSymmetricFaceAlignmentTests(first, second, plane, passed)) return false;
  if (passed && !DoSymmetricFaceBoxTests(first, second, plane, passed)) return false;
  // Planes square to the mirror are their own images, so the geometry has proved little.
  if (!passed || !IsPlaneSquareTo(first, plane) || !IsPlaneSquareTo(second, plane)) return true;
  return DoSymmetricPlanarLoopTests(first, second, plane, passed);
}

bool RelationQuery::DoSymmetricFaceAlignmentTests(const GeometryData& first,
                                                  const GeometryData& second,
                                                  const GeometryData& plane, bool& passed) const {
  if (GetEffectiveGType(first) == DimSysGTypePlane) {
    // With the mirror at x = 0, a face whose oriented normal is (1, 0, 0) needs a partner with
    // (-1, 0, 0). Without the orientation, two faces with their material on the wrong sides would
    // pass.
    const Dir image = first.GetAxisDirection(/*oriented=*/true).Reflect(plane.direction);
    passed = image.IsEqual(second.GetAxisDirection(/*oriented=*/true));
    return true;
  }
  // Curved faces have no single normal to reflect, so the test compares whether each face is
  // aligned with its surface. A peg and a hole on mirrored cylinders have matching geometry but
  // differ here.
  bool firstIsAligned = true, secondIsAligned = true;
  const bool answered = utils_->GetOrientedGeometry(first.tag, firstIsAligned) != kNullTag &&
                        utils_->GetOrientedGeometry(second.tag, secondIsAligned) != kNullTag;
  passed = answered && firstIsAligned == secondIsAligned;
  return answered;
}

bool RelationQuery::DoSymmetricFaceBoxTests(const GeometryData& first, const GeometryData& second,
                                            const GeometryData& plane, bool& passed) {
  passed = false;
  AlignedBox firstBox, secondBox, image;
  // Ordinary boxes serve only when neither face is placed by an instance and the mirror is square
  // to a coordinate axis. Otherwise both boxes are taken in a frame on the mirror plane, with its
  // normal as z, where MirrorBox is right for a plane at any angle.
  if (!first.instance && !second.instance && IsAlongCoordinateAxis(plane.direction)) {
    if (!utils_->TopolFindBox(first.tag, firstBox)) return false;
    if (!utils_->TopolFindBox(second.tag, secondBox)) return false;
    MirrorBox(firstBox, plane.position, plane.direction, image);
  } else {
    Dir reference;
    if (!GetPlaneReferenceDirection(plane, reference)) return false;
    const auto findBoxInPlaneFrame = [&](const GeometryData& face, AlignedBox& box) {
      // The transform stays owned by the query's cache, so it is not deleted here.
      return utils_->TopolFindNABox({face.tag}, GetKernelTransform(face.instance), plane.position,
                                    plane.direction, reference, box);
    };
    if (!findBoxInPlaneFrame(first, firstBox) || !findBoxInPlaneFrame(second, secondBox)) {
      return false;
    }
    // In this frame the mirror is z = 0, so a box from z = 2 to 5 has its image from -5 to -2.
    MirrorBox(firstBox, Vec::Origin(), Dir::ZAxis(), image);
  }
  passed = BoxesCoincide(image, secondBox);
  return true;
}

bool RelationQuery::DoSymmetricPlanarLoopTests(const GeometryData& first,
                                               const GeometryData& second,
                                               const GeometryData& plane, bool& passed) const {
  passed = false;
  Outline a, b;
  if (!a.Read(*utils_, first.tag) || !b.Read(*utils_, second.tag)) return false;
  passed = AreOutlinesMirrored(a, b, {*this, *utils_, first, second, plane});
  return true;
}

bool RelationQuery::DoSymmetricEdgeTests(const GeometryData& first, const GeometryData& second,
                                         const GeometryData& plane, bool& passed) const {
  const std::vector<Tag> ends = DistinctEndsOf(*utils_, first.tag);
  const std::vector<Tag> otherEnds = DistinctEndsOf(*utils_, second.tag);
  passed = ends.size() == otherEnds.size();
  // Different counts mean that one edge is open and the other is not, which is an answer of no.
  // Without two distinct ends there is nothing to match, and the edges pass on their geometry.
  if (!passed || ends.size() != 2) return true;

  const VertexMatcher matcher{*this, *utils_, first, second, plane};
  const int startImage = matcher.Find(ends[0], otherEnds, 0, 1);
  const int endImage = matcher.Find(ends[1], otherEnds, 0, 1);
  // The ends may match in either order, but not both at one vertex, which loose tolerances could
  // allow on a short edge.
  passed = startImage != kNoMatch && endImage != kNoMatch && startImage != endImage;
  // Two matched ends fix a straight edge completely, so only other curves need their middles
  // compared.
  if (!passed || GetEffectiveGType(first) == DimSysGTypeLine) return true;

  // Two arcs of one circle share their ends.
  Vec middle, otherMiddle;
  const bool answered = utils_->EdgeGetMidPoint(first.tag, &middle) &&
                        utils_->EdgeGetMidPoint(second.tag, &otherMiddle);
  passed = answered && AreMirrorPoints(GetPlacement(first.instance).TransformedPoint(middle),
                                       GetPlacement(second.instance).TransformedPoint(otherMiddle),
                                       plane.position, plane.direction);
  return answered;
}

bool RelationQuery::DoSymmetricVertexTests(const GeometryData& first, const GeometryData& second,
                                           const GeometryData& plane, bool kernelEdges,
                                           GeometricFinder& finder, bool& satisfied) {
  satisfied = false;
  if (finder.IgnoreSymmetryBetweenProfileVertices(first.tag, second.tag)) return true;

  // Both vertices must have their edges gathered in the same way, or the counts compared below
  // would mean nothing.
  const auto edgesAt = [&](Tag vertex) {
    std::vector<Tag> edges;
    if (kernelEdges) {
      utils_->VertexGetOrientedEdges(vertex, edges);
    } else {
      finder.GetVertexEdges(vertex, edges);
    }
    return edges;
  };
  const std::vector<Tag> edges = edgesAt(first.tag);
  std::vector<Tag> unpaired = edgesAt(second.tag);
  if (edges.size() != unpaired.size()) return true;

  bool answered = true;
  // Takes the first unpaired candidate that is the image of `edge` and nulls its entry, so that no
  // candidate is used twice. A curve other than a line or circle ends the attempt. The nested
  // query compares bounded edges through DoSymmetricEdgeTests, which never returns to vertices, so
  // the recursion ends there.
  const auto pairOff = [&](Tag edge) {
    const GeometryData data({edge, first.instance});
    for (Tag& candidate : unpaired) {
      if (candidate == kNullTag) continue;
      const GeometryData other({candidate, second.instance});
      if (!IsLineOrCircle(data) || !IsLineOrCircle(other)) return false;
      // A line is simply not the image of a circle; asked, the query would have no answer.
      if (data.GetEffectiveClass() != other.GetEffectiveClass()) continue;
      bool isImage = false;
      // The compound assignment runs the query every time, and one query without an answer leaves
      // the whole test unanswered even if a later candidate fits.
      answered &=
          DoSymmetricIsSatisfiedQuery(data, other, plane, finder, /*geometricOnly=*/false, isImage);
      if (!isImage) continue;
      candidate = kNullTag;
      return true;
    }
    return false;
  };
  // `answered` must be read after all_of, because pairOff changes it. Two vertices without any
  // edges pass.
  satisfied = std::ranges::all_of(edges, pairOff) && answered;
  return answered;
}

bool RelationQuery::BoxesCoincide(const AlignedBox& a, const AlignedBox& b) {
  // For diagonals of 50 and 40 the tolerance is 4, so sides 3.9 apart agree and sides 4 apart do
  // not. The floor of LinearTolerance matters for tiny boxes: with a tolerance of zero, even equal
  // sides would be rejected.
  const double diagonal = std::min(a.min.DistanceTo(a.max), b.min.DistanceTo(b.max));
  const double tolerance = std::max(kBoxSlack * diagonal, LinearTolerance);
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(a.min[axis] - b.min[axis]) >= tolerance) return false;
    if (std::abs(a.max[axis] - b.max[axis]) >= tolerance) return false;
  }
  return true;
}

void RelationQuery::MirrorBox(const AlignedBox& box, const Vec& planePoint, const Dir& normal,
                              AlignedBox& image) {
  Vec a, b;
  ReflectPointInPlane(box.min, a, planePoint, normal);
  ReflectPointInPlane(box.max, b, planePoint, normal);
  // Reflection swaps low and high along the mirrored axis. In x = 0, a box from 2 to 5 gives
  // corners at -2 and -5, which must be sorted into -5 and -2 to make a valid box again.
  for (int axis = 0; axis < 3; ++axis) {
    std::tie(image.min[axis], image.max[axis]) = std::minmax(a[axis], b[axis]);
  }
}

bool RelationQuery::MirrorVertex(Tag vertex, const Instance* instance, const GeometryData& plane,
                                 Vec& image) const {
  Vec point;
  if (!GetPlacedPoint(*utils_, vertex, instance, point)) return false;
  ReflectPointInPlane(point, image, plane.position, plane.direction);
  return true;
}

int RelationQuery::MatchVertex(const std::vector<Tag>& vertices, const Instance* instance,
                               const Vec& point, double tolerance, int first, int last) const {
  // A range outside the list gives no match instead of an invalid access. An empty range, with
  // `first` above `last`, passes this test and falls through the loop.
  if (first < 0 || last >= std::ssize(vertices)) return kNoMatch;
  for (int index = first; index <= last; ++index) {
    Vec position;
    if (!GetPlacedPoint(*utils_, vertices[index], instance, position)) continue;
    const double slack = std::max(tolerance, PrecisionOf(*utils_, vertices[index]));
    // The looser of the two precisions counts. Once it exceeds kExactPrecision, the reach is that
    // precision but at least LinearTolerance; two exact vertices must be coincident by the usual
    // test for points.
    const bool matches = slack > kExactPrecision
                             ? position.DistanceTo(point) < std::max(slack, LinearTolerance)
                             : position.IsCoincident(point);
    if (matches) return index;
  }
  return kNoMatch;
}

}  // namespace ZELMOUNIT017
