#pragma once

// What the engine needs in order to load a journal. This library loads journals but does not
// replay their calls.

#include <map>
#include <vector>

namespace ZELMO {

// A replay would follow the engine's marks and supply the alternate bodies that it had loaded.
// Without one there is nothing to follow, and there are no such bodies.
class JournalReplay {
 public:
  JournalReplay() = delete;

  static void CreateMark(int /*mark*/) {}
  static void RollToMark(int /*mark*/) {}

  // For each body its alternates, of which the last is in use.
  static const std::map<int, std::vector<int>>& GetBodyToAllAleternateBodyInLoadOrderMap();
};

// Keeps bodies that shared a partition when a journal was written together when it is loaded.
class ReplayPartitionPairArray {
 public:
  void Add(int recordedPartition, int partition);

  // A recorded partition that was not added gets a new, empty one. False if the kernel makes none.
  bool GetPartitionToUse(int recordedPartition, int& partition);

 private:
  std::map<int, int> partitions_;
};

}  // namespace ZELMO
