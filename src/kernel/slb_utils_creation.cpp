// Making analytic geometry, and the labelled curves that stand for what the kernel cannot hold.

#include <numbers>

#include "corvane/geometry.h"
#include "corvane/splines.h"
#include "corvane/transform.h"
#include "foundation/curve_data.h"
#include "kernel/kernel_calls.h"
#include "kernel/kernel_guards.h"
#include "kernel/slb_utils.h"
#include "kernel/slb_utils_state.h"

using namespace ZELMOUNIT017;
using namespace ZELMOUNIT017::kernel_calls;

namespace {

// At this rho the middle weight in CreateConicSpan is 0.5 / (1 - 0.5) = 1, equal to the end
// weights, which is what makes the span a parabola.
constexpr double kParabolicRho = 0.5;

// Tests for a null body first, so that GetPartition is called only on a real one.
Tag PartitionOf(ZELMOBody body) { return body.IsNull() ? kNullTag : body.GetPartition(); }

// Creates geometry from a standard form and, when a body is given, adds it to that body. Gives the
// null tag on failure. Without a body the geometry is returned belonging to none.
template <typename Form>
Tag CreateInBody(SLB_error (*create)(const Form&, SLB_tag*), const Form& form, ZELMOBody body) {
  // Must be declared before the geometry. Locals are destroyed in reverse order, so geometry that
  // has to be dropped is dropped while this guard is still in force.
  const CurrentPartitionGuard guard(PartitionOf(body));
  TemporaryEntity geometry(Create(create, form));
  // If the body refuses the geometry, leaving without Release lets the temporary remove it, so no
  // unattached geometry remains.
  if (geometry.GetTag() == kNullTag || (body.IsNotNull() && !body.AddGeoms({geometry.GetTag()}))) {
    return kNullTag;
  }
  return geometry.Release();
}

// Makes a curve in the body, or else in a new one at `position`, and labels it. Leaves nothing
// behind if either step fails.
template <typename Make, typename WriteLabel>
Tag CreateLabelled(const SLBUtils& utils, ZELMOBody body, const Vec& position, Make make,
                   WriteLabel writeLabel) {
  // Filled only when no body is given. It then owns the new minimum body until both the curve and
  // its label exist.
  TemporaryEntity holder(
      body.IsNull() ? MakeMinimumBodyAtPoint(utils.PointCreate(position)).GetTag() : kNullTag);
  // `make` is handed the body to build in, so the curve is already in its home when the label is
  // written.
  TemporaryEntity curve(make(body.IsNull() ? ZELMOBody(holder.GetTag()) : body));
  if (curve.GetTag() == kNullTag || !writeLabel(curve.GetTag())) return kNullTag;
  // Both must be released on success. A holder left in charge would delete the new body, and the
  // curve with it. The caller gets only the curve's tag and reaches a new body through that.
  holder.Release();
  return curve.Release();
}

// Without a reference direction any perpendicular to the axis will do, so one is derived from the
// axis. Where the parameters start is then not the caller's choice.
SLB_basis_s BasisOf(const Vec& location, const Dir& axis, const Dir* referenceDirection) {
  return ToBasis(location, axis, referenceDirection ? *referenceDirection : axis.GetOrthogonal());
}

SLB_BCURVE_form ConicForm(double rho) {
  // The tolerant test comes first, so a rho that misses one half by rounding is still marked
  // parabolic rather than falling to either side.
  if (IsAngularEqual(rho, kParabolicRho)) return SLB_BCURVE_form_parabolic_c;
  return rho < kParabolicRho ? SLB_BCURVE_form_elliptic_c : SLB_BCURVE_form_hyperbolic_c;
}

// A conic is one rational quadratic span, whose middle weight gives its rho.
Tag CreateConicSpan(const ConicDataUnit& conic, ZELMOBody body) {
  // Rho must stay below 1, where the divisor reaches zero. A rho of 0.75 gives 0.75 / 0.25 = 3,
  // and 0.5 gives 1.
  const double weight = conic.rho / (1.0 - conic.rho);
  const Vec& start = conic.points[0];
  // Rational vertices are passed with their coordinates already multiplied by the weight. A
  // control point (2, 0, 0) of weight 3 becomes (6, 0, 0, 3). The end points have weight 1 and
  // need no change.
  const Vec control = conic.points[1] * weight;
  const Vec& end = conic.points[2];
  double vertices[] = {start.x,   start.y,   start.z,   1.0,     //
                       control.x, control.y, control.z, weight,  //
                       end.x,     end.y,     end.z,     1.0};
  // Three knots at each end make six in all, as three vertices of degree 2 require (3 + 2 + 1).
  // Full multiplicity at the ends makes the curve start and finish exactly on the first and last
  // points.
  int multiplicities[] = {3, 3};
  double knots[] = {0.0, 1.0};
  // The form only points at the local arrays above, so it can be used no longer than this function
  // runs.
  const SLB_BCURVE_sf_s form{.degree = 2,
                             .n_vertices = 3,
                             .vertex_dim = 4,
                             .is_rational = true,
                             .vertices = vertices,
                             .form = ConicForm(conic.rho),
                             .n_knots = 2,
                             .multiplicities = multiplicities,
                             .knots = knots,
                             .knot_type = SLB_knot_type_bezier_c,
                             .self_intersection = SLB_self_intersection_none_c};
  return CreateInBody(SLB_BCURVE_create, form, body);
}

// A copy of the entity's surface, after `change` has altered its standard form.
template <typename Form, typename Change>
Tag CreateChanged(const SLBUtils& utils, SLB_error (*ask)(SLB_tag, Form*),
                  SLB_error (*create)(const Form&, SLB_tag*), Tag entity, Tag transform,
                  bool& aligned, ZELMOBody body, Change change) {
  Form form;
  // A face yields its surface and sets `aligned`. Any other entity is taken to be the surface
  // itself, and `aligned` keeps the caller's value.
  if (!Ok(ask(utils.IsFace(entity) ? utils.GetOrientedGeometry(entity, aligned) : entity, &form))) {
    return kNullTag;
  }
  // Has to follow the enquiry, because the change may flip the `aligned` that the enquiry has just
  // set, as ConeCreateWithAngle does.
  change(form);
  // The partition is that of the source entity, not of the body the copy may be added to.
  const CurrentPartitionGuard guard(utils.EntityGetPartition(entity));
  TemporaryEntity surface(Create(create, form));
  if (surface.GetTag() == kNullTag) return kNullTag;
  // The transform comes before the body is touched. A surface that cannot be transformed is
  // deleted by its temporary and never reaches the body.
  if (transform != kNullTag && !utils.GeomTransform(surface.GetTag(), transform)) return kNullTag;
  if (body.IsNotNull()) body.AddGeoms({surface.GetTag()});
  return surface.Release();
}

// The pointer refers to the value inside the optional, so that optional must outlive every use of
// the result.
template <typename T>
const T* IfGiven(const std::optional<T>& value) {
  return value ? &*value : nullptr;
}

}  // namespace

// ---- Points and curves

Tag SLBUtils::PointCreate(const Vec& position, ZELMOBody body) const {
  return CreateInBody(SLB_POINT_create, {ToKernel(position)}, body);
}

Tag SLBUtils::LineCreate(const Vec& point, const Dir& direction, ZELMOBody body) const {
  return CreateInBody(SLB_LINE_create, {{ToKernel(point), ToKernel(direction)}}, body);
}

Tag SLBUtils::CircleCreate(const Vec& centre, const Dir& axis, double radius,
                           const Dir* referenceDirection, ZELMOBody body) const {
  const SLB_basis_s basis = BasisOf(centre, axis, referenceDirection);
  // Ordinary circles go to the kernel with the radius asked for and get no label. A radius within
  // tolerance of zero is built with kZeroCircleKernelRadius instead, and the label keeps the
  // radius that was asked for.
  if (!IsLinearZero(radius)) return CreateInBody(SLB_CIRCLE_create, {basis, radius}, body);
  return CreateLabelled(
      *this, body, centre,
      [&](ZELMOBody home) {
        return CreateInBody(SLB_CIRCLE_create, {basis, SLBUtilsState::kZeroCircleKernelRadius},
                            home);
      },
      [&](Tag circle) { return GetState().SetCircleDataLabel(circle, radius); });
}

Tag SLBUtils::EllipseCreate(const Vec& centre, const Dir& axis, const Dir& referenceDirection,
                            double firstRadius, double secondRadius, ZELMOBody body) const {
  // Only an ellipse whose first radius is clearly the longer is passed straight to the kernel.
  // Equal radii, or a longer second one, take the labelled route below.
  const bool isRound = IsLinearEqual(firstRadius, secondRadius);
  if (!isRound && !(secondRadius > firstRadius)) {
    const SLB_basis_s basis = ToBasis(centre, axis, referenceDirection);
    return CreateInBody(SLB_ELLIPSE_create, {basis, firstRadius, secondRadius}, body);
  }
  const auto makeStandIn = [&](ZELMOBody home) {
    if (isRound) return CircleCreate(centre, axis, firstRadius, &referenceDirection, home);
    // Swaps the radii and turns the major axis a quarter turn, which gives the same ellipse. With
    // axis z, reference x and radii 2 and 5, the major axis becomes z cross x = y with radii 5 and
    // 2. The inner call then has the longer radius first, so it recurses no further.
    const Dir majorAxis(Vec(axis).Cross(referenceDirection));
    return EllipseCreate(centre, axis, majorAxis, secondRadius, firstRadius, home);
  };
  // The label goes on the curve that stands in the model, whether that is a circle or a turned
  // ellipse. Later enquiries use it to tell such a curve from a plain one.
  return CreateLabelled(*this, body, centre, makeStandIn,
                        [&](Tag curve) { return GetState().SetEllipseDataLabel(curve); });
}

Tag SLBUtils::EllipseCreate(const EllipseGeometryData& ellipse, ZELMOBody body) const {
  return EllipseCreate(ellipse.centre, ellipse.axis, ellipse.referenceDirection,
                       ellipse.majorRadius, ellipse.minorRadius, body);
}

Tag SLBUtils::ConicCreate(const ConicDataUnit& conic, ZELMOBody body) const {
  // The points are the start, the control point and the end, in that order. Any beyond the third
  // are ignored.
  if (conic.points.size() < 3) return kNullTag;
  return CreateLabelled(
      *this, body, conic.points[0], [&](ZELMOBody home) { return CreateConicSpan(conic, home); },
      [&](Tag curve) { return GetState().SetConicDataLabel(curve, conic.rho); });
}

bool SLBUtils::CircleMakeZeroRadius(Tag circle, ZELMOBody body) const {
  Vec centre;
  if (!CircleGetData(circle, {.position = &centre})) return false;
  // A circle that belongs to no body gets a minimum body at its centre. One that already has an
  // owner stays there unless the caller names another body.
  if (body.IsNull() && GetOwningBody(circle).IsNull()) {
    body = MakeMinimumBodyAtPoint(PointCreate(centre));
  }
  // The move comes first, so a circle that cannot be moved keeps its old label. Only the label
  // changes here; the radius of the kernel circle is left alone.
  return (body.IsNull() || GeomMoveToBody(circle, body)) &&
         GetState().SetCircleDataLabel(circle, 0.0);
}

// ---- Surfaces

Tag SLBUtils::PlaneCreate(const Vec& point, const Dir& normal, const Dir* referenceDirection,
                          ZELMOBody body) const {
  return CreateInBody(SLB_PLANE_create, {BasisOf(point, normal, referenceDirection)}, body);
}

Tag SLBUtils::CylinderCreate(const Vec& point, const Dir& axis, double radius,
                             const Dir* referenceDirection, ZELMOBody body) const {
  return CreateInBody(SLB_CYL_create, {BasisOf(point, axis, referenceDirection), radius}, body);
}

Tag SLBUtils::SphereCreate(const Vec& centre, double radius, const Dir* axis,
                           const Dir* referenceDirection, ZELMOBody body) const {
  // Later lines override earlier ones: a given axis wins, then a perpendicular to the reference
  // direction, then Z. Deriving the pole from the reference keeps the two at right angles when
  // only the reference is given.
  Dir pole = Dir::ZAxis();
  if (referenceDirection) pole = referenceDirection->GetOrthogonal();
  if (axis) pole = *axis;
  return CreateInBody(SLB_SPHERE_create, {BasisOf(centre, pole, referenceDirection), radius}, body);
}

Tag SLBUtils::ConeCreateWithAngle(Tag entity, double halfAngle, Tag transform, bool& aligned,
                                  ZELMOBody body) const {
  // A half angle above a right angle opens the other way. It is replaced by its supplement about
  // the reversed axis, so 120 degrees becomes 60 degrees along the opposite direction. A right
  // angle itself is kept as it is.
  const auto setAngle = [&](SLB_CONE_sf_s& cone) {
    cone.half_angle = halfAngle;
    if (halfAngle <= std::numbers::pi / 2) return;
    cone.half_angle = std::numbers::pi - halfAngle;
    cone.basis.axis = ToKernel(-ToVec(cone.basis.axis));
    // Reversing the axis turns the sense of the surface, so the flag flips with it. CreateChanged
    // must already have read the face by then, or its enquiry would overwrite the flip.
    aligned = !aligned;
  };
  return CreateChanged(*this, SLB_CONE_ask, SLB_CONE_create, entity, transform, aligned, body,
                       setAngle);
}

Tag SLBUtils::TorusCreateWithRadii(Tag entity, double majorRadius, double minorRadius,
                                   Tag transform, bool& aligned, ZELMOBody body) const {
  // Only the radii are replaced. The centre and axis remain those of the source torus, and
  // `aligned` is set only by the face enquiry.
  const auto setRadii = [&](SLB_TORUS_sf_s& torus) {
    torus.major_radius = majorRadius;
    torus.minor_radius = minorRadius;
  };
  return CreateChanged(*this, SLB_TORUS_ask, SLB_TORUS_create, entity, transform, aligned, body,
                       setRadii);
}

Tag SLBUtils::SweptCreate(Tag curve, const Dir& direction) const {
  // Takes no body and sets no partition, so the surface is made in whichever partition is current.
  return Create(SLB_SWEPT_create, {curve, ToKernel(direction)});
}

// ---- By class

Tag SLBUtils::GeomCreate(EntityClass geometryClass, Tag partition, ZELMOBody body,
                         const GeometryValues& values) const {
  // The names bind by position, so their order must match the order of the members of
  // GeometryValues. Reordering members of the same type there would swap values here without a
  // compile error.
  const auto& [position, axis, radius, halfAngle, minorRadius, referenceDirection] = values;
  const Dir* reference = IfGiven(referenceDirection);
  const CurrentPartitionGuard guard(partition);

  // The checks run from the value that all classes need to those that few do, and each return
  // comes as soon as its class has enough. A missing value gives the null tag.
  if (!position) return kNullTag;
  if (geometryClass == EntityClass::kPoint) return PointCreate(*position, body);
  // Handled ahead of the axis check because a sphere can do without an axis. A sphere with no
  // radius passes on and ends at one of the checks below.
  if (geometryClass == EntityClass::kSphere && radius) {
    return SphereCreate(*position, *radius, IfGiven(axis), reference, body);
  }

  if (!axis) return kNullTag;
  if (geometryClass == EntityClass::kLine) return LineCreate(*position, *axis, body);
  if (geometryClass == EntityClass::kPlane) return PlaneCreate(*position, *axis, reference, body);

  if (!radius) return kNullTag;
  const SLB_basis_s basis = BasisOf(*position, *axis, reference);
  switch (geometryClass) {
    case EntityClass::kCircle:
      return CircleCreate(*position, *axis, *radius, reference, body);
    case EntityClass::kEllipse:
      // An ellipse cannot fall back on a derived direction as a circle does, since the reference
      // decides where its first radius lies.
      if (!reference || !minorRadius) return kNullTag;
      return EllipseCreate(*position, *axis, *reference, *radius, *minorRadius, body);
    case EntityClass::kCylinder:
      return CylinderCreate(*position, *axis, *radius, reference, body);
    case EntityClass::kCone:
      if (!halfAngle) return kNullTag;
      return CreateInBody(SLB_CONE_create, {basis, *radius, *halfAngle}, body);
    case EntityClass::kTorus:
      if (!minorRadius) return kNullTag;
      return CreateInBody(SLB_TORUS_create, {basis, *radius, *minorRadius}, body);
    default:
      return kNullTag;
  }
}
