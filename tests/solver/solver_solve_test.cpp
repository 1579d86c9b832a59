#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "configure/algorithm2/configure_callback_handler.h"
#include "configure/framework/configure_options.h"
#include "configure/framework/tipping_point_data.h"
#include "foundation/geometry_change_bits.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/found_data.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "solver/core/overdefined_region.h"
#include "solver/core/solver.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/equations.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"
#include "solver/graph/user_curve_data.h"
#include "solver/graph_test.h"
#include "support/engine/session_test.h"
#include "support/watchdog.h"
#include "update/geometry_change.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using ZELMO::StaticData;

// An operation's solver over an instance of a bar with a groove along its top, which leaves two
// lands at z = 10 beside a floor at z = 6.
class SolverSolveTest : public SessionTest {
 protected:
  static constexpr int kSolverVersion = 530002;

  Geometry* NodeOf(const SLB_vector_s& point) {
    Geometry* node = solver.GetOrMakeGeometry({FaceAt(bar, point), instance},
                                              /*addOffsetConstruction=*/true,
                                              /*acceptAnyClass=*/true);
    if (!node || !node->AddToGaltor()) throw std::runtime_error("The solver refused a face.");
    return node;
  }

  TypedBond* Join(DimSysDType type, const Bond::Geometries& geometries, double value) {
    TypedBond* bond = TypedBond::Create(dimSys, type, geometries, value);
    if (!bond || !bond->AddToGaltor()) throw std::runtime_error("The solver refused a bond.");
    return bond;
  }

  // The driver of a linear drag of the set.
  Bond* DragAlong(Set* set, const Vec& direction) {
    DimSys::Bonds drivers;
    if (!dimSys->AddDesiredTranslation(set, direction, drivers) || drivers.size() != 1) {
      throw std::runtime_error("The drag has no single driver.");
    }
    return drivers.front();
  }

  static void Add(Bond* driver, double by) {
    double value = 0.0;
    driver->GetValue(value);
    driver->SetValue(value + by);
  }

  // The change that the solver reports for the update: its bits, and the motion it records.
  Vec ShiftOf(GNode* node, int* bits = nullptr) {
    GeometryChangeForUpdate change;
    const int changed = solver.GetDimSysTransform(node, &change);
    EXPECT_EQ(change.GetChange(), changed);
    EXPECT_EQ(solver.GetDimSysTransform(node, nullptr), changed);
    if (bits) *bits = changed;
    return Xform(change.GetTransform()).translation;
  }

  const Tag bar = MakeProfiledBar(
      {{0, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 6}, {10, 6}, {10, 10}, {0, 10}}, 8);
  Instance* instance = Instance::Create(session, ZELMOBody(bar));
  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
  DimSys* dimSys = solver.GetDimSys();
  Geometry* left = NodeOf({5, 4, 10});
  Geometry* right = NodeOf({25, 4, 10});
  Geometry* floor = NodeOf({15, 4, 6});
  Geometry* bottom = NodeOf({15, 4, 0});
};

TEST_F(SolverSolveTest, ANodeIsMadeOnceForEachPairAndFoundByItsEntity) {
  const RefDefPair pair{left->GetEntityTag(), instance};
  EXPECT_EQ(solver.GetOrMakeGeometry(pair, true, true), left);
  EXPECT_EQ(solver.FindGeometry(pair), left);
  EXPECT_EQ(solver.FindGeometry(RefDefPair{left->GetEntityTag()}), nullptr);
  std::vector<Geometry*> found{right};
  EXPECT_TRUE(solver.FindGeometry(left->GetEntityTag(), found));
  EXPECT_THAT(found, testing::ElementsAre(left));
  EXPECT_TRUE(solver.ContainsEntity(left->GetEntityTag()));
  EXPECT_FALSE(solver.ContainsEntity(FaceAt(bar, {15, 0, 3})));
  EXPECT_TRUE(solver.IsEffectivelyInSolver(pair));
  EXPECT_FALSE(solver.IsEffectivelyInSolver({bar, instance}));
}

TEST_F(SolverSolveTest, ARigidGroupDraggedByADistanceReadsBackTheWholeTranslationAtEachStep) {
  Set* set = Set::Create(dimSys, /*addNow=*/true);
  solver.UnionGeometryWithSet(set, left);
  solver.UnionGeometryWithSet(set, floor);
  bottom->Fix(true);
  Bond* driver = DragAlong(set, {0, 0, 1});

  // Each step starts again from the model as it was: the transforms are totals.
  double total = 0.0;
  for (double step : {3.0, -25.0, 0.5}) {
    Add(driver, step);
    total += step;
    ASSERT_EQ(solver.SolveSystem(/*isOperationStep=*/true), SolvedStatusSolved);
    for (GNode* node : std::vector<GNode*>{set, left, floor}) {
      int bits = 0;
      EXPECT_THAT(ShiftOf(node, &bits), IsAt(Vec(0, 0, total)));
      EXPECT_EQ(bits, kChangeTransform);
    }
    int bits = -1;
    ShiftOf(right, &bits);
    EXPECT_EQ(bits, 0);
    ShiftOf(bottom, &bits);
    EXPECT_EQ(bits, 0);
  }
}

TEST_F(SolverSolveTest, TheSolvedStatusNamesTheWorstOfTheNodes) {
  struct Case {
    double whole;
    bool driven;
    SolvedStatus expected;
  };
  for (const Case& c :
       {Case{10, false, SolvedStatusSolved}, Case{11, false, SolvedStatusNotConsistent},
        Case{10, true, SolvedStatusOverDefined}}) {
    SCOPED_TRACE(c.whole);
    Solver fresh(session, nullptr, true, kSolverVersion);
    DimSys* system = fresh.GetDimSys();
    const auto node = [&](const SLB_vector_s& point) {
      Geometry* geometry = fresh.GetOrMakeGeometry({FaceAt(bar, point), instance}, true, true);
      geometry->AddToGaltor();
      return geometry;
    };
    Geometry* low = node({15, 4, 0});
    Geometry* middle = node({15, 4, 6});
    Geometry* high = node({5, 4, 10});
    low->Fix(true);
    const auto join = [&](GeometryBase* a, GeometryBase* b, double value) {
      TypedBond* bond = TypedBond::Create(system, DimSysDTypeDistance, {a, b}, value);
      bond->AddToGaltor();
      return bond;
    };
    join(low, middle, 6);
    join(middle, high, 4);
    TypedBond* whole = join(low, high, c.whole);
    if (c.driven) {
      whole->SetRigid(false);
      Add(whole, 1);
    }
    EXPECT_EQ(fresh.SolveSystem(false), c.expected);
    EXPECT_EQ(fresh.GetSolvedStatus(), c.expected);
  }
}

TEST_F(SolverSolveTest, ADimensionRegisteredForTheBetweenCheckFailsASolveWhenItCannotMove) {
  // A distance between two faces of one rigid set is no dimension that the solve could meet.
  Set* set = Set::Create(dimSys, true);
  solver.UnionGeometryWithSet(set, left);
  solver.UnionGeometryWithSet(set, floor);
  TypedBond* inside = Join(DimSysDTypeDistance, {floor, left}, 4);
  EXPECT_EQ(solver.SolveSystem(false), SolvedStatusSolved);
  solver.AddBondForBetweenStatusCheck(inside);
  EXPECT_EQ(solver.SolveSystem(false), SolvedStatusCheckFailed);
  EXPECT_THAT(solver.TestGetBondsForBetweenStatusCheck(), testing::ElementsAre(inside));
}

TEST_F(SolverSolveTest, AnAbortAfterTheEvaluationLeavesTheLastSolveAndReadsNothingBack) {
  Set* set = Set::Create(dimSys, true);
  solver.UnionGeometryWithSet(set, left);
  bottom->Fix(true);
  Bond* driver = DragAlong(set, {0, 0, 1});
  Add(driver, 2);
  ASSERT_EQ(solver.SolveSystem(true), SolvedStatusSolved);

  StaticData::Settings().codePositionObserver = [](CodePosition position) {
    if (position == CodePositionAfterEvaluate) StaticData::RequestAbort();
  };
  Add(driver, 5);
  EXPECT_EQ(solver.SolveSystem(true), SolvedStatusAborted);
  int bits = -1;
  ShiftOf(left, &bits);
  EXPECT_EQ(bits, 0);

  StaticData::Reset();
  ASSERT_EQ(solver.SolveSystem(true), SolvedStatusSolved);
  EXPECT_THAT(ShiftOf(left), IsAt(Vec(0, 0, 7)));
}

TEST_F(SolverSolveTest, MergingSetsKeepsTheFixedStateAndEveryMember) {
  Set* kept = Set::Create(dimSys, true);
  Set* absorbed = Set::Create(dimSys, true);
  solver.UnionGeometryWithSet(kept, left);
  solver.UnionGeometryWithSet(absorbed, right);
  solver.UnionGeometryWithSet(absorbed, floor);
  absorbed->Fix(true);

  solver.UnionSets(kept, kept);
  EXPECT_EQ(kept->GetGeometry().size(), 1u);

  // Putting a member of one set into another merges the two.
  solver.UnionGeometryWithSet(kept, right);
  EXPECT_TRUE(kept->IsFixed());
  EXPECT_THAT(kept->GetGeometry(), testing::UnorderedElementsAre(left, right, floor));
  EXPECT_TRUE(absorbed->GetGeometry().empty());
  EXPECT_EQ(floor->GetSet(), kept);
}

TEST_F(SolverSolveTest, TippingPointsAreFoundByTheirVertexAloneOrWithinTheirSet) {
  const Tag vertex = 101, other = 102;
  std::vector<TippingPointData>& empty = solver.GetTippingPointDataForVertex(vertex);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(&solver.GetTippingPointDataForVertex(vertex), &empty);

  solver.StoreTippingPoint(TippingPointData(other, left->GetEntityTag(), false, false, true));
  EXPECT_EQ(solver.GetTippingPointDataForVertex(other).size(), 1u);
  EXPECT_TRUE(solver.HasTippingPointsForVertexSet({other, other}));
  EXPECT_FALSE(solver.HasTippingPointsForVertexSet({other, vertex}));
  EXPECT_TRUE(solver.TestGetConstructionPointsForTipping().empty());

  // Counted for exactly the set given, repeats collapsing.
  solver.StoreTippingPoint(TippingPointData(other, right->GetEntityTag(), false, false, true));
  EXPECT_EQ(solver.CountTippingPointsForFaces({other, other}), 2);
  EXPECT_EQ(solver.CountTippingPointsForFaces({other, vertex}), 0);
  EXPECT_EQ(solver.CountTippingPointsForFaces({}), 0);
}

// The constraint library's handle lives with the solver's dimension system, one for each solver.
TEST_F(SolverSolveTest, EachSolverHasTheLibrarysHandleOfItsOwnSystem) {
  Solver second{session, nullptr, /*noJournal=*/true, kSolverVersion};
  EXPECT_NE(solver.GetGLR(), nullptr);
  EXPECT_NE(second.GetGLR(), nullptr);
  EXPECT_NE(solver.GetGLR(), second.GetGLR());
}

TEST_F(SolverSolveTest, AnEquationWithATermThatHasNoValueIsNotMadeAtAll) {
  TypedBond* gap = Join(DimSysDTypeDistance, {bottom, floor}, 6);
  Relation* parallel = Relation::CreateBinary(session, RelationTypeParallel, Ref(top),
                                              Ref(FaceAt(block.GetTag(), {5, 3, 0})));
  ASSERT_NE(parallel, nullptr);

  // The relation is not in the solver, so it has no value to tie.
  solver.AddEquation(EquationDataForRelation({{parallel, 1.0}}, 5.0));
  EXPECT_TRUE(solver.GetLinearEquations().empty());
  EXPECT_EQ(solver.GetSolverResult(), ResultTypeFailure);

  EquationCoefficientBase* two = solver.MakeSimpleEquationCoefficient(2.0);
  solver.AddEquation(EquationDataForBond({{gap, two}}, -12.0, /*rigid=*/true));
  ASSERT_EQ(solver.GetLinearEquations().size(), 1u);
  EXPECT_THAT(solver.GetLinearEquations().front()->TestGetCoefficients(),
              testing::ElementsAre(2.0));
}

// Agrees to everything that the solver's configure asks.
class AgreeingHandler : public ConfigureCallbackHandler {
 public:
  virtual ~AgreeingHandler() = default;
  bool AddSupportsFromRefDefPair(const RefDefPair&) override { return true; }
  bool AddSupportsFromInstance(Instance*) override { return true; }
  bool AddDirectConditionsFromRefDefPair(const RefDefPair&) override { return true; }
  void RuleAssessmentBegin() override {}
  void RuleAssessmentEnd() override {}
  RuleNode* NextRule() override { return nullptr; }
  bool AddSupportsFromConnector(Connector*) override { return true; }
  bool AddSupportsFromPlateDirectionGeometry(Plate2*) override { return true; }
  bool AddSupportsFromCFConstructionGeometry(Plate2*, ContourFlange*) override { return true; }
  bool AddSupportsFromPlateConnector(Plate2*, Tag) override { return true; }
  bool AddSupportsFromFacePatternOccurrence(Pattern*, int) override { return true; }
  bool AddSupportsFromLoop(Loop*) override { return true; }
  bool CheckSeedProcessedByAddSupports(const RefDefPair&) override { return true; }
  bool CollectAdditionalCurveData(const RefDefPair&, DimSysUserCurveData&) override { return true; }
};

TEST_F(SolverSolveTest, TheSolversConfigureLetsGoOfItsHandlerOnEveryWayOut) {
  AgreeingHandler handler;
  // Nothing drives the model, which is no failure.
  EXPECT_EQ(solver.TestQZHConfigure(handler), DimSysConfigureResultNoDrivingDimension);
  EXPECT_TRUE(Solver::QZHConfigureSucceeded(solver.GetQZHConfigureResult()));
  EXPECT_EQ(solver.GetConfigureCallbackHandler(), nullptr);

  StaticData::Settings().codePositionObserver = [](CodePosition position) {
    if (position == CodePositionBeforeSolverConfigure) StaticData::RequestAbort();
  };
  EXPECT_EQ(solver.TestQZHConfigure(handler), DimSysConfigureResultAborted);
  EXPECT_EQ(solver.GetConfigureCallbackHandler(), nullptr);
  StaticData::Reset();
}

// Answers supports as the second configure algorithm may: an entity that it expands can leave
// the node it shared, to get one of its own.
class DetachingHandler final : public AgreeingHandler {
 public:
  explicit DetachingHandler(Solver& solver) : solver_(solver) {}

  bool AddSupportsFromRefDefPair(const RefDefPair& pair) override {
    asked.push_back(pair.entity);
    solver_.DetachSharedEntity(pair);
    return true;
  }

  std::vector<Tag> asked;

 private:
  Solver& solver_;
};

// A face that shares another face's node is not found as its own until it is asked for: then it
// leaves the shared node for a node of its own, held coincident with the one it left.
TEST_F(SolverSolveTest, AFaceAskedForLeavesASharedNodeForItsOwnHeldCoincidentWithIt) {
  const Tag land = FaceAt(bar, {5, 4, 10});
  const Tag otherLand = FaceAt(bar, {25, 4, 10});
  Geometry* shared = solver.GetOrMakeGeometry({land, nullptr}, true, true);
  ASSERT_TRUE(shared && shared->AddToGaltor());
  ASSERT_TRUE(solver.AttachEquivalentEntity(otherLand, shared));
  EXPECT_EQ(solver.FindGeometry(RefDefPair{otherLand}), nullptr);
  EXPECT_EQ(solver.FindGeometry(RefDefPair{otherLand}, /*acceptShared=*/true), shared);

  Geometry* own = solver.GetOrMakeGeometry({otherLand, nullptr}, true, false);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->GetEntityTag(), otherLand);
  EXPECT_EQ(solver.FindGeometry(RefDefPair{otherLand}), own);
  EXPECT_THAT(shared->GetEquivalentEntityTags(), testing::ElementsAre(land));
  EXPECT_TRUE(solver.AlreadyHasBond(shared, own, DimSysDTypeCoincident));
  EXPECT_EQ(solver.GetOrMakeGeometry({otherLand, nullptr}, true, false), own);
}

// Each entity that shared the node when the question came is asked once, in order, even as the
// answers take them off the node.
TEST_F(SolverSolveTest, SupportsReachEachEntityOfASharedNodeOnceWhileTheyLeaveIt) {
  const Tag land = FaceAt(bar, {5, 4, 10});
  std::vector<Tag> attached{FaceAt(bar, {25, 4, 10}), FaceAt(bar, {15, 4, 6})};
  std::ranges::sort(attached);
  Geometry* shared = solver.GetOrMakeGeometry({land, nullptr}, /*addOffsetConstruction=*/true,
                                              /*acceptAnyClass=*/true);
  ASSERT_NE(shared, nullptr);
  ASSERT_TRUE(shared->AddToGaltor());
  for (Tag entity : attached) solver.AttachEquivalentEntity(entity, shared);

  DetachingHandler handler(solver);
  solver.TestSetConfigureCallbackHandler(handler);
  {
    const Watchdog watchdog("The supports of a node that its entities leave");
    EXPECT_TRUE(solver.AddSupportsFromRefDefPair({land, nullptr}));
  }
  EXPECT_THAT(handler.asked, testing::ElementsAre(land, attached[0], attached[1]));
  EXPECT_THAT(shared->GetEquivalentEntityTags(), testing::ElementsAre(land));
  for (Tag entity : attached) {
    const Geometry* own = solver.FindGeometry(RefDefPair{entity});
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
  }
}

// Refuses the supports of one entity, and notes what it was asked.
class RefusingHandler final : public AgreeingHandler {
 public:
  explicit RefusingHandler(Tag refused) : refused_(refused) {}

  bool AddSupportsFromRefDefPair(const RefDefPair& pair) override {
    asked.push_back(pair.entity);
    return pair.entity != refused_;
  }

  std::vector<Tag> asked;

 private:
  Tag refused_;
};

// The entities that share the pair's node are asked after it, and the first refusal ends the
// walk and the answer.
TEST_F(SolverSolveTest, SupportsOfASharedNodeStopAtTheFirstRefusal) {
  const Tag land = FaceAt(bar, {5, 4, 10});
  std::vector<Tag> attached{FaceAt(bar, {25, 4, 10}), FaceAt(bar, {15, 4, 6})};
  std::ranges::sort(attached);
  Geometry* shared = solver.GetOrMakeGeometry({land, nullptr}, /*addOffsetConstruction=*/true,
                                              /*acceptAnyClass=*/true);
  ASSERT_NE(shared, nullptr);
  ASSERT_TRUE(shared->AddToGaltor());
  for (Tag entity : attached) solver.AttachEquivalentEntity(entity, shared);

  RefusingHandler agreeing(kNullTag);
  solver.TestSetConfigureCallbackHandler(agreeing);
  EXPECT_TRUE(solver.AddSupportsFromRefDefPair({land, nullptr}));
  EXPECT_THAT(agreeing.asked, testing::ElementsAre(land, attached[0], attached[1]));

  for (const Tag refused : {land, attached[0]}) {
    RefusingHandler handler(refused);
    solver.TestSetConfigureCallbackHandler(handler);
    EXPECT_FALSE(solver.AddSupportsFromRefDefPair({land, nullptr}));
    EXPECT_EQ(handler.asked.back(), refused);
    EXPECT_EQ(handler.asked.size(), refused == land ? 1u : 2u);
  }
  solver.TestSetConfigureCallbackHandler(agreeing);
}

// Notes every pair that it is asked about.
class PairNotingHandler final : public AgreeingHandler {
 public:
  bool AddSupportsFromRefDefPair(const RefDefPair& pair) override {
    asked.push_back(pair);
    return true;
  }

  std::vector<RefDefPair> asked;
};

// Asked in an instance, the entities that share the entity's node are asked in that instance too;
// asked for an entity that only shares another face's node, that node's entities are not asked.
TEST_F(SolverSolveTest, SupportsOfASharedNodeFollowTheInstanceAndOnlyTheNodesOwnEntity) {
  const Tag land = FaceAt(bar, {5, 4, 10});
  std::vector<Tag> attached{FaceAt(bar, {25, 4, 10}), FaceAt(bar, {15, 4, 6})};
  std::ranges::sort(attached);
  Geometry* shared = solver.GetOrMakeGeometry({land, nullptr}, /*addOffsetConstruction=*/true,
                                              /*acceptAnyClass=*/true);
  ASSERT_NE(shared, nullptr);
  ASSERT_TRUE(shared->AddToGaltor());
  for (Tag entity : attached) solver.AttachEquivalentEntity(entity, shared);

  PairNotingHandler handler;
  solver.TestSetConfigureCallbackHandler(handler);
  EXPECT_TRUE(solver.AddSupportsFromRefDefPair({land, instance}));
  EXPECT_THAT(handler.asked,
              testing::ElementsAre(RefDefPair{land, instance}, RefDefPair{attached[0], instance},
                                   RefDefPair{attached[1], instance}));

  handler.asked.clear();
  EXPECT_TRUE(solver.AddSupportsFromRefDefPair({attached[0], nullptr}));
  EXPECT_THAT(handler.asked, testing::ElementsAre(RefDefPair{attached[0], nullptr}));
}

// Names three corners of the block as points of every spline: control points 0 and 2, and the
// interpolation point 1 between them.
class PointNamingHandler final : public AgreeingHandler {
 public:
  explicit PointNamingHandler(std::vector<Tag> corners) : corners_(std::move(corners)) {}

  bool CollectAdditionalCurveData(const RefDefPair& curve, DimSysUserCurveData& data) override {
    asked.push_back(curve.entity);
    data.AddControlPoint({corners_[0], nullptr}, 0);
    data.AddInterpolationPoint({corners_[1], nullptr}, 1);
    data.AddControlPoint({corners_[2], nullptr}, 2);
    return true;
  }

  std::vector<Tag> asked;

 private:
  std::vector<Tag> corners_;
};

// The points that the configure names for a spline become nodes in the solver, each recorded
// under its index in the curve data that the spline keeps; with no configure asking, nothing is.
TEST_F(SolverSolveTest, ASplinesNamedPointsBecomeNodesThatItsCurveDataRecords) {
  const Tag curve = utils.BCurveCreateSpline({{0, 0, 12}, {5, 2, 12}, {10, 0, 12}}, false);
  Geometry* spline = solver.GetOrMakeGeometry({curve, nullptr}, true, /*acceptAnyClass=*/true);
  ASSERT_NE(spline, nullptr);
  EXPECT_TRUE(solver.CollectAdditionalCurveDataForGeometry(spline));
  EXPECT_EQ(spline->GetUserCurveData(), nullptr);

  const std::vector<Tag> corners = BodyVertices(block.GetTag());
  ASSERT_GE(corners.size(), 3u);
  PointNamingHandler handler({corners[0], corners[1], corners[2]});
  solver.TestSetConfigureCallbackHandler(handler);
  EXPECT_TRUE(solver.CollectAdditionalCurveDataForGeometry(spline));
  EXPECT_THAT(handler.asked, testing::ElementsAre(curve));
  const DimSysUserCurveData* data = spline->GetUserCurveData();
  ASSERT_NE(data, nullptr);
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    GeometryBase* point = data->GetPointGeomForIndex(index);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point, solver.FindGeometry(RefDefPair{corners[index]}));
    EXPECT_TRUE(point->DoesGaltorNodeExist());
  }
  EXPECT_EQ(data->GetControlPointGeoms().size(), 2u);
}

// A spline moves with its rigid set as the set does; on its own its solved shape replaces it.
TEST_F(SolverSolveTest, ASplineInARigidSetReportsTheChangeOfItsSet) {
  const Tag curve = utils.BCurveCreateSpline({{0, 0, 12}, {5, 2, 12}, {10, 0, 12}}, false);
  Geometry* spline = solver.GetOrMakeGeometry({curve, nullptr}, true, /*acceptAnyClass=*/true);
  ASSERT_TRUE(spline && spline->AddToGaltor());
  int bits = 0;
  ShiftOf(spline, &bits);
  EXPECT_EQ(bits, kChangeBcurve);

  Set* set = Set::Create(dimSys, true);
  solver.UnionGeometryWithSet(set, left);
  solver.UnionGeometryWithSet(set, spline);
  bottom->Fix(true);
  Add(DragAlong(set, {0, 0, 1}), 2);
  ASSERT_EQ(solver.SolveSystem(true), SolvedStatusSolved);
  GeometryChangeForUpdate ofSet, ofSpline;
  EXPECT_EQ(solver.GetDimSysTransform(spline, &ofSpline), solver.GetDimSysTransform(set, &ofSet));
  EXPECT_EQ(ofSpline.GetChange(), kChangeTransform);
  EXPECT_EQ(ofSpline.GetTransform(), ofSet.GetTransform());
  EXPECT_THAT(Xform(ofSpline.GetTransform()).translation, IsAt(Vec(0, 0, 2)));
}

// After the solver's configure has spread from a drag of the left land, the land can move and is
// constrained; the floor, tied to nothing, and a face the solver never took can do neither.
// Relations are tried one at a time against the solve: each that it accepts is marked added, the
// first that cannot be put into the solver, or that is no relation at all, is marked refused, and
// those after it are not tried. No trial stays in the solver afterwards.
TEST_F(SolverSolveTest, RelationsTriedInTurnStopAtTheFirstThatCannotBeAdded) {
  const auto placed = [&](const SLB_vector_s& point) {
    Geometry* node = solver.GetOrMakeGeometry({FaceAt(bar, point), nullptr}, true, true);
    if (!node || !node->AddToGaltor()) throw std::runtime_error("The solver refused a face.");
    return node->GetEntityTag();
  };
  const Tag floorFace = placed({15, 4, 6});
  solver.FindGeometry(RefDefPair{floorFace})->Fix(true);
  const auto toFloor = [&](RelationType type, Tag face) {
    Relation* relation = Relation::CreateBinary(session, type, Ref(face), Ref(floorFace));
    if (!relation) throw std::runtime_error("The relation was not made.");
    return relation;
  };
  Relation* held = toFloor(RelationTypeDistance, placed({15, 4, 0}));
  // The front face has no node in the solver.
  Relation* outside = toFloor(RelationTypePerpendicular, FaceAt(bar, {15, 0, 3}));
  Relation* later = toFloor(RelationTypeDistance, placed({5, 4, 10}));

  struct Case {
    std::vector<Object*> objects;
    std::vector<int> statuses;
  };
  for (const Case& c :
       {Case{{held, outside, later},
             {Solver::kRelationAdded, Solver::kRelationRefused, Solver::kRelationNotTried}},
        Case{{instance, held}, {Solver::kRelationRefused, Solver::kRelationNotTried}}}) {
    SCOPED_TRACE(c.objects.size());
    std::vector<int> statuses;
    EXPECT_EQ(solver.SolveAddingRelationsInTurn(nullptr, c.objects, &statuses), ResultTypeOk);
    EXPECT_EQ(statuses, c.statuses);
    for (Relation* relation : {held, outside, later}) {
      EXPECT_EQ(solver.GetSolverRelation(relation), nullptr);
    }
  }
}

TEST_F(SolverSolveTest, AfterConfigureEachPairTellsWhetherItCanMoveAndIsConstrained) {
  Set* set = Set::Create(dimSys, true);
  solver.UnionGeometryWithSet(set, left);
  bottom->Fix(true);
  DragAlong(set, {0, 0, 1});
  AgreeingHandler handler;
  ASSERT_TRUE(Solver::QZHConfigureSucceeded(solver.TestQZHConfigure(handler)));

  const RefDefPair dragged{left->GetEntityTag(), instance};
  const RefDefPair untied{floor->GetEntityTag(), instance};
  const RefDefPair absent{FaceAt(bar, {15, 0, 3}), instance};
  struct Case {
    RefDefPair pair;
    bool able;
    bool configured;
  };
  for (const Case& c :
       {Case{dragged, true, true}, Case{untied, false, false}, Case{absent, false, false}}) {
    SCOPED_TRACE(c.pair.entity);
    bool able = !c.able;
    bool configured = !c.configured;
    EXPECT_TRUE(solver.IsAbleToMove(c.pair, able, &configured));
    EXPECT_EQ(able, c.able);
    EXPECT_EQ(configured, c.configured);
    EXPECT_TRUE(solver.IsConfigured(c.pair, configured));
    EXPECT_EQ(configured, c.configured);
    EXPECT_EQ(solver.IsConfigured(c.pair), c.configured);
    bool inRigidGroup = true;
    EXPECT_TRUE(solver.IsRigidGroupAbleToMove(c.pair, inRigidGroup, able, nullptr));
    EXPECT_FALSE(inRigidGroup);
  }

  std::set<RefDefPair> configured, notConfigured;
  solver.SplitEntitiesByConfigured(configured, notConfigured);
  EXPECT_TRUE(configured.contains(dragged));
  EXPECT_TRUE(notConfigured.contains(untied));
  EXPECT_FALSE(configured.contains(untied) || notConfigured.contains(dragged));
  std::set<RefDefPair> movable;
  solver.CollectConfiguredAndMovableEntities(configured, movable);
  EXPECT_TRUE(movable.contains(dragged));
  EXPECT_FALSE(movable.contains(untied) || movable.contains({bottom->GetEntityTag(), instance}));

  EXPECT_TRUE(solver.IsGeometryFixedOrInRigidSet(dragged));
  EXPECT_TRUE(solver.IsGeometryFixedOrInRigidSet({bottom->GetEntityTag(), instance}));
  EXPECT_FALSE(solver.IsGeometryFixedOrInRigidSet(untied));

  // No group: nothing can move, and a flag that the caller set is left as it was.
  bool able = true;
  bool flag = true;
  EXPECT_TRUE(solver.IsAnyRigidGroupAbleToMove({}, able, &flag));
  EXPECT_FALSE(able);
  EXPECT_TRUE(flag);
}

// The relations of these tests join faces of the bar without an instance, whose nodes the solver
// makes as it adds them.
class SolverRelationSolveTest : public SolverSolveTest {
 protected:
  Relation* Relate(RelationType type, const SLB_vector_s& a, const SLB_vector_s& b) {
    Relation* relation =
        Relation::CreateBinary(session, type, Ref(FaceAt(bar, a)), Ref(FaceAt(bar, b)));
    ResultType added = ResultTypeFailure;
    if (!relation || !solver.AddRelation(relation, false, nullptr, &added) ||
        added != ResultTypeOk) {
      throw std::runtime_error("The relation was not added.");
    }
    return relation;
  }
  Geometry* Fixed(const SLB_vector_s& point) {
    Geometry* node = solver.FindGeometry(RefDefPair{FaceAt(bar, point)});
    if (!node) throw std::runtime_error("The face has no node.");
    node->Fix(true);
    return node;
  }

  const SLB_vector_s kBottom{15, 4, 0}, kFloor{15, 4, 6}, kLand{5, 4, 10};
};

// A relation whose only dimension lies between two fixed faces plays no part in the solve; one
// that the solver does not hold gives no answer.
TEST_F(SolverRelationSolveTest, ARelationBetweenFixedFacesTellsThatItIsHeldOutsideTheSolve) {
  Relation* gap = Relate(RelationTypeDistance, kBottom, kFloor);
  Relation* other = Relation::CreateBinary(session, RelationTypeDistance, Ref(FaceAt(bar, kFloor)),
                                           Ref(FaceAt(bar, kLand)));
  ASSERT_NE(other, nullptr);
  Fixed(kBottom);
  Fixed(kFloor);
  ASSERT_EQ(solver.SolveSystem(false), SolvedStatusSolved);

  SolveStatus status = SolveStatusUndecided;
  EXPECT_TRUE(solver.ComputeSolveStatus(gap, status));
  EXPECT_EQ(status, SolveStatusRigidOrFixed);
  status = SolveStatusUndecided;
  EXPECT_FALSE(solver.ComputeSolveStatus(other, status));
  EXPECT_EQ(status, SolveStatusSolved);
}

// Under the second algorithm a dimension that configure left out and that lies between two fixed
// faces tells that its relation is held outside the solve; asked to test satisfaction, only a
// dimension that is not met does so, and one that is met leaves the relation taking part.
TEST_F(SolverRelationSolveTest, UnderTheSecondAlgorithmOnlyAnUnmetDimensionBetweenFixedFacesHolds) {
  session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
  ASSERT_TRUE(solver.IsConfigureAlgorithm2());
  Relation* met = Relate(RelationTypeDistance, kBottom, kFloor);
  Relation* unmet = Relation::CreateBinary(session, RelationTypeDistance, Ref(FaceAt(bar, kBottom)),
                                           Ref(FaceAt(bar, kFloor)));
  ASSERT_NE(unmet, nullptr);
  unmet->SetValue(met->GetValue() + 1);
  ASSERT_TRUE(solver.AddRelation(unmet, false, nullptr, nullptr));
  Fixed(kBottom);
  Fixed(kFloor);
  ASSERT_EQ(solver.SolveSystem(false), SolvedStatusSolved);

  struct Case {
    Relation* relation;
    bool testSatisfaction;
    SolveStatus filtered;
    bool folded;
    SolveStatus status;
  };
  for (const Case& c :
       {Case{met, false, SolveStatusRigidOrFixed, true, SolveStatusRigidOrFixed},
        Case{unmet, false, SolveStatusRigidOrFixed, true, SolveStatusRigidOrFixed},
        Case{met, true, SolveStatusUndecided, false, SolveStatusSolved},
        Case{unmet, true, SolveStatusRigidOrFixed, true, SolveStatusRigidOrFixed}}) {
    SCOPED_TRACE(std::string(c.relation == met ? "met" : "unmet") +
                 (c.testSatisfaction ? ", tested" : ""));
    const std::vector<Bond*>* bonds = solver.GetRelationBonds(c.relation);
    ASSERT_TRUE(bonds && !bonds->empty());
    ASSERT_FALSE(bonds->front()->IsConfigured());
    SolveStatus status = SolveStatusUndecided;
    std::vector<Bond*> usedBonds;
    std::vector<GeometryBase*> usedGeometries;
    ASSERT_TRUE(solver.FilterNodesForSolveStatus(*bonds, {}, usedBonds, usedGeometries, status,
                                                 c.testSatisfaction));
    EXPECT_TRUE(usedBonds.empty());
    EXPECT_EQ(status, c.filtered);
    EXPECT_EQ(
        solver.UpdateSolveStatusFromNodes(usedBonds, usedGeometries, status, c.testSatisfaction),
        c.folded);
    EXPECT_EQ(status, c.status);
  }
  SolveStatus status = SolveStatusUndecided;
  std::vector<Bond*> usedBonds;
  std::vector<GeometryBase*> usedGeometries;
  EXPECT_FALSE(solver.FilterNodesForSolveStatus({}, std::vector<GeometryBase*>{}, usedBonds,
                                                usedGeometries, status, true));
}

// The three gaps between the floor, the bottom and a land cannot all hold once the whole height
// is driven: the region reported holds exactly the found data of the three relations.
TEST_F(SolverRelationSolveTest, AnOverDefinedSolveNamesTheFoundRelationsAtFault) {
  const auto found = [&](Relation* relation) {
    return FoundData::Create(session, FoundDataTypeRelation, FoundDataStateApply, relation, 0,
                             true);
  };
  FoundData* lower = found(Relate(RelationTypeDistance, kBottom, kFloor));
  FoundData* upper = found(Relate(RelationTypeDistance, kFloor, kLand));
  Relation* height = Relate(RelationTypeDistance, kBottom, kLand);
  FoundData* whole = found(height);
  Fixed(kBottom);

  // At rest nothing is over-defined.
  ASSERT_EQ(solver.SolveSystem(false), SolvedStatusSolved);
  std::vector<OverdefinedRegion> regions;
  ResultType code = ResultTypeFailure;
  solver.GetOverdefinedRegions(regions, &code);
  EXPECT_EQ(code, ResultTypeOk);
  EXPECT_TRUE(regions.empty());

  Bond* driver = solver.GetRelationBonds(height)->front();
  driver->SetRigid(false);
  Add(driver, 1);
  ASSERT_EQ(solver.SolveSystem(false), SolvedStatusOverDefined);
  solver.GetOverdefinedRegions(regions, &code);
  EXPECT_EQ(code, ResultTypeOk);
  ASSERT_EQ(regions.size(), 1u);
  std::vector<FoundData*> named;
  for (const OverdefinedGroup& group : regions.front().groups) {
    EXPECT_EQ(group.marker, -1);
    named.insert(named.end(), group.foundData.begin(), group.foundData.end());
  }
  EXPECT_THAT(named, testing::UnorderedElementsAre(lower, upper, whole));
  EXPECT_EQ(solver.CountOverdefinedRegions(code), 1);

  // Without the solver's regions, found data that are all relaxed name nothing.
  session->SetSolverOverDefinedRegionsUsingAPI(false);
  for (FoundData* data : {lower, upper, whole}) data->SetState(FoundDataStateRelax);
  regions.clear();
  solver.GetOverdefinedRegions(regions, &code);
  EXPECT_EQ(code, ResultTypeFailure);
  EXPECT_TRUE(regions.empty());
}

// A relation's value is read through one variable node on its first bond that carries a value;
// a bond's own node is made anew on each uncached request, which the counter counts.
TEST_F(SolverRelationSolveTest, ValueNodesAreMadeOnceForARelationAndOnRequestForABond) {
  Relation* gap = Relate(RelationTypeDistance, kBottom, kFloor);
  Relation* level = Relate(RelationTypeParallel, kBottom, kLand);
  EXPECT_EQ(solver.GetVNodeForRelation(gap, /*make=*/false), nullptr);
  EXPECT_EQ(solver.GetVNodeForRelation(gap, /*make=*/false), nullptr);
  VNode* value = solver.GetVNodeForRelation(gap, /*make=*/true);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(solver.GetVNodeForRelation(gap, /*make=*/true), value);
  EXPECT_EQ(solver.GetVNodeForRelation(level, /*make=*/true), nullptr);

  Fixed(kBottom);
  ASSERT_EQ(solver.SolveSystem(false), SolvedStatusSolved);
  double measured = 0.0;
  EXPECT_TRUE(solver.GetVariableRelationValue(gap, measured));
  EXPECT_NEAR(std::abs(measured), 6.0, 1e-9);
  EXPECT_FALSE(solver.GetVariableRelationValue(level, measured));

  Bond* bond = solver.GetRelationBonds(gap)->front();
  int made = 0;
  VNode* cached = solver.FindOrMakeVnodeForBond(bond, &made);
  EXPECT_EQ(solver.FindOrMakeVnodeForBond(bond, &made), cached);
  VNode* first = solver.FindOrMakeVnodeForBond(bond, &made, /*uncached=*/true);
  VNode* second = solver.FindOrMakeVnodeForBond(bond, &made, /*uncached=*/true);
  EXPECT_TRUE(first && second && first != second && first != cached);
  EXPECT_EQ(made, 3);
}

// With journalling on, the journal names a bond by the relation that it serves. The solves of
// one solver label the nodes once, however many there are; each configure labels them again.
TEST_F(SolverRelationSolveTest, TheJournalNamesABondByItsRelationOnceForAllSolves) {
  StaticData::Settings().galtorJournalling = true;
  std::FILE* journal = std::tmpfile();
  ASSERT_NE(journal, nullptr);
  const auto labelsWritten = [journal](const std::string& label) {
    std::fflush(journal);
    std::rewind(journal);
    std::string text;
    for (int c = std::fgetc(journal); c != EOF; c = std::fgetc(journal)) text += char(c);
    int count = 0;
    for (auto at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) {
      ++count;
    }
    return count;
  };
  {
    Solver journalled(session, journal, /*noJournal=*/false, kSolverVersion);
    Relation* gap = Relation::CreateBinary(session, RelationTypeDistance, Ref(FaceAt(bar, kBottom)),
                                           Ref(FaceAt(bar, kFloor)));
    ASSERT_NE(gap, nullptr);
    ASSERT_TRUE(journalled.AddRelation(gap, false, nullptr, nullptr));
    const std::string label = "RelationID: " + std::to_string(gap->GetId());
    for (int solve = 0; solve < 2; ++solve) journalled.SolveSystem(false);
    EXPECT_EQ(labelsWritten(label), 1);
    AgreeingHandler handler;
    journalled.TestQZHConfigure(handler);
    EXPECT_EQ(labelsWritten(label), 2);
  }
  std::fclose(journal);
}

TEST(SolverRelationTypes, EachValueRelationBecomesItsDimensionAndTheRestNone) {
  struct Case {
    RelationType relation;
    bool made;
    DimSysDType dimension;
  };
  for (const Case& c : {Case{RelationTypeDistance, true, DimSysDTypeDistance},
                        Case{RelationTypeOffset, true, DimSysDTypeDistance},
                        Case{RelationTypePlanarAngle, true, DimSysDTypeAngle},
                        Case{RelationTypeHalfAngle, true, DimSysDTypeHalfAngle},
                        Case{RelationTypeRadius, true, DimSysDTypeRadius},
                        Case{RelationTypeMinorRadius, true, DimSysDTypeMinorRadius},
                        Case{RelationTypeCoincident, true, DimSysDTypeCoincident},
                        Case{RelationTypeSymmetric, true, DimSysDTypeSymmetric},
                        Case{RelationTypeMidPoint, true, DimSysDTypeMidpoint},
                        Case{RelationTypeEqualCurvature, true, DimSysDTypeEqualCurvature},
                        Case{RelationTypeLength, false, DimSysDTypeArcLength},
                        Case{RelationTypeRigid, false, DimSysDTypeArcLength}}) {
    DimSysDType dimension = DimSysDTypeArcLength;
    EXPECT_EQ(Solver::GetDimSysDTypeForRelationType(c.relation, dimension, {}), c.made)
        << c.relation;
    EXPECT_EQ(dimension, c.dimension) << c.relation;
  }
}

// The radius and coincident rows read the geometry: a torus and an ellipse have a major radius,
// and a circle on a torus winds round its spine once its axis is more than 45 degrees off the
// torus's.
TEST_F(SolverSolveTest, RadiusAndCoincidentRelationsReadTheirGeometry) {
  const SLBUtils& utils = session->GetSLBUtils();
  const auto node = [this](Tag entity) -> GeometryBase* {
    Geometry* geometry = solver.GetOrMakeGeometry({entity, nullptr}, false, true);
    if (!geometry) throw std::runtime_error("The solver took no node.");
    return geometry;
  };
  const auto faceOfClass = [&utils](Tag body, EntityClass wanted) {
    for (const Tag face : BodyFaces(body)) {
      if (utils.GetGeometricClass(face) == wanted) return face;
    }
    throw std::runtime_error("No face of the class.");
  };
  GeometryBase* torus = node(faceOfClass(MakeTorus(5, 1), EntityClass::kTorus));
  GeometryBase* cylinder = node(faceOfClass(MakeCylinder(1, 2), EntityClass::kCylinder));
  GeometryBase* ellipse = node(utils.EllipseCreate({0, 0, 0}, Dir::ZAxis(), Dir::XAxis(), 3, 2));
  const auto circleTilted = [&](double degrees) {
    const double angle = degrees * std::numbers::pi / 180;
    return node(utils.CircleCreate({5, 0, 0}, Dir(0, -std::sin(angle), std::cos(angle)), 1));
  };
  GeometryBase* flat = circleTilted(30);
  GeometryBase* upright = circleTilted(60);
  GeometryBase* lid = floor;

  struct Case {
    RelationType relation;
    std::vector<GeometryBase*> geometries;
    DimSysDType dimension;
  };
  for (const Case& c :
       {Case{RelationTypeRadius, {torus}, DimSysDTypeMajorRadius},
        Case{RelationTypeRadius, {ellipse}, DimSysDTypeMajorRadius},
        Case{RelationTypeRadius, {cylinder}, DimSysDTypeRadius},
        Case{RelationTypeMinorRadius, {torus}, DimSysDTypeMinorRadius},
        Case{RelationTypeCoincident, {torus, flat}, DimSysDTypeCoincident},
        Case{RelationTypeCoincident, {flat, torus}, DimSysDTypeCoincident},
        Case{RelationTypeCoincident, {upright, torus}, DimSysDTypeCoincidentAroundSpine},
        Case{RelationTypeCoincident, {torus, upright}, DimSysDTypeCoincidentAroundSpine},
        Case{RelationTypeCoincident, {upright, lid}, DimSysDTypeCoincident},
        Case{RelationTypeCoincident, {torus, upright, lid}, DimSysDTypeCoincident}}) {
    SCOPED_TRACE(testing::Message() << c.relation << " over " << c.geometries.size());
    DimSysDType dimension = DimSysDTypeArcLength;
    EXPECT_TRUE(Solver::GetDimSysDTypeForRelationType(c.relation, dimension, c.geometries));
    EXPECT_EQ(dimension, c.dimension);
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
