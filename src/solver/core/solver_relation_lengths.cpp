// Length relations: the total length of line and circular edges.
//
// The dimension system has no dimension for a sum of lengths, so each edge is measured by a bond
// of its own (the distance between a line's ends, the length along an arc, the radius of a closed
// circle), each bond gets a value node, and one linear equation ties the value nodes to the
// relation's value: value - sum(lengths) = 0, a circle counting 2 pi times its radius.

#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "foundation/assertion.h"
#include "foundation/text.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/core/solver_relation.h"
#include "solver/graph/bond.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/equations.h"
#include "solver/graph/geometry.h"
#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {
namespace {

constexpr double kLengthCoefficient = -1.0;
constexpr double kCircumferenceCoefficient = -2.0 * std::numbers::pi;

Geometry* VertexOrEdgeGeometry(Solver* solver, Tag entity) {
  return solver->GetOrMakeGeometry({entity, nullptr}, /*addOffsetConstruction=*/true,
                                   /*acceptAnyClass=*/false);
}

}  // namespace

bool SolverRelation::AddLength() {
  const SLBUtils& utils = solver_->GetInteraction()->GetSLBUtils();
  const std::vector<ReferenceBase*>& references = relation_->GetReferences();
  for (ReferenceBase* reference : references) {
    const Tag edge = reference->GetEntityTag();
    bool made = false;
    switch (utils.GetGeometricClass(edge)) {
      case EntityClass::kLine:
        made = AddLineLengthBond(edge);
        break;
      case EntityClass::kCircle: {
        std::vector<Tag> vertices;
        utils.GetEdgeVertices(edge, vertices);
        if (vertices.size() == 2) {
          made = AddArcLengthBond(vertices[0], vertices[1], edge);
        } else if (vertices.size() < 2) {
          made = AddCircleLengthBond(edge);
        } else {
          ZELMO_ASSERT(false);
        }
        break;
      }
      default:
        break;
    }
    if (!made) return false;
  }
  if (bonds_.size() != references.size()) return false;

  LinearEquation::Terms terms;
  for (Bond* bond : bonds_) {
    VNode* value = solver_->FindOrMakeVnodeForBond(bond, nullptr, false);
    DimSysDType type = DimSysDTypeDistance;
    const auto* typed = dynamic_cast<const TypedBond*>(bond);
    if (!value || !typed || !typed->GetDType(type)) {
      ZELMO_ASSERT(false);
      return false;
    }
    const double coefficient =
        type == DimSysDTypeRadius ? kCircumferenceCoefficient : kLengthCoefficient;
    EquationCoefficientBase* made = solver_->MakeSimpleEquationCoefficient(coefficient);
    if (!made) {
      ZELMO_ASSERT(false);
      return false;
    }
    terms.emplace_back(value, made);
  }

  LinearEquation* equation =
      LinearEquation::Create(solver_->GetDimSys(), terms, relation_->GetValue(),
                             /*rigid=*/!solver_->IsRelationChanging(relation_));
  if (!equation) return false;
  equation_ = equation;
  solver_->AddEquation(equation);
  equation->SetInfoString(FormatString("For Length Relation of tag [%d]", relation_->GetTag()));
  return true;
}

// A refused bond fails the relation, as for arcs and circles: a length that the solver does not
// hold would let the equation move the edge's ends freely.
bool SolverRelation::AddLineLengthBond(Tag edge) {
  const SLBUtils& utils = solver_->GetInteraction()->GetSLBUtils();
  std::vector<Tag> vertices;
  utils.GetEdgeVertices(edge, vertices);
  if (vertices.size() != 2) {
    ZELMO_ASSERT(false);
    return false;
  }
  Geometry* start = VertexOrEdgeGeometry(solver_, vertices[0]);
  Geometry* end = VertexOrEdgeGeometry(solver_, vertices[1]);
  if (!start || !end) {
    ZELMO_ASSERT(false);
    return false;
  }
  double length = 0.0;
  if (!utils.EdgeGetLength(edge, length)) {
    ZELMO_ASSERT(false);
    return false;
  }
  TypedBond* bond = TypedBond::Create(solver_->GetDimSys(), DimSysDTypeDistance, {start, end},
                                      length);
  if (!bond) return false;
  const bool added = bond->AddToGaltor();
  bonds_.push_back(bond);
  return added;
}

bool SolverRelation::AddArcLengthBond(Tag start, Tag end, Tag edge) {
  const SLBUtils& utils = solver_->GetInteraction()->GetSLBUtils();
  // The arc length runs from start to end in the sense of the curve.
  if (!utils.IsGeometryAligned(edge)) std::swap(start, end);
  Geometry* startGeometry = VertexOrEdgeGeometry(solver_, start);
  Geometry* endGeometry = VertexOrEdgeGeometry(solver_, end);
  Geometry* arc = VertexOrEdgeGeometry(solver_, edge);
  if (!startGeometry || !endGeometry || !arc) {
    ZELMO_ASSERT(false);
    return false;
  }
  double length = 0.0;
  if (!utils.EdgeGetLength(edge, length)) return false;

  DimSys* dimSys = solver_->GetDimSys();
  TypedBond* bond =
      TypedBond::Create(dimSys, DimSysDTypeArcLength, {startGeometry, endGeometry, arc}, length);
  if (!bond) return false;
  TypedBond* startOnArc = TypedBond::Create(dimSys, DimSysDTypeCoincident, {startGeometry, arc});
  TypedBond* endOnArc = TypedBond::Create(dimSys, DimSysDTypeCoincident, {endGeometry, arc});
  if (!startOnArc || !endOnArc) return false;
  for (TypedBond* made : {startOnArc, endOnArc, bond}) {
    if (!made->AddToGaltor()) return false;
  }
  bonds_.push_back(bond);
  return true;
}

bool SolverRelation::AddCircleLengthBond(Tag edge) {
  Geometry* circle = VertexOrEdgeGeometry(solver_, edge);
  if (!circle) {
    ZELMO_ASSERT(false);
    return false;
  }
  const double radius = solver_->GetInteraction()->GetSLBUtils().GetRadius(edge);
  TypedBond* bond = TypedBond::Create(solver_->GetDimSys(), DimSysDTypeRadius, {circle}, radius);
  if (!bond) {
    ZELMO_ASSERT(false);
    return false;
  }
  const bool added = bond->AddToGaltor();
  bonds_.push_back(bond);
  return added;
}

}  // namespace ZELMOUNIT017
