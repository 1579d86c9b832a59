/*
 * Turns toolkit and API data into records of offsets and laminar edge controls, and finds faces
 * and controls in them. The array of controls keeps each one once in a vector, and its two maps,
 * by edge and by controlling face, refer to it by position. Those positions stay valid because
 * controls are only ever appended.
 */
#include "cache/offset_data_units.h"

#include <algorithm>

#include "cache/tag_lists.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "toolkit/offsets.h"
#include "zelmo/edge_records.h"

namespace ZELMOUNIT017 {

using tag_lists::Holds;

ZELMOOffsetData::ZELMOOffsetData(const GYXOffsetData& data)
    : ZELMOOffsetData(data.firstFaces, data.secondFaces, data.distance,
                      FromToolkitOffsetRelationType(data.dominance),
                      FromToolkitOffsetTypeOrZero(data.type)) {}

void ZELMOOffsetData::GetFaces(Tag face, std::vector<Tag>& ownSide,
                               std::vector<Tag>& otherSide) const {
  // Only the first side is searched, so a face on both sides counts as on the first.
  const bool onFirstSide = Holds(side1_, face);
  ownSide = onFirstSide ? side1_ : side2_;
  otherSide = onFirstSide ? side2_ : side1_;
}

bool ZELMOOffsetData::operator==(const ZELMOOffsetData& other) const {
  return alignment_ == other.alignment_ && dominance_ == other.dominance_ &&
         IsLinearEqual(thickness_, other.thickness_) && side1_ == other.side1_ &&
         side2_ == other.side2_;
}

LaminarEdgeControlDataUnit::LaminarEdgeControlDataUnit(const ZELMO::LaminarEdgeControlData& data)
    : edge_(data.GetEdge()),
      faces_(data.GetEntities().AsVector()),
      offset_(data.GetOffsetValue()),
      sense_(data.GetSense()) {
  SLBUtils().EdgeGetFaces(edge_, adjacentFaces_);
}

bool LaminarEdgeControlDataUnit::IsAdjacentFace(Tag face) const {
  return Holds(adjacentFaces_, face);
}

void LaminarEdgeControlDataUnitArray::Add(const LaminarEdgeControlDataUnit& control) {
  // Equal controls have equal edges, so comparing with those of the same edge is enough to find a
  // duplicate. A new edge gets an empty list here, and the search finds nothing.
  std::vector<int>& ofEdge = indicesByEdge_[control.GetEdge()];
  if (std::ranges::any_of(ofEdge, [&](int index) { return controls_[index] == control; })) return;
  // GetSize() is the position the control is about to take, so both maps must be written before
  // the push_back. With two controls held, the third is entered as 2 and lands in controls_[2].
  ofEdge.push_back(GetSize());
  for (Tag face : control.GetFaces()) indicesByFace_[face].push_back(GetSize());
  controls_.push_back(control);
}

void LaminarEdgeControlDataUnitArray::GetLaminarEdgeControlDataUnitIndexByFace(
    Tag face, std::vector<int>& indices) const {
  const auto entry = indicesByFace_.find(face);
  if (entry != indicesByFace_.end()) indices = entry->second;
}

int LaminarEdgeControlDataUnitArray::GetAllFacesInLaminarEdgeControls(
    std::vector<Tag>* faces) const {
  if (faces) {
    for (const auto& [face, indices] : indicesByFace_) faces->push_back(face);
  }
  return static_cast<int>(indicesByFace_.size());
}

}  // namespace ZELMOUNIT017
