// Sheet-metal thickness faces at the end of each level: a recorded face that is due either stays
// rigid to its plate, or its plate is held by rules. A face waits one level while complex features
// that configure does not ignore depend on it.

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "configure/algorithm1/configure_manager.h"
#include "configure/framework/configure_found_data.h"
#include "io/unit_access_data.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "toolkit/offsets.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {

namespace {

bool IsPlaneOrCylinder(const SLBUtils& utils, Tag face) {
  const EntityClass geometry = utils.GetGeometryData(face);
  return geometry == EntityClass::kPlane || geometry == EntityClass::kCylinder;
}

}  // namespace

// A face without dependent complex features counts as ignored, since all_of on an empty list is
// true. Otherwise one feature that is neither null nor in handledProceduralFeatures_ is enough to
// answer false.
bool ConfigureManager::AreComplexFeaturesOfFaceIgnored(Tag face) {
  Interaction* interaction = GetInteraction();
  std::vector<Tag> features;
  interaction->EntityGetDependentComplexFeatures(face, features);
  // A remain-variational face also answers for its own complex feature, which the dependents query
  // is not relied on to list. A null tag here passes the test below.
  if (interaction->TopolIsRemainVariational(face)) {
    features.push_back(interaction->TopolGetComplexFeature(face));
  }
  return std::all_of(features.begin(), features.end(), [this](Tag feature) {
    return feature == kNullTag || handledProceduralFeatures_.count(feature) > 0;
  });
}

// Judges the recorded faces by age, collects the outcomes per plate and applies them after the
// loop. At level 3, a face recorded at 3 is left alone, one recorded at 2 is decided only if its
// complex features are ignored, and one recorded at 1 is decided either way. A decided face loses
// its record, including when it ends up neither rigid nor held by rules.
void ConfigureManager::ProcessNonRigidThicknessFaces(int level) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  std::map<Tag, std::vector<Tag>> rigidFaces;
  std::map<Tag, int> plateLevels;
  std::map<Tag, std::vector<Tag>> ruleFaces;
  RefDefPairs seeds;
  std::set<Tag> decided;
  // A coincident face that was not recorded itself counts as level 0, so from level 2 on it cannot
  // hold its group back.
  auto recordedLevel = [this](Tag face) {
    auto found = nonRigidThicknessFaceLevels_.find(face);
    return found == nonRigidThicknessFaceLevels_.end() ? 0 : found->second;
  };
  // Dependent complex features are allowed here because the waiting rule below deals with them.
  // Found objects are left out, and coincident partners in the found data are tested too.
  auto thicknessTest = [this](Tag face, Tag plate) {
    return IsThicknessFacePureEnoughToBeRigidToPlate(face, plate, false, true, false);
  };

  // The loop erases entries, for a group several at once, so it walks a copy to keep its iterators
  // valid.
  const NonRigidThicknessFaceLevels recorded = nonRigidThicknessFaceLevels_;
  for (const auto& [face, faceLevel] : recorded) {
    // A group is handled whole when its first recorded member comes up; the others are skipped
    // here.
    if (decided.count(face)) continue;
    const Tag plate = interaction->FaceGetPlate(face);
    std::vector<Tag> group;
    ToolkitFaceCollectCoincident(interaction->GetVersion(), face, group, true, true);
    if (group.empty()) {
      const bool ignored = AreComplexFeaturesOfFaceIgnored(face);
      if (!ignored && faceLevel == level - 1) continue;  // It waits for the next level.
      if (faceLevel != level) {
        if (thicknessTest(face, plate)) {
          // This second test counts found objects, which the first did not. A face that passes the
          // first and fails this one cannot be rigid, but a plane or cylinder can still be held by
          // rules.
          if (IsPureZELMOEntity(face, true, nullptr, true, plate, true, false)) {
            rigidFaces[plate].push_back(face);
            plateLevels[plate] = faceLevel;
          } else if (IsPlaneOrCylinder(utils, face)) {
            ruleFaces[plate].push_back(face);
          }
        }
        nonRigidThicknessFaceLevels_.erase(face);
      }
      // Seeding does not depend on age: a face recorded at this level keeps its record and still
      // seeds rules.
      if (ignored) seeds.push_back({face, nullptr});
      decided.insert(face);
      continue;
    }

    // One member that is not due keeps the whole group back, so coincident faces never get
    // different outcomes. Ignored members seed rules even then.
    bool heldBack = false;
    for (Tag member : group) {
      const bool ignored = AreComplexFeaturesOfFaceIgnored(member);
      if (ignored) seeds.push_back({member, nullptr});
      const int memberLevel = recordedLevel(member);
      if (memberLevel == level || (memberLevel == level - 1 && !ignored)) heldBack = true;
    }
    // Marked before the held-back test, so that another member does not bring the same group up
    // again at this level. The records stay, and the group returns at the next one.
    decided.insert(group.begin(), group.end());
    if (heldBack) continue;
    bool rigid = std::all_of(group.begin(), group.end(),
                             [&](Tag member) { return thicknessTest(member, plate); });
    // Keeps the first answer, since the loop below overwrites rigid. A group that passed the
    // thickness test but is impure with its coincident faces can get rules; one that failed the
    // thickness test gets none.
    const bool tested = rigid;
    for (size_t i = 0; rigid && i < group.size(); ++i) {
      std::set<Tag> impure;
      rigid = IsPureIncludingCoincidentFaces(group[i], impure, true, true, true, true, false,
                                             nullptr, plate);
    }
    if (rigid) {
      std::vector<Tag>& faces = rigidFaces[plate];
      faces.insert(faces.end(), group.begin(), group.end());
      // Must be read before the records are erased below, or the level would come back as 0.
      plateLevels[plate] = recordedLevel(group.front());
    } else if (tested && IsPlaneOrCylinder(utils, group.front())) {
      std::vector<Tag>& faces = ruleFaces[plate];
      faces.insert(faces.end(), group.begin(), group.end());
    }
    for (Tag member : group) nonRigidThicknessFaceLevels_.erase(member);
    if (!rigid) MarkOffsetAndCoincidentFoundDataImpure(group);
  }

  AddRigidThicknessFacePlates(rigidFaces, plateLevels);
  AddThicknessFaceRules(ruleFaces, level);
  GenerateEntityRules(seeds);
}

void ConfigureManager::AddRigidThicknessFacePlates(
    const std::map<Tag, std::vector<Tag>>& rigidFaces, const std::map<Tag, int>& plateLevels) {
  UnitAccessData& debug = GetInteraction()->GetUnitAccessData();
  for (const auto& [plate, faces] : rigidFaces) {
    auto noted = plateLevels.find(plate);
    // One record per plate carries all its rigid faces, which is why they are collected first.
    ConfigureFoundData record(ConfigureFoundDataTypePlate, plate, false,
                              noted == plateLevels.end() ? 0 : noted->second);
    record.GetPlateData().SetWasFoundViaLayerFace(false);
    for (Tag face : faces) {
      record.GetPlateData().AddRigidPlateThicknessFace(face);
      debug.nonRigidThicknessFaces.insert(face);
    }
    GetFoundData().AddData(record);
  }
}

// Plates are taken from the highest record order down. With propagationLevel_ 4, a plate without a
// record has key (5, 0) and comes before plates with keys (2, 1) and (2, 0), in that order.
void ConfigureManager::AddThicknessFaceRules(const std::map<Tag, std::vector<Tag>>& ruleFaces,
                                             int level) {
  std::vector<Tag> plates;
  for (const auto& [plate, faces] : ruleFaces) plates.push_back(plate);
  std::sort(plates.begin(), plates.end(),
            [this](Tag a, Tag b) { return PlateRecordOrderLessThan(a, b); });
  const int version = GetInteraction()->GetVersion();
  for (auto plate = plates.rbegin(); plate != plates.rend(); ++plate) {
    // The insert runs only for a plate without a fixed layer face, so the set holds just the
    // plates given this rule and none gets it twice over later levels.
    if (!HasFixedLayerFace(*plate) && doNotMovePlates_.insert(*plate).second) {
      ConfigureRule rule(RefDefPair{*plate, nullptr}, RuleTypeDoNotMove, Vec(), level);
      rule.SetExternallyVisible(false);
      AddConfigureRule(rule);
    }
    std::vector<Tag> firstLayer;
    ToolkitPlateAskLayerFacesBySide(version, *plate, &firstLayer, nullptr);
    // Without a first-side layer face there is nothing to tie to, but a do-not-move rule made
    // above stays.
    if (firstLayer.empty()) continue;
    for (Tag face : ruleFaces.at(*plate)) {
      ConfigureRule rule({RefDefPair{face, nullptr}, RefDefPair{firstLayer.front(), nullptr}},
                         RuleTypeKeepRigid, Vec(), level);
      rule.SetExternallyVisible(false);
      AddConfigureRule(rule);
    }
  }
}

bool ConfigureManager::PlateRecordOrderLessThan(Tag first, Tag second) const {
  auto key = [this](Tag plate) {
    auto record = plateRecords_.find(plate);
    if (record == plateRecords_.end()) return std::pair<int, int>{propagationLevel_ + 1, 0};
    return std::pair<int, int>{record->second.GetFirstValue(), record->second.GetSecondValue()};
  };
  return key(first) < key(second);
}

bool ConfigureManager::HasFixedLayerFace(Tag plate) {
  std::vector<Tag> first;
  std::vector<Tag> second;
  ToolkitPlateAskLayerFacesBySide(GetInteraction()->GetVersion(), plate, &first, &second);
  first.insert(first.end(), second.begin(), second.end());
  return std::any_of(first.begin(), first.end(), [this](Tag face) {
    return fixedReferenceCache_.IsFixed(RefDefPair{face, nullptr});
  });
}

// The cheap refusals come first, then the dependent blends, then the partners recorded as
// coincident in the found data. The first failure settles the answer.
bool ConfigureManager::IsThicknessFacePureEnoughToBeRigidToPlate(
    Tag face, Tag plate, bool includeFoundObjects, bool allowDependentComplexFeatures,
    bool skipFoundDataPartners) {
  Interaction* interaction = GetInteraction();
  std::vector<Reference*> references;
  Reference::FindInteractionReferences(interaction, face, references);
  bool ok = references.empty() ||
            references.front()->GetBehaviour() != ReferenceBehaviourPositioning;
  ok = ok && IsPureZELMOEntity(face, includeFoundObjects, nullptr, true, plate, true, true) &&
       !IsInitialSeedEntity(face);
  if (ok && !allowDependentComplexFeatures) {
    ok = !interaction->EntityHasDependentComplexFeature(face);
  }
  if (ok && interaction->TopolHasComplexFeature(face) &&
      interaction->TopolIsRemainVariational(face)) {
    ok = false;
  }
  if (ok && interaction->EntityIsBlend(face)) ok = false;
  if (ok) {
    std::vector<Tag> blends;
    interaction->EntityGetDependentBlends(face, blends);
    for (Tag blend : blends) {
      if (!IsPureZELMOEntity(blend, includeFoundObjects, nullptr, true, plate, true, false)) {
        ok = false;
        break;
      }
    }
  }
  if (!ok || skipFoundDataPartners) return ok;
  const ConfigureFoundData* record = GetFoundData().FindCoincidentControlData(face);
  if (!record) return ok;
  for (Tag partner : record->GetEntityData()) {
    if (!ok) break;
    if (partner == face) continue;
    if (interaction->FaceIsThicknessFace(partner)) {
      // A partner is measured against its own plate. The last argument stops it from following its
      // partners in turn; two faces of one record would otherwise call each other without end.
      ok = IsThicknessFacePureEnoughToBeRigidToPlate(partner, interaction->FaceGetPlate(partner),
                                                     includeFoundObjects,
                                                     allowDependentComplexFeatures, true);
    } else {
      ok = IsPureZELMOEntity(partner, includeFoundObjects, nullptr, true, kNullTag, false, false);
    }
  }
  return ok;
}

}  // namespace ZELMOUNIT017
