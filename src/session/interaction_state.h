#pragma once

// The private data of an Interaction. Only the sources of this folder include this file.

#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "cache/operation_detach_data_unit.h"
#include "finding/relation_finder.h"
#include "finding/relationship_finder.h"
#include "foundation/shared_containers.h"
#include "io/unit_access_data.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/non_persistent_object_manager.h"
#include "model/selection_manager.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

class FeatureParameterStore;
class SolutionChangeDataRollable;

struct ObjectLists {
  SharedList<BendConstruction*> bendConstructions;
  SharedList<ContourFlange*> contourFlanges;
  SharedList<ControlPoint*> controlPoints;
  SharedList<CoordinateSystem*> coordinateSystems;
  SharedList<CoplaxisPlane*> coplaxisPlanes;
  SharedList<Corner*> corners;
  SharedList<EquivalenceClass*> equivalenceClasses;
  SharedList<FoundData*> foundData;
  SharedList<FoundDataMember*> foundDataMembers;
  SharedList<Instance*> instances;
  SharedList<InterpolationPoint*> interpolationPoints;
  SharedList<Rule*> lateRules;
  SharedList<Loop*> loops;
  SharedList<Mirror*> mirrors;
  SharedList<Part*> parts;
  SharedList<Pattern*> patterns;
  SharedList<PlateConstruction*> plateConstructions;
  SharedList<Profile*> profiles;
  SharedList<Relation*> relations;
  SharedList<Rule*> rules;
  SharedList<Section*> sections;
  SharedList<ThreeDSketch*> sketches;
  SharedList<VirtualVertex*> virtualVertices;
  SharedList<WrapCut*> wrapCuts;
};

// References by what they name and by their instance. The keys hold tags, so a search never follows
// a pointer. Several references may share a place; they then come in order of tag.
template <typename T>
class ReferenceIndex {
 public:
  bool Contains(Tag target, Tag instance, T* reference) const {
    return map_.contains({target, instance, reference->GetTag()});
  }
  void Add(Tag target, Tag instance, T* reference) {
    map_.insert({target, instance, reference->GetTag()}, reference);
  }
  void Remove(Tag target, Tag instance, T* reference) {
    map_.erase({target, instance, reference->GetTag()});
  }

  void Append(Tag target, Tag instance, std::vector<T*>& references) const {
    for (auto entry = map_.lower_bound({target, instance, kNullTag}); entry != map_.end();
         ++entry) {
      if (std::get<0>(entry->first) != target || std::get<1>(entry->first) != instance) break;
      references.push_back(entry->second);
    }
  }
  std::vector<T*> InEveryInstance(Tag target) const {
    std::vector<T*> references;
    for (auto entry = map_.lower_bound({target, kNullTag, kNullTag}); entry != map_.end();
         ++entry) {
      if (std::get<0>(entry->first) != target) break;
      references.push_back(entry->second);
    }
    return references;
  }
  // Null when the place holds none or several.
  T* FindOnly(Tag target, Tag instance) const {
    std::vector<T*> references;
    Append(target, instance, references);
    return references.size() == 1 ? references.front() : nullptr;
  }
  std::vector<T*> All() const {
    std::vector<T*> references;
    references.reserve(map_.size());
    for (const auto& [key, reference] : map_) references.push_back(reference);
    return references;
  }

 private:
  SharedMap<std::tuple<Tag, Tag, Tag>, T*> map_;
};

struct InteractionSettings {
  bool exactDragging = true;
  StepFaceType stepFaceTypeDragging = StepFaceOff;
  StepFaceType stepFaceType = StepFaceOff;
  GrowFaceType growFaceType = GrowFaceTypeAuto;
  double modellingTolerance = 1e-6;
  bool adaptiveLiftMode = false;
  bool includeMutuallyDependentBlends = false;
  ConnectorAxisType connectorAxisType = ConnectorAxisTypeInside;
  PreviewMode previewMode = PreviewModeOff;
  SolutionDataMode solutionDataMode = SolutionDataModeOff;
  RepairDistantClashMode repairDistantClashMode = RepairDistantClashModeOff;
  bool betweenStatusChecking = false;
  bool mergeFaces = true;
  bool configureSolveChecking = true;
  bool useBlendRadiusControl = false;
  double automaticBlendRadiusRatio = 8.0;
  BlendRadiusChangeBehaviourAutomaticType automaticBlendRadiusType =
      BlendRadiusChangeBehaviourAutomaticTypeOff;
  bool positionContourFlangeBends = false;
  CreateFoundDataType createFoundData = CreateFoundDataTypeRelaxable;
  DiscoveredCPFUpdateBehaviourType discoveredCPFBehaviour = DiscoveredCPFUpdateBehaviourTypeRemove;
  bool allowCallbackBendConstructions = false;
  bool allowSelfIntersectingProfileBodies = true;
  bool smallChangeReporting = false;
  bool multibodyRigidFeatures = true;
  UpdateMethod updateMethod = UpdateMethodFaceChange;
  ProfileSolverType profileSolverType = ProfileSolverType3D;
  UpdateSteppingMode updateSteppingMode = UpdateSteppingModeFromStart;
  OperationDetachMode operationDetachMode = OperationDetachModeOff;
  bool autoRelaxOverdefined = false;
  OperationDetachDataUnit operationDetachData;
};

struct InteractionCallbacks {
  ZELMO::FeatureProcedureCallback featureProcedure = nullptr;
  ZELMO::FeatureTransformCallback featureTransform = nullptr;
  ZELMO::FeatureRemakeCallback featureRemake = nullptr;
  ZELMO::ReplaceToolBodyCallback replaceToolBody = nullptr;
  ZELMO::FeaturePostApplyCallback featurePostApply = nullptr;
  ZELMO::ComplexFeatureRemoveCallback complexRemove = nullptr;
  ZELMO::ComplexFeatureRecreateCallback complexRecreate = nullptr;
  ZELMO::ComplexFeaturePriorityCallback complexPriority = nullptr;
  ZELMO::ComplexFeatureConstructionCallback complexConstruction = nullptr;
  ZELMO::RigidFeatureCallback rigidRemove = nullptr;
  ZELMO::RigidFeatureCallback rigidRecreate = nullptr;
  ZELMO::ClashCallback clash = nullptr;
  void* clashData = nullptr;
  const char* clashText = nullptr;
  ZELMO::SurfaceExtensionCallback surfaceExtension = nullptr;
  // A session read from a snapshot has these without the callbacks.
  bool rigidCallbacksAreSet = false;
  bool surfaceExtensionIsSet = false;
};

// What rolls back. It is copied on the first change after each mark, which is once in nearly every
// API call, so whatever grows with the model is held in a container that copies in constant time.
struct InteractionUndoState {
  int lastEntityId = 0;
  ObjectLists lists;
  ReferenceIndex<Reference> references;
  ReferenceIndex<EquivalenceClassReference> classReferences;
  ReferenceIndex<LoopReference> loopReferences;
  SharedSet<TaggedEntity*, TaggedEntityPtrLessThan> callbackCreatedObjects;
  SharedList<TaggedEntity*> postSolveObjects;
  SharedMap<StructureObject*, Interaction::RigidObjectGroups, TaggedEntityPtrLessThan> rigidGroups;
  FoundRelationshipInformation* foundRelationshipInformation = nullptr;

  SharedSet<ZELMOBody> seenBodies;
  SharedSet<Tag> unreferenceableEntities;
  SharedSet<Tag> createdGeometries;

  InteractionSettings settings;
  InteractionCallbacks callbacks;
};

// The state of the managers that roll back with the session, as a rollback copy keeps it.
struct SavedManagerRecords {
  SelectionManager::Records selection;
  NonPersistentObjectManager::Records nonPersistentObjects;
  RelationFinder::Records relationFinder;
  RelationshipFinder::Records relationshipFinder;
};

struct AttributeDefinitions {
  Tag reference = kNullTag;
  Tag referenceTracking = kNullTag;
  Tag coordinateSystem = kNullTag;
  Tag featureProperties = kNullTag;
  Tag blend = kNullTag;
  Tag profileEntity = kNullTag;
  Tag corner = kNullTag;
  Tag connectorProperties = kNullTag;
};

struct UpdateMethodFaces {
  std::set<Tag> faceChanged;
  std::set<Tag> cutAndPasted;
  int cutAndPasteCount = 0;
  std::set<Tag> moved;
};

struct Interaction::State {
  struct Releaser {
    void operator()(RollableEntity* entity) const { entity->Release(); }
  };
  template <typename T>
  using Held = std::unique_ptr<T, Releaser>;

  State(Interaction& owner, Version version);
  ~State();

  // Reports the change and hands out the state to make it.
  InteractionUndoState& Modify() {
    owner.NotifyModified();
    return undo;
  }

  Interaction& owner;
  const Version version;
  const int interfaceVersion;
  InteractionUndoState undo;
  SavedManagerRecords savedRecords;  // Used only in a rollback copy.

  // ---- The rest does not roll with the session, and a rollback copy leaves it empty ----

  SLBUtils utils;
  Tag ownPartition = kNullTag;
  AttributeDefinitions attributeDefinitions;
  ParentBodyCache parentBodies;

  std::unique_ptr<RollbackManager> rollbackManager;
  bool objectActionReceived = false;
  int bulkDestructionDepth = 0;
  std::vector<Tag> deferredItems;  // Application items to delete when that depth returns to 0.

  // These four are rollable, and keep their own history.
  Held<TagManager> tagManager;
  Held<GeometricFindOptions> findOptions;
  Held<ConfigureOptions> configureOptions;
  Held<SolutionChangeDataRollable> solutionChanges;

  std::unique_ptr<TrackingManager> trackingManager;
  std::unique_ptr<OperationsManager> operations;
  std::unique_ptr<UpdateManager> update;
  int updateCallDepth = 0;  // Calls into `update` that are running with no operation set.
  std::unique_ptr<SelectionManager> selection;
  std::unique_ptr<NonPersistentObjectManager> nonPersistentObjects;
  std::unique_ptr<RelationFinder> relationFinder;
  std::unique_ptr<RelationshipFinder> relationshipFinder;
  std::unique_ptr<FoundDataManager> foundDataManager;
  std::unique_ptr<ProfileModelUtils> profileUtils;
  std::unique_ptr<InfoCollector> infoCollector;
  // Made with the state, so that an undo copy has one too, which stays empty.
  UnitAccessData unitAccessData;
  std::unique_ptr<FeatureParameterStore> featureParameters;
  bool holdsTestAttributeCollector = false;

  // Every cache made and not yet deleted. A cache made current does not delete the one before
  // it, which someone may still hold; the superseded one lives here until it is deleted or the
  // session ends.
  std::vector<std::unique_ptr<ModelDataCache>> liveCaches;
  ModelDataCache* currentCache = nullptr;  // One of the live caches, or null.
  int deletedCacheCount = 0;

  UpdateMethodFaces updateMethodFaces;
  bool overdefinedRegionsUsingAPI = true;
  bool tippingRulesOnDirectedDistanceEnds = false;
  void* foundRelationshipCallbackData = nullptr;
  int cloneFindCounter = 0;  // Not part of a snapshot.
};

inline Tag TagOrNull(const TaggedEntity* object) { return object ? object->GetTag() : kNullTag; }

// Destroys the objects of a list that their destruction may change.
template <typename Objects>
void DestroyAll(Interaction& interaction, const Objects& objects) {
  std::vector<TaggedEntity*> copy(objects.begin(), objects.end());
  interaction.DestroyObjects(copy);
}

}  // namespace ZELMOUNIT017
