/*
 * Puts the DimSys interface on top of two library managers, one for dimensions and one for
 * relationships, both owned by the object for its whole life. Nodes go in, library handles come
 * out of the Add methods, and later calls ask the managers again about the same nodes. Much of
 * what the library needs is not in the parameters: it is fetched from the nodes through the
 * callbacks in dim_sys_3d_frustum.cpp, so a node must be ready to answer when it is added. Members
 * whose bodies stand here reach neither manager and give a fixed answer.
 */
#pragma once

#include <functional>
#include <memory>

#include "pexol/dimension_system_manager.h"
#include "pexol/system_manager.h"
#include "solver/graph/dim_sys.h"

namespace ZELMOUNIT017 {

// The dimension system on the 3D solver library. Each member turns nodes into handles, makes a
// call or two and converts the answer; DimSys says what they mean. Only this folder includes it.
class DimSys3D final : public DimSys {
 public:
  DimSys3D(int version, FILE* journal);
  ~DimSys3D() override;

  // The constraint library's own handle of this system, for as long as the system lives.
  Handle GetLibraryHandle() const { return dimensions_.get(); }

  // ---- Adding geometry

  Handle AddGeometry(Node* app) override;
  Handle AddSplineGeometry(Node* app, const DimSysBcurveData& data,
                           DimSysBsStatus* status) override;
  Handle AddSplineSurfaceGeometry(Node* app, const DimSysBsSurfaceData& data,
                                  DimSysBsStatus* status) override;
  DimSysBsStatus UpdateSpline(Node* spline, const DimSysBcurveData& data) override;
  // No starting value is passed along here. The callback pattern_value reads it from the pattern
  // node with GetInitialValue, so the node must hold it by the time the library asks.
  Handle AddPattern(Node* app, Node* geometry, DimSysPatternType type) override;
  // The starting matrix is likewise fetched, by rt_initial_transform, from the node's
  // GetInitialXform.
  Handle AddRelativeTransform(Node* app) override;
  Handle AddEqualDistanceNode(Node* app) override;
  void MakeHardOrthoLockingAxisLines(std::vector<GeometryBase*>& lines) override;

  // ---- Adding dimensions, variables and equations

  bool CanAddBond(const Bond* bond) const override;
  // The overloads differ by the geometry they take and carry neither type nor value. The callbacks
  // dimension_type, dimension_value and half_space read those from the bond.
  Handle AddDimension(Bond* bond, GNode* geometry) override;
  Handle AddDimension(Bond* bond, GNode* a, GNode* b) override;
  Handle AddDimension(Bond* bond, GNode* a, GNode* b, GNode* c) override;
  Handle AddDimension(Bond* bond, GNode* a, GNode* b, GNode* c, GNode* d) override;
  // Keep the pointers typed when calling this: two bare nullptr arguments would fit the GNode pair
  // above equally well, and the call would not compile.
  Handle AddDimension(Bond* bond, PNode* a, PNode* b) override;
  Handle AddParameterNode(Node* app, Node* geometry, Node* dimension) override;
  Handle AddVariable(Node* app) override;
  Handle AddVariable(Node* app, Node* dimension) override;
  Handle AddEquation(Node* app) override;
  Handle AddEquation(Node* app, double constant) override;
  bool AddVariableToEquation(double coefficient, Node* equation, Node* variable) override;
  // Takes the coefficient as an object instead of a number. The callback
  // linear_equation_coefficient calls GetValue on such an object through its address, so it must
  // stay alive and in place while the library can still ask for it.
  bool AddVariableToEquation(DimSysEquationCoefficient* coefficient, Node* equation,
                             Node* variable) override;

  // ---- Changing nodes

  void Fix(GNode* geometry) override;
  void Fix(PNode* parameter) override;
  bool MoveToSet(Node* geometry, Node* set) override;
  void Erase(Node* node) override;
  void SetLabel(Node* node, const std::string& label) override;

  // ---- Rules and configure

  Handle AddRule(Node* app, const DimSysRuleData& rule, double priority) override;
  Handle AddCompositeRule(Node* app, const std::vector<DimSysRuleData>& rules,
                          double priority) override;
  void UpdateRuleOrder(Node* rule, double priority) override;
  bool HasOnlyExcitedGeometry(const RuleNode* rule) const override;
  DimSysRuleStatus GetRuleStatus(const Node* rule) const override;
  // Has a name of its own because it takes the same parameter as GetRuleStatus, and overloads
  // cannot differ by return type alone.
  DimSysDNodeStatus GetRuleDStatus(const Node* rule) const override;
  DimSysAutodefineResult Autodefine() override;
  DimSysConfigureResult ConfigureModel() override;
  int EnquireConfigureFailures(std::vector<DimSysConfigureFailure>* failures) const override;
  DimSysFreedomExcitationStatus FreedomExcitationStatus(const Node* node) const override;
  void ResetConfigure() override;

  // ---- Evaluation

  bool Evaluate(const DimSysTransformData* drag, bool reEvaluateAll) override;
  void UndoEvaluation(DimSysUndoMode mode) override;
  bool HasNextReEvaluateType() const override;
  void Reset() override;
  // Both stepping questions are answered with a constant, whatever has been evaluated so far.
  bool RestartsStepFromStart() const override { return true; }
  bool UndoesEvaluationWhenStepping() const override { return true; }

  // ---- Results

  DimSysGNodeStatus GetStatus(const GNode* geometry) const override;
  DimSysGNodeStatus GetStatus(const VNode* variable) const override;
  DimSysGNodeStatus GetStatus(const PNode* parameter) const override;
  // The static type of the argument picks the overload: geometry, variables and parameters answer
  // with a GNode status, bonds and equations with a DNode status. A plain Node pointer matches
  // none of them and must be cast first.
  DimSysDNodeStatus GetStatus(const Bond* bond) const override;
  DimSysDNodeStatus GetStatus(const LinearEquation* equation) const override;
  int Transform(const Node* geometry, TransformMatrix& transform, double& first,
                double& second) const override;
  double GetValue(const Node* variable) const override;
  double EnquirePatternValue(const Node* pattern) const override;
  double EnquireEqualDistanceValue(const Node* node) const override;
  DimSysBsStatus EnquireSpline(const Node* spline, DimSysBcurveData& data) const override;
  // Returns nothing, so the caller gets no sign from the call itself of whether a point was found.
  void HelpPoint(const Node* dimension, const Node* geometry, Vec& point) const override;
  double HelpParameter(const Node* dimension, const Node* geometry) const override;
  DimSysSatisfiedStatus IsSatisfied(const Node* node, double linearTolerance,
                                    double toleranceRatio) const override;
  DimSysOverdefinedRegionsReturn OverdefinedRegions(int* count) const override;
  int GetOverdefinedRegion(int index, DimSysOverdefinedRegionType* type,
                           std::vector<DimSysPieceData>* pieces) const override;
  int GetPieces(Node* node, std::vector<DimSysPieceData>* pieces) const override;

  // ---- What is in the solver, in the order of adding

  int ListGNodes(Nodes* nodes) const override;
  int ListDNodes(Nodes* nodes) const override;
  int ListRNodes(Nodes* nodes) const override;
  int ListVNodes(Nodes* nodes) const override;
  int ListENodes(Nodes* nodes) const override;
  int ListPNodes(Nodes* nodes) const override;
  int ListRuleNodes(Nodes* nodes) const override;
  int ListPassiveGNodes(Nodes* nodes) const override;
  int GetRNodesOfGeometry(const Node* geometry, Nodes* nodes) const override;
  int GetDimensionsOfGeometry(const Node* geometry, Nodes* nodes) const override;
  int GetGeometriesOfGeometry(const Node* geometry, Nodes* nodes) const override;
  int GetGeometriesOfDimension(const Node* dimension, Nodes* nodes) const override;
  int GetSetOfGeometry(const Node* geometry, Node** set) const override;
  int GetGeometryOfRNode(const Node* dimension, Node** geometry) const override;

  // ---- Desired motions

  bool AddDesiredTranslation(Node* node, const Vec& direction, Bonds& drivers) override;
  bool AddDesiredPlanarTranslate(Node* node, const Vec& normal, Bonds& drivers) override;
  bool AddDesiredRotation(Node* node, const Vec& axisPoint, const Vec& axis,
                          Bonds& drivers) override;
  bool AddDesiredGeneralTransform(Node* node, Bonds& drivers) override;

  // ---- Relationships

  bool AddBonds(const ZOBRelationship& relationship, Bonds& bonds) override;
  bool FindRelationships(const Entities& first, const Entities& second, const Entities& third,
                         const ZOBFindRelationsOptions& options, int tag,
                         std::vector<ZOBFoundRelationship>& found) override;
  bool SetFindRelationshipsOption(FindRelationType relation, FindGeometryType a, FindGeometryType b,
                                  bool on) override;

  // ---- Beyond a 3D solver: conics, offset curves, loops, and rules over bonds

  Handle AddConicGeometry(Node*, const DimSysConicData&) override { return nullptr; }
  DimSysBsStatus UpdateConic(Node*, const DimSysConicData&) override {
    return DimSysBsStatusUnknown;
  }
  // The data are left exactly as the caller passed them, so look at the status before reading
  // them.
  DimSysBsStatus EnquireConic(const Node*, DimSysConicData&) const override {
    return DimSysBsStatusUnknown;
  }
  Handle AddOffsetCurveGeometry(Node*, Node*) override { return nullptr; }
  // The side is not written, and 0.0 cannot be told from a real offset of zero.
  double EnquireOffsetCurve(const Node*, OffsetCurveSide&) const override { return 0.0; }
  // The vector is neither filled nor emptied: points from an earlier call would still be in it.
  DimSysBsStatus EvaluateSpline(const Node*, double, int, std::vector<Vec>&) const override {
    return DimSysBsStatusUnknown;
  }
  Handle AddBondRule(RuleNode*, const Bonds&) override { return nullptr; }
  // The list of bonds stays as it was; false is the only sign that no driver was made.
  bool AddDesiredTransform(const std::vector<GNode*>&, const Xform&, Bonds&) override {
    return false;
  }
  bool AddDesiredChanges(const std::vector<GNode*>&,
                         const std::vector<EntityChangeDataUnit>&) override {
    return false;
  }
  Handle AddLoop(LoopNode*) override { return nullptr; }
  Handle AddLoopGeometry(LoopGeometry*) override { return nullptr; }
  Handle AddLoopBond(Bond*) override { return nullptr; }
  // Neither double is written, so variables that the caller has not initialised stay that way
  // after false.
  bool GetLoopParameterForPosition(const LoopGeometry*, const Vec&, double&,
                                   double&) const override {
    return false;
  }
  bool EnquireLoopOffsetValue(const Node*, double&) const override { return false; }
  bool EnquireLoopChange(const LoopNode*) const override { return false; }
  bool EnquireLoopEdgeSense(const LoopEdgeNode*) const override { return false; }

  // ---- Versions, the journal and debugging

  bool GetVersion(DimSysVersionInfo& version) const override;
  bool GetBehaviourVersion(DimSysVersionInfo& version) const override;
  int GetAllBehaviourVersions(std::vector<DimSysVersionInfo>* versions) const override;
  void EndJournal() override;
  const char* DebugGetDimSysName(bool shortName) const override;

 private:
  using DimensionManager = PEXOL160000::PEXOL_QZH_dimension_system_manager;
  using RelationshipManager = PEXOL160000::PEXOL_ZOB_system_manager;
  using MotionCall = std::function<PEXOL160000::PEXOL_ZOB_result(PEXOL160000::PEXOL_g_node*)>;

  // Carries out one desired motion on a node. A MotionCall takes only the library's node, so a
  // direction, normal or axis has to be captured in the callable beforehand. The array behind
  // driverTypes lasts only as long as the call expression, so the list must not be kept for later.
  bool AddDesiredMotion(Node* node, const std::string& name, const MotionCall& add,
                        std::initializer_list<DimSysDType> driverTypes, Bonds& drivers);
  // Replaces the list by nodes for the bonds that the relationship manager has just made.
  void CollectBonds(Bonds& bonds, const std::string& label);

  // Declared first and therefore destroyed last, after both managers.
  PEXOL160000::PEXOL_file journal_;  // Its stream is null unless journalling.
  // The second works on the first, and so must go before it.
  std::unique_ptr<DimensionManager> dimensions_;
  // The order of these declarations is what keeps that rule, since members are destroyed in
  // reverse: relationships_, dimensions_, journal_. Moving a line here, or resetting dimensions_
  // while relationships_ is alive, would break it. A const method still gets a non-const manager
  // from these pointers, so the compiler does not stop an enquiry from changing the library's
  // state.
  std::unique_ptr<RelationshipManager> relationships_;
};

}  // namespace ZELMOUNIT017
