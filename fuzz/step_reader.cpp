// Feeds arbitrary bytes to the STEP reader, as a file. Whatever the translator makes of them, the
// importer must take only what is there: a file that gives no valid solid is refused with a
// reason, never with a crash, and whatever is read must leave a session that stops cleanly.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "corvane/geom/body_shape.h"
#include "corvane/step.h"
#include "document_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ZELMOUNIT017::FuzzKernelSession kernel;
  const ZELMOUNIT017::DocumentFile file(data, size, ".step");
  const corvane::StepContents contents = corvane::ReadStep(file.Path());
  // Bodies come without a refusal, and a refusal without bodies.
  if (contents.bodies.empty() == contents.refusal.empty()) std::abort();
  // A body that passed the body check encloses some room.
  for (const SLB_tag body : contents.bodies) {
    const double volume = corvane::VolumeOfBody(body);
    if (!std::isfinite(volume) || volume <= 0) std::abort();
  }
  return 0;
}
