// The small questions that the expansion asks while it grows: which unders of a blend to keep,
// how a pair sits in its identical class, what a relation ties, whether a drag lines up with an
// entity, and the widening of the seed lists before a class-based find. None of them keeps state
// of its own but the caches that the manager holds for them.

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/framework/configure_options.h"
#include "configure/framework/rigid_collections.h"
#include "configure/framework/tipping_condition.h"
#include "finding/relationship_finder.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/datums/virtual_vertex_foundation.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/equivalence/found_data.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/structures/pattern.h"
#include "model/structures/pattern_position.h"
#include "session/interaction.h"
#include "session/profile_model_utils.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {

namespace {

// cos 20 degrees: two planes this close to parallel make a blend between them lockable.
constexpr double kNearlyParallelPlanesCosine = 0.9396926207859084;

// The loop's edges for a loop reference, else the reference's own entity.
void AppendEntitiesOfReference(const ReferenceBase* reference, std::vector<Tag>& entities) {
  // Appends without clearing, so a caller can gather the entities of several references in one
  // list, as the coordinate-system check does for all members of a relation.
  if (!reference->IsLoopReference()) {
    entities.push_back(reference->GetEntityTag());
    return;
  }
  std::vector<RefDefPair> edges;
  static_cast<const LoopReference*>(reference)->GetEdgeRefDefPairs(edges);
  for (const RefDefPair& edge : edges) entities.push_back(edge.entity);
}

}  // namespace

// ---- Blend unders, corner faces and thickness faces ----

void ConfigureManager2::FilterBlendUnders(Tag blend, std::vector<Tag>& unders) {
  // The rigid feature pass goes first, so the tests below are asked only about the unders it
  // leaves. An under is dropped as soon as one test holds. What remains keeps its order.
  FilterRigidFeatureUnders(blend, unders);
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  OperationsManager* operations = GetOperationsManager();
  std::vector<Tag> connected;
  // The blend's tangent entities are asked for at most once per call, and only when a B-curve
  // under turns up. A flag records this because an empty list is also a possible answer.
  bool connectedKnown = false;
  const auto dropped = [&](Tag under) {
    // There may be no operations manager. This test is then skipped and the others still decide.
    if (operations && operations->AreInSameOperationRigidSet(under, blend)) return true;
    if (utils.IsFace(under) &&
        GetPurityManager().DoOffsetsShareImpureDependentBlend(under, blend)) {
      return true;
    }
    if (expansion_.rigidCollections.AreEntitiesInSameRigidCollection(blend, under, nullptr)) {
      return true;
    }
    // A B-curve under is dropped only when it is among the tangent entities of the blend. Other
    // curve types never reach this lookup.
    if (utils.GetGeometryData(under) == EntityClass::kBCurve) {
      if (!connectedKnown) {
        connectedKnown = true;
        ProfileEntityGetTangentEntities(blend, false, connected);
      }
      if (std::find(connected.begin(), connected.end(), under) != connected.end()) return true;
    }
    // Both have to be seeds or effectively scaled. If only one of the two is, the under stays in
    // the list.
    return IsSeedOrEffectivelyScaledRefDefPair({blend, nullptr}) &&
           IsSeedOrEffectivelyScaledRefDefPair({under, nullptr});
  };
  std::erase_if(unders, dropped);
}

// Drops the unders that belong to the blend's own rigid feature, and the layer faces for which
// QueryPlateOfFace confirms the feature. FilterBlendUnders runs this before its own tests.
void ConfigureManager2::FilterRigidFeatureUnders(Tag blend, std::vector<Tag>& unders) {
  Interaction* interaction = GetInteraction();
  const Tag feature = interaction->TopolGetRigidFeature(blend);
  // Without this exit, an under with no rigid feature would compare equal to the null feature
  // below and be dropped.
  if (feature == kNullTag) return;
  const int version = interaction->GetVersion();
  std::erase_if(unders, [&](Tag under) {
    if (interaction->TopolGetRigidFeature(under) == feature) return true;
    // The order of the conditions matters for cost: the feature is searched for an under only when
    // the entity is a face and a layer face.
    return interaction->GetSLBUtils().IsFace(under) && interaction->FaceIsLayerFace(under) &&
           QueryPlateOfFace(version, under, feature);
  });
}

void ConfigureManager2::RemoveCornerDataFaces(std::vector<Tag>& faces) {
  // With no corners in the interaction the list stays as it is, and the label map is not asked
  // for.
  if (GetInteraction()->GetCorners().empty()) return;
  const FaceCornerLabels& labels = GetFaceCornerLabels();
  std::erase_if(faces, [&labels](Tag face) { return labels.count(face) > 0; });
}

// True when the thickness face rigidity behaviour is switched on and at least one of the faces has
// a complex feature depending on it. Missing options or an empty list give false.
bool ConfigureManager2::ExcludeThicknessFacesBecauseCPFUnder(const std::vector<Tag>& faces) {
  const ConfigureOptions* options = GetInteraction()->GetConfigureOptions();
  if (!options || !options->GetRuleBehaviour(ConfigureRuleBehaviourTypeThicknessFaceRigidity)) {
    return false;
  }
  Interaction* interaction = GetInteraction();
  return std::any_of(faces.begin(), faces.end(), [interaction](Tag face) {
    return interaction->EntityHasDependentComplexFeature(face);
  });
}

// A plain lookup: the answer depends on what has been filed in blendRadiusChangeRuleData_ by the
// time of the call.
bool ConfigureManager2::HasBlendRadiusChangeRuleData(Tag face) {
  return blendRadiusChangeRuleData_.count(face) > 0;
}

// Membership of operationNonBlendFaces_ is the whole test. The geometry of the face is not
// consulted.
bool ConfigureManager2::IsSecondOperationBlendFace(Tag face) {
  return operationNonBlendFaces_.count(face) > 0;
}

// ---- Lining up with the drag ----

bool ConfigureManager2::EntityAlignsWithOperation(Tag entity) {
  // Handles profile and sketch edges only. One geometry query fetches both the point and the
  // direction, since the two kinds of drag below need one each.
  Interaction* interaction = GetInteraction();
  if (!interaction->EntityIsProfileOrSketchEdge(entity)) return false;
  const SLBUtils& utils = interaction->GetSLBUtils();
  Vec point;
  Dir direction;
  const EntityClass geometry =
      utils.GetGeometryData(entity, {.position = &point, .direction = &direction});
  // Circles are settled before the switch, so the type of operation plays no part for them: being
  // on the rotation axis is enough.
  if (geometry == EntityClass::kCircle) return EntityIsOnRotationAxis(entity);
  if (geometry != EntityClass::kLine) return false;
  const RefDefPair pair{entity, nullptr};
  switch (interaction->GetOperationType()) {
    case OperationTypeDragLinear: {
      // For a linear drag the line has to be selected or additionally selected, and it must run
      // parallel to the drag. If the drag direction can't be had, the line does not line up.
      if (!IsSelectedOrAdditionallySelectedRefDefPair(pair)) return false;
      Vec drag;
      if (interaction->OperationGetDragDirection(drag) != ResultTypeOk) return false;
      return Dir(drag).IsParallel(direction);
    }
    case OperationTypeDragScaleValue: {
      // For a scale drag the line has to pass through the drag position. A line through (0,0,0)
      // along x lines up with a drag at (5,0,0), but not with one at (5,1,0).
      if (!IsSeedOrEffectivelyScaledRefDefPair(pair)) return false;
      Vec position;
      if (interaction->OperationGetDragPosition(position) != ResultTypeOk) return false;
      return IsPointOnLine(position, point, direction);
    }
    default:
      return false;
  }
}

// ---- Directed distances ----

bool ConfigureManager2::EntityIsPointWithDirectedDistance(const RefDefPair& pair,
                                                          std::vector<Relation*>* relations) {
  // The caller's list is written only when the answer is true. It is then replaced, not extended,
  // and on false it keeps what it had.
  Interaction* interaction = GetInteraction();
  if (interaction->GetSLBUtils().GetEntityClass(pair.entity) != EntityClass::kPoint) return false;
  Reference* reference = interaction->FindInReferenceMap(pair.entity, pair.instance);
  if (!reference) return false;
  std::vector<Relation*> found;
  if (reference->GetRelationsOfType(RelationTypeDirectedDistance, found) == 0) return false;
  if (relations) *relations = found;
  return true;
}

// On success the list keeps its length: a relation that does not count is replaced by null, so
// callers must skip nulls. If the second of three relations is not matched, the list is first,
// null, third. On false the list is empty.
bool ConfigureManager2::FindEvaluatedDirectedDistanceDirection(ReferenceBase* reference,
                                                               std::vector<Relation*>& relations,
                                                               Dir& direction) {
  reference->GetRelationsOfType(RelationTypeDirectedDistance, relations);
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  OperationsManager* operations = GetOperationsManager();
  bool counted = false;
  for (Relation*& relation : relations) {
    // Exactly three references are required because the direction is read from the one at index 2.
    // Without an operations manager no relation can count.
    if (relation->GetNumReferences() != 3 || !operations ||
        !operations->IsMatchedByEvaluateOperation(relation)) {
      relation = nullptr;
      continue;
    }
    Dir own;
    utils.GetGeometryData(relation->GetReference(2)->GetEntityTag(), {.direction = &own});
    // The first relation that counts sets the direction. Each later one has to be parallel to it,
    // and a single disagreement empties the list and ends the search.
    if (!counted) {
      direction = own;
      counted = true;
    } else if (!direction.IsParallel(own)) {
      relations.clear();
      return false;
    }
  }
  // When nothing counted the list would hold only nulls, so it is emptied before false goes back.
  if (!counted) relations.clear();
  return counted;
}

// ---- Relations that stay inside a coordinate-system body ----

bool ConfigureManager2::IsEntityOnlyRelatedWithinCoordinateSystemBody(ReferenceBase* reference) {
  std::vector<Relation*> relations;
  reference->GetRelations(relations);
  // No relations at all gives false, so a true answer means that at least one relation was checked
  // and that every one stayed inside the body.
  if (relations.empty()) return false;
  for (const Relation* relation : relations) {
    // The list is built anew for each relation, so each one is judged by its own members. Loop
    // references contribute their edges here.
    std::vector<Tag> entities;
    for (const ReferenceBase* member : relation->GetReferences()) {
      AppendEntitiesOfReference(member, entities);
    }
    // The reference's own entity goes in with each relation's members, so they are compared with
    // its body too, and the list handed on is not empty.
    entities.push_back(reference->GetRefDefPair().entity);
    if (!AreEntitiesOnSameCoordinateSystemBody(entities)) return false;
  }
  return true;
}

// Every entity needs a body coordinate system, and all of them have to share one owning body. An
// empty list gives false.
bool ConfigureManager2::AreEntitiesOnSameCoordinateSystemBody(const std::vector<Tag>& entities) {
  if (entities.empty()) return false;
  ZELMOBody first;
  for (const Tag entity : entities) {
    if (!GetBodyCoordinateSystemOfEntity(entity)) return false;
    const ZELMOBody body = GetOwningBody(entity);
    // The first body that is not null becomes the one that later entities are compared with.
    if (first.IsNull()) {
      first = body;
    } else if (!(body == first)) {
      return false;
    }
  }
  return true;
}

// ---- Profile blends on conics, and single-support tipping vertices ----

void ConfigureManager2::MakeVirtualVerticesForConicBlendUnders(const RefDefPair& pair) {
  Interaction* interaction = GetInteraction();
  const Tag edge = pair.entity;
  if (!interaction->EntityIsProfileOrSketchEdge(edge)) return;
  std::vector<Tag> blends;
  std::vector<Tag> ownUnders;
  // The edge may be a blend itself, in which case it is the only one treated. Otherwise the blends
  // that depend on it are treated, so a call on either an under or its blend reaches the same
  // work.
  if (interaction->EntityGetBlendUnders(edge, ownUnders)) {
    blends.push_back(edge);
  } else {
    interaction->EntityGetDependentBlends(edge, blends);
  }
  const SLBUtils& utils = interaction->GetSLBUtils();
  for (const Tag blend : blends) {
    std::vector<Tag> unders;
    if (!interaction->EntityGetBlendUnders(blend, unders) || unders.size() < 2) continue;
    // Only the first two unders take part, both in the curve check and in making the vertex.
    unders.resize(2);
    bool conic = false;
    bool bcurve = false;
    for (const Tag under : unders) {
      const EntityClass geometry = utils.GetGeometryData(under);
      conic |= geometry == EntityClass::kConic;
      bcurve |= geometry == EntityClass::kBCurve;
    }
    // At least one of the two unders has to be a conic and neither may be a B-curve. Conic with
    // line and conic with conic go on; conic with B-curve and line with line are passed over.
    if (!conic || bcurve) continue;
    Vec guide;
    // The midpoint of the blend is the guide point for the virtual vertex. A blend without one is
    // passed over.
    if (!utils.EdgeGetMidPoint(blend, &guide)) continue;
    PivotVertexData pivot;
    bool underDefined = false;
    // A pivot that is not virtual is passed over as well: the setup below is reached only for a
    // virtual vertex.
    if (!VirtualVertexFoundation::s_makeVirtualVertexData(interaction, unders, guide, pivot,
                                                          underDefined, true) ||
        !pivot.isVirtual) {
      continue;
    }
    int point = kNullTag;
    VirtualVertex* vertex = nullptr;
    std::vector<RefDefPair> outside;
    ResultType result = ResultTypeOk;
    // Called for what it sets up in the manager. The point, vertex and outside pairs it hands back
    // are local to this pass and not used further.
    SetupRotationPointVertex(pivot, {unders.front()}, false, point, vertex, outside, result);
  }
}

// Looks for a face at the vertex whose class head has exactly one tipping condition, of the
// tangent topology type. Vertices on construction bodies, next to a reblend or on a chamfer are
// ruled out before the find is run.
bool ConfigureManager2::HasSingleSupportTippingCondition(Tag vertex) {
  Interaction* interaction = GetInteraction();
  if (GetOwningBody(vertex).IsConstruction(interaction->GetVersion())) return false;
  const SLBUtils& utils = interaction->GetSLBUtils();
  std::vector<Tag> faces;
  utils.VertexGetFaces(vertex, faces);
  for (const Tag face : faces) {
    if (IsReblend(face)) return false;
  }
  if (!faces.empty() && interaction->EntityIsChamfer(vertex)) return false;
  std::vector<RefDefPair> pairs;
  for (const Tag face : faces) pairs.push_back({face, nullptr});
  // The find goes before the loop because the loop asks for the identical classes of these same
  // pairs.
  FindEquivalenceClassesAndRelations(pairs, true);
  for (const RefDefPair& pair : pairs) {
    EquivalenceClass* identical = RefDefPairGetUsingIdenticalClass(pair);
    if (!identical || !identical->GetHeadReference()) continue;
    // Conditions are collected for the head of the identical class, not for the face itself, so
    // faces in the same class are judged by the same entity.
    const RefDefPair head = identical->GetHeadReference()->GetRefDefPair();
    std::vector<TippingCondition> conditions;
    if (interaction->IsProfileOrSketchEntity(head.entity)) {
      CollectTippingConditionsForProfileEntity(head, conditions);
    } else {
      CollectTippingConditionsForModelEntity(head, conditions);
    }
    // The count has to be exactly one. Two tangent conditions on the same head do not make a
    // single support.
    if (conditions.size() == 1 &&
        conditions.front().GetType() == TippingConditionTypeTangentTopols) {
      return true;
    }
  }
  return false;
}

// ---- Pairs and their identical classes ----

EquivalenceClass* ConfigureManager2::RefDefPairGetUsingIdenticalClass(
    const RefDefPair& pair, bool* isHead, std::vector<RefDefPair>* members) {
  // Supplies the manager's interaction to the static lookup. The last two arguments can be left
  // out, as the tipping check above does.
  return EquivalenceClass::RefDefPairGetUsingIdenticalClass(GetInteraction(), pair, isHead,
                                                            members);
}

// Gathers the points found in the coincident relations of each reference, then looks for one point
// from each side that share a distance relation. It answers true at the first such pair.
bool ConfigureManager2::ReferencesShareDimensionedCoincidentPoints(ReferenceBase* a,
                                                                   ReferenceBase* b) {
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  const auto points = [&utils](ReferenceBase* reference, std::vector<ReferenceBase*>& out) {
    std::vector<Relation*> coincident;
    // A reference without coincident relations ends the whole question with false, before the
    // pairs are compared.
    if (reference->GetRelationsOfType(RelationTypeCoincident, coincident) == 0) return false;
    for (const Relation* relation : coincident) {
      for (ReferenceBase* member : relation->GetReferences()) {
        if (utils.GetEntityClass(member->GetEntityTag()) == EntityClass::kPoint) {
          out.push_back(member);
        }
      }
    }
    return true;
  };
  std::vector<ReferenceBase*> first;
  std::vector<ReferenceBase*> second;
  if (!points(a, first) || !points(b, second)) return false;
  for (ReferenceBase* p : first) {
    for (ReferenceBase* q : second) {
      if (ReferencesShareDistanceRelation(p, q)) return true;
    }
  }
  return false;
}

// Relations are compared by pointer: both references have to take part in the very same relation.
// Two separate relations with equal values do not count.
bool ConfigureManager2::ReferencesShareDistanceRelation(ReferenceBase* p, ReferenceBase* q) {
  const auto distances = [](ReferenceBase* reference) {
    std::vector<Relation*> relations;
    // The second call adds to the list that the first one filled, so plain and directed distances
    // are searched together.
    reference->GetRelationsOfType(RelationTypeDistance, relations);
    reference->AddRelationsOfType(RelationTypeDirectedDistance, relations);
    return relations;
  };
  const std::vector<Relation*> first = distances(p);
  const std::vector<Relation*> second = distances(q);
  return std::any_of(first.begin(), first.end(), [&second](Relation* relation) {
    return std::find(second.begin(), second.end(), relation) != second.end();
  });
}

// Answers from the cache after the first question about a relation. The reference returned points
// into that cache, so it must not be kept beyond the life of the entry.
const std::vector<std::pair<RefDefPair, RefDefPair>>&
ConfigureManager2::RelationGetPairsThatSatisfyRelation(Relation* relation) {
  auto& cache = expansion_.relationSatisfyingPairs;
  const auto found = cache.find(relation);
  if (found != cache.end()) return found->second;
  // The entry is made before the relation is asked. A relation that has no pairs to give is
  // therefore remembered with an empty list and is not asked again.
  std::vector<std::pair<RefDefPair, RefDefPair>>& pairs = cache[relation];
  int count = 0;
  std::vector<RefDefPair> first;
  std::vector<RefDefPair> second;
  if (relation->GetPairsThatSatisfyRelation(count, first, second)) {
    // The count is limited by both lists, so no index runs past the shorter one. A count of 3 with
    // lists of 3 and 2 gives 2 pairs.
    const int usable =
        std::min<int>(count, static_cast<int>(std::min(first.size(), second.size())));
    for (int i = 0; i < usable; ++i) pairs.emplace_back(first[i], second[i]);
  }
  return pairs;
}

// ---- Faces of a seed's rigid feature ----

void ConfigureManager2::RemoveFacesOfSeedRigidFeature(Tag seed, std::vector<Tag>& faces) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  if (!utils.IsFace(seed)) return;
  // The seed leaves the list even when it has no rigid feature. A seed that is not a face leaves
  // the list untouched.
  std::erase(faces, seed);
  const Tag feature = interaction->TopolGetRigidFeature(seed);
  if (feature == kNullTag) return;
  Solver* solver = GetSolver();
  const int version = interaction->GetVersion();
  // Faces are marked here and erased after the loop, because the loop is still walking the list.
  std::set<Tag> marked;
  for (const Tag face : faces) {
    // Entities that are not faces stay in the list. A face that occurs twice is examined only
    // until it is marked.
    if (!utils.IsFace(face) || marked.count(face)) continue;
    if (interaction->TopolGetRigidFeature(face) == feature) {
      marked.insert(face);
      continue;
    }
    // Normally the face stands for itself. For a layer face that the solver reports as not
    // governed by its plate, the layer faces of both sides of the plate are tried instead.
    std::vector<Tag> candidates{face};
    Tag governing = kNullTag;
    if (interaction->FaceIsLayerFace(face) && solver &&
        !solver->IsLayerFaceGovernedByPlate(face, governing)) {
      candidates.clear();
      std::vector<Tag> second;
      ToolkitPlateAskLayerFacesBySide(version, interaction->FaceGetPlate(face), &candidates,
                                      &second);
      candidates.insert(candidates.end(), second.begin(), second.end());
    }
    for (const Tag candidate : candidates) {
      // The break further down leaves only the loop over the dependents. This one ends the loop
      // over the candidates once the face is marked.
      if (marked.count(face)) break;
      std::vector<Tag> dependents;
      interaction->EntityGetDependentRigidFeatures(candidate, dependents);
      for (const Tag dependent : dependents) {
        // The candidate has to be one that the seed's feature depends on, and rigid in it. The
        // face from the list is marked, not the candidate that gave the answer.
        if (dependent == feature && IsFaceRigidInRPF(candidate, feature, true, true)) {
          marked.insert(face);
          break;
        }
      }
    }
  }
  if (!marked.empty()) std::erase_if(faces, [&marked](Tag face) { return marked.count(face) > 0; });
}

// ---- Purity of a list, lockable axes, rigid pattern positions ----

bool ConfigureManager2::RefDefPairsArePure(const std::vector<RefDefPair>& pairs) {
  for (const RefDefPair& pair : pairs) {
    // A true result from the purity manager means impure. The first impure pair ends the loop, so
    // the pairs after it are not expanded. An empty list counts as pure.
    if (GetPurityManager().ExpandPureAndGetResult(pair.entity)) return false;
  }
  return true;
}

// There are two ways to be lockable: a cylinder face on the rotation axis near the front of the
// class, or at least two cylinder faces of which one is periodic.
bool ConfigureManager2::EquivalenceClassAxisIsLockable(EquivalenceClass* equivalenceClass) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  std::vector<RefDefPair> references;
  equivalenceClass->GetAllReferences(references, false);
  const auto isCylinderFace = [&](Tag entity) {
    return !interaction->IsProfileOrSketchEntity(entity) && utils.IsFace(entity) &&
           utils.GetGeometryData(entity) == EntityClass::kCylinder;
  };
  // Walks only the leading references that lie on the rotation axis. A line on the axis followed
  // by a cylinder face on it gives true at the second reference; a reference off the axis stops
  // the walk and the count below decides.
  for (const RefDefPair& reference : references) {
    const bool aligned = EntityIsOnRotationAxis(reference.entity);
    if (aligned && isCylinderFace(reference.entity)) return true;
    if (!aligned) break;
  }
  int cylinders = 0;
  bool periodic = false;
  for (const RefDefPair& reference : references) {
    if (!isCylinderFace(reference.entity)) continue;
    ++cylinders;
    const auto [u, v] = utils.FaceIsPeriodic(reference.entity);
    periodic |= u || v;
  }
  // The periodic face may be any of the cylinders. One periodic cylinder alone is not enough, and
  // neither are two without periodicity.
  return periodic && cylinders >= 2;
}

bool ConfigureManager2::PatternPositionIsRigid(const PatternPosition& position) {
  const Pattern* pattern = position.pattern;
  if (position.IsAxisOccurrence() || !pattern) return false;
  switch (pattern->GetMemberObjectType()) {
    case MemberObjectType::kReferenceMember:
      return pattern->GetRigidOccurrences();
    case MemberObjectType::kStructureObjectMember: {
      const auto [type, level] = pattern->GetStructureObjectBehaviour();
      if (type != StructureObjectBehaviourTypeChangeSpacing) return false;
      // The face index matters only at level 1. There, index -1 is rigid and index -2 is not,
      // while at level 2 both are.
      return level != 1 || position.faceIndex >= -1;
    }
    default:
      return false;
  }
}

// ---- Concentric tipping blends ----

void ConfigureManager2::SetOffsetBlendTypesForConcentricBlends(std::vector<TippingCondition>& a,
                                                               std::vector<TippingCondition>& b,
                                                               bool& setA, bool& setB) {
  // Pairs up blends with coincident centres and gives the smaller radius the type First and the
  // larger the type Second. The two flags are only ever raised here, so the caller has to
  // initialise them.
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  const auto circle = [&utils](Tag blend, Vec& centre, double& radius) {
    utils.GetGeometryData(blend, {.position = &centre, .radius = &radius});
  };
  for (TippingCondition& first : a) {
    if (first.GetBlendEntity() == kNullTag) continue;
    Vec firstCentre;
    double firstRadius = 0.0;
    circle(first.GetBlendEntity(), firstCentre, firstRadius);
    for (TippingCondition& second : b) {
      // A condition of the second list that already has a type is left alone, so an earlier
      // pairing is not overwritten from that side.
      if (second.GetBlendEntity() == kNullTag ||
          second.GetOffsetBlendType() != OffsetBlendConfigurationTypeNone) {
        continue;
      }
      Vec secondCentre;
      double secondRadius = 0.0;
      circle(second.GetBlendEntity(), secondCentre, secondRadius);
      if (!firstCentre.IsCoincident(secondCentre)) continue;
      // With radius 5 in the first list and 3 in the second, the 5 becomes Second, the 3 becomes
      // First and setB is raised. Equal radii take the other branch, where the first list gets
      // First.
      if (IsLinearPositive(firstRadius - secondRadius)) {
        first.SetOffsetBlendType(OffsetBlendConfigurationTypeSecond);
        second.SetOffsetBlendType(OffsetBlendConfigurationTypeFirst);
        setB = true;
      } else {
        first.SetOffsetBlendType(OffsetBlendConfigurationTypeFirst);
        second.SetOffsetBlendType(OffsetBlendConfigurationTypeSecond);
        setA = true;
      }
    }
  }
}

// ---- Plate width at a bend end cap ----

void ConfigureManager2::ProcessBendEndCapForPlateWidth(Tag feature, Tag endCap) {
  std::set<Tag>& processed = sheetMetal_.processedBendEndCapsForPlateWidth;
  // The cap is entered before any configuration is looked at, and a second call for it does
  // nothing. The check on the opposite cap below relies on this entry.
  if (!processed.insert(endCap).second) return;
  std::vector<PlateWidthConfiguration> configurations;
  FindPlateWidthConfigurationsForEndCap(feature, endCap, configurations);
  for (PlateWidthConfiguration& configuration : configurations) {
    const auto [first, second] = configuration.endCaps;
    const Tag other = first == endCap ? second : first;
    // A configuration is met from both of its caps, but its rules are defined only from the one
    // that comes first. When the second cap is processed, the first is already in the set.
    if (!processed.count(other)) DefineFullWidthPlateRules(configuration);
  }
}

// ---- Widening the seeds of a class-based find ----

void ConfigureManager2::CollectEquivalenceClassMembersOfHeadSeeds(const std::vector<RefDefPair>& in,
                                                                  std::vector<RefDefPair>& out) {
  // The seeds come first and the class members are added behind them. The two arguments have to be
  // different lists, since one grows while the other is walked.
  out = in;
  Interaction* interaction = GetInteraction();
  for (const RefDefPair& pair : in) {
    std::vector<Reference*> references;
    interaction->FindInReferenceMap(pair.entity, pair.instance, references);
    EquivalenceClass* headed = nullptr;
    // A seed widens the list only if it has exactly one reference and that reference heads its
    // class. Seeds with none or several stay as they are.
    if (references.size() != 1 || !references.front()->IsEquivalenceClassHeadReference(&headed)) {
      continue;
    }
    headed->GetAllReferences(out, true);
  }
}

void ConfigureManager2::CollectLoneEdgesAtOpenProfileVertices(const std::vector<RefDefPair>& in,
                                                              std::vector<RefDefPair>& out) {
  out = in;
  Interaction* interaction = GetInteraction();
  // Open ends are looked for on profiles and sketches only, so without either the result is a
  // plain copy of the seeds.
  if (interaction->GetProfiles().empty() && interaction->GetSketches().empty()) return;
  const SLBUtils& utils = interaction->GetSLBUtils();
  ProfileModelUtils& profiles = interaction->GetProfileModelUtils();
  for (const RefDefPair& pair : in) {
    Tag edge = kNullTag;
    if (utils.IsVertex(pair.entity) && interaction->IsProfileOrSketchEntity(pair.entity) &&
        profiles.ProfileVertexIsOpenEnd(pair.entity, &edge)) {
      // The edge takes over the instance of the vertex, so it is sought in the same place. The
      // vertex itself stays among the seeds.
      out.push_back({edge, pair.instance});
    }
  }
}

void ConfigureManager2::CollectInstancedSeeds(const std::vector<RefDefPair>& in,
                                              std::vector<RefDefPair>& out) {
  Interaction* interaction = GetInteraction();
  // Without an interaction the result is emptied, so that the caller does not go on with entries
  // from an earlier call.
  if (!interaction) {
    out.clear();
    return;
  }
  interaction->CollectInstancedRefDefPairs(in, out);
}

}  // namespace ZELMOUNIT017
