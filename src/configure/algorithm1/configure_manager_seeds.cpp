// Growing the operation's seeds before any found data is collected, under relation-based finding.
// Each pass widens the seeds through offsets and coincident-control faces, lets the relation
// finder look at them, and follows the persistent relations that fully place another entity once
// a seed is placed: symmetric ones, and coplanar ones between two planes.

#include <set>
#include <vector>

#include "configure/algorithm1/configure_manager.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/offset_data.h"
#include "configure/framework/reblend_chain.h"
#include "finding/relation_finder.h"
#include "finding/relation_finder_info.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/found_data.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "toolkit/offsets.h"

namespace ZELMOUNIT017 {

namespace {

// Faces whose coincident-control partners are always taken, blends or not.
bool IsPlainSurfaceClass(EntityClass surfaceClass) {
  return surfaceClass == EntityClass::kPlane || surfaceClass == EntityClass::kCylinder ||
         surfaceClass == EntityClass::kCone || surfaceClass == EntityClass::kForeignSurface;
}

}  // namespace

// Extends the seeds in place, with the given ones kept in front. The result is the finder's last
// answer, or true when there were no seeds to start from.
bool ConfigureManager::ExpandInitalSeeds(RefDefPairs& seeds, RelationFinderInfo& info) {
  fullyDefiningRelations_.clear();
  RefDefPairSet seen(seeds.begin(), seeds.end());
  RefDefPairs current = seeds;
  std::vector<Relation*> allDefining;
  int pass = 0;
  bool goingOn = true;
  RelationFinder& finder = GetInteraction()->GetRelationFinder();
  while (!current.empty() && goingOn) {
    RefDefPairs next;
    for (const RefDefPair& pair : current) ExpandEntityToRefDefPairs(pair, next, true);
    // The widening replaces `next`, so the relations, the finder and the seeds below all work on
    // the widened pairs.
    ExpandSeedsThroughConnections(next);
    std::vector<Relation*> defining;
    for (const RefDefPair& pair : next) FindFullyDefiningPersistentRelations(pair, defining);
    ++pass;
    goingOn = finder.FindFromSeeds(pass, next, info, defining);
    // The new pairs are kept even if the finder has just asked to stop, because the loop tests its
    // answer only afterwards.
    for (const RefDefPair& pair : next) {
      if (seen.insert(pair).second) seeds.push_back(pair);
    }
    RefDefPairs reached;
    for (Relation* relation : defining) {
      const std::vector<ReferenceBase*>& references = relation->GetReferences();
      for (size_t i = 0; i < references.size() && i < 2; ++i) {
        const RefDefPair pair = references[i]->GetRefDefPair();
        // Only unseen ends feed the next pass, which lets the loop run out. Suppose seed A is
        // symmetric to B and widening returns just the pair itself: pass 1 reaches B, pass 2 adds
        // B and meets the same relation, both ends are now seen, and the loop stops after two
        // passes.
        if (!seen.count(pair)) reached.push_back(pair);
      }
      allDefining.push_back(relation);
    }
    current = std::move(reached);
  }
  // A relation can be met from both of its ends, in different passes; the set keeps it once.
  fullyDefiningRelations_.insert(allDefining.begin(), allDefining.end());
  info.GetThirdInput().ClearData();
  info.SetLevel(0);
  return goingOn;
}

// Appends to `out` without clearing it, so the caller can gather the relations of many pairs. A
// pair with no reference, or with a fixed one, adds nothing.
void ConfigureManager::FindFullyDefiningPersistentRelations(const RefDefPair& pair,
                                                            std::vector<Relation*>& out) {
  Interaction* interaction = GetInteraction();
  ReferenceBase* reference = FindOnlyReference(pair);
  if (!reference || fixedReferenceCache_.IsFixed(reference->GetRefDefPair())) return;
  const SLBUtils& utils = interaction->GetSLBUtils();
  std::vector<Relation*> relations;
  reference->GetRelations(relations);
  for (Relation* relation : relations) {
    // Relations that come from a geometric find are passed over, which leaves the persistent ones.
    if (IsRelationFromGeometricFind(relation)) continue;
    if (relation->GetType() == RelationTypeSymmetric) {
      out.push_back(relation);
    } else if (relation->GetType() == RelationTypeCoPlanar) {
      const std::vector<ReferenceBase*>& ends = relation->GetReferences();
      const bool betweenPlanes =
          ends.size() >= 2 &&
          utils.GetGeometryData(ends[0]->GetEntityTag()) == EntityClass::kPlane &&
          utils.GetGeometryData(ends[1]->GetEntityTag()) == EntityClass::kPlane;
      if (betweenPlanes) out.push_back(relation);
    }
  }
}

// Widens by one step only: partners go into `widened`, which the loop does not walk, so their own
// offsets are not looked up in this call. Entities are told apart by tag alone, and the instances
// are worked out again at the end.
void ConfigureManager::ExpandSeedsThroughConnections(RefDefPairs& pairs) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  std::vector<Tag> widened;
  std::set<Tag> met;
  auto take = [&widened, &met](Tag face) {
    if (met.insert(face).second) widened.push_back(face);
  };
  for (const RefDefPair& pair : pairs) {
    const Tag entity = pair.entity;
    if (!met.insert(entity).second) continue;
    const bool isFace = utils.IsFace(entity);
    ReblendChain chain({}, 0.0);
    // A face of another surface class that the connections hold as a blend is dropped from the
    // seeds. It stays in `met`, so an offset handled later does not bring it back.
    if (isFace && !IsPlainSurfaceClass(utils.GetGeometryClassOfTopol(entity)) &&
        connections_->ContainsTagAsBlend(entity, chain)) {
      continue;
    }
    widened.push_back(entity);
    const bool onPlate = interaction->FaceGetPlate(entity) != kNullTag;
    // Entities on a plate are kept as seeds but gain neither offset partners nor
    // coincident-control faces.
    if (!onPlate && isFace) {
      std::vector<ZELMOOffsetData> offsets;
      interaction->FaceGetOffsetData(entity, offsets);
      for (const ZELMOOffsetData& offset : offsets) {
        const OffsetData data(offset.GetSide1Faces(), offset.GetSide2Faces(),
                              offset.GetThickness(),
                              ToToolkitOffsetType(offset.GetAllignmentType()));
        // Built only as a key for the lookup; it is not added to the found data.
        const ConfigureFoundData record(ConfigureFoundDataTypeOffset, data, false, kNoLevel,
                                        false);
        const FoundData* existing = FindExistingFoundData(record);
        // The application has relaxed this offset: its partners do not join the seeds.
        if (existing && existing->GetState() == FoundDataStateRelax) continue;
        // Both sides are offered because the entity may lie on either. With F1 on one side and F2
        // on the other, starting from F1, `met` already holds F1 and only F2 is added.
        for (Tag face : data.GetSide1Faces()) take(face);
        for (Tag face : data.GetSide2Faces()) take(face);
      }
    }
    if (!onPlate) {
      std::vector<Tag> coincident;
      interaction->FaceGetCoiControlFaces(entity, coincident);
      for (Tag face : coincident) met.insert(face);
      widened.insert(widened.end(), coincident.begin(), coincident.end());
    }
  }
  // The input can be cleared only now, because the loop above reads it.
  pairs.clear();
  AppendWithPartInstances(widened, pairs);
}

}  // namespace ZELMOUNIT017
