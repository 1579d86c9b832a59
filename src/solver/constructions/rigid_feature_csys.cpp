// The feature and normal frames of a rigid feature in the solver.

#include "solver/constructions/rigid_feature_csys.h"

#include "configure/framework/configure_options.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "model/datums/coordinate_system.h"
#include "model/datums/csys_attrib_data.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "solver/constructions/geometry_subtype_construction.h"
#include "solver/constructions/rigid_group.h"
#include "solver/constructions/solver_rigid_feature.h"
#include "solver/core/solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "solver/graph/special_bonds.h"
#include "solver/graph/typed_bond.h"
#include "toolkit/features.h"

namespace ZELMOUNIT017 {
namespace {

// Builds two solver frames for a rigid feature, one from a coordinate system or stored attribute
// and one from the under face, and ties each to the under's node. The feature frame has to exist
// first if the normal frame is to share its origin, under bond or set, because the normal frame
// asks the feature for it while it is being built. Each creation makes geometry first, then bonds,
// then set memberships, and a frame that fails part way is returned as null. The under bond
// carries surface parameters, which the normal frame's tangent bond reuses.
constexpr double kLineHalfLength = 0.5 * LinearTolerance / AngularTolerance;

bool IsRigidFeature(Interaction* interaction, Tag feature) {
  return ToolkitFeatAskType(interaction->GetInterfaceVersion(), feature) == GYX_feat_rigid_c;
}

// A bond between a frame geometry and the under's node, which it must not drive.
TypedBond* UnderBond(Solver* solver, DimSysDType type, GeometryBase* frame, GeometryBase* under) {
  TypedBond* bond = TypedBond::Create(solver->GetDimSys(), type, {frame, under});
  // The under's node stands for model geometry, so solving this bond may move the frame but not
  // the under. Create can return null, and callers check for it.
  if (bond) bond->SetGeomBondCannotDrive(under);
  return bond;
}

// Where the origin lies on the node's own surface, when that is not the under's: along the under's
// normal through the origin, or else the nearest point.
void ParametersOnFrustum(const SLBUtils& utils, Tag under, Tag frustum, const Vec& origin,
                         double& u, double& v) {
  Dir normal = Dir::ZAxis();
  // Without a usable normal the line runs along global Z. That direction only has to give a
  // crossing, and the nearest point takes over when it does not.
  if (!utils.FaceEvalWithNormal(under, origin, {.normal = &normal})) normal = Dir::ZAxis();
  // The current partition is remembered before the temporary line is made and set again after the
  // line is deleted, so the caller finds it unchanged on both the crossed and the uncrossed path.
  const Tag partition = utils.SessionGetCurrentPartition();
  const Tag line = utils.LineCreate(origin, normal);
  int count = 0;
  std::vector<Vec> points;
  std::vector<SLB_uv_s> uvs;
  // The line's parameters run to either side of the origin, so a surface above or below the
  // under's face can be hit. Of several crossings the first one reported is taken.
  const bool crossed = line != kNullTag &&
                       utils.SurfIntersectCurve(line, frustum, {-kLineHalfLength, kLineHalfLength},
                                                count, points, uvs) &&
                       count > 0 && !uvs.empty();
  if (crossed) {
    u = uvs.front().u;
    v = uvs.front().v;
  }
  if (line != kNullTag) utils.EntityDelete(line);
  utils.PartitionSetCurrent(partition);
  if (crossed) return;
  double distance = 0.0;
  SLB_uv_s nearest{};
  // When this fails too, u and v keep the values the caller passed in.
  if (utils.GeomRangeVector(frustum, origin, distance, nullptr, &nearest)) {
    u = nearest.u;
    v = nearest.v;
  }
}

}  // namespace

RigidFeatureCSys::~RigidFeatureCSys() = default;

Solver* RigidFeatureCSys::GetSolver() const { return feature_->GetSolver(); }
Tag RigidFeatureCSys::GetFeatureTag() const { return feature_->GetFeatureTag(); }
Tag RigidFeatureCSys::GetUnder() const { return feature_->GetUnder(); }

// With a coordinate system the attribute is asked for anew at each call; the stored tag answers
// only for a frame that was read from an attribute.
Tag RigidFeatureCSys::GetCSysAttrib() const {
  return coordinateSystem_ ? coordinateSystem_->GetAttrib() : csysAttrib_;
}

GeometryBase* RigidFeatureCSys::GetXAxis() const {
  if (!coordinateSystem_) return constructionXAxis_;
  Reference* axis = coordinateSystem_->GetXAxis();
  return axis ? GetSolver()->FindGeometry(axis, false) : nullptr;
}

GeometryBase* RigidFeatureCSys::GetYAxis() const {
  if (!coordinateSystem_) return constructionYAxis_;
  Reference* axis = coordinateSystem_->GetYAxis();
  return axis ? GetSolver()->FindGeometry(axis, false) : nullptr;
}

GeometryBase* RigidFeatureCSys::GetZAxis() const {
  if (!coordinateSystem_) return constructionZAxis_;
  Reference* axis = coordinateSystem_->GetZAxis();
  return axis ? GetSolver()->FindGeometry(axis, false) : nullptr;
}

// The casts give the list one element type. A frame made from a coordinate system has no
// construction lines, so its answer is the set of its origin.
Set* RigidFeatureCSys::GetCSysSet() const {
  for (const GeometryBase* geometry : {static_cast<const GeometryBase*>(constructionXAxis_),
                                       static_cast<const GeometryBase*>(constructionYAxis_),
                                       static_cast<const GeometryBase*>(constructionZAxis_),
                                       static_cast<const GeometryBase*>(origin_)}) {
    if (geometry) return geometry->GetSet();
  }
  return nullptr;
}

// ---- The feature frame

RigidFeatureCSys* RigidFeatureCSys::CreateRigidFeatureFCS(Interaction* interaction, Solver* solver,
                                                          SolverRigidFeature* feature,
                                                          CoordinateSystem* coordinateSystem) {
  if (!solver || !IsRigidFeature(interaction, feature->GetFeatureTag())) return nullptr;
  // The constructor is private, which rules out make_unique. The unique_ptr deletes the frame
  // object if a step fails, and release hands it to the caller, who then owns it.
  std::unique_ptr<RigidFeatureCSys> frame(new RigidFeatureCSys(interaction, feature));
  if (!frame->MakeFCSGeometry(interaction, solver, coordinateSystem)) return nullptr;
  return frame.release();
}

bool RigidFeatureCSys::MakeFCSGeometry(Interaction* interaction, Solver* solver,
                                       CoordinateSystem* coordinateSystem) {
  const SLBUtils& utils = interaction->GetSLBUtils();
  // The attribute is looked up only when no coordinate system is given. The tag therefore stays
  // null in the other case, and the deletions below cannot touch the attribute of a live
  // coordinate system.
  const Tag attribute =
      coordinateSystem ? kNullTag
                       : CoordinateSystem::FindAttribute(interaction, feature_->GetFeatureTag());
  const Tag under = feature_->GetUnder();
  if (under == kNullTag) {
    if (attribute != kNullTag) utils.EntityDelete(attribute);
    return false;
  }
  if (coordinateSystem) {
    Reference* origin = coordinateSystem->GetOrigin();
    if (!origin) return false;
    origin_ = solver->GetOrMakeGeometry(origin);
    if (!origin_) return false;
    origin_->AddToGaltor();
    // Axis locking needs solver nodes for Z and X, so they are made here. For other constraining
    // types this method makes no axis nodes, and GetXAxis and its siblings, which only look nodes
    // up, return null unless something else made them. A missing axis is skipped and does not fail
    // the frame.
    if (coordinateSystem->GetConstrainingType() == CoordinateSystemConstrainingTypeAxisLocking) {
      for (Reference* axis : {coordinateSystem->GetZAxis(), coordinateSystem->GetXAxis()}) {
        if (!axis) continue;
        if (GeometryBase* node = solver->GetOrMakeGeometry(axis)) node->AddToGaltor();
      }
    }
    // From here on the axis getters read the references of the coordinate system instead of the
    // construction lines. It is set only after the origin has its node, so a frame that fails
    // above never holds it.
    coordinateSystem_ = coordinateSystem;
    csysAttrib_ = coordinateSystem->GetAttrib();
    constrainingType_ = coordinateSystem->GetConstrainingType();
  } else {
    if (attribute == kNullTag) return false;
    CSysAttribData data(attribute, interaction);
    // The data must be read before it can be validated against the under. Either failure removes
    // the attribute from the model, so a later attempt no longer finds it.
    if (!data.ReadAttributeData() || !data.ValidateData(under)) {
      utils.EntityDelete(attribute);
      return false;
    }
    // The origin and axis lines join the body-level set of the feature's rigid group when there is
    // one, and otherwise share a new set. Either way they end up in one common set.
    RigidGroup* group = feature_->GetRigidGroup();
    Set* set = group ? group->GetBodyLevelSet(nullptr) : nullptr;
    if (!set) set = Set::Create(solver->GetDimSys(), /*addNow=*/true);
    ownOrigin_ = GPoint::Create(solver->GetDimSys(), data.origin);
    origin_ = ownOrigin_;
    ownOrigin_->AddToGaltor();
    solver->UnionGeometryWithSet(set, ownOrigin_);
    // The entries follow the order of the attribute's axes: index 0 is X, 1 is Y and 2 is Z. An
    // axis not marked present leaves its member null, which is what its getter then returns.
    GLine** axes[] = {&constructionXAxis_, &constructionYAxis_, &constructionZAxis_};
    for (std::size_t index = 0; index < 3; ++index) {
      if (!data.axes[index].present) continue;
      GLine* line =
          GLine::Create(solver->GetDimSys(), data.origin, Dir(data.axes[index].direction));
      *axes[index] = line;
      line->AddToGaltor();
      solver->UnionGeometryWithSet(set, line);
    }
    csysAttrib_ = attribute;
    constrainingType_ = static_cast<CoordinateSystemConstrainingType>(data.constrainingType);
  }
  // The result is not checked, so the frame can be valid with a null under bond. MakeNCSBonds
  // allows for that by making its own bond when it finds none to share.
  MakeUnderCoincidence(origin_, under);
  return true;
}

void RigidFeatureCSys::MakeUnderCoincidence(GeometryBase* origin, Tag under) {
  // A second call changes nothing. This lets the normal frame take over the feature frame's bond
  // without a duplicate being made.
  if (underBond_ || !origin) return;
  Solver* solver = GetSolver();
  Geometry* underNode = solver->GetOrMakeGeometry({under, nullptr}, true, true);
  if (!underNode) return;
  underNode->AddToGaltor();
  TypedBond* bond = UnderBond(solver, DimSysDTypeCoincident, origin, underNode);
  if (!bond) return;
  underBond_ = bond;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const Tag frustum = underNode->GetFrustumGeomTag();
  // Planes and cylinders get no starting parameters. On the other surfaces the bond is told where
  // on the surface the origin lies.
  if (IsGeneralSurfaceUnderType(utils.GetGeometricClass(frustum))) {
    double u = 0.0;
    double v = 0.0;
    Vec position;
    origin->GetLocation(position, true);
    // A position that cannot be parameterised starts at (0, 0), so the bond is still made.
    if (!utils.ParameteriseVector(under, position, &u, &v, true)) u = v = 0.0;
    const EntityClass frustumClass = utils.GetEntityClass(frustum);
    const bool analyticSurface = utils.IsSurf(frustum) && frustumClass >= EntityClass::kPlane &&
                                 frustumClass <= EntityClass::kTorus;
    // The parameters above belong to the under's own surface. If the node uses a different,
    // non-analytic surface, the same pair would mean another point there, so it is worked out
    // again on that surface. The class test relies on the enumeration keeping the analytic
    // surfaces together from plane to torus.
    if (utils.GetGeometry(under) != frustum && !analyticSurface) {
      ParametersOnFrustum(utils, under, frustum, position, u, v);
    }
    // Index 1 is the under, the second geometry of the pair that UnderBond creates. The parameters
    // are set before the bond goes to the solver.
    bond->SetHelpParams(1, u, v, false);
  }
  solver->AddBondToGLR(bond);
}

// ---- The normal frame

RigidFeatureCSys* RigidFeatureCSys::CreateRigidFeatureNCS(Interaction* interaction, Solver* solver,
                                                          SolverRigidFeature* feature) {
  if (!solver || !IsRigidFeature(interaction, feature->GetFeatureTag())) return nullptr;
  std::unique_ptr<RigidFeatureCSys> frame(new RigidFeatureCSys(interaction, feature));
  // The bonds connect the lines made by the geometry step, so the order is fixed and a failed
  // first step skips the second.
  if (!frame->MakeNCSGeometry(interaction, solver) || !frame->MakeNCSBonds(interaction, solver)) {
    return nullptr;
  }
  return frame.release();
}

bool RigidFeatureCSys::MakeNCSGeometry(Interaction* interaction, Solver* solver) {
  const Tag under = feature_->GetUnder();
  if (under == kNullTag) return false;
  const SLBUtils& utils = interaction->GetSLBUtils();
  Vec position;
  bool known = false;
  // Sharing the feature frame's origin makes both frames stand at one point. If its location
  // cannot be read, the node is still shared, but the position is computed from the topology.
  if (const RigidFeatureCSys* fcs = feature_->GetRigidFeatureFCS(); fcs && fcs->GetOrigin()) {
    origin_ = fcs->GetOrigin();
    known = origin_->GetLocation(position, true);
  }
  Dir x = Dir::XAxis();
  Dir z = Dir::ZAxis();
  Tag surface = kNullTag;
  Vec location;
  Dir direction;
  Dir reference;
  double radius = 0.0;
  const EntityClass underClass = utils.GetGeometricClass(under);
  if (underClass == EntityClass::kPlane) {
    utils.GetGeometryData(under, {.geometry = &surface,
                                  .position = &location,
                                  .direction = &direction,
                                  .referenceDirection = &reference});
    z = direction;
    x = reference;
    if (!known && !ComputePosition(interaction, under, feature_->GetFeatureTag(), position)) {
      // With no position to be had from the feature, the frame stands at the plane's own location,
      // which lies on the plane.
      position = location;
    }
  } else if (underClass == EntityClass::kCylinder) {
    utils.GetGeometryData(under, {.geometry = &surface,
                                  .position = &location,
                                  .direction = &direction,
                                  .radius = &radius,
                                  .referenceDirection = &reference});
    x = direction;
    if (!known && !ComputePosition(interaction, under, feature_->GetFeatureTag(), position)) {
      // The fallback point is one radius from the axis along the reference direction, so it lies
      // on the cylinder and that direction is its radial Z.
      position = location + Vec(reference) * radius;
      z = reference;
    } else {
      Vec foot;
      // X follows the cylinder's axis and Z points from the axis to the position. With the axis
      // along global Z through the origin and a position of (3, 4, 10), the foot is (0, 0, 10) and
      // Z becomes (0.6, 0.8, 0).
      ProjectPointOnLine(foot, position, location, direction);
      z = Dir(position - foot);
    }
  } else if (IsGeneralSurfaceUnderType(underClass)) {
    if (!known) ComputePosition(interaction, under, feature_->GetFeatureTag(), position);
    // X is the surface's u derivative at the position. If the face cannot be evaluated there, both
    // directions are reset together, so a half-written pair is not used.
    if (!utils.FaceEvalWithNormal(under, position, {.normal = &z, .uDerivative = &x})) {
      x = Dir::XAxis();
      z = Dir::ZAxis();
    }
  } else {
    return false;
  }
  Geometry* underNode = solver->GetOrMakeGeometry({under, nullptr}, true, true);
  if (!underNode) return false;
  underNode->AddToGaltor();
  DimSys* dimSys = solver->GetDimSys();
  constructionXAxis_ = GLine::Create(dimSys, position, x);
  constructionZAxis_ = GLine::Create(dimSys, position, z);
  // On a plane or cylinder that is the node's own surface, the two lines are enough to bond the
  // frame. In the other cases MakeNCSBonds needs the normal plane and an origin. The test must
  // agree with the branches there.
  if (!IsGeneralSurfaceUnderType(underClass) &&
      utils.GetGeometry(under) == underNode->GetFrustumGeomTag()) {
    return true;
  }
  surfaceNormalPlane_ = GPlane::Create(dimSys, position, z);
  if (!origin_) {
    ownOrigin_ = GPoint::Create(dimSys, position);
    origin_ = ownOrigin_;
  }
  return true;
}

bool RigidFeatureCSys::MakeNCSBonds(Interaction* interaction, Solver* solver) {
  const Tag under = feature_->GetUnder();
  if (!constructionXAxis_ || !constructionZAxis_ || under == kNullTag) return false;
  const SLBUtils& utils = interaction->GetSLBUtils();
  Geometry* underNode = solver->GetOrMakeGeometry({under, nullptr}, true, true);
  if (!underNode) return false;
  underNode->AddToGaltor();
  const EntityClass underClass = utils.GetGeometricClass(under);
  const Tag frustum = underNode->GetFrustumGeomTag();
  const bool ownSurface = utils.GetGeometry(under) == frustum;
  // Bonds are collected and handed over only after the last failure return, so the bonds listed
  // here do not reach the solver for a frame that is given up.
  std::vector<Bond*> bonds;
  auto list = [&bonds](Bond* bond) {
    if (bond) bonds.push_back(bond);
  };
  DimSys* dimSys = solver->GetDimSys();
  if (ownSurface && underClass == EntityClass::kPlane) {
    // The X line lies in the plane and the Z line stays along its normal. The frame can still
    // slide over the plane and turn about Z.
    list(UnderBond(solver, DimSysDTypeCoincident, constructionXAxis_, underNode));
    list(UnderBond(solver, DimSysDTypeParallel, constructionZAxis_, underNode));
  } else if (ownSurface && underClass == EntityClass::kCylinder) {
    GeometryBase* axis = nullptr;
    if (interaction->GetConfigureOptions()->GetConfigureAlgorithm() == ConfigureAlgorithm1) {
      // Exactly one axis is expected; none or several leave it null and the frame fails. Under the
      // other algorithms the frame makes its own axis line.
      std::vector<GeometryBase*> made;
      solver->GetOrMakeConstructionGeometry(GeometrySubtype::kAxis, {under, nullptr}, made);
      if (made.size() == 1) axis = made.front();
    } else {
      axis = MakeUnderAxisLine(solver, underNode);
    }
    if (!axis) return false;
    // X lies on the cylinder's surface, and zero distance makes the Z line meet the axis, which
    // keeps Z radial while the frame moves along or around the cylinder.
    list(UnderBond(solver, DimSysDTypeCoincident, constructionXAxis_, underNode));
    list(TypedBond::Create(dimSys, DimSysDTypeDistance, {constructionZAxis_, axis}, 0.0));
  } else if (Geometry::GetValidFrustumGeomClassFromEntity(under)) {
    const RigidFeatureCSys* fcs = feature_->GetRigidFeatureFCS();
    // The feature frame's bond already holds the shared origin on the under. Only when it is
    // absent is one made here, for whichever origin this frame has.
    if (fcs) underBond_ = fcs->GetUnderBond();
    if (!underBond_) MakeUnderCoincidence(origin_, under);
    if (!surfaceNormalPlane_) return false;
    if (utils.GetEntityClass(frustum) != EntityClass::kPlane) {
      TypedBond* tangent = UnderBond(solver, DimSysDTypeTangent, surfaceNormalPlane_, underNode);
      double u = 0.0;
      double v = 0.0;
      // The tangent plane starts at the same surface parameters as the origin, so both bonds begin
      // from one point of the surface.
      if (tangent && underBond_ && underBond_->GetHelpParams(underNode, &u, &v)) {
        tangent->SetHelpParams(1, u, v, false);
      }
      list(tangent);
      if (tangent && underBond_) {
        // Tangency alone would let the plane touch the surface somewhere other than at the origin.
        // Equal parameters for the two bonds tie the contact to the origin's point.
        list(EqualParameterConstraint::Create(dimSys, underNode, underBond_, tangent));
      }
    } else {
      // A planar node has the same normal everywhere, so coincidence is enough and no parameters
      // have to be matched.
      list(UnderBond(solver, DimSysDTypeCoincident, surfaceNormalPlane_, underNode));
    }
  }
  // A shared origin may belong to another set, so bonds have to hold the lines to it. An own
  // origin joins the lines' set further down and needs none.
  if (origin_ && origin_ != ownOrigin_) {
    list(TypedBond::Create(dimSys, DimSysDTypeCoincident, {constructionXAxis_, origin_}));
    list(TypedBond::Create(dimSys, DimSysDTypeCoincident, {constructionZAxis_, origin_}));
  }

  // The frame's nodes are added before the loop hands over the bonds that refer to them.
  constructionXAxis_->AddToGaltor();
  constructionZAxis_->AddToGaltor();
  if (surfaceNormalPlane_) surfaceNormalPlane_->AddToGaltor();
  if (ownOrigin_) ownOrigin_->AddToGaltor();
  for (Bond* bond : bonds) solver->AddBondToGLR(bond);

  Set* set = nullptr;
  const RigidFeatureCSys* fcs = feature_->GetRigidFeatureFCS();
  // The set decides what the normal frame moves with: the rigid group when there is no feature
  // frame, the feature frame when that is rigid to the normal frame, and otherwise a new set, so
  // that the two frames can move relative to each other.
  if (!fcs) {
    RigidGroup* group = feature_->GetRigidGroup();
    set = group ? group->GetBodyLevelSet(nullptr) : nullptr;
  } else if (fcs->GetConstrainingType() == CoordinateSystemConstrainingTypeRigidToNCS) {
    set = fcs->GetCSysSet();
  }
  if (!set) set = Set::Create(dimSys, /*addNow=*/true);
  for (GeometryBase* geometry : {static_cast<GeometryBase*>(constructionXAxis_),
                                 static_cast<GeometryBase*>(constructionZAxis_)}) {
    if (geometry->DoesGaltorNodeExist()) solver->UnionGeometryWithSet(set, geometry);
  }
  // An origin taken from the feature frame is left in the set it already has.
  if (ownOrigin_ && origin_ == ownOrigin_) solver->UnionGeometryWithSet(set, ownOrigin_);
  if (surfaceNormalPlane_ && surfaceNormalPlane_->DoesGaltorNodeExist()) {
    solver->UnionGeometryWithSet(set, surfaceNormalPlane_);
  }
  return true;
}

GLine* RigidFeatureCSys::MakeUnderAxisLine(Solver* solver, GeometryBase* underNode) {
  Vec location;
  Dir axis;
  // The node's transform is handed to the line separately, so location and axis are read with
  // false here, unlike the origin positions read with true elsewhere.
  underNode->GetLocation(location, false);
  underNode->GetAxis(axis, false);
  GLine* line = GLine::Create(solver->GetDimSys(), location, axis, underNode->GetXform());
  line->AddToGaltor();
  ownConstructionGeoms_.push_back(line);
  TypedBond* bond = UnderBond(solver, DimSysDTypeConcentric, line, underNode);
  // This bond goes to the solver at once and is not put in the caller's list. The line is returned
  // even when no bond could be made.
  if (bond) solver->AddBondToGLR(bond);
  return line;
}

}  // namespace ZELMOUNIT017
