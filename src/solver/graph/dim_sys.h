#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/api_enums.h"
#include "solver/graph/dim_sys_records.h"

namespace ZELMOUNIT017 {

class Bond;
class DimSysEquationCoefficient;
class EntityChangeDataUnit;
class Geometry;
class Instance;
class LinearEquation;
class LoopEdgeNode;
class LoopGeometry;
class LoopNode;
class PNode;
class RTNode;
class RuleNode;
class VNode;

// What the nodes and the solver ask of whoever builds the graph. Without an extension nothing more
// is added, no rule is offered and nothing is aborted.
class DimSysUserExtension {
 public:
  // Configure has reached the node. False fails the configure.
  virtual bool AddSupportsForRTNode(RTNode* node) = 0;
  virtual bool AddSupportsForLoop(LoopGeometry* loop) = 0;
  virtual bool AddSupportsForGeometry(Geometry* geometry) = 0;
  virtual bool AddSupportsForGeometryBase(GeometryBase* geometry) = 0;
  virtual bool AddDirectConditionsForGeometry(Geometry* geometry) = 0;
  virtual bool AddDirectConditionsForGeometryBase(GeometryBase* geometry) = 0;

  // The geometry was offered to the solver, which may have refused it. The answer is not used.
  virtual bool NotifyGeometryAdded(GeometryBase* geometry) = 0;

  virtual RuleNode* NextRule() = 0;  // Null when there are no more.
  virtual void RuleAssessmentStart() = 0;
  virtual void RuleAssessmentEnd() = 0;

  // True to GO ON.
  virtual bool CheckAbort(DimSysAbortCode code) = 0;

  virtual GeometryBase* FindGeometry(Tag entity, Instance* instance) = 0;
  // The last chance to give a B-curve or a conic its user curve data.
  virtual void CollectAdditionalCurveDataForGeometry(Geometry* geometry) = 0;

 protected:
  ~DimSysUserExtension() = default;
};

// The engine's view of a constraint solver, and the owner of the constraint graph.
//
// Every node registers here as it is made and lives until the system goes. Builders do not call
// the adds themselves: a node's AddToGaltor does, with the node as `app`, and keeps the handle that
// comes back, which is null when the solver refuses. The solver then reads values and geometry
// from the nodes whenever it needs them.
//
// A list enquiry returns the count, and replaces the list when it is given one.
class DimSys {
 public:
  using Handle = void*;
  using Nodes = std::vector<Node*>;
  using Bonds = std::vector<Bond*>;
  using Entities = std::vector<DimSysEntityPointerPair>;

  // `version` is the solver's behaviour version. The journal, if any, stays the caller's, who must
  // keep it open until EndJournal or the end of the system.
  static std::unique_ptr<DimSys> CreateDimSys3D(int version, FILE* journal = nullptr);

  virtual ~DimSys();
  DimSys(const DimSys&) = delete;
  DimSys& operator=(const DimSys&) = delete;

  // Takes the node over and returns its creation id. Only the constructor of Node calls this.
  int AddNode(Node* node);

  void SetUserExtension(DimSysUserExtension* extension) { userExtension_ = extension; }
  DimSysUserExtension* GetUserExtension() const { return userExtension_; }

  // ---- Adding geometry

  virtual Handle AddGeometry(Node* app) = 0;
  virtual Handle AddSplineGeometry(Node* app, const DimSysBcurveData& data,
                                   DimSysBsStatus* status) = 0;
  virtual Handle AddSplineSurfaceGeometry(Node* app, const DimSysBsSurfaceData& data,
                                          DimSysBsStatus* status) = 0;
  virtual DimSysBsStatus UpdateSpline(Node* spline, const DimSysBcurveData& data) = 0;
  virtual Handle AddPattern(Node* app, Node* geometry, DimSysPatternType type) = 0;
  virtual Handle AddRelativeTransform(Node* app) = 0;
  virtual Handle AddEqualDistanceNode(Node* app) = 0;
  // Replaces the list by three fixed lines along the x, y and z axes.
  virtual void MakeHardOrthoLockingAxisLines(std::vector<GeometryBase*>& lines) = 0;

  // ---- Adding dimensions, variables and equations

  virtual bool CanAddBond(const Bond* bond) const = 0;
  virtual Handle AddDimension(Bond* bond, GNode* geometry) = 0;
  virtual Handle AddDimension(Bond* bond, GNode* a, GNode* b) = 0;
  virtual Handle AddDimension(Bond* bond, GNode* a, GNode* b, GNode* c) = 0;
  virtual Handle AddDimension(Bond* bond, GNode* a, GNode* b, GNode* c, GNode* d) = 0;
  virtual Handle AddDimension(Bond* bond, PNode* a, PNode* b) = 0;
  virtual Handle AddParameterNode(Node* app, Node* geometry, Node* dimension) = 0;
  virtual Handle AddVariable(Node* app) = 0;
  virtual Handle AddVariable(Node* app, Node* dimension) = 0;
  // Without a constant the equation drives the model, and is asked for its constant.
  virtual Handle AddEquation(Node* app) = 0;
  virtual Handle AddEquation(Node* app, double constant) = 0;
  virtual bool AddVariableToEquation(double coefficient, Node* equation, Node* variable) = 0;
  // The coefficient is read at every evaluation.
  virtual bool AddVariableToEquation(DimSysEquationCoefficient* coefficient, Node* equation,
                                     Node* variable) = 0;

  // ---- Changing nodes

  // These TOGGLE. The nodes' own Fix does not.
  virtual void Fix(GNode* geometry) = 0;
  virtual void Fix(PNode* parameter) = 0;
  // A null set takes the geometry out of its own.
  virtual bool MoveToSet(Node* geometry, Node* set) = 0;
  virtual void Erase(Node* node) = 0;
  // For the journal.
  virtual void SetLabel(Node* node, const std::string& label) = 0;

  // ---- Rules and configure

  virtual Handle AddRule(Node* app, const DimSysRuleData& rule, double priority) = 0;
  virtual Handle AddCompositeRule(Node* app, const std::vector<DimSysRuleData>& rules,
                                  double priority) = 0;
  virtual void UpdateRuleOrder(Node* rule, double priority) = 0;
  // Whether the drivers have reached all the geometry of at least one component of the rule.
  virtual bool HasOnlyExcitedGeometry(const RuleNode* rule) const = 0;
  virtual DimSysRuleStatus GetRuleStatus(const Node* rule) const = 0;
  virtual DimSysDNodeStatus GetRuleDStatus(const Node* rule) const = 0;

  // Decides all rules by their priorities.
  virtual DimSysAutodefineResult Autodefine() = 0;
  // Grows the graph outwards from the drivers and decides the rules, through the user extension.
  virtual DimSysConfigureResult ConfigureModel() = 0;
  virtual int EnquireConfigureFailures(std::vector<DimSysConfigureFailure>* failures) const = 0;
  virtual DimSysFreedomExcitationStatus FreedomExcitationStatus(const Node* node) const = 0;
  virtual void ResetConfigure() = 0;

  bool IsConfigureActive() const { return configureActive_; }
  // The node whose supports are being added, or null.
  GNode* GetCurrentSupportsGeometry() const { return currentSupportsGeometry_; }
  void SetCurrentSupportsGeometry(GNode* node) { currentSupportsGeometry_ = node; }

  // ---- Evaluation

  // Follows the drag, or without one solves the system as it stands, in full if asked. Only a drag
  // can answer false: otherwise the statuses tell the outcome.
  virtual bool Evaluate(const DimSysTransformData* drag, bool reEvaluateAll) = 0;
  virtual void UndoEvaluation(DimSysUndoMode mode) = 0;
  virtual bool HasNextReEvaluateType() const = 0;
  // Drops the results, and keeps the nodes.
  virtual void Reset() = 0;
  // Whether each step of a drag starts from the start model, and needs the last one undone.
  virtual bool RestartsStepFromStart() const = 0;
  virtual bool UndoesEvaluationWhenStepping() const = 0;

  // ---- Results

  virtual DimSysGNodeStatus GetStatus(const GNode* geometry) const = 0;
  virtual DimSysGNodeStatus GetStatus(const VNode* variable) const = 0;
  virtual DimSysGNodeStatus GetStatus(const PNode* parameter) const = 0;
  virtual DimSysDNodeStatus GetStatus(const Bond* bond) const = 0;
  virtual DimSysDNodeStatus GetStatus(const LinearEquation* equation) const = 0;

  // Returns a set of GeometryChangeBit, and writes the motion in model space and the changes of
  // size: `first` of the radius, major radius or half angle, `second` of the minor radius.
  virtual int Transform(const Node* geometry, TransformMatrix& transform, double& first,
                        double& second) const = 0;
  virtual double GetValue(const Node* variable) const = 0;
  virtual double EnquirePatternValue(const Node* pattern) const = 0;
  virtual double EnquireEqualDistanceValue(const Node* node) const = 0;
  virtual DimSysBsStatus EnquireSpline(const Node* spline, DimSysBcurveData& data) const = 0;
  virtual void HelpPoint(const Node* dimension, const Node* geometry, Vec& point) const = 0;
  virtual double HelpParameter(const Node* dimension, const Node* geometry) const = 0;

  // Whether the geometry as it stands meets a dimension or an equation. The angular tolerance is
  // the linear one divided by `toleranceRatio`.
  virtual DimSysSatisfiedStatus IsSatisfied(const Node* node, double linearTolerance,
                                            double toleranceRatio) const = 0;

  virtual DimSysOverdefinedRegionsReturn OverdefinedRegions(int* count) const = 0;
  virtual int GetOverdefinedRegion(int index, DimSysOverdefinedRegionType* type,
                                   std::vector<DimSysPieceData>* pieces) const = 0;
  virtual int GetPieces(Node* node, std::vector<DimSysPieceData>* pieces) const = 0;

  // ---- What is in the solver, in the order of adding

  virtual int ListGNodes(Nodes* nodes) const = 0;
  virtual int ListDNodes(Nodes* nodes) const = 0;
  virtual int ListRNodes(Nodes* nodes) const = 0;
  virtual int ListVNodes(Nodes* nodes) const = 0;
  virtual int ListENodes(Nodes* nodes) const = 0;
  virtual int ListPNodes(Nodes* nodes) const = 0;
  virtual int ListRuleNodes(Nodes* nodes) const = 0;
  // The geometry that no driver reaches.
  virtual int ListPassiveGNodes(Nodes* nodes) const = 0;

  virtual int GetRNodesOfGeometry(const Node* geometry, Nodes* nodes) const = 0;
  virtual int GetDimensionsOfGeometry(const Node* geometry, Nodes* nodes) const = 0;
  // The members of a set, or the control points of a spline.
  virtual int GetGeometriesOfGeometry(const Node* geometry, Nodes* nodes) const = 0;
  virtual int GetGeometriesOfDimension(const Node* dimension, Nodes* nodes) const = 0;
  // Each returns 0 or 1.
  virtual int GetSetOfGeometry(const Node* geometry, Node** set) const = 0;
  virtual int GetGeometryOfRNode(const Node* dimension, Node** geometry) const = 0;

  // ---- Desired motions
  //
  // Each leaves `node`, a set or a geometry in the solver, just the freedoms of the motion, and
  // APPENDS the bonds that drive it: change their values to drag. They are in the solver already.

  // One distance, which grows along the direction.
  virtual bool AddDesiredTranslation(Node* node, const Vec& direction, Bonds& drivers) = 0;
  // Two distances, each growing along the normal of the plane that is its first geometry.
  virtual bool AddDesiredPlanarTranslate(Node* node, const Vec& normal, Bonds& drivers) = 0;
  // One angle, right-handed and unbounded.
  virtual bool AddDesiredRotation(Node* node, const Vec& axisPoint, const Vec& axis,
                                  Bonds& drivers) = 0;
  // Six distances. They serve to decide the rules: remove them before evaluating with a drag.
  virtual bool AddDesiredGeneralTransform(Node* node, Bonds& drivers) = 0;

  // ---- Relationships

  // On success REPLACES the list by all the bonds made, which are in the solver already.
  virtual bool AddBonds(const ZOBRelationship& relationship, Bonds& bonds) = 0;
  // Replaces `found` by the relationships of entities of `first` with those of `second` that are
  // not in `third`, each marked with `tag`.
  virtual bool FindRelationships(const Entities& first, const Entities& second,
                                 const Entities& third, const ZOBFindRelationsOptions& options,
                                 int tag, std::vector<ZOBFoundRelationship>& found) = 0;
  // All switches start off.
  virtual bool SetFindRelationshipsOption(FindRelationType relation, FindGeometryType a,
                                          FindGeometryType b, bool on) = 0;

  // ---- Beyond a 3D solver: conics, offset curves, loops, and rules over bonds
  //
  // DimSys3D answers null, false, 0 or DimSysBsStatusUnknown, and writes nothing.

  virtual Handle AddConicGeometry(Node* app, const DimSysConicData& data) = 0;
  virtual DimSysBsStatus UpdateConic(Node* conic, const DimSysConicData& data) = 0;
  virtual DimSysBsStatus EnquireConic(const Node* conic, DimSysConicData& data) const = 0;
  virtual Handle AddOffsetCurveGeometry(Node* app, Node* base) = 0;
  virtual double EnquireOffsetCurve(const Node* curve, OffsetCurveSide& side) const = 0;
  virtual DimSysBsStatus EvaluateSpline(const Node* spline, double parameter, int derivatives,
                                        std::vector<Vec>& values) const = 0;
  virtual Handle AddBondRule(RuleNode* rule, const Bonds& bonds) = 0;
  virtual bool AddDesiredTransform(const std::vector<GNode*>& nodes, const Xform& transform,
                                   Bonds& drivers) = 0;
  virtual bool AddDesiredChanges(const std::vector<GNode*>& nodes,
                                 const std::vector<EntityChangeDataUnit>& changes) = 0;
  virtual Handle AddLoop(LoopNode* loop) = 0;
  virtual Handle AddLoopGeometry(LoopGeometry* loop) = 0;
  virtual Handle AddLoopBond(Bond* bond) = 0;
  virtual bool GetLoopParameterForPosition(const LoopGeometry* loop, const Vec& position, double& u,
                                           double& v) const = 0;
  virtual bool EnquireLoopOffsetValue(const Node* bond, double& value) const = 0;
  virtual bool EnquireLoopChange(const LoopNode* loop) const = 0;
  virtual bool EnquireLoopEdgeSense(const LoopEdgeNode* edge) const = 0;

  // ---- Versions, the journal and debugging

  virtual bool GetVersion(DimSysVersionInfo& version) const = 0;
  virtual bool GetBehaviourVersion(DimSysVersionInfo& version) const = 0;
  virtual int GetAllBehaviourVersions(std::vector<DimSysVersionInfo>* versions) const = 0;
  // Nothing is written to the journal after this, so its file may be closed.
  virtual void EndJournal() = 0;
  virtual const char* DebugGetDimSysName(bool shortName) const = 0;

  void DebugSetSuppressDebugOutput(bool suppress) { suppressDebugOutput_ = suppress; }
  bool DebugGetSuppressDebugOutput() const { return suppressDebugOutput_; }
  void TestSetConfigureActive(bool active) { configureActive_ = active; }
  const std::vector<DimSysOp>& TestGetDimSysOps() const { return operations_; }

 protected:
  DimSys();

  bool configureActive_ = false;

 private:
  DimSysUserExtension* userExtension_ = nullptr;
  bool suppressDebugOutput_ = false;
  std::vector<std::unique_ptr<Node>> nodes_;
  GNode* currentSupportsGeometry_ = nullptr;
  std::vector<DimSysOp> operations_;
};

}  // namespace ZELMOUNIT017
