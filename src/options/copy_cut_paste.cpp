/*
 * Takes faces into a tool body by copy or cut, and pastes such a tool into a target. DoCopyFaces
 * and DoCutFaces follow one path: the options become a toolkit record, the partition is added, the
 * model makes the tool, and PlaceTool turns the outcome into an instance or a failure. DoPasteBody
 * works on bodies that exist already and gives back a result alone. The option classes translate
 * their fields in GetGYXOptions, so the toolkit's own values stay out of the stored settings.
 */
#include "options/copy_cut_paste.h"

#include "model/references/instance.h"
#include "options/setting_forms.h"
#include "toolkit/call_frame.h"
#include "update/model.h"

namespace ZELMOUNIT017 {
namespace {

// A type other than add or subtract falls through to the toolkit's default.
GYX_paste_type ToToolkit(PasteType type) {
  if (type == PasteTypeAdd) return GYX_paste_add_c;
  return type == PasteTypeSubtract ? GYX_paste_subtract_c : GYX_paste_default_c;
}

// The instance is cleared first, so a caller finds null after a failure and not an old pointer.
ResultType PlaceTool(Interaction* interaction, GYX_error error, Tag tool, Instance*& instance) {
  instance = nullptr;
  // The null tag is tested before the error, and the order decides the answer: an error with no
  // tool gives Failure, while the same error with a tool gives the result mapped from it. In
  // neither case is an instance made.
  if (tool == kNullTag) return ResultTypeFailure;
  if (error) return ToolkitErrorToResult(error);
  instance = Instance::Create(interaction, ZELMOBody(tool));
  return instance ? ResultTypeOk : ResultTypeFailure;
}

}  // namespace

auto CutOptions::GetSettingTable() -> const Table& {
  static const Table table = {
      {"reportMethods", &Fields::reportMethods, AsFlag(false), Exactly},
      {nullptr, &Fields::methods, DeleteMethods::Form, Exactly},
      {"healAction", &Fields::healAction, AsName, Exactly},
      {"includeDependentBlends", &Fields::includeDependentBlends, AsFlag(true), Exactly},
  };
  return table;
}

void CutOptions::SetHealAction(CutOptionsHealAction action) {
  Fields& fields = Modify();
  if (action == CutOptionsHealActionAuto || action == CutOptionsHealActionLaminar) {
    fields.healAction = action;
  }
}

ResultType CutOptions::SetMappings(const std::vector<int>& mappings,
                                   const std::vector<int>& methods) {
  // Two empty lists are accepted and clear the stored pair. With mappings {4} and no methods the
  // call returns here, before Modify, and the old pair stays.
  if (mappings.empty() != methods.empty()) return ResultTypeBadInput;
  Modify().methods = {mappings, methods};
  return ResultTypeOk;
}

// Leaves the partition unset, because it is an argument of the operation and not an option;
// DoCutFaces fills it in.
GYX_FACE_cut_o_s CutOptions::GetGYXOptions() const {
  const bool laminar = fields_.healAction == CutOptionsHealActionLaminar;
  return {
      .report_methods = fields_.reportMethods ? GYX_report_methods_yes_c : GYX_report_methods_no_c,
      .mappings = fields_.methods.mappings,
      .methods = fields_.methods.methods,
      .heal = laminar ? GYX_heal_laminar_c : GYX_heal_auto_c,
      .include_dependent_blends = fields_.includeDependentBlends};
}

auto PasteOptions::GetSettingTable() -> const Table& {
  static const Table table = {
      {"pasteType", &Fields::type, AsName, Exactly},
      {"pasteReblend", &Fields::reblend, AsFlag(true), Exactly},
  };
  return table;
}

void PasteOptions::SetPasteType(PasteType type) {
  if (type == PasteTypeDefault || type == PasteTypeAdd || type == PasteTypeSubtract) {
    Change(&Fields::type, type);
  }
}

GYX_BODY_paste_o_s PasteOptions::GetGYXOptions() const {
  return {.type = ToToolkit(fields_.type),
          .reblend = fields_.reblend ? GYX_paste_reblend_yes_c : GYX_paste_reblend_no_c};
}

ResultType DoCopyFaces(Interaction* interaction, const std::vector<Tag>& faces, Tag partition,
                       const CopyOptions& options, Instance*& instance) {
  GYX_FACE_copy_o_s record = options.GetGYXOptions();
  record.partition = partition;
  // Starts as null so that PlaceTool can tell that no tool was made.
  Tag tool = kNullTag;
  GYX_ENTITY_track_r_s tracking;
  const GYX_error error = Model::FaceCopy(interaction, faces, record, tool, tracking);
  return PlaceTool(interaction, error, tool, instance);
}

ResultType DoCutFaces(Interaction* interaction, const std::vector<Tag>& faces, Tag partition,
                      const CutOptions& options, Instance*& instance) {
  GYX_FACE_cut_o_s record = options.GetGYXOptions();
  record.partition = partition;
  Tag tool = kNullTag;
  GYX_ENTITY_track_r_s tracking;
  const GYX_error error = Model::FaceCut(interaction, faces, record, tool, tracking);
  return PlaceTool(interaction, error, tool, instance);
}

ResultType DoPasteBody(Interaction* interaction, const ZELMOBody& tool, const ZELMOBody& target,
                       Tag transform, const PasteOptions& options) {
  const SLBUtils utils;
  GYX_BODY_paste_o_s record = options.GetGYXOptions();
  // Mesh geometry is asked for only when both bodies pass the test. With one alone, the record
  // keeps the geometry that GetGYXOptions gave it.
  if (utils.BodyHasGeomCategory(tool.GetTag()) && utils.BodyHasGeomCategory(target.GetTag())) {
    record.geometry = GYX_paste_mesh_c;
  }
  GYX_ENTITY_track_r_s tracking;
  // The model takes the target before the tool, the reverse of this function's order. Both have
  // the same type, so the compiler would not notice a swap.
  return ToolkitErrorToResult(
      Model::BodyPaste(interaction, target, tool, transform, record, tracking));
}

}  // namespace ZELMOUNIT017
