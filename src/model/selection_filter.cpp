// Leaves out of a selection the blends that run along its boundary, so that they follow a change
// instead of being moved with it. A blend stays when what it rests on is selected too.

#include <algorithm>
#include <map>
#include <set>

#include "io/unit_access_data.h"
#include "kernel/slb_utils.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/selection_manager.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

using Tags = std::vector<Tag>;
using TagSet = std::set<Tag>;
using Sides = Interaction::TagLists;

bool HasAnyIn(const Tags& tags, const TagSet& set) {
  return std::ranges::any_of(tags, [&](Tag tag) { return set.contains(tag); });
}

// Asks a question once for each tag.
template <typename Answer, typename Ask>
const Answer& Remembered(std::map<Tag, Answer>& answers, Tag tag, Ask ask) {
  const auto [entry, isNew] = answers.try_emplace(tag);
  if (isNew) ask(entry->second);
  return entry->second;
}

// One run of the filter. A *plain* blend is one in its own right; a *mutual* one counts as a blend
// only together with those that rest on it in turn.
class BoundaryBlendFilter {
 public:
  explicit BoundaryBlendFilter(Interaction& interaction)
      : interaction_(interaction), utils_(interaction.GetSLBUtils()) {}

  // Those to keep of the entities that are selected in one instance.
  TagSet Keep(const TagSet& selected);
  // For a blend that was left out: the sides of it that lie on a construction body, and of which
  // the selection has had no say.
  void CollectNotchBlendUnders(const RefDefPair& blend, std::vector<RefDefPair>& unders) const;

 private:
  Tags SplitBlendCandidates(const TagSet& faces, TagSet& kept);
  TagSet SplitDependentBlends(const Tags& candidates, TagSet& kept);
  void KeepMutuallyDependentBlends(const TagSet& mutual, const TagSet& faces, TagSet& kept);
  bool IsMutuallyDependentBlendKept(Tag blend, const TagSet& faces);
  void KeepPlainBlends(TagSet plain, TagSet& kept);
  bool RestsOnKeptFaces(Tag blend, const TagSet& kept);
  bool IsLoneCylinder(Tag blend);

  void Classify(const TagSet& faces, bool isMutual);
  bool IsFilterBlend(Tag face);
  const Sides& GetSides(Tag blend);
  const Tags& GetUnders(Tag blend);
  const Tags& GetDependents(Tag blend);

  Interaction& interaction_;
  const SLBUtils& utils_;
  std::map<Tag, bool> isMutual_;  // Has an entry for every face that has been classified.
  std::map<Tag, Sides> sides_;
  std::map<Tag, Tags> unders_;
  std::map<Tag, Tags> dependents_;
};

TagSet BoundaryBlendFilter::Keep(const TagSet& selected) {
  TagSet faces;
  TagSet others;
  for (const Tag entity : selected) (utils_.IsFace(entity) ? faces : others).insert(entity);

  TagSet kept;
  TagSet plain;
  TagSet mutual;
  const Tags candidates = SplitBlendCandidates(faces, kept);
  for (const Tag blend : SplitDependentBlends(candidates, kept)) {
    (interaction_.EntityIsBlend(blend) ? plain : mutual).insert(blend);
  }
  Classify(plain, /*isMutual=*/false);
  Classify(mutual, /*isMutual=*/true);
  Classify(kept, /*isMutual=*/false);

  KeepMutuallyDependentBlends(mutual, faces, kept);
  KeepPlainBlends(std::move(plain), kept);
  kept.merge(others);
  return kept;
}

// Returns the blends that are in no rigid feature, and keeps the rest.
Tags BoundaryBlendFilter::SplitBlendCandidates(const TagSet& faces, TagSet& kept) {
  Tags candidates;
  for (const Tag face : faces) {
    Sides sides;
    if (interaction_.TopolHasRigidFeature(face) ||
        !interaction_.EntityGetBlendUndersWithMutuallyDependent(face, sides)) {
      kept.insert(face);
      continue;
    }
    candidates.push_back(face);
    Tags& unders = unders_[face] = {};
    for (const Tags& side : sides) unders.insert(unders.end(), side.begin(), side.end());
    sides_[face] = std::move(sides);
  }
  return candidates;
}

// Returns the candidates that rest on something selected. The others were chosen for themselves.
TagSet BoundaryBlendFilter::SplitDependentBlends(const Tags& candidates, TagSet& kept) {
  if (candidates.empty()) return {};
  Tags onKept;
  interaction_.EntityGetDependentBlendsWithMutuallyDependent(Tags(kept.begin(), kept.end()),
                                                             onKept);
  TagSet onSelection(onKept.begin(), onKept.end());
  for (const Tag candidate : candidates) {
    const Tags& dependents = GetDependents(candidate);
    onSelection.insert(dependents.begin(), dependents.end());
  }

  TagSet dependent;
  for (const Tag blend : candidates) (onSelection.contains(blend) ? dependent : kept).insert(blend);
  return dependent;
}

// ---- Mutual blends

void BoundaryBlendFilter::KeepMutuallyDependentBlends(const TagSet& mutual, const TagSet& faces,
                                                      TagSet& kept) {
  for (const Tag blend : mutual) {
    Tags chain;
    interaction_.EntityGetBlendIncChainWithMutuallyDependent(blend, chain);
    if (chain.size() == 1 || IsMutuallyDependentBlendKept(blend, faces)) kept.insert(blend);
  }
}

bool BoundaryBlendFilter::IsMutuallyDependentBlendKept(Tag blend, const TagSet& faces) {
  int selectedSides = 0;
  Tags inside;
  Tags outside;
  for (const Tags& side : GetSides(blend)) {
    const bool isSelected = HasAnyIn(side, faces);
    (isSelected ? inside : outside) = side;
    if (isSelected) ++selectedSides;
  }
  if (selectedSides != 1) return selectedSides == 2;

  // On its far side there is only one surface, which is itself such a blend.
  const auto isBlend = [this](Tag face) { return IsFilterBlend(face); };
  if (std::ranges::all_of(outside, isBlend) && utils_.GeomsAllCoincident(outside)) return true;

  // Or the boundary passes through a blend on its near side instead.
  const auto isPlainAndOutside = [&](Tag under) {
    return under != blend && !faces.contains(under) && !IsFilterBlend(under);
  };
  return std::ranges::any_of(inside, [&](Tag under) {
    return faces.contains(under) && IsFilterBlend(under) &&
           std::ranges::any_of(GetUnders(under), isPlainAndOutside);
  });
}

// ---- Plain blends

// Each round may keep the blends that rest on those of the round before.
void BoundaryBlendFilter::KeepPlainBlends(TagSet plain, TagSet& kept) {
  for (;;) {
    Tags round;
    for (const Tag blend : plain) {
      if (RestsOnKeptFaces(blend, kept) || IsLoneCylinder(blend)) round.push_back(blend);
    }
    if (round.empty()) return;
    for (const Tag blend : round) kept.insert(plain.extract(blend));
  }
}

bool BoundaryBlendFilter::RestsOnKeptFaces(Tag blend, const TagSet& kept) {
  const Tags& unders = GetUnders(blend);
  if (unders.size() <= 2 || GetSides(blend).size() != 2) {
    return std::ranges::all_of(unders, [&](Tag under) { return kept.contains(under); });
  }
  // With several faces to a side, it is on the boundary when just one side has a kept one.
  return HasAnyIn(GetSides(blend)[0], kept) == HasAnyIn(GetSides(blend)[1], kept);
}

// A cylinder that is no part of a chain can be moved like any face, if what rests on it can follow.
bool BoundaryBlendFilter::IsLoneCylinder(Tag blend) {
  if (utils_.GetGeometricClass(blend) != EntityClass::kCylinder) return false;
  Tags chain;
  interaction_.EntityGetBlendIncChain(blend, chain);
  return chain.size() == 1 && std::ranges::all_of(GetDependents(blend), [this](Tag dependent) {
           return utils_.HasAnalyticSurface(dependent);
         });
}

// ---- Notch blends

void BoundaryBlendFilter::CollectNotchBlendUnders(const RefDefPair& blend,
                                                  std::vector<RefDefPair>& unders) const {
  const auto sides = sides_.find(blend.entity);
  if (sides == sides_.end()) return;

  const ZELMOBody body = GetOwningBody(blend.entity);
  const auto isOnOtherBody = [&](Tag under) { return GetOwningBody(under) != body; };
  const auto isClassified = [&](Tag under) { return isMutual_.contains(under); };
  for (const Tags& side : sides->second) {
    if (std::ranges::none_of(side, isOnOtherBody) || std::ranges::any_of(side, isClassified)) {
      continue;
    }
    for (const Tag under : side) unders.push_back({under, blend.instance});
  }
}

// ---- What is known of the faces

void BoundaryBlendFilter::Classify(const TagSet& faces, bool isMutual) {
  for (const Tag face : faces) isMutual_[face] = isMutual;
}

// Of the selected faces only the mutual blends count; of the others, any blend does.
bool BoundaryBlendFilter::IsFilterBlend(Tag face) {
  if (const auto known = isMutual_.find(face); known != isMutual_.end()) return known->second;
  if (interaction_.EntityIsBlendWithMutuallyDependent(face)) return true;
  isMutual_[face] = false;
  return false;
}

const Sides& BoundaryBlendFilter::GetSides(Tag blend) {
  return Remembered(sides_, blend,
                    [&](Sides& sides) { interaction_.EntityGetBlendUnders(blend, sides); });
}

const Tags& BoundaryBlendFilter::GetUnders(Tag blend) {
  return Remembered(unders_, blend, [&](Tags& unders) {
    interaction_.EntityGetBlendUndersWithMutuallyDependent(blend, unders);
  });
}

const Tags& BoundaryBlendFilter::GetDependents(Tag blend) {
  return Remembered(dependents_, blend, [&](Tags& dependents) {
    interaction_.EntityGetDependentBlendsWithMutuallyDependent(blend, dependents);
  });
}

}  // namespace

void SelectionManager::FilterSelectedBoundaryBlends() {
  TaggedMap<Instance, TagSet> byInstance;
  for (const Reference* selected : GetSelectedReferences()) {
    byInstance[selected->GetInstance()].insert(selected->GetEntityTag());
  }

  // The instances share their faces, so what one keeps all keep.
  BoundaryBlendFilter filter(*interaction_);
  TagSet kept;
  for (const auto& [instance, entities] : byInstance) kept.merge(filter.Keep(entities));

  records_.filtered.clear();
  for (Reference* selected : GetSelectedReferences()) {
    const RefDefPair pair = selected->GetRefDefPair();
    if (kept.contains(pair.entity)) {
      records_.filtered.push_back(selected);
      continue;
    }
    filter.CollectNotchBlendUnders(pair, records_.notchBlendUnders);
    interaction_->GetUnitAccessData().boundaryBlendEntities.emplace_back(
        pair.entity, pair.instance ? pair.instance->GetTag() : kNullTag);
  }

  // The questions above have filled the cache with mutual blends, which configure may not want.
  if (interaction_->GetModelDataCache()) {
    interaction_->DeleteModelDataCache();
    interaction_->MakeModelDataCache(/*makeCurrent=*/true);
  }
}

}  // namespace ZELMOUNIT017
