// Every entry point, called on an interaction that is gone, with neutral arguments.

#include <algorithm>
#include <concepts>
#include <string>
#include <string_view>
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

// One row of the entry table, with the calls that the tests make of it. The rows are data: each
// row's calls are small functions of their own, and each test is one loop. (Spelled out in a
// test's body, five hundred rows make one function that takes the compiler many minutes and
// gigabytes, most of all under the sanitizers.)
struct EntryRow {
  std::string_view name;
  EntryKind kind;
  bool (*isRegistered)();
  ResultType (*callNeutrally)(const Interface&);
  ResultType (*callWithTag)(const Interface&, int);
};

template <auto slot>
bool IsRegistered() {
  return GetDispatch().*slot != nullptr;
}

template <auto member>
ResultType CalledNeutrally(const Interface& api) {
  return CallNeutrally(api.*member);
}

template <auto member>
ResultType CalledWithTag(const Interface& api, int tag) {
  return CallWithTag(api.*member, tag);
}

#define ZELMO_ENTRY(name, kind, ...)                                                           \
  {#name, EntryKind::kind, &IsRegistered<&Dispatch::name>, &CalledNeutrally<&Interface::name>, \
   &CalledWithTag<&Interface::name>},
constexpr EntryRow kEntryRows[] = {
#include "zelmo/entries/all.def"
};
#undef ZELMO_ENTRY

// Every row is registered, and refuses a handle whose interaction is gone, whether or not the
// library checks arguments first: a check looks for the interaction before it reads anything.
TEST_F(ApiTest, EveryEntryPointRefusesAnInteractionThatIsGone) {
  const int gone = api.GetTag();
  Ok(api.Destroy());
  EXPECT_NE(Unit::InteractionCompare(gone, gone, InteractionCompareTypeAll).code, ResultTypeOk);
  for (const bool checked : {false, true}) {
    SCOPED_TRACE(checked ? "checked" : "unchecked");
    api.SetCheckArguments(checked);
    int calls = 0;
    for (const EntryRow& row : kEntryRows) {
      ++calls;
      EXPECT_TRUE(row.isRegistered()) << row.name << " is not registered";
      EXPECT_NE(row.callNeutrally(api), ResultTypeOk) << row.name;
    }
    EXPECT_GT(calls, 400);
  }
}

// Null tags, a tag whose object is gone and tags of the wrong kind (the interaction itself, which
// is no argument of any entry, and an option object), with empty arrays and null pointers besides:
// nothing crashes, and a refusal leaves the block and the objects as they were. What a call that
// succeeds changes is its own. Once each entry answers for itself, and once behind the library's
// checks of arguments.
TEST_F(ApiTest, EveryEntryPointSurvivesNullDeadAndWrongTags) {
  const int dead = Ref(top);
  Ok(api.DestroyObject(dead));
  const int wrongKind = api.GetTag();
  const std::string_view skipped[] = {"DestroyInteraction", "SaveToFile"};
  for (const bool checked : {false, true}) {
    api.SetCheckArguments(checked);
    const int options = Ok(api.CreateTaperOptions());
    for (const int tag : {0, dead, wrongKind, options}) {
      SCOPED_TRACE(testing::Message() << (checked ? "checked, tag " : "unchecked, tag ") << tag);
      for (const EntryRow& row : kEntryRows) {
        if (std::ranges::find(skipped, row.name) != std::end(skipped)) continue;
        const int objects = Ok(api.GetAllObjects(nullptr));
        const std::size_t faces = BodyFaces(block).size();
        if (row.callWithTag(api, tag) != ResultTypeOk) {
          EXPECT_EQ(Ok(api.GetAllObjects(nullptr)), objects) << row.name;
          EXPECT_EQ(BodyFaces(block).size(), faces) << row.name;
        }
      }
    }
  }
  EXPECT_TRUE(IsValidSolid(block, 240));
}

// Undo, every enquiry on the objects that are gone and on none, then redo; and the same on the
// objects that are back. No enquiry takes a mark, so none ends the redo history.
TEST_F(ApiTest, NoEnquiryEndsTheRedoHistory) {
  const int before = Ok(api.CreateMark());
  const int reference = Ref(top);
  Ok(api.ObjectSetApplicationString(reference, "lid"));
  const int after = Ok(api.CreateMark());
  const auto askEverything = [&](int tag) {
    int asked = 0;
    for (const EntryRow& row : kEntryRows) {
      if (row.kind != EntryKind::Query || row.name == "SaveToFile") continue;
      row.callWithTag(api, tag);
      ++asked;
    }
    return asked;
  };

  Ok(api.RollToMark(before));
  EXPECT_GT(askEverything(reference), 100);
  askEverything(0);
  Ok(api.RollToMark(after));
  EXPECT_EQ(Ok(api.ObjectGetApplicationString(reference)), "lid");
  askEverything(reference);
  Ok(api.RollToMark(before));
  EXPECT_EQ(api.ReferenceGetEntity(reference).code, ResultTypeFailure);
  Ok(api.RollToMark(after));
  EXPECT_EQ(Ok(api.ReferenceGetEntity(reference)), top);
}

}  // namespace
}  // namespace ZELMO
