#pragma once

#include <vector>

#include "foundation/object.h"

namespace ZELMOUNIT017 {

// A pattern or a mirror: occurrences of the same members, with a behaviour under edits.
class StructureObject : public SerializableObject {
 public:
  const std::vector<StructureObject*>& GetStructureObjectParents() const;
  // Replaces the list by the references at the bottom of the hierarchy.
  void GetAllLeafReferences(std::vector<Reference*>& references, bool includeMirrorPlanes) const;
};

}  // namespace ZELMOUNIT017
