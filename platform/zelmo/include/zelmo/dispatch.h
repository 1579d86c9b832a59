#pragma once

// How a call gets from the API library into the engine: through a table of function pointers that
// the engine fills when it is loaded. Applications use zelmo/interface.h instead, and within the
// engine only src/api includes this header, because it changes with every new entry point.
//
// To add an entry point:
//  - Write one row in its family's file under zelmo/entries/ (a new family goes into all.def):
//        // What it does, for the application.
//        ZELMO_ENTRY(CreateReference, Edit, int(int entity, int instance))
//    The second column is an EntryKind. The third is the call as the application writes it, with
//    the library's own types unqualified; the types come from zelmo/records.h.
//  - Define its body in src/api, with the handle in front and the result code behind:
//        int Implementation::CreateReference(const ZELMO::Handle& handle, int entity,
//                                            int instance, ResultType& result)
//  - If its arguments need checking, give it a slot in Dispatch::validators (src/api).
// The row yields the slot, the declaration in Implementation, the registration and the member of
// Interface.
//
// A check of input, which the library can run before any call that takes such input, is a row of
// zelmo/entries/validators.def: ZELMO_VALIDATOR(ValidateCircleData, void(const CircleData&
// circle)), with its body in src/api/validation taking the interface in front and the result code
// behind. It yields a slot of Dispatch::checks and a member of Interface of the same name.
// A row of unit.def has no handle and is called as ZELMO::Unit::Name(...).

#include <cstddef>

#include "zelmo/records.h"

namespace ZELMO {

class Interface;

// How a call treats the records of what the previous call changed.
enum class EntryKind {
  // Changes the model or the objects: starts new records and takes a mark to collect them. The mark
  // ends the redo history, so nothing else may be an Edit.
  Edit,
  // Starts new records but collects none: mark calls, finders, destroying the interaction.
  Plain,
  // Leaves the records, and does not put its arguments' bodies under rollback: getters, and the
  // readers of those records.
  Query,
};

// Names the interaction of a call, and says what kind of call it is. The engine reads the tag in
// the first four bytes and the two flags at bytes 16 and 17, and nothing else; bytes 4 to 15 are
// left to the library.
struct Handle {
  int tag = 0;
  unsigned char unused[12] = {};
  bool keepTracking = false;
  bool trackCall = false;

  static constexpr Handle For(int tag, EntryKind kind) {
    return {
        .tag = tag, .keepTracking = kind == EntryKind::Query, .trackCall = kind == EntryKind::Edit};
  }
};
static_assert(offsetof(Handle, keepTracking) == 16 && offsetof(Handle, trackCall) == 17);

// The engine's side of an entry point. The result code is ResultTypeOk on entry.
template <typename Signature>
struct Slot;

template <typename R, typename... A>
struct Slot<R(A...)> {
  using type = R(const Handle&, A..., ResultType&);
  using unit = R(A..., ResultType&);
  using validator = void(const Interface&, A..., ResultType&);
};

// Each row's signature under its name, so that it can be named outside this namespace.
namespace Signatures {
#define ZELMO_ENTRY(name, kind, ...) using name = __VA_ARGS__;
#include "zelmo/entries/all.def"
#undef ZELMO_ENTRY
#define ZELMO_UNIT_ENTRY(name, ...) using name = __VA_ARGS__;
#include "zelmo/entries/unit.def"
#undef ZELMO_UNIT_ENTRY
#define ZELMO_VALIDATOR(name, ...) using name = __VA_ARGS__;
#define ZELMO_VALIDATOR_SLOT(slot, function, ...) using slot = __VA_ARGS__;
#include "zelmo/entries/validators.def"
#undef ZELMO_VALIDATOR_SLOT
#undef ZELMO_VALIDATOR
}  // namespace Signatures

struct Dispatch {
#define ZELMO_ENTRY(name, ...) Slot<Signatures::name>::type* name = nullptr;
#include "zelmo/entries/all.def"
#undef ZELMO_ENTRY

#define ZELMO_UNIT_ENTRY(name, ...) Slot<Signatures::name>::unit* name = nullptr;
#include "zelmo/entries/unit.def"
#undef ZELMO_UNIT_ENTRY

  // Run before the entry point of the same name while argument checking is on; a failure is the
  // call's answer. Null where there is nothing to check.
  struct Validators {
#define ZELMO_ENTRY(name, ...) Slot<Signatures::name>::validator* name = nullptr;
#include "zelmo/entries/all.def"
#undef ZELMO_ENTRY
  } validators;

  // The engine's checks of input, one slot each. A call's validator above may run several of them;
  // an application may run one itself before it builds a call. Null until an engine is loaded.
  struct Checks {
#define ZELMO_VALIDATOR(name, ...) Slot<Signatures::name>::validator* name = nullptr;
#define ZELMO_VALIDATOR_SLOT(slot, ...) ZELMO_VALIDATOR(slot)
#include "zelmo/entries/validators.def"
#undef ZELMO_VALIDATOR_SLOT
#undef ZELMO_VALIDATOR
  } checks;
};

// The one table of the process. Every slot is null until an engine is loaded.
Dispatch& GetDispatch();

}  // namespace ZELMO

// The engine's one plain export: it fills the table.
extern "C" void RegisterImplementation(ZELMO::Dispatch* dispatch);
