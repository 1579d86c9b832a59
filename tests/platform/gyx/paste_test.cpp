// Copying and cutting faces, and pasting them on to a body that is no longer as they left it.

#include "blends/blend_enquiry.h"
#include "corvane/group.h"
#include "corvane/report.h"
#include "edit_fixture.h"
#include "gyx/session.h"
#include "stored/items.h"

namespace {

using namespace corvane;
using testing::ElementsAre;
using testing::SizeIs;

// Cuts or copies features of a solid into a tool and pastes them back moved, turned, mirrored or
// scaled, then reshapes bodies through face changes that patch them from a sheet. Results are
// checked by face count and volume, and by groups and tracking records where names must survive.
// Cut or Copy yields the tool, and Paste or PasteBy puts it on the fixture's body. Gives comes
// last for a result, since later expectations start again from the solid given to Use.
class PasteTest : public EditTest {
 protected:
  // The result keeps the order of the points, which callers rely on when they index it or compare
  // it with an earlier list.
  Tags Faces(std::initializer_list<Vec3> points) const {
    Tags faces;
    for (const Vec3& point : points) faces.push_back(Face(point));
    return faces;
  }
  // Takes the faces off their body, which closes over the gap, and returns the new tool. Blends
  // that depend on the faces go along without being listed: cutting the two faces of the boss
  // gives a tool of three.
  static Tag Cut(const Tags& faces) {
    Tag tool = SLB_null_tag;
    MustSucceed(GYX_FACE_cut(faces, {}, &tool, nullptr));
    return tool;
  }
  // Unlike Cut, this leaves the body as it was, so pasting the copy gives the feature a second
  // time.
  static Tag Copy(const Tags& faces) {
    Tag tool = SLB_null_tag;
    MustSucceed(GYX_FACE_copy(faces, {}, &tool, nullptr));
    return tool;
  }
  // The transform is used as it stands. Callers must build it from Placed points and directions,
  // or it will not match a skewed body.
  GYX_error PasteBy(Tag tool, const Transform& transform, const GYX_BODY_paste_o_s& how = {}) {
    Tag tag = SLB_null_tag;
    MustSucceed(SLB_TRANSF_create(ToRecord(transform), &tag));
    return GYX_BODY_paste(body, tool, tag, how, &tracking);
  }
  GYX_error Paste(Tag tool, const Vec3& by, const GYX_BODY_paste_o_s& how = {}) {
    // The displacement goes through Placed just as a point does, which is right only while that
    // mapping leaves the origin where it is.
    return PasteBy(tool, Transform::Translation(Placed(by)), how);
  }

  // A boss of radius 10 and height 20, with a blend of 3 at its foot.
  void UseBoss() {
    Use(BlendEdgesAt(MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10, 60)}), {{60, 30, 40}}, 3));
  }
  Tags Boss() const { return Faces({{60, 30, 50}, {50, 30, 60}}); }
  // A point in the middle of the blend round a boss centred at x. The blend's section is centred
  // 13 out and 43 up, and the point lies 3 from there, diagonally towards the corner. For x = 50
  // it is near (60.88, 30, 40.88).
  Tag Foot(double x) const { return Face({x + 13 - 3 / std::sqrt(2), 30, 43 - 3 / std::sqrt(2)}); }
  // The volume that the blend adds, by Pappus. The square from radius 10 to 13 sweeps 2 * pi * 9 *
  // 11.5 = 207 pi. The quarter disc cut from it has area 9 pi / 4 and its centroid at 13 - 4 / pi,
  // so it sweeps 58.5 pi^2 - 18 pi. The difference is about 129.5.
  static constexpr double kFoot = 225 * kPi - 58.5 * kPi * kPi;

  // A pad of 20 by 20 with upright corners blended at 5, and its foot blended at 3 all round, so
  // that the foot runs round the corners' blends.
  void UseRoundedPad() {
    // The uprights are blended first. Only then is the pad's outline smooth, so that the single
    // point at its foot is enough to blend all the way round.
    Use(BlendEdgesAt(BlendEdgesAt(AddPad(MakeBlock(100, 60, 20), {40, 20, 20}, {60, 40, 35}),
                                  {{40, 20, 27}, {60, 20, 27}, {60, 40, 27}, {40, 40, 27}}, 5),
                     {{50, 20, 20}}, 3));
  }
  // The four sides and the top, without any blends.
  Tags Pad() const {
    return Faces({{40, 30, 30}, {60, 30, 30}, {50, 20, 30}, {50, 40, 30}, {50, 30, 35}});
  }
  // Gives each face a group of its own, labelled by its place in the list.
  void Name(const Tags& faces) {
    Editor editor;
    for (int label = 1; Tag face : faces) editor.MakeGroup(body, {{face, label++}});
    editor.Commit();
  }
  // Where each label of those groups is found.
  static std::map<int, Tag> Named(Tag in) {
    // Labels must be unique within the body: one met on a second face fails the test, and the map
    // keeps the first. One face may hold several labels, as happens when blends are merged.
    std::map<int, Tag> faces;
    for (Tag face : BodyFaces(in)) {
      for (Tag group : GroupsOf(face)) {
        if (gyx::KindOf(group) != gyx::ItemKind::kNone) continue;  // The toolkit's own.
        for (const GroupMember& member : GroupMembers(group)) {
          EXPECT_EQ(member.entity, face);
          EXPECT_TRUE(faces.emplace(member.label, face).second) << member.label;
        }
      }
    }
    return faces;
  }
};

TEST_P(PasteTest, ABossMovesWithItsBlendAndItsGroups) {
  UseBoss();
  // Along the top face it fits as it is. Raised or sunk, it is trimmed and blended again.
  for (double rise : {0.0, 5.0, -5.0}) {
    Editor editor;
    // The group is on the blend, which is not among the faces handed to Cut, so this also shows
    // that a blend takes its groups along.
    editor.MakeGroup(body, {{Foot(50), 7}});
    editor.Commit();
    const Tag tool = Cut(Boss());
    EXPECT_TRUE(IsValidSolid(body, 240000));
    const Tags toolFaces = BodyFaces(tool);
    ASSERT_THAT(toolFaces, SizeIs(3));

    const GYX_error error = Paste(tool, {20, 0, rise});
    ASSERT_EQ(error, GYX_ERROR_none_c) << rise;
    ASSERT_THAT(GroupsOf(Foot(70)), SizeIs(1));
    EXPECT_THAT(GroupMembers(GroupsOf(Foot(70))[0]), ElementsAre(GroupMember{Foot(70), 7}));
    // Pasting uses up nothing of the tool: its faces are the same ones as before.
    EXPECT_EQ(BodyFaces(tool), toolFaces);
    for (Tag face : toolFaces) EXPECT_TRUE(IsTracked(GYX_track_created_c, face));
    // Faces that were made on the way and then trimmed or blended away must not be left in the
    // records as products.
    for (const auto& record : tracking.records) {
      EXPECT_TRUE(std::ranges::all_of(record.products, IsLive));
    }
    for (Tag each : {tool, body}) {
      bool isTool = false;
      MustSucceed(GYX_BODY_is_paste_tool(each, {}, &isTool));
      EXPECT_EQ(isTool, each == tool);
    }
    // The boss stands 20 + rise above the top, so at a rise of 5 it adds 2500 pi. The blend's
    // volume does not depend on the height.
    EXPECT_TRUE(Gives(error, 9, 240000 + (2000 + 100 * rise) * kPi + kFoot));
  }
}

TEST_P(PasteTest, OptionsDropTheBlendOrTurnTheBossIntoAHole) {
  UseBoss();
  EXPECT_TRUE(Gives(Paste(Cut(Boss()), {20, 0, 0}, {.reblend = GYX_paste_reblend_no_c}), 8,
                    240000 + 2000 * kPi));
  // A copy leaves the blend behind, but remembers its radius.
  EXPECT_TRUE(Gives(Paste(Copy(Boss()), {30, 0, 0}), 12, 240000 + 2 * (2000 * kPi + kFoot)));
  // Reflected in the plane of the top face, the boss points down into the block. Subtracted, it is
  // a hole 20 deep whose blend rounds the mouth and takes away kFoot more.
  const Transform mirror = Transform::Reflection(Placed({0, 0, 40}), Placed({0, 0, 1}));
  EXPECT_TRUE(Gives(PasteBy(Cut(Boss()), mirror, {.type = GYX_paste_subtract_c}), 9,
                    240000 - 2000 * kPi - kFoot));

  const Tag tool = Copy(Boss());
  EXPECT_EQ(Paste(tool, {300, 0, 0}), GYX_ERROR_no_overlap_c);
  EXPECT_TRUE(KeepsTopology());
}

// Only exact geometry is pasted: asked to paste as the bodies are, the paste is exact, and a mesh
// or another value in a field held for later use is refused before anything changes.
TEST_P(PasteTest, GeometryAsTheBodiesAreIsExactAndHeldFieldsTakeOneValue) {
  UseBoss();
  const Tag tool = Cut(Boss());
  EXPECT_EQ(Paste(tool, {20, 0, 0}, {.geometry = GYX_paste_mesh_c}), GYX_ERROR_wrong_body_type_c);
  EXPECT_EQ(Paste(tool, {20, 0, 0}, {.reserved_flag = true}), GYX_ERROR_bad_option_c);
  EXPECT_EQ(Paste(tool, {20, 0, 0}, {.reserved = static_cast<GYX_paste_reserved>(50351)}),
            GYX_ERROR_bad_option_c);
  EXPECT_TRUE(IsValidSolid(body, 240000));
  // The same tool is pasted here after three refusals, so a refusal must leave the tool usable as
  // well as the body unchanged.
  EXPECT_TRUE(Gives(Paste(tool, {20, 0, 0}, {.geometry = GYX_paste_as_bodies_c}), 9,
                    240000 + 2000 * kPi + kFoot));
}

TEST_P(PasteTest, BlendsAreMadeAgainInMitresInChainsAndAtTheirEnds) {
  // Sunk by 2, each must equal the same feature made 2 deeper.
  struct Case {
    std::function<Tag(double floor)> make;
    std::vector<SLB_vector_s> blended;
  };
  // The cases are a pocket whose four blends meet in mitres, a slot whose one picked edge leads
  // all the way round, and a groove whose blends end on the block's sides.
  const Case cases[] = {
      {[](double z) { return MakeBlockWith(100, 60, 40, {RectangularInset(30, 20, 70, 40, z)}); },
       {{50, 20, 40}, {50, 40, 40}, {30, 30, 40}, {70, 30, 40}}},
      {[](double z) { return MakeBlockWith(100, 60, 40, {SlotInset(30, 70, 30, 10, z)}); },
       {{50, 20, 40}}},
      {[](double z) {
         return CutPocket(MakeBlock(100, 60, 40), {40, -1, z}, {60, 61, 41});
       },
       {{40, 30, 40}}},
  };
  for (const auto& [make, blended] : cases) {
    // The reference has its floor at 28, which is where a floor at 30 comes to when sunk by 2. The
    // shift of 4 along x changes neither face count nor volume.
    const Tag deeper = BlendEdgesAt(make(28), blended, 3);
    Use(BlendEdgesAt(make(30), blended, 3));
    const Tag floor = Face({50, 30, 30});
    Tags faces = NeighboursOf(floor);
    // The groove's floor also borders the block's two end faces, which must stay on the body. In
    // the other cases these faces are not neighbours of the floor and nothing is erased.
    std::erase_if(faces, [&](Tag face) {
      return face == Face({50, 0, 5}) || face == Face({50, 60, 5});
    });
    faces.push_back(floor);
    EXPECT_TRUE(
        Gives(Paste(Cut(faces), {4, 0, -2}), std::ssize(BodyFaces(deeper)), BodyVolume(deeper)));
  }
}

TEST_P(PasteTest, AGrooveIsExtendedAcrossAllTheFacesThatItMeets) {
  Use(CutPocket(MakeBlock(100, 60, 40), {40, -1, 30}, {60, 61, 41}));
  const auto groove = [&] { return Faces({{40, 30, 35}, {50, 30, 30}, {60, 30, 35}}); };
  // Moved by 7 along y, the groove falls short of one side and overshoots the other. Sunk by 5,
  // its walls stop at 35. It must be stretched to run the full 60 at a depth of 15, and it splits
  // the top, which gives the tenth face.
  EXPECT_TRUE(Gives(Paste(Cut(groove()), {25, 7, -5}), 10, 240000 - 20 * 60 * 15));
  const Transform quarterTurn =
      Transform::Rotation(Placed({50, 30, 0}), Placed({0, 0, 1}), kPi / 2);
  // Turned, the groove spans only x = 20 to 80 and has to grow by 20 at either end.
  EXPECT_TRUE(Gives(PasteBy(Cut(groove()), quarterTurn), 10, 240000 - 20 * 100 * 10));
}

TEST_P(PasteTest, ABossAndAHoleLandOnBothLevelsOfAStep) {
  Use(CutPocket(MakeBlockWith(100, 60, 40, {RoundInset(15, 15, 5, 60), RoundInset(15, 45, 5)}),
                {50, -1, 30}, {101, 61, 41}));
  // The cut takes 50 * 60 * 10 from 240000. The boss and the hole are counted apart from this.
  const double step = 210000;
  // Centred on the step at x = 50, the boss is 20 high on one half and 30 on the other, 25 on
  // average. The 40 is the hole that stays behind. The boss also splits the step's upright face in
  // two, which gives the twelfth face.
  EXPECT_TRUE(Gives(Paste(Cut(Faces({{20, 15, 50}, {15, 15, 60}})), {35, 0, 0}), 12,
                    step + 25 * kPi * (25 - 40)));
  // Here the hole is 40 deep on one half and 30 on the other, 35 on average, while the boss keeps
  // its height of 20.
  EXPECT_TRUE(
      Gives(Paste(Cut(Faces({{20, 45, 20}})), {35, 0, 0}), 12, step + 25 * kPi * (20 - 35)));
}

TEST_P(PasteTest, WhatRunsOverAnEdgeOrThroughTheBodyIsRepaired) {
  Use(MakeBlockWith(100, 60, 40,
                    {RoundInset(20, 30, 10, 60), RectangularInset(50, 20, 70, 40, 30)}));
  const auto pocket = [&] {
    return Faces({{50, 30, 35}, {70, 30, 35}, {60, 20, 35}, {60, 40, 35}, {60, 30, 30}});
  };
  const double withBoss = 240000 + 2000 * kPi;
  // Half of the boss hangs over the edge at x = 0. It keeps its full volume and gains an
  // underside, the fourteenth face. The 4000 is the pocket.
  EXPECT_TRUE(
      Gives(Paste(Cut(Faces({{30, 30, 50}, {20, 30, 60}})), {-20, 0, 0}), 14, withBoss - 4000));
  // Half of the pocket lies beyond x = 100, so it takes away 2000 and loses one wall.
  EXPECT_TRUE(Gives(Paste(Cut(pocket()), {40, 0, 0}), 12, withBoss - 2000));
  // The floor would be at -5, below the block, so the pocket becomes a hole right through of 20 *
  // 20 * 40.
  EXPECT_TRUE(Gives(Paste(Cut(pocket()), {0, 0, -35}), 12, withBoss - 16000));
}

TEST_P(PasteTest, AToolIsScaledWithItsPlacement) {
  Use(MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10, 60)}));
  // Scaling about the centre of the boss's base keeps it standing on the top. Radius 20 and height
  // 40 give 16000 pi, eight times the volume.
  EXPECT_TRUE(Gives(PasteBy(Cut(Boss()), Transform::Scaling(Placed({50, 30, 40}), 2)), 8,
                    240000 + 16000 * kPi));
}

TEST_P(PasteTest, APlainSolidIsAddedOrSubtracted) {
  Use(MakeBlock(100, 60, 40));
  // The cube must be turned as the body is, because the placement given to Paste only moves it.
  const auto cube = [&] {
    const Tag made = MakeBlock(10, 10, 10);
    return GetParam() ? TurnSkew(made) : made;
  };
  // Half of the cube stands out of the top and adds 500. Wholly inside, it adds nothing, but
  // subtracted it leaves a closed void with 6 faces of its own.
  EXPECT_TRUE(Gives(Paste(cube(), {20, 20, 35}), 11, 240500));
  EXPECT_TRUE(Gives(Paste(cube(), {20, 20, 10}), 6, 240000));
  EXPECT_TRUE(Gives(Paste(cube(), {20, 20, 10}, {.type = GYX_paste_subtract_c}), 12, 239000));
}

// The foot of the rounded pad runs round the blends of its uprights. Each face of that chain is
// made again on the new foot and keeps its groups, which is what references follow.
TEST_P(PasteTest, EachBlendOfAChainRoundTheCornersKeepsItsGroups) {
  UseRoundedPad();
  const Tags pad = Pad();
  const Tag floor = Face({5, 5, 20});
  Tags foot = gyx::DependentBlendsOf(pad);
  // The pad's dependent blends include those of its uprights, which border the foot but not the
  // floor. What is left is four straight blends and four round the corners.
  std::erase_if(foot, [&](Tag blend) { return !std::ranges::count(NeighboursOf(blend), floor); });
  ASSERT_THAT(foot, SizeIs(8));
  const double volume = BodyVolume(body);

  // Raised or sunk, the foot is made again; in place, the tool fits as it is.
  for (double rise : {5.0, -5.0, 0.0}) {
    SCOPED_TRACE(rise);
    // The tags in foot and pad were found once, before the loop, so each turn needs the body back
    // with the same faces that it had at the start.
    Name(foot);
    const Tag tool = Cut(pad);
    const std::map<int, Tag> before = Named(tool);
    ASSERT_THAT(before, SizeIs(8));
    const std::size_t cutFaces = BodyFaces(body).size();
    // A paste that misses the body must leave everything as the cut left it: the names on the
    // tool, none on the body and the same number of faces.
    EXPECT_EQ(Paste(tool, {300, 0, 0}), GYX_ERROR_no_overlap_c);
    EXPECT_EQ(Named(tool), before);
    EXPECT_THAT(Named(body), testing::IsEmpty());
    EXPECT_EQ(BodyFaces(body).size(), cutFaces);

    ASSERT_EQ(Paste(tool, {0, 0, rise}), GYX_ERROR_none_c);
    const std::map<int, Tag> after = Named(body);
    ASSERT_THAT(after, SizeIs(8));
    for (const auto& [label, face] : after) {
      EXPECT_EQ(SurfaceOf(face).Kind(), SurfaceOf(before.at(label)).Kind()) << label;
      EXPECT_TRUE(std::ranges::any_of(tracking.records, [&](const auto& record) {
        return record.type == GYX_track_created_c &&
               std::ranges::equal(record.sources, std::array{before.at(label)}) &&
               std::ranges::equal(record.products, std::array{face});
      })) << label;
    }
    // The pad, of 20 by 20 with corners of 5, grows or shrinks by the rise.
    EXPECT_TRUE(Gives(GYX_ERROR_none_c, 23, volume + rise * (300 + 25 * kPi)));
  }
}

// ---- Patches ----

class PatchTest : public PasteTest {
 protected:
  // Each pair holds a face of the body and the tool's face that it is to become. Without pairs the
  // mapping is switched off, and which face goes where is left to the call.
  static GYX_FACE_change_s Patch(Tag tool, std::vector<std::pair<Tag, Tag>> pairs = {}) {
    const auto mapping = pairs.empty() ? GYX_patch_mapping_no_c : GYX_patch_mapping_yes_c;
    return {GYX_FACE_change_patch_s{{tool}, {mapping, std::move(pairs)}}};
  }

  // A sheet of the faces of a solid at the points.
  static Tag SheetOf(Tag solid, std::initializer_list<SLB_vector_s> points) {
    Tags faces;
    for (const SLB_vector_s& point : points) faces.push_back(FaceAt(solid, point));
    const Tag sheet = Copy(faces);
    // The sheet is turned only after the faces have been found, so the points are those of the
    // upright solid. A later search on the sheet itself needs Placed points.
    return GetParam() ? TurnSkew(sheet) : sheet;
  }
};

TEST_P(PatchTest, AFeatureFollowsItsToolWhileTheFaceUnderItMoves) {
  UseBoss();
  const Tags boss = Boss();
  const Tag foot = Foot(50);
  const Tag tool = SheetOf(MakeCylinder(10, 30, {75, 30, 40}), {{85, 30, 50}, {75, 30, 70}});
  const Tag wall = FaceAt(tool, ToRecord(Placed({85, 30, 50})));
  const Tag end = FaceAt(tool, ToRecord(Placed({75, 30, 70})));
  // All in one call, the boss goes to x = 75, its top goes to 70 and the face under it rises to
  // 45. That leaves a boss 25 high on a block of 270000.
  const GYX_error error = Change({{boss[0], Patch(tool, {{boss[0], wall}})},
                                  {boss[1], Patch(tool, {{boss[1], end}})},
                                  {foot, Reblend()},
                                  {Face({5, 5, 40}), Move({0, 0, 5})}});
  ASSERT_EQ(error, GYX_ERROR_none_c);
  // The pairs let the side and the end keep their own tags, in the same order.
  EXPECT_EQ(Faces({{85, 30, 60}, {75, 30, 70}}), boss);
  EXPECT_TRUE(IsLive(foot));
  EXPECT_TRUE(IsTracked(GYX_track_replaced_c, wall));
  EXPECT_TRUE(Gives(error, 9, 270000 + 2500 * kPi + kFoot));
}

// A tool with sharp corners takes the place of the rounded pad. The corners' blends go. The foot's
// blends round them have no edge of their own any more: each goes into the first blend of the foot
// with what named it, while the foot's other blends stay as they were.
TEST_P(PatchTest, TheFootRoundRoundCornersGoesIntoTheFootWhenTheCornersGoSharp) {
  UseRoundedPad();
  const Tags pad = Pad();
  const Tags blends = gyx::DependentBlendsOf(pad);
  ASSERT_THAT(blends, SizeIs(12));
  // The sheet has the sides and top of a sharp block that reaches z = 45, but no bottom. At x =
  // 300 it lies clear of the body, and at 40 it fits round the old pad.
  const auto tool = [&](double x) {
    return Patch(SheetOf(
        MakeBlock(20, 20, 25, {x, 20, 20}),
        {{x, 30, 30}, {x + 20, 30, 30}, {x + 10, 20, 30}, {x + 10, 40, 30}, {x + 10, 30, 45}}));
  };
  const auto patching = [&](const GYX_FACE_change_s& patch) {
    FaceChanges changes;
    for (Tag face : pad) changes.push_back({face, patch});
    return Change(changes);
  };
  Name(blends);
  const std::map<int, Tag> before = Named(body);
  // The kinds are noted beforehand, since some of these blends are gone after the change and can
  // no longer be asked.
  std::map<Tag, SurfaceKind> kinds;
  for (Tag blend : blends) kinds[blend] = SurfaceOf(blend).Kind();
  EXPECT_TRUE(IsRefused(patching(tool(300))));
  EXPECT_EQ(Named(body), before);

  ASSERT_EQ(patching(tool(40)), GYX_ERROR_none_c);
  const std::map<int, Tag> after = Named(body);
  std::set<Tag> heirs;
  for (const auto& [label, face] : before) {
    SCOPED_TRACE(label);
    switch (kinds.at(face)) {
      case SurfaceKind::kCylinder:
        // A foot blend stays; an upright's blend goes with what named it.
        if (IsLive(face)) {
          EXPECT_EQ(after.at(label), face);
        } else {
          EXPECT_FALSE(after.contains(label));
          EXPECT_TRUE(IsTracked(GYX_track_deleted_c, face));
        }
        break;
      case SurfaceKind::kTorus: {
        EXPECT_FALSE(IsLive(face));
        ASSERT_TRUE(after.contains(label));
        const Tag heir = after.at(label);
        heirs.insert(heir);
        EXPECT_EQ(SurfaceOf(heir).Kind(), SurfaceKind::kCylinder);
        EXPECT_TRUE(std::ranges::any_of(tracking.records, [&](const auto& record) {
          return record.type == GYX_track_merged_c && std::ranges::count(record.sources, face) &&
                 std::ranges::equal(record.products, std::array{heir});
        }));
        break;
      }
      default:
        ADD_FAILURE() << "not a blend";
    }
  }
  // All four corner blends share one heir. The 8 labels left are those of the four straight foot
  // blends and of the four corners, so the heir carries five of them.
  EXPECT_THAT(heirs, SizeIs(1));
  EXPECT_THAT(after, SizeIs(8));
  const Tag sharp = BlendEdgesAt(AddPad(MakeBlock(100, 60, 20), {40, 20, 20}, {60, 40, 45}),
                                 {{50, 20, 20}, {50, 40, 20}, {40, 30, 20}, {60, 30, 20}}, 3);
  EXPECT_TRUE(Gives(GYX_ERROR_none_c, std::ssize(BodyFaces(sharp)), BodyVolume(sharp)));
}

TEST_P(PatchTest, TheTopTakesTheShapeOfASheetWhicheverWayThatFaces) {
  Use(MakeBlock(100, 60, 40));
  const Tag top = Face({50, 30, 40});
  // This is the underside of a small block, so it faces down, against the top that it replaces. It
  // covers only 10 by 10 and has to be extended to the whole top at 50.
  const Tag flat = SheetOf(MakeBlock(10, 10, 10, {0, 0, 50}), {{5, 5, 50}});
  EXPECT_TRUE(Gives(Change({{top, Patch(flat)}}), 6, 300000));

  const Tag house = MakeProfiledBar({{-50, 0}, {150, 0}, {150, 30}, {50, 60}, {-50, 30}}, 100);
  MoveBody(house, {0, -20, 0});
  const Tag roof = SheetOf(house, {{0, 30, 45}, {100, 30, 45}});
  // The roof rises from 45 at either end to 60 in the middle, 52.5 on average. One face is
  // replaced by two, so no pairs are given.
  EXPECT_TRUE(Gives(Change({{top, Patch(roof)}}), 7, 100 * 60 * 52.5));
  EXPECT_TRUE(IsTracked(GYX_track_deleted_c, top));
}

TEST_P(PatchTest, TwoFeaturesFollowTwoToolsAndSpareTheFacesToKeep) {
  Use(MakeBlockWith(100, 60, 40, {RoundInset(20, 30, 10, 60), RoundInset(70, 30, 3, 50)}));
  const Tags boss = Faces({{30, 30, 50}, {20, 30, 60}}), pin = Faces({{73, 30, 45}, {70, 30, 50}});
  const auto bossAt = [](double x) {
    return Patch(SheetOf(MakeCylinder(10, 20, {x, 30, 40}), {{x + 10, 30, 50}, {x, 30, 60}}));
  };
  const GYX_FACE_change_s near = bossAt(30),
                          wider = Patch(SheetOf(MakeCylinder(4, 15, {80, 30, 40}),
                                                {{84, 30, 45}, {80, 30, 55}}));
  // The boss keeps its size, and the pin becomes 4 in radius and 15 high: 2000 + 240 = 2240.
  EXPECT_TRUE(Gives(Change({{boss[0], near}, {boss[1], near}, {pin[0], wider}, {pin[1], wider}}),
                    10, 240000 + 2240 * kPi));

  GYX_FACE_change_s over = bossAt(70);
  options.grow = GYX_grow_auto_c;
  options.distant_clash = GYX_distant_clash_repair_c;
  // At x = 70 the boss covers the pin altogether, so the pin's two faces go. Naming them as faces
  // to keep makes the same change impossible.
  EXPECT_TRUE(Gives(Change({{boss[0], over}, {boss[1], over}}), 8, 240000 + 2000 * kPi));
  over.As<GYX_FACE_change_patch_s>()->options.kept_faces = pin;
  EXPECT_TRUE(IsRefused(Change({{boss[0], over}, {boss[1], over}})));
}

TEST_P(PatchTest, AFailedCallLeavesNoExtensionInTheReport) {
  // A flat spline for a bottom, which the side outgrows as it moves out.
  BSurface bottom{.u = {2, {0, 0, 0, 1, 1, 1}}, .v = {1, {0, 0, 1, 1}}};
  for (double x : {-1, 30, 101}) {
    for (double y : {-1, 61}) bottom.points.push_back({x, y, 0});
  }
  Use(MakeBlockWith(100, 60, 40, {RoundInset(20, 30, 10, 60), RoundInset(70, 30, 3, 50)}));
  ASSERT_EQ(Change({{Face({50, 30, 0}), Replace(bottom, false)}}), GYX_ERROR_none_c);
  const Tags boss = Faces({{30, 30, 50}, {20, 30, 60}}), pin = Faces({{73, 30, 45}, {70, 30, 50}});
  const Tag tool = SheetOf(MakeCylinder(10, 20, {70, 30, 40}), {{80, 30, 50}, {70, 30, 60}});
  // The two calls differ only in the faces to keep, so the failure is due to them and not to the
  // move of the side.
  const auto overThePin = [&](const Tags& kept) {
    GYX_FACE_change_s over = Patch(tool);
    over.As<GYX_FACE_change_patch_s>()->options.kept_faces = kept;
    return FaceChanges{{boss[0], over}, {boss[1], over}, {Face({100, 30, 20}), Move({20, 0, 0})}};
  };
  options.grow = GYX_grow_auto_c;
  options.distant_clash = GYX_distant_clash_repair_c;
  Tag report = SLB_null_tag;
  MustSucceed(GYX_REPORT_identify(&report));
  // The report is cleared once, here, so that the counts below cover these calls alone.
  MustSucceed(SLB_REPORT_clear(report));
  const auto recordCount = [&] {
    SLB_REPORT_r_s told;
    MustSucceed(SLB_REPORT_ask(report, &told));
    // The count is read out before the answer is freed.
    const int count = told.record_count;
    SLB_REPORT_r_f(&told);
    return count;
  };

  // Every way of patching moves the side first, and then finds the pin gone.
  EXPECT_NE(Change(overThePin(pin)), GYX_ERROR_none_c);
  EXPECT_EQ(recordCount(), 0);
  EXPECT_EQ(Change(overThePin({})), GYX_ERROR_none_c);
  // The one record comes from the second call, since the count was still 0 after the first.
  EXPECT_EQ(recordCount(), 1);
}

INSTANTIATE_STRAIGHT_AND_SKEW(PasteTest);
// PatchTest inherits the helpers of PasteTest but is a suite of its own, so its tests need their
// own instantiation to run.
INSTANTIATE_STRAIGHT_AND_SKEW(PatchTest);

}  // namespace
