#pragma once

// Making a valid solid of one whose faces have run into each other.
//
// One repair serves every clash: the solid is whatever lies behind more faces than it lies in
// front of. A pocket that is too deep thereby breaks through, a boss that leaves its face
// overhangs, and lumps that meet are united.

#include <set>
#include <span>

#include "call.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/trimmed_face.h"

namespace gyx {

// For a body that has been written with its clashes: each edge lies on its two faces, but loops may
// cross, or be turned or nested wrongly. It takes time in proportion to the body. Fails with
// GYX_ERROR_body_negated_c when the faces enclose nothing, and otherwise, as for any sheet, with
// GYX_ERROR_face_clash_c. `placed` are faces to which a change gave their surface and sense: it
// fails too when a piece of one of them would face the other way, for then the material that the
// change took away on one side of the face is kept there, or the reverse. `removed` are faces, as
// they stood before the change, that it took out without moving them: a piece that lies within one
// of them and faces as it did is what is left of that face, whatever it is named after, and not a
// placed face turned. `passed` are the shapes of the body's faces before the change, which is taken
// to have been valid then: a face that still has its shape is not searched again, by the cells or
// by the check of what they make, for faults of its own or for clashes with another such face.
// A lump of the result that lies apart from the rest and is no thicker than a sliver is left out.
void RepairClashes(Editor& editor, Tag body, bool mergeFaces, const std::set<Tag>& placed = {},
                   std::span<const TrimmedFace> removed = {}, const PassedShapes& passed = {});

// The point from which a repair measures the volume of what it makes, to tell that it is not
// inside out: the middle of the box of the body's faces as `passed` has them. Measured from the
// same point as ever, the faces that a repair leaves as they were keep their shares of the volume
// from the last time, and only those that it cut are measured again.
Vec3 RepairApex(const PassedShapes& passed);

// Measures the shares of the body's faces, as `passed` has them, of its volume from RepairApex, so
// that a repair within a bound does not spend it on the faces that it leaves as they were. A share
// is kept with the face, so this costs only as often as the body's faces themselves change.
void MeasureBeforeRepair(const PassedShapes& passed);

}  // namespace gyx
