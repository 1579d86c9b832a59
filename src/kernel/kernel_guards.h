#pragma once

// Scope guards for the kernel's session state and for scratch entities.

#include <optional>

#include "foundation/tag.h"
#include "kernel/entity_class.h"
#include "kernel/kernel_fwd.h"

namespace ZELMOUNIT017 {

// Makes a partition current for a scope, so that new entities are made in it. The null tag
// changes nothing.
class CurrentPartitionGuard {
 public:
  explicit CurrentPartitionGuard(Tag partition);
  CurrentPartitionGuard(const CurrentPartitionGuard&) = delete;
  CurrentPartitionGuard& operator=(const CurrentPartitionGuard&) = delete;
  ~CurrentPartitionGuard();

 private:
  Tag previous_;
  bool changed_;
};

// Switches the session's general topology on or off for a scope.
class GeneralTopologyGuard {
 public:
  explicit GeneralTopologyGuard(bool allowed);
  GeneralTopologyGuard(const GeneralTopologyGuard&) = delete;
  GeneralTopologyGuard& operator=(const GeneralTopologyGuard&) = delete;
  ~GeneralTopologyGuard();

 private:
  bool previous_ = false;
};

// Rolls the partition back to where the guard found it, unless the change is kept.
// Marks form a tree, so this is safe after the caller has rolled to another branch.
class ChangeGuard {
 public:
  explicit ChangeGuard(Tag partition);
  ChangeGuard(const ChangeGuard&) = delete;
  ChangeGuard& operator=(const ChangeGuard&) = delete;
  ~ChangeGuard();

  // False when the kernel refused the mark, and so nothing will be rolled back.
  bool HasMark() const { return mark_ != kNullTag; }
  void Keep() { kept_ = true; }

 private:
  Tag mark_;
  bool kept_ = false;
};

// Deletes a kernel entity, such as a transform, at the end of the scope if it is still alive.
class TemporaryEntity {
 public:
  explicit TemporaryEntity(Tag entity) : tag_(entity) {}
  TemporaryEntity(const TemporaryEntity&) = delete;
  TemporaryEntity& operator=(const TemporaryEntity&) = delete;
  ~TemporaryEntity();

  Tag GetTag() const { return tag_; }
  // Hands the entity over to the caller.
  Tag Release();

 private:
  Tag tag_;
};

// Free analytic geometry in the current partition. Its tag is null if it could not be made.
class TemporaryGeometry : public TemporaryEntity {
 public:
  TemporaryGeometry(EntityClass geometryClass, const Vec& position, const Dir& axis,
                    std::optional<double> radius = {}, std::optional<double> halfAngle = {},
                    std::optional<double> minorRadius = {});
};

// Brackets a modelling call with a debug report, when the application has asked for those.
class KernelJournalGuard {
 public:
  // The toolkit's report is written, unless `forceKernel` or the application asks for the kernel's.
  explicit KernelJournalGuard(const char* callName, bool forceKernel = false);
  KernelJournalGuard(const KernelJournalGuard&) = delete;
  KernelJournalGuard& operator=(const KernelJournalGuard&) = delete;
  ~KernelJournalGuard();
};

}  // namespace ZELMOUNIT017
