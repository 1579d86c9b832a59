/*
 * Prepares a finder for a new find, discards what a find has produced, and passes snapshot input
 * and output to the interaction's object manager. Initialise settles the options, the symmetry
 * setting and the cache request before it hands them to the geometric finder and the redundant
 * data manager, which may not exist yet. The interaction's own finder also resets the object
 * manager, which other finders on that interaction share and must leave alone.
 */
#include "finding/relationship_finder.h"

#include "configure/framework/configure_manager_base.h"
#include "finding/geometric_finder.h"
#include "finding/geometric_finder_cache.h"
#include "finding/redundant_data_manager.h"
#include "io/snapshot_xml_io.h"
#include "model/non_persistent_object_manager.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

void RelationshipFinder::Initialise(GeometricFindOptions* options) {
  visitedSeeds_.clear();
  visitedSeedSet_.clear();
  findOptions_ = options;
  // A finder can work on an interaction without being the one it owns. Only the owned finder may
  // clear the shared objects, or a secondary find would wipe the main one's results.
  const bool ownFinder = interaction_ && &interaction_->GetRelationshipFinder() == this;
  if (ownFinder) {
    NonPersistentObjectManager& objects = interaction_->GetNonPersistentObjectManager();
    objects.ClearFoundObjects();
    // Runs after the clearing, so objects found last time are already gone when the state before
    // the find is saved.
    objects.SavePreFindObjectsOfInteraction();
  }
  records_ = {};
  RenewRecordsStamp();
  pureBlendsMarked_.clear();
  owningClasses_.clear();

  // A request to start from an empty cache holds for one configure only.
  bool clearCache = false;
  ConfigureManagerBase* configure = nullptr;
  if (interaction_) {
    if (!interaction_->GetUpdateManager()) interaction_->CreateUpdateManager();
    if (UpdateManager* update = interaction_->GetUpdateManager()) {
      clearCache = update->GetClearGeometricFinderCacheBeforeConfigure();
      if (clearCache) update->SetClearGeometricFinderCacheBeforeConfigure(false);
      configure = update->GetConfigureManager();
    }
  }

  // A running configure has priority, then the options for the interaction's own finder. A
  // secondary finder copies the setting of the main one. In the cases left, such as the own finder
  // without options, the previous value is kept.
  if (configure) {
    ignoreProfileVertexSymmetry_ = configure->ShouldIgnoreProfileVertexSymmetry();
  } else if (ownFinder && options) {
    ignoreProfileVertexSymmetry_ = options->GetIgnoreProfileVertexSymmetry();
  } else if (interaction_ && !ownFinder) {
    ignoreProfileVertexSymmetry_ =
        interaction_->GetRelationshipFinder().GetIgnoreProfileVertexSymmetry();
  }

  // Until the first find makes them, there is no cache to keep or clear.
  if (geometricFinder_) geometricFinder_->Initialise(clearCache, options);
  // Comes after the geometric finder has been initialised, as it is handed that finder, and gets
  // the same cache decision so that the two stay in step.
  if (redundantDataManager_) redundantDataManager_->Initialise(geometricFinder_.get(), clearCache);
}

// Null means that no owning class has been recorded for this pair.
EquivalenceClass* RelationshipFinder::RedundantRefDefPairGetOwningEC(const RefDefPair& pair) const {
  const auto entry = owningClasses_.find(pair);
  return entry == owningClasses_.end() ? nullptr : entry->second;
}

// Narrower than Initialise: visited seeds, records and the interaction's objects are left as they
// are.
void RelationshipFinder::ClearFoundRelationships() {
  if (geometricFinder_) geometricFinder_->Clear();
  if (redundantDataManager_) redundantDataManager_->Clear();
  owningClasses_.clear();
  pureBlendsMarked_.clear();
}

bool RelationshipFinder::DoIO(SnapshotXMLIO& io, bool& isPresent) {
  const XmlElement element(io, "RelationshipFinder");
  isPresent = static_cast<bool>(element);
  // A missing element counts as success when reading, with isPresent false, but as failure when
  // writing. If the element is there, interaction_ must be set.
  return element ? interaction_->GetNonPersistentObjectManager().DoIO(io) : io.IsReading();
}

// ---- Test access

GeometricFinderCache* RelationshipFinder::TestGetGeometricFinderCache() const {
  // The finder keeps ownership, and the result is null until it has been made.
  return geometricFinder_ ? &geometricFinder_->GetFoundData() : nullptr;
}

NonPersistentObjectManager* RelationshipFinder::TestGetNonPersistentObjectManager() const {
  return interaction_ ? &interaction_->GetNonPersistentObjectManager() : nullptr;
}

const NonPersistentObjectManager::ObjectSet* RelationshipFinder::TestGetCreatedObjects() const {
  const NonPersistentObjectManager* manager = TestGetNonPersistentObjectManager();
  return manager ? &manager->GetCreatedObjects() : nullptr;
}

const NonPersistentObjectManager::ObjectMap<int>* RelationshipFinder::TestGetFoundObjects() const {
  const NonPersistentObjectManager* manager = TestGetNonPersistentObjectManager();
  return manager ? &manager->GetFoundObjects() : nullptr;
}

void RelationshipFinder::TestSetGeometricFinderCache(std::unique_ptr<GeometricFinderCache> cache) {
  // Without a geometric finder the cache passed in is simply destroyed on return.
  if (geometricFinder_) geometricFinder_->TestSetFoundData(std::move(cache));
}

void RelationshipFinder::TestClearGeometricFinder() {
  // Leaves the redundant data, owning classes and blend marks in place, unlike
  // ClearFoundRelationships.
  if (geometricFinder_) geometricFinder_->Clear();
}

}  // namespace ZELMOUNIT017
