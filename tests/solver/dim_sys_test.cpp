/*
 * Runs the dimension system on small solids: faces become nodes, bonds and rules tie them
 * together, a driver is stepped, and the resulting shifts and statuses are read back. Where the
 * system has to ask its user something, a recording extension answers; it can add bonds or rules
 * in the middle of a configure, refuse, or abort. The extension must be installed before the call
 * whose questions it should see. The last tests need no bar: they cover the numbering and
 * ownership of nodes, the nesting of call contexts, and the folding of statuses.
 */
#include <cstdio>
#include <functional>
#include <numbers>

#include "foundation/geometry_change_bits.h"
#include "solver/core/qzh_emulator.h"
#include "solver/graph/call_context.h"
#include "solver/graph/dim_sys_utils.h"
#include "solver/graph/rule_node.h"
#include "solver/graph/special_bonds.h"
#include "solver/graph_test.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsSupersetOf;
using ZELMO::StaticData;

// Writes down what the solver asks, and answers as the test has set it up.
class Builder final : public DimSysUserExtension {
 public:
  bool AddSupportsForRTNode(RTNode*) override { return true; }
  bool AddSupportsForLoop(LoopGeometry*) override { return true; }
  bool AddSupportsForGeometry(Geometry* geometry) override {
    // These two hold only inside the solver's own configure. The test that drives QZHEmulator asks
    // the same question without one and switches the flag off.
    if (inSolversConfigure) {
      EXPECT_EQ(geometry->GetDimSys()->GetCurrentSupportsGeometry(), geometry);
      EXPECT_TRUE(geometry->GetDimSys()->IsConfigureActive());
    }
    // Recorded before the answer is worked out, so a geometry whose supports are refused is in the
    // list too.
    supported.push_back(geometry);
    return addSupports(geometry);
  }
  bool AddSupportsForGeometryBase(GeometryBase*) override { return true; }
  bool AddDirectConditionsForGeometry(Geometry*) override { return true; }
  bool AddDirectConditionsForGeometryBase(GeometryBase*) override { return true; }
  bool NotifyGeometryAdded(GeometryBase* geometry) override {
    added.push_back(geometry);
    return true;
  }
  RuleNode* NextRule() override {
    // Offers the first rule in list order that is still undecided and whose geometry is all
    // excited. A decided rule is not offered again, which lets the asking come to an end; a rule
    // on geometry that stays unexcited is never handed out and keeps its unknown status.
    for (RuleNode* rule : rules) {
      if (rule->GetImposedStatus() == DimSysRuleStatusUnknown && rule->HasOnlyExcitedGeometry())
        return rule;
    }
    return nullptr;
  }
  // Start and end are written as brackets, so one string shows both how often an assessment ran
  // and that each start had its end.
  void RuleAssessmentStart() override { assessments += '('; }
  void RuleAssessmentEnd() override { assessments += ')'; }
  bool CheckAbort(DimSysAbortCode code) override {
    // The position is noted whether or not the answer is an abort, and each call overwrites the
    // one before. A test sees the last position reached.
    position = DimSysUtils::DimSysAbortCodeToCodePosition(code);
    return !abort;
  }
  GeometryBase* FindGeometry(Tag, Instance*) override { return nullptr; }
  void CollectAdditionalCurveDataForGeometry(Geometry*) override {}

  // Agrees unless a test puts its own function here.
  std::function<bool(Geometry*)> addSupports = [](Geometry*) { return true; };
  std::vector<RuleNode*> rules;
  bool abort = false;
  bool inSolversConfigure = true;

  std::vector<GeometryBase*> added;
  std::vector<Geometry*> supported;
  std::string assessments;
  CodePosition position = CodePositionNone;
};

// A bar with a groove along its top, which leaves two coplanar lands.
class DimSysTest : public GraphTest {
 protected:
  // Makes a rule with one type on one node and puts it into the solver.
  RuleNode* Rule(DimSysRuleType type, GNode* node, double priority = 0.0) {
    return Added(RuleNode::Create(dimSys, {{node}}, {type}, {}, priority));
  }

  // The points are x and z of the profile and 8 is the length in y. The lands lie at z = 10 for x
  // from 0 to 10 and from 20 to 30, and the floor of the groove at z = 6 between them.
  const Tag bar = MakeProfiledBar(
      {{0, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 6}, {10, 6}, {10, 10}, {0, 10}}, 8);
  Geometry* left = NodeOf(FaceAt(bar, {5, 4, 10}));
  Geometry* right = NodeOf(FaceAt(bar, {25, 4, 10}));
  Geometry* floor = NodeOf(FaceAt(bar, {15, 4, 6}));
  Geometry* bottom = NodeOf(FaceAt(bar, {15, 4, 0}));
  // The last node to be made. A test below relies on it when it compares creation ids, so a node
  // added after it would upset that test.
  Geometry* end = NodeOf(FaceAt(bar, {30, 4, 5}));
  Builder builder;
};

TEST_F(DimSysTest, ADraggedSetTakesItsCoplanarPartnerAlongAndNothingElse) {
  Set* set = SetOf({left, floor});
  Bond* driver = DragAlong(set, {0, 0, 1});
  // The list goes in holding the driver and must come back with the one new bond only: a
  // successful AddBonds replaces the contents and does not append.
  DimSys::Bonds bonds{driver};
  ASSERT_TRUE(dimSys->AddBonds({ZOBRelationshipTypeCoplanar, {left, right}}, bonds));
  ASSERT_EQ(bonds.size(), 1u);
  EXPECT_THAT(bonds[0]->GetGeoms(), ElementsAre(left, right));
  // The driver carries left, and right has to stay coplanar with it, so a rule that forbids right
  // to move cannot be imposed.
  RuleNode* stay = Rule(DimSysRuleTypeDoNotMove, right);
  RuleNode* level = Rule(DimSysRuleTypeDoNotRotate, right);
  ASSERT_EQ(dimSys->Autodefine(), DimSysAutodefineOutcomeSucceeded);
  EXPECT_EQ(stay->GetAbbreviatedStatusString(), "NI_OV");
  EXPECT_EQ(level->GetAbbreviatedStatusString(), "NI_RD");

  double total = 0.0;
  // The second step reaches back past the start: the total is 3 - 25 = -22. The lands go from z =
  // 10 to -12, through the plane of bottom, which no bond connects to them and which therefore
  // stays put.
  for (double step : {3.0, -25.0}) {
    Step(driver, step);
    total += step;
    for (Node* node : std::vector<Node*>{set, left, floor, right}) {
      EXPECT_EQ(ChangeOf(node).bits, kChangeTransform);
      EXPECT_EQ(ChangeOf(node).motion.rotation, Rot());
      // Shifts are measured from rest, hence the running total and not the last step.
      EXPECT_THAT(ShiftOf(node), IsAt(Vec(0, 0, total)));
    }
    EXPECT_EQ(ChangeOf(bottom).bits, 0);
    EXPECT_EQ(driver->GetDStatus(), DimSysDNodeStatusSolved);
    EXPECT_TRUE(bonds[0]->IsConfigured());
  }

  // The solver's own points and lines are nodes like any other.
  DimSys::Nodes nodes;
  // Both functions share a signature and are called through a member pointer. The list is reused
  // between them, so its size matches the count only if each call empties it first.
  for (auto list : {&DimSys::ListGNodes, &DimSys::ListDNodes}) {
    const int count = (dimSys->*list)(&nodes);
    EXPECT_EQ(count, std::ssize(nodes));
    EXPECT_THAT(nodes, testing::Each(testing::NotNull()));
  }
  EXPECT_EQ(dimSys->GetGeometriesOfGeometry(set, nullptr), std::ssize(set->GetGeometry()));
}

TEST_F(DimSysTest, ARelationshipWithAGeometryOutsideTheSolverMakesNoBonds) {
  // Stands for the same face as right but is never added to the solver, which is what makes the
  // relationship impossible.
  Geometry* outside = Geometry::Create(dimSys, {right->GetEntityTag()});
  Bond* earlier = Join(DimSysDTypeParallel, {left, bottom});
  DimSys::Bonds bonds{earlier};
  const int dimensions = dimSys->ListDNodes(nullptr);
  // The outsider is tried in both places, as a check of the first geometry alone would let the
  // other order through. Neither try may leave a half-made bond or touch the caller's list.
  for (const auto& geometries : {Bond::Geometries{left, outside}, {outside, left}}) {
    EXPECT_FALSE(dimSys->AddBonds({ZOBRelationshipTypeCoplanar, geometries}, bonds));
    EXPECT_THAT(bonds, ElementsAre(earlier));
    EXPECT_EQ(dimSys->ListDNodes(nullptr), dimensions);
  }
  // The failing call must also have taken back the context it set for the library.
  EXPECT_EQ(CallContextGuard::Current().dimSys, nullptr);
}

TEST_F(DimSysTest, ADragSurvivesTheMergingOfItsSetAndTheReturnOfItsDriver) {
  Set* first = SetOf({Added(GPoint::Create(dimSys, Vec::Origin()))});
  Bond* driver = DragAlong(first, {0, 0, -1});
  Set* merged = SetOf({left});
  // A geometry is in one set at a time, so adding it to merged takes it out of first. The loop
  // goes over what Set::Members yields, because first's own list shrinks meanwhile.
  for (GeometryBase* member : Set::Members(first->GetGeometry())) merged->AddGeometry(member);
  EXPECT_TRUE(first->GetGeometry().empty());
  // The driver was made for the set that is now empty. After being taken out and put back it has
  // to act on the merged set; its direction is -z, so a step of 2 moves left to -2.
  driver->RemoveFromGaltor();
  ASSERT_TRUE(driver->AddToGaltor());

  Step(driver, 2);
  EXPECT_THAT(ShiftOf(left), IsAt(Vec(0, 0, -2)));
}

TEST_F(DimSysTest, DragsInAPlaneAboutAnAxisAndByATransform) {
  DimSys::Bonds drivers;
  ASSERT_TRUE(dimSys->AddDesiredRotation(SetOf({end}), {30, 0, 0}, {0, 0, 1}, drivers));
  ASSERT_TRUE(dimSys->AddDesiredPlanarTranslate(SetOf({floor}), {0, 1, 0}, drivers));
  // One driver comes from the rotation and two from the plane. The second call adds to the list,
  // unlike AddBonds, which replaces it.
  ASSERT_EQ(drivers.size(), 3u);
  EXPECT_TRUE(dynamic_cast<PlanarAngleBond*>(drivers[0]));

  Step(drivers[0], std::numbers::pi / 2);
  // The point is 8 away from the axis in y. A quarter turn about z carries the offset (0, 8, 0) to
  // (-8, 0, 0), so x becomes 30 - 8 = 22 and z stays 1.
  EXPECT_THAT(ChangeOf(end).motion.TransformedPoint({30, 8, 1}), IsAt(Vec(22, 0, 1)));
  const Vec wanted(2, 0, -1);
  for (Bond* driver : {drivers[1], drivers[2]}) {
    Dir normal;
    ASSERT_TRUE(driver->GetGeom(0)->GetNormal(normal, true));
    // The solver chooses the two directions in the plane itself. Each driver therefore gets the
    // part of the wanted shift along its own normal, and the two parts add up to the whole.
    Step(driver, normal.Dot(wanted));
  }
  EXPECT_THAT(ShiftOf(floor), IsAt(wanted));

  drivers.clear();
  DimSysTransformData drag{
      SetOf({left}), {}, DimSysDragTransformationGeneral, DimSysDragOptionSpecific};
  TurnedAndRaised().GetTransform(drag.transform);
  ASSERT_TRUE(dimSys->AddDesiredGeneralTransform(drag.node, drivers));
  // A free body has six degrees of freedom, and each gets a driver.
  EXPECT_EQ(drivers.size(), 6u);
  // The drivers are taken out again so that the motion comes from the transform handed to Evaluate
  // and from nothing else.
  for (Bond* driver : drivers) driver->RemoveFromGaltor();
  ASSERT_TRUE(dimSys->Evaluate(&drag, false));
  EXPECT_TRUE(ChangeOf(left).motion.IsEqual(TurnedAndRaised()));
  // The same drag has to fail once a member of the dragged set is fixed.
  left->Fix(true);
  EXPECT_FALSE(dimSys->Evaluate(&drag, false));

  // This set was created without being added to the solver, so it cannot be dragged.
  EXPECT_FALSE(dimSys->AddDesiredTranslation(Set::Create(dimSys, false), {0, 0, 1}, drivers));
}

TEST_F(DimSysTest, AnOverDefinedModelNamesItsBondsAndDoesNotMove) {
  bottom->Fix(true);
  // The three distances agree at first: 6 + 4 = 10.
  TypedBond* low = Join(DimSysDTypeDistance, {bottom, floor}, 6);
  TypedBond* high = Join(DimSysDTypeDistance, {floor, left}, 4);
  TypedBond* whole = Join(DimSysDTypeDistance, {bottom, left}, 10);
  TypedBond* bystander = Join(DimSysDTypePerpendicular, {bottom, end});
  whole->SetRigid(false);
  // Now the whole asks for 11 while its parts still make 10, and bottom is fixed, so no position
  // satisfies all three.
  Step(whole, 1);

  EXPECT_EQ(whole->GetDStatus(), DimSysDNodeStatusOverDefined);
  EXPECT_EQ(ChangeOf(left).bits, 0);
  int regions = 0;
  ASSERT_EQ(dimSys->OverdefinedRegions(&regions), DimSysOverdefinedRegionsReturnFound);
  ASSERT_EQ(regions, 1);
  std::vector<DimSysPieceData> pieces;
  dimSys->GetOverdefinedRegion(0, nullptr, &pieces);
  std::vector<Node*> culprits;
  for (const DimSysPieceData& piece : pieces) culprits.push_back(piece.node);
  // The region may name other nodes besides the three distances, hence a superset. The
  // perpendicular bond takes no part in the conflict and must not be blamed.
  EXPECT_THAT(culprits, IsSupersetOf({low, high, whole}));
  EXPECT_THAT(culprits, testing::Not(Contains(bystander)));

  // With one of the three distances gone the rest can be met: left goes to 11, a shift of 1,
  // without the value being set again.
  high->RemoveFromGaltor();
  Solve();
  EXPECT_THAT(ShiftOf(left), IsAt(Vec(0, 0, 1)));
}

TEST_F(DimSysTest, ConfigureGrowsTheGraphAndTakesRulesThroughTheExtension) {
  dimSys->SetUserExtension(&builder);
  TypedBond* follower = nullptr;
  builder.addSupports = [&](Geometry* geometry) {
    // Runs while configure is under way. The bond added for left makes right part of the graph,
    // which is why right is asked next; the solver has to cope with a graph that grows under it.
    if (geometry == left) Join(DimSysDTypeCoincident, {left, right});
    if (geometry == right) {
      // The land may follow the floor, but never move it.
      follower = TypedBond::Create(dimSys, DimSysDTypeParallel, {right, floor});
      follower->SetGeomBondCannotDrive(floor);
      // The rules appear only now, in the middle of configure. One is on right, which the drag
      // reaches, and one on end, which nothing ties to it.
      builder.rules = {Rule(DimSysRuleTypeDoNotMove, right), Rule(DimSysRuleTypeDoNotMove, end)};
      return follower->AddToGaltor();
    }
    return true;
  };
  Bond* driver = DragAlong(SetOf({left}), {0, 0, 1});

  ASSERT_EQ(dimSys->ConfigureModel(), DimSysConfigureResultSucceeded);
  // The floor is not asked for supports: the follower bond cannot drive it, so the drag does not
  // reach it.
  EXPECT_THAT(builder.supported, ElementsAre(left, right));
  EXPECT_EQ(builder.assessments, "()");
  EXPECT_EQ(builder.rules[0]->GetImposedStatus(), DimSysRuleStatusNotImposedOverDefining);
  // This rule was not offered, since its geometry is not excited, and so it was neither imposed
  // nor refused.
  EXPECT_EQ(builder.rules[1]->GetImposedStatus(), DimSysRuleStatusUnknown);
  EXPECT_TRUE(right->IsAbleToMove());
  EXPECT_FALSE(floor->IsAbleToMove());
  EXPECT_EQ(dimSys->GetCurrentSupportsGeometry(), nullptr);
  EXPECT_THAT(follower->ToString(), HasSubstr("DimSysDTypeParallel (ASYM)"));

  std::vector<GeometryBase*> processed;
  // Adding or removing a geometry does harm only if its supports were already asked for. Bottom's
  // were not; right's were, and right is named as the reason.
  EXPECT_FALSE(SetOf({end})->AddingOrRemovingGeometryBreaksAddSupports(bottom, &processed));
  EXPECT_TRUE(end->GetSet()->AddingOrRemovingGeometryBreaksAddSupports(right, &processed));
  EXPECT_THAT(processed, ElementsAre(right));

  Step(driver, 3);
  EXPECT_THAT(ShiftOf(right), IsAt(Vec(0, 0, 3)));
}

// A propagation's own walk asks each recorded node in the order it arrived, a node recorded twice
// twice, and fixed nodes not at all; what a node's supports add is asked in a later pass, and the
// first refusal ends the walk.
TEST_F(DimSysTest, TheEmulatedConfigureAsksEachRecordedNodeInTurn) {
  dimSys->SetUserExtension(&builder);
  builder.inSolversConfigure = false;
  // With nothing recorded there is nobody to refuse, and the walk succeeds.
  QZHEmulator empty;
  EXPECT_EQ(empty.Configure(1), DimSysConfigureResultSucceeded);

  bottom->Fix(true);
  QZHEmulator emulator;
  for (Geometry* node : {bottom, left, floor, left}) emulator.AddGNode(node);
  // Two generations of supports: floor brings in right, and right brings in end. The nodes
  // recorded at the start are finished first, so the order is left, floor, left, then right, then
  // end.
  builder.addSupports = [&](Geometry* geometry) {
    if (geometry == floor) emulator.AddGNode(right);
    if (geometry == right) emulator.AddGNode(end);
    return true;
  };
  EXPECT_EQ(emulator.Configure(1), DimSysConfigureResultSucceeded);
  EXPECT_THAT(builder.supported, ElementsAre(left, floor, left, right, end));

  // The same emulator is walked again with its recorded nodes still in place. Left is the first
  // one that is not fixed, and its refusal means nobody else is asked.
  builder.supported.clear();
  builder.addSupports = [&](Geometry* geometry) { return geometry != left; };
  EXPECT_EQ(emulator.Configure(1), DimSysConfigureResultFailedAddSupports);
  EXPECT_THAT(builder.supported, ElementsAre(left));
}

TEST_F(DimSysTest, ARefusedSupportFailsConfigureAndNamesItsNode) {
  dimSys->SetUserExtension(&builder);
  builder.addSupports = [](Geometry*) { return false; };
  DragAlong(SetOf({left}), {0, 0, 1});

  EXPECT_EQ(dimSys->ConfigureModel(), DimSysConfigureResultFailedAddSupports);
  std::vector<DimSysConfigureFailure> failures;
  dimSys->EnquireConfigureFailures(&failures);
  EXPECT_THAT(failures, ElementsAre(Field(&DimSysConfigureFailure::node, left)));
  // A refusal still counts as processed, so the question is not open any more for this node.
  EXPECT_TRUE(left->HasSupportsProcessed());
}

TEST_F(DimSysTest, AnAbortStopsEachStageAndLeavesTheSystemUsable) {
  dimSys->SetUserExtension(&builder);
  Bond* driver = DragAlong(SetOf({left}), {0, 0, 1});
  builder.abort = true;
  EXPECT_EQ(dimSys->ConfigureModel(), DimSysConfigureResultAborted);
  // An aborted configure must not stay active. The reset that follows clears its remains before
  // autodefine is tried.
  EXPECT_FALSE(dimSys->IsConfigureActive());
  dimSys->ResetConfigure();
  EXPECT_EQ(dimSys->Autodefine(), DimSysAutodefineOutcomeAborted);
  EXPECT_EQ(builder.position, CodePositionSolverManager);
  // The step puts 3 on the driver although the evaluation is aborted, so left does not move but
  // the value stays.
  Step(driver, 3);
  EXPECT_EQ(builder.position, CodePositionNumericSolver);
  EXPECT_EQ(ChangeOf(left).bits, 0);

  builder.abort = false;
  // After the reset a plain solve is enough: the driver still holds the 3 from the aborted step,
  // and left now moves by it.
  dimSys->Reset();
  Solve();
  EXPECT_THAT(ShiftOf(left), IsAt(Vec(0, 0, 3)));
}

TEST_F(DimSysTest, ANodeIsOfferedOnceUntilItIsRemoved) {
  dimSys->SetUserExtension(&builder);
  GPoint* point = GPoint::Create(dimSys, {1, 2, 3});
  // The five faces of the fixture were numbered before this point, with end last.
  EXPECT_EQ(point->GetCreationId(), end->GetCreationId() + 1);
  point->Fix(true);
  // Adding a node that is already in is accepted without a second notice to the extension. The
  // point had been fixed before it was added, and that state does not survive the adding.
  EXPECT_TRUE(point->AddToGaltor() && point->AddToGaltor());
  EXPECT_FALSE(point->IsFixed());
  point->Fix(true);
  point->Fix(true);  // The library's own call would toggle.
  EXPECT_TRUE(point->IsFixed());
  point->RemoveFromGaltor();
  EXPECT_TRUE(point->AddToGaltor());
  // Two entries for four calls: the first adding and the one after the removal.
  EXPECT_THAT(builder.added, ElementsAre(point, point));
  // The five faces of the bar and the point.
  EXPECT_EQ(dimSys->ListGNodes(nullptr), 6);
  EXPECT_EQ(dimSys->IsSatisfied(point, 1e-8, 1000), DimSysSatisfiedStatusNotSupported);
}

TEST_F(DimSysTest, FindsRelationshipsBetweenEntitiesWhereTheirTransformsPutThem) {
  // Lifting the floor by 4 takes it from z = 6 to 10, level with the lands. The 100 in x does not
  // matter to a plane without bounds.
  Xform raised(Rot(), {100, 0, 4});
  const DimSysEntityPointerPair seed{left->GetEntityTag()}, twin{right->GetEntityTag()};
  const DimSysEntityPointerPair raisedFloor{floor->GetEntityTag(), &raised};
  // Starts with one empty entry, which must be gone afterwards, as the loop below would fail on
  // its type and tag.
  std::vector<ZOBFoundRelationship> found(1);
  ASSERT_TRUE(dimSys->SetFindRelationshipsOption(FindRelationTypeCoPlanar, FindGeometryTypePlane,
                                                 FindGeometryTypePlane, true));
  ZELMO::StaticData::SetCountSLBOtherErrors(true);
  // The bar is given as a whole body, so its faces are searched: right is found, while the seed is
  // not reported as its own partner.
  ASSERT_TRUE(dimSys->FindRelationships({seed}, {{bar}, raisedFloor}, {}, {}, 7, found));

  std::vector<DimSysEntityPointerPair> partners;
  for (const ZOBFoundRelationship& relationship : found) {
    EXPECT_EQ(relationship.type, ZOBRelationshipTypeCoplanar);
    EXPECT_EQ(relationship.first, seed);
    EXPECT_EQ(relationship.tag, 7);
    partners.push_back(relationship.second);
  }
  EXPECT_THAT(partners, testing::UnorderedElementsAre(twin, raisedFloor));
  EXPECT_TRUE(ZELMO::StaticData::GetCountSLBOtherErrors());
  EXPECT_EQ(CallContextGuard::Current().dimSys, nullptr);
}

TEST_F(DimSysTest, ATorusStaysTangentToTheCylinderThatItSharesAnAxisWith) {
  // Placed, so that the kind of contact is judged wrongly unless both are taken in model space.
  const Xform placement(Rot(), {5, 0, 0});
  Geometry* shaft = NodeOf(FaceAt(MakeCylinder(3, 10), {3, 0, 5}), &placement);
  // The inner side of the torus is at 5 - 2 = 3 from the axis, exactly the radius of the shaft.
  Geometry* blend = NodeOf(BodyFaces(MakeTorus(5, 2)).front(), &placement);
  DimSys::Bonds bonds;
  ASSERT_TRUE(dimSys->AddBonds({ZOBRelationshipTypeTangentAtEdge, {shaft, blend}}, bonds));
  // The minor radius is held at 2. Growing the shaft from 3 to 4 then leaves one answer, a major
  // radius of 4 + 2 = 6, which is a change of 1 without any motion.
  Join(DimSysDTypeMinorRadius, {blend}, 2);
  TypedBond* radius = Join(DimSysDTypeRadius, {shaft}, 3);
  radius->SetRigid(false);
  Step(radius, 1);
  EXPECT_EQ(ChangeOf(blend).bits, kChangeRadius);
  EXPECT_NEAR(ChangeOf(blend).first, 1, 1e-8);

  EXPECT_FALSE(dimSys->AddBonds(
      {ZOBRelationshipTypeParallel, {shaft, GLine::Create(dimSys, {}, Dir())}}, bonds));
  // The line was not added to the solver, so the call fails, and the bonds from the earlier call
  // are still in the list.
  EXPECT_FALSE(bonds.empty());
}

TEST_F(DimSysTest, CoplaxisHolesFollowALoneDraggedHoleThroughAPlaneThatTheSolverMade) {
  // The holes have their axes at (5, 5) and (15, 5), so the probe points add the radii: 5 + 1 = 6
  // and 15 + 2 = 17.
  const Tag plate = MakeBlockWith(20, 10, 4, {RoundInset(5, 5, 1), RoundInset(15, 5, 2)});
  Geometry* dragged = NodeOf(FaceAt(plate, {6, 5, 2}));
  Geometry* partner = NodeOf(FaceAt(plate, {17, 5, 2}));
  DimSys::Bonds bonds;
  ASSERT_TRUE(
      dimSys->AddBonds({ZOBRelationshipTypeCoplaxis, {dragged, partner, Fixed(end)}}, bonds));
  Join(DimSysDTypeParallel, {dragged, partner});
  Bond* driver = DragAlong(dragged, {0, 1, 0});
  ASSERT_EQ(dimSys->ConfigureModel(), DimSysConfigureResultSucceeded);
  Step(driver, 2);
  EXPECT_THAT(ShiftOf(partner), IsAt(Vec(0, 2, 0)));
}

TEST_F(DimSysTest, TheJournalGetsLabelsUntilItIsEnded) {
  // Declared before the dimension system that writes to it, so that the file is closed only after
  // the system is gone.
  const std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), std::fclose);
  const auto journalled = DimSys::CreateDimSys3D(kSolverVersion, file.get());
  std::vector<GeometryBase*> axes;
  journalled->MakeHardOrthoLockingAxisLines(axes);
  ASSERT_EQ(axes.size(), 3u);
  EXPECT_TRUE(axes[2]->IsFixed() && axes[0]->IsPerpendicular(axes[1]) && axes[2]->IsParallel(left));
  journalled->SetLabel(axes[0], "before");
  journalled->EndJournal();
  journalled->SetLabel(axes[1], "after");

  // The writing position after the last label is the length of the text, and rewind also flushes
  // it before it is read back.
  std::string text(std::ftell(file.get()), ' ');
  std::rewind(file.get());
  ASSERT_EQ(std::fread(text.data(), 1, text.size(), file.get()), text.size());
  EXPECT_THAT(text, HasSubstr("before"));
  EXPECT_THAT(text, testing::Not(HasSubstr("after")));

  DimSysVersionInfo version;
  ASSERT_TRUE(journalled->GetBehaviourVersion(version));
  // The major number is the leading part of the version given at creation: 530002 yields 53.
  EXPECT_EQ(version.majorVersion, 53);
}

// Writes down its creation id as it goes.
class Recorded final : public Node {
 public:
  // Keeps a reference to the caller's vector and writes to it on destruction, so the vector must
  // outlive the dimension system that owns the node.
  Recorded(DimSys* dimSys, std::vector<std::uint32_t>& gone) : Node(dimSys), gone_(gone) {}
  ~Recorded() override { gone_.push_back(GetCreationId()); }
  DimSysNodeType GetDimSysNodeType() const override { return DimSysNodeTypeGNode; }
  // Refuses, so such a node belongs to the system without ever entering the solver.
  bool AddToGaltor() override { return false; }

 private:
  std::vector<std::uint32_t>& gone_;
};

using DimSysRegistryTest = GraphTest;

TEST_F(DimSysRegistryTest, NodesAreNumberedInOrderAndAllGoWithTheirSystemInThatOrder) {
  std::vector<std::uint32_t> gone, expected;
  auto system = DimSys::CreateDimSys3D(kSolverVersion);
  // Odd ids go to recorded nodes and even ones to points in between. The points enter and leave
  // the solver, which must neither use up a number nor free one.
  for (std::uint32_t id = 1; id <= 100; id += 2) {
    EXPECT_EQ((new Recorded(system.get(), gone))->GetCreationId(), id);
    expected.push_back(id);
    GPoint* between = GPoint::Create(system.get(), {1, 2, 3});
    ASSERT_TRUE(between->AddToGaltor());
    between->RemoveFromGaltor();
    EXPECT_EQ(between->GetCreationId(), id + 1);
  }
  // One that never reached the solver answers nothing, and writes nothing.
  GPoint* outside = GPoint::Create(system.get(), {});
  // Set to a wrong value on purpose: a failed GetGStatus still resets the status to unknown,
  // whereas the failed change query below keeps its hands off the arguments.
  DimSysGNodeStatus status = DimSysGNodeStatusFixed;
  bool changed = true;
  TransformMatrix matrix = {};
  double first = 5.0, second = 5.0;
  EXPECT_FALSE(outside->GetGStatus(status));
  EXPECT_EQ(status, DimSysGNodeStatusUnknown);
  EXPECT_FALSE(outside->GetGaltorChange(changed, matrix, first, second));
  EXPECT_TRUE(changed && first == 5.0 && second == 5.0 && matrix == TransformMatrix{});
  EXPECT_FALSE(outside->IsFixed() || outside->IsAbleToMove());

  // A list with an old entry, which must be emptied even when there is nothing to report.
  DimSys::Nodes stale = {nullptr};
  EXPECT_EQ(system->ListGNodes(&stale), 0);
  EXPECT_TRUE(stale.empty());
  // Nothing in the test deletes the recorded nodes. They go here with the system, and in the order
  // they were created.
  system.reset();
  EXPECT_EQ(gone, expected);
}

TEST_F(DimSysRegistryTest, ANestedCallContextSeesWhatTheOuterOneSetAndBothPutEverythingBack) {
  // These settings are static, so the values found here are put back at the end for the tests that
  // follow.
  const bool countedArguments = StaticData::GetCountSLBArgumentErrors();
  const bool countedOthers = StaticData::GetCountSLBOtherErrors();
  // The two settings get opposite values, so a guard that restored a fixed default to both would
  // be caught.
  StaticData::SetCountSLBArgumentErrors(true);
  StaticData::SetCountSLBOtherErrors(false);
  auto first = DimSys::CreateDimSys3D(kSolverVersion);
  auto second = DimSys::CreateDimSys3D(kSolverVersion);
  std::vector<Bond*> bonds;
  std::vector<ZOBFoundRelationship> found;
  const std::string label = "outer";
  {
    const CallContextGuard outer({.dimSys = first.get(), .bonds = &bonds, .bondLabel = &label});
    EXPECT_FALSE(StaticData::GetCountSLBArgumentErrors());
    {
      // Names only a system and a list of relationships. The bonds and the label are not given and
      // so are taken over from the outer context.
      const CallContextGuard inner({.dimSys = second.get(), .foundRelationships = &found});
      const CallContext& current = CallContextGuard::Current();
      EXPECT_EQ(current.dimSys, second.get());
      EXPECT_EQ(current.bonds, &bonds);
      EXPECT_EQ(current.bondLabel, &label);
      EXPECT_EQ(current.foundRelationships, &found);
    }
    EXPECT_EQ(CallContextGuard::Current().dimSys, first.get());
    EXPECT_EQ(CallContextGuard::Current().foundRelationships, nullptr);
    // The inner guard restores what it found, which is the state the outer one had set, so the
    // counting is still off.
    EXPECT_FALSE(StaticData::GetCountSLBArgumentErrors());
  }
  const CallContext& after = CallContextGuard::Current();
  EXPECT_TRUE(!after.dimSys && !after.bonds && !after.bondLabel && !after.foundRelationships);
  EXPECT_TRUE(StaticData::GetCountSLBArgumentErrors());
  EXPECT_FALSE(StaticData::GetCountSLBOtherErrors());
  StaticData::SetCountSLBArgumentErrors(countedArguments);
  StaticData::SetCountSLBOtherErrors(countedOthers);
}

TEST(DimSysUtilsTest, NamesValuesAndFoldsStatuses) {
  using Utils = DimSysUtils;
  EXPECT_EQ(Utils::DimSysTypeToString(DimSysRuleTypeKeepRadius, true), "DimSysRuleTypeKeepRadius");
  // With false the name of the type is cut from the front of the value's name; with true the whole
  // name is kept.
  EXPECT_EQ(Utils::DimSysTypeToString(DimSysAutodefineOutcomeSucceeded, false), "Succeeded");
  EXPECT_EQ(Utils::DimSysTypeToString(DimSysOverdefinedRegionGeneral, false), "General");
  // A value without a listed name gives a question mark and not an empty string.
  EXPECT_EQ(Utils::DimSysTypeToString(DimSysGTypeLoop, false), "?");

  // Applies the statuses from left to right to one running result that starts undecided, the way a
  // caller would go through the dimensions of a model.
  const auto fold = [](std::initializer_list<DimSysDNodeStatus> statuses) {
    SolveStatus folded = SolveStatusUndecided;
    for (DimSysDNodeStatus status : statuses) Utils::UpdateSolveStatusFromDStatus(status, folded);
    return folded;
  };
  // A later solved status does not lift an earlier unknown one, nor does it replace rigid or fixed
  // in the next case.
  EXPECT_EQ(fold({DimSysDNodeStatusUnknown, DimSysDNodeStatusSolved}), SolveStatusUndecided);
  EXPECT_EQ(fold({DimSysDNodeStatusWithinSet, DimSysDNodeStatusSolved}), SolveStatusRigidOrFixed);
  EXPECT_EQ(fold({DimSysDNodeStatusNotConsistent, DimSysDNodeStatusBetweenFixed}),
            SolveStatusSolved);
}

}  // namespace
}  // namespace ZELMOUNIT017
