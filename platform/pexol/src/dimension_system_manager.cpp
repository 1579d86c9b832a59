// The calls that set a manager up and build its graph. They check their arguments, so that the
// rest of the library need not.

#include "pexol/dimension_system_manager.h"

#include <algorithm>

#include "session.h"

namespace PEXOL160000 {
namespace {

using Manager = PEXOL_QZH_dimension_system_manager;
using SplineStatus = PEXOL_GLR3_bs_status;

// This is the release of the library itself. The behaviour version that a manager is created with
// is a separate number and is kept in the session.
constexpr PEXOL_GLR3_version_info kLibraryVersion{16, 0, 0};

// Serves both directions, enquiry and registration. A null on either side answers 0 and leaves the
// target as it was. Otherwise the whole table is overwritten, null entries included.
template <class Table>
int Copy(const Table* from, Table* to) {
  if (!from || !to) return 0;
  *to = *from;
  return 1;
}

// The range test depends on the order of the enumerators, so a type added between the two limits
// is accepted unless it is excluded here. Splines are left out because callbacks cannot describe
// them; they come with their data through `add_spline_g` and `add_spline_surface_g`.
bool IsDescribedByCallbacks(GType type) {
  return type >= GType::kPoint && type <= GType::kSpinSurface && type != GType::kParametricCurve &&
         type != GType::kSplineCurve && type != GType::kSplineSurface;
}

// The role has to be tested as well as the type: sets, patterns, transforms and equal distances
// are g nodes too.
bool IsGeometry(const GNode* node) { return IsLive(node) && node->role == Role::kGeometry; }

// Leaves the node as it was unless the data are sound.
SplineStatus Define(const PEXOL_GLR3_bs_data* data, GNode& node) {
  if (!data) return SplineStatus::kInsufficientData;
  // The curve and its point list are built apart from the node and assigned only after the last
  // check. `update_spline` relies on this, since it passes a live node.
  auto spline = std::make_shared<SplineCurve>();
  if (const SplineStatus status = spline->Define(*data); status != SplineStatus::kOk) return status;

  // Every entry starts as null, which means that no node stands for that control point. Without
  // the mask bit, all of them stay that way.
  std::vector<GNode*> points(data->n_control_points);
  if ((data->mask & kBsControlPointNodes) && data->control_point_nodes) {
    std::copy_n(data->control_point_nodes, points.size(), points.begin());
  }
  // Null entries are allowed, so a caller may name nodes for just some control points. An entry
  // that is erased or is not a point refuses the whole spline.
  const auto isPoint = [](GNode* p) { return !p || (IsGeometry(p) && p->type == GType::kPoint); };
  if (!std::ranges::all_of(points, isPoint)) return SplineStatus::kBadData;
  // The node gets a new curve object and the old one is not modified, so whoever still shares the
  // earlier pointer goes on seeing the earlier curve.
  node.spline = std::move(spline);
  node.controlNodes = std::move(points);
  return SplineStatus::kOk;
}

// Common path of `add_r` (one end) and of those `add_d` calls that join g nodes (two to four
// ends). The result is null if a required end is not live, if no type is obtained, or if that type
// has no meaning between these ends.
template <class T>
T* AddDimension(Session& session, void* bond, const std::vector<GNode*>& ends) {
  for (size_t i = 0; i < ends.size(); ++i) {
    // Only the third of four ends may be null: (a, b, null, d) passes, while (a, b, null) and (a,
    // null) are refused.
    const bool optional = ends.size() == 4 && i == 2 && !ends[i];
    if (!optional && !IsLive(ends[i])) return nullptr;
  }
  // Reading the last end is possible because the loop has just found it live. The comparison needs
  // the roles of patterns, transforms and equal distances to come after `kSet`; for those the type
  // is settled here and the application is not asked.
  const std::optional<DType> type =
      ends.back()->role > Role::kSet ? DType::kCoincident : session.reader.DimensionTypeOf(bond);
  // The type is tested first because `CanHaveMeaning` needs its value. With no type, the graph is
  // left alone.
  T* dimension = type && CanHaveMeaning(*type, ends)
                     ? session.graph.AddDimension<T>(bond, *type, ends)
                     : nullptr;
  // A dimension refused for its type is journalled too, with a null result and, if no type was
  // obtained, the default one. One refused for an end that is not live has returned earlier and
  // leaves no line.
  session.journal.Note(kJournalModel, ends.size() == 1 ? "add_r" : "add_d", type.value_or(DType()),
                       ends, "->", dimension);
  return dimension;
}

// Null for a dimension that has no value of its own.
Variable* AddVariable(Session& session, void* node, Dimension* dimension) {
  // Equal-parameter dimensions are turned away before `MeaningOf`, which works from the ends that
  // are g nodes.
  if (!IsLive(dimension) || dimension->IsBetweenParameters()) return nullptr;
  const std::optional<Meaning> meaning = MeaningOf(dimension->type, dimension->ends, {});
  // Three cases are refused: ends that give no meaning, a relation without a value, and a value
  // that is shared and so does not belong to this dimension alone.
  if (!meaning || !HasValue(meaning->relation) || meaning->shared) return nullptr;
  auto* variable = session.graph.Add<Variable>(NodeKind::kVNode, node, {dimension});
  variable->dimension = dimension;
  // The dimension existed before this call, so its change has to be noted separately from the
  // adding of the variable.
  session.graph.NoteChange(*dimension);
  session.journal.Note(kJournalModel, "add_v", dimension, "->", variable);
  return variable;
}

// A summand carries either a number with a null object, or an object with the number 0. Summands
// are appended without merging: adding x with 2 and then with 3 leaves two entries for x.
int AddSummand(Session& session, Equation* equation, const Equation::Summand& summand) {
  if (!IsLive(equation) || !IsLive(summand.variable)) return 0;
  equation->summands.push_back(summand);
  // The equation's list holds only a pointer to the variable. This call tells the graph that the
  // equation depends on it.
  session.graph.AddSupport(*equation, *summand.variable);
  // For a coefficient given as an object, the number written here is 0.
  session.journal.Note(kJournalModel, "add_v_to_e", equation, summand.variable,
                       summand.coefficient);
  return 1;
}

// The r node of a pattern's value stands for the pattern. It comes in a g node's place.
GNode* SubjectOf(Node* node) {
  if (!IsLive(node)) return nullptr;
  // The declared type of the handle cannot be relied on here, so the node's kind decides which
  // cast is valid.
  if (node->kind == NodeKind::kRNode) return static_cast<Dimension*>(node)->Shared();
  return node->kind == NodeKind::kGNode ? static_cast<GNode*>(node) : nullptr;
}

std::optional<Rule::Component> ComponentOf(const PEXOL_QZH_rule_data& data) {
  // `kComposite` is not a component type: a composite rule is expressed by passing several
  // components. The test counts on it coming after all the simple types.
  if (data.type < RuleType::kDoNotMove || data.type >= RuleType::kComposite) return std::nullopt;
  // One direction is kept for each component. Only a translation takes `translate_direction`;
  // every other type takes `relative_angle_direction`, whether or not it uses it.
  const bool translates = data.type == RuleType::kTranslate;
  Rule::Component component{
      data.type, {}, Vec3(translates ? data.translate_direction : data.relative_angle_direction)};
  for (GNode* node : data.g_nodes) {
    // Empty slots are skipped wherever they are, so {a, null, b} gives two nodes. A slot that is
    // filled but has no usable subject adds a null, which the next test detects.
    if (node) component.nodes.push_back(SubjectOf(node));
  }
  // One bad node refuses the component, so that a rule never silently applies to fewer nodes than
  // were given.
  if (component.nodes.empty() || std::ranges::count(component.nodes, nullptr) > 0)
    return std::nullopt;
  return component;
}

// Erasing a node a second time does nothing and writes no line. The node can still be named in the
// journal after the graph has erased it, because handles outlive the erasure.
void Erase(Session& session, Node* node) {
  if (!IsLive(node)) return;
  session.graph.Erase(*node);
  session.journal.Note(kJournalModel, "erase", node);
}

// Labels go to the journal only. They are not stored on the node, and setting one does not count
// as a change to the model.
void Label(const Session& session, const Node* node, const char* label) {
  if (IsLive(node) && label) session.journal.Note(kJournalModel, "set_label", node, label);
}

}  // namespace

Manager::PEXOL_QZH_dimension_system_manager(void* system, int behaviourVersion)
    : session_(std::make_unique<Session>(system, behaviourVersion)) {}

// Defined here, where `session.h` is included, because `unique_ptr` needs the complete `Session`
// type to delete it.
Manager::~PEXOL_QZH_dimension_system_manager() = default;

// ---- Set-up ----

void Manager::enquire_frustum_functions(PEXOL_frustum_functions* table) const {
  Copy(&session_->generalFunctions, table);
}
void Manager::enquire_frustum_functions(PEXOL_GLR3_frustum_functions* table) const {
  // The caller gets a copy, so edits to it have no effect until the table is registered.
  Copy(&session_->reader.geometry, table);
}
void Manager::enquire_frustum_functions(PEXOL_QZH_frustum_functions* table) const {
  Copy(&session_->reader.rules, table);
}
void Manager::enquire_frustum_functions(PEXOL_ZQW_frustum_functions* table) const {
  Copy(&session_->reader.patterns, table);
}
int Manager::register_frustum_functions(const PEXOL_frustum_functions* table) {
  // This table lives in the session itself. The other three belong to the reader, through which
  // the rest of the code asks the application.
  return Copy(table, &session_->generalFunctions);
}
int Manager::register_frustum_functions(const PEXOL_GLR3_frustum_functions* table) {
  // Registration replaces the table and does not merge it: an entry that is null in the new table
  // drops the callback registered before. Hence the advice to start from the current table.
  return Copy(table, &session_->reader.geometry);
}
int Manager::register_frustum_functions(const PEXOL_QZH_frustum_functions* table) {
  return Copy(table, &session_->reader.rules);
}
int Manager::register_frustum_functions(const PEXOL_ZQW_frustum_functions* table) {
  return Copy(table, &session_->reader.patterns);
}

int Manager::journal_by_ptr(const PEXOL_file* file, int options, int digits) {
  if (!session_->journal.Direct(file, options, digits, "dimension_system")) return 0;
  // Written as soon as the journal is directed, so that it precedes the calls it applies to.
  session_->journal.Note(kJournalModel, "behaviour_version", session_->behaviourVersion);
  return 1;
}

int Manager::get_version(PEXOL_GLR3_version_info* version) const {
  return Copy(&kLibraryVersion, version);
}

void Manager::get_behaviour_version(PEXOL_GLR3_version_info* version) const {
  // The number packs three parts, two decimal digits each for the last two: 160203 gives 16, 2 and
  // 3.
  const int number = session_->behaviourVersion;
  if (version) *version = {number / 10000, number / 100 % 100, number % 100};
}

// There is one behaviour, which goes by whatever number it is asked for.
int Manager::get_all_behaviour_versions(int capacity, PEXOL_GLR3_version_info* versions) const {
  // With a capacity of 0 nothing is written, so a caller can ask for the count first.
  if (capacity > 0) get_behaviour_version(versions);
  return 1;
}

// ---- Geometry ----

PEXOL_g_node* Manager::add_g(void* node) {
  const std::optional<GType> type = session_->reader.TypeOf(node);
  // A refusal returns before the journal is written, so only nodes that were really added appear
  // there.
  if (!type || !IsDescribedByCallbacks(*type)) return nullptr;
  // Sets come in through this same call; the type that the application answers is what makes the
  // node a set.
  const Role role = type == GType::kSet ? Role::kSet : Role::kGeometry;
  GNode* added = session_->graph.AddGNode(node, role, *type);
  session_->journal.Note(kJournalModel, "add_g", *type, "->", added);
  return added;
}

PEXOL_g_node* Manager::add_spline_g(void* node, const PEXOL_GLR3_bs_data* data,
                                    SplineStatus* status) {
  // The data are checked on a draft outside the graph, so refused data leave no node behind. The
  // status is written on success as well, and may be null if the caller does not want it.
  GNode draft;
  const SplineStatus found = Define(data, draft);
  Copy(&found, status);
  if (found != SplineStatus::kOk) return nullptr;
  GNode* added = session_->graph.AddGNode(node, Role::kGeometry, GType::kSplineCurve);
  added->spline = draft.spline;
  added->controlNodes = draft.controlNodes;
  session_->journal.Note(kJournalModel, "add_spline_g", data->degree, added->controlNodes, "->",
                         added);
  return added;
}

PEXOL_g_node* Manager::add_spline_surface_g(void* node, const PEXOL_GLR3_bs_surface_data* data,
                                            SplineStatus* status) {
  auto surface = std::make_shared<SplineSurface>();
  // The surface is an object of its own until it is accepted, so no draft node is needed. Surfaces
  // have no control point nodes.
  const SplineStatus found = data ? surface->Define(*data) : SplineStatus::kInsufficientData;
  Copy(&found, status);
  if (found != SplineStatus::kOk) return nullptr;
  GNode* added = session_->graph.AddGNode(node, Role::kGeometry, GType::kSplineSurface);
  added->surface = std::move(surface);
  session_->journal.Note(kJournalModel, "add_spline_surface_g", data->u_degree, data->v_degree,
                         "->", added);
  return added;
}

SplineStatus Manager::update_spline(PEXOL_g_node* spline, const PEXOL_GLR3_bs_data* data) {
  // Only curves can be updated: a spline surface keeps its data in `surface`, so it is answered
  // with `kNotASpline` as well.
  if (!IsLive(spline) || !spline->spline) return SplineStatus::kNotASpline;
  const SplineStatus status = Define(data, *spline);
  // Refused data have left the node untouched, so there is no change to note. The attempt is
  // journalled with its status all the same.
  if (status == SplineStatus::kOk) session_->graph.NoteChange(*spline);
  session_->journal.Note(kJournalModel, "update_spline", spline, "->", status);
  return status;
}

PEXOL_g_node* Manager::add_pattern(void* node, PEXOL_g_node* geometry,
                                   PEXOL_ZQW_pattern_type type) {
  if (!IsGeometry(geometry) || !HasDirection(geometry->type)) return nullptr;
  // Patterns, transforms and equal distances all carry the type `kSet`. Code that wants a real set
  // must therefore look at the role, as `move_to_set` does.
  GNode* added = session_->graph.AddGNode(node, Role::kPattern, GType::kSet, {geometry});
  added->patternType = type;
  session_->journal.Note(kJournalModel, "add_pattern", geometry, type, "->", added);
  return added;
}

PEXOL_g_node* Manager::add_relative_transform(void* node) {
  GNode* added = session_->graph.AddGNode(node, Role::kTransform, GType::kSet);
  session_->journal.Note(kJournalModel, "add_relative_transform", "->", added);
  return added;
}

PEXOL_g_node* Manager::add_equal_distance_node(void* node) {
  GNode* added = session_->graph.AddGNode(node, Role::kEqualDistance, GType::kSet);
  session_->journal.Note(kJournalModel, "add_equal_distance_node", "->", added);
  return added;
}

int Manager::move_to_set(PEXOL_g_node* geometry, PEXOL_g_node* set) {
  // A null set is valid and stands for belonging to no set. Any other target must be live and have
  // the role of a set.
  if (!IsGeometry(geometry) || (set && (set->erased || set->role != Role::kSet))) return 0;
  GNode* old = geometry->set;
  // The test `old != set` also keeps the loop finite: moving members into the set they are already
  // in would never empty it. The first member is fetched afresh each time because the move takes
  // it out of the map.
  if (set && old && old != set && old->IsHidden()) {
    // That set is there only to tie a desired motion to this geometry, so all of it goes along.
    while (!old->members.empty()) session_->graph.MoveToSet(*old->members.begin()->second, set);
  }
  session_->graph.MoveToSet(*geometry, set);
  // Only the requested move is journalled, not those of the members that went along.
  session_->journal.Note(kJournalModel, "move_to_set", geometry, set);
  return 1;
}

void Manager::fix(PEXOL_g_node* geometry) {
  if (!IsLive(geometry)) return;
  // Each call reverses the state, so a second one frees the geometry again. The journal line gives
  // the state reached.
  session_->graph.ToggleFixed(*geometry);
  session_->journal.Note(kJournalModel, "fix", geometry, "->", geometry->fixed);
}

void Manager::fix(PEXOL_p_node* parameter) {
  if (!IsLive(parameter)) return;
  parameter->fixed = !parameter->fixed;
  // A help parameter matters only through its dimension, so the change is noted there.
  session_->graph.NoteChange(*parameter->dimension);
  session_->journal.Note(kJournalModel, "fix", parameter, "->", parameter->fixed);
}

// ---- Dimensions, variables and equations ----

PEXOL_d_node* Manager::add_d(void* bond, PEXOL_g_node* a, PEXOL_g_node* b) {
  return AddDimension<PEXOL_d_node>(*session_, bond, {a, b});
}

PEXOL_d_node* Manager::add_d(void* bond, PEXOL_g_node* a, PEXOL_g_node* b, PEXOL_g_node* c) {
  return AddDimension<PEXOL_d_node>(*session_, bond, {a, b, c});
}

PEXOL_d_node* Manager::add_d(void* bond, PEXOL_g_node* a, PEXOL_g_node* b, PEXOL_g_node* c,
                             PEXOL_g_node* d) {
  return AddDimension<PEXOL_d_node>(*session_, bond, {a, b, c, d});
}

PEXOL_d_node* Manager::add_d(void* bond, PEXOL_p_node* a, PEXOL_p_node* b) {
  if (!IsLive(a) || !IsLive(b)) return nullptr;
  auto* added = session_->graph.Add<PEXOL_d_node>(NodeKind::kDNode, bond, {a, b});
  // The type follows from the ends, so the application is not asked for it.
  added->type = DType::kEqualParameter;
  session_->journal.Note(kJournalModel, "add_d", added->type, a, b, "->", added);
  return added;
}

PEXOL_r_node* Manager::add_r(void* bond, PEXOL_g_node* geometry) {
  return AddDimension<PEXOL_r_node>(*session_, bond, {geometry});
}

PEXOL_p_node* Manager::parameter_node(void* node, PEXOL_g_node* geometry, PEXOL_d_node* dimension) {
  // The dimension has to be known live before its ends are read. The geometry must be one of those
  // ends, and of a kind whose core is `kOther`.
  if (!IsGeometry(geometry) || !IsLive(dimension) || CoreOf(geometry->type) != Core::kOther ||
      std::ranges::count(dimension->ends, geometry) == 0) {
    return nullptr;
  }
  auto* added = session_->graph.Add<Parameter>(NodeKind::kPNode, node, {dimension});
  added->geometry = geometry;
  added->dimension = dimension;
  session_->graph.NoteChange(*dimension);
  session_->journal.Note(kJournalModel, "parameter_node", geometry, dimension, "->", added);
  return added;
}

PEXOL_v_node* Manager::add_v(void* node) {
  // This variable stands by itself: its `dimension` is not set, unlike that of one made from a
  // dimension.
  auto* added = session_->graph.Add<Variable>(NodeKind::kVNode, node);
  session_->journal.Note(kJournalModel, "add_v", "->", added);
  return added;
}

PEXOL_v_node* Manager::add_v(void* node, PEXOL_d_node* dimension) {
  return AddVariable(*session_, node, dimension);
}

PEXOL_v_node* Manager::add_v(void* node, PEXOL_r_node* dimension) {
  return AddVariable(*session_, node, dimension);
}

PEXOL_e_node* Manager::add_e(void* node, double constant) {
  auto* added = session_->graph.Add<Equation>(NodeKind::kENode, node);
  added->constant = constant;
  session_->journal.Note(kJournalModel, "add_e", constant, "->", added);
  return added;
}

PEXOL_e_node* Manager::add_e(void* node) {
  // No constant is set here; the `linear_equation_constant` callback supplies it.
  auto* added = session_->graph.Add<Equation>(NodeKind::kENode, node);
  session_->journal.Note(kJournalModel, "add_e", "->", added);
  return added;
}

int Manager::add_v_to_e(double coefficient, PEXOL_e_node* equation, PEXOL_v_node* variable) {
  return AddSummand(*session_, equation, {variable, coefficient, nullptr});
}

int Manager::add_v_to_e(void* coefficient, PEXOL_e_node* equation, PEXOL_v_node* variable) {
  // A null object is refused because in a summand it marks a plain number, and the variable would
  // then count with coefficient 0.
  return coefficient ? AddSummand(*session_, equation, {variable, 0, coefficient}) : 0;
}

// ---- Rules ----

PEXOL_rule_node* Manager::add_rule(void* node, const PEXOL_QZH_rule_data* data, double priority) {
  return add_composite_rule(node, 1, data, priority);
}

PEXOL_rule_node* Manager::add_composite_rule(void* node, int count, const PEXOL_QZH_rule_data* data,
                                             double priority) {
  // NaN is refused because it compares false with everything, so the rule could not be put in
  // order among the others.
  if (!data || count < 1 || std::isnan(priority)) return nullptr;
  std::vector<Rule::Component> components;
  std::vector<Node*> subjects;
  for (const PEXOL_QZH_rule_data& given : std::span(data, count)) {
    std::optional<Rule::Component> component = ComponentOf(given);
    // Nothing has been added to the graph yet, so one bad component refuses the rule as a whole.
    if (!component) return nullptr;
    // The subjects of all components are gathered, so that the graph links the rule to each of
    // them. A node named by two components appears twice.
    subjects.insert(subjects.end(), component->nodes.begin(), component->nodes.end());
    components.push_back(std::move(*component));
  }

  auto* rule = session_->graph.Add<Rule>(NodeKind::kRuleNode, node, subjects);
  rule->components = std::move(components);
  rule->priority = priority;
  session_->journal.Note(kJournalModel, "add_rule", priority, "->", rule);
  // Reads the components from the rule because the local vector has been moved from.
  for (const auto& [type, nodes, direction] : rule->components) {
    session_->journal.Note(kJournalModel, "  component", type, nodes, direction);
  }
  return rule;
}

void Manager::update_rule_order(PEXOL_rule_node* rule, double priority) {
  // Setting the priority it already has is not a change and leaves no journal line.
  if (!IsLive(rule) || std::isnan(priority) || priority == rule->priority) return;
  rule->priority = priority;
  session_->graph.NoteChange(*rule);
  session_->journal.Note(kJournalModel, "update_rule_order", rule, priority);
}

// ---- Any node ----

void Manager::erase(PEXOL_g_node* node) { Erase(*session_, node); }
void Manager::erase(PEXOL_d_node* node) { Erase(*session_, node); }
void Manager::erase(PEXOL_r_node* node) { Erase(*session_, node); }
void Manager::erase(PEXOL_e_node* node) { Erase(*session_, node); }
void Manager::erase(PEXOL_v_node* node) { Erase(*session_, node); }
void Manager::erase(PEXOL_p_node* node) { Erase(*session_, node); }
void Manager::erase(PEXOL_rule_node* node) { Erase(*session_, node); }

void Manager::set_label(PEXOL_g_node* node, const char* label) { Label(*session_, node, label); }
void Manager::set_label(PEXOL_d_node* node, const char* label) { Label(*session_, node, label); }
void Manager::set_label(PEXOL_r_node* node, const char* label) { Label(*session_, node, label); }
void Manager::set_label(PEXOL_e_node* node, const char* label) { Label(*session_, node, label); }
void Manager::set_label(PEXOL_v_node* node, const char* label) { Label(*session_, node, label); }
void Manager::set_label(PEXOL_p_node* node, const char* label) { Label(*session_, node, label); }
void Manager::set_label(PEXOL_rule_node* node, const char* label) { Label(*session_, node, label); }

void* Manager::application_pointer(PEXOL_g_node* node) const {
  // An erased node answers null, even though its handle is still valid to pass.
  return IsLive(node) ? node->pointer : nullptr;
}

}  // namespace PEXOL160000
