// Which side of each sheet-metal plate dominates a change of thickness: the side that stays where
// it is while the other follows.

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "configure/framework/configure_manager_base.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/sheet_metal_data_caches.h"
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
  return std::ranges::any_of(
      relations, [type](const Relation* relation) { return relation->GetType() == type; });
}

// A row of a contour flange's grid; the base plates stand in row kBaseRow.
using FlangeRow = std::pair<ContourFlange*, int>;
constexpr int kBaseRow = -1;

// Walks contour flanges row by row, breadth first, and gives each plate met the side that keeps
// its row consistent: flanges that share a base plate, or a grid plate, agree on which layer
// dominates. A plate keeps the first side it is given.
class FlangeSideWalk {
 public:
  FlangeSideWalk(int version, const ConfigureManagerBase* configure, std::map<Tag, bool>& isSide1)
      : version_(version), configure_(configure), isSide1_(isSide1) {}

  bool HasVisited(const FlangeRow& row) const { return visited_.contains(row); }

  void Propagate(const FlangeRow& start) {
    std::vector<FlangeRow> frontier{start};
    while (!frontier.empty()) {
      std::vector<FlangeRow> next;
      for (const FlangeRow& row : frontier) {
        if (visited_.insert(row).second) Visit(row, next);
      }
      frontier = std::move(next);
    }
  }

 private:
  struct Cell {
    Tag plate = kNullTag;
    Tag face = kNullTag;
  };

  static Cell CellAt(const FlangeRow& row, int column) {
    const ContourFlange* flange = row.first;
    if (row.second == kBaseRow) {
      return {flange->GetColumnBasePlate(column), flange->GetBaseFaceForColumn(column)};
    }
    const Reference* reference = flange->GetReference(column, row.second);
    return {flange->GetPlate(column, row.second), reference ? reference->GetEntityTag() : kNullTag};
  }

  bool IsFirstLayerFace(const Cell& cell) const {
    return ToolkitPlateFirstLayerHasFace(version_, cell.face, cell.plate);
  }

  const std::vector<ContourFlangePosition>* PositionsOf(Tag plate) const {
    return configure_ ? configure_->GetContourFlangePlatePositions(plate) : nullptr;
  }

  // Side 1 of the row's first-layer faces: taken from the last plate already decided, else from
  // how a thickness edit of the last cached grid position would swap the layers; else side 1.
  bool RowSide(const FlangeRow& row) const {
    const int columns = row.first->GetColumnCount();
    std::optional<bool> side;
    for (int column = 0; column < columns; ++column) {
      const Cell cell = CellAt(row, column);
      const auto known = isSide1_.find(cell.plate);
      if (cell.plate && known != isSide1_.end()) {
        side = IsFirstLayerFace(cell) ? known->second : !known->second;
      }
    }
    if (side) return *side;
    for (int column = 0; column < columns; ++column) {
      const Cell cell = CellAt(row, column);
      const std::vector<ContourFlangePosition>* positions = PositionsOf(cell.plate);
      if (!cell.plate || !positions || positions->empty()) continue;
      const ContourFlangePosition& position = positions->front();
      const bool swap = position.first->ShouldSwapDominanceForEditThickness(position);
      side = IsFirstLayerFace(cell) ? !swap : swap;
    }
    return side.value_or(true);
  }

  void Visit(const FlangeRow& row, std::vector<FlangeRow>& next) {
    const bool side1 = RowSide(row);
    for (int column = 0; column < row.first->GetColumnCount(); ++column) {
      const Cell cell = CellAt(row, column);
      if (!cell.plate) continue;
      isSide1_.try_emplace(cell.plate, IsFirstLayerFace(cell) ? side1 : !side1);
      if (!configure_) continue;
      const BasePlateForColumnsMap& basePlates = configure_->GetBasePlateForColumnsMap();
      if (const auto standing = basePlates.find(cell.plate); standing != basePlates.end()) {
        for (const auto& [flange, unused] : standing->second) {
          if (!flange->GetAppliedInLastConfigure() && !HasVisited({flange, kBaseRow})) {
            next.push_back({flange, kBaseRow});
          }
        }
      }
      if (const std::vector<ContourFlangePosition>* positions = PositionsOf(cell.plate)) {
        for (const auto& [flange, place] : *positions) {
          if (flange != row.first) next.push_back({flange, place.second});
        }
      }
    }
  }

  int version_;
  const ConfigureManagerBase* configure_;
  std::map<Tag, bool>& isSide1_;
  // Only asked whether a row was seen; never walked, so its order decides nothing.
  std::set<FlangeRow> visited_;
};

}  // namespace

void OffsetFacesOp::CalculateContourFlangePlateDominantSide(ConfigureManagerBase* configure,
                                                            std::map<Tag, bool>& isSide1) {
  FlangeSideWalk walk(interaction_->GetVersion(), configure, isSide1);
  // Base rows of the flanges not applied first, so that flanges standing on one base plate agree
  // before their grids do.
  const std::vector<ContourFlange*>& flanges = interaction_->GetContourFlanges();
  for (ContourFlange* flange : flanges) {
    if (flange->GetAppliedInLastConfigure() || walk.HasVisited({flange, kBaseRow})) continue;
    walk.Propagate({flange, kBaseRow});
  }
  for (ContourFlange* flange : flanges) {
    for (int row = 0; row < flange->GetNumRows(); ++row) walk.Propagate({flange, row});
  }
}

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
      const int side = flange != flangeSides.end()
                           ? (flange->second ? kSide1 : kSide2)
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
