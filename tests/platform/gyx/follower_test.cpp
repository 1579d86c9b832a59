// The follower, taken along a change's path without the rest of the face change round it.

#include "change/follower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <set>

#include "change/bend.h"
#include "change/extension.h"
#include "change/solver.h"
#include "change/step_faces.h"
#include "change/surface_plan.h"
#include "change/vertex_split.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/construct.h"
#include "corvane/geom/work.h"
#include "corvane/model.h"
#include "corvane/section.h"
#include "draft/check.h"
#include "draft/surgery.h"
#include "edit_fixture.h"

namespace {

using gyx::Draft;

class FollowerTest : public KernelTest {
 protected:
  static constexpr corvane::Vec3 kCrowdingCorner{2e-3, 0, 1e-3};

  // A block 2 x 1 x 1 mm whose top is cut by a plane that leans 0.05 rad about a line from the
  // corner (2, 0, 1) of the side and the front back to (0, 0.005, 1), which leaves the front's top
  // edge at a four-hundredth of a radian. At that corner the side, the front, the top and the cut
  // meet, and the three that stay all but share the front's top edge.
  static SLB_tag BlockWithACrowdingCorner() {
    constexpr double mm = 1e-3, kLean = 0.05;
    const corvane::Vec3 back{0, 0.005 * mm, 1 * mm};
    SLB_tag cut = MakeBlock(30 * mm, 20 * mm, 20 * mm, {-10 * mm, back.y, back.z});
    TurnBody(cut, corvane::ToRecord(back), {0, 0, 1}, std::atan2(-back.y, kCrowdingCorner.x));
    TurnBody(cut, corvane::ToRecord(back), corvane::ToRecord(corvane::Unit(kCrowdingCorner - back)),
             -kLean);
    return SubtractBody(MakeBlock(2 * mm, 1 * mm, 1 * mm), cut);
  }

  // Follows the face to its offset, as the face change's first attempt does. Either the follower
  // refuses, or the draft that it leaves has no loop that crosses itself.
  testing::AssertionResult FollowsSoundlyOrRefuses(
      SLB_tag face, double offset, gyx::FollowWork* work = nullptr,
      const std::function<bool(gyx::Id)>& isExtended = {}) {
    return FollowsSoundlyOrRefuses(std::vector{face}, offset, work, isExtended);
  }
  // The same for faces that are all offset alike.
  testing::AssertionResult FollowsSoundlyOrRefuses(
      const std::vector<SLB_tag>& faces, double offset, gyx::FollowWork* work = nullptr,
      const std::function<bool(gyx::Id)>& isExtended = {}) {
    const GYX_FACE_change_s change = Offset(offset);
    gyx::SurfacePlan plan;
    for (SLB_tag face : faces) plan.Add(face, change);
    plan.At(faces, 1);
    Draft draft(corvane::BodyOf(faces.front()));
    gyx::InsertStepFaces(draft, faces, plan);
    const gyx::Path path = [&](double time) { return plan.At(faces, time); };
    try {
      gyx::Follow(draft, path, {.work = work, .isExtended = isExtended});
    } catch (const corvane::Failure& failure) {
      if (failure.code == GYX_ERROR_geometry_failed_c) return testing::AssertionSuccess();
      return testing::AssertionFailure() << "failed with " << failure.code;
    }
    // Faces that run into others away from their edges are for the repair of clashes.
    const gyx::Verdict verdict = gyx::Check(draft, {.distantClashes = false});
    if (verdict.IsSound()) return testing::AssertionSuccess();
    testing::AssertionResult result = testing::AssertionFailure();
    if (verdict.broken) result << "broken";
    for (const gyx::Clash& clash : verdict.clashes) {
      result << " clash at host " << clash.host << " (" << clash.position.x << ", "
             << clash.position.y << ", " << clash.position.z << ")";
    }
    return result;
  }

  // Follows the face to its offset, as FollowsSoundlyOrRefuses does, and says whether it solved
  // any stop twice over with the draft as it was: the same solve again, which can only end as
  // it did before. Answers the code that the follow failed with, or none.
  static int FollowSolvingEachStopOnce(SLB_tag face, double offset, bool& repeated) {
    const GYX_FACE_change_s change = Offset(offset);
    gyx::SurfacePlan plan;
    plan.Add(face, change);
    plan.At({&face, 1}, 1);
    Draft draft(corvane::BodyOf(face));
    gyx::InsertStepFaces(draft, {&face, 1}, plan);
    gyx::FollowWork work;
    // Each time asked for, with what the draft then holds, and the solves done before. A solve
    // asks once, just before it is counted; other looks ask uncounted.
    std::vector<std::pair<std::vector<double>, int>> asked;
    const gyx::Path path = [&](double time) {
      std::vector<double> seen{time};
      for (gyx::Id id : draft.ChangedVertices()) {
        const gyx::DraftVertex& vertex = draft.Vertex(id);
        seen.insert(seen.end(), {double(id), double(vertex.lineage.dead), vertex.position.x,
                                 vertex.position.y, vertex.position.z});
      }
      for (gyx::Id id : draft.ChangedEdges())
        seen.insert(seen.end(), {double(id), double(draft.Edge(id).lineage.dead)});
      asked.emplace_back(std::move(seen), work.solves);
      return plan.At({&face, 1}, time);
    };
    int code = GYX_ERROR_none_c;
    try {
      gyx::Follow(draft, path, {.work = &work});
    } catch (const corvane::Failure& failure) {
      code = failure.code;
    }
    std::vector<std::vector<double>> solved;
    for (std::size_t i = 0; i < asked.size(); ++i) {
      const int after = i + 1 < asked.size() ? asked[i + 1].second : work.solves;
      if (after > asked[i].second) solved.push_back(asked[i].first);
    }
    std::ranges::sort(solved);
    repeated = std::ranges::adjacent_find(solved) != solved.end();
    return code;
  }

  // Puts the face on the bilinear patch with the corners, those of u = 0 first, facing as
  // `outwards` does.
  static GYX_error PutOnPatch(SLB_tag face, std::vector<corvane::Vec3> corners,
                              const corvane::Vec3& outwards) {
    const corvane::BSurface patch{
        .u = {1, {0, 0, 1, 1}}, .v = {1, {0, 0, 1, 1}}, .points = std::move(corners)};
    corvane::Editor editor;
    const SLB_tag surface = editor.MakeGeometry(corvane::Surface(patch));
    editor.Commit();
    const bool sense = corvane::Dot(corvane::Surface(patch).Normal({0.5, 0.5}), outwards) > 0;
    const GYX_FACE_change_s replace{GYX_FACE_change_replace_s{{surface, sense}}};
    return ChangeEach({{face, replace}});
  }

  // The stops of a follow of one face's offset, each solved from where the one before left the
  // draft, as a follow goes on; a complete solution is applied.
  class Stops {
   public:
    Stops(SLB_tag face, double offset, Draft& draft)
        : face_(face), offset_(offset), change_(Offset(offset)), draft_(draft) {
      plan_.Add(face_, change_);  // The record must outlive the plan.
    }

    gyx::Placements PlacementsAt(double travelled) {
      return plan_.At({&face_, 1}, travelled / offset_);
    }

    gyx::Solution At(double travelled, const gyx::Demands& demands = {}) {
      gyx::Placements placements = PlacementsAt(travelled);
      gyx::Placement& placement = placements.at(face_);
      const std::optional<corvane::Transform> fromStart = placement.carry;
      if (reached_ && placement.carry) placement.carry = reached_->Inverse().Then(*placement.carry);
      gyx::Solution solution = gyx::Solve(draft_, placements, demands);
      if (solution.IsComplete()) {
        gyx::Apply(solution, placements, draft_);
        reached_ = fromStart;
      }
      return solution;
    }

   private:
    SLB_tag face_;
    double offset_;
    GYX_FACE_change_s change_;
    Draft& draft_;
    gyx::SurfacePlan plan_;
    std::optional<corvane::Transform> reached_;
  };
};

// A round boss on a plate, its flat top 0.06 above the plate and its side running in from radius
// 0.45 at the plate to 0.2125 at the top. As files write such a boss, the side is two free-form
// halves, each on a spline fitted to it. Lowered by 0.1, the top comes level with the plate at 0.6
// of the way, where the seams between the halves shrink away. Taken out, they leave their ends on
// the plate crowded at every stop after, by faces that no split parts, and the follow gives up.
// It gives up once: no stop is solved again with the draft as it was, neither to cancel walls
// where none was met, which takes out and splits just what was taken out and split, nor to look
// at the end once more.
TEST_F(FollowerTest, GivesUpWithoutSolvingAStopAgain) {
  constexpr double kFoot = 0.45, kTop = 0.2125, kHeight = 0.06;
  const SLB_tag boss = UniteBodies(MakeBlock(4, 4, 1), MakeCone(kFoot, kTop, kHeight, {2, 2, 1}));
  const SLB_tag side = FaceAt(boss, {2 + (kFoot + kTop) / 2, 2, 1 + kHeight / 2});
  const corvane::UVBox box = corvane::ShapeOfFace(side).ParameterBox();
  const bool round = box.u.Length() > box.v.Length();
  for (const double share : {0.25, 0.75}) {
    MustSucceed(SLB_FACE_split_at_param(side, (round ? box.u : box.v).At(share),
                                        round ? SLB_param_u_c : SLB_param_v_c, nullptr, nullptr,
                                        nullptr, nullptr));
  }
  for (const SLB_tag half : BodyFaces(boss)) {
    if (corvane::SurfaceOf(half).As<corvane::Cone>()) FitFace(half, 1e-9);
  }

  bool repeated = true;
  EXPECT_EQ(FollowSolvingEachStopOnce(FaceAt(boss, {2, 2, 1 + kHeight}), -0.1, repeated),
            GYX_ERROR_geometry_failed_c);
  EXPECT_FALSE(repeated);
}

// Follows that give up once their look at the end of the change has shown that they cannot get
// there, and take no other step on the way. A block whose top runs smoothly into a round along its
// far edge, the top raised by half the round's radius with the round left where it is: the two
// part at once, and the smooth edge between them is torn at every stop. And the sloping block of
// `GivesUpAtOnceOnAChangeThatCannotStartWhereItSplitsACornerOnTheWay`, whose side leaves the
// corners at its back lost from the start: the follow closes in on them and gives up there. Each
// gives up on the look at the end that it took first, without solving the end once more with the
// draft as it was.
TEST_F(FollowerTest, GivesUpOnTheLookAtTheEndThatItTookWithoutSolvingTheEndAgain) {
  const SLB_tag rounded = MakeBlendedBlock(10, 6, 4, 1);
  SLB_tag roof = MakeBlock(400, 160, 100, {0, -50, 30});
  TurnBody(roof, {300, 0, 30}, {0, 1, 0}, std::atan(0.05));
  SLB_tag cut = MakeBlock(400, 100, 100, {-50, -100, 30});
  TurnBody(cut, {0, 0, 30}, {1, 0, 0}, -std::numbers::pi / 4);
  const SLB_tag sloping = SubtractBody(SubtractBody(MakeBlock(300, 60, 40), roof), cut);
  ASSERT_EQ(PutOnPatch(FaceAt(sloping, {150, 60, 10}),
                       {{-1, 60, -1}, {-1, 60, 50}, {300, 60, -1}, {300, 60, 50}}, {0, 1, 0}),
            GYX_ERROR_none_c);
  const struct {
    const char* name;
    SLB_tag face;
    double offset;
  } cases[] = {{"torn at the end", FaceAt(rounded, {4, 3, 4}), 0.5},
               {"lost from the start", FaceAt(sloping, {300, 30, 10}), 1e-3}};
  for (const auto& [name, face, offset] : cases) {
    SCOPED_TRACE(name);
    bool repeated = true;
    EXPECT_EQ(FollowSolvingEachStopOnce(face, offset, repeated), GYX_ERROR_geometry_failed_c);
    EXPECT_FALSE(repeated);
  }
}

// The grooved blade, with three V-notches at z = 20, 50 and 80 cut in from x = 0 to x = 25.75,
// through the thickness, just past the crest's middle. The rounded floor is offset 33.17 into the
// groove's far side. Early on, the edge between the floor and a wall of the notch at z = 80 passes
// over a vertex of the floor's own loop, while no edge shrinks; the vertices that crowd soon after
// are then split round a loop that crosses itself, and the follow ends with the floor's loops
// crossed.
TEST_F(FollowerTest, SplitsNoVertexOnALoopThatAnEdgeHasPassedOver) {
  const double radius = kBladeGrooveRadius, crest = kBladeGrooveCrest, tipX = 25.75;
  SLB_tag body = MakeGroovedBlade();
  for (const double z : {20.0, 50.0, 80.0}) {
    const double half = 0.4 * (tipX + 1);
    body = SubtractBody(body, MakeProfiledBar({{-1, z - half}, {tipX, z}, {-1, z + half}}, 30));
  }
  const SLB_tag floor = FaceAt(body, {crest + 1, 1 + radius + std::sqrt(24.0), 65});
  ASSERT_NE(floor, SLB_null_tag);

  // Short of where the floor reaches the notches' tips, and past it.
  EXPECT_TRUE(FollowsSoundlyOrRefuses(floor, -0.5));
  EXPECT_TRUE(FollowsSoundlyOrRefuses(floor, -33.17));
}

// A prism 5 high on a regular polygon of radius 100, one of whose sides is moved out by 0.005,
// short of where its neighbours would run it over. The loops of the top and the bottom hold an edge
// of every side, of which only the moved side's and its neighbours' move: a vertex that stays is
// looked at only against those, so the pairs looked at for a vertex passing over an edge of its
// loop grow with the sides, not with their square. Looked at against every edge, the prism of 400
// sides took sixteen times the pairs of that of 100, some 320,000.
TEST_F(FollowerTest, LooksForAVertexPassingOverAnEdgeOnlyAmongPairsWithAnEndThatMoves) {
  constexpr double kRadius = 100, kHeight = 5, kOut = 0.005;
  std::map<int, std::uint64_t> pairs;  // By sides.
  for (const int sides : {100, 400}) {
    SCOPED_TRACE(sides);
    Corners outline;
    for (int i = 0; i < sides; ++i) {
      const double angle = 2 * std::numbers::pi * i / sides;
      outline.push_back({kRadius * std::cos(angle), kRadius * std::sin(angle)});
    }
    const SLB_tag body = MakePrism(outline, kHeight);
    const double half = std::numbers::pi / sides, across = kRadius * std::cos(half);
    const SLB_tag side =
        FaceAt(body, {across * std::cos(half), across * std::sin(half), kHeight / 2});
    ASSERT_NE(side, SLB_null_tag);

    const std::uint64_t before = gyx::SweepPairsLookedAt();
    ASSERT_EQ(ChangeEach({{side, Offset(kOut)}}), GYX_ERROR_none_c);
    pairs[sides] = gyx::SweepPairsLookedAt() - before;
    EXPECT_GT(pairs[sides], 0U);  // The search ran.

    // The neighbours, which all but run on along the side, close in on its ends as it goes out.
    const double area = sides * kRadius * kRadius * std::sin(2 * half) / 2;
    const double grown = kOut * (2 * kRadius * std::sin(half) - kOut / std::tan(2 * half));
    EXPECT_EQ(corvane::CountMembers(body, SLB_CLASS_face), sides + 2);
    EXPECT_TRUE(IsValidSolid(body, (area + grown) * kHeight));
  }
  EXPECT_LT(pairs[400], 8 * pairs[100]) << pairs[100] << " and " << pairs[400] << " pairs";
}

// Two pipes of unlike sizes that cross at right angles, and meet along marched curves. The thinner
// one, thickened a little, still meets the other along such curves, which the solve follows: it
// is charged for their points as it goes. A follow whose bound has room for none of them fails in
// its one solve, which is all that the change needs; one with the usual bound goes through.
TEST_F(FollowerTest, ChargesItsSolvesForThePointsOfMarchedCurvesAsTheyGo) {
  const SLB_tag body =
      UniteBodies(MakeCylinder(10, 40, {0, 0, -20}), MakeCylinder(4, 40, {-20, 0, 0}, {1, 0, 0}));
  const SLB_tag thin = FaceAt(body, {15, 0, 4});
  ASSERT_NE(thin, SLB_null_tag);
  // The bound is made just as the follow begins; a spent one has room for no point at all.
  const auto follow = [&](bool spent, int& solves) -> int {
    const GYX_FACE_change_s change = Offset(0.5);
    gyx::SurfacePlan plan;
    plan.Add(thin, change);
    plan.At({&thin, 1}, 1);
    Draft draft(corvane::BodyOf(thin));
    gyx::InsertStepFaces(draft, {&thin, 1}, plan);
    const gyx::Path path = [&](double time) { return plan.At({&thin, 1}, time); };
    gyx::FollowWork work;
    if (spent) work.intersectionPointsAtStart -= gyx::FollowWork::kMaxIntersectionPoints;
    const std::uint64_t before = corvane::IntersectionCurvePointsEvaluated();
    try {
      gyx::Follow(draft, path, {.work = &work});
    } catch (const corvane::Failure& failure) {
      solves = work.solves;
      return failure.code;
    }
    solves = work.solves;
    EXPECT_GT(corvane::IntersectionCurvePointsEvaluated(), before);
    return GYX_ERROR_none_c;
  };

  int solves = 0;
  EXPECT_EQ(follow(false, solves), GYX_ERROR_none_c);
  EXPECT_EQ(solves, 1);
  EXPECT_EQ(follow(true, solves), GYX_ERROR_search_bound_c);
  EXPECT_EQ(solves, 1);
}

// The search for the corners into which a vertex splits may take as long as many solves: where
// the corners lie on curves along which two faces all but touch, each search settles millions of
// points of those curves. It is charged to the follow's bound, and ends once that is spent, by
// solves or by points of marched curves.
TEST_F(FollowerTest, SeeksNoCornerOfASplitOnceItsBoundIsSpent) {
  using corvane::Cylinder, corvane::Frame, corvane::Vec3;
  const SLB_tag body = MakeBlock(10, 20, 30);
  const Draft draft(body);
  const gyx::Placements none;
  const gyx::Demands free;
  gyx::Solver solver(draft, none, free);
  const gyx::Id corner = VertexAt(body, {10, 20, 30});
  ASSERT_EQ(draft.FinsFrom(corner).size(), 3u);
  const auto fails = [&](const gyx::FollowWork& work) {
    try {
      gyx::PlanSplits(solver, corner, GYX_grow_auto_c, &work);
    } catch (const corvane::Failure& failure) {
      return failure.code == GYX_ERROR_search_bound_c;
    }
    return false;
  };

  gyx::FollowWork usual;
  EXPECT_EQ(gyx::PlanSplits(solver, corner, GYX_grow_auto_c, &usual).size(), 1u);
  EXPECT_FALSE(fails(usual));
  EXPECT_TRUE(fails({.solves = gyx::FollowWork::kMaxSolves + 1}));

  // Two pipes of unlike sizes that cross at right angles meet along marched curves.
  const corvane::SurfaceIntersection crossing = corvane::Intersect(
      Cylinder{Frame::About({}, {0, 0, 1}), 5}, Cylinder{Frame::About({}, {1, 0, 0}), 3});
  ASSERT_FALSE(crossing.branches.empty());
  const corvane::Arc& branch = crossing.branches.front().arc;
  ASSERT_EQ(branch.curve.Kind(), corvane::CurveKind::kIntersection);
  gyx::FollowWork allBut;
  allBut.intersectionPointsAtStart -= gyx::FollowWork::kMaxIntersectionPoints;
  EXPECT_FALSE(fails(allBut));
  branch.At(0.5);
  EXPECT_TRUE(fails(allBut));
}

// The block 100 x 60 x 40 with its top written as a spline that ends where the side x = 100
// stands, as exporters write faces whose surfaces stop at their edges. Moved out by any amount, the
// side leaves the top behind: the corners where they meet are lost at once, and there is no moment
// to close in on. The follow is refused once the side has moved less than the tolerance from
// where it stands, about log2(offset / tolerance) halvings of the move, and not after halving on
// down to the last instant.
TEST_F(FollowerTest, GivesUpAtOnceOnAChangeThatCannotStart) {
  const SLB_tag body = MakeBlock(100, 60, 40);
  ASSERT_EQ(PutOnPatch(FaceAt(body, {50, 30, 40}),
                       {{-1, -1, 40}, {-1, 61, 40}, {100, -1, 40}, {100, 61, 40}}, {0, 0, 1}),
            GYX_ERROR_none_c);

  const double offset = 1e-3;
  const int halvings = static_cast<int>(std::ceil(std::log2(offset / corvane::kLinearTolerance)));
  gyx::FollowWork work;
  EXPECT_TRUE(FollowsSoundlyOrRefuses(FaceAt(body, {100, 30, 20}), offset, &work));
  EXPECT_GT(work.solves, 0);
  EXPECT_LE(work.solves, halvings + 5);
}

// A block 300 x 60 x 40 whose top slopes down at 1 in 20 to z = 30 at the side x = 300, and
// whose front is cut back at 45 degrees above z = 30, so that the side, the front, the slope and
// the cut meet in one corner of four. Its back is written as a spline that ends where the side
// stands. Moved out, the side leaves the back behind at once, while the corner of four crowds
// beyond a twentieth of the move and is split on the way: a split that the follow then takes
// back, since the corners at the back are still lost, leaves the topology as it was, and the
// follow gives up as soon as it would without the corner.
TEST_F(FollowerTest, GivesUpAtOnceOnAChangeThatCannotStartWhereItSplitsACornerOnTheWay) {
  const double slope = std::atan(0.05);
  SLB_tag roof = MakeBlock(400, 160, 100, {0, -50, 30});
  TurnBody(roof, {300, 0, 30}, {0, 1, 0}, slope);
  SLB_tag cut = MakeBlock(400, 100, 100, {-50, -100, 30});
  TurnBody(cut, {0, 0, 30}, {1, 0, 0}, -std::numbers::pi / 4);
  const SLB_tag body = SubtractBody(SubtractBody(MakeBlock(300, 60, 40), roof), cut);
  ASSERT_EQ(corvane::FacesOf(VertexAt(body, {300, 0, 30})).size(), 4u);
  ASSERT_EQ(PutOnPatch(FaceAt(body, {150, 60, 10}),
                       {{-1, 60, -1}, {-1, 60, 50}, {300, 60, -1}, {300, 60, 50}}, {0, 1, 0}),
            GYX_ERROR_none_c);

  const double offset = 1e-3;
  const int halvings = static_cast<int>(std::ceil(std::log2(offset / corvane::kLinearTolerance)));
  gyx::FollowWork work;
  EXPECT_TRUE(FollowsSoundlyOrRefuses(FaceAt(body, {300, 30, 10}), offset, &work));
  EXPECT_LE(work.solves, halvings + 10);
}

// The same block, its top now a spline that runs 0.6 past the side x = 100, as an extension
// carries a free-form face on a little way. Moved out by 1, the side carries the top's corners
// along the spline to its border at half the move and off it after: no edge shrinks and nothing
// crowds, the extension just ends. The follow is refused once the corners, carried on as they
// move, would leave it, and not after closing in on its border down to the last instant.
TEST_F(FollowerTest, GivesUpOnCornersThatAChangeCarriesOffTheBorderOfAnExtension) {
  const SLB_tag body = MakeBlock(100, 60, 40);
  ASSERT_EQ(PutOnPatch(FaceAt(body, {50, 30, 40}),
                       {{-1, -1, 40}, {-1, 61, 40}, {100.6, -1, 40}, {100.6, 61, 40}}, {0, 0, 1}),
            GYX_ERROR_none_c);

  const SLB_tag extended = FaceAt(body, {50, 30, 40});
  gyx::FollowWork work;
  EXPECT_TRUE(FollowsSoundlyOrRefuses(FaceAt(body, {100, 30, 20}), 1, &work,
                                      [&](gyx::Id face) { return face == extended; }));
  EXPECT_GT(work.solves, 0);
  EXPECT_LE(work.solves, 10);
}

// The same block and extension, cut in two across the top and the side by the plane y = 30, and
// both halves of the side moved out together. Where the cut meets the top edge of the side, four
// edges meet: once the extension ends, their faces have no common point, and that corner crowds as
// the two at the ends are lost. It is lost off the same border, and the follow is refused as soon
// as the corners, carried on as they move, would leave it, not after splitting the crowded one at
// each stop on the way there.
TEST_F(FollowerTest, GivesUpOnCornersThatCrowdWhereAChangeCarriesThemOffTheBorderOfAnExtension) {
  const SLB_tag body = MakeBlock(100, 60, 40);
  ASSERT_EQ(PutOnPatch(FaceAt(body, {50, 30, 40}),
                       {{-1, -1, 40}, {-1, 61, 40}, {100.6, -1, 40}, {100.6, 61, 40}}, {0, 0, 1}),
            GYX_ERROR_none_c);
  corvane::Editor editor;
  const SLB_tag cut = editor.MakeGeometry(
      corvane::Surface(corvane::Plane{corvane::Frame::About({0, 30, 0}, {0, 1, 0})}));
  editor.Commit();
  MustSucceed(SLB_BODY_imprint_plane_2(body, cut, nullptr));
  ASSERT_EQ(BodyFaces(body).size(), 10);

  const SLB_tag tops[] = {FaceAt(body, {50, 15, 40}), FaceAt(body, {50, 45, 40})};
  gyx::FollowWork work;
  EXPECT_TRUE(FollowsSoundlyOrRefuses({FaceAt(body, {100, 15, 20}), FaceAt(body, {100, 45, 20})}, 1,
                                      &work,
                                      [&](gyx::Id face) { return std::ranges::count(tops, face); }));
  EXPECT_GT(work.solves, 0);
  EXPECT_LE(work.solves, 10);
}

// A prism on a regular outline of 24 sides, its top a twisted patch that every side meets along an
// intersection curve. One side moved out by 0.5 moves the two corners at its top, each of which is
// then looked at against every edge of the top's loop, as each corner that stays is against the
// three edges that move, for a vertex that the jump may have carried across an edge. Whether it
// could have is first told from the edge's length, the same for every corner, which is measured
// at points of its curve, each a search on the surfaces. The look measures each edge once, as it
// ran and as it runs, and so takes no more than half as much again as measuring the top's loop
// once on a prism of its own. Measured for each pair, it took two and a half times that.
TEST_F(FollowerTest, LooksForCornersCarriedAcrossEdgesMeasuringEachEdgeOnce) {
  constexpr int kSides = 24;
  Corners outline;
  for (int i = 0; i < kSides; ++i) {
    const double angle = 2 * std::numbers::pi * i / kSides;
    outline.push_back({50 * std::cos(angle), 50 * std::sin(angle)});
  }
  // Each its own, so that what one learns of its surfaces makes the other's searches no cheaper.
  const auto prism = [&] {
    const SLB_tag body = MakePrism(outline, 40);
    EXPECT_EQ(PutOnPatch(FaceAt(body, {0, 0, 40}),
                         {{-60, -60, 40}, {-60, 60, 42}, {60, -60, 42}, {60, 60, 40}}, {0, 0, 1}),
              GYX_ERROR_none_c);
    return body;
  };
  const SLB_tag measuredBody = prism(), body = prism();
  const Draft measuredDraft(measuredBody);
  const std::uint64_t beforeMeasuring = corvane::SplineSurfacePointsEvaluated();
  for (gyx::Fin fin : measuredDraft.FinsOfFace(FaceAt(measuredBody, {0, 0, 41}))) {
    gyx::RoughLength(measuredDraft.Edge(fin.edge).arc);
  }
  const std::uint64_t measured = corvane::SplineSurfacePointsEvaluated() - beforeMeasuring;

  const double middle = std::numbers::pi / kSides, apothem = 50 * std::cos(middle);
  const SLB_tag side = FaceAt(body, {apothem * std::cos(middle), apothem * std::sin(middle), 10});
  const GYX_FACE_change_s change = Offset(0.5);
  gyx::SurfacePlan plan;
  plan.Add(side, change);
  Draft draft(body);
  const gyx::Path path = [&](double time) { return plan.At({&side, 1}, time); };
  gyx::FollowWork work;
  const std::uint64_t start = work.splinePointsAtStart;
  ASSERT_NO_THROW(gyx::Follow(draft, path, {.work = &work}));
  // What the looks evaluated is left uncharged, and so moves the start of the count on.
  const std::uint64_t looked = work.splinePointsAtStart - start;
  EXPECT_GT(measured, 0);
  EXPECT_LE(2 * looked, 3 * measured);
}

// A block 10 x 10 x 8 mm with a square hole down through it, the hole's corner at (3, 3) rounded
// to 1 mm, and the top cut by a plane that rises at 0.3 rad towards that corner, 5 mm up over the
// middle. The round is written as a spline that ends 0.04 mm above the highest point of its edge
// on the top, as files write the corners of holes: halfway round the round. Raised by 0.1 mm, the
// top carries that edge up the spline to its border a little over a third of the way, and from
// there on the edge is lost, while its ends, 0.09 mm lower on the sides of the hole, are still
// found: nothing shrinks, crowds or meets. The follow is refused at once, as a way that carries
// the spline on past its border is to be tried next, and not after closing in on the border down
// to the last instant, which takes over sixty solves.
TEST_F(FollowerTest, GivesUpOnAnEdgeThatAChangeCarriesOffTheBorderOfASpline) {
  constexpr double mm = 1e-3, kPast = 0.04 * mm, kRise = -0.3;
  SLB_tag body = CutPocket(MakeBlock(10 * mm, 10 * mm, 8 * mm), {3 * mm, 3 * mm, -1 * mm},
                           {7 * mm, 7 * mm, 9 * mm});
  BlendEdgesAt(body, {{3 * mm, 3 * mm, 2 * mm}}, 1 * mm);
  SLB_tag roof = MakeBlock(30 * mm, 30 * mm, 10 * mm, {-10 * mm, -10 * mm, 5 * mm});
  TurnBody(roof, {5 * mm, 5 * mm, 5 * mm}, {1, -1, 0}, kRise);
  body = SubtractBody(body, roof);
  const double inset = (1 - std::sqrt(0.5)) * mm;
  const SLB_tag round = FaceAt(body, {3 * mm + inset, 3 * mm + inset, 2 * mm});
  ASSERT_NE(round, SLB_null_tag);
  ASSERT_NE(corvane::SurfaceOf(round).As<corvane::Cylinder>(), nullptr);
  {
    corvane::UVBox window = corvane::ShapeOfFace(round).ParameterBox();
    window.v = {window.v.low - kPast, window.v.high + kPast};
    corvane::Editor editor;
    editor.SetSurface(round, corvane::Approximate(corvane::SurfaceOf(round), window, 1e-9),
                      corvane::GetFace(round).sense);
    editor.Commit();
  }
  const SLB_tag top =
      FaceAt(body, {1 * mm, 1 * mm, 5 * mm - std::tan(kRise) * 8 * mm / std::sqrt(2.0)});
  ASSERT_NE(top, SLB_null_tag);

  gyx::FollowWork work;
  EXPECT_TRUE(FollowsSoundlyOrRefuses(top, 0.1 * mm, &work));
  EXPECT_GT(work.solves, 0);
  EXPECT_LE(work.solves, 10);
}

// The block with a crowding corner: the side moved in by 0.1 mm parts from the three faces that
// stay so slowly that the corner crowds only at some hundredths of the move, once the
// gap passes the tolerance. The follow closes in on that moment only as near as the stops at which
// the corner is split, some fourteen halvings, and not on down to the last instant, which takes
// twice as many solves; among free-form faces each of them may march thousands of points.
TEST_F(FollowerTest, ClosesInOnACrowdingCornerOnlyAsNearAsItIsSplit) {
  constexpr double mm = 1e-3;
  const SLB_tag body = BlockWithACrowdingCorner();
  ASSERT_EQ(corvane::FacesOf(VertexAt(body, corvane::ToRecord(kCrowdingCorner))).size(), 4u);

  SLB_tag side = FaceAt(body, {2 * mm, 0.5 * mm, 0.5 * mm});
  const GYX_FACE_change_s change = Offset(-0.1 * mm);
  gyx::SurfacePlan plan;
  plan.Add(side, change);
  plan.At({&side, 1}, 1);
  Draft draft(body);
  gyx::InsertStepFaces(draft, {&side, 1}, plan);
  gyx::FollowWork work;
  gyx::Follow(draft, [&](double time) { return plan.At({&side, 1}, time); }, {.work = &work});
  EXPECT_TRUE(gyx::Check(draft, {.distantClashes = false}).IsSound());
  EXPECT_LE(work.solves, 30);
}

// A ledge at z = 20 mm that narrows to nothing at the origin between flush walls, as in the face
// change's test, drawn as a file may draw it: the wall above lies 0.3 um behind the others, its
// corner is held within 0.39 um, and the seam between the two walls within 0.1 mm. Lowered by
// 1 mm, the ledge leaves the corner to slide down the line where the round and the wall below
// meet, which the seam reaches only while the corner lies within twice its tolerance: the corner
// crowds a fifth of the way down, and is split with the seam run on down the line. The follow
// closes in on that moment only until the usual opening from where it stands lies past it, and
// splits there. Halving on down to the nearest stop took 26 solves; among free-form faces, where
// each costs some 17,000 points, that spent the bound before the split was tried.
TEST_F(FollowerTest, SplitsACornerThatCrowdsOnTheWayAtTheUsualOpening) {
  constexpr double mm = 1e-3, kRadius = 6 * mm, kLedge = 20 * mm, kBehind = 3e-7;
  constexpr double kCornerTolerance = 3.9e-7, kSeamTolerance = 0.1 * mm, kDrop = 1 * mm;
  SLB_tag lower = MakeBlock(30 * mm + kRadius, 40 * mm, kLedge, {-30 * mm, -20 * mm, 0});
  lower = SubtractBody(lower, MakeCylinder(kRadius, kLedge + 20 * mm, {kRadius, 0, -10 * mm}));
  lower = CutPocket(lower, {0, 0, -10 * mm}, {kRadius + 1 * mm, 21 * mm, kLedge + 10 * mm});
  // Fitted, the wall above stays a face of its own beside the one below; it is then put back on a
  // plane, behind them.
  const SLB_tag upper = MakeBlock(30 * mm, 40 * mm, 20 * mm, {-30 * mm, -20 * mm, kLedge});
  const SLB_tag wall = FitFace(FaceAt(upper, {0, 0, kLedge + 10 * mm}), 1e-9);
  const SLB_tag body = UniteBodies(lower, upper);
  {
    const corvane::Plane behind{corvane::Frame::About({-kBehind, 0, 0}, corvane::kXAxis)};
    corvane::Editor editor;
    editor.SetSurface(wall, corvane::Surface(behind), true);
    for (const SLB_tag edge : corvane::EdgesOf(wall)) editor.SetTolerance(edge, kCornerTolerance);
    for (const SLB_tag vertex : corvane::VerticesOf(wall))
      editor.SetTolerance(vertex, kCornerTolerance);
    editor.SetTolerance(EdgeAt(body, {0, 10 * mm, kLedge}), kSeamTolerance);
    editor.Commit();
  }
  ASSERT_TRUE(IsValidSolid(body, BodyVolume(body)));

  SLB_tag ledge = FaceAt(body, {kRadius / 2, -15 * mm, kLedge});
  const GYX_FACE_change_s change = Offset(-kDrop);
  gyx::SurfacePlan plan;
  plan.Add(ledge, change);
  plan.At({&ledge, 1}, 1);
  Draft draft(body);
  gyx::InsertStepFaces(draft, {&ledge, 1}, plan);
  gyx::FollowWork work;
  gyx::Follow(draft, [&](double time) { return plan.At({&ledge, 1}, time); }, {.work = &work});
  EXPECT_TRUE(gyx::Check(draft, {.distantClashes = false}).IsSound());
  EXPECT_LE(work.solves, 14);
}

// A block with two bores of radius 5 mm whose axes lie 7.8 mm apart, each countersunk 1 mm deep:
// where the line along which the bores cross meets the bottoms of the countersinks, both bores and
// both cones meet at one corner. One bore is carried straight across to where a small turn about
// that line would take it, so that it passes through the corner again at the end but lies up to
// 0.42 um off it on the way, and the corner is split on the way. Meanwhile a side is moved in past
// a chamfer of 0.098 mm on one of its edges, whose ends shrink away just before the end. The
// edge between the split corners shrinks back to nothing only at the end. Closing in on that gave
// no moment, and taking it out short of the end split the corner again at each stop, nearer and
// nearer: some 150 solves, and on a part the follow's bound of events.
TEST_F(FollowerTest, ClosesInPastAnEdgeThatShrinksAwayOnlyAtTheEnd) {
  constexpr double mm = 1e-3, kRadius = 5 * mm, kHalfApart = 3.9 * mm, kTop = 10 * mm;
  SLB_tag body = MakeBlock(30 * mm, 20 * mm, kTop, {-15 * mm, -10 * mm, 0});
  body = ChamferEdgesAt(body, {{15 * mm, -10 * mm, kTop / 2}}, 0.098 * mm);
  for (const double x : {-kHalfApart, kHalfApart}) {
    body = SubtractBody(body, MakeCylinder(kRadius, 2 * kTop, {x, 0, -kTop / 2}));
    body = SubtractBody(body, MakeCone(kRadius, kRadius + 1.5 * mm, 1.5 * mm, {x, 0, kTop - mm}));
  }
  const double crossing = std::sqrt(kRadius * kRadius - kHalfApart * kHalfApart);
  const corvane::Vec3 corner{0, crossing, kTop - mm};
  ASSERT_EQ(corvane::FacesOf(VertexAt(body, corvane::ToRecord(corner))).size(), 4u);

  const std::vector<SLB_tag> faces{FaceAt(body, {-kHalfApart - kRadius, 0, kTop / 2}),
                                   FaceAt(body, {15 * mm, 0, kTop / 2})};
  const corvane::Vec3 axis{-kHalfApart, 0, 0};
  const corvane::Transform turn = corvane::Transform::Rotation(corner, {0, 0, 1}, -0.026);
  const GYX_FACE_change_s across =
      Transformed(corvane::Transform::Translation(turn.Point(axis) - axis));
  const GYX_FACE_change_s in = Offset(-0.1 * mm);
  gyx::SurfacePlan plan;
  plan.Add(faces[0], across);
  plan.Add(faces[1], in);
  plan.At(faces, 1);
  Draft draft(body);
  gyx::FollowWork work;
  gyx::Follow(draft, [&](double time) { return plan.At(faces, time); }, {.work = &work});
  EXPECT_TRUE(gyx::Check(draft, {.distantClashes = false}).IsSound());
  const gyx::Id kept = VertexAt(body, corvane::ToRecord(corner));
  ASSERT_FALSE(draft.Vertex(kept).lineage.dead);
  EXPECT_EQ(draft.FacesAt(kept).size(), 4u);
  EXPECT_LT(corvane::Distance(draft.Vertex(kept).position, corner), 1e-8);
  EXPECT_LE(work.solves, 20);
}

// The rounded quarter of a bar, its round written as the rational spline of the quarter turn, as
// the face change's first extending try carries it on straight past its borders. Moved out, the
// cut x = 0 takes the corner of the cut, the side and the round along the side's circle, off which
// the spline carried on straight soon parts: the corner is lost early in the move, with nothing
// shrinking, crowding or lost beside it. No change of topology lies there, and the follow is
// refused once it has closed in on the loss to a thousandth of the jump, and not after halving on
// down to the last instant, which takes four times as many solves.
TEST_F(FollowerTest, GivesUpOnACornerLostAloneWithoutClosingInToTheLastInstant) {
  const double quarter = std::numbers::pi / 2;
  const SLB_tag body = RoundedSector::Make(quarter);
  corvane::Editor editor;
  const SLB_tag surface = editor.MakeGeometry(corvane::Surface(RoundedSector::Spline(quarter)));
  editor.Commit();
  const GYX_FACE_change_s replace{GYX_FACE_change_replace_s{{surface, true}}};
  ASSERT_EQ(
      ChangeEach({{FaceAt(body, corvane::ToRecord(RoundedSector::RoundPoint(quarter))), replace}}),
      GYX_ERROR_none_c);

  SLB_tag cut = FaceAt(body, {0, 20, 20});
  const GYX_FACE_change_s change = Offset(1);
  gyx::SurfacePlan plan;
  plan.Add(cut, change);
  plan.At({&cut, 1}, 1);
  Draft draft(body);
  gyx::Extensions extensions(0.25);
  ASSERT_TRUE(extensions.ExtendAround(draft, {&cut, 1}));
  gyx::InsertStepFaces(draft, {&cut, 1}, plan);
  const gyx::Path path = [&](double time) { return plan.At({&cut, 1}, time); };
  const auto isExtended = [&](gyx::Id face) { return extensions.Has(face); };
  gyx::FollowWork work;
  try {
    gyx::Follow(draft, path, {.work = &work, .isExtended = isExtended});
    ADD_FAILURE() << "followed";
  } catch (const corvane::Failure& failure) {
    EXPECT_EQ(failure.code, GYX_ERROR_geometry_failed_c);
  }
  EXPECT_LE(work.solves, 20);
}

// The block with a crowding corner and a pad underneath, pushed in as far again as it stands out in
// the same change, so that its sides vanish halfway. The corner's faces part so slowly that it can
// be split only where the change ends, and there the pad's sides have turned round: the split must
// still be kept, and the way there played with it.
TEST_F(FollowerTest, KeepsASplitMadeWhereTheChangeEndsThroughWhatVanishesOnTheWay) {
  constexpr double mm = 1e-3;
  const SLB_tag body =
      AddPad(BlockWithACrowdingCorner(), {0.2 * mm, 0.2 * mm, -0.1 * mm}, {0.6 * mm, 0.6 * mm, 0});
  ASSERT_EQ(corvane::FacesOf(VertexAt(body, corvane::ToRecord(kCrowdingCorner))).size(), 4u);

  const SLB_tag faces[] = {FaceAt(body, {2 * mm, 0.5 * mm, 0.5 * mm}),
                           FaceAt(body, {0.4 * mm, 0.4 * mm, -0.1 * mm})};
  const GYX_FACE_change_s changes[] = {Offset(-0.1 * mm), Offset(-0.2 * mm)};
  gyx::SurfacePlan plan;
  for (int i = 0; i < 2; ++i) plan.Add(faces[i], changes[i]);
  plan.At(faces, 1);
  Draft draft(body);
  gyx::InsertStepFaces(draft, faces, plan);
  ASSERT_NO_THROW(gyx::Follow(draft, [&](double time) { return plan.At(faces, time); }, {}));
  EXPECT_TRUE(gyx::Check(draft, {.distantClashes = false}).IsSound());
}

// The chamfer ring of a bar whose floor rises through a concave round into a wall, its end leaning
// back by a twentieth of a degree, and the floor's chamfer turned about its edge with the free-form
// strip over the round so that they meet at a crease of a tenth of a degree. Moved in by 0.1, with
// the strip bent along and both carried on past their borders, as the face change's last way goes
// about it, the chamfer crowds the corner of four faces at the end of that edge: two pairs that
// meet smoothly, whose seams cross there so nearly alike that the corners of a split part as
// slowly as the faces do. Split soon after it crowds, the corner still crowds. It is split where
// the change ends, in a few solves, and not after closing in on that moment again, which takes
// some twenty more.
TEST_F(FollowerTest, SplitsWhereTheChangeEndsACornerThatStillCrowdsOnceSplitSoonAfter) {
  constexpr double mm = AslantChamferRing::kMm;
  const AslantChamferRing ring = AslantChamferRing::Make(0.05 * std::numbers::pi / 180);
  ASSERT_NE(ring.strip, SLB_null_tag);
  ASSERT_EQ(ring.edge.size(), 2u);
  SLB_tag chamfer = ring.chamfer;
  const corvane::Transform turn = corvane::Transform::Rotation(
      ring.edge[0], ring.edge[1] - ring.edge[0], 0.1 * std::numbers::pi / 180);
  ASSERT_EQ(ChangeEach({{chamfer, Transformed(turn)}}), GYX_ERROR_none_c);

  const GYX_FACE_change_s change =
      Transformed(corvane::Transform::Translation(0.1 * mm * turn.Direction(ring.inwards)));
  gyx::SurfacePlan plan;
  plan.Add(chamfer, change);
  Draft draft(ring.body);
  const gyx::Bends bends(draft, {&chamfer, 1}, plan.At({&chamfer, 1}, 1));
  ASSERT_FALSE(bends.IsEmpty());
  gyx::Extensions extensions(0.25);
  gyx::Placements last = plan.At({&chamfer, 1}, 1);
  extensions.Extend(last);
  extensions.ExtendAround(draft, {&chamfer, 1});
  gyx::InsertStepFaces(draft, {&chamfer, 1}, plan);
  const gyx::Path path = [&](double time) {
    gyx::Placements placements = plan.At({&chamfer, 1}, time);
    bends.Bend(placements);
    extensions.Extend(placements);
    return placements;
  };
  gyx::FollowWork work;
  const auto isExtended = [&](gyx::Id face) { return extensions.Has(face); };
  ASSERT_NO_THROW(gyx::Follow(draft, path, {.work = &work, .isExtended = isExtended}));
  EXPECT_TRUE(gyx::Check(draft, {.distantClashes = false}).IsSound());
  EXPECT_LE(work.solves, 10);
}

// A block 2 x 1 x 1 mm whose edge along the top of the front is chamfered away to nothing: the cut
// meets the front on a line that rises at 0.01 rad to the top at x = 1 mm, and it leans at 45
// degrees into the block. The line's edge is split by a vertex 2 um short of the top, as files
// split edges between faces. The top goes down by 5 um: the end of the line slides back 0.5 mm and
// the short piece of it vanishes at once. With the top written 25 nm below the corners on it, as
// exporters leave faces, that end slides 2.5 um as soon as the top is placed, past the vertex that
// splits the line: the piece is gone from the start, before the follow has a length to close in on,
// and must be taken out where the follow stands.
TEST_F(FollowerTest, TakesOutAShortEdgeBetweenFacesThatMeetAtASmallAngleThatIsGoneFromTheStart) {
  constexpr double mm = 1e-3, kRise = 0.01, kPiece = 2e-6;
  const corvane::Vec3 tip{1 * mm, 0, 1 * mm}, along = corvane::Unit(corvane::Vec3{1, 0, kRise});
  for (const double low : {0.0, 2.5e-8}) {
    SCOPED_TRACE(testing::Message() << "top written " << low << " low");
    SLB_tag cut = MakeBlock(10 * mm, 10 * mm, 10 * mm, {tip.x - 5 * mm, -5 * mm, tip.z});
    TurnBody(cut, corvane::ToRecord(tip), {0, 1, 0}, -std::atan(kRise));
    TurnBody(cut, corvane::ToRecord(tip), corvane::ToRecord(along), std::numbers::pi / 4);
    const SLB_tag body = SubtractBody(MakeBlock(2 * mm, 1 * mm, 1 * mm), cut);
    SLB_tag top = FaceAt(body, {1.5 * mm, 0.5 * mm, 1 * mm});
    {
      corvane::Editor editor;
      editor.SplitEdge(EdgeAt(body, corvane::ToRecord(tip - 0.5 * mm * along)),
                       tip - kPiece * along);
      if (low > 0) {
        editor.SetSurface(
            top, corvane::SurfaceOf(top).Transformed(corvane::Transform::Translation({0, 0, -low})),
            corvane::GetFace(top).sense);
        for (const SLB_tag edge : corvane::EdgesOf(top)) editor.SetTolerance(edge, 1.2 * low);
        for (const SLB_tag vertex : corvane::VerticesOf(top))
          editor.SetTolerance(vertex, 1.2 * low);
      }
      editor.Commit();
    }
    ASSERT_EQ(corvane::FacesOf(VertexAt(body, corvane::ToRecord(tip))).size(), 3u);

    const GYX_FACE_change_s change = Offset(-5e-3 * mm);
    gyx::SurfacePlan plan;
    plan.Add(top, change);
    plan.At({&top, 1}, 1);
    Draft draft(body);
    gyx::InsertStepFaces(draft, {&top, 1}, plan);
    gyx::FollowWork work;
    ASSERT_NO_THROW(gyx::Follow(draft,
                                [&](double time) {
                                  return plan.At({&top, 1}, time);
                                },
                                {.work = &work}));
    EXPECT_TRUE(gyx::Check(draft, {.distantClashes = false}).IsSound());
    EXPECT_LE(work.solves, 30);
  }
}

// A bar 12 x 20 mm and 4.2 high, with a half-round rib of radius 2.5 along its first 10 mm, flush
// with the wall x = 0: the round leaves the wall smoothly at the height of the floor, and the rib
// ends in a flat end on the floor. The end's edge with the round is written 3 µm loose, as files
// write the edges of fitted faces. As the floor rises, it parts by as much from the line where the
// round leaves the wall, and the corner of the wall, the round, the end and the floor is held only
// loosely: within 3 µm of each, up to twice that rise. A stop of a follow that holds it so widens
// its tolerance to cover the gap, so that its edges reach it; that is no room to hold it by at the
// next stop, and it crowds, for the follow to split, past 6 µm however many stops came before.
TEST_F(FollowerTest, HoldsALooseCornerNoLooserAtTheNextStopThanItsFileDoes) {
  constexpr double mm = 1e-3, kRadius = 2.5 * mm, kFloor = 4.2 * mm, kRibEnd = 10 * mm;
  constexpr double kLoose = 3e-6, kRise = 0.1 * mm;
  const Corners section{{0, 0},
                        {12 * mm, 0},
                        {12 * mm, kFloor},
                        {2 * kRadius, kFloor, std::numbers::pi},
                        {0, kFloor}};
  const SLB_tag body = MakeProfiledBar(section, 20 * mm);
  CutPocket(body, {-mm, kRibEnd, kFloor}, {13 * mm, 21 * mm, kFloor + kRadius + mm});
  {
    corvane::Editor editor;
    editor.SetTolerance(EdgeAt(body, {kRadius, kRibEnd, kFloor + kRadius}), kLoose);
    editor.Commit();
  }
  const SLB_tag floor = FaceAt(body, {6 * mm, 15 * mm, kFloor});
  const gyx::Id corner = VertexAt(body, {0, kRibEnd, kFloor});
  ASSERT_EQ(corvane::EdgesOf(corner).size(), 4u);

  Draft draft(body);
  Stops stops(floor, kRise, draft);
  for (const double rise : {1e-6, 2e-6, 2.5e-6, 5e-6}) {
    SCOPED_TRACE(rise);
    ASSERT_TRUE(stops.At(rise).IsComplete());
    EXPECT_LE(draft.Vertex(corner).tolerance, 2 * kLoose);
  }
  for (const double rise : {8e-6, 1.5e-5}) {
    SCOPED_TRACE(rise);
    EXPECT_THAT(stops.At(rise).crowded, testing::ElementsAre(corner));
  }
}

// A wall x = 0 that turns through a concave round of 0.3 mm into the plane y = 1 mm, both upright,
// and a slot cut across them: its upright floor leans 5 degrees about z and meets the wall 0.05 mm
// short of the line where the round leaves it, and its sides lean 5 degrees about y, the lower
// rounded to 0.2 mm into the floor. As the floor rises to that line, the wall's edge with the
// side's round shrinks away, and the corner of four faces that it leaves is split here with the
// floor meeting the round, as a follow may split it at one instant. The corner of the wall, the
// round and the floor is then one of three upright faces, which meet at no point once the floor
// rises on. A stop that holds it loosely widens its tolerance so that its edges reach it; that is
// no room to hold it by at the next stop, and it is lost, for the follow to give up, once the faces
// part by more than it had, however many stops come before.
TEST_F(FollowerTest, HoldsACornerOfThreeUprightFacesNoLooserAtTheNextStop) {
  constexpr double mm = 1e-3, kRise = 0.1 * mm, kRound = 0.3, kTangent = 0.7, kSides = 5;
  const double lean = kSides * std::numbers::pi / 180, t = std::tan(lean);
  // The rise along the floor's normal that takes it to the line where the round leaves the wall.
  const double reach = 0.05 * mm * std::cos(lean), floor0 = kTangent - 0.05;
  const Corners outline{{-7 * mm, 0},
                        {0, 0},
                        {0, kTangent * mm, -std::numbers::pi / 2},
                        {kRound * mm, (kTangent + kRound) * mm},
                        {3 * mm, (kTangent + kRound) * mm},
                        {3 * mm, 2 * mm},
                        {-7 * mm, 2 * mm}};
  const SLB_tag slot = MakeProfiledBar({{-5 * mm, (4 - 5 * t) * mm},
                                        {4 * mm, (4 + 4 * t) * mm},
                                        {4 * mm, (7.25 - 4 * t) * mm},
                                        {-5 * mm, (7.25 + 5 * t) * mm}},
                                       3 * mm);
  const SLB_tag underFloor =
      MakeBlock(20 * mm, 10 * mm, 20 * mm, {-10 * mm, (floor0 - 10) * mm, -5 * mm});
  TurnBody(underFloor, {0, floor0 * mm, 0}, {0, 0, 1}, lean);
  const double onFloor = (floor0 - 2.5 * t) * mm;
  const SLB_tag body =
      BlendEdgesAt(SubtractBody(MakePrism(outline, 11.25 * mm), SubtractBody(slot, underFloor)),
                   {{-2.5 * mm, onFloor, (4 - 2.5 * t) * mm}}, 0.2 * mm);
  const SLB_tag floor = FaceAt(body, {-2.5 * mm, onFloor, 5.6 * mm});
  const gyx::Id wall = FaceAt(body, {0, 0.3 * mm, 2 * mm});
  const double out = kRound * std::sqrt(0.5);
  const gyx::Id round = FaceAt(body, {(kRound - out) * mm, (kTangent + out) * mm, 2 * mm});
  // The wall's edge with the side's round, which shrinks away.
  gyx::Id shrinking = gyx::kNone;
  for (SLB_tag edge : corvane::EdgesOf(wall)) {
    const corvane::Cylinder* cylinder =
        corvane::SurfaceOf(corvane::OtherFace(edge, wall)).As<corvane::Cylinder>();
    if (cylinder && cylinder->radius < kRound * mm) shrinking = edge;
  }
  ASSERT_NE(shrinking, gyx::kNone);

  Draft draft(body);
  Stops stops(floor, kRise, draft);
  ASSERT_TRUE(stops.At(reach - 1e-10).IsComplete());
  const gyx::Id meeting = gyx::ContractEdge(draft, shrinking);
  ASSERT_EQ(draft.FacesAt(meeting).size(), 4u);

  // The way with the corner of the upright faces, applied as a split applies it but with its two
  // corners kept apart, however near they lie.
  constexpr double kSplitPast = 1e-8;
  const std::set<gyx::Id> upright{floor, wall, round};
  std::vector<gyx::VertexSplit> ways;
  {
    const gyx::Placements placements = stops.PlacementsAt(reach + kSplitPast);
    const gyx::Demands free;
    gyx::Solver solver(draft, placements, free);
    ways = gyx::PlanSplits(solver, meeting, GYX_grow_no_c);
  }
  const auto isUpright = [&](const gyx::VertexSplit& way, const gyx::VertexSplit::Corner& corner) {
    return corner.along == gyx::kNone && std::ranges::all_of(corner.faces, [&](int face) {
             return upright.contains(draft.FaceOf(way.ring[face]));
           });
  };
  const auto split = std::ranges::find_if(ways, [&](const gyx::VertexSplit& way) {
    return way.corners.size() == 2 &&
           isUpright(way, way.corners.front()) != isUpright(way, way.corners.back());
  });
  ASSERT_NE(split, ways.end());
  const gyx::VertexSplit::Corner &first = split->corners.front(), &second = split->corners.back();
  const gyx::Id edge =
      gyx::SplitVertex(draft, split->ring[first.faces.front()], split->ring[first.faces.back()]);
  draft.SetPosition(draft.Edge(edge).end, first.position);
  draft.SetPosition(meeting, second.position);
  const gyx::Id corner = isUpright(*split, first) ? draft.Edge(edge).end : meeting;

  // The first stop holds it loosely.
  ASSERT_TRUE(stops.At(reach + kSplitPast).IsComplete());
  ASSERT_GT(draft.Vertex(corner).tolerance, corvane::kLinearTolerance);
  double loosest = 0;
  gyx::Solution last;
  for (double past = 1.6 * kSplitPast; past < 1e-5; past *= 1.6) {
    last = stops.At(reach + past);
    loosest = std::max(loosest, draft.Vertex(corner).tolerance);
  }
  EXPECT_LE(loosest, 2 * corvane::kLinearTolerance);
  EXPECT_THAT(last.lostVertices, testing::Contains(corner));
}

// A block 2 x 1 x 1 mm whose corner at (2, 0, 1) a file wrote 1 µm loose, and whose edge along the
// front's top is held to a curve that ends there, as the edge between a corner patch and the round
// beside it is held to its curve carried with the patch. As the side x = 2 moves out, the corner
// runs on past the end of that curve, which holds it only within a tolerance widened to cover the
// miss. That is no room to hold it by at the next stop: once the miss passes what the file gave
// it, the faces hold it, exactly, and the edge is drawn over to it, or it is lost for the follow
// to give up. Held within what the stop before had widened, its tolerance grew with the travel:
// 0.2 mm for a drag of 0.1 mm.
TEST_F(FollowerTest, HoldsACornerThatRunsPastTheEndOfItsEdgesCurveOnItsFaces) {
  constexpr double mm = 1e-3, kLoose = 1e-6, kTravel = 0.1 * mm;
  const SLB_tag body = MakeBlock(2 * mm, 1 * mm, 1 * mm);
  const corvane::Vec3 from{0, 0, 1 * mm}, at{2 * mm, 0, 1 * mm};
  const gyx::Id corner = VertexAt(body, corvane::ToRecord(at));
  const gyx::Id edge = EdgeAt(body, {1 * mm, 0, 1 * mm});
  {
    corvane::Editor editor;
    editor.SetTolerance(corner, kLoose);
    editor.Commit();
  }
  gyx::Demands demands;
  demands.edges[edge] = {
      .curve = corvane::BCurve{.degree = 1, .points = {from, at}, .knots = {0, 0, 1, 1}}};
  const SLB_tag side = FaceAt(body, {2 * mm, 0.5 * mm, 0.5 * mm});
  Draft draft(body);
  Stops stops(side, kTravel, draft);
  int drawnOver = 0;
  for (double travel = 0.5e-6; travel < kTravel; travel *= 1.5) {
    SCOPED_TRACE(travel);
    const gyx::Solution solution = stops.At(travel, demands);
    if (!solution.IsComplete()) {
      EXPECT_THAT(solution.lostVertices, testing::ElementsAre(corner));
      break;
    }
    const gyx::DraftVertex& held = draft.Vertex(corner);
    EXPECT_LE(held.tolerance, 2 * kLoose);
    const gyx::DraftEdge& along = draft.Edge(edge);
    EXPECT_LE(std::min(corvane::Distance(along.PointAt(0), held.position),
                       corvane::Distance(along.PointAt(1), held.position)),
              held.tolerance);
    const bool onFaces = corvane::Distance(held.position, at + corvane::Vec3{travel, 0, 0}) <=
                         corvane::kLinearTolerance;
    if (travel > kLoose && onFaces && held.tolerance == kLoose) ++drawnOver;
  }
  EXPECT_GT(drawnOver, 0);
  EXPECT_TRUE(gyx::Check(draft, {.distantClashes = false}).IsSound());
}

// A block 2 x 1 x 1 mm whose front is cut back from x = 1 on by a face on a bilinear patch, which
// leaves the front at a small angle about the upright line x = 1, as a fitted face may leave a
// plane. The corner of the front, the cut and the floor is written 10 µm along the front from that
// line, where the two faces are still within 0.3 µm of each other: within the tolerances of the
// corner and of its edges. Raised 0.1 mm, the top carries the upper end of the edge between the
// front and the cut up along their crossing, while the lower end stays where the file put it. Their
// crossing passes that corner by 10 µm, so the edge is found only drawn over to it, which the faces
// allow within its tolerance.
TEST_F(FollowerTest, RaisesATopOverAnEdgeWhoseFacesCrossAtASmallAngleBesideItsLooseCorner) {
  constexpr double mm = 1e-3, kAngle = 0.03, kShift = 0.01 * mm, kRise = 0.1 * mm;
  constexpr double kCornerTolerance = 4e-7, kEdgeTolerance = 8e-7;
  const corvane::Vec3 foot{1 * mm, 0, 0}, along{std::cos(kAngle), std::sin(kAngle), 0};
  SLB_tag cut = MakeBlock(10 * mm, 10 * mm, 10 * mm, {1 * mm, -10 * mm, -5 * mm});
  TurnBody(cut, corvane::ToRecord(foot), {0, 0, 1}, kAngle);
  const SLB_tag body = SubtractBody(MakeBlock(2 * mm, 1 * mm, 1 * mm), cut);
  const SLB_tag face =
      FaceAt(body, corvane::ToRecord(foot + 0.5 * mm * along + 0.5 * mm * corvane::kZAxis));
  const SLB_tag corner = VertexAt(body, corvane::ToRecord(foot));
  ASSERT_NE(face, SLB_null_tag);
  ASSERT_NE(corner, SLB_null_tag);
  {
    const corvane::Vec3 low = foot - 1 * mm * along - 1 * mm * corvane::kZAxis;
    const corvane::BSurface patch{
        .u = {1, {0, 0, 1, 1}},
        .v = {1, {0, 0, 1, 1}},
        .points = {low, low + 3 * mm * corvane::kZAxis, low + 3 * mm * along,
                   low + 3 * mm * along + 3 * mm * corvane::kZAxis}};
    const corvane::Vec3 outwards{std::sin(kAngle), -std::cos(kAngle), 0};
    corvane::Editor editor;
    const corvane::Surface surface(patch);
    editor.SetSurface(face, surface, corvane::Dot(surface.Normal({0.5, 0.5}), outwards) > 0);
    const corvane::Vec3 written = foot - kShift * corvane::kXAxis;
    editor.SetPosition(corner, written);
    editor.SetTolerance(corner, kCornerTolerance);
    for (const SLB_tag edge : corvane::EdgesOf(corner)) {
      const std::vector<SLB_tag> ends = corvane::VerticesOf(edge);
      const SLB_tag far = ends.front() == corner ? ends.back() : ends.front();
      const corvane::Vec3 to = corvane::PositionOf(far);
      editor.SetCurve(edge, corvane::Line{written, corvane::Unit(to - written)},
                      ends.front() == corner);
      editor.SetTolerance(edge, kEdgeTolerance);
    }
    editor.Commit();
  }
  const double volume = BodyVolume(body);
  ASSERT_TRUE(IsValidSolid(body, volume));
  const double topArea = 2 * mm * mm - 0.5 * mm * mm * std::tan(kAngle);

  const SLB_tag top = FaceAt(body, {1.5 * mm, 0.5 * mm, 1 * mm});
  ASSERT_EQ(ChangeEach({{top, Offset(kRise)}}), GYX_ERROR_none_c);
  EXPECT_TRUE(IsValidSolid(body, BodyVolume(body)));
  // The top's outline stays; the strip of the front between the corner and the crossing, the
  // edge's length by the shift, is known only to within the edge's tolerance.
  EXPECT_NEAR(BodyVolume(body) - volume, topArea * kRise, 1 * mm * kShift * kEdgeTolerance);
  EXPECT_EQ(corvane::PositionOf(corner), foot - kShift * corvane::kXAxis);
  EXPECT_LE(corvane::GetVertex(corner).tolerance, kCornerTolerance);
  for (const SLB_tag edge : corvane::EdgesOf(corner))
    EXPECT_LE(corvane::GetEdge(edge).tolerance, kEdgeTolerance);
}

}  // namespace

namespace {

// Two layers, each 1 mm high, along a ring of radius 8 mm about the z axis. The upper one leaves
// the ring at X = (8, 0) round a corner of radius 1.2 mm, drawn tangent to the ring as a file
// rounds it: the two cross at X at 1 mrad. The lower one leaves the ring 24 µm short of X along a
// flat facet, steeper than the round, so that the upper layer overhangs it: the shelf, facing down.
// The shelf's short edge along the ring is then taken out, its two corners made one where the
// shelf, the ring and the facet meet, held by a tolerance of 31 µm that reaches the line where the
// ring and the round cross, as a file may write a corner of four faces. The facet may leave the
// ring nearer X, with a tighter corner, and the round may be wider.
struct RoundBesideARing {
  static constexpr double mm = 1e-3, kRing = 8 * mm, kRound = 1.2 * mm, kCrossing = 1e-3;
  static constexpr double kLayer = 1 * mm, kShort = 24e-6, kCornerTolerance = 3.14e-5;

  SLB_tag body = SLB_null_tag, shelf = SLB_null_tag, facet = SLB_null_tag, corner = SLB_null_tag;
  SLB_tag round = SLB_null_tag;
  double facetLength = 0;

  explicit RoundBesideARing(double shortOfX = kShort, double cornerTolerance = kCornerTolerance,
                            double roundRadius = kRound) {
    using corvane::Vec3;
    const Vec3 crossing{kRing, 0, 0}, across{std::cos(kCrossing), std::sin(kCrossing), 0};
    const Vec3 roundCentre = crossing - roundRadius * across;
    const double start = -std::numbers::pi / 3, past = shortOfX / kRing, end = std::numbers::pi / 6;
    const Vec3 roundStart = roundCentre + roundRadius * Vec3{std::cos(start), std::sin(start), 0};
    const Vec3 foot{kRing * std::cos(past), kRing * std::sin(past), 0};
    const Vec3 facetEnd = foot + (roundStart.y - foot.y) / 0.8 * Vec3{0.6, 0.8, 0};
    const Vec3 ringEnd{kRing * std::cos(end), kRing * std::sin(end), 0};
    constexpr double kBack = 5 * mm;
    SLB_tag upper = MakePrism({{roundStart.x, roundStart.y, kCrossing - start},
                               {crossing.x, crossing.y, end},
                               {ringEnd.x, ringEnd.y},
                               {kBack, ringEnd.y},
                               {kBack, roundStart.y}},
                              kLayer);
    MoveBody(upper, {0, 0, kLayer});
    const SLB_tag lower = MakePrism({{foot.x, foot.y, end - past},
                                     {ringEnd.x, ringEnd.y},
                                     {kBack, ringEnd.y},
                                     {kBack, facetEnd.y},
                                     {facetEnd.x, facetEnd.y}},
                                    kLayer);
    body = UniteBodies(lower, upper);
    facetLength = corvane::Length(facetEnd - foot);
    const Vec3 level = kLayer * corvane::kZAxis;
    shelf = FaceAt(body,
                   corvane::ToRecord(Lerp(facetEnd, roundStart, 0.5) + Vec3{0, 0.1 * mm, kLayer}));
    facet = FaceAt(body, corvane::ToRecord(Lerp(foot, facetEnd, 0.5) + 0.5 * level));
    round = FaceAt(
        body, corvane::ToRecord(roundCentre +
                                roundRadius * Vec3{std::cos(start / 2), std::sin(start / 2), 0} +
                                1.5 * level));
    corner = VertexAt(body, corvane::ToRecord(foot + level));
    const SLB_tag other = VertexAt(body, corvane::ToRecord(crossing + level));
    const SLB_tag edge = EdgeAt(body, corvane::ToRecord(Lerp(crossing, foot, 0.5) + level));
    corvane::Editor editor;
    editor.MergeVertices(corner, other);
    for (const SLB_tag fin : corvane::FinsOf(edge)) {
      const SLB_tag loop = corvane::GetFin(fin).loop;
      corvane::LoopPlan plan = corvane::PlanOf(loop);
      std::erase_if(plan.uses, [&](const corvane::EdgeUse& use) { return use.edge == edge; });
      editor.SetLoop(loop, plan);
    }
    editor.Delete(edge);
    editor.SetTolerance(corner, cornerTolerance);
    editor.Commit();
  }
};

}  // namespace

namespace {

// Dragged out, the facet carries the corner along the ring past X, where the round lies inside the
// ring by no more than 2 µm: the faces still hold it within the file's tolerance, and only the line
// where the ring and the round cross is left behind. Split there, the new edge of the shelf along
// the ring would run back beside its edge along the round, round a sliver that a repair cuts off as
// a face. The corner stays one, and the edge along that line is drawn over to it. Dragged in, the
// facet parts the shelf from the ring for real, and the corner is split.
TEST_F(FollowerTest, DrawsTheEdgeWhereARoundLeavesARingOverToTheirLooseCorner) {
  constexpr double mm = 1e-3;
  struct Case {
    double offset;
    bool staysOne;
  };
  // The facet meets the ring at 0.64 rad and the side below the round at 0.93 rad: it loses these
  // cotangents of its length at either end for each unit that it moves out.
  constexpr double kShortening = 4.0 / 3 + 3.0 / 4;
  for (const Case& test : {Case{0.06 * mm, true}, {-0.06 * mm, false}}) {
    SCOPED_TRACE(test.offset);
    const RoundBesideARing part;
    ASSERT_EQ(corvane::FacesOf(part.corner).size(), 4u);
    const double volume = BodyVolume(part.body);
    const size_t faces = corvane::FacesOf(part.body).size();
    const double swept =
        RoundBesideARing::kLayer * test.offset * (part.facetLength - kShortening / 2 * test.offset);
    ASSERT_EQ(ChangeEach({{part.facet, Offset(test.offset)}}), GYX_ERROR_none_c);
    EXPECT_TRUE(IsValidSolid(part.body, BodyVolume(part.body)));
    EXPECT_EQ(corvane::FacesOf(part.body).size(), faces);
    EXPECT_NEAR(BodyVolume(part.body) - volume, swept, 2e-3 * std::abs(swept));
    for (const SLB_tag vertex : corvane::VerticesOf(part.shelf)) {
      EXPECT_LE(corvane::GetVertex(vertex).tolerance, RoundBesideARing::kCornerTolerance);
      for (const SLB_tag edge : corvane::EdgesOf(vertex))
        EXPECT_LE(corvane::GetEdge(edge).tolerance, 5e-6);
    }
    const auto corners = corvane::VerticesOf(part.shelf);
    EXPECT_EQ(std::ranges::count_if(
                  corners, [](SLB_tag vertex) { return corvane::FacesOf(vertex).size() == 4; }),
              test.staysOne ? 1 : 0);
  }
}

}  // namespace

namespace {

// Played in steps, as a follow is wherever something else vanishes on the way, the drag out of the
// facet leaves the corner held off the line at the first stop, with the edge along the line drawn
// over to it and so a little loose. Beside a round of 3 mm, that edge still runs almost smoothly
// between the ring and the round, and at the next stops it still runs where they meet at its
// other end: the corner goes on being held off their line, rather than crowding there and being
// split round a sliver, and the edge is drawn over to it again, on a curve of its own.
TEST_F(FollowerTest, HoldsTheLooseCornerOffTheLineAtEveryStopOfAFollow) {
  constexpr double mm = 1e-3;
  for (const double offset : {0.08 * mm, 0.1 * mm}) {
    for (const int steps : {2, 3}) {
      SCOPED_TRACE(testing::Message() << offset << " in " << steps << " steps");
      const RoundBesideARing part(RoundBesideARing::kShort, RoundBesideARing::kCornerTolerance,
                                  3 * mm);
      const GYX_FACE_change_s change = Offset(offset);
      gyx::SurfacePlan plan;
      plan.Add(part.facet, change);
      plan.At({&part.facet, 1}, 1);
      Draft draft(part.body);
      gyx::InsertStepFaces(draft, {&part.facet, 1}, plan);
      const gyx::Path path = [&](double time) { return plan.At({&part.facet, 1}, time); };
      ASSERT_NO_THROW(gyx::Follow(draft, path, {.steps = steps}));
      EXPECT_TRUE(gyx::Check(draft).IsSound());
      ASSERT_FALSE(draft.Vertex(part.corner).lineage.dead);
      EXPECT_EQ(draft.FacesAt(part.corner).size(), 4u);
      const gyx::DraftVertex& corner = draft.Vertex(part.corner);
      for (const gyx::Id id : corner.edges) {
        const gyx::DraftEdge& edge = draft.Edge(id);
        EXPECT_LE(edge.arc.Project(corner.position).distance,
                  std::max(edge.tolerance, corner.tolerance))
            << "edge " << id;
      }
    }
  }
}

}  // namespace

namespace {

// Turned about the ring's axis, the round slides along the ring, still crossing it at 1 mrad.
// Turned on past the corner, it leaves the ring 0.1 mm beyond it and passes the corner 2 µm inside
// the ring, within the file's tolerance of the corner: split there, the shelf's new edge along the
// ring would run back beside its edge along the round, and the round would cross the facet a few
// µm from the corner, round a sliver of the lower layer's top that a repair cuts off as a face. The
// corner stays one, as where the faces that cross stay and the corner moves. So it does where the
// file wrote the corner within 5 µm, 4 µm from X, and the round passes it 3.2 µm inside the ring:
// the edge drawn over to it is then as loose as the corner, and the corner holds the faces within
// twice their gap, as a corner held within its tolerance does. Turned the other way, the round
// leaves the ring 0.1 mm short of the corner, the shelf gains a strip along the ring for real, and
// the corner is split.
TEST_F(FollowerTest, KeepsTheLooseCornerOnceARoundSlidesAlongTheRingPastIt) {
  constexpr double mm = 1e-3;
  struct Case {
    double slide;
    double shortOfX = RoundBesideARing::kShort;
    double cornerTolerance = RoundBesideARing::kCornerTolerance;
    bool staysOne = true;
  };
  for (const Case& test :
       {Case{0.1 * mm},
        {0.1 * mm, 4e-6, 5e-6},
        {-0.1 * mm, RoundBesideARing::kShort, RoundBesideARing::kCornerTolerance, false}}) {
    SCOPED_TRACE(test.slide);
    const RoundBesideARing part(test.shortOfX, test.cornerTolerance);
    ASSERT_NE(part.round, SLB_null_tag);
    const size_t faces = corvane::FacesOf(part.body).size();
    const GYX_FACE_change_s turn = Transformed(
        corvane::Transform::Rotation({}, corvane::kZAxis, test.slide / RoundBesideARing::kRing));
    ASSERT_EQ(ChangeEach({{part.round, turn}}), GYX_ERROR_none_c);
    EXPECT_TRUE(IsValidSolid(part.body, BodyVolume(part.body)));
    EXPECT_EQ(corvane::FacesOf(part.body).size(), faces);
    for (const SLB_tag vertex : corvane::VerticesOf(part.shelf)) {
      EXPECT_LE(corvane::GetVertex(vertex).tolerance, 2 * test.cornerTolerance);
      for (const SLB_tag edge : corvane::EdgesOf(vertex))
        EXPECT_LE(corvane::GetEdge(edge).tolerance, test.cornerTolerance);
    }
    const auto corners = corvane::VerticesOf(part.shelf);
    EXPECT_EQ(std::ranges::count_if(
                  corners, [](SLB_tag vertex) { return corvane::FacesOf(vertex).size() == 4; }),
              test.staysOne ? 1 : 0);
  }
}

// A slot's floor, y = 0 up to x = 5 mm, rises through a concave round of 1 mm about x = 5, y = 1
// into its end, x = 6, from z = 0 to 4. At z = 4 a chamfer at 45 degrees cuts the end back to where
// the round leaves the floor, so that the floor, the round, the top and the chamfer meet at one
// corner, written 10 µm loose as a file may write it. With the end moved out by 0.1 mm, the round
// slides with it along the floor, which it now leaves 0.1 mm from the corner, and where the top and
// the chamfer meet it passes 5 µm above the floor. Split, the floor runs on to the chamfer along a
// new edge, away from its edge with the top, round no sliver: held as one, the corner would lie
// 5 µm off one of its faces, with its edges loosened to twice that.
TEST_F(FollowerTest, SplitsTheLooseCornerOfARoundThatSlidesAwayFromAChamfer) {
  constexpr double mm = 1e-3, kSlide = 0.1 * mm, kCornerTolerance = 10e-6;
  const Corners outline{{0, -2 * mm},
                        {8 * mm, -2 * mm},
                        {8 * mm, 3 * mm},
                        {6 * mm, 3 * mm},
                        {6 * mm, 1 * mm, -std::numbers::pi / 2},
                        {5 * mm, 0},
                        {0, 0}};
  SLB_tag cut = MakeBlock(10 * mm, 10 * mm, 10 * mm, {5 * mm, -5 * mm, 4 * mm});
  TurnBody(cut, {5 * mm, 0, 4 * mm}, {0, 1, 0}, std::numbers::pi / 4);
  const SLB_tag body = SubtractBody(MakePrism(outline, 4 * mm), cut);
  const SLB_tag floor = FaceAt(body, {2 * mm, 0, 2 * mm});
  const SLB_tag end = FaceAt(body, {6 * mm, 2 * mm, 1 * mm});
  const SLB_tag round = FaceAt(
      body, corvane::ToRecord(mm * corvane::Vec3{5 + std::sqrt(0.5), 1 - std::sqrt(0.5), 1}));
  const SLB_tag corner = VertexAt(body, {5 * mm, 0, 4 * mm});
  ASSERT_NE(floor, SLB_null_tag);
  ASSERT_NE(end, SLB_null_tag);
  ASSERT_NE(round, SLB_null_tag);
  ASSERT_NE(corner, SLB_null_tag);
  ASSERT_EQ(corvane::FacesOf(corner).size(), 4u);
  {
    corvane::Editor editor;
    editor.SetTolerance(corner, kCornerTolerance);
    editor.Commit();
  }
  const size_t faces = corvane::FacesOf(body).size();
  const GYX_FACE_change_s slide = Transformed(corvane::Transform::Translation({kSlide, 0, 0}));
  ASSERT_EQ(ChangeEach({{end, Offset(-kSlide)}, {round, slide}}), GYX_ERROR_none_c);
  EXPECT_TRUE(IsValidSolid(body, BodyVolume(body)));
  EXPECT_EQ(corvane::FacesOf(body).size(), faces);
  // Each corner of the floor, the two that the split made included, lies on its three faces, and
  // its edges are exact.
  for (const SLB_tag vertex : corvane::VerticesOf(floor)) {
    const std::vector<SLB_tag> around = corvane::FacesOf(vertex);
    EXPECT_EQ(around.size(), 3u);
    for (const SLB_tag face : around) {
      EXPECT_LE(std::abs(corvane::SurfaceOf(face).SignedDistance(corvane::PositionOf(vertex))),
                corvane::kLinearTolerance)
          << "vertex " << vertex << " off face " << face;
    }
    for (const SLB_tag edge : corvane::EdgesOf(vertex))
      EXPECT_LE(corvane::GetEdge(edge).tolerance, corvane::kLinearTolerance) << "edge " << edge;
  }
}

// A block under a dome of radius 200 written as a bicubic, its side at x = 100 rounded to 10 where
// it meets the dome. Moved in by 1, the side takes the round with it, remade as a pipe about a
// marched spine on the dome's offset, and each end of the round is a corner of the pipe, an end
// face and the dome or the side. The pipe's smooth edges run along curves of contact, each point of
// which is a foot on the dome. A corner is measured against those curves and the pipe where it
// starts, where it settles and as its edges are fitted, each measure a search along the spine from
// no start: about 27,000 points of the dome and 4,900 marched points in all when each is searched
// for afresh, against 16,000 and 3,600 when each point's feet are found once.
TEST_F(FollowerTest, FindsTheFeetOfEachCornerOnceAmongTheCurvesOfARemadePipe) {
  const auto [body, dome, side, round] = RoundUnderADome::Make();
  ASSERT_NE(dome, SLB_null_tag);
  ASSERT_TRUE(corvane::SurfaceOf(dome).As<corvane::BSurface>());
  ASSERT_NE(side, SLB_null_tag);
  ASSERT_NE(round, SLB_null_tag);

  // The plan keeps the changes by reference, so they must outlive it.
  const GYX_FACE_change_s moveIn = Offset(-1);
  const GYX_FACE_change_s remade = Reblend();
  gyx::SurfacePlan plan;
  plan.Add(side, moveIn);
  plan.Add(round, remade);
  const SLB_tag faces[] = {side, round};
  const gyx::Placements placements = plan.At(faces, 1);
  ASSERT_TRUE(placements.at(round).shape.surface.As<corvane::PipeSurface>());
  const Draft draft(corvane::BodyOf(side));
  const std::uint64_t spline = corvane::SplineSurfacePointsEvaluated();
  const std::uint64_t marched = corvane::IntersectionCurvePointsEvaluated();
  const gyx::Solution solution = gyx::Solve(draft, placements);
  EXPECT_LT(corvane::SplineSurfacePointsEvaluated() - spline, 20'000u);
  EXPECT_LT(corvane::IntersectionCurvePointsEvaluated() - marched, 4'300u);

  ASSERT_TRUE(solution.IsComplete());
  ASSERT_FALSE(solution.vertices.empty());
  const auto shapeOf = [&](gyx::Id face) {
    const auto placed = placements.find(face);
    return placed != placements.end() ? placed->second.shape.surface
                                      : draft.Face(face).shape.surface;
  };
  for (const gyx::Solution::Vertex& vertex : solution.vertices) {
    for (gyx::Id face : draft.FacesAt(vertex.id)) {
      EXPECT_LE(std::abs(shapeOf(face).Project(vertex.position).distance), corvane::kLinearTolerance)
          << vertex.id << " on " << face;
    }
  }
}

}  // namespace

namespace {

// A bar 2 mm long along z under a low roof: two planes that rise at 4 mrad to a ridge along the z
// axis. A wedge is cut from the ridge by a plane that falls away from it at 4 mrad along the bar,
// as far as its top, so that the cut face is a sliver that narrows to a tip where the ridge meets
// the top, as a corner patch between two rounds does. The cut is written as a bilinear patch that
// runs on a quarter of the bar's length past the tip. The tip is a corner of four faces held within
// 1.4 µm: the top, the two roof planes and the patch, which meets them at 6 mrad there. Raised
// 0.1 mm, the top leaves the three others where they are: their edges keep their lines, and the
// patch still ends at its tip. The roof planes now meet along the ridge from the tip to the top,
// which the corner is split for. Held up on the top instead, 0.4 µm off the patch where it runs on
// past the tip, the corner would take the two edges along the patch past their ends, drawn over to
// it, and the patch with them.
TEST_F(FollowerTest, RaisesATopPastTheTipOfACornerPatchBetweenFacesThatStay) {
  constexpr double mm = 1e-3, kSlope = 4e-3, kSpread = 1, kHalf = 1 * mm, kLength = 2 * mm;
  constexpr double kDepth = 1 * mm, kRise = 0.1 * mm, kCornerTolerance = 1.4e-6, kBeyond = 0.25;
  SLB_tag body = MakePrism({{-kHalf, -kDepth},
                            {kHalf, -kDepth},
                            {kHalf, -kSlope * kHalf},
                            {0, 0},
                            {-kHalf, -kSlope * kHalf}},
                           kLength);
  MoveBody(body, {0, 0, -kLength});
  SLB_tag cut = MakeBlock(4 * kHalf, kDepth, 4 * kLength, {-2 * kHalf, 0, -2 * kLength});
  TurnBody(cut, {0, 0, 0}, {1, 0, 0}, -std::atan(kSlope * kSpread));
  body = SubtractBody(body, cut);
  const double far = -kLength, sliver = kSpread * kLength;
  const corvane::Vec3 tip{0, 0, 0};
  const SLB_tag patch = FaceAt(body, {0, kSlope * kSpread * far / 2, far / 2});
  const SLB_tag top = FaceAt(body, {0, -kDepth / 2, 0});
  const SLB_tag corner = VertexAt(body, corvane::ToRecord(tip));
  ASSERT_NE(patch, SLB_null_tag);
  ASSERT_NE(top, SLB_null_tag);
  ASSERT_NE(corner, SLB_null_tag);
  ASSERT_EQ(corvane::FacesOf(corner).size(), 4u);
  {
    const double low = kSlope * kSpread * far;
    const double high = -kBeyond * low, past = -kBeyond * far, wide = 1.1 * sliver;
    const corvane::BSurface bilinear{
        .u = {1, {0, 0, 1, 1}},
        .v = {1, {0, 0, 1, 1}},
        .points = {{-wide, low, far}, {wide, low, far}, {-wide, high, past}, {wide, high, past}}};
    const corvane::Surface surface(bilinear);
    corvane::Editor editor;
    editor.SetSurface(patch, surface,
                      corvane::Dot(surface.Normal({0.5, 0.5}), corvane::kYAxis) > 0);
    editor.SetTolerance(corner, kCornerTolerance);
    editor.Commit();
  }
  const double volume = BodyVolume(body);
  ASSERT_TRUE(IsValidSolid(body, volume));
  const size_t faces = corvane::FacesOf(body).size();
  const double section = 2 * kHalf * kDepth - kSlope * kHalf * kHalf;

  const std::uint64_t before = corvane::SplineSurfacePointsEvaluated();
  ASSERT_EQ(ChangeEach({{top, Offset(kRise)}}), GYX_ERROR_none_c);
  const std::uint64_t points = corvane::SplineSurfacePointsEvaluated() - before;
  EXPECT_TRUE(IsValidSolid(body, BodyVolume(body)));
  EXPECT_EQ(corvane::FacesOf(body).size(), faces);
  EXPECT_NEAR(BodyVolume(body) - volume, section * kRise, 1e-6 * section * kRise);
  const SLB_tag kept = VertexAt(body, corvane::ToRecord(tip));
  ASSERT_NE(kept, SLB_null_tag);
  EXPECT_EQ(corvane::FacesOf(kept).size(), 3u);
  EXPECT_NE(EdgeAt(body, corvane::ToRecord(tip + kRise / 2 * corvane::kZAxis)), SLB_null_tag);
  EXPECT_LE(corvane::GetVertex(kept).tolerance, kCornerTolerance);
  // The split costs some 8,000 points; the edges drawn over past the tip cost ten times as many.
  EXPECT_LT(points, 20000u);
}

}  // namespace
