// A profile edge or vertex that scales about a centre. Each distance or radius that grows with
// the scale is a non-rigid bond held by a linear equation at its value at scale 1 times the
// solver's scale-value variable; fixed lines through the centre keep the directions.

#include "solver/constructions/solver_scaled_entity.h"

#include "finding/geometry_data.h"
#include "foundation/kernel_entity_text.h"
#include "kernel/slb_utils.h"
#include "model/parts/profile.h"
#include "session/interaction.h"
#include "solver/constructions/solver_height_locked_bcurve.h"
#include "solver/core/solver.h"
#include "solver/graph/equations.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {
namespace {

// The distance from a point to the line through `location` along `direction`.
double DistanceToLine(const Vec& point, const Vec& location, const Dir& direction) {
  // Taking away the part of the offset that runs along the line leaves the perpendicular part,
  // which needs a direction of unit length. For the point (3, 4, 0) and the X axis, (3, 4, 0) less
  // (3, 0, 0) leaves (0, 4, 0), so the distance is 4.
  const Vec offset = point - location;
  return (offset - Vec(direction) * offset.Dot(Vec(direction))).Length();
}

}  // namespace

// A result that is not null says only that the class of entity is supported. The build reports no
// failure: a step that cannot get its geometry leaves its bonds out.
SolverScaledEntity* SolverScaledEntity::Create(Solver* solver, Tag entity, const Vec& scaleCentre) {
  switch (solver->GetInteraction()->GetSLBUtils().GetGeometricClass(entity)) {
    case EntityClass::kLine:
      return new SolverScaledEntity(solver, SolverScaledEntityTypeLinearEdge, entity, scaleCentre);
    case EntityClass::kCircle:
      return new SolverScaledEntity(solver, SolverScaledEntityTypeCircularEdge, entity,
                                    scaleCentre);
    case EntityClass::kPoint:
      return new SolverScaledEntity(solver, SolverScaledEntityTypeVertex, entity, scaleCentre);
    case EntityClass::kBCurve:
      return new SolverScaledEntity(solver, SolverScaledEntityTypeBcurveEdge, entity, scaleCentre);
    default:
      return nullptr;
  }
}

SolverScaledEntity::SolverScaledEntity(Solver* solver, SolverScaledEntityType type, Tag entity,
                                       const Vec& scaleCentre)
    : SolverConstruction(solver), entity_(entity), type_(type), scaleCentre_(scaleCentre) {
  // Must come before Build, because ScaleLinearEdge takes the plane normal from the profile.
  solver_->GetInteraction()->IsProfileEntity(entity_, &profile_);
  Build();
}

SolverScaledEntity::~SolverScaledEntity() = default;

void SolverScaledEntity::Build() {
  const RefDefPair pair{entity_, nullptr};
  DimSysGType type = DimSysGTypeSet;
  switch (type_) {
    case SolverScaledEntityTypeLinearEdge:
      // Only whether the line has a type counts here; the type itself is not used.
      if (Geometry* line = solver_->GetOrMakeGeometry(pair, true, false);
          line && line->GetGType(type)) {
        ScaleLinearEdge(line, false);
      }
      break;
    case SolverScaledEntityTypeCircularEdge:
      ScaleCircularEdge();
      break;
    case SolverScaledEntityTypeVertex:
      if (Geometry* point = solver_->GetOrMakeGeometry(pair, true, false))
        ScaleVertex(point, false);
      break;
    case SolverScaledEntityTypeBcurveEdge:
      // The curve gets no scaled bond of its own. Its tangent lines are passed as linked, so they
      // only keep their directions. The height-locked construction is looked up and not made, so
      // it must exist already or nothing is built.
      if (SolverHeightLockedBcurve* curve = solver_->FindSolverHeightLockedBcurve(entity_)) {
        std::vector<GeometryBase*> tangents;
        curve->GetTangentGeoms(tangents);
        for (GeometryBase* tangent : tangents) ScaleLinearEdge(tangent, true);
      }
      break;
  }
}

// ---- Configure

bool SolverScaledEntity::AddSupports(GNode* node) {
  auto* geometry = dynamic_cast<GeometryBase*>(node);
  if (!geometry || !constructionGeoms_.contains(geometry)) return true;
  return solver_->AddSupportsFromRefDefPair(RefDefPair{entity_, nullptr});
}

bool SolverScaledEntity::AddDirectConditions(GNode* node) {
  auto* geometry = dynamic_cast<GeometryBase*>(node);
  if (!geometry || !constructionGeoms_.contains(geometry)) return true;
  return solver_->AddDirectConditions(RefDefPair{entity_, nullptr});
}

// The list is not cleared first, so the count is of this entity's bonds and can be smaller than
// the size of the list.
int SolverScaledEntity::GetScaledBonds(std::vector<Bond*>& bonds) const {
  for (const auto& [bond, value] : scaledBonds_) bonds.push_back(bond);
  return static_cast<int>(scaledBonds_.size());
}

// ---- Steps of the build

void SolverScaledEntity::TieBondToScaleValue(Bond* bond, double valueAtScaleOne) {
  // The equation reads value at scale 1 times scale, minus bond value, equals zero. For a bond of
  // 40 at scale 1, a scale value of 1.5 gives 40 * 1.5 - 60 = 0, so the bond goes to 60. A bond
  // without a value node is left untied.
  VNode* value = solver_->FindOrMakeVnodeForBond(bond);
  if (!value) return;
  value->AddToGaltor();
  const LinearEquation::Terms terms = {{solver_->GetOrMakeSolverScaleValueVariable(),
                                        solver_->MakeSimpleEquationCoefficient(valueAtScaleOne)},
                                       {value, solver_->MakeSimpleEquationCoefficient(-1.0)}};
  solver_->AddEquation(LinearEquation::Create(solver_->GetDimSys(), terms, 0.0, true));
}

GeometryBase* SolverScaledEntity::MakeConstructionLine(const Vec& position, const Dir& direction,
                                                       const std::string& label) {
  GeometryBase* line = solver_->MakeConstructionGeometryFromDefinition(
      nullptr, EntityClass::kLine, position, direction, 0.0, 0.0, 0.0, true);
  if (!line) return nullptr;
  line->SetInfoString(label);
  line->AddToGaltor();
  // The insert guards the user pointer, so a line already in the set is not given this
  // construction twice.
  if (constructionGeoms_.insert(line).second) line->AddUserPointer(this);
  line->Fix(true);
  return line;
}

Bond* SolverScaledEntity::AddBond(DimSysDType type, const std::vector<GeometryBase*>& geometries,
                                  double value, bool rigid, const std::string& label) {
  // Callers pass on lines without checking that they were made; a null among them drops the bond
  // here.
  for (GeometryBase* geometry : geometries) {
    if (!geometry) return nullptr;
  }
  TypedBond* bond = TypedBond::Create(solver_->GetDimSys(), type, geometries, value);
  if (!bond) return nullptr;
  bond->SetInfoString(label);
  // A scaled bond has to give way to its equation, so it is made non-rigid before the solver
  // receives it.
  if (!rigid) bond->SetRigid(false);
  solver_->AddBondToGLR(bond);
  bonds_.push_back(bond);
  return bond;
}

// A bond whose value grows with the scale.
void SolverScaledEntity::AddScaledBond(DimSysDType type,
                                       const std::vector<GeometryBase*>& geometries,
                                       double valueAtScaleOne, const std::string& label) {
  Bond* bond = AddBond(type, geometries, valueAtScaleOne, false, label);
  if (!bond) return;
  // The bond is listed before it is tied, so it counts as scaled even when no value node can be
  // had for it.
  scaledBonds_.emplace_back(bond, valueAtScaleOne);
  TieBondToScaleValue(bond, valueAtScaleOne);
}

// The edge is held perpendicular to a fixed line through the scale centre, which keeps its
// direction, while a scaled distance moves it. In a plane with normal Z, an edge along X gets a
// fixed line along Y; if it lies 30 from the centre, scale 2 puts it at 60.
void SolverScaledEntity::ScaleLinearEdge(GeometryBase* line, bool linked) {
  GeometryBase* centre = solver_->GetOrMakeScaleCentre();
  Dir direction;
  Vec location;
  line->GetDirection(direction, false);
  line->GetLocation(location, false);
  // Without a profile the plane normal is taken as Z. A normal parallel to the edge would give a
  // zero cross product, so any perpendicular serves instead.
  const Dir normal = profile_ ? profile_->GetPlaneNormal() : Dir::ZAxis();
  const Dir inPlane =
      normal.IsParallel(direction) ? normal.GetAnyPerpendicular() : Dir::Cross(normal, direction);
  const std::string text = KernelEntityToString(entity_);
  GeometryBase* ray = MakeConstructionLine(
      scaleCentre_, inPlane,
      (linked ? "Construction line for construction plane linked to scaled edge "
              : "Construction line for scaled linear edge ") +
          text);
  AddBond(DimSysDTypePerpendicular, {line, ray}, 0.0, true,
          (linked ? "Scaling bond for construction plane linked to "
                  : "Scaling bond for linear edge ") +
              text);
  // A linked line keeps only its direction; its distance from the centre is not tied to the scale.
  if (linked) return;
  AddScaledBond(DimSysDTypeDistance, {centre, line},
                DistanceToLine(scaleCentre_, location, direction),
                "Scaling bond for linear edge " + text);
}

// Two bonds place the vertex: a scaled distance from the centre and a coincidence with a fixed ray
// through it. A vertex 50 from the centre moves along that ray to 100 at scale 2.
void SolverScaledEntity::ScaleVertex(GeometryBase* point, bool linked) {
  GeometryBase* centre = solver_->GetOrMakeScaleCentre();
  Vec position;
  point->GetLocation(position, false);
  const Vec towardsCentre = scaleCentre_ - position;
  const std::string text = KernelEntityToString(entity_);
  // A vertex on the centre has no direction for a ray, and its distance stays 0 at every scale, so
  // it is simply fixed.
  if (towardsCentre.IsZero()) {
    point->SetInfoString(
        "Scaling bond for vertex, special case coi to the scale centreScale centre, " + text);
    point->AddToGaltor();
    point->Fix(true);
    return;
  }
  const std::string label =
      (linked ? "Scaling bond for construction vertex linked to " : "Scaling bond for vertex ") +
      text;
  AddScaledBond(DimSysDTypeDistance, {centre, point}, towardsCentre.Length(), label);
  const Dir along(towardsCentre);
  GeometryBase* ray =
      MakeConstructionLine(scaleCentre_, along,
                           (linked ? "Construction line for scaled construction vertex linked to "
                                   : "Construction line for scaled vertex ") +
                               text);
  // Without a set there is nothing to keep from turning, so the point itself goes on the ray.
  Set* set = point->GetSet();
  if (!set) {
    AddBond(DimSysDTypeCoincident, {ray, point}, 0.0, true, label);
    return;
  }
  // The set keeps a line through the vertex on the ray, so that it cannot turn about the vertex.
  GeometryBase* held = MakeConstructionLine(
      position, along, "Construction line in scaled vertex " + text + "'s set to prevent rotation");
  if (held) {
    // MakeConstructionLine fixes what it makes, but this line has to travel with the vertex's set;
    // left fixed, it could not follow the scaling.
    held->Fix(false);
    set->AddGeometry(held);
  }
  AddBond(DimSysDTypeCoincident, {ray, held}, 0.0, true, label);
}

// The centre scales as a linked vertex and the radius by a bond of its own. With radius 10 and a
// centre 50 from the scale centre, scale 2 gives 20 and 100. If the circle or its radius cannot be
// had, the bonds of the centre remain.
void SolverScaledEntity::ScaleCircularEdge() {
  const RefDefPair pair{entity_, nullptr};
  std::vector<GeometryBase*> made;
  solver_->GetOrMakeConstructionGeometry(GeometrySubtype::kCentre, pair, made);
  if (GeometryBase* centre = solver_->GetConstructionGeometry(pair, GeometrySubtype::kCentre)) {
    ScaleVertex(centre, true);
  }
  Geometry* circle = solver_->GetOrMakeGeometry(pair, true, false);
  double radius = 0.0;
  if (!circle || !circle->GetRadius(radius)) return;
  AddScaledBond(DimSysDTypeRadius, {circle}, radius,
                "Scaling bond for circular edge " + KernelEntityToString(entity_));
}

}  // namespace ZELMOUNIT017
