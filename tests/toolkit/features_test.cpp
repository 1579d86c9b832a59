/*
 * Exercises features that may span several bodies: making them, changing their members and unders,
 * walking stacks of them and finding what stands on a face. A feature holds its members and stands
 * on its unders; features stack when one stands on a member of another. Across bodies a feature
 * exists as several counterparts, and the parameters object built by Part() ties these together
 * and picks the one that answers for all. The cases start from two separate blocks, and their
 * edits change the model, so the order of steps within a case matters.
 */
#include "toolkit/features.h"

#include <gmock/gmock.h>

#include <numeric>
#include <optional>
#include <utility>

#include "corvane/attribute.h"
#include "foundation/feature_properties.h"
#include "support/solids.h"
#include "toolkit/bodies.h"
#include "toolkit/feature_edits.h"
#include "toolkit/feature_plans.h"
#include "toolkit/feature_traversal.h"
#include "toolkit/items.h"
#include "toolkit/offsets.h"
#include "toolkit/plates.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Tags = std::vector<Tag>;

constexpr int kVersion = 1703;

// One part of two blocks.
class FeatureTest : public KernelTest {
 protected:
  FeatureTest() {
    // The attribute definition has to exist before Part() is first called, since the parameters
    // take its tag.
    SLB_ATTDEF_sf_s form;
    MakeFeaturePropertiesAttDefForm(form);
    MustSucceed(ToolkitAttdefCreate(kVersion, form, properties_));
  }
  // Some cases register a corner attribute in static data; the reset keeps it from hiding features
  // in later tests.
  ~FeatureTest() override { ZELMO::StaticData::Reset(); }

  // Each call gives parameters that remember nothing.
  FeatureMultipleBodyParameters& Part(bool multipleBodies = true) {
    // emplace destroys the parameters made before, so a reference from an earlier call is dead
    // after this one. A case that wants to see what the object remembers has to keep a single
    // reference and work through it.
    return parameters_.emplace(Tags{left_, right_}, kVersion, properties_, multipleBodies, false);
  }

  // Members are labelled 1, 2, 3 and so on, and every under gets label 1. The canonical count is
  // never below the number of members, so the default 0 means as many as there are members, and a
  // larger value leaves labels open: one member with 2 leaves label 2 free. Each call uses a new
  // identifier.
  Tag Make(GYX_feat_type type, const Tags& members, const Tags& unders, int nCanonical = 0) {
    std::vector<int> labels(members.size());
    std::iota(labels.begin(), labels.end(), 1);
    return ToolkitTopolMakeFeat(
        Part(), members, labels, std::max<int>(nCanonical, members.size()), ++lastIdentifier_,
        {.unders = unders, .under_labels = std::vector(unders.size(), 1), .type = type});
  }

  Tags MembersOf(Tag feature) {
    Tags members;
    EXPECT_TRUE(ToolkitFeatAskFirstTopols(feature, Part(), members));
    return members;
  }

  // The blocks cover x 0 to 10 and x 20 to 30, so they do not touch. The face lists are filled
  // from them and have to be declared after them.
  const Tag left_ = MakeBlock(10, 10, 10);
  const Tag right_ = MakeBlock(10, 10, 10, {20, 0, 0});
  const Tags a_ = BodyFaces(left_);
  const Tags b_ = BodyFaces(right_);
  Tag properties_ = kNullTag;
  int lastIdentifier_ = 0;
  std::optional<FeatureMultipleBodyParameters> parameters_;
  ResultType result_ = ResultTypeAborted;
};

TEST_F(FeatureTest, ARigidFeatureSpansBodiesUnderOneRepresentative) {
  // Three counterparts for two bodies: the member on each block has one, and the under takes
  // another. The feature short_ in the next case, which has no under, has two.
  const Tag feature = Make(GYX_feat_rigid_c, {a_[0], b_[0]}, {a_[1]});
  EXPECT_EQ(Part().GetCounterparts(feature).size(), 3);
  EXPECT_THAT(MembersOf(feature), ElementsAre(a_[0], b_[0]));
  EXPECT_TRUE(ToolkitFeatIsComplete(feature, Part()));
  EXPECT_TRUE(ToolkitTopolsShareRigidFeat(kVersion, {a_[0], b_[0]}, Part()));
  EXPECT_FALSE(ToolkitTopolsShareRigidFeat(kVersion, {a_[0], b_[0]}, Part(false)));
  EXPECT_TRUE(ToolkitTopolsShareDependentRigidFeat(kVersion, a_[1], b_[0], Part()));

  Tags found;
  ASSERT_TRUE(ToolkitQueryThenFilter(right_, 0, found, Part()));
  EXPECT_THAT(found, ElementsAre(feature));

  // Only a rigid feature may.
  EXPECT_EQ(Make(GYX_feat_complex_c, {a_[2], b_[2]}, {}), kNullTag);
}

// Over several bodies a feature is whole when its members' labels, 0 aside, come to its
// canonical count.
TEST_F(FeatureTest, AFeatureOverTwoBodiesIsWholeWhenItsLabelsMakeItsCanonicalCount) {
  // Both hold labels 1 and 2. That fills a count of 2, while a count of 3 still lacks label 3.
  const Tag whole = Make(GYX_feat_rigid_c, {a_[0], b_[0]}, {}, 2);
  const Tag short_ = Make(GYX_feat_rigid_c, {a_[1], b_[1]}, {}, 3);
  ASSERT_EQ(Part().GetCounterparts(short_).size(), 2);
  EXPECT_TRUE(ToolkitFeatIsComplete(whole, Part()));
  EXPECT_FALSE(ToolkitFeatIsComplete(short_, Part()));

  // Only rigid and complex features are walked.
  Tags reached;
  EXPECT_FALSE(ToolkitFeatTraverseByType(kVersion, a_[2], Part(), reached));
}

// Every counterpart stands for the others through one of them; without multiple bodies each stands
// for itself, also after the other setting was asked.
TEST_F(FeatureTest, CounterpartsShareOneRepresentativeUntilBodiesStandAlone) {
  const Tag feature = Make(GYX_feat_rigid_c, {a_[0], b_[0]}, {a_[1]});
  // One object is kept through the case, because the switch below has to act on parameters that
  // have already answered with multiple bodies on.
  FeatureMultipleBodyParameters& parameters = Part();
  Tags counterparts = parameters.GetCounterparts(feature);
  ASSERT_EQ(counterparts.size(), 3);
  const Tag representative = parameters.GetRepresentativeFeature(feature);
  EXPECT_THAT(counterparts, testing::Contains(representative));
  // Any counterpart but the representative will do; as there are three, the first and the last are
  // never the same.
  const Tag other =
      counterparts.front() == representative ? counterparts.back() : counterparts.front();
  EXPECT_EQ(parameters.GetRepresentativeFeature(other), representative);

  // Three entries of one group shrink to a single one: replacing also removes duplicates.
  Tags listed = {other, feature, other};
  ASSERT_TRUE(parameters.ReplaceByRepresentatives(listed));
  EXPECT_THAT(listed, ElementsAre(representative));

  parameters.SetMultipleBodies(false);
  EXPECT_EQ(parameters.GetRepresentativeFeature(other), other);
  EXPECT_THAT(parameters.GetCounterparts(other), ElementsAre(other));
  // A tag that names no feature has no representative, and the list stays as it was.
  listed = {other, kNullTag};
  EXPECT_FALSE(parameters.ReplaceByRepresentatives(listed));
  EXPECT_THAT(listed, ElementsAre(other, kNullTag));
}

TEST_F(FeatureTest, TheRigidFeaturesBetweenTwoFacesStandOnTheFirstAndHoldTheSecond) {
  const Tag rigid = Make(GYX_feat_rigid_c, {a_[0], b_[0]}, {a_[1]});
  // Stands on the same face as the first but holds another member, so each question has to look at
  // both ends to name just one.
  const Tag other = Make(GYX_feat_rigid_c, {a_[3]}, {a_[1]});
  Make(GYX_feat_complex_c, {a_[4]}, {a_[1]});
  Tags found{kNullTag};
  EXPECT_TRUE(ToolkitFeatAskRigidFeaturesBetween(kVersion, a_[1], b_[0], Part(), found));
  EXPECT_THAT(found, ElementsAre(rigid));
  EXPECT_TRUE(ToolkitFeatAskRigidFeaturesBetween(kVersion, a_[1], a_[3], Part(), found));
  EXPECT_THAT(found, ElementsAre(other));
  // A complex feature does not count, nor does a feature that only stands on the second face.
  EXPECT_FALSE(ToolkitFeatAskRigidFeaturesBetween(kVersion, a_[1], a_[4], Part(), found));
  EXPECT_THAT(found, IsEmpty());
  // The roles are not interchangeable: b_[0] is a member of the rigid feature and nothing stands
  // on it.
  EXPECT_FALSE(ToolkitFeatAskRigidFeaturesBetween(kVersion, b_[0], a_[1], Part(), found));
}

// The bodies are made one at a time; the feature made on the first stays when the second refuses
// its share, unmarked as a copy.
TEST_F(FeatureTest, AFeatureThatOneBodyRefusesIsNotMadeAndLeavesTheOthersShareUnmarked) {
  // Which block has the lower tag is not assumed. The refused label -1 is given to the face on the
  // block with the higher tag, so that the share on the lower one is already made when the refusal
  // comes.
  const auto [first, second] = std::minmax(left_, right_);
  const Tag onFirst = first == left_ ? a_[0] : b_[0];
  const Tag onSecond = first == left_ ? b_[0] : a_[0];
  EXPECT_EQ(
      ToolkitTopolMakeFeat(Part(), {onFirst, onSecond}, {1, -1}, 2, 40, {.type = GYX_feat_rigid_c}),
      kNullTag);
  Tags made, none;
  ASSERT_TRUE(ToolkitPartFindFeats(first, 40, made));
  ASSERT_TRUE(ToolkitPartFindFeats(second, 40, none));
  EXPECT_THAT(none, IsEmpty());
  ASSERT_EQ(made.size(), 1);
  EXPECT_FALSE(EntityHasAttributes(made[0], properties_));

  // Made whole, both shares are marked as copies.
  const Tag feature =
      ToolkitTopolMakeFeat(Part(), {a_[1], b_[1]}, {1, 2}, 2, 41, {.type = GYX_feat_rigid_c});
  ASSERT_NE(feature, kNullTag);
  for (Tag copy : Part().GetCounterparts(feature)) {
    EXPECT_TRUE(FeaturePropertiesAttribData(properties_, kVersion, copy).GetThirdFlag());
  }
}

TEST_F(FeatureTest, RestoringOnAnotherBodyMakesACounterpartThere) {
  // A count of 2 with one member leaves room for one more. Labels 2 and 3 would bring it to three
  // members, hence the mismatch; label 2 alone fits.
  const Tag feature = Make(GYX_feat_rigid_c, {a_[0]}, {}, 2);
  EXPECT_FALSE(Part().IsSharedFeature(feature));
  ToolkitFeatRestoreTopols(kVersion, feature, {b_[0], b_[1]}, {2, 3}, {}, Part(), &result_);
  EXPECT_EQ(result_, ResultTypeFeatureMismatch);
  ToolkitFeatRestoreTopols(kVersion, feature, {b_[0]}, {2}, {}, Part(), &result_);
  EXPECT_EQ(result_, ResultTypeOk);
  EXPECT_TRUE(Part().GetFeatureProperty(feature));
  EXPECT_THAT(MembersOf(feature), ElementsAre(a_[0], b_[0]));

  EXPECT_FALSE(ToolkitFeatRemoveTopols(kVersion, feature, {b_[1]}, {}, Part(), &result_));
  EXPECT_EQ(result_, ResultTypeBadInput);
  EXPECT_TRUE(ToolkitFeatRemoveTopols(kVersion, feature, {b_[0]}, {}, Part(), &result_));
  EXPECT_THAT(MembersOf(feature), ElementsAre(a_[0]));
}

TEST_F(FeatureTest, AnEditThatCannotBePlannedFailsAndChangesNothing) {
  const Tag feature = Make(GYX_feat_rigid_c, {a_[0]}, {a_[1]}, 2);
  constexpr Tag kDead = 999999;
  EXPECT_FALSE(ToolkitFeatRemoveTopols(kVersion, feature, {a_[0], kDead}, {}, Part(), &result_));
  // exchange sets the result back to ok after reading it, so the next call has to write its own
  // failure.
  EXPECT_EQ(std::exchange(result_, ResultTypeOk), ResultTypeFailure);
  ToolkitFeatRestoreTopols(kVersion, feature, {a_[2], kDead}, {2, 2}, {}, Part(), &result_);
  EXPECT_EQ(std::exchange(result_, ResultTypeOk), ResultTypeFailure);
  ToolkitFeatUpdateUnders(kVersion, feature, 1, Part(), {.delete_labels = {9}}, &result_);
  EXPECT_EQ(result_, ResultTypeFailure);
  // a_[0] was named in the first removal beside the dead tag, and is still a member: a list is not
  // carried out in part.
  EXPECT_THAT(MembersOf(feature), ElementsAre(a_[0]));
}

TEST_F(FeatureTest, UndersOnAnotherBodyLiveInACounterpartOfTheirOwn) {
  const Tag feature = Make(GYX_feat_rigid_c, {a_[0]}, {});
  const auto addUnder = [&] {
    ToolkitFeatUpdateUnders(kVersion, feature, 1, Part(),
                            {.new_unders = {b_[0]}, .new_labels = {1}}, &result_);
    EXPECT_EQ(result_, ResultTypeOk);
  };
  addUnder();
  EXPECT_THAT(ToolkitFeatAskBodies(Part(), feature), ElementsAre(left_, right_));
  // Taking the only under away from the right block ends the counterpart there, and the feature is
  // no longer shared.
  ToolkitFeatUpdateUnders(kVersion, feature, 0, Part(), {.delete_unders = {b_[0]}}, &result_);
  EXPECT_EQ(result_, ResultTypeOk);
  EXPECT_FALSE(Part().IsSharedFeature(feature));

  addUnder();
  // Deleting the feature by its own tag leaves the counterpart on the right block behind, which
  // now has an under but no members.
  ASSERT_TRUE(ToolkitFeatDelete(feature));
  Tags orphans;
  ASSERT_TRUE(ToolkitPartFindFeats(right_, 0, orphans));
  ASSERT_EQ(orphans.size(), 1);

  // A corner's feature is never taken for an orphan.
  Tag corner = kNullTag, attribute = kNullTag;
  MustSucceed(
      ToolkitAttdefCreate(kVersion, {.name = "corner", .owner_classes = {GYX_CLASS_feat}}, corner));
  MustSucceed(ToolkitAttribCreateEmpty(kVersion, orphans.front(), corner, attribute));
  ZELMO::StaticData::SetCornerCPFAttDefForFiltering(corner);
  // True means that the pass ran, not that it deleted something: the marked feature is still an
  // item afterwards.
  EXPECT_TRUE(ToolkitDeleteOrphanUnderOnlyFeatures(Part()));
  EXPECT_TRUE(ToolkitIsItem(kVersion, orphans.front()));

  ZELMO::StaticData::SetCornerCPFAttDefForFiltering(kNullTag);
  EXPECT_TRUE(ToolkitEntityHasDependentFeats(b_[0], Part()));
  EXPECT_TRUE(ToolkitDeleteOrphanUnderOnlyFeatures(Part()));
  EXPECT_FALSE(ToolkitEntityHasDependentFeats(b_[0], Part()));
}

TEST_F(FeatureTest, AFaceThatTheFeatureDoesNotReachGetsNoAnswerAboutIt) {
  const Tag feature = Make(GYX_feat_rigid_c, {a_[0]}, {a_[1]});
  ToolkitTopolAskVariational(kVersion, a_[0], feature, Part(), &result_);
  EXPECT_EQ(result_, ResultTypeOk);
  // The feature has no copy on the other body to ask.
  EXPECT_EQ(ToolkitTopolAskVariational(kVersion, b_[0], feature, Part(), &result_),
            GYX_variational_no_c);
  EXPECT_EQ(result_, ResultTypeFailure);

  // Two kinds of nothing: a_[1] is an under with no others coincident to it, so the call succeeds
  // and empties the list, while a_[2] is no under at all and the call returns false.
  Tags coincident = {a_[5]};
  EXPECT_TRUE(ToolkitFeatUndersCoincidentWithFace(feature, a_[1], Part(), coincident));
  EXPECT_THAT(coincident, IsEmpty());
  EXPECT_FALSE(ToolkitFeatUndersCoincidentWithFace(feature, a_[2], Part(), coincident));
}

TEST_F(FeatureTest, AFeatureIsDividedWithItsBodyAndComesBackWithThePieces) {
  const Tag body = ToolkitBodyRejoin({left_, right_});
  ASSERT_TRUE(IsValidSolid(body, 2000));
  FeatureMultipleBodyParameters whole = SingleBodyParameters(kVersion, body);
  const Tag feature =
      ToolkitTopolMakeFeat(whole, {a_[0], b_[0]}, {1, 2}, 2, 7, {.type = GYX_feat_rigid_c});

  Tags pieces, members;
  ASSERT_TRUE(ToolkitBodyDisjoin(body, {}, pieces));
  ASSERT_EQ(pieces.size(), 2);
  for (Tag piece : pieces) EXPECT_TRUE(IsValidSolid(piece, 1000));
  // No step here makes a counterpart by hand; the two found below come from the division. The
  // faces keep their tags through it, so a_[0] and b_[0] can be used to the end.
  FeatureMultipleBodyParameters divided(pieces, kVersion, properties_, true, false);
  EXPECT_EQ(divided.GetCounterparts(feature).size(), 2);
  EXPECT_TRUE(ToolkitFeatIsComplete(feature, divided));

  Tags features;
  // The earlier parameters were built for the body as it was before the division, so they are made
  // anew for the rejoined one.
  whole = SingleBodyParameters(kVersion, ToolkitBodyRejoin(pieces));
  ToolkitTopolAskFeats(kVersion, b_[0], whole, features);
  ASSERT_EQ(features.size(), 1);
  ToolkitFeatAskFirstTopols(features.front(), whole, members);
  EXPECT_THAT(members, testing::UnorderedElementsAre(a_[0], b_[0]));
}

TEST_F(FeatureTest, WalksGoUpAndDownAStackOfFeatures) {
  // Each feature stands on the member of the one before: a_[0] carries low, a_[1] carries middle,
  // a_[2] carries high. Both walks list the features from the lowest upwards.
  const Tag low = Make(GYX_feat_rigid_c, {a_[1]}, {a_[0]});
  const Tag middle = Make(GYX_feat_rigid_c, {a_[2]}, {a_[1]});
  const Tag high = Make(GYX_feat_complex_c, {a_[3]}, {a_[2]});
  Tags above, below, complexAbove, onFace;
  ASSERT_TRUE(ToolkitFeatTraverseTopols(kVersion, low, Part(), above));
  ASSERT_TRUE(ToolkitFeatTraverseUnders(kVersion, high, Part(), below));
  ASSERT_TRUE(ToolkitFeatTraverseByType(kVersion, low, Part(), complexAbove));
  ASSERT_TRUE(
      ToolkitEntityAskAllDependentFeatsOfType(kVersion, a_[0], GYX_feat_complex_c, Part(), onFace));
  EXPECT_THAT(above, ElementsAre(middle, high));
  EXPECT_THAT(below, ElementsAre(low, middle));
  EXPECT_THAT(complexAbove, IsEmpty());  // A rigid feature lies between.
  EXPECT_THAT(onFace, ElementsAre(high));

  Tag under = kNullTag;
  // middle stands on a_[1], but the answer is a_[0]: the search goes on down through low, which
  // holds a_[1], to the lowest under.
  EXPECT_TRUE(ToolkitFeatFindPlanarUnder(kVersion, middle, Part(), under));
  EXPECT_EQ(under, a_[0]);
  EXPECT_FALSE(ToolkitFeatFindPlanarUnder(kVersion, high, Part(), under));

  // The under of the rigid feature that the first under belongs to; none below the lowest, and
  // none for a feature that is not rigid.
  under = kNullTag;
  // a_[1] belongs to low, and low stands on a_[0]. The refusals that follow leave this answer in
  // place.
  EXPECT_TRUE(ToolkitFeatFindUnderOfUnderFeat(kVersion, middle, Part(), under));
  EXPECT_EQ(under, a_[0]);
  EXPECT_FALSE(ToolkitFeatFindUnderOfUnderFeat(kVersion, low, Part(), under));
  EXPECT_FALSE(ToolkitFeatFindUnderOfUnderFeat(kVersion, high, Part(), under));
  EXPECT_EQ(under, a_[0]);
}

// A rigid feature on a plate's layer face finds that face, and so does one standing on it, through
// the features beneath; a feature of another type finds none.
TEST_F(FeatureTest, ALayerFaceUnderIsFoundOnTheFeatureOrBeneathIt) {
  const Tag top = FaceAt(left_, {5, 5, 10}), bottom = FaceAt(left_, {5, 5, 0});
  const Tag east = FaceAt(left_, {10, 5, 5}), south = FaceAt(left_, {5, 0, 5});
  MustSucceed(ToolkitBodyMakeOffset(kVersion, left_, {{{top}, {bottom}, 10}}, {}));
  ASSERT_NE(ToolkitFaceMakePlate(kVersion, {top}, {bottom}, 41, {}), kNullTag);
  const Tag onPlate = Make(GYX_feat_rigid_c, {east}, {top});
  const Tag stacked = Make(GYX_feat_rigid_c, {south}, {east});
  const Tag complex = Make(GYX_feat_complex_c, {FaceAt(left_, {0, 5, 5})}, {top});

  for (const Tag feature : {onPlate, stacked}) {
    Tag under = kNullTag;
    EXPECT_TRUE(ToolkitFeatFindLayerFaceUnder(kVersion, feature, Part(), under)) << feature;
    EXPECT_EQ(under, top) << feature;
  }
  Tag under = kNullTag;
  EXPECT_FALSE(ToolkitFeatFindLayerFaceUnder(kVersion, complex, Part(), under));
  EXPECT_EQ(under, kNullTag);
}

// A rigid feature across both blocks, standing on a face of each, is answered for either face by the
// one feature that stands for all its copies. A question for another type leaves the list alone.
TEST_F(FeatureTest, TheFeaturesOnAnEntityAreAnsweredByTheirRepresentatives) {
  const Tag leftTop = FaceAt(left_, {5, 5, 10}), rightTop = FaceAt(right_, {25, 5, 10});
  const Tag south = FaceAt(left_, {5, 0, 5}), north = FaceAt(left_, {5, 10, 5});
  const Tag bottom = FaceAt(left_, {5, 5, 0}), rightSouth = FaceAt(right_, {25, 0, 5});
  const Tag rigid = Make(GYX_feat_rigid_c, {leftTop, rightTop}, {south, rightSouth});
  const Tag complex = Make(GYX_feat_complex_c, {north}, {bottom});
  for (Tag under : {south, rightSouth}) {
    Tags features = {kNullTag};
    EXPECT_TRUE(ToolkitEntityAskDependentFeats(kVersion, under, Part(), features));
    EXPECT_THAT(features, ElementsAre(rigid)) << under;
  }
  // Its members hold it; they do not carry it.
  Tags none = {kNullTag};
  EXPECT_TRUE(ToolkitEntityAskDependentFeats(kVersion, leftTop, Part(), none));
  EXPECT_THAT(none, IsEmpty());
  EXPECT_FALSE(ToolkitEntityAskDependentFeats(kVersion, kNullTag, Part(), none));

  // This question adds to the list it is given, whereas the one above replaces it: the null tag
  // put in here stays in front of the feature found.
  Tags found = {kNullTag};
  EXPECT_FALSE(
      ToolkitEntityAskDependentFeatsOfType(kVersion, bottom, GYX_feat_rigid_c, Part(), found));
  EXPECT_THAT(found, ElementsAre(kNullTag));
  EXPECT_TRUE(
      ToolkitEntityAskDependentFeatsOfType(kVersion, bottom, GYX_feat_complex_c, Part(), found));
  EXPECT_THAT(found, ElementsAre(kNullTag, complex));
  // True does not mean that the list grew: south carries no complex feature, and the same two
  // entries are there as before.
  EXPECT_TRUE(ToolkitEntityAskComplexDependentFeats(kVersion, south, Part(), found));
  EXPECT_THAT(found, ElementsAre(kNullTag, complex));
}

// A rigid feature on the top of the left block, standing on one side. The complex features on the
// other sides are its neighbours, and so is one stacked on them; one on its own under is not.
TEST_F(FeatureTest, TheComplexNeighboursOfAFeatureLieAcrossItsEdgesButNotOnItsUnders) {
  const Tag top = FaceAt(left_, {5, 5, 10}), bottom = FaceAt(left_, {5, 5, 0});
  const Tag west = FaceAt(left_, {0, 5, 5}), east = FaceAt(left_, {10, 5, 5});
  const Tag south = FaceAt(left_, {5, 0, 5});
  // The top borders west, east and south. West is the feature's own under, so what lies on it is
  // left out; bottom shares no edge with the top.
  const Tag rigid = Make(GYX_feat_rigid_c, {top}, {west});
  const Tag onUnder = Make(GYX_feat_complex_c, {west}, {bottom});
  const Tag beside = Make(GYX_feat_complex_c, {east}, {bottom});
  const Tag stacked = Make(GYX_feat_complex_c, {south}, {east});

  Tags neighbours;
  ToolkitFeatAskNeighbourComplexFeats(kVersion, rigid, Part(), neighbours);
  EXPECT_THAT(neighbours, testing::UnorderedElementsAre(beside, stacked));
  EXPECT_THAT(neighbours, testing::Not(testing::Contains(onUnder)));

  // Each is added once, and a feature already given is not added again.
  Tags added;
  // The return value counts what was added: two for the rigid feature alone, one when beside is
  // already among the given features.
  EXPECT_EQ(ToolkitFeatsGrowByAdjacentComplex(kVersion, {rigid}, Part(), added), 2);
  EXPECT_THAT(added, testing::UnorderedElementsAre(beside, stacked));
  added.clear();
  EXPECT_EQ(ToolkitFeatsGrowByAdjacentComplex(kVersion, {rigid, beside}, Part(), added), 1);
  EXPECT_THAT(added, ElementsAre(stacked));
}

// The planners take the body of the entities first, then that of the record's unders; an edit
// spans bodies only for a rigid feature with the multiple-bodies switch on.
TEST_F(FeatureTest, APlannerTakesTheEntitiesBodyAndSpansBodiesOnlyForARigidFeature) {
  struct Case {
    Tags entities;
    Tags unders;
    GYX_feat_type type;
    bool multipleBodies;
    bool answer;
    bool acrossBodies;
    Tag body;
  };
  const Case cases[] = {
      {{a_[0]}, {b_[0]}, GYX_feat_rigid_c, true, true, true, left_},
      {{a_[0]}, {b_[0]}, GYX_feat_rigid_c, false, true, false, left_},
      {{a_[0]}, {b_[0]}, GYX_feat_complex_c, true, true, false, left_},
      {{a_[0]}, {a_[1]}, GYX_feat_rigid_c, true, true, false, left_},
      {{}, {b_[0]}, GYX_feat_rigid_c, true, true, false, right_},
      {{}, {}, GYX_feat_rigid_c, true, false, false, kNullTag},
  };
  for (int row = 0; const Case& c : cases) {
    bool acrossBodies = !c.acrossBodies;
    Tag body = kNullTag;
    const GYX_TOPOL_make_feat_o_s record{.unders = c.unders, .type = c.type};
    EXPECT_EQ(ToolkitPlannerBodies(Part(c.multipleBodies), c.entities, record, acrossBodies, body),
              c.answer)
        << "row " << row;
    if (c.answer) {
      EXPECT_EQ(acrossBodies, c.acrossBodies) << "row " << row;
      EXPECT_EQ(body, c.body) << "row " << row;
    }
    ++row;
  }

  // The first body found is kept for the rest unless each entity is to use its own.
  Tag common = kNullTag;
  // The last argument carries the body from call to call. The first call stores the left block
  // there, so the second gets it for a face of the right one; with true the face's own body is
  // returned and the stored one kept.
  EXPECT_EQ(ToolkitEntityBody(a_[0], false, common), left_);
  EXPECT_EQ(ToolkitEntityBody(b_[0], false, common), left_);
  EXPECT_EQ(ToolkitEntityBody(b_[0], true, common), right_);
  EXPECT_EQ(common, left_);
}

TEST_F(FeatureTest, AComplexFeatureFreezesItsFacesTheirEdgesAndTheFarSideOfTheirWall) {
  const Tag top = FaceAt(left_, {5, 5, 10}), bottom = FaceAt(left_, {5, 5, 0});
  const Tag side = FaceAt(left_, {0, 5, 5});
  // Label 2, the side, is exempt through the remain type, so of the two faces only the top is
  // frozen.
  ASSERT_TRUE(ToolkitTopolMakeFeat(Part(), {top, side}, {1, 2}, 2, 1,
                                   {.type = GYX_feat_complex_c,
                                    .variational_labels = {2},
                                    .variational_types = {GYX_variational_remain_c}}));
  EXPECT_TRUE(ToolkitTopolVariationalWalk(kVersion, EdgeAt(left_, {5, 0, 10})));
  EXPECT_FALSE(ToolkitTopolVariationalWalk(kVersion, side));
  EXPECT_TRUE(ToolkitTopolIsRemainVariational(kVersion, side, Part()));

  // The corner touches bottom, east and north but not the top. It is frozen only once the offset
  // ties bottom to top.
  const Tag lowCorner = VertexAt(left_, {10, 10, 0});
  EXPECT_FALSE(ToolkitTopolVariationalWalk(kVersion, lowCorner));
  MustSucceed(ToolkitBodyMakeOffset(kVersion, left_, {{{top}, {bottom}, 10}}, {}));
  EXPECT_TRUE(ToolkitTopolVariationalWalk(kVersion, lowCorner));
}

TEST_F(FeatureTest, CornerFeaturesAreHiddenExceptFromAQuestionAboutRigidOnes) {
  Tag corner = kNullTag, attribute = kNullTag;
  MustSucceed(
      ToolkitAttdefCreate(kVersion, {.name = "corner", .owner_classes = {GYX_CLASS_feat}}, corner));
  ZELMO::StaticData::SetCornerCPFAttDefForFiltering(corner);
  // Both types are put on the same face and marked, so the rigid one seen at the end is let
  // through by the question, not by a missing mark.
  for (GYX_feat_type type : {GYX_feat_rigid_c, GYX_feat_complex_c}) {
    MustSucceed(ToolkitAttribCreateEmpty(kVersion, Make(type, {a_[0]}, {}), corner, attribute));
  }
  EXPECT_FALSE(ToolkitTopolHasFeat(a_[0], Part()));
  EXPECT_FALSE(ToolkitFaceHasComplexFeat(kVersion, a_[0]));
  EXPECT_TRUE(ToolkitTopolHasFeatOfType(kVersion, a_[0], GYX_feat_rigid_c));
}

}  // namespace
}  // namespace ZELMOUNIT017
