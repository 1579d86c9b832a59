#pragma once

// Shaping the solids of "support/solids.h" further, by booleans and blends. Each call changes the
// body in place and returns it, so that they nest; one that fails throws.
//
//   const SLB_tag part = BlendEdgesAt(AddBoss(MakeBlock(100, 60, 40), {50, 30, 40}, 10, 20),
//                                     {{60, 30, 40}}, 3);

#include <functional>
#include <vector>

#include "support/solids.h"

// The tool is used up.
SLB_tag UniteBodies(SLB_tag target, SLB_tag tool);
SLB_tag SubtractBody(SLB_tag target, SLB_tag tool);
SLB_tag IntersectBodies(SLB_tag target, SLB_tag tool);

// --- Features ---

SLB_tag DrillHole(SLB_tag body, const SLB_vector_s& entry, double radius, double depth,
                  const SLB_vector_s& direction = {0, 0, -1});
SLB_tag AddBoss(SLB_tag body, const SLB_vector_s& foot, double radius, double height,
                const SLB_vector_s& direction = {0, 0, 1});

// The box between two corners: a pocket, a step or a groove, and a pad or a rib.
SLB_tag CutPocket(SLB_tag body, const SLB_vector_s& low, const SLB_vector_s& high);
SLB_tag AddPad(SLB_tag body, const SLB_vector_s& low, const SLB_vector_s& high);

// Down from `entry`, with round ends about it and about the point `length` further along x.
SLB_tag CutSlot(SLB_tag body, const SLB_vector_s& entry, double length, double radius,
                double depth);

// Of the edges at the points, and those that run on smoothly from them.
SLB_tag BlendEdgesAt(SLB_tag body, const std::vector<SLB_vector_s>& points, double radius);
SLB_tag ChamferEdgesAt(SLB_tag body, const std::vector<SLB_vector_s>& points, double range);
SLB_tag BlendAllEdges(SLB_tag body, double radius);

// Puts the face on a bicubic fitted to its surface over the face to within `tolerance`, on even
// steps: a fine fit has hundreds of patches, as some exporters write a free-form face.
SLB_tag FitFace(SLB_tag face, double tolerance);

// The body that `make` gives, cut by the upright plane through `point` at 45 degrees to x and to y
// (on which x - y is constant) and put together again with the faces on either side kept apart:
// each face that the plane crosses is then two faces on one surface, as files often write faces.
SLB_tag MakeWithFacesInTwo(const std::function<SLB_tag()>& make, const SLB_vector_s& point);

// --- Pieces ---

// A blade 60 long (x), 23 thick (y from 1) and 120 high (z from -10), with a V-groove along z cut
// into its face y = 1 over z from 0 to 100. The walls lean so that the groove widens towards its
// mouth; its crest is rounded to kBladeGrooveRadius about x = kBladeGrooveCrest, the round's
// centre lying at y = 1 + kBladeGrooveRadius.
inline constexpr double kBladeGrooveRadius = 5;
inline constexpr double kBladeGrooveCrest = 25;
SLB_tag MakeGroovedBlade();

// The block between `low` and `high` with three rounds that meet at its corner (high x, low y,
// high z): one of kCornerRoundRadius along x at the top, and one of kCornerBlendRadius that runs
// down the edge at high x and low y, round the first and on along the top at high x. Where it runs
// round, it rolls on the face at high x and on the first round, and this corner patch is fitted with
// a bicubic, as exporters often write such a face.
inline constexpr double kCornerRoundRadius = 20;
inline constexpr double kCornerBlendRadius = 10;
SLB_tag MakeBlendedCorner(const SLB_vector_s& low, const SLB_vector_s& high);
// A point inside that patch.
SLB_vector_s BlendedCornerPatchPoint(const SLB_vector_s& low, const SLB_vector_s& high);

// A block 6 long (x), 6 deep (y) and kCappedRoundHeight high whose front top edge along x is
// rounded to kCappedRoundHeight - kCappedRoundFoot, and whose upright front edge at high x to
// kCappedRoundRadius: that round stands only kCappedRoundFoot tall before it turns, in a corner
// patch, round the first. The patch is written as a bicubic, and the short round as one of its
// cylinder tipped by kCappedRoundTurn about the tangent of its section half way round and up, so
// that it meets its walls and the patch a little off smooth, with edges as loose as `precision`, as
// a file may leave a sliver of a round under a corner patch: a ball that rolls on the patch and on
// one wall then follows the sliver nearly as well as its own.
inline constexpr double kCappedRoundRadius = 1;
inline constexpr double kCappedRoundFoot = 0.1;
inline constexpr double kCappedRoundHeight = kCappedRoundFoot + 2;
inline constexpr double kCappedRoundTurn = 2e-3;
SLB_tag MakeCappedShortRound(double precision);
// A point on the short round, and one inside the corner patch.
SLB_vector_s OnCappedShortRound();
SLB_vector_s InCappingPatch();

// Moves the vertices at the points by `offset` and leaves them as loose as `precision`, which must
// be no less than the offset's length: the faces and edges keep their shapes, so each vertex lies
// off them, as a file may leave a vertex a few tenths of a micrometre off a face it bounds.
SLB_tag ShiftVerticesLoosely(SLB_tag body, const std::vector<SLB_vector_s>& points,
                             const SLB_vector_s& offset, double precision);

// --- A position in which nothing lines up with the axes ---

SLB_tag TurnSkew(SLB_tag body);
// What TurnSkew does to a point or a direction alike: its axis passes through the origin.
SLB_vector_s Skewed(const SLB_vector_s& vector);
