#include "configure/framework/dependency_connections.h"

#include <algorithm>

#include "configure/framework/configure_connection.h"
#include "configure/framework/dependent_chamfer_connection.h"
#include "model/sheet_metal/contour_flange.h"
#include "session/interaction.h"
#include "update/face_change_operation.h"
#include "update/face_changer.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

namespace {

void AppendSet(const std::set<Tag>& tags, std::vector<Tag>& to) {
  to.insert(to.end(), tags.begin(), tags.end());
}

std::set<Tag> EntitiesOf(const PatternPosition& position) {
  std::vector<Tag> entities;
  PatternPosition::GetEntitiesOfPosition(position, entities, false);
  return {entities.begin(), entities.end()};
}

}  // namespace

// ---- Contour-flange master dependencies ----

ContourFlangeMasterDependency::ContourFlangeMasterDependency(Interaction* interaction,
                                                             const std::vector<Tag>& masterFaces,
                                                             const std::vector<Tag>& dependentFaces,
                                                             const Position& position)
    : FaceGroupDependency(ConfigureConnectionTypeContourFlangeMasterDependency),
      interfaceVersion_(interaction ? interaction->GetInterfaceVersion() : 0),
      masterFaces_(masterFaces.begin(), masterFaces.end()),
      dependentFaces_(dependentFaces.begin(), dependentFaces.end()),
      position_(position) {
  if (!interaction || !position.first) return;
  if (position.second.second == position.first->GetNumRows()) return;
  for (const Tag face : dependentFaces) {
    if (interaction->FaceIsLayerFace(face)) dependentLayerFaces_.insert(face);
  }
}

bool ContourFlangeMasterDependency::IsThicknessRowDependency() const {
  return position_.first && position_.second.second == position_.first->GetNumRows();
}

void ContourFlangeMasterDependency::GetConnectionEntities(std::vector<Tag>& entities) const {
  AppendSet(masterFaces_, entities);
  AppendSet(dependentFaces_, entities);
}

void ContourFlangeMasterDependency::GetAllMasterFaces(std::vector<Tag>& faces) const {
  AppendSet(masterFaces_, faces);
  AppendSet(IsThicknessRowDependency() ? dependentFaces_ : dependentLayerFaces_, faces);
}

bool ContourFlangeMasterDependency::ConfigureConnectionGetNextSteps(Tag entity,
                                                                    std::vector<Tag>& nextEntities,
                                                                    ConfigureManager2*) const {
  if (masterFaces_.contains(entity)) {
    AppendSet(dependentFaces_, nextEntities);
  } else if (dependentFaces_.contains(entity) &&
             (IsThicknessRowDependency() || dependentLayerFaces_.contains(entity))) {
    AppendSet(masterFaces_, nextEntities);
  }
  return true;
}

void ContourFlangeMasterDependency::CopyToArray(ConfigureConnectionArray* array) const {
  array->AddContourFlangeMasterDependency(new ContourFlangeMasterDependency(*this));
}

// ---- Corner thickness faces ----

CornerThicknessFaceConnection::CornerThicknessFaceConnection(const Label& label,
                                                             const std::vector<Tag>& first,
                                                             const std::vector<Tag>& middle,
                                                             const std::vector<Tag>* third)
    : FaceGroupDependency(ConfigureConnectionTypeCornerThicknessFace),
      label_(label),
      first_(first),
      firstSet_(first.begin(), first.end()),
      middle_(middle),
      middleSet_(middle.begin(), middle.end()) {
  if (!third) return;
  third_ = *third;
  thirdSet_.insert(third->begin(), third->end());
}

bool CornerThicknessFaceConnection::GetOppositeLabel(Label& label) const {
  if (third_.empty()) return false;
  label = {label_.first, -label_.second};
  return true;
}

void CornerThicknessFaceConnection::GetConnectionEntities(std::vector<Tag>& entities) const {
  entities.insert(entities.end(), first_.begin(), first_.end());
  entities.insert(entities.end(), middle_.begin(), middle_.end());
  entities.insert(entities.end(), third_.begin(), third_.end());
}

bool CornerThicknessFaceConnection::ConfigureConnectionGetNextSteps(Tag entity,
                                                                    std::vector<Tag>& nextEntities,
                                                                    ConfigureManager2*) const {
  if (firstSet_.contains(entity)) {
    nextEntities.insert(nextEntities.end(), middle_.begin(), middle_.end());
  } else if (middleSet_.contains(entity)) {
    nextEntities.insert(nextEntities.end(), first_.begin(), first_.end());
    nextEntities.insert(nextEntities.end(), third_.begin(), third_.end());
  } else if (thirdSet_.contains(entity)) {
    nextEntities.insert(nextEntities.end(), middle_.begin(), middle_.end());
  }
  return true;
}

void CornerThicknessFaceConnection::CopyToArray(ConfigureConnectionArray* array) const {
  array->AddCornerThicknessFaceConnection(new CornerThicknessFaceConnection(*this));
}

// ---- Pattern positions ----

PatternPositionConfigureConnection::PatternPositionConfigureConnection(
    int interfaceVersion, const PatternPosition& master, const PatternPosition& dependent)
    : FaceGroupDependency(ConfigureConnectionTypeFacePatternMasterDependency),
      interfaceVersion_(interfaceVersion),
      dependent_(dependent),
      master_(master),
      masterEntities_(EntitiesOf(master)),
      dependentEntities_(EntitiesOf(dependent)) {}

PatternPositionConfigureConnection* PatternPositionConfigureConnection::Create(
    int interfaceVersion, const PatternPosition& master, const PatternPosition& dependent) {
  const auto usable = [](const PatternPosition& position) {
    std::vector<Tag> entities;
    PatternPosition::GetEntitiesOfPosition(position, entities, false);
    return !entities.empty() && entities.front() != kNullTag;
  };
  if (!usable(master) || !usable(dependent)) return nullptr;
  return new PatternPositionConfigureConnection(interfaceVersion, master, dependent);
}

void PatternPositionConfigureConnection::GetAllDependentFaces(std::set<Tag>& faces) const {
  faces.insert(dependentEntities_.begin(), dependentEntities_.end());
}

void PatternPositionConfigureConnection::GetConnectionEntities(std::vector<Tag>& entities) const {
  AppendSet(masterEntities_, entities);
  AppendSet(dependentEntities_, entities);
}

bool PatternPositionConfigureConnection::ConfigureConnectionGetNextSteps(
    Tag entity, std::vector<Tag>& nextEntities, ConfigureManager2*) const {
  if (masterEntities_.contains(entity)) {
    AppendSet(dependentEntities_, nextEntities);
  } else if (dependentEntities_.contains(entity)) {
    AppendSet(masterEntities_, nextEntities);
  }
  return true;
}

void PatternPositionConfigureConnection::CopyToArray(ConfigureConnectionArray* array) const {
  array->AddPatternPositionConfigureConnection(new PatternPositionConfigureConnection(*this));
}

// ---- Dependent chamfers ----

DependentChamferConnection::DependentChamferConnection(const ChamferDataUnit& chamfer)
    : NewConfigureConnection(ConfigureConnectionTypeDependentChamfer), chamfer_(chamfer) {}

void DependentChamferConnection::GetConnectionEntities(std::vector<Tag>& entities) const {
  entities.push_back(chamfer_.GetChamferEntity());
}

void DependentChamferConnection::GetAllMasterFaces(std::vector<Tag>& faces) const {
  std::vector<Tag> unders;
  chamfer_.GetFlatUnders(unders);
  faces.insert(faces.end(), unders.begin(), unders.end());
}

void DependentChamferConnection::ConfigureConnectionGYXPropagationWithoutDependentOperations(
    FaceChanger&, Tag, GYXFaceChangeOperationData*, std::vector<Tag>&,
    std::vector<GYXFaceChangeOperationData*>&, ConfigureConnectionArray&, FaceGroups&,
    FaceGroups&) const {}

void DependentChamferConnection::ConfigureConnectionGYXPropagationWithoutChainOperations(
    FaceChanger& changer, Tag face, GYXFaceChangeOperationData*, std::vector<Tag>& newFaces,
    std::vector<GYXFaceChangeOperationData*>& newOperations, ConfigureConnectionArray& connections,
    FaceGroups&, FaceGroups& dependentFaces) const {
  const UpdateManager* update = changer.GetUpdateManager();
  Tag chamfer = kNullTag;
  if (!update || !update->GetOwningProfileOrSelf(chamfer_.GetChamferEntity(), chamfer) ||
      chamfer == kNullTag || !connections.IsPropagationTarget(chamfer)) {
    return;
  }
  newFaces.push_back(chamfer);
  newOperations.push_back(
      GYXFaceChangeOperationData::CreateDependentChamferOperation(changer, false, &chamfer_));
  AddTagToTagSetMap(dependentFaces, face, chamfer);

  Interaction* interaction = changer.GetInteraction();
  if (interaction && interaction->IsSupportingOffsetChamferConstructions() &&
      chamfer_.GetOffsetChamferConfiguration() ==
          ChamferDataUnit::OffsetChamferConfigurationType::kDependent) {
    GYXFaceChangeOperationData::CreateDependentOffsetChamferOperation(
        changer, chamfer_, newFaces, newOperations, dependentFaces);
  }
}

bool DependentChamferConnection::ConfigureConnectionGetNextSteps(Tag,
                                                                 std::vector<Tag>& nextEntities,
                                                                 ConfigureManager2*) const {
  nextEntities.push_back(chamfer_.GetChamferEntity());
  return true;
}

bool DependentChamferConnection::ConfigureConnectionIsConfigured(Solver*) const { return false; }

bool DependentChamferConnection::IsRelaxed(Interaction*) const { return false; }

bool DependentChamferConnection::IsRedundancySearchConnection() const { return false; }

void DependentChamferConnection::CopyToArray(ConfigureConnectionArray* array) const {
  // The copy in another array starts afresh from the chamfer's record.
  array->AddDependentChamferConnection(new DependentChamferConnection(chamfer_));
}

bool DependentChamferConnection::MapSweptDependentChamferConnections(UpdateManager& update) {
  return chamfer_.MapToSweptFacesIfEntitiesAreProfileEdges(update);
}

}  // namespace ZELMOUNIT017
