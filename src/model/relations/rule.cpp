/*
 * Makes, finds, compares and stores rules on sets of references. The creating paths, apart from
 * TestCreate, look among the users of the first reference for a rule that says the same, and pass
 * the fields of a new one to Register, which builds it and links it to its references. The search
 * goes by those links, so code that adds or drops a reference must keep both sides in step.
 * Subtypes live in a map of their own, where a lacking entry means Boundary. The setters here call
 * Modify to report a change to the undo history, while building and reading write fields_
 * directly.
 */
#include "model/relations/rule.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "configure/framework/configure_rule.h"
#include "foundation/enum_names.h"
#include "io/comparison.h"
#include "io/object_io.h"
#include "model/references/reference.h"
#include "model/references/reference_analyser.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

using CompareMode = TaggedEntity::CompareMode;

constexpr char kElement[] = "Rule";
// Names the attribute both on the child elements and, in the older form, on the rule's own
// element, so a change here affects the reading of both.
constexpr char kReferenceAttribute[] = "referenceRef";

// An order of the references that does not depend on the one they were given in, except that the
// plane of a planar angle stays apart: it comes first.
template <typename Less>
std::vector<Reference*> InCanonicalOrder(std::vector<Reference*> references, RuleType type,
                                         Less less) {
  auto unordered = references.begin();
  if (type == RuleTypeKeepPlanarAngle && !references.empty()) {
    // Takes the plane from the last place to the front, where the sort below leaves it alone. With
    // references numbered in the order that less gives, {7, 3, 5} becomes {5, 7, 3} here and {5,
    // 3, 7} after the sort. An empty list has no last element to move, hence the test above.
    std::rotate(references.begin(), references.end() - 1, references.end());
    ++unordered;
  }
  std::stable_sort(unordered, references.end(), less);
  return references;
}

bool AreSameDirection(const Vec& a, const Vec& b) {
  // A zero vector has no direction to be parallel to, so it matches just another zero vector. A
  // rule without a direction is thus not taken for one that has one.
  return a.IsNull() || b.IsNull() ? a.IsNull() == b.IsNull() : a.IsParallelTo(b);
}

bool AreEqualByComponent(const Vec& a, const Vec& b) {
  const Vec d = a - b;
  return std::max({std::abs(d.x), std::abs(d.y), std::abs(d.z)}) < LinearTolerance;
}

// Differences within the tolerance count as equal; otherwise x decides first, then y, then z, so
// (0, 0, 1) sorts before (0, 1, 0). This is stricter than the search for an equal rule: (0, 0, 2)
// and (0, 0, 1) are parallel and match there, but differ here.
int CompareDirections(const Vec& a, const Vec& b) {
  if (AreEqualByComponent(a, b)) return 0;
  return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z) ? -1 : 1;
}

Rule* FindEqualRule(const std::vector<Reference*>& references, RuleType type,
                    const Vec& direction) {
  // A rule on the same references is also a user of the first one, so the users of that one are
  // candidates enough. Without a first reference there is nowhere to look, and no equal rule is
  // reported.
  if (references.empty() || !references.front()) return nullptr;
  return Rule::FindEquivalentRule(references.front()->GetUsers<Rule>(), references, type,
                                  direction);
}

// Tests in the order of an operation's life, so that the result names the earliest obstacle.
ResultType CheckLateRulesAreOpen(const Interaction& interaction) {
  if (!interaction.IsOperationSet()) return ResultTypeNoOperationSet;
  if (!interaction.OperationConfigured()) return ResultTypeOperationNotConfigured;
  return interaction.OperationStarted() ? ResultTypeOperationAlreadyStarted : ResultTypeOk;
}

}  // namespace

// ---- Making

Rule* Rule::Register(Interaction* interaction, RuleFields fields) {
  auto* rule = new Rule(interaction);
  // The fields are filled before the notifications, so that whoever is told of the rule finds it
  // complete.
  rule->fields_ = std::move(fields);
  rule->NotifyCreated();
  rule->NotifyAdded();
  // Gives each reference its link back to the rule, which FindEqualRule depends on and which
  // RemoveReference and Destroy take away again. The null test is for callers that pass their list
  // on unchecked, such as TestCreate.
  for (Reference* reference : rule->GetReferences()) {
    if (reference) reference->AddUsingObject(rule);
  }
  return rule;
}

Rule* Rule::Create(Interaction* interaction, const std::vector<Reference*>& references,
                   RuleType type, RuleState state, const Vec& direction, bool foundInLastConfigure,
                   bool applicationDefined, ResultType& result) {
  // Has to come first: AreReferencesValid leaves the result alone when it accepts, and so do the
  // successful ways out below.
  result = ResultTypeOk;
  if (!AreReferencesValid(interaction, references, type, ReferenceSubtypeBoundary, &result)) {
    return nullptr;
  }
  if (Rule* equal = FindEqualRule(references, type, direction)) {
    // The equal rule comes back with its own state and flags, and the ones passed in are dropped.
    // A caller that needs them must set them on the returned rule.
    if (!equal->IsLateRule()) return equal;
    result = ResultTypeLateRuleAlreadyExists;
    return nullptr;
  }
  return Register(interaction, {.type = type,
                                .state = state,
                                .references = references,
                                .direction = direction,
                                .foundInLastConfigure = foundInLastConfigure,
                                .applicationDefined = applicationDefined});
}

Rule* Rule::CreateLateRule(Interaction* interaction, const std::vector<Reference*>& references,
                           RuleType type, const Vec& direction, ResultType& result) {
  if (!AreReferencesValid(interaction, references, type, ReferenceSubtypeBoundary, &result)) {
    return nullptr;
  }
  // Unsuitable references are reported ahead of a closed window, because they are tested first.
  // This assignment also provides the ResultTypeOk for the successful ways out below.
  result = CheckLateRulesAreOpen(*interaction);
  if (result != ResultTypeOk) return nullptr;

  if (Rule* equal = FindEqualRule(references, type, direction)) {
    if (equal->IsLateRule()) return equal;
    result = ResultTypeRuleAlreadyExists;
    return nullptr;
  }
  // No state is given, so a late rule starts with the default of RuleFields, RuleStateApply.
  return Register(interaction, {.type = type,
                                .references = references,
                                .direction = direction,
                                .foundInLastConfigure = true,
                                .applicationDefined = true,
                                .late = true});
}

Rule* Rule::CreateFromConfigureRule(Interaction* interaction, const ConfigureRule& configureRule,
                                    bool applied) {
  const auto& entries = configureRule.GetRefDefPairs();
  RuleFields fields{.type = configureRule.GetType(),
                    .direction = configureRule.GetTranslateDirOrAxis(),
                    .foundInLastConfigure = true};
  for (const auto& [pair, subtype] : entries) {
    fields.references.push_back(Reference::Create(interaction, pair.entity, pair.instance));
  }

  // Type, direction and references decide the match; subtypes are not compared. The search must
  // precede Register, which is given the fields by move.
  Rule* rule = FindEqualRule(fields.references, fields.type, fields.direction);
  if (!rule) {
    rule = Register(interaction, std::move(fields));
    // Only a rule on one reference can have a subtype. The two enumerations share these numbers.
    if (entries.size() == 1 && rule->GetReference()) {
      const auto subtype = static_cast<ReferenceSubtype>(entries.front().second);
      if (subtype == ReferenceSubtypeCentre || subtype == ReferenceSubtypeAxis) {
        // The setter tests the subtype against the geometry, and when it refuses, the new rule
        // stays at Boundary. An equal rule found above does not come here and keeps the subtype it
        // has.
        rule->SetReferenceSubtype(rule->GetReference(), subtype);
      }
    }
  }
  // Written on a rule that existed already as well as on a new one. The foundInLastConfigure of an
  // existing rule is not touched here.
  rule->SetAppliedInLastConfigure(applied);
  return rule;
}

Rule* Rule::FindEquivalentRule(const std::vector<Rule*>& candidates,
                               const std::vector<Reference*>& references, RuleType type,
                               const Vec& direction) {
  const TaggedEntityPtrLessThan byTag;
  // With both lists in one order, comparing them element by element tells whether the sets are
  // equal: {7, 3} and {3, 7} match, but two planar angles with different planes do not. State and
  // lateness play no part, so Create and CreateLateRule test lateness themselves.
  const std::vector<Reference*> wanted = InCanonicalOrder(references, type, byTag);
  for (Rule* rule : candidates) {
    if (rule->GetType() == type && AreSameDirection(rule->GetDirection(), direction) &&
        InCanonicalOrder(rule->GetReferences(), type, byTag) == wanted) {
      return rule;
    }
  }
  return nullptr;
}

bool Rule::AreReferencesValid(Interaction* interaction, const std::vector<Reference*>& references,
                              RuleType type, ReferenceSubtype subtype, ResultType* result) {
  // Nulls are refused before the analyser is given the list. An empty list passes this test and is
  // left to the analyser to judge.
  if (std::ranges::count(references, nullptr) > 0) {
    if (result) *result = ResultTypeFailure;
    return false;
  }
  const ReferenceAnalyser analyser(interaction, references);
  if (analyser.WouldRuleReferenceCombinationBeValid(type, subtype)) return true;
  // Chooses the code of the refusal: a profile or sketch index collected by the analyser makes it
  // ResultTypeIncompatibleInput.
  const bool inWireframe = !analyser.profileIndices.empty() || !analyser.sketchIndices.empty();
  if (result) *result = inWireframe ? ResultTypeIncompatibleInput : ResultTypeFailure;
  return false;
}

bool Rule::IsValid(ResultType* result) const {
  const std::vector<Reference*>& references = fields_.references;
  const auto hasSubtype = [this](const Reference* reference) {
    return SubtypeOf(reference) != ReferenceSubtypeBoundary;
  };
  // Only a rule on a single reference may have a subtype other than Boundary. Past this line the
  // subtype of the first reference therefore speaks for the whole rule; with no references,
  // GetReference gives null and SubtypeOf gives Boundary.
  if (references.size() > 1 && std::ranges::any_of(references, hasSubtype)) return false;
  return AreReferencesValid(GetInteraction(), references, fields_.type, SubtypeOf(GetReference()),
                            result);
}

// ---- What it says

bool Rule::IsSingleReferenceType() const {
  // Relies on the order of the enumerators: a new type placed between these two counts as a
  // single-reference type.
  return fields_.type >= RuleTypeDoNotMove && fields_.type <= RuleTypeTreatAsBlend;
}

Reference* Rule::GetReference(int index) const {
  return index >= 0 && index < std::ssize(fields_.references) ? fields_.references[index] : nullptr;
}

bool Rule::HasDanglingReference() const {
  return std::ranges::any_of(fields_.references, [](const Reference* reference) {
    return reference && reference->GetIsDangling();
  });
}

void Rule::RemoveReference(ReferenceBase* reference) {
  const auto entry = std::ranges::find(fields_.references, reference);
  if (entry == fields_.references.end()) return;
  reference->RemoveUsingObject(this);
  // The subtype goes first because entry still supplies its key; the erase below makes entry
  // invalid. That erase writes to fields_ directly and leaves the reporting to the Modify call
  // here.
  Modify().subtypes.erase(*entry);
  fields_.references.erase(entry);
}

ReferenceSubtype Rule::SubtypeOf(const Reference* reference) const {
  const auto entry = fields_.subtypes.find(reference);
  return entry == fields_.subtypes.end() ? ReferenceSubtypeBoundary : entry->second;
}

bool Rule::GetReferenceSubtype(const Reference* reference, ReferenceSubtype& subtype) const {
  subtype = SubtypeOf(reference);
  return std::ranges::count(fields_.references, reference) > 0;
}

bool Rule::SetReferenceSubtype(Reference* reference, ReferenceSubtype subtype) {
  // Comparing whole lists tests two things at once: there is exactly one reference, and it is this
  // one. The subtype is tested before it is stored, so a refusal leaves the rule as it was.
  if (fields_.references != std::vector{reference} ||
      !AreReferencesValid(GetInteraction(), fields_.references, fields_.type, subtype)) {
    return false;
  }
  Modify().subtypes[reference] = subtype;
  return true;
}

// ---- State

void Rule::SetState(RuleState state) { Modify().state = state; }

void Rule::SetFoundInLastConfigure(bool found) {
  // Modify is called for a real change only, so that setting the same value again reports nothing.
  // SetState, in contrast, calls it each time.
  if (found != fields_.foundInLastConfigure) Modify().foundInLastConfigure = found;
}

void Rule::SetIsApplicationDefined(bool applicationDefined) {
  if (applicationDefined != fields_.applicationDefined) {
    Modify().applicationDefined = applicationDefined;
  }
}

// ---- Life and comparison

void Rule::Destroy() {
  // The links back go first, so that no reference still names this rule as a user when the base
  // class destroys it.
  for (Reference* reference : fields_.references) {
    if (reference) reference->RemoveUsingObject(this);
  }
  TaggedEntity::Destroy();
}

int Rule::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  const auto* other = dynamic_cast<Rule*>(entity);
  if (!other) return 1;

  const RuleFields& a = fields_;
  const RuleFields& b = other->fields_;
  const bool withConfigure = mode != CompareMode::kIgnoreLastConfigure;
  // The first difference decides, so the order of this list is the sort order. A 0 in place of a
  // flag makes the two rules count as equal in it when the last configure is to be ignored. The
  // references cost the most to compare and come last.
  for (const int order :
       {a.state - b.state, a.type - b.type,
        withConfigure ? CompareBool(a.foundInLastConfigure, b.foundInLastConfigure) : 0,
        withConfigure ? CompareBool(a.appliedInLastConfigure, b.appliedInLastConfigure) : 0,
        CompareBool(a.applicationDefined, b.applicationDefined),
        CompareDirections(a.direction, b.direction), CompareBool(a.late, b.late)}) {
    if (order != 0) return order;
  }
  return CompareReferences(*other, mode);
}

int Rule::CompareReferences(const Rule& other, CompareMode mode) const {
  // Sorts with the same comparison and mode as the loop below, so that equal sets line up place by
  // place. Compare has already found the types equal, which is why this rule's type serves for
  // both lists.
  const auto less = [mode](Reference* a, Reference* b) { return CompareObject(a, b, mode) < 0; };
  const std::vector<Reference*> own = InCanonicalOrder(GetReferences(), GetType(), less);
  const std::vector<Reference*> others = InCanonicalOrder(other.GetReferences(), GetType(), less);
  // The rule with fewer references sorts first: 1 against 3 gives -2.
  if (own.size() != others.size()) return static_cast<int>(std::ssize(own) - std::ssize(others));

  for (std::size_t i = 0; i < own.size(); ++i) {
    if (const int order = CompareObject(own[i], others[i], mode)) return order;
    if (const int order = SubtypeOf(own[i]) - other.SubtypeOf(others[i])) return order;
  }
  return 0;
}

// ---- Snapshots

bool Rule::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, kElement);
  if (!element || !SerializableObject::DoIO(io) || !DoIOContents(GetInteraction(), io))
    return false;
  // The links are made only on reading, and after all the contents have come through, so a read
  // that fails in them links nothing. On writing they exist already.
  for (Reference* reference : fields_.references) {
    if (reference && io.IsReading()) reference->AddUsingObject(this);
  }
  return true;
}

// Handles the id in place of the base class's contents and makes no links back to the rule. The
// interaction is a parameter because a detached rule is constructed without one.
bool Rule::DoIONonPersistent(Interaction* interaction, SnapshotXMLIO& io) {
  const XmlElement element(io, kElement);
  return element && DoIdIO(io) && DoIOContents(interaction, io);
}

bool Rule::DoIOContents(Interaction* interaction, SnapshotXMLIO& io) {
  Vec& direction = fields_.direction;
  // A direction whose components are all under the tolerance is left out on writing. On reading
  // nothing may be skipped, because the direction in hand is then not yet the stored one.
  const bool skipsDirection = io.IsWriting() && AreEqualByComponent(direction, Vec());
  return EnumAttributeIO(io, "type", fields_.type) && EnumAttributeIO(io, "state", fields_.state) &&
         DoIOReferences(interaction, io) &&
         (skipsDirection || (io.DoIO("xDir", direction.x) && io.DoIO("yDir", direction.y) &&
                             io.DoIO("zDir", direction.z))) &&
         io.DoIO("wasFound", fields_.foundInLastConfigure) &&
         io.DoIO("wasApplied", fields_.appliedInLastConfigure) &&
         io.DoIO("appDefined", fields_.applicationDefined) && io.DoIO("lateRule", fields_.late);
}

bool Rule::DoIOReferences(Interaction* interaction, SnapshotXMLIO& io) {
  constexpr char kChild[] = "RulRef";
  if (io.IsReading() && io.GetChildElementCount(kChild) == 0) {
    // Older snapshots name a rule's one reference on the rule's own element.
    Reference* only = nullptr;
    if (!DoIOObjectPointer(interaction, io, kReferenceAttribute, only)) return false;
    // A null is accepted here and leaves the list empty, unlike a null from a child element below.
    if (only) fields_.references = {only};
    return true;
  }
  return DoIOChildren(io, kChild, fields_.references, [&](Reference*& reference) {
    // Each child stands for a reference: one that names none is as bad as one that names a
    // reference that is not there.
    if (!DoIOObjectPointer(interaction, io, kReferenceAttribute, reference) ||
        (io.IsReading() && !reference)) {
      io.SetError(GetId(), SnapshotXMLErrorCode::kReferenceNotFound);
      return false;
    }
    // On writing this is the stored subtype; on reading, a reference not met before starts at
    // Boundary. The value read is stored even when it is Boundary, which SubtypeOf treats like a
    // lacking entry.
    ReferenceSubtype subtype = SubtypeOf(reference);
    if (!EnumAttributeIO(io, "subType", subtype)) return false;
    if (io.IsReading()) fields_.subtypes[reference] = subtype;
    return true;
  });
}

Rule* Rule::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  return io.IsReading() ? ReadAndRegister(new Rule(interaction), io) : nullptr;
}

Rule* Rule::CreateNonPersistentFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  if (!io.IsReading()) return nullptr;
  return ReadDetached(new Rule(nullptr), &Rule::DoIONonPersistent, interaction, io);
}

// ---- Test support

Rule* Rule::TestCreate(Interaction* interaction, const std::vector<Reference*>& references,
                       RuleType type, RuleState state, const Vec& direction,
                       bool foundInLastConfigure, bool applicationDefined, ResultType& result) {
  result = ResultTypeOk;
  return Register(interaction, {.type = type,
                                .state = state,
                                .references = references,
                                .direction = direction,
                                .foundInLastConfigure = foundInLastConfigure,
                                .applicationDefined = applicationDefined});
}

bool Rule::TestSetReferenceSubtype(Reference* reference, ReferenceSubtype subtype) {
  if (std::ranges::count(fields_.references, reference) == 0) return false;
  // Membership is the only condition, so a test can give a subtype to a rule on several
  // references, which IsValid then refuses unless it is Boundary.
  Modify().subtypes[reference] = subtype;
  return true;
}

}  // namespace ZELMOUNIT017
