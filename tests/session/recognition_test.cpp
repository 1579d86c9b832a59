// What a session answers about blends and chamfers.

#include <cmath>
#include <numbers>

#include "configure/framework/configure_options.h"
#include "corvane/call.h"
#include "corvane/editor.h"
#include "gyx/blends.h"
#include "features/slotdog.h"
#include "model/references/reference.h"
#include "model/structures/rectangular_pattern.h"
#include "options/geometric_find_options.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

using RecognitionTest = SessionTest;

// The point of a unit blend's face that lies furthest into the corner it has replaced.
const double kInset = 1 - std::sqrt(0.5);

TEST_F(RecognitionTest, AQuestionMakesACacheOnlyWhenNoneIsCurrent) {
  const Tag blend = FaceAt(MakeBlendedBlock(10, 6, 4, 1), {10 - kInset, 3, 4 - kInset});
  double radius = 0;
  EXPECT_TRUE(session->EntityGetBlendRadius(blend, radius));
  EXPECT_NEAR(radius, 1, 1e-9);
  EXPECT_EQ(session->GetModelDataCache(), nullptr);
  EXPECT_EQ(session->TestGetModelDataCacheResetCount(), 1);

  session->MakeModelDataCache(/*makeCurrent=*/true);
  EXPECT_TRUE(session->EntityIsBlend(blend));
  EXPECT_FALSE(session->EntityIsBlend(top));
  EXPECT_FALSE(session->FaceGetBSurfaceBlendAxis(blend));
  EXPECT_EQ(session->TestGetModelDataCacheResetCount(), 1);
}

TEST_F(RecognitionTest, ChamferQuestionsJudgeTheEntityFirst) {
  EXPECT_FALSE(session->EntityIsChamfer(BodyVertices(block.GetTag()).front(), &result));
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_FALSE(session->FaceIsChamfer(BodyEdges(block.GetTag()).front(), &result));
  EXPECT_EQ(result, ResultTypeFailure);
  std::vector<Tag> unders = {top};
  EXPECT_EQ(session->EntityGetChamferUnders(kNullTag, &unders, nullptr, &result), 0);
  EXPECT_EQ(result, ResultTypeBadInput);
  EXPECT_THAT(unders, IsEmpty());
}

TEST_F(RecognitionTest, TheWalkDownAStackOfBlendsEndsAtPlainFaces) {
  // A large upright blend, and a small one that runs over it along the top.
  const Tag body =
      BlendEdgesAt(BlendEdgesAt(MakeBlock(20, 20, 10), {{20, 20, 5}}, 5), {{20, 5, 10}}, 1);
  const double out = 15 + (5 - kInset) * std::sqrt(0.5);
  const Tag corner = FaceAt(body, {out, out, 10 - kInset});
  const Tag lid = FaceAt(body, {5, 5, 10});

  Interaction::TagLists terminal;
  EXPECT_TRUE(session->FindTerminalUndersOfBlendOrChamfer(corner, 0, terminal));
  EXPECT_THAT(terminal,
              UnorderedElementsAre(ElementsAre(lid), ElementsAre(FaceAt(body, {20, 5, 5})),
                                   ElementsAre(FaceAt(body, {5, 20, 5}))));
  session->FindTerminalUndersOfBlendOrChamfer(corner, 1, terminal);
  EXPECT_THAT(terminal, ElementsAre(ElementsAre(lid)));
  EXPECT_FALSE(session->FindTerminalUndersOfBlendOrChamfer(lid, 0, terminal));
  EXPECT_THAT(terminal, IsEmpty());
}

TEST_F(RecognitionTest, SlotdogsAreFoundOnlyWhenAskedForAndAnEvenSlotHasNoSmallerEnd) {
  const Tag slotted = CutSlot(block.GetTag(), {3, 3, 4}, 4, 1, 2);
  const Tag nearEnd = FaceAt(slotted, {2, 3, 3});
  const Tag walls[] = {FaceAt(slotted, {5, 2, 3}), FaceAt(slotted, {5, 4, 3})};
  std::vector<Slotdog> slotdogs;
  GeometricFindOptions& find = *session->GetGeometricFindOptions();
  find.SetFindGeometricSlotdogsMode(FindGeometricSlotdogsTypeOff);
  session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
  EXPECT_EQ(session->FaceFindSlotdogs(nearEnd, slotdogs), 0);
  EXPECT_THAT(slotdogs, IsEmpty());
  EXPECT_FALSE(session->IsSlotdogAxialEndFace(nearEnd));

  find.SetFindGeometricSlotdogsMode(FindGeometricSlotdogsTypeAuto);
  EXPECT_EQ(session->FaceFindSlotdogs(nearEnd, slotdogs), 1);
  Interaction::TagLists connectors;
  std::vector<Tag> pairs = {top};
  EXPECT_FALSE(session->IsSlotdogAxialEndFace(nearEnd, &connectors, &pairs));
  ASSERT_EQ(connectors.size(), 2u);
  EXPECT_THAT(std::set<Tag>({connectors[0].at(0), connectors[1].at(0)}),
              UnorderedElementsAre(walls[0], walls[1]));
  EXPECT_THAT(pairs, ElementsAre(top));
  EXPECT_FALSE(session->IsSlotdogAxialEndFace(FaceAt(slotted, {5, 3, 0}), &connectors));
  EXPECT_EQ(connectors.size(), 2u);
}

// A slot 2 deep whose round ends, of radius 1 about (3, 3) and 1.5 about (7, 3), are joined by
// walls tangent to both. The smaller end is an axial end with the larger one beyond it; the larger
// end is not.
TEST_F(RecognitionTest, TheSmallerEndOfATaperedSlotIsItsAxialEnd) {
  constexpr double kNear = 1, kFar = 1.5, kSpan = 4;
  const double s = (kFar - kNear) / kSpan, c = std::sqrt(1 - s * s), turn = std::asin(s);
  const auto on = [&](double x, double radius, double side) {
    return SLB_outline_corner_s{x - radius * s, 3 + side * radius * c};
  };
  SLB_outline_corner_s lowNear = on(3, kNear, -1), lowFar = on(7, kFar, -1);
  SLB_outline_corner_s highFar = on(7, kFar, 1), highNear = on(3, kNear, 1);
  lowFar.arc_angle = std::numbers::pi + 2 * turn;
  highNear.arc_angle = std::numbers::pi - 2 * turn;
  const Tag tool = MakePrism({lowNear, lowFar, highFar, highNear}, 2);
  MoveBody(tool, {0, 0, 2});
  const Tag slotted = SubtractBody(block.GetTag(), tool);
  const Tag nearEnd = FaceAt(slotted, {3 - kNear, 3, 3});
  const Tag farEnd = FaceAt(slotted, {7 + kFar, 3, 3});
  session->GetGeometricFindOptions()->SetFindGeometricSlotdogsMode(FindGeometricSlotdogsTypeAuto);
  session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);

  std::vector<Tag> pairs;
  EXPECT_TRUE(session->IsSlotdogAxialEndFace(nearEnd, nullptr, &pairs));
  EXPECT_THAT(pairs, ElementsAre(nearEnd, farEnd));
  pairs.clear();
  EXPECT_FALSE(session->IsSlotdogAxialEndFace(farEnd, nullptr, &pairs));
  EXPECT_THAT(pairs, IsEmpty());
}

// The chamfer of range 1 along the top far edge of a block, put on a B-surface of its own plane
// and labelled a blend of radius 1 on the top and the end: the ball that rolls between those two
// planes runs along y through (9, y, 3), 1 from each.
class BSurfaceBlendTest : public RecognitionTest {
 protected:
  const Tag body = MakeChamferedBlock(10, 6, 4, 1);
  const Tag face = FaceAt(body, {9.5, 3, 3.5});
  const Tag lid = FaceAt(body, {5, 3, 4});
  const Tag end = FaceAt(body, {10, 3, 1});

  void SetUp() override {
    RecognitionTest::SetUp();
    corvane::BSurface patch{
        .u = {.degree = 1, .knots = {0, 0, 1, 1}},
        .v = {.degree = 1, .knots = {0, 0, 1, 1}},
        .points = {{8.5, -1, 4.5}, {8.5, 7, 4.5}, {10.5, -1, 2.5}, {10.5, 7, 2.5}}};
    ASSERT_EQ(corvane::Edit([&](corvane::Editor& editor) { editor.SetSurface(face, patch, true); }),
              SLB_ERROR_none_c);
    ASSERT_EQ(utils.GetGeometricClass(face), EntityClass::kBSurface);
    ASSERT_EQ(GYX_FACE_set_blend(face,
                                 {.unders = {{lid}, {end}},
                                  .parameter_type = GYX_parameter_face_offset_c,
                                  .parameters = {1, 1},
                                  .convexity = GYX_convexity_convex_c},
                                 {}),
              GYX_ERROR_none_c);
  }

  void ExpectTheAxisOfTheBall() {
    Vec point;
    Dir direction;
    double radius = 0;
    ASSERT_TRUE(session->FaceGetBSurfaceBlendAxis(face, &point, &direction, &radius));
    EXPECT_NEAR(radius, 1, 1e-9);
    EXPECT_NEAR(point.x, 9, 1e-9);
    EXPECT_NEAR(point.z, 3, 1e-9);
    EXPECT_TRUE(direction.IsParallel(Dir::YAxis()));
  }
};

TEST_F(BSurfaceBlendTest, ABSurfaceBlendBetweenTwoPlanesHasTheAxisOfItsBall) {
  ExpectTheAxisOfTheBall();
  EXPECT_TRUE(session->FaceGetBSurfaceBlendAxis(face));
  EXPECT_FALSE(session->FaceGetBSurfaceBlendAxis(lid));
}

// A file's vertices lie off the faces by as much as their tolerance. The ball still rolls on the
// planes themselves, not on planes through the ends of the blend's edges, above or below the lid.
TEST_F(BSurfaceBlendTest, TheAxisKeepsToThePlanesWhereTheBlendsEdgesEndOffThem) {
  for (const double lift : {5e-8, -5e-8}) {
    SCOPED_TRACE(lift);
    std::vector<Tag> edges, vertices;
    ASSERT_EQ(utils.FaceFindEdgesCommon(face, lid, edges), 1);
    ASSERT_EQ(utils.GetEdgeVertices(edges.front(), vertices), 2);
    ASSERT_EQ(corvane::Edit([&](corvane::Editor& editor) {
                for (Tag vertex : vertices) {
                  const Vec at = utils.VertexGetPoint(vertex);
                  editor.SetTolerance(vertex, 1e-7);
                  editor.SetPosition(vertex, {at.x, at.y, 4 + lift});
                }
              }),
              SLB_ERROR_none_c);
    ASSERT_NEAR(utils.VertexGetPoint(vertices.front()).z, 4 + lift, 1e-12);
    ExpectTheAxisOfTheBall();
  }
}

// Three slots in a row along y, held by a rectangular pattern of one column and three rows. A
// slotdog found at the faces of a copy is dropped for the one at the corresponding faces of the
// first occurrence; that one is its own counterpart and is kept.
TEST_F(RecognitionTest, ASlotdogOfAPatternCopyGivesWayToTheOneOfTheFirstOccurrence) {
  Tag slotted = MakeBlock(10, 12, 4);
  constexpr double kRows[] = {2, 6, 10};
  for (double y : kRows) slotted = CutSlot(slotted, {3, y, 4}, 4, 1, 2);
  std::vector<Object*> occurrences[3];
  for (int row = 0; row < 3; ++row) {
    const double y = kRows[row];
    for (const SLB_vector_s& point : std::vector<SLB_vector_s>{
             {2, y, 3}, {8, y, 3}, {5, y - 1, 3}, {5, y + 1, 3}, {5, y, 2}}) {
      occurrences[row].push_back(Ref(FaceAt(slotted, point)));
    }
  }
  Reference* along = Ref(session->CreateLine({}, Dir::XAxis(), result));
  Reference* across = Ref(session->CreateLine({}, Dir::YAxis(), result));
  auto* pattern = RectangularPattern::Create(session, occurrences[0], 1, 3, 0, 4, along, across);
  ASSERT_TRUE(pattern);
  for (int row = 1; row < 3; ++row) ASSERT_TRUE(pattern->SetOccurrence(occurrences[row], 0, row));
  session->GetGeometricFindOptions()->SetFindGeometricSlotdogsMode(FindGeometricSlotdogsTypeAuto);
  session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);

  const auto slotdogsAt = [&](int row) {
    std::vector<Slotdog> slotdogs;
    session->FaceFindSlotdogs(FaceAt(slotted, {2, kRows[row], 3}), slotdogs);
    return slotdogs.size();
  };
  EXPECT_EQ(slotdogsAt(0), 1u);
  EXPECT_EQ(slotdogsAt(1), 0u);
  EXPECT_EQ(slotdogsAt(2), 0u);
}

}  // namespace
}  // namespace ZELMOUNIT017
