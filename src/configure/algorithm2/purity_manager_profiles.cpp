// Two purity questions about profiles and sketches: which vertices go with the free end of a wire
// when its purity is judged, and whether the height of a profile B-curve may be locked.

#include <set>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "kernel/slb_utils.h"
#include "model/datums/virtual_vertex.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/curve_point.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

constexpr int kSymmetryPlaneIndex = 2;

}  // namespace

// Collects the result breadth-first, one frontier at a time. From each vertex the walk can go to
// its partner in a symmetric relation, or to the far end of an edge it is to be made rigid to. The
// start vertex is part of the result, but nothing is appended when there are no profiles or
// sketches, or when the start does not have a single edge. Existing content of the output list is
// kept.
void PurityManager::ProfileVertexGetEquivalentPurityEntities(Tag vertex,
                                                             std::vector<Tag>& entities) {
  if (interaction_->GetProfiles().empty() && interaction_->GetSketches().empty()) return;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  if (!utils.VertexGetSingleEdge(vertex)) return;

  std::set<Tag> visited;
  TaggedSet<Relation> seenRelations;
  std::vector<Tag> frontier{vertex};
  while (!frontier.empty()) {
    std::vector<Tag> next;
    for (const Tag v : frontier) {
      // Two vertices of one frontier can queue the same neighbour, because visited is only filled
      // here. This test keeps the output free of repeats and makes the walk end on closed chains.
      if (!visited.insert(v).second) continue;
      entities.push_back(v);
      Tag edge = kNullTag;
      // A vertex without a single edge is still reported, but the walk does not continue past it.
      if (!utils.VertexGetSingleEdge(v, &edge)) continue;
      configureManager_->FindEquivalenceClassesAndRelations({RefDefPair{v}, RefDefPair{edge}},
                                                            true);

      // The ends that a symmetric relation of the edge's class mirrors onto this one.
      EquivalenceClass* identical =
          configureManager_->RefDefPairGetUsingIdenticalClass(RefDefPair{edge}, nullptr, nullptr);
      const Reference* head = identical ? identical->GetHeadReference() : nullptr;
      if (head) {
        std::vector<Relation*> symmetric;
        interaction_->GetRelationsOfTypeForEntity(head->GetEntityTag(), RelationTypeSymmetric,
                                                  &symmetric);
        for (Relation* relation : symmetric) {
          if (!seenRelations.insert(relation).second) continue;
          std::vector<std::pair<Tag, Tag>> pairs;
          configureManager_->ProfileRelationGetSymmetricPairs(relation, pairs, true);
          const ReferenceBase* plane = relation->GetReference(kSymmetryPlaneIndex);
          for (const auto& [a, b] : pairs) {
            // For the pair (P, Q), v = Q gives P and v = P gives Q. A pair that holds neither end
            // gives the null tag and is passed over.
            const Tag other = a == v ? b : (b == v ? a : kNullTag);
            if (other == kNullTag || visited.contains(other)) continue;
            const RefDefPair planePair = plane ? plane->GetRefDefPair() : RefDefPair{};
            // A positive count for the two vertices about this same plane stops the step. Without
            // a plane reference the question is not asked and the partner is queued.
            if (plane &&
                configureManager_->ProfileSymmetricRelationsGet(v, other, &planePair) > 0) {
              continue;
            }
            next.push_back(other);
          }
        }
      }

      // The far end of an edge that the vertex is held rigid to.
      std::vector<Tag> ends;
      // Exactly two ends are required, since only then is there one definite far end: {v, w} and
      // {w, v} both give w.
      if (utils.EdgeGetBranchOrEndVertices(edge, ends) == 2 &&
          configureManager_->ShouldMakeProfileVertexRigidToEdge(v, edge, true)) {
        const Tag other = ends[1] != v ? ends[1] : ends[0];
        if (!visited.contains(other)) next.push_back(other);
      }
    }
    frontier = std::move(next);
  }
}

// Gathers first what may be disregarded at the defining ends, then requires purity of the head of
// the edge's identical class, the edge, its other vertices and its control points. The first
// impure one refuses the lock.
bool PurityManager::ShouldHeightLockProfileBcurve(Tag edge) {
  TaggedSet<Object> ignored;
  std::vector<Tag> lockPoints;
  configureManager_->ProfileEdgeGetDefiningEnds(edge, lockPoints);
  for (const Tag point : lockPoints) {
    std::vector<VirtualVertex*> vertices;
    if (VirtualVertex::IsVirtualVertexPoint(interaction_, point, &vertices)) {
      ignored.insert(vertices.begin(), vertices.end());
    } else {
      std::vector<Relation*> tangents;
      configureManager_->ProfileEntityGetTangentRelationsAtVertex(edge, point, tangents);
      ignored.insert(tangents.begin(), tangents.end());
    }
  }
  // The ignored set is passed by address, so the class inserted below already counts for the head
  // and for every later check.
  const auto pure = [&](Tag entity) {
    return IsPureZELMOEntityObjectCheck(entity, true, &ignored, false, true, 0);
  };
  if (EquivalenceClass* identical =
          configureManager_->RefDefPairGetUsingIdenticalClass(RefDefPair{edge}, nullptr, nullptr)) {
    ignored.insert(identical);
    if (const Reference* head = identical->GetHeadReference();
        head && !pure(head->GetEntityTag())) {
      return false;
    }
  }
  if (!pure(edge)) return false;
  std::vector<Tag> vertices;
  interaction_->GetSLBUtils().GetEdgeVertices(edge, vertices);
  for (const Tag vertex : vertices) {
    // The defining ends are left out of the purity test; only the remaining vertices of the edge
    // can refuse the lock here.
    if (std::ranges::find(lockPoints, vertex) == lockPoints.end() && !pure(vertex)) return false;
  }
  if (const Reference* reference = interaction_->FindInReferenceMap(edge)) {
    std::vector<ControlPoint*> points;
    reference->GetControlPoints(points);
    for (const ControlPoint* point : points) {
      bool impure = false;
      EntityIsImpureIncludingConfigureConnections(point->GetVirtualPointTag(), impure);
      if (impure) return false;
    }
  }
  return true;
}

}  // namespace ZELMOUNIT017
