/*
 * Keeps found relation records in the order they were added, with an index from key to position
 * beside them, and turns the accepted ones into relations. The consumed mark links the steps: a
 * record handed to another array or matched to an existing relation is skipped afterwards. The set
 * of symmetric pairs is a snapshot, so RebuildSymmetricPairs has to run after records change and
 * before HasSymmetricPair is asked.
 */
#include "finding/found_relation_data.h"

#include "finding/relation_finder.h"
#include "finding/relation_finder_cluster_data.h"
#include "kernel/slb_utils.h"
#include "model/references/instance.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

constexpr size_t kReservedRecords = 100;

int IdOf(const Instance* instance) { return instance ? instance->GetId() : 0; }

// The members of a symmetric pair, the smaller tag first (with equal tags the second member
// first), by tags alone when both lie in one instance.
FoundRelationKey MakeSymmetricPairKey(Tag first, Instance* firstInstance, Tag second,
                                      Instance* secondInstance) {
  // Tags and instances are swapped together so that each instance id stays beside its own tag.
  // Tags 9 and 4 in one instance give {4, 9}; with 9 in instance 2 and 4 in none, the key is {4,
  // 0, 9, 2}.
  if (!(first < second)) {
    std::swap(first, second);
    std::swap(firstInstance, secondInstance);
  }
  if (firstInstance == secondInstance) return {{first, second}};
  return {{first, IdOf(firstInstance), second, IdOf(secondInstance)}};
}

}  // namespace

FoundRelationDataArray::FoundRelationDataArray(Interaction* interaction)
    : interaction_(interaction) {
  records_.reserve(kReservedRecords);
}

FoundRelationDataArray::FoundRelationDataArray(Interaction* interaction,
                                               const FoundRelationData& record)
    : interaction_(interaction), records_{record} {}

void FoundRelationDataArray::Add(const FoundRelationData& record, bool keepIndex) {
  // The position is taken before the record is appended: with three records stored, the key maps
  // to 3, where the new one lands. A repeated key then points at the later record.
  if (keepIndex && IndexInStep()) index_[record.MakeKey()] = static_cast<int>(records_.size());
  records_.push_back(record);
}

void FoundRelationDataArray::AppendAcceptedFrom(FoundRelationDataArray& other) {
  // The records appended below are not indexed, so the old index is dropped.
  index_.clear();
  for (FoundRelationData& record : other.records_) {
    if (!record.IsAccepted() || record.IsConsumed()) continue;
    // Copied before the original is marked, so the copy arrives unconsumed and can still become a
    // relation. The other array must not be this one, as appending could move the records being
    // looped over.
    records_.push_back(record);
    record.SetConsumed(true);
  }
}

void FoundRelationDataArray::RebuildSymmetricPairs() {
  symmetricPairs_.clear();
  for (const FoundRelationData& record : records_) {
    if (record.GetRelationType() != RelationTypeSymmetric) continue;
    symmetricPairs_.insert(MakeSymmetricPairKey(record.GetFromEntity(), record.GetFromInstance(),
                                                record.GetToEntity(), record.GetToInstance()));
  }
}

void FoundRelationDataArray::ClearSymmetricPairs() { symmetricPairs_.clear(); }

bool FoundRelationDataArray::HasSymmetricPair(Tag first, Instance* firstInstance, Tag second,
                                              Instance* secondInstance) const {
  return symmetricPairs_.contains(
      MakeSymmetricPairKey(first, firstInstance, second, secondInstance));
}

void FoundRelationDataArray::AddTangentRelationsOfAdjacentFaces(Tag face, Tag excludedFace,
                                                                FoundRelationDataArray& out) {
  std::vector<Tag> neighbours;
  interaction_->GetSLBUtils().FaceGetAdjacentFaces(face, neighbours);
  std::set<Tag> seen;
  for (Tag neighbour : neighbours) {
    // A neighbour along several edges is one neighbour.
    if (neighbour == excludedFace || !seen.insert(neighbour).second) continue;
    // Starts at level 0 as a probe for Find; on a match it takes the stored record's level and
    // goes to the output itself, leaving the stored record as it was.
    FoundRelationData record(interaction_, 0, RelationTypeTangent, nullptr, face, nullptr,
                             neighbour, nullptr, kNullTag);
    int position = 0;
    if (!Find(record, position)) continue;
    record.SetLevel(records_[position].GetLevel());
    record.Accept(true, false);
    out.Add(record, true);
  }
}

ResultType FoundRelationDataArray::CreateRelationObjects(RelationFinderClusterData& clusters,
                                                         std::vector<Relation*>* relations) {
  RelationFinder& finder = interaction_->GetRelationFinder();
  if (!interaction_->GetRelations().empty()) {
    for (FoundRelationData& record : records_) {
      if (!record.IsAccepted() || record.IsConsumed()) continue;
      std::vector<Relation*> equivalent;
      // Marking matched records here keeps the second loop from creating a duplicate of a relation
      // that already exists.
      record.SetConsumed(record.FindEquivalentRelations(clusters, equivalent) > 0);
      for (Relation* relation : equivalent) {
        finder.AddFoundRelation(relation, record.GetLevel());
        if (relations) relations->push_back(relation);
      }
    }
  }
  for (FoundRelationData& record : records_) {
    if (!record.IsAccepted() || record.IsConsumed()) continue;
    Relation* relation = record.CreateRelationObject();
    // Stops at the first failure; relations already added to the caller's list stay there.
    if (!relation) return ResultTypeFailure;
    if (relations) relations->push_back(relation);
  }
  return ResultTypeOk;
}

}  // namespace ZELMOUNIT017
