#pragma once

// Deleting faces, for modelling calls that are built on it.

#include <map>

#include "call.h"
#include "gyx/modelling.h"

namespace gyx {

// GYX_FACE_delete within the caller's transaction. It throws Failure. Answers the faces that went,
// dependent blends included, by the way in which they did.
std::map<GYX_delete_method, Tags> DeleteAndHeal(Editor& editor, SLB_tags faces,
                                                const GYX_FACE_delete_o_s& options);

// Puts the deleted records of the faces that went by one method into one record.
void GatherByMethod(const std::map<GYX_delete_method, Tags>& removed,
                    GYX_ENTITY_track_r_s* tracking);

}  // namespace gyx
