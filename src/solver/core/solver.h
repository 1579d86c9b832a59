#pragma once

// The bridge between one interaction's model and the constraint solver, for the length of one
// operation or one throw-away measurement.
//
// A Solver owns a dimension system and turns model objects into its nodes exactly once: which node
// stands for which entity of which instance, which rigid groups, stars, plates, connectors, wrap
// cuts, rules, relations and equivalence classes have been built, which relationships wait for the
// relationship manager, and what the last configure and solve answered. Configure fills it through
// the builders; the solve and read-back answer from it; the update reads transforms from it.
//
// Nodes belong to the dimension system and go with it; every construction and record made here
// belongs to the Solver and is destroyed with it, each exactly once, in a fixed order.
//
// Failures are answers: a builder that fails answers false or null and leaves its code in the
// solver result, which the found-data entry then reports. Everything runs on the caller's thread.

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ordering.h"
#include "foundation/ref_def_pair.h"
#include "foundation/tag.h"
#include "foundation/tagged_entity.h"
#include "foundation/timer.h"
#include "foundation/vec.h"
#include "foundation/xform.h"
#include "kernel/entity_class.h"
#include "kernel/zelmo_body.h"
#include "solver/constructions/hard_ortho_locking_construction.h"
#include "solver/constructions/pattern_edit_actions.h"
#include "solver/constructions/solver_mirror.h"
#include "solver/graph/dim_sys_enums.h"
#include "solver/graph/dim_sys_records.h"

namespace ZELMOUNIT017 {

class BendConstruction;
class BlendRadiusOp;
class Bond;
class BodyStar;
class ConfigureCallbackHandler;
class ConfigureFoundData;
class ConfigureFoundDataArray;
class ConfigureManagerBase;
class ConfigureRule;
class ConfigureRuleArray;
class Connector;
class ContourFlange;
class ContourFlangeStar;
class CoordinateSystem;
class Corner;
class DimSys;
class EntityPatternStar;
class EntityPatternStarBase;
class EqualDistanceConstraint;
class EqualDistanceNode;
class EqualDistanceValue;
class EquationCoefficientBase;
class EquationData;
class EquivalenceClass;
class GNode;
class Geometry;
class GeometryBase;
class GeometryChangeForUpdate;
class GeometrySubtypeConstruction;
class Instance;
class Interaction;
class LateGeometry;
class LinearEquation;
class Loop;
class LoopGeometry;
class LoopNode;
class Mirror;
class Node;
class Object;
class OffsetConstruction;
class OffsetData;
class OperationsData;
class OperationsManager;
class Pattern;
struct PatternPosition;
class PatternSpacing;
class Plate;
class Plate2;
class Profile;
class QZHEmulator;
class ReblendData;
class Reference;
class ReferenceBase;
class Relation;
class ReplacementLookup;
class RigidGroup;
struct RigidGroupEntry;
class RTNode;
class Rule;
class RuleData;
class RuleNode;
class Section;
class SectionClusterData;
class Set;
class Slotdog;
class SolverDimSysExtension;
class SolverEquivalenceClass;
class SolverHeightLockedBcurve;
class SolverMirrorRigidGroup;
class SolverMirrorRigidSymmetryPair;
class SolverMirrorSymmetryPair;
class SolverRelation;
class SolverRigidFeature;
class SolverRule;
class SolverScaledEntity;
class SolverSlotdog;
class SolverWrapCut;
class SparseEntityPatternStar;
class TypedBond;
class VNode;
class VirtualVertex;
class WrapCut;
class ZELMOPart;
struct ChamferDataUnit;
struct EquivalenceClassDefinition;
struct OverdefinedRegion;
struct SubstituteGeomProperties;
class TippingPointData;
enum class GeometrySubtype : int;

// How a solve ended. Only one of these is a success.
enum SolvedStatus : int {
  SolvedStatusUnknown = 0,
  SolvedStatusSolved = 1,
  SolvedStatusOverDefined = 2,
  SolvedStatusNotConsistent = 3,
  SolvedStatusGeometryNotSolved = 4,
  SolvedStatusDimensionNotSolved = 5,
  SolvedStatusEvaluationFailed = 6,
  SolvedStatusCheckFailed = 8,
  SolvedStatusAborted = 9,
};

// The entity that defines an equivalence class in the solver: its tag, its instance and the part
// of its geometry that is meant.
using EquivalenceClassDefiningEntity = std::tuple<Tag, Instance*, GeometrySubtype>;

// Orders rule values as the configure framework does (RuleData::LessThan).
struct RuleDataLessThan {
  bool operator()(const RuleData& a, const RuleData& b) const;
};

// Turns the model's objects into a constraint graph, solves it and reads the answer back.
class Solver {
 public:
  // How an existing solver rule changes when its configure rule is added again.
  enum RuleUpdateBehaviour : int {
    RuleUpdateBehaviourNone = 0,      // Nothing changes; the rule node stays.
    RuleUpdateBehaviourRebuild = 1,   // The rule node is removed and built again.
    RuleUpdateBehaviourPriority = 2,  // Only the rule node's C1 priority changes.
  };

  using RigidGroupsByPair = std::map<RefDefPair, std::vector<RigidGroup*>, RefDefPairLessThan>;
  using ConstructionKey = std::pair<RefDefPair, GeometrySubtype>;
  using ReferenceBehaviourPair = std::pair<RefDefPair, ReferenceBehaviour>;
  using EquationTerms = std::vector<std::pair<VNode*, EquationCoefficientBase*>>;
  using BendRadiusOperationData = std::map<Tag, std::tuple<Relation*, bool, bool>>;
  using TippingPointMap = std::map<std::set<Tag>, std::vector<TippingPointData>>;

  // ---- Life (solver.cpp)

  // `solverVersion` is the constraint solver's behaviour version (GetSolverVersion). A solver
  // given `journal` writes its solver journal there; one built without and without `noJournal`
  // shares the process-wide journal while solver journalling is on. `interaction` may be null:
  // then no option of an interaction is consulted.
  Solver(Interaction* interaction, FILE* journal, bool noJournal, int solverVersion);
  virtual ~Solver();
  Solver(const Solver&) = delete;
  Solver& operator=(const Solver&) = delete;

  virtual bool IsTemporarySolver() const;
  // Fills the spline's user curve data (control and interpolation points and their point nodes)
  // from the model, while the solver's configure runs. Reached through the user extension.
  virtual bool CollectAdditionalCurveDataForGeometry(Geometry* geometry);

  Interaction* GetInteraction() const { return interaction_; }
  DimSys* GetDimSys() const { return dimSys_.get(); }
  // The interaction's API version; the current version without an interaction.
  int GetInterfaceVersion() const;
  // The constraint library's handle of the dimension system, or null.
  void* GetGLR() const;
  // The configure manager built on this solver stores itself here, and null when it goes.
  void SetConfigureManager(ConfigureManagerBase* manager) { configureManager_ = manager; }
  ConfigureManagerBase* GetConfigureManager() const { return configureManager_; }
  bool IsConfigureAlgorithm2() const;

  ResultType GetSolverResult() const { return solverResult_; }
  void TestResetSolverResult() { solverResult_ = ResultTypeOk; }
  // Records a failure code; 0 changes nothing.
  void SetStatus(ResultType code);
  SolvedStatus GetSolvedStatus() const { return solvedStatus_; }
  QZHEmulator* GetQZHEmulator() const { return emulator_.get(); }

  ReplacementLookup* GetReplacementLookup() const { return replacementLookup_.get(); }
  // The sheet-metal connectors that the solver holds, by their tags.
  const std::map<Tag, std::unique_ptr<Connector>>& GetConnectors() const { return connectors_; }
  // Takes the lookup over.
  void SetReplacementLookup(ReplacementLookup* lookup);
  // The entity that the pending operations put in place of `entity`; 0 when none.
  Tag GetReplacingEntity(Tag entity) const;
  bool IsEntityBeingReplaced(Tag entity) const;

  // Lets the solver's dimension system end its journal, then closes the file and forgets it.
  // Nothing when `file` is null; `solver` may be null.
  static void CloseJournalFile(FILE*& file, Solver* solver);

  // ---- Found data (solver_found_data.cpp)

  // Adds one record; the queued relationships wait.
  bool AddFoundData(ConfigureFoundData* data, ResultType* result);
  // Adds one record, then lets the relationship manager make the queued bonds.
  bool AddFoundData(ConfigureFoundData& data, ResultType* result);
  // Adds the records in order up to the first failure. With `deferBonds` the queue waits.
  bool AddFoundData(ConfigureFoundDataArray& data, bool deferBonds, ResultType* result);

  // ---- Configure rules and the C1 autodefine (solver_rules.cpp)

  // Adds the rules with their positions as priorities, then lets the solver decide them.
  bool AddArrayOfRulesAndAttemptAutoDefineC1(ConfigureRuleArray& rules);
  // As above, rebuilding rules that the solver holds already.
  bool AddLateRulesAndAttemptC1AutoDefine(ConfigureRuleArray& rules);
  // Null when the solver holds the rule already, the rule is not for it, or it cannot be built.
  RuleNode* AddC1Rule(ConfigureRule* rule, double priority);
  RuleNode* AddOrUpdateRule(const RuleData& rule, double priority, RuleUpdateBehaviour behaviour);
  // A rule that replaces `replaced` shares the replaced rule's solver rule.
  RuleNode* AddOrUpdateConfigureRuleC2(ConfigureRule& rule, RuleUpdateBehaviour behaviour,
                                       ConfigureRule* replaced);
  void RemoveRule(const RuleData& rule);
  SolverRule* FindSolverRule(const RuleData& rule) const;
  RuleNode* FindRuleNode(const RuleData& rule) const;
  void MakeRuleData(RuleData& data, Rule* rule);
  int GetConfigureRuleStatus(const ConfigureRule& rule) const;
  void SetConfigureRuleStatus(const ConfigureRule& rule, int status);
  DimSysRuleStatus GetRuleImposedStatus(const ConfigureRule& rule) const;
  // Grows each time a rule's node leaves the constraint graph, as a rebuild or a removal makes it
  // do: a rule whose status the solver had decided may then come back undecided.
  int GetDroppedRuleNodeCount() const { return droppedRuleNodes_; }
  void CountDroppedRuleNode() { ++droppedRuleNodes_; }
  bool IsHardRuleBondConfigured(const ConfigureRule& rule) const;
  // The fixed X, Y and Z lines to which hard ortho-locking rules are tied.
  HardOrthoLockingConstruction& GetHardOrthoLockingConstruction() { return hardOrthoLocking_; }
  // Appends a copy of the rule to those built on the set, so that a merge can rebuild them.
  void RegisterRuleOnSet(const RuleData& rule, Set* set);
  Bond* TestCreateHardRule(RuleData& rule, double priority);
  RuleNode* TestCreateRuleNode(RuleData& rule, double priority);
  void TestGetRuleNodes(std::vector<RuleNode*>& nodes) const;

  // ---- Equivalence classes (solver_equivalence_classes.cpp)

  bool AddEquivalenceClass(EquivalenceClass* equivalenceClass, bool headReferenceOnly);
  SolverEquivalenceClass* FindSolverEquivalenceClass(EquivalenceClass* equivalenceClass) const;
  // The geometry that stands for one member of a class of that type, found or made.
  GeometryBase* GetOrMakeEquivalenceClassMemberGeometry(EquivalenceClassType type, Object* member);
  // A construction node that stands for the class's geometry.
  GeometryBase* MakeEquivalenceClassProxyGeometry(EquivalenceClass* equivalenceClass);
  void SetEquivalenceClassGeometry(EquivalenceClass* equivalenceClass, GeometryBase* geometry);
  // The proxy that stands for a class solved through one; read by the configured queries.
  void RecordProxyGeometry(EquivalenceClass* equivalenceClass, GeometryBase* proxy);
  const std::vector<Bond*>* GetEquivalenceClassBonds(EquivalenceClass* equivalenceClass) const;
  const std::vector<GeometryBase*>* GetEquivalenceClassMemberGeoms(
      EquivalenceClass* equivalenceClass) const;
  Bond* GetEquivalenceClassBond(EquivalenceClass* equivalenceClass, int index) const;
  void GetEquivalenceClassDefinition(EquivalenceClass* equivalenceClass,
                                     EquivalenceClassDefinition& definition) const;
  bool GetEquivalenceClassDefiningEntity(EquivalenceClass* equivalenceClass,
                                         EquivalenceClassDefiningEntity& entity) const;
  bool CollectEquivalenceClassBondGeometries(EquivalenceClass* equivalenceClass,
                                             std::vector<std::vector<GeometryBase*>>& geometries);
  RefDefPair GetEquivalenceClassRepresentativePair(EquivalenceClass* equivalenceClass) const;
  // True when every member is held by a Fixed relation; an empty class answers true.
  bool AreAllMembersFixedByRelation(EquivalenceClass* equivalenceClass) const;
  // Per bond of the class's construction, index for index, the members that its geometries stand
  // for: the class itself for its proxy. False, with no groups, unless a proxy stands for it.
  bool GetSoftEquivalenceGroups(EquivalenceClass* equivalenceClass,
                                std::vector<std::vector<Object*>>& groups) const;

  // ---- Bonds, fixed entities and loops (solver_bonds.cpp)

  // Hands the bond to the constraint solver; answers whether it took it.
  bool AddBondToGLR(Bond* bond);
  void AddEntitiesToSet(const std::vector<Tag>& entities);
  // Replaces an earlier value bond of the relation.
  void AddEqualDistanceValue(Relation* relation, EqualDistanceValue* value);
  void TestAddFixedEntity(Tag entity);
  bool AddLoop(Loop* loop);
  // The tag shares the node: it is attached to it and mapped to it.
  bool AttachEquivalentEntity(Tag entity, Geometry* geometry);
  bool AlreadyHasBond(GeometryBase* a, GeometryBase* b, DimSysDType kind) const;
  // Whether the addition would touch geometry whose supports the solver's configure has already
  // asked for. Those geometries are appended to `processed` when it is given.
  bool AddingBondBreaksAddSupports(Bond* bond, std::vector<GeometryBase*>* processed) const;
  bool AddingRelationshipBreaksAddSupports(const ZOBRelationship& relationship,
                                           std::vector<GeometryBase*>* processed) const;
  bool AddingRelationshipBreaksAddSupports(const std::vector<ZOBRelationship>& relationships,
                                           std::vector<GeometryBase*>* processed) const;
  std::vector<Bond*> GetBondsFromGLR() const;
  std::vector<GNode*> GetGNodesFromGLR() const;
  std::vector<GNode*> GetPassiveGNodesFromGLR() const;
  std::vector<RuleNode*> GetRulesFromGLR() const;
  void AddDrivingDimension(Node* dimension);
  bool RemoveDrivingDimensionsFromGLR();

  // ---- Status and configured queries of solver classes and relations (solver_status.cpp)

  bool ComputeSolveStatus(Relation* relation, SolveStatus& status);
  bool ComputeSolveStatus(EquivalenceClass* equivalenceClass, SolveStatus& status);
  bool ComputeSolveStatus(Rule* rule, SolveStatus& status);
  bool ComputeSolveStatus(Pattern* pattern, SolveStatus& status);
  // Picks from an object's bonds and geometry nodes those that tell its status. False when the
  // object has no node at all.
  bool FilterNodesForSolveStatus(const std::vector<Bond*>& bonds,
                                 const std::vector<GeometryBase*>& geometries,
                                 std::vector<Bond*>& bondsToUse,
                                 std::vector<GeometryBase*>& geometriesToUse, SolveStatus& status,
                                 bool testSatisfaction);
  // Folds the statuses of the nodes into `status`. Whether every node gave an answer.
  bool UpdateSolveStatusFromNodes(const std::vector<Bond*>& bonds,
                                  const std::vector<GeometryBase*>& geometries, SolveStatus& status,
                                  bool testSatisfaction);
  // The same two over nodes of any kind, rigid sets among them.
  bool FilterNodesForSolveStatus(const std::vector<Bond*>& bonds, const std::vector<GNode*>& nodes,
                                 std::vector<Bond*>& bondsToUse, std::vector<GNode*>& nodesToUse,
                                 SolveStatus& status, bool testSatisfaction);
  bool UpdateSolveStatusFromNodes(const std::vector<Bond*>& bonds, const std::vector<GNode*>& nodes,
                                  SolveStatus& status, bool testSatisfaction);
  // Both steps in one, without the satisfaction test: picks the nodes that tell and folds them
  // into `status`. False where either step is. Empty braces for the nodes mean no geometry.
  template <typename NodeType = GeometryBase>
  bool FoldSolveStatus(const std::vector<Bond*>& bonds, const std::vector<NodeType*>& nodes,
                       SolveStatus& status) {
    std::vector<Bond*> bondsToUse;
    std::vector<NodeType*> nodesToUse;
    return FilterNodesForSolveStatus(bonds, nodes, bondsToUse, nodesToUse, status,
                                     /*testSatisfaction=*/false) &&
           UpdateSolveStatusFromNodes(bondsToUse, nodesToUse, status, /*testSatisfaction=*/false);
  }
  bool NonconfiguredBondIsBetweenFixed(Bond* bond) const;
  bool NonconfiguredBondIsBetweenSetMembers(Bond* bond) const;
  bool IsConfigured(EquivalenceClass* equivalenceClass, bool& configured);
  bool IsConfigured(Relation* relation, bool& configured);
  bool IsConfigured(VirtualVertex* vertex, bool& configured);
  bool IsConfigured(const RefDefPair& pair, bool& configured);
  bool IsConfigured(const RefDefPair& pair);
  bool IsConfigured(Mirror* mirror, const std::pair<Reference*, Reference*>& pair,
                    bool& configured);
  // Whether any of the bonds is configured; false when one is not in the solver, and for an empty
  // list unless `emptyIsFine`.
  bool AnyBondConfigured(const std::vector<Bond*>& bonds, bool& found, bool emptyIsFine) const;
  bool IsEndOfBetweenFixedDNodes(GNode* node) const;

  // ---- Movability (solver_movability.cpp)

  bool IsAbleToMove(const RefDefPair& pair, bool& able, bool* configured = nullptr);
  bool IsAbleToMove(Tag plate, bool& able, bool* configured = nullptr);
  bool IsRigidGroupAbleToMove(const RefDefPair& pair, bool& inRigidGroup, bool& able,
                              bool* configured = nullptr);
  bool IsAnyRigidGroupAbleToMove(const std::vector<RigidGroup*>& groups, bool& able,
                                 bool* configured = nullptr);
  bool IsVertexUnableToMoveDueToTippingPointData(Tag vertex);
  bool IsTippingPointGeometryAbleToMove(const TippingPointData& data, bool& able);
  bool IsEffectivelyInSolver(const RefDefPair& pair) const;
  bool IsFeatureConfigured(Tag feature, bool& configured, std::set<RefDefPair>& pairs);
  bool AreFeatureEntitiesConfigured(Tag feature, bool& configured, std::set<RefDefPair>& pairs);
  bool IsOffsetDataConfigured(const OffsetData& data, bool& configured);
  bool IsChamferDataConfigured(const std::vector<ChamferDataUnit>& chamfers, bool& configured);
  bool IsMirrorSymmetryPairConfigured(Mirror* mirror,
                                      const std::pair<Reference*, Reference*>& references,
                                      bool& configured);
  void GetConfiguredSolverHeightLockedBcurves(std::vector<SolverHeightLockedBcurve*>& curves);
  void SplitEntitiesByConfigured(std::set<RefDefPair>& configured,
                                 std::set<RefDefPair>& notConfigured);
  void CollectConfiguredAndMovableEntities(std::set<RefDefPair>& configured,
                                           std::set<RefDefPair>& movable);
  bool IsPlateChangingRadius(Tag plate) const;
  bool IsPlateInSolver(Tag plate) const;
  bool IsLayerFaceGovernedByPlate(Tag face, Tag& plate);
  bool ConnectorHasOffsetFaces(Connector* connector) const;
  bool IsHeightLockedBcurveEdge(Tag edge) const;
  bool IsInUpdateEntityList(Tag entity) const;
  bool IsGeometryFixedOrInRigidSet(const RefDefPair& pair) const;
  bool FindReplacedSide(Geometry* a, Geometry* b, int& side, EntityClass& replacingClass) const;
  bool IsOverdefinedRegionsUsingAPI() const;
  bool IsSectionPlane(const RefDefPair& pair) const;
  bool AreLengthRelationsSatisfied();
  bool IsRefDefPairFixed(const RefDefPair& pair) const;
  bool ContainsEntity(Tag entity) const;

  // ---- Corner rows, end-cap lines, mirrors and pattern stars (solver_structures.cpp)

  // A plane through the axes of two connectors of a general-corner row; a negative request makes
  // none.
  void AddGeneralCornerRowConnectors(int rowPlaneRequest, const std::pair<Tag, Tag>& connectors);
  void AddBendEndCapIntersectionLine(const std::vector<Reference*>& references, Tag edge);
  // Each list that is given makes one mirror construction per entry.
  void AddMirrorRigidGroupsAndSymmetries(
      const std::vector<MirrorSymmetryPairData>* symmetryPairs,
      const std::vector<MirrorRigidSymmetryPairData>* rigidSymmetryPairs,
      const std::vector<MirrorRigidGroupData>* rigidGroups);
  EntityPatternStarBase* MakeEntityPatternStar(Pattern* pattern, const PatternEditActions* actions,
                                               Pattern* parent);
  void AddPatternDirectionCopies(Pattern* pattern, Set* set);
  // Finds or makes the entity's geometry, without instance, and adds it to the solver.
  bool AddGeometryOfEntity(Tag entity);
  GeometryBase* FindPlaneForGeneralCornerRowConnectors(const std::pair<Tag, Tag>& connectors) const;
  GeometryBase* FindConstructionLineForBendEndCapIntersectionEdge(Tag edge) const;
  const TaggedSet<Corner>& GetGeneralCorners() const { return generalCorners_; }

  // ---- Plates, connectors and symmetric plates (solver_plates.cpp)

  void AddPlate(Tag plate, ConfigureFoundData* data);
  void AddPlate1(Tag plate, ConfigureFoundData* data);
  void AddPlate2(Tag plate, ConfigureFoundData* data);
  void AddRigidThicknessFace(Tag face);
  void AddConnector(Tag connector, Object* object);
  void AddConnectorConstructionsForPlate(Plate* plate);
  void AddSymmetricPlates(std::vector<Tag> plates, Relation* relation);
  Plate* FindPlate(Tag plate) const;
  Connector* FindConnector(Tag connector) const;
  bool plateHasDominantLayer1(Tag plate, bool& layer1Kept, bool& layer1Dominant) const;
  // Lets two planar rigid sets move against each other only along their common normal: the
  // planes parallel, and two pairs of lines along the normal through the face kept coincident.
  // The four lines join `made`.
  void ConstrainPlanarSetsOffsetOnly(RigidGroup* a, RigidGroup* b, GeometryBase* planeA,
                                     GeometryBase* planeB, Tag face,
                                     std::vector<GeometryBase*>& made);

  // ---- Contour flanges and general corners (solver_contour_flanges.cpp)

  void AddContourFlangePosition(ContourFlange* flange, int column, int row);
  void AddContourFlangeRigidPlates(ContourFlange* flange, const std::vector<Tag>& plates,
                                   int column);
  void AddContourFlangeLinkedEntities(ContourFlange* flange, const std::vector<Tag>& entities,
                                      int column);
  void AddCorner(Corner* corner, const std::vector<std::pair<Tag, bool>>& faces);
  ContourFlangeStar* GetContourFlangeStar(ContourFlange* flange) const;
  void SetContourFlangeColumnSet(ContourFlange* flange, const std::set<int>& columns);
  const TaggedMap<ContourFlange, std::set<int>>& TestGetContourFlangeColumnsToFix() const {
    return contourFlangeColumnsToFix_;
  }
  const TaggedMap<ContourFlange, std::set<std::pair<Tag, Tag>>>&
  GetContourFlangeMasterToNonMasterLinkedEntitiesMap() const {
    return contourFlangeLinkedEntities_;
  }

  // ---- Patterns (solver_patterns.cpp)

  // Once without a parent when the pattern has none, else once per parent pattern.
  void AddPattern(Pattern* pattern, int index, const std::vector<Reference*>* references);
  void AddPatternPosition(const PatternPosition& position);
  // The pattern's new star; null when it has one already.
  EntityPatternStarBase* AddEditFacePatternConstruction(Pattern* pattern,
                                                        const PatternEditActions* actions);
  RigidGroup* MakeRigidGroupWithEdgeVertices(const std::vector<Reference*>& references);
  void ProcessAndAddPattern(Pattern* pattern, int index, const std::vector<Reference*>* references,
                            Pattern* parent);
  EntityPatternStarBase* GetOrMakeEntityPatternStar(Pattern* pattern, Pattern* parent = nullptr);
  EntityPatternStarBase* GetEntityPatternStar(Pattern* pattern) const;
  void AddPatternOfPatternsStar(Pattern* pattern);
  PatternSpacing* SetPatternAxisSpacing(Pattern* pattern, double value, bool rigid);
  PatternSpacing* SetPatternXSpacing(Pattern* pattern, double value, bool rigid);
  PatternSpacing* SetPatternYSpacing(Pattern* pattern, double value, bool rigid);
  void GetPatternsWithStars(std::vector<Pattern*>& patterns) const;
  EntityPatternStar* TestGetEntityPatternStarDerived(Pattern* pattern) const;
  SparseEntityPatternStar* TestGetSparseEntityPatternStarDerived(Pattern* pattern) const;

  // ---- Body stars, topological bonds and tangencies (solver_body_stars.cpp)

  bool AddToBodyStarMap(const RefDefPair& pair, ReferenceBehaviour behaviour,
                        GeometrySubtype subtype);
  bool AddToBodyStarMap(ReferenceBase* reference, GeometrySubtype subtype);
  bool AddEntityToBodyStar(Tag entity);
  bool AddTopological(const std::vector<Tag>& entities, ResultType* result,
                      const std::string& label);
  bool AddTopologicalBond(GeometryBase* first, Tag other, DimSysDType type, ResultType* result,
                          const std::string& label);
  bool AddTopologicalTangency(GeometryBase* first, Tag other, bool fix, ResultType* result);
  void AddCoincidentFaces(const std::vector<Tag>& faces, const std::string& label);
  void CreateBodyStars(const std::vector<Instance*>& instances);
  BodyStar* GetBodyStar(const ZELMOBody& body) const;
  BodyStar* GetBodyStar(ZELMOPart* part) const;
  bool IsSectionInstance(Instance* instance) const;
  Instance* GetCutInstanceForInstance(Instance* instance) const;
  Reference* GetSectionPlaneForInstance(Instance* instance) const;
  RTNode* GetRTNode(Instance* instance) const;

  // ---- Section clusters (solver_sections.cpp)

  bool AddSectionCluster(const SectionClusterData& data, ResultType* result);
  bool AddSectionConstraints(const SectionClusterData& data, ResultType* result);
  bool AddSectionRigidCluster(const SectionClusterData& data, ResultType* result);
  void AddSectionSourceConstraints(const SectionClusterData& data);
  GeometryBase* CreateSectionPlaneConstructionGeometry(const RefDefPair& plane, Instance* target);

  // ---- Section-edge collection (solver_section_edges.cpp)

  bool CollectSectionEdgeDataIfSupported(Tag edge, Instance* instance, Section* section,
                                         std::vector<ReferenceBehaviourPair>* records,
                                         std::vector<RefDefPair>* pairs);
  bool CollectSectionEdgeDataFromSources(Tag edge, Instance* instance, Section* section,
                                         std::vector<ReferenceBehaviourPair>* records,
                                         std::vector<RefDefPair>* pairs);
  bool CollectSectionEdgeDataFromDependentBlends(Tag edge, Tag blend, Instance* instance,
                                                 Section* section,
                                                 std::vector<ReferenceBehaviourPair>* records,
                                                 std::vector<RefDefPair>* pairs);
  bool CollectSectionEdgeData(Tag edge, const std::vector<Tag>& candidates, Instance* instance,
                              Section* section, std::vector<ReferenceBehaviourPair>* records,
                              std::vector<RefDefPair>* pairs);
  bool CollectSectionBlendFace(Tag edge, Tag face, Instance* instance, Section* section,
                               std::vector<ReferenceBehaviourPair>* records,
                               std::vector<RefDefPair>* pairs, int* reason = nullptr);
  bool CollectBlendWithUnders(Tag face, Instance* instance, Section* section,
                              std::map<RefDefPair, ReferenceBehaviour, RefDefPairLessThan>& records,
                              int& reason);
  bool IsSectionEdgeOnFreeformGeometry(Tag entity, Section* section) const;
  bool CollectSectionEntityPairs(Tag entity, Instance* instance, Section* section,
                                 std::vector<ReferenceBehaviourPair>* records,
                                 std::vector<RefDefPair>* planes);

  // ---- Tipping points and virtual vertices (solver_tipping_points.cpp)

  // `data` is completed in place before a copy is stored. A construction point starts where the
  // vertex stands on its support, so that its bond holds before the solve: a loosely held vertex may
  // lie a little off the face that it rests on.
  void AddTippingPoint(TippingPointData& data, Interaction* interaction);
  void AddVirtualVertex(VirtualVertex* vertex);
  void StoreTippingPoint(const TippingPointData& data);
  std::vector<TippingPointData>& GetTippingPointDataForVertex(Tag vertex);
  bool RemoveTippingPoints(const std::vector<TippingPointData*>& points);
  bool HasTippingPointsForVertexSet(const std::vector<Tag>& vertices) const;
  int CountTippingPointsForFaces(const std::vector<Tag>& faces) const;
  std::vector<Geometry*> TestGetConstructionPointFromTippingVertex(Tag vertex) const;
  std::vector<Geometry*> TestGetConstructionPointsForTipping() const;

  // ---- Blend-radius changes and reblends (solver_blends.cpp)

  // `faces` holds the blend first, then its neighbours; `radiusBond` is shared by the calls of one
  // operation and starts null.
  void AddBlendRadiusOpData(BlendRadiusOp* operation, const std::vector<Tag>& faces, double radius,
                            Bond*& radiusBond);
  bool AddReblend(const ReblendData& data, ResultType* result);

  // ---- Rigid features, body coordinate systems, wrap cuts and slotdogs
  //      (solver_rigid_features.cpp)

  bool AddProceduralFeature(ConfigureFoundData* data);
  void AddRPFUnder(Tag feature, bool defineRigidity, bool fixed, bool ncsCondition);
  bool AddBodyCoordinateSystem(CoordinateSystem* coordinateSystem, const std::vector<Tag>& entities,
                               ResultType* result);
  void AddWrapCut(WrapCut* wrapCut, const std::vector<Tag>& faces, ResultType& result);
  bool AddSlotdog(const Slotdog& slotdog);
  int AddWrapCutConnectorAxisToDragSet(WrapCut* wrapCut);
  SolverRigidFeature* FindSolverRigidFeature(Tag feature) const;
  void GetRigidFeatures(std::vector<Tag>& features) const;
  SolverWrapCut* FindSolverWrapCut(WrapCut* wrapCut) const;
  int GetSolverWrapCuts(std::vector<SolverWrapCut*>& wrapCuts) const;
  SolverSlotdog* GetOrMakeSolverSlotdog(const Slotdog& slotdog);
  SolverSlotdog* GetSolverSlotdog(const Slotdog& slotdog) const;

  // ---- Profile entities and conic nodes (solver_profiles.cpp)

  // Bonds a profile entity's node to its profile plane when it should be.
  bool AddProfileEntityConstraints(Tag entity, Geometry* geometry);
  void AddProfileBond(Profile* profile, Bond* bond);
  void AddProfileAuxiliaryGeometry(GeometryBase* geometry);
  Geometry* AddConicRhoGeometry(const RefDefPair& pair);
  // Whether the entity is bonded to its profile plane, and by which type.
  bool FindProfileConstraintType(Profile* profile, Tag entity, DimSysDType& type);
  // Undoes what AddProfileEntityConstraints recorded for the entity; its bond joins `bonds`.
  void RemoveProfileEntityConstraint(Tag entity, std::vector<Bond*>& bonds);
  GeometryBase* GetOrMakeProfilePlane(Profile* profile);
  void CopyProfilePlaneIntoSet(Set* set, Profile* profile);
  int CountProfileEdgeOrMarkedGeometries(const std::vector<GeometryBase*>& geometries,
                                         std::vector<int>* indices) const;
  // Replaces the profile B-curve edges that take a height construction.
  void SetProfileBcurveHeightEdges(const std::set<Tag>& edges);

  // ---- Configure callbacks and emulation hooks (solver_configure_callbacks.cpp)

  // Each asks the configure callback handler and answers what it answers.
  bool AddSupportsFromRefDefPair(const RefDefPair& pair);
  bool AddSupportsFromInstance(Instance* instance);
  bool AddSupportsFromConnector(Connector* connector);
  bool AddSupportsFromPlateDirectionGeometry(Plate2* plate);
  bool AddSupportsFromCFConstructionGeometry(Plate2* plate, ContourFlange* flange);
  bool AddSupportsFromConnectorWrapCuts(Plate2* plate, Tag joint);
  bool AddSupportsFromPatternOccurrence(Pattern* pattern, int occurrence);
  bool AddSupportsFromLoopNode(LoopGeometry* loop);
  bool AddDirectConditions(const RefDefPair& pair);
  RuleNode* NextRule();
  void RuleAssessmentBegin();
  void RuleAssessmentEnd();
  // Records the node for the configure emulator; false when there is none.
  bool AddToQZHEmulator(GNode* node);
  void CreateConfigureEmulator();
  // Runs the program's own propagation in place of the library's configure.
  DimSysConfigureResult EmulateQZHConfigure(ConfigureCallbackHandler& handler);
  // Keeps the handler for the configure and resets the solver result.
  bool PreQZHConfigure(ConfigureCallbackHandler& handler);
  void TestSetConfigureCallbackHandler(ConfigureCallbackHandler& handler) {
    callbackHandler_ = &handler;
  }
  ConfigureCallbackHandler* GetConfigureCallbackHandler() const { return callbackHandler_; }

  // ---- Solving and evaluation (solver_solve.cpp)

  SolvedStatus SolveSystem(bool isOperationStep, const DimSysTransformData* drag = nullptr);
  bool Evaluate(bool isOperationStep, const DimSysTransformData* drag = nullptr);
  void StartSolverTimer();
  double StopSolverTimer();
  // Runs the dimension system's autodefine over the rule nodes, between two abort checks.
  bool AttemptAutoDefine(const std::vector<RuleNode*>& rules);
  void NameJournalNodes();
  bool IsSteppingWithoutUndo() const;
  // The sense in which a zero-length edge uses its curve, when the solver knows it; `sense` is
  // left alone otherwise. The solver knows it for an edge that has a node of its own in the
  // dimension system: the curve keeps its sense unless the solve reflected the node.
  bool GetZeroLengthEdgeCurveSense(Tag edge, bool& sense) const;
  SolvedStatus TestDragByTransform(GNode* node, const double (&transform)[4][4],
                                   DimSysDragTransformation kind, GNode* unused);
  SolvedStatus TestDragByTranslation(GNode* node, const Vec& translation);
  DimSysConfigureResult QZHConfigure();
  DimSysConfigureResult TestQZHConfigure(ConfigureCallbackHandler& handler);
  void SetQZHConfigureStatusIsAvailable(bool available) { configureStatusAvailable_ = available; }
  bool IsQZHConfigureStatusAvailable() const { return configureStatusAvailable_; }
  DimSysConfigureResult GetQZHConfigureResult() const;
  void TestSetQZHConfigureResult(DimSysConfigureResult result) { configureResult_ = result; }
  static bool QZHConfigureStatusIsAvailableForResult(DimSysConfigureResult result);
  static bool QZHConfigureSucceeded(DimSysConfigureResult result);
  bool PrepareForConfigure();

  // ---- Result read-back (solver_read_back.cpp)

  void ReadBackResults();
  void ReadDNodeStatuses();
  void ReadRNodeStatuses();
  static int CountStatus(int status, const std::vector<int>& statuses);
  bool CheckBetweenStatus();
  void AddBondForBetweenStatusCheck(Bond* bond);
  SolverRelation* AddRelationBondsForBetweenStatusCheck(Relation* relation);
  void AddEquivalenceClassBondsForBetweenStatusCheck(EquivalenceClass* equivalenceClass);
  void CollectEndsOfBetweenFixedDNodes();
  bool AreSeedDimensionsSatisfied(const std::vector<RefDefPair>& seeds);
  bool CheckScaledEntityBonds();
  bool AreAllDimensionsSatisfied();
  void UpdateDimSysNodes();

  // ---- Transforms and results for the update (solver_transforms.cpp)

  // How the solve has changed a node, as a set of GeometryChangeBit. `change` may be null.
  int GetDimSysTransform(GNode* node, GeometryChangeForUpdate* change);
  static bool CollectOffsetCurveHelpParameters(DimSys* dimSys, GNode* curve,
                                               std::vector<double>& parameters);
  bool IsCircularArcSenseReversed(Tag edge);
  // How the solve has moved a rigid feature; the identity for one that it does not know.
  void GetFeatureTransform(Tag feature, Xform& transform, bool* moved = nullptr);
  void GetSingleTransformBodies(std::map<ZELMOBody, Xform>& bodies);
  void UpdateRelationHelpData();
  void GetGLRDrivenGeometries(std::vector<Geometry*>& faces, std::vector<Geometry*>& edges,
                              std::vector<Geometry*>& vertices, std::vector<Geometry*>& others,
                              std::map<GeometryBase*, Tag, NodePtrLessThan>& tippingVertices,
                              bool onlyConfigured);
  // What became of each object of a trial that adds relations one at a time.
  enum RelationTrialStatus : int {
    kRelationNotTried = 0,
    kRelationRefused = 1,
    kRelationAdded = 2,
  };
  // `statuses`, when given, gets one RelationTrialStatus for each object.
  ResultType SolveAddingRelationsInTurn(OperationsManager* operations,
                                        const std::vector<Object*>& objects,
                                        std::vector<int>* statuses);
  void GetRigidGroupToRelationMap(std::map<RigidGroup*, Relation*>& groups) const;

  // ---- Teardown and test access (solver_test_access.cpp)

  void RemoveTemporaryGeometries(
      const std::vector<RefDefPair>& madePairs, const std::vector<ConstructionKey>& madeKeys,
      const std::map<RefDefPair, GeometryBase*, RefDefPairLessThan>* replacedNodes);
  bool CanMakeNewGeometry(const RefDefPair& pair, Geometry** existing = nullptr) const;
  const RigidGroupsByPair& TestGetRigidGroupsMap() const { return rigidGroupsByPair_; }
  const std::set<Tag>& TestGetEntitiesToFix() const { return entitiesToFix_; }
  const TaggedMap<Object, GeometryBase*>& TestGetProfilePlanes() const { return profilePlanes_; }
  const TaggedMap<Object, std::set<Tag>>& TestGetProcessedProfileEntities() const {
    return processedProfileEntities_;
  }
  const TaggedMap<Object, std::vector<Bond*>>& TestGetProfileBonds() const { return profileBonds_; }
  // The equal-distance value that a relation gave, when it gave one; and all of them.
  bool GetEDVFromRelation(Relation* relation, EqualDistanceValue** value = nullptr) const;
  std::map<Relation*, EqualDistanceValue*, TaggedEntityPtrLessThan> GetRelationToEDVMap() const {
    return equalDistanceValues_;
  }
  // What the model's mirrors were turned into.
  const std::vector<std::unique_ptr<SolverMirrorRigidGroup>>& GetSolverMirrorRigidGroupArray()
      const {
    return mirrorRigidGroups_;
  }
  const std::vector<std::unique_ptr<SolverMirrorRigidSymmetryPair>>&
  GetSolverMirrorRigidSymmetryPairArray() const {
    return mirrorRigidSymmetryPairs_;
  }
  const std::vector<std::unique_ptr<SolverMirrorSymmetryPair>>& GetSolverMirrorSymmetryPairArray()
      const {
    return mirrorSymmetryPairs_;
  }
  const std::set<GeometryBase*, NodePtrLessThan>& TestGetLateGeometries() const {
    return lateGeometries_;
  }
  const std::set<Bond*, NodePtrLessThan>& TestGetBondsForBetweenStatusCheck() const {
    return betweenStatusBonds_;
  }
  const std::set<Bond*, NodePtrLessThan>& TestGetECBondsForBetweenStatusCheck() const {
    return betweenStatusClassBonds_;
  }
  const std::set<GNode*, NodePtrLessThan>& TestGetEndsOfBetweenFixedDNodesToCheck() const {
    return endsOfBetweenFixedDNodes_;
  }
  const std::map<Tag, std::unique_ptr<SolverHeightLockedBcurve>>&
  TestGetSolverHeightLockedBcurveMap() const {
    return heightLockedBcurves_;
  }
  const std::map<Tag, std::unique_ptr<SolverSlotdog>>& TestGetSolverSlotdogMap() const {
    return slotdogs_;
  }
  const std::map<Tag, std::unique_ptr<SolverScaledEntity>>& TestGetScaledEntitiesConstructionMap()
      const {
    return scaledEntities_;
  }
  LinearEquation* TestGetScalingValueVariableEquation() const { return scalingValueEquation_; }
  void TestSetCurrentAddSupportsGNode(GNode* node);
  void TestSetQZHConfigureActive(bool active);
  bool TestCheckGeometryDeleted(const ConstructionKey& key) const;
  GeometryBase* TestGetEquivalenceClassGeom(Object* object);
  GeometryBase* TestFindConstructionGeometry(GeometryBase* geometry, GeometrySubtype subtype) const;

  // ---- Geometry nodes of entities (solver_geometry.cpp)

  // The pair's node, or null; a node shared with another entity only with `acceptShared` or for a
  // vertex. Nothing is made.
  Geometry* FindGeometry(const RefDefPair& pair, bool acceptShared = false) const;
  GeometryBase* FindGeometry(ReferenceBase* reference, bool acceptShared = false) const;
  // The nodes of the entity in every instance, shared nodes left out. Whether any was found.
  bool FindGeometry(Tag entity, std::vector<Geometry*>& geometries) const;
  // The entity's node, made if there is none. Null for a class that the solver does not take.
  Geometry* GetOrMakeGeometry(const RefDefPair& entity, bool addOffsetConstruction,
                              bool acceptAnyClass);
  GeometryBase* GetOrMakeGeometry(ReferenceBase* reference);
  GeometryBase* GetOrMakeGeometryToDrag(Reference* reference);
  // The node that stands for a reference, an equivalence class or a class reference; null for
  // any other object.
  GeometryBase* GetOrMakeGeometryForReferenceBase(Object* reference);
  Geometry* MakeGeometryForEntity(const RefDefPair& pair, bool addOffsetConstruction,
                                  bool acceptAnyClass);
  LoopNode* FindLoopNode(Loop* loop) const;
  LoopGeometry* FindLoopGeometry(Loop* loop) const;
  LoopNode* GetOrMakeLoopNode(Loop* loop);
  LoopGeometry* GetOrMakeLoopGeometry(Loop* loop);
  bool UseFaceNormalForPlanarFace(Tag face) const;
  static bool FindConstrainableGeomClassFromEntity(Interaction* interaction, Tag entity,
                                                   EntityClass* entityClass, Tag* geometry);
  bool SetGeometryAltTopol(Tag entity, Tag alternative);
  void RegisterLateGeometry(LateGeometry* geometry);
  void DetachSharedEntity(const RefDefPair& pair);
  static std::string GetEntityGeometryTypeName(Tag entity);
  static bool GetGTypeName(DimSysGType type, std::string& name);
  bool IsConfigureGivenEntity(Tag entity) const;
  // Whether the edge's vertices are the two ends of its loop edge, either way round. `matches`
  // tells whether the vertices' order agrees with the loop edge's sense in the dimension system;
  // it is left alone when the edge has no loop edge.
  bool CompareEdgeWithLoopEdgeNode(Tag edge, bool& matches);
  // Gives an entity that shares another's node a node of its own, bonded coincident to the shared
  // one; answers the node that the entity now has. `bond` may be null.
  Geometry* DetachEntityFromGeometry(Tag entity, Geometry* shared, Bond** bond);
  // The node of the curve that an offset curve is offset from, or null for any other entity. It
  // may record the offset in `substitute`, which it makes when there is none.
  GeometryBase* GetOrMakeOffsetCurveBaseGeometry(
      const RefDefPair& pair, std::unique_ptr<SubstituteGeomProperties>& substitute);
  // What a new node of an interaction with profiles is for; left unset otherwise.
  void SetProfileGeometryPurpose(Geometry* geometry);
  bool FindProfileConstraintTypeForEquivalenceClass(EquivalenceClass* equivalenceClass,
                                                    DimSysDType& type) const;

  // ---- Construction geometry (solver_construction_geometry.cpp)

  // A geometry that exists only in the solver; each class reads the values that it needs.
  // Null for a class that is not a point, line, circle, ellipse or analytic surface.
  GeometryBase* MakeConstructionGeometryFromDefinition(Instance* instance, EntityClass entityClass,
                                                       const Vec& position, const Dir& direction,
                                                       double radius, double halfAngle,
                                                       double minorRadius, bool addToSolver,
                                                       const Dir* majorAxis = nullptr);
  bool MakeConstructionGeometryBasedonGeometrySubtype(GeometryBase* geometry,
                                                      GeometrySubtype subtype,
                                                      std::vector<GeometryBase*>& made);
  bool MakeConstructionPointAtSurfacePosition(Tag entity, GeometryBase*& point);
  GeometryBase* GetOrMakeScaleCentre();
  void AddConnectorOffsetConstruction(Connector* connector);
  GeometryBase* GetConstructionGeometry(const RefDefPair& pair, GeometrySubtype subtype) const;
  GeometryBase* FindConstructionGeometry(const ConstructionKey& key) const;
  GeometryBase* FindConstructionGeometryForReference(ReferenceBase* reference,
                                                     GeometrySubtype subtype) const;
  GeometryBase* GetConstructionGeometryForReference(
      const std::pair<ReferenceBase*, GeometrySubtype>& reference);
  bool GetOrMakeConstructionGeometry(GeometrySubtype subtype, const RefDefPair& pair,
                                     std::vector<GeometryBase*>& geometries);
  GeometryBase* GetOrMakeSubtypeConstruction(const RefDefPair& pair, GeometrySubtype subtype);

  // ---- Geometry copies and curve data (solver_geometry_copies.cpp)

  // A new node that copies `source` under `transform`, added to the solver.
  bool ConstructGeometryCopy(GeometryBase* source, GeometryBase*& copy, const Xform* transform);

  // ---- Rigid sets (solver_rigid_sets.cpp)

  void UnionSets(Set* kept, Set* absorbed);
  void UnionGeometryWithSet(Set* set, GeometryBase* geometry);
  // When a rigid group holds the pair, puts the node that stands for it into the group's set and
  // answers that set; null when no group holds the pair. A node that comes to stand for a held
  // entity must move with the group, or the solver would see the entity stay put.
  Set* JoinRigidSetOfPair(const RefDefPair& pair, Geometry* geometry);
  RigidGroup* MakeRigidGroup(const std::vector<Tag>& entities, ResultType* result = nullptr);
  RigidGroup* MakeRigidGroup(const std::vector<Reference*>& references, ResultType* result);
  RigidGroup* MakeRigidGroup(const std::vector<ReferenceBase*>& references, ResultType* result);
  RigidGroup* MakeRigidGroupFromList(const std::vector<RigidGroupEntry>& entries,
                                     ResultType* result);
  // A group that holds one construction geometry, made for the plates; null for a model geometry
  // or one that is in a rigid set already. The solver keeps the group.
  RigidGroup* MakeConstructionGeometryRigidGroup(GeometryBase* geometry);
  bool EffectivelyFixEntity(Tag entity);
  bool FixReferences(const std::vector<ReferenceBase*>& references, Relation* relation);
  bool FixReference(ReferenceBase* reference, Relation* relation);
  const RigidGroupsByPair& GetRigidGroups() const { return rigidGroupsByPair_; }
  // Lists the group under the pair, after those listed before.
  void AddRigidGroupOfPair(const RefDefPair& pair, RigidGroup* group) {
    rigidGroupsByPair_[pair].push_back(group);
  }
  bool IsRigidGroupMemberWithoutGeometry(const RefDefPair& pair) const;

  // ---- Add-bond processing (solver_add_bonds.cpp)

  // Queues a relationship for the relationship manager; its bonds join the relation's record.
  void QueueRelationship(const std::vector<GeometryBase*>& geometries, ZOBRelationshipType type,
                         Relation* relation);
  // Hands each queued relationship to the relationship manager; the queue is empty afterwards.
  bool ProcessListsForAddBonds();

  // ---- Over-defined regions (solver_overdefined_regions.cpp)

  void GetOverdefinedRegions(std::vector<OverdefinedRegion>& regions, ResultType* result);
  int CountOverdefinedRegions(ResultType& result);
  bool GetOverdefinedRegionGroups(int region, OverdefinedRegion& groups);
  bool GetOverdefinedRegionsWithoutSolverRegions(OverdefinedRegion& region);

  // ---- Relations in the solver (solver_relations.cpp)

  // Builds the relation's bonds and its record. `result` is 0 when the relation was added.
  bool AddRelation(Relation* relation, bool asRigidGroups,
                   const std::vector<std::pair<RefDefPair, RefDefPair>>* symmetricPairs,
                   ResultType* result);
  bool RemoveRelation(Relation* relation);
  SolverRelation* GetSolverRelation(Relation* relation) const;
  const std::vector<Bond*>* GetRelationBonds(Relation* relation) const;
  void SetRelationHelpDataOnTangentBond(
      Relation* relation, Bond* bond,
      const std::map<GeometryBase*, ReferenceBase*, NodePtrLessThan>& tangency);

  // ---- Relation dimension types and value nodes (solver_relation_values.cpp)

  static bool GetDimSysDTypeForRelationType(RelationType type, DimSysDType& dimensionType,
                                            const std::vector<GeometryBase*>& geometries);
  static bool IsGeometryOfEntityClass(GeometryBase* geometry, EntityClass entityClass);
  static bool IsTorusAndCirclePair(GeometryBase* a, GeometryBase* b);
  static GeometrySubtype RelationSubtypeToGeometrySubtype(RelationSubtype subtype);
  VNode* GetVNodeForRelation(Relation* relation, bool make);
  VNode* FindOrMakeVnodeForBond(Bond* bond, int* counter = nullptr, bool uncached = false);
  bool GetVariableRelationValue(Relation* relation, double& value);
  bool SetRelationValue(Relation* relation, double value);
  bool SetRelationNonRigid(Relation* relation);
  bool CopyRelationBonds(Relation* relation, std::vector<Bond*>& bonds);
  void SetBondHelpDataFromRelation(
      Relation* relation, TypedBond* bond,
      const std::map<RefDefPair, RefDefPair, RefDefPairLessThan>* replacements = nullptr);
  bool SetBondHelpDataForGeometries(Relation* relation,
                                    const std::vector<GeometryBase*>& geometries, TypedBond* bond);
  bool IsRelationChanging(Relation* relation, bool* hasNewValue = nullptr,
                          double* newValue = nullptr) const;

  // ---- Relation measurement (solver_relation_measurement.cpp)

  // The relation's value in the model as it is. Returns whether it could be measured.
  bool MeasureRelationValueAndValidate(Relation* relation, double& value, bool& valid);
  bool IsOrientationConsistentForDistance(const std::vector<GeometryBase*>& geometries,
                                          DimSysGType firstType, DimSysGType secondType,
                                          RelationSubtype firstSubtype,
                                          RelationSubtype secondSubtype);
  void CollectThicknessFaces();

  // ---- Linear equations, the scale value and operation data (solver_equations.cpp)

  // Makes the equation over the data's terms, adds it and answers it. An equation is made over all
  // of its terms or not at all: with a term that has no value node the answer is null and the
  // solver's result is a failure.
  LinearEquation* AddEquation(const EquationData& data);
  // Adds a ready equation to the dimension system and keeps it; null is ignored.
  void AddEquation(LinearEquation* equation);
  // Keeps a coefficient that another part of the solver made, for the solver's life.
  void AddEquationCoefficient(EquationCoefficientBase* coefficient);
  EquationCoefficientBase* MakeSimpleEquationCoefficient(double value);
  void MakeEquationTerms(const EquationData& data, EquationTerms& terms);
  const std::vector<LinearEquation*>& GetLinearEquations() const { return linearEquations_; }
  VNode* GetOrMakeSolverScaleValueVariable();
  void SetScalingValue(double value);
  void AddScaledEntityBondsForBetweenStatusCheck();
  void AddChangingRelation(Relation* relation, const double* value = nullptr);
  void MakeEqualDistanceNodeAndValue(EqualDistanceNode*& node, EqualDistanceValue*& value);
  void AddBendRadiusOperationData(const BendRadiusOperationData& data);
  bool BendRadiusIsPartOfOperation(Tag tag, Relation*& relation, bool& first, bool& second);

  // ---- Distance bonds between faces (solver_distance_bonds.cpp)

  // The main bond, or null; companion bonds join `extraBonds`.
  Bond* MakeDistanceBondForRelation(const std::vector<GeometryBase*>& geometries, double value,
                                    Relation* relation, std::vector<Bond*>& extraBonds);
  // The bond that holds the thickness, or null; the orientation bond joins `extraBonds`.
  Bond* MakeThinWallBonds(Geometry* first, Geometry* second, double value, int alignment,
                          bool computeHalfSpaces, bool useRelationSenses,
                          std::vector<Bond*>& extraBonds, Relation* relation = nullptr);
  TypedBond* MakeDistanceBondWithHalfSpaces(Geometry* first, Geometry* second,
                                            EntityClass firstClass, double value, int alignment,
                                            bool computeHalfSpaces, bool useRelationSenses,
                                            Relation* relation = nullptr);
  EqualDistanceConstraint* MakeEqualDistanceConstraint(Geometry* first, Geometry* second,
                                                       EntityClass firstClass, int alignment,
                                                       EqualDistanceNode* node,
                                                       bool computeHalfSpaces,
                                                       Relation* relation = nullptr);
  Bond* MakeLoopOffsetBond(LoopGeometry* first, LoopGeometry* second, LoopGeometry* third,
                           Relation* relation, std::vector<Bond*>& extraBonds);
  bool ComputeHalfSpacesFromRelation(Geometry* first, Geometry* second, EntityClass firstClass,
                                     int alignment, bool& firstHalfSpace, bool& secondHalfSpace,
                                     Relation* relation = nullptr);
  bool ComputeHalfSpacesFromGeometry(Geometry* first, Geometry* second, EntityClass firstClass,
                                     int alignment, double value, bool& firstHalfSpace,
                                     bool& secondHalfSpace);
  bool GetFaceSenseInRelation(Geometry* geometry, Relation* relation, bool& sense);
  void AdjustHalfSpaceForReplacedFace(Tag first, Tag second, EntityClass entityClass,
                                      int replacedSide, bool& firstHalfSpace,
                                      bool& secondHalfSpace);

  // ---- Offsets (solver_offsets.cpp)

  void AddOffset(const OffsetData& data, Interaction* interaction);
  bool MakeSameSideCoincidentBond(Geometry* first, Geometry* second);
  void TestAddOffsetConstruction(Tag face);
  OffsetConstruction* AddOffsetConstruction(Tag face, ResultType* result);
  // Takes the construction over. A thickness hands over which side of each plate dominates.
  void RegisterOffsetConstruction(OffsetConstruction* construction,
                                  const std::map<Tag, int>* dominantPlateSides = nullptr);
  OffsetConstruction* FindOffsetConstruction(Tag face) const;
  bool IsOffsetDataFace(Tag face) const;
  GeometryBase* FindOffsetCurveBaseGeometry(Tag baseCurve) const;

  // ---- Entity swaps, removal and solver-state hooks (solver_state_hooks.cpp)

  void NotifyReferenceEntitySwapped(Tag oldEntity, Reference* reference);
  void NotifyCallbackBendConstructionEntityCreated(Tag entity, BendConstruction* construction);
  void ReplaceGeometryEntity(Tag oldEntity, Tag newEntity);
  void SetExcludedEntities(const std::set<Tag>& entities);
  void SetPlatesChangingRadius(const std::set<Tag>& plates);
  const std::set<Tag>& GetPlatesChangingRadius() const { return platesChangingRadius_; }
  void SetDetachModeData(const std::set<Tag>& baseCurves, const std::vector<Tag>& entities);
  // Replaces the configure-given entities: the B-curve edges of a detach that the solver
  // represents through their height-locked constructions.
  void SetDetachModeEntitySet(const std::set<Tag>& entities);
  void CollectFaceCentreEntities(OperationsData* operations);
  const std::vector<Tag>& GetUpdateEntityList() const { return updateEntityList_; }
  void AddHeightLockedTangentGeometry(GeometryBase* geometry);
  void GetHeightLockedBcurveEdges(std::vector<Tag>& edges) const;
  bool DebugFindAddedGLRBondBetweenGeoms(GeometryBase* a, GeometryBase* b, DimSysDType type,
                                         std::vector<Bond*>* bonds) const;

  // ---- Constructions held by the solver (solver_constructions.cpp)

  SolverHeightLockedBcurve* GetOrMakeSolverHeightLockedBcurve(Tag edge);
  SolverHeightLockedBcurve* FindSolverHeightLockedBcurve(Tag edge) const;
  SolverScaledEntity* GetOrMakeSolverScaledEdgeOrVertex(Tag entity);
  SolverScaledEntity* FindSolverScaledEdgeOrVertex(Tag entity) const;

  // ---- Height-locking and scaling reports (solver_height_locking.cpp)

  // For UnitAccess: by entity, the ends of the chord that a rule holds, and the rule's value.
  void DebugGenerateHeightLockedCylindersData(std::map<Tag, std::pair<Tag, Tag>>& ends,
                                              std::map<Tag, double>& values);
  void DebugGenerateScaledCylindersData(std::map<Tag, std::pair<Tag, Tag>>& ends,
                                        std::map<Tag, double>& values);
  void DebugGenerateHeightLockedProfileEdges(std::map<Tag, std::pair<Tag, Tag>>& ends,
                                             std::map<Tag, double>& values);

 protected:
  // The failure code of a builder; the equivalence-class build writes only over 0.
  void SetSolverResult(ResultType code) { solverResult_ = code; }

 private:
  // The given journal; else, for a journalled solver, the shared one; else null.
  FILE* ChooseJournal(FILE* journal, bool noJournal);
  void DestroyOwnedObjects();
  // The entity's own node; when there is none, the entity is put into its body star first.
  GeometryBase* FindOrPutInBodyStar(Tag entity);
  ContourFlangeStar* GetOrMakeContourFlangeStar(ContourFlange* flange);
  GeometryBase* VirtualVertexTarget(Reference& reference, const Reference& point);
  void ReleaseSharedJournal();
  // Takes the centre of a scale from the first operation when it is a drag of a scale value, the
  // first time that one is there to ask.
  void RecordScaleCentreFromOperation();

  Interaction* interaction_ = nullptr;
  ConfigureManagerBase* configureManager_ = nullptr;
  bool inSolverCall_ = false;
  bool usesSharedJournal_ = false;
  Timer solverTimer_;
  std::unique_ptr<DimSys> dimSys_;
  std::unique_ptr<SolverDimSysExtension> extension_;
  ResultType solverResult_ = ResultTypeOk;
  SolvedStatus solvedStatus_ = SolvedStatusUnknown;
  std::map<Relation*, EqualDistanceValue*, TaggedEntityPtrLessThan> equalDistanceValues_;
  std::unique_ptr<QZHEmulator> emulator_;
  std::map<RefDefPair, Geometry*, RefDefPairLessThan> geometries_;
  RigidGroupsByPair rigidGroupsByPair_;
  std::set<RigidGroup*> furtherRigidGroups_;
  int droppedRuleNodes_ = 0;
  // The tangent lines made for height-locked B-curves.
  std::set<GeometryBase*, NodePtrLessThan> heightLockedTangentGeometries_;
  std::vector<std::unique_ptr<RigidGroup>> constructionGeometryRigidGroups_;
  std::map<Tag, std::unique_ptr<SolverRigidFeature>> rigidFeatures_;
  std::map<ZELMOBody, RigidGroup*> coordinateSystemRigidGroups_;
  std::set<Tag> effectivelyFixedEntities_;
  std::map<ZELMOBody, BodyStar*> bodyStars_;
  std::unique_ptr<ReplacementLookup> replacementLookup_;
  std::set<Tag> entitiesToFix_;
  std::set<Tag> faceNormalPlanes_;
  std::set<Tag> configureEntityTags_;
  TaggedMap<Pattern, std::unique_ptr<EntityPatternStarBase>> patternStars_;
  TaggedMap<Pattern, RigidGroup*> rigidPatterns_;
  std::map<Tag, std::unique_ptr<Plate>> plates_;
  std::map<Tag, std::unique_ptr<Connector>> connectors_;
  TaggedMap<WrapCut, std::unique_ptr<SolverWrapCut>> wrapCuts_;
  std::map<Node*, std::vector<RuleData>, NodePtrLessThan> heldBackRules_;
  std::map<Node*, std::vector<RuleData>, NodePtrLessThan> rulesOnSets_;
  TaggedMap<Relation, std::unique_ptr<SolverRelation>> solverRelations_;
  TaggedSet<Relation> variableRelations_;
  std::vector<std::pair<Relation*, double>> newRelationValues_;
  BendRadiusOperationData bendRadiusRelations_;
  std::set<Tag> bendRadiusChanges_;
  TaggedMap<VirtualVertex, std::vector<Bond*>> virtualVertexBonds_;
  TaggedMap<EquivalenceClass, std::unique_ptr<SolverEquivalenceClass>> solverEquivalenceClasses_;
  TaggedMap<Object, GeometryBase*> profilePlanes_;
  TaggedMap<Object, std::set<Tag>> processedProfileEntities_;
  TaggedMap<Object, std::vector<Bond*>> profileBonds_;
  std::map<Tag, std::vector<Bond*>> profileEntityBonds_;
  std::set<GeometryBase*, NodePtrLessThan> profileAuxiliaryGeometries_;
  // By the set's creation id and the profile's tag.
  std::map<std::pair<int, Tag>, GeometryBase*> profilePlaneCopies_;
  TaggedMap<Relation, VNode*> relationValueNodes_;
  std::map<Bond*, VNode*, NodePtrLessThan> bondValueNodes_;
  std::vector<LinearEquation*> linearEquations_;
  std::vector<std::unique_ptr<EquationCoefficientBase>> equationCoefficients_;
  std::map<Tag, OffsetConstruction*> offsetConstructionsByFace_;
  std::map<Tag, int> dominantPlateSides_;  // Plate to its dominant layer, 1 or 2.
  std::vector<std::unique_ptr<OffsetConstruction>> offsetConstructions_;
  std::map<RuleData, SolverRule*, RuleDataLessThan> rules_;
  std::vector<std::unique_ptr<SolverRule>> ownedRules_;
  std::set<Tag> thinWallEntities_;
  std::set<Tag> configureGivenEntities_;
  std::set<Tag> platesChangingRadius_;
  TippingPointMap tippingPoints_;
  std::vector<std::unique_ptr<GeometrySubtypeConstruction>> subtypeConstructions_;
  std::set<GeometryBase*, NodePtrLessThan> lateGeometries_;
  TaggedMap<ContourFlange, std::unique_ptr<ContourFlangeStar>> contourFlangeStars_;
  TaggedMap<ContourFlange, std::set<int>> contourFlangeColumnsToFix_;
  TaggedMap<ContourFlange, std::set<std::pair<Tag, Tag>>> contourFlangeLinkedEntities_;
  TaggedSet<Corner> generalCorners_;
  std::vector<std::unique_ptr<SolverMirrorSymmetryPair>> mirrorSymmetryPairs_;
  std::vector<std::unique_ptr<SolverMirrorRigidSymmetryPair>> mirrorRigidSymmetryPairs_;
  std::vector<std::unique_ptr<SolverMirrorRigidGroup>> mirrorRigidGroups_;
  std::map<std::pair<Tag, Tag>, GeometryBase*> generalCornerRowPlanes_;
  std::vector<Node*> readBackGNodes_;
  std::vector<Node*> readBackDNodes_;
  std::vector<Node*> readBackRNodes_;
  std::vector<Node*> readBackVNodes_;
  std::vector<Node*> readBackENodes_;
  std::vector<Node*> readBackPNodes_;
  std::vector<Node*> readBackRuleNodes_;
  // The statuses of the read-back nodes, index for index, as the solver reports them.
  std::vector<int> readBackGStatuses_;
  std::vector<int> readBackDStatuses_;
  std::vector<int> readBackRStatuses_;
  std::vector<int> readBackVStatuses_;
  std::vector<int> readBackEStatuses_;
  std::vector<int> readBackPStatuses_;
  std::vector<int> readBackRuleStatuses_;
  std::set<Bond*, NodePtrLessThan> betweenStatusBonds_;
  std::set<Bond*, NodePtrLessThan> betweenStatusClassBonds_;
  std::set<GNode*, NodePtrLessThan> endsOfBetweenFixedDNodes_;
  std::set<Node*, NodePtrLessThan> betweenStatusNodes_;
  std::map<ConstructionKey, std::vector<GeometryBase*>, RefDefGeomSubtypePairLessThan>
      constructionGeometryBySubtype_;
  bool journalLabelsWritten_ = false;
  bool configureStatusAvailable_ = false;
  HardOrthoLockingConstruction hardOrthoLocking_;
  std::map<Tag, std::unique_ptr<SolverHeightLockedBcurve>> heightLockedBcurves_;
  std::set<Tag> heightLockedBcurveEdges_;
  std::map<Tag, std::unique_ptr<SolverSlotdog>> slotdogs_;
  std::map<Tag, std::unique_ptr<SolverScaledEntity>> scaledEntities_;
  GNode* scaleCentre_ = nullptr;
  Vec scaleCentrePosition_{};
  bool scaleCentreFromOperation_ = false;
  VNode* scaleValueVariable_ = nullptr;
  LinearEquation* scalingValueEquation_ = nullptr;
  std::map<Tag, GeometryBase*> bendEndCapLines_;
  std::set<GeometryBase*, NodePtrLessThan> geometryUsers_;
  std::map<int, GeometryBase*> proxyGeometries_;
  std::map<Tag, GeometryBase*> equivalenceClassGeometries_;
  TaggedMap<Loop, LoopNode*> loopNodes_;
  std::map<Tag, GeometryBase*> offsetCurveBases_;
  std::set<Tag> offsetDataFaces_;
  std::vector<Tag> offsetDataEntities_;
  std::vector<ZOBRelationship> queuedRelationships_;
  std::vector<Node*> drivingDimensions_;
  ConfigureCallbackHandler* callbackHandler_ = nullptr;
  DimSysConfigureResult configureResult_ = DimSysConfigureResultAborted;
  std::set<Tag> excludedEntities_;
  std::set<Tag> faceCentreEntities_;
  std::set<Tag> detachModeBaseCurves_;
  std::vector<Tag> updateEntityList_;
  std::vector<std::pair<Relation*, std::optional<double>>> relationsToEvaluate_;
};

}  // namespace ZELMOUNIT017
