#pragma once

// Plain records of offsets and of the controls of laminar edges.

#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "foundation/vec.h"
#include "toolkit/offsets.h"

namespace ZELMOUNIT017 {

// One offset relation between two sets of faces.
class ZELMOOffsetData {
 public:
  ZELMOOffsetData() = default;
  explicit ZELMOOffsetData(const GYXOffsetData& data)
      : side1_(data.firstFaces),
        side2_(data.secondFaces),
        thickness_(data.distance),
        dominance_(FromToolkitOffsetRelationType(data.dominance)),
        alignment_(FromToolkitOffsetTypeOrZero(data.type)) {}

  const std::vector<Tag>& GetSide1Faces() const { return side1_; }
  const std::vector<Tag>& GetSide2Faces() const { return side2_; }
  double GetThickness() const { return thickness_; }
  OffsetDominanceType GetDominanceType() const { return dominance_; }
  AlignmentType GetAllignmentType() const { return alignment_; }

  // Replaces the lists. A face that is on neither side counts as on the second.
  void GetFaces(Tag face, std::vector<Tag>& ownSide, std::vector<Tag>& otherSide) const;

 private:
  std::vector<Tag> side1_;
  std::vector<Tag> side2_;
  double thickness_ = 0.0;
  OffsetDominanceType dominance_ = OffsetDominanceTypeNone;
  AlignmentType alignment_ = AlignmentTypeOpposed;
};

// The direction in which an entity is to be offset, at one of its points.
class OffsetDirectionDataUnit {
 public:
  OffsetDirectionDataUnit() = default;
  OffsetDirectionDataUnit(Tag entity, const Vec& position, const Dir& direction)
      : entity_(entity), position_(position), direction_(direction) {}

  Tag GetEntityTag() const { return entity_; }
  const Vec& GetPosition() const { return position_; }
  const Dir& GetDirection() const { return direction_; }

 private:
  Tag entity_ = kNullTag;
  Vec position_;
  Dir direction_;
};

// What holds a laminar edge at a distance from some faces.
class LaminarEdgeControlDataUnit {};

// The controls of laminar edges that one face change must honour.
class LaminarEdgeControlDataUnitArray {
 public:
  LaminarEdgeControlDataUnitArray();
  ~LaminarEdgeControlDataUnitArray();

  void Add(const LaminarEdgeControlDataUnit& control);
};

}  // namespace ZELMOUNIT017
