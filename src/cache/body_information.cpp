/*
 * Answers questions about whole bodies and keeps each answer in the body's Facts, so that later
 * questions about its entities cost only a lookup. The map finds the parent body of an entity and
 * makes its record on first use.
 */
#include "cache/body_information.h"

#include "session/interaction.h"
#include "toolkit/bodies.h"

namespace ZELMOUNIT017 {

bool BodyInformation::AskToolkit(BooleanDataType& fact, bool (*question)(int version, Tag body)) {
  return AskOnce(fact, [&] { return question(interaction_->GetVersion(), body_.GetTag()); });
}

bool BodyInformation::IsOffsetBody() { return AskToolkit(facts_.offsets, ToolkitIsOffsetBody); }

bool BodyInformation::IsCoiControlBody() {
  return AskToolkit(facts_.coiControls, ToolkitIsCoiControlBody);
}

bool BodyInformation::IsLaminarEdgeControlBody() {
  return AskToolkit(facts_.laminarEdgeControls, ToolkitIsLaminarEdgeControlBody);
}

bool BodyInformation::IsSheetMetalBody() {
  return AskToolkit(facts_.sheetMetal, ToolkitIsSheetMetalBody);
}

bool BodyInformation::IsFeatureBody() { return AskToolkit(facts_.features, ToolkitIsFeatureBody); }

bool BodyInformation::IsLabelledBlendBody() {
  return AskToolkit(facts_.blendLabels, ToolkitIsLabelledBlendBody);
}

bool BodyInformation::IsLabelledChamferBody() {
  return AskToolkit(facts_.chamferLabels, ToolkitIsLabelledChamferBody);
}

bool BodyInformation::IsRigidBody() {
  // Asks the interaction rather than the toolkit, and lets the first edge speak for the whole
  // body.
  return AskOnce(facts_.rigid, [&] {
    return interaction_->IsEntityInBodyWithBodyCoordinateSystem(body_.GetFirstEdge());
  });
}

BodyInformation& BodyInformationMap::GetOrMakeBodyInformation(ZELMOBody body) {
  // An existing record is left as it is, with its answers. References stay valid while other
  // bodies are added, until Clear().
  return bodies_.try_emplace(body, interaction_, body).first->second;
}

BodyInformation& BodyInformationMap::Of(Tag entity) {
  return GetOrMakeBodyInformation(interaction_->EntityGetParentBody(entity));
}

int BodyInformationMap::CountSheetMetalBodies() {
  int count = 0;
  // May itself put the question to the toolkit, for bodies that were recorded for another reason.
  for (auto& [body, information] : bodies_) count += information.IsSheetMetalBody();
  return count;
}

}  // namespace ZELMOUNIT017
