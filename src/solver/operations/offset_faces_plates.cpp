// Which side of each sheet-metal plate dominates a change of thickness: the side that stays where
// it is while the other follows.

#include <algorithm>

#include "configure/framework/configure_manager_base.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/operations/offset_faces_op.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {
namespace {

constexpr int kUndecided = 0;
constexpr int kSide1 = 1;
constexpr int kSide2 = 2;

struct LayerFaces {
  std::vector<Tag> side1;
  std::vector<Tag> side2;
};

LayerFaces GetLayerFaces(int version, Tag plate) {
  LayerFaces faces;
  ToolkitPlateAskLayerFacesBySide(version, plate, &faces.side1, &faces.side2);
  return faces;
}

bool GetDirectionOf(const SLBUtils& kernel, Tag entity, Dir& direction) {
  return kernel.GetGeometryData(entity, {.direction = &direction}) != EntityClass::kNone;
}

bool HasRelationOfType(const ReferenceBase* reference, RelationType type) {
  std::vector<Relation*> relations;
  reference->GetRelations(relations);
  return std::ranges::any_of(relations,
                             [type](const Relation* relation) { return relation->GetType() == type; });
}

}  // namespace

void OffsetFacesOp::CalculateDominantPlateSides(ConfigureManagerBase* configure) {
  const int version = interaction_->GetVersion();
  std::map<Tag, bool> flangeSides;
  // Without contour flanges there is nothing to propagate.
  if (!interaction_->GetContourFlanges().empty()) {
    CalculateContourFlangePlateDominantSide(configure, flangeSides);
  }
  for (const Tag plate : GetPlatesOfBodies()) {
    const LayerFaces layers = GetLayerFaces(version, plate);
    if (layers.side2.empty()) continue;
    std::vector<OffsetData*> holding;
    offsets_.GetOffsetDataPointers(layers.side2.front(), &holding);
    for (OffsetData* offset : holding) {
      const auto known = plateDominantSides_.find(plate);
      const bool wasSide2 = known != plateDominantSides_.end() && known->second == kSide2;
      const auto flange = flangeSides.find(plate);
      const int side = flange != flangeSides.end() ? (flange->second ? kSide1 : kSide2)
                                                   : CalculateDominantPlateSide(configure, plate, 0);
      plateDominantSides_[plate] = side;
      // Side 1 of a decided offset always lies on the dominant side.
      if ((side == kSide2) != wasSide2) offset->SwapSides();
      if (side == kUndecided) offset->ClearFixDominantSide();
    }
  }
}

int OffsetFacesOp::CalculateDominantPlateSide(ConfigureManagerBase* configure, Tag plate, int) {
  const int version = interaction_->GetVersion();
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  const LayerFaces layers = GetLayerFaces(version, plate);
  int side = kSide1;
  const auto undecided = [&]() {
    return ToolkitPlateFirstLayerFaceClass(version, plate) == EntityClass::kCylinder ? kSide1
                                                                                      : kUndecided;
  };
  if (ToolkitPlateJointsCheck(version, plate)) return undecided();
  if (configure->ShouldTreatAsPurityBoundary(plate, layers.side1, layers.side2)) return kSide2;

  std::map<Tag, std::vector<Tag>> symmetric;
  configure->GetSymmetricLayerFacesOfPlate(plate, symmetric);
  bool votesFor1 = false, votesFor2 = false;
  for (const auto& [other, faces] : symmetric) {
    if (faces.empty()) continue;
    const LayerFaces otherLayers = GetLayerFaces(version, other);
    if (std::ranges::find(otherLayers.side1, faces.front()) == otherLayers.side1.end()) {
      votesFor2 = true;
      continue;
    }
    double near = 0.0, far = 0.0;
    TagPair closest;
    kernel.TopolRangeArray(layers.side2, otherLayers.side1, near, closest);
    kernel.TopolRangeArray(layers.side1, otherLayers.side2, far, closest);
    (far <= near ? votesFor1 : votesFor2) = true;
  }
  if (votesFor2) {
    if (votesFor1) return undecided();
    side = kSide2;
  }
  const std::vector<Tag>& otherSide = side == kSide1 ? layers.side2 : layers.side1;
  if (HasDirectedDistanceToOtherPlate(interaction_, plate, otherSide)) {
    side = side == kSide1 ? kSide2 : kUndecided;
  }
  return side == kUndecided ? undecided() : side;
}

bool HasDirectedDistanceToOtherPlate(Interaction* interaction, Tag plate,
                                     const std::vector<Tag>& faces) {
  if (faces.empty()) return false;
  const SLBUtils& kernel = interaction->GetSLBUtils();
  const int version = interaction->GetVersion();
  Dir normal;
  if (!GetDirectionOf(kernel, faces.front(), normal)) return false;
  std::vector<Tag> vertices;
  for (const Tag face : faces) {
    std::vector<Tag> own;
    kernel.FaceGetVertices(face, own);
    vertices.insert(vertices.end(), own.begin(), own.end());
  }
  for (const Tag vertex : vertices) {
    std::vector<Reference*> references;
    Reference::FindInteractionReferences(interaction, vertex, references);
    for (const Reference* reference : references) {
      if (reference->GetRefDefPair().instance) continue;
      std::vector<Relation*> relations;
      reference->GetRelations(relations);
      for (const Relation* relation : relations) {
        if (relation->GetType() != RelationTypeDirectedDistance) continue;
        const ReferenceBase* help = relation->GetReference(2);
        Dir helpDirection;
        if (!help || !HasRelationOfType(help, RelationTypeFixed) ||
            !GetDirectionOf(kernel, help->GetEntityTag(), helpDirection) ||
            !helpDirection.IsParallel(normal)) {
          continue;
        }
        const ReferenceBase* first = relation->GetReference(0);
        const ReferenceBase* other = first == reference ? relation->GetReference(1) : first;
        const Tag otherVertex = other ? other->GetEntityTag() : kNullTag;
        if (!kernel.IsVertex(otherVertex)) continue;
        std::vector<Tag> around;
        kernel.VertexGetFaces(otherVertex, around);
        for (const Tag face : around) {
          Dir direction;
          if (!GetDirectionOf(kernel, face, direction) || !direction.IsParallel(helpDirection)) {
            continue;
          }
          const Tag otherPlate = interaction->FaceGetPlate(face);
          if (otherPlate == kNullTag) continue;
          if (otherPlate != plate) {
            const LayerFaces layers = GetLayerFaces(version, otherPlate);
            if (std::ranges::find(layers.side2, face) != layers.side2.end()) return true;
          }
          break;
        }
      }
    }
  }
  return false;
}

}  // namespace ZELMOUNIT017
