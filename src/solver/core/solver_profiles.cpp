// Profile entities held in the plane of their profile, the registries of profile bonds and profile
// construction geometry, and the node of a conic whose rho is being changed.

#include <vector>

#include "kernel/slb_utils.h"
#include "model/parts/profile.h"
#include "model/references/instance.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"
#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {

namespace {

// How far a changed conic's rho is moved towards 0.5, so that the solver sees it change.
constexpr double kRhoNudge = 0.01;
constexpr double kMiddleRho = 0.5;

}  // namespace

bool Solver::AddProfileEntityConstraints(Tag entity, Geometry* geometry) {
  if (!interaction_ || interaction_->GetSLBUtils().IsFace(entity)) return true;
  Profile* profile = nullptr;
  if (!interaction_->IsProfileEntity(entity, &profile) || !profile) return true;
  if (!processedProfileEntities_[profile].insert(entity).second) return true;

  GeometryBase* plane = GetOrMakeProfilePlane(profile);
  if (!plane) return false;
  if (!plane->DoesGaltorNodeExist()) return true;
  DimSysDType type;
  if (!FindProfileConstraintType(profile, entity, type)) return true;

  if (!geometry->AddToGaltor()) {
    solverResult_ = ResultTypeNotSupported;
    return false;
  }
  TypedBond* bond = TypedBond::Create(GetDimSys(), type, {plane, geometry}, 0.0);
  if (!bond || !bond->AddToGaltor()) return false;
  AddProfileBond(profile, bond);
  profileEntityBonds_[entity] = {bond};
  return true;
}

void Solver::AddProfileBond(Profile* profile, Bond* bond) { profileBonds_[profile].push_back(bond); }

void Solver::AddProfileAuxiliaryGeometry(GeometryBase* geometry) {
  profileAuxiliaryGeometries_.insert(geometry);
}

// The rho is nudged towards 0.5 so that the node differs from the kernel's conic.
Geometry* Solver::AddConicRhoGeometry(const RefDefPair& pair) {
  const Xform* transform = pair.instance ? &pair.instance->GetXform() : nullptr;
  Geometry* node = Geometry::Create(GetDimSys(), pair, transform);
  if (!node) return nullptr;
  geometries_.insert_or_assign(pair, node);
  SLBUtils standalone;
  const SLBUtils& utils = interaction_ ? interaction_->GetSLBUtils() : standalone;
  std::vector<Vec> points;
  double rho = kMiddleRho;
  utils.GetConicData(pair.entity, &points, &rho);
  node->SetConicRho(rho > kMiddleRho ? rho - kRhoNudge : rho + kRhoNudge);
  node->AddToGaltor();
  return node;
}

}  // namespace ZELMOUNIT017
