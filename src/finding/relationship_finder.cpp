#include "finding/relationship_finder.h"

#include "finding/geometric_finder.h"
#include "finding/redundant_data_manager.h"
#include "io/snapshot_xml_io.h"
#include "model/non_persistent_object_manager.h"
#include "session/interaction.h"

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

bool RelationshipFinder::DoIO(SnapshotXMLIO& io, bool& isPresent) {
  const XmlElement element(io, "RelationshipFinder");
  isPresent = static_cast<bool>(element);
  return element ? interaction_->GetNonPersistentObjectManager().DoIO(io) : io.IsReading();
}

}  // namespace ZELMOUNIT017
