#pragma once

// What both configure algorithms share: the links to the interaction and its update, the found
// data handed to the solver, the selection and seeds, the model caches built once per manager,
// the cached decisions about blends and supporting references, and the queries that every
// configure step asks. The running algorithm answers the virtual members; the rest is done here.
//
// A manager serves one configured operation. It registers itself with the update manager and the
// solver when it is made and unregisters when it goes. It keeps no copy of the solver: the update
// manager owns that and may destroy it first (clearing the operation does), so the manager asks
// for it each time and finds null once it has gone. Its caches fill on the first question and
// are never invalidated while it lives, so a second question is answered as the first was even
// when the model has changed in between.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "configure/framework/configure_found_data.h"
#include "configure/framework/implied_radius.h"
#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "foundation/tagged_entity.h"
#include "foundation/vec.h"
#include "kernel/zelmo_body.h"
#include "model/parts/zelmo_part.h"
#include "model/sheet_metal/sheet_metal_data_caches.h"
#include "zelmo/array.h"

namespace ZELMO {
struct IntegerDoublePair;
}

namespace ZELMOUNIT017 {

class BendConstruction;
class ChamferChainArray;
class CoincidentControlDataArray;
class ConfigureConnection;
class ConfigureConnectionArray;
class ConfigureRule;
class CoordinateSystem;
class EquivalenceClass;
class Instance;
class LaminarEdgeControlDataUnitArray;
class MirrorManager;
class Object;
class OffsetDataArray;
class OperationsManager;
class OrtholockFaceExcluder;
class Pattern;
class PlateConstruction;
class ReblendChainArray;
class Reference;
class ReferenceBase;
class Relation;
class Rule;
class Solver;
class UpdateManager;
class VirtualVertex;

enum RedundantConditionType : int;

using RefDefPairSet = std::set<RefDefPair, RefDefPairLessThan>;
// For each corner, one (entity, complex procedural feature) pair per side; entity 0 where none.
using CornerCPFPairs =
    std::map<Corner*, std::pair<std::pair<Tag, Tag>, std::pair<Tag, Tag>>, TaggedEntityPtrLessThan>;

// What a blend radius change asks of one entity: the blends that lean on it, or the entity itself
// for a blend that holds its own radius.
struct BlendRadiusChangeRuleData {
  bool flag = false;
  std::vector<Tag> blends;  // The blends that depend on the entity.
  // The face itself for a blend of behaviour 1; the entity for an entry that is not a blend.
  Tag entity = kNullTag;
  bool mutual = false;  // A mutually dependent blend takes part.
};

class ConfigureManagerBase {
 public:
  // Registers the manager with the update manager and its solver when there is an update manager,
  // and makes the interaction's model data cache. The connection array is the algorithm's.
  ConfigureManagerBase(Interaction* interaction, UpdateManager* updateManager,
                       OperationsManager* operations, ConfigureConnectionArray* connections);
  ConfigureManagerBase(const ConfigureManagerBase&) = delete;
  ConfigureManagerBase& operator=(const ConfigureManagerBase&) = delete;

  // ---- What the running algorithm answers (in the order the algorithms rely on) ----

  virtual LaminarEdgeControlDataUnitArray& GetLaminarEdgeControlData() = 0;
  virtual OffsetDataArray& GetOffsetData() = 0;
  virtual CoincidentControlDataArray& GetCoincidentControlData() = 0;
  virtual const ReblendChainArray& GetReblendChainData() = 0;
  virtual ChamferChainArray& GetChamferChainData() = 0;
  // From a wrap-cut bend face to its partner faces; only algorithm 2 fills it.
  virtual const std::map<Tag, std::vector<Tag>>& GetWrapCutBendPartnerData() const;
  // Assigns the algorithm's connections to `connections`.
  virtual void GetConfigureConnections(ConfigureConnectionArray& connections) = 0;
  virtual bool ShouldHandleBlendAsReblend(Tag face, std::vector<Tag>* unders) = 0;
  virtual bool ShouldHandleChamferAsDependent(Tag face) = 0;
  // True when the entities of `b` are not all pure and those of `a` are. The plate is not used.
  virtual bool ShouldTreatAsPurityBoundary(Tag plate, const std::vector<Tag>& a,
                                           const std::vector<Tag>& b) = 0;
  virtual bool IsRelationRelaxed(Relation* relation) = 0;
  virtual bool IsVirtualVertexRelaxed(VirtualVertex* vertex) = 0;
  virtual bool IsEquivalenceClassRelaxed(EquivalenceClass* equivalenceClass) = 0;
  // False here: only algorithm 1 records rigid procedural features.
  virtual bool AreFacesConnectedByRPF(Tag first, Tag second);
  virtual bool IsKnownFixedRefDefPair(const RefDefPair& pair);
  virtual bool IsKnownFixedAxisRefDefPair(const RefDefPair& pair);
  virtual bool ShouldTreatAsFixed(const RefDefPair& pair, RelationSubtype subtype) = 0;
  virtual void GetKnownFixedRefDefPairs(RefDefPairSet& pairs);
  virtual void GetKnownFixedAxisRefDefPairs(RefDefPairSet& pairs);
  virtual bool ShouldIgnoreProfileVertexSymmetry();
  // `add`: the record belongs in the solver; `second`: it counts as configured for purity.
  virtual bool ShouldAddToSolver(ConfigureFoundData* data, bool& add, bool& second) = 0;
  virtual bool UseAxisLockingForBlend(Tag blend, std::vector<Tag>* unders);
  virtual bool RefDefPairsArePure(const std::vector<RefDefPair>& pairs) = 0;
  virtual void MapUserDefinedRules() = 0;
  virtual Rule* FindExistingRule(const ConfigureRule& rule) = 0;
  virtual bool EquivalentRuleExists(const ConfigureRule& rule) = 0;
  virtual ConfigureRule* GetEquivalentRule(const ConfigureRule& rule) = 0;
  virtual void FindEquivalentRules(const ConfigureRule& rule,
                                   std::vector<ConfigureRule*>& rules) = 0;
  virtual bool CreateInteractionRules() = 0;
  virtual bool ShouldAddDetachedEntity(Tag entity);
  virtual void CollectPatternRedundantData(const std::vector<Pattern*>& patterns) = 0;
  // Relaxed relations do not count. With a subtype, the entity must take part with that one.
  virtual bool HasRelationOfType(Tag entity, RelationType type, const RelationSubtype* subtype) = 0;
  // Merges each dependent reblend chain that configure collected into the connection array.
  virtual void ProcessDependentReblendChains() = 0;
  // Exchanges the coincident-under groups: faces that coincide through the unders of their
  // features, so that the solver may treat each group as one geometry. The update takes them over
  // after configure, to stand lost members on a live one once features are removed.
  void SwapCoincidentUnderGroups(std::vector<std::vector<Tag>>& groups) {
    coincidentUnderGroups_.swap(groups);
  }
  // Replaces the list by the seeds of the pending operations.
  virtual void GetInitialSeeds(std::vector<RefDefPair>& seeds);
  virtual bool GetCachedCPFData(Tag entity, int& first, int& second, std::vector<Tag>& data);
  // Appends.
  virtual void GetVirtualVerticesUsedForCylinderHeightLocking(
      std::vector<VirtualVertex*>& vertices);
  virtual ~ConfigureManagerBase();
  virtual std::vector<std::string> TestGetRuleStatusSummary() = 0;
  virtual int TestGetUserDefinedRuleCount() = 0;
  virtual int TestGetFoundRuleCount() = 0;
  virtual bool Configure() = 0;
  virtual void CollectConfiguredEntities(std::set<Tag>& entities) = 0;
  virtual void CollectRefDefPairsAbleToMove(RefDefPairSet& pairs) = 0;
  // The same, only pairs without an instance.
  virtual void CollectEntitiesAbleToMove(RefDefPairSet& pairs) = 0;
  // The reduced configure that an update runs.
  virtual bool ConfigureFromOperations() = 0;
  virtual bool IsHandledByExhaustivePropagation(RedundantConditionType type);
  virtual MirrorManager* GetMirrorManager();
  // Whether the rigid procedural feature is a toolkit feature resting on a sheet-metal layer face.
  // The base does not look at the under.
  virtual bool QueryPlateOfFace(int version, Tag under, Tag rigidFeature);
  // True when every relation counts; otherwise false, with the creation identifiers of those that
  // do. The base answers true and leaves the set alone.
  virtual bool ShouldAddRelations(std::set<int>& relations);
  virtual ConfigureConnectionArray* TestGetConfigureConnectionArray() = 0;

  // ---- What the implied-radius cache asks besides ----

  // The algorithm's own reasons to hold a radius. Algorithm 1 has none.
  virtual bool HasAlgorithmRadiusConstraint(Tag entity);
  // Called before the cache gathers what ties the entity's radius. An algorithm that finds
  // relationships only on demand finds the entity's now; algorithm 1 has found everything before.
  virtual void FindBeforeGatheringRadiusTies(Tag entity);

  // ---- Links and results ----

  Interaction* GetInteraction() const { return interaction_; }
  // The update manager's solver as it is now: null without an update manager, before configure has
  // built the solver and after the update manager has destroyed it.
  Solver* GetSolver() const;
  UpdateManager* GetUpdateManager() const { return updateManager_; }
  OperationsManager* GetOperationsManager() const { return operations_; }
  ResultType GetConfigureResult() const { return configureResult_; }
  void SetConfigureResult(ResultType result) { configureResult_ = result; }
  ConfigureFoundDataArray& GetFoundData() { return foundData_; }
  int GetFoundDataCount() const;
  std::vector<Tag>& GetRecreateFeatures() { return recreateFeatures_; }
  std::vector<std::vector<Tag>>& GetDependentReblendChains() { return dependentReblendChains_; }
  std::map<ZELMOPart, std::pair<bool, std::vector<Instance*>>, ZELMOPartLessThan>&
  GetZELMOPartInstancesMap() {
    return partInstances_;
  }
  std::map<ZELMOBody, std::vector<CoordinateSystem*>>& GetAuxiliaryBodyToCSysMap() {
    return auxiliaryBodySystems_;
  }
  std::map<Tag, std::vector<Tag>>& GetSplittingVertexToAssociatedEdgesMap() {
    return splittingVertexEdges_;
  }
  std::map<Tag, std::vector<Tag>>& GetAlgorithm2EntityMap() { return algorithm2EntityMap_; }

  // ---- Forwarders to the solver ----

  // The bend construction's geometry makers call it as they make each entity.
  void NotifyBendConstructionEntityCreated(Tag entity, BendConstruction* construction);
  // The API calls it when it swaps the entity of a reference.
  void NotifyReferenceEntitySwapped(Tag entity, Reference* reference);
  void TestAddAndGetBonds();

  // ---- Test reporting ----

  // Run at the end of every configure, failed or not.
  void ReportConfigureTestData();
  void TestAddFrameworkFoundCandidatesForBehaviourGroup(Tag face, std::vector<Tag>& candidates);
  bool TestAddGeometricallyFoundCandidatesForBehaviourGroup(Tag face, std::vector<Tag>& candidates,
                                                            std::set<Tag>& group);
  bool TestAddGeometricallyFoundCandidatesForBehaviourGroup(Tag face, bool blends, bool plates,
                                                            bool facesAndEdges,
                                                            std::vector<Tag>& candidates);
  void TestAddModelFoundCandidatesForBehaviourGroup(Tag face, std::vector<Tag>& candidates,
                                                    std::uint64_t& chainCount);
  void TestComputeBehaviourGroupForBlend(Tag blend, std::set<Tag>& group, bool& chain,
                                         std::set<Tag>& processed);
  BlendRadiusChangeBehaviourType TestDetermineBlendRadiusChangeBehaviourUsingHeuristic(
      const std::set<Tag>& group, bool chain);
  ResultType TestCPFConstructionCallback(
      Tag cpf, ZELMO::Array<int>& objects,
      ZELMO::Array<ZELMO::Array<ZELMO::IntegerDoublePair>>& equations);
  bool TestFaceIsLabelledBlend(Tag face);
  bool TestIsChamfer(Tag face);
  Rule* TestFindExistingRule(const ConfigureRule& rule);
  const ReblendChainArray& TestGetReblendChainData();
  ConfigureConnection* TestGetDependentChamferConnectionOfChamferEntity(Tag entity);
  // Empties the initial seed entities first.
  void TestSetInitialSeedEntities(const std::vector<RefDefPair>& pairs);
  // Whether the interior faces are `inside` and the rest `boundary`, both compared as sets.
  bool TestIdentifyEntitiesNotOnBoundary(const std::vector<RefDefPair>& pairs,
                                         const std::vector<RefDefPair>& inside,
                                         const std::vector<RefDefPair>& boundary);

  // ---- Test accessors: each answers the field itself ----

  std::map<Tag, Pattern*>& TestGetImpliedNCSRPFs() { return impliedNcsRpfs_; }
  std::set<Tag>& TestGetRedundantRuleFaces() { return redundantRuleFaces_; }
  TaggedSet<EquivalenceClass>& TestGetFixedEquivalenceClasses() { return fixedClasses_; }
  TaggedSet<EquivalenceClass>& TestGetFixedAxisEquivalenceClasses() { return fixedAxisClasses_; }
  OrtholockFaceExcluder& TestGetOrtholockFaceExcluder() { return *ortholockExcluder_; }
  EntitiesWithImpliedRadius& TestGetEntitiesWithImpliedRadiusCache() { return impliedRadius_; }
  std::map<ZELMOBody, CoordinateSystem*>& TestGetBodyToBodyCoordinateSystem() {
    return bodyToBodySystems_;
  }
  std::map<Tag, BendConstruction*>& TestGetCPFToBendConstructionMap() { return cpfBends_; }
  std::map<Tag, std::vector<PlateConstruction*>>& TestGetCPFToPlateConstructionsMap() {
    return cpfPlates_;
  }
  std::map<Tag, BlendRadiusChangeRuleData>& TestGetBlendRadiusChangeRuleData() {
    return blendRadiusChangeRuleData_;
  }

  // ---- Rigidity and supporting references ----

  bool AreReferencesRigid(const std::vector<RefDefPair>& pairs, bool allowRPF);
  // False for an empty list.
  bool AreReferencesInSelectionRigidGroup(const std::vector<RefDefPair>& pairs);
  // Some unrelaxed rigid relation holds every pair with an unrelaxed membership.
  bool AreReferencesInRigidRelation(const std::vector<RefDefPair>& pairs);
  // How the relations that hold the entity, or its offset partners, treat it: the least of the
  // ends found. Moving unless the entity itself holds an end. Cached per reference.
  RelationEndBehaviourType DetermineSupportingReferenceBehaviour(ReferenceBase* reference,
                                                                 bool* self = nullptr);
  // The pairs under which the entity takes part. All three append, and may repeat pairs.
  void ExpandEntityToRefDefPairs(const RefDefPair& pair, std::vector<RefDefPair>& pairs,
                                 bool includeSections);
  void AddPartBodyRefDefPairs(Tag entity, Instance* instance, std::vector<RefDefPair>& pairs);
  void AddSectionPlaneRefDefPairs(ReferenceBase* reference, Instance* instance,
                                  std::vector<RefDefPair>& pairs);

  // ---- Blend radius change behaviour ----

  // Fills the behaviour and rule-data maps once per configure. False on an abort, which is also
  // stored as the configure result.
  bool ComputeBlendRadiusChangeData();
  bool ComputeBehaviourGroupForBlend(Tag blend, std::set<Tag>& group, bool& chain,
                                     std::set<Tag>& processed);
  // Replaces the list, which the face's exclusive blend chain heads; `chainCount` is the position
  // of the chain's last entry, and wraps round to the largest value for an empty chain.
  void AddModelFoundCandidatesForBehaviourGroup(Tag face, std::vector<Tag>& candidates,
                                                std::uint64_t& chainCount);
  void AddFrameworkFoundCandidatesForBehaviourGroup(Tag face, bool includeBlends,
                                                    bool includePlates,
                                                    std::vector<Tag>& candidates,
                                                    TaggedSet<EquivalenceClass>& visited);
  bool AddGeometricallyFoundCandidatesForBehaviourGroup(Tag face, bool includeBlends,
                                                        bool includePlates,
                                                        bool includeFacesAndEdges,
                                                        std::vector<Tag>& candidates,
                                                        const std::set<Tag>& group);
  BlendRadiusChangeBehaviourType DetermineBlendRadiusChangeBehaviourUsingHeuristic(
      const std::set<Tag>& group, bool chain);
  bool GroupHasAxisRelationOutsideGroup(const std::set<Tag>& group);
  void MarkMultiBlendChains(const std::vector<std::set<Tag>>& groups,
                            std::map<Tag, bool>& multiBlend);
  bool IsPartOfBlendRadiusChangeControl(Tag face,
                                        BlendRadiusChangeBehaviourType* behaviour = nullptr,
                                        bool* mutual = nullptr) const;
  bool IsImpureDueToBlendRadiusChangeControl(Tag face) const;

  // ---- Contour flanges, corners and complex procedural features ----

  // A flange without an entry gets one of 0.
  ContourFlangeEditType GetContourFlangeEditType(ContourFlange* flange);
  std::map<ContourFlange*, ContourFlangeEditType>& GetContourFlangeEditTypes() {
    return contourFlangeEditTypes_;
  }
  const std::vector<ContourFlangePosition>* GetContourFlangePositionsOfFace(Tag face) const;
  const std::vector<ContourFlangePosition>* GetContourFlangePlatePositions(Tag face) const;
  const ContourFlangePositions& GetContourFlangePlatePositions() const {
    return contourFlangeData_.platePositions;
  }
  bool GetContourFlangeBendPositions(Tag face,
                                     const std::vector<ContourFlangePosition>** positions) const;
  const ContourFlangePositions& GetContourFlangeBendPositions() const {
    return contourFlangeData_.bendPositions;
  }
  const ContourFlangeRowBends& GetContourFlangeRowBends() const {
    return contourFlangeData_.rowBends;
  }
  const BasePlateForColumnsMap& GetBasePlateForColumnsMap() const {
    return contourFlangeData_.basePlateForColumns;
  }
  const FaceCornerLabels& GetFaceCornerLabels() const { return cornerData_.faceCornerLabels; }
  const CornerLabelFaces& GetCornerLabelFaces() const { return cornerData_.cornerLabelFaces; }
  const GeneralCornerInitialAlignmentDirections& GetGeneralCornerInitialAlignmentDirections()
      const {
    return cornerData_.generalCornerInitialAlignmentDirections;
  }
  const GeneralCornerLevelPairs& GetGeneralCornerRowRepresentatives() const {
    return cornerData_.generalCornerRowRepresentatives;
  }
  const ContourFlangeDataCache& GetContourFlangeDataCache() const { return contourFlangeData_; }
  const CornerDataCache& GetCornerDataCache() const { return cornerData_; }
  // The flanges that share the plates at the flange's first and last column, with their columns.
  void GetIntersectingContourFlanges(ContourFlange* flange, std::pair<ContourFlange*, int>& atStart,
                                     std::pair<ContourFlange*, int>& atEnd);
  bool IsContourFlangeFaceUndergoingEditOfType(Tag face, ContourFlangeEditType type);
  bool DoesContourFlangeRowBendHaveExceptionalUnder(Tag bend);
  bool DoesCPFConnectorHaveWrapCut(Tag cpf);
  // Each corner with a live feature, with the base-plate layer face of each side: when that face
  // can move, the corner's feature must be made again.
  const CornerCPFPairs& GetCornerCPFPairs() const { return cornerCPFPairs_; }
  bool IsCPFConstructionCallbackAllowed(Tag cpf);
  bool IsCPFConstructionCallbackRunning() const { return cpfCallbackRunning_; }
  // 91 on an abort; 39 when the callback fails or changes the body's counts of topology.
  ResultType CPFConstructionCallback(
      Tag cpf, ZELMO::Array<int>& objects,
      ZELMO::Array<ZELMO::Array<ZELMO::IntegerDoublePair>>& equations);
  // Takes the face, and the other faces of its rigid feature, out of `faces`; pairs the faces that
  // only depend on that feature with it.
  void RemoveRPFFaces(Tag face, std::vector<Tag>& faces, std::vector<std::pair<Tag, Tag>>& pairs,
                      std::vector<Tag>& rigidFeatures);
  // Each feature is walked once per manager.
  void CollectDependentFeatures(Tag entity, std::set<Tag>& entities);
  // The faces that coincide with the face through the unders of the features that depend on it,
  // recursively; each face is visited once per configure.
  void CollectCoincidentFeatureUnders(Tag face, std::set<Tag>& faces);
  // Records the faces, two or more in ascending order, as a coincident-under group once.
  void AddCoincidentUnderGroup(const std::vector<Tag>& faces);
  // Layer faces of other plates that are symmetric to the plate's second side, by plate.
  void GetSymmetricLayerFacesOfPlate(Tag plate, std::map<Tag, std::vector<Tag>>& faces);

  // ---- Model caches ----

  // Run once, by each algorithm's constructor. May set the configure result to 139.
  void BuildModelCaches();
  bool IsModellingZELMOPart(const ZELMOPart& part) const;
  void GetZELMOPartInstances(const ZELMOPart& part, std::vector<Instance*>& instances,
                             bool* modelled = nullptr) const;
  // Appends the pair, then the entity in every other instance of a modelled part.
  void ExpandRefDefPairToPartInstances(const RefDefPair& pair,
                                       std::vector<RefDefPair>& pairs) const;
  bool IsRefDefPairInModelledPart(const RefDefPair& pair) const;
  bool GetAuxiliaryBodyCoordinateSystems(Tag entity,
                                         std::vector<CoordinateSystem*>* systems = nullptr) const;
  // The coordinate system that the entity's parent body carries as a whole.
  bool GetBodyCoordinateSystemOfEntity(Tag entity, CoordinateSystem** system = nullptr) const;
  bool GetAuxiliaryBodyCoordinateSystemOfEntity(Tag entity,
                                                CoordinateSystem** system = nullptr) const;
  // Each needs exactly one interaction reference for the pair.
  bool GetBendConstructionsOfRefDefPair(const RefDefPair& pair,
                                        std::vector<BendConstruction*>& constructions) const;
  bool GetCoordinateSystemsOfRefDefPair(const RefDefPair& pair,
                                        std::vector<CoordinateSystem*>& systems) const;
  bool GetPlateConstructionsOfRefDefPair(const RefDefPair& pair,
                                         std::vector<PlateConstruction*>& constructions) const;

  // ---- Selection and seeds ----

  // Taken from the operations on first use, and kept.
  const RefDefPairSet& GetSelectionSet();
  void GetSelection(RefDefPairSet& selection);
  // Inserts; answers the size of the set.
  int GetSelectedEntities(std::set<Tag>& entities);
  // With the whole selection in `selection` when the pair is in it.
  bool IsInSelectionSet(const RefDefPair& pair, RefDefPairSet* selection = nullptr);
  void AddSelectedRefDefPairs(const std::vector<RefDefPair>& pairs);
  void AddSeedRefDefPairs(const std::vector<RefDefPair>& pairs);
  void AddAdditionallySelectedRefDefPair(const RefDefPair& pair);
  void AddEffectivelyScaledRefDefPair(const RefDefPair& pair);
  bool IsSelectedRefDefPair(const RefDefPair& pair) const;
  bool IsSelectedOrAdditionallySelectedRefDefPair(const RefDefPair& pair) const;
  bool IsAdditionallySelectedRefDefPair(const RefDefPair& pair) const;
  bool IsSeedRefDefPair(const RefDefPair& pair) const;
  bool IsEffectivelyScaledRefDefPair(const RefDefPair& pair) const;
  bool IsSeedOrEffectivelyScaledRefDefPair(const RefDefPair& pair);
  // Adds; nothing is removed.
  void SetInitialSeedEntities(const std::vector<RefDefPair>& pairs);
  bool IsInitialSeedEntity(Tag entity) const;
  bool IsInitialSeedOrOffsetOfInitialSeed(Tag entity, bool throughOffsetData,
                                          bool throughToolkitOffsets);
  // Answers how many entities the operations asked to fix.
  int AddEntitiesToFixToSolver();

  // ---- Ortho-locking ----

  // Once: Z, X, Y, and the directions of each body's principle planes.
  void ComputePrincipalDirections();
  const std::vector<Dir>& GetGlobalPrincipalDirections() const { return globalDirections_; }
  const std::map<ZELMOBody, std::vector<Dir>>& GetBodyPrincipalDirections() const {
    return bodyDirections_;
  }
  void SelectOrthoLockDirections(OrthoLockingMode mode,
                                 const std::map<ZELMOBody, std::vector<Dir>>& bodyDirections,
                                 const RefDefPair& pair, std::vector<Dir>& directions,
                                 const std::vector<Dir>& local);
  void AddOrthoLockExemptPair(const RefDefPair& pair, int version);
  const RefDefPairSet& GetOrthoLockExemptPairs() const { return orthoLockExemptPairs_; }
  void SetOrtholockInitialSeeds(const std::vector<RefDefPair>& seeds);

  // ---- Entity queries ----

  bool IsReblend(Tag face, double* radius = nullptr, std::vector<Tag>* unders = nullptr) const;
  bool IsOperationBlendFace(Tag face) const;
  std::set<Tag>& GetOperationBlendFaces() { return operationBlendFaces_; }
  std::set<Tag>& GetOperationNonBlendFaces() { return operationNonBlendFaces_; }
  bool IsChamfer(Tag face, std::vector<Tag>* unders = nullptr) const;
  bool HasChamferOffsetFace(Tag face);
  bool IsRibbonBlend(Tag entity) const;
  bool IsBlendLabelledOnly(Tag face);
  GeometricFindAlgorithm GetGeometricFindAlgorithm() const;
  bool IsCreatedByGeometricFind(const Object* object) const;
  bool IsFoundByGeometricFind(const Object* object) const;
  bool IsRelationFromGeometricFind(const Object* object) const;
  bool IsRelationFoundByGeometricFind(const Object* object) const;
  bool IsRelationCreatedByGeometricFind(const Object* object) const;
  bool HasRelationOfTypeToDrag(Tag entity, RelationType type);
  // Whether a reference of the entity, or of its section entities, has an unrelaxed relation of
  // the type; for Fixed and Rigid its membership must not be relaxed either. With a subtype, that
  // reference must take part with that one, whatever instance places it.
  bool EntityHasUnrelaxedRelationOfType(Tag entity, RelationType type,
                                        const RelationSubtype* subtype);
  // The faces all of whose neighbours are among the pairs, instance by instance.
  void IdentifyEntitiesNotOnBoundary(const std::vector<RefDefPair>& pairs,
                                     std::vector<RefDefPair>& inside);
  void PrePopulateCacheForInteriorFaces(const std::vector<RefDefPair>& pairs);
  void MarkOffsetAndCoincidentFoundDataImpure(const std::vector<Tag>& faces);
  // Appends; true when a symmetric or offset relation ties the entity. With the class-based find,
  // the other members of a self symmetry of the entity's identical or same-shaped group are
  // appended too, without changing the answer.
  bool GetSymmetricAndOffsetPartners(Tag entity, std::vector<Tag>& partners);
  bool HasSectionCircleCoincidentWithCircle(Tag entity);
  bool IsRadiusUnconstrained(Tag entity);
  bool IsDependentOffsetOfReplacedEntity(Tag entity);
  // The one equivalence class of the entity's one reference, through which the first rule of a
  // type stands for the later ones on the class's other members; null when the entity has more or
  // fewer, or when its membership of a class it does not head is relaxed.
  EquivalenceClass* GetRuleSharingEquivalenceClass(Tag entity) const;
  // The references whose users hold the entity: those of its section entities first, when it is
  // the source of sections, then its own.
  static std::vector<Reference*> GetReferencesHoldingEntity(Interaction* interaction, Tag entity);

 protected:
  // The three flags that algorithm 1 raises for the test report.
  struct TestFlags {
    bool first = false;
    bool second = false;
    bool third = false;
  };

  using PartInstances =
      std::map<ZELMOPart, std::pair<bool, std::vector<Instance*>>, ZELMOPartLessThan>;
  using SupportingBehaviour = std::pair<RelationEndBehaviourType, bool>;

  Interaction* interaction_ = nullptr;
  UpdateManager* updateManager_ = nullptr;
  OperationsManager* operations_ = nullptr;
  std::vector<Tag> recreateFeatures_;
  std::vector<std::vector<Tag>> dependentReblendChains_;
  // Each group once, in the order recorded.
  std::vector<std::vector<Tag>> coincidentUnderGroups_;
  ConfigureFoundDataArray foundData_;
  PartInstances partInstances_;
  std::map<ZELMOBody, std::vector<CoordinateSystem*>> auxiliaryBodySystems_;
  TaggedSet<Rule> expandedRules_;
  std::multimap<int, Rule*> ruleIdentifiers_;
  std::vector<EquivalenceClass*> foundDataClasses_;
  std::vector<Relation*> foundDataRelations_;
  std::set<Tag> operationBlendFaces_;
  std::set<Tag> operationNonBlendFaces_;
  std::set<Tag> initialSeedEntities_;
  // Filled by algorithm 1: entities already known to keep their radius.
  std::set<Tag> entitiesKeepingRadius_;
  std::set<Tag> recordedRigidFeatures_;
  std::map<std::pair<Tag, Tag>, bool> underRigidity_;
  std::map<Tag, Pattern*> impliedNcsRpfs_;
  TaggedMap<Pattern, std::set<std::pair<Tag, int>>> patternRedundantData_;
  std::set<Tag> redundantRuleFaces_;
  RefDefPairSet orthoLockExemptPairs_;
  std::set<Tag> selectedEntities_;
  TaggedSet<EquivalenceClass> fixedClasses_;
  TaggedSet<EquivalenceClass> fixedAxisClasses_;
  std::map<Tag, std::vector<Tag>> algorithmMap1_;
  std::map<Tag, std::vector<Tag>> algorithmMap2_;
  std::map<Tag, std::vector<Tag>> algorithmMap3_;
  std::unique_ptr<OrtholockFaceExcluder> ortholockExcluder_;
  RefDefPairSet seedPairs_;
  RefDefPairSet effectivelyScaledPairs_;
  std::vector<RefDefPair> selectedPairs_;
  RefDefPairSet additionallySelectedPairs_;
  TaggedMap<ReferenceBase, SupportingBehaviour> supportingBehaviours_;
  EntitiesWithImpliedRadius impliedRadius_;
  std::map<Tag, std::vector<Tag>> wrapCutBendPartners_;
  std::map<Tag, std::vector<Tag>> algorithm2Map_;
  std::map<Tag, std::pair<BlendRadiusChangeBehaviourType, bool>> blendRadiusChangeBehaviours_;
  std::map<Tag, BlendRadiusChangeRuleData> blendRadiusChangeRuleData_;
  std::set<Tag> tangentPropagation_;
  TestFlags testFlags_;
  std::map<ZELMOBody, CoordinateSystem*> bodyToBodySystems_;
  std::map<ZELMOBody, CoordinateSystem*> auxiliaryBodySystem_;
  std::map<Tag, BendConstruction*> cpfBends_;
  std::map<Tag, std::vector<PlateConstruction*>> cpfPlates_;
  bool cpfCallbackRunning_ = false;
  bool blendRadiusChangeControlUsed_ = false;
  std::map<Tag, bool> blendLabelled_;
  std::vector<Dir> globalDirections_;
  std::map<ZELMOBody, std::vector<Dir>> bodyDirections_;
  std::map<Tag, std::vector<Dir>> orthoLockMap_;
  ContourFlangeDataCache contourFlangeData_;
  CornerDataCache cornerData_;
  CornerCPFPairs cornerCPFPairs_;
  std::map<ContourFlange*, ContourFlangeEditType> contourFlangeEditTypes_;
  std::map<Tag, std::vector<Tag>> algorithm2EntityMap_;
  RefDefPairSet selectionSet_;
  bool selectionSetMade_ = false;
  std::set<Tag> orthoLockEntities_;
  std::map<Tag, std::vector<Tag>> splittingVertexEdges_;
  ResultType configureResult_ = ResultType{};
  std::set<Tag> visitedFeatures_;
  // The faces that CollectCoincidentFeatureUnders has met.
  std::set<Tag> visitedCoincidentUnderFaces_;

 private:
  // Answers the implied-radius cache's questions from this manager.
  class ImpliedRadiusLink;
  static std::unique_ptr<ImpliedRadiusLink> MakeImpliedRadiusLink(ConfigureManagerBase& manager);
  std::unique_ptr<ImpliedRadiusLink> impliedRadiusLink_;
};

// Makes the configure manager of the asked algorithm; the caller owns it. Null for a value that
// names no algorithm. The new manager empties the connection array and keeps it as its own.
class ConfigureManagerFactory {
 public:
  static ConfigureManagerBase* CreateConfigureManager(Interaction* interaction,
                                                      UpdateManager* updateManager,
                                                      OperationsManager* operations,
                                                      ConfigureAlgorithm algorithm,
                                                      ConfigureConnectionArray* connections);
};

}  // namespace ZELMOUNIT017
