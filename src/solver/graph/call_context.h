#pragma once

#include <string>
#include <vector>

namespace ZELMOUNIT017 {

class Bond;
class DimSys;
struct ZOBFoundRelationship;

// What the callbacks of the relationship manager need and are not told by the library.
struct CallContext {
  DimSys* dimSys = nullptr;
  std::vector<Bond*>* bonds = nullptr;  // Gets each bond that is reported.
  const std::string* bondLabel = nullptr;
  std::vector<ZOBFoundRelationship>* foundRelationships = nullptr;
};

// Publishes a context for the length of one call into the relationship manager. Guards nest: what
// one leaves null stays as the guard outside it has it. The context is process-wide and unlocked.
//
// The library probes entities with kernel calls that may well fail, so meanwhile kernel errors are
// not counted against the application.
class CallContextGuard {
 public:
  explicit CallContextGuard(const CallContext& context = {});
  ~CallContextGuard();
  CallContextGuard(const CallContextGuard&) = delete;
  CallContextGuard& operator=(const CallContextGuard&) = delete;

  // All null outside any guard.
  static const CallContext& Current() { return current_; }

 private:
  static CallContext current_;

  CallContext saved_;
  bool countedArgumentErrors_;
  bool countedOtherErrors_;
};

}  // namespace ZELMOUNIT017
