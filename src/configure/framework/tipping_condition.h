#pragma once

#include <vector>

#include "cache/chamfer_data_unit.h"
#include "configure/framework/configure_rule.h"
#include "foundation/ref_def_pair.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

// How a seed touches the support about which it may tip.
enum TippingConditionType : int {
  TippingConditionTypeTangentTopols = 0,   // Along tangent topologies.
  TippingConditionTypeConnectedTopol = 1,  // Through one topology, such as a contact vertex.
};

// How the blend entities of two paired tipping conditions are laid out.
enum OffsetBlendConfigurationType : int {
  OffsetBlendConfigurationTypeNone = 0,
  OffsetBlendConfigurationTypeFirst = 1,
  OffsetBlendConfigurationTypeSecond = 2,
};

// Configure algorithm 2's record of one way in which a seed rests on its support and may tip, with
// what that algorithm decided and made for it. Two conditions are the same condition when their
// type, connected topology and tangent topologies agree; the seed is not compared.
class TippingCondition {
 public:
  static TippingCondition CreateTippingCondition(const RefDefPair& seed,
                                                 const std::vector<RefDefPair>& tangentTopols);
  static TippingCondition CreateTippingCondition(const RefDefPair& seed, Tag connectedTopol,
                                                 bool findVirtualVertexForUnstableVertex = true);

  bool operator==(const TippingCondition& other) const;

  TippingConditionType GetType() const { return type_; }
  Tag GetConnectedTopol() const { return connectedTopol_; }
  // The seed itself until told otherwise.
  RefDefPair GetSupportingRefDef() const { return supportingRefDef_; }
  void SetSupportingRefDef(const RefDefPair& pair) { supportingRefDef_ = pair; }
  void SetSeedRefDefPair(const RefDefPair& pair) { seed_ = pair; }
  const RefDefPair& GetSeedRefDefPair() const { return seed_; }
  bool GetFindVirtualVertexForUnstableVertex() const { return findVirtualVertex_; }

  bool IntentIsToAttempt() const { return intent_ == kAttempt; }
  bool IntentIsNotToAttempt() const { return intent_ == kDoNotAttempt; }
  void SetIntentIsToAttempt() { intent_ = kAttempt; }
  void SetIntentIsNotToAttempt() { intent_ = kDoNotAttempt; }

  ChamferDataUnit::OffsetChamferConfigurationType GetOffsetChamferType() const {
    return offsetChamferType_;
  }
  void SetOffsetChamferType(ChamferDataUnit::OffsetChamferConfigurationType type) {
    offsetChamferType_ = type;
  }
  OffsetBlendConfigurationType GetOffsetBlendType() const { return offsetBlendType_; }
  void SetOffsetBlendType(OffsetBlendConfigurationType type) { offsetBlendType_ = type; }
  Tag GetBlendEntity() const { return blendEntity_; }
  void SetBlendEntity(Tag entity) { blendEntity_ = entity; }

  const std::vector<RefDefPair>& GetTangentTopols() const { return tangentTopols_; }
  const std::vector<RefDefPair>& GetReferenceEntities() const { return referenceEntities_; }
  void SetReferenceEntities(const std::vector<RefDefPair>& pairs) { referenceEntities_ = pairs; }
  // The rules that configure made for the condition.
  std::vector<ConfigureRule>& GetCreatedRules() { return createdRules_; }
  void SetCreatedRules(const std::vector<ConfigureRule>& rules) { createdRules_ = rules; }

 private:
  enum Intent : int { kAttempt = 0, kDoNotAttempt = 1 };

  TippingCondition() = default;

  RefDefPair seed_;
  TippingConditionType type_ = TippingConditionTypeTangentTopols;
  Tag connectedTopol_ = kNullTag;
  RefDefPair supportingRefDef_;
  Intent intent_ = kAttempt;
  bool findVirtualVertex_ = true;
  ChamferDataUnit::OffsetChamferConfigurationType offsetChamferType_ =
      ChamferDataUnit::OffsetChamferConfigurationType::kNone;
  OffsetBlendConfigurationType offsetBlendType_ = OffsetBlendConfigurationTypeNone;
  Tag blendEntity_ = kNullTag;
  std::vector<RefDefPair> tangentTopols_;
  std::vector<RefDefPair> referenceEntities_;
  std::vector<ConfigureRule> createdRules_;
};

}  // namespace ZELMOUNIT017
