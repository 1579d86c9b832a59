#pragma once

// Moving faces between bodies. A copy or a cut gives a paste tool, which remembers on which side of
// its faces the material lay.

#include <vector>

#include "gyx/modelling.h"
#include "kernel/zelmo_body.h"
#include "options/delete_options.h"

namespace ZELMOUNIT017 {

class CopyOptions final : public OptionObject<CopyOptions, NoFields, ObjectTypeCopyOptions> {
 public:
  using OptionObject::OptionObject;

  GYX_FACE_copy_o_s GetGYXOptions() const { return {}; }
};

struct CutFields {
  bool reportMethods = false;
  DeleteMethods methods;
  CutOptionsHealAction healAction = CutOptionsHealActionAuto;
  bool includeDependentBlends = true;
};

class CutOptions final : public OptionObject<CutOptions, CutFields, ObjectTypeCutOptions> {
 public:
  using OptionObject::OptionObject;
  static const Table& GetSettingTable();

  bool GetReportMethods() const { return fields_.reportMethods; }
  void SetReportMethods(bool value) { Modify().reportMethods = value; }
  bool GetIncludeDependentBlends() const { return fields_.includeDependentBlends; }
  void SetIncludeDependentBlends(bool value) { Modify().includeDependentBlends = value; }
  CutOptionsHealAction GetHealAction() const { return fields_.healAction; }
  // An unknown action is ignored.
  void SetHealAction(CutOptionsHealAction action);
  const DeleteMethods& GetMappings() const { return fields_.methods; }
  // Refuses one list without the other.
  ResultType SetMappings(const std::vector<int>& mappings, const std::vector<int>& methods);

  GYX_FACE_cut_o_s GetGYXOptions() const;
};

struct PasteFields {
  PasteType type = PasteTypeDefault;
  bool reblend = true;  // Remake the blends that the cut took from the tool's boundary.
};

class PasteOptions final : public OptionObject<PasteOptions, PasteFields, ObjectTypePasteOptions> {
 public:
  using OptionObject::OptionObject;
  static const Table& GetSettingTable();

  PasteType GetPasteType() const { return fields_.type; }
  // An unknown type is ignored.
  void SetPasteType(PasteType type);
  bool GetPasteReblend() const { return fields_.reblend; }
  void SetPasteReblend(bool value) { Change(&Fields::reblend, value); }

  GYX_BODY_paste_o_s GetGYXOptions() const;
};

// Both make the tool in `partition`, or beside the faces if that is null, and give an instance that
// places it where they were. Whenever the toolkit makes no tool the result is Failure.
ResultType DoCopyFaces(Interaction* interaction, const std::vector<Tag>& faces, Tag partition,
                       const CopyOptions& options, Instance*& instance);
ResultType DoCutFaces(Interaction* interaction, const std::vector<Tag>& faces, Tag partition,
                      const CutOptions& options, Instance*& instance);

// `transform` places the tool, and may be null. The tool is left as it was.
ResultType DoPasteBody(Interaction* interaction, const ZELMOBody& tool, const ZELMOBody& target,
                       Tag transform, const PasteOptions& options);

}  // namespace ZELMOUNIT017
