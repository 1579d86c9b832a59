// Matches two wire bodies vertex by vertex and edge by edge.

#include <algorithm>

#include "corvane/geometry.h"
#include "corvane/topology.h"
#include "foundation/curve_data.h"
#include "kernel/body_comparison.h"
#include "kernel/kernel_calls.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {
namespace {

using namespace kernel_calls;

bool IsRing(Tag edge) { return Ask(SLB_EDGE_ask_type, edge).ends_type == SLB_EDGE_type_ring_c; }

bool PolylineLiesOn(const SLBUtils& utils, Tag polyline, Tag other, double tolerance) {
  const SLB_PLINE_sf_s form = Ask(SLB_PLINE_ask, polyline);
  const std::vector<Vec> positions = ToVecs(std::span(form.positions, form.n_positions));
  SLB_MEMORY_free(form.positions);
  return std::ranges::all_of(positions, [&](const Vec& position) {
    double distance = 0.0;
    return utils.GeomRangeVector(other, position, distance) &&
           !IsLinearPositive(distance - tolerance);
  });
}

// For circles and ellipses.
bool HaveSameFrameAndRadii(const SLBUtils& utils, Tag first, Tag second) {
  const auto read = [&](Tag edge) {
    EllipseGeometryData data;
    utils.GetGeometryData(edge, {.position = &data.centre,
                                 .direction = &data.axis,
                                 .radius = &data.majorRadius,
                                 .minorRadius = &data.minorRadius,
                                 .referenceDirection = &data.referenceDirection});
    return data;
  };
  const EllipseGeometryData a = read(first);
  const EllipseGeometryData b = read(second);
  return IsLinearEqual(a.majorRadius, b.majorRadius) &&
         IsLinearEqual(a.minorRadius, b.minorRadius) && a.centre.IsCoincident(b.centre) &&
         a.axis.IsEqual(b.axis) && a.referenceDirection.IsEqual(b.referenceDirection);
}

bool AreSameConic(const ConicDataUnit& a, const ConicDataUnit& b) {
  return std::ranges::equal(a.points, b.points, &Vec::IsCoincident) && IsAngularEqual(a.rho, b.rho);
}

}  // namespace

std::vector<Tag> BodyCompareContext::Side::UnmatchedAmong(std::vector<Tag> candidates) const {
  std::erase_if(candidates, [&](Tag edge) { return matchedEdges.contains(edge); });
  return candidates;
}

bool BodyCompareContext::CompareWireBodies(ZELMOBody first, ZELMOBody second,
                                           std::vector<TagPair>* faults) {
  if (first.GetType() != second.GetType()) return false;
  first.GetVertices(version_, &first_.vertices);
  first.GetEdges(version_, &first_.edges);
  second.GetVertices(version_, &second_.vertices);
  second.GetEdges(version_, &second_.edges);

  GetCoincidentVertices();
  ListUnmatchedVertices();
  std::set<Tag> done;
  for (const auto& [vertex, partners] : first_.coincidentVertices) {
    if (done.contains(vertex)) continue;
    const std::set<Tag>& rivals = second_.coincidentVertices.at(*partners.begin());
    done.insert(rivals.begin(), rivals.end());
    MatchVerticesAtOnePlace(rivals, partners);
  }
  WireCompareMatchRemainingEdges();
  ReportUnmatchedEdges();

  Append(faults, faults_);
  return faults_.empty();
}

// ---- Pairing

void BodyCompareContext::GetCoincidentVertices() {
  // Sorted along a skew direction, so that the vertices of a rectangular sketch do not tie.
  const Dir skew(1.0, 0.618, 0.377);
  std::multimap<double, Tag> secondByHeight;
  for (Tag vertex : second_.vertices) {
    secondByHeight.emplace(skew.Dot(utils_.VertexGetPoint(vertex)), vertex);
  }
  for (Tag vertex : first_.vertices) {
    const Vec position = utils_.VertexGetPoint(vertex);
    const double height = skew.Dot(position);
    const auto end = secondByHeight.upper_bound(height + 2 * LinearTolerance);
    for (auto near = secondByHeight.lower_bound(height - 2 * LinearTolerance); near != end;
         ++near) {
      if (!position.IsCoincident(utils_.VertexGetPoint(near->second))) continue;
      first_.coincidentVertices[vertex].insert(near->second);
      second_.coincidentVertices[near->second].insert(vertex);
    }
  }
}

void BodyCompareContext::MatchVerticesAtOnePlace(const std::set<Tag>& firstVertices,
                                                 std::set<Tag> secondVertices) {
  std::set<Tag> unmatched;
  for (Tag vertex : firstVertices) {
    const auto partner = std::ranges::find_if(
        secondVertices, [&](Tag candidate) { return MatchEdgesAtVertices(vertex, candidate); });
    if (partner == secondVertices.end()) {
      unmatched.insert(vertex);
    } else {
      secondVertices.erase(partner);
    }
  }
  ReportUnmatchedVertices(unmatched, secondVertices);
}

bool BodyCompareContext::MatchEdgesAtVertices(Tag firstVertex, Tag secondVertex) {
  std::vector<Tag> firstEdges, secondEdges;
  if (utils_.VertexGetDistinctOrientedEdges(firstVertex, firstEdges) !=
      utils_.VertexGetDistinctOrientedEdges(secondVertex, secondEdges)) {
    return false;
  }
  for (Tag edge : first_.UnmatchedAmong(firstEdges)) {
    const auto farEnds = first_.coincidentVertices.find(OtherVertex(edge, firstVertex));
    if (farEnds == first_.coincidentVertices.end()) continue;
    for (Tag candidate : second_.UnmatchedAmong(secondEdges)) {
      if (farEnds->second.contains(OtherVertex(candidate, secondVertex)) &&
          EdgeGeometryEqual(edge, candidate)) {
        Match(edge, candidate);
        break;
      }
    }
  }
  return second_.UnmatchedAmong(secondEdges).empty();
}

// Rings have no vertex by which to find their partners.
void BodyCompareContext::WireCompareMatchRemainingEdges() {
  std::vector<Tag> rings = second_.UnmatchedAmong(second_.edges);
  std::erase_if(rings, [](Tag edge) { return !IsRing(edge); });
  for (Tag edge : first_.UnmatchedAmong(first_.edges)) {
    if (!IsRing(edge)) continue;
    const auto partner =
        std::ranges::find_if(rings, [&](Tag ring) { return EdgeGeometryEqual(edge, ring); });
    if (partner == rings.end()) continue;
    Match(edge, *partner);
    rings.erase(partner);
  }
}

void BodyCompareContext::Match(Tag firstEdge, Tag secondEdge) {
  first_.matchedEdges[firstEdge] = secondEdge;
  second_.matchedEdges[secondEdge] = firstEdge;
}

// ---- Reporting

void BodyCompareContext::ListUnmatchedVertices() {
  for (Tag vertex : first_.vertices) {
    if (!first_.coincidentVertices.contains(vertex)) faults_.emplace_back(vertex, kNullTag);
  }
  for (Tag vertex : second_.vertices) {
    if (!second_.coincidentVertices.contains(vertex)) faults_.emplace_back(kNullTag, vertex);
  }
}

void BodyCompareContext::ReportUnmatchedVertices(const std::set<Tag>& firstVertices,
                                                 const std::set<Tag>& secondVertices) {
  for (Tag vertex : firstVertices) faults_.emplace_back(vertex, kNullTag);
  for (Tag vertex : secondVertices) faults_.emplace_back(kNullTag, vertex);

  // With one left on each side it is clear what should have matched what, so say that too.
  if (firstVertices.size() != 1 || secondVertices.size() != 1) return;
  const TagPair vertices = {*firstVertices.begin(), *secondVertices.begin()};
  std::vector<Tag> firstEdges, secondEdges;
  if (utils_.VertexGetOrientedEdges(vertices.first, firstEdges) !=
      utils_.VertexGetOrientedEdges(vertices.second, secondEdges)) {
    return;
  }
  firstEdges = first_.UnmatchedAmong(firstEdges);
  secondEdges = second_.UnmatchedAmong(secondEdges);
  if (firstEdges.size() != secondEdges.size()) return;
  for (int i = 0; i < Count(firstEdges); ++i) faults_.emplace_back(firstEdges[i], secondEdges[i]);
  faults_.push_back(vertices);
}

void BodyCompareContext::ReportUnmatchedEdges() {
  for (Tag edge : first_.UnmatchedAmong(first_.edges)) faults_.emplace_back(edge, kNullTag);
  for (Tag edge : second_.UnmatchedAmong(second_.edges)) faults_.emplace_back(kNullTag, edge);
}

// ---- Two edges

Tag BodyCompareContext::OtherVertex(Tag edge, Tag vertex) const {
  const auto [start, end] = Ask(SLB_EDGE_ask_vertices, edge);
  return start == vertex ? end : start;
}

bool BodyCompareContext::EdgeGeomCoincident(Tag first, Tag second) const {
  if (utils_.GetGeometricClass(first) == EntityClass::kPolyline &&
      utils_.GetGeometricClass(second) == EntityClass::kPolyline) {
    return PolylineLiesOn(utils_, utils_.GetGeometry(first), utils_.GetGeometry(second),
                          tolerance_);
  }
  return utils_.GeomIsCoincident(first, second);
}

bool BodyCompareContext::EdgeGeometryEqual(Tag first, Tag second) const {
  if (!compareGeometryData_) return EdgeGeomCoincident(first, second);
  const EntityClass curveClass = utils_.GetGeometricClass(first);
  if (curveClass != utils_.GetGeometricClass(second)) return false;
  if (curveClass == EntityClass::kBCurve) {
    return utils_.BCurvesEqual(utils_.EdgeGetCurve(first), utils_.EdgeGetCurve(second));
  }
  if (!EdgeGeomCoincident(first, second)) return false;
  switch (curveClass) {
    case EntityClass::kCircle:
      return utils_.IsGeometryAligned(first) == utils_.IsGeometryAligned(second) &&
             HaveSameFrameAndRadii(utils_, first, second);
    case EntityClass::kEllipse:
      return HaveSameFrameAndRadii(utils_, first, second);
    case EntityClass::kConic:
      return AreSameConic(ConicDataUnit(first, &utils_), ConicDataUnit(second, &utils_));
    default:
      return true;
  }
}

}  // namespace ZELMOUNIT017
