#include "bridge/importer.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <numeric>
#include <optional>

#include "bridge/refit.h"
#include "corvane/geom/body_shape.h"
#include "geom/numerics.h"

namespace corvane::bridge {
namespace {

constexpr int kNone = -1;

// Below this angle, in radians, two directions are taken for one where curves and faces meet.
constexpr double kSmoothAngle = 0.03;

// Open CASCADE's tolerances are distances from surfaces. An edge may be further from its true
// place.
constexpr double kErrorPerTolerance = 20;

template <typename T>
void AddOnce(std::vector<T>& list, const std::vector<T>& more) {
  for (const T& item : more) {
    if (std::ranges::count(list, item) == 0) list.push_back(item);
  }
}

// A point of a face's boundary, with the face's normal there. It is sought where the normal is well
// defined: at no pole, and not where a curve that the surface is made from stands still, as a
// spline whose first two points are one does. Failing that, the best place found is taken.
std::pair<Vec3, Vec3> PointAndNormal(const TopoDS_Face& face, const Units& units) {
  constexpr double kLeastSine = 1e-6;  // Of the angle between the surface's two derivatives.
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  Require(!surface.IsNull(), SLB_ERROR_bad_geometry_c);
  std::optional<std::pair<Vec3, Vec3>> best;
  double bestSine = -1;
  for (TopExp_Explorer it(face, TopAbs_EDGE); it.More() && bestSine < kLeastSine; it.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    Interval range;
    const Handle(Geom2d_Curve) flat = BRep_Tool::CurveOnSurface(edge, face, range.low, range.high);
    if (BRep_Tool::Degenerated(edge) || flat.IsNull()) continue;
    const gp_Pnt2d place = flat->Value(range.At(1 / std::numbers::phi));
    gp_Pnt point;
    gp_Vec du, dv;
    surface->D1(place.X(), place.Y(), point, du, dv);
    const gp_Vec normal = du ^ dv;
    const double lengths = du.Magnitude() * dv.Magnitude();
    const double sine = lengths > 0 ? normal.Magnitude() / lengths : 0;
    if (sine <= bestSine) continue;
    bestSine = sine;
    best = {units.In(point),
            SignOf(face.Orientation() != TopAbs_REVERSED) * DirectionIn(normal.XYZ())};
  }
  Require(best.has_value(), SLB_ERROR_bad_topology_c);
  return *best;
}

// One of Open CASCADE's faces. Several may become one of ours.
struct Patch {
  Brep::Face face;
  double error = 0;
  int leader = 0;     // Leads towards the patch that stands for all of them.
  int index = kNone;  // Of our face.
  bool isDropped = false;
};

// One of Open CASCADE's edges. Several in a row may become one of ours.
struct Link {
  struct Use {
    int patch = 0;
    bool forward = true;
  };

  TopoDS_Edge edge;  // Forward.
  std::array<int, 2> ends{};
  std::vector<Use> uses;
  std::vector<int> ids;
  std::vector<Vec3> samples;
  bool isKept = false;
  bool isTaken = false;
  bool isCollapsed = false;
};

// A link, entered at one of its ends.
struct Step {
  int link = 0;
  bool forward = true;

  Step Reversed() const { return {link, !forward}; }
  bool operator==(const Step&) const = default;
};

// One of Open CASCADE's vertices.
struct Joint {
  std::vector<Step> leaving;  // Along the links that are kept.
  std::vector<int> patches;
  std::vector<int> ids;
  Vec3 position;
  bool isKept = false;
  int index = Brep::kNoVertex;
};

class Importer {
 public:
  Importer(const Units& units, const Provenance& provenance, const ImportOptions& options)
      : units_(units), provenance_(provenance), options_(options) {}

  Brep Run(const TopoDS_Shape& shape) {
    TopExp::MapShapes(shape, TopAbs_VERTEX, vertexShapes_);
    for (int i = 1; i <= vertexShapes_.Extent(); ++i) {
      const TopoDS_Vertex& vertex = TopoDS::Vertex(vertexShapes_(i));
      joints_.push_back(
          {.ids = provenance_.IdsOf(vertex), .position = units_.In(BRep_Tool::Pnt(vertex))});
    }
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
      AddPatch(TopoDS::Face(it.Current()));
    }
    CollapseShortLinks();
    for (Link& link : links_) Identify(link);
    MakeFaces();
    KeepLinksBetweenFaces();
    MakeVertices();
    MakeEdges();
    Refit(brep_, rough_);
    for (int face = 0; face < std::ssize(uses_); ++face) brep_.AddLoops(face, uses_[face]);
    for (const Joint& joint : joints_) AddIfApex(joint);
    return std::move(brep_);
  }

 private:
  // ---- Reading ----

  void AddPatch(const TopoDS_Face& shape) {
    const int patch = static_cast<int>(patches_.size());
    patches_.push_back(PatchOf(shape));
    patches_.back().leader = patch;
    for (TopExp_Explorer it(shape, TopAbs_EDGE); it.More(); it.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
      const TopAbs_Orientation way = edge.Orientation();
      if ((way != TopAbs_FORWARD && way != TopAbs_REVERSED) || BRep_Tool::Degenerated(edge))
        continue;
      const int index = edgeShapes_.Add(edge) - 1;
      if (index == std::ssize(links_)) links_.push_back(LinkOf(edge));
      Link& link = links_[index];
      link.uses.push_back({patch, way == TopAbs_FORWARD});
      Require(link.uses.size() <= 2, SLB_ERROR_bad_topology_c);
      for (int end : link.ends) joints_[end].patches.push_back(patch);
    }
  }

  Patch PatchOf(const TopoDS_Face& shape) const {
    const auto [point, normal] = PointAndNormal(shape, units_);
    Patch patch{{.origin = {provenance_.IdsOf(shape)}}};
    Brep::Face& face = patch.face;
    if (!face.origin.ids.empty()) {
      face.surface = provenance_.faces.at(face.origin.ids[0]).GetSurface();
    } else {
      face.surface = ImportSurface(BRep_Tool::Surface(shape), point, units_);
      if (options_.explain) {
        const NewFace known = options_.explain(shape, face.surface, point);
        face.origin.madeFrom = known.madeFrom;
        if (known.surface) face.surface = known.surface;
        patch.error = known.error;
      }
    }
    face.sense = Dot(face.surface.Project(point).normal, normal) > 0;
    return patch;
  }

  Link LinkOf(const TopoDS_Edge& shape) const {
    constexpr int kStraightSteps = 2, kConicSteps = 8, kFreeFormSteps = 16;
    Require(BRep_Tool::IsGeometric(shape), SLB_ERROR_bad_geometry_c);
    Link link{TopoDS::Edge(shape.Oriented(TopAbs_FORWARD))};
    link.ends = {vertexShapes_.FindIndex(TopExp::FirstVertex(link.edge)) - 1,
                 vertexShapes_.FindIndex(TopExp::LastVertex(link.edge)) - 1};
    Require(link.ends[0] != kNone && link.ends[1] != kNone, SLB_ERROR_bad_topology_c);
    link.ids = provenance_.IdsOf(shape);
    const BRepAdaptor_Curve curve(link.edge);
    const int steps = curve.GetType() == GeomAbs_Line      ? kStraightSteps
                      : curve.GetType() <= GeomAbs_Ellipse ? kConicSteps
                                                           : kFreeFormSteps;
    for (double t : EvenSteps({curve.FirstParameter(), curve.LastParameter()}, steps)) {
      link.samples.push_back(units_.In(curve.Value(t)));
    }
    return link;
  }

  // Files in millimetres may hold edges that are shorter than our tolerance, where a curve all but
  // passes through a corner. In metres such an edge is no edge: its vertices become one.
  void CollapseShortLinks() {
    std::vector<int> same(joints_.size());
    std::iota(same.begin(), same.end(), 0);
    const auto root = [&](int joint) {
      while (same[joint] != joint) joint = same[joint] = same[same[joint]];
      return joint;
    };
    for (Link& link : links_) {
      const Vec3& start = link.samples.front();
      link.isCollapsed =
          link.ends[0] != link.ends[1] && std::ranges::all_of(link.samples, [&](const Vec3& p) {
            return AreCoincident(p, start, kLinearTolerance);
          });
      if (!link.isCollapsed) continue;
      const int a = root(link.ends[0]), b = root(link.ends[1]);
      same[std::max(a, b)] = std::min(a, b);
    }
    for (Link& link : links_) {
      for (int& end : link.ends) end = root(end);
    }
    for (int joint = 0; joint < std::ssize(joints_); ++joint) {
      if (root(joint) == joint) continue;
      AddOnce(joints_[root(joint)].patches, joints_[joint].patches);
      joints_[joint].patches.clear();
    }
    DropSlivers();
  }

  // A face narrower than the tolerance is left with two edges between the same vertices once its
  // short ones have collapsed. It goes, and its two edges become one between its neighbours. Each
  // face is judged by its own edges, so that of two such faces side by side both go: the edge kept
  // of the first then stands, in the second, for the one that went.
  void DropSlivers() {
    std::vector<std::vector<int>> linksOf(patches_.size());
    for (int i = 0; i < std::ssize(links_); ++i) {
      if (links_[i].isCollapsed) continue;
      for (const Link::Use& use : links_[i].uses) linksOf[use.patch].push_back(i);
    }
    std::vector<int> slivers;
    for (int patch = 0; patch < std::ssize(patches_); ++patch) {
      if (IsSliver(patch, linksOf[patch])) slivers.push_back(patch);
    }
    for (int patch : slivers) DropSliver(patch, linksOf);
  }

  // The link's use by the other face than the patch.
  Link::Use UseBeyond(const Link& link, int patch) const {
    return link.uses[link.uses[0].patch == patch];
  }

  // Whether the patch is bounded by two links between the same joints, each between it and another
  // face.
  bool HasTwoSides(int patch, const std::vector<int>& links) const {
    if (links.size() != 2 || links[0] == links[1]) return false;
    const Link &first = links_[links[0]], &second = links_[links[1]];
    const bool alike = first.ends == second.ends;
    const bool reversed = first.ends[0] == second.ends[1] && first.ends[1] == second.ends[0];
    return (alike || reversed) && first.uses.size() == 2 && second.uses.size() == 2 &&
           UseBeyond(first, patch).patch != patch && UseBeyond(second, patch).patch != patch;
  }

  bool IsSliver(int patch, const std::vector<int>& links) const {
    if (!HasTwoSides(patch, links)) return false;
    const Link &first = links_[links[0]], &second = links_[links[1]];
    return AreCoincident(first.samples[first.samples.size() / 2],
                         second.samples[second.samples.size() / 2]);
  }

  void DropSliver(int patch, std::vector<std::vector<int>>& linksOf) {
    if (!HasTwoSides(patch, linksOf[patch])) return;
    const int keptIndex = linksOf[patch][0], goneIndex = linksOf[patch][1];
    Link &kept = links_[keptIndex], &gone = links_[goneIndex];
    Link::Use across = UseBeyond(gone, patch);
    across.forward = across.forward == (kept.ends == gone.ends);
    kept.uses = {UseBeyond(kept, patch), across};
    gone.isCollapsed = true;
    std::ranges::replace(linksOf[across.patch], goneIndex, keptIndex);
    linksOf[patch].clear();
    patches_[patch].isDropped = true;
    for (Joint& joint : joints_) std::erase(joint.patches, patch);
  }

  double ErrorOf(const Link& link) const {
    double tolerance = BRep_Tool::Tolerance(link.edge);
    for (int end : link.ends) {
      tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Vertex(vertexShapes_(end + 1))));
    }
    return kLinearTolerance + kErrorPerTolerance * tolerance / units_.scale;
  }

  // Not every operation tells what became of edges and vertices, so those without a history are
  // looked for among the edges that their faces had.
  void Identify(Link& link) {
    constexpr double kWidestSearch = 1e4 * kOcctTolerance;
    const double error = std::min(ErrorOf(link), kLinearTolerance + kWidestSearch / units_.scale);
    const Vec3& middle = link.samples[link.samples.size() / 2];
    const auto holdsLink = [&](const Trim& trim) {
      return trim.arc.Project(middle).distance <= error &&
             std::ranges::all_of(link.samples, [&](const Vec3& sample) {
               return trim.arc.curve.Project(sample).distance <= error;
             });
    };
    for (const Link::Use& use : link.uses) {
      for (int id : patches_[use.patch].face.origin.ids) {
        if (!link.ids.empty()) break;
        const TrimmedFace& face = provenance_.faces.at(id);
        for (const TrimIndex& index : face.TrimsNear(Box3::Around(middle, error))) {
          if (holdsLink(face.TrimAt(index))) AddOnce(link.ids, {face.TrimAt(index).edge});
        }
      }
    }
    for (int id : link.ids) {
      const Trim& trim = provenance_.edges.at(id).trim;
      for (int vertex : {trim.startVertex, trim.endVertex}) {
        for (int end : link.ends) {
          Joint& joint = joints_[end];
          if (vertex != 0 && joint.ids.empty() &&
              AreCoincident(provenance_.vertices.at(vertex).position, joint.position, error)) {
            joint.ids = {vertex};
          }
        }
      }
    }
  }

  // ---- Faces ----

  int LeaderOf(int patch) {
    while (patches_[patch].leader != patch) {
      patch = patches_[patch].leader = patches_[patches_[patch].leader].leader;
    }
    return patch;
  }

  bool WasBetween(int edge, const Brep::Face& a, const Brep::Face& b) const {
    const std::vector<int>& faces = provenance_.edges.at(edge).faces;
    return faces.size() == 2 &&
           std::ranges::is_permutation(faces, std::array{a.origin.ids[0], b.origin.ids[0]});
  }

  bool BelongTogether(const Brep::Face& a, const Brep::Face& b, const Link& link) const {
    const bool areNew = a.origin.ids.empty() || b.origin.ids.empty();
    const bool haveOneOrigin =
        std::ranges::is_permutation(a.origin.ids, b.origin.ids) &&
        (!areNew || (a.origin.madeFrom != 0 && a.origin.madeFrom == b.origin.madeFrom));
    const auto partedThem = [&](int edge) { return !areNew && WasBetween(edge, a, b); };
    if (!haveOneOrigin && (!options_.mergeFaces || std::ranges::any_of(link.ids, partedThem))) {
      return false;
    }
    if (a.surface == b.surface) return a.sense == b.sense;
    // Free-form surfaces may coincide and yet reach differently far.
    return a.surface.IsAnalytic() && b.surface.IsAnalytic() &&
           AreCoincident(a.surface, b.surface) &&
           HaveSameSense(a.surface, b.surface) == (a.sense == b.sense);
  }

  void MakeFaces() {
    for (const Link& link : links_) {
      if (link.uses.size() != 2 || link.isCollapsed) continue;
      const int a = link.uses[0].patch, b = link.uses[1].patch;
      if (a == b || !BelongTogether(patches_[a].face, patches_[b].face, link)) continue;
      const int first = LeaderOf(a), second = LeaderOf(b);
      patches_[std::max(first, second)].leader = std::min(first, second);
    }
    for (int i = 0; i < std::ssize(patches_); ++i) {
      Patch& patch = patches_[i];
      if (patch.isDropped) continue;
      if (LeaderOf(i) == i) {
        patch.index = static_cast<int>(brep_.faces.size());
        brep_.faces.push_back(patch.face);
      } else {
        patch.index = patches_[LeaderOf(i)].index;
        AddOnce(brep_.faces[patch.index].origin.ids, patch.face.origin.ids);
      }
    }
    uses_.resize(brep_.faces.size());
  }

  // ---- Vertices ----

  // Each face of the step's link, and whether it is on the left.
  std::vector<std::pair<int, bool>> SidesOf(const Step& step) const {
    std::vector<std::pair<int, bool>> sides;
    for (const Link::Use& use : links_[step.link].uses) {
      sides.emplace_back(patches_[use.patch].index, use.forward == step.forward);
    }
    std::ranges::sort(sides);
    return sides;
  }

  void KeepLinksBetweenFaces() {
    for (int i = 0; i < std::ssize(links_); ++i) {
      const auto sides = SidesOf({i});
      links_[i].isKept =
          !links_[i].isCollapsed && (sides.size() == 1 || sides[0].first != sides[1].first);
      if (!links_[i].isKept) continue;
      // An edge that is kept lies on faces that are kept.
      Require(sides.front().first != kNone, SLB_ERROR_bad_topology_c);
      joints_[links_[i].ends[0]].leaving.push_back({i, true});
      joints_[links_[i].ends[1]].leaving.push_back({i, false});
    }
  }

  Vec3 Heading(const Step& step) const {
    const BRepAdaptor_Curve curve(links_[step.link].edge);
    const double t = step.forward ? curve.FirstParameter() : curve.LastParameter();
    return SignOf(step.forward) * Unit(DirectionIn(curve.DN(t, 1).XYZ()));
  }

  Curve OfferedCurve(const Link& link) const {
    Interval range;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(link.edge, range.low, range.high);
    return curve.IsNull() ? Curve() : ImportCurve(curve, range, units_);
  }

  // Whether the surfaces are tangent at the middle of the link.
  static bool TouchAlong(const Link& link, const Surface& left, const Surface& right) {
    const Vec3& middle = link.samples[link.samples.size() / 2];
    return AreParallel(left.Project(middle).normal, right.Project(middle).normal, kSmoothAngle);
  }

  // Whether one curve runs on through the joint.
  bool IsPassedThrough(const Joint& joint) const {
    if (joint.leaving.size() != 2) return false;
    const Step &in = joint.leaving[0].Reversed(), &out = joint.leaving[1];
    const auto sides = SidesOf(out);
    if (SidesOf(in) != sides) return false;
    const Surface& left = brep_.faces[sides.front().first].surface;
    const Surface& right = brep_.faces[sides.back().first].surface;
    // Surfaces that cross have only one curve in common there, however roughly it was fitted.
    if (!AreParallel(left.Project(joint.position).normal, right.Project(joint.position).normal,
                     kSmoothAngle) &&
        !IsApex(left, joint.position, ErrorOf(links_[in.link])) &&
        !IsApex(right, joint.position, ErrorOf(links_[in.link]))) {
      return true;
    }
    if (Angle(-Heading(in.Reversed()), Heading(out)) > kSmoothAngle) return false;
    const Link &first = links_[in.link], &second = links_[out.link];
    if (in.link == out.link || (!first.ids.empty() && first.ids == second.ids)) return true;
    // Surfaces that touch all along both links have one curve in common there. Where they are
    // tangent at the joint alone and cross along a link, as at the corner of a spline that is
    // tangent there to the plane it ends on, the links may be two curves that only run on
    // smoothly.
    if (!AreCoincident(left, right) && TouchAlong(first, left, right) &&
        TouchAlong(second, left, right)) {
      return true;
    }
    const Curve a = OfferedCurve(first), b = OfferedCurve(second);
    return a && b && AreCoincident(a, b);
  }

  int AddVertex(const Joint& joint) {
    Brep::Vertex vertex{.position = joint.position, .origin = {joint.ids}};
    if (!joint.ids.empty()) {
      const Provenance::Vertex& old = provenance_.vertices.at(joint.ids[0]);
      vertex.position = old.position;
      vertex.tolerance = old.tolerance;
    }
    brep_.vertices.push_back(vertex);
    return static_cast<int>(brep_.vertices.size()) - 1;
  }

  // A vertex that had no more than two edges to begin with is there because somebody wanted it.
  void MakeVertices() {
    const auto wasWanted = [&](int id) { return provenance_.vertices.at(id).edgeEnds <= 2; };
    for (Joint& joint : joints_) {
      joint.isKept = !joint.leaving.empty() &&
                     (std::ranges::any_of(joint.ids, wasWanted) || !IsPassedThrough(joint));
      if (joint.isKept) joint.index = AddVertex(joint);
    }
  }

  void AddIfApex(Joint joint) {
    constexpr double kNearApex = 1e3 * kOcctTolerance;
    if (!joint.leaving.empty() || joint.patches.empty()) return;
    Brep::Face& face = brep_.faces[patches_[joint.patches[0]].index];
    if (!IsApex(face.surface, joint.position, kNearApex / units_.scale)) return;
    joint.position = std::ranges::min(PolesOf(face.surface), {}, [&](const Pole& pole) {
                       return Distance(pole.position, joint.position);
                     }).position;
    face.loops.push_back({.vertex = AddVertex(joint)});
  }

  // ---- Edges ----

  const Joint& EndOf(const Step& step) const {
    return joints_[links_[step.link].ends[step.forward]];
  }

  // The steps from `first` on, as far as a vertex or once round.
  std::vector<Step> RunFrom(const Step& first) const {
    std::vector<Step> run{first};
    while (!EndOf(run.back()).isKept) {
      const std::vector<Step>& leaving = EndOf(run.back()).leaving;
      const Step next = leaving[leaving[0] == run.back().Reversed()];
      if (next == first) break;
      run.push_back(next);
    }
    return run;
  }

  void MakeEdges() {
    for (int i = 0; i < std::ssize(links_); ++i) {
      if (!links_[i].isKept || links_[i].isTaken) continue;
      AddEdge(RunFrom(RunFrom({i, false}).back().Reversed()));
    }
  }

  void AddEdge(const std::vector<Step>& run) {
    Brep::Edge edge{.start = EndOf(run.front().Reversed()).index, .end = EndOf(run.back()).index};
    RoughEdge rough{.offered = OfferedCurve(links_[run.front().link])};
    for (const Step& step : run) {
      Link& link = links_[step.link];
      link.isTaken = true;
      AddOnce(edge.origin.ids, link.ids);
      rough.error = std::max(rough.error, ErrorOf(link));
      for (const Link::Use& use : link.uses)
        rough.error = std::max(rough.error, patches_[use.patch].error);
      if (!step.forward) std::ranges::reverse(link.samples);
      if (!rough.samples.empty()) rough.samples.pop_back();
      rough.samples.insert(rough.samples.end(), link.samples.begin(), link.samples.end());
    }
    for (int id : edge.origin.ids) rough.inherited.push_back(provenance_.edges.at(id).trim);
    std::ranges::sort(rough.inherited, {}, &Trim::edge);
    for (const auto& [face, isLeft] : SidesOf(run.front())) {
      rough.faces.push_back(face);
      uses_[face].push_back({static_cast<int>(brep_.edges.size()), isLeft});
    }
    brep_.edges.push_back(std::move(edge));
    rough_.push_back(std::move(rough));
  }

  const Units& units_;
  const Provenance& provenance_;
  const ImportOptions& options_;
  TopTools_IndexedMapOfShape vertexShapes_;  // Counted from 1, and parallel to the joints
  TopTools_IndexedMapOfShape edgeShapes_;    // and to the links.
  std::vector<Patch> patches_;
  std::vector<Link> links_;
  std::vector<Joint> joints_;

  Brep brep_;
  std::vector<RoughEdge> rough_;              // By edge.
  std::vector<std::vector<Brep::Use>> uses_;  // By face.
};

}  // namespace

Brep Import(const TopoDS_Shape& shape, const Units& units, const Provenance& provenance,
            const ImportOptions& options) {
  return Importer(units, provenance, options).Run(shape);
}

void ApplyAsSolid(Editor& editor, Tag body, const Brep& brep) {
  Require(!brep.faces.empty(), SLB_ERROR_operation_failed_c);
  ApplyBrep(editor, body, brep);
  Require(CheckBody(body, {.max_faults = 1}).empty(), SLB_ERROR_operation_failed_c);
}

}  // namespace corvane::bridge
