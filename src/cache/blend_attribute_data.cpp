/*
 * Keeps a blend face's radius change behaviour in a kernel attribute, with a cached copy in the
 * record. Construction finds the attribute by the interaction's definition and reads the version
 * before it trusts the value. A change goes through Write or Erase, and the cache follows only
 * when that step succeeded. Reading goes by field name and writing by field number, so both sets
 * of constants must match the field list in the descriptor.
 */
#include "cache/blend_attribute_data.h"

#include <algorithm>

#include "corvane/attribute.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "toolkit/items.h"

namespace ZELMOUNIT017 {
namespace {

constexpr int kCurrentVersion = 1;

constexpr int kVersionField = 0;
constexpr int kIntegersField = 1;
constexpr char kVersionFieldName[] = "version";
constexpr char kIntegersFieldName[] = "integers";

// 0 unless the field holds exactly one value.
int ReadSingleInt(const SLBUtils& utils, Tag attribute, const char* field) {
  std::vector<int> values;
  return utils.AttribGetNamedInts(attribute, field, values) && values.size() == 1 ? values[0] : 0;
}

}  // namespace

void BlendAttributeData::FillAttDefDescriptor(SLB_ATTDEF_sf_s& form) {
  form = {.name = GetAttDefName(),
          .attrib_class = SLB_ATTRIB_class_data_c,
          .owner_classes = {SLB_CLASS_face},
          .fields = {{SLB_field_integer_c, kVersionFieldName},
                     {SLB_field_integer_c, kIntegersFieldName},
                     {SLB_field_double_c, "doubles"},
                     {SLB_field_string_c, "strings"}}};
}

BlendAttributeData::BlendAttributeData(Interaction* interaction, Tag face)
    : interaction_(interaction), face_(face) {
  FindAttribute();
  if (attribute_ == kNullTag) return;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // A negative stored version counts as 0. Any version other than 1 leaves the behaviour at none
  // here, and makes Write and Erase refuse the attribute.
  version_ = std::max(ReadSingleInt(utils, attribute_, kVersionFieldName), 0);
  if (version_ != kCurrentVersion) return;
  behaviour_ = static_cast<BlendRadiusChangeBehaviourType>(
      ReadSingleInt(utils, attribute_, kIntegersFieldName));
}

void BlendAttributeData::FindAttribute() {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  if (!utils.IsFace(face_)) return;
  // The null definition would match the attributes of every definition.
  const Tag definition = interaction_->GetBlendAttDefTag();
  if (definition == kNullTag) return;

  std::vector<Tag> attributes;
  utils.EntityGetAttribs(face_, definition, attributes);
  if (attributes.size() == 1) attribute_ = attributes.front();
  // Several matches are all deleted and attribute_ stays null, so the next Write starts with a new
  // one.
  if (attributes.size() > 1) utils.EntitiesDelete(attributes);
}

bool BlendAttributeData::SetRadiusChangeBehaviourType(BlendRadiusChangeBehaviourType behaviour) {
  if (!interaction_->GetSLBUtils().IsFace(face_)) return false;
  // None is represented by the absence of the attribute, never by a stored value.
  const bool stored = behaviour == BlendRadiusChangeBehaviourTypeNone ? Erase() : Write(behaviour);
  if (stored) behaviour_ = behaviour;
  return stored;
}

bool BlendAttributeData::Write(BlendRadiusChangeBehaviourType behaviour) {
  if (attribute_ == kNullTag) {
    ToolkitAttribCreateEmpty(interaction_->GetVersion(), face_, interaction_->GetBlendAttDefTag(),
                             attribute_);
    // The new attribute is empty, so its version is set here and stored below along with the
    // value. An existing attribute keeps the version that was read from it.
    version_ = kCurrentVersion;
  }
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // The null test covers a creation that yielded no attribute.
  return attribute_ != kNullTag && version_ == kCurrentVersion &&
         utils.AttribSetInts(attribute_, kVersionField, {version_}) &&
         utils.AttribSetInts(attribute_, kIntegersField, {behaviour});
}

bool BlendAttributeData::Erase() {
  // Without an attribute the behaviour is already none, so this succeeds without a kernel call.
  if (attribute_ == kNullTag) return true;
  if (version_ != kCurrentVersion || !interaction_->GetSLBUtils().EntityDelete(attribute_)) {
    return false;
  }
  attribute_ = kNullTag;
  return true;
}

}  // namespace ZELMOUNIT017
