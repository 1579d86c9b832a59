// Profiles and control points around the face change: the shape of every curve that carries
// control points is kept before the model changes, so that stale control points can go after it,
// and the vertices that a change made coincident in a 2D profile are merged once the sheets are
// wires again.

#include <array>
#include <cmath>

#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "model/parts/profile.h"
#include "model/references/curve_point.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "session/profile_model_utils.h"
#include "update/profile_sweep_manager.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

void UpdateManager::RecordControlPointCurves(ControlPointCurves& curves) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::set<Reference*, TaggedEntityPtrLessThan> recorded;
  for (const ControlPoint* point : interaction_->GetControlPoints()) {
    Reference* curve = point->GetOwnerEntityReference();
    if (!curve || !recorded.insert(curve).second) continue;
    // Only a B-curve has a shape to compare; any other curve is recorded empty.
    const Tag entity = curve->GetEntityTag();
    BcurveData shape;
    if (utils.GetGeometricClass(entity) == EntityClass::kBCurve) shape = BcurveData(entity, &utils);
    curves.emplace_back(curve, shape);
  }
}

bool UpdateManager::MergeCoincidentProfileVertices(const EntityChangesForUpdate& profileChanges) {
  if (interaction_->GetProfileSolverType() == ProfileSolverType3D) return true;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  for (const Profile* profile : interaction_->GetProfiles()) {
    for (const ZELMOBody& body : profile->GetWireBodies()) {
      const EntityChangesForUpdate::BodyChanges* changes = profileChanges.GetBodyChanges(body);
      if (!changes) continue;
      std::set<Tag> touched;
      for (const auto& [entity, change] : *changes) {
        if (!utils.IsEntity(entity)) continue;
        if (utils.IsVertex(entity)) touched.insert(entity);
        if (!utils.IsEdge(entity)) continue;
        std::vector<Tag> vertices;
        utils.GetEdgeVertices(entity, vertices);
        touched.insert(vertices.begin(), vertices.end());
      }
      touched.erase(kNullTag);
      // A vertex at the end of a zero-length edge stays where the edge needs it.
      std::erase_if(touched, [&utils](Tag vertex) {
        std::vector<Tag> edges;
        utils.VertexGetOrientedEdges(vertex, edges);
        for (const Tag edge : edges) {
          if (utils.IsZeroLengthEdge(edge)) return true;
        }
        return false;
      });
      if (!interaction_->GetProfileModelUtils().ProfileBodyMergeCoiVertices(
              interaction_->GetVersion(), body, &touched)) {
        return false;
      }
    }
  }
  return true;
}

bool UpdateManager::TestPrepareProfilesForUpdate(const std::set<Tag>& entities,
                                                 ResultType& result) {
  return profileSweep_->PrepareProfilesForUpdate(entities, EntityChangesForUpdate(),
                                                 snapping_ || IsSteppingWithoutUndo(), result);
}

namespace {

// A profile curve where it lies after its change: a point on it, its direction or axis, and its
// radius (0 for a line).
struct MovedCurve {
  EntityClass curveClass = EntityClass::kNone;
  Vec position;
  Dir axis;
  double radius = 0.0;
};

MovedCurve ReadMovedCurve(const SLBUtils& utils, Tag edge, const GeometryChangeForUpdate& change) {
  MovedCurve curve;
  curve.curveClass = utils.GetGeometryClassOfTopol(edge);
  const Xform transform = change.GetXform();
  const bool moved = (change.GetChange() & kChangeTransform) != 0;
  utils.GetGeometryData(edge, {.transform = moved ? &transform : nullptr,
                               .position = &curve.position,
                               .direction = &curve.axis,
                               .radius = &curve.radius});
  if (change.GetChange() & kChangeRadius) curve.radius += change.GetRadius();
  return curve;
}

}  // namespace

bool UpdateManager::VertexPositionIsAmbiguousAfterEdgeTransform(Tag vertex,
                                                                const GeometryChanges* changes,
                                                                bool keyedBySweptFaces) const {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::vector<Tag> edges;
  utils.VertexGetOrientedEdges(vertex, edges);
  std::erase_if(edges, [this](Tag edge) { return !EntityIsProfileEdge(edge); });
  if (edges.size() != 2) return false;
  for (const Tag edge : edges) {
    if (utils.GetGeometryClassOfTopol(edge) == EntityClass::kBCurve) return true;
  }
  const GeometryChanges& store = changes ? *changes : geometryChangesForGYX_;
  Tags keys = edges;
  if (keyedBySweptFaces) MapToSweptFacesIfEntitiesAreProfileEdges(keys);
  std::array<MovedCurve, 2> curves;
  for (size_t k = 0; k < 2; ++k) {
    const auto found = store.find(keys[k]);
    curves[k] = ReadMovedCurve(utils, edges[k],
                               found == store.end() ? GeometryChangeForUpdate() : found->second);
  }
  const MovedCurve& first = curves[0];
  const MovedCurve& second = curves[1];
  const bool firstLine = first.curveClass == EntityClass::kLine;
  const bool secondLine = second.curveClass == EntityClass::kLine;
  if (firstLine && secondLine) {
    return AreLinesCoincident(first.position, first.axis, second.position, second.axis);
  }
  // A line meets a circle in one place only where it touches it.
  if (first.curveClass == EntityClass::kCircle && secondLine) {
    return !IsLinearEqual(DistancePointToLine(first.position, second.position, second.axis),
                          first.radius);
  }
  if (firstLine && second.curveClass == EntityClass::kCircle) {
    return !IsLinearEqual(DistancePointToLine(second.position, first.position, first.axis),
                          second.radius);
  }
  const double distance = (first.position - second.position).Length();
  if (IsLinearEqual(distance, std::abs(first.radius - second.radius))) return false;
  return !IsLinearEqual(distance, first.radius + second.radius);
}

}  // namespace ZELMOUNIT017
