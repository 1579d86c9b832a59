// The corner thickness faces of a contour flange after a solve. The helper walks the grid column
// by column; a plate that moved takes the thickness faces of the corners beside it to the gap's
// new planes, and its other border faces follow it. Rows whose bends must be rebuilt are listed
// for the update on the way.

#include <utility>

#include "configure/framework/configure_options.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner.h"
#include "model/sheet_metal/corner_update_helpers.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/plates.h"
#include "update/geometry_change.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

// Lies outside the column range, so ReferenceHasChange answers false for it and callers may pass
// it on untested. GetPlate gets no such value: its callers check first.
constexpr int kNoColumn = -1;

// Any other type, ContourFlangeEditTypeNone included, makes the grid walk treat each plate before
// the last column as one to update, whether or not it moved.
bool IsKnownEditType(ContourFlangeEditType type) {
  return type == ContourFlangeEditTypeRow || type == ContourFlangeEditTypeColumn ||
         type == ContourFlangeEditTypeWhole;
}

// Whether the change leaves the planar face's plane where it is.
bool KeepsPlane(Tag face, const GeometryChangeForUpdate& change) {
  Vec point;
  Dir normal;
  if (SLBUtils().GetGeometryData(face, {.position = &point, .direction = &normal}) !=
      EntityClass::kPlane) {
    // A face that is not planar counts as moved, so the caller still records its change.
    return false;
  }
  // Sliding within the plane does not count as a move: for a face in z = 5, a shift by (3, 0, 0)
  // keeps the plane and a shift by (0, 0, 2) does not.
  const Xform transform = change.GetXform();
  return ArePlanesCoincident(point, normal, transform.TransformedPoint(point),
                             transform.TransformDirection(normal));
}

}  // namespace

// The edited sets widen the work beyond what moved: a plate in plates_ is visited although its
// reference has no change, and a corner in corners_ is placed although neither of its walls has
// one.
ContourFlangeCornerUpdateHelper::ContourFlangeCornerUpdateHelper(
    UpdateManager* update, ContourFlange* flange, const std::set<Corner*>& editedCorners,
    const std::set<Tag>& editedCornerPlates, const RowHealPlaneChanges& rowHealPlaneChanges)
    : updateManager_(update),
      contourFlange_(flange),
      body_(flange->GetBody()),
      corners_(editedCorners),
      plates_(editedCornerPlates),
      rowFlags_(rowHealPlaneChanges) {}

// Two sets keep faces from being handled twice. The caller's placedFaces also covers followers
// that move with their plate, while the member placedFaces_ holds just the corner faces whose pair
// of sides has been dealt with.
void ContourFlangeCornerUpdateHelper::UpdateThicknessFacePositions(
    std::set<Tag>& placedFaces, EntityChangesForUpdate& changes) {
  ResultType result = ResultTypeOk;
  editType_ = updateManager_->GetContourFlangeEditType(contourFlange_, result);
  Interaction* interaction = updateManager_->GetInteraction();
  // The first configure decides no edit type, and what its look-ups left reads as a row edit; but
  // it moves each column of a flange on its own, so the corners are placed as for a column edit,
  // against the mitre between the walls where they now stand.
  if (interaction->GetConfigureOptions()->GetConfigureAlgorithm() == ConfigureAlgorithm1) {
    editType_ = ContourFlangeEditTypeColumn;
  }
  const Version version = interaction->GetVersion();
  const Solver* solver = updateManager_->GetSolver();
  const int columns = contourFlange_->GetColumnCount();
  const int rows = contourFlange_->GetNumRows();
  // A row without an entry reads as unflagged on both sides. In a pair, first is read for the row
  // itself and second for the row after it.
  const auto rowFlag = [this](int row) {
    const auto found = rowFlags_.find(row);
    return found == rowFlags_.end() ? std::pair{false, false} : found->second;
  };

  for (int column = 0; column < columns; ++column) {
    const int previous = PreviousColumn(column);
    bool previousRowChanged = false;
    for (int row = 0; row < rows; ++row) {
      GeometryChangeForUpdate referenceChange;
      const bool referenceChanged = ReferenceHasChange(column, row, changes, &referenceChange);

      // A row is listed when its own plate or the one before it moved, or a flag on either side
      // asks for it. If only row 2 moves, (column, 2) is listed through referenceChanged and
      // (column, 3) through previousRowChanged. This has to come before the branches below,
      // because row 3 may itself be skipped there.
      if (interaction->GetPositionContourFlangeBends() && editType_ == ContourFlangeEditTypeRow &&
          row >= 1 &&
          (referenceChanged || previousRowChanged || rowFlag(row - 1).second ||
           rowFlag(row).first)) {
        bendPositions_.emplace_back(column, row);
      }

      const Tag plate = contourFlange_->GetPlate(column, row);
      std::vector<Tag> followers;
      // The last column places no corners itself: the corner it shares with the column before is
      // reached from there, and the one closing the flange from column 0. All its border faces
      // become candidates, and the corner faces among them are sifted out below unless the whole
      // flange is edited.
      if (column == columns - 1 || editType_ == ContourFlangeEditTypeWhole) {
        // In a column edit a neighbour's move is enough, since it shifts the plane between the two
        // walls. With columns 0 to 2 and only column 1 moved, column 0 is visited because of
        // column + 1.
        ToolkitPlateAskBorderFaces(version, plate, &followers);
      } else if (referenceChanged || plates_.contains(plate) ||
                 (editType_ == ContourFlangeEditTypeColumn &&
                  (ReferenceHasChange(previous, row, changes) ||
                   ReferenceHasChange(column + 1, row, changes))) ||
                 !IsKnownEditType(editType_)) {
        // Places the corner faces and fills followers with the border faces that have no corner
        // partner.
        UpdatePlateCornerThicknessFaces({column, row}, placedFaces, changes, followers);
      } else {
        previousRowChanged = false;
        continue;
      }

      if (referenceChanged) {
        for (const Tag face : followers) {
          // Only an edit of the whole flange carries corner faces rigidly with the plate;
          // otherwise they belong to the gap placement and must not take the plate's transform.
          const bool follows =
              editType_ == ContourFlangeEditTypeWhole || !interaction->IsCornerThicknessFace(face);
          std::vector<Geometry*> geometries;
          // A face for which the solver finds geometry is passed over without being marked as
          // placed.
          if (!follows || (solver && solver->FindGeometry(face, geometries))) continue;
          // The insertion runs first, so a face whose plane stays put is still marked as placed,
          // though it gets no change. A face already in the set keeps whatever it was given
          // before.
          if (!placedFaces.insert(face).second || KeepsPlane(face, referenceChange)) continue;
          GeometryChangeForUpdate change;
          change.SetChange(kChangeTransform);
          change.SetTransform(referenceChange.GetXform());
          changes.AddOrUpdateEntityChange(body_, face, change);
        }
      }
      previousRowChanged = referenceChanged;
    }
  }
}

// In a closed flange column 0 follows the last one: with four columns it gives 3, and for an open
// flange kNoColumn.
int ContourFlangeCornerUpdateHelper::PreviousColumn(int column) const {
  if (column > 0) return column - 1;
  return contourFlange_->GetIsOpen() ? kNoColumn : contourFlange_->GetColumnCount() - 1;
}

bool ContourFlangeCornerUpdateHelper::ReferenceHasChange(int column, int row,
                                                         const EntityChangesForUpdate& changes,
                                                         GeometryChangeForUpdate* change) const {
  // Columns on either side of the grid are allowed and have no change, which lets callers ask
  // about neighbours without checking for the ends. The row is not checked.
  if (column < 0 || column >= contourFlange_->GetColumnCount()) return false;
  const Reference* reference = contourFlange_->GetReference(column, row);
  return reference && changes.EntityHasAChange(body_, reference->GetEntityTag(), change);
}

// Each corner is found through the border faces of the plate, and both of its sides are placed in
// one go. Faces that merely follow the plate are handed back in others.
void ContourFlangeCornerUpdateHelper::UpdatePlateCornerThicknessFaces(
    std::pair<int, int> position, std::set<Tag>& placedFaces, EntityChangesForUpdate& changes,
    std::vector<Tag>& others) {
  const auto [column, row] = position;
  Interaction* interaction = updateManager_->GetInteraction();
  const int previous = PreviousColumn(column);
  const Tag previousPlate =
      previous == kNoColumn ? kNullTag : contourFlange_->GetPlate(previous, row);
  // Not wrapped round to column 0: the closing corner of a closed flange is met from column 0, as
  // its previous plate.
  const Tag nextPlate = column + 1 < contourFlange_->GetColumnCount()
                            ? contourFlange_->GetPlate(column + 1, row)
                            : kNullTag;
  const FaceCornerLabels& faceLabels = updateManager_->GetFaceCornerLabels();
  const CornerLabelFaces& labelFaces = updateManager_->GetCornerLabelFaces();

  std::vector<Tag> borderFaces;
  ToolkitPlateAskBorderFaces(interaction->GetVersion(), contourFlange_->GetPlate(column, row),
                             &borderFaces);
  for (const Tag face : borderFaces) {
    // The neighbouring plate has already dealt with this corner level from its own side.
    if (placedFaces_.contains(face)) continue;
    const auto label = faceLabels.find(face);
    if (label == faceLabels.end()) {
      others.push_back(face);
      continue;
    }
    // The two sides of a corner carry the same level with opposite signs, so a face labelled 2
    // finds its partners under -2.
    const auto [corner, level] = label->second;
    const auto same = labelFaces.find({corner, level});
    if (same == labelFaces.end()) continue;
    const auto opposite = labelFaces.find({corner, -level});
    // With no faces across the gap there is nothing to place against, so the face is offered as a
    // follower of its plate.
    if (opposite == labelFaces.end()) {
      others.push_back(face);
      continue;
    }
    if (!corner || same->second.empty() || opposite->second.empty()) continue;
    // Flared corners take their sides by the sign of the level and not by the visited plate, so
    // positive faces go with base plate 1 and negative ones with base plate 2 from whichever plate
    // the corner is reached.
    const std::vector<Tag>& positive = level > 0 ? same->second : opposite->second;
    const std::vector<Tag>& negative = level > 0 ? opposite->second : same->second;
    const std::vector<Tag>* facesA = nullptr;
    const std::vector<Tag>* facesB = nullptr;
    if (corner->GetCornerType() == CornerTypeFlared) {
      ComputePositionsForFlaredCornerThicknessFaces(corner, positive, negative, placedFaces,
                                                    changes);
      facesA = &positive;
      facesB = &negative;
    } else {
      const Tag oppositePlate = interaction->FaceGetPlate(opposite->second.front());
      // The earlier column of the pair is passed as the position, with its faces first. Reached
      // from either plate, the corner therefore gets the same arguments; for the closing corner
      // the earlier column is the last one.
      if (oppositePlate != kNullTag && oppositePlate == previousPlate) {
        ComputePositionsForCFCornerThicknessFaces(corner, {previous, row}, opposite->second,
                                                  same->second, placedFaces, changes);
      } else if (oppositePlate != kNullTag && oppositePlate == nextPlate) {
        ComputePositionsForCFCornerThicknessFaces(corner, position, same->second, opposite->second,
                                                  placedFaces, changes);
      } else {
        // The partner lies on neither neighbour in this row, so the faces stay unmarked and
        // unchanged.
        continue;
      }
      facesA = &same->second;
      facesB = &opposite->second;
    }
    // Marked even if the placement returned early. The other plate would pass the same arguments,
    // so trying again from there is left out.
    placedFaces_.insert(facesA->begin(), facesA->end());
    placedFaces_.insert(facesB->begin(), facesB->end());
  }
}

// facesA lie on the plate at position and facesB on the next column's plate in the same row, with
// the last column followed by column 0.
void ContourFlangeCornerUpdateHelper::ComputePositionsForCFCornerThicknessFaces(
    Corner* corner, std::pair<int, int> position, const std::vector<Tag>& facesA,
    const std::vector<Tag>& facesB, std::set<Tag>& placedFaces, EntityChangesForUpdate& changes) {
  const auto [column, row] = position;
  const int next = column + 1 < contourFlange_->GetColumnCount() ? column + 1 : 0;
  GeometryChangeForUpdate referenceChange;
  const bool referenceChanged = ReferenceHasChange(column, row, changes, &referenceChange);
  // An untouched corner needs a reason to be placed. In a row edit only this column's own move
  // counts, in a column edit the next column's move does too, and other edit types go on
  // regardless.
  if (!referenceChanged && !corners_.contains(corner)) {
    if (editType_ == ContourFlangeEditTypeRow) return;
    if (editType_ == ContourFlangeEditTypeColumn && !ReferenceHasChange(next, row, changes)) {
      return;
    }
  }

  const Xform transform = referenceChanged ? referenceChange.GetXform() : Xform::Identity();
  CornerLevelData level;
  updateManager_->DetermineContourFlangePlateNearSide({contourFlange_, {column, row}}, transform,
                                                      changes, level.sideFaces[0].first,
                                                      level.sideFaces[0].second);
  const ZELMOBody cornerBody = corner->GetBody();
  // The near and far planes are read with the pending changes applied, so the gap is laid out
  // where the plate will stand and not where it stands now.
  UpdateManager::TransformPlanarFace(level.sideFaces[0].first, changes, cornerBody,
                                     level.nearPoints[0], level.nearNormals[0]);
  UpdateManager::TransformPlanarFace(level.sideFaces[0].second, changes, cornerBody,
                                     level.farPoints[0], level.farNormals[0]);
  level.nearPlaneKnown[0] = level.farPlaneKnown[0] = true;
  // Without the plane between the two columns there is nothing to place the faces against.
  if (!CalculateSymmetryPlane(column, next, changes, level.symmetryPoint, level.symmetryNormal)) {
    return;
  }

  Interaction* interaction = updateManager_->GetInteraction();
  double thickness =
      ToolkitPlateAskThickness(interaction->GetVersion(), contourFlange_->GetPlate(column, row));
  // Without an edit type the operations manager, if there is one, is asked for the body's
  // thickness, starting from the plate's own value. The first configure does not come here, having
  // been switched to a column edit.
  if (editType_ == ContourFlangeEditTypeNone) {
    if (const OperationsManager* operations = interaction->GetOperationsManager()) {
      operations->GetSheetMetalThicknessOfBody(body_, thickness);
    }
  }

  ThicknessFacePlacement placement;
  ComputeThicknessFacePlacement(
      placement, level, 1,
      {.thickness = thickness, .distance = GapSizeOf(corner, changes), .overlapRatio = -1.0});
  // A conflict here is left to the corner's own checks after the update.
  ApplyThicknessFacePlacement(placement, interaction, facesA, facesB,
                              {level.nearPoints[0], level.nearNormals[0]}, placedFaces, changes);
}

// The faces are not laid out against a gap plane here: each side takes over the change of its base
// plate's heal face, facesA for side 1 and facesB for side 2.
void ContourFlangeCornerUpdateHelper::ComputePositionsForFlaredCornerThicknessFaces(
    Corner* corner, const std::vector<Tag>& facesA, const std::vector<Tag>& facesB,
    std::set<Tag>& placedFaces, EntityChangesForUpdate& changes) {
  const UpdateManager::CornerHealFaces& healFaces =
      updateManager_->GetDynamicOrFlaredCornerBasePlateHealFaces();
  const ZELMOBody cornerBody = corner->GetBody();
  if (const auto found = healFaces.find(corner); found != healFaces.end()) {
    const std::vector<std::pair<Tag, Tag>>& pairs = found->second;
    for (int side = 1; side <= 2; ++side) {
      const std::vector<Tag>& faces = side == 1 ? facesA : facesB;
      const Tag plate = corner->GetBasePlate(side);
      // The side's base plate is the first pair's or else the second's; a shorter list has none.
      const std::pair<Tag, Tag>* pair = nullptr;
      if (!pairs.empty() && pairs[0].first == plate) {
        pair = &pairs[0];
      } else if (pairs.size() > 1) {
        pair = &pairs[1];
      }
      GeometryChangeForUpdate healChange;
      // A side whose heal face has no change, or only slides within its plane, keeps its faces as
      // they are.
      if (!pair || !changes.EntityHasAChange(cornerBody, pair->second, &healChange) ||
          KeepsPlane(pair->second, healChange)) {
        continue;
      }
      for (const Tag face : faces) {
        if (placedFaces.contains(face)) continue;
        GeometryChangeForUpdate change;
        change.SetChange(healChange.GetChange());
        change.SetTransform(healChange.GetXform());
        changes.AddOrUpdateEntityChange(cornerBody, face, change);
      }
    }
  }
  // Marked only after both sides are done, since the loop skips faces already in the set. Faces
  // that needed no change are marked as well, so they are not moved later as followers.
  placedFaces.insert(facesA.begin(), facesA.end());
  placedFaces.insert(facesB.begin(), facesB.end());
}

// Starts from the flange's own plane and replaces it only when the faces that define it have
// changes. It returns false only when a column's aligned direction cannot be found for a single
// base plate.
bool ContourFlangeCornerUpdateHelper::CalculateSymmetryPlane(int columnA, int columnB,
                                                             const EntityChangesForUpdate& changes,
                                                             Vec& point, Dir& normal) {
  bool flipped = false;
  contourFlange_->CalculateSymmetryPlane(columnA, columnB, point, normal, &flipped);
  if (editType_ == ContourFlangeEditTypeRow || editType_ == ContourFlangeEditTypeNone) return true;

  // The point where the two faces' planes meet once the update has moved them, and their normals.
  const auto meetAfter = [&](Tag faceA, Tag faceB, Dir& normalA, Dir& normalB) {
    Vec pointA, pointB;
    UpdateManager::TransformPlanarFace(faceA, changes, body_, pointA, normalA);
    UpdateManager::TransformPlanarFace(faceB, changes, body_, pointB, normalB);
    Dir direction;
    IntersectPlanes(pointA, normalA, pointB, normalB, &point, &direction);
  };
  // With several base plates the base faces define the plane. The difference of two unit normals
  // is square to both their sum and the line where the faces meet, so the plane halves the angle:
  // (0, 0, 1) and (1, 0, 0) give a normal along (1, 0, -1).
  if (!contourFlange_->IsSingleBasePlateContourFlange()) {
    const Tag faceA = contourFlange_->GetBaseFaceForColumn(columnA);
    const Tag faceB = contourFlange_->GetBaseFaceForColumn(columnB);
    if (!changes.EntityHasAChange(body_, faceA) && !changes.EntityHasAChange(body_, faceB)) {
      return true;
    }
    Dir normalA, normalB;
    meetAfter(faceA, faceB, normalA, normalB);
    normal = Dir(Vec(normalB) - Vec(normalA));
    // Keeps the new normal in step with the turn the flange reported for its own plane.
    if (flipped) normal = -normal;
    return true;
  }
  // On a single base plate the walls of row 0 define the plane, so a change further up the columns
  // leaves it alone.
  if (!ReferenceHasChange(columnA, 0, changes) && !ReferenceHasChange(columnB, 0, changes)) {
    return true;
  }
  Dir directionA, directionB;
  if (!updateManager_->FindContourFlangeColumnBaseModelEdgeAlignedDir(contourFlange_, columnA,
                                                                      directionA) ||
      !updateManager_->FindContourFlangeColumnBaseModelEdgeAlignedDir(contourFlange_, columnB,
                                                                      directionB)) {
    return false;
  }
  Tag faceA = kNullTag, faceB = kNullTag, unused = kNullTag;
  // The identity is passed because this call only picks the layer face to measure from; meetAfter
  // then applies the pending changes to that face.
  contourFlange_->DeterminePlateLayerForClosedCornerGapMeasurement(
      columnA, 0, directionA, Xform::Identity(), faceA, unused);
  contourFlange_->DeterminePlateLayerForClosedCornerGapMeasurement(
      columnB, 0, directionB, Xform::Identity(), faceB, unused);
  Dir normalA, normalB;
  meetAfter(faceA, faceB, normalA, normalB);
  // Subtracted the other way round from the base face case: walls facing (1, 0, 0) and (0, 1, 0)
  // give a normal along (1, -1, 0).
  normal = Dir(Vec(normalA) - Vec(normalB));
  return true;
}

double ContourFlangeCornerUpdateHelper::GapSizeOf(Corner* corner,
                                                  const EntityChangesForUpdate& changes) {
  // The gap is determined once per corner, when try_emplace adds its entry. Later calls return
  // that number even if changes has grown since, so all levels of a corner placed by this helper
  // use one gap.
  const auto [entry, added] = gapSizes_.try_emplace(corner, 0.0);
  if (added) {
    entry->second = updateManager_->DetermineGapSizeForCorner(corner, changes, corner->GetBody());
  }
  return entry->second;
}

}  // namespace ZELMOUNIT017
