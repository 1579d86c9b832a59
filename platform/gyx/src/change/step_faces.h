#pragma once

// Step faces: where a changed face parts from a neighbour, a new face bridges the gap.

#include "change/surface_plan.h"

namespace gyx {

// Whether the record asks for step faces, or allows one that is needed, at some edge of its face.
bool AllowsSteps(const GYX_FACE_change_s& change);

// Opens the edges of the faces at which their records ask for a step, or allow one that is needed,
// and puts a face without width into each. Following the change then gives it its width.
void InsertStepFaces(Draft& draft, SLB_tags faces, SurfacePlan& plan);

}  // namespace gyx
