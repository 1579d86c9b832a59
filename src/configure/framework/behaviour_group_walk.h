#pragma once

// The walk over equivalence classes that finds the blends and plates whose radius changes go with
// one face's: through identical and same-shape classes, their parents, member classes and class
// references, and, from an identical class, across the symmetric relations of its head. Made and
// destroyed around one walk.

#include <set>
#include <vector>

#include "foundation/tag.h"
#include "model/equivalence/ec_walker.h"

namespace ZELMOUNIT017 {

class Interaction;

class ECWalkerNextStepForBehaviourGroupEntities : public ECWalkerNextStep {
 public:
  void NextECs(const EquivalenceClass* current, std::vector<EquivalenceClass*>& next) override;
};

class ECWalkerDataCollectorForBehaviourGroupEntities : public ECWalkerDataCollector {
 public:
  // `face` is the face whose group is sought; its plate is never collected.
  ECWalkerDataCollectorForBehaviourGroupEntities(Interaction* interaction, bool includeBlends,
                                                 bool includePlates, Tag face)
      : interaction_(interaction),
        includeBlends_(includeBlends),
        includePlates_(includePlates),
        face_(face) {}

  void GatherData(const EquivalenceClass* current) override;
  const std::set<Tag>& GetCollectedEntities() const { return collected_; }

 private:
  Interaction* interaction_;
  bool includeBlends_;
  bool includePlates_;
  Tag face_;
  std::set<Tag> collected_;
};

}  // namespace ZELMOUNIT017
