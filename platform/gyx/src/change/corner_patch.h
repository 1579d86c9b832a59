#pragma once

// Free-form corner patches that go with the blends round them.
//
// Where rounds meet at a corner, a file may close the gap between them with a free-form patch that
// no ball fits, so that it is no blend and gets no change of its own: left where it is, it would
// part from the blends once they are remade, or from the faces round it once they are moved whole.
// Where each face round the patch is a blend that keeps its size, a face moved whole, or a face
// that stays, and one translation carries every face under those blends, every face moved whole
// and every face round the patch that stays onto its new surface, the patch goes with them by that
// translation, its shape kept, and so goes on meeting each of them as it did. A face that stays and
// meets the patch at a crease, as a plate does that a rounded boss stands on, need not be carried:
// the patch meets it again wherever it goes, on past its border where it moves away from it, as a
// carried surface is carried on. A patch round which the faces move otherwise (turned, pulled
// apart, or remade to another size) stays, as any face without a change does, and would then be
// cut by the remade blends along creases where it ran smoothly into them: such a draft is no way
// to make the change, unless something else, such as a bend, has kept it smooth.
//
// A free-form blend beside the patch is no more precise than the file, which writes the patch to
// meet it as it is, not as a ball rolled on its unders would have it: remade, it may part from the
// carried patch by tens of nm, more than their edge allows, and the two, all but tangent, cannot
// be intersected. So where the translation carries every under of such a blend, it carries the
// blend as well, as the file wrote it, unless another face is made from the blend's surface.

#include <set>
#include <utility>
#include <vector>

#include "change/solver.h"

namespace gyx {

class SurfacePlan;

class CornerPatches {
 public:
  // The patches beside the blends among `faces`, and beside those that the change moves whole where
  // they meet them smoothly, in the draft as it is before the change, that one translation carries
  // with the faces round them where the plan places those at the end of the change. They are
  // chosen there: early in the change, when the faces have moved by less than the tolerance, any
  // translation as small would seem to carry them.
  CornerPatches(const Draft& draft, SLB_tags faces, SurfacePlan& plan);

  Tags Faces() const;

  // Places each patch where the placements carry the faces under its blends, and those round it,
  // as a rigid motion, if one translation carries them all. One already placed is left to its
  // placement.
  void Place(Placements& placements) const;

  // Of the draft once its geometry has been found: fails with GYX_ERROR_geometry_failed_c where a
  // free-form face without a change that ran smoothly into a remade blend now meets it at a crease
  // sharper than the one it had by more than a file's free-form faces may leave.
  void RequireSmoothWhereTheyWere(const Draft& draft) const;

 private:
  struct Site {
    Id patch = kNone;
    OrientedSurface shape;  // As the draft had it at the start.
    // Each face that the translation must carry onto its new surface, with its surface as it was:
    // those under the patch's blends, and those round the patch that move whole or stay, but for
    // those that stay beyond a crease.
    std::vector<std::pair<Id, OrientedSurface>> grounds;
    // The free-form blends beside the patch that go with it, with their surfaces as they were.
    std::vector<std::pair<Id, OrientedSurface>> blends;
  };

  // Where a free-form face without a change runs smoothly into a remade blend.
  struct Seam {
    Id face = kNone;
    Id blend = kNone;
    double crease = 0;  // The sharpest angle between them along their edges before the change.
  };

  static std::optional<Site> SiteAt(const Draft& draft, Id patch, const std::set<Id>& changed,
                                    const SurfacePlan& plan);
  // The one that carries every ground of the site onto its surface as placed; none where there is
  // none, or where it is no motion.
  static std::optional<Vec3> TranslationOf(const Site& site, const Placements& placements);
  void AddSeam(const Draft& draft, Id face, Id blend, Id edge);

  std::vector<Site> sites_;
  std::vector<Seam> seams_;
};

}  // namespace gyx
