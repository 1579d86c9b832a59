#pragma once

// The sheet-metal facts of the behaviour graph: a plate with its layer faces, thickness faces and
// heal planes; a connector (the joint of two plates) with its coordinate system, bend
// construction and heal planes; the faces of a contour flange by column and row; and the faces of
// a corner by row and face type. All are completed by all.

#include <cstdint>
#include <utility>
#include <vector>

#include "configure/behaviour_graph/behaviour_graph_object.h"
#include "foundation/api_enums.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class ContourFlange;
class CoordinateSystem;
class Corner;

class BehaviourGraphPlate : public BehaviourGraphObjectCompletedByAll {
 public:
  enum BehaviourGraphThicknessFaceRigidity : int {
    BehaviourGraphThicknessFaceRigid = 0,
    BehaviourGraphThicknessFaceNonRigid = 1,
    BehaviourGraphThicknessFaceUnknownRigidity = 2,
  };

  // The thickness faces start as non-rigid ones.
  BehaviourGraphPlate(BehaviourGraph* graph, Tag plate, const std::vector<BehaviourNode*>& layers,
                      const std::vector<BehaviourNode*>& thicknessFaces,
                      const std::vector<BehaviourNode*>& healPlanes);

  void BFSReset() override;
  BehaviourGraphObjectType GetObjectType() const override { return BehaviourGraphObjectTypePlate; }
  int DebugGetAllConnectedNodes(std::vector<BehaviourNode*>& nodes) override;
  void DebugGetString(std::string& text) override;
  std::uint64_t CountAllConnectedNodes() const override;
  // A rigid thickness face or a layer face moves the other layers and rigid faces with it; any
  // other thickness face or heal plane is one step from the layers.
  int GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) override;

  // Moves the face into the set of the rigidity and registers the plate with it once more. Any
  // other value leaves the face in no set.
  void UpdateThicknessFaceRigidity(BehaviourNode* face,
                                   BehaviourGraphThicknessFaceRigidity rigidity);
  // Neither registers nor resets: the plane counts from the next reset.
  void AddHealPlane(BehaviourNode* healPlane);
  // The least depth of the layer and rigid thickness faces the search took out of its queue.
  int GetDepthForARuleOnThisObject();

  Tag GetPlateTag() const { return plate_; }
  const std::vector<BehaviourNode*>& GetLayerFaces() const { return layers_; }
  const std::vector<BehaviourNode*>& GetHealPlaneGeoms() const { return healPlanes_; }

 private:
  Tag plate_;
  std::vector<BehaviourNode*> layers_;
  BehaviourNodeSet rigid_;
  BehaviourNodeSet nonRigid_;
  BehaviourNodeSet unknownRigidity_;
  std::vector<BehaviourNode*> healPlanes_;
  bool plateRuleDepthKnown_ = false;
  int plateRuleDepth_ = -1;
};

class BehaviourGraphConnector : public BehaviourGraphObjectCompletedByAll {
 public:
  BehaviourGraphConnector(BehaviourGraph* graph, Tag connector,
                          const std::vector<BehaviourNode*>& plateFaces,
                          const std::vector<BehaviourNode*>& csysGeoms,
                          const std::vector<BehaviourNode*>& bendGeoms,
                          const std::vector<BehaviourNode*>& healPlaneGeoms,
                          bool bendRadiusLinkedToAxisOffset, CoordinateSystem* csys);

  BehaviourGraphObjectType GetObjectType() const override {
    return BehaviourGraphObjectTypeConnector;
  }
  int DebugGetAllConnectedNodes(std::vector<BehaviourNode*>& nodes) override;
  void DebugGetString(std::string& text) override;
  std::uint64_t CountAllConnectedNodes() const override;
  // Appends: which groups the arrival releases, and how far, depends on the group of the arriving
  // node and on whether the bend radius is linked to the axis offset.
  int GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) override;

  // Replaces the lists, the flag and the coordinate system; registers nothing, resets nothing.
  void UpdateConnector(const std::vector<BehaviourNode*>& plateFaces,
                       const std::vector<BehaviourNode*>& csysGeoms,
                       const std::vector<BehaviourNode*>& bendGeoms,
                       const std::vector<BehaviourNode*>& healPlaneGeoms,
                       bool bendRadiusLinkedToAxisOffset, CoordinateSystem* csys);

  Tag GetConnectorTag() const { return connector_; }
  CoordinateSystem* GetCoordinateSystem() const { return csys_; }
  const std::vector<BehaviourNode*>& GetPlateFaces() const { return plateFaces_; }
  const std::vector<BehaviourNode*>& GetCSysGeoms() const { return csysGeoms_; }
  const std::vector<BehaviourNode*>& GetBendConstructionGeoms() const { return bendGeoms_; }
  const std::vector<BehaviourNode*>& GetHealPlaneGeoms() const { return healPlaneGeoms_; }
  bool GetBendRadiusLinkedToAxisOffset() const { return linked_; }

 private:
  Tag connector_;
  CoordinateSystem* csys_;  // Not owned; may be null.
  std::vector<BehaviourNode*> plateFaces_;
  std::vector<BehaviourNode*> csysGeoms_;
  std::vector<BehaviourNode*> bendGeoms_;
  std::vector<BehaviourNode*> healPlaneGeoms_;
  bool linked_;
};

class BehaviourGraphContourFlange : public BehaviourGraphObjectCompletedByAll {
 public:
  // Column first, then row; row -1 is a column's base plate.
  using Positions = BehaviourNodeMap<std::pair<std::int32_t, std::int32_t>>;

  BehaviourGraphContourFlange(BehaviourGraph* graph, ContourFlange* flange,
                              const Positions& positions, ContourFlangeEditType editType);

  BehaviourGraphObjectType GetObjectType() const override {
    return BehaviourGraphObjectTypeContourFlange;
  }
  int DebugGetAllConnectedNodes(std::vector<BehaviourNode*>& nodes) override;
  void DebugGetString(std::string& text) override;
  std::uint64_t CountAllConnectedNodes() const override { return faces_.size(); }
  // Appends the faces of the arriving face's row, column or whole flange, by the edit type, at 0.
  int GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) override;
  // Each row, column or the whole flange goes out once a search.
  int ReleaseNodesInSearch(BehaviourNode* arriving, ReleasedNodes& released) override;
  void BFSReset() override;

  // A face already placed keeps its first position.
  void AddContourFlangeFaceNodes(const Positions& positions);

  ContourFlange* GetContourFlange() const { return flange_; }
  ContourFlangeEditType GetEditType() const { return editType_; }
  const BehaviourNodeSet& GetFaceNodes() const { return faces_; }

 private:
  BehaviourNodeSet faces_;
  ContourFlange* flange_;  // Not owned.
  Positions positions_;
  ContourFlangeEditType editType_;
  ReleasedGroups releasedGroups_;
};

class BehaviourGraphGeneralCorner : public BehaviourGraphObjectCompletedByAll {
 public:
  // A row's plate layer faces are of type 0, its other faces of type 1.
  enum FaceType : int { FaceTypePlateLayer = 0, FaceTypeOther = 1 };

  BehaviourGraphGeneralCorner(BehaviourGraph* graph, const std::pair<Corner*, std::int32_t>& row,
                              const std::vector<BehaviourNode*>& plateLayerFaces,
                              const std::vector<BehaviourNode*>& otherFaces);

  BehaviourGraphObjectType GetObjectType() const override {
    return BehaviourGraphObjectTypeGeneralCorner;
  }
  int DebugGetAllConnectedNodes(std::vector<BehaviourNode*>& nodes) override;
  void DebugGetString(std::string& text) override;
  std::uint64_t CountAllConnectedNodes() const override { return rows_.size(); }
  // Appends the faces of the arriving face's row: at 0 those of its type, at 1 the others.
  int GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) override;

  // Sets the row of each face (a later row wins); a face of an unknown type joins no set.
  void AddGeneralCornerFaceNodes(std::int32_t row, const std::vector<BehaviourNode*>& faces,
                                 FaceType type);
  // 1 for a face of the other type, else 0.
  FaceType GetFaceType(BehaviourNode* face) const;
  Corner* GetCorner() const { return corner_; }

 private:
  Corner* corner_;  // Not owned.
  BehaviourNodeMap<std::int32_t> rows_;
  BehaviourNodeSet plateLayerFaces_;
  BehaviourNodeSet otherFaces_;
};

}  // namespace ZELMOUNIT017
