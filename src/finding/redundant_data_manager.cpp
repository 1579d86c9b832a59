#include "finding/redundant_data_manager.h"

namespace ZELMOUNIT017 {

void RedundantDataManager::SetInteraction(Interaction* interaction) { interaction_ = interaction; }

void RedundantDataManager::Clear() { preFiltered_.clear(); }

void RedundantDataManager::Initialise(GeometricFinder* finder, bool clear) {
  finder_ = finder;
  if (clear) Clear();
}

}  // namespace ZELMOUNIT017
