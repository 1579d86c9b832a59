#pragma once

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class Instance;
class Reference;
class Section;

// One entity of a section, which must stay on the section's plane and follow the entities that it
// was cut from.
class SectionClusterData {
 public:
  SectionClusterData() = default;
  SectionClusterData(Section* section, Instance* cutInstance, Tag entity)
      : section_(section), cutInstance_(cutInstance), entity_(entity) {}
  SectionClusterData(Section* section, Instance* cutInstance, const Reference* reference);

  Section* GetSection() const { return section_; }
  // The instance that the section cuts to give the entity.
  Instance* GetCutInstance() const { return cutInstance_; }
  Tag GetEntity() const { return entity_; }

 private:
  Section* section_ = nullptr;
  Instance* cutInstance_ = nullptr;
  Tag entity_ = kNullTag;
};

// By entity, then by the tags of the section and of the cut instance, null first.
struct SectionClusterDataLessThan {
  bool operator()(const SectionClusterData& a, const SectionClusterData& b) const;
};

}  // namespace ZELMOUNIT017
