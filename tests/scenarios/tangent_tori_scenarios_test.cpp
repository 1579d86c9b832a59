// Drags of planes that tori meet smoothly, with the tangency of planes and round faces to tori asked
// for as an application asks for it. A torus of its own, as the rim of a disc, follows the plane
// that it runs on from. A torus that rounds an edge runs round a corner between the faces it joins
// and is made again from them as a blend; it does not move as a face of its own, and does not hold
// them. A torus that runs round a corner between rounds that are no blends, as on the top of a key,
// goes with the rounds on either side.

#include <numbers>
#include <tuple>
#include <vector>

#include "corvane/boolean.h"
#include "corvane/entity.h"
#include "corvane/measures.h"
#include "corvane/memory.h"
#include "corvane/topology.h"
#include "scenarios/scenario_test.h"
#include "support/scoped_environment.h"
#include "support/what_follows.h"

namespace ZELMO {
namespace {

using std::numbers::pi;

// The class of the face's surface.
SLB_class SurfaceClass(SLB_tag face) {
  SLB_tag surface = SLB_null_tag;
  SLB_class surfaceClass{};
  SLB_FACE_ask_surf(face, &surface);
  SLB_ENTITY_ask_class(surface, &surfaceClass);
  return surfaceClass;
}

// How many tori the body has, and how many of their edges are smooth.
struct ToriEdges {
  int tori = 0;
  int smooth = 0;
  bool operator==(const ToriEdges&) const = default;
};

ToriEdges ToriEdgesOf(SLB_tag body) {
  ToriEdges count;
  for (SLB_tag face : BodyFaces(body)) {
    if (SurfaceClass(face) != SLB_CLASS_torus) continue;
    ++count.tori;
    corvane::Owned<SLB_tag> edges;
    SLB_FACE_ask_edges(face, &edges.count, &edges.data);
    for (SLB_tag edge : edges) {
      bool smooth = false;
      SLB_EDGE_is_smooth(edge, 1e-8, &smooth);
      count.smooth += smooth;
    }
  }
  return count;
}

// The volume of a body built alone, which is then deleted.
template <typename Build>
double VolumeOfBuilt(Build build) {
  const SLB_tag body = build();
  const double volume = BodyVolume(body);
  MustSucceed(SLB_ENTITY_delete({&body, 1}));
  return volume;
}

// By algorithm, and whether the first finds by classes.
class TangentToriTest : public ScenarioTest,
                        public testing::WithParamInterface<std::tuple<ConfigureAlgorithm, bool>> {
 protected:
  // Drags the face at `at` along `normal` by 0.1 out and then in, from the same start: each drag
  // is updated and leaves a valid solid of the volume that `volumeAfter` gives for it, with as many
  // faces as before, and the tori as many and as smooth at their edges as they were.
  template <typename VolumeAfter>
  void DragBothWays(SLB_tag body, const SLB_vector_s& at, const SLB_vector_s& normal,
                    const ToriEdges& tori, VolumeAfter volumeAfter) {
    const auto [algorithm, byClasses] = GetParam();
    const std::size_t faces = BodyFaces(body).size();
    ASSERT_EQ(ToriEdgesOf(body), tori);
    const int face = FaceAt(body, at);
    const int mark = Ok(api.CreateMark());
    for (double by : {0.1, -0.1}) {
      SCOPED_TRACE(by);
      const double expected = volumeAfter(by);
      const ScopedEnvironment finder("ZELMO_FIND_BY_CLASSES", byClasses ? "1" : "0");
      FindWhatFollows(api, algorithm);
      Ok(api.AddSelectedReference(Ref(face)));
      Ok(api.OperationSetDragLinear({at.x, at.y, at.z}, {normal.x, normal.y, normal.z},
                                    {at.x, at.y, at.z}));
      const SLB_vector_s to{at.x + by * normal.x, at.y + by * normal.y, at.z + by * normal.z};
      ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({to.x, to.y, to.z})); }));
      EXPECT_TRUE(IsValidSolid(body, expected));
      EXPECT_EQ(BodyFaces(body).size(), faces);
      EXPECT_EQ(FaceAt(body, to), face);
      EXPECT_EQ(ToriEdgesOf(body), tori);
      Ok(api.OperationClear());
      Ok(api.ClearSelections());
      Ok(api.RollToMark(mark));
    }
  }
};

// A disc of radius 5 from z = -1 - drop to 0, with a rim: a torus of tube 1 about the disc's edge,
// centred at z = -drop. The foot of the disc runs on into the rim smoothly; its top meets the rim
// at a crease.
constexpr double kRim = 5;
constexpr double kTube = 1;

SLB_tag MakeRimmedDisc(double drop) {
  const SLB_tag disc = MakeCylinder(kRim, kTube + drop, {0, 0, -kTube - drop});
  MustSucceed(SLB_BODY_unite(disc, std::vector<SLB_tag>{MakeTorus(kRim, kTube, {0, 0, -drop})}));
  return disc;
}

TEST_P(TangentToriTest, TheRimOfADiscFollowsItsFoot) {
  const SLB_tag disc = MakeRimmedDisc(0);
  ASSERT_EQ(BodyFaces(disc).size(), 3u);
  // The foot goes down, and the rim with it; the top stays.
  // The rim is smooth at the foot only.
  DragBothWays(disc, {0, 0, -kTube}, {0, 0, -1}, {.tori = 1, .smooth = 1},
               [](double by) { return VolumeOfBuilt([by] { return MakeRimmedDisc(by); }); });
}

// A tab of the given width with round ends about (0, w / 2) and (10, w / 2), 3 high, whose top
// edges are rounded by 0.5: two cylinders along the sides and a torus round each end.
constexpr double kTabLength = 10;
constexpr double kTabWidth = 4;
constexpr double kTabHeight = 3;

SLB_tag MakeRoundedTab(double width) {
  const SLB_tag tab = MakePrism(
      {{0, 0, 0}, {kTabLength, 0, pi}, {kTabLength, width, 0}, {0, width, pi}}, kTabHeight);
  const SLB_tag top = FaceAt(tab, {kTabLength / 2, width / 2, kTabHeight});
  corvane::Owned<SLB_tag> edges;
  MustSucceed(SLB_FACE_ask_edges(top, &edges.count, &edges.data));
  MustSucceed(SLB_EDGE_make_blends(std::vector<SLB_tag>(edges.begin(), edges.end()), 0.5));
  return tab;
}

TEST_P(TangentToriTest, ASideOfARoundedTabWidensItAndTheToriFollowAsBlends) {
  const SLB_tag tab = MakeRoundedTab(kTabWidth);
  ASSERT_EQ(BodyFaces(tab).size(), 10u);
  // The side at y = 0 goes out along -y; the far side stays, so the round ends widen.
  // Each torus is smooth at its four edges: the top, the round end and the rounds of the sides.
  DragBothWays(tab, {kTabLength / 2, 0, 1}, {0, -1, 0}, {.tori = 2, .smooth = 8}, [](double by) {
    return VolumeOfBuilt([by] { return MakeRoundedTab(kTabWidth + by); });
  });
}

// A low rounded pad on a plate, as the top of a key: a square of side kPadSide with corners rounded
// to kPadCorner, whose top edges are rounded to kPadRound, standing `height` above the plate. It is
// lower than its rounds, so they run from its top down to the plate and meet it at a crease: a
// cylinder along each side and a torus round each corner, each smooth at the top and with its
// neighbours.
constexpr double kPadSide = 10;
constexpr double kPadCorner = 3;
constexpr double kPadRound = 1;
constexpr double kPadHeight = 0.6;
constexpr double kPlateTop = 2.4;

SLB_tag MakeRoundedPad(double height) {
  const double corner = kPadCorner, side = kPadSide, turn = pi / 2;
  const SLB_tag pad = MakePrism({{corner, 0, 0},
                                 {side - corner, 0, turn},
                                 {side, corner, 0},
                                 {side, side - corner, turn},
                                 {side - corner, side, 0},
                                 {corner, side, turn},
                                 {0, side - corner, 0},
                                 {0, corner, turn}},
                                kPlateTop + height);
  const SLB_tag top = FaceAt(pad, {side / 2, side / 2, kPlateTop + height});
  corvane::Owned<SLB_tag> edges;
  MustSucceed(SLB_FACE_ask_edges(top, &edges.count, &edges.data));
  MustSucceed(SLB_EDGE_make_blends(std::vector<SLB_tag>(edges.begin(), edges.end()), kPadRound));
  MustSucceed(
      SLB_BODY_subtract(pad, std::vector<SLB_tag>{MakeBlock(30, 30, kPlateTop, {-10, -10, 0})}));
  const SLB_tag plate = MakeBlock(30, 30, 1, {-10, -10, kPlateTop - 1});
  MustSucceed(SLB_BODY_unite(plate, std::vector<SLB_tag>{pad}));
  return plate;
}

TEST_P(TangentToriTest, TheRoundsOfALowPadGoWithItsTopAsOne) {
  const SLB_tag pad = MakeRoundedPad(kPadHeight);
  ASSERT_EQ(BodyFaces(pad).size(), 15u);
  // Each round keeps its radius and goes up or down with the top, corners and sides alike, so its
  // crease slides on the plate. Each torus is smooth at the top and at its two cylinders.
  DragBothWays(pad, {kPadSide / 2, kPadSide / 2, kPlateTop + kPadHeight}, {0, 0, 1},
               {.tori = 4, .smooth = 12}, [](double by) {
                 return VolumeOfBuilt([by] { return MakeRoundedPad(kPadHeight + by); });
               });
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithmsBothFinders, TangentToriTest,
                         testing::Combine(testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2),
                                          testing::Bool()));

}  // namespace
}  // namespace ZELMO
