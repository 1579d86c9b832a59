#pragma once

// Plain records of offsets and of the controls of laminar edges.

#include <map>
#include <utility>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "foundation/vec.h"

namespace ZELMO {
class LaminarEdgeControlData;
}

namespace ZELMOUNIT017 {

struct GYXOffsetData;

// One offset relation between two sets of faces.
class ZELMOOffsetData {
 public:
  ZELMOOffsetData() = default;
  ZELMOOffsetData(std::vector<Tag> side1, std::vector<Tag> side2, double thickness,
                  OffsetDominanceType dominance, AlignmentType alignment)
      : side1_(std::move(side1)),
        side2_(std::move(side2)),
        thickness_(thickness),
        dominance_(dominance),
        alignment_(alignment) {}
  explicit ZELMOOffsetData(const GYXOffsetData& data);

  const std::vector<Tag>& GetSide1Faces() const { return side1_; }
  const std::vector<Tag>& GetSide2Faces() const { return side2_; }
  double GetThickness() const { return thickness_; }
  OffsetDominanceType GetDominanceType() const { return dominance_; }
  AlignmentType GetAllignmentType() const { return alignment_; }

  // Replaces the lists. A face that is on neither side counts as on the second.
  void GetFaces(Tag face, std::vector<Tag>& ownSide, std::vector<Tag>& otherSide) const;

  // The thicknesses within the linear tolerance, and the faces in order.
  bool operator==(const ZELMOOffsetData& other) const;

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

// Holds a laminar edge where its face meets the surface of other faces, offset along their normal.
class LaminarEdgeControlDataUnit {
 public:
  LaminarEdgeControlDataUnit() = default;
  LaminarEdgeControlDataUnit(Tag edge, std::vector<Tag> adjacentFaces, std::vector<Tag> faces,
                             double offset, EdgeSenseType sense)
      : edge_(edge),
        adjacentFaces_(std::move(adjacentFaces)),
        faces_(std::move(faces)),
        offset_(offset),
        sense_(sense) {}
  // Asks the kernel for the adjacent faces.
  explicit LaminarEdgeControlDataUnit(const ZELMO::LaminarEdgeControlData& data);

  Tag GetEdge() const { return edge_; }
  // Those that the edge bounds.
  const std::vector<Tag>& GetAdjacentFaces() const { return adjacentFaces_; }
  bool IsAdjacentFace(Tag face) const;
  // Those that control it.
  const std::vector<Tag>& GetFaces() const { return faces_; }
  double GetOffset() const { return offset_; }
  EdgeSenseType GetSense() const { return sense_; }

  bool operator==(const LaminarEdgeControlDataUnit&) const = default;

 private:
  Tag edge_ = kNullTag;
  std::vector<Tag> adjacentFaces_;
  std::vector<Tag> faces_;
  double offset_ = 0.0;
  EdgeSenseType sense_ = EdgeSenseTypeUnset;
};

// The controls of laminar edges that one face change must honour, indexed by controlling face.
class LaminarEdgeControlDataUnitArray {
 public:
  // Passes over a control that is held already.
  void Add(const LaminarEdgeControlDataUnit& control);

  int GetSize() const { return static_cast<int>(controls_.size()); }
  const LaminarEdgeControlDataUnit& operator[](int index) const { return controls_[index]; }
  auto begin() const { return controls_.begin(); }
  auto end() const { return controls_.end(); }

  // Replaces the list, unless the face controls nothing.
  void GetLaminarEdgeControlDataUnitIndexByFace(Tag face, std::vector<int>& indices) const;
  // Appends the controlling faces in tag order, and returns their number.
  int GetAllFacesInLaminarEdgeControls(std::vector<Tag>* faces = nullptr) const;

 private:
  std::vector<LaminarEdgeControlDataUnit> controls_;
  std::map<Tag, std::vector<int>> indicesByFace_;
  std::map<Tag, std::vector<int>> indicesByEdge_;
};

}  // namespace ZELMOUNIT017
