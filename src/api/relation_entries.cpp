// Relations, rules, equivalence classes and profiles through the API.

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "foundation/api_geometry.h"
#include "model/equivalence/equivalence_class.h"
#include "model/parts/profile.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"

namespace ZELMOUNIT017 {

using ZELMO::Position;
using ZELMO::Vector;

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

Array<int> Implementation::RuleGetReferences(const Handle& handle, int rule, ResultType& result) {
  EntryFrame frame(handle, result);
  const Rule* found = frame.Find<Rule>(rule, ResultTypeFailure);
  return found ? TagsOf(found->GetReferences()) : Array<int>();
}

int Implementation::CreateEquivalenceClass(const Handle& handle, EquivalenceClassType type,
                                           const Array<int>& members, ResultType& result) {
  EntryFrame frame(handle, result);
  std::vector<Object*> found;
  if (!frame.FindAll(members, found)) return kNullTag;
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
