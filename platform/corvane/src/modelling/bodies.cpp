/*
 * Keeps bodies consistent when topology is joined, parted or deleted. Settling fixes the type and
 * the shells; disjoining settles first, gathers connected pieces into lumps by the material they
 * bound, moves each lump after the first to a new body, and settles them all again. Deleting wire
 * edges takes care that the body keeps at least one vertex. Changes go through the Editor passed
 * in.
 */
#include "modelling/bodies.h"

#include <algorithm>
#include <map>

#include "corvane/call.h"
#include "store/unique_tags.h"

namespace corvane {
namespace {

// One end is the tip of a wire and two are a joint; none is a lone vertex and three a branch. A
// body without vertices passes.
bool IsPlainWire(Tag body) {
  return std::ranges::all_of(VerticesOf(body), [](Tag vertex) {
    const std::size_t ends = EdgeEndsAt(vertex).size();
    return ends == 1 || ends == 2;
  });
}

// The listed geometry in those groups whose topology is all among `going`: the curve that an edge
// of no length stands for, say.
Tags TiedGeometry(const Tags& going) {
  UniqueTags goes;
  goes.Add(going);
  UniqueTags groups;
  for (Tag topology : going) groups.Add(GroupsOf(topology));

  UniqueTags tied;
  for (Tag group : groups.List()) {
    Tags others;
    for (const GroupMember& member : GroupMembers(group)) {
      if (!goes.Contains(member.entity)) others.push_back(member.entity);
    }
    const auto isListed = [](Tag tag) { return IsA(tag, SLB_CLASS_geom) && UsersOf(tag).empty(); };
    // One member that stays behind holds back the whole group. With edges A and B grouped with a
    // listed curve, moving A alone leaves the curve, while moving both takes it along.
    if (std::ranges::all_of(others, isListed)) tied.Add(others);
  }
  return tied.Take();
}

// Null for a piece that bounds no material.
Tag MaterialBehind(const Tags& piece) {
  for (Tag member : piece) {
    if (ClassOf(member) != SLB_CLASS_face) continue;
    const Tag region = GetShell(GetFace(member).backShell).region;
    if (GetRegion(region).solid) return region;
  }
  return SLB_null_tag;
}

std::vector<Tags> LumpsOf(Tag body) {
  std::vector<Tags> lumps;
  std::map<Tag, std::size_t> lumpOfMaterial;
  for (const Tags& piece : ConnectedPieces(body)) {
    std::size_t index = lumps.size();
    if (const Tag material = MaterialBehind(piece)) {
      // The index starts as that of a new lump, but emplace returns the earlier one if the region
      // is known. In a hollow solid the first piece gets 0; the second offers 1, finds the same
      // region and joins lump 0.
      index = lumpOfMaterial.emplace(material, index).first->second;
    }
    if (index == lumps.size()) lumps.emplace_back();
    lumps[index].insert(lumps[index].end(), piece.begin(), piece.end());
  }
  return lumps;
}

}  // namespace

void Settle(Editor& editor, Tag body) {
  SLB_BODY_type type = NaturalBodyType(body);
  if (type == SLB_BODY_type_wire_c && !IsPlainWire(body)) type = SLB_BODY_type_general_c;
  if (type != SLB_BODY_type_solid_c || BodyTypeOf(body) != SLB_BODY_type_sheet_c) {
    editor.SetBodyType(body, type);
  }
  editor.RebuildShells(body);
}

Tag MoveToNewBody(Editor& editor, const Tags& topologies) {
  const Tag source = BodyOf(topologies.front());
  const Tag body = editor.MakeBody(BodyTypeOf(source), PartitionOf(source));
  Tags going = TiedGeometry(topologies);
  going.insert(going.end(), topologies.begin(), topologies.end());
  editor.MoveToBody(going, body);
  return body;
}

Tags Disjoin(Editor& editor, Tag body) {
  Settle(editor, body);
  const std::vector<Tags> lumps = LumpsOf(body);
  Tags bodies{body};
  if (lumps.size() < 2) return bodies;
  for (const Tags& lump : std::span(lumps).subspan(1)) {
    bodies.push_back(MoveToNewBody(editor, lump));
  }
  // Each new body was made with the type of the original, which may be too wide for its lump, and
  // the original has lost members.
  for (Tag piece : bodies) Settle(editor, piece);
  return bodies;
}

Tags SettleOrDisjoin(Editor& editor, Tag body, bool allowDisjoint) {
  if (!allowDisjoint) return Disjoin(editor, body);
  Settle(editor, body);
  return {body};
}

Tag CommonBody(SLB_tags entities, SLB_class entityClass) {
  Require(!entities.empty());
  RequireDistinct(entities);
  for (Tag entity : entities) {
    RequireClass(entity, entityClass);
    Require(BodyOf(entity) == BodyOf(entities.front()), SLB_ERROR_wrong_part_c);
  }
  return BodyOf(entities.front());
}

void DeleteWireEdges(Editor& editor, SLB_tags edges) {
  const Tag body = BodyOf(edges.front());
  UniqueTags ends;
  for (Tag edge : edges) ends.Add(VerticesOf(edge));
  Tags vertices = ends.Take();

  // Counts stand in for comparing the lists, so the edges must be distinct. A lone vertex
  // elsewhere makes the counts differ, and then nothing need be spared.
  const bool takesAll = std::ssize(edges) == CountMembers(body, SLB_CLASS_edge) &&
                        std::ssize(vertices) == CountMembers(body, SLB_CLASS_vertex) &&
                        CountMembers(body, SLB_CLASS_face) == 0;
  if (takesAll && vertices.empty()) {
    // This must come before the deletions, while the curve can still be read from its edge.
    editor.MakeVertex(body, Arc::Whole(CurveOf(edges.front())).At(0));
  } else if (takesAll) {
    vertices.erase(vertices.begin());
  }

  for (Tag edge : edges) editor.Delete(edge);
  // The edges go first, since a vertex is deleted only once no edge uses it.
  for (Tag vertex : vertices) {
    if (EdgesOf(vertex).empty() && LoopsOf(vertex).empty()) editor.Delete(vertex);
  }
}

}  // namespace corvane
