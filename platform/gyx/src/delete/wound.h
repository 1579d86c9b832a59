#pragma once

// Wounds, and the ways to close one. Each way takes out the wound's faces and leaves the draft
// connected but loose; or answers false, and has then spoilt the draft.

#include <map>

#include "draft/draft.h"

namespace gyx {

struct Wound {
  Ids faces;
  Ids seams;               // The edges between two of its faces.
  std::vector<Fins> rims;  // Its own fins, in loops.
};

// The connected sets among the faces.
std::vector<Wound> WoundsOf(const Draft& draft, const Ids& faces);

// Whether every rim is just a hole in one neighbour.
bool HasOnlyInnerRims(const Draft& draft, const Wound& wound);
// Whether every face is round, and meets the rest smoothly on two sides or not at all.
bool IsSmoothStrip(const Draft& draft, const Wound& wound);

// Drops each rim that is a whole loop of one neighbour, and draws the others together. A neighbour
// that is left without a loop goes too, unless it is a whole sphere or torus.
bool ShrinkRims(Draft& draft, const Wound& wound);

// Of two rims: the one neighbour at `rim` loses that loop, and takes the other.
bool GrowOver(Draft& draft, const Wound& wound, int rim);

// Contracts the seams and the ends of each strip, and fuses its long edges.
bool FuseStrips(Draft& draft, const Wound& wound, const std::map<Id, Ids>& unders);

struct CapOptions {
  Surface surface;  // None to look for one.
  bool planar = false;
  bool mayRepeat = false;  // The cap may lie where the one doomed face lay.
};

bool CapRims(Draft& draft, const Wound& wound, const CapOptions& options);

}  // namespace gyx
