#pragma once

// Making cuts across a face into edges.

#include <span>

#include "corvane/editor.h"

namespace corvane {

// What an imprint made. Pieces split off old edges are not listed.
struct Imprinted {
  Tags vertices;
  Tags edges;
  Tags faces;
};

// `cuts` are as "modelling/face_cuts.h" gives them, and do not cross each other. Edges are split
// where cuts end on them, and the face where cuts part it. Fails unless the faces that result are
// valid.
Imprinted Imprint(Editor& editor, Tag face, std::span<const Arc> cuts);

}  // namespace corvane
