#pragma once

// What every entry point does round its work. A body reads:
//
//   int Implementation::CreateReference(const Handle& handle, int entity, int instance,
//                                       ResultType& result) {
//     EntryFrame frame(handle, result);
//     frame.ProcessInputs(entity);
//     Instance* placement = nullptr;
//     if (!frame.FindOptional(instance, placement)) return kNullTag;
//     return TagOf(Reference::Create(frame.Get(), entity, placement, &result));
//   }
//
// Without an interaction the frame has written the result, takes no inputs and finds nothing, so a
// body that begins by finding an object needs no test of its own.

#include <source_location>
#include <vector>

#include "foundation/timer.h"
#include "io/info_collector.h"
#include "kernel/zelmo_body.h"
#include "session/interaction.h"
#include "zelmo/array.h"
#include "zelmo/dispatch.h"

namespace ZELMOUNIT017 {

using ZELMO::Array;
using ZELMO::Handle;

struct EntryOptions {
  // The name under which a test harness is told of the call, found or not; null for none.
  const char* reportedName = nullptr;
  ResultType whenNotFound = ResultTypeFailure;
};

// The calls that a test harness is told of, by the names it knows them by.
inline EntryOptions Reported(const char* name) { return EntryOptions{name, ResultTypeFailure}; }

// Where a call answers 1 rather than 5 for a handle that names no interaction.
inline EntryOptions BadInputWhenNotFound() { return EntryOptions{nullptr, ResultTypeBadInput}; }

// Finds the interaction of a call, and keeps its tracking scope open for as long as it lives. On
// every way out, an exception too, the source file of the entry point notes whether the host asked
// for assertion dialogs to be suppressed (see AssertionDialogNotes); `where` names that file.
class EntryFrame {
 public:
  EntryFrame(const Handle& handle, ResultType& result, EntryOptions options = {},
             std::source_location where = std::source_location::current());
  EntryFrame(const EntryFrame&) = delete;
  EntryFrame& operator=(const EntryFrame&) = delete;
  ~EntryFrame();

  explicit operator bool() const { return interaction_ != nullptr; }
  Interaction* Get() const { return interaction_; }
  Interaction* operator->() const { return interaction_; }

  // Whether the call comes from a callback of another call on the same interaction.
  bool IsNested() const;
  // Passes a test on, and writes the code when it has failed. False without an interaction.
  bool Require(bool holds, ResultType refusal);
  // Ends the interaction. The frame has none afterwards, and no scope to close.
  void DestroyInteraction();

  // ---- Kernel tags ----

  // Puts the partitions of the live entities under rollback and counts their bodies as seen, unless
  // the call is a query. Takes tags, arrays of whatever it takes, and any record for which
  // `KernelTagsOf(record)` is declared.
  template <typename... Inputs>
  void ProcessInputs(const Inputs&... inputs) {
    (ProcessInput(inputs), ...);
  }

  // Whether every tag of the inputs names a live kernel entity; writes `refusal` at the first that
  // does not. For calls that keep the entities for later, where a tag of nothing would only be
  // found out when the work has begun. Takes what ProcessInputs takes.
  template <typename... Inputs>
  bool RequireEntities(ResultType refusal, const Inputs&... inputs) {
    return Require((AreEntities(inputs) && ...), refusal);
  }

  // ---- Objects. A tag that names no T writes `refusal`. ----

  template <typename T>
  T* Find(Tag tag, ResultType refusal = ResultTypeFailure) {
    T* object =
        interaction_ ? dynamic_cast<T*>(interaction_->FindTaggedEntityFromTag(tag)) : nullptr;
    return Require(object != nullptr, refusal) ? object : nullptr;
  }

  // The null tag gives null, and is no failure.
  template <typename T>
  bool FindOptional(Tag tag, T*& object, ResultType refusal = ResultTypeFailure) {
    object = tag == kNullTag ? nullptr : Find<T>(tag, refusal);
    return interaction_ && (tag == kNullTag || object);
  }

  // Appends.
  template <typename T>
  bool FindAll(const Array<int>& tags, std::vector<T*>& objects,
               ResultType refusal = ResultTypeBadInput) {
    for (Tag tag : tags) {
      objects.push_back(Find<T>(tag, refusal));
      if (!objects.back()) return false;
    }
    return interaction_ != nullptr;
  }

 private:
  void ProcessInput(Tag entity);
  bool AreEntities(Tag entity) const;

  template <typename T>
  bool AreEntities(const Array<T>& inputs) const {
    for (const T& input : inputs) {
      if (!AreEntities(input)) return false;
    }
    return true;
  }

  template <typename Record>
  bool AreEntities(const Record& record) const {
    for (Tag entity : KernelTagsOf(record)) {
      if (!AreEntities(entity)) return false;
    }
    return true;
  }

  template <typename T>
  void ProcessInput(const Array<T>& inputs) {
    for (const T& input : inputs) ProcessInput(input);
  }

  template <typename Record>
  void ProcessInput(const Record& record) {
    for (Tag entity : KernelTagsOf(record)) ProcessInput(entity);
  }

  Interaction* interaction_;
  ResultType& result_;
  bool isQuery_;
  const char* sourceFile_;
};

// Profiles the rest of the enclosing block as one of the main functions, and then exports the
// diagnostics. It goes after the frame, which must have an interaction.
class MainFunctionTimer {
 public:
  MainFunctionTimer(const EntryFrame& frame, InfocollectorMainFunctions function);
  MainFunctionTimer(const MainFunctionTimer&) = delete;
  MainFunctionTimer& operator=(const MainFunctionTimer&) = delete;
  ~MainFunctionTimer();

 private:
  Timer timer_;
  InfoCollector& collector_;
  InfocollectorMainFunctions function_;
  bool isCollecting_;
};

// Why no interaction of that version can be made, if anything is in the way.
ResultType CheckCanCreateInteraction(Version version);

// The application names objects by their tags, and null by 0.
inline int TagOf(const TaggedEntity* object) { return object ? object->GetTag() : kNullTag; }

// The answer of a call that makes what it is asked for: null is a failure, whatever the code, and
// a code that the maker wrote stays.
inline int MadeOrFailed(const EntryFrame& frame, ResultType& result, const TaggedEntity* made) {
  if (frame && !made && result == ResultTypeOk) result = ResultTypeFailure;
  return frame ? TagOf(made) : kNullTag;
}

inline Array<int> BodyTags(const std::vector<ZELMOBody>& bodies) {
  Array<int> tags;
  for (const ZELMOBody& body : bodies) tags.Add(body.GetTag());
  return tags;
}

template <typename Objects>
Array<int> TagsOf(const Objects& objects) {
  Array<int> tags;
  for (const auto* object : objects) tags.Add(TagOf(object));
  return tags;
}

}  // namespace ZELMOUNIT017
