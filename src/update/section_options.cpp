// Comparison and the snapshot form are in section_io.cpp, with those of the section.

#include "update/section_options.h"

#include <set>
#include <utility>

#include "update/alternates.h"

namespace ZELMOUNIT017 {

SectionGenerateGeometryOptions::SectionGenerateGeometryOptions(Interaction* interaction,
                                                               bool forAdding)
    : Undoable(interaction, forAdding ? ObjectTypeSectionAddGeometryOptions
                                      : ObjectTypeSectionGenerateGeometryOptions) {
  if (interaction) NotifyCreated();
}

void SectionGenerateGeometryOptions::SetPartBodies(const std::vector<ZELMOBody>& bodies) {
  const std::set<ZELMOBody> distinct(bodies.begin(), bodies.end());
  Modify().partBodies.assign(distinct.begin(), distinct.end());
}

// Every operation ends with a swap, so an object that has no alternates must not report a change.
void SectionGenerateGeometryOptions::SwapToAlternate() {
  SectionOptionsFields swapped = fields_;
  SwapBodiesToAlternates(swapped.partBodies);
  SwapFacesToAlternates(swapped.faces);
  if (swapped.partBodies != fields_.partBodies || swapped.faces != fields_.faces) {
    Modify() = std::move(swapped);
  }
}

}  // namespace ZELMOUNIT017
