#include "update/rpf_information.h"

#include "session/interaction.h"
#include "toolkit/features.h"

namespace ZELMOUNIT017 {
namespace {

struct CanonicalForm {
  int members = 0;
  int unders = 0;
};

CanonicalForm CanonicalFormOf(Interaction& interaction, Tag feature) {
  CanonicalForm form;
  ToolkitFeatAskNCanonical(interaction.GetVersion(), feature,
                           interaction.GetFeatureMultipleBodyParameters(feature), form.members,
                           form.unders);
  return form;
}

ResultType Enter(std::map<int, int>& entries, int label, int value) {
  return entries.emplace(label, value).second ? ResultTypeOk : ResultTypeDuplicate;
}

int LookUp(const std::map<int, int>& entries, int label, ResultType& result) {
  const auto entry = entries.find(label);
  result = entry == entries.end() ? ResultTypeBadInput : ResultTypeOk;
  return entry == entries.end() ? 0 : entry->second;
}

}  // namespace

// ---- RPFInformation

RPFInformation* RPFInformation::Create(Interaction* interaction, bool canonicalCountIsFree) {
  auto* information = new RPFInformation(interaction);
  information->fields_.canonicalCountIsFree = canonicalCountIsFree;
  information->NotifyCreated();
  return information;
}

void RPFInformation::Clear() {
  RPFInformationFields cleared;
  cleared.canonicalCountIsFree = fields_.canonicalCountIsFree;
  Modify() = cleared;
}

std::size_t RPFInformation::CollectFeatureLabels(Tag feature, std::set<int>& labels) const {
  if (feature == kNullTag) return 0;
  std::vector<Tag> members;
  std::vector<int> memberLabels;
  ToolkitFeatAskTopols(feature, GetInteraction()->GetFeatureMultipleBodyParameters(feature),
                       members, memberLabels);
  labels = {memberLabels.begin(), memberLabels.end()};
  return members.size();
}

void RPFInformation::SetTargetFeature(Tag feature) {
  if (feature == fields_.targetFeature) return;
  Modify().targetFeature = feature;
  CollectFeatureLabels(feature, fields_.targetLabels);
}

ResultType RPFInformation::CheckToolBody(const ZELMOBody& body, Tag& toolFeature) const {
  Interaction& interaction = *GetInteraction();
  if (body.GetPartition() != interaction.GetZELMOPartition() || !body.IsSheet()) {
    return ResultTypeWrongEntityKind;
  }

  std::vector<Tag> features;
  body.FindFeatures(0, interaction.GetFeatureMultipleBodyParameters(body), features);
  if (features.size() != 1 || ToolkitFeatAskIdentifier(features.front()) !=
                                  ToolkitFeatAskIdentifier(fields_.targetFeature)) {
    return ResultTypeFeatureMismatch;
  }
  toolFeature = features.front();

  const CanonicalForm target = CanonicalFormOf(interaction, fields_.targetFeature);
  const CanonicalForm tool = CanonicalFormOf(interaction, toolFeature);
  if (!fields_.canonicalCountIsFree && tool.members != target.members) {
    return ResultTypeCanonicalCountMismatch;
  }
  if (tool.unders != target.unders) return ResultTypeIncompatibleFaces;

  // All the faces of a closed tool must belong to the feature.
  const bool fits =
      body.HasSingleRegion(GetVersion()) || tool.members == body.GetFaces(GetVersion(), nullptr);
  return fits ? ResultTypeOk : ResultTypeWrongEntityKind;
}

void RPFInformation::SetToolBody(const ZELMOBody& body, ResultType& result) {
  Tag toolFeature = kNullTag;
  result = CheckToolBody(body, toolFeature);
  if (result != ResultTypeOk) return;

  std::set<int>& labels = Modify().toolLabels;
  const std::size_t memberCount = CollectFeatureLabels(toolFeature, labels);
  if (labels.size() != memberCount) {
    labels.clear();
    result = ResultTypeBadLabel;
    return;
  }
  fields_.toolBody = body;
  GetInteraction()->BodyProcessInput(body);
}

Tag RPFInformation::GetTargetLabelToolShell(int targetLabel, ResultType& result) const {
  return LookUp(fields_.toolShellOfTargetLabel, targetLabel, result);
}

void RPFInformation::SetTargetLabelToolShell(int targetLabel, Tag toolShell, ResultType& result) {
  result = fields_.targetLabels.contains(targetLabel)
               ? Enter(Modify().toolShellOfTargetLabel, targetLabel, toolShell)
               : ResultTypeBadLabel;
}

void RPFInformation::GetTargetToToolLabelRelationship(int targetLabel, int& toolLabel,
                                                      RPFLabelRelationshipType& type,
                                                      ResultType& result) const {
  toolLabel = LookUp(fields_.toolLabelOfTargetLabel, targetLabel, result);
  if (result == ResultTypeOk) type = RPFLabelRelationshipTypeReplace;
}

void RPFInformation::SetTargetToToolLabelRelationship(int targetLabel, int toolLabel,
                                                      RPFLabelRelationshipType type,
                                                      ResultType& result) {
  if (!fields_.targetLabels.contains(targetLabel) || !fields_.toolLabels.contains(toolLabel)) {
    result = ResultTypeBadLabel;
  } else if (type != RPFLabelRelationshipTypeReplace) {
    result = ResultTypeNotSupported;
  } else {
    result = Enter(Modify().toolLabelOfTargetLabel, targetLabel, toolLabel);
  }
}

// ---- FeatureProcedureRecreateCallbackInformation

FeatureProcedureRecreateCallbackInformation* FeatureProcedureRecreateCallbackInformation::Create(
    Interaction* interaction) {
  if (!interaction) return nullptr;
  auto* information = new FeatureProcedureRecreateCallbackInformation(interaction);
  information->NotifyCreated();
  return information;
}

bool FeatureProcedureRecreateCallbackInformation::GetFeatureXform(Tag feature,
                                                                  Xform& transform) const {
  const auto entry = fields_.transforms.find(feature);
  if (entry == fields_.transforms.end()) return false;
  transform = entry->second;
  return true;
}

}  // namespace ZELMOUNIT017
