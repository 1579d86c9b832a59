#pragma once

// Extending free-form surfaces, which unlike analytic ones have a border that a face may outgrow.

#include <map>

#include "change/solver.h"

namespace gyx {

// How a free-form surface goes on past an open border.
enum class Carry {
  kStraight,  // Along its derivative there: tame however far it goes.
  // As its last span runs, for up to as far again as that span reaches while it keeps on the way
  // it came, then straight on along its derivative there: true to the surface's bend just past
  // the border, where most changes carry it, and tame however far it goes.
  kAsItRunsThenStraight,
  // As its last span runs, the same polynomial or quotient of polynomials: a conic goes on round
  // its circle, so that a spline of revolution keeps meeting the round faces about its axis that
  // it met smoothly at the border.
  kAsItRuns,
};

// Carried on at every open border, by a share of its parameter range. It keeps its old points and
// parameters. Carried on as it runs, a rational surface whose weights would come near zero on the
// way goes on by a quarter of its range instead. None for a surface without such a border, or
// whose weights would come near zero even so. Where they would come near zero within the first
// reach of a carry that then goes straight, the whole of it goes straight.
std::optional<Surface> Extended(const Surface& surface, double share,
                                Carry carry = Carry::kStraight);

// Likewise for a free-form curve at its open ends.
std::optional<Curve> Extended(const Curve& curve, double share, Carry carry = Carry::kStraight);

// Which faces round the changed ones are carried on in the draft.
enum class Around {
  kTouching,  // Those that share an edge or a vertex with a changed face.
  // Those as well that share an edge with one of those: once a neighbour between them shrinks
  // away, the changed face meets them, maybe beyond their borders.
  kBeyondNeighbours,
};

// The surfaces that one attempt at a change has extended.
class Extensions {
 public:
  // With a share of 0 nothing is ever extended.
  explicit Extensions(double share, Carry carry = Carry::kStraight,
                      Around around = Around::kTouching)
      : share_(share), carry_(carry), around_(around) {}

  // Extends the faces in the draft round the given ones. Tells whether any of those, or of the
  // given ones, can be extended.
  bool ExtendAround(Draft& draft, SLB_tags faces);
  // Likewise for new surfaces.
  bool Extend(Placements& placements);

  // Whether the face's surface, in the draft or as placed, is one that this has extended.
  bool Has(Id face) const { return originals_.contains(face); }

  // Gives back its own surface to each face that has not outgrown it.
  void KeepNeeded(Draft& draft);

  // Holds the extended surfaces for the toolkit's report, once the draft has been written.
  void Report() const;

 private:
  double share_;
  Carry carry_;
  Around around_;
  std::map<Id, Surface> originals_;
};

}  // namespace gyx
