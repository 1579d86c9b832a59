/*
 * Swaps the static corner definition that the toolkit filters by, and puts the previous one back
 * at the end of the scope.
 */
#include "session/filter_corner_cpfs.h"

#include "session/interaction.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

FilterCornerCPFs::FilterCornerCPFs(Interaction* interaction, bool filter)
    : previousDefinition_(ZELMO::StaticData::GetCornerCPFAttDefForFiltering()) {
  // The old definition is already saved, so the destructor is right after this return too.
  if (interaction->GetCorners().empty()) return;
  ZELMO::StaticData::SetCornerCPFAttDefForFiltering(filter ? interaction->GetCornerAttDefTag()
                                                           : kNullTag);
}

FilterCornerCPFs::~FilterCornerCPFs() {
  ZELMO::StaticData::SetCornerCPFAttDefForFiltering(previousDefinition_);
}

}  // namespace ZELMOUNIT017
