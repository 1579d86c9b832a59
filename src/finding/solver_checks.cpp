/*
 * Checks symmetry and tangency of plain geometry data by asking a temporary solver whether a
 * matching bond is satisfied. The data is turned into solver geometries, a bond is made over them
 * or taken from an earlier check, and the solver is queried. Geometries and bonds stay in the
 * solver between checks, and a new check replaces the numbers in a kept geometry. The return value
 * says whether there was an answer, and `satisfied` holds the answer itself.
 */
#include "finding/solver_checks.h"

#include "finding/relation_query.h"
#include "foundation/assertion.h"
#include "foundation/environment.h"
#include "session/interaction.h"
#include "solver/core/temporary_solver.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry_base.h"
#include "solver/graph/typed_bond.h"
#include "zelmo/interface_manager.h"

namespace ZELMOUNIT017 {
namespace {

// The length over which the solver turns the linear tolerance into the angular one.
constexpr double kToleranceRatio = LinearTolerance / AngularTolerance;

// The effective type chooses the construction class and is part of the keys under which geometries
// and bonds are kept, so all of them must take it from here.
DimSysGType TypeOf(const GeometryData& data) { return RelationQuery::GetEffectiveGType(data); }

// kNone for a type that cannot be made from numbers alone.
EntityClass ConstructionClassOf(DimSysGType type) {
  static const std::map<DimSysGType, EntityClass> classes = {
      {DimSysGTypePoint, EntityClass::kPoint},       {DimSysGTypeLine, EntityClass::kLine},
      {DimSysGTypeCircle, EntityClass::kCircle},     {DimSysGTypePlane, EntityClass::kPlane},
      {DimSysGTypeCylinder, EntityClass::kCylinder}, {DimSysGTypeSphere, EntityClass::kSphere},
      {DimSysGTypeTorus, EntityClass::kTorus},       {DimSysGTypeCone, EntityClass::kCone},
      {DimSysGTypeEllipse, EntityClass::kEllipse},
  };
  const auto found = classes.find(type);
  return found == classes.end() ? EntityClass::kNone : found->second;
}

// Without an interaction, the current version stands for both the model's and the interface's
// version.
int SolverVersionFor(const Interaction* interaction) {
  if (interaction) {
    return GetSolverVersion(interaction->GetVersion(), interaction->GetInterfaceVersion());
  }
  const Version current = ZELMO::InterfaceManager::GetCurrentVersion();
  return GetSolverVersion(current, current);
}

// Help entries match geometries by position. If only the second entry has a type, the map holds
// one record, under the second geometry. Null help gives an empty map.
TypedBond::HelpDataMap MakeHelpDataMap(const std::vector<GeometryBase*>& geometries,
                                       const std::vector<HelpData>* help) {
  TypedBond::HelpDataMap records;
  ZELMO_ASSERT(!help || help->size() == geometries.size());
  for (size_t i = 0; help && i < std::min(help->size(), geometries.size()); ++i) {
    if ((*help)[i].GetType() != ReferenceHelpDataTypeNone) records[geometries[i]] = (*help)[i];
  }
  return records;
}

}  // namespace

SolverChecks::SolverChecks(Interaction* interaction)
    : solver_(std::make_unique<TemporarySolver>(interaction, SolverVersionFor(interaction))) {}

SolverChecks::~SolverChecks() = default;

bool SolverChecks::CheckSymmetric(const GeometryData& first, const GeometryData& second,
                                  const GeometryData& plane, bool& satisfied) {
  satisfied = false;
  std::vector<GeometryBase*> geometries;
  if (!GetSolverGeometries(first, second, &plane, geometries)) return false;

  TypedBond*& bond = symmetricBonds_[TypeOf(first)];
  if (!bond) {
    bond = TypedBond::Create(solver_->GetDimSys(), DimSysDTypeSymmetric, geometries, 0.0);
    if (!bond) return false;
    bond->AddToGaltor();
  }
  return IsBondSatisfied(*bond, satisfied);
}

bool SolverChecks::CheckTangent(const GeometryData& first, const GeometryData& second,
                                const std::vector<HelpData>* help, bool& satisfied) {
  satisfied = false;
  std::vector<GeometryBase*> geometries;
  if (!GetSolverGeometries(first, second, nullptr, geometries)) return false;

  // The solver reads the help data and the components only as the bond goes in.
  TypedBond*& bond = tangentBonds_[{TypeOf(first), TypeOf(second)}];
  // A kept bond is taken out before it is changed and goes back in below. Left in place, it would
  // be judged with the help data and components of the previous check.
  if (bond) {
    bond->RemoveFromGaltor();
  } else {
    bond = TypedBond::Create(solver_->GetDimSys(), DimSysDTypeTangent, geometries, 0.0);
    if (!bond) return false;
  }
  // Clearing matters when this check has no help data but the one before it did.
  bond->SetHelpData(MakeHelpDataMap(geometries, help), /*clear=*/true);
  bond->SetDimToComponentForGeom(0, first.dimTo);
  bond->SetDimToComponentForGeom(1, second.dimTo);
  bond->AddToGaltor();
  return IsBondSatisfied(*bond, satisfied);
}

bool SolverChecks::GetSolverGeometries(const GeometryData& first, const GeometryData& second,
                                       const GeometryData* plane,
                                       std::vector<GeometryBase*>& geometries) {
  if (plane && TypeOf(*plane) != DimSysGTypePlane) return false;
  // The order is fixed as first, second, plane, and the tangent bond's component indices 0 and 1
  // rely on it. One geometry that cannot be made fails the whole check.
  geometries = {GetSolverGeometry(first, Argument::kFirst),
                GetSolverGeometry(second, Argument::kSecond)};
  if (plane) geometries.push_back(GetSolverGeometry(*plane, Argument::kSymmetryPlane));
  return std::ranges::count(geometries, nullptr) == 0;
}

GeometryBase* SolverChecks::GetSolverGeometry(const GeometryData& data, Argument argument) {
  // The argument is part of the key so that two cylinders get separate geometries; with the type
  // alone, the second would overwrite the first. A failed creation leaves a null entry, so the
  // next call tries again.
  GeometryBase*& geometry = geometries_[{argument, TypeOf(data)}];
  if (geometry) {
    // The object stays the same and only its data changes, so bonds made over it keep valid
    // pointers.
    geometry->ReplaceGeometryData(data);
  } else {
    const bool isPlane = argument == Argument::kSymmetryPlane;
    geometry =
        CreateSolverGeometry(data, isPlane ? GeometryPurposeSymmetryPlane : GeometryPurposeNone);
  }
  return geometry;
}

GeometryBase* SolverChecks::CreateSolverGeometry(const GeometryData& data,
                                                 GeometryPurpose purpose) {
  const EntityClass entityClass = ConstructionClassOf(TypeOf(data));
  if (entityClass == EntityClass::kNone) return nullptr;
  GeometryBase* geometry = solver_->MakeConstructionGeometryFromDefinition(
      /*instance=*/nullptr, entityClass, data.position, data.GetAxisDirection(/*oriented=*/true),
      data.radius, data.halfAngle, data.minorRadius, /*addToSolver=*/false,
      data.hasReferenceDirection ? &data.referenceDirection : nullptr);
  if (!geometry) return nullptr;
  // The geometry is made outside the solver so that its purpose is set before it is added.
  geometry->SetGeometryPurpose(purpose);
  geometry->AddToGaltor();
  return geometry;
}

bool SolverChecks::IsBondSatisfied(TypedBond& bond, bool& satisfied) const {
  const DimSysSatisfiedStatus status =
      solver_->GetDimSys()->IsSatisfied(&bond, LinearTolerance, kToleranceRatio);
  satisfied = status == DimSysSatisfiedStatusSatisfied;
  // Any status other than satisfied or not satisfied means no answer: the function returns false,
  // with `satisfied` false as well.
  return satisfied || status == DimSysSatisfiedStatusNotSatisfied;
}

}  // namespace ZELMOUNIT017
