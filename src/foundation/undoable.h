#pragma once

// How a persistent class gets its undo copies without writing them: it keeps everything that must
// roll back in one copyable struct, and derives from Undoable.
//
//   struct RuleFields {
//     RuleType type = RuleTypeDoNotMove;
//     std::vector<Reference*> references;
//   };
//
//   class Rule final : public Undoable<Rule, RuleFields> {
//    public:
//     RuleType GetType() const { return fields_.type; }
//     void SetType(RuleType type) { Modify().type = type; }
//
//    private:
//     friend Undoable;  // Makes detached copies with a null interaction.
//     explicit Rule(Interaction* interaction) : Undoable(interaction, ObjectTypeRule) {}
//   };
//
// Members outside the struct, such as caches, do not roll; override RestoreFromRollbackCopy to
// refresh them. The struct is copied on the first change after each mark, so a collection in it
// that grows with the model belongs in a container from foundation/shared_containers.h.

#include <utility>

#include "foundation/object.h"

namespace ZELMOUNIT017 {

// For a class that adds no undoable fields to those of its base.
struct NoFields {};

// For an abstract class in the middle of a hierarchy: adds `Fields` to the state of `Base`.
// A class derived from it has its own `fields_`, and reaches these as `Middle::fields_`.
template <typename Fields, typename Base = SerializableObject>
class UndoableBase : public Base {
 public:
  void CopyToRollbackCopy(RollableEntity* copy) override {
    Base::CopyToRollbackCopy(copy);
    if (auto* other = dynamic_cast<UndoableBase*>(copy)) other->fields_ = fields_;
  }

  void CopyFromRollbackCopy(RollableEntity* copy) override {
    Base::CopyFromRollbackCopy(copy);
    if (auto* other = dynamic_cast<UndoableBase*>(copy)) fields_ = other->fields_;
  }

 protected:
  template <typename... Arguments>
  explicit UndoableBase(Arguments&&... arguments) : Base(std::forward<Arguments>(arguments)...) {}

  // Reports the change and hands out the fields to make it.
  Fields& Modify() {
    this->NotifyModified();
    return fields_;
  }

  // Write these directly only before NotifyCreated, or after a change has been reported.
  Fields fields_{};
};

// For a class that can be instantiated. `Self` needs a constructor from an Interaction pointer
// that does no work beyond its own members when the pointer is null.
template <typename Self, typename Fields = NoFields, typename Base = SerializableObject>
class Undoable : public UndoableBase<Fields, Base> {
 public:
  RollableEntity* CreateRollbackCopy() override {
    RollableEntity* copy = new Self(static_cast<Interaction*>(nullptr));
    this->CopyToRollbackCopy(copy);
    return copy;
  }

  void RestoreFromRollbackCopy(RollableEntity* copy) override { this->CopyFromRollbackCopy(copy); }

 protected:
  // The arguments are those of the constructor of `Base`.
  template <typename... Arguments>
  explicit Undoable(Arguments&&... arguments)
      : UndoableBase<Fields, Base>(std::forward<Arguments>(arguments)...) {}
};

}  // namespace ZELMOUNIT017
