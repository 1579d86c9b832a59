#pragma once

// Lists of tags, and lists of them side by side, as the records of this folder hold them.

#include <algorithm>
#include <set>
#include <vector>

#include "foundation/tag.h"
#include "zelmo/array.h"

namespace ZELMOUNIT017::tag_lists {

using Tags = std::vector<Tag>;
using TagLists = std::vector<Tags>;

template <typename T>
void Append(std::vector<T>& list, const std::vector<T>& more) {
  list.insert(list.end(), more.begin(), more.end());
}

// Appends, in their order, those that the list does not hold yet.
inline void AppendMissing(Tags& list, const Tags& more) {
  std::set<Tag> held(list.begin(), list.end());
  for (Tag tag : more) {
    if (held.insert(tag).second) list.push_back(tag);
  }
}

inline bool Holds(const Tags& list, Tag tag) { return std::ranges::find(list, tag) != list.end(); }

inline std::set<Tag> ToSet(const Tags& list) { return {list.begin(), list.end()}; }

inline Tags Flatten(const TagLists& lists) {
  Tags flat;
  for (const Tags& list : lists) Append(flat, list);
  return flat;
}

// The null tag stands for an empty list.
inline Tags FirstOfEach(const TagLists& lists) {
  Tags firsts;
  for (const Tags& list : lists) firsts.push_back(list.empty() ? kNullTag : list.front());
  return firsts;
}

inline TagLists FromApi(const ZELMO::Array<ZELMO::Array<int>>& arrays) {
  TagLists lists;
  for (const ZELMO::Array<int>& array : arrays) lists.push_back(array.AsVector());
  return lists;
}

inline ZELMO::Array<ZELMO::Array<int>> ToApi(const TagLists& lists) {
  return std::vector<ZELMO::Array<int>>(lists.begin(), lists.end());
}

}  // namespace ZELMOUNIT017::tag_lists
