// Purity: an entity is pure when nothing else of the interaction constrains it, so that configure
// may let it move freely, tie it rigidly to a plate or give it a rule of its own. Every test here
// is a query. Answers for the standard set of arguments are cached by tag for the configure.

#include <set>
#include <algorithm>
#include <vector>

#include "configure/algorithm1/configure_manager.h"
#include "configure/framework/configure_found_data.h"
#include "kernel/slb_utils.h"
#include "finding/relation_finder.h"
#include "model/datums/coordinate_system.h"
#include "model/datums/virtual_vertex.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "model/sheet_metal/plate_construction.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/features.h"
#include "toolkit/offsets.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {

namespace {

// The one-step-per-frontier walk over an entity and the faces coincident with it. `test`
// answers the purity of one entity; the walk stops at the first impure one when asked to, after
// the faces that the entities tested before it queued.
template <typename Test>
bool WalkCoincidentFaces(ConfigureManager& manager, Tag start, bool stopAtFirst,
                         std::set<Tag>* impureEntities, Test test) {
  // Coincidence can lead back to a face already tested, so visited is what ends the walk. An edge
  // or vertex gets a single test, because AddCoincidentFaces queues nothing for it.
  std::set<Tag> frontier{start};
  std::set<Tag> visited;
  bool pure = true;
  while (!frontier.empty()) {
    std::set<Tag> next;
    for (Tag entity : frontier) {
      if (!visited.insert(entity).second) continue;
      if (!test(entity)) {
        if (impureEntities) impureEntities->insert(entity);
        pure = false;
        // This leaves the inner loop alone. With frontier A, B where A is pure and queued C, an
        // impure B ends this round, yet C is still tested in the next; the result stays false, and
        // C may also be added to impureEntities.
        if (stopAtFirst) break;
      }
      // When the walk is not to stop early, an impure entity has its coincident faces queued too,
      // so the impure set can cover the whole group.
      manager.AddCoincidentFaces(entity, next);
    }
    frontier = std::move(next);
  }
  return pure;
}

// What geometric finding made and did not find never counts; what it found counts only when
// found objects are asked about.
bool IsExemptAsFound(bool includeFoundObjects, bool madeByFind, bool foundByFind) {
  // Something the find did not make is never exempt, even if foundByFind is true. For something
  // made and found, the answer is the opposite of includeFoundObjects.
  if (madeByFind && !foundByFind) return true;
  return madeByFind && foundByFind && !includeFoundObjects;
}

}  // namespace

// Runs its tests in turn and returns false at the first that fails: selection, referencing
// objects, features, dependent blends, plate and boundary. The inner calls for blends and
// neighbours switch off the boundary test, and blends also switch off the blend test, so the
// recursion goes one step deep.
bool ConfigureManager::IsPureZELMOEntity(Tag entity, bool includeFoundObjects,
                                         Object* ignoredObject, bool checkDependentBlends,
                                         Tag plate, bool checkRelationEnds, bool checkBoundary) {
  // These two tests come before any object is looked at, so neither ignoredObject nor the
  // found-object setting can make such an entity pure.
  if (IsSelectedOrTippingEntity(entity) || IsImpureDueToBlendRadiusChangeControl(entity)) {
    return false;
  }
  if (!IsPureZELMOEntityObjectCheck(entity, includeFoundObjects, ignoredObject, checkRelationEnds,
                                    true)) {
    return false;
  }
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  const bool isFace = utils.IsFace(entity);
  if (isFace) {
    if (interaction->TopolHasRigidFeature(entity)) return false;
    std::vector<Tag> features;
    interaction->EntityGetDependentFeatures(entity, features);
    const int version = interaction->GetVersion();
    for (Tag feature : features) {
      const GYX_feat_type type = ToolkitFeatAskType(version, feature);
      if (type == GYX_feat_rigid_c) return false;
      // A rigid feature settles the matter at once, and other types than complex have no say. A
      // complex feature spoils purity when one of the faces grouped with this one lacks a
      // non-variational complex feature.
      if (type != GYX_feat_complex_c) continue;
      std::vector<Tag> grouped;
      ToolkitPlateGroupQuery(version, feature, entity,
                             interaction->GetFeatureMultipleBodyParameters(feature), grouped);
      for (Tag member : grouped) {
        if (!interaction->TopolHasNonVariationalComplexFeature(member)) return false;
      }
    }
  }
  if (checkDependentBlends && isFace) {
    std::vector<Tag> blends;
    interaction->EntityGetDependentBlends(entity, blends);
    for (Tag blend : blends) {
      if (!utils.HasAnalyticSurface(blend)) continue;
      // The blend is asked with no ignored object and without looking at relation ends. An object
      // the caller wants ignored therefore still counts when it holds the blend, and so does an
      // active relation whose ends do not move.
      if (!IsPureZELMOEntity(blend, includeFoundObjects, nullptr, false, plate, false, false)) {
        return false;
      }
    }
  }
  if (isFace) {
    const Tag ownPlate = interaction->FaceGetPlate(entity);
    // A plate face is pure only for a caller that names its plate. Under the standard arguments
    // the plate is kNullTag, so a face of any plate is impure.
    if (ownPlate != kNullTag && ownPlate != plate) return false;
    // Naming the plate is not enough for a layer face: heal planes on the plate, or a bend
    // construction on one of its joints, still make it impure.
    if (interaction->FaceIsLayerFace(entity)) {
      const PlateConstruction* construction = interaction->FindPlateConstruction(ownPlate);
      if (construction && !construction->GetHealPlanes().empty()) return false;
      std::vector<Tag> joints;
      ToolkitPlateAskJoints(interaction->GetVersion(), ownPlate, &joints);
      for (Tag joint : joints) {
        if (interaction->FindBendConstruction(joint)) return false;
      }
    }
  }
  if (!checkBoundary) return true;
  std::vector<Tag> neighbours;
  // A reblend is judged without its boundary, and so is an edge that is a section entity; their
  // neighbour list stays empty and they pass.
  if (isFace && !IsReblend(entity, nullptr, nullptr)) {
    utils.FaceGetEdgesAndVertices(entity, neighbours);
  } else if (utils.IsEdge(entity) && !interaction->IsASectionEntity(entity)) {
    utils.GetEdgeVertices(entity, neighbours);
  }
  for (Tag neighbour : neighbours) {
    if (neighbour == kNullTag) continue;
    // The vertices of a face are already in its neighbour list, so its edges need not look at
    // their own boundary again.
    if (!IsPureZELMOEntity(neighbour, includeFoundObjects, ignoredObject, checkDependentBlends,
                           plate, checkRelationEnds, false)) {
      return false;
    }
  }
  return true;
}

// Looks at the objects that use references to the entity and returns false at the first that
// constrains it. Inside the switch, pure starts as true, so a case that breaks without touching it
// lets its object pass.
bool ConfigureManager::IsPureZELMOEntityObjectCheck(Tag entity, bool includeFoundObjects,
                                                    Object* ignoredObject, bool checkRelationEnds,
                                                    bool) {
  if (GetAuxiliaryBodyCoordinateSystemOfEntity(entity)) return false;
  Interaction* interaction = GetInteraction();
  const std::vector<Reference*> references = GetReferencesHoldingEntity(interaction, entity);

  const SLBUtils& utils = interaction->GetSLBUtils();
  for (Reference* reference : references) {
    std::vector<Object*> users;
    reference->GetObjects(users);
    for (Object* user : users) {
      // Lets a caller ask about an entity apart from the object it is working on, as
      // IsPureCoordinateSystemObjectCheck does with its own system.
      if (user == ignoredObject) continue;
      bool pure = true;
      switch (user->GetObjectType()) {
        case ObjectTypeRelation: {
          auto* relation = static_cast<Relation*>(user);
          if (IsRelationRelaxed(relation)) break;
          if (IsExemptAsFound(includeFoundObjects, IsRelationFromGeometricFind(relation),
                                            IsRelationFoundByGeometricFind(relation))) {
            break;
          }
          // From here the relation counts against the entity, and each early break below keeps
          // that answer. Only the behaviour of its ends can still turn it to pure.
          pure = false;
          if (!checkRelationEnds || relation->GetEndDataMap().empty()) break;
          if (relation->IsSupportingReference(reference)) {
            pure = DetermineSupportingReferenceBehaviour(reference) !=
                   RelationEndBehaviourTypeMoving;
            break;
          }
          const Relation::EndData* ends = relation->GetEndData(reference);
          if (!ends || ends->supportingBehaviours.empty()) break;
          std::vector<Tag> adjacent;
          utils.GetAdjacentFaces(reference->GetEntityTag(), adjacent);
          // The supporting references must match the adjacent faces one for one. With two adjacent
          // faces and one recorded behaviour, a neighbour would be unaccounted for, so the entity
          // stays impure.
          if (ends->supportingBehaviours.size() != adjacent.size()) break;
          bool allHeld = true;
          for (const auto& [supporting, behaviour] : ends->supportingBehaviours) {
            const Tag face = supporting->GetEntityTag();
            const bool adjacentFace =
                std::find(adjacent.begin(), adjacent.end(), face) != adjacent.end();
            // A layer face counts as held even if its behaviour is moving. With two adjacent
            // faces, one not moving and the other a moving layer face, the entity is pure.
            const bool held = DetermineSupportingReferenceBehaviour(supporting) !=
                                  RelationEndBehaviourTypeMoving ||
                              interaction->FaceIsLayerFace(face);
            allHeld = allHeld && adjacentFace && held;
          }
          pure = allHeld;
          break;
        }
        case ObjectTypeVirtualVertex:
          pure = IsVirtualVertexPure(static_cast<VirtualVertex*>(user), includeFoundObjects);
          break;
        case ObjectTypeRule: {
          auto* rule = static_cast<Rule*>(user);
          // An application-defined rule that is not relaxed is what makes the entity impure; other
          // rules pass.
          pure = rule->GetState() == RuleStateRelax || !rule->GetIsApplicationDefined();
          break;
        }
        case ObjectTypeEquivalenceClass: {
          auto* equivalenceClass = static_cast<EquivalenceClass*>(user);
          const bool isHead = equivalenceClass->GetHeadReference() == reference;
          // The head needs both the class and its own membership relaxed, while another member
          // needs just its own. A relaxed class alone does not free a member.
          const bool relaxed = isHead ? IsEquivalenceClassRelaxed(equivalenceClass) &&
                                            IsEquivalenceClassMemberRelaxed(equivalenceClass)
                                      : IsEquivalenceClassMemberRelaxed(reference);
          if (relaxed) break;
          pure = IsExemptAsFound(includeFoundObjects, IsMadeByLastFind(equivalenceClass),
                                               IsFoundByLastFind(equivalenceClass));
          break;
        }
        case ObjectTypeUserDefinedPattern:
        case ObjectTypeRectangularPattern:
        case ObjectTypeCircularPattern:
          // Unlike most users, a pattern can leave a blend or chamfer pure, when its unders belong
          // to the same occurrence.
          pure = IsPureInPattern(static_cast<Pattern*>(user), entity);
          break;
        case ObjectTypeContourFlange:
        case ObjectTypeCorner:
          break;
        default:
          // An object type without a case of its own counts as a constraint, so a new type makes
          // entities impure until it is given one.
          pure = false;
          break;
      }
      if (!pure) return false;
    }
    // No object uses this reference, so the loop above had nothing to judge; a section reference
    // to an initial seed still makes the entity impure.
    if (users.empty() && reference->DoesReferToSections() &&
        IsInitialSeedEntity(reference->GetEntityTag())) {
      return false;
    }
  }
  return true;
}

// A vertex not created by the find is pure when relaxed. One created by it is pure unless found
// objects are asked about and it is among them.
bool ConfigureManager::IsVirtualVertexPure(VirtualVertex* vertex, bool includeFoundObjects) {
  if (!IsVertexCreatedByGeometricFind(vertex)) return IsVirtualVertexRelaxed(vertex);
  if (!includeFoundObjects) return true;
  return !GetInteraction()->GetNonPersistentObjectManager().IsFoundObject(vertex);
}

bool ConfigureManager::IsSelectedOrTippingEntity(Tag entity) {
  if (selectedEntities_.count(entity)) return true;
  OperationsManager* operations = GetOperationsManager();
  // Without an operations manager there are no tipping faces, and the selection alone decides.
  return operations &&
         operations->GetAdaptiveLiftPotentialTippingFaces().count({entity, nullptr}) > 0;
}

bool ConfigureManager::IsPureInPattern(Pattern* pattern, Tag entity) {
  std::vector<Tag> unders;
  const bool reblend = IsReblend(entity, nullptr, &unders);
  // The unders come from whichever test succeeds, and the loop below needs them. An entity that is
  // neither reblend nor chamfer is impure in a pattern.
  if (!reblend && !IsChamfer(entity, &unders)) return false;
  if (GetOperationBlendFaces().count(entity)) return false;
  const int occurrence = pattern->FindOccurrenceFromTag(entity, nullptr, false);
  // Below 1 the unders are not compared. From 1 up they must share the occurrence: a blend in 2
  // with unders in 2 and 2 is pure, with unders in 2 and 3 it is not.
  if (occurrence < 1) return true;
  for (Tag under : unders) {
    if (pattern->FindOccurrenceFromTag(under, nullptr, false) != occurrence) return false;
  }
  return true;
}

bool ConfigureManager::IsPureCoordinateSystemObjectCheck(CoordinateSystem* system) {
  std::vector<Tag> entities;
  system->AppendReferenceEntities(entities);
  for (Tag entity : entities) {
    if (IsInitialSeedEntity(entity)) return false;
    // The system itself references these entities, so it is passed as the ignored object;
    // otherwise it could count against its own purity.
    if (!IsPureZELMOEntityObjectCheck(entity, false, system, false, true)) return false;
  }
  return true;
}

void ConfigureManager::AddCoincidentFaces(Tag entity, std::set<Tag>& faces) {
  Interaction* interaction = GetInteraction();
  if (!interaction->GetSLBUtils().IsFace(entity)) return;
  std::vector<Tag> coincident;
  ToolkitFaceCollectCoincident(interaction->GetVersion(), entity, coincident, true, true);
  faces.insert(coincident.begin(), coincident.end());
}

bool ConfigureManager::IsPureIncludingCoincidentFaces(Tag entity, std::set<Tag>& impureEntities,
                                                      bool stopAtFirst, bool includeFoundObjects,
                                                      bool checkDependentBlends,
                                                      bool checkRelationEnds, bool checkBoundary,
                                                      Object* ignoredObject, Tag plate) {
  // These are exactly the arguments IsPureCached uses. Its cache is keyed by tag alone, so any
  // other combination must be computed afresh; a new parameter has to be added to this test too.
  const bool standard = !includeFoundObjects && !ignoredObject && checkDependentBlends &&
                        plate == kNullTag && checkRelationEnds && checkBoundary;
  return WalkCoincidentFaces(*this, entity, stopAtFirst, &impureEntities, [&](Tag member) {
    if (standard) return IsPureCached(member);
    return IsPureZELMOEntity(member, includeFoundObjects, ignoredObject, checkDependentBlends,
                             plate, checkRelationEnds, checkBoundary);
  });
}

// An answer is kept as first computed, so what the tests read should be settled before the first
// call. The inner calls for edges, vertices and blends go straight to IsPureZELMOEntity, and their
// answers are not stored here.
bool ConfigureManager::IsPureCached(Tag entity) {
  auto known = purityCache_.find(entity);
  if (known != purityCache_.end()) return known->second;
  const bool pure = IsPureZELMOEntity(entity, false, nullptr, true, kNullTag, true, true);
  purityCache_.emplace(entity, pure);
  return pure;
}

bool ConfigureManager::ShouldHandleBlendAsReblend(Tag face, std::vector<Tag>* unders) {
  // Called for its output: the unders are asked for even when the purity answer below turns out
  // false.
  if (unders) IsReblend(face, nullptr, unders);
  return IsReblendPureIncludingFound(face, nullptr, false);
}

bool ConfigureManager::IsReblendPureIncludingFound(Tag face, double* radius,
                                                   bool includeFoundObjects) {
  // The radius is passed on before purity is tested, so a false return does not mean that it was
  // left untouched.
  if (!IsReblend(face, radius, nullptr)) return false;
  return WalkCoincidentFaces(*this, face, true, nullptr, [&](Tag member) {
    if (!includeFoundObjects) return IsPureCached(member);
    return IsPureZELMOEntity(member, true, nullptr, true, kNullTag, true, true);
  });
}

bool ConfigureManager::ShouldHandleChamferAsDependent(Tag face) {
  if (!GetInteraction()->EntityIsChamfer(face)) return false;
  return WalkCoincidentFaces(*this, face, true, nullptr, [&](Tag member) {
    // Found objects count here, unlike in ShouldHandleBlendAsReblend, so the cached answers do not
    // apply.
    return IsPureZELMOEntity(member, true, nullptr, true, kNullTag, true, true);
  });
}

// Uses the object check alone, so selection, features and plate membership do not count here, and
// relation ends are not examined. An empty list of faces is pure.
bool ConfigureManager::AreFacesAndBoundariesPure(Tag, const std::vector<Tag>& faces) {
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  std::set<Tag> met;
  for (Tag face : faces) {
    if (!IsPureZELMOEntityObjectCheck(face, false, nullptr, false, false)) return false;
    std::vector<Tag> boundary;
    utils.FaceGetEdgesAndVertices(face, boundary);
    for (Tag member : boundary) {
      // Faces that share an edge or vertex bring it up repeatedly; it is tested once.
      if (!met.insert(member).second) continue;
      if (!IsPureZELMOEntityObjectCheck(member, false, nullptr, false, false)) return false;
    }
  }
  return true;
}

// True when the first side is pure and the second is not. The order of the arguments matters:
// swapping the sides of a boundary gives false.
bool ConfigureManager::ShouldTreatAsPurityBoundary(Tag plate, const std::vector<Tag>& first,
                                                   const std::vector<Tag>& second) {
  return AreFacesAndBoundariesPure(plate, first) && !AreFacesAndBoundariesPure(plate, second);
}

// ---- Relaxed found data ----

bool ConfigureManager::IsRelationRelaxed(Relation* relation) {
  return IsFoundDataRelaxed(
      ConfigureFoundData(ConfigureFoundDataTypeRelation, relation, false, kNoLevel, kNullTag));
}

bool ConfigureManager::IsVirtualVertexRelaxed(VirtualVertex* vertex) {
  return IsFoundDataRelaxed(ConfigureFoundData(ConfigureFoundDataTypeVirtualVertex, vertex, false,
                                               kNoLevel, kNullTag));
}

bool ConfigureManager::IsEquivalenceClassRelaxed(EquivalenceClass* equivalenceClass) {
  return IsFoundDataRelaxed(ConfigureFoundData(ConfigureFoundDataTypeEquivalenceClass,
                                               equivalenceClass, false, false, kNoLevel));
}

// ---- What the last find made ----

bool ConfigureManager::IsMadeByLastFind(TaggedEntity* object) const {
  return GetGeometricFindAlgorithm() == GeometricFindAlgorithmEquivalenceClassBased &&
         GetInteraction()->GetNonPersistentObjectManager().IsCreatedObject(object);
}

bool ConfigureManager::IsFoundByLastFind(TaggedEntity* object) const {
  return GetGeometricFindAlgorithm() == GeometricFindAlgorithmEquivalenceClassBased &&
         GetInteraction()->GetNonPersistentObjectManager().IsFoundObject(object);
}

// Each find algorithm keeps its own account of the vertices it created, so the active one decides
// where to look. With neither of the two, no vertex counts as created, and IsVirtualVertexPure
// falls back on whether it is relaxed.
bool ConfigureManager::IsVertexCreatedByGeometricFind(VirtualVertex* vertex) const {
  switch (GetGeometricFindAlgorithm()) {
    case GeometricFindAlgorithmRelationBased:
      return GetInteraction()->GetRelationFinder().GetRecords().createdVirtualVertices.contains(
                 vertex);
    case GeometricFindAlgorithmEquivalenceClassBased:
      return IsMadeByLastFind(vertex);
    default:
      return false;
  }
}

}  // namespace ZELMOUNIT017
