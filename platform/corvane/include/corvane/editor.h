#pragma once

// The one way in which the model changes.
//
// An Editor is a transaction: unless it is committed, its destructor undoes all that was done since
// it was made, by it, by editors nested in it and by SLB_ calls. Attribute callbacks are called
// when the outermost one commits.
//
// The editor keeps identifiers, groups, attributes, callbacks and track records right, provided it
// is told what became of what. It never lets a record name a dead entity, and throws Failure
// instead; whether the geometry fits the topology is the caller's business. Writing what is already
// there changes nothing, so it does not show in a mark's change lists.
//
// To rebuild part of a body: make the new vertices, edges and faces; note which were split off
// which; set the boundaries; then delete the faces, edges and vertices left over, in that order.

#include <map>
#include <optional>
#include <span>
#include <vector>

#include "corvane/model.h"
#include "corvane/tracking.h"

namespace corvane {

// A fin to be.
struct EdgeUse {
  Tag edge = SLB_null_tag;
  bool positive = true;

  auto operator<=>(const EdgeUse&) const = default;
};

// A loop to be: edges in order with the face on their left, or else one vertex.
struct LoopPlan {
  std::vector<EdgeUse> uses;
  Tag vertex = SLB_null_tag;
};

LoopPlan PlanOf(Tag loop);

struct TrackRecord {
  SLB_track_type type = SLB_track_create_c;
  Tags sources;
  std::vector<SLB_class> sourceClasses;
  Tags products;
};

// From each original to its copy.
using CopyMap = std::map<Tag, Tag>;

enum class CopyWith { kShapeOnly, kGroupsAndAttributes };

class Editor {
 public:
  Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;
  ~Editor();

  // Keeps the changes, unless an enclosing editor is undone. Nothing may be done with it after.
  void Commit();

  // --- Geometry ---

  // Free geometry in the current partition.
  Tag MakeGeometry(const Vec3& position);
  Tag MakeGeometry(const Curve& curve);
  Tag MakeGeometry(const Surface& surface);

  // Changes geometry in place, under all topology that uses it. The class cannot change.
  void SetGeometry(Tag curve, const Curve& value);
  void SetGeometry(Tag surface, const Surface& value);
  void TransformGeometry(Tag geometry, const Transform& transform);

  // Puts topology on the given shape. Its geometry keeps its tag and attributes when the class is
  // the same and no other face shares it; otherwise the topology gets new geometry.
  void SetPosition(Tag vertex, const Vec3& position);
  void SetCurve(Tag edge, const Curve& curve, bool sense);
  void SetSurface(Tag face, const Surface& surface, bool sense);

  // Puts the face on the very surface of another face of its body.
  void ShareSurface(Tag face, Tag otherFace, bool sense);

  // Gives a vertex, edge or face that has no geometry this one, or a copy of it unless it is free
  // or listed in the same body. Returns the one attached.
  Tag Attach(Tag topology, Tag geometry);

  // Returns the geometry, now free; or a free copy, while other faces share it.
  Tag Detach(Tag topology);

  void SetSense(Tag edgeOrFace, bool sense);
  void SetTolerance(Tag edgeOrVertex, double tolerance);

  // The geometry that a part lists.
  void AddToPart(Tag body, Tag freeGeometry);
  void RemoveFromPart(Tag listedGeometry);

  // --- Making topology ---
  // New topology has no shells until RebuildShells, except for a face made beside another.

  // With its outer region. A null partition is the current one.
  Tag MakeBody(SLB_BODY_type type, Tag partition = SLB_null_tag);

  Tag MakeVertex(Tag body, const std::optional<Vec3>& position);

  // Null vertices make a ring, and an empty Curve an edge without one.
  Tag MakeEdge(Tag body, const Curve& curve, bool sense, Tag start, Tag end);

  // Faces start without loops.
  Tag MakeFace(Tag body, const Surface& surface, bool sense);
  Tag MakeFaceBeside(Tag neighbour, const Surface& surface, bool sense);

  Tag MakeLoop(Tag face, const LoopPlan& plan);

  // --- Reconnecting ---

  // Fins that stay keep their tags, and the others are deleted. The edges live on.
  void SetLoop(Tag loop, const LoopPlan& plan);

  // All loops of a face. A loop that keeps one of its edges keeps its tag.
  void SetBoundary(Tag face, std::span<const LoopPlan> plans);

  void MoveLoop(Tag loop, Tag face);
  void SetVertices(Tag edge, Tag start, Tag end);

  // Neither changes the shape, except that a reversed face looks the other way.
  void ReverseEdge(Tag edge);
  void ReverseFace(Tag face);

  // Makes regions and shells agree with how the topology is connected, keeping their tags where it
  // can. A closed set of faces has material behind it, unless the body is a sheet. Takes time in
  // proportion to the body: a change that neither joins nor parts anything has no need of it.
  void RebuildShells(Tag body);

  // Takes the caller's word. See NaturalBodyType.
  void SetBodyType(Tag body, SLB_BODY_type type);

  // --- What became of what ---

  // `piece` joins the groups of `original` and gets copies of its attributes.
  void NoteSplit(Tag original, Tag piece);

  // Only makes a track record. Making topology makes none by itself.
  void Track(SLB_track_type type, SLB_tags sources, SLB_tags products);

  // Deletes an entity with its attributes. A body takes all in it along, a face its loops, a loop
  // its fins, and topology its geometry. Fails for an edge with fins, a vertex with edges or loops,
  // and geometry in use. Faces, edges and vertices that are named here get a track record.
  void Delete(Tag entity);

  // Deletes likewise, but `heir` takes the entity's place in its groups, and takes over the
  // attributes of definitions that it lacks. The two must be in one body.
  void MergeInto(Tag entity, Tag heir);

  // Deletes the faces, and the edges and vertices that no other topology needs.
  void DeleteFaces(SLB_tags faces);

  // --- Euler steps, which note their own splits and merges ---

  struct EdgeSplit {
    Tag vertex = SLB_null_tag;
    Tag edge = SLB_null_tag;  // Null when a ring only gained its vertex.
  };

  // Puts a new vertex into the edge; the new edge is the half at the end, or else at the start.
  // With a position it gets a copy of the curve, and without one neither gets geometry.
  EdgeSplit SplitEdge(Tag edge, const std::optional<Vec3>& position, bool newAtEnd = true);

  // Removes a vertex that only `keeper` and one other edge have, and merges that edge into
  // `keeper`. An edge that is closed on the vertex becomes a ring.
  void JoinEdges(Tag vertex, Tag keeper);

  // Removes the edges between two faces, and merges `other` into `keeper`. Vertices that are left
  // without edges go too. The faces may be one: that removes its seams and spurs.
  void JoinFaces(Tag keeper, Tag other);

  // Hands the edges and loops of `other` to `keeper`, and merges it in.
  void MergeVertices(Tag keeper, Tag other);

  // Hands the fins of `other` to `keeper`, and merges it in. Their vertices are not touched.
  void MergeEdges(Tag keeper, Tag other, bool sameDirection);

  // --- Between bodies ---

  // Moves faces, wire edges or lone vertices with their boundaries, geometry, groups and
  // attributes, under the same tags and new identifiers; and listed geometry that is named with
  // them. Nothing that stays may touch them. Both bodies then need RebuildShells.
  void MoveToBody(SLB_tags topologies, Tag body);

  // Moves everything of `other` into `body`, and deletes it. `body` then needs RebuildShells.
  void AbsorbBody(Tag body, Tag other);

  // Copies faces, edges or vertices with their boundaries into a body, which then needs
  // RebuildShells. A group is cloned with the copies of its members. Each face, edge and vertex
  // gets a create record.
  CopyMap CopyToBody(SLB_tags topologies, Tag body, CopyWith with);

  // With the same identifiers, groups and attributes. A null partition is the current one.
  CopyMap CopyBody(Tag body, Tag partition = SLB_null_tag);

  // A free copy in the current partition, with its attributes.
  Tag CopyGeometry(Tag geometry);

  void MoveToPartition(Tag body, Tag partition);

  // --- Groups and attributes; the SLB_ calls do the rest ---

  Tag MakeGroup(Tag body, std::vector<GroupMember> members,
                SLB_class memberClass = SLB_CLASS_entity);
  void SetGroupMembers(Tag group, std::vector<GroupMember> members);

  Tag MakeAttribute(Tag owner, Tag definition);
  Tag CopyAttribute(Tag attribute, Tag owner);

  // --- Tracking ---

  // The records made since this editor was, in order. Ask before committing.
  std::vector<TrackRecord> TrackRecords() const;

 private:
  struct Position {
    std::size_t writes = 0;
    std::size_t events = 0;
    std::size_t trackRecords = 0;
  };

  Position start_;
  bool open_ = true;
};

// The type that the body's topology makes it: general for a mixture.
SLB_BODY_type NaturalBodyType(Tag body);

// The body's faces, wire edges and lone vertices, gathered into pieces that hang together.
std::vector<Tags> ConnectedPieces(Tag body);

// Fills a caller's tracking result, which may be null.
void HandOut(std::span<const TrackRecord> records, SLB_TOPOL_track_r_s* tracking);

}  // namespace corvane
