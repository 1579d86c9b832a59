// Two small pieces of geometric bookkeeping: the height constructions of cylindrical faces whose
// height the user selected, and the thickness faces that may keep a plate's full width between
// two bend end caps.

#include <algorithm>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "finding/geometry_data.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {

// ---- Cylinder heights ----

int ConfigureManager2::CountSelectedCylinderHeightEdges(Tag face, std::vector<Tag>& edges) {
  const SLBUtils& slb = GetInteraction()->GetSLBUtils();
  std::set<Tag> selected;
  GetSelectedEntities(selected);
  std::vector<Tag> lines;
  slb.FaceGetEdgesOfGeomClass(face, EntityClass::kLine, lines);
  for (Tag line : lines) {
    if (selected.count(line)) edges.push_back(line);
  }
  std::vector<Tag> tangent;
  std::map<Tag, std::vector<Tag>> facesByEdge;
  FindAdjacentTangentFaces(face, tangent, nullptr, &facesByEdge);
  for (const auto& [edge, faces] : facesByEdge) {
    for (Tag other : faces) {
      if (!selected.count(other) || !slb.IsCylindricalFace(other)) continue;
      if (std::find(edges.begin(), edges.end(), edge) == edges.end()) edges.push_back(edge);
    }
  }
  return static_cast<int>(edges.size());
}

bool ConfigureManager2::GetCachedCPFData(Tag entity, int& first, int& second,
                                         std::vector<Tag>& data) {
  Tag driving = kNullTag, hinge = kNullTag;
  if (!IsKnownStretchableCylinder(entity, &driving, &hinge, &data)) return false;
  first = driving;
  second = hinge;
  return true;
}

// ---- Plate-width candidates ----

namespace {

// The other plate of the connector of the end cap's bend, beside the base plate; 0 without one.
Tag OtherPlateOfEndCap(Interaction* interaction, Tag endCap, Tag basePlate, Tag& connector) {
  const int version = interaction->GetInterfaceVersion();
  connector = interaction->DetermineConnectorForCPF(interaction->TopolGetComplexFeature(endCap));
  if (connector == kNullTag) return kNullTag;
  Tag first = kNullTag, second = kNullTag;
  ToolkitJointAskPlates(version, connector, &first, &second);
  return first == basePlate ? second : first;
}

}  // namespace

void PlateWidthConfiguration::DetermineThicknessFaceCandidates(ConfigureManager2& owner) {
  Interaction* interaction = owner.GetInteraction();
  const SLBUtils& slb = interaction->GetSLBUtils();
  const int version = interaction->GetInterfaceVersion();
  Tag* candidates[] = {&thicknessFaceCandidates.first, &thicknessFaceCandidates.second};
  const Tag caps[] = {endCaps.first, endCaps.second};

  // A candidate beside another bend than its own cap's cannot hold the width.
  for (int i = 0; i < 2; ++i) {
    if (*candidates[i] == kNullTag) continue;
    std::set<Tag> neighbours, bends;
    slb.FaceGetAdjacentFaceSet(*candidates[i], neighbours);
    for (Tag neighbour : neighbours) {
      const Tag feature = interaction->TopolGetComplexFeature(neighbour);
      std::set<Tag> endCapsOfFeature;
      Dir direction;
      if (feature != kNullTag && owner.GetBendEndCapsForCPF(feature, endCapsOfFeature, direction)) {
        bends.insert(feature);
      }
    }
    if (bends.size() > 1 ||
        (bends.size() == 1 && *bends.begin() != interaction->TopolGetComplexFeature(caps[i]))) {
      *candidates[i] = kNullTag;
    }
  }

  intersectionEdge = slb.FacesGetCommonEdge(caps[0], caps[1]);
  std::vector<Tag> vertices;
  if (intersectionEdge != kNullTag) slb.GetEdgeVertices(intersectionEdge, vertices);
  for (Tag vertex : vertices) {
    basePlate = ToolkitVertexFindPlate(version, vertex);
    if (basePlate != kNullTag) break;
  }

  Tag connectors[2] = {kNullTag, kNullTag};
  Tag otherPlates[2] = {kNullTag, kNullTag};
  for (int k = 0; k < 2; ++k) {
    otherPlates[k] = OtherPlateOfEndCap(interaction, caps[k], basePlate, connectors[k]);
  }
  // A candidate lying on a layer of the plate across the other bend is that plate's, not ours.
  for (int i = 0; i < 2; ++i) {
    if (*candidates[i] == kNullTag || connectors[i] == kNullTag || !otherPlates[1 - i]) continue;
    const GeometryData plane(RefDefPair{*candidates[i], nullptr});
    std::vector<Tag> sides[2];
    ToolkitPlateAskLayerFacesBySide(version, otherPlates[1 - i], &sides[0], &sides[1]);
    for (const std::vector<Tag>& side : sides) {
      if (side.empty()) continue;
      const GeometryData layer(RefDefPair{side.front(), nullptr});
      if (ArePlanesCoincident(plane.position, plane.direction, layer.position, layer.direction)) {
        *candidates[i] = kNullTag;
        break;
      }
    }
  }
}

}  // namespace ZELMOUNIT017
