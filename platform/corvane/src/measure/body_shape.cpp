/*
 * Turns the topology of a body into shapes that can be measured, and caches what is costly to
 * find. Edges give arcs, arcs with a direction and tolerance become the trims of a face, and the
 * faces of a body go either into one cached list with a box tree, for volume and containment, or
 * into an index that is patched as faces change. Separately, topology is broken into faces, edges
 * and vertices whose boxes are added up, and the bound on looseness is taken from that box.
 */
#include "corvane/geom/body_shape.h"

#include <unordered_map>

#include "corvane/model.h"

namespace corvane {
namespace {

// A fin runs with the curve when its direction along the edge agrees with the edge's sense, so two
// reversals cancel: a fin that is not positive, on an edge of false sense, is forward.
Trim TrimOf(Tag fin) {
  const FinRecord& record = GetFin(fin);
  return {.arc = ArcOfEdge(record.edge),
          .forward = record.positive == GetEdge(record.edge).sense,
          .edge = record.edge,
          .startVertex = FinStart(fin),
          .endVertex = FinEnd(fin),
          .tolerance = ToleranceOf(record.edge)};
}

// An edge without a curve has no length, and so no trim.
TrimLoop TrimLoopOf(Tag loop) {
  const LoopRecord& record = GetLoop(loop);
  TrimLoop trims{.id = loop};
  trims.trims.reserve(record.fins.size());
  for (Tag fin : record.fins) {
    if (GeometryOf(GetFin(fin).edge) != SLB_null_tag) trims.trims.push_back(TrimOf(fin));
  }
  if (trims.trims.empty()) {
    // With no trims left the loop is a single point: its own vertex if it has no fins, otherwise
    // the start of the first fin.
    trims.vertex = record.fins.empty() ? record.vertex : FinStart(record.fins[0]);
    Require(trims.vertex != SLB_null_tag, SLB_ERROR_no_geometry_c);
    trims.point = PositionOf(trims.vertex);
  }
  return trims;
}

// The boxes of a body's faces, kept up to date by looking only at the faces that changed.
class FaceIndex {
 public:
  Tags FacesNear(Tag body, const Box3& box) {
    Refresh(body);
    Tags near;
    for (int item : tree_.Overlapping(box)) near.push_back(faces_[item]);
    // Sorted by tag, so the order does not depend on how the tree was built.
    std::ranges::sort(near);
    return near;
  }

 private:
  static Box3 BoxOf(Tag face) { return ShapeOfFace(face).Bounds().Inflated(kLinearTolerance); }

  void Refresh(Tag body) {
    // Should a face fail to give its box, the next enquiry starts afresh.
    std::uint64_t cursor = std::exchange(cursor_, 0);
    const std::optional<Tags> changed = FacesChangedSince(body, cursor);
    if (changed) updates_ += changed->size();
    // Changes are patched in until their total since the last rebuild exceeds the number of items.
    // With 100 items, 60 changes are patched, but 50 more make 110 and everything is rebuilt.
    if (changed && updates_ <= faces_.size()) {
      for (Tag face : *changed) Update(body, face);
    } else {
      Rebuild(body);
    }
    cursor_ = cursor;
  }

  void Update(Tag body, Tag face) {
    const bool present = IsLive(face) && BodyOf(face) == body;
    if (const auto known = items_.find(face); known != items_.end()) {
      // A face that has died or left the body keeps its item with an empty box, so the other item
      // numbers stay valid; if it comes back, the same item is used again.
      tree_.Update(known->second, present ? BoxOf(face) : Box3{});
    } else if (present) {
      items_[face] = tree_.Add(BoxOf(face));
      // The number from Add must be this face's place in faces_, since FacesNear reads the list by
      // item.
      faces_.push_back(face);
    }
  }

  void Rebuild(Tag body) {
    faces_ = FacesOf(body);
    items_.clear();
    std::vector<Box3> boxes;
    for (Tag face : faces_) {
      items_[face] = static_cast<int>(boxes.size());
      boxes.push_back(BoxOf(face));
    }
    tree_ = BoxTree(boxes);
    updates_ = 0;
  }

  std::uint64_t cursor_ = 0;
  size_t updates_ = 0;  // Since the tree was balanced.
  BoxTree tree_;
  Tags faces_;  // By item.
  std::unordered_map<Tag, int> items_;
};

// All the faces of a body, for enquiries that need every one.
struct BodyShape {
  std::vector<TrimmedFace> faces;
  BoxTree tree;
};

std::shared_ptr<const BodyShape> ShapeOfBody(Tag body) {
  RequireClass(body, SLB_CLASS_body);
  return Cached<BodyShape>(body, [&] {
    BodyShape shape;
    for (Tag face : FacesOf(body)) shape.faces.push_back(ShapeOfFace(face));
    shape.tree = TreeOf(shape.faces);
    return shape;
  });
}

// Of a whole body, or only those in one of its shells.
Tags ShellMembers(Tag body, Tag shell) {
  Tags members = FacesOf(shell != SLB_null_tag ? shell : body);
  const auto isWanted = [&](Tag itsShell) { return shell == SLB_null_tag || itsShell == shell; };
  if (BodyTypeOf(body) == SLB_BODY_type_solid_c) return members;
  for (Tag edge : EdgesOf(body)) {
    if (FinsOf(edge).empty() && isWanted(GetEdge(edge).shell)) members.push_back(edge);
  }
  for (Tag vertex : VerticesOf(body)) {
    if (EdgesOf(vertex).empty() && LoopsOf(vertex).empty() && isWanted(GetVertex(vertex).shell)) {
      members.push_back(vertex);
    }
  }
  return members;
}

Box3 BoundsOfElement(Tag element) {
  const SLB_class elementClass = ClassOf(element);
  // Without geometry, a face or vertex gives an empty box, while an edge is boxed by its vertices.
  if (GeometryOf(element) == SLB_null_tag) {
    Box3 box;
    if (elementClass != SLB_CLASS_edge) return box;
    for (Tag vertex : VerticesOf(element)) box.Add(BoundsOfElement(vertex));
    return box;
  }
  if (elementClass == SLB_CLASS_face) return ShapeOfFace(element).Bounds();
  return elementClass == SLB_CLASS_edge ? ArcOfEdge(element).Bounds()
                                        : Box3::Around(PositionOf(element));
}

}  // namespace

Arc ArcOfEdge(Tag edge) {
  RequireClass(edge, SLB_CLASS_edge);
  const Curve& curve = CurveOf(edge);
  // Finding the vertices on any other curve takes a search, which is worth remembering.
  if (curve.As<Line>() || curve.As<Circle>()) return {curve, EdgeRange(edge)};
  return {curve, *Cached<Interval>(edge, [&] { return EdgeRange(edge); })};
}

std::optional<EdgeSides> SidesOfEdge(Tag edge) {
  const bool sense = GetEdge(edge).sense;
  const Tags fins = FinsOf(edge);
  if (fins.size() != 2) return std::nullopt;
  // Only the first fin is examined; the second is taken to run the other way. The left face is the
  // one whose fin runs with the curve, so on an edge of false sense it is the face of the fin that
  // is not positive.
  const bool firstIsLeft = GetFin(fins[0]).positive == sense;
  const Tag left = FaceOfFin(fins[firstIsLeft ? 0 : 1]),
            right = FaceOfFin(fins[firstIsLeft ? 1 : 0]);
  return EdgeSides{ArcOfEdge(edge), SurfaceOf(left), GetFace(left).sense, SurfaceOf(right),
                   GetFace(right).sense};
}

TrimmedFace ShapeOfFace(Tag face) {
  RequireClass(face, SLB_CLASS_face);
  return *Cached<TrimmedFace>(face, [&] {
    std::vector<TrimLoop> loops;
    for (Tag loop : LoopsOf(face)) loops.push_back(TrimLoopOf(loop));
    return TrimmedFace(SurfaceOf(face), GetFace(face).sense, std::move(loops), face);
  });
}

Tags ElementsOf(Tag topology) {
  RequireClass(topology, SLB_CLASS_topol);
  switch (ClassOf(topology)) {
    case SLB_CLASS_body:
      return ShellMembers(topology, SLB_null_tag);
    case SLB_CLASS_shell:
      return ShellMembers(BodyOf(topology), topology);
    case SLB_CLASS_region: {
      Tags elements;
      for (Tag shell : ShellsOf(topology)) {
        std::ranges::copy(ElementsOf(shell), std::back_inserter(elements));
      }
      return elements;
    }
    case SLB_CLASS_loop:
      return GetLoop(topology).fins.empty() ? VerticesOf(topology) : EdgesOf(topology);
    case SLB_CLASS_fin:
      return {GetFin(topology).edge};
    default:
      return {topology};
  }
}

// An edge is at least as loose as its ends: a tolerance of 0 with ends of 0.02 and 0.05 gives
// 0.05, if kLinearTolerance is smaller. That floor reaches the edge through its vertices; a ring
// does not ask any, so it is applied directly.
double ToleranceOf(Tag edgeOrVertex) {
  if (ClassOf(edgeOrVertex) == SLB_CLASS_vertex) {
    return std::max(kLinearTolerance, GetVertex(edgeOrVertex).tolerance);
  }
  const EdgeRecord& edge = GetEdge(edgeOrVertex);
  if (edge.IsRing()) return std::max(kLinearTolerance, edge.tolerance);
  return std::max({edge.tolerance, ToleranceOf(edge.start), ToleranceOf(edge.end)});
}

Box3 BoundsOfTopology(Tag topology) {
  Box3 box;
  for (Tag element : ElementsOf(topology)) box.Add(BoundsOfElement(element));
  return box;
}

double LoosenessBound(Tag body) { return LoosenessBoundWithin(BoundsOfTopology(body)); }

double LoosenessBoundWithin(const Box3& box) {
  // A box of 3 by 4 by 12 has a diagonal of 13, so its bound is 0.13.
  constexpr double kShareOfSize = 1e-2;
  return kShareOfSize * Distance(box.low, box.high);
}

Tags FacesNear(Tag body, const Box3& box) {
  RequireClass(body, SLB_CLASS_body);
  return Companion<FaceIndex>(body).FacesNear(body, box);
}

double VolumeOfBody(Tag body) { return VolumeOf(ShapeOfBody(body)->faces).amount; }

double VolumeOfBody(Tag body, const Vec3& apex) {
  return VolumeOf(ShapeOfBody(body)->faces, apex).amount;
}

Containment Classify(const Vec3& point, Tag body) {
  const std::shared_ptr<const BodyShape> shape = ShapeOfBody(body);
  return Classify(point, shape->faces, shape->tree);
}

}  // namespace corvane
