// The attribute definitions of labelled geometry, what is common to all labels, and the groups that
// tie zero-length edges to their curves.

#include <algorithm>

#include "corvane/attribute.h"
#include "corvane/entity.h"
#include "corvane/group.h"
#include "corvane/topology.h"
#include "kernel/kernel_calls.h"
#include "kernel/label_fields.h"
#include "kernel/slb_utils.h"
#include "kernel/slb_utils_state.h"

using namespace ZELMOUNIT017;
using namespace ZELMOUNIT017::kernel_calls;

namespace {

constexpr int kLabelVersion = 1;

constexpr SLB_class kCurveLabelOwners[] = {SLB_CLASS_curve, SLB_CLASS_edge, SLB_CLASS_point,
                                           SLB_CLASS_vertex, SLB_CLASS_body};
constexpr SLB_class kOffsetGroupOwners[] = {SLB_CLASS_group};
constexpr SLB_class kZeroLengthGroupOwners[] = {SLB_CLASS_curve, SLB_CLASS_edge, SLB_CLASS_group};

// The owners are a view of one of the constant arrays above, which last as long as the table.
struct Definition {
  const char* name;
  std::span<const SLB_class> owners;
};

// In the order of SLBUtilsState::Label.
constexpr Definition kDefinitions[] = {
    {"HARLUND/ZELMO_ELLIPSEDATA", kCurveLabelOwners},
    {"HARLUND/ZELMO_CONICDATA", kCurveLabelOwners},
    {"HARLUND/ZELMO_BCURVEDATA", kCurveLabelOwners},
    {"HARLUND/ZELMO_OFFSETCURVEDATA", kCurveLabelOwners},
    {"HARLUND/ZELMO_CIRCLEDATA", kCurveLabelOwners},
    {"HARLUND/ZELMO_OFFSETCURVEGROUP", kOffsetGroupOwners},
    {"HARLUND/ZELMO_ZEROLENGTHEDGE_GROUP", kZeroLengthGroupOwners},
};

// The fields are listed in the order of LabelField, because labels are read and written by those
// numbers and not by these names.
SLB_ATTDEF_sf_s ToForm(const Definition& definition) {
  return {.name = definition.name,
          .attrib_class = SLB_ATTRIB_class_data_c,
          .owner_classes = {definition.owners.begin(), definition.owners.end()},
          .fields = {{SLB_field_integer_c, "version"},
                     {SLB_field_integer_c, "integers"},
                     {SLB_field_double_c, "doubles"},
                     {SLB_field_string_c, "strings"}}};
}

// Gives the null tag when no member matches, and the first in the kernel's order when several do.
template <typename Predicate>
Tag FirstMember(Tag group, Predicate wanted) {
  const std::vector<Tag> members = AskList(SLB_GROUP_ask_entities, group);
  const auto found = std::ranges::find_if(members, wanted);
  return found == members.end() ? kNullTag : *found;
}

}  // namespace

// ---- Definitions and attributes

Tag SLBUtilsState::FindAttDef(Label label) {
  // A label's value is the index of its row, so the table needs exactly kLabelCount rows.
  static_assert(std::size(kDefinitions) == kLabelCount);
  const int index = static_cast<int>(label);
  Tag& definition = definitions_[index];
  // Only a definition that was found is remembered. While the entry is null each call searches by
  // name again, so a definition that turns up later is still noticed.
  if (definition == kNullTag) definition = utils_.AttDefFind(kDefinitions[index].name);
  return definition;
}

// Creates the definition only after the search by name has failed, and stores it in the same
// cache, so that later calls of FindAttDef return it at once.
Tag SLBUtilsState::FindOrCreateAttDef(Label label) {
  if (const Tag definition = FindAttDef(label)) return definition;
  const int index = static_cast<int>(label);
  return definitions_[index] = utils_.AttDefCreate(ToForm(kDefinitions[index]));
}

// Only looks, and never creates the definition. If there is none, the null tag is what
// EntityGetFirstAttrib is given.
Tag SLBUtilsState::GetAttrib(Tag entity, Label label) {
  return utils_.EntityGetFirstAttrib(entity, FindAttDef(label));
}

Tag SLBUtilsState::FindOrCreateAttrib(Tag entity, Label label) {
  Tag attrib = GetAttrib(entity, label);
  // The version is written only when the label is new, so an existing label keeps its own. The
  // other fields are left to the caller. The label of an offset curve group goes without a
  // version.
  if (attrib == kNullTag && utils_.AttribCreateEmpty(entity, FindOrCreateAttDef(label), attrib) &&
      label != Label::kOffsetCurveGroup) {
    utils_.AttribSetInts(attrib, kLabelVersionField, {kLabelVersion});
  }
  return attrib;
}

// ---- Curve labels of any kind

bool SLBUtilsState::HasLabelledData(Tag entity) {
  return std::ranges::any_of(kCurveLabels,
                             [&](Label label) { return GetAttrib(entity, label) != kNullTag; });
}

bool SLBUtilsState::GetLabelledData(Tag geometry, LabelledData& data) {
  Tag attrib = kNullTag;
  // The loop does not stop at the first hit, so of several labels the last in kCurveLabels is the
  // one that is read.
  for (Label label : kCurveLabels) {
    if (const Tag found = GetAttrib(geometry, label)) attrib = found;
  }
  if (attrib == kNullTag) return false;
  // Assigning the whole struct also resets the other fields, so nothing from an earlier read
  // remains if one of the reads below fails and ends the chain.
  data = {.definition = utils_.AttribGetAttDef(attrib)};
  return utils_.AttribGetInts(attrib, kLabelVersionField, data.version) &&
         utils_.AttribGetInts(attrib, kLabelIntegersField, data.integers) &&
         utils_.AttribGetDoubles(attrib, kLabelDoublesField, data.doubles) &&
         utils_.AttribGetString(attrib, kLabelStringsField, data.strings);
}

// Reuses a label of the same definition if the geometry has one, so a second call overwrites the
// first instead of adding another label. The chain ends at the first step that fails, and fields
// written before it keep their new values.
bool SLBUtilsState::SetLabelledData(Tag geometry, const LabelledData& data) {
  Tag attrib = utils_.EntityGetFirstAttrib(geometry, data.definition);
  return (attrib != kNullTag || utils_.AttribCreateEmpty(geometry, data.definition, attrib)) &&
         utils_.AttribSetInts(attrib, kLabelVersionField, data.version) &&
         utils_.AttribSetInts(attrib, kLabelIntegersField, data.integers) &&
         utils_.AttribSetDoubles(attrib, kLabelDoublesField, data.doubles) &&
         Ok(SLB_ATTRIB_set_string(attrib, kLabelStringsField, data.strings.c_str()));
}

bool SLBUtilsState::RemoveLabelledData(Tag geometry) {
  bool removed = false;
  // The |= evaluates its right side each time, so a label of every kind is looked for even after
  // one has been deleted.
  for (Label label : kCurveLabels) removed |= utils_.EntityDelete(GetAttrib(geometry, label));
  return removed;
}

// Gives the owning body only if the curve is labelled, the body is a minimum body and this is the
// only curve in it. In every other case the result is a null body.
ZELMOBody SLBUtilsState::GetLabelledCurveHolder(Tag curve) {
  if (!HasLabelledData(curve)) return {};
  const ZELMOBody owner = GetOwningBody(curve);
  if (owner.IsNull() || owner.GetType() != SLB_BODY_type_minimum_c) return {};
  std::vector<Tag> curves = AskList(SLB_PART_ask_geoms, owner.GetTag());
  // Points and other geometry in the body do not count against it, so they are dropped before the
  // comparison.
  std::erase_if(curves, [&](Tag geometry) { return !utils_.IsCurve(geometry); });
  return curves == std::vector{curve} ? owner : ZELMOBody();
}

Tag SLBUtilsState::FindLabelledGroup(Tag entity, Tag definition) {
  // No group can carry a definition that does not exist, so the kernel is not asked for groups at
  // all.
  if (definition == kNullTag) return kNullTag;
  std::vector<Tag> attribs;
  for (Tag group : AskList(SLB_ENTITY_ask_owning_groups, entity)) {
    // A group counts only with exactly one attribute of the definition, and the first such group
    // is returned.
    if (utils_.EntityGetAttribs(group, definition, attribs) && attribs.size() == 1) return group;
  }
  return kNullTag;
}

// ---- Zero-length edges

bool SLBUtilsState::MakeZeroLengthEdgeGroup(Tag part, Tag edge, Tag curve) {
  const Tag group = utils_.GroupCreateFromEntities(part, {edge, curve});
  // The label is what FindZeroLengthEdgeGroup goes by. A group without it could not be found
  // again, so its absence makes the result false.
  return group != kNullTag && FindOrCreateAttrib(group, Label::kZeroLengthEdgeGroup) != kNullTag;
}

// Works from the edge or from the curve, since both are members of the group.
Tag SLBUtilsState::FindZeroLengthEdgeGroup(Tag entity) {
  return FindLabelledGroup(entity, GetZeroLengthEdgeGroupAttDef());
}

// True means that the edge is in such a group. The curve can still come back null if the group has
// no curve among its members.
bool SLBUtilsState::GetZeroLengthEdgeCurve(Tag edge, Tag* curve) {
  const Tag group = FindZeroLengthEdgeGroup(edge);
  if (group == kNullTag) return false;
  if (curve) *curve = FirstMember(group, [&](Tag member) { return utils_.IsCurve(member); });
  return true;
}

// The same lookup from the curve's side, where the member wanted is the edge. A null pointer asks
// only whether there is a group.
bool SLBUtilsState::GetZeroLengthEdgeOfCurve(Tag curve, Tag* edge) {
  const Tag group = FindZeroLengthEdgeGroup(curve);
  if (group == kNullTag) return false;
  if (edge) *edge = FirstMember(group, [&](Tag member) { return utils_.IsEdge(member); });
  return true;
}
