#include <set>
#include <vector>

#include "foundation/line_plane_geometry.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/plate_construction.h"
#include "session/interaction.h"
#include "toolkit/plate_pairs.h"
#include "toolkit/plates.h"

// What a contour flange's lists must satisfy before the flange is made, and again when one is read
// from a snapshot: a grid of distinct flat plates of one body, thickness faces on each column's top
// plate, proper bends between neighbours, base lines in one plane and connectors that no other
// sheet-metal object has claimed. None of these changes the model.

namespace ZELMOUNIT017 {
namespace {

using Grid = std::vector<std::vector<Reference*>>;
using References = std::vector<Reference*>;

struct Plane {
  Vec point;
  Dir normal;
};

// The face's plane as its surface gives it, not turned by the face's sense.
Plane PlaneOf(const Interaction& interaction, const Reference* reference) {
  Plane plane;
  interaction.GetSLBUtils().GetGeometryData(reference->GetEntityTag(),
                                            {.position = &plane.point, .direction = &plane.normal});
  return plane;
}

// Only references straight into a part, to planar layer faces of a plate not met before.
bool CheckPlanarLayerFacePlate(Interaction& interaction, const Reference* reference,
                               std::set<Tag>& usedPlates, Tag& plate) {
  plate = kNullTag;
  if (!reference || reference->GetInstance()) return false;
  const Tag face = reference->GetEntityTag();
  if (!interaction.FaceIsLayerFace(face) ||
      interaction.GetSLBUtils().GetGeometricClass(face) != EntityClass::kPlane) {
    return false;
  }
  plate = interaction.FaceGetPlate(face);
  return plate != kNullTag && usedPlates.insert(plate).second;
}

bool IsConnectorClaimed(Interaction& interaction, Tag connector) {
  if (interaction.FindBendConstruction(connector) || interaction.FindCoordinateSystem(connector)) {
    return true;
  }
  for (const PlateConstruction* construction : interaction.GetPlateConstructions()) {
    if (construction->GetHealPlane(connector)) return true;
  }
  return false;
}

// A connector between two flange plates, not both base plates, must not already belong to a bend
// construction, a coordinate system or a plate construction's heal plane.
bool CheckContourFlangeConnectorsUnused(Interaction& interaction, std::set<Tag>& flangePlates,
                                        const References& baseFaceRefs) {
  if (interaction.GetBendConstructions().empty() && interaction.GetPlateConstructions().empty() &&
      interaction.GetCoordinateSystems().empty()) {
    return true;
  }
  std::set<Tag> basePlates;
  for (const Reference* base : baseFaceRefs) {
    const Tag plate = base ? interaction.FaceGetPlate(base->GetEntityTag()) : kNullTag;
    if (plate == kNullTag) continue;
    basePlates.insert(plate);
    flangePlates.insert(plate);
  }
  const int version = interaction.GetInterfaceVersion();
  std::set<Tag> examined;
  for (const Tag plate : flangePlates) {
    std::vector<Tag> joints;
    ToolkitPlateAskJoints(version, plate, &joints);
    for (const Tag joint : joints) {
      if (!examined.insert(joint).second) continue;
      Tag a = kNullTag, b = kNullTag;
      ToolkitJointAskPlates(version, joint, &a, &b);
      const bool betweenFlangePlates = flangePlates.contains(a) && flangePlates.contains(b);
      const bool betweenBases = basePlates.contains(a) && basePlates.contains(b);
      if (betweenFlangePlates && !betweenBases && IsConnectorClaimed(interaction, joint)) {
        return false;
      }
    }
  }
  return true;
}

bool CheckContourFlangeReferences(Interaction& interaction, const References& baseFaceRefs,
                                  const Grid& columns, bool readingSnapshot) {
  if (columns.size() < 2) return false;
  if (baseFaceRefs.size() != 1 && baseFaceRefs.size() != columns.size()) return false;
  if (!baseFaceRefs.front()) return false;

  std::set<Tag> usedPlates, flangePlates;
  Tag plate = kNullTag;
  const ZELMOBody body = GetOwningBody(baseFaceRefs.front()->GetEntityTag());
  const auto onBody = [&](const Reference* reference) {
    return GetOwningBody(reference->GetEntityTag()) == body;
  };
  if (!CheckPlanarLayerFacePlate(interaction, baseFaceRefs.front(), usedPlates, plate)) {
    return false;
  }
  // Only the first base face may stand for several columns; any other repeat meets its plate again.
  for (size_t i = 1; i < baseFaceRefs.size(); ++i) {
    if (baseFaceRefs[i] == baseFaceRefs.front()) continue;
    if (!CheckPlanarLayerFacePlate(interaction, baseFaceRefs[i], usedPlates, plate) ||
        !onBody(baseFaceRefs[i])) {
      return false;
    }
  }

  const size_t rows = columns.front().size();
  if (rows == 0) return false;
  for (size_t column = 0; column < columns.size(); ++column) {
    if (columns[column].size() != rows) return false;
    for (const Reference* reference : columns[column]) {
      if (!CheckPlanarLayerFacePlate(interaction, reference, usedPlates, plate) ||
          !onBody(reference)) {
        return false;
      }
      if (!readingSnapshot && column > 0) flangePlates.insert(plate);
    }
  }
  return CheckContourFlangeConnectorsUnused(interaction, flangePlates, baseFaceRefs);
}

bool CheckTopRowThicknessFaces(Interaction& interaction, const Grid& columns,
                               const Grid& topRowThicknessFaces) {
  if (columns.size() != topRowThicknessFaces.size()) return false;
  for (size_t column = 0; column < columns.size(); ++column) {
    if (columns[column].empty() || !columns[column].back()) return false;
    const Tag topPlate = interaction.FaceGetPlate(columns[column].back()->GetEntityTag());
    std::set<const Reference*> seen;
    for (const Reference* reference : topRowThicknessFaces[column]) {
      if (!reference || !seen.insert(reference).second) return false;
      const Tag face = reference->GetEntityTag();
      if (!interaction.FaceIsThicknessFace(face) || interaction.FaceGetPlate(face) != topPlate) {
        return false;
      }
    }
  }
  return true;
}

// Plates with faces between them must be joined by a bend with both an inner and an outer face;
// plates that meet at a sharp edge are not looked at. Each column's first bend is checked against
// that column's own base plate.
bool CheckContourFlangeBends(Interaction& interaction, const References& baseFaceRefs,
                             const Grid& columns, ResultType& result) {
  const int version = interaction.GetInterfaceVersion();
  for (size_t column = 0; column < columns.size(); ++column) {
    const Reference* base = baseFaceRefs.size() == 1 ? baseFaceRefs.front() : baseFaceRefs[column];
    Tag previous = interaction.FaceGetPlate(base->GetEntityTag());
    for (const Reference* reference : columns[column]) {
      const Tag plate = interaction.FaceGetPlate(reference->GetEntityTag());
      std::vector<Tag> between, sharedEdges;
      ToolkitPlatePairConnection(version, previous, plate, between, sharedEdges);
      if (!between.empty()) {
        Tag inner = kNullTag, outer = kNullTag;
        ToolkitPlatePairBendFaces(version, previous, plate, inner, outer, sharedEdges);
        if (inner == kNullTag || outer == kNullTag) {
          result = ResultTypeContourFlangeBendMissing;
          return false;
        }
      }
      previous = plate;
    }
  }
  return true;
}

// Every column's base line must lie in the plane through column 0's base line that is the base
// face itself on one base plate, and otherwise stands at right angles to it.
bool CheckColumnBaseLines(Interaction& interaction, const References& baseFaceRefs,
                          const Grid& columns, ResultType& result) {
  const auto fail = [&result] {
    result = ResultTypeContourFlangeNotPlanar;
    return false;
  };
  const Plane base0 = PlaneOf(interaction, baseFaceRefs.front());
  const Plane wall0 = PlaneOf(interaction, columns[0][0]);
  Vec point;
  Dir direction;
  if (!IntersectPlanes(base0.point, base0.normal, wall0.point, wall0.normal, &point, &direction)) {
    return fail();
  }
  const bool single = ContourFlange::ComputeIsSingleBasePlate(
      &interaction, static_cast<int>(columns.size()), baseFaceRefs);
  const Dir normal = single ? base0.normal : Dir::Cross(base0.normal, direction);

  for (size_t column = 1; column < columns.size(); ++column) {
    const Plane base =
        column < baseFaceRefs.size() ? PlaneOf(interaction, baseFaceRefs[column]) : base0;
    const Plane wall = PlaneOf(interaction, columns[column][0]);
    Vec linePoint;
    Dir lineDirection;
    if (!IntersectPlanes(base.point, base.normal, wall.point, wall.normal, &linePoint,
                         &lineDirection) ||
        !IsLineInPlane(linePoint, lineDirection, point, normal)) {
      return fail();
    }
  }
  return true;
}

}  // namespace

ContourFlange* ContourFlange::Create(Interaction* interaction, const Grid& columns,
                                     const Grid& topRowThicknessFaces,
                                     const References& baseFaceRefs, bool isOpen,
                                     ResultType& result) {
  result = ResultTypeOk;
  const bool passed = interaction &&
                      CheckContourFlangeReferences(*interaction, baseFaceRefs, columns,
                                                   /*readingSnapshot=*/false) &&
                      CheckTopRowThicknessFaces(*interaction, columns, topRowThicknessFaces) &&
                      CheckContourFlangeBends(*interaction, baseFaceRefs, columns, result) &&
                      CheckColumnBaseLines(*interaction, baseFaceRefs, columns, result);
  if (!passed) {
    if (result == ResultTypeOk) result = ResultTypeBadInput;
    return nullptr;
  }
  auto* flange = new ContourFlange(interaction);
  flange->fields_.isOpen = isOpen;
  flange->SetData(baseFaceRefs, columns, topRowThicknessFaces);
  flange->NotifyAdded();
  return flange;
}

bool ContourFlange::AreSnapshotListsValid(Interaction* interaction, const References& baseFaceRefs,
                                          const Grid& columns, const Grid& topRowThicknessFaces) {
  return interaction &&
         CheckContourFlangeReferences(*interaction, baseFaceRefs, columns,
                                      /*readingSnapshot=*/true) &&
         CheckTopRowThicknessFaces(*interaction, columns, topRowThicknessFaces);
}

}  // namespace ZELMOUNIT017
