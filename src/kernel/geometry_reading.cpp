#include "kernel/geometry_reading.h"

#include "foundation/text.h"
#include "kernel/kernel_calls.h"

namespace ZELMOUNIT017 {
namespace {

using kernel_calls::Write;

// Labels in capitals mark the values as they are once placed.
void DescribeDirection(std::string& text, const Dir& direction, const Xform* transform,
                       const char* label, const char* placedLabel) {
  FormatDirectionText(text += label, direction, nullptr) += '\n';
  if (transform) FormatDirectionText(text += placedLabel, direction, transform) += '\n';
}

void DescribeFrame(std::string& text, const GeometryFrame& frame, const Xform* transform) {
  const Vec& p = frame.position;
  text += FormatString("    pos:    %.16g    %.16g     %.16g\n", p.x, p.y, p.z);
  if (transform) FormatPositionText(text += "    POS:    ", p, transform) += '\n';
  if (frame.direction) {
    DescribeDirection(text, *frame.direction, transform, "    dir:    ", "    DIR:    ");
  }
  if (frame.referenceDirection) {
    DescribeDirection(text, *frame.referenceDirection, transform, "    refDir: ", "    refDIR: ");
  }
}

}  // namespace

GeometryFrame ToFrame(const SLB_basis_s& basis) {
  return {ToVec(basis.location), ToDir(basis.axis), ToDir(basis.ref_direction)};
}

void ReportFrame(const GeometryFrame& frame, const GeometryQuery& query) {
  if (query.text) DescribeFrame(*query.text, frame, query.transform);

  const bool moves = query.transform && !query.transform->IsIdentity();
  const auto turned = [&](const Dir& d) {
    return moves ? query.transform->TransformDirection(d) : d;
  };
  Write(query.position, moves ? query.transform->TransformedPoint(frame.position) : frame.position);
  if (frame.direction) Write(query.direction, turned(*frame.direction));
  if (frame.referenceDirection) Write(query.referenceDirection, turned(*frame.referenceDirection));
}

void ReportSize(double size, double* output, const char* label, const GeometryQuery& query) {
  Write(output, size);
  if (query.text) *query.text += FormatString("%s%.16g\n", label, size);
}

}  // namespace ZELMOUNIT017
