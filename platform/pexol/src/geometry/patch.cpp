// Surfaces behind the application's evaluators. These give plain numbers, so the dependence on
// the parameters is rebuilt from the next higher derivatives.

#include "geometry/patch.h"

#include <algorithm>
#include <vector>

namespace PEXOL160000 {
namespace {

using Side = PEXOL_GLR3_discontinuity_side;
using Table = PEXOL_GLR3_frustum_functions;

// An absolute distance in the parameter, not scaled by the length of the range.
constexpr double kAtDiscontinuity = 1e-12;

// The difference is not finite when either limit is infinite or NaN. An empty range is refused
// because Wrap divides by its length.
bool IsUsable(const Interval& range) {
  return std::isfinite(range.high - range.low) && range.low < range.high;
}

// One parameter direction, with the places where the derivatives jump.
struct Direction {
  // The nearest parameter that the application can evaluate.
  double Inside(double t) const { return std::clamp(range.Wrap(t), range.low, range.high); }

  // How far `t` is from there. Beyond its limits the surface goes straight on.
  Real Beyond(const Real& t) const { return t - (range.periodic ? t.value : Inside(t.value)); }

  // The index counts in the order in which the application listed the places, since its
  // discontinuity callbacks take it back. -1 means that none is near.
  int DiscontinuityAt(double t) const {
    const auto found = std::ranges::find_if(
        discontinuities, [&](double place) { return std::abs(place - t) < kAtDiscontinuity; });
    return found == discontinuities.end() ? -1 : static_cast<int>(found - discontinuities.begin());
  }

  // At the upper limit there is nothing above to evaluate, so the derivatives come from below. On
  // a range from 0 to 1, t = 0 gives kAbove and t = 1 gives kBelow.
  Side SideAt(double t) const { return t < range.high ? Side::kAbove : Side::kBelow; }

  Interval range;
  std::vector<double> discontinuities;
};

// A profile curve in u, slid along a fixed unit direction in v.
class SweptSurface : public Patch {
 public:
  SweptSurface(const Table& table, void* node) : table_(table), node_(node) {
    // The default range of 0 to 1 would pass for a real one. With high at 0, a callback that sets
    // no limits leaves an empty range, which IsSound refuses.
    profile_.range.high = 0;
    profile_.range.periodic = table.sweep_limits(&profile_.range.low, &profile_.range.high, node) ==
                              PEXOL_GLR3_parametric_type::kPeriodic;
    double direction[3] = {};
    table.sweep_direction(direction, node);
    direction_ = Unit(Vec3(direction));
    // The three callbacks are used together or not at all. Without them the list stays empty and
    // At goes to the plain evaluator. The list must have its size before the second callback
    // writes into it.
    if (table.sweep_n_discons && table.sweep_discon_values && table.sweep_discon_data) {
      profile_.discontinuities.resize(std::max(0, table.sweep_n_discons(node)));
      table.sweep_discon_values(node, profile_.discontinuities.data());
    }
  }

  bool IsSound() const { return IsUsable(profile_.range) && Norm(direction_) > 0; }

  // The sweep has no end in v, so -1 to 1 is marked as unbounded.
  Interval Range(int direction) const override {
    return direction == 0 ? profile_.range : Interval{-1, 1, false, false};
  }

  // Expands to first order about the nearest parameter that can be evaluated. Within the range du
  // has the value 0 but still carries the derivatives of u. On a range from 0 to 10 that is not
  // periodic, u = 12 evaluates at 10 with du = 2, so the point is P(10) + 2 P'(10) + v times the
  // direction.
  SurfaceJet At(const Real& u, const Real& v) const override {
    const double t = profile_.Inside(u.value);
    double point[3] = {}, first[3] = {}, second[3] = {};
    if (const int index = profile_.DiscontinuityAt(t); index >= 0) {
      table_.sweep_discon_data(point, first, second, node_, index, t, profile_.SideAt(t));
    } else {
      table_.sweep_evaluator(point, first, second, node_, t);
    }
    const Real du = profile_.Beyond(u);
    return {RealVec(point) + RealVec(first) * du + RealVec(direction_) * v,
            RealVec(first) + RealVec(second) * du, direction_};
  }

 private:
  // Held by reference, so the table must outlive the surface. The node is only handed back to the
  // callbacks.
  const Table& table_;
  void* node_;
  Direction profile_;
  Vec3 direction_;
};

class ParametricSurface : public Patch {
 public:
  ParametricSurface(const Table& table, void* node) : table_(table), node_(node) {
    PEXOL_GLR3_parametric_type uType{}, vType{};
    u_.range.high = v_.range.high = 0;
    table.parametric_surface_limits(&uType, &u_.range.low, &u_.range.high, &vType, &v_.range.low,
                                    &v_.range.high, node);
    u_.range.periodic = uType == PEXOL_GLR3_parametric_type::kPeriodic;
    v_.range.periodic = vType == PEXOL_GLR3_parametric_type::kPeriodic;
    if (table.psurf_n_discons && table.psurf_discon_values && table.psurf_discon_data) {
      int uCount = 0, vCount = 0;
      table.psurf_n_discons(node, &uCount, &vCount);
      u_.discontinuities.resize(std::max(0, uCount));
      v_.discontinuities.resize(std::max(0, vCount));
      table.psurf_discon_values(node, u_.discontinuities.data(), v_.discontinuities.data());
    }
  }

  bool IsSound() const { return IsUsable(u_.range) && IsUsable(v_.range); }
  Interval Range(int direction) const override { return direction == 0 ? u_.range : v_.range; }

  // The same expansion as for a swept surface, in two parameters. The second derivatives are
  // needed even for the first ones, as they carry how byU and byV change with u and v.
  SurfaceJet At(const Real& u, const Real& v) const override {
    const double s = u_.Inside(u.value), t = v_.Inside(v.value);
    double p[3] = {}, pu[3] = {}, pv[3] = {}, puu[3] = {}, puv[3] = {}, pvv[3] = {};
    const int uIndex = u_.DiscontinuityAt(s), vIndex = v_.DiscontinuityAt(t);
    // One parameter at a jump is enough to need this callback. The other then goes in with index
    // -1.
    if (uIndex >= 0 || vIndex >= 0) {
      table_.psurf_discon_data(p, pu, pv, puu, pvv, puv, node_, uIndex, vIndex, s, t, u_.SideAt(s),
                               v_.SideAt(t));
    } else {
      table_.parametric_surface_evaluator(p, pu, pv, puu, puv, pvv, node_, s, t);
    }
    const Real du = u_.Beyond(u), dv = v_.Beyond(v);
    const auto expand = [&](const double* value, const double* byU, const double* byV) {
      return RealVec(value) + RealVec(byU) * du + RealVec(byV) * dv;
    };
    // The mixed derivative serves twice. With u 2 beyond its limit and v within, byV is pv + 2
    // puv.
    return {expand(p, pu, pv), expand(pu, puu, puv), expand(pv, puv, pvv)};
  }

 private:
  const Table& table_;
  void* node_;
  Direction u_, v_;
};

// The limits are known only once the constructor has called the application, so the surface is
// built first and dropped if they are no use.
template <class Surface>
std::shared_ptr<const Patch> ReadIfSound(const Table& table, void* node) {
  auto surface = std::make_shared<Surface>(table, node);
  return surface->IsSound() ? surface : nullptr;
}

}  // namespace

// The constructor calls these three without a check of its own. The callbacks for discontinuities
// may be missing.
std::shared_ptr<const Patch> ReadSweptSurface(const Table& table, void* node) {
  if (!table.sweep_limits || !table.sweep_evaluator || !table.sweep_direction) return nullptr;
  return ReadIfSound<SweptSurface>(table, node);
}

std::shared_ptr<const Patch> ReadParametricSurface(const Table& table, void* node) {
  if (!table.parametric_surface_limits || !table.parametric_surface_evaluator) return nullptr;
  return ReadIfSound<ParametricSurface>(table, node);
}

}  // namespace PEXOL160000
