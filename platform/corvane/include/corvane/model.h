#pragma once

// Reading the model from C++: for the kernel's own calls and for the toolkit. "corvane/topology.h"
// explains how a body is put together, and "corvane/editor.h" changes it.
//
// Each live tag names an immutable record. Records refer to each other by tag and in one direction
// only; the lists that lead back (an edge's fins, a face's loops, a body's faces) are indexes that
// the store keeps, in identifier order.
//
// A dead tag, or one of the wrong class, throws corvane::Failure. A reference to a record shows the
// entity as it was when asked. It lasts until the entity is next written or, while an Editor is
// open, until the outermost one closes.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <typeindex>
#include <vector>

#include "corvane/geom/shapes.h"
#include "corvane/topology.h"
#include "corvane/types.h"

namespace corvane {

using Tag = SLB_tag;
using Tags = std::vector<Tag>;

// Thrown inside the kernel and the toolkit, and turned into an error code at their borders.
struct Failure {
  SLB_error code = SLB_ERROR_operation_failed_c;
};

[[noreturn]] void Fail(SLB_error code);

inline void Require(bool condition, SLB_error code = SLB_ERROR_bad_value_c) {
  if (!condition) Fail(code);
}

// For an SLB_ call made from inside: its error becomes a Failure.
inline void ThrowIfError(SLB_error code) { Require(code == SLB_ERROR_none_c, code); }

// --- Any entity ---

bool IsLive(Tag tag);
SLB_class ClassOf(Tag tag);  // SLB_CLASS_null for a dead tag.
bool IsSubclass(SLB_class entityClass, SLB_class parent);
inline bool IsA(Tag tag, SLB_class parent) {
  return IsLive(tag) && IsSubclass(ClassOf(tag), parent);
}
void RequireClass(Tag tag, SLB_class parent);

Tag BodyOf(Tag entity);  // A body's is itself; null outside any body.
Tag PartitionOf(Tag entity);
int IdentifierOf(Tag entity);
Tag CurrentPartition();

// The order that a reloaded model shares with the original. Use it, not tags, to break ties.
void SortByIdentifier(Tags& entities);

// --- Records ---

struct RegionRecord {
  bool solid = false;

  bool operator==(const RegionRecord&) const = default;
};

struct ShellRecord {
  Tag region = SLB_null_tag;

  bool operator==(const ShellRecord&) const = default;
};

struct FaceRecord {
  Tag surface = SLB_null_tag;  // Faces of one body may share it.
  bool sense = true;           // Whether the face's normal is the surface's.
  Tag backShell = SLB_null_tag;
  Tag frontShell = SLB_null_tag;

  bool operator==(const FaceRecord&) const = default;
};

struct LoopRecord {
  Tag face = SLB_null_tag;
  Tags fins;                  // In order, with the face on their left.
  Tag vertex = SLB_null_tag;  // Only in a loop without fins.

  bool operator==(const LoopRecord&) const = default;
};

struct FinRecord {
  Tag loop = SLB_null_tag;
  Tag edge = SLB_null_tag;
  bool positive = true;  // Whether it runs in the direction of the edge.

  bool operator==(const FinRecord&) const = default;
};

struct EdgeRecord {
  Tag curve = SLB_null_tag;
  bool sense = true;         // Whether it runs in the direction of the curve.
  Tag start = SLB_null_tag;  // Both null for a ring.
  Tag end = SLB_null_tag;
  double tolerance = 0;      // 0 for an exact edge.
  Tag shell = SLB_null_tag;  // Only for an edge without fins.

  bool IsRing() const { return start == SLB_null_tag; }
  bool operator==(const EdgeRecord&) const = default;
};

struct VertexRecord {
  Tag point = SLB_null_tag;
  double tolerance = 0;      // 0 for an exact vertex.
  Tag shell = SLB_null_tag;  // Only for a vertex without edges and loops.

  bool operator==(const VertexRecord&) const = default;
};

SLB_BODY_type BodyTypeOf(Tag body);
const RegionRecord& GetRegion(Tag region);
const ShellRecord& GetShell(Tag shell);
const FaceRecord& GetFace(Tag face);
const LoopRecord& GetLoop(Tag loop);
const FinRecord& GetFin(Tag fin);
const EdgeRecord& GetEdge(Tag edge);
const VertexRecord& GetVertex(Tag vertex);

// --- Geometry ---
// Each takes the geometry's own tag or that of topology on it. Topology without geometry fails.

const Vec3& PositionOf(Tag pointOrVertex);
const Curve& CurveOf(Tag curveOrEdge);
const Surface& SurfaceOf(Tag surfaceOrFace);

// The point, curve or surface of a vertex, edge or face; null when it has none.
Tag GeometryOf(Tag topology);

// The vertex, edge or faces on a geometry.
Tags UsersOf(Tag geometry);

SLB_class ClassOf(const Curve& curve);
SLB_class ClassOf(const Surface& surface);

// The ascending parameters of the edge on its curve, worked out from its vertices. On a periodic
// curve `low` lies in the curve's range and `high` may lie beyond it.
Interval EdgeRange(Tag edge);

// A tag for a shape that `owner` stands on, such as the profile of a swept surface. It can be read
// and copied but not changed, is in no partition, and dies with the owner.
Tag UnderlyingOf(Tag owner, const Curve& curve);
Tag UnderlyingOf(Tag owner, const Surface& surface);

// --- Adjacency ---

// The members of a body that are of the class or a subclass: topology, geometry or groups.
Tags MembersOf(Tag body, SLB_class memberClass);
int CountMembers(Tag body, SLB_class memberClass);

// Each lists an entity once. They take a body and whichever other topology makes sense:
Tags FacesOf(Tag topology);     // shell, edge (left face first), vertex.
Tags LoopsOf(Tag topology);     // face; a vertex gives the loops that consist of it alone.
Tags FinsOf(Tag topology);      // face, loop, edge (positive fins first).
Tags EdgesOf(Tag topology);     // face, loop (both in loop order), vertex.
Tags VerticesOf(Tag topology);  // face, loop (both in loop order), edge.
Tags ShellsOf(Tag topology);    // region, face, edge, vertex.

// The faces that share an edge with the face, in loop order.
Tags NeighboursOf(Tag face);

// Null when no other face has the edge.
Tag OtherFace(Tag edge, Tag face);
Tag OtherVertex(Tag edge, Tag vertex);

Tag FaceOfFin(Tag fin);
Tag NextFin(Tag fin);
Tag PreviousFin(Tag fin);
Tag MateOf(Tag fin);    // The other fin of its edge; null unless the edge has exactly two.
Tag FinStart(Tag fin);  // Null for a ring.
Tag FinEnd(Tag fin);

// One end of an edge.
struct EdgeEnd {
  Tag edge = SLB_null_tag;
  bool atStart = true;

  bool operator==(const EdgeEnd&) const = default;
};

// The edge ends at a vertex: anticlockwise round it, seen from outside, where faces join them into
// a fan, and otherwise in identifier order.
std::vector<EdgeEnd> EdgeEndsAt(Tag vertex);

// --- Groups and attributes ---

struct GroupMember {
  Tag entity = SLB_null_tag;
  int label = 0;

  bool operator==(const GroupMember&) const = default;
};

const std::vector<GroupMember>& GroupMembers(Tag group);
Tags GroupsOf(Tag entity);

// In the order of creation. A null definition stands for all.
Tags AttributesOf(Tag owner, Tag definition = SLB_null_tag);
Tag FirstAttributeOf(Tag owner, Tag definition);

// --- Keeping derived data ---

namespace detail {
std::shared_ptr<void>& CacheEntry(Tag topology, std::type_index type);
std::shared_ptr<void>& CompanionEntry(Tag body, std::type_index type);
}  // namespace detail

// The T of an edge, face or body, made by `make` on first need. It is dropped as soon as the shape
// changes in any way, bounding topology included, whether by an edit or a roll.
template <typename T, typename Make>
std::shared_ptr<const T> Cached(Tag topology, Make&& make) {
  if (const auto& entry = detail::CacheEntry(topology, typeid(T))) {
    return std::static_pointer_cast<const T>(entry);
  }
  auto value = std::make_shared<T>(make());
  detail::CacheEntry(topology, typeid(T)) = value;
  return value;
}

// A T that stays with the body through edits and rolls until the body dies: for an index that is
// kept up to date with FacesChangedSince instead of being made anew.
template <typename T>
T& Companion(Tag body) {
  std::shared_ptr<void>& entry = detail::CompanionEntry(body, typeid(T));
  if (!entry) entry = std::make_shared<T>();
  return *static_cast<T*>(entry.get());
}

// The faces that came, went or changed shape since the call that set `cursor`, in tag order: some
// may be dead or in another body. None when that is no longer known, or the cursor is 0: then take
// every face as changed.
std::optional<Tags> FacesChangedSince(Tag body, std::uint64_t& cursor);

}  // namespace corvane
