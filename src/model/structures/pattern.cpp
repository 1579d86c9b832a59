// The occurrences of a pattern: reading and changing them, finding an entity in them, and what the
// behaviour makes of them.

#include "model/structures/pattern.h"

#include <algorithm>
#include <numeric>
#include <ranges>

#include "io/comparison.h"
#include "model/object_checks.h"
#include "model/references/reference.h"

namespace ZELMOUNIT017 {
namespace {

// Whose behaviour is being read for a pattern.
enum class Source { kItself, kParent };

// When the spacing may change, the level matters only to a pattern that reads its own behaviour; a
// child that reads its parent's is rigid at either level. Of the other types, only a change of
// leaf shape makes the occurrences not rigid.
bool MakesOccurrencesRigid(const StructureObject& structure, Source source) {
  const auto [type, level] = structure.GetStructureObjectBehaviour();
  if (type == StructureObjectBehaviourTypeChangeSpacing) {
    return level == kParentSpacingLevel || source == Source::kParent;
  }
  return type != StructureObjectBehaviourTypeChangeLeafShape;
}

// The level says which of two nested spacings is free. A child asks its parent for
// kChildSpacingLevel, while a parent pattern asks itself for kParentSpacingLevel, so one behaviour
// does not free both.
bool LetsSpacingChange(const StructureObject& structure, Source source) {
  const auto [type, level] = structure.GetStructureObjectBehaviour();
  return type == StructureObjectBehaviourTypeChangeSpacing &&
         level == (source == Source::kParent ? kChildSpacingLevel : kParentSpacingLevel);
}

FacePatternSpacingBehaviourType ChangeIf(bool changes) {
  return changes ? FacePatternSpacingBehaviourTypeChange : FacePatternSpacingBehaviourTypeFixed;
}

bool HasAnyMember(const Pattern::Members& members) {
  return std::ranges::any_of(members, [](const Object* member) { return member != nullptr; });
}

}  // namespace

// A member that is no reference, such as a child pattern, gives kNullTag, so callers can compare
// tags without looking at the kind of member first.
Tag EntityOfMember(Object* member) {
  const Reference* reference = AsReference(member);
  return reference ? reference->GetEntityTag() : kNullTag;
}

// ---- Reading the occurrences

Object* Pattern::GetMemberAt(int occurrence, int faceIndex) const {
  if (!HasOccurrence(occurrence)) return nullptr;
  const Members& members = GetOccurrences()[occurrence];
  return faceIndex >= 0 && faceIndex < std::ssize(members) ? members[faceIndex] : nullptr;
}

bool Pattern::GetOccurrence(int occurrence, Members& members, bool filtered) const {
  members.clear();
  if (!HasOccurrence(occurrence)) return false;
  members = GetOccurrences()[occurrence];
  for (int faceIndex = 0; filtered && faceIndex < std::ssize(members); ++faceIndex) {
    // Ignored faces become null instead of being erased, because a face index must mean the same
    // face in each occurrence: {A, B, C} with face 1 ignored gives {A, null, C}.
    if (IsIgnored(faceIndex)) members[faceIndex] = nullptr;
  }
  return true;
}

void Pattern::GetFilteredOccurrence(int occurrence, Members& members) const {
  GetOccurrence(occurrence, members, /*filtered=*/true);
}

// The result tells whether the pattern has any ignored face type, not whether the call worked. The
// list is resized to one entry for each occurrence, in order.
bool Pattern::GetFilteredOccurrences(Occurrences& occurrences) const {
  occurrences.resize(GetOccurrenceCount());
  for (int i = 0; i < GetOccurrenceCount(); ++i) GetFilteredOccurrence(i, occurrences[i]);
  return HasPatternFacesToIgnore();
}

// Judged after ignored faces are taken out, whereas IsOccurrencePresent looks at the stored
// members. An occurrence whose remaining members are all ignored is therefore both missing and
// present. A number out of range counts as missing.
bool Pattern::IsOccurrenceMissing(int occurrence) const {
  Members members;
  GetFilteredOccurrence(occurrence, members);
  return !HasAnyMember(members);
}

bool Pattern::IsOccurrencePresent(int occurrence) const {
  return HasOccurrence(occurrence) && HasAnyMember(GetOccurrences()[occurrence]);
}

// The test for presence comes first because an empty occurrence holds no nulls and would otherwise
// pass as complete.
bool Pattern::IsOccurrenceComplete(int occurrence) const {
  return IsOccurrencePresent(occurrence) &&
         std::ranges::count(GetOccurrences()[occurrence], nullptr) == 0;
}

void Pattern::GetAllObjects(std::vector<Object*>& objects, bool /*includeMirrorPlane*/) const {
  objects.clear();
  // The last occurrence comes first, but members keep their order within it: {A, B}, {C, D} gives
  // C, D, A, B. Nulls stay in the list, unlike in Mirror::GetAllObjects.
  for (const Members& members : GetOccurrences() | std::views::reverse) {
    objects.insert(objects.end(), members.begin(), members.end());
  }
}

void Pattern::GetOccurrencesToFind(std::vector<int>& occurrences) const {
  occurrences.resize(GetOccurrenceCount());
  std::iota(occurrences.begin(), occurrences.end(), 0);
}

// Tries one member from each occurrence, the first with an entity, and moves on to the next
// occurrence if that entity has no body. The null body comes back when none is found, as for a
// parent pattern, whose members are not references.
ZELMOBody Pattern::GetBody() const {
  for (const Members& members : GetOccurrences()) {
    const auto first = std::ranges::find_if(
        members, [](Object* member) { return EntityOfMember(member) != kNullTag; });
    if (first == members.end()) continue;
    const ZELMOBody body = GetInteraction()->EntityGetParentBody(EntityOfMember(*first));
    if (!body.IsNull()) return body;
  }
  return ZELMOBody();
}

// ---- Changing them

void Pattern::DropDerivedData() {
  // Both caches follow from the occurrences. FindPlace takes a filled index as current, so a
  // change of members must empty it before the next lookup.
  referenceIndex_.clear();
  completeness_.clear();
}

void Pattern::ReplaceOccurrence(const Members& members, int occurrence) {
  const Members added = members;  // The caller may have passed the very list that is replaced.
  // The occurrence is already empty while the old members are unlinked. Unlinking comes before
  // linking, so a reference that is in both the old and the new list ends up linked.
  for (Object* old : std::exchange(ModifyOccurrences()[occurrence], {})) Unlink(old);
  for (Object* member : added) {
    if (Reference* reference = AsReference(member)) {
      SetMemberObjectType(MemberObjectType::kReferenceMember);
      reference->AddUsingObject(this);
    } else if (member) {
      SetMemberObjectType(MemberObjectType::kStructureObjectMember);
      if (IsPatternWithDirections(member)) AsPattern(member)->AddStructureObjectParent(this);
    }
  }
  TakeFaceTypesFrom(added);
  // A list of nothing but nulls is stored as an empty occurrence, yet its length has already
  // reached the face types above.
  if (HasAnyMember(added)) ModifyOccurrences()[occurrence] = added;
}

void Pattern::SetFirstOccurrence(const Members& members) {
  if (HasOccurrence(0)) ReplaceOccurrence(members, 0);
  // A parent pattern may be made before its first child.
  if (!members.empty() && !HasAnyMember(members)) {
    SetMemberObjectType(MemberObjectType::kStructureObjectMember);
  }
}

void Pattern::TakeFaceTypesFrom(const Members& members) {
  // ClearOccurrence gets here with an empty list, and the face types must outlive it, since they
  // describe the whole pattern and not one occurrence.
  if (members.empty()) return;
  // Types already known are kept, and new places start as unidentified. The number of types
  // follows the length of the list set last.
  Modify().faceTypes.resize(members.size(), PatternFaceType::kUnidentified);
  for (int faceIndex = 0; faceIndex < std::ssize(members); ++faceIndex) {
    if (members[faceIndex]) {
      // With a member present, its type is worked out again. A missing member offers nothing to
      // examine, so it gets a default below, and only where no type was known.
      IdentifyPatternFaceTypes(members, faceIndex);
    } else if (fields_.faceTypes[faceIndex] == PatternFaceType::kUnidentified) {
      fields_.faceTypes[faceIndex] = PatternFaceType::kPatterned;
    }
  }
}

bool Pattern::AppendToOccurrence(int occurrence, StructureObject* child) {
  if (!HasOccurrence(occurrence)) return false;
  // Changes the member list alone: no link to the parent is made and the face types stay as they
  // are, unlike in ReplaceOccurrence.
  ModifyOccurrences()[occurrence].push_back(child);
  return true;
}

bool Pattern::ClearOccurrence(int occurrence) {
  if (!HasOccurrence(occurrence)) return false;
  // The emptied occurrence keeps its slot, so the numbers of those after it do not shift.
  ReplaceOccurrence({}, occurrence);
  return true;
}

bool Pattern::ApplyEditActions(const EditActions& /*actions*/,
                               const EditActions& /*secondActions*/) {
  return false;
}

// Turns the actions into a list that names, for each new occurrence, the old one it comes from.
// Keep, remove, add, keep on 3 occurrences gives 0, kNoOccurrence, 2. No actions means that all
// stay in place. For other lists, the entries are appended to what sources already holds.
bool Pattern::ResolveEditActions(const EditActions& actions, int count, std::vector<int>& sources) {
  if (actions.empty()) {
    sources.resize(count);
    std::iota(sources.begin(), sources.end(), 0);
    return true;
  }
  int next = 0;
  for (const EditFacePatternActionType action : actions) {
    if (action == EditFacePatternActionTypeKeep) sources.push_back(next++);
    if (action == EditFacePatternActionTypeRemove) ++next;
    if (action == EditFacePatternActionTypeAdd) sources.push_back(kNoOccurrence);
  }
  // Keep and remove each use up one old occurrence and add uses none, so the actions fit only if
  // they account for exactly count of them.
  return next == count;
}

// Expects sources as ResolveEditActions makes them: each old number is in range and appears at
// most once, since a second use would find the list already swapped out.
void Pattern::RearrangeOccurrences(const std::vector<int>& sources) {
  Occurrences& occurrences = ModifyOccurrences();
  Occurrences old = std::exchange(occurrences, Occurrences(sources.size()));
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (sources[i] != kNoOccurrence) occurrences[i].swap(old[sources[i]]);
  }
  // Kept lists were swapped for empty ones and their links stay untouched. What is left in old
  // belongs to removed occurrences: with sources 0, kNoOccurrence, 2 that is the old occurrence 1.
  for (Object* dropped : old | std::views::join) Unlink(dropped);
}

void Pattern::RemoveReference(ReferenceBase* reference) {
  for (int i = 0; i < GetOccurrenceCount(); ++i) {
    const Members& members = GetOccurrences()[i];
    const auto entry = std::ranges::find(members, reference);
    if (entry == members.end()) continue;
    // The place is set to null and not erased, so the face indices of the other members stay
    // valid.
    ModifyOccurrences()[i][entry - members.begin()] = nullptr;
    reference->RemoveUsingObject(this);
    // Once its last member is gone, the occurrence is reduced from a row of nulls to an empty
    // list, the form that ReplaceOccurrence also leaves.
    if (!IsOccurrencePresent(i)) ClearOccurrence(i);
    return;
  }
}

// ---- Children and directions

std::vector<Pattern*> Pattern::GetChildPatterns() const {
  // Missing children are skipped, so a position in this list is not an occurrence number.
  // GetChildPatternAt looks a child up by occurrence.
  std::vector<Pattern*> children;
  if (!IsParentPattern()) return children;
  for (Object* member : GetOccurrences() | std::views::join) {
    if (Pattern* child = AsPattern(member)) children.push_back(child);
  }
  return children;
}

Pattern* Pattern::GetChildPatternAt(int occurrence) const {
  // An occurrence with several members has no single child to return, so it gives null like one
  // out of range.
  if (!HasOccurrence(occurrence) || GetOccurrences()[occurrence].size() != 1) return nullptr;
  return AsPattern(GetMemberAt(occurrence, 0));
}

Pattern* Pattern::GetFirstNonMissingChildPattern(int* occurrence) const {
  for (int i = 0; IsParentPattern() && i < GetOccurrenceCount(); ++i) {
    if (Pattern* child = GetChildPatternAt(i)) {
      if (occurrence) *occurrence = i;
      return child;
    }
  }
  if (occurrence) *occurrence = kNoOccurrence;
  return nullptr;
}

// Adds nothing, so for a pattern without directions the loops in Destroy and CheckPatternValidity
// have nothing to visit.
void Pattern::AppendDirectionReferences(std::vector<Reference*>& /*references*/) const {}

void Pattern::AppendChildDirectionReferences(std::vector<Reference*>& references) const {
  for (const Pattern* child : GetChildPatterns()) child->AppendDirectionReferences(references);
}

void Pattern::AppendChildDirectionReferencesAt(int occurrence,
                                               std::vector<Reference*>& references) const {
  const Pattern* child = AsPattern(GetMemberAt(occurrence, 0));
  if (child) child->AppendDirectionReferences(references);
}

// One direction that more than one pattern uses is enough for true. Directions are gathered from
// the children, not from this pattern.
bool Pattern::AreChildAxesShared() const {
  std::vector<Reference*> directions;
  AppendChildDirectionReferences(directions);
  return std::ranges::any_of(
      directions, [](const Reference* direction) { return direction->GetPatternCount() > 1; });
}

namespace {

// Its axis, or one of its two directions.
bool IsOwnDirectionEntity(const Pattern& pattern, Tag entity) {
  std::vector<Reference*> directions;
  pattern.AppendDirectionReferences(directions);
  return std::ranges::count(directions, entity, EntityOfMember) > 0;
}

}  // namespace

// Searches upwards, through this pattern and the patterns above it, while
// IsDirectionReferenceEntity searches downwards through the children.
bool Pattern::IsDirectionEntity(Tag entity) const {
  if (!IsPatternWithDirections(this)) return false;
  return IsOwnDirectionEntity(*this, entity) ||
         std::ranges::any_of(GetStructureObjectParents(), [entity](StructureObject* parent) {
           return AsPattern(parent) && AsPattern(parent)->IsDirectionEntity(entity);
         });
}

bool Pattern::IsDirectionReferenceEntity(Tag entity) const {
  return IsOwnDirectionEntity(*this, entity) ||
         std::ranges::any_of(GetChildPatterns(), [entity](const Pattern* child) {
           return child->IsDirectionReferenceEntity(entity);
         });
}

bool Pattern::IsEndPosition(const PatternPosition& /*position*/) const { return true; }

// ---- Behaviour

bool Pattern::GetRigidOccurrences() const {
  // A parent pattern answers from its own behaviour. A child answers from its parents, where one
  // that makes it rigid is enough. A pattern with neither is rigid unless its leaf shape may
  // change, whatever the level.
  if (IsParentPattern()) return MakesOccurrencesRigid(*this, Source::kItself);
  const auto& parents = GetStructureObjectParents();
  if (parents.empty()) {
    return GetStructureObjectBehaviour().first != StructureObjectBehaviourTypeChangeLeafShape;
  }
  return std::ranges::any_of(parents, [](const StructureObject* parent) {
    return MakesOccurrencesRigid(*parent, Source::kParent);
  });
}

bool Pattern::IsRigidAsAWhole() const {
  const auto& parents = GetStructureObjectParents();
  if (!parents.empty() || IsParentPattern()) {
    // In a nested pattern the behaviour of the top structure decides, and the first parent stands
    // for all of them.
    const StructureObject* top = parents.empty() ? this : parents.front();
    return top->GetStructureObjectBehaviour().first == StructureObjectBehaviourTypeAllRigid;
  }
  constexpr int kLevelBelowAnySpacing = 0;
  return GetRigidOccurrences() && (GetStructureObjectBehaviour().second == kLevelBelowAnySpacing ||
                                   GetSpacingBehaviour() == FacePatternSpacingBehaviourTypeFixed);
}

// An owner that is really a parent decides alone. Otherwise a child's spacing may change only if
// all its parents let it, whereas for rigidity in GetRigidOccurrences one parent is enough.
FacePatternSpacingBehaviourType Pattern::GetSpacingBehaviour(const StructureObject* owner) const {
  const auto& parents = GetStructureObjectParents();
  if (owner && std::ranges::count(parents, owner) > 0) {
    return ChangeIf(LetsSpacingChange(*owner, Source::kParent));
  }
  if (IsParentPattern()) return ChangeIf(LetsSpacingChange(*this, Source::kItself));
  if (parents.empty()) return GetLoneSpacingBehaviour();
  return ChangeIf(std::ranges::all_of(parents, [](const StructureObject* parent) {
    return LetsSpacingChange(*parent, Source::kParent);
  }));
}

FacePatternSpacingBehaviourType Pattern::GetLoneSpacingBehaviour() const {
  return GetRigidOccurrences() ? FacePatternSpacingBehaviourTypeFixedIfPossible
                               : FacePatternSpacingBehaviourTypeFixed;
}

// ---- Face types

PatternFaceType Pattern::GetPatternFaceType(int faceIndex) const {
  // The members of a parent pattern are patterns and not faces, so it reports kUnidentified even
  // where a type is stored.
  const bool known = faceIndex >= 0 && faceIndex < std::ssize(fields_.faceTypes);
  return known && !IsParentPattern() ? fields_.faceTypes[faceIndex]
                                     : PatternFaceType::kUnidentified;
}

bool Pattern::SetPatternFaceType(PatternFaceType type, int faceIndex) {
  if (faceIndex < 0 || faceIndex >= std::ssize(fields_.faceTypes)) return false;
  // Completeness depends on which faces count, so the cached answers go. The reference index may
  // stay: it records places whatever their type, and FindOccurrenceFromTag filters ignored faces
  // afterwards.
  ClearCompletenessCache();
  fields_.faceTypes[faceIndex] = type;
  return true;
}

bool Pattern::HasPatternFacesToIgnore() const {
  return std::ranges::count(fields_.faceTypes, PatternFaceType::kIgnored) > 0;
}

// ---- Finding an entity

// A reference that stands in several places is found in the last.
Pattern::Place Pattern::FindPlace(const Reference* reference) const {
  const Occurrences& occurrences = GetOccurrences();
  if (IsParentPattern()) {
    // Runs backwards so that the last place wins, as in the index below, where later entries
    // overwrite earlier ones.
    for (int i = GetOccurrenceCount() - 1; i >= 0; --i) {
      const int width = static_cast<int>(occurrences[i].size());
      for (int j = width - 1; j >= 0; --j) {
        if (!IsPatternWithDirections(occurrences[i][j])) continue;
        const auto* child = static_cast<const Pattern*>(occurrences[i][j]);
        const Place inChild = child->FindPlace(reference);
        if (inChild.occurrence == kNoOccurrence) continue;
        // Occurrences are numbered through all the children in a row. With one child to an
        // occurrence and 3 occurrences in each child, a hit in occurrence 1 of child 2 gives 3 *
        // (1 * 2 + 0) + 1 = 7. This needs children of equal size, which CheckOccurrenceValidity
        // checks.
        const int before = child->GetOccurrenceCount() * (width * i + j);
        return {before + inChild.occurrence, inChild.faceIndex};
      }
    }
    return {};
  }
  // An empty index means that it has not been built, so it is filled on the first lookup and
  // reused until DropDerivedData clears it.
  if (referenceIndex_.empty()) {
    for (int i = 0; i < GetOccurrenceCount(); ++i) {
      for (int j = 0; j < std::ssize(occurrences[i]); ++j) {
        if (occurrences[i][j]) referenceIndex_[occurrences[i][j]] = {i, j};
      }
    }
  }
  const auto entry = referenceIndex_.find(reference);
  return entry == referenceIndex_.end() ? Place() : entry->second;
}

int Pattern::FindOccurrenceFromTag(Tag entity, int* faceIndex, bool includeIgnored) const {
  const Reference* reference = GetInteraction()->FindInReferenceMap(entity);
  Place place = reference ? FindPlace(reference) : Place();
  // An ignored face is reported as not found, with both the occurrence and the face index reset.
  if (!includeIgnored && IsIgnored(place.faceIndex)) place = Place();
  if (faceIndex) *faceIndex = place.faceIndex;
  return place.occurrence;
}

// Compares entity tags directly and stops at the first place that is not ignored. Children are
// searched only if parentOccurrence is given. A hit there reports the number within the child and
// the child's own occurrence separately: 1 and 2 where FindOccurrenceFromTag would return 7.
bool Pattern::GetOccurrenceIndex(Tag entity, int& occurrence, int* faceIndex,
                                 int* parentOccurrence) const {
  occurrence = kNoOccurrence;
  for (int i = 0; i < GetOccurrenceCount(); ++i) {
    const Members& members = GetOccurrences()[i];
    for (int j = 0; j < std::ssize(members); ++j) {
      if (AsReference(members[j]) && EntityOfMember(members[j]) == entity && !IsIgnored(j)) {
        occurrence = i;
        if (faceIndex) *faceIndex = j;
        return true;
      }
      // The inner call passes no parentOccurrence, so the search goes one level down. When it
      // fails it leaves kNoOccurrence behind, which keeps the output right for the next member.
      if (parentOccurrence && IsPatternWithDirections(members[j]) &&
          AsPattern(members[j])->GetOccurrenceIndex(entity, occurrence, faceIndex)) {
        *parentOccurrence = i;
        return true;
      }
    }
  }
  return false;
}

// Finds the entity's face index and reads the same index in the given occurrence: in {A, B}, {C,
// D}, the entity of B with occurrence 1 gives that of D.
Tag Pattern::GetPatternedFaceInOccurrence(Tag entity, int occurrence) const {
  int faceIndex = kNoFaceIndex;
  FindOccurrenceFromTag(entity, &faceIndex, /*includeIgnored=*/false);
  return EntityOfMember(GetMemberAt(occurrence, faceIndex));
}

// ---- Life and checks

void Pattern::Destroy() {
  std::vector<Reference*> directions;
  AppendDirectionReferences(directions);
  // Directions are not members of the occurrences, so their links to this pattern are removed
  // separately, before the base class ends it.
  for (Reference* direction : directions) direction->RemoveUsingObject(this);
  StructureObject::Destroy();
}

void Pattern::CopyFromRollbackCopy(RollableEntity* copy) {
  UndoableBase::CopyFromRollbackCopy(copy);
  // The rollback may bring back other members, and an index built from the former ones would
  // report wrong places.
  DropDerivedData();
}

bool Pattern::CheckOccurrenceValidity(std::vector<TaggedEntity*>& objects,
                                      std::vector<InvalidityType>& reasons) {
  const Pattern* firstChild = nullptr;
  for (Object* member : GetOccurrences() | std::views::join) {
    if (!member) continue;
    if (!IsParentPattern()) {
      // The members of a leaf pattern are checked one by one, and a null is a missing face rather
      // than an error.
      CheckReferencedObject(member, objects, reasons);
    } else if (!IsHeldAs<Pattern>(GetInteraction(), member)) {
      ReportInvalid(InvalidityTypeBadLink, objects, reasons);
    } else if (const Pattern* child = AsPattern(member); !firstChild) {
      firstChild = child;
    } else if (child->GetObjectType() != firstChild->GetObjectType() ||
               child->GetOccurrenceCount() != firstChild->GetOccurrenceCount()) {
      ReportInvalid(InvalidityTypeBadObject, objects, reasons);
    }
  }
  return objects.empty();
}

// Gathers all the problems instead of stopping at the first. The result depends on the whole list,
// so entries that the caller already had in objects also make it false.
bool Pattern::CheckPatternValidity(ObjectType expected, std::vector<TaggedEntity*>& objects,
                                   std::vector<InvalidityType>& reasons) {
  Object::CheckValidity(objects, reasons);
  CheckOccurrenceValidity(objects, reasons);
  std::vector<Reference*> directions;
  AppendDirectionReferences(directions);
  for (const Reference* direction : directions) CheckReferencedObject(direction, objects, reasons);
  if (GetObjectType() != expected) ReportInvalid(InvalidityTypeBadObject, objects, reasons);
  return objects.empty();
}

int Pattern::CompareOccurrences(const Pattern& other, CompareMode mode) const {
  int order = GetOccurrenceCount() - other.GetOccurrenceCount();
  // The number of occurrences decides first, and then the first occurrence that differs. Stored
  // members are compared, ignored faces included.
  for (int i = 0; order == 0 && i < GetOccurrenceCount(); ++i) {
    order = CompareObjectLists(AsTaggedEntities(GetOccurrences()[i]),
                               AsTaggedEntities(other.GetOccurrences()[i]), mode);
  }
  return order;
}

// ---- Test support

// The interaction is a tagged entity and nothing more, and the checks look no further than that.
Reference* Pattern::ForeignPointer() const {
  // The result has the type of a Reference but does not point to one, so it must not be used as a
  // Reference.
  return reinterpret_cast<Reference*>(static_cast<TaggedEntity*>(GetInteraction()));
}

void Pattern::MakeInvalid(bool withForeignMember) {
  Members members = {nullptr};
  if (withForeignMember) members.push_back(ForeignPointer());
  // Written straight into the field because ReplaceOccurrence would store a lone null as an empty
  // occurrence, and would treat the foreign pointer as a real member and try to link it.
  StructureObject::fields_.occurrences = {members};
  NotifyCreated();
  NotifyAdded();
}

}  // namespace ZELMOUNIT017
