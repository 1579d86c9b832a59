// What every operation answers unless its kind says otherwise.

#include "solver/operations/solver_operation.h"

#include "session/interaction.h"
#include "solver/constructions/rigid_group.h"

namespace ZELMOUNIT017 {

// Supplies the neutral defaults of an operation, so that a kind overrides just the questions it
// has an answer to. Most defaults leave their arguments alone and return a fixed value, and the
// step values are refused with a failure. The working ones build on three sources: the seeds that
// the kind reports, the single rigid group or the list of several, and the interaction's drag
// settings. The interaction is kept as a bare pointer and not deleted here.
SolverOperation::SolverOperation(Interaction* interaction) : interaction_(interaction) {}

SolverOperation::~SolverOperation() = default;

void SolverOperation::AddSolverData(Solver*, bool) {}

// True because there is nothing to add; false would stop the configure.
bool SolverOperation::AddDesiredMotion(Solver*) { return true; }

void SolverOperation::GetBlendData(TagSet&, TagSet&) {}

bool SolverOperation::IsEntityBeingEditedAsBlend(Tag) const { return false; }

void SolverOperation::GetRefDefPairsToFix(Pairs&) {}

// Reads the single group alone; the pairs of multiple rigid groups are not inserted here.
void SolverOperation::GetRDPsWithOperationRigidity(PairSet& pairs) {
  if (!rigidGroup_) return;
  const RigidGroup::RefDefPairSet& groupPairs = rigidGroup_->GetRefDefPairs();
  pairs.insert(groupPairs.begin(), groupPairs.end());
}

ResultType SolverOperation::DoOperation(Solver* solver) {
  // Setup reports nothing, so the result rests on the solve alone.
  SetupForSolve(solver);
  return SolveSystem(solver) ? ResultTypeOk : ResultTypeFailure;
}

ResultType SolverOperation::SetNewDragPosition(const Vec&) { return ResultTypeFailure; }
ResultType SolverOperation::GetNewDragPosition(Vec&) const { return ResultTypeFailure; }
ResultType SolverOperation::SetNewDragTransform(const TransformMatrix&) {
  return ResultTypeFailure;
}
ResultType SolverOperation::GetNewDragTransform(TransformMatrix&) const {
  return ResultTypeFailure;
}
ResultType SolverOperation::SetNewValue(double) { return ResultTypeFailure; }
ResultType SolverOperation::SetNewValues(const std::vector<double>&) { return ResultTypeFailure; }
ResultType SolverOperation::GetNewValue(double&) const { return ResultTypeFailure; }
ResultType SolverOperation::GetDirection(Vec&) const { return ResultTypeFailure; }
ResultType SolverOperation::GetOperationStartPosition(Vec&) const { return ResultTypeFailure; }
ResultType SolverOperation::GetPosition(Vec&) const { return ResultTypeFailure; }

void SolverOperation::ResetConfigure() {}

bool SolverOperation::Reset() {
  // A virtual call, so a kind that overrides just the configure reset has it run here too.
  ResetConfigure();
  return true;
}

void SolverOperation::CleanUp() {}

bool SolverOperation::HasDesiredMotionBonds() const { return false; }

bool SolverOperation::LeftSelectionUnmoved() const { return false; }

void SolverOperation::SetNodesForBetweenStatusCheck(Solver*) {}

void SolverOperation::GetBodies(BodySet& bodies) {
  // Starts empty because a kind may append its seeds. Seeds that share a parent body yield one
  // entry in the set.
  Pairs seeds;
  GetSeedData(seeds);
  for (const RefDefPair& seed : seeds) {
    const ZELMOBody body = interaction_->EntityGetParentBody(seed.entity);
    if (!body.IsNull()) bodies.insert(body);
  }
}

// True with nothing filled in means there is nothing to replace, not that gathering failed.
bool SolverOperation::GetReplacementData(Tags&, Tags&, Replacements&) { return true; }

Tag SolverOperation::GenerateReplacementSurfaceForFace(Tag) { return kNullTag; }

void SolverOperation::GetSeedCPFs(Tags&) {}

void SolverOperation::SetUpFaceChangeOptions(FaceChangeOptions&) {}

bool SolverOperation::IsSuitableForMultipleRigidGroups(ReferenceGroups&) { return false; }

bool SolverOperation::ComputeSelectionSolveStatus(SolveStatus& status) const {
  // With no groups the status still reads solved, so callers must check the returned answer first.
  status = SolveStatusSolved;
  bool answer = false;
  if (rigidGroup_) {
    answer = rigidGroup_->ComputeSolveStatus(interaction_, status);
    if (status != SolveStatusSolved) return answer;
  }
  for (RigidGroup* group : multipleRigidGroups_) {
    answer = group->ComputeSolveStatus(interaction_, status);
    // Goes on only while groups answer and stay undecided. With undecided, solved, undecided, the
    // second group ends the loop and the third is not asked.
    if (!answer || status != SolveStatusUndecided) break;
  }
  return answer;
}

bool SolverOperation::HasRequiredRigidGroups() { return true; }

void SolverOperation::GetBlendsForRadiusChangeBehaviourControl(Tags&) {}

void SolverOperation::GetPlatesChangingRadius(TagSet&) {}

void SolverOperation::GetNonBlendFaces(Tags&) {}

StepFaceType SolverOperation::GetStepFaceType() const { return StepFaceOff; }

int SolverOperation::GetChangingFaceRefDefPairs(PairSet&) { return 0; }

bool SolverOperation::ComputeSolveStatus(Solver*, SolveStatus&, Object*) { return false; }

void SolverOperation::GetImpureOperationSeeds(TagSet& seeds) {
  if (!rigidGroup_) return;
  for (const RefDefPair& pair : rigidGroup_->GetRefDefPairs()) seeds.insert(pair.entity);
}

bool SolverOperation::UseAdaptiveLiftMode() {
  if (!interaction_) return false;
  if (interaction_->IsSelectionEmpty()) {
    // The groups are thrown away; with nothing selected, only the yes or no matters.
    ReferenceGroups scratch;
    if (!IsSuitableForMultipleRigidGroups(scratch)) return false;
  }
  // Tests the raw step-face setting, so a type other than off rules out the lift even when exact
  // dragging is off.
  return adaptiveLiftAllowed_ && interaction_->GetAdaptiveLiftMode() &&
         interaction_->GetStepFaceTypeDragging() == StepFaceOff;
}

StepFaceType SolverOperation::GetSharedStepFaceType() const {
  const StepFaceType type = interaction_->GetStepFaceTypeDragging();
  return type != StepFaceOff && interaction_->GetExactDragging() ? type : StepFaceOff;
}

}  // namespace ZELMOUNIT017
