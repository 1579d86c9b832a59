#pragma once

// For this layer's own source files.

#include <span>

#include "corvane/memory.h"
#include "corvane/splines.h"
#include "foundation/tag.h"
#include "foundation/vec.h"

namespace ZELMOUNIT017 {

// The kernel's standard form of a B-curve, which frees its arrays at the end of the scope.
struct BCurveForm : SLB_BCURVE_sf_s {
  BCurveForm() = default;
  BCurveForm(const BCurveForm&) = delete;
  BCurveForm& operator=(const BCurveForm&) = delete;
  ~BCurveForm() {
    SLB_MEMORY_free(vertices);
    SLB_MEMORY_free(multiplicities);
    SLB_MEMORY_free(knots);
  }

  // Fills a form that is still empty.
  bool Read(Tag curve) { return SLB_BCURVE_ask(curve, this) == SLB_ERROR_none_c; }

  // As stored: if the curve is rational, multiplied by the weight, which comes last.
  std::span<const double> StoredVertex(int index) const {
    return std::span(vertices + index * vertex_dim, vertex_dim);
  }

  Vec ControlPoint(int index) const {
    const std::span<const double> stored = StoredVertex(index);
    return Vec(stored[0], stored[1], stored[2]) / (is_rational ? stored.back() : 1.0);
  }
};

}  // namespace ZELMOUNIT017
