#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "model/parts/part.h"
#include "model/parts/profile.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/core/solver_relation.h"
#include "solver/graph/bond.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "solver/graph/help_data.h"
#include "solver/graph/set.h"
#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

// An operation's solver over the test block, with nothing in it yet.
class SolverRelationTest : public SessionTest {
 protected:
  static constexpr int kSolverVersion = 530002;

  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
};

TEST_F(SolverRelationTest, ARigidRelationBecomesOneRigidGroupAndIsAddedOnlyOnce) {
  Relation* rigid = Relation::Create(session, RelationTypeRigid,
                                     std::vector<ReferenceBase*>{Ref(top), Ref(side)});
  ASSERT_NE(rigid, nullptr);

  ResultType result = ResultTypeFailure;
  ASSERT_TRUE(solver.AddRelation(rigid, /*asRigidGroups=*/false, nullptr, &result));
  EXPECT_EQ(result, ResultTypeOk);
  SolverRelation* record = solver.GetSolverRelation(rigid);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetRelation(), rigid);
  ASSERT_EQ(record->GetRigidGroups().size(), 1u);
  EXPECT_TRUE(record->GetBonds().empty());
  const std::size_t groups = solver.GetRigidGroups().size();

  // The second call finds the record and makes nothing.
  result = ResultTypeFailure;
  ASSERT_TRUE(solver.AddRelation(rigid, false, nullptr, &result));
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_EQ(solver.GetSolverRelation(rigid), record);
  EXPECT_EQ(record->GetRigidGroups().size(), 1u);
  EXPECT_EQ(solver.GetRigidGroups().size(), groups);
}

TEST_F(SolverRelationTest, AnyRelationAddedAsRigidGroupsHoldsItsFacesTogetherWithoutBonds) {
  Relation* gap = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  ASSERT_NE(gap, nullptr);
  const SolverRelation::SymmetricPairs pairs{{{top, nullptr}, {bottom, nullptr}}};

  ASSERT_TRUE(solver.AddRelation(gap, /*asRigidGroups=*/true, &pairs, nullptr));
  SolverRelation* record = solver.GetSolverRelation(gap);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->IsAddedAsRigidGroups());
  EXPECT_TRUE(record->GetBonds().empty());
  EXPECT_EQ(record->GetAdditionalSymmetricEntityPairs(), pairs);
  ASSERT_EQ(record->GetRigidGroups().size(), 1u);
  RigidGroup* group = record->GetRigidGroups().front();
  // Both faces are held by the one group.
  EXPECT_THAT(solver.GetRigidGroups().at({top, nullptr}), testing::ElementsAre(group));
  EXPECT_THAT(solver.GetRigidGroups().at({bottom, nullptr}), testing::ElementsAre(group));

  // Nothing is configured before the solver has run configure.
  bool configured = true;
  EXPECT_TRUE(record->IsConfigured(configured));
  EXPECT_FALSE(configured);
}

// The ends of a stepped bar mirror each other in its step at x = 5. The pairs found beside the
// symmetry are bonded about the same plane: two bottom edges as images of each other, and an edge
// of the step, which is its own image, as lying in the plane.
TEST_F(SolverRelationTest, PairsFoundBesideASymmetryAreImagesOrLieInThePlane) {
  const Tag bar = MakeProfiledBar({{0, 0}, {10, 0}, {10, 4}, {5, 4}, {5, 6}, {0, 6}}, 6);
  const Tag plane = FaceAt(bar, {5, 3, 5});
  Relation* mirror = Relation::Create(
      session, RelationTypeSymmetric,
      std::vector<Reference*>{Ref(FaceAt(bar, {0, 3, 2})), Ref(FaceAt(bar, {10, 3, 2})),
                              Ref(plane)});
  ASSERT_NE(mirror, nullptr);
  const RefDefPair inPlane{EdgeAt(bar, {5, 3, 6}), nullptr};
  const SolverRelation::SymmetricPairs pairs{
      {{EdgeAt(bar, {0, 3, 0}), nullptr}, {EdgeAt(bar, {10, 3, 0}), nullptr}},
      {inPlane, inPlane}};

  ResultType result = ResultTypeFailure;
  ASSERT_TRUE(solver.AddRelation(mirror, /*asRigidGroups=*/false, &pairs, &result)) << result;
  const SolverRelation* record = solver.GetSolverRelation(mirror);
  ASSERT_NE(record, nullptr);
  const auto count = [&](DimSysDType type) {
    return std::ranges::count_if(record->GetBonds(),
                                 [type](const Bond* bond) { return bond->IsOfDType(type); });
  };
  EXPECT_EQ(count(DimSysDTypeSymmetric), 2) << "the ends, then the bottom edges";
  EXPECT_EQ(count(DimSysDTypeCoincident), 1);
  for (const Bond* bond : record->GetBonds()) {
    if (bond->IsOfDType(DimSysDTypeCoincident)) {
      EXPECT_EQ(bond->GetGeoms().front(), solver.FindGeometry(inPlane));
      EXPECT_EQ(bond->GetGeoms().back(), solver.FindGeometry({plane, nullptr}));
    }
  }
}

TEST_F(SolverRelationTest, TheBondMakerRecordsADistanceThatSolvesToItsNewValue) {
  Relation* parallel = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  ASSERT_NE(parallel, nullptr);
  ASSERT_TRUE(solver.AddRelation(parallel, /*asRigidGroups=*/true, nullptr, nullptr));
  SolverRelation* record = solver.GetSolverRelation(parallel);
  ASSERT_NE(record, nullptr);

  Instance* instance = Instance::Create(session, block);
  const auto nodeOf = [&](Tag face) {
    return solver.GetOrMakeGeometry({face, instance}, /*addOffsetConstruction=*/true,
                                    /*acceptAnyClass=*/true);
  };
  Geometry* topNode = nodeOf(top);
  Geometry* bottomNode = nodeOf(bottom);
  ASSERT_TRUE(topNode && bottomNode);

  // A geometry that is not in the solver yet stops the maker before anything is made.
  EXPECT_FALSE(record->AddBonds({topNode, bottomNode}, DimSysDTypeDistance, 6.0));
  EXPECT_EQ(solver.GetSolverResult(), ResultTypeUnsupportedGeometry);
  EXPECT_TRUE(record->GetBonds().empty());

  ASSERT_TRUE(topNode->AddToGaltor() && bottomNode->AddToGaltor());
  ASSERT_TRUE(record->AddBonds({topNode, bottomNode}, DimSysDTypeDistance, 6.0));
  ASSERT_EQ(record->GetBonds().size(), 1u);
  Bond* bond = record->GetBonds().front();
  EXPECT_TRUE(bond->IsOfDType(DimSysDTypeDistance));
  EXPECT_TRUE(bond->DoesGaltorNodeExist());
  EXPECT_DOUBLE_EQ(record->GetValue(), 6.0);

  ASSERT_TRUE(solver.Evaluate(/*isOperationStep=*/false));
  // The faces now stand 6 apart: between them they moved by 2 along the block's height.
  const auto shiftOf = [&](const Node* node) {
    TransformMatrix matrix;
    double first = 0.0;
    double second = 0.0;
    solver.GetDimSys()->Transform(node, matrix, first, second);
    return Xform(matrix).translation;
  };
  const Vec apart = shiftOf(topNode) - shiftOf(bottomNode);
  EXPECT_NEAR(std::abs(apart.z), 2.0, 1e-9);
  EXPECT_NEAR(apart.x, 0.0, 1e-9);
  EXPECT_NEAR(apart.y, 0.0, 1e-9);
}

// In a profile, two circles are coplaxis with a line when one plane holds both their axes and the
// line's direction. Axes that share no such plane fail the relation: no plane is made up for it.
TEST_F(SolverRelationTest, ACoplaxisOfProfileCirclesNeedsAPlaneThroughBothAxesAndTheLine) {
  const auto wire = [&](Tag curve, double length) {
    std::vector<Tag> edges;
    utils.CurvesMakeWireBody({curve}, {{0, length}}, false, &edges);
    return edges.front();
  };
  const Tag first = wire(utils.CircleCreate({0, 0, 0}, Dir::ZAxis(), 1), 2 * std::numbers::pi);
  const Tag second = wire(utils.CircleCreate({10, 0, 0}, Dir::ZAxis(), 1), 2 * std::numbers::pi);
  const Tag alongX = wire(utils.LineCreate({0, 5, 0}, Dir::XAxis()), 10);
  const Tag alongY = wire(utils.LineCreate({20, 0, 0}, Dir::YAxis()), 10);
  std::vector<ZELMOBody> bodies;
  for (Tag edge : {first, second, alongX, alongY}) bodies.push_back(GetOwningBody(edge));
  ASSERT_NE(Profile::Create(session, bodies, {}, Dir::ZAxis(), Dir::XAxis()), nullptr);

  for (const auto& [line, holds] : {std::pair{alongX, true}, std::pair{alongY, false}}) {
    Relation* coplaxis =
        Relation::Create(session, RelationTypeCoPlaxis,
                         std::vector<ReferenceBase*>{Ref(first), Ref(second), Ref(line)});
    ASSERT_NE(coplaxis, nullptr);
    Solver own{session, nullptr, /*noJournal=*/true, kSolverVersion};
    EXPECT_EQ(own.AddRelation(coplaxis, false, nullptr, nullptr), holds) << line;
    const SolverRelation* record = own.GetSolverRelation(coplaxis);
    EXPECT_EQ(record != nullptr, holds) << line;
    if (record) {
      EXPECT_EQ(record->GetBonds().size(), 3u);
    }
  }
}

// An equal direction at a circle holds the circle's tangent to a B-curve. Between a circle and a
// line no bond can carry it: the relation fails, and a check reports it unevaluated, not met.
TEST_F(SolverRelationTest, AnEqualDirectionThatNoBondCanCarryFailsTheRelation) {
  const Tag blended = MakeBlendedBlock(10, 6, 4, 2);
  const Tag rod = MakeBlock(10, 1, 1, {0, 20, 0});
  const Tag rodEdge = EdgeAt(rod, {5, 20, 0});
  TurnBody(rod, {0, 20, 0}, {0, 1, 0}, 0.3);
  ASSERT_NE(Part::Create(session, {ZELMOBody(blended), ZELMOBody(rod)}), nullptr);
  const Tag arc = EdgeAt(blended, {8 + std::sqrt(2), 0, 2 + std::sqrt(2)});
  Relation* direction = Relation::Create(session, RelationTypeEqualDirection,
                                         std::vector<ReferenceBase*>{Ref(arc), Ref(rodEdge)});
  ASSERT_NE(direction, nullptr);
  HelpData atEnd;
  atEnd.SetType(ReferenceHelpDataTypePoint);
  atEnd.SetPointReference(Ref(VertexAt(blended, {8, 0, 4})));
  direction->SetReferenceHelpData(Ref(arc), atEnd);

  ResultType code = ResultTypeOk;
  EXPECT_FALSE(solver.AddRelation(direction, false, nullptr, &code));
  EXPECT_EQ(solver.GetSolverRelation(direction), nullptr);
  EXPECT_EQ(solver.GetSolverResult(), ResultTypeNotSupported);

  std::vector<Tag> tags;
  std::vector<InvalidityType> faults;
  EXPECT_FALSE(direction->IsValidAndSatisfied(&tags, &faults));
  EXPECT_THAT(faults, testing::ElementsAre(InvalidityTypeRelationNotEvaluated));
}

}  // namespace
}  // namespace ZELMOUNIT017
