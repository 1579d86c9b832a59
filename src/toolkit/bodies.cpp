#include "toolkit/bodies.h"

#include <memory>

#include "gyx/modelling.h"
#include "toolkit/wrapper_support.h"

namespace ZELMOUNIT017 {
namespace {

using namespace wrapping;

bool BodyHasRelations(int version, Tag body, std::vector<GYX_relation_type> types) {
  const GYX_ENTITY_ask_relations_o_s options{.behaviour = GetToolkitVersion(version),
                                             .types = std::move(types)};
  GYX_ENTITY_ask_relations_r_s found;
  return !GYX_ENTITY_ask_relations({&body, 1}, options, &found) && !found.types.empty();
}

}  // namespace

GYX_error ToolkitBodyAddConstruction(int version, Tag body, Tag construction) {
  const KernelJournalGuard journal("GYX_BODY_add_construction");
  return GYX_BODY_add_construction(body, construction, OptionsFor(version));
}

GYX_error ToolkitBodyAskConstruction(int version, Tag body, GYX_BODY_ask_construction_o_s options,
                                     Tags& constructions) {
  Owned<Tag> found;
  const GYX_error error = JournalledIfVerbose("GYX_BODY_ask_construction", [&] {
    return GYX_BODY_ask_construction(body, ForVersion(options, version), &found.count, &found.data);
  });
  if (!error) constructions = found.ToVector();
  return error;
}

GYX_error ToolkitBodyIsConstruction(int version, Tag body, bool& isConstruction, Tag& parent) {
  return JournalledIfVerbose("GYX_BODY_is_construction", [&] {
    return GYX_BODY_is_construction(body, OptionsFor(version), &isConstruction, &parent);
  });
}

GYX_error ToolkitBodyContractConstruction(int version, Tag body) {
  const KernelJournalGuard journal("GYX_BODY_contract_constr");
  return GYX_BODY_contract_constr(body, OptionsFor(version));
}

bool ToolkitBodyDisjoin(Tag body, const GYX_options_s& options, Tags& pieces) {
  const KernelJournalGuard journal("GYX_BODY_disjoin");
  Owned<Tag> found;
  if (GYX_BODY_disjoin(body, options, &found.count, &found.data)) return false;
  Append(pieces, found);
  return true;
}

Tag ToolkitBodyRejoin(const Tags& bodies) {
  const KernelJournalGuard journal("GYX_BODY_rejoin");
  Tag body = kNullTag;
  return GYX_BODY_rejoin(bodies, &body) ? kNullTag : body;
}

GYX_error ToolkitBodyExtractRelations(int version, Tag body,
                                      GYX_BODY_extract_relations_o_s options) {
  const KernelJournalGuard journal("GYX_BODY_extract_relations");
  return GYX_BODY_extract_relations(body, ForVersion(std::move(options), version));
}

GYX_error ToolkitBodyRestoreRelations(int version, Tag body, GYX_options_s options) {
  const KernelJournalGuard journal("GYX_BODY_restore_relations");
  return GYX_BODY_restore_relations(body, ForVersion(options, version));
}

GYX_error ToolkitBodyHasRelations(int version, Tag body, GYX_relations_state& state) {
  return GYX_BODY_has_relations(body, OptionsFor(version), &state);
}

GYX_error ToolkitBodyIsPasteTool(int version, Tag body, GYX_options_s options, bool& isTool) {
  return GYX_BODY_is_paste_tool(body, ForVersion(options, version), &isTool);
}

GYX_error ToolkitEntityRemoveRelation(int version, Tag entity, GYX_relation_type type) {
  return GYX_ENTITY_remove_relation(entity, type, OptionsFor(version));
}

bool ToolkitEntityRepairRelations(int version, const Tags& entities, std::vector<int>& repaired,
                                  ResultType& result) {
  if (entities.empty()) {
    result = ResultTypeBadInput;
    return false;
  }
  const auto flags = std::make_unique<bool[]>(entities.size());
  const GYX_error error = Journalled("GYX_ENTITY_repair_relations", [&] {
    return GYX_ENTITY_repair_relations(entities, OptionsFor(version), flags.get());
  });
  if (!ReportFailure(error, &result)) return false;
  repaired.assign(flags.get(), flags.get() + entities.size());
  return std::ranges::any_of(repaired, std::identity());
}

bool ToolkitIsLabelledBlendBody(int version, Tag body) {
  return BodyHasRelations(version, body, {GYX_relation_blend_c});
}

bool ToolkitIsLabelledChamferBody(int version, Tag body) {
  return BodyHasRelations(version, body, {GYX_relation_chamfer_c});
}

bool ToolkitIsCoiControlBody(int version, Tag body) {
  return BodyHasRelations(version, body, {GYX_relation_coincident_c});
}

bool ToolkitIsOffsetBody(int version, Tag body) {
  return BodyHasRelations(version, body, {GYX_relation_aligned_offset_c, GYX_relation_offset_c});
}

bool ToolkitIsLaminarEdgeControlBody(int version, Tag body) {
  return BodyHasRelations(version, body, {GYX_relation_edge_offset_c});
}

bool ToolkitIsSheetMetalBody(int version, Tag body) {
  return BodyHasRelations(version, body, {GYX_relation_sheet_metal_c});
}

bool ToolkitIsFeatureBody(int version, Tag body) {
  return BodyHasRelations(version, body, {GYX_relation_feature_c});
}

}  // namespace ZELMOUNIT017
