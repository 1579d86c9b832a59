#pragma once

// The words from which the rows of a SettingTable are written.

#include <algorithm>
#include <cstring>
#include <ranges>
#include <string_view>
#include <vector>

#include "foundation/enum_names.h"
#include "io/comparison.h"
#include "io/entity_io.h"
#include "io/object_io.h"
#include "kernel/slb_utils.h"
#include "options/setting_ranges.h"
#include "options/setting_table.h"

namespace ZELMOUNIT017 {

// An enumerator's name without that of its type, for use in a key; empty when it has none.
template <typename T>
std::string_view ShortNameOf(T value) {
  const std::string_view name = EnumToString(value);
  return name.substr(std::min(name.size(), std::strlen(EnumNames<T>::GetTypeName())));
}

// ---- Forms in snapshots ----
// `ifMissing` is what an absent attribute reads as. It need not be what a new object starts with.

inline auto AsFlag(bool ifMissing) {
  return [=](SnapshotXMLIO& io, const char* key, bool& value) {
    return io.DoIO(key, value, ifMissing);
  };
}

inline auto AsNumber(double ifMissing) {
  return [=](SnapshotXMLIO& io, const char* key, double& value) {
    return io.DoIO(key, value, ifMissing, SnapshotXMLIO::kPrecision);
  };
}

// A setting that the application sets too: a value outside its range is refused.
inline auto AsNumberIn(const SettingRange& range, double ifMissing) {
  return [=, &range](SnapshotXMLIO& io, const char* key, double& value) {
    return DoIOSetting(io, key, value, ifMissing, range);
  };
}

inline bool AsInteger(SnapshotXMLIO& io, const char* key, int& value) {
  return io.DoIO(key, value);
}

// An absent or unknown name reads as the enumeration's default.
inline constexpr auto AsName = [](SnapshotXMLIO& io, const char* key, auto& value) {
  return EnumAttributeIO(io, key, value);
};

// An absent name leaves the value as it is.
inline constexpr auto AsOptionalName = [](SnapshotXMLIO& io, const char* key, auto& value) {
  auto stored = value;
  bool missing = false;
  const bool done = EnumAttributeIO(io, key, stored, &missing);
  if (!missing) value = stored;
  return done;
};

// One child for each value, whose `attribute` has the given form.
template <typename Form>
auto AsListOf(const char* attribute, Form form) {
  return [=](SnapshotXMLIO& io, const char* key, auto& values) {
    return DoIOChildren(io, key, values, [&](auto& value) { return form(io, attribute, value); });
  };
}

// Integers, or the toolkit's tokens by their numbers.
inline constexpr auto AsIntegers = []<typename T>(SnapshotXMLIO& io, const char* key,
                                                  std::vector<T>& values) {
  return DoIOChildren(io, key, values, [&](T& value) {
    int number = value;
    const bool done = io.DoIO("element", number);
    value = static_cast<T>(number);
    return done;
  });
};

// Dead entities are not written.
inline bool AsEntities(SnapshotXMLIO& io, const char* key, std::vector<Tag>& entities) {
  return DoIOEntityTagArray(io, key, entities);
}

inline constexpr auto AsReferences = [](SnapshotXMLIO& io, const char* key, auto& references,
                                        Interaction* interaction) {
  return DoIOObjectPointers(interaction, io, key, "referenceRef", references);
};

inline constexpr auto NotStored = [](SnapshotXMLIO&, const char*, auto&) { return true; };

// An entity as attributes of the current element. A dead one cannot be written.
inline bool DoIOEntity(SnapshotXMLIO& io, Tag& entity, const char* idKey = "id") {
  return DoIOEntityTag(io, entity, nullptr, idKey, "class", "bodyId");
}

// One child for each item whose entity is alive; `doItem` handles its content.
template <typename Item, typename DoItem>
bool DoIOLiveChildren(SnapshotXMLIO& io, const char* key, std::vector<Item>& items,
                      Tag Item::*entity, DoItem doItem) {
  if (io.IsReading()) return DoIOChildren(io, key, items, doItem);
  std::vector<Item> live = items;
  std::erase_if(live, [&](const Item& item) { return !SLBUtils().IsEntity(item.*entity); });
  return DoIOChildren(io, key, live, doItem);
}

// Two lists that go together are set as the application gives them, and may differ in length.
// These convert between them and one list of pairs: one for each key, with zero for no value.
template <typename Pair, typename Value>
std::vector<Pair> PairUp(const std::vector<Tag>& keys, const std::vector<Value>& values) {
  std::vector<Pair> pairs;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    pairs.push_back({keys[i], i < values.size() ? values[i] : Value{}});
  }
  return pairs;
}

template <typename Pair, typename Value>
void SplitUp(const std::vector<Pair>& pairs, std::vector<Tag>& keys, std::vector<Value>& values) {
  keys.clear();
  values.clear();
  for (const auto& [key, value] : pairs) {
    keys.push_back(key);
    values.push_back(value);
  }
}

// ---- Comparisons ----

// Flags, integers and enumerations; also other values and lists, as their operator < orders them.
inline constexpr auto Exactly = []<typename T>(const T& a, const T& b) {
  if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    return static_cast<int>(a) - static_cast<int>(b);
  } else {
    return int{b < a} - int{a < b};
  }
};

// Exactly, but only in a comparison that looks at ids too.
inline constexpr auto ExactlyWithIds = [](const auto& a, const auto& b,
                                          TaggedEntity::CompareMode mode) {
  return mode == TaggedEntity::CompareMode::kTypeAndId ? Exactly(a, b) : 0;
};

inline int AsLengths(double a, double b) { return CompareDouble(a, b); }
inline int AsAngles(double a, double b) { return CompareAngle(a, b); }

inline constexpr auto ByCount = [](const auto& a, const auto& b) {
  return static_cast<int>(std::ssize(a) - std::ssize(b));
};

// These two go by kernel identifiers, so that copies of a model compare equal.
inline int EntitiesInOrder(const std::vector<Tag>& a, const std::vector<Tag>& b) {
  return CompareEntityArray(a, b, /*inOrder=*/true);
}

inline int EntitiesInAnyOrder(const std::vector<Tag>& a, const std::vector<Tag>& b) {
  return CompareEntityArray(a, b, /*inOrder=*/false);
}

// Each difference is added to the comparison's error text.
inline constexpr auto ObjectsInAnyOrder = [](const auto& a, const auto& b,
                                             TaggedEntity::CompareMode mode) {
  return int{!CompareObjectListsWithReport(AsTaggedEntities(a), AsTaggedEntities(b), mode)};
};

inline constexpr auto NotCompared = [](const auto&, const auto&) { return 0; };

// The first that is not zero.
inline int FirstDifference(std::initializer_list<int> orders) {
  const auto* found = std::ranges::find_if(orders, [](int order) { return order != 0; });
  return found == orders.end() ? 0 : *found;
}

}  // namespace ZELMOUNIT017
