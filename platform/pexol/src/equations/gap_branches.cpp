// Chooses the form of a gap from how its two shapes lie, and lists the signs that it may have.

#include "equations/gaps.h"
#include "numerics/tolerances.h"

namespace PEXOL160000 {
namespace {

// Serves lengths and sines alike: callers pass distances as well as products of unit vectors.
bool IsSmall(double number) { return std::abs(number) < kSpecialPosition; }

// The form is a discrete choice, so the derivatives are dropped and only the present values count.
Shape ShapeOf(const Figure& figure) {
  return MakeShape(figure.type, ValueOf(figure), figure.sizes[0].value, figure.sizes[1].value);
}

// Picks a form by the core of a, then by that of b, taking the two in the order that Pair has put
// them. It keeps a reference to the demand, which must outlive it.
class FormChooser {
 public:
  FormChooser(Relation relation, const Pair& pair, const Demand& demand)
      : a_(ShapeOf(pair.a)),
        b_(ShapeOf(pair.b)),
        local_(a_.LocalPoint(b_.origin)),
        demand_(demand),
        liesOn_(relation == Relation::kCoincident),
        alongCurve_(liesOn_ || demand.alongCurve),
        thin_(pair.IsThin()),
        closed_(relation != Relation::kDistance ||
                (!demand.varies && !demand.keepsStart && IsSmall(demand.value))) {}

  Form Choose() const {
    // Patches and free-form curves are handled before the switch, so the cases below see only
    // analytic cores.
    if (IsPatch(a_.type)) return Form::kContact;
    if (CoreOf(b_.type) == Core::kOther) return WithFreeForm();
    switch (CoreOf(a_.type)) {
      case Core::kPlane:
        if (CoreOf(b_.type) != Core::kRing) return Form::kPlain;
        return alongCurve_ || AreParallel() ? Form::kCoaxial : Form::kApart;
      case Core::kCone:
        return FromCone();
      case Core::kRing:
        return FromRing();
      case Core::kAxis:
        return FromAxis();
      default:
        return CoresMeet(Norm(local_)) ? Form::kNested : Form::kApart;
    }
  }

 private:
  double OffAxis() const { return std::hypot(local_.x, local_.y); }
  bool AreParallel() const { return IsSmall(Norm(Cross(a_.z, b_.z))); }
  bool AreCoaxial() const { return AreParallel() && IsSmall(OffAxis()); }
  // The limit is 45 degrees: axes 30 degrees apart count as nearer parallel (0.87), axes 60
  // degrees apart do not (0.5).
  bool AreNearerParallel() const { return std::abs(Dot(a_.z, b_.z)) > std::sqrt(0.5); }

  bool IsRoundSpine() const {
    return demand_.formHint ? demand_.formHint == Form::kRoundSpine : !AreNearerParallel();
  }

  // Whether the cores are to stay together, given how far apart they are.
  bool CoresMeet(double distance) const {
    // A closed gap between a thick and a thin shape keeps the cores a radius apart, so they may
    // not stay together even if they start so. A point that starts on a cylinder's axis must still
    // move out to its surface.
    if (!thin_) return IsSmall(distance) && !(closed_ && IsThick(a_.type) != IsThick(b_.type));
    // Thin shapes with a closed gap must meet however far apart they are now, so the distance
    // matters only when the start is kept.
    return closed_ || (demand_.keepsStart && IsSmall(distance));
  }

  Form WithFreeForm() const {
    if (IsPatch(b_.type)) return Form::kContact;
    const bool ellipseOnCylinder = a_.type == GType::kCylinder && b_.type == GType::kEllipse;
    if (liesOn_ && (a_.type == GType::kPlane || ellipseOnCylinder)) return Form::kPlain;
    return CoreOf(a_.type) > Core::kCone && thin_ && closed_ ? Form::kTouching : Form::kContact;
  }

  Form FromCone() const {
    const Core core = CoreOf(b_.type);
    if (core == Core::kPoint) {
      const bool band = demand_.alongCurve && IsThick(b_.type);
      // A sphere that touches a cone along a circle has its centre on the axis, so a band is
      // coaxial wherever the sphere starts.
      return band || IsSmall(OffAxis()) ? Form::kCoaxial : Form::kApart;
    }
    if (core == Core::kRing) return alongCurve_ || AreCoaxial() ? Form::kCoaxial : Form::kContact;
    if (AreParallel()) return core == Core::kCone && AreCoaxial() ? Form::kCoaxial : Form::kContact;
    return alongCurve_ || HaveParallelRulings() ? Form::kRuling : Form::kContact;
  }

  // Cones share a ruling direction when their axes meet at the sum or the difference of the
  // half-angles: 40 or 20 degrees for 30 and 10. Comparing sines makes the sense of the axes
  // irrelevant. The axes must also lie in one plane, and may not be parallel, as their cross
  // product is normalised; FromCone has returned by then.
  bool HaveParallelRulings() const {
    const double slope = b_.type == GType::kCone ? b_.halfAngle() : 0;
    const Vec3 normal = Cross(a_.z, b_.z);
    const auto fits = [&](double angle) { return IsSmall(Norm(normal) - std::abs(Sin(angle))); };
    return IsSmall(Dot(b_.origin - a_.origin, Unit(normal))) &&
           (fits(a_.halfAngle() + slope) || fits(a_.halfAngle() - slope));
  }

  Form FromRing() const {
    switch (CoreOf(b_.type)) {
      case Core::kRing:
        return RingToRing();
      case Core::kAxis:
        return RingToAxis();
      default:
        return RingToPoint();
    }
  }

  Form RingToRing() const {
    const bool level = IsSmall(local_.z);
    if (AreCoaxial()) {
      // For thick rings the distance between the cores combines the difference in radius and in
      // height: radii 5 and 2 at height 4 are 5 apart, hence not nested.
      const bool nested =
          thin_ ? level : CoresMeet(std::hypot(a_.radius() - b_.radius(), local_.z));
      return nested ? Form::kNested : Form::kCoaxial;
    }
    if (thin_ && level && AreParallel()) return Form::kInPlane;
    if (thin_) return closed_ ? Form::kTouching : Form::kContact;
    if (!alongCurve_) return Form::kContact;
    return !liesOn_ && IsRoundSpine() ? Form::kTouching : Form::kCoaxial;
  }

  Form RingToAxis() const {
    // A circle around a line stays one radius away from it, so a closed thin pair cannot be solved
    // as coaxial and goes on to the forms below.
    if (AreCoaxial() && !(thin_ && closed_)) return Form::kCoaxial;
    if (thin_ && liesOn_) return Form::kTouching;
    const bool inPlane = IsSmall(Dot(a_.z, b_.z)) && IsSmall(local_.z);
    if (thin_) return inPlane || closed_ ? Form::kRoundSpine : Form::kContact;

    const bool bothThick = IsThick(a_.type) && IsThick(b_.type);
    if (alongCurve_) return bothThick && IsRoundSpine() ? Form::kRoundSpine : Form::kCoaxial;
    const double fromCentre = Norm(Across(a_.origin - b_.origin, b_.z));
    // A line in the ring's plane touches the ring when it passes the centre at exactly the radius,
    // so the difference is the distance to test.
    return inPlane && CoresMeet(fromCentre - a_.radius()) ? Form::kRoundSpine : Form::kContact;
  }

  Form RingToPoint() const {
    const double fromRing = std::hypot(OffAxis() - a_.radius(), local_.z);
    if (CoresMeet(fromRing)) return Form::kRoundSpine;
    if (IsSmall(OffAxis())) return Form::kCoaxial;
    if (!alongCurve_ || !IsThick(b_.type)) return Form::kApart;
    // Without a hint the nearer of ring and axis decides. With ring radius 5 and a point in its
    // plane, 4 from the axis, the ring is nearer (1 against 4); at 2 from the axis the axis is (3
    // against 2).
    const bool nearerSpine = demand_.formHint ? IsRoundSpine() : fromRing < OffAxis();
    return IsThick(a_.type) && nearerSpine ? Form::kRoundSpine : Form::kCoaxial;
  }

  Form FromAxis() const {
    if (CoreOf(b_.type) == Core::kAxis && !AreParallel() && !alongCurve_) return Form::kSkew;
    // A sphere that touches a cylinder along a circle has its centre on the axis, so the cores are
    // nested even if they start apart.
    const bool band =
        demand_.alongCurve && a_.type == GType::kCylinder && b_.type == GType::kSphere;
    return band || CoresMeet(OffAxis()) ? Form::kNested : Form::kApart;
  }

  // The order of declaration matters: local_ is computed from a_ and b_, and alongCurve_ from
  // liesOn_.
  const Shape a_, b_;
  const Vec3 local_;  // The origin of b in the frame of a.
  const Demand& demand_;
  const bool liesOn_, alongCurve_, thin_;
  const bool closed_;  // The gap is zero and stays so.
};

// Which signs the residuals of a form read.
struct Signs {
  bool sideA = false, sideB = false;
  bool opposed = false;  // The two sides are one choice: one shape is inside the other.
  int flips = 0;
};

bool IsSurface(GType type) { return !IsCurve(type) && type != GType::kPoint; }

Signs SignsOf(const Pair& p, Form form) {
  const GType a = p.a.type, b = p.b.type;
  if (form == Form::kRuling) return {.sideA = true, .flips = 2};
  if (form == Form::kInPlane) return {.sideA = true, .sideB = true};
  if (form == Form::kNested || form == Form::kRoundSpine || form == Form::kTouching) {
    const bool tangentAxis = form == Form::kRoundSpine && CoreOf(b) == Core::kAxis;
    // Only a straight axis touching a ring has a further sign here; the bool becomes a count of 0
    // or 1.
    return {.sideA = true, .opposed = true, .flips = tangentAxis};
  }
  const bool reachesTowardsPlane =
      a == GType::kPlane && (b == GType::kCone || (b == GType::kCircle && form == Form::kApart));
  return {.sideA = IsSurface(a),
          .sideB = IsThick(b) || (reachesTowardsPlane && form != Form::kContact),
          .flips = form == Form::kSkew};
}

// What the application asked for, in the order of the pair. Only surfaces have sides.
std::array<int, 2> GivenSides(const Pair& p, const Signs& signs, const Demand& demand) {
  // The demand lists sides in the caller's order, so the index follows the swap.
  int a = IsSurface(p.a.type) ? demand.sides[p.swapped] : 0;
  const int b = IsSurface(p.b.type) ? demand.sides[!p.swapped] : 0;
  // Equal sides contradict an opposed pair, or are both unset; either way the choice is left open.
  // If only b is given, as -1, the next line makes a 1.
  if (signs.opposed && a == b) return {0, 0};
  if (a == 0 && (signs.opposed || (p.a.type == GType::kCone && p.b.type == GType::kCone))) a = -b;
  // Planes whose normals oppose each other see each other on the same side, those with like
  // normals on opposite sides. An unset b leaves a unset too.
  if (a == 0 && p.b.type == GType::kPlane) a = Dot(p.a.z, p.b.z).value < 0 ? b : -b;
  return {a, b};
}

std::vector<int> Options(bool matters, int given = 0) {
  // A sign that does not matter yields one value, so that its loop runs once without duplicating
  // branches.
  if (!matters) return {1};
  return given ? std::vector{given} : std::vector{1, -1};
}

}  // namespace

// Lists each combination of the open signs, with 1 before -1. A ruling without a given side has
// one side and two flips open, hence 8 branches; a given side leaves 4.
std::vector<Branch> GapBranches(Relation relation, const Figure& first, const Figure& second,
                                const Demand& demand) {
  const Pair pair(first, second, {});
  const Form form = FormChooser(relation, pair, demand).Choose();
  const Signs signs = SignsOf(pair, form);
  const auto [givenA, givenB] = GivenSides(pair, signs, demand);

  std::vector<Branch> branches;
  for (int sideB : Options(signs.sideB, givenB)) {
    for (int sideA : Options(signs.sideA, givenA)) {
      for (int flipA : Options(signs.flips > 0)) {
        for (int flipB : Options(signs.flips > 1)) {
          Branch branch{.form = form, .flips = {flipA, flipB}};
          // Sides go back to the caller's order, while flips stay as they are for the pair. For
          // opposed shapes b's side follows from a's, as its own loop has just one pass.
          branch.sides[pair.swapped] = sideA;
          branch.sides[!pair.swapped] = signs.opposed ? -sideA : sideB;
          branches.push_back(branch);
        }
      }
    }
  }
  return branches;
}

}  // namespace PEXOL160000
