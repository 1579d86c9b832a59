// Labels, relations, features, crefs and construction bodies, while the model changes under them.

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

#include "corvane/call.h"
#include "corvane/entity.h"
#include "corvane/partition.h"
#include "gyx/blends.h"
#include "gyx/bodies.h"
#include "gyx/features.h"
#include "gyx/relations.h"
#include "gyx/session.h"
#include "gyx/sheet_metal.h"
#include "support/scratch.h"
#include "support/solids.h"

namespace {

using namespace corvane;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Checks what the toolkit stores beside the model, and how it fares when faces move, vanish or
// change bodies. A test makes relations or features on the fixture's body, then alters the model,
// often by a direct edit that leaves the stored items out of step. Repair measures them anew and
// tells whether it had to change anything, and the small query helpers read back what is left.
constexpr GYX_error kOk = GYX_ERROR_none_c;

// The list that a call hands out through its last two arguments.
template <typename Call, typename... Arguments>
Tags ListFrom(Call call, Arguments... arguments) {
  // The call fills in count and data through pointers, and the result is copied out before list
  // goes out of scope.
  Owned<Tag> list;
  MustSucceed(call(arguments..., &list.count, &list.data));
  return list.ToVector();
}

Tags Coincident(Tag face) { return ListFrom(GYX_FACE_ask_coincident, face, GYX_options_s()); }

Tags Constructions(Tag body, bool keepDisconnected = true) {
  return ListFrom(GYX_BODY_ask_construction, body,
                  GYX_BODY_ask_construction_o_s{.keep_disconnected = keepDisconnected});
}

std::vector<GYX_relation_type> RelationsOf(Tag entity) {
  GYX_ENTITY_ask_relations_r_s found;
  MustSucceed(GYX_ENTITY_ask_relations({&entity, 1}, {}, &found));
  return found.types;
}

// The body is read off the first face, so first_faces must not be empty. By default the two sides
// have to face opposite ways.
GYX_error MakeOffset(const GYX_offset_reln_s& relation,
                     GYX_offset_type type = GYX_offset_opposed_c) {
  return GYX_BODY_make_offset(BodyOf(relation.first_faces.front()), {&relation, 1}, {.type = type});
}

std::vector<GYX_offset_reln_s> OffsetsOf(Tag face, GYX_offset_type type = GYX_offset_opposed_c) {
  GYX_FACE_find_offset_relns_r_s found;
  MustSucceed(GYX_FACE_find_offset_relns(face, {.type = type}, &found));
  return found.relations;
}

bool Repair(Tag entity) {
  bool repaired = false;
  MustSucceed(GYX_ENTITY_repair_relations({&entity, 1}, {}, &repaired));
  return repaired;
}

// These two stand for a modelling call that tells the toolkit nothing. Edges are left behind.
void PutOnPlane(Tag face, const Vec3& point, const Vec3& normal) {
  MustSucceed(Edit([&](Editor& editor) {
    editor.SetSurface(face, Plane{Frame::About(point, Unit(normal))}, true);
  }));
}

void DeleteFace(Tag face) {
  MustSucceed(Edit([&](Editor& editor) { editor.DeleteFaces({&face, 1}); }));
}

// A block with two pockets whose floors are level, and a boss.
class StoredItemsTest : public KernelTest {
 protected:
  // Gives the members their labels out of nCanonical and makes top_ an under, which rules it out
  // as a member. The 7 is the number by which GYX_PART_find_feats looks the feature up.
  Tag MakeFeature(const Tags& members, const std::vector<int>& labels, int nCanonical) {
    Tag feature = SLB_null_tag;
    MustSucceed(GYX_TOPOL_make_feat(
        members, labels, nCanonical, 7,
        {.unders = {top_}, .under_labels = {1}, .n_canonical_unders = 1, .type = GYX_feat_rigid_c},
        &feature));
    return feature;
  }

  // A second body, whose top is level with the block's.
  Tag AddConstruction() {
    const Tag construction = MakeBlock(10, 10, 40, {200, 0, 0});
    MustSucceed(GYX_BODY_add_construction(body_, construction, {}));
    return construction;
  }

  // Declared first because the fields after it look up their faces in it. The pocket floors lie at
  // z = 30, 10 below the top, and the boss rises from 40 to 60.
  const Tag body_ =
      MakeBlockWith(100, 60, 40,
                    {RectangularInset(10, 10, 20, 20, 30), RectangularInset(30, 10, 40, 20, 30),
                     RoundInset(70, 30, 10, 60)});
  const Tag top_ = FaceAt(body_, {5, 5, 40});
  const Tag bottom_ = FaceAt(body_, {5, 5, 0});
  const Tag floor_ = FaceAt(body_, {15, 15, 30});
  const Tag otherFloor_ = FaceAt(body_, {35, 15, 30});
  const Tag bossWall_ = FaceAt(body_, {80, 30, 50});
  const Tag bossTop_ = FaceAt(body_, {70, 30, 60});
};

// An opposed offset is positive through material and negative through air: the pocket walls at x =
// 10 and x = 20 face each other over a gap, hence -10, while top and bottom enclose 40 of solid.
// An aligned offset runs along the shared normal, so the floor, below the top, is at -10.
TEST_F(StoredItemsTest, AnOffsetIsSignedByMaterialAndBySide) {
  const Tag leftWall = FaceAt(body_, {10, 15, 35}), rightWall = FaceAt(body_, {20, 15, 35});
  EXPECT_EQ(MakeOffset({{leftWall}, {rightWall}, 10}), GYX_ERROR_not_offset_c);
  EXPECT_EQ(MakeOffset({{leftWall}, {rightWall}, -10}), kOk);
  EXPECT_EQ(MakeOffset({{top_}, {floor_}, 10}, GYX_offset_aligned_c), GYX_ERROR_not_offset_c);
  EXPECT_EQ(MakeOffset({{top_}, {floor_}, -10, GYX_dominance_second_c}, GYX_offset_aligned_c), kOk);
  EXPECT_EQ(MakeOffset({{top_}, {floor_}, 10}), GYX_ERROR_not_offset_c);
  EXPECT_EQ(MakeOffset({{top_}, {bottom_}, 40}), kOk);
  EXPECT_FALSE(Repair(body_));
}

TEST_F(StoredItemsTest, AnOffsetKeepsItsOrderAndSurvivesBeingMadeAgain) {
  ASSERT_EQ(MakeOffset({{bottom_}, {floor_, otherFloor_}, 30, GYX_dominance_symmetric_c}), kOk);
  // Names the pair again with its sides swapped, one floor fewer and another dominance. It
  // succeeds, yet the lookup below finds the one relation as it was first made.
  ASSERT_EQ(MakeOffset({{floor_}, {bottom_}, 30, GYX_dominance_first_c}), kOk);

  const auto found = OffsetsOf(otherFloor_);
  ASSERT_EQ(found.size(), 1);
  EXPECT_THAT(found[0].first_faces, ElementsAre(bottom_));
  EXPECT_THAT(found[0].second_faces, ElementsAre(floor_, otherFloor_));
  EXPECT_EQ(found[0].dominance, GYX_dominance_symmetric_c);
  EXPECT_EQ(GeometryOf(floor_), GeometryOf(otherFloor_));
  EXPECT_TRUE(IsValidBody(body_));
}

TEST_F(StoredItemsTest, RepairMeasuresOffsetsAnewAndDropsWhatNoLongerHolds) {
  ASSERT_EQ(MakeOffset({{bottom_}, {floor_, otherFloor_}, 30}), kOk);
  Tag plate = SLB_null_tag;
  ASSERT_EQ(GYX_FACE_make_plate(Tags{bottom_}, Tags{floor_, otherFloor_}, 1, {}, &plate), kOk);

  // At z = 25 this floor is no longer 30 from the bottom, while the other still is. The odd face
  // leaves the relation and the rest stays.
  PutOnPlane(floor_, {0, 0, 25}, kZAxis);
  EXPECT_TRUE(Repair(floor_));
  EXPECT_THAT(RelationsOf(floor_), IsEmpty());
  EXPECT_THAT(OffsetsOf(bottom_).at(0).second_faces, ElementsAre(otherFloor_));

  // With one floor left in the relation, no other face contradicts the new distance, so the offset
  // is measured as 30 + 5 = 35 and kept.
  PutOnPlane(bottom_, {0, 0, -5}, -kZAxis);
  EXPECT_TRUE(Repair(bottom_));
  double thickness = 0;
  ASSERT_EQ(GYX_PLATE_ask_thickness(plate, {}, &thickness), kOk);
  EXPECT_NEAR(thickness, 35, 1e-12);

  // A tilted bottom is not parallel to the floor, so there is no one distance left to measure: the
  // relation goes, and the plate with it.
  PutOnPlane(bottom_, {0, 0, -5}, {0.1, 0, -1});
  EXPECT_TRUE(Repair(bottom_));
  EXPECT_THAT(RelationsOf(body_), IsEmpty());
  EXPECT_FALSE(IsLive(plate));
}

TEST_F(StoredItemsTest, ATubesWallIsMeasuredBetweenItsCylinders) {
  const Tag outer = MakeCylinder(12, 10),
            inner = MakeBlockWith(40, 40, 10, {RoundInset(20, 20, 10)});
  // Centres the hole of radius 10 on the cylinder's axis. Between the two walls, which face apart,
  // there is then 12 - 10 = 2 of wall, so the offset is positive.
  MoveBody(inner, {-20, -20, 0});
  ASSERT_EQ(GYX_BODY_add_construction(outer, inner, {}), kOk);
  EXPECT_EQ(MakeOffset({{FaceAt(inner, {10, 0, 5})}, {FaceAt(outer, {12, 0, 5})}, 2}), kOk);
  EXPECT_FALSE(Repair(outer));
}

TEST_F(StoredItemsTest, CoincidentGroupsJoinAndComeApart) {
  const Tag front = FaceAt(body_, {15, 10, 35}), otherFront = FaceAt(body_, {35, 10, 35});
  const Tag construction = MakeBlock(10, 10, 10, {200, 0, 0});
  const Tag third = FaceAt(construction, {205, 10, 5});
  EXPECT_EQ(GYX_FACE_set_coincident(Tags{front, top_}, {}), GYX_ERROR_not_coincident_c);
  // These two do lie in one plane, y = 10, but belong to unrelated bodies until the construction
  // is added.
  EXPECT_EQ(GYX_FACE_set_coincident(Tags{front, third}, {}), GYX_ERROR_wrong_body_c);
  ASSERT_EQ(GYX_BODY_add_construction(body_, construction, {}), kOk);
  ASSERT_EQ(GYX_FACE_set_coincident(Tags{front, otherFront}, {}), kOk);
  ASSERT_EQ(GYX_FACE_set_coincident(Tags{otherFront, third}, {}), kOk);
  EXPECT_THAT(Coincident(third), ElementsAre(front, otherFront, third));

  PutOnPlane(front, {0, 9, 0}, kYAxis);
  EXPECT_TRUE(Repair(front));
  EXPECT_THAT(Coincident(front), IsEmpty());
  EXPECT_THAT(Coincident(third), ElementsAre(otherFront, third));

  // Losing third leaves otherFront alone, and no group of one is kept, neither in the answer nor
  // as a group in the body.
  ASSERT_EQ(GYX_ENTITY_delete(construction, {}), kOk);
  EXPECT_THAT(Coincident(otherFront), IsEmpty());
  EXPECT_EQ(CountMembers(body_, SLB_CLASS_group), 0);
}

TEST_F(StoredItemsTest, ABlendLabelLastsWhileItsBallTouchesTheUnders) {
  const Tag block = MakeBlendedBlock(100, 60, 40, 10);
  const double bulge = 10 * std::numbers::sqrt2 / 2;
  const Tag blend = FaceAt(block, {90 + bulge, 30, 30 + bulge});
  const Tag top = FaceAt(block, {50, 30, 40}), side = FaceAt(block, {100, 30, 10});
  // Says 9 for a blend of radius 10, so that the first repair has something to correct and the
  // second has not.
  const GYX_blend_data_s data{{{top}, {side}}, {}, GYX_parameter_face_offset_c, {9, 9}};
  EXPECT_EQ(GYX_FACE_set_blend(blend, {{{top}, {top_}}}, {}), GYX_ERROR_wrong_body_c);
  ASSERT_EQ(GYX_FACE_set_blend(blend, data, {}), kOk);
  EXPECT_EQ(GYX_FACE_set_chamfer(blend, {data.unders}, {}), GYX_ERROR_conflict_c);

  EXPECT_TRUE(Repair(blend));  // The radius is 10.
  EXPECT_FALSE(Repair(blend));
  EXPECT_THAT(RelationsOf(blend), ElementsAre(GYX_relation_blend_c));

  // The blend's ball, centred at z = 30, reaches up to 30 + 10 = 40 and no longer touches a top at
  // 41.
  PutOnPlane(top, {0, 0, 41}, kZAxis);
  EXPECT_TRUE(Repair(top));
  EXPECT_THAT(RelationsOf(block), IsEmpty());
}

TEST_F(StoredItemsTest, AChamferIsMeasuredAsItsLabelSays) {
  const Tag bar = MakeProfiledBar({{0, 0}, {100, 0}, {100, 37}, {96, 40}, {0, 40}}, 60);
  const Tag chamfer = FaceAt(bar, {98, 30, 38.5});
  const std::vector<Tags> unders = {{FaceAt(bar, {50, 30, 40})}, {FaceAt(bar, {100, 30, 10})}};
  // The chamfer meets the top 4 back from where the sharp edge would be, and the side 3 below it.
  // Edge offsets are those two lengths. Face offsets swap them: the top moved in by 3 passes
  // through the chamfer's lower edge, the side moved in by 4 through its upper one. The angle is
  // taken from the top, atan(3 / 4).
  const GYX_chamfer_data_s labels[] = {
      {unders, {}, GYX_parameter_edge_offset_c, {4, 3}},
      {unders, {}, GYX_parameter_face_offset_c, {3, 4}},
      {unders, {}, GYX_parameter_edge_angle_c, {4, std::atan(0.75)}}};
  for (const GYX_chamfer_data_s& label : labels) {
    ASSERT_EQ(GYX_FACE_set_chamfer(chamfer, label, {}), kOk);
    EXPECT_EQ(GYX_FACE_set_chamfer(chamfer, label, {}), GYX_ERROR_already_chamfer_c);
    EXPECT_FALSE(Repair(chamfer)) << label.parameter_type;
    ASSERT_EQ(GYX_FACE_unset_chamfers({&chamfer, 1}, {}), kOk);
  }
  // The same lengths in the wrong order do not fit the chamfer, so this time the repair has
  // something to do.
  ASSERT_EQ(GYX_FACE_set_chamfer(chamfer, {unders, {}, GYX_parameter_edge_offset_c, {3, 4}}, {}),
            kOk);
  EXPECT_TRUE(Repair(chamfer));
}

TEST_F(StoredItemsTest, AnEdgeControlKnowsItsSideAndFollowsItsFace) {
  const Tag side = FaceAt(body_, {100, 30, 20}), farSide = FaceAt(body_, {0, 30, 20});
  const Tag edge = EdgeAt(body_, {100, 30, 0});
  EXPECT_EQ(GYX_EDGE_set_edge_offset(edge, farSide, -100, {}), GYX_ERROR_not_laminar_c);
  DeleteFace(side);
  ASSERT_EQ(GYX_EDGE_set_edge_offset(edge, farSide, -100, {}), kOk);

  PutOnPlane(farSide, {-5, 0, 0}, -kXAxis);
  EXPECT_TRUE(Repair(farSide));
  for (Tag entity : {edge, farSide, bottom_}) {
    GYX_ENTITY_ask_edge_offsets_r_s found;
    ASSERT_EQ(GYX_ENTITY_ask_edge_offsets(entity, {}, &found), kOk);
    ASSERT_EQ(found.offsets.size(), 1);
    EXPECT_EQ(found.offsets[0].edge, edge);
    // The far side faces -x and the edge lies behind it, hence the negative offset: 100 at first,
    // 105 once that side is at x = -5. The edge, its reference face and the one face it still
    // bounds lead to the same entry.
    EXPECT_NEAR(found.offsets[0].offset, -105, 1e-12);
    EXPECT_FALSE(found.offsets[0].sense);
  }
}

TEST_F(StoredItemsTest, AFeatureTellsRemovalByRequestFromLossToModelling) {
  const Tag feature = MakeFeature({bossWall_, bossTop_}, {1, 2}, 2);
  // Complete asks whether the canonical labels are all filled, pristine whether modelling took a
  // member away. wantAltered holds labels, not faces. A failed ASSERT in here ends the lambda, not
  // the test.
  const auto expectState = [&](bool wantComplete, const std::vector<int>& wantAltered) {
    bool complete = false, pristine = false;
    Owned<int> altered;
    ASSERT_EQ(GYX_FEAT_is_complete(feature, &complete), kOk);
    ASSERT_EQ(GYX_FEAT_is_pristine(feature, &pristine, &altered.count, &altered.data), kOk);
    EXPECT_EQ(complete, wantComplete);
    EXPECT_EQ(pristine, wantAltered.empty());
    EXPECT_EQ(altered.ToVector(), wantAltered);
  };
  expectState(true, {});
  EXPECT_THAT(ListFrom(GYX_TOPOL_ask_feats, top_), IsEmpty());
  EXPECT_THAT(ListFrom(GYX_ENTITY_ask_dependent_feats, top_), ElementsAre(feature));

  ASSERT_EQ(GYX_FEAT_remove_topols(feature, Tags{bossTop_}, {}), kOk);
  expectState(false, {});
  DeleteFace(bossWall_);
  expectState(false, {1});
  ASSERT_EQ(GYX_FEAT_restore_topols(feature, Tags{floor_, bossTop_}, std::vector{1, 2}, {}), kOk);
  expectState(true, {});
}

TEST_F(StoredItemsTest, ARefusedFeatureEditChangesNothing) {
  const Tag feature = MakeFeature({bossWall_}, {1}, 2);
  const Tag foreign = BodyFaces(MakeSphere(1)).front();
  // Each case lists bossTop_ first, which no feature holds, so a call carried out in part would
  // show it as a member. bossWall_ is a member already, 3 exceeds the 2 canonical labels, and top_
  // is the feature's under.
  const struct {
    Tags topols;
    std::vector<int> labels;
    GYX_error error;
  } cases[] = {
      {{bossTop_, bossWall_}, {2, 1}, GYX_ERROR_duplicate_member_c},
      {{bossTop_, floor_}, {2, 3}, GYX_ERROR_too_many_labels_c},
      {{bossTop_, floor_}, {2, -1}, GYX_ERROR_bad_label_c},
      {{bossTop_, foreign}, {2, 2}, GYX_ERROR_wrong_body_c},
      {{bossTop_, top_}, {2, 2}, GYX_ERROR_conflict_c},
      {{bossTop_}, {}, GYX_ERROR_bad_count_c},
  };
  for (const auto& [topols, labels, error] : cases) {
    EXPECT_EQ(GYX_FEAT_restore_topols(feature, topols, labels, {}), error);
    EXPECT_THAT(ListFrom(GYX_TOPOL_ask_feats, bossTop_), IsEmpty());
  }
}

TEST_F(StoredItemsTest, RejoiningReunitesFeaturesAndDisjoiningDividesThem) {
  const Tag feature = MakeFeature({bossWall_}, {1}, 2);
  const Tag level = FaceAt(AddConstruction(), {205, 5, 40});
  ASSERT_EQ(GYX_FACE_set_coincident(Tags{top_, level}, {}), kOk);

  const Tag other = MakeBlock(10, 10, 10, {0, 100, 0}), helper = MakeBlock(10, 10, 10, {0, 200, 0});
  const Tags otherTops = {FaceAt(other, {5, 105, 10}), FaceAt(helper, {5, 205, 10})};
  ASSERT_EQ(GYX_BODY_add_construction(other, helper, {}), kOk);
  ASSERT_EQ(GYX_FACE_set_coincident(otherTops, {}), kOk);
  // Has the same number, type and label count as the first feature but fills label 2 where that
  // one fills label 1, so that rejoining can make one feature of the two.
  ASSERT_EQ(GYX_TOPOL_make_feat(Tags{otherTops[0]}, std::vector{2}, 2, 7,
                                {.type = GYX_feat_rigid_c}, nullptr),
            kOk);

  const double volume = BodyVolume(body_) + 1000;
  // The first body takes in the other, whose cube adds 10 * 10 * 10 to the volume and whose
  // construction body and coincidence come along.
  ASSERT_EQ(GYX_BODY_rejoin(Tags{body_, other}, nullptr), kOk);
  EXPECT_TRUE(IsValidSolid(body_, volume));
  EXPECT_THAT(Constructions(body_), ElementsAre(BodyOf(level), helper));
  EXPECT_THAT(Coincident(top_), ElementsAre(top_, level));
  EXPECT_EQ(Coincident(otherTops[0]), otherTops);
  EXPECT_THAT(ListFrom(GYX_PART_find_feats, body_, 7), ElementsAre(feature));
  EXPECT_THAT(ListFrom(GYX_TOPOL_ask_feats, otherTops[0]), ElementsAre(feature));

  // Parted again, each piece has its share of the feature, and the first keeps its ties.
  const Tags pieces = ListFrom(GYX_BODY_disjoin, body_, GYX_options_s());
  ASSERT_THAT(pieces, ElementsAre(BodyOf(top_), BodyOf(otherTops[0])));
  EXPECT_TRUE(IsValidSolid(pieces[1], 1000));
  for (Tag piece : pieces) EXPECT_EQ(ListFrom(GYX_PART_find_feats, piece, 7).size(), 1);
  EXPECT_THAT(Coincident(top_), ElementsAre(top_, level));
  EXPECT_TRUE(Coincident(otherTops[0]).empty());
}

TEST_F(StoredItemsTest, ACrefSpansAFamilyInTheCallersOrderUntilItIsDetached) {
  const Tag construction = AddConstruction();
  // An edge of the construction body comes before a face of the main one, and the query has to
  // return them in that order.
  const Tags entities = {BodyEdges(construction).front(), top_};
  Tag cref = SLB_null_tag;
  ASSERT_EQ(GYX_ENTITY_make_cref(entities, 1, 999, {}, &cref), kOk);
  EXPECT_EQ(ListFrom(GYX_CREF_ask_entities, cref, GYX_options_s()), entities);
  EXPECT_THAT(ListFrom(GYX_BODY_find_crefs_by_id, construction, 999, GYX_options_s()),
              ElementsAre(cref));

  ASSERT_EQ(GYX_BODY_detach_constr(construction, {}), kOk);
  EXPECT_THAT(Constructions(body_), IsEmpty());
  // The cref's entities now lie in unrelated bodies, so it is gone, while the bodies themselves
  // live on.
  EXPECT_FALSE(IsLive(cref));
  EXPECT_TRUE(IsLive(construction));
}

TEST_F(StoredItemsTest, AKernelCopyDoesNotClaimTheConstructionBodiesUnlessTheyArePacked) {
  const Tag tied = AddConstruction(), loose = AddConstruction();
  ASSERT_EQ(GYX_FACE_set_coincident(Tags{top_, FaceAt(tied, {205, 5, 40})}, {}), kOk);
  EXPECT_EQ(GYX_BODY_add_construction(tied, MakeSphere(1), {}), GYX_ERROR_construction_body_c);
  Tag copy = SLB_null_tag;
  MustSucceed(SLB_ENTITY_copy(body_, &copy));
  EXPECT_THAT(Constructions(copy), IsEmpty());
  EXPECT_THAT(RelationsOf(copy), IsEmpty());

  ASSERT_EQ(GYX_BODY_contract_constr(body_, {}), kOk);
  EXPECT_FALSE(IsLive(tied) || IsLive(loose));
  // Copied while the constructions are packed into body_. The query on the next line comes after
  // the copy because it is expected to hand the two bodies out again.
  MustSucceed(SLB_ENTITY_copy(body_, &copy));
  EXPECT_EQ(Constructions(body_).size(), 2);
  // The tied body is kept for its coincident face; the loose one has no relation and is left out.
  const Tags kept = Constructions(copy, /*keepDisconnected=*/false);
  ASSERT_EQ(kept.size(), 1);
  EXPECT_THAT(Coincident(FaceAt(kept[0], {205, 5, 40})),
              ElementsAre(FaceAt(copy, {5, 5, 40}), FaceAt(kept[0], {205, 5, 40})));

  ASSERT_EQ(GYX_ENTITY_delete(copy, {}), kOk);
  EXPECT_FALSE(IsLive(kept[0]));
}

TEST_F(StoredItemsTest, ExtractionWithoutStoringStripsAllButTheRetainedTypes) {
  ASSERT_EQ(MakeOffset({{top_}, {floor_}, -10}, GYX_offset_aligned_c), kOk);
  ASSERT_EQ(GYX_FACE_set_coincident(Tags{top_, FaceAt(AddConstruction(), {205, 5, 40})}, {}), kOk);
  MakeFeature({bossWall_}, {1}, 1);
  // Retaining the general offset type covers the aligned kind too. The coincidence, the
  // construction body and the feature are not retained, and one group is left in the body.
  ASSERT_EQ(GYX_BODY_extract_relations(body_,
                                       {.store = false, .retained_types = {GYX_relation_offset_c}}),
            kOk);
  EXPECT_THAT(RelationsOf(body_), ElementsAre(GYX_relation_aligned_offset_c));
  EXPECT_THAT(Constructions(body_), IsEmpty());
  EXPECT_EQ(CountMembers(body_, SLB_CLASS_group), 1);
}

TEST_F(StoredItemsTest, TheDebugReportNamesEachCallAndItsOutcome) {
  const ScratchFile file("toolkit_report.xml");
  ASSERT_EQ(GYX_DEBUG_report_start(file.Path(), {}), kOk);
  // A face is no feature, so this call is bound to fail. Its result is ignored here and read back
  // from the report below.
  GYX_FEAT_delete(top_);
  ASSERT_EQ(GYX_DEBUG_report_stop({}), kOk);
  EXPECT_THAT(file.Read(), HasSubstr(R"(<call name="GYX_FEAT_delete" error="18502"><entity tag=")" +
                                     std::to_string(top_)));
}

}  // namespace
