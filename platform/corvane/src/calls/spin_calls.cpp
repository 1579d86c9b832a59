// Spinning a wire into a sheet, and a sheet into a solid.
//
// Each vertex leaves a circular rail and each outer edge a lateral face. After a whole turn the
// profile itself would only be seams, so it goes.

#include <map>

#include "corvane/brep.h"
#include "corvane/call.h"
#include "corvane/convert.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/construct.h"
#include "corvane/geom/intersect.h"
#include "corvane/sheet.h"
#include "modelling/wire_building.h"

using namespace corvane;

namespace {

constexpr int kAbsent = -1;

// The indices of what a vertex or an edge of the profile becomes.
struct Trace {
  int first = kAbsent;  // Itself.
  int last = kAbsent;   // Its copy at the far end; itself, on the axis.
  int rail = kAbsent;   // Of a vertex.
};

// For each edge of a wire without branches, whether to take it forwards so that neighbours agree.
std::map<Tag, bool> DirectionsAlongWire(Tag body) {
  for (Tag vertex : VerticesOf(body)) {
    Require(EdgeEndsAt(vertex).size() <= 2, SLB_ERROR_bad_topology_c);
  }
  std::map<Tag, bool> forwards;
  for (const EdgeUse& use : AlignChains(EdgesOf(body))) forwards[use.edge] = use.positive;
  return forwards;
}

class Spinner {
 public:
  // The angle is positive.
  Spinner(Tag body, const Line& axis, double angle)
      : body_(body),
        axis_(axis),
        turn_(Transform::Rotation(axis.origin, axis.direction, angle)),
        angle_(angle),
        isWhole_(angle >= kTwoPi - kAngularTolerance) {}

  // Lateral faces come first.
  Brep Run() {
    const bool isSheet = BodyTypeOf(body_) == SLB_BODY_type_sheet_c;
    if (isSheet) leads_ = LooksAlongTheTurn(FacesOf(body_).front());
    for (const auto& [edge, forwards] :
         isSheet ? DirectionsAlongBorder() : DirectionsAlongWire(body_)) {
      AddLateral(edge, forwards);
    }
    if (isSheet && !isWhole_) {
      for (Tag face : FacesOf(body_)) AddCaps(face);
    }
    return std::move(brep_);
  }

 private:
  Vec3 ArmTo(const Vec3& point) const { return Reject(point - axis_.origin, axis_.direction); }
  bool IsOnAxis(const Vec3& point) const { return Length(ArmTo(point)) <= kLinearTolerance; }
  bool IsOnAxis(const Arc& arc) const {
    return arc.curve.As<Line>() && IsOnAxis(arc.At(0)) && IsOnAxis(arc.At(1));
  }

  bool MeetsAxisBetweenEnds(const Arc& arc) const {
    constexpr double kAtEnd = 100 * kLinearTolerance;
    return std::ranges::any_of(Intersect(arc, Arc::Whole(axis_)).hits, [&](const auto& hit) {
      return !AreCoincident(hit.position, arc.At(0), kAtEnd) &&
             !AreCoincident(hit.position, arc.At(1), kAtEnd);
    });
  }

  bool LooksAlongTheTurn(Tag face) const {
    const TrimmedFace shape = ShapeOfFace(face);
    const std::optional<SurfaceFoot> inside = shape.InteriorPoint();
    Require(inside.has_value(), SLB_ERROR_bad_geometry_c);
    return Determinant(axis_.direction, ArmTo(inside->position), shape.Normal(inside->position)) >
           0;
  }

  // A lateral face runs along its edge against the cap that looks backwards.
  std::map<Tag, bool> DirectionsAlongBorder() const {
    std::map<Tag, bool> forwards;
    for (Tag edge : EdgesOf(body_)) {
      const Tags fins = FinsOf(edge);
      if (fins.size() == 1) forwards[edge] = GetFin(fins[0]).positive == leads_;
    }
    return forwards;
  }

  template <typename Item>
  static int Append(std::vector<Item>& items, Item item) {
    items.push_back(std::move(item));
    return static_cast<int>(items.size()) - 1;
  }

  Trace& TraceOfVertex(Tag vertex) {
    const auto [entry, isNew] = traces_.try_emplace(vertex);
    Trace& trace = entry->second;
    if (!isNew || vertex == SLB_null_tag || isWhole_) return trace;
    const Vec3& position = PositionOf(vertex);
    const double tolerance = GetVertex(vertex).tolerance;
    trace.first = trace.last = Append(brep_.vertices, {position, tolerance, {{vertex}}});
    if (!IsOnAxis(position)) {
      trace.last = Append(brep_.vertices, {turn_.Point(position), tolerance, {{}, vertex}});
    }
    return trace;
  }

  const Trace& TraceOfEdge(Tag edge) {
    const auto [entry, isNew] = traces_.try_emplace(edge);
    Trace& trace = entry->second;
    if (!isNew) return trace;
    const EdgeRecord& record = GetEdge(edge);
    const Trace &start = TraceOfVertex(record.start), &end = TraceOfVertex(record.end);
    const Arc arc = ArcOfEdge(edge);
    trace.first = trace.last = Append(
        brep_.edges, {arc, record.sense, start.first, end.first, record.tolerance, {{edge}}});
    if (!IsOnAxis(arc)) {
      trace.last = Append(brep_.edges, {{arc.curve.Transformed(turn_), arc.range},
                                        record.sense,
                                        start.last,
                                        end.last,
                                        record.tolerance,
                                        {{}, edge}});
    }
    return trace;
  }

  int RailOf(Tag vertex) {
    Trace& trace = TraceOfVertex(vertex);
    if (trace.rail != kAbsent) return trace.rail;
    const Vec3 &position = PositionOf(vertex), arm = ArmTo(position);
    const Circle circle{Frame::About(position - arm, axis_.direction, arm), Length(arm)};
    return trace.rail = Append(brep_.edges, {{circle, {0, angle_}},
                                             true,
                                             trace.first,
                                             trace.last,
                                             GetVertex(vertex).tolerance,
                                             {{}, vertex}});
  }

  // Taken forwards, the face looks along the edge's tangent crossed with the way that it turns.
  void AddLateral(Tag edge, bool forwards) {
    const Arc arc = ArcOfEdge(edge);
    if (IsOnAxis(arc)) return;
    const EdgeRecord& record = GetEdge(edge);
    Require(!MeetsAxisBetweenEnds(arc), SLB_ERROR_operation_failed_c);
    const std::optional<OrientedSurface> spun = Spin(arc, axis_);
    Require(spun.has_value(), SLB_ERROR_bad_geometry_c);
    const int face = Append(
        brep_.faces, {spun->surface, (spun->sense == record.sense) == forwards, {}, {{}, edge}});

    std::vector<Brep::Use> uses;
    if (!isWhole_)
      uses = {{TraceOfEdge(edge).first, forwards}, {TraceOfEdge(edge).last, !forwards}};
    for (const auto& [vertex, isEnd] : {std::pair(record.start, false), {record.end, true}}) {
      if (vertex == SLB_null_tag) continue;
      const Vec3& position = PositionOf(vertex);
      if (!IsOnAxis(position)) {
        uses.push_back({RailOf(vertex), isEnd == forwards});
      } else if (isWhole_ && IsApex(spun->surface, position)) {
        const int apex = Append(brep_.vertices, {position, 0, {{vertex}}});
        brep_.faces[face].loops.push_back({.vertex = apex});
      }
    }
    brep_.AddLoops(face, uses);
  }

  void AddCaps(Tag face) {
    const bool sense = GetFace(face).sense;
    Brep::Face first{SurfaceOf(face), sense != leads_, {}, {{face}}};
    Brep::Face last{SurfaceOf(face).Transformed(turn_), sense == leads_, {}, {{}, face}};
    for (Tag loop : LoopsOf(face)) {
      const LoopPlan plan = PlanOf(loop);
      Brep::Loop near{.vertex = TraceOfVertex(plan.vertex).first};
      Brep::Loop far{.vertex = TraceOfVertex(plan.vertex).last};
      for (const auto& [edge, positive] : plan.uses) {
        near.uses.push_back({TraceOfEdge(edge).first, positive != leads_});
        far.uses.push_back({TraceOfEdge(edge).last, positive == leads_});
      }
      std::ranges::reverse((leads_ ? near : far).uses);
      first.loops.push_back(std::move(near));
      last.loops.push_back(std::move(far));
    }
    brep_.faces.insert(brep_.faces.end(), {std::move(first), std::move(last)});
  }

  Tag body_;
  Line axis_;
  Transform turn_;
  double angle_;
  bool isWhole_;
  bool leads_ = true;  // Whether the sheet looks the way that it turns.
  std::map<Tag, Trace> traces_;
  Brep brep_;
};

}  // namespace

SLB_error SLB_BODY_spin(SLB_tag body, const SLB_axis_s& axis, double angle, int* count,
                        SLB_tag** laterals, SLB_tag** bases, SLB_local_status* status) {
  Answer(status, SLB_local_status_failed_c);
  return Edit([&](Editor& editor) {
    const SLB_BODY_type type = BodyTypeOf(body);
    Require(type == SLB_BODY_type_wire_c || type == SLB_BODY_type_sheet_c,
            SLB_ERROR_wrong_body_type_c);
    const double turn = std::abs(ReadNumber(angle));
    Require(turn > kAngularTolerance && turn <= kTwoPi + kAngularTolerance);
    const Line line{ReadVector(axis.location), angle / turn * ReadDirection(axis.direction)};
    const Brep spun = Spinner(body, line, turn).Run();

    Tags baseEdges;
    for (const Brep::Face& face : spun.faces) {
      if (IsA(face.origin.madeFrom, SLB_CLASS_edge)) baseEdges.push_back(face.origin.madeFrom);
    }
    editor.SetBodyType(
        body, type == SLB_BODY_type_wire_c ? SLB_BODY_type_sheet_c : SLB_BODY_type_solid_c);
    Tags faces = ApplyBrep(editor, body, spun);
    Require(CheckBody(body, {.max_faults = 1}).empty(), SLB_ERROR_operation_failed_c);
    faces.resize(baseEdges.size());
    HandOut(faces, count, laterals);
    HandOut(baseEdges, count, bases);
    Answer(status, SLB_local_status_ok_c);
  });
}
