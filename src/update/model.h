#pragma once

// The one road by which the engine changes a model.
//
// Each static operation runs one call of the kernel, the toolkit or the application, and promises:
//  - If the call fails, the partitions are as they were, and so are the references and the
//    tracking data. (The application's callbacks are the exception: what they did stays.)
//  - If it succeeds, every reference has followed its entity or has been destroyed with it, and
//    what changed is in the interaction's tracking data.
//
// A Model object is the scope of one such operation. Scopes nest strictly, because a callback of
// the application may run further operations. The kernel's and the toolkit's callbacks find the
// innermost scope through a stack that the whole process shares.

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tagged_entity.h"
#include "gyx/face_change.h"
#include "gyx/modelling.h"
#include "kernel/zelmo_body.h"
#include "options/reference_track_record.h"
#include "update/feature_body_id.h"
#include "zelmo/array.h"
#include "zelmo/callback_records.h"

namespace ZELMOUNIT017 {

class CreateWireBodiesOptions;
class CutAndPaster;
class GeometryChangeForUpdate;
class Solver;
class SolverRigidFeature;
class TrackingManager;
struct KernelReport;

// What a face change can do besides changing faces. Any of these may be null.
struct FaceChangeExtras {
  const std::vector<MappingData*>* mappings = nullptr;  // Their values follow the change.
  // Complex features to remove and recreate. Gains those that the changed faces run into.
  std::vector<FeatureBodyId>* procFeatures = nullptr;
  bool* facesCreatedOrDeleted = nullptr;  // Only ever set to true.
  KernelReport* report = nullptr;         // Receives the toolkit's report, also after a failure.
  CutAndPaster* cutAndPaster = nullptr;   // Its lumps are out of the body during the change.
};

// The optional inputs and outputs of removing complex features. The outputs are written also when
// the removal stops half way.
struct ComplexFeatureRemoval {
  // Whether the callback gets two MappingData to fill. The next three need it.
  bool withMapping = false;
  std::multimap<int, int>* lateBindings = nullptr;  // Added to.
  std::multimap<int, int>* changedTags = nullptr;   // Replaced.
  // Gains, under each feature, the faces that its removal bound.
  std::map<Tag, std::vector<Tag>>* lateBoundValues = nullptr;

  // While one of these stands, the complex features next to it must be among those to remove.
  const std::vector<Tag>* featuresToCheck = nullptr;
  std::vector<FeatureBodyId>* furtherFeatures = nullptr;  // Gains those that are not.
  std::set<Tag>* removedFeatures = nullptr;               // Replaced.
};

// Rigid features as the application's callbacks see them: one list for each group.
using FeatureDefinitionGroups = ZELMO::Array<ZELMO::Array<ZELMO::FeatureDefinitionData>>;

// What to do with the vertices that an operation created and deleted.
struct VertexChanges {
  bool keep = false;   // Remember them for CollectVertexReferenceRecords.
  bool track = false;  // Make tracking data of them.
};

class Model {
 public:
  using Tags = std::vector<Tag>;
  using GeometryChanges = std::map<Tag, GeometryChangeForUpdate>;

  // ==== The toolkit's calls (model_face_change.cpp, model_bodies.cpp)
  // An empty list of faces is a success. Otherwise only the partition of the first face is guarded,
  // and besides the toolkit's own codes the answer may be:
  //  - GYX_ERROR_caller_failed_c: no mark could be made, as for a dead face; nothing was tried.
  //  - GYX_ERROR_tracking_failed_c: the change was made and stays, but could not be followed.
  //    `tracking` is then empty.

  // `bodies` are those whose references are followed. The interaction's settings override parts
  // of the options. With a cut-and-paster, the three lists lose what was cut out, and the answers
  // GYX_ERROR_cut_failed_c and GYX_ERROR_paste_failed_c ask for another try with fewer lumps.
  static GYX_error FaceChange(Interaction* interaction, Tags& faces,
                              std::vector<int>& changeIndices, const std::set<ZELMOBody>& bodies,
                              std::vector<GYX_FACE_change_s>& changes,
                              const GYX_FACE_change_o_s& options, GYX_ENTITY_track_r_s& tracking,
                              const FaceChangeExtras& extras = {});

  static GYX_error FaceCopy(Interaction* interaction, const Tags& faces,
                            const GYX_FACE_copy_o_s& options, Tag& tool,
                            GYX_ENTITY_track_r_s& tracking);
  static GYX_error FaceCut(Interaction* interaction, const Tags& faces,
                           const GYX_FACE_cut_o_s& options, Tag& tool,
                           GYX_ENTITY_track_r_s& tracking);
  static GYX_error FaceDelete(Interaction* interaction, const Tags& faces,
                              const GYX_FACE_delete_o_s& options, GYX_ENTITY_track_r_s& tracking);
  static GYX_error FaceMakeBlendUnders(Interaction* interaction, const Tags& faces,
                                       const std::vector<GYX_blend_data_s>& data,
                                       const GYX_FACE_make_blend_unders_o_s& options,
                                       Tags& newFaces, GYX_ENTITY_track_r_s& tracking);
  static GYX_error FaceReorderBlends(Interaction* interaction, const Tags& overs,
                                     const Tags& unders, const GYX_FACE_reorder_blends_o_s& options,
                                     GYX_ENTITY_track_r_s& tracking);
  // The interaction's grow type and clash callback replace those of the options.
  static GYX_error BodyHollow(Interaction* interaction, const ZELMOBody& body, double outward,
                              double inward, double tolerance, GYX_BODY_hollow_o_s options,
                              GYX_ENTITY_track_r_s& tracking);
  // The pasted faces do not inherit the references of the tool.
  static GYX_error BodyPaste(Interaction* interaction, const ZELMOBody& target,
                             const ZELMOBody& tool, Tag transform,
                             const GYX_BODY_paste_o_s& options, GYX_ENTITY_track_r_s& tracking);

  // ==== The kernel's calls on bodies and geometry (model_bodies.cpp)

  static bool BodyTransform(Interaction* interaction, const ZELMOBody& body, Tag transform,
                            double tolerance, const SLB_BODY_transform_o_s* options = nullptr);

  // These three answer 0 or this. They follow no references and make no tracking data.
  static constexpr SLB_error kOperationFailed = 900;

  // Both append wire bodies, made in the current partition. The caller releases `tracking`.
  static SLB_error BodyMakeSection(Interaction* interaction, const std::vector<ZELMOBody>& bodies,
                                   const Tags& tools, std::vector<ZELMOBody>& sections,
                                   SLB_TOPOL_track_r_s& tracking);
  static SLB_error BodyMakeSectionOnFaceset(Interaction* interaction, const Tags& faces,
                                            const Tags& tools, std::vector<ZELMOBody>& sections,
                                            SLB_TOPOL_track_r_s& tracking);
  // In place.
  static SLB_error GeomTransform(Interaction* interaction, const Tags& geometries, Tag transform);

  // Makes a wire body of free curves, as CreateWireBodiesFromEdges does, under their marks.
  static bool RunGuardedEdit(Interaction* interaction, const Tags& curves,
                             const std::vector<std::pair<double, double>>& intervals,
                             const CreateWireBodiesOptions* options, Tags& bodies, Tags& edges,
                             ResultType* result = nullptr);

  // ==== Wires (model_wires.cpp). Having nothing to change is a success.

  // Moves edges[i] by changes[changeIndices[i]]. The result is written only on failure.
  static bool EdgeChange(Interaction* interaction, const Tags& edges,
                         const std::vector<int>& changeIndices, const std::set<ZELMOBody>& bodies,
                         const std::vector<GYX_FACE_change_s>& changes,
                         const std::map<Tag, Xform>& vertexTransforms, ResultType& result);
  // For edges that have no length, or are about to have none.
  static bool ApplyZeroLengthEdgeChanges(Interaction* interaction,
                                         const GeometryChanges& edgeChanges,
                                         const GeometryChanges& vertexChanges,
                                         const std::map<Tag, bool>& edgeSenses, ResultType& result);
  // Moves all of `other` into `body`.
  static bool BodyCombineIntoRegion(Interaction* interaction, const ZELMOBody& body,
                                    const ZELMOBody& other);
  static bool TopolDeleteRedundant(Interaction* interaction, const ZELMOBody& body,
                                   const Tags& entities);
  static ResultType DeleteProfileEdges(Interaction* interaction, const Tags& edges,
                                       DeleteProfileEdgesOptionsHealAction healAction);
  // Of each pair the first vertex stays, and the second is merged into it.
  static bool MergeCoincidentVertices(Interaction* interaction, const ZELMOBody& body,
                                      const std::vector<TagPair>& pairs);

  // ==== Procedural features, which only the application can make (model_features.cpp)
  // A failure stops at the feature concerned and rolls nothing back.

  // Offers the features from the last to the first, each once. FurtherFeaturesFound asks the caller
  // to add those and call again, with the ones removed so far as `excluded`.
  static ResultType RemoveComplexProceduralFeatures(Interaction* interaction,
                                                    const std::set<Tag>& excluded,
                                                    const std::vector<FeatureBodyId>& features,
                                                    const ComplexFeatureRemoval& removal = {});
  // From the first to the last. `mapping` is replaced by what the callbacks entered.
  static ResultType RecreateComplexProceduralFeatures(Interaction* interaction,
                                                      const std::vector<FeatureBodyId>& features,
                                                      std::multimap<int, int>* mapping = nullptr);

  // These two make one call for all the groups, and succeed at once without a callback.
  // `definitions` is replaced by the groups, each back to front.
  static ResultType RemoveRigidFeatures(Interaction* interaction, const std::vector<Tags>& groups,
                                        const std::map<Tag, SolverRigidFeature*>& solverFeatures,
                                        FeatureDefinitionGroups& definitions);
  // Without a solver no feature has moved. `newTags` is replaced by the features that came back
  // under another tag.
  static ResultType RecreateRigidFeatures(Interaction* interaction, Solver* solver,
                                          const FeatureDefinitionGroups& definitions,
                                          std::map<Tag, Tag>& newTags);

  // ==== The scope and its marks (model.cpp)

  explicit Model(Interaction* interaction, std::vector<FeatureBodyId>* procFeatures = nullptr);
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;
  ~Model();

  // Part of the unit's reset: forgets the scopes and the references that are being tracked.
  static void ClearStaticData();

  // Marks each partition that holds one of the entities. A failure leaves no mark.
  bool CreatePMarks(const Tags& entities);
  // Empties the list. False for an empty one.
  static bool RemovePMarks(Tags& marks);
  // Goes on after a mark that fails.
  static bool RollPartitions(const Tags& marks);

  // Both end the guarded call: they roll back on an error and delete the marks. Before that, the
  // second makes tracking data of what a successful call changed.
  bool HandleSLBError(SLB_error error);
  bool HandleGYXError(GYX_error error, VertexChanges vertices = {});

  // ==== Following references (model_references.cpp)

  // The definition of the attribute whose callbacks report on referenced entities.
  static Tag FindOrCreateReferenceTrackingAttdef();
  // The references that named the entity when the running operation began. False, with the list
  // untouched, for none.
  static bool GetReferencesOfEntity(Tag entity, std::vector<Reference*>& references);

 private:
  using Record = ReferenceTrackRecord;
  using ToolkitCall = std::function<GYX_error()>;

  // What all the scopes of the process share. The outermost one empties it when it ends.
  struct SharedState {
    std::vector<Model*> scopes;  // The innermost last.
    // By their tags, because a callback of the application may destroy references.
    std::map<Tag, std::set<Tag>> referencesOfEntity;
    std::set<ZELMOBody> trackedBodies;  // Those that may carry tracking attributes.
    Tag trackingAttdef = kNullTag;      // Null until its callbacks are switched on.
  };

  static SharedState& Shared();
  static Model* Innermost();  // Null outside any operation.
  TrackingManager& Tracking() const;

  // ---- Tracking data

  bool CollectPartitionChanges(VertexChanges vertices);
  bool CollectChangesOfPartition(Tag partition, VertexChanges vertices);
  void AddSLBTrackRecords(const SLB_TOPOL_track_r_s& tracking);
  void AddGYXTrackRecords(const GYX_ENTITY_track_r_s& tracking);

  // ---- References, before the call. The null body stands for all.

  void BuildReferenceMap(const ZELMOBody& body = {});
  // Also puts an attribute on each referenced entity, so that the kernel reports what happens to
  // it.
  void SetupReferenceTracking(const std::set<ZELMOBody>& bodies = {ZELMOBody()});
  void RemoveReferenceAttributes();

  static void ReferenceCallbackSplit(Tag entity, Tag attrib, Tag otherAttrib, Tag piece);
  static void ReferenceCallbackMerge(Tag entity, Tag attrib, Tag otherAttrib, Tag absorbed);
  static void ReferenceCallbackDelete(Tag entity);
  static void ReferenceCallbackCopy(Tag entity, Tag attrib, Tag otherAttrib, Tag copy);
  static void AddCallbackRecord(Record::Kind kind, const Tags& oldTags, const Tags& newTags);
  Record MakeRecord(Record::Kind kind, const Tags& oldTags, const Tags& newTags) const;

  // ---- References, after it: collect records, report them, apply them

  // From the callbacks. A merge that absorbs only `cutEntities` counts as their deletion.
  void CollectReferenceRecords(const std::set<Tag>* cutEntities = nullptr,
                               CutAndPaster* cutAndPaster = nullptr);
  void AddReplacedReferenceRecords(const TaggedMap<Reference, Tag>& replacements);
  void CollectTrackedReferenceRecords();  // From this operation's track records.
  void CollectVertexReferenceRecords();   // From all that it created and deleted.
  void ReportUpdateData(std::size_t firstRecord);

  bool ReportReferenceChanges();  // In whichever of the next two ways the application asked for.
  void TrackReferenceRecords();
  bool TrackMergedReferenceRecords();
  static bool AccumulateReferenceRecord(Record& record, std::map<Tag, Record*>& accumulated);
  bool FilterReferenceRecord(Record& record) const;

  bool ApplyReferenceRecords();
  void UpdateReferenceMap(const TaggedSet<Reference>& doomed);
  // The three stages, for an operation that needs nothing between them.
  bool FollowReferences();

  // ---- Steps of the operations

  GYX_error RunWithAttributes(Tag marked, GYX_ENTITY_track_r_s& tracking, const ToolkitCall& call);
  GYX_error RunWithTrackRecords(Tag marked, GYX_ENTITY_track_r_s& tracking, VertexChanges vertices,
                                const ToolkitCall& call);
  SLB_error RunUntracked(const Tags& marked, const std::function<SLB_error()>& call);
  bool RunWireEdit(const std::set<ZELMOBody>& bodies, const Tags& marked, VertexChanges vertices,
                   const std::function<bool()>& edit);
  static GYX_error TrackingFailed(GYX_ENTITY_track_r_s& tracking);
  void DeletePastedReferenceOwners(const ZELMOBody& target, const ZELMOBody& tool);
  bool TrackVertexMerges(const std::vector<TagPair>& pairs);

  static GYX_grow GetGrowToken(const Interaction& interaction, GYX_grow fallback);
  GYX_FACE_change_o_s AdjustOptions(GYX_FACE_change_o_s options, Tag firstFace) const;
  static GYX_clash_answer FaceClashCallback(const GYX_clash_s& clash);
  std::set<Tag> GetNonVariationalComplexFeatures(const GYX_clash_s& clash) const;
  bool AddProceduralFeatures(std::set<Tag> features);
  bool ProcessFaceChangeTracking(const GYX_ENTITY_track_r_s& tracking, CutAndPaster* cutAndPaster);
  bool CheckSweptProfileFaces() const;

  Interaction* interaction_;
  std::vector<FeatureBodyId>* procFeatures_;
  bool* facesCreatedOrDeleted_ = nullptr;
  std::size_t firstTrackingData_ = 0;  // Map data from here on is this operation's.

  Tags partitions_;  // In ascending order, each beside its mark.
  Tags pmarks_;

  std::vector<Record> callbackRecords_;   // One for each event, while this scope was innermost.
  std::vector<Record> referenceRecords_;  // What is to be applied.
  Tags createdVertices_;
  Tags deletedVertices_;
};

}  // namespace ZELMOUNIT017
