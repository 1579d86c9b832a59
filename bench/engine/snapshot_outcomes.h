// How a run of snapshots over real parts counts them. Each part passes or fails once; a part that
// is not read as one solid fails, saying why, and is counted with the others, not left out.

#pragma once

#include <cstddef>
#include <string>

// Why a file that gave `solids` solids, or none with the reader's `refusal`, cannot be examined;
// empty when it gave one.
inline std::string WhyUnread(std::size_t solids, const std::string& refusal) {
  if (solids == 1) return {};
  if (solids > 1) return "not read: " + std::to_string(solids) + " solids";
  return "not read: " + (refusal.empty() ? std::string("no solid") : refusal);
}

// The parts of a run, and those in which nothing was found wrong.
class PartCount {
 public:
  void Add(const std::string& fault) {
    ++parts_;
    passed_ += fault.empty();
  }
  std::string Summary() const {
    return std::to_string(passed_) + " of " + std::to_string(parts_) + " parts pass";
  }
  // A run passes when it had parts and all of them passed.
  bool Passes() const { return parts_ > 0 && passed_ == parts_; }

 private:
  std::size_t parts_ = 0;
  std::size_t passed_ = 0;
};
