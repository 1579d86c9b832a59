// The solid of a part as a child of real_part_drags takes it on, before its first edit.
//
// The first judgement of a changing solid is of the whole body, ours and Open CASCADE's, where each
// later one looks only at the faces that changed. Made here, that first judgement falls within the
// time that reading has; the checks timed with each edit are then those of what the edit changed.
// Left to the first edit, it was charged to whichever edit came first: on a part of many free-form
// faces that alone took some fifteen seconds, past the limit of an edit.

#pragma once

#include "support/changing_solid.h"

class SolidAsRead : public ChangingSolid {
 public:
  // The body as read is taken as it is, whatever its fault: each edit says what it finds.
  explicit SolidAsRead(SLB_tag body) : ChangingSolid(body) { FaultOf(); }
};
