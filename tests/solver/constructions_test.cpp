// The solver's constructions on the real dimension system and real solids: rigid groups that a
// drag carries, the components of round geometry, offsets that share one distance, and what the
// dimension-system extension asks of a node's users.

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "io/info_collector.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "solver/constructions/connector.h"
#include "solver/constructions/geometry_subtype_construction.h"
#include "solver/constructions/offset_construction.h"
#include "solver/constructions/rigid_feature_csys.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/core/solver_equivalence_class.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/bond.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "support/engine/session_test.h"
#include "toolkit/feature_edits.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::SizeIs;

constexpr int kSolverVersion = 530002;

// Compares within an absolute 1e-9 a coordinate, so results of the numerical solver can be tested
// against round numbers.
MATCHER_P3(IsVec, x, y, z, "") { return Vec(arg).IsCoincidentWithin(Vec(x, y, z), 1e-9); }

// Gives each test its own solver on the session that SessionTest provides. The helpers throw where
// a gtest ASSERT would not do: an ASSERT cannot be used in a function that returns a value, and in
// a void helper it would leave only the helper and let the test run on.
class ConstructionTest : public SessionTest {
 protected:
  // The entity's node, known to the solver.
  Geometry* NodeOf(Tag entity) {
    // Asks the solver first, so a second call for the same entity gives the same node and not a
    // rival one. The call that attaches the entity below is what ties a newly made node to its
    // tag.
    Geometry* node = solver.FindGeometry({entity, nullptr});
    if (node) return node;
    node = Geometry::Create(dimSys, {entity, nullptr});
    if (!node || !node->AddToGaltor()) throw std::runtime_error("The solver refused a node.");
    solver.AttachEquivalentEntity(entity, node);
    return node;
  }

  // Drags the node along the direction by the distance, from rest.
  void Drag(Node* node, const Vec& direction, double distance) {
    DimSys::Bonds drivers;
    // One driver is a precondition: the distance is put on drivers.front() alone, so with a second
    // driver part of the motion would go unset.
    if (!dimSys->AddDesiredTranslation(node, direction, drivers) || drivers.size() != 1) {
      throw std::runtime_error("The drag has no single driver.");
    }
    double value = 0.0;
    // The distance is added to the driver's present value, because a driver need not start at
    // zero.
    drivers.front()->GetValue(value);
    drivers.front()->SetValue(value + distance);
    Solve();
  }

  void Solve() {
    // The last evaluation is undone before the new one, so the changes read afterwards are
    // measured from rest and do not pile up over several solves.
    dimSys->UndoEvaluation(DimSysUndoModeLast);
    dimSys->Evaluate(/*drag=*/nullptr, /*reEvaluateAll=*/false);
  }

  // Keeps only the translation of the node's change. The rotation and the two scalar changes are
  // dropped, so a test that cares about those must read them itself.
  Vec ShiftOf(const Node* node) {
    TransformMatrix matrix;
    double first = 0.0;
    double second = 0.0;
    dimSys->Transform(node, matrix, first, second);
    return Xform(matrix).translation;
  }

  // A null list asks for the count alone.
  int CountGNodes() const { return dimSys->ListGNodes(nullptr); }

  // Must stay declared above dimSys, whose initialiser calls into it; members are initialised in
  // the order of their declaration.
  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
  DimSys* dimSys = solver.GetDimSys();
};

// ---- Rigid groups

using RigidGroupTest = ConstructionTest;

TEST_F(RigidGroupTest, AFaceWithoutANodeIsHeldByADummyPointAtTheOrigin) {
  // NodeOf is not called for top here, so the group finds no node to hold. Its drag set would be
  // empty without the point that the group makes for itself.
  RigidGroup* group = solver.MakeRigidGroup(std::vector<Tag>{top});
  ASSERT_TRUE(group);
  EXPECT_FALSE(group->GetGlobalSet());
  Set* set = group->GetDragSet();
  ASSERT_TRUE(set);
  EXPECT_EQ(set, group->GetBodyLevelSet(nullptr));
  ASSERT_THAT(set->GetGeometry(), SizeIs(1));
  GeometryBase* point = *set->GetGeometry().begin();
  // The same point is listed as the group's construction geometry, which is how a maintainer can
  // tell it from a node that stands for a face.
  EXPECT_THAT(group->GetConstructionGeoms(), ElementsAre(point));
  Vec location;
  ASSERT_TRUE(point->GetLocation(location, true));
  EXPECT_THAT(location, IsVec(0, 0, 0));
  EXPECT_THAT(solver.GetRigidGroups().at({top, nullptr}), ElementsAre(group));
}

TEST_F(RigidGroupTest, ADraggedGroupCarriesItsFacesAndNothingElse) {
  // The nodes are made before the group, so the group can collect them into its set. That is why
  // it needs no point of its own and its construction geometry stays empty.
  Geometry* topNode = NodeOf(top);
  Geometry* sideNode = NodeOf(side);
  Geometry* bottomNode = NodeOf(bottom);
  RigidGroup* group = solver.MakeRigidGroup(std::vector<Tag>{top, side});
  ASSERT_TRUE(group);
  Set* set = group->GetDragSet();
  ASSERT_TRUE(set);
  EXPECT_EQ(topNode->GetSet(), set);
  EXPECT_EQ(sideNode->GetSet(), set);
  EXPECT_TRUE(group->GetConstructionGeoms().empty());

  // The drag acts on the set, not on a face. Both members move by 2 along z, while bottom, which
  // is in no set and has no bond to one, keeps a zero shift.
  Drag(set, {0, 0, 1}, 2.0);
  EXPECT_THAT(ShiftOf(topNode), IsVec(0, 0, 2));
  EXPECT_THAT(ShiftOf(sideNode), IsVec(0, 0, 2));
  EXPECT_THAT(ShiftOf(bottomNode), IsVec(0, 0, 0));
}

TEST_F(RigidGroupTest, AGroupOverAFaceOfAnEarlierGroupSharesItsSet) {
  NodeOf(top);
  NodeOf(side);
  RigidGroup* first = solver.MakeRigidGroup(std::vector<Tag>{top});
  // The faces are listed with the new one first, so sharing does not hang on the known face
  // leading the list. The group joins the set that already holds top, and side comes into that set
  // with it.
  RigidGroup* second = solver.MakeRigidGroup(std::vector<Tag>{side, top});
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->GetDragSet(), second->GetDragSet());
  EXPECT_EQ(second->GetBodyLevelSetForEnt(side), second->GetDragSet());
  // Both groups are recorded under top, in the order they were made.
  EXPECT_THAT(solver.GetRigidGroups().at({top, nullptr}), ElementsAre(first, second));
}

// A face stood for by the head of its own class moves with the drag that holds it: the head's node
// joins the drag set. A face that had a node of its own before its class came keeps that node,
// and whatever is bonded to it, and the class ties it to the head; both follow the drag.
TEST_F(RigidGroupTest, ADraggedFaceTakesTheNodeOfItsClassHeadAlong) {
  // Only side gets a node of its own; top has none. The two faces thus take the two different
  // routes when their classes are added below.
  Geometry* sideNode = NodeOf(side);
  RigidGroup* group = solver.MakeRigidGroup(std::vector<Tag>{top, side});
  ASSERT_TRUE(group);
  Set* set = group->GetDragSet();
  // Makes a class of one face, gives it a head and hands it to the solver. The head must exist
  // before the solver takes the class, since its node stands for the head's entity.
  const auto classOf = [this](Tag face) {
    EquivalenceClass* made = EquivalenceClass::Create(session, Refs({face}), result);
    if (!made || !made->GetOrMakeHeadReference()) throw std::runtime_error("No class head.");
    if (!solver.AddEquivalenceClass(made, /*headReferenceOnly=*/false)) {
      throw std::runtime_error("The solver refused the class.");
    }
    return made;
  };

  EquivalenceClass* tops = classOf(top);
  // Without acceptShared the search would be for top's own node. With it, the head's node is
  // accepted as standing for top, and its entity tag is the head's.
  Geometry* shared = solver.FindGeometry({top, nullptr}, /*acceptShared=*/true);
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->GetEntityTag(), tops->GetHeadReference()->GetEntityTag());
  EXPECT_EQ(shared->GetSet(), set);

  EquivalenceClass* sides = classOf(side);
  // Even with acceptShared the search gives side's own node, so an own node takes precedence over
  // the shared one.
  EXPECT_EQ(solver.FindGeometry({side, nullptr}, /*acceptShared=*/true), sideNode);
  const SolverEquivalenceClass* record = solver.FindSolverEquivalenceClass(sides);
  ASSERT_TRUE(record);
  // The two members are side's own node and the node of the head, and the single bond joins them.
  // For top there would be nothing to join, as the head's node is its only one.
  EXPECT_THAT(record->GetMemberGeometries(), SizeIs(2));
  EXPECT_THAT(record->GetBonds(), SizeIs(1));

  Drag(set, {0, 0, 1}, 2.0);
  EXPECT_THAT(ShiftOf(shared), IsVec(0, 0, 2));
  EXPECT_THAT(ShiftOf(sideNode), IsVec(0, 0, 2));
}

TEST_F(RigidGroupTest, EntriesThatCannotBeRigidMakeNoGroup) {
  struct Case {
    Interaction* interaction;
    RigidGroup::Entries entries;
    ResultType expected;
  };
  // A tag chosen to name no entity in the session.
  const Tag dead = 987654;
  const RigidGroupEntry topEntry({top, nullptr}, ReferenceBehaviourModelling);
  // The rows are a missing interaction, an empty list, an unknown entity, and a good entry next to
  // one with the positioning behaviour. The last row shows that one unfit entry refuses the whole
  // group, even when the entry before it would do.
  const Case cases[] = {
      {nullptr, {topEntry}, ResultTypeBadInput},
      {session, {}, ResultTypeNotOnBody},
      {session, {{{dead, nullptr}, ReferenceBehaviourModelling}}, ResultTypeNotOnBody},
      {session, {topEntry, {{side, nullptr}, ReferenceBehaviourPositioning}}, ResultTypeNotOnBody},
  };
  for (const Case& test : cases) {
    // Starts as Ok, a value that no row expects, so a refusal that forgot to write its code would
    // be noticed.
    ResultType code = ResultTypeOk;
    EXPECT_FALSE(RigidGroup::CreateRigidGroup(test.interaction, &solver, test.entries, &code));
    EXPECT_EQ(code, test.expected);
  }
  // A refusal must also leave nothing registered with the solver.
  EXPECT_TRUE(solver.GetRigidGroups().empty());
}

TEST_F(RigidGroupTest, AConstructionGeometryGroupTakesOnlyAFreeConstruction) {
  GPoint* point = GPoint::Create(dimSys, {1, 2, 3});
  point->AddToGaltor();
  // The caller owns a group made this way, hence the unique_ptr; the groups from MakeRigidGroup
  // above are held as plain pointers and not deleted by the tests.
  std::unique_ptr<RigidGroup> group(
      RigidGroup::CreateConstructionGeometryRigidGroup(session, &solver, point));
  ASSERT_TRUE(group);
  EXPECT_EQ(group->GetDragSet(), point->GetSet());
  // The first group has put the point into its set, so the point is no longer free. The node of a
  // face is refused as well, because it stands for an entity and is no construction.
  EXPECT_FALSE(RigidGroup::CreateConstructionGeometryRigidGroup(session, &solver, point));
  EXPECT_FALSE(RigidGroup::CreateConstructionGeometryRigidGroup(session, &solver, NodeOf(top)));
}

// ---- Construction geometry by subtype

class SubtypeConstructionTest : public ConstructionTest {
 protected:
  // A hole of radius 10 along z through (50, 30).
  const ZELMOBody drilled{MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10)})};
  // The probe point lies on the bore's wall: 50 - 10 = 40 in x, at half of the height 40. The
  // member must follow drilled, whose tag it needs.
  const Tag hole = FaceAt(drilled.GetTag(), {40, 30, 20});
};

TEST_F(SubtypeConstructionTest, TheAxisOfAHoleIsMadeOnceAndFollowsIt) {
  Geometry* cylinder = NodeOf(hole);
  std::vector<GeometryBase*> axis;
  ASSERT_TRUE(solver.GetOrMakeConstructionGeometry(GeometrySubtype::kAxis, {hole, nullptr}, axis));
  ASSERT_THAT(axis, SizeIs(1));
  Vec location;
  Dir direction;
  ASSERT_TRUE(axis[0]->GetLocation(location, true) && axis[0]->GetDirection(direction, true));
  // Only x and y are compared, since a point anywhere along the axis is an equally good location
  // for the line.
  EXPECT_NEAR(location.x, 50, 1e-9);
  EXPECT_NEAR(location.y, 30, 1e-9);
  EXPECT_TRUE(direction.IsParallel(Dir::ZAxis()));

  // The count is taken before the second request. If it is unchanged afterwards, the axis was
  // found again and no duplicate line or helper node entered the solver.
  const int nodes = CountGNodes();
  std::vector<GeometryBase*> again;
  ASSERT_TRUE(solver.GetOrMakeConstructionGeometry(GeometrySubtype::kAxis, {hole, nullptr}, again));
  EXPECT_EQ(again, axis);
  EXPECT_EQ(CountGNodes(), nodes);
  EXPECT_EQ(solver.GetConstructionGeometry({hole, nullptr}, GeometrySubtype::kAxis), axis[0]);
  // A reference finds what was made for its pair, and nothing of a subtype never made.
  EXPECT_EQ(solver.FindConstructionGeometryForReference(Ref(hole), GeometrySubtype::kAxis),
            axis[0]);
  EXPECT_EQ(solver.FindConstructionGeometryForReference(Ref(hole), GeometrySubtype::kPlane),
            nullptr);

  // The centre of a cylinder is an axis line too, but a separate one.
  GeometryBase* centre =
      solver.GetOrMakeSubtypeConstruction({hole, nullptr}, GeometrySubtype::kCentre);
  ASSERT_TRUE(centre);
  // Axis and centre are kept under their own subtypes, so asking for one must not hand out the
  // other even though both are lines in the same place.
  EXPECT_NE(centre, axis[0]);
  std::vector<GeometryBase*> plane;
  EXPECT_FALSE(
      solver.GetOrMakeConstructionGeometry(GeometrySubtype::kPlane, {hole, nullptr}, plane));
  EXPECT_TRUE(plane.empty());

  // Only the cylinder is put into the set. The axis is left out on purpose, so its shift of 3
  // shows that it follows by its tie to the cylinder and not by being dragged.
  Set* set = Set::Create(dimSys, true);
  set->AddGeometry(cylinder);
  Drag(set, {1, 0, 0}, 3.0);
  EXPECT_THAT(ShiftOf(axis[0]), IsVec(3, 0, 0));
}

TEST_F(SubtypeConstructionTest, ACircleCentreComesWithTheCirclesPlane) {
  std::vector<Tag> edges;
  utils.FaceGetEdgesOfGeomClass(hole, EntityClass::kCircle, edges);
  ASSERT_FALSE(edges.empty());
  // Either rim of the bore serves, as both circles are centred at x 50, y 30 with a normal along
  // z. The height of the centre differs between them and is therefore not compared.
  NodeOf(edges[0]);
  std::vector<GeometryBase*> centre;
  ASSERT_TRUE(
      solver.GetOrMakeConstructionGeometry(GeometrySubtype::kCentre, {edges[0], nullptr}, centre));
  // The point comes first and the plane second; the checks below rely on that order.
  ASSERT_THAT(centre, SizeIs(2));
  Vec point;
  Dir normal;
  ASSERT_TRUE(centre[0]->GetLocation(point, true));
  EXPECT_NEAR(point.x, 50, 1e-9);
  EXPECT_NEAR(point.y, 30, 1e-9);
  ASSERT_TRUE(centre[1]->GetNormal(normal, true));
  EXPECT_TRUE(normal.IsParallel(Dir::ZAxis()));
}

TEST_F(SubtypeConstructionTest, AConesApexLiesWhereItsRadiusVanishes) {
  // The radius is 5 at the origin and the half angle is 45 degrees, so it shrinks to zero after 5
  // / tan 45° = 5 along the axis. The apex is therefore at z = -5.
  GCone* cone = GCone::Create(dimSys, {0, 0, 0}, Dir::ZAxis(), 5.0, std::numbers::pi / 4);
  cone->AddToGaltor();
  std::vector<GeometryBase*> made;
  ASSERT_TRUE(
      solver.MakeConstructionGeometryBasedonGeometrySubtype(cone, GeometrySubtype::kCentre, made));
  ASSERT_THAT(made, SizeIs(2));
  Vec apex;
  ASSERT_TRUE(made[0]->GetLocation(apex, true));
  EXPECT_THAT(apex, IsVec(0, 0, -5));
  // Only the main geometry, the first in the list, is recorded under the subtype.
  EXPECT_EQ(solver.TestFindConstructionGeometry(cone, GeometrySubtype::kCentre), made[0]);
}

// A torus's centre comes with its spine circle and plane, and its plane with the spine circle: the
// main geometry first, then the others in the order they were made.
TEST_F(SubtypeConstructionTest, ATorusCentreAndPlaneComeWithItsSpine) {
  GTorus* torus = GTorus::Create(dimSys, {1, 2, 3}, Dir::ZAxis(), 8.0, 2.0);
  torus->AddToGaltor();
  const auto types = [](const std::vector<GeometryBase*>& made) {
    std::vector<DimSysGType> kinds;
    for (const GeometryBase* geometry : made) {
      // Starts as the set type, which neither expected list contains, so a geometry that fails to
      // report its type shows up as a mismatch.
      DimSysGType type = DimSysGTypeSet;
      geometry->GetGType(type);
      kinds.push_back(type);
    }
    return kinds;
  };
  std::vector<GeometryBase*> centre;
  ASSERT_TRUE(solver.MakeConstructionGeometryBasedonGeometrySubtype(
      torus, GeometrySubtype::kCentre, centre));
  EXPECT_EQ(types(centre), (std::vector<DimSysGType>{DimSysGTypePoint, DimSysGTypeCircle,
                                                     DimSysGTypePlane}));
  Vec point;
  ASSERT_TRUE(centre[0]->GetLocation(point, true));
  EXPECT_THAT(point, IsVec(1, 2, 3));
  double radius = 0.0;
  ASSERT_TRUE(centre[1]->GetRadius(radius));
  // The spine has the major radius 8; the minor radius 2 plays no part in it.
  EXPECT_DOUBLE_EQ(radius, 8.0);

  std::vector<GeometryBase*> plane;
  ASSERT_TRUE(
      solver.MakeConstructionGeometryBasedonGeometrySubtype(torus, GeometrySubtype::kPlane, plane));
  // Asking for the plane gives the plane and the circle but no centre point, so a caller must not
  // expect three geometries here.
  EXPECT_EQ(types(plane), (std::vector<DimSysGType>{DimSysGTypePlane, DimSysGTypeCircle}));
  Dir normal;
  ASSERT_TRUE(plane[0]->GetNormal(normal, true));
  EXPECT_TRUE(normal.IsParallel(Dir::ZAxis()));
}

// ---- Offsets

using OffsetConstructionTest = ConstructionTest;

TEST_F(OffsetConstructionTest, FacesOfOneOffsetMoveByTheOneValue) {
  // Constructing the offset is enough to register it with the solver: it is found by the tag of a
  // face before any geometry has been added to it.
  auto* offset = new OffsetConstruction(&solver, {top, side}, nullptr);
  EXPECT_EQ(solver.FindOffsetConstruction(top), offset);
  EXPECT_EQ(solver.FindOffsetConstruction(bottom), nullptr);
  Geometry* topNode = NodeOf(top);
  Geometry* sideNode = NodeOf(side);
  // The two constructor faces are only tags so far. Each node has to be added by its own call, and
  // after the second one there is a node that keeps the distances equal.
  offset->AddOffsetConstructionForGeometry(topNode, nullptr, nullptr);
  offset->AddOffsetConstructionForGeometry(sideNode, nullptr, nullptr);
  ASSERT_TRUE(offset->TestGetEqualDistanceNode());

  // A single value is set, and both faces have to answer to it.
  offset->SetValue(0.5);
  Solve();
  const Vec topShift = ShiftOf(topNode);
  const Vec sideShift = ShiftOf(sideNode);
  // The measured z is used as its own expected value, so this line checks only that the face does
  // not slide in x or y. The size of the shift is checked separately.
  EXPECT_THAT(topShift, IsVec(0, 0, topShift.z));
  EXPECT_THAT(sideShift, IsVec(sideShift.x, 0, 0));
  EXPECT_NEAR(std::abs(topShift.z), 0.5, 1e-9);
  EXPECT_NEAR(std::abs(sideShift.x), 0.5, 1e-9);
  // Top faces +z and side faces +x, so equal signs mean the same side of the material. The sign
  // itself is left open, because the test does not prescribe which way a positive value goes.
  EXPECT_EQ(topShift.z > 0, sideShift.x > 0);  // Both outwards, or both inwards.
}

// The solver has no session and knows no plates, so any number serves as the tag. The answer is
// no, yet dominant is still written and turns from false to true; callers must not take it as
// untouched after a false.
TEST(OffsetDominantSideTest, APlateWithoutARecordIsInNoThicknessEdit) {
  Solver solver(nullptr, nullptr, true, kSolverVersion);
  bool kept = false;
  bool dominant = false;
  EXPECT_FALSE(solver.plateHasDominantLayer1(42, kept, dominant));
  EXPECT_TRUE(dominant);
}

// ---- The dimension-system extension

// A user that answers as it is told and counts the questions.
class ScriptedUser : public DimSysGNodeUser {
 public:
  explicit ScriptedUser(bool answer) : answer_(answer) {}
  // Counts before answering, so a refusal is counted like a consent.
  bool AddSupports(GNode*) override {
    ++supports;
    return answer_;
  }
  bool AddDirectConditions(GNode*) override {
    ++conditions;
    return answer_;
  }
  int supports = 0;
  int conditions = 0;

 private:
  bool answer_;
};

class ExtensionTest : public ConstructionTest {
 protected:
  ExtensionTest() {
    // The refusing user is added first. Only in this order can a test tell asking everybody from
    // stopping at the first refusal.
    plane->AddUserPointer(&refusing);
    plane->AddUserPointer(&agreeing);
  }
  // The abort request is static and would outlive the fixture, so it is withdrawn here; otherwise
  // the tests that run later would find themselves aborted.
  ~ExtensionTest() override { ZELMO::StaticData::ClearAbortRequest(); }

  DimSysUserExtension* extension = dimSys->GetUserExtension();
  GPlane* plane = GPlane::Create(dimSys, {0, 0, 0}, Dir::ZAxis());
  ScriptedUser refusing{false};
  ScriptedUser agreeing{true};
};

TEST_F(ExtensionTest, EveryUserIsAskedForSupportsAndOneRefusalFails) {
  // The refusal comes first and the second user is asked all the same. Supports therefore must not
  // be gathered with a short-circuiting condition.
  EXPECT_FALSE(extension->AddSupportsForGeometryBase(plane));
  EXPECT_EQ(refusing.supports, 1);
  EXPECT_EQ(agreeing.supports, 1);
}

TEST_F(ExtensionTest, DirectConditionsStopAtTheFirstRefusal) {
  // Here the order of the users matters: the refusal of the first one spares the second the
  // question, unlike the question for supports.
  EXPECT_FALSE(extension->AddDirectConditionsForGeometryBase(plane));
  EXPECT_EQ(refusing.conditions, 1);
  EXPECT_EQ(agreeing.conditions, 0);
}

TEST_F(ExtensionTest, ANodeWithoutUsersHasItsSupports) {
  // With nobody to ask there is nobody to refuse, so an empty list of users counts as consent.
  GPlane* lonely = GPlane::Create(dimSys, {0, 0, 1}, Dir::ZAxis());
  EXPECT_TRUE(extension->AddSupportsForGeometryBase(lonely));
  EXPECT_TRUE(extension->AddDirectConditionsForGeometryBase(lonely));
}

// The rigid groups that use the node's set are asked after the node's own users; a group that
// agrees does not undo a user's refusal.
TEST_F(ExtensionTest, TheSetsRigidGroupsAreAskedTooAndCannotOverruleARefusal) {
  Set* set = Set::Create(dimSys, /*addNow=*/true);
  set->AddGeometry(plane);
  // A group without entries is enough, as only the question it receives matters. It becomes a user
  // of the set and not of the plane, so it can be reached only through the plane's set.
  std::unique_ptr<RigidGroup> group(RigidGroup::TestCreateRigidGroup(&solver, {}));
  set->AddUserPointer(group.get());
  ASSERT_FALSE(group->HasCalledAddSupports());

  EXPECT_FALSE(extension->AddSupportsForGeometryBase(plane));
  EXPECT_TRUE(group->HasCalledAddSupports());
  EXPECT_EQ(refusing.supports, 1);
  EXPECT_EQ(agreeing.supports, 1);
}

// Each question first passes its own code position, and the abort codes of the solver's configure
// and of its numerical stages pass theirs. A next rule is counted even when it is aborted.
TEST_F(ExtensionTest, EachQuestionPassesItsCodePosition) {
  std::vector<CodePosition> reached;
  ZELMO::StaticData::Settings().codePositionObserver = [&](CodePosition at) {
    reached.push_back(at);
  };
  const int nextRules = session->GetInfoCollector().GetNextRules();
  // The abort is requested up front. The positions are still reported in full, which shows that
  // each is passed before the request is looked at.
  ZELMO::StaticData::RequestAbort();
  extension->AddSupportsForGeometryBase(plane);
  extension->AddDirectConditionsForGeometryBase(plane);
  extension->NextRule();
  extension->CheckAbort(DimSysAbortCodeQZHConfigure);
  extension->CheckAbort(DimSysAbortCodeOverdefinedRegions);
  // The observer holds a reference to a local vector, so it must be taken off before the test
  // returns.
  ZELMO::StaticData::Settings().codePositionObserver = nullptr;
  EXPECT_EQ(session->GetInfoCollector().GetNextRules(), nextRules + 1);
  EXPECT_THAT(reached, ElementsAre(CodePositionBeforeSupports, CodePositionBeforeDirectConditions,
                                   CodePositionBeforeNextRule, CodePositionSolverManager,
                                   CodePositionNumericSolver));
}

TEST_F(ExtensionTest, AnAbortAnswersNoAndAsksNobody) {
  ZELMO::StaticData::RequestAbort();
  EXPECT_FALSE(extension->AddSupportsForGeometryBase(plane));
  EXPECT_FALSE(extension->AddDirectConditionsForGeometryBase(plane));
  EXPECT_FALSE(extension->NextRule());
  EXPECT_FALSE(extension->CheckAbort(DimSysAbortCodeQZHConfigure));
  // The counters start at zero and only rise, so a zero sum means that each of them is still zero.
  EXPECT_EQ(refusing.supports + agreeing.supports + refusing.conditions, 0);
}

}  // namespace
}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {
namespace {

// ---- Where a rigid feature stands, and small rules of the sheet-metal joint

using FeaturePositionTest = ConstructionTest;

TEST_F(FeaturePositionTest, SharedVerticesOfTheUnderAreListedOnce) {
  std::vector<Vec> positions;
  // The under's list names side twice. Its common edge with top has two ends, so two positions and
  // not four must come back, both at x = 10 and z = 4.
  RigidFeatureCSys::GetIntersectionVertices(top, {side, side}, positions);
  ASSERT_THAT(positions, SizeIs(2));
  for (const Vec& position : positions) {
    EXPECT_NEAR(position.x, 10, 1e-9);
    EXPECT_NEAR(position.z, 4, 1e-9);
  }
  // Cleared so that the emptiness below speaks for the second call alone: top and bottom are
  // opposite faces without a common vertex.
  positions.clear();
  RigidFeatureCSys::GetIntersectionVertices(top, {bottom}, positions);
  EXPECT_TRUE(positions.empty());
}

TEST_F(FeaturePositionTest, AHoleStandsNormallyOnTheFaceItPierces) {
  const ZELMOBody drilled{MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10)})};
  const Tag hole = FaceAt(drilled.GetTag(), {40, 30, 20});
  const Tag drilledTop = FaceAt(drilled.GetTag(), {10, 10, 40});
  const Tag drilledSide = FaceAt(drilled.GetTag(), {100, 30, 20});
  Tag face = kNullTag;
  Tag edge = kNullTag;
  std::vector<Tag> adjacent;
  // The flat side comes first among the candidates but is passed over, since only a cylinder or
  // cone qualifies. The circle returned is the edge where the bore meets the top.
  EXPECT_TRUE(RigidFeatureCSys::FindNormalIntersectingCylinderOrCone(
      drilledTop, face, edge, {drilledSide, hole}, adjacent));
  EXPECT_EQ(face, hole);
  EXPECT_EQ(utils.GetGeometricClass(edge), EntityClass::kCircle);
  EXPECT_THAT(adjacent, ElementsAre(drilledSide, hole));

  EXPECT_TRUE(RigidFeatureCSys::FindCylinderOrConeNormalToUnder(drilledTop, {hole}, face));
  EXPECT_EQ(face, hole);
  // The bore runs along z and so lies parallel to the side instead of piercing it. The face still
  // holds the hole from the call before, and a failed search has to reset it to null.
  EXPECT_FALSE(RigidFeatureCSys::FindCylinderOrConeNormalToUnder(drilledSide, {hole}, face));
  EXPECT_EQ(face, kNullTag);
}

// Where a feature stands on its under: a hole's rim on the top is its centre; a face that shares
// an edge's two ends with the top stands at their middle; a face that shares nothing stands at
// its own middle, carried onto the under. What is no surface gives no position.
TEST_F(FeaturePositionTest, AFeatureStandsWhereItMeetsItsUnderCarriedOntoIt) {
  const Tag drilled = MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10)});
  const Tag hole = FaceAt(drilled, {40, 30, 20});
  const Tag drilledTop = FaceAt(drilled, {10, 10, 40});
  const Tag drilledSide = FaceAt(drilled, {100, 30, 20});
  FeatureMultipleBodyParameters& parameters = session->GetFeatureMultipleBodyParameters(hole);
  // Both features are made with the top as their recorded under. ComputePosition is given its
  // under separately, which lets the bore be tried against the side as well.
  const auto feature = [&](Tag member, int identifier) {
    return ToolkitTopolMakeFeat(
        parameters, {member}, {1}, 1, identifier,
        {.unders = {drilledTop}, .under_labels = {1}, .type = GYX_feat_rigid_c});
  };
  const Tag bore = feature(hole, 1);
  const Tag wall = feature(drilledSide, 2);
  ASSERT_TRUE(bore && wall);

  struct Case {
    const char* what;
    Tag under, feature;
    Vec position;
  };
  // The rim on the top is centred at (50, 30, 40). The wall shares an edge with the top from (100,
  // 0, 40) to (100, 60, 40), whose middle is (100, 30, 40). The bore's middle (50, 30, 20),
  // carried onto the plane x = 100, gives (100, 30, 20).
  for (const Case& c : {Case{"the rim's centre", drilledTop, bore, {50, 30, 40}},
                        Case{"the shared ends' middle", drilledTop, wall, {100, 30, 40}},
                        Case{"the face's own middle", drilledSide, bore, {100, 30, 20}}}) {
    Vec position;
    ASSERT_TRUE(RigidFeatureCSys::ComputePosition(session, c.under, c.feature, position)) << c.what;
    EXPECT_TRUE(position.IsCoincidentWithin(c.position, 1e-9))
        << c.what << ": " << position.x << " " << position.y << " " << position.z;
  }
  // An odd starting value, to show that a refusal leaves the caller's position as it was. The
  // under given here is an edge.
  Vec untouched(1, 2, 3);
  EXPECT_FALSE(
      RigidFeatureCSys::ComputePosition(session, EdgeAt(drilled, {50, 0, 40}), bore, untouched));
  EXPECT_TRUE(untouched.IsCoincident(Vec(1, 2, 3)));
}

TEST(RigidFeatureUnderTest, GeneralSurfacesAreNeitherPlanesNorCylindersNorForeign) {
  for (EntityClass general :
       {EntityClass::kSurface, EntityClass::kCone, EntityClass::kSphere, EntityClass::kTorus,
        EntityClass::kBSurface, EntityClass::kOffsetSurface, EntityClass::kSweptSurface,
        EntityClass::kSpunSurface, EntityClass::kBlendSurface}) {
    // Cones count as general while cylinders do not, so the two must not be treated alike here
    // even though they are handled together when a hole is sought.
    EXPECT_TRUE(RigidFeatureCSys::IsGeneralSurfaceUnderType(general));
  }
  for (EntityClass other : {EntityClass::kPlane, EntityClass::kCylinder,
                            EntityClass::kForeignSurface, EntityClass::kCurve}) {
    EXPECT_FALSE(RigidFeatureCSys::IsGeneralSurfaceUnderType(other));
  }
}

TEST(ConnectorTest, ANeutralFactorLiesBetweenZeroAndOneWithinTheTolerance) {
  // The last two values overshoot the range by 5e-9 at either end and still pass, so rounding
  // noise is accepted while an error of 0.1 is not.
  for (double valid : {0.0, 0.4, 1.0, 1.0 + 5e-9, -5e-9}) {
    EXPECT_TRUE(Connector::IsValidNeutralFactor(valid)) << valid;
  }
  for (double invalid : {1.1, -0.1}) EXPECT_FALSE(Connector::IsValidNeutralFactor(invalid));
}

}  // namespace
}  // namespace ZELMOUNIT017
