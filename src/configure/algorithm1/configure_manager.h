#pragma once

// The default configure algorithm. Before the first solve of an operation it decides, from the
// selection, the pending operations and the model, what may move and how. It builds every found
// fact (relations, classes, offsets, blends, chamfers, patterns, plates, connectors, features,
// sections, topology, tipping points) and every configure rule up front, level by level outwards
// from the operation's seeds, hands them to the solver, and publishes what it found as the
// interaction's persistent found data.
//
// Level 0 holds the operation's seeds and is in the solver before level 1 starts; each further
// level runs the geometric find passes from what the level before reached, and the walk stops when
// a level reaches nothing new. There is no level limit.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cache/offset_data_units.h"
#include "configure/framework/configure_connection.h"
#include "configure/framework/configure_manager_base.h"
#include "configure/framework/configure_rule.h"
#include "configure/framework/fixed_reference_cache.h"
#include "configure/framework/plate_found_data.h"
#include "configure/framework/section_cluster_data.h"
#include "foundation/ref_def_pair.h"
#include "foundation/tagged_entity.h"

namespace ZELMOUNIT017 {

class ChamferDataUnit;
class CoordinateSystem;
class ConfigureFoundData;
class ConfigureRuleCluster;
class EquivalenceClass;
class EquivalenceClassReference;
class FoundData;
class FoundDataMember;
class Instance;
class Interaction;
class Object;
class OperationsManager;
class Pattern;
class Reference;
class ReferenceBase;
class Relation;
class RelationFinderInfo;
class Rule;
class Section;
class TippingData;
class UpdateManager;
class VirtualVertex;

using RefDefPairs = std::vector<RefDefPair>;
// A sheet-metal thickness face that has not been allowed to stay rigid to its plate yet, with
// the level at which it was first recorded.
using NonRigidThicknessFaceLevels = std::map<Tag, int>;

class ConfigureManager : public ConfigureManagerBase {
 public:
  // The found level of whatever is made outside the level loop.
  static constexpr int kNoLevel = -1;

  // `connections` may be null; then the manager uses an array of its own. Either way the array
  // starts this configure empty, and the manager never owns a given one.
  ConfigureManager(Interaction* interaction, UpdateManager* update, OperationsManager* operations,
                   ConfigureConnectionArray* connections);
  ~ConfigureManager() override;

  ConfigureManager(const ConfigureManager&) = delete;
  ConfigureManager& operator=(const ConfigureManager&) = delete;

  // ---- Configure entry points and handing over to the solver ----

  // The full configure. On false the configure result says why (0 when the model could not be
  // tidied first).
  bool Configure() override;
  // The reduced configure of an update without a started operation: it seeds from the operations
  // and the persistent relations only, and makes no rules.
  bool ConfigureFromOperations() override;

  // `deferBonds` leaves the solver's queued bonds for a later ProcessListsForAddBonds. On false
  // the configure result is the solver's code.
  bool AddFoundDataToSolver(bool deferBonds);
  // The solver's own configure on the rules, then what it imposed is read back: pairs held by a
  // solved do-not-move rule become fixed, and whether each thickness face stayed rigid
  // is recorded for the tests.
  bool AddFoundRulesToSolver();
  bool BuildFoundDataForUpdate();
  // Persistent relations of the interaction, as found data and seeds, at the given level.
  bool AddPersistentRelationData(int level, RefDefPairs& seeds);
  // The pairs that the pending operations declare fixed.
  void AddOperationFixedReferences();

  // ---- Levels ----

  bool BuildFoundDataFromOperation();
  bool TestBuildFoundDataFromOperation() { return BuildFoundDataFromOperation(); }

  // Appends to `out` the features of `in` that touch an entity that configure has processed and
  // not fixed, and the features that those reach; the rest of `in` count as handled.
  void SelectSeedCPFs(const std::vector<Tag>& in, std::vector<Tag>& out);
  bool AreFeatureUndersSettled(Tag feature);
  bool AreFeatureTopolsSettled(Tag feature);
  // Fixes the plates that have waited on the potential-fixed list since a lower level.
  void ProcessPotentialFixedPlates(int level);
  void FixPlate(Tag plate, int level);
  void FixPlateLayerFaces(Tag plate);
  void MarkPlateRecordComplete(Tag plate, int level);
  // A do-not-move rule for each tipping record used in propagation, solved at once.
  bool AddTippingRules(std::vector<TippingData>& records);
  // Takes the tipping points of solved records out of the solver again.
  bool RemoveSolvedTippingPoints(std::vector<TippingData>& records);

  // ---- Seed expansion through persistent relations ----

  // Grows the seeds, in passes, through offsets, coincident-control faces and the persistent
  // relations that fully define a seed. Each new pair is appended to `seeds` once.
  bool ExpandInitalSeeds(RefDefPairs& seeds, RelationFinderInfo& info);
  // The persistent symmetric relations, and coplanar ones between two planes, of the pair's only
  // reference that geometric finding did not make. Appended.
  void FindFullyDefiningPersistentRelations(const RefDefPair& pair, std::vector<Relation*>& out);
  // Replaces the list by its entities, their offset and coincident-control partners, each with
  // the null instance and with every instance of its part.
  void ExpandSeedsThroughConnections(RefDefPairs& pairs);

  // ---- Persistent found data ----

  void MapExistingFoundDataAndRules();
  void TestMapExistingFoundDataAndRules() { MapExistingFoundDataAndRules(); }
  // The persistent record that stands for the configure record, or null.
  FoundData* FindExistingFoundData(const ConfigureFoundData& record) const;
  bool CreateOrUpdateFoundDataAndRules();
  bool CreateOrUpdateFoundData(ConfigureFoundData& record, std::set<Tag>& reblendFaces,
                               std::vector<const ConfigureFoundData*>& unpublishedOffsets);

  // ---- Adding rules ----

  // The one gate through which every rule reaches the rules: it stamps the propagation level,
  // replaces the rule by its equivalent, refuses one that the application has relaxed and stores
  // none twice. True when the rules grew or a redundancy link was made.
  bool AddConfigureRule(ConfigureRule& rule, int* position = nullptr, bool* redundant = nullptr);
  virtual void AddSeedEntityRules(Tag entity);
  virtual void AddRPFCsysRules(Tag tag, std::vector<ConfigureRule> rules);
  // Algorithm 1 keeps no rule clusters: the cluster is destroyed and the answer is false.
  virtual bool DefineRuleCluster(ConfigureRuleCluster* cluster);

  // ---- The per-entity collection ----

  // A breadth-first walk from the seeds: every pair met runs the collection steps once per
  // configure, each of which adds found data and appends the pairs that its fact ties in.
  // `deferredFeatures` may be null.
  bool BuildFoundDataFromRefDefPairs(int level, const RefDefPairs& seeds, RefDefPairs& related,
                                     bool includeFoundObjects, std::vector<Tag>* deferredFeatures);
  // Also appends the whole class when the entity's only reference heads one.
  void AddToRelatedList(Tag entity, Instance* instance, RefDefPairs& related);
  void AddReferenceToExpansionList(ReferenceBase* reference, RefDefPairs& expansion);
  void RemovePotentialFixedEntity(Tag entity);
  bool IsPotentialFixedEntity(Tag entity);
  std::set<Tag>& GetPotentialFixedEntities() { return potentialFixedEntities_; }
  PotentialFixedPlateList& GetPotentialFixedPlateList() { return potentialFixedPlateList_; }
  int GetProcessedReferenceCount() const { return static_cast<int>(processedPairs_.size()); }

  // ---- Relations, rules and equivalence classes in the collection ----

  void AddRelationsOfRefDefPair(int level, const RefDefPair& pair, RefDefPairs& expansion,
                                RefDefPairs& related, bool includeFoundObjects);
  // `callbackFeature` is the complex feature whose callback supplied the relation, else null.
  bool AddRelationData(int level, Relation* relation, Tag callbackFeature, RefDefPairs& expansion,
                       RefDefPairs& related, bool includeFoundObjects);
  void AddEndDataRelations(const RefDefPair& pair, int level, RefDefPairs& expansion,
                           RefDefPairs& related, bool includeFoundObjects);
  void AddSymmetricPlatesData(int level, Relation* relation, RefDefPairs& expansion,
                              RefDefPairs& related, bool includeFoundObjects);
  void AddPotentialFixedEntity(Tag entity, int level);
  void AddRulesOfRefDefPair(int level, const RefDefPair& pair, RefDefPairs& expansion,
                            RefDefPairs& related, bool includeFoundObjects);
  void AddRuleData(int level, Rule* rule, RefDefPairs& expansion, RefDefPairs& related);
  void AddEquivalenceClassesOfRefDefPair(int level, const RefDefPair& pair, RefDefPairs& expansion,
                                         RefDefPairs& related, bool includeFoundObjects);
  bool AddEquivalenceClassData(int level, EquivalenceClass* equivalenceClass,
                               RefDefPairs& expansion, RefDefPairs& related,
                               bool includeFoundObjects);
  // Relaxed only when its membership is relaxed in every root class above it.
  static bool IsEquivalenceClassMemberRelaxed(Object* object);
  bool AddFoundDataUnlessRelaxed(const ConfigureFoundData& record);
  // Rewrites the list by entity: coincident-control and offset partners join, and each entity
  // stands with the null instance and with every instance of its part.
  void ExpandByConnectedFaces(RefDefPairs& pairs);

  // ---- Offsets, coincident control, blends, chamfers and patterns in the collection ----

  void AddOffsetData(int level, const RefDefPair& pair, RefDefPairs& expansion,
                     RefDefPairs& related, bool includeFoundObjects);
  ResultType AddCoincidentControlData(int level, const RefDefPair& pair, RefDefPairs& expansion,
                                      RefDefPairs& related, bool includeFoundObjects);
  // Whether the face's purity walk meets more than one impure entity, or one when a face
  // coincident with it is a blend of the operations. `unused` is not read.
  bool IsRequiredInSolver(Tag face, std::set<Tag>& impure, bool includeFoundObjects, bool unused,
                          Tag plate);
  bool TestIsRequiredInSolver(Tag face, std::set<Tag>& impure, bool includeFoundObjects,
                              bool unused, Tag plate) {
    return IsRequiredInSolver(face, impure, includeFoundObjects, unused, plate);
  }
  bool HasCoincidentFaceInBlendSet(Tag face);
  void AddReblendData(int level, Tag face, RefDefPairs& expansion, RefDefPairs& related,
                      bool includeFoundObjects, bool force);
  ResultType AddDependentBlendData(const RefDefPair& pair, RefDefPairs& expansion,
                                   bool includeFoundObjects);
  void AddDependentChamferData(const RefDefPair& pair, RefDefPairs& expansion,
                               bool includeFoundObjects);
  void AddLaminarEdgeControlData(const RefDefPair& pair, RefDefPairs& expansion,
                                 bool includeFoundObjects);
  void AddPatternData(int level, const RefDefPair& pair, RefDefPairs& expansion,
                      RefDefPairs& related);

  // ---- Topology, virtual vertices and tipping points ----

  void AddVirtualVertexData(int level, const RefDefPair& pair, RefDefPairs& expansion,
                            RefDefPairs& related, bool includeFoundObjects);
  void AddTopologicalData(int level, const RefDefPair& pair, RefDefPairs& expansion,
                          RefDefPairs& related, bool includeFoundObjects);
  void AddFixedVertexTippingPoints(int level, const RefDefPair& pair, bool includeFoundObjects);
  // Exactly one of `vertex` and `virtualVertex` is given. `indices`, when given, receives the
  // found-data indices of the tipping points made.
  void AddTippingPointData(int level, Tag vertex, VirtualVertex* virtualVertex, bool tipping,
                           std::vector<int>* indices);
  void CollectTippingData(const std::vector<Tag>& entities, std::vector<TippingData>& records);
  bool IsTippingDataRelevant(const TippingData& record);
  bool EntityHasRules(Tag entity);
  void AddTippingPointsFromTippingData(int level, std::vector<TippingData>& records);

  // ---- Geometric find passes ----

  // The equivalence-class pass: 0, 91 on an abort, or the finder's code.
  ResultType FindRelationshipsByEquivalenceClasses(int level, const RefDefPairs& seeds,
                                                   RefDefPairs& expansion, RefDefPairs& related,
                                                   std::vector<TippingData>& tipping,
                                                   std::vector<Tag>* deferredFeatures);
  // The relation-based pass. It drops some seeds and sorts the rest.
  bool FindRelationshipsByRelations(int level, RefDefPairs& seeds, RelationFinderInfo& info,
                                    RefDefPairs& expansion, RefDefPairs& related,
                                    std::vector<TippingData>& tipping,
                                    std::vector<Tag>* deferredFeatures);
  // Continues the relation finder's earlier finds.
  bool FindRelationshipsFromRelationFinder(int level, const RefDefPairs& seeds,
                                           RelationFinderInfo& info, RefDefPairs& expansion,
                                           RefDefPairs& related,
                                           std::vector<Tag>* deferredFeatures);
  void AddFoundRelations(int level, const RefDefPairs& seeds,
                         const std::vector<Relation*>& foundRelations, RefDefPairs& newSeeds,
                         RefDefPairs& related);

  // ---- Plates and the potential-fixed plate list ----

  ResultType AddPlateData(int level, const RefDefPair& seed, RefDefPairs& expansion,
                          RefDefPairs& related, bool includeFoundObjects);
  // `step` names the caller for diagnostics only.
  void AddPlateToPotentialFixList(Tag plate, int level, const std::string& step);
  void AddPlatesToPotentialFixList(const std::vector<Tag>& plates, int level,
                                   const std::string& step);
  void AddUnprocessedPlateNeighboursOntoPotentialFixList(Tag plate, int level, Tag face);
  void CollectJoinedPlates(Tag plate, std::set<Tag>& plates, bool skipFoldedBack);
  ResultType ProcessPlateThroughLayerFace(int listIndex, bool includeFoundObjects, int level,
                                          RefDefPairs& expansion, RefDefPairs& related,
                                          const RefDefPair& seed, const std::string& step,
                                          Tag plate, Tag seedFace);
  ResultType AddPlateFoundDataFromLayerFace(Tag plate, bool includeFoundObjects, int level,
                                            RefDefPairs& expansion, RefDefPairs& related,
                                            const RefDefPair& seed, Tag seedFace);
  ResultType AddPlateThicknessFaceData(Tag plate, Tag seedFace, bool includeFoundObjects,
                                       RefDefPairs& expansion, RefDefPairs& related,
                                       const RefDefPair& seed, int level);
  void TakePlateOffPotentialFixList(Tag plate, const std::string& step);
  bool IsPlateRecordComplete(Tag plate) const;
  bool PlateRecordHasFace(Tag plate, Tag face) const;
  void AddFaceToPlateRecord(Tag plate, Tag face, int level);
  void AddFacesToPlateRecord(Tag plate, const std::vector<Tag>& faces, int level);

  // ---- Connectors and coordinate systems ----

  // False when the joint was processed before. `fromPlate` is null and `system` may be null.
  bool AddConnectorData(int level, Tag joint, RefDefPairs& expansion, RefDefPairs& related,
                        bool includeFoundObjects, Tag fromPlate, CoordinateSystem* system);
  void AddCoordinateSystemData(int level, const RefDefPair& seed, RefDefPairs& expansion,
                               RefDefPairs& related, bool includeFoundObjects);

  // ---- Rigid procedural features ----

  // The result of the last complex feature processed at once, else 0.
  ResultType AddProceduralFeatureData(int level, const RefDefPair& seed, RefDefPairs& expansion,
                                      RefDefPairs& related, bool includeFoundObjects,
                                      std::vector<Tag>* deferredFeatures);
  ResultType TestAddProceduralFeatureData(int level, const RefDefPair& seed, RefDefPairs& expansion,
                                          RefDefPairs& related, bool includeFoundObjects) {
    return AddProceduralFeatureData(level, seed, expansion, related, includeFoundObjects, nullptr);
  }
  bool CanDefineRPFUnderRigidity(Tag face, Tag feature, bool checkPurity, bool checkSystem);
  bool TestCanDefineRPFUnderRigidity(Tag face, Tag feature) {
    return CanDefineRPFUnderRigidity(face, feature, true, false);
  }
  bool IsPureRPFObjectCheck(Tag feature, bool includeEdgesAndVertices);
  bool AreFacesConnectedByRPF(Tag first, Tag second) override;
  void RemoveRPFDependenciesToFace(Tag face, std::vector<Tag>& faces);
  void BuildRPFCsysRules(Tag feature, Tag firstFace, int level);
  bool RPFHasNoSelectedModellingTopology(Tag feature, const std::vector<Tag>& topologies);
  void AddCoincidentFeatureUnderData(int level, Tag seed, RefDefPairs& expansion,
                                     RefDefPairs& related);

  // ---- Section clusters ----

  void AddSectionClusterData(int level, const RefDefPair& seed, RefDefPairs& expansion,
                             RefDefPairs& related, bool includeFoundObjects);
  void AddSectionClustersOfSourceFace(int level, const RefDefPair& seed, Section* section,
                                      Instance* cutInstance, Instance* sectionInstance,
                                      const std::vector<Tag>& sectionEntities,
                                      RefDefPairs& expansion, RefDefPairs& related,
                                      bool includeFoundObjects);
  void AddSectionClustersOfPlane(int level, ReferenceBase* seed,
                                 const std::vector<Section*>& sections, RefDefPairs& expansion,
                                 RefDefPairs& related, bool includeFoundObjects);
  void AddSectionClusterOfSectionEntity(int level, ReferenceBase* seed, Section* section,
                                        RefDefPairs& expansion, RefDefPairs& related);

  // ---- Complex procedural features and callback rules ----

  // `tipping` may be null.
  ResultType AddComplexProceduralFeatureData(int level, Tag feature, RefDefPairs& expansion,
                                             RefDefPairs& related, bool includeFoundObjects,
                                             std::vector<TippingData>* tipping);
  // 0, or 45 when an equation cannot be taken.
  ResultType AddCallbackEquationData(
      int level, const ZELMO::Array<ZELMO::Array<ZELMO::IntegerDoublePair>>& equations, Tag feature,
      RefDefPairs& newPairs, RefDefPairs& related, bool includeFoundObjects);
  // `level` is kNoLevel for none.
  void MapRules(const std::vector<Rule*>& rules, bool found, int level);
  void MapUserDefinedRules() override;
  void AddCPFThicknessFaceTippingData(Tag feature, RefDefPairs& newPairs,
                                      std::vector<TippingData>& tipping);
  bool HasFixedLayerFace(Tag plate);

  // ---- Reblend data ----

  void AddReblendChainData(int level, Tag seedFace, const std::vector<Tag>& chain, double radius,
                           RefDefPairs& expansion, RefDefPairs& related, bool includeFoundObjects);
  void FilterReblendUnders(Tag blend, bool isInitialSeed, std::vector<Tag>& unders,
                           std::set<Tag>& heldBack);
  void CollectPatternedCopiesOfFace(Tag face, std::vector<Tag>& copies);

  // ---- Purity ----
  // An entity is pure when nothing else of the interaction constrains it. True means pure.

  bool IsPureZELMOEntity(Tag entity, bool includeFoundObjects, Object* ignoredObject,
                         bool checkDependentBlends, Tag plate, bool checkRelationEnds,
                         bool checkBoundary);
  bool IsPureZELMOEntityObjectCheck(Tag entity, bool includeFoundObjects, Object* ignoredObject,
                                    bool checkRelationEnds, bool unused);
  bool IsPureCoordinateSystemObjectCheck(CoordinateSystem* system);
  bool IsPureIncludingCoincidentFaces(Tag entity, std::set<Tag>& impureEntities, bool stopAtFirst,
                                      bool includeFoundObjects, bool checkDependentBlends,
                                      bool checkRelationEnds, bool checkBoundary,
                                      Object* ignoredObject, Tag plate);
  void AddCoincidentFaces(Tag entity, std::set<Tag>& faces);
  bool IsPureInPattern(Pattern* pattern, Tag entity);
  bool IsThicknessFacePureEnoughToBeRigidToPlate(Tag face, Tag plate, bool includeFoundObjects,
                                                 bool allowDependentComplexFeatures,
                                                 bool skipFoundDataPartners);
  bool ShouldHandleBlendAsReblend(Tag face, std::vector<Tag>* unders) override;
  virtual bool IsReblendPureIncludingFound(Tag face, double* radius, bool includeFoundObjects);
  bool ShouldHandleChamferAsDependent(Tag face) override;
  // `unused` is not read.
  virtual bool AreFacesAndBoundariesPure(Tag unused, const std::vector<Tag>& faces);
  bool ShouldTreatAsPurityBoundary(Tag plate, const std::vector<Tag>& first,
                                   const std::vector<Tag>& second) override;
  bool IsRelationRelaxed(Relation* relation) override;
  bool IsVirtualVertexRelaxed(VirtualVertex* vertex) override;
  bool IsEquivalenceClassRelaxed(EquivalenceClass* equivalenceClass) override;
  bool IsFoundDataRelaxed(const ConfigureFoundData& record) const;
  virtual bool IsVirtualVertexPure(VirtualVertex* vertex, bool includeFoundObjects);
  virtual bool IsSelectedOrTippingEntity(Tag entity);
  void TestResetPurityCache() { purityCache_.clear(); }

  // ---- Tangent propagation ----

  void PropagateTangentsFromEntity(int level, const RefDefPair& seed, bool unused,
                                   std::vector<Tag>& newEntities, std::vector<Relation*>& relations,
                                   ResultType& result);
  void DoTangentFromTangentPropagation(int level, EquivalenceClass* ownClass,
                                       Relation* tangentRelation, std::vector<Tag>& newEntities,
                                       std::vector<Relation*>& relations, ResultType& result);
  void TestDoTangentFromTangentPropagation(int level, EquivalenceClass* ownClass,
                                           Relation* tangentRelation, std::vector<Tag>& newEntities,
                                           std::vector<Relation*>& relations, ResultType& result) {
    DoTangentFromTangentPropagation(level, ownClass, tangentRelation, newEntities, relations,
                                    result);
  }
  // Cleared first.
  void CollectOnwardTangentRelations(EquivalenceClass* fromClass, EquivalenceClass* viaClass,
                                     const std::set<Reference*>& viaReferences,
                                     bool honourFindOrigin, std::vector<Relation*>& relations);
  // The pivot vertex made, or the null tag.
  Tag CreateTangentPivotVertex(EquivalenceClass* first, EquivalenceClass* second,
                               ResultType& result);

  // ---- Orientation and shape rules ----

  // For the seeds without an instance: their seed rules, internal-freedom and ortho-lock rules.
  void GenerateEntityRules(const RefDefPairs& pairs);
  void AddInternalFreedomRules(const RefDefPairs& pairs);
  bool ShouldGenerateInternalFreedomRule(const RefDefPair& pair);
  void AddOrthoLockRules(const RefDefPairs& pairs, RigidCollections* collections);
  // 1 when done, 0 when deferred. `axisUsage` may be null.
  int AddOrthoLockRule(const RefDefPair& pair, const std::map<ZELMOBody, std::vector<Dir>>& axes,
                       const std::vector<Dir>& localAxes, bool firstPass,
                       std::vector<bool>* axisUsage);
  bool ShouldGenerateCantedRule(const RefDefPair& pair);
  bool HasRelationOfType(Tag entity, RelationType type, const RelationSubtype* subtype) override;
  bool TestShouldGenerateCantedRule(const RefDefPair& pair) {
    return ShouldGenerateCantedRule(pair);
  }
  bool TestShouldGenerateInternalFreedomRule(const RefDefPair& pair) {
    return ShouldGenerateInternalFreedomRule(pair);
  }

  // ---- End-of-level thickness faces ----

  void ProcessNonRigidThicknessFaces(int level);
  // A plate record for each plate whose thickness faces were found rigid to it.
  void AddRigidThicknessFacePlates(const std::map<Tag, std::vector<Tag>>& rigidFaces,
                                   const std::map<Tag, int>& plateLevels);
  // Rules that keep the other thickness faces rigid to the plate's first layer face, the plate
  // held where it has no fixed layer face; plates last in record order first.
  void AddThicknessFaceRules(const std::map<Tag, std::vector<Tag>>& ruleFaces, int level);
  bool PlateRecordOrderLessThan(Tag first, Tag second) const;

  // ---- Fixed references and configured entities ----

  void AddFixedReference(const RefDefPair& pair);
  // The pairs that are fixed together with the pair. `type` is the relation subtype, 0 or 2.
  void CollectFixedClosure(const RefDefPair& pair, RefDefPairs& closure, RefDefPairs& others,
                           RefDefPairs& parents, int type, bool withClasses);
  void AddCoincidentControlPartners(const RefDefPair& pair, RefDefPairs& partners);
  void AddOffsetPartners(const RefDefPair& pair, RefDefPairs& partners);
  void AddEquivalenceClassPartners(const RefDefPair& pair, RefDefPairs& same, RefDefPairs& others,
                                   RefDefPairs& parents, int type);
  void CollectFixedThroughClass(const RefDefPair& pair, EquivalenceClass* equivalenceClass,
                                RefDefPairs& same, RefDefPairs& others, RefDefPairs& parents,
                                int type, std::set<EquivalenceClass*>& visited);
  bool IsEvaluateOperationObject(Object* object);
  bool IsKnownFixedRefDefPair(const RefDefPair& pair) override;
  bool IsKnownFixedAxisRefDefPair(const RefDefPair& pair) override;
  bool ShouldTreatAsFixed(const RefDefPair& pair, RelationSubtype subtype) override;
  void GetKnownFixedRefDefPairs(RefDefPairSet& pairs) override;
  void GetKnownFixedAxisRefDefPairs(RefDefPairSet& pairs) override;
  virtual bool IsFixedOrFreeOfDoNotMoveRule(Tag entity);
  void CollectConfiguredEntities(std::set<Tag>& entities) override;
  void CollectRefDefPairsAbleToMove(RefDefPairSet& pairs) override;
  void CollectEntitiesAbleToMove(RefDefPairSet& pairs) override;

  // ---- Rule lookup, equivalent rules and publishing ----

  Rule* FindExistingRule(const ConfigureRule& rule) override;
  bool EquivalentRuleExists(const ConfigureRule& rule) override;
  ConfigureRule* GetEquivalentRule(const ConfigureRule& rule) override;
  // Whether `out` now holds the rule that stands for `rule`.
  bool FindEquivalentRule(const ConfigureRule& rule, ConfigureRule& out);
  void FindEquivalentRules(const ConfigureRule& rule, std::vector<ConfigureRule*>& rules) override;
  bool AreRulesEquivalent(const ConfigureRule& first, const ConfigureRule& second);
  bool CreateInteractionRules() override;
  int TestGetUserDefinedRuleCount() override;
  int TestGetFoundRuleCount() override;
  virtual ConfigureRuleArray& GetRules();
  virtual ConfigureRuleArray& TestGetRules();

  // ---- Connection data ----

  LaminarEdgeControlDataUnitArray& GetLaminarEdgeControlData() override;
  OffsetDataArray& GetOffsetData() override;
  CoincidentControlDataArray& GetCoincidentControlData() override;
  const ReblendChainArray& GetReblendChainData() override;
  ChamferChainArray& GetChamferChainData() override;
  // Copies the array in use into the target.
  void GetConfigureConnections(ConfigureConnectionArray& target) override;
  ConfigureConnectionArray* TestGetConfigureConnectionArray() override;
  // Merges the base's pending records into the dependent reblend chains of the array in use.
  void ProcessDependentReblendChains() override;

  // ---- Further answers to the framework ----

  // For a virtual-vertex record, `add` is false and `second` is left; else both tell whether the
  // record is effectively in the solver. Always true.
  bool ShouldAddToSolver(ConfigureFoundData* record, bool& add, bool& second) override;
  bool RefDefPairsArePure(const RefDefPairs& pairs) override;  // False.
  void CollectPatternRedundantData(const std::vector<Pattern*>& patterns) override;
  std::vector<std::string> TestGetRuleStatusSummary() override;  // Empty.

  // Whether the pending operations replace the entity, so that nothing may hold it fixed.
  bool IsEntityBeingReplaced(Tag entity) const;

  // ---- Test accessors ----

  FixedReferenceCache& GetFixedReferenceCache() { return fixedReferenceCache_; }
  FixedReferenceCache& GetFixedAxisReferenceCache() { return fixedAxisReferenceCache_; }
  FixedReferenceCache* TestGetFixedReferenceCache() { return &fixedReferenceCache_; }
  FixedReferenceCache* TestGetFixedAxisReferenceCache() { return &fixedAxisReferenceCache_; }
  int TestGetPropLevel() const { return propagationLevel_; }
  // Whether this configure made the object: its id lies above the first created id and at most
  // the last.
  bool TestCreatedTaggedEntityDuringPropagation(const TaggedEntity& entity) const;

 private:
  bool CreatedDuringPropagation(int id) const {
    return id > firstCreatedEntityId_ && id <= lastCreatedEntityId_;
  }
  void ClearPerRunMembers();
  bool CheckSupported();
  bool CheckCompatibility();
  void RecordTestAttributes(bool succeeded, double seconds);
  // The found-data index of each persistent record, and of each member by its object's tag.
  void FileExistingFoundData(FoundData* record);
  // Marks found (or creates) the persistent record of an object that the operations hold.
  void PublishObjectFoundData(Object* object, int foundDataType, bool impureWhenNew);
  // One level of the level loop; false when it failed. `next...` receive what it reached.
  bool RunLevel(int level, RefDefPairs& levelSeeds, RefDefPairs& levelRelated,
                std::vector<Tag>& selectedFeatures, const RefDefPairs& evaluatePairs,
                RelationFinderInfo& info, RefDefPairs& nextSeeds, RefDefPairs& nextRelated,
                std::vector<Tag>& nextSelected);
  bool RunFindPass(int level, RefDefPairs& seeds, RelationFinderInfo& info, RefDefPairs& nextSeeds,
                   RefDefPairs& nextRelated, std::vector<TippingData>& tipping,
                   std::vector<Tag>& featuresMet);
  // The collection steps of one pair; a non-zero result code stops the collection.
  ResultType CollectForPair(int level, const RefDefPair& pair, RefDefPairs& expansion,
                            RefDefPairs& related, bool includeFoundObjects,
                            std::vector<Tag>* deferredFeatures);
  void MarkUserDefinedRulesFound(const RefDefPair& pair);
  void ResolvePotentialFixedEntities(int level);
  // The interaction's only reference to the pair, or null when it has none or several.
  ReferenceBase* FindOnlyReference(const RefDefPair& pair) const;
  // Each entity with the null instance, then with every instance of its part.
  void AppendWithPartInstances(const std::vector<Tag>& entities, RefDefPairs& pairs) const;
  // False when the object was met before in this configure.
  bool InsertProcessedObject(TaggedEntity* object) {
    return processedObjects_.insert(object).second;
  }
  bool IsProcessedObject(TaggedEntity* object) const { return processedObjects_.count(object) > 0; }
  // The pair, the entity in the other instances of its part, and the entity without instance.
  void AddRefDefPairsOverInstances(const RefDefPair& pair, RefDefPairs& pairs) const;
  // A do-not-move rule on the whole of the pair, at the propagation level.
  ConfigureRule MakeDoNotMoveRule(const RefDefPair& pair) const;
  // Under class-based finding: whether the last find made or found the object.
  bool IsMadeByLastFind(TaggedEntity* object) const;
  bool IsFoundByLastFind(TaggedEntity* object) const;
  // Whether geometric finding made the virtual vertex.
  bool IsVertexCreatedByGeometricFind(VirtualVertex* vertex) const;
  // Section entities take part only when impure, or when they are (offsets of) initial seeds.
  bool PassesSectionPurityGate(Tag entity, bool includeFoundObjects);
  // One section entity of a cut instance; true when it passed the gate. `seed` may be null.
  bool AddSectionEntityCluster(int level, Section* section, Instance* cut,
                               Instance* sectionInstance, Tag entity, const RefDefPair* seed,
                               RefDefPairs& expansion, RefDefPairs& related,
                               bool includeFoundObjects);
  void AddSectionCluster(int level, const SectionClusterData& cluster);
  void RelateSectionPlane(Section* section, RefDefPairs& expansion, RefDefPairs& related);
  // Whether every complex feature that depends on the face, or owns it while it stays variational,
  // is one that configure has handled.
  bool AreComplexFeaturesOfFaceIgnored(Tag face);
  // What the procedural-feature steps of one seed share: its level, the lists it adds to, and
  // where complex features wait (may be null).
  struct FeatureCollection {
    int level;
    RefDefPairs& expansion;
    RefDefPairs& related;
    bool includeFoundObjects;
    std::vector<Tag>* deferredFeatures;
  };
  // The features that own the entity, or whose coordinate system it or its body carries, in that
  // order; a feature may come twice.
  std::vector<Tag> CollectProceduralFeatureCandidates(Tag entity,
                                                      const std::vector<Reference*>& references);
  // The result of the last complex candidate processed at once, else 0.
  ResultType AddCandidateFeatureData(const FeatureCollection& collection, Tag entity,
                                     const std::vector<Tag>& candidates);
  // A rigid feature taken into the selection: its found data, rules and topologies.
  void AddSelectedRigidFeatureData(const FeatureCollection& collection, Tag feature);
  // The features that stand on the entity, while one of their unders is free to move.
  ResultType AddDependentFeatureData(const FeatureCollection& collection, Tag entity,
                                     bool offsetting);
  // A rigid feature that stands on the entity, tied to its unders; once per configure.
  void AddRigidDependentFeatureData(const FeatureCollection& collection, Tag dependent,
                                    const std::vector<Tag>& unders);
  // Leaves a complex feature for the level loop, and keeps its plates off the potential-fixed list.
  void DeferComplexFeature(Tag feature, std::vector<Tag>* deferredFeatures);
  // The entities of the feature's coordinate system and the faces of its auxiliary body.
  void AppendFeatureSystemEntities(Tag feature, std::vector<Tag>& topologies);
  void FollowFeatureTopologies(const std::vector<Tag>& topologies, RefDefPairs& expansion,
                               RefDefPairs& related);
  // How the class walk meets a class: first; again after the class gained a head, so that only
  // the head is new; again so, while the record of its first visit stays out of the solver, which
  // ends the walk there; or again with nothing new.
  enum class ClassVisit { kFirst, kHeadGained, kHeadOfUnsolvedClass, kAgain };
  // What the walk has found fixed of a class: the whole of it, or its axis.
  struct ClassFixedness {
    bool whole = false;
    bool axis = false;
  };
  ClassVisit VisitEquivalenceClass(EquivalenceClass* equivalenceClass);
  void AddReferenceFixedness(const Reference* reference, ClassFixedness& fixedness);
  void AddClassFixedness(EquivalenceClass* equivalenceClass, ClassFixedness& fixedness) const;
  // The head and the unrelaxed members join `collected`; member classes are walked at once.
  // An evaluated class takes no fixedness from its members.
  void CollectEquivalenceClassMembers(int level, EquivalenceClass* equivalenceClass, bool evaluated,
                                      RefDefPairs& expansion, RefDefPairs& related,
                                      bool includeFoundObjects,
                                      std::vector<ReferenceBase*>& collected,
                                      ClassFixedness& fixedness);
  // The placed class's pairs, each also in the placement's instance.
  void AddPlacedEquivalenceClassData(int level, EquivalenceClassReference* classReference,
                                     RefDefPairs& expansion, RefDefPairs& related,
                                     bool includeFoundObjects);
  // Files the class as fixed, whole or on its axis, and fixes its representative in the cache of
  // that kind. Whether the parents still need the walk.
  bool RecordEquivalenceClassFixedness(EquivalenceClass* equivalenceClass,
                                       ClassFixedness fixedness);
  // The parents not met yet, each pair also in the instance that places the class in its parent.
  void AddParentEquivalenceClassData(int level, EquivalenceClass* equivalenceClass,
                                     RefDefPairs& expansion, RefDefPairs& related,
                                     bool includeFoundObjects);
  // Where one tangent relation leads, past the class across it.
  struct TangentChain;
  // Marks the relation followed; false when it was followed before, came from geometric finding
  // but was not found by it this time, is relaxed, or the own class's head is fixed.
  bool ShouldFollowTangentRelation(EquivalenceClass* ownClass, Relation* tangentRelation);
  bool IsHeadKnownFixed(const EquivalenceClass* equivalenceClass);
  // Finds from the members of the class across, then takes the onward relations; false when they
  // reach classes on more than one surface.
  bool FindTangentChainByFind(int level, EquivalenceClass* ownClass, EquivalenceClass* via,
                              const std::set<Reference*>& viaRefs, TangentChain& chain);
  // For a seed that was a find seed before: the class across is the far one when the own class
  // has one single onward relation, to the class that leads to it.
  void FindTangentChainBack(EquivalenceClass* ownClass, EquivalenceClass* via,
                            const std::set<Reference*>& ownRefs, TangentChain& chain);
  // Whether the shapes of the heads, the first and the far one above all, let tangency run on.
  bool ShapesCarryTangency(const TangentChain& chain);
  // The far classes become seeds, and the onward relations found relations.
  void AddTangentChain(int level, const TangentChain& chain, std::vector<Tag>& newEntities,
                       std::vector<Relation*>& relations);
  // Under class-based finding, walks the classes found from those that the relation's ends head.
  // False when no end heads a persistent class but one heads a class that the last find did not
  // find: the relation is then left out and only its ends are related.
  bool AddClassesOfRelationEnds(int level, Relation* relation, RefDefPairs& expansion,
                                RefDefPairs& related);
  // Appends the pairs of the persistent classes that the unrelaxed ends head. Whether an end
  // heads a class made by a find that the last find did not find.
  bool CollectClassSeedsOfRelation(Relation* relation, RefDefPairs& classSeeds);
  // Finds from every seed, then walks each class found that no find has made or found yet.
  void AddClassesFoundFromSeeds(int level, RefDefPairs& classSeeds, RefDefPairs& expansion,
                                RefDefPairs& related);
  // One unrelaxed end of a recorded relation: its own end-data relations, the behaviours that
  // support it, and the end itself in both lists.
  void AddRelationEndData(int level, Relation* relation, ReferenceBase* reference,
                          RefDefPairs& expansion, RefDefPairs& related, bool includeFoundObjects);
  // Files the references that support the end as fixed or potentially fixed. Whether any does.
  bool AddSupportingBehaviours(int level, Relation* relation, ReferenceBase* reference);
  // The standard purity question, answered once per entity and configure.
  bool IsPureCached(Tag entity);

  std::set<Tag> impureEntities_;
  std::set<Tag> topologicalEntities_;
  RefDefPairSet processedPairs_;
  FixedReferenceCache fixedReferenceCache_;
  FixedReferenceCache fixedAxisReferenceCache_;
  std::set<Tag> relatedEntities_;
  std::set<std::pair<Tag, Tag>> tippingPointPairs_;  // (vertex or point, face).
  // While false (in the reduced configure) persistent relations, rules and classes are not
  // followed.
  bool modelObjectsFlag_ = true;
  // Complex features that the feature selection left out; the thickness-face step counts them as
  // ignored.
  std::set<Tag> handledProceduralFeatures_;
  std::set<Tag> selectedRigidFeatures_;  // Procedural features whose found data is taken up.
  // While true nothing leaves the potential-fixed plate list or the potential-fixed entities.
  bool suspendPotentialListRemoval_ = false;
  // Counts the passes of the collection and the plates fixed; a new plate record takes it as
  // its order.
  int passCounter_ = 0;
  std::map<Tag, PlateThicknessRecord> plateRecords_;
  std::map<Tag, std::pair<int, int>> savedPlateRecordValues_;  // Level and pass first seen.
  std::set<Tag> fixedPlates_;
  std::set<Tag> potentialFixedEntities_;
  PotentialFixedPlateList potentialFixedPlateList_;
  std::set<Tag> barredPlates_;
  std::set<Tag> processedConnectors_;
  TaggedSet<ReferenceBase> referencesToRelease_;
  ConfigureRuleArray rules_;
  std::map<Tag, TaggedSet<FoundData>> existingFoundData_;
  std::map<Tag, FoundDataMember*> existingFoundDataMembers_;
  std::set<Tag> doNotMovePlates_;
  int offsetRelationCount_ = 0;  // Algorithm 1 does not take offset relations.
  std::set<Tag> offsetFaces_;
  std::set<Tag> dependentBlendFaces_;
  std::set<Tag> reblendFaces_;
  std::set<Tag> laminarEdgeControlFaces_;
  std::set<Tag> dependentChamferFaces_;
  ConfigureConnectionArray ownConnections_;
  ConfigureConnectionArray* connections_;  // Never null.
  LaminarEdgeControlDataUnitArray laminarEdgeControls_;
  NonRigidThicknessFaceLevels nonRigidThicknessFaceLevels_;
  RefDefPairSet sectionPairs_;
  std::set<SectionClusterData, SectionClusterDataLessThan> sectionClusters_;
  TaggedSet<Relation> fullyDefiningRelations_;
  std::set<Tag> equivalenceClassFindEntities_;
  std::set<Tag> tangentFindEntities_;
  std::map<ConfigureRule, Rule*, ConfigureRuleLessThan> existingRules_;
  // By equivalence class, the first rule of each type made on one of its members.
  std::map<Tag, std::map<RuleType, ConfigureRule>> classRules_;
  std::map<Tag, bool> purityCache_;
  std::set<Tag> internalFreedomEntities_;
  // What the collection has handled already, in this configure.
  TaggedSet<TaggedEntity> processedObjects_;  // Relations, rules, virtual vertices, patterns.
  TaggedMap<EquivalenceClass, bool> processedClasses_;  // Whether it had a head when walked.
  std::set<std::pair<Tag, Tag>> symmetricPlatePairs_;
  std::set<Tag> coincidentControlFaces_;
  TaggedMap<Pattern, std::set<Tag>> patternEntities_;  // Of the non-rigid patterns.
  // Some relation with end data was met.
  bool endDataMet_ = false;
  int firstCreatedEntityId_ = 0;
  int lastCreatedEntityId_ = 0;
  int propagationLevel_ = kNoLevel;
};

}  // namespace ZELMOUNIT017
