// What the solver's constructions hold under a solve, on the real dimension system and real
// solids: each construction keeps what it names while another face is driven, a thickness is held
// between its two sides whatever their kind, and relations added on trial leave the solver as they
// found it.

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "configure/framework/configure_options.h"
#include "configure/framework/offset_data.h"
#include "features/slotdog.h"
#include "model/datums/coordinate_system.h"
#include "model/parts/profile.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/connector_properties.h"
#include "model/sheet_metal/wrap_cut.h"
#include "model/structures/mirror.h"
#include "solver/constructions/offset_construction.h"
#include "solver/constructions/plate_star_link.h"
#include "solver/constructions/rigid_feature_csys.h"
#include "solver/constructions/rigid_group.h"
#include "solver/constructions/solver_height_locked_bcurve.h"
#include "solver/constructions/solver_mirror.h"
#include "solver/constructions/solver_rigid_feature.h"
#include "solver/constructions/solver_scaled_entity.h"
#include "solver/constructions/solver_slotdog.h"
#include "solver/constructions/solver_wrap_cut.h"
#include "solver/constructions/temporary_relation_addition.h"
#include "solver/core/solver.h"
#include "solver/core/solver_relation.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/bond.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/equal_distance.h"
#include "solver/graph/geometry.h"
#include "solver/operations/operations_manager.h"
#include "support/engine/session_test.h"
#include "support/engine/sheet_metal.h"
#include "toolkit/feature_edits.h"
#include "toolkit/feature_parameters.h"
#include "update/geometry_change.h"

namespace ZELMOUNIT017 {
namespace {

constexpr int kSolverVersion = 530002;

using testing::SizeIs;

MATCHER_P(IsAt, expected, "") { return Vec(arg).IsCoincidentWithin(Vec(expected), 1e-9); }

class HeldConstructionTest : public SessionTest {
 protected:
  // The entity's node, in the solver.
  static Geometry* NodeOf(Solver& solver, Tag entity, Instance* instance = nullptr) {
    Geometry* node = solver.GetOrMakeGeometry({entity, instance}, /*addOffsetConstruction=*/false,
                                              /*acceptAnyClass=*/true);
    if (!node || (!node->DoesGaltorNodeExist() && !node->AddToGaltor())) {
      throw std::runtime_error("The solver refused a node.");
    }
    return node;
  }
  Geometry* NodeOf(Tag entity, Instance* instance = nullptr) {
    return NodeOf(solver, entity, instance);
  }

  // Drags the node along the direction by the distance, from rest.
  static void Drag(Solver& solver, Node* node, const Vec& direction, double distance) {
    DimSys::Bonds drivers;
    if (!solver.GetDimSys()->AddDesiredTranslation(node, direction, drivers) ||
        drivers.size() != 1) {
      throw std::runtime_error("The drag has no single driver.");
    }
    double value = 0.0;
    drivers.front()->GetValue(value);
    drivers.front()->SetValue(value + distance);
    Solve(solver);
  }

  static void Solve(Solver& solver) {
    solver.GetDimSys()->UndoEvaluation(DimSysUndoModeLast);
    solver.GetDimSys()->Evaluate(/*drag=*/nullptr, /*reEvaluateAll=*/false);
  }

  struct Change {
    Vec shift;
    double size = 0.0;  // The first size change: a radius.
  };
  static Change ChangeOf(Solver& solver, const Node* node) {
    TransformMatrix matrix;
    Change change;
    double second = 0.0;
    solver.GetDimSys()->Transform(node, matrix, change.size, second);
    change.shift = Xform(matrix).translation;
    return change;
  }

  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
  DimSys* dimSys = solver.GetDimSys();
};

// ---- Each construction holds what it names

// A plane at z = 2 of a body of its own: the block's top and bottom are images of each other in it.
Tag MidPlaneOf(const ZELMOBody& slab) { return FaceAt(slab.GetTag(), {5, 3, 2}); }

TEST_F(HeldConstructionTest, EachConstructionHoldsWhatItNamesWhileTheTopIsDragged) {
  const ZELMOBody slab{MakeBlock(10, 6, 1, {0, 0, 2})};
  // The mirror records belong to whoever makes them; these live until the last row is done.
  std::vector<std::unique_ptr<SolverMirrorSymmetryPair>> symmetryPairs;
  std::vector<std::unique_ptr<SolverMirrorRigidSymmetryPair>> rigidSymmetryPairs;
  struct Case {
    std::string name;
    // Builds the construction over the block and answers the node that must follow the top.
    std::function<Node*(Solver&)> build;
    Vec expected;  // Its shift when the top rises by 1.
  };
  const std::vector<Case> cases = {
      {"a rigid group carries its other face along",
       [&](Solver& target) -> Node* {
         RigidGroup* group = target.MakeRigidGroup(Refs({top, side}), nullptr);
         return group ? NodeOf(target, side) : nullptr;
       },
       {0, 0, 1}},
      {"a mirror symmetry pair moves the image the other way",
       [&](Solver& target) -> Node* {
         NodeOf(target, top);
         NodeOf(target, bottom);
         NodeOf(target, MidPlaneOf(slab));
         Mirror* mirror = Mirror::Create(session, Ref(MidPlaneOf(slab)), {Ref(top)}, {Ref(bottom)});
         SolverMirrorSymmetryPair* pair =
             SolverMirrorSymmetryPair::Create(&target, {mirror, {Ref(top), Ref(bottom)}});
         symmetryPairs.emplace_back(pair);
         if (!pair || !pair->GetBond() || !pair->IsFor(mirror, {Ref(top), Ref(bottom)}) ||
             pair->IsFor(mirror, {Ref(bottom), Ref(top)})) {
           return nullptr;
         }
         return NodeOf(target, bottom);
       },
       {0, 0, -1}},
      {"a rigid symmetry pair moves the image group the other way",
       [&](Solver& target) -> Node* {
         NodeOf(target, top);
         NodeOf(target, bottom);
         NodeOf(target, MidPlaneOf(slab));
         Mirror* mirror = Mirror::Create(session, Ref(MidPlaneOf(slab)), {Ref(top)}, {Ref(bottom)});
         SolverMirrorRigidSymmetryPair* pair =
             SolverMirrorRigidSymmetryPair::Create(&target, {mirror, {{Ref(top)}, {Ref(bottom)}}});
         rigidSymmetryPairs.emplace_back(pair);
         if (!pair || !pair->IsValid()) return nullptr;
         // Line A runs along the plane's normal and its image against it; line B lies along the
         // plane and its image keeps its direction.
         Dir a1, a2, b1, b2;
         pair->GetLineA1()->GetDirection(a1, true);
         pair->GetLineA2()->GetDirection(a2, true);
         pair->GetLineB1()->GetDirection(b1, true);
         pair->GetLineB2()->GetDirection(b2, true);
         EXPECT_TRUE(a1.IsParallel(Dir::ZAxis()));
         EXPECT_TRUE(a2.IsEqual(-a1));
         EXPECT_TRUE(b2.IsEqual(b1));
         return NodeOf(target, bottom);
       },
       {0, 0, -1}},
      {"an offset of the side from where it stood keeps it there",
       [&](Solver& target) -> Node* {
         auto* offset = new OffsetConstruction(&target, {side}, nullptr);
         offset->AddOffsetConstructionForGeometry(NodeOf(target, side), nullptr, nullptr);
         return offset->TestGetEqualDistanceNode() ? NodeOf(target, side) : nullptr;
       },
       {0, 0, 0}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    Solver rowSolver(session, nullptr, /*noJournal=*/true, kSolverVersion);
    Node* follower = row.build(rowSolver);
    ASSERT_NE(follower, nullptr);
    Geometry* topNode = NodeOf(rowSolver, top);
    Drag(rowSolver, topNode, {0, 0, 1}, 1.0);
    const Vec topShift = ChangeOf(rowSolver, topNode).shift;
    const Vec followerShift = ChangeOf(rowSolver, follower).shift;
    EXPECT_THAT(topShift, IsAt(Vec(0, 0, 1)));
    EXPECT_THAT(followerShift, IsAt(row.expected));
  }
}

// A group that holds no set has nothing to report; the solver's status of it is undecided.
TEST_F(HeldConstructionTest, AGroupWithoutSetsHasNoSolveStatus) {
  std::unique_ptr<RigidGroup> group(RigidGroup::TestCreateRigidGroup(&solver, {}));
  SolveStatus status = SolveStatusSolved;
  EXPECT_FALSE(group->ComputeSolveStatus(session, status));
  EXPECT_EQ(status, SolveStatusUndecided);
  EXPECT_EQ(group->GetDragSet(), nullptr);
  bool canMove = true;
  EXPECT_TRUE(group->IsAbleToMove(canMove));
  EXPECT_FALSE(canMove);
}

// The solver asks for a face's offset when it first reaches the face; a value set before then is
// where the shared distance starts.
TEST_F(HeldConstructionTest, AnOffsetIsAddedOnceWhenTheSolverFirstReachesItsFace) {
  auto* offset = new OffsetConstruction(&solver, {top}, nullptr);  // The solver's.
  offset->SetValue(0.5);
  EXPECT_EQ(offset->TestGetEqualDistanceNode(), nullptr);
  NodeOf(top);

  ResultType code = ResultTypeFailure;
  EXPECT_EQ(solver.AddOffsetConstruction(bottom, &code), nullptr);
  EXPECT_EQ(code, ResultTypeOk);
  code = ResultTypeFailure;
  EXPECT_EQ(solver.AddOffsetConstruction(top, &code), offset);
  EXPECT_EQ(code, ResultTypeOk);
  ASSERT_NE(offset->TestGetEqualDistanceValue(), nullptr);
  double value = 0.0;
  offset->TestGetEqualDistanceValue()->GetValue(value);
  EXPECT_DOUBLE_EQ(value, 0.5);

  const int nodes = dimSys->ListGNodes(nullptr);
  code = ResultTypeFailure;
  EXPECT_EQ(solver.AddOffsetConstruction(top, &code), offset);
  EXPECT_EQ(code, ResultTypeFailure);  // Not written.
  EXPECT_EQ(dimSys->ListGNodes(nullptr), nodes);

  Solve(solver);
  EXPECT_NEAR(std::abs(ChangeOf(solver, NodeOf(top)).shift.z), 0.5, 1e-9);
}

// ---- A thickness lies between its two sides

// Two concentric spherical shells' surfaces, radii 5 and 7: a thickness of 2 between side 1 and
// side 2.
class ThicknessTest : public HeldConstructionTest {
 protected:
  const ZELMOBody inner{MakeSphere(5)};
  const ZELMOBody outer{MakeSphere(7)};
  const Tag innerFace = BodyFaces(inner.GetTag()).front();
  const Tag outerFace = BodyFaces(outer.GetTag()).front();
};

TEST_F(ThicknessTest, ASphericalSideTwoIsHeldFromSideOneAndNotFromACopyOfItself) {
  OffsetDataArray offsets;
  offsets.AddOffsetData(OffsetData({innerFace}, {outerFace}, 2.0, GYX_offset_opposed_c));
  // A later offset over faces made earlier: the value is still the first offset's.
  offsets.AddOffsetData(OffsetData({bottom}, {top}, 4.0, GYX_offset_opposed_c));
  ASSERT_LT(top, innerFace);
  const std::map<Tag, int> dominantSides;
  auto* thickness = new OffsetConstruction(&solver, offsets, OffsetFacesType::kSheetMetalThickness,
                                           session, &dominantSides);
  EXPECT_DOUBLE_EQ(thickness->GetValue(), 2.0);
  const int nodesBefore = dimSys->ListGNodes(nullptr);
  solver.TestAddOffsetConstruction(outerFace);
  EXPECT_THAT(thickness->GetAddedFaces(), testing::UnorderedElementsAre(innerFace, outerFace));
  // The two sides and the distance variable: no frozen sphere.
  EXPECT_EQ(dimSys->ListGNodes(nullptr), nodesBefore + 3);
  Geometry* innerNode = solver.FindGeometry({innerFace, nullptr});
  Geometry* outerNode = solver.FindGeometry({outerFace, nullptr});
  ASSERT_TRUE(innerNode && outerNode);
  EXPECT_TRUE(innerNode->IsFixed());  // The dominant side is held.

  // Both sides stay where they are at rest, and a thicker wall grows only the outer sphere.
  thickness->SetValue(3.0);
  Solve(solver);
  const Change innerChange = ChangeOf(solver, innerNode);
  const Change outerChange = ChangeOf(solver, outerNode);
  EXPECT_NEAR(innerChange.size, 0.0, 1e-9);
  EXPECT_THAT(outerChange.shift, IsAt(Vec(0, 0, 0)));
  EXPECT_NEAR(outerChange.size, 1.0, 1e-9);
}

// ---- A slotdog

TEST_F(HeldConstructionTest, ASlotdogBondsEachTangentEdgeAndStandsEndLinesAtTwoOfThem) {
  const ZELMOBody slotted{MakeBlockWith(10, 6, 4, {SlotInset(3, 7, 3, 1)})};
  const Tag end0 = FaceAt(slotted.GetTag(), {2, 3, 2});
  const Tag end1 = FaceAt(slotted.GetTag(), {8, 3, 2});
  const Tag connector0 = FaceAt(slotted.GetTag(), {5, 2, 2});
  const Tag connector1 = FaceAt(slotted.GetTag(), {5, 4, 2});
  std::vector<Tag> edges;
  std::vector<Vec> points;
  std::vector<Dir> directions;
  ASSERT_TRUE(Slotdog::ComputeTangentGeometry(session, connector0, connector1, end0, end1, edges,
                                              points, directions));
  ASSERT_THAT(edges, SizeIs(4));
  const Slotdog slotdog(7, end0, end1, connector0, connector1, edges, points, directions);

  std::unique_ptr<SolverSlotdog> construction(SolverSlotdog::Create(&solver, slotdog));
  ASSERT_NE(construction, nullptr);
  EXPECT_EQ(construction->GetSlotdogKey(), 7);
  // A tangency for each of the four edges, and two perpendiculars for each of two end lines.
  const std::list<Bond*>& bonds = construction->TestGetBonds();
  ASSERT_THAT(bonds, SizeIs(8));
  EXPECT_TRUE(bonds.front()->IsOfDType(DimSysDTypeTangent));
  EXPECT_TRUE(std::all_of(bonds.begin(), bonds.end(),
                          [](const Bond* bond) { return bond->DoesGaltorNodeExist(); }));

  std::vector<GeometryBase*> lines;
  construction->GetTangentEndLines(lines);
  ASSERT_THAT(lines, SizeIs(2));
  // In edge-tag order: the lines stand at the first and third edges.
  const bool firstIsLower = edges[0] < edges[2];
  for (int index : {0, 1}) {
    const std::size_t entry = (index == 0) == firstIsLower ? 0 : 2;
    Vec location;
    Dir direction;
    ASSERT_TRUE(lines[index]->GetLocation(location, true));
    ASSERT_TRUE(lines[index]->GetDirection(direction, true));
    EXPECT_THAT(location, IsAt(points[entry]));
    EXPECT_TRUE(direction.IsParallel(directions[entry]));
  }
  // The construction answers for its own nodes without asking the solver.
  EXPECT_TRUE(construction->AddSupports(lines.front()));
  EXPECT_TRUE(construction->AddDirectConditions(lines.front()));

  // End data at fewer than three edges is refused with the standard error.
  const Slotdog shortOfEnds(8, end0, end1, connector0, connector1, {edges[0], edges[1]},
                            {points[0], points[1]}, {directions[0], directions[1]});
  EXPECT_THROW(SolverSlotdog::Create(&solver, shortOfEnds), std::out_of_range);
}

// ---- A rigid feature

// A round pocket 2 deep in the lid of a block, made a rigid feature standing on the lid.
class RigidFeatureTest : public HeldConstructionTest {
 protected:
  const ZELMOBody pocketed{MakeBlockWith(10, 10, 5, {RoundInset(5, 5, 2, 3)})};
  const Tag lid = FaceAt(pocketed.GetTag(), {1, 1, 5});
  const Tag wall = FaceAt(pocketed.GetTag(), {7, 5, 4});
  const Tag floor = FaceAt(pocketed.GetTag(), {5, 5, 3});
  FeatureMultipleBodyParameters parameters =
      SingleBodyParameters(session->GetInterfaceVersion(), pocketed.GetTag());
  const Tag pocket =
      ToolkitTopolMakeFeat(parameters, {wall, floor}, {1, 2}, 2, 1,
                           {.unders = {lid}, .under_labels = {1}, .type = GYX_feat_rigid_c});
};

TEST_F(RigidFeatureTest, APlanarUnderGetsANormalFrameOfTwoLinesWhereTheFeatureStands) {
  ASSERT_NE(pocket, kNullTag);
  std::unique_ptr<SolverRigidFeature> feature(
      SolverRigidFeature::CreateSolverRigidFeature(session, &solver, pocket, false));
  ASSERT_NE(feature, nullptr);
  EXPECT_EQ(feature->GetUnder(), lid);
  // Without a coordinate system or its attribute there is no feature frame.
  EXPECT_EQ(feature->GetRigidFeatureFCS(), nullptr);
  ASSERT_NE(feature->GetRigidGroup(), nullptr);
  EXPECT_EQ(feature->GetFeatureSet(), feature->GetRigidGroup()->GetBodyLevelSet(nullptr));
  EXPECT_EQ(NodeOf(wall)->GetSet(), feature->GetFeatureSet());
  EXPECT_EQ(NodeOf(floor)->GetSet(), feature->GetFeatureSet());

  feature->MakeRigidFeatureNCS(session, &solver);
  const RigidFeatureCSys* ncs = feature->GetRigidFeatureNCS();
  ASSERT_NE(ncs, nullptr);
  feature->MakeRigidFeatureNCS(session, &solver);
  EXPECT_EQ(feature->GetRigidFeatureNCS(), ncs);

  // The lid's own node stands for it: two lines through the pocket's centre on the lid, no plane
  // and no origin, both in the feature's set.
  EXPECT_EQ(ncs->GetOrigin(), nullptr);
  EXPECT_EQ(ncs->GetConstructionSurfaceNormPlane(), nullptr);
  GeometryBase* xLine = ncs->GetXAxis();
  GeometryBase* zLine = ncs->GetZAxis();
  ASSERT_TRUE(xLine && zLine);
  Vec location;
  Dir along;
  ASSERT_TRUE(zLine->GetLocation(location, true) && zLine->GetDirection(along, true));
  EXPECT_THAT(location, IsAt(Vec(5, 5, 5)));
  EXPECT_TRUE(along.IsParallel(Dir::ZAxis()));
  ASSERT_TRUE(xLine->GetDirection(along, true));
  EXPECT_NEAR(Vec(along).z, 0.0, 1e-12);
  EXPECT_EQ(xLine->GetSet(), feature->GetFeatureSet());
  EXPECT_EQ(zLine->GetSet(), feature->GetFeatureSet());

  // Rules name the frame: a keep-rigid rule its normal frame's axes, an origin the Z line and its
  // direction where the frame has no origin, and nothing for another feature.
  Vec direction;
  EXPECT_EQ(feature->GetFrameGeometry(pocket, CSysRuleTypeXAxis, direction, RuleTypeKeepRigid),
            xLine);
  EXPECT_EQ(feature->GetFrameGeometry(pocket, CSysRuleTypeYAxis, direction, RuleTypeKeepRigid),
            nullptr);
  EXPECT_EQ(feature->GetFrameGeometry(pocket, CSysRuleTypeOrigin, direction, RuleTypeDoNotMove),
            zLine);
  EXPECT_TRUE(Dir(direction).IsParallel(Dir::ZAxis()));
  EXPECT_EQ(feature->GetFrameGeometry(lid, CSysRuleTypeXAxis, direction, RuleTypeKeepRigid),
            nullptr);

  // The frame holds: dragging the lid carries the pocket's faces and its frame with it.
  Drag(solver, NodeOf(lid), {0, 0, 1}, 1.0);
  EXPECT_THAT(ChangeOf(solver, NodeOf(floor)).shift, IsAt(Vec(0, 0, 1)));
  EXPECT_THAT(ChangeOf(solver, zLine).shift, IsAt(Vec(0, 0, 1)));
}

// The feature's coordinate system is gone and its attribute stays: the feature frame is made
// from the attribute, with an origin point and a line for each axis the attribute marks.
TEST_F(RigidFeatureTest, AnAttributeThatMarksOnlyXGivesAnOriginAndOneLine) {
  ASSERT_NE(pocket, kNullTag);
  CoordinateSystem* system = CoordinateSystem::Create(session, pocket);
  ASSERT_NE(system, nullptr);
  ASSERT_TRUE(system->ValidateAndSetOrigin({1, 1, 5}));
  ASSERT_TRUE(system->SetDirections(&Dir::XAxis(), nullptr, nullptr));
  system->Destroy();
  const Tag attribute = CoordinateSystem::FindAttribute(session, pocket);
  ASSERT_NE(attribute, kNullTag);

  std::unique_ptr<SolverRigidFeature> feature(
      SolverRigidFeature::CreateSolverRigidFeature(session, &solver, pocket, false));
  ASSERT_NE(feature, nullptr);
  const RigidFeatureCSys* fcs = feature->GetRigidFeatureFCS();
  ASSERT_NE(fcs, nullptr);
  EXPECT_EQ(fcs->GetCSysAttrib(), attribute);
  EXPECT_EQ(fcs->GetConstrainingType(), CoordinateSystemConstrainingTypeFree);
  EXPECT_EQ(fcs->GetYAxis(), nullptr);
  EXPECT_EQ(fcs->GetZAxis(), nullptr);
  GeometryBase* origin = fcs->GetOrigin();
  GeometryBase* xLine = fcs->GetXAxis();
  ASSERT_TRUE(origin && xLine);
  Vec location;
  Dir along;
  ASSERT_TRUE(origin->GetLocation(location, true));
  EXPECT_THAT(location, IsAt(Vec(1, 1, 5)));
  ASSERT_TRUE(xLine->GetLocation(location, true) && xLine->GetDirection(along, true));
  EXPECT_THAT(location, IsAt(Vec(1, 1, 5)));
  EXPECT_TRUE(along.IsParallel(Dir::XAxis()));
  // Both stand in the feature's set, and rules other than keep-rigid name the line.
  EXPECT_EQ(origin->GetSet(), feature->GetFeatureSet());
  EXPECT_EQ(xLine->GetSet(), feature->GetFeatureSet());
  Vec direction;
  EXPECT_EQ(feature->GetFrameGeometry(pocket, CSysRuleTypeXAxis, direction, RuleTypeDoNotMove),
            xLine);
}

// ---- A wrap cut across a bend

// A wrap cut through both ends of an L bracket, whose joint has neutral factor 0.5: the bend has
// inner radius 3 and the sheet is 2 thick, so its neutral arc is (3 + 0.5 * 2) * pi / 2.
class WrapCutTest : public HeldConstructionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ConnectorProperties(session, bracket.joint).SetConnectorNeutralFactor(0.5));
    // Wrap cuts belong to the second configure algorithm, whose connectors have both cylinders.
    session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
    session->SetAllowCallbackBendConstructions(true);
    wrapCut = WrapCut::Create(session, Refs({bracket.footEnd, bracket.wallTop}), result);
    ASSERT_NE(wrapCut, nullptr) << result;
    solver.AddPlate2(bracket.foot, nullptr);
    solver.AddPlate2(bracket.wall, nullptr);
    solver.AddConnector(bracket.joint, nullptr);
    NodeOf(bracket.footEnd);
    NodeOf(bracket.wallTop);
  }

  static constexpr double kArc = (kSheetBendRadius + 0.5 * kSheetThickness) * std::numbers::pi / 2;

  SheetMetalBracket bracket;
  WrapCut* wrapCut = nullptr;
};

TEST_F(WrapCutTest, TheChildPlateIsUnrolledOneNeutralArcBeyondTheBend) {
  ResultType built = ResultTypeFailure;
  solver.AddWrapCut(wrapCut, {}, built);
  ASSERT_EQ(built, ResultTypeOk);
  SolverWrapCut* flattened = solver.FindSolverWrapCut(wrapCut);
  ASSERT_NE(flattened, nullptr);
  const Tag base = flattened->GetBasePlate();
  ASSERT_TRUE(base == bracket.foot || base == bracket.wall);
  const Tag child = base == bracket.foot ? bracket.wall : bracket.foot;
  EXPECT_EQ(flattened->GetPlateStarLink(base), nullptr);
  EXPECT_EQ(flattened->GetSinglePlateStar(base), nullptr);

  // The bend as measured, and the unrolling equation over its angle and its flat length.
  const PlateStarLink* link = flattened->GetPlateStarLink(child);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetParentPlate(), base);
  EXPECT_DOUBLE_EQ(link->GetBendRadius(), kSheetBendRadius);
  EXPECT_DOUBLE_EQ(link->GetThickness(), kSheetThickness);
  EXPECT_DOUBLE_EQ(link->GetNeutralFactor(), 0.5);
  EXPECT_NEAR(std::abs(link->GetBendAngle()), std::numbers::pi / 2, 1e-9);
  EXPECT_NEAR(link->GetNeutralArcLength(), kArc, 1e-9);
  ASSERT_THAT(link->TestGetBondArray(), SizeIs(2));
  double flatLength = 0.0;
  link->TestGetBondArray()[1]->GetValue(flatLength);
  EXPECT_NEAR(flatLength, kArc, 1e-9);
  EXPECT_NE(link->TestGetLinearEquation(), nullptr);
  ASSERT_NE(flattened->GetSinglePlateStar(child), nullptr);

  // One behaviour axis for the joint, a copy of the flattened parent frame's axis line.
  GeometryBase* behaviourAxis = nullptr;
  GeometryBase* flattenedAxis = nullptr;
  ASSERT_TRUE(flattened->GetBehaviourSetAxisAndCopyForConnector(bracket.joint, behaviourAxis,
                                                                flattenedAxis));
  EXPECT_EQ(flattenedAxis, link->GetFlattenedParentFrame().axisLine);
  EXPECT_EQ(behaviourAxis->GetSet(), flattened->TestGetBehaviourSet());

  // The base plate's end is its own node in flattened space; the child's end is a copy carried
  // into the flat pattern: past the bend's start by the neutral arc and the plate's flat length.
  const Tag baseEnd = base == bracket.foot ? bracket.footEnd : bracket.wallTop;
  const Tag childEnd = base == bracket.foot ? bracket.wallTop : bracket.footEnd;
  EXPECT_EQ(flattened->GetOrMakeGeometryForSLBEntityInFlattenedSpace(baseEnd, NodeOf(baseEnd)),
            NodeOf(baseEnd));
  GeometryBase* copy =
      flattened->GetOrMakeGeometryForSLBEntityInFlattenedSpace(childEnd, NodeOf(childEnd));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, NodeOf(childEnd));
  EXPECT_EQ(flattened->GetOrMakeGeometryForSLBEntityInFlattenedSpace(childEnd, NodeOf(childEnd)),
            copy);
  Vec location;
  Dir normal;
  ASSERT_TRUE(copy->GetLocation(location, true) && copy->GetNormal(normal, true));
  // The bend starts at x = 5 on the foot and at z = 5 on the wall; the wall is 25 long beyond it
  // and the foot 35.
  if (base == bracket.foot) {
    EXPECT_NEAR(location.x, 5 - kArc - 25, 1e-9);
    EXPECT_TRUE(normal.IsParallel(Dir::XAxis()));
  } else {
    EXPECT_NEAR(location.z, 5 + kArc + 35, 1e-9);
    EXPECT_TRUE(normal.IsParallel(Dir::ZAxis()));
  }
  GeometryBase* faceNode = nullptr;
  GeometryBase* behaviourCopy = nullptr;
  EXPECT_TRUE(flattened->GetThicknessFaceAndCopyGeometries(childEnd, faceNode, behaviourCopy));
  EXPECT_EQ(faceNode, NodeOf(childEnd));
  EXPECT_EQ(behaviourCopy->GetSet(), flattened->TestGetBehaviourSet());
}

// ---- Profile wires: scaled entities and offset sides

// Two profile wires in the plane z = 0: a line along y through (4, 0), and a line along x from the
// scale centre at the origin. The drag-scale-value operation names the centre.
class ProfileWireTest : public HeldConstructionTest {
 protected:
  void SetUp() override {
    upright = MakeWire({4, 0, 0}, Dir::YAxis(), 3);
    fromCentre = MakeWire({0, 0, 0}, Dir::XAxis(), 2);
    session->GetOperationsManager()->CreateSolverDragScaleValue(session, {upright}, {0, 0, 0});
  }

  Tag MakeWire(const Vec& start, const Dir& along, double length) {
    std::vector<Tag> made;
    const Tag wire =
        utils.CurvesMakeWireBody({utils.LineCreate(start, along)}, {{0, length}}, false, &made);
    Profile::Create(session, {ZELMOBody(wire)}, {}, Dir::ZAxis(), Dir::XAxis());
    return made.front();
  }

  Tag VertexOf(Tag edge, const Vec& position) {
    std::vector<Tag> ends;
    utils.GetEdgeVertices(edge, ends);
    for (Tag end : ends) {
      Vec at;
      if (utils.VertexGetPosition(end, at) && at.IsCoincidentWithin(position, 1e-9)) return end;
    }
    throw std::runtime_error("No vertex there.");
  }

  Tag upright = kNullTag;
  Tag fromCentre = kNullTag;
};

TEST_F(ProfileWireTest, EdgesAndVerticesMoveWithTheScaleAndTheCentreStays) {
  using Type = SolverScaledEntity::SolverScaledEntityType;
  const Tag corner = VertexOf(upright, {4, 3, 0});
  const Tag atCentre = VertexOf(fromCentre, {0, 0, 0});
  std::unique_ptr<SolverScaledEntity> edge(SolverScaledEntity::Create(&solver, upright, {}));
  std::unique_ptr<SolverScaledEntity> vertex(SolverScaledEntity::Create(&solver, corner, {}));
  std::unique_ptr<SolverScaledEntity> centre(SolverScaledEntity::Create(&solver, atCentre, {}));
  ASSERT_TRUE(edge && vertex && centre);
  EXPECT_EQ(edge->TestGetScaledEntityType(), Type::SolverScaledEntityTypeLinearEdge);
  EXPECT_EQ(vertex->TestGetScaledEntityType(), Type::SolverScaledEntityTypeVertex);
  EXPECT_EQ(SolverScaledEntity::Create(&solver, top, {}), nullptr);  // A face scales no value.

  // The edge is held 4 from the centre and the vertex 5, each as a scaled distance; the vertex at
  // the centre is only fixed.
  std::vector<Bond*> scaled;
  ASSERT_EQ(edge->GetScaledBonds(scaled), 1);
  ASSERT_EQ(vertex->GetScaledBonds(scaled), 1);
  double value = 0.0;
  scaled[0]->GetValue(value);
  EXPECT_NEAR(value, 4.0, 1e-9);
  scaled[1]->GetValue(value);
  EXPECT_NEAR(value, 5.0, 1e-9);
  EXPECT_EQ(centre->GetScaledBonds(scaled), 0);
  EXPECT_TRUE(centre->TestGetBonds().empty());
  EXPECT_TRUE(centre->TestGetConstructionGeometries().empty());
  EXPECT_TRUE(NodeOf(atCentre)->IsFixed());

  // At scale 2 the edge stands 8 from the centre, parallel to itself, and the vertex twice as far
  // along its ray.
  solver.SetScalingValue(2.0);
  Solve(solver);
  EXPECT_THAT(ChangeOf(solver, NodeOf(upright)).shift, IsAt(Vec(4, 0, 0)));
  EXPECT_THAT(ChangeOf(solver, NodeOf(corner)).shift, IsAt(Vec(4, 3, 0)));
  EXPECT_THAT(ChangeOf(solver, NodeOf(atCentre)).shift, IsAt(Vec(0, 0, 0)));
}

// ---- A height-locked B-curve

// A profile arch from (0, 0, 0) over (2, 2, 0) to (4, 0, 0) in the plane z = 0. The block's corner
// at the origin is a vertex of another body on the arch's start.
class HeightLockedBcurveTest : public HeldConstructionTest {
 protected:
  void SetUp() override {
    BcurveData arch;
    arch.degree = 2;
    arch.vertices = {{0, 0, 0}, {2, 2, 0}, {4, 0, 0}};
    arch.knots = {0, 0, 0, 1, 1, 1};
    arch.interval = {0, 1};
    std::vector<Tag> made;
    const Tag wire = utils.CurvesMakeWireBody({utils.BCurveCreate(arch)}, {{0, 1}}, false, &made);
    Profile::Create(session, {ZELMOBody(wire)}, {}, Dir::ZAxis(), Dir::XAxis());
    edge = made.front();
    std::vector<Tag> ends;
    utils.GetEdgeVertices(edge, ends);
    ASSERT_THAT(ends, SizeIs(2));
    Vec at;
    ASSERT_TRUE(utils.VertexGetPosition(ends[0], at));
    start = at.IsCoincidentWithin(Vec(0, 0, 0), 1e-9) ? ends[0] : ends[1];
    end = start == ends[0] ? ends[1] : ends[0];
  }

  Tag edge = kNullTag;
  Tag start = kNullTag;
  Tag end = kNullTag;
  const Tag corner = VertexAt(block.GetTag(), {0, 0, 0});
};

TEST_F(HeightLockedBcurveTest, EndPointsAndTangentLinesStandAtTheEdgesOwnEnds) {
  std::unique_ptr<SolverHeightLockedBcurve> curve(
      SolverHeightLockedBcurve::Create(&solver, edge, kNullTag, kNullTag, 0, 0));
  ASSERT_NE(curve, nullptr);

  // A coincident vertex of another body gets the end point of the edge's own vertex.
  GeometryBase* startPoint = curve->GetOrMakeVertexControlPointGeom(corner);
  ASSERT_NE(startPoint, nullptr);
  EXPECT_THAT(curve->TestGetVertexGeometries(),
              testing::ElementsAre(testing::Pair(start, startPoint)));
  EXPECT_EQ(curve->GetOrMakeVertexControlPointGeom(start), startPoint);
  EXPECT_EQ(curve->GetOrMakeVertexControlPointGeom(corner), startPoint);
  EXPECT_EQ(curve->TestGetConstructionGeometries().size(), 1u);

  // The second end brings the line through both.
  GeometryBase* endPoint = curve->GetOrMakeVertexControlPointGeom(end);
  ASSERT_NE(endPoint, nullptr);
  EXPECT_EQ(curve->TestGetConstructionGeometries().size(), 3u);
  EXPECT_THAT(curve->TestGetBonds(), SizeIs(4));

  // Tangents point into the edge at both ends.
  Dir tangent;
  EXPECT_EQ(curve->TestFindTangentAtVertexPosition(start, tangent), 0);
  EXPECT_TRUE(tangent.IsEqual(Dir(1, 1, 0)));
  EXPECT_EQ(curve->TestFindTangentAtVertexPosition(end, tangent), 1);
  EXPECT_TRUE(tangent.IsEqual(Dir(-1, 1, 0)));
  EXPECT_EQ(curve->TestFindTangentAtVertexPosition(VertexAt(block.GetTag(), {10, 6, 4}), tangent),
            -1);

  GeometryBase* line = curve->GetOrMakeTangentGeomAtVertexPosition(corner);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(curve->GetOrMakeTangentGeomAtVertexPosition(start), line);
  std::vector<GeometryBase*> tangents;
  curve->GetTangentGeoms(tangents);
  EXPECT_THAT(tangents, testing::ElementsAre(line));
  Vec location;
  Dir along;
  ASSERT_TRUE(line->GetLocation(location, true) && line->GetDirection(along, true));
  EXPECT_THAT(location, IsAt(Vec(0, 0, 0)));
  EXPECT_TRUE(along.IsParallel(Dir(1, 1, 0)));

  // A solve that moves nothing records a zero translation at each end and reports no change.
  Solve(solver);
  GeometryChangeForUpdate change;
  EXPECT_FALSE(curve->SetupGeometryChangeForGYX(change));
  const std::map<Tag, Vec>& moved = change.GetBcurveChangedData().GetBcurveEndEntityTransforms();
  ASSERT_THAT(moved, SizeIs(2));
  for (const auto& [vertex, translation] : moved) EXPECT_THAT(translation, IsAt(Vec(0, 0, 0)));
}

// ---- The components of round geometry

TEST_F(HeldConstructionTest, EachSubtypeOfEachRoundNodeRecordsItsComponentsMainFirst) {
  struct Case {
    std::string name;
    GeometryBase* base;
    GeometrySubtype subtype;
    std::vector<DimSysGType> made;  // Empty: nothing is made.
  };
  const auto added = [](GeometryBase* node) {
    node->AddToGaltor();
    return node;
  };
  GeometryBase* torus = added(GTorus::Create(dimSys, {0, 0, 0}, Dir::ZAxis(), 5, 1));
  GeometryBase* circle = added(GCircle::Create(dimSys, {0, 0, 0}, 2, Dir::ZAxis()));
  GeometryBase* cylinder = added(GCylinder::Create(dimSys, {0, 0, 0}, Dir::ZAxis(), 2));
  GeometryBase* plane = added(GPlane::Create(dimSys, {0, 0, 0}, Dir::ZAxis()));
  const std::vector<Case> cases = {
      {"a torus's centre",
       torus,
       GeometrySubtype::kCentre,
       {DimSysGTypePoint, DimSysGTypeCircle, DimSysGTypePlane}},
      {"a torus's plane", torus, GeometrySubtype::kPlane, {DimSysGTypePlane, DimSysGTypeCircle}},
      {"a circle's centre", circle, GeometrySubtype::kCentre, {DimSysGTypePoint, DimSysGTypePlane}},
      {"a circle's plane", circle, GeometrySubtype::kPlane, {DimSysGTypePlane}},
      {"a cylinder's centre", cylinder, GeometrySubtype::kCentre, {DimSysGTypeLine}},
      {"a cylinder's plane", cylinder, GeometrySubtype::kPlane, {}},
      {"a plane's axis", plane, GeometrySubtype::kAxis, {}},
      {"a torus's boundary", torus, GeometrySubtype::kWhole, {}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    std::vector<GeometryBase*> made;
    ASSERT_TRUE(solver.MakeConstructionGeometryBasedonGeometrySubtype(row.base, row.subtype, made));
    std::vector<DimSysGType> types;
    for (const GeometryBase* node : made) {
      DimSysGType type = DimSysGTypeSet;
      node->GetGType(type);
      types.push_back(type);
      EXPECT_TRUE(node->DoesGaltorNodeExist());
    }
    EXPECT_EQ(types, row.made);
    EXPECT_EQ(solver.TestFindConstructionGeometry(row.base, row.subtype),
              made.empty() ? nullptr : made.front());
  }
}

// ---- Which side of its partner an offset lies on

TEST_F(ProfileWireTest, AProfileLineIsOffsetToTheSideItsFrameNames) {
  Profile* profile = nullptr;
  ASSERT_TRUE(session->IsProfileEntity(upright, &profile) && profile);
  GeometryBase* profilePlane = solver.GetOrMakeProfilePlane(profile);
  ASSERT_NE(profilePlane, nullptr);
  Geometry* line = NodeOf(upright);
  // The line runs along y in the plane z = 0, so its in-plane normal is +x.
  for (const double side : {1.0, -1.0}) {
    SCOPED_TRACE(side);
    const OffsetConstruction::OffsetFrames frames = {{upright, {{4, 1, 0}, Dir(side, 0, 0)}}};
    const auto* offset = new OffsetConstruction(&solver, {upright}, &frames);  // The solver's.
    const DimSysHalfSpace expected = side > 0 ? DimSysHalfSpaceNegative : DimSysHalfSpacePositive;
    EXPECT_TRUE(
        offset->TestComputeGLRHalfSpaceForNegativeOffsetDistance(line, profilePlane, expected));
  }
  // Without a frame the side cannot be told.
  const auto* unframed = new OffsetConstruction(&solver, {upright}, nullptr);
  EXPECT_TRUE(unframed->TestComputeGLRHalfSpaceForNegativeOffsetDistance(line, profilePlane,
                                                                         DimSysHalfSpaceNone));
}

// ---- Relations on trial

class RelationTrialTest : public HeldConstructionTest {
 protected:
  Relation* Parallel(ReferenceBase* first, ReferenceBase* second) {
    ResultType refusal = ResultTypeOk;
    Relation* relation = Relation::Create(session, RelationTypeParallel,
                                          std::vector<ReferenceBase*>{first, second}, &refusal);
    if (!relation) throw std::runtime_error("The relation was refused: " + std::to_string(refusal));
    return relation;
  }

  // The bonds that the solver made for the relation; none without a record.
  std::vector<Bond*> BondsOf(Relation* relation) {
    const SolverRelation* record = solver.GetSolverRelation(relation);
    return record ? record->GetBonds() : std::vector<Bond*>{};
  }
  static bool AnyInSolver(const std::vector<Bond*>& bonds) {
    return std::any_of(bonds.begin(), bonds.end(),
                       [](const Bond* bond) { return bond && bond->DoesGaltorNodeExist(); });
  }
};

TEST_F(RelationTrialTest, AFirstReferenceOutsideTheSolverIsRefusedWithoutTouchingIt) {
  Relation* relation = Parallel(Ref(top), Ref(bottom));
  EXPECT_EQ(TemporaryRelationAddition::Create(&solver, relation), nullptr);
  EXPECT_EQ(solver.FindGeometry({top, nullptr}), nullptr);
  EXPECT_EQ(solver.FindGeometry({bottom, nullptr}), nullptr);
  EXPECT_EQ(solver.GetSolverRelation(relation), nullptr);
}

TEST_F(RelationTrialTest, AFreeFurtherReferenceIsHeldFixedForTheTrialAndGetsItsNodeBack) {
  Geometry* topNode = NodeOf(top);
  Geometry* bottomNode = NodeOf(bottom);
  ASSERT_FALSE(bottomNode->IsFixed());
  Relation* relation = Parallel(Ref(top), Ref(bottom));

  std::unique_ptr<TemporaryRelationAddition> trial(
      TemporaryRelationAddition::Create(&solver, relation));
  ASSERT_NE(trial, nullptr);
  Geometry* held = solver.FindGeometry({bottom, nullptr});
  ASSERT_NE(held, bottomNode);
  EXPECT_TRUE(held->IsFixed());
  EXPECT_TRUE(trial->GetMadeNodes().empty());
  EXPECT_EQ(trial->GetReplacedNodes().at({bottom, nullptr}), bottomNode);
  const std::vector<Bond*> bonds = BondsOf(relation);
  EXPECT_FALSE(bonds.empty());
  EXPECT_TRUE(AnyInSolver(bonds));

  trial.reset();
  EXPECT_FALSE(AnyInSolver(bonds));
  EXPECT_EQ(solver.FindGeometry({top, nullptr}), topNode);
  EXPECT_EQ(solver.FindGeometry({bottom, nullptr}), bottomNode);
  EXPECT_FALSE(bottomNode->IsFixed());
  EXPECT_FALSE(held->DoesGaltorNodeExist());
  EXPECT_EQ(solver.GetSolverRelation(relation), nullptr);
}

TEST_F(RelationTrialTest, AFreeFurtherReferenceOfAnInstanceRefusesTheTrial) {
  const ZELMOBody placed{MakeBlock(2, 2, 2, {20, 0, 0})};
  const Tag placedTop = FaceAt(placed.GetTag(), {21, 1, 2});
  Instance* instance = Instance::Create(session, placed);
  Instance* held = Instance::Create(session, block);
  NodeOf(top, held);
  Geometry* placedNode = NodeOf(placedTop, instance);
  Relation* relation = Parallel(Ref(top, held), Ref(placedTop, instance));
  EXPECT_EQ(TemporaryRelationAddition::Create(&solver, relation), nullptr);
  {
    bool ok = true;
    const TemporaryRelationAddition refused(&solver, relation, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(refused.GetReplacedNodes().empty());
    EXPECT_EQ(solver.FindGeometry({placedTop, instance}), placedNode);
  }
  EXPECT_EQ(solver.FindGeometry({placedTop, instance}), placedNode);
  EXPECT_FALSE(placedNode->IsFixed());
  EXPECT_EQ(solver.GetSolverRelation(relation), nullptr);
}

TEST_F(RelationTrialTest, DeletingTheKeptTrialsLeavesNoneOfTheirBondsOrNodes) {
  NodeOf(top);
  Relation* withSide = Parallel(Ref(top), Ref(side));
  Relation* withBottom = Parallel(Ref(top), Ref(bottom));
  std::vector<TemporaryRelationAddition*> kept = {
      TemporaryRelationAddition::Create(&solver, withBottom),
      TemporaryRelationAddition::Create(&solver, withSide)};
  ASSERT_THAT(kept, testing::Each(testing::NotNull()));
  // A reference without a node gets a fixed one for the trial.
  EXPECT_THAT(kept[0]->GetMadeNodes(), testing::ElementsAre(RefDefPair{bottom, nullptr}));
  Geometry* made = solver.FindGeometry({bottom, nullptr});
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsFixed());
  std::vector<Bond*> bonds = BondsOf(withBottom);
  const std::vector<Bond*> sideBonds = BondsOf(withSide);
  bonds.insert(bonds.end(), sideBonds.begin(), sideBonds.end());
  EXPECT_EQ(bonds.size(), 2u);
  EXPECT_TRUE(std::all_of(bonds.begin(), bonds.end(),
                          [](const Bond* bond) { return bond->DoesGaltorNodeExist(); }));

  TemporaryRelationAddition::DeleteTemporaryRelationAdditions(kept);
  EXPECT_TRUE(kept.empty());
  EXPECT_FALSE(AnyInSolver(bonds));
  EXPECT_EQ(solver.FindGeometry({bottom, nullptr}), nullptr);
  EXPECT_EQ(solver.FindGeometry({side, nullptr}), nullptr);
  EXPECT_FALSE(made->DoesGaltorNodeExist());
  EXPECT_NE(solver.FindGeometry({top, nullptr}), nullptr);
}

}  // namespace
}  // namespace ZELMOUNIT017
