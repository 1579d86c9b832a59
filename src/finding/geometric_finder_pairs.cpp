// The geometric finder's answers about given pairs of entities and values, outside the search
// of a seed: they read fresh geometry and ignore the levels and the cache.

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>

#include "finding/found_relationship.h"
#include "finding/found_relationship_aux_info.h"
#include "finding/geometric_finder.h"
#include "finding/geometric_finder_cache.h"
#include "finding/geometry_comparisons.h"
#include "finding/relation_query.h"
#include "finding/seed_pre_filter.h"
#include "finding/symmetry_chain.h"
#include "foundation/aligned_box.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "options/geometric_find_options.h"

namespace ZELMOUNIT017 {
namespace {

// The distance between two members of one family of offsets: parallel planes, coaxial cylinders
// and cones, concentric spheres. False for any other pair.
bool OffsetBetween(const GeometryData& a, const GeometryData& b, double& distance) {
  if (a.geometryType != b.geometryType) return false;
  switch (a.geometryType) {
    case GeometricFindGeometryTypePlane:
      // The parallel test comes first because the gap below has one value only when the two planes
      // never meet.
      if (!a.direction.IsParallel(b.direction)) return false;
      // Any point of each plane will do, since the part of the vector that runs along the planes
      // drops out. With direction (0,0,1) and positions (0,0,2) and (4,1,5), the difference
      // (4,1,3) gives a distance of 3. The absolute value makes the order of the planes
      // irrelevant.
      distance = std::abs((b.position - a.position).Dot(a.direction));
      return true;
    case GeometricFindGeometryTypeCylinder:
      if (!AreGeometryAxesCoincident(a, b)) return false;
      // Coaxial cylinders of radius 5 and 8 are 3 apart. Equal ones give 0 and still return true,
      // so a caller that does not want coincident geometry must test for zero itself.
      distance = std::abs(a.radius - b.radius);
      return true;
    case GeometricFindGeometryTypeSphere:
      if (!AreGeometryCentresCoincident(a, b)) return false;
      distance = std::abs(a.radius - b.radius);
      return true;
    default:
      return false;
  }
}

}  // namespace

// Tests every member of firstSet against every member of secondSet and returns the number of hits;
// first[i] and second[i] form one pair, so an entity may occur several times. The plane is read
// only for symmetry and the value only for offsets. The outputs are cleared before the sets are
// read, so neither may be the same vector as an input.
int GeometricFinder::FindPairsThatSatisfyRelation(GeometricFindRelationshipType type,
                                                  const std::vector<RefDefPair>& firstSet,
                                                  const std::vector<RefDefPair>& secondSet,
                                                  std::vector<RefDefPair>& first,
                                                  std::vector<RefDefPair>& second,
                                                  const RefDefPair& plane, double value) {
  first.clear();
  second.clear();
  RelationQuery* query = GetRelationQuery();
  if (!query) return 0;
  const SLBUtils utils;
  const auto satisfies = [&](const RefDefPair& a, const RefDefPair& b) {
    bool satisfied = false;
    switch (type) {
      case GeometricFindRelationshipTypeSymmetric:
        // The query must both succeed and set the flag; a query that fails counts as a pair that
        // does not satisfy the relation.
        return query->DoSymmetricIsSatisfiedQuery(a, b, plane, *this, satisfied) && satisfied;
      case GeometricFindRelationshipTypeTangentAtEdge:
        return query->DoTangentAtEdgeIsSatisfiedQuery(a, b, satisfied) && satisfied;
      case GeometricFindRelationshipTypeOffset: {
        double distance = 0.0;
        // The sign of the value is ignored, so -3 and 3 match the same pairs. A value of 0 matches
        // coincident members too, whereas FindBestMatchingRelationshipsBetween drops them.
        return OffsetBetween(GeometryData(a), GeometryData(b), distance) &&
               IsLinearEqual(distance, std::abs(value));
      }
      case GeometricFindRelationshipTypeLiesOnEdge: {
        // The roles are fixed: the vertex comes from firstSet and the edge from secondSet. The
        // same two entities the other way round are rejected.
        if (!utils.IsVertex(a.entity) || !utils.IsEdge(b.entity)) return false;
        std::vector<Tag> ends;
        utils.GetEdgeVertices(b.entity, ends);
        // A vertex that bounds the edge is left out, although its point is on the curve; only
        // other vertices that touch the edge count.
        return std::ranges::find(ends, a.entity) == ends.end() &&
               utils.EdgeContainsVector(b.entity, utils.VertexGetPoint(a.entity));
      }
      default:
        return false;
    }
  };
  for (const RefDefPair& a : firstSet) {
    for (const RefDefPair& b : secondSet) {
      // An entity in both sets is not paired with itself, but two entities that are both in both
      // sets can be reported twice: offset planes A and B in each set give (A,B) and (B,A), a
      // count of 2.
      if (a == b || !satisfies(a, b)) continue;
      first.push_back(a);
      second.push_back(b);
    }
  }
  return static_cast<int>(first.size());
}

// Appends a record for each wanted relationship that holds, in the fixed order below. The coplaxis
// and symmetry parts do not work out their planes here: they read what
// SetupCoplaxisFromAndToGeometries and SetupFromAndToGeometries left behind, so both must have run
// for this same pair, or the planes of an earlier pair are used.
void GeometricFinder::FindBestMatchingRelationshipsBetween(
    const GeometryData& seed, const GeometryData& target, FindRelationshipTypes types,
    std::vector<FoundRelationshipAuxInfo>& relationships) {
  relationships.clear();
  const auto wanted = [types](GeometricFindRelationshipType type) {
    return (types & RelationshipTypeBit(type)) != 0;
  };
  // The second argument is evaluated before the call, so a comparison passed here runs even when
  // its type is not wanted. The kernel queries further down therefore sit behind their own test of
  // the mask.
  const auto add = [&](GeometricFindRelationshipType type, bool holds) {
    if (wanted(type) && holds) relationships.emplace_back(type, 0);
  };
  const bool directed =
      (seed.HasAxis() || seed.HasPlane()) && (target.HasAxis() || target.HasPlane());
  add(GeometricFindRelationshipTypeIdentical, CompareGeometryData(seed, target));
  add(GeometricFindRelationshipTypeSameAxis,
      seed.HasAxis() && target.HasAxis() && AreGeometryAxesCoincident(target, seed));
  add(GeometricFindRelationshipTypeSamePlane,
      seed.HasPlane() && target.HasPlane() && AreGeometryPlanesCoincident(target, seed));
  add(GeometricFindRelationshipTypeSameCentre,
      seed.HasCentre() && target.HasCentre() && AreGeometryCentresCoincident(seed, target));
  add(GeometricFindRelationshipTypeSameShape,
      AreGeometryShapesEqual(seed, target, options_ && options_->GetSimilarMatchAxes()));
  add(GeometricFindRelationshipTypeSameDirection,
      directed && AreGeometryDirectionsParallel(seed, target));
  add(GeometricFindRelationshipTypePerpendicular,
      directed && AreGeometryDirectionsPerpendicular(seed, target));
  std::vector<int> codes;
  if (wanted(GeometricFindRelationshipTypeLiesOnPlane) &&
      FindLiesOnPlaneCases(seed, target, codes)) {
    // One record per code, so a target can appear several times under the same relationship type.
    for (int code : codes)
      relationships.emplace_back(GeometricFindRelationshipTypeLiesOnPlane, code);
  }
  if (wanted(GeometricFindRelationshipTypeLiesOnAxis) && FindLiesOnAxisCases(seed, target, codes)) {
    for (int code : codes)
      relationships.emplace_back(GeometricFindRelationshipTypeLiesOnAxis, code);
  }
  if (wanted(GeometricFindRelationshipTypeCoplaxis) && target.HasAxis()) {
    for (int i = 0; i < static_cast<int>(coplaxisPlanes_.size()); ++i) {
      if (!IsAxisInPlane(target, coplaxisPlanes_[i])) continue;
      // The index counts the entries of coplaxisPlanes_, not the references in the options: if the
      // first of three references was skipped as parallel, the second one has index 0.
      relationships.emplace_back(GeometricFindRelationshipTypeCoplaxis, i, coplaxisPlanes_[i],
                                 FoundRelationshipAuxInfo::References{});
    }
  }
  if (wanted(GeometricFindRelationshipTypeSymmetric)) {
    // Each record names the plane that makes the two mirror images as the reference defining
    // it, so that a test for whether the pair relates through a plane sees that it does.
    for (const RefDefPair& plane : symmetryFinder_.GetPlanes()) {
      // No symmetry test is needed here, as the setup kept only the planes that mirror the pair.
      // The reference into the vector holds only until the next record is added, so it is used at
      // once.
      FoundRelationshipAuxInfo& record =
          relationships.emplace_back(GeometricFindRelationshipTypeSymmetric, plane, 0);
      record.referenceSet.insert(plane);
    }
  }
  if (wanted(GeometricFindRelationshipTypeTangent) && CanBeTangent(seed, target)) {
    bool satisfied = false;
    RelationQuery* query = GetRelationQuery();
    add(GeometricFindRelationshipTypeTangent,
        query && query->DoTangentIsSatisfiedQuery(seed, target, satisfied) && satisfied);
  }
  if (wanted(GeometricFindRelationshipTypeTangentAtEdge)) {
    bool satisfied = false;
    RelationQuery* query = GetRelationQuery();
    add(GeometricFindRelationshipTypeTangentAtEdge,
        query && query->DoTangentAtEdgeIsSatisfiedQuery(seed, target, satisfied) && satisfied);
  }
  double distance = 0.0;
  // Coincident geometry has a distance of 0 within tolerance and is not reported as an offset.
  if (wanted(GeometricFindRelationshipTypeOffset) && OffsetBetween(seed, target, distance) &&
      !IsLinearZero(distance)) {
    FoundRelationshipAuxInfo& record =
        relationships.emplace_back(GeometricFindRelationshipTypeOffset, 0);
    record.offsetValue = distance;
  }
}

void GeometricFinder::SymmetryFinder::SetupFromAndToGeometries(const RefDefPair& /*from*/,
                                                               FoundRelationshipData& fromData,
                                                               const RefDefPair& to,
                                                               FoundRelationshipData& toData) {
  // Cleared before the options are checked, so that planes of the previous pair cannot survive an
  // early return.
  planes_.clear();
  const GeometricFindOptions* options = finder_.GetOptions();
  if (!options) return;
  for (const Reference* reference : options->GetSymmetryPlanes()) {
    const RefDefPair plane = reference->GetRefDefPair();
    const GeometryData planeGeometry(plane);
    // A reference that is not flat cannot mirror anything and is passed over.
    if (planeGeometry.GetEffectiveClass() != GeometricFindGeometryTypePlane) continue;
    bool symmetric = false;
    finder_.AreSymmetricAboutPlane(fromData.seedGeometry, toData.seedGeometry, planeGeometry,
                                   symmetric);
    if (symmetric) planes_.push_back(plane);
  }
  fromData.AddSymmetryPartner(to);
}

// Builds, for each reference, the plane that contains the axis of the from geometry and runs along
// the reference's direction. FindBestMatchingRelationshipsBetween then tests whether a target's
// axis lies in it.
void GeometricFinder::SetupCoplaxisFromAndToGeometries(const RefDefPair& /*from*/,
                                                       FoundRelationshipData& fromData,
                                                       const RefDefPair& to,
                                                       FoundRelationshipData& /*toData*/) {
  coplaxisPlanes_.clear();
  const GeometryData& own = fromData.seedGeometry;
  if (!options_ || !own.HasAxis()) return;
  for (const Reference* reference : options_->GetCoplaxisReferences()) {
    const GeometryData along(reference->GetRefDefPair());
    // Parallel directions have a zero cross product and so define no single plane through the
    // axis.
    if (along.IsEmpty() || along.direction.IsParallel(own.direction)) continue;
    coplaxisPlanes_.push_back(
        GeometryData::CreatePlane(own.position, Dir::Cross(own.direction, along.direction)));
  }
  for (const GeometryData& plane : coplaxisPlanes_) fromData.AddCoplaxisPlane(plane, {to});
}

int GeometricFinder::TangentAtEdgeFinder::CollectTangentAtEdgeEntities(
    const RefDefPair& seed, std::vector<RefDefPair>& entities, void* /*unused*/) {
  entities.clear();
  RelationQuery* query = finder_.GetRelationQuery();
  const SLBUtils utils;
  if (!query || !utils.IsFace(seed.entity)) return 0;
  std::vector<Tag> neighbours;
  utils.FacesGetAdjacentFaces({seed.entity}, neighbours);
  // Sorting by tag makes the result independent of the order in which the kernel lists the
  // neighbours.
  std::ranges::sort(neighbours);
  for (Tag neighbour : neighbours) {
    // Adjacent faces belong to the same body, so they take the seed's instance.
    const RefDefPair pair{neighbour, seed.instance};
    bool satisfied = false;
    if (query->DoTangentAtEdgeIsSatisfiedQuery(seed, pair, satisfied) && satisfied) {
      entities.push_back(pair);
    }
  }
  return static_cast<int>(entities.size());
}

// Gives one sense per plane, in the order of the planes: 1 on the side the normal points to, -1 on
// the other, 0 when the middle lies on the plane. An entity that crosses a plane is judged by its
// middle alone.
void GeometricFinder::ComputeSensesAboutSymmetryPlanes(const RefDefPair& entity,
                                                       const std::vector<RefDefPair>& planes,
                                                       std::vector<int>& senses) {
  senses.clear();
  // The middle of the entity's box, or the point of a point.
  Vec where = GeometryData(entity).position;
  AlignedBox box;
  if (box.SetFromEntity(entity.entity)) {
    // The box is in the entity's own space, so an entity with an instance must be moved to its
    // placement before it is compared with the planes.
    if (entity.instance) box.Transform(GetPlacement(entity.instance));
    where = box.GetCentre();
  }
  for (const RefDefPair& plane : planes) {
    const GeometryData geometry(plane);
    const double side = (where - geometry.position).Dot(geometry.direction);
    senses.push_back(IsLinearZero(side) ? 0 : side > 0 ? 1 : -1);
  }
}

// Walks breadth first from the seed. With symmetries A-B and B-C, seed A yields the first and
// queues B, B yields the second and queues C, and the chain has two members. A null result is not
// stored, so the walk is repeated on the next call.
SymmetryChain* GeometricFinder::FindSymmetryChain(const RefDefPair& seed) {
  if (FoundRelationshipData* data = cache_->TestGetFoundRelationshipData(seed)) {
    if (SymmetryChain* chain = data->GetSymmetryChain()) return chain;
  }
  // The symmetries that share entities with one another, reached from the seed. Each image met
  // is searched for its own symmetries, so that the images of images belong to the chain too.
  std::vector<FoundRelationship*> chain;
  // The same symmetry is met again from its other members, so it is taken once by identifier.
  // Together with the visited entities this makes the walk end when images lead back to one
  // another.
  std::set<int> seen;
  std::deque<RefDefPair> pending{seed};
  std::set<RefDefPair, RefDefPairLessThan> visited{seed};
  std::vector<FoundRelationship*> symmetries;
  std::vector<RefDefPair> members;
  while (!pending.empty()) {
    const RefDefPair entity = pending.front();
    pending.pop_front();
    CompleteSeedForRelationshipType(entity, GeometricFindRelationshipTypeSymmetric, symmetries);
    for (FoundRelationship* symmetry : symmetries) {
      if (symmetry->IsRedundant() || symmetry->IsSelfSymmetry()) continue;
      if (!seen.insert(symmetry->GetIdentifier()).second) continue;
      chain.push_back(symmetry);
      symmetry->GetMembers(members);
      for (const RefDefPair& member : members) {
        if (visited.insert(member).second) pending.push_back(member);
      }
    }
  }
  // One symmetry alone is no chain.
  if (chain.size() < 2) return nullptr;
  auto* made = new SymmetryChain(chain);
  cache_->AddSymmetryChain(made);
  return made;
}

// Completes the seeds that relate to nothing outside the group. Returns true only when no seed is
// left to search; ignored seeds do not count against it.
bool GeometricFinder::PreFilterRefDefPairs(const RefDefPairSet& pairs,
                                           const RefDefPairSet& rigidVertices) {
  std::vector<RefDefPair> targets;
  CollectOutsideTargets(*this, pairs, rigidVertices, targets);
  if (targets.empty()) {
    // Nothing outside the group to relate to: the group and its rigid vertices are complete.
    for (const RefDefPair& seed : pairs) PreFilterCompleteSeed(*this, seed);
    for (const RefDefPair& vertex : rigidVertices) PreFilterCompleteSeed(*this, vertex);
    return true;
  }
  const RefDefPairSet targetSet(targets.begin(), targets.end());
  bool all = true;
  for (const RefDefPair& seed : pairs) {
    if (IgnoreSeed(seed)) continue;
    std::vector<FoundRelationshipAuxInfo> coplaxis;
    if (SeedRelatesToOutsideTargets(*this, seed, targets, targetSet, coplaxis)) {
      // The loop goes on after a seed that relates to something outside: with three seeds of which
      // one does, the other two are still completed and the result is false.
      all = false;
      continue;
    }
    PreFilterCompleteSeed(*this, seed);
  }
  return all;
}

// Runs the search for a single type, then reads the answer from the cache. The list is filled even
// when the search reports that it did not complete, so a caller that needs the full set must check
// the return value.
bool GeometricFinder::CompleteSeedForRelationshipType(
    const RefDefPair& seed, GeometricFindRelationshipType type,
    std::vector<FoundRelationship*>& relationships, const std::vector<RefDefPair>* targets) {
  const bool completed = Complete(seed, initialSeedMode_, targets, RelationshipTypeBit(type));
  cache_->GetFoundRelationships(seed, type, relationships);
  return completed;
}

}  // namespace ZELMOUNIT017
