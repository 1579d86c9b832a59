#pragma once

// What configure algorithm 2 knows about purity. An entity is pure when it may simply follow the
// faces it is tied to by configure connections (an offset face keeping its offset, a blend keeping
// its radius on its unders, a patterned or mirrored copy following its master) without the solver
// treating it as free; it is impure when such a tie cannot be kept: it is being edited, it is an
// impure seed, or relations, rules or shapes of the model hold it.
//
// From each entity that configure asks about, pure expansion grows the connections around it, in
// two breadth-first passes over the connection kinds (offsets, offset relations, blends and the
// blends and chamfers that depend on a face, contour-flange columns, corners, identical classes,
// mirror pairs, pattern occurrences, control and interpolation points, scaled edges); then the pure
// connection search settles which connections are pure and whether the entity reaches impurity.
// Each entity is expanded once; every answer and every processed set lasts for the configure and
// nothing is removed from them, so later questions see what earlier ones built.
//
// The manager belongs to one ConfigureManager2, which makes it in its constructor and destroys it
// with itself. It owns its searcher, its own connection array and its caches; it borrows the
// interaction, the configure manager, the update manager and a given connection array, and asks the
// configure manager for the solver each time, as that may go first.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "configure/algorithm2/group_symmetry.h"
#include "configure/algorithm2/thickness_faces_rigidity.h"
#include "configure/framework/configure_connection.h"
#include "foundation/ref_def_pair.h"
#include "foundation/tag.h"
#include "foundation/tagged_entity.h"
#include "model/structures/pattern_position.h"

namespace ZELMOUNIT017 {

class ChamferChainArray;
class ChamferDataUnit;
class CoincidentControlDataArray;
class ConfigureFoundData;
class ConfigureManager2;
class ContourFlange;
class ControlPoint;
class CoordinateSystem;
class Corner;
class EquivalenceClass;
class Interaction;
class InterpolationPoint;
class LaminarEdgeControlDataUnitArray;
class Mirror;
class Object;
class OffsetDataArray;
class Pattern;
class PureConnectionSearcher;
class Reference;
struct MirrorSymmetry;
class ReblendChainArray;
class Relation;
class RigidCollections;
class UpdateManager;
class VirtualVertex;

// The kinds of one entity that select the propagation steps. Of face, profile edge, sketch edge
// and profile-or-sketch vertex only the first that holds is set; "in a pattern" is always asked;
// head of an equivalence class, control point and interpolation point are asked only of entities
// that are no face and no profile or sketch edge, and of these too only the first that holds is
// set. What was not asked is false.
struct EntityPurityFlags {
  EntityPurityFlags(Interaction* interaction, Tag entity);

  bool Any() const {
    return isFace || isProfileEdge || isSketchEdge || isProfileOrSketchVertex || isInPattern ||
           isEquivalenceClassHead || isControlPoint || isInterpolationPoint;
  }

  Tag entity = kNullTag;
  bool isFace = false;
  bool isProfileEdge = false;
  bool isSketchEdge = false;
  bool isProfileOrSketchVertex = false;
  bool isInPattern = false;  // Some reference of the entity is used by a pattern.
  bool isEquivalenceClassHead = false;
  bool isControlPoint = false;  // The point reference of the single control point of its reference.
  bool isInterpolationPoint = false;
};

class PurityManager {
 public:
  using Connections = ConfigureConnectionArray::Connections;
  using ContourFlangeKey = ConfigureConnectionArray::ContourFlangeKey;
  using CornerLabelKey = ConfigureConnectionArray::CornerLabelKey;
  using RefDefPairs = std::set<RefDefPair, RefDefPairLessThan>;

  // The connections go into `connections` when one is given, which is emptied and stays the
  // caller's; otherwise into the manager's own array.
  PurityManager(ConfigureManager2* configureManager, ConfigureConnectionArray* connections);
  PurityManager(const PurityManager&) = delete;
  PurityManager& operator=(const PurityManager&) = delete;
  ~PurityManager();

  Interaction* GetInteraction() const { return interaction_; }
  ConfigureManager2* GetConfigureManager() const { return configureManager_; }
  // The array in use: the given one, else the own one.
  ConfigureConnectionArray& GetConfigureConnectionArray() const { return *connections_; }

  // ---- Seeds and connections made by the configure manager ----

  // Fills the impure and the pure seeds of the pending operations: the impure operations' seeds,
  // their adaptive-lift potential tipping faces and the configure manager's active entities are
  // impure; every other operation seed is pure. The pure seeds are not emptied first.
  void InitialiseSeedPurity();
  // Each makes a pure connection for the object and hands it to the array in use.
  void AddConfigureConnectionControlPoint(ControlPoint* point);
  void AddConfigureConnectionIdenticalEquivalenceClass(EquivalenceClass* equivalenceClass);
  void AddConfigureConnectionInterpolationPoint(InterpolationPoint* point);

  // ---- Connection queries ----

  // Replaces the list by the faces that the entity's connections tie, connection by connection.
  void GetConnectionFaces(Tag entity, std::vector<Tag>& faces) const;
  // Replace the list by the entity's dependent-blend or offset connections that are not pure
  // (impure or undecided), in array order; answer how many.
  int GetImpureDependentBlendConnections(Tag entity, Connections& connections) const;
  int GetImpureOffsetConnections(Tag entity, Connections& connections) const;
  // False when no connection stands for the class; otherwise `impure` tells whether it is not pure.
  bool IsIdenticalEquivalenceClassConnectionImpure(EquivalenceClass* equivalenceClass,
                                                   bool& impure) const;
  // Adds the entities reached from the pairs' entities, breadth first, through connections that
  // are pure and not redundant. The start entities themselves are never added.
  void CollectEntitiesConnectedByPureConnections(const RefDefPairs& pairs,
                                                 std::set<Tag>& entities) const;

  // ---- The connection array's data, for the configure manager's getters ----

  LaminarEdgeControlDataUnitArray& GetLaminarEdgeControlData() { return *laminarEdgeControls_; }
  OffsetDataArray& GetOffsetData();
  CoincidentControlDataArray& GetCoincidentControlData();
  const ReblendChainArray& GetReblendChainData();
  ChamferChainArray& GetChamferChainData();
  // Assigns the array in use to `connections`.
  void GetConfigureConnections(ConfigureConnectionArray& connections) const;

  // ---- Pure expansion ----

  // Expands the pair's entity (the instance is not used), once per configure. False when a
  // propagation step refused the configure (nothing is recorded, so a later call tries again) or
  // the search failed (recorded).
  bool ExpandPure(const RefDefPair& pair);
  // Stops at the first failure; true for an empty list.
  bool ExpandPureForRefDefPairs(const std::vector<RefDefPair>& pairs);
  // The full answer for an entity: expanded, tied to a connection that is neither pure nor
  // redundant, or impure in itself. False when the expansion failed.
  bool EntityIsImpureIncludingConfigureConnections(Tag entity, bool& impure);
  // The two propagation passes from the flags' entity. `redundanciesNeeded` is set when a mirror
  // pair was made.
  bool ExpandPureBreadthFirst(const EntityPurityFlags& flags, bool& redundanciesNeeded);
  // Runs the steps that the entity's kind selects, appends what they reach to `next` (in step
  // order, duplicates allowed) and answers false only when the offset-relation step refused the
  // configure; the later steps still run.
  bool ExpandPurePropagation(Tag entity, std::vector<Tag>& next, bool firstPass,
                             bool& redundanciesNeeded);

  // ---- Propagation steps: each appends the entities it reaches ----

  void UpdateBlendData(Tag entity, std::vector<Tag>& reached);
  void UpdateControlPointData(Tag entity, std::vector<Tag>& reached);
  void UpdateInterpolationPointData(Tag entity, std::vector<Tag>& reached);
  void UpdateOffsetData(Tag face, std::vector<Tag>& reached);
  // False, with configure result 136, for an offset relation across partitions or instances whose
  // references are not all analytic.
  bool UpdateOffsetRelationData(Tag entity, std::vector<Tag>& reached);
  void UpdateContourFlangeData(Tag face, std::vector<Tag>& reached);
  void UpdateCornerData(Tag face, std::vector<Tag>& reached);
  void UpdateDependentChamferData(Tag entity, std::vector<Tag>& reached);
  void UpdateIdenticalEquivalenceClassData(Tag entity, std::vector<Tag>& reached);
  // Sets `redundanciesNeeded` when it makes a mirror pair; never clears it.
  void UpdateMirrorData(Tag entity, std::vector<Tag>& reached, bool& redundanciesNeeded);
  void UpdatePatternData(Tag entity, std::vector<Tag>& reached);
  void UpdatePatternPositionData(const PatternPosition& position, std::vector<Tag>& reached);

  // ---- Purity of the objects that propagation ties ----

  bool IsOffsetRelationPure(Relation* relation);
  bool IsChamferDataPure(const ChamferDataUnit& chamfer);
  bool IsMirrorSymmetryPairPure(const MirrorSymmetry& symmetry);

  // ---- Entity impurity ----

  // Whether the entity is impure in itself, before connections: its feature data, classes and
  // relations are made known first, then the entity purity test runs; profile and sketch vertices
  // take their equivalents with them, and profile and sketch edges their end vertices (with
  // `checkBoundary`). False only when the feature data could not be added. Answers with plate 0
  // and the default switches (false, true, true, true) are cached.
  bool EntityIsImpure(Tag entity, bool& impure, Tag plate, bool allowSupportedEnds,
                      bool checkBoundary, bool includeFound, bool allowPureConnections);
  // Pure for the plate: found objects and possible pure connections count against it.
  bool IsEntityPureForPlate(Tag entity, Tag plate);
  // Never cached, and adds no feature data.
  bool IsVirtualVertexPure(VirtualVertex* vertex);

  // ---- Purity predicates ----

  // Whether the plate's thickness faces may be held rigid to it. False when a test failed.
  bool DetermineThicknessFacesRigidity(const std::vector<Tag>& faces, Tag plate,
                                       ThicknessFacesRigidity& rigidity);
  // 0 unless the entity has exactly one reference.
  static int CountFacePatterns(Interaction* interaction, Tag entity);
  static int CountMirrors(Interaction* interaction, Tag entity);
  // Does nothing when `pure` is false on entry.
  void CheckFacePatternPurity(Pattern* pattern, Tag face, bool& pure);
  bool IsIdenticalEquivalenceClassPure(EquivalenceClass* equivalenceClass);
  // A position on a pattern's axis that needs no dependency.
  bool IsPatternAxisPositionExempt(const PatternPosition& position) const;
  bool IsCoordinateSystemPure(CoordinateSystem* system);
  // Every entity, and every edge and vertex of it, passes the object check in the plate-layer
  // mode (1 first layer, 2 second layer).
  bool CheckEntitiesPurity(const std::vector<Tag>& entities, int plateLayerMode);
  // Appends the face's dependent blends, and its labelled-only blend neighbours, that no pending
  // operation names as its own blend faces.
  void GetDependentBlendsForPurity(Tag face, std::vector<Tag>& blends);
  // The index pairs (j, i) with list1[j] == list2[i], by i then j; `pairs` is replaced when given.
  static int FindEqualValuePairs(const std::vector<int>& list1, const std::vector<int>& list2,
                                 std::vector<std::pair<int, int>>* pairs = nullptr);

  // ---- The entity purity test ----

  // True when nothing outside the pure connections holds the entity. See the source for the
  // meaning of each switch; entity 0 is pure.
  bool IsPureZELMOEntity(Tag entity, bool includeFound, Object* ignoredObject,
                         bool checkDependentBlends, Tag plate, bool allowSupportedEnds,
                         bool checkBoundary, bool allowPureConnections);
  bool IsBoundaryPure(Tag entity, bool includeFound, bool allowSupportedEnds);
  bool IsFeatureAndPlatePure(Tag entity, Tag plate);
  bool IsProfileEntityPure(Tag entity);
  bool VertexHasLengthRelation(Tag vertex);

  // ---- The object check ----

  // Whether the objects that use the entity's references hold it. `ignored` may be null.
  bool IsPureZELMOEntityObjectCheck(Tag entity, bool includeFound, const TaggedSet<Object>* ignored,
                                    bool allowSupportedEnds, bool allowPureConnections,
                                    int plateLayerMode);
  bool IsFaceConsistentWithParentPattern(Pattern* pattern, Tag face);
  bool AreUndersInFaceOccurrence(Pattern* pattern, Tag face, const std::vector<Tag>& unders);
  bool IsRelationPureForPlateLayers(Relation* relation, int plateLayerMode);

  // ---- Queries of the configure driver ----

  // True when the entity is impure; false also when its expansion failed.
  bool ExpandPureAndGetResult(Tag entity);
  // False when the second list passes the list check of the second layer; otherwise the first
  // list's check of the first layer. The leading argument is not used.
  bool CheckListPurity(Tag unused, const std::vector<Tag>& first, const std::vector<Tag>& second);
  bool IsPureReblend(Tag face, double* radius = nullptr);
  bool IsPureChamfer(Tag face);
  bool IsEdgeOrVertexImpure(Tag entity);
  bool IsFeatureImpure(Tag feature);
  bool IsScaledEdgeImpure(Tag entity) const;
  // Expands from the seed first when the relation's connection is undecided and a seed is given.
  bool IsOffsetRelationImpure(Relation* relation, const RefDefPair* seed);
  bool DoOffsetsShareImpureDependentBlend(Tag first, Tag second);
  // These answer true when the object must be handed to the solver.
  bool ShouldAddContourFlangePositionToSolver(const ContourFlangeKey& position);
  bool ShouldAddCornerLabelToSolver(const CornerLabelKey& label, Tag seedFace);
  // The master occurrence and an exempt axis always; another position while its tie to the
  // pattern is not pure, and never one that no expansion ties to it.
  bool ShouldAddPatternPositionToSolver(const PatternPosition& position);
  bool ShouldAddMirrorSymmetryToSolver(const MirrorSymmetry& symmetry) const;
  bool ShouldAddMirrorGroupSymmetryToSolver(const GroupSymmetry& symmetry) const;
  // False, with `connected` set, when a pure or undecided connection stands for the record.
  bool ShouldAddFoundDataToSolver(const ConfigureFoundData* data, bool& connected) const;

  // ---- Profiles and sketches ----

  // Appends the free end of a profile wire and, breadth first, the vertices whose purity goes
  // with it: ends mirrored by symmetric relations and far ends of edges it is held rigid to.
  void ProfileVertexGetEquivalentPurityEntities(Tag vertex, std::vector<Tag>& entities);
  bool ShouldHeightLockProfileBcurve(Tag edge);

  // ---- Stretchable cylinders and thickness faces ----

  bool IsStretchableCylinderPure(Tag face, Tag drivingEdge, Tag hingeEdge);
  // `rigid` is the caller's and shared across faces. False when a test failed.
  bool CanThicknessFaceBeRigid(Tag face, Tag plate, bool skipFoundData, bool& rigid);

  // ---- After the solver's configure ----

  // Marks the connections that reach configured entities; with `handBack`, hands the pure and
  // configured entities that the solver does not hold back to the configure manager.
  void ConfigureConnectionsConfiguredStatus(bool handBack);
  void MarkConnectionsConnectedToActiveEntities();
  void MarkRigidReblendConnections(RigidCollections* collections);

  // ---- Tests ----

  ConfigureConnectionArray* TestGetConfigureConnectionArray() { return connections_; }
  PureConnectionSearcher* TestGetPureConnectionSearcher() { return searcher_.get(); }
  std::set<Tag>& TestGetProcessedForDependentBlends() { return processed_.dependentBlends; }
  // The union of both propagation passes.
  std::set<Tag> TestGetProcessedForPureExpansion() const;
  bool TestEntityIsImpure(Tag entity, Tag plate, bool allowSupportedEnds, bool checkBoundary);
  bool TestEntityIsImpureIncludingConfigureConnections(Tag entity, bool& impure);
  bool TestDetermineThicknessFacesRigidity(const std::vector<Tag>& faces, Tag plate,
                                           ThicknessFacesRigidity& rigidity);
  bool TestIsPureZELMOEntity(Tag entity, bool includeFound, Object* ignoredObject,
                             bool checkDependentBlends, Tag plate, bool allowSupportedEnds,
                             bool checkBoundary, bool allowPureConnections);
  bool TestIsPureZELMOEntityObjectCheck(Tag entity, bool includeFound);
  void TestProfileVertexGetEquivalentPurityEntities(Tag vertex, std::vector<Tag>& entities);
  bool TestShouldHeightLockProfileBcurve(Tag edge);
  void TestUpdateDependentChamferData(Tag entity, std::vector<Tag>& reached);

 private:
  // How far the object check forgives, as its caller asked.
  struct ObjectCheckOptions {
    bool includeFound = false;
    bool allowSupportedEnds = false;
    bool allowPureConnections = false;
    int plateLayerMode = 0;
  };
  // The object check of one user of one of the entity's references.
  bool IsUserOfEntityPure(Object* user, Reference* reference, Tag entity,
                          const ObjectCheckOptions& options);
  bool IsRelationUserPure(Relation* relation, Reference* reference,
                          const ObjectCheckOptions& options);
  // An impure relation is forgiven when its end on the reference is fully supported.
  bool IsRelationEndSupported(Relation* relation, Reference* reference);
  bool IsEquivalenceClassUserPure(EquivalenceClass* equivalenceClass, Reference* reference,
                                  const ObjectCheckOptions& options);
  bool IsMirrorUserPure(Mirror* mirror, Reference* reference);

  // What each propagation kind has handled; a connection is made once however often its entity
  // is reached. The sets that every reached entity passes through are hashed: they are only asked.
  struct ProcessedSets {
    std::unordered_set<Tag> firstPass;
    std::unordered_set<Tag> secondPass;
    std::set<Tag> offsets;
    std::set<Tag> scaledEdges;
    std::set<Tag> offsetRelationEntities;
    std::set<int> offsetRelations;  // Creation ids.
    std::set<Tag> dependentBlends;
    std::unordered_set<Tag> blends;
    std::set<Tag> laminarEdges;
    std::unordered_set<Tag> contourFlanges;
    TaggedSet<Corner> corners;
    std::set<int> equivalenceClasses;  // Creation ids.
    std::unordered_set<Tag> dependentChamfers;
    std::set<Tag> controlPoints;
    std::set<Tag> interpolationPoints;
    std::set<ConfigureConnectionArray::MirrorPairKey, ConfigureConnectionArray::KeyLessThan>
        mirrorSymmetries;
    std::set<PatternPosition, PatternPositionLessThan> patternPositions;
  };
  // (result, impure) of the entity impurity test with the default switches.
  using ImpurityAnswer = std::pair<bool, bool>;
  // Whether an identical class may become a pure connection, with what the answer was read from
  // that a find during the configure can still change: it may grow the class or relate its head.
  struct IdenticalClassAnswer {
    int memberCount = 0;
    const Reference* head = nullptr;
    int headRelationCount = 0;
    bool pure = false;
  };

  // ExpandPure, timed for the configure manager's questions.
  bool TimedExpandPure(Tag seed);
  // The connection that makes the position follow its master, expanding from the master's first
  // entity when it is missing or undecided. Null when there is none.
  const ConfigureConnection* FindPatternPositionDependency(const PatternPosition& position);
  // The timers of pure expansion also count under the solver's supports once its system exists.
  bool InSupports() const;
  // One identical-class or point connection step, shared by the twins.
  template <typename Point, typename Connection>
  void UpdatePointData(Tag entity, std::set<Tag>& processed, std::vector<Tag>& reached);
  // The identical-class test itself, which IsIdenticalEquivalenceClassPure caches.
  bool ComputeIdenticalEquivalenceClassPurity(EquivalenceClass* equivalenceClass);

  Interaction* interaction_ = nullptr;
  ConfigureManager2* configureManager_ = nullptr;
  UpdateManager* updateManager_ = nullptr;
  std::unique_ptr<ConfigureConnectionArray> ownConnections_;
  ConfigureConnectionArray* connections_ = nullptr;
  std::unique_ptr<PureConnectionSearcher> searcher_;
  std::unique_ptr<LaminarEdgeControlDataUnitArray> laminarEdgeControls_;
  ProcessedSets processed_;
  std::unordered_map<Tag, bool> expandPureResults_;
  std::unordered_map<Tag, ImpurityAnswer> entityImpurityCache_;
  std::map<int, IdenticalClassAnswer> identicalClassAnswers_;  // By creation id.
  std::set<Tag> impureSeeds_;
  std::set<Tag> pureSeeds_;
};

}  // namespace ZELMOUNIT017
