// What the configure manager base answers about complex procedural features, rigid features and
// blend radius change control, and the framework's model walks: the most-normal faces of a
// directed distance, the validity of coincident controls and the ortho-lock face excluder.

#include <gmock/gmock.h>

#include <cmath>
#include <memory>

#include "configure/algorithm1/configure_manager.h"
#include "configure/framework/coincident_control_data.h"
#include "configure/framework/configure_manager_base.h"
#include "configure/framework/most_normal.h"
#include "configure/framework/ortholock_face_excluder.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/datums/coordinate_system.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "model/structures/rectangular_pattern.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "zelmo/callback_records.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class ConfigureSupportTest : public SessionTest {
 protected:
  ConfigureSupportTest() {
    // Keep the walks to what a plain block has.
    session->GetGeometricFindOptions()->SetFindGeometricSlotdogsMode(FindGeometricSlotdogsTypeOff);
  }

  std::unique_ptr<ConfigureManagerBase> Make() {
    return std::unique_ptr<ConfigureManagerBase>(ConfigureManagerFactory::CreateConfigureManager(
        session, nullptr, session->GetOperationsManager(), ConfigureAlgorithm1, nullptr));
  }
};

// ---- The construction callback ----

struct CallbackSeen {
  ConfigureManagerBase* manager = nullptr;
  bool runningInside = false;
  int calls = 0;
  FeatureProcedureCallbackStatus answer = FeatureProcedureCallbackStatusOk;
};
CallbackSeen seen;

FeatureProcedureCallbackStatus DescribeFeature(
    int, int, int, int, ZELMO::Array<int>& objects,
    ZELMO::Array<ZELMO::Array<ZELMO::IntegerDoublePair>>&) {
  ++seen.calls;
  seen.runningInside = seen.manager->IsCPFConstructionCallbackRunning();
  objects.Add(7);
  return seen.answer;
}

TEST_F(ConfigureSupportTest, TheConstructionCallbackRunsFlaggedAndItsFailureFailsTheFeature) {
  const auto manager = Make();
  ZELMO::Array<int> objects;
  ZELMO::Array<ZELMO::Array<ZELMO::IntegerDoublePair>> equations;
  EXPECT_EQ(manager->CPFConstructionCallback(top, objects, equations), ResultTypeOk);
  EXPECT_EQ(objects.GetSize(), 0);  // Without a callback nothing is asked.

  seen = {.manager = manager.get()};
  session->SetComplexProceduralFeatureCallbacks(nullptr, nullptr, nullptr, DescribeFeature);
  EXPECT_EQ(manager->TestCPFConstructionCallback(top, objects, equations), ResultTypeOk);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_TRUE(seen.runningInside);
  EXPECT_FALSE(manager->IsCPFConstructionCallbackRunning());
  ASSERT_EQ(objects.GetSize(), 1);
  EXPECT_EQ(objects.GetAt(0), 7);

  seen.answer = FeatureProcedureCallbackStatusFailed;
  EXPECT_EQ(manager->CPFConstructionCallback(top, objects, equations),
            ResultTypeFeatureCallbackFailed);
  EXPECT_FALSE(manager->IsCPFConstructionCallbackRunning());
}

// A callback that splits a face of the feature's body, and answers that all went well.
Tag splitBody = kNullTag;
FeatureProcedureCallbackStatus SplitABodyFace(
    int, int, int, int, ZELMO::Array<int>&, ZELMO::Array<ZELMO::Array<ZELMO::IntegerDoublePair>>&) {
  const SLBUtils kernel;
  const Tag plane = kernel.PlaneCreate(Vec(5, 0, 0), Dir::XAxis());
  ZELMOBody(splitBody).ImprintPlane(plane);
  kernel.EntityDelete(plane);
  return FeatureProcedureCallbackStatusOk;
}

// The callback only describes the feature: one that changes the body's topology fails it, even
// when it answers success.
TEST_F(ConfigureSupportTest, AConstructionCallbackThatChangesTheBodyFailsTheFeature) {
  const auto manager = Make();
  splitBody = block.GetTag();
  const std::size_t faces = BodyFaces(block.GetTag()).size();
  session->SetComplexProceduralFeatureCallbacks(nullptr, nullptr, nullptr, SplitABodyFace);
  ZELMO::Array<int> objects;
  ZELMO::Array<ZELMO::Array<ZELMO::IntegerDoublePair>> equations;
  EXPECT_EQ(manager->CPFConstructionCallback(top, objects, equations),
            ResultTypeFeatureCallbackFailed);
  EXPECT_GT(BodyFaces(block.GetTag()).size(), faces);
  EXPECT_FALSE(manager->IsCPFConstructionCallbackRunning());
}

TEST_F(ConfigureSupportTest, AFeatureThatIsNoFlangeBendMayBeRebuiltByTheApplication) {
  const auto manager = Make();
  EXPECT_TRUE(manager->IsCPFConstructionCallbackAllowed(top));
  EXPECT_FALSE(manager->DoesCPFConnectorHaveWrapCut(top));
}

// ---- Rigid features and contour flanges ----

TEST_F(ConfigureSupportTest, RemovingAFaceWithoutARigidFeatureTakesOutEveryCopyOfIt) {
  const auto manager = Make();
  std::vector<Tag> faces = {top, side, top, bottom};
  std::vector<std::pair<Tag, Tag>> pairs;
  std::vector<Tag> features;
  manager->RemoveRPFFaces(top, faces, pairs, features);
  EXPECT_THAT(faces, ElementsAre(side, bottom));
  EXPECT_THAT(features, IsEmpty());
  EXPECT_THAT(pairs, IsEmpty());

  const Tag edge = EdgeAt(block.GetTag(), {10, 3, 4});
  faces = {edge};
  manager->RemoveRPFFaces(edge, faces, pairs, features);  // Only faces are removed.
  EXPECT_THAT(faces, ElementsAre(edge));
}

TEST_F(ConfigureSupportTest, AFlangeWithoutAnEditTypeGetsTheFirstOne) {
  const auto manager = Make();
  auto* flange = reinterpret_cast<ContourFlange*>(0x40);  // Only a key here.
  EXPECT_EQ(manager->GetContourFlangeEditType(flange), ContourFlangeEditType{});
  EXPECT_EQ(manager->GetContourFlangeEditTypes().size(), 1u);
  EXPECT_EQ(manager->GetContourFlangePositionsOfFace(top), nullptr);
  EXPECT_EQ(manager->GetContourFlangePlatePositions(top), nullptr);
  EXPECT_FALSE(manager->IsContourFlangeFaceUndergoingEditOfType(top, ContourFlangeEditType{}));
}

// ---- Blend radius change control ----

TEST_F(ConfigureSupportTest, RuleDataMakesAFaceImpureWhateverItsBehaviour) {
  const auto manager = Make();
  EXPECT_FALSE(manager->IsPartOfBlendRadiusChangeControl(top));
  EXPECT_FALSE(manager->IsImpureDueToBlendRadiusChangeControl(top));
  manager->TestGetBlendRadiusChangeRuleData()[top].blends.push_back(side);
  EXPECT_TRUE(manager->IsImpureDueToBlendRadiusChangeControl(top));

  // A group of a chain follows its unders; the radius heuristic is not asked.
  EXPECT_EQ(manager->TestDetermineBlendRadiusChangeBehaviourUsingHeuristic({top}, true),
            BlendRadiusChangeBehaviourTypeUndersFollow);
  // Without any cylindrical mutually dependent blend the unders follow too.
  EXPECT_EQ(manager->TestDetermineBlendRadiusChangeBehaviourUsingHeuristic({top}, false),
            BlendRadiusChangeBehaviourTypeUndersFollow);
}

TEST_F(ConfigureSupportTest, ALoneBlendIsItsOwnBehaviourGroup) {
  const Tag rounded = MakeBlendedBlock(10, 6, 4, 1);
  const double reach = std::sqrt(0.5);
  const Tag blend = FaceAt(rounded, {9 + reach, 3, 3 + reach});
  ASSERT_NE(blend, kNullTag);
  const auto manager = Make();

  std::vector<Tag> candidates = {42};
  std::uint64_t chainCount = 7;
  manager->TestAddModelFoundCandidatesForBehaviourGroup(blend, candidates, chainCount);
  EXPECT_THAT(candidates, ElementsAre(blend));
  EXPECT_EQ(chainCount, 0u);

  std::set<Tag> group;
  std::set<Tag> processed;
  bool chain = true;
  manager->TestComputeBehaviourGroupForBlend(blend, group, chain, processed);
  EXPECT_THAT(group, ElementsAre(blend));
  EXPECT_TRUE(chain);  // Left as the caller had it: no other face heads a chain.
  EXPECT_TRUE(processed.contains(blend));

  // One blend among plain faces cannot be controlled with them; alone it can.
  const Tag flat = FaceAt(rounded, {5, 3, 4});
  CoincidentControlData mixed({blend, flat});
  EXPECT_FALSE(mixed.AreFacesValidForConfigure(session));
  CoincidentControlData alone({blend});
  EXPECT_TRUE(alone.AreFacesValidForConfigure(session));
}

// A slot that runs out of the block, its top edges blended: two straight blends joined by one
// round the slot's end. Each straight blend closes the other's chain, so the group is a chain.
TEST_F(ConfigureSupportTest, TheBlendThatEndsAChainMakesItsGroupAChain) {
  const Tag slotted = BlendEdgesAt(CutSlot(block.GetTag(), {-2, 3, 4}, 6, 1, 2), {{2, 2, 4}}, 0.5);
  const double inset = 0.5 - 0.5 * std::sqrt(0.5);
  const Tag near = FaceAt(slotted, {2, 2 - inset, 4 - inset});
  const Tag far = FaceAt(slotted, {2, 4 + inset, 4 - inset});
  ASSERT_NE(near, kNullTag);
  ASSERT_NE(far, kNullTag);
  const auto manager = Make();

  std::vector<Tag> candidates;
  std::uint64_t chainCount = 0;
  manager->TestAddModelFoundCandidatesForBehaviourGroup(near, candidates, chainCount);
  ASSERT_GE(candidates.size(), 3u);
  EXPECT_EQ(chainCount, 2u);
  EXPECT_EQ(candidates[chainCount], far);

  std::set<Tag> group;
  std::set<Tag> processed;
  bool chain = false;
  manager->TestComputeBehaviourGroupForBlend(near, group, chain, processed);
  EXPECT_THAT(group, testing::UnorderedElementsAre(near, far));  // The round one is a torus.
  EXPECT_TRUE(chain);
}

// Two pockets side by side, the same edge of each blended: a pattern that holds the two blends,
// or an equal-radius relation between them, makes each a candidate of the other's behaviour
// group, so that both keep one behaviour. A pattern names the blend's own copy too.
TEST_F(ConfigureSupportTest, BlendsThatOnePatternOrRelationTiesShareABehaviourGroup) {
  const auto groupOf = [&](Tag blend) {
    std::set<Tag> group;
    std::set<Tag> processed;
    bool chain = false;
    Make()->TestComputeBehaviourGroupForBlend(blend, group, chain, processed);
    return group;
  };
  for (const bool byPattern : {true, false}) {
    SCOPED_TRACE(byPattern);
    const Tag pocketed = BlendEdgesAt(
        MakeBlockWith(10, 6, 4, {RectangularInset(2, 1, 3, 5), RectangularInset(6, 1, 7, 5)}),
        {{2, 3, 4}, {6, 3, 4}}, 0.5);
    const double reach = 0.5 * std::sqrt(0.5);
    const Tag first = FaceAt(pocketed, {1.5 + reach, 3, 3.5 + reach});
    const Tag second = FaceAt(pocketed, {5.5 + reach, 3, 3.5 + reach});
    ASSERT_NE(first, kNullTag);
    ASSERT_NE(second, kNullTag);
    EXPECT_THAT(groupOf(first), ElementsAre(first));

    if (byPattern) {
      auto* pattern =
          RectangularPattern::Create(session, {Ref(first)}, 2, 1, 4, 0,
                                     Ref(session->CreateLine({}, Dir::XAxis(), result)), nullptr);
      ASSERT_TRUE(pattern->SetOccurrence({Ref(second)}, 1, 0));
    } else {
      ASSERT_NE(Relation::CreateBinary(session, RelationTypeEqualRadius, Ref(first), Ref(second)),
                nullptr);
    }
    std::vector<Tag> candidates;
    Make()->TestAddFrameworkFoundCandidatesForBehaviourGroup(first, candidates);
    if (byPattern) {
      EXPECT_THAT(candidates, testing::UnorderedElementsAre(first, second));
    } else {
      EXPECT_THAT(candidates, ElementsAre(second));
    }
    EXPECT_THAT(groupOf(first), testing::UnorderedElementsAre(first, second));
    EXPECT_THAT(groupOf(second), testing::UnorderedElementsAre(first, second));
  }
}

// ---- Most-normal faces ----

TEST_F(ConfigureSupportTest, AVertexEndTakesTheFaceWhoseNormalRunsAlongTheDirection) {
  const Tag corner = VertexAt(block.GetTag(), {10, 6, 4});
  MostNormal::DirectionMap normals;
  ASSERT_TRUE(MostNormalTester::TestRelationEndVertexGetDefiningFaces(Ref(corner), normals));
  ASSERT_EQ(normals.size(), 3u);

  RefDefPair best;
  ASSERT_TRUE(MostNormalTester::TestMostNormalRDPToReferenceDir(Dir{0, 0, -1}, normals, {}, best));
  EXPECT_EQ(best.entity, top);  // Opposite normals count as along the direction.

  // Halfway between the top and the side, with the third face across: no single best.
  const double half = std::sqrt(0.5);
  EXPECT_FALSE(
      MostNormalTester::TestMostNormalRDPToReferenceDir(Dir{half, 0, half}, normals, {}, best));
  EXPECT_EQ(best.entity, top);  // Left as it was.

  // An axis scores by how far across the direction it lies.
  const MostNormal::DirectionMap axes = {{{side}, Dir{0, 0, 1}}, {{bottom}, Dir{1, 0, 0}}};
  ASSERT_TRUE(MostNormalTester::TestMostNormalRDPToReferenceDir(Dir{1, 0, 0}, {}, axes, best));
  EXPECT_EQ(best.entity, side);
  EXPECT_DOUBLE_EQ(
      MostNormalTester::TestAbsoluteMinRadAngleBetweenDirs(Dir{0, 0, 1}, Dir{0, 0, -1}), 0.0);
}

// Normals tie within the angular tolerance, axes within the coarser linear one.
TEST_F(ConfigureSupportTest, MostNormalScoresTieWithinTheirOwnTolerance) {
  const auto at = [](double angle) { return Dir{std::cos(angle), std::sin(angle), 0}; };
  struct Case {
    bool axes;
    double gap;
    bool unique;
  };
  const Case cases[] = {
      {false, 5e-12, false}, {false, 2e-11, true}, {true, 5e-9, false}, {true, 2e-8, true}};
  for (const Case& each : cases) {
    // The second entry scores better by the gap: a smaller angle to the direction for a normal, a
    // larger one for an axis.
    const double second = each.axes ? 1.0 + each.gap : 0.5 - each.gap;
    const MostNormal::DirectionMap entries = {{{top}, at(each.axes ? 1.0 : 0.5)},
                                              {{side}, at(second)}};
    const MostNormal::DirectionMap none;
    RefDefPair best;
    EXPECT_EQ(MostNormalTester::TestMostNormalRDPToReferenceDir(
                  Dir{1, 0, 0}, each.axes ? none : entries, each.axes ? entries : none, best),
              each.unique)
        << each.axes << " " << each.gap;
    if (each.unique) {
      EXPECT_EQ(best.entity, side);
    }
  }
}

TEST_F(ConfigureSupportTest, OnlyADirectedDistanceHasMostNormalFaces) {
  const Tag corner = VertexAt(block.GetTag(), {10, 6, 4});
  Relation* distance = Relation::CreateBinary(session, RelationTypeDistance, Ref(corner), Ref(top));
  ASSERT_NE(distance, nullptr);
  RefDefPair end0{99}, normal0{98}, end1{97}, normal1{96};
  EXPECT_FALSE(MostNormal::GetMostNormalFaces(distance, end0, normal0, end1, normal1));
  EXPECT_EQ(normal0.entity, 98);  // Untouched.
  EXPECT_FALSE(MostNormal::GetMostNormalFaces(nullptr, end0, normal0, end1, normal1));
  EXPECT_FALSE(MostNormalTester::TestRelationEndIsVertex(Ref(top)));
  EXPECT_TRUE(MostNormalTester::TestRelationEndIsVertex(Ref(corner)));
}

// A directed distance from corner to corner of the block along its x edge: each vertex end takes
// its face across x, unless the end data name the face, which then decides alone.
TEST_F(ConfigureSupportTest, EndDataDecideTheMostNormalFaceBeforeTheGeometry) {
  Reference* far = Ref(VertexAt(block.GetTag(), {10, 6, 4}));
  Reference* near = Ref(VertexAt(block.GetTag(), {0, 0, 0}));
  Reference* along = Ref(EdgeAt(block.GetTag(), {5, 0, 0}));
  Relation* distance = Relation::Create(session, RelationTypeDirectedDistance,
                                        std::vector<Reference*>{far, near, along});
  ASSERT_NE(distance, nullptr);
  const Tag nearEnd = FaceAt(block.GetTag(), {0, 3, 2});

  RefDefPair end0, normal0, end1, normal1;
  ASSERT_TRUE(MostNormal::GetMostNormalFaces(distance, end0, normal0, end1, normal1));
  EXPECT_EQ(end0, far->GetRefDefPair());
  EXPECT_EQ(end1, near->GetRefDefPair());
  EXPECT_EQ(normal0.entity, side);
  EXPECT_EQ(normal1.entity, nearEnd);

  // Each record counts by the subtype that its reference has in the relation.
  Reference* topFace = Ref(top);
  distance->SetRelationSubtype(along, RelationSubtypeAxis, false);
  struct Case {
    std::vector<ReferenceBase*> records;
    bool found;
    Tag face;
  };
  const Case cases[] = {
      {{topFace}, true, top},
      {{along}, true, along->GetEntityTag()},
      {{topFace, along}, false, kNullTag},  // Two in all: the geometry is not asked instead.
  };
  for (const Case& each : cases) {
    Relation::EndData data;
    for (ReferenceBase* record : each.records) {
      data.supportingBehaviours.emplace_back(record, RelationEndBehaviourTypeMoving);
    }
    distance->SetEndData(far, data);
    RefDefPair first{99}, second{98};
    EXPECT_EQ(MostNormal::GetMostNormalFaces(distance, end0, first, end1, second), each.found);
    if (each.found) {
      EXPECT_EQ(first.entity, each.face);
    }
    EXPECT_EQ(second.entity, nearEnd);  // The other end is answered all the same.
  }
}

// ---- Coincident controls ----

TEST_F(ConfigureSupportTest, FacesWithoutBlendsOrChamfersAreValidAsOneControl) {
  CoincidentControlData faces({top, side});
  EXPECT_TRUE(faces.AreFacesValidForConfigure(session));
  CoincidentControlData none;
  EXPECT_FALSE(none.AreFacesValidForConfigure(session));
  EXPECT_FALSE(faces.AreFacesValidForConfigure(nullptr));

  std::set<Tag> side1 = {top};
  EXPECT_TRUE(
      CoincidentControlDataTester::IsFacesetRepresentedBySideSet(faces, {bottom, top}, side1));
  EXPECT_FALSE(CoincidentControlDataTester::IsFacesetRepresentedBySideSet(faces, {bottom}, side1));
}

// The faces of one control share a rule: a rule on one face answers for a rule of its type on
// another, and the answer, once found, is kept whoever asks.
TEST_F(ConfigureSupportTest, AControlSharesTheFirstRuleFoundOnAnyOfItsFaces) {
  ResultType made = ResultTypeOk;
  ASSERT_NE(Rule::Create(session, {Ref(side)}, RuleTypeDoNotMove, RuleStateApply, Vec(), false,
                         true, made),
            nullptr);
  auto manager = Make();
  manager->MapUserDefinedRules();
  CoincidentControlData faces({top, side});
  const ConfigureRule onTop({top, nullptr}, RuleTypeDoNotMove, Vec(), 0);
  ConfigureRule found({bottom, nullptr}, RuleTypeKeepRigid, Vec(), 0);
  EXPECT_FALSE(faces.FindExistingRule(
      manager.get(), ConfigureRule({top, nullptr}, RuleTypeKeepRadius, Vec(), 0), found));
  EXPECT_EQ(found.GetType(), RuleTypeKeepRigid);  // Left as it was.
  ASSERT_TRUE(faces.FindExistingRule(manager.get(), onTop, found));
  EXPECT_EQ(found.GetType(), RuleTypeDoNotMove);
  EXPECT_EQ(found.GetSLBEntity(), side);

  manager = Make();  // Knows no rule of the application's.
  ConfigureRule again({bottom, nullptr}, RuleTypeKeepRigid, Vec(), 0);
  ASSERT_TRUE(faces.FindExistingRule(manager.get(), onTop, again));
  EXPECT_EQ(again.GetSLBEntity(), side);
}

// ---- Tangent pivots ----

TEST_F(ConfigureSupportTest, TwoTangentClassesPivotOnlyAboutACommonEdge) {
  const auto manager = Make();
  auto* configure = dynamic_cast<ConfigureManager*>(manager.get());
  ASSERT_NE(configure, nullptr);
  const auto classOf = [this](Tag face) {
    ResultType made = ResultTypeOk;
    return EquivalenceClass::Create(session, {Ref(face)}, made);
  };
  EquivalenceClass* topClass = classOf(top);
  EquivalenceClass* sideClass = classOf(side);
  EquivalenceClass* bottomClass = classOf(bottom);
  ASSERT_TRUE(topClass && sideClass && bottomClass);

  ResultType pivotResult = ResultTypeOk;
  EXPECT_EQ(configure->CreateTangentPivotVertex(topClass, bottomClass, pivotResult), kNullTag);
  const Tag pivot = configure->CreateTangentPivotVertex(topClass, sideClass, pivotResult);
  EXPECT_EQ(pivotResult, ResultTypeOk);
  ASSERT_NE(pivot, kNullTag);
  // The side turns about a corner of its own away from the edge it shares with the top.
  EXPECT_EQ(utils.GetEntityClass(pivot), EntityClass::kVertex);
  Vec position;
  utils.GetGeometryData(pivot, {.position = &position});
  EXPECT_NEAR(position.x, 10, 1e-9);
  EXPECT_NEAR(position.z, 0, 1e-9);
}

// ---- Ortho-lock face excluder ----

TEST_F(ConfigureSupportTest, TheExcluderExcludesTheSeedsExactlyAndRebuildsTheSame) {
  OrtholockFaceExcluder excluder(session);
  EXPECT_FALSE(excluder.IsExcluded({top}, session));
  EXPECT_EQ(excluder.GetExcludedCount(), 0u);

  excluder.SetInitialSeeds({{top}});
  EXPECT_FALSE(excluder.IsExcluded({top}, session));  // Built already, before the seed came.
  excluder.RequestRebuildAndClearExcludedList();
  EXPECT_TRUE(excluder.IsExcluded({top}, session));
  const std::size_t excluded = excluder.GetExcludedCount();
  EXPECT_FALSE(excluder.IsExcluded({bottom}, session));  // Nothing ties a plain block's faces.
  EXPECT_FALSE(excluder.IsExcluded({top, reinterpret_cast<Instance*>(0x40)}, session));

  excluder.RequestRebuildAndClearExcludedList();
  EXPECT_EQ(excluder.GetExcludedCount(), 0u);
  EXPECT_TRUE(excluder.IsExcluded({top}, session));
  EXPECT_EQ(excluder.GetExcludedCount(), excluded);
}

TEST_F(ConfigureSupportTest, AFollowedRelationCarriesTheExclusionAcross) {
  Relation* parallel = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  ASSERT_NE(parallel, nullptr);
  Relation* fixed = Relation::CreateUnary(session, RelationTypeFixed, Ref(side));
  ASSERT_NE(fixed, nullptr);
  Relation* perpendicular =
      Relation::CreateBinary(session, RelationTypePerpendicular, Ref(side), Ref(top));
  ASSERT_NE(perpendicular, nullptr);

  OrtholockFaceExcluder fromTop(session);
  fromTop.SetInitialSeeds({{top}});
  EXPECT_TRUE(fromTop.IsExcluded({bottom}, session));
  EXPECT_TRUE(fromTop.IsExcluded({side}, session));

  // A fixed face follows none of its users, so the walk stops there.
  OrtholockFaceExcluder fromSide(session);
  fromSide.SetInitialSeeds({{side}});
  EXPECT_TRUE(fromSide.IsExcluded({side}, session));
  EXPECT_FALSE(fromSide.IsExcluded({top}, session));
}

// A coordinate system that the walk reaches through its frame brings its frame and, as a body's
// system, every face of the body and the geometry that the body's part holds. Nothing reaches the
// system from the body's own faces alone, and a body that it does not carry keeps its lock.
TEST_F(ConfigureSupportTest, ABodysCoordinateSystemReachedThroughItsFrameExcludesTheWholeBody) {
  CoordinateSystem* system = CoordinateSystem::Create(session, block.GetTag());
  ASSERT_NE(system, nullptr);
  ASSERT_TRUE(system->ValidateAndSetOrigin({0, 0, 0}));
  ASSERT_TRUE(system->SetDirections(&Dir::XAxis(), nullptr, nullptr));
  const Tag origin = system->GetOrigin()->GetEntityTag();
  const Tag xAxis = system->GetXAxis()->GetEntityTag();
  std::vector<Tag> geometries;
  block.GetGeoms(session->GetInterfaceVersion(), geometries);
  EXPECT_THAT(geometries, testing::UnorderedElementsAre(origin, xAxis));
  const Tag apartTop = FaceAt(MakeBlock(10, 6, 4, {20, 10, 10}), {25, 13, 14});

  OrtholockFaceExcluder untied(session);
  untied.SetInitialSeeds({{top}});
  EXPECT_TRUE(untied.IsExcluded({top}, session));
  EXPECT_EQ(untied.GetExcludedCount(), 1u);

  ASSERT_NE(Relation::CreateBinary(session, RelationTypeParallel, Ref(top), system->GetXAxis()),
            nullptr);
  OrtholockFaceExcluder tied(session);
  tied.SetInitialSeeds({{top}});
  for (const Tag face : BodyFaces(block.GetTag())) {
    EXPECT_TRUE(tied.IsExcluded({face}, session)) << face;
  }
  EXPECT_TRUE(tied.IsExcluded({origin}, session));
  EXPECT_TRUE(tied.IsExcluded({xAxis}, session));
  EXPECT_FALSE(tied.IsExcluded({apartTop}, session));
  // The six faces, the axis and the origin: the system brings its frame by reference, by tag and
  // as the part's geometry, and each of those is one pair.
  EXPECT_EQ(tied.GetExcludedCount(), 8u);
  // A rebuild takes the system from its cache and gives the same answer.
  tied.RequestRebuildAndClearExcludedList();
  EXPECT_TRUE(tied.IsExcluded({bottom}, session));
  EXPECT_EQ(tied.GetExcludedCount(), 8u);
}

}  // namespace
}  // namespace ZELMOUNIT017
