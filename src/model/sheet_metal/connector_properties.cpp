/*
 * Keeps a connector's neutral factor in a kernel attribute on that connector. The constructor
 * looks the attribute up and copies its version and factor into members; the getter and the
 * comparison then use those members alone, while the setter updates the member and writes through
 * to the kernel. Values are read by field name but written by field index, so both depend on the
 * layout set in FillAttDefForm.
 */
#include "model/sheet_metal/connector_properties.h"

#include <vector>

#include "corvane/attribute.h"
#include "foundation/tolerance.h"
#include "gyx/types.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "toolkit/items.h"

namespace ZELMOUNIT017 {
namespace {

// The values must follow the order of the fields list in FillAttDefForm: "real" stands third
// there, hence 2. Reordering one side alone would send writes to the wrong field.
enum ConnectorPropertiesField : int {
  kVersionField = 0,
  kIntegerField = 1,
  kRealField = 2,
  kStringField = 3,
};

bool IsUnset(double factor) {
  return IsLinearEqual(factor, ConnectorProperties::kUnsetNeutralFactor);
}

}  // namespace

ConnectorProperties::ConnectorProperties(Interaction* interaction, Tag connector)
    : interaction_(interaction), connector_(connector) {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  std::vector<Tag> attributes;
  if (!kernel.EntityGetAttribs(connector_, interaction_->GetConnectorPropertiesAttDefTag(),
                               attributes)) {
    return;
  }
  // Several attributes cannot be told apart, so none of them is believed.
  if (attributes.size() > 1) kernel.EntitiesDelete(attributes);
  if (attributes.size() != 1) return;
  attribute_ = attributes.front();

  std::vector<int> versions;
  // A missing, multiple or non-positive version is ignored, leaving version_ at kCurrentVersion.
  if (kernel.AttribGetNamedInts(attribute_, "version", versions) && versions.size() == 1 &&
      versions.front() > 0) {
    version_ = versions.front();
  }
  std::vector<double> factors;
  if (kernel.AttribGetNamedDoubles(attribute_, GetDoubleFieldName(), factors) && !factors.empty()) {
    neutralFactor_ = factors[GetNeutralFactorDoubleIndex()];
  }
}

bool ConnectorProperties::GetConnectorNeutralFactor(double& factor) const {
  if (IsUnset(neutralFactor_)) return false;
  factor = neutralFactor_;
  return true;
}

bool ConnectorProperties::SetConnectorNeutralFactor(double factor) {
  neutralFactor_ = factor;
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  // Only a newly made attribute gets a version written; an existing one keeps its stored version
  // and has just its factor replaced.
  if (attribute_ == kNullTag) {
    Tag made = kNullTag;
    ToolkitAttribCreateEmpty(interaction_->GetInterfaceVersion(), connector_,
                             interaction_->GetConnectorPropertiesAttDefTag(), made);
    version_ = kCurrentVersion;
    if (made == kNullTag) return false;
    attribute_ = made;
    kernel.AttribSetInts(attribute_, kVersionField, {kCurrentVersion});
  }
  return kernel.AttribSetDoubles(attribute_, kRealField, {factor});
}

bool ConnectorProperties::CompareReadWriteData(const ConnectorProperties& other,
                                               bool compareVersion) const {
  // A nearly unset factor on the other side is snapped to exactly -1, so it equals the default of
  // an object that found no attribute. Set factors are compared without tolerance: 0.44 and
  // 0.4400001 differ.
  const double others = IsUnset(other.neutralFactor_) ? kUnsetNeutralFactor : other.neutralFactor_;
  if (others != neutralFactor_) return false;
  return !compareVersion || version_ == other.version_;
}

void ConnectorProperties::FillAttDefForm(SLB_ATTDEF_sf_s& form) {
  form = {.name = GetAttDefName(),
          .attrib_class = SLB_ATTRIB_class_data_c,
          .owner_classes = {GYX_CLASS_joint},
          .fields = {{SLB_field_integer_c, "version"},
                     {SLB_field_integer_c, "integer"},
                     {SLB_field_double_c, GetDoubleFieldName()},
                     {SLB_field_string_c, "string"}}};
}

void ConnectorProperties::TestDelete() { interaction_->GetSLBUtils().EntityDelete(attribute_); }

}  // namespace ZELMOUNIT017
