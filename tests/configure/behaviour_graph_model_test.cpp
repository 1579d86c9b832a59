// The behaviour graph built from real model objects: sheet-metal plates and joints, patterns,
// equivalence classes and relations, and the depths a search then gives.

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <memory>

#include "configure/algorithm2/configure_exhaustive_propagation_manager.h"
#include "configure/algorithm2/configure_manager2.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/behaviour_graph_tester.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/behaviour_graph/relation_objects.h"
#include "configure/behaviour_graph/sheet_metal_objects.h"
#include "configure/behaviour_graph/structure_objects.h"
#include "configure/behaviour_graph/tipping_update_behaviour_graph_wrapper.h"
#include "configure/framework/configure_rule.h"
#include "configure/framework/section_cluster_data.h"
#include "model/equivalence/equivalence_class.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/structures/mirror.h"
#include "model/structures/pattern_position.h"
#include "model/structures/rectangular_pattern.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "support/engine/session_test.h"
#include "support/engine/sheet_metal.h"
#include "update/section.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;
using testing::UnorderedElementsAreArray;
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

  // The two holes of a plate as a row pattern along x, the second at occurrence 1.
  struct HoleRow {
    Reference* first;
    Reference* second;
    Reference* xDirection;
    RectangularPattern* row;
  };
  HoleRow MakeHoleRow() {
    const Tag plate = MakePlateWithHoles(2, 1);
    const auto hole = [&](int column) {
      return Ref(
          FaceAt(plate, {(column + 0.5) * kPlateCell + kPlateHoleRadius, 0.5 * kPlateCell, 1}));
    };
    HoleRow made{hole(0), hole(1), Ref(utils.PlaneCreate({0, 0, 0}, Dir::XAxis())), nullptr};
    made.row = RectangularPattern::Create(session, {made.first}, 2, 1, kPlateCell, 0,
                                          made.xDirection, nullptr);
    if (made.row) made.row->SetOccurrence({made.second}, 1, 0);
    return made;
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

// A channel as a contour flange: two columns of one row on one base plate. A flange keeps one
// object, made with the edit type of its first builder; a later builder only adds faces.
TEST_F(BehaviourGraphModelTest, AContourFlangeObjectGrowsByRowAndColumnAndKeepsItsEditType) {
  const SheetMetalChannel channel;
  ContourFlange* flange = ContourFlange::Create(
      session, {{Ref(channel.leftInside)}, {Ref(channel.rightInside)}},
      {{Ref(channel.leftTop)}, {Ref(channel.rightTop)}}, {Ref(channel.baseTop)}, true, result);
  ASSERT_NE(flange, nullptr);
  ASSERT_TRUE(flange->IsSingleBasePlateContourFlange());
  const auto releasedBy = [this](Tag face) {
    std::vector<BehaviourGraphObject*> objects;
    graph_->GetAllObjectsOfType(objects,
                                BehaviourGraphObject::BehaviourGraphObjectTypeContourFlange);
    EXPECT_EQ(objects.size(), 1u);
    auto* object = static_cast<BehaviourGraphContourFlange*>(objects.front());
    object->BFSReset();
    ReleasedNodes released;
    object->GetConnectedNodes(N(face), released);
    std::vector<Tag> tags;
    for (const auto& [node, depth] : released) {
      EXPECT_EQ(depth, 0);
      tags.push_back(node->GetOwningRefDefPair().entity);
    }
    return tags;
  };

  // By column: the single base plate is no column's; the top row is the walls' thickness faces.
  graph_->AddContourFlangeColumn(flange, 1);
  graph_->AddContourFlangeRow(flange, 1);
  EXPECT_THAT(releasedBy(channel.rightInside),
              UnorderedElementsAre(channel.rightOutside, channel.rightTop));
  EXPECT_EQ(graph_->FindBehaviourNode({channel.baseTop, nullptr}), nullptr);

  // Whole: every plate, the base included, but no top row.
  graph_ = std::unique_ptr<BehaviourGraph>(Tester::TestBehaviourGraph());
  graph_->AddContourFlange(flange);
  graph_->AddContourFlangeColumn(flange, 0);
  EXPECT_THAT(releasedBy(channel.leftInside),
              UnorderedElementsAre(channel.leftOutside, channel.rightInside, channel.rightOutside,
                                   channel.baseTop, channel.baseBottom));
}

// A rule on a plate holds the plate's layer faces in place of the plate; a rule on a face holds
// the face.
TEST_F(BehaviourGraphModelTest, ARuleOnAPlateHoldsItsLayerFaces) {
  const SheetMetalBracket bracket;
  graph_->AddRule(ConfigureRule({{bracket.foot, nullptr}, {bracket.wallTop, nullptr}},
                                RuleTypeDoNotMove, Vec(), -1));
  std::vector<BehaviourGraphObject*> rules;
  graph_->GetAllObjectsOfType(rules, BehaviourGraphObject::BehaviourGraphObjectTypeRule);
  ASSERT_EQ(rules.size(), 1u);
  std::vector<BehaviourNode*> nodes;
  rules.front()->DebugGetAllConnectedNodes(nodes);
  EXPECT_THAT(nodes,
              UnorderedElementsAre(N(bracket.footBottom), N(bracket.footTop), N(bracket.wallTop)));
  EXPECT_EQ(nodes.back(), N(bracket.wallTop));
  EXPECT_EQ(graph_->FindBehaviourNode({bracket.foot, nullptr}), nullptr);
}

// A connector met again makes a second object unless it is to update the first, which then keeps
// the joint's tag and takes the new answers.
TEST_F(BehaviourGraphModelTest, AConnectorMetAgainIsAddedOrUpdatedAsAsked) {
  const SheetMetalBracket bracket;
  const auto connectors = [this] {
    std::vector<BehaviourGraphObject*> objects;
    graph_->GetAllObjectsOfType(objects, BehaviourGraphObject::BehaviourGraphObjectTypeConnector);
    return objects;
  };
  graph_->AddConnector(bracket.joint, false, nullptr, false);
  graph_->AddConnector(bracket.joint, false, nullptr, false);
  ASSERT_EQ(connectors().size(), 2u);
  EXPECT_EQ(
      graph_->FindObject(bracket.joint, BehaviourGraphObject::BehaviourGraphObjectTypeConnector),
      connectors().front());
  EXPECT_EQ(Tester::TestFindConnector(graph_.get(), bracket.joint), connectors().back());

  graph_->AddConnector(bracket.joint, true, nullptr, true);
  ASSERT_EQ(connectors().size(), 2u);
  const auto* first = static_cast<BehaviourGraphConnector*>(connectors().front());
  const auto* second = static_cast<BehaviourGraphConnector*>(connectors().back());
  EXPECT_TRUE(first->GetBendRadiusLinkedToAxisOffset());
  EXPECT_FALSE(second->GetBendRadiusLinkedToAxisOffset());
  EXPECT_EQ(first->GetPlateFaces().size(), 4u);
}

// A section's line ties itself, in the instance the section made, to the face of the cut instance
// it was cut from and to the section plane; each placed node is tied to its definition's. The
// cluster enters once.
TEST_F(BehaviourGraphModelTest, ASectionEntersOnceAndTiesItsLineToWhatItWasCutFrom) {
  Instance* cut = Instance::Create(session, block);
  Reference* planeReference = Ref(utils.PlaneCreate({0, 3, 0}, Dir(0, 1, 0)));
  Section* section = Section::Create(session, planeReference);
  ASSERT_NE(section, nullptr);
  ASSERT_TRUE(section->GenerateSectionGeometry(cut));
  Instance* cutOut = section->GetSectionInstance(cut);
  ASSERT_NE(cutOut, nullptr);
  const Tag line = EdgeAt(cutOut->TestGetFirstBody().GetTag(), {5, 3, 4});
  const SectionClusterData data(section, cut, line);
  graph_->AddSectionCluster(data);
  graph_->AddSectionCluster(data);

  std::vector<BehaviourGraphObject*> clusters;
  graph_->GetAllObjectsOfType(clusters,
                              BehaviourGraphObject::BehaviourGraphObjectTypeSectionCluster);
  ASSERT_EQ(clusters.size(), 1u);
  std::vector<BehaviourNode*> listed;
  clusters.front()->DebugGetAllConnectedNodes(listed);
  BehaviourNode* lineNode = graph_->FindBehaviourNode({line, cutOut});
  BehaviourNode* topNode = graph_->FindBehaviourNode({top, cut});
  BehaviourNode* planeNode = graph_->FindBehaviourNode(planeReference->GetRefDefPair());
  ASSERT_TRUE(lineNode && topNode && planeNode);
  EXPECT_THAT(listed, ElementsAre(topNode, lineNode, planeNode));

  // Each placed node came with its definition's node and an instance object joining the two.
  std::vector<BehaviourGraphObject*> instances;
  graph_->GetAllObjectsOfType(instances, BehaviourGraphObject::BehaviourGraphObjectTypeInstance);
  EXPECT_EQ(instances.size(), 2u);
  BehaviourNode* lineDefinition = graph_->FindBehaviourNode({line, nullptr});
  ASSERT_NE(lineDefinition, nullptr);
  EXPECT_EQ(lineDefinition->GetId(), lineNode->GetId() + 1);

  Tester::TestBreadthFirstSearchFrom(graph_.get(), {topNode}, true);
  EXPECT_EQ(lineNode->GetMinDepthFromSeed(), 1);
  EXPECT_EQ(planeNode->GetMinDepthFromSeed(), 2);
  EXPECT_EQ(Depth(top), 0) << "a graph without a configure holds every instance fixed";
  EXPECT_EQ(lineDefinition->GetMinDepthFromSeed(), 1);
}

// A pattern position enters the pattern's one object: a face position maps the position's faces
// to their occurrence and member, a whole occurrence maps every member of it.
TEST_F(BehaviourGraphModelTest, PatternPositionsExtendThePatternsOneObject) {
  const auto [first, second, xDirection, row] = MakeHoleRow();
  ASSERT_NE(row, nullptr);
  row->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeLeafShape, 0);

  graph_->AddPatternPosition(PatternPosition(row, 1, 0));
  graph_->AddPatternPosition(PatternPosition(row, 0, PatternPosition::kWholeOccurrence));
  std::vector<BehaviourGraphObject*> objects;
  graph_->GetAllObjectsOfType(objects, BehaviourGraphObject::BehaviourGraphObjectTypePattern);
  ASSERT_EQ(objects.size(), 1u);
  auto* object = static_cast<BehaviourGraphPattern*>(objects.front());
  EXPECT_EQ(
      graph_->FindObject(row->GetTag(), BehaviourGraphObject::BehaviourGraphObjectTypePattern),
      object);
  EXPECT_THAT(object->GetPatternFaceNodes(),
              UnorderedElementsAre(N(first->GetEntityTag()), N(second->GetEntityTag())));
  EXPECT_EQ(object->GetOccurrenceOfNode(N(second->GetEntityTag())), 1);
  EXPECT_EQ(object->GetPositionOfNode(N(second->GetEntityTag())), 0);
  EXPECT_EQ(object->GetOccurrenceOfNode(N(first->GetEntityTag())), 0);
  EXPECT_EQ(object->GetPositionOfNode(N(first->GetEntityTag())), 0);

  // Both holes are at one position of a pattern that changes its leaf shape.
  SearchFrom(first->GetEntityTag());
  EXPECT_EQ(Depth(second->GetEntityTag()), 0);
  EXPECT_EQ(Depth(xDirection->GetEntityTag()), 1);
}

TEST_F(BehaviourGraphModelTest, PatternOccurrencesFollowByPositionOrAsRigidPieces) {
  const auto [first, second, xDirection, row] = MakeHoleRow();
  ASSERT_NE(row, nullptr);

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

// The search asks the pattern for each group of nodes once. On a fresh search, any one arrival
// must release what the pattern's plain answer releases, every node at the same least weight,
// whatever the pattern lets follow.
TEST_F(BehaviourGraphModelTest, APatternReleasesInTheSearchWhatItsPlainAnswerReleases) {
  const Tag plate = MakePlateWithHoles(3, 2);
  std::vector<Reference*> holes;
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 3; ++column) {
      holes.push_back(Ref(FaceAt(
          plate, {(column + 0.5) * kPlateCell + kPlateHoleRadius, (row + 0.5) * kPlateCell, 1})));
    }
  }
  RectangularPattern* grid =
      RectangularPattern::Create(session, {holes[0]}, 3, 2, kPlateCell, kPlateCell,
                                 Ref(utils.PlaneCreate({0, 0, 0}, Dir::XAxis())),
                                 Ref(utils.PlaneCreate({0, 0, 0}, Dir::YAxis())));
  ASSERT_NE(grid, nullptr);
  for (int occurrence = 1; occurrence < 6; ++occurrence) {
    ASSERT_TRUE(grid->SetOccurrence({holes[occurrence]}, occurrence % 3, occurrence / 3));
  }
  const auto leastWeights = [](const ReleasedNodes& released) {
    std::map<Tag, int> least;
    for (const auto& [node, weight] : released) {
      const Tag entity = node->GetOwningRefDefPair().entity;
      const auto [at, added] = least.try_emplace(entity, weight);
      if (!added) at->second = std::min(at->second, weight);
    }
    return least;
  };

  struct Case {
    StructureObjectBehaviourType behaviour;
    int level;
  };
  for (const Case c : {Case{StructureObjectBehaviourTypeAllRigid, 0},
                       Case{StructureObjectBehaviourTypeChangeLeafShape, 0},
                       Case{StructureObjectBehaviourTypeChangeSpacing, 1},
                       Case{StructureObjectBehaviourTypeChangeSpacing, 2}}) {
    SCOPED_TRACE(testing::Message() << "behaviour " << c.behaviour << ", level " << c.level);
    graph_ = std::unique_ptr<BehaviourGraph>(Tester::TestBehaviourGraph());
    grid->SetStructureObjectBehaviourType(c.behaviour, c.level);
    Tester::TestAddFixedOccurencePattern(graph_.get(), grid, holes);
    auto* object = static_cast<BehaviourGraphPattern*>(
        graph_->FindObject(grid->GetTag(), BehaviourGraphObject::BehaviourGraphObjectTypePattern));
    ASSERT_NE(object, nullptr);
    std::vector<BehaviourNode*> nodes;
    graph_->GetAllNodes(nodes);
    ASSERT_GT(nodes.size(), holes.size());
    for (BehaviourNode* arriving : nodes) {
      SCOPED_TRACE(testing::Message() << "arriving " << arriving->GetOwningRefDefPair().entity);
      ReleasedNodes plain;
      object->BFSReset();
      object->GetConnectedNodes(arriving, plain);
      ReleasedNodes search;
      object->BFSReset();
      object->ReleaseNodesInSearch(arriving, search);
      EXPECT_EQ(leastWeights(search), leastWeights(plain));
    }
  }
}

// The rules of a grid's occurrences are tried farthest first from the occurrences the search
// reached nearest the seeds, ties by occurrence; the order holds until the next reset.
TEST_F(BehaviourGraphModelTest, FarthestOccurrencesOfAGridAreTriedFirst) {
  const Tag plate = MakePlateWithHoles(3, 3);
  std::vector<Reference*> holes;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      holes.push_back(Ref(FaceAt(
          plate, {(column + 0.5) * kPlateCell + kPlateHoleRadius, (row + 0.5) * kPlateCell, 1})));
    }
  }
  RectangularPattern* grid =
      RectangularPattern::Create(session, {holes[0]}, 3, 3, kPlateCell, kPlateCell,
                                 Ref(utils.PlaneCreate({0, 0, 0}, Dir::XAxis())),
                                 Ref(utils.PlaneCreate({0, 0, 0}, Dir::YAxis())));
  ASSERT_NE(grid, nullptr);
  for (int occurrence = 1; occurrence < 9; ++occurrence) {
    ASSERT_TRUE(grid->SetOccurrence({holes[occurrence]}, occurrence % 3, occurrence / 3));
  }
  Tester::TestAddFixedOccurencePattern(graph_.get(), grid, holes);
  const auto reachFrom = [&](int nearest) {
    for (int occurrence = 0; occurrence < 9; ++occurrence) {
      N(holes[occurrence]->GetEntityTag())->SetMinDepthFromSeed(occurrence == nearest ? 0 : 3);
    }
  };

  std::vector<ConfigureRule> rules;
  for (const int occurrence : {4, 8, 1, 0, 7, 2, 5, 3, 6}) {
    ConfigureRule rule({holes[occurrence]->GetRefDefPair()}, RuleTypeKeepRigid, Vec(), 0);
    rule.SetPatternOccurrenceIndex(occurrence);
    rules.push_back(rule);
  }
  ConfigureRuleClusterPatternOccurrence cluster(grid->GetTag(), rules);
  cluster.SetBehaviourGraph(graph_.get());
  const auto order = [&] {
    std::vector<int> occurrences;
    for (const ConfigureRule& rule : cluster.GetRules())
      occurrences.push_back(rule.GetPatternOccurrenceIndex());
    return occurrences;
  };

  reachFrom(4);
  cluster.DecideOrderingOfRulesWithinCluster();
  EXPECT_THAT(order(), ElementsAre(0, 2, 6, 8, 1, 3, 5, 7, 4)) << "corners, edges, centre";
  reachFrom(0);
  cluster.DecideOrderingOfRulesWithinCluster();
  EXPECT_THAT(order(), ElementsAre(0, 2, 6, 8, 1, 3, 5, 7, 4)) << "decided until the next reset";
  cluster.ResetCachedDataOnNextRule();
  cluster.DecideOrderingOfRulesWithinCluster();
  EXPECT_THAT(order(), ElementsAre(8, 5, 7, 2, 6, 4, 1, 3, 0));

  // Without the pattern's object the rules keep their order.
  ConfigureRuleClusterPatternOccurrence lost(grid->GetTag() + 1000, rules);
  lost.SetBehaviourGraph(graph_.get());
  lost.DecideOrderingOfRulesWithinCluster();
  EXPECT_EQ(lost.GetRules(), rules);
}

// A pattern whose occurrences move as rigid pieces gets a fresh object from each call, with every
// member of every occurrence or only the first member it meets; one that changes its leaf shape
// gets none.
TEST_F(BehaviourGraphModelTest, RigidOccurrencesMakeAFreshObjectOfAllOrOfTheFirstMember) {
  const auto [first, second, xDirection, row] = MakeHoleRow();
  ASSERT_NE(row, nullptr);
  row->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeAllRigid, 0);
  ASSERT_TRUE(row->GetRigidOccurrences());

  graph_->AddRigidOccurencePattern(row, true);
  graph_->AddRigidOccurencePattern(row, false);
  std::vector<BehaviourGraphObject*> objects;
  graph_->GetAllObjectsOfType(objects, BehaviourGraphObject::BehaviourGraphObjectTypePattern);
  ASSERT_EQ(objects.size(), 2u);
  const auto* firstOnly = static_cast<BehaviourGraphPattern*>(objects[0]);
  const auto* whole = static_cast<BehaviourGraphPattern*>(objects[1]);
  EXPECT_THAT(firstOnly->GetPatternFaceNodes(), ElementsAre(N(first->GetEntityTag())));
  EXPECT_THAT(whole->GetPatternFaceNodes(),
              UnorderedElementsAre(N(first->GetEntityTag()), N(second->GetEntityTag())));
  EXPECT_EQ(whole->GetOccurrenceOfNode(N(second->GetEntityTag())), 1);
  EXPECT_EQ(
      graph_->FindObject(row->GetTag(), BehaviourGraphObject::BehaviourGraphObjectTypePattern),
      objects[0])
      << "the first stays the one found by tag";

  row->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeLeafShape, 0);
  graph_->AddRigidOccurencePattern(row, false);
  objects.clear();
  graph_->GetAllObjectsOfType(objects, BehaviourGraphObject::BehaviourGraphObjectTypePattern);
  EXPECT_EQ(objects.size(), 2u);
}

// One mirror keeps one object, which each later pair extends; a mirror whose sides differ in
// length ends the group step, so nothing after it is added either.
TEST_F(BehaviourGraphModelTest, AMirrorKeepsOneObjectAndABrokenGroupStopsTheRest) {
  const auto plane = [this](double x) { return Ref(utils.PlaneCreate({x, 0, 0}, Dir::XAxis())); };
  Reference* mid = plane(0);
  Reference* a1 = plane(-1);
  Reference* a2 = plane(-2);
  Reference* b1 = plane(1);
  Reference* b2 = plane(2);
  Mirror* mirror = Mirror::Create(session, mid, {a1, a2}, {b1, b2});
  ASSERT_NE(mirror, nullptr);
  for (const Reference* reference : {mid, a1, a2, b1, b2}) N(reference->GetEntityTag());

  graph_->AddMirrorSymmetries({{mirror, {a1, b1}}});
  graph_->AddMirrorSymmetries({{mirror, {a2, b2}}});
  std::vector<BehaviourGraphObject*> objects;
  graph_->GetAllObjectsOfType(objects, BehaviourGraphObject::BehaviourGraphObjectTypeMirror);
  ASSERT_EQ(objects.size(), 1u);
  std::vector<BehaviourNode*> nodes;
  objects.front()->DebugGetAllConnectedNodes(nodes);
  const auto node = [this](const Reference* reference) { return N(reference->GetEntityTag()); };
  EXPECT_THAT(nodes, ElementsAre(node(a1), node(a2), node(b1), node(b2), node(mid)));

  Mirror* other = Mirror::Create(session, plane(10), {plane(9)}, {plane(11)});
  ASSERT_NE(other, nullptr);
  graph_->AddMirrorGroupSymmetries({{other, {{a1, a2}, {b1}}}}, {other}, {{a1, b1}});
  objects.clear();
  graph_->GetAllObjectsOfType(objects, BehaviourGraphObject::BehaviourGraphObjectTypeMirror);
  EXPECT_EQ(objects.size(), 1u);
  graph_->AddMirrorGroupSymmetries({}, {other}, {{a1, b1}});
  objects.clear();
  graph_->GetAllObjectsOfType(objects, BehaviourGraphObject::BehaviourGraphObjectTypeMirror);
  EXPECT_EQ(objects.size(), 3u) << "a rigid mirror and a self-symmetric group";
}

TEST_F(BehaviourGraphModelTest, ClassesAndRelationsJoinTheirMembers) {
  const Tag end = FaceAt(block.GetTag(), {0, 3, 2});
  EquivalenceClass* directions =
      EquivalenceClass::Create(session, EquivalenceClassTypeSameDirection,
                               std::vector<Object*>{Ref(top), Ref(bottom)}, result);
  ASSERT_NE(directions, nullptr);
  // Relations name the class through its head, so the head moves with the members.
  Reference* head = directions->GetOrMakeHeadReference();
  ASSERT_NE(head, nullptr);
  graph_->AddEquivalenceClass(directions, false);
  Relation* parallel = Relation::CreateBinary(session, RelationTypeParallel, Ref(side), Ref(end));
  ASSERT_NE(parallel, nullptr);
  graph_->AddRelation(parallel);
  Relation* rigid = Relation::CreateBinary(session, RelationTypeRigid, Ref(top), Ref(side));
  graph_->AddRelation(rigid);

  auto* classObject = static_cast<BehaviourGraphECObject*>(
      graph_->FindObject(directions->GetTag(), BehaviourGraphObject::BehaviourGraphObjectTypeEC));
  ASSERT_NE(classObject, nullptr);
  EXPECT_THAT(classObject->GetNodes(), ElementsAre(N(top), N(bottom), N(head->GetEntityTag())));
  ASSERT_NE(graph_->FindObject(parallel->GetTag(),
                               BehaviourGraphObject::BehaviourGraphObjectTypeRelation),
            nullptr);

  SearchFrom(top);
  EXPECT_EQ(Depth(bottom), 1) << "a member that is not identical is a step away";
  EXPECT_EQ(Depth(side), 0) << "rigid";
  EXPECT_EQ(Depth(end), 1);
  EXPECT_EQ(Depth(head->GetEntityTag()), 1);
}

// A class inside another makes no object of its own: its head joins the object of the class
// above it, as a member of the class.
TEST_F(BehaviourGraphModelTest, TheHeadOfAClassJoinsTheObjectOfTheClassAboveIt) {
  const Tag a = utils.PlaneCreate({0, 0, 4}, Dir::ZAxis());
  const Tag b = utils.PlaneCreate({1, 0, 4}, Dir::ZAxis());
  EquivalenceClass* identical = EquivalenceClass::Create(session, Refs({a, b}), result);
  ASSERT_NE(identical, nullptr);
  EquivalenceClass* plane = EquivalenceClass::Create(session, EquivalenceClassTypeSamePlane,
                                                     std::vector<Object*>{identical}, result);
  ASSERT_NE(plane, nullptr);
  graph_->AddEquivalenceClass(plane, false);
  auto* object = static_cast<BehaviourGraphECObject*>(
      graph_->FindObject(plane->GetTag(), BehaviourGraphObject::BehaviourGraphObjectTypeEC));
  ASSERT_NE(object, nullptr);
  EXPECT_THAT(object->GetNodes(), ElementsAre(N(a), N(b)));

  Reference* head = identical->GetOrMakeHeadReference();
  ASSERT_NE(head, nullptr);
  object->BFSReset();
  ReleasedNodes released;
  object->GetConnectedNodes(N(a), released);
  object->GetConnectedNodes(N(b), released);
  ASSERT_TRUE(object->IsCompleted());
  graph_->AddEquivalenceClass(identical, true);
  graph_->AddEquivalenceClass(identical, true);
  EXPECT_EQ(
      graph_->FindObject(identical->GetTag(), BehaviourGraphObject::BehaviourGraphObjectTypeEC),
      nullptr);
  EXPECT_THAT(object->GetNodes(), ElementsAre(N(a), N(b), N(head->GetEntityTag())));
  EXPECT_FALSE(object->IsCompleted()) << "a new member restarts the object's search state";
  std::vector<BehaviourGraphObject*> objects;
  graph_->GetAllObjectsOfType(objects, BehaviourGraphObject::BehaviourGraphObjectTypeEC);
  EXPECT_EQ(objects.size(), 1u);
}

// The graph of a configure manager can ask the interaction and the solver.
class OwnedBehaviourGraphTest : public SessionTest {
 protected:
  OwnedBehaviourGraphTest() {
    session->CreateUpdateManager();
    session->GetUpdateManager()->CreateSolver();
    manager_.reset(dynamic_cast<ConfigureManager2*>(ConfigureManagerFactory::CreateConfigureManager(
        session, session->GetUpdateManager(), session->GetOperationsManager(), ConfigureAlgorithm2,
        nullptr)));
  }

  BehaviourGraph* Graph() const { return manager_->GetBehaviourGraph(); }
  BehaviourNode* N(Tag tag) const { return Graph()->FindOrCreateBehaviourNode({tag, nullptr}); }

  std::unique_ptr<ConfigureManager2> manager_;
};

TEST_F(OwnedBehaviourGraphTest, IdenticalMembersMoveTogetherInAClassOfOtherMembers) {
  const Tag a = utils.PlaneCreate({0, 0, 4}, Dir::ZAxis());
  const Tag b = utils.PlaneCreate({1, 0, 4}, Dir::ZAxis());
  const Tag c = utils.PlaneCreate({2, 0, 4}, Dir::ZAxis());
  EquivalenceClass* identical = EquivalenceClass::Create(session, Refs({a, b, c}), result);
  ASSERT_NE(identical, nullptr);
  ASSERT_TRUE(identical->IsIdenticalClass());
  std::set<Tag> tags;
  Tester::TestFindIdenticalRDPs(Graph(), {a, nullptr}, tags);
  EXPECT_EQ(tags, (std::set<Tag>{b, c}));
  tags.clear();
  Tester::TestFindIdenticalRDPs(Graph(), {top, nullptr}, tags);
  EXPECT_TRUE(tags.empty()) << "no reference";

  // A direction class holding the identical planes and the bottom: the planes go together, the
  // bottom a step away.
  EquivalenceClass* direction =
      EquivalenceClass::Create(session, EquivalenceClassTypeSameDirection,
                               std::vector<Object*>{identical, Ref(bottom)}, result);
  ASSERT_NE(direction, nullptr);
  Graph()->AddEquivalenceClass(direction, false);
  auto* object = static_cast<BehaviourGraphECObject*>(
      Graph()->FindObject(direction->GetTag(), BehaviourGraphObject::BehaviourGraphObjectTypeEC));
  ASSERT_NE(object, nullptr);
  object->BFSReset();
  ReleasedNodes released;
  object->GetConnectedNodes(N(a), released);
  EXPECT_THAT(released, UnorderedElementsAre(testing::Pair(N(b), 0), testing::Pair(N(c), 0),
                                             testing::Pair(N(bottom), 1)));

  // The search releases the class once and each identical group once, to the same depths.
  Tester::TestBreadthFirstSearchFrom(Graph(), {N(bottom)}, true);
  EXPECT_EQ(N(a)->GetMinDepthFromSeed(), 1);
  EXPECT_EQ(N(c)->GetMinDepthFromSeed(), 1);
  Tester::TestBreadthFirstSearchFrom(Graph(), {N(b)}, true);
  EXPECT_EQ(N(a)->GetMinDepthFromSeed(), 0);
  EXPECT_EQ(N(c)->GetMinDepthFromSeed(), 0);
  EXPECT_EQ(N(bottom)->GetMinDepthFromSeed(), 1);
}

// The head of an identical class stands for the same geometry as its members, so it is one of
// them to the class's members: released with them, and named among them.
TEST_F(OwnedBehaviourGraphTest, TheHeadOfAnIdenticalClassMovesWithItsMembers) {
  const Tag a = utils.PlaneCreate({0, 0, 4}, Dir::ZAxis());
  const Tag b = utils.PlaneCreate({1, 0, 4}, Dir::ZAxis());
  EquivalenceClass* identical = EquivalenceClass::Create(session, Refs({a, b}), result);
  ASSERT_NE(identical, nullptr);
  Reference* head = identical->GetOrMakeHeadReference();
  ASSERT_NE(head, nullptr);
  const Tag headTag = head->GetEntityTag();

  std::set<Tag> tags;
  Tester::TestFindIdenticalRDPs(Graph(), {a, nullptr}, tags);
  EXPECT_EQ(tags, (std::set<Tag>{b, headTag}));

  Graph()->AddEquivalenceClass(identical, false);
  auto* object = static_cast<BehaviourGraphECObject*>(
      Graph()->FindObject(identical->GetTag(), BehaviourGraphObject::BehaviourGraphObjectTypeEC));
  ASSERT_NE(object, nullptr);
  ASSERT_THAT(object->GetNodes(), testing::Contains(N(headTag)));
  object->BFSReset();
  ReleasedNodes released;
  object->GetConnectedNodes(N(a), released);
  EXPECT_THAT(released, UnorderedElementsAre(testing::Pair(N(b), 0), testing::Pair(N(headTag), 0)));

  Tester::TestBreadthFirstSearchFrom(Graph(), {N(a)}, true);
  EXPECT_EQ(N(b)->GetMinDepthFromSeed(), 0);
  EXPECT_EQ(N(headTag)->GetMinDepthFromSeed(), 0);
}

TEST_F(OwnedBehaviourGraphTest, ALaterArrivalStillBringsItsOwnIdenticalGroupAlong) {
  const auto plane = [this](double z, double x) {
    return utils.PlaneCreate({x, 0, z}, Dir::ZAxis());
  };
  const Tag a = plane(4, 0), b = plane(4, 1), c = plane(8, 0), d = plane(8, 1);
  EquivalenceClass* low = EquivalenceClass::Create(session, Refs({a, b}), result);
  EquivalenceClass* high = EquivalenceClass::Create(session, Refs({c, d}), result);
  ASSERT_NE(low, nullptr);
  ASSERT_NE(high, nullptr);
  EquivalenceClass* direction =
      EquivalenceClass::Create(session, EquivalenceClassTypeSameDirection,
                               std::vector<Object*>{low, high, Ref(bottom)}, result);
  ASSERT_NE(direction, nullptr);
  Graph()->AddEquivalenceClass(direction, false);
  Tester::TestBreadthFirstSearchFrom(Graph(), {N(a), N(c)}, true);
  EXPECT_EQ(N(b)->GetMinDepthFromSeed(), 0);
  EXPECT_EQ(N(d)->GetMinDepthFromSeed(), 0) << "released by the second seed's arrival";
  EXPECT_EQ(N(bottom)->GetMinDepthFromSeed(), 1);
}

// A class and a relation that the update's own find made stay out of a configure's graph, but a
// propagation, which reports what its graph reaches, keeps them.
TEST_F(OwnedBehaviourGraphTest, WhatTheFindMadeEntersOnlyAGraphThatReportsReach) {
  const Tag a = utils.PlaneCreate({0, 0, 4}, Dir::ZAxis());
  const Tag b = utils.PlaneCreate({1, 0, 4}, Dir::ZAxis());
  EquivalenceClass* identical = EquivalenceClass::Create(session, Refs({a, b}), result);
  Relation* parallel = Relation::CreateBinary(session, RelationTypeParallel, Ref(side), Ref(top));
  ASSERT_NE(identical, nullptr);
  ASSERT_NE(parallel, nullptr);
  NonPersistentObjectManager& found = session->GetNonPersistentObjectManager();
  found.AddFoundObject(identical, 0);
  found.AddFoundObject(parallel, 0);

  const ConfigureExhaustivePropagationManager propagation(session, session->GetUpdateManager(),
                                                          session->GetOperationsManager(),
                                                          {{a, nullptr}}, nullptr);
  for (BehaviourGraph* graph : {Graph(), propagation.GetBehaviourGraph()}) {
    const bool kept = graph != Graph();
    SCOPED_TRACE(kept ? "propagation" : "configure");
    graph->AddEquivalenceClass(identical, false);
    graph->AddRelation(parallel);
    EXPECT_EQ(graph->FindObject(identical->GetTag(),
                                BehaviourGraphObject::BehaviourGraphObjectTypeEC) != nullptr,
              kept);
    EXPECT_EQ(graph->FindObject(parallel->GetTag(),
                                BehaviourGraphObject::BehaviourGraphObjectTypeRelation) != nullptr,
              kept);
  }
}

// Rules are known to the graph by their place in the configure manager's rule array.
TEST_F(OwnedBehaviourGraphTest, RulesAreKnownByTheirPlaceInTheManagersArray) {
  const ConfigureRule first({top, nullptr}, RuleTypeDoNotMove, Vec(), -1);
  const ConfigureRule second({side, nullptr}, RuleTypeKeepRadius, Vec(), -1);
  const ConfigureRule absent({bottom, nullptr}, RuleTypeDoNotMove, Vec(), -1);
  ASSERT_TRUE(manager_->TestAddRule(first));
  ASSERT_TRUE(manager_->TestAddRule(second));
  BehaviourGraph* graph = Graph();
  EXPECT_EQ(graph->GetRuleCreationOrderID(first), 0);
  EXPECT_EQ(graph->GetRuleCreationOrderID(second), 1);
  EXPECT_EQ(graph->GetRuleCreationOrderID(absent), -1);

  ConfigureRule* found = nullptr;
  for (const int outside : {-1, 2}) {
    EXPECT_FALSE(graph->FindRuleInArrayFromCreationOrderID(outside, found)) << outside;
    EXPECT_EQ(found, nullptr);
  }
  ASSERT_TRUE(graph->FindRuleInArrayFromCreationOrderID(1, found));
  EXPECT_TRUE(*found == second);

  EXPECT_EQ(graph->GetRuleImposedStatus(absent), DimSysRuleStatusUnknown);
  EXPECT_EQ(graph->GetRuleImposedStatusFromCreationOrderID(7), DimSysRuleStatusUnknown);
  EXPECT_FALSE(graph->IsRuleAttemptedAndNotImposed(absent));
  EXPECT_FALSE(graph->IsRuleAttemptedAndNotImposed(first)) << "not yet given to the solver";

  EXPECT_EQ(graph->GetRuleDebugString(1).rfind("Rule 1\nRuleTypeKeepRadius\n(", 0), 0u)
      << graph->GetRuleDebugString(1);
  EXPECT_EQ(graph->GetRuleDebugString(2), "");
  // A rule object shows the text of its rule.
  std::string text;
  Tester::TestCreateBehaviourGraphRule(graph, N(side), N(top), second)->DebugGetString(text);
  EXPECT_EQ(text, graph->GetRuleDebugString(1));
}

// What the tipping priority learns from the graph: node depths, and what a rigid group of the
// solver ties to a pair, with the vertices whose edges the group holds.
TEST_F(OwnedBehaviourGraphTest, TippingLearnsDepthsAndWhatARigidGroupTies) {
  TippingUpdateBehaviourGraphWrapper update(Graph());
  EXPECT_EQ(update.GetDepthForRefDefPair({top, nullptr}), -1) << "no node";
  N(top)->SetMinDepthFromSeed(3);
  EXPECT_EQ(update.GetDepthForRefDefPair({top, nullptr}), 3);

  const std::vector<Tag> edges = BodyEdges(block.GetTag());
  const std::vector<Tag> vertices = BodyVertices(block.GetTag());
  ASSERT_EQ(edges.size(), 12u);
  ASSERT_NE(manager_->GetSolver()->MakeRigidGroup(edges), nullptr);
  std::vector<RefDefPair> expected;
  for (std::size_t i = 1; i < edges.size(); ++i) expected.push_back({edges[i], nullptr});
  for (Tag vertex : vertices) expected.push_back({vertex, nullptr});
  EXPECT_THAT(update.GetRigidlyConnectedRefDefPairs({edges[0], nullptr}),
              UnorderedElementsAreArray(expected))
      << "the other edges, then each vertex once, never the pair itself";
  // A corner of the block meets three edges, and is in no group itself.
  EXPECT_TRUE(update.GetRigidlyConnectedRefDefPairs({vertices[0], nullptr}).empty());
  EXPECT_TRUE(update.GetRigidlyConnectedRefDefPairs({top, nullptr}).empty());
}

// A placed entity's node is joined to its definition's node. The two move together while the
// placed part is being modelled, and a step apart once a reference of the instance positions it.
TEST_F(OwnedBehaviourGraphTest, AnInstanceMovesWithItsDefinitionOnlyWhileItsPartIsModelled) {
  Instance* placed = Instance::Create(session, block);
  ASSERT_NE(placed, nullptr);
  Ref(top, placed)->SetBehaviour(ReferenceBehaviourPositioning);
  const auto releaseFromDefinition = [&](BehaviourGraph* graph) {
    BehaviourNode* instanceNode = graph->FindOrCreateBehaviourNode({top, placed});
    std::vector<BehaviourGraphObject*> objects;
    graph->GetAllObjects(objects);
    EXPECT_EQ(objects.size(), 3u) << "the placed node, its definition's, and the tie";
    if (objects.size() != 3u) return -1;
    EXPECT_EQ(objects[0], instanceNode);
    EXPECT_EQ(objects[1], graph->FindBehaviourNode({top, nullptr}));
    EXPECT_EQ(instanceNode->GetId(), 0);
    EXPECT_EQ(graph->FindOrCreateBehaviourNode({top, placed}), instanceNode);
    auto* tie = static_cast<BehaviourGraphConnectingObject*>(objects[2]);
    EXPECT_EQ(tie->GetObjectType(), BehaviourGraphObject::BehaviourGraphObjectTypeInstance);
    tie->BFSReset();
    ReleasedNodes released;
    tie->GetConnectedNodes(static_cast<BehaviourNode*>(objects[1]), released);
    EXPECT_EQ(released.size(), 1u);
    return released.size() == 1 && released.front().first == instanceNode ? released.front().second
                                                                          : -1;
  };
  // This configure manager met no instance when it was made: every part counts as modelled.
  EXPECT_EQ(releaseFromDefinition(Graph()), 0);

  manager_.reset(dynamic_cast<ConfigureManager2*>(ConfigureManagerFactory::CreateConfigureManager(
      session, session->GetUpdateManager(), session->GetOperationsManager(), ConfigureAlgorithm2,
      nullptr)));
  EXPECT_EQ(releaseFromDefinition(Graph()), 1);
  Tester::TestMarkAsTestNode(Graph()->FindBehaviourNode({top, placed}), true, true);
  ReleasedNodes released;
  std::vector<BehaviourGraphObject*> objects;
  Graph()->GetAllObjects(objects);
  static_cast<BehaviourGraphConnectingObject*>(objects[2])
      ->GetConnectedNodes(Graph()->FindBehaviourNode({top, placed}), released);
  EXPECT_THAT(released, ElementsAre(std::pair(Graph()->FindBehaviourNode({top, nullptr}), 0)))
      << "a test node's instance counts as fixed";
}

TEST_F(OwnedBehaviourGraphTest, CompletingTheDepthsKeepsASummaryAndReportsTheFirstAsAChange) {
  EXPECT_EQ(Tester::TestGetSummaryOfPreviousGraphStatuses(Graph()), nullptr);
  N(top);
  Tester::TestCompleteGraphDepthsWithBFS(Graph());
  EXPECT_NE(Tester::TestGetSummaryOfPreviousGraphStatuses(Graph()), nullptr);
  EXPECT_TRUE(Tester::TestGetCompletingGraphHasResultedInChanges(Graph()));
  EXPECT_TRUE(Graph()->AreDepthsComplete());
  EXPECT_EQ(N(top)->GetMinDepthFromSeed(), -1) << "nothing selected: no seeds";
  Tester::TestCompleteGraphDepthsWithBFS(Graph());
  EXPECT_FALSE(Tester::TestGetCompletingGraphHasResultedInChanges(Graph()));
}

}  // namespace
}  // namespace ZELMOUNIT017
