/*
 * Turns geometric relations between figures into residual rows that are zero when the relation
 * holds. AddResiduals is the way in: gaps and continuity are passed on to their own functions,
 * mappings first move the first figure and then compare it with the second, and the remaining
 * relations add their rows here. Where a relation can hold in more than one way, CandidateBranches
 * lists the sides, flips or forms, and the branch stored in the Condition is read back when the
 * rows are built, so both must give it the same meaning. IsSupported screens the types beforehand,
 * because the row builders do not check them.
 */
#include "equations/condition.h"

#include <algorithm>

#include "equations/contact.h"
#include "equations/gaps.h"
#include "numerics/tolerances.h"

namespace PEXOL160000 {
namespace {

using Operands = std::span<const Figure>;

// Decides by the value alone. It serves to choose between sets of rows and is never a row itself.
bool IsSmall(const Real& number) { return std::abs(number.value) < kSpecialPosition; }

// ---- Directions ----

void AddAngle(Form form, const Figure& a, const Figure& b, const Real& value, Residuals& rows) {
  // Near 0 or pi the norm of the cross product has a kink, so a lasting parallelism is written as
  // two smooth rows instead. These ignore the value.
  if (form == Form::kNested) return rows.Parallel(b.z, a);
  // The arctangent of a norm lies between 0 and pi, so the sign of the wanted angle is dropped:
  // -30 degrees is met at 30.
  rows.Angle(Atan2(Norm(Cross(a.z, b.z)), Dot(a.z, b.z)) - Abs(Wrapped(value)));
}

// The signed angle from one direction to the other, seen along the axis. Parts along the axis
// cancel in both arguments, so tilted directions are measured by their projections. About z, from
// x to y gives Atan2(1, 0), a right angle.
Real AngleAbout(const RealVec& axis, const RealVec& from, const RealVec& to) {
  return Atan2(Dot(Cross(from, to), axis), Dot(Across(from, axis), to));
}

// An angle of 0 or pi that stays so is a parallelism. One that points the other way must turn.
Form FormOfAngle(const Figure& a, const Figure& b, const Demand& demand) {
  // When the start is kept, the demanded value says nothing yet, so the present directions decide.
  if (demand.keepsStart) return IsSmall(Norm(Cross(a.z, b.z))) ? Form::kNested : Form::kPlain;
  // A value that may vary cannot use the nested form, whose rows do not contain it.
  const bool flat = !demand.varies && std::abs(Sin(demand.value)) < kAngularTolerance;
  // For pi and opposite directions the product is -1 times -1, so the senses agree. For 0 and
  // opposite directions it is negative, and the plain form is taken because the parallel rows
  // would accept the reversed position.
  const bool sameSense = Dot(a.z, b.z).value * Cos(demand.value) > 0;
  return flat && sameSense ? Form::kNested : Form::kPlain;
}

// ---- Like shapes ----

// A cone's own origin may slide along its axis, so its radius is compared at one place.
Real ConeRadiusAt(const Figure& cone, const RealVec& point) {
  // The height is signed, so the radius shrinks on the other side of the origin. With a radius of
  // 5 and a half angle of 45 degrees, a point 2 along the axis gives 7.
  const Real height = Dot(point - cone.origin, cone.z);
  return cone.radius() + height * Sin(cone.halfAngle()) / Cos(cone.halfAngle());
}

// `a` agrees with `model` in those of its freedoms that are asked for. Directions may be reversed.
void AddAlike(const Figure& a, const Figure& model, unsigned asked, Residuals& rows) {
  // Freedoms that the shape lacks add no rows, so turning a sphere, for example, is never
  // compared.
  const unsigned freedoms = FreedomsOf(a.type) & asked;
  if (freedoms & kTilts) rows.Parallel(model.z, a);
  if (freedoms & kTurnZ) {
    const Real along = Dot(model.x, a.x);
    // This is twice the tangent of half the turn, close to the turn itself when small: 90 degrees
    // gives 2. The absolute value makes a half turn count as agreement.
    rows.Angle(2 * Dot(model.x, a.y) / (1 + Abs(along)));
  }

  const RealVec offset = model.origin - a.origin;
  // The order of the tests matters. Three free slides compare the whole origin, a slide along z
  // alone compares the height, and slides across z let the origin lie anywhere on the axis.
  if ((freedoms & kSlides) == kSlides) {
    rows.Lengths(offset);
  } else if (freedoms & kSlideZ) {
    rows.Length(Dot(offset, a.z));
  } else if (freedoms & kSlides) {
    rows.OnAxis(model.origin, a);
  }

  if (a.type != GType::kCone) {
    if (freedoms & kFirstSize) rows.Length(a.radius() - model.radius());
    if (freedoms & kSecondSize) rows.Length(a.minorRadius() - model.minorRadius());
    return;
  }
  // A cone whose axis is reversed is the same cone if its half angle changes sign too. With
  // opposite axes, 30 degrees therefore agrees with -30.
  const int sense = asked == kEverything && Dot(a.z, model.z).value < 0 ? -1 : 1;
  if (freedoms & kSecondSize) rows.Angle(a.halfAngle() - sense * model.halfAngle());
  if (freedoms & kFirstSize) rows.Length(ConeRadiusAt(a, model.origin) - model.radius());
}

// Splines are the same if their control points are, in either order.
void AddSameSpline(const Figure& a, const Figure& b, int order, Residuals& rows) {
  const size_t count = std::min(a.controlPoints.size(), b.controlPoints.size());
  for (size_t i = 0; i < count; ++i) {
    // In reverse order, point 0 of 4 is compared with point 3. The count is the smaller of the
    // two, so CandidateBranches has to turn away splines of unequal length.
    rows.Lengths(a.controlPoints[i] - b.controlPoints[order > 0 ? i : count - 1 - i]);
  }
}

void AddAttached(const Figure& a, const Figure& b, const Frame& attachment, Residuals& rows) {
  // The model is b itself, moved to where the attachment puts it in the frame of a. Only the rigid
  // motion is compared, because the sizes were copied from b.
  Figure model = b;
  static_cast<RealFrame&>(model) = a.Place(Constant(attachment));
  AddAlike(b, model, kRigidMotion, rows);
}

void AddSame(const Condition& condition, const Figure& a, const Figure& b, Residuals& rows) {
  // An attachment goes first: it holds the two as they lie, and then neither their control points
  // nor their sizes are compared.
  if (condition.attachment) return AddAttached(a, b, *condition.attachment, rows);
  if (a.spline) return AddSameSpline(a, b, condition.branch.flips[0], rows);
  AddAlike(a, b, kEverything, rows);
}

bool AreLike(GType a, GType b) { return a == b || (IsPatch(a) && IsPatch(b)); }

// ---- Mappings ----

template <class MapPoint, class MapDirection>
Figure Mapped(Figure figure, MapPoint point, MapDirection direction) {
  // Points and directions need separate maps, since a shift moves the first and not the second.
  // The sizes are carried over, so the result is an image only under maps that keep lengths.
  figure.origin = point(figure.origin);
  for (RealVec* axis : {&figure.x, &figure.y, &figure.z}) *axis = direction(*axis);
  for (RealVec& control : figure.controlPoints) control = point(control);
  return figure;
}

// For a linear map that leaves `centre` where it is.
template <class MapDirection>
Figure MappedAbout(const Figure& figure, const RealVec& centre, MapDirection direction) {
  return Mapped(
      figure, [&](const RealVec& p) { return centre + direction(p - centre); }, direction);
}

Figure Shifted(const Figure& figure, const RealVec& shift) {
  return Mapped(
      figure, [&](const RealVec& p) { return p + shift; }, [](const RealVec& v) { return v; });
}

Figure Revolved(const Figure& figure, const RealVec& centre, const RealVec& axis,
                const Real& angle) {
  return MappedAbout(figure, centre, [&](const RealVec& v) { return Turned(v, axis, angle); });
}

Figure Mirrored(const Figure& figure, const Figure& mirror) {
  // A plane reflects, while a line gives a half turn about itself, which is the reflection
  // negated. With z as the mirror's direction, (1, 2, 3) becomes (1, 2, -3) for a plane and (-1,
  // -2, 3) for a line.
  const int sign = mirror.type == GType::kPlane ? 1 : -1;
  return MappedAbout(figure, mirror.origin, [&](const RealVec& v) {
    return (v - mirror.z * (2 * Dot(v, mirror.z))) * sign;
  });
}

Figure Screwed(const Figure& figure, const Screw& screw, const Real& value) {
  // Turn and shift grow together: at half the length, the figure has made half the angle and half
  // the shift. The length must not be zero.
  const Real fraction = value / screw.length;
  return Shifted(Revolved(figure, screw.point, screw.axis, fraction * screw.angle),
                 RealVec(screw.shift) * fraction);
}

// ---- The rest ----

void AddConcentric(const Figure& a, const Figure& b, Residuals& rows) {
  // The case of two axes must be tested before the single ones, or a pair of axes would only have
  // one origin placed on the other axis.
  if (HasAxis(a.type) && HasAxis(b.type)) return rows.Coaxial(a, b);
  if (HasAxis(a.type)) return rows.OnAxis(b.origin, a);
  if (HasAxis(b.type)) return rows.OnAxis(a.origin, b);
  rows.Lengths(b.origin - a.origin);
}

// An endless shape has a distance along a direction only if it does not slope along it.
void AddDirectedDistance(Operands f, int side, const Real& value, Residuals& rows) {
  for (const Figure& end : f.first(2)) {
    // A plane must face along the direction, which takes two rows, while an axis must lie square
    // to it, which takes one.
    if (end.type == GType::kPlane) rows.Parallel(end.z, f[2]);
    if (CoreOf(end.type) == Core::kAxis) rows.Angle(Dot(end.z, f[2].z));
  }
  // The thicknesses count towards the gap: origins 10 apart with thicknesses of 2 and 3 leave a
  // distance of 5.
  const Real apart = side * Dot(f[1].origin - f[0].origin, f[2].z);
  rows.Length(apart - Thickness(f[0]) - Thickness(f[1]) - value);
}

// The positive side of a line is its direction crossed with the normal. That of a circle is its
// outside if its axis is the normal.
void AddOffsetInPlane(Operands f, int side, const Real& value, Residuals& rows) {
  const Figure &a = f[0], &b = f[1];
  rows.Parallel(b.z, a);
  if (a.type == GType::kLine) {
    // For a line along x and a normal along z the positive side is -y, so a line at y = -5 has an
    // offset of 5 when side is 1.
    rows.Length(side * Dot(b.origin - a.origin, Cross(a.z, f[2].z)) - value);
    // The offset leaves the height along the normal open, so this row keeps b in the same plane as
    // a.
    rows.Length(Dot(b.origin - a.origin, f[2].z));
    return;
  }
  // An axis against the normal swaps inside and outside. Radii of 10 and 13 then give an offset of
  // -3 instead of 3 for side 1.
  const int outward = Dot(a.z, f[2].z).value < 0 ? -side : side;
  rows.Lengths(b.origin - a.origin);
  rows.Length(outward * (b.radius() - a.radius()) - value);
}

void AddAroundSpine(const Figure& a, const Figure& b, Residuals& rows) {
  // Swaps the arguments so that a is the torus. It ends after one swap because IsSupported admits
  // just one circle and one torus.
  if (a.type != GType::kTorus) return AddAroundSpine(b, a, rows);
  const RealVec offset = b.origin - a.origin, out = Across(offset, a.z);
  // The first two rows stand the circle across the spine: its axis is square to the torus axis and
  // to the way out. The next two put its centre on the spine, and the last matches the radius to
  // the tube.
  rows.Angle(Dot(b.z, a.z));
  rows.Angle(Dot(b.z, Unit(out)));
  rows.Length(Dot(offset, a.z));
  rows.Length(Norm(out) - a.radius());
  rows.Length(b.radius() - a.minorRadius());
}

// The tangent of an analytic curve, or the normal of an analytic surface, near a point.
RealVec DirectionAt(const Figure& f, const RealVec& point) {
  const RealVec offset = point - f.origin;
  if (f.type == GType::kPlane || f.type == GType::kLine) return f.z;
  if (f.type == GType::kSphere) return Unit(offset);
  // The way straight out from the axis to the point, on which the remaining shapes build their
  // tangent or normal.
  const RealVec out = Unit(Across(offset, f.z));
  if (f.type == GType::kCircle) return Cross(f.z, out);
  // The normal leans back against the axis by the half angle, since the radius grows along z when
  // that angle is positive.
  if (f.type == GType::kCone) return out * Cos(f.halfAngle()) - f.z * Sin(f.halfAngle());
  return f.type == GType::kTorus ? Unit(offset - out * f.radius()) : out;
}

// The rows are taken in the frame of a, so that they stay the same when all three turn together.
void AddTouchAt(Operands f, Residuals& rows) {
  // The place of contact is where the third figure's x direction meets its radius, so turning that
  // figure about its axis moves the place.
  const RealVec point = f[2].origin + f[2].x * f[2].radius();
  const RealVec a = DirectionAt(f[0], point), b = DirectionAt(f[1], point);
  // A curve touches a surface if its tangent is square to the normal, which is one row. Two curves
  // or two surfaces need parallel directions, in either sense.
  if (IsCurve(f[0].type) != IsCurve(f[1].type)) return rows.Angle(Dot(a, b));
  const RealVec twist = f[0].LocalDirection(Cross(a, b));
  for (const Real& component : {twist.x, twist.y, twist.z}) rows.Angle(component);
}

void AddMidpoint(Operands f, int flip, Residuals& rows) {
  const Figure &a = f[0], &b = f[1], &middle = f[2];
  const RealVec fromA = middle.origin - a.origin, fromB = middle.origin - b.origin;
  // The flip allows for planes that face each other. With planes at 0 and 10 and the middle at 5,
  // equal normals give 5 and -5, which cancel for a flip of 1; opposite normals give 5 and 5 and
  // need -1.
  if (a.type == GType::kPlane) return rows.Length(Dot(fromA, a.z) + flip * Dot(fromB, b.z));
  if (CoreOf(a.type) == Core::kAxis) {
    return rows.Length(Norm(Across(fromA, a.z)) - Norm(Across(fromB, b.z)));
  }
  const RealVec halfway = (a.origin + b.origin) / 2;
  if (CoreOf(middle.type) == Core::kAxis) return rows.OnAxis(halfway, middle);
  // A middle without a direction of its own only has to be as far from one end as from the other.
  // It may lie anywhere on the bisecting plane, not just halfway.
  const RealVec normal = middle.type == GType::kPlane ? middle.z : Unit(b.origin - a.origin);
  rows.Length(Dot(middle.origin - halfway, normal));
}

void AddSize(const Figure& a, int index, const Real& size, Residuals& rows) {
  // The flag marks the row as an angle, because the second size of a cone is its half angle and
  // other sizes are lengths.
  rows.push_back({a.sizes[index] - size, a.type == GType::kCone && index == 1});
}

// The shape keeps its orientation and leaves its start only along `track`.
void AddSlides(const Figure& a, const Figure& start, const Figure& track, Residuals& rows) {
  AddAlike(a, start, kTurns, rows);
  const RealVec offset = a.origin - start.origin;
  const unsigned slides = FreedomsOf(a.type) & kSlides;
  const RealVec normal = Cross(start.z, track.z);
  if (slides == kSlideZ) {
    // A track lying in the plane cannot move it, so the plane must stay at its height. A track
    // that crosses the plane can carry it to any height, and no row is needed.
    if (IsSmall(Dot(start.z, track.z))) rows.Length(Dot(offset, start.z));
  } else if (slides == kSlides || IsSmall(Norm(normal))) {
    // Adding the offset to the track's origin tests the movement alone: its part across the track
    // must vanish, wherever the shape started.
    rows.OnAxis(track.origin + offset, track);
  } else {
    // An axis carried along a track that crosses it sweeps out a plane, and movement is barred
    // only along that plane's normal.
    rows.Length(Dot(offset, Unit(normal)));
  }
}

bool IsMapping(Relation relation) {
  // Relies on the four mappings standing together in the enumeration. A relation placed between
  // them would be sent to ImageOfFirst, which returns the first figure unmoved if it does not know
  // the relation.
  return relation >= Relation::kSymmetric && relation <= Relation::kTransformed;
}

bool IsGap(Relation relation, GType a, GType b) {
  // Coincidence of unlike shapes, such as a point on a plane, is handled as a gap. Like shapes are
  // compared freedom by freedom instead.
  return relation == Relation::kDistance || relation == Relation::kTangent ||
         (relation == Relation::kCoincident && !AreLike(a, b));
}

std::vector<Branch> EitherSide(int given) {
  // A side that is given leaves one branch; 0 leaves the choice open and offers both. The two
  // entries are always opposite.
  if (given) return {{.sides = {given, -given}}};
  return {{.sides = {1, -1}}, {.sides = {-1, 1}}};
}

}  // namespace

// The stereographic projection is regular up to a right angle and beyond, where the plain
// components would be stationary.
void Residuals::Parallel(const RealVec& direction, const RealFrame& frame) {
  const RealVec local = frame.LocalDirection(direction);
  // Reversed directions are projected from the other pole, so they count as parallel and the
  // divisor stays close to 1 or larger in size. A tilt of 90 degrees gives a row of 2 that is
  // still growing, where the plain component has reached its peak of 1.
  const Real scale = 2 / (local.z.value < -kSpecialPosition ? local.z - 1 : local.z + 1);
  Angle(local.x * scale);
  Angle(local.y * scale);
}

void Residuals::OnAxis(const RealVec& point, const RealFrame& frame) {
  const RealVec offset = point - frame.origin;
  Length(Dot(offset, frame.x));
  Length(Dot(offset, frame.y));
}

Figure ImageOfFirst(Relation relation, Operands f, const Real& value) {
  switch (relation) {
    case Relation::kSymmetric:
      return Mirrored(f[0], f[2]);
    case Relation::kShifted:
      return Shifted(f[0], f[2].z * value);
    case Relation::kRevolved:
      return Revolved(f[0], f[2].origin, f[2].z, value);
    case Relation::kTransformed:
      return Mapped(
          f[0], [&](const RealVec& p) { return f[2].Point(p); },
          [&](const RealVec& v) { return f[2].Direction(v); });
    default:
      return f[0];
  }
}

void AddResiduals(const Condition& condition, Operands f, const Real& value, Residuals& rows) {
  const Relation relation = condition.relation;
  const Branch& branch = condition.branch;
  // With a single figure the index is 0 and b is another name for a, so the reference is valid
  // even for relations that have no second end.
  const Figure &a = f[0], &b = f[f.size() > 1];
  // Must come before the switch: coincidence of unlike shapes leaves here, and that of like ones
  // goes on to the default case.
  if (IsGap(relation, a.type, b.type)) return AddGapResiduals(condition, a, b, value, rows);
  if (IsContinuity(relation)) return AddContinuityResiduals(condition, a, b, rows);
  if (IsMapping(relation)) return AddSame(condition, ImageOfFirst(relation, f, value), b, rows);
  switch (relation) {
    case Relation::kParallel:
      return rows.Parallel(b.z, a);
    case Relation::kPerpendicular:
      return rows.Angle(Dot(a.z, b.z));
    case Relation::kAngle:
      return AddAngle(branch.form, a, b, value, rows);
    case Relation::kPlanarAngle:
      // The difference is wrapped as a whole, so 179 degrees against a wanted -179 is off by -2
      // and not by 358.
      return rows.Angle(Wrapped(AngleAbout(f[2].z, a.z, b.z) - value));
    case Relation::kConcentric:
      return AddConcentric(a, b, rows);
    case Relation::kDirectedDistance:
      return AddDirectedDistance(f, branch.sides[0], value, rows);
    case Relation::kOffsetInPlane:
      return AddOffsetInPlane(f, branch.sides[0], value, rows);
    case Relation::kAroundSpine:
      return AddAroundSpine(a, b, rows);
    case Relation::kTouchAt:
      return AddTouchAt(f, rows);
    case Relation::kMidpoint:
      return AddMidpoint(f, branch.flips[0], rows);
    case Relation::kSize:
      return AddSize(a, condition.sizeIndices[0], value, rows);
    case Relation::kEqualSize:
      return AddSize(a, condition.sizeIndices[0], b.sizes[condition.sizeIndices[1]], rows);
    case Relation::kCurveLength:
      return rows.Length(CurveLength(a) - value);
    case Relation::kStays:
      // Here b is the start of the shape, and the freedoms of the condition choose what must stay.
      // Control points keep their order.
      return a.spline ? AddSameSpline(a, b, 1, rows) : AddAlike(a, b, condition.freedoms, rows);
    case Relation::kSlidesAlong:
      return AddSlides(a, b, f[2], rows);
    case Relation::kDragged: {
      // The second figure is the start; the value says how far along the screw the goal has moved.
      const Figure goal = Screwed(b, *condition.screw, value);
      if (a.spline) return AddSameSpline(a, goal, 1, rows);
      // The place of a cone along its axis shows only in its radius at a given point, so the sizes
      // have to be compared as well. Without them the cone could lag behind along its axis.
      return AddAlike(a, goal, a.type == GType::kCone ? kEverything : kRigidMotion, rows);
    }
    default:
      return AddSame(condition, a, b, rows);
  }
}

bool IsSupported(Relation relation, std::span<const GType> types) {
  // With two types c is the same as b, and with one all three are the same, so the tests below can
  // read them for any count.
  const GType a = types[0], b = types[types.size() > 1], c = types.back();
  const auto hasCentre = [](GType type) { return HasAxis(type) || CoreOf(type) == Core::kPoint; };
  const auto isSurface = [](GType type) { return !IsCurve(type) && type != GType::kPoint; };
  const bool geometric = a != GType::kSet && b != GType::kSet;
  if (IsContinuity(relation)) return IsCurve(a) && IsCurve(b);
  switch (relation) {
    case Relation::kParallel:
    case Relation::kPerpendicular:
    case Relation::kAngle:
    case Relation::kPlanarAngle:
      return std::ranges::all_of(types, HasDirection);
    case Relation::kConcentric:
      return hasCentre(a) && hasCentre(b);
    case Relation::kCoincident:
      // Two unlike surfaces are refused, such as a cylinder and a plane, while a line and a plane
      // pass.
      return geometric && (AreLike(a, b) || !isSurface(a) || !isSurface(b));
    case Relation::kDistance:
    case Relation::kTangent:
      return geometric;
    case Relation::kDirectedDistance:
      return CoreOf(a) != Core::kOther && CoreOf(b) != Core::kOther && HasDirection(c);
    case Relation::kOffsetInPlane:
      return a == b && (a == GType::kLine || a == GType::kCircle) && HasDirection(c);
    case Relation::kAroundSpine:
      return std::minmax(a, b) == std::minmax(GType::kCircle, GType::kTorus);
    case Relation::kMidpoint:
      // Either the ends or the middle must be points, since AddMidpoint compares the others only
      // by the origin of the middle.
      return CoreOf(a) == CoreOf(b) && (CoreOf(a) == Core::kPoint || CoreOf(c) == Core::kPoint) &&
             CoreOf(a) != Core::kOther && CoreOf(c) != Core::kOther;
    case Relation::kSymmetric:
      return geometric && AreLike(a, b) && (c == GType::kPlane || c == GType::kLine);
    case Relation::kShifted:
    case Relation::kRevolved:
      return geometric && AreLike(a, b) && HasDirection(c);
    case Relation::kTransformed:
      return geometric && AreLike(a, b);
    case Relation::kAttached:
      return a != GType::kSplineCurve && b != GType::kSplineCurve;
    case Relation::kCurveLength:
      return IsCurve(a) && a != GType::kLine;
    default:
      return true;
  }
}

// Has to agree with AddResiduals: a relation whose rows read the value belongs in this list.
bool HasValue(Relation relation) {
  switch (relation) {
    case Relation::kAngle:
    case Relation::kPlanarAngle:
    case Relation::kDistance:
    case Relation::kDirectedDistance:
    case Relation::kOffsetInPlane:
    case Relation::kShifted:
    case Relation::kRevolved:
    case Relation::kSize:
    case Relation::kCurveLength:
    case Relation::kDragged:
      return true;
    default:
      return false;
  }
}

// Two free-form surfaces cannot be compared, so they are taken to be the same as they lie.
bool NeedsAttachment(Relation relation, Operands f) {
  if (relation == Relation::kAttached) return true;
  // The relation is tested first, so a second figure is looked up only for relations that have
  // one.
  return (relation == Relation::kCoincident || IsMapping(relation)) && IsPatch(f[0].type) &&
         IsPatch(f[1].type);
}

// Lists the discrete ways in which the relation could hold; AddResiduals then works with one of
// them. An empty list means that there is none.
std::vector<Branch> CandidateBranches(Relation relation, Operands f, const Demand& demand) {
  const Figure &a = f[0], &b = f[f.size() > 1];
  if (IsGap(relation, a.type, b.type)) return GapBranches(relation, a, b, demand);
  if (relation == Relation::kAngle) return {{.form = FormOfAngle(a, b, demand)}};
  if (relation == Relation::kDirectedDistance) return EitherSide(0);
  if (relation == Relation::kOffsetInPlane) return EitherSide(demand.sides[0]);

  const bool sameSplines = a.spline && (relation == Relation::kCoincident || IsMapping(relation));
  // Splines with different numbers of control points cannot be matched point by point in either
  // order.
  if (sameSplines && a.controlPoints.size() != b.controlPoints.size()) return {};
  if (sameSplines || relation == Relation::kEqualFirstDerivative ||
      (relation == Relation::kMidpoint && a.type == GType::kPlane)) {
    // The second branch differs in its first flip, which AddSameSpline reads as reversed order and
    // AddMidpoint as planes that face each other.
    return {{}, {.flips = {-1, 1}}};
  }
  return {{}};
}

std::array<int, 2> HelpCounts(const Condition& condition, Operands f) {
  if (IsContinuity(condition.relation)) {
    // A line has the same direction all along, so it needs no parameter for the place where the
    // curves meet.
    return {f[0].type != GType::kLine, f[1].type != GType::kLine};
  }
  const Form form = condition.branch.form;
  if (form != Form::kContact && form != Form::kTouching) return {0, 0};
  std::array counts{ParameterCount(f[0].type), ParameterCount(f[1].type)};
  const int leading = Pair::IsSwapped(f[0].type, f[1].type);
  // One shape of the pair goes without parameters if its core is simple enough; the other then
  // says where the contact is. The comparison relies on the order of the Core enumeration.
  if (CoreOf(f[leading].type) <= Core::kCone) counts[leading] = 0;
  return counts;
}

}  // namespace PEXOL160000
