#pragma once

// Kernel calls whose behaviour is tied to the API version. All versions behave alike.

#include "corvane/wire.h"

namespace ZELMO::VersionedSLB {

inline SLB_error SLB_EDGE_delete(int /*version*/, SLB_tags edges, SLB_TOPOL_track_r_s* tracking,
                                 SLB_TOPOL_local_r_s* result) {
  return ::SLB_EDGE_delete(edges, tracking, result);
}

}  // namespace ZELMO::VersionedSLB
