#include "configure/framework/coincident_control_data.h"

#include "configure/framework/configure_connection.h"

namespace ZELMOUNIT017 {

CoincidentControlData::~CoincidentControlData() = default;

CoincidentControlDataArray& CoincidentControlDataArray::operator=(
    const CoincidentControlDataArray& other) {
  if (this == &other) return *this;
  Clear();
  for (const CoincidentControlData* entry : other.entries_) {
    entries_.push_back(new CoincidentControlData(*entry));
  }
  faceIndex_ = other.faceIndex_;
  return *this;
}

void CoincidentControlDataArray::Clear() {
  for (CoincidentControlData* entry : entries_) delete entry;
  entries_.clear();
  faceIndex_.clear();
}

void CoincidentControlDataArray::AddCoincidentControlData(const CoincidentControlData& data,
                                                          ConfigureConnectionArray* connections) {
  entries_.push_back(new CoincidentControlData(data));
  if (connections) connections->RegisterConnection(entries_.back());
  for (const Tag face : data.GetCoincidentFaces()) faceIndex_[face] = entries_.size() - 1;
}

bool CoincidentControlDataArray::ContainsFace(Tag face, CoincidentControlData& data) const {
  CoincidentControlData* entry = GetCoincidentControlDataOfFace(face);
  if (!entry) return false;
  data = *entry;
  return true;
}

CoincidentControlData* CoincidentControlDataArray::GetCoincidentControlDataOfFace(Tag face) const {
  const auto found = faceIndex_.find(face);
  return found == faceIndex_.end() ? nullptr : entries_[found->second];
}

}  // namespace ZELMOUNIT017
