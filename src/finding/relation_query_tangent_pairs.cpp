// Whether two geometries are tangent where their faces or edges meet, type pair by type pair.
//
// Analytic pairs have a closed-form condition for touching along a line or a circle, after which
// the solver usually confirms. Ellipses, conics and B-curves are evaluated where their edges meet.

#include <algorithm>
#include <optional>

#include "finding/relation_query.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/graph/help_data.h"

namespace ZELMOUNIT017 {
namespace {

using enum RelationQuery::TAEGeomResult;

// What one pair test reports. The result and the radius feed the smoothness check in
// TangentAtEdge, and the defaults describe a test that was answered but reached no decision.
struct Verdict {
  RelationQuery::TAEGeomResult result = kUndecided;
  // Sets the smoothness tolerance; 0 leads to the plain angular tolerance.
  double radius = 0.0;
  // Set when the radius varies along the contact, so that the caller measures it for each edge
  // instead of using radius.
  bool cone = false;
  bool answered = true;
};

// Differs from an undecided verdict only in answered, which makes the whole query return false
// instead of giving a no.
constexpr Verdict kNoAnswer{.answered = false};

// The two values in the order of their solver types.
struct Pair {
  // Holds references only, so a pair built around a changed copy is valid only while that copy
  // lives. The tests build such pairs within the call that uses them.
  RelationQuery& query;
  const GeometryData& a;
  const GeometryData& b;
};

// A failed condition gives undecided, not a definite no, so TangentAtEdge may still ask the solver
// whether the geometries touch in some other way.
Verdict TangentIf(bool condition, double radius) {
  return condition ? Verdict{kTangent, radius} : Verdict{kUndecided};
}

// Turns the solver's two-part reply into a verdict: a refusal becomes no answer, otherwise tangent
// or not tangent. Entries in help follow the order of the pair, a before b.
Verdict AskSolver(const Pair& pair, double radius, const std::vector<HelpData>* help = nullptr) {
  bool tangent = false;
  if (!pair.query.DoTangentIsSatisfiedQuery(pair.a, pair.b, tangent, help)) return kNoAnswer;
  return tangent ? Verdict{kTangent, radius} : Verdict{kNotTangent};
}

bool AreCoaxial(const GeometryData& a, const GeometryData& b) {
  return AreLinesCoincident(a.position, a.direction, b.position, b.direction);
}

bool IsCentredOnAxis(const GeometryData& sphere, const GeometryData& other) {
  return IsPointOnLine(sphere.position, other.position, other.direction);
}

bool IsAtRadiusFromAxis(const GeometryData& line, const GeometryData& circle) {
  return RelationQuery::IsLineAtDistanceFromAxis(line.position, line.direction, circle.position,
                                                 circle.direction, circle.radius);
}

// ---- Analytic pairs ----

Verdict LineCircle(const Pair& pair) {
  // A cheap necessary condition. A line can pass at the right distance from the axis and still lie
  // outside the circle's plane, so the solver has the last word.
  if (!IsAtRadiusFromAxis(pair.a, pair.b)) return {kNotTangent};
  return AskSolver(pair, pair.b.radius);
}

// Coplanar circles touch from outside when the centre distance is the sum of the radii, and from
// inside when it is the difference. Radii 5 and 3 touch at distances 8 and 2. The smaller radius
// is passed on, which gives the looser smoothness tolerance.
Verdict CircleCircle(const Pair& pair) {
  const auto& [query, a, b] = pair;
  const double distance = a.position.DistanceTo(b.position);
  const bool touch = a.direction.IsParallel(b.direction) &&
                     IsLinearEqual(a.direction.Dot(a.position), a.direction.Dot(b.position)) &&
                     (IsLinearEqual(distance, a.radius + b.radius) ||
                      IsLinearEqual(distance, std::abs(a.radius - b.radius)));
  return touch ? AskSolver(pair, std::min(a.radius, b.radius)) : Verdict{kUndecided};
}

// A plane and a cylinder that meet along an edge are as tangent as the edge is smooth: written
// files hold the cylinder's axis out of square with the plane by up to the angle that one linear
// tolerance subtends at its radius, which the smoothness test then allows.
Verdict PlaneCylinder(const Pair& pair) {
  const double radius = pair.b.radius;
  const double tolerance =
      radius > 0.0 ? std::max(LinearTolerance / radius, AngularTolerance) : AngularTolerance;
  const auto& [query, plane, cylinder] = pair;
  // Too large a tilt is a definite no, so the solver is not asked again for the geometric flag.
  if (!plane.direction.IsPerpendicularWithin(cylinder.direction, tolerance)) return {kNotTangent};
  // The solver judges the distance with the axis squared up in the plane's direction.
  GeometryData squared = cylinder;
  // Subtracts the part of the axis that lies along the plane's normal. With normal (0, 0, 1), an
  // axis near (1, 0, 0.001) becomes (1, 0, 0). Only the local copy changes; its position and
  // radius stay as read.
  squared.direction =
      Dir(cylinder.direction - plane.direction * plane.direction.Dot(cylinder.direction));
  return AskSolver({query, plane, squared}, radius);
}

// A sphere touches a plane or another sphere in a point at most, never along an edge.
Verdict PointContactOnly(const Pair&) { return {kUndecided}; }

// The plane rests on the torus along a circle: the axes are parallel and the centre is one tube
// radius from the plane. A torus with tube radius 2 needs a height of 2, whatever its spine
// radius.
Verdict PlaneTorus(const Pair& pair) {
  const auto& [query, plane, torus] = pair;
  const double height = DistancePointToPlane(torus.position, plane.position, plane.direction);
  return TangentIf(
      torus.direction.IsParallel(plane.direction) && IsLinearEqual(height, torus.minorRadius),
      torus.minorRadius);
}

// They touch along a ruling, where the cone's radius varies.
Verdict AlongConeRuling(const Pair& pair) {
  // The radius of 0 is a placeholder. The cone flag, set only for a tangent result, makes the
  // caller derive a tolerance from each edge's distance to the axis.
  Verdict verdict = AskSolver(pair, 0.0);
  verdict.cone = verdict.result == kTangent;
  return verdict;
}

Verdict CylinderCylinder(const Pair& pair) {
  // Cylinders with crossing axes cannot touch along a ruling, so they are left undecided without
  // asking the solver.
  if (!pair.a.direction.IsParallel(pair.b.direction)) return {kUndecided};
  return AskSolver(pair, std::min(pair.a.radius, pair.b.radius));
}

// The sphere fits inside the cylinder and touches it along a great circle, which needs equal radii
// and a centre on the axis.
Verdict CylinderSphere(const Pair& pair) {
  const auto& [query, cylinder, sphere] = pair;
  return TangentIf(
      IsLinearEqual(cylinder.radius, sphere.radius) && IsCentredOnAxis(sphere, cylinder),
      cylinder.radius);
}

Verdict CylinderTorus(const Pair& pair) {
  const auto& [query, cylinder, torus] = pair;
  if (!cylinder.direction.IsParallel(torus.direction)) {
    // A pipe that runs into a bend: its axis is a tangent of the spine.
    const double spineRadius = std::abs(torus.radius);
    // A bend with spine radius 10 and tube radius 2 takes a pipe of radius 2 whose axis lies in
    // the spine's plane, 10 from its centre. The tolerance comes from the spine radius, not the
    // tube.
    return TangentIf(
        IsLinearEqual(cylinder.radius, torus.minorRadius) &&
            IsLineInPlane(cylinder.position, cylinder.direction, torus.position, torus.direction) &&
            IsLinearEqual(
                DistancePointToLine(torus.position, cylinder.position, cylinder.direction),
                spineRadius),
        spineRadius);
  }
  // Only a torus with a hole has an inner equator as well as an outer one.
  const double gap = cylinder.radius - torus.radius;
  // With torus radius 10 and tube radius 2, cylinders of radius 12 and 8 give gaps of 2 and -2,
  // and both count as contact. If the torus radius is below the tube radius the sign is kept:
  // radius -1 with tube 3 fits a cylinder of radius 2, whose gap is 3.
  const double reach = torus.radius >= torus.minorRadius ? std::abs(gap) : gap;
  return TangentIf(
      AreCoaxial(cylinder, torus) && std::abs(reach - torus.minorRadius) < LinearTolerance,
      torus.minorRadius);
}

// Two contacts are possible. A sphere can close the end of the tube, with its centre on the spine
// and the tube's radius: spine 10 and tube 2 need a sphere of radius 2 centred 10 from the middle.
// Otherwise its centre must lie on the torus axis, and the solver decides.
Verdict SphereTorus(const Pair& pair) {
  const auto& [query, sphere, torus] = pair;
  const double spineRadius = std::abs(torus.radius);
  const bool capsTheTube =
      IsLinearEqual(sphere.radius, torus.minorRadius) &&
      IsPointOnPlane(sphere.position, torus.position, torus.direction) &&
      std::abs(sphere.position.DistanceTo(torus.position) - spineRadius) < LinearTolerance;
  if (capsTheTube) return {kTangent, std::min(sphere.radius, spineRadius)};
  if (!IsCentredOnAxis(sphere, torus)) return {kUndecided};
  return AskSolver(pair, std::min(sphere.radius, torus.minorRadius));
}

// A sphere and a cone can share a circle of contact only if the centre lies on the cone's axis;
// off the axis the pair is left undecided.
Verdict SphereCone(const Pair& pair) {
  return IsCentredOnAxis(pair.a, pair.b) ? AskSolver(pair, pair.a.radius) : Verdict{kUndecided};
}

Verdict TorusTorus(const Pair& pair) {
  const auto& [query, a, b] = pair;
  if (AreCoaxial(a, b)) return AskSolver(pair, std::min(a.minorRadius, b.minorRadius));
  // Tori on different axes can join smoothly only as one continuous tube, which needs equal tube
  // radii.
  if (!IsLinearEqual(a.minorRadius, b.minorRadius)) return {kUndecided};

  // One tube that goes from bend to bend: the spines are tangent.
  GeometryData firstSpine = a, secondSpine = b;
  // Makes the solver compare the spines in place of the surfaces. The change is made on copies, so
  // the caller's values keep their own setting.
  firstSpine.dimTo = secondSpine.dimTo = DimSysDimensionToSpine;
  const Verdict verdict =
      AskSolver({query, firstSpine, secondSpine}, std::min(std::abs(a.radius), std::abs(b.radius)));
  // A failed spine test says nothing about the full surfaces, so it is softened to undecided and
  // TangentAtEdge can still ask about them. A missing answer passes through unchanged.
  return verdict.result == kNotTangent ? Verdict{kUndecided} : verdict;
}

Verdict TorusCone(const Pair& pair) {
  return AreCoaxial(pair.a, pair.b) ? AskSolver(pair, pair.a.minorRadius) : Verdict{kUndecided};
}

// ---- Pairs with an ellipse, a conic or a B-curve ----

// A curve at one parameter, placed by its instance as the lines and circles it meets are.
struct CurveSample {
  GeometryData tangent;  // A line.
  double radius;         // Of curvature; 0 where the curve is straight.
};

// Reduces the curve at one parameter to a tangent line and a radius of curvature, so that it can
// be compared by the line tests. A curvature of 0.25 gives radius 4, and 0 gives radius 0. A
// failed evaluation yields no sample.
std::optional<CurveSample> Sample(const GeometryData& curve, double parameter) {
  Vec point, derivative;
  double curvature = 0.0;
  if (!curve.EvaluateAtParameter(parameter, &point, &derivative, &curvature)) return std::nullopt;
  return CurveSample{
      GeometryData::CreateLine(point, Dir(derivative)).Transform(GetPlacement(curve.instance)),
      curvature > 0.0 ? 1.0 / curvature : 0.0};
}

// An end that cannot be evaluated is left out, so the list holds from zero to two samples and its
// index does not identify the end.
std::vector<CurveSample> SampleEnds(const GeometryData& curve) {
  std::vector<CurveSample> ends;
  for (double parameter : {curve.paramStart, curve.paramEnd}) {
    if (const auto sample = Sample(curve, parameter)) ends.push_back(*sample);
  }
  return ends;
}

// A radius of 0 stands for a straight curve, and does not count.
double SmallerRadius(double a, double b) { return a > 0.0 && b > 0.0 ? std::min(a, b) : a + b; }

// The gap is compared coordinate by coordinate, and the tangents must also be parallel. The radii
// play no part, so a jump in curvature is accepted.
bool Touch(const CurveSample& a, const CurveSample& b) {
  const Vec gap = a.tangent.position - b.tangent.position;
  return IsLinearZero(gap.x) && IsLinearZero(gap.y) && IsLinearZero(gap.z) &&
         a.tangent.direction.IsParallel(b.tangent.direction);
}

// Each entry holds the parameter on a first and on b second, so a test must receive the curves in
// the same order as this call.
std::vector<std::pair<double, double>> CommonParameters(const Pair& pair) {
  std::vector<Vec> points;
  std::vector<std::pair<double, double>> parameters;
  pair.query.GetCommonVertexParameters(pair.a.tag, pair.b.tag, points, parameters);
  return parameters;
}

// Tests one common vertex, given its parameters on the two curves. No verdict skips the vertex.
using VertexTest = std::optional<Verdict> (*)(const Pair&, double, double);

// A question that the solver could not answer at one vertex leaves the whole test unanswered.
template <VertexTest test>
Verdict AtAnyCommonVertex(const Pair& pair) {
  // Stands if the edges share no vertex or every vertex is skipped.
  Verdict verdict{kNotTangent};
  for (const auto& [onA, onB] : CommonParameters(pair)) {
    // A skipped vertex leaves the earlier verdict in place: not tangent at the first and no
    // verdict at the second ends as not tangent.
    verdict = test(pair, onA, onB).value_or(verdict);
    if (!verdict.answered || verdict.result == kTangent) break;
  }
  return verdict;
}

// The last vertex that could be tested decides the result, even over an earlier tangent one. The
// radius is the last one above 0, so 4 followed by 0 stays 4. Only the result and radius are
// copied, which suits tests that end in Decide and so always answer.
template <VertexTest test>
Verdict AtLastCommonVertex(const Pair& pair) {
  Verdict verdict{kNotTangent};
  for (const auto& [onA, onB] : CommonParameters(pair)) {
    const std::optional<Verdict> here = test(pair, onA, onB);
    if (!here) continue;
    verdict.result = here->result;
    if (here->radius > 0.0) verdict.radius = here->radius;
  }
  return verdict;
}

// Unlike TangentIf, a failed condition here is a definite no, since the curves have been evaluated
// at the very point where they meet.
Verdict Decide(bool tangent, double radius) {
  return tangent ? Verdict{kTangent, radius} : Verdict{kNotTangent};
}

// The ellipse's tangent line at the vertex must match the given line before the solver is asked.
// The empty first help entry belongs to the line, and the second gives the solver the ellipse
// parameter of this vertex.
std::optional<Verdict> LineEllipse(const Pair& pair, double, double onEllipse) {
  const auto sample = Sample(pair.b, onEllipse);
  if (!sample || !GeometryData::AreGeometriesIdentical(sample->tangent, pair.a))
    return std::nullopt;
  const std::vector<HelpData> help = {HelpData(), HelpData(onEllipse, 0.0)};
  return AskSolver(pair, sample->radius, &help);
}

std::optional<Verdict> CircleEllipse(const Pair& pair, double, double onEllipse) {
  const auto sample = Sample(pair.b, onEllipse);
  // The tangent line stands in for the ellipse: it must pass at the circle's radius from the
  // circle's axis, or this vertex gives no verdict.
  if (!sample || !IsAtRadiusFromAxis(sample->tangent, pair.a)) return std::nullopt;
  const std::vector<HelpData> help = {HelpData(), HelpData(onEllipse, 0.0)};
  return AskSolver(pair, SmallerRadius(pair.a.radius, sample->radius), &help);
}

// Both curves are sampled, and both help entries carry a parameter, in the order of the pair.
std::optional<Verdict> EllipseEllipse(const Pair& pair, double onA, double onB) {
  const auto a = Sample(pair.a, onA);
  const auto b = Sample(pair.b, onB);
  if (!a || !b || !GeometryData::AreGeometriesIdentical(a->tangent, b->tangent))
    return std::nullopt;
  const std::vector<HelpData> help = {HelpData(onA, 0.0), HelpData(onB, 0.0)};
  return AskSolver(pair, SmallerRadius(a->radius, b->radius), &help);
}

std::optional<Verdict> LineConic(const Pair& pair, double, double onConic) {
  const auto sample = Sample(pair.b, onConic);
  if (!sample) return std::nullopt;
  // Comparing directions is enough, because the parameter comes from a vertex that lies on both
  // edges.
  return Decide(sample->tangent.direction.IsParallel(pair.a.direction), sample->radius);
}

std::optional<Verdict> CircleConic(const Pair& pair, double, double onConic) {
  const auto sample = Sample(pair.b, onConic);
  if (!sample) return std::nullopt;
  return Decide(IsAtRadiusFromAxis(sample->tangent, pair.a),
                SmallerRadius(pair.a.radius, sample->radius));
}

std::optional<Verdict> CurveCurve(const Pair& pair, double onA, double onB) {
  const auto a = Sample(pair.a, onA);
  const auto b = Sample(pair.b, onB);
  if (!a || !b) return std::nullopt;
  return Decide(Touch(*a, *b), SmallerRadius(a->radius, b->radius));
}

Verdict EllipseConic(const Pair& pair) {
  // Swaps the two curves, so the conic comes first. CommonParameters is called with the swapped
  // pair, which keeps each parameter with its own curve, and CurveCurve treats both sides alike.
  return AtLastCommonVertex<CurveCurve>({pair.query, pair.b, pair.a});
}

// Looks only at the curve's two ends and compares each end tangent with the unbounded line. That
// the edges really meet has been settled by TangentAtEdge before the pair tests run.
Verdict LineBcurve(const Pair& pair) {
  for (const CurveSample& end : SampleEnds(pair.b)) {
    if (AreCoaxial(end.tangent, pair.a)) return {kTangent, end.radius};
  }
  return {kNotTangent};
}

Verdict CircleBcurve(const Pair& pair) {
  const auto& [query, circle, curve] = pair;
  Verdict verdict{kNotTangent};
  for (const CurveSample& end : SampleEnds(curve)) {
    if (!IsAtRadiusFromAxis(end.tangent, circle)) continue;
    // The end tangent replaces the curve, so the solver judges a line with a circle. The radius
    // still takes account of the curve's own curvature at that end.
    verdict = AskSolver({query, end.tangent, circle}, SmallerRadius(circle.radius, end.radius));
    if (!verdict.answered || verdict.result == kTangent) break;
  }
  return verdict;
}

Verdict BcurveBcurve(const Pair& pair) {
  // Sampled once, outside the loop, as each end of the first curve is compared with both.
  const std::vector<CurveSample> otherEnds = SampleEnds(pair.b);
  for (const CurveSample& a : SampleEnds(pair.a)) {
    for (const CurveSample& b : otherEnds) {
      if (Touch(a, b)) return {kTangent, SmallerRadius(a.radius, b.radius)};
    }
  }
  return {kNotTangent};
}

// ---- The choice of test ----

struct PairTest {
  // DoTangentAtEdgeGeometricTests sorts the two values by type, so a row with its types the other
  // way round would never be matched.
  DimSysGType a;  // Never above b.
  DimSysGType b;
  Verdict (*run)(const Pair&);
};

// These tests need no interaction. Pairs with no row, such as two planes or two lines, end as
// unanswered.
constexpr PairTest kAnalyticTests[] = {
    {DimSysGTypeLine, DimSysGTypeCircle, LineCircle},
    {DimSysGTypeCircle, DimSysGTypeCircle, CircleCircle},
    {DimSysGTypePlane, DimSysGTypeCylinder, PlaneCylinder},
    {DimSysGTypePlane, DimSysGTypeSphere, PointContactOnly},
    {DimSysGTypePlane, DimSysGTypeTorus, PlaneTorus},
    {DimSysGTypePlane, DimSysGTypeCone, AlongConeRuling},
    {DimSysGTypeCylinder, DimSysGTypeCylinder, CylinderCylinder},
    {DimSysGTypeCylinder, DimSysGTypeSphere, CylinderSphere},
    {DimSysGTypeCylinder, DimSysGTypeTorus, CylinderTorus},
    {DimSysGTypeCylinder, DimSysGTypeCone, AlongConeRuling},
    {DimSysGTypeSphere, DimSysGTypeSphere, PointContactOnly},
    {DimSysGTypeSphere, DimSysGTypeTorus, SphereTorus},
    {DimSysGTypeSphere, DimSysGTypeCone, SphereCone},
    {DimSysGTypeTorus, DimSysGTypeTorus, TorusTorus},
    {DimSysGTypeTorus, DimSysGTypeCone, TorusCone},
    {DimSysGTypeCone, DimSysGTypeCone, AlongConeRuling},
};

// Only for the edges of profiles and sketches.
constexpr PairTest kCurveTests[] = {
    {DimSysGTypeLine, DimSysGTypeSplineCurve, LineBcurve},
    {DimSysGTypeLine, DimSysGTypeEllipse, AtAnyCommonVertex<LineEllipse>},
    {DimSysGTypeLine, DimSysGTypeConic, AtLastCommonVertex<LineConic>},
    {DimSysGTypeCircle, DimSysGTypeSplineCurve, CircleBcurve},
    {DimSysGTypeCircle, DimSysGTypeEllipse, AtAnyCommonVertex<CircleEllipse>},
    {DimSysGTypeCircle, DimSysGTypeConic, AtLastCommonVertex<CircleConic>},
    {DimSysGTypeSplineCurve, DimSysGTypeSplineCurve, BcurveBcurve},
    {DimSysGTypeSplineCurve, DimSysGTypeEllipse, AtLastCommonVertex<CurveCurve>},
    {DimSysGTypeSplineCurve, DimSysGTypeConic, AtLastCommonVertex<CurveCurve>},
    {DimSysGTypeEllipse, DimSysGTypeEllipse, AtAnyCommonVertex<EllipseEllipse>},
    {DimSysGTypeEllipse, DimSysGTypeConic, EllipseConic},
    {DimSysGTypeConic, DimSysGTypeConic, AtLastCommonVertex<CurveCurve>},
};

// At most one test runs. The analytic table comes first; a curve pair also needs an interaction
// that knows both tags as profile or sketch entities, and without that the pair is unanswered.
Verdict Judge(const Pair& pair, const Interaction* interaction) {
  const auto fits = [&pair](const PairTest& test) {
    return test.a == RelationQuery::GetEffectiveGType(pair.a) &&
           test.b == RelationQuery::GetEffectiveGType(pair.b);
  };
  for (const PairTest& test : kAnalyticTests) {
    if (fits(test)) return test.run(pair);
  }
  for (const PairTest& test : kCurveTests) {
    if (fits(test) && interaction && interaction->IsProfileOrSketchEntity(pair.a.tag) &&
        interaction->IsProfileOrSketchEntity(pair.b.tag)) {
      return test.run(pair);
    }
  }
  return kNoAnswer;
}

}  // namespace

bool RelationQuery::DoTangentAtEdgeGeometricTests(const GeometryData& first,
                                                  const GeometryData& second, TAEGeomResult& result,
                                                  double& radius, bool& cone) {
  // Values of equal type keep the caller's order. Swapping is harmless to the caller, since a
  // verdict does not say which value it came from.
  const bool inOrder = GetEffectiveGType(first) <= GetEffectiveGType(second);
  const Verdict verdict =
      Judge(inOrder ? Pair{*this, first, second} : Pair{*this, second, first}, interaction_);
  result = verdict.result;
  radius = verdict.radius;
  cone = verdict.cone;
  return verdict.answered;
}

// Projects the vector between the two points onto the common normal, which gives the shortest
// distance between the lines. A line along x through (0, 5, 0) and the z axis through the origin
// have a normal along y, so the distance is 5.
bool RelationQuery::IsLineAtDistanceFromAxis(const Vec& linePoint, const Dir& direction,
                                             const Vec& axisPoint, const Dir& axis,
                                             double distance) {
  const Dir commonNormal(Vec(direction).Cross(axis));
  return IsLinearEqual(std::abs(commonNormal.Dot(axisPoint - linePoint)), distance);
}

// Appends one point and one parameter pair for each vertex, at matching indices, and does not
// clear the lists first, so callers pass them empty.
bool RelationQuery::GetCommonVertexParameters(
    Tag firstEdge, Tag secondEdge, std::vector<Vec>& points,
    std::vector<std::pair<double, double>>& parameters) const {
  std::vector<Tag> vertices;
  utils_->EdgeGetVerticesOnEdge(firstEdge, secondEdge, vertices);
  for (Tag vertex : vertices) {
    const Vec point = utils_->VertexGetPoint(vertex);
    double onFirst = 0.0, onSecond = 0.0;
    if (!utils_->CurveParameteriseVector(utils_->GetGeometry(firstEdge), point, &onFirst) ||
        !utils_->CurveParameteriseVector(utils_->GetGeometry(secondEdge), point, &onSecond)) {
      // Pairs from earlier vertices stay in the lists when a later vertex cannot be placed on one
      // of the curves.
      return false;
    }
    points.push_back(point);
    parameters.emplace_back(onFirst, onSecond);
  }
  return true;
}

}  // namespace ZELMOUNIT017
