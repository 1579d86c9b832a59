#pragma once

// What an API call answers, and the callable objects that the entry-point rows turn into.

#include <type_traits>

#include "zelmo/dispatch.h"

namespace ZELMO {

// A call's value and its result code. After a failure the value is neutral: false, 0 or null.
template <typename T>
struct Result {
  T value{};
  ResultType code = ResultTypeOk;
};

template <>
struct Result<void> {
  ResultType code = ResultTypeOk;
};

namespace detail {

// Brackets a call. Callbacks make calls nest; an abort request ends with the outermost.
class CallScope {
 public:
  CallScope();
  ~CallScope();
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;
};

// A call made before an engine is loaded fails like one on an unknown interaction.
template <typename R, typename Function, typename... A>
Result<R> Invoke(Function* function, A&&... arguments) {
  if (!function) return {.code = ResultTypeFailure};
  CallScope scope;
  Result<R> result;
  if constexpr (std::is_void_v<R>) {
    function(arguments..., result.code);
  } else {
    result.value = function(arguments..., result.code);
  }
  return result;
}

// The call operators are not templates, so that arguments can be written in braces.

template <typename Signature, auto slot>
struct UnitCall;

template <typename R, typename... A, auto slot>
struct UnitCall<R(A...), slot> {
  Result<R> operator()(A... arguments) const {
    return Invoke<R>(GetDispatch().*slot, arguments...);
  }
};

template <typename Owner, typename Signature, EntryKind kind, auto slot, auto validatorSlot>
struct MemberCall;

template <typename Owner, typename R, typename... A, EntryKind kind, auto slot, auto validatorSlot>
struct MemberCall<Owner, R(A...), kind, slot, validatorSlot> {
  const Owner* owner;

  Result<R> operator()(A... arguments) const {
    CallScope scope;  // Validators make calls of their own.
    const Dispatch& dispatch = GetDispatch();
    if (auto* validate = dispatch.validators.*validatorSlot;
        validate && owner->GetCheckArguments()) {
      ResultType code = ResultTypeOk;
      validate(*owner, arguments..., code);
      if (code != ResultTypeOk) return {.code = code};
    }
    return Invoke<R>(dispatch.*slot, Handle::For(owner->GetTag(), kind), arguments...);
  }
};

// A check of input: the result code is ResultTypeOk on entry, and is the call's answer.
template <typename Owner, typename Signature, auto slot>
struct CheckCall;

template <typename Owner, typename... A, auto slot>
struct CheckCall<Owner, void(A...), slot> {
  const Owner* owner;

  Result<void> operator()(A... arguments) const {
    auto* check = GetDispatch().checks.*slot;
    if (!check) return {.code = ResultTypeBadInput};
    CallScope scope;
    Result<void> result;
    check(*owner, arguments..., result.code);
    return result;
  }
};

}  // namespace detail
}  // namespace ZELMO
