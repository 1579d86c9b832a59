// Loops of a plain boundary, and writing one into a body.

#include "corvane/brep.h"

#include <map>
#include <set>

#include "geom/face_chart.h"

namespace corvane {
namespace {

// ---- Loops ----

// The step from the start of a use to the point about `distance` along it.
Vec3 Departure(const Brep& brep, const Brep::Use& use, double distance) {
  const Brep::Edge& edge = brep.edges[use.edge];
  const auto& [curve, range] = edge.arc;
  const bool forward = use.positive == edge.sense;
  const double from = forward ? range.low : range.high;
  const double step =
      distance / Length(curve.Evaluate(from, forward ? Side::kAbove : Side::kBelow).first);
  return curve.Position(forward ? from + step : from - step) - curve.Position(from);
}

// Where a boundary touches itself, the way on is the sharpest turn to the left. Edges may leave
// the vertex tangent to each other, so they are compared a little way along.
size_t SharpestLeft(const Brep& brep, const Brep::Face& face, const Brep::Use& arriving,
                    const std::vector<Brep::Use>& uses, const std::vector<size_t>& choices) {
  constexpr double kShareOfShortest = 0.01;
  double shortest = LengthOf(brep.edges[arriving.edge].arc).amount;
  for (size_t choice : choices) {
    shortest = std::min(shortest, LengthOf(brep.edges[uses[choice].edge].arc).amount);
  }
  const double distance = kShareOfShortest * shortest;
  const Vec3 normal = (face.sense ? 1 : -1) *
                      face.surface.Project(brep.vertices[brep.EndOf(arriving)].position).normal;
  const Vec3 back = Departure(brep, {arriving.edge, !arriving.positive}, distance);
  return std::ranges::min(choices, {}, [&](size_t choice) {
    const Vec3 on = Departure(brep, uses[choice], distance);
    return WrapFrom(std::atan2(Determinant(on, back, normal), Dot(on, back)), 0, kTwoPi);
  });
}

// ---- History ----

// Decides which old entity of one class each new one continues, and tells the editor of the rest.
class Succession {
 public:
  template <typename Item, typename Size>
  Succession(Editor& editor, Tags old, const std::vector<Item>& items, Size&& sizeOf)
      : editor_(editor), old_(std::move(old)), tags_(items.size(), SLB_null_tag) {
    for (int i = 0; i < std::ssize(items); ++i) {
      origins_.push_back(&items[i].origin);
      for (Tag source : items[i].origin.ids) images_[source].push_back(i);
    }
    for (Tag source : old_) {
      std::vector<int> free = images_[source];
      std::erase_if(free, [&](int image) { return tags_[image] != SLB_null_tag; });
      if (free.empty()) continue;
      tags_[free.size() == 1 ? free[0] : std::ranges::max(free, {}, sizeOf)] = source;
      kept_.insert(source);
    }
  }

  // Null for an item that has still to be made.
  Tag& TagOf(int item) { return tags_[item]; }
  const Tags& All() const { return tags_; }

  // Once every item has its tag.
  void NoteBirths() {
    for (size_t i = 0; i < tags_.size(); ++i) {
      const auto& [sources, madeFrom] = *origins_[i];
      if (sources.empty()) {
        editor_.Track(SLB_track_create_c, {&madeFrom, madeFrom != 0 ? 1u : 0u}, {&tags_[i], 1});
      }
      for (Tag source : sources) {
        if (tags_[i] != HeirOf(source)) editor_.NoteSplit(source, tags_[i]);
      }
    }
  }

  // Once nothing refers to the entities that were not kept.
  void RetireRest() {
    for (Tag source : old_) {
      const Tag heir = HeirOf(source);
      if (heir == SLB_null_tag) {
        editor_.Delete(source);
      } else if (heir != source) {
        editor_.MergeInto(source, heir);
      }
    }
  }

 private:
  Tag HeirOf(Tag source) const {
    if (kept_.contains(source)) return source;
    const std::vector<int>& images = images_.at(source);
    return images.empty() ? SLB_null_tag : tags_[images.front()];
  }

  Editor& editor_;
  Tags old_;  // In identifier order, so that the older has the first claim.
  Tags tags_;
  std::vector<const Brep::Origin*> origins_;
  std::map<Tag, std::vector<int>> images_;
  std::set<Tag> kept_;
};

class BrepWriter {
 public:
  BrepWriter(Editor& editor, Tag body, const Brep& brep)
      : editor_(editor),
        body_(body),
        brep_(brep),
        vertices_(editor, VerticesOf(body), brep.vertices, [](int) { return 0; }),
        edges_(editor, EdgesOf(body), brep.edges,
               [&](int edge) { return LengthOf(brep.edges[edge].arc).amount; }),
        faces_(editor, FacesOf(body), brep.faces,
               [&](int face) { return brep.Shape(face).Area().amount; }),
        turned_(brep.edges.size()) {}

  Tags Write() {
    for (int i = 0; i < std::ssize(brep_.vertices); ++i) WriteVertex(i);
    for (int i = 0; i < std::ssize(brep_.edges); ++i) WriteEdge(i);
    for (int i = 0; i < std::ssize(brep_.faces); ++i) WriteFace(i);
    for (Succession* each : {&faces_, &edges_, &vertices_}) each->NoteBirths();
    for (Succession* each : {&faces_, &edges_, &vertices_}) each->RetireRest();
    editor_.RebuildShells(body_);
    return faces_.All();
  }

 private:
  Tag VertexTag(int index) {
    return index == Brep::kNoVertex ? SLB_null_tag : vertices_.TagOf(index);
  }

  void WriteVertex(int index) {
    const Brep::Vertex& vertex = brep_.vertices[index];
    Tag& tag = vertices_.TagOf(index);
    if (tag == SLB_null_tag) tag = editor_.MakeVertex(body_, vertex.position);
    editor_.SetPosition(tag, vertex.position);
    editor_.SetTolerance(tag, vertex.tolerance);
  }

  // An edge that lives on keeps its direction.
  void WriteEdge(int index) {
    const Brep::Edge& edge = brep_.edges[index];
    Tag& tag = edges_.TagOf(index);
    Tag start = VertexTag(edge.start), end = VertexTag(edge.end);
    if (tag == SLB_null_tag) {
      tag = editor_.MakeEdge(body_, edge.arc.curve, edge.sense, start, end);
    } else {
      turned_[index] = GeometryOf(tag) != SLB_null_tag && CurveOf(tag) == edge.arc.curve &&
                       GetEdge(tag).sense != edge.sense;
      if (turned_[index]) std::swap(start, end);
      editor_.SetCurve(tag, edge.arc.curve, edge.sense != turned_[index]);
      editor_.SetVertices(tag, start, end);
    }
    editor_.SetTolerance(tag, edge.tolerance);
  }

  void WriteFace(int index) {
    const Brep::Face& face = brep_.faces[index];
    Tag& tag = faces_.TagOf(index);
    if (tag == SLB_null_tag) tag = editor_.MakeFace(body_, face.surface, face.sense);
    editor_.SetSurface(tag, face.surface, face.sense);
    std::vector<LoopPlan> plans;
    for (const Brep::Loop& loop : face.loops) {
      LoopPlan& plan = plans.emplace_back(LoopPlan{.vertex = VertexTag(loop.vertex)});
      for (const Brep::Use& use : loop.uses) {
        plan.uses.push_back({edges_.TagOf(use.edge), use.positive != turned_[use.edge]});
      }
    }
    editor_.SetBoundary(tag, plans);
  }

  Editor& editor_;
  Tag body_;
  const Brep& brep_;
  Succession vertices_;
  Succession edges_;
  Succession faces_;
  std::vector<bool> turned_;  // By edge: the body's runs the other way.
};

}  // namespace

void Brep::AddLoops(int face, const std::vector<Use>& uses) {
  std::map<int, std::vector<size_t>> leaving;
  for (size_t i = 0; i < uses.size(); ++i) leaving[StartOf(uses[i])].push_back(i);
  std::vector<bool> taken(uses.size());
  size_t first = 0;
  // A use that an earlier loop took is no way on. Where a ring touches a loop at a vertex, all
  // three leave it along one tangent, and the sharpest turn back from the ring may be the loop's.
  const auto after = [&](size_t use) {
    if (EndOf(uses[use]) == kNoVertex) return use;
    std::vector<size_t> choices = leaving[EndOf(uses[use])];
    std::erase_if(choices, [&](size_t choice) { return taken[choice] && choice != first; });
    Require(!choices.empty(), SLB_ERROR_bad_topology_c);
    return choices.size() == 1 ? choices[0]
                               : SharpestLeft(*this, faces[face], uses[use], uses, choices);
  };

  for (; first < uses.size(); ++first) {
    if (taken[first]) continue;
    Loop loop;
    size_t use = first;
    for (; !taken[use]; use = after(use)) {
      taken[use] = true;
      loop.uses.push_back(uses[use]);
    }
    Require(use == first, SLB_ERROR_bad_topology_c);
    faces[face].loops.push_back(std::move(loop));
  }
}

TrimmedFace Brep::Shape(int face) const {
  const auto toleranceAt = [&](int vertex) {
    return vertex == kNoVertex ? 0 : vertices[vertex].tolerance;
  };
  std::vector<TrimLoop> shapes;
  for (const Loop& loop : faces[face].loops) {
    TrimLoop& shape = shapes.emplace_back(TrimLoop{.vertex = loop.vertex + 1});
    if (loop.vertex != kNoVertex) shape.point = vertices[loop.vertex].position;
    for (const Use& use : loop.uses) {
      const Edge& edge = edges[use.edge];
      shape.trims.push_back({edge.arc, use.positive == edge.sense, use.edge + 1, StartOf(use) + 1,
                             EndOf(use) + 1,
                             std::max({kLinearTolerance, edge.tolerance, toleranceAt(edge.start),
                                       toleranceAt(edge.end)})});
    }
  }
  return {faces[face].surface, faces[face].sense, std::move(shapes), face + 1};
}

bool IsApex(const Surface& surface, const Vec3& point, double tolerance) {
  if (surface.As<Sphere>()) return false;
  return std::ranges::any_of(PolesOf(surface), [&](const Pole& pole) {
    return AreCoincident(pole.position, point, tolerance);
  });
}

Tags ApplyBrep(Editor& editor, Tag body, const Brep& brep) {
  return BrepWriter(editor, body, brep).Write();
}

}  // namespace corvane
