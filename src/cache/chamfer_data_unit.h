#pragma once

#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "gyx/blends.h"

namespace ZELMOUNIT017 {

// One chamfer: a face, or an edge of a profile, with what it meets on each side. A plain value.
class ChamferDataUnit {
 public:
  // A chamfer's part in a pair of chamfers that are offset from each other.
  enum class OffsetChamferConfigurationType { kNone = 0, kPartner = 1, kDependent = 2 };

  Tag GetChamferEntity() const { return entity_; }
  void SetChamferEntity(Tag entity) { entity_ = entity; }

  // One list for each side: two, or three for a vertex chamfer.
  const std::vector<std::vector<Tag>>& GetUnders() const { return unders_; }
  void SetUnders(const std::vector<std::vector<Tag>>& unders) { unders_ = unders; }
  const std::vector<double>& GetParams() const { return params_; }

  GYX_parameter_type GetGYXChamferType() const;
  std::vector<GYX_orientation> GetGYXOrientations() const;

  // `partner` is written only when this record holds a copy of its partner's.
  void GetOffsetChamferConfigurationData(OffsetChamferConfigurationType& type, Tag& partnerEntity,
                                         const ChamferDataUnit** partner = nullptr) const;

  // Appends.
  static void CollectChamferEntities(const std::vector<std::vector<ChamferDataUnit>>& chains,
                                     std::vector<Tag>& entities);

 private:
  Tag entity_ = kNullTag;
  std::vector<std::vector<Tag>> unders_;
  std::vector<double> params_;
};

}  // namespace ZELMOUNIT017
