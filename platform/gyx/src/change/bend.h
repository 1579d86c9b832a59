#pragma once

// Bending free-form neighbours that a changed face met smoothly, where the change parts them.
//
// A face on a B-surface that stays, and that a changed face meets smoothly along a clamped border
// of that surface, can go on meeting it so: the two rows of control points at that border, which
// alone give the border and the surface's slope across it, take the changed face's motion; the two
// rows at the far border stay, and so does everything that the neighbour meets there; the rows
// between take a share of the motion that falls off towards the far border. Files often trim such
// a surface short of its net, so that the edge runs along a line of its rows within it: the piece
// on the neighbour's side of that line is bent so instead, as if the file had ended the surface
// there. Outlines read from files are often written with splines that miss the tangent of the face
// they run on from by a fraction of a degree, and they keep that miss. A neighbour that meets the
// face at a crease of a few degrees is bent too, keeping its crease, where the change would
// otherwise run their corner across the whole of it: lettering and fitted strips are written so, a
// fraction of a millimetre wide, and a corner that grazes slides many times as far as the face
// moves. A wider neighbour is bent so where it rounds the corner from the face to the faces at its
// far border, turning by more than they meet it at, as the outlines of drawings do; one that ends
// in a sharper edge, as the flank of a tooth at its tip, is left as it is. Where the neighbour has
// a corner short of its surface's far border, the bend dies out before the first such corner, on
// rows made finer for it, so that all it meets from there on stays. A bend that would fold the
// surface over is not made. Nothing else is asked of the neighbour's shape, so this is only for a
// change that cannot be made with the neighbour as it is.

#include "change/solver.h"

namespace gyx {

class Bends {
 public:
  // The neighbours of `faces` in the draft, as it is before the change, that may be bent so, where
  // `ends` places the faces at the end of the change. A neighbour that two of them, or two borders,
  // would bend is left as it is.
  Bends(const Draft& draft, SLB_tags faces, const Placements& ends);

  bool IsEmpty() const { return sites_.empty(); }
  // Those that may be bent.
  Tags Faces() const;

  // Places each bent neighbour after the motion that the placements give the face it meets. One
  // whose face is not simply moved there, or is scaled, is left out.
  void Bend(Placements& placements) const;

 private:
  struct Site {
    Id neighbour = kNone;
    Id face = kNone;  // The changed face that it meets.
    // As the draft had them at the start: a follow sets the draft's surfaces as it goes.
    OrientedSurface shape;
    Surface faceSurface;
    bool alongU = true;  // The border is one of u, so the rows are those of u.
    bool atLow = true;   // It is at the low end of the rows.
    // How far the neighbour reaches across the rows before its first corner off the border, as a
    // share of their range: the bend dies out there.
    double clear = 1;
  };

  static std::optional<Site> SiteAt(const Draft& draft, Id face, const DraftEdge& edge,
                                    const Placements& ends);
  // None where the bend would fold the surface.
  static std::optional<BSurface> Bent(const Site& site, const Transform& motion);

  std::vector<Site> sites_;
};

}  // namespace gyx
