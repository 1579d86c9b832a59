/*
 * Checks which faces count as blends when tangent arcs roll on each other, so that each could be
 * the blend and its neighbour the under. MakeStairs builds such a run, a test may then set
 * breakers or write a label, and DrawBlends asks the cache about each arc in turn. Changes to the
 * model or the breakers have to come before the questions that depend on them, because the cache
 * keeps its answers.
 */
#include <numbers>

#include "cache/cache_test.h"
#include "corvane/evaluation.h"
#include "foundation/feature_properties.h"
#include "toolkit/blends.h"
#include "toolkit/feature_edits.h"
#include "toolkit/offsets.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

constexpr double kQuarter = std::numbers::pi / 2;
constexpr double kRoot2 = std::numbers::sqrt2;

class Ribbon : public CacheTest {
 protected:
  // A bar whose top climbs from a floor to a last plane in quarter circles of radius 2, concave and
  // convex in turn. Each is split across, so that it is a chain of two; the near halves are kept.
  void MakeStairs(int count) {
    Corners outline = {{0, 0}, {0, 10}};
    // A corner's third number is the angle of the arc that starts there. For i = 0 the arc runs
    // from (10, 10) to (12, 12) around (10, 12), and for i = 1 on to (14, 14) around (14, 12).
    for (int i = 0; i < count; ++i) {
      outline.push_back({10.0 + 2 * i, 10.0 + 2 * i, i % 2 ? -kQuarter : kQuarter});
    }
    const double far = 10 + 2 * count;
    // An odd count ends on a concave arc, which leaves upwards, so the last plane is a wall at x =
    // far. An even count ends level, at height far.
    if (count % 2) outline.insert(outline.end(), {{far, far}, {far, 40}, {50, 40}, {50, 0}});
    if (count % 2 == 0) outline.insert(outline.end(), {{far, far}, {50, far}, {50, 0}});
    const Tag body = MakeProfiledBar(outline, 20);

    floor = FaceAt(body, {5, 5, 10});
    last = count % 2 ? FaceAt(body, {far, 5, 35}) : FaceAt(body, {45, 5, far});
    arcs.clear();
    for (int i = 0; i < count; ++i) {
      const double base = 10 + 4 * (i / 2);
      const SLB_vector_s point = i % 2 ? SLB_vector_s{base + 4 - kRoot2, 5, base + 2 + kRoot2}
                                       : SLB_vector_s{base + kRoot2, 5, base + 2 - kRoot2};
      SLB_uvbox_s box;
      utils.FaceFindUVBox(FaceAt(body, point), box);
      // A failed assertion leaves this helper but not the calling test, which would then go on
      // with too few arcs.
      ASSERT_TRUE(utils.FaceSplitAtParam(FaceAt(body, point), (box.v.low + box.v.high) / 2,
                                         SLB_param_v_c, nullptr, nullptr));
      // The face is looked up again because the split has divided it; the point at y = 5 now picks
      // the near half.
      arcs.push_back(FaceAt(body, point));
    }
  }

  // A letter for each arc that is a blend, and a dot for each that is not.
  std::string DrawBlends() {
    std::string picture;
    for (Tag arc : arcs) picture += Cache().EntityIsBlend(arc) ? 'B' : '.';
    return picture;
  }

  Tag floor = kNullTag;
  Tag last = kNullTag;
  Tags arcs;
};

TEST_F(Ribbon, FacesThatRollOnEachOtherAreBlendsOnlyOnRequest) {
  MakeStairs(3);
  EXPECT_EQ(DrawBlends(), "...");
  Tags found;
  EXPECT_TRUE(Cache().EntityGetMutuallyDependentBlends(arcs[1], found));
  EXPECT_THAT(found, UnorderedElementsAre(arcs[0], arcs[2]));
  EXPECT_TRUE(Cache().EntityGetBlendUndersWithMutuallyDependent(arcs[0], found));
  EXPECT_THAT(found, UnorderedElementsAre(floor, arcs[1]));
  EXPECT_FALSE(Cache().EntityIsMutuallyDependentBlendNoChecks(floor));
}

TEST_F(Ribbon, EveryOtherFaceFromABreakerIsABlend) {
  struct Case {
    int arcs;
    bool breakAtBothEnds;
    const char* blends;
  };
  // One breaker makes arcs 0, 2 and so on blends. With breakers at both ends the two counts agree
  // for three arcs. For four or six they clash, and only the outermost arcs stay blends; for two,
  // those would touch each other, so none is left. Passing floor twice amounts to a single
  // breaker.
  for (const Case& each : {Case{4, false, "B.B."}, Case{4, true, "B..B"}, Case{3, true, "B.B"},
                           Case{2, true, ".."}, Case{6, true, "B....B"}}) {
    MakeStairs(each.arcs);
    FreshCache().SetMutuallyDependentRibbonBreakers({floor, each.breakAtBothEnds ? last : floor});
    EXPECT_EQ(DrawBlends(), each.blends);
  }
}

TEST_F(Ribbon, ABreakerInTheRunIsNoBlendAndItsMembersKnowTheirUnders) {
  MakeStairs(5);
  Cache().SetMutuallyDependentRibbonBreakers({arcs[1]});
  EXPECT_EQ(DrawBlends(), "B.B.B");
  EXPECT_TRUE(Cache().EntityIsRibbonBlend(arcs[4]));

  Tags unders;
  double radius = 0;
  Cache().EntityGetBlendUnders(arcs[4], unders);
  Cache().EntityGetBlendRadius(arcs[4], radius);
  // The last arc rolls on its neighbour, which is no blend, and on the plane at the end of the
  // run.
  EXPECT_THAT(unders, UnorderedElementsAre(arcs[3], last));
  EXPECT_NEAR(radius, 2, 1e-9);
}

TEST_F(Ribbon, ALabelledBlendDependsMutuallyOnlyOnAnotherLabelledOne) {
  MakeStairs(2);
  ToolkitFaceSetBlend(version, arcs[0],
                      {.unders = {{floor}, {arcs[1]}},
                       .parameter_type = GYX_parameter_face_offset_c,
                       .parameters = {2, 2}},
                      result);
  Tags found;
  EXPECT_FALSE(Cache().EntityGetMutuallyDependentBlends(arcs[0], found));
  // arcs[1] carries no label, so the checked question rejects the pair. The variant without checks
  // goes by the geometry and still finds it.
  EXPECT_TRUE(Cache().EntityGetMutuallyDependentBlendsNoChecks(arcs[0], found));
  EXPECT_THAT(found, ElementsAre(arcs[1]));
  EXPECT_EQ(DrawBlends(), "B.");
}

// Each blend that an identification reports asks about the faces that it rolls on, so the same
// question comes back for every blend of a ring that shares an under.
TEST_F(Ribbon, AMutualDependencyIsWorkedOutOnceUntilALabelIsWritten) {
  MakeStairs(2);
  Tags first, again;
  EXPECT_TRUE(Cache().EntityGetMutuallyDependentBlends(arcs[0], first));
  EXPECT_THAT(first, ElementsAre(arcs[1]));
  // Counted after the first answer, so the two questions that follow must be met from what the
  // cache has kept.
  const int calls = Cache().GetGYXCalls();
  EXPECT_TRUE(Cache().EntityGetMutuallyDependentBlends(arcs[0], again));
  EXPECT_TRUE(Cache().EntityIsMutuallyDependentBlend(arcs[0], {}));
  EXPECT_EQ(again, first);
  EXPECT_EQ(Cache().GetGYXCalls(), calls);

  // Labelled as a notch blend is, arcs[0] depends mutually only on a labelled blend.
  ToolkitFaceSetBlend(version, arcs[0],
                      {.unders = {{floor}, {arcs[1]}},
                       .parameter_type = GYX_parameter_face_offset_c,
                       .parameters = {2, 2}},
                      result);
  // The cache has already answered for arcs[0], and the label was written through the toolkit.
  // These two calls tell the cache about it, after which the checked answer changes.
  Cache().GetBodyInformation().EntitySetLabelledBlendBody(arcs[0], true);
  Cache().SetEntityIsLabelledBlend(arcs[0]);
  EXPECT_FALSE(Cache().EntityGetMutuallyDependentBlends(arcs[0], again));
  EXPECT_TRUE(Cache().EntityGetMutuallyDependentBlendsNoChecks(arcs[0], again));
}

TEST_F(Ribbon, TheFootOfAFlaggedRigidFeatureFollowsASheetWhoseThicknessChanges) {
  MakeStairs(2);
  const Tag body = GetOwningBodyTag(floor);
  const Tag base = FaceAt(body, {5, 5, 0});
  MustSucceed(ToolkitBodyMakeOffset(version, body, {{{base}, {floor}, 10}}, {}));
  ASSERT_NE(ToolkitFaceMakePlate(version, {base}, {floor}, 1, {}), kNullTag);
  FeatureMultipleBodyParameters parameters = SingleBodyParameters(version, body);
  const Tag feature =
      ToolkitTopolMakeFeat(parameters, arcs, {1, 2}, 2, 1, {.type = GYX_feat_rigid_c});

  Tags blends;
  const auto identify = [&](bool thicknessChanges) {
    GYXIdentifyBlendsOptions options = FreshCache().GetDefaultIdentifyBlendsOptions();
    options.offsetOperationPending = thicknessChanges;
    return Cache().FaceIdentifyBlends(options, arcs, BlendIdentifyTypeWithin, nullptr, &blends,
                                      nullptr, nullptr);
  };
  // The pending thickness change and the flag on the feature are tried singly first, and neither
  // yields a blend. Together they give arcs[0], the arc next to the sheet's floor.
  EXPECT_EQ(identify(true), 0);
  FeaturePropertiesAttribData(session->GetFeaturePropertiesAttDefTag(), version, feature)
      .SetFirstFlag(true);
  EXPECT_EQ(identify(false), 0);
  identify(true);
  EXPECT_THAT(blends, ElementsAre(arcs[0]));
}

TEST_F(Ribbon, OfTwoLoneFacesThatRollOnEachOtherTheSmallerIsTheBlend) {
  const Tag body = MakeProfiledBar(
      {{0, 0}, {0, 10}, {10, 10, kQuarter}, {12, 12, -kQuarter}, {16, 16}, {30, 16}, {30, 0}}, 20);
  // The radii are 2 and 4, so at equal length the second face has twice the area of the first.
  arcs = {FaceAt(body, {10 + kRoot2, 5, 12 - kRoot2}),
          FaceAt(body, {16 - 2 * kRoot2, 5, 12 + 2 * kRoot2})};
  EXPECT_EQ(DrawBlends(), "B.");
}

}  // namespace
}  // namespace ZELMOUNIT017
