#pragma once

// The foot of the chain that every persistent object stands on:
//   Entity -> RollableEntity -> TaggedEntity -> Object -> SerializableObject
// To write such a class, start from foundation/undoable.h.

#include <cstdint>
#include <vector>

#include "foundation/api_enums.h"

namespace ZELMOUNIT017 {

class TaggedEntity;

// Something with an identity. It is never copied as a value.
class Entity {
 public:
  Entity() = default;
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  virtual ~Entity();

  // Appends each fault as an object and, beside it, a reason. All objects of one pass share the
  // lists, so from RollableEntity on, true means that nothing at all has been reported so far.
  virtual bool CheckValidity(std::vector<TaggedEntity*>& objects,
                             std::vector<InvalidityType>& reasons);
};

// A reference-counted entity whose state the undo history can save and put back. The model holds
// one reference and each undo record that names the entity another.
class RollableEntity : public Entity {
 public:
  // Both return the new count. The last release deletes the entity.
  int AddRef() { return ++referenceCount_; }
  int Release();
  int GetReferenceCount() const { return referenceCount_; }

  // Grows with every entity made in the process: a repeatable stand-in for the address.
  std::uint64_t GetSerialNumber() const { return serialNumber_; }

  bool CheckValidity(std::vector<TaggedEntity*>& objects,
                     std::vector<InvalidityType>& reasons) override;

  // A detached copy: of the same class and in the same state, but without tag or interaction and
  // entered nowhere. The caller owns its one reference.
  virtual RollableEntity* CreateRollbackCopy() = 0;
  virtual void RestoreFromRollbackCopy(RollableEntity* copy) = 0;
  // Each class assigns its own fields after its base's. A copy of another class is left alone.
  virtual void CopyToRollbackCopy(RollableEntity* copy) = 0;
  virtual void CopyFromRollbackCopy(RollableEntity* copy) = 0;

 protected:
  RollableEntity();

 private:
  int referenceCount_ = 0;
  std::uint64_t serialNumber_;
};

// In order of construction; for entities that may have no tag.
struct RollableEntityPtrLessThan {
  bool operator()(const RollableEntity* a, const RollableEntity* b) const {
    return b && (!a || a->GetSerialNumber() < b->GetSerialNumber());
  }
};

}  // namespace ZELMOUNIT017
