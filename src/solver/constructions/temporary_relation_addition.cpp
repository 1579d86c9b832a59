// A relation on trial. Everything the trial adds is recorded, so that deleting the addition leaves
// the solver as it found it.

#include "solver/constructions/temporary_relation_addition.h"

#include <memory>

#include "model/references/reference_base.h"
#include "model/relations/relation.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"

namespace ZELMOUNIT017 {

TemporaryRelationAddition* TemporaryRelationAddition::Create(Solver* solver, Relation* relation) {
  bool ok = false;
  auto addition = std::make_unique<TemporaryRelationAddition>(solver, relation, ok);
  // The constructor runs to its end even when it refuses, so on failure the unique_ptr calls the
  // destructor, which undoes whatever was recorded so far. On success the caller owns the result
  // and must delete it.
  return ok ? addition.release() : nullptr;
}

TemporaryRelationAddition::TemporaryRelationAddition(Solver* solver, Relation* relation, bool& ok)
    : solver_(solver), relation_(relation) {
  ok = true;
  const std::vector<ReferenceBase*>& references = relation->GetReferences();
  const ReferenceBase* first = references.at(0);
  const RefDefPair firstPair = first->GetRefDefPair();
  if (!solver_->IsEffectivelyInSolver(firstPair)) {
    ok = false;
    return;
  }
  // Notes the constructions that are absent before AddRelation runs. Afterwards, one that the
  // trial brought in could not be told from an older one.
  auto recordMissingConstruction = [this](const RefDefPair& pair, const ReferenceBase* reference) {
    const GeometrySubtype subtype =
        Solver::RelationSubtypeToGeometrySubtype(relation_->GetRelationSubtype(reference));
    if (!solver_->FindConstructionGeometry({pair, subtype})) {
      constructionKeys_.emplace_back(pair, subtype);
    }
  };
  // The first reference can count as in the solver and still have no node of its own. Unlike the
  // further ones, it is not fixed here.
  if (!solver_->FindGeometry(firstPair)) madeNodes_.push_back(firstPair);
  recordMissingConstruction(firstPair, first);
  // With references A, B and C, a B that cannot be held ends the loop: C is not touched and
  // AddRelation is not called.
  for (std::size_t index = 1; index < references.size() && ok; ++index) {
    const RefDefPair pair = references[index]->GetRefDefPair();
    ok = HoldFurtherReference(pair);
    if (ok) recordMissingConstruction(pair, references[index]);
  }
  if (!ok) return;
  ResultType result = ResultTypeOk;
  solver_->AddRelation(relation_, /*asRigidGroups=*/false, nullptr, &result);
  ok = result == ResultTypeOk;
}

// The reference is held fixed for the trial: by a new node where it has none, or by a fresh fixed
// node in place of a free one.
bool TemporaryRelationAddition::HoldFurtherReference(const RefDefPair& pair) {
  Geometry* node = solver_->FindGeometry(pair);
  if (!node) {
    node = solver_->GetOrMakeGeometry(pair, true, true);
    if (!node) return false;
    node->AddToGaltor();
    node->Fix(true);
    madeNodes_.push_back(pair);
    return true;
  }
  if (node->IsFixed()) return true;
  // A free node of an entity in an instance is not replaced; the trial fails instead.
  if (pair.instance) return false;
  // GetOrMakeGeometry would answer the existing free node, so a new one is made outright. The old
  // node is kept for the destructor to hand back.
  Geometry* fresh = solver_->MakeGeometryForEntity(pair, true, false);
  if (!fresh) return false;
  if (!fresh->DoesGaltorNodeExist()) fresh->AddToGaltor();
  fresh->Fix(true);
  replacedNodes_[pair] = node;
  return true;
}

TemporaryRelationAddition::~TemporaryRelationAddition() {
  // The relation's bonds go before the nodes that they tie together.
  solver_->RemoveRelation(relation_);
  solver_->RemoveTemporaryGeometries(madeNodes_, constructionKeys_, &replacedNodes_);
}

void TemporaryRelationAddition::DeleteTemporaryRelationAdditions(
    std::vector<TemporaryRelationAddition*>& additions) {
  for (TemporaryRelationAddition* addition : additions) delete addition;
  additions.clear();
}

}  // namespace ZELMOUNIT017
