#include "configure/framework/ortholock_face_excluder.h"

namespace ZELMOUNIT017 {

void OrtholockFaceExcluder::SetInitialSeeds(const std::vector<RefDefPair>& seeds) {
  initialSeeds_.assign(seeds.begin(), seeds.end());
}

void OrtholockFaceExcluder::SetGeneralCornerData(const GeneralCornerPositions& rowsByPlate,
                                                 const GeneralCornerLevelPairs& rowPlates) {
  if (&rowsByPlate != &generalCornerRowsByPlate_) generalCornerRowsByPlate_ = rowsByPlate;
  if (&rowPlates != &generalCornerRowPlates_) generalCornerRowPlates_ = rowPlates;
}

}  // namespace ZELMOUNIT017
