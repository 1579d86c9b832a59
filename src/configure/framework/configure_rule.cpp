/*
 * Holds the data of a configure rule, decides when two rules are the same and which comes first,
 * and collects rules without duplicates. RuleData carries the entities, direction and source of a
 * rule, and its order works on a sorted copy of the entities that is made on demand. ConfigureRule
 * adds where the rule came from and whether it is visible outside, and its factories build
 * configure's own kinds through MakeInternal. Solver statuses are kept by the solver and looked up
 * with the rule as the key. ConfigureRuleArray gives each distinct rule a position, and can let a
 * redundant rule share the position of another.
 */
#include "configure/framework/configure_rule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "foundation/enum_names.h"
#include "foundation/kernel_entity_text.h"
#include "foundation/ordering.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "model/references/reference_base.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "solver/constructions/solver_slotdog.h"
#include "solver/core/solver.h"
#include "toolkit/features.h"
#include "toolkit/items.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {

namespace {

// Directions closer than this on every component take no part in the order.
constexpr double kDirectionSameTolerance = 1e-11;
// A component decides the order only when it differs by more than this.
constexpr double kDirectionOrderTolerance = 1e-8;
// Valid control point indices are 0, 1 and 2; a negative index stands for none.
constexpr int kConicControlPointCount = 3;

// Turns a bad index into an exception; on a rule without entities even index 0 throws.
const RuleData::Entry& EntryAt(const RuleData::Entries& entries, std::size_t index) {
  if (index >= entries.size()) throw std::out_of_range("invalid vector<T> subscript");
  return entries[index];
}

// Compares component by component, not by angle. 1.0 and 1.000000005 differ by 5e-9 and count as
// equal, while a difference of 2e-8 does not. Since the test is negated, a NaN component makes the
// directions unequal.
bool DirectionsEqual(const Vec& a, const Vec& b) {
  for (int i = 0; i < 3; ++i) {
    if (!(std::abs(a[i] - b[i]) < kDirectionOrderTolerance)) return false;
  }
  return true;
}

// Negative when a orders first, positive when b does, 0 when the direction does not decide.
int CompareDirections(const Vec& a, const Vec& b) {
  // The first component that differs by more than the order tolerance decides. For (0, 0, 1) and
  // (0, 1, 0) the x components tie and the y difference is -1, so the first orders before the
  // second. A difference of 5e-9 fails the first test but decides nothing in the loop either, and
  // the result is 0.
  bool same = true;
  for (int i = 0; i < 3; ++i) same = same && std::abs(a[i] - b[i]) < kDirectionSameTolerance;
  if (same) return 0;
  for (int i = 0; i < 3; ++i) {
    const double difference = a[i] - b[i];
    if (difference < -kDirectionOrderTolerance) return -1;
    if (difference > kDirectionOrderTolerance) return 1;
  }
  return 0;
}

template <typename T>
int Compare(const T& a, const T& b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

// Lets rules be ordered by tag and not by address, with null mapped to kNullTag so that it can be
// compared as well.
Tag TagOf(const TaggedEntity* entity) { return entity ? entity->GetTag() : kNullTag; }

}  // namespace

// ---- Rule data ----

RuleData::RuleData(RuleType type, const std::vector<RefDefPair>& pairs, const Vec& direction,
                   CSysRuleType csysType, PatternRuleType patternType, SolverSlotdog* slotdog)
    : type_(type),
      csysType_(csysType),
      patternType_(patternType),
      direction_(direction),
      slotdog_(slotdog) {
  // The pairs keep the order in which they were given; equality depends on it, and so does the
  // last entity of a planar angle.
  for (const RefDefPair& pair : pairs) entries_.emplace_back(pair, GeometrySubtype::kWhole);
}

// Takes only the type, the direction and the references from the rule; every other field keeps its
// initial value.
RuleData::RuleData(const Rule& rule) : type_(rule.GetType()), direction_(rule.GetDirection()) {
  for (Reference* reference : rule.GetReferences()) {
    ReferenceSubtype subtype = ReferenceSubtypeBoundary;
    GeometrySubtype geometrySubtype = GeometrySubtype::kWhole;
    // The cast relies on both enumerations using the same numbers from boundary to axis. A
    // reference without a subtype, or with one outside that range, is taken as a whole.
    if (rule.GetReferenceSubtype(reference, subtype) && subtype >= ReferenceSubtypeBoundary &&
        subtype <= ReferenceSubtypeAxis) {
      geometrySubtype = static_cast<GeometrySubtype>(subtype);
    }
    entries_.emplace_back(reference->GetRefDefPair(), geometrySubtype);
  }
}

RuleData::RuleData(const RuleData& other) { *this = other; }

// The copy constructor goes through here as well, so a field that is added to the class but not to
// this list is silently lost in each copy.
RuleData& RuleData::operator=(const RuleData& other) {
  if (this == &other) return *this;
  // Every field but the sorted pairs, which a copy makes again when it needs them.
  isHard_ = other.isHard_;
  type_ = other.type_;
  internalType_ = other.internalType_;
  entries_ = other.entries_;
  csysType_ = other.csysType_;
  patternType_ = other.patternType_;
  direction_ = other.direction_;
  isForAsymmetricBond_ = other.isForAsymmetricBond_;
  isSelfSymmetry_ = other.isSelfSymmetry_;
  patternOccurrence_ = other.patternOccurrence_;
  chordEnds_ = other.chordEnds_;
  memberPositions_ = other.memberPositions_;
  planarRelation_ = other.planarRelation_;
  planarAxisDefined_ = other.planarAxisDefined_;
  planarAxisPoints_ = other.planarAxisPoints_;
  planarAxisPoint_ = other.planarAxisPoint_;
  planarAxisDirection_ = other.planarAxisDirection_;
  slotdog_ = other.slotdog_;
  connector_ = other.connector_;
  wrapCut_ = other.wrapCut_;
  equivalenceClass_ = other.equivalenceClass_;
  object_ = other.object_;
  relation_ = other.relation_;
  softRuleIndex_ = other.softRuleIndex_;
  conicControlPoint_ = other.conicControlPoint_;
  // The target may still hold the sorted pairs of its old entities, which would give it a wrong
  // place in the order.
  sortedEntries_.clear();
  return *this;
}

void RuleData::SetConicControlPointIndex(int index) {
  // An index outside the range is ignored and not reported: after setting 1, a call with 3 leaves
  // 1 in place. A set index cannot be cleared here either.
  if (index >= 0 && index < kConicControlPointCount) conicControlPoint_ = index;
}

// Changes the first entry with this pair only, and returns false when there is none. The subtype
// takes part in the sort, so the sorted copy is dropped and made again on the next use.
bool RuleData::SetRefDefGeometrySubType(const RefDefPair& pair, GeometrySubtype subtype) {
  for (Entry& entry : entries_) {
    if (entry.first == pair) {
      entry.second = subtype;
      sortedEntries_.clear();
      return true;
    }
  }
  return false;
}

// Works only on a rule already marked as a planar angle global rotation; on another rule it
// returns false and changes nothing. The axis is given here as a point and a direction, the
// alternative being the list of points below. Both setters write the same relation, so the later
// call decides it.
bool RuleData::SetPlanarAngleGlobalRotationDetails(const Vec& point, const Dir& direction,
                                                   int relation) {
  if (internalType_ != InternalRuleTypePlanarAngleGlobalRotation) return false;
  planarAxisPoint_ = point;
  planarAxisDirection_ = direction;
  planarRelation_ = relation;
  return true;
}

// On false none of the outputs has been written. On success entries is a copy in the original
// order, not the sorted one.
bool RuleData::GetPlanarAngleGlobalRotationDetails(Vec& point, Dir& direction, int& relation,
                                                   Entries& entries) const {
  if (internalType_ != InternalRuleTypePlanarAngleGlobalRotation) return false;
  point = planarAxisPoint_;
  direction = planarAxisDirection_;
  relation = planarRelation_;
  entries = entries_;
  return true;
}

bool RuleData::SetPlanarAngleGlobalRotationPoints(const std::vector<Vec>& points, int relation) {
  if (internalType_ != InternalRuleTypePlanarAngleGlobalRotation) return false;
  planarAxisPoints_ = points;
  planarRelation_ = relation;
  return true;
}

bool RuleData::GetPlanarAngleGlobalRotationPoints(std::vector<Vec>& points, int& relation,
                                                  Entries& entries) const {
  if (internalType_ != InternalRuleTypePlanarAngleGlobalRotation) return false;
  points = planarAxisPoints_;
  relation = planarRelation_;
  entries = entries_;
  return true;
}

// ---- Equality and order ----

bool RuleData::operator==(const RuleData& other) const {
  // Entities are compared in their given order, so a rule on (A, B) is not equal to one on (B, A),
  // although the order below treats them alike. The internal type, self symmetry, chord ends,
  // member positions and planar rotation details take no part.
  if (this == &other) return true;
  return type_ == other.type_ && csysType_ == other.csysType_ &&
         patternType_ == other.patternType_ && DirectionsEqual(direction_, other.direction_) &&
         isForAsymmetricBond_ == other.isForAsymmetricBond_ && entries_ == other.entries_ &&
         isHard_ == other.isHard_ && patternOccurrence_ == other.patternOccurrence_ &&
         slotdog_ == other.slotdog_ && connector_ == other.connector_ &&
         wrapCut_ == other.wrapCut_ && equivalenceClass_ == other.equivalenceClass_ &&
         object_ == other.object_ && relation_ == other.relation_ &&
         softRuleIndex_ == other.softRuleIndex_ && conicControlPoint_ == other.conicControlPoint_;
}

const RuleData::Entries& RuleData::GetSortedPairs() const {
  // An empty copy means that it has not been made yet, so any code that changes entries_ must
  // clear it. Entities C, A, B sort to A, B, C, but in a planar angle B stays last and the result
  // is A, C, B. The emptiness test also keeps std::prev off an empty vector.
  if (sortedEntries_.empty() && !entries_.empty()) {
    sortedEntries_ = entries_;
    // A planar angle's last entity is its measuring plane, and keeps its place.
    const auto end = type_ == RuleTypeKeepPlanarAngle ? std::prev(sortedEntries_.end())
                                                      : sortedEntries_.end();
    std::sort(sortedEntries_.begin(), end, RefDefGeomSubtypePairLessThan());
  }
  return sortedEntries_;
}

bool RuleData::LessThan(const RuleData& other) const {
  // A hard rule comes before any soft one, whatever their types. Only rules of equal hardness go
  // on to the field by field order.
  if (isHard_ != other.isHard_) return isHard_;
  return SoftLessThan(other);
}

namespace {

// The slotdogs of two rules, by the identifier of the slotdog feature. Rules without one follow.
int CompareSlotdogs(const SolverSlotdog* a, const SolverSlotdog* b) {
  if (a == b) return 0;
  if (!a) return 1;
  if (!b) return -1;
  // Uses the key and not the pointer, so two slotdog objects with the same key tie here.
  return Compare(a->GetSlotdogKey(), b->GetSlotdogKey());
}

// The source of a soft rule: its class and index, else its relation. Two rules of one class and
// index, or of one relation, are one rule whatever else they hold; the object they were made
// for never orders them.
int CompareSoftSources(const RuleData& a, const RuleData& b, bool& decided) {
  // The caller needs decided as well as the result: 0 with decided set means the same source, and
  // nothing further may be compared, while 0 without it means that neither rule has a source. A
  // class outranks a relation, and having one orders before having none. Two rules of the class
  // with tag 7 and indices 0 and 2 give -1.
  decided = false;
  const bool aClass = a.GetEquivalenceClass() != nullptr;
  const bool bClass = b.GetEquivalenceClass() != nullptr;
  if (aClass || bClass) {
    decided = true;
    if (aClass != bClass) return aClass ? -1 : 1;
    if (const int byTag = Compare(TagOf(a.GetEquivalenceClass()), TagOf(b.GetEquivalenceClass())))
      return byTag;
    return Compare(a.GetSoftRuleIndex(), b.GetSoftRuleIndex());
  }
  const bool aRelation = a.GetRelation() != nullptr;
  const bool bRelation = b.GetRelation() != nullptr;
  if (aRelation || bRelation) {
    decided = true;
    if (aRelation != bRelation) return aRelation ? -1 : 1;
    return Compare(TagOf(a.GetRelation()), TagOf(b.GetRelation()));
  }
  return 0;
}

// A set index orders before none, and set indices by their value.
int CompareConicControlPoints(int a, int b) {
  if (a == b) return 0;
  // Exactly one of the two is set here. Index 2 against -1 gives -1, so the rule with the index
  // comes first even though its number is larger.
  if ((a >= 0) != (b >= 0)) return a >= 0 ? -1 : 1;
  return Compare(a, b);
}

int ComparePairs(const RuleData::Entries& a, const RuleData::Entries& b) {
  // Works like a dictionary: the first differing entry decides, and if one list is the beginning
  // of the other, the shorter comes first. (A, B) therefore orders before (A, B, C).
  const std::size_t common = std::min(a.size(), b.size());
  const RefDefGeomSubtypePairLessThan less;
  for (std::size_t i = 0; i < common; ++i) {
    if (a[i] == b[i]) continue;
    return less(a[i], b[i]) ? -1 : less(b[i], a[i]) ? 1 : 0;
  }
  return Compare(a.size(), b.size());
}

}  // namespace

// Each field is looked at only when all those before it tie, so the sequence of these lines is the
// order itself, and moving one changes where rules sort. Hardness is left out, which lets rules be
// compared on content alone.
bool RuleData::SoftLessThan(const RuleData& other) const {
  const RuleData& b = other;
  if (const int c = Compare(static_cast<int>(type_), static_cast<int>(b.type_))) return c < 0;
  if (const int c = Compare(static_cast<int>(csysType_), static_cast<int>(b.csysType_)))
    return c < 0;
  if (const int c = Compare(static_cast<int>(patternType_), static_cast<int>(b.patternType_)))
    return c < 0;
  // When the flags differ, the rule for an asymmetric bond comes first.
  if (isForAsymmetricBond_ != b.isForAsymmetricBond_) return isForAsymmetricBond_;
  if (const int c = Compare(patternOccurrence_, b.patternOccurrence_)) return c < 0;
  if (const int c = CompareSlotdogs(slotdog_, b.slotdog_)) return c < 0;
  if (const int c = Compare(connector_, b.connector_)) return c < 0;
  if (const int c = Compare(wrapCut_, b.wrapCut_)) return c < 0;
  // Soft rules made by the two factories further down tie on all the fields above unless those are
  // changed later, so their source settles the order. The control point, entities and direction
  // matter only when neither rule has a class or a relation.
  bool decided = false;
  const int bySource = CompareSoftSources(*this, b, decided);
  if (decided) return bySource < 0;
  if (const int c = CompareConicControlPoints(conicControlPoint_, b.conicControlPoint_))
    return c < 0;
  // The sorted copies make the order independent of how the entities were listed: rules on (A, B)
  // and (B, A) tie here.
  if (const int c = ComparePairs(GetSortedPairs(), b.GetSortedPairs())) return c < 0;
  return CompareDirections(direction_, b.direction_) < 0;
}

// ---- Configure rules ----

ConfigureRule::ConfigureRule(const std::vector<RefDefPair>& pairs, RuleType type,
                             const Vec& direction, int foundLevel, CSysRuleType csysType)
    : RuleData(type, pairs, direction, csysType, PatternRuleTypeNone, nullptr),
      foundLevel_(foundLevel) {}

ConfigureRule::ConfigureRule(const RefDefPair& pair, RuleType type, const Vec& direction,
                             int foundLevel, CSysRuleType csysType, PatternRuleType patternType)
    : RuleData(type, {pair}, direction, csysType, patternType, nullptr), foundLevel_(foundLevel) {}

ConfigureRule& ConfigureRule::operator=(const ConfigureRule& other) {
  if (this == &other) return *this;
  RuleData::operator=(other);
  // Must follow the base assignment, which clears the sorted pairs. They are still right for this
  // rule, since the entities have just been copied from the same source, and copying them saves
  // another sort.
  sortedEntries_ = other.sortedEntries_;
  userDefined_ = other.userDefined_;
  found_ = other.found_;
  foundLevel_ = other.foundLevel_;
  externallyVisible_ = other.externallyVisible_;
  fromFoundRelationship_ = other.fromFoundRelationship_;
  return *this;
}

void ConfigureRule::GetRefDefPairs(std::vector<RefDefPair>& pairs) const {
  // Replaces what the caller's list held, and keeps the entities in their given order without the
  // subtypes.
  pairs.clear();
  for (const Entry& entry : entries_) pairs.push_back(entry.first);
}

bool ConfigureRule::GetRefDefGeometrySubType(const RefDefPair& pair,
                                             GeometrySubtype& subtype) const {
  // Set before the search, so the caller gets kWhole for an unknown pair too, and only the return
  // value tells the two cases apart.
  subtype = GeometrySubtype::kWhole;
  for (const Entry& entry : entries_) {
    if (entry.first == pair) {
      subtype = entry.second;
      return true;
    }
  }
  return false;
}

Tag ConfigureRule::GetSLBEntity(std::size_t index) const {
  return EntryAt(entries_, index).first.entity;
}

RefDefPair ConfigureRule::GetRefDefPair(std::size_t index) const {
  return EntryAt(entries_, index).first;
}

ConfigureRule::RuleSolverStatus ConfigureRule::GetConfigureRuleStatus(Solver* solver) const {
  // Without a solver the answer is 0, the same value that ShouldAddToSolver takes to mean that the
  // rule has not been handed over.
  return solver ? solver->GetConfigureRuleStatus(*this) : 0;
}

// Const because the status is stored in the solver under this rule and not in the rule. Without a
// solver the call does nothing.
void ConfigureRule::SetConfigureRuleStatus(Solver* solver, RuleSolverStatus status) const {
  if (solver) solver->SetConfigureRuleStatus(*this, status);
}

DimSysRuleStatus ConfigureRule::GetRuleImposedStatus(Solver* solver) const {
  // Without a solver the rule is reported as redundant, a status that WasSolved counts as solved.
  // That is why WasSolved tests for a null solver itself.
  return solver ? solver->GetRuleImposedStatus(*this) : DimSysRuleStatusNotImposedRedundant;
}

bool ConfigureRule::ShouldAddToSolver(Solver& solver) const {
  // A rule that the user defined goes to the solver only if it was found as well. For all others
  // the solver's status alone decides, so a rule with any status other than 0 is not added twice.
  if (userDefined_ && !found_) return false;
  return solver.GetConfigureRuleStatus(*this) == 0;
}

bool ConfigureRule::WasSolved(Solver* solver) const {
  if (!solver) return false;
  // For a hard rule a configured bond is enough. Otherwise the imposed status decides, and a
  // redundant rule counts as solved just like an imposed one.
  if (isHard_ && solver->IsHardRuleBondConfigured(*this)) return true;
  switch (solver->GetRuleImposedStatus(*this)) {
    case DimSysRuleStatusImposed:
    case DimSysRuleStatusNotImposedRedundant:
      return true;
    default:
      return false;
  }
}

bool ConfigureRule::operator==(const ConfigureRule& other) const {
  if (this == &other) return true;
  // Visibility and the found relationship count here in addition to the base fields. Whether the
  // rule was user defined or found, and at which level, does not.
  return externallyVisible_ == other.externallyVisible_ &&
         fromFoundRelationship_ == other.fromFoundRelationship_ &&
         RuleData::operator==(other);
}

// ---- Configure's own kinds ----

ConfigureRule ConfigureRule::MakeInternal(RuleType type, InternalRuleType internalType,
                                          const std::vector<RefDefPair>& pairs) {
  // Configure's own rules start with a default direction and level -1, hidden from the outside.
  // The factories add what is special to each kind afterwards, because the internal type and the
  // source fields have no constructor argument.
  ConfigureRule rule(pairs, type, Vec(), -1);
  rule.internalType_ = internalType;
  rule.externallyVisible_ = false;
  return rule;
}

namespace {

std::vector<RefDefPair> Pairs(std::initializer_list<Tag> tags) {
  std::vector<RefDefPair> pairs;
  // The null instance marks these as plain tags, for the factories that are given no instance.
  for (const Tag tag : tags) pairs.push_back({tag, nullptr});
  return pairs;
}

}  // namespace

ConfigureRule ConfigureRule::CreateDNMAxisLockingCompositeRule(
    const std::vector<RefDefPair>& pairs) {
  return MakeInternal(RuleTypeDoNotMove, InternalRuleTypeDNMAxisLockingComposite, pairs);
}

ConfigureRule ConfigureRule::CreateDNMEntityForVertexTippingRule(Tag entity) {
  ConfigureRule rule = MakeInternal(RuleTypeDoNotMove, InternalRuleTypeVertexTipping, Pairs({entity}));
  // Overrides what MakeInternal sets; the other factories here leave their rules hidden.
  rule.externallyVisible_ = true;
  return rule;
}

ConfigureRule ConfigureRule::CreateDNMRigidFeatureUnderRule(Tag first, Tag second) {
  return MakeInternal(RuleTypeDoNotMove, InternalRuleTypeDNMRigidFeatureUnder,
                      Pairs({first, second}));
}

ConfigureRule ConfigureRule::CreateDNRGeneralCornerRowConnectorPlane(std::pair<Tag, Tag> plates) {
  return MakeInternal(RuleTypeDoNotRotate, InternalRuleTypeDNRGeneralCornerRowConnectorPlane,
                      Pairs({plates.first, plates.second}));
}

ConfigureRule ConfigureRule::CreateDoNotMoveConnectorRule(Tag connector) {
  // The connector becomes the rule's only entity, and connector_ stays unset.
  return MakeInternal(RuleTypeDoNotMove, InternalRuleTypeDNMConnector, Pairs({connector}));
}

ConfigureRule ConfigureRule::CreateDualConditionTippingCompositeRule(
    const std::vector<RefDefPair>& pairs, const std::vector<int>& positions) {
  ConfigureRule rule =
      MakeInternal(RuleTypeDoNotMove, InternalRuleTypeDualConditionTippingComposite, pairs);
  // The positions are kept as given. They take no part in equality or order, so two composites
  // over the same pairs are alike whatever positions they carry.
  rule.memberPositions_ = positions;
  return rule;
}

namespace {

// The rule is taken by value, changed and handed back. Making it hard puts it ahead of soft rules
// in LessThan and lets WasSolved accept its configured bond.
ConfigureRule MakeChordRule(ConfigureRule rule, Tag first, Tag second) {
  rule.SetChordEndEntities(first, second);
  rule.SetIsHardRule(true);
  return rule;
}

}  // namespace

// The curve is the only entity; the two ends are stored apart from the entries, so asking this
// rule for the entity at index 1 throws.
ConfigureRule ConfigureRule::CreateKeepCurveHeightRule(const RefDefPair& pair, Tag first,
                                                       Tag second) {
  return MakeChordRule(MakeInternal(RuleTypeKeepDistance, InternalRuleTypeKeepCurveHeight, {pair}),
                       first, second);
}

ConfigureRule ConfigureRule::CreateKeepCylinderHeightRule(const RefDefPair& pair, Tag first,
                                                          Tag second) {
  return MakeChordRule(
      MakeInternal(RuleTypeKeepDistance, InternalRuleTypeKeepCylinderHeight, {pair}), first,
      second);
}

ConfigureRule ConfigureRule::CreateScaleCylinderRule(const RefDefPair& pair, Tag first,
                                                     Tag second) {
  return MakeChordRule(MakeInternal(RuleTypeKeepDistance, InternalRuleTypeScaleCylinder, {pair}),
                       first, second);
}

ConfigureRule ConfigureRule::CreateKeepEllipseShapeRule(const RefDefPair& pair) {
  return MakeInternal(RuleTypeRelativeAngle, InternalRuleTypeKeepEllipseShape, {pair});
}

ConfigureRule ConfigureRule::CreateKeepProfileVertexRigidToEdgeRule(Tag vertex, Tag edge) {
  return MakeInternal(RuleTypeKeepRigid, InternalRuleTypeKeepProfileVertexRigidToEdge,
                      Pairs({vertex, edge}));
}

ConfigureRule ConfigureRule::CreateKeepRigidFeatureUnderRule(Tag first, Tag second) {
  return MakeInternal(RuleTypeKeepRigid, InternalRuleTypeKeepRigidFeatureUnder,
                      Pairs({first, second}));
}

ConfigureRule ConfigureRule::CreateKeepThicknessFaceRigidToConnectorRule(
    const std::vector<RefDefPair>& pairs, Tag connector, Tag wrapCut) {
  ConfigureRule rule =
      MakeInternal(RuleTypeKeepRigid, InternalRuleTypeKeepThicknessFaceRigidToConnector, pairs);
  // The entries hold only the faces. The connector and the wrap cut go into their own fields,
  // which the order compares before the entities and which the debug text prints.
  rule.connector_ = connector;
  rule.wrapCut_ = wrapCut;
  return rule;
}

ConfigureRule ConfigureRule::CreateKeepThicknessFaceRigidToPlateRule(
    const std::vector<RefDefPair>& pairs) {
  return MakeInternal(RuleTypeKeepRigid, InternalRuleTypeKeepThicknessFaceRigidToPlate, pairs);
}

ConfigureRule ConfigureRule::CreateKeepWrapCutRigidToConnectorRule(Tag wrapCut, Tag connector) {
  // Both tags are stored twice: as entities, with the wrap cut first, and in their own fields,
  // which the debug text reads.
  ConfigureRule rule = MakeInternal(RuleTypeKeepRigid, InternalRuleTypeKeepWrapCutRigidToConnector,
                                    Pairs({wrapCut, connector}));
  rule.connector_ = connector;
  rule.wrapCut_ = wrapCut;
  return rule;
}

ConfigureRule ConfigureRule::CreateKeepEntityDistanceRule(Tag first, Tag second) {
  return MakeInternal(RuleTypeKeepDistance, InternalRuleTypeKeepEntityDistance,
                      Pairs({first, second}));
}

ConfigureRule ConfigureRule::CreateSoftEquivalenceClassRule(EquivalenceClass* equivalenceClass,
                                                            const std::vector<RefDefPair>& pairs,
                                                            Object* object, std::uint64_t index) {
  // The class and the index together identify the rule: indices 0 and 1 of one class are two rules
  // even over the same pairs. The object is kept for reference; it counts in equality but not in
  // the order.
  ConfigureRule rule = MakeInternal(RuleTypeDoNotMove, InternalRuleTypeSoftEquivalenceClass, pairs);
  rule.equivalenceClass_ = equivalenceClass;
  rule.object_ = object;
  rule.softRuleIndex_ = index;
  return rule;
}

// Takes the entities of all the relation's references in their order. The relation and each
// reference in it must not be null, as they are used without a test.
ConfigureRule ConfigureRule::CreateSoftRelationRule(Relation* relation) {
  std::vector<RefDefPair> pairs;
  for (ReferenceBase* reference : relation->GetReferences()) {
    pairs.push_back(reference->GetRefDefPair());
  }
  ConfigureRule rule = MakeInternal(RuleTypeDoNotMove, InternalRuleTypeSoftRelation, pairs);
  rule.relation_ = relation;
  return rule;
}

// ---- Debug text ----

namespace {

std::string Format(const char* format, auto... values) {
  // Text beyond 511 characters is cut off, with the terminator still in place. The values go
  // through C variadic arguments, so strings must be passed as c_str() and match the format.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

const char* CSysWord(RuleData::CSysRuleType type) {
  // The words are indexed by the value of the enumerator, so their sequence must follow the
  // enumeration: 1 gives CsysAxisX and 4 gives CsysOrigin. A value outside the table gives an
  // empty word.
  static constexpr const char* kWords[] = {"", "CsysAxisX", "CsysAxisY", "CsysAxisZ",
                                           "CsysOrigin", "CsysRPFUnder"};
  const int index = static_cast<int>(type);
  return index >= 0 && index < static_cast<int>(std::size(kWords)) ? kWords[index] : "";
}

std::string DetailWord(const RuleData& rule) {
  // A coordinate system type hides any pattern type, so at most one detail word is printed.
  if (rule.GetCSysRuleType() != RuleData::CSysRuleTypeNone) return CSysWord(rule.GetCSysRuleType());
  switch (rule.GetPatternRuleType()) {
    case RuleData::PatternRuleTypeKeepX:
      return "KeepX";
    case RuleData::PatternRuleTypeKeepY:
      return "KeepY";
    case RuleData::PatternRuleTypeKeepAxis:
      return "KeepAxis";
    case RuleData::PatternRuleTypeDoNotMoveOccurrence:
      return Format("DoNotMoveOcc [%i]", rule.GetPatternOccurrenceIndex());
    default:
      return "";
  }
}

// The first test that succeeds names the entity. A border face is shown together with the plate it
// belongs to, and whatever no test recognises falls back to the kernel's own text.
std::string FirstEntityText(int version, Tag entity) {
  if (ToolkitIsPlate(version, entity)) {
    return Format("Plate %i (gyxid=\"%i\")", entity, ToolkitPlateAskIdentifier(version, entity));
  }
  if (ToolkitFaceIsBorderFace(version, entity)) {
    const Tag plate = ToolkitFaceAskPlate(version, entity);
    return KernelEntityToString(entity) +
           Format(" - Plate %i (gyxid=\"%i\")", plate, ToolkitPlateAskIdentifier(version, plate));
  }
  if (ToolkitIsJoint(version, entity)) {
    return Format("Connector %i (gyxid=\"%i\")", entity, ToolkitJointAskIdentifier(version, entity));
  }
  if (ToolkitIsFeature(version, entity)) {
    return Format("Feature %i (gyxid=\"%i\")", entity, ToolkitFeatAskIdentifier(entity));
  }
  if (SLBUtils().AppItemIs(entity)) return Format("AppItem %i", entity);
  return KernelEntityToString(entity);
}

// Shorter than the text for the first entity: border faces and app items get the plain kernel text
// here.
std::string SecondEntityText(int version, Tag entity) {
  if (ToolkitIsPlate(version, entity)) {
    return Format("Plate %i (gyxid=\"%i\")", entity, ToolkitPlateAskIdentifier(version, entity));
  }
  if (ToolkitIsFeature(version, entity)) {
    return Format("Feature %i (gyxid=\"%i\")", entity, ToolkitFeatAskIdentifier(entity));
  }
  if (ToolkitIsJoint(version, entity)) {
    return Format("Connector %i (gyxid=\"%i\")", entity, ToolkitJointAskIdentifier(version, entity));
  }
  return KernelEntityToString(entity);
}

}  // namespace

std::string ConfigureRule::GetRuleConfigureRuleString(int version) const {
  const std::string name = Format("(%s)", EnumToString(type_));
  // These kinds are described by their special fields and return early. Rules of other kinds need
  // at least one entity, or the lookup at index 0 throws.
  switch (internalType_) {
    case InternalRuleTypeKeepWrapCutRigidToConnector:
      return Format("%-25s WrapCut %u (con %u)", name.c_str(), static_cast<unsigned>(wrapCut_),
                    static_cast<unsigned>(connector_));
    case InternalRuleTypeKeepThicknessFaceRigidToConnector:
      return Format("%-25s %s/WrapCut [w%u c%u]", name.c_str(),
                    KernelEntityToString(GetSLBEntity(0)).c_str(), static_cast<unsigned>(wrapCut_),
                    static_cast<unsigned>(connector_));
    case InternalRuleTypeSlotdogKeepConnectorsParallel:
      return Format("Slotdog %d Keep connectors parallel",
                    slotdog_ ? slotdog_->GetSlotdogKey() : 0);
    default:
      break;
  }
  std::string entities = FirstEntityText(version, GetSLBEntity(0));
  // Only the first two entities are shown, however many the rule has. The name is padded to 25
  // characters to line up the entities of successive rules.
  if (entries_.size() > 1) entities += ", " + SecondEntityText(version, GetSLBEntity(1));
  return Format("%-25s %s %s", name.c_str(), entities.c_str(), DetailWord(*this).c_str());
}

// ---- The rule array ----

bool ConfigureRuleArray::AddRule(const ConfigureRule& rule, int& position) {
  // The position is set whether or not the rule is new, and the return value tells which it was.
  // Adding A, B and A again gives 0 and true, 1 and true, then 0 and false.
  const auto found = positions_.find(rule);
  if (found != positions_.end()) {
    position = found->second;
    return false;
  }
  // The size before the append is the index of the new rule, so it has to be read before
  // push_back.
  position = static_cast<int>(rules_.size());
  rules_.push_back(rule);
  positions_.emplace(rule, position);
  return true;
}

void ConfigureRuleArray::AddRedundantRule(const ConfigureRule& rule,
                                          const ConfigureRule& redundant) {
  const auto found = positions_.find(rule);
  if (found == positions_.end()) return;
  // The redundant rule is not stored in rules_, only pointed at the other's position. If that is
  // 3, looking up or adding the redundant rule afterwards gives 3. Nothing happens when the first
  // rule was never added, and a redundant rule that already has a position keeps it.
  positions_.emplace(redundant, found->second);
}

bool ConfigureRuleArray::GetRulePosition(const ConfigureRule& rule, int& position) const {
  // A rule that is not known leaves -1 in position, which is no valid index.
  position = -1;
  const auto found = positions_.find(rule);
  if (found == positions_.end()) return false;
  position = found->second;
  return true;
}

const ConfigureRule& ConfigureRuleArray::GetAddedRule(const ConfigureRule& rule) const {
  const auto found = positions_.find(rule);
  // For a redundant rule this gives the rule it was tied to. An unknown rule comes back as the
  // argument itself, so the result must not outlive that argument.
  return found == positions_.end() ? rule : rules_[found->second];
}

}  // namespace ZELMOUNIT017
