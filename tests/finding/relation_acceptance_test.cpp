// The acceptance of found relations and the cluster filter, on a block with two pockets across
// it: three tops on z = 4 and two pocket floors on z = 2.

#include <cmath>

#include "finding/accepted_relation_collector.h"
#include "finding/found_relation_data.h"
#include "finding/relation_finder.h"
#include "finding/relation_finder_cluster_data.h"
#include "finding/relation_finder_info.h"
#include "model/references/reference.h"
#include "model/references/reference_base.h"
#include "model/relations/relation.h"
#include "options/geometric_find_options.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "support/solids.h"
#include "toolkit/offsets.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

class RelationAcceptanceTest : public SessionTest {
 protected:
  FoundRelationData Record(RelationType type, Tag from, Tag to) const {
    return FoundRelationData(session, 1, type, nullptr, from, nullptr, to, nullptr, kNullTag);
  }
  void SetCoincident(const std::vector<Tag>& faces) {
    ResultType coincidence = ResultTypeOk;
    ToolkitFaceSetCoincident(session->GetVersion(), faces, &coincidence);
    ASSERT_EQ(coincidence, ResultTypeOk);
  }

  const SLB_tag body =
      CutPocket(CutPocket(MakeBlock(10, 6, 4), {2, -1, 2}, {3, 7, 5}), {6, -1, 2}, {7, 7, 5});
  const Tag left = FaceAt(body, {1, 3, 4});
  const Tag middle = FaceAt(body, {5, 3, 4});
  const Tag right = FaceAt(body, {9, 3, 4});
  const Tag firstFloor = FaceAt(body, {2.5, 3, 2});
  const Tag secondFloor = FaceAt(body, {6.5, 3, 2});
  const Tag base = FaceAt(body, {5, 3, 0});
  RelationFinder& finder = session->GetRelationFinder();
};

TEST_F(RelationAcceptanceTest, ClusterFilterLetsOneRelationOfATypeThroughBetweenClusters) {
  SetCoincident({left, middle});
  SetCoincident({firstFloor, secondFloor});
  RelationFinderClusterData clusters(session);
  std::string reason;
  const auto wanted = [&](const FoundRelationData& record) {
    return clusters.IsWantedRelation(record, &reason, true, true, true, true);
  };

  EXPECT_FALSE(wanted(Record(RelationTypeCoPlanar, left, middle)));
  EXPECT_EQ(reason, "Between Cluster Faces");
  // Between two clusters, once per type, in either direction.
  EXPECT_TRUE(wanted(Record(RelationTypeParallel, left, firstFloor)));
  EXPECT_EQ(reason, "Between Two Clusters");
  EXPECT_FALSE(wanted(Record(RelationTypeParallel, secondFloor, middle)));
  EXPECT_TRUE(wanted(Record(RelationTypePerpendicular, middle, secondFloor)));
  // Between a cluster and a face of none, likewise.
  EXPECT_TRUE(wanted(Record(RelationTypeCoPlanar, right, middle)));
  EXPECT_EQ(reason, "Between Cluster and Reference");
  EXPECT_FALSE(wanted(Record(RelationTypeCoPlanar, left, right)));
  EXPECT_TRUE(wanted(Record(RelationTypeParallel, right, base)));
  EXPECT_EQ(reason, "No Clusters");

  std::vector<Tag> faces;
  EXPECT_TRUE(clusters.GetClusterFaces(middle, faces));
  EXPECT_EQ(faces, (std::vector<Tag>{std::min(left, middle), std::max(left, middle)}));
  faces.clear();
  EXPECT_FALSE(clusters.GetClusterFaces(right, faces));
  EXPECT_TRUE(faces.empty());
}

TEST_F(RelationAcceptanceTest, BlendCheckFilteringAddsNoClusterRelations) {
  SetCoincident({left, middle});
  SetCoincident({firstFloor, secondFloor});
  RelationFinderClusterData clusters(session);
  RelationFinderClusterTester tester(&clusters);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(clusters.IsWantedRelation(Record(RelationTypeParallel, left, firstFloor), nullptr,
                                          true, true, false, false));
  }
  EXPECT_EQ(tester.GetRelationArraySize(), 0);
  EXPECT_TRUE(tester.IsBetweenTwoClusters(Record(RelationTypeParallel, left, firstFloor)));
  EXPECT_TRUE(tester.IsBetweenOneClusterAndReference(Record(RelationTypeParallel, base, left)));
}

// An angle of wall 1 thick whose corner is rounded outside with 3 and inside with 2: the two rounds
// share an axis and are the two sides of one shell, so relating them says nothing new.
TEST_F(RelationAcceptanceTest, TheTwoSidesOfAShellAreNotConcentricInTheStrictShellMode) {
  SLB_tag angle = MakePrism({{0, 0}, {10, 0}, {10, 1}, {1, 1}, {1, 10}, {0, 10}}, 5);
  angle = BlendEdgesAt(angle, {{0, 0, 2.5}}, 3);
  angle = BlendEdgesAt(angle, {{1, 1, 2.5}}, 2);
  const Tag outer = FaceAt(angle, {3 - 3 / std::sqrt(2.0), 3 - 3 / std::sqrt(2.0), 2.5});
  const Tag inner = FaceAt(angle, {3 - std::sqrt(2.0), 3 - std::sqrt(2.0), 2.5});
  const Tag outerSide = FaceAt(angle, {0, 6, 2.5});
  ASSERT_TRUE(outer && inner && outerSide);

  GeometricFindOptions* options = session->GetGeometricFindOptions();
  RelationFinderClusterData clusters(session);
  std::string reason;
  const auto wanted = [&](RelationType type, Tag from, Tag to, bool rejectShellLike = true) {
    return clusters.IsWantedRelation(Record(type, from, to), &reason, rejectShellLike, true, true,
                                     true);
  };
  EXPECT_TRUE(wanted(RelationTypeConcentric, outer, inner));
  EXPECT_EQ(reason, "No Clusters");

  options->SetShellLikeMode(ShellLikeModeIgnoreShellLikeConcentricCylinders);
  EXPECT_FALSE(wanted(RelationTypeConcentric, outer, inner));
  EXPECT_EQ(reason, "Shell Like Concentric");
  EXPECT_FALSE(wanted(RelationTypeConcentric, inner, outer));
  // Only a concentric record between two cylinders is judged so, and only when asked for.
  EXPECT_TRUE(wanted(RelationTypeConcentric, outer, inner, false));
  EXPECT_EQ(reason, "No Clusters");
  EXPECT_TRUE(wanted(RelationTypeParallel, outer, inner));
  EXPECT_TRUE(wanted(RelationTypeConcentric, outer, outerSide));
  // A record that the filter does not judge by type still goes through the cluster rules.
  EXPECT_TRUE(wanted(RelationTypeTangent, left, base));
  EXPECT_EQ(reason, "No Clusters");
}

TEST_F(RelationAcceptanceTest, FixedMembersBlockByModeAndRepeatsAreRefused) {
  RelationFinderInfo info(session, nullptr);
  FoundRelationDataArray found(session);
  info.AddFixed(left);
  const auto accept = [&](FoundRelationData record, RelationFinder::AcceptMode mode) {
    return finder.AcceptFoundRelation(record, info, mode, found, nullptr, nullptr);
  };
  // From the vary list a fixed from member is enough; from the next vary list both must be.
  EXPECT_FALSE(accept(Record(RelationTypeParallel, left, base), RelationFinder::kAcceptFromVary));
  EXPECT_TRUE(accept(Record(RelationTypeParallel, base, left), RelationFinder::kAcceptFromVary));
  EXPECT_TRUE(
      accept(Record(RelationTypeParallel, left, base), RelationFinder::kAcceptFromNextVary));
  info.AddFixed(base);
  EXPECT_FALSE(
      accept(Record(RelationTypeParallel, left, base), RelationFinder::kAcceptFromNextVary));

  FoundRelationData standing = Record(RelationTypeCoPlanar, middle, right);
  standing.Accept(true, false);
  info.GetFoundRelationDataArray().Add(standing, false);
  EXPECT_FALSE(
      accept(Record(RelationTypeCoPlanar, right, middle), RelationFinder::kAcceptFromVary));
  EXPECT_TRUE(info.HasAcceptedEntity(base));
}

std::vector<RelationType> decided;
bool NoteAndAccept(int, int, RelationType type, int, int, int, int, int, int) {
  decided.push_back(type);
  return true;
}

// Tangents between neighbours and similar records wait for the rest of their find, and are then
// decided in their own order.
TEST_F(RelationAcceptanceTest, TangentsOfNeighboursAndSimilarRecordsAreDecidedLast) {
  const Tag wall = FaceAt(body, {2, 3, 3});
  decided.clear();
  session->GetGeometricFindOptions()->SetFindAcceptRelationCallback(NoteAndAccept);
  RelationFinderInfo info(session, nullptr);
  FoundRelationDataArray found(session);
  for (const FoundRelationData& record :
       {Record(RelationTypeSimilar, left, right), Record(RelationTypeTangent, left, wall),
        Record(RelationTypeParallel, middle, base), Record(RelationTypeTangent, right, base),
        Record(RelationTypeCoPlanar, middle, right)}) {
    found.Add(record, false);
  }
  ASSERT_EQ(finder.AcceptFoundRelations(info, found, true), ResultTypeOk);
  EXPECT_EQ(decided,
            (std::vector<RelationType>{RelationTypeParallel, RelationTypeTangent,
                                       RelationTypeCoPlanar, RelationTypeSimilar,
                                       RelationTypeTangent}));
  EXPECT_TRUE(info.GetNextVaryInput().Contains(nullptr, wall));
  session->GetGeometricFindOptions()->SetFindAcceptRelationCallback(nullptr);
}

TEST_F(RelationAcceptanceTest, CoverageOfAPassJudgesOnlyLaterPasses) {
  RelationFinderInfo info(session, nullptr);
  FoundRelationDataArray found(session);
  found.Add(Record(RelationTypeCoPlanar, left, middle), false);
  found.Add(Record(RelationTypeCoPlanar, right, middle), false);
  ASSERT_EQ(finder.AcceptFoundRelations(info, found, true), ResultTypeOk);
  EXPECT_TRUE(found.GetAt(0).IsAccepted());
  EXPECT_TRUE(found.GetAt(1).IsAccepted());
  // Both far members go on to the next level.
  EXPECT_TRUE(info.GetNextVaryInput().Contains(nullptr, middle));
  EXPECT_TRUE(info.IsCoplanarCovered(middle, nullptr));

  FoundRelationDataArray later(session);
  later.Add(Record(RelationTypeCoPlanar, right, middle), false);
  later.Add(Record(RelationTypeCoPlanar, base, left), false);
  ASSERT_EQ(finder.AcceptFoundRelationsFrom(info, later, 0), ResultTypeOk);
  // Both members covered: refused. Only one: decided on.
  EXPECT_FALSE(later.GetAt(0).IsAccepted());
  EXPECT_TRUE(later.GetAt(1).IsAccepted());
}

// A coplaxis record whose from member is covered is refused, unless connected coplaxis relations
// are asked for.
TEST_F(RelationAcceptanceTest, CoverageRefusesCoplaxisOnlyWhileConnectedOnesAreNotWanted) {
  RelationFinderInfo info(session, nullptr);
  FoundRelationDataArray found(session);
  AcceptedRelationCollector collector;
  info.AddCoplaxisCovered(left, nullptr);
  const auto accept = [&] {
    FoundRelationData record(session, 1, RelationTypeCoPlaxis, nullptr, left, nullptr, right,
                             nullptr, base);
    return finder.AcceptFoundRelation(record, info, RelationFinder::kAcceptFromVary, found,
                                      &collector, nullptr);
  };
  // Asked for by default.
  EXPECT_TRUE(accept());
  session->GetGeometricFindOptions()->SetFindConnectedCoplaxis(false);
  EXPECT_FALSE(accept());
}

// Fixing without configure accepts a fixed relation on the entity and fixes its cluster; a
// second time there is nothing to do.
TEST_F(RelationAcceptanceTest, FixingAnEntityFixesItsClusterOnce) {
  SetCoincident({left, middle});
  RelationFinderInfo info(session, nullptr);
  FoundRelationDataArray found(session);
  EXPECT_TRUE(finder.FixEntity(left, found, info));
  ASSERT_EQ(found.GetSize(), 1);
  EXPECT_EQ(found.GetAt(0).GetRelationType(), RelationTypeFixed);
  EXPECT_TRUE(found.GetAt(0).IsAccepted());
  EXPECT_TRUE(info.IsFixed(middle));
  EXPECT_FALSE(info.IsFixed(right));
  EXPECT_FALSE(finder.FixEntity(left, found, info));
  EXPECT_EQ(found.GetSize(), 1);
}

TEST_F(RelationAcceptanceTest, ConfigureLevelMakesTheCoplanarRelationsOfTheSeedTop) {
  session->GetGeometricFindOptions()->SetRelationGeometryOption(
      FindRelationTypeCoPlanar, FindGeometryTypePlane, FindGeometryTypePlane, 1);
  // The finds ask the solver of the update, as configure would have built it.
  ASSERT_TRUE(session->CreateUpdateManager());
  session->GetUpdateManager()->CreateSolver();
  RelationFinderInfo info(session, nullptr);
  std::vector<Relation*> relations;
  std::vector<Tag> marked;
  ASSERT_TRUE(finder.FindForConfigureLevel(1, true, {{left, nullptr}}, info, relations, marked));
  ASSERT_EQ(relations.size(), 2u);
  std::set<Tag> partners;
  for (Relation* relation : relations) {
    EXPECT_EQ(relation->GetType(), RelationTypeCoPlanar);
    EXPECT_TRUE(finder.IsFoundRelation(relation));
    for (ReferenceBase* reference : relation->GetReferences()) {
      partners.insert(reference->GetEntityTag());
    }
  }
  EXPECT_EQ(partners, (std::set<Tag>{left, middle, right}));
}

// The seeds' own pass looks only for symmetry and for planes on the seed's plane: what it accepts
// is what the later passes start from, so with parallel planes alone asked for nothing is found.
TEST_F(RelationAcceptanceTest, SeedsLookOnlyForSymmetryAndForPlanesOnTheirPlane) {
  GeometricFindOptions* options = session->GetGeometricFindOptions();
  ASSERT_TRUE(session->CreateUpdateManager());
  session->GetUpdateManager()->CreateSolver();
  const auto findFromLeft = [&] {
    RelationFinderInfo info(session, nullptr);
    std::vector<Relation*> relations;
    EXPECT_TRUE(finder.FindFromSeeds(1, {{left, nullptr}}, info, relations));
    std::set<std::pair<RelationType, std::set<Tag>>> found;
    for (Relation* relation : relations) {
      std::set<Tag> members;
      for (ReferenceBase* reference : relation->GetReferences()) {
        members.insert(reference->GetEntityTag());
      }
      found.emplace(relation->GetType(), members);
    }
    return found;
  };
  options->SetRelationGeometryOption(FindRelationTypeParallel, FindGeometryTypePlane,
                                     FindGeometryTypePlane, 1);
  EXPECT_TRUE(findFromLeft().empty());

  options->SetRelationGeometryOption(FindRelationTypeCoPlanar, FindGeometryTypePlane,
                                     FindGeometryTypePlane, 1);
  const auto found = findFromLeft();
  EXPECT_TRUE(found.contains({RelationTypeCoPlanar, {left, middle}}));
  EXPECT_TRUE(found.contains({RelationTypeCoPlanar, {left, right}}));
  // The later passes look only among what the seed's pass reached: the floors stay out.
  for (const auto& [type, members] : found) {
    EXPECT_FALSE(members.contains(firstFloor) || members.contains(base)) << type;
  }
}

TEST_F(RelationAcceptanceTest, TheApiFindWalksLevelsAndMakesRelationsWhenAsked) {
  GeometricFindOptions* options = session->GetGeometricFindOptions();
  options->SetRelationGeometryOption(FindRelationTypeCoPlanar, FindGeometryTypePlane,
                                     FindGeometryTypePlane, 2);
  RelationFinderInputData from(session);
  from.AddEntity(nullptr, left);
  RelationFinderInputData to(session);
  to.AddEntity(nullptr, body);

  options->SetCreateRelations(false);
  ASSERT_EQ(finder.FindGeometricRelations(from, to), ResultTypeOk);
  EXPECT_TRUE(finder.GetFoundRelations().empty());
  EXPECT_TRUE(session->GetRelations().empty());

  options->SetCreateRelations(true);
  ASSERT_EQ(finder.FindGeometricRelations(from, to), ResultTypeOk);
  // The seed top ties the other two at the first level; they are covered after it.
  ASSERT_EQ(finder.GetFoundRelations().size(), 2u);
  for (const auto& [relation, level] : finder.GetFoundRelations()) {
    EXPECT_EQ(relation->GetType(), RelationTypeCoPlanar);
    EXPECT_EQ(level, 1);
  }
}

TEST_F(RelationAcceptanceTest, ExistingRelationsAmongTheSelectionAreFoundByTypeAndGeometry) {
  Relation* parallel = Relation::CreateBinary(session, RelationTypeParallel, Ref(left), Ref(base));
  Relation* outside = Relation::CreateBinary(session, RelationTypeParallel, Ref(right), Ref(base));
  ASSERT_TRUE(parallel && outside);
  Select(left);
  Select(base);
  GeometricFindOptions* options = session->GetGeometricFindOptions();
  options->SetFindZELMOGeometryType(EntityClass::kPlane, true);
  EXPECT_EQ(finder.TestZELMOFindRelations(), 0);  // Parallel relations are not asked for.
  options->SetFindZELMORelationType(RelationTypeParallel, true);
  // The relation to the unselected top is left out.
  EXPECT_EQ(finder.TestZELMOFindRelations(), 1);
  EXPECT_TRUE(finder.IsFoundRelation(parallel));
  ResultType level = ResultTypeFailure;
  EXPECT_EQ(finder.GetFoundRelationLevel(parallel, level), 1);
  EXPECT_EQ(level, ResultTypeOk);
}

// A block with its top edge at x = 10 rounded: the round is tangent to the top and to the side.
class TangentChainTest : public RelationAcceptanceTest {
 protected:
  using Found = std::set<std::pair<RelationType, std::set<Tag>>>;

  // The relations that the API's find makes from the top with these types on for every geometry.
  Found FindFromTop(const std::vector<FindRelationType>& types) {
    return FindFrom(roundTop, rounded, types, true);
  }
  Found FindFrom(Tag face, Tag body, const std::vector<FindRelationType>& types,
                 bool createRelations) {
    GeometricFindOptions* options = session->GetGeometricFindOptions();
    for (FindRelationType type : types) {
      for (int a = 0; a < FindGeometryTypeMax; ++a) {
        for (int b = 0; b < FindGeometryTypeMax; ++b) {
          options->SetRelationGeometryOption(type, static_cast<FindGeometryType>(a),
                                             static_cast<FindGeometryType>(b), 2);
        }
      }
    }
    options->SetCreateRelations(createRelations);
    RelationFinderInputData from(session);
    from.AddEntity(nullptr, face);
    RelationFinderInputData to(session);
    to.AddEntity(nullptr, body);
    EXPECT_EQ(finder.FindGeometricRelations(from, to), ResultTypeOk);
    Found found;
    for (const auto& [relation, level] : finder.GetFoundRelations()) {
      std::set<Tag> members;
      for (ReferenceBase* reference : relation->GetReferences()) {
        members.insert(reference->GetEntityTag());
      }
      found.emplace(relation->GetType(), members);
    }
    return found;
  }

  const SLB_tag rounded = BlendEdgesAt(MakeBlock(10, 6, 4, {0, 20, 0}), {{10, 23, 4}}, 1);
  const Tag roundTop = FaceAt(rounded, {5, 23, 4});
  const Tag round = FaceAt(rounded, {9 + std::sqrt(0.5), 23, 3 + std::sqrt(0.5)});
  const Tag roundSide = FaceAt(rounded, {10, 23, 1});
};

// With parallel finding on, the round's own find meets plain faces, so its tangent is decided.
TEST_F(TangentChainTest, AChainIsFollowedOneFaceFurtherAndItsFarFaceFixed) {
  const Found found = FindFromTop(
      {FindRelationTypeTangent, FindRelationTypeTangentAtEdge, FindRelationTypeParallel});
  EXPECT_TRUE(found.contains({RelationTypeTangent, {roundTop, round}}));
  EXPECT_TRUE(found.contains({RelationTypeTangent, {round, roundSide}}));
  EXPECT_TRUE(found.contains({RelationTypeFixed, {roundSide}}));
  EXPECT_FALSE(found.contains({RelationTypeFixed, {roundTop}}));
}

// The tangents of a face that a find already holds come back accepted, at their levels.
TEST_F(TangentChainTest, TangentsOfAdjacentFacesAreTakenFromTheFind) {
  FoundRelationDataArray found(session);
  found.Add(FoundRelationData(session, 3, RelationTypeTangent, nullptr, roundTop, nullptr, round,
                              nullptr, kNullTag),
            false);
  FoundRelationDataArray taken(session);
  found.AddTangentRelationsOfAdjacentFaces(round, kNullTag, taken);
  ASSERT_EQ(taken.GetSize(), 1);
  EXPECT_EQ(taken.GetAt(0).GetFromEntity(), round);
  EXPECT_EQ(taken.GetAt(0).GetToEntity(), roundTop);
  EXPECT_EQ(taken.GetAt(0).GetLevel(), 3);
  EXPECT_TRUE(taken.GetAt(0).IsAccepted());
  found.AddTangentRelationsOfAdjacentFaces(round, roundTop, taken);
  EXPECT_EQ(taken.GetSize(), 1);
}

// With nothing to show what the round touches, its tangent waits for a later level.
TEST_F(TangentChainTest, ATangentToABlendWithNothingElseToCheckIsDeferred) {
  const Found found = FindFromTop({FindRelationTypeTangent, FindRelationTypeTangentAtEdge});
  EXPECT_FALSE(found.contains({RelationTypeTangent, {roundTop, round}}));
  EXPECT_FALSE(found.contains({RelationTypeFixed, {roundSide}}));
}

// A tangent that waits for a later level keeps its far member still at this one: the blend goes
// into the third list, not into the next level's vary list.
TEST_F(TangentChainTest, ADeferredTangentKeepsTheBlendStillAtThisLevel) {
  RelationFinderInfo info(session, nullptr);
  FoundRelationDataArray found(session);
  found.Add(Record(RelationTypeTangent, roundTop, round), false);
  ASSERT_EQ(finder.AcceptFoundRelations(info, found, true), ResultTypeOk);
  EXPECT_FALSE(found.GetAt(0).IsAccepted());
  EXPECT_TRUE(info.GetThirdInput().Contains(nullptr, round));
  EXPECT_FALSE(info.GetNextVaryInput().Contains(nullptr, round));
}

// The same round with the side below it cut away: the round now meets a step at a sharp edge, so
// the tangent from the top has nothing further to follow, and the round's far corner is held
// instead, when the find makes relations at all.
TEST_F(TangentChainTest, ATangentWithNothingFurtherHoldsTheFarCornerOfItsEdge) {
  const Tag stepped = CutPocket(rounded, {9.5, 19, -1}, {11, 27, 3.5});
  ASSERT_TRUE(FaceAt(stepped, {9.7, 23, 3.5}));
  const std::vector<FindRelationType> types = {
      FindRelationTypeTangent, FindRelationTypeTangentAtEdge, FindRelationTypeParallel};

  EXPECT_EQ(FindFrom(roundTop, stepped, types, false), Found{});
  EXPECT_TRUE(session->GetVirtualVertices().empty());

  const Found found = FindFrom(roundTop, stepped, types, true);
  EXPECT_TRUE(found.contains({RelationTypeTangent, {roundTop, round}}));
  std::vector<Tag> held;
  for (const auto& [type, members] : found) {
    if (type == RelationTypeFixed) held.insert(held.end(), members.begin(), members.end());
  }
  // The two ends of the step's edge on the round lie equally far from the tangent edge.
  const double x = 9 + std::sqrt(0.75);
  const Tag ends[] = {VertexAt(stepped, {x, 20, 3.5}), VertexAt(stepped, {x, 26, 3.5})};
  ASSERT_EQ(held.size(), 1u);
  EXPECT_TRUE(held[0] == ends[0] || held[0] == ends[1]);
  EXPECT_TRUE(session->GetVirtualVertices().empty());
}

}  // namespace
}  // namespace ZELMOUNIT017
