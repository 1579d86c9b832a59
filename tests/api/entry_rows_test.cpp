// Every entry point, called on an interaction that is gone, with neutral arguments.

#include <concepts>
#include <tuple>
#include <type_traits>

#include "support/engine/api_test.h"

namespace ZELMO {
namespace {

// Calls the member with a default value for each argument; lvalues, so that outputs bind.
template <typename Member>
struct NeutralCall;

template <typename Owner, typename R, typename... A, EntryKind kind, auto slot, auto validatorSlot>
struct NeutralCall<detail::MemberCall<Owner, R(A...), kind, slot, validatorSlot>> {
  static ResultType Run(const detail::MemberCall<Owner, R(A...), kind, slot, validatorSlot>& call) {
    std::tuple<std::remove_cvref_t<A>...> arguments{};
    const auto before = arguments;
    const ResultType code =
        std::apply([&](auto&... each) { return call(each...).code; }, arguments);
    // A refused call writes nothing back.
    if constexpr ((std::equality_comparable<std::remove_cvref_t<A>> && ...)) {
      if (arguments != before) ADD_FAILURE() << "an output was written";
    }
    return code;
  }
};

template <typename Member>
ResultType CallNeutrally(const Member& member) {
  return NeutralCall<Member>::Run(member);
}

TEST_F(ApiTest, EveryEntryPointRefusesAnInteractionThatIsGone) {
  Ok(api.Destroy());
  // The checks of arguments would look for the interaction themselves.
  api.SetCheckArguments(false);
  int calls = 0;
#define ZELMO_ENTRY(name, ...) \
  ++calls;                     \
  EXPECT_NE(CallNeutrally(api.name), ResultTypeOk) << #name;
#include "zelmo/entries/all.def"
#undef ZELMO_ENTRY
  EXPECT_GT(calls, 400);
}

}  // namespace
}  // namespace ZELMO
