#pragma once

// What the model data cache knows about whole bodies. Most bodies store no relation of most kinds,
// and knowing so spares a question for each of their entities.

#include <map>

#include "cache/boolean_data_type.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

class Interaction;

// Whether a body, or a construction body of it, stores anything of a kind. Each is asked once, and
// a question that fails counts as no.
class BodyInformation {
 public:
  struct Facts {
    BooleanDataType offsets = BooleanDataType::kUnknown;
    BooleanDataType coiControls = BooleanDataType::kUnknown;
    BooleanDataType laminarEdgeControls = BooleanDataType::kUnknown;
    BooleanDataType sheetMetal = BooleanDataType::kUnknown;
    BooleanDataType features = BooleanDataType::kUnknown;
    BooleanDataType blendLabels = BooleanDataType::kUnknown;
    BooleanDataType chamferLabels = BooleanDataType::kUnknown;
    BooleanDataType rigid = BooleanDataType::kUnknown;

    bool operator==(const Facts&) const = default;
  };

  BodyInformation(Interaction* interaction, ZELMOBody body)
      : interaction_(interaction), body_(body) {}

  bool IsOffsetBody();
  bool IsCoiControlBody();
  bool IsLaminarEdgeControlBody();
  bool IsSheetMetalBody();
  bool IsFeatureBody();
  bool IsLabelledBlendBody();
  bool IsLabelledChamferBody();
  // It moves as one piece, with a body coordinate system.
  bool IsRigidBody();

  void SetLabelledBlendBody(bool labelled) { facts_.blendLabels = ToFact(labelled); }

  bool TestCheckInformation(const Facts& expected) const { return facts_ == expected; }

 private:
  bool AskToolkit(BooleanDataType& fact, bool (*question)(int version, Tag body));

  Interaction* interaction_;
  ZELMOBody body_;
  Facts facts_;
};

// Members that take an entity answer for its parent body.
class BodyInformationMap {
 public:
  explicit BodyInformationMap(Interaction* interaction) : interaction_(interaction) {}

  BodyInformation& GetOrMakeBodyInformation(ZELMOBody body);
  void Clear() { bodies_.clear(); }

  bool EntityIsOffsetBody(Tag entity) { return Of(entity).IsOffsetBody(); }
  bool EntityIsCoiControlBody(Tag entity) { return Of(entity).IsCoiControlBody(); }
  bool EntityIsLaminarEdgeControlBody(Tag entity) { return Of(entity).IsLaminarEdgeControlBody(); }
  bool EntityIsSheetMetalBody(Tag entity) { return Of(entity).IsSheetMetalBody(); }
  bool EntityIsFeatureBody(Tag entity) { return Of(entity).IsFeatureBody(); }
  bool EntityIsLabelledBlendBody(Tag entity) { return Of(entity).IsLabelledBlendBody(); }
  bool EntityIsRigidBody(Tag entity) { return Of(entity).IsRigidBody(); }
  void EntitySetLabelledBlendBody(Tag entity, bool labelled) {
    Of(entity).SetLabelledBlendBody(labelled);
  }

  bool IsFeatureBody(ZELMOBody body) { return GetOrMakeBodyInformation(body).IsFeatureBody(); }
  bool IsSheetMetalBody(ZELMOBody body) {
    return GetOrMakeBodyInformation(body).IsSheetMetalBody();
  }
  // Among the bodies that have been asked about, for whatever reason.
  int CountSheetMetalBodies();

 private:
  BodyInformation& Of(Tag entity);

  Interaction* interaction_;
  std::map<ZELMOBody, BodyInformation> bodies_;
};

}  // namespace ZELMOUNIT017
