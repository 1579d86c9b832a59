// The order in which clusters are tried, and the one kind that orders its own rules.
//
// The order is a chain of three-way steps, the first that decides winning: the behaviour class,
// then a step chosen by the class (relation end data, depth, creation order, tipping priority or
// the rank of a soft rule), the rank of the first rule's type, a symmetry step for ortholocking,
// creation order for coplaxis classes, and three set comparisons that make it total. The values
// a step needs beyond the clusters' own fields are cached in the clusters until the next reset,
// since a sort compares each cluster many times.

#include <algorithm>
#include <climits>

#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/feature_objects.h"
#include "configure/behaviour_graph/sheet_metal_objects.h"
#include "configure/behaviour_graph/structure_objects.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/behaviour_graph/tipping_rule_priority.h"
#include "foundation/assertion.h"
#include "foundation/timer.h"
#include "foundation/tolerance.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/structures/rectangular_pattern.h"
#include "session/interaction.h"
#include "toolkit/offsets.h"

namespace ZELMOUNIT017 {

namespace {

using Compare = ClusterArrayCompareType;

template <typename T>
Compare SmallerFirst(T a, T b) {
  // Equal values give the undecided result, which hands the choice to the next step. Callers test
  // the result directly in an if condition, so undecided must remain the zero enumerator. Swapping
  // the arguments puts the larger value first.
  return a < b ? ClusterArrayCompareFirst : b < a ? ClusterArrayCompareSecond
                                                  : ClusterArrayCompareUndecided;
}

// Soft-rule ranks by class type, then by relation type.
int RankOfSoftClass(EquivalenceClassType type) {
  switch (type) {
    case EquivalenceClassTypeIdentical:
      return 0;
    case EquivalenceClassTypeSameAxis:
      return 1;
    case EquivalenceClassTypeSameCentre:
      return 2;
    case EquivalenceClassTypeSameShape:
      return 3;
    case EquivalenceClassTypeSameDirection:
      return 4;
    default:
      // A type without a rank is a programming error. Where execution continues, the -1 sorts
      // ahead of every ranked type at the same depth.
      ZELMO_ASSERT(false);
      return -1;
  }
}

int RankOfSoftRelation(RelationType type) {
  // These ranks continue after those of the classes, which end at 4. At equal depth a ranked soft
  // equivalence class therefore comes before any ranked soft relation.
  switch (type) {
    case RelationTypeCoincident:
      return 5;
    case RelationTypeSymmetric:
      return 6;
    case RelationTypePerpendicular:
      return 7;
    default:
      ZELMO_ASSERT(false);
      return -1;
  }
}

// The soft-rule step: unreached clusters last, then the shallower, then the rank.
Compare CompareSoftRules(ConfigureRuleCluster* a, ConfigureRuleCluster* b) {
  const int da = a->GetClusterDepth();
  const int db = b->GetClusterDepth();
  // The value -1 has to be handled before the plain comparison, where it would count as the
  // smallest depth and come first. Depths -1 and 3 put the second cluster first, and two clusters
  // at -1 stay undecided without a look at their ranks.
  if (da == -1) return db >= 0 ? ClusterArrayCompareSecond : ClusterArrayCompareUndecided;
  if (db == -1) return ClusterArrayCompareFirst;
  if (Compare step = SmallerFirst(da, db)) return step;
  return SmallerFirst(a->GetSoftRuleRank(), b->GetSoftRuleRank());
}

Compare CompareTipping(ConfigureRuleCluster* a, ConfigureRuleCluster* b) {
  Timer timer;
  // The casts hold because CompareCluster comes here only after the two behaviour classes compared
  // equal and the first one is tipping.
  auto* ta = static_cast<ConfigureRuleClusterTipping*>(a);
  auto* tb = static_cast<ConfigureRuleClusterTipping*>(b);
  const int ia = ta->GetRuleCreationOrderID();
  const int ib = tb->GetRuleCreationOrderID();
  Compare result = ClusterArrayCompareUndecided;
  // Both directions are asked, since a negative answer to one does not tell whether the other
  // holds. If neither does, the result stays undecided and CompareCluster answers false both ways,
  // which makes the two clusters tie.
  if (ta->GetTippingRulePriority()->IsLessThan(ia, ib, true)) {
    result = ClusterArrayCompareFirst;
  } else if (tb->GetTippingRulePriority()->IsLessThan(ib, ia, true)) {
    result = ClusterArrayCompareSecond;
  }
  if (BehaviourGraph* graph = a->GetBehaviourGraph(); graph && graph->GetInteraction()) {
    graph->GetInteraction()->GetInfoCollector().IncrementCompareTippingClustersTime(
        timer.GetElapsedSeconds());
  }
  return result;
}

// The step that the class of both clusters selects.
Compare CompareByClass(ConfigureRuleCluster* a, ConfigureRuleCluster* b) {
  // An earlier step has settled any difference of class, so looking at the first cluster is
  // enough. Relation end data clusters with equal status go on to the depth order through the
  // default case.
  switch (a->GetBehaviourClass()) {
    case ClusterBehaviourClassNotSet:
      ZELMO_ASSERT(false);
      return ConfigureRuleCluster::ClusterArrayCompareDepth(a, b);
    case ClusterBehaviourClassUserDefined:
      return SmallerFirst(a->GetRuleCreationOrderID(), b->GetRuleCreationOrderID());
    case ClusterBehaviourClassSoftRelationsAndECs:
      return CompareSoftRules(a, b);
    default:
      return ConfigureRuleCluster::ClusterArrayCompareDepth(a, b);
  }
}

Compare CompareBlendIDs(ConfigureRuleCluster* a, ConfigureRuleCluster* b) {
  // Besides limiting the step to blends, this test guards the two casts below.
  if (a->GetConfigureRuleClusterType() != ConfigureRuleClusterTypeBlendBehaviour ||
      b->GetConfigureRuleClusterType() != ConfigureRuleClusterTypeBlendBehaviour) {
    return ClusterArrayCompareUndecided;
  }
  std::set<int> ia, ib;
  static_cast<ConfigureRuleClusterBlendBehaviour*>(a)->GetBlendIDs(ia);
  static_cast<ConfigureRuleClusterBlendBehaviour*>(b)->GetBlendIDs(ib);
  return ConfigureRuleCluster::CompareIntSets(ia, ib);
}

}  // namespace

// ---- The chain ----

bool ConfigureRuleCluster::CompareCluster(ConfigureRuleCluster* other) {
  ConfigureRuleCluster* a = this;
  ConfigureRuleCluster* b = other;
  // Later steps may rely on both clusters having the same class, because any difference returns
  // here.
  if (Compare step = ClusterArrayCompareBehaviourClass(a->behaviourClass_, b->behaviourClass_)) {
    return step == ClusterArrayCompareFirst;
  }
  if (Compare step = ClusterArrayCompareRelationEndData(a, b)) {
    return step == ClusterArrayCompareFirst;
  }
  // Tipping clusters are ordered by their priority alone.
  if (a->behaviourClass_ == ClusterBehaviourClassTipping) {
    return CompareTipping(a, b) == ClusterArrayCompareFirst;
  }
  // A step runs only when those before it left the order open: the symmetry step searches the
  // model's relations.
  if (Compare step = CompareByClass(a, b)) return step == ClusterArrayCompareFirst;
  // The rank is read straight from the field and not computed on demand, so it must be in place
  // before clusters are compared.
  if (Compare step = SmallerFirst(a->firstRuleRank_, b->firstRuleRank_)) {
    return step == ClusterArrayCompareFirst;
  }
  if (Compare step = ClusterArrayCompareSpecialCase01a(a, b)) {
    return step == ClusterArrayCompareFirst;
  }
  if (a->behaviourClass_ == ClusterBehaviourClassCoplaxisPlane ||
      a->behaviourClass_ == ClusterBehaviourClassCoplaxisMember) {
    if (Compare step = SmallerFirst(a->GetRuleCreationOrderID(), b->GetRuleCreationOrderID())) {
      return step == ClusterArrayCompareFirst;
    }
  }
  if (Compare step = CompareBlendIDs(a, b)) return step == ClusterArrayCompareFirst;
  if (Compare step = ClusterArrayCompareNodeID(a, b)) return step == ClusterArrayCompareFirst;
  // Nothing follows this step, so equal tag sets give false in both directions, as a sort's
  // comparison requires for elements that tie.
  return ClusterArrayCompareTags(a, b) == ClusterArrayCompareFirst;
}

Compare ConfigureRuleCluster::ClusterArrayCompareBehaviourClass(ClusterBehaviourClass a,
                                                                ClusterBehaviourClass b) {
  // The order of the enumerators is the order in which classes are tried. Inserting or moving one
  // changes which clusters come first.
  return SmallerFirst(static_cast<int>(a), static_cast<int>(b));
}

// The cluster with more fixed end data first.
Compare ConfigureRuleCluster::ClusterArrayCompareRelationEndData(ConfigureRuleCluster* a,
                                                                 ConfigureRuleCluster* b) {
  if (a->behaviourClass_ != ClusterBehaviourClassRelationEndData) {
    return ClusterArrayCompareUndecided;
  }
  // The swapped arguments put the larger status first, so the status values must rise with the
  // amount of fixed end data.
  return SmallerFirst(b->GetRelationEndDataBehaviourStatus(),
                      a->GetRelationEndDataBehaviourStatus());
}

Compare ConfigureRuleCluster::ClusterArrayCompareDepth(ConfigureRuleCluster* a,
                                                       ConfigureRuleCluster* b) {
  // The swapped arguments put the deeper cluster first, the opposite of the soft-rule step. Depths
  // 2 and 5 favour the second cluster, and -1 falls behind every non-negative depth without
  // special handling.
  return SmallerFirst(b->GetClusterDepth(), a->GetClusterDepth());
}

Compare ConfigureRuleCluster::ClusterArrayCompareRuleType(RuleType a, RuleType b) {
  return SmallerFirst(RuleTypeToInt(a), RuleTypeToInt(b));
}

Compare ConfigureRuleCluster::ClusterArrayCompareSpecialCase01a(ConfigureRuleCluster* a,
                                                                ConfigureRuleCluster* b) {
  if (a->behaviourClass_ != ClusterBehaviourClassOrtholocking || a->rules_.empty() ||
      b->rules_.empty() || a->rules_.front().GetRefDefPairs().empty() ||
      b->rules_.front().GetRefDefPairs().empty()) {
    return ClusterArrayCompareUndecided;
  }
  const RefDefPair a0 = a->rules_.front().GetRefDefPair();
  const RefDefPair b0 = b->rules_.front().GetRefDefPair();
  // The first question is whether the entity of b is symmetric about that of a, the second is the
  // reverse. The cluster whose entity serves as the symmetry reference goes first. If both or
  // neither hold, the step leaves the order open.
  const bool x = a->IsASymmetricAboutB(b0, a0);
  const bool y = b->IsASymmetricAboutB(a0, b0);
  if (x == y) return ClusterArrayCompareUndecided;
  return x ? ClusterArrayCompareFirst : ClusterArrayCompareSecond;
}

Compare ConfigureRuleCluster::ClusterArrayCompareNodeID(ConfigureRuleCluster* a,
                                                        ConfigureRuleCluster* b) {
  return CompareIntSets(a->GetClusterIDs(), b->GetClusterIDs());
}

Compare ConfigureRuleCluster::ClusterArrayCompareTags(ConfigureRuleCluster* a,
                                                      ConfigureRuleCluster* b) {
  // Fresh sets are needed because some kinds insert their tags without clearing what they are
  // given.
  std::set<Tag> ta, tb;
  a->GetClusterTags(ta);
  b->GetClusterTags(tb);
  return CompareIntSets(ta, tb);
}

Compare ConfigureRuleCluster::CompareIntSets(const std::set<int>& a, const std::set<int>& b) {
  // Two single elements can be compared directly, with the same outcome as the general path below.
  if (a.size() == 1 && b.size() == 1) return SmallerFirst(*a.begin(), *b.begin());
  // The least element that only one of the sets holds decides; a proper subset comes first.
  auto ia = a.begin();
  auto ib = b.begin();
  while (ia != a.end() && ib != b.end() && *ia == *ib) ++ia, ++ib;
  // For {1, 4, 6} and {1, 5, 6} the shared 1 is skipped, then 4 and 5 are the least unshared
  // elements, so the first set wins. For {1, 2} and {1, 2, 3} only the second has one, and the
  // first set wins again. The separate flags allow INT_MAX itself to be an element.
  int onlyA = INT_MAX, onlyB = INT_MAX;
  bool hasA = false, hasB = false;
  for (auto i = ia; i != a.end(); ++i) {
    if (!b.count(*i)) {
      onlyA = *i;
      hasA = true;
      break;
    }
  }
  for (auto i = ib; i != b.end(); ++i) {
    if (!a.count(*i)) {
      onlyB = *i;
      hasB = true;
      break;
    }
  }
  if (!hasA) return hasB ? ClusterArrayCompareFirst : ClusterArrayCompareUndecided;
  if (!hasB) return ClusterArrayCompareSecond;
  return onlyA < onlyB ? ClusterArrayCompareFirst : ClusterArrayCompareSecond;
}

bool ConfigureRuleCluster::ClusterBehaviourClassUsesCreationOrder(
    ClusterBehaviourClass behaviourClass) {
  ZELMO_ASSERT(behaviourClass != ClusterBehaviourClassNotSet);
  return behaviourClass == ClusterBehaviourClassUserDefined;
}

// ---- Predicates of the steps ----

int ConfigureRuleCluster::GetRelationEndDataBehaviourStatus() {
  if (relationEndDataStatus_ != RelationEndDataBehaviourStatusUnknown) {
    return relationEndDataStatus_;
  }
  bool found = false;
  int fixed = 0, other = 0;
  Interaction* interaction = graph_ ? graph_->GetInteraction() : nullptr;
  // Without an interaction the loop runs over an empty vector, and the status ends as none fixed.
  for (const ConfigureRule& rule : interaction ? rules_ : std::vector<ConfigureRule>{}) {
    if (rule.GetRefDefPairs().empty()) continue;
    const Tag entity = rule.GetSLBEntity();
    if (!interaction->GetSLBUtils().IsFace(entity)) continue;
    std::vector<Tag> supporting;
    // The search goes from each face named by a rule to its offset-related faces, then to the
    // references on those faces and the relations that use them.
    ToolkitFaceFindOffsetRelatedFaces(interaction->GetInterfaceVersion(), entity, supporting);
    for (Tag face : supporting) {
      std::vector<Reference*> references;
      interaction->FindInReferenceMap(face, nullptr, references);
      for (Reference* reference : references) {
        for (Relation* relation : reference->GetUsers<Relation>()) {
          for (const auto& [end, data] : relation->GetEndDataMap()) {
            const auto& behaviours = data.supportingBehaviours;
            const bool lists = std::any_of(behaviours.begin(), behaviours.end(),
                                           [&](const auto& b) { return b.first == reference; });
            if (!lists) continue;
            found = true;
            const bool isFixed = std::any_of(behaviours.begin(), behaviours.end(), [](auto& b) {
              return b.second == RelationEndBehaviourTypeFixed;
            });
            // The counters count end data entries, not behaviours. An entry that lists the
            // reference is fixed as soon as one of its supporting behaviours is fixed, whichever
            // reference that behaviour belongs to.
            ++(isFixed ? fixed : other);
          }
        }
      }
    }
  }
  // This also covers the case where no end data was found. Two fixed entries and one other give
  // some fixed; two fixed entries alone give only fixed.
  int status = RelationEndDataBehaviourStatusNoneFixed;
  if (found && fixed == 0) {
    ZELMO_ASSERT(other != 0);
  } else if (found) {
    status =
        other > 0 ? RelationEndDataBehaviourStatusSomeFixed : RelationEndDataBehaviourStatusOnlyFixed;
  }
  return relationEndDataStatus_ = status;
}

int ConfigureRuleCluster::GetSoftRuleRank() {
  // The result is -1 for a missing rule, a rule that is not soft, or a soft rule without its class
  // or relation. Such a cluster precedes the ranked ones at the same depth.
  if (rules_.empty()) return -1;
  const ConfigureRule& rule = rules_.front();
  switch (rule.GetInternalRuleType()) {
    case RuleData::InternalRuleTypeSoftEquivalenceClass:
      return rule.GetEquivalenceClass() ? RankOfSoftClass(rule.GetEquivalenceClass()->GetType())
                                        : -1;
    case RuleData::InternalRuleTypeSoftRelation:
      return rule.GetRelation() ? RankOfSoftRelation(rule.GetRelation()->GetType()) : -1;
    default:
      return -1;
  }
}

bool ConfigureRuleCluster::IsASymmetricAboutB(const RefDefPair& p, const RefDefPair& q) {
  std::vector<Reference*> references;
  if (graph_ && graph_->GetInteraction()) {
    Reference::FindInteractionReferences(graph_->GetInteraction(), p.entity, references);
  }
  // The flag is separate from the result: it records that a symmetric relation on the entity of p
  // was met, even if that relation is not about q.
  symmetricRelationFlag_ = 0;
  for (Reference* reference : references) {
    for (Relation* relation : reference->GetUsers<Relation>()) {
      if (relation->GetType() != RelationTypeSymmetric) continue;
      symmetricRelationFlag_ = 1;
      const std::vector<ReferenceBase*>& ends = relation->GetReferences();
      // The last reference of the relation is taken as the one it is symmetric about, so only that
      // position is compared with q.
      if (ends.empty() || ends.back()->GetEntityTag() != q.entity) continue;
      // The ends before the last must include an entity other than p. A relation that lists p
      // alone ahead of q does not count.
      const bool otherThanP = std::any_of(ends.begin(), ends.end() - 1, [&](ReferenceBase* end) {
        return end->GetEntityTag() != p.entity;
      });
      if (otherThanP) return true;
    }
  }
  return false;
}

// ---- The pattern occurrence kind's own order ----

namespace {

// The distance is the squared grid distance to the closest of the nearest occurrences, or -1 while
// none has been measured.
struct OccurrenceDistance {
  int occurrence;
  double distance;
};

// The occurrences whose first node the search reached is nearest the seeds.
std::vector<int> NearestOccurrences(BehaviourGraph* graph, Pattern* pattern) {
  int best = INT_MAX;
  std::vector<int> nearest;
  for (int k = 0; k < pattern->GetOccurrenceCount(); ++k) {
    Pattern::Members members;
    pattern->GetOccurrence(k, members, true);
    for (Object* object : members) {
      auto* reference = dynamic_cast<Reference*>(object);
      if (!reference) continue;
      BehaviourNode* node = graph->FindBehaviourNode(reference->GetRefDefPair());
      if (!node) continue;
      const int depth = node->GetMinDepthFromSeed();
      if (depth > best) continue;
      if (depth < best && depth != -1) {
        best = depth;
        nearest.clear();
      }
      nearest.push_back(k);
      // Leaving the member loop here keeps an occurrence from being listed twice.
      break;
    }
  }
  return nearest;
}

}  // namespace

void ConfigureRuleClusterPatternOccurrence::DecideOrderingOfRulesWithinCluster() {
  if (orderingDecided_ || !graph_) return;
  // Set ahead of the early returns, so a pattern that cannot be ordered is not looked up again
  // until the cached data is reset. Without a graph the flag stays clear and a later call tries
  // again.
  orderingDecided_ = true;
  auto* object = static_cast<BehaviourGraphPattern*>(
      graph_->FindObject(pattern_, BehaviourGraphObject::BehaviourGraphObjectTypePattern));
  // The cast yields null for patterns that are not rectangular. Those have no X and Y grid
  // positions to measure here, so their rules keep the given order.
  auto* pattern = object ? dynamic_cast<RectangularPattern*>(object->GetPattern()) : nullptr;
  // A pattern of patterns keeps its order: its occurrences are not plain objects.
  if (!pattern || rules_.empty() || pattern->IsParentPattern()) return;

  std::vector<OccurrenceDistance> entries;
  for (const ConfigureRule& rule : rules_) {
    entries.push_back({rule.GetPatternOccurrenceIndex(), -1.0});
  }
  const std::vector<int> nearest = NearestOccurrences(graph_, pattern);
  for (OccurrenceDistance& entry : entries) {
    int x = 0, y = 0;
    pattern->GetXYFromOccurrenceNum(entry.occurrence, x, y);
    for (int k : nearest) {
      int xk = 0, yk = 0;
      pattern->GetXYFromOccurrenceNum(k, xk, yk);
      const double dx = xk - x, dy = yk - y;
      const double s = dx * dx + dy * dy;
      // The smallest squared distance is kept, and the -1 test lets the first one in. With nearest
      // occurrences at (0,0) and (3,0), an entry at (2,1) sees 5 and then 2, and keeps 2. Only the
      // order matters, so no root is taken.
      if (entry.distance > s || IsLinearEqual(entry.distance, -1.0)) entry.distance = s;
    }
  }
  // The farthest first; those without a distance last; ties by occurrence.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& e, const auto& f) {
    // Squared distances 4, 1 and 4 for occurrences 2, 0 and 1 give the order 1, 2, 0.
    if (IsLinearEqual(e.distance, f.distance)) return e.occurrence < f.occurrence;
    return e.distance > f.distance;
  });
  std::vector<ConfigureRule> reordered;
  for (const OccurrenceDistance& entry : entries) {
    if (reordered.size() == rules_.size()) break;
    const auto rule = std::find_if(rules_.begin(), rules_.end(), [&](const ConfigureRule& r) {
      return r.GetPatternOccurrenceIndex() == entry.occurrence;
    });
    if (rule != rules_.end()) reordered.push_back(*rule);
  }
  // From here on, code that reads the front rule may see a different one than before the ordering.
  rules_ = std::move(reordered);
}

}  // namespace ZELMOUNIT017
