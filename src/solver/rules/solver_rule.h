#pragma once

// One configure rule in the solver. A hard rule fixes geometry or adds one bond to the constraint
// model, and the solver's configure can never leave it out. Any other rule becomes a rule node: a
// wish, made of one or more components (a list of geometry nodes with one rule type and one
// direction), that the solver grants or refuses as a whole.
//
// The rule's internal kind decides which geometry a rule acts on. Most kinds need construction
// geometry (copies held in rigid sets, lines, planes, points) and the bonds that tie it to the
// model; those stay in the solver even when the rule then fails, since nodes and bonds belong to
// the dimension system and are never taken back. The Solver owns its rules, one per distinct rule
// value, and keeps them until it goes.

#include <string>
#include <vector>

#include "configure/framework/configure_rule.h"
#include "foundation/api_enums.h"
#include "foundation/vec.h"
#include "solver/core/solver.h"
#include "solver/graph/dim_sys_enums.h"

namespace ZELMOUNIT017 {

class Bond;
class EntityPatternStarBase;
class GNode;
class Geometry;
class GeometryBase;
class RuleNode;
class TippingPointData;

class SolverRule {
 public:
  using GNodeList = std::vector<GNode*>;

  // The solver statuses that a soft build leaves; configure stores further values of its own.
  enum : ConfigureRule::RuleSolverStatus {
    kSolverStatusNone = 0,
    kSolverStatusNoRuleNode = 1,
    kSolverStatusRuleNodeMade = 2,
  };

  // The components that a build collects: three lists of one length, entry for entry.
  struct Components {
    std::vector<GNodeList> nodes;
    std::vector<DimSysRuleType> types;
    std::vector<Vec> directions;

    void Append(GNodeList list, DimSysRuleType type, const Vec& direction);
    void Append(const Components& other);
    bool IsConsistent() const {
      return nodes.size() == types.size() && types.size() == directions.size();
    }
    bool IsEmpty() const { return nodes.empty(); }
  };

  // ---- Life (solver_rule.cpp)

  // Builds a hard rule or a rule node, as the rule's hard flag says. Null when the build fails;
  // whatever the build handed to the solver before it failed stays there.
  static SolverRule* Create(Solver* solver, const RuleData& rule, double c1Priority);
  // The rule node, if any, stays with the dimension system.
  ~SolverRule();
  SolverRule(const SolverRule&) = delete;
  SolverRule& operator=(const SolverRule&) = delete;

  // The soft build: collects the components, registers the rule on the rigid sets it names and
  // makes the rule node. Whether the components could be collected; the solver status tells
  // whether a node was made.
  bool BuildRuleNode(double c1Priority);
  // The hard build: fixed nodes, or one bond tied to the model.
  bool BuildHardRule();

  // Null for a hard rule, or when no node was made.
  RuleNode* GetRuleNode() const { return ruleNode_; }
  Bond* GetHardRuleBond() const { return hardRuleBond_; }
  const RuleData& GetRuleData() const { return rule_; }

  // 0 after creation and for hard rules; 1 when the last soft build made no node, 2 when it made
  // one. Configure overwrites it with values of its own.
  ConfigureRule::RuleSolverStatus GetSolverStatus() const { return solverStatus_; }
  void SetSolverStatus(ConfigureRule::RuleSolverStatus status) { solverStatus_ = status; }

  // What the last solve did to the rule: its own node, then the tipping composites that name its
  // entity. Whether a status was found.
  bool ComputeSolveStatus(SolveStatus& status) const;

  // What adding the rule again does: rebuild the node, or only give it the new priority. A rule
  // without a node is left alone.
  void UpdateRule(Solver::RuleUpdateBehaviour behaviour, double c1Priority);
  // Both do nothing to a rule without a node.
  void RebuildRuleNode(double c1Priority);
  void RemoveRuleNode();

  const std::vector<SolverRule*>& TestGetUsingCompositeRules() const { return usingComposites_; }

  // ---- Shared with the builders (solver_rule.cpp)

  // False, and type 0, for a rule type that the solver has no wish for (treat as blend).
  static bool RuleTypeToDimSysRuleType(RuleType type, DimSysRuleType& dimSysType);
  // The nodes of the rule's entities, in order, each in the solver. False at the first entity
  // without a node.
  bool GetGNodesForRule(const RuleData& rule, Vec& direction, GNodeList& nodes);
  // The solver type, direction and nodes of a rule that a construction carries (an axis or a
  // connector plane), a keep-rigid rule's copy already held in its rigid set. False when the rule
  // type has no wish, an entity has no node or the copy cannot be made; the nodes gathered stay.
  bool GatherConstructionRuleNodes(const RuleData& rule, DimSysRuleType& type, Vec& direction,
                                   GNodeList& nodes);
  // What one entity of the rule stands for in the solver: a rigid feature's frame, a plate, a
  // connector, a pattern's spacing or occurrence, or the entity's own node. `direction` may be
  // changed by a rigid feature's frame.
  GNode* GetGNodeForRuleEntity(const RuleData& rule, const RuleData::Entry& entry, Vec& direction);
  // Sends a keep-coincident or keep-rigid rule on a plate to the connector-plane kind, and one on
  // lines, or on a plane and an axis, to the construction-axis kind.
  bool ReclassifyCoincidentRule(RuleData& rule);

  // ---- Preparation of general rules (solver_rule_preparation.cpp)

  // Replaces gathered nodes by construction geometry, copies or rigid sets where the rule type
  // needs it.
  bool PrepareRuleGeometries(const RuleData& rule, DimSysRuleType dimSysType, GNodeList& nodes);
  // (copy held in a rigid set, the geometry it copies).
  bool PrepareKeepRigidGeometries(const RuleData::Entries& entries, GNodeList& nodes);
  // (first entity, a line kept perpendicular to the second).
  bool PrepareKeepPerpendicularGeometries(const RuleData::Entries& entries, GNodeList& nodes);
  // (plane of a circle on the face, a fixed plane).
  bool PrepareDoNotSlideGeometries(const RuleData::Entries& entries, GNodeList& nodes);
  // A translation of a rigid set and another entity acts on a copy held in the set; one of a
  // face whose normal lies across the direction acts on the set that carries the face.
  void PrepareTranslateGeometries(const RuleData& rule, GNodeList& nodes);

  // ---- Hard rules for chord heights and stretchy cylinders (solver_rule_height_locking.cpp)

  // Each gives two nodes and a value, between which the hard rule adds its last bond.
  bool BuildChordHeightGeometries(const RuleData& rule, std::vector<GeometryBase*>& nodes,
                                  double& value);
  bool BuildStretchyHeightLockedCylinder(const RuleData& rule, std::vector<GeometryBase*>& nodes,
                                         double& value);
  bool BuildStretchyScaledCylinder(const RuleData& rule, std::vector<GeometryBase*>& nodes,
                                   double& value);
  // Runs the builder of the rule's kind and keeps the last bond as the hard-rule bond.
  bool BuildHeightLockingBond();

  // ---- Tipping rules (solver_rule_tipping.cpp)

  bool BuildVertexTippingRule(const RuleData& rule, Components& components);
  bool BuildTippingCompositeRule(const RuleData& rule, Components& components);
  // Do-not-move components for a vertex's tipping points and the entities around them.
  bool AddTippingPointComponents(std::vector<TippingPointData>& points, const Vec& direction,
                                 Components& components);

  // ---- Rigid and entity rules (solver_rule_rigid.cpp)

  bool BuildRigidFeatureRule(const RuleData& rule, Components& components);
  bool BuildRigidFeatureLayerFaceRule(const RuleData& rule, Components& components);
  // Copies of the two axes held in `set`, or in the entity's own body-level set when there is
  // none, each kept coincident with the axis it copies.
  bool AddRigidFeatureAxesToSet(const RuleData& rule, GeometryBase* xAxis, GeometryBase* zAxis,
                                Set* set, Components& components);
  bool AddRigidFeatureZAxisToSet(const RuleData& rule, GeometryBase* zAxis, Set* set,
                                 Components& components);
  bool BuildConstructionAxisRule(const RuleData& rule, Components& components);
  bool BuildDoNotMoveRigidFeatureUnderRule(const RuleData& rule, Components& components);
  bool BuildAxisLockingRule(const RuleData& rule, Components& components);
  bool BuildProfileVertexRigidToEdgeRule(const RuleData& rule, Components& components);
  bool BuildDoNotMoveConnectorRule(const RuleData& rule, Components& components);

  // ---- Sheet-metal rules (solver_rule_sheet_metal.cpp)

  bool BuildConnectorPlaneRule(const RuleData& rule, Components& components);
  bool BuildThicknessFaceRigidToPlateRule(const RuleData& rule, Components& components);
  bool BuildGeneralCornerRowPlaneRule(const RuleData& rule, Components& components);
  bool BuildSlotdogConnectorsParallelRule(const RuleData& rule, Components& components);
  bool BuildThicknessFaceRigidToConnectorRule(const RuleData& rule, Components& components);
  bool BuildWrapCutRigidToConnectorRule(const RuleData& rule, Components& components);
  bool BuildBendEndCapRule(const RuleData& rule, Components& components);

  // ---- Planar-angle, ellipse, conic and soft bond rules (solver_rule_special.cpp)

  bool BuildPlanarAngleRotationRule(const RuleData& rule, Components& components);
  bool BuildEllipseShapeRule(const RuleData& rule, Components& components);
  // (the ellipse's node, its quarter chord).
  bool BuildEllipseShapeGeometries(const RuleData& rule, std::vector<GeometryBase*>& nodes);
  bool BuildConicControlPointRule(const RuleData& rule, Components& components);
  // A rule node over bonds that exist already; null when there are none.
  RuleNode* BuildEquivalenceClassSoftRule(const RuleData& rule);
  RuleNode* BuildRelationSoftRule(const RuleData& rule);

 private:
  // What both stretchy-cylinder forms build first.
  struct StretchyBase {
    Geometry* cylinder = nullptr;
    Vec axisPoint;
    Dir axis;
    Vec a;                          // Vertex A.
    Vec b;                          // Vertex B projected along the axis onto the plane through A.
    GeometryBase* plane = nullptr;  // Across the axis, through A.
    GeometryBase* aCopy = nullptr;  // On the plane at A.
    GeometryBase* bCopy = nullptr;  // On the plane at B's projection.
  };

  SolverRule(Solver* solver, const RuleData& rule);
  bool BuildStretchyBase(const RuleData& rule, const std::string& cylinderLabel,
                         StretchyBase& base);

  // The general kind: the gathered, prepared nodes as one component.
  bool BuildGeneralRule(Components& components);
  // Runs the builder of the rule's internal kind.
  bool DispatchSoftBuild(bool reclassified, Components& components);
  void RegisterOnRigidSets(const Components& components);
  // Lets the do-not-move rules of the composite's vertices know of it.
  void RegisterWithEntityRules();
  // The star of the pattern that the tag names; `type` 0 takes any kind of pattern.
  EntityPatternStarBase* FindPatternStar(Tag tag, ObjectType type) const;
  GNode* GetPatternSpacingNode(const RuleData& rule, Tag tag) const;
  GNode* GetPatternOccurrenceSet(const RuleData& rule, Tag tag) const;
  // The body-level set of a rigid group made around the single entity. With `mustFindBehaviour`
  // an entity that no reference names gives null.
  Set* MakeBodyLevelSetForEntity(const RefDefPair& pair, bool mustFindBehaviour);
  // The first group that holds the pair and has a body-level set for no instance.
  Set* FindRigidGroupSetOfPair(const RefDefPair& pair) const;
  // A construction node made, and added to the solver, from a definition.
  GeometryBase* MakeConstruction(EntityClass entityClass, const Vec& position, const Dir& direction,
                                 double radius = 0.0, Instance* instance = nullptr);
  // A bond of the type over the geometries, added to the solver; null when it cannot be made.
  TypedBond* AddBond(DimSysDType type, const std::vector<GeometryBase*>& geometries,
                     double value = 0.0);
  // A copy of the geometry, held in the set.
  GeometryBase* CopyIntoSet(GeometryBase* geometry, Set* set);
  RuleNode* MakeBondRuleNode(const std::vector<Bond*>& bonds);

  Solver* solver_;
  RuleData rule_;
  RuleNode* ruleNode_ = nullptr;
  ConfigureRule::RuleSolverStatus solverStatus_ = kSolverStatusNone;
  Bond* hardRuleBond_ = nullptr;
  std::vector<SolverRule*> usingComposites_;  // Not owned.
};

}  // namespace ZELMOUNIT017
