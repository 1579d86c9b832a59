// Locks and angles: the candidate rules that keep sizes, orientations and axes while the seeds
// move (size locking, ortho locking, slide prevention, coplaxis members, axis locking, pattern
// spacing, tipping), and the decisions whether an entity gets such a rule at all.
//
// Each generator walks the expansion list in order and hands its rules through the rule book;
// most wrap each rule in a cluster of its behaviour class so that the behaviour graph can offer
// it to the solver in its turn.

#include <algorithm>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/framework/configure_connection.h"
#include "configure/framework/configure_options.h"
#include "configure/framework/implied_radius.h"
#include "configure/framework/ortholock_face_excluder.h"
#include "configure/framework/reblend_chain.h"
#include "configure/framework/tipping_condition.h"
#include "features/slotdog.h"
#include "finding/geometry_data.h"
#include "foundation/line_plane_geometry.h"
#include "io/unit_access_data.h"
#include "kernel/slb_utils.h"
#include "model/datums/coplaxis_plane.h"
#include "model/datums/virtual_vertex.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/equivalence/member_analyser.h"
#include "model/parts/profile.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/solver_evaluate.h"
#include "solver/operations/solver_operation.h"
#include "toolkit/features.h"

namespace ZELMOUNIT017 {

namespace {

using Pairs = std::vector<RefDefPair>;

// The entity's references in the pair's instance.
std::vector<Reference*> ReferencesOf(Interaction* interaction, const RefDefPair& pair) {
  // An empty result is an ordinary answer. The callers check for exactly one reference before they
  // use front(), and a new caller needs the same check.
  std::vector<Reference*> references;
  interaction->FindInReferenceMap(pair.entity, pair.instance, references);
  return references;
}

// One size-locking row: the rule it makes and the relations that make it needless.
struct SizeLock {
  EntityClass geometryClass;
  // The option is held as a pointer to a member function, so each row names its own switch and the
  // generator can read it from the current options.
  bool (ConfigureOptions::*option)() const;
  RuleType rule;
  RelationType skipWhen;
  RelationType alsoSkipWhen;  // The same as skipWhen when there is only one.
  bool unlessRadiusImplied;
};

// Both torus rows apply to one torus, and both ellipse rows to one ellipse, in this order.
const SizeLock kSizeLocks[] = {
    {EntityClass::kCylinder, &ConfigureOptions::GetLockCylinderRadius, RuleTypeKeepRadius,
     RelationTypeRadius, RelationTypeEqualRadius, false},
    {EntityClass::kSphere, &ConfigureOptions::GetLockSphereRadius, RuleTypeKeepRadius,
     RelationTypeRadius, RelationTypeEqualRadius, false},
    {EntityClass::kTorus, &ConfigureOptions::GetLockTorusRadius, RuleTypeKeepRadius,
     RelationTypeRadius, RelationTypeEqualRadius, false},
    {EntityClass::kTorus, &ConfigureOptions::GetLockTorusMinorRadius, RuleTypeKeepMinorRadius,
     RelationTypeMinorRadius, RelationTypeMinorRadius, false},
    {EntityClass::kCircle, &ConfigureOptions::GetLockCircleRadius, RuleTypeKeepRadius,
     RelationTypeRadius, RelationTypeEqualRadius, false},
    {EntityClass::kEllipse, &ConfigureOptions::GetLockEllipseRadius, RuleTypeKeepRadius,
     RelationTypeRadius, RelationTypeRadius, true},
    {EntityClass::kEllipse, &ConfigureOptions::GetLockEllipseMinorRadius, RuleTypeKeepMinorRadius,
     RelationTypeMinorRadius, RelationTypeMinorRadius, true},
    {EntityClass::kCone, &ConfigureOptions::GetLockConeHalfAngle, RuleTypeKeepHalfAngle,
     RelationTypeRadius, RelationTypeRadius, false},
};

// With every option off no row can make a rule, so the generator leaves before it walks the pairs
// and marks none of them as handled.
bool AnySizeLockOn(const ConfigureOptions& options) {
  return std::any_of(std::begin(kSizeLocks), std::end(kSizeLocks),
                     [&](const SizeLock& lock) { return (options.*lock.option)(); });
}

ConfigureRule RuleOn(const RefDefPair& pair, RuleType type, const Vec& direction = Vec()) {
  return ConfigureRule(pair, type, direction, -1);
}

}  // namespace

// ---- Size locking ----

void ConfigureManager2::GenerateInternalFreedomRules(const std::vector<RefDefPair>& pairs) {
  Interaction* interaction = GetInteraction();
  // The options are dereferenced without a test, so they must exist by the time the generators
  // run.
  const ConfigureOptions& options = *interaction->GetConfigureOptions();
  if (!AnySizeLockOn(options)) return;
  const SLBUtils& slb = interaction->GetSLBUtils();
  for (const RefDefPair& pair : pairs) {
    if (!ShouldGenerateInternalFreedomRule(pair)) continue;
    // The mark is set before the rows are tried. An entity whose rows all drop out is therefore
    // not looked at again, because ShouldGenerateInternalFreedomRule refuses marked entities.
    locks_.internalFreedomEntities.insert(pair.entity);
    const EntityClass geometryClass = slb.GetGeometricClass(pair.entity);
    std::vector<ConfigureRule> rules;
    // All rows are tried, with no stop at the first match, since a torus or an ellipse can take
    // two rules. A torus with both options on and a RelationTypeMinorRadius relation keeps
    // RuleTypeKeepRadius from its first row and loses RuleTypeKeepMinorRadius from its second.
    for (const SizeLock& lock : kSizeLocks) {
      if (lock.geometryClass != geometryClass || !(options.*lock.option)()) continue;
      if (lock.unlessRadiusImplied &&
          TestGetEntitiesWithImpliedRadiusCache().IsRadiusConstrained(pair.entity)) {
        continue;
      }
      if (HasRelationOfType(pair.entity, lock.skipWhen, nullptr) ||
          HasRelationOfType(pair.entity, lock.alsoSkipWhen, nullptr)) {
        continue;
      }
      rules.push_back(RuleOn(pair, lock.rule));
    }
    // The rules are gathered first and added afterwards, so adding one cannot sway the decision on
    // the next row of the same entity.
    for (const ConfigureRule& rule : rules) AddRuleAsCluster(rule);
  }
}

// ---- Ortho locking ----

void ConfigureManager2::GenerateCantedRules(const std::vector<RefDefPair>& pairs,
                                            RigidCollections* collections) {
  const OrthoLockingMode mode = GetInteraction()->GetConfigureOptions()->GetOrthoLockingMode();
  if (mode == OrthoLockingModeOff) return;
  // The directions must be computed before the two reads below, which hold references to the
  // results for the whole walk.
  ComputePrincipalDirections();
  const auto& bodies = GetBodyPrincipalDirections();
  const std::vector<Dir>& frame = GetGlobalPrincipalDirections();
  RefDefPairSet handled;
  const bool byCollections =
      mode == OrthoLockingModeLocalXYZ || mode == OrthoLockingModeLocalXYZRelationshipBased;
  if (byCollections && collections) {
    for (std::uint64_t index = 0; index < collections->GetData().size(); ++index) {
      // The members are copied, so the loops below do not depend on the collection data staying
      // unchanged while rules are added.
      const Pairs members = collections->GetData()[index];
      // A pure collection is passed over without being marked as processed, so a later call
      // considers it again. Its members also stay out of the handled set and can still be met in
      // the final loop over the pairs.
      if (collections->IsCollectionIndexProcessedForOrtholocking(index) ||
          RefDefPairsArePure(members)) {
        continue;
      }
      // Six flags cover three directions times two kinds of rule. They start afresh for each
      // collection, so a direction taken in one collection remains free in the next.
      std::vector<bool> used(6, false);
      if (mode == OrthoLockingModeLocalXYZRelationshipBased) {
        // Pairs that can take a hard rule go first and so have first claim on the directions. The
        // others return 0, stay out of handled and get their turn in the second pass.
        for (const RefDefPair& member : members) {
          if (ProcessRefDefPairOrthoLocking(member, bodies, frame, true, &used)) {
            handled.insert(member);
          }
        }
      }
      for (const RefDefPair& member : members) {
        // The insertion also catches a member that an earlier collection has already dealt with,
        // which is then not processed a second time.
        if (!handled.insert(member).second) continue;
        ProcessRefDefPairOrthoLocking(member, bodies, frame, false, &used);
      }
      collections->SetCollectionIndexProcessedForOrtholocking(index);
    }
  }
  for (const RefDefPair& pair : pairs) {
    if (handled.count(pair)) continue;
    // Pairs outside the processed collections pass no flags, so directions are not rationed among
    // them and each is judged by itself.
    ProcessRefDefPairOrthoLocking(pair, bodies, frame, false);
  }
}

namespace {

// The entity's normal or direction, an ellipse's axis being its normal.
EntityClass NormalOf(const SLBUtils& slb, Tag entity, Dir& normal) {
  Dir second;
  const EntityClass geometryClass =
      slb.GetGeometryData(entity, {.direction = &normal, .referenceDirection = &second});
  return geometryClass;
}

}  // namespace

// Returns 1 once the pair is dealt with, whether or not a rule came of it, and 0 when hardOnly was
// asked and the pair cannot have a hard rule. In the latter case nothing is recorded, so that the
// caller can try again. A null usedDirections switches the rationing of directions off.
int ConfigureManager2::ProcessRefDefPairOrthoLocking(
    const RefDefPair& pair, const std::map<ZELMOBody, std::vector<Dir>>& bodyDirections,
    const std::vector<Dir>& localFrame, bool hardOnly, std::vector<bool>* usedDirections) {
  Interaction* interaction = GetInteraction();
  const OrthoLockingMode mode = interaction->GetConfigureOptions()->GetOrthoLockingMode();
  const int version = interaction->GetVersion();
  if (!ShouldGenerateCantedRule(pair)) {
    // A refused pair is recorded like a locked one, since ShouldGenerateCantedRule turns down
    // recorded pairs and need not repeat its longer tests for them.
    AddOrthoLockExemptPair(pair, version);
    return 1;
  }
  // A profile's own axes hold for its entities alone, so that an entity's lock does not depend on
  // which entities were locked before it.
  std::vector<Dir> frame = localFrame;
  Profile* profile = nullptr;
  if (mode == OrthoLockingModeLocalXYZ && interaction->IsProfileEntity(pair.entity, &profile) &&
      profile) {
    // The third axis is the cross product of the first two, which completes a frame in the
    // profile's plane and along its normal. The shared frame passed in stays as it was, because
    // only the local copy changes.
    frame = {profile->GetPlaneNormal(), profile->GetPlaneXDirection(),
             Dir::Cross(profile->GetPlaneNormal(), profile->GetPlaneXDirection())};
  }
  std::vector<Dir> directions;
  SelectOrthoLockDirections(mode, bodyDirections, pair, directions, frame);

  const SLBUtils& slb = interaction->GetSLBUtils();
  Dir normal;
  const EntityClass geometryClass = NormalOf(slb, pair.entity, normal);
  std::vector<bool> perpendicular;
  int count = 0, last = -1;
  for (std::size_t i = 0; i < directions.size(); ++i) {
    // What counts is how many frame directions are perpendicular to the entity's own direction.
    // For the frame x, y, z a plane with normal z gives true, true, false and a count of 2. A
    // plane with normal (0,1,1)/√2 is perpendicular to x alone and gives a count of 1, with last
    // at 0.
    perpendicular.push_back(normal.IsPerpendicular(directions[i]));
    if (perpendicular.back()) ++count, last = static_cast<int>(i);
  }
  // One perpendicular direction means that the entity is tilted about that direction, and it can
  // be held relative to it. This applies to planes and sketch lines. Cylinders and cones get a
  // rule through the case of two directions or not at all.
  const bool oneDirection =
      count == 1 &&
      (geometryClass == EntityClass::kPlane ||
       (geometryClass == EntityClass::kLine && interaction->IsSketchEntity(pair.entity)));
  // A face that a pattern makes redundant takes no rule of two directions of its own.
  const bool twoDirections =
      !oneDirection && count == 2 && (pair.instance || !redundantRuleFaces_.count(pair.entity));
  const bool hard = mode == OrthoLockingModeLocalXYZRelationshipBased &&
                    !TestGetOrtholockFaceExcluder().IsExcluded(pair, interaction);
  // This exit must come before the flags and the exempt record are touched, or the second pass
  // over the collection would find the pair already used up.
  if (hardOnly && !hard) return 0;

  bool make = oneDirection || twoDirections;
  if (make && usedDirections) {
    // A direction used once by a rule of one kind is not used again by another of that kind.
    int index = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(3, perpendicular.size()); ++i) {
      // For one direction the search looks for the perpendicular axis, and for two directions for
      // the axis that is not perpendicular. In both cases that is the odd one out among the three.
      if (perpendicular[i] == oneDirection) {
        index = static_cast<int>(i);
        break;
      }
    }
    // Even entries belong to rules of one direction and odd ones to rules of two. A plane with
    // normal z in the frame x, y, z has index 2 and takes entry 5, while the plane tilted about x
    // takes entry 0. A second plane with normal z then finds entry 5 set and gets no rule.
    const std::size_t entry = 2 * index + (twoDirections ? 1 : 0);
    if (entry < usedDirections->size()) {
      make = !(*usedDirections)[entry];
      (*usedDirections)[entry] = true;
    }
  }
  const bool thicknessFace = interaction->FaceIsThicknessFace(pair.entity);
  if (make && thicknessFace && locks_.thicknessFacesLockedByPlate.count(pair.entity) &&
      (geometryClass == EntityClass::kPlane || geometryClass == EntityClass::kCylinder)) {
    // Among the thickness faces recorded as locked by their plate, one rule per direction is
    // enough for each plate. The test is for parallel, so two opposite faces with normals x and -x
    // share one rule. The list belongs to the plate and lasts beyond this call.
    std::vector<Dir>& locked = locks_.plateLockedDirections[interaction->FaceGetPlate(pair.entity)];
    const bool seen = std::any_of(locked.begin(), locked.end(),
                                  [&](const Dir& d) { return d.IsParallel(normal); });
    if (seen)
      make = false;
    else
      locked.push_back(normal);
  }
  if (make) {
    // A relative angle needs the axis it is measured against, a hard rule of two directions
    // carries the entity's own normal, and a soft one carries an empty vector.
    const Vec direction = oneDirection ? Vec(directions[last]) : hard ? Vec(normal) : Vec();
    ConfigureRule rule =
        RuleOn(pair, oneDirection ? RuleTypeRelativeAngle : RuleTypeDoNotRotate, direction);
    // Hard rules go straight to the solver and get no cluster, so the behaviour graph does not
    // offer them in turn. The entity is also noted in the unit access data.
    if (hard) {
      rule.SetIsHardRule(true);
      AddRuleThenAddToSolver(rule);
      interaction->GetUnitAccessData().hardOrtholockedFaces.push_back(pair.entity);
    } else {
      // This is asked before the rule is added, because afterwards the search could meet the rule
      // itself. Where an equivalent rule was there already, no second cluster is defined for it.
      const bool existed = EquivalentRuleExists(rule);
      AddRuleThenAddToSolver(rule);
      if (!existed) {
        DefineRuleCluster(new ConfigureRuleCluster(ClusterBehaviourClassOrtholocking, rule));
      }
    }
  }
  // The shared record leaves thickness faces out; a planar one is looked at once all the same.
  if (thicknessFace && geometryClass == EntityClass::kPlane) orthoLockExemptPairs_.insert(pair);
  AddOrthoLockExemptPair(pair, version);
  return 1;
}

// ---- Tipping ----

void ConfigureManager2::GenerateTippingRules(const std::vector<RefDefPair>& pairs) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& slb = interaction->GetSLBUtils();
  Pairs working = pairs;
  // An abort met on the way stops the walk; the expansion then fails with it.
  for (std::size_t i = 0; i < working.size() && GetConfigureResult() != ResultTypeAborted; ++i) {
    // The pair is copied. A reference into working would dangle once push_back below moves the
    // storage.
    const RefDefPair pair = working[i];
    const std::vector<Reference*> references = ReferencesOf(interaction, pair);
    EquivalenceClass* headed = nullptr;
    // The size is tested first, so front() is not reached on an empty list. A head counts as such
    // here if its class is of the identical type.
    const bool isHead = references.size() == 1 &&
                        references.front()->IsEquivalenceClassHeadReference(&headed) && headed &&
                        headed->GetType() == EquivalenceClassTypeIdentical;
    // A member hands its class's head on, to be met later as the head of the class.
    if (!isHead && references.size() == 1) {
      std::vector<EquivalenceClass*> parents;
      EquivalenceClassMemberAnalyser::GetParentClasses(references.front(), &parents);
      // With several parent classes there is no single head to stand for the member, so none is
      // handed on. The member itself is still judged by the test that follows.
      if (parents.size() == 1) {
        if (const Reference* head = parents.front()->GetHeadReference()) {
          working.push_back(head->GetRefDefPair());
        }
      }
    }
    if (!ShouldGenerateTippingRule(pair, isHead)) continue;
    // Marking by entity means that a head handed on by several members gets its tipping rules
    // once, since ShouldGenerateTippingRule refuses entities in this set.
    tipping_.processedEntities.insert(pair.entity);
    std::vector<TippingCondition> conditions;
    CollectTippingConditions(pair, conditions);
    bool dual = false;
    for (std::size_t a = 0; a < conditions.size(); ++a) {
      // A condition that is not to be attempted is passed on by itself at once and takes no part
      // in the pairs.
      if (conditions[a].IntentIsNotToAttempt()) {
        ProcessSingleConditionTipping(pair, conditions[a]);
        continue;
      }
      // Starting at a + 1 meets each pair once. Three conditions that may be attempted give the
      // pairs 0-1, 0-2 and 1-2.
      for (std::size_t b = a + 1; b < conditions.size(); ++b) {
        if (conditions[b].IntentIsNotToAttempt()) continue;
        ProcessDualConditionTipping(pair, conditions[a], conditions[b]);
        dual = true;
      }
    }
    // Single conditions are the fallback for when no pair arose, for instance with just one
    // condition to attempt. Those not to be attempted were already handled above, and so are
    // filtered out here.
    if (!dual) {
      for (const TippingCondition& condition : conditions) {
        if (condition.IntentIsToAttempt()) ProcessSingleConditionTipping(pair, condition);
      }
    }
    const bool conic =
        slb.IsEdge(pair.entity) && slb.GetGeometricClass(pair.entity) == EntityClass::kConic;
    // A conic edge also gets its control point rule unless something else already holds it: a
    // rigid collection, a rigid relation, or a pattern in which it is not part of occurrence 0.
    if (conic && !expansion_.rigidCollections.IsRefDefPairInRigidCollection(pair) &&
        !EntityHasRigidRelation(pair.entity) &&
        (interaction->GetPatterns().empty() ||
         !EntityIsOutsideMasterPatternOccurrence(pair.entity))) {
      ProcessConicControlPointRule(pair);
    }
  }
}

// The entity is looked up without an instance. A relaxed rigid relation does not count, and an
// entity without exactly one reference is reported as having none.
bool ConfigureManager2::EntityHasRigidRelation(Tag entity) {
  const std::vector<Reference*> references = ReferencesOf(GetInteraction(), {entity, nullptr});
  if (references.size() != 1) return false;
  std::vector<Relation*> relations;
  references.front()->GetRelations(relations);
  return std::any_of(relations.begin(), relations.end(), [&](Relation* relation) {
    return relation->GetType() == RelationTypeRigid && !IsRelationRelaxed(relation);
  });
}

// The answer is true by default, so an entity that has no unique reference or is found in no
// pattern counts as outside. The first pattern that knows the entity decides, and occurrence 0 is
// the master.
bool ConfigureManager2::EntityIsOutsideMasterPatternOccurrence(Tag entity) {
  const std::vector<Reference*> references = ReferencesOf(GetInteraction(), {entity, nullptr});
  if (references.size() != 1) return true;
  for (Pattern* pattern : references.front()->GetUsers<Pattern>()) {
    int occurrence = -1, faceIndex = -1;
    if (!FindFaceOccurrenceInPattern(pattern, entity, occurrence, faceIndex, false)) continue;
    return occurrence != 0;
  }
  return true;
}

// ---- Slides, coplaxis members, axes and pattern spacing ----

void ConfigureManager2::GenerateSlidePreventionRules(const std::vector<RefDefPair>& pairs) {
  if (GetInteraction()->GetConfigureOptions()->GetOrthoLockingMode() == OrthoLockingModeOff) return;
  for (const RefDefPair& pair : pairs) {
    if (!ShouldGenerateNoSlideRule(pair)) continue;
    locks_.slidePreventionPairs.insert(pair);
    ConfigureRule rule = RuleOn(pair, RuleTypeDoNotSlide);
    // The rule is hidden from outside view before it is added. The cluster follows only when the
    // add succeeds, so that the graph holds no cluster for a rule that was turned down.
    rule.SetExternallyVisible(false);
    if (!AddRuleThenAddToSolver(rule)) continue;
    DefineRuleCluster(new ConfigureRuleCluster(ClusterBehaviourClassConeSlidePrevention, rule));
  }
}

// The path runs from an entity over its coincident relations to the other references in them, and
// from there to the coplaxis plane that uses each one. The direction references of that plane
// supply the angles to keep.
void ConfigureManager2::GenerateCoplaxisMemberRules(const std::vector<RefDefPair>& pairs) {
  Interaction* interaction = GetInteraction();
  for (const RefDefPair& pair : pairs) {
    if (interaction->IsProfileOrSketchEntity(pair.entity)) continue;
    const std::vector<Reference*> references = ReferencesOf(interaction, pair);
    // Every member of the list should have one reference; the step gives up on the rest.
    if (references.size() != 1) return;
    Reference* reference = references.front();
    const GeometryData geometry(pair);
    std::vector<Relation*> relations;
    reference->GetRelations(relations);
    for (Relation* relation : relations) {
      if (relation->GetType() != RelationTypeCoincident) continue;
      for (ReferenceBase* other : relation->GetReferences()) {
        // The relation lists the entity's own reference too, which is skipped so that the entity
        // is not tied to a plane through itself.
        if (other == reference) continue;
        const std::vector<CoplaxisPlane*> planes = other->GetUsers<CoplaxisPlane>();
        if (planes.empty()) continue;
        for (Reference* direction : planes.front()->GetDirectionReferences()) {
          const Dir d = GeometryData(direction->GetRefDefPair()).direction;
          // Directions at another angle give no rule. For an entity along x, plane directions x
          // and y qualify, while (1,1,0)/√2 at 45 degrees does not.
          if (!d.IsParallel(geometry.direction) && !d.IsPerpendicular(geometry.direction)) continue;
          const ConfigureRule rule =
              RuleOn(reference->GetRefDefPair(), RuleTypeRelativeAngle, Vec(d));
          DefineRuleCluster(new ConfigureRuleCluster(ClusterBehaviourClassCoplaxisMember, rule));
          AddRuleThenAddToSolver(rule);
        }
      }
    }
  }
}

// Each rule keeps an axis from moving. Entities that share an axis through an equivalence class
// are held together by one rule on the head of that class, so the pair in the rule may differ from
// the pair in the list.
void ConfigureManager2::GenerateAxisLockingRules(const std::vector<RefDefPair>& pairs) {
  Interaction* interaction = GetInteraction();
  if (interaction->GetConfigureOptions()->GetAxisLockingMode() == AxisLockingModeOff) return;
  for (const RefDefPair& pair : pairs) {
    if (pair.instance || interaction->IsProfileOrSketchEntity(pair.entity)) continue;
    Reference* reference = interaction->FindInReferenceMap(pair.entity, nullptr);
    if (!reference || !EntityAxisIsLockable(pair.entity)) continue;
    EquivalenceClass* sameAxis = GetSameAxisClass(reference);
    // This is asked of the entity itself, before the class head may take its place, and later
    // decides which behaviour class the cluster gets.
    const bool onAxis = EntityIsOnRotationAxis(pair.entity);
    RefDefPair rulePair = pair;
    if (sameAxis) {
      // The class is added before its head is used in a rule. The head may be made at this moment,
      // which is why it is requested with GetOrMakeHeadReference.
      AddEquivalenceClass(sameAxis);
      Reference* head = sameAxis->GetOrMakeHeadReference();
      rulePair = head ? head->GetRefDefPair() : RefDefPair{};
    }
    if (rulePair.entity == kNullTag) continue;
    ConfigureRule rule = RuleOn(rulePair, RuleTypeDoNotMove);
    // The head of a same-axis class stands for the axis already. For other entities the rule is
    // narrowed to the axis, since without the subtype it would apply to the whole geometry.
    if (!sameAxis || !sameAxis->IsSameAxisClass()) {
      rule.SetRefDefGeometrySubType(rulePair, GeometrySubtype::kAxis);
    }
    if (!AddRuleThenAddToSolver(rule)) continue;
    DefineRuleCluster(new ConfigureRuleCluster(onAxis ? ClusterBehaviourClassAxisLockingRotationAxis
                                                      : ClusterBehaviourClassAxisLockingHotdog,
                                               rule));
  }
}

// There are two ways to qualify. A cylinder on the axis of a rotating drag does so at once, and
// other entities need a same-axis class that is lockable itself, in an operation that turns
// things.
bool ConfigureManager2::EntityAxisIsLockable(Tag entity) {
  Interaction* interaction = GetInteraction();
  if (interaction->GetSLBUtils().GetGeometricClass(entity) == EntityClass::kCylinder &&
      EntityIsOnRotationAxis(entity)) {
    return true;
  }
  const OperationType type = interaction->GetOperationType();
  if (type == OperationTypeEvaluate) {
    auto* first = dynamic_cast<SolverEvaluate*>(GetOperationsManager()->GetFirstOperation());
    Relation* relation = first ? first->GetRelation() : nullptr;
    // An evaluation is ruled out when its relation is known and is not an angle. Without a
    // relation to look at, the decision is left to the class test below.
    if (relation && relation->GetType() != RelationTypeAngle &&
        relation->GetType() != RelationTypePlanarAngle) {
      return false;
    }
  } else if (type != OperationTypeDragRotate) {
    return false;
  }
  Reference* reference = interaction->FindInReferenceMap(entity, nullptr);
  EquivalenceClass* sameAxis = reference ? GetSameAxisClass(reference) : nullptr;
  return sameAxis && sameAxis->IsSameAxisClass() && EquivalenceClassAxisIsLockable(sameAxis);
}

// Answers true during a rotating drag alone, and then for geometry that has an axis or a line to
// compare. Planes and spheres, for example, end in the default branch.
bool ConfigureManager2::EntityIsOnRotationAxis(Tag entity) {
  Interaction* interaction = GetInteraction();
  if (interaction->GetOperationType() != OperationTypeDragRotate) return false;
  switch (interaction->GetSLBUtils().GetGeometricClass(entity)) {
    case EntityClass::kCylinder:
    case EntityClass::kCone:
    case EntityClass::kTorus:
    case EntityClass::kLine:
    case EntityClass::kCircle:
      break;
    default:
      return false;
  }
  SolverOperation* rotate = GetOperationsManager()->GetFirstOperation();
  Vec point, direction;
  // The null direction must be caught before Dir(direction) is built from it below, as a zero
  // vector has no direction to compare.
  if (!rotate || rotate->GetPosition(point) != ResultTypeOk ||
      rotate->GetDirection(direction) != ResultTypeOk || direction.IsNull()) {
    return false;
  }
  const GeometryData geometry(RefDefPair{entity, nullptr});
  return AreLinesCoincident(geometry.position, geometry.direction, point, Dir(direction));
}

// The faces serve to find their patterns, and the clusters are made for a whole pattern and not
// for each face.
void ConfigureManager2::GenerateFacePatternSpacingRules(const std::vector<RefDefPair>& pairs) {
  Interaction* interaction = GetInteraction();
  if (interaction->GetPatterns().empty()) return;
  for (const RefDefPair& pair : pairs) {
    if (GetBodyCoordinateSystemOfEntity(pair.entity) ||
        ReferencesOf(interaction, {pair.entity, nullptr}).size() != 1) {
      continue;
    }
    std::set<PatternPosition, PatternPositionLessThan> positions;
    std::vector<Pattern*> wholePatterns;
    GetPatternPositionsOfFace(pair.entity, positions, wholePatterns, false);
    for (const PatternPosition& position : positions) {
      Pattern* pattern = position.pattern;
      // A pattern qualifies through a face of its occurrence 0 and only if its occurrences are
      // rigid. A face in occurrence 2 does not trigger the clusters.
      if (!pattern || !pattern->GetRigidOccurrences() || position.occurrence != 0) continue;
      // Several faces of occurrence 0 lead to the same pattern. The insertion succeeds for the
      // first of them, so the clusters are created once.
      if (patterns_.processedPatterns.insert(pattern->GetTag()).second) {
        CreatePatternRuleClusters(pattern, nullptr);
      }
    }
  }
}

// ---- Whether an entity gets a rule of each kind ----

namespace {

// A thickness face in a middle column of a contour flange, or of one that is closed or being
// edited, follows its flange and keeps no orientation of its own.
bool IsHeldByContourFlange(ConfigureManager2& manager, Interaction* interaction, Tag entity) {
  if (interaction->GetContourFlanges().empty()) return false;
  const Tag plate = interaction->FaceGetPlate(entity);
  const auto* positions = plate ? manager.GetContourFlangePlatePositions(plate) : nullptr;
  // A face without a plate, or with a plate in no contour flange, is not held.
  if (!positions) return false;
  auto& editTypes = manager.GetContourFlangeEditTypes();
  for (const ContourFlangePosition& position : *positions) {
    ContourFlange* flange = position.first;
    const int column = position.second.first;
    // The emplace leaves an existing entry alone and otherwise stores the default, which stands
    // for a flange that is not being edited. Asking thus also fills the shared map.
    const auto [edit, inserted] = editTypes.emplace(flange, ContourFlangeEditType{});
    // One position that holds the face is enough. In an open flange of five columns, 1 to 3 are
    // middle columns and 0 and 4 are the ends. To stay free, a face must be a thickness face
    // without flange positions of its own, and sit in an end column of an unedited open flange
    // each time.
    if (edit->second != ContourFlangeEditType{} || !flange->GetIsOpen() ||
        (column > 0 && column < flange->GetColumnCount() - 1) ||
        !interaction->FaceIsThicknessFace(entity) ||
        manager.GetContourFlangePositionsOfFace(entity)) {
      return true;
    }
  }
  return false;
}

}  // namespace

// The checks run in three stages: where the entity belongs, what its geometry is, and whether
// something else already decides its orientation. Pairs recorded as exempt are refused, which
// limits each to one treatment.
bool ConfigureManager2::ShouldGenerateCantedRule(const RefDefPair& pair) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& slb = interaction->GetSLBUtils();
  const bool aux = GetAuxiliaryBodyCoordinateSystems(pair.entity);
  ReferenceBehaviour behaviour = ReferenceBehaviourModelling;
  const bool positioning = aux &&
                           Reference::FindBehaviourForEntity(interaction, pair.entity, behaviour) &&
                           behaviour == ReferenceBehaviourPositioning;
  // An instance qualifies if the entity has auxiliary coordinate systems and a positioning
  // behaviour. Without an instance the same combination is the reason for refusal, so one entity
  // is not locked in both roles.
  bool ok = pair.instance ? aux && positioning : !aux || !positioning;
  if (ok && !pair.instance && GetAuxiliaryBodyCoordinateSystemOfEntity(pair.entity)) ok = false;
  if (ok && !slb.IsFace(pair.entity)) ok = interaction->EntityIsProfileOrSketchEdge(pair.entity);
  if (ok) {
    switch (slb.GetGeometricClass(pair.entity)) {
      case EntityClass::kEllipse: {
        std::vector<Tag> vertices;
        // An ellipse with two different end vertices is an open arc and is refused. A closed one,
        // with no vertex or a single one, passes.
        ok = !(slb.GetEdgeVertices(pair.entity, vertices) == 2 && vertices[0] != vertices[1]);
        break;
      }
      case EntityClass::kPlane:
      case EntityClass::kCylinder:
      case EntityClass::kCone:
      case EntityClass::kLine:
        break;
      default:
        ok = false;
    }
  }
  if (!ok) return false;
  std::set<Tag> selected;
  GetSelectedEntities(selected);
  std::vector<WrapCut*> wrapCuts;
  // Whatever drives the change must stay free to turn: selected entities, those of the operation,
  // and seeds. The wrap cut query is limited to faces by the test in front of it.
  if (GetOrthoLockExemptPairs().count(pair) || selected.count(pair.entity) ||
      driver_.operationEntities.count(pair.entity) || IsSeedOrEffectivelyScaledRefDefPair(pair) ||
      (slb.IsFace(pair.entity) && interaction->FaceGetWrapCuts(pair.entity, wrapCuts))) {
    return false;
  }
  if (IsChamfer(pair.entity) || HasChamferOffsetFace(pair.entity)) {
    // A chamfer, or an entity with a chamfer offset face, is accepted if its purity holds. The
    // expansion is asked for these alone.
    if (!purity_->ExpandPureAndGetResult(pair.entity)) return false;
  }
  return !IsHeldByContourFlange(*this, interaction, pair.entity);
}

// Decides whether the entity may have size rules at all. Which sizes are then kept is up to the
// rows of kSizeLocks and their options.
bool ConfigureManager2::ShouldGenerateInternalFreedomRule(const RefDefPair& pair) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& slb = interaction->GetSLBUtils();
  const Tag entity = pair.entity;
  if (pair.instance || locks_.internalFreedomEntities.count(entity)) return false;
  const EntityClass geometryClass = slb.GetGeometricClass(entity);
  if (!slb.IsFace(entity) && geometryClass != EntityClass::kCircle &&
      geometryClass != EntityClass::kEllipse) {
    return false;
  }
  if (GetAuxiliaryBodyCoordinateSystemOfEntity(entity)) return false;
  OperationsManager* operations = GetOperationsManager();
  // A seed is meant to change, so its size is not locked. The exception is a seed of a relation
  // under evaluation, which may still take a lock.
  if ((IsInitialSeedEntity(entity) || IsInitialSeedOrOffsetOfInitialSeed(entity, true, false)) &&
      !(operations && operations->IsEvaluateRelationSeed(entity))) {
    return false;
  }
  if (HasRelationOfType(entity, RelationTypeFixed, nullptr) ||
      HasRelationOfType(entity, RelationTypeRigid, nullptr)) {
    return false;
  }
  ReblendChain chain;
  // A blend in the connection array is refused unless axis locking is on and this blend is to use
  // it. Both parts must hold, and the mode is checked first.
  if (purity_->GetConfigureConnectionArray().ContainsTagAsBlend(entity, chain) &&
      !(interaction->GetConfigureOptions()->GetAxisLockingMode() != AxisLockingModeOff &&
        UseAxisLockingForBlend(entity, nullptr))) {
    return false;
  }
  if (IsChamfer(entity) || HasChamferOffsetFace(entity)) return false;
  if (AreReferencesRigid({pair}, true)) return false;
  if (TestGetRedundantRuleFaces().count(entity) || GetAuxiliaryBodyCoordinateSystems(entity) ||
      IsKnownStretchableCylinder(entity) || ShouldAddDetachedEntity(entity)) {
    return false;
  }
  bool fixed = false;
  const bool constrained =
      TestGetEntitiesWithImpliedRadiusCache().IsRadiusConstrained(entity, nullptr, &fixed);
  // An ellipse is refused where its radius is both constrained and fixed, while for the other
  // classes the constraint alone is enough to refuse.
  if (geometryClass == EntityClass::kEllipse) return !(constrained && fixed);
  return !constrained;
}

// The answer is given once per entity. Later calls for it return false from the first test, so the
// result must be used at the time and cannot be asked for again.
bool ConfigureManager2::ShouldGenerateNoSlideRule(const RefDefPair& pair) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& slb = interaction->GetSLBUtils();
  const Tag entity = pair.entity;
  if (features_.processedSlotdogEntities.count(entity)) return false;
  std::set<Tag> selected;
  GetSelectedEntities(selected);
  // The update is still configuring: its solver knows what the operations replace.
  const Solver* solver = GetSolver();
  // The candidate is a conical face without an instance that is neither selected, being replaced
  // nor redundant, and whose half angle is not tied by a relation to the drag. The checks after
  // this are made for such faces alone.
  bool answer = !GetAuxiliaryBodyCoordinateSystemOfEntity(entity) && !pair.instance &&
                !selected.count(entity) && slb.IsFace(entity) &&
                slb.GetGeometricClass(entity) == EntityClass::kCone &&
                !(solver && solver->IsEntityBeingReplaced(entity)) &&
                !TestGetRedundantRuleFaces().count(entity) &&
                !HasRelationOfTypeToDrag(entity, RelationTypeHalfAngle);
  if (answer) {
    if (const Tag feature = interaction->TopolGetRigidFeature(entity); feature != kNullTag) {
      std::vector<Tag> unders;
      const bool asked = ToolkitFeatAskUnders(
          feature, interaction->GetFeatureMultipleBodyParameters(entity), unders);
      // A face of a rigid feature is turned down if the toolkit reports something under that
      // feature. When the query does not succeed, the feature does not stand in the way.
      answer = !asked || unders.empty();
    }
  }
  if (answer) {
    std::vector<Slotdog> slotdogs;
    answer = interaction->FaceFindSlotdogs(entity, slotdogs) == 0;
  }
  // The entity is recorded for a refusal as well as for a yes. A question through an instance is
  // not recorded, so it does not use up the entity's own turn.
  if (!pair.instance) features_.processedSlotdogEntities.insert(entity);
  return answer;
}

namespace {

// An entity the solver would hold at a zero-length edge gives nothing to tip.
bool IsOnlyZeroLength(Interaction* interaction, Tag entity) {
  const SLBUtils& slb = interaction->GetSLBUtils();
  switch (slb.GetEntityClass(entity)) {
    case EntityClass::kEdge:
      return slb.IsZeroLengthEdge(entity);
    case EntityClass::kVertex: {
      std::vector<Tag> zeroLength, others;
      return slb.VertexSplitEdgesByZeroLengthGroup(entity, &zeroLength, &others) &&
             others.empty() && slb.IsZeroLengthEdge(entity);
    }
    case EntityClass::kPoint: {
      std::vector<VirtualVertex*> vertices;
      if (!VirtualVertex::IsVirtualVertexPoint(interaction, entity, &vertices)) return false;
      // Each defining reference of each virtual vertex has to be a zero-length edge. A single one
      // of normal length gives the point something to tip, and the answer is false.
      for (VirtualVertex* vertex : vertices) {
        for (Reference* reference : vertex->GetDefiningReferences()) {
          const Tag defining = reference->GetEntityTag();
          if (!slb.IsEdge(defining) || !slb.IsZeroLengthEdge(defining)) return false;
        }
      }
      return true;
    }
    default:
      return false;
  }
}

bool HasDirectedDistance(Interaction* interaction, Tag point) {
  Reference* reference = interaction->FindInReferenceMap(point, nullptr);
  if (!reference) return false;
  std::vector<Relation*> relations;
  reference->GetRelations(relations);
  return std::any_of(relations.begin(), relations.end(), [](Relation* relation) {
    return relation->GetType() == RelationTypeDirectedDistance;
  });
}

}  // namespace

// The caller says whether the entity heads an identical class, as that opens the way for entities
// that would otherwise be refused. The method changes nothing; the caller marks the entity as
// processed.
bool ConfigureManager2::ShouldGenerateTippingRule(const RefDefPair& pair, bool isIdenticalClass) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& slb = interaction->GetSLBUtils();
  const Tag entity = pair.entity;
  if (tipping_.processedEntities.count(entity) || pair.instance) return false;
  const bool face = slb.IsFace(entity);
  const bool profile = !face && interaction->IsProfileOrSketchEntity(entity);
  bool directedDistanceEnd = false;
  // Faces pass this block. A profile or sketch entity that heads no class must pass the neighbour
  // rigidity test. Any other entity qualifies just as a point at the end of a directed distance,
  // and only when the interaction asks for such rules.
  if (!isIdenticalClass && !face) {
    if (profile) {
      if (!AllowsTippingByNeighbourRigidity(pair)) return false;
    } else {
      if (!interaction->GetGenerateTippingRulesOnDirectedDistanceEnds() ||
          slb.GetGeometricClass(entity) != EntityClass::kPoint ||
          !HasDirectedDistance(interaction, entity)) {
        return false;
      }
      directedDistanceEnd = true;
    }
  } else if (profile) {
    const EntityClass geometryClass = slb.GetGeometricClass(entity);
    // A profile entity that heads a class skips the neighbour test, but B-curves and conics are
    // refused even then.
    if (geometryClass == EntityClass::kBCurve || geometryClass == EntityClass::kConic) return false;
  }
  // Faces, classes and directed-distance ends skip the profile-only tests.
  const bool checkProfileRules = profile && !directedDistanceEnd;
  if (checkProfileRules) {
    if (!interaction->GetPatterns().empty() && !AllowsTippingInPatterns(pair)) return false;
    if (IsOnlyZeroLength(interaction, entity)) return false;
  }
  if (!AllowsTippingForOperationSeeds(pair, isIdenticalClass)) return false;
  std::vector<Slotdog> slotdogs;
  // Slotdog faces and offset curves do not get tipping rules, and a vertex is refused as soon as
  // one of the edges around it is an offset curve.
  if (interaction->FaceFindSlotdogs(entity, slotdogs) > 0 || slb.HasOffsetCurveData(entity)) {
    return false;
  }
  if (slb.IsVertex(entity)) {
    std::vector<Tag> edges;
    slb.VertexGetOrientedEdges(entity, edges);
    for (Tag edge : edges) {
      if (slb.HasOffsetCurveData(edge)) return false;
    }
  }
  return true;
}

}  // namespace ZELMOUNIT017
