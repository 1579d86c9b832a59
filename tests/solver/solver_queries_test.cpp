// What the solver answers of the nodes it holds and takes back again: copies of nodes, loop edges,
// the classes whose members are all held fixed, trials that leave, and relationships handed to
// the relationship manager. On the test block and a second block beside it.

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "configure/framework/offset_data.h"
#include "configure/framework/tipping_point_data.h"
#include "gyx/types.h"
#include "model/equivalence/equivalence_class.h"
#include "model/parts/profile.h"
#include "model/references/instance.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "solver/core/solver.h"
#include "solver/core/solver_relation.h"
#include "solver/core/temporary_solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "solver/graph/loop_nodes.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"
#include "solver/graph_test.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/replacement_lookup.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "update/section.h"
#include "zelmo/static_data.h"
#include "zelmo/test_data_callback_handler.h"

namespace ZELMOUNIT017 {
namespace {

class SolverQueriesTest : public SessionTest {
 protected:
  static constexpr int kSolverVersion = 530002;

  Geometry* NodeOf(Tag entity, bool add = true) {
    Geometry* node = solver.GetOrMakeGeometry({entity, nullptr}, /*addOffsetConstruction=*/true,
                                              /*acceptAnyClass=*/true);
    if (!node || (add && !node->AddToGaltor())) throw std::runtime_error("No node.");
    return node;
  }

  const ZELMOBody other{MakeBlock(10, 6, 4, {20, 0, 0})};
  const Tag otherTop = FaceAt(other.GetTag(), {25, 3, 4});
  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
  DimSys* dimSys = solver.GetDimSys();
};

// A copy keeps its source's frame, so it must read the source in that frame: an ellipse placed
// by a quarter turn and a shift is copied onto itself, and a given transform moves the copy.
TEST_F(SolverQueriesTest, ACopyOfAnEllipseStandsWhereItsSourceStands) {
  Rot quarter;
  quarter.SetAxisAngle(Dir(0, 0, 1), std::numbers::pi / 2);
  const Xform placement(quarter, Vec(5, 0, 1));
  GeometryBase* source =
      GEllipse::Create(dimSys, Vec(1, 0, 0), 3, 1, Dir(0, 0, 1), Dir(1, 0, 0), &placement);
  const Xform shift(Rot(), Vec(0, 0, 2));
  for (const Xform* moved : {static_cast<const Xform*>(nullptr), &shift}) {
    SCOPED_TRACE(moved ? "shifted" : "in place");
    GeometryBase* copy = nullptr;
    ASSERT_TRUE(solver.ConstructGeometryCopy(source, copy, moved));
    ASSERT_NE(copy, nullptr);
    Vec centre;
    Dir normal, major;
    double majorRadius = 0.0, minorRadius = 0.0;
    ASSERT_TRUE(copy->GetEllipseData(centre, normal, major, majorRadius, minorRadius, true));
    EXPECT_THAT(centre, IsAt(Vec(5, 1, moved ? 3 : 1)));
    EXPECT_TRUE(major.IsParallel(Dir(0, 1, 0)));
    EXPECT_TRUE(normal.IsParallel(Dir(0, 0, 1)));
    EXPECT_DOUBLE_EQ(majorRadius, 3);
    EXPECT_DOUBLE_EQ(minorRadius, 1);
  }
}

// A copy with no transform given stands where its source stands, in the source's frame; a curve
// of points has no copy.
TEST_F(SolverQueriesTest, APlaneIsCopiedInItsFrameAndAConicIsNotCopied) {
  Rot quarter;
  quarter.SetAxisAngle(Dir(0, 0, 1), std::numbers::pi / 2);
  const Xform placement(quarter, Vec(5, 0, 1));
  GeometryBase* plane = GPlane::Create(dimSys, Vec(1, 2, 3), Dir(1, 0, 0), &placement);
  GeometryBase* copy = nullptr;
  ASSERT_TRUE(solver.ConstructGeometryCopy(plane, copy, nullptr));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, plane);
  EXPECT_TRUE(copy->DoesGaltorNodeExist());
  Vec own, placed;
  Dir normal;
  ASSERT_TRUE(copy->GetLocation(own, false) && copy->GetLocation(placed, true) &&
              copy->GetNormal(normal, true));
  EXPECT_THAT(own, IsAt(Vec(1, 2, 3)));
  EXPECT_THAT(placed, IsAt(Vec(3, 1, 4)));
  EXPECT_TRUE(normal.IsParallel(Dir(0, 1, 0)));

  GeometryBase* conic =
      GConic::Create(dimSys, ConicDataUnit({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 0.5));
  copy = plane;
  EXPECT_FALSE(solver.ConstructGeometryCopy(conic, copy, nullptr));
  EXPECT_EQ(copy, nullptr);
}

// The top front edge runs between two vertices; its loop edge may name them either way round,
// and the three-dimensional solver reports no sense of its own for a loop edge.
TEST_F(SolverQueriesTest, AnEdgeIsComparedWithTheEndsOfItsLoopEdge) {
  const Tag edge = EdgeAt(block.GetTag(), {5, 0, 4});
  std::vector<Tag> ends;
  utils.GetEdgeVertices(edge, ends);
  ASSERT_EQ(ends.size(), 2u);
  Geometry* edgeNode = NodeOf(edge);
  Geometry* start = NodeOf(ends[0]);
  Geometry* end = NodeOf(ends[1]);

  bool matches = true;
  EXPECT_FALSE(solver.CompareEdgeWithLoopEdgeNode(edge, matches));
  EXPECT_TRUE(matches);

  struct Case {
    GeometryBase* first;
    GeometryBase* second;
    bool answer;
    bool matches;
  };
  for (const Case& c : {Case{start, end, true, false}, Case{end, start, true, true},
                        Case{start, nullptr, false, false}}) {
    LoopEdgeNode::Create(dimSys, edgeNode, c.first, c.second);
    matches = !c.matches;
    EXPECT_EQ(solver.CompareEdgeWithLoopEdgeNode(edge, matches), c.answer);
    EXPECT_EQ(matches, c.matches);
  }
}

// A closed triangle of separate segments becomes one loop node, made once: each of its edges
// runs between the nodes of its own two vertices, the way the loop takes it, and is bounded by
// them; the loop's geometry is made once too.
TEST_F(SolverQueriesTest, ALoopBecomesOneNodeWhoseEdgesRunBetweenTheirVertices) {
  std::vector<ZELMOBody> wires;
  const auto segment = [&](const Vec& from, const Vec& to) {
    std::vector<Tag> edges;
    wires.emplace_back(utils.CurvesMakeWireBody({utils.LineCreate(from, Dir(to - from))},
                                                {{0, from.DistanceTo(to)}}, false, &edges));
    return edges.at(0);
  };
  const std::vector<Tag> edges = {segment({3, 0, 0}, {0, 0, 0}), segment({3, 0, 0}, {0, 4, 0}),
                                  segment({0, 0, 0}, {0, 4, 0})};
  Loop* loop = Loop::Create(session, Refs(edges));
  ASSERT_NE(loop, nullptr);

  LoopNode* node = solver.GetOrMakeLoopNode(loop);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(solver.GetOrMakeLoopNode(loop), node);
  EXPECT_EQ(solver.FindLoopNode(loop), node);
  EXPECT_TRUE(node->IsClosed());
  ASSERT_EQ(node->GetEdgeNodes().size(), edges.size());
  std::vector<bool> senses;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    SCOPED_TRACE(i);
    const LoopEdgeNode* edge = node->GetEdgeNodes()[i];
    EXPECT_EQ(edge->GetEdgeGeometry(), solver.FindGeometry(RefDefPair{edges[i]}, false));
    EXPECT_EQ(edge->GetEdgeType(), DimSysLoopEdgeTypeBounded);
    std::vector<Tag> ends;
    utils.GetEdgeVertices(edges[i], ends);
    ASSERT_EQ(ends.size(), 2u);
    const Geometry* first = solver.FindGeometry(RefDefPair{ends[0]}, false);
    const Geometry* second = solver.FindGeometry(RefDefPair{ends[1]}, false);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(edge->GetStartGeometry(), edge->GetSense() ? first : second);
    EXPECT_EQ(edge->GetEndGeometry(), edge->GetSense() ? second : first);
    senses.push_back(edge->GetSense());
  }
  EXPECT_THAT(senses, testing::ElementsAre(false, true, false));

  LoopGeometry* geometry = solver.GetOrMakeLoopGeometry(loop);
  ASSERT_NE(geometry, nullptr);
  EXPECT_EQ(solver.GetOrMakeLoopGeometry(loop), geometry);
  EXPECT_EQ(solver.FindLoopGeometry(loop), geometry);
}

// The tops of the two blocks are one class. A solve that is clean by its statuses still fails
// its check when the class is one that the operation changes and every member of it is held by
// a Fixed relation; a class that no operation names is not looked at.
TEST_F(SolverQueriesTest, AClassWhoseMembersAreAllFixedFailsTheCheckAfterACleanSolve) {
  EXPECT_TRUE(solver.AreAllDimensionsSatisfied());
  EquivalenceClass* tops = EquivalenceClass::Create(session, Refs({top, otherTop}), result);
  ASSERT_NE(tops, nullptr);
  ASSERT_TRUE(solver.AddEquivalenceClass(tops, /*headReferenceOnly=*/false));
  ASSERT_NE(solver.GetEquivalenceClassBonds(tops), nullptr);
  ASSERT_FALSE(solver.GetEquivalenceClassBonds(tops)->empty());

  ASSERT_NE(Relation::CreateUnary(session, RelationTypeFixed, Ref(top)), nullptr);
  EXPECT_EQ(solver.SolveSystem(false), SolvedStatusSolved);
  EXPECT_TRUE(solver.AreAllDimensionsSatisfied());
  ASSERT_NE(Relation::CreateUnary(session, RelationTypeFixed, Ref(otherTop)), nullptr);
  EXPECT_EQ(solver.SolveSystem(false), SolvedStatusSolved);
  solver.AddEquivalenceClassBondsForBetweenStatusCheck(tops);
  EXPECT_EQ(solver.SolveSystem(false), SolvedStatusCheckFailed);
}

// A trial takes back the nodes that reached the solver, with their bonds, and puts back the node
// that it stood in for; a node that never reached the solver stays.
TEST_F(SolverQueriesTest, TakingBackATrialLeavesTheSolverAsItWasForItsPairs) {
  Geometry* made = NodeOf(top);
  Geometry* kept = NodeOf(bottom);
  Geometry* idle = NodeOf(side, /*add=*/false);
  TypedBond* gap = TypedBond::Create(dimSys, DimSysDTypeDistance, {made, kept}, 4);
  ASSERT_TRUE(gap && gap->AddToGaltor());

  Geometry* existing = nullptr;
  EXPECT_FALSE(solver.CanMakeNewGeometry({top, nullptr}, &existing));
  EXPECT_EQ(existing, made);
  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
  EXPECT_TRUE(solver.CanMakeNewGeometry({front, nullptr}, &existing));
  EXPECT_EQ(existing, nullptr);
  EXPECT_FALSE(TemporarySolver(session).CanMakeNewGeometry({front, nullptr}));

  // As a trial does: the front's free node gives way to a fresh fixed one.
  Geometry* former = NodeOf(front);
  Geometry* stoodIn = solver.MakeGeometryForEntity({front, nullptr}, true, false);
  ASSERT_TRUE(stoodIn && stoodIn != former && stoodIn->AddToGaltor());
  stoodIn->Fix(true);
  ASSERT_EQ(solver.FindGeometry(RefDefPair{front}), stoodIn);
  const std::map<RefDefPair, GeometryBase*, RefDefPairLessThan> replaced{
      {{front, nullptr}, former}};
  solver.RemoveTemporaryGeometries({{top, nullptr}, {side, nullptr}}, {}, &replaced);

  EXPECT_EQ(solver.FindGeometry(RefDefPair{top}), nullptr);
  EXPECT_FALSE(made->DoesGaltorNodeExist());
  EXPECT_FALSE(gap->DoesGaltorNodeExist());
  EXPECT_TRUE(kept->DoesGaltorNodeExist());
  EXPECT_EQ(solver.FindGeometry(RefDefPair{side}), idle);
  EXPECT_EQ(solver.FindGeometry(RefDefPair{front}, /*acceptShared=*/true), former);
  EXPECT_TRUE(former->DoesGaltorNodeExist());
  EXPECT_FALSE(stoodIn->DoesGaltorNodeExist());
}

// Relationships wait in a queue; the bonds made for one that serves a relation join the
// relation's record. One that the relationship manager refuses ends the hand-over: those after it
// are dropped with the rest of the queue.
TEST_F(SolverQueriesTest, QueuedRelationshipsBecomeBondsOfTheirRelationUntilOneIsRefused) {
  EXPECT_TRUE(solver.ProcessListsForAddBonds());
  const auto recorded = [&](Relation* relation) {
    if (!relation || !solver.AddRelation(relation, /*asRigidGroups=*/true, nullptr, nullptr)) {
      throw std::runtime_error("The relation was not added.");
    }
    return solver.GetSolverRelation(relation);
  };
  Relation* level = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  Relation* square =
      Relation::CreateBinary(session, RelationTypePerpendicular, Ref(top), Ref(side));
  SolverRelation* levelRecord = recorded(level);
  SolverRelation* squareRecord = recorded(square);
  const std::size_t before = levelRecord->GetBonds().size();
  const std::size_t squareBefore = squareRecord->GetBonds().size();

  solver.QueueRelationship({NodeOf(top), NodeOf(bottom)}, ZOBRelationshipTypeParallel, level);
  solver.QueueRelationship({NodeOf(top), NodeOf(otherTop)}, ZOBRelationshipTypeCoplanar, nullptr);
  EXPECT_TRUE(solver.ProcessListsForAddBonds());
  EXPECT_GT(levelRecord->GetBonds().size(), before);
  const std::size_t after = levelRecord->GetBonds().size();

  // The front was never put into the solver, so the manager cannot take it.
  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
  solver.QueueRelationship({NodeOf(top), NodeOf(front, /*add=*/false)},
                           ZOBRelationshipTypePerpendicular, nullptr);
  solver.QueueRelationship({NodeOf(top), NodeOf(side)}, ZOBRelationshipTypePerpendicular, square);
  EXPECT_FALSE(solver.ProcessListsForAddBonds());
  EXPECT_EQ(squareRecord->GetBonds().size(), squareBefore);
  EXPECT_TRUE(solver.ProcessListsForAddBonds());
  EXPECT_EQ(levelRecord->GetBonds().size(), after);
  EXPECT_EQ(squareRecord->GetBonds().size(), squareBefore);
}

// A section across the block cuts the top in a line: lines and planes carry no connection
// through a section. The edge, with the face it was cut from and the section's plane, is listed
// by entity and instance.
TEST_F(SolverQueriesTest, ASectionEdgeOnPlanesCarriesNoConnectionButListsItsSources) {
  Instance* cut = Instance::Create(session, block);
  Section* section = Section::Create(session, Ref(utils.PlaneCreate({0, 3, 0}, Dir(0, 1, 0))));
  ASSERT_NE(section, nullptr);
  section->GenerateSectionGeometry(cut);
  Instance* cutOut = section->GetSectionInstance(cut);
  ASSERT_NE(cutOut, nullptr);
  const Tag edge = EdgeAt(cutOut->TestGetFirstBody().GetTag(), {5, 3, 4});

  std::vector<Solver::ReferenceBehaviourPair> records;
  std::vector<RefDefPair> pairs;
  EXPECT_FALSE(solver.IsSectionEdgeOnFreeformGeometry(edge, section));
  EXPECT_FALSE(solver.CollectSectionEdgeDataIfSupported(edge, cut, section, &records, &pairs));
  EXPECT_FALSE(solver.CollectSectionEdgeDataFromSources(edge, cut, section, &records, &pairs));
  EXPECT_TRUE(records.empty() && pairs.empty());

  ASSERT_TRUE(solver.CollectSectionEntityPairs(edge, cut, section, &records, &pairs));
  std::vector<Solver::ReferenceBehaviourPair> expected{
      {{edge, cutOut}, ReferenceBehaviourModelling}, {{top, cut}, ReferenceBehaviourModelling}};
  std::ranges::sort(expected, RefDefPairLessThan(),
                    [](const Solver::ReferenceBehaviourPair& record) { return record.first; });
  EXPECT_EQ(records, expected);
  EXPECT_THAT(pairs, testing::ElementsAre(section->GetSectionPlane()->GetRefDefPair()));
}

// A section edge may carry a connection through a round that it cuts: the round comes with the
// faces it rests on, ordered by entity, and the edge with them. A round resting on another round
// cannot be followed, and a face that is no round is not taken.
TEST_F(SolverQueriesTest, ASectionEdgeTakesARoundWithItsUndersUnlessTheyAreRounds) {
  const Tag body = block.GetTag();
  BlendEdgesAt(body, {{10, 3, 4}}, 1);
  const double inset = 1 - std::sqrt(0.5);
  const Tag round = FaceAt(body, {10 - inset, 3, 4 - inset});
  BlendEdgesAt(body, {{10 - inset, 0, 4 - inset}}, 0.25);
  // Across the small round, halfway round: 0.75 + 0.25 / sqrt(2) from the axis of the first.
  const double across = (0.75 + 0.25 * std::sqrt(0.5)) * std::sqrt(0.5);
  const Tag onRound = FaceAt(body, {9 + across, 0.25 - 0.25 * std::sqrt(0.5), 3 + across});
  ASSERT_TRUE(session->EntityIsBlend(round) && session->EntityIsBlend(onRound));
  const Tag edge = EdgeAt(other.GetTag(), {25, 0, 4});

  std::vector<Solver::ReferenceBehaviourPair> records;
  std::vector<RefDefPair> pairs;
  int reason = 0;
  EXPECT_FALSE(
      solver.CollectSectionBlendFace(edge, onRound, nullptr, nullptr, &records, &pairs, &reason));
  EXPECT_EQ(reason, 93);
  EXPECT_TRUE(records.empty() && pairs.empty());

  reason = 0;
  EXPECT_FALSE(solver.CollectSectionBlendFace(edge, FaceAt(body, {5, 3, 4}), nullptr, nullptr,
                                              &records, &pairs, &reason));
  EXPECT_EQ(reason, 0);
  EXPECT_TRUE(records.empty() && pairs.empty());

  ASSERT_TRUE(solver.CollectSectionBlendFace(edge, round, nullptr, nullptr, &records, &pairs));
  std::vector<Tag> expected = {round, FaceAt(body, {5, 3, 4}), FaceAt(body, {10, 3, 2})};
  std::ranges::sort(expected);
  std::vector<Tag> collected;
  for (const auto& [pair, behaviour] : records) {
    EXPECT_EQ(pair.instance, nullptr);
    EXPECT_EQ(behaviour, ReferenceBehaviourModelling);
    collected.push_back(pair.entity);
  }
  EXPECT_EQ(collected, expected);
  EXPECT_THAT(pairs, testing::ElementsAre(RefDefPair{edge, nullptr}));
}

// The tops of both blocks are side 1 of an offset from the first block's bottom: the tops stay
// coincident with the first top, and one distance keeps the thickness. Without a side 2 only the
// side's own bond is made.
TEST_F(SolverQueriesTest, AnOffsetOfAnalyticFacesBecomesSameSideBondsAndOneThickness) {
  for (const bool withSide2 : {true, false}) {
    SCOPED_TRACE(withSide2 ? "two sides" : "one side");
    Solver own{session, nullptr, /*noJournal=*/true, kSolverVersion};
    std::vector<Geometry*> nodes;
    for (Tag face : {top, otherTop, bottom}) {
      nodes.push_back(own.GetOrMakeGeometry({face, nullptr}, true, true));
      ASSERT_TRUE(nodes.back() && nodes.back()->AddToGaltor());
    }
    const std::vector<Tag> side2 = withSide2 ? std::vector<Tag>{bottom} : std::vector<Tag>{};
    own.AddOffset(OffsetData({top, otherTop}, side2, 4.0, GYX_offset_opposed_c), session);

    std::vector<Bond*> bonds;
    EXPECT_TRUE(
        own.DebugFindAddedGLRBondBetweenGeoms(nodes[1], nodes[0], DimSysDTypeCoincident, &bonds));
    EXPECT_EQ(bonds.size(), 1u);
    EXPECT_EQ(
        own.DebugFindAddedGLRBondBetweenGeoms(nodes[2], nodes[0], DimSysDTypeDistance, nullptr),
        withSide2);
    EXPECT_FALSE(
        own.DebugFindAddedGLRBondBetweenGeoms(nodes[1], nodes[2], DimSysDTypeDistance, nullptr));
  }
}

// An offset whose second side has a free-form face cannot be kept by bonds: its faces, both sides
// together, are held as one rigid group instead, and no same-side bond is made.
TEST_F(SolverQueriesTest, AnOffsetWithAFreeFormFaceIsHeldAsOneRigidGroup) {
  const Tag otherBottom = FaceAt(other.GetTag(), {25, 3, 0});
  const Tag otherSide = FaceAt(other.GetTag(), {30, 3, 2});
  FitFace(otherBottom, 1e-9);
  ASSERT_FALSE(session->GetSLBUtils().HasAnalyticSurface(otherBottom));
  std::vector<Geometry*> nodes;
  for (Tag face : {otherTop, otherSide}) nodes.push_back(NodeOf(face));
  solver.AddOffset(OffsetData({otherTop, otherSide}, {otherBottom}, 4.0, GYX_offset_opposed_c),
                   session);

  const Solver::RigidGroupsByPair& groups = solver.GetRigidGroups();
  ASSERT_EQ(groups.size(), 3u);
  const std::vector<RigidGroup*>& first = groups.at({otherTop, nullptr});
  ASSERT_EQ(first.size(), 1u);
  for (Tag face : {otherSide, otherBottom}) {
    EXPECT_THAT(groups.at({face, nullptr}), testing::ElementsAre(first.front()));
  }
  EXPECT_FALSE(
      solver.DebugFindAddedGLRBondBetweenGeoms(nodes[1], nodes[0], DimSysDTypeCoincident, nullptr));
}

// Records about one corner are removed only together with the one construction point they
// share, and only when that point is still the corner's node.
TEST_F(SolverQueriesTest, TippingPointsGoOnlyWithTheOneConstructionPointThatTheyShare) {
  const Tag corner = VertexAt(block.GetTag(), {10, 6, 4});
  Geometry* point = NodeOf(corner);
  Geometry* stray = NodeOf(VertexAt(block.GetTag(), {0, 6, 4}));
  Geometry* face = NodeOf(top);
  TypedBond* onFace = TypedBond::Create(dimSys, DimSysDTypeCoincident, {point, face});
  ASSERT_TRUE(onFace && onFace->AddToGaltor());
  for (Geometry* made : {point, stray}) {
    TippingPointData record(corner, top, /*makeGeometry=*/true, false, true);
    record.SetCreatedGeometry(made);
    if (made == point) record.SetCreatedBond(onFace);
    solver.StoreTippingPoint(record);
  }
  std::vector<TippingPointData>& records = solver.GetTippingPointDataForVertex(corner);
  ASSERT_EQ(records.size(), 2u);

  EXPECT_FALSE(solver.RemoveTippingPoints({}));
  EXPECT_FALSE(solver.RemoveTippingPoints({&records[0], &records[1]}));
  EXPECT_TRUE(onFace->DoesGaltorNodeExist());
  EXPECT_EQ(records[0].GetCreatedGeometry(), point);

  ASSERT_TRUE(solver.RemoveTippingPoints({&records[0]}));
  EXPECT_FALSE(onFace->DoesGaltorNodeExist());
  EXPECT_FALSE(point->DoesGaltorNodeExist());
  EXPECT_EQ(records[0].GetCreatedGeometry(), nullptr);
  EXPECT_EQ(records[0].GetCreatedBond(), nullptr);
  EXPECT_EQ(solver.FindGeometry(RefDefPair{corner}), nullptr);
  // The corner's node has gone, so the other record's point is taken back, but not found.
  EXPECT_FALSE(solver.RemoveTippingPoints({&records[1]}));
  EXPECT_EQ(records[1].GetCreatedGeometry(), nullptr);
}

// A rigid set holds one copy of a profile's plane, tied coincident to the one fixed profile
// plane. When two such sets merge, the kept set keeps its own copy and the other copy leaves.
TEST_F(SolverQueriesTest, ARigidSetHoldsOneCopyOfAProfilePlaneAlsoAfterAMerge) {
  std::vector<Tag> edges;
  const std::vector<ZELMOBody> wires(
      1, ZELMOBody(utils.CurvesMakeWireBody({utils.LineCreate({0, 0, 1}, Dir::XAxis())}, {{0, 3}},
                                            false, &edges)));
  Profile* profile = Profile::Create(session, wires, {}, Dir::ZAxis(), Dir::XAxis());
  ASSERT_NE(profile, nullptr);
  Set* kept = Set::Create(dimSys, /*addNow=*/true);
  Set* absorbed = Set::Create(dimSys, /*addNow=*/true);
  solver.CopyProfilePlaneIntoSet(kept, profile);
  solver.CopyProfilePlaneIntoSet(kept, profile);
  solver.CopyProfilePlaneIntoSet(absorbed, profile);

  GeometryBase* plane = solver.GetOrMakeProfilePlane(profile);
  ASSERT_NE(plane, nullptr);
  EXPECT_TRUE(plane->IsFixed());
  ASSERT_EQ(kept->GetGeometry().size(), 1u);
  ASSERT_EQ(absorbed->GetGeometry().size(), 1u);
  GeometryBase* keptCopy = *kept->GetGeometry().begin();
  GeometryBase* absorbedCopy = *absorbed->GetGeometry().begin();
  EXPECT_NE(keptCopy, absorbedCopy);
  const std::vector<Bond*>& bonds = solver.TestGetProfileBonds().at(profile);
  ASSERT_EQ(bonds.size(), 2u);
  for (const auto& [bond, copy] : {std::pair{bonds[0], keptCopy}, {bonds[1], absorbedCopy}}) {
    EXPECT_TRUE(bond->IsOfDType(DimSysDTypeCoincident));
    EXPECT_THAT(bond->GetGeoms(), testing::ElementsAre(plane, copy));
  }

  solver.UnionSets(kept, absorbed);
  EXPECT_THAT(kept->GetGeometry(), testing::ElementsAre(keptCopy));
  EXPECT_TRUE(absorbed->GetGeometry().empty());
  solver.CopyProfilePlaneIntoSet(kept, profile);
  EXPECT_EQ(kept->GetGeometry().size(), 1u);
  EXPECT_EQ(solver.TestGetProfileBonds().at(profile).size(), 2u);
}

// A distance is measured as it stands only between geometries that lie the way it needs: two
// curves (but two lines), a point, lines or planes that are parallel, an axis along a plane. A
// circle or cylinder against a line or a plane is judged only through a centre or an axis.
TEST_F(SolverQueriesTest, ADistanceIsTakenAsItStandsOnlyBetweenGeometriesThatLieItsWay) {
  GeometryBase* point = GPoint::Create(dimSys, {1, 2, 3});
  GeometryBase* level = GPlane::Create(dimSys, {}, Dir::ZAxis());
  GeometryBase* higher = GPlane::Create(dimSys, {0, 0, 5}, Dir::ZAxis());
  GeometryBase* tilted = GPlane::Create(dimSys, {}, Dir(1, 0, 1));
  GeometryBase* alongX = GLine::Create(dimSys, {0, 0, 2}, Dir::XAxis());
  GeometryBase* alsoAlongX = GLine::Create(dimSys, {0, 3, 2}, Dir::XAxis());
  GeometryBase* upright = GLine::Create(dimSys, {}, Dir::ZAxis());
  GeometryBase* ring = GCircle::Create(dimSys, {}, 2, Dir::ZAxis());
  GeometryBase* standingRing = GCircle::Create(dimSys, {}, 2, Dir::XAxis());
  GeometryBase* lyingTube = GCylinder::Create(dimSys, {0, 0, 3}, Dir::XAxis(), 1);
  GeometryBase* otherTube = GCylinder::Create(dimSys, {0, 5, 3}, Dir::XAxis(), 2);
  GeometryBase* standingTube = GCylinder::Create(dimSys, {}, Dir::ZAxis(), 1);
  GeometryBase* ball = GSphere::Create(dimSys, {}, 1);

  constexpr RelationSubtype kBoundary = RelationSubtypeBoundary;
  constexpr RelationSubtype kCentre = RelationSubtypeCentre;
  constexpr RelationSubtype kAxis = RelationSubtypeAxis;
  struct Case {
    const char* name;
    GeometryBase* first;
    GeometryBase* second;
    RelationSubtype firstSubtype, secondSubtype;
    bool consistent;
  };
  const Case cases[] = {
      {"point to plane", point, level, kBoundary, kBoundary, true},
      {"point to plane through a centre", point, level, kBoundary, kCentre, false},
      {"line to circle, both curves", upright, ring, kBoundary, kBoundary, true},
      {"parallel lines", alongX, alsoAlongX, kBoundary, kBoundary, true},
      {"crossing lines", alongX, upright, kBoundary, kBoundary, false},
      {"line along a plane", alongX, level, kBoundary, kBoundary, true},
      {"line through a plane", upright, level, kBoundary, kBoundary, false},
      {"parallel planes", level, higher, kBoundary, kBoundary, true},
      {"planes at an angle", level, tilted, kBoundary, kBoundary, false},
      {"circle to plane", standingRing, level, kBoundary, kBoundary, false},
      {"circle's centre to plane", standingRing, level, kCentre, kBoundary, true},
      {"lying circle's centre to plane", ring, level, kCentre, kBoundary, false},
      {"plane to cylinder along it", level, lyingTube, kBoundary, kBoundary, true},
      {"plane to cylinder through it", level, standingTube, kBoundary, kBoundary, false},
      {"cylinder to plane", lyingTube, level, kBoundary, kBoundary, true},
      {"parallel cylinders", lyingTube, otherTube, kBoundary, kBoundary, true},
      {"cylinder to line", lyingTube, alongX, kBoundary, kBoundary, false},
      {"cylinder's axis to line", lyingTube, alongX, kAxis, kBoundary, true},
      {"sphere to plane", ball, level, kBoundary, kBoundary, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DimSysGType firstType{}, secondType{};
    ASSERT_TRUE(c.first->GetGType(firstType) && c.second->GetGType(secondType));
    EXPECT_EQ(solver.IsOrientationConsistentForDistance({c.first, c.second}, firstType, secondType,
                                                        c.firstSubtype, c.secondSubtype),
              c.consistent);
  }
}

// A construction point made for a corner that has a node of its own already is taken back
// alone: the corner keeps its node, in the solver and in the geometry map.
TEST_F(SolverQueriesTest, ACornerKeepsItsOwnNodeWhenItsTippingPointIsTakenBack) {
  const Tag corner = VertexAt(block.GetTag(), {10, 6, 4});
  Geometry* own = NodeOf(corner);
  TippingPointData made(corner, top, /*makeGeometry=*/true, /*useConstructionPoint=*/true,
                        /*addSupportingConstraints=*/false);
  solver.AddTippingPoint(made, session);
  std::vector<TippingPointData>& records = solver.GetTippingPointDataForVertex(corner);
  ASSERT_EQ(records.size(), 1u);
  Geometry* point = records[0].GetCreatedGeometry();
  ASSERT_NE(point, nullptr);
  ASSERT_NE(point, own);

  ASSERT_TRUE(solver.RemoveTippingPoints({&records[0]}));
  EXPECT_FALSE(point->DoesGaltorNodeExist());
  EXPECT_EQ(records[0].GetCreatedGeometry(), nullptr);
  EXPECT_EQ(solver.FindGeometry(RefDefPair{corner}), own);
  EXPECT_TRUE(own->DoesGaltorNodeExist());
  EXPECT_FALSE(solver.IsVertexUnableToMoveDueToTippingPointData(corner));
}

// A face is held through one fixed copy of its plane, however often it is asked for.
TEST_F(SolverQueriesTest, AFaceIsFixedThroughOneCopyOfItsPlane) {
  NodeOf(top);
  const auto dimensions = [&] { return dimSys->ListDNodes(nullptr); };
  const int before = dimensions();
  EXPECT_TRUE(solver.EffectivelyFixEntity(top));
  EXPECT_TRUE(solver.EffectivelyFixEntity(top));
  EXPECT_EQ(dimensions(), before + 1);
  EXPECT_EQ(solver.MakeRigidGroup(std::vector<Tag>{top, 999999}, nullptr), nullptr);
}

// A construction node is made of the kind that its class names, and of no other class; without
// a drag of a scale value there is no centre of a scale.
TEST_F(SolverQueriesTest, ConstructionGeometryIsMadeOnlyForTheClassesThatNameANode) {
  struct Case {
    EntityClass entityClass;
    bool made;
    DimSysGType type;
  };
  const Dir major(1, 0, 0);
  for (const Case& c : {Case{EntityClass::kPlane, true, DimSysGTypePlane},
                        Case{EntityClass::kCylinder, true, DimSysGTypeCylinder},
                        Case{EntityClass::kCone, true, DimSysGTypeCone},
                        Case{EntityClass::kSphere, true, DimSysGTypeSphere},
                        Case{EntityClass::kTorus, true, DimSysGTypeTorus},
                        Case{EntityClass::kLine, true, DimSysGTypeLine},
                        Case{EntityClass::kCircle, true, DimSysGTypeCircle},
                        Case{EntityClass::kEllipse, true, DimSysGTypeEllipse},
                        Case{EntityClass::kPoint, true, DimSysGTypePoint},
                        Case{EntityClass::kBCurve, false, DimSysGTypePoint},
                        Case{EntityClass::kConic, false, DimSysGTypePoint}}) {
    SCOPED_TRACE(static_cast<int>(c.entityClass));
    GeometryBase* node = solver.MakeConstructionGeometryFromDefinition(
        nullptr, c.entityClass, Vec(1, 2, 3), Dir(0, 0, 1), 2, 0.5, 1, /*addToSolver=*/true,
        &major);
    ASSERT_EQ(node != nullptr, c.made);
    if (!node) continue;
    DimSysGType type = DimSysGTypeSet;
    EXPECT_TRUE(node->GetGType(type));
    EXPECT_EQ(type, c.type);
    EXPECT_TRUE(node->DoesGaltorNodeExist());
  }
  EXPECT_EQ(solver.MakeConstructionGeometryFromDefinition(nullptr, EntityClass::kEllipse, Vec(),
                                                          Dir(0, 0, 1), 2, 0, 1, true),
            nullptr);
  EXPECT_EQ(solver.GetOrMakeScaleCentre(), nullptr);
}

// A relation taken out of the solver takes its bonds out of the constraint graph with it; a
// relation held as a rigid group is found again through its group.
TEST_F(SolverQueriesTest, ARelationTakenOutLeavesTheGraphAndAGroupKnowsItsRelation) {
  Relation* gap = Relation::CreateBinary(session, RelationTypeDistance, Ref(top), Ref(bottom));
  Relation* held = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  ASSERT_TRUE(gap && held);
  ASSERT_TRUE(solver.AddRelation(gap, /*asRigidGroups=*/false, nullptr, nullptr));
  ASSERT_TRUE(solver.AddRelation(held, /*asRigidGroups=*/true, nullptr, nullptr));
  const std::vector<Bond*> bonds = *solver.GetRelationBonds(gap);
  ASSERT_FALSE(bonds.empty());
  ASSERT_EQ(solver.GetSolverRelation(held)->GetRigidGroups().size(), 1u);
  RigidGroup* group = solver.GetSolverRelation(held)->GetRigidGroups().front();

  std::map<RigidGroup*, Relation*> groups{{nullptr, gap}};
  solver.GetRigidGroupToRelationMap(groups);
  EXPECT_THAT(groups, testing::ElementsAre(testing::Pair(group, held)));

  EXPECT_TRUE(solver.RemoveRelation(gap));
  EXPECT_EQ(solver.GetSolverRelation(gap), nullptr);
  for (const Bond* bond : bonds) EXPECT_FALSE(bond->DoesGaltorNodeExist());
  EXPECT_TRUE(solver.RemoveRelation(gap));
  EXPECT_NE(solver.GetSolverRelation(held), nullptr);
}

// Of the geometry that the solve drives, only what configure settled is listed when asked, and
// what hangs on it all the same: a laminar edge follows its sheet, an unsettled face does not.
TEST_F(SolverQueriesTest, OnlyConfiguredDrivenGeometryStillListsALaminarEdge) {
  const ZELMOBody sheet = FaceMakeSheetBody(FaceAt(other.GetTag(), {25, 3, 4}));
  ASSERT_FALSE(sheet.IsNull());
  const Tag sheetFace = BodyFaces(sheet.GetTag()).front();
  const Tag rim = BodyEdges(sheet.GetTag()).front();
  ASSERT_TRUE(utils.EdgeIsLaminar(rim));
  Geometry* faceNode = NodeOf(sheetFace);
  Geometry* rimNode = NodeOf(rim);

  for (const bool onlyConfigured : {false, true}) {
    SCOPED_TRACE(onlyConfigured);
    std::vector<Geometry*> faces, edges, vertices, others;
    std::map<GeometryBase*, Tag, NodePtrLessThan> tipping;
    solver.GetGLRDrivenGeometries(faces, edges, vertices, others, tipping, onlyConfigured);
    EXPECT_EQ(faces, onlyConfigured ? std::vector<Geometry*>{} : std::vector<Geometry*>{faceNode});
    EXPECT_EQ(edges, std::vector<Geometry*>{rimNode});
    EXPECT_TRUE(vertices.empty() && others.empty() && tipping.empty());
  }
}

// Of two geometries, only one of which is being replaced, the solver names the replaced one and
// the class of what replaces it, and tells a listening harness so; with both or neither replaced it
// says nothing and writes nothing.
TEST_F(SolverQueriesTest, OnlyAPairWithOneReplacedSideNamesThatSide) {
  struct Listener : ZELMO::TestDataCallbackHandler {
    void InfoTrue(TestInfoType type, const std::vector<std::string>&) override {
      heard.push_back(type);
    }
    std::vector<TestInfoType> heard;
  } listener;
  OperationsManager operations;
  operations.CreateSolverReplace(session, {top, side},
                                 {{utils.CylinderCreate({5, 3, 0}, Dir::XAxis(), 4), ZELMOBody()},
                                  {utils.PlaneCreate({0, 0, 5}, Dir::ZAxis()), ZELMOBody()}},
                                 {0, 0}, nullptr);
  auto lookup = std::make_unique<ReplacementLookup>();
  ASSERT_TRUE(lookup->BuildReplacementData(session, &operations, {}));
  solver.SetReplacementLookup(lookup.release());
  Geometry* replaced = NodeOf(top);
  Geometry* alsoReplaced = NodeOf(side);
  Geometry* kept = NodeOf(bottom);

  struct Case {
    Geometry* a;
    Geometry* b;
    bool named;
    int side;
    EntityClass replacing;
  };
  ZELMO::StaticData::Settings().testDataCallbackHandler = &listener;
  for (const Case& c : {Case{replaced, kept, true, 0, EntityClass::kCylinder},
                        Case{kept, replaced, true, 1, EntityClass::kCylinder},
                        Case{replaced, alsoReplaced, false, -1, EntityClass::kNone},
                        Case{kept, NodeOf(otherTop), false, -1, EntityClass::kNone}}) {
    int replacedSide = -1;
    EntityClass replacing = EntityClass::kNone;
    EXPECT_EQ(solver.FindReplacedSide(c.a, c.b, replacedSide, replacing), c.named);
    EXPECT_EQ(replacedSide, c.side);
    EXPECT_EQ(replacing, c.replacing);
  }
  ZELMO::StaticData::Settings().testDataCallbackHandler = nullptr;
  EXPECT_EQ(listener.heard, std::vector<ZELMO::TestDataCallbackHandler::TestInfoType>(
                                2, ZELMO::TestDataCallbackHandler::RelationOnReplacedEntity));
}

}  // namespace
}  // namespace ZELMOUNIT017
