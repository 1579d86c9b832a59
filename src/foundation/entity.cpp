#include "foundation/entity.h"

namespace ZELMOUNIT017 {

Entity::~Entity() = default;

bool Entity::CheckValidity(std::vector<TaggedEntity*>&, std::vector<InvalidityType>&) {
  return true;
}

RollableEntity::RollableEntity() {
  static std::uint64_t lastSerialNumber = 0;
  serialNumber_ = ++lastSerialNumber;
}

int RollableEntity::Release() {
  const int remaining = --referenceCount_;
  if (remaining == 0) delete this;
  return remaining;
}

bool RollableEntity::CheckValidity(std::vector<TaggedEntity*>& objects,
                                   std::vector<InvalidityType>&) {
  return objects.empty();
}

}  // namespace ZELMOUNIT017
