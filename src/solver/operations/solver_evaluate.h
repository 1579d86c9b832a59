#pragma once

// Re-evaluates the model after relations have been given new values, or after a relation or an
// equivalence class has been added, without dragging any geometry.
//
// An evaluate hands the solver its relations, each with the value it is to take and made
// non-rigid, so that the model moves until they hold. Relations whose values change together
// carry a sign each: +1 when the relation follows the common value, -1 when it follows its
// negative. Every edit that changes a value or a set of faces (blend radius, pattern spacing,
// chamfers, corners, scale, replace, taper, offsets) derives from it.

#include <set>

#include "foundation/tagged_entity.h"
#include "solver/operations/bend_radius_change_data.h"
#include "solver/operations/solver_operation.h"

namespace ZELMOUNIT017 {

class EqualDistanceNode;
class EqualDistanceValue;
class EquivalenceClass;
class Relation;

class SolverEvaluate : public SolverOperation {
 public:
  using RelationValues = TaggedMap<Relation, double>;
  using RelationSigns = TaggedMap<Relation, int>;
  using BendRadiusChanges = std::set<BendRadiusChangeData, BendRadiusChangeDataLessThan>;

  // Evaluates the model as it stands.
  explicit SolverEvaluate(Interaction* interaction);
  // A new equivalence class.
  SolverEvaluate(Interaction* interaction, EquivalenceClass* equivalenceClass);
  // A new relation, which keeps its value.
  SolverEvaluate(Interaction* interaction, Relation* relation);
  // One relation that is to take the value.
  SolverEvaluate(Interaction* interaction, Relation* relation, double value);
  // Relations whose values change together, each starting from its own value. The first must be
  // a relation; later nulls are skipped.
  SolverEvaluate(Interaction* interaction, std::vector<Relation*> relations);
  ~SolverEvaluate() override;

  void AddSolverData(Solver* solver, bool allSuitable) override;
  // The references of the rigid relations among the operation's.
  void GetRDPsWithOperationRigidity(PairSet& pairs) override;
  void SetupForSolve(Solver* solver) override;
  bool SolveSystem(Solver* solver) override;  // True whatever the solve reports.
  void GetSeedData(Pairs& seeds) override;
  // The values go back to the relations' own, and the solver's equal distance is forgotten.
  void ResetConfigure() override;
  // An offset of current alignment whose value went below zero keeps its size and turns its sign.
  void CleanUp() override;
  bool GetFacesToChange(Tags& faces) override;
  // A relation drag whose relation the last solve could not bring to its new value.
  bool LeftSelectionUnmoved() const override;
  void SetNodesForBetweenStatusCheck(Solver* solver) override;
  // Under configure algorithm 2 only: one group per relation end whose references are unflagged.
  bool IsSuitableForMultipleRigidGroups(ReferenceGroups& groups) override;
  OperationType GetType() const override { return OperationTypeEvaluate; }
  bool HasRequiredRigidGroups() override;
  // Cylinder faces whose radius a radius relation changes.
  void GetBlendsForRadiusChangeBehaviourControl(Tags& blends) override;
  void GetPlatesChangingRadius(TagSet& plates) override;
  StepFaceType GetStepFaceType() const override;

  // ---- Values ----

  // Gives every relation of the operation the value, or its negative, by the signs. False, and
  // nothing changes, when the relation has no sign.
  bool SetRelationValue(Relation* relation, double value);
  // 5 when the solver refuses a value or the non-rigid setting of any relation.
  ResultType SetRelationValuesInSolver(Solver* solver);
  // Appends the references of the relations, the edges of loop references, and the class's pairs.
  void GetRelationSeedData(Pairs& seeds) const;
  void ApplyRelationValues();  // Writes the stored values into the relations.
  bool GetRelationType(RelationType& type) const;
  bool HasRelation(const Relation* relation) const;
  Relation* GetRelation() const { return singleRelation_; }
  EquivalenceClass* GetEquivalenceClass() const { return equivalenceClass_; }
  const RelationValues& GetRelationValues() const { return values_; }
  // The single relation alone when there is one, else those of the map.
  std::vector<Relation*> GetOperationRelations() const;

  // ---- Test support ----

  RelationValues TestGetRelationsAndValues() const { return values_; }
  RelationSigns TestGetSigns() const { return signs_; }
  EqualDistanceNode* TestGetEqualDistanceNode() const { return equalDistanceNode_; }
  EqualDistanceValue* TestGetEqualDistanceValue() const { return equalDistanceValue_; }
  void TestSetRelationValue(Relation* relation, double value) { SetRelationValue(relation, value); }
  void TestAddSolverData(Solver* solver, bool allSuitable) { AddSolverData(solver, allSuitable); }
  void TestResetConfigure() { ResetConfigure(); }

 protected:
  // Ties the relations to one value, and records bend radius changes.
  void AddSolverDataForConfigureAlgorithm2(Solver* solver);
  static void CollectBendRadiusChangeData(Relation* relation, BendRadiusChanges& changes,
                                          bool isSingle);
  // Deletes the sheets of the faces that an edit made for its faces (face to sheet face; a null
  // sheet face for a face that failed). Several faces may share one sheet, which goes once. The
  // current partition is kept.
  void DeleteGeneratedSheets(const std::map<Tag, Tag>& generated) const;

 private:
  void SpreadOverContourFlangeRows(BendRadiusChanges& changes) const;

  Relation* singleRelation_ = nullptr;
  EquivalenceClass* equivalenceClass_ = nullptr;
  RelationValues values_;
  EqualDistanceNode* equalDistanceNode_ = nullptr;  // The solver's.
  EqualDistanceValue* equalDistanceValue_ = nullptr;
  RelationSigns signs_;
};

}  // namespace ZELMOUNIT017
