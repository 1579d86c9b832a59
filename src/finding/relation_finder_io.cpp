// The relation finder in snapshots and comparisons.

#include <algorithm>

#include "configure/framework/configure_options.h"
#include "finding/relation_finder.h"
#include "io/comparison.h"
#include "io/object_io.h"
#include "model/datums/virtual_vertex.h"
#include "model/relations/relation.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

using CompareMode = TaggedEntity::CompareMode;
using FoundRelations = decltype(RelationFinder::Records::foundRelations);
using FoundRelation = std::pair<Relation*, int>;

template <typename Objects>
bool SetsAgree(const Objects& a, const Objects& b, CompareMode mode) {
  return CompareObjectListsWithReport(AsTaggedEntities(a), AsTaggedEntities(b), mode);
}

std::vector<FoundRelation> ListOf(const FoundRelations& found) {
  std::vector<FoundRelation> list;
  for (const auto& [relation, level] : found) list.emplace_back(relation, level);
  return list;
}

bool FoundRelationsAgree(const FoundRelations& a, const FoundRelations& b, CompareMode mode) {
  const auto sorted = [mode](std::vector<FoundRelation> list) {
    std::ranges::stable_sort(list, ObjectOrder{mode}, &FoundRelation::first);
    return list;
  };
  return std::ranges::equal(
      sorted(ListOf(a)), sorted(ListOf(b)), [mode](FoundRelation first, FoundRelation second) {
        return first.first->Compare(second.first, mode) == 0 && first.second == second.second;
      });
}

bool DoIOFoundRelations(Interaction* interaction, SnapshotXMLIO& io, FoundRelations& found) {
  std::vector<FoundRelation> list = ListOf(found);
  const bool done = DoIOChildren(io, "FoundRelationRef", list, [&](FoundRelation& each) {
    return DoIOObjectPointer(interaction, io, "relationRef", each.first) && each.first &&
           io.DoIO("level", each.second);
  });
  if (io.IsWriting()) return done;
  found.clear();
  for (const auto& [relation, level] : list) found.insert_or_assign(relation, level);
  return done;
}

template <typename T>
bool DoIOSet(Interaction* interaction, SnapshotXMLIO& io, const char* element,
             const char* attribute, SharedSet<T*, TaggedEntityPtrLessThan>& set) {
  std::vector<T*> list(set.begin(), set.end());
  const bool done = DoIOObjectPointers(interaction, io, element, attribute, list);
  if (io.IsWriting()) return done;
  set.clear();
  for (T* object : list) {
    if (object) set.insert(object);
  }
  return done;
}

}  // namespace

bool RelationFinder::Compare(const RelationFinder* other, CompareMode mode) const {
  if (!other) return false;
  const Records& a = records_;
  const Records& b = other->records_;
  return SetsAgree(a.createdRelations, b.createdRelations, mode) &&
         SetsAgree(a.createdVirtualVertices, b.createdVirtualVertices, mode) &&
         (a.foundVirtualVertices.empty() || b.foundVirtualVertices.empty() ||
          SetsAgree(a.foundVirtualVertices, b.foundVirtualVertices, mode)) &&
         FoundRelationsAgree(a.foundRelations, b.foundRelations, mode);
}

bool RelationFinder::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, "RelationFinder");
  if (!element) return io.IsReading();
  // Older snapshots keep the options here. Where they have elements of their own, those come later.
  if (io.IsReading() && !(interaction_->GetGeometricFindOptions()->DoIOContent(io) &&
                          interaction_->GetConfigureOptions()->DoIOContent(io))) {
    return false;
  }
  Records& records = io.IsReading() ? Modify() : records_;
  return DoIOFoundRelations(interaction_, io, records.foundRelations) &&
         DoIOSet(interaction_, io, "CreatedRelationRef", "relationRef", records.createdRelations) &&
         DoIOSet(interaction_, io, "CreatedVirtualVertexRef", "virtualVertexRef",
                 records.createdVirtualVertices) &&
         DoIOSet(interaction_, io, "FoundVirtualVertexRef", "virtualVertexRef",
                 records.foundVirtualVertices);
}

}  // namespace ZELMOUNIT017
