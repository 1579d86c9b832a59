#pragma once

#include "foundation/object.h"

namespace ZELMOUNIT017 {

// Something that finding or configure found, with a state of apply or relax.
class FoundData : public SerializableObject {
 public:
  void ClearZELMOObject();  // Forgets the object that was found.
};

// One member of found data, which can be relaxed by itself.
class FoundDataMember : public SerializableObject {
 public:
  void ClearMemberObject();
  // Forgets the member itself, or a relation in which its membership is relaxed.
  void RemoveObject(Object* object);
};

}  // namespace ZELMOUNIT017
