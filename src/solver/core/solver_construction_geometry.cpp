// Geometry that no entity of the model carries: the planes of profiles and their copies inside
// rigid sets, nodes that stand for equivalence classes, points at the defining positions of
// surfaces, the centre of a scale, the plane of a section; and copies of nodes under a transform.

#include <cinttypes>
#include <cstdio>

#include "configure/algorithm2/configure_callback_handler.h"
#include "foundation/kernel_entity_text.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/parts/profile.h"
#include "model/references/instance.h"
#include "session/interaction.h"
#include "solver/constructions/connector.h"
#include "solver/constructions/offset_construction.h"
#include "solver/core/solver.h"
#include "solver/core/solver_kernel.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"
#include "solver/graph/user_curve_data.h"
#include "solver/operations/solver_operation.h"
#include "zelmo/enum_names.h"

namespace ZELMOUNIT017 {

namespace {

// Text beyond 255 characters is cut off, since the buffer also holds the terminator. The values go
// through C varargs, so each must match its format specifier, and a std::string has to be passed
// as c_str().
template <typename... Values>
std::string Format(const char* format, Values... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// Null passes straight through, so callers can hand over the result of a Create call unchecked.
// Whether the node could be added is not reported.
GeometryBase* AddedIf(GeometryBase* geometry, bool add) {
  if (geometry && add) geometry->AddToGaltor();
  return geometry;
}

}  // namespace

// One parameter list serves all the classes, and each class reads only its own part: radius is the
// larger radius of a torus or an ellipse, halfAngle matters to cones alone, and a sphere or a
// point ignores the direction. Position and direction are passed on unchanged beside the
// instance's transform. A class that is not listed gives null and creates nothing.
GeometryBase* Solver::MakeConstructionGeometryFromDefinition(
    Instance* instance, EntityClass entityClass, const Vec& position, const Dir& direction,
    double radius, double halfAngle, double minorRadius, bool addToSolver, const Dir* majorAxis) {
  DimSys* dimSys = GetDimSys();
  const Xform* transform = instance ? &instance->GetXform() : nullptr;
  GeometryBase* geometry = nullptr;
  switch (entityClass) {
    case EntityClass::kPlane:
      geometry = GPlane::Create(dimSys, position, direction, transform);
      break;
    case EntityClass::kCylinder:
      geometry = GCylinder::Create(dimSys, position, direction, radius, transform);
      break;
    case EntityClass::kCone:
      geometry = GCone::Create(dimSys, position, direction, radius, halfAngle, transform);
      break;
    case EntityClass::kSphere:
      geometry = GSphere::Create(dimSys, position, radius, transform);
      break;
    case EntityClass::kTorus:
      geometry = GTorus::Create(dimSys, position, direction, radius, minorRadius, transform);
      break;
    case EntityClass::kLine:
      geometry = GLine::Create(dimSys, position, direction, transform);
      break;
    case EntityClass::kCircle:
      geometry = GCircle::Create(dimSys, position, radius, direction, transform);
      break;
    case EntityClass::kEllipse:
      // The ellipse alone needs the major axis, so a missing one is refused here before it would
      // be dereferenced.
      if (!majorAxis) return nullptr;
      geometry =
          GEllipse::Create(dimSys, position, radius, minorRadius, direction, *majorAxis, transform);
      break;
    case EntityClass::kPoint:
      geometry = GPoint::Create(dimSys, position, transform);
      break;
    default:
      return nullptr;
  }
  // With addToSolver false the geometry has been created but not added; adding it is then up to
  // the caller.
  return AddedIf(geometry, addToSolver);
}

// Point is emptied first, so it is null whenever the result is false. Only analytic surfaces are
// accepted, as the class that the kernel reports decides whether the position is used.
bool Solver::MakeConstructionPointAtSurfacePosition(Tag entity, GeometryBase*& point) {
  point = nullptr;
  // A named local rather than a temporary, so that a reference handed back to it stays valid for
  // the query below.
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  Vec position;
  if (!IsAnalyticSurfaceClass(kernel.GetGeometryData(entity, {.position = &position}))) {
    return false;
  }
  point = GPoint::Create(GetDimSys(), position);
  if (!point) return false;
  point->SetInfoString("");
  point->AddToGaltor();
  return true;
}

// Made once and then returned from scaleCentre_, before the operation is looked at again. A first
// call outside a drag of the scale value gives null and stores nothing, so a later call can still
// create the centre.
GeometryBase* Solver::GetOrMakeScaleCentre() {
  if (scaleCentre_) return static_cast<GeometryBase*>(scaleCentre_);
  SolverOperation* operation = interaction_ ? interaction_->GetOperation() : nullptr;
  if (!operation || operation->GetType() != OperationTypeDragScaleValue) return nullptr;
  // Must come before the point is created, which reads scaleCentrePosition_.
  RecordScaleCentreFromOperation();
  GPoint* centre = GPoint::Create(GetDimSys(), scaleCentrePosition_);
  if (!centre) return nullptr;
  centre->SetInfoString("Scale centre of the operation");
  centre->AddToGaltor();
  centre->Fix(true);
  scaleCentre_ = centre;
  return centre;
}

// A lookup only: null means that no plane is recorded for this pair, and none is made.
GeometryBase* Solver::FindPlaneForGeneralCornerRowConnectors(
    const std::pair<Tag, Tag>& connectors) const {
  const auto at = generalCornerRowPlanes_.find(connectors);
  return at == generalCornerRowPlanes_.end() ? nullptr : at->second;
}

// As above, an edge without a recorded line gives null and creates nothing.
GeometryBase* Solver::FindConstructionLineForBendEndCapIntersectionEdge(Tag edge) const {
  const auto at = bendEndCapLines_.find(edge);
  return at == bendEndCapLines_.end() ? nullptr : at->second;
}

// ---- Profiles

GeometryBase* Solver::GetOrMakeProfilePlane(Profile* profile) {
  // One plane per profile: later calls return the stored node, with the position and normal it was
  // created from, and do not read the profile again.
  if (const auto at = profilePlanes_.find(profile); at != profilePlanes_.end()) return at->second;
  GPlane* plane =
      GPlane::Create(GetDimSys(), profile->GetPlanePosition(), profile->GetPlaneNormal());
  if (!plane) return nullptr;
  // Stored before the attempt to add it. A plane that could not be added is therefore returned
  // again later, which is why CopyProfilePlaneIntoSet asks whether its node exists.
  profilePlanes_[profile] = plane;
  plane->SetGeometryPurpose(GeometryPurposeConstructionPlane);
  if (plane->AddToGaltor()) {
    plane->Fix(true);
    plane->SetInfoString(Format("Profile Plane (%d)[%d]", profile->GetTag(), profile->GetId()));
  }
  return plane;
}

// Gives the set its own plane for the profile and ties it to the fixed original with a coincident
// bond. The copy itself is not fixed, so it is the bond that relates the set's position to the
// profile.
void Solver::CopyProfilePlaneIntoSet(Set* set, Profile* profile) {
  GeometryBase* plane = GetOrMakeProfilePlane(profile);
  if (!plane || !plane->DoesGaltorNodeExist()) return;
  // The key allows one copy per set and profile: set 3 and profile tag 57 give {3, 57}. The test
  // has to come before the creation, or a second call would put another plane and bond into the
  // graph.
  const std::pair key{static_cast<int>(set->GetCreationId()), profile->GetTag()};
  if (profilePlaneCopies_.contains(key)) return;

  GPlane* copy =
      GPlane::Create(GetDimSys(), profile->GetPlanePosition(), profile->GetPlaneNormal());
  if (!copy) return;
  copy->AddToGaltor();
  copy->SetInfoString(Format("Copy of Profile plane (%d)[%d] for Set %" PRIxPTR, profile->GetTag(),
                             profile->GetId(), reinterpret_cast<std::uintptr_t>(set)));
  set->AddGeometry(copy);
  // The bond is kept under the profile, so copies in several sets collect in one list.
  if (TypedBond* bond = TypedBond::Create(GetDimSys(), DimSysDTypeCoincident, {plane, copy})) {
    bond->AddToGaltor();
    profileBonds_[profile].push_back(bond);
  }
  // Recorded even when no bond could be created, so the copy is not made a second time.
  profilePlaneCopies_[key] = copy;
}

// ---- Equivalence classes

GeometryBase* Solver::MakeEquivalenceClassProxyGeometry(EquivalenceClass* equivalenceClass) {
  // Everything starts at zero because the class fills in the values through these pointers, and
  // one without a radius may have none to give. The returned entity class then decides which of
  // them are read.
  Vec position;
  Dir direction, majorAxis;
  double radius = 0.0, halfAngle = 0.0, minorRadius = 0.0;
  const EntityClass entityClass =
      equivalenceClass->GetGeometryDefinition({.geometry = {.position = &position,
                                                            .direction = &direction,
                                                            .radius = &radius,
                                                            .halfAngle = &halfAngle,
                                                            .minorRadius = &minorRadius,
                                                            .referenceDirection = &majorAxis}});
  // No instance is given, so the definition is used without a transform. The major axis is always
  // passed, so an ellipse is not refused for lack of one.
  GeometryBase* geometry = MakeConstructionGeometryFromDefinition(
      nullptr, entityClass, position, direction, radius, halfAngle, minorRadius,
      /*addToSolver=*/true, &majorAxis);
  if (!geometry) return nullptr;
  // The name can be null for a value without text, and null must not reach %s; the label then has
  // an empty type.
  const char* type = ZELMO::EnumToString(equivalenceClass->GetType());
  geometry->SetInfoString(Format("Proxy geometry for EC: %s (%d)[%d]", type ? type : "",
                                 equivalenceClass->GetTag(), equivalenceClass->GetId()));
  return geometry;
}

// ---- Sections

GeometryBase* Solver::CreateSectionPlaneConstructionGeometry(const RefDefPair& plane,
                                                             Instance* target) {
  // The face is created as a node if it has none yet, so this call can add to the graph even when
  // it returns null afterwards.
  Geometry* face = GetOrMakeGeometry(plane, /*addOffsetConstruction=*/true,
                                     /*acceptAnyClass=*/false);
  if (!face) return nullptr;
  Vec location;
  Dir normal;
  if (!face->GetLocation(location, /*inModelSpace=*/true) ||
      !face->GetNormal(normal, /*inModelSpace=*/true)) {
    return nullptr;
  }
  // Into the frame of the target's part. A face of an instance is read in model space already,
  // so the same mapping serves both.
  const Xform toPart = target ? target->GetXform().Inverse() : Xform();
  // The plane is only created: it is neither added to the system nor fixed here, and the caller
  // has to do so if it is needed there.
  return GPlane::Create(GetDimSys(), toPart.TransformedPoint(location),
                        toPart.TransformDirection(normal));
}

// ---- Copies

bool Solver::ConstructGeometryCopy(GeometryBase* source, GeometryBase*& copy,
                                   const Xform* transform) {
  // The result tells whether the type can be copied, not whether a copy was made. If the source's
  // data cannot be read, the result is still true and copy stays null, so callers must test the
  // pointer as well.
  copy = nullptr;
  DimSysGType type = DimSysGTypeSet;
  if (!source || !source->GetGType(type)) return false;
  DimSys* dimSys = GetDimSys();
  // The data is read in the source's own frame, changed by the given transform there, and placed
  // with the source's transform again. If that shifts by 10 in x and the given one by 5, a local
  // point at x = 1 is copied to local x = 6, which is 16 in model space.
  const Xform* own = source->GetXform();
  // Without a transform the values pass through unchanged. Radii and angles are never mapped, so
  // the sizes of the copy are those of the source even under a transform that scales.
  const auto point = [&](Vec p) { return transform ? transform->TransformedPoint(p) : p; };
  const auto direction = [&](Dir d) { return transform ? transform->TransformDirection(d) : d; };

  Vec location;
  Dir axis, major;
  double radius = 0.0, minor = 0.0, halfAngle = 0.0;
  switch (type) {
    case DimSysGTypePoint:
      if (source->GetLocation(location, false)) copy = GPoint::Create(dimSys, point(location), own);
      break;
    case DimSysGTypeLine:
      if (source->GetLocation(location, false) && source->GetDirection(axis, false)) {
        copy = GLine::Create(dimSys, point(location), direction(axis), own);
      }
      break;
    case DimSysGTypeCircle:
      if (source->GetLocation(location, false) && source->GetAxis(axis, false) &&
          source->GetRadius(radius)) {
        copy = GCircle::Create(dimSys, point(location), radius, direction(axis), own);
      }
      break;
    case DimSysGTypePlane:
      if (source->GetLocation(location, false) && source->GetNormal(axis, false)) {
        copy = GPlane::Create(dimSys, point(location), direction(axis), own);
      }
      break;
    case DimSysGTypeCylinder:
      if (source->GetLocation(location, false) && source->GetAxis(axis, false) &&
          source->GetRadius(radius)) {
        copy = GCylinder::Create(dimSys, point(location), direction(axis), radius, own);
      }
      break;
    case DimSysGTypeSphere:
      if (source->GetLocation(location, false) && source->GetRadius(radius)) {
        copy = GSphere::Create(dimSys, point(location), radius, own);
      }
      break;
    case DimSysGTypeTorus:
      if (source->GetTorusData(location, axis, radius, minor, false)) {
        copy = GTorus::Create(dimSys, point(location), direction(axis), radius, minor, own);
      }
      break;
    case DimSysGTypeCone:
      if (source->GetConeData(location, axis, radius, halfAngle, false)) {
        copy = GCone::Create(dimSys, point(location), direction(axis), radius, halfAngle, own);
      }
      break;
    case DimSysGTypeEllipse:
      // Both the axis and the major direction go through the transform, so that the ellipse keeps
      // its orientation within its plane.
      if (source->GetEllipseData(location, axis, major, radius, minor, false)) {
        copy = GEllipse::Create(dimSys, point(location), radius, minor, direction(axis),
                                direction(major), own);
      }
      break;
    // Sets and other types without a case are refused before anything is created.
    default:
      return false;
  }
  if (copy) {
    copy->SetInfoString("");
    copy->AddToGaltor();
  }
  return true;
}

bool Solver::CollectAdditionalCurveDataForGeometry(Geometry* geometry) {
  // Outside a configure there is no handler to ask, which counts as success, just as for a null
  // geometry.
  if (!callbackHandler_ || !geometry) return true;
  DimSysGType type = DimSysGTypeSet;
  geometry->GetGType(type);
  // The handler is asked about the entity alone, without an instance.
  const RefDefPair curve{geometry->GetEntityTag(), nullptr};
  DimSysUserCurveData data;
  callbackHandler_->CollectAdditionalCurveData(curve, data);

  const std::string text = KernelEntityToString(curve.entity);
  const auto addPoints = [&](const DimSysUserCurveData::Points& points, const char* label) {
    // Each pair that the handler named becomes a node of the graph and is written back under its
    // index. A pair that yields no geometry is skipped, and its entry gets no node. The index also
    // goes into the label, as in "Control point #2 for" followed by the curve's text.
    for (const auto& [index, pair] : points) {
      Geometry* point = GetOrMakeGeometry(pair, /*addOffsetConstruction=*/true,
                                          /*acceptAnyClass=*/false);
      if (!point) continue;
      point->SetInfoString(Format(label, index, text.c_str()));
      point->AddToGaltor();
      data.SetPointGeom(pair, index, point);
    }
  };
  addPoints(data.GetControlPoints(), "Control point #%d for %s");
  addPoints(data.GetInterpolationPoints(), "Interpolation point #%d for %s");
  // Comes after both passes, so that the data handed to the curve already names the point nodes.
  geometry->SetUserCurveData(data);
  return true;
}

// A bend whose radius takes part in the operation keeps its two cylinders offset from each other
// as its first layer face is offset.
void Solver::AddConnectorOffsetConstruction(Connector* connector) {
  // The test for an empty list protects the front() call below. Only the first layer face is
  // looked up; if it has no offset construction, nothing is added.
  if (!connector || connector->GetBendAdjacentLayerFaces().empty()) return;
  OffsetConstruction* offset =
      FindOffsetConstruction(connector->GetBendAdjacentLayerFaces().front());
  // A cast of null gives null, so the single test below covers both a missing cylinder and one
  // that is not a Geometry.
  auto* inner = dynamic_cast<Geometry*>(connector->GetInnerCylinderGeometry());
  auto* outer = dynamic_cast<Geometry*>(connector->GetOuterCylinderGeometry());
  if (offset && inner && outer) offset->AddOffsetConstructionForGeometry(inner, outer, nullptr);
}

}  // namespace ZELMOUNIT017
