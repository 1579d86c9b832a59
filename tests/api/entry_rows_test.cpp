// Every entry point, called on an interaction that is gone, with neutral arguments.

#include <algorithm>
#include <concepts>
#include <string>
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

// Calls the member with the tag for every integer argument, and defaults for the rest: empty
// arrays, null pointers and records.
template <typename Member>
struct TaggedCall;

template <typename Owner, typename R, typename... A, EntryKind kind, auto slot, auto validatorSlot>
struct TaggedCall<detail::MemberCall<Owner, R(A...), kind, slot, validatorSlot>> {
  template <typename T>
  static T Argument(int tag) {
    if constexpr (std::is_same_v<T, int>) {
      return tag;
    } else {
      return T{};
    }
  }

  static ResultType Run(const detail::MemberCall<Owner, R(A...), kind, slot, validatorSlot>& call,
                        [[maybe_unused]] int tag) {
    std::tuple<std::remove_cvref_t<A>...> arguments{Argument<std::remove_cvref_t<A>>(tag)...};
    return std::apply([&](auto&... each) { return call(each...).code; }, arguments);
  }
};

template <typename Member>
ResultType CallWithTag(const Member& member, int tag) {
  return TaggedCall<Member>::Run(member, tag);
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

// Null tags, a tag whose object is gone and a tag of the wrong kind, with the argument checks off
// so that each entry answers for itself: nothing crashes, and a refusal leaves the block and the
// objects as they were. What a call that succeeds changes is its own.
TEST_F(ApiTest, EveryEntryPointSurvivesNullDeadAndWrongTags) {
  api.SetCheckArguments(false);
  const int dead = Ref(top);
  Ok(api.DestroyObject(dead));
  const int wrongKind = api.GetTag();  // The interaction itself is no argument of any entry.
  const std::string skipped[] = {"DestroyInteraction", "SaveToFile"};
  for (const int tag : {0, dead, wrongKind}) {
    SCOPED_TRACE(tag);
#define ZELMO_ENTRY(name, ...)                                     \
  if (std::ranges::find(skipped, #name) == std::end(skipped)) {    \
    const int objects = Ok(api.GetAllObjects(nullptr));            \
    const std::size_t faces = BodyFaces(block).size();             \
    if (CallWithTag(api.name, tag) != ResultTypeOk) {              \
      EXPECT_EQ(Ok(api.GetAllObjects(nullptr)), objects) << #name; \
      EXPECT_EQ(BodyFaces(block).size(), faces) << #name;          \
    }                                                              \
  }
#include "zelmo/entries/all.def"
#undef ZELMO_ENTRY
  }
  EXPECT_TRUE(IsValidSolid(block, 240));
}

}  // namespace
}  // namespace ZELMO
