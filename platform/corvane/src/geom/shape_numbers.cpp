// Shapes as lists of numbers, and what makes a shape valid. One list of fields for each record
// serves writing, reading and comparing.

#include <tuple>

#include "corvane/geom/shapes.h"
#include "geom/numerics.h"
#include "geom/spline.h"

namespace corvane {
namespace {

// ---- Fields ----

template <class Record>
auto FieldsOf(Record& r) {
  using T = std::remove_const_t<Record>;
  using std::is_same_v, std::tie;
  // The fields are tied by reference, so one list serves a const record for writing and comparing
  // and a mutable one for reading. Their order is the layout of the number lists: swapping two of
  // them, or adding one, makes lists already written read wrongly or fail.
  if constexpr (is_same_v<T, Vec3>) {
    return tie(r.x, r.y, r.z);
  } else if constexpr (is_same_v<T, Frame>) {
    return tie(r.origin, r.axis, r.reference);
  } else if constexpr (is_same_v<T, SplineNotes>) {
    return tie(r.form, r.knotType, r.selfIntersection);
  } else if constexpr (is_same_v<T, Line>) {
    return tie(r.origin, r.direction);
  } else if constexpr (is_same_v<T, Circle> || is_same_v<T, Cylinder> || is_same_v<T, Sphere>) {
    return tie(r.frame, r.radius);
  } else if constexpr (is_same_v<T, Ellipse> || is_same_v<T, Torus>) {
    return tie(r.frame, r.majorRadius, r.minorRadius);
  } else if constexpr (is_same_v<T, BCurve>) {
    return tie(r.degree, r.points, r.weights, r.knots, r.periodic, r.notes);
  } else if constexpr (is_same_v<T, IntersectionCurve::GuidePoint>) {
    // The two feet are spelled out as four plain numbers, so no count stands before them, unlike
    // the vectors of a spline. A guide point thus always takes eleven numbers: 1 + 3 + 3 + 4.
    return tie(r.parameter, r.position, r.tangent, r.feet[0].u, r.feet[0].v, r.feet[1].u,
               r.feet[1].v);
  } else if constexpr (is_same_v<T, IntersectionCurve>) {
    return tie(r.first, r.second, r.guide, r.periodic);
  } else if constexpr (is_same_v<T, ContactCurve>) {
    return tie(r.spine, r.surface);
  } else if constexpr (is_same_v<T, Plane>) {
    return tie(r.frame);
  } else if constexpr (is_same_v<T, Cone>) {
    return tie(r.frame, r.radius, r.halfAngle);
  } else if constexpr (is_same_v<T, BSurface::Direction>) {
    return tie(r.degree, r.knots, r.periodic);
  } else if constexpr (is_same_v<T, BSurface>) {
    return tie(r.u, r.v, r.points, r.weights, r.notes);
  } else if constexpr (is_same_v<T, SweptSurface>) {
    return tie(r.profile, r.direction);
  } else if constexpr (is_same_v<T, SpunSurface>) {
    return tie(r.profile, r.axis);
  } else if constexpr (is_same_v<T, OffsetSurface>) {
    return tie(r.base, r.distance);
  } else {
    // A record without a branch of its own ends here and stops the build, rather than being
    // written as something else.
    static_assert(is_same_v<T, PipeSurface>);
    return tie(r.spine, r.radius);
  }
}

template <class T>
concept Handle = std::is_same_v<T, Curve> || std::is_same_v<T, Surface>;

// Walks the value depth first and appends as it goes. A sequence puts its length first and a
// handle the index of its shape, which is all that Reader has to go by. Two points become 2, x, y,
// z, x, y, z.
template <class T>
void Write(const T& value, std::vector<double>& numbers) {
  if constexpr (std::is_arithmetic_v<T>) {
    numbers.push_back(static_cast<double>(value));
  } else if constexpr (std::ranges::range<T>) {
    Write(value.size(), numbers);
    for (const auto& item : value) Write(item, numbers);
  } else if constexpr (Handle<T>) {
    // The place of a shape in the variant is its number in the list, so reordering the
    // alternatives changes what existing lists mean.
    Write(value.Shape().index(), numbers);
    std::visit([&](const auto& shape) { Write(shape, numbers); }, value.Shape());
  } else {
    std::apply([&](const auto&... field) { (Write(field, numbers), ...); }, FieldsOf(value));
  }
}

// Comparison is exact, without tolerance. Handles go back through operator==, so shapes that share
// an underlying curve or surface are settled there without walking its fields.
template <class T>
bool AreEqual(const T& a, const T& b) {
  if constexpr (std::is_arithmetic_v<T> || Handle<T>) {
    return a == b;
  } else if constexpr (std::ranges::range<T>) {
    return std::ranges::equal(a, b, AreEqual<typename T::value_type>);
  } else {
    const auto first = FieldsOf(a), second = FieldsOf(b);
    return [&]<size_t... I>(std::index_sequence<I...>) {
      return (AreEqual(std::get<I>(first), std::get<I>(second)) && ...);
    }
    (std::make_index_sequence<std::tuple_size_v<decltype(first)>>());
  }
}

// An empty handle equals nothing here. The kinds must match before the visit, since the result of
// As is dereferenced unchecked.
template <Handle T>
bool HaveEqualShapes(const T& a, const T& b) {
  return a && b && a.Kind() == b.Kind() &&
         std::visit(
             [&]<class Shape>(const Shape& s) { return AreEqual(s, *b.template As<Shape>()); },
             a.Shape());
}

// Takes numbers off the front of a span in the order Write put them there. The span is only a
// view, so the caller's numbers must outlive the reader. The first failure ends the whole reading;
// nothing is rewound.
class Reader {
 public:
  explicit Reader(std::span<const double> numbers) : rest_(numbers) {}

  template <Handle T>
  std::optional<T> ReadAll() {
    T handle;
    // Leftover numbers count as failure, as a wrong list may happen to start well. Validity is
    // tested once, on the outermost handle, because IsValid goes down into the shapes beneath it.
    if (!Read(handle) || !rest_.empty() || !IsValid(handle)) return std::nullopt;
    return handle;
  }

 private:
  // Shapes stand on shapes, but a list from outside must not be able to exhaust the stack.
  static constexpr int kMaxDepth = 64;

  template <class T>
  bool Read(T& value) {
    if constexpr (std::is_arithmetic_v<T>) {
      return ReadNumber(value);
    } else if constexpr (std::ranges::range<T>) {
      int count = 0;
      // Each item takes at least one number, so a count above what is left cannot be honest.
      // Testing it before the resize keeps a list of five numbers from asking for a million items.
      if (!Read(count) || count < 0 || count > std::ssize(rest_)) return false;
      value.resize(count);
      return std::ranges::all_of(value, [&](auto& item) { return Read(item); });
    } else if constexpr (Handle<T>) {
      int kind = 0;
      // The depth counts handles nested in one another, not those side by side, since it drops
      // again after each success. The outermost is 1, so 64 levels pass and the 65th is refused
      // before its shape is read. On failure it stays raised, which does no harm as the reading is
      // over.
      if (!Read(kind) || ++depth_ > kMaxDepth || !ReadShape(kind, value)) return false;
      --depth_;
      return true;
    } else {
      return std::apply([&](auto&... field) { return (Read(field) && ...); }, FieldsOf(value));
    }
  }

  template <class T>
  bool ReadNumber(T& value) {
    if (rest_.empty()) return false;
    const double number = rest_.front();
    rest_ = rest_.subspan(1);
    // The negated form also turns away NaN, for which every comparison is false. It must come
    // before the cast, because converting a double that is out of range for an integer is
    // undefined.
    if (!(std::abs(number) <= std::numeric_limits<T>::max())) return false;
    value = static_cast<T>(number);
    // Refuses what the cast had to change: 2.5 for an int becomes 2, and 0.5 for a bool becomes 1,
    // and neither equals the number read.
    return value == number;
  }

  // Turns the run-time kind into a compile-time one by trying 0, 1, 2 and so on until it matches.
  // A negative kind or one past the last alternative runs off the end and fails. The handle is set
  // only once its shape has been read whole.
  template <int Kind = 0, Handle T>
  bool ReadShape(int kind, T& handle) {
    using Variant = std::remove_cvref_t<decltype(handle.Shape())>;
    if constexpr (Kind == std::variant_size_v<Variant>) {
      return false;
    } else {
      if (kind != Kind) return ReadShape<Kind + 1>(kind, handle);
      std::variant_alternative_t<Kind, Variant> shape;
      if (!Read(shape)) return false;
      handle = T(std::move(shape));
      return true;
    }
  }

  std::span<const double> rest_;
  int depth_ = 0;
};

// ---- Validity ----

constexpr double kUnitSlack = 1e-9;

// A NaN or infinite component fails the comparison, so callers need no separate test that a
// direction is finite.
bool IsUnit(const Vec3& direction) { return std::abs(Length(direction) - 1) <= kUnitSlack; }
bool IsRadius(double radius) { return radius > kLinearTolerance && radius < kInfinity; }
bool IsValidLine(const Line& line) { return IsFinite(line.origin) && IsUnit(line.direction); }

bool AreValidKnots(const KnotVector& direction) {
  const auto& [degree, knots, periodic] = direction;
  if (degree < 1 || degree > kMaxSplineDegree || direction.PointCount() <= degree) return false;
  // Finiteness is settled first, since NaN has no place in an order and would make the sorting
  // test below meaningless.
  if (!std::ranges::all_of(knots, [](double knot) { return std::isfinite(knot); })) return false;
  for (int i = 0; i < direction.PointCount(); ++i) {
    // In rising knots, equal ends here mean degree + 2 equal knots in a row, which leaves the
    // control point no stretch to act on. For degree 3, four equal knots pass and five do not.
    if (knots[i] == knots[i + degree + 1]) return false;
  }
  return std::ranges::is_sorted(knots) && direction.Range().Length() > 0;
}

// Weights are either absent or one for each point, and strictly positive, so the rational
// denominator cannot vanish.
template <class Spline>
bool HasValidPoints(const Spline& spline, size_t count) {
  const auto isWeight = [](double weight) { return weight > 0 && weight < kInfinity; };
  return spline.points.size() == count && std::ranges::all_of(spline.points, IsFinite) &&
         (spline.weights.empty() || spline.weights.size() == count) &&
         std::ranges::all_of(spline.weights, isWeight);
}

bool IsValidSpline(const BCurve& spline) {
  const KnotVector knots(spline);
  if (!AreValidKnots(knots) || !HasValidPoints(spline, knots.PointCount())) return false;
  if (!spline.periodic) return true;
  Vec3 start, end;
  // A periodic spline must meet itself at the seam: the low end of its range is evaluated from
  // above and from below, and both must give one point. The knots and points have to pass first,
  // as the evaluation relies on them.
  EvaluateSpline(spline, knots.Range().low, Side::kAbove, {&start, 1});
  EvaluateSpline(spline, knots.Range().low, Side::kBelow, {&end, 1});
  return AreCoincident(start, end);
}

bool IsValidGuide(std::span<const IntersectionCurve::GuidePoint> guide) {
  double before = -kInfinity;
  for (const auto& [parameter, position, tangent, feet] : guide) {
    if (!(parameter > before) || !IsFinite(position) || !IsUnit(tangent)) return false;
    // One sum tests five numbers: a single NaN or infinity among them leaves it NaN or infinite.
    if (!std::isfinite(parameter + feet[0].u + feet[0].v + feet[1].u + feet[1].v)) return false;
    before = parameter;
  }
  return guide.size() >= 2;
}

}  // namespace

bool IsValid(const Frame& frame) {
  return IsFinite(frame.origin) && IsUnit(frame.axis) && IsUnit(frame.reference) &&
         ArePerpendicular(frame.axis, frame.reference, kUnitSlack);
}

// An empty handle is invalid, and a shape standing on others is valid only if they are.
bool IsValid(const Curve& curve) {
  return curve &&
         std::visit(
             Match{[](const Line& line) { return IsValidLine(line); },
                   [](const Circle& c) { return IsValid(c.frame) && IsRadius(c.radius); },
                   [](const Ellipse& e) {
                     return IsValid(e.frame) && IsRadius(e.minorRadius) &&
                            IsRadius(e.majorRadius) && e.majorRadius >= e.minorRadius;
                   },
                   [](const BCurve& spline) { return IsValidSpline(spline); },
                   [](const IntersectionCurve& c) {
                     return IsValid(c.first) && IsValid(c.second) && IsValidGuide(c.guide);
                   },
                   [](const ContactCurve& c) { return IsValid(c.spine) && IsValid(c.surface); }},
             curve.Shape());
}

bool IsValid(const Surface& surface) {
  return surface &&
         std::visit(
             Match{
                 [](const Plane& plane) { return IsValid(plane.frame); },
                 [](const Cone& c) {
                   // The radius may be zero here, unlike IsRadius, while the half angle must keep
                   // clear of both 0 and a right angle.
                   return IsValid(c.frame) && c.radius >= 0 && c.radius < kInfinity &&
                          c.halfAngle > kAngularTolerance &&
                          c.halfAngle < kHalfPi - kAngularTolerance;
                 },
                 [](const Torus& t) {
                   // The major radius may be zero or negative so long as the tube reaches past the
                   // axis: with a minor radius of 3, a major one of -1 gives 2 and passes, while
                   // -3 gives 0 and fails.
                   return IsValid(t.frame) && IsRadius(t.minorRadius) &&
                          IsRadius(t.majorRadius + t.minorRadius);
                 },
                 [](const BSurface& s) {
                   // The cast comes before the product, so that large counts are not multiplied as
                   // int.
                   return AreValidKnots(s.u) && AreValidKnots(s.v) &&
                          HasValidPoints(s, static_cast<size_t>(s.u.Count()) * s.v.Count());
                 },
                 [](const SweptSurface& s) { return IsValid(s.profile) && IsUnit(s.direction); },
                 [](const SpunSurface& s) { return IsValid(s.profile) && IsValidLine(s.axis); },
                 [](const OffsetSurface& s) {
                   return IsValid(s.base) && std::isfinite(s.distance);
                 },
                 [](const PipeSurface& s) { return IsValid(s.spine) && IsRadius(s.radius); },
                 [](const auto& round) { return IsValid(round.frame) && IsRadius(round.radius); }},
             surface.Shape());
}

// Comparing the data first spares a walk through shared shapes. It is also the only way two empty
// handles can be equal, as HaveEqualShapes refuses them.
bool operator==(const Curve& a, const Curve& b) {
  return a.data_ == b.data_ || HaveEqualShapes(a, b);
}

bool operator==(const Surface& a, const Surface& b) {
  return a.data_ == b.data_ || HaveEqualShapes(a, b);
}

// Nothing is checked on the way out: an invalid shape, or one nested deeper than Reader allows,
// still gets a list, but CurveFromNumbers refuses it.
std::vector<double> ToNumbers(const Curve& curve) {
  std::vector<double> numbers;
  Write(curve, numbers);
  return numbers;
}

std::vector<double> ToNumbers(const Surface& surface) {
  std::vector<double> numbers;
  Write(surface, numbers);
  return numbers;
}

std::optional<Curve> CurveFromNumbers(std::span<const double> numbers) {
  return Reader(numbers).ReadAll<Curve>();
}

// The list does not say whether it holds a curve or a surface, since both start with a bare index.
// The caller has to know which to ask for.
std::optional<Surface> SurfaceFromNumbers(std::span<const double> numbers) {
  return Reader(numbers).ReadAll<Surface>();
}

}  // namespace corvane
