#pragma once

// Splitting a vertex whose faces no longer have a common point.
//
// The faces round the vertex form a ring. Each way to cut that ring into triangles is a way to
// split the vertex: a triangle is a vertex of three faces, and a diagonal is a new edge.

#include "change/solver.h"

namespace gyx {

struct VertexSplit {
  // Faces are numbered as the fins of `ring`, which are theirs.
  struct Corner {
    std::array<int, 3> faces;  // Rising.
    Vec3 position;
    // The edge of a spoke that the corner has run along to its far end, where three faces ruled
    // the same way have no point in common. The split takes that edge out.
    Id along = kNone;
    // Found where two of its faces that stay only touch, within the room in which the body holds
    // the vertex, which the corner keeps.
    bool onATouch = false;
  };

  // Where the two faces of a smooth spoke stay, and touch on past the spoke's end to where the
  // rest of the faces still meet, the vertex slides off that end rather than splitting: a vertex
  // is left where the spoke ends, and a new edge between its faces runs on from there to `to`.
  struct RunOn {
    int spoke = 0;  // The fin of `ring`.
    Vec3 from;      // Where the spoke's curve ends.
    Vec3 to;
  };

  Fins ring;
  std::vector<Corner> corners;  // Each after the corners between its faces.
  std::optional<RunOn> runOn;   // Then there are no corners.
  int faults = 0;               // How often a face's boundary seems to cross itself.
  double length = 0;            // Of the new edges.
};

// The ways in which every corner can be found on the solver's surfaces, the best first: by fewest
// faults, then by `grow`, then by least length. Each face's boundary is followed through its
// corners and on along its two edges, where the new surfaces meet, and its crossings are counted
// as seen along the face's normal at a corner: sure only while the face is about flat there.
// Given a bound, the search for the corners is charged to it, and fails once that is spent.
// Given `ahead`, a solver for the surfaces where the change is going, ways that tie on faults go by
// the faults that they would have there, before `grow`: just after the start, the corners of a
// split may lie so near each other that a boundary which folds back once the faces have moved on
// does not yet cross itself by a tolerance. A way whose corners cannot be found there goes last.
//
// Three faces ruled along one direction, as upright walls are, meet at no point once the line that
// they shared has parted. Where an edge between them and a fourth face has just shrunk away, so
// that the fourth is being pressed out from between them, a corner of the three may run along a
// spoke of that direction to its far end, which then has their faces as well and is split in its
// turn. Such a way comes after the ways without faults and before those with faults; its faults
// are counted on its other faces only. Walls that share a line as the body is given are left to
// the other ways: the line is where the part was drawn so, and a wall that ran on along it would
// reshape the part beyond what the change moves. Two of the three may meet smoothly along the
// line, as a flat side turns into a bend: a face moved off it then meets only the one of the two
// on the side to which it moves, and the other's spoke with it runs, as the body is given too,
// since the two touch nowhere else.
//
// Where every way of corners has faults, the ways that run on a smooth spoke between two faces
// that stay take their place, if there are any (see `VertexSplit::RunOn`): at a vertex that the
// body holds loosely, as a file may write faces that touch only to within its tolerance. At any
// such vertex, a corner of three faces that all stay that is not found closer is sought within the
// room in which the body holds the vertex; and the corner of a face that moves with two that stay,
// are not neighbours and only touch there is sought where they touch, not where they cross.
enum class CornerRuns { kNever, kWhereAnEdgeHasGone };
std::vector<VertexSplit> PlanSplits(Solver& solver, Id vertex, GYX_grow grow,
                                    const struct FollowWork* work = nullptr,
                                    Solver* ahead = nullptr, CornerRuns runs = CornerRuns::kNever);

// Corners that coincide stay one vertex. A spoke that a corner has run along is contracted.
// Corners nearer than a few tolerances are taken to coincide, as ones that have only begun to part
// are. Where the faces will move no further, `kLoose` keeps such corners that lie farther apart
// than the tolerance as one vertex between them, with a tolerance that reaches both: each still
// ends the edges of its own faces, as where rounds whose radii differ by some nanometres meet at a
// corner, and no point lies within the tolerance of them all.
enum class NearCorners { kJoined, kLoose };
void ApplySplit(const VertexSplit& split, Draft& draft, NearCorners near = NearCorners::kJoined);

}  // namespace gyx
