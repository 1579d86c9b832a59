// What the acceptance of found relations asks of one record, and the relations of the interaction
// that already stand for it.

#include <algorithm>

#include "configure/algorithm1/configure_manager.h"
#include "finding/found_relation_data.h"
#include "finding/relation_finder_cluster_data.h"
#include "finding/relation_finder_info.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/relation_def_data.h"
#include "model/structures/pattern.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

using MemberList = std::vector<ClusterMember>;

}  // namespace

// Builds a definition for each pairing of a from face with a to face and collects the relations
// that match it. Without clusters there is one pairing, the record's own; clusters of three and
// two faces give six. The size of the whole list is returned.
int FoundRelationData::FindEquivalentRelations(RelationFinderClusterData& clusters,
                                               std::vector<Relation*>& relations) const {
  RelationFinderCluster* fromCluster = nullptr;
  RelationFinderCluster* toCluster = nullptr;
  MemberList firsts = {{from_, fromInstance_}};
  MemberList seconds = {{to_, toInstance_}};
  // A relation between two clusters may stand on any of their faces.
  if (clusters.HaveRelationBetweenTwoClusters(*this, fromCluster, toCluster)) {
    firsts = fromCluster->GetFacesRefDefs();
    seconds = toCluster->GetFacesRefDefs();
  }
  const int members = GetMemberCount();
  for (const ClusterMember& a : firsts) {
    for (const ClusterMember& b : seconds) {
      std::vector<std::pair<RefDefPair, RelationSubtype>> pairs;
      // The member count decides how many references the definition gets, so a fixed relation is
      // looked up by its from side alone and only three-member types add other.
      if (members >= 1) pairs.push_back({{a.first, a.second}, RelationSubtypeBoundary});
      if (members >= 2) pairs.push_back({{b.first, b.second}, RelationSubtypeBoundary});
      if (members >= 3) pairs.push_back({{other_, otherInstance_}, RelationSubtypeBoundary});
      RelationDefData definition(type_, 0.0);
      // A pairing whose references cannot be set is passed over, and the others are still tried.
      if (!definition.SetReferencesAndSubtypes(interaction_, pairs)) continue;
      Relation::FindEquivalentRelations(interaction_, definition, relations);
    }
  }
  return static_cast<int>(relations.size());
}

bool FoundRelationData::HasRPFFace() const {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  // The null test comes first because an unused member may hold kNullTag; one matching face is
  // enough.
  return std::ranges::any_of(std::array{from_, to_, other_}, [&](Tag member) {
    return member != kNullTag && kernel.IsFace(member) &&
           interaction_->TopolHasRigidFeature(member);
  });
}

bool FoundRelationData::HasExcludedRPFFace() const {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  const GeometricFindOptions* options = interaction_->GetGeometricFindOptions();
  return std::ranges::any_of(std::array{from_, to_, other_}, [&](Tag member) {
    // Without find options nothing counts as included, so any rigid-feature face is then an
    // excluded one.
    return member != kNullTag && kernel.IsFace(member) &&
           interaction_->TopolHasRigidFeature(member) &&
           !(options && options->ShouldFindIncludeRPFTopol(member));
  });
}

bool FoundRelationData::IsBetweenRigidEntities(RelationFinderInfo& info) const {
  if (ConfigureManager* manager = info.GetConfigureManager()) {
    // Other is not passed on; its presence only selects which of the manager's two questions is
    // asked about from and to.
    const std::vector<RefDefPair> pairs = {{from_, fromInstance_}, {to_, toInstance_}};
    return other_ != kNullTag ? manager->AreReferencesInSelectionRigidGroup(pairs)
                              : manager->AreReferencesRigid(pairs, true);
  }
  // Without a manager only the tags are passed, not the instances.
  return interaction_->AreFacesRigid({from_, to_});
}

// One shared pattern that fails is enough to reject the record. If from is in patterns P and Q and
// to is in Q and R, only Q is tested: it must not have rigid occurrences, and both faces must be
// in the same occurrence of it. Faces that share no pattern are wanted.
bool FoundRelationData::IsWantedForFacePatterns() const {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  if (fromInstance_ != toInstance_ || !kernel.IsFace(from_) || !kernel.IsFace(to_)) return true;
  std::vector<Pattern*> fromPatterns;
  std::vector<Pattern*> toPatterns;
  interaction_->FindPatternsContainingEntity(from_, fromPatterns);
  interaction_->FindPatternsContainingEntity(to_, toPatterns);
  for (Pattern* pattern : fromPatterns) {
    if (std::ranges::find(toPatterns, pattern) == toPatterns.end()) continue;
    // Faces of a pattern that moves as rigid pieces keep their relation through the pattern.
    if (pattern->GetRigidOccurrences()) return false;
    if (pattern->FindOccurrenceFromTag(from_, nullptr, false) !=
        pattern->FindOccurrenceFromTag(to_, nullptr, false)) {
      return false;
    }
  }
  return true;
}

bool FoundRelationData::IsWantedForPlates() const {
  if (fromInstance_ != toInstance_) return true;
  const Tag fromPlate = interaction_->FaceGetPlate(from_);
  const Tag toPlate = interaction_->FaceGetPlate(to_);
  // A face without a plate, or two different plates, puts no limit on the relation.
  if (fromPlate == kNullTag || toPlate == kNullTag || fromPlate != toPlate) return true;
  return interaction_->FaceIsThicknessFace(from_) && interaction_->FaceIsThicknessFace(to_);
}

bool FoundRelationData::IsBetweenCoincidentGeometries() const {
  if (fromInstance_ != toInstance_) return false;
  if (interaction_->EntityGetParentBody(from_) != interaction_->EntityGetParentBody(to_)) {
    return false;
  }
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  const Tag fromGeometry = kernel.GetGeometry(from_);
  const Tag toGeometry = kernel.GetGeometry(to_);
  if (fromGeometry == toGeometry) return true;
  // Equal geometry tags have settled the answer above. Otherwise the classes must agree before the
  // kernel compares the two geometries, so a plane and a cylinder are turned down by class alone.
  return kernel.GetGeometricClass(fromGeometry) == kernel.GetGeometricClass(toGeometry) &&
         kernel.GeomIsCoincidentTags(fromGeometry, toGeometry);
}

bool FoundRelationData::IsBetweenFacesOfOneSurface() const {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  return kernel.IsFace(from_) && kernel.IsFace(to_) && IsBetweenCoincidentGeometries();
}

bool FoundRelationData::IsTangentBetweenAdjacentFaces() const {
  // The constructor that takes a solver relationship drops an instance shared by both members, so
  // a tangency found inside one instance can pass this test.
  if (type_ != RelationTypeTangent || fromInstance_ || toInstance_) return false;
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  return kernel.IsFace(from_) && kernel.IsFace(to_) && kernel.FacesShareEdgeSameBody(from_, to_);
}

}  // namespace ZELMOUNIT017
