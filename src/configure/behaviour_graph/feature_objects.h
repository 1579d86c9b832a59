#pragma once

// The behaviour-graph objects of features, topology and sections: a blend and its other faces; an
// entity and those topologically related to it; the edges and vertices of a loop; an offset curve
// and its base; a rigid procedural feature and the coordinate system that places it; a section
// entity with its sources and plane; a slotdog's faces and plane connectors; and the test object,
// whose pairs and depths a test gives by hand. All are completed by all.

#include <cstdint>
#include <map>
#include <vector>

#include "configure/behaviour_graph/behaviour_graph_object.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class CoordinateSystem;
class Loop;
class Slotdog;

class BehaviourGraphBlend : public BehaviourGraphObjectCompletedByAll {
 public:
  BehaviourGraphBlend(BehaviourGraph* graph, BehaviourNode* blend,
                      const std::vector<BehaviourNode*>& otherFaces);

  BehaviourGraphObjectType GetObjectType() const override { return BehaviourGraphObjectTypeBlend; }
  int DebugGetAllConnectedNodes(std::vector<BehaviourNode*>& nodes) override;
  void DebugGetString(std::string& text) override;
  std::uint64_t CountAllConnectedNodes() const override { return otherFaces_.size() + 1; }
  // The blend and each other face are a step apart.
  int GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) override;

  BehaviourNode* GetBlendNode() const { return blend_; }

 private:
  BehaviourNode* blend_;
  std::vector<BehaviourNode*> otherFaces_;
};

// An entity (the centre) and the entities related to it; a related node marked zero-depth moves
// at the centre's depth, any other one step away.
class BehaviourGraphTopological : public BehaviourGraphObjectCompletedByAll {
 public:
  BehaviourGraphTopological(BehaviourGraph* graph, BehaviourNode* centre,
                            const std::vector<BehaviourNode*>& related,
                            const BehaviourNodeSet& zeroDepth);

  BehaviourGraphObjectType GetObjectType() const override {
    return BehaviourGraphObjectTypeTopological;
  }
  int DebugGetAllConnectedNodes(std::vector<BehaviourNode*>& nodes) override;
  void DebugGetString(std::string& text) override;
  std::uint64_t CountAllConnectedNodes() const override { return related_.size() + 1; }
  int GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) override;

  // The centre's depth once the search has taken it out of its queue; -1 before.
  int GetDepthForARuleOnThisObject() const;
  BehaviourNode* TestGetTopolNode() const { return centre_; }
  const std::vector<BehaviourNode*>& GetRelatedNodes() const { return related_; }

 private:
  BehaviourNode* centre_;
  std::vector<BehaviourNode*> related_;
  BehaviourNodeSet zeroDepth_;
};

// The edges of a loop in loop order; entry i of the vertex lists is the first and the second
// vertex of edge i. The vertex lists may be shorter than the edges: missing vertices are left out.
class BehaviourGraphLoop : public BehaviourGraphObjectCompletedByAll {
 public:
  BehaviourGraphLoop(BehaviourGraph* graph, Loop* loop, const std::vector<BehaviourNode*>& edges,
                     const std::vector<BehaviourNode*>& startVertices,
                     const std::vector<BehaviourNode*>& endVertices, bool closed);

  BehaviourGraphObjectType GetObjectType() const override { return BehaviourGraphObjectTypeLoop; }
  int DebugGetAllConnectedNodes(std::vector<BehaviourNode*>& nodes) override;
  void DebugGetString(std::string& text) override;
  std::uint64_t CountAllConnectedNodes() const override;
  // Appends: an edge releases its vertices a step away; a vertex its edges a step away and the
  // vertex it meets at the same depth.
  int GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) override;

  Loop* GetLoop() const { return loop_; }

 private:
  Loop* loop_;  // Not owned.
  std::vector<BehaviourNode*> edges_;
  std::vector<BehaviourNode*> startVertices_;
  std::vector<BehaviourNode*> endVertices_;
  bool closed_;
  BehaviourNodeMap<int> edgeIndex_;
  BehaviourNodeMap<int> startIndex_;
  BehaviourNodeMap<int> endIndex_;
};

class BehaviourGraphOffsetCurve : public BehaviourGraphObjectCompletedByAll {
 public:
  BehaviourGraphOffsetCurve(BehaviourGraph* graph, BehaviourNode* base, BehaviourNode* curve);

  BehaviourGraphObjectType GetObjectType() const override {
    return BehaviourGraphObjectTypeOffsetCurve;
  }
  // Appends.
  int DebugGetAllConnectedNodes(std::vector<BehaviourNode*>& nodes) override;
  // Replaces the text with the curve's kernel description.
  void DebugGetString(std::string& text) override;
  std::uint64_t CountAllConnectedNodes() const override { return 2; }
  int GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) override;

 private:
  BehaviourNode* base_;
  BehaviourNode* curve_;
};

// A rigid procedural feature: its own nodes move together, its unders one step away.
class BehaviourGraphRPF : public BehaviourGraphObjectCompletedByAll {
 public:
  BehaviourGraphRPF(BehaviourGraph* graph, Tag feature, const BehaviourNodeSet& featureNodes,
                    const BehaviourNodeSet& underNodes);

  BehaviourGraphObjectType GetObjectType() const override { return BehaviourGraphObjectTypeRPF; }
  int DebugGetAllConnectedNodes(std::vector<BehaviourNode*>& nodes) override;
  void DebugGetString(std::string& text) override;
  std::uint64_t CountAllConnectedNodes() const override;
  int GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) override;
  // The feature's nodes and its unders go out once a search at each weight.
  int ReleaseNodesInSearch(BehaviourNode* arriving, ReleasedNodes& released) override;
  void BFSReset() override;

  Tag GetFeatureTag() const { return feature_; }

 private:
  Tag feature_;
  BehaviourNodeSet featureNodes_;
  BehaviourNodeSet underNodes_;
  ReleasedGroups releasedGroups_;
};

// The coordinate system that places a rigid procedural feature: its origin and axes, which move
// together when the system is rigid to the feature and are a step apart otherwise.
class BehaviourGraphRPFCsys : public BehaviourGraphObjectCompletedByAll {
 public:
  // Any axis node may be null.
  BehaviourGraphRPFCsys(BehaviourGraph* graph, Tag feature, CoordinateSystem* csys,
                        BehaviourNode* origin, BehaviourNode* xAxis, BehaviourNode* yAxis,
                        BehaviourNode* zAxis);

  BehaviourGraphObjectType GetObjectType() const override {
    return BehaviourGraphObjectTypeRPFCsys;
  }
  // Appends.
  int DebugGetAllConnectedNodes(std::vector<BehaviourNode*>& nodes) override;
  void DebugGetString(std::string& text) override;
  std::uint64_t CountAllConnectedNodes() const override { return axes_.size() + 1; }
  // Appends.
  int GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) override;

  Tag GetFeatureTag() const { return feature_; }
  CoordinateSystem* GetCoordinateSystem() const { return csys_; }
  BehaviourNode* GetOriginNode() const { return origin_; }
  BehaviourNode* GetXAxisNode() const { return xAxis_; }
  BehaviourNode* GetYAxisNode() const { return yAxis_; }
  BehaviourNode* GetZAxisNode() const { return zAxis_; }
  const BehaviourNodeSet& GetAxisNodes() const { return axes_; }

 private:
  Tag feature_;
  CoordinateSystem* csys_;  // Not owned; may be null.
  BehaviourNode* origin_;
  BehaviourNode* xAxis_;
  BehaviourNode* yAxis_;
  BehaviourNode* zAxis_;
  BehaviourNodeSet axes_;
};

// An entity of a section, the entities it was cut from, and the section's plane.
class BehaviourGraphSectionCluster : public BehaviourGraphObjectCompletedByAll {
 public:
  BehaviourGraphSectionCluster(BehaviourGraph* graph, BehaviourNode* cluster,
                               const std::vector<BehaviourNode*>& sources, BehaviourNode* plane);

  BehaviourGraphObjectType GetObjectType() const override {
    return BehaviourGraphObjectTypeSectionCluster;
  }
  int DebugGetAllConnectedNodes(std::vector<BehaviourNode*>& nodes) override;
  void DebugGetString(std::string& text) override;
  std::uint64_t CountAllConnectedNodes() const override { return sources_.size() + 2; }
  int GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) override;

 private:
  BehaviourNode* cluster_;
  std::vector<BehaviourNode*> sources_;
  BehaviourNode* plane_;
};

// A slotdog: its first two faces (two steps apart), and the plane connectors of its two sides.
class BehaviourGraphSlotdog : public BehaviourGraphObjectCompletedByAll {
 public:
  // Needs at least two faces.
  BehaviourGraphSlotdog(BehaviourGraph* graph, const std::vector<BehaviourNode*>& faces,
                        const std::vector<BehaviourNode*>& firstConnectors,
                        const std::vector<BehaviourNode*>& secondConnectors,
                        const Slotdog& slotdog);

  BehaviourGraphObjectType GetObjectType() const override {
    return BehaviourGraphObjectTypeSlotdog;
  }
  // Appends.
  int DebugGetAllConnectedNodes(std::vector<BehaviourNode*>& nodes) override;
  void DebugGetString(std::string& text) override;
  std::uint64_t CountAllConnectedNodes() const override;
  // Appends.
  int GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) override;

  // The slotdog's position in the finder's list of slotdogs.
  int GetSlotdogIndex() const { return index_; }

 private:
  std::vector<BehaviourNode*> faces_;
  std::vector<BehaviourNode*> firstConnectors_;
  std::vector<BehaviourNode*> secondConnectors_;
  int index_;
};

// Pairs of nodes at depths a test gives; made only by the test surface.
class BehaviourGraphTestObject : public BehaviourGraphObjectCompletedByAll {
 public:
  BehaviourGraphTestObject(BehaviourGraph* graph, const std::vector<BehaviourNode*>& nodes);

  BehaviourGraphObjectType GetObjectType() const override {
    return BehaviourGraphObjectTypeTestObject;
  }
  // Lists nothing and answers 0.
  int DebugGetAllConnectedNodes(std::vector<BehaviourNode*>& nodes) override;
  void DebugGetString(std::string& text) override;
  std::uint64_t CountAllConnectedNodes() const override { return pairs_.size(); }
  int GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) override;

  // Each releases the other at the depth.
  void AddSymmetricNodeNodeDistance(BehaviourNode* a, BehaviourNode* b, std::int32_t depth);

 private:
  BehaviourNodeMap<ReleasedNodes> pairs_;
};

}  // namespace ZELMOUNIT017
