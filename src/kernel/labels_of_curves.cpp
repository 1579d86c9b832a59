// The labels of circles, ellipses, conics and B-curves, and the parameters of labelled ellipses.

#include <cmath>
#include <numbers>

#include "corvane/geometry.h"
#include "foundation/curve_data.h"
#include "foundation/text.h"
#include "kernel/bcurve_form.h"
#include "kernel/geometry_reading.h"
#include "kernel/kernel_calls.h"
#include "kernel/label_fields.h"
#include "kernel/slb_utils.h"
#include "kernel/slb_utils_state.h"

using namespace ZELMOUNIT017;
using namespace ZELMOUNIT017::kernel_calls;

namespace {

constexpr int kEllipseMark = 1;  // All that an ellipse label holds.
constexpr int kConicPointCount = 3;
constexpr double kQuarterTurn = std::numbers::pi / 2;
constexpr double kFullTurn = 2 * std::numbers::pi;

// Empty for a null attribute and for a label without doubles, so callers can use the result both
// as the test for a label and as its value.
std::optional<double> FirstDouble(const SLBUtils& utils, Tag attrib) {
  std::vector<double> values;
  if (attrib != kNullTag) utils.AttribGetDoubles(attrib, kLabelDoublesField, values);
  return values.empty() ? std::nullopt : std::optional(values.front());
}

// The sum, brought into [0, 2 pi).
double Turned(double angle, double turn) {
  // The remainder takes the sign of the sum, so a negative one needs a further turn: 0.5 turned by
  // -pi/2 is about -1.0708, which becomes 5.2124. The second fmod covers a tiny negative sum that
  // rounds up to exactly a full turn when the turn is added, and makes it 0.
  const double sum = std::fmod(angle + turn, kFullTurn);
  return sum < 0.0 ? std::fmod(sum + kFullTurn, kFullTurn) : sum;
}

// Only the start is brought into the first turn. The length is kept, so the end may lie beyond 2
// pi: [4, 6] turned by pi/2 is about [5.5708, 7.5708].
SLB_interval_s Turned(const SLB_interval_s& interval, double turn) {
  const double length = interval.high - interval.low;
  // A full turn covers the same curve wherever it starts, so it is given as [0, 2 pi] and not as
  // [pi/2, 5 pi/2].
  if (IsAngularEqual(length, kFullTurn)) return {0.0, kFullTurn};
  const double low = Turned(interval.low, turn);
  return {low, low + length};
}

// The type of the value selects the overload for a single angle or for an interval. The result
// tells whether the value was changed, not whether something failed.
template <typename Value>
bool TurnIf(bool shifted, Value& value, double turn) {
  if (shifted) value = Turned(value, turn);
  return shifted;
}

// A B-curve label holds, in its integers, the numbers of parameters and of points and then the size
// and keys of each map; and in its doubles, the values of all five in that order.
struct BCurveLabelWriter {
  void Put(double value) { doubles.push_back(value); }
  // A vector takes three doubles and adds nothing to the integers.
  void Put(const Vec& value) { doubles.insert(doubles.end(), {value.x, value.y, value.z}); }

  template <typename Value>
  void Put(const std::vector<Value>& list) {
    // The size goes in ahead of the values, so the reader knows how many to take. A list of two
    // points adds the integer 2 and six doubles.
    integers.push_back(Count(list));
    for (const Value& value : list) Put(value);
  }

  template <typename Value>
  void Put(const std::map<int, Value>& map) {
    // Keys go to the integers and values to the doubles. Two magnitudes under the keys 0 and 4 add
    // the integers 2, 0, 4 and two doubles.
    integers.push_back(Count(map));
    for (const auto& [index, value] : map) {
      integers.push_back(index);
      Put(value);
    }
  }

  std::vector<int> integers;
  std::vector<double> doubles;
};

// Labels come out of part files, so no count is trusted. Each step is false when values run out.
class BCurveLabelReader {
 public:
  // Keeps only views, so both arrays must outlive the reader.
  BCurveLabelReader(std::span<const int> integers, std::span<const double> doubles)
      : integers_(integers), doubles_(doubles) {}

  template <typename Value>
  bool Take(std::vector<Value>& list) {
    // The list must be empty on entry. It grows one value at a time, so an overlong count ends
    // where the doubles do and no memory is set aside for it beforehand. A negative count gives an
    // empty list.
    int count = 0;
    bool ok = Take(count);
    while (ok && Count(list) < count) ok = Take(list.emplace_back());
    return ok;
  }

  // Older labels end before their maps.
  template <typename Value>
  bool Take(std::map<int, Value>& map) {
    // If there is no count to take, it stays 0, and the map is left empty with a result of true.
    // Once a count has been read, a missing key or value is a failure.
    int count = 0;
    Take(count);
    for (int i = 0, index = 0; i < count; ++i) {
      // The key must be taken first, as it names the entry that the value goes into. A repeated
      // key overwrites the earlier value.
      if (!Take(index) || !Take(map[index])) return false;
    }
    return true;
  }

 private:
  // Moves the view past the value it takes, so each call goes on where the last one ended. With
  // nothing left, the value keeps what it had.
  template <typename T>
  static bool TakeFrom(std::span<const T>& values, T& value) {
    if (values.empty()) return false;
    value = values.front();
    values = values.subspan(1);
    return true;
  }

  bool Take(int& value) { return TakeFrom(integers_, value); }
  bool Take(double& value) { return TakeFrom(doubles_, value); }
  bool Take(Vec& value) { return Take(value.x) && Take(value.y) && Take(value.z); }
  // A direction is stored as three plain components, so it is read as a vector and then converted.
  bool Take(Dir& value) {
    Vec vector;
    const bool ok = Take(vector);
    value = Dir(vector);
    return ok;
  }

  std::span<const int> integers_;
  std::span<const double> doubles_;
};

void Transform(BcurveInterpolationData& conditions, const TransformMatrix& matrix) {
  conditions.Transform(Xform(matrix));
  if (!SLBUtils::MatrixHasScale(matrix)) return;
  // The last element of the matrix holds the inverse of the scale, so 0.5 there means that lengths
  // double.
  const double scale = 1.0 / matrix.back();
  // Points, magnitudes and second derivatives are scaled here one by one. Parameters and first
  // derivative directions are not lengths, and so are left alone.
  for (Vec& point : conditions.points) point *= scale;
  for (auto& [index, magnitude] : conditions.firstDerivativeMagnitudes) magnitude *= scale;
  for (auto& [index, derivative] : conditions.secondDerivatives) derivative *= scale;
}

// Needs at least kConicPointCount points. GetConicData makes sure of that before it calls.
std::string DescribeConic(const std::vector<Vec>& points, double rho) {
  constexpr const char* kNames[] = {"Start", "Control", "End"};
  std::string text = "    Labelled conic data: true\n";
  for (int i = 0; i < kConicPointCount; ++i) {
    const Vec& p = points[i];
    text += FormatString("    %s point:    (%.16g, %.16g, %.16g\n", kNames[i], p.x, p.y, p.z);
  }
  return text + FormatString("    Rho:    %.16g\n", rho);
}

}  // namespace

// ---- Writing

bool SLBUtilsState::SetCircleDataLabel(Tag curve, double radius) {
  // GetCircleData prefers this radius to the one in the kernel's circle, so the two may differ.
  return utils_.AttribSetDoubles(FindOrCreateAttrib(curve, Label::kCircle), kLabelDoublesField,
                                 {radius});
}

bool SLBUtilsState::SetEllipseDataLabel(Tag curve) {
  // The mark makes GetEllipseData accept a circle as an ellipse of equal radii, and exchange the
  // axes of a true ellipse.
  return utils_.AttribSetInts(FindOrCreateAttrib(curve, Label::kEllipse), kLabelIntegersField,
                              {kEllipseMark});
}

bool SLBUtilsState::SetConicDataLabel(Tag curve, double rho) {
  // Only rho is stored, because GetConicData takes the three points from the curve itself.
  return utils_.AttribSetDoubles(FindOrCreateAttrib(curve, Label::kConic), kLabelDoublesField,
                                 {rho});
}

bool SLBUtilsState::SetBCurveDataLabel(Tag curve, const BcurveData& data) {
  const BcurveInterpolationData& conditions = data.interpolation;
  BCurveLabelWriter label;
  // The label has no names for its parts, so these five must be put in the same order in which
  // GetBCurveDataLabel takes them.
  label.Put(conditions.parameters);
  label.Put(conditions.points);
  label.Put(conditions.firstDerivativeDirections);
  label.Put(conditions.firstDerivativeMagnitudes);
  label.Put(conditions.secondDerivatives);
  const Tag attrib = FindOrCreateAttrib(curve, Label::kBCurve);
  return utils_.AttribSetInts(attrib, kLabelIntegersField, label.integers) &&
         utils_.AttribSetDoubles(attrib, kLabelDoublesField, label.doubles);
}

bool SLBUtilsState::TransformLabelledData(Tag curve, Tag transform) {
  // This label holds coordinates of its own, which do not follow the curve when it is transformed,
  // so it is read, transformed and written back.
  if (GetBCurveDataAttrib(curve)) {
    BcurveData data;
    TransformMatrix matrix;
    if (!GetBCurveDataLabel(curve, data) || !utils_.TransfGetMatrix(transform, matrix))
      return false;
    Transform(data.interpolation, matrix);
    return SetBCurveDataLabel(curve, data);
  }
  // A circle of radius zero that has been scaled is an ordinary circle.
  const Tag circleLabel = GetCircleDataAttrib(curve);
  // The order of the tests matters: the curve is asked for its radius only if it has a circle
  // label, and the label is deleted only if that radius is no longer kZeroCircleKernelRadius.
  return circleLabel == kNullTag ||
         IsLinearEqual(Ask(SLB_CIRCLE_ask, curve).radius, kZeroCircleKernelRadius) ||
         utils_.EntityDelete(circleLabel);
}

// ---- Reading

bool SLBUtilsState::GetCircleData(Tag curve, const GeometryQuery& query) {
  SLB_CIRCLE_sf_s form;
  if (!Ok(SLB_CIRCLE_ask(curve, &form))) return false;
  const std::optional<double> labelled = FirstDouble(utils_, GetCircleDataAttrib(curve));
  // The labelled radius takes precedence. The kernel's radius then appears only in the text, as an
  // extra remark.
  const double radius = labelled.value_or(form.radius);

  if (query.text)
    *query.text += "    Labeled circle data: " + BoolToString(labelled.has_value()) + "\n";
  ReportFrame(ToFrame(form.basis), query);
  Write(query.radius, radius);
  if (query.text) {
    *query.text += FormatString("    radius:    %.16g", radius);
    *query.text += labelled ? FormatString(" (SLB radius %.16g)\n", form.radius) : "\n";
  }
  return true;
}

bool SLBUtilsState::GetEllipseData(Tag curve, const GeometryQuery& query) {
  // Stays 0 for a curve without a label, which the tests below take as unmarked.
  int mark = 0;
  if (const Tag attrib = GetEllipseDataAttrib(curve)) {
    utils_.AttribGetNthInt(attrib, kLabelIntegersField, 0, mark);
  }

  GeometryFrame frame;
  double firstRadius = 0.0;
  double secondRadius = 0.0;
  const SLB_class token = utils_.GetClassToken(curve);
  // A circle passes for an ellipse only with the mark. An unmarked one ends in the last branch,
  // with a result of false.
  if (token == SLB_CLASS_circle && mark == kEllipseMark) {
    const SLB_CIRCLE_sf_s circle = Ask(SLB_CIRCLE_ask, curve);
    frame = ToFrame(circle.basis);
    firstRadius = secondRadius = circle.radius;
  } else if (token == SLB_CLASS_ellipse) {
    const SLB_ELLIPSE_sf_s ellipse = Ask(SLB_ELLIPSE_ask, curve);
    frame = ToFrame(ellipse.basis);
    firstRadius = ellipse.major_radius;
    secondRadius = ellipse.minor_radius;
    if (mark != 0) {
      // On a marked ellipse the engine's first axis is the kernel's minor axis. With direction z
      // and kernel reference x, the cross product gives -y as the new reference, and radii 5 and 3
      // are reported as 3 and 5. The quarter turn of the parameters in MapParameterFromKernel
      // matches this.
      frame.referenceDirection = Dir(Vec(*frame.referenceDirection).Cross(*frame.direction));
      std::swap(firstRadius, secondRadius);
    }
  } else {
    return false;
  }

  if (query.text && mark != 0) *query.text += "    Labeled ellipse data: true\n";
  ReportFrame(frame, query);
  ReportSize(firstRadius, query.radius, "    rad1:    ", query);
  ReportSize(secondRadius, query.minorRadius, "    rad2:    ", query);
  return true;
}

bool SLBUtilsState::GetConicData(Tag curve, std::vector<Vec>* points, double* rho,
                                 std::string* text) {
  const std::optional<double> labelled = FirstDouble(utils_, GetConicDataAttrib(curve));
  BCurveForm form;
  // The label is what makes a B-curve a conic here, so without one the result is false even if the
  // curve has enough control points.
  if (!labelled || !form.Read(curve) || form.n_vertices < kConicPointCount) return false;
  const std::vector<Vec> controlPoints = {form.ControlPoint(0), form.ControlPoint(1),
                                          form.ControlPoint(2)};
  Write(points, controlPoints);
  Write(rho, *labelled);
  if (text) *text += DescribeConic(controlPoints, *labelled);
  return true;
}

bool SLBUtilsState::GetBCurveDataLabel(Tag curve, BcurveData& data) {
  const Tag attrib = GetBCurveDataAttrib(curve);
  if (attrib == kNullTag) return false;
  // Cleared only once a label is known to exist. Without a label the caller's data is untouched,
  // and with an unreadable one it is left empty.
  data.interpolation = {};
  std::vector<int> integers;
  std::vector<double> doubles;
  if (!utils_.AttribGetInts(attrib, kLabelIntegersField, integers) ||
      !utils_.AttribGetDoubles(attrib, kLabelDoublesField, doubles)) {
    return false;
  }
  BCurveLabelReader label(integers, doubles);
  // Read into a local first, so a label that breaks off midway does not leave half of its
  // conditions with the caller.
  BcurveInterpolationData read;
  if (!label.Take(read.parameters) || !label.Take(read.points) ||
      !label.Take(read.firstDerivativeDirections) || !label.Take(read.firstDerivativeMagnitudes) ||
      !label.Take(read.secondDerivatives)) {
    return false;
  }
  data.interpolation = std::move(read);
  return true;
}

// ---- Parameters

bool SLBUtilsState::IsEllipseWithEllipseData(Tag curve, EntityClass* geometricClass) {
  // Set whatever the answer is, so a caller can get the class of any curve from the same call.
  if (geometricClass) *geometricClass = utils_.GetGeometricClass(curve);
  // A labelled circle does not count, as GetEllipseData leaves its frame unturned and its
  // parameters need no change.
  return utils_.GetClassToken(curve) == SLB_CLASS_ellipse && GetEllipseDataAttrib(curve);
}

bool SLBUtilsState::MapParameterFromKernel(Tag curve, double& parameter) {
  // The engine measures from an axis a quarter turn behind the kernel's, so the kernel's 0 is the
  // engine's pi/2. Other curves keep their parameter.
  return TurnIf(IsEllipseWithEllipseData(curve), parameter, kQuarterTurn);
}

bool SLBUtilsState::MapParameterToKernel(Tag curve, double& parameter) {
  // The inverse of MapParameterFromKernel: pi/2 goes back to 0, and 0 becomes 3 pi/2 instead of a
  // negative angle.
  return TurnIf(IsEllipseWithEllipseData(curve), parameter, -kQuarterTurn);
}

bool SLBUtilsState::MapIntervalFromKernel(Tag curve, SLB_interval_s& interval) {
  return TurnIf(IsEllipseWithEllipseData(curve), interval, kQuarterTurn);
}

bool SLBUtilsState::MapIntervalToKernel(Tag curve, SLB_interval_s& interval) {
  // The end may pass 2 pi, since only the start is wrapped: [0, pi] becomes [3 pi/2, 5 pi/2].
  return TurnIf(IsEllipseWithEllipseData(curve), interval, -kQuarterTurn);
}
