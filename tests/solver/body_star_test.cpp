// Body stars on the real dimension system: the centre and the instance elements of a part, the
// nodes and RT constraints that a reference gets, and an instance's face carried by a drag.

#include <gmock/gmock.h>

#include <stdexcept>
#include <vector>

#include "model/references/instance.h"
#include "solver/constructions/body_star.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "solver/graph/pattern_nodes.h"
#include "solver/graph/set.h"
#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

constexpr int kSolverVersion = 530002;

MATCHER_P3(IsVec, x, y, z, "") { return Vec(arg).IsCoincidentWithin(Vec(x, y, z), 1e-9); }

// Instances of the block, each moved along x by a multiple of 20.
class BodyStarTest : public SessionTest {
 protected:
  BodyStar* MakeStar(int instances) {
    for (int i = 1; i <= instances; ++i) {
      placed.push_back(Instance::Create(session, block, Xform({}, Vec(20.0 * i, 0, 0))));
    }
    solver.CreateBodyStars(placed);
    MakePartFrameNodes({top, side});
    ZELMOPart part = placed.front()->GetZELMOPart();
    BodyStar* star = solver.GetBodyStar(&part);
    if (!star) throw std::runtime_error("The part has no star.");
    return star;
  }

  // Gives the entity its part-frame node before the star asks for it, so that making the node
  // builds nothing for profiles.
  void MakePartFrameNodes(const std::vector<Tag>& entities) {
    for (Tag entity : entities) {
      Geometry* node = Geometry::Create(dimSys, {entity, nullptr});
      if (!node) throw std::runtime_error("The entity has no node.");
      solver.AttachEquivalentEntity(entity, node);
    }
  }

  static bool Rigid(const RTConstraint* bond) { return bond && bond->GetConstraintFlag(); }

  Vec ShiftOf(const Node* node) {
    TransformMatrix matrix;
    double first = 0.0;
    double second = 0.0;
    dimSys->Transform(node, matrix, first, second);
    return Xform(matrix).translation;
  }

  void Drag(Set* set, const Vec& direction, double distance) {
    DimSys::Bonds drivers;
    if (!dimSys->AddDesiredTranslation(set, direction, drivers) || drivers.size() != 1) {
      throw std::runtime_error("The drag has no single driver.");
    }
    double value = 0.0;
    drivers.front()->GetValue(value);
    drivers.front()->SetValue(value + distance);
    dimSys->UndoEvaluation(DimSysUndoModeLast);
    dimSys->Evaluate(/*drag=*/nullptr, /*reEvaluateAll=*/false);
  }

  std::vector<Instance*> placed;
  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
  DimSys* dimSys = solver.GetDimSys();
};

TEST_F(BodyStarTest, EachInstanceHasAnElementPlacedByItsTransformAndTiedToTheCentre) {
  BodyStar* star = MakeStar(2);
  StarElement* centre = star->GetStarCentre();
  ASSERT_EQ(star->GetStarElement(nullptr), centre);
  EXPECT_EQ(centre->GetRTNode(), nullptr);
  EXPECT_TRUE(centre->GetRTCons().empty());
  EXPECT_TRUE(centre->GetMainSet()->IsFixed());
  // Asking again for the centre keeps it.
  EXPECT_EQ(star->GetOrMakeRTNode(nullptr, nullptr), nullptr);
  EXPECT_EQ(star->GetStarCentre(), centre);

  for (Instance* instance : placed) {
    StarElement* element = star->GetStarElement(instance);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->TestGetInstance(), instance);
    ASSERT_NE(element->GetRTNode(), nullptr);
    EXPECT_EQ(element->GetRTNode()->GetInitialXform(), instance->GetXform());
    EXPECT_EQ(star->GetOrMakeRTNode(instance, nullptr), element->GetRTNode());
    Vec origin;
    element->GetOrientationLineX()->GetLocation(origin, true);
    EXPECT_THAT(origin, IsVec(instance->GetXform().translation.x, 0, 0));
    EXPECT_TRUE(element->GetMainSet()->IsFixed());
    EXPECT_NE(element->GetMainSet(), centre->GetMainSet());
    // The frame lines, rigidly.
    ASSERT_EQ(element->GetRTCons().size(), 2u);
    for (Bond* bond : element->GetRTCons()) {
      EXPECT_TRUE(Rigid(static_cast<RTConstraint*>(bond)));
    }
  }
}

TEST_F(BodyStarTest, APositioningReferenceJoinsTheInstancesMainSetAndFreesIt) {
  BodyStar* star = MakeStar(1);
  Instance* instance = placed.front();
  ASSERT_TRUE(star->AddReference({top, instance}, ReferenceBehaviourPositioning,
                                 GeometrySubtype::kWhole));
  Geometry* partNode = solver.FindGeometry({top, nullptr});
  Geometry* instanceNode = solver.FindGeometry({top, instance});
  ASSERT_NE(partNode, nullptr);
  ASSERT_NE(instanceNode, nullptr);

  StarElement* centre = star->GetStarCentre();
  StarElement* element = star->GetStarElement(instance);
  EXPECT_EQ(partNode->GetSet(), centre->GetMainSet());
  EXPECT_TRUE(centre->GetMainSet()->IsFixed());
  EXPECT_EQ(instanceNode->GetSet(), element->GetMainSet());
  EXPECT_FALSE(element->GetMainSet()->IsFixed());
  EXPECT_TRUE(centre->GetRTCons().empty());
  EXPECT_EQ(element->GetRTCons().size(), 3u);
  RTConstraint* tie = element->GetRTCon({top, nullptr});
  ASSERT_NE(tie, nullptr);
  EXPECT_EQ(element->GetRTCon({top, instance}), tie);
  EXPECT_THAT(tie->GetGeoms(), testing::ElementsAre(partNode, instanceNode));
  EXPECT_TRUE(Rigid(tie));
  EXPECT_EQ(element->GetRTCon({side, instance}), nullptr);

  // Again with the same subtype: nothing new.
  const int nodes = dimSys->ListGNodes(nullptr);
  EXPECT_TRUE(star->AddReference({top, instance}, ReferenceBehaviourModelling,
                                 GeometrySubtype::kWhole));
  EXPECT_EQ(dimSys->ListGNodes(nullptr), nodes);
  EXPECT_EQ(element->GetRTCons().size(), 3u);
}

TEST_F(BodyStarTest, AModellingReferenceIsTiedInEveryInstanceAndLeavesTheSetsFixed) {
  BodyStar* star = MakeStar(3);
  ASSERT_TRUE(star->AddReference({side, nullptr}, ReferenceBehaviourModelling,
                                 GeometrySubtype::kWhole));
  Geometry* partNode = solver.FindGeometry({side, nullptr});
  ASSERT_NE(partNode, nullptr);
  EXPECT_EQ(partNode->GetSet(), nullptr);
  for (Instance* instance : placed) {
    StarElement* element = star->GetStarElement(instance);
    Geometry* node = solver.FindGeometry({side, instance});
    ASSERT_NE(node, nullptr);
    EXPECT_NE(node, partNode);
    EXPECT_EQ(node->GetSet(), nullptr);
    EXPECT_TRUE(element->GetMainSet()->IsFixed());
    RTConstraint* tie = element->GetRTCon({side, instance});
    ASSERT_NE(tie, nullptr);
    EXPECT_FALSE(Rigid(tie));
  }
}

TEST_F(BodyStarTest, ReferencesOutsideThePartAreRefused) {
  BodyStar* star = MakeStar(1);
  const ZELMOBody other{MakeBlock(2, 2, 2, {50, 50, 50})};
  Instance* otherInstance = Instance::Create(session, other);
  const Tag otherFace = FaceAt(other.GetTag(), {51, 51, 52});
  MakePartFrameNodes({otherFace});
  const int nodes = dimSys->ListGNodes(nullptr);
  EXPECT_FALSE(star->AddReference({kNullTag, nullptr}, ReferenceBehaviourModelling,
                                  GeometrySubtype::kWhole));
  EXPECT_FALSE(star->AddReference({otherFace, nullptr}, ReferenceBehaviourModelling,
                                  GeometrySubtype::kWhole));
  EXPECT_FALSE(star->AddReference({top, otherInstance}, ReferenceBehaviourModelling,
                                  GeometrySubtype::kWhole));
  EXPECT_EQ(dimSys->ListGNodes(nullptr), nodes);
  // Outside any star the node still reaches the solver on its own.
  EXPECT_TRUE(solver.AddToBodyStarMap({otherFace, nullptr}, ReferenceBehaviourModelling,
                                      GeometrySubtype::kWhole));
  Geometry* node = solver.FindGeometry({otherFace, nullptr});
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->DoesGaltorNodeExist());
}

TEST_F(BodyStarTest, ADraggedPositioningInstanceCarriesItsFaceAndLeavesThePartFrame) {
  BodyStar* star = MakeStar(1);
  Instance* instance = placed.front();
  ASSERT_TRUE(solver.AddToBodyStarMap({top, instance}, ReferenceBehaviourPositioning,
                                      GeometrySubtype::kWhole));
  StarElement* element = star->GetStarElement(instance);
  Drag(element->GetMainSet(), {0, 0, 1}, 2.5);
  EXPECT_THAT(ShiftOf(solver.FindGeometry({top, instance})), IsVec(0, 0, 2.5));
  EXPECT_THAT(ShiftOf(element->GetOrientationLineY()), IsVec(0, 0, 2.5));
  EXPECT_THAT(ShiftOf(solver.FindGeometry({top, nullptr})), IsVec(0, 0, 0));
}

TEST_F(BodyStarTest, OrientationLinesInTwoSetsAreMadeOnceAndTiedThroughTheRTNode) {
  BodyStar* star = MakeStar(1);
  StarElement* element = star->GetStarElement(placed.front());
  Set* centreSide = Set::Create(dimSys, /*addNow=*/true);
  Set* elementSide = Set::Create(dimSys, /*addNow=*/true);
  StarElement::LinePair centreLines;
  StarElement::LinePair elementLines;
  element->GetOrMakeOrientationLinesInSets(centreSide, elementSide, &centreLines, &elementLines);
  EXPECT_EQ(centreLines.first->GetSet(), centreSide);
  EXPECT_EQ(elementLines.second->GetSet(), elementSide);
  Vec origin;
  elementLines.first->GetLocation(origin, true);
  EXPECT_THAT(origin, IsVec(20, 0, 0));
  EXPECT_EQ(element->GetRTCons().size(), 4u);
  EXPECT_EQ(element->GetRTCons().back()->GetGeom(0), centreLines.second);

  const int nodes = dimSys->ListGNodes(nullptr);
  StarElement::LinePair again;
  StarElement::LinePair elementAgain;
  element->GetOrMakeOrientationLinesInSets(centreSide, elementSide, &again, &elementAgain);
  EXPECT_EQ(again, centreLines);
  EXPECT_EQ(elementAgain, elementLines);
  EXPECT_EQ(dimSys->ListGNodes(nullptr), nodes);
  EXPECT_EQ(element->GetRTCons().size(), 4u);
}

TEST_F(BodyStarTest, ARigidGroupOverAnInstancesFaceIsDraggedWithIt) {
  MakeStar(1);
  Instance* instance = placed.front();
  // As configure does: the face reaches the star before the group is made over it.
  ASSERT_TRUE(solver.AddToBodyStarMap({top, instance}, ReferenceBehaviourModelling,
                                      GeometrySubtype::kWhole));
  ResultType code = ResultTypeOk;
  RigidGroup* group = RigidGroup::CreateRigidGroup(
      session, &solver, {RigidGroupEntry({top, instance}, ReferenceBehaviourModelling)}, &code);
  ASSERT_NE(group, nullptr);
  Geometry* face = solver.FindGeometry({top, instance});
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->GetSet(), group->GetDragSet());
  EXPECT_FALSE(group->GetDragSet()->IsFixed());
  Drag(group->GetDragSet(), {1, 0, 0}, -4.0);
  EXPECT_THAT(ShiftOf(solver.FindGeometry({top, instance})), IsVec(-4, 0, 0));
  EXPECT_THAT(ShiftOf(solver.FindGeometry({top, nullptr})), IsVec(0, 0, 0));
}

// A positioning group moves its instance as a whole; in the part's frame, which the group's
// body-level set stands for, nothing moves.
TEST_F(BodyStarTest, ARigidGroupOverAPositioningInstancesFaceMovesTheInstance) {
  BodyStar* star = MakeStar(1);
  Instance* instance = placed.front();
  ASSERT_TRUE(solver.AddToBodyStarMap({top, instance}, ReferenceBehaviourPositioning,
                                      GeometrySubtype::kWhole));
  ResultType code = ResultTypeOk;
  RigidGroup* group = RigidGroup::CreateRigidGroup(
      session, &solver, {RigidGroupEntry({top, instance}, ReferenceBehaviourPositioning)}, &code);
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->GetDragSet(), nullptr);
  EXPECT_FALSE(group->GetDragSet()->IsFixed());
  EXPECT_EQ(group->GetBodyLevelSet(instance), star->GetStarCentre()->GetMainSet());
  EXPECT_TRUE(group->GetBodyLevelSet(instance)->IsFixed());
  EXPECT_EQ(solver.FindGeometry({top, instance})->GetSet(), group->GetDragSet());
  Drag(group->GetDragSet(), {0, 0, 1}, 1.5);
  EXPECT_THAT(ShiftOf(solver.FindGeometry({top, instance})), IsVec(0, 0, 1.5));
  EXPECT_THAT(ShiftOf(star->GetStarElement(instance)->GetOrientationLineX()), IsVec(0, 0, 1.5));
  EXPECT_THAT(ShiftOf(solver.FindGeometry({top, nullptr})), IsVec(0, 0, 0));
}

}  // namespace
}  // namespace ZELMOUNIT017
