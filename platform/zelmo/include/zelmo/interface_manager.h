#pragma once

#include "zelmo/enums.h"

namespace ZELMO {

class Interface;  // zelmo/interface.h

// Keeps the Interface of every live interaction.
//
// The engine writes an interface's address into the kernel attributes of its references, and those
// can outlive the interaction. So an address is never used twice: a retired interface stays in
// memory, with tag 0.
class InterfaceManager {
 public:
  InterfaceManager() = delete;

  // The newest version of the API.
  static constexpr Version GetCurrentVersion() { return Version_17_03; }

  // The interaction's interface, made if it has none. It must exist before the interaction makes
  // its first reference.
  static Interface& RegisterInterface(int interaction, Version version);
  static void UnregisterInterface(int interaction);

  // Null when the tag has no interface.
  static Interface* FindInterface(int interaction);

  // Whether the interaction's calls are validated; true when it has no interface.
  static bool GetCheckArguments(int interaction);

  // Whether the pointer, which may be any value at all, is the interface of a live interaction.
  static bool IsInterfacePointer(const void* pointer);

  // Whether any live interaction has been given the body, or an entity of it.
  static bool IsSeenBody(int body);

  // Whether an interaction may use an entity or a partition. Interactions may share both.
  static ResultType CheckEntityForInteractionUsage(int interaction, int entity);
  static ResultType CheckPartitionForInteractionUsage(int interaction, int partition);
};

}  // namespace ZELMO
