// The makers of subtype construction geometry. Every node is made under the base node's
// transform and added to the solver at once; every bond ties two of them, or one of them to the
// base node, and is handed to the solver as it is made.

#include "solver/constructions/geometry_subtype_construction.h"

#include <cmath>

#include "solver/core/solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {
namespace {

using Geometries = GeometrySubtypeConstruction::Geometries;

// Hands the node back with its own type, so that creating, adding and storing it fit in one
// expression. A purpose is set before the node is added to the solver.
template <typename Node>
Node* Added(Node* node, GeometryPurpose purpose = GeometryPurposeNone) {
  if (purpose != GeometryPurposeNone) node->SetGeometryPurpose(purpose);
  node->AddToGaltor();
  return node;
}

// Whether the solver took the bond.
bool AddBond(Solver* solver, DimSysDType type, GeometryBase* first, GeometryBase* second) {
  TypedBond* bond = TypedBond::Create(solver->GetDimSys(), type, {first, second});
  return bond && solver->AddBondToGLR(bond);
}

// Empty when the node cannot give its type, so callers need not mistake the initial set type for
// an answer.
std::optional<DimSysGType> TypeOf(const GeometryBase* base) {
  DimSysGType type = DimSysGTypeSet;
  if (!base->GetGType(type)) return std::nullopt;
  return type;
}

bool IsOfType(const GeometryBase* base, std::initializer_list<DimSysGType> types) {
  const std::optional<DimSysGType> type = TypeOf(base);
  return type && std::ranges::find(types, *type) != types.end();
}

using Maker = bool (*)(Solver*, GeometryBase*, GeometryBase*&, Geometries&);

// MakeCircleCentre takes a further plane parameter, and a function pointer cannot carry a default
// argument; this wrapper gives it the signature that Maker asks for.
bool MakeCircleCentreWithoutPlane(Solver* solver, GeometryBase* base, GeometryBase*& main,
                                  Geometries& others) {
  return GeometrySubtypeConstruction::MakeCircleCentre(solver, base, main, others);
}

// The maker of the subtype for the type of the base node; null for none.
Maker ChooseMaker(DimSysGType type, GeometrySubtype subtype) {
  using C = GeometrySubtypeConstruction;
  // The subtype is chosen first, then the base type. The centre of a cylinder is its axis line,
  // since no single point is singled out on it, and that of a cone is its apex. An ellipse has a
  // centre and an axis here but no plane.
  switch (subtype) {
    case GeometrySubtype::kCentre:
      switch (type) {
        case DimSysGTypeCircle:
        case DimSysGTypeEllipse:
          return &MakeCircleCentreWithoutPlane;
        case DimSysGTypeCylinder:
          return &C::MakeAxisLine;
        case DimSysGTypeSphere:
          return &C::MakeSphereCentre;
        case DimSysGTypeTorus:
          return &C::MakeTorusCentre;
        case DimSysGTypeCone:
          return &C::MakeConeApex;
        default:
          return nullptr;
      }
    case GeometrySubtype::kAxis:
      switch (type) {
        case DimSysGTypeCircle:
        case DimSysGTypeCylinder:
        case DimSysGTypeSphere:
        case DimSysGTypeTorus:
        case DimSysGTypeCone:
        case DimSysGTypeEllipse:
          return &C::MakeAxisLine;
        default:
          return nullptr;
      }
    case GeometrySubtype::kPlane:
      if (type == DimSysGTypeCircle) return &C::MakeCirclePlane;
      if (type == DimSysGTypeTorus) return &C::MakeTorusPlane;
      return nullptr;
    default:
      return nullptr;
  }
}

// The spine circle and plane of a torus, appended to the others in that order.
bool MakeTorusSpine(Solver* solver, GeometryBase* base, GCircle*& circle, GPlane*& plane,
                    Geometries& others) {
  Vec centre;
  Dir axis;
  double major = 0.0;
  double minor = 0.0;
  // Read outside model space, because the nodes below are created with the transform of the base
  // node. The other makers pair their coordinates and transform in the same way.
  if (!base->GetTorusData(centre, axis, major, minor, /*inModelSpace=*/false)) return false;
  DimSys* dimSys = solver->GetDimSys();
  circle = Added(GCircle::Create(dimSys, centre, major, axis, base->GetXform()));
  others.push_back(circle);
  plane = Added(GPlane::Create(dimSys, centre, axis, base->GetXform()),
                GeometryPurposeConstructionPlane);
  others.push_back(plane);
  // The plane is not tied to the torus directly: the circle is tied to the spine of the torus, and
  // the plane to the circle.
  AddBond(solver, DimSysDTypeCoincidentWithSpine, circle, base);
  AddBond(solver, DimSysDTypeCoincident, circle, plane);
  return true;
}

}  // namespace

GeometrySubtypeConstruction::GeometrySubtypeConstruction(Solver* solver, GeometryBase* base,
                                                         GeometrySubtype subtype,
                                                         GeometryBase* main, Geometries others)
    : SolverConstruction(solver),
      base_(base),
      subtype_(subtype),
      main_(main),
      others_(std::move(others)) {}

// Returns null when the base has no type, no maker fits the subtype, the maker fails or it leaves
// no main node. Only after all this is the construction made.
GeometrySubtypeConstruction* GeometrySubtypeConstruction::Create(Solver* solver, GeometryBase* base,
                                                                 GeometrySubtype subtype) {
  const std::optional<DimSysGType> type = TypeOf(base);
  const Maker maker = type ? ChooseMaker(*type, subtype) : nullptr;
  GeometryBase* main = nullptr;
  Geometries others;
  if (!maker || !maker(solver, base, main, others) || !main) return nullptr;
  auto* construction = new GeometrySubtypeConstruction(solver, base, subtype, main, others);
  // The main node and the others all point back to the construction, so a maker must not list the
  // main node among the others, or it would be given the pointer twice.
  main->AddUserPointer(construction);
  for (GeometryBase* other : others) other->AddUserPointer(construction);
  return construction;
}

// Whichever node of the construction is asked about, the request goes to the base node, from which
// the geometry is derived.
bool GeometrySubtypeConstruction::AddSupports(GNode*) { return base_->AddSupports(); }

bool GeometrySubtypeConstruction::AddDirectConditions(GNode*) {
  return base_->AddDirectConditions();
}

// ---- The makers

bool GeometrySubtypeConstruction::MakeAxisLine(Solver* solver, GeometryBase* base,
                                               GeometryBase*& main, Geometries&) {
  const std::optional<DimSysGType> type = TypeOf(base);
  if (!type) return false;
  Vec location;
  Dir axis;
  double radius = 0.0;
  double other = 0.0;
  bool known = false;
  // Location and axis are all the line needs; the radii and the angle are read only because the
  // torus and cone calls return them together. A cone gives the position at which its radius is
  // measured, which lies on the axis just as well as the apex does.
  switch (*type) {
    case DimSysGTypeCircle:
    case DimSysGTypeCylinder:
    case DimSysGTypeEllipse:
    case DimSysGTypeSphere:
      known = base->GetLocation(location, false) && base->GetAxis(axis, false);
      break;
    case DimSysGTypeTorus:
      known = base->GetTorusData(location, axis, radius, other, false);
      break;
    case DimSysGTypeCone:
      known = base->GetConeData(location, axis, radius, other, false);
      break;
    default:
      break;
  }
  if (!known) return false;
  main = Added(GLine::Create(solver->GetDimSys(), location, axis, base->GetXform()),
               GeometryPurposeAxis);
  // The line is of use only if it stays on the axis of the base, so a refused bond sets the status
  // to not supported and makes Create return null.
  if (AddBond(solver, DimSysDTypeConcentric, main, base)) return true;
  solver->SetStatus(ResultTypeNotSupported);
  return false;
}

bool GeometrySubtypeConstruction::MakeCircleCentre(Solver* solver, GeometryBase* base,
                                                   GeometryBase*& main, Geometries& others,
                                                   GeometryBase* plane) {
  Vec centre;
  Dir axis;
  if (!IsOfType(base, {DimSysGTypeCircle, DimSysGTypeEllipse}) ||
      !base->GetLocation(centre, false) || !base->GetAxis(axis, false)) {
    return false;
  }
  DimSys* dimSys = solver->GetDimSys();
  // A plane given by the caller is used as it is and not added to the others, which list only
  // nodes made here. Otherwise a new plane is made through the circle and tied to it.
  if (!plane) {
    plane = Added(GPlane::Create(dimSys, centre, axis, base->GetXform()),
                  GeometryPurposeConstructionPlane);
    others.push_back(plane);
    if (plane->DoesGaltorNodeExist()) AddBond(solver, DimSysDTypeCoincident, plane, base);
  }
  main = Added(GPoint::Create(dimSys, centre, base->GetXform()));
  // Bonds to the plane are tried only if its solver node exists. Their outcome does not decide the
  // result; that rests on the concentric bond between point and base alone.
  if (plane->DoesGaltorNodeExist()) AddBond(solver, DimSysDTypeCoincident, main, plane);
  if (AddBond(solver, DimSysDTypeConcentric, main, base)) return true;
  solver->SetStatus(ResultTypeNotSupported);
  return false;
}

bool GeometrySubtypeConstruction::MakeCirclePlane(Solver* solver, GeometryBase* base,
                                                  GeometryBase*& main, Geometries&) {
  Vec centre;
  Dir axis;
  // Circles only, in line with ChooseMaker, which offers no plane for an ellipse.
  if (!IsOfType(base, {DimSysGTypeCircle}) || !base->GetLocation(centre, false) ||
      !base->GetAxis(axis, false)) {
    return false;
  }
  main = Added(GPlane::Create(solver->GetDimSys(), centre, axis, base->GetXform()),
               GeometryPurposeConstructionPlane);
  // The plane is the result itself here, so both its solver node and its bond to the circle are
  // required, unlike in MakeCircleCentre, where it is only a help.
  if (main->DoesGaltorNodeExist() && AddBond(solver, DimSysDTypeCoincident, base, main)) {
    return true;
  }
  solver->SetStatus(ResultTypeNotSupported);
  return false;
}

bool GeometrySubtypeConstruction::MakeConeApex(Solver* solver, GeometryBase* base,
                                               GeometryBase*& main, Geometries& others) {
  Vec position;
  Dir axis;
  double radius = 0.0;
  double halfAngle = 0.0;
  if (!base->GetConeData(position, axis, radius, halfAngle, false)) return false;
  DimSys* dimSys = solver->GetDimSys();
  GLine* line = Added(GLine::Create(dimSys, position, axis, base->GetXform()), GeometryPurposeAxis);
  others.push_back(line);
  // The apex lies radius / tan(halfAngle) from the given position, against the axis, so the axis
  // is taken to point towards the wide end. With a radius of 10 and a tangent of 0.5 the point is
  // moved back by 20.
  const Vec apex = position - Vec(axis) * (radius / std::tan(halfAngle));
  main = Added(GPoint::Create(dimSys, apex, base->GetXform()));
  // The line is concentric with the cone, and the apex is tied both to the cone and to the line,
  // which keeps it on the axis as the cone changes.
  AddBond(solver, DimSysDTypeConcentric, line, base);
  AddBond(solver, DimSysDTypeCoincident, main, base);
  AddBond(solver, DimSysDTypeCoincident, main, line);
  return true;
}

bool GeometrySubtypeConstruction::MakeSphereCentre(Solver* solver, GeometryBase* base,
                                                   GeometryBase*& main, Geometries&) {
  Vec centre;
  // A sphere needs no helper geometry: the point is tied to it by one concentric bond and the list
  // of others stays empty.
  if (!IsOfType(base, {DimSysGTypeSphere}) || !base->GetLocation(centre, false)) return false;
  main = Added(GPoint::Create(solver->GetDimSys(), centre, base->GetXform()));
  AddBond(solver, DimSysDTypeConcentric, main, base);
  return true;
}

bool GeometrySubtypeConstruction::MakeTorusCentre(Solver* solver, GeometryBase* base,
                                                  GeometryBase*& main, Geometries& others) {
  GCircle* circle = nullptr;
  GPlane* plane = nullptr;
  if (!MakeTorusSpine(solver, base, circle, plane, others)) return false;
  Vec centre;
  // The plane was created at the centre of the torus, so its location gives the point without
  // reading the torus data again, in the same coordinates as the base.
  plane->GetLocation(centre, false);
  main = Added(GPoint::Create(solver->GetDimSys(), centre, base->GetXform()));
  AddBond(solver, DimSysDTypeCoincident, main, plane);
  AddBond(solver, DimSysDTypeConcentric, main, base);
  return true;
}

bool GeometrySubtypeConstruction::MakeTorusPlane(Solver* solver, GeometryBase* base,
                                                 GeometryBase*& main, Geometries& others) {
  GCircle* circle = nullptr;
  GPlane* plane = nullptr;
  // A list of its own, because MakeTorusSpine appends both circle and plane. The plane becomes the
  // main node, so only the circle may go on to the caller's others.
  Geometries spine;
  if (!MakeTorusSpine(solver, base, circle, plane, spine)) return false;
  main = plane;
  others.push_back(circle);
  return true;
}

}  // namespace ZELMOUNIT017
