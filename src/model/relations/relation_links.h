#pragma once

// Private to the sources of Relation.

#include <vector>

#include "model/references/reference_base.h"
#include "model/relations/relation.h"

namespace ZELMOUNIT017 {

// A change to a relation's fields that may alter which objects it names. When the scope ends, the
// references and binding objects that were dropped forget the relation and the new ones learn of
// it, so no setter can leave a link behind. A detached copy tells no one.
class Relation::LinkedChange {
 public:
  explicit LinkedChange(Relation& relation);
  LinkedChange(const LinkedChange&) = delete;
  LinkedChange& operator=(const LinkedChange&) = delete;
  ~LinkedChange();

  RelationFields* operator->() { return &relation_.fields_; }
  RelationFields& operator*() { return relation_.fields_; }

 private:
  Relation& relation_;
  std::vector<ReferenceBase*> usedBefore_;
  std::vector<RelationBindableObject*> boundBefore_;
};

// The entry of a reference in one of a relation's maps, or null.
template <typename Value>
const Value* FindEntry(const TaggedMap<ReferenceBase, Value>& map, const ReferenceBase* reference) {
  const auto entry = map.find(reference);
  return entry == map.end() ? nullptr : &entry->second;
}

}  // namespace ZELMOUNIT017
