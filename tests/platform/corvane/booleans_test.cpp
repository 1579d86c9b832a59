#include <dlfcn.h>

#include <fstream>
#include <iomanip>
#include <regex>
#include <sstream>

#include "corvane/boolean.h"
#include "corvane/brep.h"
#include "corvane/call.h"
#include "corvane/convert.h"
#include "corvane/entity.h"
#include "corvane/geom/body_shape.h"
#include "corvane/part_file.h"
#include "corvane/sheet.h"
#include "corvane/step.h"
#include "platform/corvane/modelling_fixture.h"
#include "store_fixture.h"
#include "support/scratch.h"
#include "support/shaping.h"

namespace corvane {
namespace {

using testing::Contains;
using testing::ElementsAre;

using BooleanTest = StoreTest;

constexpr double kBlock = 100 * 60 * 40;
constexpr double kUnknown = 0;

Tag Block() { return MakeBlock(100, 60, 40); }

// What a blend of a right angle adds or takes in section, and how far from the corner its centroid
// is along either face.
double SpandrelArea(double radius) { return (1 - kPi / 4) * Square(radius); }
double SpandrelCentroid(double radius) { return radius * (10 - 3 * kPi) / (12 - 3 * kPi); }

struct Census {
  int faces = 0;
  int edges = 0;
  int vertices = 0;
  int freeFormEdges = 0;

  bool operator==(const Census&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Census& c) {
    return out << c.faces << " faces, " << c.edges << " edges (" << c.freeFormEdges
               << " free-form), " << c.vertices << " vertices";
  }
};

// Also expects no seams, no splines for edges and nothing tolerant.
Census CensusOf(Tag body) {
  Census census{CountMembers(body, SLB_CLASS_face), CountMembers(body, SLB_CLASS_edge),
                CountMembers(body, SLB_CLASS_vertex)};
  for (Tag edge : EdgesOf(body)) {
    EXPECT_EQ(FacesOf(edge).size(), 2u);
    EXPECT_EQ(ToleranceOf(edge), kLinearTolerance);
    EXPECT_NE(CurveOf(edge).Kind(), CurveKind::kBCurve);
    census.freeFormEdges += !CurveOf(edge).IsAnalytic();
  }
  return census;
}

// --- Shapes ---

struct Shape {
  const char* name;
  Tag (*make)();
  Census census;
  double volume;  // When unknown, ours and Open CASCADE's must still agree.
};

Tag CutAtSlope(Tag body) {
  const Tag tool = MakeBlock(200, 200, 100, {-100, -100, 30});
  TurnBody(tool, {0, 0, 30}, {1, 0, 0}, 0.4);
  return SubtractBody(body, tool);
}

const Shape kShapes[] = {
    {"ThroughHole",
     [] {
       return DrillHole(Block(), {50, 30, 40}, 10, 40);
     },
     {7, 14, 8},
     kBlock - 4000 * kPi},
    {"SkewHole",
     [] {
       return DrillHole(TurnSkew(Block()), Skewed({50, 30, 40}), 10, 40, Skewed({0, 0, -1}));
     },
     {7, 14, 8},
     kBlock - 4000 * kPi},
    {"HoleInMetres",
     [] {
       return DrillHole(MakeBlock(0.01, 0.006, 0.004), {0.005, 0.003, 0.004}, 0.001, 0.002);
     },
     {8, 14, 8},
     1e-12 * (kBlock - 2000 * kPi)},
    {"HoleThroughSide",
     [] {
       return DrillHole(Block(), {100, 30, 40}, 10, 40);
     },
     {8, 18, 12},
     kBlock - 2000 * kPi},
    {"Counterbore",
     [] {
       return DrillHole(DrillHole(Block(), {50, 30, 40}, 5, 40), {50, 30, 40}, 10, 10);
     },
     {9, 16, 8},
     kBlock - 1750 * kPi},
    {"PointedHole",
     [] {
       return SubtractBody(DrillHole(Block(), {50, 30, 40}, 6, 20),
                           MakeCone(6, 0, 4, {50, 30, 20}, {0, 0, -1}));
     },
     {8, 14, 9},
     kBlock - 768 * kPi},
    {"Slot",
     [] {
       return CutSlot(Block(), {30, 30, 40}, 40, 5, 10);
     },
     {11, 24, 16},
     kBlock - 4000 - 250 * kPi},
    {"BlocksSideBySide",
     [] {
       return AddPad(Block(), {100, 0, 0}, {150, 60, 40});
     },
     {6, 12, 8},
     1.5 * kBlock},
    {"Cavity",
     [] {
       return SubtractBody(Block(), MakeSphere(9, {50, 30, 20}));
     },
     {7, 12, 8},
     kBlock - 972 * kPi},
    {"CutInTwo",
     [] {
       return CutPocket(Block(), {40, -1, -1}, {50, 61, 41});
     },
     {12, 24, 16},
     0.9 * kBlock},
    {"Octant", [] { return IntersectBodies(MakeSphere(6), Block()); }, {4, 6, 4}, 36 * kPi},
    {"ConeQuarter",
     [] { return IntersectBodies(MakeCone(6, 0, 10), Block()); },
     {4, 6, 4},
     30 * kPi},
    {"ConeLessQuarter",
     [] { return SubtractBody(MakeCone(6, 0, 10), Block()); },
     {4, 6, 4},
     90 * kPi},
    {"HalfTorus",
     [] {
       return CutPocket(MakeTorus(20, 5), {-30, 0, -9}, {30, 30, 9});
     },
     {3, 2, 0},
     500 * Square(kPi)},
    {"SlopedShaft", [] { return CutAtSlope(MakeCylinder(10, 50)); }, {3, 2, 0}, 3000 * kPi},
    {"EqualCylinders",
     [] {
       return IntersectBodies(MakeCylinder(6, 40, {0, 0, -20}),
                              MakeCylinder(6, 40, {-20, 0, 0}, {1, 0, 0}));
     },
     {4, 4, 2},
     1152},
    {"CrossHole",
     [] {
       return DrillHole(MakeCylinder(10, 50), {20, 0, 25}, 4, 40, {-1, 0, 0});
     },
     {4, 4, 0, 2},
     kUnknown},
    {"CrossHoleCutAgain",
     [] {
       return CutPocket(DrillHole(MakeCylinder(10, 50), {20, 0, 25}, 4, 40, {-1, 0, 0}),
                        {-20, -20, 25}, {20, 20, 60});
     },
     {5, 7, 4, 2},
     kUnknown},
    {"DrilledTorus",
     [] {
       return DrillHole(MakeTorus(20, 5), {20, 0, 10}, 2, 20);
     },
     {2, 2, 0, 2},
     kUnknown},
    {"Blend",
     [] {
       return BlendEdgesAt(Block(), {{100, 30, 40}}, 10);
     },
     {7, 15, 10},
     kBlock - 60 * SpandrelArea(10)},
    {"AllEdgesBlended",
     [] { return BlendAllEdges(TurnSkew(Block()), 5); },
     {26, 48, 24},
     222000 + 13250 * kPi / 3},
    {"MitredBlends",
     [] {
       return BlendEdgesAt(Block(), {{100, 30, 40}, {50, 0, 40}}, 5);
     },
     {8, 17, 11},
     kBlock - 160 * SpandrelArea(5) + 125 * (5.0 / 3 - kPi / 2)},
    {"BlendedBoss",
     [] {
       return BlendEdgesAt(AddBoss(Block(), {50, 30, 40}, 10, 20), {{60, 30, 40}}, 3);
     },
     {9, 15, 8},
     kBlock + 2225 * kPi - 58.5 * Square(kPi)},
    {"BlendedSlotRim",
     [] {
       return BlendEdgesAt(CutSlot(Block(), {30, 30, 40}, 40, 5, 10), {{50, 25, 40}}, 2);
     },
     {15, 32, 20},
     kBlock - 4000 - 250 * kPi - SpandrelArea(2) * (80 + kTwoPi * (5 + SpandrelCentroid(2)))},
    {"WidelyBlendedShaft",
     [] {
       return BlendEdgesAt(MakeCylinder(10, 50), {{10, 0, 50}}, 7);
     },
     {4, 3, 0},
     5000 * kPi - SpandrelArea(7) * kTwoPi*(10 - SpandrelCentroid(7))},
    {"BlendedEllipse",
     [] {
       return BlendEdgesAt(CutAtSlope(MakeCylinder(10, 50)), {{10, 0, 30}}, 2);
     },
     {4, 3, 0},
     kUnknown},
    {"BlendedBranch",
     [] {
       return BlendEdgesAt(AddBoss(MakeCylinder(10, 50), {0, 0, 25}, 4, 20, {1, 0, 0}),
                           {{10, 0, 29}}, 2);
     },
     {6, 5, 0, 2},
     kUnknown},
    {"Chamfer",
     [] {
       return ChamferEdgesAt(Block(), {{100, 30, 40}}, 10);
     },
     {7, 15, 10},
     kBlock - 3000},
    {"Countersink",
     [] {
       return ChamferEdgesAt(DrillHole(Block(), {50, 30, 40}, 10, 40), {{60, 30, 40}}, 3);
     },
     {8, 15, 8},
     kBlock - 4099 * kPi},
};

class ShapeTest : public StoreTest, public testing::WithParamInterface<Shape> {};

TEST_P(ShapeTest, IsExactAndSurvivesAStepFile) {
  const Shape& shape = GetParam();
  const Tag body = shape.make();
  const double volume = shape.volume == kUnknown ? BodyVolume(body) : shape.volume;
  EXPECT_TRUE(IsValidSolid(body, volume));
  EXPECT_EQ(CensusOf(body), shape.census);

  const ScratchFile file("shape.step");
  ASSERT_EQ(WriteStep({&body, 1}, file.Path()), SLB_ERROR_none_c);
  const StepContents contents = ReadStep(file.Path());
  ASSERT_EQ(contents.refusal, "");
  double volumeRead = 0;
  int edgesRead = 0;
  for (Tag read : contents.bodies) {
    volumeRead += BodyVolume(read);
    edgesRead += CountMembers(read, SLB_CLASS_edge);
  }
  EXPECT_NEAR(volumeRead / volume, 1, 1e-6);
  EXPECT_EQ(edgesRead, shape.census.edges);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeTest, testing::ValuesIn(kShapes),
                         [](const auto& info) { return info.param.name; });

TEST_F(BooleanTest, BlendsAreSmoothToTheAngularTolerance) {
  const Tag rounded = BlendAllEdges(TurnSkew(Block()), 5);
  for (Tag edge : EdgesOf(rounded)) EXPECT_TRUE(IsSmooth(*SidesOfEdge(edge)));

  const Tag shaft = BlendEdgesAt(CutAtSlope(MakeCylinder(10, 50)), {{10, 0, 30}}, 2);
  const Tag blend = FacesOf(shaft).back();
  EXPECT_EQ(SurfaceOf(blend).Kind(), SurfaceKind::kPipe);
  for (Tag edge : EdgesOf(blend)) EXPECT_TRUE(IsSmooth(*SidesOfEdge(edge)));
}

// A pin of radius 0.4 down from a disc of radius 0.53 whose bottom rim is rounded off by 0.1, with
// a flat ring between the two only 0.03 wide, all times `scale`: the outline spun about y.
Tag PinUnderARoundedDisc(double scale) {
  constexpr double kPin = 0.4, kRing = 0.43, kRim = 0.1, kHeight = 1;
  const Corners outline = {{0, -kPin * scale},
                           {kPin * scale, -kPin * scale},
                           {kPin * scale, 0},
                           {kRing * scale, 0, kPi / 2},
                           {(kRing + kRim) * scale, kRim * scale},
                           {(kRing + kRim) * scale, kHeight * scale},
                           {0, kHeight * scale}};
  const Tag outlined = FaceAt(MakePrism(outline, 1), {kPin / 2 * scale, kHeight / 2 * scale, 0});
  Editor editor;
  const Tag body = editor.MakeBody(SLB_BODY_type_sheet_c);
  editor.CopyToBody({&outlined, 1}, body, CopyWith::kShapeOnly);
  editor.RebuildShells(body);
  editor.Commit();
  MustSucceed(SLB_BODY_spin(body, {{}, {0, 1, 0}}, kTwoPi, nullptr, nullptr, nullptr, nullptr));
  return body;
}

// A blend of the pin's root is wider than the ring and runs on to the rounded rim. Open CASCADE
// puts it on a rational spline that closes round the pin, with a seam; at some sizes the weights
// at its two ends differ in their last bits, and its own test calls it open. Taken as not
// periodic, the blend's loops went round it in space only, and the body passed the check with
// less volume than before.
TEST_F(BooleanTest, ABlendThatRunsOverANarrowRingOntoARoundedRimAddsWhatItShould) {
  constexpr double kPin = 0.4, kRadius = 0.078;
  for (double scale : {2.0, 3.0, 3.5, 4.0, 7.0}) {
    SCOPED_TRACE(scale);
    const Tag body = PinUnderARoundedDisc(scale);
    const double before = BodyVolume(body), radius = kRadius * scale;
    const Tag root = EdgeAt(body, {kPin * scale, 0, 0});
    ASSERT_EQ(SLB_EDGE_make_blends({&root, 1}, radius), SLB_ERROR_none_c);
    EXPECT_TRUE(IsValidBody(body));
    const double added = BodyVolume(body) - before;
    EXPECT_GT(added, 0);
    EXPECT_LT(added, kTwoPi * (kPin * scale + radius) * SpandrelArea(radius));
    const SecondOpinion peer = AskOpenCascade(body);
    EXPECT_TRUE(peer.valid);
    EXPECT_NEAR(peer.volume / BodyVolume(body), 1, 1e-6);
    MustSucceed(SLB_ENTITY_delete({&body, 1}));
  }
}

bool IsLoaded(const char* library) {
  void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

using BooleanDeathTest = BooleanTest;

// Open CASCADE's booleans, blends and cutting into cells take four libraries of their own, whose
// loading cost a process about as much as reading a small part takes. A process that only makes,
// checks and measures bodies loads none of them; its first boolean loads them.
TEST_F(BooleanDeathTest, OnlyTheFirstBooleanOfAProcessLoadsTheLibrariesOfBooleans) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // A new process, which has loaded none yet.
  const auto run = [] {
    const char* libraries[] = {"libTKBO.so.7", "libTKBool.so.7", "libTKFillet.so.7",
                               "libcorvane_operations.so"};
    const auto noneLoaded = [&] { return std::ranges::none_of(libraries, IsLoaded); };
    const bool noneAtStart = noneLoaded();
    const Tag block = MakeBlock(10, 10, 10), other = MakeBlock(10, 10, 10, {5, 5, 5});
    const bool sound = IsValidSolid(block, 1000) && IsValidSolid(other, 1000);
    const bool noneAfterChecks = noneLoaded();
    const bool united = IsValidSolid(UniteBodies(block, other), 2000 - 125);
    const bool allAfterUnion = std::ranges::all_of(libraries, IsLoaded);
    std::exit(noneAtStart && sound && noneAfterChecks && united && allAfterUnion ? 0 : 1);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

TEST_F(BooleanTest, VolumesOfUnionDifferenceAndIntersectionAddUp) {
  const std::function<Tag()> makers[] = {[] { return MakeTorus(4, 1.5); },
                                         [] {
                                           return MakeCone(4, 0, 7, {0, 0, -2});
                                         },
                                         [] { return MakeSphere(3.5); },
                                         [] {
                                           return MakeBlock(3, 9, 5, {0, -4, -2});
                                         }};
  for (size_t i = 0; i < std::size(makers); ++i) {
    SCOPED_TRACE(i);
    const auto tool = [&] {
      const Tag body = TurnSkew(makers[(i + 1) % std::size(makers)]());
      MoveBody(body, {2.1, 0.4, 0.7});
      return body;
    };
    const double common = BodyVolume(IntersectBodies(makers[i](), tool()));
    const double rest = BodyVolume(makers[i]()) - common;
    EXPECT_TRUE(IsValidSolid(SubtractBody(makers[i](), tool()), rest));
    EXPECT_TRUE(IsValidSolid(UniteBodies(makers[i](), tool()), rest + BodyVolume(tool())));
  }
}

TEST_F(BooleanTest, SeveralToolsCountAsTheirUnion) {
  for (const auto& [combine, volume] : {std::pair(&SLB_BODY_unite, kBlock + 6000),
                                        {&SLB_BODY_subtract, kBlock - 6000},
                                        {&SLB_BODY_intersect, 6000}}) {
    const Tag block = Block();
    const Tags tools{MakeBlock(40, 10, 20, {10, 10, 30}), MakeBlock(40, 10, 20, {30, 10, 30})};
    ASSERT_EQ(combine(block, tools, {}, nullptr), SLB_ERROR_none_c);
    EXPECT_TRUE(IsValidSolid(block, volume));
  }
}

TEST_F(BooleanTest, ChamferReachesItsDistanceIntoEachSide) {
  const Tag block = Block();
  const Tag edge = EdgeAt(block, {100, 30, 40});
  const Tag left = FacesOf(edge)[0], right = FacesOf(edge)[1];
  const auto area = [](Tag face) { return ShapeOfFace(face).Area().amount; };
  const double leftArea = area(left), rightArea = area(right);
  ASSERT_EQ(SLB_EDGE_make_chamfers({&edge, 1}, 4, 9), SLB_ERROR_none_c);
  EXPECT_NEAR(leftArea - area(left), 4 * 60, 1e-9);
  EXPECT_NEAR(rightArea - area(right), 9 * 60, 1e-9);
}

// --- History ---

std::vector<Tags> ProductsOf(const SLB_TOPOL_track_r_s& tracking, SLB_track_type type, Tag source) {
  std::vector<Tags> products;
  for (const auto& record : std::span(tracking.records, tracking.record_count)) {
    if (record.type == type && record.source_count > 0 && record.sources[0] == source) {
      products.emplace_back(record.products, record.products + record.product_count);
    }
  }
  return products;
}

TEST_F(BooleanTest, LargestPieceKeepsTheTagAndTheOthersJoinItsGroups) {
  const Tag block = Block(), tool = MakeBlock(10, 80, 20, {20, -10, 30});
  const Tag top = FaceAt(block, {50, 30, 40}), floor = FaceAt(tool, {25, 30, 30});
  const Tag lid = FaceAt(tool, {25, 30, 50}), bottomEdge = EdgeAt(block, {50, 0, 0});
  const EdgeRecord bottomBefore = GetEdge(bottomEdge);
  const Tag definition = MakeDefinition("Label");
  Label(top, definition, 1);
  Label(floor, definition, 2);
  const Tag group = Edited([&](Editor& editor) { return editor.MakeGroup(block, {{top}}); });

  SLB_TOPOL_track_r_s tracking;
  ASSERT_EQ(SLB_BODY_subtract(block, {&tool, 1}, {}, &tracking), SLB_ERROR_none_c);
  const Tag piece = FaceAt(block, {10, 30, 40});
  EXPECT_EQ(FaceAt(block, {60, 30, 40}), top);
  EXPECT_EQ(FaceAt(block, {25, 30, 30}), floor);
  EXPECT_EQ(GetEdge(bottomEdge), bottomBefore);
  EXPECT_FALSE(IsLive(tool));
  EXPECT_THAT(MembersOfGroup(group), ElementsAre(top, piece));
  EXPECT_THAT(LabelsOf(piece), ElementsAre(1));
  EXPECT_THAT(LabelsOf(floor), ElementsAre(2));
  EXPECT_THAT(ProductsOf(tracking, SLB_track_split_c, top), ElementsAre(Tags{piece}));
  EXPECT_THAT(ProductsOf(tracking, SLB_track_delete_c, lid), ElementsAre(Tags{}));
  SLB_TOPOL_track_r_f(&tracking);
}

TEST_F(BooleanTest, FacesOnOneSurfaceMergeIntoTheTargetsUnlessToldNotTo) {
  const Tag block = Block(), tool = MakeBlock(200, 60, 40, {80, 0, 0});
  const Tag top = FaceAt(block, {50, 30, 40});
  Label(FaceAt(tool, {150, 30, 40}), MakeDefinition("Label"), 7);
  const Tag mark = MakeMark();

  UniteBodies(block, tool);
  EXPECT_EQ(FaceAt(block, {150, 30, 40}), top);
  EXPECT_THAT(LabelsOf(top), ElementsAre(7));

  MustSucceed(SLB_PMARK_goto_2(mark));
  ASSERT_EQ(SLB_BODY_unite(block, {&tool, 1}, {.merge_faces = false}), SLB_ERROR_none_c);
  EXPECT_EQ(FacesOf(block).size(), 14u);
  EXPECT_TRUE(IsValidSolid(block, 2.8 * kBlock));
}

TEST_F(BooleanTest, DrilledBlendedBlockKeepsItsHistoryThroughPartFiles) {
  const Tag block = DrillHole(Block(), {50, 30, 40}, 10, 40);
  const Tag edge = EdgeAt(block, {100, 30, 40}), shortened = EdgeAt(block, {50, 0, 40});
  const Tag corner = VertexAt(block, {0, 0, 40}), hole = FaceAt(block, {60, 30, 20});
  SLB_TOPOL_track_r_s tracking;
  ASSERT_EQ(SLB_EDGE_make_blends({&edge, 1}, 10, &tracking), SLB_ERROR_none_c);
  const Tag blend = FaceAt(block, {96, 30, 38});
  EXPECT_THAT(ProductsOf(tracking, SLB_track_create_c, edge), ElementsAre(Tags{blend}));
  SLB_TOPOL_track_r_f(&tracking);
  EXPECT_EQ(EdgeAt(block, {50, 0, 40}), shortened);
  EXPECT_THAT(VerticesOf(shortened), Contains(corner));

  Label(blend, MakeDefinition("Label"), 3);
  Edited([&](Editor& editor) { return editor.MakeGroup(block, {{hole}, {blend}}); });
  for (SLB_part_format format : {SLB_part_format_text_c, SLB_part_format_binary_c}) {
    const ScratchFile file("block.part");
    MustSucceed(SLB_PART_transmit({&block, 1}, file.Path(), {format}));
    Owned<Tag> parts;
    MustSucceed(SLB_PART_receive(file.Path(), {format}, &parts.count, &parts.data));
    const Tag read = parts.data[0], blendRead = FaceAt(read, {96, 30, 38});
    EXPECT_TRUE(IsValidSolid(read, kBlock - 4000 * kPi - 60 * SpandrelArea(10)));
    EXPECT_EQ(CensusOf(read), (Census{8, 17, 10}));
    EXPECT_EQ(IdentifierOf(blendRead), IdentifierOf(blend));
    EXPECT_THAT(LabelsOf(blendRead), ElementsAre(3));
    EXPECT_THAT(MembersOfGroup(GroupsOf(blendRead).at(0)),
                ElementsAre(FaceAt(read, {60, 30, 20}), blendRead));
  }
}

// --- Failures ---

TEST_F(BooleanTest, FailureLeavesTheBodiesAsTheyWere) {
  const Tag block = Block(), apart = MakeBlock(1, 1, 1, {200, 0, 0});
  const Tag edgeOn = MakeBlock(10, 60, 10, {100, 0, 40}), edge = EdgeAt(block, {100, 30, 40});
  const Tags faces = FacesOf(block);

  EXPECT_EQ(SLB_BODY_intersect(block, {&apart, 1}), SLB_ERROR_operation_failed_c);
  EXPECT_EQ(SLB_BODY_unite(block, {&edgeOn, 1}), SLB_ERROR_operation_failed_c);
  EXPECT_EQ(SLB_BODY_unite(block, {&block, 1}), SLB_ERROR_duplicate_c);
  EXPECT_EQ(SLB_BODY_subtract(block, {&edge, 1}), SLB_ERROR_wrong_class_c);
  EXPECT_EQ(SLB_EDGE_make_blends({&edge, 1}, 50), SLB_ERROR_operation_failed_c);
  EXPECT_EQ(SLB_EDGE_make_blends({&edge, 1}, std::nan("")), SLB_ERROR_bad_value_c);
  EXPECT_EQ(SLB_EDGE_make_chamfers({&edge, 1}, 1, -1), SLB_ERROR_bad_value_c);

  EXPECT_EQ(FacesOf(block), faces);
  EXPECT_TRUE(IsValidSolid(block, kBlock));
  EXPECT_TRUE(IsValidSolid(edgeOn, 6000));
}

// The blends of the top face eat up the rim beside the pocket.
TEST_F(BooleanTest, BlendThatCrashesOpenCascadeIsRefused) {
  const Tag block = CutPocket(Block(), {35, 25, 25}, {60, 55, 40});
  const std::string before = FullCopy();
  EXPECT_EQ(SLB_EDGE_make_blends(EdgesOf(FaceAt(block, {10, 10, 40})), 5),
            SLB_ERROR_operation_failed_c);
  EXPECT_EQ(FullCopy(), before);
}

// Scales every point of a STEP file, as a part drawn at another size would have them. Only points
// carry sizes in the files that WriteStep gives of solids with flat and swept faces.
void ShrinkStepFile(const ScratchFile& file, double factor) {
  const std::string text = file.Read();
  const std::regex point(R"(CARTESIAN_POINT\('[^']*',\(([^)]*)\)\))");
  std::string shrunk;
  auto last = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), point), end; it != end; ++it) {
    shrunk.append(last, text.cbegin() + it->position(1));
    std::istringstream numbers(it->str(1));
    std::ostringstream scaled;
    scaled << std::scientific << std::uppercase << std::setprecision(16);  // As STEP writes reals.
    for (std::string number; std::getline(numbers, number, ',');) {
      scaled << (scaled.tellp() > 0 ? "," : "") << factor * std::stod(number);
    }
    shrunk += scaled.str();
    last = text.cbegin() + it->position(1) + it->length(1);
  }
  shrunk.append(last, text.cend());
  file.Write(shrunk);
}

// Files in millimetres may have edges shorter than our tolerance once in metres. Such an edge goes,
// and so does a side that is narrower than the tolerance, as a corner cut off by less than it is.
// So do two such sides side by side, as a corner cut off twice, though the two together are wider
// than the tolerance: that once crashed the reader, and then left the second side as a face of two
// edges that clashed with its neighbours.
TEST_F(BooleanTest, EdgesAndSidesBelowTheToleranceOfAStepFileGo) {
  constexpr double kCut = 3e-8, kCutTwice = 9e-8, kShrink = 0.1;
  const Corners cutOnce = {{0, 0}, {1, 0}, {1, 1 - kCut}, {1 - kCut, 1}, {0, 1}};
  const Corners cutTwice = {{0, 0},
                            {1, 0},
                            {1, 1 - kCutTwice},
                            {1 - 0.4 * kCutTwice, 1 - 0.4 * kCutTwice},
                            {1 - kCutTwice, 1},
                            {0, 1}};
  for (const Corners& outline : {cutOnce, cutTwice}) {
    SCOPED_TRACE(outline.size());
    const Tag prism = MakePrism(outline, 2);
    ASSERT_EQ(CountMembers(prism, SLB_CLASS_face), std::ssize(outline) + 2);
    const ScratchFile file("prism.step");
    MustSucceed(WriteStep({&prism, 1}, file.Path()));
    ShrinkStepFile(file, kShrink);
    const StepContents contents = ReadStep(file.Path());
    ASSERT_EQ(contents.refusal, "");
    ASSERT_EQ(contents.bodies.size(), 1u);
    EXPECT_EQ(CountMembers(contents.bodies[0], SLB_CLASS_face), 6);
    EXPECT_TRUE(IsValidSolid(contents.bodies[0], 2 * std::pow(kShrink, 3)));
  }
}

class SoundImports : public ModellingTest {
 protected:
  // The prism of height 0.5 on the outline, written to a STEP file, shrunk by `factor` and read.
  static StepContents ReadShrunkPrism(const Arcs& outline, double factor) {
    const Tag body = MakeWire(outline);
    MustSucceed(SLB_BODY_fill_wire(body, nullptr));
    MakeSwept(body, {0, 0, 0.5});
    const ScratchFile file("prism.step");
    MustSucceed(WriteStep({&body, 1}, file.Path()));
    ShrinkStepFile(file, factor);
    return ReadStep(file.Path());
  }
};

// The area inside the closed chain of arcs in the xy plane, from many short chords.
double AreaInside(const Arcs& arcs) {
  constexpr int kChords = 100000;
  double twice = 0;
  for (const Arc& arc : arcs) {
    for (int i = 0; i < kChords; ++i) {
      const Vec3 a = arc.At(double(i) / kChords), b = arc.At(double(i + 1) / kChords);
      twice += a.x * b.y - b.x * a.y;
    }
  }
  return std::abs(twice) / 2;
}

// Outlines written by some tools end their splines with points that all but repeat: once in metres
// the curve all but stands still there, and its spans crowd together. Where the outline runs on
// from such an end, the spline and the next edge touch along a stretch, and once seemed to cross
// there ("loops cross"). These splines do not hook round at their end; the next test's does.
TEST_F(SoundImports, PrismsOfSplinesThatAllButStandStillAtAnEndAreRead) {
  constexpr double kShrink = 0.01;
  const Arc stalling = Arc::Whole(BCurve{.degree = 3,
                                         .points = {{0, 0, 0}, {1, 2, 0}, {2, 1e-7, 0}, {2, 0, 0}},
                                         .knots = {0, 0, 0, 0, 1, 1, 1, 1}});
  const Arc crowded = Arc::Whole(
      BCurve{.degree = 3,
             .points = {{0, 0, 0}, {1, 2, 0}, {2, 1, 0}, {2, 1e-7, 0}, {2, 2e-7, 0}, {2, 0, 0}},
             .knots = {0, 0, 0, 0, 0.5, 1 - 1e-6, 1, 1, 1, 1}});
  for (const Arc& spline : {stalling, crowded}) {
    const Arcs outline = Arcs{spline} + Chain({{2, 0, 0}, {2, -1, 0}, {0, -1, 0}, {0, 0, 0}});
    const StepContents contents = ReadShrunkPrism(outline, kShrink);
    ASSERT_EQ(contents.refusal, "");
    ASSERT_EQ(contents.bodies.size(), 1u);
    const double volume = 0.5 * AreaInside(outline) * std::pow(kShrink, 3);
    EXPECT_TRUE(IsValidSolid(contents.bodies[0], volume));
    // Asked for seven digits, as the bench of real parts asks, Open CASCADE still gives five.
    EXPECT_NEAR(AskOpenCascade(contents.bodies[0], 1e-7).volume / volume, 1, 1e-5);
  }
}

// An outline drawn in millimetres ends a spline with points 1.7e-6 apart, the last a step back the
// way the spline came, and runs on from there: in metres the spline hooks round at its end by less
// than a fifth of the tolerance. The foot of a point on the side swept from it, sought from that
// end or with that end among the samples, stayed there, so that the side seemed inside out ("loops
// inconsistent").
TEST_F(SoundImports, APrismOfASplineThatHooksRoundAtItsEndIsRead) {
  constexpr double kShrink = 0.001;
  const Vec3 end = {-2.6, -1.9 + 1.7e-6, 0};
  const Arc hooking = Arc::Whole(BCurve{.degree = 3,
                                        .points = {{0, 0, 0}, {-1.4, -1, 0}, {-2.6, -1.9, 0}, end},
                                        .knots = {0, 0, 0, 0, 1, 1, 1, 1}});
  const Arcs outline = Arcs{hooking} + Chain({end, {-3.1, -2.3, 0}, {0, -2.3, 0}, {0, 0, 0}});
  const StepContents contents = ReadShrunkPrism(outline, kShrink);
  ASSERT_EQ(contents.refusal, "");
  ASSERT_EQ(contents.bodies.size(), 1u);
  const double volume = 0.5 * AreaInside(outline) * std::pow(kShrink, 3);
  EXPECT_TRUE(IsValidSolid(contents.bodies[0], volume));
  EXPECT_NEAR(AskOpenCascade(contents.bodies[0], 1e-7).volume / volume, 1, 1e-5);
}

// The integral of a + b x over the inside of the closed chain of arcs in the xy plane, by Green's
// theorem and Simpson's rule, which is all but exact for arcs that are polynomials.
double IntegralInside(const Arcs& arcs, double a, double b) {
  constexpr int kPanels = 2000;
  double area = 0, moment = 0;
  for (const auto& [curve, range] : arcs) {
    for (int i = 0; i <= 2 * kPanels; ++i) {
      const double weight = (i == 0 || i == 2 * kPanels ? 1 : i % 2 ? 4 : 2) / (6.0 * kPanels);
      const std::vector<Vec3> point = curve.Derivatives(range.At(i / (2.0 * kPanels)), 1);
      const Vec3 &p = point[0], rate = range.Length() * point[1];
      area += weight * p.x * rate.y;
      moment += weight * p.x * p.x / 2 * rate.y;
    }
  }
  return std::abs(a * area + b * moment);
}

// A prism on a spline that stands still at its far end, as one drawn in millimetres may end with
// two points that are one; the side swept from it stops short of that end, and a slanted cut bounds
// it above with a curve of intersection. Charting the side from that corner, the search for the
// foot of the corner walked to the standing end, found no slope there and stopped, so that the
// side's share of the volume was off.
TEST_F(SoundImports, APrismCutAslantOverASplineThatStandsStillBeyondItsSideKeepsItsVolume) {
  const Vec3 corner = {1.143, -1.18735, 0};
  const BCurve spline{.degree = 3,
                      .points = {{0, 0, 0}, {0.973667, -0.957541, 0}, corner, corner},
                      .knots = {0, 0, 0, 0, 1, 1, 1, 1}};
  const Arc side{spline, {0, 0.95}};
  const Vec3 start = side.At(0), end = side.At(1);
  // What lies above z = 0.5 + 0.2 x goes.
  constexpr double kHeight = 0.5, kSlope = 0.2;
  // The prism on either side of the spline, so that the side's loop runs either way along it.
  for (const Vec3& turn : {Vec3{start.x, end.y, 0}, Vec3{end.x, start.y, 0}}) {
    const Arcs outline = Arcs{side} + Chain({end, turn, start});
    const Tag prism = MakeWire(outline);
    MustSucceed(SLB_BODY_fill_wire(prism, nullptr));
    MakeSwept(prism, {0, 0, 1});
    const Tag tool = MakeBlock(10, 10, 5, {-5, -5, kHeight});
    TurnBody(tool, {0, 0, kHeight}, {0, 1, 0}, -std::atan(kSlope));
    const Tag cut = SubtractBody(prism, tool);
    EXPECT_TRUE(IsValidSolid(cut, IntegralInside(outline, kHeight, kSlope))) << turn.x;
  }
}

// Starts each loop of faces in the STEP file `by` edges further on. The solid is the same.
void TurnEdgeLoops(const ScratchFile& file, int by) {
  static const std::regex kLoop(R"(EDGE_LOOP\('',\(([^)]*)\)\))");
  const std::string text = file.Read();
  std::string turned;
  auto last = text.cbegin();
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kLoop);
       it != std::sregex_iterator(); ++it) {
    std::vector<std::string> edges;
    std::istringstream list(it->str(1));
    for (std::string edge; std::getline(list, edge, ',');) edges.push_back(edge);
    std::ranges::rotate(edges, edges.begin() + by % edges.size());
    turned.append(last, text.cbegin() + it->position(1));
    for (size_t i = 0; i < edges.size(); ++i) turned += (i > 0 ? "," : "") + edges[i];
    last = text.cbegin() + it->position(1) + it->length(1);
  }
  turned.append(last, text.cend());
  file.Write(turned);
}

// A side swept from a spline whose first two points are one, as an outline drawn in millimetres may
// have it: the side's normal is not defined along its edge at that end. Which way the side faces
// was once judged there, wherever its loop started with that edge, and the side seemed inside out
// ("loops inconsistent"). The reading must not depend on where a face's loop starts.
TEST_F(SoundImports, APrismOfASplineThatStandsStillAtItsStartIsReadWhereverItsLoopsStart) {
  constexpr double kShrink = 0.001;
  const Vec3 start = {28.448, -6.0517, 0}, end = {28.2363, -6.7028, 0};
  const Arc standing = Arc::Whole(BCurve{.degree = 3,
                                         .points = {start, start, {28.6173, -6.3964, 0}, end},
                                         .knots = {0, 0, 0, 0, 1, 1, 1, 1}});
  const Arcs outline = Arcs{standing} + Chain({end, {27.5, -6.0517, 0}, start});
  const double volume = 0.5 * AreaInside(outline) * std::pow(kShrink, 3);
  for (double height : {0.5, -0.5}) {
    const Tag body = MakeWire(outline);
    MustSucceed(SLB_BODY_fill_wire(body, nullptr));
    MakeSwept(body, {0, 0, height});
    for (int turn = 0; turn < 4; ++turn) {
      SCOPED_TRACE(testing::Message() << "height " << height << ", loops turned by " << turn);
      const ScratchFile file("prism.step");
      MustSucceed(WriteStep({&body, 1}, file.Path()));
      ShrinkStepFile(file, kShrink);
      TurnEdgeLoops(file, turn);
      const StepContents contents = ReadStep(file.Path());
      EXPECT_EQ(contents.refusal, "");
      ASSERT_EQ(contents.bodies.size(), 1u);
      EXPECT_TRUE(IsValidSolid(contents.bodies[0], volume));
    }
  }
}

// Tips every direction along x in the STEP file towards z by `angle`, as a writer of fewer digits
// might leave it.
void TipDirectionsAlongX(const ScratchFile& file, double angle) {
  static const std::regex kAlongX(R"(DIRECTION\('([^']*)',\((-?1)\.0*,-?0\.0*,-?0\.0*\)\))");
  std::ostringstream tipped;
  tipped << std::scientific << std::uppercase << std::setprecision(16) << "DIRECTION('$1',($2.,0.,"
         << angle << "))";
  file.Write(std::regex_replace(file.Read(), kAlongX, tipped.str()));
}

// A flat side tipped off the axis of the round side it meets by 3e-8, as a file whose directions
// are good to seven digits may have it; the side's edges stray from it by less than the file's
// uncertainty. The plane and the cylinder meet in an ellipse hundreds of kilometres long, which is
// exact and fits the edges between them but lies outside the model space, and the file was refused
// with a kernel error. The edges keep the lines that the file gave them.
TEST_F(SoundImports, ASideThatAllButHoldsTheAxisOfARoundSideKeepsItsStraightEdges) {
  constexpr double kRadius = 0.01, kChord = 0.004, kHeight = 0.002, kTip = 3e-8;
  const double half = std::sqrt(kRadius * kRadius - kChord * kChord),
               turn = std::atan2(half, kChord);
  const Arcs outline = Chain({{kChord, -half, 0}, {kChord, half, 0}}) +
                       Arcs{Round({}, kRadius, {turn, kTwoPi - turn})};
  const Tag body = MakeWire(outline);
  MustSucceed(SLB_BODY_fill_wire(body, nullptr));
  MakeSwept(body, {0, 0, kHeight});
  const ScratchFile file("d.step");
  MustSucceed(WriteStep({&body, 1}, file.Path()));
  TipDirectionsAlongX(file, kTip);
  const StepContents contents = ReadStep(file.Path());
  ASSERT_EQ(contents.refusal, "");
  ASSERT_EQ(contents.bodies.size(), 1u);
  const double area =
      kPi * kRadius * kRadius - (kRadius * kRadius * std::acos(kChord / kRadius) - kChord * half);
  EXPECT_TRUE(IsValidBody(contents.bodies[0]));
  EXPECT_NEAR(BodyVolume(contents.bodies[0]) / (area * kHeight), 1, 1e-7);
  EXPECT_TRUE(AskOpenCascade(contents.bodies[0]).valid);
  EXPECT_EQ(CountMembers(contents.bodies[0], SLB_CLASS_edge), 6);
}

// Flanks put on bicubics of a thousand patches, as some exporters write a free-form face, leave the
// gear's volume as it was to nine digits; and Open CASCADE, asked for seven as the bench of real
// parts asks, agrees to five.
TEST_F(SoundImports, AGearWithFlanksOnFineBicubicsKeepsItsVolume) {
  const Tag gear = MakeSpurGear({});
  const double volume = VolumeOfBody(gear);
  int fitted = 0;
  for (Tag face : FacesOf(gear)) {
    if (fitted == 2) break;
    if (SurfaceOf(face).Kind() != SurfaceKind::kSwept) continue;
    FitFace(face, 1e-9);
    ++fitted;
  }
  EXPECT_TRUE(IsValidSolid(gear, volume));
  EXPECT_NEAR(AskOpenCascade(gear, 1e-7).volume / volume, 1, 1e-5);
}

// Splines that hook round at their end by tens or hundreds of tolerances: the last point steps back
// the way the spline came, and the outline runs on from there. The prisms are sound, made as they
// are, yet the sides swept from the splines seemed inside out ("loops inconsistent") or off their
// own edges ("edge off face").
TEST_F(SoundImports, PrismsOfSplinesThatHookRoundAtAnEndByMoreThanTheToleranceAreSound) {
  struct Case {
    std::vector<Vec3> points;
    std::vector<Vec3> onward;  // The outline from the spline's end back to its start.
  };
  const auto hooking = [](double x, double y, double hook) {
    return std::vector<Vec3>{{0, 0, 0}, {1, 2, 0}, {x, y, 0}, {x, y + hook, 0}};
  };
  const auto falling = [](double hook) {
    return std::vector<Vec3>{{0, 0, 0}, {-1.4, -1, 0}, {-2.6, -1.9, 0}, {-2.6, -1.9 + hook, 0}};
  };
  const Case cases[] = {
      {falling(1.7e-7), {{-3.1, -2.3, 0}, {0, -2.3, 0}}},
      {falling(1.7e-6), {{-3.1, -2.3, 0}, {0, -2.3, 0}}},
      {hooking(2, 1e-7, 1.7e-7), {{2, 1, 0}, {0, 1, 0}}},
      {hooking(2, 1e-7, 1.7e-7), {{3, -2, 0}, {0, -2, 0}}},
      {hooking(2, 1e-6, 1.7e-6), {{2, 1, 0}, {0, 1, 0}}},
      {hooking(2, 1e-6, 1.7e-6), {{3, -2, 0}, {0, -2, 0}}},
  };
  for (const Case& c : cases) {
    std::vector<Vec3> chain = {c.points.back()};
    chain.insert(chain.end(), c.onward.begin(), c.onward.end());
    chain.push_back(c.points.front());
    const Arcs outline = Arcs{Arc::Whole(BCurve{
                             .degree = 3, .points = c.points, .knots = {0, 0, 0, 0, 1, 1, 1, 1}})} +
                         Chain(chain);
    const Tag body = MakeWire(outline);
    MustSucceed(SLB_BODY_fill_wire(body, nullptr));
    MakeSwept(body, {0, 0, 0.5});
    EXPECT_TRUE(IsValidSolid(body, 0.5 * AreaInside(outline)))
        << c.points.back().x << ", " << c.points.back().y << " on to " << c.onward[0].x << ", "
        << c.onward[0].y;
  }
}

TEST_F(BooleanTest, StepFileThatIsCutShortOrMissingIsRefused) {
  const Tag block = Block();
  const ScratchFile file("block.step");
  EXPECT_NE(ReadStep(file.Path()).refusal, "");
  MustSucceed(WriteStep({&block, 1}, file.Path()));
  file.Write(file.Read().substr(0, 4000));
  const StepContents contents = ReadStep(file.Path());
  EXPECT_NE(contents.refusal, "");
  EXPECT_TRUE(contents.bodies.empty());
  EXPECT_EQ(WriteStep({&block, 1}, std::filesystem::path(file.Path()) / "inner.step"),
            SLB_ERROR_file_access_c);
}

// A valid file defines each instance once. Given a name defined twice, the translator resolves
// references from memory that it never set, and could run on without end; such a file is refused
// before the translator sees it, with the name. A damaged file may have its quotes out of step,
// and the translator then reads statements inside strings: those count too. A comment, or a
// string that holds no statement, defines nothing.
TEST_F(BooleanTest, StepFileThatDefinesAnInstanceTwiceIsRefusedWithTheName) {
  const Tag block = Block();
  const ScratchFile file("twice.step");
  MustSucceed(WriteStep({&block, 1}, file.Path()));
  const auto once = [](const std::string& text, const char* pattern, const char* by) {
    return std::regex_replace(text, std::regex(pattern), by,
                              std::regex_constants::format_first_only);
  };
  const std::string sound = once(once(file.Read(), "'Open CASCADE Model'", "'A;\n#29 B ''#29'';'"),
                                 "\nDATA;", "\nDATA;\n/* ;#29 = D(); */");
  file.Write(sound);
  ASSERT_EQ(ReadStep(file.Path()).refusal, "");
  const struct {
    const char* from;
    const char* to;
    const char* name;
  } kDamages[] = {
      {"\n#30 = DIRECTION", "\n#29 = DIRECTION", "#29"},
      {"\n#30 = DIRECTION", "\n#0029=DIRECTION", "#29"},
      // A string broken off, as where two files run into each other.
      {"#28 = CARTESIAN_POINT\\('',",
       "#28 = CARTESIAN_POINT('.5));\n#29 = VECTOR('',#30,1.);\n#28 = CARTESIAN_POINT('',", "#28"},
  };
  for (const auto& [from, to, name] : kDamages) {
    SCOPED_TRACE(to);
    file.Write(once(sound, from, to));
    const StepContents contents = ReadStep(file.Path());
    EXPECT_EQ(contents.refusal,
              std::string("it cannot be read as a STEP file: ") + name + " is defined twice");
    EXPECT_TRUE(contents.bodies.empty());
  }
}

// A curve in a cylinder's parameters that goes round it many thousand times, with ends that are
// not at its edge's vertices, as only a damaged file has, took the translator minutes to place the
// vertices on; such a file is refused before it is translated, with the curve's name. The same
// curve over its arc alone is read.
TEST_F(BooleanTest, StepFileWithACurveThatGoesRoundItsSurfaceTooOftenIsRefusedWithTheName) {
  const Tag block = MakeBlendedBlock(100, 60, 40, 10);
  const double volume = BodyVolume(block);
  const ScratchFile file("round.step");
  MustSucceed(WriteStep({&block, 1}, file.Path()));
  const std::string sound = file.Read();
  const auto statement = [&](const std::string& number) {
    std::smatch found;
    EXPECT_TRUE(std::regex_search(sound, found, std::regex("\\n#" + number + " = ([^;]*);")));
    return found.str(1);
  };
  const auto references = [](const std::string& text) {
    std::vector<std::string> numbers;
    const std::regex reference("#([0-9]+)");
    for (std::sregex_iterator it(text.begin(), text.end(), reference), end; it != end; ++it) {
      numbers.push_back(it->str(1));
    }
    return numbers;
  };
  // The line that an arc of a blend runs along in the blend's parameters.
  std::smatch cylinder;
  ASSERT_TRUE(std::regex_search(sound, cylinder, std::regex("\\n#([0-9]+) = CYLINDRICAL_SURFACE")));
  std::string line, start;
  double u = 0, v = 0, way = 0;
  const std::regex pcurve("\\n#[0-9]+ = PCURVE\\('',#" + cylinder.str(1) + ",#([0-9]+)\\);");
  for (std::sregex_iterator it(sound.begin(), sound.end(), pcurve), end; it != end && way == 0;
       ++it) {
    line = references(statement(it->str(1)))[0];
    const std::string text = statement(line);
    if (!text.starts_with("LINE")) continue;
    start = references(text)[0];
    std::istringstream(std::regex_replace(statement(start), std::regex("[^-0-9.eE]+"), " ")) >> u >>
        v;
    const std::string direction = statement(references(statement(references(text)[1]))[0]);
    if (direction.find("(1.,0.)") != std::string::npos) way = 1;
    if (direction.find("(-1.,0.)") != std::string::npos) way = -1;
  }
  ASSERT_NE(way, 0);
  // A cubic spline of five pieces in place of the line, from `from` turns on to `to` turns on.
  constexpr int kPoints = 8;
  const auto spline = [&](double from, double to) {
    std::ostringstream text;
    text << std::setprecision(17) << "\n#" << line << " = B_SPLINE_CURVE_WITH_KNOTS('',3,(";
    for (int i = 0; i < kPoints; ++i) text << (i ? ",#" : "#") << 90000 + i;
    text << "),.UNSPECIFIED.,.F.,.F.,(4,1,1,1,1,4),(0.,0.2,0.4,0.6,0.8,1.),.UNSPECIFIED.);";
    for (int i = 0; i < kPoints; ++i) {
      const double turns = from + (to - from) * i / (kPoints - 1);
      text << "\n#" << 90000 + i << " = CARTESIAN_POINT('',(" << u + way * 2 * kPi * turns << ','
           << v << "));";
    }
    std::string damaged = sound;
    const size_t at = damaged.find("\n#" + line + " = LINE");
    return damaged.replace(at, damaged.find(';', at) + 1 - at, text.str());
  };
  file.Write(spline(0, 0.25));
  const StepContents arc = ReadStep(file.Path());
  EXPECT_EQ(arc.refusal, "");
  ASSERT_EQ(arc.bodies.size(), 1);
  EXPECT_NEAR(BodyVolume(arc.bodies[0]) / volume, 1, 1e-9);
  // Ten thousand turns took the translator seconds; ten times as many, minutes.
  file.Write(spline(0.1, 1e4));
  const StepContents round = ReadStep(file.Path());
  EXPECT_EQ(round.refusal, "it cannot be read as a STEP file: #" + line +
                               " goes round its surface more than 1000 times");
  EXPECT_TRUE(round.bodies.empty());
  // Counted in degrees, the same curve goes round 174 times.
  const std::string radians = "( NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.RADIAN.) );";
  std::string inDegrees = spline(0.1, 1e4);
  ASSERT_NE(inDegrees.find(radians), std::string::npos);
  inDegrees.replace(inDegrees.find(radians), radians.size(),
                    "( CONVERSION_BASED_UNIT('DEGREE',#91000) NAMED_UNIT(#91001) "
                    "PLANE_ANGLE_UNIT() );\n#91000 = PLANE_ANGLE_MEASURE_WITH_UNIT("
                    "PLANE_ANGLE_MEASURE(1.745329251994E-02),#91002);\n#91001 = "
                    "DIMENSIONAL_EXPONENTS(0.,0.,0.,0.,0.,0.,0.);\n#91002 = " +
                        radians);
  file.Write(inDegrees);
  EXPECT_THAT(ReadStep(file.Path()).refusal, testing::Not(testing::HasSubstr("goes round")));
}

// The translator heals a file whose edges miss their vertices by growing the tolerances of both,
// and the body check takes whatever they cover. A block with a vertex moved onto the next corner
// is read as the block, with edges good only to the length of the block's edge, and Open CASCADE's
// check and measure of the body agree with ours: it opens, loose as it is, and only a change of a
// face at those edges is refused.
TEST_F(BooleanTest, StepFileWhoseEdgesMissTheirVerticesByFarOpensAsTheSolidItHolds) {
  const Tag block = Block();
  const double volume = BodyVolume(block);
  const ScratchFile file("loose.step");
  MustSucceed(WriteStep({&block, 1}, file.Path()));
  std::string text = file.Read();
  const std::regex vertexPoint("\\n#[0-9]+ = VERTEX_POINT\\('',#([0-9]+)\\);");
  std::vector<std::string> points;
  for (std::sregex_iterator it(text.begin(), text.end(), vertexPoint), end; it != end; ++it) {
    points.push_back(it->str(1));
  }
  ASSERT_GE(points.size(), 2);
  const auto coordinates = [&](const std::string& point) {
    std::smatch found;
    EXPECT_TRUE(std::regex_search(
        text, found, std::regex("\\n#" + point + " = CARTESIAN_POINT\\('',(\\([^)]*\\))\\);")));
    return std::pair(found.position(1), found.str(1));
  };
  const auto [at, moved] = coordinates(points[1]);
  text.replace(at, moved.size(), coordinates(points[0]).second);
  file.Write(text);
  const StepContents contents = ReadStep(file.Path());
  EXPECT_EQ(contents.refusal, "");
  ASSERT_EQ(contents.bodies.size(), 1);
  const Tag body = contents.bodies[0];
  EXPECT_NEAR(BodyVolume(body) / volume, 1, 1e-9);
  double loosest = 0;
  for (const auto members : {SLB_CLASS_edge, SLB_CLASS_vertex}) {
    for (const Tag member : MembersOf(body, members)) {
      loosest = std::max(loosest, ToleranceOf(member));
    }
  }
  const Box3 box = BoundsOfTopology(body);
  EXPECT_GT(loosest, Distance(box.low, box.high) / 100);
  const SecondOpinion opinion = AskOpenCascade(body);
  EXPECT_TRUE(opinion.valid);
  EXPECT_NEAR(opinion.volume / volume, 1, 1e-9);
}

TEST(StepFilesTest, AreFoundByEitherNameInAnyCaseAtAnyDepth) {
  const ScratchFile folder("step_files");
  const std::filesystem::path root = folder.Path();
  std::filesystem::create_directories(root / "inner" / "lower.stp");
  const std::vector<std::filesystem::path> steps = {
      root / "a.step", root / "b.stp", root / "c.STEP", root / "d.STP", root / "inner" / "e.Stp"};
  for (const std::filesystem::path& name :
       {root / "f.txt", root / "g.step.bak", root / "step", root / "h.stpx"}) {
    std::ofstream(name) << "";
  }
  for (const std::filesystem::path& name : steps) std::ofstream(name) << "";
  EXPECT_EQ(StepFilesIn(root), steps);
}

// A part reached through a link keeps the link's name, however the folder is spelt.
TEST(StepFilesTest, AreNamedAsListedThroughLinks) {
  const ScratchFile scratch("step_names");
  const std::filesystem::path root = scratch.Path();
  std::filesystem::create_directories(root / "elsewhere");
  std::filesystem::create_directories(root / "parts" / "inner");
  std::ofstream(root / "elsewhere" / "target.step") << "";
  std::ofstream(root / "parts" / "plain.step") << "";
  std::filesystem::create_symlink("../../elsewhere/target.step",
                                  root / "parts" / "inner" / "link.stp");
  for (const std::filesystem::path& folder :
       {root / "parts", root / "parts" / "", root / "elsewhere" / ".." / "parts"}) {
    std::vector<std::string> names;
    for (const std::filesystem::path& file : StepFilesIn(folder)) {
      names.push_back(StepFileName(file, folder));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"inner/link.stp", "plain.step"})) << folder;
  }
}

// Each damage once made the translator fault inside its own code. A curve that is its own base
// sends it down without end until the stack runs out, where its handler had no stack left to run
// on. The process must live on, and read a sound file afterwards.
TEST_F(BooleanTest, DamagedStepFileIsRefusedAndTheProcessLivesOn) {
  const Tag body = kShapes[std::size(kShapes) - 1].make();
  const ScratchFile file("damaged.step");
  MustSucceed(WriteStep({&body, 1}, file.Path()));
  const std::string sound = file.Read();
  const auto everywhere = [](std::string text, const std::regex& pattern, const char* by) {
    return std::regex_replace(text, pattern, by);
  };
  const auto once = [](std::string text, const std::regex& pattern, const char* by) {
    return std::regex_replace(text, pattern, by, std::regex_constants::format_first_only);
  };
  const std::string damaged[] = {
      everywhere(sound, std::regex("CARTESIAN_POINT"), "CARTESIAN_PIONT"),
      everywhere(sound, std::regex("[1-9]"), "9999999999999"),
      everywhere(everywhere(sound, std::regex("0\\.,"), "NAN,"), std::regex("1\\.,"), "1.E999,"),
      once(sound, std::regex("#([0-9]+) = SURFACE_CURVE\\('',#[0-9]+,"),
           "#$1 = SURFACE_CURVE('',#$1,"),
  };
  for (int i = 0; i < std::ssize(damaged); ++i) {
    SCOPED_TRACE(i);
    const std::string& text = damaged[i];
    file.Write(text);
    const StepContents contents = ReadStep(file.Path());
    EXPECT_THAT(contents.refusal, testing::HasSubstr("cannot be read"));
    EXPECT_TRUE(contents.bodies.empty());
  }
  file.Write(sound);
  EXPECT_EQ(ReadStep(file.Path()).refusal, "");
}

// A square pyramid whose four sides meet at its apex, written with the apex as two vertices 0.2
// microns apart and a straight edge between them along the ridge of the front and back sides, as a
// file may hold a point where four faces all but meet. Moved onto its three sides' corner, each
// vertex went to the apex itself, and the edge between them was left with nothing to run along:
// the file could not be converted (kernel error 302).
TEST_F(SoundImports, APyramidWhoseApexIsTwoVerticesWithinTheirTolerancesIsRead) {
  constexpr double kSide = 0.01, kHeight = 0.01, kApart = 2e-7;
  const Vec3 apex{0, 0, kHeight};
  Brep brep;
  for (const auto& [x, y] :
       {std::pair{-kSide, -kSide}, {kSide, -kSide}, {kSide, kSide}, {-kSide, kSide}}) {
    brep.vertices.push_back({.position = {x, y, 0}});
  }
  for (double x : {-kApart / 2, kApart / 2}) {
    brep.vertices.push_back({.position = apex + Vec3{x, 0, 0}, .tolerance = kApart});
  }
  const auto straight = [&](int from, int to) {
    const Vec3 start = brep.vertices[from].position, end = brep.vertices[to].position;
    return Brep::Edge{.arc = {Line{start, Unit(end - start)}, {0, Distance(start, end)}},
                      .start = from,
                      .end = to,
                      .tolerance = kApart};
  };
  // Counted from 1, so that a sign can give the way a loop runs along each: the base, the four
  // slopes from its corners, and the ridge between the two vertices at the apex.
  brep.edges = {straight(0, 1), straight(1, 2), straight(2, 3), straight(3, 0), straight(0, 4),
                straight(1, 5), straight(2, 5), straight(3, 4), straight(4, 5)};
  const auto loop = [](std::initializer_list<int> edges) {
    Brep::Loop made;
    for (int edge : edges) made.uses.push_back({std::abs(edge) - 1, edge > 0});
    return made;
  };
  const auto side = [&](int from, int to, Brep::Loop around) {
    const Vec3 a = brep.vertices[from].position - apex, b = brep.vertices[to].position - apex;
    return Brep::Face{.surface = Plane{Frame::About(apex, Unit(Cross(a, b)))},
                      .loops = {std::move(around)}};
  };
  brep.faces = {{.surface = Plane{Frame::About({}, -kZAxis)}, .loops = {loop({-4, -3, -2, -1})}},
                side(0, 1, loop({1, 6, -9, -5})),
                side(2, 3, loop({3, 8, 9, -7})),
                side(3, 0, loop({4, 5, -8})),
                side(1, 2, loop({2, 7, -6}))};
  Tag pyramid = SLB_null_tag;
  MustSucceed(Edit([&](Editor& editor) {
    pyramid = editor.MakeBody(SLB_BODY_type_solid_c);
    ApplyBrep(editor, pyramid, brep);
  }));
  const ScratchFile file("pyramid.step");
  MustSucceed(WriteStep({&pyramid, 1}, file.Path()));
  const StepContents contents = ReadStep(file.Path());
  ASSERT_EQ(contents.refusal, "");
  ASSERT_EQ(contents.bodies.size(), 1u);
  EXPECT_EQ(CountMembers(contents.bodies[0], SLB_CLASS_vertex), 6);
  EXPECT_TRUE(IsValidSolid(contents.bodies[0], 4 * kSide * kSide * kHeight / 3));
}

}  // namespace
}  // namespace corvane
