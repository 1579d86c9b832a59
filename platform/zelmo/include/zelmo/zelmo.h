#pragma once

// The whole API, for an application.
//
//   // The application has started the kernel, with rollback on.
//   if (auto loaded = ZELMO::LoadUnit(); loaded.code) return Complain(loaded.message);
//   auto made = ZELMO::CreateInteraction(ZELMO::Version_17_03);
//   if (made.code) return made.code;
//   ZELMO::Interface& session = *made.value;
//   ...
//   session.Destroy();
//
// All calls belong on one thread, except StaticData::RequestAbort.

#include <string>

#include "zelmo/enum_names.h"
#include "zelmo/interface.h"
#include "zelmo/interface_manager.h"
#include "zelmo/static_data.h"

namespace ZELMO {

struct LoadResult {
  ResultType code = ResultTypeOk;
  std::string message;  // Why the load failed, for a person to read.
};

// Loads the engine: the library at `path`, or else the one that lies beside this library. It stays
// for the life of the process. Loading it again is harmless, and a failed load changes nothing.
LoadResult LoadUnit(const std::string& path = {});

// Starts an editing session that behaves as the given version of the API did. Fails with
// ResultTypeNoKernelSession, ResultTypeKernelRollbackOff or ResultTypeVersionNotSupported.
Result<Interface*> CreateInteraction(Version version = InterfaceManager::GetCurrentVersion());

// Each starts sessions from what SaveToFile or GetSnapshot wrote, or from a journal, with new
// bodies and new tags; objects keep their ids. The kernel's settings become those of the saved
// session, and a new partition becomes current. They fail as CreateInteraction does, and with
// ResultTypeFailure when nothing could be loaded. Only the second gives more than a journal's first
// interaction.
Result<Interface*> CreateInteractionFromFile(
    const std::string& path, Version version = InterfaceManager::GetCurrentVersion());
Result<Array<Interface*>> CreateInteractionsFromFile(
    const std::string& path, Version version = InterfaceManager::GetCurrentVersion());
Result<Interface*> CreateInteractionFromSnapshot(
    const SnapshotRepresentation& snapshot,
    Version version = InterfaceManager::GetCurrentVersion());

// The rows of zelmo/entries/unit.def, called like functions.
namespace Unit {
#define ZELMO_UNIT_ENTRY(name, ...) \
  inline constexpr detail::UnitCall<Signatures::name, &Dispatch::name> name;
#include "zelmo/entries/unit.def"
#undef ZELMO_UNIT_ENTRY
}  // namespace Unit

}  // namespace ZELMO
