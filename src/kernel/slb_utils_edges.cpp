// What an edge is joined to.

#include <algorithm>

#include "corvane/checking.h"
#include "corvane/topology.h"
#include "kernel/kernel_calls.h"
#include "kernel/slb_utils.h"
#include "kernel/slb_utils_state.h"

using namespace ZELMOUNIT017::kernel_calls;

namespace {

// Finds what an edge meets: its vertices, faces, fins, shells and neighbouring edges. The vertex
// queries rest on one helper that drops null tags, so an edge may show fewer than two vertices,
// and callers test the count before indexing. Neighbours are found by going through those
// vertices; the walk over connected edges and the grouping of a list both build on that step. Some
// methods replace the caller's list while others add to it and return its whole size, so a list
// that is used again may need clearing first.
std::vector<Tag> VerticesOf(Tag edge) {
  std::vector<Tag> vertices;
  for (Tag vertex : Ask(SLB_EDGE_ask_vertices, edge)) {
    if (vertex != kNullTag) vertices.push_back(vertex);
  }
  return vertices;
}

// A closed edge names the same vertex twice. An edge with no vertices is not closed by this test.
bool IsClosed(const std::vector<Tag>& vertices) {
  return vertices.size() == 2 && vertices[0] == vertices[1];
}

// Those vertices of `first` that `second` has too, in the order of `first`.
std::vector<Tag> SharedVertices(Tag first, Tag second) {
  std::vector<Tag> shared = VerticesOf(first);
  const std::vector<Tag> others = VerticesOf(second);
  std::erase_if(shared, [&](Tag vertex) { return std::ranges::count(others, vertex) == 0; });
  return shared;
}

// The vertices that an odd number of the edges meet, in tag order.
std::vector<Tag> FreeEnds(const std::vector<Tag>& edges) {
  std::set<Tag> ends;
  for (Tag edge : edges) {
    for (Tag vertex : VerticesOf(edge)) {
      // Meeting a vertex a second time takes it out again, and a third time puts it back. Edges
      // 1-2 and 2-3 leave 1 and 3, and a closed edge cancels its own vertex.
      if (!ends.insert(vertex).second) ends.erase(vertex);
    }
  }
  return {ends.begin(), ends.end()};
}

}  // namespace

int SLBUtils::GetEdgeVertices(Tag edge, std::vector<Tag>& vertices) const {
  vertices = VerticesOf(edge);
  return Count(vertices);
}

int SLBUtils::EdgeCountVertices(Tag edge) const { return Count(VerticesOf(edge)); }

int SLBUtils::EdgeGetVertexPoints(Tag edge, std::vector<Vec>& points) const {
  points.clear();
  for (Tag vertex : VerticesOf(edge)) {
    // A vertex without a position is skipped, so there can be fewer points than vertices. That is
    // why callers compare the count with 2.
    if (Vec position; VertexGetPosition(vertex, position)) points.push_back(position);
  }
  return Count(points);
}

void SLBUtils::EdgeGetEndPoints(Tag edge, std::vector<Vec>& points) const {
  EdgeGetVertexPoints(edge, points);
}

int SLBUtils::EdgeGetFaces(Tag edge, std::vector<Tag>& faces) const {
  // Faces are added to what the list already holds, and the count returned covers both.
  AppendList(SLB_EDGE_ask_faces, edge, &faces);
  return Count(faces);
}

int SLBUtils::EdgeGetFins(Tag edge, std::vector<Tag>& fins) const {
  AppendList(SLB_EDGE_ask_fins, edge, &fins);
  return Count(fins);
}

void SLBUtils::GetAdjacentFaces(Tag entity, std::vector<Tag>& faces) const {
  if (IsEdge(entity)) EdgeGetFaces(entity, faces);
  if (IsVertex(entity)) VertexGetFaces(entity, faces);
}

void SLBUtils::EdgeGetVertexFaces(Tag edge, std::vector<Tag>& faces) const {
  for (Tag vertex : VerticesOf(edge)) VertexGetFaces(vertex, faces);
}

// Both lists are replaced, and `senses[i]` belongs to `edges[i]`.
int SLBUtils::EdgeGetAdjacentEdges(Tag edge, std::vector<Tag>& edges,
                                   std::vector<int>* senses) const {
  std::vector<EdgeWithSense> neighbours;
  EdgeGetAdjacentEdgesWithSenses(edge, neighbours);
  edges.clear();
  if (senses) senses->clear();
  for (const auto& [neighbour, sense] : neighbours) {
    edges.push_back(neighbour);
    if (senses) senses->push_back(sense);
  }
  return Count(edges);
}

int SLBUtils::EdgeGetAdjacentEdgesWithSenses(Tag edge, std::vector<EdgeWithSense>& edges) const {
  std::vector<Tag> atVertex;
  std::vector<int> senses;
  for (Tag vertex : VerticesOf(edge)) {
    VertexGetOrientedEdges(vertex, atVertex, &senses);
    const int ownSense = VertexGetEdgeSense(vertex, edge);
    for (int i = 0; i < Count(atVertex); ++i) {
      // Equal senses at the shared vertex mean that both edges start there or both end there, so
      // they run against each other and get -1. If one ends where the other starts, they follow on
      // and get 1. A neighbour that meets the edge at both ends is listed twice.
      if (atVertex[i] != edge) edges.emplace_back(atVertex[i], senses[i] == ownSense ? -1 : 1);
    }
  }
  return Count(edges);
}

void SLBUtils::EdgeGetConnectedEdgesWithSenses(Tag edge, std::vector<EdgeWithSense>& edges) const {
  edges = {{edge, 1}};
  std::set<Tag> visited = {edge};
  // The list serves as its own queue and grows during the loop, so it is walked by index. The
  // visited set stops the walk from going round a ring for ever.
  for (std::size_t next = 0; next < edges.size(); ++next) {
    // The entry is copied, because adding to `edges` below may move its storage.
    const auto [current, sense] = edges[next];
    std::vector<EdgeWithSense> neighbours;
    EdgeGetAdjacentEdgesWithSenses(current, neighbours);
    for (const auto& [neighbour, relativeSense] : neighbours) {
      // Senses multiply along the way back to the first edge: a neighbour reversed against a
      // reversed edge gets -1 * -1 = 1. Where there are several ways round, the first one found
      // decides.
      if (visited.insert(neighbour).second) edges.emplace_back(neighbour, relativeSense * sense);
    }
  }
}

void SLBUtils::EdgesGroupConnected(const std::vector<Tag>& edges,
                                   std::vector<std::vector<Tag>>& groups,
                                   std::vector<std::vector<Tag>>* freeEnds) const {
  constexpr int kUnplaced = -1;
  std::map<Tag, int> groupOf;
  // Only listed edges have an entry here, so two edges joined solely through an unlisted one end
  // up in different groups.
  for (Tag edge : edges) groupOf[edge] = kUnplaced;

  const auto flood = [&](Tag seed, int group) {
    groupOf[seed] = group;
    std::vector<Tag> pending = {seed};
    std::vector<Tag> neighbours;
    while (!pending.empty()) {
      EdgeGetAdjacentEdges(pending.back(), neighbours);
      pending.pop_back();
      for (Tag neighbour : neighbours) {
        const auto entry = groupOf.find(neighbour);
        if (entry == groupOf.end() || entry->second != kUnplaced) continue;
        entry->second = group;
        pending.push_back(neighbour);
      }
    }
  };

  groups.clear();
  for (Tag edge : edges) {
    if (groupOf[edge] == kUnplaced) {
      // The group's number is the count before it is added, which is the index it is about to
      // have.
      flood(edge, Count(groups));
      groups.emplace_back();
    }
    // Members keep the order of the input. For a, b, c where a touches c alone, a starts group 0
    // and marks c, then b starts group 1, giving {a, c} and {b}.
    groups[groupOf[edge]].push_back(edge);
  }
  if (!freeEnds) return;
  freeEnds->clear();
  for (const std::vector<Tag>& group : groups) freeEnds->push_back(FreeEnds(group));
}

bool SLBUtils::EdgeHasVertex(Tag vertex, Tag edge) const {
  return std::ranges::count(VerticesOf(edge), vertex) > 0;
}

bool SLBUtils::EdgeHasFreeEnd(Tag edge) const {
  std::vector<Tag> freeEnds;
  // The count is that of the whole list, so it has to start empty for this test.
  return EdgeGetSingleEdgeVertices(edge, freeEnds) > 0;
}

int SLBUtils::EdgeGetSingleEdgeVertices(Tag edge, std::vector<Tag>& vertices) const {
  const std::vector<Tag> ends = VerticesOf(edge);
  // The ends of a closed edge meet each other, so neither is free. `vertices` is left as it was.
  if (IsClosed(ends)) return 0;
  for (Tag vertex : ends) {
    if (VertexGetSingleEdge(vertex)) vertices.push_back(vertex);
  }
  return Count(vertices);
}

int SLBUtils::EdgeGetBranchOrEndVertices(Tag edge, std::vector<Tag>& vertices) const {
  std::vector<Tag> ends = VerticesOf(edge);
  // The vertex of a closed edge is listed twice, and one copy is dropped so that it is not
  // reported twice.
  if (IsClosed(ends)) ends.pop_back();
  std::vector<Tag> atVertex;
  for (Tag vertex : ends) {
    // Two edges at a vertex simply pass through it; one makes it an end, and three or more make it
    // a branch.
    if (VertexGetOrientedEdges(vertex, atVertex) != 2) vertices.push_back(vertex);
  }
  return Count(vertices);
}

// If the edges meet at both ends, the later vertex in the order of `first` wins, so swapping the
// arguments can change the answer.
Tag SLBUtils::EdgesGetSharedVertex(Tag first, Tag second) const {
  const std::vector<Tag> shared = SharedVertices(first, second);
  return shared.empty() ? kNullTag : shared.back();
}

// Taking the lowest tag gives the same answer whichever edge comes first. Where vertices 4 and 7
// are shared, this returns 4, while EdgesGetSharedVertex returns 7 if `first` lists them as 4, 7.
Tag SLBUtils::EdgesGetCommonVertex(Tag first, Tag second) const {
  const std::vector<Tag> shared = SharedVertices(first, second);
  return shared.empty() ? kNullTag : std::ranges::min(shared);
}

int SLBUtils::EdgeGetVerticesOnEdge(Tag first, Tag second, std::vector<Tag>& vertices) const {
  vertices.clear();
  // The test is made both ways, since a short edge may lie within a long one that has neither end
  // on it. A vertex that both edges share is added once.
  for (const auto& [edge, other] : {TagPair(first, second), TagPair(second, first)}) {
    for (Tag vertex : VerticesOf(edge)) {
      Vec position;
      if (std::ranges::count(vertices, vertex) == 0 && VertexGetPosition(vertex, position) &&
          EdgeContainsVector(other, position)) {
        vertices.push_back(vertex);
      }
    }
  }
  return Count(vertices);
}

Tag SLBUtils::EdgeFindVertexCoincidentWith(Tag vertex, Tag edge, int* index) const {
  const std::vector<Tag> ends = VerticesOf(edge);
  // The vertex itself is looked for before one at the same place, so an exact match wins even if
  // another end coincides with it. Without a match the index is -1.
  auto found = std::ranges::find(ends, vertex);
  if (found == ends.end()) {
    found = std::ranges::find_if(ends, [&](Tag end) { return GeomIsCoincident(end, vertex); });
  }
  Write(index, found == ends.end() ? -1 : found - ends.begin());
  return found == ends.end() ? kNullTag : *found;
}

bool SLBUtils::EdgesShareShell(Tag first, Tag second) const {
  const std::vector<Tag> shells = AskList(SLB_EDGE_ask_shells, first);
  // Edges that lie in several shells give false, even when their lists agree.
  return shells.size() == 1 && shells == AskList(SLB_EDGE_ask_shells, second);
}

bool SLBUtils::EdgeIsLaminar(Tag edge) const {
  return IsEdge(edge) && Ask(SLB_EDGE_ask_type, edge).fins_type == SLB_EDGE_type_laminar_c;
}

bool SLBUtils::EdgeTypeIs3651(Tag edge) const {
  return Ask(SLB_EDGE_ask_type, edge).ends_type == SLB_EDGE_type_closed_c;
}

bool SLBUtils::IsZeroLengthEdge(Tag edge, Tag* curve) const {
  return GetState().GetZeroLengthEdgeCurve(edge, curve);
}

bool SLBUtils::EdgeCheck(Tag edge, std::vector<SLB_check_state>* faults) const {
  Owned<SLB_check_fault_s> found;
  const bool ok = Ok(SLB_EDGE_check(edge, &found.count, &found.data));
  if (faults) {
    faults->clear();
    for (const SLB_check_fault_s& fault : found) faults->push_back(fault.state);
  }
  // A check that could not run also gives false. An empty `faults` with a false result means that
  // the call failed, not that the edge has a fault.
  return ok && found.count == 0;
}
