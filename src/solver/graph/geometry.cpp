// The node of a kernel entity: what it stands for, and how it enters the solver.

#include "solver/graph/geometry.h"

#include "finding/geometry_data.h"
#include "foundation/assertion.h"
#include "foundation/kernel_entity_text.h"
#include "kernel/slb_utils.h"
#include "model/references/instance.h"
#include "solver/graph/dim_sys.h"

namespace ZELMOUNIT017 {

// Sets these four values only. Anything set earlier, such as a normal or a minor radius, stays
// unless Reset is called first.
void SubstituteGeomProperties::SetCylinder(const Dir& newAxis, const Vec& newLocation,
                                           double newRadius) {
  entityClass = EntityClass::kCylinder;
  axis = newAxis;
  location = newLocation;
  radius = newRadius;
}

Geometry* Geometry::Create(DimSys* dimSys, const RefDefPair& entity, const Xform* transform,
                           const GeometryOptions& options) {
  // A substitute settles the matter before any class is looked up, so even the null tag passes
  // with one.
  const bool accepted =
      options.substitute ||
      (options.allowFrustumClasses ? GetValidFrustumGeomClassFromEntity(entity.entity)
                                   : FindConstrainableGeomClassFromEntity(entity.entity));
  return accepted ? new Geometry(dimSys, entity, transform, options) : nullptr;
}

Geometry::Geometry(DimSys* dimSys, const RefDefPair& entity, const Xform* transform,
                   const GeometryOptions& options)
    : GeometryBase(dimSys, transform),
      entity_(entity),
      faceOrientation_(options.faceOrientation),
      offsetBase_(options.offsetBase) {
  // The null tag is kept out of the set, so a node made without an entity starts with no
  // equivalents.
  if (entity.entity != kNullTag) equivalentEntities_.insert(entity.entity);
  if (options.substitute)
    substitute_ = std::make_unique<SubstituteGeomProperties>(*options.substitute);
}

// ---- In the solver

bool Geometry::AddToGaltor() {
  if (NeedsAdding()) CompleteAdd(AddByKind());
  return DoesGaltorNodeExist();
}

// Two classes are at work here. The substitute's class, where there is one, decides only whether
// the node goes in as a spline surface; the switch goes by the kernel's class. A kernel B-surface
// with a substitute cylinder therefore skips the first branch, matches no case and ends in
// AddGeometry. A null result means that the shape could not be read or that the solver did not
// take it.
void* Geometry::AddByKind() {
  DimSys* dimSys = GetDimSys();
  const EntityClass kernelClass = SLBUtils().GetGeometricClass(GetFrustumGeomTag());
  DimSysBsStatus status;
  if (Substitute().entityClass.value_or(kernelClass) == EntityClass::kBSurface) {
    DimSysBsSurfaceData surface;
    return FillBsSurfaceData(surface) ? dimSys->AddSplineSurfaceGeometry(this, surface, &status)
                                      : nullptr;
  }

  DimSysUserExtension* extension = dimSys->GetUserExtension();
  // This has to come before the switch: GetBcurveData and GetConicData take account of the user
  // curve data, so whatever the extension collects must be in place when they run.
  if (extension && (kernelClass == EntityClass::kBCurve || kernelClass == EntityClass::kConic)) {
    extension->CollectAdditionalCurveDataForGeometry(this);
  }
  switch (kernelClass) {
    case EntityClass::kBCurve: {
      DimSysBcurveData curve;
      return GetBcurveData(curve, true) ? dimSys->AddSplineGeometry(this, curve, &status) : nullptr;
    }
    case EntityClass::kConic: {
      DimSysConicData conic;
      return GetConicData(conic, true) ? dimSys->AddConicGeometry(this, conic) : nullptr;
    }
    case EntityClass::kOffsetCurve:
      // The base goes in first because the offset curve is handed over with a pointer to it.
      // Whether the base got in is not checked here.
      if (offsetBase_) offsetBase_->AddToGaltor();
      return dimSys->AddOffsetCurveGeometry(this, offsetBase_);
    default:
      return dimSys->AddGeometry(this);
  }
}

// False means that the shape could not be read or that the solver refused it. For the other
// classes nothing is sent, and that counts as success.
bool Geometry::UpdateInGaltor() {
  switch (SLBUtils().GetGeometricClass(GetFrustumGeomTag())) {
    case EntityClass::kBCurve: {
      DimSysBcurveData curve;
      return GetBcurveData(curve, true) &&
             GetDimSys()->UpdateSpline(this, curve) == DimSysBsStatusOk;
    }
    case EntityClass::kConic: {
      DimSysConicData conic;
      return GetConicData(conic, true) && GetDimSys()->UpdateConic(this, conic) == DimSysBsStatusOk;
    }
    default:
      return true;
  }
}

bool Geometry::AddSupports() {
  DimSysUserExtension* extension = GetDimSys()->GetUserExtension();
  // Having no extension counts as success, since there is then nobody to name supports.
  return !extension || extension->AddSupportsForGeometry(this);
}

bool Geometry::AddDirectConditions() {
  DimSysUserExtension* extension = GetDimSys()->GetUserExtension();
  return !extension || extension->AddDirectConditionsForGeometry(this);
}

std::string Geometry::ToString() const {
  constexpr std::size_t kIndent = 48;
  constexpr std::size_t kLongestList = 512;
  const std::string newLine = '\n' + std::string(kIndent, ' ');

  std::string text = "Geometry " + KernelEntityToString(entity_.entity);
  for (Tag equivalent : equivalentEntities_) {
    if (equivalent == entity_.entity) continue;
    text += newLine + KernelEntityToString(equivalent);
    // Tested after an entry is appended, so the text may run past the limit by that entry before
    // the dots end the list.
    if (text.size() > kLongestList) {
      text += newLine + "......";
      break;
    }
  }
  // Shows what is read in place of the entity. As in GetFrustumGeomTag, the geometry set directly
  // wins over the alternative.
  if (!UsesOwnGeometry()) {
    text += " -> " +
            KernelEntityToString(frustumGeometry_ != kNullTag ? frustumGeometry_ : alternative_);
  }
  return text;
}

// ---- The entity and its geometry

void Geometry::ReplaceEntityTag(Tag entity) {
  // Erasing comes before inserting so that replacing a tag by itself keeps it in the set. The
  // other equivalents stay: with entity 7 and the set {7, 9}, replacing by 12 leaves {9, 12}.
  equivalentEntities_.erase(entity_.entity);
  equivalentEntities_.insert(entity);
  entity_.entity = entity;
}

void Geometry::ReplaceGeometryData(const GeometryData& data) {
  entity_ = data.GetRefDefPair();
  // A value without an instance clears the transform, and the node's own frame then counts as
  // model space.
  SetXform(entity_.instance ? &entity_.instance->GetXform() : nullptr);
}

Tag Geometry::GetFrustumGeomTag() const {
  if (frustumGeometry_ != kNullTag) return frustumGeometry_;
  // Once an alternative is set its answer stands, even a null one; the entity's own geometry is
  // not tried after it.
  return alternative_ != kNullTag ? GetAltGeomTag() : GetGeomTag();
}

void Geometry::SetAltFEVTag(Tag topology) {
  const SLBUtils utils;
  // The order matters: the tag must be known to be a live entity before the kernel is asked what
  // kind it is.
  const bool usable = utils.IsEntity(topology) && utils.IsTopol(topology) &&
                      GetValidFrustumGeomClassFromEntity(topology);
  alternative_ = usable ? topology : kNullTag;
}

Tag Geometry::GetAltGeomTag() const {
  Tag geometry = kNullTag;
  if (alternative_ != kNullTag)
    GetValidFrustumGeomClassFromEntity(alternative_, nullptr, &geometry);
  return geometry;
}

Tag Geometry::GetGeomTag() const {
  Tag geometry = kNullTag;
  // Uses the wider test, free-form classes included, whatever options the node was created with.
  if (entity_.entity != kNullTag)
    GetValidFrustumGeomClassFromEntity(entity_.entity, nullptr, &geometry);
  return geometry;
}

// ---- What stands in for the kernel's data, or adds to it

const SubstituteGeomProperties& Geometry::Substitute() const {
  // One shared empty record spares the readers a null check: each field is simply absent, and they
  // fall back to the kernel.
  static const SubstituteGeomProperties none;
  return substitute_ ? *substitute_ : none;
}

void Geometry::SetConicRho(double rho) {
  // A record made here holds nothing but the rho, so the rest of the shape still comes from the
  // kernel.
  if (!substitute_) substitute_ = std::make_unique<SubstituteGeomProperties>();
  substitute_->conicRho = rho;
}

void Geometry::SetStartLocation(const Vec& location) {
  if (!substitute_) substitute_ = std::make_unique<SubstituteGeomProperties>();
  substitute_->location = location;
}

void Geometry::SetUserCurveData(const DimSysUserCurveData& data) {
  // The data may be set only once. Later changes go through the pointer from GetUserCurveData.
  ZELMO_ASSERT(!userCurveData_);
  userCurveData_ = std::make_unique<DimSysUserCurveData>(data);
}

bool Geometry::HasControlPoints() const {
  return userCurveData_ && !userCurveData_->GetControlPoints().empty();
}

bool Geometry::HasInterpolationPoints() const {
  return userCurveData_ && !userCurveData_->GetInterpolationPoints().empty();
}

}  // namespace ZELMOUNIT017
