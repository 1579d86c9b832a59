// The life of a Solver: its dimension system, its journal and the ordered release of everything
// it made.

#include "solver/core/solver.h"

#include <set>

#include "configure/framework/configure_options.h"
#include "configure/framework/configure_rule.h"
#include "configure/framework/tipping_point_data.h"
#include "session/interaction.h"
#include "solver/constructions/body_star.h"
#include "solver/constructions/connector.h"
#include "solver/constructions/contour_flange_star.h"
#include "solver/constructions/entity_pattern_star.h"
#include "solver/constructions/geometry_subtype_construction.h"
#include "solver/constructions/offset_construction.h"
#include "solver/constructions/plate.h"
#include "solver/constructions/rigid_group.h"
#include "solver/constructions/solver_dim_sys_extension.h"
#include "solver/constructions/solver_height_locked_bcurve.h"
#include "solver/constructions/solver_mirror.h"
#include "solver/constructions/solver_rigid_feature.h"
#include "solver/constructions/solver_scaled_entity.h"
#include "solver/constructions/solver_slotdog.h"
#include "solver/constructions/solver_wrap_cut.h"
#include "solver/core/qzh_emulator.h"
#include "solver/core/solver_equivalence_class.h"
#include "solver/core/solver_relation.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/equations.h"
#include "solver/operations/replacement_lookup.h"
#include "solver/rules/solver_rule.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

// The journal that journalled solvers share when they are given none of their own, and how many
// live solvers write to it. It is closed when the last of them goes, so that no dimension system
// is left writing to a closed file.
FILE* sharedJournal = nullptr;
int sharedJournalUsers = 0;

// Several keys may share one object, so the values pass through a set first: three bodies on two
// stars give two deletes. The map is left with dangling pointers, and the caller must clear it.
template <typename Map>
void DeleteDistinctValues(Map& map) {
  std::set<typename Map::mapped_type> distinct;
  for (auto& [key, value] : map) distinct.insert(value);
  for (auto* value : distinct) delete value;
}

}  // namespace

bool RuleDataLessThan::operator()(const RuleData& a, const RuleData& b) const {
  return a.LessThan(b);
}

Solver::Solver(Interaction* interaction, FILE* journal, bool noJournal, int solverVersion)
    : interaction_(interaction) {
  dimSys_ = DimSys::CreateDimSys3D(solverVersion, ChooseJournal(journal, noJournal));
  if (!ZELMO::StaticData::GetCollectTestAttributeData2DMode()) {
    Interaction::InsertTestAttribute("Uses3DGLR", true);
  }
  extension_ = std::make_unique<SolverDimSysExtension>(this);
  // The dimension system gets a bare pointer while the Solver keeps ownership, so the destructor
  // has to detach the extension before freeing it.
  dimSys_->SetUserExtension(extension_.get());

  hardOrthoLocking_.SetSolver(this);
  const ConfigureOptions* options = interaction_ ? interaction_->GetConfigureOptions() : nullptr;
  if (options && options->GetOrthoLockingMode() == OrthoLockingModeLocalXYZRelationshipBased) {
    hardOrthoLocking_.GenerateFixedBaseAxisLines(*dimSys_);
  }
}

// A given journal wins even over noJournal. The shared file is opened by the first solver that
// needs it and has an update manager; later ones reuse it. If it cannot be opened, the solver runs
// without a journal and is not counted as a user.
FILE* Solver::ChooseJournal(FILE* journal, bool noJournal) {
  if (journal) return journal;
  if (noJournal || !ZELMO::StaticData::GetGaltorJournalling()) return nullptr;
  UpdateManager* update = interaction_ ? interaction_->GetUpdateManager() : nullptr;
  if (!sharedJournal && update) update->OpenSolverJournalFile(sharedJournal);
  if (!sharedJournal) return nullptr;
  usesSharedJournal_ = true;
  ++sharedJournalUsers;
  return sharedJournal;
}

// The journal is released while the dimension system still exists, because closing the file may
// first have to end that system's journal.
Solver::~Solver() {
  DestroyOwnedObjects();
  ReleaseSharedJournal();
  if (dimSys_) dimSys_->SetUserExtension(nullptr);
  extension_.reset();
  dimSys_.reset();
}

// Constructions refer to one another and to the records, so they go in a fixed order; graph nodes
// stay with the dimension system, which goes last.
void Solver::DestroyOwnedObjects() {
  // The map holds bare pointers into ownedRules_, so the index is emptied before the owners.
  rules_.clear();
  ownedRules_.clear();
  solverRelations_.clear();
  solverEquivalenceClasses_.clear();
  mirrorSymmetryPairs_.clear();
  mirrorRigidSymmetryPairs_.clear();
  mirrorRigidGroups_.clear();

  DeleteDistinctValues(bodyStars_);
  bodyStars_.clear();
  patternStars_.clear();

  // A group can be listed under several pairs and among the further groups too. One listed under
  // three pairs and once there is inserted four times but deleted once.
  std::set<RigidGroup*> groups(furtherRigidGroups_.begin(), furtherRigidGroups_.end());
  for (auto& [pair, list] : rigidGroupsByPair_) groups.insert(list.begin(), list.end());
  for (RigidGroup* group : groups) delete group;
  furtherRigidGroups_.clear();
  rigidGroupsByPair_.clear();
  // This list owns its groups through unique_ptr, so a group in it must not also stand in the two
  // containers above, or it would be deleted twice. The next two maps hold bare pointers and free
  // nothing.
  constructionGeometryRigidGroups_.clear();
  coordinateSystemRigidGroups_.clear();
  rigidPatterns_.clear();

  rigidFeatures_.clear();
  contourFlangeStars_.clear();
  plates_.clear();
  connectors_.clear();
  wrapCuts_.clear();

  replacementLookup_.reset();
  subtypeConstructions_.clear();
  heightLockedBcurves_.clear();
  scaledEntities_.clear();
  offsetConstructionsByFace_.clear();
  offsetConstructions_.clear();
  slotdogs_.clear();
  equationCoefficients_.clear();
  emulator_.reset();
}

// Clearing the flag keeps a solver from being counted off twice. With two users, the first release
// takes the count from 2 to 1 and leaves the file open; the second reaches 0 and closes it.
void Solver::ReleaseSharedJournal() {
  if (!usesSharedJournal_) return;
  usesSharedJournal_ = false;
  if (--sharedJournalUsers == 0) CloseJournalFile(sharedJournal, this);
}

void Solver::CloseJournalFile(FILE*& file, Solver* solver) {
  if (!file) return;
  if (solver && solver->dimSys_) solver->dimSys_->EndJournal();
  std::fclose(file);
  // The caller's own pointer is reset through the reference. For the shared journal this lets
  // ChooseJournal open a file again for a later solver.
  file = nullptr;
}

bool Solver::IsTemporarySolver() const { return false; }

// An earlier lookup is deleted here, so pointers taken from GetReplacementLookup before this call
// go stale.
void Solver::SetReplacementLookup(ReplacementLookup* lookup) { replacementLookup_.reset(lookup); }

// Only the handler's address is kept, so the handler must outlive its use by the callbacks.
// Resetting the result keeps a failure from an earlier step from being taken for one of this
// configure.
bool Solver::PreQZHConfigure(ConfigureCallbackHandler& handler) {
  callbackHandler_ = &handler;
  solverResult_ = ResultTypeOk;
  return true;
}

}  // namespace ZELMOUNIT017
