// A value relation measures itself in a throw-away solver, in which it is the only driving item:
// one solve, then the value of a variable on its main bond. A distance whose geometries are not yet
// oriented as the distance needs is rejected when the solve had to move them, since the answer is
// then not the value of the model as it is.

#include <cmath>
#include <numbers>

#include "configure/framework/configure_options.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/core/solver_kernel.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/dim_sys_utils.h"
#include "solver/graph/equations.h"
#include "solver/graph/geometry.h"
#include "solver/graph/typed_bond.h"
#include "toolkit/plates.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

namespace {

// Turns the sense flag of a loop offset edge into the side on which the distance bond looks for
// its partner: true gives the positive half space, false the negative one.
DimSysHalfSpace HalfSpaceOf(bool sense) {
  return sense ? DimSysHalfSpacePositive : DimSysHalfSpaceNegative;
}

// Two types that both pass here, except a pair of lines, need no orientation for a distance.
// Planes, cylinders, cones and tori fall to the default and are tested by direction.
bool IsCurveType(DimSysGType type) {
  switch (type) {
    case DimSysGTypePoint:
    case DimSysGTypeLine:
    case DimSysGTypeCircle:
    case DimSysGTypeSplineCurve:
    case DimSysGTypeEllipse:
    case DimSysGTypeConic:
    case DimSysGTypeOffsetCurve:
      return true;
    default:
      return false;
  }
}

// The types whose direction is an axis that can be compared for parallelism. Points, planes and
// free curves are left out, so a pairing that relies on this test answers false for them.
bool IsAxialType(DimSysGType type) {
  return type == DimSysGTypeLine || type == DimSysGTypeCircle || type == DimSysGTypeCylinder ||
         type == DimSysGTypeTorus || type == DimSysGTypeCone;
}

// A plane at a cone's side: the angle between the plane's normal and the cone's axis makes the
// plane parallel to one of the cone's generators.
bool IsPlaneAlongConeSide(const GeometryBase* plane, const GeometryBase* cone) {
  // Both inputs have to deliver: a plane without a normal, or a cone that is a construction and
  // not a Geometry with a tag to query, gives false.
  Dir normal;
  const auto* coneEntity = dynamic_cast<const Geometry*>(cone);
  if (!plane->GetNormal(normal, /*inModelSpace=*/true) || !coneEntity) return false;
  const SLBUtils kernel;
  Dir axis;
  double halfAngle = 0.0;
  kernel.GetGeometryData(coneEntity->GetGeomTag(), {.direction = &axis, .halfAngle = &halfAngle});
  // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN,
  // hence the clamp. Theta is the tilt from the position at right angles to the axis: a normal at
  // 60 degrees to the axis gives -30 degrees.
  const double theta = std::acos(std::clamp(Vec(normal).Dot(axis), -1.0, 1.0)) - std::numbers::pi / 2;
  // Both signs are tested because the normal may point to either side. With a half angle of 30
  // degrees, normals at 60 and at 120 degrees to the axis give theta -30 and +30, and both match.
  return std::abs(theta + halfAngle) < AngularTolerance ||
         std::abs(theta - halfAngle) < AngularTolerance;
}

}  // namespace

// Runs in the solver set up for the measurement: build the main bond, hang a variable node on it,
// solve, check the orientation, then read the node. The return value tells whether the measurement
// ran through; value and valid are written as 0.0 and false first and only get their answer at the
// end. A null relation returns true before either output is touched.
bool Solver::MeasureRelationValueAndValidate(Relation* relation, double& value, bool& valid) {
  if (!relation) return true;
  value = 0.0;
  valid = false;
  DimSys* dimSys = GetDimSys();

  Bond* mainBond = nullptr;
  if (relation->IsLoopOffsetRelation()) {
    Relation::SensePair senses;
    // A loop offset has no single pair of references to bond, so one representative pair of edges
    // stands for the whole loop. No value is given to the bond, since the value is what is being
    // asked for.
    const Relation::ReferencePair edges = relation->GetLoopOffsetRepresentativePair(&senses);
    if (!edges.first || !edges.second) return false;
    Geometry* first = GetOrMakeGeometry(edges.first->GetRefDefPair(), true, false);
    Geometry* second = GetOrMakeGeometry(edges.second->GetRefDefPair(), true, false);
    TypedBond* bond =
        first && second ? TypedBond::Create(dimSys, DimSysDTypeDistance, {first, second}) : nullptr;
    if (!bond) return false;
    // The half spaces are set before the bond is added, so that it enters the system with its
    // sides already chosen. Index 0 and 1 follow the order of the geometries passed to Create.
    bond->SetHalfSpaceForGeom(0, HalfSpaceOf(senses.first));
    bond->SetHalfSpaceForGeom(1, HalfSpaceOf(senses.second));
    if (!bond->AddToGaltor()) return false;
    mainBond = bond;
  } else {
    if (Interaction* interaction = relation->GetInteraction()) {
      if (!interaction->GetUpdateManager()) interaction->CreateUpdateManager();
      UpdateManager* update = interaction->GetUpdateManager();
      if (!update || !update->GetConfigureManager()) {
        // Without a running configure manager there is no other solver to take the thickness faces
        // from, so they are gathered here. This comes before AddRelation, which builds the bonds.
        CollectThicknessFaces();
      } else if (interaction->GetConfigureOptions() &&
                 interaction->GetConfigureOptions()->GetConfigureAlgorithm() ==
                     ConfigureAlgorithm2) {
        if (Solver* solver = update->GetSolver(); solver && solver != this) {
          // Under this algorithm the update's own solver already holds the set, and it is copied
          // instead of gathered again. The test against this solver avoids a pointless
          // self-assignment.
          faceNormalPlanes_ = solver->faceNormalPlanes_;
        }
      }
    }
    ResultType result = ResultTypeOk;
    if (!AddRelation(relation, /*asRigidGroups=*/false, nullptr, &result)) return false;
    const std::vector<Bond*>* bonds = GetRelationBonds(relation);
    // A relation may own several bonds, some of which only support the main one. The first that
    // carries a value is measured; a relation with none cannot be measured and fails.
    mainBond = bonds ? DimSysUtils::FirstValueBond(*bonds) : nullptr;
    if (!mainBond) return false;
  }

  VNode* node = VNode::Create(dimSys, mainBond);
  if (!node || !node->AddToGaltor()) return false;
  // Registered under the relation, so that GetVNodeForRelation and GetVariableRelationValue find
  // this node and do not need another.
  relationValueNodes_[relation] = node;

  if (SolveSystem(/*isOperationStep=*/false) != SolvedStatusSolved) return false;

  const Bond::Geometries& geometries = mainBond->GetGeoms();
  const std::vector<ReferenceBase*>& references = relation->GetReferences();
  const RelationType type = relation->GetType();
  // Only a distance or offset between two references is checked. Other relation types, and
  // distances in which a centre takes part, accept the solved value without looking at directions.
  if (references.size() == 2 && geometries.size() >= 2 &&
      (type == RelationTypeDistance || type == RelationTypeOffset)) {
    const RelationSubtype first = relation->GetRelationSubtype(references[0]);
    const RelationSubtype second = relation->GetRelationSubtype(references[1]);
    DimSysGType firstType = DimSysGTypeSet, secondType = DimSysGTypeSet;
    if (first != RelationSubtypeCentre && second != RelationSubtypeCentre &&
        geometries[0]->GetGType(firstType) && geometries[1]->GetGType(secondType) &&
        !IsOrientationConsistentForDistance({geometries[0], geometries[1]}, firstType, secondType,
                                            first, second)) {
      for (GeometryBase* geometry : geometries) {
        // Every geometry of the bond is asked, not just the two compared above. One that reports a
        // non-zero result ends the measurement with value 0.0 and valid false.
        if (GetDimSysTransform(geometry, nullptr) != 0) return false;
      }
    }
  }

  value = dimSys->GetValue(node);
  valid = true;
  return true;
}

// Tells whether two geometries already stand to each other as a distance needs, for instance
// parallel for two planes. The subtypes matter because a distance between two boundaries sets
// other demands than one to an axis.
bool Solver::IsOrientationConsistentForDistance(const std::vector<GeometryBase*>& geometries,
                                                DimSysGType firstType, DimSysGType secondType,
                                                RelationSubtype firstSubtype,
                                                RelationSubtype secondSubtype) {
  if (geometries.size() < 2) return false;
  // Point and circle, or circle and spline, have a distance in whatever position they lie, so they
  // are accepted at once. Two lines are the exception and go on to the parallel test.
  if (IsCurveType(firstType) && IsCurveType(secondType) &&
      !(firstType == DimSysGTypeLine && secondType == DimSysGTypeLine)) {
    return true;
  }
  const GeometryBase* a = geometries[0];
  const GeometryBase* b = geometries[1];
  const bool bothBoundary =
      firstSubtype == RelationSubtypeBoundary && secondSubtype == RelationSubtypeBoundary;
  const bool parallel = a->IsParallel(b);
  const bool perpendicular = a->IsPerpendicular(b);
  // For pairings where the direction test only counts when an axis or other non-boundary part is
  // measured. With both sides on the boundary the answer is false even if the directions agree,
  // which sends the caller on to its check for movement.
  const auto unlessBoundary = [&](bool answer) { return !bothBoundary && answer; };

  switch (firstType) {
    case DimSysGTypePoint:
      return bothBoundary;
    case DimSysGTypeLine:
      if (secondType == DimSysGTypeLine) return parallel;
      if (secondType == DimSysGTypePlane) return perpendicular;
      return IsAxialType(secondType) && unlessBoundary(parallel);
    case DimSysGTypeCircle:
      if (secondType == DimSysGTypeCircle) return parallel;
      if (secondType == DimSysGTypePlane) return unlessBoundary(perpendicular);
      return IsAxialType(secondType) && unlessBoundary(parallel);
    case DimSysGTypePlane:
      switch (secondType) {
        case DimSysGTypeLine:
        case DimSysGTypeCylinder:
          return perpendicular;
        case DimSysGTypeCircle:
        case DimSysGTypeTorus:
          return unlessBoundary(perpendicular);
        case DimSysGTypePlane:
          return parallel;
        case DimSysGTypeCone:
          // Between boundaries the plane has to run along the cone's side; otherwise the cone's
          // axis counts and has to be perpendicular. The cone case below asks the same with the
          // arguments swapped, as the helper takes the plane first.
          return bothBoundary ? IsPlaneAlongConeSide(a, b) : perpendicular;
        default:
          return false;
      }
    case DimSysGTypeCylinder:
      if (secondType == DimSysGTypePlane) return perpendicular;
      if (secondType == DimSysGTypeCylinder) return parallel;
      return IsAxialType(secondType) && unlessBoundary(parallel);
    case DimSysGTypeCone:
      if (secondType == DimSysGTypePlane) {
        return bothBoundary ? IsPlaneAlongConeSide(b, a) : perpendicular;
      }
      return IsAxialType(secondType) && unlessBoundary(parallel);
    default:
      return false;
  }
}

// Adds to faceNormalPlanes_ without clearing it. The faces come from three sources: plates of the
// visible bodies, contour flanges and corners.
void Solver::CollectThicknessFaces() {
  if (!interaction_) return;
  const int version = interaction_->GetVersion();
  const SLBUtils& kernel = interaction_->GetSLBUtils();

  std::vector<ZELMOBody> bodies;
  interaction_->GetSeenBodies(bodies);
  for (const ZELMOBody& body : bodies) {
    std::vector<Tag> plates;
    body.FindPlatesById(version, /*identifier=*/0, &plates);
    for (Tag plate : plates) {
      // Flat plates are passed over: only a plate whose first layer is cylindrical, a bend,
      // contributes its border faces.
      if (ToolkitPlateFirstLayerFaceClass(version, plate) != EntityClass::kCylinder) continue;
      std::vector<Tag> borders;
      ToolkitPlateAskBorderFaces(version, plate, &borders);
      for (Tag face : borders) {
        // Border faces of a bend can be curved as well, and only the planar ones are entered.
        if (kernel.GetGeometryData(face) == EntityClass::kPlane) faceNormalPlanes_.insert(face);
      }
    }
  }
  for (const ContourFlange* flange : interaction_->GetContourFlanges()) {
    for (int column = 0; column < flange->GetColumnCount(); ++column) {
      std::vector<Tag> faces;
      flange->GetTopRowThicknessFaceTagsForColumn(column, faces);
      faceNormalPlanes_.insert(faces.begin(), faces.end());
    }
  }
  for (const Corner* corner : interaction_->GetCorners()) {
    std::vector<Tag> faces;
    corner->GetVariationalThicknessFaces(faces);
    faceNormalPlanes_.insert(faces.begin(), faces.end());
  }
}

}  // namespace ZELMOUNIT017
