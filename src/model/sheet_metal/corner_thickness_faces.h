#pragma once

// Where the thickness faces of a sheet-metal corner go after an update. Both corner update
// helpers describe one level of a corner by the planes of the faces on either side of it and the
// corner's symmetry plane, work out two target planes from them, and record one plane change per
// thickness face. Every plane is taken as it will be after the update: the face's present plane
// moved by the change already recorded for it, if any.

#include <array>
#include <set>
#include <utility>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "foundation/vec.h"

namespace ZELMOUNIT017 {

class EntityChangesForUpdate;
class Interaction;

// One level (one row of plates) of a corner. Index 0 is side 1, index 1 side 2. The flags say
// which planes have been filled, so that each is asked for at most once.
struct CornerLevelData {
  std::array<std::pair<Tag, Tag>, 2> sideFaces{};  // (near face, far face) of each side.
  std::array<bool, 2> nearPlaneKnown{};
  std::array<Vec, 2> nearPoints{};
  std::array<Dir, 2> nearNormals{};
  std::array<bool, 2> farPlaneKnown{};
  std::array<Vec, 2> farPoints{};
  std::array<Dir, 2> farNormals{};
  Vec symmetryPoint;
  Dir symmetryNormal;
};

// A plane as a point and a unit normal.
struct PlacementPlane {
  Vec point;
  Dir normal;
};

// The new planes of a level's two groups of thickness faces.
struct ThicknessFacePlacement {
  PlacementPlane targetPlane1;  // The first group's faces.
  PlacementPlane targetPlane2;  // The second group's faces.
  Vec middle;                   // The middle of the gap, on the symmetry plane.
  double distance = 0.0;        // The gap the placement was made with.
  double angle = 0.0;           // Radians: the near face against the symmetry plane.
  double overlapRatio = -1.0;   // Negative for no overlap.
  double overlapOffset = -1.0;  // ratio * thickness - tan(angle) * thickness / 2; -1 for none.
  double previousAngle = -1.0;  // The angle before the update; -1 when unknown.
};

struct ThicknessFacePlacementParameters {
  double thickness = 0.0;
  double distance = 0.0;       // The corner's gap.
  double overlapRatio = -1.0;  // Negative for no overlap.
  bool alongFace = false;      // The gap is measured along the near face, not across the corner.
};

// Fills the placement from the level's symmetry plane and the near and far planes of `side`
// (1 or 2), which must be known. `previousAngle` is left at -1 for the caller to set. Parallel
// near and symmetry planes have no line in common: the near plane's point stands in for it.
void ComputeThicknessFacePlacement(ThicknessFacePlacement& placement, const CornerLevelData& level,
                                   int side, const ThicknessFacePlacementParameters& parameters);

// Records for each face of the two groups a change that lays it onto its target plane (the motion
// that does it, with the plane beside it), and enters them in `placedFaces`. A group already on its
// plane records nothing. A face that another level placed on a different plane takes the new one;
// when the corner's angle crosses 45 degrees in this update that is
// ResultTypeCornerFaceNeedsTwoPlanes, and the groups after it are left alone.
ResultType ApplyThicknessFacePlacement(const ThicknessFacePlacement& placement,
                                       Interaction* interaction, const std::vector<Tag>& firstGroup,
                                       const std::vector<Tag>& secondGroup,
                                       const PlacementPlane& sideOneNearPlane,
                                       std::set<Tag>& placedFaces, EntityChangesForUpdate& changes);

}  // namespace ZELMOUNIT017
