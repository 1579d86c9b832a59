// The pieces of tipping that need no running configure: the candidate filters, the geometric tests
// of dual conditions and relation directions, and the corner at which an unstable vertex is held.

#include <gmock/gmock.h>

#include <set>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/framework/tipping_condition.h"
#include "configure/framework/tipping_point_data.h"
#include "model/datums/virtual_vertex_foundation.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

constexpr int kSolverVersion = 530002;

using TippingSupportTest = SessionTest;

PivotVertexData PivotAt(Tag vertex, double distance, std::vector<Tag> faces = {}) {
  PivotVertexData pivot;
  pivot.vertex = vertex;
  pivot.distance = distance;
  pivot.adjacentEntities = std::move(faces);
  return pivot;
}

std::vector<Tag> VerticesOf(const std::vector<PivotVertexData>& pivots) {
  std::vector<Tag> vertices;
  for (const PivotVertexData& pivot : pivots) vertices.push_back(pivot.vertex);
  return vertices;
}

TEST_F(TippingSupportTest, EdgesThatShareAVertexTouchOnlyThere) {
  const SLB_tag body = block.GetTag();
  const Tag front = EdgeAt(body, {5, 0, 4});
  const Tag right = EdgeAt(body, {10, 3, 4});
  const Tag back = EdgeAt(body, {5, 6, 4});
  const Tag earlier = VertexAt(body, {0, 0, 0});

  std::set<Tag> vertices{earlier};
  // Faces are no edges and are passed over; the set is added to.
  ConfigureManager2::FindEdgeContactVertices(session, {{front}, {top}}, {{right}, {back}},
                                             vertices);
  EXPECT_THAT(vertices, UnorderedElementsAre(earlier, VertexAt(body, {10, 0, 4})));

  std::set<Tag> apart;
  ConfigureManager2::FindEdgeContactVertices(session, {{front}}, {{back}}, apart);
  EXPECT_TRUE(apart.empty());
}

TEST_F(TippingSupportTest, AKnownTippingPointAmongTheNearestPivotsGoesFirst) {
  const SLB_tag body = block.GetTag();
  const Tag v1 = VertexAt(body, {0, 0, 4});
  const Tag v2 = VertexAt(body, {10, 0, 4});
  const Tag v3 = VertexAt(body, {10, 6, 4});
  const Tag v4 = VertexAt(body, {0, 6, 4});
  const std::vector<PivotVertexData> tied = {PivotAt(v1, 5), PivotAt(v2, 5), PivotAt(v3, 5),
                                             PivotAt(v4, 2)};

  Solver solver(session, nullptr, true, kSolverVersion);
  std::vector<PivotVertexData> pivots = tied;
  EXPECT_TRUE(ConfigureManager2::PreferPivotsWithTippingPoints(&solver, pivots));
  EXPECT_THAT(VerticesOf(pivots), ElementsAre(v1, v2, v3, v4));

  solver.StoreTippingPoint(TippingPointData(v2, top, false, false, true));
  EXPECT_TRUE(ConfigureManager2::PreferPivotsWithTippingPoints(&solver, pivots));
  EXPECT_THAT(VerticesOf(pivots), ElementsAre(v2, v3, v4));

  // A known point that is not among the nearest changes nothing.
  pivots = {PivotAt(v1, 5), PivotAt(v2, 2)};
  EXPECT_TRUE(ConfigureManager2::PreferPivotsWithTippingPoints(&solver, pivots));
  EXPECT_THAT(VerticesOf(pivots), ElementsAre(v1, v2));
}

TEST_F(TippingSupportTest, WithoutPendingOperationsEveryPivotIsKept) {
  OperationsManager operations;
  std::vector<PivotVertexData> pivots = {PivotAt(1, 3, {top}), PivotAt(2, 1)};
  EXPECT_TRUE(ConfigureManager2::RemovePivotsOnReplacedFaces(&operations, pivots));
  EXPECT_THAT(VerticesOf(pivots), ElementsAre(1, 2));
}

TEST_F(TippingSupportTest, TheEntitiesOfACylinderTipParallelOnlyWhenBothArePlanesAlike) {
  const SLB_tag cylinder = MakeCylinder(2, 5, {20, 0, 0});
  const Tag round = FaceAt(cylinder, {22, 0, 2});
  const Tag cap = FaceAt(cylinder, {20, 0, 5});
  const Tag base = FaceAt(cylinder, {20, 0, 0});
  EXPECT_TRUE(ConfigureManager2::TippingEntitiesAreParallel(round, cap, base));
  EXPECT_TRUE(ConfigureManager2::TippingEntitiesAreParallel(round, top, bottom));
  EXPECT_FALSE(ConfigureManager2::TippingEntitiesAreParallel(round, top, side));
  // Only a cylinder or a circle seed is looked at.
  EXPECT_FALSE(ConfigureManager2::TippingEntitiesAreParallel(top, cap, base));
}

TEST_F(TippingSupportTest, ASymmetricRelationWantsItsDirectionsAcrossEachOther) {
  const Tag middle = utils.PlaneCreate({0, 0, 2}, Dir::ZAxis(), nullptr, block);
  Relation* symmetric =
      Relation::Create(session, RelationTypeSymmetric, Refs({top, bottom, middle}));
  Relation* parallel = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  ASSERT_TRUE(symmetric);
  ASSERT_TRUE(parallel);

  EXPECT_TRUE(
      ConfigureManager2::RelationDirectionsAreCompatible(Dir::XAxis(), symmetric, Dir::ZAxis()));
  EXPECT_FALSE(
      ConfigureManager2::RelationDirectionsAreCompatible(Dir::ZAxis(), symmetric, Dir::ZAxis()));
  // Other relations, and objects that are no relations, are never compatible.
  EXPECT_FALSE(
      ConfigureManager2::RelationDirectionsAreCompatible(Dir::XAxis(), parallel, Dir::ZAxis()));
  EXPECT_FALSE(
      ConfigureManager2::RelationDirectionsAreCompatible(Dir::XAxis(), Ref(top), Dir::ZAxis()));
  EXPECT_FALSE(
      ConfigureManager2::RelationDirectionsAreCompatible(Dir::XAxis(), nullptr, Dir::ZAxis()));
}

TEST_F(TippingSupportTest, DualWeightsNeedTheSameProfileReferences) {
  const TippingCondition a = TippingCondition::CreateTippingCondition({top}, side);
  TippingCondition b = TippingCondition::CreateTippingCondition({top}, bottom);
  double first = -1.0;
  double second = -1.0;
  EXPECT_FALSE(
      ConfigureManager2::ComputeDualConditionTippingWeights(session, a, b, 0, 1, first, second));
  // References of a solid are not those of a profile.
  b.SetReferenceEntities({{side}});
  TippingCondition c = a;
  c.SetReferenceEntities({{side}});
  EXPECT_FALSE(
      ConfigureManager2::ComputeDualConditionTippingWeights(session, c, b, 0, 1, first, second));
  EXPECT_EQ(first, -1.0);
  EXPECT_EQ(second, -1.0);
}

// ---- The corner that holds an unstable vertex

using UnstableVertexTest = SessionTest;

TEST_F(UnstableVertexTest, AVertexWithoutBlendsIsHeldWhereItIs) {
  const Tag corner = VertexAt(block.GetTag(), {10, 6, 4});
  PivotVertexData pivot;
  bool usable = false;
  ASSERT_TRUE(VirtualVertexFoundation::s_findVirtualVertexDataForUnstableVertex(
      session, nullptr, {corner}, top, true, false, pivot, usable));
  EXPECT_TRUE(usable);
  EXPECT_FALSE(pivot.isVirtual);
  EXPECT_EQ(pivot.vertex, corner);
  EXPECT_EQ(pivot.adjacentEntities.size(), 3u);
}

TEST_F(UnstableVertexTest, WithoutLookingBehindBlendsTheVertexItselfHoldsAndOnlyVerticesDo) {
  const SLB_tag blended = MakeBlendedBlock(10, 6, 4, 1);
  const Tag front = FaceAt(blended, {5, 0, 2});
  const Tag end = VertexAt(blended, {9, 0, 4});
  session->MakeModelDataCache(true);

  PivotVertexData pivot;
  bool usable = false;
  ASSERT_TRUE(VirtualVertexFoundation::s_findVirtualVertexDataForUnstableVertex(
      session, nullptr, {end}, front, false, false, pivot, usable));
  EXPECT_TRUE(usable);
  EXPECT_FALSE(pivot.isVirtual);
  EXPECT_EQ(pivot.vertex, end);

  EXPECT_FALSE(VirtualVertexFoundation::s_findVirtualVertexDataForUnstableVertex(
      session, nullptr, {front}, front, true, false, pivot, usable));
}

}  // namespace
}  // namespace ZELMOUNIT017
