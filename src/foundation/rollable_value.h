#pragma once

#include "foundation/entity.h"

namespace ZELMOUNIT017 {

class Interaction;

// Something of an interaction's that rolls back by itself but has neither tag nor id.
class UntaggedRollable : public RollableEntity {
 public:
  Interaction* GetInteraction() const { return interaction_; }  // Null in a detached copy.

 protected:
  // Reports the creation when there is an interaction. The creator holds the one reference.
  explicit UntaggedRollable(Interaction* interaction);

  void NotifyModified();

 private:
  Interaction* interaction_;
};

// The counterpart of Undoable (foundation/undoable.h) for such a class: all of its state is one
// copyable struct. `Self` needs a constructor from an Interaction pointer, which may be null.
template <typename Self, typename Fields>
class RollableValue : public UntaggedRollable {
 public:
  RollableEntity* CreateRollbackCopy() override {
    RollableEntity* copy = new Self(nullptr);
    CopyToRollbackCopy(copy);
    return copy;
  }

  void RestoreFromRollbackCopy(RollableEntity* copy) override { CopyFromRollbackCopy(copy); }

  void CopyToRollbackCopy(RollableEntity* copy) override {
    if (auto* other = dynamic_cast<RollableValue*>(copy)) other->fields_ = fields_;
  }

  void CopyFromRollbackCopy(RollableEntity* copy) override {
    if (auto* other = dynamic_cast<RollableValue*>(copy)) fields_ = other->fields_;
  }

 protected:
  explicit RollableValue(Interaction* interaction) : UntaggedRollable(interaction) {}

  // Reports the change and hands out the fields to make it.
  Fields& Modify() {
    NotifyModified();
    return fields_;
  }

  // Neither writes nor reports a value that is there already.
  template <typename T>
  void Change(T Fields::*field, const T& value) {
    if (fields_.*field != value) Modify().*field = value;
  }

  Fields fields_{};
};

}  // namespace ZELMOUNIT017
