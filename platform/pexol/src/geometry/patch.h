// Free-form surfaces. They keep their shape, and are described where they start.

#pragma once

#include <array>
#include <memory>

#include "numerics/vector.h"
#include "pexol/frustum.h"

namespace PEXOL160000 {

struct Interval {
  double At(double fraction) const { return low + fraction * (high - low); }

  // The same place within one period.
  double Wrap(double t) const {
    if (!periodic || (t >= low && t <= high)) return t;
    return t - std::floor((t - low) / (high - low)) * (high - low);
  }

  double low = 0;
  double high = 1;
  bool periodic = false;
  bool bounded = true;  // If not, `low` and `high` only say where to search.
};

struct SurfaceJet {
  RealVec point, byU, byV;
};

class Patch {
 public:
  virtual ~Patch() = default;

  // Of u (0) or v (1).
  virtual Interval Range(int direction) const = 0;
  virtual SurfaceJet At(const Real& u, const Real& v) const = 0;
};

// Surfaces that the application evaluates. Null if it lacks the callbacks or gives no limits.
std::shared_ptr<const Patch> ReadSweptSurface(const PEXOL_GLR3_frustum_functions& table,
                                              void* node);
std::shared_ptr<const Patch> ReadParametricSurface(const PEXOL_GLR3_frustum_functions& table,
                                                   void* node);

}  // namespace PEXOL160000
