#pragma once

// Connections whose link is one model fact: a control or interpolation point and the face or
// curve that owns it, the members of an identical equivalence class, the two faces of a mirror
// pair, the two sides of an offset relation, and one scaled edge. Configure makes them and the
// connection array owns them; during the update the face changer asks them, face by face, which
// faces must change with a changed face and by which toolkit operation.
//
// They hold no kernel or solver resources. The model objects that they point at belong to the
// interaction and outlive them; a copy copies the pointers and the lists.

#include <set>
#include <utility>
#include <vector>

#include "configure/framework/configure_connection_base.h"
#include "foundation/tag.h"
#include "foundation/vec.h"

class SLBUtils;

namespace ZELMOUNIT017 {

class ControlPoint;
class CurvePoint;
class EquivalenceClass;
class InterpolationPoint;
class Mirror;
class Reference;
class Relation;

// What both kinds of curve point share: a point of a profile curve, tied to the entity that owns
// it. A change of that entity moves the point's virtual point; the kinds differ only in where
// they find the point again on a swept profile curve.
class ConfigureConnectionCurvePoint : public NewConfigureConnection {
 public:
  // The entity of the point's owner reference when the connection was made.
  Tag GetOwnerEntity() const { return ownerEntity_; }
  // For the copies that the array makes onto swept faces.
  void SetOwnerEntity(Tag entity) { ownerEntity_ = entity; }

  void GetConnectionEntities(std::vector<Tag>& entities) const override;
  void GetAllMasterFaces(std::vector<Tag>& faces) const override;
  void ConfigureConnectionGYXPropagationWithoutDependentOperations(
      FaceChanger& changer, Tag face, GYXFaceChangeOperationData* operation,
      std::vector<Tag>& newFaces, std::vector<GYXFaceChangeOperationData*>& newOperations,
      ConfigureConnectionArray& connections, FaceGroups& equivalentFaces,
      FaceGroups& dependentFaces) const override;
  // From the owner's current entity to the virtual point. Answers whether the list holds anything,
  // the caller's own entries included.
  bool ConfigureConnectionGetNextSteps(Tag entity, std::vector<Tag>& nextEntities,
                                       ConfigureManager2* manager) const override;
  bool ConfigureConnectionIsConfigured(Solver* solver) const override;
  bool IsRelaxed(Interaction*) const override { return false; }
  bool IsSupportedForPathEvaluation() const override { return true; }
  bool IsFullyDefiningConnection() const override { return true; }
  bool IsOperationConnection(Interaction*) const override { return false; }
  bool IsRedundancySearchConnection() const override { return false; }

 protected:
  ConfigureConnectionCurvePoint(ConfigureConnectionType type, CurvePoint* point);
  ConfigureConnectionCurvePoint(const ConfigureConnectionCurvePoint&) = default;

  // The point's place on the profile curve of a swept surface that replaces the owner; false when
  // the curve does not hold it.
  virtual bool FindOnProfileCurve(const SLBUtils& kernel, Tag curve, Vec& position) const = 0;

  CurvePoint* point_ = nullptr;

 private:
  Tag ownerEntity_ = kNullTag;
};

// A control point of a B-curve or conic profile.
class ConfigureConnectionControlPoint final : public ConfigureConnectionCurvePoint {
 public:
  explicit ConfigureConnectionControlPoint(ControlPoint* point);
  ConfigureConnectionControlPoint(const ConfigureConnectionControlPoint&) = default;

  ControlPoint* GetControlPoint() const;
  void CopyToArray(ConfigureConnectionArray* array) const override;

 private:
  bool FindOnProfileCurve(const SLBUtils& kernel, Tag curve, Vec& position) const override;
};

// An interpolation point of a B-curve profile.
class ConfigureConnectionInterpolationPoint final : public ConfigureConnectionCurvePoint {
 public:
  explicit ConfigureConnectionInterpolationPoint(InterpolationPoint* point);
  ConfigureConnectionInterpolationPoint(const ConfigureConnectionInterpolationPoint&) = default;

  InterpolationPoint* GetInterpolationPoint() const;
  void CopyToArray(ConfigureConnectionArray* array) const override;

 private:
  bool FindOnProfileCurve(const SLBUtils& kernel, Tag curve, Vec& position) const override;
};

// The members of an identical equivalence class, which take one change. The members are fixed
// when the connection is made and do not include the class's head reference.
class ConfigureConnectionIdenticalEC final : public NewConfigureConnection {
 public:
  explicit ConfigureConnectionIdenticalEC(EquivalenceClass* equivalenceClass);
  ConfigureConnectionIdenticalEC(const ConfigureConnectionIdenticalEC&) = default;

  EquivalenceClass* GetEquivalentClass() const { return class_; }
  std::vector<Tag> GetMemberEntities() const { return members_; }
  void SetMemberEntities(const std::vector<Tag>& members) { members_ = members; }
  // The entity of the class's head reference; the null tag without one.
  Tag GetHeadEntity() const;

  // The operations that an evaluate operation on the class gives its members. The face changer
  // calls it for a pure connection that is not yet used in the toolkit propagation.
  void GYXPropagationForEvaluateOperation(FaceChanger& changer, std::vector<Tag>& newFaces,
                                          std::vector<GYXFaceChangeOperationData*>& newOperations,
                                          ConfigureConnectionArray& connections,
                                          FaceGroups& equivalentFaces,
                                          FaceGroups& dependentFaces) const;

  void GetConnectionEntities(std::vector<Tag>& entities) const override;
  void GetAllMasterFaces(std::vector<Tag>& faces) const override { GetConnectionEntities(faces); }
  void ConfigureConnectionGYXPropagationWithoutDependentOperations(
      FaceChanger& changer, Tag face, GYXFaceChangeOperationData* operation,
      std::vector<Tag>& newFaces, std::vector<GYXFaceChangeOperationData*>& newOperations,
      ConfigureConnectionArray& connections, FaceGroups& equivalentFaces,
      FaceGroups& dependentFaces) const override;
  bool ConfigureConnectionGetNextSteps(Tag entity, std::vector<Tag>& nextEntities,
                                       ConfigureManager2* manager) const override;
  bool ConfigureConnectionIsConfigured(Solver* solver) const override;
  bool IsRelaxed(Interaction*) const override { return false; }
  bool IsSupportedForPathEvaluation() const override { return true; }
  bool IsFullyDefiningConnection() const override { return true; }
  // Whether a pending evaluate operation targets the class; worked out once.
  bool IsOperationConnection(Interaction* interaction) const override;
  bool IsRedundancySearchConnection() const override { return false; }
  void CopyToArray(ConfigureConnectionArray* array) const override;

 private:
  EquivalenceClass* class_ = nullptr;
  std::vector<Tag> members_;
};

// The two faces of a mirror symmetry pair: a change of one is mirrored onto the other.
class ConfigureConnectionMirrorSymmetryPair final : public NewConfigureConnection {
 public:
  using SymmetryPair = std::pair<Mirror*, std::pair<Reference*, Reference*>>;

  explicit ConfigureConnectionMirrorSymmetryPair(const SymmetryPair& pair);
  ConfigureConnectionMirrorSymmetryPair(const ConfigureConnectionMirrorSymmetryPair&) = default;

  // The array's key for the connection.
  SymmetryPair GetSymmetryPair() const { return {mirror_, {first_, second_}}; }
  void GetPairEntities(Tag& first, Tag& second) const;
  // The origin and normal of the mirror's plane; false, with both unchanged, when it has none.
  bool GetMirrorPlane(Vec& point, Dir& normal) const;

  void GetConnectionEntities(std::vector<Tag>& entities) const override;
  void GetAllMasterFaces(std::vector<Tag>& faces) const override { GetConnectionEntities(faces); }
  void ConfigureConnectionGYXPropagationWithoutDependentOperations(
      FaceChanger& changer, Tag face, GYXFaceChangeOperationData* operation,
      std::vector<Tag>& newFaces, std::vector<GYXFaceChangeOperationData*>& newOperations,
      ConfigureConnectionArray& connections, FaceGroups& equivalentFaces,
      FaceGroups& dependentFaces) const override;
  bool ConfigureConnectionGetNextSteps(Tag entity, std::vector<Tag>& nextEntities,
                                       ConfigureManager2* manager) const override;
  bool ConfigureConnectionIsConfigured(Solver* solver) const override;
  bool IsRelaxed(Interaction*) const override { return false; }
  bool IsSupportedForPathEvaluation() const override { return true; }
  bool IsFullyDefiningConnection() const override { return true; }
  bool IsOperationConnection(Interaction*) const override { return false; }
  bool IsRedundancySearchConnection() const override { return true; }
  void CopyToArray(ConfigureConnectionArray* array) const override;

 private:
  Mirror* mirror_ = nullptr;
  Reference* first_ = nullptr;
  Reference* second_ = nullptr;
};

// The two sides of an offset relation whose distance the toolkit keeps. Only the first two
// entities take part in the walks and the propagation.
class ConfigureConnectionOffsetRelation final : public NewConfigureConnection {
 public:
  explicit ConfigureConnectionOffsetRelation(Relation* relation);
  ConfigureConnectionOffsetRelation(const ConfigureConnectionOffsetRelation&) = default;

  Relation* GetRelation() const { return relation_; }
  // For a copy that names the faces swept from profile edges in place of the edges.
  void SetEntities(const std::vector<Tag>& entities) { entities_ = entities; }

  // The dependent offset that a new value of the relation gives the toolkit. The face changer
  // calls it once per offset relation that an evaluate operation changes, with the faces that it
  // changes itself; false fails the face changer's step.
  bool GYXPropagationForValueChange(Interaction* interaction, FaceChanger* changer, double newValue,
                                    FaceGroups& equivalentFaces, FaceGroups& dependentFaces,
                                    const std::set<Tag>& faces) const;
  // The toolkit's alignment (0 or 1) and the signed offset for the new value between `first` and
  // `second`.
  bool ComputeAlignmentAndOffset(int& alignment, double& offset, double newValue, Tag first,
                                 Tag second) const;
  // Re-expresses an offset between the classes' heads as one between their given members.
  bool ConvertOffsetBetweenRepresentativeMembers(int alignment, double offset, Tag first,
                                                 Tag second, int& newAlignment,
                                                 double& newOffset) const;

  void GetConnectionEntities(std::vector<Tag>& entities) const override;
  void GetAllMasterFaces(std::vector<Tag>& faces) const override { GetConnectionEntities(faces); }
  void ConfigureConnectionGYXPropagationWithoutDependentOperations(
      FaceChanger& changer, Tag face, GYXFaceChangeOperationData* operation,
      std::vector<Tag>& newFaces, std::vector<GYXFaceChangeOperationData*>& newOperations,
      ConfigureConnectionArray& connections, FaceGroups& equivalentFaces,
      FaceGroups& dependentFaces) const override;
  bool ConfigureConnectionGetNextSteps(Tag entity, std::vector<Tag>& nextEntities,
                                       ConfigureManager2* manager) const override;
  bool ConfigureConnectionIsConfigured(Solver* solver) const override;
  // Whether the interaction holds the relation as relaxed found data.
  bool IsRelaxed(Interaction* interaction) const override;
  bool IsSupportedForPathEvaluation() const override { return true; }
  bool IsFullyDefiningConnection() const override { return true; }
  // Whether a pending evaluate operation targets or matches the relation; worked out once.
  bool IsOperationConnection(Interaction* interaction) const override;
  bool IsRedundancySearchConnection() const override { return false; }
  void CopyToArray(ConfigureConnectionArray* array) const override;

 private:
  Relation* relation_ = nullptr;
  std::vector<Tag> entities_;  // One per reference of the relation, in its order.
};

// One edge that a scale operation changes.
class ConfigureConnectionScaledEdge final : public NewConfigureConnection {
 public:
  explicit ConfigureConnectionScaledEdge(Tag edge)
      : NewConfigureConnection(ConfigureConnectionTypeScaledEdge), edge_(edge) {}
  ConfigureConnectionScaledEdge(const ConfigureConnectionScaledEdge&) = default;

  Tag GetEdge() const { return edge_; }

  void GetConnectionEntities(std::vector<Tag>& entities) const override {
    entities.push_back(edge_);
  }
  void GetAllMasterFaces(std::vector<Tag>& faces) const override { faces.push_back(edge_); }
  void ConfigureConnectionGYXPropagationWithoutDependentOperations(
      FaceChanger&, Tag, GYXFaceChangeOperationData*, std::vector<Tag>&,
      std::vector<GYXFaceChangeOperationData*>&, ConfigureConnectionArray&, FaceGroups&,
      FaceGroups&) const override {}
  // The edge, whatever the entity.
  bool ConfigureConnectionGetNextSteps(Tag, std::vector<Tag>& nextEntities,
                                       ConfigureManager2*) const override {
    nextEntities.push_back(edge_);
    return true;
  }
  bool ConfigureConnectionIsConfigured(Solver* solver) const override;
  bool IsRelaxed(Interaction*) const override { return false; }
  bool IsSupportedForPathEvaluation() const override { return true; }
  bool IsFullyDefiningConnection() const override { return true; }
  bool IsOperationConnection(Interaction*) const override { return true; }
  bool IsRedundancySearchConnection() const override { return false; }
  void CopyToArray(ConfigureConnectionArray* array) const override;

 private:
  Tag edge_ = kNullTag;
};

}  // namespace ZELMOUNIT017
