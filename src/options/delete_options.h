#pragma once

// Deleting faces of a body, and edges of a profile.

#include <compare>
#include <vector>

#include "cache/blend_data_unit.h"
#include "gyx/modelling.h"
#include "options/option_object.h"

namespace ZELMOUNIT017 {

// How each face is removed: face i by methods[mappings[i]], a GYX_delete_method. Both lists are
// empty to leave it to the toolkit.
struct DeleteMethods {
  std::vector<int> mappings;
  std::vector<int> methods;

  auto operator<=>(const DeleteMethods&) const = default;

  // For a SettingTable. It needs no key.
  static bool Form(SnapshotXMLIO& io, const char*, DeleteMethods& value);
};

struct DeleteFacesFields {
  bool allowNegated = false;  // The body may end up inside out.
  bool reportMethods = false;
  DeleteFacesOptionsHealAction healAction = DeleteFacesOptionsHealActionAuto;
  BlendRecognitionMethod blendRecognitionMethod = BlendRecognitionMethodNormal;
  bool includeDependentBlends = true;
  DeleteMethods methods;

  std::vector<Tag> blendFaces;  // Those of the faces that must be removed as blends.
  std::vector<GYX_blend_delete_caps_s> blendCaps;  // Each names one of those.
  std::vector<BlendDataUnit> blendData;            // Unders that geometry alone would not show.

  std::vector<Tag> cappingSurfaces;
  std::vector<std::vector<Tag>> cappedFaces;  // One list for each of those.
};

class DeleteFacesOptions final
    : public OptionObject<DeleteFacesOptions, DeleteFacesFields, ObjectTypeDeleteFacesOptions> {
 public:
  using OptionObject::OptionObject;
  static const Table& GetSettingTable();

  bool GetAllowNegated() const { return fields_.allowNegated; }
  void SetAllowNegated(bool value) { Modify().allowNegated = value; }
  bool GetReportMethods() const { return fields_.reportMethods; }
  void SetReportMethods(bool value) { Modify().reportMethods = value; }
  DeleteFacesOptionsHealAction GetHealAction() const { return fields_.healAction; }
  void SetHealAction(DeleteFacesOptionsHealAction value) { Modify().healAction = value; }
  BlendRecognitionMethod GetBlendRecognitionMethod() const {
    return fields_.blendRecognitionMethod;
  }
  void SetBlendRecognitionMethod(BlendRecognitionMethod value) {
    Modify().blendRecognitionMethod = value;
  }
  bool GetIncludeDependentBlends() const { return fields_.includeDependentBlends; }
  void SetIncludeDependentBlends(bool value) { Modify().includeDependentBlends = value; }
  const std::vector<Tag>& GetBlendFaces() const { return fields_.blendFaces; }
  void SetBlendFaces(const std::vector<Tag>& value) { SetInput(&Fields::blendFaces, value); }
  const std::vector<BlendDataUnit>& GetBlendData() const { return fields_.blendData; }
  void SetBlendData(const std::vector<BlendDataUnit>& value) { Modify().blendData = value; }

  const std::vector<GYX_blend_delete_caps_s>& GetBlendCaps() const { return fields_.blendCaps; }
  void SetBlendCaps(const std::vector<GYX_blend_delete_caps_s>& caps);

  const DeleteMethods& GetMappings() const { return fields_.methods; }
  // Refuses one list without the other.
  ResultType SetMappings(const std::vector<int>& mappings, const std::vector<int>& methods);

  // Replaces both lists, and returns the number of surfaces.
  int GetCappingSurfaces(std::vector<Tag>& surfaces,
                         std::vector<std::vector<Tag>>& cappedFaces) const;
  void SetCappingSurfaces(const std::vector<Tag>& surfaces,
                          const std::vector<std::vector<Tag>>& cappedFaces);

  // Replaces the record. BadBlendCap for a cap on a face that is no blend face, and BadInput when a
  // capping surface has no list of faces.
  [[nodiscard]] ResultType GetOptions(GYX_FACE_delete_o_s& record) const;
};

struct DeleteProfileEdgesFields {
  DeleteProfileEdgesOptionsHealAction healAction = DeleteProfileEdgesOptionsHealActionAuto;
  bool includeDependentBlends = true;
};

class DeleteProfileEdgesOptions final
    : public OptionObject<DeleteProfileEdgesOptions, DeleteProfileEdgesFields,
                          ObjectTypeDeleteProfileEdgesOptions> {
 public:
  using OptionObject::OptionObject;
  static const Table& GetSettingTable();

  DeleteProfileEdgesOptionsHealAction GetHealAction() const { return fields_.healAction; }
  void SetHealAction(DeleteProfileEdgesOptionsHealAction value) {
    Change(&Fields::healAction, value);
  }
  bool GetIncludeDependentBlends() const { return fields_.includeDependentBlends; }
  void SetIncludeDependentBlends(bool value) { Change(&Fields::includeDependentBlends, value); }
};

ResultType DoDeleteFaces(Interaction* interaction, const std::vector<Tag>& faces,
                         const DeleteFacesOptions& options);

// CannotDeleteAllEdges when the blends that go with the edges are all that their body has left.
ResultType DoDeleteProfileEdges(Interaction* interaction, const std::vector<Tag>& edges,
                                const DeleteProfileEdgesOptions& options);

// Replaces `blends` by those that stand directly on the edges and are not among them, each once,
// and returns their number.
int CollectDependentProfileBlends(Interaction* interaction, const std::vector<Tag>& edges,
                                  std::vector<Tag>& blends);

}  // namespace ZELMOUNIT017
