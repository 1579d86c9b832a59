#pragma once

#include <vector>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

// The mirror structures that configure algorithm 2 keeps track of while it configures.
class MirrorManager {
 public:
  // Appends the entities that the mirrors make counterparts of the entity.
  void GetStructurePartnerTags(Tag entity, std::vector<Tag>& partners);
};

}  // namespace ZELMOUNIT017
