#pragma once

// The one form in which facts about chamfers travel between the API, the toolkit and the engine.

#include <optional>
#include <string>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "gyx/blends.h"
#include "options/chamfer_label_data.h"
#include "zelmo/blend_records.h"

struct GYX_FACE_change_blend_o_s;

namespace ZELMOUNIT017 {

class Interaction;
class UpdateManager;

// One chamfer: a face, or an edge of a profile, with what it meets on each side. A plain value: a
// copy has a label and a partner of its own. Conversions report nothing, and a member whose
// precondition does not hold leaves the record as it is.
class ChamferDataUnit {
 public:
  using Tags = std::vector<Tag>;
  using TagLists = std::vector<Tags>;
  using Chain = std::vector<ChamferDataUnit>;
  using Chains = std::vector<Chain>;

  enum class ChamferEntityType {
    kFace = 0,
    kEdge = 1,      // Its unders are edges too.
    kLabelled = 2,  // A face that the toolkit reported.
  };
  // A chamfer's part in a pair of chamfers that are offset from each other.
  enum class OffsetChamferConfigurationType { kNone = 0, kPartner = 1, kDependent = 2 };

  ChamferDataUnit() = default;
  explicit ChamferDataUnit(const ZELMO::ChamferData& data) { PopulateChamferDataUnit(data); }
  ChamferDataUnit(Tag entity, const GYX_chamfer_data_s& data);
  ChamferDataUnit(Tag entity, const GYX_blend_data_s& data,
                  ChamferEntityType entityType = ChamferEntityType::kFace);

  void Clear() { *this = {}; }
  // Exact, and in order. The entity type, the label and the offset pairing take no part.
  bool operator==(const ChamferDataUnit& other) const;
  std::string ToString() const;

  Tag GetChamferEntity() const { return entity_; }
  void SetChamferEntity(Tag entity) { entity_ = entity; }
  ChamferEntityType GetChamferEntityType() const { return entityType_; }
  void SetChamferEntityType(ChamferEntityType type) { entityType_ = type; }

  // ---- Sides: two, or three for a vertex chamfer ----

  const TagLists& GetUnders() const { return unders_; }
  void SetUnders(const TagLists& unders) { unders_ = unders; }
  void SetUnderPair(Tag first, Tag second) { unders_ = {{first}, {second}}; }
  void SetSingleFaceUnders(const Tags& unders);  // Each is a side.
  // Replaces the list by the entities of all sides, and returns their number.
  int GetFlatUnders(Tags& unders) const;
  Tags GetFlatUnders() const {
    Tags unders;
    GetFlatUnders(unders);
    return unders;
  }

  const std::vector<ChamferOrientationType>& GetOrientations() const { return orientations_; }
  void SetOrientations(const std::vector<ChamferOrientationType>& types) { orientations_ = types; }
  void SetOrientation(ChamferOrientationType type) { orientations_ = {type, type}; }

  // `values` has one entry for each side, and is swapped along. So are the parameters of the first
  // two sides, but never the orientations.
  void SwapUnderSides(int first, int second, std::vector<double>& values);
  // The largest first. Equal ones are not exchanged.
  void SortUnderSidesByArea();
  // Of two straight edges, the longer first, or else that with the larger kernel identifier.
  void OrderEdgeUnderSides();

  // Adds the unders of another piece of the same two-sided chamfer. False, and no change, when the
  // two differ in kind or size or share no surface.
  bool Merge(const ChamferDataUnit& other);

  // ---- Size ----

  ChamferType GetChamferType() const { return type_; }
  void SetChamferType(ChamferType type) { type_ = type; }
  const std::vector<double>& GetParams() const { return params_; }
  void SetParams(const std::vector<double>& params) { params_ = params; }
  void SetParamPair(double first, double second) { params_ = {first, second}; }
  double GetParamSum() const;
  // Two sides, with the same parameter, which is not zero.
  bool IsEqualDistance() const;

  // ---- Offset pairs ----

  OffsetChamferConfigurationType GetOffsetChamferConfiguration() const { return pairing_; }
  // Keeps a copy of `partner`. Null leaves any earlier copy in place.
  void SetOffsetChamferConfiguration(OffsetChamferConfigurationType type, Tag partnerEntity,
                                     const ChamferDataUnit* partner = nullptr);
  // `partner` is written only when this record holds a copy of its partner's.
  void GetOffsetChamferConfigurationData(OffsetChamferConfigurationType& type, Tag& partnerEntity,
                                         const ChamferDataUnit** partner = nullptr) const;

  // ---- The label that the chamfer carries while it is being changed ----

  // Null when none has been made.
  const TemporaryChamferLabelData* GetTemporaryChamferLabelData() const {
    return label_ ? &*label_ : nullptr;
  }
  // From this record, or from other values. Neither labels anything yet.
  void CreateTemporaryChamferLabelData(Interaction* interaction);
  void CreateTemporaryChamferLabelData(Interaction* interaction, Tag chamfer,
                                       const GYX_chamfer_data_s& data);

  // Puts the faces that an update has swept from profile edges in the edges' place. True when the
  // chamfer and all its unders were such edges, or its partner was.
  bool MapToSweptFacesIfEntitiesAreProfileEdges(UpdateManager& update);

  // ---- Conversions. None touches the entity type, the label or the pairing. ----

  static GYX_parameter_type ChamferTypeToGYXChamferType(ChamferType type);
  GYX_parameter_type GetGYXChamferType() const { return ChamferTypeToGYXChamferType(type_); }
  // An unknown orientation becomes "in front", which is how a swept profile starts out.
  std::vector<GYX_orientation> GetGYXOrientations() const;

  void PopulateChamferDataUnit(const ZELMO::ChamferData& data);
  void PopulateChamferDataUnit(Tag entity, const GYX_chamfer_data_s& data);
  void PopulateChamferData(ZELMO::ChamferData& data) const;
  void PopulateGYXChamferStruct(GYX_chamfer_data_s& data) const;
  bool GetGYXBlendOptions(GYX_FACE_change_blend_o_s& options) const;

  // ---- Chains. Outputs are appended to, unless a member says otherwise. ----

  static void CollectChamferEntities(const Chains& chains, Tags& entities);
  static void ChamferDataUnitPtrArrayToChamferDataUnitArray(
      const std::vector<ChamferDataUnit*>& pointers, Chain& chain);
  static void ChamferDataUnitPtrArrayArrayToChamferDataUnitArrayArray(
      const std::vector<std::vector<ChamferDataUnit*>>& pointers, Chains& chains);
  static void ChamferDataArrayToChamferDataUnitArray(const ZELMO::Array<ZELMO::ChamferData>& array,
                                                     Chain& chain);
  static void ChamferDataArrayArrayToChamferDataUnitArrayArray(
      const ZELMO::Array<ZELMO::Array<ZELMO::ChamferData>>& arrays, Chains& chains);
  // Replaces the arrays.
  static void ChamferDataUnitArrayArrayToChamferDataArrayArray(
      const Chains& chains, ZELMO::Array<ZELMO::Array<ZELMO::ChamferData>>& arrays);

  // A chain of `second` that shares a chamfer with one of `first` is spliced in after that chamfer;
  // the others follow at the end. With no chains at all, `merged` is emptied.
  static void MergeChamferChainArrays(const Chains& first, Chains second, Chains* merged);
  // Removes the chamfer's first record, and every empty chain.
  static bool RemoveChamferFromWithinChainArray(Tag chamfer, Chains& chains);

 private:
  bool HasSizeOf(const ChamferDataUnit& other) const;

  Tag entity_ = kNullTag;
  ChamferEntityType entityType_ = ChamferEntityType::kFace;
  TagLists unders_;
  std::vector<ChamferOrientationType> orientations_;
  ChamferType type_ = ChamferTypeFaceOffset;
  std::vector<double> params_;
  std::optional<TemporaryChamferLabelData> label_;
  OffsetChamferConfigurationType pairing_ = OffsetChamferConfigurationType::kNone;
  Tag partnerEntity_ = kNullTag;
  std::vector<ChamferDataUnit> partner_;  // At most one: a class cannot hold an optional of itself.
};

}  // namespace ZELMOUNIT017
