/*
 * Builds the class hierarchy and keeps both ends of its links in step while members are added,
 * replaced and removed. Each change of membership reaches the other side through LinkMember or
 * UnlinkMember, while AddParent and RemoveParent only edit this side's list of users. Emptying a
 * class calls DetachFromUsingObjects, which calls RemoveMember on the holders, so a removal can
 * climb several levels by recursion. Questions about whole subtrees or ancestors pair a direction
 * with a collector in an ECWalker and append what was collected. Destroy undoes members, users,
 * head, class references and found data in that order, before the base class finishes.
 */
#include "model/equivalence/equivalence_class.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "model/equivalence/ec_walker.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/found_data_manager.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/references/reference_analyser.h"
#include "model/sheet_metal/wrap_cut.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

// Gives the first place only: in {A, B, A}, A is at 0. Null gives -1 even when the list holds a
// null, as it can while a snapshot is being read.
int IndexOf(const std::vector<Object*>& objects, const Object* object) {
  const auto place = std::ranges::find(objects, object);
  return object && place != objects.end() ? static_cast<int>(place - objects.begin()) : -1;
}

template <typename T>
std::vector<T*> OfClass(const std::vector<Object*>& objects) {
  std::vector<T*> matches;
  for (Object* object : objects) {
    if (auto* match = dynamic_cast<T*>(object)) matches.push_back(match);
  }
  return matches;
}

template <typename T>
void Append(std::vector<T>& list, const std::vector<T>& more) {
  list.insert(list.end(), more.begin(), more.end());
}

// Fills a list of classes, each once.
class DistinctClasses {
 public:
  // Keeps a reference to the caller's list, so that list must outlive this object. It is emptied
  // here, before anything is added.
  explicit DistinctClasses(std::vector<EquivalenceClass*>& list) : list_(list) { list.clear(); }

  void Add(EquivalenceClass* found) {
    // A null is passed over, so callers can hand in the result of a lookup unchecked. The set
    // decides what is new, and the list keeps the order of first finding.
    if (found && seen_.insert(found).second) list_.push_back(found);
  }
  int Count() const { return static_cast<int>(list_.size()); }

 private:
  std::vector<EquivalenceClass*>& list_;
  ECWalker::ClassSet seen_;
};

const char* DebugLetters(const Object* object) {
  if (const auto* reference = dynamic_cast<const Reference*>(object)) {
    const bool inNoPart = reference->GetInstance() ||
                          ReferenceAnalyser::IsReferenceToEntityOfBody(reference, ZELMOBody());
    return inNoPart ? "R" : "r";
  }
  if (const auto* equivalenceClass = dynamic_cast<const EquivalenceClass*>(object)) {
    static constexpr std::array kSpanning = {"IC", "SP", "SA", "SC", "SD", "SS"};
    static constexpr std::array kInOnePart = {"ic", "sp", "sa", "sc", "sd", "ss"};
    // The type is used as an index, so both arrays must follow the order of the type enumeration:
    // type 2 gives "SA" or "sa". A type past the end yields no letters instead of a read outside
    // the array.
    const std::size_t type = equivalenceClass->GetType();
    if (type >= kSpanning.size()) return "";
    return equivalenceClass->HasNoPart() ? kSpanning[type] : kInOnePart[type];
  }
  return object->GetObjectType() == ObjectTypeEquivalenceClassReference ? "ER" : "";
}

}  // namespace

// ---- Making and finding

EquivalenceClass* EquivalenceClass::Create(Interaction* interaction,
                                           const std::vector<Reference*>& references,
                                           ResultType& result) {
  // A vector of derived pointers does not convert to a vector of Object pointers, so the list is
  // copied element by element. The copy's type also selects the general overload.
  return Create(interaction, EquivalenceClassTypeIdentical,
                std::vector<Object*>(references.begin(), references.end()), result);
}

EquivalenceClass* EquivalenceClass::Create(Interaction* interaction, EquivalenceClassType type,
                                           const std::vector<EquivalenceClass*>& classes,
                                           ResultType& result) {
  result = ResultTypeFailure;
  // An Identical class is built from references, so a list of classes is refused here, with the
  // failure already set in the result.
  if (type == EquivalenceClassTypeIdentical) return nullptr;
  return Create(interaction, type, std::vector<Object*>(classes.begin(), classes.end()), result);
}

EquivalenceClass* EquivalenceClass::Create(Interaction* interaction, EquivalenceClassType type,
                                           const std::vector<Object*>& members,
                                           ResultType& result) {
  result = ResultTypeFailure;
  if (!interaction || members.empty()) return nullptr;

  auto* made = new EquivalenceClass(interaction);
  // Type and members are filled in before NotifyCreated, so the object is complete when it is
  // announced. The links to the members follow, and NotifyAdded comes once they are made.
  made->fields_.type = type;
  made->fields_.members = members;
  made->NotifyCreated();
  for (Object* member : made->fields_.members) made->LinkMember(member);
  made->NotifyAdded();
  result = ResultTypeOk;
  return made;
}

int EquivalenceClass::FindExistingEquivalenceClasses(const std::vector<Object*>& objects,
                                                     EquivalenceClassType type,
                                                     std::vector<EquivalenceClass*>& classes) {
  DistinctClasses found(classes);
  for (const Object* object : objects) {
    if (const auto* reference = dynamic_cast<const Reference*>(object)) {
      if (type != EquivalenceClassTypeIdentical) return 0;
      found.Add(reference->GetEquivalenceClass());
    } else if (const auto* placed = dynamic_cast<const EquivalenceClassReference*>(object)) {
      // A class reference can have several holders, and each of them is a candidate.
      for (EquivalenceClass* holder : placed->GetUsers<EquivalenceClass>()) found.Add(holder);
    } else if (const auto* member = dynamic_cast<const EquivalenceClass*>(object)) {
      found.Add(member->FindParentOfType(type));
    } else {
      // A null also ends here, since every cast of it fails. One such object discards what the
      // earlier ones found.
      classes.clear();
      return 0;
    }
  }
  return found.Count();
}

// The interaction must not be null. A pair without a reference, or whose reference is in no class,
// adds nothing: two pairs in class A and one unknown pair give a count of 1.
int EquivalenceClass::FindClassesOfRefDefPairs(Interaction* interaction,
                                               const std::vector<RefDefPair>& pairs,
                                               std::vector<EquivalenceClass*>& classes) {
  DistinctClasses found(classes);
  for (const RefDefPair& pair : pairs) {
    if (const Reference* reference = interaction->FindInReferenceMap(pair)) {
      found.Add(reference->GetEquivalenceClass());
    }
  }
  return found.Count();
}

std::string EquivalenceClass::GetDebugLabel(const Object* object) {
  return DebugLetters(object) + ("(id:" + std::to_string(object->GetId()) + ")");
}

// ---- Members

bool EquivalenceClass::CanBeMember(const Object* object) {
  if (!object) return false;
  const ObjectType type = object->GetObjectType();
  return type == ObjectTypeReference || type == ObjectTypeEquivalenceClass ||
         type == ObjectTypeEquivalenceClassReference;
}

std::vector<Reference*> EquivalenceClass::GetMemberReferences() const {
  return OfClass<Reference>(fields_.members);
}

Object* EquivalenceClass::GetMember(int index) const {
  return index >= 0 && index < GetMemberCount() ? fields_.members[index] : nullptr;
}

int EquivalenceClass::FindMember(const Object* object) const {
  return IndexOf(fields_.members, object);
}

// Makes the far side of the link only; the caller keeps the member list. For a class reference
// there are two links: this class becomes its user, and the class behind it gains the class
// reference as a parent. That second link is made once per holder, so a class reference held by
// two classes stands twice among the users of the class behind it.
bool EquivalenceClass::LinkMember(Object* member) {
  if (!CanBeMember(member)) return false;
  if (auto* memberClass = dynamic_cast<EquivalenceClass*>(member)) {
    memberClass->AddParent(this);
    return true;
  }
  // CanBeMember has let through three kinds, and classes have returned above, so only the two
  // kinds of reference can arrive here.
  static_cast<ReferenceBase*>(member)->AddUsingObject(this);
  if (auto* placed = dynamic_cast<EquivalenceClassReference*>(member)) {
    if (EquivalenceClass* behind = placed->GetEquivalenceClass()) behind->AddParent(placed);
  }
  return true;
}

void EquivalenceClass::UnlinkMember(Object* member) {
  // The links of a detached copy are those of its original, and not the copy's to take down.
  if (!CanBeMember(member) || !GetInteraction()) return;
  if (auto* memberClass = dynamic_cast<EquivalenceClass*>(member)) {
    memberClass->RemoveParent(this);
    return;
  }
  static_cast<ReferenceBase*>(member)->RemoveUsingObject(this);
  if (auto* placed = dynamic_cast<EquivalenceClassReference*>(member)) {
    // Takes away one entry, matching the one that LinkMember added for this holder. The entries of
    // other holders stay.
    if (EquivalenceClass* behind = placed->GetEquivalenceClass()) behind->RemoveParent(placed);
  }
}

bool EquivalenceClass::AddMember(Object* member) {
  // Linking comes first because it also rejects unsuitable kinds, so a refused object never enters
  // the list.
  if (!LinkMember(member)) return false;
  Modify().members.push_back(member);
  return true;
}

// Removes one occurrence, the first. For an object that is no member it returns false and changes
// nothing, which lets DetachFromUsingObjects call it for a link that is already gone.
bool EquivalenceClass::RemoveMember(Object* member, ResultType* result) {
  const int index = FindMember(member);
  if (result) *result = index < 0 ? ResultTypeFailure : ResultTypeOk;
  if (index < 0) return false;

  UnlinkMember(member);
  EquivalenceClassFields& fields = Modify();
  // Groups are keyed by the member's pointer, so the entry must leave with the member.
  fields.redundantGroups.erase(member);
  fields.members.erase(fields.members.begin() + index);
  if (IsEmpty()) DetachFromUsingObjects();
  return true;
}

bool EquivalenceClass::RemoveAllMembers() {
  if (IsEmpty()) return true;
  // The list is emptied before the unlinking starts, so the class already counts as empty while
  // its members let go of it.
  for (Object* member : std::exchange(Modify().members, {})) UnlinkMember(member);
  ClearRedundantGroups();
  return DetachFromUsingObjects();
}

Object* EquivalenceClass::ReplaceMember(int index, Object* member) {
  Object* previous = GetMember(index);
  // All refusals come before the first change, so a null result means that the old member is still
  // linked and in place.
  if (!previous || member == previous || !CanBeMember(member)) return nullptr;

  // The place is overwritten, not erased and added again, so the class never becomes empty on the
  // way and does not leave its users.
  UnlinkMember(previous);
  SetMemberAt(index, member);
  // Only a class that already keeps groups gets one for the new member. The old member's pairs are
  // dropped with its group, not handed on.
  if (!fields_.redundantGroups.empty()) {
    fields_.redundantGroups.erase(previous);
    AddRedundantGroup(member);
  }
  return previous;
}

// Does not unlink what stood at the index; a caller that overwrites a real member must do that
// first, as ReplaceMember does.
bool EquivalenceClass::SetMemberAt(int index, Object* member) {
  if (index < 0 || index >= GetMemberCount()) return false;
  Modify().members[index] = member;
  return LinkMember(member);
}

void EquivalenceClass::RemoveReference(ReferenceBase* reference) {
  // The head is not in the member list, so it is tested for separately. A reference that is
  // neither head nor member changes nothing.
  if (reference == fields_.headReference) {
    SetHeadReference(nullptr);
  } else {
    RemoveMember(reference);
  }
}

void EquivalenceClass::SetHeadReference(Reference* head) {
  if (Reference* old = std::exchange(Modify().headReference, head)) old->RemoveUsingObject(this);
  if (head) head->AddUsingObject(this);
}

// ---- Users

int EquivalenceClass::FindParent(const Object* object) const {
  return IndexOf(fields_.users, object);
}

void EquivalenceClass::GetParents(std::vector<EquivalenceClass*>& classes,
                                  std::vector<Instance*>& instances) const {
  for (Object* user : fields_.users) {
    const auto* placed = dynamic_cast<const EquivalenceClassReference*>(user);
    EquivalenceClass* parent =
        placed ? placed->GetParentEquivalenceClass() : dynamic_cast<EquivalenceClass*>(user);
    if (!parent) continue;
    classes.push_back(parent);
    instances.push_back(placed ? placed->GetInstance() : nullptr);
  }
}

std::vector<EquivalenceClass*> EquivalenceClass::GetParents() const {
  std::vector<EquivalenceClass*> classes;
  std::vector<Instance*> instances;
  GetParents(classes, instances);
  return classes;
}

EquivalenceClass* EquivalenceClass::FindParentOfType(EquivalenceClassType type) const {
  for (EquivalenceClass* parent : OfClass<EquivalenceClass>(fields_.users)) {
    if (parent->GetType() == type) return parent;
  }
  return nullptr;
}

std::vector<EquivalenceClassReference*> EquivalenceClass::GetUsingReferences() const {
  return OfClass<EquivalenceClassReference>(fields_.users);
}

// Does not look for duplicates: the list has one entry per link, so that each later removal can
// take away exactly one.
void EquivalenceClass::AddParent(Object* user) { Modify().users.push_back(user); }

void EquivalenceClass::RemoveParent(Object* user) {
  const int index = FindParent(user);
  // A missing user is no error. DetachFromUsingObjects counts on this, because it empties the list
  // before the holders unlink this class.
  if (index < 0) return;
  std::vector<Object*>& users = Modify().users;
  users.erase(users.begin() + index);
}

bool EquivalenceClass::DetachFromUsingObjects() {
  if (fields_.users.empty()) return true;
  // Works on a copy, with the real list already empty. RemoveMember on a holder calls back into
  // RemoveParent here, which would otherwise erase from the list during the loop.
  const std::vector<Object*> users = std::exchange(Modify().users, {});
  // A detached copy only forgets its users; the objects named there are not told.
  if (!GetInteraction()) return true;

  for (Object* user : users) {
    if (auto* parent = dynamic_cast<EquivalenceClass*>(user)) {
      parent->RemoveMember(this);
    } else if (auto* placed = dynamic_cast<EquivalenceClassReference*>(user)) {
      for (EquivalenceClass* holder : placed->GetUsers<EquivalenceClass>()) {
        holder->RemoveMember(placed);
      }
    }
  }
  return true;
}

// ---- Walks

void EquivalenceClass::GetAllMembers(std::vector<Object*>& members) const {
  ECWalkerDownwards downwards;
  ECWalkerMemberCollector collector;
  ECWalker(downwards, collector).Walk(this);
  Append(members, collector.GetMembers());
}

void EquivalenceClass::GetAllReferences(std::vector<RefDefPair>& pairs,
                                        bool includeHeadReferences) const {
  ECWalkerDownwards downwards;
  ECWalkerReferencesCollector collector(includeHeadReferences);
  ECWalker(downwards, collector).Walk(this);
  Append(pairs, collector.GetRDPs());
}

void EquivalenceClass::GetAllReferenceObjects(std::vector<Reference*>& references,
                                              bool includeHeadReferences) const {
  ECWalkerDownwards downwards;
  ECWalkerReferencesCollector collector(includeHeadReferences);
  ECWalker(downwards, collector).Walk(this);
  Append(references, collector.GetReferences());
}

void EquivalenceClass::GetAncestorClasses(std::vector<EquivalenceClass*>& classes) const {
  ECWalkerUpwards upwards;
  ECWalkerECCollector collector;
  ECWalker(upwards, collector).Walk(this);
  Append(classes, collector.GetUsingECs());
}

bool EquivalenceClass::GetWrapCut(WrapCut** wrapCut) const {
  // The output is cleared before the early exits, so it is null whenever they return false.
  if (wrapCut) *wrapCut = nullptr;
  const Interaction* interaction = GetInteraction();
  if (GetType() == EquivalenceClassTypeSameShape || !interaction ||
      interaction->GetWrapCuts().empty()) {
    return false;
  }
  std::vector<Reference*> references;
  GetAllReferenceObjects(references, /*includeHeadReferences=*/false);
  return WrapCut::FindCommonWrapCut(references, wrapCut);
}

// Asks each class separately, with a walk of its own, so a wrap cut common to a class and to one
// below it is listed more than once.
void EquivalenceClass::GetWrapCuts(std::vector<WrapCut*>& wrapCuts) const {
  WrapCut* wrapCut = nullptr;
  if (GetWrapCut(&wrapCut)) wrapCuts.push_back(wrapCut);

  std::vector<Object*> members;
  GetAllMembers(members);
  for (const EquivalenceClass* below : OfClass<EquivalenceClass>(members)) {
    if (below->GetWrapCut(&wrapCut)) wrapCuts.push_back(wrapCut);
  }
}

// ---- Found data

void EquivalenceClass::SetFoundData(FoundData* foundData) {
  if (foundData == fields_.foundData) return;
  FoundData* old = std::exchange(Modify().foundData, foundData);
  // The old record is told only when another replaces it. Setting null clears this side alone, and
  // the caller sees to the record.
  if (old && foundData) old->ClearZELMOObject();
}

void EquivalenceClass::SetFoundDataMember(FoundDataMember* member) {
  if (member == fields_.foundDataMember) return;
  FoundDataMember* old = std::exchange(Modify().foundDataMember, member);
  if (old && member) old->ClearMemberObject();
}

bool EquivalenceClass::IsRelaxed() const {
  // Needs an interaction, so it must not be called on a detached copy.
  return GetInteraction()->GetFoundDataManager().IsRelaxed(this);
}

// ---- Life

void EquivalenceClass::Destroy() {
  RemoveAllMembers();
  DetachFromUsingObjects();  // A class that has only a head can be a member too.

  if (Interaction* interaction = GetInteraction()) {
    if (fields_.headReference) {
      // The tag is read while the class still has its head. The head is then released before its
      // geometry and references are destroyed, so the class holds no pointer to a destroyed
      // reference.
      const Tag geometry = fields_.headReference->GetEntityTag();
      SetHeadReference(nullptr);
      Reference::DestroyEntityAndReferences(interaction, geometry);
      interaction->NoteDestroyedEquivalenceClassTag(geometry);
    }

    // Every reference to the class goes with it, an unplaced one too, so that none is left
    // holding a class that no longer exists, whatever order a teardown destroys them in.
    std::vector<EquivalenceClassReference*> placements;
    interaction->FindInEquivalenceClassReferenceMap(this, nullptr, placements);
    for (Instance* instance : interaction->GetInstances()) {
      interaction->FindInEquivalenceClassReferenceMap(this, instance, placements);
    }
    // The class references are gathered in full before the first is destroyed, so no lookup runs
    // while they are disappearing.
    for (EquivalenceClassReference* placed : placements) placed->Destroy();

    // The records point back at this class and must let go before it is gone.
    if (fields_.foundData) fields_.foundData->ClearZELMOObject();
    if (fields_.foundDataMember) fields_.foundDataMember->ClearMemberObject();
  }
  // Comes last because the steps above still need the interaction and the fields.
  TaggedEntity::Destroy();
}

}  // namespace ZELMOUNIT017
