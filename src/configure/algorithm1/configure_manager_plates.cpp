// Sheet-metal plates in the collection. A plate reached through a layer face moves with it, and
// its border faces and joints are followed; a plate reached only through a thickness face waits
// on the potential-fixed list, and is fixed a level later unless something reaches it first.

#include <map>
#include <set>
#include <vector>

#include "configure/algorithm1/configure_manager.h"
#include "configure/framework/configure_found_data.h"
#include "io/unit_access_data.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/features.h"
#include "toolkit/items.h"
#include "toolkit/plate_pairs.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {

// Gathers what moves with one seed, which may be a plate or one of its faces; other entities
// return ResultTypeOk with nothing done. A layer seed, or a plate neither fixed nor listed, goes
// to ProcessPlateThroughLayerFace unless its record is complete. Another seed on a fixed or listed
// plate just notes that entity. Both routes end by offering neighbouring plates to the
// potential-fixed list.
ResultType ConfigureManager::AddPlateData(int level, const RefDefPair& seed,
                                          RefDefPairs& expansion, RefDefPairs& related,
                                          bool includeFoundObjects) {
  Interaction* interaction = GetInteraction();
  const int version = interaction->GetVersion();
  const SLBUtils& utils = interaction->GetSLBUtils();
  const Tag entity = seed.entity;
  // A fixed entity ends the work here, except while an operation changes sheet-metal thickness;
  // then fixed entities are taken through the plate handling as well.
  if (!GetOperationsManager()->HasOperationOfType(OperationTypeChangeSheetMetalThickness) &&
      fixedReferenceCache_.IsFixed({entity, nullptr})) {
    return ResultTypeOk;
  }
  ResultType result = ResultTypeOk;
  Tag plate = kNullTag;
  if (utils.IsFace(entity)) {
    plate = interaction->FaceGetPlate(entity);
    if (plate == kNullTag) return ResultTypeOk;
    std::vector<Tag> layers;
    ToolkitPlateAskLayerFaces(version, plate, layers, &result);
    // Only planar plates are taken.
    if (!layers.empty() && utils.GetGeometryData(layers.front()) != EntityClass::kPlane) {
      return ResultTypeNotSupported;
    }
  } else if (ToolkitIsPlate(version, entity)) {
    plate = entity;
  } else {
    return ResultTypeOk;
  }

  // This must come before FindPlate below. A plate met for the first time through a thickness face
  // is listed here, is then found as listed, and so takes the branch that notes a single face
  // instead of moving the plate.
  if (!plateRecords_.count(plate)) AddPlateToPotentialFixList(plate, level, "AddPlateData");
  const bool layerSeed = utils.IsFace(entity) && interaction->FaceIsLayerFace(entity);
  int index = -1;
  const bool listed = potentialFixedPlateList_.FindPlate(plate, &index);
  // A barred plate without a record is the case where both parts can be false:
  // AddPlateToPotentialFixList refuses it, so it is neither fixed nor newly listed, and it goes on
  // to the second branch even without a layer seed.
  const bool fixedOrListed = fixedPlates_.count(plate) > 0 || listed;
  if (fixedOrListed && !layerSeed) {
    // A face already in the plate record was noted on an earlier visit, so a repeat adds no second
    // found data.
    if (!PlateRecordHasFace(plate, entity)) {
      ConfigureFoundData record(ConfigureFoundDataTypePlate, plate, false, level);
      record.GetPlateData().AddNonRigidPlateThicknessFace(entity);
      interaction->GetUnitAccessData().nonRigidThicknessFaces.insert(entity);
      // An emplace leaves an existing entry alone, so the level at which the face was first met is
      // kept: a face noted at level 2 and met again at level 4 stays at 2.
      nonRigidThicknessFaceLevels_.emplace(entity, level);
      AddFaceToPlateRecord(plate, entity, level);
      GetFoundData().AddData(record);
      result = ResultTypeOk;
    }
  } else if (!IsPlateRecordComplete(plate)) {
    result = ProcessPlateThroughLayerFace(index, includeFoundObjects, level, expansion, related,
                                          seed, "AddPlateData", plate, entity);
    // The record is asked after the call above, because that call writes the border faces into it;
    // an entity it has already covered needs no thickness-face data.
    if (!fixedOrListed && !layerSeed && !PlateRecordHasFace(plate, entity)) {
      result = AddPlateThicknessFaceData(plate, entity, includeFoundObjects, expansion, related,
                                         seed, level);
    }
  }
  // This runs whichever branch was taken, even when the record was already complete. A layer seed
  // passes kNullTag, which searches from the layer faces of both sides; any other seed searches
  // from itself alone.
  AddUnprocessedPlateNeighboursOntoPotentialFixList(plate, level,
                                                    layerSeed ? kNullTag : entity);
  return result;
}

void ConfigureManager::AddPlateToPotentialFixList(Tag plate, int level, const std::string&) {
  // Fixed and barred plates are turned away here, so callers may offer any plate without testing
  // it first.
  if (fixedPlates_.count(plate) || barredPlates_.count(plate)) return;
  potentialFixedPlateList_.AddPlate(plate, level);
}

void ConfigureManager::AddPlatesToPotentialFixList(const std::vector<Tag>& plates, int level,
                                                   const std::string& step) {
  for (Tag plate : plates) AddPlateToPotentialFixList(plate, level, step);
}

void ConfigureManager::TakePlateOffPotentialFixList(Tag plate, const std::string&) {
  // While the suspend flag is set the list stays as it is, so a plate being processed can still be
  // listed afterwards.
  if (!suspendPotentialListRemoval_) potentialFixedPlateList_.RemovePlate(plate);
}

// Takes up the plate listed at listIndex, or the plate argument if there is none. AddPlateData
// gets the index by looking up that same plate, so there the two agree; another caller must expect
// the listed plate to win.
ResultType ConfigureManager::ProcessPlateThroughLayerFace(int listIndex, bool includeFoundObjects,
                                                          int level, RefDefPairs& expansion,
                                                          RefDefPairs& related,
                                                          const RefDefPair& seed,
                                                          const std::string& step, Tag plate,
                                                          Tag seedFace) {
  // Without a listed plate at the index, the plate given is the one taken up.
  PotentialFixedPlateList::Entry entry;
  if (potentialFixedPlateList_.GetPlate(listIndex, entry)) {
    // The entry is a local copy, so the tag stays valid when the next line changes the list.
    plate = entry.first;
    TakePlateOffPotentialFixList(plate, step);
  }
  return AddPlateFoundDataFromLayerFace(plate, includeFoundObjects, level, expansion, related,
                                        seed, seedFace);
}

// Records a plate as moving as a whole: border faces become non-rigid thickness faces, the layer
// faces of both sides are expanded, and joints are passed to AddConnectorData. The record is
// marked complete at the end.
ResultType ConfigureManager::AddPlateFoundDataFromLayerFace(Tag plate, bool includeFoundObjects,
                                                            int level, RefDefPairs& expansion,
                                                            RefDefPairs& related,
                                                            const RefDefPair& seed, Tag) {
  Interaction* interaction = GetInteraction();
  const int version = interaction->GetVersion();
  ConfigureFoundData record(ConfigureFoundDataTypePlate, plate, false, level);
  record.GetPlateData().SetWasFoundViaLayerFace(true);
  ResultType result = ResultTypeOk;
  std::vector<Tag> borders;
  ToolkitPlateAskBorderFaces(version, plate, &borders, &result);
  for (Tag face : borders) {
    // Faces noted by an earlier thickness-face visit are left out. If border face A came first and
    // the plate has borders A, B, C and D, this pass notes and expands B, C and D.
    if (!PlateRecordHasFace(plate, face)) {
      record.GetPlateData().AddNonRigidPlateThicknessFace(face);
      interaction->GetUnitAccessData().nonRigidThicknessFaces.insert(face);
      ExpandEntityToRefDefPairs({face, nullptr}, expansion, true);
      AddToRelatedList(face, seed.instance, related);
      nonRigidThicknessFaceLevels_.emplace(face, level);
    }
    AddFaceToPlateRecord(plate, face, level);
  }
  GetFoundData().AddData(record);

  std::vector<Tag> first;
  std::vector<Tag> second;
  ToolkitPlateAskLayerFacesBySide(version, plate, &first, &second);
  // The two sides are joined into one list because both layer faces go with the plate, whichever
  // side the seed was on.
  first.insert(first.end(), second.begin(), second.end());
  for (Tag face : first) {
    ExpandEntityToRefDefPairs({face, nullptr}, expansion, true);
    AddToRelatedList(face, seed.instance, related);
  }
  std::vector<Tag> joints;
  ToolkitPlateAskJoints(version, plate, &joints);
  for (Tag joint : joints) {
    AddConnectorData(level, joint, expansion, related, includeFoundObjects, plate, nullptr);
  }
  // From here on AddPlateData does not process the plate through a layer face again, and the
  // neighbour search no longer offers it to the potential-fixed list.
  MarkPlateRecordComplete(plate, level);
  return result;
}

// Notes the complete border of a plate, not just the face that was reached, and expands those
// faces. Layer faces and joints are not followed and the record is not marked complete, so a later
// layer face can still take the plate up.
ResultType ConfigureManager::AddPlateThicknessFaceData(Tag plate, Tag, bool,
                                                       RefDefPairs& expansion,
                                                       RefDefPairs& related,
                                                       const RefDefPair& seed, int level) {
  Interaction* interaction = GetInteraction();
  ConfigureFoundData record(ConfigureFoundDataTypePlate, plate, false, level);
  std::vector<Tag> borders;
  ToolkitPlateAskBorderFaces(interaction->GetVersion(), plate, &borders);
  for (Tag face : borders) {
    record.GetPlateData().AddNonRigidPlateThicknessFace(face);
    interaction->GetUnitAccessData().nonRigidThicknessFaces.insert(face);
    nonRigidThicknessFaceLevels_.emplace(face, level);
  }
  GetFoundData().AddData(record);
  for (Tag face : borders) {
    ExpandEntityToRefDefPairs({face, nullptr}, expansion, true);
    AddToRelatedList(face, seed.instance, related);
  }
  // A plate with a complete record is already moving, so it must not go back to waiting for a fix.
  if (!IsPlateRecordComplete(plate)) AddPlateToPotentialFixList(plate, level, "AddPlateData");
  AddFacesToPlateRecord(plate, borders, level);
  return ResultTypeOk;
}

// A plate without a record and a plate whose record holds faces but is unmarked both count as
// incomplete.
bool ConfigureManager::IsPlateRecordComplete(Tag plate) const {
  auto record = plateRecords_.find(plate);
  return record != plateRecords_.end() && record->second.IsMarked();
}

bool ConfigureManager::PlateRecordHasFace(Tag plate, Tag face) const {
  auto record = plateRecords_.find(plate);
  return record != plateRecords_.end() && record->second.ContainsFace(face);
}

void ConfigureManager::AddFaceToPlateRecord(Tag plate, Tag face, int level) {
  AddFacesToPlateRecord(plate, {face}, level);
}

void ConfigureManager::AddFacesToPlateRecord(Tag plate, const std::vector<Tag>& faces,
                                             int level) {
  auto record = plateRecords_.find(plate);
  // An existing record just gains faces; its level and order stay those of the first visit.
  if (record != plateRecords_.end()) {
    record->second.AddFaces(faces);
    return;
  }
  auto seen = savedPlateRecordValues_.find(plate);
  // Saved values win over the current ones. With {1, 3} saved, a plate met again at level 4 in
  // pass 7 gets level 1 and order 3; without saved values it gets 4 and 7.
  const auto [firstLevel, order] = seen != savedPlateRecordValues_.end()
                                       ? seen->second
                                       : std::pair<int, int>{level, passCounter_};
  PlateThicknessRecord made;
  made.SetValuesAndFaces(faces, firstLevel, order);
  plateRecords_.emplace(plate, made);
}

// Adds the incomplete plates at the other end of the joints to the set, without clearing it. Two
// joints leading to the same plate give one entry.
void ConfigureManager::CollectJoinedPlates(Tag plate, std::set<Tag>& plates, bool skipFoldedBack) {
  const int version = GetInteraction()->GetVersion();
  std::vector<Tag> joints;
  ToolkitPlateAskJoints(version, plate, &joints);
  for (Tag joint : joints) {
    Tag ends[2] = {kNullTag, kNullTag};
    ToolkitJointAskPlates(version, joint, &ends[0], &ends[1]);
    // With skipFoldedBack, a joint whose plates face each other contributes neither of its ends.
    if (skipFoldedBack && ToolkitJointPlatesFaceEachOther(version, joint)) continue;
    for (Tag other : ends) {
      if (other != kNullTag && other != plate && !IsPlateRecordComplete(other)) {
        plates.insert(other);
      }
    }
  }
}

// Finds neighbours through joints and through complex features. Without a face, joined plates are
// listed outright. With a face, a joined plate needs a feature on that face to reach it: if P is
// joined to Q and R and the feature has an under on Q alone, Q is listed and R is not.
void ConfigureManager::AddUnprocessedPlateNeighboursOntoPotentialFixList(Tag plate, int level,
                                                                         Tag face) {
  Interaction* interaction = GetInteraction();
  const int version = interaction->GetVersion();
  std::set<Tag> joined;
  CollectJoinedPlates(plate, joined, true);
  std::set<Tag> direct = face == kNullTag ? joined : std::set<Tag>();
  std::set<Tag> throughFeatures;

  std::vector<Tag> starts;
  if (face == kNullTag) {
    std::vector<Tag> second;
    ToolkitPlateAskLayerFacesBySide(version, plate, &starts, &second);
    starts.insert(starts.end(), second.begin(), second.end());
  } else {
    starts.push_back(face);
  }
  // A set, so a feature that depends on several start faces is asked for its unders once.
  std::set<Tag> features;
  for (Tag start : starts) {
    std::vector<Tag> dependent;
    interaction->EntityGetDependentComplexFeatures(start, dependent);
    features.insert(dependent.begin(), dependent.end());
  }
  std::vector<Tag> unders;
  for (Tag feature : features) {
    std::vector<Tag> own;
    ToolkitFeatAskUnders(feature, interaction->GetFeatureMultipleBodyParameters(feature), own);
    unders.insert(unders.end(), own.begin(), own.end());
  }
  std::map<Tag, bool> noted;  // By plate: reached through a layer face.
  for (Tag under : unders) {
    const Tag other = interaction->FaceGetPlate(under);
    if (other == kNullTag || other == plate) continue;
    // Once true the value stays true, so the order of the unders does not matter: a plate met
    // first by a thickness face and then by a layer face ends as true.
    noted[other] = noted[other] || interaction->FaceIsLayerFace(under);
  }
  for (const auto& [other, throughLayer] : noted) {
    // Plates in joined were already tested for completeness and facing. A plate outside it must
    // pass both tests here, and a thickness face of it is not enough.
    if (joined.count(other)) {
      direct.insert(other);
    } else if (throughLayer && !IsPlateRecordComplete(other) &&
               !ToolkitPlatePairFaceEachOther(version, plate, other)) {
      throughFeatures.insert(other);
    }
  }
  const std::string step = "AddUnprocessedPlateNeighboursOntoPotentialFixList";
  AddPlatesToPotentialFixList({direct.begin(), direct.end()}, level, step);
  AddPlatesToPotentialFixList({throughFeatures.begin(), throughFeatures.end()}, level, step);
}

}  // namespace ZELMOUNIT017
