// The thickness faces of a general corner after a solve. A general corner stands in levels: the
// base plates, then a pair of plates per level joined to the pair below by bends. For each level
// the helper finds where the two bends' axes meet and the level's symmetry plane, and places the
// level's two groups of thickness faces either side of it.

#include <cmath>
#include <numbers>

#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/sheet_metal/corner.h"
#include "model/sheet_metal/corner_update_helpers.h"
#include "session/interaction.h"
#include "solver/constructions/connector.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry_base.h"
#include "solver/graph/solved_motion.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/plate_pairs.h"
#include "toolkit/plates.h"
#include "update/geometry_change.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

// Points of two axes this close are where the axes meet.
constexpr double kMeetingTolerance = 1e-8;
// The kernel class tokens that the application's alternates are asked with.
constexpr int kGroupClassToken = 6005;

// The first of the plate's joints that joins it to `other`.
Tag JointBetween(Version version, Tag plate, Tag other) {
  // Returns kNullTag when no joint of the plate reaches `other`. ComputeLevelConnectorAxes then
  // has no axis to read for that side.
  std::vector<Tag> joints;
  ToolkitPlateAskJoints(version, plate, &joints);
  for (const Tag joint : joints) {
    Tag first = kNullTag;
    Tag second = kNullTag;
    ToolkitJointAskPlates(version, joint, &first, &second);
    // A joint may name its two plates in either order, so both ends are compared.
    if (first == other || second == other) return joint;
  }
  return kNullTag;
}

// The application's one alternate of the entity, or the entity itself.
Tag SingleAlternate(Tag entity, int classToken) {
  ZELMO::Array<int> alternates;
  ZELMO::StaticData::GetAlternateEntities(entity, classToken, alternates);
  // With no alternate, or with two or more, there is no single choice and the entity stands for
  // itself.
  return alternates.GetSize() == 1 ? alternates.GetAt(0) : entity;
}

// The angle in radians, from 0 to pi, between two unit directions. Dot products within the
// tolerance of 1 or -1 are settled before acos, because rounding can carry them just past the
// limit: acos(1.0000000000000002) is not a number, while this gives 0.
double AngleBetween(const Dir& a, const Dir& b) {
  const double dot = a.Dot(b);
  if (std::abs(dot - 1.0) <= kMeetingTolerance) return 0.0;
  if (std::abs(dot + 1.0) <= kMeetingTolerance) return std::numbers::pi;
  return std::acos(dot);
}

}  // namespace

// Sets up level 0, the base, which the later steps build on. `changes` is used here only for the
// symmetry plane of two base plates; the half angle is taken without it.
GeneralCornerUpdateHelper::GeneralCornerUpdateHelper(Corner* corner, UpdateManager* update,
                                                     bool forceUpdate, int levels,
                                                     EntityChangesForUpdate& changes)
    : updateManager_(update), corner_(corner), forceUpdate_(forceUpdate), numLevels_(levels) {
  const Solver* solver = update->GetSolver();
  // A corner in this set has its levels placed again on each update, even when none of their faces
  // has a change.
  inSolverSet_ = solver && solver->GetGeneralCorners().contains(corner);
  if (inSolverSet_) {
    const GeneralCornerLevelPairs& representatives = update->GetGeneralCornerRowRepresentatives();
    if (const auto found = representatives.find({corner, 0}); found != representatives.end()) {
      // Half the angle between the two near faces of the base level, as configure saw them, from
      // their outward normals.
      Vec point;
      Dir normalA, normalB;
      // An empty set of changes, so that the angle is the one from before the pending update.
      const EntityChangesForUpdate unchanged;
      const ZELMOBody body = corner->GetBody();
      UpdateManager::TransformPlanarFace(found->second.first, unchanged, body, point, normalA);
      UpdateManager::TransformPlanarFace(found->second.second, unchanged, body, point, normalB);
      // For normals an angle t apart, their difference stands at (pi - t) / 2 to the first of
      // them, so the subtraction leaves t / 2. Normals 60 degrees apart have a difference at 60
      // degrees to A, and 90 - 60 gives a half angle of 30 degrees.
      halfAngle_ = std::numbers::pi / 2.0 - AngleBetween(Dir(Vec(normalA) - Vec(normalB)), normalA);
    }
  }
  // Entry 0 is the base pair. CollectLevelThicknessFaces appends one pair per level, so
  // levelPlates_[level] is the level's own pair and levelPlates_[level - 1] the pair it is joined
  // to.
  levelPlates_.emplace_back(corner->GetBasePlate(1), corner->GetBasePlate(2));
  singleBasePlate_ = corner->HasSingleBasePlate();
  // With a single base plate the list of symmetry planes starts empty, so level 1 lands at index 0
  // instead of 1. GetSymmetryPlaneForLevelOrBase allows for that shift.
  if (!singleBasePlate_) {
    Vec point;
    Dir normal;
    corner->ComputeBasePlateSymmetryPlane(changes, point, normal);
    symmetryPoints_.push_back(point);
    symmetryNormals_.push_back(normal);
  }
}

// Gathers faces, axes and orientations for all levels first, then places the levels from the base
// upwards, since a level may need the plane of the one below. The per-level lists are only
// appended to, so a second call on the same helper would add the levels again behind the first. On
// false, `result` holds the reason, and lower levels may already have been placed.
bool GeneralCornerUpdateHelper::UpdateThicknessFacePositions(EntityChangesForUpdate& changes,
                                                             std::set<Tag>& placedFaces,
                                                             double gapSize, ResultType& result) {
  result = ResultTypeOk;
  const ZELMOBody body = corner_->GetBody();
  Reference* baseFirst = nullptr;
  Reference* baseSecond = nullptr;
  corner_->GetBasePlateLayerReferences(baseFirst, baseSecond);
  // A null tag counts as unchanged, so the bends below can be tested whether or not they were
  // found.
  const auto hasChange = [&](Tag entity) {
    return entity != kNullTag && changes.EntityHasAChange(body, entity);
  };
  const bool baseChanged = (baseFirst && hasChange(baseFirst->GetEntityTag())) ||
                           (baseSecond && hasChange(baseSecond->GetEntityTag()));

  // Both stay null for a corner without an entry, and ComputeLevelSymmetryPlane then falls back on
  // the axis directions.
  Tag bend1 = kNullTag;
  Tag bend2 = kNullTag;
  const auto& dependentBends =
      updateManager_->GetGeneralCornerTopLevelThicknessFaceDependentBends();
  if (const auto found = dependentBends.find(corner_); found != dependentBends.end()) {
    bend1 = found->second[0].first;
    bend2 = found->second[1].first;
  }

  const CornerLabelFaces& labelFaces = updateManager_->GetCornerLabelFaces();
  // The faces of a level's first side are filed under the level number and those of its second
  // side under its negative. A level counts only when both are there.
  const auto hasLevel = [&](int level) {
    return labelFaces.contains({corner_, level}) && labelFaces.contains({corner_, -level});
  };
  // Counting stops at the first gap: with labels for levels 1, 2 and 4 the count is 2, and level 4
  // is left alone.
  int levels = 0;
  while (levels < numLevels_ && hasLevel(levels + 1)) ++levels;
  for (int level = 1; level <= levels; ++level) CollectLevelThicknessFaces(level);
  // This must be finished for all levels before any is placed, because the symmetry plane of a
  // level can use the meeting point of the level above it.
  for (int level = 1; level <= levels; ++level) ComputeLevelConnectorAxes(level);
  // Nothing to place is a success. The return also has to come before OrientLevelDirections, which
  // reads the data of level 1 without asking whether it exists.
  if (levels == 0) return true;
  OrientLevelDirections();

  bool previousChanged = singleBasePlate_ ? false : baseChanged;
  const GeneralCornerLevelPairs& representatives =
      updateManager_->GetGeneralCornerRowRepresentatives();
  for (int level = 1; level <= levels; ++level) {
    const int index = level - 1;
    // The plane of the two bend axes gives the level's normal. The sign of a cross product depends
    // on the sense of its factors, so it is turned to the side of the alignment direction.
    Dir levelNormal = Dir::Cross(axisDirections1_[index], axisDirections2_[index]);
    if (levelNormal.Dot(alignmentDirection_) < 0.0) levelNormal = -levelNormal;

    CornerLevelData data;
    const Tag plates[2] = {levelPlates_[level].first, levelPlates_[level].second};
    const Dir sideDirections[2] = {axisDirections1_[index], axisDirections2_[index]};
    bool flags[2] = {false, false};
    corner_->DetermineNearFarSideFacesForGeneralCornerLevel(plates, levelNormal, sideDirections,
                                                            changes, data.sideFaces.data(), flags);
    // Rows are numbered from 0, so level 1 looks up row 0. A row that was not recorded is passed
    // on as two null faces.
    const auto representative = representatives.find({corner_, index});
    const std::pair<Tag, Tag> pair = representative == representatives.end()
                                         ? std::pair{kNullTag, kNullTag}
                                         : representative->second;
    const Tag rowFaces[2] = {pair.first, pair.second};
    // Checked before any face of this level is moved.
    if (!corner_->AreLevelLayersConsistent(plates, rowFaces, data.sideFaces.data())) {
      result = ResultTypeBadCornerData;
      return false;
    }
    for (int side = 0; side < 2; ++side) {
      UpdateManager::TransformPlanarFace(data.sideFaces[side].first, changes, body,
                                         data.nearPoints[side], data.nearNormals[side]);
      data.nearPlaneKnown[side] = true;
    }
    // Only the first side's far plane is needed for the symmetry plane. The second side's is read
    // later, and only when the two sides are placed separately.
    UpdateManager::TransformPlanarFace(data.sideFaces[0].second, changes, body, data.farPoints[0],
                                       data.farNormals[0]);
    data.farPlaneKnown[0] = true;
    // Done for a level that will not be placed too: the level above may ask for this plane, and
    // the list must gain one entry per level to keep its indexes right.
    ComputeLevelSymmetryPlane(level, data, bend1, bend2, changes);

    // The dependent bends belong to the top, so they count only for the level numbered numLevels_.
    // For the others the near and far faces of both sides decide.
    const bool changed = (level == numLevels_ && (hasChange(bend1) || hasChange(bend2))) ||
                         hasChange(data.sideFaces[0].first) ||
                         hasChange(data.sideFaces[0].second) ||
                         hasChange(data.sideFaces[1].first) || hasChange(data.sideFaces[1].second);
    // A changed level is placed in any case. The two comparisons matter for an unchanged one: it
    // is placed when the level below or the base has changed, since its position relative to them
    // is then different. With all three unchanged, and no force or solver, it is skipped.
    if (forceUpdate_ || inSolverSet_ || changed || previousChanged != changed ||
        baseChanged != changed) {
      result = UpdateLevelThicknessFaces(level, data, {flags[0], flags[1]}, gapSize, placedFaces,
                                         changes);
      if (result != ResultTypeOk) return false;
    }
    previousChanged = changed;
  }
  return true;
}

// Leaves `point` and `normal` as they were when there is no such plane. Level 2 is at index 2
// above two base plates, but at index 1 above a single one.
void GeneralCornerUpdateHelper::GetSymmetryPlaneForLevelOrBase(int level, Vec& point,
                                                               Dir& normal) const {
  const int index = singleBasePlate_ ? level - 1 : level;
  // A single base plate has no base plane: level 0 then gives nothing.
  if (index < 0 || index >= static_cast<int>(symmetryPoints_.size())) return;
  point = symmetryPoints_[index];
  normal = symmetryNormals_[index];
}

void GeneralCornerUpdateHelper::CollectLevelThicknessFaces(int level) {
  const CornerLabelFaces& labelFaces = updateManager_->GetCornerLabelFaces();
  const std::vector<Tag>& positive = labelFaces.at({corner_, level});
  const std::vector<Tag>& negative = labelFaces.at({corner_, -level});
  levelFaces1_.push_back(positive);
  levelFaces2_.push_back(negative);
  Interaction* interaction = updateManager_->GetInteraction();
  // The first face of each group stands for the whole group when its plate is looked up. An empty
  // group gives a null plate.
  levelPlates_.emplace_back(positive.empty() ? kNullTag : interaction->FaceGetPlate(positive[0]),
                            negative.empty() ? kNullTag : interaction->FaceGetPlate(negative[0]));
}

// Finds the bend axis on each side between this level and the one below, then the point where the
// two axes meet. The solver's axis, moved by its solved motion, is preferred; without one the axis
// is read from the model. Each list gains one entry per level whatever is found, because they are
// indexed by level - 1.
void GeneralCornerUpdateHelper::ComputeLevelConnectorAxes(int level) {
  Interaction* interaction = updateManager_->GetInteraction();
  const Version version = interaction->GetVersion();
  const Solver* solver = updateManager_->GetSolver();
  for (int side = 0; side < 2; ++side) {
    const auto plateOf = [side](const std::pair<Tag, Tag>& plates) {
      return side == 0 ? plates.first : plates.second;
    };
    Tag plate = plateOf(levelPlates_[level]);
    Tag lower = plateOf(levelPlates_[level - 1]);
    Tag joint = JointBetween(version, plate, lower);
    Vec location;
    Dir direction;
    Xform transform;
    const Connector* connector = joint && solver ? solver->FindConnector(joint) : nullptr;
    if (connector && connector->GetAxis()) {
      const GeometryBase* axis = connector->GetAxis();
      axis->GetLocation(location, true);
      axis->GetDirection(direction, true);
      // The motion is kept as well as applied: OrientLevelDirections turns the initial side
      // directions by the transforms of level 1.
      if (GetSolvedMotion(axis, transform)) {
        location = transform.TransformedPoint(location);
        direction = transform.TransformDirection(direction);
      }
    } else if (joint) {
      // Alternates exist only when the application has registered its callback. Plates and joint
      // are exchanged together, before the toolkit is asked about the bend.
      if (ZELMO::StaticData::GetGetAlternateEntitiesCallback()) {
        const SLBUtils utils;
        plate = SingleAlternate(plate, utils.GetClassToken(plate));
        lower = SingleAlternate(lower, utils.GetClassToken(lower));
        joint = SingleAlternate(joint, kGroupClassToken);
      }
      Tag inner = kNullTag;
      Tag outer = kNullTag;
      std::vector<Tag> sharedEdges;
      ToolkitPlatePairBendFaces(version, plate, lower, inner, outer, sharedEdges);
      // The inner bend face carries the axis in its geometry. Without that face the axis is worked
      // out from the two plates and the joint's radius.
      if (inner != kNullTag) {
        SLBUtils().GetGeometryData(inner, {.position = &location, .direction = &direction});
      } else {
        ToolkitPlatePairBendAxis(version, plate, lower, ToolkitJointAskRadius(version, joint),
                                 location, direction);
      }
    }
    (side == 0 ? axisPoints1_ : axisPoints2_).push_back(location);
    (side == 0 ? axisDirections1_ : axisDirections2_).push_back(direction);
    (side == 0 ? axisTransforms1_ : axisTransforms2_).push_back(transform);
  }
  const int index = level - 1;
  Vec onFirst;
  Vec onSecond;
  // The closest points exist for axes that merely pass each other, so the point on the first must
  // also lie on the second within the tolerance.
  const bool meet =
      ClosestPointsBetweenLines(axisPoints1_[index], axisDirections1_[index], axisPoints2_[index],
                                axisDirections2_[index], &onFirst, &onSecond) &&
      DistancePointToLine(onFirst, axisPoints2_[index], axisDirections2_[index]) <=
          kMeetingTolerance;
  levelPoints_.push_back(meet ? onFirst : Vec(0, 0, 0));
}

// Gives the axes of all levels a common sense on each side. The level normals and the directions
// between axes are built from them, and would flip from level to level if each axis kept the sense
// it was read with.
void GeneralCornerUpdateHelper::OrientLevelDirections() {
  const auto& initial = updateManager_->GetGeneralCornerInitialAlignmentDirections();
  const auto found = initial.find(corner_);
  Dir alignment, side1, side2;
  if (found != initial.end()) {
    alignment = found->second.first;
    side1 = found->second.second.first;
    side2 = found->second.second.second;
  }
  // The initial direction holds unless the solver has moved the plane of the level 1 connectors,
  // in which case it is turned with that plane.
  alignmentDirection_ = alignment;

  const Version version = updateManager_->GetInteraction()->GetVersion();
  const Tag joint1 = JointBetween(version, levelPlates_[1].first, levelPlates_[0].first);
  const Tag joint2 = JointBetween(version, levelPlates_[1].second, levelPlates_[0].second);
  if (const Solver* solver = updateManager_->GetSolver()) {
    Xform change;
    if (GetSolvedMotion(solver->FindPlaneForGeneralCornerRowConnectors({joint1, joint2}), change)) {
      alignmentDirection_ = change.TransformDirection(alignment);
    }
  }
  sideDirection1_ = axisTransforms1_[0].TransformDirection(side1);
  sideDirection2_ = axisTransforms2_[0].TransformDirection(side2);
  // The direction of level 1 serves for all levels of the side. An axis at more than 90 degrees to
  // it is reversed, and one at exactly 90 degrees is left alone.
  for (Dir& direction : axisDirections1_) {
    if (direction.Dot(sideDirection1_) < 0.0) direction = -direction;
  }
  for (Dir& direction : axisDirections2_) {
    if (direction.Dot(sideDirection2_) < 0.0) direction = -direction;
  }
}

// Uses the line where the two near planes cross. When the near planes are one plane there is no
// such line, and the symmetry plane is laid through the meeting point of the axes and a second
// point, `target`. Stores the plane in `data` and appends it to the per-level lists.
void GeneralCornerUpdateHelper::ComputeLevelSymmetryPlane(int level, CornerLevelData& data,
                                                          Tag bend1, Tag bend2,
                                                          const EntityChangesForUpdate& changes) {
  const int index = level - 1;
  // Settles which way the normal points: along the base plates' symmetry normal, or along the
  // alignment direction when there is a single base plate.
  const Dir base = symmetryNormals_.empty() ? alignmentDirection_ : symmetryNormals_[0];
  const Vec& meeting = levelPoints_[index];
  Vec point;
  Dir normal;
  if (ArePlanesCoincident(data.nearPoints[0], data.nearNormals[0], data.nearPoints[1],
                          data.nearNormals[1])) {
    const CornerLabelFaces& labelFaces = updateManager_->GetCornerLabelFaces();
    Vec target;
    Vec bendPoint;
    Dir bendDirection;
    Vec pointA, pointB;
    Dir normalA, normalB;
    const ZELMOBody body = corner_->GetBody();
    if (labelFaces.contains({corner_, level + 1}) && labelFaces.contains({corner_, -level - 1}) &&
        level < static_cast<int>(levelPoints_.size())) {
      // Meeting points are stored at level - 1, so index `level` is the level above: for level 2
      // this is entry 2, which belongs to level 3.
      target = levelPoints_[level];
    } else if (bend1 != kNullTag && bend2 != kNullTag &&
               (UpdateManager::TransformPlanarFace(bend1, changes, body, pointA, normalA),
                UpdateManager::TransformPlanarFace(bend2, changes, body, pointB, normalB),
                IntersectPlanes(pointA, normalA, pointB, normalB, &bendPoint, &bendDirection))) {
      // At the top there is no next meeting point. A point on the line where the planes of the two
      // dependent bends cross takes its place.
      target = bendPoint;
    } else {
      // As a last resort the axes are turned to leave the plane on opposite sides, and their mean
      // lies between them. With base (1,0,0) and axes (0.6,0.8,0) and (-0.6,0.8,0), the mean is
      // (0,0.8,0), which lies in the symmetry plane.
      Dir first = axisDirections1_[index];
      if (first.Dot(base) <= 0.0) first = -first;
      Dir second = axisDirections2_[index];
      if (second.Dot(base) >= 0.0) second = -second;
      target = meeting + (Vec(first) + Vec(second)) / 2.0;
    }
    const Dir towards(target - meeting);
    normal = Dir::Cross(data.nearNormals[0], towards);
    // A far face that looks the opposite way gives the opposite product. With near normal (0,0,1),
    // far normal (0,0,-1), direction (0,1,0) and base (1,0,0), the near face gives (-1,0,0) and
    // the far face the wanted (1,0,0).
    if (normal.Dot(base) < 0.0) normal = Dir::Cross(data.farNormals[0], towards);
    point = meeting;
  } else {
    Dir direction;
    point = data.nearPoints[0];
    IntersectPlanes(data.nearPoints[0], data.nearNormals[0], data.nearPoints[1],
                    data.nearNormals[1], &point, &direction);
    // The difference of two unit normals is the normal of a plane midway between the faces.
    // Normals (1,0,0) and (0,1,0) give the direction (1,-1,0), so the plane holds (1,1,0), which
    // leans equally to both.
    normal = Dir(Vec(data.nearNormals[0]) - Vec(data.nearNormals[1]));
  }
  symmetryPoints_.push_back(point);
  symmetryNormals_.push_back(normal);
  data.symmetryPoint = point;
  data.symmetryNormal = normal;
}

ResultType GeneralCornerUpdateHelper::UpdateLevelThicknessFaces(int level, CornerLevelData& data,
                                                                std::array<bool, 2> flags,
                                                                double gapSize,
                                                                std::set<Tag>& placedFaces,
                                                                EntityChangesForUpdate& changes) {
  Interaction* interaction = updateManager_->GetInteraction();
  const ZELMOBody body = corner_->GetBody();
  // The first base plate's thickness is the starting value. With an operations manager, the body's
  // sheet metal thickness is asked for into the same variable.
  double thickness = ToolkitPlateAskThickness(interaction->GetVersion(), corner_->GetBasePlate(1));
  if (const OperationsManager* operations = interaction->GetOperationsManager()) {
    operations->GetSheetMetalThicknessOfBody(body, thickness);
  }
  // The corner's overlap ratio applies only to the overlapping type, and only when neither side is
  // flagged. Otherwise -1 is passed on.
  const double overlap =
      corner_->GetCornerType() == CornerTypeFixedGapSizeWithOverlap && !flags[0] && !flags[1]
          ? corner_->GetOverlapRatio()
          : -1.0;
  const ThicknessFacePlacementParameters parameters{
      .thickness = thickness, .distance = gapSize, .overlapRatio = overlap, .alongFace = true};

  ThicknessFacePlacement placement;
  // When both flags agree, one placement against the level's own plane serves both sides. When
  // they differ, level 1 above a single base plate has no plane below it, and `data` then keeps
  // the level's own.
  if (flags[0] != flags[1]) {
    // One side runs parallel to its bend: each side is placed against the plane below.
    GetSymmetryPlaneForLevelOrBase(level - 1, data.symmetryPoint, data.symmetryNormal);
    ComputeThicknessFacePlacement(placement, data, 1, parameters);
    // The second side lies across the plane, so it is computed with the normal reversed. Its first
    // target plane then becomes the second one of the joint placement.
    data.symmetryNormal = -data.symmetryNormal;
    if (!data.farPlaneKnown[1]) {
      UpdateManager::TransformPlanarFace(data.sideFaces[1].second, changes, body, data.farPoints[1],
                                         data.farNormals[1]);
      data.farPlaneKnown[1] = true;
    }
    ThicknessFacePlacement second;
    ComputeThicknessFacePlacement(second, data, 2, parameters);
    placement.targetPlane2 = second.targetPlane1;
  } else {
    ComputeThicknessFacePlacement(placement, data, 1, parameters);
  }
  // Measured in the constructor, and only for a corner in the solver's set whose base row was
  // recorded. Otherwise the member still has its initial value.
  placement.previousAngle = halfAngle_;
  const int index = level - 1;
  return ApplyThicknessFacePlacement(placement, interaction, levelFaces1_[index],
                                     levelFaces2_[index], {data.nearPoints[0], data.nearNormals[0]},
                                     placedFaces, changes);
}

}  // namespace ZELMOUNIT017
