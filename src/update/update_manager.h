#pragma once

#include <map>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "gyx/blends.h"
#include "kernel/zelmo_body.h"
#include "update/feature_body_id.h"

struct GYX_ENTITY_track_record_r_s;

namespace ZELMOUNIT017 {

class ConfigureConnectionArray;
class ConfigureManagerBase;
class Interaction;
class Object;
class OperationsManager;
class Profile;
class Rule;
class Solver;
class TemporaryNotchBlendLabelManager;
class ThreeDSketch;

// Runs one operation's configure, solve and model update under rollback marks.
class UpdateManager {
 public:
  explicit UpdateManager(Interaction* interaction);
  ~UpdateManager();

  // ---- Life cycle ----

  bool Initialise(OperationsManager& operations, ResultType& result);
  void Propagate(OperationsManager& operations, const std::vector<RefDefPair>& seeds,
                 ResultType& result);
  bool ProcessLateRules(const std::vector<Rule*>& rules, ResultType* result);
  ResultType Start();
  void MarkStepPending();
  UpdateStatus DoSolverOperationAndUpdateModel(OperationsManager& operations, bool isStep,
                                               ResultType& result);
  UpdateStatus Snapdate(OperationsManager& operations, const std::vector<Object*>& snapTo,
                        std::vector<SnappingConditionStatus>* statuses, ResultType& result);
  // Configures, then solves and updates.
  UpdateStatus Update(OperationsManager& operations, ResultType& result);
  void ReportSmallChanges();
  ResultType Abort();
  ResultType ResetConfigure();
  void Clear();       // Keeps the configure mark.
  bool DeleteMark();  // The configure mark; false when there was none.

  // ---- State ----

  bool HasStepMark() const;  // From Start until Clear.
  bool HasConfigureBeenAttempted() const;
  bool IsConfigured() const;
  bool IsStarted() const;
  bool IsStartedWithoutStep() const;
  bool IsSolveInformationAvailable() const;
  bool IsInitialiseDone() const;
  bool IsConfigureOrPropagateInProgress() const;
  bool IsInPreview() const;
  bool IsPreviewConfigured() const;
  bool IsPropagated() const;
  bool IsUpdated() const;
  bool IsClearedWithConfigureMark() const;
  // The result is written only on refusal.
  bool CanChangeConfigureOptions(ResultType& result) const;

  // ---- What configure and the update have gathered ----

  Solver* GetSolver() const;                          // Null until configure has built it.
  ConfigureManagerBase* GetConfigureManager() const;  // Null unless one is running.
  ConfigureConnectionArray& GetConfigureConnections();
  const TemporaryNotchBlendLabelManager& GetTemporaryNotchBlendLabels() const;
  const std::vector<FeatureBodyId>& GetRecreateFeatures() const;
  // The bodies that stand for profiles and sketches while they are being updated.
  const std::map<ZELMOBody, Profile*>& GetProfileMap() const;
  const std::map<ZELMOBody, ThreeDSketch*>& GetSketchMap() const;
  // Replaces the list, and returns its size: 0 unless a preview is configured.
  int CopyPreviewResults(std::vector<RefDefPair>& pairs) const;
  void CopyConfigureInformation(std::vector<Tag>& first, std::vector<Tag>& second) const;
  bool IsAConfiguredEntity(Tag entity) const;
  bool IsEntityBeingReplaced(Tag entity) const;
  void NoteDestroyedEquivalenceClassTag(Tag tag);
  void SetClearGeometricFinderCacheBeforeConfigure(bool clear);

  // ---- Profiles, and the faces swept from them ----

  // `sweptFace` is the null tag while there is none.
  bool EntityIsProfileEdge(Tag entity, Tag* sweptFace = nullptr) const;
  // Replaces a profile edge by the face swept from it, and tells whether it did.
  bool MapToSweptFaceIfEntityIsProfileEdge(Tag& entity) const;
  // How a chamfer lies against its two unders, which must be one planar face each.
  bool GetChamferEditSides(Tag chamfer, const std::vector<std::vector<Tag>>& unders,
                           std::vector<GYX_orientation>& orientations, ResultType& result) const;

  bool EntityIsProfileSweptFace(Tag face, Tag* profileEdge = nullptr) const;
  // Both put the profiles' entities in place of the sheets', and do nothing while there are no
  // sheets. The second answers false for a record that is to be dropped.
  void ProcessTrackingDataEntitiesForProfileEdit(std::vector<Tag>& created,
                                                 std::vector<Tag>& modified,
                                                 std::vector<Tag>& deleted, bool mapVertices);
  bool ProcessTrackingDataEntitiesForProfileEdit(GYX_ENTITY_track_record_r_s& record);
};

}  // namespace ZELMOUNIT017
