#include "configure/framework/plate_found_data.h"

namespace ZELMOUNIT017 {

namespace {
constexpr PotentialFixedPlateList::Entry kEmptyEntry{kNullTag, -1};
}  // namespace

bool PotentialFixedPlateList::AddPlate(Tag plate, int value) {
  if (FindPlate(plate)) return false;
  index_[plate] = static_cast<int>(entries_.size());
  entries_.emplace_back(plate, value);
  return true;
}

bool PotentialFixedPlateList::FindPlate(Tag plate, int* position) const {
  auto found = index_.find(plate);
  const int at = found == index_.end() ? -1 : found->second;
  if (position) *position = at;
  return at >= 0;
}

bool PotentialFixedPlateList::GetPlate(int position, Entry& entry) const {
  const bool inside = position >= 0 && position < static_cast<int>(entries_.size());
  entry = inside ? entries_[position] : kEmptyEntry;
  return entry.first != kNullTag;
}

int PotentialFixedPlateList::GetPlates(std::vector<Entry>& entries) const {
  entries.clear();
  for (const Entry& entry : entries_) {
    if (entry.first != kNullTag) entries.push_back(entry);
  }
  return static_cast<int>(entries.size());
}

bool PotentialFixedPlateList::RemovePlate(Tag plate) {
  int position = -1;
  if (!FindPlate(plate, &position)) return false;
  entries_[position] = kEmptyEntry;
  index_.erase(plate);
  if (index_.empty()) entries_.clear();
  return true;
}

void PotentialFixedPlateList::Clear() {
  entries_.clear();
  index_.clear();
}

}  // namespace ZELMOUNIT017
