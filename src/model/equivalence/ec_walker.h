#pragma once

// A walk over a hierarchy of equivalence classes. One object chooses the route and another gathers
// the result:
//
//   ECWalkerUpwards upwards;
//   ECWalkerECCollector ancestors;
//   ECWalker(upwards, ancestors).Walk(start);

#include <set>
#include <vector>

#include "foundation/ref_def_pair.h"
#include "foundation/tagged_entity.h"

namespace ZELMOUNIT017 {

class EquivalenceClass;
class Object;

class ECWalkerNextStep {
 public:
  virtual ~ECWalkerNextStep() = default;
  // Appends the classes to visit from this one.
  virtual void NextECs(const EquivalenceClass* current, std::vector<EquivalenceClass*>& next) = 0;
};

class ECWalkerDataCollector {
 public:
  virtual ~ECWalkerDataCollector() = default;
  virtual void GatherData(const EquivalenceClass* current) = 0;
};

// Depth first, each class before those that follow it. A walker visits a class once in its life,
// however many walks it makes. The route and the collector must outlive it.
class ECWalker {
 public:
  using ClassSet = std::set<const EquivalenceClass*, RollableEntityPtrLessThan>;

  ECWalker(ECWalkerNextStep& route, ECWalkerDataCollector& collector)
      : route_(route), collector_(collector) {}

  void Walk(const EquivalenceClass* start);  // Null is ignored.

  const ClassSet& GetVisitedECs() const { return visited_; }
  void SetVisitedECs(const ClassSet& visited) { visited_ = visited; }

 private:
  ECWalkerNextStep& route_;
  ECWalkerDataCollector& collector_;
  ClassSet visited_;
};

// ---- Routes

// To the member classes, but not through class references.
class ECWalkerDownwards : public ECWalkerNextStep {
 public:
  void NextECs(const EquivalenceClass* current, std::vector<EquivalenceClass*>& next) override;
};

// To the parents, also through class references.
class ECWalkerUpwards : public ECWalkerNextStep {
 public:
  void NextECs(const EquivalenceClass* current, std::vector<EquivalenceClass*>& next) override;
};

// Upwards, then downwards, to classes of the kept types only. At first none is kept.
class ECWalkerFilteredNeighbours : public ECWalkerNextStep {
 public:
  void KeepECType(EquivalenceClassType type) { keptTypes_.insert(type); }
  void NextECs(const EquivalenceClass* current, std::vector<EquivalenceClass*>& next) override;

 private:
  std::set<EquivalenceClassType> keptTypes_;
};

// ---- Collectors. Their lists are in order of visit, and keep duplicates.

class ECWalkerECCollector : public ECWalkerDataCollector {
 public:
  void GatherData(const EquivalenceClass* current) override;
  const std::vector<EquivalenceClass*>& GetUsingECs() const { return classes_; }

 private:
  std::vector<EquivalenceClass*> classes_;
};

class ECWalkerMemberCollector : public ECWalkerDataCollector {
 public:
  void GatherData(const EquivalenceClass* current) override;
  const std::vector<Object*>& GetMembers() const { return members_; }

 private:
  std::vector<Object*> members_;
};

// A class's members, then its head. What lies behind a class reference appears among the pairs
// only.
class ECWalkerReferencesCollector : public ECWalkerDataCollector {
 public:
  explicit ECWalkerReferencesCollector(bool includeHeadReferences = true,
                                       bool includeMemberReferences = true)
      : includeHeads_(includeHeadReferences), includeMembers_(includeMemberReferences) {}

  void GatherData(const EquivalenceClass* current) override;
  const std::vector<Reference*>& GetReferences() const { return references_; }
  const std::vector<RefDefPair>& GetRDPs() const { return pairs_; }

 private:
  void Add(Reference* reference);

  bool includeHeads_;
  bool includeMembers_;
  std::vector<Reference*> references_;
  std::vector<RefDefPair> pairs_;
};

}  // namespace ZELMOUNIT017
