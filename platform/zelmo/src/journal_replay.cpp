/*
 * Gives each partition number recorded in a journal one partition to use in the replay, and makes
 * an empty one when the number is first asked for; the alternate body map here has no entries.
 */
#include "zelmo/journal_replay.h"

#include "corvane/partition.h"

namespace ZELMO {

const std::map<int, std::vector<int>>& JournalReplay::GetBodyToAllAleternateBodyInLoadOrderMap() {
  static const std::map<int, std::vector<int>> none;
  return none;
}

void ReplayPartitionPairArray::Add(int recordedPartition, int partition) {
  partitions_[recordedPartition] = partition;
}

bool ReplayPartitionPairArray::GetPartitionToUse(int recordedPartition, int& partition) {
  if (!partitions_.contains(recordedPartition)) {
    SLB_tag made = SLB_null_tag;
    // On failure nothing is recorded, so a later call tries again.
    if (SLB_PARTITION_create_empty(&made) != SLB_ERROR_none_c) return false;
    Add(recordedPartition, made);
  }
  partition = partitions_.at(recordedPartition);
  return true;
}

}  // namespace ZELMO
