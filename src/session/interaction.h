#pragma once

// One editing session over a set of bodies.
//
// An Interaction owns everything the session holds: the model objects, the managers that find,
// configure, solve, track and roll back, the settings and the application's callbacks. It answers
// questions about the model and drives one operation at a time.
//
// Unless a comment says otherwise, an output list is appended to, a refused call changes nothing,
// and whatever changes the undoable state reports to the undo history first.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "foundation/tag.h"
#include "foundation/tagged_entity.h"
#include "foundation/vec.h"
#include "foundation/xform.h"
#include "kernel/entity_class.h"
#include "zelmo/callbacks.h"

class SLBUtils;
struct BcurveData;
struct ConicDataUnit;
struct GYXIdentifyBlendsOptions;

namespace ZELMO {
class GeometricFindData;
class SnapshotRepresentation;
}  // namespace ZELMO

namespace ZELMOUNIT017 {

// Model objects.
class BendConstruction;
class CircularPattern;
class ContourFlange;
class ControlPoint;
class CoordinateSystem;
class CoplaxisPlane;
class Corner;
class EquivalenceClass;
class EquivalenceClassReference;
class FoundData;
class FoundDataMember;
class Instance;
class InterpolationPoint;
class Loop;
class LoopReference;
class Mirror;
class Object;
class Part;
class Pattern;
class PlateConstruction;
class Profile;
class RectangularPattern;
class Reference;
class ReferenceBase;
class Relation;
class Rule;
class Section;
class StructureObject;
class ThreeDSketch;
class UserDefinedPattern;
class VirtualVertex;
class WrapCut;

// Managers and services.
class FaceChanger;
class FeatureMultipleBodyParameters;
class FoundDataManager;
class FoundRelationshipInformation;
class InfoCollector;
class ModelDataCache;
class Node;
class NonPersistentObjectManager;
class OperationsManager;
class ProfileModelUtils;
class RelationFinder;
class RelationshipFinder;
class RollbackAction;
class RollbackManager;
class RollbackState;
class SelectionManager;
class Solver;
class SolverOperation;
class TagManager;
class TrackingData;
class TrackingManager;
class UnitAccessData;
class UpdateManager;

// Options.
class ConfigureOptions;
class CreateOffsetOptions;
class CreateWireBodiesOptions;
class EntityIdentifyChamfersOptions;
class GeometricFindOptions;
class MissedRelationshipsOptions;
class OffsetFacesOptions;
class ReplaceOptions;
class TaperOptions;

// Values and records.
class BlendChainDataUnit;
class BlendDataUnit;
class ChamferChainArray;
class ChamferDataUnit;
class CoincidentControlDataArray;
class EntityChangeDataUnit;
class GeometricRelationshipDataUnit;
class LaminarEdgeControlDataUnit;
class LaminarEdgeControlDataUnitArray;
class MissedRelationshipDataUnit;
class OffsetDataArray;
class OperationDetachDataUnit;
class ReblendChainArray;
class RelationFinderInputData;
class Slotdog;
class SolutionChangeData;
class ZELMOBody;
class ZELMOOffsetData;
struct RPFReintegrateData;

// The items of a check, by kind: plates and connectors are named by tags, the rest by objects.
struct CheckItemSet {
  std::map<CheckItemType, std::vector<Tag>> tags;
  std::map<CheckItemType, std::vector<Object*>> objects;
};

// Which of the seen bodies to list besides the live, ordinary ones that belong to no Part.
struct SeenBodyFilter {
  bool includeDead = false;
  bool includeConstructionBodies = false;
  bool includeBodiesOfParts = false;
};

// Everything that hangs on a set of faces. The arrays are the caller's and are appended to.
struct DependentData {
  ReblendChainArray& reblends;
  OffsetDataArray& offsets;
  ChamferChainArray& chamfers;
  LaminarEdgeControlDataUnitArray& laminarEdgeControls;
  CoincidentControlDataArray& coincidentControls;
};

class Interaction final : public TaggedEntity {
 public:
  using RigidObjectGroups = std::vector<std::vector<Object*>>;
  using TagLists = std::vector<std::vector<Tag>>;

  // The private data. It is defined in session/interaction_state.h, which only the sources of
  // this folder include, so that a new field rebuilds nothing else.
  struct State;

  // ---- Construction and identity ----------------------------------------------------------------

  enum class CreateType {
    kSession = 0,       // Has a tag, a partition and managers, and is in the registry.
    kRollbackCopy = 1,  // Holds the undoable state only.
  };

  // A session whose tag is null could not be made, and is not registered.
  explicit Interaction(Version version, CreateType createType = CreateType::kSession);
  ~Interaction() override;

  // Read a snapshot or a journal. The result is a failure when the file yields no session.
  static Interaction* CreateFromFile(Version version, const std::string& path, ResultType& result);
  static void CreateMultipleFromFile(Version version, const std::string& path,
                                     std::vector<Interaction*>& interactions, ResultType& result);

  // Ends the session. The destructor runs when the last reference goes.
  void Destroy() override;
  Interaction* GetInteraction() const override;

  // The API version that the application asked for, and the one the API library had then.
  Version GetVersion() const;
  int GetInterfaceVersion() const;
  // Whether the API library validates the arguments of this session's calls.
  bool GetInterfaceFlag() const;

  // Ids start at 1, and the counter rolls back with everything else.
  int GetNextEntityId();
  int GetLastEntityId() const;
  // Raises the counter to `id`, optionally after giving fresh ids to objects that share one.
  void UpdateNextEntityId(int id, bool renumberDuplicates);
  TaggedEntity* FindTaggedEntityById(int id) const;

  // The number of clone finds made in this session so far; each find's records carry the count
  // before it. Not saved, and not rolled back.
  int GetCloneFindCounter() const;
  void SetCloneFindCounter(int count);

  // Application items give objects and marks their tags. They live in the session's own partition,
  // which never rolls. Deletions are batched while objects are destroyed in bulk.
  Tag CreateApplicationItem(void* object);
  void DeleteApplicationItem(Tag item);
  // Whether the pointer is this session or something it holds. It is compared, never followed.
  bool CheckIsValidObject(const void* object) const;

  // ---- Managers and services --------------------------------------------------------------------

  SLBUtils& GetSLBUtils() const;
  InfoCollector& GetInfoCollector() const;
  UnitAccessData& GetUnitAccessData() const;
  SelectionManager& GetSelectionManager() const;
  NonPersistentObjectManager& GetNonPersistentObjectManager() const;
  FoundDataManager& GetFoundDataManager() const;
  ProfileModelUtils& GetProfileModelUtils() const;
  RelationFinder& GetRelationFinder() const;
  RelationshipFinder& GetRelationshipFinder() const;

  // These are null in a rollback copy, and may be while a session is being built or taken down.
  TagManager* GetTagManager() const;
  TrackingManager* GetTrackingManager() const;
  OperationsManager* GetOperationsManager() const;
  GeometricFindOptions* GetGeometricFindOptions() const;
  ConfigureOptions* GetConfigureOptions() const;
  RollbackManager* GetRollbackManager() const;  // Also null while rollback is off.
  UpdateManager* GetUpdateManager() const;      // Also null until an operation needs it.

  FoundRelationshipInformation* GetFoundRelationshipInformation() const;  // Null until made.
  FoundRelationshipInformation* CreateFoundRelationshipInformation();
  void DestroyFoundRelationshipInformation();

  // ---- Object registry --------------------------------------------------------------------------

  // Enters an object in the list for its type, or takes it out of every list that names it.
  void AddObject(TaggedEntity* object);
  void RemoveObject(TaggedEntity* object);

  // The lists are in order of registration. Copy one before destroying its objects, and ask again
  // after any change: a reference kept from before may show the old contents.
  const std::vector<BendConstruction*>& GetBendConstructions() const;
  const std::vector<ContourFlange*>& GetContourFlanges() const;
  const std::vector<ControlPoint*>& GetControlPoints() const;
  const std::vector<CoordinateSystem*>& GetCoordinateSystems() const;
  const std::vector<CoplaxisPlane*>& GetCoplaxisPlanes() const;
  const std::vector<Corner*>& GetCorners() const;
  const std::vector<EquivalenceClass*>& GetEquivalenceClasses() const;
  const std::vector<FoundData*>& GetFoundData() const;
  const std::vector<FoundDataMember*>& GetFoundDataMembers() const;
  const std::vector<Instance*>& GetInstances() const;
  const std::vector<InterpolationPoint*>& GetInterpolationPoints() const;
  const std::vector<Rule*>& GetLateRules() const;
  const std::vector<Loop*>& GetLoops() const;
  const std::vector<Mirror*>& GetMirrors() const;
  const std::vector<Part*>& GetParts() const;
  const std::vector<Pattern*>& GetPatterns() const;
  const std::vector<PlateConstruction*>& GetPlateConstructions() const;
  const std::vector<Profile*>& GetProfiles() const;
  const std::vector<Relation*>& GetRelations() const;
  const std::vector<Rule*>& GetRules() const;  // Without the late rules.
  const std::vector<Section*>& GetSections() const;
  const std::vector<ThreeDSketch*>& GetSketches() const;
  const std::vector<VirtualVertex*>& GetVirtualVertices() const;
  const std::vector<WrapCut*>& GetWrapCuts() const;

  // Patterns of one class, counted and indexed among themselves; null outside the range.
  int CountCircularPatterns() const;
  int CountRectangularPatterns() const;
  int CountUserDefinedPatterns() const;
  CircularPattern* GetCircularPattern(int index) const;
  RectangularPattern* GetRectangularPattern(int index) const;
  UserDefinedPattern* GetUserDefinedPattern(int index) const;

  // Destroy the objects in order, with one kernel call for their tags, and empty the container.
  void DestroyObjects(std::vector<TaggedEntity*>& objects);
  void DestroyObjects(TaggedSet<Reference>& references);

  // Objects that the application made from a callback last until the operation is over.
  void AddCallbackCreatedObject(TaggedEntity* object);
  std::vector<TaggedEntity*> GetCallbackCreatedObjects() const;  // In tag order.
  void DestroyCallbackCreatedObjects();

  // Objects whose UpdateAfterModelChange runs after every solve.
  void AddPostSolveObject(TaggedEntity* object);
  void DoPostSolveObjectUpdates();

  // Destroys the coordinate systems and the bend and plate constructions whose entities are gone:
  // those of the given entities, or all of them.
  void DestroyStaleConstructions(const std::vector<Tag>* entities = nullptr);
  // Deletes the toolkit features of which only unders are left. Stops at the first failure.
  bool DeleteOrphanUnderOnlyFeatures();
  void ClearAndDestroyFoundRelationships(bool destroy);

  // ---- References -------------------------------------------------------------------------------

  // The map holds every reference under its entity and instance, and lists them in that order.
  std::vector<Reference*> GetReferencesInMapOrder() const;
  void AddToReferenceMap(Tag entity, Instance* instance, Reference* reference);
  void RemoveFromReferenceMap(Tag entity, Instance* instance, Reference* reference);

  // The forms that return one reference answer null when the key holds none or several.
  void FindInReferenceMap(Tag entity, Instance* instance,
                          std::vector<Reference*>& references) const;
  Reference* FindInReferenceMap(Tag entity, Instance* instance = nullptr) const;
  Reference* FindInReferenceMap(const RefDefPair& key, bool fallBackToNoInstance = false) const;
  void GetAllReferences(TaggedSet<Reference>& references) const;

  void FindInEquivalenceClassReferenceMap(
      EquivalenceClass* equivalenceClass, Instance* instance,
      std::vector<EquivalenceClassReference*>& references) const;
  EquivalenceClassReference* FindInEquivalenceClassReferenceMap(EquivalenceClass* equivalenceClass,
                                                                Instance* instance) const;
  void GetAllEquivalenceClassReferences(std::vector<EquivalenceClassReference*>& references) const;
  LoopReference* FindInRefDefPairMap(Loop* loop, Instance* instance) const;
  // The member that stands for a pair which an equivalence class holds as redundant, or null.
  Reference* TrueMemberOfRedundantRefDefPair(const RefDefPair& pair) const;

  // Entities that no reference may name, such as the plane that a profile makes for itself.
  void AddUnreferenceableEntity(Tag entity);
  void RemoveUnreferenceableEntity(Tag entity);
  bool FindInUnreferenceableEntityList(Tag entity) const;

  // Stamps every reference's kernel record with the interface object now held for this session.
  void AttachInterfaceToReferences();
  void DeleteReferenceGroupsFromBody(const ZELMOBody& body);

  // Referenced geometry that no topology uses, split by whether it lies in a body. Both return the
  // total size of the two lists.
  int GetReferencedFreeEntities(std::vector<Tag>& unusedGeometries,
                                std::vector<Tag>& freeEntities) const;
  int GetReferencesForRelationFinding(std::vector<Reference*>& inBodies,
                                      std::vector<Reference*>& inNoBody) const;
  // The references to a body's geometries; for the null body, to any in the session's partitions.
  void GetGeometryReferences(const ZELMOBody& body, std::vector<Reference*>& references);
  bool HasReferenceWithBehaviourTwo() const;  // Some reference is a positioning one.
  bool IsBodyReferenced(const ZELMOBody& body);
  bool IsParentBodyWithConstructionBodyEntitiesReferenced(const ZELMOBody& body,
                                                          std::vector<Reference*>& references);

  // Replaces `output` by the pairs, each once, widening those without instance to every instance
  // that places the entity.
  std::vector<RefDefPair>& CollectInstancedRefDefPairs(const std::vector<RefDefPair>& pairs,
                                                       std::vector<RefDefPair>& output);

  // ---- Selection --------------------------------------------------------------------------------

  bool IsSelectionEmpty() const;
  void ClearSelections(ResultType* result = nullptr);

  // ---- Bodies -----------------------------------------------------------------------------------

  // The seen bodies are those the application has handed in, each as its parent body.
  void AddSeenBody(const ZELMOBody& body);
  void AddSeenBodies(const std::vector<Tag>& bodies, bool keepConstructionBodies);
  void RemoveSeenBody(const ZELMOBody& body);
  bool IsSeenBody(const ZELMOBody& body) const;
  // Replaces `bodies`; in tag order.
  void GetSeenBodies(std::vector<ZELMOBody>& bodies, SeenBodyFilter filter = {}) const;

  // Put an input's partition under rollback and count its body as seen.
  void BodyProcessInput(const ZELMOBody& body);
  void ProcessInputTag(Tag entity);
  void ProcessInputTags(const std::vector<Tag>& entities);
  void ProcessInputPartition(Tag partition);

  // The parent of a construction body is the body it serves; any other body is its own parent.
  ZELMOBody GetParentBody(const ZELMOBody& body, ResultType* result = nullptr) const;
  ZELMOBody EntityGetParentBody(Tag entity, ResultType* result = nullptr) const;
  void UpdateBodyToParentBodyCache();
  bool EntityIsInBodyList(Tag entity, const std::set<ZELMOBody>& bodies) const;

  void GetAllInstancedBodies(std::vector<Tag>& bodies) const;
  bool IsBodyInstanced(const ZELMOBody& body) const;
  bool ContainsGYXFeatures();

  // Deletes the kernel records of references and profiles on a body, but no objects.
  void CleanBody(const ZELMOBody& body);
  // Destroys the objects of the session that stand on a body.
  void MakeBodyBare(const ZELMOBody& body);
  bool IsBareBody(const ZELMOBody& body);

  // Moves instances, parts and references onto the bodies that the application has put in place of
  // theirs. Does nothing unless the application has set its alternate-body callback.
  void SwapToAlternate() override;

  // ---- Parts, profiles and sketches -------------------------------------------------------------

  // The object that holds a body, or null. `bodyIsParent` spares the search for the parent body.
  Part* GetPart(const ZELMOBody& body, bool bodyIsParent = false) const;
  Profile* GetProfile(const ZELMOBody& body, bool bodyIsParent = false) const;
  ThreeDSketch* GetSketch(const ZELMOBody& body, bool bodyIsParent = false) const;

  bool IsProfileOrSketchBody(const ZELMOBody& body) const;
  bool IsProfileOrSketchEntity(Tag entity) const;
  bool IsProfileEntity(Tag entity, Profile** profile = nullptr) const;
  // Every relation type but those that profiles cannot hold: planar angle, half angle, minor
  // radius, coplaxis, fixed and rigid.
  static bool IsProfileRelationType(RelationType type);
  bool IsSketchEntity(Tag entity, ThreeDSketch** sketch = nullptr) const;
  bool EntityIsProfileEdge(Tag entity) const;
  bool EntityIsSketchEdge(Tag entity) const;
  bool EntityIsSketchVertex(Tag entity) const;
  bool EntityIsSketchEdgeOrVertex(Tag entity) const;
  bool EntityIsProfileOrSketchEdge(Tag entity) const;
  bool EntityIsProfileOrSketchVertex(Tag entity) const;
  bool EntityIsInALoop(Tag entity) const;

  bool MergeCoiVerticesOfProfileBodies(bool uniteBodiesFirst);

  // ---- Free geometry ----------------------------------------------------------------------------

  // Each makes its geometry in the kernel's current partition, which must not be the session's
  // own, and returns the null tag on failure. The result is written only on failure.
  Tag CreatePoint(const Vec& position, ResultType& result);
  Tag CreateLine(const Vec& point, const Dir& direction, ResultType& result);
  Tag CreatePlane(const Vec& point, const Dir& normal, ResultType& result);
  Tag CreateCircle(const Vec& centre, const Dir& axis, double radius, const Dir* referenceDirection,
                   ResultType& result);
  Tag CreateEllipse(const Vec& centre, const Dir& axis, const Dir& referenceDirection,
                    double majorRadius, double minorRadius, ResultType& result);
  Tag CreateConic(const ConicDataUnit& conic, ResultType& result);
  Tag CreateOffsetCurve(Tag baseCurve, double distance, OffsetCurveSide side,
                        const BcurveData* shape, ResultType& result);
  Tag CreateSplineCurve(const BcurveData& spline, ResultType& result);
  // `intervals` gives the stretch of each curve that becomes an edge.
  bool CreateWireBodies(const std::vector<Tag>& curves,
                        const std::vector<std::pair<double, double>>& intervals,
                        const CreateWireBodiesOptions* options, std::vector<Tag>& bodies,
                        std::vector<Tag>& edges, ResultType* result = nullptr);

  std::vector<Tag> GetCreatedGeometries() const;  // In tag order.
  bool IsCreatedGeometry(Tag geometry) const;
  void RecordCreatedGeometry(Tag geometry);
  // For geometry about to be deleted; nothing happens to geometry the session did not make.
  void RemoveCreatedGeometry(Tag geometry);
  void ReplaceCreatedGeometry(Tag oldGeometry, Tag newGeometry);

  // ---- Attribute definitions and partitions -----------------------------------------------------

  // Each definition is found by name or made on first use; the null tag when that fails.
  Tag GetReferenceAttDefTag();
  Tag GetReferenceTrackingAttdef();
  Tag GetCoordinateSystemAttDefTag();
  Tag GetFeaturePropertiesAttDefTag();
  Tag GetBlendAttDefTag();
  Tag GetProfileEntityAttDefTag();
  Tag GetCornerAttDefTag();
  Tag GetConnectorPropertiesAttDefTag();

  Tag GetZELMOPartition(bool create = true);         // The session's own partition.
  void GetPartitions(std::vector<Tag>& partitions);  // Those under rollback, then its own.
  bool IsRollingPartition(Tag partition) const;

  // ---- Undo -------------------------------------------------------------------------------------

  // With rollback off the reports do nothing and there are no marks.
  void EnableRollback();
  void DisableRollback();
  bool IsRollbackEnabled() const;

  // An object reports a change before it writes, so that its old state can be copied.
  void ObjectCreated(RollableEntity* object);
  void ObjectModified(RollableEntity* object);
  void ObjectDeleted(RollableEntity* object);
  // Whether any report has reached the undo history since the last reset.
  bool GetObjectActionReceived() const;
  void ResetObjectActionReceived();

  // A new mark drops the redo history. An unknown mark is ignored.
  Tag CreateMark();
  // A mark that outlives a mark taken after a roll back past it (see RollbackManager).
  Tag CreateRestorePoint();
  void DeleteMark(Tag mark);
  void RollToMark(Tag mark);
  Tag GetCurrentMark(bool& isAtMark);
  int GetMarkCount() const;
  RollbackState* GetMark(int index) const;
  RollbackState* GetMarkByTag(Tag mark) const;
  // The kernel entities that differ between a mark and now. The kernel tells what a roll to the
  // mark would do, so what it calls new was deleted since, and the other way round.
  void GetPartitionMarkEntities(Tag mark, std::vector<Tag>& created, std::vector<Tag>& modified,
                                std::vector<Tag>& deleted) const;
  void GetChangesAfterMark(
      Tag mark, std::map<RollableEntity*, RollbackAction*, RollableEntityPtrLessThan>& changes);

  RollableEntity* CreateRollbackCopy() override;
  void RestoreFromRollbackCopy(RollableEntity* copy) override;
  void CopyToRollbackCopy(RollableEntity* copy) override;
  void CopyFromRollbackCopy(RollableEntity* copy) override;

  // ---- Checks -----------------------------------------------------------------------------------

  bool CheckValidity(std::vector<TaggedEntity*>& objects,
                     std::vector<InvalidityType>& reasons) override;
  bool AreRelationsSatisfied();

  // Finds the items of the wanted kinds on the given bodies, faces and objects; returns how many.
  int FindItemsToCheck(const std::vector<Tag>& tags, const std::vector<CheckItemType>& wanted,
                       CheckItemSet& items, ResultType& result);
  // Each returns the number of faults, and lists the tag and the kind of each side by side.
  int CheckItems(const CheckItemSet& items, std::vector<Tag>& tags,
                 std::vector<InvalidityType>& faults);
  int CheckForBodyInvalidities(const ZELMOBody& body, std::vector<Tag>* tags,
                               std::vector<InvalidityType>* faults);
  int CheckBodyPlates(const ZELMOBody& body, std::vector<Tag>& tags,
                      std::vector<InvalidityType>& faults);
  // Records one fault in whichever of the three outputs are given.
  static void AddProblemEntity(int* count, std::vector<Tag>* tags,
                               std::vector<InvalidityType>* faults, Tag tag, InvalidityType fault);

  // ---- Model data cache -------------------------------------------------------------------------

  // Caches are counted, not listed: whoever makes one deletes it through the session.
  ModelDataCache* MakeModelDataCache(bool makeCurrent);
  void DeleteModelDataCache(ModelDataCache* cache);
  void DeleteModelDataCache();  // The current one.
  // The current cache, primed for the pending operations, or null.
  ModelDataCache* GetModelDataCache();
  void ModelDataCacheSetAllowAdditionalExpansion(bool allow);
  void PrePopulateModelDataCacheWithFalse(const std::vector<RefDefPair>& nonBlends);

  // How the toolkit's features spread over the bodies of a part. While no cache is alive, every
  // request rebuilds the record.
  FeatureMultipleBodyParameters& GetFeatureMultipleBodyParameters(const ZELMOBody& body);
  FeatureMultipleBodyParameters& GetFeatureMultipleBodyParameters(Tag entity);
  void ClearAllFeatureMultipleBodyParameters();

  // ---- Blends -----------------------------------------------------------------------------------
  // Without a current cache, each question here and in the next two groups builds a cache and
  // throws it away: make one current before asking many. The forms "WithMutuallyDependent" count
  // mutually dependent blends whatever the session's setting.

  bool EntityIsBlend(Tag entity);
  bool EntityIsBlend(const std::vector<Tag>& entities, std::vector<Tag>& blends);
  bool EntityIsBlendWithMutuallyDependent(Tag entity);
  bool EntityIsBlendWithMutuallyDependent(const std::vector<Tag>& entities,
                                          std::vector<Tag>& blends);
  bool EntityIsBlendLabelledOnly(Tag entity);
  bool EntityIsBlendUnder(Tag entity);
  bool EntityIsBlendUnderLabelledOnly(Tag entity);
  bool EntityIsMutuallyDependentBlendNoChecks(Tag entity);

  bool EntityGetBlendRadius(Tag entity, double& radius);
  bool EntityGetBlendRadiusWithMutuallyDependent(Tag entity, double& radius);

  // The unders in one list, or in one list for each side.
  bool EntityGetBlendUnders(Tag entity, std::vector<Tag>& unders);
  bool EntityGetBlendUnders(Tag entity, TagLists& unders);
  bool EntityGetBlendUndersWithMutuallyDependent(Tag entity, std::vector<Tag>& unders);
  bool EntityGetBlendUndersWithMutuallyDependent(Tag entity, TagLists& unders);

  // Exclusive and inclusive chains.
  bool EntityGetBlendExcChain(Tag entity, std::vector<Tag>& chain);
  bool EntityGetBlendExcChainWithMutuallyDependent(Tag entity, std::vector<Tag>& chain);
  bool EntityGetBlendExcChainWithMutuallyDependent(const std::vector<Tag>& entities,
                                                   std::vector<Tag>& chain);
  bool EntityGetBlendIncChain(Tag entity, std::vector<Tag>& chain);
  bool EntityGetBlendIncChainWithMutuallyDependent(Tag entity, std::vector<Tag>& chain);

  bool EntityGetDependentBlends(Tag entity, std::vector<Tag>& blends);
  bool EntityGetDependentBlends(const std::vector<Tag>& entities, std::vector<Tag>& blends);
  bool EntityGetDependentBlendsWithMutuallyDependent(Tag entity, std::vector<Tag>& blends);
  bool EntityGetDependentBlendsWithMutuallyDependent(const std::vector<Tag>& entities,
                                                     std::vector<Tag>& blends);
  bool EntityGetMutuallyDependentBlends(Tag entity, std::vector<Tag>& blends);
  bool EntityGetMutuallyDependentBlendsNoChecks(Tag entity, std::vector<Tag>& blends);

  // The rolling ball of a blend that rests on two planes and is held as a B-surface. The outputs
  // are written only when all three are given.
  bool FaceGetBSurfaceBlendAxis(Tag face, Vec* axisPoint = nullptr, Dir* axisDirection = nullptr,
                                double* radius = nullptr);

  GYXIdentifyBlendsOptions GetDefaultFaceIdentifyBlendsOptions() const;
  int FaceIdentifyBlendsForAPI(const GYXIdentifyBlendsOptions* options,
                               const std::vector<Tag>& faces, BlendIdentifyType type,
                               BlendChainDataUnit* chain, std::vector<Tag>* blends,
                               ResultType* result = nullptr);

  // Replaces `notchBlends` by those of the faces that are notch blends.
  void FindNotchBlends(const std::vector<Tag>& faces, std::vector<Tag>& notchBlends,
                       std::vector<BlendDataUnit>& blendData);
  bool AreFacesNotchBlendAndConstructionUnder(Tag first, Tag second, Tag* notchFace = nullptr);
  // Whether configure labelled the face as a notch blend for the current update only.
  bool IsTemporaryNotchBlendFace(Tag face) const;

  // ---- Chamfers ---------------------------------------------------------------------------------

  EntityIdentifyChamfersOptions GetDefaultEntityIdentifyChamfersOptions() const;
  int EntityIdentifyChamfers(const std::vector<Tag>& entities, ChamferIdentifyType type,
                             const EntityIdentifyChamfersOptions& options,
                             std::vector<Tag>* chamfers,
                             std::vector<std::vector<ChamferDataUnit>>* chains,
                             ResultType* result = nullptr);
  bool EntityIsChamfer(Tag entity, ResultType* result = nullptr);
  bool FaceIsChamfer(Tag face, ResultType* result = nullptr);
  bool FaceIsChamferUnder(Tag face, ResultType* result = nullptr);
  int EntityGetChamferUnders(Tag entity, std::vector<Tag>* unders,
                             const EntityIdentifyChamfersOptions* options = nullptr,
                             ResultType* result = nullptr);
  int EntityGetChamferUnders(Tag entity, TagLists* unders,
                             const EntityIdentifyChamfersOptions* options = nullptr,
                             ResultType* result = nullptr);
  // The chamfers on the first and on the second side of the face's offsets.
  bool FindChamfersInOffsets(Tag face, std::vector<Tag>* first, std::vector<Tag>* second,
                             ResultType* result = nullptr);
  bool IsSupportingOffsetChamferConstructions() const;

  // The faces at the bottom of a stack of blends and chamfers, in sets that share no face.
  // `maxLevel` limits the depth when it is positive. False when the face rests on nothing.
  bool FindTerminalUndersOfBlendOrChamfer(Tag face, int maxLevel, TagLists& terminalUnders);

  // ---- Laminar edges and slotdogs ---------------------------------------------------------------

  bool EntityHasLaminarEdgeControl(Tag entity);
  bool EntityGetLaminarEdgeControls(Tag entity, std::vector<LaminarEdgeControlDataUnit>& controls);

  bool GetUseGeometricSlotdogs() const;
  // Leaves out the copies in a pattern. Returns the size of the list.
  int FaceFindSlotdogs(Tag face, std::vector<Slotdog>& slotdogs);
  // The slotdog that corresponds, in a seed occurrence of the pattern, to the one with these faces.
  bool GetRepresentativeSlotdog(ModelDataCache& cache, const std::vector<Tag>& slotdogFaces,
                                Pattern* pattern, Slotdog& counterpart);
  // Whether the face is the smaller cylindrical end of a slotdog.
  bool IsSlotdogAxialEndFace(Tag face, TagLists* planeConnectors = nullptr,
                             std::vector<Tag>* facePairs = nullptr);

  // ---- Features ---------------------------------------------------------------------------------
  // The current cache answers these and the offset questions; without one, the toolkit does.

  bool EntityHasDependentFeature(Tag entity);
  bool EntityHasDependentComplexFeature(Tag entity);
  bool EntityGetDependentFeatures(Tag entity, std::vector<Tag>& features);
  bool EntityGetDependentFeaturesRecursive(Tag entity, std::vector<Tag>& features);
  bool EntityGetDependentComplexFeatures(Tag entity, std::vector<Tag>& features);
  bool EntityGetDependentComplexFeaturesRecursive(Tag entity, std::vector<Tag>& features);
  bool EntityGetDependentRigidFeatures(Tag entity, std::vector<Tag>& features);

  Tag TopolGetFeature(Tag topol);
  Tag TopolGetComplexFeature(Tag topol);
  Tag TopolGetRigidFeature(Tag topol);
  bool TopolHasFeature(Tag topol);
  bool TopolHasComplexFeature(Tag topol);
  bool TopolHasRigidFeature(Tag topol);
  bool TopolHasNonVariationalComplexFeature(Tag topol);
  bool TopolHasAssociatedNonVariationalComplexFeature(Tag topol);
  bool TopolIsRemainVariational(Tag topol);

  // The face that a rigid feature stands on, with the feature's counterparts on other bodies and
  // the one that stands for them all.
  bool GetRigidFeatureFirstAnalyticFace(Tag feature, Tag& face, Tag* representative = nullptr,
                                        std::vector<Tag>* counterparts = nullptr);

  // Sets up the face changes that put a feature which the application has rebuilt on `body` in
  // place of the old one, and adds to `replacements` which new face takes over from which old one.
  ResultType SetupReintegrateOperations(Tag feature, const ZELMOBody& body, const Xform& placement,
                                        const RPFReintegrateData& data, FaceChanger& faceChanger,
                                        bool allowUnmapped, std::map<Tag, Tag>& replacements);
  ResultType SetupReintegrateOperationsForPFOnAlternateBody(
      Tag feature, const ZELMOBody& body, const Xform& placement, const RPFReintegrateData& data,
      Tag& alternateFeature, Tag& mapping, FaceChanger& faceChanger, bool allowUnmapped,
      std::map<Tag, Tag>& replacements);
  bool IsFeatureProcedureMappingOneToOne(Tag mapping) const;

  // ---- Offsets and dependent data ---------------------------------------------------------------

  bool FaceIsInOffset(Tag face);
  bool FaceGetOffsetData(Tag face, std::vector<ZELMOOffsetData>& offsets);
  bool FaceGetOpposedOffsetData(Tag face, ZELMOOffsetData& offset);
  bool FaceGetOffsetFaces(Tag face, std::vector<Tag>& firstSide, std::vector<Tag>& secondSide);
  bool FaceGetCoiControlFaces(Tag face, std::vector<Tag>& faces);
  // Whether two faces are offset from each other, and their neighbours by the same distance. Each
  // group is a face of the first side followed by its matches; the two faces come last.
  bool AreFacesShellLike(Tag first, Tag second, bool useBlendUnders, TagLists& groups);

  // Collects what hangs on the faces, then what hangs on that. Stops at the first failure.
  ResultType FindAllDependentDataRecursivelyFromFaces(bool includeMutuallyDependent,
                                                      const std::set<Tag>& faces,
                                                      const DependentData& data);
  // Adds the faces that a pending edit of a pattern's spacing moves.
  void FindPatternSpacingEditFaces(std::set<Tag>& faces);
  // Floods from a face across shared edges, passing only over candidates.
  static void FindConnectedFaces(Tag face, const std::set<Tag>& candidates, std::set<Tag>& found);

  // ---- Sheet metal ------------------------------------------------------------------------------

  // The result is written only on failure.
  double ConnectorGetNeutralFactor(Tag connector, ResultType& result);
  void ConnectorSetNeutralFactor(Tag connector, double factor, ResultType& result);
  // The factors that a pending operation gives.
  double ConnectorGetOperationNeutralFactor(Tag connector, ResultType& result);
  bool GetOperationNeutralFactorConnectors(std::vector<Tag>& connectors) const;

  bool ConnectorGetWrapCuts(Tag connector, std::vector<WrapCut*>& wrapCuts) const;
  bool FaceGetWrapCuts(Tag face, std::vector<WrapCut*>& wrapCuts) const;
  bool PlateGetWrapCuts(Tag plate, std::vector<WrapCut*>& wrapCuts) const;

  Tag FaceGetPlate(Tag face);
  bool FaceIsLayerFace(Tag face);
  bool FaceIsThicknessFace(Tag face);
  bool IsCornerThicknessFace(Tag face);
  // A CPF is the complex procedural feature that carries a connector's bend.
  Tag DetermineCPFForConnector(Tag connector);
  Tag DetermineConnectorForCPF(Tag cpf);

  BendConstruction* FindBendConstruction(Tag connector) const;
  PlateConstruction* FindPlateConstruction(Tag plate) const;
  // Removes from `faces` the layer faces of the plate that `face` belongs to.
  void RemoveFacesRigidWithPlate(Tag face, std::vector<Tag>& faces);

  // ---- Patterns and rigid groups ----------------------------------------------------------------

  // Replaces `patterns`; a pattern that uses the entity only as a direction is left out.
  int FindPatternsContainingEntity(Tag entity, std::vector<Pattern*>& patterns) const;
  bool AreFacesInOccurrence(Pattern* pattern, int occurrence, const std::vector<Tag>& faces) const;
  // Rectangular and circular patterns only. The outputs are written only with the answer true,
  // and the occurrence only when it is not the first: 0 is left to the caller's own start.
  bool AreFacesInPatternOccurrence(const std::vector<Tag>& faces, Pattern** pattern,
                                   int& occurrence) const;
  bool AreFacesInRigidPatternOccurrence(const std::vector<Tag>& faces) const;
  bool AreFacesRigid(const std::vector<Tag>& faces);  // By a rigid feature or a rigid occurrence.
  void FaceFindPatternAndRigidRelationFaces(Tag face, std::vector<Tag>& faces);
  void GetRectangularPatternFacesOutsideFindOccurrences(std::vector<Reference*>& references) const;
  bool IsStructureSupportedForSparseSolving(Pattern* pattern);

  // Groups that the application declares rigid, kept by top-level structure. Setting no groups
  // leaves the old ones; removing one member drops all the groups of its structure.
  void SetRigidObjectGroups(StructureObject& structure, const RigidObjectGroups& groups);
  void RemoveRigidObjectGroups(Object* object);
  // Replace `groups`, for a structure or for the top-level structure above an object.
  void GetRigidObjectGroups(StructureObject* structure, RigidObjectGroups& groups) const;
  void GetRigidObjectGroups(Object* object, RigidObjectGroups& groups) const;
  std::vector<StructureObject*> GetStructuresWithRigidObjectGroups() const;

  // ---- Coordinate systems, virtual vertices and sections ----------------------------------------

  // A feature finds the coordinate system of any of its counterparts, which may be given.
  CoordinateSystem* FindCoordinateSystem(Tag entity,
                                         const std::vector<Tag>* counterparts = nullptr);
  bool IsEntityInBodyWithBodyCoordinateSystem(Tag entity, CoordinateSystem** found = nullptr) const;
  bool IsEntityInCoordinateSystemAuxiliaryBody(Tag entity,
                                               CoordinateSystem** found = nullptr) const;
  // The virtual vertex that uses all the references and, when one is given, lies at the position.
  VirtualVertex* FindExistingVirtualVertex(const std::vector<ReferenceBase*>& references,
                                           const Vec* position = nullptr) const;

  void GetSectionEntities(Tag source, std::vector<Tag>& entities) const;
  void GetSectionEntitiesIncludingVertices(Tag source, std::vector<Tag>& entities) const;
  void GetSourceEntities(Tag sectionEntity, std::vector<Tag>& sources) const;
  bool IsASectionEntity(Tag entity) const;
  bool IsASourceEntityForSection(Tag entity, std::vector<Section*>* sections = nullptr) const;
  bool IsTheInstanceSectioned(Instance* instance) const;
  bool GetSectionsOfReference(const RefDefPair& pair, std::vector<Section*>& sections) const;
  bool FindSectionReferringToSections(const RefDefPair& pair, Section*& section) const;

  // ---- Relations of entities --------------------------------------------------------------------

  // A relation counts once for each of its references to the entity.
  int GetRelationsForEntity(Tag entity, std::vector<Relation*>* relations = nullptr) const;
  int GetRelationsOfTypeForEntity(Tag entity, RelationType type,
                                  std::vector<Relation*>* relations = nullptr) const;
  bool EntityHasAppliedRelationOfType(Tag entity, RelationType type,
                                      const RelationSubtype* subtype = nullptr);
  bool IsEntityReferencedAsEquivalenceClassHead(
      Tag entity, EquivalenceClass** equivalenceClass = nullptr) const;

  // Reference geometry serves a relationship, as a symmetry plane does, without being a member.
  bool IsEntityUsedAsRelationshipReferenceGeometry(Tag entity);
  bool IsFindOptionsReferenceEntity(Tag entity) const;
  bool IsReferenceGeometryReference(Reference* reference) const;

  static bool IsRelationTypeAllowedForValidation(RelationType type);
  static bool IsSurfaceClass(EntityClass entityClass);

  ResultType FindGeometricRelations(RelationFinderInputData& first,
                                    RelationFinderInputData& second);

  // ---- Life cycle of an operation ---------------------------------------------------------------
  // Set, configure, start, then any number of steps each followed by an update, then end or abort,
  // then clear. The operation stays set until it is cleared.

  bool OperationConfigure(ResultType& result);
  bool OperationPreviewConfigure(const std::vector<Tag>& seeds, ResultType& result);
  // Configures by exhaustive propagation, from the operation or else from the given seeds.
  void OperationPropagate(const std::vector<Reference*>& seeds, ResultType& result);
  bool OperationProcessLateRules(ResultType* result = nullptr);
  ResultType OperationResetConfigure();
  ResultType OperationStart();
  UpdateStatus OperationUpdate(ResultType& result);
  UpdateStatus OperationSnapUpdate(const std::vector<Object*>& snapTo,
                                   std::vector<SnappingConditionStatus>* statuses,
                                   ResultType& result);
  ResultType OperationEnd();
  ResultType OperationAbort();
  ResultType OperationClear();

  // Configures, solves and updates at once. Without operations it evaluates the relations.
  UpdateStatus Update(OperationsManager* operations = nullptr);

  bool IsOperationSet() const;
  bool IsOperationOrPreviewInProgress() const;
  bool ConfigureHasBeenAttempted() const;
  bool OperationConfigured() const;
  bool OperationStarted() const;
  bool IsC2ConfigureOrPropagateInProgress();
  // Whether a configure has fixed the session's options; the result says in which way.
  bool IsOptionChangeRefusedByUpdateState(ResultType& result) const;

  SolverOperation* GetOperation() const;  // The first pending one, or null.
  OperationType GetOperationType() const;
  Solver* GetSolver() const;  // Null until configure has built it.
  bool CreateUpdateManager();
  void CreateOrClearUpdateManager();
  // Found data, late rules, found-data members, and the rules that the application did not make.
  void GetConfigureMadeObjects(std::vector<TaggedEntity*>& objects) const;

  // ---- Setting an operation ---------------------------------------------------------------------
  // Refused while another is set, except that the last four join whatever is not yet started.

  ResultType OperationSetDragLinear(const Vec& linePoint, const Vec& direction, const Vec& start);
  ResultType OperationSetDragPlanar(const Vec& planePoint, const Vec& normal, const Vec& start);
  ResultType OperationSetDragRotate(const Vec& axisPoint, const Vec& axisDirection);
  ResultType OperationSetDragByTransform();
  ResultType OperationSetDragBlendRadius(const std::vector<Tag>& blends);
  ResultType OperationSetDragConicRho(const std::vector<Tag>& faces);
  ResultType OperationSetDragOffsetValues(const std::vector<Tag>& faces,
                                          OffsetFacesOptions* options);
  ResultType OperationSetDragShellThickness(const std::vector<Tag>& faces, bool symmetric);
  ResultType OperationSetDragScaleValue(const std::vector<Tag>& entities, const Vec& centre);
  ResultType OperationSetDragCircularFacePatternSpacing(CircularPattern* pattern);
  ResultType OperationSetDragRectangularFacePatternXSpacing(RectangularPattern* pattern);
  ResultType OperationSetDragRectangularFacePatternYSpacing(RectangularPattern* pattern);
  ResultType OperationSetEditCircularFacePattern(
      CircularPattern* pattern, const std::vector<EditFacePatternActionType>& actions,
      const double* spacing);
  ResultType OperationSetEditRectangularFacePattern(
      RectangularPattern* pattern, const std::vector<EditFacePatternActionType>& xActions,
      const std::vector<EditFacePatternActionType>& yActions, const double* xSpacing,
      const double* ySpacing);
  ResultType OperationSetEditChamfers(const std::vector<std::vector<ChamferDataUnit>>& chains);
  ResultType OperationSetEditCorners(const std::vector<Corner*>& corners);
  ResultType OperationSetEditFeatures(const std::vector<Tag>& features);
  ResultType OperationSetEntityChanges(const std::vector<EntityChangeDataUnit>& changes);
  ResultType OperationSetChangeConnectorNeutralFactor(const std::vector<Tag>& connectors,
                                                      const std::vector<double>& factors);
  ResultType OperationSetChangeSheetMetalThicknessValues(const std::vector<Tag>& faces,
                                                         const std::vector<double>& thicknesses);
  ResultType OperationSetCreateOffset(const TagLists& offsetFaces, const TagLists& baseFaces,
                                      const std::vector<double>& distances,
                                      CreateOffsetOptions* options);
  // A tool is an entity or a whole body.
  ResultType OperationSetReplace(const std::vector<Tag>& faces, const std::vector<Tag>& tools,
                                 const std::vector<int>& senses, ReplaceOptions* options);
  ResultType OperationSetTaper(const std::vector<Tag>& faces, const TagLists& referenceEntities,
                               const std::vector<double>& angles, const Vec& direction,
                               TaperOptions* options);

  ResultType OperationSetNewRelation(Relation* relation);
  ResultType OperationSetNewEquivalenceClass(EquivalenceClass* equivalenceClass);
  ResultType OperationSetDragRelationValue(Relation* relation);
  ResultType OperationSetDragEqualRelationsValue(const std::vector<Relation*>& relations);

  // ---- Stepping an operation --------------------------------------------------------------------
  // A step gives a started operation its next value, absolute and not a delta. It does not solve.

  ResultType OperationStepDragLinear(const Vec& position);
  ResultType OperationStepDragPlanar(const Vec& position);
  ResultType OperationStepDragRotate(double angle);
  ResultType OperationStepDragByTransform(const TransformMatrix& transform);
  ResultType OperationStepDragBlendRadius(double radius);
  ResultType OperationStepDragShellThickness(double thickness);
  ResultType OperationStepDragOffsetValues(const std::vector<double>& offsets);
  ResultType OperationStepDragConicRho(const std::vector<double>& rhos);
  ResultType OperationStepDragScaleValue(double scale);
  ResultType OperationStepDragCircularFacePatternSpacing(CircularPattern* pattern, double spacing);
  ResultType OperationStepDragRectangularFacePatternXSpacing(RectangularPattern* pattern,
                                                             double spacing);
  ResultType OperationStepDragRectangularFacePatternYSpacing(RectangularPattern* pattern,
                                                             double spacing);
  ResultType OperationStepDragRelationValue(Relation* relation, double value);

  // ---- Asking about the pending operation -------------------------------------------------------

  ResultType OperationGetDragDirection(Vec& direction) const;
  ResultType OperationGetDragPosition(Vec& position) const;
  ResultType OperationGetDragStartPosition(Vec& position) const;
  ResultType OperationGetDragPoint(Vec& point) const;
  ResultType OperationGetDragPlanarPositions(Vec& first, Vec& second) const;
  ResultType OperationGetDragTransform(TransformMatrix& transform) const;
  ResultType OperationGetDragBlendRadius(double& radius);
  ResultType OperationGetDragScaleValue(double& scale) const;
  ResultType OperationGetDragShellThicknessFlag(bool& symmetric) const;
  // The value dragged for a relation or a pattern or, given null, that of the operation itself.
  double OperationGetDragValue(Object* object, ResultType& result) const;
  double OperationGetDragEntityValue(Tag face, ResultType& result) const;
  ResultType OperationGetSeedEntities(std::vector<RefDefPair>& seeds) const;
  ResultType OperationGetDragEntities(std::vector<Tag>& entities) const;
  ResultType OperationGetEvaluateTargets(std::vector<Object*>& targets) const;
  Tag OperationGetOptionsId(int operationIndex, ResultType* result = nullptr) const;
  // The two lists that the last update recorded for snapping.
  ResultType OperationGetUpdateEntityLists(std::vector<Tag>& first, std::vector<Tag>& second) const;
  void OperationGetMissedRelationships(const MissedRelationshipsOptions* options,
                                       std::vector<MissedRelationshipDataUnit>& relationships,
                                       ResultType& result);
  ResultType OperationGetOriginalFoundRelationships(
      std::vector<GeometricRelationshipDataUnit>& relationships);

  bool OperationGetSolveInformationAvailable() const;
  // For a relation, rule, pattern or equivalence class; the null tag stands for the selection.
  ResultType OperationGetSolveInformation(Tag object, SolveStatus& status);
  // Replaces the sets: moved by the engine alone, configured in the solver, and idle in it.
  void GetConfiguredEntities(std::set<RefDefPair>& engineOnly, std::set<RefDefPair>& configured,
                             std::set<RefDefPair>& notConfigured);

  bool IsEntityBeingReplaced(Tag entity) const;
  bool IsThicknessOperationFace(Tag face) const;
  bool IsEvaluateOperationTarget(Relation* relation) const;
  // False for what the last find made or found, for the targets of a pending evaluation, and for a
  // selected reference while an operation is set or a drag has started.
  bool IsObjectDeletable(Object* object) const;

  // ---- Immediate drags and one-shot edits -------------------------------------------------------
  // Every step configures, solves and updates; there is no start mark to return to.

  ResultType DragLinearStart(const Vec& linePoint, const Vec& direction, const Vec& start);
  ResultType DragPlanarStart(const Vec& planePoint, const Vec& normal, const Vec& start);
  UpdateStatus DragLinearStep(const Vec& position, ResultType& result);  // Also for planar drags.
  ResultType DragLinearEnd();
  ResultType DragPlanarEnd();

  ResultType DragByTransformStart();
  ResultType DragByTransformStartWithReference(Reference* reference);
  UpdateStatus DragByTransformStep(const TransformMatrix& transform, ResultType& result);
  ResultType DragByTransformEnd();

  ResultType DragRelationValueStart(Relation* relation);
  UpdateStatus DragRelationValue(double value, ResultType& result);
  ResultType DragRelationValueEnd();

  UpdateStatus EditCircularPatternSpacing(CircularPattern* pattern, double spacing);
  UpdateStatus EditRectangularPatternXSpacing(RectangularPattern* pattern, double spacing);
  UpdateStatus EditRectangularPatternYSpacing(RectangularPattern* pattern, double spacing);

  // ---- What the last update did -----------------------------------------------------------------
  // The face records are not part of the undo state.

  const std::set<Tag>& GetFaceChangedFaces() const;
  void SetFaceChangedFaces(const std::set<Tag>& faces);
  const std::set<Tag>& GetCutAndPasteFaces(int* count = nullptr) const;
  void SetCutAndPasteFaces(const std::set<Tag>& faces);
  void AddCutAndPasteCount(int count);
  const std::set<Tag>& GetFacesThatMoved() const;
  void SetFacesThatMoved(const std::set<Tag>& faces);
  void ClearUpdateMethodFaces();

  SolutionChangeData& GetCachedSolutionChangeData();
  bool GetCopyOfCachedSolutionChangeData(SolutionChangeData& data) const;
  void SetCachedSolutionChangeData(const SolutionChangeData& data);
  void NoteDestroyedEquivalenceClassTag(Tag tag);

  // ---- Settings ---------------------------------------------------------------------------------
  // Each comment gives the initial value.

  // Refused while an operation is set, even when the value is the same.
  bool GetExactDragging() const;  // True.
  ResultType SetExactDragging(bool exact);
  StepFaceType GetStepFaceTypeDragging() const;  // No step faces.
  ResultType SetStepFaceTypeDragging(StepFaceType type);
  GrowFaceType GetGrowFaceType() const;  // Auto.
  ResultType SetGrowFaceType(GrowFaceType type);
  double GetModellingTolerance() const;  // 1e-6.
  ResultType SetModellingTolerance(double tolerance);

  StepFaceType GetStepFaceType() const;  // No step faces.
  ResultType SetStepFaceType(StepFaceType type);
  bool GetAdaptiveLiftMode() const;  // False.
  ResultType SetAdaptiveLiftMode(bool on);
  bool GetIncludeMutuallyDependentBlends() const;  // False.
  ResultType SetIncludeMutuallyDependentBlends(bool include);
  ConnectorAxisType GetConnectorAxisType() const;  // Inside. Default cannot be set.
  ResultType SetConnectorAxisType(ConnectorAxisType type);

  PreviewMode GetPreviewMode() const;  // Off.
  void SetPreviewMode(PreviewMode mode);
  SolutionDataMode GetSolutionDataMode() const;  // Off.
  void SetSolutionDataMode(SolutionDataMode mode);
  RepairDistantClashMode GetRepairDistantClashMode() const;  // Off.
  void SetRepairDistantClashMode(RepairDistantClashMode mode);
  bool GetBetweenStatusChecking() const;  // False.
  void SetBetweenStatusChecking(bool check);
  bool GetMergeFaces() const;  // True.
  void SetMergeFaces(bool merge);
  bool GetConfigureSolveChecking() const;  // True.
  void SetConfigureSolveChecking(bool check);
  bool GetUseBlendRadiusChangeBehaviourControl() const;  // False.
  void SetUseBlendRadiusChangeBehaviourControl(bool use);
  double GetBlendRadiusChangeBehaviourAutomaticRadiusRatio() const;  // 8.
  void SetBlendRadiusChangeBehaviourAutomaticRadiusRatio(double ratio);
  // Off.
  BlendRadiusChangeBehaviourAutomaticType GetBlendRadiusChangeBehaviourAutomaticType() const;
  void SetBlendRadiusChangeBehaviourAutomaticType(BlendRadiusChangeBehaviourAutomaticType type);
  bool GetPositionContourFlangeBends() const;  // False.
  void SetPositionContourFlangeBends(bool position);
  CreateFoundDataType GetCreateFoundDataOption() const;  // Relaxable.
  void SetCreateFoundDataOption(CreateFoundDataType type);
  DiscoveredCPFUpdateBehaviourType GetDiscoveredCPFUpdateBehaviour() const;  // Remove.
  void SetDiscoveredCPFUpdateBehaviour(DiscoveredCPFUpdateBehaviourType behaviour);
  bool GetAllowCallbackBendConstructions() const;  // False.
  void SetAllowCallbackBendConstructions(bool allow);
  bool GetAllowSelfIntersectingProfileBodies() const;  // True.
  void SetAllowSelfIntersectingProfileBodies(bool allow);
  bool GetSmallChangeReportingFlag() const;  // False.
  void SetSmallChangeReportingFlag(bool report);
  bool GetRPFFeaturesMultibodySupportFlag() const;  // True.
  void SetRPFFeaturesMultibodySupportFlag(bool support);
  UpdateMethod GetUpdateMethod() const;  // Face change.
  void SetUpdateMethod(UpdateMethod method);
  ProfileSolverType GetProfileSolverType() const;  // 3D.
  void SetProfileSolverType(ProfileSolverType type);
  UpdateSteppingMode GetUpdateSteppingMode() const;  // From the start.
  void SetUpdateSteppingMode(UpdateSteppingMode mode);
  OperationDetachMode GetOperationDetachMode() const;  // Off.
  void SetOperationDetachMode(OperationDetachMode mode);
  const OperationDetachDataUnit& GetOperationDetachData() const;  // Empty.
  void SetOperationDetachData(const OperationDetachDataUnit& data);
  bool GetAutoRelaxOverdefined() const;  // False, and always so under configure algorithm 1.
  void SetAutoRelaxOverdefined(bool relax);

  // Not part of the undo state.
  bool IsSolverOverdefinedRegionsUsingAPI() const;  // True.
  void SetSolverOverDefinedRegionsUsingAPI(bool use);
  bool GetGenerateTippingRulesOnDirectedDistanceEnds() const;  // False.
  void SetGenerateTippingRulesOnDirectedDistanceEnds(bool generate);
  void* GetFoundRelationshipCallbackData() const;  // Null. The application's; never read.
  void SetFoundRelationshipCallbackData(void* data);

  // All the find levels at once. Setting stops at the first level that is refused.
  void CopyFindLevelsToData(ZELMO::GeometricFindData& data, ResultType& result) const;
  void SetGeometricFindData(const ZELMO::GeometricFindData& data, ResultType& result);

  // ---- Application callbacks --------------------------------------------------------------------
  // Null until set. They roll back, but a snapshot keeps only the two flags.

  ZELMO::FeatureProcedureCallback GetFeatureProcedureCallback() const;
  void SetFeatureProcedureCallback(ZELMO::FeatureProcedureCallback callback);
  ZELMO::FeatureTransformCallback GetFeatureTransformCallback() const;
  void SetFeatureTransformCallback(ZELMO::FeatureTransformCallback callback);
  ZELMO::FeatureRemakeCallback GetFeatureRemakeCallback() const;
  void SetFeatureRemakeCallback(ZELMO::FeatureRemakeCallback callback);
  ZELMO::ReplaceToolBodyCallback GetReplaceToolBodyCallback() const;
  void SetReplaceToolBodyCallback(ZELMO::ReplaceToolBodyCallback callback);

  ZELMO::FeaturePostApplyCallback GetFeaturePostApplyCallback() const;
  void SetFeaturePostApplyCallback(ZELMO::FeaturePostApplyCallback callback);
  void CallFeaturePostApplyCallback(Tag feature, Tag body, const Xform& transform,
                                    bool useTransform) const;

  ZELMO::ComplexFeatureRemoveCallback GetComplexFeatureProcedureRemoveCallback() const;
  ZELMO::ComplexFeatureRecreateCallback GetComplexFeatureProcedureRecreateCallback() const;
  ZELMO::ComplexFeaturePriorityCallback GetComplexFeaturePriorityCallback() const;
  ZELMO::ComplexFeatureConstructionCallback GetComplexFeatureConstructionCallback() const;
  void SetComplexProceduralFeatureCallbacks(ZELMO::ComplexFeatureRemoveCallback remove,
                                            ZELMO::ComplexFeatureRecreateCallback recreate,
                                            ZELMO::ComplexFeaturePriorityCallback priority,
                                            ZELMO::ComplexFeatureConstructionCallback construction);

  ZELMO::RigidFeatureCallback GetRigidFeatureProcedureRemoveCallback() const;
  ZELMO::RigidFeatureCallback GetRigidFeatureProcedureRecreateCallback() const;
  void SetRigidProceduralFeatureRemoveRecreateCallbacks(ZELMO::RigidFeatureCallback remove,
                                                        ZELMO::RigidFeatureCallback recreate);
  bool RPFRemoveRecreateCallbacksAreSet() const;

  ZELMO::ClashCallback GetClashCallback(void** data = nullptr, const char** text = nullptr) const;
  void SetClashCallback(ZELMO::ClashCallback callback, void* data, const char* text);

  ZELMO::SurfaceExtensionCallback GetSurfaceExtensionCallback() const;
  void SetSurfaceExtensionCallback(ZELMO::SurfaceExtensionCallback callback);
  bool SurfaceExtensionCallbackIsSet() const;

  // For the snapshot reader: records which callbacks the saved session had.
  void RestoreCallbackFlags(bool surfaceExtensionIsSet, bool rigidFeatureCallbacksAreSet);

  // ---- Tracking ---------------------------------------------------------------------------------

  bool TrackingGetTrackChanges() const;  // True.
  void TrackingSetTrackChanges(bool track);
  bool TrackingGetMergeCallbackData() const;  // False.
  void TrackingSetMergeCallbackData(bool merge);
  bool TrackingGetReportUpdateData() const;  // False.
  void TrackingSetReportUpdateData(bool report);

  const std::vector<TrackingData*>& TrackingGetCorvaneLabelData() const;
  const std::vector<TrackingData*>& TrackingGetCorvaneMapData() const;
  const std::vector<TrackingData*>& TrackingGetZELMOData() const;
  const std::vector<TrackingData*>& TrackingGetZELMOUpdateData() const;

  // ---- Snapshots and comparison -----------------------------------------------------------------

  bool SaveToFile(const std::string& path);
  bool GetSnapshotRepresentation(ZELMO::SnapshotRepresentation& snapshot);

  // Each difference becomes a line of the API library's comparison error text.
  using TaggedEntity::Compare;
  bool Compare(Interaction* other, InteractionCompareType type, ResultType* result,
               double tolerance);
  bool CompareGYXAttributes(const ZELMOBody& body, const ZELMOBody& otherBody, std::string& message,
                            Interaction* other);

  // ---- Test support -----------------------------------------------------------------------------

  // Named facts about the running test. Nothing is recorded while no test is named.
  static bool IsTestAttributeCollectorActive();
  static int IncrementTestAttribute(const std::string& label);
  static double IncrementTestAttribute(const std::string& label, double amount);
  static void InsertTestAttribute(const std::string& label, bool value);
  static void InsertTestAttribute(const std::string& label, int value);
  static void InsertTestAttribute(const std::string& label, double value);
  static void InsertTestAttribute(const std::string& label, const char* text);
  static void InsertTestAttribute(const std::string& label, const std::string& text);
  static void InsertListTestAttribute(const std::string& label, const std::string& text);

  // Debug records, read back through UnitAccess.
  void AddReblendEntity(Tag entity);
  void AddRechamferEntity(Tag entity);
  void AddAdaptiveLiftNeighbourEntity(Tag entity, const Node* node);
  void AddAdaptiveLiftTippingPoint(const Vec& point, const Node* node);
  bool ClearAdaptiveLiftTippingPoints();  // False when there were none.
  void SetProfileEdgeBcurveData(Tag edge, const BcurveData& data);

  bool TestAddSelectedReference(Reference* reference);
  Reference* TestGetSelectedReference(int index) const;
  int TestGetSelectedReferenceCount() const;
  const std::map<Tag, Tag>& TestGetBodyToParentBodyCache() const;
  std::set<Tag> TestGetModelDataCacheBreakers() const;
  int TestGetModelDataCacheResetCount() const;
  std::set<Tag> TestGetUnreferenceableEntityList() const;

 private:
  std::unique_ptr<State> state_;
};

// Whether comparing two sessions journals the kernel's body comparison. One switch for the engine.
bool s_getJournalSLB_DEBUG_BODY_compare();
void s_setJournalSLB_DEBUG_BODY_compare(bool journal);

}  // namespace ZELMOUNIT017
