#pragma once

// The face changer turns the solved changes of a group of bodies, or the request of one modelling
// operation, into the face-change records of the toolkit, chooses among them and applies them in
// one guarded change.
//
// One face may collect several records on the way: its own change, the changes that blends,
// offsets and coincident faces pass on to it, a patch. The filter then keeps one change for each
// face (and a patch beside it), hands the equivalent and dependent faces of each their change, and
// lets faces of one body that move by one transform share a record.

#include <array>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "configure/framework/offset_data.h"
#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "foundation/tag.h"
#include "foundation/vec.h"
#include "foundation/xform.h"
#include "gyx/face_change.h"
#include "kernel/zelmo_body.h"
#include "options/face_change_options.h"
#include "update/feature_body_id.h"

namespace ZELMOUNIT017 {

class BlendDataUnit;
class BlendRadiusOp;
class ChamferDataUnit;
class ConfigureConnectionArray;
class CreateOffsetOptions;
class CutAndPaster;
class EditChamfersOptions;
class EquivalenceClass;
class GeometryChangeForUpdate;
class GYXFaceChangeOperationData;
class Interaction;
class LaminarEdgeControlDataUnitArray;
class MappingData;
class OffsetFacesOp;
class OperationsManager;
class Reference;
class Relation;
class ReplaceOptions;
class SolutionChangeData;
class SolverCreateOffset;
class SolverDragScaleValue;
class SolverEditChamfers;
class SolverOperation;
class SolverReplace;
class SolverTaper;
class TaperOptions;
class TemporaryChamferLabelData;
class UpdateManager;
struct DependentData;
struct KernelReport;

// Sets by which the face changer knows its faces. Offsets of the builders are kept apart from those
// that records bring, since a builder must not make one twice.
enum class FaceChangeSet {
  kOffsetAligned = 0,  // Offsets facing the same way as their reference.
  kOffsetOpposed = 1,  // Offsets facing away from it.
  kBlend = 2,
  kChamfer = 3,  // Filled by the chamfer builders.
  kTaper = 4,
  kTransform = 5,
  kReplace = 6,
  kNoChange = 7,       // Faces that only take part, for the sake of their edges.
  kAnyChange = 8,      // Every face that has a record.
  kOffsetBuilder = 9,  // Filled by the offset builders.
};
inline constexpr int kFaceChangeSetCount = 10;

// The order of offsets in a packet: by the sizes of the two sides, then their faces, then the
// alignment. The thickness plays no part.
struct OffsetDataOrder {
  bool operator()(const OffsetData& a, const OffsetData& b) const;
};

// What a face changer's constructor takes besides the arrays.
struct FaceChangerSettings {
  // Records also carry what they change, and the filter enters it in `solutionChanges`.
  bool recordChanges = false;
  SolutionChangeData* solutionChanges = nullptr;    // Not owned; may be null.
  StepFaceType selectedStepFaceType = StepFaceOff;  // For faces of selected references.
  StepFaceType otherStepFaceType = StepFaceOff;     // For all others.
  bool liveFacesOnly = false;  // The connections then ignore faces that no longer exist.
};

// Carries one step of face changes to the toolkit: it is set up once, filtered, applied, and thrown
// away. It owns every record made for it; the lists only point into that store.
class FaceChanger {
 public:
  using Tags = std::vector<Tag>;
  using TagLists = std::vector<Tags>;
  using TagSetMap = std::map<Tag, std::set<Tag>>;
  using Records = std::vector<GYXFaceChangeOperationData*>;
  using GeometryChanges = std::map<Tag, GeometryChangeForUpdate>;

  // The operations of one application: faces[i] takes records[changeIndices[i]].
  struct OperationPacket {
    Tags faces;  // A face may occur more than once.
    std::vector<int> changeIndices;
    Records records;  // Several faces may share one.
    std::set<ZELMOBody> bodies;
    std::set<Tag> patchFaces;
    std::set<int> laminarEdgeControlIndices;  // Into the face changer's controls.
    std::set<OffsetData, OffsetDataOrder> offsets;
    std::array<std::set<Tag>, kFaceChangeSetCount> faceSets;

    std::set<Tag>& FaceSet(FaceChangeSet set) { return faceSets[static_cast<int>(set)]; }
    const std::set<Tag>& FaceSet(FaceChangeSet set) const {
      return faceSets[static_cast<int>(set)];
    }
    GYXFaceChangeOperationData* RecordAt(int position) const {
      return records[changeIndices[position]];
    }
  };

  using Settings = FaceChangerSettings;

  struct PatchSettings {
    bool addDependents = false;   // Remake the blends and chamfers that stand on the faces.
    bool recordFaceList = false;  // The faces count as those of one operation.
  };

  // For the bodies of one update step. The connections stay the caller's, and live longer.
  FaceChanger(Interaction* interaction, const std::set<ZELMOBody>& bodies,
              ConfigureConnectionArray& connections,
              const LaminarEdgeControlDataUnitArray& laminarEdgeControls, Settings settings);
  // For one modelling operation without a solve. It loads its own connections from copies of the
  // arrays, and has no bodies until set-up gives it one.
  FaceChanger(Interaction* interaction, const DependentData& dependents, Settings settings = {});
  FaceChanger(const FaceChanger&) = delete;
  FaceChanger& operator=(const FaceChanger&) = delete;
  // Deletes the records, the temporary chamfer labels and the temporary bodies still alive.
  ~FaceChanger();

  // Takes a new record into the store. The record's own factory calls this.
  GYXFaceChangeOperationData* AdoptRecord(std::unique_ptr<GYXFaceChangeOperationData> record);
  const std::vector<std::unique_ptr<GYXFaceChangeOperationData>>& GetAllRecords() const {
    return allRecords_;
  }

  // ==== Reading and resetting (face_changer.cpp)

  int GetNumberOfFacesToChange() const { return static_cast<int>(packet_.faces.size()); }
  // The null tag outside the range. `change`, when given, receives the face's toolkit record.
  Tag GetFaceToChange(int index, GYX_FACE_change_s* change = nullptr) const;
  void GetFacesToChange(std::set<Tag>& faces) const;  // Adds to the set.

  TagSetMap GetAllEquivalentFaces() const { return equivalentFaces_; }
  // The number of faces that take the face's change, itself not counted. When there are some,
  // `faces` is replaced by them; otherwise it is left alone.
  int GetEquivalentFaces(Tag face, std::set<Tag>* faces) const;
  // The number of faces whose change follows the face's; they are added to `faces`.
  int GetDependentFaces(Tag face, std::set<Tag>* faces) const;
  // Follows the reference faces of offsets, each once. The face itself is in the answer only when
  // a chain of references leads back to it.
  std::set<Tag> GetAllOffsetReferenceEntitiesOfSeedRecursively(Tag face) const;
  TagLists GetOperationFaceLists() const { return operationFaceLists_; }
  TagSetMap& GetEquivalentFacesMap() { return equivalentFaces_; }
  TagSetMap& GetDependentFacesMap() { return dependentFaces_; }

  // Both are handed through to the modelling call, which may add to the list and set the flag.
  void SetFeatureBodyIds(std::vector<FeatureBodyId>* features) { featureBodyIds_ = features; }
  void SetFaceChangeFlag(bool* flag) { faceChangeFlag_ = flag; }

  // For the retries of cut and paste: each copy replaces every field.
  void SaveOperationPacket() { savedPacket_ = packet_; }
  void RestoreOperationPacket() { packet_ = savedPacket_; }

  void RemoveTemporaryChamferLabels();

  // Appends the face with the record, files it by the record's type and notes its body. Unless
  // `keepFlag`, the record is marked as coming from the operation while the changer says so.
  void AddOperation(Tag face, GYXFaceChangeOperationData* record, bool keepFlag = false);
  // Gives a face without a record one that changes nothing, so that its edges may change.
  void EnsureFaceInChange(Tag face);

  // ---- Counts of changes that change nothing, kept only while tests collect data

  int GetNumberOfOtherChanges() const { return counters_[kOtherChanges]; }
  int GetNumberOfIdentityTransforms() const { return counters_[kIdentityTransforms]; }
  int GetNumberOfZeroCylinderRadiusChanges() const { return counters_[kZeroCylinderRadius]; }
  int GetNumberOfZeroSphereRadiusChanges() const { return counters_[kZeroSphereRadius]; }
  int GetNumberOfZeroTorusRadiusChanges() const { return counters_[kZeroTorusRadius]; }
  int GetNumberOfZeroMinorRadiusChanges() const { return counters_[kZeroMinorRadius]; }
  int GetNumberOfZeroHalfAngleChanges() const { return counters_[kZeroHalfAngle]; }
  int GetNumberOfUnchangedBlendUnders() const { return counters_[kUnchangedBlendUnders]; }
  int GetNumberOfUnchangedDependentChamferFaces() const {
    return counters_[kUnchangedDependentChamfers];
  }
  int GetNumberOfUnchangedOffsetFaces() const { return counters_[kUnchangedOffsetFaces]; }

  // ---- For tests

  const OperationPacket& TestGetOperationPacket() const { return packet_; }
  // After the filter, the operations as they were before it.
  const OperationPacket& GetFilteredOperations() const { return filtered_; }
  FaceChangeOptions& TestGetFaceChangeOptions() { return options_; }
  ConfigureConnectionArray& TestGetConfigureConnections() { return *connections_; }
  // Whether every face of the packet has all its laminar edge controls among the packet's.
  bool TestFaceToChangeWithLaminarEdgeControls() const;
  // The B-curve of the edge with its changed control points, made in the edge's partition.
  static Tag TestGenerateBcurveForChangedControlPoint(Interaction* interaction, Tag edge,
                                                      const Dir& direction,
                                                      const std::map<int, Vec>& controlPoints,
                                                      const std::map<int, Dir>& directions);

  // ==== Applying (face_changer_apply.cpp)

  // Filters the operations unless a cut-and-paster is given (its caller has filtered them), and
  // changes the faces in one guarded call. `options` stand in for the changer's own, and gain its
  // edge entries. 0, or the modelling call's error; an empty packet is 0 without a call.
  GYX_error ApplyOperations(FaceChangeOptions* options = nullptr,
                            GYX_ENTITY_track_r_s* tracking = nullptr,
                            const std::vector<MappingData*>* mappings = nullptr,
                            KernelReport* report = nullptr, CutAndPaster* cutAndPaster = nullptr);
  // Turns the controls of laminar edges into entries of the changer's own options.
  void AddLaminarEdgeControlsToOptions(FaceChangeOptions& options);
  // Drops faces that no longer exist, and the records that then serve none.
  void RemoveDeletedFaces(OperationPacket& packet) const;
  // Replaces the list by the faces that may be cut out as lumps, in tag order.
  void CollectFacesToCut(Tags& faces) const;

  // ==== Filtering (face_changer_filter.cpp)

  // Keeps one change for each face (a patch may go beside it) and gives the equivalent and
  // dependent faces theirs. Afterwards the filtered operations hold what the packet held.
  void FilterOperations();

  // ==== Edge geometry of faces swept from profiles (face_changer_edges.cpp)

  // Gives the profile edge of a swept face the curve that the face's change implies.
  void AddEdgeGeometryData(Tag face, const GYXFaceChangeOperationData& record,
                           FaceChangeOptions& options);
  void AddReplaceCircleEdgeGeometry(EntityClass replacementClass,
                                    const GYXFaceChangeOperationData& record, Tag edge, Tag face,
                                    FaceChangeOptions& options);
  void AddScalingTransformEdgeGeometry(Tag edge, Tag face, const GYXFaceChangeOperationData& record,
                                       FaceChangeOptions& options);

  // ==== After faces are removed (face_changer_removed.cpp)

  // Drops the operations of removed faces, and those whose data name one. `kept` is replaced by
  // the faces that keep theirs. True when any was dropped.
  bool RemoveOperationsOnRemovedFaces(const std::set<Tag>& removed, std::set<Tag>& kept);
  // Each is true when no entity that it names is among the removed faces.
  static bool TestOffsetOperationParamsAndOptionsValidWithFacesRemoved(
      const GYX_FACE_change_data_offset_s& data, const GYX_FACE_change_offset_o_s* options,
      const std::set<Tag>& removed);
  static bool TestTaperOperationParamsAndOptionsValidWithFacesRemoved(
      const GYX_FACE_change_data_taper_s& data, const GYX_FACE_change_taper_o_s* options,
      const std::set<Tag>& removed);
  static bool TestTransformOperationParamsAndOptionsValidWithFacesRemoved(
      const GYX_FACE_change_data_transf_s& data, const GYX_FACE_change_transf_o_s* options,
      const std::set<Tag>& removed);
  static bool TestReplaceOperationParamsAndOptionsValidWithFacesRemoved(
      const GYX_FACE_change_data_replace_s& data, const GYX_FACE_change_replace_o_s* options,
      const std::set<Tag>& removed);
  static bool TestBlendOperationParamsAndOptionsValidWithFacesRemoved(
      const void* data, const GYX_FACE_change_blend_o_s* options, const std::set<Tag>& removed);
  static bool TestBendOperationParamsAndOptionsValidWithFacesRemoved(
      const GYX_FACE_change_data_bend_s& data, const GYX_FACE_change_bend_o_s* options,
      const std::set<Tag>& removed);
  static bool TestPatchOperationParamsAndOptionsValidWithFacesRemoved(
      const GYX_FACE_change_data_patch_s& data, const GYX_FACE_change_patch_o_s* options,
      const std::set<Tag>& removed);
  static bool TestDeformOperationParamsAndOptionsValidWithFacesRemoved(
      const GYX_FACE_change_data_deform_s& data, const GYX_FACE_change_deform_o_s* options,
      const std::set<Tag>& removed);

  // ==== Set-up from solved changes (face_changer_setup.cpp)

  // Builds the records of a body group. The solver operations go first; the faces they handled are
  // not built again from their changes. `changes` may gain the changes of related profile and
  // sketch edges; `wireChanges`, the changes of wire bodies, is only read and may be null. False
  // when an operation or a face could not be turned into records; the option steps still run.
  bool Setup(GeometryChanges& changes, OperationsManager* operations, UpdateManager* update,
             const GeometryChanges* wireChanges = nullptr);
  // The same for one body, which replaces the changer's bodies.
  bool SetupForSingleBody(GeometryChanges& changes, OperationsManager* operations,
                          const ZELMOBody& body, UpdateManager* update);
  // Builds the records of the faces from their changes; stops at the first face that fails.
  bool BuildOperationsForFaces(const Tags& faces, GeometryChanges& changes, bool fromOperation);
  void AddPendingOperation(Tag face, GYXFaceChangeOperationData* record, bool fromOperation);
  // Makes the record a transform by the kernel transform.
  void SetTransformOperation(GYXFaceChangeOperationData& record, Tag transform,
                             StepFaceType stepFaceType) const;
  // Moves the pending records, and those that the connections add for them, into the packet.
  void PropagatePendingOperations();
  // Lets the connections add records for the faces of the packet.
  void PropagateDependentOperations();
  void AddBendlessConnectorEdgeChanges(GeometryChanges& changes, OperationsManager* operations);
  void CollectLaminarEdgeControls();
  void AddEdgeChanges(const GeometryChanges& changes);
  bool EdgeNeedsChange(Tag entity, const GeometryChangeForUpdate& change,
                       const GeometryChanges& changes) const;
  void CountUnchangedGeometry(Tag face, const GeometryChangeForUpdate& change);

  // The builders of one face. Each appends what it makes to the two lists.
  bool BuildTransformChangeOperation(Tag face, GeometryChangeForUpdate& change, Tags& faces,
                                     Records& records);
  bool BuildGeometryChangeOperation(Tag face, GeometryChangeForUpdate& change, Tags& faces,
                                    Records& records);
  bool BuildCylinderChangeOperation(Tag face, GeometryChangeForUpdate& change, Tags& faces,
                                    Records& records);
  bool BuildLaminarCylinderChangeOperation(Tag face, GeometryChangeForUpdate& change, Tags& faces,
                                           Records& records);
  bool BuildConeChangeOperation(Tag face, GeometryChangeForUpdate& change, Tags& faces,
                                Records& records);
  bool BuildSphereChangeOperation(Tag face, GeometryChangeForUpdate& change, Tags& faces,
                                  Records& records);
  bool BuildTorusChangeOperation(Tag face, GeometryChangeForUpdate& change, Tags& faces,
                                 Records& records);
  // A cylinder like the face's with the new radius, moved by the transform when one is given; the
  // null tag when it cannot be made. `sense` tells whether the face uses it in its own sense.
  Tag CreateCylinderSurface(Tag face, double radius, Tag transform, bool& sense) const;

  // ==== Faces swept from changed profile curves (face_changer_swept.cpp)

  bool BuildSweptFaceOperation(Tag face, Tag profileEdge, GeometryChangeForUpdate& change,
                               Tags& faces, Records& records, GeometryChanges& changes);
  Tag CreateSweptBcurveSurface(Tag face, GeometryChangeForUpdate& change, bool& sense, Tag& curve);
  bool BuildSweptConicFaceOperation(Tag face, Tag profileEdge, GeometryChangeForUpdate& change,
                                    Tags& faces, Records& records);
  bool BuildSweptEllipseFaceOperation(Tag face, Tag profileEdge, GeometryChangeForUpdate& change,
                                      Tags& faces, Records& records);
  bool BuildSweptOffsetCurveFaceOperation(Tag face, Tag profileEdge,
                                          GeometryChangeForUpdate& change, Tags& faces,
                                          Records& records, GeometryChanges& changes);
  // Moves the edges swept from the ends of the profile edge onto the new curve.
  void AddProfileVertexChanges(Tag profileEdge, Tag curve);

  // ==== Related profile and sketch edges (face_changer_wireframe.cpp)

  // Carries the changes of profile and sketch edges to the edges that symmetric and offset
  // relations and equivalence classes tie to them. Nothing without profiles or sketches.
  void PropagateWireframeChanges(GeometryChanges& changes, UpdateManager* update,
                                 const GeometryChanges* wireChanges);

  // ==== Records of solver operations (face_changer_operations.cpp)

  // Asks each pending operation for the records that only it can describe. `handled` gains the
  // entities that need no record of their own. Stops at the first that fails.
  bool AddOperationsForSolverOperations(OperationsManager& operations, GeometryChanges& changes,
                                        std::set<Tag>& handled);
  bool AddBlendRadiusOperations(const BlendRadiusOp& operation);
  bool AddOffsetFacesOperations(const OffsetFacesOp& operation);
  bool AddDragScaleOperations(const SolverDragScaleValue& operation);
  bool AddOffsetRelationOperations(SolverOperation& operation, GeometryChanges& changes);
  bool AddIdenticalClassOperations(SolverOperation& operation, GeometryChanges& changes);
  bool AddReplaceOperations(const SolverReplace& operation, GeometryChanges& changes);
  bool AddCreateOffsetOperations(const SolverCreateOffset& operation, GeometryChanges& changes);
  bool AddTaperOperations(const SolverTaper& operation, GeometryChanges& changes);
  bool AddEditChamferOperations(SolverEditChamfers& operation, GeometryChanges& changes);
  // Lists the seeds' entities not yet handled, profile entities replaced by what was swept from
  // them.
  void CollectSeedEntities(const std::vector<RefDefPair>& seeds, std::set<Tag>& handled,
                           Tags& entities) const;
  // Makes the record an offset by the distance; without options, the changer's own.
  void SetOffsetOperation(GYXFaceChangeOperationData& record, Tag face,
                          const GYX_FACE_change_offset_o_s* options, GYX_offset_type alignment,
                          double distance) const;
  static double GetBlendRadiusOperationValue(const BlendRadiusOp& operation);
  UpdateManager* GetUpdateManager() const { return update_; }

  // ==== Records of related faces (face_changer_dependents.cpp)
  // Each builder gives a record to every face of the face's coincident group that lacks one of its
  // kind, the others first getting their dependent offsets.

  void AddBlendOperations(Tag face, double radius, double newRadius, const BlendDataUnit* blend);
  void AddChamferEditOperations(const ChamferDataUnit& chamfer);
  void AddDependentChamferOperations(Tag face, const ChamferDataUnit* chamfer);
  void AddOffsetOperations(Tag face, double distance, GYX_offset_type alignment,
                           const GYX_FACE_change_offset_o_s* options);
  void AddReplaceSurfaceOperations(Tag face, Tag surface, bool sense,
                                   const GYX_FACE_change_replace_o_s* options);
  void AddTaperFaceOperations(Tag face, const Vec& direction, double angle, const Tags& edges,
                              const GYX_FACE_change_taper_o_s& options);
  // True when the face's coincident group is not empty.
  bool AddDependentOffsetRecords(Tag face, Tag referenceFace, double value,
                                 GYX_offset_type alignment);
  void SetTaperOperation(GYXFaceChangeOperationData& record, const Vec& direction, double angle,
                         const Tags& edges, const GYX_FACE_change_taper_o_s& options) const;
  // Remakes the chain of blends through the face. True when the face then has a blend record.
  bool AddReblendOperations(Tag face, const GeometryChangeForUpdate& change);
  // Follows dependent chamfers and reblends from the faces of the packet.
  void AddDependentBlendsAndChamfers();
  // Keeps the offsets of the face consistent when it moves.
  void AddDependentOffsetOperations(Tag face);

  // ==== Set-up for single modelling operations (face_changer_drivers.cpp)
  // Lists that go with the faces must be at least as long as theirs.

  void SetupBlendChanges(const std::vector<BlendDataUnit>& blends);
  bool SetupChamferChanges(const std::vector<std::vector<ChamferDataUnit>>& chains,
                           const EditChamfersOptions& options);
  void SetupLaminarEdgeControls();
  // False when faces and distances differ in number.
  bool SetupOffsetSheet(const Tags& faces, const std::vector<double>& distances,
                        const std::vector<GYX_offset_type>& alignments);
  bool SetupCreateOffsetFaces(const TagLists& faces, const TagLists& referenceFaces,
                              const std::vector<double>& distances,
                              const CreateOffsetOptions& options, bool skipDependents);
  // `faceMap` names, for some of the faces, the face of the tool that takes over from it.
  bool SetupPatchFaces(const Tags& faces, const Tags& tools, PatchSettings settings,
                       const std::map<Tag, Tag>* faceMap);
  bool SetupPatchFacesWithSheet(const Tags& faces, Tag sheet);
  // Bit i of `matchParameters` asks face i to keep its parameters on the new surface.
  bool SetupReplaceExtendedSurfaces(const Tags& faces, const Tags& surfaces,
                                    const std::vector<int>& senses,
                                    const std::vector<bool>& matchParameters);
  bool SetupReplaceFaces(const Tags& faces, const Tags& surfaces, const std::vector<int>& senses,
                         const ReplaceOptions* options);
  bool SetupReplaceFacesWithSurfaces(const Tags& faces, const Tags& surfaces,
                                     const std::vector<int>& senses, const ReplaceOptions* options);
  bool SetupTaperFaces(const Tags& faces, const TagLists& edges, const std::vector<double>& angles,
                       const Vec& direction, const TaperOptions& options, bool skipDependents);
  bool SetupTaperFacesWithOptions(const Tags& faces, const Vec& direction, double angle,
                                  const TagLists& edges, const TaperOptions& options);
  bool AddTaperFaceChanges(const Tags& faces, const TagLists& edges,
                           const std::vector<double>& angles, const Vec& direction,
                           const GYX_FACE_change_taper_o_s& options);

  void SetUpdateManager(UpdateManager* update) { update_ = update; }
  // Those that are still alive are deleted with the face changer.
  const Tags& GetTemporaryBodies() const { return temporaryBodies_; }
  void SetTemporaryBodies(const Tags& bodies) { temporaryBodies_ = bodies; }
  // The curves, surfaces and transforms made for the changer's records and edge changes alone: the
  // changer's own, deleted with it, whether or not their records were applied. The toolkit copies
  // what it takes from them.
  const Tags& GetTemporaryGeometry() const { return temporaryGeometry_; }
  // Takes such an item as the changer's own; gives it back, the null tag as it is.
  Tag KeepUntilDone(Tag item);
  void AddUnchangedFace(Tag face);
  bool IsPatchFace(Tag face) const;
  // Labels the chamfer with a copy, which is removed with the face changer. A chamfer that is
  // labelled so already keeps its first copy.
  void AddTemporaryChamferLabelData(const TemporaryChamferLabelData& label);
  bool AddConnectionOperationsForEvaluate(SolverOperation& operation, GeometryChanges& changes);

  // ---- Shared by the builders

  Interaction* GetInteraction() const { return interaction_; }
  const std::set<ZELMOBody>& GetBodies() const { return bodies_; }
  bool IsRecordingChanges() const { return settings_.recordChanges; }
  // The step face type of a face: that of selected faces for the entity of a selected reference.
  StepFaceType GetStepFaceType(Tag face) const;
  // A new record in the store, as the record's factory makes it.
  GYXFaceChangeOperationData* CreateRecord();

 private:
  enum Counter {
    kOtherChanges = 0,
    kIdentityTransforms,
    kZeroCylinderRadius,
    kZeroSphereRadius,
    kZeroTorusRadius,
    kZeroMinorRadius,
    kZeroHalfAngle,
    kUnchangedBlendUnders,
    kUnchangedDependentChamfers,
    kUnchangedOffsetFaces,
    kCounterCount,
  };

  // The records of each face in the packet, sorted by kind, with the faces in first-seen order.
  struct FaceGroups;
  // The state of one propagation to related wire edges.
  struct WireframePropagation;

  // ---- Shared by the drivers' set-up
  void NoteBodyOfFirstFace();  // The owning body of the packet's first face joins the bodies.
  void AddDependentOffsetsOfFaces(const Tags& faces);
  void RemakeReblendAndRechamferFaces(const Tags& reblendFaces, const Tags& rechamferFaces);

  // Gives each face of the face's coincident group without a record of the kind filed in `set`
  // the one that `make` answers for it (none for null), the others first their offsets.
  template <typename MakeRecord>
  void AddToCoincidentGroup(Tag face, FaceChangeSet set, MakeRecord make);

  // The update manager, while profiles or sketches may have been swept into faces.
  UpdateManager* ProfileUpdate() const;

  // ---- Filter steps
  void GroupOperationsByFace(FaceGroups& groups) const;
  void ClassifyGroupedFaces(const FaceGroups& groups, Tags& order, Tags& listA, Tags& listB,
                            Tags& listC) const;
  void SplitByShellSides(Tags& listE, const Tags& listC, const Tags& listA,
                         const FaceGroups& groups, std::set<Tag>& handled);
  bool SplitByShellSidesOnce(const Tags& listC, const Tags& current, const FaceGroups& groups,
                             std::set<Tag>& handled, Tags& next);
  void FilterFaceGroup(const Tags& faces, const FaceGroups& groups, std::set<Tag>& handled);
  void FilterDependentFace(Tag face, const FaceGroups& groups, std::set<Tag>& handled);
  void FilterEquivalentFaces(const std::set<Tag>& equivalents, const FaceGroups& groups, Tag face,
                             GYXFaceChangeOperationData* record, std::set<Tag>& handled);
  void AddFilteredOperation(Tag face, GYXFaceChangeOperationData* record);
  bool MoveOperationsToFront(OperationPacket& packet, const Tags& faces) const;
  static void MoveOperation(std::vector<bool>& moved, int position, const OperationPacket& packet,
                            OperationPacket& newPacket);
  int ShareTransformOperations();
  void DeleteUnusedReplacementGeometry();
  bool LeadsBackToFace(const GYXFaceChangeOperationData& record, Tag face) const;

  // ---- Applying
  GYX_error ApplyOperationsToAlternateEntities(FaceChangeOptions& options,
                                               const std::vector<MappingData*>* mappings,
                                               KernelReport* report, CutAndPaster* cutAndPaster);
  GYX_error CallFaceChange(Tags& faces, std::vector<int>& indices,
                           const std::set<ZELMOBody>& bodies, const Records& records,
                           FaceChangeOptions& options, GYX_ENTITY_track_r_s& tracking,
                           const std::vector<MappingData*>* mappings, KernelReport* report,
                           CutAndPaster* cutAndPaster);

  // ---- Wireframe propagation steps
  void PropagateWireframeChangesFromSeeds(WireframePropagation& context);
  void CollectWireframeSeeds(WireframePropagation& context, std::vector<RefDefPair>& seeds,
                             std::set<Tag>& changedWireEntities,
                             std::map<Tag, std::vector<int>>& transformsByFace) const;
  void GroupPendingTransformsByFace(std::map<Tag, std::vector<int>>& transformsByFace) const;
  bool GetWireframeSeedChange(WireframePropagation& context, const RefDefPair& seed,
                              const std::map<Tag, std::vector<int>>& transformsByFace,
                              Tag& mappedEntity, Reference*& reference,
                              GeometryChangeForUpdate& change) const;
  bool PropagateSeedChange(WireframePropagation& context, Reference* reference,
                           const GeometryChangeForUpdate& change, Tag mappedEntity,
                           std::vector<RefDefPair>& reached);
  bool PropagateThroughRelations(WireframePropagation& context, Reference* reference,
                                 const GeometryChangeForUpdate& change, Tag mappedEntity,
                                 const std::vector<Relation*>& relations,
                                 std::vector<RefDefPair>& reached);
  bool PropagateThroughEquivalenceClass(WireframePropagation& context, Reference* reference,
                                        const GeometryChangeForUpdate& change, Tag mappedEntity,
                                        EquivalenceClass* equivalenceClass,
                                        std::vector<RefDefPair>& reached);
  bool GetSymmetryPlane(const WireframePropagation& context, Relation* relation, Vec& position,
                        Dir& normal) const;
  bool GetOffsetPartnerTransform(Tag transform, Tag entity, TransformMatrix& matrix) const;
  void StoreWireframeChange(WireframePropagation& context, Tag partner,
                            GeometryChangeForUpdate change) const;

  Interaction* interaction_;
  std::vector<std::unique_ptr<GYXFaceChangeOperationData>> allRecords_;
  OperationPacket packet_;
  OperationPacket filtered_;
  FaceChangeOptions options_;
  Settings settings_;
  std::vector<FeatureBodyId>* featureBodyIds_ = nullptr;
  bool* faceChangeFlag_ = nullptr;
  std::unique_ptr<LaminarEdgeControlDataUnitArray> laminarEdgeControls_;
  bool fromOperation_ = false;
  std::unique_ptr<ConfigureConnectionArray> ownConnections_;
  ConfigureConnectionArray* connections_ = nullptr;  // The caller's, or the own.
  Tags pendingFaces_;
  Records pendingRecords_;
  TagSetMap offsetReferences_;
  TagSetMap equivalentFaces_;
  TagSetMap dependentFaces_;
  UpdateManager* update_ = nullptr;
  std::set<ZELMOBody> bodies_;
  TagLists operationFaceLists_;
  std::array<int, kCounterCount> counters_{};
  std::vector<std::unique_ptr<TemporaryChamferLabelData>> temporaryChamferLabels_;
  OperationPacket savedPacket_;
  Tags temporaryBodies_;
  Tags temporaryGeometry_;
};

}  // namespace ZELMOUNIT017
