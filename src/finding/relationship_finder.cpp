#include "finding/relationship_finder.h"

#include "finding/geometric_finder.h"
#include "finding/redundant_data_manager.h"

namespace ZELMOUNIT017 {

RelationshipFinder::RelationshipFinder(Interaction* interaction) : interaction_(interaction) {}

RelationshipFinder::~RelationshipFinder() { ClearFoundRelationships(); }

EquivalenceClass* RelationshipFinder::RedundantRefDefPairGetOwningEC(const RefDefPair& pair) const {
  const auto entry = owningClasses_.find(pair);
  return entry == owningClasses_.end() ? nullptr : entry->second;
}

void RelationshipFinder::ClearFoundRelationships() {
  if (geometricFinder_) geometricFinder_->Clear();
  if (redundantDataManager_) redundantDataManager_->Clear();
  owningClasses_.clear();
}

}  // namespace ZELMOUNIT017
