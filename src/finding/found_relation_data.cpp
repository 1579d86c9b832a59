#include "finding/found_relation_data.h"

#include "finding/relation_finder.h"
#include "finding/relation_finder_cluster_data.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

constexpr size_t kReservedRecords = 100;

}  // namespace

FoundRelationDataArray::FoundRelationDataArray(Interaction* interaction)
    : interaction_(interaction) {
  records_.reserve(kReservedRecords);
}

FoundRelationDataArray::FoundRelationDataArray(Interaction* interaction,
                                               const FoundRelationData& record)
    : interaction_(interaction), records_{record} {}

void FoundRelationDataArray::Add(const FoundRelationData& record, bool keepIndex) {
  if (keepIndex && IndexInStep()) index_[record.MakeKey()] = static_cast<int>(records_.size());
  records_.push_back(record);
}

void FoundRelationDataArray::AppendAcceptedFrom(FoundRelationDataArray& other) {
  index_.clear();
  for (FoundRelationData& record : other.records_) {
    if (!record.IsAccepted() || record.IsConsumed()) continue;
    records_.push_back(record);
    record.SetConsumed(true);
  }
}

ResultType FoundRelationDataArray::CreateRelationObjects(RelationFinderClusterData& clusters,
                                                         std::vector<Relation*>* relations) {
  RelationFinder& finder = interaction_->GetRelationFinder();
  if (!interaction_->GetRelations().empty()) {
    for (FoundRelationData& record : records_) {
      if (!record.IsAccepted() || record.IsConsumed()) continue;
      std::vector<Relation*> equivalent;
      record.SetConsumed(record.FindEquivalentRelations(clusters, equivalent) > 0);
      for (Relation* relation : equivalent) {
        finder.AddFoundRelation(relation, record.GetLevel());
        if (relations) relations->push_back(relation);
      }
    }
  }
  for (FoundRelationData& record : records_) {
    if (!record.IsAccepted() || record.IsConsumed()) continue;
    Relation* relation = record.CreateRelationObject(clusters);
    if (!relation) return ResultTypeFailure;
    if (relations) relations->push_back(relation);
  }
  return ResultTypeOk;
}

}  // namespace ZELMOUNIT017
