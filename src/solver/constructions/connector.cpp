// A connector of a sheet-metal body in the solver: the geometry that stands for the joint, the
// bonds that hold a bend together, and its ties to the plates' layers, heal planes and a
// coordinate system placed on it.

#include "solver/constructions/connector.h"

#include <algorithm>
#include <cmath>

#include "configure/framework/configure_options.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "model/datums/coordinate_system.h"
#include "model/references/reference.h"
#include "model/sheet_metal/bend_construction.h"
#include "model/sheet_metal/plate_construction.h"
#include "session/interaction.h"
#include "solver/constructions/geometry_subtype_construction.h"
#include "solver/core/solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/geometry.h"
#include "solver/graph/late_geometry.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"
#include "toolkit/connectors.h"
#include "toolkit/plate_pairs.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {
namespace {

// Also used for edges: a line fills the position and direction. For a cylinder these describe its
// axis, and the radius stays zero where the geometry has none.
struct FaceSurface {
  EntityClass surfaceClass = EntityClass::kNone;
  Vec position;
  Dir direction;
  double radius = 0.0;
};

FaceSurface SurfaceOf(const SLBUtils& utils, Tag face) {
  FaceSurface surface;
  surface.surfaceClass = utils.GetGeometryData(
      face,
      {.position = &surface.position, .direction = &surface.direction, .radius = &surface.radius});
  return surface;
}

std::vector<Tag> LayerFaces(int version, Tag plate) {
  std::vector<Tag> faces;
  ToolkitPlateAskLayerFaces(version, plate, faces);
  return faces;
}

// Zero for null geometry, so callers can subtract radii without testing first.
double RadiusOf(const GeometryBase* geometry) {
  double radius = 0.0;
  if (geometry) geometry->GetRadius(radius);
  return radius;
}

}  // namespace

Connector* Connector::CreateConnector(Tag connector, Solver* solver, Interaction* interaction,
                                      Tag plateA, Tag plateB) {
  // Until it is released to the caller, the unique_ptr deletes the connector when a build fails.
  std::unique_ptr<Connector> made(new Connector(connector, solver));
  switch (interaction->GetConfigureOptions()->GetConfigureAlgorithm()) {
    case ConfigureAlgorithm1:
      if (!made->BuildForFirstAlgorithm(interaction, plateA, plateB)) return nullptr;
      break;
    case ConfigureAlgorithm2:
      if (!made->BuildForSecondAlgorithm(interaction, plateA, plateB)) return nullptr;
      break;
    // Under other algorithms the connector is returned without geometry of its own.
    default:
      break;
  }
  return made.release();
}

Connector::~Connector() = default;

bool Connector::AddSupports(GNode*) { return solver_->AddSupportsFromConnector(this); }

// ---- The builds

bool Connector::MakeOriginAndAxis(Interaction* interaction, bool labelled) {
  const ConnectorAxisType axisType = interaction->GetConnectorAxisType();
  FeatureMultipleBodyParameters& parameters =
      interaction->GetFeatureMultipleBodyParameters(connector_);
  ResultType result = ResultTypeOk;
  Vec axisPoint;
  Dir direction;
  ToolkitJointConnectorGeometry(parameters, connector_, axisType, axisPoint, direction, result,
                                /*allowFallback=*/true, &jointEntities_);
  if (result != ResultTypeOk) return false;
  // The origin comes from this second query; the axis point of the first one is not used.
  const Vec origin = ToolkitJointConnectorOrigin(parameters, connector_, axisType, result);
  if (result != ResultTypeOk) return false;
  DimSys* dimSys = solver_->GetDimSys();
  point_ = GPoint::Create(dimSys, origin);
  axis_ = GLine::Create(dimSys, origin, direction);
  if (labelled) {
    point_->SetInfoString("Origin for connector " + std::to_string(connector_));
    axis_->SetInfoString("Axis for connector " + std::to_string(connector_));
  }
  for (GeometryBase* geometry : {point_, axis_}) {
    geometry->AddUserPointer(this);
    geometry->AddToGaltor();
  }
  // The point and the axis share one set, which is why GetSet can reach it through the point
  // alone.
  Set* set = Set::Create(dimSys, /*addNow=*/true);
  set->AddGeometry(point_);
  set->AddGeometry(axis_);
  return true;
}

bool Connector::BuildForFirstAlgorithm(Interaction* interaction, Tag plateA, Tag plateB) {
  const int version = interaction->GetInterfaceVersion();
  // This algorithm handles flat plates only, judged by each plate's first layer face, and refuses
  // to build a second time.
  if (point_ || axis_ || innerCylinder_ ||
      ToolkitPlateFirstLayerFaceClass(version, plateA) != EntityClass::kPlane ||
      ToolkitPlateFirstLayerFaceClass(version, plateB) != EntityClass::kPlane) {
    return false;
  }
  return MakeOriginAndAxis(interaction, false);
}

bool Connector::BuildForSecondAlgorithm(Interaction* interaction, Tag plateA, Tag plateB) {
  if (point_ || axis_ || innerCylinder_) return false;
  const int version = interaction->GetInterfaceVersion();
  const SLBUtils& utils = interaction->GetSLBUtils();
  const std::vector<Tag> layersA = LayerFaces(version, plateA);
  const std::vector<Tag> layersB = LayerFaces(version, plateB);
  // One set for both plates, used below to pick out the bend's neighbours that are layer faces.
  std::set<Tag> layers(layersA.begin(), layersA.end());
  layers.insert(layersB.begin(), layersB.end());

  Tag inner = kNullTag;
  Tag outer = kNullTag;
  std::vector<Tag> bendFaces;
  ToolkitJointBendFaces(version, connector_, inner, outer, bendFaces);
  // One face alone is not a bend: the radius comparison reads the inner face, and the outer
  // cylinder needs the outer one.
  const bool hasBendFaces = inner != kNullTag && outer != kNullTag;
  const bool insideOffset =
      ToolkitJointAskAxisType(version, connector_) == GYX_joint_axis_inside_offset_c;
  const double jointRadius = ToolkitJointAskRadius(version, connector_);
  // Cylinders are made for flat plates only if the joint's radius is that of the inner bend face.
  // A joint radius of 3 with an inner face of radius 3 matches; with a face of radius 5 it does
  // not.
  const bool radiusMatch = interaction->GetAllowCallbackBendConstructions() && hasBendFaces &&
                           insideOffset &&
                           std::abs(jointRadius - SurfaceOf(utils, inner).radius) < LinearTolerance;
  const EntityClass classA = ToolkitPlateFirstLayerFaceClass(version, plateA);
  const EntityClass classB = ToolkitPlateFirstLayerFaceClass(version, plateB);
  // A cylindrical plate needs the inner cylinder even when the radii differ, but then no outer one
  // is made from the bend faces.
  const bool makeInner =
      radiusMatch ||
      ((classA == EntityClass::kCylinder || classB == EntityClass::kCylinder) && inner != kNullTag);

  auto lateCylinder = [this, &utils](Tag face) -> GeometryBase* {
    const FaceSurface surface = SurfaceOf(utils, face);
    LateGeometry* cylinder = LateGeometry::CreateLateCylinder(
        solver_->GetDimSys(), surface.position, surface.direction, surface.radius);
    // The solver has to know of the late geometry, and the connector is entered as its user.
    solver_->RegisterLateGeometry(cylinder);
    cylinder->AddToGaltor();
    cylinder->AddUser(this);
    return cylinder;
  };
  BendConstruction* bend = interaction->FindBendConstruction(connector_);
  // Geometry supplied by a bend construction takes precedence over a cylinder made from the bend
  // face, separately for inner and outer.
  if (bend && bend->GetInnerGeometry()) {
    innerCylinder_ = solver_->GetOrMakeGeometry(bend->GetInnerGeometry());
    if (innerCylinder_) innerCylinder_->AddToGaltor();
  } else if (makeInner) {
    innerCylinder_ = lateCylinder(inner);
  }
  if (bend && bend->GetOuterGeometry()) {
    outerCylinder_ = solver_->GetOrMakeGeometry(bend->GetOuterGeometry());
    if (outerCylinder_) outerCylinder_->AddToGaltor();
  } else if (radiusMatch) {
    outerCylinder_ = lateCylinder(outer);
  }

  if (innerCylinder_ || outerCylinder_) {
    ToolkitJointBendFaces(version, connector_, inner, outer, bendFaces);
    // The outer face is preferred, as in MakeLayerFaceConstraintsForPlate, so the neighbours
    // gathered here touch the cylinder that is later bonded to them.
    const Tag bendFace = outerCylinder_ ? outer : inner;
    if (bendFace != kNullTag) {
      std::vector<Tag> adjacent;
      utils.FaceGetAdjacentFaces(bendFace, adjacent);
      for (Tag face : adjacent) {
        // Neighbours outside the two plates' layers, such as other faces next to the bend, take no
        // part in the bonds.
        if (layers.contains(face)) bendAdjacentLayerFaces_.push_back(face);
      }
    }
  }

  const bool planarA = classA == EntityClass::kPlane;
  const bool planarB = classB == EntityClass::kPlane;
  const bool cylindricalA = classA == EntityClass::kCylinder;
  const bool cylindricalB = classB == EntityClass::kCylinder;
  if (planarA && planarB) {
    if (!MakeOriginAndAxis(interaction, true)) return false;
    if ((innerCylinder_ || outerCylinder_) && insideOffset) {
      // With only an outer cylinder, the inner radius is worked out from the thickness: outer 5
      // less thickness 2 gives 3, which is then compared with the joint's radius.
      const double cylinderRadius =
          innerCylinder_ ? RadiusOf(innerCylinder_)
                         : RadiusOf(outerCylinder_) - ToolkitPlateAskThickness(version, plateA);
      updateAxisOffsetRequired_ = std::abs(jointRadius - cylinderRadius) < LinearTolerance;
    }
    return true;
  }
  // With a cylindrical plate no point or axis is made, so later steps rely on the cylinders or the
  // bendless plane.
  if ((planarA && cylindricalB) || (cylindricalA && planarB) || (cylindricalA && cylindricalB)) {
    if (hasBendFaces) {
      updateAxisOffsetRequired_ = true;
    } else if (!bendFaces.empty()) {
      MakeBendlessPlane(layersA, layersB);
    }
    return true;
  }
  // Plates of other surface classes are refused, and CreateConnector then returns null.
  return false;
}

void Connector::MakeBendlessPlane(const std::vector<Tag>& layerFacesA,
                                  const std::vector<Tag>& layerFacesB) {
  if (layerFacesA.empty() || layerFacesB.empty()) return;
  const SLBUtils& utils = solver_->GetInteraction()->GetSLBUtils();
  // The first layer face speaks for the whole plate.
  const FaceSurface a = SurfaceOf(utils, layerFacesA.front());
  const FaceSurface b = SurfaceOf(utils, layerFacesB.front());
  Vec point;
  Vec normal;
  if (a.surfaceClass == EntityClass::kCylinder && b.surfaceClass == EntityClass::kCylinder) {
    // Two cylinders on one axis fix no single plane, since any plane through the axis would do.
    if (AreLinesCoincident(a.position, a.direction, b.position, b.direction)) return;
    point = a.position;
    // The plane holds the first axis and points towards the second. With axes along z through (0,
    // 0, 0) and (4, 0, 0), z cross x gives the normal y, and the plane y = 0 holds both.
    normal = Vec(a.direction).Cross(Vec(Dir(b.position - a.position)));
  } else if (a.surfaceClass == EntityClass::kCylinder || b.surfaceClass == EntityClass::kCylinder) {
    const FaceSurface& cylinder = a.surfaceClass == EntityClass::kCylinder ? a : b;
    const FaceSurface& plane = a.surfaceClass == EntityClass::kCylinder ? b : a;
    if (plane.surfaceClass != EntityClass::kPlane) return;
    point = cylinder.position;
    // The plane holds the cylinder's axis and stands square to the flat plate. An axis along z and
    // a plate normal along y give a normal along x.
    normal = Vec(cylinder.direction).Cross(Vec(plane.direction));
  } else {
    return;
  }
  // Parallel input vectors give a zero product, which has no direction to make a plane from.
  if (normal.IsZero()) return;
  bendlessPlane_ = solver_->MakeConstructionGeometryFromDefinition(
      nullptr, EntityClass::kPlane, point, Dir(normal), 0.0, 0.0, 0.0, true);
  if (bendlessPlane_) bendlessPlane_->AddUserPointer(this);
}

// ---- The bonds

void Connector::MakeBendCylinderConstraints() {
  // With a single cylinder there is nothing to hold together.
  if (!innerCylinder_ || !outerCylinder_) return;
  if (!solver_->ConnectorHasOffsetFaces(this)) {
    // Keeps the wall between the cylinders at its present size: radii 5 and 3 give a distance of
    // 2. Offset faces are left to the solver's own construction instead, which takes the place of
    // this fixed value.
    TypedBond* distance = TypedBond::Create(solver_->GetDimSys(), DimSysDTypeDistance,
                                            {innerCylinder_, outerCylinder_},
                                            RadiusOf(outerCylinder_) - RadiusOf(innerCylinder_));
    if (distance) solver_->AddBondToGLR(distance);
  } else {
    solver_->AddConnectorOffsetConstruction(this);
  }
  // Needed in both cases, since the distance or offset is added alongside a common axis.
  TypedBond* concentric = TypedBond::Create(solver_->GetDimSys(), DimSysDTypeConcentric,
                                            {innerCylinder_, outerCylinder_});
  if (concentric) solver_->AddBondToGLR(concentric);
}

void Connector::MakeCoordinateSystemConstruction(CoordinateSystem* coordinateSystem, Tag plateA,
                                                 Tag plateB) {
  // The flag is set only at the end, so a call that returns early for want of a reference or node
  // can be repeated later.
  if (csysConstructionDone_) return;
  Reference* xAxis = coordinateSystem->GetXAxis();
  Reference* origin = coordinateSystem->GetOrigin();
  if (!xAxis || !origin) return;
  // The axis and the origin are grouped so that the bonds below, which hold only the axis, carry
  // the origin along.
  solver_->MakeRigidGroup(std::vector<Reference*>{xAxis, origin}, nullptr);
  GeometryBase* xNode = solver_->GetOrMakeGeometry(xAxis);
  if (!xNode) return;
  xNode->AddToGaltor();
  auto bond = [this, xNode](DimSysDType type, GeometryBase* other) {
    if (TypedBond* made = TypedBond::Create(solver_->GetDimSys(), type, {xNode, other})) {
      solver_->AddBondToGLR(made);
    }
  };
  // The connector's own axis is the first choice, then the inner cylinder. Only without either are
  // the plates' layer faces searched.
  if (axis_) {
    bond(DimSysDTypeCoincident, axis_);
  } else if (innerCylinder_) {
    bond(DimSysDTypeConcentric, innerCylinder_);
  } else {
    Vec location;
    Dir direction;
    coordinateSystem->GetOriginVec(location);
    coordinateSystem->GetXAxisDir(direction);
    Interaction* interaction = solver_->GetInteraction();
    const SLBUtils& utils = interaction->GetSLBUtils();
    const int version = interaction->GetInterfaceVersion();
    for (Tag plate : {plateA, plateB}) {
      const EntityClass plateClass = ToolkitPlateFirstLayerFaceClass(version, plate);
      for (Tag face : LayerFaces(version, plate)) {
        const FaceSurface surface = SurfaceOf(utils, face);
        // On a flat plate the axis must lie in the face; on a cylindrical one it must run one
        // radius from the cylinder's axis, so a radius of 3 asks for a distance of 3. The class of
        // the first layer face is applied to all faces of the plate.
        const bool onFace =
            (plateClass == EntityClass::kPlane &&
             IsLineInPlane(location, direction, surface.position, surface.direction)) ||
            (plateClass == EntityClass::kCylinder &&
             AreLinesAtDistance(location, direction, surface.position, surface.direction,
                                surface.radius));
        if (!onFace) continue;
        if (Geometry* node = solver_->GetOrMakeGeometry({face, nullptr}, true, false)) {
          bond(DimSysDTypeCoincident, node);
        }
      }
    }
  }
  // Also set when no face matched or a bond could not be made, so the search is not repeated.
  csysConstructionDone_ = true;
}

void Connector::MakeLayerFaceConstraintsForPlate(Interaction* interaction, Tag plate,
                                                 EntityClass plateClass,
                                                 const std::set<Tag>& layerFaces) {
  // The order of preference has to agree with the build, which gathered the neighbours of the
  // outer face when there was an outer cylinder.
  GeometryBase* cylinder = outerCylinder_ ? outerCylinder_ : innerCylinder_;
  if (!cylinder) return;
  for (Tag face : bendAdjacentLayerFaces_) {
    // The list holds neighbours from both plates; only those of the plate at hand are bonded here.
    if (!layerFaces.contains(face)) continue;
    Geometry* node = solver_->GetOrMakeGeometry({face, nullptr}, true, false);
    if (!node) continue;
    node->AddToGaltor();
    // The class is that of the plate. For others the node is still added to the Galtor but gets no
    // bonds.
    if (plateClass != EntityClass::kPlane && plateClass != EntityClass::kCylinder) continue;
    // Each face gets two bonds: tangent to the cylinder, plus perpendicular for a flat plate or
    // parallel for a cylindrical one.
    for (DimSysDType type :
         {DimSysDTypeTangent,
          plateClass == EntityClass::kPlane ? DimSysDTypePerpendicular : DimSysDTypeParallel}) {
      if (TypedBond* bond = TypedBond::Create(solver_->GetDimSys(), type, {node, cylinder})) {
        solver_->AddBondToGLR(bond);
      }
    }
  }
  PlateConstruction* construction = interaction->FindPlateConstruction(plate);
  Reference* healPlane = construction ? construction->GetHealPlane(connector_) : nullptr;
  if (healPlane) MakeHealPlaneAxisCoincidentConstraint(plate, healPlane);
}

void Connector::MakeHealPlaneAxisCoincidentConstraint(Tag plate, Reference* healPlane) {
  // One bond per plate, so repeated calls add nothing.
  if (healPlaneBonds_.contains(plate)) return;
  // Either cylinder would do for its axis; the inner one is taken first, unlike for the layer
  // faces.
  GeometryBase* cylinder = innerCylinder_ ? innerCylinder_ : outerCylinder_;
  if (!cylinder) return;
  GeometryBase* plane = solver_->GetOrMakeGeometry(healPlane);
  if (!plane) return;
  plane->AddToGaltor();
  TypedBond* bond =
      TypedBond::Create(solver_->GetDimSys(), DimSysDTypeCoincident, {cylinder, plane});
  if (!bond) return;
  // Index 0 is the cylinder, by its place in the list above. The bond then puts the cylinder's
  // axis, not its surface, on the heal plane.
  bond->SetDimToComponentForGeom(0, DimSysDimensionToAxis);
  solver_->AddBondToGLR(bond);
  // Recorded only once the bond exists, so a failed attempt can be made again.
  healPlaneBonds_[plate] = bond;
}

void Connector::MakeBendlessConnectorConstraintsForPlates(Interaction* interaction, Tag plateA,
                                                          Tag plateB) {
  const int version = interaction->GetInterfaceVersion();
  const SLBUtils& utils = interaction->GetSLBUtils();
  const std::vector<Tag> layersA = LayerFaces(version, plateA);
  const std::vector<Tag> layersB = LayerFaces(version, plateB);
  const std::set<Tag> inB(layersB.begin(), layersB.end());
  for (Tag face : layersA) {
    std::vector<Tag> adjacent;
    utils.FaceGetAdjacentFaces(face, adjacent);
    for (Tag other : adjacent) {
      // Only faces that touch across the joint are tied, one from each plate; neighbours within
      // plate A are passed over.
      if (!inB.contains(other)) continue;
      Geometry* node = solver_->GetOrMakeGeometry({face, nullptr}, true, false);
      Geometry* otherNode = solver_->GetOrMakeGeometry({other, nullptr}, true, false);
      if (!node || !otherNode) continue;
      node->AddToGaltor();
      otherNode->AddToGaltor();
      solver_->AddTopologicalTangency(node, other, false, nullptr);
    }
  }
  // What follows ties the bendless plane, so without one only the tangencies are made and no
  // thickness edges are collected.
  if (!bendlessPlane_) return;
  auto bond = [this](DimSysDType type, GeometryBase* other) {
    if (!other) return;
    if (TypedBond* made = TypedBond::Create(solver_->GetDimSys(), type, {bendlessPlane_, other})) {
      solver_->AddBondToGLR(made);
    }
  };
  for (Tag plate : {plateA, plateB}) {
    PlateConstruction* construction = interaction->FindPlateConstruction(plate);
    Reference* healPlane = construction ? construction->GetHealPlane(connector_) : nullptr;
    if (healPlane) bond(DimSysDTypeCoincident, solver_->GetOrMakeGeometry(healPlane));
  }
  const bool planarA = !layersA.empty() && utils.IsPlanarFace(layersA.front());
  const bool planarB = !layersB.empty() && utils.IsPlanarFace(layersB.front());
  if (planarA || planarB) {
    // A single perpendicular bond is made even if both plates are flat, with plate A taking
    // precedence.
    const Tag face = planarA ? layersA.front() : layersB.front();
    bond(DimSysDTypePerpendicular, solver_->GetOrMakeGeometry({face, nullptr}, true, false));
  }
  for (const std::vector<Tag>* layers : {&layersA, &layersB}) {
    if (layers->empty() || !utils.IsCylindricalFace(layers->front())) continue;
    std::vector<GeometryBase*> axis;
    // The bendless plane was built through the axis of a cylindrical plate; this bond keeps it
    // there during the solve.
    if (solver_->GetOrMakeConstructionGeometry(GeometrySubtype::kAxis, {layers->front(), nullptr},
                                               axis) &&
        !axis.empty()) {
      bond(DimSysDTypeCoincident, axis.front());
    }
  }
  CollectThicknessFaceEdgesToReplace(interaction, plateA, plateB);
}

// The straight edges of plate A's planar border faces that a coplanar border face of plate B
// continues: the update rebuilds those faces across the joint.
void Connector::CollectThicknessFaceEdgesToReplace(Interaction* interaction, Tag plateA,
                                                   Tag plateB) {
  const int version = interaction->GetInterfaceVersion();
  const SLBUtils& utils = interaction->GetSLBUtils();
  std::vector<Tag> bordersA;
  std::vector<Tag> bordersB;
  ToolkitPlateAskBorderFaces(version, plateA, &bordersA);
  ToolkitPlateAskBorderFaces(version, plateB, &bordersB);
  const std::set<Tag> inB(bordersB.begin(), bordersB.end());
  std::set<Tag> met;
  for (Tag border : bordersA) {
    if (!utils.IsPlanarFace(border)) continue;
    const FaceSurface plane = SurfaceOf(utils, border);
    std::vector<Tag> edges;
    utils.FaceGetEdges(border, edges);
    for (Tag edge : edges) {
      // An edge shared by two planar borders of plate A is looked at once, under the border that
      // comes first.
      if (!met.insert(edge).second) continue;
      const FaceSurface line = SurfaceOf(utils, edge);
      if (line.surfaceClass != EntityClass::kLine) continue;
      std::vector<Tag> faces;
      utils.EdgeGetFaces(edge, faces);
      for (Tag face : faces) {
        if (!inB.contains(face) || !utils.IsPlanarFace(face)) continue;
        const FaceSurface other = SurfaceOf(utils, face);
        // Being next to a border of plate B is not enough: that face must also continue the same
        // plane, or the edge is a real corner.
        if (ArePlanesCoincident(plane.position, plane.direction, other.position, other.direction) &&
            IsLineInPlane(line.position, line.direction, other.position, other.direction)) {
          thicknessFaceEdgesToReplace_[border].push_back(edge);
          // One matching face is enough; going on could list the edge twice under the same border.
          break;
        }
      }
    }
  }
}

// ---- After the solve

bool Connector::GetSolvedBendRadius(Interaction* interaction, double& radius) const {
  // The radius is written even when the answer is false, so the return value must be checked as
  // well. It is zero if no axis offset update is required.
  radius = 0.0;
  if (!updateAxisOffsetRequired_) return false;
  GeometryBase* cylinder = innerCylinder_ ? innerCylinder_ : outerCylinder_;
  // True with a radius of zero: an update is required, but there is no cylinder to take a radius
  // from.
  if (!cylinder) return true;
  double solved = RadiusOf(cylinder);
  bool answer = true;
  // Without a frustum tag, the change comes from the Galtor and is added to the starting radius: 3
  // with a change of 0.5 gives 3.5. If no change is reported, the starting radius is used and the
  // answer is false.
  if (cylinder->GetFrustumGeomTag() == kNullTag) {
    bool changed = false;
    TransformMatrix transform;
    double first = 0.0;
    double second = 0.0;
    if (cylinder->GetGaltorChange(changed, transform, first, second) && changed) {
      solved += first;
    } else {
      answer = false;
    }
  }
  if (cylinder == innerCylinder_) {
    radius = solved;
    return answer;
  }
  const int version = interaction->GetInterfaceVersion();
  Tag plateA = kNullTag;
  Tag plateB = kNullTag;
  ToolkitJointAskPlates(version, connector_, &plateA, &plateB);
  if (plateA == kNullTag && plateB == kNullTag) return false;
  // The outer cylinder lies one thickness beyond the bend radius, so 5 with a thickness of 2 gives
  // 3. Plate A's thickness is used, or plate B's when there is no plate A.
  radius = solved - ToolkitPlateAskThickness(version, plateA != kNullTag ? plateA : plateB);
  return answer;
}

bool Connector::IsValidNeutralFactor(double value) {
  // Accepts 0 to 1 with both ends included, and values outside that equal an end within tolerance.
  return (value <= 1.0 || IsLinearEqual(value, 1.0)) && (value >= 0.0 || IsLinearEqual(value, 0.0));
}

GeometryBase* Connector::GetDefinedGeometry() const {
  // The axis exists for flat plates, so the other two serve joints with a cylindrical plate. The
  // outer cylinder is not offered, and the result may be null.
  if (axis_) return axis_;
  return innerCylinder_ ? innerCylinder_ : bendlessPlane_;
}

// Null for a connector built without an origin, such as one between cylindrical plates.
Set* Connector::GetSet() const { return point_ ? point_->GetSet() : nullptr; }

bool Connector::BothPlatesPlanar(int version) const {
  Tag plateA = kNullTag;
  Tag plateB = kNullTag;
  ToolkitJointAskPlates(version, connector_, &plateA, &plateB);
  return ToolkitPlateFirstLayerFaceClass(version, plateA) == EntityClass::kPlane &&
         ToolkitPlateFirstLayerFaceClass(version, plateB) == EntityClass::kPlane;
}

TypedBond* Connector::GetHealPlaneAxisCoincidentConstraintForPlate(Tag plate) const {
  const auto found = healPlaneBonds_.find(plate);
  // Null until a bond has been made for this plate.
  return found == healPlaneBonds_.end() ? nullptr : found->second;
}

}  // namespace ZELMOUNIT017
