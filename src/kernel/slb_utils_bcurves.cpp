// Making, reading and trimming B-curves, and the members of the curve records that need the kernel.

#include <algorithm>

#include "foundation/curve_data.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/text.h"
#include "kernel/bcurve_form.h"
#include "kernel/kernel_calls.h"
#include "kernel/kernel_guards.h"
#include "kernel/slb_utils.h"
#include "kernel/slb_utils_state.h"

using namespace ZELMOUNIT017;
using namespace ZELMOUNIT017::kernel_calls;

namespace {

// The shape alone, as a free curve in the current partition.
Tag CreateShape(const BcurveData& data) {
  // The form carries only what ToStandardForm puts in it. Interpolation data travels separately,
  // in the label that BCurveCreate sets.
  BCurveForm form;
  data.ToStandardForm(form);
  return Create<SLB_BCURVE_sf_s>(SLB_BCURVE_create, form);
}

bool ReadShape(Tag curve, BcurveData& data) {
  BCurveForm form;
  return form.Read(curve) && data.SetFromStandardForm(form);
}

// ---- Trimming

// The places in the full knot vector that hold the parameter, as [first, last).
std::pair<int, int> FindKnot(const BcurveData& data, double parameter) {
  // Both searches need ascending knots. Knots within LinearTolerance of the parameter count as
  // equal to it: in 0 0 0 1 1 2 2 2 the parameter 1 gives [3, 5), a knot held twice. An absent
  // knot gives an empty range, both ends at the place where it would go.
  const auto begin = data.knots.begin();
  return {std::ranges::lower_bound(data.knots, parameter - LinearTolerance) - begin,
          std::ranges::upper_bound(data.knots, parameter + LinearTolerance) - begin};
}

// Where a knot is repeated as often as the degree, the curve passes through a control point.
bool PinAt(const SLBUtils& utils, Tag curve, const BcurveData& data, double parameter) {
  const auto [first, last] = FindKnot(data, parameter);
  // Adds just the missing repeats. With degree 2 and the knot present once, one is added. At a
  // clamped end the knot already occurs three times, the count is -1, and BCurveAddKnot does
  // nothing and reports success.
  return utils.BCurveAddKnot(curve, parameter, data.degree - (last - first));
}

// The stretch between two parameters at which the curve is pinned.
std::optional<BcurveData> CutBetweenPins(const BcurveData& whole, double start, double end) {
  // For degree 2, pinned knots 0 0 0 1 1 2 2 3 3 3 and a cut from 1 to 2, afterStart is 5, just
  // past the last 1, and atEnd is 5, the first 2.
  const int afterStart = FindKnot(whole, start).second;
  const int atEnd = FindKnot(whole, end).first;
  // The ranges overlap when both parameters fall on the same knots within the tolerance; there is
  // then no stretch to cut.
  if (afterStart > atEnd) return std::nullopt;

  BcurveData piece = whole;
  piece.periodic = false;
  // The end knots are repeated degree + 1 times and the inner ones kept, so the piece is clamped.
  // In the example this gives 1 1 1 2 2 2, with nothing between.
  piece.knots.assign(whole.degree + 1, whole.knots[afterStart - 1]);
  piece.knots.insert(piece.knots.end(), whole.knots.begin() + afterStart,
                     whole.knots.begin() + atEnd);
  piece.knots.insert(piece.knots.end(), whole.degree + 1, whole.knots[atEnd]);

  // Pinning makes the curve pass through this vertex at the start, and through vertex atEnd - 1 at
  // the end. In the example these are vertices 2 and 4, and the three from 2 to 4 match the six
  // knots: 3 + 2 + 1.
  const int firstVertex = afterStart - 1 - whole.degree;
  piece.vertices.assign(whole.vertices.begin() + firstVertex, whole.vertices.begin() + atEnd);
  if (whole.rational) {
    // Weights pair with vertices by index, so they must be cut over exactly the same range.
    piece.weights.assign(whole.weights.begin() + firstVertex, whole.weights.begin() + atEnd);
  }
  return piece;
}

// ---- Describing

std::string Column(double value) { return FormatString("    %.16g", value); }
std::string Columns(const Vec& v) { return Column(v.x) + Column(v.y) + Column(v.z); }

std::string DescribeConditions(const BcurveInterpolationData& conditions, int index) {
  std::string text;
  // The conditions are sparse maps keyed by point index, so each is looked up before it is read.
  // An index may have all three, some or none, and none gives an empty text.
  if (conditions.firstDerivativeDirections.contains(index)) {
    text += ";    der1_dir=" + Columns(conditions.firstDerivativeDirections.at(index));
  }
  if (conditions.firstDerivativeMagnitudes.contains(index)) {
    text += ";    der1_mag=" + Column(conditions.firstDerivativeMagnitudes.at(index));
  }
  if (conditions.secondDerivatives.contains(index)) {
    text += ";    der2=" + Columns(conditions.secondDerivatives.at(index));
  }
  return text;
}

std::string DescribeInterpolationPoints(const BcurveInterpolationData& conditions) {
  std::string text = FormatString("    interp_points[%zu]:  \n", conditions.points.size());
  for (int i = 0; i < Count(conditions.points); ++i) {
    const Vec& p = conditions.points[i];
    // A point beyond the end of the parameter list is shown with 0, so the list may be shorter
    // than the points.
    const double parameter = i < Count(conditions.parameters) ? conditions.parameters[i] : 0.0;
    text += FormatString("    %18.16g:   %.16g    %.16g    %.16g", parameter, p.x, p.y, p.z);
    text += DescribeConditions(conditions, i) + "\n";
  }
  return text;
}

std::string DescribeControlPoints(const BCurveForm& form, const BcurveData& data) {
  std::string text = FormatString("    ctrl_points[%d]:  \n", form.n_vertices);
  for (int i = 0; i < form.n_vertices; ++i) {
    // The coordinates are printed as the kernel form stores them, not from data.vertices. In a
    // rational form the last stored number is the weight.
    const std::span<const double> stored = form.StoredVertex(i);
    text += "    " + Columns({stored[0], stored[1], stored[2]});
    if (form.is_rational) text += FormatString("    [w:%.16g]", stored.back());
    // Where there are conditions but no interpolation points, the condition indices refer to
    // control points, so they are printed beside those.
    if (data.HasOnlyExtraConditions()) text += DescribeConditions(data.interpolation, i);
    text += "\n";
  }
  return text;
}

std::string Describe(const BCurveForm& form, const BcurveData& data) {
  std::string text = FormatString("    degree:  %d\n", data.degree);
  text += "    is_rational:  " + BoolToString(data.rational) + "\n";
  text += "    is_periodic:  " + BoolToString(data.periodic) + "\n";
  text += "    is_closed:    " + BoolToString(data.closed) + "\n";
  if (data.HasExtraData()) text += DescribeInterpolationPoints(data.interpolation);
  text += DescribeControlPoints(form, data);
  text += FormatString("    knots[%zu]:      \n    ", data.knots.size());
  for (double knot : data.knots) text += Column(knot);
  return text + "\n";
}

// The caller's helper, or else the spare one.
const SLBUtils& Either(const SLBUtils* given, const SLBUtils& spare) {
  // Returns a reference, so the spare must outlive its use. A temporary passed here lasts to the
  // end of the full expression, which is enough for a call chained onto the result but not for a
  // stored reference.
  return given ? *given : spare;
}

}  // namespace

// ---- Making

Tag SLBUtils::BCurveCreate(const BcurveData& data, ZELMOBody body) const {
  if (!data.IsValid()) return kNullTag;
  const CurrentPartitionGuard guard(body.IsNull() ? kNullTag : body.GetPartition());
  // The curve stays with this holder until Release at the end, so the early returns below do not
  // hand out a curve that is only half set up.
  TemporaryEntity curve(CreateShape(data));
  if (curve.GetTag() == kNullTag) return kNullTag;

  const bool needsLabel = data.HasExtraData() || data.HasOnlyExtraConditions();
  // A curve that carries interpolation data or conditions needs a body. If none was given, a
  // minimum body is made at the origin, so the label is set on a curve already moved into a body.
  if (needsLabel && body.IsNull()) body = MakeMinimumBodyAtPoint(PointCreate(Vec::Origin()));
  if (body.IsNotNull() && !GeomMoveToBody(curve.GetTag(), body)) return kNullTag;
  if (needsLabel) GetState().SetBCurveDataLabel(curve.GetTag(), data);
  return curve.Release();
}

Tag SLBUtils::BCurveCreateSpline(const std::vector<Vec>& points, bool periodic,
                                 const SLB_interval_s* interval,
                                 const std::map<int, double>* parameters) const {
  std::vector<SLB_vector_s> positions;
  for (const Vec& point : points) positions.push_back(ToKernel(point));
  std::vector<int> indices;
  std::vector<double> values;
  if (parameters) {
    // Splits the map into two parallel lists in ascending index order: {0: 0.0, 4: 1.0} becomes
    // the indices 0, 4 and the values 0.0, 1.0.
    for (const auto& [index, value] : *parameters) {
      indices.push_back(index);
      values.push_back(value);
    }
  }
  SLB_BCURVE_spline_o_s options{
      .periodic = periodic, .parameter_indices = indices, .parameters = values};
  if (interval) options.interval = *interval;

  Released<SLB_BCURVE_spline_r_s, SLB_BCURVE_spline_r_f> result;
  SLB_BCURVE_create_spline_2(positions, options, &result);
  // Only a result of exactly one curve counts as success; any other number gives null.
  return result.n_curves == 1 ? result.curves[0] : kNullTag;
}

Tag SLBUtils::BCurveCreateTrimmed(Tag curve, std::optional<double> start,
                                  std::optional<double> end) const {
  SLB_interval_s whole;
  BcurveData data;
  // With neither limit given there is nothing to trim, and the result is null, not a copy.
  if ((!start && !end) || !ReadShape(curve, data) || !CurveGetInterval(curve, whole))
    return kNullTag;
  const double low = start.value_or(whole.low);
  const double high = end.value_or(whole.high);
  // A missing limit has taken the curve's own end: on 0 to 3 with only a start of 1, the stretch
  // is 1 to 3. Limits outside the curve are refused, not clamped. Written as a negated test, it
  // also refuses NaN, for which every comparison is false.
  if (!(whole.low <= low && low < high && high <= whole.high)) return kNullTag;

  const CurrentPartitionGuard guard(EntityGetPartition(curve));
  // Knots are added to this working copy, so the caller's curve keeps its own knot vector.
  const TemporaryEntity working(CreateShape(data));
  // Both repeat counts come from the data read before any knot was added. The shape is then read
  // again, because the cut works by positions in the pinned knot and vertex lists.
  if (!PinAt(*this, working.GetTag(), data, low) || !PinAt(*this, working.GetTag(), data, high) ||
      !ReadShape(working.GetTag(), data)) {
    return kNullTag;
  }
  const std::optional<BcurveData> piece = CutBetweenPins(data, low, high);
  return piece ? CreateShape(*piece) : kNullTag;
}

bool SLBUtils::BCurveAddKnot(Tag curve, double parameter, int count) const {
  // One kernel call per repeat; a failure part way leaves the knots already added in place.
  for (int i = 0; i < count; ++i) {
    if (!Ok(SLB_BCURVE_add_knot(curve, parameter))) return false;
  }
  return true;
}

// ---- Reading

bool SLBUtils::BCurveGetData(Tag curve, BcurveData& data) const {
  if (!ReadShape(curve, data)) return false;
  // The shape comes from the kernel, then the label adds the interpolation data if there is any. A
  // missing label is no failure.
  GetState().GetBCurveDataLabel(curve, data);
  return true;
}

bool SLBUtils::BCurveAsk(Tag entity, const BCurveQuery& query) const {
  if (!IsEdge(entity) && !IsGeom(entity)) return false;
  const Tag curve = GetGeometry(entity);
  // Written before the class is tested, so the caller learns the underlying curve even when the
  // answer is false because it is no B-curve.
  Write(query.curve, curve);
  BCurveForm form;
  BcurveData data;
  if (GetEntityClass(curve) != EntityClass::kBCurve || !form.Read(curve)) return false;
  data.SetFromStandardForm(form);

  Write(query.degree, data.degree);
  Write(query.controlPoints, data.vertices);
  Write(query.weights, data.weights);
  Write(query.knots, data.knots);
  Write(query.rational, data.rational);
  Write(query.periodic, data.periodic);
  Write(query.closed, data.closed);
  if (query.text) {
    // The label is read only for the text, after the other values have been written, so those come
    // from the kernel's form alone.
    GetState().GetBCurveDataLabel(curve, data);
    *query.text = Describe(form, data);
  }
  return true;
}

bool SLBUtils::BCurveIsPeriodic(Tag curve) const {
  bool periodic = false;
  return BCurveAsk(curve, {.periodic = &periodic}) && periodic;
}

bool SLBUtils::BCurveHasInterpolationData(Tag curve) const {
  BcurveData data;
  // Looks at the label only and never reads the shape, so a curve with no label gives false.
  return GetState().GetBCurveDataLabel(curve, data) && data.HasExtraData();
}

bool SLBUtils::BCurvesEqual(Tag first, Tag second) const {
  BcurveData a, b;
  return BCurveGetData(first, a) && BCurveGetData(second, b) && a.IsEqual(b);
}

bool SLBUtils::BCurveControlPointsLieOnPlane(Tag curve, Tag plane) const {
  std::vector<Vec> controlPoints;
  if (!BCurveAsk(curve, {.controlPoints = &controlPoints})) return false;
  Vec origin;
  Dir normal;
  GetGeometryData(plane, {.position = &origin, .direction = &normal});
  // With positive weights a B-curve stays within the hull of its control points, so control points
  // on a plane put the whole curve there. The reverse test is not made.
  return std::ranges::all_of(
      controlPoints, [&](const Vec& point) { return IsPointOnPlane(point, origin, normal); });
}

// ---- The curve records

BcurveData::BcurveData(Tag curveOrEdge, const SLBUtils* given) {
  const SLBUtils spare;
  const SLBUtils& utils = Either(given, spare);
  Tag curve = curveOrEdge;
  SLB_interval_s stretch;
  // For an edge, the call supplies both the edge's own stretch and the curve beneath it, so the
  // interval can be shorter than the curve's.
  const bool found = utils.IsEdge(curveOrEdge) ? utils.EdgeGetInterval(curveOrEdge, stretch, &curve)
                                               : utils.CurveGetInterval(curve, stretch);
  // The interval is set only if both the stretch and the data were read.
  if (found && utils.BCurveGetData(curve, *this)) interval = {stretch.low, stretch.high};
}

ConicDataUnit::ConicDataUnit(Tag entity, const SLBUtils* utils) {
  Either(utils, SLBUtils()).GetConicDataUnit(entity, *this);
}

Tag ConicDataUnit::CreateCurve(Tag partition, const ZELMOBody& body, const SLBUtils* utils) const {
  const CurrentPartitionGuard guard(partition);
  return Either(utils, SLBUtils()).ConicCreate(*this, body);
}

Tag CurveDataUnit::CreateCurve(const ZELMOBody& body, Tag partition, const SLBUtils* utils) const {
  // Conic data comes first; a unit with neither conic nor B-curve data gives null before the
  // partition is touched.
  if (const ConicDataUnit* conic = GetConicData())
    return conic->CreateCurve(partition, body, utils);
  if (!GetBcurveData()) return kNullTag;
  const CurrentPartitionGuard guard(partition);
  return Either(utils, SLBUtils()).BCurveCreate(*GetBcurveData(), body);
}
