// Splitting a bend's whole end caps in two, from the inner to the outer cylinder, so that the
// present bend has the faces of the high and low tool bodies it is to take. The split is made in
// the contour flange body and in the application's alternate body, whose new entities are paired.
// A ruled end cap is split at its middle parameter, any other by a line projected onto it.

#include <algorithm>
#include <array>

#include "corvane/evaluation.h"
#include "corvane/splines.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner_update_helpers.h"
#include "session/interaction.h"
#include "toolkit/feature_parameters.h"
#include "toolkit/features.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

// A bend feature whose end caps can be split: two cylinders and two end caps.
constexpr std::size_t kBendFaces = 4;
constexpr std::size_t kEdgesAtASplitVertex = 3;

std::vector<int> AlternatesOf(Tag entity, SLB_class classToken) {
  ZELMO::Array<int> alternates;
  ZELMO::StaticData::GetAlternateEntities(entity, static_cast<int>(classToken), alternates);
  return alternates.AsVector();
}

// Pairs the lists entry by entry; false unless both have `count` entries.
bool PairInOrder(const std::vector<Tag>& ours, const std::vector<Tag>& theirs, std::size_t count,
                 std::map<Tag, Tag>& pairs) {
  if (ours.size() != count || theirs.size() != count) return false;
  for (std::size_t i = 0; i < count; ++i) pairs[ours[i]] = theirs[i];
  return true;
}

}  // namespace

bool ContourFlangeBendPositioner::SplitBendEndCaps(Tag connector) {
  std::array<Tag, 2> made{};
  if (!SplitConnectorEndCaps(body_, connector, made)) return false;
  if (!ZELMO::StaticData::GetGetAlternateBodyCallback() ||
      !ZELMO::StaticData::GetGetAlternateEntitiesCallback()) {
    return true;
  }
  const std::vector<int> bodies = AlternatesOf(body_.GetTag(), SLB_CLASS_body);
  const std::vector<int> connectors = AlternatesOf(connector, SLB_CLASS_group);
  if (bodies.size() != 1 || connectors.size() != 1) return false;
  std::array<Tag, 2> theirs{};
  if (!SplitConnectorEndCaps(ZELMOBody(bodies.front()), connectors.front(), theirs)) return false;

  const SLBUtils kernel;
  for (int i = 0; i < 2; ++i) alternates_[made[i]] = theirs[i];
  for (int i = 0; i < 2; ++i) {
    std::vector<Tag> ourFaces, theirFaces;
    kernel.EdgeGetFaces(made[i], ourFaces);
    kernel.EdgeGetFaces(theirs[i], theirFaces);
    if (!PairInOrder(ourFaces, theirFaces, 2, alternates_)) return false;
  }
  for (int i = 0; i < 2; ++i) {
    std::vector<Tag> ourVertices, theirVertices;
    kernel.GetEdgeVertices(made[i], ourVertices);
    kernel.GetEdgeVertices(theirs[i], theirVertices);
    if (!PairInOrder(ourVertices, theirVertices, 2, alternates_)) return false;
    for (int j = 0; j < 2; ++j) {
      std::vector<Tag> ourEdges, theirEdges;
      kernel.VertexGetOrientedEdges(ourVertices[j], ourEdges);
      kernel.VertexGetOrientedEdges(theirVertices[j], theirEdges);
      if (ourEdges.size() != kEdgesAtASplitVertex || theirEdges.size() != kEdgesAtASplitVertex) {
        return false;
      }
      for (std::size_t k = 0; k < kEdgesAtASplitVertex; ++k) {
        if (ourEdges[k] == made[i] || theirEdges[k] == theirs[i]) continue;
        alternates_[ourEdges[k]] = theirEdges[k];
      }
    }
  }
  return true;
}

bool ContourFlangeBendPositioner::SplitConnectorEndCaps(const ZELMOBody& body, Tag connector,
                                                        std::array<Tag, 2>& newEdges) {
  Interaction* interaction = contourFlange_->GetInteraction();
  FeatureMultipleBodyParameters parameters =
      SingleBodyParameters(interaction->GetInterfaceVersion(), body.GetTag());
  std::vector<Tag> faces;
  ToolkitFeatAskFirstTopols(interaction->DetermineCPFForConnector(connector), parameters, faces);
  if (faces.size() != kBendFaces) return false;
  const SLBUtils kernel;
  std::vector<Tag> cylinders, caps;
  for (const Tag face : faces) {
    const EntityClass surface = kernel.GetGeometricClass(face);
    if (surface == EntityClass::kCylinder) {
      cylinders.push_back(face);
    } else if (surface == EntityClass::kBSurface) {
      caps.push_back(face);
    } else {
      return false;
    }
  }
  if (cylinders.size() != 2 || caps.size() != 2) return false;
  Vec axisPoint;
  Dir axis;
  double innerRadius = 0.0;
  kernel.GetGeometryData(cylinders[0],
                         {.position = &axisPoint, .direction = &axis, .radius = &innerRadius});
  const std::array<double, 2> radii = {innerRadius, kernel.GetRadius(cylinders[1])};

  std::size_t made = 0;
  for (const Tag cap : caps) {
    SLB_BSURF_form form{};
    if (!kernel.BSurfGetForm(kernel.GetGeometry(cap), form)) return false;
    Tag edge = kNullTag;
    const bool split =
        form == SLB_BSURF_form_ruled_c
            ? SplitContourFlangeBendRuledEndCapUsingParamMethod(cap, radii, axisPoint, axis, edge)
            : SplitContourFlangeBendEndCapUsingCurveProjectMethod(body, cap, edge);
    if (!split) return false;
    if (edge != kNullTag && made < newEdges.size()) newEdges[made++] = edge;
  }
  return made == newEdges.size();
}

bool ContourFlangeBendPositioner::SplitContourFlangeBendEndCapUsingCurveProjectMethod(
    const ZELMOBody& body, Tag endCap, Tag& newEdge) {
  newEdge = kNullTag;
  const SLBUtils kernel;
  std::vector<Tag> ellipses;
  kernel.FaceGetEdgesOfGeomClass(endCap, EntityClass::kEllipse, ellipses);
  if (ellipses.size() != 2) return false;
  Vec first, second;
  if (!kernel.EdgeGetMidPoint(ellipses[0], &first) ||
      !kernel.EdgeGetMidPoint(ellipses[1], &second)) {
    return false;
  }
  const Tag line = kernel.LineCreate(first, Dir(second - first), body);
  if (line == kNullTag) return false;
  // The line has unit speed from the first middle: it must run the whole way to the second, or
  // the cap is scored but not split.
  const SLB_interval_s span = {0.0, (second - first).Length()};
  std::vector<Tag> edges;
  if (!kernel.CurveProjectOnTarget(line, span, endCap, &edges) || edges.empty()) {
    return false;
  }
  newEdge = edges.front();
  return true;
}

// The cap is split across the direction that runs from one cylinder to the other.
bool ContourFlangeBendPositioner::SplitContourFlangeBendRuledEndCapUsingParamMethod(
    Tag endCap, const std::array<double, 2>& radii, const Vec& axisPoint, const Dir& axisDirection,
    Tag& newEdge) {
  newEdge = kNullTag;
  const SLBUtils kernel;
  SLB_uvbox_s box;
  if (!kernel.FaceFindUVBox(endCap, box)) return false;
  const double middleU = (box.u.low + box.u.high) / 2;
  Vec corner;
  if (!kernel.SurfEvalPoint(kernel.GetGeometry(endCap), {middleU, box.v.low}, corner)) {
    return false;
  }
  Vec foot;
  ProjectPointOnLine(foot, corner, axisPoint, axisDirection);
  const double squared = (corner - foot).LengthSquared();
  // The edge v = low lies on a bend cylinder: v runs from one cylinder to the other.
  const bool vAcross =
      IsLinearZero(squared - radii[0] * radii[0]) || IsLinearZero(squared - radii[1] * radii[1]);
  const double parameter = vAcross ? middleU : (box.v.low + box.v.high) / 2;
  std::vector<Tag> faces, edges;
  if (!kernel.FaceSplitAtParam(endCap, parameter, vAcross ? SLB_param_u_c : SLB_param_v_c, &faces,
                               &edges) ||
      faces.size() != 1 || edges.size() != 1) {
    return false;
  }
  newEdge = edges.front();
  return true;
}

}  // namespace ZELMOUNIT017
