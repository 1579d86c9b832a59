#include "finding/accepted_relation_collector.h"

#include "finding/found_relation_data.h"
#include "finding/relation_finder_info.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

// A member in a cluster of coincident faces stands for every face of it, in its instance.
void AppendMember(Tag entity, Instance* instance, RelationFinderInfo& info,
                  std::vector<RefDefPair>& list) {
  std::vector<Tag> faces;
  if (!info.GetClusterData().GetClusterFaces(entity, faces)) {
    list.push_back({entity, instance});
    return;
  }
  for (Tag face : faces) list.push_back({face, instance});
}

}  // namespace

void AcceptedRelationCollector::Record(const FoundRelationData& record, RelationFinderInfo& info) {
  const SLBUtils& kernel = info.GetInteraction()->GetSLBUtils();
  List list = kListCount;
  switch (record.GetRelationType()) {
    case RelationTypeCoPlanar:
      if (kernel.GetGeometryData(record.GetFromEntity()) == EntityClass::kPlane &&
          kernel.GetGeometryData(record.GetToEntity()) == EntityClass::kPlane) {
        list = kCoplanar;
      }
      break;
    case RelationTypeConcentric:
    // Accepted only for a concentric record between pieces of one surface.
    case RelationTypeCoincident:
      list = kConcentric;
      break;
    case RelationTypeParallel:
      list = kParallel;
      break;
    case RelationTypeSimilar:
      list = kSimilar;
      break;
    case RelationTypeCoPlaxis:
      list = kCoplaxis;
      break;
    default:
      break;
  }
  if (list == kListCount) return;
  AppendMember(record.GetFromEntity(), record.GetFromInstance(), info, lists_[list]);
  AppendMember(record.GetToEntity(), record.GetToInstance(), info, lists_[list]);
}

void AcceptedRelationCollector::CommitTo(RelationFinderInfo& info) const {
  using Add = void (RelationFinderInfo::*)(Tag, Instance*);
  // A std::array, not a built-in one: GCC 12's bounds sanitizer indexes a built-in array of
  // member pointers wrongly, and the sanitized build then calls through garbage.
  static constexpr std::array<Add, kListCount> kAdd = {
      &RelationFinderInfo::AddCoplanarCovered, &RelationFinderInfo::AddConcentricCovered,
      &RelationFinderInfo::AddParallelCovered, &RelationFinderInfo::AddSimilarCovered,
      &RelationFinderInfo::AddCoplaxisCovered};
  for (int list = 0; list < kListCount; ++list) {
    for (const RefDefPair& pair : lists_[list]) (info.*kAdd[list])(pair.entity, pair.instance);
  }
}

}  // namespace ZELMOUNIT017
