// Relationships that the relationship manager turns into bonds. Builders queue them while found
// data is added; the queue goes to the dimension system one relationship at a time, and the bonds
// made for a relation join its record.

#include "model/relations/relation.h"
#include "solver/core/solver.h"
#include "solver/core/solver_relation.h"
#include "solver/graph/dim_sys.h"

namespace ZELMOUNIT017 {

void Solver::QueueRelationship(const std::vector<GeometryBase*>& geometries,
                               ZOBRelationshipType type, Relation* relation) {
  queuedRelationships_.push_back({.type = type,
                                  .geometries = geometries,
                                  .applicationData = relation,
                                  .name = relation ? relation->ToString() : "add_bonds"});
}

bool Solver::ProcessListsForAddBonds() {
  bool taken = true;
  for (const ZOBRelationship& relationship : queuedRelationships_) {
    DimSys::Bonds bonds;
    StartSolverTimer();
    taken = GetDimSys()->AddBonds(relationship, bonds);
    StopSolverTimer();
    if (!taken) break;
    // Only a relation is ever queued as application data.
    auto* relation = static_cast<Relation*>(relationship.applicationData);
    if (!relation) continue;
    if (SolverRelation* solverRelation = GetSolverRelation(relation)) {
      for (Bond* bond : bonds) solverRelation->AddBond(bond);
    }
  }
  queuedRelationships_.clear();
  return taken;
}

}  // namespace ZELMOUNIT017
