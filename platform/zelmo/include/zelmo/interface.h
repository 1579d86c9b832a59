#pragma once

#include "zelmo/call.h"

namespace ZELMO {

// An application's hold on one interaction: an editing session over a set of bodies.
//
// Every row of zelmo/entries/ is a member, called like a function, that answers a Result:
//
//   auto seen = session.IsSeenBody(body);
//   if (!seen.code && seen.value) ...
//
// The library owns the object and never frees it, so a call after Destroy is safe and fails.
class Interface {
 public:
  Interface(const Interface&) = delete;
  Interface& operator=(const Interface&) = delete;

  // The interaction's tag, as callbacks are given it; 0 once it is destroyed.
  int GetTag() const { return tag_; }
  Version GetVersion() const { return version_; }

  // Whether arguments are validated before each call. Without that, bad ones may do harm.
  bool GetCheckArguments() const { return checkArguments_; }
  void SetCheckArguments(bool check) { checkArguments_ = check; }

  // Ends the interaction and deletes its objects. The bodies stay as they are.
  Result<void> Destroy();

#define ZELMO_ENTRY(name, kind, ...)                                                      \
  const detail::MemberCall<Interface, Signatures::name, EntryKind::kind, &Dispatch::name, \
                           &Dispatch::Validators::name>                                   \
      name{this};
#include "zelmo/entries/all.def"
#undef ZELMO_ENTRY

  // The checks of input, called like the entries: `session.ValidateCircleData(circle).code`.
#define ZELMO_VALIDATOR(name, ...) \
  const detail::CheckCall<Interface, Signatures::name, &Dispatch::Checks::name> name{this};
#define ZELMO_VALIDATOR_SLOT(slot, ...) ZELMO_VALIDATOR(slot)
#include "zelmo/entries/validators.def"
#undef ZELMO_VALIDATOR_SLOT
#undef ZELMO_VALIDATOR

 private:
  friend class InterfaceManager;

  Interface(int tag, Version version);

  int tag_;
  Version version_;
  bool checkArguments_;
};

}  // namespace ZELMO
