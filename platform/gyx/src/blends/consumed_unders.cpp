// Making the under that a blend has consumed.
//
// The blend is taken to have been a quarter turn. The lost under then touched the ball a quarter
// turn on from the live one, and its section is a line at right angles to that under. The face is
// that line, one diameter long, carried along the blend.

#include <algorithm>

#include "blends/recognition.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/construct.h"
#include "stored/construction_bodies.h"
#include "stored/measures.h"

namespace gyx {
namespace {

// The path of a line in a translation, or in a rotation about an axis.
struct Sweeping {
  Vec3 start;    // The middle of the line, where the ball touches it.
  Vec3 halfway;  // From there to one end.
  Vec3 normal;   // Of the face, there.
  Line axis;     // Of a translation, only the direction counts.
  bool turns = false;
  Interval range;  // Of the distance or the angle.

  bool IsClosed() const { return turns && range.Length() >= kTwoPi - kBlendKink; }
  Transform At(double t) const {
    return turns ? Transform::Rotation(axis.origin, axis.direction, t)
                 : Transform::Translation(t * axis.direction);
  }
  // The way of a point, with the parameter of `range`.
  Curve PathOf(const Vec3& point) const {
    if (!turns) return Line{point, axis.direction};
    const Vec3 radial = Reject(point - axis.origin, axis.direction);
    Require(Length(radial) > kLinearTolerance, GYX_ERROR_blend_failed_c);
    return Circle{Frame::About(point - radial, axis.direction, radial), Length(radial)};
  }
};

Vec3 CentreOfBall(Tag blend, const Vec3& point) {
  const SurfaceFoot foot = SurfaceOf(blend).Project(point);
  return foot.position - *BallRadiusOf(SurfaceOf(blend)) * foot.normal;
}

Tag EdgeTowards(Tag blend, const Tags& side) {
  for (Tag edge : EdgesOf(blend)) {
    if (std::ranges::count(side, OtherFace(edge, blend))) return edge;
  }
  Fail(GYX_ERROR_bad_references_c);
}

// `up` is the direction of the line, and `out` that from the ball's centre to it.
Sweeping LineAt(Tag blend, const Vec3& centre, const Vec3& up, const Vec3& out) {
  const double radius = *BallRadiusOf(SurfaceOf(blend));
  return {centre + radius * out, radius * up, GetFace(blend).sense ? out : -out};
}

// Of a cylinder or a torus, whose parameter `along` runs with the spine.
Sweeping SweepingOfTube(Tag blend, const Tags& liveSide, const Frame& frame, int along) {
  const Surface& surface = SurfaceOf(blend);
  const UVBox box = ShapeOfFace(blend).ParameterBox();
  UV contact = surface.Project(ArcOfEdge(EdgeTowards(blend, liveSide)).At(0.5)).uv;
  UV inside = box.Middle();
  inside[along] = contact[along];
  const Vec3 centre = CentreOfBall(blend, surface.Position(contact));
  const Vec3 up = Unit(surface.Position(contact) - centre);

  Sweeping sweeping =
      LineAt(blend, centre, up, Unit(Reject(surface.Position(inside) - centre, up)));
  sweeping.axis = {frame.origin, frame.axis};
  sweeping.turns = surface.As<Torus>() != nullptr;
  const double here = WrapNear(contact[along], box[along].Middle(), surface.Periods()[along]);
  sweeping.range = {box[along].low - here, box[along].high - here};
  return sweeping;
}

// Of a sphere between two blends: the under is a third blend, between the unders of those.
Sweeping SweepingOfCorner(Tag blend, const Vec3& centre, const std::vector<Tags>& liveSides) {
  Require(liveSides.size() == 2, GYX_ERROR_bad_references_c);
  std::array<Vec3, 2> middles, spines;
  for (std::size_t i = 0; i < middles.size(); ++i) {
    const Arc arc = ArcOfEdge(EdgeTowards(blend, liveSides[i]));
    middles[i] = arc.At(0.5) - centre;
    spines[i] = Cross(middles[i], arc.curve.Tangent(arc.range.Middle()));
  }
  const Vec3 either = Unit(Cross(spines[0], spines[1]));
  const Vec3 from = Unit(Reject(middles[0], either)), to = Unit(Reject(middles[1], either));
  Sweeping sweeping = LineAt(blend, centre, either, from);
  sweeping.axis = {centre, Unit(Cross(from, to))};
  sweeping.turns = true;
  sweeping.range = {0, Angle(from, to)};
  return sweeping;
}

Sweeping SweepingOf(Tag blend, const std::vector<Tags>& liveSides) {
  const Surface& surface = SurfaceOf(blend);
  if (const auto* ball = surface.As<Sphere>()) {
    return SweepingOfCorner(blend, ball->frame.origin, liveSides);
  }
  Require(liveSides.size() == 1, GYX_ERROR_bad_references_c);
  if (const auto* tube = surface.As<Cylinder>()) {
    return SweepingOfTube(blend, liveSides.front(), tube->frame, 1);
  }
  const auto* ring = surface.As<Torus>();
  Require(ring != nullptr, GYX_ERROR_not_a_blend_c);
  return SweepingOfTube(blend, liveSides.front(), ring->frame, 0);
}

// Two blends that meet in a mitre reach past each other, and their unders would cross.
void DrawBackFromMitres(Tag blend, SLB_tags blends, Sweeping& sweeping) {
  constexpr double kGreatestShare = 0.4;
  const Curve path = sweeping.PathOf(sweeping.start);
  const double speed = Length(path.Evaluate(0).first);
  const Interval whole = sweeping.range;
  const double step =
      std::min(kGreatestShare * whole.Length(), 2 * Length(sweeping.halfway) / speed);
  for (Tag edge : EdgesOf(blend)) {
    if (!std::ranges::count(blends, OtherFace(edge, blend)) || IsSmoothEdge(edge)) continue;
    if (path.Project(ArcOfEdge(edge).At(0.5), whole).parameter < whole.Middle()) {
      sweeping.range.low = whole.low + step;
    } else {
      sweeping.range.high = whole.high - step;
    }
  }
}

// Makes the faces of one sheet. Those that end on the same line share an edge there.
class SheetMaker {
 public:
  SheetMaker(Editor& editor, Tag body) : editor_(editor), body_(body) {}

  Tag Add(Sweeping sweeping) {
    // The loop is laid out for a line that points to the left of its way.
    const Vec3 way = sweeping.PathOf(sweeping.start).Tangent(0);
    if (Determinant(way, sweeping.halfway, sweeping.normal) < 0) sweeping.halfway *= -1;
    const Vec3 right = sweeping.start - sweeping.halfway, left = sweeping.start + sweeping.halfway;

    const Arc line{Line{right, Unit(sweeping.halfway)}, {0, Distance(right, left)}};
    const auto shape =
        sweeping.turns ? Spin(line, sweeping.axis) : Sweep(line.curve, sweeping.axis.direction);
    Require(shape.has_value(), GYX_ERROR_blend_failed_c);
    const bool sense = Dot(shape->surface.Project(sweeping.start).normal, sweeping.normal) > 0;
    const Tag face = editor_.MakeFace(body_, shape->surface, sense);

    const Curve rightPath = sweeping.PathOf(right), leftPath = sweeping.PathOf(left);
    if (sweeping.IsClosed()) {
      editor_.MakeLoop(face, {{{editor_.MakeEdge(body_, rightPath, true, {}, {}), true}}});
      editor_.MakeLoop(face, {{{editor_.MakeEdge(body_, leftPath, true, {}, {}), false}}});
      return face;
    }
    const Transform from = sweeping.At(sweeping.range.low), to = sweeping.At(sweeping.range.high);
    const Tag a = VertexAt(from.Point(right)), b = VertexAt(to.Point(right));
    const Tag c = VertexAt(to.Point(left)), d = VertexAt(from.Point(left));
    editor_.MakeLoop(face, {{{editor_.MakeEdge(body_, rightPath, true, a, b), true},
                             EndBetween(b, c),
                             {editor_.MakeEdge(body_, leftPath, true, d, c), false},
                             EndBetween(d, a)}});
    return face;
  }

 private:
  Tag VertexAt(const Vec3& point) {
    const auto found = std::ranges::find_if(
        vertices_, [&](Tag vertex) { return AreCoincident(PositionOf(vertex), point); });
    return found != vertices_.end() ? *found
                                    : vertices_.emplace_back(editor_.MakeVertex(body_, point));
  }

  EdgeUse EndBetween(Tag from, Tag to) {
    if (const auto found = ends_.find({to, from}); found != ends_.end())
      return {found->second, false};
    const Line line{PositionOf(from), Unit(PositionOf(to) - PositionOf(from))};
    return {ends_[{from, to}] = editor_.MakeEdge(body_, line, true, from, to), true};
  }

  Editor& editor_;
  Tag body_;
  Tags vertices_;
  std::map<std::pair<Tag, Tag>, Tag> ends_;
};

Tags MakeUnders(Editor& editor, SLB_tags blends, std::span<const GYX_blend_data_s> data) {
  const Tag root = CommonRootOf(blends);
  UnpackConstructions(editor, root);
  const Tag sheet = editor.MakeBody(SLB_BODY_type_sheet_c, PartitionOf(root));
  SheetMaker maker(editor, sheet);
  Tags unders;
  for (std::size_t i = 0; i < blends.size(); ++i) {
    std::vector<Tags> liveSides = data[i].unders;
    const std::size_t consumed = std::erase(liveSides, Tags{SLB_null_tag});
    if (consumed == 0) continue;
    Require(consumed == 1, GYX_ERROR_bad_references_c);
    for (const Tags& side : liveSides) RequireAll(side, SLB_CLASS_face);
    Sweeping sweeping = SweepingOf(blends[i], liveSides);
    DrawBackFromMitres(blends[i], blends, sweeping);
    unders.push_back(maker.Add(sweeping));
    editor.Track(SLB_track_create_c, {&blends[i], 1}, {&unders.back(), 1});
  }
  Require(!unders.empty(), GYX_ERROR_bad_references_c);
  editor.RebuildShells(sheet);
  AddConstruction(editor, root, sheet);
  return unders;
}

}  // namespace
}  // namespace gyx

using namespace gyx;

GYX_error GYX_FACE_make_blend_unders(SLB_tags faces, std::span<const GYX_blend_data_s> data,
                                     const GYX_FACE_make_blend_unders_o_s&, int* count,
                                     SLB_tag** newFaces, GYX_ENTITY_track_r_s* tracking) {
  return Change(faces, [&](Editor& editor) {
    RequireFaceList(faces);
    Require(faces.size() == data.size(), GYX_ERROR_bad_count_c);
    HandOut(MakeUnders(editor, faces, data), count, newFaces);
    HandOutTracking(editor.TrackRecords(), tracking);
  });
}
