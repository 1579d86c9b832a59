// The local topology around edges and vertices, virtual vertices, and tipping points: a vertex,
// or the point of a virtual vertex, held on a face that is already tied to the seeds.

#include <set>
#include <vector>

#include "configure/algorithm1/configure_manager.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/tipping_data.h"
#include "kernel/slb_utils.h"
#include "model/datums/virtual_vertex.h"
#include "model/references/reference.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

// Follows each virtual vertex that hangs on the pair's only reference. A fixed pair, or one for
// which no such reference is found, adds nothing. A free point brings in the vertex, its defining
// references and the point itself; a fixed point brings in tipping points and the expansion of the
// point.
void ConfigureManager::AddVirtualVertexData(int level, const RefDefPair& pair,
                                            RefDefPairs& expansion, RefDefPairs& related,
                                            bool includeFoundObjects) {
  if (fixedReferenceCache_.IsFixed(pair)) return;
  ReferenceBase* reference = FindOnlyReference(pair);
  if (!reference) return;
  std::vector<VirtualVertex*> vertices;
  reference->GetVirtualVertices(vertices);
  for (VirtualVertex* vertex : vertices) {
    // A vertex reached before from another of its references has its data already.
    if (IsProcessedObject(vertex)) continue;
    if (modelObjectsFlag_ && IsVertexCreatedByGeometricFind(vertex)) continue;
    Reference* point = vertex->GetPointReference();
    const RefDefPair pointPair = point->GetRefDefPair();
    AddEndDataRelations(pointPair, level, expansion, related, includeFoundObjects);
    // This branch does not mark the vertex as processed, so it may be reached again.
    // tippingPointPairs_ then keeps a point and face from being paired twice.
    if (fixedReferenceCache_.IsFixed(pointPair)) {
      // A fixed point holds its faces where they are; its defining references are not followed.
      AddTippingPointData(level, kNullTag, vertex, false, nullptr);
      ExpandEntityToRefDefPairs(pointPair, expansion, true);
      continue;
    }
    GetFoundData().AddData(
        ConfigureFoundData(ConfigureFoundDataTypeVirtualVertex, vertex, false, level, kNullTag));
    // The mark also makes AddTippingPointsFromTippingData pass over this vertex.
    InsertProcessedObject(vertex);
    for (Reference* defining : vertex->GetDefiningReferences()) {
      const RefDefPair definingPair = defining->GetRefDefPair();
      AddEndDataRelations(definingPair, level, expansion, related, includeFoundObjects);
      AddReferenceToExpansionList(defining, expansion);
      AddToRelatedList(definingPair.entity, definingPair.instance, related);
    }
    ExpandEntityToRefDefPairs(pointPair, expansion, true);
    AddToRelatedList(pointPair.entity, pointPair.instance, related);
  }
}

// Works in two directions. From a vertex or edge it goes up to the adjacent faces and laminar
// edges, once per entity; from a face or laminar edge it goes down to the boundary, on each call,
// unless the entity is fixed.
void ConfigureManager::AddTopologicalData(int level, const RefDefPair& pair,
                                          RefDefPairs& expansion, RefDefPairs& related,
                                          bool includeFoundObjects) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  const Tag entity = pair.entity;
  AddEndDataRelations(pair, level, expansion, related, includeFoundObjects);
  const bool isVertex = utils.IsVertex(entity);
  const bool isEdge = utils.IsEdge(entity);
  const bool fixed = fixedReferenceCache_.IsFixed({entity, nullptr});

  if ((isVertex || isEdge) && !topologicalEntities_.count(entity)) {
    std::vector<Tag> neighbours;
    // A fixed vertex does not pull in its faces as neighbours. Faces already related get a tipping
    // point on it instead, and only its laminar edges remain as neighbours below.
    if (isVertex && fixed) {
      AddTippingPointData(level, entity, nullptr, false, nullptr);
    } else {
      utils.GetAdjacentFaces(entity, neighbours);
    }
    if (isVertex) {
      std::vector<Tag> laminar;
      utils.VertexGetLaminarEdges(entity, &laminar);
      neighbours.insert(neighbours.end(), laminar.begin(), laminar.end());
    }
    if (!neighbours.empty()) {
      const bool laminarEdge = isEdge && utils.EdgeIsLaminar(entity);
      const bool pure = IsPureZELMOEntity(entity, includeFoundObjects, nullptr, true, kNullTag,
                                          false, laminarEdge);
      // A pure entity needs no record of its neighbourhood, but an initial seed gets one even when
      // pure.
      if (!pure || IsInitialSeedEntity(entity)) {
        std::vector<Tag> entities{entity};
        for (Tag neighbour : neighbours) {
          // A blend that is pure with its found data is left out of the record, the expansion and
          // the related list alike.
          if (IsReblendPureIncludingFound(neighbour, nullptr, includeFoundObjects)) continue;
          AddEndDataRelations({neighbour, nullptr}, level, expansion, related,
                              includeFoundObjects);
          // A neighbour that may be fixed is still recorded and related; only the expansion does
          // not continue through it.
          if (!IsPotentialFixedEntity(neighbour)) {
            ExpandEntityToRefDefPairs({neighbour, nullptr}, expansion, true);
          }
          entities.push_back(neighbour);
          AddToRelatedList(neighbour, nullptr, related);
        }
        GetFoundData().AddData(
            ConfigureFoundData(ConfigureFoundDataTypeTopological, entities, false, level));
      }
    }
    // Set even when no record was made, so the purity question is not asked again for this entity.
    topologicalEntities_.insert(entity);
  }
  if (fixed) return;

  // Stays empty for a vertex or an edge that is not laminar, whose neighbours were handled above.
  // Unlike those neighbours, boundary members are expanded but not put on the related list here.
  std::vector<Tag> boundary;
  if (utils.IsFace(entity)) {
    utils.FaceGetEdgesAndVertices(entity, boundary);
  } else if (isEdge && utils.EdgeIsLaminar(entity)) {
    utils.GetEdgeVertices(entity, boundary);
  }
  for (Tag member : boundary) {
    if (member == kNullTag) continue;
    if (IsPureZELMOEntity(member, includeFoundObjects, nullptr, true, kNullTag, false, false)) {
      continue;
    }
    AddEndDataRelations({member, nullptr}, level, expansion, related, includeFoundObjects);
    if (!IsPotentialFixedEntity(member)) {
      ExpandEntityToRefDefPairs({member, nullptr}, expansion, true);
    }
  }
}

// Gives a free face tipping points at its fixed vertices. AddTippingPointData looks at all faces
// of such a vertex, so other related faces there get theirs too, while this face gets one only if
// it is in relatedEntities_ itself.
void ConfigureManager::AddFixedVertexTippingPoints(int level, const RefDefPair& pair, bool) {
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  const Tag face = pair.entity;
  if (fixedReferenceCache_.IsFixed({face, nullptr}) || !utils.IsFace(face)) return;
  std::vector<Tag> vertices;
  utils.FaceGetVertices(face, vertices);
  for (Tag vertex : vertices) {
    if (fixedReferenceCache_.IsFixed({vertex, nullptr})) {
      AddTippingPointData(level, vertex, nullptr, false, nullptr);
    }
  }
}

// Pairs a pivot with the faces around it. For a vertex these are its own faces; for a virtual
// vertex the pivot is the point's entity and the faces are the entities of its defining
// references. Found data indices of the new tipping points are appended to indices when the caller
// passes a list.
void ConfigureManager::AddTippingPointData(int level, Tag vertex, VirtualVertex* virtualVertex,
                                           bool tipping, std::vector<int>* indices) {
  // Exactly one of the two must be given: with both or neither, the two sides of the comparison
  // are equal and nothing is done.
  if ((vertex != kNullTag) == (virtualVertex != nullptr)) return;
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  Tag pivot = vertex;
  std::vector<Tag> faces;
  if (vertex != kNullTag) {
    utils.VertexGetFaces(vertex, faces);
  } else {
    pivot = virtualVertex->GetPointReference()->GetEntityTag();
    for (Reference* defining : virtualVertex->GetDefiningReferences()) {
      faces.push_back(defining->GetEntityTag());
    }
  }
  std::vector<Tag> kept;
  for (Tag face : faces) {
    // Say a vertex has faces A, B and C, where A and B are related and A is already paired with
    // it. Only B is kept: C is not tied to the seeds yet, and A has its tipping point.
    if (relatedEntities_.count(face) && !tippingPointPairs_.count({pivot, face})) {
      kept.push_back(face);
    }
  }
  ConfigureFoundDataArray& found = GetFoundData();
  for (Tag face : kept) {
    if (vertex != kNullTag) {
      std::vector<Tag> edges;
      utils.VertexGetLaminarEdgesOfFace(vertex, face, edges);
      if (!edges.empty()) {
        // Where the face ends in laminar edges at the vertex, the topology that links vertex,
        // edges and face is recorded ahead of the tipping point.
        std::vector<Tag> entities{vertex};
        entities.insert(entities.end(), edges.begin(), edges.end());
        found.AddData(ConfigureFoundData(ConfigureFoundDataTypeTopological, entities, false, level));
        for (Tag edge : edges) {
          // An edge is linked to a face once. Being in this set also makes AddTopologicalData skip
          // the neighbour step for the edge.
          if (!topologicalEntities_.insert(edge).second) continue;
          found.AddData(
              ConfigureFoundData(ConfigureFoundDataTypeTopological, {edge, face}, false, level));
        }
      }
    }
    const int index = found.AddData(ConfigureFoundData(
        ConfigureFoundDataTypeTippingPoint, TippingPointData(pivot, face, tipping, false, true),
        false, level));
    if (indices) indices->push_back(index);
    tippingPointPairs_.insert({pivot, face});
    // From here on the pivot itself counts as tied to the seeds.
    relatedEntities_.insert(pivot);
  }
}

// Appends one record per entity in the order given, including entities of other classes, which
// keep kind kNone and no entity.
void ConfigureManager::CollectTippingData(const std::vector<Tag>& entities,
                                          std::vector<TippingData>& records) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  for (Tag entity : entities) {
    TippingData record;
    const EntityClass entityClass = utils.GetEntityClass(entity);
    VirtualVertex* vertex = nullptr;
    if (entityClass == EntityClass::kPoint) {
      std::vector<Reference*> references;
      interaction->FindInReferenceMap(entity, nullptr, references);
      std::vector<VirtualVertex*> vertices;
      // A point with several references is ambiguous and stays kNone. With a single reference, its
      // first virtual vertex is taken.
      if (references.size() == 1) references.front()->GetVirtualVertices(vertices);
      if (!vertices.empty()) {
        vertex = vertices.front();
        record.SetKind(TippingData::kVirtualVertexPoint);
        record.SetVirtualVertex(vertex);
      }
    } else if (entityClass == EntityClass::kVertex) {
      record.SetKind(TippingData::kVertex);
    } else if (entityClass == EntityClass::kFace) {
      record.SetKind(TippingData::kFace);
    } else if (entityClass == EntityClass::kPlane || entityClass == EntityClass::kCylinder ||
               entityClass == EntityClass::kCone) {
      record.SetKind(TippingData::kSurface);
    }
    if (record.GetKind() != TippingData::kNone) record.SetEntity(entity);
    // Reads the kind, the entity and the virtual vertex, so it has to follow the setters above.
    record.SetTippingCandidate(IsTippingDataRelevant(record));

    // A record whose point is already fixed counts as settled, and its tipping points are taken
    // out again at the end of the level. The virtual vertex that a find puts at the pivot of a
    // tangent edge is there to hold the face it lies on: while its point is free it keeps its
    // tipping points and its do-not-move rule holds it, as a free vertex's does. Settled at once,
    // nothing would hold that face, and it would be carried along with the dragged one.
    bool tipping = false;
    const bool fixed = fixedReferenceCache_.IsFixed({entity, nullptr});
    if (record.GetKind() == TippingData::kVirtualVertexPoint) {
      // The vertex is set whenever the kind is kVirtualVertexPoint, so it can be used unchecked. A
      // virtual vertex from any other source gets false here, as does a point that is impure or
      // already has rules.
      tipping = IsVertexCreatedByGeometricFind(vertex) &&
                IsPureZELMOEntity(entity, true, vertex, true, kNullTag, false, false) &&
                !EntityHasRules(entity) && fixed;
    } else if (record.GetKind() == TippingData::kVertex) {
      tipping = IsPureZELMOEntity(entity, true, nullptr, true, kNullTag, false, false) &&
                !EntityHasRules(entity) && fixed;
    }
    record.SetMakeGeometry(tipping);
    records.push_back(record);
  }
}

// An initial seed is never a candidate, nor is a vertex or virtual vertex with a seed among its
// faces or defining references. Of the rest, only free entities qualify.
bool ConfigureManager::IsTippingDataRelevant(const TippingData& record) {
  const Tag entity = record.GetEntity();
  if (IsInitialSeedEntity(entity)) return false;
  const bool free = !fixedReferenceCache_.IsFixed({entity, nullptr});
  switch (record.GetKind()) {
    case TippingData::kFace:
    case TippingData::kSurface:
      return free;
    case TippingData::kVertex: {
      std::vector<Tag> faces;
      GetInteraction()->GetSLBUtils().VertexGetFaces(entity, faces);
      for (Tag face : faces) {
        if (IsInitialSeedEntity(face)) return false;
      }
      return free;
    }
    case TippingData::kVirtualVertexPoint:
      for (Reference* defining : record.GetVirtualVertex()->GetDefiningReferences()) {
        if (IsInitialSeedEntity(defining->GetEntityTag())) return false;
      }
      return free;
    default:
      return false;
  }
}

// One reference with a rule is enough; an entity without references has none.
bool ConfigureManager::EntityHasRules(Tag entity) {
  std::vector<Reference*> references;
  Reference::FindInteractionReferences(GetInteraction(), entity, references);
  for (Reference* reference : references) {
    if (reference->GetRuleCount() > 0) return true;
  }
  return false;
}

// Uses only vertex and virtual vertex candidates; a face or surface may be a candidate too, but
// adds nothing here. Vertices whose data was already added are skipped. The records are changed:
// each receives the indices of its own tipping points.
void ConfigureManager::AddTippingPointsFromTippingData(int level,
                                                       std::vector<TippingData>& records) {
  for (TippingData& record : records) {
    if (!record.GetTippingCandidate()) continue;
    if (record.GetKind() == TippingData::kVirtualVertexPoint) {
      if (IsProcessedObject(record.GetVirtualVertex())) continue;
      AddTippingPointData(level, kNullTag, record.GetVirtualVertex(), record.GetMakeGeometry(),
                          &record.GetFoundDataIndices());
    } else if (record.GetKind() == TippingData::kVertex) {
      if (topologicalEntities_.count(record.GetEntity())) continue;
      AddTippingPointData(level, record.GetEntity(), nullptr, record.GetMakeGeometry(),
                          &record.GetFoundDataIndices());
    }
  }
}

}  // namespace ZELMOUNIT017
