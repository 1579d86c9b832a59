// The callbacks through which the solver evaluates swept and parametric surfaces. When the kernel
// cannot answer, they write nothing.

#include <algorithm>
#include <vector>

#include "corvane/types.h"
#include "kernel/slb_utils.h"
#include "solver/graph/dim_sys_3d_frustum.h"
#include "solver/graph/dim_sys_3d_utils.h"
#include "solver/graph/geometry_base.h"

namespace ZELMOUNIT017 {

using namespace DimSys3DUtils;

namespace {

using ParameterType = PEXOL_GLR3_parametric_type;
using Side = PEXOL_GLR3_discontinuity_side;

// The highest derivative asked of the kernel. A curve then gives 3 values (position, first,
// second) and a surface 6 (position, two first and three second derivatives), which is what the
// output lists below are made for.
constexpr int kOrder = 2;

Tag SurfaceOf(void* node) { return NodeOf<GeometryBase>(node)->GetFrustumGeomTag(); }

ParameterType TypeOf(bool periodic) {
  return periodic ? ParameterType::kPeriodic : ParameterType::kNonPeriodic;
}

// `values` are a position and its derivatives, and `outputs` their places in the same order.
void WritePlaced(void* node, const std::vector<Vec>& values,
                 std::initializer_list<double*> outputs) {
  const Xform* transform = NodeOf<GeometryBase>(node)->GetXform();
  const Xform& placement = transform ? *transform : Xform::Identity();
  // The shorter list decides how many are written, so outputs without a value keep what they held.
  // WriteVec passes over a null output.
  for (std::size_t i = 0; i < std::min(values.size(), outputs.size()); ++i) {
    // Only the position takes the translation. Under a pure shift by (10, 0, 0), a position (1, 0,
    // 0) goes to (11, 0, 0) while a derivative (0, 1, 0) stays as it is; shifting it as well would
    // bend every tangent.
    WriteVec(i == 0 ? placement.TransformedPoint(values[i]) : placement.rotation * values[i],
             outputs.begin()[i]);
  }
}

// ---- Sweeps

Tag ProfileOf(void* node, Dir* sweepDirection = nullptr) {
  // The kernel gives direction and profile in one call, so a caller that wants the profile alone
  // has the direction put in this local.
  Dir direction;
  // Starts as null because sweep_direction and ProfileDiscontinuities take a null profile to mean
  // that there is nothing to work on.
  Tag profile = kNullTag;
  SLBUtils().SweptGetDirection(SurfaceOf(node), sweepDirection ? *sweepDirection : direction,
                               profile);
  return profile;
}

// Searched afresh at each call, so sweep_n_discons and sweep_discon_values agree as long as the
// profile does not change between them. No profile gives an empty list, and so a count of 0.
std::vector<double> ProfileDiscontinuities(void* node) {
  std::vector<double> parameters;
  if (const Tag profile = ProfileOf(node); profile != kNullTag)
    SLBUtils().CurveFindDiscontinuities(profile, parameters);
  return parameters;
}

void sweep_direction(double out[3], void* node) {
  Dir direction;
  if (ProfileOf(node, &direction) != kNullTag)
    WriteVec(NodeOf<GeometryBase>(node)->Placed(direction), out);
}

// On failure the sweep is reported as non-periodic, and `start` and `end` keep what they held.
// Either pointer may be null.
ParameterType sweep_limits(double* start, double* end, void* node) {
  SLB_interval_s range;
  bool periodic = false;
  if (!SLBUtils().CurveGetParam(ProfileOf(node), range, &periodic)) return TypeOf(false);
  if (start) *start = range.low;
  if (end) *end = range.high;
  return TypeOf(periodic);
}

void sweep_evaluator(double position[3], double first[3], double second[3], void* node, double t) {
  std::vector<Vec> values;
  if (SLBUtils().CurveEvalDerivatives(ProfileOf(node), t, kOrder, values))
    WritePlaced(node, values, {position, first, second});
}

int sweep_n_discons(void* node) { return static_cast<int>(ProfileDiscontinuities(node).size()); }

// No length is passed, so `parameters` must have room for as many values as sweep_n_discons
// returns.
void sweep_discon_values(void* node, double* parameters) {
  if (parameters) std::ranges::copy(ProfileDiscontinuities(node), parameters);
}

// The index of the discontinuity is ignored, since `t` already says where it is. The side matters
// because derivatives may differ across it; any side but kBelow is evaluated as the upper one.
void sweep_discon_data(double position[3], double first[3], double second[3], void* node, int,
                       double t, Side side) {
  std::vector<Vec> values;
  if (SLBUtils().CurveEvalHanded(ProfileOf(node), t, kOrder, side != Side::kBelow, values))
    WritePlaced(node, values, {position, first, second});
}

// ---- Parametric surfaces

void parametric_surface_limits(ParameterType* uType, double* uStart, double* uEnd,
                               ParameterType* vType, double* vStart, double* vEnd, void* node) {
  // Unlike those of sweep_limits, these outputs are not tested for null, so all six must be given.
  SLB_interval_s u, v;
  bool uPeriodic = false, vPeriodic = false;
  if (!SLBUtils().SurfGetParams(SurfaceOf(node), u, v, uPeriodic, vPeriodic)) return;
  *uType = TypeOf(uPeriodic);
  *uStart = u.low;
  *uEnd = u.high;
  *vType = TypeOf(vPeriodic);
  *vStart = v.low;
  *vEnd = v.high;
}

void parametric_surface_evaluator(double position[3], double du[3], double dv[3], double duu[3],
                                  double duv[3], double dvv[3], void* node, double u, double v) {
  // The outputs follow the order of the kernel's values, not that of the parameters: values[2]
  // goes to duu and values[3] to dv.
  std::vector<Vec> values;
  if (SLBUtils().SurfEval(SurfaceOf(node), {u, v}, kOrder, values))
    WritePlaced(node, values, {position, du, duu, dv, duv, dvv});
}

void psurf_n_discons(void* node, int* uCount, int* vCount) {
  std::vector<double> u, v;
  SLBUtils().SurfFindDiscontinuities(SurfaceOf(node), u, v);
  if (uCount) *uCount = static_cast<int>(u.size());
  if (vCount) *vCount = static_cast<int>(v.size());
}

// `u` and `v` may differ in length, so each array needs room for its own count from
// psurf_n_discons. A null array leaves its direction out.
void psurf_discon_values(void* node, double* uParameters, double* vParameters) {
  std::vector<double> u, v;
  SLBUtils().SurfFindDiscontinuities(SurfaceOf(node), u, v);
  if (uParameters) std::ranges::copy(u, uParameters);
  if (vParameters) std::ranges::copy(v, vParameters);
}

// Here dvv comes before duv, the reverse of parametric_surface_evaluator. Both are plain double
// pointers, so the compiler would not notice a swap.
void psurf_discon_data(double position[3], double du[3], double dv[3], double duu[3], double dvv[3],
                       double duv[3], void* node, int, int, double u, double v, Side uSide,
                       Side vSide) {
  std::vector<Vec> values;
  if (SLBUtils().SurfEvalHanded(SurfaceOf(node), {u, v}, kOrder, uSide != Side::kBelow,
                                vSide != Side::kBelow, values)) {
    WritePlaced(node, values, {position, du, duu, dv, duv, dvv});
  }
}

}  // namespace

// These callbacks use the kernel and the helpers above directly, not one another through the
// table, so timing each of them counts nothing twice.
void DimSys3DFrustum::FillEvaluators(PEXOL_GLR3_frustum_functions& table) {
  table.sweep_limits = kTimed<sweep_limits>;
  table.sweep_evaluator = kTimed<sweep_evaluator>;
  table.sweep_direction = kTimed<sweep_direction>;
  table.sweep_n_discons = kTimed<sweep_n_discons>;
  table.sweep_discon_values = kTimed<sweep_discon_values>;
  table.sweep_discon_data = kTimed<sweep_discon_data>;
  table.parametric_surface_limits = kTimed<parametric_surface_limits>;
  table.parametric_surface_evaluator = kTimed<parametric_surface_evaluator>;
  table.psurf_n_discons = kTimed<psurf_n_discons>;
  table.psurf_discon_values = kTimed<psurf_discon_values>;
  table.psurf_discon_data = kTimed<psurf_discon_data>;
}

}  // namespace ZELMOUNIT017
