#pragma once

#include <vector>

#include "foundation/ref_def_pair.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class Reference;

// The mirror structures that configure algorithm 2 keeps track of while it configures.
class MirrorManager {
 public:
  // Appends the entities that the mirrors make counterparts of the entity.
  void GetStructurePartnerTags(Tag entity, std::vector<Tag>& partners);
  // Replaces the list by the groups of references that the mirrors hold rigid with the pair.
  void GetRigidReferenceGroups(const RefDefPair& pair,
                               std::vector<std::vector<Reference*>>& groups);
};

}  // namespace ZELMOUNIT017
