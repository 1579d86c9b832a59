// The width of a sheet-metal plate between the end caps of two neighbouring bends. Such a plate
// keeps its full width when a thickness face beside an end cap is held; this file finds those
// faces, caches the end caps of each bend feature, and lists the plates of a contour flange that
// stay rigid with a column when the operation edits that column or the whole flange.

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "kernel/slb_utils.h"
#include "model/sheet_metal/contour_flange.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "toolkit/connectors.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {

namespace {

// The end cap's normal at a point inside it; false when it has no inside point.
bool EndCapNormal(const SLBUtils& utils, Tag endCap, Dir& normal) {
  Vec point;
  if (!utils.FaceFindInteriorVector(endCap, point)) return false;
  normal = utils.FaceGetCurvature(endCap, point, Xform::Identity());
  return true;
}

}  // namespace

PlateWidthConfiguration::PlateWidthConfiguration(ConfigureManager2& owner,
                                                 std::pair<Tag, Tag> endCaps,
                                                 std::pair<Tag, Tag> thicknessFaceCandidates)
    : endCaps(endCaps), thicknessFaceCandidates(thicknessFaceCandidates) {
  DetermineThicknessFaceCandidates(owner);
}

// ---- Bend end caps and plate-width thickness faces ----

bool ConfigureManager2::GetBendEndCapsForCPF(Tag feature, std::set<Tag>& endCaps, Dir& direction) {
  auto cached = sheetMetal_.bendEndCaps.find(feature);
  if (cached != sheetMetal_.bendEndCaps.end()) {
    if (cached->second.first.empty()) return false;
    endCaps.insert(cached->second.first.begin(), cached->second.first.end());
    direction = cached->second.second;
    return true;
  }
  Interaction* interaction = GetInteraction();
  if (interaction->DetermineConnectorForCPF(feature) == kNullTag) return false;
  std::vector<Tag> faces;
  Vec axisPoint;
  Dir axis;
  ToolkitFeatureFaceAnalysis(interaction->GetVersion(), feature,
                             interaction->GetFeatureMultipleBodyParameters(feature), faces,
                             &axisPoint, &axis);
  if (faces.empty()) return false;
  // Only this feature's own end caps are cached, whatever the caller's set held before.
  const std::set<Tag> own(faces.begin(), faces.end());
  sheetMetal_.bendEndCaps.emplace(feature, std::pair{own, axis});
  endCaps.insert(own.begin(), own.end());
  direction = axis;
  return true;
}

bool ConfigureManager2::IsPlateWidthThicknessFace(Tag face) {
  std::map<Tag, bool>& answers = sheetMetal_.plateWidthThicknessFaces;
  if (auto known = answers.find(face); known != answers.end()) return known->second;
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  Dir normal;
  if (!interaction->GetAllowCallbackBendConstructions() ||
      !utils.PlanarFaceGetNormalAndOrigin(face, normal) ||
      !interaction->FaceIsThicknessFace(face) || GetFaceCornerLabels().count(face)) {
    RecordPlateWidthThicknessFace(face, false);
    return false;
  }

  const Tag plate = interaction->FaceGetPlate(face);
  std::vector<Tag> joints;
  ToolkitPlateAskJoints(
      GetSolver() ? GetSolver()->GetInterfaceVersion() : interaction->GetVersion(), plate, &joints);
  for (Tag joint : joints) {
    if (answers.count(face)) break;
    const Tag feature = interaction->DetermineCPFForConnector(joint);
    std::set<Tag> endCaps;
    Dir bend;
    if (feature == kNullTag || !GetBendEndCapsForCPF(feature, endCaps, bend) ||
        !bend.IsParallel(normal)) {
      continue;
    }
    for (Tag endCap : endCaps) {
      Dir capNormal;
      if (!EndCapNormal(utils, endCap, capNormal) || !(normal.Dot(capNormal) > 0.0)) continue;
      std::vector<PlateWidthConfiguration> configurations;
      FindPlateWidthConfigurationsForEndCap(feature, endCap, configurations);
      const bool candidate = std::any_of(configurations.begin(), configurations.end(),
                                         [&](const PlateWidthConfiguration& c) {
                                           return c.thicknessFaceCandidates.first == face ||
                                                  c.thicknessFaceCandidates.second == face;
                                         });
      if (candidate && GetPurityManager().IsEntityPureForPlate(face, plate)) {
        RecordPlateWidthThicknessFace(face, true);
        break;
      }
    }
  }
  // A face that no joint vouched for is recorded as not one.
  RecordPlateWidthThicknessFace(face, false);
  return answers.at(face);
}

void ConfigureManager2::FindPlateWidthConfigurationForAdjacentEndCaps(
    Tag first, Tag second, PlateWidthConfiguration& configuration) {
  if (first == second) return;
  const std::pair<int, int> key{std::min(first, second), std::max(first, second)};
  auto cached = sheetMetal_.plateWidthConfigurations.find(key);
  if (cached != sheetMetal_.plateWidthConfigurations.end()) {
    configuration = cached->second;
    return;
  }
  Interaction* interaction = GetInteraction();
  const std::pair<Tag, Tag> endCaps{key.first, key.second};
  const std::pair<Tag, Tag> candidates{
      FindPlateWidthThicknessFace(endCaps.first,
                                  interaction->TopolGetComplexFeature(endCaps.first)),
      FindPlateWidthThicknessFace(endCaps.second,
                                  interaction->TopolGetComplexFeature(endCaps.second))};
  const PlateWidthConfiguration made(*this, endCaps, candidates);
  sheetMetal_.plateWidthConfigurations.emplace(key, made);
  configuration = made;
}

void ConfigureManager2::FindPlateWidthConfigurationsForEndCap(
    Tag feature, Tag endCap, std::vector<PlateWidthConfiguration>& configurations) {
  Interaction* interaction = GetInteraction();
  std::set<Tag> neighbours;
  interaction->GetSLBUtils().FaceGetAdjacentFaceSet(endCap, neighbours);
  for (Tag neighbour : neighbours) {
    if (neighbour == endCap) continue;
    const Tag other = interaction->TopolGetComplexFeature(neighbour);
    if (other == kNullTag || other == feature) continue;
    std::set<Tag> otherEndCaps;
    Dir direction;
    if (!GetBendEndCapsForCPF(other, otherEndCaps, direction) || !otherEndCaps.count(neighbour)) {
      continue;
    }
    PlateWidthConfiguration configuration;
    FindPlateWidthConfigurationForAdjacentEndCaps(endCap, neighbour, configuration);
    if (configuration.HasAThicknessFace()) configurations.push_back(configuration);
  }
}

Tag ConfigureManager2::FindPlateWidthThicknessFace(Tag endCap, Tag feature) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  Dir capNormal;
  if (!EndCapNormal(utils, endCap, capNormal)) return kNullTag;
  std::set<Tag> bendEndCaps;
  Dir bend;
  GetBendEndCapsForCPF(feature, bendEndCaps, bend);

  // Breadth first from the end cap's neighbours; the mark says the face was reached through a
  // thickness face, and a marked face does not lead further.
  std::vector<std::pair<Tag, bool>> level;
  std::set<Tag> visited;
  std::set<Tag> start;
  utils.FaceGetAdjacentFaceSet(endCap, start);
  for (Tag face : start) level.push_back({face, false});
  while (!level.empty()) {
    std::vector<std::pair<Tag, bool>> next;
    for (const auto& [face, marked] : level) {
      if (!visited.insert(face).second) continue;
      if (GetFaceCornerLabels().count(face)) continue;
      std::set<Tag> adjacent;
      if (!interaction->FaceIsThicknessFace(face)) {
        if (!bendEndCaps.count(face)) continue;
        utils.FaceGetAdjacentFaceSet(face, adjacent);
        for (Tag neighbour : adjacent) {
          if (bendEndCaps.count(neighbour) || interaction->FaceIsThicknessFace(neighbour)) {
            next.push_back({neighbour, false});
          }
        }
        continue;
      }
      Dir normal;
      if (utils.PlanarFaceGetNormalAndOrigin(face, normal) && normal.IsParallel(bend) &&
          normal.Dot(capNormal) > 0.0) {
        return face;
      }
      if (marked) continue;
      utils.FaceGetAdjacentFaceSet(face, adjacent);
      for (Tag neighbour : adjacent) {
        if (interaction->FaceIsThicknessFace(neighbour)) next.push_back({neighbour, true});
      }
    }
    level = std::move(next);
  }
  return kNullTag;
}

// ---- Plates held rigid with an edited column ----

void ConfigureManager2::GetRigidContourFlangePlatesFromColumnBasePlate(
    Tag basePlate, std::pair<ContourFlange*, int> column, std::vector<Tag>& plates,
    int& outColumn) {
  ContourFlange* flange = column.first;
  const int rows = flange->GetNumRows();
  const int columns = flange->GetColumnCount();
  const bool single = flange->IsSingleBasePlateContourFlange();
  switch (GetContourFlangeEditType(flange)) {
    case ContourFlangeEditTypeColumn:
      if (single) return;
      outColumn = column.second;
      for (int row = 0; row < rows; ++row) plates.push_back(flange->GetPlate(column.second, row));
      plates.push_back(basePlate);
      return;
    case ContourFlangeEditTypeWhole:
      for (int c = 0; c < columns; ++c) {
        for (int row = 0; row < rows; ++row) plates.push_back(flange->GetPlate(c, row));
      }
      if (single) {
        plates.push_back(flange->GetColumnBasePlate(0));
      } else {
        for (int c = 0; c < columns; ++c) plates.push_back(flange->GetColumnBasePlate(c));
      }
      return;
    default:
      return;
  }
}

void ConfigureManager2::GetRigidContourFlangePlatesFromColumnPlate(Tag,
                                                                   const ContourFlangeCell& cell,
                                                                   std::vector<Tag>& plates,
                                                                   int& outColumn) {
  ContourFlange* flange = cell.first;
  const int column = cell.second.first;
  const int rows = flange->GetNumRows();
  const bool single = flange->IsSingleBasePlateContourFlange();
  switch (GetContourFlangeEditType(flange)) {
    case ContourFlangeEditTypeColumn:
      outColumn = column;
      for (int row = 0; row < rows; ++row) plates.push_back(flange->GetPlate(column, row));
      if (!single) plates.push_back(flange->GetColumnBasePlate(column));
      return;
    case ContourFlangeEditTypeWhole:
      for (int c = 0; c < flange->GetColumnCount(); ++c) {
        for (int row = 0; row < rows; ++row) plates.push_back(flange->GetPlate(c, row));
        if (!single || c == 0) plates.push_back(flange->GetColumnBasePlate(c));
      }
      return;
    default:
      return;
  }
}

bool ConfigureManager2::IsDirectionNormalToContourFlangePlane(ContourFlange* flange,
                                                              const Dir& direction) {
  // A Dir is never zero; its length decides nothing here.
  Vec point;
  Dir normal;
  return flange->CalculateContourFlangePlane(point, normal) && direction.IsParallel(normal);
}

}  // namespace ZELMOUNIT017
