// Chamfers of a wireframe profile: a short line edge that cuts the corner between two other line
// edges. The finder keeps the stage at which the last test stopped.

#include <numbers>

#include "features/chamfer_finder.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

using Tags = ChamferFinder::Tags;
using Stage = EdgeIsChamferFailCondition;

struct Line {
  Vec point;
  Dir direction;
};

bool LineOf(const SLBUtils& utils, Tag edge, Line& line) {
  return utils.GetGeometryData(edge, {.position = &line.point, .direction = &line.direction}) ==
         EntityClass::kLine;
}

// The other edge at a vertex that has exactly two.
Tag OtherEdgeAt(const SLBUtils& utils, Tag edge, Tag vertex) {
  Tags others;
  utils.VertexGetOtherEdges(edge, vertex, others);
  return others.size() == 1 ? others.front() : kNullTag;
}

// The vertex of the edge that is not `near`; null unless there is exactly one.
Tag FarVertex(const SLBUtils& utils, Tag edge, Tag near) {
  Tags vertices;
  utils.GetEdgeVertices(edge, vertices);
  std::erase(vertices, kNullTag);
  std::erase(vertices, near);
  return vertices.size() == 1 ? vertices.front() : kNullTag;
}

}  // namespace

bool ChamferFinder::EdgeIsChamfer(Version /*version*/, Tag edge, ChamferType type,
                                  ChamferDataUnit& record, ResultType* result) {
  const SLBUtils& utils = Utils();
  if (!utils.IsEdge(edge)) {
    if (result) *result = ResultTypeBadInput;
    return false;
  }
  type_ = type;
  record.SetChamferEntity(edge);
  record.SetChamferType(type);
  record.SetChamferEntityType(EntityType::kEdge);
  const auto stop = [this](Stage stage) {
    edgeFailCondition_ = stage;
    return false;
  };

  if (utils.GetGeometricClass(edge) != EntityClass::kLine) return stop(Stage::kNotALine);
  Tags vertices;
  utils.GetEdgeVertices(edge, vertices);
  std::erase(vertices, kNullTag);
  if (vertices.size() != 2) return stop(Stage::kNotTwoVertices);
  const Tag v1 = vertices[0], v2 = vertices[1];

  const Tag l1 = OtherEdgeAt(utils, edge, v1), l2 = OtherEdgeAt(utils, edge, v2);
  if (!l1 || !l2) return stop(Stage::kVertexNotOfTwoEdges);
  Line chamfer, first, second;
  if (!LineOf(utils, edge, chamfer) || !LineOf(utils, l1, first) || !LineOf(utils, l2, second)) {
    return stop(Stage::kNeighbourNotALine);
  }
  if (utils.IsZeroLengthEdge(edge) || utils.IsZeroLengthEdge(l1) || utils.IsZeroLengthEdge(l2)) {
    return stop(Stage::kZeroLengthEdge);
  }
  if (!AreLinesCoplanar(first.point, first.direction, second.point, second.direction)) {
    return stop(Stage::kNeighboursNotCoplanar);
  }
  bool cornerBeyond = false;
  if (!IsEdgeChamferCorner(v1, v2, l1, l2, cornerBeyond) || !cornerBeyond) {
    return stop(Stage::kNoCornerBeyondEnds);
  }

  const Vec p1 = utils.VertexGetPoint(v1), p2 = utils.VertexGetPoint(v2);
  Vec m1, m2;
  if (!utils.EdgeGetMidPoint(l1, &m1) || !utils.EdgeGetMidPoint(l2, &m2)) {
    return stop(Stage::kNoNeighbourMiddle);
  }
  const Dir d1(p1 - m1), along(p2 - p1), d3(m2 - p2);
  const Dir normal = Dir::Cross(d1, along);
  const double firstTurn = d1.SignedAngleTo(along, normal);
  const double secondTurn = along.SignedAngleTo(d3, normal);
  if (IsLinearEqual(firstTurn, std::numbers::pi) || IsLinearEqual(secondTurn, std::numbers::pi)) {
    return stop(Stage::kStraightTurn);
  }
  if ((firstTurn > std::numbers::pi) != (secondTurn > std::numbers::pi)) {
    return stop(Stage::kTurnsDisagree);
  }
  ChamferOrientationType orientation = ChamferOrientationTypeUnknown;
  double distance1 = 0.0, distance2 = 0.0;
  if (!ChamferEdgeGetOffsets(p1, p2, l1, l2, type, orientation, distance1, distance2)) {
    return stop(Stage::kNoDistances);
  }
  record.SetUnderPair(l1, l2);
  record.SetOrientation(orientation);
  record.SetParamPair(distance1, distance2);
  record.OrderEdgeUnderSides();
  edgeFailCondition_ = Stage::kRecognised;
  return true;
}

bool ChamferFinder::IsEdgeChamferCorner(Tag firstVertex, Tag secondVertex, Tag firstNeighbour,
                                        Tag secondNeighbour, bool& cornerBeyond) {
  const SLBUtils& utils = Utils();
  const Tag w1 = FarVertex(utils, firstNeighbour, firstVertex);
  const Tag w2 = FarVertex(utils, secondNeighbour, secondVertex);
  if (!w1 || !w2) return false;
  const Vec v1 = utils.VertexGetPoint(firstVertex), v2 = utils.VertexGetPoint(secondVertex);
  const Dir u1(v1 - utils.VertexGetPoint(w1)), u2(v2 - utils.VertexGetPoint(w2));
  cornerBeyond = false;
  if (u1.IsParallel(u2)) return true;
  Vec c1, c2;
  if (!ClosestPointsBetweenLines(v1, u1, v2, u2, &c1, &c2)) return true;
  if (c1.IsCoincident(v1) || c2.IsCoincident(v2)) {
    cornerBeyond = true;
    return true;
  }
  // The neighbour lines must meet beyond the chamfer's ends, on the corner it cut away.
  cornerBeyond = Dir(c1 - v1).IsEqual(u1) && Dir(c2 - v2).IsEqual(u2);
  return true;
}

bool ChamferFinder::ChamferEdgeGetOffsets(const Vec& first, const Vec& second, Tag firstNeighbour,
                                          Tag secondNeighbour, ChamferType type,
                                          ChamferOrientationType& orientation,
                                          double& firstDistance, double& secondDistance) {
  const SLBUtils& utils = Utils();
  Line l1, l2;
  if (!LineOf(utils, firstNeighbour, l1) || !LineOf(utils, secondNeighbour, l2)) return false;
  Dir a = l1.direction, b = l2.direction;
  if (type == ChamferTypeFaceOffset) {
    // Where the normals of the two neighbours at the chamfer's ends meet.
    Dir normal;
    if (Dir::UnitCross(l1.direction, l2.direction, normal) < AngularTolerance) {
      normal = l1.direction.GetAnyPerpendicular();
    }
    a = Dir::Cross(l1.direction, normal);
    b = Dir::Cross(l2.direction, normal);
  }
  Vec corner, other;
  if (!ClosestPointsBetweenLines(first, a, second, b, &corner, &other)) return false;
  firstDistance = corner.DistanceTo(first);
  secondDistance = corner.DistanceTo(second);
  orientation = ChamferOrientationTypeUnknown;
  return true;
}

}  // namespace ZELMOUNIT017
