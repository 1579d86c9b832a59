#pragma once

// Tests that the objects' CheckValidity functions share.

#include <algorithm>
#include <vector>

#include "kernel/zelmo_body.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

// Whether the interaction holds the object, and it is a T. A stale pointer is not followed.
template <typename T>
bool IsHeldAs(const Interaction* interaction, const TaggedEntity* object) {
  return object && interaction && interaction->CheckIsValidObject(object) &&
         dynamic_cast<const T*>(object);
}

inline bool AreLiveBodies(const std::vector<ZELMOBody>& bodies) {
  return std::ranges::all_of(bodies, &ZELMOBody::IsBody);
}

// Hands what CheckValidity found to the lists of an item check, either of which may be null.
inline void AppendFaults(const std::vector<TaggedEntity*>& objects,
                         const std::vector<InvalidityType>& reasons, std::vector<Tag>* tags,
                         std::vector<InvalidityType>* faults) {
  for (std::size_t i = 0; i < objects.size(); ++i) {
    Interaction::AddProblemEntity(nullptr, tags, faults, objects[i]->GetTag(), reasons[i]);
  }
}

}  // namespace ZELMOUNIT017
