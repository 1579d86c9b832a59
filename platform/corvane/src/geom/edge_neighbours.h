// Showing that two faces which meet along an edge meet nowhere else.
#pragma once

#include "corvane/geom/trimmed_face.h"

namespace corvane {

// Whether the surfaces of two faces, over their parameter boxes and within `region`, come within
// `margin` of each other only beside `edge`, and beside it only on their own sides of it. The edge
// must run along a whole side of each face's parameter box, within `tolerance` (the greater of the
// two trims'), and the faces must leave it in directions well apart: a smooth join does, a crease
// does, a fin does not. A point inside both faces is then on both surfaces only within `margin`
// and twice `tolerance` of the edge, which is as near as the faces are known to meet along it.
// False where that cannot be shown.
//
// Away from the edge the cells of each surface are shown to keep clear of the other, as in
// `StaysClear`. Near it a point is placed by the direction in which it lies from its nearest point
// of the edge: a cell of one face whose points all lie off towards its own side cannot hold a point
// of the other face, whose points lie off towards the other side.
bool MeetOnlyAlong(const TrimmedFace& a, const TrimmedFace& b, const Arc& edge, double tolerance,
                   double margin, const Box3& region);

}  // namespace corvane
