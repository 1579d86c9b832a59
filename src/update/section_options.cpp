// Comparison and the snapshot form are in section_io.cpp, with those of the section.

#include "update/section_options.h"

#include <set>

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

void SectionGenerateGeometryOptions::SwapToAlternate() {
  SwapBodiesToAlternates(Modify().partBodies);
  SwapFacesToAlternates(fields_.faces);
}

}  // namespace ZELMOUNIT017
