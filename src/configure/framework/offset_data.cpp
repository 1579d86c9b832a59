#include "configure/framework/offset_data.h"

#include <algorithm>

#include "configure/framework/configure_connection.h"
#include "foundation/tolerance.h"
#include "model/equivalence/found_data_manager.h"
#include "session/interaction.h"
#include "solver/core/solver.h"

namespace ZELMOUNIT017 {

void OffsetData::GetAllFaces(std::vector<Tag>& faces) const {
  faces.insert(faces.end(), side1_.begin(), side1_.end());
  faces.insert(faces.end(), side2_.begin(), side2_.end());
}

bool OffsetData::IsEquivalent(const OffsetData& a, const OffsetData& b) {
  const auto sidesAre = [&a](const std::vector<Tag>& first, const std::vector<Tag>& second) {
    return std::ranges::is_permutation(a.side1_, first) &&
           std::ranges::is_permutation(a.side2_, second);
  };
  return IsLinearEqual(a.thickness_, b.thickness_) && a.alignment_ == b.alignment_ &&
         (sidesAre(b.side1_, b.side2_) || sidesAre(b.side2_, b.side1_));
}

}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {

// ---- Copies start afresh as connections ----

OffsetData::~OffsetData() = default;

OffsetData::OffsetData(const OffsetData& other)
    : OldConfigureConnection(other.GetConfigureConnectionType()),
      side1_(other.side1_),
      side2_(other.side2_),
      thickness_(other.thickness_),
      alignment_(other.alignment_),
      fixDominantSide_(other.fixDominantSide_) {}

OffsetData& OffsetData::operator=(const OffsetData& other) {
  if (this == &other) return *this;
  side1_ = other.side1_;
  side2_ = other.side2_;
  thickness_ = other.thickness_;
  alignment_ = other.alignment_;
  fixDominantSide_ = other.fixDominantSide_;
  type_ = other.type_;
  purity_ = other.purity_;
  return *this;
}

// ---- The array ----

OffsetDataArray& OffsetDataArray::operator=(const OffsetDataArray& other) {
  if (this == &other) return *this;
  Clear();
  for (const OffsetData* offset : other.offsets_) offsets_.push_back(new OffsetData(*offset));
  alignedIndex_ = other.alignedIndex_;
  opposedIndex_ = other.opposedIndex_;
  return *this;
}

void OffsetDataArray::Clear() {
  for (OffsetData* offset : offsets_) delete offset;
  offsets_.clear();
  alignedIndex_.clear();
  opposedIndex_.clear();
}

void OffsetDataArray::AddOffsetData(const OffsetData& data, ConfigureConnectionArray* connections) {
  const int index = static_cast<int>(offsets_.size());
  offsets_.push_back(new OffsetData(data));
  if (connections) connections->RegisterConnection(offsets_.back());
  auto& byFace = data.GetAlignment() == GYX_offset_opposed_c ? opposedIndex_ : alignedIndex_;
  std::vector<Tag> faces;
  data.GetAllFaces(faces);
  for (const Tag face : faces) byFace[face].push_back(index);
}

std::uint64_t OffsetDataArray::GetOffsetDataArray(std::vector<OffsetData*>* offsets) const {
  if (offsets) *offsets = offsets_;
  return offsets_.size();
}

bool OffsetDataArray::GetOffsetDataConst(Tag face, std::vector<const OffsetData*>* offsets) const {
  std::vector<const OffsetData*> found;
  for (const auto* index : {&alignedIndex_, &opposedIndex_}) {
    if (const auto entry = index->find(face); entry != index->end()) {
      for (const int position : entry->second) found.push_back(offsets_[position]);
    }
  }
  if (found.empty()) return false;
  if (offsets) *offsets = std::move(found);
  return true;
}

bool OffsetDataArray::GetOffsetsFaces(Tag face, std::vector<Tag>& faces) const {
  std::vector<const OffsetData*> offsets;
  if (!GetOffsetDataConst(face, &offsets)) return false;
  for (const OffsetData* offset : offsets) offset->GetAllFaces(faces);
  return true;
}

std::uint64_t OffsetDataArray::GetTotalFaceCount() const {
  std::uint64_t count = 0;
  for (const OffsetData* offset : offsets_) {
    count += offset->GetSide1Faces().size() + offset->GetSide2Faces().size();
  }
  return count;
}

}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {

// ---- As a connection ----

bool OffsetData::ConfigureConnectionGetNextSteps(Tag entity, std::vector<Tag>& nextEntities,
                                                 ConfigureManager2*) const {
  std::vector<Tag> faces;
  GetAllFaces(faces);
  for (const Tag face : faces) {
    if (face != entity) nextEntities.push_back(face);
  }
  return true;
}

bool OffsetData::ConfigureConnectionIsConfigured(Solver* solver) const {
  bool configured = false;
  if (solver) solver->IsOffsetDataConfigured(*this, configured);
  return configured;
}

bool OffsetData::IsRelaxed(Interaction* interaction) const {
  return interaction && interaction->GetFoundDataManager().IsRelaxed(*this);
}

}  // namespace ZELMOUNIT017
