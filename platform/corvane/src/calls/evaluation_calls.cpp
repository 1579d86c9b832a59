/*
 * Answers questions about existing curves and surfaces without changing them: ranges, derivatives,
 * curvature, projection, length, polylines, discontinuities and fitted boxes. A call reads its
 * tags and records into shapes inside the function it hands to Enquiry, computes on those shapes
 * and passes the result out through Answer, HandOut or the caller's own vector array. The plain
 * evaluators share the path of the handed ones by asking for the side above. The discontinuity
 * calls collect candidate joints from spline knots and drop those where the derivative does not
 * jump. The box calls first choose a frame that suits the shape, then measure the shape's extent
 * along the three axes of that frame.
 */
#include "corvane/call.h"
#include "corvane/convert.h"
#include "corvane/evaluation.h"
#include "corvane/geom/construct.h"
#include "corvane/geom/trimmed_face.h"
#include "geom/numerics.h"
#include "geom/shape_traits.h"
#include "geom/spline.h"

using namespace corvane;

namespace {

// The check comes first because the choice below it would otherwise take an unknown value for the
// side above.
Side ReadHand(SLB_hand hand) {
  Require(hand == SLB_hand_below_c || hand == SLB_hand_above_c);
  return hand == SLB_hand_below_c ? Side::kBelow : Side::kAbove;
}

// A period of zero or less means not periodic. The record says whether there is a period, not how
// long it is.
SLB_param_s ToParam(const Interval& range, double period) {
  return {ToRecord(range), period > 0 ? SLB_periodic_yes_c : SLB_periodic_no_c};
}

// A null array skips the write, but the values have been computed by then, so bad arguments are
// still refused. Otherwise the array must have room for as many vectors as there are values.
void WriteVectors(std::span<const Vec3> values, SLB_vector_s* vectors) {
  if (vectors) std::ranges::transform(values, vectors, [](const Vec3& v) { return ToRecord(v); });
}

// Orders 0 to 10 are accepted, and the order is checked before the curve is evaluated.
void WriteDerivatives(const Curve& curve, double t, int order, Side side, SLB_vector_s* vectors) {
  constexpr int kMaxOrder = 10;
  Require(order >= 0 && order <= kMaxOrder);
  WriteVectors(curve.Derivatives(ReadNumber(t), order, side), vectors);
}

// The layout depends on the order. Order 0 writes the position alone, order 1 writes position, du,
// dv, and order 2 writes position, du, duu, dv, duv, dvv. So dv sits at index 2 for order 1 but at
// index 3 for order 2, and the array needs 1, 3 or 6 places.
void WriteDerivatives(const Surface& surface, const SLB_uv_s& uv, int order, Side uSide, Side vSide,
                      SLB_vector_s* vectors) {
  Require(order >= 0 && order <= 2);
  const SurfacePoint p = surface.Evaluate(ReadUV(uv), uSide, vSide);
  const Vec3 first[] = {p.position, p.du, p.dv};
  const Vec3 second[] = {p.position, p.du, p.duu, p.dv, p.duv, p.dvv};
  // Naming the span type gives both branches the same type, whose length is known at run time.
  WriteVectors(order == 2 ? std::span<const Vec3>(second) : std::span(first, order == 1 ? 3 : 1),
               vectors);
}

// ---- Discontinuities ----

bool Jumps(const Vec3& below, const Vec3& above, SLB_continuity continuity) {
  // One number serves two tests: an angle when tangents are compared, and a fraction of the summed
  // lengths when derivatives are compared.
  constexpr double kRelativeJump = 1e-9;
  Require(continuity == SLB_continuity_first_derivative_c ||
          continuity == SLB_continuity_tangent_c);
  // Direction alone counts here. Parallel derivatives of lengths 1 and 2 are continuous in
  // tangent, yet they jump in the first derivative, since 1 is far more than 3e-9.
  if (continuity == SLB_continuity_tangent_c) return Angle(below, above) > kRelativeJump;
  // Scaling by the lengths makes the test independent of units and parameter speed. Two zero
  // derivatives do not jump, because 0 is not greater than 0.
  return Distance(below, above) > kRelativeJump * (Length(below) + Length(above));
}

// The inner knots, and the seam of a periodic spline.
std::vector<double> JointsOf(const KnotVector& knots) {
  // The last break is dropped for both kinds of spline, since on a periodic one it is the same
  // place as the first. Breaks 0, 1, 2, 3 leave 1, 2 on an open spline and 0, 1, 2 on a periodic
  // one. The list must hold at least two breaks.
  std::vector<double> joints = knots.Breaks();
  joints.pop_back();
  if (!knots.periodic) joints.erase(joints.begin());
  return joints;
}

// A contact curve is judged by its spine, and a curve that is neither that nor a spline has no
// joints to offer.
std::vector<double> Discontinuities(const Curve& curve, SLB_continuity continuity) {
  if (const auto* contact = curve.As<ContactCurve>()) {
    return Discontinuities(contact->spine, continuity);
  }
  const BCurve* spline = curve.As<BCurve>();
  std::vector<double> joints = spline ? JointsOf(*spline) : std::vector<double>{};
  // A knot is merely a candidate. It goes when the derivative just below it agrees with the one
  // that Evaluate gives without a side.
  std::erase_if(joints, [&](double t) {
    return !Jumps(curve.Evaluate(t, Side::kBelow).first, curve.Evaluate(t).first, continuity);
  });
  return joints;
}

// Precondition: the surface holds a BSurface, because the pointer is used without a test. The
// visit in the general version below ensures this. A parameter of 0 means u and 1 means v.
std::vector<double> SplineDiscontinuities(const Surface& surface, int parameter,
                                          SLB_continuity continuity) {
  const BSurface& spline = *surface.As<BSurface>();
  // A joint is a whole line across the surface, so it is sampled at several values of the other
  // parameter. With parameter 0 the joints lie in u and these samples run in v.
  const std::vector<double> across = surface.Spans(1 - parameter, surface.Range()[1 - parameter]);
  std::vector<double> joints = JointsOf(parameter == 0 ? spline.u : spline.v);
  // One sample with a jump is enough to keep the joint, as a crease may fade out along its length.
  std::erase_if(joints, [&](double joint) {
    return std::ranges::none_of(across, [&](double other) {
      const UV uv = parameter == 0 ? UV{joint, other} : UV{other, joint};
      const SurfacePoint below = surface.Evaluate(uv, Side::kBelow, Side::kBelow);
      const SurfacePoint above = surface.Evaluate(uv);
      return parameter == 0 ? Jumps(below.du, above.du, continuity)
                            : Jumps(below.dv, above.dv, continuity);
    });
  });
  return joints;
}

std::vector<double> Discontinuities(const Surface& surface, int parameter,
                                    SLB_continuity continuity) {
  // A surface built from one curve inherits that curve's jumps in the parameter that runs along
  // it, and the other parameter gets an empty list. The profile of a swept or spun surface runs
  // along u (0), the spine of a pipe along v (1).
  const auto ofCurve = [&](const Curve& curve, int itsParameter) {
    return parameter == itsParameter ? Discontinuities(curve, continuity) : std::vector<double>{};
  };
  return std::visit(
      Match{[&](const BSurface&) { return SplineDiscontinuities(surface, parameter, continuity); },
            [&](const SweptSurface& swept) { return ofCurve(swept.profile, 0); },
            [&](const SpunSurface& spun) { return ofCurve(spun.profile, 0); },
            [&](const PipeSurface& pipe) { return ofCurve(pipe.spine, 1); },
            [&](const OffsetSurface& offset) {
              // The base is asked about the same parameter, so an offset of an offset is followed
              // down to the innermost surface.
              return Discontinuities(offset.base, parameter, continuity);
            },
            [](const auto&) { return std::vector<double>{}; }},
      surface.Shape());
}

// ---- Non-aligned boxes ----

template <class Extent>
SLB_non_aligned_box_s BoxInFrame(const Frame& frame, const Extent& extentAlong) {
  // The extents are measured from the world origin, not from the frame's, so summing each middle
  // times its axis gives the centre directly. This needs unit axes at right angles. Extents of 2
  // to 6, 0 to 2 and 1 to 1 give middles 4, 1, 1 and sizes 4, 2, 0.
  const Vec3 axes[] = {frame.reference, frame.Y(), frame.axis};
  SLB_non_aligned_box_s box;
  Vec3 centre;
  for (int i = 0; i < 3; ++i) {
    const Interval extent = extentAlong(axes[i]);
    centre += extent.Middle() * axes[i];
    box.axes[i] = ToRecord(axes[i]);
    box.sizes[i] = extent.Length();
    // Counts the axes along which the shape has real size. Sizes 4, 2, 0 add 2, a flat box.
    box.dimension += extent.Length() > kLinearTolerance;
  }
  box.centre = ToRecord(centre);
  return box;
}

// Along the arc's longest chord, and flat to what is farthest from that.
Frame FrameFitting(const Arc& arc) {
  const std::optional<Conic> conic = ConicOf(arc.curve);
  // A full circle has no single longest chord, so a closed conic lends its own frame.
  if (conic && IsClosed(arc)) return conic->frame;
  std::vector<Vec3> points;
  // The samples must not be empty, since the first one is read below.
  for (double t : arc.curve.Spans(arc.range)) points.push_back(arc.curve.Position(t));
  const auto farthestFrom = [&](const Vec3& from) {
    return std::ranges::max(points, {}, [&](const Vec3& point) { return Distance(point, from); });
  };
  // Two passes stand in for comparing all pairs: go to the sample farthest from the first, then
  // from there to the sample farthest from it. The initialisers run left to right, so start is
  // ready when chord uses it.
  const Vec3 start = farthestFrom(points[0]), chord = farthestFrom(start) - start;
  // If all samples coincide, the chord is zero and cannot be made a unit vector, so an arbitrary
  // axis is taken.
  const Vec3 along = chord == Vec3{} ? kXAxis : Unit(chord);
  // The points stop being positions here. Each becomes a vector at right angles to the chord, as
  // long as the point's distance from the chord's line, so farthestFrom must not be used after
  // this loop.
  for (Vec3& point : points) point = Cross(along, point - start);
  // The longest of these vectors belongs to the sample farthest from the chord and is normal to
  // the plane through both. A conic knows its plane exactly and needs no samples for that.
  const Vec3 normal = conic ? conic->frame.axis : std::ranges::max(points, {}, SquaredLength);
  // A straight arc leaves no usable normal, and any direction perpendicular to the chord will do.
  return Frame::About(start, Length(normal) > kLinearTolerance ? normal : Perpendicular(along),
                      along);
}

// Turning the frame to the middle of the u range centres the box on the patch. A quarter of a
// cylinder of radius 1 then gets a cross-section of about 0.29 by 1.41 instead of 1 by 1. A plane
// has no such direction and keeps its frame.
Frame FrameFitting(const Surface& surface, const UVBox& box) {
  const UV middle = box.Middle();
  if (const Frame* frame = FrameOf(surface)) {
    return surface.As<Plane>() ? *frame
                               : Frame{frame->origin, frame->axis, frame->Radial(middle.u)};
  }
  // Without a frame, the normal and the u direction at the middle of the patch serve as axes. The
  // origin can be left at zero because BoxInFrame does not use it.
  return Frame::About({}, surface.Normal(middle), surface.Evaluate(middle).du);
}

}  // namespace

// ---- Curves ----

SLB_error SLB_CURVE_ask_interval(SLB_tag curve, SLB_interval_s* interval) {
  return Enquiry([&] { Answer(interval, ToRecord(ReadCurve(curve).Range())); });
}

SLB_error SLB_CURVE_ask_param(SLB_tag curve, SLB_param_s* param) {
  return Enquiry([&] {
    const Curve shape = ReadCurve(curve);
    Answer(param, ToParam(shape.Range(), shape.Period()));
  });
}

// At a joint this gives the derivatives of the part that starts there, not of the part that ends
// there.
SLB_error SLB_CURVE_eval(SLB_tag curve, double t, int n_derivatives, SLB_vector_s* vectors) {
  return SLB_CURVE_eval_handed(curve, t, n_derivatives, SLB_hand_above_c, vectors);
}

SLB_error SLB_CURVE_eval_handed(SLB_tag curve, double t, int n_derivatives, SLB_hand hand,
                                SLB_vector_s* vectors) {
  return Enquiry(
      [&] { WriteDerivatives(ReadCurve(curve), t, n_derivatives, ReadHand(hand), vectors); });
}

SLB_error SLB_CURVE_eval_with_tangent(SLB_tag curve, double t, int n_derivatives,
                                      SLB_vector_s* vectors, SLB_vector_s* tangent) {
  return Enquiry([&] {
    const Curve shape = ReadCurve(curve);
    // This goes first so that t has been through ReadNumber before Tangent takes it as it is.
    WriteDerivatives(shape, t, n_derivatives, Side::kAbove, vectors);
    Answer(tangent, ToRecord(shape.Tangent(t)));
  });
}

SLB_error SLB_CURVE_eval_curvature(SLB_tag curve, double t, SLB_CURVE_curvature_s* curvature) {
  return Enquiry([&] {
    const Curve shape = ReadCurve(curve);
    const Vec3 tangent = shape.Tangent(ReadNumber(t)), bend = shape.Evaluate(t).Curvature();
    // Where the curve is straight the normal has no direction, so it stays zero, and the binormal
    // and the curvature come out zero with it. Otherwise the curvature is the length of bend, for
    // instance 0.25 for a circle of radius 4.
    const Vec3 normal = Length(bend) > kAngularTolerance ? Unit(bend) : Vec3{};
    Answer(curvature, {ToRecord(tangent), ToRecord(normal), ToRecord(Cross(tangent, normal)),
                       Dot(bend, normal)});
  });
}

SLB_error SLB_CURVE_parameterise_vector(SLB_tag curve, const SLB_vector_s& point, double* t) {
  return Enquiry([&] {
    const CurveFoot foot = ReadCurve(curve).Project(ReadVector(point));
    // Projection finds a foot for points off the curve too, so the distance decides whether the
    // parameter is an answer.
    Require(foot.distance <= kLinearTolerance, SLB_ERROR_not_on_curve_c);
    Answer(t, foot.parameter);
  });
}

SLB_error SLB_CURVE_find_length(SLB_tag curve, const SLB_interval_s& interval, double* length) {
  return Enquiry([&] {
    const Arc arc = ReadArc(curve, interval);
    Answer(length, arc.curve.Length(arc.range));
  });
}

SLB_error SLB_CURVE_output_vectors(SLB_tag curve, const SLB_interval_s& interval,
                                   const SLB_CURVE_output_o_s& options, int* count,
                                   SLB_vector_s** points, double** parameters) {
  return Enquiry([&] {
    const Arc arc = ReadArc(curve, interval);
    const ChordLimits limits{ReadNumber(options.chord_tolerance),
                             ReadNumber(options.angle_tolerance),
                             ReadNumber(options.max_chord_length)};
    // Testing the smallest covers all three limits. Zero is accepted, negative values are not.
    Require(std::min({limits.gap, limits.angle, limits.length}) >= 0);
    const std::vector<double> along = Polyline(arc, limits);
    std::vector<SLB_vector_s> positions;
    for (double t : along) positions.push_back(ToRecord(arc.curve.Position(t)));
    // Both lists have one entry per parameter, so the two calls store the same count.
    HandOut(positions, count, points);
    HandOut(along, count, parameters);
  });
}

SLB_error SLB_CURVE_find_discontinuity(SLB_tag curve,
                                       const SLB_CURVE_find_discontinuity_o_s& options, int* count,
                                       double** parameters) {
  return Enquiry([&] {
    const Curve shape = ReadCurve(curve);
    std::vector<double> found = Discontinuities(shape, options.continuity);
    if (options.have_interval && !found.empty()) {
      found = SamplesWithin(found, shape.Period(), ReadInterval(options.interval));
      // The first and last samples are taken off as the ends of the interval, so SamplesWithin
      // must return at least two. The new vector is built from the old one before it replaces it.
      found = {found.begin() + 1, found.end() - 1};
    }
    HandOut(found, count, parameters);
  });
}

SLB_error SLB_CURVE_find_non_aligned_box(SLB_tag curve, const SLB_interval_s& interval,
                                         SLB_non_aligned_box_s* box) {
  return Enquiry([&] {
    const Arc arc = ReadArc(curve, interval);
    // The samples behind the frame affect only the box's orientation. Its sizes come from the
    // curve itself over the whole range.
    Answer(box, BoxInFrame(FrameFitting(arc),
                           [&](const Vec3& axis) { return arc.curve.Extent(arc.range, axis); }));
  });
}

// ---- Surfaces ----

SLB_error SLB_SURF_ask_params(SLB_tag surface, SLB_param_s* u, SLB_param_s* v) {
  return Enquiry([&] {
    const Surface shape = ReadSurface(surface);
    Answer(u, ToParam(shape.Range().u, shape.Periods().u));
    Answer(v, ToParam(shape.Range().v, shape.Periods().v));
  });
}

SLB_error SLB_SURF_ask_uvbox(SLB_tag surface, SLB_uvbox_s* box) {
  return Enquiry([&] { Answer(box, ToRecord(ReadSurface(surface).Range())); });
}

SLB_error SLB_SURF_eval(SLB_tag surface, const SLB_uv_s& uv, int order, SLB_vector_s* vectors) {
  return SLB_SURF_eval_handed(surface, uv, order, SLB_hand_above_c, SLB_hand_above_c, vectors);
}

SLB_error SLB_SURF_eval_handed(SLB_tag surface, const SLB_uv_s& uv, int order, SLB_hand u_hand,
                               SLB_hand v_hand, SLB_vector_s* vectors) {
  return Enquiry([&] {
    WriteDerivatives(ReadSurface(surface), uv, order, ReadHand(u_hand), ReadHand(v_hand), vectors);
  });
}

SLB_error SLB_SURF_eval_with_normal(SLB_tag surface, const SLB_uv_s& uv, int order,
                                    SLB_vector_s* vectors, SLB_vector_s* normal) {
  return Enquiry([&] {
    const Surface shape = ReadSurface(surface);
    WriteDerivatives(shape, uv, order, Side::kAbove, Side::kAbove, vectors);
    // As with curves, the derivatives come first and the normal is answered after them.
    Answer(normal, ToRecord(shape.Normal(ReadUV(uv))));
  });
}

SLB_error SLB_SURF_eval_curvature(SLB_tag surface, const SLB_uv_s& uv,
                                  SLB_SURF_curvature_s* curvature) {
  return Enquiry([&] {
    // Directions and values are paired by index: the first value is the curvature along the first
    // direction.
    const auto [normal, directions, values] = ReadSurface(surface).Curvatures(ReadUV(uv));
    Answer(curvature, {ToRecord(normal),
                       {ToRecord(directions[0]), ToRecord(directions[1])},
                       {values[0], values[1]}});
  });
}

SLB_error SLB_SURF_parameterise_vector(SLB_tag surface, const SLB_vector_s& point, SLB_uv_s* uv) {
  return Enquiry([&] {
    const Vec3 position = ReadVector(point);
    const SurfaceFoot foot = ReadSurface(surface).Project(position);
    Require(AreCoincident(foot.position, position), SLB_ERROR_not_on_surface_c);
    Answer(uv, ToRecord(foot.uv));
  });
}

SLB_error SLB_SURF_find_discontinuity(SLB_tag surface, SLB_continuity continuity, int* count,
                                      SLB_SURF_discontinuity_s** discontinuities) {
  return Enquiry([&] {
    std::vector<SLB_SURF_discontinuity_s> found;
    // The u values all come before the v values, so the list is grouped by parameter and not
    // sorted as a whole.
    for (int parameter : {0, 1}) {
      for (double value : Discontinuities(ReadSurface(surface), parameter, continuity)) {
        found.push_back({value, parameter == 0 ? SLB_param_u_c : SLB_param_v_c});
      }
    }
    HandOut(found, count, discontinuities);
  });
}

SLB_error SLB_SURF_find_non_aligned_box(SLB_tag surface, const SLB_uvbox_s& uvbox,
                                        SLB_non_aligned_box_s* box) {
  return Enquiry([&] {
    const Surface shape = ReadSurface(surface);
    const UVBox range = ReadUVBox(uvbox);
    // A box without width in u or v has no area to make a patch from.
    Require(range.u.Length() > 0 && range.v.Length() > 0);
    const TrimmedFace patch = TrimmedFace::Patch(shape, range);
    Answer(box, BoxInFrame(FrameFitting(shape, range),
                           [&](const Vec3& axis) { return patch.Extent(axis); }));
  });
}
