// The manager's calls that solve, and those that read results and lists.

#include <algorithm>

#include "equations/contact.h"
#include "equations/gaps.h"
#include "pexol/dimension_system_manager.h"
#include "session.h"

namespace PEXOL160000 {
namespace {

using Manager = PEXOL_QZH_dimension_system_manager;
using GStatus = PEXOL_GLR3_g_node_status;
using DStatus = PEXOL_GLR3_d_node_status;
using Satisfied = PEXOL_GLR3_satisfied_status;
using DragKind = PEXOL_GLR3_drag_transformation;

// Returns how many records there are, not how many were written, so a caller can ask with a null
// buffer first and size it by the answer. With 5 records and a capacity of 3, the first 3 are
// copied and 5 is returned.
template <class T>
int Fill(const std::vector<T>& records, int capacity, T* out) {
  const int count = static_cast<int>(records.size());
  // The clamp turns a negative capacity into 0 and keeps a large one from reading past the last
  // record.
  if (out) std::copy_n(records.begin(), std::clamp(capacity, 0, count), out);
  return count;
}

// The application never hears of nodes that it has no pointer for.
template <class T>
int Fill(std::vector<T*> nodes, int capacity, T** handles, void** pointers) {
  // Nodes are dropped before anything is counted, so the returned count and both buffers speak of
  // the same nodes.
  std::erase_if(nodes, [](const T* node) { return !IsLive(node) || node->IsHidden(); });
  std::vector<void*> known;
  for (const T* node : nodes) known.push_back(node->pointer);
  // Both buffers are filled in one order, so entry i of each belongs to the same node. Their
  // counts are equal, and one is enough to return.
  Fill(known, capacity, pointers);
  return Fill(nodes, capacity, handles);
}

// Keeps the order in which the dependants are stored. The cast is unchecked, so T must be the
// class that nodes of the given kind have.
template <class T>
std::vector<T*> DependantsOf(const Node* node, NodeKind kind) {
  std::vector<T*> found;
  if (!node) return found;
  for (Node* other : node->dependants) {
    if (other->kind == kind) found.push_back(static_cast<T*>(other));
  }
  return found;
}

// Turns one matrix into a drag, or into nothing if the node cannot be dragged that way. The matrix
// has two readings: a rigid motion, or, for the kinds from kRadius to kHalfAngle, a single number
// in its first entry.
std::optional<Drag> DragOf(GNode* node, const double matrix[4][4], DragKind kind) {
  if (!IsLive(node) || node->role == Role::kPattern || node->role == Role::kEqualDistance) {
    return std::nullopt;
  }
  // The test leans on the order of the enumeration. The three size kinds must stay next to each
  // other, or a size would be read as a motion.
  if (kind < DragKind::kRadius || kind > DragKind::kHalfAngle) {
    const Frame motion = FromMatrix(matrix);
    return IsRigid(motion) ? std::optional(Drag{node, motion}) : std::nullopt;
  }
  // The size must be one that the shape has: a half angle, for example, can be dragged on a cone
  // alone.
  const bool hasSize = kind == DragKind::kRadius        ? HasRadius(node->type)
                       : kind == DragKind::kMinorRadius ? HasMinorRadius(node->type)
                                                        : node->type == GType::kCone;
  if (!hasSize || !std::isfinite(matrix[0][0])) return std::nullopt;
  // The motion stays at its default when a size is dragged. The flag tells the second size, a
  // minor radius or half angle, from the first, the radius.
  return Drag{node, {}, kind != DragKind::kRadius, matrix[0][0]};
}

// The number of such a node is the first size of its element in the system. A result of 0 can also
// mean that the node is not live or has no element, so it does not prove that 0 was solved.
double NumberOf(const Session& session, Node* node) {
  if (!IsLive(node)) return 0;
  return session.Inspect(*node, [&](System& system, Builder& builder) {
    const int element = builder.ElementOf(*node);
    return element == kNone ? 0 : system.Now(element).sizes[0];
  });
}

Satisfied Check(const Session& session, Node* node, double tolerance, double size) {
  // The comparison is negated so that a NaN fails it too, along with zero and negative numbers.
  // Such calls return before anything is written to the journal.
  if (!IsLive(node) || !(tolerance > 0 && size > 0)) return Satisfied::kNotSupported;
  // The second tolerance is a ratio without a unit: a tolerance of 0.01 over a size of 100 gives
  // 0.0001. The test above keeps the divisor positive.
  const Satisfied answer = session.Check(*node, {tolerance, tolerance / size});
  session.journal.Note(kJournalSolves, "satisfied", node, tolerance, size, "->", answer);
  return answer;
}

// Describes one node of an overdefined region by application pointers, not handles. A geometry
// yields just its pointer and type; the other kinds also name what they rest on.
PEXOL_GLR3_piece_data PieceOf(const Session& session, const Node& node) {
  using enum PEXOL_GLR3_piece_type;
  PEXOL_GLR3_piece_data piece{.application_pointer = node.pointer};
  if (node.kind == NodeKind::kGNode) {
    piece.type = static_cast<const GNode&>(node).role == Role::kSet ? kGNodeRigid : kGNodeFixed;
    return piece;
  }
  // Stops at whichever ends first, the fixed array or the supports. Entries beyond the supports
  // keep their defaults, and supports beyond the array are left out.
  for (size_t i = 0; i < std::size(piece.related) && i < node.supports.size(); ++i) {
    piece.related[i] = {node.supports[i]->pointer, node.supports[i]->kind};
  }
  if (node.kind == NodeKind::kENode) {
    piece.type = kENode;
  } else {
    piece.type = node.kind == NodeKind::kRNode ? kRNode : kDNode;
    // The cast holds for D and R nodes, so no other kind may reach this branch. Equations have
    // been dealt with above and carry no value.
    piece.value = session.reader.ValueOf(static_cast<const Dimension&>(node));
  }
  return piece;
}

}  // namespace

// ---- Deciding the rules ----

PEXOL_QZH_autodefine_result Manager::autodefine() {
  const PEXOL_QZH_autodefine_result result = session_->Autodefine();
  session_->journal.Note(kJournalSolves, "autodefine", "->", result);
  return result;
}

PEXOL_QZH_configure_result Manager::configure_model() {
  const ConfigureResult result = session_->Configure();
  session_->journal.Note(kJournalSolves, "configure_model", "->", result);
  return result;
}

// Follows the contract of Fill: the return is the full number of failures, even when fewer fit or
// no buffer is given.
int Manager::enquire_configure_failures(int capacity, PEXOL_QZH_configure_failure* failures) const {
  return Fill(session_->failures(), capacity, failures);
}

void Manager::reset_configure() {
  session_->ForgetDecisions();
  session_->journal.Note(kJournalSolves, "reset_configure");
}

PEXOL_QZH_rule_status Manager::get_rule_status(PEXOL_rule_node* rule) const {
  return IsLive(rule) ? rule->status : RuleStatus::kUnknown;
}

// Folds the rule statuses into the coarser ones of dimensions. An unknown status stays unknown,
// kNotImposedOverDefining becomes kNotImposed, and each remaining status counts as kSolved, so a
// new rule status lands there unless it is handled here.
DStatus Manager::get_rule_glr_status(PEXOL_rule_node* rule) const {
  const RuleStatus status = get_rule_status(rule);
  if (status == RuleStatus::kUnknown) return DStatus::kUnknown;
  return status == RuleStatus::kNotImposedOverDefining ? DStatus::kNotImposed : DStatus::kSolved;
}

Excitation Manager::freedom_excitation_status(PEXOL_g_node* node) {
  return IsLive(node) ? session_->ExcitationOf(*node) : Excitation::kNotExcited;
}

Excitation Manager::freedom_excitation_status(PEXOL_v_node* node) {
  return IsLive(node) ? session_->ExcitationOf(*node) : Excitation::kNotExcited;
}

Excitation Manager::freedom_excitation_status(PEXOL_p_node* node) {
  return IsLive(node) ? session_->ExcitationOf(*node) : Excitation::kNotExcited;
}

// ---- Evaluation ----

void Manager::re_evaluate(int readAll, PEXOL_GLR3_evaluate_mode mode) {
  session_->Evaluate(readAll != 0);
  session_->journal.Note(kJournalSolves, "re_evaluate", readAll, mode);
}

// All the drags succeed together or the call fails. Each matrix is first turned into a Drag, and
// the session solves only if none was refused.
void Manager::dynamic_evaluate(int count, PEXOL_g_node* const* nodes,
                               const double (*matrices)[4][4], PEXOL_GLR3_drag_result* result,
                               DragKind transformation, PEXOL_GLR3_drag_mode mode,
                               PEXOL_GLR3_drag_option option) {
  std::vector<Drag> drags;
  // Null arrays or a count below 1 skip the loop and leave the list empty, which the test of count
  // below reports as a failure.
  for (int i = 0; nodes && matrices && i < count; ++i) {
    if (const auto drag = DragOf(nodes[i], matrices[i], transformation)) drags.push_back(*drag);
    // The request is noted even if DragOf refused it, so the journal shows what was asked.
    session_->journal.Note(kJournalSolves, "drag", nodes[i], FromMatrix(matrices[i]));
  }
  const bool mayFallShort =
      option == PEXOL_GLR3_drag_option::kPossible || transformation == DragKind::kAlongCurve;
  // This comes before the drags are judged, so a call that then fails has still dropped the
  // earlier results.
  session_->DropResults(false);
  // The order matters: EvaluateDrags runs only when each node gave a drag. With 3 nodes of which
  // one is refused, the list holds 2, and the answer is kFailed without solving.
  const bool solved =
      count > 0 && std::ssize(drags) == count && session_->EvaluateDrags(drags, mayFallShort);
  const auto answer = solved ? PEXOL_GLR3_drag_result::kSucceeded : PEXOL_GLR3_drag_result::kFailed;
  if (result) *result = answer;
  session_->journal.Note(kJournalSolves, "dynamic_evaluate", transformation, mode, option, "->",
                         answer);
}

int Manager::next_re_evaluate_type(int, PEXOL_GLR3_solve_type*, PEXOL_GLR3_evaluate_mode) const {
  return 0;
}

// Makes the same call that dynamic_evaluate makes before it solves. It passes false where reset
// passes true.
void Manager::undo_evaluation(PEXOL_GLR3_undo_mode mode) {
  session_->DropResults(false);
  session_->journal.Note(kJournalSolves, "undo_evaluation", mode);
}

void Manager::reset() {
  session_->DropResults(true);
  session_->journal.Note(kJournalSolves, "reset");
}

// ---- Results ----

GStatus Manager::status(PEXOL_g_node* node) const {
  // A geometry's own fixed flag goes into its status. Parameters pass theirs in the same way,
  // while variables pass false.
  return IsLive(node) ? session_->FreedomStatus(*node, node->fixed) : GStatus::kUnknown;
}

GStatus Manager::status(PEXOL_v_node* node) const {
  return IsLive(node) ? session_->FreedomStatus(*node, false) : GStatus::kUnknown;
}

GStatus Manager::status(PEXOL_p_node* node) const {
  return IsLive(node) ? session_->FreedomStatus(*node, node->fixed) : GStatus::kUnknown;
}

DStatus Manager::status(PEXOL_d_node* node) const {
  return IsLive(node) ? session_->SolveStatus(*node) : DStatus::kUnknown;
}

DStatus Manager::status(PEXOL_r_node* node) const {
  return IsLive(node) ? session_->SolveStatus(*node) : DStatus::kUnknown;
}

DStatus Manager::status(PEXOL_e_node* node) const {
  return IsLive(node) ? session_->SolveStatus(*node) : DStatus::kUnknown;
}

int Manager::transform(PEXOL_g_node* node, double matrix[4][4], double* first,
                       double* second) const {
  // A node that is not live gets a default Change, so the outputs that were asked for are still
  // written. Each output may be null; the change bits are always returned.
  const Change change = IsLive(node) ? session_->ChangeOf(*node) : Change();
  if (matrix) ToMatrix(change.motion, matrix);
  if (first) *first = change.first;
  if (second) *second = change.second;
  return change.bits;
}

double Manager::value(PEXOL_v_node* variable) const { return NumberOf(*session_, variable); }

double Manager::enquire_pattern_value(PEXOL_g_node* pattern) const {
  // Other geometries give 0 instead of the first size of their element, which for them is no
  // pattern value.
  return pattern && pattern->role == Role::kPattern ? NumberOf(*session_, pattern) : 0;
}

double Manager::enquire_equal_distance_value(PEXOL_g_node* node) const {
  return node && node->role == Role::kEqualDistance ? NumberOf(*session_, node) : 0;
}

// An end without help parameters is met where the other end is. Where neither end has any, the
// pair is one that the cores of the shapes settle, and it holds at the point of the end nearest
// to the other.
void Manager::help_point(PEXOL_g_node* geometry, PEXOL_d_node* dimension, double point[3]) const {
  // On these early exits the caller's point is left as it was, not set to zero.
  if (!point || !IsLive(geometry) || !IsLive(dimension)) return;
  const auto find = [&](System& system, Builder& builder) {
    // A dimension may have several constraints in the system, and the first one speaks for it.
    // With none, the result is a default vector.
    const std::span<const int> constraints = builder.ConstraintsOf(*dimension);
    if (constraints.empty()) return Vec3();
    const Operands& operands = system.constraints[constraints[0]].operands;
    const int element = builder.ElementOf(*geometry);
    // The pairs compare help first and identity second. An end with help parameters therefore
    // beats the requested geometry without them, and the requested one wins only between equals:
    // (true, false) is greater than (false, true).
    const Operand& best = *std::ranges::max_element(operands, {}, [&](const Operand& operand) {
      return std::pair(operand.help != kNone, operand.element == element);
    });
    const Figure figure = system.FigureOf(best);
    // Reached with the requested end only if neither end has help parameters. The contact point is
    // then worked out from both figures; if there is none, the site of the figure serves below.
    if (best.help == kNone && best.element == element && operands.size() >= 2) {
      // The operands lie in one array, so comparing addresses tells which end was chosen and the
      // other index is taken.
      const Operand& other = operands[&best == &operands[0] ? 1 : 0];
      if (const auto contact = ContactPoint(ValueOf(figure), ValueOf(system.FigureOf(other)))) {
        return *contact;
      }
    }
    return ValueOf(SiteOf(figure).point);
  };
  CopyTo(session_->Inspect(*dimension, find), point);
}

// A result of 0 covers nodes that are not live and pairs without a help body, as well as a
// parameter that is really 0.
double Manager::help_parameter(PEXOL_g_node* geometry, PEXOL_d_node* dimension) const {
  if (!IsLive(geometry) || !IsLive(dimension)) return 0;
  return session_->Inspect(*dimension, [&](System& system, Builder& builder) {
    const int help = builder.HelpBodyOf(*dimension, *geometry);
    if (help == kNone) return 0.0;
    const Figure figure = system.FigureOf({builder.ElementOf(*geometry)});
    // The solver's parameter may have run past the end of a closed range, so it is wrapped back
    // before it is reported.
    return ParameterRange(figure, 0, figure).Wrap(system.bodies[help].now.sizes[0]);
  });
}

PEXOL_GLR3_bs_status Manager::enquire_spline(PEXOL_g_node* spline, PEXOL_GLR3_bs_data* data) const {
  using enum PEXOL_GLR3_bs_status;
  // Null data has to be tested first, since the later answers are also stored in data->status.
  if (!data) return kInsufficientData;
  if (!IsLive(spline) || !spline->spline) return data->status = kNotASpline;
  if (data->mask & kBsControlPointNodes) {
    if (!data->control_point_nodes) return data->status = kInsufficientData;
    // Nodes that are not live become null instead of being skipped, so each entry keeps the place
    // of its control point. The caller's array needs room for all the control nodes.
    std::ranges::transform(spline->controlNodes, data->control_point_nodes,
                           [](GNode* node) { return IsLive(node) ? node : nullptr; });
  }
  return data->status = session_->Inspect(*spline, [&](System& system, Builder& builder) {
    const Element& element = system.elements[builder.ElementOf(*spline)];
    // The element may still hold an earlier spline. Its solved control points would not belong to
    // the present one, so the spline's own points are described instead.
    if (element.spline != spline->spline) {
      return spline->spline->Describe(spline->spline->points(), *data);  // Updated since.
    }
    std::vector<Vec3> points;
    // Takes the control points where the system has them now, in the element's order, which
    // Describe needs to pair them with the spline.
    for (int point : element.controlPoints) points.push_back(system.Now(point).origin);
    return spline->spline->Describe(points, *data);
  });
}

Satisfied Manager::satisfied(PEXOL_d_node* node, double tolerance, double size) const {
  return Check(*session_, node, tolerance, size);
}

Satisfied Manager::satisfied(PEXOL_r_node* node, double tolerance, double size) const {
  return Check(*session_, node, tolerance, size);
}

Satisfied Manager::satisfied(PEXOL_e_node* node, double tolerance, double size) const {
  return Check(*session_, node, tolerance, size);
}

PEXOL_GLR3_overdefined_regions_return Manager::overdefined_regions(int* count) const {
  using enum PEXOL_GLR3_overdefined_regions_return;
  // A missing diagnosis counts as no regions, and the count is written in that case too.
  const Diagnosis* diagnosis = session_->diagnosis();
  const int found = diagnosis ? static_cast<int>(diagnosis->regions().size()) : 0;
  if (count) *count = found;
  return found > 0 ? kFound : kNone;
}

int Manager::get_overdefined_region(int index, PEXOL_GLR3_overdefined_region_type* type,
                                    int capacity, PEXOL_GLR3_piece_data* pieces) const {
  // Set before the index is tested, so the type is filled in even when the call returns 0.
  if (type) *type = PEXOL_GLR3_overdefined_region_type::kGeneral;
  const Diagnosis* diagnosis = session_->diagnosis();
  if (!diagnosis || index < 0 || index >= std::ssize(diagnosis->regions())) return 0;
  std::vector<PEXOL_GLR3_piece_data> found;
  for (const Node* node : diagnosis->regions()[index]) {
    // The diagnosis keeps its own lists of nodes, so those erased or hidden since are left out
    // here.
    if (node->erased || node->IsHidden()) continue;
    found.push_back(PieceOf(*session_, *node));
    // A fixed set is two pieces: it is rigid, and it is fixed.
    if (found.back().type == PEXOL_GLR3_piece_type::kGNodeRigid &&
        static_cast<const GNode*>(node)->fixed) {
      found.push_back(
          {.application_pointer = node->pointer, .type = PEXOL_GLR3_piece_type::kGNodeFixed});
    }
  }
  // The return counts pieces, not nodes: a fixed set and one dimension make 3.
  return Fill(found, capacity, pieces);
}

int Manager::get_pieces(void*, int, PEXOL_GLR3_piece_data*) const { return 0; }

// ---- Lists ----

int Manager::list_g_nodes(int capacity, PEXOL_g_node** handles, void** pointers) const {
  return Fill(session_->graph.List<GNode>(NodeKind::kGNode), capacity, handles, pointers);
}

int Manager::list_d_nodes(int capacity, PEXOL_d_node** handles, void** pointers) const {
  return Fill(session_->graph.List<PEXOL_d_node>(NodeKind::kDNode), capacity, handles, pointers);
}

int Manager::list_r_nodes(int capacity, PEXOL_r_node** handles, void** pointers) const {
  return Fill(session_->graph.List<PEXOL_r_node>(NodeKind::kRNode), capacity, handles, pointers);
}

int Manager::list_v_nodes(int capacity, PEXOL_v_node** handles, void** pointers) const {
  return Fill(session_->graph.List<Variable>(NodeKind::kVNode), capacity, handles, pointers);
}

int Manager::list_e_nodes(int capacity, PEXOL_e_node** handles, void** pointers) const {
  return Fill(session_->graph.List<Equation>(NodeKind::kENode), capacity, handles, pointers);
}

int Manager::list_p_nodes(int capacity, PEXOL_p_node** handles, void** pointers) const {
  return Fill(session_->graph.List<Parameter>(NodeKind::kPNode), capacity, handles, pointers);
}

int Manager::list_rule_nodes(int capacity, PEXOL_rule_node** handles, void** pointers) const {
  return Fill(session_->graph.List<Rule>(NodeKind::kRuleNode), capacity, handles, pointers);
}

int Manager::list_passive_g_nodes(int capacity, PEXOL_g_node** handles, void** pointers) const {
  std::vector<GNode*> nodes = session_->graph.List<GNode>(NodeKind::kGNode);
  // Passive means that the session does not reach the geometry. These nodes go first, and Fill
  // then drops those that are not live or are hidden.
  std::erase_if(nodes, [&](const GNode* node) { return session_->IsReached(*node); });
  return Fill(nodes, capacity, handles, pointers);
}

int Manager::get_d_of_g(PEXOL_g_node* node, int capacity, PEXOL_d_node** handles,
                        void** pointers) const {
  return Fill(DependantsOf<PEXOL_d_node>(node, NodeKind::kDNode), capacity, handles, pointers);
}

int Manager::get_r_of_g(PEXOL_g_node* node, int capacity, PEXOL_r_node** handles,
                        void** pointers) const {
  return Fill(DependantsOf<PEXOL_r_node>(node, NodeKind::kRNode), capacity, handles, pointers);
}

int Manager::get_g_of_d(PEXOL_d_node* node, int capacity, PEXOL_g_node** handles,
                        void** pointers) const {
  return IsLive(node) ? Fill(node->ends, capacity, handles, pointers) : 0;
}

int Manager::get_g_of_g(PEXOL_g_node* node, int capacity, PEXOL_g_node** handles,
                        void** pointers) const {
  if (!IsLive(node)) return 0;
  // The control nodes of a spline come first and the members of a set after them, in the order of
  // their container.
  std::vector<GNode*> parts = node->controlNodes;
  for (const auto& [id, member] : node->members) parts.push_back(member);
  return Fill(parts, capacity, handles, pointers);
}

int Manager::get_s_of_g(PEXOL_g_node* node, PEXOL_g_node** handle, void** pointer) const {
  // The single set is wrapped in a list so that it passes the same filter as other results. The
  // return is 1 if the set may be shown and 0 otherwise.
  return IsLive(node) ? Fill(std::vector{node->set}, 1, handle, pointer) : 0;
}

int Manager::get_g_of_r(PEXOL_r_node* node, PEXOL_g_node** handle, void** pointer) const {
  // The capacity of 1 matches the single handle and pointer, so just the first end that passes the
  // filter is written.
  return IsLive(node) ? Fill(node->ends, 1, handle, pointer) : 0;
}

}  // namespace PEXOL160000
