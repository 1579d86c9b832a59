// Chamfer faces that do not lie between two unders along their whole length: the small cone that
// carries a chamfer round a corner, meeting one under along a circle and the other at a vertex,
// and the face that closes the corner where three equal chamfers meet.

#include <algorithm>
#include <iterator>

#include "features/chamfer_finder.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "io/info_collector.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

using Tags = ChamferFinder::Tags;

// The sphere is left out because it has no single axis to compare; the callers deal with it
// separately.
bool IsAxial(EntityClass type) {
  return type == EntityClass::kCylinder || type == EntityClass::kCone ||
         type == EntityClass::kTorus;
}

// A line in space: two of them are compared by direction and by whether a point of one lies on the
// other.
struct Axis {
  Vec point;
  Dir direction;
};

Axis AxisOf(const SLBUtils& utils, Tag face) {
  Axis axis;
  utils.GetGeometryData(face, {.position = &axis.point, .direction = &axis.direction});
  return axis;
}

bool Contains(const Tags& tags, Tag tag) { return std::ranges::find(tags, tag) != tags.end(); }

}  // namespace

// ---- Corner cones ----

bool ChamferFinder::IsCornerConeChamfer(ChamferDataUnit& record) {
  const SLBUtils& utils = Utils();
  const Tag face = record.GetChamferEntity();
  if (!utils.IsEntity(face) || utils.GetGeometricClass(face) != EntityClass::kCone) return false;
  Tags edges;
  utils.FaceGetEdges(face, edges);
  const auto count = [&](EntityClass type) {
    return std::ranges::count_if(edges,
                                 [&](Tag edge) { return utils.GetGeometricClass(edge) == type; });
  };
  if (edges.size() != 3 || count(EntityClass::kLine) != 2 || count(EntityClass::kCircle) != 1) {
    return false;
  }
  Tags unders;
  if (!FindUndersForCornerConeChamfer(face, unders)) return false;
  record.SetUnderPair(unders[0], unders[1]);
  // Failing to measure the offsets does not refuse the cone; it is still a chamfer with its unders
  // set, but gets no orientation here.
  if (ChamferGetOffsets(record)) {
    ChamferOrientationType orientation = ChamferOrientationTypeUnknown;
    ValidateChamferOrientation(face, unders, orientation);
    record.SetOrientation(orientation);
  }
  return true;
}

// Finds the axial under across the circular edge, then a partner for it among the faces around the
// vertices. On success the axial face comes first in the pair; on failure the list is not written.
bool ChamferFinder::FindUndersForCornerConeChamfer(Tag face, Tags& unders) {
  const SLBUtils& utils = Utils();
  std::set<Tag> neighbours;
  FindChamferNeighborFaces(face, neighbours);
  Tag axial = kNullTag;
  for (Tag neighbour : neighbours) {
    const EntityClass type = utils.GetGeometricClass(neighbour);
    // A neighbour across one of the straight edges does not qualify, whatever its surface. If
    // several qualify, the last in tag order is taken.
    if ((IsAxial(type) || type == EntityClass::kSphere) &&
        utils.GetGeometricClass(utils.FacesGetCommonEdge(face, neighbour)) ==
            EntityClass::kCircle) {
      axial = neighbour;
    }
  }
  if (!axial) return false;

  std::set<Tag> outer, candidates;
  utils.FaceAskOuterLoopEdges(face, outer);
  for (Tag edge : outer) {
    Tags faces;
    // The second under may touch the cone only at a vertex, where FindChamferNeighborFaces would
    // miss it. Hence the candidates are gathered from the vertices of the edges.
    utils.EdgeGetVertexFaces(edge, faces);
    candidates.insert(faces.begin(), faces.end());
  }
  candidates.erase(face);
  for (Tag candidate : candidates) {
    if (candidate == axial || !IsCornerConeUnderPair(axial, candidate)) continue;
    unders = {axial, candidate};
    return true;
  }
  return false;
}

// Accepts the same pairs in either order. Two planes, two cylinders, two tori, and a sphere with
// anything but a plane are refused.
bool ChamferFinder::IsCornerConeUnderPair(Tag axial, Tag other) {
  const SLBUtils& utils = Utils();
  const EntityClass a = utils.GetGeometricClass(axial);
  const EntityClass b = utils.GetGeometricClass(other);
  const bool aPlane = a == EntityClass::kPlane, bPlane = b == EntityClass::kPlane;
  if (aPlane && IsAxial(b)) return CheckConeChamferCondition_C2(axial, other);
  // The arguments change places because the condition expects the plane first.
  if (IsAxial(a) && bPlane) return CheckConeChamferCondition_C2(other, axial);
  // A plane cuts a sphere in a circle whatever its direction, so there is no axis to check.
  if ((aPlane && b == EntityClass::kSphere) || (a == EntityClass::kSphere && bPlane)) return true;
  const bool coaxialPair =
      (a == EntityClass::kCylinder && (b == EntityClass::kCone || b == EntityClass::kTorus)) ||
      ((a == EntityClass::kCone || a == EntityClass::kTorus) && b == EntityClass::kCylinder) ||
      (a == EntityClass::kCone && (b == EntityClass::kCone || b == EntityClass::kTorus)) ||
      (a == EntityClass::kTorus && b == EntityClass::kCone);
  return coaxialPair && CheckConeChamferCondition_C3(axial, other);
}

// The plane must be square to the axis, which means its normal runs along it. For a cylinder about
// z, a plane with normal (0,0,1) passes and one with normal (1,0,0) does not.
bool ChamferFinder::CheckConeChamferCondition_C2(Tag plane, Tag other) {
  const SLBUtils& utils = Utils();
  Vec centre;
  Dir normal;
  utils.FaceEvalNormalAtUVCentre(plane, centre, normal);
  return normal.IsParallel(AxisOf(utils, other).direction);
}

bool ChamferFinder::CheckConeChamferCondition_C3(Tag first, Tag second) {
  const SLBUtils& utils = Utils();
  const Axis a = AxisOf(utils, first), b = AxisOf(utils, second);
  // Parallel directions are not enough. Axes along z through (0,0,0) and (10,0,0) are parallel but
  // apart and fail; through (0,0,0) and (0,0,7) they are one line and pass.
  return a.direction.IsParallel(b.direction) && IsPointOnLine(a.point, b.point, b.direction);
}

// Adds to the set without clearing it. Faces that meet this one only along an inner loop or at a
// vertex are not gathered.
void ChamferFinder::FindChamferNeighborFaces(Tag face, std::set<Tag>& neighbours) {
  const SLBUtils& utils = Utils();
  if (!utils.IsEntity(face)) return;
  std::set<Tag> edges;
  utils.FaceAskOuterLoopEdges(face, edges);
  for (Tag edge : edges) {
    Tags faces;
    utils.EdgeGetFaces(edge, faces);
    for (Tag other : faces) {
      if (other != face) neighbours.insert(other);
    }
  }
}

// ---- Vertex chamfers ----

bool ChamferFinder::IsVertexChamfer(Version version, ChamferDataUnit& record) {
  InfoCollector& collector = interaction_->GetInfoCollector();
  const ScopedTimer timer(collector, InfoCollectorType::kRecogniseVertexChamferFace);
  const SLBUtils& utils = Utils();
  const Tag face = record.GetChamferEntity();

  Tags neighbours;
  utils.FaceGetOuterLoopNeighbours(face, neighbours);
  std::map<Tag, double> distances;
  std::map<Tag, Tags> undersOf;
  for (Tag neighbour : neighbours) {
    const ScopedTimer analysis(
        collector, InfoCollectorType::kRecogniseVertexChamferFaceTwoUnderChamferFaceAnalysis);
    ChamferDataUnit trial = record;
    trial.SetChamferEntity(neighbour);
    // The two-under test is called directly because FaceIsChamfer would lead back into this
    // method. For an equal-distance chamfer the first parameter stands for both.
    if (!ChamferRecognizePlaneChamferFace(version, trial) || !trial.IsEqualDistance()) continue;
    const Tags unders = trial.GetFlatUnders();
    // A neighbour that has this face as an under stands on it, so it is not one of the chamfers
    // that the face closes off.
    if (Contains(unders, face)) continue;
    distances[neighbour] = trial.GetParams()[0];
    undersOf[neighbour] = unders;
  }
  if (distances.size() < 3) return false;

  Tags group;
  VertexChamferSelectNeighbours(distances, undersOf, group);
  if (group.size() > 2) {
    const ScopedTimer checking(collector, InfoCollectorType::kSharedVertexChecking);
    std::map<Tag, Tags> verticesOf;
    for (Tag member : std::set<Tag>(group.begin(), group.end())) {
      const ScopedTimer mapping(collector, InfoCollectorType::kUnderToCommonVerticesMap);
      Tags shared;
      utils.FaceFindEdgesCommon(member, face, shared);
      Tags& vertices = verticesOf[member];
      for (Tag edge : shared) {
        Tags ends;
        utils.GetEdgeVertices(edge, ends);
        // Collects the ends of the edges that the member shares with this face, so that two
        // members can be compared by the corners they have in common.
        vertices.insert(vertices.end(), ends.begin(), ends.end());
      }
    }
    std::set<Tag> connected;
    for (std::size_t i = 0; i < group.size() && connected.size() < group.size(); ++i) {
      for (std::size_t j = i + 1; j < group.size() && connected.size() < group.size(); ++j) {
        const ScopedTimer intersecting(collector, InfoCollectorType::kSetIntersection);
        Tags a = verticesOf[group[i]], b = verticesOf[group[j]], common;
        // set_intersection requires both ranges sorted. Null tags are then removed so that they
        // cannot pass for a shared corner.
        std::ranges::sort(a);
        std::ranges::sort(b);
        std::ranges::set_intersection(a, b, std::back_inserter(common));
        std::erase(common, kNullTag);
        // Exactly one common vertex links two members. On a triangle p, q, r with members along
        // pq, qr and rp, the first two share q and the first and third share p; all three are then
        // connected and the loops stop.
        if (common.size() != 1) continue;
        connected.insert(group[i]);
        connected.insert(group[j]);
      }
    }
    if (connected.size() <= 2) return false;
  }
  // Four or more equal neighbours may pass the connection check but are turned down here.
  if (group.size() != 3) return false;

  // A face that is itself a chamfer of the same size belongs to the run.
  ChamferDataUnit itself = record;
  if (ChamferRecognizePlaneChamferFace(version, itself) && itself.IsEqualDistance() &&
      IsLinearEqual(itself.GetParams()[0], distances.begin()->second)) {
    return false;
  }
  // The distances belong to the three neighbours, so the parameters and orientations carried in
  // the record are emptied.
  record.SetSingleFaceUnders(group);
  record.SetParams({});
  record.SetOrientations({});
  record.SetChamferType(ChamferTypeVertex);
  return true;
}

// Returns the first group of at least three neighbours of equal distance, in tag order, or an
// empty list. Both maps must have the same keys, since a missing one makes at() throw. With
// distances 11:2, 12:2, 13:5 and 14:2, the group is 11, 12 and 14.
void ChamferFinder::VertexChamferSelectNeighbours(const std::map<Tag, double>& distances,
                                                  const std::map<Tag, Tags>& unders,
                                                  Tags& selected) {
  selected.clear();
  std::set<Tag> used;
  const auto undersOf = [&](Tag face) -> const Tags& { return unders.at(face); };
  for (auto a = distances.begin(); a != distances.end(); ++a) {
    if (used.contains(a->first)) continue;
    selected = {a->first};
    for (auto b = std::next(a); b != distances.end(); ++b) {
      // Each candidate is compared with the face that opened the group, not with the last one
      // added, so small differences cannot add up along the group.
      if (!IsLinearEqual(a->second, b->second)) continue;
      const Tags& aUnders = undersOf(a->first);
      const Tags& bUnders = undersOf(b->first);
      // The two faces are consecutive when each is an under of the other. The bound of two, capped
      // by the list's size, keeps the search inside a shorter list. Such a pair ends the gathering
      // for this starting face.
      const bool consecutive =
          aUnders.size() == 2 && Contains(aUnders, b->first) &&
          std::ranges::find(bUnders.begin(),
                            bUnders.begin() + std::min<std::size_t>(2, bUnders.size()),
                            a->first) != bUnders.begin() + std::min<std::size_t>(2, bUnders.size());
      if (consecutive) break;
      selected.push_back(b->first);
    }
    if (selected.size() >= 3) return;
    // Members of a group that proved too small are not tried again as starting faces, though they
    // can still join a later group.
    used.insert(selected.begin(), selected.end());
    selected.clear();
  }
}

}  // namespace ZELMOUNIT017
