// The pending operations of an interaction: how they are filed, stepped and reset, and what a
// solve's change data answers.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "cache/chamfer_data_unit.h"
#include "cache/entity_change_data_unit.h"
#include "configure/framework/configure_options.h"
#include "foundation/curve_data.h"
#include "foundation/geometry_change_bits.h"
#include "foundation/tolerance.h"
#include "io/unit_access_data.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "options/create_offset.h"
#include "solver/constructions/offset_construction.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/equal_distance.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"
#include "solver/operations/drag_operations.h"
#include "solver/operations/edit_value_ops.h"
#include "solver/operations/offset_faces_op.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/solution_change_data.h"
#include "solver/operations/solver_create_offset.h"
#include "solver/operations/solver_evaluate.h"
#include "solver/operations/solver_replace.h"
#include "solver/operations/solver_taper.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "support/solids.h"
#include "support/vec_matchers.h"
#include "update/geometry_change.h"

namespace ZELMOUNIT017 {
namespace {

using OperationsTest = SessionTest;

constexpr int kSolverVersion = 530002;

TEST_F(OperationsTest, ALinearDragProjectsEveryPositionOntoItsLine) {
  OperationsManager operations;
  ASSERT_EQ(operations.CreateSolverDragLinear(session, {0, 0, 0}, {2, 0, 0}, {1, 2, 3}), 0);
  auto* drag = static_cast<SolverDragLinear*>(operations.GetFirstOperation());
  EXPECT_EQ(operations.GetFirstOperationType(), OperationTypeDragLinear);

  Vec start, position, direction;
  EXPECT_EQ(operations.GetOperationStartPosition(start), ResultTypeOk);
  EXPECT_EQ(operations.GetNewDragPosition(position), ResultTypeOk);
  EXPECT_EQ(operations.GetDirection(direction), ResultTypeOk);
  EXPECT_TRUE(start.IsCoincident({1, 0, 0}));
  EXPECT_TRUE(position.IsCoincident({1, 0, 0}));
  EXPECT_TRUE(direction.IsCoincident({1, 0, 0}));

  // Each step is absolute; the current position is the one asked for before the last.
  EXPECT_EQ(operations.StepDragLinear({5, 7, 0}), ResultTypeOk);
  EXPECT_TRUE(drag->TestGetNewDragPos().IsCoincident({5, 0, 0}));
  EXPECT_TRUE(drag->TestGetCurrentPos().IsCoincident({1, 0, 0}));
  EXPECT_EQ(operations.StepDragLinear({6, 0, 0}), ResultTypeOk);
  EXPECT_TRUE(drag->TestGetCurrentPos().IsCoincident({5, 0, 0}));
  EXPECT_TRUE(drag->TestGetStepStartPos().IsCoincident({1, 0, 0}));

  // A drag that has not been configured has no rigid group, so configure would fail.
  EXPECT_FALSE(operations.HasRequiredRigidGroups());
  EXPECT_FALSE(operations.HasDesiredMotionBonds());

  operations.ResetOperations();
  EXPECT_TRUE(drag->TestGetNewDragPos().IsCoincident({1, 0, 0}));
  EXPECT_TRUE(drag->TestGetCurrentPos().IsCoincident({1, 0, 0}));
}

TEST_F(OperationsTest, ALinearDragOfTheTopMovesItsRigidGroupByTheTravel) {
  Select(top);
  Solver solver(session, nullptr, true, kSolverVersion);
  OperationsManager operations;
  operations.CreateSolverDragLinear(session, {5, 3, 4}, {0, 0, 1}, {5, 3, 4});
  operations.AddSolverData(&solver);
  ASSERT_TRUE(operations.HasRequiredRigidGroups());
  ASSERT_TRUE(operations.AddDesiredMotion(&solver));
  ASSERT_TRUE(operations.HasDesiredMotionBonds());

  auto* drag = static_cast<SolverDragLinear*>(operations.GetFirstOperation());
  double start = 0.0;
  ASSERT_TRUE(drag->TestGetBond()->GetValue(start));
  EXPECT_EQ(operations.StepDragLinear({1, 2, 7}), ResultTypeOk);
  EXPECT_EQ(operations.DoOperations(&solver), ResultTypeOk);
  double driven = 0.0;
  drag->TestGetBond()->GetValue(driven);
  EXPECT_NEAR(driven - start, 3.0, 1e-12);

  TransformMatrix moved;
  double first = 0.0, second = 0.0;
  const int bits =
      solver.GetDimSys()->Transform(drag->GetRigidGroup()->GetDragSet(), moved, first, second);
  EXPECT_EQ(bits, 1);
  EXPECT_NEAR(moved[11], 3.0, 1e-9);
  EXPECT_NEAR(moved[3], 0.0, 1e-12);
}

TEST_F(OperationsTest, PlanarAndRotateDragsMoveTheirRigidGroupsAsAsked) {
  Select(top);
  {
    Solver solver(session, nullptr, true, kSolverVersion);
    OperationsManager operations;
    operations.CreateSolverDragPlanar(session, {5, 3, 4}, {0, 0, 1}, {5, 3, 4});
    operations.AddSolverData(&solver);
    ASSERT_TRUE(operations.AddDesiredMotion(&solver));
    ASSERT_TRUE(operations.HasDesiredMotionBonds());
    Vec first, second;
    ASSERT_EQ(operations.GetPlanarDragPlaneNormals(first, second), ResultTypeOk);
    EXPECT_NEAR(first.Dot({0, 0, 1}), 0.0, 1e-12);
    EXPECT_NEAR(second.Dot({0, 0, 1}), 0.0, 1e-12);
    operations.StepDragLinear({7, 2, 9});  // Projected onto the plane: a move by (2, -1, 0).
    ASSERT_EQ(operations.DoOperations(&solver), ResultTypeOk);
    TransformMatrix moved;
    double a = 0.0, b = 0.0;
    const auto* drag = operations.GetFirstOperation();
    ASSERT_EQ(solver.GetDimSys()->Transform(drag->GetRigidGroup()->GetDragSet(), moved, a, b), 1);
    EXPECT_NEAR(moved[3], 2.0, 1e-9);
    EXPECT_NEAR(moved[7], -1.0, 1e-9);
    EXPECT_NEAR(moved[11], 0.0, 1e-9);
  }
  {
    Solver solver(session, nullptr, true, kSolverVersion);
    OperationsManager operations;
    operations.CreateSolverDragRotate(session, {0, 0, 4}, {0, 1, 0});
    operations.AddSolverData(&solver);
    ASSERT_TRUE(operations.AddDesiredMotion(&solver));
    ASSERT_TRUE(operations.HasDesiredMotionBonds());
    const double angle = 0.25;
    operations.StepDragValue(angle);
    ASSERT_EQ(operations.DoOperations(&solver), ResultTypeOk);
    TransformMatrix turned;
    double a = 0.0, b = 0.0;
    const auto* drag = operations.GetFirstOperation();
    ASSERT_EQ(solver.GetDimSys()->Transform(drag->GetRigidGroup()->GetDragSet(), turned, a, b), 1);
    // The axis stays put, and the rest turns right-handed about +y.
    Vec onAxis{0, 5, 4};
    Xform(turned).TransformPoint(onAxis);
    EXPECT_TRUE(onAxis.IsCoincident({0, 5, 4}));
    Vec corner{10, 0, 4};
    Xform(turned).TransformPoint(corner);
    EXPECT_NEAR(corner.x, 10 * std::cos(angle), 1e-9);
    EXPECT_NEAR(corner.z, 4 - 10 * std::sin(angle), 1e-9);
  }
}

// The ends of a stepped bar mirror each other in its step at x = 5, which is held: dragging one
// end out by 2 reads back the mirror image of that translation on the other end, and no motion of
// the step.
TEST_F(OperationsTest, ADraggedEndTakesItsMirroredEndTheOtherWay) {
  const Tag bar = MakeProfiledBar({{0, 0}, {10, 0}, {10, 4}, {5, 4}, {5, 6}, {0, 6}}, 6);
  const Tag left = FaceAt(bar, {0, 3, 2});
  const Tag right = FaceAt(bar, {10, 3, 2});
  const Tag plane = FaceAt(bar, {5, 3, 5});
  Relation* mirror =
      Relation::Create(session, RelationTypeSymmetric,
                       std::vector<Reference*>{Ref(left), Ref(right), Ref(plane)}, &result);
  ASSERT_NE(mirror, nullptr) << result;
  Solver solver(session, nullptr, true, kSolverVersion);
  ASSERT_TRUE(solver.AddRelation(mirror, /*asRigidGroups=*/false, nullptr, &result));
  Geometry* planeNode = solver.FindGeometry({plane, nullptr});
  Geometry* leftNode = solver.FindGeometry({left, nullptr});
  ASSERT_TRUE(planeNode && leftNode);
  planeNode->Fix(true);

  Select(right);
  OperationsManager operations;
  operations.CreateSolverDragLinear(session, {10, 3, 2}, {1, 0, 0}, {10, 3, 2});
  operations.AddSolverData(&solver);
  ASSERT_TRUE(operations.AddDesiredMotion(&solver));
  ASSERT_TRUE(operations.HasDesiredMotionBonds());
  ASSERT_EQ(operations.StepDragLinear({12, 3, 2}), ResultTypeOk);
  ASSERT_EQ(operations.DoOperations(&solver), ResultTypeOk);

  const auto changeOf = [&solver](GNode* node, Vec& shift) {
    GeometryChangeForUpdate change;
    const int bits = solver.GetDimSysTransform(node, &change);
    const Xform moved(change.GetTransform());
    EXPECT_TRUE(moved.rotation.IsIdentity());
    shift = moved.translation;
    return bits;
  };
  Vec shift;
  const SolverOperation* drag = operations.GetFirstOperation();
  EXPECT_EQ(changeOf(drag->GetRigidGroup()->GetDragSet(), shift), kChangeTransform);
  EXPECT_TRUE(shift.IsCoincident({2, 0, 0}));
  EXPECT_EQ(changeOf(leftNode, shift), kChangeTransform);
  EXPECT_TRUE(shift.IsCoincident({-2, 0, 0}));
  EXPECT_EQ(changeOf(planeNode, shift), 0);
}

// Only a kind that allows the lift uses it, and only with the mode on and no step faces.
TEST_F(OperationsTest, TheAdaptiveLiftIsUsedOnlyWhereTheKindAndTheSettingsAllowIt) {
  Select(top);
  OperationsManager operations;
  operations.CreateSolverDragLinear(session, {5, 3, 4}, {0, 0, 1}, {5, 3, 4});
  operations.CreateSolverEvaluate(session);
  SolverOperation* drag = operations.GetOperation(0);
  SolverOperation* evaluate = operations.GetOperation(1);
  struct Case {
    bool mode;
    StepFaceType stepFaces;
    bool dragLifts;
  };
  for (const Case& c : {Case{false, StepFaceOff, false}, Case{true, StepFaceOff, true},
                        Case{true, StepFaceOnAllEdges, false}}) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.stepFaces);
    ASSERT_EQ(session->SetAdaptiveLiftMode(c.mode), ResultTypeOk);
    ASSERT_EQ(session->SetStepFaceTypeDragging(c.stepFaces), ResultTypeOk);
    EXPECT_EQ(drag->UseAdaptiveLiftMode(), c.dragLifts);
    EXPECT_FALSE(evaluate->UseAdaptiveLiftMode());
  }
}

// A lifted top lets each side tip off it: each side's top edge becomes a line carried by the drag,
// and the side is held at one of its bottom corners, the candidates farthest from that line. The
// sides join the seeds, and a drag of the top lifts it without moving them.
TEST_F(OperationsTest, ALiftedTopHoldsEachSideAtABottomCornerAndLeavesItWhereItIs) {
  ASSERT_EQ(session->SetAdaptiveLiftMode(true), ResultTypeOk);
  Select(top);
  Solver solver(session, nullptr, true, kSolverVersion);
  OperationsManager operations;
  operations.CreateSolverDragLinear(session, {5, 3, 4}, {0, 0, 1}, {5, 3, 4});
  operations.AddSolverData(&solver);
  ASSERT_TRUE(operations.HasRequiredRigidGroups());

  const std::vector<Tag> sides = {FaceAt(block.GetTag(), {0, 3, 2}), side,
                                  FaceAt(block.GetTag(), {5, 0, 2}),
                                  FaceAt(block.GetTag(), {5, 6, 2})};
  std::vector<Tag> tipping;
  for (const RefDefPair& pair : operations.GetAdaptiveLiftPotentialTippingFaces()) {
    tipping.push_back(pair.entity);
  }
  EXPECT_THAT(tipping, testing::UnorderedElementsAreArray(sides));
  const auto& points = session->GetUnitAccessData().adaptiveLiftTippingPoints;
  ASSERT_EQ(points.size(), 4u);
  for (const auto& [point, node] : points) {
    EXPECT_NEAR(point.z, 0.0, 1e-12);
    EXPECT_TRUE(IsLinearZero(point.x) || IsLinearEqual(point.x, 10));
    EXPECT_TRUE(IsLinearZero(point.y) || IsLinearEqual(point.y, 6));
  }
  std::vector<RefDefPair> seeds;
  operations.GetSeedData(seeds);
  std::vector<Tag> seeded;
  for (const RefDefPair& seed : seeds) seeded.push_back(seed.entity);
  EXPECT_THAT(seeded, testing::UnorderedElementsAre(top, sides[0], sides[1], sides[2], sides[3]));

  ASSERT_TRUE(operations.AddDesiredMotion(&solver));
  ASSERT_EQ(operations.StepDragLinear({5, 3, 5}), ResultTypeOk);
  ASSERT_EQ(operations.DoOperations(&solver), ResultTypeOk);
  GeometryChangeForUpdate change;
  Set* set = operations.GetFirstOperation()->GetRigidGroup()->GetDragSet();
  EXPECT_EQ(solver.GetDimSysTransform(set, &change), kChangeTransform);
  EXPECT_TRUE(Xform(change.GetTransform()).translation.IsCoincident({0, 0, 1}));
  for (const Tag face : sides) {
    SCOPED_TRACE(face);
    Geometry* node = solver.FindGeometry({face, nullptr});
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(solver.GetDimSysTransform(node, nullptr), 0);
  }
}

// Without exact dragging, and with the profiles solved in 3D, a drag asks for no desired motion:
// its steps go to the solve as a transform of its set, which still reads back the whole travel.
TEST_F(OperationsTest, WithoutExactDraggingADragSolvesByTransform) {
  ASSERT_EQ(session->SetExactDragging(false), ResultTypeOk);
  session->SetProfileSolverType(ProfileSolverType3D);
  Select(top);
  Solver solver(session, nullptr, true, kSolverVersion);
  OperationsManager operations;
  operations.CreateSolverDragLinear(session, {5, 3, 4}, {0, 0, 1}, {5, 3, 4});
  operations.AddSolverData(&solver);
  ASSERT_TRUE(operations.AddDesiredMotion(&solver));
  EXPECT_FALSE(operations.HasDesiredMotionBonds());
  ASSERT_EQ(operations.StepDragLinear({5, 3, 7}), ResultTypeOk);
  ASSERT_EQ(operations.DoOperations(&solver), ResultTypeOk);
  GeometryChangeForUpdate change;
  Set* set = operations.GetFirstOperation()->GetRigidGroup()->GetDragSet();
  EXPECT_EQ(solver.GetDimSysTransform(set, &change), kChangeTransform);
  EXPECT_TRUE(Xform(change.GetTransform()).translation.IsCoincident({0, 0, 3}));

  SolverOperation::BodySet bodies;
  operations.GetBodies(bodies);
  EXPECT_EQ(bodies, SolverOperation::BodySet{block});
}

// An operation without a rigid group knows nothing of its selection's solve.
TEST_F(OperationsTest, WithoutARigidGroupTheSelectionHasNoSolveStatus) {
  OperationsManager operations;
  operations.CreateSolverDragLinear(session, {5, 3, 4}, {0, 0, 1}, {5, 3, 4});
  SolveStatus status = SolveStatusRigidOrFixed;
  EXPECT_FALSE(operations.GetFirstOperation()->ComputeSelectionSolveStatus(status));
  EXPECT_EQ(status, SolveStatusSolved);
}

// A drag by a relative transform hands the solve that transform of its set; one about a reference
// that has no geometry cannot solve.
TEST_F(OperationsTest, ADragByTransformSolvesOnlyWithWhatItTurnsAbout) {
  Select(top);
  TransformMatrix raised = kIdentityMatrix;
  raised[11] = 2.0;
  for (const DragTransformType type :
       {DragTransformType::kRelative, DragTransformType::kAboutReference}) {
    SCOPED_TRACE(static_cast<int>(type));
    Solver solver(session, nullptr, true, kSolverVersion);
    OperationsManager operations;
    operations.CreateSolverDragByTransform(session, type, nullptr);
    operations.AddSolverData(&solver);
    ASSERT_TRUE(operations.AddDesiredMotion(&solver));
    // Its desired motion keeps no bonds for the steps, so the update lets go of them.
    EXPECT_FALSE(operations.HasDesiredMotionBonds());
    solver.RemoveDrivingDimensionsFromGLR();
    ASSERT_EQ(operations.StepDragByTransform(raised), ResultTypeOk);
    if (type == DragTransformType::kAboutReference) {
      EXPECT_EQ(operations.DoOperations(&solver), ResultTypeFailure);
      continue;
    }
    ASSERT_EQ(operations.DoOperations(&solver), ResultTypeOk);
    GeometryChangeForUpdate change;
    Set* set = operations.GetFirstOperation()->GetRigidGroup()->GetDragSet();
    EXPECT_EQ(solver.GetDimSysTransform(set, &change), kChangeTransform);
    EXPECT_TRUE(Xform(change.GetTransform()).translation.IsCoincident({0, 0, 2}));
  }
}

// A step that asks for motion and gets none changes nothing that was asked for; a step back to
// the start asks for none, and a step that moves the selection is what it should be.
TEST_F(OperationsTest, ADragTellsWhetherTheSolveLeftItsSelectionWhereItWas) {
  Select(top);
  Solver solver(session, nullptr, true, kSolverVersion);
  OperationsManager operations;
  EXPECT_FALSE(operations.LeftEverySelectionUnmoved());
  operations.CreateSolverDragLinear(session, {5, 3, 4}, {0, 0, 1}, {5, 3, 4});
  operations.AddSolverData(&solver);
  ASSERT_TRUE(operations.HasRequiredRigidGroups());
  ASSERT_FALSE(operations.HasDesiredMotionBonds());

  ASSERT_EQ(operations.StepDragLinear({5, 3, 7}), ResultTypeOk);
  ASSERT_EQ(operations.DoOperations(&solver), ResultTypeOk);
  EXPECT_FALSE(operations.LeftEverySelectionUnmoved());

  operations.GetFirstOperation()->GetRigidGroup()->GetDragSet()->Fix(true);
  ASSERT_EQ(operations.DoOperations(&solver), ResultTypeOk);
  EXPECT_TRUE(operations.LeftEverySelectionUnmoved());

  ASSERT_EQ(operations.StepDragLinear({5, 3, 4}), ResultTypeOk);
  ASSERT_EQ(operations.DoOperations(&solver), ResultTypeOk);
  EXPECT_FALSE(operations.LeftEverySelectionUnmoved());
}

TEST_F(OperationsTest, ARotateDragKeepsItsLastTwoAnglesUntilItsConfigureIsDropped) {
  OperationsManager operations;
  operations.CreateSolverDragRotate(session, {0, 0, 0}, {0, 0, 1});
  auto* drag = static_cast<SolverDragRotate*>(operations.GetFirstOperation());
  EXPECT_EQ(operations.StepDragValue(0.3), ResultTypeOk);
  EXPECT_EQ(operations.StepDragValue(0.5), ResultTypeOk);
  EXPECT_DOUBLE_EQ(drag->TestGetCurrentValue(), 0.3);
  EXPECT_DOUBLE_EQ(drag->TestGetNewValue(), 0.5);
  // A rotation has no position to drag to.
  EXPECT_EQ(operations.StepDragLinear({1, 0, 0}), ResultTypeFailure);

  drag->ResetConfigure();
  EXPECT_EQ(drag->TestGetCurrentValue(), 0.0);
  EXPECT_EQ(drag->TestGetNewValue(), 0.0);
  EXPECT_EQ(drag->TestGetAxisLine(), nullptr);
}

TEST_F(OperationsTest, WithoutOperationsEveryEntryAnswersThatThereIsNone) {
  OperationsManager operations;
  Vec point{7, 7, 7};
  TransformMatrix transform = kIdentityMatrix;
  double value = 3.0;
  EXPECT_EQ(operations.DoOperations(nullptr), ResultTypeFailure);
  EXPECT_EQ(operations.StepDragLinear({1, 0, 0}), ResultTypeFailure);
  EXPECT_EQ(operations.StepDragValue(1.0), ResultTypeFailure);
  EXPECT_EQ(operations.GetNewDragPosition(point), ResultTypeFailure);
  EXPECT_EQ(operations.GetNewDragTransform(transform), ResultTypeFailure);
  EXPECT_EQ(operations.GetDragScaleValue(value), ResultTypeFailure);
  EXPECT_EQ(operations.StepDragOffsetValues({1.0}), ResultTypeNoOperationSet);
  // Only the Y spacing answers 29 for a pattern without a spacing edit.
  EXPECT_EQ(operations.StepDragRectangularFacePatternXSpacing(nullptr, 1.0), ResultTypeFailure);
  EXPECT_EQ(operations.StepDragRectangularFacePatternYSpacing(nullptr, 1.0),
            ResultTypeNoOperationSet);
  EXPECT_TRUE(point.IsCoincident({7, 7, 7}));
  EXPECT_EQ(value, 3.0);
  EXPECT_TRUE(operations.Reset());
  EXPECT_TRUE(operations.HasRequiredRigidGroups());
  EXPECT_TRUE(operations.AddDesiredMotion(nullptr));
  EXPECT_EQ(operations.GetFirstOperationType(), OperationTypeNone);
}

TEST_F(OperationsTest, AnEndedDragStaysPendingUntilItIsCleared) {
  OperationsManager operations;
  operations.CreateSolverDragByTransform(session, DragTransformType::kRelative, nullptr);
  TransformMatrix moved = kIdentityMatrix;
  moved[11] = 2.0;
  EXPECT_EQ(operations.StepDragByTransform(moved), ResultTypeOk);
  TransformMatrix read;
  EXPECT_EQ(operations.GetNewDragTransform(read), ResultTypeOk);
  EXPECT_EQ(read, moved);

  EXPECT_TRUE(operations.Reset());
  EXPECT_EQ(operations.Count(), 1);
  EXPECT_FALSE(operations.IsInvalid());
  EXPECT_EQ(operations.GetNewDragTransform(read), ResultTypeOk);
  EXPECT_EQ(read, kIdentityMatrix);
  operations.Clear();
  EXPECT_EQ(operations.Count(), 0);
}

// Relations dragged to one value share one evaluate, filed under each of them, which keeps each
// value on its own side of zero; a second request always makes a new operation.
TEST_F(OperationsTest, EqualRelationsShareOneEvaluateFiledUnderEachAndKeepTheirSigns) {
  const Tag left = FaceAt(block.GetTag(), {0, 3, 2});
  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
  const Tag back = FaceAt(block.GetTag(), {5, 6, 2});
  std::vector<Relation*> relations = {
      Relation::CreateBinary(session, RelationTypeDistance, Ref(top), Ref(bottom)),
      Relation::CreateBinary(session, RelationTypeDistance, Ref(side), Ref(left)),
      Relation::CreateBinary(session, RelationTypeDistance, Ref(back), Ref(front))};
  const double starts[] = {5, 5, -5};
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(relations[i], nullptr);
    relations[i]->SetValue(starts[i]);
  }
  OperationsManager operations;
  EXPECT_EQ(operations.CreateSolverDragEqualRelationsValue(session, {}),
            OperationsData::kNoOperation);
  ASSERT_EQ(operations.CreateSolverDragEqualRelationsValue(session, relations), 0);
  for (const Relation* relation : relations) EXPECT_EQ(operations.GetIndex(relation->GetTag()), 0);
  // A relation already filed is reused by the other setters.
  EXPECT_EQ(operations.CreateSolverDragRelation(session, relations[1]), 0);
  EXPECT_EQ(operations.Count(), 1);

  const auto valuesAfter = [&](int stepped) {
    EXPECT_EQ(operations.StepDragRelationValue(relations[stepped], 7), ResultTypeOk);
    std::vector<double> values;
    for (const Relation* relation : relations) values.push_back(relation->GetValue());
    return values;
  };
  EXPECT_EQ(valuesAfter(1), (std::vector<double>{7, 7, -7}));
  EXPECT_EQ(valuesAfter(2), (std::vector<double>{-7, -7, 7}));
  ResultType read = ResultTypeFailure;
  EXPECT_EQ(operations.GetOperationValue(relations[2], read), 7);
  EXPECT_EQ(read, ResultTypeOk);
  Relation* other = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  EXPECT_EQ(operations.StepDragRelationValue(other, 7), ResultTypeFailure);

  EXPECT_EQ(operations.CreateSolverDragEqualRelationsValue(session, relations), 1);
  EXPECT_EQ(operations.GetIndex(relations[0]->GetTag()), 0);
}

// An entity is in a relation to change through its own reference or through the head of its class,
// whatever the relation's type; only an offset counts as a changed offset relation.
TEST_F(OperationsTest, AnEntityIsInARelationToChangeThroughItselfOrItsClassHead) {
  const Tag drilled = MakeBlockWith(10, 6, 4, {RoundInset(3, 3, 1), RoundInset(7, 3, 1)});
  const Tag left = FaceAt(drilled, {2, 3, 2});
  const Tag right = FaceAt(drilled, {8, 3, 2});
  ResultType result = ResultTypeOk;
  EquivalenceClass* holes = EquivalenceClass::Create(session, Refs({left}), result);
  ASSERT_NE(holes, nullptr) << result;
  Reference* head = holes->GetOrMakeHeadReference();
  ASSERT_NE(head, nullptr);
  Relation* ofClass = Relation::CreateUnary(session, RelationTypeRadius, head);
  Relation* ofFace = Relation::CreateUnary(session, RelationTypeRadius, Ref(right));
  ASSERT_NE(ofClass, nullptr);
  ASSERT_NE(ofFace, nullptr);
  OperationsManager operations;
  EXPECT_FALSE(operations.IsEntityInRelationToChange(left));
  operations.CreateSolverDragRelation(session, ofClass);
  EXPECT_TRUE(operations.IsEntityInRelationToChange(left));
  EXPECT_FALSE(operations.IsEntityInRelationToChange(right));
  operations.CreateSolverDragRelation(session, ofFace);
  EXPECT_TRUE(operations.IsEntityInRelationToChange(right));
  EXPECT_FALSE(operations.IsEntityInRelationToChange(top));
  EXPECT_FALSE(operations.IsInChangedOffsetRelation(left));
}

// A pending change of an offset's value marks both of its faces, and no other; at the end, an
// offset measured as it stands gives up a value below zero, and one of fixed alignment keeps it.
TEST_F(OperationsTest, AChangedOffsetMarksItsFacesAndEndsWithAValueNotBelowZero) {
  for (const AlignmentType alignment : {AlignmentTypeCurrent, AlignmentTypeOpposed}) {
    SCOPED_TRACE(alignment);
    Relation* offset = Relation::CreateBinary(session, RelationTypeOffset, Ref(top), Ref(bottom));
    ASSERT_NE(offset, nullptr);
    offset->SetAlignment(alignment);
    OperationsManager operations;
    EXPECT_FALSE(operations.IsInChangedOffsetRelation(top));
    operations.CreateSolverDragRelation(session, offset);
    EXPECT_TRUE(operations.IsInChangedOffsetRelation(top));
    EXPECT_TRUE(operations.IsInChangedOffsetRelation(bottom));
    EXPECT_FALSE(operations.IsInChangedOffsetRelation(side));
    ASSERT_EQ(operations.StepDragRelationValue(offset, -3), ResultTypeOk);
    operations.Clear();
    EXPECT_EQ(offset->GetValue(), alignment == AlignmentTypeCurrent ? 3 : -3);
    offset->Destroy();
  }
}

// The faces of a relation whose value is changed are placed at their centres; the faces of
// relations that no such change names keep the place of their surfaces.
TEST_F(OperationsTest, FacesOfARelationBeingEvaluatedStandAtTheirCentres) {
  const Tag left = FaceAt(block.GetTag(), {0, 3, 2});
  Relation* height = Relation::CreateBinary(session, RelationTypeDistance, Ref(top), Ref(bottom));
  Relation* across = Relation::CreateBinary(session, RelationTypeParallel, Ref(side), Ref(left));
  ASSERT_TRUE(height && across);
  OperationsManager operations;
  operations.CreateSolverRelation(session, height);
  Solver solver(session, nullptr, true, kSolverVersion);
  solver.CollectFaceCentreEntities(&operations);
  for (const auto& [face, centred] : {std::pair(top, true), std::pair(bottom, true),
                                      std::pair(side, false), std::pair(left, false)}) {
    SCOPED_TRACE(face);
    const Geometry* node = solver.GetOrMakeGeometry({face, nullptr}, true, false);
    ASSERT_TRUE(node);
    Vec location, centre;
    Dir normal;
    ASSERT_TRUE(node->GetLocation(location, true));
    utils.FaceEvalNormalAtUVCentre(face, centre, normal);
    EXPECT_EQ(location.IsCoincident(centre), centred);
  }
}

// Under configure algorithm 2 relations dragged to one value share one equal distance, made once
// for the configure and given the common value with each step; a single relation needs none.
TEST_F(OperationsTest, EqualRelationsShareOneEqualDistanceUnderTheSecondAlgorithm) {
  session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
  const Tag left = FaceAt(block.GetTag(), {0, 3, 2});
  Relation* height = Relation::CreateBinary(session, RelationTypeDistance, Ref(top), Ref(bottom));
  Relation* length = Relation::CreateBinary(session, RelationTypeDistance, Ref(side), Ref(left));
  ASSERT_TRUE(height && length);
  height->SetValue(5);
  length->SetValue(-5);
  Solver solver(session, nullptr, true, kSolverVersion);
  OperationsManager operations;
  operations.CreateSolverDragEqualRelationsValue(session, {height, length});
  operations.CreateSolverDragRelation(
      session, Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom)));
  auto* shared = static_cast<SolverEvaluate*>(operations.GetOperation(0));
  auto* single = static_cast<SolverEvaluate*>(operations.GetOperation(1));
  operations.AddSolverData(&solver);
  EqualDistanceNode* node = shared->TestGetEqualDistanceNode();
  EqualDistanceValue* value = shared->TestGetEqualDistanceValue();
  ASSERT_TRUE(node && value);
  EXPECT_EQ(single->TestGetEqualDistanceNode(), nullptr);
  for (Relation* relation : {height, length}) {
    EqualDistanceValue* given = nullptr;
    EXPECT_TRUE(solver.GetEDVFromRelation(relation, &given));
    EXPECT_EQ(given, value);
  }
  EXPECT_FALSE(solver.GetEDVFromRelation(single->GetRelation()));
  EXPECT_EQ(solver.GetRelationToEDVMap().size(), 2u);
  operations.AddSolverData(&solver);
  EXPECT_EQ(shared->TestGetEqualDistanceNode(), node);
  EXPECT_EQ(shared->TestGetEqualDistanceValue(), value);

  ASSERT_EQ(operations.StepDragRelationValue(length, 7), ResultTypeOk);
  double common = 0.0;
  ASSERT_TRUE(value->GetValue(common));
  EXPECT_EQ(common, -7);
  operations.ResetOperations();
  EXPECT_EQ(shared->TestGetEqualDistanceNode(), nullptr);
  EXPECT_EQ(shared->TestGetEqualDistanceValue(), nullptr);
}

// Offsets are stepped by one value: several values must be one per face and alike within the
// linear tolerance.
TEST_F(OperationsTest, OffsetValuesAreOneOrOnePerFaceAndAlike) {
  OperationsManager operations;
  operations.CreateSolverOffsetFacesOperation(session, {top, side}, nullptr,
                                              OffsetFacesType::kOffset, false);
  struct Case {
    std::vector<double> values;
    ResultType expected;
  };
  const Case cases[] = {{{1.0}, ResultTypeOk},
                        {{2.0, 2.0 + 5e-9}, ResultTypeOk},
                        {{3.0, 3.0 + 2e-8}, ResultTypeBadInput},
                        {{3.0, 3.0, 3.0}, ResultTypeBadInput},
                        {{}, ResultTypeBadInput}};
  double expectedValue = 0.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values.size());
    EXPECT_EQ(operations.StepDragOffsetValues(c.values), c.expected);
    if (c.expected == ResultTypeOk) expectedValue = c.values.front();
    ResultType read = ResultTypeFailure;
    EXPECT_EQ(operations.GetOperationValue(nullptr, read), expectedValue);
    EXPECT_EQ(read, ResultTypeOk);
  }
}

// A wall of 4 between the top and the bottom: a new thickness becomes the offset by which the
// faces move, taken by the top alone or split between both, and the bottom is held when the top
// takes it all. Only a drag of offset values may use the adaptive lift.
TEST_F(OperationsTest, AShellThicknessBecomesTheOffsetOfOneSideOrHalfOfBoth) {
  ASSERT_EQ(DoMakeOffset(session, block, {{top}}, {{bottom}}, {4}, MakeOffsetOptions(nullptr)),
            ResultTypeOk);
  for (const bool symmetric : {false, true}) {
    SCOPED_TRACE(symmetric);
    OperationsManager operations;
    operations.CreateSolverOffsetFacesOperation(
        session, {top}, nullptr,
        symmetric ? OffsetFacesType::kSymmetricShellThickness : OffsetFacesType::kShellThickness,
        false);
    EXPECT_EQ(operations.GetFirstOperationType(), OperationTypeDragShellThickness);
    bool split = !symmetric;
    EXPECT_EQ(operations.GetShellThicknessOffsetFlag(split), ResultTypeOk);
    EXPECT_EQ(split, symmetric);
    ASSERT_EQ(operations.StepDragValue(5), ResultTypeOk);
    ResultType read = ResultTypeFailure;
    EXPECT_DOUBLE_EQ(operations.GetOperationValue(nullptr, read), symmetric ? 0.5 : 1.0);
    EXPECT_DOUBLE_EQ(operations.GetFaceValue(top, read), 5.0);
    EXPECT_EQ(read, ResultTypeOk);
    std::vector<Tag> fixed;
    operations.GetEntitiesToFix(fixed);
    EXPECT_EQ(fixed, symmetric ? std::vector<Tag>{} : std::vector<Tag>{bottom});
  }
  // The seeds are the offset's own sides in their order, the given face's side first, whichever
  // tag is the smaller.
  for (const auto& [given, other] : {std::pair{top, bottom}, std::pair{bottom, top}}) {
    OperationsManager operations;
    operations.CreateSolverOffsetFacesOperation(session, {given}, nullptr,
                                                OffsetFacesType::kOffset, false);
    std::vector<RefDefPair> seeds;
    operations.GetSeedData(seeds);
    EXPECT_EQ(seeds, (std::vector<RefDefPair>{{given, nullptr}, {other, nullptr}}));
  }

  ASSERT_EQ(session->OperationSetDragShellThickness({top}, false), ResultTypeOk);
  EXPECT_FALSE(session->GetOperationsManager()->GetFirstOperation()->IsAdaptiveLiftAllowed());
  ASSERT_EQ(session->OperationClear(), ResultTypeOk);
  ASSERT_EQ(session->OperationSetDragOffsetValues({top}, nullptr), ResultTypeOk);
  EXPECT_TRUE(session->GetOperationsManager()->GetFirstOperation()->IsAdaptiveLiftAllowed());
}

// A bent wall whose outer and inner rounds are one wall thickness apart: an evaluate of the
// offset between them tells that a round is offset from a round, and of nothing else.
TEST_F(OperationsTest, AnOffsetBetweenTwoRoundsIsABlendOffsetFromABlend) {
  const Tag bent = CutPocket(MakeBlock(10, 6, 4), {-1, -1, -1}, {9, 7, 3});
  BlendEdgesAt(bent, {{10, 3, 4}}, 2);
  BlendEdgesAt(bent, {{9, 3, 3}}, 1);
  const double outerInset = 2 - std::sqrt(2.0), innerInset = 1 - std::sqrt(0.5);
  const Tag outer = FaceAt(bent, {10 - outerInset, 3, 4 - outerInset});
  const Tag inner = FaceAt(bent, {9 - innerInset, 3, 3 - innerInset});
  const Tag lid = FaceAt(bent, {5, 3, 4});
  ASSERT_TRUE(session->EntityIsBlend(outer) && session->EntityIsBlend(inner));
  Relation* offset = Relation::CreateBinary(session, RelationTypeOffset, Ref(outer), Ref(inner));
  ASSERT_NE(offset, nullptr);

  OperationsManager operations;
  EXPECT_FALSE(operations.IsBlendOffsetFromBlend(outer));
  operations.CreateSolverRelation(session, offset);
  EXPECT_TRUE(operations.IsBlendOffsetFromBlend(outer));
  EXPECT_TRUE(operations.IsBlendOffsetFromBlend(inner));
  EXPECT_FALSE(operations.IsBlendOffsetFromBlend(lid));

  // Rounds that do not stand at the relation's value from each other are not offset by it.
  offset->SetValue(offset->GetValue() + 0.5);
  OperationsManager apart;
  apart.CreateSolverRelation(session, offset);
  EXPECT_FALSE(apart.IsBlendOffsetFromBlend(outer));
  EXPECT_FALSE(apart.IsBlendOffsetFromBlend(inner));
}

// Two conic edges of rho 0.4 and 0.6: the rho edit names them as its faces and answers each one's
// rho, which a step replaces and a dropped configure gives back.
TEST_F(OperationsTest, AConicRhoEditKeepsItsStartRhosForADroppedConfigure) {
  const auto conicEdge = [this](double rho) {
    std::vector<Tag> edges;
    const Tag curve = utils.ConicCreate(ConicDataUnit({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, rho));
    if (!utils.CurvesMakeWireBody({curve}, {{0, 1}}, false, &edges) || edges.size() != 1) {
      throw std::runtime_error("No conic edge.");
    }
    return edges.front();
  };
  const Tag first = conicEdge(0.4);
  const Tag second = conicEdge(0.6);
  OperationsManager operations;
  operations.CreateSolverDragConicRhoOperation(session, {first, second});
  const auto rhos = [&operations, first, second] {
    ResultType result = ResultTypeFailure;
    std::vector<double> values = {operations.GetFaceValue(first, result),
                                  operations.GetFaceValue(second, result)};
    EXPECT_EQ(result, ResultTypeOk);
    return values;
  };
  EXPECT_THAT(rhos(), testing::Pointwise(testing::DoubleNear(1e-12), {0.4, 0.6}));
  ASSERT_EQ(operations.StepDragConicRho({0.45, 0.55}), ResultTypeOk);
  EXPECT_THAT(rhos(), testing::Pointwise(testing::DoubleNear(1e-12), {0.45, 0.55}));
  operations.ResetOperations();
  EXPECT_THAT(rhos(), testing::Pointwise(testing::DoubleNear(1e-12), {0.4, 0.6}));
  ResultType result = ResultTypeOk;
  operations.GetFaceValue(top, result);
  EXPECT_EQ(result, ResultTypeBadInput);

  std::vector<Tag> faces = {top};
  operations.GetEditedFaces(faces);
  EXPECT_EQ(faces, (std::vector<Tag>{first, second}));
  OperationsManager twice;
  twice.CreateSolverDragConicRhoOperation(session, {first, first});
  SolverOperation::PairSet pairs;
  EXPECT_EQ(twice.GetChangingFaceRefDefPairs(pairs), 1);
}

// A preview of a closed circle holds a point on it where the circle's instance places the circle.
// A circle that may have no node has no preview, and nothing is added for it.
TEST_F(OperationsTest, APreviewOfACirclePlacesItsPointInTheCirclesInstance) {
  session->SetProfileSolverType(ProfileSolverType2D);
  const ZELMOBody drum(MakeCylinder(2, 3, {20, 0, 0}));
  std::vector<Tag> edges;
  drum.GetEdges(session->GetVersion(), &edges);
  ASSERT_FALSE(edges.empty());
  const Tag rim = edges.front();
  std::vector<Tag> ends;
  ASSERT_EQ(utils.GetGeometryData(rim), EntityClass::kCircle);
  ASSERT_EQ(utils.GetEdgeVertices(rim, ends), 0);
  Instance* instance = Instance::Create(session, drum, Xform({}, Vec(0, 10, 0)));
  // The placements of the points held on the rim.
  const auto pointsOnRim = [rim, instance](const Solver& solver) {
    std::vector<const Xform*> placements;
    const GeometryBase* edge = solver.FindGeometry({rim, instance});
    for (const Bond* bond : solver.GetBondsFromGLR()) {
      const auto* point = dynamic_cast<const GPoint*>(bond->GetGeom(0));
      DimSysDType type{};
      if (point && edge && bond->GetGeom(1) == edge && bond->GetDType(type) &&
          type == DimSysDTypeCoincident) {
        placements.push_back(point->GetXform());
      }
    }
    return placements;
  };

  Solver solver(session, nullptr, true, kSolverVersion);
  SolverPreviewConfigure(session, {rim, instance}).AddDesiredMotion(&solver);
  const std::vector<const Xform*> placed = pointsOnRim(solver);
  ASSERT_EQ(placed.size(), 1u);
  ASSERT_NE(placed[0], nullptr);
  EXPECT_TRUE(placed[0]->translation.IsCoincident({0, 10, 0}));
  EXPECT_TRUE(placed[0]->rotation.IsIdentity());

  Solver without(session, nullptr, true, kSolverVersion);
  without.SetExcludedEntities({rim});
  EXPECT_FALSE(SolverPreviewConfigure(session, {rim, instance}).AddDesiredMotion(&without));
  EXPECT_THAT(without.GetBondsFromGLR(), testing::IsEmpty());
}

// A drag of offset values moves the top and the side outwards by the one value, and nothing else.
TEST_F(OperationsTest, AnOffsetOfTheTopAndTheSideMovesEachOutAlongItsNormal) {
  Solver solver(session, nullptr, true, kSolverVersion);
  OperationsManager operations;
  operations.CreateSolverOffsetFacesOperation(session, {top, side}, nullptr,
                                              OffsetFacesType::kOffset, false);
  operations.AddSolverData(&solver);
  // As configure does when it reaches each face.
  for (const Tag face : {top, side}) {
    OffsetConstruction* offset = solver.FindOffsetConstruction(face);
    ASSERT_NE(offset, nullptr);
    offset->AddOffsetConstructionForFace(face, result);
  }
  ASSERT_TRUE(operations.AddDesiredMotion(&solver));
  ASSERT_EQ(operations.StepDragOffsetValues({0.5}), ResultTypeOk);
  ASSERT_EQ(operations.DoOperations(&solver), ResultTypeOk);
  const auto shiftOf = [&solver](Tag face) {
    Geometry* node = solver.FindGeometry({face, nullptr});
    if (!node) throw std::runtime_error("The face has no node.");
    GeometryChangeForUpdate change;
    EXPECT_EQ(solver.GetDimSysTransform(node, &change), kChangeTransform);
    const Xform moved(change.GetTransform());
    EXPECT_TRUE(moved.rotation.IsIdentity());
    return moved.translation;
  };
  EXPECT_TRUE(shiftOf(top).IsCoincident({0, 0, 0.5}));
  EXPECT_TRUE(shiftOf(side).IsCoincident({0.5, 0, 0}));
}

// A chamfer edit looks each given chamfer up in the model, by its face and its two unders in
// either order; a record whose unders are not two single faces is not found, but still seeds.
TEST_F(OperationsTest, AChamferEditFindsEachGivenChamferByItsTwoUnders) {
  const Tag body = MakeChamferedBlock(10, 6, 4, 1);
  const Tag chamfer = FaceAt(body, {9.5, 3, 3.5});
  const Tag lid = FaceAt(body, {4, 3, 4});
  const Tag end = FaceAt(body, {10, 3, 1});
  const auto given = [chamfer](const std::vector<std::vector<Tag>>& unders) {
    ChamferDataUnit unit;
    unit.SetChamferEntity(chamfer);
    unit.SetUnders(unders);
    return unit;
  };
  struct Case {
    std::vector<std::vector<Tag>> unders;
    bool found;
  };
  for (const Case& c : {Case{{{end}, {lid}}, true}, Case{{{lid}, {end}}, true},
                        Case{{{lid, end}}, false}, Case{{{lid, end}, {end}}, false}}) {
    SCOPED_TRACE(c.unders.size());
    OperationsManager operations;
    operations.CreateSolverEditChamfers(session, {{given(c.unders)}});
    auto* edit = static_cast<SolverEditChamfers*>(operations.GetFirstOperation());
    EXPECT_EQ(edit->GetChainIndex(chamfer), c.found ? 0 : -1);
    std::vector<double> params;
    ChamferType type{};
    EXPECT_EQ(edit->GetChamferParams(chamfer, params, type), c.found);
    EXPECT_EQ(params.empty(), !c.found);
    EXPECT_TRUE(operations.IsEntityBeingEditedAsChamfer(chamfer));
  }

  // Only a chamfer edit set first is asked.
  OperationsManager dragFirst;
  dragFirst.CreateSolverDragLinear(session, {0, 0, 0}, {0, 0, 1}, {0, 0, 0});
  dragFirst.CreateSolverEditChamfers(session, {{given({{end}, {lid}})}});
  EXPECT_FALSE(dragFirst.IsEntityBeingEditedAsChamfer(chamfer));
}

// Given changes are evaluated, and the operation solves only when the model holds: with the
// bottom fixed and a plane held 2 above it and 2 below the top, the top held 4 from the bottom
// solves, held 5 from it cannot.
TEST_F(OperationsTest, AChangeAndEvaluateSolvesOnlyAConsistentModel) {
  for (const double whole : {4.0, 5.0}) {
    SCOPED_TRACE(whole);
    Solver solver(session, nullptr, true, kSolverVersion);
    DimSys* dimSys = solver.GetDimSys();
    const auto node = [&solver](Tag face) {
      Geometry* geometry = solver.GetOrMakeGeometry({face, nullptr}, true, true);
      geometry->AddToGaltor();
      return geometry;
    };
    Geometry* floor = node(bottom);
    Geometry* lid = node(top);
    floor->Fix(true);
    GPlane* middle = GPlane::Create(dimSys, {5, 3, 2}, Dir::ZAxis());
    ASSERT_TRUE(middle->AddToGaltor());
    const auto join = [dimSys](GeometryBase* a, GeometryBase* b, double value) {
      TypedBond::Create(dimSys, DimSysDTypeDistance, {a, b}, value)->AddToGaltor();
    };
    join(floor, middle, 2);
    join(middle, lid, 2);
    join(floor, lid, whole);
    OperationsManager operations;
    operations.CreateSolverChangeAndEvaluate(session, {EntityChangeDataUnit(top)});
    EXPECT_TRUE(operations.HasChangeAndEvaluate());
    ASSERT_TRUE(operations.AddDesiredMotion(&solver));
    SolverOperation::TagSet seeds = {side};
    operations.GetImpureOperationSeeds(seeds);
    EXPECT_EQ(seeds, SolverOperation::TagSet{top});
    EXPECT_EQ(operations.DoOperations(&solver), whole == 4 ? ResultTypeOk : ResultTypeFailure);
  }
}

// The end of an operation asks every operation, even after one has refused.
TEST_F(OperationsTest, ResetAsksEveryOperationEvenAfterARefusal) {
  OperationsManager operations;
  operations.CreateSolverTaper(session, {side}, {{bottom}}, {0.1}, {0, 0, 1}, nullptr);
  operations.CreateSolverDragLinear(session, {0, 0, 0}, {1, 0, 0}, {1, 0, 0});
  auto* drag = static_cast<SolverDragLinear*>(operations.GetOperation(1));
  ASSERT_EQ(drag->SetNewDragPosition({5, 0, 0}), ResultTypeOk);
  EXPECT_FALSE(operations.Reset());
  EXPECT_TRUE(operations.IsInvalid());
  EXPECT_TRUE(drag->TestGetNewDragPos().IsCoincident({1, 0, 0}));
}

// A blend-radius edit names its blends as the edited faces, in place of whatever the list held; a
// drag names none and leaves the list alone.
TEST_F(OperationsTest, ABlendRadiusEditAloneNamesTheEditedFaces) {
  const Tag blended = MakeBlendedBlock(10, 6, 4, 1);
  const double inset = 1 - std::sqrt(0.5);
  const Tag blend = FaceAt(blended, {10 - inset, 3, 4 - inset});
  const Tag lid = FaceAt(blended, {5, 3, 4});
  const double radius = 2;
  OperationsManager operations;
  operations.CreateSolverBlendRadiusOperation(session, {blend}, &radius);
  std::vector<Tag> faces = {lid, lid};
  operations.GetEditedFaces(faces);
  EXPECT_EQ(faces, std::vector<Tag>{blend});
  EXPECT_TRUE(operations.HasBlendRadiusEdit());
  EXPECT_TRUE(operations.IsEntityBeingEditedAsBlend(blend));
  EXPECT_FALSE(operations.IsEntityBeingEditedAsBlend(lid));
  std::set<Tag> blends, others = {lid};
  operations.GetBlendData(blends, others);
  EXPECT_EQ(blends, std::set<Tag>{blend});
  EXPECT_TRUE(others.empty());
  double value = 0.0;
  EXPECT_EQ(operations.StepDragValue(3), ResultTypeOk);
  EXPECT_EQ(operations.GetFirstOperation()->GetNewValue(value), ResultTypeOk);
  EXPECT_EQ(value, 3);

  // Its unders are held, and handed over once in a configure.
  const Tag end = FaceAt(blended, {10, 3, 1});
  std::vector<Tag> held;
  operations.GetEntitiesToFix(held);
  EXPECT_THAT(held, testing::UnorderedElementsAre(lid, end));
  Solver solver(session, nullptr, true, kSolverVersion);
  std::vector<Tag> unders, undersToFix = {bottom};
  operations.AddBlendRadiusSolverData(&solver, blend, unders, undersToFix);
  EXPECT_THAT(unders, testing::UnorderedElementsAre(lid, end));
  EXPECT_THAT(undersToFix, testing::UnorderedElementsAre(lid, end));
  std::vector<Tag> again = {bottom}, againToFix = {bottom};
  operations.AddBlendRadiusSolverData(&solver, blend, again, againToFix);
  EXPECT_EQ(again, std::vector<Tag>{bottom});
  EXPECT_EQ(againToFix, std::vector<Tag>{bottom});

  OperationsManager dragging;
  dragging.CreateSolverDragLinear(session, {0, 0, 0}, {0, 0, 1}, {0, 0, 0});
  faces = {lid};
  dragging.GetEditedFaces(faces);
  EXPECT_EQ(faces, std::vector<Tag>{lid});
  EXPECT_FALSE(dragging.HasBlendRadiusEdit());
}

TEST_F(OperationsTest, AReferenceFaceThatIsNotTaperedTakesNoTaperOfItsOwn) {
  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
  const Tag back = FaceAt(block.GetTag(), {5, 6, 2});
  // The side tapers about the top, which is not tapered; the front tapers about the side.
  SolverTaper taper(session, {side, front, back}, {{top}, {side}, {bottom}}, {0.1, 0.2, 0.3},
                    {0, 0, 1}, nullptr);
  std::vector<Tag> faces;
  std::vector<std::vector<Tag>> references;
  std::vector<double> angles;
  taper.TestFindFacesToTaper(0, faces, references, angles);
  EXPECT_EQ(faces, (std::vector<Tag>{side, front}));
  EXPECT_EQ(angles, (std::vector<double>{0.1, 0.2}));

  faces.clear();
  references.clear();
  angles.clear();
  taper.TestFindFacesToTaper(2, faces, references, angles);
  EXPECT_EQ(faces, (std::vector<Tag>{back}));

  // Nothing has been made yet, so every face stands with no replacement.
  std::vector<Tag> features, replaced;
  SolverOperation::Replacements replacements;
  EXPECT_TRUE(taper.GetReplacementData(features, replaced, replacements));
  EXPECT_EQ(replaced.size(), 3u);
  EXPECT_TRUE(std::ranges::all_of(replacements, [](const auto& r) { return r.first == kNullTag; }));
  EXPECT_FALSE(taper.Reset());
  EXPECT_TRUE(taper.IsInvalid());
}

// The top is replaced by a free plane and the side by a face of another block. Only the plane is
// a surface input of its own; an extension stands in for it, the latest one alone, and goes with
// the operation when no face came to use it.
TEST_F(OperationsTest, AReplaceKeepsOnlyTheLatestExtensionOfItsSurface) {
  const Tag plane = utils.PlaneCreate({0, 0, 5}, Dir::ZAxis());
  const Tag other = FaceAt(MakeBlock(1, 1, 1, {20, 0, 0}), {21, 0.5, 0.5});
  const Tag otherSurface = utils.GetGeometry(other);
  OperationsManager operations;
  operations.CreateSolverReplace(session, {top, side}, {{plane, ZELMOBody()}, {other, ZELMOBody()}},
                                 {0, 1}, nullptr);
  EXPECT_EQ(operations.GetFirstOperationType(), OperationTypeReplace);
  SolverOperation::TagSet all, own;
  operations.GetReplaceSurfaceInputParameters(all, own);
  EXPECT_EQ(all, (SolverOperation::TagSet{plane, otherSurface}));
  EXPECT_EQ(own, SolverOperation::TagSet{plane});

  const Tag first = utils.PlaneCreate({0, 0, 5}, Dir::ZAxis());
  const Tag second = utils.PlaneCreate({0, 0, 5}, Dir::ZAxis());
  EXPECT_TRUE(operations.SetExtendedReplacementSurfaceData(plane, first));
  EXPECT_TRUE(operations.SetExtendedReplacementSurfaceData(first, second));
  EXPECT_FALSE(utils.IsEntity(first));
  operations.GetReplaceSurfaceInputParameters(all, own);
  EXPECT_EQ(own, SolverOperation::TagSet{second});
  auto* replace = static_cast<SolverReplace*>(operations.GetFirstOperation());
  std::map<Tag, Tag> extended;
  replace->GetExtendedSurfaceToOldSurfaceMap(extended);
  EXPECT_EQ(extended, (std::map<Tag, Tag>{{second, plane}}));
  std::vector<Tag> faces;
  SolverOperation::Replacements replacements;
  std::vector<int> senses;
  replace->GetFaceReplacementDataForBody(block, faces, replacements, senses);
  EXPECT_EQ(faces, (std::vector<Tag>{top, side}));
  EXPECT_EQ(replacements[0].first, second);
  EXPECT_EQ(replacements[1].first, other);
  EXPECT_EQ(senses, (std::vector<int>{0, 1}));

  EXPECT_FALSE(operations.Reset());
  EXPECT_TRUE(operations.IsInvalid());
  operations.Clear();
  EXPECT_FALSE(utils.IsEntity(second));
  EXPECT_TRUE(utils.IsEntity(plane));
}

// The top is in two groups, one offset from the bottom and one from the left end: it follows the
// first, each group is aligned opposed when the options give no alignments, and the base faces are
// held. The sheet made for the top goes with the operation.
TEST_F(OperationsTest, AFaceInTwoOffsetGroupsFollowsTheFirst) {
  const Tag left = FaceAt(block.GetTag(), {0, 3, 2});
  auto offset = std::make_unique<SolverCreateOffset>(
      session, SolverCreateOffset::Groups{{top}, {top, side}},
      SolverCreateOffset::Groups{{bottom}, {left}}, std::vector<double>{4, 2}, nullptr);
  EXPECT_EQ(offset->GetType(), OperationTypeCreateOffset);
  SolverCreateOffset::Groups faces, bases;
  std::vector<double> distances;
  std::vector<int> alignments;
  offset->GetOffsetsForBody(block, faces, bases, distances, alignments);
  EXPECT_EQ(faces.size(), 2u);
  EXPECT_EQ(alignments, (std::vector<int>{GYX_offset_opposed_c, GYX_offset_opposed_c}));
  SolverOperation::Pairs held;
  offset->GetRefDefPairsToFix(held);
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[0].entity, bottom);
  EXPECT_EQ(held[1].entity, left);

  const Tag surface = offset->GenerateReplacementSurfaceForFace(top);
  ASSERT_NE(surface, kNullTag);
  Dir normal;
  ASSERT_EQ(utils.GetGeometryData(surface, {.direction = &normal}), EntityClass::kPlane);
  EXPECT_TRUE(normal.IsParallel(Dir::ZAxis()));
  EXPECT_EQ(offset->GenerateReplacementSurfaceForFace(top), surface);
  EXPECT_EQ(offset->GenerateReplacementSurfaceForFace(bottom), kNullTag);
  std::vector<Tag> features, replaced;
  SolverOperation::Replacements replacements;
  EXPECT_TRUE(offset->GetReplacementData(features, replaced, replacements));
  EXPECT_EQ(replaced, (std::vector<Tag>{top, top, side}));
  EXPECT_EQ(replacements[0].first, surface);
  EXPECT_EQ(replacements[2].first, kNullTag);
  EXPECT_FALSE(offset->Reset());
  offset.reset();
  EXPECT_FALSE(utils.IsEntity(surface));
}

// ---- Solution change data ----

class SolutionChangeDataTest : public SessionTest {
 protected:
  const ZELMOBody cylinder{MakeCylinder(10, 5)};
  const Tag wall = FaceAt(cylinder.GetTag(), {10, 0, 2.5});
};

TEST_F(SolutionChangeDataTest, RadiusChangesCountFromTheRadiusBeforeTheFirstChange) {
  for (const bool accumulate : {false, true}) {
    SolutionChangeData data;
    data.SetAccumulate(accumulate);
    data.AddEntityMajorRadiusChange(wall, 2.0);
    data.AddEntityMajorRadiusChange(wall, 3.0);
    double radius = 0.0;
    ASSERT_TRUE(data.IsEntityMajorRadiusChanged(wall, &radius));
    EXPECT_NEAR(radius, accumulate ? 15.0 : 13.0, 1e-9) << accumulate;

    // A later transform keeps the radius change only when changes accumulate.
    data.AddEntityTransform(wall, kIdentityMatrix);
    EXPECT_EQ(data.IsEntityMajorRadiusChanged(wall, nullptr), accumulate);
    EXPECT_TRUE(data.IsEntityTransformed(wall, nullptr));
  }
}

TEST_F(SolutionChangeDataTest, AccumulatedTransformsCompose) {
  SolutionChangeData data;
  data.SetAccumulate(true);
  TransformMatrix up = kIdentityMatrix, across = kIdentityMatrix;
  up[11] = 1.0;
  across[3] = 2.0;
  data.AddEntityTransform(wall, up);
  data.AddEntityTransform(wall, across);
  TransformMatrix both;
  ASSERT_TRUE(data.IsEntityTransformed(wall, &both));
  EXPECT_DOUBLE_EQ(both[3], 2.0);
  EXPECT_DOUBLE_EQ(both[11], 1.0);
}

TEST_F(SolutionChangeDataTest, AReblendAddsItsChangesToItsFirstBaseRadius) {
  SolutionChangeData data;
  data.SetAccumulate(true);
  SolutionChangeData::EntityChangeData first, second, flat;
  first.SetReblend(4.0, 1.0);
  second.SetReblend(5.0, 0.5);
  data.AddEntityChange(wall, first);
  data.AddEntityChange(wall, second);
  double radius = 0.0;
  ASSERT_TRUE(data.IsEntityReblended(wall, &radius));
  EXPECT_DOUBLE_EQ(radius, 5.5);

  // A reblend without a radius of its own answers 0.
  flat.SetReblend(3.0, 0.0);
  data.AddEntityChange(wall + 1000, flat);
  ASSERT_TRUE(data.IsEntityReblended(wall + 1000, &radius));
  EXPECT_EQ(radius, 0.0);
}

TEST_F(SolutionChangeDataTest, NewTagsMayShiftOrSwapRecordsButNeverOverwriteOne) {
  SolutionChangeData data;
  TransformMatrix a = kIdentityMatrix, b = kIdentityMatrix;
  a[3] = 1.0;
  b[3] = 2.0;
  data.AddEntityTransform(1, a);
  data.AddEntityTransform(2, b);
  data.ReplaceEntityTags({{1, 2}, {2, 1}});
  TransformMatrix read;
  ASSERT_TRUE(data.IsEntityTransformed(1, &read));
  EXPECT_EQ(read[3], 2.0);
  ASSERT_TRUE(data.IsEntityTransformed(2, &read));
  EXPECT_EQ(read[3], 1.0);

  data.AddEntityTransform(5, a);
  data.ReplaceEntityTags({{1, 5}});
  EXPECT_FALSE(data.IsEntityTransformed(1, nullptr));
  ASSERT_TRUE(data.IsEntityTransformed(5, &read));
  EXPECT_EQ(read[3], 1.0);

  std::vector<Tag> changed = {99};
  data.GetChangedEntities(changed);
  EXPECT_EQ(changed, (std::vector<Tag>{2, 5}));
  EXPECT_FALSE(data.IsEmpty());
  EXPECT_TRUE(SolutionChangeData().IsEmpty());
}

// A face that the update gives a new tag still answers its sizes from where its changes began.
TEST_F(SolutionChangeDataTest, ARecordTakesWhatItsChangesCountFromToItsNewTag) {
  const Tag narrow = FaceAt(MakeCylinder(4, 5), {4, 0, 2.5});
  SolutionChangeData data;
  data.SetAccumulate(true);
  SolutionChangeData::EntityChangeData reblend;
  reblend.SetReblend(3.0, 0.5);
  data.AddEntityMajorRadiusChange(wall, 2.0);
  data.AddEntityChange(wall, reblend);
  data.AddEntityMajorRadiusChange(narrow, 1.0);

  data.ReplaceEntityTags({{wall, narrow}, {narrow, wall}});
  double value = 0.0;
  ASSERT_TRUE(data.IsEntityMajorRadiusChanged(narrow, &value));
  EXPECT_NEAR(value, 12.0, 1e-9);
  ASSERT_TRUE(data.IsEntityReblended(narrow, &value));
  EXPECT_NEAR(value, 3.5, 1e-9);
  ASSERT_TRUE(data.IsEntityMajorRadiusChanged(wall, &value));
  EXPECT_NEAR(value, 5.0, 1e-9);

  // A record dropped for one already under the new tag leaves that one's values alone.
  data.ReplaceEntityTags({{narrow, wall}});
  EXPECT_FALSE(data.IsEntityMajorRadiusChanged(narrow, nullptr));
  ASSERT_TRUE(data.IsEntityMajorRadiusChanged(wall, &value));
  EXPECT_NEAR(value, 5.0, 1e-9);
  EXPECT_FALSE(data.IsEntityReblended(wall, nullptr));
}

}  // namespace
}  // namespace ZELMOUNIT017
