// The behaviour graph built from real model objects: sheet-metal plates and joints, patterns,
// equivalence classes and relations, and the depths a search then gives.

#include <gmock/gmock.h>

#include <memory>

#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/behaviour_graph_tester.h"
#include "configure/behaviour_graph/relation_objects.h"
#include "configure/behaviour_graph/structure_objects.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/structures/rectangular_pattern.h"
#include "support/engine/session_test.h"
#include "support/engine/sheet_metal.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;
using Tester = BehaviourGraphTester;

class BehaviourGraphModelTest : public SessionTest {
 protected:
  BehaviourNode* N(Tag tag) { return graph_->FindOrCreateBehaviourNode({tag, nullptr}); }
  int Depth(Tag tag) {
    const BehaviourNode* node = graph_->FindBehaviourNode({tag, nullptr});
    return node ? node->GetMinDepthFromSeed() : -3;
  }
  int SearchFrom(Tag seed) {
    return Tester::TestBreadthFirstSearchFrom(graph_.get(), {N(seed)}, true);
  }

  std::unique_ptr<BehaviourGraph> graph_{Tester::TestBehaviourGraph()};
};

TEST_F(BehaviourGraphModelTest, PlatesAndTheirJointCarryDepthsAcrossTheBend) {
  const SheetMetalBracket bracket;
  graph_->AddPlate(bracket.foot);
  graph_->AddPlate(bracket.wall);
  graph_->AddConnector(bracket.joint, false, nullptr, false);

  auto* foot = static_cast<BehaviourGraphPlate*>(
      graph_->FindObject(bracket.foot, BehaviourGraphObject::BehaviourGraphObjectTypePlate));
  ASSERT_NE(foot, nullptr);
  EXPECT_THAT(foot->GetLayerFaces(),
              UnorderedElementsAre(N(bracket.footBottom), N(bracket.footTop)));
  EXPECT_TRUE(foot->GetHealPlaneGeoms().empty()) << "no plate construction";
  auto* joint = static_cast<BehaviourGraphConnector*>(
      graph_->FindObject(bracket.joint, BehaviourGraphObject::BehaviourGraphObjectTypeConnector));
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(joint->GetPlateFaces().size(), 4u);

  // Layers move together; a thickness face is a step from them, and the joint two.
  SearchFrom(bracket.footTop);
  EXPECT_EQ(Depth(bracket.footBottom), 0);
  EXPECT_EQ(Depth(bracket.footEnd), 1);
  EXPECT_EQ(Depth(bracket.wallInside), 2);
  EXPECT_EQ(Depth(bracket.wallOutside), 2);
  EXPECT_EQ(Depth(bracket.wallTop), 3);
  EXPECT_EQ(foot->GetDepthForARuleOnThisObject(), 0);

  // Held rigid to its plate, the end moves with the layers.
  graph_->AddThicknessFace(bracket.foot, bracket.footEnd,
                           BehaviourGraphPlate::BehaviourGraphThicknessFaceRigid);
  SearchFrom(bracket.footTop);
  EXPECT_EQ(Depth(bracket.footEnd), 0);
}

TEST_F(BehaviourGraphModelTest, PatternOccurrencesFollowByPositionOrAsRigidPieces) {
  const Tag plate = MakePlateWithHoles(2, 1);
  const auto hole = [&](int column) {
    return Ref(
        FaceAt(plate, {(column + 0.5) * kPlateCell + kPlateHoleRadius, 0.5 * kPlateCell, 1}));
  };
  Reference* first = hole(0);
  Reference* second = hole(1);
  Reference* xDirection = Ref(utils.PlaneCreate({0, 0, 0}, Dir::XAxis()));
  RectangularPattern* row =
      RectangularPattern::Create(session, {first}, 2, 1, kPlateCell, 0, xDirection, nullptr);
  ASSERT_NE(row, nullptr);
  row->SetOccurrence({second}, 1, 0);

  struct Case {
    StructureObjectBehaviourType behaviour;
    int secondDepth;
  };
  // Changing the leaf shape keeps each position together; a rigid occurrence goes a step away.
  for (const Case c : {Case{StructureObjectBehaviourTypeChangeLeafShape, 0},
                       Case{StructureObjectBehaviourTypeAllRigid, 1}}) {
    graph_ = std::unique_ptr<BehaviourGraph>(Tester::TestBehaviourGraph());
    row->SetStructureObjectBehaviourType(c.behaviour, 0);
    Tester::TestAddFixedOccurencePattern(graph_.get(), row, {first, second});
    auto* object = static_cast<BehaviourGraphPattern*>(
        graph_->FindObject(row->GetTag(), BehaviourGraphObject::BehaviourGraphObjectTypePattern));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetOccurrenceOfNode(N(second->GetEntityTag())), 1);
    EXPECT_EQ(object->GetPositionOfNode(N(second->GetEntityTag())), 0);

    SearchFrom(first->GetEntityTag());
    EXPECT_EQ(Depth(second->GetEntityTag()), c.secondDepth) << "behaviour " << c.behaviour;
    EXPECT_EQ(Depth(xDirection->GetEntityTag()), 1);
  }
}

TEST_F(BehaviourGraphModelTest, ClassesAndRelationsJoinTheirMembers) {
  const Tag end = FaceAt(block.GetTag(), {0, 3, 2});
  EquivalenceClass* directions =
      EquivalenceClass::Create(session, EquivalenceClassTypeSameDirection,
                               std::vector<Object*>{Ref(top), Ref(bottom)}, result);
  ASSERT_NE(directions, nullptr);
  graph_->AddEquivalenceClass(directions, false);
  Relation* parallel = Relation::CreateBinary(session, RelationTypeParallel, Ref(side), Ref(end));
  ASSERT_NE(parallel, nullptr);
  graph_->AddRelation(parallel);
  Relation* rigid = Relation::CreateBinary(session, RelationTypeRigid, Ref(top), Ref(side));
  graph_->AddRelation(rigid);

  auto* classObject = static_cast<BehaviourGraphECObject*>(
      graph_->FindObject(directions->GetTag(), BehaviourGraphObject::BehaviourGraphObjectTypeEC));
  ASSERT_NE(classObject, nullptr);
  EXPECT_THAT(classObject->GetNodes(), ElementsAre(N(top), N(bottom)));
  ASSERT_NE(graph_->FindObject(parallel->GetTag(),
                               BehaviourGraphObject::BehaviourGraphObjectTypeRelation),
            nullptr);

  SearchFrom(top);
  EXPECT_EQ(Depth(bottom), 1) << "a member that is not identical is a step away";
  EXPECT_EQ(Depth(side), 0) << "rigid";
  EXPECT_EQ(Depth(end), 1);
}

}  // namespace
}  // namespace ZELMOUNIT017
