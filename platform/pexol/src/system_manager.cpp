/*
 * Takes the application's calls for desired motions, bonds and the finding of relationships,
 * checks their arguments, and hands the work to BondMaker and FindRelationships. Adding motions or
 * bonds and finding are refused until initialise has been called, while functions, switches and
 * the journal can be set before that. Bonds take two steps: add_bonds makes them in the session's
 * graph, and get_bonds later tells the application of each through its registered functions and
 * stores the pointers it answers with. All calls share one State, which works on the session of
 * the dimension system manager.
 */
#include "pexol/system_manager.h"

#include "pexol/dimension_system_manager.h"
#include "relationships/bond_maker.h"
#include "relationships/finder.h"
#include "session.h"

namespace PEXOL160000 {
namespace {

using Manager = PEXOL_ZOB_system_manager;
using Result = PEXOL_ZOB_result;

// Nothing is returned for a null pointer, a number that is not finite or a zero vector, so callers
// have a single test for a usable direction. (0, 0, 5) gives (0, 0, 1).
std::optional<Vec3> UnitOf(const double direction[3]) {
  if (!direction || !IsFinite(Vec3(direction)) || Norm(Vec3(direction)) == 0) return std::nullopt;
  return Unit(Vec3(direction));
}

PEXOL_ZOB_definition_s DefinitionOf(const Shape& shape) {
  using enum PEXOL_ZOB_definition_type;
  PEXOL_ZOB_definition_s definition;
  // Whatever is neither a point nor a line is described as a plane, with its z axis as the
  // direction.
  definition.type = shape.type == GType::kPoint  ? kPoint
                    : shape.type == GType::kLine ? kLine
                                                 : kPlane;
  CopyTo(shape.origin, definition.position);
  CopyTo(shape.z, definition.direction);
  return definition;
}

// Only the sign of the side matters: 2 gives the positive half space, -1 the negative one, and 0
// leaves it unspecified.
PEXOL_ZOB_dimension_end_s EndOf(GNode& node, int side) {
  using enum PEXOL_GLR3_half_space;
  PEXOL_ZOB_dimension_end_s end{.g_node = &node,
                                .application_pointer = node.pointer,
                                .kind = PEXOL_ZOB_end_kind::kNode,
                                .half_space = side > 0   ? kPositive
                                              : side < 0 ? kNegative
                                                         : kUnspecified,
                                .geometry_type = node.type};
  // A hidden node is described by its shape as well, so that the application can make a geometry
  // for it. Its made shape is dereferenced here and must exist.
  if (node.IsHidden()) {
    end.kind = PEXOL_ZOB_end_kind::kMadeGeometry;
    end.reference_kind = PEXOL_ZOB_reference_kind::kNone;
    end.definition = DefinitionOf(*node.madeShape);
  }
  return end;
}

// A null pointer is accepted with a count of zero and gives an empty list. That differs from no
// list at all, which marks bad arguments.
std::optional<FindRequest::List> ListOf(const PEXOL_ZOB_pointer_s* entities, int count) {
  if (count < 0 || (count > 0 && !entities)) return std::nullopt;
  return FindRequest::List(entities, count);
}

}  // namespace

// Holds the session by reference, and the maker works on that session's graph, so the session must
// outlive the manager.
struct Manager::State {
  explicit State(Session& session) : session(session), maker(session.graph, session.reader) {}

  // `make` is called only if the arguments are sound.
  template <class Make>
  Result AddMotion(const char* call, GNode* node, bool soundArguments, Make make) {
    // The order of the tests matters: a missing initialise is reported before any bad argument,
    // and the node's role is read only once the node is known to be live.
    Result result = Result::kOk;
    if (!initialised) {
      result = Result::kNotInitialised;
    } else if (!soundArguments || !IsLive(node) || node->role > Role::kSet) {
      result = Result::kBadArgument;
    } else {
      make();
    }
    // Refused calls are noted too, along with their result.
    journal.Note(kJournalSolves, call, node, "->", result);
    return result;
  }

  Result AddRelationship(const PEXOL_ZOB_dnode_data_s& relationship) {
    std::vector<GNode*> ends;
    for (const PEXOL_ZOB_dimension_end_s& end : relationship.ends) {
      // The first end with neither a node nor a tag closes the list, so ends after a gap are not
      // looked at.
      if (!end.g_node && end.entity_tag == 0) break;
      // A given node wins; otherwise the application is asked which node stands for its entity.
      ends.push_back(end.g_node
                         ? end.g_node
                         : Ask(table.gnode_of_entity, nullptr, end.entity_tag, end.entity_pointer));
      // Each end is checked as soon as it is known, so a bad one returns before the maker has been
      // called for this relationship.
      if (!IsLive(ends.back()) || ends.back()->role != Role::kGeometry) return Result::kBadArgument;
    }
    const bool made = maker.AddRelationship(relationship, ends);
    journal.Note(kJournalSolves, "add_bonds", relationship.relation_type, ends, "->", made);
    return made ? Result::kOk : Result::kNotSupported;
  }

  void Report(const BondMaker::Bond& bond, void* system) {
    PEXOL_d_node& node = *bond.node;
    const DimensionData& made = node.definition->data;
    // A copy, because the reference is appended for the report and must not become an end of the
    // node itself.
    std::vector<GNode*> ends = node.ends;
    if (made.reference) ends.push_back(made.reference);
    journal.Note(kJournalSolves, "bond", node.type, ends, "->", &node);

    PEXOL_ZOB_dnode_data_s data{.relation_type = bond.relation,
                                .application_pointer = bond.relationship,
                                .dimension_type = node.type,
                                .value = node.definition->value,
                                .rigid = made.rigid,
                                .d_node = &node};
    // Sides are kept for the first two ends only, so a third one is reported with an unspecified
    // half space. The arrays for the answers have three places, which is the most ends that a bond
    // can have here.
    for (size_t i = 0; i < ends.size(); ++i)
      data.ends[i] = EndOf(*ends[i], i < 2 ? made.sides[i] : 0);
    // These start as null, so an answer that the application does not give is stored as null and
    // not as garbage.
    void *pointer = nullptr, *geometry[3] = {};
    Tell(table.bond_for_relationship, &data, system, &pointer, &geometry[0], &geometry[1],
         &geometry[2]);

    node.pointer = pointer;
    // The graph is told after the pointer has been stored, so whoever reads the change sees the
    // new one.
    session.graph.NoteChange(node);
    for (size_t i = 0; i < ends.size(); ++i) {
      // Only hidden nodes take the geometry made for them; the others keep the application's own
      // pointer. The index matches the order in which the ends were reported.
      if (ends[i]->IsHidden()) ends[i]->pointer = geometry[i];
    }
  }

  Session& session;
  BondMaker maker;
  void* system = nullptr;
  int behaviourVersion = 0;
  bool initialised = false;
  PEXOL_ZOB_frustum_functions table;
  FindSwitches switches;
  Journal journal;
};

// The dimension system manager is dereferenced at once to reach its session, so it must not be
// null.
Manager::PEXOL_ZOB_system_manager(void* system, int behaviourVersion,
                                  PEXOL_QZH_dimension_system_manager* dimensionSystem)
    : state_(std::make_unique<State>(*dimensionSystem->session_)) {
  state_->system = system;
  state_->behaviourVersion = behaviourVersion;
}

// Defaulted here because destroying the state needs its complete type, which only this file
// defines.
Manager::~PEXOL_ZOB_system_manager() = default;

// ---- Set-up ----

void Manager::enquire_frustum_functions(PEXOL_ZOB_frustum_functions* table) const {
  if (table) *table = state_->table;
}

// Replaces the whole table. To change one function, fetch the present table with
// enquire_frustum_functions, edit it and register it again. A null table changes nothing and
// answers 0.
int Manager::register_frustum_functions(const PEXOL_ZOB_frustum_functions* table) {
  if (table) state_->table = *table;
  return table != nullptr;
}

int Manager::journal_by_ptr(const PEXOL_file* file, int options, int digits) {
  return state_->journal.Direct(file, options, digits, "relationships");
}

void Manager::initialise() {
  state_->initialised = true;
  state_->journal.Note(kJournalSolves, "initialise", state_->behaviourVersion);
}

// ---- Desired motions ----

Result Manager::add_desired_translation(PEXOL_g_node* node, const double direction[3],
                                        PEXOL_ZOB_compliance) {
  const std::optional<Vec3> unit = UnitOf(direction);
  // A direction that cannot be used is passed on as an unsound argument rather than returned
  // early, so the refusal reaches the journal. The optional is dereferenced only inside the
  // lambda, which does not run in that case.
  return state_->AddMotion("add_desired_translation", node, unit.has_value(),
                           [&] { state_->maker.AddTranslation(*node, *unit); });
}

Result Manager::add_desired_planar_translate(PEXOL_g_node* node, const double normal[3],
                                             PEXOL_ZOB_compliance) {
  const std::optional<Vec3> unit = UnitOf(normal);
  return state_->AddMotion("add_desired_planar_translate", node, unit.has_value(),
                           [&] { state_->maker.AddPlanarTranslation(*node, *unit); });
}

Result Manager::add_desired_rotation(PEXOL_g_node* node, const double position[3],
                                     const double direction[3], PEXOL_ZOB_compliance) {
  const std::optional<Vec3> unit = UnitOf(direction);
  // The position is tested for null before its numbers are read, and the lambda reads it only
  // after both tests.
  return state_->AddMotion("add_desired_rotation", node,
                           unit && position && IsFinite(Vec3(position)),
                           [&] { state_->maker.AddRotation(*node, Vec3(position), *unit); });
}

Result Manager::add_desired_general_transform(PEXOL_g_node* node, PEXOL_ZOB_compliance) {
  return state_->AddMotion("add_desired_general_transform", node, true,
                           [&] { state_->maker.AddGeneralMotion(*node); });
}

// ---- Bonds ----

Result Manager::add_bonds(const PEXOL_ZOB_dnode_data_s* relationships, int count,
                          const PEXOL_ZOB_dnode_data_s*, int bondCount) {
  if (!state_->initialised) return Result::kNotInitialised;
  if (count < 0 || (count > 0 && !relationships)) return Result::kBadArgument;
  // Refused before the loop, so nothing has been made that would have to be taken back.
  if (bondCount != 0) return Result::kNotSupported;
  // Marks where this call begins. If the graph has 40 nodes and the third relationship fails,
  // TakeBack gets 40, whatever number of nodes the first two added, so the call succeeds or fails
  // as a whole.
  const int firstId = state_->session.graph.size();
  for (const PEXOL_ZOB_dnode_data_s& relationship : std::span(relationships, count)) {
    const Result result = state_->AddRelationship(relationship);
    if (result == Result::kOk) continue;
    state_->maker.TakeBack(firstId);
    return result;
  }
  return Result::kOk;
}

void Manager::get_bonds(void* system) {
  for (const BondMaker::Bond& bond : state_->maker.TakeBonds()) {
    // A dimension can be erased between add_bonds and this call, and then the application does not
    // hear of it. The system passed on is the caller's, not the one given to the constructor.
    if (!bond.node->erased) state_->Report(bond, system);
  }
}

// Bonds that were not reported stay in force, unknown to the application.
void Manager::reset_changes() {
  state_->maker.TakeBonds();
  Tell(state_->table.changes_reset, state_->system);
}

// ---- Finding ----

int Manager::set_fr_option(PEXOL_ZOB_option_relation_type relation, PEXOL_ZOB_option_geom_type a,
                           PEXOL_ZOB_option_geom_type b, int on) {
  state_->journal.Note(kJournalSolves, "set_fr_option", relation, a, b, on);
  // Any value but zero switches the relation on. The switches are kept and apply to each later
  // find_relationships.
  return state_->switches.Set(relation, a, b, on != 0);
}

Result Manager::find_relationships(double linearTolerance, double angularTolerance,
                                   const PEXOL_ZOB_fr_option_s* options,
                                   const PEXOL_ZOB_pointer_s* first, int firstCount,
                                   const PEXOL_ZOB_pointer_s* second, int secondCount,
                                   const PEXOL_ZOB_pointer_s* third, int thirdCount, int* seedCount,
                                   int* partnerCount, int* foundCount) {
  if (!state_->initialised) return Result::kNotInitialised;
  // Without options the defaults stand in, so the checks below need no case for null.
  const PEXOL_ZOB_fr_option_s given = options ? *options : PEXOL_ZOB_fr_option_s();
  const auto seeds = ListOf(first, firstCount), partners = ListOf(second, secondCount),
             excluded = ListOf(third, thirdCount);
  // Written as a negated test so that NaN is refused as well, since no comparison with it holds.
  // The lists inside the options are only checked here; the request receives them as part of the
  // options.
  if (!seeds || !partners || !excluded || !(linearTolerance > 0 && angularTolerance > 0) ||
      !ListOf(given.symmetry_planes, given.n_symmetry_planes) ||
      !ListOf(given.coplaxis_references, given.n_coplaxis_references)) {
    return Result::kBadArgument;
  }

  const FindCounts counts =
      FindRelationships({{linearTolerance, angularTolerance}, given, *seeds, *partners, *excluded},
                        state_->switches, state_->table);
  // Each count is optional for the caller. After a refusal none of them is written, so the result
  // must be tested before they are read.
  if (seedCount) *seedCount = counts.seeds;
  if (partnerCount) *partnerCount = counts.partners;
  if (foundCount) *foundCount = counts.found;
  state_->journal.Note(kJournalSolves, "find_relationships", counts.seeds, counts.partners, "->",
                       counts.found);
  return Result::kOk;
}

}  // namespace PEXOL160000
