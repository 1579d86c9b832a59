#pragma once

// Asking for blends, and changing their radius, their order and their unders.

#include <vector>

#include "options/option_object.h"

struct GYXIdentifyBlendsOptions;

namespace ZELMOUNIT017 {

class BlendDataUnit;

struct IdentifyBlendsFields {
  bool labelled = true;
  bool unlabelled = true;       // Recognised by their geometry.
  bool useRadiusRatio = false;  // To choose between faces that could each be a blend on the other.
  IdentifyBlendsOptimiseChainType optimiseChainType = IdentifyBlendsOptimiseChainTypeNo;
  BlendRecognitionMethod recognitionMethod = BlendRecognitionMethodNormal;
};

class IdentifyBlendsOptions final : public OptionObject<IdentifyBlendsOptions, IdentifyBlendsFields,
                                                        ObjectTypeIdentifyBlendsOptions> {
 public:
  using OptionObject::OptionObject;
  static const Table& GetSettingTable();

  bool GetIdentifyLabelledBlends() const { return fields_.labelled; }
  void SetIdentifyLabelledBlends(bool value) { Change(&Fields::labelled, value); }
  bool GetIdentifyUnLabelledBlends() const { return fields_.unlabelled; }
  void SetIdentifyUnLabelledBlends(bool value) { Change(&Fields::unlabelled, value); }
  bool GetUseRadiusRatioForMutualDependency() const { return fields_.useRadiusRatio; }
  void SetUseRadiusRatioForMutualDependency(bool value) { Change(&Fields::useRadiusRatio, value); }
  IdentifyBlendsOptimiseChainType GetOptimiseChainType() const { return fields_.optimiseChainType; }
  void SetOptimiseChainType(IdentifyBlendsOptimiseChainType value) {
    Change(&Fields::optimiseChainType, value);
  }
  BlendRecognitionMethod GetBlendRecognitionMethod() const { return fields_.recognitionMethod; }
  void SetBlendRecognitionMethod(BlendRecognitionMethod value) {
    Change(&Fields::recognitionMethod, value);
  }

  // Writes these settings into a record, and leaves the rest of it alone.
  void GetOptions(GYXIdentifyBlendsOptions& record) const;
};

class ReorderBlendsOptions final
    : public OptionObject<ReorderBlendsOptions, NoFields, ObjectTypeReorderBlendsOptions> {
 public:
  using OptionObject::OptionObject;
};

// Where `overs` roll on `unders`, remakes both so that `unders` roll on `overs`.
ResultType DoReorderBlends(Interaction* interaction, const std::vector<Tag>& overs,
                           const std::vector<Tag>& unders, const ReorderBlendsOptions& options);

// Makes each record's face the blend that the record describes, and has all that hangs on it
// follow.
ResultType DoCreateBlends(Interaction* interaction, const std::vector<BlendDataUnit>& blends);

// Whether the faces can take a new radius together. BadInput for one that is no blend. Of a wall,
// the set must hold all of one side and nothing of the other: else OffsetBlendsNotTogether.
ResultType CheckBlendRadiusFaces(Interaction* interaction, const std::vector<Tag>& faces);

// Configures, solves and updates at once. Any status but Updated comes with a result other than Ok.
UpdateStatus DoChangeBlendRadius(Interaction* interaction, const std::vector<Tag>& faces,
                                 double radius, ResultType& result);

}  // namespace ZELMOUNIT017
