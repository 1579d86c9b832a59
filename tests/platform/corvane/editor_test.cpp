/*
 * Checks what topology edits do to the entities that hang on them: groups, attributes, callbacks,
 * marks, shells and shared geometry. The tests that use the fixture start from a block of side 4
 * and a watched attribute definition whose callbacks write to one log, and many of them cut the
 * block's top face in two. Edits go through an editor, either inside a helper that completes them
 * or held open by the test, and the block is then read back through queries. The later tests turn
 * to calls that are refused, where a copy of the whole state taken before must equal one taken
 * after, and to the session itself.
 */
#include <stdexcept>

#include "corvane/call.h"
#include "corvane/entity.h"
#include "corvane/group.h"
#include "corvane/topology_edit.h"
#include "corvane/transform.h"
#include "store_fixture.h"

namespace corvane {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using Call = std::tuple<std::string, Tag, Tag>;
// Lives outside the fixture because the callbacks are lambdas without captures and can't reach its
// members. Each entry holds the event, the entity and the other entity, with 0 as the last for a
// deletion.
std::vector<Call> calls;

class EditorTest : public StoreTest {
 protected:
  EditorTest() {
    // The log outlives a single test, so entries from the one before have to go. The definition
    // and the block are member initialisers and so exist by the time this body runs.
    calls.clear();
    MustSucceed(SLB_ATTDEF_register_cb(
        watched_,
        {[](Tag entity, Tag, Tag, Tag other) { calls.emplace_back("split", entity, other); },
         [](Tag entity, Tag, Tag, Tag other) { calls.emplace_back("merge", entity, other); },
         [](Tag entity) { calls.emplace_back("delete", entity, 0); },
         [](Tag entity, Tag, Tag, Tag other) { calls.emplace_back("copy", entity, other); }}));
    MustSucceed(SLB_ATTDEF_set_callback_flags(watched_, {true, true, true, true}));
  }

  // Reads the first member to choose the body that owns the group, so the list must not be empty.
  static Tag MakeGroup(std::vector<GroupMember> members) {
    return Edited(
        [&](Editor& editor) { return editor.MakeGroup(BodyOf(members[0].entity), members); });
  }

  // Cuts the top of the block in two at x = 2, and returns the piece beyond.
  Tag SplitTop(Editor& editor) {
    // The point has x below 2, so the same lookup finds this face after the cut too, and the piece
    // beyond is the one that gets a new tag.
    const Tag top = FaceAt(block_, {1, 1, 4});
    // Both edges across the cut must be split first, since the new edge needs a vertex at each
    // end: (2, 0, 4) and (2, 4, 4).
    const Tag front = editor.SplitEdge(EdgeAt(block_, {2, 0, 4}), Vec3{2, 0, 4}).vertex;
    const Tag back = editor.SplitEdge(EdgeAt(block_, {2, 4, 4}), Vec3{2, 4, 4}).vertex;
    const Tag cut = editor.MakeEdge(block_, Line{{2, 0, 4}, kYAxis}, true, front, back);
    // Looks the edge up when called, which is after the splits, so (1, 0, 4) and (3, 0, 4) find
    // the two halves of what was one edge.
    const auto use = [&](const SLB_vector_s& point) {
      return EdgeUse{EdgeAt(block_, point), true};
    };
    const Tag piece = editor.MakeFaceBeside(top, SurfaceOf(top), true);
    // Each loop must close head to tail. This one runs (0,0), (2,0), along the cut to (2,4), (0,4)
    // and back. The other runs (2,0), (4,0), (4,4), (2,4) and comes back along the cut, which is
    // why it uses that edge against its direction.
    editor.SetLoop(LoopsOf(top).front(),
                   {{use({1, 0, 4}), {cut, true}, use({1, 4, 4}), use({0, 2, 4})}});
    editor.MakeLoop(piece, {{use({3, 0, 4}), use({4, 2, 4}), use({3, 4, 4}), {cut, false}}});
    editor.NoteSplit(top, piece);
    return piece;
  }

  const Tag watched_ = MakeDefinition("watched");
  const Tag block_ = MakeBlock(4, 4, 4);
};

TEST_F(EditorTest, GroupsAttributesAndCallbacksFollowASplitAndAMerge) {
  const Tag top = FaceAt(block_, {1, 1, 4});
  const Tag bottom = FaceAt(block_, {1, 1, 0});
  // The two labels differ, so the piece can be seen to take 7 from the face it was cut from.
  const Tag shared = MakeGroup({{top, 7}, {bottom, 8}});
  Label(top, watched_, 1);
  Label(top, watched_, 2);

  const Tag piece = Edited([&](Editor& editor) {
    const Tag made = SplitTop(editor);
    // Still inside the edit: the split has been noted, but callbacks must wait until the edit is
    // complete.
    EXPECT_THAT(calls, IsEmpty());
    return made;
  });
  EXPECT_TRUE(IsValidSolid(block_, 64));
  EXPECT_THAT(GroupMembers(shared),
              ElementsAre(GroupMember{top, 7}, GroupMember{bottom, 8}, GroupMember{piece, 7}));
  EXPECT_THAT(LabelsOf(piece), ElementsAre(1, 2));

  // This group holds the piece alone, so after the merge it shows whether the surviving face takes
  // over a membership and label it did not have.
  const Tag ofPiece = MakeGroup({{piece, 9}});
  Label(piece, MakeDefinition("other"), 3);
  SLB_TOPOL_track_r_s tracking;
  // Undoes the cut by merging the piece back into the top, and the edges return to the 12 of a
  // plain block.
  MustSucceed(SLB_TOPOL_delete_redundant_2({&block_, 1}, {}, &tracking));
  EXPECT_EQ(tracking.records[0].type, SLB_track_merge_c);
  EXPECT_THAT(std::span(tracking.records[0].sources, 2), ElementsAre(piece, top));
  EXPECT_EQ(tracking.records[0].source_classes[0], SLB_CLASS_face);
  SLB_TOPOL_track_r_f(&tracking);

  EXPECT_TRUE(IsValidSolid(block_, 64));
  EXPECT_EQ(EdgesOf(block_).size(), 12u);
  // Both merged faces were members here, and the survivor must be listed once.
  EXPECT_THAT(MembersOfGroup(shared), ElementsAre(top, bottom));
  EXPECT_THAT(GroupMembers(ofPiece), ElementsAre(GroupMember{top, 9}));
  // Labels 1 and 2 were on both faces and are not doubled, while 3 was on the piece alone and
  // moves across.
  EXPECT_THAT(LabelsOf(top), ElementsAre(1, 2, 3));
  EXPECT_THAT(calls, ElementsAre(Call{"split", top, piece}, Call{"merge", top, piece}));
}

TEST_F(EditorTest, FindsOnlyTheTopologyThatTheShapeDoesNotNeed) {
  Edited([&](Editor& editor) { SplitTop(editor); });
  Owned<Tag> found;
  MustSucceed(SLB_TOPOL_identify_redundant({&block_, 1}, {}, &found.count, &found.data));
  EXPECT_THAT(found.ToVector(), ElementsAre(EdgeAt(block_, {2, 2, 4}), VertexAt(block_, {2, 0, 4}),
                                            VertexAt(block_, {2, 4, 4})));
  // Starts at a value that no count can have, so that the 0 expected below must have been written
  // by the call.
  int count = -1;
  MustSucceed(
      SLB_TOPOL_identify_redundant({&block_, 1}, {SLB_redundant_vertices_c}, &count, nullptr));
  // At each of the two vertices the cut meets both halves of a block edge. With only vertices
  // asked for, the cut stays, so neither vertex can go.
  EXPECT_EQ(count, 0);
}

TEST_F(EditorTest, TwoHalfCylindersJoinIntoOneWithoutSeams) {
  // Two half circles of radius 1 between x = -1 and x = 1, raised by 3. Without seams there remain
  // one side and two ends, bounded by two closed edges that need no vertex, and the volume is 3
  // pi.
  const Tag shaft = MakePrism({{-1, 0, kPi}, {1, 0, kPi}}, 3);
  MustSucceed(SLB_TOPOL_delete_redundant(shaft));
  EXPECT_EQ(FacesOf(shaft).size(), 3u);
  EXPECT_EQ(EdgesOf(shaft).size(), 2u);
  EXPECT_THAT(VerticesOf(shaft), IsEmpty());
  EXPECT_TRUE(IsValidSolid(shaft, 3 * kPi));
}

TEST_F(EditorTest, CallbacksAreSilentForUndoneEditsRollsAndWhenSwitchedOff) {
  const Tag top = FaceAt(block_, {1, 1, 4});
  Label(top, watched_, 1);
  const Tag group = MakeGroup({{top}});
  // Set after the label and the group are made, so that going back to it restores the face with
  // both still in place.
  const Tag mark = MakeMark();
  const auto deleteTop = [&](Editor& editor) { editor.DeleteFaces({&top, 1}); };

  // The inner editor is never committed and drops its deletion as it leaves scope, while the outer
  // edit completes without a change.
  Edited([&](Editor&) {
    Editor undone;
    deleteTop(undone);
  });
  EXPECT_THAT(calls, IsEmpty());
  Edited(deleteTop);
  EXPECT_THAT(MembersOfGroup(group), IsEmpty());
  MustSucceed(SLB_PMARK_goto_2(mark));
  MustSucceed(SLB_ATTDEF_set_callback_flags(watched_, {}));
  Edited(deleteTop);
  // The single entry is from the first completed deletion. Neither the roll back nor the second
  // deletion, made with the flags off, adds another.
  EXPECT_THAT(calls, ElementsAre(Call{"delete", top, 0}));
}

// A fault below a call, thrown by the standard library or by a library that the kernel stands on,
// is answered as a code like the kernel's own refusals, and what the call had done is undone.
TEST_F(EditorTest, AnEditThatThrowsFromBelowIsUndoneAndAnsweredWithACode) {
  const std::string before = FullCopy();
  // Generic, so that the value is thrown with its own type. The split comes first so that there is
  // something to undo.
  const auto splitThenThrow = [&](const auto& thrown) {
    return Edit([&](Editor& editor) {
      SplitTop(editor);
      throw thrown;
    });
  };
  EXPECT_EQ(splitThenThrow(std::length_error("vector too long")), SLB_ERROR_internal_c);
  // An int has no exception base class, so only a handler for everything can turn it into a code.
  EXPECT_EQ(splitThenThrow(17), SLB_ERROR_internal_c);
  EXPECT_EQ(splitThenThrow(Failure{SLB_ERROR_bad_geometry_c}), SLB_ERROR_bad_geometry_c);
  EXPECT_EQ(FullCopy(), before);
  // The same split without a throw must succeed and alter the full copy, which proves that the
  // comparison above would notice a split left behind.
  EXPECT_EQ(Edit([&](Editor& editor) { SplitTop(editor); }), SLB_ERROR_none_c);
  EXPECT_NE(FullCopy(), before);
}

TEST_F(EditorTest, ACopyHasTheSameIdentifiersAndItsOwnGroups) {
  const Tag top = FaceAt(block_, {1, 1, 4});
  Label(top, watched_, 5);
  Label(MakeGroup({{top, 3}}), MakeDefinition("other"), 6);
  Tag copy = SLB_null_tag;
  Tag twin = SLB_null_tag;
  MustSucceed(SLB_ENTITY_copy(block_, &copy));
  MustSucceed(SLB_PART_find_entity_by_ident(copy, SLB_CLASS_face, IdentifierOf(top), &twin));
  // The group's attribute is copied as well but belongs to another definition, so it adds no
  // entry. The check stands before the deletion below, which could log more.
  EXPECT_THAT(calls, ElementsAre(Call{"copy", top, twin}));
  // With the original gone, what follows shows that the copy stands on its own.
  MustSucceed(SLB_ENTITY_delete({&block_, 1}));

  EXPECT_TRUE(IsValidSolid(copy, 64));
  EXPECT_EQ(twin, FaceAt(copy, {1, 1, 4}));
  EXPECT_THAT(LabelsOf(twin), ElementsAre(5));
  EXPECT_THAT(LabelsOf(GroupsOf(twin).at(0)), ElementsAre(6));
}

TEST_F(EditorTest, GroupsMoveWithTheirMembersOrAreCloned) {
  const Tag lump = MakeBlock(1, 1, 1, {10, 0, 0});
  const Tags lumpFaces = FacesOf(lump);
  Edited([&](Editor& editor) {
    editor.AbsorbBody(block_, lump);
    editor.RebuildShells(block_);
  });
  EXPECT_TRUE(IsValidSolid(block_, 65));
  const Tag stayer = FacesOf(block_).front();
  const Tag whole = MakeGroup({{lumpFaces[0]}});
  // Straddles both lumps, unlike the group above, so it can't simply move when they are parted.
  const Tag divided = MakeGroup({{stayer}, {lumpFaces[1]}});
  Label(divided, watched_, 4);

  const Tag parted = Edited([&](Editor& editor) {
    const Tag body = editor.MakeBody(SLB_BODY_type_solid_c);
    // A single face of a connected lump can't leave its neighbours. The refusal is caught inside
    // the edit, which then goes on to a move that is allowed.
    EXPECT_THROW(editor.MoveToBody({&stayer, 1}, body), Failure);
    editor.MoveToBody(ConnectedPieces(block_).at(1), body);
    // The move changes the faces of both bodies, so the shells of each are rebuilt before the edit
    // ends.
    editor.RebuildShells(body);
    editor.RebuildShells(block_);
    return body;
  });
  EXPECT_TRUE(IsValidSolid(block_, 64));
  EXPECT_TRUE(IsValidSolid(parted, 1));
  EXPECT_EQ(FacesOf(parted), lumpFaces);
  EXPECT_EQ(BodyOf(whole), parted);
  // The original group keeps the face that stayed, and a clone in the new body takes the other
  // along with a copy of the attribute.
  EXPECT_THAT(MembersOfGroup(divided), ElementsAre(stayer));
  const Tag clone = GroupsOf(lumpFaces[1]).at(0);
  EXPECT_EQ(BodyOf(clone), parted);
  EXPECT_THAT(LabelsOf(clone), ElementsAre(4));
}

TEST_F(EditorTest, ShellsNestRoundACavityAndALumpInsideIt) {
  const Tag cavity = MakeBlock(2, 2, 2, {1, 1, 1});
  const Tag core = MakeSphere(0.5, {2, 2, 2});
  const FaceRecord outer = GetFace(FacesOf(block_).front());
  const Tag wall = FacesOf(cavity).front();
  const Tag ball = FacesOf(core).front();
  Edited([&](Editor& editor) {
    // Turns the walls of the inner block round so that their fronts look into the void and the
    // material lies behind them.
    for (Tag face : FacesOf(cavity)) editor.ReverseFace(face);
    editor.AbsorbBody(block_, cavity);
    editor.AbsorbBody(block_, core);
    editor.RebuildShells(block_);
  });
  // The block less the cavity of side 2, plus a ball of radius 0.5: 4/3 pi times 1/8 is pi / 6.
  EXPECT_TRUE(IsValidSolid(block_, 64 - 8 + kPi / 6));
  EXPECT_EQ(GetFace(FacesOf(block_).front()), outer);
  // The outside, the material round the cavity, the void, and the ball within it.
  EXPECT_EQ(CountMembers(block_, SLB_CLASS_region), 4);
  EXPECT_EQ(GetShell(GetFace(wall).backShell), GetShell(outer.backShell));
  EXPECT_EQ(GetShell(GetFace(ball).frontShell), GetShell(GetFace(wall).frontShell));
}

TEST_F(EditorTest, CopiedFacesMakeAnOpenSheetWithOneShell) {
  const Tag top = FaceAt(block_, {1, 1, 4});
  const Tags faces{top, FaceAt(block_, {0, 1, 1})};
  MakeGroup({{top}, {FaceAt(block_, {1, 1, 0})}});
  Editor editor;
  const Tag sheet = editor.MakeBody(SLB_BODY_type_sheet_c);
  const CopyMap copies = editor.CopyToBody(faces, sheet, CopyWith::kGroupsAndAttributes);
  editor.RebuildShells(sheet);

  EXPECT_TRUE(IsValidBody(sheet));
  EXPECT_EQ(NaturalBodyType(sheet), SLB_BODY_type_sheet_c);
  // Two neighbouring square faces have four edges each and share one, which gives 7.
  EXPECT_EQ(EdgesOf(sheet).size(), 7u);
  EXPECT_EQ(ShellsOf(copies.at(top)), ShellsOf(sheet));
  EXPECT_EQ(ShellsOf(sheet).size(), 1u);
  // The bottom face was in the group but is not copied, so the copied group holds only the copy of
  // the top.
  EXPECT_THAT(MembersOfGroup(MembersOf(sheet, SLB_CLASS_group).at(0)), ElementsAre(copies.at(top)));
}

TEST_F(EditorTest, ASharedSurfaceIsNotChangedUnderTheOtherFace) {
  Editor editor;
  const Tag piece = SplitTop(editor);
  const Tag top = FaceAt(block_, {1, 1, 4});
  const Tag surface = GeometryOf(top);
  editor.ShareSurface(piece, top, true);
  EXPECT_THAT(UsersOf(surface), ElementsAre(top, piece));

  // While two faces share the surface, a change for one must leave the other's at z = 4. After
  // this the top is the only user, so the next change may keep the same tag.
  editor.SetSurface(piece, Plane{{{0, 0, 5}}}, true);
  EXPECT_TRUE(SurfaceOf(top).Contains({1, 1, 4}));
  editor.SetSurface(top, Plane{{{0, 0, 6}}}, true);
  EXPECT_EQ(GeometryOf(top), surface);
}

TEST_F(EditorTest, GeometryPassesBetweenTopologyThePartAndFreedom) {
  const Tag edge = EdgeAt(block_, {2, 0, 0});
  const Tag curve = GeometryOf(edge);
  const auto listed = [&] {
    Owned<Tag> geometry;
    MustSucceed(SLB_PART_ask_geoms(block_, &geometry.count, &geometry.data));
    return geometry.ToVector();
  };
  EXPECT_EQ(SLB_ENTITY_delete({&curve, 1}), SLB_ERROR_in_use_c);
  MustSucceed(SLB_TOPOL_detach_geom(edge));
  EXPECT_EQ(BodyOf(curve), SLB_null_tag);
  MustSucceed(SLB_PART_add_geoms(block_, {&curve, 1}));
  EXPECT_THAT(listed(), ElementsAre(curve));

  // Reversed while no edge uses it. The edge lies between x = 0 and x = 4, and along a line from
  // the origin towards -x those are parameters 0 and -4, hence the range below.
  Edited([&](Editor& editor) { editor.SetGeometry(curve, Curve(Line{{}, -kXAxis})); });
  MustSucceed(
      SLB_EDGE_attach_curves_2({&edge, 1}, {&curve, 1}, {.sense_from_vertices = true}, nullptr));
  EXPECT_EQ(GeometryOf(edge), curve);
  EXPECT_THAT(listed(), IsEmpty());
  EXPECT_EQ(EdgeRange(edge), (Interval{-4, 0}));
  MustSucceed(SLB_EDGE_reverse_2({&edge, 1}));
  EXPECT_TRUE(IsValidSolid(block_, 64));
}

TEST_F(EditorTest, GroupCallsKeepOrderAndLabelLimits) {
  const Tags faces = FacesOf(block_);
  const SLB_GROUP_label_limit_s limits[] = {{.label = 1, .limit = 1}};
  Tag group = SLB_null_tag;
  int count = 0;
  MustSucceed(SLB_GROUP_create_from_entities_2(block_, SLB_CLASS_entity, Tags{faces[3], faces[1]},
                                               {limits}, &group));
  // One of the two is already a member and is passed over, so the count is 1. The newcomer has
  // label 0.
  MustSucceed(SLB_GROUP_merge_entities(group, Tags{faces[1], GeometryOf(faces[0])}, &count));
  EXPECT_EQ(count, 1);
  MustSucceed(SLB_GROUP_set_entity_label(group, faces[3], 1));
  // Label 1 may be held by one member, and the call before has just given it to another.
  EXPECT_EQ(SLB_GROUP_set_entity_label(group, faces[1], 1), SLB_ERROR_in_use_c);
  MustSucceed(SLB_GROUP_remove_entities(group, Tags{faces[1], faces[2]}, &count));
  EXPECT_EQ(count, 1);
  EXPECT_THAT(GroupMembers(group),
              ElementsAre(GroupMember{faces[3], 1}, GroupMember{GeometryOf(faces[0]), 0}));
}

TEST_F(EditorTest, BadArgumentsGiveTheirErrorAndChangeNothing) {
  const Tag face = FacesOf(block_).front();
  const Tag stranger = FacesOf(MakeBlock(1, 1, 1)).front();
  const Tag group = MakeGroup({{face}});
  const Tag attribute = Label(face, watched_, 1);
  const Tag dead = attribute + 1000;
  const Tag surface = GeometryOf(face);
  const double notANumber = std::nan("");
  SLB_TRANSF_sf_s shear;
  shear.matrix[0][1] = 0.5;
  const std::string before = FullCopy();

  // The calls run in order while this table is filled, so the state is copied before it. Many pass
  // null for their results, since the arguments must be refused before anything is written. A list
  // with one entity in use is refused whole: the group and attribute beside it must survive.
  const std::pair<SLB_error, SLB_error> outcomes[] = {
      {SLB_FACE_ask_body(dead, nullptr), SLB_ERROR_dead_tag_c},
      {SLB_FACE_ask_body(-1, nullptr), SLB_ERROR_dead_tag_c},
      {SLB_BODY_ask_faces(face, nullptr, nullptr), SLB_ERROR_wrong_class_c},
      {SLB_PMARK_goto_2(block_), SLB_ERROR_wrong_class_c},
      {SLB_ENTITY_delete(Tags{face}), SLB_ERROR_wrong_class_c},
      {SLB_ENTITY_delete(Tags{group, attribute, surface}), SLB_ERROR_in_use_c},
      {SLB_GROUP_add_entities(group, Tags{face}), SLB_ERROR_duplicate_c},
      {SLB_GROUP_add_entities(group, Tags{stranger}), SLB_ERROR_wrong_part_c},
      {SLB_ATTRIB_set_string(attribute, 0, "text"), SLB_ERROR_wrong_field_c},
      {SLB_ATTRIB_set_ints(attribute, 1, {}), SLB_ERROR_wrong_field_c},
      {SLB_ATTRIB_ask_named_ints(attribute, "m", nullptr, nullptr), SLB_ERROR_wrong_field_c},
      {SLB_ATTDEF_create_2({"watched", SLB_ATTRIB_class_data_c, {SLB_CLASS_face}}, nullptr),
       SLB_ERROR_duplicate_c},
      {SLB_BODY_set_type(block_, SLB_BODY_type_wire_c), SLB_ERROR_wrong_body_type_c},
      {SLB_BODY_create_solid_block(1, 1, notANumber, {}, nullptr), SLB_ERROR_bad_value_c},
      {SLB_BODY_create_solid_cone(1, -1, 1, {}, nullptr), SLB_ERROR_bad_value_c},
      {SLB_TRANSF_create_translation({notANumber}, nullptr), SLB_ERROR_bad_value_c},
      {SLB_TRANSF_create(shear, nullptr), SLB_ERROR_bad_transform_c},
      {SLB_SESSION_set_software_option(1, 1), SLB_ERROR_bad_value_c},
      {SLB_SESSION_start(), SLB_ERROR_session_running_c},
  };
  for (const auto& outcome : outcomes) {
    // The distance from the start of the array is the row number, counted from 0.
    EXPECT_EQ(outcome.first, outcome.second) << "row " << &outcome - outcomes;
  }
  EXPECT_EQ(FullCopy(), before);
}

// Stands outside the fixture because it must end one session and start another itself.
TEST(SessionTest, NothingAnswersOutsideASessionAndOldTagsStayDead) {
  Tag block = SLB_null_tag;
  {
    const KernelSession session;
    block = MakeBlock(1, 1, 1);
  }
  EXPECT_EQ(SLB_SESSION_ask_precision(nullptr), SLB_ERROR_no_session_c);
  const KernelSession session;
  // Makes new entities in the second session, so that a tag handed out again would bring the old
  // block's tag back to life.
  MakeBlock(1, 1, 1);
  EXPECT_FALSE(IsLive(block));
}

}  // namespace
}  // namespace corvane
