#include "corvane/call.h"
#include "corvane/convert.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/distance.h"
#include "corvane/ranges.h"
#include "geom/numerics.h"

using namespace corvane;

namespace {

using Approaches = std::vector<Approach>;

// Whatever a distance is measured to. A surface is whole, a face bounded.
using Target = std::variant<Vec3, Arc, Surface, TrimmedFace>;

Approaches Between(const Vec3& from, const Vec3& to) { return {{Distance(from, to), from, to}}; }

Approaches Swapped(Approaches approaches) {
  for (Approach& approach : approaches) approach = approach.Swapped();
  return approaches;
}

// Nearest first. To a face, only the nearest.
Approaches Measure(const Target& first, const Target& second) {
  if (first.index() > second.index()) return Swapped(Measure(second, first));
  return std::visit(
      Match{[](const Vec3& a, const Vec3& b) { return Between(a, b); },
            [](const Vec3& a, const Arc& b) {
              const bool simple = b.curve.As<Line>() || b.curve.As<Circle>();
              return simple ? Between(a, b.Project(a).position) : Swapped(LocalApproaches(b, a));
            },
            [](const Vec3& a, const Surface& b) { return Between(a, b.Project(a).position); },
            [](const Vec3& a, const TrimmedFace& b) { return Between(a, b.Nearest(a).position); },
            [](const Arc& a, const Arc& b) { return LocalApproaches(a, b); },
            [](const Arc& a, const Surface& b) { return LocalApproaches(a, b); },
            [](const Arc& a, const TrimmedFace& b) { return Approaches{ClosestApproach(a, b)}; },
            [](const Surface& a, const Surface& b) { return LocalApproaches(a, b); },
            [](const Surface& a, const TrimmedFace& b) {
              return Approaches{ClosestApproach(TrimmedFace::Patch(a, a.Range()), b)};
            },
            [](const TrimmedFace& a, const TrimmedFace& b) {
              return Approaches{ClosestApproach(a, b)};
            },
            [](const auto&, const auto&) -> Approaches { Fail(SLB_ERROR_unsupported_c); }},
      first, second);
}

// ---- Geometry ----

Target TargetOfGeometry(Tag geometry) {
  RequireClass(geometry, SLB_CLASS_geom);
  if (IsA(geometry, SLB_CLASS_surf)) return SurfaceOf(geometry);
  if (IsA(geometry, SLB_CLASS_curve)) return Arc::Whole(CurveOf(geometry));
  return PositionOf(geometry);
}

// `from` is the other end of the distance: it leans along the shape only where a border holds it.
SLB_range_end_s EndOnGeometry(Tag geometry, const Vec3& position, const Vec3& from) {
  constexpr double kLeaning = 1e-6;
  SLB_range_end_s end{.entity = geometry, .position = ToRecord(position)};
  const Vec3 gap = from - position;
  const double slack = kLinearTolerance + kLeaning * Length(gap);
  if (IsA(geometry, SLB_CLASS_curve)) {
    const Curve& curve = CurveOf(geometry);
    end.parameters[0] = curve.Project(position).parameter;
    const Arc whole = Arc::Whole(curve);
    end.at_boundary =
        curve.Period() == 0 &&
        (AreCoincident(position, whole.At(0)) || AreCoincident(position, whole.At(1))) &&
        std::abs(Dot(gap, curve.Tangent(end.parameters[0]))) > slack;
  } else if (IsA(geometry, SLB_CLASS_surf)) {
    const SurfaceFoot foot = SurfaceOf(geometry).Project(position);
    end.parameters[0] = foot.uv.u;
    end.parameters[1] = foot.uv.v;
    end.at_boundary = Length(Reject(gap, foot.normal)) > slack;
  }
  return end;
}

std::vector<SLB_range_vector_r_s> RangesToPoint(Tag geometry, const SLB_vector_s& point) {
  std::vector<SLB_range_vector_r_s> results;
  for (const Approach& approach : Measure(TargetOfGeometry(geometry), ReadVector(point))) {
    results.push_back({SLB_range_found_c, approach.distance,
                       EndOnGeometry(geometry, approach.first, approach.second)});
  }
  return results;
}

std::vector<SLB_range_r_s> RangesBetween(Tag first, Tag second, const SLB_GEOM_range_o_s& options) {
  const auto targetOf = [&](Tag geometry, int end) -> Target {
    if (!options.have_uvbox[end] || !IsA(geometry, SLB_CLASS_surf))
      return TargetOfGeometry(geometry);
    return TrimmedFace::Patch(SurfaceOf(geometry), ReadUVBox(options.uvbox[end]));
  };
  std::vector<SLB_range_r_s> results;
  for (const auto& [distance, a, b] : Measure(targetOf(first, 0), targetOf(second, 1))) {
    results.push_back(
        {SLB_range_found_c, distance, {EndOnGeometry(first, a, b), EndOnGeometry(second, b, a)}});
  }
  return results;
}

template <class Result>
Result FirstOf(const std::vector<Result>& results) {
  return results.empty() ? Result{} : results.front();
}

// ---- Topology ----

// The faces, edges and vertices of some topology that have geometry, with a tree over their boxes.
class ElementSet {
 public:
  explicit ElementSet(SLB_tags topologies) {
    std::vector<Box3> boxes;
    for (Tag topology : topologies) {
      for (Tag element : ElementsOf(topology)) {
        // An edge without a curve is where its vertices are.
        if (ClassOf(element) == SLB_CLASS_edge && GeometryOf(element) == SLB_null_tag) {
          element = GetEdge(element).start;
        }
        if (element == SLB_null_tag || GeometryOf(element) == SLB_null_tag) continue;
        elements_.push_back({topology, element});
        boxes.push_back(BoundsOfTopology(element));
      }
    }
    tree_ = BoxTree(boxes);
  }

  struct Hit {
    int item = -1;
    Approach approach;  // From the element.
  };

  const BoxTree& Tree() const { return tree_; }

  Target TargetOf(int item) const {
    const Tag element = elements_[item].tag;
    if (ClassOf(element) == SLB_CLASS_face) return ShapeOfFace(element);
    if (ClassOf(element) == SLB_CLASS_edge) return ArcOfEdge(element);
    return PositionOf(element);
  }

  Hit Nearest(const Target& target, const Box3& box, double limit) const {
    Hit best;
    const auto distance = [&](int item) {
      const Approach approach = FirstOf(Measure(TargetOf(item), target));
      if (std::pair(approach.distance, item) < std::pair(best.approach.distance, best.item)) {
        best = {item, approach};
      }
      return approach.distance;
    };
    tree_.Nearest(box, distance, limit);
    return best;
  }

  SLB_range_end_s EndAt(int item, const Vec3& position) const {
    const auto& [owner, element] = elements_[item];
    SLB_range_end_s end{owner, element, ToRecord(position)};
    if (ClassOf(element) == SLB_CLASS_face) {
      if (const FaceLocation location = ShapeOfFace(element).Locate(position)) {
        end.sub_entity = location.id;
      }
    } else if (ClassOf(element) == SLB_CLASS_edge) {
      for (Tag vertex : VerticesOf(element)) {
        if (AreCoincident(PositionOf(vertex), position)) end.sub_entity = vertex;
      }
    }
    end.at_boundary = end.sub_entity != element;
    return end;
  }

 private:
  struct Element {
    Tag owner;
    Tag tag;
  };
  std::vector<Element> elements_;
  BoxTree tree_;
};

}  // namespace

SLB_error SLB_GEOM_range_vector(SLB_tag geometry, const SLB_vector_s& point,
                                SLB_range_vector_r_s* result) {
  return Enquiry([&] { Answer(result, FirstOf(RangesToPoint(geometry, point))); });
}

SLB_error SLB_GEOM_range_local_vector(SLB_tag geometry, const SLB_vector_s& point, int* count,
                                      SLB_range_vector_r_s** results) {
  return Enquiry([&] { HandOut(RangesToPoint(geometry, point), count, results); });
}

SLB_error SLB_GEOM_range(SLB_tag first, SLB_tag second, const SLB_GEOM_range_o_s& options,
                         SLB_range_r_s* result) {
  return Enquiry([&] { Answer(result, FirstOf(RangesBetween(first, second, options))); });
}

SLB_error SLB_GEOM_range_local(SLB_tag first, SLB_tag second, int* count, SLB_range_r_s** results) {
  return Enquiry([&] { HandOut(RangesBetween(first, second, {}), count, results); });
}

SLB_error SLB_TOPOL_range_vector(SLB_tag topology, const SLB_vector_s& point,
                                 SLB_range_vector_r_s* result) {
  return Enquiry([&] {
    const Vec3 position = ReadVector(point);
    const ElementSet elements({&topology, 1});
    const auto [item, approach] = elements.Nearest(position, Box3::Around(position), kInfinity);
    if (item < 0) return Answer(result, {});
    Answer(result, {SLB_range_found_c, approach.distance, elements.EndAt(item, approach.first)});
  });
}

SLB_error SLB_TOPOL_range_array(SLB_tags first, SLB_tags second, SLB_range_r_s* result) {
  return Enquiry([&] {
    const ElementSet from(first), to(second);
    int fromItem = -1;
    ElementSet::Hit best;
    from.Tree().Nearest(to.Tree().Bounds(), [&](int item) {
      const ElementSet::Hit hit =
          to.Nearest(from.TargetOf(item), from.Tree().BoxOf(item), best.approach.distance);
      if (hit.approach.distance < best.approach.distance) {
        best = hit;
        fromItem = item;
      }
      return hit.approach.distance;
    });
    if (fromItem < 0) return Answer(result, {});
    Answer(result, {SLB_range_found_c,
                    best.approach.distance,
                    {from.EndAt(fromItem, best.approach.second),
                     to.EndAt(best.item, best.approach.first)}});
  });
}
