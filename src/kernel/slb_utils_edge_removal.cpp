// Deleting the edges of wires, healing the gaps, and taking edges off vertices and out of bodies.

#include <algorithm>

#include "corvane/attribute.h"
#include "corvane/group.h"
#include "corvane/session.h"
#include "corvane/topology.h"
#include "corvane/topology_edit.h"
#include "corvane/wire.h"
#include "kernel/kernel_calls.h"
#include "kernel/kernel_guards.h"
#include "kernel/slb_utils.h"
#include "kernel/slb_utils_state.h"
#include "zelmo/versioned_slb.h"

using namespace ZELMOUNIT017;
using namespace ZELMOUNIT017::kernel_calls;

namespace {

// Remembers a body's type, which the kernel may change as edges go.
class BodyTypeKeeper {
 public:
  // The type is read here, so the keeper has to be made before the edit begins.
  explicit BodyTypeKeeper(ZELMOBody body) : body_(body), type_(body.GetType()) {}

  bool Was(SLB_BODY_type type) const { return type_ == type; }

  // Nothing happens at the end of the keeper's life: the caller must call this and pass on its
  // error. The type is set only if it has changed.
  SLB_error Restore() const {
    return body_.GetType() == type_ ? SLB_ERROR_none_c : SLB_BODY_set_type(body_.GetTag(), type_);
  }

 private:
  ZELMOBody body_;
  SLB_BODY_type type_;
};

// When an edit splits a body, the kernel clones the groups that span both pieces. Made before the
// edit, this deletes the clones that carry an attribute of one definition.
class SplitBodyAttribCleanup {
 public:
  SplitBodyAttribCleanup(const SLBUtils& utils, int version, Tag definition, ZELMOBody source)
      : utils_(utils), version_(version), definition_(definition), source_(source) {
    // A tag above this one belongs to something made later, which is how Run tells clones from
    // originals. Made after the edit, the object would take the clones for old entities.
    SLB_SESSION_ask_tag_highest(&highestTag_);
  }

  // `entity` is one that the edit made.
  void Run(Tag entity) const {
    const ZELMOBody body = GetOwningBody(entity);
    // If the new entity is still in the source body, nothing was split off and the groups there
    // must stay.
    if (body == source_ || definition_ == kNullTag) return;
    std::vector<Tag> attribs;
    body.GetAllAttribs(version_, definition_, attribs);
    for (Tag attrib : attribs) {
      // With a highest tag of 500 before the edit, an attribute tagged 480 is left alone, while
      // one tagged 512 came with the edit and its owner is deleted.
      if (attrib > highestTag_) utils_.EntityDelete(utils_.AttribGetOwner(attrib));
    }
  }

 private:
  // Held by reference, so the utilities must outlive this object.
  const SLBUtils& utils_;
  int version_;
  Tag definition_;
  ZELMOBody source_;
  Tag highestTag_ = kNullTag;
};

// Success needs three things: the deletion itself, an acceptable healing status and a body that
// passes its check. A refusal by either of the last two comes after the edges have gone, and
// nothing here puts them back.
SLB_error DeleteAndHeal(int version, ZELMOBody body, const std::vector<Tag>& edges,
                        SLB_TOPOL_track_r_s* tracking) {
  TrackResult deleted;
  LocalResult local;
  const SLB_error error = ZELMO::VersionedSLB::SLB_EDGE_delete(version, edges, &deleted, &local);
  if (!Ok(error)) return error;
  // The deletion is recorded before healing is judged, so the caller's tracking includes it even
  // when the edit is then refused.
  if (tracking) SLBUtils::TrackResultAppend(*tracking, deleted);
  const bool healed =
      local.status == SLB_local_status_ok_c || local.status == SLB_local_status_unchecked_c;
  return healed && body.Check() ? SLB_ERROR_none_c : SLBUtils::kEditRefused;
}

// Deletes an open chain. If the two edges that it lay between turn out to be one, merges them.
SLB_error DeleteChainAndMerge(const SLBUtils& utils, int version, ZELMOBody body,
                              const std::vector<Tag>& chain, const std::vector<Tag>& ends,
                              SLB_TOPOL_track_r_s* tracking) {
  // The neighbours are gathered before the deletion, because the chain's end vertices may not be
  // there afterwards to ask. The lists also take in edges of the chain itself.
  std::vector<Tag> neighbours, atEnd;
  for (Tag end : ends) {
    utils.VertexGetOrientedEdges(end, atEnd);
    Append(&neighbours, atEnd);
  }
  {
    const KernelJournalGuard journal("SLB_EDGE_delete", true);
    if (const SLB_error error = DeleteAndHeal(version, body, chain, tracking); !Ok(error))
      return error;
  }
  // This drops the chain's own edges. For a chain B between A and C, the list A, B, B, C becomes
  // A, C.
  std::erase_if(neighbours, [&](Tag edge) { return !utils.IsEntity(edge); });
  // Only two survivors can be joined into one edge. With fewer, or at a branch, the deletion alone
  // is the whole job and counts as success.
  if (neighbours.size() != 2) return SLB_ERROR_none_c;
  // Healing may have brought the two survivors together at one vertex. If they share none, there
  // is nothing to merge.
  const Tag joint = utils.EdgesGetCommonVertex(neighbours[0], neighbours[1]);
  return joint == kNullTag ? SLB_ERROR_none_c : SLB_TOPOL_delete_redundant(joint);
}

// Splits a new edge off the chain, and has it swallow the chain's edges one by one.
SLB_error MergeIntoNewEdge(const SLBUtils& utils, const std::vector<Tag>& chain, Tag& edge) {
  SLB_error error = SLB_EDGE_euler_split(chain.front(), true, nullptr, &edge);
  const std::set<Tag> members(chain.begin(), chain.end());
  std::vector<Tag> neighbours;
  // For a chain of a and b, the split makes e beside a; e then takes in a, after that b, and stops
  // when no neighbour is a member. Each merge uses up a member, so the loop ends. An error leaves
  // the edges partly merged.
  while (Ok(error)) {
    utils.EdgeGetAdjacentEdges(edge, neighbours);
    const auto next = std::ranges::find_if(neighbours, [&](Tag e) { return members.contains(e); });
    if (next == neighbours.end()) break;
    error = SLB_VERTEX_euler_merge_edges(utils.EdgesGetCommonVertex(edge, *next), edge);
  }
  return error;
}

// The new edge is not the old ones: what referred to them must not follow it.
void ForgetAncestry(const SLBUtils& utils, Tag edge) {
  for (Tag group : AskList(SLB_ENTITY_ask_owning_groups, edge)) {
    utils.GroupRemoveEntities(group, {edge});
  }
  SLB_ENTITY_delete_attribs(edge, kNullTag);
}

SLB_error Straighten(const SLBUtils& utils, Tag edge, SLB_TOPOL_track_r_s* tracking) {
  std::vector<Tag> ends;
  // An edge without two vertices has no chord, so it is left as it is and counted as success.
  if (utils.GetEdgeVertices(edge, ends) != 2) return SLB_ERROR_none_c;
  const Vec start = utils.VertexGetPoint(ends[0]);
  const Vec chord = utils.VertexGetPoint(ends[1]) - start;
  // Put this way round, the test refuses a length that is not a number as well as zero. It must
  // come before the chord is made into a direction.
  if (!(chord.Length() > 0.0)) return SLBUtils::kEditRefused;

  // The line is created while the edge's own partition is current, so the guard has to precede
  // LineCreate.
  const CurrentPartitionGuard partition(utils.EntityGetPartition(edge));
  const Tag line = utils.LineCreate(start, Dir(chord));
  TrackResult attached;
  SLB_error error =
      SLB_EDGE_attach_curves_2(One(edge), One(line), {.sense_from_vertices = true}, &attached);
  if (tracking) SLBUtils::TrackResultAppend(*tracking, attached);
  // An end can become redundant only once the straight curve is in place, for example where the
  // next edge runs on along the same line. Hence this follows the attaching, and is skipped if
  // that failed.
  for (Tag end : ends) {
    if (Ok(error)) error = SLB_TOPOL_delete_redundant(end);
  }
  return error;
}

SLB_error ReplaceChainByLine(const SLBUtils& utils, const std::vector<Tag>& chain,
                             const std::vector<Tag>& ends, SLB_TOPOL_track_r_s* tracking) {
  // The caller passes at least two ends, which makes both indexes valid. These tests come before
  // the first edit, so a refusal here leaves the body unchanged.
  const bool dangles = utils.VertexGetSingleEdge(ends[0]) || utils.VertexGetSingleEdge(ends[1]);
  const bool isStraightAlready = chain.size() == 1 && utils.EdgeIsLinear(chain.front());
  if (dangles || isStraightAlready) return SLBUtils::kEditRefused;

  Tag edge = kNullTag;
  if (const SLB_error error = MergeIntoNewEdge(utils, chain, edge); !Ok(error)) return error;
  ForgetAncestry(utils, edge);
  return Straighten(utils, edge, tracking);
}

// The result has one entry for each entity, in the same order, so the two lists can be matched by
// index.
std::vector<Tag> GeometriesOf(const SLBUtils& utils, const std::vector<Tag>& entities) {
  std::vector<Tag> geoms;
  for (Tag entity : entities) geoms.push_back(utils.GetGeometry(entity));
  return geoms;
}

std::vector<ZELMOBody> ToBodies(const Owned<Tag>& tags) {
  return std::vector<ZELMOBody>(tags.begin(), tags.end());
}

}  // namespace

// ---- Deleting

bool SLBUtils::EdgeDelete(const std::vector<Tag>& edges) const {
  if (edges.empty()) return false;
  // The body of the first edge chooses the kernel call for the whole list, so the edges are
  // expected to share one body.
  return Ok(GetOwningBody(edges.front()).IsWireType() ? SLB_EDGE_delete(edges, nullptr, nullptr)
                                                      : SLB_EDGE_delete_wireframe(edges));
}

SLB_error SLBUtils::EdgeDeleteWireframe(const std::vector<Tag>& edges) const {
  if (edges.empty()) return kEditRefused;
  const ZELMOBody body = GetOwningBody(edges.front());
  const BodyTypeKeeper type(body);
  const SLB_error error = SLB_EDGE_delete_wireframe(edges);
  // A failed deletion returns its error without touching the type, and a body that is a wire now
  // needs no restoring here.
  if (!Ok(error) || body.IsWireType()) return error;
  // The last edge leaves a lone vertex, which cannot be a wire again.
  const bool isLoneVertex = body.GetType() == SLB_BODY_type_minimum_c;
  return isLoneVertex && type.Was(SLB_BODY_type_wire_c) ? error : type.Restore();
}

SLB_error SLBUtils::EdgesDeleteAndMerge(int version, const std::vector<Tag>& edges,
                                        SLB_TOPOL_track_r_s* tracking) const {
  if (edges.empty()) return kEditRefused;
  const ZELMOBody body = GetOwningBody(edges.front());
  // The type is remembered once for the whole run and restored after the last group. If a group
  // fails, the run stops and the type is left as the edits made it.
  const BodyTypeKeeper type(body);
  std::vector<std::vector<Tag>> groups, ends;
  EdgesGroupConnected(edges, groups, &ends);

  // Loops and branches go first, so that they are not taken for the neighbours of a chain.
  SLB_error error = SLB_ERROR_none_c;
  for (int i = 0; i < Count(groups) && Ok(error); ++i) {
    // The number of free ends tells the shapes apart: a loop has none and an open chain has two. A
    // T of three edges has four, its three tips and the middle, where an odd number of edges meet.
    if (ends[i].size() != 2) error = DeleteAndHeal(version, body, groups[i], tracking);
  }
  for (int i = 0; i < Count(groups) && Ok(error); ++i) {
    if (ends[i].size() == 2)
      error = DeleteChainAndMerge(*this, version, body, groups[i], ends[i], tracking);
  }
  return Ok(error) ? type.Restore() : error;
}

SLB_error SLBUtils::EdgesReplaceByLines(const std::vector<Tag>& edges,
                                        SLB_TOPOL_track_r_s* tracking) const {
  std::vector<std::vector<Tag>> groups, ends;
  EdgesGroupConnected(edges, groups, &ends);
  SLB_error error = SLB_ERROR_none_c;
  for (int i = 0; i < Count(groups) && Ok(error); ++i) {
    // Groups may belong to different bodies, so each has its own keeper, and the type is put back
    // before the next group is looked at. An empty list does nothing and succeeds, unlike in
    // EdgesDeleteAndMerge.
    const BodyTypeKeeper type(GetOwningBody(groups[i].front()));
    // A group with fewer than two free ends, such as a loop, has no chord to replace it and is
    // simply deleted.
    error = ends[i].size() < 2 ? SLB_EDGE_delete_wireframe(groups[i])
                               : ReplaceChainByLine(*this, groups[i], ends[i], tracking);
    if (Ok(error)) error = type.Restore();
  }
  return error;
}

bool SLBUtils::VertexDeleteAcorn(Tag vertex) const {
  return Ok(SLB_VERTEX_delete_acorn(One(vertex)));
}

// ---- Separating

bool SLBUtils::VertexRemoveEdge(int version, Tag vertex, Tag edge, Tag definition,
                                Tag* newVertex) const {
  // It has to exist before the edge is removed, so that the clones get tags above the one it
  // notes.
  const SplitBodyAttribCleanup cleanup(*this, version, definition, GetOwningBody(vertex));
  Tag made = kNullTag;
  const bool ok = Ok(SLB_VERTEX_remove_edge(vertex, edge, &made));
  Write(newVertex, made);
  // Cleaning up depends on whether a vertex was made, not on the result of the call.
  if (made != kNullTag) cleanup.Run(made);
  return ok;
}

bool SLBUtils::VertexRemoveEdges(int version, Tag vertex, const std::vector<Tag>& edges,
                                 Tag definition, ZELMOBody body, bool knit,
                                 std::vector<Tag>* newVertices) const {
  if (body.IsNull()) body = GetOwningBody(vertex);
  std::vector<Tag> made;
  for (Tag edge : edges) {
    // Each edge adds one slot to `made`, which the call fills through the pointer. On failure the
    // edges handled so far stay removed, and `newVertices` is not written.
    if (!VertexRemoveEdge(version, vertex, edge, definition, &made.emplace_back())) return false;
    const ZELMOBody owner = GetOwningBody(edge);
    // Taking an edge off can leave it in a body of its own. It is brought back into `body` before
    // the next edge is handled, and BodyKnit later relies on the new vertices being there.
    if (owner != body && !CombineBodiesIntoRegion(version, body, owner.GetTag())) return false;
  }
  if (knit && made.size() > 1) {
    std::vector<TagPair> pairs;
    // Each later vertex is paired with the first: v1, v2 and v3 give (v1,v2) and (v1,v3). After
    // knitting, v1 stands for them all and is the only one reported.
    for (int i = 1; i < Count(made); ++i) pairs.emplace_back(made.front(), made[i]);
    if (!BodyKnit(body.GetTag(), pairs)) return false;
    made.resize(1);
  }
  Write(newVertices, made);
  return true;
}

bool SLBUtils::EdgesRemoveToBodies(int version, const std::vector<Tag>& edges, bool allowDisjoint,
                                   std::vector<ZELMOBody>& removed,
                                   std::vector<ZELMOBody>& remaining, std::vector<TagPair>& splits,
                                   Tag definition) const {
  const SplitBodyAttribCleanup cleanup(*this, version, definition,
                                       edges.empty() ? ZELMOBody() : GetOwningBody(edges.front()));
  // The curves and their offset groups are read before the edit, since they are needed afterwards
  // to rebuild what it broke up.
  const std::vector<Tag> oldCurves = GeometriesOf(*this, edges);
  std::vector<OffsetCurveGroupMembers> groups;
  for (Tag curve : oldCurves) {
    if (OffsetCurveGroupMembers group; GetOffsetCurveGroupMembers(curve, group)) {
      groups.push_back(group);
    }
  }

  Owned<Tag> newBodies, oldBodies;
  TrackResult tracking;
  bool ok = false;
  {
    const KernelJournalGuard journal("SLB_EDGE_remove_to_bodies", true);
    ok = Ok(SLB_EDGE_remove_to_bodies(edges, {.allow_disjoint = allowDisjoint}, &newBodies.count,
                                      &newBodies.data, &oldBodies.count, &oldBodies.data,
                                      &tracking));
  }
  // A group whose members both moved has moved with them, and must not be made twice.
  std::erase_if(groups, [&](OffsetCurveGroupMembers group) {
    return GetOffsetCurveGroupMembers(group.offset, group);
  });
  // This runs whether or not the kernel call succeeded, and so does the filling of the outputs
  // below. Callers must go by the returned flag.
  GetState().RestoreOffsetCurveGroups(oldCurves, edges, groups);

  removed = ToBodies(newBodies);
  remaining = ToBodies(oldBodies);
  splits.clear();
  for (const auto& record : Records(tracking)) {
    if (record.type != SLB_track_split_c) continue;
    for (Tag product : Products(record)) {
      // The cleanup finds the split-off body through a vertex that the edit made, so other
      // products are passed over.
      if (IsVertex(product)) cleanup.Run(product);
    }
    // Sources and products are paired by index as far as the shorter list goes: two sources with
    // one product give one pair.
    for (int i = 0; i < std::min(record.source_count, record.product_count); ++i) {
      splits.emplace_back(record.sources[i], record.products[i]);
    }
  }
  return ok;
}
