// The star of a contour flange: its column elements, the plates and top-row faces that configure
// adds position by position, and after a solve the motion of the positions that were never added.

#include "solver/constructions/contour_flange_star.h"

#include "foundation/geometry_change_bits.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/sheet_metal/contour_flange.h"
#include "session/interaction.h"
#include "solver/constructions/plate2.h"
#include "solver/core/solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/geometry.h"
#include "solver/graph/pattern_nodes.h"
#include "solver/graph/set.h"
#include "solver/graph/solved_motion.h"
#include "solver/graph/typed_bond.h"
#include "toolkit/plates.h"
#include "update/geometry_change.h"

namespace ZELMOUNIT017 {

namespace {

// Either input may be null, so callers can pass the result of a lookup unchecked. Null comes back
// when an end is missing or the bond cannot be created, and then nothing is added to the solver.
TypedBond* AddBond(Solver& solver, DimSysDType type, GeometryBase* a, GeometryBase* b) {
  if (!a || !b) return nullptr;
  TypedBond* bond = TypedBond::Create(solver.GetDimSys(), type, {a, b}, 0.0);
  if (bond) solver.AddBondToGLR(bond);
  return bond;
}

// Null for a null tag, for a plate the solver does not hold and for a plate that is not a Plate2.
// Callers then leave the position without ties.
Plate2* Plate2Of(const Solver& solver, Tag plate) {
  return plate ? dynamic_cast<Plate2*>(solver.FindPlate(plate)) : nullptr;
}

}  // namespace

// ---- Life

ContourFlangeStar::ContourFlangeStar(Solver* solver, ContourFlange* flange)
    : Star(solver), SolverConstruction(solver), flange_(flange) {
  // At least one slot is kept, so a column count of 0 still gives a vector of size 1 and the
  // centre at index 0 exists. The other slots stay null until GetOrMakeColumnElement fills them.
  columns_.assign(static_cast<size_t>(std::max(flange_->GetColumnCount(), 1)), nullptr);
  columns_[0] = new StarElement(this, nullptr, nullptr, nullptr, nullptr, nullptr, -1);
  Vec point;
  Dir direction;
  flange_->CalculateBaseEdge(0, point, direction);
  baseEdgeLine_ = GLine::Create(Star::solver_->GetDimSys(), point, direction);
  // The star has two bases whose addresses can differ, so the cast states which one is registered
  // as the user pointer.
  baseEdgeLine_->AddUserPointer(static_cast<SolverConstruction*>(this));
  baseEdgeLine_->AddToGaltor();
  // The base edge is held fixed, so the bonds to it turn the plates and the plane towards the edge
  // and not the reverse.
  baseEdgeLine_->Fix(true);
}

ContourFlangeStar::~ContourFlangeStar() {
  // Columns that were never made are null, which delete accepts. The base edge line and the plane
  // are not deleted here.
  for (StarElement* element : columns_) delete element;
}

StarElement* ContourFlangeStar::GetStarCentre() const { return columns_[0]; }

bool ContourFlangeStar::AddSupports(GNode* node) {
  // The null test matters: plane_ is null until the top row is first built, and a null node would
  // otherwise match it.
  if (node && node == plane_) {
    Star::solver_->AddSupportsFromCFConstructionGeometry(nullptr, flange_);
  }
  return true;
}

StarElement* ContourFlangeStar::GetStarElement(int column) const {
  if (column < 0 || column >= static_cast<int>(columns_.size())) return nullptr;
  return columns_[column];
}

StarElement* ContourFlangeStar::GetOrMakeColumnElement(int column) {
  if (column < 0 || column >= static_cast<int>(columns_.size())) return nullptr;
  if (!columns_[column]) {
    Xform transform;
    // A failed calculation may have written part of the transform, so it is reset to a default one
    // before use.
    if (!flange_->CalculateColumnXform(column, transform)) transform = Xform();
    columns_[column] = new StarElement(this, &transform, nullptr, nullptr, nullptr, nullptr, -1);
  }
  return columns_[column];
}

// ---- Positions

void ContourFlangeStar::AddPosition(int column, int row) {
  const int rows = flange_->GetNumRows();
  if (row < rows) {
    const Tag plate = flange_->GetPlate(column, row);
    // The insert doubles as the built-once test. A row without a plate is not recorded, so a later
    // call can still add it. DeterminePostSolveFacesToTransform later skips whatever is recorded
    // here.
    if (plate && addedPositions_.insert({column, row}).second) AddPlatePosition(column, row, plate);
  } else if (row == rows && addedPositions_.insert({column, row}).second) {
    AddTopRowPosition(column);
  }
}

// Column 0's plates run along the base edge; every other column's follow them through the
// column's element.
void ContourFlangeStar::AddPlatePosition(int column, int row, Tag plate) {
  Plate2* own = Plate2Of(*Star::solver_, plate);
  if (!own) return;
  StarElement::LinePair lines{nullptr, nullptr};
  own->GetContourFlangeOrientationLines(flange_, lines);
  if (column == 0) {
    // One line of the pair is enough here, because the direction comes from the fixed base edge
    // and not from another plate.
    AddBond(*Star::solver_, DimSysDTypeParallel, lines.first, baseEdgeLine_);
    return;
  }
  StarElement* element = GetOrMakeColumnElement(column);
  // The master is the plate of the same row in column 0. It has to be in the solver already, but
  // its own position need not have been added.
  Plate2* master = Plate2Of(*Star::solver_, flange_->GetPlate(0, row));
  if (!element || !master) return;
  StarElement::LinePair masterLines{nullptr, nullptr};
  master->GetContourFlangeOrientationLines(flange_, masterLines);
  // The element relates pair to pair, so one missing line out of the four leaves the plate without
  // this tie.
  if (masterLines.first && masterLines.second && lines.first && lines.second) {
    element->ConstrainLinePairs(masterLines, lines);
  }
}

void ContourFlangeStar::AddTopRowPosition(int column) {
  // Made before the column is checked, because column 0 lies on this plane and the other columns
  // use it as their master.
  GeometryBase* plane = GetOrMakeContourFlangePlane();
  std::vector<std::vector<Reference*>> faces;
  flange_->GetTopRowThicknessFaces(faces);
  if (column < 0 || column >= static_cast<int>(faces.size())) return;
  Solver& solver = *Star::solver_;
  const auto nodeOf = [&](Reference* reference) -> GeometryBase* {
    Geometry* node =
        reference ? solver.GetOrMakeGeometry(reference->GetRefDefPair(), true, true) : nullptr;
    if (node) node->AddToGaltor();
    return node;
  };
  if (column == 0) {
    // With a single face, that face itself supplies the plane, so there is nothing left to tie.
    // With three distinct faces, the first is the plane and the other two are made coincident with
    // it.
    if (faces[0].size() <= 1) return;
    for (Reference* reference : faces[0]) {
      GeometryBase* node = nodeOf(reference);
      if (node && node != plane) AddBond(solver, DimSysDTypeCoincident, node, plane);
    }
    return;
  }
  StarElement* element = GetOrMakeColumnElement(column);
  GeometryBase* first = nullptr;
  for (Reference* reference : faces[column]) {
    GeometryBase* node = nodeOf(reference);
    if (!node) continue;
    // Only the first usable face of the column goes through the element to the master plane. The
    // rest are made coincident with that face, so they follow it without ties of their own to
    // column 0.
    if (!first) {
      first = node;
      if (element) element->AddGeometry(node, ReferenceBehaviourModelling, plane);
      continue;
    }
    AddBond(solver, DimSysDTypeCoincident, node, first);
  }
}

GeometryBase* ContourFlangeStar::GetOrMakeContourFlangePlane() {
  if (plane_) return plane_;
  Solver& solver = *Star::solver_;
  std::vector<std::vector<Reference*>> faces;
  flange_->GetTopRowThicknessFaces(faces);
  // An existing top-row face of column 0 serves as the plane directly. A construction plane is
  // made only when there is no such face.
  if (!faces.empty() && !faces[0].empty() && faces[0][0]) {
    if (Geometry* node = solver.GetOrMakeGeometry(faces[0][0]->GetRefDefPair(), true, true)) {
      node->AddToGaltor();
      plane_ = node;
    }
  } else {
    Vec point;
    Dir normal;
    if (flange_->GetMasterColumnTopRowThicknessPosition(point, normal)) {
      plane_ = solver.MakeConstructionGeometryFromDefinition(nullptr, EntityClass::kPlane, point,
                                                             normal, 0.0, 0.0, 0.0, true);
    }
    if (plane_) {
      plane_->AddUserPointer(static_cast<SolverConstruction*>(this));
      const int lastRow = flange_->GetNumRows() - 1;
      const Tag topTag = lastRow >= 0 ? flange_->GetPlate(0, lastRow) : kNullTag;
      Plate* top = topTag ? solver.FindPlate(topTag) : nullptr;
      if (GeometryBase* direction = top ? top->GetPlateDirectionGeometry() : nullptr) {
        if (TypedBond* bond = TypedBond::Create(solver.GetDimSys(), DimSysDTypePerpendicular,
                                                {plane_, direction}, 0.0)) {
          // The bond may not drive the plate's direction, so the constructed plane has to follow
          // the top plate. It is set before the bond reaches the solver.
          bond->SetGeomBondCannotDrive(direction);
          solver.AddBondToGLR(bond);
        }
      }
    }
  }
  // Reached once per plane, since later calls return early. If no plane could be made, the next
  // call tries again.
  if (plane_) AddBond(solver, DimSysDTypePerpendicular, plane_, baseEdgeLine_);
  return plane_;
}

void ContourFlangeStar::AddNonMasterEntity(const RefDefPair& master, const RefDefPair& nonMaster,
                                           int column) {
  Solver& solver = *Star::solver_;
  Geometry* masterNode = solver.GetOrMakeGeometry(master, true, true);
  Geometry* nonMasterNode = solver.GetOrMakeGeometry(nonMaster, true, true);
  if (!masterNode || !nonMasterNode) return;
  masterNode->AddToGaltor();
  nonMasterNode->AddToGaltor();
  StarElement* element = GetOrMakeColumnElement(column);
  if (!element) return;

  GeometryBase* placed = nonMasterNode;
  const SLBUtils& kernel = solver.GetInteraction()->GetSLBUtils();
  Dir masterAxis;
  if (kernel.GetGeometryData(master.entity, {.direction = &masterAxis}) == EntityClass::kCylinder) {
    // A cylinder is tied through one whose axis runs the way the master's is carried.
    Vec point;
    Dir axis;
    double radius = 0.0;
    kernel.GetGeometryData(nonMaster.entity,
                           {.position = &point, .direction = &axis, .radius = &radius});
    const Xform placement =
        element->GetRTNode() ? element->GetRTNode()->GetInitialXform() : Xform();
    const Dir carried = placement.TransformDirection(masterAxis);
    // Opposite axes describe the same cylinder, so the sense read from the kernel may not match.
    // If the master's axis +Z is carried to -Z by the column and the face reports +Z, the axis is
    // flipped to -Z.
    if (!carried.IsSameSense(axis)) axis = -axis;
    GeometryBase* cylinder = solver.MakeConstructionGeometryFromDefinition(
        nullptr, EntityClass::kCylinder, point, axis, radius, 0.0, 0.0, true);
    if (cylinder) {
      AddBond(solver, DimSysDTypeCoincident, cylinder, nonMasterNode);
      placed = cylinder;
    }
  }
  // For anything but a cylinder, or when the construction cylinder could not be made, the entity's
  // own node is placed.
  element->AddGeometry(placed, ReferenceBehaviourModelling, masterNode);
}

// ---- After a solve

GNode* ContourFlangeStar::GetRowMasterNode(int row) const {
  if (row < flange_->GetNumRows()) {
    const Plate* plate = Star::solver_->FindPlate(flange_->GetPlate(0, row));
    return plate ? plate->GetSet() : nullptr;
  }
  if (plane_) return plane_;
  std::vector<std::vector<Reference*>> faces;
  flange_->GetTopRowThicknessFaces(faces);
  if (faces.empty() || faces[0].empty() || !faces[0][0]) return nullptr;
  // Looks up the face's geometry without creating it, so a face that never entered the solver
  // gives null and its row is passed over.
  return Star::solver_->FindGeometry(faces[0][0]->GetRefDefPair());
}

void ContourFlangeStar::DeterminePostSolveFacesToTransform(std::set<Tag>& faces,
                                                           EntityChangesForUpdate& changes) {
  const int rows = flange_->GetNumRows();
  std::map<int, Xform> rowChanges;
  // The bound is inclusive to take in the top row: with 3 plate rows, rows 0 to 2 are plates and
  // row 3 is the top-row faces. Rows without a solved motion get no entry.
  for (int row = 0; row <= rows; ++row) {
    GNode* master = GetRowMasterNode(row);
    if (!master) continue;
    Xform motion;
    if (GetSolvedMotion(master, motion)) rowChanges[row] = motion;
  }
  if (flange_->GetColumnCount() < 2) return;
  std::vector<std::vector<Reference*>> topFaces;
  flange_->GetTopRowThicknessFaces(topFaces);
  const int version = Star::solver_->GetInterfaceVersion();
  for (int column = 1; column < flange_->GetColumnCount(); ++column) {
    Xform toColumn;
    if (!flange_->CalculateColumnXform(column, toColumn)) toColumn = Xform();
    const Xform fromColumn = toColumn.Inverse();
    for (const auto& [row, motion] : rowChanges) {
      // An added position has its own ties in the solver, so carrying the master's motion to it as
      // well would move it twice.
      if (addedPositions_.contains({column, row})) continue;
      std::vector<Tag> moved;
      const bool top = row == rows;
      if (top) {
        if (column < static_cast<int>(topFaces.size())) {
          for (const Reference* reference : topFaces[column]) {
            if (reference) moved.push_back(reference->GetEntityTag());
          }
        }
      } else {
        ToolkitPlateAskLayerFaces(version, flange_->GetPlate(column, row), moved);
      }
      GeometryChangeForUpdate change;
      change.SetChange(kChangeTransform);
      // Read from right to left: back to column 0, the master's motion, then out to the column
      // again. For a column turned 90 degrees about Z, a master motion of 5 along X becomes 5
      // along Y.
      change.SetTransform(toColumn * motion * fromColumn);
      for (Tag face : moved) {
        const bool isNew = faces.insert(face).second;
        // A face already in the set is normally left as it is. A top-row face is still updated if
        // the body already has a change recorded for it.
        if (isNew || (top && changes.EntityHasAChange(flange_->GetBody(), face))) {
          changes.AddOrUpdateEntityChange(flange_->GetBody(), face, change);
        }
      }
    }
  }
}

}  // namespace ZELMOUNIT017
