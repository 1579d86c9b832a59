#pragma once

// A slotdog: a closed band of four faces in which two plane connectors join two cylindrical or
// two conical axial ends, each connector touching each end along a straight tangent edge. The
// two connectors stand on side 0 and side 1; faces coplanar with a side may join it later. The
// record is a plain value holding kernel tags only; only the slotdog finder makes and grows it.

#include <cstddef>
#include <map>
#include <set>
#include <vector>

#include "foundation/tag.h"
#include "foundation/vec.h"

namespace ZELMOUNIT017 {

class Interaction;
class SlotdogConnectorGroups;

class Slotdog {
 public:
  // Identifier -1 and nothing else: a record to be filled by assignment.
  Slotdog() = default;
  // Connector 0 goes on side 0 and connector 1 on side 1. The points and directions belong to the
  // tangent edges (connector 0, end 0), (connector 0, end 1), (connector 1, end 0),
  // (connector 1, end 1), in that order.
  Slotdog(int id, Tag axialEnd0, Tag axialEnd1, Tag connector0, Tag connector1,
          const std::vector<Tag>& tangentEdges, const std::vector<Vec>& edgePoints,
          const std::vector<Dir>& edgeDirections);

  // The number the finder gave the record; its index in the finder's store.
  int GetId() const { return id_; }
  const std::vector<Tag>& GetAxialEnds() const { return axialEnds_; }
  bool TestIsFaceAxialEnd(Tag face) const { return axialEndSet_.contains(face); }
  bool TestIsFaceConnector(Tag face) const { return connectorSides_.contains(face); }
  // Appends the connectors, in ascending tag order, to the list of their side. Neither list is
  // emptied first.
  void GetPlaneConnectors(std::vector<Tag>& firstSide, std::vector<Tag>& secondSide) const;
  // The edges along which a plane connector touches an end, in the order they were added.
  const std::vector<Tag>& GetTangentEdges() const { return tangentEdges_; }
  // Replaces the lists by the tangent edges and the point and outward direction at each of the
  // four edges of the band that made the record. A direction lies in its connector's plane, is
  // perpendicular to the end's axis and points out of the connector across the edge.
  void GetTangentEdgeEndData(std::vector<Tag>& edges, std::vector<Vec>& points,
                             std::vector<Dir>& directions) const;
  // Replaces the list by the ends, then the connectors, and returns its size.
  std::size_t GetAllFaces(std::vector<Tag>& faces) const;
  // Whether the two sides' planes are parallel (the outward directions at end 0 are).
  bool HasParallelConnectors() const;

  // ---- Growth, for the finder ----

  // 0 or 1 for a connector, or for a plane that lies in the plane of side 0 or 1; else -1.
  int GetConnectorSide(Tag face) const;
  // Puts each face on the side whose plane it shares; false, with nothing changed, unless they
  // fall on two different sides.
  bool AddConnectorPair(Tag connector0, Tag connector1);
  // Whether a newly found band with these two ends is this slotdog. When it is and brings new
  // connectors, they join their sides where they can and its new tangent edges are taken over.
  bool MatchAndMerge(Tag axialEnd0, Tag axialEnd1, Tag connector0, Tag connector1,
                     const std::vector<Tag>& tangentEdges);
  // Adds the faces found coplanar with either side's first connector, with their tangent edges.
  // A second call with the same groups adds nothing.
  void AddConnectorGroups(const SlotdogConnectorGroups& groups);

  // The tangent edges of the band (p0, p1, a0, a1) with a point and an outward direction at
  // each, appended in the order (p0, a0), (p0, a1), (p1, a0), (p1, a1). False unless each plane
  // meets each end tangentially and every tangent edge is precise.
  static bool ComputeTangentGeometry(Interaction* interaction, Tag p0, Tag p1, Tag a0, Tag a1,
                                     std::vector<Tag>& tangentEdges, std::vector<Vec>& edgePoints,
                                     std::vector<Dir>& edgeDirections);

 private:
  // Records the face on the side unless it has one; true when it was new.
  bool RecordConnector(Tag face, int side);
  void AddTangentEdge(Tag edge);

  std::vector<Tag> axialEnds_;
  std::vector<Tag> planeConnectors_;
  std::set<Tag> axialEndSet_;
  std::map<Tag, int> connectorSides_;
  int id_ = -1;
  std::vector<Tag> tangentEdges_;
  std::set<Tag> tangentEdgeSet_;
  std::vector<Vec> edgePoints_;
  std::vector<Dir> edgeDirections_;
};

}  // namespace ZELMOUNIT017
