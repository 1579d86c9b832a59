// The solver of an operation, its journal file, and the kernel transforms that the face changes of
// an update refer to.

#include <cstdio>
#include <string>

#include "foundation/environment.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/solution_change_data.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

// Each journal takes the next number, across all interactions of the process. Outside a journalled
// run the file goes to the temporary folder.
std::FILE* OpenNextJournalFile() {
  const int index = ZELMO::StaticData::GetGaltorJournalIndex();
  ZELMO::StaticData::SetGaltorJournalIndex(index + 1);
  char name[64];
  std::snprintf(name, sizeof name, "Galtor_%04d.jou", index);
  std::string path = ZELMO::StaticData::GetGaltorJournalPrefix() + name;
  if (!ZELMO::StaticData::IsJournalling()) path = GetTempFilePath(path);
  return std::fopen(path.c_str(), "w");
}

// Makes the partition current for the length of a scope.
class CurrentPartition {
 public:
  CurrentPartition(const SLBUtils& utils, Tag partition)
      : utils_(utils), previous_(utils.SessionGetCurrentPartition()) {
    if (partition != previous_) utils_.PartitionSetCurrent(partition);
  }
  CurrentPartition(const CurrentPartition&) = delete;
  CurrentPartition& operator=(const CurrentPartition&) = delete;
  ~CurrentPartition() {
    if (utils_.SessionGetCurrentPartition() != previous_) utils_.PartitionSetCurrent(previous_);
  }

 private:
  const SLBUtils& utils_;
  Tag previous_;
};

}  // namespace

void UpdateManager::CreateSolver() {
  if (ZELMO::StaticData::GetGaltorJournalling() && !journalFile_) {
    journalFile_ = OpenNextJournalFile();
  }
  const int version =
      GetSolverVersion(interaction_->GetVersion(), interaction_->GetInterfaceVersion());
  softRules_ = {};
  solver_ = std::make_unique<Solver>(interaction_, journalFile_, false, version);
}

void UpdateManager::DestroySolver() {
  solver_.reset();
  softRules_ = {};
  DeleteMarkIfSet(stepMark_);
  DeleteMarkIfSet(operationStartMark_);
}

void UpdateManager::OpenSolverJournalFile(std::FILE*& file) {
  if (!file) file = OpenNextJournalFile();
}

Tag UpdateManager::GetTransformEntity(const TransformMatrix& transform) {
  auto [entry, isNew] = transformEntities_.try_emplace(transform, kNullTag);
  if (isNew) {
    const SLBUtils& utils = interaction_->GetSLBUtils();
    const CurrentPartition current(utils, interaction_->GetZELMOPartition());
    entry->second = utils.TransfCreateFromMatrix(transform);
  }
  const Tag made = entry->second;
  if (made == kNullTag) transformEntities_.erase(entry);  // Asked again next time.
  return made;
}

void UpdateManager::ClearTransformEntityCache() {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  for (const auto& [matrix, transform] : transformEntities_) {
    if (utils.IsEntity(transform)) utils.EntityDelete(transform);
  }
  transformEntities_.clear();
}

}  // namespace ZELMOUNIT017
