// Makes a shape hold together without its tolerances, before it is written to a STEP file.
//
// Our export may end an edge's curve a few micrometres from its vertex, and the edge's curves in
// its faces' parameters elsewhere again, each within the tolerances that it gives the edge and the
// vertex. Open CASCADE honours those tolerances in process. A STEP file holds no tolerance but one
// for the whole file, so the reader sees ends that miss their vertex by more than that and mends
// each edge alone, moving the ends of its curves in the parameters onto its own curve's ends: the
// curves of a face's edges that met then miss each other by as much as the curves' ends did, and
// the face read back is measured across the gaps (1.2e-4 of the volume of a small body whose
// vertices lie 5 um off their edges).
#pragma once

class TopoDS_Shape;

namespace corvane {

// Moves the ends of every edge's curve onto its vertex, and the ends of its curves in its faces'
// parameters onto the foot of the vertex on the face, each only over a short stretch near the end.
// Ends that are already there, and ends that can only be moved by making another kind of curve of
// a circle or another conic, are left. A vertex that such curves miss, all at one point, goes to
// that point first, so that the rest can be brought there. At a corner of a face where one of its
// curves in the parameters cannot be moved, none of them is, so that the face's boundary stays
// closed: a curve whose end moved alone would part from the next. The shape's geometry is
// replaced, so it should be one that nothing else holds; its tolerances are kept, and grow by as
// much as anything moved.
void TightenEnds(const TopoDS_Shape& shape);

}  // namespace corvane
