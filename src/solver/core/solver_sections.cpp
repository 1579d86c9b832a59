// Section entities in the solver.
//
// A section keeps the curves where a plane cuts an instance. Each such curve must follow the faces
// that it was cut from (its sources) and stay on the section plane. Analytic geometry is tied by
// coincidence bonds; where a curve or a source is free-form, the curve, its sources and the plane
// are held in one rigid group instead. Unsupported geometry fails the section only while configure
// checks for it; otherwise the entity is skipped. Bonds and nodes made before a failure stay.

#include <vector>

#include "configure/framework/configure_options.h"
#include "configure/framework/section_cluster_data.h"
#include "foundation/assertion.h"
#include "kernel/slb_utils.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "solver/constructions/body_star.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/core/solver_kernel.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"
#include "update/section.h"

namespace ZELMOUNIT017 {
namespace {

bool ChecksUnsupportedGeometry(const Interaction* interaction) {
  const ConfigureOptions* options = interaction ? interaction->GetConfigureOptions() : nullptr;
  return options && options->GetUnsupportedGeometryChecking();
}

// False, with the code set, while configure checks for unsupported geometry; true otherwise.
bool RefuseUnsupported(const Interaction* interaction, ResultType* result) {
  if (!ChecksUnsupportedGeometry(interaction)) return true;
  if (result) *result = ResultTypeUnsupportedSectionGeometry;
  return false;
}

Xform PlacementOf(const Instance* instance) { return instance ? instance->GetXform() : Xform(); }

// The entities that the section entity was cut from. A line cut from a single face also lies on
// the edges of that face that it runs along.
std::vector<Tag> SectionSources(const SLBUtils& kernel, Section* section, Instance* cut,
                                Tag entity) {
  std::vector<Tag> sources;
  section->GetSourceEntities(cut, entity, sources);
  if (sources.size() == 1 && kernel.IsFace(sources.front())) {
    std::vector<Tag> laminar;
    kernel.FaceGetLaminarEdges(sources.front(), laminar);
    for (Tag edge : laminar) {
      if (kernel.GeomIsCoincident(edge, entity)) sources.push_back(edge);
    }
  }
  return sources;
}

// The behaviour of the source's reference in the cut instance, or else that of the section entity.
ReferenceBehaviour BehaviourOfSource(Interaction* interaction, Tag source, Instance* cut,
                                     Tag entity) {
  ReferenceBehaviour behaviour = ReferenceBehaviourModelling;
  if (Reference* reference = interaction->FindInReferenceMap(source, cut)) {
    behaviour = reference->GetBehaviour();
  } else {
    Reference::FindBehaviourForEntity(interaction, entity, behaviour);
  }
  return behaviour;
}

// Holds the blend and its unders as one rigid group and puts the free node in its set; false when
// no group could be made.
bool JoinBlendWithUnders(Solver& solver, Tag blend, Instance* cut, Section* section,
                         GeometryBase* freeNode) {
  std::map<RefDefPair, ReferenceBehaviour, RefDefPairLessThan> members;
  int reason = 0;
  RigidGroup* group = nullptr;
  if (solver.CollectBlendWithUnders(blend, cut, section, members, reason)) {
    group = solver.MakeRigidGroupFromList({members.begin(), members.end()}, nullptr);
  }
  Set* set = group ? group->GetBodyLevelSet(cut) : nullptr;
  if (!set) return false;
  solver.UnionGeometryWithSet(set, freeNode);
  return true;
}

}  // namespace

bool Solver::AddSectionCluster(const SectionClusterData& data, ResultType* result) {
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  const Tag entity = data.GetEntity();
  if (kernel.IsEdge(entity) && IsSectionEdgeOnFreeformGeometry(entity, data.GetSection())) {
    return AddSectionRigidCluster(data, result);
  }
  if (!AddEntityToBodyStar(entity)) return RefuseUnsupported(interaction_, result);
  return AddSectionConstraints(data, result);
}

bool Solver::AddSectionRigidCluster(const SectionClusterData& data, ResultType* result) {
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  Section* section = data.GetSection();
  const Tag entity = data.GetEntity();
  Instance* cut = data.GetCutInstance();

  bool formed = false;
  std::vector<ReferenceBehaviourPair> members;
  if (section && kernel.IsEdge(entity) && IsSectionEdgeOnFreeformGeometry(entity, section) &&
      CollectSectionEntityPairs(entity, cut, section, &members, nullptr)) {
    const std::vector<RigidGroupEntry> entries(members.begin(), members.end());
    RigidGroup* group = MakeRigidGroupFromList(entries, nullptr);
    Reference* plane = section->GetSectionPlane();
    Geometry* planeNode = plane ? GetOrMakeGeometry(plane->GetRefDefPair(), true, false) : nullptr;
    Set* global = group ? group->GetGlobalSet() : nullptr;
    if (planeNode && global) {
      planeNode->AddToGaltor();
      UnionGeometryWithSet(global, planeNode);
      formed = true;
    }
  }
  if (formed) return true;
  ZELMO_ASSERT(false);
  return RefuseUnsupported(interaction_, result);
}

bool Solver::AddSectionConstraints(const SectionClusterData& data, ResultType* result) {
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  Section* section = data.GetSection();
  Instance* cut = data.GetCutInstance();
  const Tag entity = data.GetEntity();
  Reference* plane = section ? section->GetSectionPlane() : nullptr;
  Instance* sectionInstance = section ? section->GetSectionInstance(cut) : nullptr;
  Geometry* entityNode = GetOrMakeGeometry({entity, sectionInstance}, true, false);
  Geometry* freeNode = GetOrMakeGeometry({entity, nullptr}, true, false);
  Geometry* planeNode = plane ? GetOrMakeGeometry(plane->GetRefDefPair(), true, false) : nullptr;
  if (!entityNode || !planeNode) {
    ZELMO_ASSERT(false);
    return RefuseUnsupported(interaction_, result);
  }
  entityNode->AddToGaltor();
  planeNode->AddToGaltor();
  if (freeNode) freeNode->AddToGaltor();

  DimSys* dimSys = GetDimSys();
  if (!AlreadyHasBond(entityNode, planeNode, DimSysDTypeCoincident)) {
    AddBondToGLR(TypedBond::Create(dimSys, DimSysDTypeCoincident, {entityNode, planeNode}));
  }

  const std::vector<Tag> sources = SectionSources(kernel, section, cut, entity);
  const bool isEdge = kernel.IsEdge(entity);
  const Xform placement = PlacementOf(cut);
  bool failed = false;
  for (Tag source : sources) {
    if (failed) break;
    const DimSysDType type = isEdge && kernel.GetGeometricClass(source) == EntityClass::kTorus &&
                                     section->IsTheAxisOnSectionPlane(source, placement)
                                 ? DimSysDTypeCoincidentAroundSpine
                                 : DimSysDTypeCoincident;
    const ReferenceBehaviour behaviour = BehaviourOfSource(interaction_, source, cut, entity);

    const bool freeform = Geometry::HasSupportedSurfaceClass(source);
    Geometry* sourceNode = GetOrMakeGeometry({source, cut}, true, false);
    if (!sourceNode && freeform) sourceNode = GetOrMakeGeometry({source, cut}, true, true);
    if (!sourceNode) {
      ZELMO_ASSERT(false);
      if (!RefuseUnsupported(interaction_, result)) failed = true;
      continue;
    }
    sourceNode->AddToGaltor();

    TypedBond* bond = nullptr;
    if (freeform && freeNode) {
      if (!AlreadyHasBond(freeNode, sourceNode, type)) {
        Vec location;
        entityNode->GetLocation(location, true);
        bond = TypedBond::Create(dimSys, type, {freeNode, sourceNode}, 0.0, &location);
      }
      if (interaction_->EntityIsBlend(source) &&
          !JoinBlendWithUnders(*this, source, cut, section, freeNode) &&
          !RefuseUnsupported(interaction_, result)) {
        failed = true;
      }
    } else if (!freeform && !AlreadyHasBond(entityNode, sourceNode, type)) {
      bond = TypedBond::Create(dimSys, type, {entityNode, sourceNode});
    }
    if (failed || !bond) continue;

    AddBondToGLR(bond);
    if (!bond->DoesGaltorNodeExist() && !RefuseUnsupported(interaction_, result)) {
      failed = true;
      continue;
    }
    const std::vector<ZELMOBody>& bodies =
        cut ? cut->GetZELMOPart().GetParentBodies() : std::vector<ZELMOBody>{};
    if (BodyStar* star = bodies.empty() ? nullptr : GetBodyStar(bodies.front())) {
      star->AddReference({source, cut}, behaviour, GeometrySubtype::kWhole);
    }
  }
  if (!failed) AddSectionSourceConstraints(data);
  return !failed;
}

void Solver::AddSectionSourceConstraints(const SectionClusterData& data) {
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  Section* section = data.GetSection();
  Instance* cut = data.GetCutInstance();
  Reference* plane = section ? section->GetSectionPlane() : nullptr;
  Geometry* planeNode = plane ? GetOrMakeGeometry(plane->GetRefDefPair(), true, false) : nullptr;
  if (!planeNode) return;
  const Xform placement = PlacementOf(cut);
  DimSys* dimSys = GetDimSys();

  // Bonds the construction geometry `index` of the subtype to the plane, once.
  const auto bondConstruction = [&](Tag source, GeometrySubtype subtype, std::size_t index,
                                    DimSysDType type, const char* label) {
    std::vector<GeometryBase*> made;
    if (!GetOrMakeConstructionGeometry(subtype, {source, cut}, made) || made.size() <= index ||
        !made[index]) {
      return;
    }
    if (AlreadyHasBond(made[index], planeNode, type)) return;
    TypedBond* bond = TypedBond::Create(dimSys, type, {made[index], planeNode});
    if (bond) bond->SetInfoString(label);
    AddBondToGLR(bond);
  };

  constexpr char kAxisLabel[] = "source entity axis to section plane constraint";
  std::vector<Tag> sources;
  section->GetSourceEntities(cut, data.GetEntity(), sources);
  for (Tag source : sources) {
    const EntityClass entityClass = kernel.GetGeometricClass(source);
    switch (entityClass) {
      case EntityClass::kSphere:
        if (section->IsCentreOnSectionPlane(source, placement)) {
          bondConstruction(source, GeometrySubtype::kCentre, 0, DimSysDTypeCoincident,
                           "source entity centre to section plane constraint");
        }
        break;
      case EntityClass::kCylinder:
      case EntityClass::kCone:
      case EntityClass::kTorus:
        if (section->IsTheAxisOnSectionPlane(source, placement)) {
          bondConstruction(source, GeometrySubtype::kAxis, 0, DimSysDTypeCoincident, kAxisLabel);
        } else if (section->IsTheAxisParallelToSectionPlane(source, placement)) {
          bondConstruction(source, GeometrySubtype::kAxis, 0, DimSysDTypeParallel, kAxisLabel);
        }
        // A torus's centre construction is its centre, its axis and then its spine plane.
        if (entityClass == EntityClass::kTorus &&
            section->IsTorusSpinePlaneCoincidentToSectionPlane(source, placement)) {
          bondConstruction(source, GeometrySubtype::kCentre, 2, DimSysDTypeCoincident,
                           "source entity(torus) spine plane to section plane constraint");
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace ZELMOUNIT017
