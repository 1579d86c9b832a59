#pragma once

// The surface of a tapered face.

#include "gyx/face_change.h"
#include "stored/measures.h"

namespace gyx {

// Pivots the face, as it is in the model, about the references that lie in it or cross it, or about
// its isocline next to them, as the method says. Fails
// with GYX_ERROR_bad_references_c if none does, and with GYX_ERROR_taper_failed_c if no one surface
// through them has the angle.
OrientedSurface TaperSurface(Tag face, const GYX_FACE_change_taper_s& taper);

// The surface through `pivot` whose normal has the sine `sine` to the direction, on the side of
// the normal of `like`. Its rulings reach at least `reach` either way.
OrientedSurface TaperThrough(const Arc& pivot, const Vec3& direction, double sine,
                             const OrientedSurface& like, double reach);

}  // namespace gyx
