// What bounds a face, and which faces lie next to it.

#include <algorithm>
#include <iterator>

#include "corvane/measures.h"
#include "corvane/topology.h"
#include "corvane/topology_edit.h"
#include "kernel/kernel_calls.h"
#include "kernel/slb_utils.h"

using namespace ZELMOUNIT017;
using namespace ZELMOUNIT017::kernel_calls;

namespace {

template <typename Predicate>
int AppendEdgesIf(Tag face, std::vector<Tag>* edges, Predicate wanted) {
  std::vector<Tag> found = AskList(SLB_FACE_ask_edges, face);
  std::erase_if(found, [&](Tag edge) { return !wanted(edge); });
  Append(edges, found);
  return Count(found);
}

void AppendFacesAcross(Tag face, Tag edge, std::vector<Tag>& neighbours) {
  Owned<Tag> faces;
  SLB_EDGE_ask_faces(edge, &faces.count, &faces.data);
  std::remove_copy(faces.begin(), faces.end(), std::back_inserter(neighbours), face);
}

std::vector<Tag> NeighboursOf(const SLBUtils& utils, Tag face) {
  std::vector<Tag> neighbours;
  utils.FaceGetAdjacentFaces(face, neighbours);
  return neighbours;
}

std::vector<Tag> FindRedundant(const std::vector<Tag>& topology, SLB_redundant_classes classes) {
  Owned<Tag> redundant;
  SLB_TOPOL_identify_redundant(topology, {classes}, &redundant.count, &redundant.data);
  return redundant.ToVector();
}

bool BoundsFaceOutwardly(SLB_LOOP_type type) {
  return type == SLB_LOOP_type_outer_c || type == SLB_LOOP_type_likely_outer_c ||
         type == SLB_LOOP_type_likely_inner_c || type == SLB_LOOP_type_winding_c;
}

// In tag order.
std::vector<Tag> Intersection(std::vector<Tag> a, std::vector<Tag> b) {
  std::ranges::sort(a);
  std::ranges::sort(b);
  std::vector<Tag> common;
  std::ranges::set_intersection(a, b, std::back_inserter(common));
  return common;
}

bool AllIn(const std::vector<Tag>& tags, const std::set<Tag>& set) {
  return std::ranges::all_of(tags, [&](Tag tag) { return set.contains(tag); });
}

}  // namespace

// ---- One face's own boundary

void SLBUtils::FaceGetEdges(Tag face, std::vector<Tag>& edges) const {
  AppendList(SLB_FACE_ask_edges, face, &edges);
}

void SLBUtils::FaceGetVertices(Tag face, std::vector<Tag>& vertices) const {
  AppendList(SLB_FACE_ask_vertices, face, &vertices);
}

void SLBUtils::FaceGetEdgesAndVertices(Tag face, std::vector<Tag>& entities) const {
  FaceGetEdges(face, entities);
  FaceGetVertices(face, entities);
}

void SLBUtils::FaceInsertEdges(Tag face, std::set<Tag>& edges) const {
  for (Tag edge : AskList(SLB_FACE_ask_edges, face)) edges.insert(edge);
}

void SLBUtils::FaceGetEdgesOfGeomClass(Tag face, EntityClass curveClass,
                                       std::vector<Tag>& edges) const {
  AppendEdgesIf(face, &edges, [&](Tag edge) { return GetGeometricClass(edge) == curveClass; });
}

bool SLBUtils::FaceGetLaminarEdges(Tag face, std::vector<Tag>& edges) const {
  AppendEdgesIf(face, &edges, [&](Tag edge) { return EdgeIsLaminar(edge); });
  return true;
}

bool SLBUtils::FaceHasSingleFinEdges(Tag face, std::vector<Tag>* edges) const {
  const auto hasSingleFin = [](Tag edge) {
    return AppendList(SLB_EDGE_ask_fins, edge, nullptr) < 2;
  };
  return AppendEdgesIf(face, edges, hasSingleFin) > 0;
}

void SLBUtils::FaceGetNonRedundantVertices(Tag face, std::vector<Tag>& vertices) const {
  vertices = AskList(SLB_FACE_ask_vertices, face);
  if (vertices.empty()) return;
  const std::vector<Tag> found = FindRedundant(vertices, SLB_redundant_vertices_c);
  const std::set<Tag> redundant(found.begin(), found.end());
  std::erase_if(vertices, [&](Tag vertex) { return redundant.contains(vertex); });
}

bool SLBUtils::FaceHasRedundantEdges(Tag face) const {
  return IsFace(face) &&
         std::ranges::any_of(FindRedundant({face}, SLB_redundant_edges_and_vertices_c),
                             [&](Tag entity) { return IsEdge(entity); });
}

int SLBUtils::FaceGetLoops(Tag face, std::vector<Tag>* loops) const {
  return AppendList(SLB_FACE_ask_loops, face, loops);
}

bool SLBUtils::FaceFindOuterLoop(Tag face, Tag& loop) const {
  loop = kNullTag;
  return Ok(SLB_FACE_find_outer_loop(face, &loop));
}

int SLBUtils::FaceAskOuterLoopEdges(Tag face, std::set<Tag>& edges) const {
  if (!IsEntity(face)) return 0;
  for (Tag loop : AskList(SLB_FACE_ask_loops, face)) {
    if (!BoundsFaceOutwardly(LoopGetType(loop))) continue;
    for (Tag edge : AskList(SLB_LOOP_ask_edges, loop)) edges.insert(edge);
  }
  return Count(edges);
}

bool SLBUtils::FaceAskShells(Tag face, TagPair& shells) const {
  std::array<Tag, 2> found{};
  const bool ok = Ok(SLB_FACE_ask_shells(face, &found));
  shells = {found[0], found[1]};
  return ok;
}

bool SLBUtils::FaceHasSameShellOnBothSides(Tag face) const {
  TagPair shells;
  return FaceAskShells(face, shells) && shells.first == shells.second;
}

// ---- One face's neighbours

int SLBUtils::FaceGetAdjacentFaces(Tag face, std::vector<Tag>& neighbours) const {
  for (Tag edge : AskList(SLB_FACE_ask_edges, face)) AppendFacesAcross(face, edge, neighbours);
  return Count(neighbours);
}

bool SLBUtils::FaceGetAdjacentFaceSet(Tag face, std::set<Tag>& neighbours) const {
  FaceInsertAdjacentFaces(face, neighbours);
  neighbours.erase(face);
  return !neighbours.empty();
}

bool SLBUtils::FaceGetAdjacentFacesSorted(Tag face, std::vector<Tag>& neighbours) const {
  // One question for all the edges: the kernel walks them itself and lists each face once.
  Owned<Tag> adjacent;
  neighbours.clear();
  if (Ok(SLB_FACE_ask_faces_adjacent(One(face), {.include_vertex_neighbours = false},
                                     &adjacent.count, &adjacent.data))) {
    neighbours = adjacent.ToVector();
  }
  std::ranges::sort(neighbours);
  return !neighbours.empty();
}

void SLBUtils::FaceInsertAdjacentFaces(Tag face, std::set<Tag>& neighbours) const {
  for (Tag neighbour : NeighboursOf(*this, face)) neighbours.insert(neighbour);
}

void SLBUtils::FaceInsertFacesAtVertices(Tag face, std::set<Tag>& faces) const {
  for (Tag vertex : AskList(SLB_FACE_ask_vertices, face)) {
    for (Tag other : AskList(SLB_VERTEX_ask_faces, vertex)) {
      if (other != face) faces.insert(other);
    }
  }
}

int SLBUtils::FaceGetKernelAdjacentFaces(Tag face, std::vector<Tag>& faces,
                                         bool includeNeighbours) const {
  Owned<Tag> touching;
  if (!Ok(SLB_FACE_ask_faces_adjacent(One(face), {.include_vertex_neighbours = true},
                                      &touching.count, &touching.data))) {
    return 0;
  }
  faces = touching.ToVector();
  if (!includeNeighbours) {
    std::set<Tag> neighbours;
    FaceInsertAdjacentFaces(face, neighbours);
    std::erase_if(faces, [&](Tag other) { return neighbours.contains(other); });
  }
  return Count(faces);
}

int SLBUtils::FaceGetSmoothNeighbours(Tag face, bool analyticOnly,
                                      std::vector<Tag>& neighbours) const {
  std::vector<Tag> smooth;
  for (Tag edge : AskList(SLB_FACE_ask_edges, face)) {
    if (EdgeIsSmooth(edge, AngularTolerance)) AppendFacesAcross(face, edge, smooth);
  }
  if (analyticOnly) std::erase_if(smooth, [&](Tag other) { return !HasAnalyticSurface(other); });
  Append(&neighbours, smooth);
  return Count(neighbours);
}

int SLBUtils::FaceGetOuterLoopNeighbours(Tag face, std::vector<Tag>& neighbours) const {
  neighbours.clear();
  const Tag loop = Ask(SLB_FACE_find_outer_loop, face);
  if (loop == kNullTag) return 0;
  for (Tag edge : AskList(SLB_LOOP_ask_edges, loop)) {
    if (const Tag other = EdgeGetOtherFace(face, edge)) neighbours.push_back(other);
  }
  return Count(neighbours);
}

Tag SLBUtils::EdgeGetOtherFace(Tag face, Tag edge) const {
  std::vector<Tag> others;
  AppendFacesAcross(face, edge, others);
  return others.empty() ? kNullTag : others.front();
}

// ---- Two faces

int SLBUtils::FaceFindEdgesCommon(Tag first, Tag second, std::vector<Tag>& edges) const {
  Owned<Tag> common;
  SLB_FACE_find_edges_common(first, second, &common.count, &common.data);
  Append(&edges, common);
  return common.count;
}

Tag SLBUtils::FacesGetCommonEdge(Tag first, Tag second) const {
  std::vector<Tag> common;
  return FaceFindEdgesCommon(first, second, common) > 0 ? common.front() : kNullTag;
}

bool SLBUtils::FacesShareEdgeSameBody(Tag first, Tag second) const {
  return EntityGetOwner(first) == EntityGetOwner(second) &&
         FacesGetCommonEdge(first, second) != kNullTag;
}

bool SLBUtils::FacesShareSmoothEdge(Tag first, Tag second) const {
  const Tag edge = FacesGetCommonEdge(first, second);
  return edge != kNullTag && EdgeIsSmooth(edge, AngularTolerance);
}

int SLBUtils::FacesGetCommonVertices(Tag first, Tag second, std::vector<Tag>& vertices) const {
  vertices =
      Intersection(AskList(SLB_FACE_ask_vertices, first), AskList(SLB_FACE_ask_vertices, second));
  return Count(vertices);
}

Tag SLBUtils::FacesGetCommonVertex(Tag first, Tag second) const {
  std::vector<Tag> common;
  return FacesGetCommonVertices(first, second, common) > 0 ? common.front() : kNullTag;
}

bool SLBUtils::FacesShareNonRedundantVertex(Tag first, Tag second) const {
  std::vector<Tag> a, b;
  FaceGetNonRedundantVertices(first, a);
  FaceGetNonRedundantVertices(second, b);
  return !Intersection(a, b).empty();
}

// ---- Sets of faces

int SLBUtils::FacesGetAdjacentFaces(const std::vector<Tag>& faces,
                                    std::vector<Tag>& neighbours) const {
  std::set<Tag> seen(faces.begin(), faces.end());
  std::vector<Tag> outside;
  for (Tag face : faces) {
    for (Tag neighbour : NeighboursOf(*this, face)) {
      if (seen.insert(neighbour).second) outside.push_back(neighbour);
    }
  }
  neighbours = std::move(outside);
  return Count(neighbours);
}

void SLBUtils::FacesGetCommonNeighbours(const std::vector<Tag>& faces,
                                        std::vector<Tag>& neighbours) const {
  if (faces.empty()) return;
  std::vector<Tag> common;
  FaceGetAdjacentFacesSorted(faces.front(), common);
  for (std::size_t i = 1; i < faces.size() && !common.empty(); ++i) {
    common = Intersection(common, NeighboursOf(*this, faces[i]));
  }
  Append(&neighbours, common);
}

void SLBUtils::FacesGetBoundaryFaces(const std::vector<Tag>& faces,
                                     std::vector<Tag>& boundary) const {
  const std::set<Tag> inside(faces.begin(), faces.end());
  for (Tag face : faces) {
    if (!AllIn(NeighboursOf(*this, face), inside)) boundary.push_back(face);
  }
}

void SLBUtils::FacesGetInteriorFaces(const std::vector<Tag>& faces,
                                     std::vector<Tag>& interior) const {
  const std::set<Tag> inside(faces.begin(), faces.end());
  for (Tag face : faces) {
    if (AllIn(NeighboursOf(*this, face), inside)) interior.push_back(face);
  }
}

void SLBUtils::FacesGetBoundaryAndInternalEdges(const std::vector<Tag>& faces,
                                                std::vector<Tag>& boundary,
                                                std::vector<Tag>& internal) const {
  const std::set<Tag> inside(faces.begin(), faces.end());
  std::set<Tag> edges;
  for (Tag face : faces) FaceInsertEdges(face, edges);
  boundary.clear();
  internal.clear();
  for (Tag edge : edges) {
    const std::vector<Tag> sides = AskList(SLB_EDGE_ask_faces, edge);
    (sides.size() != 1 && AllIn(sides, inside) ? internal : boundary).push_back(edge);
  }
}
