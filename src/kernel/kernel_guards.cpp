/*
 * Most of these guards change kernel state in the constructor and put it back in the destructor,
 * so guards that nest must end in the reverse order of their making, as locals do. Scratch
 * entities follow the same pattern through their tag, which is deleted at the end of the scope
 * unless it has been released.
 */
#include "kernel/kernel_guards.h"

#include <utility>

#include "corvane/session.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

// A null or already current partition leaves changed_ false, and then the destructor makes no call
// either.
CurrentPartitionGuard::CurrentPartitionGuard(Tag partition)
    : previous_(SLBUtils().SessionGetCurrentPartition()),
      changed_(partition != kNullTag && partition != previous_) {
  if (changed_) SLBUtils().PartitionSetCurrent(partition);
}

CurrentPartitionGuard::~CurrentPartitionGuard() {
  if (changed_) SLBUtils().PartitionSetCurrent(previous_);
}

GeneralTopologyGuard::GeneralTopologyGuard(bool allowed) {
  SLB_SESSION_ask_general_topology(&previous_);
  SLB_SESSION_set_general_topology(allowed);
}

GeneralTopologyGuard::~GeneralTopologyGuard() { SLB_SESSION_set_general_topology(previous_); }

ChangeGuard::ChangeGuard(Tag partition) : mark_(SLBUtils().PartitionMakePMark(partition)) {}

ChangeGuard::~ChangeGuard() {
  if (!HasMark()) return;
  const SLBUtils utils;
  // The mark is deleted whether or not the change is kept, but only after the roll back that needs
  // it.
  if (!kept_) utils.PMarkGoto(mark_);
  utils.PMarkDelete(mark_);
}

TemporaryEntity::~TemporaryEntity() {
  const SLBUtils utils;
  // The entity may already have been deleted within the scope, so its tag is checked first.
  if (utils.IsEntity(tag_)) utils.EntityDelete(tag_);
}

// Leaves the null tag behind, so the destructor no longer knows the entity that the caller now
// owns.
Tag TemporaryEntity::Release() { return std::exchange(tag_, kNullTag); }

TemporaryGeometry::TemporaryGeometry(EntityClass geometryClass, const Vec& position,
                                     const Dir& axis, std::optional<double> radius,
                                     std::optional<double> halfAngle,
                                     std::optional<double> minorRadius)
    : TemporaryEntity(SLBUtils().GeomCreate(geometryClass, kNullTag, ZELMOBody(),
                                            {position, axis, radius, halfAngle, minorRadius})) {}

KernelJournalGuard::KernelJournalGuard(const char* callName, bool forceKernel) {
  SLBUtils::StartKernelJournal(callName, forceKernel);
}

KernelJournalGuard::~KernelJournalGuard() { SLBUtils::StopKernelJournal(); }

}  // namespace ZELMOUNIT017
