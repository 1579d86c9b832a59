#pragma once

// Configure algorithm 2. Where the default algorithm builds every fact and rule up front, this one
// lets the solver's own configure lead: it prepares the seeds and the facts that must be known
// before (the steps before the solver), then answers the solver's questions as the solver reaches
// new geometry (its supports, direct conditions, the next rule to try, a spline's curve data), and
// finally collects what moved, what stays, and writes its found data and rules back to the
// interaction (the steps after the solver).
//
// Every entity the solver reaches is expanded once: its relations, classes, features, sheet metal,
// patterns, mirrors and profiles add found data and candidate rules, and a behaviour graph orders
// those rules by how far they lie from the seeds. Purity decides which dependent faces (blends,
// chamfers, offsets, pattern copies) follow their parents without entering the solver at all.
//
// A manager serves one configure of one operation and is then destroyed. Its guard sets only grow
// while it lives, so an entity, relation or feature is handled at most once per configure. The
// steps re-enter one another (an expansion may add rules whose cluster definition asks for more
// expansion): loops over the rules and the found data go by index, never by iterator.
//
// The members are defined in one source file per concern, named after the titled groups below,
// and each concern keeps its guard sets and caches in its own state struct.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "configure/algorithm2/configure_callback_handler.h"
#include "configure/algorithm2/contour_flange_operation_data.h"
#include "configure/algorithm2/thickness_faces_rigidity.h"
#include "configure/framework/configure_connection.h"
#include "configure/framework/configure_manager_base.h"
#include "configure/framework/configure_rule.h"
#include "configure/framework/rigid_collections.h"
#include "configure/framework/section_cluster_data.h"
#include "configure/framework/tipping_data.h"
#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "foundation/tagged_entity.h"
#include "foundation/vec.h"
#include "model/structures/pattern_position.h"
#include "solver/graph/dim_sys_enums.h"

namespace ZELMO {
struct IntegerDoublePair;
}

class SLBUtils;

namespace ZELMOUNIT017 {

class BehaviourGraph;
class BendConstruction;
class ConfigureFoundData;
class ConfigureManager2;
class ConfigureRuleCluster;
class ControlPoint;
class Corner;
struct ContourFlangeEvaluationStates;
struct ContourFlangeObjectEvaluation;
class EquationDataForRelation;
class InterpolationPoint;
class Mirror;
class MirrorManager;
class Object;
class OffsetData;
class PatternBehaviourAnalyser;
class EntityPatternStarBase;
class RectangularPattern;
class PlateConstruction;
class PureConnectionSearcher;
class PurityManager;
class Reference;
class Section;
class Slotdog;
class StructureObject;
class TippingCondition;
class TippingRulePriority;
class TippingUpdateInterface;
class VertexPatternCache;
class WrapCut;
struct PivotVertexData;
struct RelationEndData;

// Puts back the find algorithm and the ortho-locking mode that the detach-mode step changed, when
// the manager goes. The step fills the record before it changes either option.
struct ConfigureOptionsRestorer {
  explicit ConfigureOptionsRestorer(Interaction* owner) : interaction(owner) {}
  ConfigureOptionsRestorer(const ConfigureOptionsRestorer&) = delete;
  ConfigureOptionsRestorer& operator=(const ConfigureOptionsRestorer&) = delete;
  // Restores both options when `changed` is set: the find algorithm first, then the mode.
  ~ConfigureOptionsRestorer();

  Interaction* interaction = nullptr;
  bool changed = false;
  GeometricFindAlgorithm findAlgorithm = GeometricFindAlgorithmNone;
  OrthoLockingMode orthoLockingMode = OrthoLockingModeOff;
};

// How a pair of adjacent bend end caps sets the width of the plate between them: the base plate
// and the edge where the caps meet, the two caps and the thickness face that each cap may hold
// rigid (0 when none).
struct PlateWidthConfiguration {
  PlateWidthConfiguration() = default;
  // Stores the caps and candidates, then completes the record from the model.
  PlateWidthConfiguration(ConfigureManager2& owner, std::pair<Tag, Tag> endCaps,
                          std::pair<Tag, Tag> thicknessFaceCandidates);

  // Finds the base plate and the intersection edge, and drops a candidate that cannot be held.
  void DetermineThicknessFaceCandidates(ConfigureManager2& owner);
  bool HasAThicknessFace() const {
    return thicknessFaceCandidates.first != kNullTag || thicknessFaceCandidates.second != kNullTag;
  }

  Tag basePlate = kNullTag;
  Tag intersectionEdge = kNullTag;
  std::pair<Tag, Tag> endCaps{kNullTag, kNullTag};
  std::pair<Tag, Tag> thicknessFaceCandidates{kNullTag, kNullTag};
};

// What makes a cylindrical face stretchable by a drag: the edge that drives it, the edge it hinges
// on and the two points that measure its height. The same record says whether the face's height
// is held by a construction.
struct StretchCylinderRecord {
  bool stretchable = false;
  Tag drivingEdge = kNullTag;
  Tag hingeEdge = kNullTag;
  double sweepAngle = 0.0;  // Radians, between the two straight edges.
  std::vector<Tag> heightVertices;
  bool processed = false;  // Its classes, purity and height points have been worked out.
};

// A pivot made for an end of a planar-angle relation: the point, the instance of the end's
// reference, and the position of the pivot rule in the rules.
struct PlanarAngleRotationPoint {
  Vec position;
  Instance* instance = nullptr;  // Of the relation end the point serves.
  int rulePosition = -1;         // Of the end's pivot rule.
};

using ContourFlangeCell = std::pair<ContourFlange*, std::pair<int, int>>;  // (flange, (col, row))

class ConfigureManager2 : public ConfigureManagerBase, public ConfigureCallbackHandler {
 public:
  // Keeps the given connection array inside its purity manager, or one of its own, emptied. Builds
  // the model caches, makes the behaviour graph and the tipping priorities, and lets the solver
  // prepare for a new configure when there is one.
  ConfigureManager2(Interaction* interaction, UpdateManager* updateManager,
                    OperationsManager* operations, ConfigureConnectionArray* connections);
  // Puts back the options that a detach-mode configure changed.
  ~ConfigureManager2() override;

  ConfigureManager2(const ConfigureManager2&) = delete;
  ConfigureManager2& operator=(const ConfigureManager2&) = delete;

  // The solver statuses of a rule that it has taken: decided, and handed over by the behaviour
  // graph but not yet decided.
  static constexpr ConfigureRule::RuleSolverStatus kRuleStatusDecided = 2;
  static constexpr ConfigureRule::RuleSolverStatus kRuleStatusOffered = 4;
  // The found level of a rule that no propagation level made.
  static constexpr int kNoRuleIndex = -1;

  // ---- Links ----

  BehaviourGraph* GetBehaviourGraph() const { return graph_.graph.get(); }
  TippingRulePriority* GetTippingRulePriority() const { return tipping_.priority.get(); }
  VertexPatternCache& GetVertexPatternCache();
  PurityManager& GetPurityManager();

  // ---- The base's table, as this algorithm answers it (in the base's order) ----

  // The purity manager's laminar edge controls, and the sub-arrays of its connection array.
  LaminarEdgeControlDataUnitArray& GetLaminarEdgeControlData() override;
  OffsetDataArray& GetOffsetData() override;
  CoincidentControlDataArray& GetCoincidentControlData() override;
  const ReblendChainArray& GetReblendChainData() override;
  ChamferChainArray& GetChamferChainData() override;
  // A copy of the whole connection array, connections duplicated.
  void GetConfigureConnections(ConfigureConnectionArray& connections) override;
  // The purity manager's pure-reblend answer; the unders are not asked for.
  bool ShouldHandleBlendAsReblend(Tag face, std::vector<Tag>* unders) override;
  // The purity manager's pure-chamfer answer.
  bool ShouldHandleChamferAsDependent(Tag face) override;
  // The purity manager's list purity.
  bool ShouldTreatAsPurityBoundary(Tag plate, const std::vector<Tag>& a,
                                   const std::vector<Tag>& b) override;
  bool IsRelationRelaxed(Relation* relation) override;
  bool IsVirtualVertexRelaxed(VirtualVertex* vertex) override;
  bool IsEquivalenceClassRelaxed(EquivalenceClass* equivalenceClass) override;
  // The pair's one reference holds an unrelaxed boundary end of a fixed relation, or its
  // supporting behaviour is fixed.
  bool IsKnownFixedRefDefPair(const RefDefPair& pair) override;
  // Always false.
  bool ShouldTreatAsFixed(const RefDefPair& pair, RelationSubtype subtype) override;
  // The find options' flag.
  bool ShouldIgnoreProfileVertexSymmetry() override;
  // Whether the record counts as configured (`add`) and as impure (`second`); always true.
  bool ShouldAddToSolver(ConfigureFoundData* data, bool& add, bool& second) override;
  // Whether a blend's axis may be locked; unders from the interaction when none are given.
  bool UseAxisLockingForBlend(Tag blend, std::vector<Tag>* unders) override;
  bool RefDefPairsArePure(const std::vector<RefDefPair>& pairs) override;
  // Empties the map of existing rules and maps the interaction's rules into it.
  void MapUserDefinedRules() override;
  // The interaction's rule that orders equal to the rule under the soft comparison, or null.
  Rule* FindExistingRule(const ConfigureRule& rule) override;
  // The rules hold an equal rule.
  bool EquivalentRuleExists(const ConfigureRule& rule) override;
  // The stored rule that orders equal, else the given rule itself.
  ConfigureRule* GetEquivalentRule(const ConfigureRule& rule) override;
  // Appends the rule that FindEquivalentRule finds, when there is one.
  void FindEquivalentRules(const ConfigureRule& rule, std::vector<ConfigureRule*>& rules) override;
  // Writes the configured rules back to the interaction's rules.
  bool CreateInteractionRules() override;
  // Whether a profile arc keeps its height by a rule.
  bool ShouldAddDetachedEntity(Tag entity) override;
  // Each pattern's redundant data, with whether the interaction solves it sparsely.
  void CollectPatternRedundantData(const std::vector<Pattern*>& patterns) override;
  bool HasRelationOfType(Tag entity, RelationType type, const RelationSubtype* subtype) override;
  // When finding is by classes: the entity's classes and relations, as its expansion would find
  // them.
  void FindBeforeGatheringRadiusTies(Tag entity) override;
  // Into the purity manager's connection array, after the solver's configure.
  void ProcessDependentReblendChains() override;
  // The cylinder-height record of the entity (IsKnownStretchableCylinder): its valid flag, and
  // when set, its two ends and its entities.
  bool GetCachedCPFData(Tag entity, int& first, int& second, std::vector<Tag>& data) override;
  void GetVirtualVerticesUsedForCylinderHeightLocking(
      std::vector<VirtualVertex*>& vertices) override;
  // "type: count" for each rule type present, the user-defined count, the others.
  std::vector<std::string> TestGetRuleStatusSummary() override;
  int TestGetUserDefinedRuleCount() override;
  int TestGetFoundRuleCount() override;
  // The whole configure: the steps before the solver, the solver's own configure with this
  // manager answering it, then the steps after. True when it succeeded or there was nothing to do.
  bool Configure() override;
  // The entities of the configured pairs.
  void CollectConfiguredEntities(std::set<Tag>& entities) override;
  // Replaces the set by the pairs able to move.
  void CollectRefDefPairsAbleToMove(RefDefPairSet& pairs) override;
  // Adds the pairs able to move that have no instance.
  void CollectEntitiesAbleToMove(RefDefPairSet& pairs) override;
  // Algorithm 2 has no reduced configure: false.
  bool ConfigureFromOperations() override;
  MirrorManager* GetMirrorManager() override;
  // Whether the rigid procedural feature holds the face (RPFContainsEntity).
  bool QueryPlateOfFace(int version, Tag under, Tag rigidFeature) override;
  // False, with the relations that the pending operations add.
  bool ShouldAddRelations(std::set<int>& relations) override;
  ConfigureConnectionArray* TestGetConfigureConnectionArray() override;

  // ---- What this algorithm adds to the table ----

  virtual ConfigureRuleArray& GetRules() { return rules_.rules; }
  // Empties the set; for a leading preview configure, the vertices of its edge.
  virtual void GetActiveEntities(std::set<Tag>& entities);
  // Always true; `solved` tells whether the configured rule was solved.
  virtual bool ShouldConsiderRuleStatus(const ConfigureRule& rule, bool configured, bool& solved);
  // False unless `check`; then whether the solver solved the rule.
  virtual bool HasRuleBeenSolved(const ConfigureRule& rule, bool check);
  // Adds the rule, hands it to the solver and defines a one-rule cluster for it.
  virtual void AddRuleAsCluster(const ConfigureRule& rule);
  // Adds each rule; a non-empty list becomes a cluster keyed by the coordinate system entity.
  virtual void AddRPFCsysRules(int entity, std::vector<ConfigureRule> rules);
  // Hands the cluster to the behaviour graph, which owns it from then on. False when the graph
  // already held an equal cluster (the given one is destroyed).
  virtual bool DefineRuleCluster(ConfigureRuleCluster* cluster);
  // Whether the solver configured the stored rule.
  virtual bool IsRuleConfigured(const ConfigureRule& rule);
  // Once, before the solver's configure: the cylinders a drag may stretch.
  virtual void IdentifyStretchableCylinders();
  // The rules that a blend radius change asks of the entity.
  virtual void ProcessBlendRadiusChangeRuleData(Tag entity);
  // True: the expansion makes candidate rules as it goes.
  virtual bool GenerateRulesDuringExpansion();
  // False: the behaviour graph holds what the solver's rules must be ordered by, so it leaves out
  // the pure identical classes and what the update's own find made. A configure that reports the
  // graph's depths as what a change reaches answers true, and the graph then holds those too.
  virtual bool IsReachReported();

  // ---- What the solver asks during its configure ----

  bool AddSupportsFromRefDefPair(const RefDefPair& pair) override;
  bool AddSupportsFromInstance(Instance* instance) override;
  // False after an abort (result 91) or when a feature of the entity could not be processed.
  bool AddDirectConditionsFromRefDefPair(const RefDefPair& pair) override;
  void RuleAssessmentBegin() override;
  void RuleAssessmentEnd() override;
  RuleNode* NextRule() override;
  bool AddSupportsFromConnector(Connector* connector) override;
  bool AddSupportsFromPlateDirectionGeometry(Plate2* plate) override;
  bool AddSupportsFromCFConstructionGeometry(Plate2* plate, ContourFlange* flange) override;
  bool AddSupportsFromPlateConnector(Plate2* plate, Tag connector) override;
  bool AddSupportsFromFacePatternOccurrence(Pattern* pattern, int occurrence) override;
  bool AddSupportsFromLoop(Loop* loop) override;
  // Whether the expansion has handled the pair.
  bool CheckSeedProcessedByAddSupports(const RefDefPair& pair) override;
  // The control or interpolation points of a spline, with their continuity indices. Always true.
  bool CollectAdditionalCurveData(const RefDefPair& curve, DimSysUserCurveData& data) override;

  // ---- Driver ----

  // `nothingToConfigure` is set when there is nothing for the solver to do. False when the
  // configure cannot go on; the configure result says why.
  bool ConfigurePreQZH(bool& nothingToConfigure);
  // The steps of ConfigurePreQZH, in order. Those that return false have set the result.
  bool StartFinding();
  bool AddOperationsToSolver();
  void RecordFirstOperationPairs();
  // Seed purity, the behaviour graph, the selection group and the caches that follow from it.
  void PrepareSelectionForSeeds(const std::vector<RefDefPair>& seeds);
  // Blend radius changes, plates changing radius and the seed procedural features.
  bool BuildChangeData(const std::vector<Tag>& seedFeatures);
  void PrepareContourFlangesForOperation();
  bool FindConditionsOfSeeds(std::vector<RefDefPair>& seeds);
  void PrepareExpansion();
  // The steps after the solver's configure, given its result.
  bool ConfigurePostQZH(DimSysConfigureResult result);
  // The groups of configured entities and whether a stored rule may be offered yet.
  bool RuleHasOnlyExcitedGeometry(const ConfigureRule& rule);
  // Keeps the tipping rules that the rule competes with from being tried.
  void PreventTippingBehaviour(const ConfigureRule& rule);
  // Whether every reference's pair lies in the operations' rigid groups; true for none.
  static bool AreReferencesInOperationRigidGroups(Interaction* interaction,
                                                  const std::vector<ReferenceBase*>& references);
  // After the solver's configure: the configured pairs and those able to move.
  void CollectConfiguredAndAbleToMoveRefDefPairs();
  // After the solver's configure: the features the update must recreate.
  void CollectFeaturesToRecreate();
  // Whether the rigid procedural feature may hold the face rigid; cached per feature and face.
  bool IsFaceRigidInRPF(Tag face, Tag feature, bool checkPurity, bool checkCoordinateSystem);
  bool AreEntitiesInOneAuxiliaryBody(const std::vector<Tag>& entities);
  // False, with `refused` set, when the relation and the seed all lie in auxiliary bodies of one
  // body.
  bool CheckRelationAgainstAuxiliaryBody(Relation* relation, const Tag* seed, bool& refused);
  // Replaces the set by the pairs able to move (a set that is the member itself stays).
  void CollectProcessedNotFixedRefDefPairs(RefDefPairSet& pairs);
  // Appends the effectively selected pairs, then the effectively scaled ones.
  void GetEffectivelySelectedAndScaledRefDefPairs(std::vector<RefDefPair>& pairs) const;
  // Setters of the purity manager's step after the solver.
  void SetPureFacesAndConfiguredEntities(const std::set<Tag>& faces, const std::set<Tag>& entities);
  // Appends each list to the base's wrap-cut bend partners of its key.
  void StoreWrapCutBendPartnerData(const std::map<Tag, std::vector<Tag>>& partners);
  // The rules of the selection group as one rigid set.
  void PreProcessSelectionGroup();
  // The rules that anchor an evaluate operation's unchanged side.
  void DefineEvaluationAnchorRules();
  // Runs the automatic pattern behaviour for the seeds.
  void DeterminePatternBehaviour(const std::vector<RefDefPair>& seeds);
  // Reports a hidden rule's status through the rules it stands for. Always true.
  bool ProcessConfiguredGeometryRuleStatus(const ConfigureRule& rule,
                                           const ConfigureRuleArray& rules);
  bool ProcessCompositeRuleStatus(const ConfigureRule& rule, const ConfigureRuleArray& rules);
  // The control-point rule of a conic edge.
  void ProcessConicControlPointRule(const RefDefPair& conic);

  // ---- Write-back of the configure to the interaction ----

  bool CreateOrUpdateFoundDataAndRules();
  // `deferred` collects offset records to publish after the others.
  bool CreateOrUpdateFoundDataFromConfigureData(ConfigureFoundData& record,
                                                std::set<Tag>& blendFaces,
                                                std::vector<const ConfigureFoundData*>& deferred);
  void CreateOrUpdateOffsetFoundData(std::vector<const ConfigureFoundData*>& deferred,
                                     std::set<Tag>& blendFaces);

  // ---- Rule book ----

  // Stores a copy of the record unless it is relaxed; it does not reach the solver.
  bool AddFoundData(const ConfigureFoundData& record);
  // Stores the record as AddFoundData does and hands the stored copy to the solver; a refusal
  // becomes the configure result, and also `refusal` when given. True only when the solver took
  // the record.
  bool AddFoundDataThenAddToSolver(const ConfigureFoundData& record, ResultType* refusal = nullptr);
  // Stores the rule, or records it as redundant to an equivalent one. `position` gets the stored
  // position of the rule or its equivalent (-1 when refused). True when the rules changed.
  bool AddRule(const ConfigureRule& rule, int* position = nullptr, bool* redundant = nullptr);
  // Hands a stored rule to the behaviour graph and the solver.
  void AddRuleToSolver(const ConfigureRule& rule);
  bool AddRuleThenAddToSolver(const ConfigureRule& rule, int* position = nullptr,
                              bool* redundant = nullptr);
  // Appends the rule to the cache of each of its entities.
  void AddRuleToCache(const ConfigureRule& rule);
  // Always true.
  bool AddSoftEquivalenceClassRules(EquivalenceClass* equivalenceClass);
  // Whether the known rule `b` may stand for the new rule `a`.
  bool AreRulesEquivalent(const ConfigureRule& a, const ConfigureRule& b);
  void AddRadiusChangingPlatesFromModelData(Tag face, std::set<Tag>& plates);
  void AddRadiusChangingPlatesFromGeometricFind(Tag entity, std::set<Tag>& plates);
  void AddRadiusChangingPlatesFromFramework(Tag entity, std::set<Tag>& plates);
  void AddOffsetData(const OffsetData& data);
  // Registers the sort data of a stored tipping rule; its position, -1 when not stored.
  int DefineTippingRulePriority(const ConfigureRule& rule);
  void DefineDualConditionTippingRulePriority(const ConfigureRule& rule, Tag seed,
                                              const ConfigureRule& partner);
  // A tipping cluster for a stored rule, unless the priorities prevent it.
  bool DefineTippingRuleCluster(const ConfigureRule& rule);
  // An equivalent earlier rule, copied into `equivalent`.
  bool FindEquivalentRule(const ConfigureRule& rule, ConfigureRule& equivalent);
  // The rule's position, -1 and false when no stored rule orders equal.
  bool GetConfiguredRuleIndex(const ConfigureRule& rule, int& index);
  // A stored rule orders equal but differs field by field; its index then.
  bool IsAddedEquivalentRule(const ConfigureRule& rule, int* index = nullptr);
  DimSysRuleStatus GetRuleImposedStatus(const ConfigureRule& rule);
  bool IsEntityAssociatedWithUnRelaxedRule(Tag entity, bool includeFlagged);
  bool IsRelationInEquation(Relation* relation);
  bool IsLockedEquivalenceClass(EquivalenceClass* equivalenceClass, RelationSubtype& subtype,
                                std::vector<Relation*>* relations = nullptr);
  bool IsPointRelatedToCurveCentre(Tag point, Tag curve, Relation** relation = nullptr);
  bool IsRefDefPairHeadReference(const RefDefPair& pair,
                                 EquivalenceClass** equivalenceClass = nullptr);
  bool IsRefDefPairHeadReferenceOfIdenticalClasses(const RefDefPair& pair,
                                                   EquivalenceClass** equivalenceClass = nullptr);
  void MapExistingRules(const std::vector<Rule*>& rules);
  void GetSectionClusterData(const std::vector<Section*>& sections,
                             std::vector<SectionClusterData>& data);
  // The offset chamfer configuration of the face's only chamfer, 0 otherwise.
  int GetOffsetChamferConfigurationOfFace(Tag face);
  EquivalenceClass* GetSameAxisClass(ReferenceBase* reference);

  // ---- Expansion ----

  // True when every gating step succeeded.
  bool ExpandData(const std::vector<RefDefPair>& seeds);
  // Appends the pairs rigidly tied to the seed, and every instance of each.
  bool ExhaustiveRigidAndInstancePropagation(const RefDefPair& seed,
                                             std::vector<RefDefPair>& pairs);
  // Appends the rigid closure of the start pair, the start first.
  // `operationRigidGroupsAdded` is shared by every closure of one propagation.
  bool ExpandRigidFromRefDefPair(const RefDefPair& start, std::vector<RefDefPair>& group,
                                 RefDefPairSet& visited, bool& operationRigidGroupsAdded);
  bool FindEquivalenceClassesAndRelations(const std::vector<RefDefPair>& pairs,
                                          bool addClassMembers);
  bool EquivalentECRelationExists(Relation* relation);
  void FilterTangentRelations(std::vector<Relation*>& relations, bool keepAnalytic);
  void FindAdjacentTangentFaces(Tag face, std::vector<Tag>& faces,
                                std::vector<Relation*>* relations = nullptr,
                                std::map<Tag, std::vector<Tag>>* facesByEdge = nullptr,
                                int* count = nullptr);
  bool EdgeWithFreeEndInRelation(Relation* relation);
  bool FindDirectConditions();
  void FindCylindersToStretch(std::vector<Tag>& faces, std::set<Tag>* faceSet = nullptr);
  EquivalenceClass* EquivalentPersistentClass(EquivalenceClass* equivalenceClass);
  void FindCoincidentUnders(Tag entity, std::set<Tag>* entities = nullptr);
  void FilterBlendUnders(Tag blend, std::vector<Tag>& unders);
  void RemoveCornerDataFaces(std::vector<Tag>& faces);
  bool ExcludeThicknessFacesBecauseCPFUnder(const std::vector<Tag>& faces);
  bool HasBlendRadiusChangeRuleData(Tag entity);
  bool IsSecondOperationBlendFace(Tag face);
  bool EntityAlignsWithOperation(Tag entity);
  bool EntityIsPointWithDirectedDistance(const RefDefPair& pair,
                                         std::vector<Relation*>* relations = nullptr);
  bool FindEvaluatedDirectedDistanceDirection(ReferenceBase* reference,
                                              std::vector<Relation*>& relations, Dir& direction);
  bool AddConnectedRelationData(const RefDefPair& pair, bool rigidOnly,
                                std::vector<RefDefPair>* next);
  void AddConnectedRelationEndData(const RefDefPair& pair);
  void AddConnectedRuleData(const RefDefPair& pair);
  void AddConnectedEquationData(Relation* relation);
  void AddConnectedSymmetricRelationData(Relation* relation);
  void AddConnectedTopologicalData(Tag entity);
  void AddConnectedTopologicalDataFromEdgeOrVertex(Tag entity);
  void AddConnectedVirtualVertexData(const RefDefPair& pair);
  void AddConnectedLoopData(const RefDefPair& pair);
  void AddConnectedPointData(Tag point);
  void AddConnectedProfileEdgeHeightConstruction(Tag entity);
  void AddConnectedCylinderHeightConstruction(Tag entity);
  void AddCylinderHeightConstruction(Tag face, Tag drivingEdge, Tag hingeEdge,
                                     const std::vector<Tag>& heightVertices);
  void AddConnectedEllipseKeepShapeConstruction(Tag entity);
  void AddConnectedBlendData(Tag entity);
  bool AddConnectedChamferData(Tag entity);
  void AddConnectedCoiUnderData(Tag entity, bool rigidOnly, std::vector<RefDefPair>* next);
  void AddConnectedOffsetData(Tag entity);
  // False when the solver refused a section cluster.
  bool AddConnectedSectionData(const RefDefPair& pair, bool rigidOnly,
                               std::vector<RefDefPair>* next);
  bool AddConnectedSectionEntityData(const RefDefPair& pair, Section* section, bool rigidOnly,
                                     std::vector<RefDefPair>* next);
  bool AddConnectedSectionSourceFaceData(const RefDefPair& pair,
                                         const std::vector<Section*>& sections, bool rigidOnly,
                                         std::vector<RefDefPair>* next);
  bool AddConnectedSectionPlaneData(const RefDefPair& pair, const std::vector<Section*>& sections,
                                    bool rigidOnly, std::vector<RefDefPair>* next);
  void AddConnectedSlotdogData(const RefDefPair& pair, std::vector<RefDefPair>* next);
  bool IsEntityOnlyRelatedWithinCoordinateSystemBody(ReferenceBase* reference);
  void MakeVirtualVerticesForConicBlendUnders(const RefDefPair& pair);
  bool HasSingleSupportTippingCondition(Tag vertex);
  // The pair's identical class, whether the pair heads it, and the pairs of its members.
  EquivalenceClass* RefDefPairGetUsingIdenticalClass(const RefDefPair& pair, bool* isHead = nullptr,
                                                     std::vector<RefDefPair>* pairs = nullptr);
  bool ReferencesShareDimensionedCoincidentPoints(ReferenceBase* a, ReferenceBase* b);
  bool ReferencesShareDistanceRelation(ReferenceBase* a, ReferenceBase* b);
  // Cached per relation.
  const std::vector<std::pair<RefDefPair, RefDefPair>>& RelationGetPairsThatSatisfyRelation(
      Relation* relation);
  void RemoveFacesOfSeedRigidFeature(Tag seed, std::vector<Tag>& faces);
  bool EquivalenceClassAxisIsLockable(EquivalenceClass* equivalenceClass);
  bool PatternPositionIsRigid(const PatternPosition& position);
  void SetOffsetBlendTypesForConcentricBlends(std::vector<TippingCondition>& first,
                                              std::vector<TippingCondition>& second, bool& firstSet,
                                              bool& secondSet);
  void ProcessBendEndCapForPlateWidth(Tag feature, Tag endCap);
  // True when the class's found data reached the solver or was there already.
  bool AddEquivalenceClass(EquivalenceClass* equivalenceClass);
  // Always true; appends the pairs that the relation ties to `from`.
  bool AddRelationRefDefPairs(Relation* relation, ReferenceBase* from,
                              std::vector<RefDefPair>& pairs);
  void AddRigidGroupsImpliedByMirrors(const RefDefPair& pair);
  bool RemoveFoundVirtualVertex(VirtualVertex* vertex);
  bool IsUpdateFoundObject(Object* object);
  bool IsUpdateCreatedRelation(Relation* relation);
  // The plane argument takes no part in the test.
  void AddEdgesOnPlanarFaceIntersection(Tag first, Tag second, Tag plane,
                                        ConfigureFoundData& record);
  void AddOffsetCurveData(Tag entity);
  void AddPlateConnectorAxisRule(Tag plate, Tag connector);
  // False only when the solver refused the cluster's found data.
  bool AddSectionClusterFoundData(const SectionClusterData& data, bool& accepted);
  void AddSymmetryPlaneFacePairs(const RefDefPair& pair,
                                 std::vector<std::pair<RefDefPair, RefDefPair>>& pairs);
  static void CollectOffsetCurvePartnerEdges(SLBUtils& utils, Tag edge,
                                             const std::set<Tag>& detachEdges,
                                             std::set<Tag>& offsetBaseEdges,
                                             std::vector<Tag>& offsetLinkedEdges);
  void CollectEquivalenceClassMembersOfHeadSeeds(const std::vector<RefDefPair>& in,
                                                 std::vector<RefDefPair>& out);
  void CollectLoneEdgesAtOpenProfileVertices(const std::vector<RefDefPair>& in,
                                             std::vector<RefDefPair>& out);
  void CollectInstancedSeeds(const std::vector<RefDefPair>& in, std::vector<RefDefPair>& out);
  // `result` is cleared whenever a configure result is set.
  bool CheckRelationAdmission(Relation* relation, const RefDefPair* seed, bool& result);
  bool ProcessRelationData(Relation* relation, const RefDefPair* seed);
  void ProcessSymmetricRelationFacePairs(Relation* relation, ConfigureFoundData& record);
  void ProcessProfileSymmetricRelationPairs(Relation* relation, ConfigureFoundData& record);
  void ProcessRelationEndDataMoving(ReferenceBase* reference);
  void ProcessRelationEndDataMovingPreference(ReferenceBase* reference);
  // Drops the unders that lie in the blend's own rigid feature.
  void FilterRigidFeatureUnders(Tag blend, std::vector<Tag>& unders);
  // Every entity lies on a body that carries a coordinate system, all on the same one.
  bool AreEntitiesOnSameCoordinateSystemBody(const std::vector<Tag>& entities);
  // Marks a model object as handed over; false when it was already.
  bool MarkObjectProcessed(const TaggedEntity* object);
  bool IsObjectProcessed(const TaggedEntity* object) const;

  // ---- Locks and angles ----

  void GenerateInternalFreedomRules(const std::vector<RefDefPair>& pairs);
  void GenerateCantedRules(const std::vector<RefDefPair>& pairs, RigidCollections* collections);
  void GenerateTippingRules(const std::vector<RefDefPair>& pairs);
  bool EntityHasRigidRelation(Tag entity);
  bool EntityIsOutsideMasterPatternOccurrence(Tag entity);
  void GenerateSlidePreventionRules(const std::vector<RefDefPair>& pairs);
  void GenerateCoplaxisMemberRules(const std::vector<RefDefPair>& pairs);
  void GenerateAxisLockingRules(const std::vector<RefDefPair>& pairs);
  void GenerateFacePatternSpacingRules(const std::vector<RefDefPair>& pairs);
  bool EntityAxisIsLockable(Tag entity);
  bool EntityIsOnRotationAxis(Tag entity);
  bool FindRotationPointsForAngleRelationEnds(
      Relation* relation, std::map<ReferenceBase*, std::vector<PivotVertexData>>& points,
      const Vec& axisPoint, const Dir& axisDirection);
  bool FindClosestRotationPoint(const std::vector<Tag>& entities, const Vec& axisPoint,
                                const Dir& axisDirection, Reference* end,
                                std::vector<PivotVertexData>& pivots);
  bool FilterPivotsOnRealFaces(std::vector<PivotVertexData>& pivots, const Dir& axisDirection);
  bool GetIntersectionAxisForPlanarAngleRelation(Relation* relation, Vec& point, Dir& direction);
  bool IsIntersectionSignificantForGlobalAxis(Relation* relation, const Vec& axisPoint,
                                              const Dir& axisDirection);
  bool GetFaceAngleAboutAxis(Tag face, EntityClass geometryClass, const Vec& axisPoint,
                             const Dir& axisDirection, double& angle);
  bool GetMovingSupportingReferences(const RelationEndData& endData,
                                     std::vector<ReferenceBase*>& references);
  bool MovePivotPointsToCylinderAxes(const std::vector<PivotVertexData>& in, const Vec& axisPoint,
                                     const Dir& axisDirection, std::vector<PivotVertexData>& out);
  bool DefinePlanarAngleConnectorRules(Relation* relation);
  void DefinePlanarAngleRotationRules(Relation* relation);
  void DefinePlanarAngleRulesForLines(Relation* relation);
  void DefinePlanarAngleEndPlaneRules(Relation* relation);
  void DetermineConnectorsToFixForPlanarAngleRelation(Relation* relation, Tag& first, Tag& second,
                                                      double& firstDistance,
                                                      double& secondDistance);
  bool CreatePlanarAngleGlobalRotationAxisRule(Relation* relation, const Vec& axisPoint,
                                               const Vec& axisDirection);
  bool CreatePlanarAngleRotationPointRules(Relation* relation, ReferenceBase* end,
                                           const std::vector<PivotVertexData>& pivots);
  // 0 when it stopped because the rule would not be hard while only hard rules were asked for.
  int ProcessRefDefPairOrthoLocking(const RefDefPair& pair,
                                    const std::map<ZELMOBody, std::vector<Dir>>& bodyDirections,
                                    const std::vector<Dir>& localFrame, bool hardOnly,
                                    std::vector<bool>* usedDirections = nullptr);
  bool ShouldGenerateCantedRule(const RefDefPair& pair);
  bool ShouldGenerateInternalFreedomRule(const RefDefPair& pair);
  // Records the entity of an instance-less pair as considered for slotdog rules.
  bool ShouldGenerateNoSlideRule(const RefDefPair& pair);
  bool ShouldGenerateTippingRule(const RefDefPair& pair, bool isIdenticalClass);

  // ---- Tipping ----

  void RemoveZeroLengthEdgeTippingConditions(std::vector<TippingCondition>& conditions);
  static void FindEdgeContactVertices(Interaction* interaction,
                                      const std::vector<RefDefPair>& first,
                                      const std::vector<RefDefPair>& second,
                                      std::set<Tag>& vertices);
  static bool PreferPivotsWithTippingPoints(Solver* solver, std::vector<PivotVertexData>& pivots);
  static bool RemovePivotsOnReplacedFaces(OperationsManager* operations,
                                          std::vector<PivotVertexData>& pivots);
  RefDefPair& FindIdenticalClassRepresentative(RefDefPair& representative, const RefDefPair& pair);
  bool AllowsTippingByNeighbourRigidity(const RefDefPair& pair);
  bool AllowsTippingInRigidCollections(const RefDefPair& pair);
  bool AllowsTippingInPatterns(const RefDefPair& pair);
  bool AllowsTippingForOperationSeeds(const RefDefPair& pair, bool useClass);
  void CollectTippingConditions(const RefDefPair& seed, std::vector<TippingCondition>& conditions);
  void CollectTippingConditionsForModelEntity(const RefDefPair& seed,
                                              std::vector<TippingCondition>& conditions);
  void CollectTippingConditionsForProfileEntity(const RefDefPair& seed,
                                                std::vector<TippingCondition>& conditions);
  void CollectTippingConditionsForProfileEdge(const RefDefPair& seed,
                                              std::vector<TippingCondition>& conditions);
  void CollectTippingConditionsForProfileVertex(const RefDefPair& seed,
                                                std::vector<TippingCondition>& conditions);
  void CollectTippingConditionsForProfileVirtualVertex(const RefDefPair& seed,
                                                       std::vector<TippingCondition>& conditions);
  void CollectTippingConditionsForProfileVertexClass(const RefDefPair& seed,
                                                     EquivalenceClass* identicalClass,
                                                     std::vector<TippingCondition>& conditions);
  void CollectTippingConditionsForDirectedDistanceEnd(const RefDefPair& seed,
                                                      const std::vector<Relation*>& relations,
                                                      std::vector<TippingCondition>& conditions);
  void CollectTippingConditionsForProfileEdgeClass(const RefDefPair& seed,
                                                   EquivalenceClass* identicalClass,
                                                   std::vector<TippingCondition>& conditions);
  // Sets `offsetChamfer` when a vertex condition meets an offset chamfer of the partner kind.
  void CollectTippingConditionsOfCurveClass(const RefDefPair& seed,
                                            EquivalenceClass* identicalClass,
                                            std::vector<TippingCondition>& conditions,
                                            bool& offsetChamfer);
  bool TippingConditionTouchesSelection(const TippingCondition& condition);
  // Whether the group, the seed or a reference of the seed's class holds a cylinder height.
  bool IsTangentGroupFixedByRigidEntity(const std::vector<RefDefPair>& group,
                                        const RefDefPair& seed, EquivalenceClass* identicalClass);
  void CollectTangentRelations(const RefDefPair& seed, std::vector<Relation*>& relations,
                               bool keepAll);
  void CollectTangentGroups(const RefDefPair& seed, bool keepAll,
                            std::vector<std::vector<RefDefPair>>& relationGroups,
                            std::vector<std::vector<RefDefPair>>& tangentAtEdgeGroups);
  static bool ComputeDualConditionTippingWeights(Interaction* interaction,
                                                 const TippingCondition& first,
                                                 const TippingCondition& second,
                                                 int firstRulePosition, int secondRulePosition,
                                                 double& firstWeight, double& secondWeight);
  static bool TippingEntitiesAreParallel(Tag seed, Tag first, Tag second);
  void UpdateTippingData(TippingUpdateInterface& update);
  void TidyUnusedTippingVirtualVertices();
  void UpdateRigidThicknessFaceResults();
  // False when an equation names a bad relation.
  bool UpdateRelationEquationData(
      const ZELMO::Array<ZELMO::Array<ZELMO::IntegerDoublePair>>& equations);
  bool VertexGetEdgesWithLengthRelations(Tag vertex, std::vector<Tag>& edges);
  bool VirtualVerticesGetDistanceRelatedPair(const RefDefPair& pair,
                                             std::vector<std::vector<Tag>>& groups);
  void CreateTippingConditionRules(TippingCondition* condition, std::vector<ConfigureRule>& rules);
  void CreateVertexTippingRule(const RefDefPair& support, Tag vertex, VirtualVertex* virtualVertex,
                               const std::vector<RefDefPair>& supports,
                               std::vector<ConfigureRule>& rules);
  void ProcessSingleConditionTipping(const RefDefPair& seed, const TippingCondition& condition);
  void ProcessDualConditionTipping(const RefDefPair& seed, const TippingCondition& first,
                                   const TippingCondition& second);
  void ProcessTangentVertexTipping(const RefDefPair& seed, const TippingCondition& condition);
  // The rotation point to use, 0 for none.
  Tag ProcessLiftRotationPoint(Tag seed, Tag neighbour, Tag defaultEntity,
                               const std::set<Tag>& handled);
  void ProcessTangentCircles(Tag seed, Tag entity, const std::vector<Tag>& circles,
                             std::vector<Tag>& out);
  void SetupRotationPointVertex(PivotVertexData& pivot, const std::set<Tag>& inside,
                                bool unrecorded, int& vertex, VirtualVertex*& virtualVertex,
                                std::vector<RefDefPair>& outsidePairs, ResultType& result);
  bool SetupRotationPointBetweenEntities(RefDefPair pair, const std::vector<Tag>& first,
                                         const std::vector<Tag>& second, int& vertex,
                                         std::vector<RefDefPair>& outsidePairs,
                                         VirtualVertex*& virtualVertex, ResultType& result);

  // ---- Patterns and mirrors ----

  bool AddConnectedMirrorData(const RefDefPair& pair, bool rigid, std::vector<RefDefPair>* next);
  void AddConnectedNonStructureMirrorData(const RefDefPair& pair);
  void AddConnectedStructureMirrorData(const RefDefPair& pair);
  bool AddConnectedEquivalenceClassData(const RefDefPair& pair);
  void AddConnectedPatternData(Tag entity, bool rigid, std::vector<RefDefPair>* next);
  void AddConnectedPatternPositionData(
      const std::set<PatternPosition, PatternPositionLessThan>& positions, bool rigid,
      std::vector<RefDefPair>* next);
  void AddConnectedPatternObjectData(Tag entity, const std::vector<Pattern*>& patterns, bool rigid,
                                     std::vector<RefDefPair>* next);
  // The number of positions in the set.
  int GetPatternPositionsOfFace(Tag face,
                                std::set<PatternPosition, PatternPositionLessThan>& positions,
                                std::vector<Pattern*>& wholePatterns, bool includeIgnored);
  bool FindFaceOccurrenceInPattern(Pattern* pattern, Tag face, int& occurrence, int& faceIndex,
                                   bool includeIgnored);
  bool IsPatternDirectionReference(Tag face, Pattern* pattern);
  int GetOccurrenceIndexOfChildPattern(Pattern* parent, Pattern* child);
  bool GetPatternPositionInPattern(Pattern* pattern, Tag face, PatternPosition& position);
  int GetDependentPatternPositions(const PatternPosition& position,
                                   std::set<PatternPosition, PatternPositionLessThan>& positions);
  Pattern* GetPatternOfImpliedNCSRPF(Tag feature);
  int GetPatternStarMasterOccurrence(const PatternPosition& position);
  void CreatePatternRuleClusters(Pattern* pattern, StructureObject* parent);
  void AddPatternDirectionRules(const RectangularPattern& grid);
  void AddPatternCornerOccurrenceRules(Pattern* pattern, const RectangularPattern& grid);
  void AddPatternSpacingRules(Pattern* pattern, const EntityPatternStarBase& star);
  void ProcessPattern(Pattern* pattern, Tag entity, int faceIndex, bool rigidOnly,
                      std::vector<RefDefPair>* collected, Pattern* parent = nullptr);
  void ProcessRigidPatternOccurrences(Pattern* pattern, Tag entity, int faceIndex, bool rigidOnly,
                                      std::vector<RefDefPair>* collected,
                                      Pattern* parent = nullptr);
  void ProcessNonRigidPattern(Pattern* pattern, Tag entity, int& faceIndex, bool rigidOnly,
                              std::vector<RefDefPair>* collected, Pattern* parent = nullptr);
  // False when the position was processed before.
  bool ProcessFacePatternPosition(const PatternPosition& position);
  // Drop from the lists what was handed over before, and remember the rest.
  void RemoveProcessedStructureMirrorDataForSolver(
      std::vector<std::pair<Mirror*, std::pair<std::vector<Reference*>, std::vector<Reference*>>>>&
          symmetries,
      std::vector<std::vector<Reference*>>& groups);
  void RemoveProcessedStructureMirrorDataForBehaviourGraph(
      std::vector<std::pair<Mirror*, std::pair<std::vector<Reference*>, std::vector<Reference*>>>>&
          symmetries,
      std::vector<Mirror*>& mirrors, std::vector<std::vector<Reference*>>& groups);

  // ---- Features ----

  bool GenerateSlotdogRules(const Slotdog& slotdog);
  bool GenerateSlotdogParallelRule(const Slotdog& slotdog);
  void GenerateRPFCsysRules(Tag coordinateSystem, Tag under, int index);
  void GenerateKeepRigidFeatureUnderRule(Tag under, Tag feature);
  void GenerateRibbonBreakers(const std::set<Tag>& entities);
  // False when the relationship finder reported an error.
  bool FindGeometricMirrors();
  // False when a reference is missing or a feature of the entity could not be processed. Each
  // entity is examined once, and answers the same when asked again.
  bool AddConnectedComplexProceduralFeatureData(Tag entity);
  bool AddConnectedDependentCPFData(Tag entity);
  bool AddConnectedPlateConstructionCPFData(Tag entity);
  bool AddAllCPFsThatShareSeedGeometry(Tag entity);
  bool AddConnectedBodyCoordinateSystem(const RefDefPair& pair, std::vector<RefDefPair>* next);
  void AddConnectedRPFData(Tag entity);
  void AddConnectedRPFDataFromTopology(Tag entity, std::vector<RefDefPair>* next);
  void AddConnectedRPFDataFromConnectedCSys(const RefDefPair& pair, std::vector<RefDefPair>* next);
  void AddDNMToFeatureUnderSet(int version, Tag feature, Tag under);
  void IsCPFAbleToMove(Tag feature, bool& ableToMove);
  void ExtendCPFsAbleToMove(std::set<Tag>& features);
  // False only when the callback failed, made an unexpected object or its equations were
  // refused; the configure result holds the reason.
  bool ProcessComplexProceduralFeatureData(Tag feature);
  void ProcessCPFForPlateWidth(Tag feature);
  void ProcessDependentVirtualVertices(Tag entity, const std::vector<Tag>& entities);
  // Appends each group's entities to `out`, marks them selected or scaled as `seed` is, and hands
  // the groups to the solver as rigid groups: one headed by `seed` or, when it is a seed of the
  // operation itself, one per group of two or more.
  void ProcessEffectivelyScaledEntities(const RefDefPair& seed,
                                        const std::vector<std::vector<Tag>>& groups,
                                        std::vector<RefDefPair>& out);
  void ProcessRigidProceduralFeatureData(Tag feature);
  void RecordPlateWidthThicknessFace(Tag face, bool flag);
  void RedefineRuleInSolver(const ConfigureRule& rule);
  static bool JointRadiusEqualsFaceRadius(Interaction* interaction, Tag joint, Tag face);
  static bool RelationDirectionsAreCompatible(const Dir& first, Object* object, const Dir& second);
  // False, with the configure aborted (91), when an abort was asked for.
  bool SetPlatesChangingRadius();
  void SetRecreateFeatures(const std::set<Tag>& features);
  void SetupRPFUnderFace(Tag face, Tag feature, bool noUnderRules);

  // ---- Sheet metal ----

  void FindPlateWidthConfigurationForAdjacentEndCaps(Tag first, Tag second,
                                                     PlateWidthConfiguration& configuration);
  void FindPlateWidthConfigurationsForEndCap(Tag feature, Tag endCap,
                                             std::vector<PlateWidthConfiguration>& configurations);
  Tag FindPlateWidthThicknessFace(Tag endCap, Tag feature);
  bool AddConnectedSheetMetalData(const RefDefPair& pair, bool rigidOnly,
                                  std::vector<RefDefPair>* next);
  bool AddConnectedLayerFaceData(Tag face, std::vector<RefDefPair>* next);
  bool AddConnectedThicknessFaceData(Tag face);
  bool AddConnectedConnectorData(Tag connector);
  void AddConnectedPlateConstructionData(const RefDefPair& healPlane,
                                         PlateConstruction* construction);
  bool AddConnectedWrapCutData(Tag face);
  void AddConnectedCornerData(Tag face);
  void AddConnectedCoincidentThicknessFaces(Tag face, Tag plate);
  void AddConnectedRigidContourFlangePlates(Tag plate, std::vector<Tag>& plates);
  void AddContourFlangeBendConstructionLinks(BendConstruction* construction, bool& standalone);
  void AddContourFlangeBendConstructionLink(ContourFlange* flange, BendConstruction* construction,
                                            int column, int row, int otherColumn);
  void AddContourFlangeHealPlaneLinks(RefDefPair healPlane, Tag plate, Tag connector,
                                      bool& standalone);
  // `row` is the plate row of the position (-1 for a column's base plate), `bendRow` the row of
  // the bend that the heal plane belongs to.
  void AddContourFlangeHealPlaneLink(ContourFlange* flange, Tag healPlane, int column, int row,
                                     int bendRow, int otherColumn);
  // One column link of the two entities, once per configure: the found-data array would take a
  // repeated one twice.
  void AddContourFlangeColumnLink(ContourFlange* flange, Tag first, Tag second, int column);
  void AddDNMToPlate(Tag plate);
  // The general-corner rows of the connector's bend feature, each once.
  void AddConnectedGeneralCornerRows(Tag connector, Tag feature);
  bool PlateTakesPartInCorner(Tag plate, Corner* corner) const;
  bool GetBendEndCapsForCPF(Tag feature, std::set<Tag>& endCaps, Dir& direction);
  bool IsPlateWidthThicknessFace(Tag face);
  void GetRigidContourFlangePlatesFromColumnBasePlate(Tag basePlate,
                                                      std::pair<ContourFlange*, int> column,
                                                      std::vector<Tag>& plates, int& outColumn);
  void GetRigidContourFlangePlatesFromColumnPlate(Tag plate, const ContourFlangeCell& cell,
                                                  std::vector<Tag>& plates, int& outColumn);
  bool IsDirectionNormalToContourFlangePlane(ContourFlange* flange, const Dir& direction);
  void SetColumnNeighboursInSolver(const MovedColumns& moved);
  // Whether the pending operation changes that column of a flange of edit type 1.
  bool IsChangingContourFlangeColumn(ContourFlange* flange, int column) const;
  void SetColumnNeighboursInSolverForContourFlange(ContourFlange* flange,
                                                   const std::set<int>& columns);
  void CreateThicknessFaceRigidToPlateRules(const std::vector<Tag>& faces, Tag plate);
  void CreateThicknessFaceRigidToConnectorRules(const std::vector<Tag>& faces);
  void DefineFullWidthPlateRules(const PlateWidthConfiguration& configuration);
  // The first output is the column-0 side, each (inner, outer).
  void DetermineContourFlangeBendConstructionEntitiesToLinkToOtherColumn(
      ContourFlange* flange, BendConstruction* construction, int column, int row, int otherColumn,
      std::pair<Tag, Tag>& first, std::pair<Tag, Tag>& second);
  void DetermineRowEditContourFlangePositionsForHealPlanePlateConnectorPair(
      Tag plate, Tag connector, std::vector<ContourFlangeCell>& positions, std::vector<int>& rows,
      bool& standalone);
  void DetermineContourFlangesForTopRowThicknessRigidityDecision(
      const std::vector<Tag>& faces, std::set<ContourFlange*, TaggedEntityPtrLessThan>& flanges,
      ThicknessFacesRigidity& decision);
  bool DetermineContourFlangeColumnTopRowPurity(ContourFlange* flange, int column, Tag plate,
                                                ThicknessFacesRigidity& decision);
  bool DoesContourFlangePlateHaveNonCFThicknessFaces(Tag plate,
                                                     const std::vector<ContourFlangeCell>& cells);
  void DetermineContourFlangeEvaluationStates();
  // The steps of the first pass over the flanges for an evaluate.
  TaggedSet<Object> CollectContourFlangeEvaluationObjects();
  void EvaluateContourFlangesOfObject(Object* object, ContourFlangeEvaluationStates& states);
  Tag EvaluationPlateOfEntity(Tag entity);
  void EvaluateFlangesOnBasePlate(Tag plate, ContourFlangeObjectEvaluation& evaluation,
                                  ContourFlangeEvaluationStates& states);
  void EvaluateFlangesOfPlate(Tag plate, ContourFlangeObjectEvaluation& evaluation,
                              ContourFlangeEvaluationStates& states);
  // Settles a flange that the first pass left moving whole, from the relations of the flanges it
  // meets at its end columns.
  ContourFlangeEditType DetermineEvaluationStateForContourFlange(
      ContourFlange* flange, ContourFlangeEvaluationStates& states);
  // The references of a changed relation or class that reach plates; false for an object that
  // contributes nothing. Records the direction of a relation whose third reference is fixed.
  bool CollectEvaluationReferences(Object* object, TaggedMap<Object, Dir>& relationDirections,
                                   std::vector<RefDefPair>& references);
  void ProcessConnectorData(Tag connector);
  void ProcessPlateData(Tag plate);
  // True when processed before or its record reached the solver.
  bool ProcessContourFlangePosition(const ContourFlangeCell& position);
  // A negative column stands for the whole flange.
  void ProcessRigidContourFlangePlates(ContourFlange* flange, const std::vector<Tag>& plates,
                                       int column);
  // False when no decision could be made or a column decision failed.
  bool ProcessThicknessFaces(const std::vector<Tag>& faces, Tag plate);
  // Decides the rigidity of the top-row thickness faces of the flanges and files it on each of
  // them: the flanges' edit types first, then their top rows column by column.
  bool DecideTopRowThicknessFacesRigidity(const TaggedSet<ContourFlange>& flanges,
                                          ThicknessFacesRigidity& decision);
  // Rigid for the first flange edited by column or whole, not rigid for one not edited, in the
  // order of the set; else not decided.
  ThicknessFacesRigidity ThicknessFacesRigidityOfEditTypes(const TaggedSet<ContourFlange>& flanges);
  // Rigid unless a column's top row says otherwise; not rigid wins, and a failed column ends the
  // look.
  bool DecideThicknessFacesRigidityByTopRowColumns(const TaggedSet<ContourFlange>& flanges,
                                                   ThicknessFacesRigidity& decision);
  // Whether a dependent complex feature or a corner holds any of the faces.
  bool AreThicknessFacesHeldByFeatureOrCorner(const std::vector<Tag>& faces);
  // Files the faces in the solver, the behaviour graph and the unit results as the decision
  // says. False for a decision that was never made.
  bool RecordThicknessFacesRigidity(const std::vector<Tag>& faces, Tag plate,
                                    ThicknessFacesRigidity decision);
  void ProcessVirtualVertex(VirtualVertex* vertex, bool toSolver);
  // 1 when processed (or before), 0 on failure.
  int ProcessWrapCut(WrapCut* wrapCut);
  bool ShouldAddDNMToContourFlangePlatePosition(const ContourFlangeCell& position);
  bool ShouldAddDNMToContourFlangeBendPosition(ContourFlange* flange, int column, Tag bend);
  // Processes the bend's complex procedural feature as a side effect.
  bool ShouldLinkContourFlangeBendHealPlaneToOtherColumn(ContourFlange* flange, Tag entity,
                                                         bool order, int plateRow, int bendRow,
                                                         int column, Tag& first, Tag& second);

  // ---- Profiles and detach mode ----

  // On false the configure result is set.
  bool GetAndValidateDetachSelectionEdges(Tag vertex, const std::set<Tag>& edges,
                                          std::vector<Tag>& out);
  bool FindDetachModeTangentEdge(Tag edge, Tag farVertex, Relation*& relation, Tag& tangent);
  // A selected point tied to the centre of the circle or ellipse edge: coincident with its centre
  // or concentric with its boundary. The relation is given out.
  bool IsPointOnEdgeCentre(Tag point, Tag edge, Relation*& relation);
  bool AddAdaptiveLiftInitialChecks(const RefDefPair& pair);
  bool AddAdaptiveLiftRigidGroups(const RefDefPair& pair, std::vector<RefDefPair>& out);
  bool AddDetachModeData();
  bool AddDetachModeVertexData(Tag vertex, const std::set<Tag>& entities,
                               const std::map<Tag, std::set<Tag>>& detachEdges);
  bool AddDetachModeCurveData(Tag entity);
  void AddCircleOrBcurveDefiningEnds(Tag vertex, Tag edge, Tag farVertex,
                                     VirtualVertex* virtualVertex, Tag tangentEdge);
  void GetRigidEntitiesBasedOnDimensions(const RefDefPair& seed,
                                         std::vector<std::vector<Tag>>& groups);
  bool GetRigidEntitiesFromConnectedProfileEntities(const RefDefPair& seed,
                                                    std::vector<std::vector<Tag>>& groups);
  bool AddProfileEntityData(const RefDefPair& pair, std::vector<RefDefPair>& pairs);
  void AddProfileCurveHeightData(Tag edge);
  void AddProfileArcHeightRule(Tag edge);
  bool AddProfileBcurveHeightConstruction(Tag edge);
  // The edges of the other members of the pair's same-axis and same-centre parent classes that
  // are tangent to an arc or B-curve; they are scaled with the pair as one group.
  void AddTangentCirclesOfAxisClasses(const RefDefPair& pair, std::vector<RefDefPair>& pairs);
  // The two vertices of an edge seed that a distance dimension joins.
  bool GetRigidEntitiesFromEdgeVertices(const RefDefPair& seed,
                                        std::vector<std::vector<Tag>>& groups);
  // Two virtual points on the seed that a distance dimension joins.
  bool GetRigidEntitiesFromVirtualVertices(const RefDefPair& seed,
                                           std::vector<std::vector<Tag>>& groups);
  // The continuity that the point's equal-direction and equal-curvature relations to its owner
  // ask for, under the point's index.
  void AddG1G2IndicesFromCurvePoint(ReferenceBase* owner, ReferenceBase* point, int index,
                                    DimSysUserCurveData& data);
  void AddVertexPatternsForFacePattern(Pattern* pattern, const std::vector<Reference*>& faces,
                                       int faceIndex, std::vector<std::vector<Tag>>& groups);
  void AddG1G2IndicesFromControlPoint(ControlPoint* point, DimSysUserCurveData& data);
  void AddG1G2IndicesFromInterpolationPoint(InterpolationPoint* point, DimSysUserCurveData& data);
  // The checks and edges of a selected point, for CollectAndValidateDetachModeData. False when
  // the point cannot be detached; the configure result says why.
  bool IsDetachPointFreeOfUsers(Tag point);
  bool CollectDetachPointEdges(Tag point, std::vector<Relation*>& relations, std::set<Tag>& edges);
  bool CollectAndValidateDetachModeData(std::vector<Tag>& vertices,
                                        std::vector<Relation*>& relations, std::set<Tag>& edges,
                                        std::map<Tag, std::set<Tag>>& detachEdges,
                                        std::set<Tag>& curveEdges, std::set<Tag>& offsetBaseEdges,
                                        std::vector<Tag>& offsetLinkedEdges);
  void CollectAndPassProfileBcurveHeightEdges(const std::vector<RefDefPair>& seeds);
  // True when exactly two defining ends were found.
  bool ComputeDefiningEndsForProfileEdge(Tag edge, std::vector<Tag>& ends);
  void CollectAdditionalAttachedEntitiesForPivotVertex(PivotVertexData& pivot,
                                                       const std::set<Tag>& leaveOut);
  void CollectAllRPFEntities(Tag feature, std::vector<RefDefPair>& pairs);
  void RefDefPairGetIdenticalRefDefPairs(const RefDefPair& pair, std::vector<RefDefPair>& pairs);
  void ProfileEntityGetTangentEntities(Tag edge, bool geometricFind, std::vector<Tag>& entities,
                                       std::map<Tag, std::vector<Tag>>* byVertex = nullptr,
                                       int* count = nullptr);
  bool ProfileVertexGetTangentEntities(Tag vertex, std::set<Tag>* entities = nullptr);
  void ProfileEntityGetTangentRelationsAtVertex(Tag entity, Tag vertex,
                                                std::vector<Relation*>& relations);
  int ProfileRelationGetTangentVertices(Relation* relation, std::vector<Tag>& vertices,
                                        std::vector<std::pair<Tag, Tag>>* pairs = nullptr);
  std::vector<Tag> ProfileEntityGetGeometricallyRelatedEntities(Tag entity,
                                                                GeometricFindRelationshipType type);
  void ProfileEntityGetOffsetRelations(const RefDefPair& pair, EquivalenceClass* identicalClass,
                                       std::vector<Relation*>& relations);
  bool ProfileEntityIsOnSeededOffsetSide(Tag entity, Relation* offsetRelation = nullptr);
  void ProfileRelationGetSymmetricPairs(Relation* relation, std::vector<std::pair<Tag, Tag>>& pairs,
                                        bool addMirroredVertices);
  int ProfileSymmetricRelationsGet(Tag first, Tag second, const RefDefPair* third = nullptr,
                                   std::vector<Relation*>* relations = nullptr);
  int ProfileEdgeGetDefiningEnds(Tag edge, std::vector<Tag>& ends);
  bool ProfileEdgeCheckSingleDefiningEnd(Tag edge, const std::vector<Tag>& endVertices,
                                         std::pair<Tag, Tag>& ends);
  bool ProfileVertexIsUsedInCylinderHeightConstruction(Tag vertex);
  bool ProfileVertexIsUsedInProfileBcurveHeightConstruction(Tag vertex);
  bool ProfileVertexUsedInHeightConstruction(Tag vertex);
  bool ProfileVirtualVertexIsUsedInHeightConstruction(VirtualVertex* vertex);
  void ProfileEdgeEndCollectScaledEntities(Tag edge, Tag vertex, const std::vector<Tag>& tangents,
                                           std::vector<Tag>& group);
  void ProfileEdgeCollectScaledEntities(Tag edge, const std::vector<Tag>& tangents,
                                        std::vector<std::vector<Tag>>& groups);
  bool ShouldAddProfileBcurveHeightConstruction(Tag edge);
  bool ShouldAddRelationAsRigidGroups(Relation* relation);
  bool ShouldFixProfileRelation(Relation* relation);
  bool ShouldMakeProfileVertexRigidToEdge(Tag vertex, Tag edge, bool flag);
  bool ShouldTipAtFarTangentVertex(Tag vertex, Tag edge, bool flag);
  bool ShouldTipAtProfileVertex(const RefDefPair& pair, Tag vertex, Instance* instance);
  // The identical class that holds the pair (as a redundant pair, or through its reference), or
  // null; a class whose head is not the pair's member counts only while that membership holds.
  EquivalenceClass* FindUnrelaxedIdenticalClass(const RefDefPair& pair,
                                                ReferenceBase** member = nullptr);
  // During a rotating drag: the entity (cylinder, cone, torus, line or circle) has its axis on
  // the rotation axis.
  bool EntityAxisIsOnRotationAxis(Tag entity);

  // ---- Cylinder stretch ----

  // Decided once per face and cached; each given out receives the record's field when true.
  bool IsStretchableCylinder(Tag face, Tag* drivingEdge = nullptr, Tag* hingeEdge = nullptr,
                             std::vector<Tag>* heightVertices = nullptr);
  // The cached answer only; false for a face without a record.
  bool IsKnownStretchableCylinder(Tag face, Tag* drivingEdge = nullptr, Tag* hingeEdge = nullptr,
                                  std::vector<Tag>* heightVertices = nullptr);
  // The decision, made once: the record gets the edges and the sweep as they are found.
  bool DecideStretchableCylinder(Tag face, StretchCylinderRecord& record);
  bool GetStretchCylinderEdgesAndAngle(Tag face, Tag& drivingEdge, Tag& hingeEdge,
                                       double& sweepAngle);
  bool GetStretchCylinderHeightVertices(Tag face, Tag drivingEdge, Tag hingeEdge,
                                        std::vector<Tag>& vertices);
  bool IsVertexUsedInCylinderHeightConstruction(Tag entity);
  bool IsVirtualVertexCreatedByConfigure(VirtualVertex* vertex);
  bool IsNeighbourOfStretchableCylinder(Tag face);
  bool IncludesStretchableCylinder(const std::vector<RefDefPair>& pairs, const RefDefPair& extra,
                                   EquivalenceClass* equivalenceClass);
  // Appends the face's selected straight edges, then those shared with a selected cylinder
  // tangent to it; answers the count.
  int CountSelectedCylinderHeightEdges(Tag face, std::vector<Tag>& edges);
  // Once per stretchable face, deciding it first when needed: its classes and relations, its
  // purity and the points that hold its height.
  void DefineCylinderHeightConstruction(Tag face);

  // ---- Test members ----

  void TestPreventTippingBehaviour(const ConfigureRule& rule) { PreventTippingBehaviour(rule); }
  bool TestAddFoundData(const ConfigureFoundData& record) { return AddFoundData(record); }
  void TestAddRadiusChangingPlatesFromGeometricFind(Tag entity, std::set<Tag>& plates) {
    AddRadiusChangingPlatesFromGeometricFind(entity, plates);
  }
  void TestAddRadiusChangingPlatesFromModelData(Tag face, std::set<Tag>& plates) {
    AddRadiusChangingPlatesFromModelData(face, plates);
  }
  void TestAddRadiusChangingPlatesFromFramework(Tag entity, std::set<Tag>& plates) {
    AddRadiusChangingPlatesFromFramework(entity, plates);
  }
  bool TestAddRule(const ConfigureRule& rule, int* position = nullptr, bool* redundant = nullptr) {
    return AddRule(rule, position, redundant);
  }
  void TestAddRuleToSolver(const ConfigureRule& rule) { AddRuleToSolver(rule); }
  bool TestAddSupportsFromConnector(Connector* connector) {
    return AddSupportsFromConnector(connector);
  }
  bool TestAddSupportsFromPlateDirectionGeometry(Plate2* plate) {
    return AddSupportsFromPlateDirectionGeometry(plate);
  }
  void TestCollectTippingConditions(const RefDefPair& seed,
                                    std::vector<TippingCondition>& conditions) {
    CollectTippingConditions(seed, conditions);
  }
  bool TestDefineRuleCluster(ConfigureRuleCluster* cluster) { return DefineRuleCluster(cluster); }
  void TestDetermineConnectorsToFixForPlanarAngleRelation(Relation* relation, Tag& first,
                                                          Tag& second, double& firstDistance,
                                                          double& secondDistance) {
    DetermineConnectorsToFixForPlanarAngleRelation(relation, first, second, firstDistance,
                                                   secondDistance);
  }
  void TestDetermineContourFlangeBendConstructionEntitiesToLinkToOtherColumn(
      ContourFlange* flange, BendConstruction* construction, int column, int row, int otherColumn,
      std::pair<Tag, Tag>& first, std::pair<Tag, Tag>& second) {
    DetermineContourFlangeBendConstructionEntitiesToLinkToOtherColumn(
        flange, construction, column, row, otherColumn, first, second);
  }
  void TestDetermineContourFlangesForTopRowThicknessRigidityDecision(
      const std::vector<Tag>& faces, std::set<ContourFlange*, TaggedEntityPtrLessThan>& flanges,
      ThicknessFacesRigidity& decision) {
    DetermineContourFlangesForTopRowThicknessRigidityDecision(faces, flanges, decision);
  }
  void TestDetermineRowEditContourFlangePositionsForHealPlanePlateConnectorPair(
      Tag plate, Tag connector, std::vector<ContourFlangeCell>& positions, std::vector<int>& rows,
      bool& standalone) {
    DetermineRowEditContourFlangePositionsForHealPlanePlateConnectorPair(
        plate, connector, positions, rows, standalone);
  }
  void TestProcessCPFForPlateWidth(Tag feature) { ProcessCPFForPlateWidth(feature); }
  void TestProcessConnectorData(Tag connector) { ProcessConnectorData(connector); }
  void TestProcessPlateData(Tag plate) { ProcessPlateData(plate); }
  bool TestShouldGenerateCantedRule(const RefDefPair& pair) {
    return ShouldGenerateCantedRule(pair);
  }
  bool TestShouldGenerateInternalFreedomRule(const RefDefPair& pair) {
    return ShouldGenerateInternalFreedomRule(pair);
  }
  bool TestShouldGenerateTippingRule(const RefDefPair& pair, bool isIdenticalClass) {
    return ShouldGenerateTippingRule(pair, isIdenticalClass);
  }
  bool TestShouldAddProfileBcurveHeightConstruction(Tag edge) {
    return ShouldAddProfileBcurveHeightConstruction(edge);
  }
  bool TestShouldAddDNMToContourFlangePlatePosition(const ContourFlangeCell& position) {
    return ShouldAddDNMToContourFlangePlatePosition(position);
  }
  bool TestShouldLinkContourFlangeBendHealPlaneToOtherColumn(ContourFlange* flange, Tag entity,
                                                             bool order, int plateRow, int bendRow,
                                                             int column, Tag& first, Tag& second) {
    return ShouldLinkContourFlangeBendHealPlaneToOtherColumn(flange, entity, order, plateRow,
                                                             bendRow, column, first, second);
  }
  bool TestSetPlatesChangingRadius() { return SetPlatesChangingRadius(); }
  void TestSetRecreateFeatures(const std::set<Tag>& features) { SetRecreateFeatures(features); }
  bool TestAddAdaptiveLiftInitialChecks(const RefDefPair& pair) {
    return AddAdaptiveLiftInitialChecks(pair);
  }
  bool TestAddConnectedComplexProceduralFeatureData(Tag entity) {
    return AddConnectedComplexProceduralFeatureData(entity);
  }
  void TestAddConnectedEllipseKeepShapeConstruction(Tag entity) {
    AddConnectedEllipseKeepShapeConstruction(entity);
  }
  bool TestAddConnectedMirrorData(const RefDefPair& pair, bool rigid,
                                  std::vector<RefDefPair>* next) {
    return AddConnectedMirrorData(pair, rigid, next);
  }
  void TestAddConnectedTopologicalDataFromEdgeOrVertex(Tag entity) {
    AddConnectedTopologicalDataFromEdgeOrVertex(entity);
  }
  void TestAddContourFlangeBendConstructionLinks(BendConstruction* construction, bool& standalone) {
    AddContourFlangeBendConstructionLinks(construction, standalone);
  }
  void TestAddContourFlangeHealPlaneLinks(const RefDefPair& healPlane, Tag plate, Tag connector,
                                          bool& standalone) {
    AddContourFlangeHealPlaneLinks(healPlane, plate, connector, standalone);
  }
  bool TestEntityAxisIsLockable(Tag entity) { return EntityAxisIsLockable(entity); }
  bool TestEquivalentECRelationExists(Relation* relation) {
    return EquivalentECRelationExists(relation);
  }
  bool TestExcludeThicknessFacesBecauseCPFUnder(const std::vector<Tag>& faces) {
    return ExcludeThicknessFacesBecauseCPFUnder(faces);
  }
  bool TestFindClosestRotationPoint(const std::vector<Tag>& entities, const Vec& axisPoint,
                                    const Dir& axisDirection, Reference* end,
                                    std::vector<PivotVertexData>& pivots) {
    return FindClosestRotationPoint(entities, axisPoint, axisDirection, end, pivots);
  }
  void TestFindPlateWidthConfigurationForAdjacentEndCaps(Tag first, Tag second,
                                                         PlateWidthConfiguration& configuration) {
    FindPlateWidthConfigurationForAdjacentEndCaps(first, second, configuration);
  }
  bool TestGetBendEndCapsForCPF(Tag feature, std::set<Tag>& endCaps, Dir& direction) {
    return GetBendEndCapsForCPF(feature, endCaps, direction);
  }
  bool TestGetIntersectionAxisForPlanarAngleRelation(Relation* relation, Vec& point,
                                                     Dir& direction) {
    return GetIntersectionAxisForPlanarAngleRelation(relation, point, direction);
  }
  void TestGetRigidContourFlangePlatesFromColumnBasePlate(Tag basePlate,
                                                          std::pair<ContourFlange*, int> column,
                                                          std::vector<Tag>& plates,
                                                          int& outColumn) {
    GetRigidContourFlangePlatesFromColumnBasePlate(basePlate, column, plates, outColumn);
  }
  void TestGetRigidContourFlangePlatesFromColumnPlate(Tag plate, const ContourFlangeCell& cell,
                                                      std::vector<Tag>& plates, int& outColumn) {
    GetRigidContourFlangePlatesFromColumnPlate(plate, cell, plates, outColumn);
  }
  void TestGetRigidEntitiesBasedOnDimensions(const RefDefPair& seed,
                                             std::vector<std::vector<Tag>>& groups) {
    GetRigidEntitiesBasedOnDimensions(seed, groups);
  }
  bool TestIsIntersectionSignificantForGlobalAxis(Relation* relation, const Vec& axisPoint,
                                                  const Dir& axisDirection) {
    return IsIntersectionSignificantForGlobalAxis(relation, axisPoint, axisDirection);
  }
  // The purity manager's test members of the same names.
  bool TestEntityIsImpure(Tag entity, Tag plate, bool allowSupportedEnds, bool checkBoundary);
  std::set<Tag>& TestGetProcessedForDependentBlends();
  std::set<Tag> TestGetProcessedForPureExpansion();
  PureConnectionSearcher& TestGetPureConnectionSearcher();
  bool TestIsPureZELMOEntity(Tag entity, bool includeFound, Object* ignored,
                             bool checkDependentBlends, Tag plate, bool allowSupportedEnds,
                             bool checkBoundary, bool allowPureConnections);
  bool TestIsPureZELMOEntityObjectCheck(Tag entity, bool includeFound);
  void TestProfileVertexGetEquivalentPurityEntities(Tag vertex, std::vector<Tag>& entities);
  void TestUpdateDependentChamferData(Tag entity, std::vector<Tag>& reached);

  RefDefPairSet& TestGetAbleToMoveRdps() { return driver_.ableToMoveRdps; }
  std::set<Tag>& TestGetAllPureFaces() { return driver_.allPureFaces; }
  BehaviourGraph* TestGetBehaviourGraph() const { return GetBehaviourGraph(); }
  std::map<Tag, std::pair<std::set<Tag>, Dir>>& TestGetBendEndCapsMap() {
    return sheetMetal_.bendEndCaps;
  }
  std::map<ContourFlange*, ThicknessFacesRigidity, TaggedEntityPtrLessThan>&
  TestGetCFTopRowThicnessFacesRigidToPlatesMap() {
    return sheetMetal_.topRowThicknessFacesRigidity;
  }
  std::vector<ConfigureRule>& TestGetConfigureRuleVector() { return rules_.rules.GetRuleVector(); }
  RefDefPairSet& TestGetConfiguredRdps() { return driver_.configuredRdps; }
  const std::map<ConfigureConnectionArray::ContourFlangeKey, ConfigureConnection*,
                 ConfigureConnectionArray::KeyLessThan>&
  TestGetContourFlangeConfigureConnections();
  const std::vector<ConfigureRuleCluster*>& TestGetDefinedRuleClusters() const;
  RefDefPairSet TestGetEffectivelyScaledEntities() const { return effectivelyScaledPairs_; }
  std::set<Tag> TestGetEffectivelySelectedEntities() const;
  std::map<Pattern*, std::set<PatternPosition, PatternPositionLessThan>, TaggedEntityPtrLessThan>
  TestGetFacePatternPositionsProcessed() const {
    return patterns_.facePatternPositionsProcessed;
  }
  OffsetDataArray& TestGetOffsetDataArray() { return GetOffsetData(); }
  std::map<std::pair<int, int>, PlateWidthConfiguration>& TestGetPlateWidthConfigurations() {
    return sheetMetal_.plateWidthConfigurations;
  }
  std::map<Tag, bool>& TestGetPlateWidthThicknessFaces() {
    return sheetMetal_.plateWidthThicknessFaces;
  }
  const std::set<Tag>& TestGetProcessedCPFs() const { return features_.processedCPFs; }
  std::set<Tag>& TestGetProcessedCPFsForPlateWidth() {
    return sheetMetal_.processedCPFsForPlateWidth;
  }
  std::map<Corner*, std::set<int>, TaggedEntityPtrLessThan>& TestGetProcessedCornerLevels() {
    return sheetMetal_.processedCornerLevels;
  }
  const std::set<Corner*, TaggedEntityPtrLessThan>& TestGetProcessedCornersForThicknessFaces()
      const {
    return sheetMetal_.processedCornersForThicknessFaces;
  }
  const std::set<Corner*, TaggedEntityPtrLessThan>& TestGetProcessedCorners() const {
    return sheetMetal_.processedCorners;
  }
  const RefDefPairSet& TestGetProcessedForExpandData() const {
    return expansion_.processedForExpandData;
  }
  RefDefPairSet& TestGetProcessedRefsForRigidExpansion() {
    return expansion_.processedRefsForRigidExpansion;
  }
  PurityManager& TestGetPurityManager() { return GetPurityManager(); }
  ConfigureRuleArray& TestGetRules() { return GetRules(); }
  RefDefPairSet TestGetScaledEntities() const { return seedPairs_; }
  std::set<Tag> TestGetVerticesUsedInCylinderHeightConstruction() const {
    return cylinders_.verticesUsedInHeightConstruction;
  }
  std::vector<VirtualVertex*> TestGetVirtualVerticesUsedForCylinderHeightLocking() const {
    return cylinders_.virtualVerticesUsedForHeightLocking;
  }
  int TestCountRulesStored() const { return static_cast<int>(rules_.rules.GetRuleVector().size()); }
  const RuleData& TestGetRuleDataForRuleWithIndex(std::uint64_t index) const {
    return rules_.rules.GetRuleVector().at(index);
  }
  int TestGetRulePosition(const ConfigureRule& rule) const;
  // Enters an empty list for an entity that has none.
  const std::vector<ConfigureRule>& TestGetConfigureRulesInCacheForEntity(Tag entity) {
    return rules_.entityRuleCache[entity];
  }
  std::vector<Tag> TestGetDefiningEndsForProfileEdge(Tag edge) const;

  void TestAddConnectedBodyCoordinateSystem(const RefDefPair& pair) {
    AddConnectedBodyCoordinateSystem(pair, nullptr);
  }
  // Leaves the pair's features unprocessed.
  void TestAddConnectedRelationData(const RefDefPair& pair);
  bool TestAddConnectedSheetMetalData(const RefDefPair& pair, bool rigidOnly,
                                      std::vector<RefDefPair>* next);
  // The position of the rule the call added, or all bits set when it did not add exactly one.
  std::uint64_t TestAddDNMToFeatureUnderSet(int version, Tag feature, Tag under);
  void TestAddDependentChain(Tag blend, const std::vector<Tag>& faces);
  void TestAddEffectivelyScaledEntity(const RefDefPair& pair) {
    AddEffectivelyScaledRefDefPair(pair);
  }
  bool TestAddFoundDataThenAddToSolver(const ConfigureFoundData& record);
  void TestAddOffsetData(const OffsetData& data) { AddOffsetData(data); }
  void TestClearPlateWidthCaches();
  bool TestCollectAndValidateDetachModeData(const std::vector<Tag>& vertices,
                                            const std::vector<Relation*>& relations,
                                            const std::set<Tag>& edges,
                                            const std::map<Tag, std::set<Tag>>& detachEdges,
                                            const std::set<Tag>& curveEdges);
  void TestDefineRuleClusterAndAddRules(ConfigureRuleCluster* cluster);
  void TestExhaustiveRigidAndInstancePropagation(const RefDefPair& seed,
                                                 std::vector<RefDefPair>& pairs,
                                                 std::vector<std::vector<RefDefPair>>& groups);
  bool TestExpandData(const RefDefPair& pair) { return ExpandData({pair}); }
  bool TestFindEquivalenceClassesAndRelations(RefDefPair pair) {
    return FindEquivalenceClassesAndRelations({pair}, true);
  }
  bool TestFindRotationPointsForAngleRelationEnds(
      Relation* relation, std::map<ReferenceBase*, std::vector<PivotVertexData>>& points);
  std::set<Tag> TestGetConnectingShellFaces();
  void TestGetConnectingUnderBlendMap(std::map<Tag, std::set<Tag>>& map);
  std::vector<double> TestGetDualConditionTippingRuleWeights(const RefDefPair& pair);
  bool TestIsCPFAbleToMove(Tag entity);
  bool TestIsClusterPreventedTippingBehaviour(ConfigureRuleCluster* cluster);
  bool TestIsEntityAssociatedWithUnRelaxedRule(Tag entity, bool includeFlagged) {
    return IsEntityAssociatedWithUnRelaxedRule(entity, includeFlagged);
  }
  bool TestIsPureDependentFacePatternPosition(const PatternPosition& position);
  bool TestIsRulePositionInPreventedForTippingSet(int position);
  bool TestIsThicknessFacePureEnoughToBeRigidToPlate(Tag face, Tag plate);
  void TestMapExistingFoundDataAndRules();
  std::vector<Tag> TestProfileEntityGetGeometricallyRelatedEntities(
      Tag entity, GeometricFindRelationshipType type) {
    return ProfileEntityGetGeometricallyRelatedEntities(entity, type);
  }
  const std::set<Tag>& TestGetTippingEntities() const { return tipping_.processedEntities; }
  void TestResetProcessedTippingEntities() {
    tipping_.processedEntities.clear();
    tipping_.processedEntityPairs.clear();
  }
  void TestSetDefiningEndsForProfileEdge(Tag edge, const std::vector<Tag>& ends) {
    profiles_.definingEndsForProfileEdge[edge] = ends;
  }
  // Through the given handler, or this manager when none is given.
  DimSysConfigureResult TestQZHConfigure(ConfigureCallbackHandler* handler);

 protected:
  // ---- State, one struct per concern ----

  // What the driver collects before and after the solver's configure.
  struct DriverState {
    std::set<Tag> operationEntities;  // The first operation's own entities.
    RefDefPairSet configuredRdps;
    RefDefPairSet ableToMoveRdps;
    std::set<Tag> allPureFaces;
    std::set<Tag> configuredEntities;
    bool isScaleValueOperation = false;  // The first operation drags a scale value.
    RefDefPairSet operationRefDefPairs;  // The pairs the operations name.
    // Model objects already handed over (wrap cuts, virtual vertices and the like).
    TaggedSet<Object> processedObjects;
    // The fixed relations of the identical classes that are fixed on their boundary.
    std::vector<Relation*> fixedIdenticalClassRelations;
  };

  // The rules of the run and their lookups.
  struct RuleBookState {
    ConfigureRuleArray rules;
    // The interaction's rules under the configure rules made from them.
    std::map<ConfigureRule, Rule*, ConfigureRuleLessThanSoftCompare> existingRules;
    std::map<Tag, std::vector<ConfigureRule>> entityRuleCache;
    // The equations that use each value relation.
    std::map<Relation*, std::vector<int>, TaggedEntityPtrLessThan> relationEquations;
    // By class tag, the first rule of each type seen on a member of the class.
    std::map<Tag, std::map<RuleType, ConfigureRule>> equivalenceClassRules;
  };

  // The guard sets and working maps of the expansion.
  struct ExpansionState {
    RefDefPairSet processedRefsForRigidExpansion;
    RigidCollections rigidCollections;
    RefDefPairSet processedForExpandData;
    RefDefPairSet processedForEquivalenceClasses;
    TaggedSet<Relation> processedRigidRelations;
    std::set<int> processedObjectIds;
    std::set<Tag> processedConnectedEntities;
    std::set<int> processedConnectedObjects;  // By creation id.
    std::set<Tag> processedBodyEntities;
    RefDefPairSet rigidCollectionRefDefPairs;
    std::set<Tag> processedTopologicalEntities;
    std::set<Tag> processedSeedTopology;
    RefDefPairSet processedEquivalenceClassPairs;
    std::map<Tag, std::vector<Tag>> entityLists;
    std::set<Tag> expandDataEntities;
    // Whether the solver took each section cluster's found data.
    std::map<SectionClusterData, bool, SectionClusterDataLessThan> sectionClusterFoundData;
    std::map<Relation*, std::vector<std::pair<RefDefPair, RefDefPair>>, TaggedEntityPtrLessThan>
        relationSatisfyingPairs;
    // The owners of control and interpolation points whose geometry the solver makes.
    std::set<Tag> parametricCurveOwners;
    // Rules kept back until the solver holds the geometry of their pair.
    std::vector<std::pair<RefDefPair, ConfigureRule>> latentRules;
    // The pending operations' rigid groups, read once and indexed by pair.
    bool operationRigidGroupsRead = false;
    std::vector<RefDefPair> operationRigidGroupPairs;
    RefDefPairSet operationRigidGroupPairSet;
    std::vector<std::vector<RefDefPair>> evaluateRigidGroups;
    std::map<RefDefPair, std::vector<int>, RefDefPairLessThan> evaluateRigidGroupsOfPair;
    // The cylinders next to the selection that a drag may stretch, found once.
    bool cylindersToStretchFound = false;
    std::vector<Tag> cylindersToStretch;
    std::set<Tag> cylindersToStretchSet;
    std::set<Tag> processedHeightCylinders;
    std::set<Tag> processedPoints;
    std::set<EquivalenceClass*, TaggedEntityPtrLessThan> processedPointClasses;
    std::set<Tag> processedBlends;
    std::set<int> processedSlotdogs;
    std::set<int> processedEquations;
    std::set<std::pair<Tag, Tag>> processedSymmetricPlatePairs;
    std::set<EquivalenceClass*, TaggedEntityPtrLessThan> classesWithSoftRules;
    // Each class handled, with whether it had its head reference when last handled.
    std::map<EquivalenceClass*, bool, TaggedEntityPtrLessThan> processedEquivalenceClasses;
    // The positions of the rules that name each pair, in rule order; filled up to the count.
    std::map<RefDefPair, std::vector<int>, RefDefPairLessThan> rulePositionsOfPair;
    std::size_t rulesIndexedForPairs = 0;
  };

  // Ortho locking, internal freedoms and planar angles.
  struct LockState {
    std::vector<std::unique_ptr<PlanarAngleRotationPoint>> planarAngleRotationPoints;
    bool orthoLockDataComputed = false;
    std::vector<Tag> orthoLockEntities;
    std::set<Tag> orthoLockEntitySet;
    std::set<Tag> internalFreedomEntities;
    RefDefPairSet slidePreventionPairs;
    // The thickness faces whose lock direction is compared with the others of their plate, and
    // the directions already locked for each plate. No step records such a face yet, so every
    // thickness face is locked on its own.
    std::set<Tag> thicknessFacesLockedByPlate;
    std::map<Tag, std::vector<Dir>> plateLockedDirections;
  };

  // Tipping conditions, their rules and their priorities.
  struct TippingState {
    std::set<Tag> processedEntities;
    TaggedSet<Relation> processedEntityPairs;  // Offset relations already followed.
    std::map<Tag, std::vector<TippingData>> foundData;
    std::vector<std::pair<int, ConfigureRule>> vertexTippingRules;
    std::map<std::pair<Tag, Tag>, Tag> entityMap;
    std::set<VirtualVertex*, TaggedEntityPtrLessThan> rotationPointVirtualVertices;
    std::set<VirtualVertex*, TaggedEntityPtrLessThan> createdVirtualVertices;
    std::vector<std::unique_ptr<EquationDataForRelation>> relationEquationData;
    std::unique_ptr<TippingRulePriority> priority;
  };

  // Patterns and mirrors.
  struct PatternState {
    std::set<Tag> processedPatterns;
    std::map<Pattern*, std::set<PatternPosition, PatternPositionLessThan>, TaggedEntityPtrLessThan>
        facePatternPositionsProcessed;
    std::unique_ptr<MirrorManager> mirrorManager;
    std::unique_ptr<PatternBehaviourAnalyser> automaticPatternBehaviour;  // Automatic only.
    std::unique_ptr<VertexPatternCache> vertexPatternCache;
    RefDefPairSet mirrorRigidGroupPairs;
    // For each pattern without rigid occurrences, the entities handled; for each with, the
    // occurrences whose members were collected.
    std::map<Pattern*, std::set<Tag>, TaggedEntityPtrLessThan> processedPatternEntities;
    std::map<Pattern*, std::set<int>, TaggedEntityPtrLessThan> processedRigidOccurrences;
    // Mirror data handed over, by tags, so that each reaches the solver and the graph once. A rigid
    // group is known by the set of its members, a symmetry by its mirror and sides.
    using MirrorSymmetryKey = std::tuple<Tag, Tag, Tag>;
    using GroupSymmetryKey = std::tuple<Tag, std::vector<Tag>, std::vector<Tag>>;
    std::set<MirrorSymmetryKey> solverMirrorSymmetries;
    std::set<MirrorSymmetryKey> graphMirrorSymmetries;
    std::set<GroupSymmetryKey> solverGroupSymmetries;
    std::set<std::set<Tag>> solverRigidGroups;
    std::set<GroupSymmetryKey> graphGroupSymmetries;
    std::set<Tag> graphRigidMirrors;
    std::set<std::set<Tag>> graphSelfSymmetricGroups;
  };

  // Complex and rigid procedural features, slotdogs and coordinate systems.
  struct FeatureState {
    std::set<Tag> processedRPFTopology;
    // Every face, edge and vertex whose purity is asked passes here, so only membership is kept.
    std::unordered_set<Tag> processedComplexProceduralFeatures;
    std::set<Tag> processedCPFs;
    std::set<Tag> processedFeatureEntities;
    std::set<Tag> processedRigidProceduralFeatures;
    std::map<Tag, RefDefPairSet> cpfMoveData;
    std::map<Tag, RefDefPairSet> cpfRelatedRdps;
    std::map<Tag, std::vector<Tag>> connectorsLinkedThroughRows;
    std::set<Tag> processedSlotdogEntities;
    // Entities whose features could not be processed: asked again, they fail again.
    std::set<Tag> failedComplexProceduralFeatureEntities;
  };

  // Plates, connectors, contour flanges, corners and plate widths.
  struct SheetMetalState {
    std::set<Tag> processedPlates;
    std::set<Tag> processedConnectors;
    std::set<std::pair<Tag, Tag>> processedConnectorAxes;
    std::map<ContourFlange*, ThicknessFacesRigidity, TaggedEntityPtrLessThan>
        topRowThicknessFacesRigidity;
    std::set<std::pair<Tag, Tag>> thicknessFaceConnectorRuleKeys;
    std::set<ContourFlangeCell> processedContourFlangePositions;
    std::map<ContourFlange*, std::set<int>, TaggedEntityPtrLessThan> contourFlangeRowsInGraph;
    std::map<Corner*, std::set<int>, TaggedEntityPtrLessThan> processedCornerLevels;
    std::set<Corner*, TaggedEntityPtrLessThan> processedCornersForThicknessFaces;
    std::map<Tag, bool> plateWidthThicknessFaces;
    std::set<Tag> processedCPFsForPlateWidth;
    std::set<Tag> processedBendEndCapsForPlateWidth;
    std::map<Tag, std::pair<std::set<Tag>, Dir>> bendEndCaps;
    std::map<std::pair<int, int>, PlateWidthConfiguration> plateWidthConfigurations;
    std::vector<std::vector<Tag>> dependentReblendFaceGroups;
    std::set<Corner*, TaggedEntityPtrLessThan> processedCorners;
    std::map<Corner*, std::set<int>, TaggedEntityPtrLessThan> processedCornerRows;
    // The face whose corner label stands for each (corner, row) before the purity manager.
    std::map<std::pair<Corner*, int>, Tag> cornerSeedFaces;
    std::set<std::pair<ContourFlange*, Tag>> processedContourFlangePlates;
    std::set<Tag> processedCoincidentFaces;
    std::set<std::pair<Tag, Tag>> processedWrapCutConnectors;  // (wrap cut, connector)
    std::set<std::tuple<ContourFlange*, std::pair<Tag, Tag>, int>> contourFlangeColumnLinks;
    std::set<Tag> rigidThicknessFaces;
    // The columns that the pending operation changes, per flange of edit type 1, as handed to the
    // solver with their neighbours; their plates move and are never fixed.
    std::map<ContourFlange*, std::set<int>, TaggedEntityPtrLessThan> changingColumns;
  };

  // Profiles, sketches and detach mode.
  struct ProfileState {
    bool detachModeDataCollected = false;  // Collected, valid or not.
    std::set<Tag> profileBcurveHeightEntities;
    std::set<Tag> processedProfileEntities;
    std::map<Tag, bool> profileArcHeightRuleCache;
    std::map<Tag, bool> profileBcurveHeightConstructionCache;
    std::map<Tag, std::vector<Tag>> definingEndsForProfileEdge;
    std::map<Tag, bool> offsetSideCache;
    std::map<Pattern*, std::set<Tag>, TaggedEntityPtrLessThan> profileVertexPatterns;
    // Detach mode: each detach vertex's selection edges, merged over calls.
    std::map<Tag, std::set<Tag>> detachEdges;
  };

  // Stretchable cylinders and cylinder height constructions.
  struct CylinderState {
    std::map<Tag, StretchCylinderRecord> stretchCylinders;
    std::map<Tag, std::vector<Tag>> stretchCylinderNeighbours;
    std::map<std::pair<Tag, Tag>, Tag> stretchCylinderHingeNeighbours;
    std::vector<VirtualVertex*> virtualVerticesUsedForHeightLocking;
    std::set<Tag> verticesUsedInHeightConstruction;
  };

  // The behaviour graph of the run.
  struct GraphState {
    std::unique_ptr<BehaviourGraph> graph;
  };

  DriverState driver_;
  RuleBookState rules_;
  ExpansionState expansion_;
  LockState locks_;
  TippingState tipping_;
  PatternState patterns_;
  FeatureState features_;
  SheetMetalState sheetMetal_;
  // Declared before the later state, so that it puts the options back after those have gone.
  ConfigureOptionsRestorer optionsRestorer_;
  ProfileState profiles_;
  CylinderState cylinders_;
  GraphState graph_;
  std::unique_ptr<PurityManager> purity_;

 private:
  // ---- Driver steps ----

  void PassConfiguredEntitiesToRelationshipFinder();
  void PrePopulateCacheForPatternSpacingEdits();
  // False when a wrap cut could not join the operation's drag set.
  bool AddWrapCutsOfOperationRigidGroups();
  void DefineRulesForChangedRelations();
  bool DecideFaceRigidInRPF(Tag face, Tag feature, bool checkPurity, bool checkCoordinateSystem);

  // ---- Expansion steps ----

  void AddExtraSymmetryPlaneSeeds(std::vector<RefDefPair>& seeds);
  bool ExpandRigidAndInstances(const std::vector<RefDefPair>& seeds,
                               std::vector<RefDefPair>& expansion);
  bool AddConnectedData(const RefDefPair& pair);
  // The groups of steps of AddConnectedData, in its order; each answers whether the pair is still
  // good, given whether it was.
  bool AddConnectedRelationalData(const RefDefPair& pair, bool ok);
  bool AddConnectedFaceData(const RefDefPair& pair, bool ok);
  bool AddConnectedStructureData(const RefDefPair& pair, bool ok);
  bool AddConnectedBodyData(const RefDefPair& pair, bool ok);
  void AddConnectedParametricCurveData(const RefDefPair& pair);
  void AddScaledSeedData(const RefDefPair& pair);
  void GenerateExpansionRules(const std::vector<RefDefPair>& pairs);
  void ReviseLatentRules(const std::vector<RefDefPair>& pairs);
  void AddRigidCollectionsOfGroup(const RefDefPair& pair, const std::vector<RefDefPair>& group);
  bool AddRigidConnectionsOfPair(const RefDefPair& pair, std::vector<RefDefPair>& next);
  bool AddOperationRigidGroups(const RefDefPair& pair, std::vector<RefDefPair>& next);
  void DefineFoundRuleCluster(ConfigureRuleCluster& found);
  void ComputeCylindersToStretch();
  void AddRelationDataOfProfileVertexEdges(Tag vertex);
  void AddSoftRelationRuleOfRelaxation(Relation* relation);
  bool AddRigidProfileEntityPairs(const RefDefPair& pair, Reference* reference,
                                  std::vector<RefDefPair>* pairs);
  void AddPotentiallyFixedEndRule(const RefDefPair& pair);
  void AddMovingEndData(ReferenceBase* reference);
  const std::vector<int>& GetRulePositionsOfPair(const RefDefPair& pair);
  bool IsRuleToExpandForPair(const ConfigureRule& rule, const RefDefPair& pair);
  bool IsRuleFoundForPair(const ConfigureRule& rule, const RefDefPair& pair);
  void AddRelationEndDataRules(ReferenceBase* reference, bool preference);
  bool IsAnyReferenceBeingReplaced(Relation* relation);
  bool AddEquivalenceClassFoundData(EquivalenceClass* equivalenceClass, bool headOnly);
  ConfigureFoundData* FindClassFoundData(EquivalenceClass* equivalenceClass);
  bool AddEquivalenceClassMembers(EquivalenceClass* equivalenceClass, bool isEvaluateObject);
  bool DoesFixedClassBringParents(EquivalenceClass* equivalenceClass);
  void AddParentClasses(EquivalenceClass* equivalenceClass);
  void AddSoftRulesOfFoundClass(EquivalenceClass* equivalenceClass);
  bool IsRelationAdmittedForPairs(Relation* relation, ReferenceBase* from);
  bool IsEdgeOfStretchableCylinder(Tag edge);
  void AppendTopologyTiedToEntity(Tag entity, std::vector<Tag>& tied);
  bool AppendEdgesTiedToProfileVertex(Tag vertex, std::vector<Tag>& tied);
  bool IsHeldRigidWithProfileVertex(Tag vertex, Tag edge);
  void AddOperationBlendToGraph(Tag blend);
  void AddReblendData(Tag blend, double radius);
  bool IsLoneBlendWithLockableAxis(Tag blend);
  void AddMirroredFacePairAtEdge(Tag edge, Tag plane,
                                 std::vector<std::pair<RefDefPair, RefDefPair>>& facePairs);
  // The pairs that the solver holds rigid with a section cluster: its members, then its planes.
  using RigidSectionMembers =
      std::pair<std::vector<std::pair<RefDefPair, ReferenceBehaviour>>, std::vector<RefDefPair>>;
  enum class SectionClusterSource { kEntity, kSourceFace, kPlane };
  bool HandOverSectionClusters(const std::vector<SectionClusterData>& records,
                               SectionClusterSource source, Tag sourceFace, bool rigidOnly,
                               std::vector<RefDefPair>* next);

  // ---- Tipping steps ----

  // A do-not-move rule on the pair, offered to the solver and collected.
  void AddTippingHoldingRule(const RefDefPair& pair, std::vector<ConfigureRule>& rules);
  // Its cluster, its sort data, its depth dependency and its kind.
  void RegisterTippingRule(const ConfigureRule& rule, const RefDefPair& depthPair, int kind);
  // The identical class that the pair is a live member of, through its redundant pairs or its
  // own reference; null when its membership is relaxed.
  EquivalenceClass* FindTippingIdenticalClass(const RefDefPair& pair);

  // ---- Feature steps ----

  // The five feature steps of one entity; false at the first that fails.
  bool ExamineComplexProceduralFeatures(Tag entity);
  // Registers the objects that a feature's construction callback made and gathers the references
  // they use; false, with result 43, at an object of another kind.
  bool TakeOverCallbackObjects(Tag feature, const std::vector<int>& objects,
                               std::vector<ReferenceBase*>& references, std::vector<Rule*>& rules);
  // Keeps the thickness faces that the references reach from tipping.
  void HoldCPFThicknessFaces(const std::vector<ReferenceBase*>& references,
                             RefDefPairSet& moveData);
  void ExtendCPFsAbleToMoveThroughCorners(std::set<Tag>& features);
  void ExtendCPFsAbleToMoveThroughCornerLabels(Tag feature, std::set<Tag>& features,
                                               std::set<Tag>& visitedFaces);
  void ExtendCPFsAbleToMoveThroughRows(Tag feature, std::set<Tag>& features,
                                       std::set<std::pair<ContourFlange*, int>>& visitedRows,
                                       std::vector<Tag>& next);
  // Whether the bend positioner moves the bend, so that it need not be recreated.
  bool IsBendPositionedInstead(Tag bend, const std::vector<ContourFlangePosition>& positions,
                               const std::set<Corner*>& editedCorners);
  // Two cylinders and two or four end caps, joined to two plates by eight straight edges.
  bool HasPositionableBendShape(Tag bend);
  // The walk from the start entities with only identity finding on.
  void SearchRibbonBreakers(const std::set<Tag>& starts, std::set<Tag>& visited,
                            std::set<Tag>& breakers);
  // ---- Callback steps ----

  void AddDirectConditionsOfReference(Reference* reference, Tag entity);
  bool CompleteConnectorConstruction(Connector& connector);
};

}  // namespace ZELMOUNIT017
