#include "foundation/feature_properties.h"

#include <vector>

#include "corvane/attribute.h"
#include "gyx/types.h"
#include "kernel/slb_utils.h"
#include "toolkit/items.h"

namespace ZELMOUNIT017 {
namespace {

constexpr const char* kVersionFieldName = "version";
constexpr int kVersionField = 0;
constexpr int kIntegerField = 1;

// The content version that brought each value.
constexpr int kFirstFlagVersion = 1;
constexpr int kFindInclusionVersion = 2;
constexpr int kThirdFlagVersion = 3;
constexpr int kCurrentVersion = kThirdFlagVersion;

}  // namespace

const char* GetFeaturePropertiesAttDefName() { return "HARLUND/ZELMO_FEATURE_PROPERTIES"; }

const char* GetFeaturePropertiesIntegerFieldName() { return "integer"; }

void MakeFeaturePropertiesAttDefForm(SLB_ATTDEF_sf_s& form) {
  form = {.name = GetFeaturePropertiesAttDefName(),
          .attrib_class = SLB_ATTRIB_class_data_c,
          .owner_classes = {GYX_CLASS_feat},
          .fields = {{SLB_field_integer_c, kVersionFieldName},
                     {SLB_field_integer_c, GetFeaturePropertiesIntegerFieldName()},
                     {SLB_field_double_c, "real"},
                     {SLB_field_string_c, "string"}}};
}

FeaturePropertiesAttribData::FeaturePropertiesAttribData(Tag definition, int interfaceVersion,
                                                         Tag feature)
    : definition_(definition), interfaceVersion_(interfaceVersion), owner_(feature) {
  FindExistingAttribute();
  Read();
}

FeaturePropertiesAttribData FeaturePropertiesAttribData::FromAttribute(int interfaceVersion,
                                                                       Tag definition,
                                                                       Tag attribute) {
  const SLBUtils utils;
  FeaturePropertiesAttribData data(definition, interfaceVersion);
  if (utils.AttribGetAttDef(attribute) == definition) {
    data.attribute_ = attribute;
    data.owner_ = utils.AttribGetOwner(attribute);
    data.Read();
  }
  return data;
}

void FeaturePropertiesAttribData::FindExistingAttribute() {
  // To the kernel the null definition means every definition.
  if (definition_ == kNullTag) return;
  const SLBUtils utils;
  std::vector<Tag> attributes;
  utils.EntityGetAttribs(owner_, definition_, attributes);
  if (attributes.size() == 1) attribute_ = attributes.front();
  if (attributes.size() > 1) utils.EntitiesDelete(attributes);
}

void FeaturePropertiesAttribData::Read() {
  if (attribute_ == kNullTag) return;
  const SLBUtils utils;
  std::vector<int> versions, values;
  utils.AttribGetNamedInts(attribute_, kVersionFieldName, versions);
  utils.AttribGetNamedInts(attribute_, GetFeaturePropertiesIntegerFieldName(), values);
  values.resize(3);  // What is missing reads as 0, which is every default.

  if (versions.size() == 1 && versions.front() > 0) version_ = versions.front();
  firstFlag_ = values[0] == 1;
  if (version_ >= kFindInclusionVersion) findInclusion_ = FeatureFindInclusion{values[1]};
  if (version_ >= kThirdFlagVersion) thirdFlag_ = values[2] == 1;
}

bool FeaturePropertiesAttribData::SetFirstFlag(bool value) {
  firstFlag_ = value;
  return Write(kFirstFlagVersion);
}

bool FeaturePropertiesAttribData::SetFindInclusion(FeatureFindInclusion value) {
  if (attribute_ == kNullTag) {
    if (value == FeatureFindInclusion::kAsOptionsSay) return true;
    if (!CreateAttribute()) return false;
  }
  findInclusion_ = value;
  return Write(kFindInclusionVersion);
}

bool FeaturePropertiesAttribData::SetThirdFlag(bool value) {
  thirdFlag_ = value;
  return Write(kThirdFlagVersion);
}

bool FeaturePropertiesAttribData::CreateAttribute() {
  if (ToolkitAttribCreateEmpty(interfaceVersion_, owner_, definition_, attribute_) !=
      GYX_ERROR_none_c) {
    attribute_ = kNullTag;
    return false;
  }
  return WriteVersion(kCurrentVersion);
}

bool FeaturePropertiesAttribData::Write(int neededVersion) {
  if (attribute_ == kNullTag && !CreateAttribute()) return false;
  if (!WriteIntegers()) return false;
  // The first flag is read whatever the version says.
  const bool isReadable = neededVersion == kFirstFlagVersion || version_ >= neededVersion;
  return isReadable || WriteVersion(neededVersion);
}

bool FeaturePropertiesAttribData::WriteIntegers() const {
  return SLBUtils().AttribSetInts(attribute_, kIntegerField,
                                  {firstFlag_, static_cast<int>(findInclusion_), thirdFlag_});
}

bool FeaturePropertiesAttribData::WriteVersion(int version) {
  version_ = version;
  return SLBUtils().AttribSetInts(attribute_, kVersionField, {version});
}

bool FeaturePropertiesAttribData::CompareReadWriteData(const FeaturePropertiesAttribData& other,
                                                       bool compareVersion) const {
  return firstFlag_ == other.firstFlag_ && findInclusion_ == other.findInclusion_ &&
         thirdFlag_ == other.thirdFlag_ && (!compareVersion || version_ == other.version_);
}

}  // namespace ZELMOUNIT017
