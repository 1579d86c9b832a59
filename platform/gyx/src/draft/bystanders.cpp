/*
 * Splits a body into groups of faces joined across edges that lie on no inner loop, and sets aside
 * the groups that stand in inner loops of other faces. The constructor collects their faces and
 * footing loops, Rest gives what remains with those loops removed, and PutBack copies loops and
 * faces into the boundary made from it. PutBack reads them from the model, so it must run before
 * the body is rewritten.
 */
#include "draft/bystanders.h"

#include <algorithm>
#include <map>

#include "corvane/geom/body_shape.h"

namespace gyx {
namespace {

// Faces that hang together other than by inner loops.
struct Component {
  Tags faces;
  std::set<Tag> footings;
  // Also set by a fin without a mate, so an open edge keeps the component in the body.
  bool bearsOthers = false;
};

std::set<Tag> InnerLoopsOf(Tag body) {
  std::set<Tag> loops;
  for (Tag face : FacesOf(body)) {
    const TrimmedFace shape = ShapeOfFace(face);
    for (int i = 0; i < std::ssize(shape.Loops()) && shape.Loops().size() > 1; ++i) {
      if (shape.KindOfLoop(i) == LoopKind::kInner) loops.insert(shape.Loops()[i].id);
    }
  }
  return loops;
}

// `first` must already be in `seen`, or a neighbour would list it again. On a plate with a drilled
// boss, the boss bears the hole's inner loop and stays, while the hole can be left out.
Component ComponentOf(Tag first, const std::set<Tag>& innerLoops, std::set<Tag>& seen) {
  Component component{{first}};
  // Indexed because the list grows while it is walked.
  for (std::size_t i = 0; i < component.faces.size(); ++i) {
    for (Tag fin : FinsOf(component.faces[i])) {
      const Tag mate = MateOf(fin);
      if (!mate || innerLoops.contains(GetFin(fin).loop)) {
        component.bearsOthers = true;
      } else if (innerLoops.contains(GetFin(mate).loop)) {
        component.footings.insert(GetFin(mate).loop);
      } else if (seen.insert(FaceOfFin(mate)).second) {
        component.faces.push_back(FaceOfFin(mate));
      }
    }
  }
  return component;
}

// Leaving a feature out fills it in or takes it away, which must not affect a pin that stands free
// in a hole, or a cavity within a boss.
bool HasNothingWithin(const Component& component) {
  std::set<Tag> known(component.faces.begin(), component.faces.end());
  // The host faces touch the component at its footings and would fail the distance test below.
  for (Tag loop : component.footings) known.insert(GetLoop(loop).face);
  Box3 box;
  for (Tag face : component.faces) box.Add(BoundsOfTopology(face));
  return std::ranges::all_of(FacesNear(BodyOf(component.faces.front()), box), [&](Tag face) {
    // A box of 6 by 8 by 0 has a diagonal of 10, so an unknown face must lie more than 5 from its
    // centre.
    return known.contains(face) ||
           ShapeOfFace(face).Nearest(box.Centre()).distance > box.Diagonal() / 2;
  });
}

bool IsUndisturbed(const Component& component, const PassedShapes& passed) {
  const auto isOwn = [&](Tag fin) {
    return std::ranges::count(component.faces, FaceOfFin(MateOf(fin))) > 0;
  };
  // Rest drops a footing loop whole, so each of its fins must border this component and no other.
  const auto isWhollyOwn = [&](Tag loop) { return std::ranges::all_of(FinsOf(loop), isOwn); };
  // The face check comes last, so it runs only for components that pass the other tests.
  return !component.bearsOthers && !component.footings.empty() &&
         std::ranges::all_of(component.footings, isWhollyOwn) && HasNothingWithin(component) &&
         CheckFaces(component.faces, {.max_faults = 1}, {&passed, 1}).empty();
}

// Copies topology of the model into a boundary, each entity once.
class BrepWriter {
 public:
  explicit BrepWriter(Brep& brep) : brep_(brep) {}

  Brep::Loop Loop(Tag loop) {
    Brep::Loop copy{.vertex = Vertex(GetLoop(loop).vertex)};
    for (Tag fin : GetLoop(loop).fins)
      copy.uses.push_back({Edge(GetFin(fin).edge), GetFin(fin).positive});
    return copy;
  }

  void Face(Tag face) {
    Brep::Face copy{SurfaceOf(face), GetFace(face).sense, {}, {{face}}};
    for (Tag loop : LoopsOf(face)) copy.loops.push_back(Loop(loop));
    brep_.faces.push_back(std::move(copy));
  }

 private:
  int Vertex(Tag vertex) {
    if (!vertex) return Brep::kNoVertex;
    const auto [found, isNew] = places_.try_emplace(vertex, brep_.vertices.size());
    if (isNew)
      brep_.vertices.push_back({PositionOf(vertex), GetVertex(vertex).tolerance, {{vertex}}});
    return found->second;
  }

  int Edge(Tag edge) {
    // `found` stays valid while Vertex adds to the same map, since inserting into a std::map
    // leaves iterators alone.
    const auto [found, isNew] = places_.try_emplace(edge, brep_.edges.size());
    if (isNew) {
      const EdgeRecord& record = GetEdge(edge);
      brep_.edges.push_back({ArcOfEdge(edge),
                             record.sense,
                             Vertex(record.start),
                             Vertex(record.end),
                             record.tolerance,
                             {{edge}}});
    }
    return found->second;
  }

  Brep& brep_;
  // Holds vertices and edges alike; each value is an index into the vector of its own kind.
  std::map<Tag, int> places_;
};

}  // namespace

Bystanders::Bystanders(Tag body, const PassedShapes& passed) {
  const std::set<Tag> innerLoops = InnerLoopsOf(body);
  std::set<Tag> seen;
  for (Tag face : FacesOf(body)) {
    if (!seen.insert(face).second) continue;
    const Component component = ComponentOf(face, innerLoops, seen);
    if (!IsUndisturbed(component, passed)) continue;
    faces_.insert(component.faces.begin(), component.faces.end());
    footings_.insert(component.footings.begin(), component.footings.end());
  }
}

std::vector<TrimmedFace> Bystanders::Rest(Tag body) const {
  std::vector<TrimmedFace> rest;
  for (Tag face : FacesOf(body)) {
    if (Has(face)) continue;
    const TrimmedFace shape = ShapeOfFace(face);
    std::vector<TrimLoop> loops = shape.Loops();
    std::erase_if(loops, [&](const TrimLoop& loop) { return footings_.contains(loop.id); });
    // The face keeps its tag as id, by which PutBack finds its pieces.
    rest.emplace_back(shape.GetSurface(), shape.Sense(), std::move(loops), face);
  }
  return rest;
}

// When this returns false, some loops may already have been added to `solid`.
bool Bystanders::PutBack(Brep& solid) const {
  std::map<Tag, std::vector<std::pair<int, TrimmedFace>>> pieces;  // Of each face that went in.
  for (int i = 0; i < std::ssize(solid.faces); ++i) {
    // Shapes are taken before any loop is added, so one footing put back does not affect the
    // search for the next.
    for (Tag source : solid.faces[i].origin.ids) pieces[source].emplace_back(i, solid.Shape(i));
  }
  // One writer serves both loops and faces, so an edge between a host and a bystander gets a
  // single index and joins them.
  BrepWriter writer(solid);
  for (Tag loop : footings_) {
    const TrimmedFace host = ShapeOfFace(GetLoop(loop).face);
    const Vec3 point = host.GetSurface().Project(ArcOfEdge(EdgesOf(loop).front()).At(0.5)).position;
    const auto& candidates = pieces[host.Id()];
    const auto piece = std::ranges::find_if(candidates, [&](const auto& candidate) {
      // A host may be cut into several pieces, or have one that is turned; a host with none left
      // has an empty list and fails.
      return candidate.second.Locate(point).kind == FaceLocation::kInside &&
             Dot(candidate.second.Normal(point), host.Normal(point)) > 0;
    });
    if (piece == candidates.end()) return false;
    solid.faces[piece->first].loops.push_back(writer.Loop(loop));
  }
  for (Tag face : faces_) writer.Face(face);
  return true;
}

}  // namespace gyx
