/*
 * Builds the record from a reference by taking its entity tag, so the reference must not be null
 * and is not kept, and supplies a strict order for sorted containers.
 */
#include "configure/framework/section_cluster_data.h"

#include "model/references/instance.h"
#include "model/references/reference.h"
#include "update/section.h"

namespace ZELMOUNIT017 {

SectionClusterData::SectionClusterData(Section* section, Instance* cutInstance,
                                       const Reference* reference)
    : SectionClusterData(section, cutInstance, reference->GetEntityTag()) {}

bool SectionClusterDataLessThan::operator()(const SectionClusterData& a,
                                            const SectionClusterData& b) const {
  if (a.GetEntity() != b.GetEntity()) return a.GetEntity() < b.GetEntity();
  const TaggedEntityPtrLessThan less;
  // Pointer equality only picks the deciding field; the order itself comes from the comparator,
  // not from addresses.
  return a.GetSection() != b.GetSection() ? less(a.GetSection(), b.GetSection())
                                          : less(a.GetCutInstance(), b.GetCutInstance());
}

}  // namespace ZELMOUNIT017
