// The purity manager's life, its seeds, the connections it makes for the configure manager, the
// questions asked of its connections, and the closing steps after the solver's configure.

#include "configure/algorithm2/purity_manager.h"

#include <algorithm>

#include "cache/offset_data_units.h"
#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_timing.h"
#include "configure/framework/pure_connection_searcher.h"
#include "configure/framework/single_fact_connections.h"
#include "io/info_collector.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"

namespace ZELMOUNIT017 {

// The initialisers run in the order the header declares the members, and connections_ reads
// ownConnections_.get(), so ownConnections_ must stay declared before connections_. The own array
// is made even when a caller's array is given; it then just stays unused. configureManager is
// dereferenced at once and must not be null.
PurityManager::PurityManager(ConfigureManager2* configureManager,
                             ConfigureConnectionArray* connections)
    : interaction_(configureManager->GetInteraction()),
      configureManager_(configureManager),
      updateManager_(configureManager->GetUpdateManager()),
      ownConnections_(std::make_unique<ConfigureConnectionArray>()),
      connections_(connections ? connections : ownConnections_.get()),
      laminarEdgeControls_(std::make_unique<LaminarEdgeControlDataUnitArray>()) {
  searcher_ = std::make_unique<PureConnectionSearcher>(this);
  // Works on the array in use, so a caller that passes its own array loses whatever it held
  // before.
  connections_->Clear();
}

// The searcher goes first: it points into the manager.
PurityManager::~PurityManager() { searcher_.reset(); }

// The solver is fetched on every call because it may be absent or already gone; without one the
// answer is false.
bool PurityManager::InSupports() const {
  const Solver* solver = configureManager_->GetSolver();
  return solver && solver->GetDimSys();
}

// InSupports() is an argument, so it is evaluated before the expansion starts: a solver system
// that first appears during the expansion does not change how this step is counted.
bool PurityManager::TimedExpandPure(Tag seed) {
  return TimeExpandStep(interaction_->GetInfoCollector(), &InfoCollector::IncrementExpandPureTime,
                        InSupports(), [&] { return ExpandPure(RefDefPair{seed}); });
}

// ---- Seeds and connections made by the configure manager ----

void PurityManager::InitialiseSeedPurity() {
  impureSeeds_.clear();
  OperationsManager* operations = configureManager_->GetOperationsManager();
  if (operations) {
    // All three impure sources (operation seeds, tipping faces, active entities) must be in
    // impureSeeds_ before the pure seeds are picked, since the last loop filters against the
    // finished set.
    operations->GetImpureOperationSeeds(impureSeeds_);
    for (const RefDefPair& pair : operations->GetAdaptiveLiftPotentialTippingFaces()) {
      impureSeeds_.insert(pair.entity);
    }
  }
  std::set<Tag> active;
  // Active entities count as impure even when there is no operations manager, which is why the
  // early return comes only after this step.
  configureManager_->GetActiveEntities(active);
  impureSeeds_.insert(active.begin(), active.end());
  if (!operations) return;
  std::vector<RefDefPair> seeds;
  operations->GetSeedData(seeds);
  for (const RefDefPair& seed : seeds) {
    // Impure wins over pure. With operation seeds 5, 7 and 9 and 7 already impure, only 5 and 9
    // are added here.
    if (!impureSeeds_.contains(seed.entity)) pureSeeds_.insert(seed.entity);
  }
}

void PurityManager::AddConfigureConnectionControlPoint(ControlPoint* point) {
  auto* connection = new ConfigureConnectionControlPoint(point);
  // Purity is set before the hand-over, so the array receives a connection that is already settled
  // and not an undecided one.
  connection->SetPurity(true);
  connections_->AddNewConfigureConnection(connection);
}

void PurityManager::AddConfigureConnectionIdenticalEquivalenceClass(
    EquivalenceClass* equivalenceClass) {
  auto* connection = new ConfigureConnectionIdenticalEC(equivalenceClass);
  connection->SetPurity(true);
  // Identical classes enter the array through their own method, not through
  // AddNewConfigureConnection as the two point kinds do.
  connections_->AddConfigureConnectionIdenticalEquivalenceClass(connection);
}

void PurityManager::AddConfigureConnectionInterpolationPoint(InterpolationPoint* point) {
  auto* connection = new ConfigureConnectionInterpolationPoint(point);
  connection->SetPurity(true);
  connections_->AddNewConfigureConnection(connection);
}

// ---- Connection queries ----

namespace {

// Replaces the list by the entity's connections of the kind that are not pure.
int CollectNotPure(const ConfigureConnectionArray& array, Tag entity, ConfigureConnectionType type,
                   PurityManager::Connections& connections) {
  PurityManager::Connections all;
  array.GetDependentObjectsOfType(entity, type, &all);
  connections.clear();
  std::ranges::copy_if(all, std::back_inserter(connections), [](const ConfigureConnection* c) {
    // Compares with pure and not with impure, so undecided connections are kept too: from one
    // pure, one impure and one undecided connection the list gets two.
    return c->GetPurity() != ConfigureConnectionPurityStatusPure;
  });
  return static_cast<int>(connections.size());
}

}  // namespace

void PurityManager::GetConnectionFaces(Tag entity, std::vector<Tag>& faces) const {
  // Emptied once, before the loop, because every connection adds to the same list. Nothing here
  // removes repeats, so callers should not rely on each face being listed once.
  faces.clear();
  Connections connections;
  connections_->GetDependentObjects(entity, &connections);
  for (const ConfigureConnection* connection : connections) {
    connection->GetConnectionEntities(faces);
  }
}

int PurityManager::GetImpureDependentBlendConnections(Tag entity, Connections& connections) const {
  return CollectNotPure(*connections_, entity, ConfigureConnectionTypeDependentBlend, connections);
}

int PurityManager::GetImpureOffsetConnections(Tag entity, Connections& connections) const {
  return CollectNotPure(*connections_, entity, ConfigureConnectionTypeOffset, connections);
}

bool PurityManager::IsIdenticalEquivalenceClassConnectionImpure(EquivalenceClass* equivalenceClass,
                                                                bool& impure) const {
  const ConfigureConnection* connection =
      connections_->GetConfigureConnectionRepresentingIdenticalEquivalentClass(equivalenceClass);
  // impure is left untouched here, so the caller may read it only after a true answer.
  if (!connection) return false;
  impure = connection->GetPurity() != ConfigureConnectionPurityStatusPure;
  return true;
}

// An identical class reaches all its other members from any one of them, so a second member adds
// only the first, which was a start entity or reached already: each class is stepped through once.
void PurityManager::CollectEntitiesConnectedByPureConnections(const RefDefPairs& pairs,
                                                              std::set<Tag>& entities) const {
  // Several pairs may name the same entity; only the entity matters, so it enters the first
  // frontier once. The set is kept apart from visited because a start entity must still be stepped
  // from, yet never reported.
  std::set<Tag> start;
  std::vector<Tag> frontier;
  for (const RefDefPair& pair : pairs) {
    if (start.insert(pair.entity).second) frontier.push_back(pair.entity);
  }
  std::set<Tag> visited;
  // Asked only whether a class is in it.
  std::set<const ConfigureConnection*> steppedClasses;
  // Works level by level. If 1 is the start and the steps tie 1 to 2 and 2 to 3, the first round
  // finds 2; from 2, the step back to 1 is skipped and 3 is found; from 3, 2 is queued again but
  // dropped by visited, so the loop ends with entities holding 2 and 3.
  while (!frontier.empty()) {
    std::vector<Tag> next;
    for (const Tag entity : frontier) {
      // An entity can be queued by several connections, since next is a plain list. This check
      // makes each one expand once and ends the walk on cycles.
      if (!visited.insert(entity).second) continue;
      Connections connections;
      connections_->GetDependentObjects(entity, &connections);
      for (const ConfigureConnection* connection : connections) {
        // An undecided connection stops the walk just as an impure one does, so the result depends
        // on which connections have been settled by the time of the call.
        if (connection->IsRedundant() ||
            connection->GetPurity() != ConfigureConnectionPurityStatusPure) {
          continue;
        }
        // The insert runs only for identical classes, thanks to the short circuit; other kinds are
        // stepped from each entity that reaches them, as their next steps may differ by side.
        if (connection->GetConfigureConnectionType() == ConfigureConnectionTypeIdenticalEC &&
            !steppedClasses.insert(connection).second) {
          continue;
        }
        std::vector<Tag> steps;
        connection->ConfigureConnectionGetNextSteps(entity, steps, configureManager_);
        for (const Tag step : steps) {
          // Start entities are already in the first frontier, so skipping them loses no path.
          if (start.contains(step)) continue;
          next.push_back(step);
          entities.insert(step);
        }
      }
    }
    frontier = std::move(next);
  }
}

// ---- The connection array's data ----

OffsetDataArray& PurityManager::GetOffsetData() { return connections_->GetOffsetDataArray(); }

CoincidentControlDataArray& PurityManager::GetCoincidentControlData() {
  return connections_->GetCoincidentControlDataArray();
}

const ReblendChainArray& PurityManager::GetReblendChainData() {
  return connections_->GetReblendChainArray();
}

ChamferChainArray& PurityManager::GetChamferChainData() {
  return connections_->GetChamferChainArray();
}

void PurityManager::GetConfigureConnections(ConfigureConnectionArray& connections) const {
  connections = *connections_;
}

// ---- After the solver's configure ----

// The step's timer covers the marking of the connections only, not the hand-back.
void PurityManager::ConfigureConnectionsConfiguredStatus(bool handBack) {
  // May be null; the filter below allows for that.
  Solver* solver = configureManager_->GetSolver();
  {
    const ScopedTimer timer(interaction_->GetInfoCollector(),
                            InfoCollectorType::kConfigureConnectionsConfiguredStatus);
    // Must run before the hand-back, which reads the pure and configured entities from the same
    // array.
    connections_->GetActiveEntities(solver, configureManager_->GetOperationsManager(),
                                    configureManager_);
  }
  // Without the hand-back, the dependent reblend chains are not processed either.
  if (!handBack) return;
  // Takes the set by value, so erasing touches only its own copy. Of entities 4 and 8 with 4
  // effectively in the solver, 8 is left; with no solver nothing is erased and both are handed
  // back.
  const auto outsideSolver = [solver](std::set<Tag> entities) {
    std::erase_if(entities, [solver](Tag entity) {
      return solver && solver->IsEffectivelyInSolver(RefDefPair{entity});
    });
    return entities;
  };
  configureManager_->SetPureFacesAndConfiguredEntities(
      outsideSolver(connections_->GetAllPureEntities()),
      outsideSolver(connections_->GetAllConfiguredEntities()));
  // Comes last, once the configure manager has been given both sets.
  configureManager_->ProcessDependentReblendChains();
}

void PurityManager::MarkConnectionsConnectedToActiveEntities() {
  // The active entities are asked for afresh, not taken from impureSeeds_, which also holds
  // operation seeds and tipping faces.
  std::set<Tag> active;
  configureManager_->GetActiveEntities(active);
  connections_->SetConnectedStatusFromEntities(configureManager_->GetSolver(),
                                               configureManager_->GetOperationsManager(),
                                               configureManager_, active);
}

void PurityManager::MarkRigidReblendConnections(RigidCollections* collections) {
  connections_->SetRigidFlagsOfReblendConnections(collections, interaction_);
}

// ---- Tests ----

std::set<Tag> PurityManager::TestGetProcessedForPureExpansion() const {
  // The passes keep separate hashed sets; an entity handled in both appears once here, and the
  // result is ordered.
  std::set<Tag> all(processed_.firstPass.begin(), processed_.firstPass.end());
  all.insert(processed_.secondPass.begin(), processed_.secondPass.end());
  return all;
}

bool PurityManager::TestEntityIsImpure(Tag entity, Tag plate, bool allowSupportedEnds,
                                       bool checkBoundary) {
  bool impure = false;
  // The success answer is dropped, so a failed test cannot be told from a normal answer. With
  // plate 0, allowSupportedEnds false and checkBoundary true, this is the combination whose
  // answers are cached, so a repeated call may not run the test again.
  EntityIsImpure(entity, impure, plate, allowSupportedEnds, checkBoundary, true, true);
  return impure;
}

// Not a plain query: it may expand the entity, and what that builds stays for later questions.
bool PurityManager::TestEntityIsImpureIncludingConfigureConnections(Tag entity, bool& impure) {
  return EntityIsImpureIncludingConfigureConnections(entity, impure);
}

bool PurityManager::TestDetermineThicknessFacesRigidity(const std::vector<Tag>& faces, Tag plate,
                                                        ThicknessFacesRigidity& rigidity) {
  return DetermineThicknessFacesRigidity(faces, plate, rigidity);
}

bool PurityManager::TestIsPureZELMOEntity(Tag entity, bool includeFound, Object* ignoredObject,
                                          bool checkDependentBlends, Tag plate,
                                          bool allowSupportedEnds, bool checkBoundary,
                                          bool allowPureConnections) {
  return IsPureZELMOEntity(entity, includeFound, ignoredObject, checkDependentBlends, plate,
                           allowSupportedEnds, checkBoundary, allowPureConnections);
}

bool PurityManager::TestIsPureZELMOEntityObjectCheck(Tag entity, bool includeFound) {
  // Fixed switches: no ignored objects, supported ends not forgiven, possible pure connections
  // allowed, and mode 0, which is neither the first plate layer (1) nor the second (2).
  return IsPureZELMOEntityObjectCheck(entity, includeFound, nullptr, false, true, 0);
}

void PurityManager::TestProfileVertexGetEquivalentPurityEntities(Tag vertex,
                                                                 std::vector<Tag>& entities) {
  ProfileVertexGetEquivalentPurityEntities(vertex, entities);
}

bool PurityManager::TestShouldHeightLockProfileBcurve(Tag edge) {
  return ShouldHeightLockProfileBcurve(edge);
}

// Runs the real propagation step on the manager's own state, so entities it marks as processed
// stay marked for later calls.
void PurityManager::TestUpdateDependentChamferData(Tag entity, std::vector<Tag>& reached) {
  UpdateDependentChamferData(entity, reached);
}

}  // namespace ZELMOUNIT017
