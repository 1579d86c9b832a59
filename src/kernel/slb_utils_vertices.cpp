// Where a vertex is, and what meets there.

#include <algorithm>

#include "corvane/geometry.h"
#include "corvane/session.h"
#include "corvane/topology.h"
#include "kernel/kernel_calls.h"
#include "kernel/slb_utils.h"

using namespace ZELMOUNIT017::kernel_calls;

namespace {

std::vector<Tag> EdgesAt(const SLBUtils& utils, Tag vertex) {
  std::vector<Tag> edges;
  utils.VertexGetOrientedEdges(vertex, edges);
  return edges;
}

// The direction in which an edge leaves a place, or runs through it.
struct Departure {
  Dir tangent;
  bool passesThrough = false;
};

std::optional<Departure> LeaveOwnVertex(const SLBUtils& utils, Tag edge, Tag vertex, int sense) {
  Dir tangent;
  if (!utils.EdgeTangentAtVertex(edge, vertex, tangent)) return std::nullopt;
  return Departure{sense < 0 ? -tangent : tangent};
}

// For an edge that is not joined to the vertex, but may touch its position.
std::optional<Departure> LeavePosition(const SLBUtils& utils, Tag edge, const Vec& position) {
  Tag hit = kNullTag;
  if (!utils.EdgeContainsVector(edge, position, &hit)) return std::nullopt;
  if (hit != edge && !utils.VertexFindEdgeOfType(hit)) {
    return LeaveOwnVertex(utils, edge, hit, utils.VertexGetEdgeSense(hit, edge));
  }
  Dir tangent;
  if (!utils.EdgeEvalAtPoint(edge, position, tangent)) return std::nullopt;
  return Departure{tangent, true};
}

}  // namespace

Vec SLBUtils::VertexGetPoint(Tag vertex) const {
  Vec position;
  VertexReadPoint(vertex, &position);
  return position;
}

bool SLBUtils::VertexGetPosition(Tag vertex, Vec& position) const {
  return VertexReadPoint(vertex, &position);
}

bool SLBUtils::VertexReadPoint(Tag vertex, Vec* position) const {
  SLB_POINT_sf_s form;
  if (!Ok(SLB_POINT_ask(Ask(SLB_VERTEX_ask_point, vertex), &form))) return false;
  Write(position, ToVec(form.position));
  return true;
}

bool SLBUtils::VertexGetPrecision(Tag vertex, double& precision) const {
  return Ok(SLB_VERTEX_ask_precision(vertex, &precision));
}

bool SLBUtils::VertexIsImprecise(Tag vertex) const {
  double sessionPrecision = 0.0;
  SLB_SESSION_ask_precision(&sessionPrecision);
  return Ask(SLB_VERTEX_ask_precision, vertex) > 0.5 * sessionPrecision;
}

bool SLBUtils::VertexIsOnCurve(Tag vertex, Tag curve) const {
  return CurveParameteriseVector(curve, VertexGetPoint(vertex), nullptr);
}

int SLBUtils::VertexGetFaces(Tag vertex, std::vector<Tag>& faces) const {
  AppendList(SLB_VERTEX_ask_faces, vertex, &faces);
  return Count(faces);
}

int SLBUtils::VerticesGetEdgeSet(const std::vector<Tag>& vertices, std::set<Tag>& edges) const {
  for (Tag vertex : vertices) {
    for (Tag edge : EdgesAt(*this, vertex)) edges.insert(edge);
  }
  return Count(edges);
}

int SLBUtils::VertexGetEdgeSense(Tag vertex, Tag edge) const {
  std::vector<Tag> edges;
  std::vector<int> senses;
  VertexGetOrientedEdges(vertex, edges, &senses);
  const auto found = std::ranges::find(edges, edge);
  return found == edges.end() ? 0 : senses[found - edges.begin()];
}

bool SLBUtils::VertexGetLaminarEdges(Tag vertex, std::vector<Tag>* edges) const {
  std::vector<Tag> laminar = EdgesAt(*this, vertex);
  std::erase_if(laminar, [&](Tag edge) { return !EdgeIsLaminar(edge); });
  Append(edges, laminar);
  return !laminar.empty();
}

bool SLBUtils::VertexFindEdgeOfType(Tag vertex, Tag* edge) const {
  for (Tag candidate : EdgesAt(*this, vertex)) {
    if (!EdgeTypeIs3651(candidate)) continue;
    Write(edge, candidate);
    return true;
  }
  return false;
}

bool SLBUtils::VertexGetSingleEdge(Tag vertex, Tag* edge) const {
  // A closed edge is listed twice, so a single entry is an open edge.
  const std::vector<Tag> edges = EdgesAt(*this, vertex);
  if (edges.size() != 1) return false;
  Write(edge, edges.front());
  return true;
}

bool SLBUtils::EdgesTangentAtVertex(Tag vertex, Tag first, Tag second, double tolerance) const {
  std::vector<Tag> edges;
  std::vector<int> senses;
  VertexGetOrientedEdges(vertex, edges, &senses);

  std::vector<Departure> departures;
  std::set<Tag> unjoined = {first, second};
  for (int i = 0; i < Count(edges); ++i) {
    if (edges[i] != first && edges[i] != second) continue;
    unjoined.erase(edges[i]);
    if (auto departure = LeaveOwnVertex(*this, edges[i], vertex, senses[i])) {
      departures.push_back(*departure);
    }
  }
  if (!unjoined.empty()) {
    if (auto departure = LeavePosition(*this, *unjoined.begin(), VertexGetPoint(vertex))) {
      departures.push_back(*departure);
    }
  }

  if (departures.size() != 2) return false;
  const Dir& a = departures[0].tangent;
  const Dir& b = departures[1].tangent;
  return departures[1].passesThrough ? a.IsParallelWithin(b, tolerance)
                                     : Vec(-a).IsCoincidentWithin(b, tolerance);
}

bool SLBUtils::FacesShareSmoothEdgeAtVertex(Tag vertex, Tag first, Tag second) const {
  std::vector<Tag> common;
  FaceFindEdgesCommon(first, second, common);
  return std::ranges::any_of(common, [&](Tag edge) {
    return EdgeHasVertex(vertex, edge) && EdgeIsSmooth(edge, AngularTolerance);
  });
}

int SLBUtils::VertexGetOrientedEdges(Tag vertex, std::vector<Tag>& edges,
                                     std::vector<int>* senses) const {
  Owned<Tag> found;
  Owned<bool> starts;
  SLB_VERTEX_ask_oriented_edges(vertex, &found.count, &found.data, senses ? &starts.data : nullptr);
  edges.assign(found.begin(), found.end());
  if (senses) {
    senses->clear();
    for (int i = 0; i < found.count; ++i) senses->push_back(starts[i] ? 1 : -1);
  }
  return Count(edges);
}

int SLBUtils::VertexGetDistinctOrientedEdges(Tag vertex, std::vector<Tag>& edges,
                                             std::vector<int>* senses) const {
  std::vector<Tag> all;
  std::vector<int> allSenses;
  VertexGetOrientedEdges(vertex, all, &allSenses);
  edges.clear();
  if (senses) senses->clear();

  // A closed edge that is alone at its vertex is given by its second end; any other by its first.
  const bool loneClosedEdge = all.size() == 2 && all[0] == all[1];
  for (int i = loneClosedEdge ? 1 : 0; i < Count(all); ++i) {
    if (std::ranges::find(edges, all[i]) != edges.end()) continue;
    edges.push_back(all[i]);
    if (senses) senses->push_back(allSenses[i]);
  }
  return Count(edges);
}

int SLBUtils::VertexGetOtherEdges(Tag edge, Tag vertex, std::vector<Tag>& edges) const {
  VertexGetOrientedEdges(vertex, edges);
  if (std::erase(edges, edge) == 0) edges.clear();
  return Count(edges);
}

int SLBUtils::VertexGetBCurveEdges(Tag vertex, std::vector<Tag>& edges) const {
  VertexGetOrientedEdges(vertex, edges);
  std::erase_if(edges,
                [&](Tag edge) { return GetGeometryClassOfTopol(edge) != EntityClass::kBCurve; });
  return Count(edges);
}

int SLBUtils::VertexGetLaminarEdgesOfFace(Tag vertex, Tag face, std::vector<Tag>& edges) const {
  edges.clear();
  VertexGetLaminarEdges(vertex, &edges);
  std::erase_if(edges, [&](Tag edge) {
    return std::ranges::count(AskList(SLB_EDGE_ask_faces, edge), face) == 0;
  });
  return Count(edges);
}

bool SLBUtils::VertexSplitEdgesByZeroLengthGroup(Tag vertex, std::vector<Tag>* zeroLength,
                                                 std::vector<Tag>* others) const {
  std::vector<Tag> grouped;
  std::vector<Tag> ordinary;
  for (Tag edge : EdgesAt(*this, vertex)) {
    (IsZeroLengthEdge(edge) ? grouped : ordinary).push_back(edge);
  }
  Write(zeroLength, grouped);
  Write(others, ordinary);
  return !grouped.empty();
}

int SLBUtils::BodyGetSingleEdgeVertices(int version, ZELMOBody body,
                                        std::vector<Tag>& vertices) const {
  vertices.clear();
  body.GetVertices(version, &vertices);
  std::erase_if(vertices, [&](Tag vertex) { return !VertexGetSingleEdge(vertex); });
  return Count(vertices);
}
