#pragma once

// The last step of every reader of analytic geometry. For this layer's own source files.

#include <optional>
#include <string>

#include "corvane/types.h"
#include "foundation/vec.h"
#include "kernel/slb_records.h"

namespace ZELMOUNIT017 {

// Where a geometry stands. A line has no reference direction, and a point no direction at all.
struct GeometryFrame {
  Vec position;
  std::optional<Dir> direction;
  std::optional<Dir> referenceDirection;
};

GeometryFrame ToFrame(const SLB_basis_s& basis);

// Writes the frame to the query's outputs and its text, placed by the query's transform.
void ReportFrame(const GeometryFrame& frame, const GeometryQuery& query);

// Writes a size to one output, and as a line with that label to the query's text.
void ReportSize(double size, double* output, const char* label, const GeometryQuery& query);

}  // namespace ZELMOUNIT017
