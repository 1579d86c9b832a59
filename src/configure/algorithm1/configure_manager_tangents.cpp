// Tangency followed one step further than a find pass reaches: when the seed's class is tangent to
// a class that is in turn tangent to a class of matching shape, that third class becomes a seed of
// the next level and the onward tangent relations become found relations. Without such a class a
// pivot vertex between the first two is made instead.
//
// Each tangent relation is followed at most once per manager, and a seed that has already been a
// find seed is only examined for its single onward relation, so the step is idempotent.

#include <algorithm>
#include <set>
#include <vector>

#include "configure/algorithm1/configure_manager.h"
#include "finding/geometry_data.h"
#include "finding/relationship_finder.h"
#include "foundation/assertion.h"
#include "kernel/slb_utils.h"
#include "model/datums/virtual_vertex.h"
#include "model/datums/virtual_vertex_foundation.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

using ReferenceSet = std::set<Reference*, TaggedEntityPtrLessThan>;

// Whether either reference of a satisfying pair is relaxed in the relation.
bool IsPairRelaxed(const Reference* first, const Reference* second, const Relation* relation) {
  return FoundDataMember::IsMembershipRelaxed(first, relation) ||
         FoundDataMember::IsMembershipRelaxed(second, relation);
}

// The two classes of a relation between exactly two classes.
bool GetTwoClasses(const Relation* relation, EquivalenceClass*& first, EquivalenceClass*& second) {
  std::vector<EquivalenceClass*> classes;
  if (!relation->IsBetweenEquivalenceClasses(&classes) || classes.size() != 2) return false;
  first = classes[0];
  second = classes[1];
  return first && second;
}

Tag HeadEntity(const EquivalenceClass* equivalenceClass) {
  const Reference* head = equivalenceClass ? equivalenceClass->GetHeadReference() : nullptr;
  return head ? head->GetEntityTag() : kNullTag;
}

// The shape of a class's head: a plane, an axis (cylinder or cone) or neither, with its direction.
struct HeadShape {
  bool plane = false;
  bool axial = false;
  Dir direction;
};

HeadShape ShapeOfHead(const EquivalenceClass* equivalenceClass) {
  HeadShape shape;
  const Reference* head = equivalenceClass ? equivalenceClass->GetHeadReference() : nullptr;
  GeometryData geometry;
  if (!head || !geometry.SetGeometryData(head->GetRefDefPair())) return shape;
  switch (geometry.GetEffectiveClass()) {
    case GeometricFindGeometryTypePlane:
      shape.plane = true;
      break;
    case GeometricFindGeometryTypeCylinder:
    case GeometricFindGeometryTypeCone:
      shape.axial = true;
      break;
    default:
      return shape;
  }
  shape.direction = geometry.GetAxisDirection(false);
  return shape;
}

bool AxesParallel(const HeadShape& a, const HeadShape& b) {
  return a.axial && b.axial && a.direction.IsParallel(b.direction);
}

// The class across a tangent relation from the seed's own class, and the references of each side
// of the pairs that satisfy the relation unrelaxed.
struct TangentSides {
  EquivalenceClass* via = nullptr;
  ReferenceSet ownRefs;
  ReferenceSet viaRefs;
};

// False unless the relation joins the own class to one other class, both identical, through at
// least one unrelaxed pair.
bool FindTangentSides(Interaction& interaction, const Relation* tangentRelation,
                      const EquivalenceClass* ownClass, TangentSides& sides) {
  int count = 0;
  std::vector<RefDefPair> firstSide;
  std::vector<RefDefPair> secondSide;
  if (!tangentRelation->GetPairsThatSatisfyRelation(count, firstSide, secondSide)) return false;
  EquivalenceClass* firstClass = nullptr;
  EquivalenceClass* secondClass = nullptr;
  if (!GetTwoClasses(tangentRelation, firstClass, secondClass)) return false;
  if (firstClass->GetType() != EquivalenceClassTypeIdentical ||
      secondClass->GetType() != EquivalenceClassTypeIdentical) {
    return false;
  }
  for (std::size_t i = 0; i < firstSide.size() && i < secondSide.size(); ++i) {
    Reference* first = interaction.FindInReferenceMap(firstSide[i], false);
    Reference* second = interaction.FindInReferenceMap(secondSide[i], false);
    if (!first || !second || IsPairRelaxed(first, second, tangentRelation)) continue;
    sides.ownRefs.insert(first);
    sides.viaRefs.insert(second);
  }
  if (sides.ownRefs.empty() || sides.viaRefs.empty()) return false;
  if (firstClass == ownClass) {
    sides.via = secondClass;
  } else if (secondClass == ownClass) {
    sides.via = firstClass;
    std::swap(sides.ownRefs, sides.viaRefs);
  } else {
    ZELMO_ASSERT(false);
    return false;
  }
  return true;
}

}  // namespace

void ConfigureManager::PropagateTangentsFromEntity(int level, const RefDefPair& seed, bool,
                                                   std::vector<Tag>& newEntities,
                                                   std::vector<Relation*>& relations,
                                                   ResultType& result) {
  std::vector<Reference*> references;
  GetInteraction()->FindInReferenceMap(seed.entity, seed.instance, references);
  if (references.size() != 1) return;
  std::vector<EquivalenceClass*> classes;
  references.front()->GetEquivalenceClasses(classes);
  if (classes.size() != 1) return;

  // The pass appends to the relations, so the tangent ones are taken out first.
  std::vector<Relation*> tangents;
  std::ranges::copy_if(relations, std::back_inserter(tangents), [](const Relation* relation) {
    return relation && relation->GetType() == RelationTypeTangent;
  });
  for (Relation* tangent : tangents) {
    DoTangentFromTangentPropagation(level, classes.front(), tangent, newEntities, relations,
                                    result);
  }
}

// The classes that the propagation makes seeds of (`far`, all on one surface), the onward relations
// that reach them, and the two classes that lead to them, nearest the far ones last.
struct ConfigureManager::TangentChain {
  EquivalenceClass* first = nullptr;
  EquivalenceClass* second = nullptr;
  std::vector<EquivalenceClass*> far;
  std::vector<Relation*> onward;
  // Onward relations that a pass before the propagation's own find had found already.
  std::set<const Relation*> foundBefore;
};

void ConfigureManager::DoTangentFromTangentPropagation(int level, EquivalenceClass* ownClass,
                                                       Relation* tangentRelation,
                                                       std::vector<Tag>& newEntities,
                                                       std::vector<Relation*>& relations,
                                                       ResultType& result) {
  if (!ShouldFollowTangentRelation(ownClass, tangentRelation)) return;
  TangentSides sides;
  if (!FindTangentSides(*GetInteraction(), tangentRelation, ownClass, sides)) return;
  if (IsHeadKnownFixed(sides.via)) return;

  TangentChain chain{.first = ownClass, .second = sides.via};
  if (!tangentFindEntities_.contains(HeadEntity(ownClass))) {
    const std::set<Reference*> viaSet(sides.viaRefs.begin(), sides.viaRefs.end());
    if (!FindTangentChainByFind(level, ownClass, sides.via, viaSet, chain)) return;
  } else {
    const std::set<Reference*> ownSet(sides.ownRefs.begin(), sides.ownRefs.end());
    FindTangentChainBack(ownClass, sides.via, ownSet, chain);
  }

  if (chain.far.empty()) {
    testFlags_.first = true;
    const Tag pivot = CreateTangentPivotVertex(chain.first, chain.second, result);
    if (pivot != kNullTag) newEntities.push_back(pivot);
    return;
  }
  if (ShapesCarryTangency(chain)) AddTangentChain(level, chain, newEntities, relations);
}

bool ConfigureManager::ShouldFollowTangentRelation(EquivalenceClass* ownClass,
                                                   Relation* tangentRelation) {
  if (!tangentPropagation_.insert(tangentRelation->GetTag()).second) return false;
  if (IsRelationFromGeometricFind(tangentRelation) &&
      !IsRelationFoundByGeometricFind(tangentRelation)) {
    return false;
  }
  return !IsRelationRelaxed(tangentRelation) && !IsHeadKnownFixed(ownClass);
}

bool ConfigureManager::IsHeadKnownFixed(const EquivalenceClass* equivalenceClass) {
  const Reference* head = equivalenceClass->GetHeadReference();
  return head && IsKnownFixedRefDefPair(head->GetRefDefPair());
}

bool ConfigureManager::FindTangentChainByFind(int level, EquivalenceClass* ownClass,
                                              EquivalenceClass* via,
                                              const std::set<Reference*>& viaRefs,
                                              TangentChain& chain) {
  Interaction* interaction = GetInteraction();
  NonPersistentObjectManager& objects = interaction->GetNonPersistentObjectManager();
  // The find from B's members lists what it finds as found, the onward relations among them; only
  // those that an earlier pass had already found are left out of the relations handed on.
  std::vector<Relation*> tangents;
  via->GetHeadReferenceRelations(tangents, RelationTypeTangent);
  for (const Relation* relation : tangents) {
    if (objects.IsFoundObject(relation)) chain.foundBefore.insert(relation);
  }
  std::vector<RefDefPair> viaPairs;
  via->GetAllReferences(viaPairs, true);
  for (const RefDefPair& pair : viaPairs) {
    ResultType ignored = ResultTypeOk;
    interaction->GetRelationshipFinder().ECBasedGeometricFind(level, pair, nullptr, true, nullptr,
                                                              nullptr, nullptr, nullptr, ignored);
  }
  std::vector<Relation*> candidates;
  CollectOnwardTangentRelations(ownClass, via, viaRefs, false, candidates);
  const SLBUtils& kernel = interaction->GetSLBUtils();
  for (Relation* relation : candidates) {
    EquivalenceClass* a = nullptr;
    EquivalenceClass* b = nullptr;
    if (!GetTwoClasses(relation, a, b)) continue;
    EquivalenceClass* next = a == via ? b : a;
    // The onward classes must all be one surface; two that differ leave no way to follow.
    if (!chain.far.empty() &&
        !kernel.GeomIsCoincidentTags(HeadEntity(chain.far.front()), HeadEntity(next))) {
      return false;
    }
    chain.far.push_back(next);
    chain.onward.push_back(relation);
  }
  return true;
}

void ConfigureManager::FindTangentChainBack(EquivalenceClass* ownClass, EquivalenceClass* via,
                                            const std::set<Reference*>& ownRefs,
                                            TangentChain& chain) {
  std::vector<Relation*> candidates;
  CollectOnwardTangentRelations(via, ownClass, ownRefs, true, candidates);
  EquivalenceClass* a = nullptr;
  EquivalenceClass* b = nullptr;
  if (candidates.size() == 1 && GetTwoClasses(candidates.front(), a, b)) {
    chain.far = {via};
    chain.first = a == ownClass ? b : a;
    chain.second = ownClass;
  }
}

bool ConfigureManager::ShapesCarryTangency(const TangentChain& chain) {
  const HeadShape g1 = ShapeOfHead(chain.first);
  const HeadShape g2 = ShapeOfHead(chain.second);
  const HeadShape g3 = ShapeOfHead(chain.far.front());
  if (g1.plane && g3.plane) {
    testFlags_.second = true;
    return true;
  }
  if (AxesParallel(g1, g3)) {
    testFlags_.third = true;
    return true;
  }
  return (AxesParallel(g1, g2) && g3.plane) || (g1.plane && AxesParallel(g2, g3));
}

void ConfigureManager::AddTangentChain(int level, const TangentChain& chain,
                                       std::vector<Tag>& newEntities,
                                       std::vector<Relation*>& relations) {
  NonPersistentObjectManager& objects = GetInteraction()->GetNonPersistentObjectManager();
  for (EquivalenceClass* equivalenceClass : chain.far) {
    const Tag head = HeadEntity(equivalenceClass);
    if (head == kNullTag) continue;
    newEntities.push_back(head);
    objects.AddObject(equivalenceClass, level);
  }
  for (Relation* relation : chain.onward) {
    if (chain.foundBefore.contains(relation)) continue;
    objects.AddObject(relation, level);
    relations.push_back(relation);
  }
}

void ConfigureManager::CollectOnwardTangentRelations(EquivalenceClass* fromClass,
                                                     EquivalenceClass* viaClass,
                                                     const std::set<Reference*>& viaReferences,
                                                     bool honourFindOrigin,
                                                     std::vector<Relation*>& relations) {
  relations.clear();
  std::vector<Relation*> tangents;
  viaClass->GetHeadReferenceRelations(tangents, RelationTypeTangent);
  const SLBUtils& kernel = GetInteraction()->GetSLBUtils();
  for (Relation* relation : tangents) {
    if (IsRelationRelaxed(relation)) continue;
    if (honourFindOrigin && IsRelationFromGeometricFind(relation) &&
        !IsRelationFoundByGeometricFind(relation)) {
      continue;
    }
    EquivalenceClass* a = nullptr;
    EquivalenceClass* b = nullptr;
    if (!GetTwoClasses(relation, a, b) || (a != viaClass && b != viaClass)) {
      ZELMO_ASSERT(false);
      continue;
    }
    EquivalenceClass* next = a == viaClass ? b : a;
    if (next == fromClass || kernel.GeomIsCoincidentTags(HeadEntity(fromClass), HeadEntity(next))) {
      continue;
    }
    int count = 0;
    std::vector<RefDefPair> firstSide;
    std::vector<RefDefPair> secondSide;
    if (!relation->GetPairsThatSatisfyRelation(count, firstSide, secondSide)) continue;
    const std::vector<RefDefPair>& viaSide = a == viaClass ? firstSide : secondSide;
    const std::vector<RefDefPair>& otherSide = a == viaClass ? secondSide : firstSide;
    Interaction* interaction = GetInteraction();
    for (std::size_t i = 0; i < viaSide.size() && i < otherSide.size(); ++i) {
      Reference* viaReference = interaction->FindInReferenceMap(viaSide[i], false);
      Reference* otherReference = interaction->FindInReferenceMap(otherSide[i], false);
      if (!viaReference || !otherReference ||
          IsPairRelaxed(viaReference, otherReference, relation)) {
        continue;
      }
      if (viaReferences.contains(viaReference)) {
        relations.push_back(relation);
        break;
      }
    }
  }
}

Tag ConfigureManager::CreateTangentPivotVertex(EquivalenceClass* first, EquivalenceClass* second,
                                               ResultType& result) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& kernel = interaction->GetSLBUtils();
  std::vector<RefDefPair> firstMembers;
  std::vector<RefDefPair> secondMembers;
  first->GetAllReferences(firstMembers, false);
  second->GetAllReferences(secondMembers, false);
  std::vector<TagPair> pairs;
  for (const RefDefPair& member : secondMembers) {
    for (const RefDefPair& candidate : firstMembers) {
      const Tag edge = kernel.FacesGetCommonEdge(candidate.entity, member.entity);
      if (edge == kNullTag) continue;
      pairs.emplace_back(edge, member.entity);
      break;
    }
  }
  if (pairs.empty()) return kNullTag;

  std::vector<PivotVertexData> pivots;
  VirtualVertexFoundation::s_findPivotPoints(interaction, nullptr, pairs, pivots);
  bool abort = false;
  ZELMO::StaticData::SetAbortableCodePositionReached(CodePositionPivotPoints, abort);
  if (abort) {
    result = ResultTypeAborted;
    return kNullTag;
  }
  if (pivots.empty()) return kNullTag;

  const PivotVertexData& pivot = pivots.front();
  if (!pivot.isVirtual && pivot.vertex != kNullTag) return pivot.vertex;
  std::vector<Reference*> references;
  for (const Tag entity : pivot.adjacentEntities) {
    if (Reference* reference = Reference::Create(interaction, entity)) {
      references.push_back(reference);
    }
  }
  const std::vector<ReferenceBase*> bases(references.begin(), references.end());
  NonPersistentObjectManager& objects = interaction->GetNonPersistentObjectManager();
  VirtualVertex* vertex = interaction->FindExistingVirtualVertex(bases);
  if (!vertex) {
    ResultType created = ResultTypeOk;
    vertex = VirtualVertex::Create(interaction, references, pivot.position, created);
    if (!vertex) return kNullTag;
    objects.AddFoundObject(vertex, propagationLevel_);
  }
  if (objects.IsCreatedObject(vertex)) objects.AddObject(vertex, propagationLevel_);
  return vertex->GetVirtualPointEntityTag();
}

}  // namespace ZELMOUNIT017
