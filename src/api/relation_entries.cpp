// Relations, rules, equivalence classes and profiles through the API.

#include <algorithm>
#include <utility>

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "foundation/api_geometry.h"
#include "foundation/enum_names.h"
#include "model/equivalence/equivalence_class.h"
#include "model/parts/profile.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "solver/graph/help_data.h"

namespace ZELMOUNIT017 {

using ZELMO::Position;
using ZELMO::ReferenceHelpData;
using ZELMO::Vector;

namespace {

// The relation, and one reference that it names; both null, with `ResultTypeFailure` written,
// when either tag is wrong.
std::pair<Relation*, ReferenceBase*> FindRelationAndReference(EntryFrame& frame, int relation,
                                                              int reference) {
  Relation* found = frame.Find<Relation>(relation, ResultTypeFailure);
  ReferenceBase* named = found ? frame.Find<ReferenceBase>(reference, ResultTypeFailure) : nullptr;
  if (!named || !frame.Require(std::ranges::find(found->GetReferences(), named) !=
                                   found->GetReferences().end(),
                               ResultTypeFailure)) {
    return {nullptr, nullptr};
  }
  return {found, named};
}

// A class links, and a snapshot writes and reads back, references, classes and class references
// only; a member of another kind would be kept unlinked and leave the saved session unreadable.
bool CanBeClassMember(const Object* member) {
  const ObjectType type = member->GetObjectType();
  return type == ObjectTypeReference || type == ObjectTypeEquivalenceClass ||
         type == ObjectTypeEquivalenceClassReference;
}

ReferenceHelpData ToApiHelpData(const HelpData& help) {
  ReferenceHelpData record;
  record.SetReferenceHelpDataType(help.GetType());
  record.SetValue(Array<double>(help.GetValues()));
  record.SetPointReferenceTag(TagOf(help.GetPointReference()));
  return record;
}

}  // namespace

int Implementation::CreateRelation(const Handle& handle, RelationType type,
                                   const Array<int>& references, ResultType& result) {
  EntryFrame frame(handle, result);
  std::vector<ReferenceBase*> found;
  if (!frame.FindAll(references, found)) return kNullTag;
  return TagOf(Relation::Create(frame.Get(), type, found, &result));
}

RelationType Implementation::RelationGetType(const Handle& handle, int relation,
                                             ResultType& result) {
  EntryFrame frame(handle, result);
  const Relation* found = frame.Find<Relation>(relation, ResultTypeFailure);
  return found ? found->GetType() : RelationType{};
}

Array<int> Implementation::RelationGetReferences(const Handle& handle, int relation,
                                                 ResultType& result) {
  EntryFrame frame(handle, result);
  const Relation* found = frame.Find<Relation>(relation, ResultTypeFailure);
  return found ? TagsOf(found->GetReferences()) : Array<int>();
}

double Implementation::RelationGetValue(const Handle& handle, int relation, ResultType& result) {
  EntryFrame frame(handle, result);
  const Relation* found = frame.Find<Relation>(relation, ResultTypeFailure);
  return found ? found->GetValue() : 0.0;
}

int Implementation::RelationGetSatisfyingPairs(const Handle& handle, int relation,
                                               Array<Array<int>>& first, Array<Array<int>>& second,
                                               ResultType& result) {
  EntryFrame frame(handle, result);
  const Relation* found = frame.Find<Relation>(relation, ResultTypeFailure);
  if (!found) return 0;
  int count = 0;
  frame.Require(GetPairsThatSatisfyRelation(found, count, first, second), ResultTypeFailure);
  return count;
}

void Implementation::RelationSetValue(const Handle& handle, int relation, double value,
                                      ResultType& result) {
  EntryFrame frame(handle, result);
  if (Relation* found = frame.Find<Relation>(relation, ResultTypeFailure)) found->SetValue(value);
}

AlignmentType Implementation::RelationGetAlignment(const Handle& handle, int relation,
                                                   ResultType& result) {
  EntryFrame frame(handle, result);
  const Relation* found = frame.Find<Relation>(relation, ResultTypeFailure);
  return found ? found->GetAlignment() : AlignmentType{};
}

void Implementation::RelationSetAlignment(const Handle& handle, int relation,
                                          AlignmentType alignment, ResultType& result) {
  EntryFrame frame(handle, result);
  Relation* found = frame.Find<Relation>(relation, ResultTypeFailure);
  // A snapshot names the alignment, and would not read one of no name back.
  if (found && frame.Require(IsNamedValue(alignment), ResultTypeBadInput)) {
    found->SetAlignment(alignment);
  }
}

RelationSubtype Implementation::RelationGetSubtype(const Handle& handle, int relation,
                                                   int reference, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto [found, named] = FindRelationAndReference(frame, relation, reference);
  return found ? found->GetRelationSubtype(named) : RelationSubtype{};
}

ReferenceHelpData Implementation::RelationGetReferenceHelpData(const Handle& handle, int relation,
                                                               int reference, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto [found, named] = FindRelationAndReference(frame, relation, reference);
  HelpData help;
  if (!found || !found->GetReferenceHelpData(named, help)) return {};
  return ToApiHelpData(help);
}

void Implementation::RelationSetReferenceHelpData(const Handle& handle, int relation, int reference,
                                                  const ReferenceHelpData& help,
                                                  ResultType& result) {
  EntryFrame frame(handle, result);
  const auto [found, named] = FindRelationAndReference(frame, relation, reference);
  Reference* point = nullptr;
  // A snapshot names the help type, and would read a type of no name back as none.
  if (!found || !frame.FindOptional(help.GetPointReferenceTag(), point) ||
      !frame.Require(IsNamedValue(help.GetReferenceHelpDataType()), ResultTypeBadInput)) {
    return;
  }
  HelpData data;
  data.SetType(help.GetReferenceHelpDataType());
  data.SetValues(help.GetValue().AsVector());
  data.SetPointReference(point);
  found->SetReferenceHelpData(named, data);
}

void Implementation::RelationGetEndData(const Handle& handle, int relation, int reference,
                                        Array<int>& bindingObjects,
                                        Array<int>& supportingReferences,
                                        Array<RelationEndBehaviourType>& behaviours,
                                        ResultType& result) {
  EntryFrame frame(handle, result);
  const auto [found, named] = FindRelationAndReference(frame, relation, reference);
  if (!found) return;
  bindingObjects.RemoveAll();
  supportingReferences.RemoveAll();
  behaviours.RemoveAll();
  const Relation::EndData* end = found->GetEndData(named);
  if (!end) return;
  for (const RelationBindableObject* object : end->bindingObjects)
    bindingObjects.Add(TagOf(object));
  for (const auto& [support, behaviour] : end->supportingBehaviours) {
    supportingReferences.Add(TagOf(support));
    behaviours.Add(behaviour);
  }
}

bool Implementation::RelationIsSatisfied(const Handle& handle, int relation, ResultType& result) {
  EntryFrame frame(handle, result);
  Relation* found = frame.Find<Relation>(relation, ResultTypeFailure);
  return found && found->IsValidAndSatisfied(nullptr, nullptr);
}

int Implementation::CreateRule(const Handle& handle, RuleType type, const Array<int>& references,
                               RuleState state, const Vector& direction, ResultType& result) {
  EntryFrame frame(handle, result);
  std::vector<Reference*> found;
  if (!frame.FindAll(references, found)) return kNullTag;
  return TagOf(Rule::Create(frame.Get(), found, type, state, ToVec(direction),
                            /*foundInLastConfigure=*/false, /*applicationDefined=*/true, result));
}

int Implementation::CreateLateRule(const Handle& handle, RuleType type,
                                   const Array<int>& references, const Vector& direction,
                                   ResultType& result) {
  EntryFrame frame(handle, result);
  std::vector<Reference*> found;
  if (!frame.FindAll(references, found)) return kNullTag;
  return TagOf(Rule::CreateLateRule(frame.Get(), found, type, ToVec(direction), result));
}

RuleType Implementation::RuleGetType(const Handle& handle, int rule, ResultType& result) {
  EntryFrame frame(handle, result);
  const Rule* found = frame.Find<Rule>(rule, ResultTypeFailure);
  return found ? found->GetType() : RuleType{};
}

RuleState Implementation::RuleGetState(const Handle& handle, int rule, ResultType& result) {
  EntryFrame frame(handle, result);
  const Rule* found = frame.Find<Rule>(rule, ResultTypeFailure);
  return found ? found->GetState() : RuleState{};
}

void Implementation::RuleSetState(const Handle& handle, int rule, RuleState state,
                                  ResultType& result) {
  EntryFrame frame(handle, result);
  Rule* found = frame.Find<Rule>(rule, ResultTypeFailure);
  // A snapshot names the state, and would not read one of no name back.
  if (found && frame.Require(IsNamedValue(state), ResultTypeBadInput)) found->SetState(state);
}

Array<int> Implementation::RuleGetReferences(const Handle& handle, int rule, ResultType& result) {
  EntryFrame frame(handle, result);
  const Rule* found = frame.Find<Rule>(rule, ResultTypeFailure);
  return found ? TagsOf(found->GetReferences()) : Array<int>();
}

int Implementation::CreateEquivalenceClass(const Handle& handle, EquivalenceClassType type,
                                           const Array<int>& members, ResultType& result) {
  EntryFrame frame(handle, result);
  std::vector<Object*> found;
  if (!frame.FindAll(members, found) ||
      !frame.Require(std::ranges::all_of(found, CanBeClassMember), ResultTypeBadInput)) {
    return kNullTag;
  }
  return TagOf(EquivalenceClass::Create(frame.Get(), type, found, result));
}

EquivalenceClassType Implementation::EquivalenceClassGetType(const Handle& handle,
                                                             int equivalenceClass,
                                                             ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<EquivalenceClass>(equivalenceClass, ResultTypeFailure);
  return found ? found->GetType() : EquivalenceClassType{};
}

Array<int> Implementation::EquivalenceClassGetMembers(const Handle& handle, int equivalenceClass,
                                                      ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<EquivalenceClass>(equivalenceClass, ResultTypeFailure);
  if (!found) return {};
  Array<int> tags;
  for (const Object* member : found->GetMembers()) tags.Add(TagOf(member));
  return tags;
}

int Implementation::CreateProfile(const Handle& handle, const Array<int>& bodies,
                                  const Position& position, const Vector& normal,
                                  const Vector& xDirection, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(bodies);
  if (!frame) return kNullTag;
  std::vector<ZELMOBody> wires;
  for (Tag body : bodies) wires.emplace_back(body);
  return TagOf(Profile::Create(frame.Get(), wires, ToVec(position), Dir(ToVec(normal)),
                               Dir(ToVec(xDirection)), &result));
}

Array<int> Implementation::ProfileGetBodies(const Handle& handle, int profile, ResultType& result) {
  EntryFrame frame(handle, result);
  const Profile* found = frame.Find<Profile>(profile, ResultTypeFailure);
  return found ? BodyTags(found->GetWireBodies()) : Array<int>();
}

int Implementation::CreateLoop(const Handle& handle, const Array<int>& edges, ResultType& result) {
  EntryFrame frame(handle, result);
  std::vector<Reference*> found;
  if (!frame.FindAll(edges, found)) return kNullTag;
  return TagOf(Loop::Create(frame.Get(), found, &result));
}

Array<int> Implementation::LoopGetEdges(const Handle& handle, int loop, ResultType& result) {
  EntryFrame frame(handle, result);
  const Loop* found = frame.Find<Loop>(loop, ResultTypeFailure);
  return found ? TagsOf(found->GetEdgeReferences()) : Array<int>();
}

}  // namespace ZELMOUNIT017
