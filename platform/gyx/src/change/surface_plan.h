#pragma once

// From the change records of a call to the surfaces of its faces, at the end and on the way there.
//
// A face whose surface depends on others (an offset from a reference, a blend, a chamfer) asks for
// theirs first, so records need no order and may span bodies. On the way it goes on depending on
// them, which keeps a blend tangent while its unders move.

#include <map>
#include <set>

#include "change/blend_surfaces.h"
#include "change/solver.h"

namespace gyx {

class SurfacePlan {
 public:
  // Reads all that it needs of the model, so that this may then change body by body. The record
  // must outlive the plan, and be of a kind that gives a surface.
  void Add(Tag face, const GYX_FACE_change_s& change);

  // Null for a face without one.
  const GYX_FACE_change_s* ChangeOf(Tag face) const;
  // The unders of a face that is made a blend of the radius that it has, or a chamfer between two
  // faces: any translation that carries all of them onto their new surfaces carries the face onto
  // its own. Null for any other face.
  const Tags* UndersOfASizeKept(Tag face) const;
  // Whether the surface of some face with a change is made from this face's.
  bool IsUnderOfAny(Tag face) const;
  // The two unders of a face that is made a round between two faces; none for any other face.
  Tags UndersOfRound(Tag face) const;
  // From now on the round rolls on `onto` in place of `gone`, which must be one of its unders: the
  // ball lies in the material of `onto` if `behind`. Meant for an under that has vanished where the
  // round has come to meet `onto` smoothly, so that the surface is the same there either way.
  // `onto` is a face of the model without a change of its own.
  void RollOnto(Tag round, Tag gone, Tag onto, bool behind);

  // These fail with the code of the first surface that cannot be made. The surfaces of the end,
  // and of the last time on the way asked for, are kept: a follow asks for a time again as it
  // looks and probes, and a blend on a free-form under is marched afresh each time it is made.
  Placements At(SLB_tags faces, double time);
  // Of any face or surface, changed or not.
  OrientedSurface FinalShape(Tag faceOrSurface);

  // Whether any face turns so far that nearness says little about where its edges go.
  bool TurnsFar(SLB_tags faces);

 private:
  // A translation taken round a fixed axis on the way: the face's distance from the axis goes
  // evenly from where it starts to where it ends, and the turn about it grows evenly.
  struct Roll {
    Vec3 axis;  // Unit.
    Vec3 from;  // From the axis to a point of the face, square to the axis.
    double angle = 0;
    double stretch = 1;  // The distance at the end over the one at the start.
    Vec3 along;          // The part of the translation along the axis.

    Transform At(double time) const;
  };

  // A fixed round beside a face, tangent to it before and after its translation.
  struct Pivot {
    Tag round = SLB_null_tag;
    Line axis;
    Vec3 from;  // As of the roll.
  };

  struct Recipe {
    Tag face = SLB_null_tag;
    const GYX_FACE_change_s* change = nullptr;
    OrientedSurface old;
    Vec3 anchor;  // A point of the face.
    Box3 bounds;

    Transform transform;
    std::optional<OrientedSurface> given;  // Of a replaced or tapered face.

    // Of a blend or chamfer; the reference of an offset is its one under.
    Tags unders;
    std::vector<bool> behind;
    GYX_parameter_type parameterType = GYX_parameter_none_c;
    std::vector<double> parameters;
    std::vector<Tags> cornerFaces;  // Of a vertex chamfer: the other faces at each of its vertices.
    std::vector<Vec3> corners;
    std::vector<Vec3> roundCorners;  // Of a round: where its vertices are.

    // Of a face carried by a translation: the rounds beside it that it is tangent to before and
    // after, and the faces beside it across smooth edges. Which of those have no change of their
    // own is known once every record is read.
    std::vector<Pivot> pivots;
    Tags smoothlyFixed;
    std::optional<Roll> roll;

    std::optional<bool> holdsAtStart;  // Whether the recipe gives the old surface at time 0.
    // Of a face whose surface depends on others: points of its edges and one inside it, and the
    // tolerance of its edges, no less than the modelling tolerance.
    std::vector<Vec3> samples;
    double tolerance = 0;

    bool IsRound() const;  // A blend between two or three faces, not a chamfer.
  };

  struct Moment {
    double time = 1;
    std::map<Tag, Placement> placed;
    std::set<Tag> pending;
  };

  void ReadBlend(Tag face, const GYX_FACE_change_blend_o_s& options, Recipe& recipe);
  void Remember(Tag face);
  void Sample(Tag face, Recipe& recipe);
  static void FindPivots(Recipe& recipe);
  void PlanRolls();

  Moment& MomentAt(double time);
  const Placement& Place(Tag face, Moment& moment);
  bool HoldsAtStart(Recipe& recipe);
  static bool PassesThroughFace(const OrientedSurface& shape, const Recipe& recipe);
  Placement Cook(const Recipe& recipe, Moment& moment);
  Transform CarryFor(const Recipe& recipe, SLB_tags unders, Moment& moment);
  Placement CookDependent(const Recipe& recipe, Moment& moment);
  // Where two rounds meet smoothly along a ridge with no face left between them, as on a rib whose
  // top is rounded off from both sides, each is an under of the other. A ball of the larger radius
  // cannot roll on the smaller round, since its centre would lie beyond that round's axis. So the
  // larger yields: it is carried by its other unders, and the smaller rolls on it where it goes. Of
  // two alike, the one first in the model's order yields. This gives the smaller round of the
  // larger one's recipe; none for any other, nor for one that is to take another radius, which
  // carrying would not give it: the pair is then still a cycle.
  std::optional<Tag> SmallerRoundAcrossARidge(const Recipe& recipe) const;
  Placement CarriedByTheOthers(const Recipe& recipe, Tag smaller, Moment& moment);
  OrientedSurface OffsetFromReference(const Recipe& recipe, Moment& moment);
  OrientedSurface BlendOrChamfer(const Recipe& recipe, const Transform& carry, Moment& moment,
                                 bool& carriedOn);
  OrientedSurface VertexChamfer(const Recipe& recipe, const Transform& carry, Moment& moment);

  std::map<Tag, Recipe> recipes_;
  std::map<Tag, Placement> unchanged_;  // Every face that a recipe names, as it was.
  Moment end_;
  std::optional<Moment> passing_;  // The last time short of the end that was asked for.
  bool rollsPlanned_ = false;
};

}  // namespace gyx
