// The body check. Each stage relies on those before it: geometry is only looked at once the
// structure is sound, and faces are only set against each other once each is valid alone.

#include <map>
#include <numeric>
#include <optional>

#include "corvane/convert.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/construct.h"
#include "corvane/geom/intersect.h"
#include "corvane/model.h"

namespace corvane {
namespace {

using Fault = SLB_check_fault_s;

Fault FaultAt(SLB_check_state state, Tag entity, Tag other = SLB_null_tag,
              const Vec3& position = {}) {
  return {state, entity, other, ToRecord(position)};
}

// ---- One edge ----

std::optional<Fault> CheckEdgeEnds(Tag edge) {
  const EdgeRecord& record = GetEdge(edge);
  const Curve& curve = CurveOf(edge);
  const double tolerance = ToleranceOf(edge);
  const Arc whole = Arc::Whole(curve);
  const bool closes = curve.Period() > 0 || AreCoincident(whole.At(0), whole.At(1), tolerance);
  if (record.IsRing()) {
    return closes ? std::nullopt : std::optional(FaultAt(SLB_check_bad_structure_c, edge));
  }

  const Vec3 &start = PositionOf(record.start), &end = PositionOf(record.end);
  if (AreCoincident(start, end) && !(closes && record.start == record.end)) {
    return FaultAt(SLB_check_edge_collapsed_c, edge, SLB_null_tag, start);
  }
  for (Tag vertex : {record.start, record.end}) {
    if (curve.Project(PositionOf(vertex)).distance > tolerance) {
      return FaultAt(SLB_check_vertex_off_edge_c, vertex, edge, PositionOf(vertex));
    }
  }
  if (RangeBetween(curve, record.sense ? start : end, record.sense ? end : start, tolerance)
          .IsEmpty()) {
    return FaultAt(SLB_check_edge_reversed_c, edge, SLB_null_tag, start);
  }
  return std::nullopt;
}

// The edge against its vertices.
std::optional<Fault> CheckEdgeAlone(Tag edge) {
  for (Tag vertex : VerticesOf(edge)) {
    if (GeometryOf(vertex) == SLB_null_tag) return FaultAt(SLB_check_no_geometry_c, vertex);
  }
  if (GeometryOf(edge) != SLB_null_tag) return CheckEdgeEnds(edge);
  const EdgeRecord& record = GetEdge(edge);
  if (!record.IsRing() &&
      AreCoincident(PositionOf(record.start), PositionOf(record.end), ToleranceOf(edge))) {
    return std::nullopt;
  }
  return FaultAt(SLB_check_no_geometry_c, edge);
}

// The vertex is named when it is off the face too, for then the edge only follows it.
Fault EdgeOffFace(Tag edge, Tag face) {
  for (Tag vertex : VerticesOf(edge)) {
    if (!SurfaceOf(face).Contains(PositionOf(vertex), ToleranceOf(edge))) {
      return FaultAt(SLB_check_vertex_off_face_c, vertex, face, PositionOf(vertex));
    }
  }
  return FaultAt(SLB_check_edge_off_face_c, edge, face, ArcOfEdge(edge).At(0.5));
}

Fault FaultOfFace(Tag face, const FaceFault& fault) {
  switch (fault.kind) {
    case FaceFault::kVertexOffFace:
      return FaultAt(SLB_check_vertex_off_face_c, fault.first, face, fault.position);
    case FaceFault::kEdgeOffFace:
      return EdgeOffFace(fault.first, face);
    case FaceFault::kOpenLoop:
      return FaultAt(SLB_check_open_loop_c, face, fault.first, fault.position);
    case FaceFault::kLoopsCross:
      return FaultAt(SLB_check_loops_cross_c, face, fault.first, fault.position);
    case FaceFault::kLoopsInconsistent:
      break;
  }
  return FaultAt(SLB_check_loops_inconsistent_c, face, fault.first, fault.position);
}

// ---- Shells ----

struct ClosedShell {
  Tag tag = SLB_null_tag;
  std::vector<TrimmedFace> faces;
  BoxTree tree;
  bool looksOut = true;
};

// Whether no face of the shell but the one named comes within `reach` of the point.
bool StandsAlone(const ClosedShell& shell, size_t face, const Vec3& point, double reach) {
  for (int other : shell.tree.Overlapping(Box3::Around(point, reach))) {
    if (static_cast<size_t>(other) != face && shell.faces[other].Nearest(point).distance <= reach) {
      return false;
    }
  }
  return true;
}

// Whether the shell's faces look out of what it encloses, as a point a little behind `face` and
// one a little in front of it tell, `step` off it; none where another face comes that near, or
// the rays cannot tell.
std::optional<bool> LooksOutBeside(const ClosedShell& shell, size_t face, double step) {
  const TrimmedFace& shape = shell.faces[face];
  const std::optional<SurfaceFoot> sample = shape.InteriorPoint();
  if (!sample || !StandsAlone(shell, face, sample->position, 2 * step)) return std::nullopt;
  const Vec3 out = shape.Normal(sample->position);
  const Containment behind = Classify(sample->position - step * out, shell.faces, shell.tree);
  const Containment ahead = Classify(sample->position + step * out, shell.faces, shell.tree);
  if (behind == Containment::kOn || ahead == Containment::kOn || behind == ahead) {
    return std::nullopt;
  }
  return behind == Containment::kInside;
}

// Whether the shell's faces look out of what it encloses. Then a point a little behind one of its
// faces is enclosed and a point a little in front of it is not, as rays from them tell wherever no
// other face comes that near; faces of the simplest surfaces are tried first, a step off them
// that suits the shell's size. A shell stretched far by a thin spike has a step wider than most of
// its faces are apart, so more of them are tried then, each a step off it that suits its own
// size. Only where none of those tried serves does the sign of the shell's volume tell, at far
// greater cost: on a part of a thousand faces, some free-form, seconds.
bool LooksOut(const ClosedShell& shell) {
  constexpr double kStepOfSize = 1e-4;  // How far off the face, of the shell's or the face's size.
  constexpr double kLeastStep = 100 * kLinearTolerance;
  constexpr size_t kMostTried = 4;
  constexpr size_t kMostTriedOnTheirOwnScale = 32;
  std::vector<size_t> order(shell.faces.size());
  std::iota(order.begin(), order.end(), 0);
  std::ranges::stable_sort(order, {}, [&](size_t i) { return shell.faces[i].GetSurface().Kind(); });
  const double step = std::max(kStepOfSize * shell.tree.Bounds().Diagonal(), kLeastStep);
  for (size_t i : std::span(order).first(std::min(order.size(), kMostTried))) {
    if (const std::optional<bool> looksOut = LooksOutBeside(shell, i, step)) return *looksOut;
  }
  for (size_t k = 0; k < std::min(order.size(), kMostTriedOnTheirOwnScale); ++k) {
    const size_t i = order[k];
    const double own =
        std::min(std::max(kStepOfSize * shell.faces[i].Bounds().Diagonal(), kLeastStep), step);
    if (k < kMostTried && own == step) continue;  // Tried so already.
    if (const std::optional<bool> looksOut = LooksOutBeside(shell, i, own)) return *looksOut;
  }
  return VolumeOf(shell.faces).amount > 0;
}

std::vector<ClosedShell> ClosedShellsOf(Tag body) {
  std::vector<ClosedShell> shells;
  std::map<Tag, size_t> indices;
  for (Tag face : FacesOf(body)) {
    const auto [entry, isNew] = indices.emplace(GetFace(face).backShell, shells.size());
    if (isNew) shells.push_back({entry->first});
    shells[entry->second].faces.push_back(ShapeOfFace(face));
  }
  for (ClosedShell& shell : shells) {
    shell.tree = TreeOf(shell.faces);
    shell.looksOut = LooksOut(shell);
  }
  return shells;
}

bool Surrounds(const ClosedShell& outer, const ClosedShell& inner) {
  for (const TrimmedFace& face : inner.faces) {
    const std::optional<SurfaceFoot> sample = face.InteriorPoint();
    if (!sample) continue;
    const Containment where = Classify(sample->position, outer.faces, outer.tree);
    if (where != Containment::kOn) return where == Containment::kInside;
  }
  return false;
}

// ---- What passed before ----

// The edges of the face's trims that are new since it had the shape `before` on the same surface,
// or that now follow or are followed by another trim than then, rising. None when the surface or
// the sense changed.
std::optional<std::vector<int>> EdgesChangedSince(const TrimmedFace& face,
                                                  const TrimmedFace& before) {
  if (face.Sense() != before.Sense() || !(face.GetSurface() == before.GetSurface())) {
    return std::nullopt;
  }
  // By edge: the trim, and the edges of the trims before and after it in its loop.
  struct Place {
    const Trim* trim;
    int previous;
    int next;
  };
  const auto placesOf = [](const TrimmedFace& shape) {
    std::multimap<int, Place> places;
    for (const TrimLoop& loop : shape.Loops()) {
      const size_t count = loop.trims.size();
      for (size_t i = 0; i < count; ++i) {
        places.emplace(loop.trims[i].edge,
                       Place{&loop.trims[i], loop.trims[(i + count - 1) % count].edge,
                             loop.trims[(i + 1) % count].edge});
      }
    }
    return places;
  };
  const std::multimap<int, Place> then = placesOf(before);
  std::vector<int> changed;
  for (const auto& [edge, now] : placesOf(face)) {
    const auto [from, to] = then.equal_range(edge);
    const bool kept = std::any_of(from, to, [&](const auto& entry) {
      const Place& was = entry.second;
      return was.previous == now.previous && was.next == now.next && AreSame(*was.trim, *now.trim);
    });
    if (!kept) changed.push_back(edge);
  }
  std::ranges::sort(changed);
  changed.erase(std::ranges::unique(changed).begin(), changed.end());
  return changed;
}

// For each face that has been asked about: the times, of those passed, at which it had its shape.
class Passed {
 public:
  explicit Passed(std::span<const PassedShapes> passed) : passed_(passed) {}

  bool IsSoundAlone(Tag face, const TrimmedFace& shape) { return TimesOf(face, shape) != 0; }
  bool AreApart(Tag face, const TrimmedFace& shape, Tag other, const TrimmedFace& otherShape) {
    return (TimesOf(face, shape) & TimesOf(other, otherShape)) != 0;
  }
  // The fewest edges that changed since a time when the face kept its surface; none if it
  // changed its surface since each.
  std::optional<std::vector<int>> EdgesChanged(Tag face, const TrimmedFace& shape) const {
    std::optional<std::vector<int>> fewest;
    for (const PassedShapes& shapes : passed_) {
      const auto then = shapes.find(face);
      if (then == shapes.end()) continue;
      std::optional<std::vector<int>> changed = EdgesChangedSince(shape, then->second);
      if (changed && (!fewest || changed->size() < fewest->size())) fewest = std::move(changed);
    }
    return fewest;
  }

 private:
  // One bit for each time.
  unsigned TimesOf(Tag face, const TrimmedFace& shape) {
    const auto [known, isNew] = times_.try_emplace(face, 0u);
    if (!isNew) return known->second;
    for (size_t i = 0; i < passed_.size() && i < kMostTimes; ++i) {
      const auto then = passed_[i].find(face);
      if (then != passed_[i].end() && AreSame(then->second, shape)) known->second |= 1u << i;
    }
    return known->second;
  }

  static constexpr size_t kMostTimes = 32;
  std::span<const PassedShapes> passed_;
  std::map<Tag, unsigned> times_;
};

class Checker {
 public:
  explicit Checker(const SLB_BODY_check_o_s& options, std::span<const PassedShapes> passed = {})
      : options_(options), passed_(passed) {}

  // Runs the stages until one finds a fault.
  template <class... Stages>
  std::vector<Fault> Run(const Stages&... stages) {
    ((stages(), faults_.empty()) && ...);
    return std::move(faults_);
  }

  void CheckStructure(Tag body);
  void CheckEdges(const Tags& edges);
  void CheckEachFace(SLB_tags faces);
  void CheckShells(Tag body);
  void CheckClashes(SLB_tags faces);
  void CheckWire(Tag body);

 private:
  bool IsFull() const { return std::ssize(faults_) >= std::max(options_.max_faults, 1); }
  void Report(const Fault& fault) {
    if (!IsFull()) faults_.push_back(fault);
  }

  void CheckFinsOf(Tag edge, SLB_BODY_type type);
  void CheckLoop(Tag loop);
  void CheckVerticesApart(const Tags& vertices);

  const SLB_BODY_check_o_s& options_;
  Passed passed_;
  std::vector<Fault> faults_;
};

// ---- Structure ----

void Checker::CheckFinsOf(Tag edge, SLB_BODY_type type) {
  const Tags fins = FinsOf(edge);
  const bool paired = fins.size() == 2 && GetFin(fins[0]).positive != GetFin(fins[1]).positive;
  if (type == SLB_BODY_type_solid_c && !paired) Report(FaultAt(SLB_check_open_shell_c, edge));
  const bool suitsSheet =
      paired || fins.size() == 1 || (fins.empty() && GeometryOf(edge) == SLB_null_tag);
  const bool misplaced = type == SLB_BODY_type_minimum_c ||
                         (type == SLB_BODY_type_sheet_c && !suitsSheet) ||
                         (fins.empty() && GetEdge(edge).shell == SLB_null_tag);
  if (misplaced) Report(FaultAt(SLB_check_bad_structure_c, edge));
}

void Checker::CheckLoop(Tag loop) {
  const Tags& fins = GetLoop(loop).fins;
  for (size_t i = 0; i < fins.size(); ++i) {
    const Tag end = FinEnd(fins[i]);
    if (end != FinStart(fins[(i + 1) % fins.size()]) || (end == SLB_null_tag && fins.size() > 1)) {
      return Report(FaultAt(SLB_check_open_loop_c, GetLoop(loop).face, GetFin(fins[i]).edge));
    }
  }
}

void Checker::CheckStructure(Tag body) {
  const SLB_BODY_type type = BodyTypeOf(body);
  const bool hasOnlyFaces = type == SLB_BODY_type_solid_c || type == SLB_BODY_type_sheet_c;
  const bool mayHaveFaces = hasOnlyFaces || type == SLB_BODY_type_general_c;
  const Tags faces = FacesOf(body);
  if (hasOnlyFaces && faces.empty()) Report(FaultAt(SLB_check_bad_structure_c, body));
  for (Tag face : faces) {
    const FaceRecord& record = GetFace(face);
    if (!mayHaveFaces || record.backShell == SLB_null_tag || record.frontShell == SLB_null_tag) {
      Report(FaultAt(SLB_check_bad_structure_c, face));
    }
    if (record.surface == SLB_null_tag) Report(FaultAt(SLB_check_no_geometry_c, face));
    for (Tag loop : LoopsOf(face)) CheckLoop(loop);
  }
  for (Tag edge : EdgesOf(body)) CheckFinsOf(edge, type);
  for (Tag vertex : VerticesOf(body)) {
    if (GeometryOf(vertex) == SLB_null_tag) Report(FaultAt(SLB_check_no_geometry_c, vertex));
    if (hasOnlyFaces && EdgesOf(vertex).empty() && LoopsOf(vertex).empty()) {
      Report(FaultAt(SLB_check_bad_structure_c, vertex));
    }
  }
}

// ---- Geometry ----

void Checker::CheckEdges(const Tags& edges) {
  for (Tag edge : edges) {
    if (const std::optional<Fault> fault = CheckEdgeAlone(edge)) Report(*fault);
  }
}

void Checker::CheckEachFace(SLB_tags faces) {
  for (Tag face : faces) {
    if (IsFull()) return;
    const TrimmedFace shape = ShapeOfFace(face);
    if (passed_.IsSoundAlone(face, shape)) continue;
    const std::optional<std::vector<int>> changed = passed_.EdgesChanged(face, shape);
    const std::vector<FaceFault> found =
        changed ? CheckFace(shape, std::span<const int>(*changed)) : CheckFace(shape);
    for (const FaceFault& fault : found) Report(FaultOfFace(face, fault));
  }
}

// Going inwards from outside, a shell that looks out starts material and one that looks in ends it.
// So the first must be in the void, and the second in material.
void Checker::CheckShells(Tag body) {
  if (BodyTypeOf(body) != SLB_BODY_type_solid_c) return;
  const std::vector<ClosedShell> shells = ClosedShellsOf(body);
  std::vector<Box3> boxes;
  for (const ClosedShell& shell : shells) boxes.push_back(shell.tree.Bounds());
  const BoxTree tree(boxes);
  for (const ClosedShell& shell : shells) {
    int depth = 0;
    for (int index : tree.Overlapping(shell.tree.Bounds())) {
      const ClosedShell& other = shells[index];
      if (&other != &shell && Surrounds(other, shell)) depth += other.looksOut ? 1 : -1;
    }
    if (depth == (shell.looksOut ? 0 : 1)) continue;
    const bool insideOut = !shell.looksOut && depth == 0;
    Report(FaultAt(insideOut ? SLB_check_shell_inside_out_c : SLB_check_shells_inconsistent_c,
                   shell.tag));
  }
}

// The quick part of the search goes over every pair before the slow part over any, so that where a
// few faults are enough, a clash that the quick part shows spares the slow part.
void Checker::CheckClashes(SLB_tags faces) {
  if (!options_.face_clashes) return;
  Tags sorted(faces.begin(), faces.end());
  std::ranges::sort(sorted);
  struct Pair {
    Tag face;
    Tag other;
    bool clashes;
  };
  std::vector<Pair> pairs;
  for (Tag face : faces) {
    const TrimmedFace shape = ShapeOfFace(face);
    for (Tag other : FacesNear(BodyOf(face), shape.Bounds())) {
      if (other <= face && std::ranges::binary_search(sorted, other)) continue;
      if (!passed_.AreApart(face, shape, other, ShapeOfFace(other))) {
        pairs.push_back({face, other, false});
      }
    }
  }
  EdgeMeetings meetings;
  for (const ClashSearch part : {ClashSearch::kQuick, ClashSearch::kSlow}) {
    for (Pair& pair : pairs) {
      if (IsFull()) return;
      if (pair.clashes) continue;
      const std::optional<Vec3> point =
          FindClash(ShapeOfFace(pair.face), ShapeOfFace(pair.other), part, meetings);
      if (!point) continue;
      pair.clashes = true;
      Report(FaultAt(SLB_check_faces_clash_c, pair.face, pair.other, *point));
    }
  }
}

void Checker::CheckVerticesApart(const Tags& vertices) {
  std::vector<Box3> boxes;
  for (Tag vertex : vertices) boxes.push_back(Box3::Around(PositionOf(vertex), kLinearTolerance));
  for (const auto& [i, j] : BoxTree(boxes).OverlappingPairs()) {
    const Vec3& position = PositionOf(vertices[i]);
    const auto joinsThem = [&](Tag edge) { return OtherVertex(edge, vertices[i]) == vertices[j]; };
    if (AreCoincident(position, PositionOf(vertices[j])) &&
        std::ranges::none_of(EdgesOf(vertices[i]), joinsThem)) {
      Report(FaultAt(SLB_check_vertices_touch_c, vertices[i], vertices[j], position));
    }
  }
}

std::optional<Vec3> FindWireCrossing(Tag first, Tag second) {
  const Arc a = ArcOfEdge(first), b = ArcOfEdge(second);
  const CurveCurveIntersection meeting = Intersect(a, b);
  if (!meeting.overlaps.empty()) return a.curve.Position(meeting.overlaps[0].Middle());
  for (const CurveCurveHit& hit : meeting.hits) {
    const auto isAtVertexOf = [&](Tag edge) {
      return std::ranges::any_of(VerticesOf(edge), [&](Tag vertex) {
        return AreCoincident(PositionOf(vertex), hit.position, 100 * ToleranceOf(edge));
      });
    };
    if (!isAtVertexOf(first) || !isAtVertexOf(second)) return hit.position;
  }
  return std::nullopt;
}

void Checker::CheckWire(Tag body) {
  if (BodyTypeOf(body) != SLB_BODY_type_wire_c) return;
  CheckVerticesApart(VerticesOf(body));
  Tags edges = EdgesOf(body);
  std::erase_if(edges, [](Tag edge) { return GeometryOf(edge) == SLB_null_tag; });
  std::vector<Box3> boxes;
  for (Tag edge : edges) boxes.push_back(ArcOfEdge(edge).Bounds().Inflated(kLinearTolerance));
  for (const auto& [i, j] : BoxTree(boxes).OverlappingPairs()) {
    if (const std::optional<Vec3> point = FindWireCrossing(edges[i], edges[j])) {
      Report(FaultAt(SLB_check_edges_cross_c, edges[i], edges[j], *point));
    }
  }
}

}  // namespace

std::optional<SLB_check_fault_s> CheckEdge(Tag edge) {
  RequireClass(edge, SLB_CLASS_edge);
  if (const std::optional<Fault> fault = CheckEdgeAlone(edge)) return fault;
  if (GeometryOf(edge) == SLB_null_tag) return std::nullopt;
  const Arc arc = ArcOfEdge(edge);
  for (Tag face : FacesOf(edge)) {
    if (GeometryOf(face) != SLB_null_tag &&
        !LiesOn(arc.curve, arc.range, SurfaceOf(face), ToleranceOf(edge))) {
      return EdgeOffFace(edge, face);
    }
  }
  return std::nullopt;
}

std::vector<SLB_check_fault_s> CheckFaces(SLB_tags faces, const SLB_BODY_check_o_s& options,
                                          std::span<const PassedShapes> passed) {
  Tags edges;
  for (Tag face : faces) {
    RequireClass(face, SLB_CLASS_face);
    std::ranges::copy(EdgesOf(face), std::back_inserter(edges));
  }
  std::ranges::sort(edges);
  edges.erase(std::ranges::unique(edges).begin(), edges.end());
  Checker checker(options, passed);
  return checker.Run([&] { checker.CheckEdges(edges); }, [&] { checker.CheckEachFace(faces); },
                     [&] { checker.CheckClashes(faces); });
}

std::vector<SLB_check_fault_s> CheckBodyAround(Tag body, SLB_tags faces,
                                               const SLB_BODY_check_o_s& options,
                                               std::span<const PassedShapes> passed) {
  RequireClass(body, SLB_CLASS_body);
  Tags edges;
  for (Tag face : faces) {
    RequireClass(face, SLB_CLASS_face);
    Require(BodyOf(face) == body, SLB_ERROR_bad_value_c);
    std::ranges::copy(EdgesOf(face), std::back_inserter(edges));
  }
  std::ranges::sort(edges);
  edges.erase(std::ranges::unique(edges).begin(), edges.end());
  Checker checker(options, passed);
  return checker.Run([&] { checker.CheckStructure(body); }, [&] { checker.CheckEdges(edges); },
                     [&] { checker.CheckEachFace(faces); }, [&] { checker.CheckShells(body); },
                     [&] { checker.CheckClashes(faces); }, [&] { checker.CheckWire(body); });
}

std::vector<SLB_check_fault_s> CheckBody(Tag body, const SLB_BODY_check_o_s& options) {
  RequireClass(body, SLB_CLASS_body);
  const Tags faces = FacesOf(body);
  Checker checker(options);
  return checker.Run([&] { checker.CheckStructure(body); },
                     [&] { checker.CheckEdges(EdgesOf(body)); },
                     [&] { checker.CheckEachFace(faces); }, [&] { checker.CheckShells(body); },
                     [&] { checker.CheckClashes(faces); }, [&] { checker.CheckWire(body); });
}

}  // namespace corvane
