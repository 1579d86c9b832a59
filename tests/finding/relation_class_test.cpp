// Relation classes, their minimal relation sets and the class finder, on real solids.

#include "finding/relation_class.h"

#include "finding/found_relation_data.h"
#include "finding/relation_class_finder.h"
#include "finding/relation_finder_info.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "options/geometric_find_options.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "support/solids.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using Pairs = std::vector<RefDefPair>;

// Builds small solids, names their faces by points on them, and checks how relation classes group
// those faces and which relations tie the members. The session carries the find options, so a test
// sets its switches first and only then runs a finder or a class made from that session. Some
// tests fill a class by hand to fix the member order; others let the finder sort and group the
// candidates. The derived fixtures add a shared body with its faces, and the helpers turn faces
// into pairs of entity and instance and read a class's members back.
class RelationClassTest : public SessionTest {
 protected:
  // Coplanar plane-plane (and concentric and coplaxis for cylinders) from level 1 on.
  void FindPlanesAndAxes(int level = 1) {
    // The options are changed in place, so this has to run before the find that should see them.
    // Only like pairs are switched: plane with plane, and full cylinder with full cylinder.
    GeometricFindOptions* options = session->GetGeometricFindOptions();
    options->SetRelationGeometryOption(FindRelationTypeCoPlanar, FindGeometryTypePlane,
                                       FindGeometryTypePlane, level);
    options->SetRelationGeometryOption(FindRelationTypeConcentric, FindGeometryTypeCylinderFull,
                                       FindGeometryTypeCylinderFull, level);
    options->SetRelationGeometryOption(FindRelationTypeCoPlaxis, FindGeometryTypeCylinderFull,
                                       FindGeometryTypeCylinderFull, level);
  }

  // A null instance marks a face taken straight from its body rather than through a placed part.
  static Pairs WithoutInstances(const std::vector<Tag>& faces) {
    Pairs pairs;
    for (Tag face : faces) pairs.push_back({face, nullptr});
    return pairs;
  }

  static Pairs MembersOf(const RelationClass& relationClass) {
    Pairs members;
    relationClass.GetReferences(members);
    return members;
  }
};

// A block with two pockets across it: three tops on z = 4.
class ThreeTopsTest : public RelationClassTest {
 protected:
  // Members initialise in declaration order, so the body must stay above the faces probed on it.
  // The pockets take x 2..3 and 6..7 down to z = 2, which leaves tops over x 0..2, 3..6 and 7..10,
  // hit by the points at x = 1, 5 and 9. The cutters overshoot the block in y and z so that each
  // pocket runs right across and is open above.
  const SLB_tag body =
      CutPocket(CutPocket(MakeBlock(10, 6, 4), {2, -1, 2}, {3, 7, 5}), {6, -1, 2}, {7, 7, 5});
  const Tag left = FaceAt(body, {1, 3, 4});
  const Tag middle = FaceAt(body, {5, 3, 4});
  const Tag right = FaceAt(body, {9, 3, 4});
};

TEST_F(ThreeTopsTest, FinderGroupsCoplanarFacesOnceAndDropsLoneOnes) {
  FindPlanesAndAxes();
  // A pair given twice is one candidate.
  Pairs pairs = WithoutInstances(BodyFaces(body));
  pairs.push_back({middle, nullptr});

  RelationClasses classes;
  ASSERT_EQ(RelationClassFinder(session).FindRelationClassesWithin(1, pairs, classes),
            ResultTypeOk);
  // The pocket floors share z = 2 and the tops z = 4; every other plane stands alone.
  ASSERT_EQ(classes.size(), 2u);
  // Nothing here relies on the order of the two classes; the one with the tops is picked by a
  // member it holds.
  for (const auto& relationClass : classes) {
    EXPECT_EQ(relationClass->GetRelationType(), RelationTypeCoPlanar);
    EXPECT_EQ(relationClass->GetLevel(), 1);
  }
  const auto holdsTops = [&](const auto& relationClass) {
    return relationClass->ContainsReference({left, nullptr});
  };
  const auto tops = std::ranges::find_if(classes, holdsTops);
  // Has to stop the test on failure, because the iterator is dereferenced below.
  ASSERT_NE(tops, classes.end());
  // Left, middle and right: the second mention of middle adds no fourth member.
  EXPECT_EQ(MembersOf(**tops).size(), 3u);
  EXPECT_TRUE((*tops)->ContainsReference({middle, nullptr}));
  EXPECT_TRUE((*tops)->ContainsReference({right, nullptr}));
  // Only z of the point is compared, since the plane may be described by any point on it, and the
  // parallel check leaves the sense of the normal open.
  Vec point;
  Dir normal;
  (*tops)->GetGeometry(point, normal);
  EXPECT_TRUE(normal.IsParallel(Dir::ZAxis()));
  EXPECT_NEAR(point.z, 4.0, 1e-12);
}

TEST_F(ThreeTopsTest, MinimalSetTiesThreeMembersWithTwoAcceptedRelations) {
  FindPlanesAndAxes();
  std::unique_ptr<RelationClass> tops = RelationClass::Create(session, RelationTypeCoPlanar, 1);
  // Filled by hand in this order, which makes left the first member and the start of both expected
  // relations.
  for (Tag face : {left, middle, right}) tops->AddReference({face, nullptr});
  RelationFinderInfo info(session, nullptr);
  FoundRelationDataArray out(session);

  // Three members need 3 - 1 = 2 ties. They form a star from the first member, left to middle and
  // left to right, not a chain from middle to right.
  ASSERT_EQ(tops->GenerateMinimalRelationSet(info, out), 2);
  ASSERT_EQ(out.GetSize(), 2);
  for (int i = 0; i < 2; ++i) {
    const FoundRelationData record = out.GetAt(i);
    EXPECT_EQ(record.GetFromEntity(), left);
    EXPECT_EQ(record.GetToEntity(), i == 0 ? middle : right);
    EXPECT_EQ(record.GetRelationType(), RelationTypeCoPlanar);
    EXPECT_EQ(record.GetLevel(), 1);
    // A coplanar relation has no third entity; a coplaxis relation carries its plane there.
    EXPECT_EQ(record.GetOtherEntity(), kNullTag);
    EXPECT_TRUE(record.IsAccepted());
  }
  // The accepted members now cover later coplanar records.
  EXPECT_TRUE(info.IsCoplanarCovered(middle, nullptr));
  // Generating the set also writes to the info, so a test that needs a fresh state has to make its
  // own info.
  EXPECT_TRUE(info.HasAcceptedEntity(right));
}

TEST_F(ThreeTopsTest, MinimalSetProposesNothingBelowTheOptionsLevel) {
  FindPlanesAndAxes(1);
  // The class has level 2 while the switches are set at level 1. The same three faces that give
  // two relations at level 1 are expected to give none here.
  std::unique_ptr<RelationClass> tops = RelationClass::Create(session, RelationTypeCoPlanar, 2);
  for (Tag face : {left, middle, right}) tops->AddReference({face, nullptr});
  RelationFinderInfo info(session, nullptr);
  FoundRelationDataArray out(session);
  EXPECT_EQ(tops->GenerateMinimalRelationSet(info, out), 0);
  EXPECT_EQ(out.GetSize(), 0);
  // A set that proposes nothing must leave no member marked as accepted either.
  EXPECT_FALSE(info.HasAcceptedEntity(left));
}

// An equal accepted record of the find links its pair even where the acceptance would refuse.
TEST_F(ThreeTopsTest, MinimalSetLinksThroughRecordsAlreadyAccepted) {
  FindPlanesAndAxes();
  std::unique_ptr<RelationClass> tops = RelationClass::Create(session, RelationTypeCoPlanar, 1);
  for (Tag face : {left, middle, right}) tops->AddReference({face, nullptr});
  RelationFinderInfo info(session, nullptr);
  // With every member fixed, a relation is expected to come out only where a standing record
  // already backs it.
  for (Tag face : {left, middle, right}) info.AddFixed(face);
  // Runs from middle to left, against the direction the class uses, so the match must not depend
  // on which end comes first.
  FoundRelationData standing(session, 1, RelationTypeCoPlanar, nullptr, middle, nullptr, left,
                             nullptr, kNullTag);
  standing.Accept(true, false);
  info.GetFoundRelationDataArray().Add(standing, false);

  FoundRelationDataArray out(session);
  // Left to middle equals the standing record and is put out, though not accepted itself. Left to
  // right has no such record and both of its faces are fixed, so the count is 1 and not 2.
  ASSERT_EQ(tops->GenerateMinimalRelationSet(info, out), 1);
  EXPECT_EQ(out.GetAt(0).GetToEntity(), middle);
  EXPECT_FALSE(out.GetAt(0).IsAccepted());
}

TEST_F(ThreeTopsTest, FindingEquivalentRelationsMovesAcceptedRecordsIntoTheInfo) {
  FindPlanesAndAxes();
  RelationFinderInfo info(session, nullptr);
  FoundRelationDataArray found(session);
  EXPECT_EQ(RelationClassFinder(session).FindEquivalentRelationsWithin(
                1, WithoutInstances({left, middle, right}), info, found),
            ResultTypeOk);
  // Both records stay in the found list, marked as consumed, while the info's own list gains two.
  EXPECT_EQ(found.GetSize(), 2);
  EXPECT_EQ(info.GetFoundRelationDataArray().GetSize(), 2);
  EXPECT_TRUE(found.GetAt(0).IsConsumed());
}

TEST_F(ThreeTopsTest, AbortWhileSortingCandidatesGives91AndNoClasses) {
  FindPlanesAndAxes();
  RelationFinderInfo info(session, nullptr);
  FoundRelationDataArray found(session);
  // The request is static state shared by the whole process. It is cleared before the first check,
  // and the result is kept in a local until then, so that no later test starts with an abort
  // pending.
  ZELMO::StaticData::RequestAbort();
  const ResultType aborted = RelationClassFinder(session).FindEquivalentRelationsWithin(
      1, WithoutInstances({left, middle, right}), info, found);
  ZELMO::StaticData::ClearAbortRequest();
  EXPECT_EQ(aborted, ResultTypeAborted);
  EXPECT_EQ(found.GetSize(), 0);
}

// The road of a default drag: nothing is wanted, so nothing is found, and that is success.
// Each candidate once, sorted by its geometry: a torus is planar and axial at once, and a placed
// pair also stands for its part's own one. A placed coplaxis plane on a body brings its own too.
TEST_F(RelationClassTest, CandidatesAreSortedByGeometryOnceEachAndPlacedOnesAlsoUnplaced) {
  FindPlanesAndAxes();
  GeometricFindOptions* options = session->GetGeometricFindOptions();
  // The shared switches cover only planes for the coplanar type, so the torus pair is added here.
  options->SetRelationGeometryOption(FindRelationTypeCoPlanar, FindGeometryTypeTorusMinorFull,
                                     FindGeometryTypeTorusMinorFull, 1);
  // The outermost point of the torus lies at 30 + 5 + 1 = 36. The shaft below is hit at 50 + 2 =
  // 52, halfway up its height of 4.
  const Tag ring = FaceAt(MakeTorus(5, 1, {30, 0, 0}), {36, 0, 0});
  const Tag shaft = FaceAt(MakeCylinder(2, 4, {50, 0, 0}), {52, 0, 2});
  Instance* placed = Instance::Create(session, block);
  ASSERT_TRUE(ring && shaft && placed);

  const RelationClassFinder finder(session);
  Pairs planar, concentric, coplaxis;
  finder.SortCandidates({{top, placed}, {top, nullptr}, {ring, nullptr}, {shaft, nullptr},
                         {shaft, nullptr}, {top, placed}},
                        *options, planar, concentric, coplaxis);
  // The placed top comes first and brings its unplaced twin right behind it. The explicit unplaced
  // top and the repeated placed one then add nothing, and ring follows, so the order is that of
  // first mention.
  EXPECT_EQ(planar, (Pairs{{top, placed}, {top, nullptr}, {ring, nullptr}}));
  // The shaft is given twice and listed once. The ring appears here as well as among the planar
  // candidates.
  EXPECT_EQ(concentric, (Pairs{{ring, nullptr}, {shaft, nullptr}}));
  EXPECT_EQ(coplaxis, concentric);

  options->SetCoplaxisReferences({Ref(bottom, placed), Ref(bottom)});
  Pairs planes;
  finder.CollectCoplaxisPlanes(*options, planes);
  // The placed plane already brings the unplaced one, so naming that one again does not lengthen
  // the list.
  EXPECT_EQ(planes, (Pairs{{bottom, placed}, {bottom, nullptr}}));
}

// Leaves out the call that sets the switches on purpose: a find with nothing switched on succeeds
// with empty results.
TEST_F(RelationClassTest, DefaultOptionsFindNoClassesOnABlock) {
  RelationFinderInfo info(session, nullptr);
  FoundRelationDataArray found(session);
  EXPECT_EQ(RelationClassFinder(session).FindEquivalentRelationsWithin(
                1, WithoutInstances(BodyFaces(block.GetTag())), info, found),
            ResultTypeOk);
  EXPECT_EQ(found.GetSize(), 0);
  EXPECT_EQ(info.GetFoundRelationDataArray().GetSize(), 0);
}

TEST_F(RelationClassTest, ScopeKeepsAClassInOneBodyOrAmongInstances) {
  const SLB_tag neighbour = MakeBlock(10, 6, 4, {10, 0, 0});
  const Tag neighbourTop = FaceAt(neighbour, {15, 3, 4});
  // The pocket takes x 4..6 down to z = 3, leaving two tops on z = 4 and a floor one unit lower.
  const SLB_tag stepped = CutPocket(MakeBlock(10, 6, 4, {0, 10, 0}), {4, 9, 3}, {6, 17, 5});
  const Tag firstTop = FaceAt(stepped, {1, 13, 4});
  const Tag secondTop = FaceAt(stepped, {9, 13, 4});
  // Both tops lie in one plane of one body, so only this behaviour sets them apart when the second
  // is refused below.
  Ref(secondTop)->SetBehaviour(ReferenceBehaviourPositioning);

  const auto scopeOf = [&](const RefDefPair& pair) {
    ZELMOBody body;
    const bool instanceScoped = RelationClass::IsInstanceScoped(session, pair, &body);
    ReferenceBehaviour behaviour = ReferenceBehaviourModelling;
    // An instance-scoped pair skips the lookup and keeps the modelling behaviour set above.
    if (!instanceScoped) Reference::FindBehaviourForEntity(session, pair.entity, behaviour);
    return std::tuple(instanceScoped, body, behaviour);
  };
  const auto accepts = [&](const RelationClass& relationClass, const RefDefPair& pair) {
    const auto [instanceScoped, body, behaviour] = scopeOf(pair);
    return relationClass.CanAddReference(pair, instanceScoped, body, behaviour);
  };

  // Body-scoped: the coincident top of another body and a positioning face are refused.
  std::unique_ptr<RelationClass> bodyClass =
      RelationClass::Create(session, RelationTypeCoPlanar, 1);
  bodyClass->AddReference({top, nullptr});
  EXPECT_FALSE(accepts(*bodyClass, {neighbourTop, nullptr}));
  // Refused because it is already a member, not because of its body or plane.
  EXPECT_FALSE(accepts(*bodyClass, {top, nullptr}));
  std::unique_ptr<RelationClass> steppedClass =
      RelationClass::Create(session, RelationTypeCoPlanar, 1);
  steppedClass->AddReference({firstTop, nullptr});
  EXPECT_FALSE(accepts(*steppedClass, {secondTop, nullptr}));
  // The pocket floor has the right body but lies on z = 3 instead of z = 4.
  EXPECT_FALSE(accepts(*steppedClass, {FaceAt(stepped, {5, 13, 3}), nullptr}));

  // Instance-scoped: a coincident face in another instance joins, the part's own face does not.
  Instance* first = Instance::Create(session, block);
  Instance* second = Instance::Create(session, block);
  std::unique_ptr<RelationClass> instanceClass =
      RelationClass::Create(session, RelationTypeCoPlanar, 1);
  // Both instances are created alike from one block, so their bottoms coincide. The top of the
  // second has the right scope but another plane.
  instanceClass->AddReference({bottom, first});
  EXPECT_TRUE(accepts(*instanceClass, {bottom, second}));
  EXPECT_FALSE(accepts(*instanceClass, {bottom, nullptr}));
  EXPECT_FALSE(accepts(*instanceClass, {top, second}));
}

TEST_F(RelationClassTest, CreateGivesOnlyTheClassOfItsForm) {
  EXPECT_NE(RelationClass::Create(session, RelationTypeCoPlanar, 1), nullptr);
  EXPECT_NE(RelationClass::Create(session, RelationTypeConcentric, 1), nullptr);
  // A coplaxis class needs its defining plane at creation and gives null without one, while a
  // concentric class gives null when handed one.
  EXPECT_EQ(RelationClass::Create(session, RelationTypeCoPlaxis, 1), nullptr);
  EXPECT_EQ(RelationClass::Create(session, RelationTypeParallel, 1), nullptr);
  EXPECT_EQ(RelationClass::Create(session, RelationTypeConcentric, 1, {top, nullptr}), nullptr);
  EXPECT_NE(RelationClass::Create(session, RelationTypeCoPlaxis, 1, {top, nullptr}), nullptr);
}

// Holes along z at (3, 2) and (3, 4), and one at (7, 2): with the front face as coplaxis plane,
// the first two lie in the plane x = 3, which stands square to it.
class CoplaxisTest : public RelationClassTest {
 protected:
  // Each hole goes from z = 4 through the full depth of 4. Its wall is probed at axis x plus the
  // radius, such as 3 + 0.5 = 3.5.
  const SLB_tag body =
      DrillHole(DrillHole(DrillHole(MakeBlock(10, 6, 4), {3, 2, 4}, 0.5, 4), {3, 4, 4}, 0.5, 4),
                {7, 2, 4}, 0.5, 4);
  const Tag front = FaceAt(body, {5, 0, 2});
  const Tag first = FaceAt(body, {3.5, 2, 2});
  const Tag second = FaceAt(body, {3.5, 4, 2});
  const Tag third = FaceAt(body, {7.5, 2, 2});
};

TEST_F(CoplaxisTest, AxesInOnePlaneSquareToTheCoplaxisPlaneFormOneClass) {
  FindPlanesAndAxes();
  session->GetGeometricFindOptions()->SetCoplaxisReferences({Ref(front)});
  RelationClasses classes;
  ASSERT_EQ(RelationClassFinder(session).FindRelationClassesWithin(
                1, WithoutInstances({first, second, third}), classes),
            ResultTypeOk);
  // The front's normal runs along y. The axes at (3, 2) and (3, 4) span the plane x = 3, whose
  // normal along x is square to it. The third axis at (7, 2) spans y = 2 with the first, parallel
  // to the front, and a slanted plane with the second, so it stays alone and is dropped.
  ASSERT_EQ(classes.size(), 1u);
  EXPECT_EQ(classes[0]->GetRelationType(), RelationTypeCoPlaxis);
  EXPECT_EQ(MembersOf(*classes[0]), WithoutInstances({first, second}));
  EXPECT_EQ(classes[0]->GetDefiningReference().entity, front);

  // The two axes are not one axis, so they need one relation, on the plane.
  RelationFinderInfo info(session, nullptr);
  FoundRelationDataArray out(session);
  ASSERT_EQ(classes[0]->GenerateMinimalRelationSet(info, out), 1);
  EXPECT_EQ(out.GetAt(0).GetOtherEntity(), front);
}

// An axis along the plane's normal founds no class, but joins each class whose plane holds it.
TEST_F(RelationClassTest, AnAxisAlongTheCoplaxisNormalJoinsTheClassesThatHoldIt) {
  FindPlanesAndAxes();
  // Blind holes along z at (3, 2) and (3, 4), and one along y at x = 3, z = 1, below them.
  const SLB_tag body = DrillHole(
      DrillHole(DrillHole(MakeBlock(10, 6, 4), {3, 2, 4}, 0.5, 2), {3, 4, 4}, 0.5, 2),
      {3, 0, 1}, 0.3, 6, {0, 1, 0});
  const Tag front = FaceAt(body, {5, 0, 2});
  const Tag first = FaceAt(body, {3.5, 2, 3});
  const Tag second = FaceAt(body, {3.5, 4, 3});
  const Tag across = FaceAt(body, {3.3, 3, 1});
  session->GetGeometricFindOptions()->SetCoplaxisReferences({Ref(front)});
  RelationClasses classes;
  ASSERT_EQ(RelationClassFinder(session).FindRelationClassesWithin(
                1, WithoutInstances({across, first, second}), classes),
            ResultTypeOk);
  ASSERT_EQ(classes.size(), 1u);
  // The axis along y is given first yet listed last: it can only join once the other two have
  // founded the class. It lies at x = 3, inside their plane.
  EXPECT_EQ(MembersOf(*classes[0]), WithoutInstances({first, second, across}));
}

// Members of one instance on one axis are tied by the instance's part and need no relation.
TEST_F(RelationClassTest, MembersOnOneAxisInOneInstanceNeedNoRelation) {
  FindPlanesAndAxes();
  // The counterbore of radius 4 reaches from z = 10 down to 7, and the bore of radius 2 goes all
  // the way through, so the probes at z = 8 and z = 2 hit different walls on one axis.
  const ZELMOBody bored{DrillHole(DrillHole(MakeBlock(20, 20, 10, {0, 40, 0}), {10, 50, 10}, 4, 3),
                                  {10, 50, 10}, 2, 10)};
  const Tag bore = FaceAt(bored.GetTag(), {12, 50, 2});
  const Tag counterbore = FaceAt(bored.GetTag(), {14, 50, 8});
  Instance* first = Instance::Create(session, bored);
  Instance* second = Instance::Create(session, bored);
  std::unique_ptr<RelationClass> axis = RelationClass::Create(session, RelationTypeConcentric, 1);
  for (Instance* instance : {first, second}) {
    for (Tag face : {bore, counterbore}) axis->AddReference({face, instance});
  }
  ASSERT_EQ(axis->GetReferenceCount(), 4);
  RelationFinderInfo info(session, nullptr);
  FoundRelationDataArray out(session);
  // Of the three ties that four members need, one is the part's own.
  ASSERT_EQ(axis->GenerateMinimalRelationSet(info, out), 2);
  // Both relations must cross from the first instance to the second; none may join two faces of
  // the same instance.
  for (int i = 0; i < out.GetSize(); ++i) {
    EXPECT_EQ(out.GetAt(i).GetFromInstance(), first);
    EXPECT_EQ(out.GetAt(i).GetToInstance(), second);
  }
}

TEST_F(CoplaxisTest, AnAxisAlongThePlaneNormalFoundsNoClass) {
  const SLB_tag cross = MakeCylinder(0.5, 6, {20, 0, 2}, {0, 1, 0});
  const Tag along = FaceAt(cross, {20.5, 3, 2});
  std::unique_ptr<RelationClass> coplaxis =
      RelationClass::Create(session, RelationTypeCoPlaxis, 1, {front, nullptr});
  coplaxis->AddReference({along, nullptr});
  // The refusal shows only in the count, as the class stays empty. The upright hole added next is
  // still taken, so a refused axis does not spoil the class.
  EXPECT_EQ(coplaxis->GetReferenceCount(), 0);
  coplaxis->AddReference({first, nullptr});
  EXPECT_EQ(coplaxis->GetReferenceCount(), 1);
}

TEST_F(CoplaxisTest, GeometryTypesFollowTheClassAndTheFaceExtent) {
  const SLB_tag rounded = BlendEdgesAt(MakeBlock(10, 6, 4, {0, 20, 0}), {{10, 23, 4}}, 1);
  // The rounded edge at x = 10, z = 4 has radius 1, so its axis lies at x = 9, z = 3. The probe is
  // the point at 45 degrees, √0.5 further along both x and z.
  const Tag blend = FaceAt(rounded, {10 - 1 + std::sqrt(0.5), 23, 3 + std::sqrt(0.5)});
  const auto concentric = RelationClass::Create(session, RelationTypeConcentric, 1);
  const auto coplanar = RelationClass::Create(session, RelationTypeCoPlanar, 1);
  // FindGeometryTypeMax is the answer for a face that does not suit the class, such as a plane
  // asked of a concentric class.
  const struct {
    Tag entity;
    FindGeometryType concentric;
    FindGeometryType coplanar;
  } cases[] = {
      {first, FindGeometryTypeCylinderFull, FindGeometryTypeMax},
      {blend, FindGeometryTypeCylinderPartial, FindGeometryTypeMax},
      {front, FindGeometryTypeMax, FindGeometryTypePlane},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(concentric->GetFindGeometryType(c.entity), c.concentric) << c.entity;
    EXPECT_EQ(coplanar->GetFindGeometryType(c.entity), c.coplanar) << c.entity;
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
