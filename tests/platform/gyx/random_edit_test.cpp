// Random moves, turns, offsets, tapers and deletions, one after another. Each must end in a valid
// solid, or in an error with the body as it was.

#include <functional>
#include <random>

#include "corvane/geom/body_shape.h"
#include "edit_fixture.h"

namespace {

using namespace corvane;

SLB_tag Bracket() {
  const SLB_tag body =
      MakeProfiledBar({{0, 0}, {100, 0}, {100, 15}, {30, 15}, {20, 50}, {0, 50}}, 60);
  DrillHole(body, {70, 30, 15}, 8, 15);
  return BlendEdgesAt(ChamferEdgesAt(body, {{100, 30, 15}}, 5), {{30, 30, 15}}, 6);
}

SLB_tag Housing() {
  const SLB_tag body = MakeBlockWith(100, 60, 40,
                                     {SlotInset(20, 40, 30, 8, 25), RoundInset(75, 30, 10, 55),
                                      RectangularInset(10, 5, 40, 15, 30)});
  return BlendEdgesAt(body, {{85, 30, 40}}, 3);
}

SLB_tag Shaft() {
  const SLB_tag body = UniteBodies(MakeCylinder(20, 50), MakeCone(15, 8, 30, {0, 0, 50}));
  return DrillHole(CutPocket(body, {14, -30, -1}, {30, 30, 20}), {0, 30, 35}, 5, 60, {0, -1, 0});
}

SLB_tag Gem() {
  const SLB_tag body = MakeBlock(60, 60, 60, {-30, -30, -30});
  for (const SLB_vector_s& axis : {SLB_vector_s{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}) {
    const SLB_tag cutter = MakeBlock(60, 60, 60, {-30, -30, -30});
    TurnBody(cutter, {}, axis, std::numbers::pi / 4);
    IntersectBodies(body, cutter);
  }
  return body;
}

// Tori at the foot and the rim of a boss, and spheres at the corners of the plate.
SLB_tag Knob() {
  const SLB_tag body = BlendAllEdges(MakeBlock(60, 60, 20), 4);
  AddBoss(body, {30, 30, 20}, 12, 15);
  return BlendEdgesAt(BlendEdgesAt(body, {{42, 30, 35}}, 3), {{42, 30, 20}}, 2);
}

// A spherical dimple in a block, beside a ball standing on it.
SLB_tag Dimple() {
  const SLB_tag body = SubtractBody(MakeBlock(80, 50, 30), MakeSphere(15, {25, 25, 35}));
  return UniteBodies(body, MakeSphere(10, {60, 25, 35}));
}

struct RandomRun {
  unsigned seed = 0;  // Odd for solids turned skew.
  int edits = 0;      // Of each solid.
};

class RandomEditTest : public KernelTest, public testing::WithParamInterface<RandomRun> {
 protected:
  // Whole numbers half of the time, since those make faces meet exactly.
  double Amount() {
    const double amount = std::uniform_real_distribution(-12.0, 12.0)(random_);
    return Below(2) ? amount : 5 * std::round(amount / 5);
  }
  int Below(int count) { return std::uniform_int_distribution(0, count - 1)(random_); }

  GYX_FACE_change_s TaperAtRandom(SLB_tag face, const Vec3& direction) {
    constexpr int kMethods = GYX_taper_normal_c - GYX_taper_curve_c + 1;
    GYX_FACE_change_taper_s taper{
        {ToRecord(direction), Amount() / 60},
        {.method = GYX_taper_method(GYX_taper_curve_c + Below(kMethods))}};
    // A curved edge would give a spline, and that makes every later edit slow.
    std::vector<SLB_tag> edges = EdgesOf(face);
    std::erase_if(edges, [](SLB_tag edge) { return !CurveOf(edge).As<Line>(); });
    if (!edges.empty()) taper.data.references = {edges[Below(static_cast<int>(edges.size()))]};
    return {taper};
  }

  GYX_error EditAtRandom(SLB_tag body) {
    const std::vector<SLB_tag> faces = BodyFaces(body);
    const SLB_tag face = faces[Below(static_cast<int>(faces.size()))];
    const Vec3 vector{Amount(), Amount(), Amount()};
    FaceChanges changes;
    switch (Below(9)) {
      case 0:
        return GYX_FACE_delete({&face, 1}, {}, nullptr);
      case 1:
        changes = {
            {face, Transformed(Transform::Rotation(BoundsOfTopology(face).Centre(),
                                                   Unit(vector + Vec3{0.1}), Amount() / 30))}};
        break;
      case 2:
      case 3:
      case 4:
        changes = {{face, Offset(Amount())}};
        break;
      case 5:
        changes = {{face, TaperAtRandom(face, Unit(vector + Vec3{0.1}))}};
        break;
      default:
        changes = {{face, Transformed(Transform::Translation(vector))}};
    }
    GYX_FACE_identify_blends_r_s found;
    MustSucceed(GYX_FACE_identify_blends({&face, 1}, GYX_identify_dependent_c, {}, &found));
    for (const GYX_blend_chain_s& chain : found.chains) {
      for (SLB_tag blend : chain.faces) changes.emplace_back(blend, Reblend());
    }
    return ChangeEach(changes, {.distant_clash = Below(2) ? GYX_distant_clash_repair_c
                                                          : GYX_distant_clash_fail_c});
  }

  // --gtest_shuffle with --gtest_repeat tries further seeds. A failure prints the generator's seed:
  // the parameter, plus four times --gtest_random_seed when shuffling.
  const unsigned seed_ =
      GetParam().seed +
      (GTEST_FLAG_GET(shuffle) ? 4 * testing::UnitTest::GetInstance()->random_seed() : 0);
  std::mt19937 random_{seed_};
};

INSTANTIATE_TEST_SUITE_P(Seed, RandomEditTest,
                         testing::Values(RandomRun{0, 15}, RandomRun{1, 15}, RandomRun{2, 15},
                                         RandomRun{3, 15}));
// Runs that once failed. In the first, zipping the edges of a collapse split them without end; in
// the second, a cone that shrank past its tip left the tip behind in the body; in the third, a hole
// whose axis pierced a cone wall crossed it unseen, so the clash repair kept the hole as it was; in
// the fourth, a cone whose other end was deleted grew up to its tip, into another lump, unchecked;
// in the fifth, the body check saw a face's two edges overlap where one left the other along it
// and came back along it; in the sixth, an edge's feet were projected anew at every step, nesting
// ever deeper, until one evaluation took minutes.
INSTANTIATE_TEST_SUITE_P(Found, RandomEditTest,
                         testing::Values(RandomRun{8027, 40}, RandomRun{16074, 40},
                                         RandomRun{16110, 40}, RandomRun{331, 40},
                                         RandomRun{212, 40}, RandomRun{17, 40}));

TEST_P(RandomEditTest, EndsValidOrUntouched) {
  SCOPED_TRACE(testing::Message() << "seed " << seed_);
  int successes = 0;
  using Solid = std::pair<const char*, SLB_tag (*)()>;
  for (const auto& [name, make] : {Solid{"bracket", Bracket},
                                   {"housing", Housing},
                                   {"shaft", Shaft},
                                   {"gem", Gem},
                                   {"knob", Knob},
                                   {"dimple", Dimple}}) {
    SCOPED_TRACE(name);
    const SLB_tag body = GetParam().seed % 2 ? TurnSkew(make()) : make();
    for (int edit = 0; edit < GetParam().edits; ++edit) {
      SLB_tag mark = SLB_null_tag;
      MustSucceed(SLB_PARTITION_make_pmark(PartitionOf(body), &mark));
      if (EditAtRandom(body) == GYX_ERROR_none_c) {
        ASSERT_TRUE(IsValidBody(body)) << "edit " << edit;
        ++successes;
        continue;
      }
      bool untouched = false;
      MustSucceed(SLB_PARTITION_ask_pmark(PartitionOf(body), &mark, &untouched));
      ASSERT_TRUE(untouched) << "edit " << edit;
    }
  }
  EXPECT_GT(successes, GetParam().edits);
}

}  // namespace
