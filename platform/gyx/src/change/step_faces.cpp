/*
 * Finds the edges at which a changed face needs a bridging face, works out that face's surface,
 * and puts it into the draft. Faces whose records admit no step are dropped first. A solver is
 * then set up on the placements at the end of the change, and a short-lived site object judges one
 * edge at a time from the side of a changed face, giving an oriented surface or nothing. Insertion
 * waits until the whole search is over, because the sites and the solver read the draft that it
 * alters.
 */
#include "change/step_faces.h"

#include <algorithm>

#include "change/contact.h"
#include "change/morph.h"
#include "change/ruled_surface.h"
#include "change/taper_surfaces.h"
#include "corvane/convert.h"
#include "corvane/geom/body_shape.h"
#include "draft/surgery.h"

namespace gyx {
namespace {

using Step = std::optional<OrientedSurface>;

bool IsInInnerLoop(Tag edge, Tag face) {
  const TrimmedFace shape = ShapeOfFace(face);
  return std::ranges::any_of(shape.TrimsNear(BoundsOfTopology(edge)), [&](const TrimIndex& index) {
    return shape.TrimAt(index).edge == edge && shape.KindOfLoop(index.loop) == LoopKind::kInner;
  });
}

// What the arc sweeps out under the motion, if that is a simple surface.
std::optional<Surface> SweptBy(const Arc& arc, const Screw& motion) {
  const auto surfaceOf = [](const auto& made) {
    return made ? std::optional(made->surface) : std::nullopt;
  };
  // A motion with a fixed axis is settled here: if the spin gives no surface, the straight sweep
  // below is not tried.
  if (const std::optional<Line> axis = motion.FixedAxis()) return surfaceOf(Spin(arc, *axis));
  const Vec3 way = motion.whole.Point(arc.At(0.5)) - arc.At(0.5);
  if (Length(way) <= kLinearTolerance) return std::nullopt;
  const std::optional<Surface> swept = surfaceOf(Sweep(arc.curve, way));
  // The middle reaches the swept surface by construction, so other points are tested. A motion
  // that also turns the arc usually carries them elsewhere, and then there is no simple surface.
  const bool arrives =
      swept && std::ranges::all_of(std::array{0.0, 0.3, 1.0}, [&](double fraction) {
        return swept->Contains(motion.whole.Point(arc.At(fraction)));
      });
  return arrives ? swept : std::nullopt;
}

// One edge of a changed face, which is on the left of `fin`.
class StepSite {
 public:
  // The face on the left must have a change, since its record is dereferenced here; the neighbour
  // may have none. The initialisers rely on the order of the fields: the edge needs the draft and
  // fin, and the middle needs the edge.
  StepSite(Solver& solver, const SurfacePlan& plan, Fin fin)
      : solver_(solver),
        draft_(solver.GetDraft()),
        fin_(fin),
        edge_(draft_.Edge(fin.edge)),
        face_(draft_.FaceOf(fin)),
        neighbour_(draft_.FaceOf(fin.Mate())),
        change_(*plan.ChangeOf(face_)),
        neighbourChange_(plan.ChangeOf(neighbour_)),
        middle_(edge_.PointAt(0.5)) {}

  Step Find() {
    if (const auto* transf = change_.As<GYX_FACE_change_transf_s>()) return ForTransform(*transf);
    if (const auto* taper = change_.As<GYX_FACE_change_taper_s>()) return ForTaper(*taper);
    return solver_.GuideOf(fin_.edge).torn ? AlongNormals() : std::nullopt;
  }

 private:
  bool IsListed(const GYX_tag_list& edges) const { return std::ranges::count(edges, fin_.edge); }

  // The step's own loop runs with the fin along the neighbour, and it lies towards `way`.
  Step Oriented(const std::optional<Surface>& surface, const Vec3& way) const {
    if (!surface) return std::nullopt;
    // For a positive fin with its tangent along +x and a way along +z, the normal is sought
    // towards -y; a negative fin turns that to +y.
    return Facing(*surface, middle_, Cross((fin_.positive ? 1 : -1) * edge_.TangentAt(0.5), way));
  }

  Vec3 Parting() const {
    return solver_.ShapeOf(face_).Project(middle_).position -
           solver_.ShapeOf(neighbour_).Project(middle_).position;
  }

  Step AlongNormals() const {
    return Oriented(RuledAlongNormals(edge_.arc, draft_.Face(face_).shape.surface), Parting());
  }

  Step ForTransform(const GYX_FACE_change_transf_s& transf) const {
    constexpr double kSoon = 1e-3;
    const GYX_transf_step when = transf.options.step;
    const bool always = when == GYX_transf_step_all_c || IsListed(transf.options.step_edges);
    const Transform whole = TransformOf(transf.data.transform);
    if (neighbourChange_ || whole.Reflects()) return std::nullopt;
    // Listed edges skip these tests. Otherwise only smooth edges go on, unless the option is the
    // one for non-coincident steps, which leaves the decision to the surfaces below.
    if (!always && when != GYX_transf_step_not_coincident_c) {
      if (when == GYX_transf_step_no_c || !IsSmooth(draft_, edge_)) return std::nullopt;
      if (when == GYX_transf_step_smooth_non_site_c && IsInInnerLoop(fin_.edge, neighbour_)) {
        return std::nullopt;
      }
    }
    const Screw motion(whole);
    const std::optional<Surface> swept = SweptBy(edge_.arc, motion);
    if (!swept || AreCoincident(*swept, solver_.ShapeOf(face_).surface)) return std::nullopt;
    // When the top of a block moves straight up, its edges sweep out the planes of the side walls,
    // which can simply extend. A step there is made only if asked for explicitly.
    if (!always && AreCoincident(*swept, solver_.ShapeOf(neighbour_).surface)) return std::nullopt;
    // The way is taken just after the start, because the whole displacement can mislead: after a
    // half turn it points across the axis, square to how the middle set off.
    return Oriented(swept, motion.At(kSoon).Point(middle_) - middle_);
  }

  Step ForTaper(const GYX_FACE_change_taper_s& taper) {
    const GYX_FACE_change_taper_o_s& options = taper.options;
    if (Length(Parting()) <= kLinearTolerance) return std::nullopt;
    const Vec3 direction = ReadDirection(taper.data.direction);
    // An edge in several lists takes the first that matches: normal, parting, then tapered.
    if (IsListed(options.normal_edges))
      return Oriented(Plane{Frame::About(middle_, direction)}, Parting());
    if (IsListed(options.parting_edges))
      return Oriented(PartingSurface(options.parting_body), Parting());
    if (IsListed(options.tapered_edges)) {
      const OrientedSurface& old = draft_.Face(face_).shape;
      const double reach = BoundsOfTopology(face_).Diagonal();
      const Surface tapered =
          TaperThrough(edge_.arc, direction, -std::sin(taper.data.angle), old, reach).surface;
      // The way runs from the old edge to where the tapered surface meets the face's new one;
      // without such a point there is no step.
      const std::optional<Vec3> meeting =
          PointConditions{{tapered, solver_.ShapeOf(face_).surface}}.SolveFrom(middle_);
      return meeting ? Oriented(tapered, *meeting - middle_) : std::nullopt;
    }

    const bool isInternal = neighbourChange_ && neighbourChange_->Type() == GYX_change_taper_c;
    const GYX_taper_step when = isInternal ? options.internal_step : options.boundary_step;
    if (when == GYX_taper_step_off_c) return std::nullopt;
    if (solver_.GuideOf(fin_.edge).torn) return AlongNormals();
    const PointConditions onBoth{
        {solver_.ShapeOf(face_).surface, solver_.ShapeOf(neighbour_).surface}};
    // An edge that is not torn gets a step only under the fail option, and only if no point common
    // to both new surfaces is found from the middle.
    return when == GYX_taper_step_fail_c && !onBoth.SolveFrom(middle_) ? AlongNormals()
                                                                       : std::nullopt;
  }

  std::optional<Surface> PartingSurface(Tag body) const {
    RequireA(body, SLB_CLASS_body);
    for (Tag face : FacesOf(body)) {
      if (ShapeOfFace(face).Locate(middle_, kStoredTolerance)) return SurfaceOf(face);
    }
    return std::nullopt;
  }

  Solver& solver_;
  const Draft& draft_;
  Fin fin_;
  const DraftEdge& edge_;
  Id face_;
  Id neighbour_;
  const GYX_FACE_change_s& change_;
  const GYX_FACE_change_s* neighbourChange_;
  Vec3 middle_;
};

}  // namespace

// A transform with stepping off still passes if it lists edges, and a taper passes whatever its
// options, which are weighed edge by edge later.
bool AllowsSteps(const GYX_FACE_change_s& change) {
  if (const auto* transf = change.As<GYX_FACE_change_transf_s>()) {
    return transf->options.step != GYX_transf_step_no_c || !transf->options.step_edges.empty();
  }
  if (const auto* offset = change.As<GYX_FACE_change_offset_s>()) {
    return offset->options.step == GYX_offset_step_yes_c;
  }
  return change.Type() == GYX_change_taper_c;
}

void InsertStepFaces(Draft& draft, SLB_tags faces, SurfacePlan& plan) {
  Tags stepping(faces.begin(), faces.end());
  std::erase_if(stepping, [&](Tag face) { return !AllowsSteps(*plan.ChangeOf(face)); });
  if (stepping.empty()) return;

  const Placements placements = plan.At(faces, 1);
  const Demands none;
  Solver solver(draft, placements, none);
  std::vector<std::pair<Id, OrientedSurface>> steps;
  std::set<Id> opened;
  for (Tag face : stepping) {
    for (Fin fin : draft.FinsOfFace(face)) {
      const DraftEdge& edge = draft.Edge(fin.edge);
      // An edge between two stepping faces comes up twice. The first step found is kept, but if
      // the first face gives none, the second is still asked.
      if (edge.IsLaminar() || edge.Left() == edge.Right() || opened.contains(fin.edge)) continue;
      if (const Step step = StepSite(solver, plan, fin).Find()) {
        steps.emplace_back(fin.edge, *step);
        opened.insert(fin.edge);
      }
    }
  }
  for (const auto& [edge, shape] : steps) {
    InsertFace(draft, edge, draft.AddFace(shape, {.madeFrom = edge}));
  }
}

}  // namespace gyx
