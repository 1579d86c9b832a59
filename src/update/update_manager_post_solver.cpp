// After a solve: read the solution from the solver and change the model, step by step; then decide
// whether the changed model needs another round.
//
// The steps run in a fixed order and each runs only while all before it have succeeded, except
// those that must run whatever happens (turning swept profiles back into wires, virtual geometry,
// sections), so that nothing temporary is left in the model and sections follow what did change.
// Each step is timed whenever the round reaches it, also when it finds nothing to do.

#include <algorithm>

#include "configure/framework/configure_options.h"
#include "foundation/timer.h"
#include "io/info_collector.h"
#include "io/unit_access_data.h"
#include "kernel/slb_utils.h"
#include "model/references/curve_point.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/sheet_metal/wrap_cut.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"
#include "solver/graph/pattern_nodes.h"
#include "solver/graph/solved_motion.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/solution_change_data.h"
#include "update/feature_sort.h"
#include "update/model.h"
#include "update/profile_sweep_manager.h"
#include "update/tracking_manager.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

// The id of the named timer of the whole post-solver operation.
constexpr int kPostSolverTimerId = 1;

}  // namespace

// Runs one round of model changes and returns whether all of it succeeded; result carries the
// reason where a step reports one. The flag ok travels through the steps instead of early returns,
// because reverting swept profiles, splitting off wire changes and regenerating sections must
// still be reached after a failure. Only an unsolved system leaves early.
bool UpdateManager::PostSolverOperation(OperationsManager& operations, bool configuredOperation,
                                        ResultType& result) {
  const ScopedTimer scope(interaction_->GetInfoCollector(),
                          InfoCollectorType::kPostSolverOperation);
  const NamedTimer named(kPostSolverTimerId, "PostSolverOperation");
  const Timer timer;
  // An unsolved system returns with this -1.0 still in place, so a negative apply time tells that
  // no changes were applied. The real value is set at the end, also for a round that failed on the
  // way.
  SetApplyTime(-1.0);
  result = ResultTypeOk;
  ClearRoundRecords();
  if (solver_->GetSolvedStatus() != SolvedStatusSolved) return false;

  // A snap or a step without undo carries on the changes recorded so far; any other update
  // records its own afresh.
  SolutionChangeData solution;
  if (snapping_ || IsSteppingWithoutUndo()) {
    interaction_->GetCopyOfCachedSolutionChangeData(solution);
    solution.SetAccumulate(true);
  } else {
    // Storing the still empty solution drops what the cache held from an earlier update, so a
    // round that stores nothing further below does not leave old changes there.
    interaction_->SetCachedSolutionChangeData(solution);
  }
  const bool algorithm2 =
      configuredOperation &&
      interaction_->GetConfigureOptions()->GetConfigureAlgorithm() == ConfigureAlgorithm2;

  SolverChanges changes;
  bool ok = GetTransformsFromSolver(algorithm2, changes, &solution, result);
  if (ok) ok = PrepareSweptProfiles(changes, result);
  ControlPointCurves controlPointCurves;
  // The curves must be recorded before any step touches the model: DestroyStaleControlPoints
  // compares them with the curves after the update, and a later recording would find no
  // difference.
  if (ok && !interaction_->GetControlPoints().empty()) RecordControlPointCurves(controlPointCurves);
  // Called even when ok is false, since it also takes the wire-body changes out of
  // changes.entityChanges, which the section step reads at the end.
  ok = ApplyWireBodyEdgeChanges(operations, changes, &solution, ok, result);
  EntityChangesForUpdate profileChanges;
  // The copy is taken after the wire-body changes have been split off and before the next step
  // gets changes by non-const reference, so the vertex merge works from the set as it stood here.
  if (!interaction_->GetProfiles().empty()) profileChanges = changes.entityChanges;
  if (ok) ok = ApplyEdgeFaceAndBodyChanges(operations, changes, &solution, result);
  {
    const ScopedTimer revert(interaction_->GetInfoCollector(),
                             InfoCollectorType::kRevertSweptProfiles);
    // The revert stands on the left of && so that it is called when ok is already false. With the
    // operands swapped, a failed round would leave swept profiles in the model.
    ok = profileSweep_->RevertSweptProfiles() && ok;
  }
  if (ok && !profileChanges.IsEmpty()) ok = MergeCoincidentProfileVertices(profileChanges);

  ok = TransformVirtualGeometryChanges(changes, &solution, ok);
  if (ok) ok = interaction_->DeleteOrphanUnderOnlyFeatures();

  const PreviewMode preview = interaction_->GetPreviewMode();
  if (preview == PreviewModeAlways || (preview == PreviewModeFailureOnly && !ok) ||
      interaction_->GetSolutionDataMode() == SolutionDataModeOn) {
    interaction_->SetCachedSolutionChangeData(solution);
  }
  // Instances move after a failed round too when the preview is for failures only, so that the
  // previewed state includes them.
  if (ok || preview == PreviewModeFailureOnly) PlaceInstances(algorithm2);
  if (ok) ok = FinishModelChanges(operations, controlPointCurves, changes.entityChanges, result);

  RegenerateSections(changes.entityChanges, changes.virtualGeometryChangesA,
                     changes.virtualGeometryChangesB, operations, recreateFeatures_);
  if (ok) interaction_->UpdateBodyToParentBodyCache();
  SetApplyTime(timer.GetElapsedSeconds());
  CallStatusCallback();
  return ok;
}

void UpdateManager::ClearRoundRecords() {
  UnitAccessData& records = interaction_->GetUnitAccessData();
  records.reblendEntities.clear();
  records.rechamferEntities.clear();
  records.profileBcurveChangeData.clear();
  markedVirtualEntities_.clear();
  // A bend is placed anew in every round; what an earlier round placed lies on rolled-back
  // geometry.
  bendEdgeReplacements_.clear();
  bendVertexReplacements_.clear();
  // Likewise the features that an earlier round made again: the roll has taken them away and
  // brought back the ones they replaced.
  recreatedRigidFeatures_.clear();
  ClearTransformEntityCache();
}

bool UpdateManager::PrepareSweptProfiles(SolverChanges& changes, ResultType& result) {
  const ScopedTimer profiles(interaction_->GetInfoCollector(),
                             InfoCollectorType::kPrepareProfilesForUpdate);
  if (interaction_->GetProfiles().empty()) return true;
  if (!profileSweep_->PrepareProfilesForUpdate(changes.changedEntities, changes.entityChanges,
                                               snapping_ || IsSteppingWithoutUndo(), result)) {
    return false;
  }
  // The order matters: sharing reads the entity changes, so the swept entities must have added
  // theirs first.
  profileSweep_->AddSweptEntityChanges(changes.entityChanges);
  profileSweep_->ShareChangesOfSplitVerticesAndKnitPairs(changes.entityChanges);
  return true;
}

// Splits the entity changes into wire-body and face changes, leaves only the latter in
// changes.entityChanges, and applies the former if ok still holds. Without sketches nothing is
// split and the incoming ok is returned. Virtual geometry affected here is collected in
// virtualGeometryChangesB for the later transform step.
bool UpdateManager::ApplyWireBodyEdgeChanges(OperationsManager& operations, SolverChanges& changes,
                                             SolutionChangeData* solution, bool ok,
                                             ResultType& result) {
  if (interaction_->GetSketches().empty()) return ok;
  const ScopedTimer wires(interaction_->GetInfoCollector(),
                          InfoCollectorType::kApplyWirebodyEdgeTransforms);
  EntityChangesForUpdate wireBodyChanges;
  EntityChangesForUpdate faceChanges;
  changes.entityChanges.SplitWirebodyEntityChangesAndFaceChanges(*this, wireBodyChanges,
                                                                 faceChanges);
  // Done before ok is tested, so that later readers of the changes see the same reduced set
  // whether or not the round has failed.
  changes.entityChanges = faceChanges;
  if (!ok || wireBodyChanges.IsEmpty()) return ok;
  return ApplyWirebodyEdgeTransforms(interaction_, &operations, wireBodyChanges, solution, result,
                                     &changes.virtualGeometryChangesB);
}

// Zero-length edges come first, then faces, then whole bodies; the first failure returns and
// leaves the remaining kinds unapplied. What was already applied is not undone here.
bool UpdateManager::ApplyEdgeFaceAndBodyChanges(OperationsManager& operations,
                                                SolverChanges& changes,
                                                SolutionChangeData* solution, ResultType& result) {
  {
    const ScopedTimer zeroLength(interaction_->GetInfoCollector(),
                                 InfoCollectorType::kApplyZeroLengthEdgeChanges);
    if (!ApplyZeroLengthEdgeChanges(interaction_, changes.changedEntities, changes.entityChanges,
                                    solution, result)) {
      return false;
    }
  }
  {
    const ScopedTimer faces(interaction_->GetInfoCollector(),
                            InfoCollectorType::kApplyFaceTransforms);
    if (!ApplyFaceChangesPerBodyGroup(interaction_, &operations, changes.entityChanges, solution,
                                      result, &changes.virtualGeometryChangesB)) {
      return false;
    }
  }
  const ScopedTimer bodies(interaction_->GetInfoCollector(),
                           InfoCollectorType::kApplyBodyTransforms);
  return ApplyBodyTransforms(interaction_, changes.transformBodies, solution);
}

// Fills changes from the solver without applying them to the model. The directly solved geometry
// is read first, because the later steps, from wireframe connections to pattern members, derive
// further changes from what is already collected. Only the corner step can make this fail.
bool UpdateManager::GetTransformsFromSolver(bool algorithm2, SolverChanges& changes,
                                            SolutionChangeData* solution, ResultType& result) {
  const ScopedTimer scope(interaction_->GetInfoCollector(), InfoCollectorType::kGetTransforms);
  std::vector<Geometry*> faces;
  std::vector<Geometry*> edges;
  std::vector<Geometry*> vertices;
  std::vector<Geometry*> others;
  VertexOfGeometry vertexOfGeometry;
  solver_->GetGLRDrivenGeometries(faces, edges, vertices, others, vertexOfGeometry, algorithm2);
  solver_->GetSingleTransformBodies(changes.transformBodies);

  GetFaceTransformsFromSolver(faces, changes);
  GetEdgeTransformsFromSolver(edges, changes);
  GetVertexTransformsFromSolver(vertices, vertexOfGeometry, changes);
  GetGeometryTransformsFromSolver(others, changes);
  GetRigidGroupTransforms(changes, solution);
  PropagateWireframeChangesThroughConnections(changes);

  bool ok = true;
  if (!interaction_->GetContourFlanges().empty()) ContourFlangeGetTransforms(changes);
  if (!interaction_->GetCorners().empty()) ok = CornerGetTransforms(changes, result);
  if (!ok) return false;
  GetHeightLockedBcurveChanges(changes);
  for (Pattern* pattern : interaction_->GetPatterns()) {
    // A pattern takes part if sparse solving supports its structure or if it is a wire-body edge
    // pattern; it is skipped only when neither holds.
    if (!interaction_->IsStructureSupportedForSparseSolving(pattern) &&
        !pattern->IsWireBodyEdgePattern()) {
      continue;
    }
    if (pattern->IsParentPattern()) {
      TransformPatternOfPatternsMembers(pattern, changes);
    } else {
      TransformFacePatternMembers(pattern, changes);
    }
  }
  return true;
}

bool UpdateManager::TransformVirtualGeometryChanges(SolverChanges& changes,
                                                    SolutionChangeData* solution, bool ok) {
  // Each map is handed over only when it holds a change: an empty one has nothing to move.
  const auto transform = [&](GeometryChanges& virtualChanges) {
    return virtualChanges.empty() || TransformVirtualGeom(interaction_, virtualChanges, solution);
  };
  if (interaction_->GetPreviewMode() == PreviewModeFailureOnly) {
    // Both results are stored before they are combined, so the second map is transformed even if
    // the first failed or ok was false on entry. With ok false and both transforms succeeding, the
    // model is moved for the preview but the return value is still false.
    const bool first = transform(changes.virtualGeometryChangesA);
    const bool second = transform(changes.virtualGeometryChangesB);
    return ok && first && second;
  }
  const ScopedTimer scope(interaction_->GetInfoCollector(),
                          InfoCollectorType::kTransformVirtualGeom);
  // In the other preview modes the chain stops at the first false: a round that has already failed
  // moves no virtual geometry, and a failure in the first map leaves the second untouched.
  return ok && transform(changes.virtualGeometryChangesA) &&
         transform(changes.virtualGeometryChangesB);
}

void UpdateManager::PlaceInstances(bool algorithm2) {
  for (Instance* instance : interaction_->GetInstances()) {
    const RTNode* node = solver_->GetRTNode(instance);
    if (!node || (algorithm2 && !node->IsConfigured())) continue;
    Xform motion;
    // The solved motion is relative and is multiplied onto the current placement, so this may run
    // only once per solve; a second pass would move the instance twice. An instance without a
    // solved motion keeps its placement.
    if (GetSolvedMotion(node, motion)) instance->SetXform(motion * instance->GetXform());
  }
}

// Follow-up work on a model whose geometry is already changed. Each check returns at the first
// failure, so recreating features comes last and is reached only when patterns, bends and control
// points are settled.
bool UpdateManager::FinishModelChanges(OperationsManager& operations,
                                       const ControlPointCurves& curves,
                                       const EntityChangesForUpdate& changes, ResultType& result) {
  if (!solver_->GetConnectors().empty()) ApplyConnectorRadii();
  // The test below reads result even when no connector has a factor, so result must be
  // ResultTypeOk on entry.
  ApplyConnectorNeutralFactors(operations, result);
  if (result != ResultTypeOk) return false;
  UpdateCoordinateSystemAttributes();
  // Also without patterns: a pending pattern edit is applied here, and the application hears how
  // its rigid features moved.
  if (!UpdatePatternsFromSolver()) return false;
  RecordPatternOccurrenceTransforms(changes);
  CallFeatureTransformCallbacks();
  // The cut faces that configure paired across each bend must still meet there.
  if (!wrapCutBendPartners_.empty()) {
    result = WrapCut::CheckIsContinuousAcrossBend(interaction_, wrapCutBendPartners_, nullptr);
    if (result != ResultTypeOk) return false;
  }
  if (!DestroyStaleControlPoints(curves)) return false;
  if (recreateFeatures_.empty()) return true;
  const ScopedTimer recreate(interaction_->GetInfoCollector(),
                             InfoCollectorType::kRecreateFeatures);
  result = Model::RecreateComplexProceduralFeatures(interaction_, recreateFeatures_);
  return result == ResultTypeOk;
}

void UpdateManager::ApplyConnectorNeutralFactors(OperationsManager& operations,
                                                 ResultType& result) {
  std::vector<std::pair<Tag, double>> factors;
  operations.GetOperationNeutralFactorConnectors(factors);
  // The pair is copied, so replacing the connector below leaves the factors list unchanged. The
  // first failure ends the loop, and factors set before it stay set.
  for (auto [connector, factor] : factors) {
    if (ZELMO::StaticData::GetGetAlternateEntitiesCallback()) {
      ZELMO::Array<int> alternates;
      ZELMO::StaticData::GetAlternateEntities(
          connector, interaction_->GetSLBUtils().GetClassToken(connector), alternates);
      // The connector is replaced only when the answer is unambiguous: one alternate takes its
      // place, while none or two leave the original tag in use.
      if (alternates.GetSize() == 1) connector = alternates.GetAt(0);
    }
    interaction_->ConnectorSetNeutralFactor(connector, factor, result);
    if (result != ResultTypeOk) return;
  }
}

bool UpdateManager::DestroyStaleControlPoints(const ControlPointCurves& curves) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  for (const auto& [reference, before] : curves) {
    const Tag curve = reference->GetEntityTag();
    // A dangling reference counts as stale without its curve being read, as || stops there. A
    // reference that is not dangling but whose tag is no entity keeps its control points.
    const bool stale = reference->GetIsDangling() ||
                       (utils.IsEntity(curve) && !BcurveData(curve, &utils).IsEqual(before));
    if (!stale) continue;
    for (ControlPoint* point : reference->GetUsers<ControlPoint>()) point->Destroy();
  }
  return true;
}

}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {

// Returns true when the model was repaired and needs another round. It rolls back, takes
// discovered features out, replaces extended surfaces and keeps the outcome as the new step. A
// successful round with nothing extended or discovered falls through every step and returns false.
bool UpdateManager::PostUpdateModelRepair(bool postSolverOk, OperationsManager& operations,
                                          ResultType& result) {
  const ScopedTimer scope(interaction_->GetInfoCollector(),
                          InfoCollectorType::kPostUpdateModelRepair);
  std::map<Tag, SurfaceExtensionData> extensions;
  Tags extended;
  if (interaction_->SurfaceExtensionCallbackIsSet()) {
    Tags reported;
    SurfaceExtensionCheckReport(extensions, reported);
    SurfaceExtensionFilterSurfacesReported(extended, reported, {});
  }
  if (!postSolverOk && discoveredProceduralFeatures_.empty()) return false;

  bool repair = !extended.empty() || !discoveredProceduralFeatures_.empty();
  if (repair && !profileSweep_->IsEmpty()) {
    result = ResultTypeNotSupported;
    return false;
  }
  if (!discoveredProceduralFeatures_.empty() && !TakeDiscoveredFeaturesFromApplication(result)) {
    return false;
  }
  if (repair) ReturnToOperationStart();

  // Kept so that an aborted repair can restore the list as it was before the discovered features
  // were added.
  const std::vector<FeatureBodyId> recreateBefore = recreateFeatures_;
  bool skipRemoval = false;
  if (!discoveredProceduralFeatures_.empty()) {
    for (const FeatureBodyId& feature : discoveredProceduralFeatures_) {
      // A feature already listed has been dealt with in an earlier round, so finding it again
      // would repeat without end. With A and B listed, discovering C goes on, but discovering B
      // stops here and returns false, so no further round follows.
      if (std::ranges::find(recreateFeatures_, feature) != recreateFeatures_.end()) {
        result = ResultTypeFurtherFeaturesFound;
        return false;
      }
    }
    AddDiscoveredFeaturesToRecreate();
    const auto journal = ZELMO::StaticData::GetJournalFeatureRemoveCallback2();
    // The callback is told false before the removal and true after a successful repair. If it
    // returns true here, the sort and the roll to the step mark are left out, and the removal
    // below is told so.
    skipRemoval = journal && journal(interaction_->GetTag(), false);
    // Every feature is in the model again here, so the order can be read from it.
    if (!skipRemoval) FeatureSort::SortFeaturesInRecreateOrder(interaction_, recreateFeatures_);
  }
  if (repair) {
    TrackingManager* tracking = interaction_->GetTrackingManager();
    // This second roll must follow the sort: the sort needs the features present, and the step
    // mark of an earlier repair may have them out.
    if (!skipRemoval) RollBackToStepMark();
    // Reads updateStarted_ before the next line resets it; swapping the two would lose the renewal
    // after a started update.
    if (tracking && (skipRemoval || updateStarted_)) tracking->RenewMark();
    if (!skipRemoval) updateStarted_ = false;
  }
  if (!discoveredProceduralFeatures_.empty()) {
    const ScopedTimer remove(interaction_->GetInfoCollector(),
                             InfoCollectorType::kCPFRemoveCallbacks);
    RemoveDiscoveredProceduralFeatures(skipRemoval, result);
  }
  if (result == ResultTypeOk && !extended.empty()) {
    const ScopedTimer replace(interaction_->GetInfoCollector(),
                              InfoCollectorType::kReplaceExtendedSurfaces);
    ReplaceExtendedSurfaces(extensions, extended, &operations, result);
  }
  if (repair) KeepRepairedModelAsStep(result);
  if (result == ResultTypeOk && repair) {
    if (const auto journal = ZELMO::StaticData::GetJournalFeatureRemoveCallback2()) {
      journal(interaction_->GetTag(), true);
    }
  }
  if (result != ResultTypeOk) {
    // Further features found during the repair still ask for another round, so repair stays true;
    // any other failure ends the rounds.
    if (result != ResultTypeFurtherFeaturesFound) repair = false;
    if (result == ResultTypeAborted) recreateFeatures_ = recreateBefore;
  }
  return repair;
}

// Lets the application replace the discovered features with its own choice. Without a callback the
// list stays as it is. The answer may be empty, which is why the caller tests the list again
// afterwards. The list must not be empty on entry, since the class token is taken from its first
// feature.
bool UpdateManager::TakeDiscoveredFeaturesFromApplication(ResultType& result) {
  if (interaction_->GetDiscoveredCPFUpdateBehaviour() == DiscoveredCPFUpdateBehaviourTypeFail) {
    result = ResultTypeFurtherFeaturesFound;
    return false;
  }
  const auto targets = ZELMO::StaticData::GetGetTargetEntitiesCallback();
  if (!targets) return true;
  ZELMO::Array<int> offered;
  for (const FeatureBodyId& feature : discoveredProceduralFeatures_) offered.Add(feature.feature);
  ZELMO::Array<int> answered;
  targets(offered, interaction_->GetSLBUtils().GetClassToken(offered.GetAt(0)), answered);
  discoveredProceduralFeatures_.clear();
  for (int feature : answered) discoveredProceduralFeatures_.emplace_back(feature);
  return true;
}

// The first repair turns the step mark into the operation start mark: with stepMark_ S and no
// start mark, it rolls to S, then the start is S and the step mark is null. Later repairs roll to
// S directly and leave stepMark_ alone.
void UpdateManager::ReturnToOperationStart() {
  if (operationStartMark_ == kNullTag) {
    RollBackToStepMark();
    operationStartMark_ = stepMark_;
    stepMark_ = kNullTag;
  } else {
    RollBackKeepingUpdateMethod(operationStartMark_);
  }
}

// Completes what ReturnToOperationStart began. On success a new mark N becomes the step, while the
// start stays S. If the first repair fails, stepMark_ is still null, so S is handed back and the
// start mark cleared. If a later one fails, the earlier step mark exists and nothing changes.
void UpdateManager::KeepRepairedModelAsStep(ResultType result) {
  // The repaired model has the features to recreate out; the start of the operation has them in.
  if (result == ResultTypeOk) {
    DeleteMarkIfSet(stepMark_);
    stepMark_ = interaction_->CreateMark();
    featuresOutAtStepMark_ = !recreateFeatures_.empty();
  } else if (stepMark_ == kNullTag) {
    stepMark_ = operationStartMark_;
    operationStartMark_ = kNullTag;
    featuresOutAtStepMark_ = false;
  }
}

}  // namespace ZELMOUNIT017
