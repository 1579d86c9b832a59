// Each driver that changes a body at once: the edit it makes, measured against a closed form, and
// a refusal that leaves the body, its faces and the references on them as they were.

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "cache/blend_data_unit.h"
#include "cache/chamfer_data_unit.h"
#include "corvane/geometry.h"
#include "corvane/wire.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "options/blend_options.h"
#include "options/chamfer_options.h"
#include "options/create_offset.h"
#include "options/delete_options.h"
#include "options/offset_faces.h"
#include "options/replace_faces.h"
#include "options/replace_options.h"
#include "options/shell_options.h"
#include "options/taper_options.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"

namespace ZELMOUNIT017 {
namespace {

using std::numbers::pi;

// The block of MakeBlendedBlock(10, 6, 4, r): one edge of 6 rounded.
double BlendedBlockVolume(double r) { return 240 - 6 * (1 - pi / 4) * r * r; }

using Run = std::function<ResultType(Interaction*, Tag body)>;

// One row of the table behind DriverEdits. makeBody must give a valid solid of volumeBefore, and
// edit must turn that same tag into a valid solid of volumeAfter. Bodies are made by functions
// because the table is built before a test has a session.
struct Edit {
  // Becomes the test's name, so it has to be unique in the table and made of characters that a
  // test name may hold.
  const char* driver;
  std::function<Tag(Interaction*)> makeBody;
  double volumeBefore;
  Run edit;
  double volumeAfter;
  // Each runs on a body of its own, and must be refused: first what the driver can see is wrong,
  // then what the toolkit finds it cannot build.
  std::vector<Run> refusals;
};

// DoOffsetFaces reports through its last argument; returning it lets a row use this like the
// drivers that return their result. The distances pair with the faces by position, and the
// refusals try lists whose lengths differ.
ResultType OffsetFaces(Interaction* session, const std::vector<Tag>& faces,
                       const std::vector<double>& distances) {
  ResultType result = ResultTypeOk;
  DoOffsetFaces(session, faces, distances, nullptr, result);
  return result;
}

ResultType ChangeBlendRadius(Interaction* session, const std::vector<Tag>& faces, double radius) {
  ResultType result = ResultTypeOk;
  DoChangeBlendRadius(session, faces, radius, result);
  return result;
}

// Drops the planes. On a block with one rounded edge that leaves the cylinder of the round,
// whatever its radius is.
std::vector<Tag> CurvedFaces(Tag body) {
  std::vector<Tag> faces = BodyFaces(body);
  std::erase_if(faces,
                [](Tag face) { return SLBUtils().GetGeometricClass(face) == EntityClass::kPlane; });
  return faces;
}

// The chamfer between the top and the end x = 10 of the block that MakeChamferedBlock gives.
ChamferDataUnit ChamferOfSize(Tag body, Tag face, double size) {
  ZELMO::ChamferData data;
  data.SetChamferFace(face);
  // Both points must miss the chamfer that is already there. At size 1 the top ends at x = 9 and
  // the end face at z = 3, so x = 4 and z = 1 are well clear of it.
  data.SetUnders({{FaceAt(body, {4, 3, 4})}, {FaceAt(body, {10, 3, 1})}});
  data.SetOrientations({ChamferOrientationTypeBehind, ChamferOrientationTypeBehind});
  // Equal setbacks on both faces cut a right triangle of size * size / 2 along the 6 of the edge:
  // 240 - 3 = 237 at size 1, and 240 - 12 = 228 at size 2.
  data.SetParams({size, size});
  return ChamferDataUnit(data);
}

// The round of MakeBlendedBlock, with another radius.
BlendDataUnit RoundOf(Tag body, double radius) {
  BlendDataUnit round;
  // The round of radius 1 has its axis at x = 9, z = 3, and the point is 0.6 and 0.8 from it, so
  // exactly 1 away. With another radius on the body the point would miss the face.
  round.SetBlendFace(FaceAt(body, {9.6, 3, 3.8}));
  round.SetBlendUnders({{FaceAt(body, {4, 3, 4})}, {FaceAt(body, {10, 3, 1})}});
  round.SetBlendOrientationTypes({BlendOrientationTypeBehind, BlendOrientationTypeBehind});
  round.SetBlendConvexityType(BlendConvexityTypeConvex);
  round.SetBlendParameterType(BlendParameterTypeFaceOffset);
  round.SetBlendParameters(radius);
  return round;
}

// These look-ups hold for a block that still measures 10 x 6 x 4. Once an edit has moved the top
// to z = 5, the point at z = 4 no longer finds it, so take the tag before the edit.
Tag Top(Tag body) { return FaceAt(body, {5, 3, 4}); }
Tag Side(Tag body) { return FaceAt(body, {10, 3, 2}); }
Tag Bottom(Tag body) { return FaceAt(body, {5, 3, 0}); }
Tag Block(Interaction*) { return MakeBlock(10, 6, 4); }

// Walls of 1 and no top.
Tag HollowBlock(Interaction* session) {
  // The hollow is 8 x 4 x 3: a wall goes from both ends of x and y, but only the floor from z.
  // That leaves 240 - 96 = 144. The check is an EXPECT because an ASSERT cannot return from a
  // function that gives a value.
  const Tag body = Block(session);
  ShellOptions options(nullptr);
  options.SetPierceFaces({Top(body)});
  EXPECT_EQ(DoShellBody(session, ZELMOBody(body), 1, options), ResultTypeOk);
  return body;
}

const double kTaper = std::atan(0.25);

// The plane faces up like the top it replaces. A height of 5 gives 10 x 6 x 5 = 300, while -1 puts
// the new top under the bottom at z = 0 and leaves no solid to build.
ResultType ReplaceTop(Interaction* session, Tag body, double height) {
  const Tag plane = SLBUtils().PlaneCreate({0, 0, height}, Dir::ZAxis());
  return DoReplaceFaces(session, {Top(body)}, {plane}, {1}, nullptr);
}

// A distance counts along the outward normal of the reference.
ResultType OffsetTopFromBottom(Interaction* session, Tag body, std::vector<double> distances) {
  // The bottom's normal points down, so -5 puts the top at z = 5, for a volume of 300, and 5 would
  // put it at z = -5, below its own reference.
  return DoCreateOffsetFaces(session, {{Top(body)}}, {{Bottom(body)}}, distances,
                             CreateOffsetOptions(nullptr));
}

// The side turns about its pivot edge, measured from the pull direction z. With the foot held at x
// = 10 and a tangent of 0.25, the head moves in by 4 * 0.25 = 1, which takes off a wedge of 1 * 4
// / 2 * 6 = 12.
ResultType TaperSide(Interaction* session, Tag body, double angle,
                     const std::vector<std::vector<Tag>>& pivots) {
  return DoTaperFaces(session, {Side(body)}, {0, 0, 1}, angle, pivots, TaperOptions(nullptr));
}

std::vector<std::vector<Tag>> BottomEdgeOfSide(Tag body) { return {{EdgeAt(body, {10, 3, 0})}}; }

// The face is passed apart from the size so that a refusal can name the top as the chamfer while
// the unders stay right.
ResultType ResizeChamfer(Interaction* session, Tag body, Tag face, double size) {
  return DoEditChamfers(session, {{ChamferOfSize(body, face, size)}}, EditChamfersOptions(nullptr));
}

// Thickness is the new thickness of the wall, not the amount to add. From a wall of 1, a value of
// 2 on the outer side moves it from x = 10 to x = 11 and leaves the hollow alone: 264 - 96 = 168.
ResultType ChangeThickness(Interaction* session, const std::vector<Tag>& faces, double thickness) {
  ResultType result = ResultTypeOk;
  DoChangeShellThickness(session, faces, thickness, false, result);
  return result;
}

Tag ChamferedBlock(Interaction*) { return MakeChamferedBlock(10, 6, 4, 1); }
// The middle of a chamfer of size 1, which runs from (9, 4) to (10, 3) in x and z. It must be
// looked up before the chamfer is resized.
Tag ChamferOf(Tag body) { return FaceAt(body, {9.5, 3, 3.5}); }
Tag BlendedBlock(Interaction*) { return MakeBlendedBlock(10, 6, 4, 1); }

// Volumes are worked out by hand from the block of 240 rather than taken from a run, so a driver
// that builds a valid but wrong solid still fails. A new row needs a before and an after that
// differ, or an edit that does nothing would pass.
const Edit kEdits[] = {
    {"ReplaceFaces",
     Block,
     240,
     [](Interaction* s, Tag b) { return ReplaceTop(s, b, 5); },
     300,
     {[](Interaction* s, Tag b) { return DoReplaceFaces(s, {Top(b)}, {}, {}, nullptr); },
      [](Interaction* s, Tag b) { return ReplaceTop(s, b, -1); }}},
    {"ReplaceFacesWithSheet",
     Block,
     240,
     [](Interaction* s, Tag b) {
       // The sheet is cut from the top of a block with the same outline but one unit taller, so it
       // already lies at z = 5 over the face it replaces.
       const ZELMOBody taller(MakeBlock(10, 6, 5));
       const ZELMOBody sheet = FaceMakeSheetBody(FaceAt(taller.GetTag(), {5, 3, 5}));
       return DoReplaceFacesWithSheet(s, {Top(b)}, sheet, ReplaceFacesWithSheetOptions(nullptr));
     },
     300,
     {[](Interaction* s, Tag) {
       return DoReplaceFacesWithSheet(s, {}, ZELMOBody(kNullTag),
                                      ReplaceFacesWithSheetOptions(nullptr));
     }}},
    {"CreateOffsetFaces",
     Block,
     240,
     [](Interaction* s, Tag b) { return OffsetTopFromBottom(s, b, {-5}); },
     300,
     {[](Interaction* s, Tag b) { return OffsetTopFromBottom(s, b, {}); },
      [](Interaction* s, Tag b) { return OffsetTopFromBottom(s, b, {5}); }}},
    {"OffsetFaces",
     Block,
     240,
     [](Interaction* s, Tag b) { return OffsetFaces(s, {Top(b)}, {1}); },
     300,
     {[](Interaction* s, Tag b) { return OffsetFaces(s, {Top(b)}, {}); },
      [](Interaction* s, Tag b) {
        // Two distances for one face.
        return OffsetFaces(s, {Top(b)}, {1, 2});
      },
      [](Interaction* s, Tag b) { return OffsetFaces(s, {Top(b)}, {-5}); }}},
    {"TaperFaces",
     Block,
     240,
     [](Interaction* s, Tag b) { return TaperSide(s, b, std::atan(0.25), BottomEdgeOfSide(b)); },
     240 - 48 * 0.25,
     {[](Interaction* s, Tag b) { return TaperSide(s, b, std::atan(0.25), {}); },
      [](Interaction* s, Tag b) { return TaperSide(s, b, pi / 2, BottomEdgeOfSide(b)); }}},
    {"EditChamfers",
     ChamferedBlock,
     237,
     [](Interaction* s, Tag b) { return ResizeChamfer(s, b, ChamferOf(b), 2); },
     228,
     {[](Interaction* s, Tag b) { return ResizeChamfer(s, b, Top(b), 2); },
      [](Interaction* s, Tag b) { return ResizeChamfer(s, b, ChamferOf(b), -1); }}},
    {"CreateBlends",
     BlendedBlock,
     BlendedBlockVolume(1),
     [](Interaction* s, Tag b) { return DoCreateBlends(s, {RoundOf(b, 0.5)}); },
     BlendedBlockVolume(0.5),
     {[](Interaction* s, Tag b) { return DoCreateBlends(s, {RoundOf(b, -1)}); },
      [](Interaction* s, Tag b) {
        // The top and the bottom are parallel and 4 apart, so a round of radius 0.5 cannot touch
        // both. The request is otherwise well formed, which lets it get past checks on the values
        // alone.
        BlendDataUnit between = RoundOf(b, 0.5);
        between.SetBlendUnders({{FaceAt(b, {4, 3, 4})}, {Bottom(b)}});
        return DoCreateBlends(s, {between});
      }}},
    {"ChangeShellThickness",
     HollowBlock,
     144,
     [](Interaction* s, Tag b) { return ChangeThickness(s, {Side(b)}, 2); },
     168,
     {[](Interaction* s, Tag b) {
        // The same face twice. The thickness of 2 is the one that succeeds above, so the repeat is
        // what gets refused.
        return ChangeThickness(s, {Side(b), Side(b)}, 2);
      },
      [](Interaction* s, Tag b) { return ChangeThickness(s, {Bottom(b)}, -1); }}},
    {"ChangeBlendRadius",
     BlendedBlock,
     BlendedBlockVolume(1),
     [](Interaction* s, Tag b) { return ChangeBlendRadius(s, CurvedFaces(b), 0.5); },
     BlendedBlockVolume(0.5),
     {[](Interaction* s, Tag b) { return ChangeBlendRadius(s, {Top(b)}, 0.5); },
      [](Interaction* s, Tag b) { return ChangeBlendRadius(s, CurvedFaces(b), -1); }}},
};

// Runs both tests below for each row of kEdits, on top of the session that SessionTest sets up.
class DriverEdits : public SessionTest, public testing::WithParamInterface<Edit> {
 protected:
  // Sorted because the comparison is about which faces the body has, not the order in which they
  // are listed.
  static std::vector<Tag> SortedFaces(Tag body) {
    std::vector<Tag> faces = BodyFaces(body);
    std::ranges::sort(faces);
    return faces;
  }

  // Looks through the whole session but keeps the references on this body's faces, since bodies of
  // earlier refusals still have theirs. An entity is listed once per reference, so a lost
  // reference and a doubled one both make the list differ from the faces.
  std::vector<Tag> ReferencedEntitiesOf(Tag body) const {
    const std::vector<Tag> faces = BodyFaces(body);
    std::vector<Tag> entities;
    for (const Reference* reference : session->GetReferencesInMapOrder()) {
      if (std::ranges::count(faces, reference->GetEntityTag())) {
        entities.push_back(reference->GetEntityTag());
      }
    }
    std::ranges::sort(entities);
    return entities;
  }
};

TEST_P(DriverEdits, MakeTheirEdit) {
  const Tag body = GetParam().makeBody(session);
  // A wrong starting body stops the test here, so that a later failure can be blamed on the
  // driver.
  ASSERT_TRUE(IsValidSolid(body, GetParam().volumeBefore));
  EXPECT_EQ(GetParam().edit(session, body), ResultTypeOk);
  EXPECT_TRUE(IsValidSolid(body, GetParam().volumeAfter));
}

TEST_P(DriverEdits, LeaveTheBodyAndItsReferencesWhenRefused) {
  for (std::size_t i = 0; i < GetParam().refusals.size(); ++i) {
    SCOPED_TRACE(i);
    // A new body for each refusal, so that damage done by one cannot hide or cause a failure in
    // the next. The trace above gives the index of the refusal.
    const Tag body = GetParam().makeBody(session);
    const std::vector<Tag> faces = SortedFaces(body);
    Refs(faces);
    EXPECT_NE(GetParam().refusals[i](session, body), ResultTypeOk);
    EXPECT_TRUE(IsValidSolid(body, GetParam().volumeBefore));
    EXPECT_EQ(SortedFaces(body), faces);
    // Equality asks for exactly one reference on each face, still on the same tag as before the
    // call.
    EXPECT_EQ(ReferencedEntitiesOf(body), faces);
  }
}

using OtherDriverEdits = SessionTest;

TEST_F(OtherDriverEdits, ReorderedBlendsKeepTheirReferencesAndARefusalLeavesThem) {
  // The blend at the foot of a wall was made first, and that of the side runs round it.
  constexpr double kDiagonal = std::numbers::sqrt2 / 2;
  const Tag bar = MakeProfiledBar({{0, 0}, {100, 0}, {100, 20}, {50, 20}, {50, 60}, {0, 60}}, 60);
  // The inner call rounds the foot of the wall x = 50 with radius 4, about the axis x = 54, z =
  // 24. The outer one then rounds the edge at y = 0 with radius 3, and has to follow the foot's
  // arc from the low face up the wall.
  BlendEdgesAt(BlendEdgesAt(bar, {{50, 30, 20}}, 4), {{75, 0, 20}}, 3);
  // Where the side's round follows the foot it is a torus: its tube has radius 3 and its centre
  // line lies 4 + 3 = 7 from the foot's axis. Halfway round the tube is 7 - 3 * kDiagonal from
  // that axis, and the second factor splits this equally over x and z.
  const double reach = (7 - 3 * kDiagonal) * kDiagonal;
  const Tag foot = FaceAt(bar, {54 - 4 * kDiagonal, 30, 24 - 4 * kDiagonal});
  const Tag corner = FaceAt(bar, {54 - reach, 3 - 3 * kDiagonal, 24 - reach});
  const Tag side = FaceAt(bar, {75, 3 - 3 * kDiagonal, 17 + 3 * kDiagonal});
  // Tags are kept, not pointers, because the reorder may remove or move references. entityOf looks
  // the tag up afresh and gives kNullTag if the reference is gone.
  const Tag onFoot = Ref(foot)->GetTag();
  const Tag onCorner = Ref(corner)->GetTag();
  const auto entityOf = [&](Tag reference) {
    const Reference* found = session->FindReferenceFromTag(reference);
    return found ? found->GetEntityTag() : kNullTag;
  };
  const double volume = BodyVolume(bar);
  const ReorderBlendsOptions options(nullptr);

  // The bottom of the bar is a plane, not a blend, so nothing may change: the volume, both
  // references and the torus at the corner are checked.
  EXPECT_EQ(DoReorderBlends(session, {FaceAt(bar, {75, 30, 0})}, {foot}, options),
            ResultTypeNotABlend);
  EXPECT_TRUE(IsValidSolid(bar, volume));
  EXPECT_EQ(entityOf(onFoot), foot);
  EXPECT_EQ(entityOf(onCorner), corner);
  EXPECT_EQ(utils.GetGeometricClass(corner), EntityClass::kTorus);

  ASSERT_EQ(DoReorderBlends(session, {corner}, {foot}, options), ResultTypeOk);
  EXPECT_TRUE(IsValidBody(bar));
  EXPECT_EQ(entityOf(onFoot), foot);
  // With the side first, the corner ran round nothing: it went into the side's cylinder.
  EXPECT_FALSE(utils.IsEntity(corner));
  EXPECT_EQ(utils.GetGeometricClass(side), EntityClass::kCylinder);
  // The reference outlives its face: its tag stays the same while its entity changes from the
  // torus to the cylinder that absorbed it.
  EXPECT_EQ(entityOf(onCorner), side);
}

TEST_F(OtherDriverEdits, AProfileEdgeIsDeletedWithoutHealingAndTheOthersStay) {
  const Tag wire = MakeRectangleWire(10, 6);
  const Tag side = EdgeAt(wire, {10, 3, 0});
  DeleteProfileEdgesOptions options(nullptr);
  // Without healing the neighbours are not extended to close the gap, so three of the four edges
  // remain and the outline is open.
  options.SetHealAction(DeleteProfileEdgesOptionsHealActionDoNotHeal);
  EXPECT_EQ(DoDeleteProfileEdges(session, {side}, options), ResultTypeOk);
  EXPECT_FALSE(utils.IsEntity(side));
  EXPECT_EQ(BodyEdges(wire).size(), 3u);
  EXPECT_TRUE(utils.IsEntity(EdgeAt(wire, {0, 3, 0})));
}

TEST_F(OtherDriverEdits, EachBodyGetsACopyOfTheToolAndTheMapNamesTheFacesOfTheCopies) {
  const Tag first = Block(session);
  // Spans x = 20 to 30, clear of the first block and of the sheet, so its copy of the tool has to
  // serve away from the sheet's own outline.
  const Tag second = MakeBlock(10, 6, 4, {20, 0, 0});
  const Tag firstTop = Top(first);
  const Tag secondTop = FaceAt(second, {25, 3, 4});
  const ZELMOBody taller(MakeBlock(10, 6, 5));
  const ZELMOBody sheet = FaceMakeSheetBody(FaceAt(taller.GetTag(), {5, 3, 5}));
  const Tag sheetFace = BodyFaces(sheet.GetTag()).front();
  // Goes in with both target faces mapped to the sheet's face, and comes out with each mapped to
  // the face of the copy made for its body.
  std::map<Tag, Tag> faceMap = {{firstTop, sheetFace}, {secondTop, sheetFace}};

  // An empty request and one that gives toolShells beside toolEntity are both bad input. They run
  // first, so the checks below also show that the blocks were still fit to edit.
  EXPECT_EQ(ReplaceFacesWithToolBody(session, {}, {}), ResultTypeBadInput);
  EXPECT_EQ(ReplaceFacesWithToolBody(session, {firstTop},
                                     {.toolEntity = sheet.GetTag(), .toolShells = {sheetFace}}),
            ResultTypeBadInput);
  ASSERT_EQ(
      ReplaceFacesWithToolBody(
          session, {firstTop, secondTop},
          {.toolEntity = sheet.GetTag(), .patch = {.recordFaceList = true}, .faceMap = &faceMap}),
      ResultTypeOk);
  EXPECT_TRUE(IsValidSolid(first, 300));
  EXPECT_TRUE(IsValidSolid(second, 300));
  // The sheet itself is not used up: it keeps its single face, under the same tag.
  EXPECT_THAT(BodyFaces(sheet.GetTag()), testing::ElementsAre(sheetFace));
  ASSERT_EQ(faceMap.size(), 2u);
  EXPECT_NE(faceMap[firstTop], sheetFace);
  EXPECT_NE(faceMap[secondTop], sheetFace);
  EXPECT_NE(faceMap[firstTop], faceMap[secondTop]);
  // The replaced faces keep their tags at the new height z = 5, so references on them would still
  // find them.
  EXPECT_EQ(FaceAt(first, {5, 3, 5}), firstTop);
  EXPECT_EQ(FaceAt(second, {25, 3, 5}), secondTop);
}

TEST_F(OtherDriverEdits, AReferencedSheetReplacesNothing) {
  const Tag body = Block(session);
  const ZELMOBody taller(MakeBlock(10, 6, 5));
  const ZELMOBody sheet = FaceMakeSheetBody(FaceAt(taller.GetTag(), {5, 3, 5}));
  // This reference is the sole difference from the sheet that the table's row replaces with
  // successfully, so it is what makes the call fail.
  Ref(BodyFaces(sheet.GetTag()).front());
  EXPECT_EQ(
      DoReplaceFacesWithSheet(session, {Top(body)}, sheet, ReplaceFacesWithSheetOptions(nullptr)),
      ResultTypeBodyNotBare);
  EXPECT_TRUE(IsValidSolid(body, 240));
}

TEST_F(OtherDriverEdits, OffsetFacesAreRefusedForTheFirstFaceThatAnotherPinsOrThatComesAgain) {
  const Tag cylinder = FaceAt(MakeCylinder(2, 4, {20, 0, 0}), {22, 0, 2});
  // The pins belong to references: the side is fixed in place, and the cylinder at first has just
  // its radius fixed.
  Relation::CreateUnary(session, RelationTypeFixed, Ref(side));
  Relation::CreateUnary(session, RelationTypeRadius, Ref(cylinder));
  EXPECT_EQ(CheckOffsetFaces(session, {top, bottom}), ResultTypeOk);
  // Faces are judged in the order given. Here the second top comes before the fixed side and is
  // reported as a duplicate; in the next line the side is fixed at its first appearance, before
  // its repeat is reached.
  EXPECT_EQ(CheckOffsetFaces(session, {top, bottom, top, side}), ResultTypeDuplicate);
  EXPECT_EQ(CheckOffsetFaces(session, {top, side, side}), ResultTypeFaceIsFixed);
  EXPECT_EQ(CheckOffsetFaces(session, {cylinder, side}), ResultTypeFaceRadiusIsFixed);
  Relation::CreateUnary(session, RelationTypeFixed, Ref(cylinder));
  // Now the cylinder carries both pins, and being fixed outranks having a fixed radius.
  EXPECT_EQ(CheckOffsetFaces(session, {cylinder}), ResultTypeFaceIsFixed);
}

// Walls of 1: the sides x = 10 and x = 9, and y = 6 and y = 5.
TEST_F(OtherDriverEdits, TheSidesGivenOfAWallSayWhetherBothTakeAThicknessChange) {
  const Tag body = HollowBlock(session);
  const Tag outerX = Side(body), innerX = FaceAt(body, {9, 3, 2});
  const Tag outerY = FaceAt(body, {5, 6, 2}), innerY = FaceAt(body, {5, 5, 2});
  struct Case {
    std::vector<Tag> faces;
    bool symmetric;
    OffsetFacesType type;
    ResultType result;
  };
  // One side of a wall means that side moves, and both sides, or the symmetric flag, mean both do.
  // A list that names both sides of one wall but one side of another is refused in either order,
  // as is a face of the plain block, which has no wall. The type is left empty where the call
  // fails, since it is not compared then.
  const Case cases[] = {
      {{outerX}, false, OffsetFacesType::kShellThickness, ResultTypeOk},
      {{outerX}, true, OffsetFacesType::kSymmetricShellThickness, ResultTypeOk},
      {{outerX, innerX}, false, OffsetFacesType::kSymmetricShellThickness, ResultTypeOk},
      {{outerX, outerY}, false, OffsetFacesType::kShellThickness, ResultTypeOk},
      {{outerX, innerX, outerY}, false, {}, ResultTypeBadInput},
      {{outerX, innerY, outerY}, false, {}, ResultTypeBadInput},
      {{top}, false, {}, ResultTypeBadInput},
  };
  for (const Case& c : cases) {
    double change = 0;
    ResultType found = ResultTypeOk;
    const OffsetFacesType type =
        DetermineShellOffsetType(session, c.faces, c.symmetric, 3, &change, found);
    EXPECT_EQ(found, c.result) << c.faces.size();
    if (found == ResultTypeOk) {
      EXPECT_EQ(type, c.type) << c.faces.size();
      // The new thickness is 3 and the wall is 1, so the change is 2. It is the whole change in
      // the symmetric cases too, not the half that falls to each side.
      EXPECT_DOUBLE_EQ(change, 2);
    }
  }
}

// The wall x = 9 to 10 of the hollow block: replacing its outer side by x = 11 carries the inner
// side along to x = 10 while the shell is kept, and leaves it where it was when it is not.
TEST_F(OtherDriverEdits, AReplacedSideOfAWallCarriesTheOtherSideAlongWhileTheShellIsKept) {
  struct Case {
    bool maintainShell;
    // With the shell kept, the hollow grows to 9 x 4 x 3 and leaves 156; otherwise it stays 8 x 4
    // x 3 and leaves 168.
    double volume;  // 11 x 6 x 4 less the hollow
  };
  for (const Case c : {Case{true, 264 - 9 * 4 * 3}, Case{false, 264 - 8 * 4 * 3}}) {
    SCOPED_TRACE(c.maintainShell);
    const Tag body = HollowBlock(session);
    ReplaceOptions options(nullptr);
    options.SetMaintainShell(c.maintainShell);
    const Tag plane = utils.PlaneCreate({11, 0, 0}, Dir::XAxis());
    ASSERT_EQ(DoReplaceFaces(session, {Side(body)}, {plane}, {1}, &options), ResultTypeOk);
    EXPECT_TRUE(IsValidSolid(body, c.volume));
  }
}

TEST_F(OtherDriverEdits, BlendsOfBothSidesOfAWallTakeNoNewRadiusTogether) {
  const Tag body = BlendedBlock(session);
  ShellOptions options(nullptr);
  options.SetPierceFaces({Bottom(body)});
  // The wall of 0.5 goes inwards, so the outer round keeps radius 1 and the inner one gets 0.5.
  ASSERT_EQ(DoShellBody(session, ZELMOBody(body), 0.5, options), ResultTypeOk);
  // Both round the axis x = 9, z = 3.
  const double reach = std::numbers::sqrt2 / 2;
  const Tag outer = FaceAt(body, {9 + reach, 3, 3 + reach});
  const Tag inner = FaceAt(body, {9 + reach / 2, 3, 3 + reach / 2});
  EXPECT_EQ(CheckBlendRadiusFaces(session, {}), ResultTypeOk);
  EXPECT_EQ(CheckBlendRadiusFaces(session, {outer}), ResultTypeOk);
  EXPECT_EQ(CheckBlendRadiusFaces(session, {inner}), ResultTypeOk);
  // Either round may be changed alone, but one radius for both could not leave them about a common
  // axis with a wall between them. A plane in the list is plain bad input.
  EXPECT_EQ(CheckBlendRadiusFaces(session, {outer, inner}), ResultTypeOffsetBlendsNotTogether);
  EXPECT_EQ(CheckBlendRadiusFaces(session, {outer, Top(body)}), ResultTypeBadInput);
}

// A round of 10 about (60, 30) has eaten the step x = 50 whole. Only with the step it ate can the
// round be known as a blend of the low face, and go with it.
TEST_F(OtherDriverEdits, AFaceGoesWithTheNotchOnItOnlyWhenTheNotchsUndersAreInferred) {
  const Tag bar =
      MakeProfiledBar({{0, 0}, {100, 0}, {100, 20}, {60, 20, -pi / 2}, {50, 30}, {0, 30}}, 60);
  const Tag low = FaceAt(bar, {80, 30, 20});
  // The low part is 100 * 20 and the high part 50 * 10, and the round adds what a quarter circle
  // leaves of its square, 100 - 25 * pi.
  const double volume = (2600 - 25 * pi) * 60;
  DeleteFacesOptions options(nullptr);
  // By default the round is not taken as a blend of the low face, so deleting that face alone
  // leaves a gap that cannot be closed. The body keeps its 8 faces: six along the profile and two
  // ends.
  EXPECT_EQ(DoDeleteFaces(session, {low}, options), ResultTypeCannotHeal);
  EXPECT_TRUE(IsValidSolid(bar, volume));
  EXPECT_EQ(BodyFaces(bar).size(), 8u);

  options.SetBlendRecognitionMethod(BlendRecognitionMethodInferConsumedUnders);
  EXPECT_EQ(DoDeleteFaces(session, {low}, options), ResultTypeOk);
  // With the low face and the round both gone, the end x = 100 and the high top extend until they
  // meet, which gives a plain block of 100 x 30 x 60.
  EXPECT_TRUE(IsValidSolid(bar, 100 * 30 * 60));
  EXPECT_EQ(BodyFaces(bar).size(), 6u);
  // The step was lent for the call only.
  EXPECT_EQ(ZELMOBody(bar).GetConstructionBodies(session->GetVersion(), nullptr), 0);
}

// The outline of [0, 10] by [0, 6] with the corner at (10, 0) rounded to 2.
Tag RoundedRectangleWire() {
  std::vector<SLB_tag> curves;
  std::vector<SLB_interval_s> ranges;
  // Appends a curve and its range together, because the two lists pair by position. The direction
  // is of unit length, so the parameter is a distance and the range runs from 0 to the length. Two
  // equal points would divide by zero.
  const auto line = [&](SLB_vector_s from, SLB_vector_s to) {
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    SLB_LINE_sf_s form;
    form.axis = {from, {(to.x - from.x) / length, (to.y - from.y) / length, 0}};
    curves.emplace_back();
    MustSucceed(SLB_LINE_create(form, &curves.back()));
    ranges.push_back({0, length});
  };
  line({0, 0, 0}, {8, 0, 0});
  // Parameter 0 lies along ref_direction, at (8, 0), and a quarter turn ends at (10, 2), where the
  // next line starts. The curves must run head to tail like this to form one closed wire.
  SLB_CIRCLE_sf_s arc{.basis = {.location = {8, 2, 0}, .ref_direction = {0, -1, 0}}, .radius = 2};
  curves.emplace_back();
  MustSucceed(SLB_CIRCLE_create(arc, &curves.back()));
  ranges.push_back({0, pi / 2});
  line({10, 2, 0}, {10, 6, 0});
  line({10, 6, 0}, {0, 6, 0});
  line({0, 6, 0}, {0, 0, 0});
  SLB_tag body = SLB_null_tag;
  MustSucceed(SLB_CURVE_make_wire_body_2(curves, ranges, {}, &body, nullptr, nullptr, nullptr));
  return body;
}

TEST_F(OtherDriverEdits, AProfileEdgeTakesTheRoundOnItUnlessNoEdgeWouldBeLeft) {
  DeleteProfileEdgesOptions options(nullptr);
  {
    const Tag wire = RoundedRectangleWire();
    const std::vector sides = {EdgeAt(wire, {4, 0, 0}), EdgeAt(wire, {10, 4, 0}),
                               EdgeAt(wire, {5, 6, 0}), EdgeAt(wire, {0, 3, 0})};
    // The four sides are named but the round is not. It would go with them and leave the wire
    // without an edge, so the call is refused and the five edges stay.
    EXPECT_EQ(DoDeleteProfileEdges(session, sides, options), ResultTypeCannotDeleteAllEdges);
    EXPECT_EQ(BodyEdges(wire).size(), 5u);
  }
  options.SetHealAction(DeleteProfileEdgesOptionsHealActionDoNotHeal);
  // Deleting the bottom side takes the round along when dependent blends are included, 5 - 2 = 3
  // edges, and otherwise goes alone, 5 - 1 = 4.
  for (const bool withRounds : {true, false}) {
    options.SetIncludeDependentBlends(withRounds);
    const Tag wire = RoundedRectangleWire();
    // The middle of the arc: 45 degrees round a circle of radius 2 is the square root of 2 from
    // its centre along both x and y.
    const Tag round = EdgeAt(wire, {8 + std::numbers::sqrt2, 2 - std::numbers::sqrt2, 0});
    EXPECT_EQ(DoDeleteProfileEdges(session, {EdgeAt(wire, {4, 0, 0})}, options), ResultTypeOk);
    EXPECT_EQ(utils.IsEntity(round), !withRounds);
    EXPECT_EQ(BodyEdges(wire).size(), withRounds ? 3u : 4u);
  }
}

INSTANTIATE_TEST_SUITE_P(, DriverEdits, testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.driver); });

}  // namespace
}  // namespace ZELMOUNIT017
