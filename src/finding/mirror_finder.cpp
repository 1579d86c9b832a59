/*
 * Builds nested mirrors from one chain of symmetries in three steps. It orders the chain's planes,
 * sorts the entities into groups of mutual images with one place per region, then recurses over
 * the planes to make or extend the mirrors. A region is a combination of sides, and its number
 * indexes the places of a group, which ties the sorting to the recursion. A `Grouping` carries the
 * working data and lives for one chain only. Support is settled in the constructor, and the later
 * steps lean on what was checked there, such as `options_` not being null.
 */
#include "finding/mirror_finder.h"

#include <algorithm>

#include "finding/found_relationship.h"
#include "finding/geometric_finder.h"
#include "finding/geometry_data.h"
#include "finding/relationship_finder.h"
#include "finding/symmetry_chain.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/structures/mirror.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

// Null counts as no mirror, which matters because the side lists built below can hold null
// entries.
bool IsMirror(const Object* object) {
  return object && object->GetObjectType() == ObjectTypeMirror;
}

// In region i the sense about plane j is +1 when bit n - 1 - j of i is set.
std::vector<int> SensesOfRegion(int region, int planeCount) {
  // With three planes, region 5 is binary 101 and gives {1, -1, 1}: the first plane takes the
  // highest bit. Region 0 lies on the negative side of every plane.
  std::vector<int> senses(planeCount);
  for (int plane = 0; plane < planeCount; ++plane) {
    senses[plane] = (region >> (planeCount - 1 - plane)) & 1 ? 1 : -1;
  }
  return senses;
}

}  // namespace

// `supported_` is computed from `interaction_` and `options_`, so it must stay declared after
// them: members are initialised in the order of their declaration, not of this list.
MirrorFinder::MirrorFinder(Interaction& interaction)
    : interaction_(&interaction),
      geometricFinder_(interaction.GetRelationshipFinder().GetGeometricFinder()),
      options_(interaction.GetGeometricFindOptions()),
      supported_(ComputeObjectBasedMirrorFindingSupport()) {}

bool MirrorFinder::ComputeObjectBasedMirrorFindingSupport() const {
  if (!options_ || options_->GetFindGeometricMirrorsMode() != FindGeometricMirrorsModeObjectBased) {
    return false;
  }
  if (!interaction_->GetProfiles().empty() || !interaction_->GetSketches().empty()) return false;
  const std::vector<Reference*>& planes = options_->GetSymmetryPlanes();
  // A plane without an instance passes this test; one with an instance must belong to a body.
  const bool placedOutsideBodies = std::ranges::any_of(planes, [](const Reference* plane) {
    return plane->GetInstance() && GetOwningBody(plane->GetEntityTag()).IsNull();
  });
  if (placedOutsideBodies || planes.empty()) return false;
  std::vector<Dir> normals;
  for (const Reference* plane : planes) {
    normals.push_back(GeometryData({plane->GetEntityTag(), plane->GetInstance()}).direction);
  }
  // Each pair of normals is tested once: three planes take the tests 0-1, 0-2 and 1-2. A single
  // plane has no pair and passes.
  for (size_t i = 0; i < normals.size(); ++i) {
    for (size_t j = i + 1; j < normals.size(); ++j) {
      if (!normals[i].IsPerpendicular(normals[j])) return false;
    }
  }
  return true;
}

bool MirrorFinder::FindObjectBasedGeometricMirrors(const RefDefPair& seed, bool find,
                                                   ResultType& result,
                                                   std::vector<StructureObject*>& updated,
                                                   std::vector<StructureObject*>& created) {
  // Set ahead of the support test so that an early return also leaves a defined result.
  result = ResultTypeOk;
  if (!supported_) return false;
  const ScopedTimer timer(interaction_->GetInfoCollector(), InfoCollectorType::kMirrorFinding);
  SymmetryChain* chain = geometricFinder_ ? geometricFinder_->FindSymmetryChain(seed) : nullptr;
  if (find && chain) {
    Objects framework;
    Objects made;
    CreateMirrorsForChain(chain, framework, made, result, updated);
    NonPersistentObjectManager& manager = interaction_->GetNonPersistentObjectManager();
    // A new mirror is in `made` and in `framework`, so both loops hand it to the manager; an
    // extended top mirror is only in `framework`.
    for (Object* object : made) {
      manager.AddCreatedObject(object);
      if (IsMirror(object)) created.push_back(static_cast<Mirror*>(object));
    }
    for (Object* object : framework) manager.AddObject(object, 0);
  }
  // Entries that the caller already had in the lists count too, so the answer speaks of this call
  // alone only when both were passed in empty.
  return !updated.empty() || !created.empty();
}

void MirrorFinder::CreateMirrorsForChain(SymmetryChain* chain, Objects& framework, Objects& created,
                                         ResultType& result,
                                         std::vector<StructureObject*>& updated) {
  // A chain is worked on once. Each way out below marks it, even the one that builds nothing, so
  // another seed of the same chain returns here.
  if (!chain || chain->AreMirrorsMade()) return;
  Grouping grouping;
  OrderSymmetryPlanesByAxis(chain->GetSymmetryPlanes(), grouping.planes);
  GroupSymmetricEntities(chain, grouping);
  std::vector<Reference*> planes;
  // The references must match `grouping.planes` one to one, because the region bits were numbered
  // from that list. With one missing, the senses would be read against the wrong plane.
  for (const RefDefPair& plane : grouping.planes) {
    if (Reference* reference = Reference::Create(interaction_, plane.entity, plane.instance)) {
      planes.push_back(reference);
    }
  }
  // Without a plane on an axis, or its reference, there is no tree to build.
  if (planes.empty() || planes.size() != grouping.planes.size()) {
    chain->SetMirrorsMade(true);
    chain->SetFrameworkObjects(framework);
    return;
  }

  std::vector<Mirror*> candidates;
  planes[0]->GetNonPersistentMirrors(candidates);
  const auto match = std::ranges::find_if(
      candidates, [&](Mirror* candidate) { return MatchesExistingMirror(candidate, planes); });
  Mirror* existing = match != candidates.end() ? *match : nullptr;
  Objects side1 = existing ? existing->GetSide1Objects() : Objects();
  Objects side2 = existing ? existing->GetSide2Objects() : Objects();
  // With a single plane the recursion only fills the sides with references and returns false, as
  // it makes no mirror itself. The test on the sides is then what lets the top mirror be made.
  const bool built =
      BuildMirrorSides({}, planes, grouping, side1, side2, framework, created, result, updated);
  if (built || (!side1.empty() && !side2.empty())) {
    if (!existing) {
      if (Mirror* mirror = Mirror::Create(interaction_, planes[0], side1, side2, &result)) {
        created.push_back(mirror);
        framework.push_back(mirror);
      }
    } else {
      existing->AddMirrorObjects(side1, side2);
      framework.push_back(existing);
      updated.push_back(existing);
    }
  }
  chain->SetMirrorsMade(true);
  chain->SetFrameworkObjects(framework);
}

void MirrorFinder::OrderSymmetryPlanesByAxis(const std::vector<RefDefPair>& planes,
                                             std::vector<RefDefPair>& ordered) const {
  enum Slot { kX, kY, kZ, kSlotCount };
  // One slot per axis limits the tree to three levels. A later plane square to the same axis
  // replaces an earlier one.
  RefDefPair slots[kSlotCount];
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  for (const RefDefPair& plane : planes) {
    const Xform placement = GetPlacement(plane.instance);
    Dir normal;
    GeometryQuery query;
    query.transform = &placement;
    query.direction = &normal;
    kernel.GetGeometryData(plane.entity, query);
    if (normal.IsParallel(Dir::XAxis())) {
      slots[kX] = plane;
    } else if (normal.IsParallel(Dir::YAxis())) {
      slots[kY] = plane;
    } else if (normal.IsParallel(Dir::ZAxis())) {
      slots[kZ] = plane;
    }
  }
  ordered.clear();
  // Planes on z and x alone give {z, x}. Planes square to no axis are dropped as soon as one slot
  // is filled.
  for (Slot slot : {kZ, kY, kX}) {
    if (slots[slot].entity != kNullTag) ordered.push_back(slots[slot]);
  }
  if (!ordered.empty()) return;
  // A model turned away from the axes still has its planes, which the options hold square to one
  // another. They are taken in the options' order, so that every chain over them builds the same
  // tree.
  std::vector<RefDefPair> byOption;
  for (const Reference* option : options_->GetSymmetryPlanes()) {
    const RefDefPair plane = option->GetRefDefPair();
    if (std::ranges::find(planes, plane) != planes.end()) byOption.push_back(plane);
  }
  // Cut to three planes at most, so there are never more than eight regions.
  ordered.assign(byOption.begin(),
                 byOption.begin() + std::min<size_t>(byOption.size(), kSlotCount));
}

// A pair opens a group, fills a place in one, or ties two together. With two planes, let one pair
// about the first put a in region 0 and b in region 2, and another put c in 1 and d in 3. That
// gives the groups {a, -, b, -} and {-, c, -, d}. A pair of a and c about the second plane then
// merges them into {a, c, b, d}.
void MirrorFinder::GroupSymmetricEntities(SymmetryChain* chain, Grouping& grouping) const {
  const int planeCount = static_cast<int>(grouping.planes.size());
  const int regionCount = 1 << planeCount;
  for (int region = 0; region < regionCount; ++region) {
    grouping.regions[SensesOfRegion(region, planeCount)] = region;
  }
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  std::vector<MirrorGroup>& groups = grouping.groups;
  for (const FoundRelationship* symmetry : chain->GetMemberSymmetricRelationships()) {
    std::vector<RefDefPair> firsts;
    std::vector<RefDefPair> seconds;
    symmetry->GetPairsThatSatisfyRelationship(firsts, seconds);
    // Kept per relationship, because an entity has to be met again under another plane for its
    // groups to join.
    std::set<RefDefPair, RefDefPairLessThan> visited;
    for (size_t k = 0; k < firsts.size() && k < seconds.size(); ++k) {
      const RefDefPair& p = firsts[k];
      const RefDefPair& q = seconds[k];
      // An entity that is its own image, or one met before in this relationship, adds nothing.
      if (!visited.insert(p).second || !visited.insert(q).second) continue;
      if (!kernel.HasKnownClass(p.entity) || !kernel.HasKnownClass(q.entity)) continue;
      int regionP = -1, groupP = -1, regionQ = -1, groupQ = -1;
      GetEntityRegionAndGroup(p, grouping, regionP, groupP);
      GetEntityRegionAndGroup(q, grouping, regionQ, groupQ);
      // An entity on a plane has no region unless it counts on the positive side.
      if (regionP < 0 || regionQ < 0) continue;
      if (groupP < 0 && groupQ < 0) {
        // Places other than the two filled here stay empty pairs, whose null tag marks a missing
        // image.
        MirrorGroup group(regionCount);
        group[regionP] = p;
        group[regionQ] = q;
        grouping.groupOf[p] = grouping.groupOf[q] = static_cast<int>(groups.size());
        groups.push_back(std::move(group));
      } else if (groupP < 0) {
        groups[groupQ][regionP] = p;
        grouping.groupOf[p] = groupQ;
      } else if (groupQ < 0) {
        groups[groupP][regionQ] = q;
        grouping.groupOf[q] = groupP;
      } else if (groupP != groupQ) {
        for (int region = 0; region < regionCount; ++region) {
          const RefDefPair& entity = groups[groupQ][region];
          // Empty places are passed over so that they cannot wipe out an entity of the surviving
          // group.
          if (entity.entity == kNullTag) continue;
          groups[groupP][region] = entity;
          grouping.groupOf[entity] = groupP;
        }
        groups.erase(groups.begin() + groupQ);
        // The erase moves each later group down by one, so the stored indices must follow: once
        // group 1 is gone, entities of group 3 point to 2. This also corrects the entities just
        // moved when `groupP` lies above `groupQ`.
        for (auto& [entity, index] : grouping.groupOf) {
          if (index > groupQ) --index;
        }
      }
    }
  }
}

void MirrorFinder::GetEntityRegionAndGroup(const RefDefPair& entity, Grouping& grouping,
                                           int& region, int& group) const {
  region = -1;
  group = -1;
  // The region depends on the entity and the planes alone, so it is kept for the whole chain, -1
  // included. The group is looked up afresh on each call, because merging renumbers the groups.
  if (const auto cached = grouping.regionOf.find(entity); cached != grouping.regionOf.end()) {
    region = cached->second;
  } else {
    Senses senses;
    geometricFinder_->ComputeSensesAboutSymmetryPlanes(entity, grouping.planes, senses);
    // With two planes, the senses {0, -1} become {1, -1}, which is region 2. Without the merge a 0
    // matches no key and the region stays -1.
    if (options_->GetSelfSymmetricBehaviour() == SelfSymmetricBehaviourTypeMergeIntoPositiveSide) {
      std::ranges::replace(senses, 0, 1);
    }
    if (const auto found = grouping.regions.find(senses); found != grouping.regions.end()) {
      region = found->second;
    }
    grouping.regionOf[entity] = region;
  }
  if (const auto found = grouping.groupOf.find(entity); found != grouping.groupOf.end()) {
    group = found->second;
  }
}

bool MirrorFinder::MatchesExistingMirror(Mirror* candidate,
                                         const std::vector<Reference*>& planes) const {
  std::vector<Mirror*> parents;
  candidate->GetNonPersistentParentMirrors(parents);
  if (!parents.empty()) return false;
  std::vector<Reference*> levels;
  // Walks the tree level by level, with one plane allowed per level. For the planes z and y, the
  // candidate must be about z and the mirrors on its sides about y, which gives {z, y}.
  std::vector<Mirror*> level = {candidate};
  while (!level.empty()) {
    Reference* plane = level.front()->GetMirrorPlaneReference();
    for (const Mirror* mirror : level) {
      if (mirror->GetMirrorPlaneReference() != plane) return false;
    }
    levels.push_back(plane);
    std::vector<Mirror*> next;
    for (const Mirror* mirror : level) {
      const Objects& side1 = mirror->GetSide1Objects();
      const Objects& side2 = mirror->GetSide2Objects();
      // Children count only where both sides hold a mirror at the same position. A level whose
      // sides hold references adds none, which ends the walk.
      for (size_t k = 0; k < side1.size() && k < side2.size(); ++k) {
        if (!IsMirror(side1[k]) || !IsMirror(side2[k])) continue;
        next.push_back(static_cast<Mirror*>(side1[k]));
        next.push_back(static_cast<Mirror*>(side2[k]));
      }
    }
    level = std::move(next);
  }
  // The references are compared as pointers, and a tree with too few or too many levels fails too.
  return levels == planes;
}

// Goes depth first, because a mirror is created from its finished sides; `created` and `framework`
// therefore list children before their parent. `prefix` holds the senses chosen so far. With two
// planes, the call for {-1} fills regions 0 and 1, and the call for {1} fills regions 2 and 3.
bool MirrorFinder::BuildMirrorSides(const Senses& prefix, const std::vector<Reference*>& planes,
                                    const Grouping& grouping, Objects& side1, Objects& side2,
                                    Objects& framework, Objects& created, ResultType& result,
                                    std::vector<StructureObject*>& updated) {
  bool built = false;
  for (int sense : {-1, 1}) {
    Objects& target = sense < 0 ? side1 : side2;
    Senses child = prefix;
    child.push_back(sense);
    if (child.size() == planes.size()) {
      // The last level pairs the entities themselves, group by group.
      const int region = grouping.regions.at(child);
      target.clear();
      // Each group adds exactly one entry, null when it has nothing in this region, so position k
      // means group k on both sides. Leaving out the gaps would pair entities that are not images.
      for (const MirrorGroup& group : grouping.groups) {
        const RefDefPair& entity = group[region];
        target.push_back(entity.entity != kNullTag
                             ? Reference::Create(interaction_, entity.entity, entity.instance)
                             : nullptr);
      }
      continue;
    }
    // The top mirror is about planes[0], so its first half, with `child` = {-1}, is split about
    // planes[1].
    Reference* plane = planes[child.size()];
    const auto isChild = [&](const Object* object) {
      return IsMirror(object) &&
             static_cast<const Mirror*>(object)->GetMirrorPlaneReference() == plane;
    };
    const auto found = std::ranges::find_if(target, isChild);
    Mirror* existing = found != target.end() ? static_cast<Mirror*>(*found) : nullptr;
    Objects childSide1 = existing ? existing->GetSide1Objects() : Objects();
    Objects childSide2 = existing ? existing->GetSide2Objects() : Objects();
    const bool childBuilt = BuildMirrorSides(child, planes, grouping, childSide1, childSide2,
                                             framework, created, result, updated);
    // Emptied only after the search for an existing child. From here the list takes just a mirror
    // made in this call, since an extended one already hangs under the parent.
    target.clear();
    // Without any groups the lists of the last level are empty, and this test then keeps the
    // levels above from making mirrors as well.
    if (!childBuilt && (childSide1.empty() || childSide2.empty())) continue;
    if (!existing) {
      if (Mirror* mirror = Mirror::Create(interaction_, plane, childSide1, childSide2, &result)) {
        target.push_back(mirror);
        created.push_back(mirror);
        framework.push_back(mirror);
        built = true;
      }
    } else if (existing->AddMirrorObjects(childSide1, childSide2)) {
      // An existing mirror counts as work done only when AddMirrorObjects answers true.
      updated.push_back(existing);
      built = true;
    }
  }
  return built;
}

}  // namespace ZELMOUNIT017
