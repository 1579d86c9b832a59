// The configure rules that stand for a self-symmetric relationship: members that a plane maps onto
// one another. No model object is made. The first member, a class, is held square to the plane
// or along it, and its classes that lie in the plane stay there; the members mapped onto each
// other, and every member with the first, are kept coincident (or parallel, for directions).

#include <set>
#include <utility>

#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/framework/configure_rule.h"
#include "finding/found_relationship.h"
#include "finding/geometry_data.h"
#include "finding/relationship_finder.h"
#include "foundation/line_plane_geometry.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

using Rules = std::vector<ConfigureRule>;
// A rule's found level: none, for rules that finding makes beside what it found.
constexpr int kNoFoundLevel = -1;

// The two pairs of a rule, both taken without instance when they lie in the same one, so that the
// rule holds in the part.
std::vector<RefDefPair> RulePairs(RefDefPair a, RefDefPair b) {
  if (a.instance == b.instance) a.instance = b.instance = nullptr;
  return {a, b};
}

void AddRule(Rules& rules, RuleType type, const RefDefPair& a, const RefDefPair& b) {
  ConfigureRule rule(RulePairs(a, b), type, Vec(), kNoFoundLevel);
  rule.SetIsFromFoundRelationship(true);
  rules.push_back(std::move(rule));
}

// Whether the geometry has a direction that a rule about the plane can hold.
bool HasRuleDirection(const GeometryData& geometry) {
  switch (geometry.GetSubType()) {
    case GeometrySubtype::kAxis:
    case GeometrySubtype::kPlane:
      return true;
    case GeometrySubtype::kWhole:
      return geometry.geometryType == GeometricFindGeometryTypePlane ||
             geometry.geometryType == GeometricFindGeometryTypeCylinder ||
             geometry.geometryType == GeometricFindGeometryTypeLine;
    default:
      return false;
  }
}

// The reference of the same entity without instance, for a head reference seen in an instance.
ReferenceBase* Unplaced(Interaction& interaction, ReferenceBase* reference) {
  if (!reference->GetInstance()) return reference;
  Reference* own = interaction.FindInReferenceMap(reference->GetRefDefPair().entity);
  return own ? own : reference;
}

using ClassInInstance = std::pair<EquivalenceClass*, Instance*>;

// The classes of a member whose geometry might lie in the plane.
std::vector<ClassInInstance> ClassesToTest(Interaction& interaction,
                                           GeometricFindRelationshipType type,
                                           Reference* reference) {
  std::vector<ClassInInstance> classes;
  if (type == GeometricFindRelationshipTypeCoplaxis) {
    std::vector<Relation*> relations;
    reference->GetRelationsOfType(RelationTypeCoincident, relations);
    for (Relation* relation : relations) {
      for (ReferenceBase* other : relation->GetReferences()) {
        if (!other || other == reference) continue;
        EquivalenceClass* head = nullptr;
        if (Unplaced(interaction, other)->IsEquivalenceClassHeadReference(&head) && head &&
            head->GetType() == EquivalenceClassTypeSameAxis) {
          classes.emplace_back(head, other->GetInstance());
        }
      }
    }
    return classes;
  }
  EquivalenceClass* head = nullptr;
  if (!Unplaced(interaction, reference)->IsEquivalenceClassHeadReference(&head) || !head) {
    return classes;
  }
  for (Object* member : head->GetMembers()) {
    if (auto* inner = dynamic_cast<EquivalenceClass*>(member)) {
      classes.emplace_back(inner, reference->GetInstance());
    } else if (auto* placed = dynamic_cast<EquivalenceClassReference*>(member)) {
      classes.emplace_back(placed->GetEquivalenceClass(), placed->GetInstance());
    }
  }
  return classes;
}

// Whether the class's geometry, placed by its instance, is the plane or has its axis in it.
bool LiesInPlane(EquivalenceClass& equivalenceClass, Instance* instance,
                 const GeometryData& plane) {
  Reference* head = equivalenceClass.GetOrMakeHeadReference(false);
  if (!head) head = equivalenceClass.GetOrMakeHeadReference(true);
  if (!head) return false;
  GeometryData geometry(head->GetRefDefPair());
  if (instance) geometry = geometry.Transform(instance->GetXform());
  switch (geometry.GetEffectiveClass()) {
    case GeometricFindGeometryTypePlane:
      return ArePlanesCoincident(geometry.position, geometry.direction, plane.position,
                                 plane.direction);
    case GeometricFindGeometryTypeCylinder:
    case GeometricFindGeometryTypeCone:
    case GeometricFindGeometryTypeLine:
      return IsLineInPlane(geometry.position, geometry.direction, plane.position, plane.direction);
    default:
      return false;
  }
}

// The type of the rules between members, from the first member's relationship; Max for none.
RuleType PairRuleType(const FoundRelationship& first, bool& any) {
  any = true;
  switch (first.GetType()) {
    case GeometricFindRelationshipTypeIdentical:
      switch (first.GetAuxiliaryGeomery().GetEffectiveClass()) {
        case GeometricFindGeometryTypePlane:
        case GeometricFindGeometryTypeCylinder:
        case GeometricFindGeometryTypeLine:
          return RuleTypeKeepCoincident;
        default:
          break;
      }
      break;
    case GeometricFindRelationshipTypeSamePlane:
    case GeometricFindRelationshipTypeSameAxis:
    case GeometricFindRelationshipTypeCoplaxis:
      return RuleTypeKeepCoincident;
    case GeometricFindRelationshipTypeSameDirection:
      return RuleTypeKeepParallel;
    default:
      break;
  }
  any = false;
  return RuleTypeKeepCoincident;
}

}  // namespace

bool RelationshipFinder::AddSelfSymmetryMemberRules(const FoundRelationshipMember& member,
                                                    Reference* reference, const RefDefPair& plane,
                                                    std::vector<ConfigureRule>& rules,
                                                    ResultType& result) {
  const FoundRelationship* relationship = member.GetMemberRelationship();
  if (!relationship ||
      (!FoundRelationship::IsEquivalenceRelationshipType(relationship->GetType()) &&
       relationship->GetType() != GeometricFindRelationshipTypeCoplaxis)) {
    result = ResultTypeFailure;
    return false;
  }
  if (!reference) return false;
  const GeometryData planeGeometry(plane);
  const GeometryData own(reference->GetRefDefPair());
  if (HasRuleDirection(own)) {
    if (own.direction.IsParallel(planeGeometry.direction)) {
      AddRule(rules, RuleTypeKeepParallel, plane, reference->GetRefDefPair());
    } else if (own.direction.IsPerpendicular(planeGeometry.direction)) {
      AddRule(rules, RuleTypeKeepPerpendicular, plane, reference->GetRefDefPair());
    }
  }
  for (const auto& [equivalenceClass, instance] :
       ClassesToTest(*interaction_, relationship->GetType(), reference)) {
    if (!equivalenceClass || !LiesInPlane(*equivalenceClass, instance, planeGeometry)) continue;
    Reference* head = equivalenceClass->GetOrMakeHeadReference(true);
    if (!head) continue;
    RefDefPair onPlane = plane;
    RefDefPair held = head->GetRefDefPair();
    if (plane.instance == instance) onPlane.instance = held.instance = nullptr;
    AddRule(rules, RuleTypeKeepCoincident, onPlane, held);
  }
  return true;
}

bool RelationshipFinder::CreateSelfSymmetryRelationObjects(
    FoundRelationship* relationship, std::vector<Object*>& /*objects*/,
    std::vector<Object*>& /*created*/, std::vector<ConfigureRuleCluster>& clusters,
    ResultType& result) {
  if (relationship->GetType() != GeometricFindRelationshipTypeSymmetric ||
      !relationship->IsSelfSymmetry() || relationship->IsRedundant()) {
    return true;
  }
  result = ResultTypeOk;
  const RefDefPair plane = relationship->GetAuxiliarRefDefPair(0);
  const std::vector<FoundRelationshipMember>& members = relationship->GetMembers();
  if (members.empty()) return true;
  // Objects made on the way to the references stay with the model, but are not handed on.
  std::vector<Object*> madeOnTheWay;
  std::vector<Reference*> references;
  for (const FoundRelationshipMember& member : members) {
    Reference* reference = GetMemberReference(member, madeOnTheWay, result);
    if (!reference) {
      result = ResultTypeFailure;
      return false;
    }
    references.push_back(reference);
  }
  Rules rules;
  if (!AddSelfSymmetryMemberRules(members.front(), references.front(), plane, rules, result)) {
    return false;
  }
  bool between = false;
  const RuleType type = PairRuleType(*members.front().GetMemberRelationship(), between);
  if (between) {
    AddSelfSymmetryPairRules(*relationship, references, type, rules);
    AddSelfSymmetryChainRules(references, type, rules);
  }
  if (!rules.empty()) clusters.emplace_back(ClusterBehaviourClassSelfSymmetry, rules);
  return true;
}

void RelationshipFinder::AddSelfSymmetryPairRules(const FoundRelationship& relationship,
                                                  const std::vector<Reference*>& references,
                                                  RuleType type,
                                                  std::vector<ConfigureRule>& rules) const {
  std::set<std::pair<int, int>> met;
  const std::vector<std::vector<int>>& groups = relationship.GetPairsThatSatisfyRelationship();
  const int count = static_cast<int>(references.size());
  for (int i = 0; i < static_cast<int>(groups.size()) && i < count; ++i) {
    const std::vector<int>& group = groups[i];
    if (group.size() < 2 || group.front() == 0) continue;
    for (std::size_t k = 1; k < group.size(); ++k) {
      const int j = group[k];
      if (j < 0 || j >= count || met.contains({i, j}) || met.contains({j, i})) continue;
      met.insert({i, j});
      RefDefPair a = references[i]->GetRefDefPair();
      RefDefPair b = references[j]->GetRefDefPair();
      if (a == b) continue;
      if (a.instance == b.instance) a.instance = b.instance = nullptr;
      AddRule(rules, type, a, b);
      // Configure keeps the rules between mirror images as the cluster's own symmetry rules.
      rules.back().SetIsSelfSymmetry(true);
    }
  }
}

void RelationshipFinder::AddSelfSymmetryChainRules(const std::vector<Reference*>& references,
                                                   RuleType type,
                                                   std::vector<ConfigureRule>& rules) const {
  const RefDefPair first = references.front()->GetRefDefPair();
  std::set<RefDefPair, RefDefPairLessThan> met;
  for (std::size_t k = 1; k < references.size(); ++k) {
    RefDefPair own = first;
    RefDefPair other = references[k]->GetRefDefPair();
    if (other == first || !met.insert(other).second) continue;
    if (own.instance == other.instance) own.instance = other.instance = nullptr;
    AddRule(rules, type, own, other);
  }
}

}  // namespace ZELMOUNIT017
