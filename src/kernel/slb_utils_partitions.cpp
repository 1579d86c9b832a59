// Partitions, and the marks by which they are rolled.

#include <set>

#include "corvane/partition.h"
#include "corvane/session.h"
#include "kernel/kernel_calls.h"
#include "kernel/slb_utils.h"

using namespace ZELMOUNIT017::kernel_calls;

namespace {

using Changes = Released<SLB_PMARK_changes_r_s, SLB_PMARK_changes_r_f>;

// Listing changes costs time, so the kernel is asked for them only when they are wanted.
Changes* IfWanted(const ChangeLists& lists, Changes& changes) {
  // When this returns null, the Changes object of the caller stays as constructed, and appending
  // from it adds nothing.
  return lists.created || lists.modified || lists.deleted ? &changes : nullptr;
}

void AppendChanges(const Changes& changes, const ChangeLists& lists) {
  Append(lists.created, changes.created);
  Append(lists.modified, changes.modified);
  Append(lists.deleted, changes.deleted);
}

// Fins are included only on request. PartitionMakePMark requests them for modified entities alone.
std::vector<SLB_class> FilterClasses(const ChangeFilter& filter, bool withFins) {
  std::vector<SLB_class> classes;
  if (filter.faces) classes.push_back(SLB_CLASS_face);
  if (filter.edges) classes.push_back(SLB_CLASS_edge);
  if (filter.edges && withFins) classes.push_back(SLB_CLASS_fin);
  if (filter.vertices) classes.push_back(SLB_CLASS_vertex);
  return classes;
}

// Appends the entities other than fins, and then those edges of the fins that were not among them.
void AppendWithFinsAsEdges(const SLBUtils& utils, const SLB_ENTITY_array_s& entities,
                           std::vector<Tag>& list) {
  // Fins are held back until the other entities are in, so an edge reported after its own fin is
  // still listed once. For fin f of edge e, then e, then face a, the list gains e and a. The set
  // covers this call only, not what the list held before.
  std::set<Tag> listed;
  std::vector<Tag> edgesOfFins;
  for (Tag entity : entities) {
    if (utils.IsEntityOfClass(entity, EntityClass::kFin)) {
      edgesOfFins.push_back(utils.FinGetEdge(entity));
    } else {
      list.push_back(entity);
      listed.insert(entity);
    }
  }
  for (Tag edge : edgesOfFins) {
    if (edge != kNullTag && listed.insert(edge).second) list.push_back(edge);
  }
}

}  // namespace

Tag SLBUtils::SessionGetCurrentPartition() const {
  Tag partition = kNullTag;
  SLB_SESSION_ask_curr_partition(&partition);
  return partition;
}

void SLBUtils::PartitionSetCurrent(Tag partition) const { SLB_PARTITION_set_current(partition); }

Tag SLBUtils::PartitionCreateEmpty() const {
  Tag partition = kNullTag;
  SLB_PARTITION_create_empty(&partition);
  return partition;
}

// The contents go with the partition, so tags of entities in it must not be used afterwards.
bool SLBUtils::PartitionDelete(Tag partition) const {
  return Ok(SLB_PARTITION_delete(partition, {.delete_contents = true}));
}

bool SLBUtils::PartitionGetGeoms(Tag partition, std::vector<Tag>& geoms) const {
  Owned<Tag> found;
  const bool ok = Ok(SLB_PARTITION_ask_geoms(partition, &found.count, &found.data));
  // Unlike the change lists, which are appended to, this list is replaced, even when the call
  // fails.
  geoms = found.ToVector();
  return ok;
}

Tag SLBUtils::PartitionAskPMark(Tag partition, bool* atMark) const {
  Tag mark = kNullTag;
  bool unchanged = true;
  SLB_PARTITION_ask_pmark(partition, &mark, &unchanged);
  Write(atMark, unchanged);
  return mark;
}

// Marks the partition's present state and appends the changes the kernel reports. Null means that
// no mark was made, and the lists are then left as they were.
Tag SLBUtils::PartitionMakePMark(Tag partition, const ChangeLists& lists,
                                 const ChangeFilter& filter) const {
  const std::vector<SLB_class> classes = FilterClasses(filter, false);
  // A change may be reported on a fin and not on its edge, so fins are asked for whenever edges
  // are wanted. Callers see the edge instead.
  const std::vector<SLB_class> modifiedClasses = FilterClasses(filter, true);
  Tag mark = kNullTag;
  Changes changes;
  if (!Ok(SLB_PARTITION_make_pmark_2(partition, {classes, modifiedClasses, classes}, &mark,
                                     IfWanted(lists, changes)))) {
    return kNullTag;
  }
  if (lists.modified && filter.edges) {
    // The modified list is left out here because the next call fills it. Passing it in both would
    // list the entities twice and let raw fins through.
    AppendChanges(changes, {.created = lists.created, .deleted = lists.deleted});
    AppendWithFinsAsEdges(*this, changes.modified, *lists.modified);
  } else {
    AppendChanges(changes, lists);
  }
  return mark;
}

// Rolls the partition to the mark. The lists are appended to only after the roll succeeds, and no
// class filter is applied, so fins are not turned into edges as they are in PartitionMakePMark.
bool SLBUtils::PMarkGoto(Tag mark, const ChangeLists& lists) const {
  Changes changes;
  if (!Ok(SLB_PMARK_goto_2(mark, {}, IfWanted(lists, changes)))) return false;
  AppendChanges(changes, lists);
  return true;
}

bool SLBUtils::PMarkAskEntities(Tag mark, const ChangeLists& lists) const {
  Changes changes;
  // The result is asked for unconditionally, without IfWanted, because listing is the whole
  // purpose of this call.
  if (!Ok(SLB_PMARK_ask_entities(mark, {}, &changes))) return false;
  AppendChanges(changes, lists);
  return true;
}

bool SLBUtils::PMarkDelete(Tag mark) const { return Ok(SLB_PMARK_delete(One(mark))); }

bool SLBUtils::PMarksDelete(const std::vector<Tag>& marks) const {
  int refused = 0;
  // The kernel can accept the call and still refuse single marks. If one of three is refused the
  // answer is false, although the other two may be gone.
  return Ok(SLB_PMARK_delete(marks, &refused)) && refused == 0;
}

bool SLBUtils::PMarkIs(Tag tag) const { return Ask(SLB_PMARK_is, tag); }
