#pragma once

// Sheet-metal parts for tests, made on the real kernel and toolkit: plates with two planar layers
// and their thickness faces, joints of the inside-plus-offset axis type, and the bend cylinders in
// one feature. Bent sheets are 2 thick and 20 deep along y; bends have inside radius 3.
//
//   SheetMetalBracket bracket;   // then bracket.foot, bracket.wall, bracket.joint, ...

#include <array>
#include <numbers>
#include <vector>

#include "corvane/types.h"
#include "foundation/tag.h"
#include "toolkit/feature_parameters.h"

namespace ZELMOUNIT017 {

inline constexpr double kSheetThickness = 2;
inline constexpr double kSheetBendRadius = 3;

// A flat sheet, one plate: 10 along x, 6 along y and 1 thick, its layers z = 0 and z = 1 and its
// four sides its border faces. Turned, it lies turned about the same skew axis as TurnSkew.
struct SheetMetalPlate {
  explicit SheetMetalPlate(bool turned = false);

  static constexpr double kLength = 10, kWidth = 6, kThickness = 1;

  Tag body = kNullTag;
  Tag plate = kNullTag;
  Tag bottom = kNullTag, top = kNullTag;
};

// Where a bracket's foot ends, its wall's top lies and how deep it is.
struct SheetMetalBracketSize {
  double footEnd = 40;
  double wallTop = 30;
  double depth = 20;
};

// An L bracket, a plate bent once: a foot along x (its inner layer z = 2, out to x = 40) and a wall
// along z (its inner layer x = 2, up to z = 30), joined by a quarter bend about x = z = 5. Other
// sizes move the foot's end, the wall's top and the depth.
struct SheetMetalBracket {
  explicit SheetMetalBracket(const SheetMetalBracketSize& size = {});

  Tag body = kNullTag;
  Tag foot = kNullTag, wall = kNullTag;  // The plates.
  Tag joint = kNullTag;
  Tag inner = kNullTag, outer = kNullTag;  // The bend's cylinders, radius 3 and 5.
  Tag bendFeature = kNullTag;
  // Layer faces: foot bottom z = 0 and top z = 2; wall outside x = 0 and inside x = 2.
  Tag footBottom = kNullTag, footTop = kNullTag, wallOutside = kNullTag, wallInside = kNullTag;
  // Thickness faces: the foot's end x = 40 and the wall's top z = 30. The two sides across the
  // depth belong to no plate.
  Tag footEnd = kNullTag, wallTop = kNullTag;
};

// The default bracket with a slot 4 wide across its bend, y 8 to 12, from x = 20 on the foot to
// z = 20 on the wall. Each side of the slot is three faces: one on each plate and one on the bend,
// which is one feature with the bend's cylinders. With a tilt, the wall's side at y = 8 leans back
// about its edge with the bend, by that much in y for each unit in z.
struct SheetMetalSlottedBracket : SheetMetalBracket {
  explicit SheetMetalSlottedBracket(double wallTilt = 0);

  Tag footSide1 = kNullTag, bendSide1 = kNullTag, wallSide1 = kNullTag;  // At y = 8.
  Tag footSide2 = kNullTag, bendSide2 = kNullTag, wallSide2 = kNullTag;  // At y = 12.
  Tag footSlotEnd = kNullTag, wallSlotEnd = kNullTag;
};

// A flat plate that runs on without a bend into a rolled one, 20 deep along y. The flat plate lies
// along x from its end at x = 0 to x = 20, bottom z = 0 and top z = 2. The roll is a quarter turn
// about the line x = 20, z = 10, outside radius 10 and inside radius 8, up to its end on z = 10
// between x = 28 and 30. The two plates meet on the plane x = 20, which cuts each of the sides
// y = 0 and y = 20 in two: the flat plate's part and the roll's part share a straight edge there.
// Turned, it lies turned about the same skew axis as TurnSkew; the positions below are given
// unturned, and Placed turns them with it.
struct SheetMetalRolledPlate {
  explicit SheetMetalRolledPlate(bool turned = false);

  static constexpr double kFlatEnd = 20, kRollRadius = 10, kDepth = 20;

  // A point on the roll, `radius` from its axis and `angle` round from its lowest line, unturned.
  static SLB_vector_s OnRoll(double radius, double angle, double y);
  // Where a point or a direction given unturned lies.
  SLB_vector_s Placed(const SLB_vector_s& vector) const;

  bool turned = false;
  Tag body = kNullTag;
  Tag flat = kNullTag, roll = kNullTag;  // The plates.
  Tag joint = kNullTag;
  Tag flatBottom = kNullTag, flatTop = kNullTag, rollOutside = kNullTag, rollInside = kNullTag;
  Tag flatEnd = kNullTag, rollEnd = kNullTag;  // The thickness faces at x = 0 and z = 10.
  // The sides at y = 0 and y = 20, each cut where the plates meet.
  Tag flatFront = kNullTag, flatBack = kNullTag, rollFront = kNullTag, rollBack = kNullTag;
  Tag frontSeam = kNullTag, backSeam = kNullTag;  // The edges on x = 20 where the sides are cut.
};

// A channel, a plate bent up at both ends: a base along x from 5 to 35 (bottom z = 0, top z = 2)
// and two walls up to z = 30, the left one between x = 0 and 2, the right one between 38 and 40.
// As a contour flange it has two columns of one row on one base plate, and is open.
struct SheetMetalChannel {
  SheetMetalChannel();

  Tag body = kNullTag;
  Tag base = kNullTag, left = kNullTag, right = kNullTag;  // The plates.
  Tag leftJoint = kNullTag, rightJoint = kNullTag;
  Tag baseBottom = kNullTag, baseTop = kNullTag;
  Tag leftOutside = kNullTag, leftInside = kNullTag, rightInside = kNullTag,
      rightOutside = kNullTag;
  Tag leftTop = kNullTag, rightTop = kNullTag;  // The walls' thickness faces at z = 30.
};

// Two brackets in one, each on a base plate of its own: a foot (bottom z = 0, top z = 2) bent up
// into a wall (outside x = 0, inside x = 2) to z = 25, which is bent over to the left into a shelf
// (bottom z = 28, top z = 30) out to x = -35, from which an upstand (outside x = -35, inside
// x = -33) rises to z = 50. The shelf's bend into the upstand has only its inside cylinder: on the
// outside the two plates meet at a sharp edge, so that bend is no proper bend.
struct SheetMetalShelf {
  SheetMetalShelf();

  Tag body = kNullTag;
  Tag foot = kNullTag, wall = kNullTag, shelf = kNullTag, upstand = kNullTag;  // The plates.
  Tag footTop = kNullTag, wallInside = kNullTag, shelfTop = kNullTag, upstandInside = kNullTag;
};

// A tray corner: a base plate (bottom z = 0, top z = 2) out to 47 along x and y, bent up at both
// far edges into two walls 20 high, inner planes x = 50 and y = 50, their ends at 49.5 so that each
// stops 0.5 short of the other's inner plane. The bends stop at 47, short of the corner. With a
// near wall, the base is bent down at y = 0 too, into a third wall with inner plane y = -3, whose
// corner with the wall at x = 50 is alike.
//
// With caps in the bends, the two bends' features hold, beside their cylinders, their end caps at
// the corner (the x bend's in the plane y = 47, the y bend's in x = 47), which share the edge
// x = y = 47 on the base; and the steps at z = 5 under the walls' ends, past the bends, are
// border faces of the walls. The x wall may end elsewhere than 49.5: at 50 its end lies in the
// y wall's inner plane.
struct SheetMetalTrayShape {
  bool nearWall = false;
  bool capsInBends = false;
  double xWallEnd = 49.5;
};

struct SheetMetalTray {
  explicit SheetMetalTray(bool withNearWall = false)
      : SheetMetalTray(SheetMetalTrayShape{.nearWall = withNearWall}) {}
  explicit SheetMetalTray(const SheetMetalTrayShape& shape);

  static constexpr double kWallInner = 50, kWallEnd = 49.5, kBendEnd = 47, kWallTop = 20;
  static constexpr double kNearInner = -3, kNearEnd = -2.5;

  Tag body = kNullTag;
  Tag base = kNullTag, xWall = kNullTag, yWall = kNullTag, nearWall = kNullTag;
  Tag xJoint = kNullTag, yJoint = kNullTag, nearJoint = kNullTag;
  Tag baseBottom = kNullTag, baseTop = kNullTag;
  Tag xWallInside = kNullTag, xWallOutside = kNullTag, yWallInside = kNullTag,
      yWallOutside = kNullTag, nearWallInside = kNullTag, nearWallOutside = kNullTag;
  Tag xWallTop = kNullTag, yWallTop = kNullTag, nearWallTop = kNullTag;
  // The x wall ends at y = 49.5 (and at y = -2.5 beside a near wall), the y and near walls at
  // x = 49.5.
  Tag xWallEnd = kNullTag, yWallEnd = kNullTag, nearWallEnd = kNullTag, xWallNearEnd = kNullTag;
  // With caps in the bends: the bends' features, their caps at the corner, and the steps.
  Tag xBend = kNullTag, yBend = kNullTag, xCap = kNullTag, yCap = kNullTag;
  Tag xWallStep = kNullTag, yWallStep = kNullTag;
};

// A box: a square base plate (bottom z = 0, top z = 2) bent up at all four edges into walls 20
// high, their inner planes at x = 50, y = 50, x = -50 and y = -50, in that order round the base.
// Each bend runs along its edge between -47 and 47; each wall runs on to 49.5 either way, so that
// at every corner each wall's end stops 0.5 short of the next wall's inner plane. Each bend ends
// at -47 and 47 in a flat cap across it, a border face of its wall, which goes where the wall goes.
// As a contour flange it has those four columns of one row on one base plate, and is closed.
struct SheetMetalBox {
  SheetMetalBox();

  static constexpr int kWalls = 4;
  static constexpr double kWallInner = 50, kWallEnd = 49.5, kBendEnd = 47, kWallTop = 20;

  // A point given as if for the wall at x = 50, turned round to the wall.
  static SLB_vector_s Turned(int wall, double x, double y, double z);

  Tag body = kNullTag;
  Tag base = kNullTag, baseBottom = kNullTag, baseTop = kNullTag;
  // Wall i stands a quarter turn further round than wall i - 1, anticlockwise seen from above.
  std::array<Tag, kWalls> walls{}, joints{}, inside{}, outside{}, tops{};
  // The ends of wall i, and of its bend, at the corner before it and at the corner after it.
  std::array<Tag, kWalls> startEnds{}, finishEnds{}, startCaps{}, finishCaps{};
};

// The tray corner with its walls 15 high and bent out over at the top into lips: each wall (inner
// planes x = 50 and y = 50) turns about a bend of inside radius 3 into a lip 2 thick (bottom
// z = 18, top z = 20) that runs out to 65. The bends of both rows run from 0 to 47 along their
// edges; the walls run on to 49.5 below the upper bends, where a step at z = 15 tops them. As a
// contour flange it has two columns of two rows, wall and lip, on one base plate, and is open.
struct SheetMetalLippedTray {
  SheetMetalLippedTray();

  static constexpr double kWallInner = 50, kWallEnd = 49.5, kBendEnd = 47;
  static constexpr double kStep = 15, kLipBottom = 18, kLipTop = 20, kLipEnd = 65;

  Tag body = kNullTag;
  Tag base = kNullTag, xWall = kNullTag, yWall = kNullTag, xLip = kNullTag, yLip = kNullTag;
  Tag baseBottom = kNullTag, baseTop = kNullTag;
  Tag xWallInside = kNullTag, xWallOutside = kNullTag, yWallInside = kNullTag,
      yWallOutside = kNullTag;
  Tag xLipBottom = kNullTag, xLipTop = kNullTag, yLipBottom = kNullTag, yLipTop = kNullTag;
  Tag xLipEnd = kNullTag, yLipEnd = kNullTag;  // The lips' far thickness faces.
  // The walls' ends at 49.5, the x wall's at y and the y wall's at x, and the steps that top them.
  Tag xWallEnd = kNullTag, yWallEnd = kNullTag, xWallStep = kNullTag, yWallStep = kNullTag;
};

// The box with its walls 15 high and each bent out over at the top into a lip, as the lipped
// tray's walls are: a bend of inside radius 3 into a lip 2 thick (bottom z = 18, top z = 20) that
// runs out 65 from the middle. Both rows of bends run between -47 and 47 along their edges; the
// walls run on to 49.5 either way below the upper bends, where a step at z = 15 tops them. At -47
// and 47 each lower bend ends in a flat cap, a border face of its wall, and each upper bend and its
// lip in one flat face, a border face of the lip. As a contour flange it has four columns of two
// rows, wall and lip, on one base plate, and is closed.
struct SheetMetalLippedBox {
  SheetMetalLippedBox();

  static constexpr int kWalls = SheetMetalBox::kWalls;
  static constexpr double kWallInner = 50, kWallEnd = 49.5, kBendEnd = 47;
  static constexpr double kStep = 15, kLipBottom = 18, kLipTop = 20, kLipEnd = 65;

  static SLB_vector_s Turned(int wall, double x, double y, double z) {
    return SheetMetalBox::Turned(wall, x, y, z);
  }

  Tag body = kNullTag;
  Tag base = kNullTag, baseBottom = kNullTag, baseTop = kNullTag;
  // Wall i and its lip stand where wall i of the box stands.
  std::array<Tag, kWalls> walls{}, lips{}, lowerJoints{}, upperJoints{};
  std::array<Tag, kWalls> inside{}, outside{}, lipBottoms{}, lipTops{}, lipEnds{};
  // The ends of wall i at the corner before it and at the corner after it, and the steps that top
  // them.
  std::array<Tag, kWalls> startEnds{}, finishEnds{}, startSteps{}, finishSteps{};
};

// The lipped box with the upper part of every wall mitred at the corners: above its lower bend each
// wall, its upper bend and its lip run on towards the next wall and end across their layers, the
// wall's inside edge and the lip's ends 0.5 from the diagonal. Each upper bend thus ends in two
// slanted caps between its cylinders, ruled along the cylinders' radii, which its feature holds
// with its cylinders; its unders are the layers it joins and the thickness faces beside its caps.
// The lower bends run between -47 and 47, as the lipped box's do, and the walls stand on steps at
// z = 5 past them. As a contour flange it has four columns of two rows, wall and lip, on one base
// plate, and is closed; at each corner a corner of two levels, the walls' ends and the lips'.
struct SheetMetalMitredLippedBox {
  SheetMetalMitredLippedBox();

  static constexpr int kWalls = SheetMetalBox::kWalls;
  static constexpr double kWallInner = 50, kBendEnd = 47, kGap = 0.5;
  static constexpr double kStep = 15, kLipBottom = 18, kLipTop = 20, kLipEnd = 65;
  // How far the ends' planes lie off the diagonal, measured along x.
  static constexpr double kMitre = kGap * std::numbers::sqrt2;
  static constexpr double kWallEnd = kWallInner - kMitre;
  // The upper bends' axes, as for the wall at x = 50.
  static constexpr double kUpperAxisX = kWallInner + kSheetThickness + kSheetBendRadius;
  static constexpr double kUpperAxisZ = kStep;

  static SLB_vector_s Turned(int wall, double x, double y, double z) {
    return SheetMetalBox::Turned(wall, x, y, z);
  }

  Tag body = kNullTag;
  Tag base = kNullTag, baseBottom = kNullTag, baseTop = kNullTag;
  // Wall i and its lip stand where wall i of the box stands.
  std::array<Tag, kWalls> walls{}, lips{}, lowerJoints{}, upperJoints{};
  std::array<Tag, kWalls> lowerBends{}, upperBends{};  // The bends' features.
  std::array<Tag, kWalls> inside{}, outside{}, lipBottoms{}, lipTops{}, lipEnds{};
  std::array<Tag, kWalls> upperInner{}, upperOuter{};  // The upper bends' cylinders.
  // At the corner before wall i and at the corner after it: the ends of the wall, of its lip and
  // of its upper bend, and the steps under the wall.
  std::array<Tag, kWalls> startEnds{}, finishEnds{}, lipStartEnds{}, lipFinishEnds{};
  std::array<Tag, kWalls> startCaps{}, finishCaps{}, startSteps{}, finishSteps{};
};

}  // namespace ZELMOUNIT017
