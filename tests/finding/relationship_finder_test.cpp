// Setting the relationship finder up for a run.

#include "finding/relationship_finder.h"

#include <numbers>

#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/framework/configure_rule.h"
#include "corvane/entity.h"
#include "corvane/geometry.h"
#include "finding/found_relationship.h"
#include "finding/found_relationship_aux_info.h"
#include "finding/geometric_finder.h"
#include "finding/geometric_finder_cache.h"
#include "finding/geometry_data.h"
#include "finding/redundant_condition.h"
#include "finding/symmetry_chain.h"
#include "configure/algorithm2/configure_manager2.h"
#include "model/datums/coplaxis_plane.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/found_data_manager.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/reference.h"
#include "model/references/instance.h"
#include "model/parts/profile.h"
#include "model/parts/zelmo_part.h"
#include "model/relations/relation.h"
#include "solver/graph/help_data.h"
#include "options/geometric_find_options.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "support/solids.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using RelationshipFinderTest = SessionTest;

// A request to clear the cache holds for one run; the interaction's options bind the finder.
TEST_F(RelationshipFinderTest, InitialiseTakesTheOptionsAndSpendsTheClearCacheRequest) {
  RelationshipFinder& finder = session->GetRelationshipFinder();
  GeometricFindOptions* options = session->GetGeometricFindOptions();
  for (const bool ignore : {true, false}) {
    SCOPED_TRACE(ignore);
    options->SetIgnoreProfileVertexSymmetry(ignore);
    finder.Initialise(options);
    ASSERT_NE(session->GetUpdateManager(), nullptr);
    EXPECT_EQ(finder.TestGetGeometricFindOptions(), options);
    EXPECT_EQ(finder.GetIgnoreProfileVertexSymmetry(), ignore);
    EXPECT_TRUE(finder.TestGetVisitedRDPs().empty());
  }

  session->GetUpdateManager()->SetClearGeometricFinderCacheBeforeConfigure(true);
  finder.Initialise(options);
  EXPECT_FALSE(session->GetUpdateManager()->GetClearGeometricFinderCacheBeforeConfigure());
}

// The test access reads the geometric finder's cache and the interaction's record of the find in
// place; a cache that is put in takes the place of what was found, and clearing empties it.
TEST_F(RelationshipFinderTest, TestAccessReadsWhatWasFoundInPlaceAndCanReplaceIt) {
  RelationshipFinder& finder = session->GetRelationshipFinder();
  GeometricFindOptions* options = session->GetGeometricFindOptions();
  SearchEverything(*options);
  finder.Initialise(options);
  NonPersistentObjectManager& record = session->GetNonPersistentObjectManager();
  EXPECT_EQ(finder.TestGetNonPersistentObjectManager(), &record);
  EXPECT_EQ(finder.TestGetCreatedObjects(), &record.GetCreatedObjects());
  EXPECT_EQ(finder.TestGetFoundObjects(), &record.GetFoundObjects());
  EXPECT_EQ(finder.TestGetGeometricFinderCache(), &finder.GetGeometricFinder()->GetFoundData());

  const RefDefPair seed{top, nullptr};
  std::vector<EquivalenceClass*> classes;
  std::vector<Relation*> relations;
  std::vector<CoplaxisPlane*> planes;
  std::vector<ConfigureRuleCluster> clusters;
  const auto findFromTop = [&] {
    ASSERT_TRUE(finder.TestFindRelationships(seed, classes, relations, planes, clusters, result));
  };
  findFromTop();
  std::vector<FoundRelationship*> found;
  EXPECT_GT(finder.TestGetGeometricFinderCache()->GetFoundRelationships(seed, found), 0);
  ASSERT_FALSE(classes.empty());
  for (EquivalenceClass* made : classes) EXPECT_TRUE(finder.TestGetFoundObjects()->contains(made));

  finder.TestClearGeometricFinder();
  EXPECT_TRUE(finder.TestGetGeometricFinderCache()->TestIsCleared());

  findFromTop();
  finder.TestSetGeometricFinderCache(std::make_unique<GeometricFinderCache>(session));
  finder.GetFoundRelationships(seed, found);
  EXPECT_TRUE(found.empty());
  EXPECT_TRUE(finder.TestGetGeometricFinderCache()->TestIsCleared());
}

// The cache's test entry points: relations are the relationships of a relation type only, the
// coplaxis answer needs the seed's record, and marking hands on what the redundancy analysis has
// not yet taken.
TEST_F(RelationshipFinderTest, CacheTestAccessReadsRelationsCoplaxisAndUnprocessedRelationships) {
  GeometricFinderCache cache(session);
  const RefDefPair up{top, nullptr}, down{bottom, nullptr}, across{side, nullptr};
  const auto make = [](GeometricFindRelationshipType type, const RefDefPair& a,
                       const RefDefPair& b) {
    return FoundRelationship::TestCreate(
        type, {FoundRelationshipMember(a), FoundRelationshipMember(b)}, nullptr, false);
  };
  FoundRelationship* parallel = make(GeometricFindRelationshipTypeSameDirection, up, down);
  FoundRelationship* square = make(GeometricFindRelationshipTypePerpendicular, up, across);
  ASSERT_TRUE(cache.AddFoundRelationships({parallel, square}));

  std::vector<FoundRelationship*> found;
  EXPECT_EQ(cache.TestGetFoundRelations(up, GeometricFindRelationshipTypeSameDirection, found), 0);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(cache.TestGetFoundRelations(up, GeometricFindRelationshipTypePerpendicular, found), 1);
  EXPECT_EQ(found, std::vector<FoundRelationship*>{square});
  for (const bool notRedundant : {false, true}) {
    EXPECT_EQ(cache.TestGetFoundRelations(found, notRedundant), 2);
  }

  EXPECT_FALSE(cache.TestIsRefDefPairCompletedForCoplaxisDir(up, across));
  cache.SetRefDefPairCompletedForRelationshipType(up, GeometricFindRelationshipTypeCoplaxis,
                                                  nullptr);
  EXPECT_TRUE(cache.TestIsRefDefPairCompletedForCoplaxisDir(up, across));
  const RefDefPair unrecorded{FaceAt(block.GetTag(), {5, 0, 2}), nullptr};
  EXPECT_FALSE(cache.TestIsRefDefPairCompletedForCoplaxisDir(unrecorded, up));

  cache.TestMarkAndClearUnprocessedFoundRelationshipsForRedundantData();
  EXPECT_TRUE(parallel->IsProcessedForRedundantData());
  EXPECT_TRUE(square->IsProcessedForRedundantData());
  cache.TakeUnprocessedFoundRelationships(found);
  EXPECT_TRUE(found.empty());
}

// Forgetting the found objects forgets a symmetry chain's mirrors as well, so that the next find
// makes them again rather than taking the chain as done with nothing to show for it.
TEST_F(RelationshipFinderTest, ForgettingFoundObjectsLetsAChainMakeItsMirrorsAgain) {
  GeometricFinderCache cache(session);
  auto* chain = new SymmetryChain({});
  cache.AddSymmetryChain(chain);
  chain->SetFrameworkObjects({nullptr});
  chain->SetMirrorsMade(true);
  cache.ClearFoundObjects();
  EXPECT_FALSE(chain->AreMirrorsMade());
  EXPECT_TRUE(chain->GetFrameworkObjects().empty());
}

// While an operation detaches, a round and the top that it meets along an edge get a class each,
// and one tangent relation joins the classes' heads; asking again finds that relation. Without
// detaching, or for faces that are not tangent along an edge, nothing is made.
TEST_F(RelationshipFinderTest, ADetachedTangencyAtAnEdgeRelatesTheHeadsOfOneMemberClasses) {
  const Tag box = MakeBlendedBlock(40, 30, 20, 5);
  const double inset = 5 - 5 / std::numbers::sqrt2;
  const RefDefPair round{FaceAt(box, {40 - inset, 15, 20 - inset}), nullptr};
  const RefDefPair top{FaceAt(box, {20, 15, 20}), nullptr};
  const RefDefPair end{FaceAt(box, {20, 0, 10}), nullptr};
  RelationshipFinder& finder = session->GetRelationshipFinder();
  Relation* relation = nullptr;
  ResultType result = ResultTypeOk;
  EXPECT_FALSE(finder.FindTangentAtEdgeRelationForDetachMode(round, top, relation, result));
  EXPECT_EQ(relation, nullptr);

  session->SetOperationDetachMode(OperationDetachModeOn);
  EXPECT_FALSE(finder.FindTangentAtEdgeRelationForDetachMode(round, end, relation, result));
  ASSERT_TRUE(finder.FindTangentAtEdgeRelationForDetachMode(round, top, relation, result));
  EXPECT_EQ(result, ResultTypeOk);
  ASSERT_NE(relation, nullptr);
  EXPECT_EQ(relation->GetType(), RelationTypeTangent);
  ASSERT_EQ(relation->GetNumReferences(), 2);
  for (const Tag face : {round.entity, top.entity}) {
    const EquivalenceClass* own = Ref(face)->GetEquivalenceClass();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetMembers().size(), 1u);
  }
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(relation->GetReference(i)->IsEquivalenceClassHeadReference());
  }
  Relation* again = nullptr;
  ASSERT_TRUE(finder.FindTangentAtEdgeRelationForDetachMode(round, top, again, result));
  EXPECT_EQ(again, relation);
}

const Dir kAlongX = Dir::XAxis();

// One edge of its own wire for each curve, over the given stretch of it.
Tag EdgeOf(const SLBUtils& utils, Tag curve, SLB_interval_s interval) {
  std::vector<Tag> edges;
  utils.CurvesMakeWireBody({curve}, {interval}, false, &edges);
  return edges.size() == 1 ? edges.front() : kNullTag;
}

// The help data that a made relation holds on the reference whose curve is of this class.
std::optional<HelpData> HelpOnCurve(const SLBUtils& utils, const FoundRelationship& relationship,
                                    EntityClass curveClass) {
  const auto& objects = relationship.GetFrameworkObjects();
  if (objects.size() != 1 || objects.front()->GetObjectType() != ObjectTypeRelation) {
    return std::nullopt;
  }
  const auto* relation = static_cast<const Relation*>(objects.front());
  for (const ReferenceBase* reference : relation->GetReferences()) {
    if (utils.GetEntityClass(reference->GetEntityTag()) != curveClass) continue;
    HelpData help;
    if (relation->GetReferenceHelpData(reference, help)) return help;
    return HelpData();
  }
  return std::nullopt;
}

std::unique_ptr<FoundRelationship> IdenticalOf(Tag entity) {
  return std::unique_ptr<FoundRelationship>(FoundRelationship::Create(
      GeometricFindRelationshipTypeIdentical, {FoundRelationshipMember(RefDefPair{entity, nullptr})},
      nullptr));
}

// A point found on a curve is a place on it for the solver: the point on a line or a circle, the
// parameter on any other curve.
TEST_F(RelationshipFinderTest, APointOnACurveTellsTheRelationWhereOnTheCurveItLies) {
  RelationshipFinder& finder = session->GetRelationshipFinder();
  finder.Initialise(session->GetGeometricFindOptions());
  const double pi = std::numbers::pi;
  BcurveData arch;
  arch.degree = 2;
  arch.vertices = {{-10, 0, 0}, {0, 20, 0}, {10, 0, 0}};
  arch.knots = {0, 0, 0, 1, 1, 1};
  const struct {
    Tag curve;
    SLB_interval_s interval;
    Vec point;
    ReferenceHelpDataType type;
    std::vector<double> values;
  } cases[] = {
      {utils.LineCreate({-10, 0, 0}, Dir::XAxis()), {0, 20}, {5, 0, 0}, ReferenceHelpDataTypePosition,
       {5, 0, 0}},
      {utils.CircleCreate({}, Dir::ZAxis(), 10, &kAlongX), {0, pi}, {0, 10, 0},
       ReferenceHelpDataTypePosition, {0, 10, 0}},
      {utils.EllipseCreate({}, Dir::ZAxis(), Dir::XAxis(), 10, 5), {0, pi}, {0, 5, 0},
       ReferenceHelpDataTypeParameter, {pi / 2}},
      {utils.BCurveCreate(arch), {0, 1}, {0, 10, 0}, ReferenceHelpDataTypeParameter, {0.5}},
  };
  for (const auto& c : cases) {
    const Tag point = utils.PointCreate(c.point);
    const auto onEdge = IdenticalOf(c.curve), atPoint = IdenticalOf(point);
    const std::unique_ptr<FoundRelationship> liesOn(FoundRelationship::Create(
        GeometricFindRelationshipTypeLiesOnEdge,
        {FoundRelationshipMember({atPoint.get(), nullptr}),
         FoundRelationshipMember({onEdge.get(), nullptr})},
        nullptr));
    ASSERT_TRUE(finder.CreateOrGetFrameworkObjectsForRelationships(
        0, {onEdge.get(), atPoint.get(), liesOn.get()}, result))
        << result;
    const auto help = HelpOnCurve(utils, *liesOn, utils.GetEntityClass(c.curve));
    ASSERT_TRUE(help) << &c - cases;
    EXPECT_EQ(help->GetType(), c.type) << &c - cases;
    ASSERT_EQ(help->GetValues().size(), c.values.size()) << &c - cases;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      EXPECT_NEAR(help->GetValues()[i], c.values[i], 1e-9) << &c - cases;
    }
  }
}

// Curves that touch at one point: a circle is told the point, another curve its parameter there,
// held fixed at the end of a B-curve. A line is told nothing.
TEST_F(RelationshipFinderTest, CurvesTangentAtOnePointAreToldWhereTheyTouch) {
  RelationshipFinder& finder = session->GetRelationshipFinder();
  finder.Initialise(session->GetGeometricFindOptions());
  const double pi = std::numbers::pi;
  const Vec top(0, 10, 0);
  BcurveData fromTop;
  fromTop.degree = 2;
  fromTop.vertices = {top, {5, 10, 0}, {10, 12, 0}};
  fromTop.knots = {0, 0, 0, 1, 1, 1};
  BcurveData overTop = fromTop;
  overTop.vertices = {{-10, 10, 0}, top, {10, 10, 0}};
  const struct {
    Tag curve;
    SLB_interval_s interval;
    EntityClass curveClass;
    ReferenceHelpDataType type;
    double parameter;
  } cases[] = {
      {utils.BCurveCreate(fromTop), {0, 1}, EntityClass::kBCurve,
       ReferenceHelpDataTypeFixedParameter, 0},
      {utils.BCurveCreate(overTop), {0, 1}, EntityClass::kBCurve, ReferenceHelpDataTypeParameter,
       0.5},
      {utils.EllipseCreate({0, 16, 0}, Dir::ZAxis(), Dir::XAxis(), 8, 6), {pi, 2 * pi}, EntityClass::kEllipse,
       ReferenceHelpDataTypeParameter, 1.5 * pi},
      {utils.LineCreate(top, Dir::XAxis()), {-5, 5}, EntityClass::kLine, ReferenceHelpDataTypeNone, 0},
  };
  for (const auto& c : cases) {
    const Tag arc = EdgeOf(utils, utils.CircleCreate({}, Dir::ZAxis(), 10, &kAlongX), {0, pi});
    const Tag other = EdgeOf(utils, c.curve, c.interval);
    ASSERT_NE(other, kNullTag);
    ASSERT_NE(Profile::Create(session, {ZELMOBody(utils.EntityGetOwner(arc)),
                                        ZELMOBody(utils.EntityGetOwner(other))},
                              {}, Dir::ZAxis(), Dir::XAxis()),
              nullptr);
    const auto onArc = IdenticalOf(arc), onOther = IdenticalOf(other);
    FoundRelationshipAuxInfo touching(GeometricFindRelationshipTypeTangent, 0);
    touching.satisfyingPairs = {{{arc, nullptr}, {other, nullptr}}};
    touching.tangentPoints[{other, nullptr}] = top;
    const std::unique_ptr<FoundRelationship> tangent(FoundRelationship::Create(
        GeometricFindRelationshipTypeTangent,
        {FoundRelationshipMember({onArc.get(), nullptr}),
         FoundRelationshipMember({onOther.get(), nullptr})},
        &touching));
    ASSERT_TRUE(finder.CreateOrGetFrameworkObjectsForRelationships(
        0, {onArc.get(), onOther.get(), tangent.get()}, result))
        << result;
    const auto onCircle = HelpOnCurve(utils, *tangent, EntityClass::kCircle);
    ASSERT_TRUE(onCircle) << &c - cases;
    EXPECT_EQ(onCircle->GetType(), ReferenceHelpDataTypePosition) << &c - cases;
    EXPECT_EQ(onCircle->GetValues(), (std::vector<double>{0, 10, 0})) << &c - cases;
    const auto help = HelpOnCurve(utils, *tangent, c.curveClass);
    ASSERT_TRUE(help) << &c - cases;
    EXPECT_EQ(help->GetType(), c.type) << &c - cases;
    if (c.type != ReferenceHelpDataTypeNone) {
      ASSERT_EQ(help->GetValues().size(), 1u) << &c - cases;
      EXPECT_NEAR(help->GetValues()[0], c.parameter, 1e-9) << &c - cases;
    }
  }
}

// The two halves of a block's top, split by a groove across it, are one plane and mirror images of
// each other about the block's middle. Found as a symmetry between a class of each half, as the
// class-based find stands each face for itself, they are kept together across the plane.
TEST_F(RelationshipFinderTest, TwoHalvesOfOnePlaneMirroredAcrossTheSymmetryAreKeptTogether) {
  GeometricFindOptions& options = *session->GetGeometricFindOptions();
  SearchEverything(options);
  const Tag part = CutPocket(MakeBlock(40, 20, 10, {-20, -10, 0}), {-3, -11, 7}, {3, 11, 11});
  const Tag plane = utils.PlaneCreate({0, 0, 0}, Dir::XAxis(), nullptr, ZELMOBody(part));
  const Tag left = FaceAt(part, {-10, 0, 10}), right = FaceAt(part, {10, 0, 10});
  RelationshipFinder& finder = session->GetRelationshipFinder();
  finder.Initialise(&options);
  std::vector<FoundRelationship*> found;
  ASSERT_TRUE(finder.FindGeometricRelationships({left, nullptr}, true, found));

  const auto leftAlone = IdenticalOf(left), rightAlone = IdenticalOf(right);
  FoundRelationshipAuxInfo about(GeometricFindRelationshipTypeSymmetric, {plane, nullptr}, 0);
  const std::unique_ptr<FoundRelationship> mirrored(FoundRelationship::Create(
      GeometricFindRelationshipTypeSymmetric,
      {FoundRelationshipMember({leftAlone.get(), nullptr}),
       FoundRelationshipMember({rightAlone.get(), nullptr})},
      &about));
  ASSERT_TRUE(finder.CreateOrGetFrameworkObjectsForRelationships(
      0, {leftAlone.get(), rightAlone.get(), mirrored.get()}, result))
      << result;
  ASSERT_EQ(mirrored->GetFrameworkObjects().size(), 1u);
  const auto* relation = static_cast<const Relation*>(mirrored->GetFrameworkObjects().front());
  ASSERT_EQ(relation->GetNumReferences(), 3);

  const auto& clusters = mirrored->GetConfigureRuleClusters();
  ASSERT_EQ(clusters.size(), 1u);
  EXPECT_EQ(clusters[0].GetBehaviourClass(), ClusterBehaviourClassKeepCoiAcrossSymmetryPlane);
  ASSERT_EQ(clusters[0].GetRules().size(), 1u);
  const ConfigureRule& kept = clusters[0].GetRules().front();
  EXPECT_EQ(kept.GetType(), RuleTypeKeepCoincident);
  EXPECT_FALSE(kept.IsExternallyVisible());
  EXPECT_TRUE(kept.GetIsFromFoundRelationship());
  EXPECT_EQ(kept.GetRefDefPair(0), (RefDefPair{relation->GetReference(0)->GetEntityTag(), nullptr}));
  EXPECT_EQ(kept.GetRefDefPair(1), (RefDefPair{relation->GetReference(1)->GetEntityTag(), nullptr}));

  // Two ends of the block are mirror images too, but no geometry is common to them.
  const Tag end = FaceAt(part, {20, 0, 5}), otherEnd = FaceAt(part, {-20, 0, 5});
  const auto endAlone = IdenticalOf(end), otherEndAlone = IdenticalOf(otherEnd);
  const std::unique_ptr<FoundRelationship> ends(FoundRelationship::Create(
      GeometricFindRelationshipTypeSymmetric,
      {FoundRelationshipMember({endAlone.get(), nullptr}),
       FoundRelationshipMember({otherEndAlone.get(), nullptr})},
      &about));
  ASSERT_TRUE(finder.FindGeometricRelationships({end, nullptr}, true, found));
  ASSERT_TRUE(finder.CreateOrGetFrameworkObjectsForRelationships(
      0, {endAlone.get(), otherEndAlone.get(), ends.get()}, result));
  EXPECT_EQ(ends->GetFrameworkObjects().size(), 1u);
  EXPECT_TRUE(ends->GetConfigureRuleClusters().empty());
}

// Three thirds of a block's top, split by two grooves, where the first two say the same: the class
// keeps the second under the first, which stands for both, and an identical class owns it.
TEST_F(RelationshipFinderTest, MembersThatSayTheSameAreKeptUnderTheOneThatStandsForThem) {
  RelationshipFinder& finder = session->GetRelationshipFinder();
  finder.Initialise(session->GetGeometricFindOptions());
  const auto thirdsOfTop = [] {
    const Tag part = CutPocket(CutPocket(MakeBlock(60, 20, 10), {18, -1, 7}, {22, 21, 11}),
                               {38, -1, 7}, {42, 21, 11});
    return std::array<RefDefPair, 3>{RefDefPair{FaceAt(part, {10, 10, 10}), nullptr},
                                     RefDefPair{FaceAt(part, {30, 10, 10}), nullptr},
                                     RefDefPair{FaceAt(part, {50, 10, 10}), nullptr}};
  };
  std::array<RefDefPair, 3> faces = thirdsOfTop();
  const RefDefPair first = faces[0], second = faces[1], third = faces[2];
  const auto groupsOf = [](const EquivalenceClass& made, const Object* member) {
    const auto& groups = made.TestGetRedundantGroups();
    const auto found = groups.find(const_cast<Object*>(member));
    return found == groups.end() ? std::optional<std::vector<RefDefPair>>()
                                 : std::optional(found->second);
  };

  const std::unique_ptr<FoundRelationship> plane(FoundRelationship::Create(
      GeometricFindRelationshipTypeIdentical,
      {FoundRelationshipMember(first), FoundRelationshipMember(second),
       FoundRelationshipMember(third)},
      nullptr));
  const auto planeGroups = plane->SetRedundantGroups({{0, {0, 1}}});
  ASSERT_TRUE(finder.CreateOrGetFrameworkObjectsForRelationships(0, {plane.get()}, result));
  ASSERT_EQ(plane->GetFrameworkObjects().size(), 1u);
  const auto* identical = static_cast<EquivalenceClass*>(plane->GetFrameworkObjects().front());
  ASSERT_FALSE(identical->GetPart().IsNull());
  ASSERT_EQ(identical->GetMembers().size(), 2u);
  EXPECT_EQ(groupsOf(*identical, Ref(first.entity)), std::vector<RefDefPair>{second});
  EXPECT_EQ(groupsOf(*identical, Ref(third.entity)), std::vector<RefDefPair>{});
  EXPECT_EQ(finder.RedundantRefDefPairGetOwningEC(second), identical);

  // A class of classes keeps the entities of the whole group under the class that stands for it.
  faces = thirdsOfTop();
  std::vector<std::unique_ptr<FoundRelationship>> thirds;
  for (const RefDefPair& face : faces) {
    thirds.push_back(std::unique_ptr<FoundRelationship>(FoundRelationship::Create(
        GeometricFindRelationshipTypeIdentical, {FoundRelationshipMember(face)}, nullptr)));
  }
  std::vector<FoundRelationshipMember> members;
  for (const auto& one : thirds) members.push_back(FoundRelationshipMember({one.get(), nullptr}));
  const std::unique_ptr<FoundRelationship> level(
      FoundRelationship::Create(GeometricFindRelationshipTypeSamePlane, members, nullptr));
  const auto levelGroups = level->SetRedundantGroups({{0, {0, 1}}});
  ASSERT_TRUE(finder.CreateOrGetFrameworkObjectsForRelationships(
      0, {thirds[0].get(), thirds[1].get(), thirds[2].get(), level.get()}, result));
  ASSERT_EQ(level->GetFrameworkObjects().size(), 1u);
  const auto* samePlane = static_cast<EquivalenceClass*>(level->GetFrameworkObjects().front());
  ASSERT_EQ(samePlane->GetMembers().size(), 2u);
  EXPECT_EQ(groupsOf(*samePlane, thirds[0]->GetFrameworkObjects().front()),
            (std::vector<RefDefPair>{faces[0], faces[1]}));
  EXPECT_EQ(groupsOf(*samePlane, thirds[2]->GetFrameworkObjects().front()),
            std::vector<RefDefPair>{});
}

// Four holes in a row along a coplaxis reference, whose axes lie in one plane. The plane's objects
// are made for relationships over some of the axes: a plane saved before the find holds the first
// two.
class CoplaxisGatheringTest : public SessionTest {
 protected:
  CoplaxisGatheringTest() {
    GeometricFindOptions& options = *session->GetGeometricFindOptions();
    SearchEverything(options);
    Tag plate = MakeBlock(100, 60, 30);
    for (double x : {20, 50, 65, 80}) plate = DrillHole(plate, {x, 20, 30}, 4, 30);
    options.SetCoplaxisReferences(
        {Ref(utils.LineCreate({0, 0, 0}, Dir::XAxis(), ZELMOBody(plate)))});
    finder.Initialise(&options);
    std::vector<FoundRelationship*> found;
    EXPECT_TRUE(finder.FindGeometricRelationships({FaceAt(plate, {16, 20, 10}), nullptr}, true,
                                                  found));
    std::vector<FoundRelationship*> classes;
    for (FoundRelationship* relationship : found) {
      if (relationship->GetType() == GeometricFindRelationshipTypeCoplaxis) {
        coplaxis = relationship;
      } else if (FoundRelationship::IsEquivalenceRelationshipType(relationship->GetType())) {
        classes.push_back(relationship);
      }
    }
    EXPECT_TRUE(finder.CreateOrGetFrameworkObjectsForRelationships(0, classes, result));
    if (!coplaxis || coplaxis->GetMembers().size() != 4) {
      ADD_FAILURE() << "no coplaxis relationship of the four axes";
      return;
    }
    axes = coplaxis->GetMembers();
    saved = Plane({axes[0], axes[1]});
    // The find that made them is over, and a new one saves what it could change.
    NonPersistentObjectManager& objects = session->GetNonPersistentObjectManager();
    objects.Clear(/*destroy=*/false);
    objects.SavePreFindObjectsOfInteraction();
  }

  // A coplaxis relationship about the plane of the four, over these axes.
  FoundRelationship* Over(const std::vector<FoundRelationshipMember>& members) {
    const auto& defining = coplaxis->GetAuxiliarRefDefPairArray();
    FoundRelationshipAuxInfo about(GeometricFindRelationshipTypeCoplaxis, 0,
                                   coplaxis->GetAuxiliaryGeomery(),
                                   {defining.begin(), defining.end()});
    made.emplace_back(
        FoundRelationship::Create(GeometricFindRelationshipTypeCoplaxis, members, &about));
    return made.back().get();
  }

  CoplaxisPlane* Plane(const std::vector<FoundRelationshipMember>& members) {
    FoundRelationship* relationship = Over(members);
    EXPECT_TRUE(finder.CreateOrGetFrameworkObjectsForRelationships(0, {relationship}, result))
        << result << " " << relationship->GetAuxiliarRefDefPairArray().size() << " "
        << relationship->GetAuxiliaryGeomery().GetEffectiveClass() << " "
        << coplaxis->GetAuxiliarRefDefPairArray().size();
    const auto& objects = relationship->GetFrameworkObjects();
    return objects.empty() ? nullptr : dynamic_cast<CoplaxisPlane*>(objects.front());
  }

  // The heads of the axes' classes, in order.
  std::vector<ReferenceBase*> Heads(const std::vector<FoundRelationshipMember>& members) const {
    std::vector<ReferenceBase*> heads;
    for (const FoundRelationshipMember& member : members) {
      const auto* same = static_cast<EquivalenceClass*>(
          member.GetMemberRelationship()->GetFrameworkObjects().front());
      heads.push_back(same->GetHeadReference());
    }
    return heads;
  }

  RelationshipFinder& finder = session->GetRelationshipFinder();
  FoundRelationship* coplaxis = nullptr;
  std::vector<FoundRelationshipMember> axes;
  CoplaxisPlane* saved = nullptr;
  std::vector<std::unique_ptr<FoundRelationship>> made;
};

// Of the last two axes and the second, the second says nothing that the third does not, yet the
// saved plane holds it: the plane of the three is the saved one, not a new one.
TEST_F(CoplaxisGatheringTest, AnAxisThatSaysNothingNewStillLeadsToTheSavedPlaneThatHoldsIt) {
  ASSERT_NE(saved, nullptr);
  FoundRelationship* two = Over({axes[2], axes[3], axes[1]});
  const auto groups = two->SetRedundantGroups({{0, {0, 2}}});
  ASSERT_FALSE(two->GetMembers()[2].IsEffective());
  ASSERT_FALSE(two->IsRedundant());
  ASSERT_TRUE(finder.CreateOrGetFrameworkObjectsForRelationships(0, {two}, result)) << result;
  ASSERT_FALSE(two->GetFrameworkObjects().empty());
  EXPECT_EQ(two->GetFrameworkObjects().front(), saved);
}

// While configure runs, the plane that the first axis leads to brings in the coplaxis relationship
// found from the other axis on it, and with it the last two axes, which lie on it too.
TEST_F(CoplaxisGatheringTest, WhileConfiguringThePlaneGrowsToTheAxesFoundFromThoseOnIt) {
  ASSERT_NE(saved, nullptr);
  std::vector<ReferenceBase*> before;
  saved->GetMemberReferences(before);
  ASSERT_EQ(before.size(), 2u);

  session->CreateUpdateManager();
  const std::unique_ptr<ConfigureManager2> configure = MakeConfigureManager2();
  session->GetUpdateManager()->SetConfigureManager(configure.get());
  CoplaxisPlane* grown = Plane({axes[0]});
  session->GetUpdateManager()->SetConfigureManager(nullptr);
  ASSERT_EQ(grown, saved);
  std::vector<ReferenceBase*> after;
  saved->GetMemberReferences(after);
  const std::vector<ReferenceBase*> all = Heads(axes);
  EXPECT_EQ(std::set<ReferenceBase*>(after.begin(), after.end()),
            std::set<ReferenceBase*>(all.begin(), all.end()));
  EXPECT_EQ(coplaxis->GetFrameworkObjects(), made.back()->GetFrameworkObjects());
}

// A seed held fixed is not searched at all; one whose axis is held is searched for all but what
// its axis alone decides.
TEST_F(RelationshipFinderTest, AFixedSeedIsIgnoredAndAnAxisFixedOneLeavesOutWhatItsAxisDecides) {
  const Tag block = DrillHole(MakeBlock(40, 30, 20), {20, 15, 20}, 5, 20);
  const RefDefPair top{FaceAt(block, {5, 5, 20}), nullptr};
  const RefDefPair hole{FaceAt(block, {25, 15, 10}), nullptr};
  RelationshipFinder& finder = session->GetRelationshipFinder();
  finder.Initialise(session->GetGeometricFindOptions());
  EXPECT_FALSE(finder.IgnoreSeed(top));
  EXPECT_EQ(finder.GetExcludedRelationshipTypes(top), 0u);

  ASSERT_NE(Relation::CreateUnary(session, RelationTypeFixed, Ref(top.entity)), nullptr);
  EXPECT_TRUE(finder.IgnoreSeed(top));
  EXPECT_EQ(finder.GetExcludedRelationshipTypes(top), RedundantCondition::kAllRelationshipTypes);

  Relation* axis = Relation::CreateUnary(session, RelationTypeFixed, Ref(hole.entity));
  ASSERT_NE(axis, nullptr);
  axis->SetRelationSubtype(Ref(hole.entity), RelationSubtypeAxis, false);
  EXPECT_FALSE(finder.IgnoreSeed(hole));
  FindRelationshipTypes leftOut = 0;
  for (const GeometricFindRelationshipType type :
       {GeometricFindRelationshipTypeLiesOnPlane, GeometricFindRelationshipTypeLiesOnAxis,
        GeometricFindRelationshipTypeCoplaxis, GeometricFindRelationshipTypeSameAxis,
        GeometricFindRelationshipTypeSameDirection}) {
    leftOut |= RelationshipTypeBit(type);
  }
  EXPECT_EQ(finder.GetExcludedRelationshipTypes(hole), leftOut);

  // A fixed relation that no longer holds this member fixes it no more.
  const RefDefPair side{FaceAt(block, {0, 15, 10}), nullptr};
  const RefDefPair end{FaceAt(block, {20, 0, 10}), nullptr};
  Relation* both =
      Relation::CreateBinary(session, RelationTypeFixed, Ref(side.entity), Ref(end.entity));
  ASSERT_NE(both, nullptr);
  EXPECT_TRUE(finder.IgnoreSeed(side));
  FoundData* record = session->GetFoundDataManager().RecordFoundRelation(both);
  ASSERT_NE(record, nullptr);
  ASSERT_TRUE(record->SetMemberState(Ref(side.entity), FoundDataStateRelax));
  ASSERT_FALSE(both->IsRelaxed());
  EXPECT_FALSE(finder.IgnoreSeed(side));
  EXPECT_TRUE(finder.IgnoreSeed(end));
}

// With nothing searched a round relates to nothing and so is a pure blend; searching everything, it
// shares its direction with the block's ends and is not. A plane never is one.
TEST_F(RelationshipFinderTest, ARoundIsAPureBlendOnlyWhileNothingButBlendsRelateToIt) {
  RelationshipFinder& finder = session->GetRelationshipFinder();
  GeometricFindOptions* options = session->GetGeometricFindOptions();
  const double inset = 5 - 5 / std::numbers::sqrt2;
  for (const bool everything : {false, true}) {
    SCOPED_TRACE(everything);
    const Tag box = MakeBlendedBlock(40, 30, 20, 5);
    if (everything) SearchEverything(*options);
    finder.Initialise(options);
    EXPECT_EQ(finder.IsEntityPureBlend(FaceAt(box, {40 - inset, 15, 20 - inset})), !everything);
    EXPECT_FALSE(finder.IsEntityPureBlend(FaceAt(box, {20, 15, 20})));
  }
}

// A body stands for its faces; named entities come first; targets repeat the seeds first.
TEST_F(RelationshipFinderTest, InputsOfAFindBecomeSeedsAndTargets) {
  RelationshipFinder& finder = session->GetRelationshipFinder();
  finder.Initialise(session->GetGeometricFindOptions());
  ZELMO::Array<ZELMO::Array<int>> seedArrays;
  seedArrays.Add(ZELMO::Array<int>({kNullTag, top}));
  ZELMO::Array<ZELMO::Array<int>> targetArrays;
  targetArrays.Add(ZELMO::Array<int>({block.GetTag()}));
  const RelationshipFinder::InputFromFindGeometricRelations seedInput(session, &seedArrays);
  const RelationshipFinder::InputFromFindGeometricRelations targetInput(session, &targetArrays);
  EXPECT_EQ(seedInput.GetRefDefPairSet().size(), 1u);
  EXPECT_TRUE(targetInput.GetZELMOBodySet().contains(block));
  EXPECT_TRUE(RelationshipFinder::InputFromFindGeometricRelations(session, nullptr).IsEmpty());

  std::vector<RefDefPair> seeds;
  std::vector<RefDefPair> targets;
  finder.PrepareSeedsAndTargets(seedInput, targetInput, seeds, targets, result);
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_EQ(seeds, (std::vector<RefDefPair>{{top, nullptr}}));
  ASSERT_EQ(targets.size(), 6u);  // The top, then the block's other five faces.
  EXPECT_EQ(targets.front(), (RefDefPair{top, nullptr}));
  EXPECT_EQ(std::ranges::count(targets, RefDefPair{top, nullptr}), 1);
}

// Two ends of the block mirror each other in the plane x = 5, and their common direction is its
// normal: the direction is kept parallel to the normal, the two ends parallel to each other, and
// each end parallel to the direction, all in one cluster of the self symmetry.
TEST_F(RelationshipFinderTest, ASelfSymmetryBecomesOneClusterOfRulesAboutItsPlane) {
  RelationshipFinder& finder = session->GetRelationshipFinder();
  finder.Initialise(session->GetGeometricFindOptions());
  SLB_tag plane = SLB_null_tag;
  MustSucceed(SLB_PLANE_create(
      {.basis = {.location = {5, 0, 0}, .axis = {1, 0, 0}, .ref_direction = {0, 1, 0}}}, &plane));
  const Tag left = FaceAt(block.GetTag(), {0, 3, 2});
  // Each end is a plane of its own, made of one face.
  const auto holding = [](GeometricFindRelationshipType type,
                          const FoundRelationshipMember& member) {
    return std::unique_ptr<FoundRelationship>(FoundRelationship::Create(type, {member}, nullptr));
  };
  const auto rightFace = holding(GeometricFindRelationshipTypeIdentical,
                                 FoundRelationshipMember(RefDefPair{side, nullptr}));
  const auto leftFace = holding(GeometricFindRelationshipTypeIdentical,
                                FoundRelationshipMember(RefDefPair{left, nullptr}));
  const auto right = holding(GeometricFindRelationshipTypeSamePlane,
                             FoundRelationshipMember({rightFace.get(), nullptr}));
  const auto mirrored = holding(GeometricFindRelationshipTypeSamePlane,
                                FoundRelationshipMember({leftFace.get(), nullptr}));
  const FoundRelationshipMember rightMember({right.get(), nullptr});
  const FoundRelationshipMember leftMember({mirrored.get(), nullptr});
  const std::unique_ptr<FoundRelationship> direction(FoundRelationship::Create(
      GeometricFindRelationshipTypeSameDirection, {rightMember, leftMember}, nullptr));
  FoundRelationshipAuxInfo about(GeometricFindRelationshipTypeSymmetric, {plane, nullptr}, nullptr,
                                 /*selfSymmetry=*/true);
  about.indexGroups = {{0}, {1, 2}, {1, 1}};
  const std::unique_ptr<FoundRelationship> symmetry(FoundRelationship::Create(
      GeometricFindRelationshipTypeSymmetric,
      {FoundRelationshipMember({direction.get(), nullptr}), rightMember, leftMember}, &about));
  ASSERT_TRUE(symmetry->IsSelfSymmetry());
  // The classes are made from the bottom up, as a find makes them.
  ASSERT_TRUE(finder.CreateOrGetFrameworkObjectsForRelationships(
      0, {rightFace.get(), leftFace.get(), right.get(), mirrored.get(), direction.get()}, result));

  std::vector<Object*> objects;
  std::vector<Object*> created;
  std::vector<ConfigureRuleCluster> clusters;
  ASSERT_TRUE(
      finder.CreateSelfSymmetryRelationObjects(symmetry.get(), objects, created, clusters, result))
      << result;
  EXPECT_EQ(result, ResultTypeOk);
  ASSERT_EQ(clusters.size(), 1u);
  EXPECT_EQ(clusters[0].GetBehaviourClass(), ClusterBehaviourClassSelfSymmetry);
  std::vector<RuleType> types;
  std::vector<bool> betweenImages;
  for (const ConfigureRule& rule : clusters[0].GetRules()) {
    types.push_back(rule.GetType());
    betweenImages.push_back(rule.GetIsSelfSymmetry());
  }
  // The direction along the normal, the pair of ends, and each end with the direction. Only the
  // rule between the two mirror images is one of the cluster's symmetry rules.
  EXPECT_EQ(types, std::vector<RuleType>(4, RuleTypeKeepParallel));
  EXPECT_EQ(betweenImages, (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(clusters[0].GetRules().front().GetRefDefPair(0), (RefDefPair{plane, nullptr}));
}

// Two ends of the block mirrored in x = 5 become one rigid relation each, over two lines and the
// end, and the lines of one are held the mirror images of the other's.
TEST_F(RelationshipFinderTest, MirroredGroupsBecomeRigidRelationsWithSymmetricLines) {
  RelationshipFinder& finder = session->GetRelationshipFinder();
  finder.Initialise(session->GetGeometricFindOptions());
  SLB_tag plane = SLB_null_tag;
  MustSucceed(SLB_PLANE_create(
      {.basis = {.location = {5, 0, 0}, .axis = {1, 0, 0}, .ref_direction = {0, 1, 0}}}, &plane));
  ASSERT_TRUE(utils.GeomMoveToBody(plane, block));
  Ref(plane);
  const Tag left = FaceAt(block.GetTag(), {0, 3, 2});
  const std::vector<std::vector<RefDefPair>> groups{{{side, nullptr}}, {{left, nullptr}}};
  const std::map<RefDefPair, std::vector<std::pair<int, int>>, RefDefPairLessThan> pairs{
      {{plane, nullptr}, {{0, 1}}}};

  std::vector<std::vector<GeometryData>> lines;
  ASSERT_TRUE(finder.ComputeMirrorGroupLines(groups, pairs, lines, result));
  ASSERT_EQ(lines.size(), 2u);
  const GeometryData mirror({plane, nullptr});
  for (int k = 0; k < 2; ++k) {
    EXPECT_TRUE(GeometryData::AreGeometriesIdentical(lines[1][k], lines[0][k].Mirror(mirror)));
  }
  EXPECT_TRUE(lines[0][0].direction.IsPerpendicular(lines[0][1].direction));

  std::vector<Object*> objects;
  std::vector<Object*> created;
  ASSERT_TRUE(finder.CreateMirrorObjects(groups, pairs, objects, created, result)) << result;
  int rigid = 0;
  int symmetric = 0;
  for (const Object* object : objects) {
    const auto* relation = dynamic_cast<const Relation*>(object);
    ASSERT_NE(relation, nullptr);
    if (relation->GetType() == RelationTypeRigid) {
      ++rigid;
      EXPECT_TRUE(relation->IsRigidRelationForGeometricMirror());
    }
    symmetric += relation->GetType() == RelationTypeSymmetric;
  }
  EXPECT_EQ(rigid, 2);
  EXPECT_EQ(symmetric, 2);
  EXPECT_EQ(created.size(), objects.size());

  // Asked again, the relations are found, not made twice.
  std::vector<Object*> again;
  ASSERT_TRUE(finder.CreateMirrorObjects(groups, pairs, again, created, result));
  EXPECT_TRUE(created.empty());

  // In a later find, a mirror whose first group has its relation already but whose second group
  // has none is made whole: the relation found for the first group is not handed out beside the
  // one made for it.
  finder.Initialise(session->GetGeometricFindOptions());
  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
  const std::vector<std::vector<RefDefPair>> partly{{{side, nullptr}}, {{front, nullptr}}};
  std::vector<Object*> whole;
  ASSERT_TRUE(finder.CreateMirrorObjects(partly, pairs, whole, created, result)) << result;
  EXPECT_EQ(created.size(), whole.size());
  EXPECT_EQ(std::ranges::count_if(whole,
                                  [](const Object* object) {
                                    return static_cast<const Relation*>(object)->GetType() ==
                                           RelationTypeRigid;
                                  }),
            2);
}

// Three parallel planes at x = 0, 10 and 5 take the first group to the second, the second to the
// third and the first to the third. Lines across the planes agree only at x = -5, which the
// reflections alone do not find: the solve moves them there and keeps the first two perpendicular.
TEST_F(RelationshipFinderTest, MirrorLinesThatThePlanesMapApartAreSettledByASolve) {
  RelationshipFinder& finder = session->GetRelationshipFinder();
  finder.Initialise(session->GetGeometricFindOptions());
  std::vector<GeometryData> planes;
  std::map<RefDefPair, std::vector<std::pair<int, int>>, RefDefPairLessThan> pairs;
  const std::vector<std::pair<double, std::pair<int, int>>> mirrors{
      {0.0, {0, 1}}, {10.0, {1, 2}}, {5.0, {0, 2}}};
  for (const auto& [x, groupPair] : mirrors) {
    SLB_tag plane = SLB_null_tag;
    MustSucceed(SLB_PLANE_create(
        {.basis = {.location = {x, 0, 0}, .axis = {1, 0, 0}, .ref_direction = {0, 1, 0}}}, &plane));
    ASSERT_TRUE(utils.GeomMoveToBody(plane, block));
    pairs[{plane, nullptr}].push_back(groupPair);
    planes.emplace_back(RefDefPair{plane, nullptr});
  }
  const std::vector<std::vector<RefDefPair>> groups{
      {{side, nullptr}}, {{top, nullptr}}, {{FaceAt(block.GetTag(), {0, 3, 2}), nullptr}}};

  std::vector<std::vector<GeometryData>> lines;
  ASSERT_TRUE(finder.ComputeMirrorGroupLines(groups, pairs, lines, result)) << result;
  EXPECT_EQ(result, ResultTypeOk);
  ASSERT_EQ(lines.size(), 3u);
  for (const std::vector<GeometryData>& group : lines) ASSERT_EQ(group.size(), 2u);
  for (std::size_t m = 0; m < mirrors.size(); ++m) {
    const auto [a, b] = mirrors[m].second;
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(testing::Message() << "plane " << m << ", line " << k);
      EXPECT_TRUE(GeometryData::AreGeometriesIdentical(lines[b][k], lines[a][k].Mirror(planes[m])));
    }
  }
  EXPECT_TRUE(lines[0][0].direction.IsPerpendicular(lines[0][1].direction));
  for (const GeometryData& line : lines[0]) {
    if (!line.direction.IsParallel(Dir(1, 0, 0))) {
      EXPECT_NEAR(line.position.x, -5.0, 1e-9);
    }
  }

  // A mirror about something that the solver cannot hold as a plane is no mirror to settle, and
  // the failure says so.
  SLB_tag lost = SLB_null_tag;
  MustSucceed(SLB_PLANE_create(
      {.basis = {.location = {2, 0, 0}, .axis = {1, 0, 0}, .ref_direction = {0, 1, 0}}}, &lost));
  MustSucceed(SLB_ENTITY_delete({&lost, 1}));
  pairs[{lost, nullptr}].push_back({0, 1});
  EXPECT_FALSE(finder.ComputeMirrorGroupLines(groups, pairs, lines, result));
  EXPECT_NE(result, ResultTypeOk);
}


// A member relationship placed in an instance stands by its class's reference there, if one stood
// before the find; looking for it makes none.
TEST_F(RelationshipFinderTest, LookingForWhatStandsForAPlacedMemberMakesNoClassReference) {
  Instance* instance = Instance::Create(session, block);
  ASSERT_NE(instance, nullptr);
  ResultType code = ResultTypeOk;
  EquivalenceClass* identical = EquivalenceClass::Create(session, Refs({top}), code);
  ASSERT_NE(identical, nullptr) << code;
  const std::vector<FoundRelationshipMember> members{
      FoundRelationshipMember(RefDefPair{top, nullptr})};
  const std::unique_ptr<FoundRelationship> relationship(
      FoundRelationship::Create(GeometricFindRelationshipTypeIdentical, members, nullptr));
  const FoundRelationshipMember placed(
      std::pair<FoundRelationship*, Instance*>{relationship.get(), instance});
  RelationshipFinder& finder = session->GetRelationshipFinder();

  std::vector<Object*> objects;
  ASSERT_TRUE(finder.FindExistingMemberObjects(placed, objects, code));
  EXPECT_TRUE(objects.empty());
  EXPECT_TRUE(instance->GetEquivalenceClassReferences().empty());

  EquivalenceClassReference* standing =
      EquivalenceClassReference::Create(session, identical, instance);
  ASSERT_NE(standing, nullptr);
  ASSERT_TRUE(finder.FindExistingMemberObjects(placed, objects, code));
  EXPECT_TRUE(objects.empty()) << "made during the find";
  EXPECT_EQ(instance->GetEquivalenceClassReferences(),
            std::vector<EquivalenceClassReference*>{standing});
}
}  // namespace
}  // namespace ZELMOUNIT017
