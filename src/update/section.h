#pragma once

#include "foundation/object.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

// The wire bodies in which a plane cuts some instances.
class Section : public SerializableObject {
 public:
  Reference* GetSectionPlane() const;  // May be null.
  // Whether the section made the pair's instance or, when it has none, its entity.
  bool DoesReferToSections(const RefDefPair& pair) const;
  // Appends the entities that the section made from a source entity, in tag order.
  void GetSectionEntities(Tag source, std::vector<Tag>& entities) const;
  void GetSectionEntitiesIncludingVertices(Tag source, std::vector<Tag>& entities) const;
  // Appends the entities that a section entity was cut from.
  void GetSourceEntities(Tag sectionEntity, std::vector<Tag>& sources) const;
  bool IsASectionEntity(Tag entity) const;
  bool IsASourceEntity(Tag entity) const;
  bool IsInstanceCut(Instance* instance) const;
};

}  // namespace ZELMOUNIT017
