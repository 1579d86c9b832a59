// The object check of entity purity: the model objects that use an entity's references (relations,
// virtual vertices, rules, equivalence classes, patterns, mirrors, points) and whether any of them
// holds the entity beyond what pure expansion may tie; with the pattern and plate-layer tests that
// it asks.

#include <algorithm>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/mirror_manager.h"
#include "configure/algorithm2/purity_manager.h"
#include "finding/relation_finder.h"
#include "kernel/slb_utils.h"
#include "model/datums/virtual_vertex.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data_manager.h"
#include "model/references/curve_point.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "model/structures/mirror.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {

namespace {

// Values of plateLayerMode. Zero switches the plate layer allowance off, and any value other than
// these two makes IsRelationPureForPlateLayers answer false.
constexpr int kPlateLayerFirst = 1;
constexpr int kPlateLayerSecond = 2;

// What geometric finding made and did not find never counts; what it found counts only when found
// objects are asked about.
bool IsPassedAsFound(bool includeFound, bool fromFind, bool foundByFind) {
  // An object that does not come from geometric finding gives false here, which only means that
  // the caller goes on to its other tests.
  return fromFind && (!foundByFind || !includeFound);
}

}  // namespace

// Pure means that no user of any reference to the entity holds it; one that does ends the search.
// Seeds, boundaries, features and plates are not looked at here, so callers that need them go
// through IsPureZELMOEntity. An entity with no references passes once the two tests at the top are
// done.
bool PurityManager::IsPureZELMOEntityObjectCheck(Tag entity, bool includeFound,
                                                 const TaggedSet<Object>* ignored,
                                                 bool allowSupportedEnds, bool allowPureConnections,
                                                 int plateLayerMode) {
  if (configureManager_->GetBodyCoordinateSystemOfEntity(entity) ||
      configureManager_->IsEntityAssociatedWithUnRelaxedRule(entity, includeFound)) {
    return false;
  }
  const ObjectCheckOptions options{includeFound, allowSupportedEnds, allowPureConnections,
                                   plateLayerMode};
  for (Reference* reference :
       ConfigureManagerBase::GetReferencesHoldingEntity(interaction_, entity)) {
    std::vector<Object*> users;
    reference->GetObjects(users);
    for (Object* user : users) {
      // Ignored objects are skipped before their type is looked at, so a caller can leave out the
      // very object it is asking about.
      if (ignored && ignored->contains(user)) continue;
      if (!IsUserOfEntityPure(user, reference, entity, options)) return false;
    }
    // A section reference that nothing uses still holds an initial seed. The list is tested as it
    // was read, so a reference whose users were all ignored does not count as unused.
    if (users.empty() && reference->DoesReferToSections() &&
        configureManager_->IsInitialSeedEntity(reference->GetEntityTag())) {
      return false;
    }
  }
  return true;
}

// Sorts each user by its object type, which is what makes the casts valid. An object type without
// a case here holds the entity, so a new kind of user counts as impure until it is given a rule.
bool PurityManager::IsUserOfEntityPure(Object* user, Reference* reference, Tag entity,
                                       const ObjectCheckOptions& options) {
  switch (user->GetObjectType()) {
    case ObjectTypeRelation:
      return IsRelationUserPure(static_cast<Relation*>(user), reference, options);
    case ObjectTypeVirtualVertex: {
      auto* vertex = static_cast<VirtualVertex*>(user);
      // A vertex made by finding, and not by configure, passes unless found objects count and this
      // one was found. Any other virtual vertex must be relaxed.
      if (configureManager_->IsRelationCreatedByGeometricFind(vertex) &&
          !configureManager_->IsVirtualVertexCreatedByConfigure(vertex)) {
        return !(options.includeFound &&
                 interaction_->GetRelationFinder().IsFoundVirtualVertex(vertex));
      }
      return configureManager_->IsVirtualVertexRelaxed(vertex);
    }
    case ObjectTypeRule: {
      const auto* rule = static_cast<Rule*>(user);
      // Only application-defined rules can hold the entity, and they stop doing so once their
      // state is relaxed.
      return !rule->GetIsApplicationDefined() || rule->GetState() == RuleStateRelax;
    }
    case ObjectTypeEquivalenceClass:
      return IsEquivalenceClassUserPure(static_cast<EquivalenceClass*>(user), reference, options);
    case ObjectTypeUserDefinedPattern:
    case ObjectTypeRectangularPattern:
    case ObjectTypeCircularPattern:
      return IsFaceConsistentWithParentPattern(static_cast<Pattern*>(user), entity);
    case ObjectTypeMirror:
      return IsMirrorUserPure(static_cast<Mirror*>(user), reference);
    case ObjectTypeContourFlange:
    case ObjectTypeCorner:
      return true;
    case ObjectTypeControlPoint:
    case ObjectTypeInterpolationPoint: {
      const Reference* owner = static_cast<CurvePoint*>(user)->GetOwnerEntityReference();
      // A curve point holds the entity when its owner is geometry. Without an owner reference it
      // does not.
      return !(owner && interaction_->GetSLBUtils().IsGeom(owner->GetEntityTag()));
    }
    default:
      return false;
  }
}

// Each test can only excuse the relation, so the first that succeeds decides and their order does
// not alter the rule. A relation that none of them excuses makes the entity impure.
bool PurityManager::IsRelationUserPure(Relation* relation, Reference* reference,
                                       const ObjectCheckOptions& options) {
  if (configureManager_->IsRelationRelaxed(relation)) return true;
  if (IsPassedAsFound(options.includeFound,
                      configureManager_->IsRelationFromGeometricFind(relation),
                      configureManager_->IsRelationFoundByGeometricFind(relation))) {
    return true;
  }
  if (options.allowPureConnections && IsOffsetRelationPure(relation)) return true;
  if (options.allowSupportedEnds && IsRelationEndSupported(relation, reference)) return true;
  return options.plateLayerMode != 0 &&
         IsRelationPureForPlateLayers(relation, options.plateLayerMode);
}

// Fully supported: the relation's supporting end does not move, or every face beside the
// reference supports it and either stays or is a layer face.
bool PurityManager::IsRelationEndSupported(Relation* relation, Reference* reference) {
  // A relation without any end data cannot show support, so it is never forgiven on that ground.
  if (relation->GetEndDataMap().empty()) return false;
  if (relation->IsSupportingReference(reference)) {
    return configureManager_->DetermineSupportingReferenceBehaviour(reference) !=
           RelationEndBehaviourTypeMoving;
  }
  const Relation::EndData* ends = relation->GetEndData(reference);
  if (!ends || ends->supportingBehaviours.empty()) return false;
  std::vector<Tag> adjacent;
  interaction_->GetSLBUtils().GetAdjacentFaces(reference->GetEntityTag(), adjacent);
  // Each adjacent face has to have its supporting entry. An edge between two faces with only one
  // entry is therefore unsupported, even if that one face stays still.
  if (ends->supportingBehaviours.size() != adjacent.size()) return false;
  return std::ranges::all_of(ends->supportingBehaviours, [&](const auto& support) {
    ReferenceBase* supporting = support.first;
    const Tag face = supporting->GetEntityTag();
    // Support from a face that is not adjacent does not count. A moving face is accepted only if
    // it is a layer face.
    return std::ranges::find(adjacent, face) != adjacent.end() &&
           (configureManager_->DetermineSupportingReferenceBehaviour(supporting) !=
                RelationEndBehaviourTypeMoving ||
            interaction_->FaceIsLayerFace(face));
  });
}

// Relaxation is asked in two ways. The head is free only if the class and its head membership are
// both relaxed, while another member needs just its own membership relaxed. If neither helps, the
// class may still pass as found or as a pure identical class.
bool PurityManager::IsEquivalenceClassUserPure(EquivalenceClass* equivalenceClass,
                                               Reference* reference,
                                               const ObjectCheckOptions& options) {
  FoundDataManager& found = interaction_->GetFoundDataManager();
  if (equivalenceClass->GetHeadReference() == reference) {
    if (found.IsRelaxed(equivalenceClass) &&
        found.IsEquivalenceClassMemberRelaxed(equivalenceClass)) {
      return true;
    }
  } else if (found.IsEquivalenceClassMemberRelaxed(reference)) {
    return true;
  }
  if (IsPassedAsFound(options.includeFound,
                      configureManager_->IsCreatedByGeometricFind(equivalenceClass),
                      configureManager_->IsFoundByGeometricFind(equivalenceClass))) {
    return true;
  }
  return options.allowPureConnections && IsIdenticalEquivalenceClassPure(equivalenceClass);
}

// A mirror holds the entity unless its symmetry pair is pure and its plane is not held rigid by
// the structures.
bool PurityManager::IsMirrorUserPure(Mirror* mirror, Reference* reference) {
  MirrorSymmetry symmetry;
  MirrorManager* mirrors = configureManager_->GetMirrorManager();
  // The symmetry is filled by the first call and only then tested as a pair, so these conditions
  // must keep their order. Without a mirror manager the mirror is taken to hold the entity.
  if (!mirror->GetMirrorSymmetryOfObject(reference, symmetry) ||
      !IsMirrorSymmetryPairPure(symmetry) || !mirrors) {
    return false;
  }
  const Reference* plane = mirror->GetMirrorPlaneReference();
  // A mirror that has no plane reference has nothing that could be rigid, so it passes here.
  return !plane || !mirrors->RDPIsInRigidGroupImpliedByStructures(plane->GetRefDefPair());
}

// For a supported structure this hands over to CheckFacePatternPurity, which calls back for each
// parent pattern, so the question climbs from the face's pattern to its ancestors. For an
// unsupported one, only a reblend whose unders share its occurrence, or a chamfer, can follow the
// pattern.
bool PurityManager::IsFaceConsistentWithParentPattern(Pattern* pattern, Tag face) {
  if (interaction_->IsStructureSupportedForSparseSolving(pattern)) {
    bool pure = true;
    CheckFacePatternPurity(pattern, face, pure);
    return pure;
  }
  std::vector<Tag> unders;
  if (configureManager_->IsReblend(face, nullptr, &unders)) {
    return AreUndersInFaceOccurrence(pattern, face, unders);
  }
  return configureManager_->IsChamfer(face);
}

// A face found in no occurrence, or one without unders, passes, as there is nothing to compare.
// Otherwise one under elsewhere is enough to fail: for a blend in occurrence 3 with unders in
// occurrences 3 and 4, the answer is false.
bool PurityManager::AreUndersInFaceOccurrence(Pattern* pattern, Tag face,
                                              const std::vector<Tag>& unders) {
  const int occurrence = pattern->FindOccurrenceFromTag(face, nullptr, false);
  if (occurrence < 0 || unders.empty()) return true;
  return std::ranges::all_of(unders, [&](Tag under) {
    return pattern->FindOccurrenceFromTag(under, nullptr, false) == occurrence;
  });
}

// Counts the layer faces touched by the relation's first two references and accepts it only if
// they all lie on one layer of one plate. Symmetric and directed distance relations may have
// another number of references; for other types it must be two.
bool PurityManager::IsRelationPureForPlateLayers(Relation* relation, int plateLayerMode) {
  const RelationType type = relation->GetType();
  if (relation->GetReferences().size() != 2 && type != RelationTypeSymmetric &&
      type != RelationTypeDirectedDistance) {
    return false;
  }
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const int version = interaction_->GetVersion();
  int firstCount = 0;
  int secondCount = 0;
  Tag plateSeen = kNullTag;
  for (int index = 0; index < 2; ++index) {
    const ReferenceBase* reference = relation->GetReference(index);
    if (!reference || !utils.IsTopol(reference->GetEntityTag())) continue;
    const Tag entity = reference->GetEntityTag();
    std::vector<Tag> faces;
    // Edges and vertices stand for the faces around them, so a single reference can add several to
    // the counts.
    if (utils.IsFace(entity)) {
      faces.push_back(entity);
    } else if (utils.IsEdge(entity)) {
      utils.EdgeGetFaces(entity, faces);
    } else if (utils.IsVertex(entity)) {
      utils.VertexGetFaces(entity, faces);
    }
    for (const Tag face : faces) {
      const Tag plate = interaction_->FaceGetPlate(face);
      if (plate == kNullTag) continue;
      // This comes before the layer test, so a face of another plate rejects the relation even if
      // it is not a layer face.
      if (plateSeen != kNullTag && plate != plateSeen) return false;
      plateSeen = plate;
      if (!interaction_->FaceIsLayerFace(face)) continue;
      if (ToolkitPlateFirstLayerHasFace(version, face, plate)) {
        ++firstCount;
      } else {
        ++secondCount;
      }
    }
  }
  // At least two layer faces are needed. Two faces of the first layer give counts 2 and 0 and pass
  // in first-layer mode; one face on each layer gives 1 and 1 and fails in both modes.
  if (plateLayerMode == kPlateLayerFirst) return firstCount > 1 && secondCount == 0;
  if (plateLayerMode == kPlateLayerSecond) return secondCount > 1 && firstCount == 0;
  return false;
}

}  // namespace ZELMOUNIT017
