/*
 * Gathers the connections between entities, files them under their master faces, and uses that
 * graph to mark what a solve reaches and to spread face changes. Newer connections are owned
 * through one list, while offsets, chains and coincident sets belong to their sub-arrays; the
 * remaining lists and maps only point at them. Each Add method takes ownership or stores a copy,
 * fills any look-up map and registers the connection. GetActiveEntities or
 * SetConnectedStatusFromEntities sets the flags that GetAllConfiguredEntities reads. Propagation
 * leaves a used flag on connections, so ResetGYXPropagationFlags goes before a fresh run.
 */
#include "configure/framework/configure_connection.h"

#include <algorithm>
#include <iterator>

#include "configure/framework/configure_found_data.h"
#include "configure/framework/configure_manager_base.h"
#include "configure/framework/dependency_connections.h"
#include "configure/framework/dependent_chamfer_connection.h"
#include "configure/framework/reblend_chain.h"
#include "configure/framework/rigid_collections.h"
#include "configure/framework/single_fact_connections.h"
#include "foundation/assertion.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner.h"
#include "model/structures/mirror.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "update/face_change_operation.h"

namespace ZELMOUNIT017 {

// ---- Connections ----

bool ConfigureConnection::IsFullyDefiningConnection() const {
  // The base class has no answer to give: a connection type that can be asked this has to override
  // it, and the assertion shows up one that does not.
  ZELMO_ASSERT(false);
  return false;
}

bool ConfigureConnection::IsOperationConnection(Interaction*) const {
  ZELMO_ASSERT(false);
  return false;
}

// An unknown purity raises the assertion and then reads as not pure. Code that may meet
// connections not yet judged compares GetPurity instead, as the methods below do.
bool ConfigureConnection::IsPure() const {
  ZELMO_ASSERT(purity_ != ConfigureConnectionPurityStatusUnknown);
  return purity_ == ConfigureConnectionPurityStatusPure;
}

// The counters are set, not added to, so their values on entry do not matter. The list may be
// empty, which gives three zeros, but it must not hold null.
void ConfigureConnection::CountConfigureConnectionStatuses(
    const std::vector<const ConfigureConnection*>& connections, int& impure, int& pure,
    int& unknown) {
  impure = pure = unknown = 0;
  for (const ConfigureConnection* connection : connections) {
    switch (connection->GetPurity()) {
      case ConfigureConnectionPurityStatusPure:
        ++pure;
        break;
      case ConfigureConnectionPurityStatusImpure:
        ++impure;
        break;
      case ConfigureConnectionPurityStatusUnknown:
        ++unknown;
        break;
      default:
        ZELMO_ASSERT(false);
        break;
    }
  }
}

std::string ConfigureConnection::GetDebugString() const {
  // The position in this table is the enum's numeric value, so a new type has to be entered at its
  // own place. Type value 2, for instance, reads the third name,
  // ConfigureConnectionTypeCoincidentControl.
  static constexpr const char* kNames[] = {
      "ConfigureConnectionTypeNone",
      "ConfigureConnectionTypeOffset",
      "ConfigureConnectionTypeCoincidentControl",
      "ConfigureConnectionTypeBlendChain",
      "ConfigureConnectionTypeDependentBlend",
      "ConfigureConnectionTypeDependentChamfer",
      "ConfigureConnectionTypeOffsetRelation",
      "ConfigureConnectionTypeContourFlangeMasterDependency",
      "ConfigureConnectionTypeIdenticalEC",
      "ConfigureConnectionTypeMirrorSymmetryPair",
      "ConfigureConnectionTypeFacePatternMasterDependency",
      "",
      "ConfigureConnectionTypeCornerThicknessFace",
  };
  const int index = static_cast<int>(type_);
  // The table has 13 entries, so values from 0 to 12 are looked up; anything negative or larger is
  // caught before the array is indexed.
  return index >= 0 && index < static_cast<int>(std::size(kNames)) ? kNames[index] : "";
}

// ---- The array: life cycle ----

namespace {

// Gives a null entity a tag of its own kind, so that keys with a missing part can be ordered like
// the rest.
Tag TagOf(const TaggedEntity* entity) { return entity ? entity->GetTag() : kNullTag; }

}  // namespace

// Keys are ordered by tag, not by address, so walks over the map do not depend on where objects
// were allocated. The comparison reads tags through the pointers, so the keyed entities must stay
// alive while the map is searched or added to.
bool ConfigureConnectionArray::KeyLessThan::operator()(const MirrorPairKey& a,
                                                       const MirrorPairKey& b) const {
  const auto tags = [](const MirrorPairKey& key) {
    return std::tuple(TagOf(key.first), TagOf(key.second.first), TagOf(key.second.second));
  };
  return tags(a) < tags(b);
}

bool ConfigureConnectionArray::KeyLessThan::operator()(const ContourFlangeKey& a,
                                                       const ContourFlangeKey& b) const {
  return std::pair(TagOf(a.first), a.second) < std::pair(TagOf(b.first), b.second);
}

bool ConfigureConnectionArray::KeyLessThan::operator()(const CornerLabelKey& a,
                                                       const CornerLabelKey& b) const {
  return std::pair(TagOf(a.first), a.second) < std::pair(TagOf(b.first), b.second);
}

ConfigureConnectionArray::ConfigureConnectionArray() = default;

ConfigureConnectionArray::ConfigureConnectionArray(const ConfigureConnectionArray& other) {
  *this = other;
}

ConfigureConnectionArray& ConfigureConnectionArray::operator=(
    const ConfigureConnectionArray& other) {
  if (this == &other) return *this;
  // Assigning over connections would leave the lists naming deleted ones.
  Clear();
  // These two are set after Clear, because Clear drops the entity changes.
  entityChanges_ = other.entityChanges_;
  checkEntitiesAreLive_ = other.checkEntitiesAreLive_;
  // The newer connections go first: the step after this one makes a dependent chamfer connection
  // only for chamfers that do not have one yet, and so must see those already copied.
  for (const NewConfigureConnection* connection : other.newConnections_) {
    connection->CopyToArray(this);
  }
  AssignOldConfigureConnections(other.offsets_, other.reblends_, other.chamfers_,
                                other.coincident_);
  return *this;
}

ConfigureConnectionArray::~ConfigureConnectionArray() { Clear(); }

// Connections are owned in two places. The sub-arrays delete their own entries, and the loop at
// the end deletes the adopted ones; the other containers merely name them and are emptied without
// deleting anything. The setting for checking live entities is kept.
void ConfigureConnectionArray::Clear() {
  connections_.clear();
  dependents_.clear();
  offsets_.Clear();
  reblends_.Clear();
  chamfers_.Clear();
  coincident_.Clear();
  offsetRelations_.clear();
  mirrorPairs_.clear();
  identicalClasses_.clear();
  dependentChamfers_.clear();
  scaledEdges_.clear();
  cornerThicknessFaces_.clear();
  contourFlangeDependencies_.clear();
  dependentChanges_.clear();
  patternPositions_.clear();
  entityChanges_ = nullptr;
  for (NewConfigureConnection* connection : newConnections_) delete connection;
  newConnections_.clear();
}

// ---- Adding ----

void ConfigureConnectionArray::RegisterConnection(ConfigureConnection* connection) {
  // Registering does not take ownership and does not look for duplicates, so a connection
  // registered twice would be visited twice by the walks below.
  connections_.push_back(connection);
  std::vector<Tag> masters;
  connection->GetAllMasterFaces(masters);
  // A connection is filed under its masters, not under all its entities. With masters 4 and 7 it
  // can be reached from either of them, but not from a dependent face 9.
  for (const Tag master : masters) AddDependentObject(master, connection);
}

void ConfigureConnectionArray::AddDependentObject(Tag entity, ConfigureConnection* connection) {
  dependents_[entity].push_back(connection);
}

// Ownership passes to the array here, and Clear deletes what is in this list, so a connection must
// be adopted exactly once.
void ConfigureConnectionArray::Adopt(NewConfigureConnection* connection) {
  newConnections_.push_back(connection);
}

void ConfigureConnectionArray::AddNewConfigureConnection(NewConfigureConnection* connection) {
  Adopt(connection);
  RegisterConnection(connection);
}

void ConfigureConnectionArray::AddConfigureConnectionIdenticalEquivalenceClass(
    ConfigureConnectionIdenticalEC* connection) {
  Adopt(connection);
  // A connection without a class is still owned and registered; it just cannot be looked up by
  // class. If a class comes twice, the later connection answers the look-up while both stay
  // registered.
  if (EquivalenceClass* equivalenceClass = connection->GetEquivalentClass()) {
    identicalClasses_[equivalenceClass] = connection;
  }
  RegisterConnection(connection);
}

void ConfigureConnectionArray::AddConfigureConnectionOffsetRelation(
    ConfigureConnectionOffsetRelation* connection) {
  Adopt(connection);
  // As with classes, a missing relation keeps the connection out of the map but not out of the
  // walks.
  if (Relation* relation = connection->GetRelation()) offsetRelations_[relation] = connection;
  RegisterConnection(connection);
}

void ConfigureConnectionArray::AddConfigureConnectionMirrorSymmetryPair(
    ConfigureConnectionMirrorSymmetryPair* connection) {
  Adopt(connection);
  mirrorPairs_[connection->GetSymmetryPair()] = connection;
  RegisterConnection(connection);
}

void ConfigureConnectionArray::AddConfigureConnectionScaledEdge(
    ConfigureConnectionScaledEdge* connection) {
  Adopt(connection);
  scaledEdges_[connection->GetEdge()] = connection;
  RegisterConnection(connection);
}

void ConfigureConnectionArray::AddContourFlangeMasterDependency(
    ContourFlangeMasterDependency* connection) {
  Adopt(connection);
  // A second dependency for the same position takes over the look-up, and the first stays owned
  // and registered.
  contourFlangeDependencies_[connection->GetPosition()] = connection;
  RegisterConnection(connection);
}

// With a third group the connection also stands for the opposite label.
void ConfigureConnectionArray::AddCornerThicknessFaceConnection(
    CornerThicknessFaceConnection* connection) {
  Adopt(connection);
  // Several connections may share a label, so the map holds a list for each label where the other
  // maps hold one connection.
  cornerThicknessFaces_[connection->GetLabel()].push_back(connection);
  CornerThicknessFaceConnection::Label opposite;
  // The connection can be found by two labels yet is adopted and registered once, so it is deleted
  // and walked once.
  if (connection->GetOppositeLabel(opposite)) cornerThicknessFaces_[opposite].push_back(connection);
  RegisterConnection(connection);
}

void ConfigureConnectionArray::AddDependentChamferConnection(
    DependentChamferConnection* connection) {
  Adopt(connection);
  dependentChamfers_[connection->GetChamferData().GetChamferEntity()] = connection;
  RegisterConnection(connection);
}

void ConfigureConnectionArray::AddPatternPositionConfigureConnection(
    PatternPositionConfigureConnection* connection) {
  Adopt(connection);
  // Filed by the dependent position, so the look-up answers which connection drives a given
  // position, not which positions it drives.
  patternPositions_[connection->GetDependentPosition()] = connection;
  RegisterConnection(connection);
}

void ConfigureConnectionArray::AddOffsetData(const OffsetData& data) {
  offsets_.AddOffsetData(data, this);
}

void ConfigureConnectionArray::AddCoincidentControlData(const CoincidentControlData& data) {
  // Passing this array along lets the sub-array register its own heap copy. Registering `data`
  // itself would leave a pointer to the caller's object.
  coincident_.AddCoincidentControlData(data, this);
}

void ConfigureConnectionArray::AddReblendChain(const ReblendChain& chain) {
  // The call needs a list for the faces it reports; they are not used here.
  std::vector<Tag> added;
  reblends_.AddChain(chain, added, this);
}

// A dependent chain takes part through its face records, and the chain itself is not registered.
// Taking the last dependent chain relies on the successful add having put the new one at the end.
bool ConfigureConnectionArray::AddDependentReblendChain(Tag under, const ReblendChain& chain) {
  if (!reblends_.AddDependentChain(under, chain)) return false;
  for (ReblendFace* face : reblends_.GetDependentChains().back()->GetFaceRecords()) {
    RegisterConnection(face);
    // Besides its own masters, the record is filed under `under`, so a walk that arrives at that
    // face also finds the blend.
    AddDependentObject(under, face);
  }
  return true;
}

void ConfigureConnectionArray::AssignOldConfigureConnections(
    const OffsetDataArray& offsets, const ReblendChainArray& reblends,
    const ChamferChainArray& chamfers, const CoincidentControlDataArray& coincident) {
  offsets_ = offsets;
  reblends_ = reblends;
  chamfers_ = chamfers;
  coincident_ = coincident;
  // The assignments above made new entries at new addresses, so they have to be registered afresh;
  // the pointers held by the source array name its own entries.
  for (std::size_t i = 0; i < offsets_.Size(); ++i) RegisterConnection(offsets_[i]);
  for (ReblendChain* chain : reblends_.GetChains()) RegisterConnection(chain);
  std::set<Tag> met;
  for (ReblendChain* chain : reblends_.GetDependentChains()) {
    for (ReblendFace* face : chain->GetFaceRecords()) {
      // Several dependent chains may hold a record of the same face. The first one met is
      // registered, so the walks over all connections see one record for a face.
      if (met.insert(face->GetFace()).second) RegisterConnection(face);
    }
  }
  // The links from unders are restored for the records of every chain listed there, including
  // records that the step above passed over.
  for (const auto& [under, positions] : reblends_.GetDependentChainsByUnder()) {
    for (const int position : positions) {
      for (ReblendFace* face : reblends_.GetDependentChains()[position]->GetFaceRecords()) {
        AddDependentObject(under, face);
      }
    }
  }
  for (std::size_t i = 0; i < coincident_.Size(); ++i) RegisterConnection(coincident_[i]);
  for (const ChamferChainArray::Chain& chain : chamfers_.GetAllChamferData()) {
    for (const ChamferDataUnit& unit : chain) {
      // Chamfers become newer connections, owned by the adopted list. The test keeps a chamfer
      // that was copied earlier, or that occurs in two chains, from getting a second connection.
      if (!dependentChamfers_.contains(unit.GetChamferEntity())) {
        AddDependentChamferConnection(new DependentChamferConnection(unit));
      }
    }
  }
}

// ---- The sub-arrays ----

bool ConfigureConnectionArray::ContainsTagAsBlend(Tag face, ReblendChain& chain) const {
  return reblends_.ContainsTagAsBlend(face, &chain);
}

bool ConfigureConnectionArray::ContainsTagAsBlend(Tag face) const {
  return reblends_.ContainsTagAsBlend(face);
}

bool ConfigureConnectionArray::ContainsTagAsBlendUnder(Tag face) const {
  return reblends_.ContainsTagAsBlendUnder(face);
}

bool ConfigureConnectionArray::ContainsTagAsBlendUnder(Tag face,
                                                       std::vector<ReblendChain*>& chains) const {
  return reblends_.ContainsTagAsBlendUnder(face, chains);
}

bool ConfigureConnectionArray::MergeDependentReblendChains(const std::vector<Tag>& unders) {
  return reblends_.MergeDependentChains(unders, this);
}

void ConfigureConnectionArray::UpdateBlendRadius(Interaction* interaction) {
  reblends_.UpdateBlendRadius(interaction);
}

bool ConfigureConnectionArray::ContainsCoincidentControlFace(Tag face,
                                                             CoincidentControlData& data) const {
  return coincident_.ContainsFace(face, data);
}

std::size_t ConfigureConnectionArray::GetCoincidentControlDataCount() const {
  return coincident_.Size();
}

bool ConfigureConnectionArray::GetOffsetDataConst(Tag face,
                                                  std::vector<const OffsetData*>& offsets) const {
  return offsets_.GetOffsetDataConst(face, &offsets);
}

bool ConfigureConnectionArray::GetOffsetsFaces(Tag face, std::vector<Tag>& faces) const {
  return offsets_.GetOffsetsFaces(face, faces);
}

// ---- Look-ups ----

namespace {

// Searching with find keeps the look-ups const and stops a failed query from creating an entry, as
// the index operator would. A missing key gives null.
template <typename Map, typename Key>
ConfigureConnection* Lookup(const Map& map, const Key& key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : found->second;
}

}  // namespace

ConfigureConnection*
ConfigureConnectionArray::GetConfigureConnectionRepresentingIdenticalEquivalentClass(
    EquivalenceClass* equivalenceClass) const {
  return equivalenceClass ? Lookup(identicalClasses_, equivalenceClass) : nullptr;
}

ConfigureConnection* ConfigureConnectionArray::GetConfigureConnectionRepresentingOffsetRelation(
    Relation* relation) const {
  return relation ? Lookup(offsetRelations_, relation) : nullptr;
}

ConfigureConnection* ConfigureConnectionArray::GetConfigureConnectionRepresentingScaledEdge(
    Tag edge) const {
  return Lookup(scaledEdges_, edge);
}

ConfigureConnection* ConfigureConnectionArray::GetConfigureConnectionRepresentingSymmetryPair(
    const MirrorPairKey& key) const {
  return Lookup(mirrorPairs_, key);
}

ConfigureConnection* ConfigureConnectionArray::GetContourFlangeMasterDependency(
    const ContourFlangeKey& key) const {
  return Lookup(contourFlangeDependencies_, key);
}

ConfigureConnection* ConfigureConnectionArray::GetDependentChamferConnectionOfChamferEntity(
    Tag chamfer) const {
  return Lookup(dependentChamfers_, chamfer);
}

ConfigureConnection* ConfigureConnectionArray::GetPatternPositionDependency(
    const PatternPosition& position) const {
  return Lookup(patternPositions_, position);
}

int ConfigureConnectionArray::GetCornerThicknessFaceConnectionsForLabel(
    const CornerLabelKey& key, Connections& connections) const {
  // The list is emptied first, so an unknown label gives an empty list and a count of 0, not what
  // the caller had before.
  connections.clear();
  if (const auto found = cornerThicknessFaces_.find(key); found != cornerThicknessFaces_.end()) {
    connections = found->second;
  }
  return static_cast<int>(connections.size());
}

// ---- Queries ----

std::uint64_t ConfigureConnectionArray::GetDependentObjects(Tag entity,
                                                            Connections* connections) const {
  const auto found = dependents_.find(entity);
  if (found == dependents_.end()) return 0;
  // On a hit the caller's list is replaced; on a miss it is left alone, so the count is what tells
  // the two apart. Passing null asks for the count only.
  if (connections) *connections = found->second;
  return found->second.size();
}

// Unlike GetDependentObjects, this appends to the caller's list. The return value counts the
// matches of this call, not the length of the list.
std::uint64_t ConfigureConnectionArray::GetDependentObjectsOfType(Tag entity,
                                                                  ConfigureConnectionType type,
                                                                  Connections* connections) const {
  const auto found = dependents_.find(entity);
  if (found == dependents_.end()) return 0;
  std::uint64_t count = 0;
  for (ConfigureConnection* connection : found->second) {
    if (connection->GetConfigureConnectionType() != type) continue;
    ++count;
    if (connections) connections->push_back(connection);
  }
  return count;
}

ConfigureConnection* ConfigureConnectionArray::GetOffsetConnectionOfAlignment(Tag entity,
                                                                              int alignment) const {
  Connections offsets;
  GetDependentObjectsOfType(entity, ConfigureConnectionTypeOffset, &offsets);
  for (ConfigureConnection* connection : offsets) {
    // The cast holds because the list was filtered to the offset type. If several offsets share
    // the alignment, the one filed first under the entity wins.
    if (static_cast<const OffsetData*>(connection)->GetAlignment() == alignment) return connection;
  }
  return nullptr;
}

void ConfigureConnectionArray::GetSymmetryPairConnectionsOfMirror(
    Mirror* mirror, std::set<ConfigureConnection*>& connections) const {
  connections.clear();
  for (const auto& [key, connection] : mirrorPairs_) {
    if (key.first == mirror) connections.insert(connection);
  }
}

// Two mirrors that use the same plane reference fall into one group, and pairs whose mirror or
// plane is null share another. Pairs on planes P, Q and P, in that order, give two groups: the
// first with two connections, the second with one.
void ConfigureConnectionArray::GroupSymmetryPairConnections(
    std::vector<Connections>& groups) const {
  groups.clear();
  std::vector<const Reference*> planes;  // Of the groups, in the order they were started.
  for (const auto& [key, connection] : mirrorPairs_) {
    const Reference* plane = key.first ? key.first->GetMirrorPlaneReference() : nullptr;
    const auto found = std::ranges::find(planes, plane);
    if (found != planes.end()) {
      // `planes` and `groups` grow together, so a position in one is the position in the other.
      groups[std::distance(planes.begin(), found)].push_back(connection);
    } else {
      planes.push_back(plane);
      groups.push_back({connection});
    }
  }
}

std::uint64_t ConfigureConnectionArray::GetAllFaces(std::vector<Tag>& faces) const {
  // The set removes entities shared by several connections and puts the rest in tag order.
  std::set<Tag> all;
  std::vector<Tag> entities;
  for (const ConfigureConnection* connection : connections_) {
    entities.clear();
    connection->GetConnectionEntities(entities);
    all.insert(entities.begin(), entities.end());
  }
  faces.insert(faces.end(), all.begin(), all.end());
  // This is the length of the whole list, so it includes anything that the caller's list already
  // held.
  return faces.size();
}

// These are the keys of the dependents map, so they include unders added through
// AddDependentObject as well as the masters that connections name. The count covers this call
// alone.
std::uint64_t ConfigureConnectionArray::GetAllMasterFaces(std::vector<Tag>& faces) const {
  for (const auto& entry : dependents_) faces.push_back(entry.first);
  return dependents_.size();
}

// One impure connection is enough to exclude an entity. With a pure connection over {1, 2} and an
// impure one over {2, 3}, the result is {1}. A connection of unknown purity counts with the pure
// ones here.
std::set<Tag> ConfigureConnectionArray::GetAllPureEntities() const {
  std::set<Tag> all, impure;
  std::vector<Tag> entities;
  for (const ConfigureConnection* connection : connections_) {
    entities.clear();
    connection->GetConnectionEntities(entities);
    const bool isImpure = connection->GetPurity() == ConfigureConnectionPurityStatusImpure;
    (isImpure ? impure : all).insert(entities.begin(), entities.end());
  }
  for (const Tag entity : impure) all.erase(entity);
  return all;
}

// Reads flags left by the last marking and works nothing out itself, so the marking has to be done
// first.
std::set<Tag> ConfigureConnectionArray::GetAllConfiguredEntities() const {
  std::set<Tag> configured;
  std::vector<Tag> entities;
  for (const ConfigureConnection* connection : connections_) {
    if (!connection->IsConnectedToAConfiguredEntity()) continue;
    entities.clear();
    connection->GetConnectionEntities(entities);
    configured.insert(entities.begin(), entities.end());
  }
  return configured;
}

// A breadth-first walk from masters to the entities of their connections. The result includes the
// seeds. Say connection A is filed under 1 and joins {1, 2}, and a relaxed connection B is filed
// under 2 and joins {2, 3}: from seed 1 the result is {1, 2}, and `visited` holds both A and B.
std::set<Tag> ConfigureConnectionArray::GetAllConnectedEntities(
    const std::set<Tag>& seeds, Interaction* interaction,
    std::set<const ConfigureConnection*>* visited) const {
  std::set<Tag> result;
  std::set<const ConfigureConnection*> met;
  std::set<Tag> frontier = seeds;
  std::vector<Tag> entities;
  while (!frontier.empty()) {
    std::set<Tag> next;
    for (const Tag entity : frontier) {
      // An entity already in the result is not expanded again, which ends the walk when
      // connections form a loop.
      if (!result.insert(entity).second) continue;
      const auto found = dependents_.find(entity);
      if (found == dependents_.end()) continue;
      const Connections dependents = found->second;
      for (const ConfigureConnection* connection : dependents) {
        // A connection is entered as met before it is asked whether it is relaxed. A relaxed one
        // therefore counts as visited, but its entities are not followed.
        if (!met.insert(connection).second || connection->IsRelaxed(interaction)) continue;
        entities.clear();
        connection->GetConnectionEntities(entities);
        next.insert(entities.begin(), entities.end());
      }
    }
    frontier = std::move(next);
  }
  if (visited) *visited = std::move(met);
  return result;
}

// The two outputs change only when a connection is found that is not impure, so the caller must
// give them their default values first.
void ConfigureConnectionArray::GetFoundDataConnectionStatus(const ConfigureFoundData& data,
                                                            bool& first, bool& second) const {
  const ConfigureConnection* connection = nullptr;
  switch (data.GetType()) {
    case ConfigureFoundDataTypeRelation:
      connection = GetConfigureConnectionRepresentingOffsetRelation(
          static_cast<Relation*>(data.GetZELMOObject()));
      break;
    case ConfigureFoundDataTypeEquivalenceClass:
      connection = GetConfigureConnectionRepresentingIdenticalEquivalentClass(
          static_cast<EquivalenceClass*>(data.GetZELMOObject()));
      break;
    case ConfigureFoundDataTypeOffset: {
      const OffsetData& offset = data.GetOffsetData();
      // An offset is recognised by the first face of its first side together with its alignment.
      // Without faces on that side there is nothing to search from, and the outputs stay as they
      // were.
      if (!offset.GetSide1Faces().empty()) {
        connection =
            GetOffsetConnectionOfAlignment(offset.GetSide1Faces().front(), offset.GetAlignment());
      }
      break;
    }
    default:
      break;
  }
  if (!connection || connection->GetPurity() == ConfigureConnectionPurityStatusImpure) return;
  first = false;
  second = connection->IsConnectedToAConfiguredEntity();
}

// ---- Configured status ----

void ConfigureConnectionArray::GetActiveEntities(Solver* solver, OperationsManager* operations,
                                                 ConfigureManagerBase* manager) {
  // Leaving here keeps the flags of the last marking; they are not reset to false.
  if (!solver || !solver->IsQZHConfigureStatusAvailable() || connections_.empty()) return;
  std::vector<RefDefPair> seeds;
  if (operations) operations->GetSeedData(seeds);
  std::set<Tag> active;
  for (const RefDefPair& seed : seeds) active.insert(seed.entity);
  {
    // The inner block limits the timer to the questions put to the solver, so the rest of the
    // method is not measured.
    Interaction* timed = manager ? manager->GetInteraction() : solver->GetInteraction();
    const ScopedTimer timer(timed->GetInfoCollector(), InfoCollectorType::kGetActiveEntities);
    MarkEntitiesActiveFromTheSolver(*solver, active);
  }
  // Connections that the operations change, add or evaluate count as configured even when the
  // solver does not report them so.
  std::set<const ConfigureConnection*> operationConnections;
  if (operations) {
    for (Relation* relation : operations->GetRelationsToChange()) {
      if (auto* connection = GetConfigureConnectionRepresentingOffsetRelation(relation)) {
        operationConnections.insert(connection);
      }
    }
    for (Relation* relation : operations->GetRelationsAdded()) {
      if (auto* connection = GetConfigureConnectionRepresentingOffsetRelation(relation)) {
        operationConnections.insert(connection);
      }
    }
    for (Object* object : operations->GetEvaluateOperationObjects()) {
      // Objects of other kinds become null in the cast, and the look-up answers null for null, so
      // they drop out without a separate test.
      if (auto* connection = GetConfigureConnectionRepresentingIdenticalEquivalentClass(
              dynamic_cast<EquivalenceClass*>(object))) {
        operationConnections.insert(connection);
      }
    }
  }
  std::vector<Tag> entities;
  for (const ConfigureConnection* connection : connections_) {
    if (!connection->ConfigureConnectionIsConfigured(solver) &&
        !operationConnections.contains(connection)) {
      continue;
    }
    connection->SetConnectedToAConfiguredEntity(true);
    entities.clear();
    connection->GetConnectionEntities(entities);
    // The whole connection becomes active here, whatever its purity, so the walk below starts from
    // its entities too.
    active.insert(entities.begin(), entities.end());
  }
  MarkConnectedFrom(active, solver->GetInteraction());
}

// One active entity makes all of a pure connection active, while other connections gain just the
// entities that are active themselves. If 2 is configured in {1, 2, 3}, a pure connection adds all
// three and an impure one adds 2. Unknown purity is treated as impure here.
void ConfigureConnectionArray::MarkEntitiesActiveFromTheSolver(Solver& solver,
                                                               std::set<Tag>& active) const {
  std::vector<Tag> entities;
  for (const ConfigureConnection* connection : connections_) {
    entities.clear();
    connection->GetConnectionEntities(entities);
    for (const Tag entity : entities) {
      // `active` grows during the pass, so later connections build on what earlier ones added;
      // earlier ones are not revisited. Testing the set first also saves asking the solver about
      // entities already known.
      if (!active.contains(entity) && !solver.IsConfigured(RefDefPair{entity, nullptr})) continue;
      if (connection->GetPurity() == ConfigureConnectionPurityStatusPure) {
        active.insert(entities.begin(), entities.end());
        break;
      }
      active.insert(entity);
    }
  }
}

// The flag of every registered connection is written, true or false, so marks from an earlier call
// do not linger. Relaxed connections that the walk touched are marked as well, since they count as
// visited.
void ConfigureConnectionArray::MarkConnectedFrom(const std::set<Tag>& entities,
                                                 Interaction* interaction) {
  std::set<const ConfigureConnection*> visited;
  GetAllConnectedEntities(entities, interaction, &visited);
  for (const ConfigureConnection* connection : connections_) {
    connection->SetConnectedToAConfiguredEntity(visited.contains(connection));
  }
}

// Marks from the given entities alone, without asking the solver what is configured. The solver
// serves just to supply the interaction for the relaxed test, which is null when there is no
// solver.
void ConfigureConnectionArray::SetConnectedStatusFromEntities(Solver* solver, OperationsManager*,
                                                              ConfigureManagerBase*,
                                                              const std::set<Tag>& entities) {
  if (connections_.empty()) return;
  MarkConnectedFrom(entities, solver ? solver->GetInteraction() : nullptr);
}

// A reblend whose unders lie in one rigid collection keeps its shape as they move; when the blend
// itself lies in that collection too, the whole connection is rigid. A dependent chain's blends are
// judged through their own face records, which are listed; the chain that groups them is filed
// nowhere, so nothing would read a mark on it.
void ConfigureConnectionArray::SetRigidFlagsOfReblendConnections(RigidCollections* collections,
                                                                 Interaction* interaction) {
  if (!collections || !interaction) return;
  const auto mark = [&](const ConfigureConnection* connection) {
    // The cast is valid because the loop below passes in blend chains and dependent blends only.
    const auto* reblend = static_cast<const ReblendConnection*>(connection);
    std::vector<Tag> entities;
    connection->GetConnectionEntities(entities);
    for (const Tag entity : entities) {
      if (interaction->EntityIsBlendUnderLabelledOnly(entity)) continue;
      std::vector<Tag> unders;
      interaction->EntityGetBlendUnders(entity, unders);
      // The unders are tested without the blend first, since they may move together while the
      // blend itself lies outside their collection.
      if (interaction->EntityIsBlendLabelledOnly(entity) ||
          !collections->AreEntitiesInSameRigidCollection(unders, nullptr)) {
        continue;
      }
      // Flags are raised here and not lowered, and one blend that passes is enough to raise them
      // for its connection.
      reblend->SetRigidUnders(true);
      // Adding the blend to its own unders and asking again tests the stronger condition: with
      // unders 5 and 6 and blend 9, the first question is about {5, 6} and the second about {5, 6,
      // 9}.
      unders.push_back(entity);
      if (collections->AreEntitiesInSameRigidCollection(unders, nullptr)) {
        connection->SetIsRigid(true);
      }
    }
  };
  for (const ConfigureConnection* connection : connections_) {
    const ConfigureConnectionType type = connection->GetConfigureConnectionType();
    if (type == ConfigureConnectionTypeBlendChain ||
        type == ConfigureConnectionTypeDependentBlend) {
      mark(connection);
    }
  }
}

// ---- The toolkit propagation ----

const GeometryChangeForUpdate* ConfigureConnectionArray::GetEntityChange(Tag entity) const {
  // Without a set of changes no entity has one. The coincident propagation relies on this answer
  // to leave alone faces that already have their own transform.
  if (!entityChanges_) return nullptr;
  const auto found = entityChanges_->find(entity);
  return found == entityChanges_->end() ? nullptr : &found->second;
}

// Liveness is tested only when the array is set to do so, and before the geometry test, so that a
// dead tag is turned away first. Geometry tags are refused in either case.
bool ConfigureConnectionArray::IsPropagationTarget(Tag tag) const {
  const SLBUtils utils;
  if (checkEntitiesAreLive_ && !utils.IsEntity(tag)) return false;
  return !utils.IsGeom(tag);
}

// The flags outlast a propagation, and connections still marked as used are skipped by the next
// one, so a fresh run that should reach them needs this call first.
void ConfigureConnectionArray::ResetGYXPropagationFlags() {
  for (const ConfigureConnection* connection : connections_) {
    connection->SetUsedInGYXPropagationFlag(false);
  }
}

// Works outward in rounds, with the faces and operations of a round paired by index; both input
// lists must have the same length and hold no null operation. Results are appended to the output
// lists, which do not receive the starting faces themselves.
void ConfigureConnectionArray::PropagateGYXFaceChanges(
    FaceChanger& changer, const std::vector<Tag>& faces,
    const std::vector<GYXFaceChangeOperationData*>& operations, std::vector<Tag>& outFaces,
    std::vector<GYXFaceChangeOperationData*>& outOperations, FaceGroups& equivalentFaces,
    FaceGroups& dependentFaces, int mode) {
  std::vector<Tag> frontierFaces = faces;
  std::vector<GYXFaceChangeOperationData*> frontierOperations = operations;
  while (!frontierFaces.empty()) {
    std::vector<Tag> nextFaces;
    std::vector<GYXFaceChangeOperationData*> nextOperations;
    for (std::size_t i = 0; i < frontierFaces.size(); ++i) {
      const Tag face = frontierFaces[i];
      GYXFaceChangeOperationData* operation = frontierOperations[i];
      // An operation that nothing has filled in has nothing to pass on.
      if (operation->GetFaceChangeType() == GYXFaceChangeTypeNone) continue;
      const auto found = dependents_.find(face);
      if (found == dependents_.end()) continue;
      const Connections dependents = found->second;
      for (const ConfigureConnection* connection : dependents) {
        // A used connection is not asked again, which stops a change from running back and forth.
        // For a coincident set {5, 6, 7} changed at 5, the copies go to 6 and 7; in the next round
        // both find the same connection and skip it.
        if (connection->IsRedundant() || connection->IsUsedInGYXPropagation()) continue;
        std::vector<Tag> newFaces;
        std::vector<GYXFaceChangeOperationData*> newOperations;
        if (mode == 0) {
          connection->ConfigureConnectionGYXPropagationWithoutDependentOperations(
              changer, face, operation, newFaces, newOperations, *this, equivalentFaces,
              dependentFaces);
        } else if (mode == 1) {
          connection->ConfigureConnectionGYXPropagationWithoutChainOperations(
              changer, face, operation, newFaces, newOperations, *this, equivalentFaces,
              dependentFaces);
        } else {
          // Any other mode raises the assertion and leaves the new lists empty, so nothing is
          // passed on.
          ZELMO_ASSERT(false);
        }
        // A connection that produced nothing stays open, so another of its faces may still set it
        // off later.
        if (!newFaces.empty()) connection->SetUsedInGYXPropagationFlag(true);
        for (std::size_t k = 0; k < newFaces.size(); ++k) {
          // Faces that may not take a change are kept out of the output, yet they join the next
          // round with their operations, so a change can travel through them to entities further
          // on.
          if (IsPropagationTarget(newFaces[k])) {
            newOperations[k]->SetSourceConnection(connection);
            outFaces.push_back(newFaces[k]);
            outOperations.push_back(newOperations[k]);
          }
        }
        nextFaces.insert(nextFaces.end(), newFaces.begin(), newFaces.end());
        nextOperations.insert(nextOperations.end(), newOperations.begin(), newOperations.end());
      }
    }
    // The new faces and operations replace the old round together. An empty round, reached once no
    // connection yields anything, ends the loop.
    frontierFaces = std::move(nextFaces);
    frontierOperations = std::move(nextOperations);
  }
}

// An entity met for the first time gets a default change, which the assignment then works on.
// Clear drops all of these changes.
void ConfigureConnectionArray::SetDependentGeometryChange(Tag entity,
                                                          const GeometryChangeForUpdate& change) {
  dependentChanges_[entity] = change;  // The change merges into what is held.
}

}  // namespace ZELMOUNIT017
