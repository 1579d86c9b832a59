// The edits that run at once through the API, and the settings of their option objects.

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "corvane/geometry.h"
#include "corvane/sheet.h"
#include "corvane/topology.h"
#include "gyx/relations.h"
#include "support/engine/api_test.h"
#include "support/shaping.h"
#include "toolkit/plates.h"

namespace ZELMO {
namespace {

using std::numbers::pi;

// One row of the table in the next test: a name that is printed when an expectation fails, and a
// call that takes the block, its top face and an option tag. The lambdas share this one signature
// so that a single loop can run them, and each leaves unnamed the arguments it does not need.
struct Refusal {
  const char* call;
  std::function<ResultType(Interface&, int block, int top, int options)> run;
};

// An option object of the wrong class stands in for each call's own. The library's checks of
// arguments are off, so that the entry points answer for themselves.
TEST_F(ApiTest, EachDriverRefusesOptionsOfAnotherClassAndLeavesTheBlock) {
  // The taper options are a live object, so the tag itself names something. What the calls have to
  // notice is its class, which none of the rows asks for.
  const int wrong = Ok(api.CreateTaperOptions());
  api.SetCheckArguments(false);
  const Refusal refusals[] = {
      {"DeleteFaces",
       [](Interface& z, int, int top, int o) { return z.DeleteFaces({top}, o).code; }},
      {"DeleteProfileEdges",
       [](Interface& z, int, int, int o) { return z.DeleteProfileEdges({}, o).code; }},
      {"CopyFaces",
       [](Interface& z, int, int top, int o) { return z.CopyFaces({top}, 0, o).code; }},
      {"CutFaces", [](Interface& z, int, int top, int o) { return z.CutFaces({top}, 0, o).code; }},
      {"PasteBody",
       [](Interface& z, int block, int, int o) { return z.PasteBody(block, block, 0, o).code; }},
      {"CreateOffsetFaces",
       [](Interface& z, int, int top, int o) {
         return z.CreateOffsetFaces({{top}}, {{top}}, {1.0}, o).code;
       }},
      {"MakeOffset", [](Interface& z, int block, int top,
                        int o) { return z.MakeOffset(block, {{top}}, {{top}}, {1.0}, o).code; }},
      {"OffsetFaces",
       [](Interface& z, int, int top, int o) { return z.OffsetFaces({top}, {1.0}, o).code; }},
      {"ReorderBlends",
       [](Interface& z, int, int top, int o) { return z.ReorderBlends({top}, {top}, o).code; }},
      {"EditChamfers", [](Interface& z, int, int, int o) { return z.EditChamfers({}, o).code; }},
      {"ReplaceFaces",
       [](Interface& z, int, int top, int o) { return z.ReplaceFaces({top}, {0}, {1}, o).code; }},
      {"ReplaceFacesWithSheet",
       [](Interface& z, int block, int top, int o) {
         return z.ReplaceFacesWithSheet({top}, block, o).code;
       }},
      {"BodyExpandConstructionBodies",
       [](Interface& z, int block, int, int o) {
         return z.BodyExpandConstructionBodies(block, o).code;
       }},
  };
  // The rows share one block, so a call that changed it would spoil the rows after it. Checking
  // the volume after each call, 10 x 6 x 4 = 240, puts the blame on the right row.
  for (const Refusal& refusal : refusals) {
    EXPECT_EQ(refusal.run(api, block, top, wrong), ResultTypeFailure) << refusal.call;
    EXPECT_TRUE(IsValidSolid(block, 240)) << refusal.call;
  }
}

// The blend of radius 1 takes 6 * (1 - pi / 4), about 1.29, from the block's 240. Getting the
// whole 240 back shows that the neighbouring faces were extended to meet in a sharp edge, not
// merely that a face went.
TEST_F(ApiTest, DeletingABlendLeavesTheSharpBlock) {
  const int body = MakeBlendedBlock(10, 6, 4, 1);
  const int options = Ok(api.CreateDeleteFacesOptions());
  // The blend's axis runs along y at x = 9, z = 3. The point is (0.6, 0.8) away from it, which has
  // length 1, the radius, so it lies on the round face.
  Ok(api.DeleteFaces({FaceAt(body, {9.6, 3, 3.8})}, options));
  EXPECT_TRUE(IsValidSolid(body, 240));
}

// The profile is given in x and z and drawn out 60 along y. The arc from (60, 20) to (50, 30) has
// its centre at (60, 30) and meets the top at z = 30 just where the wall x = 50 would begin, so no
// part of that wall is left as a face.
TEST_F(ApiTest, TheWallThatANotchConsumedIsBuiltUnderItOnAConstructionBody) {
  // A blend of 10 has eaten a step of 10 whole, so its record lacks the wall.
  const int bar =
      MakeProfiledBar({{0, 0}, {100, 0}, {100, 20}, {60, 20, -pi / 2}, {50, 30}, {0, 30}}, 60);
  const double volume = BodyVolume(bar);
  const double k = std::sqrt(0.5);
  // The middle of the arc, 45 degrees round from its ends: 10 * k is about 7.07, so the point is
  // near x = 52.93, z = 22.93, at 10 from the centre (60, 30).
  const int notch = FaceAt(bar, {60 - 10 * k, 30, 30 - 10 * k});
  const int floor = FaceAt(bar, {80, 30, 20});
  BlendData record;
  record.SetBlendFace(notch);
  // One list of faces for each side of the blend. The 0 holds the place of the wall that the bar
  // lacks, and the build is to replace it while it leaves the floor in the second list alone.
  record.SetBlendUnders({{0}, {floor}});
  Array<BlendData> blends{record};
  Ok(api.BuildBlendUnders(blends));

  ASSERT_EQ(blends.GetSize(), 1);
  const Array<Array<int>>& unders = blends[0].GetBlendUnders();
  ASSERT_EQ(unders.GetSize(), 2);
  ASSERT_EQ(unders[0].GetSize(), 1);
  EXPECT_EQ(unders[1], Array<int>{floor});
  const int wall = unders[0][0];
  int wallBody = 0;
  ASSERT_EQ(SLB_FACE_ask_body(wall, &wallBody), SLB_ERROR_none_c);
  EXPECT_NE(wallBody, bar);
  // The wall lies in the plane x = 50. The point at z = 35 is above the bar's top at z = 30, so
  // the new face reaches past the bar, and it has to be on another body for the bar to keep its
  // volume.
  EXPECT_EQ(FaceAt(wallBody, {50, 30, 35}), wall);
  EXPECT_TRUE(IsValidSolid(bar, volume));

  // Labelled, the notch is known as a blend of those unders without being recognised again.
  EXPECT_EQ(api.ValidateDeleteBlends({notch}, 0).code, ResultTypeBadInput);
  Ok(api.SetBlendLabels(blends));
  Ok(api.ValidateDeleteBlends({notch}, 0));
  Ok(api.RemoveBlendLabels({notch}));
  // The refusal comes back once the labels are gone, so it was the labels that let the notch pass,
  // and not something else that the build left behind.
  EXPECT_EQ(api.ValidateDeleteBlends({notch}, 0).code, ResultTypeBadInput);
  EXPECT_TRUE(IsValidSolid(bar, volume));

  // A record that names no blend is refused, checked or not.
  for (const bool checked : {true, false}) {
    api.SetCheckArguments(checked);
    record.SetBlendFace(floor);
    // The array is made anew on each pass from the record, whose first list still holds the 0: the
    // wall built earlier went into the entry of the other array. The 0 must survive the refused
    // build too.
    Array<BlendData> notBlends{record};
    EXPECT_NE(api.BuildBlendUnders(notBlends).code, ResultTypeOk) << checked;
    EXPECT_EQ(notBlends[0].GetBlendUnders()[0], Array<int>{0});
  }
}

// The sheet is made of the top and the side at x = 10, which share the edge at x = 10, z = 4. The
// edge at x = 0 has one face only, which makes it laminar and fit for a control. The wall is
// looked up on the sheet by position, since the tags top and side belong to the block.
TEST_F(ApiTest, ALaminarEdgeOfASheetTakesTheControlOfAFaceAndLosesItOnRollback) {
  const SLB_tag faces[] = {top, side};
  SLB_tag sheet = 0;
  MustSucceed(SLB_FACE_make_sheet_body(faces, &sheet));
  const int wall = FaceAt(sheet, {10, 3, 2});
  const int edge = EdgeAt(sheet, {0, 3, 4});
  // Asks the modelling library below the API for what is attached to the edge, so that the
  // expectations do not rest on the API's own account of what it stored.
  const auto controlsOf = [](int entity) {
    GYX_ENTITY_ask_edge_offsets_r_s found;
    EXPECT_EQ(GYX_ENTITY_ask_edge_offsets(entity, {}, &found), GYX_ERROR_none_c);
    return found.offsets;
  };
  LaminarEdgeControlData control;
  control.SetEdge(edge);
  control.SetEntities({wall});
  // The edge at x = 0 lies 10 from the plane of the wall at x = 10, so the size of the offset
  // agrees with where the edge already is.
  control.SetOffsetValue(-10);

  // Neither a shared edge, nor two faces, nor a wall that is no face is a control; none is kept.
  LaminarEdgeControlData shared = control;
  shared.SetEdge(EdgeAt(sheet, {10, 3, 4}));
  LaminarEdgeControlData twoFaces = control;
  twoFaces.SetEntities({wall, FaceAt(sheet, {5, 3, 4})});
  LaminarEdgeControlData onAnEdge = control;
  onAnEdge.SetEntities({edge});
  for (const bool checked : {true, false}) {
    api.SetCheckArguments(checked);
    // The second list puts a good control before a bad one. A call that applied the entries one at
    // a time would leave the first on the edge, and the check after the loop would find it. An
    // empty list is refused as well.
    for (const auto& controls :
         {Array<LaminarEdgeControlData>{}, Array<LaminarEdgeControlData>{control, shared},
          Array<LaminarEdgeControlData>{twoFaces}, Array<LaminarEdgeControlData>{onAnEdge}}) {
      EXPECT_NE(api.SetLaminarEdgeControls(controls).code, ResultTypeOk) << checked;
    }
    EXPECT_TRUE(controlsOf(edge).empty()) << checked;
  }

  // The mark has to come before the control is set, as the roll at the end takes back only what
  // was done after it.
  const int mark = Ok(api.CreateMark());
  Ok(api.SetLaminarEdgeControls({control}));
  const std::vector<GYX_edge_offset_s> set = controlsOf(edge);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].edge, edge);
  EXPECT_THAT(set[0].entities, testing::ElementsAre(wall));
  EXPECT_EQ(set[0].offset, -10);
  // An edge takes one control, which the check before the call now sees.
  EXPECT_EQ(api.ValidateLaminarEdgeControlData({control}).code, ResultTypeBadInput);

  Ok(api.RollToMark(mark));
  EXPECT_TRUE(controlsOf(edge).empty());
  EXPECT_EQ(api.ValidateLaminarEdgeControlData({control}).code, ResultTypeOk);
}

TEST_F(ApiTest, DeletingWithoutHealingIsRefusedAndChangesNothing) {
  const int options = Ok(api.CreateDeleteFacesOptions());
  // Without healing, the space left by the top would stay open and the block would be no solid, so
  // the deletion has to be refused before the block is touched.
  Ok(api.DeleteFacesOptionsSetHealAction(options, DeleteFacesOptionsHealActionNo));
  EXPECT_EQ(api.DeleteFaces({top}, options).code, ResultTypeCannotHeal);
  EXPECT_TRUE(IsValidSolid(block, 240));
}

TEST_F(ApiTest, TheLibraryChecksTheFacesBeforeADelete) {
  const int options = Ok(api.CreateDeleteFacesOptions());
  // The block's tag names something that exists, but a body and not a face, so it is the kind of
  // the entity that has to be checked and not just whether the tag is known.
  EXPECT_EQ(api.DeleteFaces({block}, options).code, ResultTypeBadInput);
  EXPECT_TRUE(IsValidSolid(block, 240));
}

TEST_F(ApiTest, ABossIsCopiedAndThenCutIntoInstances) {
  const int body = MakeBlockWith(10, 6, 4, {RoundInset(3, 3, 1, 6)});
  // The boss is a cylinder of radius 1 round (3, 3) that stands from the block's top at z = 4 up
  // to z = 6. Its two faces are the round wall, picked at x = 4, and the cap at z = 6. It adds pi
  // * 1 * 2 = 2 * pi to the volume.
  const Array<int> boss{FaceAt(body, {4, 3, 5}), FaceAt(body, {3, 3, 6})};
  const int copy = Ok(api.CopyFaces(boss, 0, Ok(api.CreateCopyOptions())));
  EXPECT_NE(copy, 0);
  EXPECT_TRUE(IsValidSolid(body, 240 + 2 * pi));
  // The copy left the boss in place, so the same two face tags still serve here. The cut then
  // takes the 2 * pi away and heals the top, which brings the body back to 240.
  const int cut = Ok(api.CutFaces(boss, 0, Ok(api.CreateCutOptions())));
  EXPECT_NE(cut, 0);
  EXPECT_NE(cut, copy);
  EXPECT_TRUE(IsValidSolid(body, 240));
}

TEST_F(ApiTest, AFailedCutAnswersNoInstance) {
  // The same face is named twice, which fails the cut. The value must then be 0, so that a caller
  // who reads it does not take it for an instance.
  const auto cut = api.CutFaces({top, top}, 0, Ok(api.CreateCutOptions()));
  EXPECT_EQ(cut.code, ResultTypeFailure);
  EXPECT_EQ(cut.value, 0);
  EXPECT_TRUE(IsValidSolid(block, 240));
}

TEST_F(ApiTest, ABlockHasNoConstructionBodiesToExpand) {
  const int options = Ok(api.CreateBodyExpandConstructionBodiesOptions());
  // Having nothing to expand is a success with the answer 0, not an error, so a caller need not
  // look for construction bodies first.
  EXPECT_EQ(Ok(api.BodyExpandConstructionBodies(block, options)), 0);
}

TEST_F(ApiTest, DriverSettingsReadBackWhatWasSet) {
  const int del = Ok(api.CreateDeleteFacesOptions());
  const int cut = Ok(api.CreateCutOptions());
  const int paste = Ok(api.CreatePasteOptions());
  const int offset = Ok(api.CreateMakeOffsetOptions());
  const int expand = Ok(api.CreateBodyExpandConstructionBodiesOptions());

  // The switches are read before they are set, which pins their defaults, and are then set to the
  // opposite. A setter that did nothing would be caught, as it would not be if the default were
  // written again.
  EXPECT_FALSE(Ok(api.DeleteFacesOptionsGetAllowNegated(del)));
  Ok(api.DeleteFacesOptionsSetAllowNegated(del, true));
  EXPECT_TRUE(Ok(api.DeleteFacesOptionsGetAllowNegated(del)));
  EXPECT_TRUE(Ok(api.CutOptionsGetIncludeDependentBlends(cut)));
  Ok(api.CutOptionsSetIncludeDependentBlends(cut, false));
  EXPECT_FALSE(Ok(api.CutOptionsGetIncludeDependentBlends(cut)));
  EXPECT_TRUE(Ok(api.PasteOptionsGetPasteReblend(paste)));
  Ok(api.PasteOptionsSetPasteReblend(paste, false));
  EXPECT_FALSE(Ok(api.PasteOptionsGetPasteReblend(paste)));
  Ok(api.MakeOffsetOptionsSetMaxDeviation(offset, 1e-4));
  EXPECT_EQ(Ok(api.MakeOffsetOptionsGetMaxDeviation(offset)), 1e-4);
  Ok(api.BodyExpandConstructionBodiesOptionsSetKeepDisconnected(expand, true));
  EXPECT_TRUE(Ok(api.BodyExpandConstructionBodiesOptionsGetKeepDisconnected(expand)));

  Ok(api.DeleteFacesOptionsSetBlendFaces(del, {top, side}));
  Array<int> faces;
  // The getter answers the number of faces and also fills the array, in the order in which they
  // were set.
  EXPECT_EQ(Ok(api.DeleteFacesOptionsGetBlendFaces(del, &faces)), 2);
  EXPECT_EQ(faces.AsVector(), (std::vector{top, side}));

  // A setter of another class's object is refused and writes nothing.
  EXPECT_EQ(api.CutOptionsSetReportMethods(paste, true).code, ResultTypeFailure);
  EXPECT_EQ(api.PasteOptionsGetPasteReblend(cut).code, ResultTypeFailure);
}

// The feature calls' settings read back as set, and a roll to a mark takes them back to what they
// were then: these setters are undoable, unlike those of MakeFeature.
TEST_F(ApiTest, FeatureOptionListsReadBackWhatWasSetAndRollBack) {
  const int unders = Ok(api.CreateFeatureSetUndersOptions());
  const int remove = Ok(api.CreateFeatureRemoveTopolsOptions());
  const int restore = Ok(api.CreateFeatureRestoreTopolsOptions());
  const int edge = EdgeAt(block, {10, 3, 4});
  // The option objects are made before the mark, so the roll leaves them alive and takes back just
  // their lists. Had they been made after it, the getters at the end would have no objects to
  // read.
  const int mark = Ok(api.CreateMark());
  Ok(api.FeatureSetUndersOptionsSetDeleteUnders(unders, {top, side}));
  Ok(api.FeatureSetUndersOptionsSetDeleteLabels(unders, {3}));
  Ok(api.FeatureSetUndersOptionsSetNewUnders(unders, {bottom}, {5}));
  Ok(api.FeatureRemoveTopolsOptionsSetBoundaryEdges(remove, {edge}));
  // The edge is given twice on purpose: the count of 2 read back below shows that this list keeps
  // duplicates.
  Ok(api.FeatureRestoreTopolsOptionsSetNonBoundaryEdges(restore, {edge, edge}));

  Array<int> list;
  EXPECT_EQ(Ok(api.FeatureSetUndersOptionsGetDeleteUnders(unders, &list)), 2);
  EXPECT_EQ(list.AsVector(), (std::vector{top, side}));
  // A null array asks for the count alone.
  EXPECT_EQ(Ok(api.FeatureSetUndersOptionsGetDeleteLabels(unders, nullptr)), 1);
  Array<int> labels;
  // The list still holds the top and the side from the getter before. Reading back exactly the
  // bottom shows that the getter replaces what is in the array and does not add to it.
  Ok(api.FeatureSetUndersOptionsGetNewUnders(unders, list, labels));
  EXPECT_EQ(list.AsVector(), (std::vector{bottom}));
  EXPECT_EQ(labels.AsVector(), (std::vector{5}));
  EXPECT_EQ(Ok(api.FeatureRemoveTopolsOptionsGetBoundaryEdges(remove, &list)), 1);
  EXPECT_EQ(list.AsVector(), (std::vector{edge}));
  EXPECT_EQ(Ok(api.FeatureRestoreTopolsOptionsGetNonBoundaryEdges(restore, nullptr)), 2);
  // Each getter is refused on another class's object.
  EXPECT_EQ(api.FeatureRemoveTopolsOptionsGetBoundaryEdges(restore, nullptr).code,
            ResultTypeFailure);

  Ok(api.RollToMark(mark));
  EXPECT_EQ(Ok(api.FeatureSetUndersOptionsGetDeleteUnders(unders, nullptr)), 0);
  EXPECT_EQ(Ok(api.FeatureSetUndersOptionsGetDeleteLabels(unders, nullptr)), 0);
  // Both arrays come in with entries from the earlier reads, so finding them empty shows that the
  // getter clears them even when it has nothing to write.
  Ok(api.FeatureSetUndersOptionsGetNewUnders(unders, list, labels));
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_TRUE(labels.IsEmpty());
  EXPECT_EQ(Ok(api.FeatureRemoveTopolsOptionsGetBoundaryEdges(remove, nullptr)), 0);
  EXPECT_EQ(Ok(api.FeatureRestoreTopolsOptionsGetNonBoundaryEdges(restore, nullptr)), 0);
}

TEST_F(ApiTest, DeleteMappingsNeedBothListsOrNeither) {
  const int options = Ok(api.CreateDeleteFacesOptions());
  // The two lists have different lengths, 3 and 2, and are accepted. What is refused next is a
  // list without its partner, and that refusal must leave this first pair in place.
  Ok(api.DeleteFacesOptionsSetMappings(options, {0, 0, 1}, {2, 3}));
  EXPECT_EQ(api.DeleteFacesOptionsSetMappings(options, {0}, {}).code, ResultTypeBadInput);
  Array<int> mappings;
  Array<int> methods;
  Ok(api.DeleteFacesOptionsGetMappings(options, mappings, methods));
  EXPECT_EQ(mappings.AsVector(), (std::vector{0, 0, 1}));
  EXPECT_EQ(methods.AsVector(), (std::vector{2, 3}));
}

TEST_F(ApiTest, OffsetDirectionsReadBackInTheirOrderWithUnitDirections) {
  const int options = Ok(api.CreateOffsetFacesOptions());
  OffsetDirectionData first;
  first.SetEntityTag(top);
  first.SetPosition({1, 2, 4});
  // The direction has length 2, and the other one below has length 3. Both are read back with
  // length 1, so (0, 0, 2) becomes (0, 0, 1): a caller can't get the given length back.
  first.SetDirection({0, 0, 2});
  OffsetDirectionData second;
  second.SetEntityTag(side);
  second.SetPosition({10, 3, 2});
  second.SetDirection({3, 0, 0});
  Ok(api.OffsetFacesOptionsSetOffsetDirectionData(options, {first, second}));

  Array<OffsetDirectionData> read;
  Ok(api.OffsetFacesOptionsGetOffsetDirectionData(options, read));
  ASSERT_EQ(read.GetSize(), 2);
  EXPECT_EQ(read[0].GetEntityTag(), top);
  EXPECT_EQ(read[1].GetEntityTag(), side);
  EXPECT_EQ(read[1].GetPosition().x, 10);
  EXPECT_EQ(read[0].GetDirection().z, 1);
  EXPECT_EQ(read[1].GetDirection().x, 1);
}

TEST_F(ApiTest, ABodyKeepsOneCoordinateSystemAndAFaceHasNone) {
  const int made = Ok(api.CreateCoordinateSystem(block));
  EXPECT_NE(made, 0);
  // Asking again answers the tag of the system already made and does not fail, so the call can be
  // repeated on a body.
  EXPECT_EQ(Ok(api.CreateCoordinateSystem(block)), made);
  const auto refused = api.CreateCoordinateSystem(top);
  EXPECT_EQ(refused.code, ResultTypeFailure);
  EXPECT_EQ(refused.value, 0);
}

TEST_F(ApiTest, ASectionNeedsAReferenceForItsPlane) {
  EXPECT_NE(Ok(api.CreateSection(Ref(top))), 0);
  // The copy options are a live object of another class, so the section is refused for what the
  // tag names and not because it names nothing.
  const int options = Ok(api.CreateCopyOptions());
  EXPECT_EQ(api.CreateSection(options).code, ResultTypeFailure);
}

TEST_F(ApiTest, ASectionRecordsACutThatTheApplicationMadeAndMapsItsEntities) {
  SLB_tag middle = 0;
  SLB_PLANE_sf_s plane;
  // The basis is a point, the normal and a direction in the plane: a horizontal plane at z = 2,
  // half way up the block.
  plane.basis = {{0, 0, 2}, {0, 0, 1}, {1, 0, 0}};
  ASSERT_EQ(SLB_PLANE_create(plane, &middle), SLB_ERROR_none_c);
  const int section = Ok(api.CreateSection(Ref(middle)));
  const int cut = Ok(api.CreateInstance(Ok(api.CreatePart({block}, {}, {})), {}));
  // The application's own cut: a plate standing for the wire of the section.
  const int wire = MakeBlock(10, 6, 1);
  const int made = Ok(api.CreateInstance(Ok(api.CreatePart({wire}, {}, {})), {}));
  const int lid = FaceAt(wire, {5, 3, 1});
  // Before any geometry is added the question is still a valid one, and its answer is 0 with a
  // success code. The same question after the call below answers the instance that was added.
  EXPECT_EQ(Ok(api.SectionGetSectionInstance(section, cut)), 0);
  // The sources and the section entities are matched by position, and one section entity may stand
  // for several sources: here both the side and the top map to the plate's lid.
  Ok(api.SectionAddGeometry(section, cut, made, {side, top}, {lid, lid}, 0));
  EXPECT_EQ(Ok(api.SectionGetSectionInstance(section, cut)), made);
  EXPECT_TRUE(Ok(api.IsInstanceOfSection(made)));
  EXPECT_EQ(Ok(api.SectionGetSectionEntities(section, side)), Array<int>{lid});

  // Sources and sections go pair by pair.
  EXPECT_EQ(api.SectionAddGeometry(section, cut, made, {side}, {}, 0).code, ResultTypeBadInput);
  api.SetCheckArguments(false);
  // The same refusal with the argument checks off shows that the entry point compares the lengths
  // itself and does not lean on those checks.
  EXPECT_EQ(api.SectionAddGeometry(section, cut, made, {side}, {}, 0).code, ResultTypeBadInput);
  EXPECT_EQ(api.SectionGetSectionInstance(section, side).code, ResultTypeBadInput);
}

TEST_F(ApiTest, SectionOptionsSayWhatAnAddedCutCutsAndMustLieInTheCutPart) {
  const int options = Ok(api.CreateSectionAddGeometryOptions());
  const int other = MakeBlock(1, 1, 1);
  // The bodies come back in ascending order of tag and without the repeat: other, block, other
  // gives two entries. The expected list uses min and max so that the test does not depend on
  // which body has the lower tag.
  Ok(api.SectionAddGeometryOptionsSetPartBodies(options, {other, block, other}));
  EXPECT_EQ(Ok(api.SectionAddGeometryOptionsGetPartBodies(options)),
            (Array<int>{std::min(block, other), std::max(block, other)}));
  Ok(api.SectionAddGeometryOptionsSetFaces(options, {side}));
  EXPECT_EQ(Ok(api.SectionAddGeometryOptionsGetFaces(options)), Array<int>{side});
  EXPECT_EQ(api.SectionAddGeometryOptionsGetFaces(Ref(top)).code, ResultTypeFailure);

  SLB_tag middle = 0;
  SLB_PLANE_sf_s plane;
  plane.basis = {{0, 0, 2}, {0, 0, 1}, {1, 0, 0}};
  ASSERT_EQ(SLB_PLANE_create(plane, &middle), SLB_ERROR_none_c);
  const int section = Ok(api.CreateSection(Ref(middle)));
  const int cut = Ok(api.CreateInstance(Ok(api.CreatePart({block}, {}, {})), {}));
  const int wire = MakeBlock(10, 6, 1);
  const int made = Ok(api.CreateInstance(Ok(api.CreatePart({wire}, {}, {})), {}));
  const int lid = FaceAt(wire, {5, 3, 1});
  // The other block is no body of the cut part.
  EXPECT_EQ(api.SectionAddGeometry(section, cut, made, {side}, {lid}, options).code,
            ResultTypeBadInput);
  // Emptying the list of bodies leaves the list of faces as it was. The side that it holds is a
  // face of the block, which is in the cut part, so the same call now goes through.
  Ok(api.SectionAddGeometryOptionsSetPartBodies(options, {}));
  Ok(api.SectionAddGeometry(section, cut, made, {side}, {lid}, options));
  EXPECT_EQ(Ok(api.SectionGetSectionEntities(section, side)), Array<int>{lid});
}

TEST_F(ApiTest, BlendCapsReadBackAndAreCheckedBeforeTheyAreKept) {
  const int options = Ok(api.CreateDeleteFacesOptions());
  BlendCapData cap;
  cap.SetBlendTag(top);
  cap.SetCappingEntityTag(side);
  cap.SetDeleteType(BlendCapDeleteTypeKeep);
  // The API caps with an edge or a vertex only: a face is refused, and the options keep no cap.
  EXPECT_EQ(api.DeleteFacesOptionsSetBlendCaps(options, {cap}).code, ResultTypeBadBlendCap);
  EXPECT_TRUE(Ok(api.DeleteFacesOptionsGetBlendCaps(options)).IsEmpty());

  BlendCapData kept = cap;
  kept.SetCappingEntityTag(EdgeAt(block, {10, 3, 4}));
  BlendCapData dropped = kept;
  dropped.SetDeleteType(BlendCapDeleteTypeDoNotKeep);
  // The two caps name the same blend and the same edge and differ only in what is to be kept. The
  // setter takes both and keeps their order, so whether the caps suit a deletion is settled when
  // the faces are deleted.
  Ok(api.DeleteFacesOptionsSetBlendCaps(options, {kept, dropped}));
  EXPECT_EQ(Ok(api.DeleteFacesOptionsGetBlendCaps(options)), (Array<BlendCapData>{kept, dropped}));

  // A cap on a face that is not deleted as a blend fails the deletion, which changes nothing.
  EXPECT_EQ(api.DeleteFaces({top}, options).code, ResultTypeBadBlendCap);
  // The volume alone would not show a top that had been deleted and built again, so the face's tag
  // is compared as well.
  EXPECT_EQ(FaceAt(block, {5, 3, 4}), top);
  EXPECT_TRUE(IsValidSolid(block, 240));
}

// The block with an r = 1 blend along its top edge at x = 10, and a pad on that side below the
// blend, from y = 2 to 6. An edge or a vertex of the pad's wall at y = 2 caps the blend with the
// wall: the part outside it (y < 2, 2 long) stays with "keep", the part over the pad (4 long) with
// "do not keep". Each unit of length of blend deleted gives back 1 - pi / 4 of the sharp corner.
TEST_F(ApiTest, ABlendIsDeletedUpToTheWallAtItsCappingEdgeOrVertex) {
  // The corner is about 0.215 for each unit of length. The pad adds 2 x 4 x 2 = 16 and the blend
  // takes 6 * 0.215, so the body starts at about 254.71.
  const double corner = 1 - pi / 4, before = 240 + 16 - 6 * corner;
  struct Case {
    const char* name;
    // Finds the capping entity, with EdgeAt or VertexAt. It has to be looked up in the loop
    // because each case builds a body of its own, with its own tags.
    SLB_tag (*find)(SLB_tag body, const SLB_vector_s& point);
    SLB_vector_s entity;
    BlendCapDeleteType type;
    double kept;  // From y = 0 or to y = 6.
  };
  const Case cases[] = {
      {"edge, keep", EdgeAt, {11, 2, 2}, BlendCapDeleteTypeKeep, 2},
      {"vertex, do not keep", VertexAt, {12, 2, 2}, BlendCapDeleteTypeDoNotKeep, 4}};
  for (const Case& c : cases) {
    const int body = AddPad(MakeBlendedBlock(10, 6, 4, 1), {10, 2, 0}, {12, 6, 2});
    ASSERT_TRUE(IsValidSolid(body, before));
    const std::vector<SLB_tag> faces = BodyFaces(body);
    const double k = 1 - std::sqrt(0.5);
    // The middle of the round at a given y: k is about 0.293, so the point is near x = 9.707, z =
    // 3.707, at 1 from the axis at x = 9, z = 3.
    const auto onBlend = [&](double y) { return FaceAt(body, {10 - k, y, 4 - k}); };
    const int blend = onBlend(1);
    const int topFace = FaceAt(body, {5, 3, 4});

    const int options = Ok(api.CreateDeleteFacesOptions());
    Ok(api.DeleteFacesOptionsSetBlendFaces(options, {blend}));
    BlendCapData cap;
    cap.SetBlendTag(blend);
    cap.SetCappingEntityTag(c.find(body, c.entity));
    cap.SetDeleteType(c.type);
    Ok(api.DeleteFacesOptionsSetBlendCaps(options, {cap}));
    Ok(api.DeleteFaces({blend}, options));

    // With "keep", 2 of the 6 stay and 4 * 0.215, about 0.86, comes back. With "do not keep", 4
    // stay and about 0.43 comes back.
    EXPECT_TRUE(IsValidSolid(body, before + (6 - c.kept) * corner)) << c.name;
    // The kept part is still the blend; where the other was the top meets the side again.
    const bool keepsFront = c.type == BlendCapDeleteTypeKeep;
    EXPECT_EQ(onBlend(keepsFront ? 1 : 5), blend) << c.name;
    // While the blend was there the top ended at x = 9, so a point at x = 9.95, z = 4 lies on the
    // top only where the corner is sharp again. The y is chosen in the deleted part: 5 when the
    // front is kept, 1 when it is not.
    EXPECT_EQ(FaceAt(body, {9.95, keepsFront ? 5.0 : 1.0, 4}), topFace) << c.name;
    // One face more: the cap, on the wall's plane between the blend's end and the sharp corner.
    const std::vector<SLB_tag> after = BodyFaces(body);
    EXPECT_EQ(after.size(), faces.size() + 1) << c.name;
    // The point is (0.9, 0.9) from the blend's axis, about 1.27, so it is outside the round but
    // inside the sharp corner. In the plane y = 2 that leaves just the small cap between the two.
    const int capFace = FaceAt(body, {9.9, 2, 3.9});
    EXPECT_FALSE(std::ranges::count(faces, capFace)) << c.name;
  }
}

// A vertex at the blend's own end, or an edge whose faces both run along the blend, has no face
// that cuts it: the deletion is refused and leaves the body as it was.
TEST_F(ApiTest, ABlendCapWithNoFaceAcrossTheBlendIsRefused) {
  const int body = AddPad(MakeBlendedBlock(10, 6, 4, 1), {10, 2, 0}, {12, 6, 2});
  const double volume = BodyVolume(body);
  const std::vector<SLB_tag> faces = BodyFaces(body);
  const int blend = FaceAt(body, {10 - 1 + std::sqrt(0.5), 1, 3 + std::sqrt(0.5)});
  const int options = Ok(api.CreateDeleteFacesOptions());
  Ok(api.DeleteFacesOptionsSetBlendFaces(options, {blend}));
  // The vertex is where the blend's lower border ends at y = 0. The edge is where the pad's top at
  // z = 2 meets the side at x = 10, and it runs along y as the blend does.
  for (const int entity : {VertexAt(body, {10, 0, 3}), EdgeAt(body, {10, 4, 2})}) {
    BlendCapData cap;
    cap.SetBlendTag(blend);
    cap.SetCappingEntityTag(entity);
    cap.SetDeleteType(BlendCapDeleteTypeKeep);
    Ok(api.DeleteFacesOptionsSetBlendCaps(options, {cap}));
    EXPECT_EQ(api.DeleteFaces({blend}, options).code, ResultTypeBadBlendCap);
    EXPECT_TRUE(IsValidSolid(body, volume));
    // The tags are compared as well as the volume, so a face that was removed and made again would
    // show. The second case also relies on this, since it uses the same body and blend tag.
    EXPECT_EQ(BodyFaces(body), faces);
  }
}

TEST_F(ApiTest, OneShotChangesTakeNewBlendRadiiAndShellThicknesses) {
  const int blended = MakeBlendedBlock(10, 6, 4, 1);
  const int round = FaceAt(blended, {10 - 1 + std::sqrt(0.5), 3, 3 + std::sqrt(0.5)});
  // The volume of the block with a blend of radius r: about 238.71 for 1 and 239.68 for 0.5.
  const auto volume = [](double r) { return 240 - 6 * (1 - pi / 4) * r * r; };
  EXPECT_NE(api.ChangeBlendRadius({FaceAt(blended, {5, 3, 4})}, 0.5).code, ResultTypeOk);
  // An empty list is bad input, and the status that comes with it is a failed solve, so a caller
  // who looks at the status alone is not told that the body was updated.
  const auto none = api.ChangeBlendRadius({}, 0.5);
  EXPECT_EQ(none.code, ResultTypeBadInput);
  EXPECT_EQ(none.value, UpdateStatusSolveFailed);
  EXPECT_TRUE(IsValidSolid(blended, volume(1)));
  EXPECT_EQ(Ok(api.ChangeBlendRadius({round}, 0.5)), UpdateStatusUpdated);
  EXPECT_TRUE(IsValidSolid(blended, volume(0.5)));

  // Walls of 1 round an open top; one wall then thickens inwards.
  const int shell = Ok(api.CreateShellOptions());
  Ok(api.ShellOptionsSetPierceFaces(shell, {top}));
  // The cavity is 8 x 4 x 3 = 96: a wall of 1 on each of the four sides and on the bottom, none at
  // the pierced top. That leaves 240 - 96 = 144.
  Ok(api.Shell(1, block, shell));
  EXPECT_TRUE(IsValidSolid(block, 144));
  // Naming one wall twice is refused, and the shell must not have been thickened for the first
  // mention of it.
  EXPECT_NE(api.ChangeShellThickness({side, side}, 2, false).code, ResultTypeOk);
  EXPECT_TRUE(IsValidSolid(block, 144));
  // A wall of no thickness, or less, would be lost from a body that still looks sound.
  for (const double thickness : {-1.0, 0.0}) {
    EXPECT_EQ(api.ChangeShellThickness({side}, thickness, false).code, ResultTypeBadInput);
    EXPECT_TRUE(IsValidSolid(block, 144));
    // Five outer faces, five faces of the cavity and the rim make 11. The count would show a wall
    // that had gone missing.
    EXPECT_EQ(BodyFaces(block).size(), 11u);
  }
  EXPECT_EQ(Ok(api.ChangeShellThickness({side}, 2, false)), UpdateStatusUpdated);
  EXPECT_TRUE(IsValidSolid(block, 168));
}

// The shell type shares the thickness between the two sides of each wall of the open box.
TEST_F(ApiTest, TheShellTypeSharesTheThicknessBetweenTheSidesOfTheWalls) {
  struct Case {
    ShellType type;
    double thickness;
    ResultType code;
    double volume;  // Outer box less the cavity; the rim stays in the plane of the open top.
  };
  // A wall moved outwards makes the box 12 x 8, but only 5 high, since the bottom moves and the
  // open top does not. Outwards, the old box of 240 becomes the cavity: 480 - 240. Symmetric, a
  // thickness of 2 puts 1 on either side, so both the outer box and the cavity change: 480 - 96 =
  // 384.
  const Case cases[] = {
      {ShellTypeInwards, 1, ResultTypeOk, 240 - 8 * 4 * 3},
      {ShellTypeOutwards, 1, ResultTypeOk, 12 * 8 * 5 - 240},
      {ShellTypeSymmetric, 2, ResultTypeOk, 12 * 8 * 5 - 8 * 4 * 3},
      {ShellType(0), 1, ResultTypeBadShellType, 240},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.type);
    const int box = MakeBlock(10, 6, 4);
    const int shell = Ok(api.CreateShellOptions());
    Ok(api.ShellOptionsSetPierceFaces(shell, {FaceAt(box, {5, 3, 4})}));
    // The setter takes the value 0 with success too; it is the shell call below that answers the
    // code for a bad type.
    Ok(api.ShellOptionsSetShellType(shell, each.type));
    EXPECT_EQ(api.Shell(each.thickness, box, shell).code, each.code);
    EXPECT_TRUE(IsValidSolid(box, each.volume));
    if (each.code != ResultTypeOk) {
      // The volume can't tell an untouched box from one shelled outwards by 1, as both are 240.
      // The six faces show that nothing was done.
      EXPECT_EQ(BodyFaces(box).size(), 6u);
    }
  }
}

TEST_F(ApiTest, PlatesOfTheirThicknessAreJoinedByAConnector) {
  const int angle = MakeProfiledBar({{0, 0}, {40, 0}, {40, 2}, {2, 2}, {2, 30}, {0, 30}}, 20);
  // The angle is 20 long in y, so y = 10 picks each face half way along. The foot lies between z =
  // 0 and z = 2, and the upright between x = 0 and x = 2.
  const auto at = [angle](double x, double z) { return FaceAt(angle, {x, 10, z}); };
  const int plates = Ok(api.CreatePlateOptions());
  // The two faces are 2 apart, so a stated thickness of 3 does not fit them. The same faces with a
  // thickness of 2 are accepted next.
  EXPECT_EQ(api.MakePlate(1, {at(20, 0)}, {at(20, 2)}, {at(40, 1)}, 3, plates).code,
            ResultTypeFailure);
  const int foot = Ok(api.MakePlate(1, {at(20, 0)}, {at(20, 2)}, {at(40, 1)}, 2, plates));
  const int wall = Ok(api.MakePlate(2, {at(0, 20)}, {at(2, 20)}, {}, 2, plates));
  EXPECT_NE(foot, 0);
  // These two faces already belong to the foot, so a second plate on them is refused even though
  // the thickness is right.
  EXPECT_EQ(api.MakePlate(3, {at(20, 0)}, {at(20, 2)}, {}, 2, plates).code, ResultTypeBadInput);

  const int joints = Ok(api.CreateConnectorOptions());
  // The 3 differs from the plates' thickness of 2 and from the 5 passed to MakeConnector, so a
  // mix-up of these numbers would show in the radius read from the joint.
  Ok(api.ConnectorOptionsSetAxisOffset(joints, 3));
  Ok(api.ConnectorOptionsSetAxisType(joints, ConnectorAxisTypeInsidePlusOffset));
  // The value 9 is refused and must not disturb the type set just before, which is read back below
  // and then used for the joint.
  EXPECT_EQ(api.ConnectorOptionsSetAxisType(joints, ConnectorAxisType(9)).code, ResultTypeBadInput);
  EXPECT_EQ(Ok(api.ConnectorOptionsGetAxisOffset(joints)), 3);
  EXPECT_EQ(Ok(api.ConnectorOptionsGetAxisType(joints)), ConnectorAxisTypeInsidePlusOffset);
  EXPECT_EQ(api.MakeConnector(foot, wall, 5, plates).code, ResultTypeFailure);
  const int joint = Ok(api.MakeConnector(foot, wall, 5, joints));
  // The toolkit's joint has the bend the options gave.
  EXPECT_EQ(ZELMOUNIT017::ToolkitJointAskRadius(Version_17_03, joint), 3);
  EXPECT_EQ(ZELMOUNIT017::ToolkitJointAskAxisType(Version_17_03, joint),
            GYX_joint_axis_inside_offset_c);
}

TEST_F(ApiTest, OffsetOptionsKeepTheAlignmentsAndDominancesTheyAreGiven) {
  const int create = Ok(api.CreateCreateOffsetOptions());
  const int make = Ok(api.CreateMakeOffsetOptions());
  const Array<AlignmentType> sides{AlignmentTypeAligned, AlignmentTypeOpposed};
  Ok(api.CreateOffsetOptionsSetAlignments(create, sides));
  Ok(api.MakeOffsetOptionsSetAlignments(make, {AlignmentTypeOpposed}));
  EXPECT_EQ(Ok(api.CreateOffsetOptionsGetAlignments(create)), sides);
  EXPECT_EQ(Ok(api.MakeOffsetOptionsGetAlignments(make)),
            Array<AlignmentType>{AlignmentTypeOpposed});
  // The current alignment is no side to face, and changes nothing.
  EXPECT_EQ(api.CreateOffsetOptionsSetAlignments(create, {AlignmentTypeCurrent}).code,
            ResultTypeBadInput);
  EXPECT_EQ(Ok(api.CreateOffsetOptionsGetAlignments(create)), sides);

  const Array<OffsetDominanceType> dominances{OffsetDominanceTypeSecond,
                                              OffsetDominanceTypeSymmetric};
  Ok(api.MakeOffsetOptionsSetDominances(make, dominances));
  EXPECT_EQ(Ok(api.MakeOffsetOptionsGetDominances(make)), dominances);
  // The two option classes have settings of the same kind, yet each entry point takes only its own
  // class: a tag of the other one is refused both for reading and for writing.
  EXPECT_EQ(api.MakeOffsetOptionsGetDominances(create).code, ResultTypeFailure);
  EXPECT_EQ(api.CreateOffsetOptionsSetAlignments(make, sides).code, ResultTypeFailure);
}

TEST_F(ApiTest, DeleteOptionsKeepEachCappingSurfaceWithTheFacesItCaps) {
  const int options = Ok(api.CreateDeleteFacesOptions());
  SLB_tag surface = 0;
  SLB_PLANE_sf_s plane;
  plane.basis = {{0, 0, 2}, {0, 0, 1}, {1, 0, 0}};
  ASSERT_EQ(SLB_PLANE_create(plane, &surface), SLB_ERROR_none_c);
  // The surfaces and the groups of faces go together by position: the first surface caps the faces
  // of the first group, here the side alone.
  Ok(api.DeleteFacesOptionsSetCappingSurfaces(options, {static_cast<int>(surface)}, {{side}}));
  Array<int> surfaces;
  // The array starts with two groups of made-up numbers. Reading back a single group with the side
  // shows that the getter replaces the whole content.
  Array<Array<int>> capped{{7}, {8}};
  EXPECT_EQ(Ok(api.DeleteFacesOptionsGetCappingSurfaces(options, surfaces, capped)), 1);
  EXPECT_EQ(surfaces, Array<int>{static_cast<int>(surface)});
  EXPECT_EQ(capped, (Array<Array<int>>{{side}}));
  EXPECT_EQ(api.DeleteFacesOptionsGetCappingSurfaces(Ref(top), surfaces, capped).code,
            ResultTypeFailure);
}

}  // namespace
}  // namespace ZELMO
