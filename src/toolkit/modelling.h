#pragma once

// The toolkit's long modelling calls.
//
// Each runs only if the API library's heavyweight mutex is free, between two points at which the
// application may abort it, and answers GYX_ERROR_interrupted_c otherwise. An abort granted after
// the toolkit has finished gives that answer too and leaves the change in the model, so call these
// under a partition mark and roll back on any error.

#include <vector>

#include "gyx/face_change.h"
#include "gyx/modelling.h"
#include "toolkit/call_frame.h"

namespace ZELMOUNIT017 {

GYX_error ToolkitBodyHollow(int version, Tag body, double outward, double inward, double tolerance,
                            GYX_BODY_hollow_o_s options, GYX_ENTITY_track_r_s* tracking);
GYX_error ToolkitBodyPaste(int version, Tag target, Tag tool, Tag transform,
                           GYX_BODY_paste_o_s options, GYX_ENTITY_track_r_s* tracking);
GYX_error ToolkitFaceChange(int version, const std::vector<Tag>& faces,
                            const std::vector<int>& changeIndices,
                            const std::vector<GYX_FACE_change_s>& changes, double tolerance,
                            GYX_FACE_change_o_s options, GYX_ENTITY_track_r_s* tracking);
GYX_error ToolkitFaceCopy(int version, const std::vector<Tag>& faces, GYX_FACE_copy_o_s options,
                          Tag& tool, GYX_ENTITY_track_r_s* tracking);
GYX_error ToolkitFaceCut(int version, const std::vector<Tag>& faces, GYX_FACE_cut_o_s options,
                         Tag& tool, GYX_ENTITY_track_r_s* tracking);
GYX_error ToolkitFaceDelete(int version, const std::vector<Tag>& faces, GYX_FACE_delete_o_s options,
                            GYX_ENTITY_track_r_s* tracking);
GYX_error ToolkitFaceReorderBlends(int version, const std::vector<Tag>& overs,
                                   const std::vector<Tag>& unders,
                                   GYX_FACE_reorder_blends_o_s options,
                                   GYX_ENTITY_track_r_s* tracking);

}  // namespace ZELMOUNIT017
