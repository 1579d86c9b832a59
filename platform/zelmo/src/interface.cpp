/*
 * Keeps the map from an interaction's tag to the Interface object that the application holds. The
 * free functions that start sessions call the engine through Unit and register the tags it
 * returns; Destroy ends the interaction and then takes its tag out. The static queries search only
 * the live sessions, while the objects themselves are never freed.
 */
#include "zelmo/interface.h"

#include <algorithm>
#include <map>
#include <memory>
#include <ranges>
#include <vector>

#include "zelmo/zelmo.h"

namespace ZELMO {
namespace {

// An Interface leaves live when its session ends but stays in everMade, so a pointer the
// application still holds remains valid.
struct Registry {
  std::vector<std::unique_ptr<Interface>> everMade;
  std::map<int, Interface*> live;
};

Registry& GetRegistry() {
  // Never destroyed: an application may end its interactions from a static destructor.
  static Registry& registry = *new Registry;
  return registry;
}

int callDepth = 0;

Result<Interface*> InterfaceOf(const Result<int>& made, Version version) {
  if (made.code != ResultTypeOk) return {.code = made.code};
  return {.value = &InterfaceManager::RegisterInterface(made.value, version)};
}

}  // namespace

detail::CallScope::CallScope() { ++callDepth; }

// Calls can nest, as when a callback calls the API again. An inner scope takes the depth from 2 to
// 1 and keeps an abort request; only the outermost, going from 1 to 0, clears it.
detail::CallScope::~CallScope() {
  if (--callDepth == 0) StaticData::ClearAbortRequest();
}

Interface::Interface(int tag, Version version)
    : tag_(tag), version_(version), checkArguments_(StaticData::GetCheckArgumentsDefault()) {}

Result<void> Interface::Destroy() {
  const Result<void> result = DestroyInteraction();
  // A failed end leaves the session registered and its tag intact, so Destroy can be called again.
  if (result.code == ResultTypeOk) InterfaceManager::UnregisterInterface(tag_);
  return result;
}

Result<Interface*> CreateInteraction(Version version) {
  return InterfaceOf(Unit::CreateInteraction(version), version);
}

Result<Interface*> CreateInteractionFromFile(const std::string& path, Version version) {
  return InterfaceOf(Unit::CreateInteractionFromFile(path, version), version);
}

Result<Array<Interface*>> CreateInteractionsFromFile(const std::string& path, Version version) {
  const Result<Array<int>> made = Unit::CreateInteractionsFromFile(path, version);
  Result<Array<Interface*>> interfaces{.code = made.code};
  for (const int tag : made.value) {
    interfaces.value.Add(&InterfaceManager::RegisterInterface(tag, version));
  }
  return interfaces;
}

Result<Interface*> CreateInteractionFromSnapshot(const SnapshotRepresentation& snapshot,
                                                 Version version) {
  return InterfaceOf(Unit::CreateInteractionFromSnapshot(snapshot, version), version);
}

// A tag that is already live keeps its object, and only the version changes; a new tag fills the
// empty map slot that the reference names.
Interface& InterfaceManager::RegisterInterface(int interaction, Version version) {
  Registry& registry = GetRegistry();
  Interface*& interface = registry.live[interaction];
  if (!interface)
    interface = registry.everMade.emplace_back(new Interface(interaction, version)).get();
  interface->version_ = version;
  return *interface;
}

void InterfaceManager::UnregisterInterface(int interaction) {
  // Extracting an unknown tag gives an empty node, so a second call does nothing.
  if (auto entry = GetRegistry().live.extract(interaction)) entry.mapped()->tag_ = 0;
}

Interface* InterfaceManager::FindInterface(int interaction) {
  const auto& live = GetRegistry().live;
  const auto found = live.find(interaction);
  return found == live.end() ? nullptr : found->second;
}

bool InterfaceManager::GetCheckArguments(int interaction) {
  const Interface* interface = FindInterface(interaction);
  // An interaction without an Interface has its arguments checked.
  return !interface || interface->GetCheckArguments();
}

bool InterfaceManager::IsInterfacePointer(const void* pointer) {
  // Compares addresses only, so the pointer need not point at a live object.
  return std::ranges::any_of(GetRegistry().live | std::views::values,
                             [&](const Interface* interface) { return interface == pointer; });
}

bool InterfaceManager::IsSeenBody(int body) {
  return std::ranges::any_of(GetRegistry().live | std::views::values,
                             [&](const Interface* interface) {
                               const Result<bool> seen = interface->IsSeenBody(body);
                               return seen.code == ResultTypeOk && seen.value;
                             });
}

ResultType InterfaceManager::CheckEntityForInteractionUsage(int /*interaction*/, int /*entity*/) {
  return ResultTypeOk;
}

ResultType InterfaceManager::CheckPartitionForInteractionUsage(int /*interaction*/,
                                                               int /*partition*/) {
  return ResultTypeOk;
}

}  // namespace ZELMO
