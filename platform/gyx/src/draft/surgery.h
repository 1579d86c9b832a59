#pragma once

// Steps that reconnect a draft. Each leaves every loop closed and every edge with two sides, keeps
// the lineage, and marks as loose whatever then needs new geometry. None looks for that geometry.

#include "draft/draft.h"

namespace gyx {

// ---- Shrinking ----

// Draws the edge together into one vertex, which it answers. An edge that is closed on one vertex
// just goes, and so does a ring, which answers none. A face that loses its last loop dies.
Id ContractEdge(Draft& draft, Id edge);

// Lays the edge of `other` on that of `fin` and closes the gap between them. The two are fins of
// one face, and either follow each other or are loops by themselves. Answers the edge that is left.
// The face dies with its last loop.
Id FuseEdges(Draft& draft, Fin fin, Fin other);

// `in` and `other` are fins of one face that end at two vertices at one place. The vertices become
// one, and each fin is followed by what followed the other: a loop through both parts into two,
// and two loops become one. Answers the vertex.
Id PinchLoop(Draft& draft, Fin in, Fin other);

// Takes out an edge that has one face on both sides.
void DissolveEdge(Draft& draft, Id edge);

// Gives the loops of `other` to `keeper`, and dissolves the edges between the two. Answers the
// vertices at their ends.
Ids UniteFaces(Draft& draft, Id keeper, Id other);
// The same, and tidies those vertices.
void MergeFaces(Draft& draft, Id keeper, Id other);

// Removes what a step may leave behind at a vertex: loose edges with one face on both sides, the
// vertex itself if that bares it, or the vertex between two edges that part the same two faces.
void TidyVertex(Draft& draft, Id vertex);

// ---- Growing ----

// Puts a new vertex into the edge at the foot of `point`. Answers the new edge, which runs from
// there to the old end; or the ring itself, which only gains the vertex.
Id SplitEdge(Draft& draft, Id edge, const Vec3& point);

// `from` and `to` leave one vertex. Those after `from`, anticlockwise and up to `to`, go to a new
// vertex. A new edge runs to it between the faces of `to`, on its left, and `from`; it is answered.
Id SplitVertex(Draft& draft, Fin from, Fin to);

// The same with no edge between the vertices. The two fins must be of one face, which then passes
// between them. Answers the new vertex.
Id PartVertex(Draft& draft, Fin from, Fin to);

// Joins the starts of two fins of one loop by a new edge on `arc`, which runs from the first to
// the second. The fins from `to` up to `from` go to `face`, and the new edge has that on its left.
Id SplitLoop(Draft& draft, Fin from, Fin to, const Arc& arc, Id face);

// Opens the edge and gives `face` the loop between its lips, which has no width yet. The old edge
// keeps its left face. Answers the new edge, which runs the same way beside the right face.
Id InsertFace(Draft& draft, Id edge, Id face);

}  // namespace gyx
