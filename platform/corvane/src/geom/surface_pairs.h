// Finding one's way about two surfaces that have no closed-form intersection.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "corvane/geom/shapes.h"
#include "corvane/geom/trimmed_face.h"

namespace corvane {

// The curve of the surface along which parameter `fixed` has the given value, over the other
// parameter's range in `box`. Exact where `IsoCurve` has it, else a close spline. None at a pole.
std::optional<Arc> IsoArc(const Surface& surface, int fixed, double value, const UVBox& box);

class PiecesWithin;

// `count` iso-arcs each way, spread over the box; with `pieces`, each cut as `IsoArcsWithin` cuts
// it.
std::vector<Arc> IsoGrid(const Surface& surface, const UVBox& box, int count,
                         const PiecesWithin* pieces = nullptr);

// Whether no point of `surface` over `box` and within `region` comes within `margin` of `other`. A
// cell of the box whose middle is farther from `other` than the rest of the cell is from its middle
// cannot reach it, since the distance from a surface changes no faster than the point that measures
// it moves. Cells that do not show it are halved, across the way they are long or both ways, within
// a budget; false where that is not enough.
bool StaysClear(const Surface& surface, const UVBox& box, const Surface& other, double margin,
                const Box3& region);

// Whether no point of face `a` comes within `margin` of a point of face `b`, where both are within
// `region` and lie on B-surfaces. Each part of a surface over a cell of the face's parameter box
// lies in the convex hull of its control net, so two parts whose nets lie on either side of a
// plane with that much room between are apart, and so are two of which one holds no point of its
// face. Parts are halved, the larger first, until their nets show it or they leave the region; the
// normal of either net is tried as the plane's, which is the way that two skins a small gap apart,
// one over the other, are parted once their parts are flatter than the gap. False for other
// surfaces, or where a budget of pairs is not enough.
bool StayApart(const TrimmedFace& a, const TrimmedFace& b, double margin, const Box3& region);

class FaceNets;

// As above, on the nets of the two faces, which keep what this proof split for the next.
bool StayApart(FaceNets& a, FaceNets& b, double margin, const Box3& region);

class NetTree;

// Whether the face has the nets of `FaceNets`: its surface is a B-surface, over a finite box.
bool HasNets(const TrimmedFace& face);

// The parts of a face's B-surface, each with its own net, made as proofs first need them: many
// arcs set against one face, and the other faces it is proved apart from, share what the first of
// them split. A part's place against the face is told for each margin as a net of that proof
// alone would tell it. Empty for any other surface. The face is held for as long as its nets are.
class FaceNets {
 public:
  explicit FaceNets(const TrimmedFace& face);
  ~FaceNets();
  FaceNets(const FaceNets&) = delete;
  FaceNets& operator=(const FaceNets&) = delete;

  // Whether no point of the arc within `region` comes within `margin` of the surface over the
  // face's parameter box. The arc lies in `bounds`, and within `within` of each surface `on`. It is
  // cut into pieces: a line or a conic measured exactly along any direction, a spline's in the
  // hulls of their own control points, and a curve known only point by point first whole in
  // `bounds`, then, where no work limit holds, cut at the ends of its spans, each span in the box
  // of its ends and turns. A piece and a part of the surface are apart where a plane across the
  // axes, or along the normal of the part's net, parts them with that much to spare, or where the
  // part keeps that far off a plane that the arc lies on. The larger of the two is halved until
  // they are parted or leave the region. False where a budget of pairs is not enough, where the two
  // come within the margin, or where there are no nets.
  bool KeepClear(const Arc& arc, const Box3& bounds, double margin, const Box3& region,
                 std::span<const Surface> on, double within);

  // Starts another proof on the nets made so far: it counts again the nets, and the searches for
  // where parts lie, that it takes from those before it, as nets of its own would have counted
  // them, so that a bound on the work is reached near where it would be with fresh nets.
  void BeginProof();

  const TrimmedFace& Face() const { return face_; }

 private:
  friend bool StayApart(FaceNets& a, FaceNets& b, double margin, const Box3& region);

  TrimmedFace face_;
  std::unique_ptr<NetTree> tree_;
};

// A box within `box` that holds every parameter at which `surface` lies within `region`; none
// where it nowhere can. On a B-surface without a period, or a weight that is not positive, it is
// the box of the polynomial pieces whose control points' box meets the region, since each piece
// lies in the hull of those points; on any other surface, `box` itself. It costs no point of the
// surface.
std::optional<UVBox> ParametersWithin(const Surface& surface, const UVBox& box, const Box3& region);

// The polynomial pieces of a B-surface over a box whose control points' box meets a region, as
// `ParametersWithin` finds them, but told one by one. Where what may lie in the region runs along a
// curve across the surface, as where two faces meet along a bent edge, the box of those pieces is
// most of the surface and the pieces themselves a thin band of it.
class PiecesWithin {
 public:
  // None on a surface whose pieces `ParametersWithin` cannot tell apart.
  static std::optional<PiecesWithin> Of(const Surface& surface, const UVBox& box,
                                        const Box3& region);

  // Takes in the pieces that those within enclose, so that every closed curve over pieces within
  // encloses only pieces within: whatever else lies outside all of them reaches the border of the
  // box without crossing one.
  void TakeInEnclosed();

  // The stretches of the box's line on which parameter `fixed` has `value` that run over pieces
  // within, by rising parameter. Every point of the surface in the region is on one of them.
  std::vector<Interval> Stretches(int fixed, double value) const;

 private:
  PiecesWithin() = default;
  size_t IndexOf(size_t i, size_t j) const { return i * (cuts_[1].size() - 1) + j; }

  std::vector<double> cuts_[2];  // The box's ends and the knots between, each way.
  std::vector<bool> within_;     // Of the piece between cuts i and i + 1 along u, j and j + 1
                                 // along v, at `IndexOf(i, j)`.
};

// The iso-arc of `IsoArc` over the box, cut to the stretches that run over `pieces`; whole where
// there are none to cut to.
std::vector<Arc> IsoArcsWithin(const Surface& surface, int fixed, double value, const UVBox& box,
                               const PiecesWithin* pieces);

// About how many spans of iso-curves `StationaryPoints` surveys over the box, each way as many
// curves: a measure of its work.
size_t StationarySurveySpans(const Surface& surface, const UVBox& box);

// How closely `StationaryPoints` finds the turns of the distance along the curves that Newton's
// method starts from on a free-form surface.
enum class SeedTurns {
  // To the last bits, as every search found them when the bounds on the work were chosen.
  kToTheLastBits,
  // Only until they are level to well within what is taken for level: Newton's method takes them
  // on from there to the same stationary points, found to its own precision, for fewer soundings.
  kLevelEnough,
};

// The points of `surface` at which its signed distance from `other` is stationary; `box` says where
// to look, but does not limit the answer. Least distances are there, and there is one within every
// small closed intersection. Where a whole curve of them has one distance, none need be given.
// Where the distance has a corner (the surface passing through the axis or spine of the other),
// the corner is given too.
// `seeds`: where given, the curves that Newton's method starts from are surveyed only over those
// pieces, which must hold every stationary point sought.
std::vector<Vec3> StationaryPoints(const Surface& surface, const UVBox& box, const Surface& other,
                                   const PiecesWithin* seeds = nullptr,
                                   SeedTurns turns = SeedTurns::kToTheLastBits);

}  // namespace corvane
