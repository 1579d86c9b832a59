/*
 * Decides whether a seed of a group has to be searched at all. The targets outside the group are
 * gathered first, then each seed can be compared with them by the finder's pairwise matching, and
 * a seed without a relation can be completed on the spot with the equivalence relationships it has
 * by itself. The steps share the finder's cache: the context leaves out types a record has
 * completed, so a seed must be compared before it is completed.
 */
#include "finding/seed_pre_filter.h"

#include <algorithm>

#include "finding/found_relationship.h"
#include "finding/found_relationship_aux_info.h"
#include "finding/found_relationship_data.h"
#include "finding/geometric_finder.h"
#include "finding/relation_query.h"
#include "finding/relationship_finder.h"
#include "finding/relationship_type_context.h"
#include "io/info_collector.h"
#include "model/references/reference.h"
#include "model/references/reference_base.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

constexpr FindRelationshipTypes kCoplaxisBit =
    RelationshipTypeBit(GeometricFindRelationshipTypeCoplaxis);
constexpr FindRelationshipTypes kSymmetricBit =
    RelationshipTypeBit(GeometricFindRelationshipTypeSymmetric);
constexpr FindRelationshipTypes kTangentAtEdgeBit =
    RelationshipTypeBit(GeometricFindRelationshipTypeTangentAtEdge);

// Whether one record found between the seed and a target relates them.
bool Relates(GeometricFinder& finder, const FoundRelationshipAuxInfo& record,
             const GeometryData& seed, const GeometryData& target) {
  // A record alone is not always proof. Some types count only with references behind them, and a
  // tangent without references is put to the relation query, provided the interaction has neither
  // profiles nor sketches.
  switch (record.GetType()) {
    case GeometricFindRelationshipTypeTangent: {
      if (!record.GetReferenceSet().empty()) return true;
      Interaction* interaction = finder.GetInteraction();
      if (!interaction->GetProfiles().empty() || !interaction->GetSketches().empty()) return false;
      RelationQuery* query = finder.GetRelationQuery();
      bool satisfied = false;
      // Both results of the query must be true: its return value and the flag it fills in.
      return finder.CanBeTangent(seed, target) && query &&
             query->DoTangentIsSatisfiedQuery(seed, target, satisfied) && satisfied;
    }
    case GeometricFindRelationshipTypeLiesOnEdge:
      return !record.GetReferenceSet().empty();
    case GeometricFindRelationshipTypeSymmetric:
      return record.IsSelfSymmetry() || !record.GetReferenceSet().empty();
    case GeometricFindRelationshipTypeCoplaxis:
      // -1 is the plane built from the seed itself.
      return record.GetIndex() >= 0;
    default:
      return true;
  }
}

void MergeCoplaxisRecord(const FoundRelationshipAuxInfo& record,
                         std::vector<FoundRelationshipAuxInfo>& records) {
  // Equal records collapse into the first one, which gathers the references of the rest. Records
  // A, B and a second A thus leave two entries, with A holding both sets of references.
  const auto same = std::ranges::find(records, record);
  if (same != records.end()) {
    same->AddReferences(record.GetReferenceSet());
  } else {
    records.push_back(record);
  }
}

}  // namespace

void CollectOutsideTargets(GeometricFinder& finder, const RefDefPairSet& seeds,
                           const RefDefPairSet& others, std::vector<RefDefPair>& targets) {
  if (seeds.empty()) return;
  targets.clear();
  RefDefPairSet found;
  // For seeds A and B, where A yields only itself and B yields A and C, the loop goes on past A
  // and stops at B. A is then dropped as a member of the group, and C remains unless it is in the
  // other set.
  for (const RefDefPair& seed : seeds) {
    std::vector<RefDefPair> ofSeed;
    finder.CollectTargetRefDefPairs(seed, ofSeed);
    found.insert(ofSeed.begin(), ofSeed.end());
    found.erase(seed);
    if (!found.empty()) break;
  }
  for (const RefDefPair& target : found) {
    if (!seeds.contains(target) && !others.contains(target)) targets.push_back(target);
  }
}

// The return value and the coplaxis list are independent: merged records are appended even when
// the result is false, including those with index -1, which do not relate the seed. A seed from
// which nothing is wanted returns early and appends nothing.
bool SeedRelatesToOutsideTargets(GeometricFinder& finder, const RefDefPair& seed,
                                 const std::vector<RefDefPair>& targets,
                                 const RefDefPairSet& targetSet,
                                 std::vector<FoundRelationshipAuxInfo>& coplaxis) {
  RelationshipTypeContext context(finder, kAllRelationshipTypes);
  if (!context.SetFromEntity(seed)) return false;
  const GeometryData seedGeometry = context.GetFromData()->seedGeometry;
  // Pairing the seed with itself gives the types that suit its own geometry class and are still
  // open. This decides below whether the comparison may stop early.
  const FindRelationshipTypes own = context.GetPairMask(seed, seed);
  const bool coplaxisWanted = own & kCoplaxisBit;
  const bool tangentAtEdgeWanted = own & kTangentAtEdgeBit;

  bool related = false;
  std::vector<FoundRelationshipAuxInfo> merged;
  for (const RefDefPair& target : targets) {
    if (target == seed) continue;
    // Tangency at an edge is left out here because it is tested separately below, through the
    // seed's neighbours.
    const FindRelationshipTypes mask = context.GetPairMask(seed, target) & ~kTangentAtEdgeBit;
    if (!(mask & kAllRelationshipTypes)) continue;
    FoundRelationshipData& seedData = *context.GetFromData();
    FoundRelationshipData& targetData = *context.GetToData();
    if (mask & kCoplaxisBit) {
      finder.SetupCoplaxisFromAndToGeometries(seed, seedData, target, targetData);
    }
    if (mask & kSymmetricBit) {
      finder.GetSymmetryFinder().SetupFromAndToGeometries(seed, seedData, target, targetData);
    }
    const GeometryData targetGeometry = targetData.seedGeometry;
    std::vector<FoundRelationshipAuxInfo> records;
    finder.FindBestMatchingRelationshipsBetween(seedGeometry, targetGeometry, mask, records);
    for (const FoundRelationshipAuxInfo& record : records) {
      if (Relates(finder, record, seedGeometry, targetGeometry)) related = true;
      if (record.GetType() == GeometricFindRelationshipTypeCoplaxis) {
        MergeCoplaxisRecord(record, merged);
      } else if (related && !coplaxisWanted) {
        break;
      }
    }
    if (related && !coplaxisWanted) break;
  }

  // Reached only when no target has related the seed, so the neighbours are not collected for a
  // result already known.
  if (!related && tangentAtEdgeWanted) {
    std::vector<RefDefPair> neighbours;
    if (finder.GetTangentAtEdgeFinder().CollectTangentAtEdgeEntities(seed, neighbours) > 0) {
      RelationshipFinder* relationshipFinder = finder.GetRelationshipFinder();
      for (const RefDefPair& neighbour : neighbours) {
        if (related) break;
        // A neighbour inside the group, or otherwise not among the targets, does not make the seed
        // relate to the outside.
        if (!targetSet.contains(neighbour)) continue;
        // A pure blend follows its neighbours anyway, and so does a blend whose tangency is set
        // aside.
        related = !finder.SetsTangencyAtEdgeAside(seed, neighbour.entity) &&
                  (!relationshipFinder || !relationshipFinder->IsEntityPureBlend(neighbour.entity));
      }
    }
  }
  coplaxis.insert(coplaxis.end(), merged.begin(), merged.end());
  return related;
}

void PreFilterCompleteSeed(GeometricFinder& finder, const RefDefPair& seed) {
  Interaction* interaction = finder.GetInteraction();
  const ScopedTimer timer(interaction->GetInfoCollector(),
                          InfoCollectorType::kPreFilterCompleteSeed);
  if (finder.IgnoreSeed(seed)) return;
  FindRelationshipTypes mask = 0;
  finder.DetermineFindRelationshipTypesFromSeed(seed, mask);
  RelationshipTypeContext context(finder, mask);
  context.SetFromEntity(seed);
  // Taken before the seed counts as completed, after which the context wants nothing from it.
  const FindRelationshipTypes own = context.GetPairMask(seed, seed);
  FoundRelationshipData& data = *context.GetFromData();
  // The whole mask is marked, not just the types in `own`, so types that do not suit the seed's
  // geometry also count as completed.
  data.AddCompletedRelationshipTypes(mask);
  // Without instances, a seed that has no reference or no equivalence class stays completed but
  // gets no relationships recorded.
  if (interaction->GetInstances().empty()) {
    const Reference* reference = interaction->FindInReferenceMap(seed, false);
    if (!reference || !reference->GetEquivalenceClass(0)) return;
  }

  FoundRelationship* identical = nullptr;
  FoundRelationship* sameAxis = nullptr;
  FoundRelationship* samePlane = nullptr;
  // The only recorded relationship of the type, or none.
  const auto onlyRecorded = [&](GeometricFindRelationshipType type) -> FoundRelationship* {
    std::vector<FoundRelationship*> recorded;
    return data.GetFoundRelationships(type, recorded) == 1 ? recorded.front() : nullptr;
  };
  const auto create = [&](const std::vector<FoundRelationshipMember>& members,
                          GeometricFindRelationshipType type) -> FoundRelationship* {
    std::vector<FoundRelationship*> created;
    finder.CreateFoundRelationships(members, type, nullptr, &created);
    return created.empty() ? nullptr : created.front();
  };
  // The loop ends at the first value that is not an equivalence type. Relationships made in
  // earlier rounds serve as members in later ones.
  for (int t = 0; FoundRelationship::IsEquivalenceRelationshipType(t); ++t) {
    const auto type = static_cast<GeometricFindRelationshipType>(t);
    if (!(own & RelationshipTypeBit(type))) continue;
    if (type == GeometricFindRelationshipTypeIdentical) {
      identical = create({FoundRelationshipMember(seed)}, type);
      continue;
    }
    // The direction relationship is built over the axis and plane relationships, with one member
    // for each that exists. With neither, none is made.
    if (type == GeometricFindRelationshipTypeSameDirection) {
      if (!sameAxis) sameAxis = onlyRecorded(GeometricFindRelationshipTypeSameAxis);
      if (!samePlane) samePlane = onlyRecorded(GeometricFindRelationshipTypeSamePlane);
      std::vector<FoundRelationshipMember> members;
      if (sameAxis)
        members.emplace_back(std::pair<FoundRelationship*, Instance*>(sameAxis, nullptr));
      if (samePlane) {
        members.emplace_back(std::pair<FoundRelationship*, Instance*>(samePlane, nullptr));
      }
      if (!members.empty()) create(members, type);
      continue;
    }
    // If the identical type was completed earlier, its bit is missing from `own` and nothing was
    // made in this call, so the recorded relationship is used. With none or several recorded the
    // choice is not unique, and the type is skipped.
    if (!identical) identical = onlyRecorded(GeometricFindRelationshipTypeIdentical);
    if (!identical) continue;
    FoundRelationship* made = create(
        {FoundRelationshipMember(std::pair<FoundRelationship*, Instance*>(identical, nullptr))},
        type);
    if (type == GeometricFindRelationshipTypeSameAxis) sameAxis = made;
    if (type == GeometricFindRelationshipTypeSamePlane) samePlane = made;
  }
}

}  // namespace ZELMOUNIT017
