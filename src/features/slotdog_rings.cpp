// Judging one closed band of four faces: which pair are the ends, whether the two planes are
// distinct, and whether each plane touches each end along a precise edge and lies between its
// two tangent edges. Also the coplanar groups that bands with one plane for both sides leave.

#include <set>

#include "features/slotdog_finder.h"
#include "finding/geometric_finder.h"
#include "finding/relation_query.h"
#include "finding/relationship_finder.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

struct AxisData {
  Vec location;
  Dir axis;
  double halfAngle = 0;
};

AxisData AxisOf(Tag face) {
  AxisData data;
  SLBUtils().GetGeometryData(
      face, {.position = &data.location, .direction = &data.axis, .halfAngle = &data.halfAngle});
  return data;
}

bool IsPlane(Tag face) { return SLBUtils().GetGeometricClass(face) == EntityClass::kPlane; }

// The common edges of a face with two others, the last of each in ascending edge order; 0 for
// none.
std::pair<Tag, Tag> CommonEdges(Tag face, Tag first, Tag second) {
  const SLBUtils utils;
  // The set sorts the edges by tag, so the winner among several shared edges does not depend on
  // the order in which the kernel lists them: if 12 and 15 both border the same face, 15 is kept.
  std::set<Tag> edges;
  utils.FaceInsertEdges(face, edges);
  std::pair<Tag, Tag> common{kNullTag, kNullTag};
  for (Tag edge : edges) {
    std::vector<Tag> fins;
    utils.EdgeGetFins(edge, fins);
    for (Tag fin : fins) {
      const Tag other = utils.FinGetFace(fin);
      if (other == first) common.first = edge;
      if (other == second) common.second = edge;
    }
  }
  return common;
}

bool AreTangentAtEdge(RelationQuery& query, Tag plane, Tag end) {
  bool satisfied = false;
  return query.DoTangentAtEdgeIsSatisfiedQuery(RefDefPair{plane, nullptr}, RefDefPair{end, nullptr},
                                               satisfied) &&
         satisfied;
}

// Null when there is no interaction or no geometric finder; ComputeTangentGeometry then refuses
// the band.
RelationQuery* QueryOf(Interaction* interaction) {
  if (!interaction) return nullptr;
  GeometricFinder* finder = interaction->GetRelationshipFinder().GetGeometricFinder();
  return finder ? finder->GetRelationQuery() : nullptr;
}

// The plane's normal, turned outward by the face's sense.
Dir OutwardNormal(Tag plane) {
  const SLBUtils utils;
  Dir normal;
  utils.GetGeometryData(plane, {.direction = &normal});
  return utils.IsGeometryAligned(plane) ? normal : -normal;
}

// A point of the edge's line, and its direction as the plane's loop runs.
void EdgeLine(Tag plane, Tag edge, Vec& point, Dir& direction) {
  const SLBUtils utils;
  utils.GetGeometryData(edge, {.position = &point, .direction = &direction});
  // The curve has a direction of its own; reversing it where the face's fin runs against it lets
  // ComputeTangentGeometry turn the end's axis to follow the loop.
  if (!utils.IsEdgeCurveAlongFaceFin(plane, edge)) direction = -direction;
}

}  // namespace

// ---- Coplanar connector groups ----

void SlotdogConnectorGroups::AddFaceToGroup(std::size_t group, Tag face,
                                            const std::vector<Tag>& edges) {
  if (group >= groups_.size()) return;
  groups_[group].insert(face);
  groupOfFace_[face] = group;
  edgesOfFace_[face] = edges;
}

void SlotdogConnectorGroups::RenumberGroup(std::size_t group) {
  if (group >= groups_.size()) return;
  for (Tag face : groups_[group]) groupOfFace_[face] = group;
}

void SlotdogConnectorGroups::AddCoplanarPair(Tag first, Tag second,
                                             const std::vector<Tag>& firstEdges,
                                             const std::vector<Tag>& secondEdges) {
  const auto a = groupOfFace_.find(first);
  const auto b = groupOfFace_.find(second);
  const bool hasA = a != groupOfFace_.end();
  const bool hasB = b != groupOfFace_.end();
  if (hasA && !hasB) {
    AddFaceToGroup(a->second, second, secondEdges);
  } else if (hasB && !hasA) {
    AddFaceToGroup(b->second, first, firstEdges);
  } else if (hasA && hasB) {
    // Both faces keep the edges noted when they entered the group.
    if (a->second == b->second) return;
    const std::size_t target = a->second;
    const std::size_t source = b->second;
    // The sets are joined before RenumberGroup, which visits only faces in the target's set. With
    // group 0 = {3, 7} and group 1 = {5, 9}, the pair (7, 5) makes group 0 = {3, 5, 7, 9} and
    // points all four faces at 0. Group 1 stays in place because erasing it could shift the
    // indexes held in groupOfFace_.
    groups_[target].insert(groups_[source].begin(), groups_[source].end());
    RenumberGroup(target);
  } else {
    groups_.emplace_back();
    AddFaceToGroup(groups_.size() - 1, first, firstEdges);
    AddFaceToGroup(groups_.size() - 1, second, secondEdges);
  }
}

// The pointer leads into the groups_ vector, so it must not be held across an AddCoplanarPair
// call, which may open a group and move the storage.
const SlotdogConnectorGroups::Group* SlotdogConnectorGroups::GetGroupOfFace(Tag face) const {
  const auto found = groupOfFace_.find(face);
  if (found == groupOfFace_.end() || found->second >= groups_.size()) return nullptr;
  return &groups_[found->second];
}

const std::vector<Tag>* SlotdogConnectorGroups::GetFaceEdges(Tag face) const {
  const auto found = edgesOfFace_.find(face);
  return found == edgesOfFace_.end() ? nullptr : &found->second;
}

// ---- The band ----

bool SlotdogFinder::ValidateRing(Interaction* interaction, std::vector<Tag>& ring,
                                 std::vector<Tag>& tangentEdges, std::vector<Vec>& edgePoints,
                                 std::vector<Dir>& edgeDirections) {
  const auto areEnds = [](Tag a, Tag b) {
    return AreCylindricalEnds(a, b) || AreConicalEnds(a, b);
  };
  // Once 0 and 2 prove to be cylinders or cones they cannot be planes, so a failed plane test on 1
  // and 3 settles the band without trying the other pair. A ring of fewer than four faces makes
  // at() throw.
  if (areEnds(ring.at(0), ring.at(2))) {
    if (!IsPlane(ring.at(1)) || !IsPlane(ring.at(3))) return false;
  } else if (areEnds(ring.at(1), ring.at(3))) {
    if (!IsPlane(ring.at(0)) || !IsPlane(ring.at(2))) return false;
    // One step round keeps the neighbours: plane A, end B, plane C, end D becomes B, C, D, A. The
    // caller's ring stays turned even if a later check refuses the band.
    ring = {ring[1], ring[2], ring[3], ring[0]};
  } else {
    return false;
  }
  // Must follow the turn, since it reads the planes at 1 and 3 and the ends at 0 and 2. Running
  // before the shape check, it remembers coplanar planes without their tangency having been
  // tested.
  if (!CheckConnectorPlanes(ring)) return false;
  return CheckSlotdogShape(interaction, ring, tangentEdges, edgePoints, edgeDirections);
}

// The radii may differ; coaxial cylinders are no pair.
bool SlotdogFinder::AreCylindricalEnds(Tag first, Tag second) {
  const SLBUtils utils;
  if (utils.GetGeometricClass(first) != EntityClass::kCylinder ||
      utils.GetGeometricClass(second) != EntityClass::kCylinder) {
    return false;
  }
  const AxisData f = AxisOf(first);
  const AxisData g = AxisOf(second);
  return f.axis.IsParallel(g.axis) && !IsPointOnLine(g.location, f.location, f.axis);
}

// Cones must open the same way with the same half angle.
bool SlotdogFinder::AreConicalEnds(Tag first, Tag second) {
  const SLBUtils utils;
  if (utils.GetGeometricClass(first) != EntityClass::kCone ||
      utils.GetGeometricClass(second) != EntityClass::kCone) {
    return false;
  }
  const AxisData f = AxisOf(first);
  const AxisData g = AxisOf(second);
  return f.axis.IsEqual(g.axis) && IsLinearEqual(f.halfAngle, g.halfAngle) &&
         !IsPointOnLine(g.location, f.location, f.axis);
}

bool SlotdogFinder::CheckConnectorPlanes(const std::vector<Tag>& ring) {
  const SLBUtils utils;
  Vec location0;
  Dir normal0;
  Vec location1;
  Dir normal1;
  utils.GetGeometryData(ring.at(1), {.position = &location0, .direction = &normal0});
  utils.GetGeometryData(ring.at(3), {.position = &location1, .direction = &normal1});
  if (!ArePlanesCoincident(location0, normal0, location1, normal1)) return true;
  // One plane on both sides: no slotdog, but the two faces are one side of any that has them.
  SlotdogConnectorGroups& groups = coplanarGroups_[MakeAxialEndKey(ring.at(0), ring.at(2))];
  // The edge with the end at position 0 comes first, the one with the end at position 2 second;
  // kNullTag stands for an end the plane shares no edge with.
  const auto [edge00, edge01] = CommonEdges(ring.at(1), ring.at(0), ring.at(2));
  const auto [edge10, edge11] = CommonEdges(ring.at(3), ring.at(0), ring.at(2));
  groups.AddCoplanarPair(ring.at(1), ring.at(3), {edge00, edge01}, {edge10, edge11});
  return false;
}

bool SlotdogFinder::CheckSlotdogShape(Interaction* interaction, const std::vector<Tag>& ring,
                                      std::vector<Tag>& tangentEdges, std::vector<Vec>& edgePoints,
                                      std::vector<Dir>& edgeDirections) {
  const SLBUtils utils;
  // Ends of opposite sense are refused: one would be convex and the other concave.
  if (utils.IsGeometryAligned(ring.at(0)) != utils.IsGeometryAligned(ring.at(2))) return false;
  if (!Slotdog::ComputeTangentGeometry(interaction, ring.at(1), ring.at(3), ring.at(0), ring.at(2),
                                       tangentEdges, edgePoints, edgeDirections)) {
    return false;
  }
  // Entries 0 and 1 belong to the plane at ring position 1, entries 2 and 3 to the one at position
  // 3. ComputeTangentGeometry appends, so these indexes fit this band only if the lists came in
  // empty.
  const auto& p = edgePoints;
  const auto& d = edgeDirections;
  return AreEdgesFacingApart(p.at(0), d.at(0), p.at(1), d.at(1)) &&
         AreEdgesFacingApart(p.at(2), d.at(2), p.at(3), d.at(3)) &&
         IsFaceWithinEdges(ring.at(1), p.at(0), d.at(0), p.at(1), d.at(1)) &&
         IsFaceWithinEdges(ring.at(3), p.at(2), d.at(2), p.at(3), d.at(3));
}

// Results are ordered p0 with a0, p0 with a1, p1 with a0, p1 with a1, alike in all three lists.
// After a false return tangentEdges may already hold the four edges, since they are appended
// before their precision is checked.
bool Slotdog::ComputeTangentGeometry(Interaction* interaction, Tag p0, Tag p1, Tag a0, Tag a1,
                                     std::vector<Tag>& tangentEdges, std::vector<Vec>& edgePoints,
                                     std::vector<Dir>& edgeDirections) {
  RelationQuery* query = QueryOf(interaction);
  if (!query) return false;
  const auto [e00, e01] = CommonEdges(p0, a0, a1);
  if (!AreTangentAtEdge(*query, p0, a0) || !AreTangentAtEdge(*query, p0, a1)) return false;
  const auto [e10, e11] = CommonEdges(p1, a0, a1);
  if (!AreTangentAtEdge(*query, p1, a0) || !AreTangentAtEdge(*query, p1, a1)) return false;
  const Tag edges[] = {e00, e01, e10, e11};
  tangentEdges.insert(tangentEdges.end(), std::begin(edges), std::end(edges));
  const SLBUtils utils;
  for (Tag edge : edges) {
    if (utils.EdgeIsImprecise(edge)) return false;
  }
  const Tag planes[] = {p0, p0, p1, p1};
  const Tag ends[] = {a0, a1, a0, a1};
  for (int i = 0; i < 4; ++i) {
    Vec point;
    Dir along;
    EdgeLine(planes[i], edges[i], point, along);
    Dir axis;
    utils.GetGeometryData(ends[i], {.direction = &axis});
    // The end's axis, on the side of the edge's own direction.
    const Dir turned = axis.Dot(along) >= 0 ? axis : -axis;
    // Where a plane touches a cylinder or cone along a line, that line, the axis and the plane's
    // normal share one plane, so this product is square to the edge even on a cone. With turned
    // (0, 1, 0) and outward normal (0, 0, 1) it gives (1, 0, 0); an unturned axis could give the
    // opposite side.
    edgeDirections.push_back(Dir(Vec(turned).Cross(Vec(OutwardNormal(planes[i])))));
    edgePoints.push_back(point);
  }
  return true;
}

bool SlotdogFinder::AreEdgesFacingApart(const Vec& p0, const Dir& d0, const Vec& p1,
                                        const Dir& d1) {
  // Each direction must point away from the other edge. For p0 = (0, 0, 0), d0 = (-1, 0, 0), p1 =
  // (10, 0, 0), d1 = (1, 0, 0) the products are -1, -10 and -10, so the pair passes; with both
  // directions reversed the last two become 10 and it fails.
  return d1.Dot(d0) < 0 && (p1 - p0).Dot(d0) < 0 && (p0 - p1).Dot(d1) < 0;
}

bool SlotdogFinder::IsFaceWithinEdges(Tag face, const Vec& p0, const Dir& d0, const Vec& p1,
                                      const Dir& d1) {
  const SLBUtils utils;
  std::vector<Tag> vertices;
  utils.FaceGetVertices(face, vertices);
  for (Tag vertex : vertices) {
    const Vec v = utils.VertexGetPoint(vertex);
    // A positive product is the distance by which a vertex lies beyond an edge. With edges at x =
    // 0 and x = 10 facing apart, a vertex at x = 4 gives -4 and -6 and passes, while x = 12 gives
    // 2 at the second edge and fails. The tolerance admits vertices on the edges themselves.
    if ((v - p0).Dot(d0) > LinearTolerance || (v - p1).Dot(d1) > LinearTolerance) return false;
  }
  return true;
}

}  // namespace ZELMOUNIT017
