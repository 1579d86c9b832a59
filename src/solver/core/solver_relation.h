#pragma once

// What the solver built for one relation: its bonds in the order made (the first is the main
// bond), the rigid groups made for it, and the equation of a length relation. The record owns only
// its lists; bonds, groups and equations belong to the solver and its dimension system.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ordering.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class Bond;
class LinearEquation;
class ReferenceBase;
class Relation;
class RigidGroup;
class Solver;

class SolverRelation {
 public:
  using SymmetricPairs = std::vector<std::pair<RefDefPair, RefDefPair>>;

  // Builds the record in the solver; null when building failed (the code is in the solver's
  // result).
  static SolverRelation* Create(Solver* solver, Relation* relation, bool asRigidGroups,
                                const SymmetricPairs* pairs);
  ~SolverRelation();

  Relation* GetRelation() const { return relation_; }
  const std::vector<Bond*>& GetBonds() const { return bonds_; }
  const std::vector<RigidGroup*>& GetRigidGroups() const { return rigidGroups_; }
  const SymmetricPairs& GetAdditionalSymmetricEntityPairs() const { return symmetricPairs_; }
  LinearEquation* GetEquation() const { return equation_; }
  bool IsAddedAsRigidGroups() const { return asRigidGroups_; }

  // Builds the solver content by relation type.
  bool AddToSolver();
  bool AddAsRigidGroups();
  // The paths by relation type. A tangency that does not run along edges answers false from
  // AddTangentAtEdge, and the caller takes the general path.
  bool AddGeneralRelation();
  bool AddRelationshipRelation();
  bool AddTangentAtEdge();
  bool AddLength();
  // Bonds made later for the relation, by the relationship manager, join its list.
  void AddBond(Bond* bond) { bonds_.push_back(bond); }

  // A length relation's equation constant; else the first bond's value.
  double GetValue() const;
  // Sets the value where the relation's bonds carry one; true when nothing needed setting.
  bool SetValue(double value);
  // Lets the solver change the relation's value.
  bool SetValueVariable();
  void SetAdditionalSymmetricEntityPairs(const SymmetricPairs& pairs) { symmetricPairs_ = pairs; }

  // Whether the question could be answered; `configured` starts false.
  bool IsConfigured(bool& configured) const;
  bool ComputeSolveStatus(SolveStatus& status) const;
  // False for the types whose bonds carry help data that the solve moves.
  bool IsHelpDataFree() const;
  // "RelationID: <id>" for each bond; a bond shared with another relation gets ",<id>" appended.
  void CollectJournalLabels(std::map<Bond*, std::string, NodePtrLessThan>& labels) const;

 private:
  SolverRelation(Solver* solver, Relation* relation, bool asRigidGroups);

  // The references whose membership in the relation is not relaxed, in reference order.
  std::vector<ReferenceBase*> CollectUnrelaxedReferences() const;

  Solver* solver_;
  Relation* relation_;
  std::vector<Bond*> bonds_;
  LinearEquation* equation_ = nullptr;
  bool asRigidGroups_;
  std::vector<RigidGroup*> rigidGroups_;
  SymmetricPairs symmetricPairs_;
};

}  // namespace ZELMOUNIT017
