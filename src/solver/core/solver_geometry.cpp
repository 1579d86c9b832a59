// The one geometry node of each piece of the model's geometry, made on first demand.
//
// The geometry map holds own entries, whose node was made for the key's entity, and shared
// entries, through which a profile entity uses the node of another entity that coincides with it.
// Apart from its own tag, a node's attached tags are exactly the entities of its shared entries.

#include <cstdio>

#include "configure/framework/configure_manager_base.h"
#include "finding/geometry_data.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/equivalence/equivalence_class.h"
#include "model/parts/profile.h"
#include "model/references/instance.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "model/references/reference_base.h"
#include "model/relations/relation.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "session/profile_model_utils.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/core/solver_kernel.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "solver/graph/late_geometry.h"
#include "solver/graph/loop_nodes.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"
#include "solver/operations/replacement_lookup.h"

namespace ZELMOUNIT017 {

namespace {

const Dir kGlobalZ(0.0, 0.0, 1.0);

bool IsVertexClass(EntityClass entityClass) { return entityClass == EntityClass::kVertex; }

// A surface geometry itself, not a face.
bool IsSurfaceEntityClass(EntityClass entityClass) {
  // The range test relies on the declaration order of EntityClass: every enumerator from kBSurface
  // to kBlendSurface counts as a surface, so one inserted between them is accepted here too.
  return IsAnalyticSurfaceClass(entityClass) ||
         (entityClass >= EntityClass::kBSurface && entityClass <= EntityClass::kBlendSurface);
}

// A node of its own for the curve that an offset curve is offset from.
GeometryBase* MakeOffsetBaseNode(DimSys* dimSys, const SLBUtils& kernel, Tag base) {
  // GetGeometryData returns the class and fills these locals in the same call. The ellipse case
  // uses them directly, while the B-curve and conic cases fetch their own data blocks.
  Vec centre;
  Dir normal, majorAxis;
  double majorRadius = 0.0, minorRadius = 0.0;
  switch (kernel.GetGeometryData(base, {.position = &centre,
                                        .direction = &normal,
                                        .radius = &majorRadius,
                                        .minorRadius = &minorRadius,
                                        .referenceDirection = &majorAxis})) {
    case EntityClass::kEllipse:
      return GEllipse::Create(dimSys, centre, majorRadius, minorRadius, normal, majorAxis);
    case EntityClass::kBCurve: {
      BcurveData curve;
      if (!kernel.BCurveGetData(base, curve)) return nullptr;
      return GBcurve::Create(dimSys, curve);
    }
    case EntityClass::kConic: {
      ConicDataUnit conic;
      if (!kernel.GetConicDataUnit(base, conic)) return nullptr;
      return GConic::Create(dimSys, conic);
    }
    default:
      // A base of another class, such as a line, gets no dedicated node. The caller then stores
      // null in offsetCurveBases_, so the next request for that base tries again.
      return nullptr;
  }
}

// A non-empty list of symmetry planes in the find options decides alone. The relations are
// searched only when there are no options or that list is empty.
bool IsSymmetryPlane(const Interaction& interaction, const ReferenceBase* reference) {
  const GeometricFindOptions* options = interaction.GetGeometricFindOptions();
  if (options && !options->GetSymmetryPlanes().empty()) {
    const auto& planes = options->GetSymmetryPlanes();
    return std::find(planes.begin(), planes.end(), reference) != planes.end();
  }
  std::vector<Relation*> relations;
  reference->GetRelationsOfType(RelationTypeSymmetric, relations);
  for (const Relation* relation : relations) {
    const auto& references = relation->GetReferences();
    // In a symmetric relation the plane of symmetry is the third reference: with references {a, b,
    // p} only p qualifies, and a relation of two references never matches.
    if (references.size() > 2 && references[2] == reference) return true;
  }
  return false;
}

bool IsFindOptionsCoplaxisReference(const Interaction& interaction,
                                    const ReferenceBase* reference) {
  const GeometricFindOptions* options = interaction.GetGeometricFindOptions();
  if (!options) return false;
  const auto& references = options->GetCoplaxisReferences();
  return std::find(references.begin(), references.end(), reference) != references.end();
}

// Whether a point, line, circle or ellipse lies in the plane of its part's profile.
bool LiesInItsProfilePlane(const Interaction& interaction, Tag entity, EntityClass entityClass) {
  // An entity outside any profile fails at once, as does one whose underlying geometry is of
  // another class than entityClass, since position and direction would then mean something else.
  Profile* profile = nullptr;
  if (!interaction.IsProfileEntity(entity, &profile) || !profile) return false;
  const SLBUtils& kernel = interaction.GetSLBUtils();
  Vec position;
  Dir direction;
  if (kernel.GetGeometryData(entity, {.position = &position, .direction = &direction}) !=
      entityClass) {
    return false;
  }
  const Vec& origin = profile->GetPlanePosition();
  const Dir& normal = profile->GetPlaneNormal();
  // Signed distance from the profile plane. With origin (0,0,0) and normal (0,0,1), a position of
  // (3,4,0) gives 0 and is on the plane, while (3,4,2) gives 2 and is not.
  const bool onPlane = IsLinearZero((position - origin).Dot(normal));
  switch (entityClass) {
    case EntityClass::kPoint:
      return onPlane;
    case EntityClass::kLine:
      // A line lies in the plane when its direction is perpendicular to the normal. For circles
      // and ellipses the direction is that of their own plane's normal, so there it must be
      // parallel instead.
      return onPlane && IsAngularZero(Vec(direction).Dot(normal));
    case EntityClass::kCircle:
    case EntityClass::kEllipse:
      return onPlane && direction.IsParallel(normal);
    default:
      return false;
  }
}

}  // namespace

// ---- Lookups

Geometry* Solver::FindGeometry(const RefDefPair& pair, bool acceptShared) const {
  if (geometries_.empty()) return nullptr;
  const auto at = geometries_.find(pair);
  if (at == geometries_.end() || !at->second) return nullptr;
  Geometry* geometry = at->second;
  // An own entry is recognised by the node's tag being the key's entity. A shared entry is hidden
  // from callers that did not ask for it, except for a vertex, which may use a shared node freely.
  if (geometry->GetEntityTag() == pair.entity || acceptShared) return geometry;
  return KernelOf(interaction_, SLBUtils()).IsVertex(pair.entity) ? geometry : nullptr;
}

GeometryBase* Solver::FindGeometry(ReferenceBase* reference, bool acceptShared) const {
  if (!reference) return nullptr;
  if (reference->IsFEVGReference()) return FindGeometry(reference->GetRefDefPair(), acceptShared);
  if (reference->IsLoopReference()) {
    return FindLoopGeometry(static_cast<Loop*>(reference->GetReferencedObject()));
  }
  return nullptr;
}

// Collects the entity's own nodes over all instances; shared entries and entries with a null node
// are left out. The scan relies on keys being ordered by entity first, with a null instance before
// any other, so that lower_bound lands on the start of the entity's run.
bool Solver::FindGeometry(Tag entity, std::vector<Geometry*>& geometries) const {
  geometries.clear();
  for (auto at = geometries_.lower_bound({entity, nullptr});
       at != geometries_.end() && at->first.entity == entity; ++at) {
    if (at->second && at->second->GetEntityTag() == entity) geometries.push_back(at->second);
  }
  return !geometries.empty();
}

// Looser than the lookups above: any key for the entity counts, including a shared entry or one
// whose node is null.
bool Solver::ContainsEntity(Tag entity) const {
  const auto at = geometries_.lower_bound({entity, nullptr});
  return at != geometries_.end() && at->first.entity == entity;
}

LoopNode* Solver::FindLoopNode(Loop* loop) const {
  const auto at = loopNodes_.find(loop);
  return at == loopNodes_.end() ? nullptr : at->second;
}

LoopGeometry* Solver::FindLoopGeometry(Loop* loop) const {
  LoopNode* node = FindLoopNode(loop);
  return node ? node->GetLoopGeometry() : nullptr;
}

bool Solver::UseFaceNormalForPlanarFace(Tag face) const { return faceNormalPlanes_.contains(face); }

void Solver::RegisterLateGeometry(LateGeometry* geometry) { lateGeometries_.insert(geometry); }

// True only if the key is in neither place where it could live, the geometry map or the
// constructions. A map entry with a null node still counts as present.
bool Solver::TestCheckGeometryDeleted(const ConstructionKey& key) const {
  return !geometries_.contains(key.first) && !GetConstructionGeometry(key.first, key.second);
}

bool Solver::IsEndOfBetweenFixedDNodes(GNode* node) const {
  return endsOfBetweenFixedDNodes_.contains(node);
}

// ---- Getting or making nodes

Geometry* Solver::GetOrMakeGeometry(const RefDefPair& pair, bool addOffsetConstruction,
                                    bool acceptAnyClass) {
  // Both flags matter only when a node has to be made; for an existing node they are ignored. A
  // null entry is treated like a missing one.
  const auto at = geometries_.find(pair);
  if (at == geometries_.end() || !at->second) {
    return MakeGeometryForEntity(pair, addOffsetConstruction, acceptAnyClass);
  }
  if (KernelOf(interaction_, SLBUtils()).IsVertex(pair.entity)) return at->second;
  // Any other entity that has an entry goes through the detach step, so the caller works with the
  // node returned from it and not with at->second, which may belong to another entity.
  return DetachEntityFromGeometry(pair.entity, at->second, nullptr);
}

GeometryBase* Solver::GetOrMakeGeometry(ReferenceBase* reference) {
  if (!reference) return nullptr;
  if (reference->IsFEVGReference()) {
    return GetOrMakeGeometry(reference->GetRefDefPair(), /*addOffsetConstruction=*/true,
                             /*acceptAnyClass=*/false);
  }
  if (reference->IsLoopReference()) {
    return GetOrMakeLoopGeometry(static_cast<Loop*>(reference->GetReferencedObject()));
  }
  return nullptr;
}

// Making the node is left to AddToBodyStarMap; this only looks up what that call put in the map.
// The result is null if there is no entry afterwards, or only a shared one for an entity that is
// not a vertex.
GeometryBase* Solver::GetOrMakeGeometryToDrag(Reference* reference) {
  if (!reference) return nullptr;
  AddToBodyStarMap(reference, GeometrySubtype::kWhole);
  return FindGeometry(reference->GetRefDefPair(), /*acceptShared=*/false);
}

void Solver::DetachSharedEntity(const RefDefPair& pair) {
  const auto at = geometries_.find(pair);
  if (at != geometries_.end() && at->second) {
    DetachEntityFromGeometry(pair.entity, at->second, nullptr);
  }
}

// Makes the node in a fixed order: gather substitute data and the offset base, create, register,
// share with coincident vertices, then set purpose, replacement, fixing and rigid sets, and last
// the constraints that refer to the node. Null means that the entity is excluded or that
// Geometry::Create refused it; nothing is then registered under pair, so a later request starts
// over.
Geometry* Solver::MakeGeometryForEntity(const RefDefPair& pair, bool addOffsetConstruction,
                                        bool acceptAnyClass) {
  if (excludedEntities_.contains(pair.entity)) return nullptr;
  // The fallback kernel for a solver without an interaction. It is a named local because the
  // reference kernel may be bound to it for the rest of the method.
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);

  std::unique_ptr<SubstituteGeomProperties> substitute;
  // A B-surface face for which the interaction finds a blend axis is modelled as a cylinder with
  // that axis, location and radius.
  if (interaction_ && kernel.IsFace(pair.entity) &&
      kernel.GetGeometryData(pair.entity) == EntityClass::kBSurface) {
    Dir axis;
    Vec location;
    double radius = 0.0;
    if (interaction_->FaceGetBSurfaceBlendAxis(pair.entity, &location, &axis, &radius)) {
      substitute = std::make_unique<SubstituteGeomProperties>();
      substitute->SetCylinder(axis, location, radius);
    }
  }

  // Profile vertices that coincide share one node.
  std::vector<RefDefPair> bound = {pair};
  if (interaction_ && interaction_->EntityIsProfileOrSketchVertex(pair.entity)) {
    std::vector<Tag> coincident;
    if (interaction_->GetProfileModelUtils().ProfileEntityGetCoincidentEntities(pair.entity,
                                                                                coincident) > 1) {
      // The coincident list replaces the single pair, and every member takes pair's instance. With
      // a count of one or less, bound keeps just pair, so the loops below need no special case.
      bound.clear();
      for (Tag entity : coincident) bound.push_back({entity, pair.instance});
    }
  }

  // Has to run before the options are built: for an offset curve it may create or extend
  // substitute with the distance and side, and the options take the raw pointer.
  GeometryBase* base = GetOrMakeOffsetCurveBaseGeometry(pair, substitute);

  // The options only borrow substitute and base. The unique_ptr keeps substitute alive until the
  // method returns, well past Geometry::Create.
  const GeometryOptions options{.faceOrientation = UseFaceNormalForPlanarFace(pair.entity),
                                .allowFrustumClasses = acceptAnyClass,
                                .substitute = substitute.get(),
                                .offsetBase = base};
  const Xform* transform = pair.instance ? &pair.instance->GetXform() : nullptr;
  Geometry* geometry = Geometry::Create(GetDimSys(), pair, transform, options);
  if (!geometry) return nullptr;

  // Registered before the steps below, so that a request for pair made during one of them finds
  // this node and does not make a second one.
  geometries_[pair] = geometry;
  for (const RefDefPair& other : bound) {
    // The entity of pair already has its own entry; attaching it again as a shared one would break
    // the split between own and shared entries.
    if (!(other == pair)) AttachEquivalentEntity(other.entity, geometry);
  }

  SetProfileGeometryPurpose(geometry);
  // Out-of-plane geometry is added to Galtor straight away. If that is refused, the node stays
  // registered and is still returned; solverResult_ carries the error, and the remaining steps,
  // fixing and rigid sets included, are skipped.
  if (geometry->GetGeometryPurpose() == GeometryPurposeOutOfPlane) {
    if (!geometry->AddToGaltor()) {
      solverResult_ = ResultTypeUnsupportedGeometry;
      return geometry;
    }
  }

  if (replacementLookup_) {
    Tag replacing = kNullTag;
    ZELMOBody body;
    EntityClass newClass = EntityClass::kNone;
    // A replacement counts only if it has a valid frustum class. A replacing face is recorded as
    // alternative topology and a bare surface by its geometry tag; any other kind leaves the node
    // as it is.
    if (replacementLookup_->IsBeingReplaced(pair.entity, &replacing, &body) && replacing &&
        Geometry::GetValidFrustumGeomClassFromEntity(replacing, &newClass)) {
      if (kernel.IsFace(replacing)) {
        geometry->SetAltFEVTag(replacing);
      } else if (IsSurfaceEntityClass(kernel.GetEntityClass(replacing))) {
        geometry->SetFrustumGeomTag(replacing);
      }
    }
  }

  if (faceCentreEntities_.contains(pair.entity)) geometry->RequestFaceCentreLocation();

  // entitiesToFix_ holds tags without an instance, so pairs with an instance are passed over. One
  // listed member among the coincident vertices is enough, as they share the node; hence the
  // break. The node is added to Galtor before it is fixed.
  if (!entitiesToFix_.empty()) {
    for (const RefDefPair& other : bound) {
      if (other.instance || !entitiesToFix_.contains(other.entity)) continue;
      geometry->AddToGaltor();
      geometry->Fix(true);
      break;
    }
  }

  // A node that some rigid group holds goes into that group's set, which merges with any set that
  // the node was in already.
  {
    // All coincident members are tried, not just pair, because each may be held by a different
    // rigid group although they share one node.
    for (const RefDefPair& member : bound) {
      Set* target = JoinRigidSetOfPair(member, geometry);
      if (!target) continue;

      // The dedicated node of an offset curve's base joins the same set, so that the curve and its
      // base move as one. A base without an entry in offsetCurveBases_ is left alone here.
      Tag baseCurve = kNullTag;
      if (kernel.GetOffsetCurveData(pair.entity, &baseCurve) && baseCurve) {
        const auto base = offsetCurveBases_.find(baseCurve);
        if (base != offsetCurveBases_.end() && base->second) {
          UnionGeometryWithSet(target, base->second);
        }
      }
    }
  }

  // A pair with an instance gets neither of the following steps. Without an instance, the flag
  // governs only the offset construction; the profile constraints are added either way.
  if (addOffsetConstruction && pair.instance) return geometry;
  if (addOffsetConstruction) AddOffsetConstruction(pair.entity, nullptr);
  if (!pair.instance) AddProfileEntityConstraints(pair.entity, geometry);
  return geometry;
}

GeometryBase* Solver::GetOrMakeOffsetCurveBaseGeometry(
    const RefDefPair& pair, std::unique_ptr<SubstituteGeomProperties>& substitute) {
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  // Entities that are not offset curves leave here with null and an untouched substitute, so the
  // caller can call this for every entity.
  if (kernel.GetGeometryData(pair.entity) != EntityClass::kOffsetCurve) return nullptr;
  Tag base = kNullTag;
  if (!kernel.GetOffsetCurveBase(pair.entity, base) || !base) return nullptr;

  GeometryBase* node = nullptr;
  // The presence of a key says that this base is to have a dedicated node, and a null value that
  // the node is not made yet. A base without a key uses an ordinary node from the geometry map.
  const auto at = offsetCurveBases_.find(base);
  if (at != offsetCurveBases_.end() && !at->second) {
    // A dedicated node stands for the base, and the entity's node is its offset.
    Tag definitionBase = kNullTag;
    double distance = 0.0;
    int side = 0;
    kernel.GetOffsetCurveDefinition(pair.entity, definitionBase, &distance, &side);
    if (!substitute) substitute = std::make_unique<SubstituteGeomProperties>();
    substitute->SetOffsetCurveData(distance, static_cast<OffsetCurveSide>(side));
    at->second = MakeOffsetBaseNode(GetDimSys(), kernel, base);
    node = at->second;
  } else if (at != offsetCurveBases_.end()) {
    node = at->second;
  } else {
    // This recurses through MakeGeometryForEntity if the base has no node yet. A base that is
    // itself an offset curve thus gets its own base first, and the chain ends at a curve that is
    // not an offset.
    node = GetOrMakeGeometry({base, nullptr}, /*addOffsetConstruction=*/true,
                             /*acceptAnyClass=*/false);
  }
  // The base is in Galtor before the caller creates the offset node that refers to it.
  if (node) node->AddToGaltor();
  return node;
}

// ---- Sharing nodes

bool Solver::SetGeometryAltTopol(Tag entity, Tag alternative) {
  // Covers the entity's entries in all instances. False means either that no node was found or
  // that one already has an alternative; in the second case the nodes visited earlier keep the new
  // tag.
  bool found = false;
  for (auto at = geometries_.lower_bound({entity, nullptr});
       at != geometries_.end() && at->first.entity == entity; ++at) {
    if (!at->second) continue;
    if (at->second->GetAltGeomTag() != kNullTag) return false;
    at->second->SetAltFEVTag(alternative);
    found = true;
  }
  return found;
}

// ---- Purpose

void Solver::SetProfileGeometryPurpose(Geometry* geometry) {
  // Without profiles, or for an entity that is not analytic geometry itself, the purpose stays as
  // the node was created. Otherwise the role of the entity's reference is tried first, and the
  // test against the profile plane is the last resort.
  if (!interaction_ || interaction_->GetProfiles().empty()) return;
  const Tag entity = geometry->GetEntityTag();
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  const EntityClass entityClass = kernel.GetEntityClass(entity);
  if (!SLBUtils::IsAnalyticClass(entityClass)) return;

  // Compares in model space because kGlobalZ is a model-space direction. A node that cannot supply
  // the direction counts as not parallel.
  const auto parallelToZ = [&](bool normal) {
    Dir direction;
    const bool known = normal ? geometry->GetNormal(direction, /*inModelSpace=*/true)
                              : geometry->GetDirection(direction, /*inModelSpace=*/true);
    return known && direction.IsParallel(kGlobalZ);
  };
  const auto isPlanarAngleAxis = [&](const ReferenceBase* reference) {
    std::vector<Relation*> relations;
    reference->GetRelationsOfType(RelationTypePlanarAngle, relations);
    for (const Relation* relation : relations) {
      const auto& references = relation->GetReferences();
      // As with symmetric relations, the third reference has the special role: in {a, b, axis}
      // only the last one matches.
      if (references.size() > 2 && references[2] == reference) return true;
    }
    return false;
  };

  if (Reference* reference = interaction_->FindInReferenceMap(entity)) {
    std::vector<EquivalenceClass*> classes;
    reference->GetEquivalenceClasses(classes);
    // Only the first equivalence class is looked at; heading a later one has no effect on the
    // purpose.
    EquivalenceClass* first = classes.empty() ? nullptr : classes.front();
    const bool heads = first && first->GetHeadReference() == reference;
    if (entityClass == EntityClass::kPlane) {
      // A plane with a reference is settled in this branch and never reaches the tests below. The
      // first match wins, so a symmetry plane that is also the axis of a planar angle stays a
      // symmetry plane.
      GeometryPurpose purpose = GeometryPurposeOutOfPlane;
      if (IsSymmetryPlane(*interaction_, reference)) {
        purpose = GeometryPurposeSymmetryPlane;
      } else if (IsFindOptionsCoplaxisReference(*interaction_, reference)) {
        purpose = GeometryPurposeCoplaxisReference;
      } else if (reference->IsCoplaxisPlaneReference()) {
        purpose = GeometryPurposeCoplaxisPlane;
      } else if (isPlanarAngleAxis(reference)) {
        // Only a normal along global Z suits a planar angle: (0,0,1) gives the angle reference,
        // whereas (1,0,0) falls back to out of plane.
        purpose =
            parallelToZ(true) ? GeometryPurposePlanarAngleReference : GeometryPurposeOutOfPlane;
      }
      geometry->SetGeometryPurpose(purpose);
      return;
    }
    if (entityClass == EntityClass::kLine) {
      // Comes before the general test for heads below, which would otherwise give the head of a
      // same-axis class no purpose at all.
      if (heads && first->GetType() == EquivalenceClassTypeSameAxis) {
        geometry->SetGeometryPurpose(GeometryPurposeAxis);
        return;
      }
      if (isPlanarAngleAxis(reference)) {
        geometry->SetGeometryPurpose(parallelToZ(false) ? GeometryPurposePlanarAngleReference
                                                        : GeometryPurposeOutOfPlane);
        return;
      }
    }
    // The head of any other class gets no special purpose, even if it lies outside its profile
    // plane, as the geometric test is not reached.
    if (heads) {
      geometry->SetGeometryPurpose(GeometryPurposeNone);
      return;
    }
  }
  // Handles entities without a reference and referenced ones that matched no role.
  // LiesInItsProfilePlane has no case for planes, so a plane without a reference ends as out of
  // plane.
  geometry->SetGeometryPurpose(LiesInItsProfilePlane(*interaction_, entity, entityClass)
                                   ? GeometryPurposeNone
                                   : GeometryPurposeOutOfPlane);
}

// ---- Profile constraints

bool Solver::FindProfileConstraintType(Profile* /*profile*/, Tag entity, DimSysDType& type) {
  // False means that no constraint is wanted. Though this reads as a query, it may create the
  // interaction's update manager. A pair that the configure manager knows to be fixed needs no
  // constraint to its profile.
  if (!interaction_ || IsTemporarySolver()) return false;
  if (!interaction_->GetUpdateManager() && !interaction_->CreateUpdateManager()) return false;
  if (configureManager_ && configureManager_->IsKnownFixedRefDefPair({entity, nullptr}))
    return false;

  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  // An entity with a known kernel class is judged by its geometry alone. The tests below, on its
  // role as class head or relation reference, apply only to the rest.
  if (kernel.HasKnownClass(entity)) {
    switch (kernel.GetGeometryData(entity)) {
      case EntityClass::kLine:
      case EntityClass::kCircle:
      case EntityClass::kEllipse:
      case EntityClass::kBCurve:
      case EntityClass::kPoint:
        type = DimSysDTypeCoincident;
        return true;
      default:
        return false;
    }
  }
  EquivalenceClass* headed = nullptr;
  if (interaction_->IsEntityReferencedAsEquivalenceClassHead(entity, &headed) && headed) {
    return FindProfileConstraintTypeForEquivalenceClass(headed, type);
  }
  if (interaction_->IsEntityUsedAsRelationshipReferenceGeometry(entity)) return false;
  type = DimSysDTypeCoincident;
  return true;
}

bool Solver::FindProfileConstraintTypeForEquivalenceClass(EquivalenceClass* equivalenceClass,
                                                          DimSysDType& type) const {
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  switch (equivalenceClass->GetType()) {
    case EquivalenceClassTypeIdentical: {
      const EntityClass defined = equivalenceClass->GetGeometryDefinition();
      if (defined != EntityClass::kLine && defined != EntityClass::kCircle &&
          defined != EntityClass::kEllipse && defined != EntityClass::kPoint) {
        return false;
      }
      type = DimSysDTypeCoincident;
      return true;
    }
    case EquivalenceClassTypeSamePlane:
    case EquivalenceClassTypeSameCentre:
      type = DimSysDTypeCoincident;
      return true;
    case EquivalenceClassTypeSameAxis:
    case EquivalenceClassTypeSameDirection: {
      // Members must agree both in entity class and in underlying geometry class. Two line edges
      // give one value in each set and pass; a line edge with a circular edge gives two geometry
      // classes and fails, and a class without members fails because both sets are empty.
      std::set<EntityClass> entityClasses, geometryClasses;
      std::vector<RefDefPair> members;
      equivalenceClass->GetMembersIncludingRedundantForIdenticalECOnly(members);
      for (const RefDefPair& member : members) {
        entityClasses.insert(kernel.GetEntityClass(member.entity));
        geometryClasses.insert(kernel.GetGeometryData(member.entity));
      }
      if (entityClasses.size() != 1 || geometryClasses.size() != 1) return false;
      const EntityClass only = *geometryClasses.begin();
      if (only == EntityClass::kLine) {
        // Lines on a common axis have to coincide, while lines that share just a direction are
        // constrained in direction only. Circles get the parallel type for both kinds of class.
        type = equivalenceClass->GetType() == EquivalenceClassTypeSameAxis
                   ? DimSysDTypeCoincident
                   : DimSysDTypePerpendicular;
      } else if (only == EntityClass::kCircle) {
        type = DimSysDTypeParallel;
      }
      return true;
    }
    default:
      return false;
  }
}

// ---- Names for test attributes

std::string Solver::GetEntityGeometryTypeName(Tag entity) {
  // Uses a kernel of its own and so needs no interaction. The six class names are spelled as in
  // GetGTypeName, which lets names from the two methods be compared; keep them in step.
  const SLBUtils kernel;
  if (!kernel.IsEntity(entity)) return "Error";
  switch (kernel.GetGeometryData(entity)) {
    case EntityClass::kPoint:
      return "Point";
    case EntityClass::kLine:
      return "Line";
    case EntityClass::kCircle:
      return "Circle";
    case EntityClass::kEllipse:
      return "Ellipse";
    case EntityClass::kBCurve:
      return "SplineCurve";
    case EntityClass::kConic:
      return "Conic";
    default:
      return "GeometryTypeNot2DSupported";
  }
}

bool Solver::GetGTypeName(DimSysGType type, std::string& name) {
  // On false, name keeps whatever the caller had in it.
  switch (type) {
    case DimSysGTypePoint:
      name = "Point";
      return true;
    case DimSysGTypeLine:
      name = "Line";
      return true;
    case DimSysGTypeCircle:
      name = "Circle";
      return true;
    case DimSysGTypeEllipse:
      name = "Ellipse";
      return true;
    case DimSysGTypeConic:
      name = "Conic";
      return true;
    case DimSysGTypeSplineCurve:
      name = "SplineCurve";
      return true;
    default:
      return false;
  }
}

// The result and found answer different questions: the result says whether the scan was usable,
// found whether a configured bond turned up. The scan stops at the first configured bond, so order
// matters: {configured, no node} returns true with found set, but {no node, configured} returns
// false with found unchanged. If found is true on entry, a non-empty list returns true without any
// bond being examined.
bool Solver::AnyBondConfigured(const std::vector<Bond*>& bonds, bool& found,
                               bool /*emptyIsFine*/) const {
  if (bonds.empty()) return false;
  for (const Bond* bond : bonds) {
    if (found) break;
    if (!bond->DoesGaltorNodeExist()) return false;
    if (bond->IsConfigured()) found = true;
  }
  return true;
}

// ---- Loops

LoopNode* Solver::GetOrMakeLoopNode(Loop* loop) {
  if (LoopNode* node = FindLoopNode(loop)) return node;
  if (!interaction_) return nullptr;

  LoopTopology topology;
  ResultType result = ResultTypeOk;
  // The topology supplies the edges with their end vertices and direction, and whether the loop is
  // closed. A failure is passed on through solverResult_, and no node is made.
  interaction_->GetProfileModelUtils().ComputeLoopTopology(loop->GetEdgeReferences(), topology,
                                                           result);
  if (result != ResultTypeOk) {
    solverResult_ = result;
    return nullptr;
  }

  // Requests for profile vertices that coincide yield one shared node, so the end of one edge and
  // the start of the next meet in the same vertex node.
  const auto nodeOf = [&](Tag entity) {
    return GetOrMakeGeometry({entity, nullptr}, /*addOffsetConstruction=*/true,
                             /*acceptAnyClass=*/false);
  };
  std::vector<LoopEdgeNode*> edges;
  for (const LoopTopology::Entry& entry : topology.entries) {
    Geometry* edge = nodeOf(entry.edge);
    if (entry.startVertex && entry.endVertex) {
      edges.push_back(LoopEdgeNode::Create(GetDimSys(), edge, nodeOf(entry.startVertex),
                                           nodeOf(entry.endVertex), entry.alongCurve,
                                           DimSysLoopEdgeTypeBounded));
    } else {
      // An edge that lacks either vertex, such as a full circle, is made without bounds.
      edges.push_back(LoopEdgeNode::Create(GetDimSys(), edge));
    }
  }
  LoopNode* node = LoopNode::Create(GetDimSys(), edges, topology.closed);
  if (!node) {
    solverResult_ = ResultTypeFailure;
    return nullptr;
  }
  // With 32-bit values the longest label is 5 + 11 + 2 + 11 + 1 = 30 characters plus the
  // terminator, well within 64.
  char label[64];
  std::snprintf(label, sizeof label, "Loop(%i)[%i]", loop->GetTag(), loop->GetId());
  node->SetInfoString(label);
  // Stored only once the node is complete, so a failed attempt leaves no entry and the next call
  // tries again.
  loopNodes_[loop] = node;
  return node;
}

LoopGeometry* Solver::GetOrMakeLoopGeometry(Loop* loop) {
  LoopNode* node = GetOrMakeLoopNode(loop);
  if (!node) return nullptr;
  // The loop geometry is kept by the node, not in a map of the solver. Finding it again on a later
  // call depends on it being reachable through GetLoopGeometry.
  if (LoopGeometry* geometry = node->GetLoopGeometry()) return geometry;
  return LoopGeometry::Create(GetDimSys(), node);
}

// ---- Constrainable classes

bool Solver::FindConstrainableGeomClassFromEntity(Interaction* interaction, Tag entity,
                                                  EntityClass* entityClass, Tag* geometryTag) {
  // Works without an interaction too, using the local kernel, but then a B-surface face is never
  // accepted, because the blend axis test needs the interaction.
  const SLBUtils local;
  const SLBUtils& kernel = interaction ? interaction->GetSLBUtils() : local;
  EntityClass found = EntityClass::kNone;
  Tag geometry = kNullTag;
  const EntityClass own = kernel.GetEntityClass(entity);
  // Topology is judged by the geometry beneath it, whose tag is returned. An analytic geometry
  // passed in directly stands for itself.
  if (own == EntityClass::kFace || own == EntityClass::kEdge || IsVertexClass(own)) {
    const EntityClass geometryClass = kernel.GetGeometryData(entity, {.geometry = &geometry});
    switch (geometryClass) {
      case EntityClass::kPlane:
      case EntityClass::kCylinder:
      case EntityClass::kCone:
      case EntityClass::kSphere:
      case EntityClass::kTorus:
      case EntityClass::kLine:
      case EntityClass::kCircle:
      case EntityClass::kPoint:
        found = geometryClass;
        break;
      default: {
        Dir axis;
        Vec location;
        double radius = 0.0;
        if (own == EntityClass::kFace && interaction && geometryClass == EntityClass::kBSurface &&
            interaction->FaceGetBSurfaceBlendAxis(entity, &location, &axis, &radius)) {
          // The class reported for such a blend face stays kBSurface, although
          // MakeGeometryForEntity gives its node the data of a cylinder.
          found = geometryClass;
        }
        break;
      }
    }
  } else if (SLBUtils::IsAnalyticClass(own)) {
    found = own;
    geometry = entity;
  }
  // Class and tag are valid together or not at all. Both outputs are optional, and on failure
  // those supplied are reset to kNone and kNullTag, so no stale values remain.
  const bool known = found != EntityClass::kNone && geometry != kNullTag;
  if (entityClass) *entityClass = known ? found : EntityClass::kNone;
  if (geometryTag) *geometryTag = known ? geometry : kNullTag;
  return known;
}

}  // namespace ZELMOUNIT017
