// The behaviour graph of the second configure algorithm, on graphs built by hand: its store, the
// release rules of its connecting objects, the depth search, the status summary and the GML file;
// and the GML file of the graph that a real configure built.

#include "configure/behaviour_graph/behaviour_graph.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <queue>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/behaviour_graph/behaviour_graph_output.h"
#include "configure/behaviour_graph/behaviour_graph_status.h"
#include "configure/behaviour_graph/behaviour_graph_tester.h"
#include "configure/behaviour_graph/feature_objects.h"
#include "configure/behaviour_graph/offset_entity_pair.h"
#include "configure/behaviour_graph/relation_objects.h"
#include "configure/behaviour_graph/sheet_metal_objects.h"
#include "configure/behaviour_graph/structure_objects.h"
#include "configure/framework/configure_options.h"
#include "configure/framework/configure_rule.h"
#include "corvane/geometry.h"
#include "features/slotdog.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/bend_construction.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "support/engine/session_test.h"
#include "support/engine/sheet_metal.h"
#include "update/update_manager.h"
#include "zelmo/geometric_find_data.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using testing::UnorderedElementsAre;
using Tester = BehaviourGraphTester;
using Nodes = std::vector<BehaviourNode*>;
using Status = BehaviourGraphObject::BFSNodeStatus;

// The fixture is built anew for each test, so node ids, registrations and search results do not
// carry over from one test to the next. Nodes come into being when a test first names their tag.
// Ids therefore follow the order of first mention, and several expectations below rest on that
// order.
class BehaviourGraphTest : public testing::Test {
 protected:
  // The node of entity `tag`, without an instance.
  BehaviourNode* N(Tag tag) { return graph_->FindOrCreateBehaviourNode({tag, nullptr}); }
  // New tags get rising ids in list order, since the loop makes them one by one. Two calls of this
  // helper among the arguments of one function may run in either order, so a test that needs fixed
  // ids across groups first calls it alone and drops the result.
  Nodes Ns(std::initializer_list<Tag> tags) {
    Nodes nodes;
    for (Tag tag : tags) nodes.push_back(N(tag));
    return nodes;
  }

  // Every node counts as configured and free to move; answers the largest depth.
  int SearchFrom(std::initializer_list<Tag> seeds) {
    BehaviourNodeSet seedNodes;
    for (Tag tag : seeds) seedNodes.insert(N(tag));
    return Tester::TestBreadthFirstSearchFrom(graph_.get(), seedNodes, true);
  }
  // Asking for a tag that the graph lacks makes the node, which then answers -2. A node that
  // existed during a search but was not reached answers -1 instead, so a test of an unreached node
  // has to make it before the search.
  int Depth(Tag tag) { return N(tag)->GetMinDepthFromSeed(); }

  // The arrival of `tag` after a fresh reset, as (entity, depth) pairs.
  static std::vector<std::pair<Tag, int>> Arrival(BehaviourGraphConnectingObject& object,
                                                  BehaviourNode* arriving) {
    // The list starts empty, so the answer holds just what this arrival releases, in the order in
    // which the list yields it; ElementsAre checks that order too. Nothing is reset here: what
    // earlier arrivals left in the object stays, and callers that need a clean state call BFSReset
    // first.
    ReleasedNodes released;
    object.GetConnectedNodes(arriving, released);
    std::vector<std::pair<Tag, int>> answer;
    for (const auto& [node, depth] : released)
      answer.emplace_back(node->GetOwningRefDefPair().entity, depth);
    return answer;
  }

  // The graph outlives the objects that tests put on their stack, because locals end before the
  // fixture does. The raw pointers that the node helpers return are borrowed and must not be
  // deleted by a test.
  std::unique_ptr<BehaviourGraph> graph_{Tester::TestBehaviourGraph()};
};

// ---- Nodes and the queue ----

TEST_F(BehaviourGraphTest, QueueTakesShallowNodesFirstAndLowIdsAmongEquals) {
  BehaviourNode* a = N(10);
  BehaviourNode* b = N(11);
  BehaviourNode* c = N(12);
  // These are the values of a node that no search has touched. The least depth starts at -2, apart
  // from the -1 that a search leaves on nodes it did not reach.
  EXPECT_EQ(a->GetMinDepthFromSeed(), -2);
  EXPECT_EQ(a->GetLargestDepthFromSeed(), -1);
  EXPECT_EQ(a->DebugGetBFSExpansionOrder(), -1);
  a->SetMinDepthFromSeed(1);
  b->SetMinDepthFromSeed(1);
  c->SetMinDepthFromSeed(0);
  BFSQueue queue;
  // The order of insertion differs from the expected one on purpose of the check: c leaves first
  // with depth 0, then a and b tie at 1 and the lower id of a decides, although b went in before
  // it.
  for (BehaviourNode* node : {b, c, a}) queue.Insert(node);
  EXPECT_FALSE(queue.Contains(N(13)));
  EXPECT_EQ(queue.Size(), 3);
  EXPECT_EQ(queue.Pop(), c);
  EXPECT_EQ(queue.Pop(), a);
  EXPECT_EQ(queue.Pop(), b);
  EXPECT_TRUE(queue.Empty());
}

TEST_F(BehaviourGraphTest, LargestDepthSurvivesResetsAndOnlyRises) {
  BehaviourNode* node = N(5);
  // The setter overwrites the least depth with whatever it is given, even a higher or negative
  // value, while the largest depth takes only rises. After 3, 1 and -1 the two stand at -1 and 3.
  node->SetMinDepthFromSeed(3);
  node->SetMinDepthFromSeed(1);
  node->SetMinDepthFromSeed(-1);
  EXPECT_EQ(node->GetMinDepthFromSeed(), -1);
  EXPECT_EQ(node->GetLargestDepthFromSeed(), 3);
  node->SetBFSStatus(BehaviourGraphObject::BFSNodeStatusExpandedOwningObjects);
  // The reset puts the status back to unvisited but must leave the largest depth alone, as that
  // value spans several searches.
  node->BFSReset();
  EXPECT_EQ(node->GetBFSStatus(), BehaviourGraphObject::BFSNodeStatusUnvisited);
  EXPECT_EQ(node->GetLargestDepthFromSeed(), 3);
}

TEST_F(BehaviourGraphTest, EnqueueRequeuesOnlyAtALowerDepth) {
  BFSQueue queue;
  BehaviourNode* node = N(1);
  // The node still has its starting depth of -2 here. The enqueue has to read that as no depth at
  // all; compared as a plain number it would be lower than 3 and the node would be refused.
  EXPECT_TRUE(Tester::TestBFSEnqueue(graph_.get(), queue, node, 3));
  EXPECT_FALSE(Tester::TestBFSEnqueue(graph_.get(), queue, node, 3));
  // The lower depth moves the entry that is already queued instead of adding a second one, so the
  // size stays 1 and the node would be popped once, at depth 2.
  EXPECT_TRUE(Tester::TestBFSEnqueue(graph_.get(), queue, node, 2));
  EXPECT_EQ(queue.Size(), 1);
  EXPECT_EQ(node->GetMinDepthFromSeed(), 2);
}

TEST_F(BehaviourGraphTest, NodesMadeForTheTesterAreNotListed) {
  // The caller owns nodes made this way, hence the unique pointers. They draw ids from the same
  // running count, as the consecutive numbers show, but the graph does not list them.
  std::unique_ptr<BehaviourNode> a(Tester::TestCreateBehaviourNode(graph_.get()));
  std::unique_ptr<BehaviourNode> b(Tester::TestCreateBehaviourNode(graph_.get()));
  EXPECT_EQ(b->GetId(), a->GetId() + 1);
  Nodes nodes;
  Tester::TestGetAllNodes(graph_.get(), nodes);
  EXPECT_THAT(nodes, IsEmpty());
}

// ---- The store ----

TEST_F(BehaviourGraphTest, StoreFindsNodesByPairAndObjectsByTagAndType) {
  BehaviourNode* a = N(7);
  EXPECT_EQ(N(7), a);
  EXPECT_EQ(graph_->FindBehaviourNode({8, nullptr}), nullptr);

  // Both plates carry tag 12. The lookup by tag and type keeps answering with the one registered
  // first, so a later plate with the same tag does not displace it, while the tester's own lookup
  // answers with the second.
  auto* first = Tester::TestCreateBehaviourGraphPlate(graph_.get(), 12, Ns({1, 2}), {}, {});
  auto* second = Tester::TestCreateBehaviourGraphPlate(graph_.get(), 12, Ns({3}), {}, {});
  EXPECT_EQ(graph_->FindObject(12, BehaviourGraphObject::BehaviourGraphObjectTypePlate), first);
  EXPECT_EQ(graph_->FindObject(12, BehaviourGraphObject::BehaviourGraphObjectTypePattern), nullptr);
  EXPECT_EQ(Tester::TestFindPlate(graph_.get(), 12), second) << "the tester finds the last";

  std::vector<BehaviourGraphObject*> objects;
  Tester::TestGetAllObjects(graph_.get(), objects);
  // The creation order is node 7, nodes 1 and 2, the first plate, node 3, the second plate. Nodes
  // given as arguments exist before the plate that takes them, which puts the first plate at index
  // 3. The failed lookup of tag 8 above added nothing.
  EXPECT_EQ(objects.size(), 6u) << "four nodes and two plates, in creation order";
  EXPECT_EQ(objects[3], first);
  std::vector<BehaviourGraphEntityDepthStruct_s> depths;
  EXPECT_TRUE(graph_->DebugGetEntitiesDepth(depths));
  ASSERT_EQ(depths.size(), 4u);
  // Node 7 was made first, yet entity 1 leads, so this list must not be matched by index with the
  // list of objects above.
  EXPECT_EQ(depths[0].entityTag, 1) << "in ref-def pair order";
  EXPECT_EQ(depths[0].minDepthFromSeed, -2);
}

TEST_F(BehaviourGraphTest, TopologyRegistersUnderItsCentreOnlyWithTwoOthers) {
  // The centre appears in its own list and is left out before the others are counted: {5, 6, 7}
  // leaves 6 and 7 and is registered, {9, 6} leaves one node and is not.
  graph_->AddTopological(5, {5, 6, 7});
  graph_->AddTopological(9, {9, 6});
  auto* star = graph_->FindObject(5, BehaviourGraphObject::BehaviourGraphObjectTypeTopological);
  ASSERT_NE(star, nullptr);
  EXPECT_THAT(static_cast<BehaviourGraphTopological*>(star)->GetRelatedNodes(),
              ElementsAre(N(6), N(7)));
  EXPECT_EQ(graph_->FindObject(9, BehaviourGraphObject::BehaviourGraphObjectTypeTopological),
            nullptr);
}

// Each builder of plain tags lists its nodes in its own order and is found, or not, by its tag.
TEST_F(BehaviourGraphTest, BuildersOfTagsKeepTheirOrderAndTheirRegistration) {
  using Kind = BehaviourGraphObject;
  // A null object gives an empty list, so a failed lookup shows up as a mismatch of tags instead
  // of a crash.
  const auto listed = [](BehaviourGraphObject* object) {
    Nodes nodes;
    if (object) object->DebugGetAllConnectedNodes(nodes);
    std::vector<Tag> tags;
    for (const BehaviourNode* node : nodes) tags.push_back(node->GetOwningRefDefPair().entity);
    return tags;
  };
  // This serves kinds that no tag finds. Each kind asked for here is built once in this test, so
  // the last object of the type is the one just added.
  const auto lastOf = [this](Kind::BehaviourGraphObjectType type) {
    std::vector<BehaviourGraphObject*> objects;
    graph_->GetAllObjectsOfType(objects, type);
    return objects.empty() ? nullptr : objects.back();
  };

  // A slotdog is kept in its own map under its number: its ends, then each side's connectors.
  graph_->AddSlotdog(Slotdog(3, 11, 12, 13, 14, {}, {}, {}));
  EXPECT_THAT(listed(graph_->FindSlotdogObject(3)), ElementsAre(11, 12, 13, 14));
  EXPECT_EQ(graph_->FindObject(3, Kind::BehaviourGraphObjectTypeSlotdog), nullptr);

  // A blend leaves itself out of its supports but keeps their repeats.
  graph_->AddBlend(20, {21, 20, 22, 21});
  // From {21, 20, 22, 21} the supports become 21, 22, 21, and the blend's own node 20 is listed
  // after them.
  EXPECT_THAT(listed(graph_->FindObject(20, Kind::BehaviourGraphObjectTypeBlend)),
              ElementsAre(21, 22, 21, 20));

  // An offset curve makes its base's node first and is found under the curve.
  graph_->AddOffsetCurve({31, nullptr}, {30, nullptr});
  // The builder has made both nodes by now, so the calls here merely look them up and the ids tell
  // which one came first.
  EXPECT_LT(N(30)->GetId(), N(31)->GetId());
  EXPECT_THAT(listed(graph_->FindObject(31, Kind::BehaviourGraphObjectTypeOffsetCurve)),
              ElementsAre(30, 31));

  // An offset cluster keeps both sides whole; a body coordinate system each node once. Neither
  // is found by a tag.
  graph_->AddOffsetCluster({1, 2}, {3, 1}, 0);
  // Entity 1 is on both sides and is listed twice, once for each side. The coordinate system below
  // is given 40 twice and lists it once; its order is left open by the unordered match.
  EXPECT_THAT(listed(lastOf(Kind::BehaviourGraphObjectTypeOffsetCluster)), ElementsAre(1, 2, 3, 1));
  EXPECT_EQ(graph_->FindObject(1, Kind::BehaviourGraphObjectTypeOffsetCluster), nullptr);
  graph_->AddBodyCoordinate({{40, nullptr}, {41, nullptr}, {40, nullptr}});
  EXPECT_THAT(listed(lastOf(Kind::BehaviourGraphObjectTypeBodyCoordinate)),
              UnorderedElementsAre(40, 41));
}

// ---- The base protocol ----

TEST_F(BehaviourGraphTest, ObjectCompletedByAllAnswersUntilEveryNodeHasArrived) {
  auto* object = Tester::TestCreateTestGraphObject(graph_.get(), Ns({1, 2, 3}));
  // The object answers with its direct distances and does not combine them. Node 2 is released at
  // 3 although the way from 1 over 3 adds up to 1 + 1 = 2; finding shorter ways through several
  // arrivals is the work of the search.
  object->AddSymmetricNodeNodeDistance(N(1), N(2), 3);
  object->AddSymmetricNodeNodeDistance(N(1), N(3), 1);
  object->AddSymmetricNodeNodeDistance(N(2), N(3), 1);
  object->BFSReset();
  EXPECT_THAT(Arrival(*object, N(1)), ElementsAre(Pair(2, 3), Pair(3, 1)));
  EXPECT_THAT(Arrival(*object, N(1)), ElementsAre(Pair(2, 3), Pair(3, 1)));
  EXPECT_FALSE(object->IsCompleted()) << "a repeated arrival counts once";
  Arrival(*object, N(2));
  Arrival(*object, N(3));
  EXPECT_TRUE(object->IsCompleted());
  object->BFSReset();
  EXPECT_FALSE(object->IsCompleted());

  // With no nodes to wait for, the object is complete as soon as it has been reset.
  auto* empty = Tester::TestCreateTestGraphObject(graph_.get(), {});
  empty->BFSReset();
  EXPECT_TRUE(empty->IsCompleted());
}

TEST_F(BehaviourGraphTest, RuleDepthIsTheLeastNodeDepthUntilTheNextReset) {
  auto* object = Tester::TestCreateBehaviourGraphRelation(graph_.get(), Ns({1, 2, 3, 4}));
  EXPECT_EQ(object->GetDepthForARuleOnThisObject(), -1) << "never reset";
  object->BFSReset();
  // Negative depths stand for nodes not reached and are left out of the minimum: 3, 1 and -1 give
  // 1. The first answer is then kept, so the depth 0 set for node 4 afterwards does not change it.
  // Depths must therefore be in place before the first question after a reset.
  object->SetNodeDepth(N(1), 3);
  object->SetNodeDepth(N(2), 1);
  object->SetNodeDepth(N(3), -1);
  EXPECT_EQ(object->GetDepthForARuleOnThisObject(), 1);
  object->SetNodeDepth(N(4), 0);
  EXPECT_EQ(object->GetDepthForARuleOnThisObject(), 1) << "kept until the next reset";
  object->BFSReset();
  EXPECT_EQ(object->GetDepthForARuleOnThisObject(), -1);

  N(5)->SetMinDepthFromSeed(4);
  N(6)->SetMinDepthFromSeed(2);
  int depth = -1;
  // The depth argument is read as well as written. A start of -1 means no depth yet, so the least
  // of 4 and 2 replaces it and the unreached node 3 is ignored. A start of 1 is already lower than
  // both and stays.
  BehaviourGraphConnectingObject::GetMinDepthOfNodes({N(3), N(5), N(6)}, depth);
  EXPECT_EQ(depth, 2);
  depth = 1;
  BehaviourGraphConnectingObject::GetMinDepthOfNodes({N(5), N(6)}, depth);
  EXPECT_EQ(depth, 1);
}

TEST(BehaviourGraphObjectTest, StatusWordsAppend) {
  std::string text = "x ";
  BehaviourGraphObject::BFSStatusToString(BehaviourGraphObject::BFSNodeStatusExpandedOwningObjects,
                                          text);
  EXPECT_EQ(text, "x ExpandedOwningObjects");
  // The value 7 has no word, so nothing is appended and the text stays as the call before left it.
  BehaviourGraphObject::BFSStatusToString(static_cast<Status>(7), text);
  EXPECT_EQ(text, "x ExpandedOwningObjects");
}

// ---- Release rules of the kinds ----

TEST_F(BehaviourGraphTest, PlateMovesRigidFacesWithItsLayersAndTheOthersAStepAway) {
  // Nodes 1 and 2 are the layers and node 4 is a face that is not rigid. Face 3 is added by tag
  // next and has no node yet; the update further down makes the node through N and hands it to the
  // plate.
  auto* plate = Tester::TestCreateBehaviourGraphPlate(graph_.get(), 40, Ns({1, 2}), Ns({4}), {});
  graph_->AddThicknessFace(40, 3, BehaviourGraphPlate::BehaviourGraphThicknessFaceRigid);
  EXPECT_EQ(graph_->FindBehaviourNode({3, nullptr}), nullptr) << "no node is made for a face";
  plate->UpdateThicknessFaceRigidity(N(3), BehaviourGraphPlate::BehaviourGraphThicknessFaceRigid);
  plate->BFSReset();
  // A layer brings the other layer and the rigid face 3 along at depth 0, and the face 4 that is
  // not rigid one step later.
  EXPECT_THAT(Arrival(*plate, N(1)), ElementsAre(Pair(2, 0), Pair(3, 0), Pair(4, 1)));
  // A face that is not rigid releases the layers at 1 and leaves the other face out. Once it is
  // marked rigid it acts as a layer does: all the others follow at 0, face 3 included.
  EXPECT_THAT(Arrival(*plate, N(4)), ElementsAre(Pair(1, 1), Pair(2, 1)));
  plate->UpdateThicknessFaceRigidity(N(4), BehaviourGraphPlate::BehaviourGraphThicknessFaceRigid);
  EXPECT_THAT(Arrival(*plate, N(4)), ElementsAre(Pair(1, 0), Pair(2, 0), Pair(3, 0)));
}

TEST_F(BehaviourGraphTest, ConnectorReleasesGroupsByTheArrivingGroupAndTheLink) {
  struct Case {
    bool linked;
    Tag arriving;
    std::vector<std::pair<Tag, int>> released;
  };
  // Plate faces 1, 2; coordinate system 3; heal plane 5; no bend construction.
  const Case cases[] = {
      {false, 1, {{3, 1}, {2, 2}}},
      {false, 5, {}},
      {true, 5, {{3, 1}, {1, 2}, {2, 2}}},
      {true, 3, {{1, 1}, {2, 1}, {5, 1}}},
  };
  // Each case builds a connector of its own over the same nodes, so completion by one case cannot
  // affect the next. Unlinked, the heal plane 5 neither releases nor is released. Linked, it
  // reaches the coordinate system at 1 and the plate faces behind it at 2.
  for (const Case& c : cases) {
    auto* connector = Tester::TestCreateBehaviourGraphConnector(
        graph_.get(), 30, Ns({1, 2}), Ns({3}), {}, Ns({5}), c.linked, nullptr);
    connector->BFSReset();
    EXPECT_EQ(Arrival(*connector, N(c.arriving)), c.released)
        << "linked " << c.linked << ", arriving " << c.arriving;
  }
}

TEST_F(BehaviourGraphTest, ContourFlangeAndCornerReleaseTheirRowOrColumn) {
  BehaviourGraphContourFlange::Positions positions = {
      {N(1), {0, 0}}, {N(2), {0, 1}}, {N(3), {1, 0}}, {N(4), {1, 1}}};
  // With this edit type, nodes that share the first number of their position belong together: 1 at
  // (0, 0) releases 2 at (0, 1), but not 3 at (1, 0) or 4 at (1, 1).
  auto* byColumn = Tester::TestCreateBehaviourGraphContourFlange(graph_.get(), nullptr, positions,
                                                                 ContourFlangeEditTypeColumn);
  byColumn->BFSReset();
  EXPECT_THAT(Arrival(*byColumn, N(1)), ElementsAre(Pair(2, 0)));
  // Node 1 is offered (5, 5) but stays at (0, 0). Had the new position been taken, its first
  // number would no longer match that of 2 and 5, and the arrival would release neither.
  byColumn->AddContourFlangeFaceNodes({{N(1), {5, 5}}, {N(5), {0, 2}}});
  EXPECT_THAT(Arrival(*byColumn, N(1)), ElementsAre(Pair(2, 0), Pair(5, 0)))
      << "a placed face keeps its first position";

  Ns({11, 12, 13, 14});  // Ids in tag order: the corner lists its rows by node.
  auto* corner = Tester::TestCreateBehaviourGraphGeneralCorner(graph_.get(), {nullptr, 0},
                                                               Ns({11, 12}), Ns({13}));
  // Node 14 goes in under index 1, away from the faces given at creation, and the arrival of 11
  // does not release it.
  corner->AddGeneralCornerFaceNodes(1, Ns({14}), BehaviourGraphGeneralCorner::FaceTypeOther);
  corner->BFSReset();
  EXPECT_THAT(Arrival(*corner, N(11)), ElementsAre(Pair(12, 0), Pair(13, 1)));
}

TEST_F(BehaviourGraphTest, MirrorReleasesItsOwnSideAtOnceAndTheOtherAStepAway) {
  auto* mirror = Tester::TestAdoptObject(
      graph_.get(), std::make_unique<BehaviourGraphMirror>(graph_.get(), N(9), nullptr));
  // The two lists are the sides of the mirror and node 9 is the node it was built with. An arrival
  // from one side releases the rest of that side at 0 and the whole other side at 1, not just its
  // own counterpart; node 9 releases both sides at 1.
  mirror->AddSymmetricGroups(Ns({1, 2}), Ns({3, 4}));
  mirror->BFSReset();
  EXPECT_THAT(Arrival(*mirror, N(1)), ElementsAre(Pair(9, 1), Pair(2, 0), Pair(3, 1), Pair(4, 1)));
  EXPECT_THAT(Arrival(*mirror, N(4)), ElementsAre(Pair(9, 1), Pair(1, 1), Pair(2, 1), Pair(3, 0)));
  EXPECT_THAT(Arrival(*mirror, N(9)), ElementsAre(Pair(1, 1), Pair(2, 1), Pair(3, 1), Pair(4, 1)));
  EXPECT_EQ(mirror->CountAllConnectedNodes(), 5u);

  // Built from a list of nodes alone, the mirror has no sides and no node between them, so all the
  // nodes move together at depth 0.
  BehaviourGraphMirror rigid(graph_.get(), Ns({5, 6, 7}), nullptr);
  EXPECT_THAT(Arrival(rigid, N(6)), ElementsAre(Pair(5, 0), Pair(7, 0)));
}

TEST_F(BehaviourGraphTest, RelationsAndRulesJoinTheirGroups) {
  // Without groups each node stands for itself, so one arrival releases all the others at 1. That
  // first arrival also completes the relation, which the search relies on to ask it no more than
  // once.
  auto* parallel = Tester::TestCreateBehaviourGraphRelation(graph_.get(), Ns({1, 2, 3}));
  parallel->BFSReset();
  EXPECT_THAT(Arrival(*parallel, N(1)), ElementsAre(Pair(2, 1), Pair(3, 1)));
  EXPECT_TRUE(parallel->IsCompleted()) << "completed by the first arrival";

  // Nodes of one group do not release each other: 1 releases 3 from the other group, while its
  // partner 2 is left out.
  auto* grouped = graph_->CreateBehaviourGraphRelation({Ns({1, 2}), Ns({3})}, nullptr);
  grouped->BFSReset();
  EXPECT_THAT(Arrival(*grouped, N(1)), ElementsAre(Pair(3, 1)));

  auto* rule = Tester::TestCreateBehaviourGraphRule(
      graph_.get(), N(1), N(2),
      ConfigureRule({{1, nullptr}, {2, nullptr}}, RuleTypeKeepParallel, Vec(), 0));
  // Both calls fill the same list. The final check of a single entry thus also proves that the
  // rule of unknown status added nothing before the imposed one released node 2.
  ReleasedNodes released;
  EXPECT_EQ(Tester::TestRuleGetConnectedNodes(rule, DimSysRuleStatusUnknown, N(1), released), 0);
  EXPECT_EQ(Tester::TestRuleGetConnectedNodes(rule, DimSysRuleStatusImposed, N(1), released), 1);
  EXPECT_THAT(released, ElementsAre(Pair(N(2), 1)));
  rule->BFSReset();
  EXPECT_THAT(Arrival(*rule, N(1)), IsEmpty()) << "a rule the configure does not hold";
}

TEST_F(BehaviourGraphTest, StarsAndClustersReleaseByTheirKind) {
  graph_->AddBlend(1, {2, 1, 3});
  auto* blend = graph_->FindObject(1, BehaviourGraphObject::BehaviourGraphObjectTypeBlend);
  ASSERT_NE(blend, nullptr);
  auto& blendObject = static_cast<BehaviourGraphConnectingObject&>(*blend);
  blendObject.BFSReset();
  // The centre of the star releases all its supports, but a support releases just the centre. A
  // second support is reached from the first by way of the blend, at depth 1 + 1 = 2.
  EXPECT_THAT(Arrival(blendObject, N(1)), ElementsAre(Pair(2, 1), Pair(3, 1)));
  EXPECT_THAT(Arrival(blendObject, N(3)), ElementsAre(Pair(1, 1)));

  // The last argument names the related nodes that share the centre's depth: 11 follows at 0,
  // while 12, which is not in it, follows at 1.
  BehaviourGraphTopological topological(graph_.get(), N(10), Ns({11, 12}), {N(11)});
  EXPECT_THAT(Arrival(topological, N(10)), ElementsAre(Pair(11, 0), Pair(12, 1)));
  EXPECT_THAT(Arrival(topological, N(12)), ElementsAre(Pair(10, 1)));

  // The depths depend on the direction. From feature 21 the node 23 beneath is one step away, but
  // from 23 both features follow at 0, so a search must not assume that a tie costs the same both
  // ways.
  BehaviourGraphRPF feature(graph_.get(), 20, {N(21), N(22)}, {N(23)});
  EXPECT_THAT(Arrival(feature, N(21)), ElementsAre(Pair(22, 0), Pair(23, 1)));
  EXPECT_THAT(Arrival(feature, N(23)), ElementsAre(Pair(21, 0), Pair(22, 0)));

  // This call fixes the ids before the constructor below, whose N calls are function arguments and
  // could otherwise run in any order. The null arguments there stand for absent nodes and do not
  // appear among the released ones.
  Ns({24, 25, 26});
  BehaviourGraphRPFCsys csys(graph_.get(), 20, nullptr, N(24), N(25), nullptr, N(26));
  EXPECT_THAT(Arrival(csys, N(24)), ElementsAre(Pair(25, 1), Pair(26, 1)));
  EXPECT_THAT(Arrival(csys, N(26)), ElementsAre(Pair(24, 1)));

  auto* section =
      Tester::TestCreateBehaviourGraphSectionCluster(graph_.get(), N(30), Ns({31}), N(32));
  auto& sectionObject = static_cast<BehaviourGraphConnectingObject&>(*section);
  EXPECT_THAT(Arrival(sectionObject, N(30)), ElementsAre(Pair(31, 1), Pair(32, 1)));
  EXPECT_THAT(Arrival(sectionObject, N(32)), ElementsAre(Pair(30, 1)));

  // Nodes 40 and 41 are the ends, 42 and 43 the connectors of one side, 44 that of the other.
  // Connectors of one side move together at 0, an end and a connector are 1 apart, and the two
  // ends, like the two sides, are 2 apart.
  BehaviourGraphSlotdog slotdog(graph_.get(), Ns({40, 41}), Ns({42, 43}), Ns({44}), Slotdog());
  EXPECT_THAT(Arrival(slotdog, N(40)),
              ElementsAre(Pair(41, 2), Pair(42, 1), Pair(43, 1), Pair(44, 1)));
  EXPECT_THAT(Arrival(slotdog, N(42)),
              ElementsAre(Pair(43, 0), Pair(44, 2), Pair(40, 1), Pair(41, 1)));

  graph_->AddOffsetCurve({50, nullptr}, {51, nullptr});
  auto* curve = graph_->FindObject(50, BehaviourGraphObject::BehaviourGraphObjectTypeOffsetCurve);
  ASSERT_NE(curve, nullptr);
  EXPECT_THAT(Arrival(static_cast<BehaviourGraphConnectingObject&>(*curve), N(51)),
              ElementsAre(Pair(50, 1)));
}

TEST_F(BehaviourGraphTest, LoopVerticesMeetTheNeighbouringEdgeAtTheSameDepth) {
  // Open: edges 1, 2; vertices 5 (start of 1), 6 (end of 1, start of 2), 7 (end of 2).
  BehaviourGraphLoop open(graph_.get(), nullptr, Ns({1, 2}), Ns({5, 6}), Ns({6, 7}), false);
  // Vertex 6 ends edge 1 and starts edge 2, so it releases both. Vertex 5 starts edge 1 and
  // nothing else, since an open loop has no edge before its first.
  EXPECT_THAT(Arrival(open, N(6)), ElementsAre(Pair(2, 1), Pair(1, 1)));
  EXPECT_THAT(Arrival(open, N(5)), ElementsAre(Pair(1, 1)));
  EXPECT_THAT(Arrival(open, N(1)), ElementsAre(Pair(5, 1), Pair(6, 1)));
  // The five are 1, 2, 5, 6 and 7: vertex 6 is in the lists of starts and of ends but counts once.
  EXPECT_EQ(open.CountAllConnectedNodes(), 5u);

  // Closed, with the end of the last edge a separate node that coincides with the first start.
  BehaviourGraphLoop closed(graph_.get(), nullptr, Ns({1, 2}), Ns({5, 6}), Ns({6, 8}), true);
  // Closing the loop pairs the start of the first edge with the end of the last. As 5 and 8
  // coincide, they release each other at 0, and each still releases its own edge at 1.
  EXPECT_THAT(Arrival(closed, N(5)), ElementsAre(Pair(1, 1), Pair(8, 0)));
  EXPECT_THAT(Arrival(closed, N(8)), ElementsAre(Pair(2, 1), Pair(5, 0)));
}

// ---- The search ----

TEST_F(BehaviourGraphTest, SearchKeepsTheLeastDepthOverAllPaths) {
  auto* object = Tester::TestCreateTestGraphObject(graph_.get(), Ns({1, 2, 3, 4}));
  object->AddSymmetricNodeNodeDistance(N(1), N(3), 1);
  object->AddSymmetricNodeNodeDistance(N(2), N(3), 1);
  object->AddSymmetricNodeNodeDistance(N(1), N(4), 3);
  object->AddSymmetricNodeNodeDistance(N(3), N(4), 1);
  N(9);  // Reached by nothing.
  // Seeds 1 and 2 stand at 0 and release 3 at 1. Node 4 is first queued at 3 from node 1, then
  // lowered to 1 + 1 = 2 when 3 arrives. The search returns 2, the largest of the final depths.
  EXPECT_EQ(SearchFrom({1, 2}), 2);
  EXPECT_EQ(Depth(1), 0);
  EXPECT_EQ(Depth(3), 1);
  EXPECT_EQ(Depth(4), 2) << "released at 3, then at 2";
  EXPECT_EQ(Depth(9), -1);
  EXPECT_EQ(N(9)->GetBFSStatus(), BehaviourGraphObject::BFSNodeStatusUnvisited);
  EXPECT_EQ(object->GetDepthForARuleOnThisObject(), 0);
  std::map<int, BehaviourGraph::RefDefPairs> byDepth;
  graph_->GetRefDefPairsByDepth(byDepth);
  EXPECT_EQ(byDepth[0].size(), 2u);
  EXPECT_EQ(byDepth[-1].size(), 1u);

  std::vector<int> order;
  // The seeds are expanded in id order, then 3, then 4. Requeuing 4 at a lower depth does not use
  // up a number, as numbers are given on expansion.
  for (Tag tag : {1, 2, 3, 4}) order.push_back(N(tag)->DebugGetBFSExpansionOrder());
  EXPECT_THAT(order, ElementsAre(0, 1, 2, 3));
  // Even an empty search clears the results of the one before, so node 1 falls from 0 to -1.
  EXPECT_EQ(SearchFrom({}), -1) << "no seeds reach nothing";
  EXPECT_EQ(Depth(1), -1);
}

TEST_F(BehaviourGraphTest, NodesTheSolverHoldsAreReachedButNotExpanded) {
  auto* object = Tester::TestCreateTestGraphObject(graph_.get(), Ns({1, 2, 3}));
  object->AddSymmetricNodeNodeDistance(N(1), N(2), 1);
  object->AddSymmetricNodeNodeDistance(N(2), N(3), 1);
  // These marks count because the search below is run with false as its last argument; with true,
  // as in SearchFrom, every node would count as free to move. Node 2 gets a mark that differs in
  // the last flag and so stops the search.
  for (Tag tag : {1, 3}) Tester::TestMarkAsTestNode(N(tag), true, true);
  Tester::TestMarkAsTestNode(N(2), true, false);
  BehaviourNodeSet seeds{N(1)};
  // Node 2 is still given its depth of 1, which is the answer, but it passes nothing on, so node 3
  // behind it stays at -1.
  EXPECT_EQ(Tester::TestBreadthFirstSearchFrom(graph_.get(), seeds, false), 1);
  EXPECT_EQ(N(2)->GetBFSStatus(), BehaviourGraphObject::BFSNodeStatusNotConfiguredOrNotAbleToMove);
  EXPECT_EQ(Depth(3), -1);
  EXPECT_TRUE(Tester::TestGetCompletingGraphHasResultedInChanges(graph_.get()));
}

TEST_F(BehaviourGraphTest, StatusSummariesDifferOnlyInWhatTheSearchReached) {
  auto* object = Tester::TestCreateTestGraphObject(graph_.get(), Ns({1, 2}));
  object->AddSymmetricNodeNodeDistance(N(1), N(2), 1);
  EXPECT_EQ(Tester::TestGetSummaryOfPreviousGraphStatuses(graph_.get()), nullptr);
  // The question also stores the present summary for the next comparison. That is why it answers
  // true and then false with nothing changed in between, and why each call here matters to the one
  // after it.
  EXPECT_TRUE(Tester::TestDoesGraphSummaryIdentifyChange(graph_.get())) << "no earlier summary";
  EXPECT_FALSE(Tester::TestDoesGraphSummaryIdentifyChange(graph_.get()));
  SearchFrom({1});
  EXPECT_TRUE(Tester::TestDoesGraphSummaryIdentifyChange(graph_.get()));
  // A repeat of the same search reaches the same nodes with the same status, so the summary
  // matches the stored one although the search has run again.
  SearchFrom({1});
  EXPECT_FALSE(Tester::TestDoesGraphSummaryIdentifyChange(graph_.get()));
  const BehaviourGraphStatusSummary* summary =
      Tester::TestGetSummaryOfPreviousGraphStatuses(graph_.get());
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->GetExpandedPairs().size(), 2u);

  // Node 3 is made here and put in the queued state by hand. It counts among the three pairs of
  // interest, with 1 and 2, but not as unvisited.
  N(3)->SetBFSStatus(BehaviourGraphObject::BFSNodeStatusEnqueuedForExpansion);
  BehaviorGraphRefDefGetNodeStatusInterface statuses(graph_.get());
  const BehaviourGraphStatusSummary withQueued(statuses);
  EXPECT_EQ(withQueued.GetPairsOfInterest().size(), 3u);
  EXPECT_TRUE(withQueued.GetUnvisitedPairs().empty()) << "a queued node is in no set";
}

// The search asks big objects for each group once; the depths must be those of asking every
// arrival, as an independent shortest-path search over the objects' plain answers gives them.
TEST_F(BehaviourGraphTest, GroupedReleaseGivesTheDepthsOfPlainAnswers) {
  const unsigned seed = 20261228;
  std::mt19937 random(seed);
  constexpr Tag kNodes = 60;
  // Tags run from 1 to 60. The plain remainder gives the same picks with every standard library,
  // which the library's own distributions do not promise.
  const auto pick = [&random] { return static_cast<Tag>(1 + random() % kNodes); };
  for (int i = 0; i < 12; ++i) {
    Nodes group;
    for (int k = 0; k < 6; ++k) group.push_back(N(pick()));
    // Six picks may hit the same tag twice, so the set reduces them to distinct nodes before they
    // form a group. A group then has between one and six members.
    std::set<BehaviourNode*> distinct(group.begin(), group.end());
    group.assign(distinct.begin(), distinct.end());
    switch (i % 4) {
      case 0:
        Tester::TestAdoptObject(
            graph_.get(), std::make_unique<BehaviourGraphMirror>(graph_.get(), group, nullptr));
        break;
      case 1: {
        auto* mirror = Tester::TestAdoptObject(
            graph_.get(), std::make_unique<BehaviourGraphMirror>(graph_.get(), N(pick()), nullptr));
        // Both sides need equal length, so an odd member is left out: five nodes give sides of two
        // and two. A single node gives two empty sides.
        const std::size_t half = group.size() / 2;
        mirror->AddSymmetricGroups({group.begin(), group.begin() + half},
                                   {group.begin() + half, group.begin() + 2 * half});
        break;
      }
      case 2: {
        BehaviourNodeSet unders(group.begin() + group.size() / 2, group.end());
        BehaviourNodeSet features(group.begin(), group.begin() + group.size() / 2);
        Tester::TestAdoptObject(
            graph_.get(), std::make_unique<BehaviourGraphRPF>(graph_.get(), 0, features, unders));
        break;
      }
      default:
        Tester::TestCreateBehaviourGraphRelation(graph_.get(), group);
        break;
    }
  }
  // Besides running a first search, this makes sure that node 1 exists before the nodes are listed
  // below. Without it, node 1 could be missing from the map of ids if no group had picked it.
  SearchFrom({1});

  // Dijkstra over the plain answers; an object completed by any answers its first arrival only.
  std::map<BehaviourNode*, int> expected;
  std::set<BehaviourGraphConnectingObject*> answered;
  using Entry = std::pair<int, int>;
  // The greater-than order turns the queue into one that yields the smallest entry first. Entries
  // compare by depth and then by id, the tie rule of BFSQueue; it matters because some objects
  // answer just their first arrival, so the order of equals decides which one that is.
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
  std::map<int, BehaviourNode*> byId;
  Nodes all;
  graph_->GetAllNodes(all);
  for (BehaviourNode* node : all) byId[node->GetId()] = node;
  std::vector<BehaviourGraphObject*> objects;
  graph_->GetAllObjects(objects);
  for (BehaviourGraphObject* object : objects) object->BFSReset();
  queue.emplace(0, N(1)->GetId());
  std::set<BehaviourNode*> done;
  while (!queue.empty()) {
    const auto [depth, id] = queue.top();
    queue.pop();
    BehaviourNode* node = byId[id];
    // A node may be queued several times with different depths. Depths in this graph do not fall
    // along a way, so the first entry popped is the least and later ones are stale.
    if (done.count(node)) continue;
    done.insert(node);
    expected[node] = depth;
    for (BehaviourGraphConnectingObject* object : node->GetOwningObjects()) {
      const bool byAny = dynamic_cast<BehaviourGraphObjectCompletedByAny*>(object) != nullptr;
      // The insertion fails for an object that has answered before, which skips it. Without this
      // the reference would let such an object release nodes from later arrivals that the search
      // does not ask about.
      if (byAny && !answered.insert(object).second) continue;
      ReleasedNodes released;
      object->GetConnectedNodes(node, released);
      for (const auto& [next, weight] : released) {
        if (!done.count(next)) queue.emplace(depth + weight, next->GetId());
      }
    }
  }
  // The loop above has left its arrivals in the objects, so this run also depends on the search
  // resetting them itself before it starts.
  SearchFrom({1});
  for (BehaviourNode* node : all) {
    const auto found = expected.find(node);
    // A node missing from the reference was not reached and must carry -1, not the -2 of a node no
    // search has seen.
    EXPECT_EQ(node->GetMinDepthFromSeed(), found == expected.end() ? -1 : found->second)
        << "node " << node->GetOwningRefDefPair().entity << ", seed " << seed;
  }
}

// ---- Texts and the GML file ----

TEST_F(BehaviourGraphTest, DebugTextsNameTheKind) {
  struct Case {
    BehaviourGraphObject* object;
    const char* text;
  };
  BehaviourGraphLoop loop(graph_.get(), nullptr, {}, {}, {}, false);
  BehaviourGraphRPF feature(graph_.get(), 20, {}, {});
  BehaviourGraphBodyCoordinate body(graph_.get(), {});
  BehaviourGraphECObject test(graph_.get(), {}, nullptr);
  const Case cases[] = {
      {Tester::TestCreateBehaviourGraphRelation(graph_.get(), Ns({1})), "Relation \nTest"},
      {Tester::TestCreateTestGraphObject(graph_.get(), {}), "** Test Object **"},
      {&loop, "Loop 0\n"},
      {&feature, "RPF 20\n"},
      {&body, "Body Coordinate System\n"},
      {&test, "EC\nTest"},
      {N(1), "Default Graph Object"},
  };
  for (const Case& c : cases) {
    // The text starts empty for each case because DebugGetString appends to what it is given, as
    // the check with "kept" further down shows.
    std::string text;
    c.object->DebugGetString(text);
    EXPECT_EQ(text, c.text);
  }
  std::string text = "kept";
  Tester::TestCreateTestGraphObject(graph_.get(), {})->DebugGetString(text);
  EXPECT_EQ(text, "kept** Test Object **");
  // The test object answers 0 and does not list its node 2; the list that was passed in keeps its
  // earlier entry.
  Nodes listed = Ns({1});
  EXPECT_EQ(
      Tester::TestCreateTestGraphObject(graph_.get(), Ns({2}))->DebugGetAllConnectedNodes(listed),
      0);
  EXPECT_THAT(listed, ElementsAre(N(1)));
}

// Parses the GML file as far as needed to hold it well formed: balanced brackets, balanced
// quotes, unique record ids and edges between existing records.
struct GmlFile {
  explicit GmlFile(const std::string& path) {
    // A file that cannot be opened leaves the text empty, and an empty text counts as balanced
    // with unique ids. Callers must therefore also check the header or the ids, as both tests here
    // do.
    std::ifstream in(path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    int depth = 0;
    bool quoted = false;
    for (const char c : text) {
      // Brackets inside quotes belong to labels and are skipped. A closing bracket that comes too
      // early marks the text for good: for "][" the depth ends at 0 again, but it has been at -1
      // on the way.
      if (c == '"') quoted = !quoted;
      if (quoted) continue;
      if (c == '[') ++depth;
      if (c == ']' && --depth < 0) balanced = false;
    }
    balanced = balanced && depth == 0 && !quoted;
    // The pattern wants the id alone on a line with this exact indentation, so a change in the
    // layout of the output empties the set of ids and fails the tests that count them.
    const std::regex id(R"(\n        id (\d+)\n)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), id); it != std::sregex_iterator();
         ++it) {
      if (!ids.insert(std::stoi((*it)[1])).second) uniqueIds = false;
    }
    const std::regex edge(R"(edge \[ source (\d+) target (\d+))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), edge);
         it != std::sregex_iterator(); ++it) {
      // The ends are collected as numbers without a look at the ids; the tests compare them with
      // the ranges of nodes and objects.
      edges.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
    }
  }

  std::string text;
  bool balanced = true;
  bool uniqueIds = true;
  std::set<int> ids;
  std::vector<std::pair<int, int>> edges;
};

TEST_F(BehaviourGraphTest, GraphFileIsWellFormedAndNumberedByTheProcess) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zelmo_gml_test";
  std::filesystem::create_directories(folder);
  // The output goes to the folder named by this variable, and the last argument replaces a value
  // set before. The variable belongs to the whole process, so it is removed again before the first
  // assertion that could leave the test early.
  setenv("ZELMO_TEMP", folder.c_str(), 1);

  graph_->AddBlend(1, {2, 3});
  Tester::TestCreateBehaviourGraphRelation(graph_.get(), Ns({2, 4}));
  SearchFrom({1});
  BehaviourGraphOutput output(graph_.get());
  output.OutputGraph("G");
  // The name is copied, because the next output replaces the last file name.
  const std::string first = output.GetLastFileName();
  output.OutputGraph("G");
  const std::string second = output.GetLastFileName();
  unsetenv("ZELMO_TEMP");

  const std::regex name(R"(.*/G_(\d{4})\.gml)");
  std::smatch a;
  std::smatch b;
  ASSERT_TRUE(std::regex_match(first, a, name)) << first;
  ASSERT_TRUE(std::regex_match(second, b, name)) << second;
  // The running number is compared with that of the file before, not with a fixed value, since
  // other tests in the same process may already have written files.
  EXPECT_EQ(std::stoi(b[1]), std::stoi(a[1]) + 1);

  const GmlFile gml(second);
  EXPECT_EQ(gml.text.rfind("graph [\n\thierarchic  1\n\tlabel   \"\"\n\tdirected    1\n", 0), 0u);
  EXPECT_TRUE(gml.balanced);
  EXPECT_TRUE(gml.uniqueIds);
  EXPECT_EQ(gml.ids, (std::set<int>{1, 2, 3, 4, 5, 6})) << "four nodes, then two objects";
  // The blend ties to its supports 2 and 3 and to its own node 1, the relation to 2 and 4, which
  // makes 3 + 2 = 5 edges.
  EXPECT_EQ(gml.edges.size(), 5u);
  for (const auto& [source, target] : gml.edges) {
    EXPECT_GE(source, 5) << "edges start at objects";
    EXPECT_LE(target, 4) << "and end at nodes";
  }
  EXPECT_NE(gml.text.find("fill \"#6644FF\""), std::string::npos) << "the seed";
  EXPECT_NE(gml.text.find("label \"Blend 0\"\n        graphics [\n            w 63.0000\n"
                          "            h 16.0000\n            type \"hexagon\""),
            std::string::npos);
  std::filesystem::remove_all(folder);
}

// A block whose top meets an end in a blend, configured for a drag of the top under the second
// algorithm with the blend tipping about its axis, so that the blend goes to the solver and the
// graph holds it and what it joins. The file must name each node and each tie from an object to a
// node.
class ConfiguredGraphFileTest : public KeptConfigureTest {
 protected:
  // A failed assertion in here returns from this helper alone, so the caller has to wrap the call
  // to stop as well. The options come first because they have to be in force when the configure
  // runs.
  void ConfigureDragOfTop() {
    session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
    session->GetConfigureOptions()->SetBlendTippingPositionType(BlendTippingPositionTypeAxis);
    session->GetGeometricFindOptions()->SetGeometricFindAlgorithm(
        GeometricFindAlgorithmEquivalenceClassBased);
    ZELMO::GeometricFindData levels;
    levels.SetFindLevel(GeometricFindRelationshipTypeIdentical, GeometricFindGeometryTypePlane,
                        GeometricFindLevelAll);
    session->SetGeometricFindData(levels, result);
    ASSERT_EQ(result, ResultTypeOk);
    Select(blendedTop);
    ASSERT_EQ(session->OperationSetDragLinear({4, 3, 4}, {0, 0, 1}, {4, 3, 4}), ResultTypeOk);
    Configure();
  }

  // The order of these members matters: the tags below are looked up on this body while the
  // fixture is being built, and members are initialised in the order of their declaration. The
  // point for the blend lies 0.25 times the root of 2, about 0.354, from the axis in both x and z,
  // which is the radius 0.5 away from it.
  const ZELMOBody blended{MakeBlendedBlock(10, 6, 4, 0.5)};
  const Tag blendedTop = FaceAt(blended.GetTag(), {4, 3, 4});
  // Half way round the blend's arc, whose axis lies 0.5 below the top and inside the end.
  const Tag blend = FaceAt(blended.GetTag(),
                           {9.5 + 0.25 * std::numbers::sqrt2, 3, 3.5 + 0.25 * std::numbers::sqrt2});
};

TEST_F(ConfiguredGraphFileTest, NamesEveryNodeAndEveryTieOfTheConfiguredGraph) {
  ASSERT_NO_FATAL_FAILURE(ConfigureDragOfTop());
  BehaviourGraph* graph = manager_->GetBehaviourGraph();
  ASSERT_NE(graph->FindBehaviourNode({blendedTop, nullptr}), nullptr);
  ASSERT_NE(graph->FindBehaviourNode({blend, nullptr}), nullptr);

  Nodes nodes;
  graph->GetAllNodes(nodes);
  std::vector<BehaviourGraphObject*> objects;
  graph->GetAllObjects(objects);
  std::set<int> nodeIds;
  for (const BehaviourNode* node : nodes) nodeIds.insert(node->GetId());
  std::size_t connecting = 0;
  std::size_t ties = 0;
  for (BehaviourGraphObject* object : objects) {
    // The list of all objects includes the nodes themselves. They are left out here, as they have
    // records of their own and no ties to draw.
    if (object->GetObjectType() == BehaviourGraphObject::BehaviourGraphObjectTypeNode) continue;
    ++connecting;
    Nodes connected;
    object->DebugGetAllConnectedNodes(connected);
    // The count follows the entries of the list: a node listed twice gives two ties, while null
    // entries and nodes outside the graph's list give none. The number of edges in the file is
    // held to this sum.
    ties += std::ranges::count_if(connected, [&](const BehaviourNode* node) {
      return node && nodeIds.contains(node->GetId());
    });
  }
  ASSERT_GT(connecting, 0u) << "the blend at least";

  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "zelmo_configured_gml_test";
  std::filesystem::create_directories(folder);
  setenv("ZELMO_TEMP", folder.c_str(), 1);
  BehaviourGraphOutput output(graph);
  output.OutputGraph("Configured");
  unsetenv("ZELMO_TEMP");
  // The file is read whole into memory here, which is why the folder can be removed before the
  // checks.
  const GmlFile gml(output.GetLastFileName());
  std::filesystem::remove_all(folder);

  EXPECT_EQ(gml.text.rfind("graph [\n", 0), 0u);
  EXPECT_TRUE(gml.balanced);
  EXPECT_TRUE(gml.uniqueIds);
  ASSERT_EQ(gml.ids.size(), nodes.size() + connecting);
  EXPECT_EQ(*gml.ids.begin(), 1);
  // With unique ids, a least id of 1 and a largest equal to their count leave no room for gaps.
  EXPECT_EQ(*gml.ids.rbegin(), static_cast<int>(gml.ids.size())) << "numbered from 1 in turn";
  for (const BehaviourNode* node : nodes) {
    // The brackets and the space are part of the search text, so that node 1 is not found in the
    // name of node 12.
    const std::string named = "(Node " + std::to_string(node->GetId()) + ") ";
    const std::string tag = "(" + std::to_string(node->GetOwningRefDefPair().entity) + ")";
    const std::size_t at = gml.text.find(named);
    ASSERT_NE(at, std::string::npos) << named;
    // The entity must stand in the first bracket after the node's name. A search for the tag alone
    // could find it in a later record and pass although this node's label lacks it.
    EXPECT_EQ(gml.text.find(tag, at), gml.text.find_first_of('(', at + named.size()))
        << named << "names its entity";
  }
  EXPECT_NE(gml.text.find("label \"Blend "), std::string::npos) << "the blend";
  EXPECT_EQ(gml.edges.size(), ties);
  const int lastNode = static_cast<int>(nodes.size());
  // Nodes take the ids from 1 up to their count and objects the ones after, so the number alone
  // tells the two ends of an edge apart.
  for (const auto& [source, target] : gml.edges) {
    EXPECT_GT(source, lastNode) << "edges start at objects";
    EXPECT_GE(target, 1);
    EXPECT_LE(target, lastNode) << "and end at nodes";
  }
}

// A bracket whose bend carries two construction points, one on each cylinder that the bend's
// construction made, and a directed distance between them along x; the wall is dragged out. Of
// the layers that meet the outer cylinder, the foot's bottom faces across x and the wall's outside
// along it, so the point there stands for the wall's outside; the point on the inner cylinder
// stands for the wall's inside.
class MostNormalGraphTest : public KeptConfigureTest {
 protected:
  Reference* PointOn(Reference* cylinder, double radius) {
    constexpr double kHalf = std::numbers::sqrt2 / 2;
    SLB_tag point = SLB_null_tag;
    // The axis of both cylinders lies at bend radius plus thickness in x and in z. Going back from
    // it by radius times 0.707 in each direction gives a distance equal to the radius, so the
    // point lies on the cylinder half way round the bend.
    const double offset = kSheetBendRadius + kSheetThickness - radius * kHalf;
    // The function returns a value, which rules out the fatal assertions of the test framework; a
    // failure here is recorded and the test goes on.
    EXPECT_EQ(SLB_POINT_create({{offset, SheetMetalBracketSize{}.depth / 2, offset}}, &point),
              SLB_ERROR_none_c);
    Reference* reference = Ref(point);
    EXPECT_NE(Relation::CreateBinary(session, RelationTypeCoincident, reference, cylinder),
              nullptr);
    return reference;
  }

  const SheetMetalBracket bracket;
};

TEST_F(MostNormalGraphTest, ADistanceBetweenPointsOnABendTiesTheLayersThatFaceAlongIt) {
  session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
  BendConstruction* bend = BendConstruction::Create(session, bracket.joint);
  ASSERT_NE(bend, nullptr);
  // The outer cylinder's radius is the bend radius plus the sheet thickness, the inner one's the
  // bend radius alone. Each radius must match the cylinder it is passed with, or the coincidence
  // would join a point to a surface it does not lie on.
  Reference* outer = PointOn(bend->GetOrCreateOuterGeometry(), kSheetBendRadius + kSheetThickness);
  Reference* inner = PointOn(bend->GetOrCreateInnerGeometry(), kSheetBendRadius);
  SLB_tag line = SLB_null_tag;
  // The line runs through the origin along x and gives the distance its direction. That direction
  // decides which layer each point stands for.
  ASSERT_EQ(SLB_LINE_create({{{}, {1, 0, 0}}}, &line), SLB_ERROR_none_c);
  Relation* distance = Relation::Create(session, RelationTypeDirectedDistance,
                                        std::vector<ReferenceBase*>{outer, inner, Ref(line)});
  ASSERT_NE(distance, nullptr);
  Select(bracket.wallOutside);
  ASSERT_EQ(session->OperationSetDragLinear({0, 10, 15}, {-1, 0, 0}, {0, 10, 15}), ResultTypeOk);
  ASSERT_NO_FATAL_FAILURE(Configure());

  std::vector<BehaviourGraphObject*> mostNormal;
  manager_->GetBehaviourGraph()->GetAllObjectsOfType(
      mostNormal, BehaviourGraphObject::BehaviourGraphObjectTypeRelationMostNormal);
  // The one distance must give exactly one such object, which is also what makes the access to the
  // first entry below valid.
  ASSERT_EQ(mostNormal.size(), 1u);
  Nodes nodes;
  mostNormal[0]->DebugGetAllConnectedNodes(nodes);
  std::vector<Tag> entities;
  for (const BehaviourNode* node : nodes) entities.push_back(node->GetOwningRefDefPair().entity);
  // The two layers first, then the two ends.
  EXPECT_THAT(entities, testing::ElementsAre(bracket.wallOutside, bracket.wallInside,
                                             outer->GetEntityTag(), inner->GetEntityTag()));
}

// ---- Offset entity pairs ----

TEST(OffsetEntityPairTest, JoinsTwoEntitiesInEitherOrder) {
  OffsetEntityPair pair({5, 9}, 1.5, 0.25);
  // Equality looks at the two entities alone, in either order, so pairs with different offsets
  // count as equal.
  EXPECT_TRUE(pair == OffsetEntityPair(9, 5, 3.0, 0.0, true)) << "values are not compared";
  EXPECT_FALSE(pair == OffsetEntityPair(5, 8, 1.5, 0.25, false));
  EXPECT_EQ(pair.GetPartnerEntity(5), 9);
  EXPECT_EQ(pair.GetPartnerEntity(4), kNullTag);
  // A pair may join an entity to itself, and its partner is then that same entity. The null tag is
  // the answer for an entity that is not in the pair, such as 4 above.
  EXPECT_EQ(OffsetEntityPair(7, 7, 0, 0, false).GetPartnerEntity(7), 7);
  // The swap exchanges the entities, so 9 comes first, but partners stay the same and the offset
  // value keeps its sign.
  pair.SwapSides();
  EXPECT_EQ(pair.GetFirstEntity(), 9);
  EXPECT_EQ(pair.GetPartnerEntity(5), 9);
  EXPECT_EQ(pair.GetOffsetValue(), 1.5);
}

}  // namespace
}  // namespace ZELMOUNIT017
