#pragma once

// A solid judged again after each of a run of edits, rolls and refusals, as the random sessions
// and the real-part benchmarks judge theirs. The first judgement is of the whole body; each later
// one checks and measures again only where faces changed since the one before, so that a small
// edit is judged quickly however large the body. A fault that the whole body check or Open
// CASCADE's whole check would find on a face that changed is still found.

#include <cstdint>
#include <string>

#include "corvane/step.h"
#include "corvane/types.h"

class ChangingSolid {
 public:
  // Open CASCADE's volume must agree with ours to this share.
  static constexpr double kSecondOpinionTolerance = 1e-5;

  explicit ChangingSolid(SLB_tag body);

  // Whether the body passes the body check.
  bool PassesCheck();
  // Why the body is not a valid solid that Open CASCADE finds valid and of our volume; empty when
  // it is one.
  std::string FaultOf();

 private:
  SLB_tag body_;
  std::uint64_t cursor_ = 0;  // Of the faces changed since the last body check.
  corvane::OpinionOfChanges opinion_;
};
