// Questions that configure algorithm 2 asks about profile and sketch entities: which entities are
// tangent to an edge and where they touch it, the offset and symmetric relations among them, the
// entities that fix the ends of an edge, what a scaled edge takes with it, and the decisions that
// come from all that (height rules and constructions, rigid groups, tipping). They read the model
// and the configure state; the only things they change are their caches and, through the
// expansion, the classes and relations found for an entity before it is read.

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "finding/found_relationship.h"
#include "finding/geometric_finder.h"
#include "finding/geometry_data.h"
#include "finding/offset_chain.h"
#include "finding/relationship_finder.h"
#include "foundation/curve_data.h"
#include "foundation/timer.h"
#include "foundation/tolerance.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "model/datums/virtual_vertex.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "session/profile_model_utils.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/solver_operation.h"

namespace ZELMOUNIT017 {

namespace {

bool Contains(const std::vector<Tag>& tags, Tag tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// The tangent entity of `edge` in a pair of satisfying entities, or 0 when the edge is in neither.
Tag PartnerOf(Tag edge, Tag first, Tag second) {
  if (first == edge) return second;
  if (second == edge) return first;
  return kNullTag;
}

}  // namespace

// ---- Identical classes and tangency ----

EquivalenceClass* ConfigureManager2::FindUnrelaxedIdenticalClass(const RefDefPair& pair,
                                                                 ReferenceBase** member) {
  Interaction* interaction = GetInteraction();
  EquivalenceClass* identical = nullptr;
  Object* found = nullptr;
  if (EquivalenceClass* owner =
          interaction->GetRelationshipFinder().RedundantRefDefPairGetOwningEC(pair)) {
    identical = owner;
    found = owner->GetTrueMember(pair);
  } else if (Reference* reference = interaction->FindInReferenceMap(pair.entity, pair.instance)) {
    EquivalenceClass* first = reference->GetEquivalenceClass(0);
    if (first && first->GetType() == EquivalenceClassTypeIdentical) {
      identical = first;
      found = reference;
    }
  }
  if (!identical) return nullptr;
  // A class whose head is not the member counts only while the membership holds.
  if (identical->GetHeadReference() != found &&
      FoundDataMember::IsMembershipRelaxed(found, identical)) {
    return nullptr;
  }
  if (member) *member = dynamic_cast<ReferenceBase*>(found);
  return identical;
}

void ConfigureManager2::RefDefPairGetIdenticalRefDefPairs(const RefDefPair& pair,
                                                          std::vector<RefDefPair>& pairs) {
  FindEquivalenceClassesAndRelations({pair}, true);
  pairs.clear();
  RefDefPairGetUsingIdenticalClass(pair, nullptr, &pairs);
  if (pairs.empty()) pairs.push_back(pair);
}

void ConfigureManager2::ProfileEntityGetTangentEntities(Tag edge, bool geometricFind,
                                                        std::vector<Tag>& entities,
                                                        std::map<Tag, std::vector<Tag>>* byVertex,
                                                        int* count) {
  Interaction* interaction = GetInteraction();
  const RefDefPair pair{edge, nullptr};
  FindEquivalenceClassesAndRelations({pair}, true);
  const std::size_t firstNew = entities.size();
  int contributing = 0;

  if (Reference* reference = interaction->FindInReferenceMap(edge, nullptr)) {
    EquivalenceClass* identical = FindUnrelaxedIdenticalClass(pair);
    ReferenceBase* source =
        identical && identical->GetHeadReference() ? identical->GetHeadReference() : reference;
    std::vector<Relation*> tangents;
    source->GetRelationsOfType(RelationTypeTangent, tangents);
    for (Relation* relation : tangents) {
      if (FoundDataMember::IsMembershipRelaxed(reference, relation)) continue;
      bool appended = false;
      for (const auto& [first, second] : RelationGetPairsThatSatisfyRelation(relation)) {
        if (const Tag partner = PartnerOf(edge, first.entity, second.entity)) {
          entities.push_back(partner);
          appended = true;
        }
      }
      if (appended) ++contributing;
    }
  }

  if (geometricFind) {
    const Timer timer;
    std::vector<FoundRelationship*> relationships;
    interaction->GetRelationshipFinder().FindGeometricRelationships(pair, IsInitialSeedEntity(edge),
                                                                    relationships);
    interaction->GetInfoCollector().IncrementC2GeometricFindTime(timer.GetElapsedSeconds());
    for (FoundRelationship* relationship : relationships) {
      if (relationship->GetType() != GeometricFindRelationshipTypeTangentAtEdge ||
          !relationship->IsRedundant()) {
        continue;
      }
      std::vector<RefDefPair> first;
      std::vector<RefDefPair> second;
      if (!relationship->GetPairsThatSatisfyRelationship(first, second)) continue;
      bool appended = false;
      for (std::size_t i = 0; i < first.size() && i < second.size(); ++i) {
        if (const Tag partner = PartnerOf(edge, first[i].entity, second[i].entity)) {
          entities.push_back(partner);
          appended = true;
        }
      }
      if (appended) ++contributing;
    }
  }

  if (byVertex) {
    const SLBUtils& utils = interaction->GetSLBUtils();
    byVertex->clear();
    for (std::size_t i = firstNew; i < entities.size(); ++i) {
      const Tag entity = entities[i];
      if (const Tag common = utils.EdgesGetCommonVertex(edge, entity)) {
        (*byVertex)[common].push_back(entity);
        continue;
      }
      std::vector<Tag> touching;
      utils.EdgeGetVerticesOnEdge(edge, entity, touching);
      for (Tag vertex : touching) (*byVertex)[vertex].push_back(entity);
    }
  }
  if (count) *count = contributing;
}

bool ConfigureManager2::ProfileVertexGetTangentEntities(Tag vertex, std::set<Tag>* entities) {
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  std::vector<RefDefPair> identical;
  RefDefPairGetIdenticalRefDefPairs({vertex, nullptr}, identical);
  if (entities) entities->clear();
  bool found = false;
  for (const RefDefPair& pair : identical) {
    if (!utils.IsVertex(pair.entity)) continue;
    std::vector<Tag> edges;
    utils.VertexGetOrientedEdges(pair.entity, edges);
    // A lone vertex where at most two edges meet is answered by its first edge.
    if (identical.size() == 1 && edges.size() < 3 && !edges.empty()) edges.resize(1);
    for (Tag edge : edges) {
      std::vector<Tag> tangents;
      std::map<Tag, std::vector<Tag>> byVertex;
      ProfileEntityGetTangentEntities(edge, true, tangents, &byVertex);
      auto at = byVertex.find(pair.entity);
      if (at == byVertex.end()) continue;
      found = true;
      if (!entities) return true;
      entities->insert(edge);
      entities->insert(at->second.begin(), at->second.end());
    }
  }
  return found;
}

void ConfigureManager2::ProfileEntityGetTangentRelationsAtVertex(
    Tag entity, Tag vertex, std::vector<Relation*>& relations) {
  relations.clear();
  Reference* reference = GetInteraction()->FindInReferenceMap(entity, nullptr);
  if (!reference) return;
  std::vector<Relation*> candidates;
  reference->GetRelationsOfType(RelationTypeTangent, candidates);
  if (EquivalenceClass* identical = FindUnrelaxedIdenticalClass({entity, nullptr})) {
    if (Reference* head = identical->GetHeadReference()) {
      std::vector<Relation*> headRelations;
      head->GetRelationsOfType(RelationTypeTangent, headRelations);
      candidates.insert(candidates.end(), headRelations.begin(), headRelations.end());
    }
  }
  for (Relation* relation : candidates) {
    if (FoundDataMember::IsMembershipRelaxed(reference, relation)) continue;
    std::vector<Tag> vertices;
    ProfileRelationGetTangentVertices(relation, vertices);
    if (Contains(vertices, vertex)) relations.push_back(relation);
  }
}

int ConfigureManager2::ProfileRelationGetTangentVertices(Relation* relation,
                                                         std::vector<Tag>& vertices,
                                                         std::vector<std::pair<Tag, Tag>>* pairs) {
  vertices.clear();
  if (IsRelationRelaxed(relation)) return 0;
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  for (const auto& [first, second] : RelationGetPairsThatSatisfyRelation(relation)) {
    Reference* a = interaction->FindInReferenceMap(first.entity, first.instance);
    Reference* b = interaction->FindInReferenceMap(second.entity, second.instance);
    if (!a || !b || FoundDataMember::IsMembershipRelaxed(a, relation) ||
        FoundDataMember::IsMembershipRelaxed(b, relation)) {
      continue;
    }
    if (const Tag common = utils.EdgesGetCommonVertex(first.entity, second.entity)) {
      vertices.push_back(common);
    } else {
      std::vector<Tag> touching;
      utils.EdgeGetVerticesOnEdge(first.entity, second.entity, touching);
      vertices.insert(vertices.end(), touching.begin(), touching.end());
    }
    if (pairs) pairs->emplace_back(first.entity, second.entity);
  }
  return static_cast<int>(vertices.size());
}

std::vector<Tag> ConfigureManager2::ProfileEntityGetGeometricallyRelatedEntities(
    Tag entity, GeometricFindRelationshipType type) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  ProfileModelUtils& profiles = interaction->GetProfileModelUtils();
  std::vector<Tag> related;
  if (utils.IsVertex(entity)) {
    if (type == GeometricFindRelationshipTypeIdentical) {
      profiles.ProfileVertexGetEdges(entity, &related, nullptr);
    } else if (type == GeometricFindRelationshipTypeLiesOnEdge) {
      profiles.ProfileEntityGetGeometricallyRelatedEntities(entity, related);
    } else if (type == GeometricFindRelationshipTypeTangentAtEdge) {
      std::set<Tag> tangents;
      ProfileVertexGetTangentEntities(entity, &tangents);
      related.assign(tangents.begin(), tangents.end());
    }
  } else if (utils.IsEdge(entity) && type == GeometricFindRelationshipTypeTangentAtEdge) {
    ProfileEntityGetTangentEntities(entity, true, related);
  }
  return related;
}

// ---- Offset and symmetric relations ----

void ConfigureManager2::ProfileEntityGetOffsetRelations(const RefDefPair& pair,
                                                        EquivalenceClass* identicalClass,
                                                        std::vector<Relation*>& relations) {
  relations.clear();
  if (pair.entity != kNullTag &&
      !GetInteraction()->FindInReferenceMap(pair.entity, pair.instance)) {
    return;
  }
  if (!identicalClass) identicalClass = RefDefPairGetUsingIdenticalClass(pair);
  if (!identicalClass || !identicalClass->GetHeadReference()) return;
  std::vector<Relation*> offsets;
  identicalClass->GetHeadReference()->GetRelationsOfType(RelationTypeOffset, offsets);
  for (Relation* relation : offsets) {
    if (IsRelationRelaxed(relation)) continue;
    const std::vector<ReferenceBase*>& references = relation->GetReferences();
    if (references.size() == 2 && (FoundDataMember::IsMembershipRelaxed(references[0], relation) ||
                                   FoundDataMember::IsMembershipRelaxed(references[1], relation))) {
      continue;
    }
    relations.push_back(relation);
  }
}

bool ConfigureManager2::ProfileEntityIsOnSeededOffsetSide(Tag entity, Relation* offsetRelation) {
  std::map<Tag, bool>& cache = profiles_.offsetSideCache;
  if (auto known = cache.find(entity); known != cache.end()) return known->second;
  Interaction* interaction = GetInteraction();
  GeometricFinder* finder = interaction->GetRelationshipFinder().GetGeometricFinder();
  auto refuse = [&] {
    cache[entity] = false;
    return false;
  };
  if (!offsetRelation) {
    EquivalenceClass* identical = RefDefPairGetUsingIdenticalClass({entity, nullptr});
    if (!finder || !identical || !identical->GetHeadReference()) return refuse();
    std::vector<Relation*> offsets;
    identical->GetHeadReference()->GetRelationsOfType(RelationTypeOffset, offsets);
    if (offsets.empty()) return refuse();
    offsetRelation = offsets.front();
  }
  const auto& satisfying = RelationGetPairsThatSatisfyRelation(offsetRelation);
  if (satisfying.empty()) return refuse();

  std::set<Tag> sides[2];
  for (const auto& [first, second] : satisfying) {
    sides[0].insert(first.entity);
    sides[1].insert(second.entity);
  }
  const Tag a = satisfying.front().first.entity;
  const Tag b = satisfying.front().second.entity;
  if (OffsetChain* chain = finder ? finder->GetFoundOffsetChain(a, b) : nullptr) {
    std::vector<Tag> lists[2];
    bool reversed = false;
    for (const OffsetEntityPair& link : chain->GetOffsetEntityPairs()) {
      lists[0].push_back(link.GetFirstEntity());
      lists[1].push_back(link.GetSecondEntity());
      if (link.GetFirstEntity() == b && link.GetSecondEntity() == a) reversed = true;
    }
    if (reversed) std::swap(lists[0], lists[1]);
    for (int side = 0; side < 2; ++side) sides[side].insert(lists[side].begin(), lists[side].end());
  }

  // Widen each side through the classes of its entities; a tag added behind the walk is not
  // walked again.
  for (std::set<Tag>& side : sides) {
    TaggedSet<EquivalenceClass> met;
    for (auto tag = side.begin(); tag != side.end(); ++tag) {
      Reference* reference = interaction->FindInReferenceMap(*tag, nullptr);
      EquivalenceClass* owner = reference ? reference->GetEquivalenceClass(0) : nullptr;
      if (!owner || !met.insert(owner).second) continue;
      std::vector<RefDefPair> members;
      owner->GetMembersIncludingRedundantForIdenticalECOnly(members);
      for (const RefDefPair& member : members) side.insert(member.entity);
      if (Reference* head = owner->GetHeadReference()) side.insert(head->GetEntityTag());
    }
  }

  for (const std::set<Tag>& side : sides) {
    const bool seeded =
        std::any_of(side.begin(), side.end(), [&](Tag tag) { return IsInitialSeedEntity(tag); });
    for (Tag tag : side) cache[tag] = seeded;
  }
  auto answer = cache.find(entity);
  return answer != cache.end() && answer->second;
}

void ConfigureManager2::ProfileRelationGetSymmetricPairs(Relation* relation,
                                                         std::vector<std::pair<Tag, Tag>>& pairs,
                                                         bool addMirroredVertices) {
  pairs.clear();
  Interaction* interaction = GetInteraction();
  if (interaction->GetProfiles().empty() && interaction->GetSketches().empty()) return;
  if (relation->GetIsDangling() || !relation->IsReferenceCombinationValid() ||
      IsRelationRelaxed(relation) || relation->IsConnectedToIdenticalClass()) {
    return;
  }
  ReferenceBase* plane = relation->GetReference(2);
  if (!plane) return;
  const GeometryData planeData(plane->GetRefDefPair());
  const Vec origin = planeData.position;
  const Dir normal = planeData.direction;
  const SLBUtils& utils = interaction->GetSLBUtils();
  ProfileModelUtils& profiles = interaction->GetProfileModelUtils();

  auto freeEnds = [&](Tag edge) {
    std::vector<Tag> ends;
    utils.EdgeGetSingleEdgeVertices(edge, ends);
    // An end counts only where what meets it coincides.
    ends.erase(
        std::remove_if(ends.begin(), ends.end(),
                       [&](Tag vertex) {
                         return profiles.ProfileEntityHasNonCoincidentConnectedEntities(vertex);
                       }),
        ends.end());
    return ends;
  };
  for (const auto& [first, second] : RelationGetPairsThatSatisfyRelation(relation)) {
    if (!utils.IsEdge(first.entity) || !utils.IsEdge(second.entity)) continue;
    Reference* a = interaction->FindInReferenceMap(first.entity, first.instance);
    Reference* b = interaction->FindInReferenceMap(second.entity, second.instance);
    if (!a || !b || FoundDataMember::IsMembershipRelaxed(a, relation) ||
        FoundDataMember::IsMembershipRelaxed(b, relation)) {
      continue;
    }
    pairs.emplace_back(first.entity, second.entity);
    if (!addMirroredVertices) continue;
    const std::vector<Tag> secondEnds = freeEnds(second.entity);
    for (Tag vertex : freeEnds(first.entity)) {
      const Vec p = utils.VertexGetPoint(vertex);
      const Vec mirrored = p - Vec(normal) * (2.0 * (p - origin).Dot(Vec(normal)));
      for (Tag other : secondEnds) {
        if (mirrored.IsCoincident(utils.VertexGetPoint(other))) pairs.emplace_back(vertex, other);
      }
    }
  }
}

int ConfigureManager2::ProfileSymmetricRelationsGet(Tag first, Tag second, const RefDefPair* third,
                                                    std::vector<Relation*>* relations) {
  Interaction* interaction = GetInteraction();
  std::vector<RefDefPair> pairs{{first, nullptr}, {second, nullptr}};
  if (third) pairs.push_back(*third);
  std::vector<Relation*> collected;
  const RelationType symmetric = RelationTypeSymmetric;
  auto search = [&] {
    TaggedSet<Relation> common;
    Relation::FindRelationsConnectingRefDefPairs(interaction, pairs, &symmetric, &common);
    for (Relation* relation : common) {
      if (!IsRelationRelaxed(relation)) collected.push_back(relation);
    }
  };
  search();
  EquivalenceClass* firstClass = RefDefPairGetUsingIdenticalClass({first, nullptr});
  EquivalenceClass* secondClass = RefDefPairGetUsingIdenticalClass({second, nullptr});
  if (firstClass && secondClass && firstClass->GetHeadReference() &&
      secondClass->GetHeadReference()) {
    pairs[0] = firstClass->GetHeadReference()->GetRefDefPair();
    pairs[1] = secondClass->GetHeadReference()->GetRefDefPair();
    search();
  }
  if (relations) *relations = collected;
  return static_cast<int>(collected.size());
}

// ---- Defining ends and height constructions ----

int ConfigureManager2::ProfileEdgeGetDefiningEnds(Tag edge, std::vector<Tag>& ends) {
  ends.clear();
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  std::vector<Tag> vertices;
  utils.GetEdgeVertices(edge, vertices);
  std::pair<Tag, Tag> found{kNullTag, kNullTag};
  Tag* slots[2] = {&found.first, &found.second};
  auto selectedOrScaled = [&](Tag tag) {
    const RefDefPair pair{tag, nullptr};
    return IsSelectedOrAdditionallySelectedRefDefPair(pair) ||
           IsSeedOrEffectivelyScaledRefDefPair(pair);
  };
  const bool circle = utils.GetGeometricClass(edge) == EntityClass::kCircle;
  const std::map<Tag, std::vector<Tag>>& splitting = GetSplittingVertexToAssociatedEdgesMap();

  for (std::size_t i = 0; i < vertices.size() && i < 2; ++i) {
    const Tag vertex = vertices[i];
    if (auto split = splitting.find(vertex);
        split != splitting.end() && !Contains(split->second, edge)) {
      continue;
    }
    if (selectedOrScaled(vertex)) {
      *slots[i] = vertex;
      continue;
    }
    if (!circle) continue;
    std::vector<Tag> connected;
    interaction->GetProfileModelUtils().ProfileEntityGetConnectedEntities(vertex, connected);
    Tag candidate = kNullTag;
    int candidates = 0;
    for (Tag other : connected) {
      if (other == edge || !selectedOrScaled(other) ||
          utils.GetGeometricClass(other) != EntityClass::kCircle) {
        continue;
      }
      std::vector<Tag> tangents;
      std::map<Tag, std::vector<Tag>> byVertex;
      ProfileEntityGetTangentEntities(other, false, tangents, &byVertex);
      if (byVertex.count(vertex)) {
        candidate = other;
        ++candidates;
      }
    }
    if (candidates == 1) *slots[i] = candidate;
  }

  if (found.first == kNullTag || found.second == kNullTag) {
    if (Reference* reference = interaction->FindInReferenceMap(edge, nullptr)) {
      std::vector<VirtualVertex*> virtualVertices;
      reference->GetVirtualVertices(virtualVertices);
      for (VirtualVertex* vertex : virtualVertices) {
        const Tag point = vertex->GetVirtualPointEntityTag();
        if (!selectedOrScaled(point)) continue;
        if (found.first != kNullTag && found.second == kNullTag) {
          found.second = point;
        } else if (found.second != kNullTag && found.first == kNullTag) {
          found.first = point;
        } else if (found.first == kNullTag && found.second == kNullTag) {
          // The nearer end vertex takes it; an edge without two end vertices has no nearer end.
          if (vertices.size() < 2) continue;
          const Vec position = vertex->GetVirtualPointPosition();
          const double d0 = (position - utils.VertexGetPoint(vertices[0])).Length();
          const double d1 = (position - utils.VertexGetPoint(vertices[1])).Length();
          (d1 <= d0 ? found.second : found.first) = point;
        }
      }
    }
  }

  if (found.first != kNullTag && found.second != kNullTag) {
    ends = {found.first, found.second};
  } else if (found.first != kNullTag || found.second != kNullTag) {
    const Tag single = found.first != kNullTag ? found.first : found.second;
    if (utils.GetGeometricClass(edge) == EntityClass::kBCurve ||
        ProfileEdgeCheckSingleDefiningEnd(edge, vertices, found)) {
      ends = {single};
    }
  }
  return static_cast<int>(ends.size());
}

bool ConfigureManager2::ProfileEdgeCheckSingleDefiningEnd(Tag edge,
                                                          const std::vector<Tag>& endVertices,
                                                          std::pair<Tag, Tag>& ends) {
  if (ends.first == kNullTag && ends.second == kNullTag) return false;
  if (ends.first != kNullTag && ends.second != kNullTag) return true;
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  const bool firstSet = ends.first != kNullTag;
  const Tag defining = firstSet ? ends.first : ends.second;
  const Tag definingVertex = utils.IsVertex(defining) ? defining : kNullTag;
  const std::size_t freeIndex = firstSet ? 1 : 0;
  const Tag freeVertex = freeIndex < endVertices.size() ? endVertices[freeIndex] : kNullTag;

  std::vector<Tag> others;
  if (freeVertex != kNullTag) utils.VertexGetOtherEdges(edge, freeVertex, others);
  std::vector<Tag> unders;
  if (others.size() == 1 && interaction->EntityGetBlendUnders(others.front(), unders)) {
    if (definingVertex == kNullTag) return true;
    std::vector<Tag> connected;
    interaction->GetProfileModelUtils().ProfileEntityGetConnectedEntities(definingVertex,
                                                                          connected);
    for (Tag entity : connected) {
      if (Contains(unders, entity)) continue;
      std::vector<Tag> tangents;
      ProfileEntityGetTangentEntities(entity, false, tangents);
      if (Contains(tangents, edge)) return false;
    }
    return true;
  }

  std::vector<Tag> tangents;
  std::map<Tag, std::vector<Tag>> byVertex;
  ProfileEntityGetTangentEntities(edge, false, tangents, &byVertex);
  if (definingVertex != kNullTag && byVertex.count(definingVertex)) return false;
  auto atFree = byVertex.find(freeVertex);
  if (atFree == byVertex.end() || atFree->second.empty()) return true;
  if (utils.GetGeometricClass(atFree->second.front()) != EntityClass::kCircle) return false;
  EquivalenceClass* reference = nullptr;
  bool referenceSet = false;
  for (Tag entity : atFree->second) {
    EquivalenceClass* identical = FindUnrelaxedIdenticalClass({entity, nullptr});
    if (!referenceSet) {
      if (identical) {
        reference = identical;
        referenceSet = true;
      }
      continue;
    }
    if (identical != reference) return false;
  }
  return true;
}

bool ConfigureManager2::ProfileVertexIsUsedInCylinderHeightConstruction(Tag vertex) {
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  std::vector<Tag> edges;
  utils.VertexGetOrientedEdges(vertex, edges);
  if (edges.size() == 2 && edges[0] == edges[1]) return false;
  const bool anyCircle = std::any_of(edges.begin(), edges.end(), [&](Tag edge) {
    return utils.GetGeometricClass(edge) == EntityClass::kCircle;
  });
  if (!anyCircle) return false;
  for (Tag edge : edges) {
    if (!ShouldAddDetachedEntity(edge)) continue;
    std::vector<Tag> ends;
    ComputeDefiningEndsForProfileEdge(edge, ends);
    if (Contains(ends, vertex)) return true;
  }
  return false;
}

bool ConfigureManager2::ProfileVertexIsUsedInProfileBcurveHeightConstruction(Tag vertex) {
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  std::vector<Tag> edges;
  utils.VertexGetOrientedEdges(vertex, edges);
  for (Tag edge : edges) {
    if (utils.GetGeometryClassOfTopol(edge) != EntityClass::kBCurve) continue;
    if (!IsSelectedRefDefPair({edge, nullptr})) {
      if (!ShouldAddProfileBcurveHeightConstruction(edge)) continue;
      std::vector<Tag> ends;
      ComputeDefiningEndsForProfileEdge(edge, ends);
      if (Contains(ends, vertex)) return true;
    } else {
      std::vector<Tag> tangents;
      std::map<Tag, std::vector<Tag>> byVertex;
      ProfileEntityGetTangentEntities(edge, false, tangents, &byVertex);
      if (byVertex.count(vertex)) return true;
    }
  }
  return false;
}

bool ConfigureManager2::ProfileVertexUsedInHeightConstruction(Tag vertex) {
  return ProfileVertexIsUsedInCylinderHeightConstruction(vertex) ||
         ProfileVertexIsUsedInProfileBcurveHeightConstruction(vertex);
}

bool ConfigureManager2::ProfileVirtualVertexIsUsedInHeightConstruction(VirtualVertex* vertex) {
  Reference* point = vertex->GetPointReference();
  if (!point) return false;
  for (Reference* reference : vertex->GetDefiningReferences()) {
    const Tag entity = reference->GetEntityTag();
    if (!ShouldAddDetachedEntity(entity) && !ShouldAddProfileBcurveHeightConstruction(entity)) {
      continue;
    }
    std::vector<Tag> ends;
    ComputeDefiningEndsForProfileEdge(entity, ends);
    if (Contains(ends, point->GetEntityTag())) return true;
  }
  return false;
}

// ---- What a scaled edge takes with it ----

void ConfigureManager2::ProfileEdgeEndCollectScaledEntities(Tag edge, Tag vertex,
                                                            const std::vector<Tag>& tangents,
                                                            std::vector<Tag>& group) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  ProfileModelUtils& profiles = interaction->GetProfileModelUtils();
  auto putInFront = [&] { group.insert(group.begin(), vertex); };

  std::vector<Tag> junction;
  profiles.ProfileVertexGetEdges(vertex, nullptr, &junction);
  if (junction.size() >= 3) {
    if (tangents.empty()) return putInFront();
    if (utils.GetGeometricClass(edge) == EntityClass::kLine && tangents.size() == 1 &&
        utils.GetGeometricClass(tangents.front()) == EntityClass::kCircle) {
      const Tag circle = tangents.front();
      std::vector<Tag> circleTangents;
      ProfileEntityGetTangentEntities(circle, false, circleTangents);
      std::vector<Tag> circleEnds;
      utils.GetEdgeVertices(circle, circleEnds);
      // A ring has no end vertices to read.
      const bool closedOrOpen =
          circleEnds.size() == 2 &&
          (circleEnds[0] == circleEnds[1] || profiles.ProfileVertexIsOpenEnd(circleEnds[0]) ||
           profiles.ProfileVertexIsOpenEnd(circleEnds[1]));
      if (circleTangents.size() == 1 && closedOrOpen) return putInFront();
    }
  }

  if (!tangents.empty()) {
    std::vector<Tag> connected;
    profiles.ProfileEntityGetConnectedEntities(vertex, connected);
    std::set<Tag> bcurves;
    std::set<Tag> conics;
    for (Tag entity : connected) {
      const EntityClass kind = utils.GetGeometricClass(entity);
      if (kind == EntityClass::kBCurve) bcurves.insert(entity);
      if (kind == EntityClass::kConic &&
          utils.VertexIsOnCurve(vertex, utils.EdgeGetCurve(entity))) {
        conics.insert(entity);
      }
    }
    bool flag = false;
    if ((bcurves.empty() && conics.empty()) || EntityAxisIsOnRotationAxis(edge)) {
      flag = false;
    } else if (bcurves.count(edge) || conics.count(edge)) {
      const Tag first = tangents.front();
      if (tangents.size() == 1 && IsReblend(first) &&
          !GetPurityManager().ExpandPureAndGetResult(first)) {
        flag = false;
      } else {
        flag = true;
        if (IsReblend(first)) group.push_back(first);
      }
    } else {
      flag = !bcurves.empty() && std::any_of(tangents.begin(), tangents.end(),
                                             [&](Tag t) { return bcurves.count(t) > 0; });
    }
    for (Tag tangent : tangents) {
      const RefDefPair pair{tangent, nullptr};
      if (IsSeedOrEffectivelyScaledRefDefPair(pair) ||
          IsSelectedOrAdditionallySelectedRefDefPair(pair) ||
          utils.GetGeometricClass(tangent) != EntityClass::kCircle ||
          EntityAxisIsOnRotationAxis(tangent)) {
        continue;
      }
      std::vector<Tag> further;
      ProfileEntityGetTangentEntities(tangent, true, further);
      if (further.size() == 1) continue;
      if (std::any_of(further.begin(), further.end(),
                      [&](Tag t) { return utils.GetGeometricClass(t) == EntityClass::kBCurve; })) {
        flag = true;
        group.push_back(tangent);
      }
    }
    if (flag) putInFront();
    return;
  }

  const bool openEndOfScale =
      profiles.ProfileVertexIsOpenEnd(vertex) && driver_.isScaleValueOperation;
  const bool onCurve = utils.VertexIsOnCurve(vertex, utils.EdgeGetCurve(edge));
  if ((openEndOfScale || onCurve) && GetPurityManager().ExpandPureAndGetResult(vertex)) {
    putInFront();
  }
}

void ConfigureManager2::ProfileEdgeCollectScaledEntities(Tag edge, const std::vector<Tag>& tangents,
                                                         std::vector<std::vector<Tag>>& groups) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  std::vector<EquivalenceClass*> lyingOn;
  interaction->GetProfileModelUtils().ProfileEntityGetLoopRelatedClasses(edge, nullptr, lyingOn);
  if (lyingOn.empty()) return;
  const bool aligned = EntityAlignsWithOperation(edge);
  const std::set<Tag> tangentSet(tangents.begin(), tangents.end());

  // The identical group that each lying-on class stands for.
  std::vector<std::vector<RefDefPair>> members(lyingOn.size());
  for (std::size_t i = 0; i < lyingOn.size(); ++i) {
    if (Reference* head = lyingOn[i]->GetHeadReference()) {
      RefDefPairGetUsingIdenticalClass(head->GetRefDefPair(), nullptr, &members[i]);
    }
  }
  std::vector<bool> chosen(lyingOn.size(), false);
  for (std::size_t i = 0; i < lyingOn.size(); ++i) {
    if (chosen[i]) continue;
    bool excluded = false;
    bool bcurveMet = false;
    std::set<Tag> edgesMet;
    for (const RefDefPair& member : members[i]) {
      if (IsSelectedRefDefPair(member) || IsSeedRefDefPair(member)) {
        excluded = true;
        break;
      }
      if (!utils.IsVertex(member.entity)) continue;
      std::vector<Tag> atVertex;
      utils.VertexGetOrientedEdges(member.entity, atVertex);
      for (Tag e : atVertex) {
        edgesMet.insert(e);
        if (utils.GetGeometricClass(e) == EntityClass::kBCurve) bcurveMet = true;
      }
    }
    if (excluded) continue;
    if (bcurveMet) {
      chosen[i] = true;
      continue;
    }
    if (edgesMet.size() > 1 && !aligned &&
        std::none_of(edgesMet.begin(), edgesMet.end(),
                     [&](Tag e) { return tangentSet.count(e) > 0; })) {
      chosen[i] = true;
      continue;
    }
    if (driver_.isScaleValueOperation || aligned) continue;
    // Points tied by rigid relations go together.
    std::set<RefDefPair, RefDefPairLessThan> rigidPartners;
    for (const RefDefPair& member : members[i]) {
      std::vector<Reference*> references;
      interaction->FindInReferenceMap(member.entity, member.instance, references);
      if (references.size() != 1) continue;
      std::vector<Relation*> rigid;
      references.front()->GetRelationsOfType(RelationTypeRigid, rigid);
      for (Relation* relation : rigid) {
        for (ReferenceBase* other : relation->GetReferences()) {
          if (other != references.front()) rigidPartners.insert(other->GetRefDefPair());
        }
      }
    }
    bool added = false;
    for (std::size_t j = 0; j < lyingOn.size(); ++j) {
      if (j == i || chosen[j]) continue;
      if (std::any_of(members[j].begin(), members[j].end(),
                      [&](const RefDefPair& p) { return rigidPartners.count(p) > 0; })) {
        chosen[j] = true;
        added = true;
      }
    }
    if (added) chosen[i] = true;
  }
  for (std::size_t i = 0; i < lyingOn.size(); ++i) {
    if (!chosen[i]) continue;
    std::vector<Tag> tags;
    for (const RefDefPair& member : members[i]) tags.push_back(member.entity);
    if (!tags.empty()) groups.push_back(std::move(tags));
  }
}

// ---- Decisions ----

bool ConfigureManager2::ShouldAddDetachedEntity(Tag entity) {
  if (!profiles_.detachModeDataCollected) return false;
  std::map<Tag, bool>& cache = profiles_.profileArcHeightRuleCache;
  if (auto known = cache.find(entity); known != cache.end()) return known->second;
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  bool answer = false;
  if (utils.GetGeometricClass(entity) != EntityClass::kCircle) {
    answer = false;
  } else if (!utils.IsEdge(entity)) {
    std::vector<RefDefPair> members;
    if (RefDefPairGetUsingIdenticalClass({entity, nullptr}, nullptr, &members) &&
        members.size() == 1 && members.front().entity != entity) {
      // The class's one member answers for it; a class of the entity alone answers no.
      answer = ShouldAddDetachedEntity(members.front().entity);
    }
  } else {
    const RefDefPair pair{entity, nullptr};
    std::vector<Tag> vertices;
    utils.GetEdgeVertices(entity, vertices);
    std::vector<Tag> ends;
    std::vector<RefDefPair> identical;
    answer =
        interaction->IsProfileOrSketchEntity(entity) &&
        !IsSelectedOrAdditionallySelectedRefDefPair(pair) &&
        !IsSeedOrEffectivelyScaledRefDefPair(pair) &&
        (interaction->GetOperationDetachMode() != OperationDetachModeOff || !IsReblend(entity)) &&
        !EntityAxisIsOnRotationAxis(entity) && vertices.size() == 2 && vertices[0] != vertices[1] &&
        ProfileEdgeGetDefiningEnds(entity, ends) == 1;
    if (answer) {
      RefDefPairGetIdenticalRefDefPairs(pair, identical);
      answer = identical.size() == 1 && identical.front() == pair;
    }
  }
  cache[entity] = answer;
  return answer;
}

bool ConfigureManager2::ShouldAddProfileBcurveHeightConstruction(Tag entity) {
  if (!profiles_.detachModeDataCollected) return false;
  std::map<Tag, bool>& cache = profiles_.profileBcurveHeightConstructionCache;
  if (auto known = cache.find(entity); known != cache.end()) return known->second;
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  bool answer = false;
  const Tag curve = utils.IsEdge(entity) ? utils.EdgeGetCurve(entity) : entity;
  BcurveData data;
  if (utils.GetGeometricClass(entity) != EntityClass::kBCurve || utils.BCurveIsPeriodic(curve) ||
      (utils.BCurveGetData(curve, data) &&
       (data.HasExtraData() || data.HasOnlyExtraConditions()))) {
    answer = false;
  } else if (!utils.IsEdge(entity)) {
    std::vector<RefDefPair> members;
    if (RefDefPairGetUsingIdenticalClass({entity, nullptr}, nullptr, &members) &&
        members.size() == 1 && members.front().entity != entity) {
      answer = ShouldAddProfileBcurveHeightConstruction(members.front().entity);
    }
  } else {
    const RefDefPair pair{entity, nullptr};
    std::vector<Tag> ends;
    answer = interaction->IsProfileOrSketchEntity(entity) && !IsSelectedRefDefPair(pair) &&
             ProfileEdgeGetDefiningEnds(entity, ends) >= 1;
    if (answer) {
      std::vector<RefDefPair> identical;
      RefDefPairGetIdenticalRefDefPairs(pair, identical);
      answer = identical.size() == 1 && identical.front() == pair;
    }
    if (answer) {
      std::vector<Reference*> references;
      Reference::FindInteractionReferences(interaction, entity, references);
      if (references.size() == 1 && references.front()->GetPatternCount() > 0) answer = false;
    }
    if (answer) answer = GetPurityManager().ShouldHeightLockProfileBcurve(entity);
  }
  if (answer && utils.GetOffsetGroupEntities(entity, nullptr)) answer = false;
  cache[entity] = answer;
  return answer;
}

bool ConfigureManager2::ShouldAddRelationAsRigidGroups(Relation* relation) {
  switch (relation->GetType()) {
    case RelationTypeRigid:
      return true;
    case RelationTypeOffset:
      if (relation->ContainsNonAnalyticReferences()) return true;
      break;
    default:
      break;
  }
  return ShouldFixProfileRelation(relation);
}

bool ConfigureManager2::ShouldFixProfileRelation(Relation* relation) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  if (relation->GetType() == RelationTypeCoincident) {
    if (!relation->ContainsProfileEntities() || interaction->IsEvaluateOperationTarget(relation)) {
      return false;
    }
    std::vector<RefDefPair> first;
    std::vector<RefDefPair> second;
    if (!relation->IsLiesOnEdgeRelation(first, second)) return false;
    for (std::size_t i = 0; i < first.size() && i < second.size(); ++i) {
      Tag vertex = kNullTag;
      Tag other = kNullTag;
      if (utils.IsVertex(first[i].entity)) {
        vertex = first[i].entity;
        other = second[i].entity;
      } else if (utils.IsVertex(second[i].entity)) {
        vertex = second[i].entity;
        other = first[i].entity;
      } else {
        continue;
      }
      if (IsAdditionallySelectedRefDefPair({vertex, nullptr}) &&
          IsSelectedOrAdditionallySelectedRefDefPair({other, nullptr})) {
        return true;
      }
    }
    return false;
  }
  if (relation->GetType() != RelationTypeOffset) return false;
  if (interaction->IsEvaluateOperationTarget(relation) || !relation->ContainsProfileEntities()) {
    return false;
  }
  ReferenceBase* reference = relation->GetReference(0);
  if (!reference || !reference->IsFEVGReference()) return false;
  const Tag entity = reference->GetEntityTag();
  std::vector<RefDefPair> seeds;
  GetOperationsManager()->GetSeedData(seeds);
  const bool vertexSeed = std::any_of(seeds.begin(), seeds.end(), [&](const RefDefPair& seed) {
    return interaction->EntityIsProfileOrSketchVertex(seed.entity);
  });
  if (!vertexSeed && !EdgeWithFreeEndInRelation(relation)) return false;
  if (utils.GetGeometricClass(entity) == EntityClass::kLine) return true;
  bool fixed = false;
  return TestGetEntitiesWithImpliedRadiusCache().IsRadiusConstrained(entity, &fixed) && fixed;
}

bool ConfigureManager2::ShouldMakeProfileVertexRigidToEdge(Tag vertex, Tag edge, bool flag) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  Tag single = kNullTag;
  if (!flag || !utils.VertexGetSingleEdge(vertex, &single)) return false;
  if (IsSelectedOrAdditionallySelectedRefDefPair({vertex, nullptr}) &&
      IsSelectedOrAdditionallySelectedRefDefPair({edge, nullptr})) {
    return false;
  }
  const EntityClass kind = utils.GetGeometricClass(edge);
  if (kind == EntityClass::kCircle) {
    bool fixed = false;
    TestGetEntitiesWithImpliedRadiusCache().IsRadiusConstrained(edge, &fixed);
    if (!fixed) return false;
  } else if (kind != EntityClass::kLine) {
    return false;
  }
  if (interaction->GetProfileModelUtils().ProfileEntityHasNonCoincidentConnectedEntities(vertex)) {
    return false;
  }
  return !expansion_.rigidCollections.AreEntitiesInSameRigidCollection(vertex, edge, nullptr);
}

bool ConfigureManager2::ShouldTipAtFarTangentVertex(Tag vertex, Tag edge, bool flag) {
  if (flag) return false;
  std::vector<Tag> vertices;
  GetInteraction()->GetSLBUtils().GetEdgeVertices(edge, vertices);
  if (vertices.empty()) return false;
  const Tag far = vertices[0] == vertex && vertices.size() > 1 ? vertices[1] : vertices[0];
  if (!ProfileVertexGetTangentEntities(far)) return false;
  std::vector<Tag> tangents;
  std::map<Tag, std::vector<Tag>> byVertex;
  ProfileEntityGetTangentEntities(edge, true, tangents, &byVertex);
  return byVertex.count(far) > 0;
}

bool ConfigureManager2::ShouldTipAtProfileVertex(const RefDefPair& pair, Tag vertex,
                                                 Instance* instance) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  const bool isVertex = utils.IsVertex(vertex);
  if (!instance && isVertex) {
    if (interaction->IsProfileOrSketchEntity(vertex)) {
      std::vector<Tag> related;
      if (interaction->GetProfileModelUtils().ProfileEntityGetGeometricallyRelatedEntities(
              vertex, related) <= 0 &&
          GetPurityManager().ExpandPureAndGetResult(vertex)) {
        return false;
      }
      if (interaction->EntityIsInALoop(vertex)) return false;
    } else if (utils.VertexGetLaminarEdges(vertex, nullptr)) {
      return false;
    }
  }
  if (ShouldAddDetachedEntity(pair.entity) ||
      ShouldAddProfileBcurveHeightConstruction(pair.entity)) {
    return false;
  }
  if (instance || !isVertex) return true;
  Tag single = kNullTag;
  if (utils.VertexGetSingleEdge(vertex, &single) &&
      GetPurityManager().ExpandPureAndGetResult(vertex) &&
      ShouldMakeProfileVertexRigidToEdge(vertex, single, true)) {
    return false;
  }
  return true;
}

bool ConfigureManager2::EntityAxisIsOnRotationAxis(Tag entity) {
  SolverOperation* rotate = GetOperationsManager()->GetOperation(OperationTypeDragRotate);
  if (!rotate) return false;
  const EntityClass kind = GetInteraction()->GetSLBUtils().GetGeometricClass(entity);
  if (kind != EntityClass::kCylinder && kind != EntityClass::kCone && kind != EntityClass::kTorus &&
      kind != EntityClass::kLine && kind != EntityClass::kCircle) {
    return false;
  }
  Vec axisPoint;
  Vec axisDirection;
  if (rotate->GetPosition(axisPoint) != ResultTypeOk ||
      rotate->GetDirection(axisDirection) != ResultTypeOk || axisDirection.IsZero()) {
    return false;
  }
  const GeometryData data(RefDefPair{entity, nullptr});
  if (data.tag == kNullTag) return false;
  const Dir axis(axisDirection);
  if (!data.direction.IsParallel(axis)) return false;
  const Vec offset = data.position - axisPoint;
  return (offset - Vec(axis) * offset.Dot(Vec(axis))).Length() < LinearTolerance;
}

}  // namespace ZELMOUNIT017
