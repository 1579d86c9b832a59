#pragma once

// Reading and writing one setting of an option object that the application names by its tag. Each
// opens the call's frame itself, so that an entry's body is a single line; the frame is told the
// entry's own source file.

#include <algorithm>
#include <initializer_list>
#include <source_location>
#include <tuple>
#include <type_traits>
#include <vector>

#include "api/entry_frame.h"
#include "foundation/enum_names.h"
#include "options/setting_ranges.h"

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

// The same for a setting that takes kernel tags, given as `std::tie(...)`: they are registered
// before the object is looked up or any value checked, as every call registers its inputs first.
template <typename Options, typename Inputs, typename Change>
void ChangeOption(const Handle& handle, int tag, ResultType& result, ResultType refusal,
                  const Inputs& inputs, Change&& change,
                  std::source_location where = std::source_location::current()) {
  EntryFrame frame(handle, result, {}, where);
  std::apply([&frame](const auto&... each) { frame.ProcessInputs(each...); }, inputs);
  if (Options* options = frame.Find<Options>(tag, refusal)) change(frame, *options);
}

// An enumeration's setting, or a list of them, takes only the values that the enumeration names:
// an application may pass any number.
template <typename Value>
bool NamesOnlyValues(const Value& value) {
  if constexpr (std::is_enum_v<Value>) {
    return IsNamedValue(value);
  } else if constexpr (requires { typename Value::value_type; }) {
    if constexpr (std::is_enum_v<typename Value::value_type>) {
      return std::ranges::all_of(value, [](auto each) { return IsNamedValue(each); });
    }
  }
  return true;
}

// Writes one setting as given, for a setting whose own setter gives every value its meaning.
template <typename Options, typename Parameter, typename Value>
void WriteOptionAsGiven(const Handle& handle, int tag, ResultType& result,
                        void (Options::*set)(Parameter), const Value& value,
                        ResultType refusal = ResultTypeFailure,
                        std::source_location where = std::source_location::current()) {
  ChangeOption<Options>(
      handle, tag, result, refusal, [&](EntryFrame&, Options& options) { (options.*set)(value); },
      where);
}

// Writes one setting; a value that names nothing is refused with ResultTypeBadInput, and nothing
// is written.
template <typename Options, typename Parameter, typename Value>
void WriteOption(const Handle& handle, int tag, ResultType& result, void (Options::*set)(Parameter),
                 const Value& value, ResultType refusal = ResultTypeFailure,
                 std::source_location where = std::source_location::current()) {
  ChangeOption<Options>(
      handle, tag, result, refusal,
      [&](EntryFrame& frame, Options& options) {
        if (frame.Require(NamesOnlyValues(value), ResultTypeBadInput)) (options.*set)(value);
      },
      where);
}

// Whether every value lies in the setting's range; otherwise ResultTypeBadInput.
template <typename Values>
bool AdmitsNumbers(EntryFrame& frame, const SettingRange& range, const Values& values) {
  return frame.Require(std::ranges::all_of(values, [&](double v) { return range.Contains(v); }),
                       ResultTypeBadInput);
}

inline bool AdmitsNumbers(EntryFrame& frame, const SettingRange& range,
                          std::initializer_list<double> values) {
  return AdmitsNumbers<std::initializer_list<double>>(frame, range, values);
}

// Writes a real-valued setting, or a list of them, that must lie in its range; a value outside it
// is refused with ResultTypeBadInput and nothing is written.
template <typename Options, typename Parameter, typename Value>
void WriteNumbers(const Handle& handle, int tag, ResultType& result,
                  void (Options::*set)(Parameter), const Value& value, const SettingRange& range,
                  ResultType refusal = ResultTypeFailure,
                  std::source_location where = std::source_location::current()) {
  ChangeOption<Options>(
      handle, tag, result, refusal,
      [&](EntryFrame& frame, Options& options) {
        if constexpr (std::is_floating_point_v<Value>) {
          if (AdmitsNumbers(frame, range, {value})) (options.*set)(value);
        } else {
          if (AdmitsNumbers(frame, range, value)) (options.*set)(value);
        }
      },
      where);
}

// The entities go under rollback before the object takes them.
template <typename Options>
void WriteEntities(const Handle& handle, int tag, ResultType& result,
                   void (Options::*set)(const std::vector<Tag>&), const Array<int>& entities,
                   std::source_location where = std::source_location::current()) {
  ChangeOption<Options>(
      handle, tag, result, ResultTypeFailure, std::tie(entities),
      [&](EntryFrame&, Options& options) { (options.*set)(entities.AsVector()); }, where);
}

// Answers the length of a list, and copies it into the array when one is given.
template <typename T>
int ReportList(const std::vector<T>& list, Array<T>* to) {
  if (to) *to = Array<T>(list);
  return static_cast<int>(list.size());
}

}  // namespace ZELMOUNIT017
