#pragma once

// Reading and writing one setting of an option object that the application names by its tag. Each
// opens the call's frame itself, so that an entry's body is a single line; the frame is told the
// entry's own source file.

#include <source_location>
#include <vector>

#include "api/entry_frame.h"

namespace ZELMOUNIT017 {

// Reads one setting; `whenMissing` when the tag names no such options object.
template <typename Options, typename Value>
Value ReadOption(const Handle& handle, int tag, ResultType& result, Value (Options::*get)() const,
                 Value whenMissing, ResultType refusal = ResultTypeFailure,
                 std::source_location where = std::source_location::current()) {
  EntryFrame frame(handle, result, {}, where);
  const Options* options = frame.Find<Options>(tag, refusal);
  return options ? (options->*get)() : whenMissing;
}

// Writes one setting through the object's own setter, which records the change for rollback.
template <typename Options, typename Change>
void ChangeOption(const Handle& handle, int tag, ResultType& result, ResultType refusal,
                  Change&& change, std::source_location where = std::source_location::current()) {
  EntryFrame frame(handle, result, {}, where);
  if (Options* options = frame.Find<Options>(tag, refusal)) change(frame, *options);
}

template <typename Options, typename Parameter, typename Value>
void WriteOption(const Handle& handle, int tag, ResultType& result, void (Options::*set)(Parameter),
                 const Value& value, ResultType refusal = ResultTypeFailure,
                 std::source_location where = std::source_location::current()) {
  ChangeOption<Options>(
      handle, tag, result, refusal, [&](EntryFrame&, Options& options) { (options.*set)(value); },
      where);
}

// The entities go under rollback before the object takes them.
template <typename Options>
void WriteEntities(const Handle& handle, int tag, ResultType& result,
                   void (Options::*set)(const std::vector<Tag>&), const Array<int>& entities,
                   std::source_location where = std::source_location::current()) {
  ChangeOption<Options>(
      handle, tag, result, ResultTypeFailure,
      [&](EntryFrame& frame, Options& options) {
        frame.ProcessInputs(entities);
        (options.*set)(entities.AsVector());
      },
      where);
}

// Answers the length of a list, and copies it into the array when one is given.
template <typename T>
int ReportList(const std::vector<T>& list, Array<T>* to) {
  if (to) *to = Array<T>(list);
  return static_cast<int>(list.size());
}

}  // namespace ZELMOUNIT017
