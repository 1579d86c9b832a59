#pragma once

// The connections of one configure and the walks over them: see configure_connection_base.h.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "configure/framework/coincident_control_data.h"
#include "configure/framework/configure_connection_base.h"
#include "configure/framework/offset_data.h"
#include "configure/framework/reblend_chain.h"
#include "foundation/tag.h"
#include "foundation/tagged_entity.h"
#include "model/structures/pattern_position.h"
#include "options/chamfer_chain_array.h"
#include "update/geometry_change.h"

namespace ZELMOUNIT017 {

class ConfigureFoundData;
class ConfigureManager2;
class ConfigureManagerBase;
class ContourFlange;
class Corner;
class EquivalenceClass;
class FaceChanger;
class GYXFaceChangeOperationData;
class Interaction;
class Mirror;
class OperationsManager;
class Reference;
class Relation;
class RigidCollections;
class Solver;
class UpdateManager;

class ConfigureConnectionControlPoint;
class ConfigureConnectionIdenticalEC;
class ConfigureConnectionInterpolationPoint;
class ConfigureConnectionMirrorSymmetryPair;
class ConfigureConnectionOffsetRelation;
class ConfigureConnectionScaledEdge;
class ContourFlangeMasterDependency;
class CornerThicknessFaceConnection;
class DependentChamferConnection;
class PatternPositionConfigureConnection;

// The connections of one configure, indexed by the entities they depend on and by the model
// objects they stand for. It owns the newer kinds; the typed sub-arrays own the older ones. A
// connection filed under a key already present replaces the entry, yet stays owned and filed as a
// dependent.
class ConfigureConnectionArray {
 public:
  using Connections = std::vector<ConfigureConnection*>;
  using MirrorPairKey = std::pair<Mirror*, std::pair<Reference*, Reference*>>;
  using ContourFlangeKey = std::pair<ContourFlange*, std::pair<int, int>>;
  using CornerLabelKey = std::pair<Corner*, int>;
  using EntityChanges = std::map<Tag, GeometryChangeForUpdate>;

  // Orders the keys that hold model objects by the objects' tags, so that walks over them repeat.
  struct KeyLessThan {
    bool operator()(const MirrorPairKey& a, const MirrorPairKey& b) const;
    bool operator()(const ContourFlangeKey& a, const ContourFlangeKey& b) const;
    bool operator()(const CornerLabelKey& a, const CornerLabelKey& b) const;
  };

  ConfigureConnectionArray();
  // Copies by assignment, through CopyToArray for the newer kinds.
  ConfigureConnectionArray(const ConfigureConnectionArray& other);
  // Meant for an empty array: the target is not cleared first.
  ConfigureConnectionArray& operator=(const ConfigureConnectionArray& other);
  virtual ~ConfigureConnectionArray();

  // Forgets and frees every connection and the change map; the liveness check stays.
  void Clear();

  // ---- Adding ----

  // Lists the connection and files it under each of its masters.
  void RegisterConnection(ConfigureConnection* connection);
  void AddDependentObject(Tag entity, ConfigureConnection* connection);
  // Each of these takes ownership.
  void AddNewConfigureConnection(NewConfigureConnection* connection);
  void AddConfigureConnectionIdenticalEquivalenceClass(ConfigureConnectionIdenticalEC* connection);
  void AddConfigureConnectionOffsetRelation(ConfigureConnectionOffsetRelation* connection);
  void AddConfigureConnectionMirrorSymmetryPair(ConfigureConnectionMirrorSymmetryPair* connection);
  void AddConfigureConnectionScaledEdge(ConfigureConnectionScaledEdge* connection);
  void AddContourFlangeMasterDependency(ContourFlangeMasterDependency* connection);
  void AddCornerThicknessFaceConnection(CornerThicknessFaceConnection* connection);
  void AddDependentChamferConnection(DependentChamferConnection* connection);
  void AddPatternPositionConfigureConnection(PatternPositionConfigureConnection* connection);
  // The sub-arrays keep copies.
  void AddOffsetData(const OffsetData& data);
  void AddCoincidentControlData(const CoincidentControlData& data);
  void AddReblendChain(const ReblendChain& chain);
  // The dependent blends that rest on the blend face `under`; false when the chain was refused.
  bool AddDependentReblendChain(Tag under, const ReblendChain& chain);
  // Replaces the sub-arrays by copies and files what they hold.
  void AssignOldConfigureConnections(const OffsetDataArray& offsets,
                                     const ReblendChainArray& reblends,
                                     const ChamferChainArray& chamfers,
                                     const CoincidentControlDataArray& coincident);

  // ---- The sub-arrays ----

  OffsetDataArray& GetOffsetDataArray() { return offsets_; }
  const OffsetDataArray& GetOffsetDataArray() const { return offsets_; }
  ReblendChainArray& GetReblendChainArray() { return reblends_; }
  const ReblendChainArray& GetReblendChainArray() const { return reblends_; }
  ChamferChainArray& GetChamferChainArray() { return chamfers_; }
  const ChamferChainArray& GetChamferChainArray() const { return chamfers_; }
  CoincidentControlDataArray& GetCoincidentControlDataArray() { return coincident_; }
  const CoincidentControlDataArray& GetCoincidentControlDataArray() const { return coincident_; }
  bool ContainsTagAsBlend(Tag face, ReblendChain& chain) const;
  bool ContainsTagAsBlendUnder(Tag face) const;
  bool ContainsTagAsBlendUnder(Tag face, std::vector<ReblendChain*>& chains) const;
  // Merges the dependent chains of unders that change together; false when nothing was merged.
  bool MergeDependentReblendChains(const std::vector<Tag>& unders);
  // Each reblend chain takes the blend radius of its first face.
  void UpdateBlendRadius(Interaction* interaction);
  bool ContainsTagAsBlend(Tag face) const;
  bool ContainsCoincidentControlFace(Tag face, CoincidentControlData& data) const;
  std::size_t GetCoincidentControlDataCount() const;
  bool GetOffsetDataConst(Tag face, std::vector<const OffsetData*>& offsets) const;
  bool GetOffsetsFaces(Tag face, std::vector<Tag>& faces) const;

  // ---- Look-ups; each answers null when nothing is filed ----

  ConfigureConnection* GetConfigureConnectionRepresentingIdenticalEquivalentClass(
      EquivalenceClass* equivalenceClass) const;
  ConfigureConnection* GetConfigureConnectionRepresentingOffsetRelation(Relation* relation) const;
  ConfigureConnection* GetConfigureConnectionRepresentingScaledEdge(Tag edge) const;
  ConfigureConnection* GetConfigureConnectionRepresentingSymmetryPair(
      const MirrorPairKey& key) const;
  ConfigureConnection* GetContourFlangeMasterDependency(const ContourFlangeKey& key) const;
  ConfigureConnection* GetDependentChamferConnectionOfChamferEntity(Tag chamfer) const;
  ConfigureConnection* GetPatternPositionDependency(const PatternPosition& position) const;
  // Replaces the list; answers its length.
  int GetCornerThicknessFaceConnectionsForLabel(const CornerLabelKey& key,
                                                Connections& connections) const;

  // ---- Queries ----

  // The list is replaced only when the entity has an entry.
  std::uint64_t GetDependentObjects(Tag entity, Connections* connections = nullptr) const;
  // Appends.
  std::uint64_t GetDependentObjectsOfType(Tag entity, ConfigureConnectionType type,
                                          Connections* connections = nullptr) const;
  ConfigureConnection* GetOffsetConnectionOfAlignment(Tag entity, int alignment) const;
  void GetSymmetryPairConnectionsOfMirror(Mirror* mirror,
                                          std::set<ConfigureConnection*>& connections) const;
  // Groups the mirror-pair connections by mirror plane, walking them in the order of their keys;
  // a key filed twice stands for its later connection.
  void GroupSymmetryPairConnections(std::vector<Connections>& groups) const;
  // Appends every entity once, in ascending order; answers the list's new length.
  std::uint64_t GetAllFaces(std::vector<Tag>& faces) const;
  // Appends every master, in ascending order; answers how many.
  std::uint64_t GetAllMasterFaces(std::vector<Tag>& faces) const;
  // Those in no impure connection. Unknown purity does not count as impure.
  std::set<Tag> GetAllPureEntities() const;
  std::set<Tag> GetAllConfiguredEntities() const;
  // The closure of the seeds through the connections that are not relaxed.
  std::set<Tag> GetAllConnectedEntities(
      const std::set<Tag>& seeds, Interaction* interaction,
      std::set<const ConfigureConnection*>* visited = nullptr) const;
  // Changes the answers only for a pure or unknown connection that stands for the found data.
  void GetFoundDataConnectionStatus(const ConfigureFoundData& data, bool& first,
                                    bool& second) const;
  std::size_t Size() const { return connections_.size(); }
  bool HasDependentChamfers() const { return !dependentChamfers_.empty(); }
  const Connections& GetAllConnections() const { return connections_; }

  // ---- Configured status and rigidity ----

  void GetActiveEntities(Solver* solver, OperationsManager* operations,
                         ConfigureManagerBase* manager);
  void SetConnectedStatusFromEntities(Solver* solver, OperationsManager* operations,
                                      ConfigureManagerBase* manager, const std::set<Tag>& entities);
  void SetRigidFlagsOfReblendConnections(RigidCollections* collections, Interaction* interaction);

  // ---- The toolkit propagation of a face change ----

  void SetEntityChanges(const EntityChanges* changes) { entityChanges_ = changes; }
  const GeometryChangeForUpdate* GetEntityChange(Tag entity) const;
  void SetCheckEntitiesAreLive(bool check) { checkEntitiesAreLive_ = check; }
  bool IsPropagationTarget(Tag tag) const;
  void ResetGYXPropagationFlags();
  // Round by round, until no connection has anything to add. Mode 0 propagates without dependent
  // operations, mode 1 without chain operations.
  void PropagateGYXFaceChanges(FaceChanger& changer, const std::vector<Tag>& faces,
                               const std::vector<GYXFaceChangeOperationData*>& operations,
                               std::vector<Tag>& outFaces,
                               std::vector<GYXFaceChangeOperationData*>& outOperations,
                               FaceGroups& equivalentFaces, FaceGroups& dependentFaces, int mode);
  void SetDependentGeometryChange(Tag entity, const GeometryChangeForUpdate& change);
  void AddDependentGeometryChange(Tag entity, Tag sourceEntity,
                                  GYXFaceChangeOperationData* operation);
  const EntityChanges& GetGeometryChanges() const { return dependentChanges_; }
  // False for a single blend whose supports would swing through a half turn.
  bool CanReblendAfterChange(Tag face, ReblendChain& chain) const;

  // Copies the connections that name profile edges onto the faces swept from them.
  void DuplicateSweptConfigureConnections(UpdateManager& update);

  // ---- Test accessors ----

  const std::map<PatternPosition, ConfigureConnection*, PatternPositionLessThan>&
  TestGetPatternConfigureConnections() const {
    return patternPositions_;
  }
  const std::vector<NewConfigureConnection*>& TestGetNewConfigureConnectionsInternalVector() const {
    return newConnections_;
  }
  const std::map<ContourFlangeKey, ConfigureConnection*, KeyLessThan>&
  TestGetContourFlangeConfigureConnections() const {
    return contourFlangeDependencies_;
  }

 private:
  // Files an owned new connection, which must then be registered.
  void Adopt(NewConfigureConnection* connection);
  // The entities that are active because the solver configured them, or through pure connections.
  void MarkEntitiesActiveFromTheSolver(Solver& solver, std::set<Tag>& active) const;
  // Each connection is connected to a configured entity when the walk from the entities meets it.
  void MarkConnectedFrom(const std::set<Tag>& entities, Interaction* interaction);

  Connections connections_;
  std::map<Tag, Connections> dependents_;
  TaggedMap<Relation, ConfigureConnection*> offsetRelations_;
  std::map<MirrorPairKey, ConfigureConnection*, KeyLessThan> mirrorPairs_;
  TaggedMap<EquivalenceClass, ConfigureConnection*> identicalClasses_;
  std::map<Tag, ConfigureConnection*> dependentChamfers_;
  std::map<Tag, ConfigureConnection*> scaledEdges_;
  std::map<CornerLabelKey, Connections, KeyLessThan> cornerThicknessFaces_;
  const EntityChanges* entityChanges_ = nullptr;
  bool checkEntitiesAreLive_ = false;
  OffsetDataArray offsets_;
  ReblendChainArray reblends_;
  ChamferChainArray chamfers_;
  CoincidentControlDataArray coincident_;
  std::vector<NewConfigureConnection*> newConnections_;
  std::map<ContourFlangeKey, ConfigureConnection*, KeyLessThan> contourFlangeDependencies_;
  EntityChanges dependentChanges_;
  std::map<PatternPosition, ConfigureConnection*, PatternPositionLessThan> patternPositions_;
};

}  // namespace ZELMOUNIT017
