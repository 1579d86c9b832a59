// The members of DimSys3D that work on the dimension-system manager.

#include "solver/graph/dim_sys_3d.h"

#include <algorithm>

#include "solver/graph/analytic_nodes.h"
#include "solver/graph/dim_sys_3d_frustum.h"
#include "solver/graph/dim_sys_3d_utils.h"
#include "solver/graph/equations.h"
#include "solver/graph/p_node.h"
#include "solver/graph/pattern_nodes.h"
#include "solver/graph/rule_node.h"

namespace ZELMOUNIT017 {

using namespace DimSys3DUtils;

namespace {

constexpr int kSuccess = 1;  // Of the calls that answer an int.
constexpr int kJournalDigits = 20;
constexpr int kAllDigits = 0;

// The library's application pointer for a node is always the address of its Node part.
void* PointerOf(Node* node) { return node; }

// Tells the two kinds of dimension apart. Callers use it to choose the handle type, and a handle
// read as the wrong type would reach the wrong overload of the manager.
bool IsDNode(const Node* node) { return node->GetDimSysNodeType() == DimSysNodeTypeDNode; }

// Calls with the node's handle as the type that goes with its kind; not at all for a loop.
template <typename Call>
void WithHandle(const Node* node, Call call) {
  // The call is compiled for all seven handle types, so a caller whose library function lacks one
  // of them has to test for it with a requires expression. For the two loop kinds nothing is
  // called, and whatever default the caller set beforehand stands.
  switch (node->GetDimSysNodeType()) {
    case DimSysNodeTypeGNode:
      return call(HandleOf<PEXOL_g_node>(node));
    case DimSysNodeTypeDNode:
      return call(HandleOf<PEXOL_d_node>(node));
    case DimSysNodeTypeRNode:
      return call(HandleOf<PEXOL_r_node>(node));
    case DimSysNodeTypeENode:
      return call(HandleOf<PEXOL_e_node>(node));
    case DimSysNodeTypeVNode:
      return call(HandleOf<PEXOL_v_node>(node));
    case DimSysNodeTypePNode:
      return call(HandleOf<PEXOL_p_node>(node));
    case DimSysNodeTypeRule:
      return call(HandleOf<PEXOL_rule_node>(node));
    case DimSysNodeTypeLoop:
    case DimSysNodeTypeLoopEdge:
      return;
  }
}

// The library's lists are counted first and then filled: `ask` takes a capacity and an array.
template <typename LibraryItem, typename Item, typename Ask>
int Fetch(std::vector<Item>* list, Ask ask) {
  // The first call has no room to write and just counts. With 3 items it returns 3, the vector
  // below gets 3 slots, and the second call fills them. Without a list the second call is skipped.
  const int count = ask(0, nullptr);
  if (!list) return count;
  list->clear();
  // The list is already cleared, so an empty result does not leave old entries behind. The test
  // also keeps a negative count from becoming a huge vector size.
  if (count < 1) return count;
  std::vector<LibraryItem> items(count);
  ask(count, items.data());
  for (const LibraryItem& item : items) {
    // A void pointer is the application pointer that was handed over as a Node, so it can be cast
    // straight back. Other items are library records and are converted one at a time.
    if constexpr (std::is_same_v<LibraryItem, void*>) {
      list->push_back(static_cast<Node*>(item));
    } else {
      list->push_back(DimSysTypeFromPEXOLType(item));
    }
  }
  return count;
}

// For a list call of the manager, with the handle of the node that it is about, if any.
template <typename List, typename... About>
int FetchNodes(DimSys::Nodes* nodes, const PEXOL_QZH_dimension_system_manager& manager, List list,
               About... about) {
  // Asks the library for application pointers alone and leaves its other output null, so the
  // results are nodes without any lookup by handle. The handle in `about`, if there is one, goes
  // before the capacity.
  return Fetch<void*>(nodes, [&](int capacity, void** pointers) {
    return (manager.*list)(about..., capacity, nullptr, pointers);
  });
}

}  // namespace

// The relationship manager is built with a pointer to the dimension manager. Members are
// initialised in the order of their declaration, so dimensions_ has to be declared before
// relationships_.
DimSys3D::DimSys3D(int version, FILE* journal)
    : dimensions_(std::make_unique<DimensionManager>(static_cast<DimSys*>(this), version)),
      relationships_(std::make_unique<RelationshipManager>(static_cast<DimSys*>(this), version,
                                                           dimensions_.get())) {
  DimSys3DFrustum::Register(*dimensions_, *relationships_);
  if (journal) {
    // The library gets functions to write and to flush but none to close, which leaves the file to
    // the caller. Both managers are given the address of the same journal_, so their output goes
    // to one stream.
    journal_ = PEXOL_file_construct_full(journal, std::fwrite, std::fflush);
    dimensions_->journal_by_ptr(&journal_, kJournalModel | kJournalData | kJournalSolves,
                                kJournalDigits);
    relationships_->journal_by_ptr(&journal_, kJournalSolves | kJournalFlush, kAllDigits);
  }
  // Runs last, after the frustum has been registered and the journal, if any, has been attached to
  // both managers.
  relationships_->initialise();
}

// The journal is ended while both managers still exist. They are destroyed next, and the base
// destructor deletes the nodes after that, so the destructor of a node must not call the solver.
DimSys3D::~DimSys3D() { EndJournal(); }

void DimSys3D::EndJournal() {
  // A null stream means that there is no journal or that it has ended already, so the destructor
  // may come here again after an explicit call.
  if (!journal_.stream) return;
  dimensions_->journal_by_ptr(&journal_, kJournalClosing, kJournalDigits);
  relationships_->journal_by_ptr(&journal_, kJournalOff, kAllDigits);
  // Cleared last, because both closing calls above still pass this record to the library.
  journal_.stream = nullptr;
}

// ---- Adding geometry

DimSys::Handle DimSys3D::AddGeometry(Node* app) { return dimensions_->add_g(app); }

DimSys::Handle DimSys3D::AddSplineGeometry(Node* app, const DimSysBcurveData& data,
                                           DimSysBsStatus* status) {
  // Starts as bad data, so that data which the record cannot hold is reported that way, with a
  // null handle and without a call to the library.
  PEXOL_GLR3_bs_status outcome = PEXOL_GLR3_bs_status::kBadData;
  Handle handle = nullptr;
  if (SplineRecord::CanHold(data))
    handle = dimensions_->add_spline_g(app, SplineRecord(data).Get(), &outcome);
  if (status) *status = DimSysTypeFromPEXOLType(outcome);
  return handle;
}

DimSys::Handle DimSys3D::AddSplineSurfaceGeometry(Node* app, const DimSysBsSurfaceData& data,
                                                  DimSysBsStatus* status) {
  // Stays unknown if the library writes no outcome.
  PEXOL_GLR3_bs_status outcome = PEXOL_GLR3_bs_status::kUnknown;
  // The temporary record lives until the end of this statement, so its pointer is good for the
  // length of the call and no longer.
  Handle handle = dimensions_->add_spline_surface_g(app, SplineSurfaceRecord(data).Get(), &outcome);
  if (status) *status = DimSysTypeFromPEXOLType(outcome);
  return handle;
}

DimSysBsStatus DimSys3D::UpdateSpline(Node* spline, const DimSysBcurveData& data) {
  return DimSysTypeFromPEXOLType(
      dimensions_->update_spline(HandleOf(spline), SplineRecord(data).Get()));
}

DimSys::Handle DimSys3D::AddPattern(Node* app, Node* geometry, DimSysPatternType type) {
  return dimensions_->add_pattern(app, HandleOf(geometry), DimSysTypeToPEXOLType(type));
}

DimSys::Handle DimSys3D::AddRelativeTransform(Node* app) {
  return dimensions_->add_relative_transform(app);
}

DimSys::Handle DimSys3D::AddEqualDistanceNode(Node* app) {
  return dimensions_->add_equal_distance_node(app);
}

void DimSys3D::MakeHardOrthoLockingAxisLines(std::vector<GeometryBase*>& lines) {
  lines.clear();
  const std::pair<Dir, const char*> axes[] = {{Dir::XAxis(), "HardOrthoLocking X Direction"},
                                              {Dir::YAxis(), "HardOrthoLocking Y Direction"},
                                              {Dir::ZAxis(), "HardOrthoLocking Z Direction"}};
  for (const auto& [axis, label] : axes) {
    // The line registers itself with this system, which owns it, so the list holds plain pointers
    // that last as long as the system. Earlier lines are not looked for: calling this twice makes
    // six.
    GLine* line = GLine::Create(this, Vec::Origin(), axis);
    line->SetInfoString(label);
    line->AddToGaltor();
    line->Fix(true);
    lines.push_back(line);
  }
}

// ---- Adding dimensions, variables and equations

bool DimSys3D::CanAddBond(const Bond* bond) const {
  // The library knows these three by the node that they end on.
  if (dynamic_cast<const RTConstraint*>(bond) || dynamic_cast<const PatternConstraint*>(bond) ||
      dynamic_cast<const PatternSpacing*>(bond)) {
    return true;
  }
  DimSysDType type;
  // GetDType writes the type only when it answers true, and the short circuit keeps an unset type
  // from being read. A bond without a type is let through. One with a type is refused when the
  // conversion finds no library counterpart.
  return !bond->GetDType(type) || DimSysTypeToPEXOLType(type).has_value();
}

DimSys::Handle DimSys3D::AddDimension(Bond* bond, GNode* geometry) {
  // A bond on one geometry is added as an r node, and the overloads for more add a d node. The
  // node type that the bond reports has to agree, since later calls choose the handle type by it.
  return CanAddBond(bond) ? dimensions_->add_r(PointerOf(bond), HandleOf(geometry)) : nullptr;
}

DimSys::Handle DimSys3D::AddDimension(Bond* bond, GNode* a, GNode* b) {
  return CanAddBond(bond) ? dimensions_->add_d(PointerOf(bond), HandleOf(a), HandleOf(b)) : nullptr;
}

DimSys::Handle DimSys3D::AddDimension(Bond* bond, GNode* a, GNode* b, GNode* c) {
  if (!CanAddBond(bond)) return nullptr;
  return dimensions_->add_d(PointerOf(bond), HandleOf(a), HandleOf(b), HandleOf(c));
}

DimSys::Handle DimSys3D::AddDimension(Bond* bond, GNode* a, GNode* b, GNode* c, GNode* d) {
  if (!CanAddBond(bond)) return nullptr;
  return dimensions_->add_d(PointerOf(bond), HandleOf(a), HandleOf(b), HandleOf(c), HandleOf(d));
}

DimSys::Handle DimSys3D::AddDimension(Bond* bond, PNode* a, PNode* b) {
  if (!CanAddBond(bond)) return nullptr;
  // The handle type is spelled out because HandleOf without one gives the handle of a g node.
  return dimensions_->add_d(PointerOf(bond), HandleOf<PEXOL_p_node>(a), HandleOf<PEXOL_p_node>(b));
}

DimSys::Handle DimSys3D::AddParameterNode(Node* app, Node* geometry, Node* dimension) {
  // The library call takes the handle of a d node, so a dimension on a single geometry gets null
  // here.
  if (!IsDNode(dimension)) return nullptr;
  return dimensions_->parameter_node(app, HandleOf(geometry), HandleOf<PEXOL_d_node>(dimension));
}

DimSys::Handle DimSys3D::AddVariable(Node* app) { return dimensions_->add_v(app); }

DimSys::Handle DimSys3D::AddVariable(Node* app, Node* dimension) {
  // Whatever is not a d node is taken for an r node, so the caller must pass one of these two
  // kinds.
  return IsDNode(dimension) ? dimensions_->add_v(app, HandleOf<PEXOL_d_node>(dimension))
                            : dimensions_->add_v(app, HandleOf<PEXOL_r_node>(dimension));
}

DimSys::Handle DimSys3D::AddEquation(Node* app) { return dimensions_->add_e(app); }

DimSys::Handle DimSys3D::AddEquation(Node* app, double constant) {
  return dimensions_->add_e(app, constant);
}

bool DimSys3D::AddVariableToEquation(double coefficient, Node* equation, Node* variable) {
  return dimensions_->add_v_to_e(coefficient, HandleOf<PEXOL_e_node>(equation),
                                 HandleOf<PEXOL_v_node>(variable)) == kSuccess;
}

bool DimSys3D::AddVariableToEquation(DimSysEquationCoefficient* coefficient, Node* equation,
                                     Node* variable) {
  // The library gets the address of the coefficient and not a number, so the object has to live as
  // long as the equation uses it.
  return dimensions_->add_v_to_e(coefficient, HandleOf<PEXOL_e_node>(equation),
                                 HandleOf<PEXOL_v_node>(variable)) == kSuccess;
}

// ---- Changing nodes

void DimSys3D::Fix(GNode* geometry) { dimensions_->fix(HandleOf(geometry)); }

void DimSys3D::Fix(PNode* parameter) { dimensions_->fix(HandleOf<PEXOL_p_node>(parameter)); }

bool DimSys3D::MoveToSet(Node* geometry, Node* set) {
  return dimensions_->move_to_set(HandleOf(geometry), HandleOf(set)) == kSuccess;
}

void DimSys3D::Erase(Node* node) {
  // This removes the solver's node. The Node object remains in the system's list until the system
  // goes, and the handle that it stores is not changed here.
  WithHandle(node, [&](auto* handle) { dimensions_->erase(handle); });
}

void DimSys3D::SetLabel(Node* node, const std::string& label) {
  WithHandle(node, [&](auto* handle) { dimensions_->set_label(handle, label.c_str()); });
}

// ---- Rules and configure

DimSys::Handle DimSys3D::AddRule(Node* app, const DimSysRuleData& rule, double priority) {
  const PEXOL_QZH_rule_data data = DimSysTypeToPEXOLType(rule);
  return dimensions_->add_rule(app, &data, priority);
}

DimSys::Handle DimSys3D::AddCompositeRule(Node* app, const std::vector<DimSysRuleData>& rules,
                                          double priority) {
  std::vector<PEXOL_QZH_rule_data> data;
  // Converted in order, so entry i of the array is rule i. The library takes the count and the
  // array separately, and both come from this vector.
  for (const DimSysRuleData& rule : rules) data.push_back(DimSysTypeToPEXOLType(rule));
  return dimensions_->add_composite_rule(app, static_cast<int>(data.size()), data.data(), priority);
}

void DimSys3D::UpdateRuleOrder(Node* rule, double priority) {
  dimensions_->update_rule_order(HandleOf<PEXOL_rule_node>(rule), priority);
}

bool DimSys3D::HasOnlyExcitedGeometry(const RuleNode* rule) const {
  const auto isExcited = [](const GNode* node) {
    return node->GetExcitationStatus() != DimSysFreedomExcitationStatusNotExcited;
  };
  // One component is enough, but it must be excited throughout. With components {A, B} and {C},
  // where B alone is not excited, C makes the answer true. A rule without components gives false,
  // while an empty component counts as excited.
  return std::ranges::any_of(rule->GetGNodeArrays(), [&](const std::vector<GNode*>& component) {
    return std::ranges::all_of(component, isExcited);
  });
}

DimSysRuleStatus DimSys3D::GetRuleStatus(const Node* rule) const {
  return DimSysTypeFromPEXOLType(dimensions_->get_rule_status(HandleOf<PEXOL_rule_node>(rule)));
}

DimSysDNodeStatus DimSys3D::GetRuleDStatus(const Node* rule) const {
  return DimSysTypeFromPEXOLType(dimensions_->get_rule_glr_status(HandleOf<PEXOL_rule_node>(rule)));
}

DimSysAutodefineResult DimSys3D::Autodefine() {
  return DimSysTypeFromPEXOLType(dimensions_->autodefine());
}

DimSysConfigureResult DimSys3D::ConfigureModel() {
  // The library calls back into the nodes and the user extension while it configures, and this
  // flag lets them see that through IsConfigureActive. It is true for just the length of the call.
  configureActive_ = true;
  const PEXOL_QZH_configure_result result = dimensions_->configure_model();
  configureActive_ = false;
  return DimSysTypeFromPEXOLType(result);
}

int DimSys3D::EnquireConfigureFailures(std::vector<DimSysConfigureFailure>* failures) const {
  return Fetch<PEXOL_QZH_configure_failure>(
      failures, [&](int capacity, PEXOL_QZH_configure_failure* items) {
        return dimensions_->enquire_configure_failures(capacity, items);
      });
}

DimSysFreedomExcitationStatus DimSys3D::FreedomExcitationStatus(const Node* node) const {
  // This is also the answer for loops and for any kind of node that the library has no such
  // enquiry for.
  DimSysFreedomExcitationStatus status = DimSysFreedomExcitationStatusNotExcited;
  WithHandle(node, [&](auto* handle) {
    // Decided at compile time for each handle type. Without it the lambda would fail to compile
    // for a type that has no matching overload.
    if constexpr (requires { dimensions_->freedom_excitation_status(handle); }) {
      status = DimSysTypeFromPEXOLType(dimensions_->freedom_excitation_status(handle));
    }
  });
  return status;
}

void DimSys3D::ResetConfigure() { dimensions_->reset_configure(); }

// ---- Evaluation

bool DimSys3D::Evaluate(const DimSysTransformData* drag, bool reEvaluateAll) {
  if (!drag) {
    // The only use of reEvaluateAll: a drag ignores it.
    dimensions_->re_evaluate(reEvaluateAll, DimSysTypeToPEXOLType(DimSysEvaluateModeLocal));
    return true;
  }
  PEXOL_g_node* const node = HandleOf(drag->node);
  double matrix[4][4];
  WriteMatrix(drag->transform, matrix);
  PEXOL_GLR3_drag_result result = PEXOL_GLR3_drag_result::kSucceeded;
  // The library drags several nodes at once and takes arrays. Here the count is 1, and the
  // addresses of the single node, matrix and result serve as arrays of one element.
  dimensions_->dynamic_evaluate(
      1, &node, &matrix, &result, DimSysTypeToPEXOLType(drag->transformation),
      DimSysTypeToPEXOLType(DimSysDragModeLocal), DimSysTypeToPEXOLType(drag->option));
  // Any result other than success, a partial one included, answers false.
  return DimSysTypeFromPEXOLType(result) == DimSysDragResultSucceeded;
}

void DimSys3D::UndoEvaluation(DimSysUndoMode mode) {
  dimensions_->undo_evaluation(DimSysTypeToPEXOLType(mode));
}

bool DimSys3D::HasNextReEvaluateType() const {
  // The zero and the null output reduce the call to a yes or no: is there a further type to
  // evaluate?
  return dimensions_->next_re_evaluate_type(
             /*readAll=*/0, nullptr, DimSysTypeToPEXOLType(DimSysEvaluateModeLocal)) == kSuccess;
}

void DimSys3D::Reset() { dimensions_->reset(); }

// ---- Results

DimSysGNodeStatus DimSys3D::GetStatus(const GNode* geometry) const {
  return DimSysTypeFromPEXOLType(dimensions_->status(HandleOf(geometry)));
}

DimSysGNodeStatus DimSys3D::GetStatus(const VNode* variable) const {
  return DimSysTypeFromPEXOLType(dimensions_->status(HandleOf<PEXOL_v_node>(variable)));
}

DimSysGNodeStatus DimSys3D::GetStatus(const PNode* parameter) const {
  return DimSysTypeFromPEXOLType(dimensions_->status(HandleOf<PEXOL_p_node>(parameter)));
}

DimSysDNodeStatus DimSys3D::GetStatus(const Bond* bond) const {
  // Expects a bond that has a node in the solver, which Bond::GetDStatus checks before it asks.
  return DimSysTypeFromPEXOLType(IsDNode(bond) ? dimensions_->status(HandleOf<PEXOL_d_node>(bond))
                                               : dimensions_->status(HandleOf<PEXOL_r_node>(bond)));
}

DimSysDNodeStatus DimSys3D::GetStatus(const LinearEquation* equation) const {
  return DimSysTypeFromPEXOLType(dimensions_->status(HandleOf<PEXOL_e_node>(equation)));
}

int DimSys3D::Transform(const Node* geometry, TransformMatrix& transform, double& first,
                        double& second) const {
  double matrix[4][4];
  // The library writes the two size changes straight into the caller's variables, while the matrix
  // passes through a local array to be converted.
  const int change = dimensions_->transform(HandleOf(geometry), matrix, &first, &second);
  transform = ReadMatrix(matrix);
  return change;
}

double DimSys3D::GetValue(const Node* variable) const {
  return dimensions_->value(HandleOf<PEXOL_v_node>(variable));
}

double DimSys3D::EnquirePatternValue(const Node* pattern) const {
  return dimensions_->enquire_pattern_value(HandleOf(pattern));
}

double DimSys3D::EnquireEqualDistanceValue(const Node* node) const {
  return dimensions_->enquire_equal_distance_value(HandleOf(node));
}

DimSysBsStatus DimSys3D::EnquireSpline(const Node* spline, DimSysBcurveData& data) const {
  SplineRecord record;
  // Reading a spline takes two calls. This one goes without arrays, then RequestArrays readies the
  // record, and the second call fills them.
  DimSysBsStatus status =
      DimSysTypeFromPEXOLType(dimensions_->enquire_spline(HandleOf(spline), record.Get()));
  // Leaves the caller's data as it was.
  if (status != DimSysBsStatusOk) return status;

  record.RequestArrays();
  status = DimSysTypeFromPEXOLType(dimensions_->enquire_spline(HandleOf(spline), record.Get()));
  // A record that cannot be read back overrides the library's own status, even a good one.
  if (!record.Read(data)) return DimSysBsStatusBadData;
  data.controlPointNodes.clear();
  for (PEXOL_g_node* handle : record.GetControlPointHandles()) {
    // A control point without a handle keeps its place as a null, so the indices still match:
    // handles {a, null, c} give a node, a null and a node.
    data.controlPointNodes.push_back(handle ? NodeOf(dimensions_->application_pointer(handle))
                                            : nullptr);
  }
  return status;
}

void DimSys3D::HelpPoint(const Node* dimension, const Node* geometry, Vec& point) const {
  // For a dimension that is not a d node the point stays as the caller set it.
  if (!IsDNode(dimension)) return;
  double values[3];
  // The incoming point is written first, so the library receives it, and coordinates that it does
  // not change come back with their old values.
  WriteVec(point, values);
  dimensions_->help_point(HandleOf(geometry), HandleOf<PEXOL_d_node>(dimension), values);
  point = ReadVec(values);
}

double DimSys3D::HelpParameter(const Node* dimension, const Node* geometry) const {
  // Zero can also be a real parameter, so the result alone does not tell the two cases apart.
  if (!IsDNode(dimension)) return 0.0;
  return dimensions_->help_parameter(HandleOf(geometry), HandleOf<PEXOL_d_node>(dimension));
}

DimSysSatisfiedStatus DimSys3D::IsSatisfied(const Node* node, double linearTolerance,
                                            double toleranceRatio) const {
  // Kept for loops and for handle types without a matching call, by the same compile-time test as
  // in FreedomExcitationStatus.
  DimSysSatisfiedStatus status = DimSysSatisfiedStatusNotSupported;
  WithHandle(node, [&](auto* handle) {
    if constexpr (requires { dimensions_->satisfied(handle, linearTolerance, toleranceRatio); }) {
      status =
          DimSysTypeFromPEXOLType(dimensions_->satisfied(handle, linearTolerance, toleranceRatio));
    }
  });
  return status;
}

DimSysOverdefinedRegionsReturn DimSys3D::OverdefinedRegions(int* count) const {
  return DimSysTypeFromPEXOLType(dimensions_->overdefined_regions(count));
}

int DimSys3D::GetOverdefinedRegion(int index, DimSysOverdefinedRegionType* type,
                                   std::vector<DimSysPieceData>* pieces) const {
  auto regionType = PEXOL_GLR3_overdefined_region_type::kGeneral;
  const int count =
      Fetch<PEXOL_GLR3_piece_data>(pieces, [&](int capacity, PEXOL_GLR3_piece_data* items) {
        return dimensions_->get_overdefined_region(index, &regionType, capacity, items);
      });
  // Both calls made by Fetch pass the region type, so it is asked for even when the caller wants
  // no pieces.
  if (type) *type = DimSysTypeFromPEXOLType(regionType);
  return count;
}

int DimSys3D::GetPieces(Node* node, std::vector<DimSysPieceData>* pieces) const {
  return Fetch<PEXOL_GLR3_piece_data>(pieces, [&](int capacity, PEXOL_GLR3_piece_data* items) {
    // Passes the node itself, the application pointer, where most calls here pass its handle.
    return dimensions_->get_pieces(node, capacity, items);
  });
}

// ---- Lists

int DimSys3D::ListGNodes(Nodes* nodes) const {
  // As in the lists that follow, a null `nodes` costs one library call and gives just the count.
  return FetchNodes(nodes, *dimensions_, &DimensionManager::list_g_nodes);
}

int DimSys3D::ListDNodes(Nodes* nodes) const {
  return FetchNodes(nodes, *dimensions_, &DimensionManager::list_d_nodes);
}

int DimSys3D::ListRNodes(Nodes* nodes) const {
  return FetchNodes(nodes, *dimensions_, &DimensionManager::list_r_nodes);
}

int DimSys3D::ListVNodes(Nodes* nodes) const {
  return FetchNodes(nodes, *dimensions_, &DimensionManager::list_v_nodes);
}

int DimSys3D::ListENodes(Nodes* nodes) const {
  return FetchNodes(nodes, *dimensions_, &DimensionManager::list_e_nodes);
}

int DimSys3D::ListPNodes(Nodes* nodes) const {
  return FetchNodes(nodes, *dimensions_, &DimensionManager::list_p_nodes);
}

int DimSys3D::ListRuleNodes(Nodes* nodes) const {
  return FetchNodes(nodes, *dimensions_, &DimensionManager::list_rule_nodes);
}

int DimSys3D::ListPassiveGNodes(Nodes* nodes) const {
  return FetchNodes(nodes, *dimensions_, &DimensionManager::list_passive_g_nodes);
}

int DimSys3D::GetRNodesOfGeometry(const Node* geometry, Nodes* nodes) const {
  return FetchNodes(nodes, *dimensions_, &DimensionManager::get_r_of_g, HandleOf(geometry));
}

int DimSys3D::GetDimensionsOfGeometry(const Node* geometry, Nodes* nodes) const {
  return FetchNodes(nodes, *dimensions_, &DimensionManager::get_d_of_g, HandleOf(geometry));
}

int DimSys3D::GetGeometriesOfGeometry(const Node* geometry, Nodes* nodes) const {
  return FetchNodes(nodes, *dimensions_, &DimensionManager::get_g_of_g, HandleOf(geometry));
}

int DimSys3D::GetGeometriesOfDimension(const Node* dimension, Nodes* nodes) const {
  // This call is for d nodes, and any other kind is passed as a null handle. The ends of an r node
  // come from GetGeometryOfRNode, which is why Bond::IsConfigured chooses between the two.
  return FetchNodes(nodes, *dimensions_, &DimensionManager::get_g_of_d,
                    IsDNode(dimension) ? HandleOf<PEXOL_d_node>(dimension) : nullptr);
}

int DimSys3D::GetSetOfGeometry(const Node* geometry, Node** set) const {
  // Starts null, so that NodeOf gets a defined pointer when the geometry is in no set and nothing
  // is written.
  void* pointer = nullptr;
  const int count = dimensions_->get_s_of_g(HandleOf(geometry), nullptr, &pointer);
  if (set) *set = NodeOf(pointer);
  return count;
}

int DimSys3D::GetGeometryOfRNode(const Node* dimension, Node** geometry) const {
  void* pointer = nullptr;
  const int count = dimensions_->get_g_of_r(HandleOf<PEXOL_r_node>(dimension), nullptr, &pointer);
  // Bond::IsConfigured reads this pointer and not the count, so a dimension without geometry has
  // to show up here as null.
  if (geometry) *geometry = NodeOf(pointer);
  return count;
}

// ---- Versions and names

bool DimSys3D::GetVersion(DimSysVersionInfo& version) const {
  PEXOL_GLR3_version_info info;
  // On failure the caller's version is left untouched.
  if (dimensions_->get_version(&info) != kSuccess) return false;
  version = DimSysTypeFromPEXOLType(info);
  return true;
}

bool DimSys3D::GetBehaviourVersion(DimSysVersionInfo& version) const {
  PEXOL_GLR3_version_info info;
  dimensions_->get_behaviour_version(&info);
  version = DimSysTypeFromPEXOLType(info);
  // There is no failure path here, unlike in GetVersion.
  return true;
}

int DimSys3D::GetAllBehaviourVersions(std::vector<DimSysVersionInfo>* versions) const {
  return Fetch<PEXOL_GLR3_version_info>(
      versions, [&](int capacity, PEXOL_GLR3_version_info* items) {
        return dimensions_->get_all_behaviour_versions(capacity, items);
      });
}

const char* DimSys3D::DebugGetDimSysName(bool shortName) const {
  // Both names are string literals, so the caller may keep the pointer and must not free it.
  return shortName ? "PX" : "PEXOL";
}

}  // namespace ZELMOUNIT017
