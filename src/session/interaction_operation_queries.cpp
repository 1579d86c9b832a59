// Questions about the pending operation, and about what its configure and solve came to.

#include <algorithm>

#include "configure/framework/configure_connection.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "model/selection_manager.h"
#include "model/sheet_metal/corner.h"
#include "model/structures/pattern.h"
#include "session/interaction_state.h"
#include "solver/core/solver.h"
#include "solver/graph/dim_sys.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/plates.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using Operations = OperationsManager;
using Tags = std::vector<Tag>;

// Calls one getter of the operations manager through a member pointer and passes its result code
// straight back. The outputs go by reference, so when no operation is set they keep whatever the
// caller had in them, and a caller that needs a defined value then must set it beforehand.
template <typename Get, typename... Outputs>
ResultType Ask(const Interaction& session, Get get, Outputs&... outputs) {
  if (!session.IsOperationSet()) return ResultTypeNoOperationSet;
  return (session.GetOperationsManager()->*get)(outputs...);
}

// Writes Ok or the refusal.
bool RequireOperation(const Interaction& session, ResultType& result) {
  // Result is written on both paths, so a caller can test the return value and still hand the same
  // code on to its own caller.
  result = session.IsOperationSet() ? ResultTypeOk : ResultTypeNoOperationSet;
  return result == ResultTypeOk;
}

// Lets through the four types that the three-argument ComputeStatus can dispatch on. A null object
// fails every cast and gives false, so an unresolved tag ends as "no solve information" and is
// never dereferenced.
bool HasSolveStatus(const TaggedEntity* object) {
  return dynamic_cast<const Relation*>(object) || dynamic_cast<const Rule*>(object) ||
         dynamic_cast<const Pattern*>(object) || dynamic_cast<const EquivalenceClass*>(object);
}

// Straight after a configure the solver may not have solved yet.
bool BringSolveUpToDate(const UpdateManager& update) {
  // Until initialise is done nothing is read back or solved here. True then lets the caller go on
  // and ask for the status as it stands.
  if (!update.IsInitialiseDone()) return true;
  Solver& solver = *update.GetSolver();
  // With a re-evaluation outstanding the results are read back and no new solve is made; otherwise
  // the system is solved now, marked as not being a step of the operation. Whichever path ran, the
  // solver's overall status decides the answer, and anything but solved makes the caller report
  // that there is no information.
  if (solver.GetDimSys()->HasNextReEvaluateType()) {
    solver.ReadBackResults();
  } else {
    solver.SolveSystem(/*isOperationStep=*/false);
  }
  return solver.GetSolvedStatus() == SolvedStatusSolved;
}

// What configure has left to the toolkit never reaches the solver.
template <typename T>
bool ComputeStatus(Solver& solver, T* object, const ConfigureConnection* connection,
                   SolveStatus& status) {
  // The connection may be null, and then the solver is asked. Both conditions must hold for the
  // short cut: a connection that is not pure, or that touches no configured entity, still goes to
  // the solver. Undecided counts as a known status, hence true.
  if (connection && connection->IsPure() && connection->IsConnectedToAConfiguredEntity()) {
    status = SolveStatusUndecided;
    return true;
  }
  return solver.ComputeSolveStatus(object, status);
}

// Finds the real type of the object and, for relations and equivalence classes, the configure
// connection that stands for it. Rules and patterns have no such lookup and go straight to the
// solver.
bool ComputeStatus(UpdateManager& update, TaggedEntity* object, SolveStatus& status) {
  Solver& solver = *update.GetSolver();
  const ConfigureConnectionArray& connections = update.GetConfigureConnections();
  if (auto* relation = dynamic_cast<Relation*>(object)) {
    return ComputeStatus(solver, relation,
                         connections.GetConfigureConnectionRepresentingOffsetRelation(relation),
                         status);
  }
  if (auto* identical = dynamic_cast<EquivalenceClass*>(object)) {
    return ComputeStatus(
        solver, identical,
        connections.GetConfigureConnectionRepresentingIdenticalEquivalentClass(identical), status);
  }
  if (auto* rule = dynamic_cast<Rule*>(object)) return solver.ComputeSolveStatus(rule, status);
  // This cast is unchecked. It holds because HasSolveStatus has admitted just four types and the
  // other three have returned above, so a type added there needs its own branch here as well.
  return solver.ComputeSolveStatus(static_cast<Pattern*>(object), status);
}

// For each thickness face of a corner, those on the other side of the gap.
std::map<Tag, std::set<Tag>> FacesAcrossCorners(const Interaction& session) {
  std::map<Tag, std::set<Tag>> across;
  for (Corner* corner : session.GetCorners()) {
    Interaction::TagLists first, second;
    corner->GetThicknessFaces(first, second);
    // Faces are paired level by level, and levels that one side lacks are dropped. With first =
    // {{1, 2}, {5}} and second = {{3}}, only level 0 is used: 1 and 2 each map to {3}, 3 maps to
    // {1, 2}, and 5 gets no entry.
    for (std::size_t level = 0; level < std::min(first.size(), second.size()); ++level) {
      // Inserting into a set merges the results when a face belongs to several corners, so a later
      // corner adds to what an earlier one recorded. The next loop records the reverse direction,
      // which makes the map symmetric.
      for (Tag face : first[level]) across[face].insert(second[level].begin(), second[level].end());
      for (Tag face : second[level]) across[face].insert(first[level].begin(), first[level].end());
    }
  }
  return across;
}

// The engine places the corner faces round a plate that it moves, on both sides of each gap.
void AddCornerFacesOfPlate(const Interaction& session, Tag plate,
                           const std::map<Tag, std::set<Tag>>& across,
                           std::set<RefDefPair>& faces) {
  Tags border;
  ToolkitPlateAskBorderFaces(session.GetVersion(), plate, &border);
  for (Tag face : border) {
    // Border faces away from corners have no entry, and at() below would throw for them.
    if (!across.contains(face)) continue;
    faces.insert({face});
    for (Tag other : across.at(face)) faces.insert({other});
  }
}

}  // namespace

// ---- The values of the operation ----

ResultType Interaction::OperationGetDragDirection(Vec& direction) const {
  return Ask(*this, &Operations::GetDirection, direction);
}

ResultType Interaction::OperationGetDragPosition(Vec& position) const {
  return Ask(*this, &Operations::GetNewDragPosition, position);
}

ResultType Interaction::OperationGetDragStartPosition(Vec& position) const {
  return Ask(*this, &Operations::GetOperationStartPosition, position);
}

ResultType Interaction::OperationGetDragPoint(Vec& point) const {
  return Ask(*this, &Operations::GetPosition, point);
}

ResultType Interaction::OperationGetDragPlanarPositions(Vec& first, Vec& second) const {
  return Ask(*this, &Operations::GetPlanarDragPlaneNormals, first, second);
}

ResultType Interaction::OperationGetDragTransform(TransformMatrix& transform) const {
  return Ask(*this, &Operations::GetNewDragTransform, transform);
}

ResultType Interaction::OperationGetDragScaleValue(double& scale) const {
  return Ask(*this, &Operations::GetDragScaleValue, scale);
}

ResultType Interaction::OperationGetDragShellThicknessFlag(bool& symmetric) const {
  // Gives the flag a defined value even when Ask refuses and leaves its output alone.
  symmetric = false;
  return Ask(*this, &Operations::GetShellThicknessOffsetFlag, symmetric);
}

// The manager receives the same result and may replace the Ok that RequireOperation wrote. Callers
// must judge by result, since 0.0 is also what comes back when no operation is set.
double Interaction::OperationGetDragValue(Object* object, ResultType& result) const {
  return RequireOperation(*this, result) ? state_->operations->GetOperationValue(object, result)
                                         : 0.0;
}

double Interaction::OperationGetDragEntityValue(Tag face, ResultType& result) const {
  return RequireOperation(*this, result) ? state_->operations->GetFaceValue(face, result) : 0.0;
}

Tag Interaction::OperationGetOptionsId(int operationIndex, ResultType* result) const {
  ResultType code = ResultTypeOk;
  // The index is looked up only once an operation is known to be set, so a missing operation and a
  // bad index give different codes.
  if (RequireOperation(*this, code) && !state_->operations->GetOperation(operationIndex)) {
    code = ResultTypeBadInput;
  }
  if (result) *result = code;
  if (code != ResultTypeOk) return kNullTag;
  // The application may have destroyed the options since.
  const Object* options = state_->operations->GetOperationOptions(operationIndex);
  // An operation without options, or with options that are no longer valid, gives the null tag
  // while the result stays Ok. The validity check must come before GetTag, which would otherwise
  // run on a destroyed object.
  return options && CheckIsValidObject(options) ? options->GetTag() : kNullTag;
}

// ---- What the operation is about ----

ResultType Interaction::OperationGetSeedEntities(std::vector<RefDefPair>& seeds) const {
  if (!IsOperationSet()) return ResultTypeNoOperationSet;
  state_->operations->GetSeedData(seeds);
  return ResultTypeOk;
}

ResultType Interaction::OperationGetDragEntities(Tags& entities) const {
  entities.clear();
  if (!IsOperationSet()) return ResultTypeNoOperationSet;
  state_->operations->GetEditedFaces(entities);
  // Recreated features are known to the update and not to the operations manager, so they are
  // appended when an update exists. The projection takes just the feature out of each record.
  if (state_->update) {
    std::ranges::transform(state_->update->GetRecreateFeatures(), std::back_inserter(entities),
                           &FeatureBodyId::feature);
  }
  return ResultTypeOk;
}

ResultType Interaction::OperationGetEvaluateTargets(std::vector<Object*>& targets) const {
  targets.clear();
  if (!IsOperationSet()) return ResultTypeNoOperationSet;
  state_->operations->GetEvaluateOperationTargets(targets);
  return ResultTypeOk;
}

bool Interaction::IsEvaluateOperationTarget(Relation* relation) const {
  return IsOperationSet() && state_->operations->IsTargetOfEvaluateOperation(relation);
}

bool Interaction::IsObjectDeletable(Object* object) const {
  const NonPersistentObjectManager& lastFind = GetNonPersistentObjectManager();
  // Objects that the last find returned or created belong to the non-persistent manager and are
  // refused whether or not an operation is set.
  if (lastFind.IsFoundObject(object) || lastFind.IsCreatedObject(object)) return false;
  // A pending operation, or a drag that has started, moves the selection.
  auto* reference = dynamic_cast<Reference*>(object);
  if (reference && IsOperationSet() && GetSelectionManager().IsSelectedReference(reference)) {
    return false;
  }
  std::vector<Object*> targets;
  // The result code can be ignored: without an operation the list comes back empty, the count is 0
  // and the object counts as deletable.
  OperationGetEvaluateTargets(targets);
  return std::ranges::count(targets, object) == 0;
}

bool Interaction::IsEntityBeingReplaced(Tag entity) const {
  // OperationConfigured must stay first, because the update is dereferenced without a null check
  // of its own.
  return OperationConfigured() && state_->update->IsEntityBeingReplaced(entity);
}

bool Interaction::IsThicknessOperationFace(Tag face) const {
  const OperationType type = GetOperationType();
  return (type == OperationTypeDragShellThickness ||
          type == OperationTypeChangeSheetMetalThickness) &&
         state_->operations->HasOffsetDataForFace(face);
}

// ---- What configure and the update found ----

ResultType Interaction::OperationGetUpdateEntityLists(Tags& first, Tags& second) const {
  if (!IsOperationSet()) return ResultTypeNoOperationSet;
  // Configuring alone is not enough: the lists are copied once the update is done. On either
  // refusal both lists keep their previous contents.
  if (!state_->update || !state_->update->IsUpdated()) return ResultTypeModelNotUpdated;
  state_->update->CopyConfigureInformation(first, second);
  return ResultTypeOk;
}

void Interaction::OperationGetMissedRelationships(
    const MissedRelationshipsOptions* options,
    std::vector<MissedRelationshipDataUnit>& relationships, ResultType& result) {
  if (!RequireOperation(*this, result)) return;
  // This test guards the dereference of the update in the next branch, so the two cannot be
  // swapped.
  if (!ConfigureHasBeenAttempted()) {
    result = ResultTypeConfigureNotAttempted;
  } else if (state_->update->IsStartedWithoutStep()) {
    result = ResultTypeOperationAlreadyStarted;
  } else {
    // The search asks of the same faces again and again: one cache serves all of it.
    const bool makesCache = !GetModelDataCache();
    if (makesCache) MakeModelDataCache(/*makeCurrent=*/true);
    GetRelationshipFinder().FindMissedRelationships(options, relationships, result);
    // A cache that existed on entry belongs to someone else and is left in place; only one made
    // here is deleted.
    if (makesCache) DeleteModelDataCache();
  }
}

ResultType Interaction::OperationGetOriginalFoundRelationships(
    std::vector<GeometricRelationshipDataUnit>& relationships) {
  const UpdateManager* update = GetUpdateManager();
  // A propagation from seeds finds relationships without any operation.
  if (!IsOperationSet() && !(update && update->IsPropagated())) return ResultTypeNoOperationSet;
  if (!update) return ResultTypeConfigureNotAttempted;
  // With no propagation, no configure attempt and no mark left by a cleared configure, nothing can
  // have been found yet. That counts as success, and the list is left as it came in.
  if (!update->IsPropagated() && !update->HasConfigureBeenAttempted() &&
      !update->IsClearedWithConfigureMark()) {
    return ResultTypeOk;
  }
  if (update->IsStarted()) return ResultTypeOperationAlreadyStarted;
  ResultType result = ResultTypeOk;
  GetRelationshipFinder().GetOriginalFoundRelationships(relationships, result);
  return result;
}

void Interaction::GetConfiguredEntities(std::set<RefDefPair>& engineOnly,
                                        std::set<RefDefPair>& configured,
                                        std::set<RefDefPair>& notConfigured) {
  // Emptied before the solver is looked for, so that without a solver the caller gets three empty
  // sets and no leftovers.
  engineOnly.clear();
  configured.clear();
  notConfigured.clear();
  Solver* solver = GetSolver();
  if (!solver) return;

  const std::map<Tag, std::set<Tag>> across = FacesAcrossCorners(*this);
  for (Tag entity : state_->update->GetConfigureConnections().GetAllPureEntities()) {
    // A pure entity that is effectively in the solver is left to the split at the end and does not
    // count as engine-only.
    if (solver->IsEffectivelyInSolver({entity})) continue;
    engineOnly.insert({entity});
    // Without corners there is nothing to look up across a gap, so the plate is not asked for.
    // Where there is one, the corner faces round it join engineOnly without being tested against
    // the solver themselves.
    const Tag plate = across.empty() ? kNullTag : FaceGetPlate(entity);
    if (plate != kNullTag) AddCornerFacesOfPlate(*this, plate, across, engineOnly);
  }
  solver->SplitEntitiesByConfigured(configured, notConfigured);
}

// ---- What the solve did ----

bool Interaction::OperationGetSolveInformationAvailable() const {
  return IsOperationSet() && GetSolver() && state_->update->IsSolveInformationAvailable();
}

ResultType Interaction::OperationGetSolveInformation(Tag object, SolveStatus& status) {
  // Status holds Solved even when the call then fails, so it means nothing unless the result is
  // Ok.
  status = SolveStatusSolved;
  if (!OperationGetSolveInformationAvailable()) return ResultTypeNoSolveInformation;
  TaggedEntity* target = FindTaggedEntityFromTag(object);
  // The null tag asks about the selection as a whole. It has no target object, so the type check
  // is skipped and the operations manager computes the status.
  const bool isSelection = object == kNullTag;
  const bool isReady =
      (isSelection || HasSolveStatus(target)) && BringSolveUpToDate(*state_->update);

  bool abort = false;
  // Reached after any solve above and before a status is computed, also when isReady is false. An
  // abort therefore takes precedence over "no solve information".
  ZELMO::StaticData::SetAbortableCodePositionReached(CodePositionSolveInformation, abort);
  if (abort) return ResultTypeAborted;

  // When isReady is false the short circuit keeps an unsupported or null target away from
  // ComputeStatus and its unchecked cast.
  const bool isKnown =
      isReady && (isSelection ? state_->operations->ComputeSelectionSolveStatus(status)
                              : ComputeStatus(*state_->update, target, status));
  return isKnown ? ResultTypeOk : ResultTypeNoSolveInformation;
}

}  // namespace ZELMOUNIT017
