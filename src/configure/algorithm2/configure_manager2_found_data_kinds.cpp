// Found data of one special kind each: the edges on the line where two mirrored planar faces meet,
// the offset curves of profiles and sketches, the axis rule between a plate and its connector, and
// the face pairs mirrored about a symmetry plane of the find. What matters in each is exactly which
// entities qualify.

#include <set>
#include <utility>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/configure_options.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "model/parts/zelmo_part.h"
#include "model/references/reference.h"
#include "model/sheet_metal/corner.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "solver/constructions/connector.h"
#include "solver/core/solver.h"

namespace ZELMOUNIT017 {

// ---- Self-symmetric entities on the meeting line of two planes ----

void ConfigureManager2::AddEdgesOnPlanarFaceIntersection(Tag first, Tag second, Tag,
                                                         ConfigureFoundData& record) {
  // Both entities must be planes. Each query fills the point and normal that the intersection
  // needs, and any other class ends the method with the record unchanged.
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  Vec firstPoint;
  Dir firstNormal;
  Vec secondPoint;
  Dir secondNormal;
  if (utils.GetGeometryData(first, {.position = &firstPoint, .direction = &firstNormal}) !=
          EntityClass::kPlane ||
      utils.GetGeometryData(second, {.position = &secondPoint, .direction = &secondNormal}) !=
          EntityClass::kPlane) {
    return;
  }
  Vec linePoint;
  Dir lineDirection;
  // Without a meeting line, as for parallel planes, no edge can qualify. Faces on x = 0 and y = 0
  // meet along the z axis, so a common edge must lie on that axis.
  if (!IntersectPlanes(firstPoint, firstNormal, secondPoint, secondNormal, &linePoint,
                       &lineDirection)) {
    return;
  }
  PurityManager& purity = GetPurityManager();
  std::vector<Tag> edges;
  utils.FaceFindEdgesCommon(first, second, edges);
  for (const Tag edge : edges) {
    Vec edgePoint;
    Dir edgeDirection;
    // The tests run from left to right and stop at the first failure, so the purity expansion is
    // asked last and just for precise, straight edges on the meeting line.
    if (utils.EdgeIsImprecise(edge) ||
        utils.GetGeometryData(edge, {.position = &edgePoint, .direction = &edgeDirection}) !=
            EntityClass::kLine ||
        !AreLinesCoincident(edgePoint, edgeDirection, linePoint, lineDirection) ||
        !purity.ExpandPureAndGetResult(edge)) {
      continue;
    }
    // The edge is entered as its own partner, because a mirror that swaps the two faces leaves
    // their meeting line where it is.
    record.AddAdditionalSymmetricEntityPair({edge, nullptr}, {edge, nullptr});
    std::vector<Tag> vertices;
    utils.GetEdgeVertices(edge, vertices);
    for (const Tag vertex : vertices) {
      // Vertices come from accepted edges alone, so their position needs no test. Precision and
      // purity are still asked for each one, and a failing vertex does not withdraw its edge.
      if (utils.VertexIsImprecise(vertex) || !purity.ExpandPureAndGetResult(vertex)) continue;
      record.AddAdditionalSymmetricEntityPair({vertex, nullptr}, {vertex, nullptr});
    }
  }
}

// ---- Offset curves of profiles and sketches ----

void ConfigureManager2::AddOffsetCurveData(Tag entity) {
  Interaction* interaction = GetInteraction();
  if (interaction->GetProfiles().empty() && interaction->GetSketches().empty()) return;
  const SLBUtils& utils = interaction->GetSLBUtils();
  if (!utils.IsEdge(entity) && !utils.IsCurve(entity)) return;
  BehaviourGraph* graph = GetBehaviourGraph();
  std::vector<Tag> members;
  // Here the entity is the base. Each member's geometry goes to the solver before the graph links
  // it, and the graph takes the base first and the offset second.
  if (utils.GetOffsetGroupEntities(entity, &members)) {
    for (const Tag member : members) {
      AddFoundDataThenAddToSolver(
          ConfigureFoundData(ConfigureFoundDataTypeEntityGeometry, member, false, 0));
      graph->AddOffsetCurve({entity, nullptr}, {member, nullptr});
    }
  }
  // The same entity can also be an offset of another curve, so this part runs whatever the group
  // query said. Now the entity takes the second place and its base the first.
  if (!utils.HasOffsetCurveData(entity)) return;
  AddFoundDataThenAddToSolver(
      ConfigureFoundData(ConfigureFoundDataTypeEntityGeometry, entity, false, 0));
  Tag base = kNullTag;
  utils.GetOffsetCurveBase(entity, base);
  graph->AddOffsetCurve({base, nullptr}, {entity, nullptr});
}

void ConfigureManager2::CollectOffsetCurvePartnerEdges(SLBUtils& utils, Tag edge,
                                                       const std::set<Tag>& detachEdges,
                                                       std::set<Tag>& offsetBaseEdges,
                                                       std::vector<Tag>& offsetLinkedEdges) {
  // The edge counts as linked through its base unless that base is being detached too. With edge e
  // offset from b, b in detachEdges leaves both outputs untouched at this step.
  if (utils.HasOffsetCurveData(edge)) {
    Tag base = kNullTag;
    utils.GetOffsetCurveBase(edge, base);
    if (!detachEdges.count(base)) {
      offsetBaseEdges.insert(base);
      offsetLinkedEdges.push_back(edge);
    }
  }
  std::vector<Tag> members;
  if (!utils.GetOffsetGroupEntities(edge, &members)) return;
  // Members are filtered by their own tag. The bases form a set and hold each tag once, while
  // offsetLinkedEdges keeps its order and may hold repeats, which its reader must expect.
  for (const Tag member : members) {
    if (!detachEdges.count(member)) offsetLinkedEdges.push_back(member);
  }
}

// ---- A plate held to its connector's axis ----

void ConfigureManager2::AddPlateConnectorAxisRule(Tag plate, Tag connector) {
  const ConfigureOptions* options = GetInteraction()->GetConfigureOptions();
  if (!options || !options->GetRuleBehaviour(ConfigureRuleBehaviourTypePlateConnector)) return;
  // The insertion doubles as the test for a repeat. It precedes the remaining checks, so a pair
  // that one of them turns down also counts as processed.
  if (!sheetMetal_.processedConnectorAxes.insert({plate, connector}).second) return;
  const Connector* solverConnector = GetSolver() ? GetSolver()->FindConnector(connector) : nullptr;
  if (!solverConnector || !solverConnector->GetDefinedGeometry()) return;

  // Only a plate in the last row of each of its general corners.
  const CornerDataCache& corners = GetCornerDataCache();
  const auto positions = corners.generalCornerPlatePositions.find(plate);
  if (positions != corners.generalCornerPlatePositions.end()) {
    for (const auto& [corner, sideAndLevel] : positions->second) {
      const auto count = corners.generalCornerLevelCounts.find(corner);
      // With three rows the last level is 2, so a plate at level 1 is refused, and one such corner
      // is enough. A corner without a known count gives 0 rows, and the test 0 < -1 lets the plate
      // pass.
      const int rows = count == corners.generalCornerLevelCounts.end() ? 0 : count->second;
      if (sideAndLevel.second < rows - 1) return;
    }
  }
  ConfigureRule rule({{plate, nullptr}, {connector, nullptr}}, RuleTypeKeepCoincident, Vec{}, -1);
  rule.SetExternallyVisible(false);
  // A rule that the book does not accept must not reach the solver, mark the plate or get a
  // cluster, so the three steps below wait for this answer.
  if (!AddRule(rule)) return;
  AddRuleToSolver(rule);
  AddDNMToPlate(plate);
  DefineRuleCluster(new ConfigureRuleClusterConnectorAxisRigidity(
      ClusterBehaviourClassSMConnectorAxisRigid, rule));
}

// ---- Faces mirrored about a symmetry plane ----

void ConfigureManager2::AddSymmetryPlaneFacePairs(
    const RefDefPair& pair, std::vector<std::pair<RefDefPair, RefDefPair>>& facePairs) {
  Interaction* interaction = GetInteraction();
  const GeometricFindOptions* find = interaction->GetGeometricFindOptions();
  // The level must be exactly GeometricFindLevelOne. Entities seen through an instance are left
  // out, as are the planes below that have one, so the geometry compared stays within one part.
  if (pair.instance || !find ||
      find->GetFindLevel(GeometricFindRelationshipTypeSymmetric, GeometricFindGeometryTypePlane) !=
          GeometricFindLevelOne) {
    return;
  }
  const SLBUtils& utils = interaction->GetSLBUtils();
  std::vector<Tag> edges;
  if (utils.IsEdge(pair.entity)) {
    if (!utils.EdgeIsImprecise(pair.entity)) edges.push_back(pair.entity);
  } else if (utils.IsVertex(pair.entity) && !utils.VertexIsImprecise(pair.entity)) {
    // A vertex stands for the edges around it, each of which is then tried against each plane. An
    // imprecise edge or vertex leaves the list empty.
    utils.VertexGetOrientedEdges(pair.entity, edges);
  }
  if (edges.empty()) return;
  const ZELMOPart part(interaction, pair.entity);
  for (const Tag edge : edges) {
    for (const Reference* plane : find->GetSymmetryPlanes()) {
      if (!plane || plane->GetInstance() ||
          !(ZELMOPart(interaction, plane->GetEntityTag()) == part)) {
        continue;
      }
      AddMirroredFacePairAtEdge(edge, plane->GetEntityTag(), facePairs);
    }
  }
}

// The edge must be a line in the plane with exactly two planar faces, each the other's image.
void ConfigureManager2::AddMirroredFacePairAtEdge(
    Tag edge, Tag plane, std::vector<std::pair<RefDefPair, RefDefPair>>& facePairs) {
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  Vec linePoint;
  Dir lineDirection;
  Vec planePoint;
  Dir planeNormal;
  if (utils.GetGeometryData(edge, {.position = &linePoint, .direction = &lineDirection}) !=
          EntityClass::kLine ||
      utils.GetGeometryData(plane, {.position = &planePoint, .direction = &planeNormal}) !=
          EntityClass::kPlane ||
      !IsLineInPlane(linePoint, lineDirection, planePoint, planeNormal)) {
    return;
  }
  std::vector<Tag> faces;
  // An edge with one face or with three has no single opposite face to compare, so it gives no
  // pair.
  if (utils.EdgeGetFaces(edge, faces) != 2) return;
  Dir first;
  Dir second;
  if (utils.GetGeometryData(faces[0], {.direction = &first}) != EntityClass::kPlane ||
      utils.GetGeometryData(faces[1], {.direction = &second}) != EntityClass::kPlane) {
    return;
  }
  // Normals are enough here, since both faces contain the edge and the edge lies in the plane.
  // Normals (1,0,0) and (0,1,0) match across a plane with normal (1,-1,0)/√2. Equality also
  // demands the same sense, so an opposite normal fails.
  if (first.Reflect(planeNormal).IsEqual(second)) {
    facePairs.emplace_back(RefDefPair{faces[0], nullptr}, RefDefPair{faces[1], nullptr});
  }
}

}  // namespace ZELMOUNIT017
