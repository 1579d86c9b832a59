/*
 * Adds up the faces, edges, vertices and volume of the bodies in a STEP file, then turns those
 * totals, or the reason for a refusal, into one tab-separated row. An empty `refusal` marks a
 * successful reading, and the row's form is chosen by that alone.
 */
#include "support/real_parts.h"

#include <cstdio>
#include <cstdlib>

#include "corvane/geom/body_shape.h"
#include "corvane/model.h"
#include "corvane/step.h"
#include "real_parts_places.h"
#include "support/solids.h"

using namespace corvane;

namespace {

// `VolumeOfBody` answers in cubic metres: 2.4e-4 becomes 240000.
constexpr double kCubicMillimetresPerCubicMetre = 1e9;

}  // namespace

std::filesystem::path RealPartsFolder() {
  const char* named = std::getenv("ZELMO_REAL_PARTS");
  // A variable set to the empty string counts as unset.
  return named && *named ? named : ZELMO_REAL_PARTS_CONFIGURED;
}

std::filesystem::path TableOfReadings() { return ZELMO_TABLE_OF_READINGS; }

PartReading ReadingOfPart(const std::filesystem::path& file) {
  // Declared first so that it is destroyed last, after the contents read within it.
  const KernelSession session;
  const StepContents contents = ReadStep(file);
  if (contents.bodies.empty()) return {contents.refusal};
  PartReading reading;
  for (SLB_tag body : contents.bodies) {
    reading.faces += CountMembers(body, SLB_CLASS_face);
    reading.edges += CountMembers(body, SLB_CLASS_edge);
    reading.vertices += CountMembers(body, SLB_CLASS_vertex);
    reading.volume += kCubicMillimetresPerCubicMetre * VolumeOfBody(body);
  }
  return reading;
}

std::string ReadingRow(const std::string& name, const PartReading& reading) {
  if (!reading.refusal.empty()) return name + "\trefused: " + reading.refusal;
  char volume[32];
  std::snprintf(volume, sizeof volume, "%.9g", reading.volume);
  return name + "\t" + std::to_string(reading.faces) + "\t" + std::to_string(reading.edges) + "\t" +
         std::to_string(reading.vertices) + "\t" + volume;
}
