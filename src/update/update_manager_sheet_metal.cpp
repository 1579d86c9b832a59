// Sheet metal after the solve. The solver models the master column of each contour flange and the
// heal planes of its bends; the other columns, the heal faces, the corner thickness faces and the
// bends follow here, as changes recorded for the face change. Corners keep their gaps, which for a
// dynamic-gap corner are measured from the solved geometry.
//
// Heal faces are the faces that close the gap of a bend removed for the update; which bend and
// which corner each belongs to is worked out right after the removal.

#include <algorithm>

#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner.h"
#include "model/sheet_metal/corner_update_helpers.h"
#include "model/sheet_metal/plate_construction.h"
#include "session/interaction.h"
#include "solver/constructions/connector.h"
#include "solver/constructions/contour_flange_star.h"
#include "solver/constructions/plate.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"
#include "solver/graph/geometry_base.h"
#include "solver/graph/set.h"
#include "solver/graph/solved_motion.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/features.h"
#include "toolkit/plate_pairs.h"
#include "toolkit/plates.h"
#include "update/alternates.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

// The location moves as a point and the normal as a direction, so a pure translation shifts the
// plane but leaves its normal unchanged.
void MovePlane(const Xform& change, Vec& location, Dir& normal) {
  location = change.TransformedPoint(location);
  normal = change.TransformDirection(normal);
}

// The change recorded for the entity on the body, as a transform.
bool RecordedTransform(const EntityChangesForUpdate& changes, const ZELMOBody& body, Tag entity,
                       Xform& transform) {
  GeometryChangeForUpdate change;
  // Without a recorded change the transform is not written, so callers can preset the value that
  // should hold in that case, such as the identity.
  if (!changes.EntityHasAChange(body, entity, &change)) return false;
  transform = change.GetXform();
  return true;
}

// The heal plane of the side where the solve began, and where it moved the plane.
void FillHealPlaneData(const GeometryBase& node, int side,
                       ContourFlangeBendPositioner::MasterColumnBendData& data) {
  node.GetLocation(data.healPlaneLocationsBefore[side], true);
  node.GetNormal(data.healPlaneNormalsBefore[side], true);
  // The state after the solve starts as a copy of the state before it, so a plane that the solve
  // did not move has equal values on both sides.
  data.healPlaneLocationsAfter[side] = data.healPlaneLocationsBefore[side];
  data.healPlaneNormalsAfter[side] = data.healPlaneNormalsBefore[side];
  Xform moved;
  if (GetSolvedMotion(&node, moved)) {
    MovePlane(moved, data.healPlaneLocationsAfter[side], data.healPlaneNormalsAfter[side]);
  }
}

// The connector's inner and outer cylinders where the solve began, and where it moved and resized
// them.
void FillCylinderData(const Connector& connector,
                      ContourFlangeBendPositioner::MasterColumnBendData& data) {
  const std::array<const GeometryBase*, 2> cylinders = {connector.GetInnerCylinderGeometry(),
                                                        connector.GetOuterCylinderGeometry()};
  for (int side = 0; side < 2; ++side) {
    const GeometryBase* cylinder = cylinders[side];
    // A missing cylinder leaves its slots as they were. The caller has set the radii to zero
    // beforehand, so such a side keeps radius 0 both before and after.
    if (!cylinder) continue;
    cylinder->GetRadius(data.radiiBefore[side]);
    cylinder->GetLocation(data.cylinderLocationsBefore[side], true);
    cylinder->GetAxis(data.cylinderAxesBefore[side], true);
    data.radiiAfter[side] = data.radiiBefore[side];
    data.cylinderLocationsAfter[side] = data.cylinderLocationsBefore[side];
    data.cylinderAxesAfter[side] = data.cylinderAxesBefore[side];
    Xform moved;
    double radiusChange = 0.0;
    if (GetSolvedMotion(cylinder, moved, &radiusChange)) {
      MovePlane(moved, data.cylinderLocationsAfter[side], data.cylinderAxesAfter[side]);
      // The solver reports a change of radius, not the new one: a cylinder of radius 3 with a
      // change of -0.5 ends at 2.5.
      data.radiiAfter[side] += radiusChange;
    }
  }
}

GeometryChangeForUpdate TransformChange(const Xform& transform) {
  GeometryChangeForUpdate change;
  // The kind of change is flagged along with the matrix, because readers of a change look at its
  // flags to see what it holds.
  change.SetChange(kChangeTransform);
  change.SetTransform(transform);
  return change;
}

// The plate of (column, row) of the flange; row -1 is the column's base plate.
Tag PlateAt(const ContourFlange* flange, int column, int row) {
  // Lets callers step down with row - 1 without a special case: for row 0 this gives the base
  // plate.
  return row < 0 ? flange->GetColumnBasePlate(column) : flange->GetPlate(column, row);
}

// The two plates of a joint.
std::pair<Tag, Tag> JointPlates(int version, Tag joint) {
  Tag first = kNullTag;
  Tag second = kNullTag;
  ToolkitJointAskPlates(version, joint, &first, &second);
  return {first, second};
}

// The last joint of the low plate whose plates include the high plate; 0 when none does.
Tag JointBetween(int version, Tag low, Tag high) {
  Tag joint = kNullTag;
  std::vector<Tag> joints;
  ToolkitPlateAskJoints(version, low, &joints);
  for (const Tag candidate : joints) {
    const auto [first, second] = JointPlates(version, candidate);
    if (first == high || second == high) joint = candidate;
  }
  return joint;
}

}  // namespace

// ---- Contour flanges

void UpdateManager::ContourFlangeGetTransforms(SolverChanges& changes) {
  // Runs after the solve and needs solver_ to be set. For each flange it first collects the faces
  // moved by the solver's star, then the heal faces, then the thickness faces at the corners, and
  // last the bends. Each step reads what the earlier ones recorded in the change set, so the order
  // matters.
  std::set<Corner*> editedCorners;
  if (OperationsManager* operations = interaction_->GetOperationsManager()) {
    operations->CollectEditCornersData(editedCorners);
  }
  std::set<ZELMOBody> editedBodies;
  std::set<Tag> editedPlates;
  for (Corner* corner : editedCorners) {
    editedBodies.insert(corner->GetBody());
    // The plates of the edited corners are pooled, so that a flange can be tested below for
    // whether any edited corner touches it.
    corner->InsertPlates(editedPlates);
  }
  std::map<ZELMOBody, Xform> singleTransformBodies;
  solver_->GetSingleTransformBodies(singleTransformBodies);
  std::set<Tag>& faces = changes.transformedEntities;
  EntityChangesForUpdate& entityChanges = changes.entityChanges;

  for (ContourFlange* flange : interaction_->GetContourFlanges()) {
    const ZELMOBody body = flange->GetBody();
    // A body that moves as a whole by one transform keeps its shape, so its flanges need no
    // separate changes.
    if (singleTransformBodies.contains(body)) continue;
    if (ContourFlangeStar* star = solver_->GetContourFlangeStar(flange)) {
      star->DeterminePostSolveFacesToTransform(faces, entityChanges);
    }
    // Has to be read after the star has added its faces, or a flange changed only by the star
    // would be taken as unchanged.
    const bool bodyChanged = entityChanges.BodyHasChanges(body);
    // A flange without a stored edit type gets a default entry in the map by this access.
    const ContourFlangeEditType editType = contourFlangeEditTypes_[flange];
    RowHealPlaneChanges rowChanges;
    bool anyHealPlaneNode = false;
    DetermineMasterColumnHealPlaneChanges(flange, rowChanges, anyHealPlaneNode);

    ContourFlangeCornerResults corners;
    // Nothing on the body changed and no heal plane is in the solver. Only an edited corner can
    // still concern this flange, and without one on its body the flange is left alone.
    if (!bodyChanged && !anyHealPlaneNode) {
      if (!editedBodies.contains(body)) continue;
      // Only an edited corner moves this flange: its faces are the corner helper's alone.
      const bool onThisFlange = std::ranges::any_of(editedPlates, [&](Tag plate) {
        const auto positions = contourFlanges_.platePositions.find(plate);
        return positions != contourFlanges_.platePositions.end() &&
               std::ranges::any_of(positions->second, [flange](const ContourFlangePosition& at) {
                 return at.first == flange;
               });
      });
      if (onThisFlange) {
        // The helper writes into a separate change set here. Its changes then replace all those of
        // the body in one step, and only if it recorded some for the body.
        EntityChangesForUpdate cornerChanges;
        corners = RunContourFlangeCornerHelper(flange, editedCorners, editedPlates, rowChanges,
                                               faces, cornerChanges);
        if (cornerChanges.BodyHasChanges(body)) {
          entityChanges.ReplaceAllChangesForBody(cornerChanges, body);
        }
      }
    } else {
      // For these two edit types the heal faces take the motion of their plates; for the others
      // they take the motion that the solve gave the master column's heal faces.
      if (editType == 1 || editType == 2) {
        DeterminePostSolveContourFlangeHealFacesFollowingPlates(flange, faces, entityChanges, body);
      } else {
        DeterminePostSolveContourFlangeHealFacesToTransform(flange, faces, entityChanges, body);
      }
      // A single flange with this edit type skips the corner step, so corners stays empty and no
      // bend is repositioned.
      if (editType != 3 || interaction_->GetContourFlanges().size() != 1) {
        corners = RunContourFlangeCornerHelper(flange, editedCorners, editedPlates, rowChanges,
                                               faces, entityChanges);
      }
    }
    // Bends are rebuilt only where the corner helper asked for it.
    if (corners.bendsToPosition.empty()) continue;
    Tags before;
    Tags after;
    // The near sides are worked out once for the flange, after all changes to its faces have been
    // recorded, and shared by the bends below.
    DetermineContourFlangeMasterColumnPlateNearSide(flange, entityChanges, body, before, after);
    for (const auto& [column, row] : corners.bendsToPosition) {
      PositionContourFlangeBend(flange, column, row, entityChanges, before, after,
                                corners.gapSizes);
    }
  }
}

UpdateManager::ContourFlangeCornerResults UpdateManager::RunContourFlangeCornerHelper(
    ContourFlange* flange, const std::set<Corner*>& editedCorners,
    const std::set<Tag>& editedCornerPlates, const RowHealPlaneChanges& rowChanges,
    std::set<Tag>& facesToTransform, EntityChangesForUpdate& changes) {
  ContourFlangeCornerUpdateHelper helper(this, flange, editedCorners, editedCornerPlates,
                                         rowChanges);
  // The bend positions and gap sizes are read after this call, since the helper is asked for them
  // only once it has placed the thickness faces.
  helper.UpdateThicknessFacePositions(facesToTransform, changes);
  return {helper.GetBendPositions(), helper.GetGapSizes()};
}

void UpdateManager::TestDeterminePostSolveContourFlangeThicknessFaceTransforms(
    ContourFlange* flange, std::set<Tag>& facesToTransform, EntityChangesForUpdate& changes) {
  // Runs the corner step alone, with no edited corners and no heal plane changes, and drops the
  // bend positions and gap sizes.
  RunContourFlangeCornerHelper(flange, {}, {}, {}, facesToTransform, changes);
}

// For each row, the pair tells whether the solve moved the heal plane towards the plate below and
// the one towards the plate above. anyHealPlaneNode is broader: it becomes true as soon as the
// solver holds one of these planes, even if none of them moved.
void UpdateManager::DetermineMasterColumnHealPlaneChanges(ContourFlange* flange,
                                                          RowHealPlaneChanges& changes,
                                                          bool& anyHealPlaneNode) const {
  const int version = interaction_->GetVersion();
  const int rows = flange->GetNumRows();
  anyHealPlaneNode = false;
  for (int row = 0; row < rows; ++row) {
    // The access creates the entry, so each row has a pair, false on both sides until a joint says
    // otherwise.
    std::pair<bool, bool>& flags = changes[row];
    const Tag plate = flange->GetPlate(0, row);
    // With three rows, row 0 has the base plate below and row 1 above, while row 2 has row 1 below
    // and nothing above.
    const Tag below = PlateAt(flange, 0, row - 1);
    const Tag above = row + 1 < rows ? flange->GetPlate(0, row + 1) : kNullTag;
    const PlateConstruction* construction = interaction_->FindPlateConstruction(plate);
    std::vector<Tag> joints;
    ToolkitPlateAskJoints(version, plate, &joints);
    for (const Tag joint : joints) {
      const auto [first, second] = JointPlates(version, joint);
      bool* flag = nullptr;
      if (first == below || second == below) {
        flag = &flags.first;
      } else if (above != kNullTag && (first == above || second == above)) {
        flag = &flags.second;
      }
      // Joints that lead to neither neighbour, such as those to plates outside this column, have
      // no flag to set.
      if (!flag || !construction) continue;
      Reference* healPlane = construction->GetHealPlane(joint);
      const GeometryBase* node = healPlane && solver_ ? solver_->FindGeometry(healPlane) : nullptr;
      if (!node) continue;
      anyHealPlaneNode = true;
      Xform moved;
      *flag = GetSolvedMotion(node, moved);  // The last deciding joint wins.
    }
  }
}

// Carries the motion of the master column's heal faces over to the other columns. Column 0 must
// already have its changes in the change set, as they are the source of everything recorded here.
void UpdateManager::DeterminePostSolveContourFlangeHealFacesToTransform(
    ContourFlange* flange, std::set<Tag>& facesToTransform, EntityChangesForUpdate& changes,
    const ZELMOBody& body) const {
  // The heal faces of the master column that the solve moved, by row: (below, above).
  const auto healFaceOf = [&](Tag plate, int column, int row) {
    const auto positions = plateHealPlanePositions_.find(plate);
    if (positions == plateHealPlanePositions_.end()) return kNullTag;
    for (const auto& [face, at] : positions->second) {
      if (at.first == flange && at.second.first == column && at.second.second == row) {
        return changes.EntityHasAChange(body, face) ? face : kNullTag;
      }
    }
    return kNullTag;
  };
  const int rows = flange->GetNumRows();
  std::map<int, std::pair<Tag, Tag>> masterFaces;
  // A bend has the row number of the plate above it. Plate row 1 therefore has the bend of row 1
  // below it and that of row 2 above it, and the base plate, row -1, has only the bend of row 0
  // above it.
  for (int row = -1; row < rows; ++row) {
    const Tag plate = row < 0 ? interaction_->FaceGetPlate(flange->GetBaseFaceForColumn(0))
                              : flange->GetPlate(0, row);
    const Tag below = row >= 0 ? healFaceOf(plate, 0, row) : kNullTag;
    const Tag above = row + 1 < rows ? healFaceOf(plate, 0, row + 1) : kNullTag;
    if (below != kNullTag || above != kNullTag) masterFaces[row] = {below, above};
  }
  for (int column = 1; column < flange->GetColumnCount(); ++column) {
    Xform columnXform;
    // A column whose place relative to the master column cannot be calculated is left without
    // changes.
    if (!flange->CalculateColumnXform(column, columnXform)) continue;
    const Xform inverse = columnXform.Inverse();
    for (const auto& [row, master] : masterFaces) {
      const auto carried = [&](Tag face) {
        Xform recorded;
        RecordedTransform(changes, body, face, recorded);
        // Read from right to left: back from this column to the master column, the recorded motion
        // there, and out to this column again. If the column is turned by 90 degrees about z, a
        // master motion of 2 along x becomes one of 2 along y.
        return columnXform * recorded * inverse;
      };
      const auto positions = plateHealPlanePositions_.find(PlateAt(flange, column, row));
      if (positions == plateHealPlanePositions_.end()) continue;
      for (const auto& [face, at] : positions->second) {
        // One plate can carry heal faces of several flanges and columns, for instance a shared
        // base plate, so each face is checked against both.
        if (at.first != flange || at.second.first != column) continue;
        Tag masterFace = kNullTag;
        if (at.second.second == row && master.first != kNullTag) masterFace = master.first;
        if (at.second.second == row + 1 && master.second != kNullTag) masterFace = master.second;
        // The insertion is also a test: a face that already has its transform keeps it and is not
        // changed a second time.
        if (masterFace == kNullTag || !facesToTransform.insert(face).second) continue;
        changes.AddOrUpdateEntityChange(body, face, TransformChange(carried(masterFace)));
      }
    }
  }
}

// Gives each heal face the same transform as the plate it lies on. Unlike the method above, this
// includes column 0 and does not need the heal planes to be in the solver.
void UpdateManager::DeterminePostSolveContourFlangeHealFacesFollowingPlates(
    ContourFlange* flange, std::set<Tag>& facesToTransform, EntityChangesForUpdate& changes,
    const ZELMOBody& body) const {
  const int version = interaction_->GetVersion();
  for (int column = 0; column < flange->GetColumnCount(); ++column) {
    for (int row = -1; row < flange->GetNumRows(); ++row) {
      // The heal faces on a column's base plate follow the column's first plate.
      std::vector<Tag> layers;
      ToolkitPlateAskLayerFaces(version, flange->GetPlate(column, std::max(row, 0)), layers);
      Xform transform;
      // The first layer face stands for the whole plate. If no change is recorded for it, the
      // plate's heal faces stay where they are.
      if (layers.empty() || !RecordedTransform(changes, body, layers.front(), transform)) continue;
      const auto positions = plateHealPlanePositions_.find(PlateAt(flange, column, row));
      if (positions == plateHealPlanePositions_.end()) continue;
      for (const auto& [face, at] : positions->second) {
        if (at.first != flange || at.second.first != column) continue;
        if (facesToTransform.insert(face).second) {
          changes.AddOrUpdateEntityChange(body, face, TransformChange(transform));
        }
      }
    }
  }
}

// Fills two lists indexed by row for the master column, with the near face of each plate as
// modelled and as it is after the recorded changes. The two can differ, because a motion can turn
// the other side of the plate towards the corner.
void UpdateManager::DetermineContourFlangeMasterColumnPlateNearSide(
    ContourFlange* flange, const EntityChangesForUpdate& changes, const ZELMOBody& body,
    Tags& before, Tags& after) const {
  for (int row = 0; row < flange->GetNumRows(); ++row) {
    const ContourFlangePosition position{flange, {0, row}};
    Tag nearFace = kNullTag;
    Tag farFace = kNullTag;
    // An empty change set and the identity give the state before the update.
    DetermineContourFlangePlateNearSide(position, Xform::Identity(), EntityChangesForUpdate(),
                                        nearFace, farFace);
    before.push_back(nearFace);
    Xform plateTransform = Xform::Identity();
    if (const Reference* face = flange->GetReference(0, row)) {
      RecordedTransform(changes, body, face->GetEntityTag(), plateTransform);
    }
    // The call below can return without writing, when no side direction is known for the column.
    // Clearing the tags keeps the face from before from being taken for the one after.
    nearFace = farFace = kNullTag;
    DetermineContourFlangePlateNearSide(position, plateTransform, changes, nearFace, farFace);
    after.push_back(nearFace);
  }
}

void UpdateManager::DetermineContourFlangePlateNearSide(const ContourFlangePosition& position,
                                                        const Xform& plateTransform,
                                                        const EntityChangesForUpdate& changes,
                                                        Tag& nearFace, Tag& farFace) const {
  ContourFlange* flange = position.first;
  const auto [column, row] = position.second;
  Dir aligned;
  if (!flange->IsSingleBasePlateContourFlange()) {
    Xform baseTransform = Xform::Identity();
    const auto editType = contourFlangeEditTypes_.find(flange);
    const int type = editType == contourFlangeEditTypes_.end() ? 0 : editType->second;
    // Only for these edit types is the motion of the column's base face taken into account; for
    // the others the base counts as unmoved. A flange without a stored type is handled as type 0.
    if (type <= 1) {
      const Tag base = flange->GetBaseFaceForColumn(column);
      RecordedTransform(changes, flange->GetBody(), base, baseTransform);
    }
    const auto direction = contourFlanges_.columnSideDirections.find({flange, column});
    if (direction == contourFlanges_.columnSideDirections.end()) return;
    flange->DeterminePlateLayerForCornerGapMeasurement(
        column, row, direction->second, baseTransform, plateTransform, nearFace, farFace);
    return;
  }
  // A flange on a single base plate uses the direction of the column's model edge in place of a
  // base face. If none is stored, the two output tags stay as they were.
  if (!FindContourFlangeColumnBaseModelEdgeAlignedDir(flange, column, aligned)) return;
  flange->DeterminePlateLayerForClosedCornerGapMeasurement(column, row, aligned, plateTransform,
                                                           nearFace, farFace);
}

bool UpdateManager::FindContourFlangeColumnBaseModelEdgeAlignedDir(ContourFlange* flange,
                                                                   int column,
                                                                   Dir& direction) const {
  const auto found = contourFlanges_.columnSideDirections.find({flange, column});
  if (found == contourFlanges_.columnSideDirections.end()) return false;
  direction = found->second;
  return true;
}

// ---- Repositioning bends between rows

void UpdateManager::PositionContourFlangeBend(ContourFlange* flange, int column, int row,
                                              EntityChangesForUpdate& changes,
                                              const Tags& nearSidesBefore,
                                              const Tags& nearSidesAfter,
                                              const std::map<Corner*, double>& gapSizes) {
  const auto rowBends = contourFlanges_.rowBends.find({flange, row});
  // Row 0 is excluded because the near side of the plate below is read at row - 1, and the lists
  // hold no entry for the base plate.
  if (rowBends == contourFlanges_.rowBends.end() ||
      column >= static_cast<int>(rowBends->second.size()) || row < 1 ||
      row >= static_cast<int>(nearSidesAfter.size())) {
    return;
  }
  const Tag bend = rowBends->second[column];
  const Tag masterBend = rowBends->second.front();
  const SLBUtils& utils = interaction_->GetSLBUtils();
  if (!ZELMO::StaticData::GetGetAlternateEntitiesCallback()) {
    // A bend that no longer exists cannot be repositioned. On an open flange it is also left alone
    // as long as the master bend exists.
    if (!utils.IsEntity(bend) || (utils.IsEntity(masterBend) && flange->GetIsOpen())) return;
  } else {
    // Whether the bend is still there is asked of the application's alternates.
    if (AlternatesOfFeature(bend).empty() ||
        (AlternatesOfFeature(masterBend).size() == 1 && flange->GetIsOpen())) {
      return;
    }
  }
  const int version = interaction_->GetVersion();
  // The solver models the master column: its joint gives the solved shape, which the column's own
  // joint, whose bend is rebuilt and whose corners bound it, then takes on.
  const std::array<Tag, 2> plates = {PlateAt(flange, 0, row - 1), flange->GetPlate(0, row)};
  const Tag joint = JointBetween(version, plates[0], plates[1]);
  const Tag columnJoint =
      JointBetween(version, PlateAt(flange, column, row - 1), flange->GetPlate(column, row));
  Connector* connector = solver_ ? solver_->FindConnector(joint) : nullptr;
  if (!connector) return;

  std::array<double, 2> gaps = {0.0, 0.0};
  Corner* previous = nullptr;
  Corner* next = nullptr;
  FindContourFlangeRowBendOrderedCorners(flange, row, column, columnJoint, previous, next);
  // The gaps are used only as a pair: with a corner missing on either side, both stay zero.
  if (previous && next) {
    const auto gapOf = [&gapSizes](Corner* corner) {
      const auto found = gapSizes.find(corner);
      // A gap worked out by the corner helper in this update takes precedence over the size stored
      // on the corner.
      return found == gapSizes.end() ? corner->GetGapSize() : found->second;
    };
    gaps = {gapOf(previous), gapOf(next)};
  }

  ContourFlangeBendPositioner::MasterColumnBendData data(connector);
  // FillCylinderData skips a missing cylinder, so the radii need a defined value here.
  data.radiiBefore = data.radiiAfter = {0.0, 0.0};
  for (int side = 0; side < 2; ++side) {
    const PlateConstruction* construction = interaction_->FindPlateConstruction(plates[side]);
    Reference* healPlane = construction ? construction->GetHealPlane(joint) : nullptr;
    const GeometryBase* node = healPlane ? solver_->FindGeometry(healPlane) : nullptr;
    if (node) FillHealPlaneData(*node, side, data);
    // Side 0 is the plate below the bend and side 1 the one above it. For row 2 these are the
    // entries 1 and 2 of the lists.
    const Tag faceBefore = nearSidesBefore[row - 1 + side];
    const Tag faceAfter = nearSidesAfter[row - 1 + side];
    TransformPlanarFace(faceBefore, EntityChangesForUpdate(), flange->GetBody(),
                        data.nearFaceLocationsBefore[side], data.nearFaceNormalsBefore[side]);
    // A change recorded for the face is the final word on where it goes. Only without one is the
    // motion taken from the solver, from the face's own node or from its plate.
    if (changes.EntityHasAChange(flange->GetBody(), faceAfter)) {
      TransformPlanarFace(faceAfter, changes, flange->GetBody(), data.nearFaceLocationsAfter[side],
                          data.nearFaceNormalsAfter[side]);
    } else {
      TransformPlanarFaceBySolver(faceAfter, plates[side], data.nearFaceLocationsAfter[side],
                                  data.nearFaceNormalsAfter[side]);
    }
  }
  FillCylinderData(*connector, data);

  ContourFlangeBendPositioner positioner(flange, column, row, columnJoint, data, gaps);
  // If the positioner cannot build the new bend, nothing is recorded and the old one remains.
  if (positioner.DetermineReplacementTopols()) {
    AddContourFlangeBendReplacements(flange, positioner, changes);
  }
}

void UpdateManager::AddContourFlangeBendReplacements(ContourFlange* flange,
                                                     const ContourFlangeBendPositioner& positioner,
                                                     EntityChangesForUpdate& changes) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const auto body = flange->GetBody();
  // Gathers the new entities whose geometry is taken over. A cylinder is not among them, as only
  // its radius is read and the old face is rebuilt from that.
  std::vector<Tag> detach;
  for (const auto& [oldFace, newFace] : positioner.GetReplacementFaces()) {
    GeometryChangeForUpdate change;
    change.SetChange(kChangeTransform);
    change.SetAlternativeReplaceOption(true);
    if (utils.GetGeometricClass(oldFace) == EntityClass::kCylinder) {
      // A bend cylinder is remade at its new radius in place.
      change.SetReplacementType(ReplacementTypeReblend);
      change.SetRadius(utils.GetRadius(newFace));
    } else {
      bool aligned = true;
      change.SetReplacementType(ReplacementTypeSurface);
      // The surface comes with a flag for whether the face runs along with it. The flag is passed
      // on as the sense, so that the old face does not end up turned inside out on its new
      // surface.
      change.SetReplacementSurface(utils.GetOrientedGeometry(newFace, aligned));
      change.SetReplacementSense(aligned);
      detach.push_back(newFace);
    }
    changes.AddOrUpdateEntityChange(body, oldFace, change);
  }
  for (const auto& [oldEdge, replacement] : positioner.GetReplacementEdgesAndReversals()) {
    // The curve must be fetched before the edge is detached below, since the edge has no geometry
    // afterwards. The stored flag tells whether the curve runs against the old edge.
    bendEdgeReplacements_[oldEdge] = {utils.GetGeometry(replacement.first), replacement.second};
    detach.push_back(replacement.first);
  }
  // The geometry must leave the tool body before it can take the old entities' place.
  for (const Tag entity : detach) utils.TopolDetachGeom(entity);
  for (const auto& [oldVertex, newVertex] : positioner.GetReplacementVertices()) {
    bendVertexReplacements_[oldVertex] = utils.VertexGetPoint(newVertex);
  }
}

// Finds the corners at the two ends of one bend, by the column to which each leads. Either result
// stays null when there is no corner on that side, as at the outer ends of an open flange.
void UpdateManager::FindContourFlangeRowBendOrderedCorners(ContourFlange* flange, int row,
                                                           int column, Tag joint, Corner*& previous,
                                                           Corner*& next) const {
  previous = next = nullptr;
  const std::array<Tag, 2> plates = {PlateAt(flange, column, row - 1),
                                     flange->GetPlate(column, row)};
  const int columns = flange->GetColumnCount();
  const bool closed = !flange->GetIsOpen();
  // A closed flange wraps round: with 4 columns, column 0 has column 3 before it and column 3 has
  // column 0 after it. An open one gives -1 or 4 there, which match no column.
  const int previousColumn = column == 0 && closed ? columns - 1 : column - 1;
  const int nextColumn = column + 1 == columns && closed ? 0 : column + 1;

  // A joint stands under nothing itself: the faces under it are those under its bend feature.
  std::vector<Tag> unders;
  ToolkitFeatAskUnders(interaction_->DetermineCPFForConnector(joint),
                       interaction_->GetFeatureMultipleBodyParameters(flange->GetBody()), unders);
  std::set<Corner*> met;
  for (const Tag face : unders) {
    const auto label = corners_.faceCornerLabels.find(face);
    if (label == corners_.faceCornerLabels.end()) continue;
    const Tag facePlate = interaction_->FaceGetPlate(face);
    // The feature can also stand on faces of other plates; only those on the two plates of this
    // joint lead to its corners.
    if (facePlate != plates[0] && facePlate != plates[1]) continue;
    auto [corner, side] = label->second;
    // A corner can have several faces under the bend, but they all lead to the same neighbour, so
    // it is followed once.
    if (!met.insert(corner).second) continue;
    // The faces across the corner tell which column it leads to.
    const auto across = corners_.cornerLabelFaces.find({corner, -side});
    if (across == corners_.cornerLabelFaces.end() || across->second.empty()) continue;
    const auto positions =
        contourFlanges_.platePositions.find(interaction_->FaceGetPlate(across->second.front()));
    if (positions == contourFlanges_.platePositions.end()) continue;
    for (const ContourFlangePosition& at : positions->second) {
      if (at.first != flange) continue;
      if (at.second.first == previousColumn) previous = corner;
      if (at.second.first == nextColumn) next = corner;
    }
  }
}

void UpdateManager::TransformPlanarFace(Tag face, const EntityChangesForUpdate& changes,
                                        const ZELMOBody& body, Vec& location, Dir& normal) {
  const SLBUtils utils;
  utils.GetGeometryData(face, {.position = &location, .direction = &normal});
  // The kernel gives the normal of the surface. Where the face runs against its surface the normal
  // is turned first, so that the face's own normal is what gets moved.
  if (!utils.IsGeometryAligned(face)) normal = -normal;
  Xform recorded;
  if (RecordedTransform(changes, body, face, recorded)) MovePlane(recorded, location, normal);
}

void UpdateManager::TransformPlanarFaceBySolver(Tag face, Tag plate, Vec& location,
                                                Dir& normal) const {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  utils.GetGeometryData(face, {.position = &location, .direction = &normal});
  if (!utils.IsGeometryAligned(face)) normal = -normal;
  if (!solver_) return;
  const GNode* node = solver_->FindGeometry(RefDefPair{face, nullptr});
  if (!node) {
    // A face without a node of its own moves with its plate, so the plate's set supplies the
    // motion.
    const Plate* solverPlate = solver_->FindPlate(plate);
    node = solverPlate ? solverPlate->GetSet() : nullptr;
  }
  Xform moved;
  if (GetSolvedMotion(node, moved)) MovePlane(moved, location, normal);
}

// ---- Corners

bool UpdateManager::CornerGetTransforms(SolverChanges& changes, ResultType& result) {
  result = ResultTypeOk;
  std::set<Corner*> edited;
  if (OperationsManager* operations = interaction_->GetOperationsManager()) {
    operations->CollectEditCornersData(edited);
  }
  for (Corner* corner : interaction_->GetCorners()) {
    const auto placed = corners_.generalCornerLevelCounts.find(corner);
    // Only corners with a level count stored beforehand are handled here; the others are passed
    // over without an error.
    if (placed == corners_.generalCornerLevelCounts.end()) continue;
    const double gap = DetermineGapSizeForCorner(corner, changes.entityChanges, corner->GetBody());
    GeneralCornerUpdateHelper helper(corner, this, edited.contains(corner), placed->second,
                                     changes.entityChanges);
    // The first corner that cannot be placed fails the round; those after it are left.
    if (!helper.UpdateThicknessFacePositions(changes.entityChanges, changes.transformedEntities,
                                             gap, result)) {
      return false;
    }
  }
  return true;
}

double UpdateManager::DetermineGapSizeForCorner(Corner* corner,
                                                const EntityChangesForUpdate& changes,
                                                const ZELMOBody& body) const {
  double gap = corner->GetGapSize();
  if (corner->GetCornerType() != CornerTypeDynamicGapSize) return gap;
  if (const auto healFaces = cornerHealFaces_.find(corner); healFaces != cornerHealFaces_.end()) {
    // A gap needs exactly one heal face on each of two plates. With any other number the size
    // stored on the corner stands, and the bend is not tried instead.
    if (healFaces->second.size() == 2) {
      const auto& [plate1, face1] = healFaces->second[0];
      const auto& [plate2, face2] = healFaces->second[1];
      const double measured =
          MeasureDynamicCornerGapFromHealFaces(plate1, face1, plate2, face2, changes, body);
      // A negative value is the sign that measuring failed, which leaves the stored size in place.
      // Zero is a valid measurement.
      if (measured >= 0.0) gap = measured;
    }
  } else {
    Reference* first = nullptr;
    Reference* second = nullptr;
    corner->GetBasePlateLayerReferences(first, second);
    if (first && second) {
      const Tag plate1 = interaction_->FaceGetPlate(first->GetEntityTag());
      const Tag plate2 = interaction_->FaceGetPlate(second->GetEntityTag());
      Tag inner = kNullTag;
      Tag outer = kNullTag;
      std::vector<Tag> sharedEdges;
      ToolkitPlatePairBendFaces(interaction_->GetVersion(), plate1, plate2, inner, outer,
                                sharedEdges);
      // Without a bend between the two base plates there is nothing to measure from, and the
      // stored size stands.
      if (inner != kNullTag && outer != kNullTag) {
        const double measured = MeasureDynamicCornerGapFromBend(plate1, plate2, inner);
        if (measured >= 0.0) gap = measured;
      }
    }
  }
  // The helper places each side half the gap from the middle.
  return gap * 0.5;
}

namespace {

// The plane of the first face of each layer side of a plate, moved by its recorded change. False
// when a side has no face; the gap cannot be measured from such a plate.
bool LayerPlanes(Interaction* interaction, Tag plate, const EntityChangesForUpdate* changes,
                 const ZELMOBody& body, std::array<Vec, 2>& locations,
                 std::array<Dir, 2>& normals) {
  std::vector<Tag> first;
  std::vector<Tag> second;
  ToolkitPlateAskLayerFacesBySide(interaction->GetVersion(), plate, &first, &second);
  if (first.empty() || second.empty()) return false;
  const std::array<Tag, 2> faces = {first.front(), second.front()};
  for (int side = 0; side < 2; ++side) {
    interaction->GetSLBUtils().GetGeometryData(
        faces[side], {.position = &locations[side], .direction = &normals[side]});
    // A null change set asks for the planes as modelled, without any recorded motion.
    if (changes) {
      UpdateManager::TransformPlaneByEntityChange(faces[side], locations[side], normals[side],
                                                  *changes, body);
    }
  }
  return true;
}

}  // namespace

// Measures after the recorded changes: both the heal planes and the layer planes are moved before
// they are intersected. A result of -1 means that one of the plates lacks a face on one of its
// sides.
double UpdateManager::MeasureDynamicCornerGapFromHealFaces(Tag plate1, Tag healFace1, Tag plate2,
                                                           Tag healFace2,
                                                           const EntityChangesForUpdate& changes,
                                                           const ZELMOBody& body) const {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::array<Vec, 2> healLocations;
  std::array<Dir, 2> healNormals;
  const std::array<Tag, 2> healFaces = {healFace1, healFace2};
  const std::array<Tag, 2> plates = {plate1, plate2};
  // Each layer side of each plate meets its heal plane in a line; the gap is the least distance
  // between the lines of the two plates.
  std::array<std::array<Vec, 2>, 2> points;
  std::array<std::array<Dir, 2>, 2> directions;
  for (int k = 0; k < 2; ++k) {
    utils.GetGeometryData(healFaces[k],
                          {.position = &healLocations[k], .direction = &healNormals[k]});
    TransformPlaneByEntityChange(healFaces[k], healLocations[k], healNormals[k], changes, body);
    std::array<Vec, 2> locations;
    std::array<Dir, 2> normals;
    if (!LayerPlanes(interaction_, plates[k], &changes, body, locations, normals)) return -1.0;
    for (int side = 0; side < 2; ++side) {
      IntersectPlanes(locations[side], normals[side], healLocations[k], healNormals[k],
                      &points[k][side], &directions[k][side]);
    }
  }
  double least = -1.0;
  // Two lines for each plate make four pairs. With distances of 1.5, 2.0, 1.2 and 1.8 the gap is
  // 1.2.
  for (int a = 0; a < 2; ++a) {
    for (int b = 0; b < 2; ++b) {
      const double distance =
          DistanceBetweenLines(points[0][a], directions[0][a], points[1][b], directions[1][b]);
      // The start value of -1 makes the first distance count whatever its size; after that only a
      // smaller one replaces it.
      if (least < 0.0 || distance < least) least = distance;
    }
  }
  return least;
}

// Takes the gap as the distance between the points where the bend meets its two plates, found by
// dropping a point of the bend axis onto each of them. The geometry is used as modelled, without
// recorded changes.
double UpdateManager::MeasureDynamicCornerGapFromBend(Tag plate1, Tag plate2,
                                                      Tag innerBendFace) const {
  Vec axisPoint;
  interaction_->GetSLBUtils().GetGeometryData(innerBendFace, {.position = &axisPoint});
  std::array<Vec, 2> feet;
  const std::array<Tag, 2> plates = {plate1, plate2};
  for (int k = 0; k < 2; ++k) {
    std::array<Vec, 2> locations;
    std::array<Dir, 2> normals;
    if (!LayerPlanes(interaction_, plates[k], nullptr, ZELMOBody(), locations, normals)) {
      return -1.0;
    }
    std::array<Vec, 2> projected;
    for (int side = 0; side < 2; ++side) {
      ProjectPointOnPlane(projected[side], axisPoint, locations[side], normals[side]);
    }
    // The nearer foot; on a tie the first side's.
    feet[k] = (projected[1] - axisPoint).Length() < (projected[0] - axisPoint).Length()
                  ? projected[1]
                  : projected[0];
  }
  return (feet[0] - feet[1]).Length();
}

void UpdateManager::TransformPlaneByEntityChange(Tag face, Vec& location, Dir& normal,
                                                 const EntityChangesForUpdate& changes,
                                                 const ZELMOBody& body) {
  Xform recorded;
  // Without a recorded change for the face, the plane stays as it was given.
  if (RecordedTransform(changes, body, face, recorded)) MovePlane(recorded, location, normal);
}

// ---- Heal faces after the removal of features

void UpdateManager::DetermineContourFlangeAndCornerHealFaces(
    const std::map<Tag, Tags>& healFacesOfRemoved) {
  for (const auto& [removed, healFaceList] : healFacesOfRemoved) {
    // The set drops faces that are listed twice, so that the counts tested below are counts of
    // different faces.
    const std::set<Tag> healFaces(healFaceList.begin(), healFaceList.end());
    if (const auto bends = contourFlanges_.bendPositions.find(removed);
        bends != contourFlanges_.bendPositions.end()) {
      for (const ContourFlangePosition& bend : bends->second) {
        ContourFlange* flange = bend.first;
        const int column = bend.second.first;
        const auto editType = contourFlangeEditTypes_.find(flange);
        const int type = editType == contourFlangeEditTypes_.end() ? 0 : editType->second;
        for (const Tag face : healFaces) {
          Tag plate = kNullTag;
          int plateRow = 0;
          // A heal face that borders no plate of this flange does not belong to this bend
          // position.
          if (!FindContourFlangeHealFacePlate(face, flange, column, plate, plateRow)) continue;
          // With more than two faces, only those on a heal plane stand for the bend.
          const bool record =
              type == 1 || type == 2 || healFaces.size() <= 2 ||
              IsContourFlangeHealFaceOnHealPlane(flange, face, plate, column, plateRow);
          // The face is stored under the plate it borders, together with the bend it stands for;
          // later steps search by plate and then compare the position.
          if (record) plateHealPlanePositions_[plate].emplace_back(face, bend);
        }
      }
    }
    const auto corners = corners_.dynamicOrFlaredCornersByBend.find(removed);
    if (corners == corners_.dynamicOrFlaredCornersByBend.end() || corners->second.empty()) {
      continue;
    }
    const ZELMOBody body = corners->second.front()->GetBody();
    Tag firstPlate = kNullTag;
    for (const Tag face : healFaces) {
      const Tag plate = FindOriginalBodyNeighbourPlateForHealFace(face, body);
      // As for the flanges, up to two faces are taken as they come. With more, a face has to lie
      // on one of its plate's heal planes to count.
      if (healFaces.size() > 2) {
        const PlateConstruction* construction = interaction_->FindPlateConstruction(plate);
        Vec location;
        Dir normal;
        interaction_->GetSLBUtils().GetGeometryData(face,
                                                    {.position = &location, .direction = &normal});
        if (!construction ||
            !PlateConstructionHasCoincidentHealPlane(*construction, location, normal)) {
          continue;
        }
      }
      // A second face on the same plate adds nothing to the pair. While no plate has been found
      // firstPlate is null, so a face without a neighbouring plate is skipped here too.
      if (plate == firstPlate) continue;
      for (Corner* corner : corners->second) cornerHealFaces_[corner].emplace_back(plate, face);
      // For faces on plates A, A and B, the first and the third are recorded. That gives the two
      // entries which the gap measurement expects.
      if (firstPlate != kNullTag) break;  // One pair for each base plate.
      firstPlate = plate;
    }
  }
}

// Gives the plate next to the heal face and its row in the flange, with -1 for the base plate. The
// column matters only for finding the base plate; on false the plate is reset to null.
bool UpdateManager::FindContourFlangeHealFacePlate(Tag healFace, ContourFlange* flange, int column,
                                                   Tag& plate, int& row) const {
  plate = FindOriginalBodyNeighbourPlateForHealFace(healFace, flange->GetBody());
  if (plate == kNullTag) return false;
  if (const auto positions = contourFlanges_.platePositions.find(plate);
      positions != contourFlanges_.platePositions.end()) {
    for (const ContourFlangePosition& at : positions->second) {
      if (at.first == flange) {
        row = at.second.second;
        return true;
      }
    }
  }
  if (plate == interaction_->FaceGetPlate(flange->GetBaseFaceForColumn(column))) {
    row = -1;
    return true;
  }
  plate = kNullTag;
  return false;
}

// The answer is a plate of the body as the update manager knows it, even when the application
// works on an alternate body. The null tag means that no adjacent face leads to such a plate.
Tag UpdateManager::FindOriginalBodyNeighbourPlateForHealFace(Tag healFace,
                                                             const ZELMOBody& body) const {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const bool withAlternates = ZELMO::StaticData::GetGetAlternateBodyCallback() != nullptr;
  std::vector<Tag> adjacent;
  utils.FacesGetAdjacentFaces({healFace}, adjacent);
  for (const Tag face : adjacent) {
    const Tag plate = interaction_->FaceGetPlate(face);
    if (plate == kNullTag) continue;
    // Without alternates the first adjacent face that has a plate decides.
    if (!withAlternates) return plate;
    // On an alternate body, the plate of the original body with the same identifier.
    const ZELMOBody alternate = AlternateOf(body);
    if (alternate.IsNull() || interaction_->EntityGetParentBody(plate) != alternate) continue;
    std::vector<Tag> plates;
    body.FindPlatesById(interaction_->GetVersion(),
                        ToolkitPlateAskIdentifier(interaction_->GetVersion(), plate), &plates);
    // An identifier that matches no plate, or more than one, does not settle the answer, and the
    // next adjacent face is tried.
    if (plates.size() == 1) return plates.front();
  }
  return kNullTag;
}

bool UpdateManager::IsContourFlangeHealFaceOnHealPlane(ContourFlange* flange, Tag healFace,
                                                       Tag plate, int column, int plateRow) const {
  Vec location;
  Dir normal;
  interaction_->GetSLBUtils().GetGeometryData(healFace,
                                              {.position = &location, .direction = &normal});
  // Plates of the master column have their own heal planes, so no carrying over is needed.
  if (plateRow >= 0 && column == 0) {
    const PlateConstruction* construction = interaction_->FindPlateConstruction(plate);
    return construction && PlateConstructionHasCoincidentHealPlane(*construction, location, normal);
  }
  Xform columnXform;
  if (!flange->CalculateColumnXform(column, columnXform)) return false;
  // The face is compared with the master column's heal planes carried into its column.
  const auto matches = [&](const Reference* healPlane) {
    Vec planeLocation;
    Dir planeNormal;
    interaction_->GetSLBUtils().GetGeometryData(
        healPlane->GetEntityTag(), {.position = &planeLocation, .direction = &planeNormal});
    // The column transform leads from the master column to this column, so the plane is moved
    // before it is compared with the face.
    MovePlane(columnXform, planeLocation, planeNormal);
    return ArePlanesCoincident(location, normal, planeLocation, planeNormal);
  };
  // The plate in the same row of the master column supplies the planes, and one match is enough.
  if (plateRow >= 0) {
    const PlateConstruction* master =
        interaction_->FindPlateConstruction(flange->GetPlate(0, plateRow));
    if (!master) return false;
    for (const Object* object : master->GetHealPlanes()) {
      const auto* healPlane = dynamic_cast<const Reference*>(object);
      if (healPlane && matches(healPlane)) return true;
    }
    return false;
  }
  const int version = interaction_->GetVersion();
  // On a single base plate the columns share one plate, so the given plate is already the right
  // one. Otherwise the base plate of the master column is used, whose heal plane is then carried
  // over like the others.
  const Tag basePlate =
      flange->IsSingleBasePlateContourFlange() ? plate : flange->GetColumnBasePlate(0);
  std::vector<Tag> joints;
  ToolkitPlateAskJoints(version, flange->GetPlate(0, 0), &joints);
  // A base plate can have a heal plane for each of several joints. The one wanted belongs to the
  // joint with the first plate of the master column.
  const auto joint = std::ranges::find_if(joints, [&](Tag candidate) {
    const auto [first, second] = JointPlates(version, candidate);
    return first == basePlate || second == basePlate;
  });
  if (joint == joints.end()) return false;
  const PlateConstruction* construction = interaction_->FindPlateConstruction(basePlate);
  const Reference* healPlane = construction ? construction->GetHealPlane(*joint) : nullptr;
  return healPlane && matches(healPlane);
}

// One coincident plane is enough. Entries of the list that are not references have no plane to
// compare and are skipped.
bool UpdateManager::PlateConstructionHasCoincidentHealPlane(const PlateConstruction& construction,
                                                            const Vec& location,
                                                            const Dir& normal) const {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  for (const Object* object : construction.GetHealPlanes()) {
    const auto* healPlane = dynamic_cast<const Reference*>(object);
    if (!healPlane) continue;
    Vec planeLocation;
    Dir planeNormal;
    utils.GetGeometryData(healPlane->GetEntityTag(),
                          {.position = &planeLocation, .direction = &planeNormal});
    if (ArePlanesCoincident(planeLocation, planeNormal, location, normal)) return true;
  }
  return false;
}

}  // namespace ZELMOUNIT017
