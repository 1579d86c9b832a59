/*
 * Orders and matches model objects, kernel tags and plain values, and passes the differences it
 * reports to the shared comparison error text. Tags are first turned into kernel identifiers, so
 * tag lists, toolkit items and instance pairs largely come down to CompareIntArray. Objects go
 * through their own virtual-style Compare, with CompareObject settling the null cases in front of
 * it. Functions that ignore order take their lists by value, drop nulls and sort the copies, so
 * the caller's lists stay as they were. Results are differences as often as plain -1 or 1, so
 * callers may rely on the sign alone.
 */
#include "io/comparison.h"

#include <algorithm>
#include <ranges>
#include <string>

#include "foundation/entity_tag_compare.h"
#include "foundation/enum_names.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "model/references/instance.h"
#include "toolkit/items.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using CompareMode = TaggedEntity::CompareMode;

template <typename List>
int CompareSizes(const List& a, const List& b) {
  // Signed sizes let the difference go below zero: lengths 2 and 5 give -3.
  return static_cast<int>(std::ssize(a) - std::ssize(b));
}

int CompareWithin(double a, double b, double tolerance) {
  // The tolerance test comes first, so two values that differ by less than it count as equal and
  // never reach the plain comparison.
  if (IsEqualWithin(a, b, tolerance)) return 0;
  return a < b ? -1 : 1;
}

std::vector<int> Sorted(std::vector<int> values) {
  std::ranges::sort(values);
  return values;
}

std::vector<int> IdentifiersOf(const std::vector<Tag>& entities) {
  const SLBUtils utils;
  std::vector<int> identifiers;
  // One identifier is added for each tag, in the same order, so comparing the results by length
  // and position also compares the tag lists that way.
  for (const Tag entity : entities) identifiers.push_back(utils.EntityGetIdentifier(entity));
  return identifiers;
}

void SortWithoutNulls(std::vector<TaggedEntity*>& objects, CompareMode mode) {
  // Nulls go before sorting, and callers rely on that: they call methods on the remaining pointers
  // without checking them.
  std::erase(objects, nullptr);
  objects = InObjectOrder(std::move(objects), mode);
}

bool PairsAgree(const RefDefPair& a, const RefDefPair& b) {
  if (!a.instance || !b.instance) {
    const EntityTagCompare compare(EntityTagCompare::Mode::kIdentifier, /*strict=*/false);
    // At least one instance is null here, so the pointers are equal only when both are. The
    // entities are then compared directly by identifier.
    return a.instance == b.instance && compare(a.entity, b.entity) == 0;
  }
  // Instances are matched by id and not by pointer, so two distinct instance objects with the same
  // id agree.
  return a.instance->GetId() == b.instance->GetId() &&
         CompareEntityArray({a.entity}, {b.entity}, /*inOrder=*/true) == 0;
}

// The number of places at which they differ; 1 for lists of different lengths.
int CompareEntityObjectPairs(const std::vector<RefDefPair>& a, const std::vector<RefDefPair>& b) {
  // Equal lengths also keep b[i] in range in the loop below.
  if (a.size() != b.size()) return 1;
  int differences = 0;
  for (std::size_t i = 0; i < a.size(); ++i) differences += !PairsAgree(a[i], b[i]);
  return differences;
}

std::string Describe(const TaggedEntity& object) {
  return "Object [" + std::to_string(object.GetId()) + ", " + EnumToString(object.GetObjectType()) +
         "]";
}

}  // namespace

int CompareBool(bool a, bool b) { return int{a} - int{b}; }

int CompareDouble(double a, double b) { return CompareWithin(a, b, LinearTolerance); }

int CompareAngle(double a, double b) { return CompareWithin(a, b, AngularTolerance); }

int CompareIntArray(const std::vector<int>& a, const std::vector<int>& b, bool inOrder) {
  if (a.size() != b.size()) return CompareSizes(a, b);
  // Sorting copies keeps duplicates, so repeats matter: {2, 1, 1} and {2, 2, 1} become {1, 1, 2}
  // and {1, 2, 2}, and the second place gives 1 - 2 = -1.
  if (!inOrder) return CompareIntArray(Sorted(a), Sorted(b), true);
  const auto [first, second] = std::ranges::mismatch(a, b);
  // The lengths are equal here, so when first reaches the end, second has too, and neither is
  // read.
  return first == a.end() ? 0 : *first - *second;
}

int CompareIntArrayLists(const std::vector<std::vector<int>>& a,
                         const std::vector<std::vector<int>>& b) {
  int order = CompareSizes(a, b);
  for (std::size_t i = 0; order == 0 && i < a.size(); ++i) {
    order = CompareIntArray(a[i], b[i], /*inOrder=*/true);
  }
  return order;
}

int CompareEntityArray(const std::vector<Tag>& a, const std::vector<Tag>& b, bool inOrder) {
  return CompareIntArray(IdentifiersOf(a), IdentifiersOf(b), inOrder);
}

int CompareEntityArrayLists(const std::vector<std::vector<Tag>>& a,
                            const std::vector<std::vector<Tag>>& b) {
  int order = CompareSizes(a, b);
  for (std::size_t i = 0; order == 0 && i < a.size(); ++i) {
    order = CompareEntityArray(a[i], b[i], /*inOrder=*/true);
  }
  return order;
}

int CompareObject(TaggedEntity* a, TaggedEntity* b, CompareMode mode) {
  // With a null on either side the pointers are compared as bools: two nulls give 0, null against
  // an object gives -1.
  return a && b ? a->Compare(b, mode) : CompareBool(a, b);
}

int CompareObjectIds(const TaggedEntity* a, const TaggedEntity* b) {
  if (!a) return -1;
  if (!b) return 1;
  return a->GetInteraction() == b->GetInteraction() ? a->GetId() - b->GetId() : 0;
}

int CompareObjectArrays(const std::vector<TaggedEntity*>& a, const std::vector<TaggedEntity*>& b,
                        CompareMode mode) {
  int order = CompareSizes(a, b);
  for (std::size_t i = 0; order == 0 && i < a.size(); ++i) order = CompareObject(a[i], b[i], mode);
  return order;
}

int CompareObjectLists(std::vector<TaggedEntity*> a, std::vector<TaggedEntity*> b,
                       CompareMode mode) {
  SortWithoutNulls(a, mode);
  SortWithoutNulls(b, mode);
  int order = CompareSizes(a, b);
  // Both lists are free of nulls and equally long by now, so Compare can be called directly.
  for (std::size_t i = 0; order == 0 && i < a.size(); ++i) order = a[i]->Compare(b[i], mode);
  return order;
}

bool CompareObjectListsWithReport(std::vector<TaggedEntity*> a, std::vector<TaggedEntity*> b,
                                  CompareMode mode) {
  SortWithoutNulls(a, mode);
  SortWithoutNulls(b, mode);
  bool same = true;
  const auto report = [&same](TaggedEntity* first, TaggedEntity* second, const char* text) {
    ReportObjectDifference(first, second, text);
    same = false;
  };
  // Walks both sorted lists as a merge on object type. With types {1, 3} against {1, 2, 3}, the 1s
  // pair up, 2 is reported as extra, and the 3s pair up. The walk goes on after a difference, so
  // one call can report several.
  for (auto i = a.begin(), j = b.begin(); i != a.end() || j != b.end();) {
    if (j == b.end() || (i != a.end() && (*i)->GetObjectType() < (*j)->GetObjectType())) {
      report(*i++, nullptr, "Missing object");
    } else if (i == a.end() || (*i)->GetObjectType() != (*j)->GetObjectType()) {
      report(nullptr, *j++, "Extra object");
    } else {
      // Objects of one type are paired by position, and both sides advance whether or not they
      // agree.
      if ((*i)->Compare(*j, mode) != 0) report(*i, *j, "Object differs");
      ++i, ++j;
    }
  }
  return same;
}

int CompareToolkitItems(int version, Tag a, Tag b) {
  const bool isItemA = ToolkitIsItem(version, a);
  const bool isItemB = ToolkitIsItem(version, b);
  // Two tags that are both not items compare as equal, and the key is built only for real items.
  if (!isItemA || !isItemB) return CompareBool(isItemA, isItemB);
  const auto keyOf = [version](Tag item) -> std::vector<int> {
    const SLBUtils utils;
    return {ToolkitItemAskClass(version, item), utils.GetClassToken(item),
            utils.EntityGetIdentifier(item)};
  };
  // The order of the key must be kept, since sorting would mix class tokens with identifiers. The
  // toolkit class decides first, and the identifier only when both classes agree.
  return CompareIntArray(keyOf(a), keyOf(b), /*inOrder=*/true);
}

int CompareObjectMaps(const TaggedMap<Object, std::vector<RefDefPair>>& a,
                      const TaggedMap<Object, std::vector<RefDefPair>>& b, CompareMode mode) {
  // Equal sizes are also what lets the loop below advance j without testing it against the end of
  // b.
  if (a.size() != b.size() ||
      !CompareObjectListsWithReport(AsTaggedEntities(std::views::keys(a)),
                                    AsTaggedEntities(std::views::keys(b)), mode)) {
    return 1;
  }
  int order = 0;
  for (auto i = a.begin(), j = b.begin(); order == 0 && i != a.end(); ++i, ++j) {
    order = CompareEntityObjectPairs(i->second, j->second);
  }
  return order;
}

void ReportObjectDifference(const TaggedEntity* a, const TaggedEntity* b, const char* text) {
  std::string line;
  // With both objects null the line holds only the text, if there is one.
  if (a || b) {
    line = (a ? Describe(*a) : "[Null Object]") + " != " + (b ? Describe(*b) : "[Null Object] ");
  }
  if (text) line.append("'").append(text).append("'");
  ZELMO::StaticData::AddToComparisonError(line + "\n");
}

}  // namespace ZELMOUNIT017
