// A blend face as a face of controlled radius that stays tangent to its neighbours: for a change
// of blend radius, and for a blend that must be rebuilt.

#include <optional>
#include <vector>

#include "configure/framework/reblend_data.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/graph/typed_bond.h"
#include "solver/operations/blend_radius_op.h"

namespace ZELMOUNIT017 {

namespace {

bool TakesARadius(EntityClass geometryClass) { return IsPlacedAnalyticClass(geometryClass); }

// The class of the blend's geometry when the blend can carry a radius; none otherwise. A B-surface
// blend counts when it has an axis between its unders.
std::optional<EntityClass> BlendClass(Interaction* interaction, Tag blend) {
  SLBUtils standalone;
  const SLBUtils& utils = interaction ? interaction->GetSLBUtils() : standalone;
  const EntityClass own = utils.GetEntityClass(blend);
  if (own == EntityClass::kFace || own == EntityClass::kEdge || own == EntityClass::kVertex) {
    const EntityClass geometry = utils.GetGeometricClass(blend);
    if (TakesARadius(geometry)) return geometry;
    if (own == EntityClass::kFace && geometry == EntityClass::kBSurface && interaction &&
        interaction->FaceGetBSurfaceBlendAxis(blend)) {
      return geometry;
    }
    return std::nullopt;
  }
  if (SLBUtils::IsAnalyticClass(own)) return own;
  return std::nullopt;
}

DimSysDType RadiusType(EntityClass blendClass) {
  return blendClass == EntityClass::kTorus ? DimSysDTypeMinorRadius : DimSysDTypeRadius;
}

}  // namespace

// The first blend of an operation gets the driving radius; every later one is held equal to it.
void Solver::AddBlendRadiusOpData(BlendRadiusOp* operation, const std::vector<Tag>& faces,
                                  double radius, Bond*& radiusBond) {
  if (faces.empty()) return;
  GeometryBase* blend = FindOrPutInBodyStar(faces.front());
  if (!blend) return;
  if (const std::optional<EntityClass> blendClass = BlendClass(interaction_, faces.front())) {
    if (!radiusBond) {
      TypedBond* bond = TypedBond::Create(GetDimSys(), RadiusType(*blendClass), {blend}, radius);
      if (bond) {
        bond->SetRigid(false);
        bond->AddToGaltor();
      }
      radiusBond = bond;
    } else if (GeometryBase* first = radiusBond->GetGeom(0)) {
      TypedBond* equal =
          TypedBond::Create(GetDimSys(), DimSysDTypeEqualRadius, {first, blend}, 0.0);
      if (equal) {
        if (IsGeometryOfEntityClass(first, EntityClass::kTorus)) {
          equal->SetEqualRadiusMinorRadiusForGeom(0);
        }
        if (*blendClass == EntityClass::kTorus) equal->SetEqualRadiusMinorRadiusForGeom(1);
        equal->AddToGaltor();
      }
    }
  }
  for (size_t i = 1; i < faces.size(); ++i) {
    const bool fix = operation && operation->ShouldFixUnder(faces[i]);
    AddTopologicalTangency(blend, faces[i], fix, nullptr);
  }
}

bool Solver::AddReblend(const ReblendData& data, ResultType* result) {
  if (result) *result = ResultTypeOk;
  const std::optional<EntityClass> blendClass = BlendClass(interaction_, data.GetBlendFace());
  if (!blendClass) return true;
  GeometryBase* blend = FindOrPutInBodyStar(data.GetBlendFace());
  if (!blend) return true;
  if (data.AddRadiusConstraint()) {
    TypedBond* bond =
        TypedBond::Create(GetDimSys(), RadiusType(*blendClass), {blend}, data.GetRadius());
    if (bond) bond->AddToGaltor();
  }
  for (Tag face : data.GetTangentFaces()) {
    if (!AddTopologicalTangency(blend, face, /*fix=*/false, result)) return false;
  }
  return true;
}

}  // namespace ZELMOUNIT017
