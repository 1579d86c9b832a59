// The slotdog record: its faces and sides, and how bands found later join it.

#include "features/slotdog.h"

#include "features/slotdog_finder.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

namespace {

// Compares the planes by location and normal alone, so faces that share no edge still count as one
// side when a single plane holds both.
bool ArePlanesOfFacesCoincident(Tag face, Tag other) {
  const SLBUtils utils;
  Vec faceLocation;
  Dir faceNormal;
  Vec otherLocation;
  Dir otherNormal;
  utils.GetGeometryData(face, {.position = &faceLocation, .direction = &faceNormal});
  utils.GetGeometryData(other, {.position = &otherLocation, .direction = &otherNormal});
  return ArePlanesCoincident(otherLocation, otherNormal, faceLocation, faceNormal);
}

}  // namespace

Slotdog::Slotdog(int id, Tag axialEnd0, Tag axialEnd1, Tag connector0, Tag connector1,
                 const std::vector<Tag>& tangentEdges, const std::vector<Vec>& edgePoints,
                 const std::vector<Dir>& edgeDirections)
    : id_(id), edgePoints_(edgePoints), edgeDirections_(edgeDirections) {
  // Equal ends are stored once, leaving one entry. The finder passes distinct faces, and it relies
  // on two entries when it reads ends.at(1).
  for (Tag end : {axialEnd0, axialEnd1}) {
    if (axialEndSet_.insert(end).second) axialEnds_.push_back(end);
  }
  connectorSides_[connector0] = 0;
  connectorSides_[connector1] = 1;
  // Entries 0 and 1 remain the founding connectors of sides 0 and 1, because later faces are only
  // appended. GetConnectorSide and AddConnectorGroups use them as the reference for their side.
  planeConnectors_ = {connector0, connector1};
  for (Tag edge : tangentEdges) {
    tangentEdges_.push_back(edge);
    tangentEdgeSet_.insert(edge);
  }
}

void Slotdog::GetPlaneConnectors(std::vector<Tag>& firstSide, std::vector<Tag>& secondSide) const {
  for (const auto& [face, side] : connectorSides_) {
    (side == 0 ? firstSide : secondSide).push_back(face);
  }
}

void Slotdog::GetTangentEdgeEndData(std::vector<Tag>& edges, std::vector<Vec>& points,
                                    std::vector<Dir>& directions) const {
  edges = tangentEdges_;
  points = edgePoints_;
  directions = edgeDirections_;
}

std::size_t Slotdog::GetAllFaces(std::vector<Tag>& faces) const {
  faces = axialEnds_;
  faces.insert(faces.end(), planeConnectors_.begin(), planeConnectors_.end());
  return faces.size();
}

// Entries 0 and 2 belong to connector 0 and connector 1 at the same end. A default record has no
// directions, so at() throws.
bool Slotdog::HasParallelConnectors() const {
  return edgeDirections_.at(0).IsParallel(edgeDirections_.at(2));
}

int Slotdog::GetConnectorSide(Tag face) const {
  if (const auto found = connectorSides_.find(face); found != connectorSides_.end()) {
    return found->second;
  }
  // Side 0 is tried first, so it wins if a plane matches both.
  if (ArePlanesOfFacesCoincident(face, planeConnectors_.at(0))) return 0;
  if (ArePlanesOfFacesCoincident(face, planeConnectors_.at(1))) return 1;
  return -1;
}

bool Slotdog::RecordConnector(Tag face, int side) {
  if (!connectorSides_.emplace(face, side).second) return false;
  planeConnectors_.push_back(face);
  return true;
}

void Slotdog::AddTangentEdge(Tag edge) {
  if (tangentEdgeSet_.insert(edge).second) tangentEdges_.push_back(edge);
}

// Both sides are settled before either face is recorded, so a refusal leaves no half-added pair.
// Sides 1 and 0 are accepted as readily as 0 and 1; 0 and 0, or a -1, are refused.
bool Slotdog::AddConnectorPair(Tag connector0, Tag connector1) {
  const int side0 = GetConnectorSide(connector0);
  const int side1 = GetConnectorSide(connector1);
  if (side0 < 0 || side1 < 0 || side0 == side1) return false;
  RecordConnector(connector0, side0);
  RecordConnector(connector1, side1);
  return true;
}

bool Slotdog::MatchAndMerge(Tag axialEnd0, Tag axialEnd1, Tag connector0, Tag connector1,
                            const std::vector<Tag>& tangentEdges) {
  if (!TestIsFaceAxialEnd(axialEnd0) || !TestIsFaceAxialEnd(axialEnd1)) return false;
  if (TestIsFaceConnector(connector0) && TestIsFaceConnector(connector1)) return true;
  // A band with these ends is this slotdog even when its planes find no side.
  AddConnectorPair(connector0, connector1);
  // Only the edge list grows. Points and directions stay those of the founding band, so four new
  // edges make eight edges beside four points, and the lists no longer match index by index.
  for (Tag edge : tangentEdges) AddTangentEdge(edge);
  return true;
}

void Slotdog::AddConnectorGroups(const SlotdogConnectorGroups& groups) {
  for (int side : {0, 1}) {
    const SlotdogConnectorGroups::Group* group = groups.GetGroupOfFace(planeConnectors_.at(side));
    if (!group) continue;
    for (Tag face : *group) {
      // A face that already has a side keeps it, and its edges are skipped with it.
      if (!RecordConnector(face, side)) continue;
      if (const std::vector<Tag>* edges = groups.GetFaceEdges(face)) {
        for (Tag edge : *edges) AddTangentEdge(edge);
      }
    }
  }
}

}  // namespace ZELMOUNIT017
