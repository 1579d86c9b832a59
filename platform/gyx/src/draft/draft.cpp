/*
 * Holds a body's topology and geometry under change, without writing to the model. Records are
 * read into tables on first use, so the model must stay as it is while a draft is in use. Edges
 * carry the connections: each side has a face and the next and previous fin, and loops and the
 * fins round a vertex are found by walking these links. The editing steps below each change one
 * relation and mark the records that they touch; callers must complete the links before they walk
 * them.
 */
#include "draft/draft.h"

#include <algorithm>
#include <set>

#include "corvane/geom/body_shape.h"

namespace gyx {
namespace {

// ---- Reading the model ----

Fin FinOf(Tag fin) {
  const FinRecord& record = GetFin(fin);
  return {record.edge, record.positive};
}

// The laminar fin that comes before or after a laminar fin, along the border of a sheet.
Tag AlongBorder(Tag fin, Tag (*step)(Tag)) {
  // Turns round the vertex, from face to face, until it meets a fin without a mate. Where three
  // faces fan out at a border vertex, it crosses the two edges between them.
  Tag other = step(fin);
  for (Tag mate = MateOf(other); mate != SLB_null_tag; mate = MateOf(other)) other = step(mate);
  return other;
}

void Read(Tag tag, DraftVertex& vertex) {
  vertex.position = PositionOf(tag);
  vertex.tolerance = GetVertex(tag).tolerance;
  for (Tag edge : EdgesOf(tag)) {
    const EdgeRecord& record = GetEdge(edge);
    // A closed edge is entered twice, once for each end, so that the count matches the fins that
    // leave the vertex, as FinsFrom requires.
    vertex.edges.insert(vertex.edges.end(), record.start == record.end ? 2 : 1, edge);
  }
  if (vertex.edges.empty()) {
    for (Tag loop : LoopsOf(tag)) vertex.apexOf = GetLoop(loop).face;
  }
}

void Read(Tag tag, DraftEdge& edge) {
  const EdgeRecord& record = GetEdge(tag);
  edge.arc = ArcOfEdge(tag);
  edge.sense = record.sense;
  edge.tolerance = record.tolerance;
  edge.start = record.start;
  edge.end = record.end;

  const Tags fins = FinsOf(tag);
  // An edge must have one fin, or two that run opposite ways; wires and edges with three or more
  // faces are refused.
  Require(fins.size() == 1 ||
              (fins.size() == 2 && GetFin(fins[0]).positive != GetFin(fins[1]).positive),
          GYX_ERROR_unsupported_c);
  for (Tag fin : fins) {
    const bool positive = GetFin(fin).positive;
    const Fin self{tag, positive};
    // `sides[0]` belongs to the positive fin and `sides[1]` to the negative one. A ring follows
    // itself.
    edge.sides[!positive] = record.IsRing() ? DraftEdge::Side{FaceOfFin(fin), self, self}
                                            : DraftEdge::Side{FaceOfFin(fin), FinOf(NextFin(fin)),
                                                              FinOf(PreviousFin(fin))};
    if (fins.size() == 1) {
      // The missing side of a border edge is filled in with kOutside. Its links run against the
      // border, so next is the mate of the previous border fin, and walks close there as they do
      // inside.
      edge.sides[positive] = {kOutside, FinOf(AlongBorder(fin, PreviousFin)).Mate(),
                              FinOf(AlongBorder(fin, NextFin)).Mate()};
    }
  }
}

void Read(Tag tag, DraftFace& face) {
  face.shape = {SurfaceOf(tag), GetFace(tag).sense};
  for (Tag loop : LoopsOf(tag)) {
    if (const Tag vertex = GetLoop(loop).vertex) face.apexes.push_back(vertex);
  }
}

// Takes out one entry only, so a closed edge that lets go of one end stays listed for the other.
void RemoveOne(Ids& ids, Id id) {
  if (const auto found = std::ranges::find(ids, id); found != ids.end()) ids.erase(found);
}

}  // namespace

Vec3 DraftEdge::TangentAt(double fraction) const {
  // `fraction` runs along the edge, not the curve: with `sense` false, 0.25 is taken at 0.75 of
  // the range and the tangent is turned round. At the top of the range the tangent is taken from
  // below, from within the arc.
  const double along = sense ? fraction : 1 - fraction;
  const Vec3 tangent = arc.curve.Tangent(
      arc.range.At(along), along == 1 ? corvane::Side::kBelow : corvane::Side::kAbove);
  return sense ? tangent : -tangent;
}

Vec3 DraftEdge::TangentNear(const Vec3& point) const {
  const Vec3 tangent = arc.curve.Tangent(arc.Project(point).parameter);
  return sense ? tangent : -tangent;
}

Vec3 NormalOf(const OrientedSurface& shape, const Vec3& point) {
  const Vec3 normal = shape.surface.Project(point).normal;
  return shape.sense ? normal : -normal;
}

bool HasMoved(const Draft& draft, Id face) {
  const OrientedSurface& shape = draft.Face(face).shape;
  // A face made in the draft counts as moved, and so does one that only changed its sense.
  return !IsInModel(face) || !(shape.surface == SurfaceOf(face)) ||
         shape.sense != GetFace(face).sense;
}

bool IsSenior(Id a, Id b) {
  // Between two model entities the lower identifier wins. Otherwise the greater id does: a model
  // tag before anything made, and -1 before -2, which was made later.
  return IsInModel(a) && IsInModel(b) ? IdentifierOf(a) < IdentifierOf(b) : a > b;
}

// ---- Tables ----

template <typename Record>
const Record& Draft::Table<Record>::Get(Id id) const {
  // An id that is not in the table is looked up in the model, so one made in the draft must have
  // been added first.
  if (const auto found = entries.find(id); found != entries.end()) return found->second.record;
  Record record;
  Read(id, record);
  return entries.emplace(id, Entry{std::move(record)}).first->second.record;
}

template <typename Record>
Record& Draft::Table<Record>::Edit(Id id) {
  Get(id);
  Entry& entry = entries.at(id);
  // Lists each id once, however often it is edited.
  if (!std::exchange(entry.changed, true)) changed.push_back(id);
  return entry.record;
}

template <typename Record>
void Draft::Table<Record>::Add(Id id, Record record) {
  entries.emplace(id, Entry{std::move(record), true});
  changed.push_back(id);
}

template struct Draft::Table<DraftEdge>;

// ---- Reading ----

const DraftVertex& Draft::Vertex(Id vertex) const { return vertices_.Get(vertex); }
const DraftEdge& Draft::Edge(Id edge) const { return edges_.Get(edge); }
const DraftFace& Draft::Face(Id face) const { return faces_.Get(face); }

Vec3 Draft::Heading(Fin fin) const {
  const DraftEdge& edge = Edge(fin.edge);
  return fin.positive ? edge.TangentAt(0) : -edge.TangentAt(1);
}

Fins Draft::FinsFrom(Id vertex) const {
  const Ids& edges = Vertex(vertex).edges;
  if (edges.empty()) return {};
  Fins fins{{edges.front(), Edge(edges.front()).start == vertex}};
  // The previous fin in the loop ends at this vertex, so its mate leaves from it. The limit on the
  // count stops a walk that does not come back to its first fin.
  for (Fin fin = Previous(fins[0]).Mate(); fin != fins[0]; fin = Previous(fin).Mate()) {
    fins.push_back(fin);
    Require(fins.size() <= edges.size(), GYX_ERROR_geometry_failed_c);
  }
  // Fewer means that several fans of faces meet here.
  Require(fins.size() == edges.size(), GYX_ERROR_unsupported_c);
  return fins;
}

Ids Draft::FacesAt(Id vertex) const {
  // A tip has no edges to walk round, so its one face is answered directly.
  if (const Id face = Vertex(vertex).apexOf) return {face};
  Ids faces;
  for (Fin fin : FinsFrom(vertex)) {
    const Id face = FaceOf(fin);
    if (face != kOutside && !std::ranges::count(faces, face)) faces.push_back(face);
  }
  return faces;
}

Fins Draft::LoopThrough(Fin fin) const {
  Fins loop{fin};
  for (Fin next = Next(fin); next != fin; next = Next(next)) loop.push_back(next);
  return loop;
}

Fins Draft::FinsOfFace(Id face) const {
  const DraftFace& record = Face(face);
  Fins fins;
  if (IsInModel(face)) {
    for (Tag fin : FinsOf(face)) fins.push_back(FinOf(fin));
  }
  if (!record.rewired) return fins;

  fins.insert(fins.end(), record.gained.begin(), record.gained.end());
  std::set<Fin> seen;
  // `gained` is only added to, so stale entries are dropped here: fins of dead edges, fins that
  // have since gone to another face, and those listed twice because they left and came back.
  std::erase_if(fins, [&](Fin fin) {
    return Edge(fin.edge).lineage.dead || FaceOf(fin) != face || !seen.insert(fin).second;
  });
  return fins;
}

std::vector<Fins> Draft::LoopsOfFace(Id face) const {
  std::vector<Fins> loops;
  if (!Face(face).rewired) {
    for (Tag loop : LoopsOf(face)) {
      Fins fins;
      for (Tag fin : GetLoop(loop).fins) fins.push_back(FinOf(fin));
      // Loops without fins are tips, which the face keeps in `apexes`.
      if (!fins.empty()) loops.push_back(std::move(fins));
    }
    return loops;
  }
  std::set<Fin> traced;
  for (Fin fin : FinsOfFace(face)) {
    if (traced.contains(fin)) continue;
    loops.push_back(LoopThrough(fin));
    traced.insert(loops.back().begin(), loops.back().end());
  }
  return loops;
}

TrimLoop Draft::ShapeOfLoop(const Fins& loop) const {
  TrimLoop shape{.id = loop.front().edge};
  for (Fin fin : loop) {
    const DraftEdge& edge = Edge(fin.edge);
    // The fin runs along the curve when it agrees with the edge's sense; a negative fin of an edge
    // with `sense` false does so too.
    Trim trim{edge.arc, fin.positive == edge.sense, fin.edge, Start(fin), End(fin)};
    trim.tolerance = std::max(kLinearTolerance, edge.tolerance);
    if (!edge.IsRing()) {
      // With 0.02 on the edge and 0.01 and 0.03 on its vertices, the trim gets 0.06, twice the
      // larger vertex tolerance, unless kLinearTolerance is greater.
      trim.tolerance = std::max(
          {trim.tolerance, 2 * Vertex(edge.start).tolerance, 2 * Vertex(edge.end).tolerance});
    }
    shape.trims.push_back(std::move(trim));
  }
  return shape;
}

TrimmedFace Draft::Shape(Id face) const {
  const DraftFace& record = Face(face);
  std::vector<TrimLoop> loops;
  for (const Fins& loop : LoopsOfFace(face)) loops.push_back(ShapeOfLoop(loop));
  for (Id apex : record.apexes) {
    loops.push_back({.id = apex, .vertex = apex, .point = Vertex(apex).position});
  }
  return {record.shape.surface, record.shape.sense, std::move(loops), face};
}

// ---- Geometry ----

void Draft::SetPosition(Id vertex, const Vec3& position, double tolerance,
                        std::optional<double> heldWithin) {
  DraftVertex& record = vertices_.Edit(vertex);
  record.position = position;
  record.tolerance = tolerance;
  record.heldWithin = heldWithin;
}

void Draft::SetArc(Id edge, const Arc& arc, bool sense, double tolerance) {
  DraftEdge& record = edges_.Edit(edge);
  record.arc = arc;
  record.sense = sense;
  record.tolerance = tolerance;
  // The edge counts as fitted again, but stays in `looseEdges_` until Settle.
  record.fit = Fit::kExact;
}

void Draft::SetSurface(Id face, const OrientedSurface& shape) { faces_.Edit(face).shape = shape; }

void Draft::Loosen(Id vertex) {
  looseVertices_.push_back(vertex);
  for (Id edge : Vertex(vertex).edges) Loosen(edge, Fit::kNear);
}

void Draft::Loosen(Id edge, Fit fit) {
  DraftEdge& record = edges_.Edit(edge);
  // Listed only on leaving kExact, so a closed edge reached from both ends is entered once. The
  // fit can only grow looser here.
  if (record.fit == Fit::kExact) looseEdges_.push_back(edge);
  record.fit = std::max(record.fit, fit);
}

// Empties the lists but leaves each edge's fit. An edge that has not been through SetArc would not
// be listed again by Loosen.
void Draft::Settle() {
  looseVertices_.clear();
  looseEdges_.clear();
}

// ---- Bare topology ----

Id Draft::AddVertex(const Vec3& position, const Lineage& lineage) {
  vertices_.Add(--lastMade_, {.position = position, .lineage = lineage});
  return lastMade_;
}

Id Draft::AddEdge(const Arc& arc, bool sense, Id start, Id end, const Lineage& lineage) {
  const Fin fin{--lastMade_, true};
  DraftEdge edge{.arc = arc, .sense = sense, .lineage = lineage};
  // Each fin starts as a loop by itself with no face, which is already complete for a ring; other
  // edges still need Link, and SetFace gives them faces.
  edge.sides = {{{kOutside, fin, fin}, {kOutside, fin.Mate(), fin.Mate()}}};
  edges_.Add(fin.edge, std::move(edge));
  SetStart(fin, start);
  SetStart(fin.Mate(), end);
  return fin.edge;
}

Id Draft::AddFace(const OrientedSurface& shape, const Lineage& lineage) {
  // Rewired from the start, since it has no loops in the model to read.
  faces_.Add(--lastMade_, {.shape = shape, .rewired = true, .lineage = lineage});
  return lastMade_;
}

void Draft::SetStart(Fin fin, Id vertex) {
  DraftEdge& edge = edges_.Edit(fin.edge);
  Id& start = fin.positive ? edge.start : edge.end;
  // Keeps the vertices' edge lists in step with the edge's ends; the links between fins are left
  // to Link.
  if (start != kNone) RemoveOne(vertices_.Edit(start).edges, fin.edge);
  start = vertex;
  if (vertex != kNone) vertices_.Edit(vertex).edges.push_back(fin.edge);
}

void Draft::NoteRewired(Id face) {
  if (face != kOutside) faces_.Edit(face).rewired = true;
}

void Draft::SetFace(Fin fin, Id face) {
  // The old face keeps no list of its losses: being marked rewired makes FinsOfFace ask each fin
  // for its present face.
  NoteRewired(std::exchange(EditSide(fin).face, face));
  NoteRewired(face);
  if (face != kOutside) faces_.Edit(face).gained.push_back(fin);
}

void Draft::Link(Fin fin, Fin next) {
  // The fins that were joined to these two before still point at them until they are linked anew.
  EditSide(fin).next = next;
  EditSide(next).previous = fin;
  NoteRewired(FaceOf(fin));
  NoteRewired(FaceOf(next));
}

void Draft::SetApex(Id vertex, Id face) {
  if (const Id old = std::exchange(vertices_.Edit(vertex).apexOf, face)) {
    RemoveOne(faces_.Edit(old).apexes, vertex);
    NoteRewired(old);
  }
  if (face != kNone) faces_.Edit(face).apexes.push_back(vertex);
  NoteRewired(face);
}

void Draft::KillVertex(Id vertex, Id heir) {
  SetApex(vertex, kNone);
  Lineage& lineage = vertices_.Edit(vertex).lineage;
  lineage.dead = true;
  lineage.heir = heir;
}

void Draft::KillEdge(Id edge, Id heir) {
  for (bool positive : {true, false}) {
    // Frees the edge from its vertices, but neighbouring fins still lead to it until the caller
    // links them past it.
    SetStart({edge, positive}, kNone);
    NoteRewired(FaceOf({edge, positive}));
  }
  Lineage& lineage = edges_.Edit(edge).lineage;
  lineage.dead = true;
  lineage.heir = heir;
}

void Draft::KillFace(Id face, Id heir) {
  // A tip is a loop by itself, and goes with its face.
  for (Id apex : Ids(Face(face).apexes)) {
    // The loop runs over a copy, because both branches take the tip out of the face's own list.
    if (heir == kNone) {
      KillVertex(apex);
    } else {
      SetApex(apex, heir);
    }
  }
  DraftFace& record = faces_.Edit(face);
  record.lineage.dead = true;
  record.lineage.heir = heir;
}

void Draft::ReviveFace(Id face) {
  // Undoes only the marks of death; tips that KillFace killed or handed to an heir do not come
  // back.
  Lineage& lineage = faces_.Edit(face).lineage;
  lineage.dead = false;
  lineage.heir = kNone;
}

}  // namespace gyx
