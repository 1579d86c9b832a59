#pragma once

// Taking out of a draft the edges and faces that have shrunk to nothing.

#include "change/solver.h"

namespace gyx {

// An edge that is left where a face has closed up.
struct Scar {
  Id edge = kNone;
  Id face = kNone;
  bool bounded = true;  // Whether the edge still runs just where the face closed.
};

// What to do where a wall, or a gap, has lost all its thickness.
enum class Walls {
  kRefuse,  // Fail with GYX_ERROR_face_clash_c.
  kCancel,  // Take its two sides out where they lie on each other.
};

// Contracts the edges and closes the bands, then fuses the edges that this lays on one another, in
// whole or in part. Answers the scars that have the same surface on both sides, as where a step
// has become level, and those where a step that stands still closed as one neighbour came level
// with the other and goes on past it over its own side: each is to have its step back, facing the
// other way. The draft is left loose, and may have vertices of many faces. A face that a strip
// parts keeps the largest piece; each other piece is answered in `pieces` with that face.
struct Piece {
  Id face = kNone;
  Id from = kNone;
};
std::vector<Scar> Collapse(Draft& draft, std::span<const Measure> vanished, Walls walls,
                           std::vector<Piece>* pieces = nullptr);

}  // namespace gyx
