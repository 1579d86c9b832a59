#pragma once

// What the automatic relaxation of an over-defined configure relaxes. Configure of algorithm 2 and
// the solver's rule construction read it while they configure again.

#include <map>
#include <set>
#include <vector>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class EquivalenceClass;
class FoundData;
class Interaction;
class Object;
class Relation;
class Solver;

class RelaxationRecord {
 public:
  void Clear() { *this = RelaxationRecord(); }

  bool HasRelaxations() const { return !relations_.empty() || !classes_.empty(); }
  // Pending: to relax and not yet handled.
  bool IsRelationPending(const Object* object) const;
  bool IsEquivalenceClassPending(const Object* object) const;
  bool IsEquivalenceClassToRelax(const Object* object) const;
  void MarkHandled(const Object* object) { handled_.insert(object); }

  // Each is kept once, in the order added.
  void AddRelation(Relation* relation);
  void AddEquivalenceClass(EquivalenceClass* equivalenceClass);
  void AddRuleEntity(int key, Tag entity) { ruleEntities_[key].insert(entity); }
  // Replaces a value that is there already.
  void SetRuleEntry(int key, const Object* object, const Object* value) {
    ruleEntries_[key][object] = value;
  }
  void SetFoundData(const std::set<FoundData*>& foundData) { foundData_ = foundData; }

  const std::vector<Relation*>& GetRelations() const { return relations_; }
  const std::vector<EquivalenceClass*>& GetEquivalenceClasses() const { return classes_; }
  const std::set<FoundData*>& GetFoundData() const { return foundData_; }

  // After a reconfigure: the classes, and the pairs of class and member, whose rules the solver
  // still reports unsolved.
  void GetUnsolvedEquivalenceClasses(
      Solver& solver, std::vector<EquivalenceClass*>& classes,
      std::vector<std::pair<EquivalenceClass*, Object*>>& members) const;
  // The relations of the record whose rules the solver still reports unsolved.
  void GetUnsolvedRelations(Solver& solver, std::vector<Relation*>& relations) const;

 private:
  std::vector<Relation*> relations_;
  std::set<const Object*> relationSet_;
  std::vector<EquivalenceClass*> classes_;
  std::set<const Object*> classSet_;
  std::map<int, std::set<Tag>> ruleEntities_;
  std::map<int, std::map<const Object*, const Object*>> ruleEntries_;
  std::set<const Object*> handled_;
  std::set<FoundData*> foundData_;
};

}  // namespace ZELMOUNIT017
