/*
 * Feeds an evaluate operation into the solver: relations with target values, a single relation
 * without one, or the references of an equivalence class. AddSolverData sets up rigid groups first
 * and then the relations, by one of two routes that depend on the configure algorithm. The stored
 * values and signs are shared by the methods: SetRelationValue changes them during the operation,
 * SetRelationValuesInSolver passes them to the solver, and ApplyRelationValues writes them to the
 * relations. ResetConfigure loads them back from the relations and forgets the solver's equal
 * distance.
 */
#include "solver/operations/solver_evaluate.h"

#include <algorithm>
#include <cmath>

#include "configure/framework/configure_options.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "model/references/reference_base.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/bend_construction.h"
#include "model/sheet_metal/contour_flange.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/graph/bond.h"
#include "solver/graph/equal_distance.h"

namespace ZELMOUNIT017 {
namespace {

bool UsesConfigureAlgorithm2(const Interaction* interaction) {
  // Without an interaction or options the answer is false, which leads to the ordinary route.
  const ConfigureOptions* options = interaction ? interaction->GetConfigureOptions() : nullptr;
  return options && options->GetConfigureAlgorithm() == ConfigureAlgorithm2;
}

// The face of a radius relation's first reference, when it is a cylinder without instance.
Tag CylinderOfRadiusRelation(const Interaction* interaction, const Relation* relation) {
  if (!relation || relation->GetType() != RelationTypeRadius) return kNullTag;
  const ReferenceBase* first = relation->GetReference(0);
  if (!first) return kNullTag;
  const RefDefPair pair = first->GetRefDefPair();
  const SLBUtils& kernel = interaction->GetSLBUtils();
  if (pair.instance || !kernel.IsFace(pair.entity) ||
      kernel.GetGeometryData(pair.entity) != EntityClass::kCylinder) {
    return kNullTag;
  }
  return pair.entity;
}

}  // namespace

void SolverEvaluate::DeleteGeneratedSheets(const std::map<Tag, Tag>& generated) const {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  const int version = interaction_->GetVersion();
  // The current partition is remembered and set again at the end, so that the caller finds the
  // session as it was.
  const Tag partition = kernel.SessionGetCurrentPartition();
  for (const auto& [face, sheetFace] : generated) {
    // A null face records a failed generation and has no sheet to delete.
    if (sheetFace == kNullTag) continue;
    ZELMOBody sheet = GetOwningBody(sheetFace);
    if (!sheet.IsNull() && sheet.IsEntity()) sheet.Delete(version);
  }
  kernel.PartitionSetCurrent(partition);
}

SolverEvaluate::SolverEvaluate(Interaction* interaction) : SolverOperation(interaction) {}

SolverEvaluate::SolverEvaluate(Interaction* interaction, EquivalenceClass* equivalenceClass)
    : SolverOperation(interaction), equivalenceClass_(equivalenceClass) {}

// The relation is kept apart from the value map, so methods that walk the map alone, such as
// ApplyRelationValues and CleanUp, pass it over.
SolverEvaluate::SolverEvaluate(Interaction* interaction, Relation* relation)
    : SolverOperation(interaction), singleRelation_(relation) {}

SolverEvaluate::SolverEvaluate(Interaction* interaction, Relation* relation, double value)
    : SolverOperation(interaction) {
  if (!interaction || !relation) return;
  values_[relation] = value;
  signs_[relation] = 1;
}

SolverEvaluate::SolverEvaluate(Interaction* interaction, std::vector<Relation*> relations)
    : SolverOperation(interaction) {
  if (!interaction || relations.empty() || !relations.front()) return;
  // The first relation is the yardstick for the signs: values 10, 10 and -10 give 1, 1 and -1.
  // Each relation still starts with its own value. Without a first relation the operation stays
  // empty.
  const double common = relations.front()->GetValue();
  for (Relation* relation : relations) {
    if (!relation) continue;
    values_[relation] = relation->GetValue();
    signs_[relation] = IsLinearEqual(relation->GetValue(), common) ? 1 : -1;
  }
}

SolverEvaluate::~SolverEvaluate() {
  // The equal distance belongs to the solver.
  equalDistanceNode_ = nullptr;
  equalDistanceValue_ = nullptr;
}

std::vector<Relation*> SolverEvaluate::GetOperationRelations() const {
  // A single relation is answered alone; otherwise the answer follows the order of the map, which
  // need not be the order in which the relations were given.
  if (singleRelation_) return {singleRelation_};
  std::vector<Relation*> relations;
  for (const auto& [relation, value] : values_) relations.push_back(relation);
  return relations;
}

void SolverEvaluate::AddSolverData(Solver* solver, bool allSuitable) {
  if (UseAdaptiveLiftMode()) {
    ReferenceGroups groups;
    // Several groups need both the caller's leave and relations that supply them; failing either,
    // one group is made from the selection.
    if (allSuitable && IsSuitableForMultipleRigidGroups(groups)) {
      MakeMultipleRigidGroups(solver, groups);
    } else {
      MakeRigidGroupFromSelection(solver);
    }
  }
  if (!UsesConfigureAlgorithm2(interaction_)) {
    for (Relation* relation : GetOperationRelations()) {
      solver->AddRelation(relation, false, nullptr, nullptr);
    }
    // The relations must be in the solver before their values can be set there.
    SetRelationValuesInSolver(solver);
    return;
  }
  AddSolverDataForConfigureAlgorithm2(solver);
}

void SolverEvaluate::AddSolverDataForConfigureAlgorithm2(Solver* solver) {
  // The single relation goes in without a value, while the others pass the address of the value
  // stored in the map, since the binding is a reference and not a copy.
  if (singleRelation_) solver->AddChangingRelation(singleRelation_);
  for (const auto& [relation, value] : values_) solver->AddChangingRelation(relation, &value);

  if (values_.size() > 1) {
    // The pointers are kept after the first call, so calling again before ResetConfigure reuses
    // the same equal distance instead of making a second.
    if (!equalDistanceNode_ && !equalDistanceValue_ && values_.begin()->first) {
      solver->MakeEqualDistanceNodeAndValue(equalDistanceNode_, equalDistanceValue_);
      if (equalDistanceNode_ && equalDistanceValue_) {
        equalDistanceValue_->SetValue(values_.begin()->second);
      }
    }
    // One value drives them all.
    for (const auto& [relation, value] : values_) {
      solver->AddEqualDistanceValue(relation, equalDistanceValue_);
    }
  }

  BendRadiusChanges changes;
  CollectBendRadiusChangeData(singleRelation_, changes, true);
  for (const auto& [relation, value] : values_) CollectBendRadiusChangeData(relation, changes, false);
  // The spreading comes after all relations have been collected, so that it covers the single
  // relation and the valued ones alike.
  SpreadOverContourFlangeRows(changes);
  Solver::BendRadiusOperationData data;
  for (const BendRadiusChangeData& change : changes) {
    // There is one entry per connector: when two changes reach the same connector, the first in
    // the order of the set stays and the later one is ignored.
    data.try_emplace(change.connector, change.relation, change.isInner, change.isSingleRelation);
  }
  solver->AddBendRadiusOperationData(data);
}

void SolverEvaluate::CollectBendRadiusChangeData(Relation* relation, BendRadiusChanges& changes,
                                                 bool isSingle) {
  if (!relation || relation->GetType() != RelationTypeRadius) return;
  const ReferenceBase* first = relation->GetReference(0);
  if (!first) return;
  const std::vector<BendConstruction*> bends = first->GetUsers<BendConstruction>();
  // With no bend, or with several, the reference does not point to one connector, and the relation
  // is left out.
  if (bends.size() != 1) return;
  const BendConstruction* bend = bends.front();
  // A reference that is neither side of the bend still counts as inner.
  const bool isInner = bend->GetOuterGeometry() != first;
  changes.insert({.connector = bend->GetConnector(),
                  .relation = relation,
                  .isInner = isInner,
                  .isSingleRelation = isSingle});
}

void SolverEvaluate::SpreadOverContourFlangeRows(BendRadiusChanges& changes) const {
  // The walk runs over a copy because the loop inserts into the set; otherwise connectors added on
  // the way could be visited and spread again.
  const BendRadiusChanges found = changes;
  for (const BendRadiusChangeData& change : found) {
    for (const ContourFlange* flange : interaction_->GetContourFlanges()) {
      // A column of -1 means that the connector does not belong to this flange.
      if (flange->GetColumnForRowConnector(change.connector) == -1) continue;
      std::vector<Tag> row;
      flange->GetAllConnectorsInSameRowAs(change.connector, row);
      for (const Tag connector : row) {
        // The copy differs in its connector alone, so the whole row follows the same relation and
        // the same side. A connector that is already present with an equal record is not added
        // twice.
        BendRadiusChangeData copy = change;
        copy.connector = connector;
        changes.insert(copy);
      }
    }
  }
}

void SolverEvaluate::GetRDPsWithOperationRigidity(PairSet& pairs) {
  for (const Relation* relation : GetOperationRelations()) {
    // Relations of other types contribute nothing, so the set is left as it came when the
    // operation has no rigid relation.
    if (!relation || relation->GetType() != RelationTypeRigid) continue;
    for (const ReferenceBase* reference : relation->GetReferences()) {
      if (reference) pairs.insert(reference->GetRefDefPair());
    }
  }
}

void SolverEvaluate::SetupForSolve(Solver* solver) { SetRelationValuesInSolver(solver); }

bool SolverEvaluate::SolveSystem(Solver* solver) {
  // The result is true whatever the solver finds; it says nothing about whether the system could
  // be solved.
  solver->SolveSystem(true);
  return true;
}

void SolverEvaluate::GetSeedData(Pairs& seeds) {
  // Seeds are appended, the lifted pairs before those of the relations.
  AppendLiftedPairs(seeds);
  GetRelationSeedData(seeds);
}

void SolverEvaluate::ResetConfigure() {
  // The values come from the relations as they stand now, which discards values that were stored
  // but not applied. The signs are left as they are.
  for (auto& [relation, value] : values_) value = relation->GetValue();
  // The equal distance is the solver's, so it is dropped and not deleted; the next
  // AddSolverDataForConfigureAlgorithm2 can then ask for a new one.
  equalDistanceNode_ = nullptr;
  equalDistanceValue_ = nullptr;
}

void SolverEvaluate::CleanUp() {
  for (const auto& [relation, value] : values_) {
    // An offset with current alignment that ended negative is turned positive, for example -3 to
    // 3. The relation alone is changed; the value stored here keeps its sign.
    if (relation->GetType() == RelationTypeOffset &&
        relation->GetAlignment() == AlignmentTypeCurrent && relation->GetValue() < 0.0) {
      relation->SetValue(-relation->GetValue());
    }
  }
}

bool SolverEvaluate::GetFacesToChange(Tags&) { return false; }

// A relation's value depends on its own geometry alone: when the solve moved none of the geometry
// of any relation given a new value, as when each lies inside a piece that moves rigidly, the
// step changes nothing that was asked for.
bool SolverEvaluate::LeftSelectionUnmoved() const {
  Solver* solver = interaction_->GetSolver();
  // Derived operations with another type answer false, as does an operation without valued
  // relations, for which the test below would hold trivially.
  if (GetType() != OperationTypeEvaluate || values_.empty() || !solver) return false;
  return std::ranges::all_of(values_, [solver](const auto& entry) {
    const std::vector<Bond*>* bonds = solver->GetRelationBonds(entry.first);
    // Missing or empty bonds count as not known to be unmoved. The explicit test is needed because
    // all_of is true for an empty range. A result of 0 from GetDimSysTransform is taken as no
    // motion.
    return bonds && !bonds->empty() && std::ranges::all_of(*bonds, [solver](const Bond* bond) {
             return std::ranges::all_of(bond->GetGeoms(), [solver](GeometryBase* geometry) {
               return solver->GetDimSysTransform(geometry, nullptr) == 0;
             });
           });
  });
}

void SolverEvaluate::SetNodesForBetweenStatusCheck(Solver* solver) {
  for (Relation* relation : GetOperationRelations()) {
    solver->AddRelationBondsForBetweenStatusCheck(relation);
  }
  if (equivalenceClass_) solver->AddEquivalenceClassBondsForBetweenStatusCheck(equivalenceClass_);
}

bool SolverEvaluate::IsSuitableForMultipleRigidGroups(ReferenceGroups& groups) {
  groups.clear();
  if (!UsesConfigureAlgorithm2(interaction_)) return false;
  for (const Relation* relation : GetOperationRelations()) {
    if (!relation) continue;
    for (const ReferenceBase* end : relation->GetReferences()) {
      // Each reference of a relation can supply a group of its own, made of its unflagged end
      // references; empty ones are left out, so a relation with two usable ends gives two groups.
      std::vector<ReferenceBase*> unflagged;
      relation->GetUnflaggedEndReferences(end, unflagged);
      if (!unflagged.empty()) groups.push_back(std::move(unflagged));
    }
  }
  return !groups.empty();
}

bool SolverEvaluate::HasRequiredRigidGroups() {
  if (!UseAdaptiveLiftMode()) return true;
  // The groups are collected again just to learn which kind to expect; the result itself is thrown
  // away.
  ReferenceGroups scratch;
  if (IsSuitableForMultipleRigidGroups(scratch)) return !multipleRigidGroups_.empty();
  return rigidGroup_ != nullptr;
}

void SolverEvaluate::GetBlendsForRadiusChangeBehaviourControl(Tags& blends) {
  for (const auto& [relation, value] : values_) {
    if (const Tag face = CylinderOfRadiusRelation(interaction_, relation)) blends.push_back(face);
  }
}

void SolverEvaluate::GetPlatesChangingRadius(TagSet& plates) {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  for (const auto& [relation, value] : values_) {
    // The reference is tested here because the next line reads its entity. Faces that are not
    // cylindrical layer faces are passed over, and the set holds a plate once even when several of
    // its faces change.
    if (relation->GetType() != RelationTypeRadius || !relation->GetReference(0)) continue;
    const Tag face = relation->GetReference(0)->GetEntityTag();
    if (!kernel.IsFace(face) || !interaction_->FaceIsLayerFace(face) ||
        kernel.GetGeometryData(face) != EntityClass::kCylinder) {
      continue;
    }
    if (const Tag plate = interaction_->FaceGetPlate(face)) plates.insert(plate);
  }
}

StepFaceType SolverEvaluate::GetStepFaceType() const {
  // The configured type counts only under exact dragging; otherwise step faces are off.
  return interaction_->GetExactDragging() ? interaction_->GetStepFaceTypeDragging() : StepFaceOff;
}

// ---- Values ----

bool SolverEvaluate::SetRelationValue(Relation* relation, double value) {
  if (values_.size() != signs_.size()) return false;
  const auto found = signs_.find(relation);
  // The relation must be one of those with a sign, and nothing is changed when it is not.
  if (found == signs_.end() || std::abs(found->second) != 1) return false;
  const int sign = found->second;
  for (auto& [each, stored] : values_) {
    // Multiplying by both signs converts the value to the side of each relation. With signs 1 and
    // -1, setting the second to 4 gives the first -4 and the second 4, and the equal distance gets
    // -4.
    stored = signs_[each] * sign * value;
    each->SetValue(stored);
  }
  if (equalDistanceValue_) equalDistanceValue_->SetValue(sign * value);
  return true;
}

ResultType SolverEvaluate::SetRelationValuesInSolver(Solver* solver) {
  ResultType result = ResultTypeOk;
  for (const auto& [relation, value] : values_) {
    // A failure does not stop the loop, so the remaining relations still get their values. For the
    // failing relation itself, a refused value means that it is not made non-rigid either.
    if (!solver->SetRelationValue(relation, value) || !solver->SetRelationNonRigid(relation)) {
      result = ResultTypeFailure;
    }
  }
  return result;
}

void SolverEvaluate::GetRelationSeedData(Pairs& seeds) const {
  for (const Relation* relation : GetOperationRelations()) {
    if (!relation) continue;
    for (int index = 0; index < relation->GetNumReferences(); ++index) {
      const ReferenceBase* reference = relation->GetReference(index);
      if (!reference) continue;
      if (reference->IsFEVGReference()) {
        seeds.push_back(reference->GetRefDefPair());
      } else if (reference->IsLoopReference()) {
        // A loop has no pair of its own to start from here, so the pairs of its edges serve as
        // seeds. References of other kinds are left out.
        if (const auto* loop = dynamic_cast<const Loop*>(reference->GetReferencedObject())) {
          for (const ReferenceBase* edge : loop->GetEdgeReferences()) {
            seeds.push_back(edge->GetRefDefPair());
          }
        }
      }
    }
  }
  if (equivalenceClass_) equivalenceClass_->GetAllReferences(seeds, true);
}

void SolverEvaluate::ApplyRelationValues() {
  // This writes to the relations themselves, the opposite direction of ResetConfigure; the solver
  // is not told.
  for (const auto& [relation, value] : values_) relation->SetValue(value);
}

bool SolverEvaluate::GetRelationType(RelationType& type) const {
  if (singleRelation_) {
    type = singleRelation_->GetType();
    return true;
  }
  if (values_.empty()) return false;
  // The first relation in the map speaks for the rest. Without relations the output is left
  // untouched.
  type = values_.begin()->first->GetType();
  return true;
}

bool SolverEvaluate::HasRelation(const Relation* relation) const {
  // The cast serves the key type of the map and changes nothing. A single relation given without a
  // value is not in the map and so answers false.
  return values_.contains(const_cast<Relation*>(relation));
}

}  // namespace ZELMOUNIT017
