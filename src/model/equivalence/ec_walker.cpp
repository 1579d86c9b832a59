/*
 * Walks a graph of equivalence classes, asking a route object which classes come next and a
 * collector object to take what it wants from each. Walk keeps the recursion and the visited set
 * to itself, so a route may name a class twice or lead back to an earlier one.
 */
#include "model/equivalence/ec_walker.h"

#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/references/reference.h"

namespace ZELMOUNIT017 {

void ECWalker::Walk(const EquivalenceClass* start) {
  // The class is marked before its followers are walked, which ends cycles: if A leads to B and B
  // back to A, the second call for A stops here.
  if (!start || !visited_.insert(start).second) return;
  collector_.GatherData(start);
  std::vector<EquivalenceClass*> next;
  route_.NextECs(start, next);
  for (const EquivalenceClass* following : next) Walk(following);
}

// ---- Routes

void ECWalkerDownwards::NextECs(const EquivalenceClass* current,
                                std::vector<EquivalenceClass*>& next) {
  for (Object* member : current->GetMembers()) {
    if (auto* memberClass = dynamic_cast<EquivalenceClass*>(member)) next.push_back(memberClass);
  }
}

void ECWalkerUpwards::NextECs(const EquivalenceClass* current,
                              std::vector<EquivalenceClass*>& next) {
  // Parent instances are delivered as well, but a walk visits classes only, so they are dropped.
  std::vector<Instance*> instances;
  current->GetParents(next, instances);
}

void ECWalkerFilteredNeighbours::NextECs(const EquivalenceClass* current,
                                         std::vector<EquivalenceClass*>& next) {
  std::vector<EquivalenceClass*> neighbours = current->GetParents();
  ECWalkerDownwards().NextECs(current, neighbours);
  for (EquivalenceClass* neighbour : neighbours) {
    // The filter applies to neighbours only; the class where the walk starts is gathered whatever
    // its type.
    if (keptTypes_.contains(neighbour->GetType())) next.push_back(neighbour);
  }
}

// ---- Collectors

void ECWalkerECCollector::GatherData(const EquivalenceClass* current) {
  // The walk changes nothing, but its caller may go on to.
  classes_.push_back(const_cast<EquivalenceClass*>(current));
}

void ECWalkerMemberCollector::GatherData(const EquivalenceClass* current) {
  members_.insert(members_.end(), current->GetMembers().begin(), current->GetMembers().end());
}

void ECWalkerReferencesCollector::GatherData(const EquivalenceClass* current) {
  if (includeMembers_) {
    for (Object* member : current->GetMembers()) {
      if (auto* reference = dynamic_cast<Reference*>(member)) {
        Add(reference);
      } else if (const auto* placed = dynamic_cast<EquivalenceClassReference*>(member)) {
        // This adds pairs without references, so the two lists cannot be matched by index.
        placed->GetRefDefPairs(includeHeads_, pairs_);
      }
    }
  }
  if (includeHeads_ && current->GetHeadReference()) Add(current->GetHeadReference());
}

void ECWalkerReferencesCollector::Add(Reference* reference) {
  references_.push_back(reference);
  pairs_.push_back(reference->GetRefDefPair());
}

}  // namespace ZELMOUNIT017
