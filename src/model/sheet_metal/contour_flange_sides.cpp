/*
 * Orders the two layer faces of a grid plate by comparing the grid face's oriented normal with a
 * direction taken from the column's bend or base edge. The way to that direction depends on the
 * flange: with several base plates it is a base plate normal, with a single one it is the
 * direction of a bend edge in the base face. The thickness edit runs through both stages for one
 * grid cell and then looks up which layer the second face belongs to. Nothing is cached, so the
 * answers follow the model's current faces.
 */
#include <algorithm>
#include <set>

#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/sheet_metal/contour_flange.h"
#include "session/interaction.h"
#include "toolkit/plate_pairs.h"
#include "toolkit/plates.h"
#include "update/geometry_change.h"

// Which layer of a contour flange's plates faces which way: the direction that tells a column's
// near side from its far side, the two layer faces of a grid plate in the order of a direction, and
// whether a thickness edit swaps the dominant layer.

namespace ZELMOUNIT017 {
namespace {

struct Layers {
  std::vector<Tag> first, second;
};

Layers LayersOf(int version, Tag plate) {
  Layers layers;
  ToolkitPlateAskLayerFacesBySide(version, plate, &layers.first, &layers.second);
  return layers;
}

bool Holds(const std::vector<Tag>& faces, Tag face) {
  return std::ranges::find(faces, face) != faces.end();
}

// The face of the other layer of the plate of `face`.
Tag OtherLayerFace(const Layers& layers, Tag face) {
  // A face found in neither layer is treated like one of the second, so the answer then comes from
  // the first. Where the other layer has several faces, its first one stands for it.
  const std::vector<Tag>& other = Holds(layers.first, face) ? layers.second : layers.first;
  return other.empty() ? kNullTag : other.front();
}

Dir OrientedNormal(const SLBUtils& kernel, Tag face) {
  Dir normal;
  kernel.PlanarFaceGetNormalAndOrigin(face, normal);
  return normal;
}

// Tests each component, not the length: (1e-9, 0, 0) counts as zero, (1e-7, 0, 0) does not.
bool IsZeroDirection(const Dir& direction) {
  return std::abs(direction.x) < 1e-8 && std::abs(direction.y) < 1e-8 &&
         std::abs(direction.z) < 1e-8;
}

}  // namespace

// Serves flanges with several base plates and answers false for the others, or when base plate and
// row-0 plate have no inner bend face. The normal is that of a base plate face bordering the inner
// bend face.
bool ContourFlange::ComputeBasePlateNormalForMultiBaseNearFarSideDetermination(
    ContourFlange* flange, int column, Dir& direction) {
  if (flange->IsSingleBasePlateContourFlange()) return false;
  Interaction* interaction = flange->GetInteraction();
  const Tag basePlate = flange->GetColumnBasePlate(column);
  const Tag plate0 = flange->GetPlate(column, 0);
  Tag inner = kNullTag, outer = kNullTag;
  std::vector<Tag> sharedEdges;
  ToolkitPlatePairBendFaces(flange->GetVersion(), basePlate, plate0, inner, outer, sharedEdges);
  if (inner == kNullTag) return false;
  const SLBUtils& kernel = interaction->GetSLBUtils();
  std::set<Tag> neighbours;
  kernel.FaceGetAdjacentFaceSet(inner, neighbours);
  for (const Tag face : neighbours) {
    // The bend face also borders faces that are not on the base plate, such as the wall's; their
    // normals would give the wrong direction.
    if (interaction->FaceGetPlate(face) != basePlate) continue;
    kernel.PlanarFaceGetNormalAndOrigin(face, direction);
    break;
  }
  return true;
}

// The counterpart for a single base plate: among the faces connecting base plate and row-0 plate,
// it takes the first cylinder that shares an edge with the base face, and gives that edge's chord
// direction as seen in the base face.
bool ContourFlange::ComputeColumnBaseModelEdgeAlignedDirForSingleBaseNearFarSideDetermination(
    ContourFlange* flange, int column, Dir& direction) {
  if (!flange->IsSingleBasePlateContourFlange()) return false;
  const SLBUtils& kernel = flange->GetInteraction()->GetSLBUtils();
  const Tag baseFace = flange->GetBaseFaceForColumn(column);
  std::vector<Tag> between, sharedEdges;
  ToolkitPlatePairConnection(flange->GetVersion(), flange->GetColumnBasePlate(column),
                             flange->GetPlate(column, 0), between, sharedEdges);
  for (const Tag face : between) {
    if (kernel.GetGeometricClass(face) != EntityClass::kCylinder) continue;
    std::vector<Tag> common;
    // A count of zero also means `common` has no front to read below.
    if (kernel.FaceFindEdgesCommon(face, baseFace, common) == 0) continue;
    return kernel.EdgeGetChordDirectionInFace(common.front(), baseFace, direction);
  }
  return false;
}

void ContourFlange::DeterminePlateLayerForCornerGapMeasurement(
    int column, int row, const Dir& direction, const Xform& directionXform, const Xform& faceXform,
    Tag& alongFace, Tag& otherFace) const {
  alongFace = otherFace = kNullTag;
  const Dir along = directionXform.TransformDirection(direction);
  const Tag face = fields_.columns[column][row]->GetEntityTag();
  const Dir normal =
      faceXform.TransformDirection(OrientedNormal(GetInteraction()->GetSLBUtils(), face));
  const Tag other = OtherLayerFace(LayersOf(GetVersion(), GetPlate(column, row)), face);
  const bool unmoved = directionXform.IsIdentity() && faceXform.IsIdentity();
  // A normal at right angles to the direction has a dot product near zero whose sign is only
  // rounding, so with both transforms identity the grid face is taken as the one along. Otherwise
  // the sign decides: for direction (0, 0, 1), normal (0, 0, 1) gives 1 and picks the grid face,
  // while (0, 0, -1) gives -1 and picks the other layer.
  if ((unmoved && normal.IsPerpendicular(along)) || normal.Dot(along) > 0) {
    alongFace = face;
    otherFace = other;
  } else {
    alongFace = other;
    otherFace = face;
  }
}

void ContourFlange::DeterminePlateLayerForClosedCornerGapMeasurement(int column, int row,
                                                                     const Dir& direction,
                                                                     const Xform& faceXform,
                                                                     Tag& firstFace,
                                                                     Tag& secondFace) const {
  firstFace = secondFace = kNullTag;
  const SLBUtils& kernel = GetInteraction()->GetSLBUtils();
  const Dir baseNormal = OrientedNormal(kernel, GetBaseFaceForColumn(column));
  Vec start;
  Dir edge;
  CalculateBaseEdge(column, start, edge);
  // Swapping the factors makes the result follow `direction`, whichever way the base edge runs.
  // With base normal (0, 0, 1) and edge and direction both (1, 0, 0), this is (0, -1, 0); a grid
  // face with normal (0, 1, 0) then gives -1 and comes first. Reversing the direction puts it
  // second.
  const Dir across =
      edge.Dot(direction) > 0 ? Dir::Cross(edge, baseNormal) : Dir::Cross(baseNormal, edge);
  const Tag face = fields_.columns[column][row]->GetEntityTag();
  const Dir normal = OrientedNormal(kernel, face);
  const Tag other = OtherLayerFace(LayersOf(GetVersion(), GetPlate(column, row)), face);
  // `across` is perpendicular to the base normal, so a wall face parallel to the base would give a
  // dot product of about zero; the grid face is then put first by rule.
  const bool gridFaceFirst = faceXform.IsIdentity() && normal.IsParallel(baseNormal)
                                 ? true
                                 : faceXform.TransformDirection(normal).Dot(across) < 0;
  firstFace = gridFaceFirst ? face : other;
  secondFace = gridFaceFirst ? other : face;
}

bool ContourFlange::ShouldSwapDominanceForEditThickness(
    const std::pair<ContourFlange*, std::pair<int, int>>& position) const {
  // Only the column and row of `position` are used; the flange is this one.
  const auto [column, row] = position.second;
  const Tag basePlate = GetColumnBasePlate(column);
  const Tag plate0 = GetPlate(column, 0);
  Tag first = kNullTag, second = kNullTag;
  auto* self = const_cast<ContourFlange*>(this);
  if (!isSingleBasePlate_) {
    // Set beforehand because the call writes it only when it finds a base plate face.
    Dir direction = kNoDirection;
    ComputeBasePlateNormalForMultiBaseNearFarSideDetermination(self, column, direction);
    DeterminePlateLayerForCornerGapMeasurement(column, row, direction, Xform::Identity(),
                                               Xform::Identity(), first, second);
  } else {
    const SLBUtils& kernel = GetInteraction()->GetSLBUtils();
    const Tag baseFace = GetBaseFaceForColumn(column);
    Tag inner = kNullTag, outer = kNullTag;
    std::vector<Tag> sharedEdges;
    ToolkitPlatePairBendFaces(GetVersion(), basePlate, plate0, inner, outer, sharedEdges);
    // The first bend face that shares an edge with the base face decides, inner before outer. The
    // loop ends there even if the edge gives no usable direction; `second` then stays null and the
    // answer is false.
    for (const Tag bend : {inner, outer}) {
      std::vector<Tag> common;
      if (bend == kNullTag || kernel.FaceFindEdgesCommon(bend, baseFace, common) == 0) continue;
      Dir direction;
      if (kernel.EdgeGetChordDirectionInFace(common.front(), baseFace, direction) &&
          !IsZeroDirection(direction)) {
        DeterminePlateLayerForClosedCornerGapMeasurement(column, row, direction, Xform::Identity(),
                                                         first, second);
      }
      break;
    }
  }
  // True when the second face of the ordering lies in the plate's first layer; a null face never
  // asks for a swap.
  return second != kNullTag && Holds(LayersOf(GetVersion(), GetPlate(column, row)).first, second);
}

}  // namespace ZELMOUNIT017
