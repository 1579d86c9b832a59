// Finders that answer with faces, and the option objects that steer finders and direct changes.

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "foundation/tag_manager.h"
#include "gyx/relations.h"
#include "kernel/zelmo_body.h"
#include "session/interaction.h"
#include "support/engine/api_test.h"

namespace ZELMO {
namespace {

// The refusal code is part of each call's contract and differs between families: the FindGeometric
// option calls and the shell ones answer ResultTypeFailure, the identify and taper ones
// ResultTypeBadInput. A refused getter still carries a value that callers may read, so the table
// checks that too.
TEST_F(ApiTest, OptionCallsRefuseTagsOfOtherObjects) {
  const int notOptions = Ref(top);
  // The getters answer with different types, so values are held as double; that lets one table and
  // one loop compare them all.
  struct Row {
    const char* name;
    ResultType code;
    ResultType expected;
    double value = 0;
    double neutral = 0;
  };
  // The parameter is auto because each getter returns its own result type; only code and value are
  // needed from it.
  const auto row = [](const char* name, auto answer, ResultType expected, double neutral) {
    return Row{name, answer.code, expected, static_cast<double>(answer.value), neutral};
  };
  Array<int> none;
  const Row rows[] = {
      row("chamfer type", api.FindGeometricChamfersOptionsGetOffsetChamferType(notOptions),
          ResultTypeFailure, ChamferTypeEdgeOffset),
      row("prefer outside",
          api.FindGeometricChamfersOptionsGetOffsetChamfersPreferOutside(notOptions),
          ResultTypeFailure, 0),
      row("boundary match", api.FindGeometricCloneFeaturesOptionsGetBoundaryMatchType(notOptions),
          ResultTypeFailure, BoundaryMatchTypeAuto),
      row("seed faces", api.FindGeometricHoleFeaturesOptionsGetSeedFaces(notOptions, nullptr),
          ResultTypeFailure, 0),
      row("unlabelled chamfers",
          api.IdentifyChamfersOptionsGetIdentifyUnlabelledChamfers(notOptions), ResultTypeBadInput,
          1),
      row("radius ratio", api.IdentifyBlendsOptionsGetUseRadiusRatioForMutualDependency(notOptions),
          ResultTypeBadInput, 1),
      row("recognition", api.IdentifyBlendsOptionsGetBlendRecognitionMethod(0), ResultTypeBadInput,
          BlendRecognitionMethodNormal),
      row("rechamfer faces", api.TaperOptionsGetRechamferFaces(notOptions, &none),
          ResultTypeBadInput, 0),
      row("taper angles", api.TaperOptionsGetTaperAngles(notOptions, nullptr), ResultTypeBadInput,
          0),
  };
  for (const Row& each : rows) {
    EXPECT_EQ(each.code, each.expected) << each.name;
    EXPECT_EQ(each.value, each.neutral) << each.name;
  }
  // Setters and consumers of options refuse the same tag. The block must come out of the refused
  // Shell with its full volume, 10 x 6 x 4 = 240.
  EXPECT_EQ(api.TaperOptionsSetTaperAngles(notOptions, {0.1}).code, ResultTypeBadInput);
  EXPECT_EQ(api.ShellOptionsSetShellType(notOptions, ShellTypeSymmetric).code, ResultTypeFailure);
  EXPECT_EQ(api.FindGeometricHoleFeaturesOptionsSetSeedFaces(notOptions, {top}).code,
            ResultTypeFailure);
  EXPECT_EQ(api.Shell(1.0, block, notOptions).code, ResultTypeFailure);
  EXPECT_NEAR(BodyVolume(block), 240, 1e-9);
}

TEST_F(ApiTest, ChamferIdentificationNeedsItsOptionsAndEmptiesTheOutputFirst) {
  // Starts with one empty chain, so that IsEmpty below proves the call cleared the array even
  // though it failed.
  Array<Array<ChamferData>> chains{{}};
  EXPECT_EQ(api.IdentifyChamfers({top}, ChamferIdentifyType(0), 0, chains).code, ResultTypeFailure);
  EXPECT_TRUE(chains.IsEmpty());
}

// Unlike chamfer identification, a tag that is not an options object is no error here: top, a
// face, stands in the options place and the call still succeeds. A plain block has no blends, so
// the count is 0 and the chain put in beforehand is gone.
TEST_F(ApiTest, BlendsAreIdentifiedWithTheDefaultsWhenTheOptionsAreMissing) {
  Array<Array<BlendData>> chains{{}};
  const Result<int> found =
      api.IdentifyBlends({top, side}, BlendIdentifyTypeExclusiveChain, top, chains);
  EXPECT_EQ(found.code, ResultTypeOk);
  EXPECT_EQ(found.value, 0);
  EXPECT_TRUE(chains.IsEmpty());
}

// A round of 10 about (60, 30) has eaten the step x = 50 whole. Found with the step it ate, the
// round rests on the low face alone: the step was lent for the call, and the application hears of
// no face in its place.
TEST_F(ApiTest, ARoundIsIdentifiedWithoutTheStepItAte) {
  // The profile is drawn in x and z and is 60 deep in y. The third number at (60, 20) is the sweep
  // of the arc that leaves that point: a quarter turn about (60, 30), ending at (50, 30). A wall
  // at x = 50 would span z from 20 to 30, which is just the radius, so nothing of it remains.
  const int bar = MakeProfiledBar(
      {{0, 0}, {100, 0}, {100, 20}, {60, 20, -std::numbers::pi / 2}, {50, 30}, {0, 30}}, 60);
  const int low = FaceAt(bar, {80, 30, 20});
  // The middle of the arc lies 45 degrees round from its ends: 10 / sqrt(2) = 5 * sqrt(2), about
  // 7.07, from the centre in both x and z, which gives roughly (52.93, 30, 22.93).
  const int round = FaceAt(bar, {60 - 5 * std::numbers::sqrt2, 30, 30 - 5 * std::numbers::sqrt2});
  const int options = Ok(api.CreateIdentifyBlendsOptions());
  Ok(api.IdentifyBlendsOptionsSetBlendRecognitionMethod(options,
                                                        BlendRecognitionMethodInferConsumedUnders));
  Array<Array<BlendData>> chains;
  ASSERT_EQ(Ok(api.IdentifyBlends({round}, BlendIdentifyTypeWithin, options, chains)), 1);
  ASSERT_EQ(chains[0].GetSize(), 1);
  EXPECT_EQ(chains[0][0].GetBlendFace(), round);
  // The unders come as one array for each side of the blend. Joining them means a side without
  // faces adds nothing, so the comparison shows that no face is reported for the lost step.
  std::vector<int> unders;
  for (const Array<int>& side : chains[0][0].GetBlendUnders()) {
    unders.insert(unders.end(), side.begin(), side.end());
  }
  EXPECT_EQ(unders, std::vector{low});
}

TEST_F(ApiTest, AFaceInNoWallHasNoShellSides) {
  // The outputs start with recognisable values: on this failure the arrays keep theirs, while the
  // thickness is still overwritten, with -1.
  Array<int> first{7};
  Array<int> second{8};
  double thickness = 0;
  EXPECT_EQ(api.FindShellSides(side, first, second, &thickness).code, ResultTypeFailure);
  EXPECT_EQ(thickness, -1.0);
  EXPECT_EQ(first, (Array<int>{7}));
  EXPECT_EQ(second, (Array<int>{8}));
}

// Having no offset is an ordinary answer, not a failure: the call succeeds with false, empties
// both arrays, and sets the thickness to 0 and the dominance to none. FindShellSides treats its
// arrays the opposite way.
TEST_F(ApiTest, AFaceWithoutAnOffsetHasNoSides) {
  Array<int> own{5};
  Array<int> other{6};
  double thickness = -1;
  OffsetDominanceType dominance = OffsetDominanceTypeSymmetric;
  EXPECT_FALSE(Ok(api.FindOffsetAndDominance(bottom, own, other, &thickness, &dominance)));
  EXPECT_TRUE(own.IsEmpty());
  EXPECT_TRUE(other.IsEmpty());
  EXPECT_EQ(thickness, 0.0);
  EXPECT_EQ(dominance, OffsetDominanceTypeNone);
  // The cluster already present must survive: finding none leaves the array at one entry rather
  // than clearing it.
  Array<OffsetClusterData> clusters{OffsetClusterData()};
  EXPECT_EQ(Ok(api.FindOffsetClusters(bottom, 0, &clusters)), 0);
  EXPECT_EQ(clusters.GetSize(), 1);
}

// Each face of an offset pair is answered with its own side first; the clusters are appended.
TEST_F(ApiTest, AnOffsetFaceHasItsOwnSideFirstAndItsClustersAreAppended) {
  const ZELMOUNIT017::Interaction* engine =
      ZELMOUNIT017::TagManager::FindInteractionFromTag(api.GetTag());
  // Must stop the test here, since the next statement reads the version through this pointer.
  ASSERT_NE(engine, nullptr);
  ASSERT_TRUE(ZELMOUNIT017::ZELMOBody(block).MakeOffsetFaces(
      engine->GetVersion(), {{{top}, {bottom}, 4, GYX_dominance_none_c, GYX_offset_opposed_c}},
      1e-6, 1e-6));
  // Asked from either face, the pair swaps roles. The array for the own side starts with an
  // unrelated face, to show that it is replaced and not added to. Only the size of the thickness
  // is checked, 4 being the distance from bottom to top; its sign is left open.
  for (const auto& [face, opposite] : {std::pair{top, bottom}, std::pair{bottom, top}}) {
    Array<int> own{side};
    Array<int> other;
    double thickness = 0;
    EXPECT_TRUE(Ok(api.FindFaceOffsetSides(face, own, other, &thickness)));
    EXPECT_EQ(own, (Array<int>{face}));
    EXPECT_EQ(other, (Array<int>{opposite}));
    EXPECT_DOUBLE_EQ(std::abs(thickness), 4);
  }
  Array<OffsetClusterData> clusters;
  // The return value counts what this call found, not the length of the array: two calls answer 1
  // each, and the array ends with two clusters.
  EXPECT_EQ(Ok(api.FindOffsetClusters(bottom, 0, &clusters)), 1);
  EXPECT_EQ(Ok(api.FindOffsetClusters(bottom, 0, &clusters)), 1);
  ASSERT_EQ(clusters.GetSize(), 2);
  for (const OffsetClusterData& cluster : clusters) {
    EXPECT_EQ(cluster.GetFaces(), (Array<int>{bottom}));
    EXPECT_EQ(cluster.GetOffsetFaces(), (Array<int>{top}));
  }
}

TEST_F(ApiTest, RelationsFromAnEntityAreFoundOnlyInsideAConfigure) {
  const Result<bool> impure = api.FindGeometricRelationsFromEntity(top, 0);
  EXPECT_FALSE(impure.value);
  EXPECT_EQ(impure.code, ResultTypeNotSupported);
  // Changing the algorithm does not lift the restriction; the answer outside a configure stays the
  // same.
  Ok(api.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased));
  EXPECT_EQ(api.FindGeometricRelationsFromEntity(top, 0).code, ResultTypeNotSupported);
  // An instance must place the entity's own part.
  const int instance = Ok(api.CreateInstance(MakeBlock(1, 1, 1), {}));
  // The code is ResultTypeBadInput and not ResultTypeNotSupported, so a wrong instance is noticed
  // before the lack of a configure is.
  EXPECT_EQ(api.FindGeometricRelationsFromEntity(top, instance).code, ResultTypeBadInput);
}

// The finders are given faces, kinds and holders of entities; anything else is refused before they
// look, and nothing is reported for it.
TEST_F(ApiTest, FindersRefuseWhatIsNoFaceAndKindsOutOfRange) {
  // What is destroyed is the reference to the face, not the face, so the block stays whole for the
  // calls that must succeed at the end.
  const int gone = Ref(side);
  Ok(api.DestroyObject(gone));
  const int edge = EdgeAt(block, {10, 6, 2});
  for (const int face : {-1, 987654, gone, edge}) {
    SCOPED_TRACE(face);
    // Within the loop this array hides the fixture's face of the same name.
    Array<int> side{7};
    Array<int> otherSide;
    double thickness = 9;
    EXPECT_EQ(api.FindFaceOffsetSides(face, side, otherSide, &thickness).code, ResultTypeBadInput);
    EXPECT_EQ(api.FindOffsetAndDominance(face, side, otherSide, &thickness, nullptr).code,
              ResultTypeBadInput);
    // Refused arguments leave the outputs alone, in contrast to a valid face without an offset,
    // for which the arrays are emptied and the thickness becomes 0.
    EXPECT_EQ(side, Array<int>{7});
    EXPECT_EQ(thickness, 9);
    Array<OffsetClusterData> clusters;
    EXPECT_EQ(api.FindOffsetClusters(face, 0, &clusters).code, ResultTypeBadInput);
    Array<Array<BlendData>> chains;
    EXPECT_EQ(api.IdentifyBlends({face}, BlendIdentifyType(1), 0, chains).code, ResultTypeBadInput);
    // An edge may be an entity to find from, but holds none.
    if (face != edge) {
      EXPECT_EQ(api.FindGeometricRelations({{0, face}}, {}).code, ResultTypeBadInput);
    }
    // Here the tag is in the holder's place, the first of the pair, and the edge is refused along
    // with the others.
    EXPECT_EQ(api.FindGeometricRelations({{face, top}}, {}).code, ResultTypeBadInput);
  }
  Array<Array<BlendData>> chains;
  // The values lie on both sides of the valid range, while kind 1 is accepted below. The face is
  // valid throughout, so the kind alone causes the refusal.
  for (const int kind : {0, 4, 1000, INT_MIN}) {
    EXPECT_EQ(api.IdentifyBlends({top}, BlendIdentifyType(kind), 0, chains).code,
              ResultTypeBadInput)
        << kind;
  }
  // An empty list of faces is refused even though the kind is valid.
  EXPECT_EQ(api.IdentifyBlends({}, BlendIdentifyType(1), 0, chains).code, ResultTypeBadInput);
  EXPECT_EQ(api.FindGeometricRelations({{}}, {}).code, ResultTypeBadInput);
  // A face of another body than the one named.
  EXPECT_EQ(api.FindGeometricRelations({{MakeBlock(1, 1, 1), top}}, {}).code, ResultTypeBadInput);
  // The same finders accept proper arguments, which ties the refusals above to the arguments and
  // not to the state of the interaction. A holder of 0 is allowed beside a face.
  Ok(api.IdentifyBlends({top}, BlendIdentifyType(1), 0, chains));
  Ok(api.FindGeometricRelations({{block, top}}, {{0, bottom}}));
}

// The arguments are ordinary faces with no holder named; the solver setting is what makes the call
// unsupported.
TEST_F(ApiTest, RelationsAreNotFoundUnderTheProfileSolver) {
  Ok(api.SetProfileSolverType(ProfileSolverType2D));
  EXPECT_EQ(api.FindGeometricRelations({{0, top}}, {{0, side}}).code, ResultTypeNotSupported);
}

// The members of each group in ascending order; the grouping orders them by their faces.
Array<Array<int>> Sorted(Array<Array<int>> groups) {
  // The groups were passed by value, so the caller's array keeps its order. The order of the
  // groups among themselves is not touched, hence the unordered matchers in the tests.
  for (Array<int>& group : groups) std::ranges::sort(group.AsVector());
  return groups;
}

FeatureData FeatureOf(Array<int> faces) {
  FeatureData feature;
  feature.SetType(FindGeometricFeatureTypeClone);
  feature.SetFaces(std::move(faces));
  return feature;
}

TEST_F(ApiTest, FeaturesThatShareFacesAreGroupedAndAChosenOneBlocksItsNeighbours) {
  const int front = FaceAt(block, {5, 0, 2});
  // Features 0 and 1 share the side face, while 2 stands alone on the front. Groups hold indices
  // into this array, not tags.
  const Array<FeatureData> features{FeatureOf({top, side}), FeatureOf({side}), FeatureOf({front})};
  // Both outputs start with stale content that every successful call must replace.
  Array<FeatureGroupStatus> statuses{FeatureGroupStatusChosen};
  Array<Array<int>> groups{{9}};
  Ok(api.GroupFeatures(features, {}, {}, statuses, groups));
  EXPECT_EQ(statuses, (Array<FeatureGroupStatus>{FeatureGroupStatusFree, FeatureGroupStatusFree,
                                                 FeatureGroupStatusFree}));
  ASSERT_EQ(groups.GetSize(), 2);
  EXPECT_THAT(Sorted(groups), ::testing::UnorderedElementsAre(Array<int>{0, 1}, Array<int>{2}));

  // Choosing feature 0 excludes 1, which shares the side face with it. Only free features are
  // grouped, so {2} is all that remains.
  Ok(api.GroupFeatures(features, {0}, {}, statuses, groups));
  EXPECT_EQ(statuses,
            (Array<FeatureGroupStatus>{FeatureGroupStatusChosen, FeatureGroupStatusExcluded,
                                       FeatureGroupStatusFree}));
  EXPECT_EQ(groups, (Array<Array<int>>{{2}}));

  // A feature named in the third argument is left out of the grouping: 2 disappears and {0, 1}
  // stays.
  Ok(api.GroupFeatures(features, {}, {2}, statuses, groups));
  EXPECT_EQ(Sorted(groups), (Array<Array<int>>{{0, 1}}));

  // No features is a failure, and so is an interaction that is gone, like every other call's.
  EXPECT_EQ(api.GroupFeatures({}, {}, {}, statuses, groups).code, ResultTypeBadInput);
  // The failed call clears the results of the previous one, so stale groups cannot be mistaken for
  // an answer.
  EXPECT_TRUE(statuses.IsEmpty());
  EXPECT_TRUE(groups.IsEmpty());
  Ok(api.Destroy());
  EXPECT_EQ(api.GroupFeatures(features, {}, {2}, statuses, groups).code, ResultTypeFailure);
  EXPECT_TRUE(groups.IsEmpty());
}

TEST_F(ApiTest, ClonesAmongPlacedBodiesShareAFaceOnlyInOnePlacement) {
  // The same face in the second placement is another face: only the first two clones touch.
  const auto placed = [](Array<TagIndexPair> faces) {
    AssemblyCloneFeatureData clone;
    Array<int> tags;
    for (const TagIndexPair& face : faces) tags.Add(face.GetTag());
    // The derived SetFaces takes pairs and hides the one of the base, which takes plain tags; the
    // cast reaches the latter on the same object. The pairs are moved away last, once their tags
    // have been copied.
    static_cast<FeatureData&>(clone).SetFaces(std::move(tags));
    clone.SetFaces(std::move(faces));
    return clone;
  };
  // Clones 0 and 1 share side in placement 0, and 2 and 3 share it in placement 1. Compared by tag
  // alone, all four would share side and fall into one group.
  const Array<FeatureData> features{placed({{top, 0}, {side, 0}}), placed({{side, 0}}),
                                    placed({{side, 1}}), placed({{top, 1}, {side, 1}})};
  Array<FeatureGroupStatus> statuses;
  Array<Array<int>> groups;
  Ok(api.GroupFeatures(features, {}, {}, statuses, groups));
  EXPECT_THAT(Sorted(groups), ::testing::UnorderedElementsAre(Array<int>{0, 1}, Array<int>{2, 3}));
  // The placement data survives being stored as a plain FeatureData, and an assembly clone also
  // answers as a clone, with the same object.
  ASSERT_NE(features[2].GetAssemblyCloneFeatureData(), nullptr);
  EXPECT_EQ(features[2].GetCloneFeatureData(), features[2].GetAssemblyCloneFeatureData());
}

// Both finders empty their output before refusing a tag that is no options object, but their codes
// differ: ResultTypeBadInput for chamfers, ResultTypeFailure for holes.
TEST_F(ApiTest, FeaturesAreFoundOnlyWithTheirOptions) {
  const int notOptions = Ref(top);
  Array<Array<ChamferData>> chains{{}};
  EXPECT_EQ(api.FindGeometricChamfers(notOptions, {block}, chains).code, ResultTypeBadInput);
  EXPECT_TRUE(chains.IsEmpty());
  Array<HoleFeatureData> holes{HoleFeatureData()};
  EXPECT_EQ(api.FindGeometricHoleFeatures(notOptions, {block}, holes).code, ResultTypeFailure);
  EXPECT_TRUE(holes.IsEmpty());
}

TEST_F(ApiTest, ClonesNeedASampleAndPlacesToLook) {
  Array<CloneFeatureData> clones{CloneFeatureData()};
  EXPECT_EQ(api.FindGeometricCloneFeatures({}, {block}, 0, clones).code, ResultTypeBadInput);
  EXPECT_TRUE(clones.IsEmpty());
  // The sample is valid this time; having no body to search is refused on its own.
  EXPECT_EQ(api.FindGeometricCloneFeatures({top}, {}, 0, clones).code, ResultTypeBadInput);

  // Each body needs its placement, and every index must name one of the bodies.
  Array<AssemblyCloneFeatureData> placed;
  EXPECT_EQ(
      api.FindGeometricAssemblyCloneFeatures({block}, {}, {TagIndexPair(top, 0)}, {0}, 0, placed)
          .code,
      ResultTypeBadInput);
  // Body and placement now match in number, but with one body the only valid index is 0, and the
  // sample face names 1.
  EXPECT_EQ(api.FindGeometricAssemblyCloneFeatures({block}, {Double4x4()}, {TagIndexPair(top, 1)},
                                                   {0}, 0, placed)
                .code,
            ResultTypeBadInput);
  // Bodies and placements are in order here, so it is the empty sample that is refused.
  EXPECT_EQ(api.FindGeometricAssemblyCloneFeatures({block}, {Double4x4()}, {}, {0}, 0, placed).code,
            ResultTypeBadInput);
}

}  // namespace
}  // namespace ZELMO
