// Rules that configure makes of its own for the entities it reaches: ortho-locking keeps a face or
// line that is aligned with the working axes aligned, and internal freedom keeps the radius, minor
// radius or half angle of a curved entity when the configure options ask for it.

#include <vector>

#include "configure/algorithm1/configure_manager.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/framework/configure_options.h"
#include "configure/framework/ortholock_face_excluder.h"
#include "configure/framework/reblend_chain.h"
#include "io/unit_access_data.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/found_data.h"
#include "model/parts/profile.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"

namespace ZELMOUNIT017 {

namespace {

// Derives rules from the geometry of reached entities, to hold either their size or their
// orientation. Both halves filter each pair through a ShouldGenerate test, choose rule types from
// the geometric class and pass them to AddConfigureRule with the current propagation level. A rule
// that is accepted and not redundant also gets a cluster, whereas a hard ortho-lock rule gets
// none. Internal freedom marks entities in internalFreedomEntities_ and ortho-locking uses the
// exempt pairs, to avoid judging them again. Size rules need at least one of the lock options
// tested here, and ortho-locking needs a mode other than off.
bool AnyLockOption(const ConfigureOptions& options) {
  return options.GetLockCylinderRadius() || options.GetLockSphereRadius() ||
         options.GetLockTorusRadius() || options.GetLockTorusMinorRadius() ||
         options.GetLockConeHalfAngle() || options.GetLockCircleRadius() ||
         options.GetLockEllipseRadius() || options.GetLockEllipseMinorRadius();
}

}  // namespace

// ---- Internal freedom ----

void ConfigureManager::AddInternalFreedomRules(const RefDefPairs& pairs) {
  Interaction* interaction = GetInteraction();
  const ConfigureOptions& options = *interaction->GetConfigureOptions();
  // Leaving here marks no entity and spares the relation searches made for each pair.
  if (!AnyLockOption(options)) return;
  const SLBUtils& utils = interaction->GetSLBUtils();
  for (const RefDefPair& pair : pairs) {
    if (!ShouldGenerateInternalFreedomRule(pair)) continue;
    const Tag entity = pair.entity;
    // Marked before the rule types are known, so an entity that yields no rule, or stands twice in
    // the list, is not examined again.
    internalFreedomEntities_.insert(entity);
    auto free = [&](RelationType type) { return !HasRelationOfType(entity, type, nullptr); };
    // Both relation types must be absent: a cylinder with only an equal-radius relation gets no
    // keep-radius rule.
    const bool radiusFree = free(RelationTypeRadius) && free(RelationTypeEqualRadius);
    std::vector<RuleType> types;
    // Each class reads its own options, so locking cylinder radii leaves spheres alone. A torus or
    // an ellipse can yield two rules, the others at most one.
    switch (utils.GetGeometricClass(entity)) {
      case EntityClass::kCylinder:
        if (options.GetLockCylinderRadius() && radiusFree) types.push_back(RuleTypeKeepRadius);
        break;
      case EntityClass::kCircle:
        if (options.GetLockCircleRadius() && radiusFree) types.push_back(RuleTypeKeepRadius);
        break;
      case EntityClass::kSphere:
        if (options.GetLockSphereRadius() && radiusFree) types.push_back(RuleTypeKeepRadius);
        break;
      case EntityClass::kTorus:
        if (options.GetLockTorusRadius() && radiusFree) types.push_back(RuleTypeKeepRadius);
        // The minor radius is judged apart from the major one. With both torus options on and a
        // radius relation present, only the minor radius rule is made.
        if (options.GetLockTorusMinorRadius() && free(RelationTypeMinorRadius)) {
          types.push_back(RuleTypeKeepMinorRadius);
        }
        break;
      case EntityClass::kEllipse: {
        bool minorConstrained = false;
        // An ellipse can also have its radii implied without a direct relation. The cache reports
        // the major radius by its return value and the minor one through the last argument.
        const bool constrained =
            TestGetEntitiesWithImpliedRadiusCache().IsRadiusConstrained(entity, nullptr,
                                                                       &minorConstrained);
        if (options.GetLockEllipseRadius() && !constrained && free(RelationTypeRadius)) {
          types.push_back(RuleTypeKeepRadius);
        }
        if (options.GetLockEllipseMinorRadius() && !minorConstrained &&
            free(RelationTypeMinorRadius)) {
          types.push_back(RuleTypeKeepMinorRadius);
        }
        break;
      }
      case EntityClass::kCone:
        if (options.GetLockConeHalfAngle() && free(RelationTypeRadius)) {
          types.push_back(RuleTypeKeepHalfAngle);
        }
        break;
      default:
        break;
    }
    for (RuleType type : types) {
      ConfigureRule rule(pair, type, Vec(), propagationLevel_);
      bool redundant = false;
      // A redundant rule may be accepted and still adds no behaviour of its own, so no cluster is
      // defined for it.
      if (AddConfigureRule(rule, nullptr, &redundant) && !redundant) {
        DefineRuleCluster(new ConfigureRuleCluster(ClusterBehaviourClassSizeLocking, rule));
      }
    }
  }
}

// Size rules go only to faces, circles and ellipses addressed without an instance. The tests that
// follow remove entities whose size is the operation's business or is already settled by other
// means.
bool ConfigureManager::ShouldGenerateInternalFreedomRule(const RefDefPair& pair) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  const Tag entity = pair.entity;
  if (pair.instance || internalFreedomEntities_.count(entity)) return false;
  const EntityClass geometry = utils.GetGeometricClass(entity);
  if (!utils.IsFace(entity) && geometry != EntityClass::kCircle &&
      geometry != EntityClass::kEllipse) {
    return false;
  }
  if (GetAuxiliaryBodyCoordinateSystemOfEntity(entity)) return false;
  // Seeds, and faces offset from seeds, are what the operation acts on, so their size is not held
  // here. A seed that the operations manager counts as an evaluate-relation seed is the exception.
  if ((IsInitialSeedEntity(entity) || IsInitialSeedOrOffsetOfInitialSeed(entity, true, true)) &&
      !GetOperationsManager()->IsEvaluateRelationSeed(entity)) {
    return false;
  }
  const RelationSubtype boundary = RelationSubtypeBoundary;
  // A fixed relation excludes the entity only with the boundary subtype, while a rigid relation
  // does so with any subtype.
  if (HasRelationOfType(entity, RelationTypeFixed, &boundary) ||
      HasRelationOfType(entity, RelationTypeRigid, nullptr)) {
    return false;
  }
  ReblendChain chain;
  if (utils.IsFace(entity) && connections_->ContainsTagAsBlend(entity, chain)) {
    // A blend may keep its radius only where blend radius changes are allowed, never here.
    return false;
  }
  if (IsChamfer(entity) || HasChamferOffsetFace(entity)) return false;
  // A rigid entity cannot change size, so a rule to keep it would add nothing.
  if (AreReferencesRigid({pair}, true)) return false;
  if (redundantRuleFaces_.count(entity) || GetAuxiliaryBodyCoordinateSystems(entity)) {
    return false;
  }
  return true;
}

// Asks for unrelaxed relations only, so a relaxed radius relation does not stop a size rule from
// being made.
bool ConfigureManager::HasRelationOfType(Tag entity, RelationType type,
                                         const RelationSubtype* subtype) {
  return EntityHasUnrelaxedRelationOfType(entity, type, subtype);
}

// ---- Ortho-locking ----

void ConfigureManager::AddOrthoLockRules(const RefDefPairs& pairs, RigidCollections*) {
  Interaction* interaction = GetInteraction();
  const OrthoLockingMode mode = interaction->GetConfigureOptions()->GetOrthoLockingMode();
  if (mode == OrthoLockingModeOff) return;
  // Must come before the loop, which reads the body and global directions computed here.
  ComputePrincipalDirections();
  // Rigid collections are walked only by the second configure algorithm here: algorithm 1 hands
  // none over.
  RefDefPairSet handled;
  for (const RefDefPair& pair : pairs) {
    // Drops repeats within this call; repeats between calls are caught by the exempt pairs in
    // ShouldGenerateCantedRule.
    if (!handled.insert(pair).second) continue;
    // With the first-pass flag false and no axis usage given, each pair is settled in this one
    // call and no rule is cancelled because its axis was used before.
    AddOrthoLockRule(pair, GetBodyPrincipalDirections(), GetGlobalPrincipalDirections(), false,
                     nullptr);
  }
}

// Counts the working axes the entity's direction is perpendicular to. With axes X, Y and Z, a
// plane with normal (0, 0, 1) is perpendicular to X and Y, so two, and may not rotate. Normal (0,
// 0.6, 0.8) is perpendicular to X alone and keeps its angle to X. Normal (1, 1, 1) gives none and
// no rule. Returns 0 only when a first pass leaves the pair for later, otherwise 1.
int ConfigureManager::AddOrthoLockRule(const RefDefPair& pair,
                                       const std::map<ZELMOBody, std::vector<Dir>>& axes,
                                       const std::vector<Dir>& localAxes, bool firstPass,
                                       std::vector<bool>* axisUsage) {
  Interaction* interaction = GetInteraction();
  const int version = interaction->GetVersion();
  // A refused pair is put forward for the exempt record too and counts as settled, hence the 1.
  if (!ShouldGenerateCantedRule(pair)) {
    AddOrthoLockExemptPair(pair, version);
    return 1;
  }
  const OrthoLockingMode mode = interaction->GetConfigureOptions()->GetOrthoLockingMode();
  std::vector<Dir> local = localAxes;
  Profile* profile = nullptr;
  // In this mode a profile entity is measured in its profile's own frame: plane normal, X
  // direction and their cross product. The copy keeps the caller's axes unchanged for the next
  // pair.
  if (mode == OrthoLockingModeLocalXYZ && interaction->IsProfileEntity(pair.entity, &profile) &&
      profile) {
    local = {profile->GetPlaneNormal(), profile->GetPlaneXDirection(),
             Dir::Cross(profile->GetPlaneNormal(), profile->GetPlaneXDirection())};
  }
  std::vector<Dir> working;
  SelectOrthoLockDirections(mode, axes, pair, working, local);

  const SLBUtils& utils = interaction->GetSLBUtils();
  Dir direction;
  Dir second;
  const EntityClass geometry =
      utils.GetGeometryData(pair.entity, {.direction = &direction, .referenceDirection = &second});
  if (geometry == EntityClass::kEllipse) direction = second;
  // The two indices hold the last axis of each kind, or -1 for none. That is enough: with one
  // perpendicular axis the last is the only one, and with two out of three the other index names
  // the one left over.
  int perpendicular = 0;
  int lastPerpendicular = -1;
  int notPerpendicular = -1;
  for (size_t i = 0; i < working.size(); ++i) {
    if (direction.IsPerpendicular(working[i])) {
      ++perpendicular;
      lastPerpendicular = static_cast<int>(i);
    } else {
      notPerpendicular = static_cast<int>(i);
    }
  }
  // Only planes and sketch lines can keep an angle to a single axis; a cylinder or cone with one
  // perpendicular axis gets no rule.
  const bool relativeAngle =
      perpendicular == 1 &&
      (geometry == EntityClass::kPlane ||
       (geometry == EntityClass::kLine && interaction->IsSketchEntity(pair.entity)));
  // The redundant-face record bars only pairs without an instance.
  const bool doNotRotate =
      perpendicular == 2 && (pair.instance || !redundantRuleFaces_.count(pair.entity));
  // Hard rules exist only in the relationship-based mode, which the full configure refuses in
  // CheckSupported.
  const bool hard = mode == OrthoLockingModeLocalXYZRelationshipBased &&
                    !TestGetOrtholockFaceExcluder().IsExcluded(pair, interaction);
  // Returns before the pair is recorded as exempt, so that a later pass can still take it up.
  if (!hard && firstPass) return 0;

  bool cancelled = false;
  if (axisUsage && (relativeAngle || doNotRotate)) {
    const int axis = doNotRotate ? notPerpendicular : lastPerpendicular;
    // Each axis owns two flags, even for the relative angle and odd for no rotation, so axis 1
    // uses 2 and 3, and three axes need six entries. A flag already set cancels the rule, because
    // the same kind was made for that axis before. Without an axis, or past the end of the vector,
    // nothing is cancelled.
    const size_t flag = static_cast<size_t>(axis) * 2 + (doNotRotate ? 1 : 0);
    if (axis >= 0 && flag < axisUsage->size()) {
      cancelled = (*axisUsage)[flag];
      (*axisUsage)[flag] = true;
    }
  }
  if (!cancelled && (relativeAngle || doNotRotate)) {
    // The relative angle is measured against the one perpendicular axis. A hard rule against
    // rotation carries the entity's own direction, and a soft one carries an empty vector.
    const Vec ruleDirection = relativeAngle ? Vec(working[lastPerpendicular])
                              : hard        ? Vec(direction)
                                            : Vec();
    ConfigureRule rule(pair, relativeAngle ? RuleTypeRelativeAngle : RuleTypeDoNotRotate,
                       ruleDirection, propagationLevel_);
    // A hard rule is added without asking whether it is redundant, and its face is noted in the
    // access data.
    if (hard) {
      rule.SetIsHardRule(true);
      AddConfigureRule(rule);
      interaction->GetUnitAccessData().hardOrtholockedFaces.push_back(pair.entity);
    } else {
      bool redundant = false;
      if (AddConfigureRule(rule, nullptr, &redundant) && !redundant) {
        DefineRuleCluster(new ConfigureRuleCluster(ClusterBehaviourClassOrtholocking, rule));
      }
    }
  }
  // The shared record leaves thickness faces out; a planar one is looked at once all the same.
  if (geometry == EntityClass::kPlane && interaction->FaceIsThicknessFace(pair.entity)) {
    orthoLockExemptPairs_.insert(pair);
  }
  // Reached also when no rule was made or it was cancelled, so the pair is not measured again for
  // nothing.
  AddOrthoLockExemptPair(pair, version);
  return 1;
}

// Admits faces and profile or sketch edges that are planes, cylinders, cones or lines, after the
// instance test has chosen which form of the pair may carry the rule.
bool ConfigureManager::ShouldGenerateCantedRule(const RefDefPair& pair) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  const Tag entity = pair.entity;
  ReferenceBehaviour behaviour = ReferenceBehaviourModelling;
  Reference::FindBehaviourForEntity(interaction, entity, behaviour);
  const bool hasSystems = GetAuxiliaryBodyCoordinateSystems(entity);
  // An entity with coordinate systems and positioning behaviour is ruled only through a pair with
  // an instance; in other cases only the pair without one can pass. The two forms therefore never
  // both get a rule.
  if (!pair.instance) {
    if (GetAuxiliaryBodyCoordinateSystemOfEntity(entity)) return false;
    if (hasSystems && behaviour == ReferenceBehaviourPositioning) return false;
  } else if (!hasSystems || behaviour != ReferenceBehaviourPositioning) {
    return false;
  }
  if (!utils.IsFace(entity) && !interaction->EntityIsProfileOrSketchEdge(entity)) return false;
  const EntityClass geometry = utils.GetGeometricClass(entity);
  if (geometry != EntityClass::kPlane && geometry != EntityClass::kCylinder &&
      geometry != EntityClass::kCone && geometry != EntityClass::kLine) {
    return false;
  }
  // Besides pairs already settled, this leaves seeds, their offsets and chamfer faces free to turn
  // with the change.
  if (GetOrthoLockExemptPairs().count(pair) || IsInitialSeedEntity(entity) ||
      IsInitialSeedOrOffsetOfInitialSeed(entity, true, true) || IsChamfer(entity) ||
      HasChamferOffsetFace(entity)) {
    return false;
  }
  if (!interaction->GetContourFlanges().empty() && utils.IsFace(entity)) {
    if (const auto* positions =
            GetContourFlangePlatePositions(interaction->FaceGetPlate(entity))) {
      // One refusing position is enough. With five columns the last is 4, so columns 1 to 3 are
      // refused, and columns 0 and 4 pass only for a thickness face of an open flange. A plate
      // without positions skips the test.
      for (const ContourFlangePosition& position : *positions) {
        const ContourFlange* flange = position.first;
        const int column = position.second.first;
        const int last = flange->GetColumnCount() - 1;
        if (!flange->GetIsOpen() || (column != 0 && column != last) ||
            !interaction->FaceIsThicknessFace(entity)) {
          return false;
        }
      }
    }
  }
  // A thickness face recorded as non-rigid is left free to turn, unless its complex features are
  // ignored.
  if (nonRigidThicknessFaceLevels_.count(entity) && !AreComplexFeaturesOfFaceIgnored(entity)) {
    return false;
  }
  return true;
}

}  // namespace ZELMOUNIT017
