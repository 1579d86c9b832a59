// Contour flanges in configure algorithm 2. Before the expansion each flange gets an edit type
// from the pending operation (a drag, a thickness change or an evaluate); the expansion then
// asks here which plates and bends of a flange to hold, which entities of different columns to
// link so that the columns move alike, and whether the thickness faces of a flange's top row stay
// rigid with their plates.

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/contour_flange_operation_data.h"
#include "configure/algorithm2/purity_manager.h"
#include "finding/geometry_data.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/bend_construction.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/plate_construction.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/solver_operation.h"
#include "toolkit/offsets.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {

namespace {

// The flange's normal, or false when its plane cannot be worked out.
bool FlangeNormal(ContourFlange* flange, Dir& normal) {
  Vec point;
  return flange->CalculateContourFlangePlane(point, normal);
}

// A zero direction and a flange whose plane cannot be worked out both answer false. The zero test
// comes first because a zero vector has no direction to make a Dir from.
bool IsParallelToFlangeNormal(ContourFlange* flange, const Vec& direction) {
  if (direction.IsZero()) return false;
  Dir normal;
  return FlangeNormal(flange, normal) && Dir(direction).IsParallel(normal);
}

// The column before and after `column`: on a closed flange the ends wrap round; an open one has
// no column before its first nor after its last. A single column has no neighbours.
std::vector<int> NeighbourColumns(ContourFlange* flange, int column) {
  // With four columns, column 0 has neighbours 3 and 1 on a closed flange but only 1 on an open
  // one. On a closed flange of two columns the same neighbour is listed twice, which the callers
  // absorb by collecting into a set.
  const int count = flange->GetColumnCount();
  std::vector<int> neighbours;
  if (count < 2) return neighbours;
  const bool closed = !flange->GetIsOpen();
  if (column > 0) {
    neighbours.push_back(column - 1);
  } else if (closed) {
    neighbours.push_back(count - 1);
  }
  if (column < count - 1) {
    neighbours.push_back(column + 1);
  } else if (closed) {
    neighbours.push_back(0);
  }
  return neighbours;
}

// The first joint of the plate whose two plates are `plate` and `other`, in either order.
Tag JointBetween(int version, Tag plate, Tag other) {
  // A plate can have several joints, so each is asked for its two plates until one matches. No
  // match gives a null tag, which the callers take as nothing to link.
  std::vector<Tag> joints;
  ToolkitPlateAskJoints(version, plate, &joints);
  for (Tag joint : joints) {
    Tag first = kNullTag;
    Tag second = kNullTag;
    ToolkitJointAskPlates(version, joint, &first, &second);
    if ((first == plate && second == other) || (first == other && second == plate)) return joint;
  }
  return kNullTag;
}

}  // namespace

// ---- How the operation edits each flange ----

ContourFlangeOperationData::ContourFlangeOperationData(
    ConfigureManager2* owner, const ContourFlangePositions& platePositions,
    const BasePlateForColumnsMap& basePlateForColumns)
    : owner_(owner) {
  Interaction* interaction = owner->GetInteraction();
  OperationsManager* operations = owner->GetOperationsManager();
  // Without flanges or operations the members keep their initial values and no columns are
  // collected.
  if (interaction->GetContourFlanges().empty() || !operations || operations->Count() == 0) return;
  for (int i = 0; i < operations->Count(); ++i) {
    SolverOperation* operation = operations->GetOperation(i);
    const OperationType type = operation->GetType();
    // An evaluate decides only as the first operation. Further down the list it is passed over.
    if (i == 0 && type == OperationTypeEvaluate) {
      operationType_ = type;
      return;
    }
    if (type == OperationTypeDragLinear || type == OperationTypeDragPlanar ||
        type == OperationTypeDragRotate) {
      Vec direction;
      // A drag counts only with a non-empty selection and a direction that is known and not zero.
      // Otherwise the scan moves on to the next operation. The first usable drag ends the scan.
      if (!owner->GetSelectionSet().empty() && operation->GetDirection(direction) == ResultTypeOk &&
          !direction.IsZero()) {
        // The detour through Dir keeps the direction of the drag and drops its length.
        dragDirection_ = Vec(Dir(direction));
        CollectSectionedColumns(platePositions, basePlateForColumns);
        operationType_ = type;
        return;
      }
      continue;
    }
    if (type == OperationTypeChangeSheetMetalThickness) {
      // The scan goes on after a thickness change, so a usable drag later in the list replaces
      // this type. The bodies collected here are what SetEditTypesForBodyOperation compares the
      // flanges with.
      operationType_ = type;
      operations->GetBodies(operationBodies_);
    }
  }
}

void ContourFlangeOperationData::SetEditTypesForBodyOperation(
    std::map<ContourFlange*, ContourFlangeEditType>& editTypes) {
  for (ContourFlange* flange : owner_->GetInteraction()->GetContourFlanges()) {
    editTypes[flange] = ContourFlangeEditTypeRow;
    // Flanges on bodies outside the operation stay row edits. Those on an affected body get no
    // edit type, and the top-row thickness faces of all their columns are put into the solver's
    // set instead.
    if (!operationBodies_.count(flange->GetBody())) continue;
    editTypes[flange] = ContourFlangeEditTypeNone;
    std::vector<Tag> faces;
    for (int column = 0; column < flange->GetColumnCount(); ++column) {
      std::vector<Tag> columnFaces;
      flange->GetTopRowThicknessFaceTagsForColumn(column, columnFaces);
      faces.insert(faces.end(), columnFaces.begin(), columnFaces.end());
    }
    if (Solver* solver = owner_->GetSolver()) solver->AddEntitiesToSet(faces);
  }
}

void ContourFlangeOperationData::SetEditTypesForDragOperation(
    std::map<ContourFlange*, ContourFlangeEditType>& editTypes) {
  for (ContourFlange* flange : owner_->GetInteraction()->GetContourFlanges()) {
    editTypes[flange] = ContourFlangeEditTypeRow;
    // The lookup creates an empty set for a flange that has no moved columns, so the size
    // comparison and the emptiness test below work without a special case.
    const std::set<int>& moved = movedColumns_[flange];
    const bool allColumnsMove = static_cast<int>(moved.size()) == flange->GetColumnCount();
    bool whole = false;
    if (!draggedSingleBasePlateFlanges_.count(flange)) {
      // Without a dragged single base plate, a flange moves whole only if its columns have
      // separate base plates, all of them move, and the drag is not linear along the flange
      // normal. With three columns and {0, 1, 2} moved, a linear drag across the normal gives a
      // whole edit; one along it also fails the column test below and leaves a row edit.
      whole = !(flange->IsSingleBasePlateContourFlange() || !allColumnsMove ||
                (operationType_ == OperationTypeDragLinear &&
                 IsParallelToFlangeNormal(flange, dragDirection_)));
    } else {
      // With a dragged single base plate, a rotation takes the whole flange along whatever columns
      // moved. Other drags need all the columns.
      whole = operationType_ == OperationTypeDragRotate || allColumnsMove;
    }
    if (whole) {
      editTypes[flange] = ContourFlangeEditTypeWhole;
    } else if (!moved.empty() && ShouldChangeContourFlange(flange, dragDirection_)) {
      editTypes[flange] = ContourFlangeEditTypeColumn;
    }
  }
  // Comes after the loop because it is given the edit types of the complete set of flanges, not
  // just of those visited so far.
  SetIntersectingFlangeEditTypes(editTypes);
}

// Tells whether the drag suits a column edit. With the normal along z, a linear drag along x
// passes and one along z does not. For planar and rotating drags it is the reverse: their
// direction must be parallel to the normal. A zero direction or an unknown plane answers false.
bool ContourFlangeOperationData::ShouldChangeContourFlange(ContourFlange* flange,
                                                           const Vec& direction) {
  if (direction.IsZero()) return false;
  Dir normal;
  if (!FlangeNormal(flange, normal)) return false;
  const Dir unit(direction);
  if (operationType_ == OperationTypeDragLinear) return unit.IsPerpendicular(normal);
  if (operationType_ == OperationTypeDragPlanar || operationType_ == OperationTypeDragRotate) {
    return unit.IsParallel(normal);
  }
  return false;
}

// Records the columns that change on each flange edited by columns and tells the solver which
// unmoved columns lie next to them. With several flanges the moved columns first spread through
// shared plates, which a single flange does not need.
void ConfigureManager2::SetColumnNeighboursInSolver(const MovedColumns& moved) {
  Interaction* interaction = GetInteraction();
  const std::vector<ContourFlange*>& flanges = interaction->GetContourFlanges();
  if (flanges.size() == 1) {
    // A flange that is missing from the map is passed on with an empty set of columns.
    auto entry = moved.find(flanges.front());
    SetColumnNeighboursInSolverForContourFlange(
        flanges.front(), entry != moved.end() ? entry->second : std::set<int>{});
    return;
  }

  // Columns that move grow through the plates they share with other changing flanges.
  std::set<std::pair<ContourFlange*, int>> moving;
  // Holds only flanges that are keys of `moved`, which is what makes the later moved.at(flange)
  // valid.
  std::vector<ContourFlange*> changing;
  std::vector<std::pair<ContourFlange*, int>> frontier;
  for (const auto& [flange, columns] : moved) {
    for (int column : columns) {
      // The set of moving columns also serves as the visited set. A pair enters the frontier only
      // when it is new, so the spreading ends even if flanges share plates in a circle.
      if (moving.insert({flange, column}).second) frontier.push_back({flange, column});
    }
    if (GetContourFlangeEditType(flange) == ContourFlangeEditTypeColumn) changing.push_back(flange);
  }
  while (!frontier.empty()) {
    std::vector<std::pair<ContourFlange*, int>> found;
    for (const auto& [flange, column] : frontier) {
      std::vector<Tag> plates;
      for (int row = 0; row < flange->GetNumRows(); ++row) {
        plates.push_back(flange->GetPlate(column, row));
      }
      // The column's base plate is followed only when the flange does not have a single base plate
      // for its columns.
      if (!flange->IsSingleBasePlateContourFlange()) {
        plates.push_back(flange->GetColumnBasePlate(column));
      }
      for (Tag plate : plates) {
        // A plate can belong to a flange as a cell of its rows or as the base plate of a column,
        // so both maps are searched. If column 2 of one flange moves and its plate is the base of
        // column 1 of another flange edited by columns, that column joins and is expanded in the
        // next round. A flange with another edit type stops the spread.
        if (const auto* positions = GetContourFlangePlatePositions(plate)) {
          for (const ContourFlangePosition& position : *positions) {
            if (GetContourFlangeEditType(position.first) != ContourFlangeEditTypeColumn) continue;
            if (moving.insert({position.first, position.second.first}).second) {
              found.push_back({position.first, position.second.first});
            }
          }
        }
        const BasePlateForColumnsMap& bases = GetBasePlateForColumnsMap();
        if (auto entry = bases.find(plate); entry != bases.end()) {
          for (const auto& [other, otherColumn] : entry->second) {
            if (GetContourFlangeEditType(other) != ContourFlangeEditTypeColumn) continue;
            if (moving.insert({other, otherColumn}).second) found.push_back({other, otherColumn});
          }
        }
      }
    }
    frontier = std::move(found);
  }

  for (const auto& [flange, column] : moving) {
    // The starting columns entered the set without a look at their edit type, so it is tested here
    // before anything is recorded.
    if (GetContourFlangeEditType(flange) == ContourFlangeEditTypeColumn) {
      sheetMetal_.changingColumns[flange].insert(column);
    }
  }
  Solver* solver = GetSolver();
  for (ContourFlange* flange : changing) {
    std::set<int> neighbours;
    for (int column : moved.at(flange)) {
      for (int neighbour : NeighbourColumns(flange, column)) {
        // The test uses the grown set, so a column reached through a shared plate does not count
        // as an unmoved neighbour either.
        if (!moving.count({flange, neighbour})) neighbours.insert(neighbour);
      }
    }
    if (solver) solver->SetContourFlangeColumnSet(flange, neighbours);
  }
}

// The direct route for one flange: records its changing columns and gives the solver the columns
// beside them. It does nothing unless the flange is edited by columns.
void ConfigureManager2::SetColumnNeighboursInSolverForContourFlange(ContourFlange* flange,
                                                                    const std::set<int>& columns) {
  if (GetContourFlangeEditType(flange) != ContourFlangeEditTypeColumn) return;
  sheetMetal_.changingColumns[flange].insert(columns.begin(), columns.end());
  std::set<int> neighbours;
  for (int column : columns) {
    for (int neighbour : NeighbourColumns(flange, column)) {
      // Neighbours that move themselves are left out. On a closed flange of five columns with 1
      // and 2 moving, the candidates are 0, 2, 1 and 3, and the solver gets {0, 3}.
      if (!columns.count(neighbour)) neighbours.insert(neighbour);
    }
  }
  if (Solver* solver = GetSolver()) solver->SetContourFlangeColumnSet(flange, neighbours);
}

// ---- Which plates and bends to hold, and which heal planes to link ----

bool ConfigureManager2::ShouldAddDNMToContourFlangePlatePosition(
    const ContourFlangeCell& position) {
  ContourFlange* flange = position.first;
  const auto [column, row] = position.second;
  // Column 0 is held under every edit type, and in a row edit it is the only one. Otherwise the
  // last column of an open flange is held too, and so is a plate beside a bend with an exceptional
  // under.
  if (column == 0) return true;
  if (GetContourFlangeEditType(flange) == ContourFlangeEditTypeRow) return false;
  if (column == flange->GetColumnCount() - 1 && flange->GetIsOpen()) return true;
  const ContourFlangeRowBends& rowBends = GetContourFlangeRowBends();
  auto bends = rowBends.find({flange, row});
  if (bends == rowBends.end()) return false;
  auto bendAt = [&](const std::vector<Tag>& row_) {
    // A row of bends can be shorter than the number of columns. A missing bend becomes a null tag
    // instead of a read past the end.
    return column < static_cast<int>(row_.size()) ? row_[column] : kNullTag;
  };
  if (DoesContourFlangeRowBendHaveExceptionalUnder(bendAt(bends->second))) return true;
  // The plate of row r lies between bend rows r and r + 1. In a flange of three rows, row 1 checks
  // bends 1 and 2, while row 2 has only bend 2 to check.
  if (row >= flange->GetNumRows() - 1) return false;
  auto nextBends = rowBends.find({flange, row + 1});
  return nextBends != rowBends.end() &&
         DoesContourFlangeRowBendHaveExceptionalUnder(bendAt(nextBends->second));
}

bool ConfigureManager2::ShouldAddDNMToContourFlangeBendPosition(ContourFlange* flange, int column,
                                                                Tag bend) {
  // Follows the same order as the plate decision: column 0 first, then the tests that a row edit
  // skips.
  if (column == 0) return true;
  if (GetContourFlangeEditType(flange) != ContourFlangeEditTypeRow) {
    if (column == flange->GetColumnCount() - 1 && flange->GetIsOpen()) return true;
    if (bend != kNullTag && DoesContourFlangeRowBendHaveExceptionalUnder(bend)) return true;
  }
  // Reached under every edit type, so a wrap cut gets a bend held in a row edit as well.
  return DoesCPFConnectorHaveWrapCut(bend);
}

bool ConfigureManager2::ShouldLinkContourFlangeBendHealPlaneToOtherColumn(ContourFlange* flange,
                                                                          Tag entity, bool order,
                                                                          int plateRow, int bendRow,
                                                                          int column, Tag& first,
                                                                          Tag& second) {
  // Both outputs are cleared first, so every early return leaves them null.
  first = kNullTag;
  second = kNullTag;
  const ContourFlangeRowBends& rowBends = GetContourFlangeRowBends();
  auto bends = rowBends.find({flange, bendRow});
  if (bends == rowBends.end()) return false;
  if (column < static_cast<int>(bends->second.size())) {
    ProcessComplexProceduralFeatureData(bends->second[column]);
  }

  Tag firstPlate = kNullTag;
  Tag secondPlate = kNullTag;
  // Finds the plates on both sides of the bend, with the plate whose construction is asked first.
  // A negative plate row means the base plate. Plate row 0 with bend row 1 gives the plates of
  // rows 0 and 1; 1 with 1 gives rows 1 and 0; 0 with 0 gives row 0 and the base plate.
  if (plateRow < 0) {
    firstPlate = flange->GetColumnBasePlate(column);
    secondPlate = flange->GetPlate(column, 0);
  } else {
    firstPlate = flange->GetPlate(column, plateRow);
    if (plateRow != bendRow) {
      secondPlate = flange->GetPlate(column, bendRow);
    } else {
      secondPlate =
          bendRow <= 0 ? flange->GetColumnBasePlate(column) : flange->GetPlate(column, bendRow - 1);
    }
  }
  PlateConstruction* construction = GetInteraction()->FindPlateConstruction(firstPlate);
  if (!construction) return false;
  const Tag joint = JointBetween(GetInteraction()->GetVersion(), firstPlate, secondPlate);
  // Plates without a common joint have no heal plane to offer. The outputs then stay null and the
  // answer is false.
  Reference* healPlane = joint != kNullTag ? construction->GetHealPlane(joint) : nullptr;
  if (healPlane) {
    // `order` only decides which output receives the heal plane. The given entity goes into the
    // other one.
    if (order) {
      first = healPlane->GetEntityTag();
      second = entity;
    } else {
      first = entity;
      second = healPlane->GetEntityTag();
    }
  }
  return first != kNullTag && second != kNullTag;
}

void ConfigureManager2::DetermineContourFlangeBendConstructionEntitiesToLinkToOtherColumn(
    ContourFlange* flange, BendConstruction* construction, int column, int row, int otherColumn,
    std::pair<Tag, Tag>& first, std::pair<Tag, Tag>& second) {
  first = {kNullTag, kNullTag};
  second = {kNullTag, kNullTag};
  const ContourFlangeRowBends& rowBends = GetContourFlangeRowBends();
  auto bends = rowBends.find({flange, row});
  // The other column may have no bend in this row. The outputs then stay as null pairs.
  if (bends == rowBends.end() || otherColumn >= static_cast<int>(bends->second.size())) return;
  const Tag bend = bends->second[otherColumn];
  // Below row 0 lies the column's base plate, so the bend of that row joins the base plate to the
  // first plate.
  const Tag lower =
      row > 0 ? flange->GetPlate(otherColumn, row - 1) : flange->GetColumnBasePlate(otherColumn);
  const Tag upper = flange->GetPlate(otherColumn, row);
  // This has to be settled before the bend's procedural data is processed on the next line.
  if (!IsCPFConstructionCallbackAllowed(bend)) return;
  ProcessComplexProceduralFeatureData(bend);
  const Tag connector = JointBetween(GetInteraction()->GetVersion(), upper, lower);
  BendConstruction* other =
      connector != kNullTag ? GetInteraction()->FindBendConstruction(connector) : nullptr;
  if (!other) return;
  // The first output holds column 0's bend, the second the other column's.
  BendConstruction* base = column != 0 ? other : construction;
  BendConstruction* edge = column != 0 ? construction : other;
  // Inner and outer geometry are linked independently, but each only when both bends have it. If
  // one bend lacks outer geometry, the inner link is still made and the outer tags stay null in
  // both outputs.
  if (base->GetInnerGeometry() && edge->GetInnerGeometry()) {
    first.first = base->GetInnerGeometry()->GetEntityTag();
    second.first = edge->GetInnerGeometry()->GetEntityTag();
  }
  if (base->GetOuterGeometry() && edge->GetOuterGeometry()) {
    first.second = base->GetOuterGeometry()->GetEntityTag();
    second.second = edge->GetOuterGeometry()->GetEntityTag();
  }
}

void ConfigureManager2::DetermineRowEditContourFlangePositionsForHealPlanePlateConnectorPair(
    Tag plate, Tag connector, std::vector<ContourFlangeCell>& positions, std::vector<int>& rows,
    bool& standalone) {
  // A connector without a known bend stands alone, so this is the answer for the early return
  // below. Once bend positions are found it starts again from false.
  standalone = true;
  const Tag bend = GetInteraction()->DetermineCPFForConnector(connector);
  const std::vector<ContourFlangePosition>* bendPositions = nullptr;
  if (bend == kNullTag || !GetContourFlangeBendPositions(bend, &bendPositions) || !bendPositions) {
    return;
  }
  standalone = false;
  const auto* platePositions = GetContourFlangePlatePositions(plate);
  const BasePlateForColumnsMap& bases = GetBasePlateForColumnsMap();
  auto baseEntry = bases.find(plate);
  for (const ContourFlangePosition& position : *bendPositions) {
    ContourFlange* flange = position.first;
    const auto [column, row] = position.second;
    // Once one position calls for the bend to be held, the answer stays true. The loop still runs
    // on to collect the remaining positions.
    if (!standalone) standalone = ShouldAddDNMToContourFlangeBendPosition(flange, column, bend);
    if (GetContourFlangeEditType(flange) != ContourFlangeEditTypeRow) continue;
    if (platePositions) {
      auto own = std::find_if(platePositions->begin(), platePositions->end(),
                              [&](const ContourFlangePosition& p) { return p.first == flange; });
      if (own != platePositions->end()) {
        // `positions` and `rows` grow together, so equal indices belong together: the plate's own
        // cell in the flange and the row of the bend.
        positions.push_back(*own);
        rows.push_back(row);
        continue;
      }
    }
    if (baseEntry != bases.end() &&
        std::any_of(baseEntry->second.begin(), baseEntry->second.end(),
                    [&](const auto& entry) { return entry.first == flange; })) {
      // Here the plate serves the flange as a base plate. Row -1 marks that, in the same sense as
      // the negative plate row in ShouldLinkContourFlangeBendHealPlaneToOtherColumn, and it is
      // paired with bend row 0.
      positions.push_back({flange, {column, -1}});
      rows.push_back(0);
    }
  }
}

// ---- Top-row thickness faces ----

void ConfigureManager2::DetermineContourFlangesForTopRowThicknessRigidityDecision(
    const std::vector<Tag>& faces, std::set<ContourFlange*, TaggedEntityPtrLessThan>& flanges,
    ThicknessFacesRigidity& decision) {
  if (GetInteraction()->GetContourFlanges().empty()) return;
  // Spreads from the given faces to their flanges, from those to the top-row thickness faces of
  // all their columns, and from these to further flanges, until nothing new turns up.
  std::vector<Tag> frontier = faces;
  std::set<Tag> visitedFaces;
  TaggedSet<ContourFlange> visitedFlanges;
  while (!frontier.empty()) {
    std::vector<Tag> next;
    for (Tag face : frontier) {
      if (!visitedFaces.insert(face).second) continue;
      const auto* positions = GetContourFlangePositionsOfFace(face);
      if (!positions) continue;
      for (const ContourFlangePosition& position : *positions) {
        ContourFlange* flange = position.first;
        // A flange contributes its faces once only. Together with the set of visited faces, this
        // makes the search end when flanges share faces.
        if (!visitedFlanges.insert(flange).second) continue;
        for (int column = 0; column < flange->GetColumnCount(); ++column) {
          std::vector<Tag> topRow;
          flange->GetTopRowThicknessFaceTagsForColumn(column, topRow);
          next.insert(next.end(), topRow.begin(), topRow.end());
        }
        flanges.insert(flange);
      }
    }
    frontier = std::move(next);
  }
  // The first flange (by tag) decides for all.
  if (flanges.empty()) return;
  auto recorded = sheetMetal_.topRowThicknessFacesRigidity.find(*flanges.begin());
  // Without a recorded decision for that flange, the caller's value is left as it came in.
  if (recorded != sheetMetal_.topRowThicknessFacesRigidity.end()) decision = recorded->second;
}

bool ConfigureManager2::DetermineContourFlangeColumnTopRowPurity(ContourFlange* flange, int column,
                                                                 Tag plate,
                                                                 ThicknessFacesRigidity& decision) {
  std::vector<Tag> topRow;
  flange->GetTopRowThicknessFaceTagsForColumn(column, topRow);
  // A column without top-row thickness faces has nothing that could be impure, so it counts as
  // pure and `decision` is left alone.
  if (topRow.empty()) return true;
  std::vector<Tag> faces = topRow;
  // Faces coincident with the top row are judged together with it. They are added to a copy, so
  // the list being walked does not change.
  for (Tag face : topRow) {
    std::vector<Tag> coincident;
    ToolkitFaceCollectCoincident(GetInteraction()->GetVersion(), face, coincident, true, false);
    faces.insert(faces.end(), coincident.begin(), coincident.end());
  }
  return GetPurityManager().DetermineThicknessFacesRigidity(faces, plate, decision);
}

bool ConfigureManager2::DoesContourFlangePlateHaveNonCFThicknessFaces(
    Tag plate, const std::vector<ContourFlangeCell>& cells) {
  std::vector<Tag> borders;
  ToolkitPlateAskBorderFaces(GetInteraction()->GetVersion(), plate, &borders);
  // Corner faces and the top-row faces of the given cells are struck from the plate's border.
  // Whatever is left belongs to neither, and a single such face makes the answer true. Only the
  // column of a cell matters here, not its row.
  RemoveCornerDataFaces(borders);
  for (const ContourFlangeCell& cell : cells) {
    std::vector<Tag> topRow;
    cell.first->GetTopRowThicknessFaceTagsForColumn(cell.second.first, topRow);
    for (Tag face : topRow)
      borders.erase(std::remove(borders.begin(), borders.end(), face), borders.end());
  }
  return !borders.empty();
}

// ---- Edit types for an evaluate ----

// The working data of one evaluate decision.
struct ContourFlangeEvaluationStates {
  TaggedMap<ContourFlange, Dir> flangeNormals;
  // Filled only for relations whose third reference is fixed. An object without an entry is
  // evaluated without a direction.
  TaggedMap<Object, Dir> relationDirections;
  // The plates on which the references of each object landed, used later to find the column where
  // a relation holds a flange.
  TaggedMap<Object, std::set<Tag>> objectPlates;
  // Lists for each flange only the objects that carry a direction, because the later comparison
  // between flanges needs one.
  TaggedMap<ContourFlange, TaggedSet<Object>> flangeRelations;
  MovedColumns moved;
};

// What one changed object has done to the flanges its references meet.
struct ContourFlangeObjectEvaluation {
  Object* object = nullptr;
  // Null when the object carries no direction.
  const Dir* direction = nullptr;
  // The columns it meets as plates of a flange, and as the base plates of columns.
  MovedColumns plateColumns;
  // Kept apart from the plate columns because a flange met in both ways by one object generally
  // has to become a row edit.
  MovedColumns baseColumns;
};

// Settles the edit type of each flange for an evaluate. The changed objects decide first, for the
// flanges their references meet; the remaining flanges are then judged by the flanges that
// intersect them.
void ConfigureManager2::DetermineContourFlangeEvaluationStates() {
  Interaction* interaction = GetInteraction();
  std::map<ContourFlange*, ContourFlangeEditType>& editTypes = GetContourFlangeEditTypes();

  const TaggedSet<Object> changed = CollectContourFlangeEvaluationObjects();
  ContourFlangeEvaluationStates states;
  for (ContourFlange* flange : interaction->GetContourFlanges()) {
    // Whole serves here as the mark for "not settled yet". None keeps it, because the second loop
    // turns what is left into a row or a column edit.
    editTypes[flange] = ContourFlangeEditTypeWhole;
    Dir normal;
    FlangeNormal(flange, normal);
    states.flangeNormals[flange] = normal;
  }

  // All objects must be evaluated before the loop below, which reads the moved columns and
  // relations that they gather.
  for (Object* object : changed) EvaluateContourFlangesOfObject(object, states);

  MovedColumns passOn;
  for (ContourFlange* flange : interaction->GetContourFlanges()) {
    ContourFlangeEditType& editType = editTypes[flange];
    if (editType == ContourFlangeEditTypeWhole) {
      editType = DetermineEvaluationStateForContourFlange(flange, states);
    } else if (editType == ContourFlangeEditTypeColumn) {
      // Only flanges that an object settled as column edits pass on their columns, which then
      // spread to other flanges through shared plates.
      passOn[flange] = states.moved[flange];
    }
  }
  SetColumnNeighboursInSolver(passOn);
}

// The one relation to change, or else, when there is none, the added relations and the objects
// of the evaluate. Several relations to change leave nothing to look at.
TaggedSet<Object> ConfigureManager2::CollectContourFlangeEvaluationObjects() {
  OperationsManager* operations = GetOperationsManager();
  TaggedSet<Object> changed;
  const TaggedSet<Relation> toChange = operations->GetRelationsToChange();
  if (toChange.size() == 1) {
    changed.insert(*toChange.begin());
  } else if (toChange.empty()) {
    for (Relation* relation : operations->GetRelationsAdded()) changed.insert(relation);
    for (Object* object : operations->GetEvaluateOperationObjects()) changed.insert(object);
  }
  // An empty set means that no flange has moved columns. Each then stays unsettled and ends as a
  // row edit.
  return changed;
}

void ConfigureManager2::EvaluateContourFlangesOfObject(Object* object,
                                                       ContourFlangeEvaluationStates& states) {
  std::vector<RefDefPair> references;
  // Objects that are neither an equivalence class nor a relation, and relations with a single
  // reference, have no say in the edit types.
  if (!CollectEvaluationReferences(object, states.relationDirections, references)) return;
  ContourFlangeObjectEvaluation evaluation;
  evaluation.object = object;
  if (auto direction = states.relationDirections.find(object);
      direction != states.relationDirections.end()) {
    // Points into the map held by `states`. That map is not changed while this evaluation is
    // alive, so the pointer stays valid.
    evaluation.direction = &direction->second;
  }
  for (const RefDefPair& reference : references) {
    const Tag plate = EvaluationPlateOfEntity(reference.entity);
    if (plate == kNullTag) continue;
    states.objectPlates[object].insert(plate);
    // The base pass comes first, so the columns it notes for this plate are already visible when
    // the second pass checks whether the flange was met in both ways.
    EvaluateFlangesOnBasePlate(plate, evaluation, states);
    EvaluateFlangesOfPlate(plate, evaluation, states);
  }
  for (auto& [flange, columns] : evaluation.plateColumns) {
    states.moved[flange].insert(columns.begin(), columns.end());
  }
  for (auto& [flange, columns] : evaluation.baseColumns) {
    // Meeting the one base plate of a flange does not mark any of its columns as moved. Only base
    // plates that belong to separate columns do.
    if (!flange->IsSingleBasePlateContourFlange()) {
      states.moved[flange].insert(columns.begin(), columns.end());
    }
  }
}

// A face that lies in a flange's rows makes those flanges row edits and gives no plate; any other
// face counts only as a layer face of its plate.
Tag ConfigureManager2::EvaluationPlateOfEntity(Tag entity) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  if (utils.IsFace(entity)) {
    if (const auto* positions = GetContourFlangePositionsOfFace(entity)) {
      std::map<ContourFlange*, ContourFlangeEditType>& editTypes = GetContourFlangeEditTypes();
      for (const ContourFlangePosition& position : *positions) {
        // Overrides whatever an earlier object decided. It also lasts, since both evaluation
        // passes leave a row edit as it is.
        editTypes[position.first] = ContourFlangeEditTypeRow;
      }
      return kNullTag;
    }
    if (!interaction->FaceIsLayerFace(entity)) return kNullTag;
    return interaction->FaceGetPlate(entity);
  }
  if (utils.IsEdge(entity)) return ToolkitEdgeAskPlate(interaction->GetVersion(), entity);
  if (utils.IsVertex(entity)) return ToolkitVertexFindPlate(interaction->GetVersion(), entity);
  return kNullTag;
}

void ConfigureManager2::EvaluateFlangesOnBasePlate(Tag plate,
                                                   ContourFlangeObjectEvaluation& evaluation,
                                                   ContourFlangeEvaluationStates& states) {
  const BasePlateForColumnsMap& bases = GetBasePlateForColumnsMap();
  const auto entry = bases.find(plate);
  if (entry == bases.end()) return;
  std::map<ContourFlange*, ContourFlangeEditType>& editTypes = GetContourFlangeEditTypes();
  const bool hasDirection = evaluation.direction != nullptr;
  for (const auto& [flange, column] : entry->second) {
    // Noted before the test for a row edit, so the columns and relations are complete even for a
    // flange that is already settled. Intersecting flanges rely on them later.
    evaluation.baseColumns[flange].insert(column);
    if (hasDirection) states.flangeRelations[flange].insert(evaluation.object);
    ContourFlangeEditType& editType = editTypes[flange];
    if (editType == ContourFlangeEditTypeRow) continue;
    // A direction that does not fit the flange normal rules out a column edit, whatever the layout
    // of the flange.
    if (hasDirection && !RelationDirectionsAreCompatible(states.flangeNormals[flange],
                                                         evaluation.object,
                                                         *evaluation.direction)) {
      editType = ContourFlangeEditTypeRow;
    } else if (flange->IsSingleBasePlateContourFlange()) {
      // With a single base plate, more than one row forces a row edit. With one row, a direction
      // is enough for a column edit; without one, the type changes only if the same object also
      // met a plate of the flange.
      if (flange->GetNumRows() > 1) {
        editType = ContourFlangeEditTypeRow;
      } else if (hasDirection) {
        editType = ContourFlangeEditTypeColumn;
      } else if (!evaluation.plateColumns[flange].empty()) {
        editType = ContourFlangeEditTypeRow;
      }
    } else {
      // An object that meets a flange only through base plates moves columns. If it also met one
      // of the flange's own plates, both sides of a bend are involved and the flange becomes a row
      // edit.
      editType = evaluation.plateColumns[flange].empty() ? ContourFlangeEditTypeColumn
                                                         : ContourFlangeEditTypeRow;
    }
  }
}

void ConfigureManager2::EvaluateFlangesOfPlate(Tag plate,
                                               ContourFlangeObjectEvaluation& evaluation,
                                               ContourFlangeEvaluationStates& states) {
  // Mirrors the base-plate pass for plates that are cells of a flange, with the roles of the two
  // column maps exchanged.
  const auto* positions = GetContourFlangePlatePositions(plate);
  if (!positions) return;
  std::map<ContourFlange*, ContourFlangeEditType>& editTypes = GetContourFlangeEditTypes();
  const bool hasDirection = evaluation.direction != nullptr;
  for (const ContourFlangePosition& position : *positions) {
    ContourFlange* flange = position.first;
    evaluation.plateColumns[flange].insert(position.second.first);
    if (hasDirection) states.flangeRelations[flange].insert(evaluation.object);
    ContourFlangeEditType& editType = editTypes[flange];
    if (editType == ContourFlangeEditTypeRow) continue;
    if (hasDirection && !RelationDirectionsAreCompatible(states.flangeNormals[flange],
                                                         evaluation.object,
                                                         *evaluation.direction)) {
      editType = ContourFlangeEditTypeRow;
      continue;
    }
    // Only flanges with one row can become column edits here. With a single base plate, a
    // direction settles that at once; otherwise the last test decides by whether the object also
    // met the flange through a base plate.
    if (flange->IsSingleBasePlateContourFlange()) {
      if (flange->GetNumRows() > 1) {
        editType = ContourFlangeEditTypeRow;
        continue;
      }
      if (hasDirection) {
        editType = ContourFlangeEditTypeColumn;
        continue;
      }
    } else if (flange->GetNumRows() != 1) {
      editType = ContourFlangeEditTypeRow;
      continue;
    }
    // Suppose an object first meets column 1 as a base plate and the flange becomes a column edit.
    // If a later reference then lands on a plate of that flange, the base columns are no longer
    // empty and the type changes to row.
    editType = evaluation.baseColumns[flange].empty() ? ContourFlangeEditTypeColumn
                                                      : ContourFlangeEditTypeRow;
  }
}

bool ConfigureManager2::CollectEvaluationReferences(Object* object,
                                                    TaggedMap<Object, Dir>& relationDirections,
                                                    std::vector<RefDefPair>& references) {
  // An equivalence class contributes all its references but no direction, so its flanges are
  // judged by layout alone.
  if (auto* equivalenceClass = dynamic_cast<EquivalenceClass*>(object)) {
    equivalenceClass->GetAllReferences(references, true);
    return true;
  }
  auto* relation = dynamic_cast<Relation*>(object);
  if (!relation) return false;
  const std::vector<ReferenceBase*>& ends = relation->GetReferences();
  if (ends.size() == 1) return false;
  const RelationType type = relation->GetType();
  // In these relations a third reference can supply the direction. It is used only if that
  // reference is itself fixed and its geometry data has a tag.
  if ((type == RelationTypeDirectedDistance || type == RelationTypePlanarAngle ||
       type == RelationTypeSymmetric) &&
      ends.size() > 2) {
    ReferenceBase* third = ends[2];
    std::vector<Relation*> fixed;
    third->GetRelationsOfType(RelationTypeFixed, fixed);
    if (!fixed.empty()) {
      const GeometryData data(third->GetRefDefPair());
      if (data.tag != kNullTag) relationDirections[object] = data.direction;
    }
  }
  // Only the first two references give geometry to look up. A third one serves for the direction
  // alone.
  for (std::size_t end = 0; end < 2 && end < ends.size(); ++end) {
    ReferenceBase* reference = ends[end];
    // References that support an end and move with it are included, because their plates are
    // affected as well. Supports with another behaviour are left out.
    if (const auto* endData = relation->GetEndData(reference)) {
      for (const auto& [support, behaviour] : endData->supportingBehaviours) {
        if (behaviour == RelationEndBehaviourTypeMoving)
          references.push_back(support->GetRefDefPair());
      }
    }
    // The head of an equivalence class brings in the references of its class, so the plates of all
    // its members are evaluated.
    if (reference->IsEquivalenceClassHeadReference()) {
      reference->GetEquivalenceClass(0)->GetAllReferences(references, true);
    }
    references.push_back(reference->GetRefDefPair());
  }
  return true;
}

ContourFlangeEditType ConfigureManager2::DetermineEvaluationStateForContourFlange(
    ContourFlange* flange, ContourFlangeEvaluationStates& states) {
  // Any other layout is a row edit without a look at the intersecting flanges.
  if (!flange->IsSingleBasePlateContourFlange() || flange->GetNumRows() != 1) {
    return ContourFlangeEditTypeRow;
  }
  constexpr int kUnsettled = 2;
  // The state is 2 while nothing has been compared, 1 after a relation that agrees and 0 after one
  // that does not. A 0 ends both loops, whereas a 1 can still be overturned by a later relation.
  int state = kUnsettled;
  std::pair<ContourFlange*, int> ends[2];
  GetIntersectingContourFlanges(flange, ends[0], ends[1]);
  for (const auto& [other, column] : ends) {
    if (state == 0) break;
    // An intersecting flange has a say only if it exists, has moved columns and is itself a row
    // edit.
    if (!other || states.moved[other].empty() ||
        GetContourFlangeEditType(other) != ContourFlangeEditTypeRow) {
      continue;
    }
    for (Object* relation : states.flangeRelations[other]) {
      if (state == 0) break;
      // Looks for the column in which the relation holds the other flange, taken from the first of
      // the relation's plates that lies in it. If none does, the relation is passed over.
      int held = -1;
      for (Tag plate : states.objectPlates[relation]) {
        if (const auto* positions = GetContourFlangePlatePositions(plate)) {
          auto own = std::find_if(positions->begin(), positions->end(),
                                  [&](const ContourFlangePosition& p) { return p.first == other; });
          if (own != positions->end()) {
            held = own->second.first;
            break;
          }
        }
      }
      if (held < 0) continue;
      // Without a transform the direction cannot be carried over, so the relation is not seen
      // to agree with the flange, which is then held.
      Xform transform;
      if (!other->CalculateColumnXform(held, column, transform)) {
        state = 0;
        break;
      }
      // The relation's direction belongs to the column it holds, so it is turned by the rotation
      // to the column where the flanges meet before it is compared with this flange's normal. With
      // `held` 0 and `column` 2, that is the transform from column 0 to column 2.
      const Dir carried(transform.rotation * Vec(states.relationDirections[relation]));
      state =
          RelationDirectionsAreCompatible(states.flangeNormals[flange], relation, carried) ? 1 : 0;
    }
  }
  // Unsettled counts like disagreement. One agreeing relation followed by one that disagrees gives
  // a row edit, as does finding no relation at all; only agreement throughout gives a column edit.
  return state == 1 ? ContourFlangeEditTypeColumn : ContourFlangeEditTypeRow;
}

}  // namespace ZELMOUNIT017
