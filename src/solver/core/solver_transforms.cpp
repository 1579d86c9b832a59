// What the update reads out of a solved system: the change of each geometry node, the transforms of
// whole bodies and rigid features, the geometry that the solve drives and the help data of
// relations as the solve left it.

#include <algorithm>
#include <cmath>

#include "configure/framework/configure_rule.h"
#include "configure/framework/tipping_point_data.h"
#include "foundation/geometry_change_bits.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "model/parts/zelmo_part.h"
#include "model/references/instance.h"
#include "model/references/reference_base.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "session/profile_model_utils.h"
#include "solver/constructions/body_star.h"
#include "solver/constructions/rigid_group.h"
#include "solver/constructions/solver_rigid_feature.h"
#include "solver/constructions/temporary_relation_addition.h"
#include "solver/core/solver.h"
#include "solver/core/solver_kernel.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "solver/graph/rule_node.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"
#include "update/geometry_change.h"

namespace ZELMOUNIT017 {

namespace {

// Compared with the absolute difference of two curve parameters, not with a length.
constexpr double kHelpParameterTolerance = 1e-8;

// The matrix is read row by row, four numbers to a row, with the shift in the fourth. A first row
// of 1, 0, 0, 5 takes a point with x = 2 to x = 7. The last row is not used.
Vec Moved(const TransformMatrix& transform, const Vec& point) {
  Vec moved;
  for (int row = 0; row < 3; ++row) {
    const double* line = &transform[4 * row];
    moved[row] = line[0] * point[0] + line[1] * point[1] + line[2] * point[2] + line[3];
  }
  return moved;
}

// A spline's solved shape replaces its curve; its ends keep what the kernel curve has.
int ReadSolvedSpline(const DimSys& dimSys, const SLBUtils& kernel, GNode* node,
                     GeometryChangeForUpdate* change) {
  DimSysBcurveData solved;
  dimSys.EnquireSpline(node, solved);
  // A spline is reported as changed without comparing it to the kernel curve. A caller that passes
  // no change object gets just the bit.
  if (!change) return kChangeBcurve;
  change->SetChange(kChangeBcurve);
  BcurveData curve;
  if (const auto* entity = dynamic_cast<const Geometry*>(node)) {
    // The kernel curve has to be loaded before the solved data is written over it, or there would
    // be nothing for the ends to keep.
    kernel.BCurveGetData(entity->GetFrustumGeomTag(), curve);
  }
  solved.ToSLBBcurveData(curve);
  change->SetSolvedBcurveData(curve);
  return kChangeBcurve;
}

// As with splines, a conic outside a set is reported as changed whatever was solved; the new shape
// is given by its points and rho.
int ReadSolvedConic(const DimSys& dimSys, GNode* node, GeometryChangeForUpdate* change) {
  DimSysConicData solved;
  dimSys.EnquireConic(node, solved);
  if (!change) return kChangeConic;
  change->SetChange(kChangeConic);
  change->SetSolvedConicData(solved.points, solved.rho);
  return kChangeConic;
}

// The offset of a curve changes when its solved side or distance differs from the kernel's, or
// when the places where points meet it have moved; otherwise it moves with its set, if any.
int ReadSolvedOffsetCurve(Solver& solver, const SLBUtils& kernel, GNode* node,
                          GeometryChangeForUpdate* change) {
  std::vector<double> parameters;
  const bool parameterMoved =
      Solver::CollectOffsetCurveHelpParameters(solver.GetDimSys(), node, parameters);
  // Handed over before any return, so the caller has the parameter values even when the result is
  // 0 or the curve moves with its set.
  if (change) change->GetOffsetCurveChangedData().SetRequiredOffsetCurveParameterValues(parameters);

  auto* geometry = dynamic_cast<GeometryBase*>(node);
  // The set's transform describes the curve only while the meeting points keep their parameters.
  // Once one has moved, the curve is read on its own even inside a set.
  if (!parameterMoved && geometry && geometry->GetSet()) {
    return solver.GetDimSysTransform(geometry->GetSet(), change);
  }

  OffsetCurveSide solvedSide = OffsetCurveSideLeft;
  const double solvedDistance = solver.GetDimSys()->EnquireOffsetCurve(node, solvedSide);
  Tag base = kNullTag;
  double distance = 0.0;
  int side = 0;
  if (const auto* entity = dynamic_cast<const Geometry*>(node)) {
    kernel.GetOffsetCurveDefinition(entity->GetEntityTag(), base, &distance, &side);
  }
  // All three must hold for no change: same side, distance equal within the linear tolerance and
  // no moved parameter. A node that is no entity is compared with side 0 and distance 0.
  if (static_cast<int>(solvedSide) == side && IsLinearEqual(solvedDistance, distance) &&
      !parameterMoved) {
    return 0;
  }
  if (change) {
    change->SetChange(kChangeOffsetCurve);
    change->SetSolvedOffsetCurveData(solvedSide, solvedDistance);
  }
  return kChangeOffsetCurve;
}

// Geometry that follows what it hangs on even when configure did not settle it: vertices with
// edges, and laminar edges.
bool IsFreeToFollow(Interaction* interaction, const SLBUtils& kernel, Tag entity) {
  // A vertex is tested against the kernel's edges first and then against those of its profile,
  // since a profile vertex can have edges that the first query does not give. A vertex with
  // neither is not free.
  if (kernel.IsVertex(entity)) {
    std::vector<Tag> vertexEdges;
    if (kernel.VertexGetOrientedEdges(entity, vertexEdges) > 0) return true;
    std::vector<Tag> profileEdges;
    if (interaction &&
        interaction->GetProfileModelUtils().ProfileVertexGetEdges(entity, nullptr, &profileEdges) &&
        !profileEdges.empty()) {
      return true;
    }
    return false;
  }
  return kernel.IsEdge(entity) && kernel.EdgeIsLaminar(entity);
}

}  // namespace

// Returns the change bits of a node, with 0 for a null node, one not in Galtor or one whose type
// cannot be read. The change object is optional and is left untouched in those cases, so a caller
// should look at the bits before using it.
int Solver::GetDimSysTransform(GNode* node, GeometryChangeForUpdate* change) {
  if (!node || !node->DoesGaltorNodeExist()) return 0;
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  DimSysGType type = DimSysGTypeSet;
  if (!node->GetGType(type)) return 0;

  // Members of a rigid set move with it, whatever their shape.
  GeometryBase* const geometry = dynamic_cast<GeometryBase*>(node);
  Set* const set = geometry ? geometry->GetSet() : nullptr;

  // Splines and conics in a set take the set's transform, and without one their solved shape is
  // read. Offset curves decide for themselves, because moved parameters can overrule the set.
  // Other types are asked for their own transform below.
  switch (type) {
    case DimSysGTypeSplineCurve:
      if (set) return GetDimSysTransform(set, change);
      return ReadSolvedSpline(*GetDimSys(), kernel, node, change);
    case DimSysGTypeConic:
      if (set) return GetDimSysTransform(set, change);
      return ReadSolvedConic(*GetDimSys(), node, change);
    case DimSysGTypeOffsetCurve:
      return ReadSolvedOffsetCurve(*this, kernel, node, change);
    default:
      break;
  }

  TransformMatrix transform = kIdentityMatrix;
  double radius = 0.0, minorRadius = 0.0;
  int bits = GetDimSys()->Transform(node, transform, radius, minorRadius);
  // The transform alone does not tell which way an arc runs, so that is found from the points on
  // it. This calls back into this method, but for point nodes only, so it cannot come round to
  // this branch again.
  if (type == DimSysGTypeCircle) {
    const auto* entity = dynamic_cast<const Geometry*>(node);
    if (entity && kernel.EdgeIsCircularArc(entity->GetEntityTag()) &&
        IsCircularArcSenseReversed(entity->GetEntityTag())) {
      bits |= kChangeArcReversed;
    }
  }
  if (change) {
    change->SetChange(bits);
    change->SetRadius(radius);
    change->SetRadiusMinor(minorRadius);
    change->SetTransform(transform);
  }
  return bits;
}

// Adds the solved parameter of each coincident bond on the curve, moved or not, and returns
// whether at least one differs from its stored value. With 0.25 stored, a solved 0.250000005 is
// within tolerance, while 0.2501 counts as moved.
bool Solver::CollectOffsetCurveHelpParameters(DimSys* dimSys, GNode* node,
                                              std::vector<double>& parameters) {
  bool moved = false;
  DimSys::Nodes dimensions;
  dimSys->GetDimensionsOfGeometry(node, &dimensions);
  for (Node* dimension : dimensions) {
    const auto* bond = dynamic_cast<const Bond*>(dimension);
    if (!bond || !bond->IsOfDType(DimSysDTypeCoincident)) continue;
    const double solved = dimSys->HelpParameter(dimension, node);
    parameters.push_back(solved);
    if (const auto* typed = dynamic_cast<const TypedBond*>(bond)) {
      double stored = 0.0;
      const auto* geometry = dynamic_cast<const GeometryBase*>(node);
      // A typed bond with no stored parameter counts as moved, as there is nothing to show that it
      // stayed.
      if (!typed->GetHelpParams(geometry, &stored) ||
          std::abs(stored - solved) > kHelpParameterTolerance) {
        moved = true;
      }
    }
  }
  return moved;
}

// A zero-length edge keeps its curve as a stand-in; the solve can only turn that curve round by
// reflecting it, which a proper motion never does.
bool Solver::GetZeroLengthEdgeCurveSense(Tag edge, bool& sense) const {
  // The node must belong to this very edge, since a shared node would report the motion of another
  // entity. On false, sense is left unwritten.
  const Geometry* node = FindGeometry(RefDefPair{edge, nullptr}, /*acceptShared=*/false);
  if (!node || node->GetEntityTag() != edge || !node->DoesGaltorNodeExist()) return false;
  TransformMatrix transform = kIdentityMatrix;
  double radius = 0.0, minorRadius = 0.0;
  GetDimSys()->Transform(node, transform, radius, minorRadius);
  const auto at = [&transform](int row, int column) { return transform[4 * row + column]; };
  // Determinant of the upper left 3 by 3 part. The identity gives 1 and a true sense; a reflection
  // with diagonal 1, 1, -1 gives -1 and false. The shift plays no part.
  const double determinant = at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
                             at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
                             at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
  sense = determinant > 0.0;
  return true;
}

// An arc is given by points on it; when the solve turns their order over, the arc runs the other
// way round its new circle.
bool Solver::IsCircularArcSenseReversed(Tag edge) {
  if (!interaction_) return false;
  std::vector<Relation*> relations;
  interaction_->GetRelationsOfTypeForEntity(edge, RelationTypeCoincident, &relations);
  for (Relation* relation : relations) {
    // A relaxed relation need not hold after the solve, so its points say nothing about the arc.
    if (relation->IsRelaxed()) continue;
    std::vector<Vec> before, after;
    for (ReferenceBase* reference : relation->GetReferences()) {
      GeometryBase* point = FindGeometry(reference, /*acceptShared=*/false);
      DimSysGType type = DimSysGTypeSet;
      Vec location;
      if (!point || !point->GetGType(type) || type != DimSysGTypePoint ||
          !point->GetLocation(location, /*inModelSpace=*/true)) {
        return false;
      }
      before.push_back(location);
      GeometryChangeForUpdate change;
      GetDimSysTransform(point, &change);
      // The node still gives the location from before the solve, so the solved one is found by
      // applying its transform. A point whose change is not a plain transform is taken as unmoved.
      after.push_back(change.IsTransformOnly() ? Moved(change.GetTransform(), location) : location);
    }
    // Two points have no order round a circle; it takes three to tell the direction.
    if (before.size() < 3) continue;
    // The normal of the first three points shows their turning direction. Points (1,0), (0,1),
    // (-1,0) give z = 2; if the second moves to (0,-1), z becomes -2, the dot product is -4 and
    // the arc is reversed. Points in line give 0, which is not taken as reversed.
    const Vec normalBefore = (before[1] - before[0]).Cross(before[2] - before[0]);
    const Vec normalAfter = (after[1] - after[0]).Cross(after[2] - after[0]);
    if (normalBefore.Dot(normalAfter) < 0.0) return true;
  }
  return false;
}

// Writes the solved values back to the relations. Loop offset relations receive a value;
// coincident, tangent, equal direction and equal curvature relations receive help data for their
// first two references, both read from the relation's first bond.
void Solver::UpdateRelationHelpData() {
  DimSys& dimSys = *GetDimSys();
  for (const auto& [relation, solverRelation] : solverRelations_) {
    const std::vector<Bond*>* relationBonds = GetRelationBonds(relation);
    if (!relationBonds) continue;
    const std::vector<Bond*>& bonds = *relationBonds;
    if (relation->IsLoopOffsetRelation()) {
      // A constrained value is an input of the solve and must not be overwritten. A free one takes
      // what the solve found, or 0 if there is no bond to ask or the enquiry fails.
      if (!relation->GetIsValueConstrained()) {
        double value = 0.0;
        if (bonds.empty() || !bonds.front() ||
            !dimSys.EnquireLoopOffsetValue(bonds.front(), value)) {
          value = 0.0;
        }
        relation->SetValue(value);
      }
      continue;
    }
    const RelationType type = relation->GetType();
    if (type != RelationTypeCoincident && type != RelationTypeTangent &&
        type != RelationTypeEqualDirection && type != RelationTypeEqualCurvature) {
      continue;
    }
    const std::vector<ReferenceBase*>& references = relation->GetReferences();
    if (bonds.empty() || !bonds.front() || references.size() < 2) continue;
    Bond* const bond = bonds.front();
    const Bond::Geometries& geometries = bond->GetGeoms();
    // Dead means that the node stands for an entity the kernel no longer knows. A missing index or
    // a node that is no entity is not dead. One dead side is enough to skip the relation, so its
    // recorded help data stays.
    const auto isDead = [&](std::size_t index) {
      if (index >= geometries.size()) return false;
      const auto* entity = dynamic_cast<const Geometry*>(geometries[index]);
      return entity && !KernelOf(interaction_, SLBUtils()).IsEntity(entity->GetEntityTag());
    };
    if (isDead(0) || isDead(1)) continue;

    // Reference and bond geometry are matched by index, so both lists have to keep the same order.
    for (std::size_t index = 0; index < 2 && index < geometries.size(); ++index) {
      ReferenceBase* reference = references[index];
      HelpData help;
      if (!FindGeometry(reference, /*acceptShared=*/false) ||
          !relation->GetReferenceHelpData(reference, help) ||
          help.GetType() == ReferenceHelpDataTypeNone) {
        continue;
      }
      switch (help.GetType()) {
        case ReferenceHelpDataTypePosition: {
          // Where the solver has no place to report, the recorded one stays.
          Vec point;
          // Loads the recorded point first, so that it survives when the call below reports
          // nothing.
          help.GetHelpPoint(point);
          dimSys.HelpPoint(bond, geometries[index], point);
          help.SetValues({point[0], point[1], point[2]});
          break;
        }
        case ReferenceHelpDataTypeParameter:
        case ReferenceHelpDataTypeFixedParameter:
          help.SetValues({dimSys.HelpParameter(bond, geometries[index])});
          break;
        default:
          // Continues the loop over the references, not the switch, so help data of other types is
          // not written back.
          continue;
      }
      relation->SetReferenceHelpData(reference, help);
    }
  }
}

// Both outputs are reset first, so a feature that is unknown, has no set or did not move yields a
// default transform and moved as false.
void Solver::GetFeatureTransform(Tag feature, Xform& transform, bool* moved) {
  transform = Xform();
  if (moved) *moved = false;
  SolverRigidFeature* solverFeature = FindSolverRigidFeature(feature);
  Set* set = solverFeature ? solverFeature->GetFeatureSet() : nullptr;
  if (!set) return;
  GeometryChangeForUpdate change;
  if (GetDimSysTransform(set, &change) == 0) return;
  transform = Xform(change.GetTransform());
  if (moved) *moved = true;
}

// Gathers bodies that a single transform can carry. Those with no change get no entry, so a body
// missing from the map either did not move or has no set here.
void Solver::GetSingleTransformBodies(std::map<ZELMOBody, Xform>& bodies) {
  const auto enter = [&](const ZELMOBody& body, Set* set) {
    // The first entry for a body wins, which is why the order of the two loops below matters.
    // Bodies already in the caller's map are kept as well.
    if (body.IsNull() || bodies.contains(body) || !set) return;
    GeometryChangeForUpdate change;
    if (GetDimSysTransform(set, &change) != 0) bodies.emplace(body, Xform(change.GetTransform()));
  };
  // A rigid feature's own transform wins over that of its body's group.
  for (const auto& [feature, solverFeature] : rigidFeatures_) {
    // If the feature's set did not move, nothing is entered, and the body's group may still supply
    // a transform in the next loop.
    if (solverFeature) {
      enter(solverFeature->GetAuxiliaryBodyToTransform(), solverFeature->GetFeatureSet());
    }
  }
  for (const auto& [body, group] : coordinateSystemRigidGroups_) {
    if (group) enter(body, group->GetBodyLevelSet(nullptr));
  }
}

// The star is looked up through the first parent body of the instance's part; null comes back if
// there is no instance, parent body or star.
RTNode* Solver::GetRTNode(Instance* instance) const {
  if (!instance) return nullptr;
  const std::vector<ZELMOBody>& parents = instance->GetZELMOPart().GetParentBodies();
  if (parents.empty()) return nullptr;
  BodyStar* star = GetBodyStar(parents.front());
  return star ? star->GetRTNode(instance) : nullptr;
}

void Solver::GetPatternsWithStars(std::vector<Pattern*>& patterns) const {
  for (const auto& [pattern, star] : patternStars_) {
    if (star) patterns.push_back(pattern);
  }
}

// Sorts the solver's nodes by entity class into the caller's lists, then adds construction points
// of tipping vertices. The lists are appended to, not cleared. With onlyConfigured, nodes that
// configure did not settle are left out unless they are free to follow their neighbours.
void Solver::GetGLRDrivenGeometries(std::vector<Geometry*>& faces, std::vector<Geometry*>& edges,
                                    std::vector<Geometry*>& vertices,
                                    std::vector<Geometry*>& others,
                                    std::map<GeometryBase*, Tag, NodePtrLessThan>& tippingVertices,
                                    bool onlyConfigured) {
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  std::set<Tag> visited;
  for (const auto& [pair, geometry] : geometries_) {
    if (!geometry) continue;
    // Marked before the filters below, so that a vertex with a node of its own is not taken up
    // again in the tipping pass, even if it is filtered out here.
    visited.insert(geometry->GetEntityTag());
    if (const Tag alternative = geometry->GetAltGeomTag()) visited.insert(alternative);
    // A node can be filed under the pair of another entity; it is listed only through a pair that
    // names its own.
    if (geometry->GetEntityTag() != pair.entity) continue;
    const Tag entity = pair.entity;
    const EntityClass entityClass = kernel.GetEntityClass(entity);
    if (onlyConfigured && !geometry->IsConfigured() &&
        !IsFreeToFollow(interaction_, kernel, entity))
      continue;
    switch (entityClass) {
      case EntityClass::kFace:
        faces.push_back(geometry);
        break;
      case EntityClass::kEdge:
        edges.push_back(geometry);
        break;
      case EntityClass::kVertex:
        vertices.push_back(geometry);
        break;
      default:
        if (SLBUtils::IsAnalyticClass(entityClass)) others.push_back(geometry);
        break;
    }
  }

  // The construction points of tipping vertices that an imposed rule lets move.
  for (const auto& [data, rule] : rules_) {
    if (!rule || !data.GetIsVertexTipping() || data.GetRefDefPairs().empty()) continue;
    const Tag vertex = data.GetRefDefPairs().front().first.entity;
    // The insertion both tests and marks the vertex, so several tipping rules on one vertex add
    // its points once.
    if (!visited.insert(vertex).second || !kernel.IsEntity(vertex)) continue;
    if (!interaction_ || !interaction_->EntityIsProfileOrSketchVertex(vertex)) continue;
    std::vector<Tag> vertexEdges;
    kernel.VertexGetOrientedEdges(vertex, vertexEdges);
    // If one edge at the vertex is able to move, the vertex is passed over. A vertex without
    // oriented edges gives false and goes on to the rule test.
    const bool edgeCanMove = std::any_of(vertexEdges.begin(), vertexEdges.end(), [&](Tag edge) {
      bool able = false;
      return IsAbleToMove({edge, nullptr}, able) && able;
    });
    RuleNode* node = FindRuleNode(data);
    if (!edgeCanMove || !node || !node->IsConfigured()) continue;
    const DimSysRuleStatus imposed = node->GetImposedStatus();
    if (imposed != DimSysRuleStatusImposed && imposed != DimSysRuleStatusNotImposedRedundant) {
      continue;
    }
    for (const TippingPointData& point : GetTippingPointDataForVertex(vertex)) {
      if (!point.GetCreatedGeometry()) continue;
      vertices.push_back(point.GetCreatedGeometry());
      // The point is a node of its own, so the map leads back from it to the vertex it stands for.
      tippingVertices[point.GetCreatedGeometry()] = vertex;
    }
  }
}

// Tries the relations in the given order, each together with those accepted before it, and stops
// at the first refusal. If the second of three fails, the statuses are added, refused and not
// tried. The result is Ok in either case, so the outcome has to be read from the statuses.
ResultType Solver::SolveAddingRelationsInTurn(OperationsManager* /*operations*/,
                                              const std::vector<Object*>& objects,
                                              std::vector<int>* statuses) {
  // The driving dimensions are out of the system during the trials, so they cannot make a relation
  // fail; they go back in after the loop.
  for (Node* dimension : drivingDimensions_) dimension->RemoveFromGaltor();
  if (statuses) statuses->assign(objects.size(), kRelationNotTried);

  std::vector<std::unique_ptr<TemporaryRelationAddition>> kept;
  for (std::size_t index = 0; index < objects.size(); ++index) {
    Object* object = objects[index];
    std::unique_ptr<TemporaryRelationAddition> trial;
    if (object && object->GetObjectType() == ObjectTypeRelation) {
      trial.reset(TemporaryRelationAddition::Create(this, static_cast<Relation*>(object)));
    }
    // A null object, one that is no relation or one whose addition cannot be made has no trial. It
    // counts as refused and ends the loop without a solve.
    if (trial && SolveSystem(/*isOperationStep=*/true) == SolvedStatusSolved) {
      if (statuses) (*statuses)[index] = kRelationAdded;
      // Keeping the trial alive keeps its relation in the system for the solves that follow.
      kept.push_back(std::move(trial));
      continue;
    }
    if (statuses) (*statuses)[index] = kRelationRefused;
    // The refused trial has to go before the solve below, which would otherwise run with it still
    // in place. At index 0 nothing had been accepted, so there is no earlier state to solve for.
    trial.reset();
    // Back to the last state that was accepted.
    if (index > 0) SolveSystem(/*isOperationStep=*/true);
    break;
  }

  for (Node* dimension : drivingDimensions_) dimension->AddToGaltor();
  kept.clear();
  return ResultTypeOk;
}

}  // namespace ZELMOUNIT017
