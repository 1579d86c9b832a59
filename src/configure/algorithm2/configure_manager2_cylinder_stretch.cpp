// Stretchable cylinders: a partial cylindrical face whose selected straight edge is dragged may
// keep its axis and radius and change its sweep about its other straight edge, the hinge. The
// decision is made once per face and cached, a negative one like a positive one.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/framework/configure_options.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "model/datums/virtual_vertex.h"
#include "model/datums/virtual_vertex_foundation.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

constexpr double kFullTurn = 2.0 * std::numbers::pi;

// std::fmod keeps the sign of its first argument, so a negative angle needs one turn added: -pi/2
// stays -pi/2 after fmod and becomes 3pi/2. A negative value very close to zero can round up to a
// whole turn itself, which is why angles are compared through AngleEquals and not with ==.
double ReduceAngle(double angle) {
  const double reduced = std::fmod(angle, kFullTurn);
  return reduced < 0.0 ? reduced + kFullTurn : reduced;
}

// Equal as directions about the axis: a reduced angle just below a whole turn meets one just
// above zero.
bool AngleEquals(double a, double b) {
  // The gap is measured both ways round and the shorter one counts. With a = 0 and b just below
  // 2pi, the reduced difference is tiny; with the two swapped it is almost 2pi, and the second
  // term of the min brings it back to the same tiny gap.
  const double apart = ReduceAngle(a - b);
  return std::min(apart, kFullTurn - apart) <= AngularTolerance;
}

}  // namespace

// The output pointers may be null, and nothing is written to them when the answer is false.
bool ConfigureManager2::IsStretchableCylinder(Tag face, Tag* drivingEdge, Tag* hingeEdge,
                                              std::vector<Tag>* heightVertices) {
  // The record is filled as a local and stored only once the decision is complete, so while the
  // decision runs the face has no entry and counts as not known to be stretchable.
  if (!cylinders_.stretchCylinders.count(face)) {
    StretchCylinderRecord record;
    record.stretchable = DecideStretchableCylinder(face, record);
    cylinders_.stretchCylinders.emplace(face, record);
  }
  // The answer is read back from the cache, not taken from the decision, because
  // DefineCylinderHeightConstruction can later clear the flag of a face that was first accepted.
  return IsKnownStretchableCylinder(face, drivingEdge, hingeEdge, heightVertices);
}

// The decision itself; the record receives the edges and the sweep as they are found.
bool ConfigureManager2::DecideStretchableCylinder(Tag face, StretchCylinderRecord& record) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& slb = interaction->GetSLBUtils();
  const ConfigureOptions& options = *interaction->GetConfigureOptions();
  if (options.GetGeometryStretchMode(GeometryTypeCylinder) == GeometryStretchModeOff) return false;
  std::set<Tag> selected;
  GetSelectedEntities(selected);
  if (!slb.IsCylindricalFace(face) || selected.count(face) || interaction->EntityIsBlend(face)) {
    return false;
  }
  if (!GetStretchCylinderEdgesAndAngle(face, record.drivingEdge, record.hingeEdge,
                                       record.sweepAngle)) {
    return false;
  }
  // The sweep may exceed the threshold by anything less than AngularTolerance. With a threshold of
  // pi, a face of exactly pi is accepted, and so is one that measures a rounding error more.
  if (record.sweepAngle - options.GetAngleThresholdForCylinderStretching() >= AngularTolerance) {
    return false;
  }
  // What lies across the hinge decides the rest. With no other face there the cylinder can stretch
  // freely; with two or more there is no single neighbour to work with, and the face is refused.
  std::vector<Tag> faces;
  slb.EdgeGetFaces(record.hingeEdge, faces);
  std::erase(faces, face);
  if (faces.empty()) return true;
  if (faces.size() > 1) return false;
  const Tag neighbour = faces.front();
  std::vector<Tag> unders;
  if (IsReblend(neighbour, nullptr, &unders)) {
    // The test below intersects the surfaces of the two faces under the blend, so any other number
    // of them cannot be handled.
    if (unders.size() != 2) return false;
    std::vector<Tag> curves;
    std::vector<SLB_interval_s> intervals;
    std::vector<Vec> points;
    if (!slb.SurfIntersectSurf(slb.GetGeometryTag(unders[0]), slb.GetGeometryTag(unders[1]), curves,
                               intervals, nullptr, &points)) {
      return false;
    }
    // Both lists empty means the two underlying surfaces do not meet at all. Only then is the
    // blend recorded: once under its own tag, for IsNeighbourOfStretchableCylinder, and once under
    // the face and its hinge. When they do meet, the face still stretches but no neighbour is
    // noted.
    if (curves.empty() && points.empty()) {
      cylinders_.stretchCylinderNeighbours[neighbour].push_back(face);
      cylinders_.stretchCylinderHingeNeighbours[{face, record.hingeEdge}] = neighbour;
    }
    return true;
  }
  if (slb.IsCylindricalFace(neighbour)) {
    std::vector<Tag> tangent;
    FindAdjacentTangentFaces(face, tangent);
    // A tangent cylinder is recorded for the hinge only, so IsNeighbourOfStretchableCylinder does
    // not report it.
    if (std::find(tangent.begin(), tangent.end(), neighbour) != tangent.end()) {
      cylinders_.stretchCylinderHingeNeighbours[{face, record.hingeEdge}] = neighbour;
    }
  }
  return true;
}

// This only looks up earlier decisions and never makes one: a face not yet decided gives false,
// just like a refused one. The height vertices stay empty until DefineCylinderHeightConstruction
// has found them.
bool ConfigureManager2::IsKnownStretchableCylinder(Tag face, Tag* drivingEdge, Tag* hingeEdge,
                                                   std::vector<Tag>* heightVertices) {
  const auto found = cylinders_.stretchCylinders.find(face);
  if (found == cylinders_.stretchCylinders.end() || !found->second.stretchable) return false;
  const StretchCylinderRecord& record = found->second;
  if (drivingEdge) *drivingEdge = record.drivingEdge;
  if (hingeEdge) *hingeEdge = record.hingeEdge;
  if (heightVertices) *heightVertices = record.heightVertices;
  return true;
}

// The output edges are written as they are found, so the driving edge may already be set when a
// later check returns false. Callers must use the outputs only after a true result.
bool ConfigureManager2::GetStretchCylinderEdgesAndAngle(Tag face, Tag& drivingEdge, Tag& hingeEdge,
                                                        double& sweepAngle) {
  const SLBUtils& slb = GetInteraction()->GetSLBUtils();
  std::vector<Tag> driving;
  if (CountSelectedCylinderHeightEdges(face, driving) != 1) return false;
  drivingEdge = driving.front();

  const Tag surface = slb.GetGeometryTag(face);
  SLB_interval_s uRange{}, vRange{};
  bool uPeriodic = false, vPeriodic = false;
  if (!slb.SurfGetParams(surface, uRange, vRange, uPeriodic, vPeriodic)) return false;
  if (!uPeriodic && !vPeriodic) return false;
  std::vector<Tag> lines;
  slb.FaceGetEdgesOfGeomClass(face, EntityClass::kLine, lines);
  const auto [faceUPeriodic, faceVPeriodic] = slb.FaceIsPeriodic(face);
  SLB_uvbox_s box{};
  // A face that closes on itself round the axis has no two end angles, so there would be no hinge
  // to turn about.
  if (lines.size() < 2 || faceUPeriodic || faceVPeriodic || !slb.FaceFindUVBox(face, box)) {
    return false;
  }
  // The periodic parameter is taken as the angle about the axis; u wins if both directions are
  // periodic.
  const SLB_interval_s& angular = uPeriodic ? box.u : box.v;
  const double low = ReduceAngle(angular.low);
  const double high = ReduceAngle(angular.high);

  std::vector<Tag> boundary;
  // A straight edge bounds the sweep if one of its vertices lies at either end of the angular
  // range. For a box from 0.5 to 2.0 radians, a line at 0.5 is kept and one at 1.2, such as the
  // side of a cut-out, is passed over. The break stops an edge with both vertices at the limit
  // from being entered twice.
  for (Tag line : lines) {
    std::vector<Tag> vertices;
    slb.GetEdgeVertices(line, vertices);
    for (Tag vertex : vertices) {
      double u = 0.0, v = 0.0;
      Vec position;
      if (!slb.VertexGetPosition(vertex, position) ||
          !slb.ParameteriseVector(surface, position, &u, &v)) {
        continue;
      }
      const double angle = ReduceAngle(uPeriodic ? u : v);
      if (AngleEquals(angle, low) || AngleEquals(angle, high)) {
        boundary.push_back(line);
        break;
      }
    }
  }
  // Exactly one edge per end is required. If an end is split into two collinear edges, three are
  // found and the face is refused, since the hinge would be ambiguous.
  if (boundary.size() != 2) return false;
  const auto own = std::find(boundary.begin(), boundary.end(), drivingEdge);
  if (own == boundary.end()) return false;
  hingeEdge = own == boundary.begin() ? boundary[1] : boundary[0];
  // Measured on the box before the reduction, so that a face across the seam does not get a
  // negative sweep.
  sweepAngle = angular.high - angular.low;
  return true;
}

// The height of each straight edge is read at a corner of the face away from the other edge: an
// existing vertex, or the virtual vertex that stands for a corner taken by a blend.
bool ConfigureManager2::GetStretchCylinderHeightVertices(Tag face, Tag drivingEdge, Tag hingeEdge,
                                                         std::vector<Tag>& vertices) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& slb = interaction->GetSLBUtils();
  std::vector<Tag> edges;
  slb.FaceGetEdges(face, edges);
  Tag drivingPoint = kNullTag, hingePoint = kNullTag;
  for (Tag edge : edges) {
    if (edge != drivingEdge && edge != hingeEdge) continue;
    // The pivot search is run on the opposite edge together with the face, and the point it yields
    // is stored for the current edge.
    const Tag other = edge == drivingEdge ? hingeEdge : drivingEdge;
    std::vector<PivotVertexData> corners;
    if (!VirtualVertexFoundation::s_findPivotPoints(interaction, purity_.get(), {{other, face}},
                                                    corners) ||
        corners.empty()) {
      continue;
    }
    PivotVertexData& corner = corners.front();
    int point = kNullTag;
    VirtualVertex* virtualVertex = nullptr;
    std::vector<RefDefPair> outside;
    ResultType result = ResultTypeOk;
    SetupRotationPointVertex(corner, {face}, false, point, virtualVertex, outside, result);
    if (point == kNullTag) continue;
    if (corner.isVirtual && virtualVertex) {
      // The virtual vertex is noted as soon as it is used, even if the other edge then yields no
      // point.
      cylinders_.virtualVerticesUsedForHeightLocking.push_back(virtualVertex);
    }
    (edge == drivingEdge ? drivingPoint : hingePoint) = point;
  }
  // Both points are needed. On failure the list is left untouched; on success the driving point
  // comes first and the hinge point second.
  if (drivingPoint == kNullTag || hingePoint == kNullTag) return false;
  vertices.push_back(drivingPoint);
  vertices.push_back(hingePoint);
  return true;
}

void ConfigureManager2::IdentifyStretchableCylinders() {
  std::vector<Tag> candidates;
  FindCylindersToStretch(candidates);
  // All candidates are decided before the first construction starts, so the class finding that the
  // second loop sets off can ask about any of them and get a settled answer.
  std::vector<Tag> kept;
  for (Tag face : candidates) {
    if (IsStretchableCylinder(face)) kept.push_back(face);
  }
  for (Tag face : kept) DefineCylinderHeightConstruction(face);
}

// The height construction of a stretchable face: a face its classes or its purity cannot let
// stretch, or whose height points are not found, stops being stretchable. The height points are
// recorded either way.
void ConfigureManager2::DefineCylinderHeightConstruction(Tag face) {
  // This makes sure the face has a decided entry; otherwise the operator[] below would insert a
  // default one.
  IsStretchableCylinder(face);
  // The reference is held across the class finding below, so the map must keep existing entries in
  // place when others are added.
  StretchCylinderRecord& record = cylinders_.stretchCylinders[face];
  if (!record.stretchable || record.processed) return;
  FindEquivalenceClassesAndRelations({RefDefPair{face, nullptr}}, true);
  // The flag is read again because the class finding may have cleared it in this same cached
  // record.
  if (record.stretchable) {
    if (!purity_->IsStretchableCylinderPure(face, record.drivingEdge, record.hingeEdge)) {
      record.stretchable = false;
    } else {
      record.heightVertices.clear();
      if (!GetStretchCylinderHeightVertices(face, record.drivingEdge, record.hingeEdge,
                                            record.heightVertices)) {
        record.stretchable = false;
      }
      // After a failed search the list is empty, and this adds nothing.
      cylinders_.verticesUsedInHeightConstruction.insert(record.heightVertices.begin(),
                                                         record.heightVertices.end());
    }
  }
  // Set for refused faces as well, so the work is done at most once per face.
  record.processed = true;
}

bool ConfigureManager2::IsVertexUsedInCylinderHeightConstruction(Tag entity) {
  return cylinders_.verticesUsedInHeightConstruction.count(entity) != 0;
}

bool ConfigureManager2::IsVirtualVertexCreatedByConfigure(VirtualVertex* vertex) {
  return tipping_.createdVirtualVertices.count(vertex) != 0;
}

void ConfigureManager2::GetVirtualVerticesUsedForCylinderHeightLocking(
    std::vector<VirtualVertex*>& vertices) {
  const auto& used = cylinders_.virtualVerticesUsedForHeightLocking;
  vertices.insert(vertices.end(), used.begin(), used.end());
}

bool ConfigureManager2::IsNeighbourOfStretchableCylinder(Tag face) {
  const auto found = cylinders_.stretchCylinderNeighbours.find(face);
  if (found == cylinders_.stretchCylinderNeighbours.end()) return false;
  // The entry was made when the cylinder was first decided. The cylinder may have lost its flag
  // since, so each one is asked again.
  return std::any_of(found->second.begin(), found->second.end(),
                     [&](Tag cylinder) { return IsKnownStretchableCylinder(cylinder); });
}

bool ConfigureManager2::IncludesStretchableCylinder(const std::vector<RefDefPair>& pairs,
                                                    const RefDefPair& extra,
                                                    EquivalenceClass* equivalenceClass) {
  std::vector<RefDefPair> all = pairs;
  all.push_back(extra);
  // A null class is allowed. Members that are not references carry no entity to test and are
  // skipped.
  if (equivalenceClass) {
    std::vector<Object*> members;
    equivalenceClass->GetMembers(members);
    for (Object* member : members) {
      if (auto* reference = dynamic_cast<Reference*>(member))
        all.push_back(reference->GetRefDefPair());
    }
  }
  // Only known decisions count here, so the question never triggers a new decision while classes
  // are being built.
  return std::any_of(all.begin(), all.end(), [&](const RefDefPair& pair) {
    return IsKnownStretchableCylinder(pair.entity);
  });
}

}  // namespace ZELMOUNIT017
