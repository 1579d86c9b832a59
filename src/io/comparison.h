#pragma once

#include <algorithm>
#include <vector>

#include "foundation/object.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

// The building blocks of the objects' Compare functions. Each answers negative, zero or positive
// unless it returns a bool.

class ZELMOBody;

int CompareBool(bool a, bool b);
int CompareDouble(double a, double b);  // Within the linear tolerance.
int CompareAngle(double a, double b);   // Within the angular tolerance.
// By length, then element by element; as sets of values unless `inOrder`.
int CompareIntArray(const std::vector<int>& a, const std::vector<int>& b, bool inOrder);
// By the number of lists, then list by list, each by length and then in order.
int CompareIntArrayLists(const std::vector<std::vector<int>>& a,
                         const std::vector<std::vector<int>>& b);
// The same for the entities' kernel identifiers, which copies and snapshots keep.
int CompareEntityArray(const std::vector<Tag>& a, const std::vector<Tag>& b, bool inOrder);
int CompareEntityArrayLists(const std::vector<std::vector<Tag>>& a,
                            const std::vector<std::vector<Tag>>& b);

// Null sorts first.
int CompareObject(TaggedEntity* a, TaggedEntity* b, TaggedEntity::CompareMode mode);
// Zero for objects of different interactions.
int CompareObjectIds(const TaggedEntity* a, const TaggedEntity* b);

// The order that Compare gives, null first.
struct ObjectOrder {
  TaggedEntity::CompareMode mode;

  bool operator()(TaggedEntity* a, TaggedEntity* b) const { return CompareObject(a, b, mode) < 0; }
};

template <typename T>
std::vector<T*> InObjectOrder(std::vector<T*> objects, TaggedEntity::CompareMode mode) {
  // Not every Compare is a strict order, and a merge sort stays within bounds whatever it is told.
  std::stable_sort(objects.begin(), objects.end(), ObjectOrder{mode});
  return objects;
}

// By length, then element by element in order; a null entry sorts first.
int CompareObjectArrays(const std::vector<TaggedEntity*>& a, const std::vector<TaggedEntity*>& b,
                        TaggedEntity::CompareMode mode);

// Both ignore order and null entries. The second reports each difference, and is true for none.
int CompareObjectLists(std::vector<TaggedEntity*> a, std::vector<TaggedEntity*> b,
                       TaggedEntity::CompareMode mode);
bool CompareObjectListsWithReport(std::vector<TaggedEntity*> a, std::vector<TaggedEntity*> b,
                                  TaggedEntity::CompareMode mode);

// Adds a line to the API library's comparison error text. Any of the three may be null.
void ReportObjectDifference(const TaggedEntity* a, const TaggedEntity* b, const char* text);

template <typename Objects>
std::vector<TaggedEntity*> AsTaggedEntities(const Objects& objects) {
  return {objects.begin(), objects.end()};
}

// By toolkit class, kernel class and identifier. A tag that names nothing sorts first.
int CompareToolkitItems(int version, Tag a, Tag b);

// Zero when the keys agree and, key by key, so do the lists. Reports keys that differ.
int CompareObjectMaps(const TaggedMap<Object, std::vector<RefDefPair>>& a,
                      const TaggedMap<Object, std::vector<RefDefPair>>& b,
                      TaggedEntity::CompareMode mode);

// Zero when the bodies agree pair by pair; with `sort`, after ordering both lists by topology.
int CompareBodyLists(Interaction* interactionA, const std::vector<ZELMOBody>& a,
                     Interaction* interactionB, const std::vector<ZELMOBody>& b, bool sort,
                     TaggedEntity::CompareMode mode);

// Whether a toolkit feature and its counterparts on the other bodies of its part are of one type,
// size and state.
bool CheckFeatureAgreementAcrossBodies(Tag feature, Interaction* interaction);

}  // namespace ZELMOUNIT017
