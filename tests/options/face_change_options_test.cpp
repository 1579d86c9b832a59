/*
 * Checks how FaceChangeOptions gathers edge, vertex and help entries into the record that
 * GetGYXOptions gives out. Entries arrive by direct calls, by Merge from another
 * FaceChangeOptions, or from a ReplaceOptions through SetUpGYXFaceChangeOptions, which swaps
 * entities for their alternates on the way. The tests fill the options one of these ways and then
 * read the record back, looking at which entry wins when two name the same edge or vertex and at
 * how long the transforms last.
 */
#include "options/face_change_options.h"

#include "options/replace_options.h"
#include "support/engine/session_test.h"
#include "update/geometry_change.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using FaceChangeOptionsTest = SessionTest;

TEST_F(FaceChangeOptionsTest, AResizedEdgeGetsACircleAndATransformThatGoesWithTheOptions) {
  const Tag rim = EdgeAt(MakeCylinder(2, 5), {2, 0, 5});
  GeometryChangeForUpdate change;
  change.SetChange(kChangeRadius);
  change.SetRadius(0.5);
  const Tag edge = EdgeAt(block.GetTag(), {10, 3, 4});
  Tag transform = kNullTag;
  {
    FaceChangeOptions options;
    options.AddEdgeGeometryChange(rim, change, 0);
    // The rim already has an entry from the call above, so this adds none: three calls leave two
    // entries, and the first keeps its null transform.
    options.AddFaceChange(rim, side, 0, 0, kNullTag, EdgeSenseTypeForward);
    options.AddFaceChange(edge, side, 1, 0, utils.TransfCreateTranslation({0, 0, 1}),
                          EdgeSenseTypeReversed);
    const auto& entries = options.GetGYXOptions().edge_changes;
    ASSERT_EQ(entries.size(), 2u);
    double radius = 0;
    EXPECT_EQ(utils.GetGeometryData(entries[0].entity, {.radius = &radius}), EntityClass::kCircle);
    // The change is added to the radius the edge has: 2 + 0.5.
    EXPECT_EQ(radius, 2.5);
    EXPECT_EQ(entries[0].transform, kNullTag);
    EXPECT_TRUE(entries[1].reversed);
    transform = entries[1].transform;
    EXPECT_EQ(Xform(transform).translation, Vec(0, 0, 1));
    // Asking for the record again must not append the entries a second time.
    EXPECT_EQ(options.GetGYXOptions().edge_changes.size(), 2u);
  }
  // The options own the transform handed to them, so its tag is dead once the block ends.
  EXPECT_FALSE(utils.IsEntity(transform));
}

TEST_F(FaceChangeOptionsTest, MergingDropsAChainThatSharesAnEdge) {
  FaceChangeOptions target, source;
  target.AddFaceChange(1, 10, 0, 0, kNullTag, EdgeSenseTypeUnset);
  target.AddVertexPosition(5, {1, 0, 0}, 0);
  // The first chain shares edge 1 with the target and is dropped whole, edge 2 included; the chain
  // of edge 3 is added. Likewise vertex 5 keeps the target's position, and vertex 6 is new.
  source.SetUpReplaceEdgeChangeData({{{.edges = {2, 1}}}, {{.edges = {3}}}});
  source.AddVertexPosition(5, {2, 0, 0}, 0);
  source.AddVertexPosition(6, {3, 0, 0}, 0);
  target.Merge(source);

  const GYX_FACE_change_o_s& record = target.GetGYXOptions();
  ASSERT_EQ(record.edge_changes.size(), 2u);
  EXPECT_THAT(record.edge_changes[1].edges, ElementsAre(3));
  ASSERT_EQ(record.vertex_changes.size(), 2u);
  EXPECT_EQ(record.vertex_changes[0].position.x, 1);
  EXPECT_TRUE(target.HasVertexPosition(6));
}

TEST_F(FaceChangeOptionsTest, AnEntityWithoutASingleAlternateTakesItsValuesWithIt) {
  ZELMO::StaticData::Settings().getAlternateBody = [](int, int&) {};
  // Entity 1 has two alternates, which is no clear answer, so it is left out; any other maps to
  // itself plus 100. Positions, tolerances and help points pair with entities by position and must
  // be dropped in step, or 102 would get the values of 1.
  ZELMO::StaticData::Settings().getAlternateEntities = [](int entity, int, ZELMO::Array<int>& out) {
    out = entity == 1 ? ZELMO::Array<int>{7, 8} : ZELMO::Array<int>{entity + 100};
  };
  ReplaceOptions replace(nullptr);
  replace.SetEdgeChangeData({{.edges = {1, 2}, .method = EdgeChangeMethodTypeRuled}});
  replace.SetVertexData({1, 2}, {{1, 0, 0}, {2, 0, 0}}, {0.1, 0.2});
  replace.SetEdgeHelp({1, 3}, {{1, 0, 0}, {3, 0, 0}});
  FaceChangeOptions options;
  replace.SetUpGYXFaceChangeOptions(options);

  const GYX_FACE_change_o_s& record = options.GetGYXOptions();
  EXPECT_THAT(record.edge_changes.at(0).edges, ElementsAre(102));
  EXPECT_EQ(record.edge_changes[0].method, GYX_edge_method_ruled_c);
  ASSERT_EQ(record.vertex_changes.size(), 1u);
  EXPECT_EQ(record.vertex_changes[0].vertex, 102);
  EXPECT_EQ(record.vertex_changes[0].position.x, 2);
  EXPECT_EQ(record.vertex_changes[0].tolerance, 0.2);
  EXPECT_EQ(record.edge_help.at(0).point.x, 3);
}

TEST_F(FaceChangeOptionsTest, TheSimpleFormOfEdgesHoldsUntilTheFullOneIsSet) {
  const Tag edge = EdgeAt(block.GetTag(), {10, 3, 4});
  const Tag line = utils.LineCreate({10, 0, 5}, Dir::YAxis());
  auto& replace = *new ReplaceOptions(session);
  replace.SetEdges({edge}, {line}, {}, ReplaceEdgesUseTypeYes);
  const Tag mark = session->CreateMark();
  // Even an empty full form counts as set, so the SetEdges after it has no effect on what
  // GetEdgeChangeData gives.
  replace.SetEdgeChangeData({});
  replace.SetEdges({edge}, {line}, {}, ReplaceEdgesUseTypeYes);
  EXPECT_TRUE(replace.GetEdgeChangeData().empty());

  // Rolling back undoes the full form, and the edges set before the mark count again.
  session->RollToMark(mark);
  FaceChangeOptions options;
  replace.SetUpGYXFaceChangeOptions(options);
  const GYX_edge_change_s& entry = options.GetGYXOptions().edge_changes.at(0);
  EXPECT_THAT(entry.edges, ElementsAre(edge));
  EXPECT_EQ(entry.entity, line);
  EXPECT_EQ(entry.use, GYX_edge_use_yes_c);
}

}  // namespace
}  // namespace ZELMOUNIT017
