// The readers of single records.

#include <algorithm>

#include "corvane/call.h"
#include "corvane/geom/construct.h"
#include "corvane/model.h"
#include "store/store.h"

namespace corvane {
namespace {

// Takes either a shape's own tag or the tag of the topology that carries it. For a Topology record
// the tag is replaced by the one in its `geometry` member, and a null there fails with the
// no-geometry error. Any other tag goes on unchanged to `Get<Shape>`, which fails with the
// wrong-class error if the record holds something else. The result refers into the stored record
// and is not a copy.
template <typename Shape, typename Topology>
const Shape& ShapeOf(Tag tag, Tag Topology::*geometry) {
  const Store& store = TheStore();
  if (const Topology* topology = store.Get(tag).As<Topology>()) {
    tag = topology->*geometry;
    Require(tag != SLB_null_tag, SLB_ERROR_no_geometry_c);
  }
  return store.Get<Shape>(tag);
}

}  // namespace

void Fail(SLB_error code) { throw Failure{code}; }

bool detail::IsSessionRunning() { return Store::Running() != nullptr; }

// Tests for a session first, so that without one the answer is false and not a failure.
bool IsLive(Tag tag) { return Store::Running() && Store::Running()->table.Find(tag); }

// Asks the table directly and so passes by the dead-tag failure of `Store::ClassOf`; without a
// session it gives the null class.
SLB_class ClassOf(Tag tag) {
  return Store::Running() ? Store::Running()->table.ClassOf(tag) : SLB_CLASS_null;
}

// A subclass passes too: an edge is accepted where SLB_CLASS_topol is asked for. A dead tag fails
// with its own error before the classes are compared.
void RequireClass(Tag tag, SLB_class parent) {
  Require(IsSubclass(TheStore().ClassOf(tag), parent), SLB_ERROR_wrong_class_c);
}

// Sorts a copy, so the caller's order stays, and equal tags become neighbours: {7, 3, 7} becomes
// {3, 7, 7} and fails.
void RequireDistinct(SLB_tags tags) {
  if (tags.size() < 2) return;
  Tags sorted(tags.begin(), tags.end());
  std::ranges::sort(sorted);
  Require(std::ranges::adjacent_find(sorted) == sorted.end(), SLB_ERROR_duplicate_c);
}

Tag BodyOf(Tag entity) { return TheStore().Get(entity).body; }
Tag PartitionOf(Tag entity) { return TheStore().Get(entity).partition; }
int IdentifierOf(Tag entity) { return TheStore().Get(entity).identifier; }
Tag CurrentPartition() { return TheStore().currentPartition; }

// Identifiers are counted per body, so entities of several bodies may share one; the body and then
// the tag break the tie. Keys (2, 10, 40), (1, 12, 50) and (1, 10, 60) give the tags 60, 50, 40. A
// dead tag fails while the keys are gathered, before the list is touched.
void SortByIdentifier(Tags& entities) {
  std::vector<std::array<int, 3>> keys;
  keys.reserve(entities.size());
  for (Tag entity : entities) keys.push_back({IdentifierOf(entity), BodyOf(entity), entity});
  std::ranges::sort(keys);
  std::ranges::transform(keys, entities.begin(), [](const auto& key) { return key.back(); });
}

SLB_BODY_type BodyTypeOf(Tag body) { return TheStore().Get<BodyRecord>(body).type; }
const RegionRecord& GetRegion(Tag region) { return TheStore().Get<RegionRecord>(region); }
const ShellRecord& GetShell(Tag shell) { return TheStore().Get<ShellRecord>(shell); }
const FaceRecord& GetFace(Tag face) { return TheStore().Get<FaceRecord>(face); }
const LoopRecord& GetLoop(Tag loop) { return TheStore().Get<LoopRecord>(loop); }
const FinRecord& GetFin(Tag fin) { return TheStore().Get<FinRecord>(fin); }
const EdgeRecord& GetEdge(Tag edge) { return TheStore().Get<EdgeRecord>(edge); }
const VertexRecord& GetVertex(Tag vertex) { return TheStore().Get<VertexRecord>(vertex); }

// --- Geometry ---

const Vec3& PositionOf(Tag pointOrVertex) {
  return ShapeOf<Vec3>(pointOrVertex, &VertexRecord::point);
}

const Curve& CurveOf(Tag curveOrEdge) { return ShapeOf<Curve>(curveOrEdge, &EdgeRecord::curve); }

const Surface& SurfaceOf(Tag surfaceOrFace) {
  return ShapeOf<Surface>(surfaceOrFace, &FaceRecord::surface);
}

// Unlike the readers above, this returns a null tag for topology without geometry. What is neither
// face nor edge must be a vertex, or `GetVertex` fails.
Tag GeometryOf(Tag topology) {
  const Record& record = TheStore().Get(topology);
  if (const auto* face = record.As<FaceRecord>()) return face->surface;
  if (const auto* edge = record.As<EdgeRecord>()) return edge->curve;
  return GetVertex(topology).point;
}

// Relies on the face, edge and vertex references to geometry being marked as indexed in
// `ForEachReference`; without that the table would have no way back to find them.
Tags UsersOf(Tag geometry) {
  const Store& store = TheStore();
  const Record& record = store.Get(geometry);
  Require(record.IsGeometry(), SLB_ERROR_wrong_class_c);
  if (record.As<Surface>()) return store.table.ReferrerTags(geometry, SLB_CLASS_face);
  return store.table.ReferrerTags(geometry, record.As<Curve>() ? SLB_CLASS_edge : SLB_CLASS_vertex);
}

// The curve is fetched before the ring test, so an edge without a curve fails either way.
Interval EdgeRange(Tag edge) {
  const EdgeRecord& record = GetEdge(edge);
  const Curve& curve = CurveOf(edge);
  if (record.IsRing()) return curve.Range();
  // With `sense` false the two vertices change places, so that `first` and `last` follow the curve
  // and not the edge.
  const Tag first = record.sense ? record.start : record.end;
  const Tag last = record.sense ? record.end : record.start;
  const double tolerance = std::max(
      {kLinearTolerance, record.tolerance, GetVertex(first).tolerance, GetVertex(last).tolerance});
  const Interval range = RangeBetween(curve, PositionOf(first), PositionOf(last), tolerance);
  // In the middle of a wire edit the curve may run the wrong way.
  return range.IsEmpty() ? Interval{range.high, range.low} : range;
}

// Each owner has one such tag at a time: asking again with a different shape ends the tag given
// before, and so does erasing the owner.
Tag UnderlyingOf(Tag owner, const Curve& curve) { return TheStore().Underlying(owner, curve); }

Tag UnderlyingOf(Tag owner, const Surface& surface) {
  return TheStore().Underlying(owner, surface);
}

// --- Groups and attributes ---

const std::vector<GroupMember>& GroupMembers(Tag group) {
  return TheStore().Get<GroupRecord>(group).members;
}

Tags GroupsOf(Tag entity) {
  // Called only for its failure on a dead tag.
  TheStore().Get(entity);
  return TheStore().table.ReferrerTags(entity, SLB_CLASS_group);
}

// A null definition lets every attribute of the owner through. The order is the one in which the
// table lists the referrers, and `FirstAttributeOf` takes its answer from the front of it.
Tags AttributesOf(Tag owner, Tag definition) {
  const Store& store = TheStore();
  store.Get(owner);
  Tags attributes;
  for (const Referrer& attribute : store.table.Referrers(owner, SLB_CLASS_attrib)) {
    if (definition == SLB_null_tag ||
        store.Get<AttributeRecord>(attribute.tag).definition == definition) {
      attributes.push_back(attribute.tag);
    }
  }
  return attributes;
}

Tag FirstAttributeOf(Tag owner, Tag definition) {
  const Tags attributes = AttributesOf(owner, definition);
  return attributes.empty() ? SLB_null_tag : attributes.front();
}

// --- Derived data ---

std::shared_ptr<void>& detail::CacheEntry(Tag topology, std::type_index type) {
  // Fails for a dead tag before the table is asked for a slot.
  TheStore().Get(topology);
  return TheStore().table.CacheEntry(topology, type);
}

std::shared_ptr<void>& detail::CompanionEntry(Tag body, std::type_index type) {
  RequireClass(body, SLB_CLASS_body);
  return TheStore().table.CompanionEntry(body, type);
}

std::optional<Tags> FacesChangedSince(Tag body, std::uint64_t& cursor) {
  RequireClass(body, SLB_CLASS_body);
  return TheStore().table.FacesChangedSince(body, cursor);
}

}  // namespace corvane
