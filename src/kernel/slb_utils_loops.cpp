// Loops and fins, and the polygon that stands for a loop.

#include <algorithm>
#include <numbers>

#include "corvane/measures.h"
#include "corvane/topology.h"
#include "kernel/kernel_calls.h"
#include "kernel/slb_utils.h"

using namespace ZELMOUNIT017::kernel_calls;

namespace {

constexpr double kFullTurn = 2 * std::numbers::pi;

// Neighbouring samples of a circle that are more than half a turn apart lie either side of zero.
bool LiesBetween(double value, double a, double b, bool isCircle) {
  const auto [low, high] = std::minmax(a, b);
  // On a circle with samples at 6.0 and 0.2 the gap is 5.8, more than pi, so the stretch runs
  // through zero: 6.2 and 0.1 lie in it, 3.0 does not. Samples must therefore be less than half a
  // turn apart for this to pick the right side.
  if (isCircle && high - low > std::numbers::pi) return value > high || value < low;
  return low < value && value < high;
}

// For each stretch between two samples, the last of the values that lie in it. The last stretch
// leads back to the first sample.
std::map<int, double> AssignToSegments(std::vector<double> values,
                                       const std::vector<double>& parameters, bool isCircle) {
  // With parameters 0, 1, 2 and values 0.5, 0.7, 1.5, 2, the result is 0.7 for stretch 0 and 1.5
  // for stretch 1. The 0.5 is overwritten by 0.7, and the 2 is dropped because a sample is already
  // there.
  std::map<int, double> assigned;
  for (int i = 0; i < Count(parameters) && !values.empty(); ++i) {
    const double a = parameters[i];
    const double b = parameters[(i + 1) % parameters.size()];
    std::vector<double> remaining;
    for (double value : values) {
      // A value that coincides with a sample is dropped for good, not carried to the next stretch,
      // so no point is doubled.
      if (IsAngularEqual(value, a) || IsAngularEqual(value, b)) continue;
      if (LiesBetween(value, a, b, isCircle)) {
        assigned[i] = value;
      } else {
        remaining.push_back(value);
      }
    }
    values = std::move(remaining);
  }
  return assigned;
}

// Points along the fin's edge, from the start of the fin to its end.
std::vector<Vec> SampleFin(const SLBUtils& utils, Tag fin, double tolerance,
                           const std::map<Tag, std::vector<Vec>>* extraPoints) {
  const Tag edge = utils.FinGetEdge(fin);
  SLB_interval_s interval;
  Tag curve = kNullTag;
  std::vector<Vec> samples;
  std::vector<double> parameters;
  // An edge without a usable interval yields no samples, and LoopGetBoundaryPoints then passes
  // over its fin.
  if (!utils.EdgeGetInterval(edge, interval, &curve)) return samples;
  utils.CurveOutputVectors(curve, {.chordAngle = tolerance}, &interval, samples, &parameters);
  if (extraPoints && extraPoints->contains(edge)) {
    utils.CurveInsertPointsByParameter(curve, samples, parameters, extraPoints->at(edge));
  }
  // Samples follow the curve, so they are reversed when exactly one of the two senses is opposed.
  // If the curve runs against the edge and the fin does too, the two cancel. This has to come
  // after the insertion, which relies on samples and parameters being in the same order.
  if (utils.IsGeometryAligned(edge) != utils.FinIsPositive(fin)) std::ranges::reverse(samples);
  return samples;
}

}  // namespace

int SLBUtils::LoopGetEdges(Tag loop, std::vector<Tag>* edges) const {
  return AppendList(SLB_LOOP_ask_edges, loop, edges);
}

int SLBUtils::LoopGetFins(Tag loop, std::vector<Tag>* fins) const {
  return AppendList(SLB_LOOP_ask_fins, loop, fins);
}

int SLBUtils::LoopGetVertices(Tag loop, std::vector<Tag>* vertices) const {
  return AppendList(SLB_LOOP_ask_vertices, loop, vertices);
}

SLB_LOOP_type SLBUtils::LoopGetType(Tag loop) const {
  return Ask(SLB_LOOP_ask_type, loop, SLB_LOOP_type_error_c);
}

// Builds an open polygon: the closing point is not repeated. A square loop with two samples on
// each straight edge gives four points. A loop that is a single vertex gives one point.
bool SLBUtils::LoopGetBoundaryPoints(Tag loop, double tolerance, std::vector<Vec>& polygon,
                                     const std::map<Tag, std::vector<Vec>>* extraPoints) const {
  polygon.clear();
  if (LoopGetType(loop) == SLB_LOOP_type_vertex_c) {
    const std::vector<Tag> vertices = AskList(SLB_LOOP_ask_vertices, loop);
    if (vertices.size() == 1) polygon.push_back(VertexGetPoint(vertices[0]));
    return !polygon.empty();
  }
  for (Tag fin : AskList(SLB_LOOP_ask_fins, loop)) {
    const std::vector<Vec> samples = SampleFin(*this, fin, tolerance, extraPoints);
    // The next fin starts where this one ends.
    if (!samples.empty()) polygon.insert(polygon.end(), samples.begin(), samples.end() - 1);
  }
  return !polygon.empty();
}

void SLBUtils::CurveInsertPointsByParameter(Tag curve, std::vector<Vec>& samples,
                                            std::vector<double>& parameters,
                                            const std::vector<Vec>& extraPoints) const {
  std::vector<double> values;
  for (const Vec& point : extraPoints) {
    // A point the curve cannot parameterise is skipped without failing the call.
    if (double value = 0.0; CurveParameteriseVector(curve, point, &value)) values.push_back(value);
  }
  const bool isCircle = GetGeometricClass(curve) == EntityClass::kCircle;
  // Brings circle parameters from beyond a full turn back into the first one, so that they can be
  // compared with the values: 7.0 becomes about 0.717. The caller's list is changed.
  for (double& parameter : parameters) {
    while (isCircle && parameter > kFullTurn + AngularTolerance) parameter -= kFullTurn;
  }

  // From the back, so that the earlier indices stay valid.
  const std::map<int, double> assigned = AssignToSegments(values, parameters, isCircle);
  for (auto entry = assigned.rbegin(); entry != assigned.rend(); ++entry) {
    const auto [segment, value] = *entry;
    Vec point;
    // The curve is evaluated at the parameter instead of using the given point, so what is
    // inserted lies on the curve.
    CurveEvalWithCurvature(curve, value, &point);
    // Samples and parameters grow together to stay paired. With entries for stretches 0 and 1,
    // index 2 is filled first and then index 1.
    samples.insert(samples.begin() + segment + 1, point);
    parameters.insert(parameters.begin() + segment + 1, value);
  }
}

Tag SLBUtils::FinGetEdge(Tag fin) const { return Ask(SLB_FIN_ask_edge, fin); }
Tag SLBUtils::FinGetFace(Tag fin) const { return Ask(SLB_FIN_ask_face, fin); }
Tag SLBUtils::FinGetLoop(Tag fin) const { return Ask(SLB_FIN_ask_loop, fin); }
Tag SLBUtils::FinGetNextInLoop(Tag fin) const { return Ask(SLB_FIN_ask_next_in_loop, fin); }
Tag SLBUtils::FinGetPreviousInLoop(Tag fin) const { return Ask(SLB_FIN_ask_previous_in_loop, fin); }
bool SLBUtils::FinIsPositive(Tag fin) const { return Ask(SLB_FIN_is_positive, fin); }

bool SLBUtils::EdgeFinIsPositiveInFace(Tag face, Tag edge) const {
  const std::vector<Tag> fins = AskList(SLB_EDGE_ask_fins, edge);
  // A seam edge can have both fins in the same face, in which case the first one decides.
  if (!fins.empty() && FinGetFace(fins[0]) == face) return FinIsPositive(fins[0]);
  return fins.size() > 1 && FinIsPositive(fins[1]);
}

bool SLBUtils::IsEdgeCurveAlongFaceFin(Tag face, Tag edge) const {
  // True when the two senses agree, including when both are opposed. It is the same comparison by
  // which SampleFin decides whether to reverse.
  return EdgeFinIsPositiveInFace(face, edge) == IsGeometryAligned(edge);
}
