#pragma once

// STEP files, and Open CASCADE's opinion of a body: for tests, benchmarks and examples.
// A kernel session must be running.

#include <filesystem>
#include <string>
#include <vector>

#include "corvane/types.h"

namespace corvane {

struct StepContents {
  std::vector<SLB_tag> bodies;
  std::string refusal;  // Why there are no bodies; empty on success.
};

// Makes a body, in metres and in the current partition, of each solid in the file. Seams are taken
// out, and edges and vertices are worked out again from the surfaces. Every body passes the body
// check: otherwise the whole file is refused, and nothing is made.
StepContents ReadStep(const std::filesystem::path& file);

// The STEP files anywhere below the folder, in name order: those named .step or .stp, whatever the
// case of the name.
std::vector<std::filesystem::path> StepFilesIn(const std::filesystem::path& folder);

// Writes solids or sheets, in millimetres.
SLB_error WriteStep(SLB_tags bodies, const std::filesystem::path& file);

// A check and a volume that owe nothing to ours.
struct SecondOpinion {
  bool valid = false;
  double volume = 0;  // In cubic metres, and good to about six digits.
};

// The faces of the solids in a STEP file, as Open CASCADE reads them: for what a file that is not
// read as ours would have held.
struct StepFaceKinds {
  int planes = 0;
  int cylinders = 0;
  int others = 0;
};
StepFaceKinds FaceKindsInStep(const std::filesystem::path& file);

// `accuracy` is relative, of each face's share of the volume: Open CASCADE refines its measure
// until its own estimate of the error is below it. A check that needs fewer digits asks for fewer
// and is much the faster on free-form faces of many patches.
SecondOpinion AskOpenCascade(SLB_tag body, double accuracy = 1e-9);
// Of the solids in a STEP file; not valid when there are none.
SecondOpinion AskOpenCascade(const std::filesystem::path& file);

}  // namespace corvane
