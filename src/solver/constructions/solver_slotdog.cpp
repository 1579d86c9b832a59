// A slotdog in the solver: tangencies across its tangent edges, and two end lines held
// perpendicular to the faces at their edges, which the slotdog's rule keeps parallel.

#include "solver/constructions/solver_slotdog.h"

#include <memory>

#include "features/slotdog.h"
#include "foundation/kernel_entity_text.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"
#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {
namespace {

// The first two faces of an edge; the edge must have two.
std::pair<Tag, Tag> FacesOfEdge(const Solver* solver, Tag edge) {
  // Further faces are ignored; with fewer than two, `at` throws std::out_of_range, which passes
  // out through Create.
  std::vector<Tag> faces;
  solver->GetInteraction()->GetSLBUtils().EdgeGetFaces(edge, faces);
  return {faces.at(0), faces.at(1)};
}

Geometry* GeometryOfFace(Solver* solver, Tag face) {
  return solver->GetOrMakeGeometry(RefDefPair{face, nullptr}, true, false);
}

}  // namespace

// Held until it is built: short end data throws out of the build.
SolverSlotdog* SolverSlotdog::Create(Solver* solver, const Slotdog& slotdog) {
  std::unique_ptr<SolverSlotdog> construction(new SolverSlotdog(solver));
  // Both steps return true even when single bonds or lines could not be made, so the end lines are
  // tried whatever became of the tangencies, and the record can hold fewer bonds than the slotdog
  // has edges.
  if (construction->MakeTangentBonds(slotdog)) construction->MakeTangentEndLines(slotdog);
  construction->key_ = slotdog.GetId();
  return construction.release();
}

SolverSlotdog::~SolverSlotdog() = default;

// Appends to the list without clearing it; an end whose line could not be made has no entry.
void SolverSlotdog::GetTangentEndLines(std::vector<GeometryBase*>& lines) const {
  for (const auto& [edge, line] : tangentEndLines_) lines.push_back(line);
}

void SolverSlotdog::AddBond(DimSysDType type, GeometryBase* first, GeometryBase* second,
                            const std::string& label) {
  // A face without geometry costs only its own bond; the caller goes on with the rest.
  if (!first || !second) return;
  TypedBond* bond = TypedBond::Create(solver_->GetDimSys(), type, {first, second});
  if (!bond) return;
  bond->SetInfoString(label);
  bond->AddToGaltor();
  bonds_.push_back(bond);
}

bool SolverSlotdog::MakeTangentBonds(const Slotdog& slotdog) {
  for (Tag edge : slotdog.GetTangentEdges()) {
    const auto [first, second] = FacesOfEdge(solver_, edge);
    AddBond(DimSysDTypeTangent, GeometryOfFace(solver_, first), GeometryOfFace(solver_, second),
            "Slotdog tangent bond between face " + KernelEntityToString(first) + " and face " +
                KernelEntityToString(second));
  }
  return true;
}

bool SolverSlotdog::MakeTangentEndLines(const Slotdog& slotdog) {
  std::vector<Tag> edges;
  std::vector<Vec> points;
  std::vector<Dir> directions;
  slotdog.GetTangentEdgeEndData(edges, points, directions);
  // Entries 0 and 2 each get a line and entry 1 does not, so all three lists need at least three
  // entries; with fewer, `at` throws.
  for (std::size_t entry : {0u, 2u}) {
    MakeTangentEndLine(edges.at(entry), points.at(entry), directions.at(entry));
  }
  return true;
}

bool SolverSlotdog::MakeTangentEndLine(Tag edge, const Vec& point, const Dir& direction) {
  const auto [first, second] = FacesOfEdge(solver_, edge);
  GeometryBase* connector = GeometryOfFace(solver_, first);
  GeometryBase* side = GeometryOfFace(solver_, second);
  // The faces of an edge can come in either order, so the plane is moved to the connector's place.
  // Only the first face is tested: when it is not a plane, the second is taken as the connector
  // unchecked. Both get the same type of bond, so the choice decides only the labels and the order
  // in which the bonds are made.
  if (solver_->GetInteraction()->GetSLBUtils().GetGeometricClass(first) != EntityClass::kPlane) {
    std::swap(connector, side);
  }
  GeometryBase* line = solver_->MakeConstructionGeometryFromDefinition(
      nullptr, EntityClass::kLine, point, direction, 0.0, 0.0, 0.0, true);
  if (!line) return true;
  const std::string edgeText = KernelEntityToString(edge);
  line->SetInfoString("Tangent end line for edge " + edgeText);
  // Keyed by edge, so a second line for the same edge would replace the first in this map, while
  // both stay among the construction geometries.
  tangentEndLines_[edge] = line;
  if (constructionGeoms_.insert(line).second) line->AddUserPointer(this);
  AddBond(DimSysDTypePerpendicular, side, line,
          "Slotdog perpendicular bond between tangent end line and edge " + edgeText);
  AddBond(DimSysDTypePerpendicular, connector, line,
          "Slotdog perpendicular bond between tangent end line and plane connector at edge " +
              edgeText);
  return true;
}

}  // namespace ZELMOUNIT017
