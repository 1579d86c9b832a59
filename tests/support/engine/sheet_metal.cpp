/*
 * Builds sheet metal bodies for tests, from a flat plate to boxes with mitred lips, and records on
 * them the plates, joints and bend features that describe them. Each constructor works in the same
 * order: shape the solid, pick its faces by points that lie on them, pair the layers as plates,
 * then join the plates over their bends. The picks depend on the finished shape, so a change to a
 * profile or a cut has to be followed in the points below it. Plates and joints of one body share
 * one run of identifiers, and a bend feature made here takes ten times its joint's.
 */
#include "support/engine/sheet_metal.h"

#include <cmath>
#include <numbers>

#include "corvane/sheet.h"
#include "gyx/features.h"
#include "gyx/sheet_metal.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "support/shaping.h"
#include "support/solids.h"
#include "toolkit/feature_edits.h"
#include "toolkit/features.h"
#include "toolkit/offsets.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {
namespace {

constexpr int kToolkitVersion = 1703;
// A quarter turn in radians. On a profile's corner it makes the way to the next corner an arc:
// positive where the outline turns left, with x to the right and z up, and negative where it turns
// right. From {35, 0, kQuarter} to {40, 5} the arc has its centre at (35, 5) and a radius of 5.
constexpr double kQuarter = std::numbers::pi / 2;

// Pairs the two layers as an offset, then makes them a plate with the given border faces.
Tag MakeSheetPlate(Tag body, Tag first, Tag second, const std::vector<Tag>& borders, int identifier,
                   double thickness = kSheetThickness) {
  // The thickness is the distance between the two layers as they stand in the body, so a body that
  // is not of the usual sheet thickness has to pass its own.
  MustSucceed(ToolkitBodyMakeOffset(kToolkitVersion, body, {{{first}, {second}, thickness}}, {}));
  const Tag plate = ToolkitFaceMakePlate(kToolkitVersion, {first}, {second}, identifier, {});
  // A base whose edges all run into bends has no border to give. Borders can also be added to the
  // plate later, as the slotted bracket does once its slot is cut.
  if (!borders.empty()) ToolkitPlateAddBorderFaces(kToolkitVersion, plate, borders);
  return plate;
}

// A point on the bend cylinder of the radius, half way round.
SLB_vector_s OnBend(double radius) {
  // The axis of the bend stands at x = 5, z = 5, and half way round is 45 degrees, so both
  // coordinates fall short of 5 by radius * 0.7071. A radius of 3 gives 2.879 and a radius of 5
  // gives 1.464. The y of 10 is the middle of a part 20 deep; the brackets put their own y in its
  // place.
  const double inset = 5 - radius * std::numbers::sqrt2 / 2;
  return {inset, 10, inset};
}

// Joins two plates with a joint and puts the bend's two cylinders in one feature on them.
Tag JoinPlates(Tag body, Tag plate, Tag otherPlate, int identifier, Tag inner, Tag outer,
               const std::vector<Tag>& unders) {
  // The joint's radius is that of the inside of the bend. The two cylinders are both plain tags,
  // so the compiler does not notice when a caller swaps them: the inner one comes first here,
  // though the feature lists the outer one first.
  const Tag joint = ToolkitPlateMakeJoint(kToolkitVersion, plate, otherPlate, identifier,
                                          {.has_radius = true,
                                           .radius = kSheetBendRadius,
                                           .axis_type = GYX_joint_axis_inside_offset_c});
  const std::vector<Tag> bend = {outer, inner};
  FeatureMultipleBodyParameters parameters = SingleBodyParameters(kToolkitVersion, body);
  // Both cylinders carry label 1, so there is one canonical member. The feature's identifier is
  // ten times the joint's, as in 40 for joint 4, and the tray finds its bends again by that
  // number. The unders are the two faces that the outer cylinder runs into: the base's bottom and
  // the wall's outside at a lower bend, the wall's inside and the lip's top at an upper one.
  ToolkitTopolMakeFeat(parameters, bend, std::vector(bend.size(), 1), 1, identifier * 10,
                       {.unders = unders, .under_labels = {1, 2}, .type = GYX_feat_complex_c});
  return joint;
}

// A bend feature whose end caps belong to it beside its cylinders: the caps carry labels of their
// own, and each under its place in the list.
Tag JoinPlatesOverCaps(Tag body, Tag plate, Tag otherPlate, int identifier,
                       const std::vector<Tag>& cylinders, const std::vector<Tag>& caps,
                       const std::vector<Tag>& unders) {
  const Tag joint = ToolkitPlateMakeJoint(kToolkitVersion, plate, otherPlate, identifier,
                                          {.has_radius = true,
                                           .radius = kSheetBendRadius,
                                           .axis_type = GYX_joint_axis_inside_offset_c});
  // Members and labels run side by side, so each push to one needs a push to the other. Two
  // cylinders and two caps give the labels 1, 1, 2, 3 and three canonical members.
  std::vector<Tag> members = cylinders;
  std::vector<int> labels(cylinders.size(), 1);
  for (std::size_t i = 0; i < caps.size(); ++i) {
    members.push_back(caps[i]);
    labels.push_back(static_cast<int>(i) + 2);
  }
  std::vector<int> underLabels;
  // The order in which a caller lists the unders is therefore part of the feature: the first is
  // labelled 1, the second 2, and a step or an end that follows them 3 and up.
  for (std::size_t i = 0; i < unders.size(); ++i) underLabels.push_back(static_cast<int>(i) + 1);
  FeatureMultipleBodyParameters parameters = SingleBodyParameters(kToolkitVersion, body);
  // One canonical member for the cylinders, and one for each cap.
  const int canonical = 1 + static_cast<int>(caps.size());
  ToolkitTopolMakeFeat(parameters, members, labels, canonical, identifier * 10,
                       {.unders = unders, .under_labels = underLabels, .type = GYX_feat_complex_c});
  return joint;
}

// The walls of a closed box, as the box builders give them.
struct BoxWall {
  // Filled by position, so the order counts. `inner` is the x of the wall's inside; `end` and
  // `bendEnd` are how far the wall and the bend reach to each side of y = 0; `bendTop` is the z at
  // which the wall begins, and `height` is measured from there, not from the base.
  double inner, end, bendEnd, bendTop, height;
};

// A closed box: the profile, across x from the middle of the base, is swept along one side,
// and its wall runs on past the bends at both ends; the side is turned a quarter about z for
// each of the others.
Tag MakeClosedBox(const Corners& profile, const BoxWall& wall, int walls) {
  const auto side = [&](int turn) {
    // The bar is swept from y = 0, so it is moved back by half its length to lie evenly about the
    // x axis. Turned() relies on this, as it turns the picks about the origin.
    const Tag part = MakeProfiledBar(profile, 2 * wall.bendEnd);
    MoveBody(part, {0, -wall.bendEnd, 0});
    // This block carries the wall from the bend's end at y = bendEnd on to y = end, and the next
    // one does the same on the negative side. Both start at bendTop, so below them the corner
    // between two bends stays open.
    UniteBodies(part, MakeBlock(kSheetThickness, wall.end - wall.bendEnd, wall.height,
                                {wall.inner, wall.bendEnd, wall.bendTop}));
    UniteBodies(part, MakeBlock(kSheetThickness, wall.end - wall.bendEnd, wall.height,
                                {wall.inner, -wall.end, wall.bendTop}));
    // Turned last, when the side is whole, so that all sides are built in the same place. The
    // angle has to match the case of the same number in Turned(), or the picks land on another
    // wall.
    if (turn) TurnBody(part, {0, 0, 0}, {0, 0, 1}, turn * kQuarter);
    return part;
  };
  const Tag body = side(0);
  // Each side brings its own half of the base, from the middle outwards, and these overlap around
  // the origin, so that together they make one base.
  for (int turn = 1; turn < walls; ++turn) UniteBodies(body, side(turn));
  return body;
}

}  // namespace

// A block whose large faces are the two layers and whose four narrow faces are the borders. When
// turned, the body is skewed before any face is picked, and each point goes through the same skew,
// so the points can be written for the block as it was made.
SheetMetalPlate::SheetMetalPlate(bool turned) {
  body = MakeBlock(kLength, kWidth, kThickness);
  if (turned) TurnSkew(body);
  const auto at = [&](const SLB_vector_s& point) {
    return FaceAt(body, turned ? Skewed(point) : point);
  };
  bottom = at({kLength / 2, kWidth / 2, 0});
  top = at({kLength / 2, kWidth / 2, kThickness});
  const double middle = kThickness / 2;
  // Half the thickness up, each point lies well inside its narrow face and off the edges that it
  // shares with the layers. They are the ends at x = 0 and x = kLength, then the sides at y = 0
  // and y = kWidth.
  const std::vector<Tag> borders = {at({0, kWidth / 2, middle}), at({kLength, kWidth / 2, middle}),
                                    at({kLength / 2, 0, middle}),
                                    at({kLength / 2, kWidth, middle})};
  plate = MakeSheetPlate(body, bottom, top, borders, 1, kThickness);
}

// The roll's axis stands at x = kFlatEnd, z = kRollRadius, and the angle starts from straight
// below it. At kRollRadius an angle of 0 gives (kFlatEnd, y, 0), where the flat plate's bottom
// ends, and a quarter turn gives (kFlatEnd + kRollRadius, y, kRollRadius), the far corner of the
// profile.
SLB_vector_s SheetMetalRolledPlate::OnRoll(double radius, double angle, double y) {
  return {kFlatEnd + radius * std::sin(angle), y, kRollRadius - radius * std::cos(angle)};
}

// Used for directions as well as points, the cutting plane's normal among them, which is right
// only while the skew is a turn about the origin that moves nothing along.
SLB_vector_s SheetMetalRolledPlate::Placed(const SLB_vector_s& vector) const {
  return turned ? Skewed(vector) : vector;
}

// A flat plate that runs smoothly into a quarter roll, the two meeting directly with no bend
// between them. The order matters: the body is skewed, then cut along the seam, and only then are
// its faces picked, since before the cut the front of the flat and the front of the roll are one
// face.
SheetMetalRolledPlate::SheetMetalRolledPlate(bool turned) : turned(turned) {
  constexpr double kInside = kRollRadius - kSheetThickness;
  body = MakeProfiledBar({{0, 0},
                          {kFlatEnd, 0, kQuarter},
                          {kFlatEnd + kRollRadius, kRollRadius},
                          {kFlatEnd + kInside, kRollRadius, -kQuarter},
                          {kFlatEnd, kSheetThickness},
                          {0, kSheetThickness}},
                         kDepth);
  if (turned) TurnSkew(body);
  // The kernel keeps each side as one planar face: cut it where the flat plate ends.
  const SLBUtils kernel;
  // The plane goes through the skew with the body, so that it still crosses it just where the arcs
  // begin.
  const SLB_vector_s origin = Placed({kFlatEnd, 0, 0}), normal = Placed({1, 0, 0});
  const Tag plane =
      kernel.PlaneCreate({origin.x, origin.y, origin.z}, Dir(normal.x, normal.y, normal.z));
  ZELMOBody(body).ImprintPlane(plane);
  kernel.EntityDelete(plane);

  const auto face = [&](const SLB_vector_s& point) { return FaceAt(body, Placed(point)); };
  const double middle = kDepth / 2, half = kSheetThickness / 2;
  // Halfway is 45 degrees round the roll, and `inPlate` is the radius in the middle of the sheet,
  // for picks on the side faces and on the end of the roll.
  const double halfway = kQuarter / 2, inPlate = kRollRadius - half;
  flatBottom = face({kFlatEnd / 2, middle, 0});
  flatTop = face({kFlatEnd / 2, middle, kSheetThickness});
  rollOutside = face(OnRoll(kRollRadius, halfway, middle));
  rollInside = face(OnRoll(kInside, halfway, middle));
  flatEnd = face({0, middle, half});
  // The end of the roll is the flat face a full quarter round, level with the axis, so its z is
  // kRollRadius.
  rollEnd = face({kFlatEnd + inPlate, middle, kRollRadius});
  flatFront = face({kFlatEnd / 2, 0, half});
  flatBack = face({kFlatEnd / 2, kDepth, half});
  rollFront = face(OnRoll(inPlate, halfway, 0));
  rollBack = face(OnRoll(inPlate, halfway, kDepth));
  // The seams are the short edges that the imprint leaves across the thickness at the front and
  // the back.
  frontSeam = EdgeAt(body, Placed({kFlatEnd, 0, half}));
  backSeam = EdgeAt(body, Placed({kFlatEnd, kDepth, half}));

  // The first layers are the flat's bottom and the roll's outside, which run into each other at
  // the seam. Swapping the layers of one plate alone would pair opposite sides of the sheet.
  flat = MakeSheetPlate(body, flatBottom, flatTop, {flatEnd, flatFront, flatBack}, 1);
  roll = MakeSheetPlate(body, rollOutside, rollInside, {rollEnd, rollFront, rollBack}, 2);
  // The roll is a plate itself, so the joint asks for no radius and no bend feature is made.
  joint = ToolkitPlateMakeJoint(kToolkitVersion, flat, roll, 3, {});
}

// A channel 40 wide, 30 high and 20 deep, of a sheet 2 thick. The two arcs of a bend share one
// axis, at x = 5 or x = 35 and z = 5, with radii of 5 outside and 3 inside. The front and back
// faces run round the whole profile, so they are not given as borders of any one plate.
SheetMetalChannel::SheetMetalChannel() {
  body = MakeProfiledBar({{5, 0},
                          {35, 0, kQuarter},
                          {40, 5},
                          {40, 30},
                          {38, 30},
                          {38, 5, -kQuarter},
                          {35, 2},
                          {5, 2, -kQuarter},
                          {2, 5},
                          {2, 30},
                          {0, 30},
                          {0, 5, kQuarter}},
                         20);
  baseBottom = FaceAt(body, {20, 10, 0});
  baseTop = FaceAt(body, {20, 10, 2});
  leftOutside = FaceAt(body, {0, 10, 20});
  leftInside = FaceAt(body, {2, 10, 20});
  rightInside = FaceAt(body, {38, 10, 20});
  rightOutside = FaceAt(body, {40, 10, 20});
  leftTop = FaceAt(body, {1, 10, 30});
  rightTop = FaceAt(body, {39, 10, 30});

  // Both ends of the base run into bends, so it has no borders; each wall has just its top.
  base = MakeSheetPlate(body, baseBottom, baseTop, {}, 1);
  left = MakeSheetPlate(body, leftOutside, leftInside, {leftTop}, 2);
  right = MakeSheetPlate(body, rightOutside, rightInside, {rightTop}, 3);
  // Measured from a bend's axis. With a radius of 3 the inset is 2.121, so the left inner cylinder
  // is picked at x = 2.879 and the right one at x = 37.121, both at z = 2.879.
  const double inset = kSheetBendRadius * std::numbers::sqrt2 / 2;
  const double outerInset = (kSheetBendRadius + kSheetThickness) * std::numbers::sqrt2 / 2;
  leftJoint =
      JoinPlates(body, base, left, 4, FaceAt(body, {5 - inset, 10, 5 - inset}),
                 FaceAt(body, {5 - outerInset, 10, 5 - outerInset}), {baseBottom, leftOutside});
  rightJoint =
      JoinPlates(body, base, right, 5, FaceAt(body, {35 + inset, 10, 5 - inset}),
                 FaceAt(body, {35 + outerInset, 10, 5 - outerInset}), {baseBottom, rightOutside});
}

// A foot, a wall, a shelf that leads off the other way, and an upstand at the shelf's end. The
// first two corners are bends with an arc on both sides; at the third only the inside is rounded,
// by a radius of 3, and the outside is a square corner at (-35, 28). The plates are made without
// joints or bend features.
SheetMetalShelf::SheetMetalShelf() {
  body = MakeProfiledBar({{5, 0},
                          {40, 0},
                          {40, 2},
                          {5, 2, -kQuarter},
                          {2, 5},
                          {2, 25, kQuarter},
                          {-3, 30},
                          {-30, 30, -kQuarter},
                          {-33, 33},
                          {-33, 50},
                          {-35, 50},
                          {-35, 28},
                          {-3, 28, -kQuarter},
                          {0, 25},
                          {0, 5, kQuarter}},
                         20);
  footTop = FaceAt(body, {20, 10, 2});
  wallInside = FaceAt(body, {2, 10, 15});
  shelfTop = FaceAt(body, {-15, 10, 30});
  upstandInside = FaceAt(body, {-33, 10, 40});
  // The first layers lie on one side of the sheet all along: the foot's bottom, the wall at x = 0,
  // the shelf's underside at z = 28 and the upstand at x = -35. Only the upstand is given a
  // border, its top at z = 50.
  foot = MakeSheetPlate(body, FaceAt(body, {20, 10, 0}), footTop, {}, 1);
  wall = MakeSheetPlate(body, FaceAt(body, {0, 10, 15}), wallInside, {}, 2);
  shelf = MakeSheetPlate(body, FaceAt(body, {-15, 10, 28}), shelfTop, {}, 3);
  upstand = MakeSheetPlate(body, FaceAt(body, {-35, 10, 40}), upstandInside,
                           {FaceAt(body, {-34, 10, 50})}, 4);
}

// An L of a foot and a wall around a bend whose axis is at x = 5, z = 5. The foot's picks lie at
// half of footEnd, and its flat faces begin at x = 5, so footEnd has to be more than 10; the wall
// has to rise above 5.
SheetMetalBracket::SheetMetalBracket(const SheetMetalBracketSize& size) {
  const double end = size.footEnd, top = size.wallTop, middle = size.depth / 2;
  body = MakeProfiledBar(
      {{5, 0}, {end, 0}, {end, 2}, {5, 2, -kQuarter}, {2, 5}, {2, top}, {0, top}, {0, 5, kQuarter}},
      size.depth);
  // OnBend answers for a part 20 deep, so its y is replaced by the middle of this one.
  const auto onBend = [&](double radius) {
    SLB_vector_s point = OnBend(radius);
    point.y = middle;
    return point;
  };
  inner = FaceAt(body, onBend(kSheetBendRadius));
  outer = FaceAt(body, onBend(kSheetBendRadius + kSheetThickness));
  footBottom = FaceAt(body, {end / 2, middle, 0});
  footTop = FaceAt(body, {end / 2, middle, 2});
  // Half way between the end of the bend at z = 5 and the top: a wall of 30 is picked at 17.5.
  wallOutside = FaceAt(body, {0, middle, top / 2 + 2.5});
  wallInside = FaceAt(body, {2, middle, top / 2 + 2.5});
  footEnd = FaceAt(body, {end, middle, 1});
  wallTop = FaceAt(body, {1, middle, top});

  foot = MakeSheetPlate(body, footBottom, footTop, {footEnd}, 1);
  wall = MakeSheetPlate(body, wallOutside, wallInside, {wallTop}, 2);
  // The same joint and feature as JoinPlates makes, but that gives back only the joint, and the
  // feature's tag is needed too: the slotted bracket deletes the feature by it and makes another.
  joint = ToolkitPlateMakeJoint(kToolkitVersion, foot, wall, 3,
                                {.has_radius = true,
                                 .radius = kSheetBendRadius,
                                 .axis_type = GYX_joint_axis_inside_offset_c});
  const std::vector<Tag> bend = {outer, inner};
  FeatureMultipleBodyParameters parameters = SingleBodyParameters(kToolkitVersion, body);
  bendFeature = ToolkitTopolMakeFeat(
      parameters, bend, std::vector(bend.size(), 1), 1, 30,
      {.unders = {footBottom, wallOutside}, .under_labels = {1, 2}, .type = GYX_feat_complex_c});
}

// Cuts a slot through the bend of the finished bracket, from y = 8 to y = 12 and 20 far into both
// foot and wall. The bracket's plates and joint stay and gain borders, while its bend feature is
// made anew. The bracket has to reach beyond 20 in the foot and the wall, and its depth has to
// take in the picks at y = 4 and y = 16.
SheetMetalSlottedBracket::SheetMetalSlottedBracket(double wallTilt) {
  constexpr double kSide1 = 8, kSide2 = 12, kSlotEnd = 20, kPast = 1;
  // The block is 21 by 4 by 21 and starts at (-1, 8, -1), so it ends at x = 20 and z = 20.
  // Beginning 1 outside keeps its faces off the body's own at x = 0 and z = 0.
  SubtractBody(body, MakeBlock(kSlotEnd + kPast, kSide2 - kSide1, kSlotEnd + kPast,
                               {-kPast, kSide1, -kPast}));
  if (wallTilt != 0) {
    // A wedge off the wall's side, thin at the bend and 15 * tilt thick at the slot's end, made
    // across x and turned into place.
    const double lean = (kSlotEnd - 5) * wallTilt;
    // A tilt of 0.1 gives a lean of 1.5: the wedge has no thickness at z = 5 and takes the side
    // from y = 8 to y = 6.5 at z = 20.
    const Tag wedge = MakeProfiledBar({{kSide1, 5}, {kSide1, kSlotEnd}, {kSide1 - lean, kSlotEnd}},
                                      2 + 2 * kPast);
    // The turn carries the profile's x over to y, and the bar's depth of 4 to x from -4 to 0. The
    // move by 3 then lays it from x = -1 to x = 3, which is 1 past the wall on either side.
    TurnBody(wedge, {0, 0, 0}, {0, 0, 1}, kQuarter);
    MoveBody(wedge, {2 + kPast, 0, 0});
    SubtractBody(body, wedge);
  }
  // The kernel would keep each side of the slot as one planar face: cut it where the bend begins.
  const SLBUtils kernel;
  // The plane across x parts the foot's sides from the bend's at x = 5, and the plane across z
  // parts the wall's sides from the bend's at z = 5. Without them the picks for foot, bend and
  // wall on one side of the slot could give the same face.
  for (const Dir& normal : {Dir::XAxis(), Dir::ZAxis()}) {
    const Tag plane = kernel.PlaneCreate({5, 0, 5}, normal);
    ZELMOBody(body).ImprintPlane(plane);
    kernel.EntityDelete(plane);
  }
  // The middle of the sheet half way round the bend, at a radius of 4: 5 - 4 * 0.7071 = 2.172 for
  // both x and z.
  const double middle = 5 - (kSheetBendRadius + kSheetThickness / 2) * std::numbers::sqrt2 / 2;
  footSide1 = FaceAt(body, {10, kSide1, 1});
  bendSide1 = FaceAt(body, {middle, kSide1, middle});
  // The pick is at z = 10, which is 5 above the start of the wedge, so the tilted side has moved
  // by 5 * wallTilt there. With a tilt of 0.1 it is found at y = 7.5.
  wallSide1 = FaceAt(body, {1, kSide1 - 5 * wallTilt, 10});
  footSide2 = FaceAt(body, {10, kSide2, 1});
  bendSide2 = FaceAt(body, {middle, kSide2, middle});
  wallSide2 = FaceAt(body, {1, kSide2, 10});
  footSlotEnd = FaceAt(body, {kSlotEnd, 10, 1});
  wallSlotEnd = FaceAt(body, {1, 10, kSlotEnd});
  // The plates come from the bracket's constructor, so the slot's faces are added to the borders
  // they have: two sides and the end for each.
  ToolkitPlateAddBorderFaces(kToolkitVersion, foot, {footSide1, footSide2, footSlotEnd});
  ToolkitPlateAddBorderFaces(kToolkitVersion, wall, {wallSide1, wallSide2, wallSlotEnd});

  // The slot parts each cylinder in two; the bend is made again over all its faces.
  GYX_FEAT_delete(bendFeature);
  const auto onBend = [&](double radius, double y) {
    SLB_vector_s point = OnBend(radius);
    point.y = y;
    return FaceAt(body, point);
  };
  // One y on either side of the slot. The members `inner` and `outer` are picked again and now
  // stand for the near halves.
  constexpr double kNear = 4, kFar = 16;
  inner = onBend(kSheetBendRadius, kNear);
  outer = onBend(kSheetBendRadius + kSheetThickness, kNear);
  // Four pieces of cylinder and the bend's two sides in the slot, all under label 1, so the
  // feature still has one canonical member.
  const std::vector<Tag> bend = {outer,
                                 inner,
                                 onBend(kSheetBendRadius + kSheetThickness, kFar),
                                 onBend(kSheetBendRadius, kFar),
                                 bendSide1,
                                 bendSide2};
  FeatureMultipleBodyParameters parameters = SingleBodyParameters(kToolkitVersion, body);
  // Takes the identifier 30 again, which the deleted feature had.
  bendFeature = ToolkitTopolMakeFeat(
      parameters, bend, std::vector(bend.size(), 1), 1, 30,
      {.unders = {footBottom, wallOutside}, .under_labels = {1, 2}, .type = GYX_feat_complex_c});
}

// A base with walls at high x and high y that leave their common corner open, and on request a
// third wall at low y. One profile serves for all walls, turned and moved into place. The shape
// also decides whether the bends' end caps belong to the bend features, in which case the walls'
// steps become borders. The third wall is joined last, so the first two have the same identifiers
// with or without it.
SheetMetalTray::SheetMetalTray(const SheetMetalTrayShape& shape) {
  constexpr double kOuter = kWallInner + kSheetThickness;
  // The axis of a lower bend stands at kBendStart across and kBendTop up. kBendTop is also the
  // outer radius, as the base's bottom lies at z = 0, and the insets further down use it so.
  constexpr double kBendStart = kWallInner - kSheetBendRadius;
  constexpr double kBendTop = kSheetBendRadius + kSheetThickness;
  constexpr double kWallHeight = kWallTop - kBendTop;
  const bool withNearWall = shape.nearWall;
  // The base with one bend and one wall, across x; turned a quarter about z for the others.
  const Corners profile = {{0, 0},
                           {kBendStart, 0, kQuarter},
                           {kOuter, kBendTop},
                           {kOuter, kWallTop},
                           {kWallInner, kWallTop},
                           {kWallInner, kBendTop, -kQuarter},
                           {kBendStart, kSheetThickness},
                           {0, kSheetThickness}};
  body = MakeProfiledBar(profile, kBendEnd);
  const Tag across = MakeProfiledBar(profile, kBendEnd);
  // The quarter turn sends the bar's depth to negative x, from -kBendEnd to 0, and the move brings
  // it back over the first bar, so that both cover the same square of base.
  TurnBody(across, {0, 0, 0}, {0, 0, 1}, kQuarter);
  MoveBody(across, {kBendEnd, 0, 0});
  UniteBodies(body, across);
  // The walls run on past the bends' ends.
  UniteBodies(body, MakeBlock(kSheetThickness, shape.xWallEnd - kBendEnd, kWallHeight,
                              {kWallInner, kBendEnd, kBendTop}));
  // The x wall ends where the shape says, but this one at the fixed kWallEnd.
  UniteBodies(body, MakeBlock(kWallEnd - kBendEnd, kSheetThickness, kWallHeight,
                              {kBendEnd, kWallInner, kBendTop}));
  // The near wall faces the other way, so its outside lies at a lower y than its inside.
  const double nearOuter = kNearInner - kSheetThickness;
  if (withNearWall) {
    const Tag near = MakeProfiledBar(profile, kBendEnd);
    // Turned the other way, the profile runs towards negative y. After the move the bend's axis
    // lies at y = kBendEnd - kBendStart, and the picks for the near bend count on that being 0.
    TurnBody(near, {0, 0, 0}, {0, 0, 1}, -kQuarter);
    MoveBody(near, {0, kBendEnd, 0});
    UniteBodies(body, near);
    // Carries the x wall from y = 0 down to kNearEnd, which is negative, so its sign is changed to
    // give the length.
    UniteBodies(
        body, MakeBlock(kSheetThickness, -kNearEnd, kWallHeight, {kWallInner, kNearEnd, kBendTop}));
    UniteBodies(body, MakeBlock(kWallEnd - kBendEnd, kSheetThickness, kWallHeight,
                                {kBendEnd, nearOuter, kBendTop}));
  }

  // Half of kBendEnd lies within the reach of both bends, and `up` is half way up the flat part of
  // a wall, so these picks keep clear of the bends and the open corner.
  const double middle = kBendEnd / 2, up = (kBendTop + kWallTop) / 2;
  baseBottom = FaceAt(body, {middle, middle, 0});
  baseTop = FaceAt(body, {middle, middle, kSheetThickness});
  xWallInside = FaceAt(body, {kWallInner, middle, up});
  xWallOutside = FaceAt(body, {kOuter, middle, up});
  yWallInside = FaceAt(body, {middle, kWallInner, up});
  yWallOutside = FaceAt(body, {middle, kOuter, up});
  xWallTop = FaceAt(body, {kWallInner + 1, middle, kWallTop});
  yWallTop = FaceAt(body, {middle, kWallInner + 1, kWallTop});
  xWallEnd = FaceAt(body, {kWallInner + 1, shape.xWallEnd, up});
  yWallEnd = FaceAt(body, {kWallEnd, kWallInner + 1, up});

  base = MakeSheetPlate(body, baseBottom, baseTop, {}, 1);
  std::vector<Tag> xBorders = {xWallTop, xWallEnd};
  std::vector<Tag> yBorders = {yWallTop, yWallEnd};
  // Without the near wall, the x wall ends at y = 0 in one flat face with the base and the bend,
  // which is not the border of a single plate, so it is left out.
  if (withNearWall) {
    xWallNearEnd = FaceAt(body, {kWallInner + 1, kNearEnd, up});
    xBorders.push_back(xWallNearEnd);
  }
  if (shape.capsInBends) {
    // The steps are the undersides of the walls where they run on past the bends: they face down
    // at kBendTop, between the bend's end and the wall's end. Such a step exists only if the wall
    // is longer than the bend.
    xWallStep = FaceAt(body, {kWallInner + 1, (kBendEnd + shape.xWallEnd) / 2, kBendTop});
    yWallStep = FaceAt(body, {(kBendEnd + kWallEnd) / 2, kWallInner + 1, kBendTop});
    xBorders.push_back(xWallStep);
    yBorders.push_back(yWallStep);
  }
  xWall = MakeSheetPlate(body, xWallOutside, xWallInside, xBorders, 2);
  yWall = MakeSheetPlate(body, yWallOutside, yWallInside, yBorders, 3);
  // Distances from the bend's axis to points half way round, for the inner and the outer cylinder.
  const double inset = kSheetBendRadius * std::numbers::sqrt2 / 2;
  const double outerInset = kBendTop * std::numbers::sqrt2 / 2;
  const Tag xInner = FaceAt(body, {kBendStart + inset, middle, kBendTop - inset});
  const Tag xOuter = FaceAt(body, {kBendStart + outerInset, middle, kBendTop - outerInset});
  const Tag yInner = FaceAt(body, {middle, kBendStart + inset, kBendTop - inset});
  const Tag yOuter = FaceAt(body, {middle, kBendStart + outerInset, kBendTop - outerInset});
  if (shape.capsInBends) {
    // Half way round each bend, in the plane of its end at the corner.
    const double onCap = (kSheetBendRadius + kSheetThickness / 2) * std::numbers::sqrt2 / 2;
    // A cap is the flat end of a bend at kBendEnd, picked at the middle radius so that the point
    // lies between the two cylinders.
    xCap = FaceAt(body, {kBendStart + onCap, kBendEnd, kBendTop - onCap});
    yCap = FaceAt(body, {kBendEnd, kBendStart + onCap, kBendTop - onCap});
    // The cylinders take label 1 and the cap 2; of the unders the base's bottom is 1, the wall's
    // outside 2 and the step 3.
    xJoint = JoinPlatesOverCaps(body, base, xWall, 4, {xOuter, xInner}, {xCap},
                                {baseBottom, xWallOutside, xWallStep});
    yJoint = JoinPlatesOverCaps(body, base, yWall, 5, {yOuter, yInner}, {yCap},
                                {baseBottom, yWallOutside, yWallStep});
  } else {
    xJoint = JoinPlates(body, base, xWall, 4, xInner, xOuter, {baseBottom, xWallOutside});
    yJoint = JoinPlates(body, base, yWall, 5, yInner, yOuter, {baseBottom, yWallOutside});
  }
  // The joining functions give back the joint, so the bend's feature is looked up by its
  // identifier. It is the null tag when the body has no such feature.
  const auto feature = [&](int identifier) {
    std::vector<Tag> found;
    ToolkitPartFindFeats(body, identifier, found);
    return found.empty() ? kNullTag : found.front();
  };
  // Joints 4 and 5 made the features 40 and 50.
  xBend = feature(40);
  yBend = feature(50);
  // What follows picks faces that exist only with the near wall.
  if (!withNearWall) return;
  nearWallInside = FaceAt(body, {middle, kNearInner, up});
  nearWallOutside = FaceAt(body, {middle, nearOuter, up});
  nearWallTop = FaceAt(body, {middle, kNearInner - 1, kWallTop});
  nearWallEnd = FaceAt(body, {kWallEnd, kNearInner - 1, up});
  nearWall = MakeSheetPlate(body, nearWallOutside, nearWallInside, {nearWallTop, nearWallEnd}, 6);
  // The near bend's axis lies at y = 0.
  nearJoint = JoinPlates(body, base, nearWall, 7, FaceAt(body, {middle, -inset, kBendTop - inset}),
                         FaceAt(body, {middle, -outerInset, kBendTop - outerInset}),
                         {baseBottom, nearWallOutside});
}

// The point turned about z by as many quarters as the wall's number, anticlockwise seen from
// above. A point at (50, 0, z) goes to (0, 50, z) for wall 1, (-50, 0, z) for wall 2 and (0, -50,
// z) for wall 3. Other numbers leave it where it is, as 0 does.
SLB_vector_s SheetMetalBox::Turned(int wall, double x, double y, double z) {
  switch (wall) {
    case 1:
      return {-y, x, z};
    case 2:
      return {-x, -y, z};
    case 3:
      return {y, -x, z};
    default:
      return {x, y, z};
  }
}

// A base with a wall on each side and the corners between them open. The sides are one shape
// turned about the origin, so each face is written once, for the wall at high x, and Turned()
// finds it on the others. Arrays are indexed by that wall number, and so are the identifiers.
SheetMetalBox::SheetMetalBox() {
  constexpr double kOuter = kWallInner + kSheetThickness;
  constexpr double kBendStart = kWallInner - kSheetBendRadius;
  constexpr double kBendTop = kSheetBendRadius + kSheetThickness;
  constexpr double kWallHeight = kWallTop - kBendTop;
  // The base's half across x with the bend and wall at x = 50, then turned for the others.
  const Corners profile = {{0, 0},
                           {kBendStart, 0, kQuarter},
                           {kOuter, kBendTop},
                           {kOuter, kWallTop},
                           {kWallInner, kWallTop},
                           {kWallInner, kBendTop, -kQuarter},
                           {kBendStart, kSheetThickness},
                           {0, kSheetThickness}};
  body = MakeClosedBox(profile, {kWallInner, kWallEnd, kBendEnd, kBendTop, kWallHeight}, kWalls);

  const double up = (kBendTop + kWallTop) / 2;
  baseBottom = FaceAt(body, {0, 0, 0});
  baseTop = FaceAt(body, {0, 0, kSheetThickness});
  // All four edges of the base run into bends, so there are no borders to give.
  base = MakeSheetPlate(body, baseBottom, baseTop, {}, 1);
  const double inset = kSheetBendRadius * std::numbers::sqrt2 / 2;
  const double outerInset = kBendTop * std::numbers::sqrt2 / 2;
  // Half way round a bend, in the plane of its end.
  const double onCap = (kSheetBendRadius + kSheetThickness / 2) * std::numbers::sqrt2 / 2;
  for (int wall = 0; wall < kWalls; ++wall) {
    inside[wall] = FaceAt(body, Turned(wall, kWallInner, 0, up));
    outside[wall] = FaceAt(body, Turned(wall, kOuter, 0, up));
    tops[wall] = FaceAt(body, Turned(wall, kWallInner + 1, 0, kWallTop));
    // Start is the end at negative y and finish the one at positive y, both before the turn. Seen
    // from above, the finish of one wall therefore comes next to the start of the following one.
    startEnds[wall] = FaceAt(body, Turned(wall, kWallInner + 1, -kWallEnd, up));
    finishEnds[wall] = FaceAt(body, Turned(wall, kWallInner + 1, kWallEnd, up));
    // The bends' caps are given to the wall's plate as borders, where the tray can make them
    // members of the bend's feature instead.
    startCaps[wall] = FaceAt(body, Turned(wall, kBendStart + onCap, -kBendEnd, kBendTop - onCap));
    finishCaps[wall] = FaceAt(body, Turned(wall, kBendStart + onCap, kBendEnd, kBendTop - onCap));
    walls[wall] = MakeSheetPlate(
        body, outside[wall], inside[wall],
        {tops[wall], startEnds[wall], finishEnds[wall], startCaps[wall], finishCaps[wall]},
        2 + wall);
    // Plates take 2 to 5 and joints 6 to 9. Wall 3 has plate 5, joint 9 and feature 90. The steps
    // of four have to stay as wide as the number of walls, or two identifiers would meet.
    joints[wall] =
        JoinPlates(body, base, walls[wall], 6 + wall,
                   FaceAt(body, Turned(wall, kBendStart + inset, 0, kBendTop - inset)),
                   FaceAt(body, Turned(wall, kBendStart + outerInset, 0, kBendTop - outerInset)),
                   {baseBottom, outside[wall]});
  }
}

// A base with two walls, each of which bends outwards at its top into a lip. The lower bend curves
// round the inside of the tray and the upper one round the outside, so the layer that is outermost
// changes over from one bend to the next.
SheetMetalLippedTray::SheetMetalLippedTray() {
  constexpr double kOuter = kWallInner + kSheetThickness;
  constexpr double kBendStart = kWallInner - kSheetBendRadius;
  constexpr double kBendTop = kSheetBendRadius + kSheetThickness;
  // The upper bend's axis stands outside the wall, one inner radius from its outer face and level
  // with kStep. From there the wall's outside is at the inner radius, and its inside is a sheet's
  // thickness further.
  constexpr double kLipStart = kOuter + kSheetBendRadius;
  // The base with one wall and its lip, across x; turned a quarter about z for the other.
  const Corners profile = {{0, 0},
                           {kBendStart, 0, kQuarter},
                           {kOuter, kBendTop},
                           {kOuter, kStep, -kQuarter},
                           {kLipStart, kLipBottom},
                           {kLipEnd, kLipBottom},
                           {kLipEnd, kLipTop},
                           {kLipStart, kLipTop, kQuarter},
                           {kWallInner, kStep},
                           {kWallInner, kBendTop, -kQuarter},
                           {kBendStart, kSheetThickness},
                           {0, kSheetThickness}};
  body = MakeProfiledBar(profile, kBendEnd);
  const Tag across = MakeProfiledBar(profile, kBendEnd);
  TurnBody(across, {0, 0, 0}, {0, 0, 1}, kQuarter);
  MoveBody(across, {kBendEnd, 0, 0});
  UniteBodies(body, across);
  // Past the bends the walls rise only to kStep, where the upper bend begins, so each ends in a
  // narrow face on top beyond its lip.
  const double wallHeight = kStep - kBendTop;
  UniteBodies(body, MakeBlock(kSheetThickness, kWallEnd - kBendEnd, wallHeight,
                              {kWallInner, kBendEnd, kBendTop}));
  UniteBodies(body, MakeBlock(kWallEnd - kBendEnd, kSheetThickness, wallHeight,
                              {kBendEnd, kWallInner, kBendTop}));

  const double middle = kBendEnd / 2, up = (kBendTop + kStep) / 2;
  const double lipMiddle = (kLipStart + kLipEnd) / 2, lipHalf = (kLipBottom + kLipTop) / 2;
  baseBottom = FaceAt(body, {middle, middle, 0});
  baseTop = FaceAt(body, {middle, middle, kSheetThickness});
  xWallInside = FaceAt(body, {kWallInner, middle, up});
  xWallOutside = FaceAt(body, {kOuter, middle, up});
  yWallInside = FaceAt(body, {middle, kWallInner, up});
  yWallOutside = FaceAt(body, {middle, kOuter, up});
  xLipBottom = FaceAt(body, {lipMiddle, middle, kLipBottom});
  xLipTop = FaceAt(body, {lipMiddle, middle, kLipTop});
  yLipBottom = FaceAt(body, {middle, lipMiddle, kLipBottom});
  yLipTop = FaceAt(body, {middle, lipMiddle, kLipTop});
  xLipEnd = FaceAt(body, {kLipEnd, middle, lipHalf});
  yLipEnd = FaceAt(body, {middle, kLipEnd, lipHalf});
  const double inWall = kWallInner + kSheetThickness / 2;
  const double onStep = (kBendEnd + kWallEnd) / 2;
  xWallEnd = FaceAt(body, {inWall, kWallEnd, up});
  yWallEnd = FaceAt(body, {kWallEnd, inWall, up});
  // Half way between the bend's end and the wall's end, on that narrow top face at kStep.
  xWallStep = FaceAt(body, {inWall, onStep, kStep});
  yWallStep = FaceAt(body, {onStep, inWall, kStep});

  base = MakeSheetPlate(body, baseBottom, baseTop, {}, 1);
  xWall = MakeSheetPlate(body, xWallOutside, xWallInside, {xWallEnd, xWallStep}, 2);
  yWall = MakeSheetPlate(body, yWallOutside, yWallInside, {yWallEnd, yWallStep}, 3);
  // The lip's bottom is the first layer because the wall's outside runs into it round the upper
  // bend, and the lip's top carries on the wall's inside.
  xLip = MakeSheetPlate(body, xLipBottom, xLipTop, {xLipEnd}, 4);
  yLip = MakeSheetPlate(body, yLipBottom, yLipTop, {yLipEnd}, 5);
  const double inset = kSheetBendRadius * std::numbers::sqrt2 / 2;
  const double outerInset = kBendTop * std::numbers::sqrt2 / 2;
  // The tags of the joints are not kept, in contrast to the other trays and boxes.
  JoinPlates(body, base, xWall, 6, FaceAt(body, {kBendStart + inset, middle, kBendTop - inset}),
             FaceAt(body, {kBendStart + outerInset, middle, kBendTop - outerInset}),
             {baseBottom, xWallOutside});
  JoinPlates(body, base, yWall, 7, FaceAt(body, {middle, kBendStart + inset, kBendTop - inset}),
             FaceAt(body, {middle, kBendStart + outerInset, kBendTop - outerInset}),
             {baseBottom, yWallOutside});
  // The upper bends turn the other way: their inside cylinder meets the walls' outsides.
  JoinPlates(body, xWall, xLip, 8, FaceAt(body, {kLipStart - inset, middle, kStep + inset}),
             FaceAt(body, {kLipStart - outerInset, middle, kStep + outerInset}),
             {xWallInside, xLipTop});
  // The axis is now at (kLipStart, kStep), and the bend lies inwards of it and above, so an inset
  // is taken from the first and added to the second.
  JoinPlates(body, yWall, yLip, 9, FaceAt(body, {middle, kLipStart - inset, kStep + inset}),
             FaceAt(body, {middle, kLipStart - outerInset, kStep + outerInset}),
             {yWallInside, yLipTop});
}

// The lipped tray's profile on all four sides, joined into a box. Each side gives two plates and
// two joints: the base to the wall, then the wall to the lip. The walls run on past the bends and
// the lips, so each has a step at kStep at both ends as well as an end face.
SheetMetalLippedBox::SheetMetalLippedBox() {
  constexpr double kOuter = kWallInner + kSheetThickness;
  constexpr double kBendStart = kWallInner - kSheetBendRadius;
  constexpr double kBendTop = kSheetBendRadius + kSheetThickness;
  constexpr double kLipStart = kOuter + kSheetBendRadius;
  constexpr double kWallHeight = kStep - kBendTop;
  // The base's half across x with the wall and lip at x = 50, then turned for the others.
  const Corners profile = {{0, 0},
                           {kBendStart, 0, kQuarter},
                           {kOuter, kBendTop},
                           {kOuter, kStep, -kQuarter},
                           {kLipStart, kLipBottom},
                           {kLipEnd, kLipBottom},
                           {kLipEnd, kLipTop},
                           {kLipStart, kLipTop, kQuarter},
                           {kWallInner, kStep},
                           {kWallInner, kBendTop, -kQuarter},
                           {kBendStart, kSheetThickness},
                           {0, kSheetThickness}};
  // The height given here stops at kStep, so that the pieces added at the ends stay below the
  // lips.
  body = MakeClosedBox(profile, {kWallInner, kWallEnd, kBendEnd, kBendTop, kWallHeight}, kWalls);

  const double up = (kBendTop + kStep) / 2;
  const double lipMiddle = (kLipStart + kLipEnd) / 2, lipHalf = (kLipBottom + kLipTop) / 2;
  const double inWall = kWallInner + kSheetThickness / 2;
  const double onStep = (kBendEnd + kWallEnd) / 2;
  baseBottom = FaceAt(body, {0, 0, 0});
  baseTop = FaceAt(body, {0, 0, kSheetThickness});
  base = MakeSheetPlate(body, baseBottom, baseTop, {}, 1);
  const double inset = kSheetBendRadius * std::numbers::sqrt2 / 2;
  const double outerInset = kBendTop * std::numbers::sqrt2 / 2;
  // Half way round a bend, in the plane of its end.
  const double onCap = (kSheetBendRadius + kSheetThickness / 2) * std::numbers::sqrt2 / 2;
  for (int wall = 0; wall < kWalls; ++wall) {
    inside[wall] = FaceAt(body, Turned(wall, kWallInner, 0, up));
    outside[wall] = FaceAt(body, Turned(wall, kOuter, 0, up));
    lipBottoms[wall] = FaceAt(body, Turned(wall, lipMiddle, 0, kLipBottom));
    lipTops[wall] = FaceAt(body, Turned(wall, lipMiddle, 0, kLipTop));
    lipEnds[wall] = FaceAt(body, Turned(wall, kLipEnd, 0, lipHalf));
    startEnds[wall] = FaceAt(body, Turned(wall, inWall, -kWallEnd, up));
    finishEnds[wall] = FaceAt(body, Turned(wall, inWall, kWallEnd, up));
    startSteps[wall] = FaceAt(body, Turned(wall, inWall, -onStep, kStep));
    finishSteps[wall] = FaceAt(body, Turned(wall, inWall, onStep, kStep));
    // At both ends the lower bend's cap borders the wall; the upper bend and the lip end in one
    // face, which borders the lip.
    std::vector<Tag> wallBorders = {startEnds[wall], finishEnds[wall], startSteps[wall],
                                    finishSteps[wall]};
    std::vector<Tag> lipBorders = {lipEnds[wall]};
    // The lower bend's cap is picked at the middle radius, and the shared end face of upper bend
    // and lip at the lip's middle, where it is sure to be clear of the wall.
    for (const double end : {-kBendEnd, kBendEnd}) {
      wallBorders.push_back(FaceAt(body, Turned(wall, kBendStart + onCap, end, kBendTop - onCap)));
      lipBorders.push_back(FaceAt(body, Turned(wall, lipMiddle, end, lipHalf)));
    }
    walls[wall] = MakeSheetPlate(body, outside[wall], inside[wall], wallBorders, 2 + wall);
    lips[wall] = MakeSheetPlate(body, lipBottoms[wall], lipTops[wall], lipBorders, 6 + wall);
    // Walls have plates 2 to 5 and lips 6 to 9; the lower joints take 10 to 13 and the upper ones
    // 14 to 17, so the upper bend of wall 3 is feature 170.
    lowerJoints[wall] =
        JoinPlates(body, base, walls[wall], 10 + wall,
                   FaceAt(body, Turned(wall, kBendStart + inset, 0, kBendTop - inset)),
                   FaceAt(body, Turned(wall, kBendStart + outerInset, 0, kBendTop - outerInset)),
                   {baseBottom, outside[wall]});
    // The upper bends turn the other way: their inside cylinder meets the walls' outsides.
    upperJoints[wall] =
        JoinPlates(body, walls[wall], lips[wall], 14 + wall,
                   FaceAt(body, Turned(wall, kLipStart - inset, 0, kStep + inset)),
                   FaceAt(body, Turned(wall, kLipStart - outerInset, 0, kStep + outerInset)),
                   {inside[wall], lipTops[wall]});
  }
}

namespace {

// The free plane through the point, imprinted on the body and deleted again.
void ImprintPlaneAt(Tag body, const Vec& point, const Dir& normal) {
  // The plane is a free entity that serves only as the cutter, and the edges it leaves on the body
  // do not need it afterwards.
  const SLBUtils kernel;
  const Tag plane = kernel.PlaneCreate(point, normal);
  ZELMOBody(body).ImprintPlane(plane);
  kernel.EntityDelete(plane);
}

}  // namespace

// A lipped box whose walls, upper bends and lips run out to mitres at the corners. The base and
// lower bends are swept as in the other boxes, but the upper part is made as a sheet cut on the
// mitres and then thickened. Its upper bends therefore end in caps that are neither flat across
// the box nor part of a plate, and these become members of the bend features.
SheetMetalMitredLippedBox::SheetMetalMitredLippedBox() {
  constexpr double kOuter = kWallInner + kSheetThickness;
  constexpr double kBendStart = kWallInner - kSheetBendRadius;
  constexpr double kBendTop = kSheetBendRadius + kSheetThickness;
  constexpr double kLipStart = kUpperAxisX;
  constexpr double kOuterRadius = kSheetBendRadius + kSheetThickness;
  constexpr double kFarther = 2 * kLipEnd;  // Past every mitre.
  const double s = std::numbers::sqrt2 / 2;
  // Half way round the upper bend, at a radius.
  const auto onUpperBend = [&](double radius, double y) {
    // The upper bend lies inwards of its axis and above it, so half way round is less in x and
    // more in z by the same amount.
    return SLB_vector_s{kUpperAxisX - radius * s, y, kUpperAxisZ + radius * s};
  };
  // Where the upper bend's finishing cap meets its outer cylinder half way round, and so where
  // the whole radial line of the cap half way round lies.
  const double capY = kUpperAxisX - kOuterRadius * s - kMitre;

  // Builds one side of the box in the place of wall 0 and turns it as a whole at the end.
  const auto side = [&](int turn) {
    // The base's half across x and the lower bend, along the bend's length.
    const Tag part = MakeProfiledBar({{0, 0},
                                      {kBendStart, 0, kQuarter},
                                      {kOuter, kBendTop},
                                      {kWallInner, kBendTop, -kQuarter},
                                      {kBendStart, kSheetThickness},
                                      {0, kSheetThickness}},
                                     2 * kBendEnd);
    MoveBody(part, {0, -kBendEnd, 0});
    // Above it the wall, the upper bend and the lip, their inner layers cut on the mitres and
    // thickened, so that every end stands across its layers.
    const Tag bar = MakeProfiledBar({{kOuter, kBendTop},
                                     {kOuter, kStep, -kQuarter},
                                     {kLipStart, kLipBottom},
                                     {kLipEnd, kLipBottom},
                                     {kLipEnd, kLipTop},
                                     {kLipStart, kLipTop, kQuarter},
                                     {kWallInner, kStep},
                                     {kWallInner, kBendTop}},
                                    2 * kFarther);
    // Laid evenly about y = 0, so that both mitre planes cross it and the picks at y = 0 fall
    // between them.
    MoveBody(bar, {0, -kFarther, 0});
    // The first plane is x - y = kMitre, the finishing mitre, where y = x - kMitre; the second is
    // x + y = kMitre, the same mirrored to negative y. The ends further down follow from it: the
    // lip's end at lipMiddle lies at y = lipMiddle - kMitre.
    ImprintPlaneAt(bar, {kMitre, 0, 0}, Dir(1, -1, 0));
    ImprintPlaneAt(bar, {kMitre, 0, 0}, Dir(1, 1, 0));
    std::vector<Tag> sheets;
    // The wall's inside, the upper bend's outer cylinder and the lip's top touch one another and
    // form one side of the sheet. They have to come out as a single sheet body, so any other
    // number counts as a failure.
    MustSucceed(FaceMakeSheetBodies({FaceAt(bar, {kWallInner, 0, (kBendTop + kStep) / 2}),
                                     FaceAt(bar, onUpperBend(kOuterRadius, 0)),
                                     FaceAt(bar, {(kLipStart + kLipEnd) / 2, 0, kLipTop})},
                                    SLB_FACE_make_sheet_bodies_o_s{.allow_disjoint = false},
                                    nullptr, sheets) &&
                        sheets.size() == 1
                    ? SLB_ERROR_none_c
                    : SLB_ERROR_operation_failed_c);
    // The bar was needed only for its faces, and the sheet made from them is used from here on.
    ZELMOBody(bar).Delete(kToolkitVersion);
    const Tag upper = sheets.front();
    // All the thickness goes to one side of the sheet, towards the wall's outside and the lip's
    // bottom. The ends of the wall thus stay square to it, at the y where the mitre meets its
    // inside, kWallInner - kMitre, and the picks at kWallEnd look for them there.
    MustSucceed(ZELMOBody(upper).Thicken(0, kSheetThickness, 1e-8) ? SLB_ERROR_none_c
                                                                   : SLB_ERROR_operation_failed_c);
    // The lower part stops at kBendTop and the wall begins there, so the two meet face to face
    // across the sheet's thickness.
    UniteBodies(part, upper);
    if (turn) TurnBody(part, {0, 0, 0}, {0, 0, 1}, turn * kQuarter);
    return part;
  };
  body = side(0);
  for (int turn = 1; turn < kWalls; ++turn) UniteBodies(body, side(turn));

  const double up = (kBendTop + kStep) / 2;
  const double lipMiddle = (kLipStart + kLipEnd) / 2, lipHalf = (kLipBottom + kLipTop) / 2;
  const double inWall = kWallInner + kSheetThickness / 2;
  const double onStep = (kBendEnd + kWallEnd) / 2;
  // On the lip the thickness runs along z, so its end keeps the mitre's slant and this y holds for
  // both layers.
  const double lipEndY = lipMiddle - kMitre;
  const double inset = kSheetBendRadius * s, outerInset = kBendTop * s;
  baseBottom = FaceAt(body, {0, 0, 0});
  baseTop = FaceAt(body, {0, 0, kSheetThickness});
  base = MakeSheetPlate(body, baseBottom, baseTop, {}, 1);
  const double middleRadius = kSheetBendRadius + kSheetThickness / 2;
  for (int wall = 0; wall < kWalls; ++wall) {
    const auto at = [&](const SLB_vector_s& point) {
      return FaceAt(body, Turned(wall, point.x, point.y, point.z));
    };
    // Wall 0 is the same on both sides of y = 0, so a starting pick is the finishing one with y
    // reversed. The turn to the other walls comes after that.
    const auto mirrored = [](SLB_vector_s point) {
      point.y = -point.y;
      return point;
    };
    inside[wall] = at({kWallInner, 0, up});
    outside[wall] = at({kOuter, 0, up});
    lipBottoms[wall] = at({lipMiddle, 0, kLipBottom});
    lipTops[wall] = at({lipMiddle, 0, kLipTop});
    lipEnds[wall] = at({kLipEnd, 0, lipHalf});
    startEnds[wall] = at({inWall, -kWallEnd, up});
    finishEnds[wall] = at({inWall, kWallEnd, up});
    // These steps lie at kBendTop and not at kStep as in the box without mitres: the upper bend
    // here goes on to the wall's end, and what is left open is the wall's underside past the lower
    // bend.
    startSteps[wall] = at({inWall, -onStep, kBendTop});
    finishSteps[wall] = at({inWall, onStep, kBendTop});
    lipStartEnds[wall] = at({lipMiddle, -lipEndY, lipHalf});
    lipFinishEnds[wall] = at({lipMiddle, lipEndY, lipHalf});
    upperInner[wall] = at(onUpperBend(kSheetBendRadius, 0));
    upperOuter[wall] = at(onUpperBend(kOuterRadius, 0));
    // The cap follows radial lines, so the y found at the outer radius holds at the middle radius
    // too, where the point lies between the two cylinders.
    finishCaps[wall] = at(onUpperBend(middleRadius, capY));
    startCaps[wall] = at(mirrored(onUpperBend(middleRadius, capY)));
    walls[wall] = MakeSheetPlate(
        body, outside[wall], inside[wall],
        {startEnds[wall], finishEnds[wall], startSteps[wall], finishSteps[wall]}, 2 + wall);
    lips[wall] = MakeSheetPlate(body, lipBottoms[wall], lipTops[wall],
                                {lipEnds[wall], lipStartEnds[wall], lipFinishEnds[wall]}, 6 + wall);
    lowerJoints[wall] = JoinPlates(
        body, base, walls[wall], 10 + wall, at({kBendStart + inset, 0, kBendTop - inset}),
        at({kBendStart + outerInset, 0, kBendTop - outerInset}), {baseBottom, outside[wall]});
    // Two cylinders and two caps make three canonical members, labelled 1, 1, 2 and 3. The six
    // unders take labels 1 to 6 in this order: the two layers that the outer cylinder joins, then
    // the ends of the wall, then those of the lip.
    upperJoints[wall] = JoinPlatesOverCaps(
        body, walls[wall], lips[wall], 14 + wall, {upperOuter[wall], upperInner[wall]},
        {startCaps[wall], finishCaps[wall]},
        {inside[wall], lipTops[wall], startEnds[wall], finishEnds[wall], lipStartEnds[wall],
         lipFinishEnds[wall]});
    const auto feature = [&](int identifier) {
      std::vector<Tag> found;
      ToolkitPartFindFeats(body, identifier, found);
      return found.empty() ? kNullTag : found.front();
    };
    // For wall 0 these are the features 100 and 140, from joints 10 and 14.
    lowerBends[wall] = feature((10 + wall) * 10);
    upperBends[wall] = feature((14 + wall) * 10);
  }
}

}  // namespace ZELMOUNIT017
