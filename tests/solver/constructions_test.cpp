// The solver's constructions on the real dimension system and real solids: rigid groups that a
// drag carries, the components of round geometry, offsets that share one distance, and what the
// dimension-system extension asks of a node's users.

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "solver/constructions/geometry_subtype_construction.h"
#include "solver/constructions/offset_construction.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/bond.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "support/engine/session_test.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::SizeIs;

constexpr int kSolverVersion = 530002;

MATCHER_P3(IsVec, x, y, z, "") { return Vec(arg).IsCoincidentWithin(Vec(x, y, z), 1e-9); }

class ConstructionTest : public SessionTest {
 protected:
  Geometry* NodeOf(Tag entity) {
    Geometry* node = solver.GetOrMakeGeometry({entity, nullptr}, false, false);
    if (!node || !node->AddToGaltor()) throw std::runtime_error("The solver refused a node.");
    return node;
  }

  // Drags the node along the direction by the distance, from rest.
  void Drag(Node* node, const Vec& direction, double distance) {
    DimSys::Bonds drivers;
    if (!dimSys->AddDesiredTranslation(node, direction, drivers) || drivers.size() != 1) {
      throw std::runtime_error("The drag has no single driver.");
    }
    double value = 0.0;
    drivers.front()->GetValue(value);
    drivers.front()->SetValue(value + distance);
    Solve();
  }

  void Solve() {
    dimSys->UndoEvaluation(DimSysUndoModeLast);
    dimSys->Evaluate(/*drag=*/nullptr, /*reEvaluateAll=*/false);
  }

  Vec ShiftOf(const Node* node) {
    TransformMatrix matrix;
    double first = 0.0;
    double second = 0.0;
    dimSys->Transform(node, matrix, first, second);
    return Xform(matrix).translation;
  }

  int CountGNodes() const { return dimSys->ListGNodes(nullptr); }

  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
  DimSys* dimSys = solver.GetDimSys();
};

// ---- Rigid groups

using RigidGroupTest = ConstructionTest;

TEST_F(RigidGroupTest, AFaceWithoutANodeIsHeldByADummyPointAtTheOrigin) {
  RigidGroup* group = solver.MakeRigidGroup(std::vector<Tag>{top});
  ASSERT_TRUE(group);
  EXPECT_FALSE(group->GetGlobalSet());
  Set* set = group->GetDragSet();
  ASSERT_TRUE(set);
  EXPECT_EQ(set, group->GetBodyLevelSet(nullptr));
  ASSERT_THAT(set->GetGeometry(), SizeIs(1));
  GeometryBase* point = *set->GetGeometry().begin();
  EXPECT_THAT(group->GetConstructionGeoms(), ElementsAre(point));
  Vec location;
  ASSERT_TRUE(point->GetLocation(location, true));
  EXPECT_THAT(location, IsVec(0, 0, 0));
  EXPECT_THAT(solver.GetRigidGroups().at({top, nullptr}), ElementsAre(group));
}

TEST_F(RigidGroupTest, EntriesThatCannotBeRigidMakeNoGroup) {
  struct Case {
    Interaction* interaction;
    RigidGroup::Entries entries;
    ResultType expected;
  };
  const Tag dead = 987654;
  const RigidGroupEntry topEntry({top, nullptr}, ReferenceBehaviourModelling);
  const Case cases[] = {
      {nullptr, {topEntry}, ResultTypeBadInput},
      {session, {}, ResultTypeNotOnBody},
      {session, {{{dead, nullptr}, ReferenceBehaviourModelling}}, ResultTypeNotOnBody},
      {session, {topEntry, {{side, nullptr}, ReferenceBehaviourPositioning}}, ResultTypeNotOnBody},
  };
  for (const Case& test : cases) {
    ResultType code = ResultTypeOk;
    EXPECT_FALSE(RigidGroup::CreateRigidGroup(test.interaction, &solver, test.entries, &code));
    EXPECT_EQ(code, test.expected);
  }
  EXPECT_TRUE(solver.GetRigidGroups().empty());
}

// ---- Construction geometry by subtype

class SubtypeConstructionTest : public ConstructionTest {
 protected:
  // A hole of radius 10 along z through (50, 30).
  const ZELMOBody drilled{MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10)})};
  const Tag hole = FaceAt(drilled.GetTag(), {40, 30, 20});
};

TEST_F(SubtypeConstructionTest, AConesApexLiesWhereItsRadiusVanishes) {
  GCone* cone = GCone::Create(dimSys, {0, 0, 0}, Dir::ZAxis(), 5.0, std::numbers::pi / 4);
  cone->AddToGaltor();
  std::vector<GeometryBase*> made;
  ASSERT_TRUE(
      solver.MakeConstructionGeometryBasedonGeometrySubtype(cone, GeometrySubtype::kCentre, made));
  ASSERT_THAT(made, SizeIs(2));
  Vec apex;
  ASSERT_TRUE(made[0]->GetLocation(apex, true));
  EXPECT_THAT(apex, IsVec(0, 0, -5));
  EXPECT_EQ(solver.TestFindConstructionGeometry(cone, GeometrySubtype::kCentre), made[0]);
}

// ---- Offsets

using OffsetConstructionTest = ConstructionTest;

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
    plane->AddUserPointer(&refusing);
    plane->AddUserPointer(&agreeing);
  }
  ~ExtensionTest() override { ZELMO::StaticData::ClearAbortRequest(); }

  DimSysUserExtension* extension = dimSys->GetUserExtension();
  GPlane* plane = GPlane::Create(dimSys, {0, 0, 0}, Dir::ZAxis());
  ScriptedUser refusing{false};
  ScriptedUser agreeing{true};
};

TEST_F(ExtensionTest, EveryUserIsAskedForSupportsAndOneRefusalFails) {
  EXPECT_FALSE(extension->AddSupportsForGeometryBase(plane));
  EXPECT_EQ(refusing.supports, 1);
  EXPECT_EQ(agreeing.supports, 1);
}

TEST_F(ExtensionTest, DirectConditionsStopAtTheFirstRefusal) {
  EXPECT_FALSE(extension->AddDirectConditionsForGeometryBase(plane));
  EXPECT_EQ(refusing.conditions, 1);
  EXPECT_EQ(agreeing.conditions, 0);
}

TEST_F(ExtensionTest, ANodeWithoutUsersHasItsSupports) {
  GPlane* lonely = GPlane::Create(dimSys, {0, 0, 1}, Dir::ZAxis());
  EXPECT_TRUE(extension->AddSupportsForGeometryBase(lonely));
  EXPECT_TRUE(extension->AddDirectConditionsForGeometryBase(lonely));
}

TEST_F(ExtensionTest, AnAbortAnswersNoAndAsksNobody) {
  ZELMO::StaticData::RequestAbort();
  EXPECT_FALSE(extension->AddSupportsForGeometryBase(plane));
  EXPECT_FALSE(extension->AddDirectConditionsForGeometryBase(plane));
  EXPECT_FALSE(extension->NextRule());
  EXPECT_FALSE(extension->CheckAbort(DimSysAbortCodeQZHConfigure));
  EXPECT_EQ(refusing.supports + agreeing.supports + refusing.conditions, 0);
}

}  // namespace
}  // namespace ZELMOUNIT017
