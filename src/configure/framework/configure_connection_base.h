#pragma once

// Configure connections tie together entities, mostly faces, that must change together: the two
// sides of a wall, faces on one surface, a blend chain and the blends that lean on it, a chamfer
// and its unders, the members of an identical class, a mirror pair, and so on. Configure makes
// them and decides whether each is pure (the toolkit can carry it through the change alone) or
// impure (the solver must hold it). During the model update the face changer asks them to carry
// a change of one face over to the faces that depend on it.
//
// Connections report no errors. Their purity and flags are mutable behind const setters, so that
// walks over lists of const connections can mark them.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class ConfigureConnectionArray;
class ConfigureManager2;
class FaceChanger;
class GYXFaceChangeOperationData;
class Interaction;
class Solver;

enum ConfigureConnectionType : int {
  ConfigureConnectionTypeNone = 0,
  ConfigureConnectionTypeOffset = 1,
  ConfigureConnectionTypeCoincidentControl = 2,
  ConfigureConnectionTypeBlendChain = 3,
  ConfigureConnectionTypeDependentBlend = 4,
  ConfigureConnectionTypeDependentChamfer = 5,
  ConfigureConnectionTypeOffsetRelation = 6,
  ConfigureConnectionTypeContourFlangeMasterDependency = 7,
  ConfigureConnectionTypeIdenticalEC = 8,
  ConfigureConnectionTypeMirrorSymmetryPair = 9,
  ConfigureConnectionTypeFacePatternMasterDependency = 10,
  ConfigureConnectionTypeScaledEdge = 11,
  ConfigureConnectionTypeCornerThicknessFace = 12,
  ConfigureConnectionTypeControlPoint = 13,
  ConfigureConnectionTypeInterpolationPoint = 14,
};

enum ConfigureConnectionPurityStatus : int {
  ConfigureConnectionPurityStatusPure = 0,
  ConfigureConnectionPurityStatusImpure = 1,
  ConfigureConnectionPurityStatusUnknown = 2,
};

// From a face to the faces that change as one with it, or whose change follows from it.
using FaceGroups = std::map<Tag, std::set<Tag>>;

// What every connection has: its kind, its purity and five flags.
class ConfigureConnection {
 public:
  explicit ConfigureConnection(ConfigureConnectionType type) : type_(type) {}
  ConfigureConnection(const ConfigureConnection&) = default;
  ConfigureConnection& operator=(const ConfigureConnection&) = default;
  virtual ~ConfigureConnection() = default;

  // ---- What each kind answers ----

  // Appends every entity that the connection ties.
  virtual void GetConnectionEntities(std::vector<Tag>& entities) const = 0;
  // Appends the entities whose change drives the others.
  virtual void GetAllMasterFaces(std::vector<Tag>& faces) const = 0;
  // Both carry the toolkit change of `face` over to the faces that must change with it: each
  // appended face gets one new operation at the same index, and the groups are recorded. The
  // first form serves the propagation without dependent operations, the second the one without
  // chain operations. Most kinds carry a change the same way in both; they override the first
  // alone, and the second forwards to it.
  virtual void ConfigureConnectionGYXPropagationWithoutDependentOperations(
      FaceChanger& changer, Tag face, GYXFaceChangeOperationData* operation,
      std::vector<Tag>& newFaces, std::vector<GYXFaceChangeOperationData*>& newOperations,
      ConfigureConnectionArray& connections, FaceGroups& equivalentFaces,
      FaceGroups& dependentFaces) const = 0;
  virtual void ConfigureConnectionGYXPropagationWithoutChainOperations(
      FaceChanger& changer, Tag face, GYXFaceChangeOperationData* operation,
      std::vector<Tag>& newFaces, std::vector<GYXFaceChangeOperationData*>& newOperations,
      ConfigureConnectionArray& connections, FaceGroups& equivalentFaces,
      FaceGroups& dependentFaces) const {
    ConfigureConnectionGYXPropagationWithoutDependentOperations(changer, face, operation, newFaces,
                                                                newOperations, connections,
                                                                equivalentFaces, dependentFaces);
  }
  // Appends the entities reached from `entity` through this connection.
  virtual bool ConfigureConnectionGetNextSteps(Tag entity, std::vector<Tag>& nextEntities,
                                               ConfigureManager2* manager) const = 0;
  virtual bool ConfigureConnectionIsConfigured(Solver* solver) const = 0;
  // The found data behind the connection is relaxed.
  virtual bool IsRelaxed(Interaction* interaction) const = 0;
  virtual bool IsSupportedForPathEvaluation() const { return false; }
  virtual bool IsFullyDefiningConnection() const;
  // A pending operation acts on what the connection stands for.
  virtual bool IsOperationConnection(Interaction* interaction) const;
  // The connection takes part in the redundancy search of the purity expansion.
  virtual bool IsRedundancySearchConnection() const = 0;

  // ---- State ----

  ConfigureConnectionType GetConfigureConnectionType() const { return type_; }
  ConfigureConnectionPurityStatus GetPurity() const { return purity_; }
  // False, after an assertion, while the purity is unknown.
  bool IsPure() const;
  // Nothing makes the purity unknown again.
  void SetPurity(bool pure) const {
    purity_ = pure ? ConfigureConnectionPurityStatusPure : ConfigureConnectionPurityStatusImpure;
  }
  bool IsRedundant() const { return redundant_; }
  void SetRedundancy(bool redundant) const { redundant_ = redundant; }
  bool IsRigid() const { return rigid_; }
  void SetIsRigid(bool rigid) const { rigid_ = rigid; }
  bool IsUsedInConfigurePropagation() const { return usedInConfigurePropagation_; }
  void SetUsedInConfigurePropagation(bool used) const { usedInConfigurePropagation_ = used; }
  // Once set, later propagation rounds do not ask the connection again.
  bool IsUsedInGYXPropagation() const { return usedInToolkitPropagation_; }
  void SetUsedInGYXPropagationFlag(bool used) const { usedInToolkitPropagation_ = used; }
  bool IsConnectedToAConfiguredEntity() const { return connectedToConfigured_; }
  void SetConnectedToAConfiguredEntity(bool connected) const { connectedToConfigured_ = connected; }

  // Counts the connections by purity; one of another value counts nowhere.
  static void CountConfigureConnectionStatuses(
      const std::vector<const ConfigureConnection*>& connections, int& impure, int& pure,
      int& unknown);
  // The name of the kind; empty for the scaled edge, the two points and any other value.
  std::string GetDebugString() const;

 protected:
  // The cached answer of kinds that work out whether they are operation connections.
  enum OperationConnectionCache : int { kNotOperation = 0, kOperation = 1, kNotYetKnown = 2 };

  ConfigureConnectionType type_;
  mutable ConfigureConnectionPurityStatus purity_ = ConfigureConnectionPurityStatusUnknown;
  mutable bool usedInToolkitPropagation_ = false;
  mutable bool usedInConfigurePropagation_ = false;
  mutable bool connectedToConfigured_ = false;
  mutable bool redundant_ = false;
  mutable bool rigid_ = false;
  mutable int operationConnection_ = kNotYetKnown;
};

// The older kinds. Their objects are owned by the typed sub-arrays of the connection array; every
// entity is a master.
class OldConfigureConnection : public ConfigureConnection {
 public:
  void GetAllMasterFaces(std::vector<Tag>& faces) const override { GetConnectionEntities(faces); }

 protected:
  explicit OldConfigureConnection(ConfigureConnectionType type) : ConfigureConnection(type) {}
  OldConfigureConnection(const OldConfigureConnection&) = default;
  OldConfigureConnection& operator=(const OldConfigureConnection&) = default;
};

// The newer kinds, which the connection array owns itself and which can copy themselves into one.
class NewConfigureConnection : public ConfigureConnection {
 public:
  explicit NewConfigureConnection(ConfigureConnectionType type) : ConfigureConnection(type) {}
  NewConfigureConnection(const NewConfigureConnection&) = default;

  // Hands a copy of the same kind to the array's add member of that kind, which owns it.
  virtual void CopyToArray(ConfigureConnectionArray* array) const = 0;
};

}  // namespace ZELMOUNIT017
