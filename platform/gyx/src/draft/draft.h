#pragma once

// A scratch copy of part of a body, on which a modelling call works before it touches the model.
//
// A draft starts empty and reads each vertex, edge and face from the model when it is first named,
// so it costs in proportion to what is looked at. It is a plain value: copy it to try something.
// The model must not change while a draft of it is in use.
//
// Loops are not stored. Each edge has two fins, and each fin knows its face and the fins before and
// after it; loops split and join by themselves as fins are relinked. The free side of a laminar
// edge is a fin of `kOutside`, linked round the sheet's border, so sheets need no special steps.
//
// A draft may be invalid between steps. The usual road is: reconnect it ("draft/surgery.h"), find
// its geometry ("change/solver.h"), check it ("draft/check.h"), and write it ("draft/commit.h").

#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

#include "call.h"
#include "corvane/geom/trimmed_face.h"
#include "stored/measures.h"

namespace gyx {

// The tag of topology that is in the model, or a negative number for topology made in the draft.
using Id = int;
using Ids = std::vector<Id>;

inline constexpr Id kNone = 0;
inline constexpr Id kOutside = 0;  // The face beyond a laminar edge.

constexpr bool IsInModel(Id id) { return id > 0; }

// An edge, run forwards or backwards, with its face on the left.
struct Fin {
  Id edge = kNone;
  bool positive = true;

  Fin Mate() const { return {edge, !positive}; }
  auto operator<=>(const Fin&) const = default;
};

using Fins = std::vector<Fin>;

// Where topology came from and what became of it, for tracking, groups and attributes.
struct Lineage {
  Id splitFrom = kNone;
  Id madeFrom = kNone;  // For new topology that is no piece of another. Of any class.
  bool dead = false;
  Id heir = kNone;  // What it was merged into.
};

struct DraftVertex {
  Vec3 position;
  double tolerance = 0;  // 0 when exact.
  // Where a solve has widened the tolerance only so that edges reach a vertex that its faces hold
  // loosely, what it was before: the room within which they may hold it, to which no such widening
  // adds.
  std::optional<double> heldWithin;
  Ids edges;          // A closed edge is listed twice.
  Id apexOf = kNone;  // The face of which it alone is a loop.
  Lineage lineage;
};

// How far the arc of an edge can be trusted.
enum class Fit {
  kExact,   // It lies on both faces and runs between the vertices.
  kNear,    // Its faces or vertices have changed. It shows the direction, and roughly the length.
  kJoined,  // It is one stretch of the edge, and shows only the direction.
  kChord,   // The edge is new, and has only its vertices. The arc may be empty.
};

struct DraftEdge {
  struct Side {
    Id face = kOutside;
    Fin next;
    Fin previous;
  };

  Arc arc;
  bool sense = true;  // Whether the edge runs the way the curve does.
  Fit fit = Fit::kExact;
  double tolerance = 0;  // 0 when exact.
  Id start = kNone;      // Both none for a ring.
  Id end = kNone;
  std::array<Side, 2> sides;  // Of the positive fin, then of the negative one.
  Lineage lineage;

  Id Left() const { return sides[0].face; }
  Id Right() const { return sides[1].face; }
  bool IsRing() const { return start == kNone; }
  bool IsLaminar() const { return Left() == kOutside || Right() == kOutside; }

  // The point and the unit tangent at a fraction of the way along the edge.
  Vec3 PointAt(double fraction) const { return arc.At(sense ? fraction : 1 - fraction); }
  Vec3 TangentAt(double fraction) const;
  // The edge's direction where its arc is nearest to `point`.
  Vec3 TangentNear(const Vec3& point) const;
};

struct DraftFace {
  OrientedSurface shape;
  Ids apexes;            // The vertices that are loops by themselves.
  bool rewired = false;  // Its loops are no longer those of the model.
  Fins gained;           // Every fin that was given to it; some may have left since.
  Lineage lineage;
};

// The face's unit normal at the foot of `point`.
Vec3 NormalOf(const OrientedSurface& shape, const Vec3& point);

class Draft {
 public:
  explicit Draft(Tag body) : body_(body) {}

  Tag Body() const { return body_; }

  // ---- Reading ----
  // References last as long as the draft. Edges with more than two faces, and wire edges, fail
  // with GYX_ERROR_unsupported_c.

  const DraftVertex& Vertex(Id vertex) const;
  const DraftEdge& Edge(Id edge) const;
  const DraftFace& Face(Id face) const;

  Id FaceOf(Fin fin) const { return SideOf(fin).face; }
  Fin Next(Fin fin) const { return SideOf(fin).next; }
  Fin Previous(Fin fin) const { return SideOf(fin).previous; }
  Id Start(Fin fin) const { return fin.positive ? Edge(fin.edge).start : Edge(fin.edge).end; }
  Id End(Fin fin) const { return Start(fin.Mate()); }
  // The unit tangent with which the fin leaves its start.
  Vec3 Heading(Fin fin) const;

  // The fins that leave a vertex, anticlockwise seen from outside. The face of each lies between it
  // and the next.
  Fins FinsFrom(Id vertex) const;
  // Each once, without `kOutside`.
  Ids FacesAt(Id vertex) const;

  Fins LoopThrough(Fin fin) const;
  // These take time in proportion to the face.
  Fins FinsOfFace(Id face) const;
  std::vector<Fins> LoopsOfFace(Id face) const;
  // Its ids are the draft's. Every edge must have its exact arc.
  TrimmedFace Shape(Id face) const;
  TrimLoop ShapeOfLoop(const Fins& loop) const;

  // ---- What has changed ----
  // In the order of the first change, the dead included.

  const Ids& ChangedVertices() const { return vertices_.changed; }
  const Ids& ChangedEdges() const { return edges_.changed; }
  const Ids& ChangedFaces() const { return faces_.changed; }

  // Vertices and edges whose geometry has still to be found, the dead included.
  const Ids& LooseVertices() const { return looseVertices_; }
  const Ids& LooseEdges() const { return looseEdges_; }
  bool IsSettled() const { return looseVertices_.empty() && looseEdges_.empty(); }

  // ---- Geometry ----

  void SetPosition(Id vertex, const Vec3& position, double tolerance = 0,
                   std::optional<double> heldWithin = {});
  void SetArc(Id edge, const Arc& arc, bool sense, double tolerance = 0);
  void SetSurface(Id face, const OrientedSurface& shape);

  // With the edges that it has now.
  void Loosen(Id vertex);
  // The fit only ever gets worse, until the edge is given an arc.
  void Loosen(Id edge, Fit fit);
  // Declares that all loose geometry has been found.
  void Settle();

  // ---- Bare topology ----
  // These keep the lists that lead back, and nothing else: see "draft/surgery.h" for whole steps.

  Id AddVertex(const Vec3& position, const Lineage& lineage);
  // Each fin is a loop by itself, of `kOutside`.
  Id AddEdge(const Arc& arc, bool sense, Id start, Id end, const Lineage& lineage);
  Id AddFace(const OrientedSurface& shape, const Lineage& lineage);

  void SetStart(Fin fin, Id vertex);
  void SetFace(Fin fin, Id face);
  void Link(Fin fin, Fin next);
  // `kNone` takes the vertex from its face.
  void SetApex(Id vertex, Id face);

  // Nothing that lives may still lead to them, except that an edge leaves its vertices by itself.
  void KillVertex(Id vertex, Id heir = kNone);
  void KillEdge(Id edge, Id heir = kNone);
  // A face's apexes go to its heir, or die with it.
  void KillFace(Id face, Id heir = kNone);
  // For a face that vanished on the way and comes back. It has no fins.
  void ReviveFace(Id face);

  // Says that shells may have been joined, parted or removed, which costs a pass over the body.
  void NoteShellsChanged() { shellsChanged_ = true; }
  bool ShellsChanged() const { return shellsChanged_; }

 private:
  template <typename Record>
  struct Table {
    struct Entry {
      Record record;
      bool changed = false;
    };

    mutable std::unordered_map<Id, Entry> entries;
    Ids changed;

    const Record& Get(Id id) const;
    Record& Edit(Id id);
    void Add(Id id, Record record);
  };

  const DraftEdge::Side& SideOf(Fin fin) const { return Edge(fin.edge).sides[!fin.positive]; }
  DraftEdge::Side& EditSide(Fin fin) { return edges_.Edit(fin.edge).sides[!fin.positive]; }
  void NoteRewired(Id face);

  Tag body_;
  Table<DraftVertex> vertices_;
  Table<DraftEdge> edges_;
  Table<DraftFace> faces_;
  Ids looseVertices_;
  Ids looseEdges_;
  Id lastMade_ = 0;
  bool shellsChanged_ = false;
};

// Whether the face is new, or has another surface or sense than in the model.
bool HasMoved(const Draft& draft, Id face);

// Whether `a` has the better claim to survive a merge: it is in the model, or else the older.
bool IsSenior(Id a, Id b);

}  // namespace gyx
