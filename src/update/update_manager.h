#pragma once

// The update manager carries one operation of an interaction from configure through start, the
// solve of each step and the change of the model, to its end. It owns the operation's solver, the
// rollback marks that the operation takes, and everything that configure hands on to the update.
//
// Marks: the operation start mark (taken only when the solver steps without undo, or when
// features are removed at start) comes before the step mark, so rolling to it undoes the whole
// operation; every step rolls back to the step mark first. The configure mark is the restore point
// of a reset configure and outlives Clear.

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "corvane/types.h"
#include "foundation/api_enums.h"
#include "foundation/ordering.h"
#include "foundation/ref_def_pair.h"
#include "foundation/vec.h"
#include "foundation/xform.h"
#include "gyx/blends.h"
#include "kernel/kernel_report.h"
#include "kernel/zelmo_body.h"
#include "model/sheet_metal/sheet_metal_data_caches.h"
#include "session/reintegrate_data.h"
#include "update/feature_body_id.h"
#include "update/geometry_change.h"
#include "zelmo/blend_records.h"

struct GYX_ENTITY_track_r_s;
struct GYX_ENTITY_track_record_r_s;

namespace ZELMO {
template <typename T>
class Array;
class FeatureDefinitionData;
class UpdateInformation;
class SmallChangeReport;
}  // namespace ZELMO

namespace ZELMOUNIT017 {

class ChamferLabelManager;
class ConfigureConnectionArray;
class ConfigureManagerBase;
struct DependentData;
class ContourFlange;
class ContourFlangeBendPositioner;
class CoordinateSystem;
class Corner;
class EntityPatternStarBase;
class UserDefinedPattern;
class ChamferChainArray;
class GLRChangeStoreForOffsetCurves;
class GLRChangeStoreForVirtualOffsetCurves;
class PlateConstruction;
class ReblendChainArray;
class CutAndPaster;
class FaceChangeOptions;
class FaceChanger;
class GNode;
class Geometry;
class GeometryBase;
class EquivalenceClass;
class Instance;
class Interaction;
class LaminarEdgeControlDataUnitArray;
class MappingData;
class Object;
class Relation;
class OperationsManager;
class Pattern;
class Profile;
class ProfileMappingData;
class ProfileSweepManager;
class ReblendChain;
class ReplaceOptions;
class RelaxationRecord;
class Reference;
class Rule;
class SolverReplace;
class SolverRule;
class Section;
class SmallChangeDetector;
class SmallChangeDataUnit;
class SmallChangeReportDataUnit;
class SolutionChangeData;
class Solver;
class SolverRigidFeature;
class StarElement;
class TemporaryNotchBlendLabelManager;
class ThreeDSketch;
class TrackingManager;

// Where the update manager stands in the life of an operation. The numbers are fixed.
enum UpdateManagerState : int {
  UpdateManagerStateCleared = 0,
  UpdateManagerStatePropagateRunning = 1,
  UpdateManagerStateConfigureRunning = 2,
  UpdateManagerStatePropagated = 3,
  UpdateManagerStatePreviewAborted = 4,
  UpdateManagerStatePreviewFailed = 5,
  UpdateManagerStatePreviewConfigured = 6,
  UpdateManagerStateConfigureAborted = 7,
  UpdateManagerStateConfigureFailed = 8,
  UpdateManagerStateConfigured = 9,
  UpdateManagerStateStarted = 10,
  UpdateManagerStateSolved = 11,  // Stays when the model update then fails.
  UpdateManagerStateUpdated = 12,
  UpdateManagerStateSnapUpdated = 13,
  UpdateManagerStateStepPending = 14,
};

// What one cut-and-paste lump went through in a step.
struct LumpUpdateRecord {
  std::vector<Tag> faces;     // As they were cut.
  std::vector<Tag> newFaces;  // Those that replaced them after the paste.
  // Each attempt in order: the method (0 cut, 1 paste, 2 face change) and its result (0 success,
  // 1 the toolkit step failed, 2 the blend check failed).
  std::vector<std::pair<int, int>> methodResults;
};

// A tool body that configure made for a rigid procedural feature, with what reintegrates it.
struct TemporaryToolBody {
  Tag body = kNullTag;
  RPFReintegrateData data;  // Its mapping data is the MappingData object made with the body.
};

// The collections that one pass of the post-solver operation reads from the solver and applies.
struct SolverChanges {
  EntityChangesForUpdate entityChanges;        // Per body, faces, edges and vertices.
  std::map<ZELMOBody, Xform> transformBodies;  // Bodies that move as one piece.
  std::set<Tag> transformedEntities;           // Whose change has been taken; none is taken twice.
  std::set<Tag> changedEntities;               // Edges and faces that profile steps must see.
  GeometryChanges virtualGeometryChangesA;     // Geometry of no body.
  GeometryChanges virtualGeometryChangesB;     // Free geometry of bodies, and wireframe.
};

class UpdateManager {
 public:
  using Tags = std::vector<Tag>;
  // A surface that the face change extended: four values before the extension and the same four
  // after it, and the faces that use the surface.
  struct SurfaceExtensionData {
    std::array<double, 8> values = {};
    Tags faces;
  };
  // The curves that carry control points, with their shape before the change.
  using ControlPointCurves = std::vector<std::pair<Reference*, BcurveData>>;
  // The vertex that a solver geometry stands for.
  using VertexOfGeometry = std::map<GeometryBase*, Tag, NodePtrLessThan>;
  using FaceChangerCallback = void (*)(FaceChanger* faceChanger);
  using PostUpdateCallback = void (*)(void* update);
  using StatusCallback = void (*)();

  // All empty, no marks, no solver, state Cleared.
  explicit UpdateManager(Interaction* interaction);
  UpdateManager(const UpdateManager&) = delete;
  UpdateManager& operator=(const UpdateManager&) = delete;
  ~UpdateManager();  // Clears first.

  // ---- Life cycle ----

  // Configures the pending operations. False when configure failed or was aborted (result 91).
  bool Initialise(OperationsManager& operations, ResultType& result);
  bool InitialiseForPreview(OperationsManager& operations, ResultType& result);
  // Clears and makes a bare solver, for a finder that needs one. 5 when none could be made.
  ResultType InitialiseForFinding();
  // Takes the marks. 5 when a mark it is to take exists already; the state then stays.
  ResultType Start();
  // A new drag value was set: the next update must solve again.
  void MarkStepPending();
  // Rolls back to the start of the operation and clears. 31 when there was nothing to roll to;
  // nothing is cleared then.
  ResultType Abort();
  // Ends the operation on the model that it has reached, and clears. Application features that
  // the update took out of the model and no step has given back come back first, by a roll to the
  // start of the operation: a refused edit leaves the model as it was, not without them.
  void End();
  // Rolls back to the configure mark and drops it. 32 without one.
  ResultType ResetConfigure();
  // Drops the solver, the step marks and all that configure handed on. Keeps the configure mark
  // and the configure connections.
  void Clear();
  bool DeleteMark();  // The configure mark; false when there was none.
  void SetState(UpdateManagerState state) { state_ = state; }
  UpdateManagerState TestGetState() const { return state_; }

  // ---- State ----

  bool HasStepMark() const { return stepMark_ != kNullTag; }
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
  bool IsSolvedOrUpdated() const;
  bool IsClearedWithConfigureMark() const;
  // The result is written only when the answer is true: 121 after propagation, else 101.
  bool HasConfigureResult(ResultType& result) const;
  // The result is written only on refusal.
  bool CanChangeConfigureOptions(ResultType& result) const;

  // ---- Configure ----

  // Makes the solver and the configure manager, configures, takes over what configure found and
  // lets the configure manager go. Without `initialise` it sets up an evaluation and starts.
  bool Configure(OperationsManager& operations, bool initialise, ResultType& result);
  bool ConstructReplacementLookup(OperationsManager& operations);
  // Fill the maps from bodies to profiles and sketches. Profiles refuse configure algorithm 1
  // with result 4, although the map is still filled.
  bool InitialiseProfileData(ResultType& result);
  bool InitialiseSketchData(ResultType& result);
  bool EvaluateProceduralFeatures(ConfigureManagerBase& configureManager, ResultType& result);
  // `refused` is set when the application refused to replace a tool body.
  bool EvaluateRigidProceduralFeatures(const Tags& features, bool skipMultipleBodyFeatures,
                                       bool forPreparation, bool& refused);
  void FindPatternRigidFeatureRepresentatives(ConfigureManagerBase& configureManager);
  void GetFeatureToToolBodyMapping(std::map<Tag, Tag>& toolBodies) const;
  // Configures by exhaustive propagation. Leaves the state Propagated whatever happens.
  void Propagate(OperationsManager& operations, const std::vector<RefDefPair>& seeds,
                 ResultType& result);
  void PrepareSolverAfterConfigure(OperationsManager& operations, bool addRelations);
  void CollectConfigureInformation(ConfigureManagerBase& configureManager);
  // Adds rules to an operation that is configured and not started. True for an empty list.
  bool AddLateRules(const std::vector<Rule*>& rules, ResultType* result);

  // ---- The solver's soft rules over the bonds of equivalence classes and relations ----

  // The solver rules that let configure relax a class for the object it stands for, and a
  // relation; each kind in the order made. The rules are the solver's, so the record is emptied
  // whenever the solver is destroyed or replaced.
  struct SoftRules {
    std::vector<std::tuple<EquivalenceClass*, Object*, SolverRule*>> classRules;
    std::vector<std::pair<Relation*, SolverRule*>> relationRules;
  };
  void AddSoftEquivalenceClassRule(EquivalenceClass* equivalenceClass, Object* object,
                                   SolverRule* rule) {
    softRules_.classRules.push_back({equivalenceClass, object, rule});
  }
  void AddSoftRelationRule(Relation* relation, SolverRule* rule) {
    softRules_.relationRules.emplace_back(relation, rule);
  }
  const SoftRules& GetSoftRules() const { return softRules_; }

  // ---- Relaxing an over-defined configure ----

  bool DetermineFoundDataToRelax(RelaxationRecord& record);
  // Relaxes the member in the class's found data and in that of every class that holds the class,
  // up through their parents.
  void RelaxEquivalenceClassMember(EquivalenceClass* equivalenceClass, Object* member);
  // Both may replace the configure manager by a new one.
  bool RelaxFoundDataAndReconfigure(std::unique_ptr<ConfigureManagerBase>& configureManager,
                                    OperationsManager& operations);
  // `configured`: whether the configure that the driver ran succeeded.
  bool RelaxOverdefinedRegions(OperationsManager& operations,
                               std::unique_ptr<ConfigureManagerBase>& configureManager,
                               bool configured, ResultType& result);
  const RelaxationRecord& GetRelaxationRecord() const { return *relaxationRecord_; }
  // Configure marks in it the relations whose soft rules it has made.
  RelaxationRecord& GetRelaxationRecord() { return *relaxationRecord_; }

  // ---- Solving and updating a step ----

  // Rolls back to the step mark, solves, and applies the solution in up to 20 rounds of update
  // and repair. A step that does not reach UpdateStatusUpdated leaves the model as it was.
  UpdateStatus DoSolverOperationAndUpdateModel(
      OperationsManager& operations, bool configuredOperation, ResultType& result,
      const std::vector<Object*>* snapTo = nullptr,
      std::vector<SnappingConditionStatus>* statuses = nullptr);
  // Configures, then solves and updates, in one call.
  UpdateStatus Update(OperationsManager& operations, ResultType& result);
  // A step whose solve snaps to the objects, which are destroyed afterwards with what they made.
  UpdateStatus Snapdate(OperationsManager& operations, const std::vector<Object*>& snapTo,
                        std::vector<SnappingConditionStatus>* statuses, ResultType& result);
  // Keeps the interaction's update method. False without a step mark.
  bool RollBackToStepMark();
  // Reads the solution and changes the model. The result holds the first failure.
  bool PostSolverOperation(OperationsManager& operations, bool configuredOperation,
                           ResultType& result);
  // True when the changed model needs another round; it is then rolled back and repaired.
  bool PostUpdateModelRepair(bool postSolverOk, OperationsManager& operations, ResultType& result);
  void ApplyConnectorNeutralFactors(OperationsManager& operations, ResultType& result);
  // Destroys the control points of B-curves that are gone or have changed.
  bool DestroyStaleControlPoints(const ControlPointCurves& curves);
  // Whether the solver steps from the last step's model rather than from the start. Never while
  // snapping.
  bool IsSteppingWithoutUndo() const;

  // ---- The solver, its journal and kernel transforms ----

  // Whether the equivalence class is solved through a proxy geometry of its own, which the
  // solver then makes in place of a member's.
  bool IsEquivalenceClassRepresentedByProxy(const EquivalenceClass* equivalenceClass) const;
  void RepresentEquivalenceClassByProxy(const EquivalenceClass* equivalenceClass);
  void CreateSolver();
  // Also deletes the step and operation start marks.
  void DestroySolver();
  void OpenSolverJournalFile(std::FILE*& file);
  std::FILE* GetGaltorJournal() const { return journalFile_; }
  // One kernel transform for each distinct matrix, in the interaction's partition.
  Tag GetTransformEntity(const TransformMatrix& transform);
  void ClearTransformEntityCache();
  // For tests: each failed check reaches an assertion site and makes the answer false.
  bool DoPostSolverOperationSanityChecks(const std::set<Tag>& entities, bool ignoreSolverState);
  void DebugCheckSolutionChangeDataDoNotContainSweptEntities(const SolutionChangeData& data);

  // ---- Services for configure, the face changer and the API ----

  Interaction* GetInteraction() const { return interaction_; }
  Solver* GetSolver() const { return solver_.get(); }  // Null until configure has built it.
  ConfigureManagerBase* GetConfigureManager() const { return configureManager_; }
  // The configure manager registers itself while it lives.
  void SetConfigureManager(ConfigureManagerBase* manager) { configureManager_ = manager; }
  // Made when first asked for; kept across steps and Clear.
  ConfigureConnectionArray& GetConfigureConnections();
  const TemporaryNotchBlendLabelManager& GetTemporaryNotchBlendLabels() const {
    return *notchBlendLabels_;
  }
  TemporaryNotchBlendLabelManager& GetTemporaryNotchBlendLabels() { return *notchBlendLabels_; }
  bool IsTemporaryNotchBlendLabel(Tag tag) const;
  const std::vector<FeatureBodyId>& GetRecreateFeatures() const { return recreateFeatures_; }
  const std::multimap<Tag, Tag>& GetGeomToFaceLateBindingMap() const {
    return geomToFaceLateBinding_;
  }
  const std::set<RefDefPair>& GetNotFixedReferencesProcessedByConfigureManager() const {
    return notFixedReferences_;
  }
  // The references that the two fixed-reference caches of configure algorithm 1 held.
  const std::set<RefDefPair>& GetFixedRefDefPairsA() const { return fixedRefDefPairsA_; }
  const std::set<RefDefPair>& GetFixedRefDefPairsB() const { return fixedRefDefPairsB_; }
  const std::vector<Tags>& GetEntityGroups() const { return entityGroups_; }
  const std::vector<LumpUpdateRecord>& GetLumpUpdateInformation() const { return lumpUpdates_; }
  bool GetClearGeometricFinderCacheBeforeConfigure() const { return clearFinderCache_; }
  void SetClearGeometricFinderCacheBeforeConfigure(bool clear) { clearFinderCache_ = clear; }
  // Replaces the list, and returns its size: 0 unless a preview is configured.
  int CopyPreviewResults(std::vector<RefDefPair>& pairs) const;
  void CopyConfigureInformation(std::vector<Tag>& first, std::vector<Tag>& second) const;
  bool IsAConfiguredEntity(Tag entity) const;
  bool IsEntityBeingReplaced(Tag entity) const;
  // The face being replaced that the entity is a dependent offset of; 0 for none.
  Tag GetDependentOffsetBeingReplaced(Tag entity) const;
  void NoteDestroyedEquivalenceClassTag(Tag tag);
  // Both answer 32 outside a configured operation; a flange or face without a record gives 5 and
  // false respectively.
  ContourFlangeEditType GetContourFlangeEditType(ContourFlange* flange, ResultType& result) const;
  bool GetContourFlangeBendPosition(Tag face, ContourFlangePosition& position,
                                    ResultType& result) const;
  // What configure found of contour flanges and corners, kept for the sheet-metal steps.
  const ContourFlangeDataCache& GetContourFlangeData() const { return contourFlanges_; }
  const FaceCornerLabels& GetFaceCornerLabels() const { return corners_.faceCornerLabels; }
  const CornerLabelFaces& GetCornerLabelFaces() const { return corners_.cornerLabelFaces; }
  const GeneralCornerInitialAlignmentDirections& GetGeneralCornerInitialAlignmentDirections()
      const {
    return corners_.generalCornerInitialAlignmentDirections;
  }
  const GeneralCornerLevelPairs& GetGeneralCornerRowRepresentatives() const {
    return corners_.generalCornerRowRepresentatives;
  }

  // The transform that the solve gave a rigid feature, from the solver or else from the change of
  // its representative face. Identity when nothing is known.
  void GetFeatureTransform(Tag feature, Xform& transform, bool* found = nullptr) const;
  bool GetRigidFeatureTransformForFace(Tag face, Tag& feature, Xform& transform) const;
  // The change stored for the toolkit for the entity, or null.
  const GeometryChangeForUpdate* FindGeometryChange(Tag entity) const;
  // Whether the entity maps onto itself under the change's transform, which must have no change
  // of radius.
  static bool IsTransformWithinSymmetry(Tag entity, const GeometryChangeForUpdate& change);
  void MarkVirtualEntity(Tag entity) { markedVirtualEntities_.insert(entity); }
  bool IsMarkedVirtualEntity(Tag entity) const { return markedVirtualEntities_.contains(entity); }
  void GetStarTransform(Xform& transform, StarElement* star) const;
  // The actions of the pending edit of the pattern, by direction; nothing for another operation.
  void GetEditFacePatternData(Pattern* pattern,
                              std::pair<std::vector<EditFacePatternActionType>,
                                        std::vector<EditFacePatternActionType>>& actions) const;
  // A copy of the feature's tool body in the interaction's partition, with its mapping data
  // pointed at the copy's faces. The null body for a feature without one.
  ZELMOBody GetToolBodyCopy(Tag feature);
  // The sections on the plane, for every instance that they cut, once the solver holds the plane.
  void AddSectionsOfPlane(const RefDefPair& plane);
  void AddSectionsOfPart(Tag entity);

  // For the face changer's set-up.
  Tag PrepareSweptConicChange(Tag entity, GeometryChangeForUpdate& change);
  // How a chamfer lies against its two unders, which must be one planar face each: the same side
  // twice, as the engine records it and as the toolkit takes it.
  bool GetChamferEditSides(Tag chamfer, const std::vector<std::vector<Tag>>& unders,
                           std::vector<ChamferOrientationType>& sides,
                           std::vector<GYX_orientation>& orientations, ResultType& result) const;

  // ---- Reading the solution ----

  // Both return the change, as a set of GeometryChangeBit.
  int GetGeometryTransformFromSolver(GNode* node, GeometryChangeForUpdate* change);
  int GetGeometryTransformFromSolver(GeometryBase* node, GeometryChangeForUpdate* change);
  void GetFaceTransformsFromSolver(const std::vector<Geometry*>& nodes, SolverChanges& changes);
  void GetEdgeTransformsFromSolver(const std::vector<Geometry*>& nodes, SolverChanges& changes);
  void GetVertexTransformsFromSolver(const std::vector<Geometry*>& nodes,
                                     const VertexOfGeometry& vertexOfGeometry,
                                     SolverChanges& changes);
  void GetGeometryTransformsFromSolver(const std::vector<Geometry*>& nodes, SolverChanges& changes);
  // Faces that share a node of other geometry, as members of an identical class share its head's,
  // take the node's change.
  void TakeChangeForSharingFaces(const Geometry& node, const GeometryChangeForUpdate& change,
                                 SolverChanges& changes);
  // The offset-curve group of the entity, and those of its members in turn.
  void GetOffsetGroupEntitiesRecursive(Tag entity, Tags& members) const;
  void GetRigidGroupTransforms(SolverChanges& changes, SolutionChangeData* solution);
  void PropagateWireframeChangesThroughConnections(SolverChanges& changes);
  void GiveClassMembersTheChangeOfTheirHead(SolverChanges& changes);
  void GetHeightLockedBcurveChanges(SolverChanges& changes);

  // ---- Changing the faces ----

  // One face changer for each group of bodies that can change together. Stops at the first group
  // that fails; the result is written only then.
  bool ApplyFaceChangesPerBodyGroup(Interaction* interaction, OperationsManager* operations,
                                    EntityChangesForUpdate& changes, SolutionChangeData* solution,
                                    ResultType& result, GeometryChanges* wireframeChanges);
  void GetRigidFeaturesAffectedByFaceChange(const std::set<Tag>& rigidFeatures,
                                            const std::set<ZELMOBody>& groupBodies,
                                            std::set<Tag>& affected,
                                            const std::set<Tag>& facesToChange) const;
  // An entity already in the store keeps its change.
  void AddGeometryChangesForGYX(const GeometryChanges& changes);
  void ClearGeometryChangesForGYX() { geometryChangesForGYX_.clear(); }
  // Inserts or overwrites.
  void TestAddGeometryChangeForGYX(Tag entity, const GeometryChangeForUpdate& change);

  // Applies a group's operations with its rigid procedural features reintegrated, or removed and
  // recreated around the change when they stand in its way.
  bool UpdateRigidGYXFeats(const std::set<ZELMOBody>& bodies, FaceChanger& faceChanger,
                           GYX_ENTITY_track_r_s& tracking, std::set<Tag>& affected,
                           std::map<Tag, Tag>& replaced, ResultType& result);
  bool ReintegrateAndApplyFaceChanges(const Tags& features, FaceChanger& faceChanger,
                                      GYX_ENTITY_track_r_s& tracking, std::map<Tag, Tag>& replaced,
                                      ResultType& result);
  // Returns the status of the last face change, 0 on success.
  int ApplyFaceChangesWithRPFsRemoved(int status, const std::map<Tag, ZELMOBody>& featureBodies,
                                      FaceChanger& faceChanger, FaceChangeOptions& options,
                                      GYX_ENTITY_track_r_s& tracking,
                                      std::vector<MappingData*>& mappingList,
                                      std::map<Tag, Tag>& replaced, ResultType& result);
  void CollectRigidFeaturesOfReportedFaces(FaceChanger& faceChanger,
                                           const std::map<Tag, ZELMOBody>& featureBodies,
                                           Tags& features) const;
  bool CheckRigidFeatureRemoval(const std::set<Tag>& removedFaces, const std::set<Tag>& keptFaces,
                                const std::vector<Tags>& groups) const;
  // Applies the operations in one toolkit call, or cuts rigid lumps out first and pastes them
  // back, as the interaction's update method says. Returns the toolkit's status, 0 on success.
  int ApplyFaceChangesByUpdateMethod(FaceChanger& faceChanger, FaceChangeOptions& options,
                                     GYX_ENTITY_track_r_s& tracking,
                                     std::vector<MappingData*>& mappingList, KernelReport& report,
                                     std::map<Tag, Tag>& replaced);
  static void AppendLumpUpdateInformation(std::vector<LumpUpdateRecord>& records,
                                          const CutAndPaster& cutAndPaster);
  static void ClearLumpUpdateInformation(std::vector<LumpUpdateRecord>& records) {
    records.clear();
  }
  static void CopyLumpUpdateInformation(const std::vector<LumpUpdateRecord>& records,
                                        ZELMO::UpdateInformation& information);

  // ---- Small changes ----

  // Compares the geometry after the update with that recorded before it.
  void GetSmallChangeReport(const SmallChangeDataUnit& thresholds,
                            SmallChangeReportDataUnit& report);
  // After each update, in test runs, reports the counts within a tight threshold.
  void ReportSmallChangesInTest();
  SmallChangeDetector& GetSmallChangeDetector() { return *smallChanges_; }

  // ---- Patterns and feature callbacks ----

  bool GetOccurrenceTransform(Pattern* pattern, int occurrence, Xform& transform) const;
  void RecordPatternOccurrenceTransforms(const EntityChangesForUpdate& changes);
  void RecordIdentityOccurrenceTransforms(Pattern* pattern);
  void RecordOccurrenceTransformsFromFaces(Pattern* pattern, const EntityChangesForUpdate& changes,
                                           bool shared);
  void CallFeatureTransformCallbacks();
  void TransformFacePatternMembers(Pattern* pattern, SolverChanges& changes);
  void TransformPatternOfPatternsMembers(Pattern* pattern, SolverChanges& changes);
  // Centre changes by (member index, part): part 0 is the member, 1 and 2 the vertices of an edge.
  using PatternCentreChanges = std::map<std::pair<int, int>, GeometryChangeForUpdate>;
  using OccurrenceTransforms = std::map<int, Xform>;
  void TransformNonRigidPatternOccurrences(Pattern* pattern, SolverChanges& changes);
  void TransformNestedPatternLeafShapes(Pattern* pattern, SolverChanges& changes);
  void TransformNestedPatternSpacing(Pattern* pattern, SolverChanges& changes);
  // Both answer whether the pattern has a star.
  bool TransformCircularPatternOccurrences(Pattern* pattern, SolverChanges& changes,
                                           OccurrenceTransforms& transforms);
  bool TransformRectangularPatternOccurrences(Pattern* pattern, SolverChanges& changes,
                                              OccurrenceTransforms& transforms);
  void GetPatternCentreOccurrenceChanges(Pattern* pattern, PatternCentreChanges& centre);
  void TransformPatternMemberFromCentre(Pattern* pattern, const PatternCentreChanges& centre,
                                        Reference* member, int index, int occurrence,
                                        const Xform& transform, const Xform& inverse,
                                        SolverChanges& changes);
  void TransformPatternOccurrence(Pattern* pattern, int occurrence, const Xform& transform,
                                  OccurrenceTransforms& transforms, SolverChanges& changes);
  // Each entity gets A x (C x B), unless that is the identity.
  void TransformPatternOccurrenceFaces(const Tags& entities, const Xform& a, const Xform& b,
                                       const Xform& c, bool withVertices, SolverChanges& changes);
  void TransformSubPatternDirectionReferences(Pattern* from, Pattern* to, const Xform& transform,
                                              SolverChanges& changes);
  // For each direction with a reference: the solved spacing and the moved direction.
  void GetRectangularPatternSolvedDirections(Pattern* pattern, EntityPatternStarBase* star,
                                             std::array<double, 2>& spacings,
                                             std::array<Dir, 2>& directions,
                                             std::array<bool, 2>& present);
  std::vector<std::vector<int>> GroupRectangularPatternOccurrences(
      Pattern* pattern, EntityPatternStarBase* star) const;
  static void RemoveEntityChangeOnBody(Interaction* interaction, Tag entity, ZELMOBody body,
                                       EntityChangesForUpdate& changes);
  bool UpdatePatternsFromSolver();
  // `star` is the pattern's own, or that of the pattern it copies; `edited` the pattern that a
  // pending edit changes, or null.
  bool UpdatePatternSpacingFromStar(Pattern* pattern, EntityPatternStarBase* star, Pattern* edited);
  const std::map<std::pair<Pattern*, int>, Xform>& TestGetPatternOccurrenceXformMap() const {
    return patternOccurrenceXforms_;
  }

  // ---- Virtual geometry, offset curves and profile curves ----

  bool TransformVirtualGeom(Interaction* interaction, GeometryChanges& changes,
                            SolutionChangeData* solution);
  bool IsRecordingSolutionChanges(Interaction* interaction) const;
  // Records in one entry what the change does under the given bits: its transform, and the
  // increments of radius, minor radius and half angle. Nothing without a record.
  static void RecordSolutionChange(SolutionChangeData* solution, Tag entity,
                                   const GeometryChangeForUpdate& change, int bits);
  // The change as one transform. With a change of radius it is made new and is the caller's to
  // delete; otherwise it is the change's cached kernel transform, or the null tag.
  Tag GetCombinedTransform(Tag entity, GeometryChangeForUpdate& change);
  Tag RecreateTorus(Interaction* interaction, SolutionChangeData* solution,
                    GeometryChangeForUpdate& change, Tag entity);
  Tag RecreateEllipse(Interaction* interaction, SolutionChangeData* solution,
                      GeometryChangeForUpdate& change, Tag entity);
  void ReplaceVirtualGeometry(Interaction* interaction, Tag entity, Tag alternate, Tag geometry);
  void RecordTransformedPointsForTracking(const Tags& transformed);
  // A new offset curve from the base's new geometry, with the side and distance to label it with.
  Tag CreateChangedOffsetCurve(Tag entity, const GeometryChangeForUpdate& change,
                               const GLRChangeStoreForOffsetCurves& store, OffsetCurveSide& side,
                               double& distance);
  // Adds the entity's offset to the running totals, down its chain of offset curves.
  bool AccumulateOffsetCurveDistance(Tag entity, const GLRChangeStoreForOffsetCurves& store,
                                     OffsetCurveSide& side, double& distance) const;
  Tag CreateCurveForChangedProfileEntity(Tag entity, GeometryChangeForUpdate& change);
  Tag CreateChangedEllipse(Tag entity, Profile* profile, GeometryChangeForUpdate& change);
  bool BcurveDataForChangedProfileEdge(Tag edge, Profile* profile, const BcurveChangeData& change,
                                       BcurveData& curve);
  // The profile edge's new curve, in the edge's partition; the null tag when there is none. It is
  // the caller's, to delete once done with it: the application never made it.
  Tag CreateProfileEdgeBcurve(Tag edge, const GeometryChangeForUpdate& change);

  // ---- Bodies, wire bodies, zero-length edges and profiles ----

  bool ApplyWirebodyEdgeTransforms(Interaction* interaction, OperationsManager* operations,
                                   EntityChangesForUpdate& changes, SolutionChangeData* solution,
                                   ResultType& result, GeometryChanges* wireframeChanges);
  bool ApplyZeroLengthEdgeChanges(Interaction* interaction, const std::set<Tag>& changedEntities,
                                  EntityChangesForUpdate& changes, SolutionChangeData* solution,
                                  ResultType& result);
  bool ApplyBodyTransforms(Interaction* interaction,
                           const std::map<ZELMOBody, Xform>& transformBodies,
                           SolutionChangeData* solution);
  void RecordControlPointCurves(ControlPointCurves& curves);
  bool MergeCoincidentProfileVertices(const EntityChangesForUpdate& profileChanges);
  void RegenerateSections(const EntityChangesForUpdate& changes,
                          const GeometryChanges& virtualChangesA,
                          const GeometryChanges& virtualChangesB, OperationsManager& operations,
                          const std::vector<FeatureBodyId>& recreateFeatures);
  bool VertexPositionIsAmbiguousAfterEdgeTransform(Tag vertex, const GeometryChanges* changes,
                                                   bool keyedBySweptFaces) const;

  // ---- Connectors, coordinate systems and sheet metal ----

  void ApplyConnectorRadii();
  void UpdateCoordinateSystemAttributes();
  void ContourFlangeGetTransforms(SolverChanges& changes);
  // True when every placed corner succeeded; the result is that of the last helper.
  bool CornerGetTransforms(SolverChanges& changes, ResultType& result);
  bool SheetMetalWrapCutRelationsSatisfied(bool useSolverWrapCuts);
  void TestUpdateCoordinateSystemAttributes() { UpdateCoordinateSystemAttributes(); }

  // The plane of a planar face after the change recorded for it, if any; works through a kernel
  // helper of its own, so that the corner helpers can call it without an update manager.
  static void TransformPlanarFace(Tag face, const EntityChangesForUpdate& changes,
                                  const ZELMOBody& body, Vec& location, Dir& normal);
  // The plane of a planar face moved by the solver's change of its node, or of its plate's set.
  void TransformPlanarFaceBySolver(Tag face, Tag plate, Vec& location, Dir& normal) const;

  // For each row of the master column: whether the solver changed the heal plane of its bend
  // towards the row below (first) and towards the row above (second).
  using RowHealPlaneChanges = std::map<int, std::pair<bool, bool>>;
  // What the contour-flange corner helper hands back: the bends to reposition, as (column, row),
  // and the gap of each corner.
  struct ContourFlangeCornerResults {
    std::vector<std::pair<int, int>> bendsToPosition;
    std::map<Corner*, double> gapSizes;
  };
  void DetermineMasterColumnHealPlaneChanges(ContourFlange* flange, RowHealPlaneChanges& changes,
                                             bool& anyHealPlaneNode) const;
  // The heal faces of the other columns follow those of the master column.
  void DeterminePostSolveContourFlangeHealFacesToTransform(ContourFlange* flange,
                                                           std::set<Tag>& facesToTransform,
                                                           EntityChangesForUpdate& changes,
                                                           const ZELMOBody& body) const;
  // Each heal face follows the row-0 or row plate of its column.
  void DeterminePostSolveContourFlangeHealFacesFollowingPlates(ContourFlange* flange,
                                                               std::set<Tag>& facesToTransform,
                                                               EntityChangesForUpdate& changes,
                                                               const ZELMOBody& body) const;
  void DetermineContourFlangeMasterColumnPlateNearSide(ContourFlange* flange,
                                                       const EntityChangesForUpdate& changes,
                                                       const ZELMOBody& body, Tags& before,
                                                       Tags& after) const;
  // The layer faces of the plate at (column, row) that face towards and away from the corner gap.
  void DetermineContourFlangePlateNearSide(const ContourFlangePosition& position,
                                           const Xform& plateTransform,
                                           const EntityChangesForUpdate& changes, Tag& nearFace,
                                           Tag& farFace) const;
  // The direction recorded for the column, from its near side to its far side; false when none.
  bool FindContourFlangeColumnBaseModelEdgeAlignedDir(ContourFlange* flange, int column,
                                                      Dir& direction) const;
  // Runs the contour-flange corner helper, which places the flange's corner thickness faces.
  ContourFlangeCornerResults RunContourFlangeCornerHelper(ContourFlange* flange,
                                                          const std::set<Corner*>& editedCorners,
                                                          const std::set<Tag>& editedCornerPlates,
                                                          const RowHealPlaneChanges& rowChanges,
                                                          std::set<Tag>& facesToTransform,
                                                          EntityChangesForUpdate& changes);
  void TestDeterminePostSolveContourFlangeHealFacesToTransform(ContourFlange* flange,
                                                               std::set<Tag>& facesToTransform,
                                                               EntityChangesForUpdate& changes,
                                                               const ZELMOBody& body) const {
    DeterminePostSolveContourFlangeHealFacesToTransform(flange, facesToTransform, changes, body);
  }
  bool TestFindContourFlangeColumnBaseModelEdgeAlignedDir(ContourFlange* flange, int column,
                                                          Dir& direction) const {
    return FindContourFlangeColumnBaseModelEdgeAlignedDir(flange, column, direction);
  }
  void TestDeterminePostSolveContourFlangeThicknessFaceTransforms(ContourFlange* flange,
                                                                  std::set<Tag>& facesToTransform,
                                                                  EntityChangesForUpdate& changes);
  void TestSetContourFlangeEditType(ContourFlange* flange, ContourFlangeEditType type) {
    contourFlangeEditTypes_[flange] = type;
  }

  // Rebuilds the bend below the row in the column from the solved plates, heal planes and
  // cylinders of the master column.
  void PositionContourFlangeBend(ContourFlange* flange, int column, int row,
                                 EntityChangesForUpdate& changes, const Tags& nearSidesBefore,
                                 const Tags& nearSidesAfter,
                                 const std::map<Corner*, double>& gapSizes);
  // The faces, edges and vertices that the positioner made for the bend, as changes and
  // replacements for the face change.
  void AddContourFlangeBendReplacements(ContourFlange* flange,
                                        const ContourFlangeBendPositioner& positioner,
                                        EntityChangesForUpdate& changes);
  // The corners at the two ends of a row bend, the one towards the previous column first.
  void FindContourFlangeRowBendOrderedCorners(ContourFlange* flange, int row, int column, Tag joint,
                                              Corner*& previous, Corner*& next) const;
  void TestFindContourFlangeRowBendOrderedCorners(ContourFlange* flange, int row, int column,
                                                  Tag joint, Corner*& previous,
                                                  Corner*& next) const {
    FindContourFlangeRowBendOrderedCorners(flange, row, column, joint, previous, next);
  }

  // By general corner and side, its top level's thickness face and the bend that depends on it.
  const std::map<Corner*, std::array<std::pair<Tag, Tag>, 2>>&
  GetGeneralCornerTopLevelThicknessFaceDependentBends() const {
    return corners_.generalCornerTopLevelThicknessFaceDependentBends;
  }

  // The gap that a corner's helper keeps: the stored one, or for a dynamic gap half the gap
  // measured after the solve.
  double DetermineGapSizeForCorner(Corner* corner, const EntityChangesForUpdate& changes,
                                   const ZELMOBody& body) const;
  double TestDetermineGapSizeForCorner(Corner* corner, const EntityChangesForUpdate& changes,
                                       const ZELMOBody& body) const {
    return DetermineGapSizeForCorner(corner, changes, body);
  }
  bool TestCornerGetTransforms(SolverChanges& changes, ResultType& result) {
    return CornerGetTransforms(changes, result);
  }
  // Both answer -1 when a plate has no layer face on one side to measure from; the corner then
  // keeps its stored gap.
  double MeasureDynamicCornerGapFromHealFaces(Tag plate1, Tag healFace1, Tag plate2, Tag healFace2,
                                              const EntityChangesForUpdate& changes,
                                              const ZELMOBody& body) const;
  double MeasureDynamicCornerGapFromBend(Tag plate1, Tag plate2, Tag innerBendFace) const;
  static void TransformPlaneByEntityChange(Tag face, Vec& location, Dir& normal,
                                           const EntityChangesForUpdate& changes,
                                           const ZELMOBody& body);
  // By corner, the (plate, heal face) pairs of its base plates.
  using CornerHealFaces = std::map<Corner*, std::vector<std::pair<Tag, Tag>>>;
  const CornerHealFaces& GetDynamicOrFlaredCornerBasePlateHealFaces() const {
    return cornerHealFaces_;
  }

  // After the features to recreate were removed: which heal faces stand for which bend.
  void DetermineContourFlangeAndCornerHealFaces(const std::map<Tag, Tags>& healFacesOfRemoved);
  bool FindContourFlangeHealFacePlate(Tag healFace, ContourFlange* flange, int column, Tag& plate,
                                      int& row) const;
  Tag FindOriginalBodyNeighbourPlateForHealFace(Tag healFace, const ZELMOBody& body) const;
  Tag TestFindOriginalBodyNeighbourPlateForHealFace(Tag healFace, const ZELMOBody& body) const {
    return FindOriginalBodyNeighbourPlateForHealFace(healFace, body);
  }
  bool IsContourFlangeHealFaceOnHealPlane(ContourFlange* flange, Tag healFace, Tag plate,
                                          int column, int plateRow) const;
  bool PlateConstructionHasCoincidentHealPlane(const PlateConstruction& construction,
                                               const Vec& location, const Dir& normal) const;
  // By plate, the heal faces on it with the bend that each heals.
  using PlateHealPlanePositions = std::map<Tag, std::vector<std::pair<Tag, ContourFlangePosition>>>;
  const PlateHealPlanePositions& TestGetContourFlangePlateHealPlanePositions() const {
    return plateHealPlanePositions_;
  }
  const std::map<Tag, Tags>& TestGetWrapCutBendPartnerData() const { return wrapCutBendPartners_; }
  void TestSetWrapCutBendPartnerData(const std::map<Tag, Tags>& data) {
    wrapCutBendPartners_ = data;
  }
  void TestSetCornerDataCache(const CornerDataCache& corners) { corners_ = corners; }
  void TestSetContourFlangeDataCache(const ContourFlangeDataCache& flanges) {
    contourFlanges_ = flanges;
  }
  // By edge of a bend, the curve that replaces it and whether that runs against the edge.
  struct BendEdgeReplacement {
    Tag curve = kNullTag;
    bool reversed = false;
  };
  const std::map<Tag, BendEdgeReplacement>& GetBendEdgeReplacements() const {
    return bendEdgeReplacements_;
  }
  // By thickness face at the joint of a connector without a bend, its edges and their new curves.
  // Appends; the body's changes may be null.
  void MakeThicknessFaceEdgeReplacementsForBendlessConnector(
      const ZELMOBody& body, Tag joint, const GeometryChanges* bodyChanges,
      std::map<Tag, std::vector<std::pair<Tag, Tag>>>& replacements);

  // ---- Profiles and sketches, and the faces swept from them ----

  // Never null; empty while nothing is swept.
  const ProfileMappingData* GetProfileMappingData() const;
  ProfileSweepManager* TestGetProfileSweepManager() { return profileSweep_.get(); }
  // The bodies that stand for profiles and sketches while they are being updated.
  const std::map<ZELMOBody, Profile*>& GetProfileMap() const { return profileMap_; }
  const std::map<ZELMOBody, ThreeDSketch*>& GetSketchMap() const { return sketchMap_; }
  // `swept` is the null tag while there is none.
  bool EntityIsProfileEdge(Tag entity, Tag* swept = nullptr) const;
  bool EntityIsProfileVertex(Tag entity, Tag* swept = nullptr) const;
  bool EntityIsProfileEdgeOrVertex(Tag entity, Tag* swept = nullptr) const;
  bool EntityIsProfileSweptFace(Tag face, Tag* profileEdge = nullptr) const;
  bool EntityIsProfileSweptEdge(Tag edge, Tag* profileVertex = nullptr) const;
  bool EntityIsProfileSweptFaceOrEdge(Tag entity, Tag* profileEntity = nullptr) const;
  // Each replaces the tag, or the tags, and tells whether any was replaced.
  bool MapToSweptFaceIfEntityIsProfileEdge(Tag& entity) const;
  bool MapToProfileEdgeIfEntityIsSweptFace(Tag& entity) const;
  bool MapToSweptEdgeIfEntityIsProfileVertex(Tag& entity) const;
  bool MapToProfileVertexIfEntityIsSweptEdge(Tag& entity) const;
  bool MapToSweptFacesIfEntitiesAreProfileEdges(Tags& entities) const;
  bool MapToProfileEdgesIfEntitiesAreSweptFaces(Tags& entities) const;
  bool MapToSweptFacesIfEntitiesAreProfileEdges(const ReblendChain& in, ReblendChain& out) const;
  bool MapToSweptFacesAndEdgesIfEntitiesAreProfileEdgesAndVertices(
      EntityChangesForUpdate& changes) const;
  Tag GetProfileEdgeForSweptFace(Tag face) const;
  bool GetOwningProfileOrSelf(Tag entity, Tag& owner) const;
  // Both put the profiles' entities in place of the sheets', and do nothing while there are no
  // sheets. The second answers false for a record that is to be dropped.
  void ProcessTrackingDataEntitiesForProfileEdit(Tags& created, Tags& modified, Tags& deleted,
                                                 bool mapVertices);
  bool ProcessTrackingDataEntitiesForProfileEdit(GYX_ENTITY_track_record_r_s& record);
  bool TestPrepareProfilesForUpdate(const std::set<Tag>& entities, ResultType& result);

  // ---- Extended surfaces and procedural features ----

  bool SurfaceExtensionCheckReport(std::map<Tag, SurfaceExtensionData>& extensions, Tags& surfaces);
  Tags RemoveSurfacesNotToExtend(Tags surfaces) const;
  void SurfaceExtensionFilterSurfacesReported(Tags& kept, Tags surfaces,
                                              std::set<Tag> extendableWithoutFaces);
  void ReplaceExtendedSurfaces(const std::map<Tag, SurfaceExtensionData>& extensions, Tags surfaces,
                               OperationsManager* operations, ResultType& result);
  // The surfaces offered to the application and how many it answered, with the pending replace
  // operation (may be null) and its inputs, to which the answers for those inputs go.
  struct ExtendedSurfaceAnswer {
    SolverReplace* replace = nullptr;
    std::set<Tag> inputs;
    std::set<Tag> surfaceInputs;
    Tags offered;
    int answered = 0;
  };
  void MoveFacesOntoExtendedSurfaces(const std::map<Tag, SurfaceExtensionData>& extensions,
                                     const ExtendedSurfaceAnswer& answer,
                                     const ZELMO::Array<int>& replacements, ResultType& result);
  // Whether the toolkit, asked again after the faces moved, still reports surfaces to extend.
  bool AreExtendedSurfacesStillTooSmall(const std::set<Tag>& surfaceInputs);
  // Also clears the toolkit's report; both must succeed.
  bool TestSurfaceExtensionCheckReport(std::map<Tag, SurfaceExtensionData>& extensions,
                                       Tags& surfaces, bool ignored);
  Tags TestSurfaceExtensionFilterSurfacesReported(const Tags& surfaces,
                                                  const Tags& extendableWithoutFaces);
  bool CheckSurfaceExtensionCallbackOutput(const Tags& offered, const ZELMO::Array<int>& answer,
                                           int expected, int& answered, int& zeros) const;
  // Moves the faces onto the surfaces in one face change; a result code.
  ResultType ReplaceSurfacesOfFaces(const Tags& faces, const Tags& surfaces,
                                    const std::vector<int>& senses, bool flag,
                                    bool& faceChangeFlag);
  void AddReplacedFaceBoundaryEdges(FaceChangeOptions& options, const Tags& faces,
                                    const ReblendChainArray& chains,
                                    const ChamferChainArray& chamfers) const;
  // Removes the features, again and again while the removal names further ones that must go
  // with them.
  void RemoveProceduralFeatures(const std::vector<FeatureBodyId>& features, bool flag,
                                std::multimap<Tag, Tag>* lateBinding,
                                std::map<Tag, Tags>* healFaces, bool skip, ResultType& result);
  void CollectFeatureEntities(Tags& entities) const;
  // 46 or 48 when something configure relies on did not survive the removal.
  void CheckEntitiesAfterFeatureRemoval(const Tags& entities, ResultType& result);
  // Removes the features to recreate at start; takes the operation start mark.
  ResultType RemoveFeaturesForUpdate();
  // Adds the features that the face change ran into, and those that the toolkit reaches from them,
  // to the features to recreate; one that is there already is not added again.
  void AddDiscoveredFeaturesToRecreate();
  void RemoveDiscoveredProceduralFeatures(bool skip, ResultType& result);

  // ---- Timers and callbacks, shared by every interaction of the process ----

  static double GetSolveTime();
  static double GetApplyTime();
  static double GetBuildTime();
  // The seconds spent inside the constraint solver since configure last began.
  static double GetPexolTime();
  static double GetFaceChangeTime();
  static void SetFaceChangeTime(double seconds);
  // Solve, apply and face-change times to -1; build and solver times stay.
  static void ResetUpdateTimes();
  // Null switches a callback off.
  static void SetDebugFaceChangerCallback(FaceChangerCallback callback);
  static void SetDebugPostUpdateCallback(PostUpdateCallback callback);
  static void SetStatusCallback(StatusCallback callback);

  // ---- Test entry points ----

  bool TestConstructReplacementLookup(OperationsManager& operations) {
    return ConstructReplacementLookup(operations);
  }
  void TestCreateSolver() { CreateSolver(); }
  void TestDestroySolver() { DestroySolver(); }
  bool TestInitialiseProfileData(ResultType& result) { return InitialiseProfileData(result); }
  bool TestInitialiseProfileData();
  bool TestInitialiseSketchData(ResultType& result) { return InitialiseSketchData(result); }
  bool TestPostSolverOperation(OperationsManager& operations, ResultType& result) {
    return PostSolverOperation(operations, false, result);
  }
  bool TestEvaluateProceduralFeatures(ConfigureManagerBase& configureManager, ResultType& result) {
    return EvaluateProceduralFeatures(configureManager, result);
  }
  // The configure manager's connections replace those that the update manager keeps.
  void TestGetConfigureConnectionsArray(ConfigureManagerBase& configureManager);
  // With the blends that depend on each other, as the update asks for them.
  static ResultType TestFindAllDependentDataRecursivelyFromFaces(Interaction* interaction,
                                                                 const std::set<Tag>& faces,
                                                                 const DependentData& data);
  ResultType TestDoReplaceFaces(const Tags& faces, const Tags& surfaces,
                                const std::vector<int>& senses, const ReplaceOptions* options,
                                GYX_ENTITY_track_r_s* tracking = nullptr);
  // By rigid procedural feature of a pattern's rigid occurrence, the face that stands for it.
  const std::map<Tag, Tag>& TestGetPureConfiguredRPFRepresentativeFace() const {
    return rigidFeatureRepresentativeFaces_;
  }

 private:
  // Rolling back to a mark would also restore the interaction's update method, which the
  // application may have changed since; it is kept as it is now.
  void RollBackKeepingUpdateMethod(Tag mark);
  void DeleteMarkIfSet(Tag& mark);
  void CallFaceChangerCallback(FaceChanger& faceChanger) const;
  static void SetSolveTime(double seconds);
  static void SetApplyTime(double seconds);
  static void SetBuildTime(double seconds);
  static void ResetPexolTime();

  // The solve of a step, or the snapping solve; the solver's result.
  ResultType Solve(OperationsManager& operations, const std::vector<Object*>* snapTo,
                   std::vector<SnappingConditionStatus>* statuses);
  // Up to 20 rounds of update and repair, until a repair asks for no further round.
  UpdateStatus UpdateInRounds(OperationsManager& operations, bool configuredOperation,
                              ResultType& result);
  // What a repair round changes besides the model: a refused step puts it back with the model.
  struct StepStart {
    Tag stepMark = kNullTag;
    Tag operationStartMark = kNullTag;
    bool featuresOutAtStepMark = false;
    std::vector<FeatureBodyId> recreateFeatures;
  };
  // After the model has gone back to the step's restore point. Marks the repair took go.
  void ReturnToStepStart(StepStart start);

  // What the driver does after configure, with the configure manager that is then current.
  bool TakeOverConfigureResults(OperationsManager& operations,
                                std::unique_ptr<ConfigureManagerBase>& manager, bool initialise,
                                ConfigureAlgorithm algorithm, bool ok, ResultType& result);
  bool IsFoundOnlyRelaxationWanted(OperationsManager& operations) const;
  // The two halves of configuring again from scratch after a relaxation: let the configure manager
  // and the solver go, then make both anew and configure. The result is the new configure's.
  void ClearForReconfigure(std::unique_ptr<ConfigureManagerBase>& configureManager,
                           OperationsManager& operations);
  bool ConfigureAgain(std::unique_ptr<ConfigureManagerBase>& configureManager,
                      OperationsManager& operations, ResultType& result);
  // 42 when the features to recreate depend on each other in a cycle.
  bool TakeOverRecreateFeatures(ConfigureManagerBase& configure, ResultType& result);
  // The configure of algorithm 2 by exhaustive propagation over the seeds; its result.
  ResultType RunExhaustivePropagation(OperationsManager& operations,
                                      const std::vector<RefDefPair>& seeds);

  // The stored transforms of a user-defined pattern's occurrences take the solved ones; false
  // when an occurrence that may change shape moved.
  bool UpdateUserDefinedOccurrences(UserDefinedPattern* pattern, EntityPatternStarBase& star);
  // The children of a pattern of patterns that have no star take the spacing of the first child
  // star.
  bool UpdateChildSpacingsFromStar(Pattern* pattern, Pattern* edited);

  // New geometry for a virtual entity whose change is not one transform; null when none can be
  // made. `passOver` is set when the entity is to be left alone, unregistered.
  Tag MakeVirtualReplacement(Interaction* interaction, Tag entity, GeometryChangeForUpdate& change,
                             GLRChangeStoreForVirtualOffsetCurves& store,
                             SolutionChangeData* solution, bool& passOver);

  // Leaves the state as it was; runs around everything a step reads from the solver.
  bool GetTransformsFromSolver(bool algorithm2, SolverChanges& changes,
                               SolutionChangeData* solution, ResultType& result);
  // Both maps of geometry that no face carries; `ok` is the post-solver operation's so far.
  bool TransformVirtualGeometryChanges(SolverChanges& changes, SolutionChangeData* solution,
                                       bool ok);
  // What a round of the post-solver operation records afresh: the reblended and rechamfered
  // entities, the marked virtual entities, the placed bends and the transformed entities.
  void ClearRoundRecords();
  // The swept profiles take their part in the changes; false when they cannot.
  bool PrepareSweptProfiles(SolverChanges& changes, ResultType& result);
  // Takes the wire bodies' changes out of the entity changes whenever there are sketches, and
  // applies them while `ok`, the post-solver operation's so far.
  bool ApplyWireBodyEdgeChanges(OperationsManager& operations, SolverChanges& changes,
                                SolutionChangeData* solution, bool ok, ResultType& result);
  // Zero-length edges, then the faces of each body group, then the bodies that move whole; stops
  // at the first that fails.
  bool ApplyEdgeFaceAndBodyChanges(OperationsManager& operations, SolverChanges& changes,
                                   SolutionChangeData* solution, ResultType& result);
  // The application may name other features for those that the face change found in its way.
  // False, with 56, when it is to fail instead.
  bool TakeDiscoveredFeaturesFromApplication(ResultType& result);
  // Rolls back to before the first step; the step mark moves to the start when there was none.
  void ReturnToOperationStart();
  // A repair that succeeded is where the next round starts.
  void KeepRepairedModelAsStep(ResultType result);
  // Every instance takes the transform that the solve gave its rigid node.
  void PlaceInstances(bool algorithm2);
  // Connectors, patterns, wrap cuts, control points and the features to recreate.
  bool FinishModelChanges(OperationsManager& operations, const ControlPointCurves& curves,
                          const EntityChangesForUpdate& changes, ResultType& result);
  void ClearUpdateData();
  void CallStatusCallback() const;
  void CallPostUpdateCallback();
  // Cuts the lumps out, changes the faces and pastes the lumps back, letting go of lumps that fail
  // until an attempt succeeds or none is left. Returns the toolkit's status.
  int CutChangeAndPaste(FaceChanger& faceChanger, FaceChangeOptions& options,
                        GYX_ENTITY_track_r_s& tracking, std::vector<MappingData*>& mappingList,
                        KernelReport& report, std::map<Tag, Tag>& replaced, int& firstCount,
                        std::set<Tag>& facesToCut);
  // The rigid features on the cut body get back the unders that the cut and paste lost.
  void RestoreUnders(const ZELMOBody& body, const std::map<int, std::vector<Tag>>& firstUnders,
                     const std::map<int, std::vector<Tag>>& secondUnders);
  // The coordinate systems of the rigid features on the cut body follow the pasted features.
  void RestoreCoordinateSystems(const ZELMOBody& body,
                                const std::map<int, CoordinateSystem*>& coordinateSystems);
  // The features' tool bodies become copies with the features' transforms; false at the first
  // that cannot be set up, whose followers are left alone.
  bool ReintegrateFeatures(const Tags& features, FaceChanger& faceChanger,
                           std::map<Tag, Tag>& replaced, std::map<Tag, ZELMOBody>& featureBodies);
  void AddBendVertexReplacements(FaceChangeOptions& options) const;
  // Lets the application remake the features from their mapping data, and deletes the copies.
  void FinishReintegration(const std::map<Tag, ZELMOBody>& featureBodies, bool succeeded);
  void RemakeFeaturesFromMappingData();
  std::map<Tag, SolverRigidFeature*> GetSolverRigidFeatures() const;
  // The features that may be taken off, by their toolkit identifier, each under the name that the
  // application knows it by; the application's own rigid features too when `forced`.
  std::map<int, Tag> ApplicationNamesByIdentifier(const std::map<Tag, ZELMOBody>& featureBodies,
                                                  bool forced) const;
  // On the first pass the application's rigid features; after that those of the faces the failed
  // change reported. Adds to `handled` what it takes without a report.
  Tags RigidFeaturesToRemove(bool firstPass, FaceChanger& faceChanger,
                             const std::map<Tag, ZELMOBody>& featureBodies,
                             std::set<Tag>& handled) const;
  // Removes the features with those that depend on them, and drops the face change's operations on
  // their faces; false, with the result set where the removal says why, when any of it fails.
  // `removedDefinitions` receives the features as the application's callbacks see them.
  bool RemoveRigidFeaturesFromFaceChange(
      const Tags& remove, FaceChanger& faceChanger,
      ZELMO::Array<ZELMO::Array<ZELMO::FeatureDefinitionData>>& removedDefinitions,
      ResultType& result);
  // One group's face change with what goes round it; true when it was applied.
  bool ApplyGroup(FaceChanger& changer, const std::set<ZELMOBody>& bodies,
                  const std::set<Tag>& facesToChange, const std::set<Tag>& topologicalFaces,
                  std::set<Tag>& affected, ChamferLabelManager& chamferLabels,
                  SolutionChangeData* solution, ResultType& result);
  // Notes for the interaction which faces the changer reblended or rechamfered.
  void NoteReblendedFaces(const FaceChanger& changer);
  // Whether the entity's body is one that the solver moves as a whole.
  bool IsBodyMoving(const SolverChanges& changes, Tag entity) const;
  bool HasChangedFace(const SolverChanges& changes, Tag edge) const;
  void AddProfileEdgeChange(SolverChanges& changes, Tag edge, const GeometryChangeForUpdate& change,
                            bool taken);
  // Whether the solver made a node for the entity only for this solve.
  bool IsMadeForSolve(Tag entity) const;
  // The entities that the pending scale-value drags name as seeds.
  std::set<RefDefPair> GetScaleDragSeeds() const;

  Interaction* interaction_;
  std::FILE* journalFile_ = nullptr;
  std::unique_ptr<Solver> solver_;
  ConfigureManagerBase* configureManager_ = nullptr;  // Only while configure runs.
  Tag stepMark_ = kNullTag;
  Tag operationStartMark_ = kNullTag;
  Tag configureMark_ = kNullTag;
  UpdateManagerState state_ = UpdateManagerStateCleared;
  bool updateStarted_ = false;
  // Whether the application's features that the update took out are out of the model as it
  // stands, and of the model at the step mark. A step that updates gives them back; a refused one
  // returns to one of those two models.
  bool featuresOut_ = false;
  bool featuresOutAtStepMark_ = false;
  bool snapping_ = false;
  bool clearFinderCache_ = false;
  std::vector<RefDefPair> previewResults_;

  // Handed on by configure.
  std::set<Tag> configuredEntities_;
  std::set<RefDefPair> notFixedReferences_;
  std::set<RefDefPair> fixedRefDefPairsA_;
  std::set<RefDefPair> fixedRefDefPairsB_;
  std::vector<Tags> entityGroups_;
  std::unique_ptr<ConfigureConnectionArray> configureConnections_;
  std::map<Tag, Tags> wrapCutBendPartners_;
  std::unique_ptr<LaminarEdgeControlDataUnitArray> laminarEdgeControls_;
  std::vector<FeatureBodyId> recreateFeatures_;
  std::vector<FeatureBodyId> discoveredProceduralFeatures_;
  std::set<Tag> rigidProceduralFeatures_;
  std::map<Tag, Tag> rigidFeatureRepresentativeFaces_;  // Feature to one of its faces.
  std::multimap<Tag, Tag> geomToFaceLateBinding_;
  std::set<Tag> markedVirtualEntities_;
  std::set<std::pair<Section*, Instance*>> sectionsToRegenerate_;
  std::map<Tag, TemporaryToolBody> temporaryToolBodies_;
  std::unique_ptr<RelaxationRecord> relaxationRecord_;
  std::vector<std::vector<Object*>> relaxedSolverRules_;  // One list for each region.
  SoftRules softRules_;
  std::vector<Tag> configureInformationA_;
  std::vector<Tag> configureInformationB_;
  std::set<Tag> destroyedEquivalenceClasses_;
  std::set<Tag> proxyEquivalenceClasses_;  // By the classes' tags.
  ContourFlangeDataCache contourFlanges_;
  CornerDataCache corners_;
  std::map<ContourFlange*, ContourFlangeEditType> contourFlangeEditTypes_;
  std::unique_ptr<ProfileSweepManager> profileSweep_;  // Made with the manager.
  std::map<ZELMOBody, Profile*> profileMap_;
  std::map<ZELMOBody, ThreeDSketch*> sketchMap_;

  // Outputs and caches of the update.
  std::map<TransformMatrix, Tag> transformEntities_;
  std::map<std::pair<Pattern*, int>, Xform> patternOccurrenceXforms_;
  std::vector<LumpUpdateRecord> lumpUpdates_;
  GeometryChanges geometryChangesForGYX_;
  std::unique_ptr<SmallChangeDetector> smallChanges_;
  KernelReport faceChangeReport_;
  std::set<Tag> surfacesNotToExtend_;
  std::map<Tag, std::pair<Tag, Tag>> alternateReintegrationResults_;
  std::map<Tag, Tag> recreatedRigidFeatures_;
  std::map<Tag, Tags> followerJoints_;
  std::map<Tag, Vec> bendVertexReplacements_;
  std::map<Tag, BendEdgeReplacement> bendEdgeReplacements_;
  PlateHealPlanePositions plateHealPlanePositions_;
  CornerHealFaces cornerHealFaces_;
  std::unique_ptr<TemporaryNotchBlendLabelManager> notchBlendLabels_;
};

}  // namespace ZELMOUNIT017
