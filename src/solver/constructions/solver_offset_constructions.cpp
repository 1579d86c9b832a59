// The solver's record of offset constructions: which construction offsets each face, and which
// side of each plate dominates a thickness change.

#include <memory>

#include "solver/constructions/offset_construction.h"
#include "solver/core/solver.h"

namespace ZELMOUNIT017 {

// Keeps a per-face lookup so that a later request for a face reaches the construction already
// registered for it. Registration fills the lookup from the offset data when the construction
// carries it, and otherwise from its own list of faces; faces from offset data are also remembered
// apart. AddOffsetConstruction and FindOffsetConstruction only read the lookup, so a face must be
// registered first, and a face registered twice belongs to the later construction.
void Solver::RegisterOffsetConstruction(OffsetConstruction* construction,
                                        const std::map<Tag, int>* dominantPlateSides) {
  offsetConstructions_.emplace_back(construction);
  if (const OffsetDataArray* offsets = construction->GetOffsetDataArray()) {
    std::vector<Tag> faces;
    offsets->GetAllOffsetFaces(faces);
    for (Tag face : faces) {
      offsetConstructionsByFace_[face] = construction;
      offsetDataFaces_.insert(face);
    }
  } else {
    for (Tag face : construction->GetFacesToOffset()) {
      offsetConstructionsByFace_[face] = construction;
    }
  }
  // A caller may pass the solver's own map, which needs no copy; a different map replaces the
  // stored sides as a whole and is not merged.
  if (construction->GetOffsetType() == OffsetFacesType::kSheetMetalThickness &&
      dominantPlateSides && dominantPlateSides != &dominantPlateSides_) {
    dominantPlateSides_ = *dominantPlateSides;
  }
}

OffsetConstruction* Solver::AddOffsetConstruction(Tag face, ResultType* result) {
  OffsetConstruction* construction = FindOffsetConstruction(face);
  if (!construction) {
    if (result) *result = ResultTypeOk;
    return nullptr;
  }
  if (construction->GetAddedFaces().contains(face)) return construction;
  ResultType local = ResultTypeOk;
  construction->AddOffsetConstructionForFace(face, local);
  if (result) *result = local;
  return construction;
}

void Solver::TestAddOffsetConstruction(Tag face) { AddOffsetConstruction(face, nullptr); }

OffsetConstruction* Solver::FindOffsetConstruction(Tag face) const {
  const auto found = offsetConstructionsByFace_.find(face);
  return found == offsetConstructionsByFace_.end() ? nullptr : found->second;
}

// A stored 1 gives kept and dominant, 2 gives neither, and another value such as 0 gives kept but
// not dominant. For an unlisted plate `layer1Kept` is left as the caller had it.
bool Solver::plateHasDominantLayer1(Tag plate, bool& layer1Kept, bool& layer1Dominant) const {
  layer1Dominant = true;
  const auto found = dominantPlateSides_.find(plate);
  if (found == dominantPlateSides_.end()) return false;
  layer1Kept = found->second != 2;
  layer1Dominant = found->second == 1;
  return true;
}

}  // namespace ZELMOUNIT017
