// Configure's index of the corners: which corner and label each thickness face carries, which
// dynamic or flared corners hang on a bend, and for a general corner (one whose first level does
// not lie inside one contour flange) its rows of layer faces, the plates and bends of each level,
// its alignment directions and its top faces with the bends they depend on.

#include <set>

#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner.h"
#include "model/sheet_metal/corner_labels.h"
#include "session/interaction.h"
#include "toolkit/connectors.h"
#include "toolkit/features.h"
#include "toolkit/items.h"
#include "toolkit/plate_pairs.h"
#include "toolkit/plates.h"
#include "update/geometry_change.h"

namespace ZELMOUNIT017 {
namespace {

bool IsDynamicOrFlared(CornerType type) {
  return type == CornerTypeDynamicGapSize || type == CornerTypeFlared;
}

// The contour flanges in whose grids the plate stands.
std::set<ContourFlange*> FlangesOfPlate(const ContourFlangePositions& positions, Tag plate) {
  // A set counts a flange once even if the plate has several positions in it, and its ordering is
  // what set_intersection in FindLevelContourFlanges needs. An unlisted plate gives the empty set.
  std::set<ContourFlange*> flanges;
  if (const auto found = positions.find(plate); found != positions.end()) {
    for (const ContourFlangePosition& position : found->second) flanges.insert(position.first);
  }
  return flanges;
}

// The first neighbour of the face, in ascending tag order, that passes the test.
template <typename Test>
Tag FirstNeighbour(Tag face, Test&& test) {
  // The ordered set settles the choice when several neighbours pass: of tags 12 and 7, 7 is
  // returned.
  std::set<Tag> neighbours;
  SLBUtils().FaceGetAdjacentFaceSet(face, neighbours);
  for (const Tag neighbour : neighbours) {
    if (test(neighbour)) return neighbour;
  }
  return kNullTag;
}

struct Axis {
  Vec point;
  Dir direction;
};

// The direction's sense is taken as the kernel gives it, so callers that need a particular one
// compare it with a known direction and negate it.
Axis AxisOf(Tag face) {
  Axis axis;
  SLBUtils().GetGeometryData(face, {.position = &axis.point, .direction = &axis.direction});
  return axis;
}

}  // namespace

// The labels are entered first because the general part looks up its levels in cornerLabelFaces
// and its top faces by faceCornerLabels. Without a live feature no labels are entered, so that
// part finds no level 1 and sets the result to 139.
void Corner::BuildCachedData(const ContourFlangePositions& contourFlangePlatePositions,
                             CornerDataCache& cache, ResultType& result) const {
  result = ResultTypeOk;
  Interaction* interaction = GetInteraction();
  const int version = interaction->GetInterfaceVersion();
  if (const Tag cpf = TestGetCPF(); cpf != kNullTag) {
    std::vector<Tag> faces;
    std::vector<int> labels;
    ToolkitFeatAskTopols2(version, cpf, interaction->GetFeatureMultipleBodyParameters(cpf), &faces,
                          &labels, nullptr);
    Corner* self = const_cast<Corner*>(this);
    for (std::size_t i = 0; i < faces.size(); ++i) {
      const int label = FromCornerFeatureLabel(labels[i]);
      // The face map keeps one owner per face, the last written, while the label map gathers faces
      // in feature order; the first of them later stands for its side of the level.
      cache.faceCornerLabels[faces[i]] = {self, label};
      cache.cornerLabelFaces[{self, label}].push_back(faces[i]);
    }
  }
  if (IsDynamicOrFlared(GetCornerType())) {
    const Tag plate1 = GetBasePlate(1), plate2 = GetBasePlate(2);
    const Tag bend = ToolkitPlatePairCPFFeature(
        version, plate1, plate2, interaction->GetFeatureMultipleBodyParameters(plate1));
    // Filed before the general part runs, so the corner hangs on its bend even if that part fails.
    cache.dynamicOrFlaredCornersByBend[bend].push_back(const_cast<Corner*>(this));
  }
  BuildGeneralCornerData(contourFlangePlatePositions, cache, result);
}

// Climbs from level 1, finding for each side the plate of the level and the bend that joins it to
// the plate below. Positions, level bends and level plates are collected in locals and reach the
// cache after the last level has passed. Row representatives and the base-plate lists are written
// during the climb, so they stay in the cache when a higher level fails.
void Corner::BuildGeneralCornerData(const ContourFlangePositions& contourFlangePlatePositions,
                                    CornerDataCache& cache, ResultType& result) const {
  Interaction* interaction = GetInteraction();
  Corner* self = const_cast<Corner*>(this);
  const auto fail = [&] { result = ResultTypeBadCornerData; };
  const Tag basePlates[2] = {GetBasePlate(1), GetBasePlate(2)};
  if (basePlates[0] == basePlates[1] && IsDynamicOrFlared(GetCornerType())) return fail();

  Tag previous[2] = {basePlates[0], basePlates[1]};
  ContourFlange* side1Flange = nullptr;
  ContourFlange* side2Flange = nullptr;
  // A made direction is never zero, so zero marks one that a first-level bend could not give.
  Dir directions[3] = {kNoDirection, kNoDirection, kNoDirection};
  bool directionsKnown = false;
  std::map<Tag, std::pair<Corner*, CornerSideLevel>> platePositions, bendPositions;
  GeneralCornerLevelPairs levelBends, levelPlates;
  Tag topBends[2] = {kNullTag, kNullTag};
  int level = 1;
  for (;; ++level) {
    const auto side1 = cache.cornerLabelFaces.find({self, level});
    const auto side2 = cache.cornerLabelFaces.find({self, -level});
    if (side1 == cache.cornerLabelFaces.end() || side2 == cache.cornerLabelFaces.end() ||
        side1->second.empty() || side2->second.empty()) {
      return fail();
    }
    if (FindLevelContourFlanges(level, side1->second, side2->second, contourFlangePlatePositions,
                                side1Flange, side2Flange) != 0) {
      return fail();
    }
    const Tag current[2] = {interaction->FaceGetPlate(side1->second.front()),
                            interaction->FaceGetPlate(side2->second.front())};
    // The flanges are assigned at level 1 and merely compared above it, so this answer holds for
    // the whole corner: inside one flange, no level builds a row and the result stays ok.
    const bool insideOneFlange = side1Flange && side1Flange == side2Flange;
    if (!insideOneFlange) {
      if (GetCornerType() == CornerTypeFlared) return fail();
      Tag inner[2], outer[2];
      if (!FindLevelBendFaces(previous, current, inner, outer)) return fail();
      // Level k fills row k - 1, so level 2 builds row 1 from the row 0 that level 1 left.
      const bool built =
          level == 1
              ? BuildFirstRowData(current, inner, directions, cache.generalCornerRowRepresentatives)
              : BuildNextRowData(level - 1, current, previous, inner, outer, directions,
                                 cache.generalCornerRowRepresentatives);
      if (!built) return fail();
      if (level == 1) {
        directionsKnown = true;
        cache.generalCornersByBasePlate[basePlates[0]].push_back(self);
        if (basePlates[1] != basePlates[0]) {
          cache.generalCornersByBasePlate[basePlates[1]].push_back(self);
        }
      }
      for (int side = 0; side < 2; ++side) {
        // emplace keeps the first position, so a plate met again, on the other side or at a higher
        // level, stays where it was first seen.
        platePositions.emplace(current[side], std::pair(self, CornerSideLevel(side, level - 1)));
        // Overwritten on the way up, so after the loop topBends holds the highest level's bends,
        // as previous holds its plates.
        topBends[side] = interaction->TopolGetFeature(inner[side]);
        bendPositions.emplace(topBends[side], std::pair(self, CornerSideLevel(side, level - 1)));
      }
      levelBends[{self, level - 1}] = {topBends[0], topBends[1]};
      levelPlates[{self, level - 1}] = {current[0], current[1]};
    }
    previous[0] = current[0];
    previous[1] = current[1];
    // A next level present on one side alone keeps the loop going and fails there: with labels 1,
    // -1 and 2, level 2 is tried and -2 is missing. The break skips the increment, so level ends
    // as the number of levels.
    if (!cache.cornerLabelFaces.contains({self, level + 1}) &&
        !cache.cornerLabelFaces.contains({self, -(level + 1)})) {
      break;
    }
  }

  // Nothing more is known of a corner whose first level lies in one flange, or whose first bends
  // gave no edge direction.
  const auto isZero = [](const Dir& direction) { return Vec(direction).IsZero(); };
  if (!directionsKnown || isZero(directions[0]) || isZero(directions[1]) || isZero(directions[2])) {
    return;
  }
  for (const auto& [plate, position] : platePositions) {
    cache.generalCornerPlatePositions[plate].push_back(position);
  }
  for (const auto& [bend, position] : bendPositions) {
    cache.generalCornerBendPositions[bend].push_back(position);
  }
  cache.generalCornerLevelBends.insert(levelBends.begin(), levelBends.end());
  cache.generalCornerLevelPlates.insert(levelPlates.begin(), levelPlates.end());
  cache.generalCornerLevelCounts[self] = level;
  auto& top = cache.generalCornerTopLevelThicknessFaceDependentBends[self];
  for (int side = 0; side < 2; ++side) {
    // The face is the null tag when no border face qualifies; the bend is stored all the same.
    top[side] = {
        FindTopRowThicknessFaceForGeneralCornerPlate(previous[side], cache.faceCornerLabels),
        topBends[side]};
  }
  cache.generalCornerInitialAlignmentDirections[self] = {directions[0],
                                                         {directions[1], directions[2]}};
}

// Exactly one flange in common puts the level inside it; otherwise a side may have at most one.
// Sets {A, B} and {A} give A for both sides, {A} and {B} give each side its own, and {A, B} on
// both sides fails. Level 1 records the flanges, and higher levels are checked against the record.
int Corner::FindLevelContourFlanges(int level, const std::vector<Tag>& side1Faces,
                                    const std::vector<Tag>& side2Faces,
                                    const ContourFlangePositions& contourFlangePlatePositions,
                                    ContourFlange*& side1Flange,
                                    ContourFlange*& side2Flange) const {
  constexpr int kFailed = ResultTypeBadCornerData;
  Interaction* interaction = GetInteraction();
  const std::set<ContourFlange*> s1 =
      FlangesOfPlate(contourFlangePlatePositions, interaction->FaceGetPlate(side1Faces.front()));
  const std::set<ContourFlange*> s2 =
      FlangesOfPlate(contourFlangePlatePositions, interaction->FaceGetPlate(side2Faces.front()));
  const bool first = level == 1;

  if (!s1.empty() && !s2.empty()) {
    std::vector<ContourFlange*> shared;
    std::ranges::set_intersection(s1, s2, std::back_inserter(shared));
    if (shared.size() == 1) {
      ContourFlange* flange = shared.front();
      if (first) {
        const bool refused = GetCornerType() == CornerTypeFixedGapSizeWithOverlap ||
                             (flange->IsSingleBasePlateContourFlange() &&
                              GetCornerType() == CornerTypeDynamicGapSize);
        if (refused) return kFailed;
        side1Flange = side2Flange = flange;
      } else if (side1Flange != flange || side2Flange != flange) {
        return kFailed;
      }
      // Inside a shared flange, a reference to one of the level's thickness faces, or to its edges
      // or vertices, refuses the corner; the other cases do not ask.
      const bool referenced = IsAnyFaceTopologyReferenced(interaction, side1Faces) ||
                              IsAnyFaceTopologyReferenced(interaction, side2Faces);
      return referenced ? kFailed : 0;
    }
    if (s1.size() != 1 || s2.size() != 1) return kFailed;
    if (first) {
      side1Flange = *s1.begin();
      side2Flange = *s2.begin();
      return 0;
    }
    return side1Flange == *s1.begin() && side2Flange == *s2.begin() ? 0 : kFailed;
  }
  if (s1.empty() && s2.empty()) return 0;
  const bool onSide1 = !s1.empty();
  const std::set<ContourFlange*>& one = onSide1 ? s1 : s2;
  if (one.size() != 1) return kFailed;
  ContourFlange*& output = onSide1 ? side1Flange : side2Flange;
  if (first) {
    output = *one.begin();
    return 0;
  }
  const auto agrees = [](ContourFlange* known, ContourFlange* flange) {
    return !known || known == flange;
  };
  // The side without a flange is compared as null, so it agrees only if none was recorded for it.
  // The flanged side agrees with the same flange or with no record, and in the latter case the
  // record stays null.
  return agrees(side1Flange, onSide1 ? *one.begin() : nullptr) &&
                 agrees(side2Flange, onSide1 ? nullptr : *one.begin())
             ? 0
             : kFailed;
}

// Fills the three directions and row 0, and on two base plates also row -1. The faces in `on` lie
// on the flanges' own plates and become row 0; those in `off` lie across the bends and supply the
// directions.
bool Corner::BuildFirstRowData(const Tag sidePlates[2], const Tag innerBends[2], Dir directions[3],
                               GeneralCornerLevelPairs& rowRepresentatives) const {
  Interaction* interaction = GetInteraction();
  const int version = interaction->GetInterfaceVersion();
  const SLBUtils& kernel = interaction->GetSLBUtils();
  Tag on[2], off[2];
  if (!FindBendAdjacentLayerFaces(sidePlates, innerBends, on, off)) return false;

  const Tag basePlates[2] = {GetBasePlate(1), GetBasePlate(2)};
  const bool singleBasePlate = basePlates[0] == basePlates[1];
  if (singleBasePlate) {
    directions[0] = kernel.PlanarFaceGetOrientedNormal(off[0]);
    // The two faces across the bends must lie on the same layer of the shared base plate, or the
    // flanges would turn to opposite sides of the sheet.
    if (ToolkitPlateFirstLayerHasFace(version, off[0], basePlates[0]) !=
        ToolkitPlateFirstLayerHasFace(version, off[1], basePlates[0])) {
      return false;
    }
  } else {
    Tag inner = kNullTag, outer = kNullTag;
    std::vector<Tag> sharedEdges;
    ToolkitPlatePairBendFaces(version, basePlates[0], basePlates[1], inner, outer, sharedEdges);
    if (inner == kNullTag || outer == kNullTag) return false;
    bool sameLayer[2];
    for (int side = 0; side < 2; ++side) {
      const Tag next = FirstNeighbour(
          inner, [&](Tag face) { return interaction->FaceGetPlate(face) == basePlates[side]; });
      if (next == kNullTag) return false;
      // Being on the first layer is relative to one plate, so the two base plates are compared
      // through the faces beside their common inner bend face. Answers {true, true} and {false,
      // false} pass; {true, false} fails.
      sameLayer[side] = ToolkitPlateFirstLayerHasFace(version, next, basePlates[side]) ==
                        ToolkitPlateFirstLayerHasFace(version, off[side], basePlates[side]);
    }
    if (sameLayer[0] != sameLayer[1]) return false;

    const Axis axis0 = AxisOf(innerBends[0]), axis1 = AxisOf(innerBends[1]);
    Vec nearest0, nearest1;
    if (!ClosestPointsBetweenLines(axis0.point, axis0.direction, axis1.point, axis1.direction,
                                   &nearest0, &nearest1)) {
      return false;
    }
    Dir normal = Dir::Cross(axis0.direction, axis1.direction);
    Vec inside;
    kernel.FaceFindInteriorVector(off[0], inside);
    // The sense of a cross product depends on how the axes happen to run, so the normal is turned
    // to point from side 1's face towards its bend axis. With the axis 2 above the face and the
    // normal pointing down, the product is -2 and the normal is flipped up.
    if ((nearest0 - inside).Dot(normal) < 0.0) normal = -normal;
    directions[0] = normal;
  }

  for (int side = 0; side < 2; ++side) {
    const Tag edge = kernel.FacesGetCommonEdge(innerBends[side], off[side]);
    if (edge == kNullTag) return false;
    Dir along;
    // Without a chord the direction stays zero; if the row still passes, BuildGeneralCornerData
    // later stops there without an error.
    if (!kernel.EdgeGetChordDirectionInFace(edge, off[side], along)) continue;
    const Dir axis = AxisOf(innerBends[side]).direction;
    // The axis supplies the line, the chord of the edge only its sense.
    directions[side + 1] = axis.Dot(along) > 0.0 ? axis : -axis;
  }
  const Dir sideDirections[2] = {directions[1], directions[2]};
  if (!CheckLevelLayerConsistency(sidePlates, on, directions[0], sideDirections)) return false;

  Corner* self = const_cast<Corner*>(this);
  rowRepresentatives[{self, 0}] = {on[0], on[1]};
  if (!singleBasePlate) rowRepresentatives[{self, -1}] = {off[0], off[1]};
  return true;
}

// Carries the row below over the bends to this level's plates. On each side it goes through the
// bend face, inner or outer, that touches the previous plate on the representative's own layer, so
// a side's representatives follow one surface of the sheet from row to row.
bool Corner::BuildNextRowData(int row, const Tag sidePlates[2], const Tag previousPlates[2],
                              const Tag innerBends[2], const Tag outerBends[2], Dir directions[3],
                              GeneralCornerLevelPairs& rowRepresentatives) const {
  Interaction* interaction = GetInteraction();
  const int version = interaction->GetInterfaceVersion();
  Corner* self = const_cast<Corner*>(this);
  // The lookup creates a missing row with null tags, which the test below turns into a failure.
  const std::pair<Tag, Tag> below = rowRepresentatives[{self, row - 1}];
  const Tag representatives[2] = {below.first, below.second};
  if (representatives[0] == kNullTag || representatives[1] == kNullTag) return false;

  Tag next[2] = {kNullTag, kNullTag};
  for (int side = 0; side < 2; ++side) {
    const bool onFirstLayer =
        ToolkitPlateFirstLayerHasFace(version, representatives[side], previousPlates[side]);
    for (const Tag bend : {innerBends[side], outerBends[side]}) {
      const Tag touching = FirstNeighbour(bend, [&](Tag face) {
        return interaction->FaceGetPlate(face) == previousPlates[side] &&
               ToolkitPlateFirstLayerHasFace(version, face, previousPlates[side]) == onFirstLayer;
      });
      if (touching == kNullTag) continue;
      next[side] = FirstNeighbour(
          bend, [&](Tag face) { return interaction->FaceGetPlate(face) == sidePlates[side]; });
      // The first bend face that touches the right layer decides; if it has no neighbour on the
      // new plate, next stays null and the row fails.
      break;
    }
  }
  if (next[0] == kNullTag || next[1] == kNullTag) return false;

  Dir axes[2] = {AxisOf(innerBends[0]).direction, AxisOf(innerBends[1]).direction};
  // Axes are turned to agree with the first level's directions, which stay unchanged, so the rows
  // are all judged in one sense.
  if (axes[0].Dot(directions[1]) < 0.0) axes[0] = -axes[0];
  if (axes[1].Dot(directions[2]) < 0.0) axes[1] = -axes[1];
  Dir across = Dir::Cross(axes[0], axes[1]);
  if (across.Dot(directions[0]) < 0.0) across = -across;
  if (!CheckLevelLayerConsistency(sidePlates, next, across, axes)) return false;
  rowRepresentatives[{self, row}] = {next[0], next[1]};
  return true;
}

// Spreads breadth first through unlabelled thickness faces. Labelled ones are not walked through:
// this corner's are collected and another corner's simply block the way. Pass `found` empty, since
// its size is what ends the search; on false it then holds one face or none.
bool Corner::CanFindMultipleCornerThicknessFacesByAdjacencySearch(const FaceCornerLabels& labels,
                                                                  Tag face,
                                                                  std::set<Tag>& found) const {
  Interaction* interaction = GetInteraction();
  std::set<Tag> visited;
  for (std::vector<Tag> frontier = {face}; !frontier.empty();) {
    std::vector<Tag> following;
    for (const Tag current : frontier) {
      // Several neighbours can put the same face in the frontier, and without this test the walk
      // could circle a closed border for ever.
      if (!visited.insert(current).second) continue;
      std::set<Tag> neighbours;
      SLBUtils().FaceGetAdjacentFaceSet(current, neighbours);
      for (const Tag neighbour : neighbours) {
        if (!interaction->FaceIsThicknessFace(neighbour)) continue;
        const auto label = labels.find(neighbour);
        if (label == labels.end()) {
          following.push_back(neighbour);
        } else if (label->second.first == this) {
          found.insert(neighbour);
          if (found.size() >= 2) return true;
        }
      }
    }
    frontier = std::move(following);
  }
  return false;
}

// Takes the first planar, unlabelled border face from which the walk meets exactly one face of
// this corner, provided the two share an edge. Meeting that face merely by way of others is not
// enough, and a walk that meets two rules the candidate out.
Tag Corner::FindTopRowThicknessFaceForGeneralCornerPlate(Tag plate,
                                                         const FaceCornerLabels& labels) const {
  const SLBUtils& kernel = GetInteraction()->GetSLBUtils();
  std::vector<Tag> borders;
  ToolkitPlateAskBorderFaces(GetVersion(), plate, &borders);
  for (const Tag face : borders) {
    if (kernel.GetGeometryClassOfTopol(face) != EntityClass::kPlane || labels.contains(face))
      continue;
    std::set<Tag> found;
    if (CanFindMultipleCornerThicknessFacesByAdjacencySearch(labels, face, found)) continue;
    if (found.size() == 1 && kernel.FacesGetCommonEdge(*found.begin(), face) != kNullTag) {
      return face;
    }
  }
  return kNullTag;
}

}  // namespace ZELMOUNIT017
