// The sets of faces that a pattern can be asked for.

#include <algorithm>

#include "foundation/aligned_box.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

using References = std::vector<Reference*>;

// With `includeMissing` a null is pushed for anything that is not a reference, so that places in
// the list still line up with occurrences.
void AppendFace(Object* member, bool includeMissing, References& faces) {
  Reference* face = AsReference(member);
  if (face || includeMissing) faces.push_back(face);
}

// Collecting into a list of its own lets the overloads for other types choose whether to append to
// the caller's list or replace it.
References FilteredFacesOf(const Pattern& pattern) {
  References faces;
  pattern.GetFilteredFaces(faces);
  return faces;
}

// For each occurrence, whether finding searches it.
std::vector<bool> SearchedOccurrences(const Pattern& pattern) {
  std::vector<int> toFind;
  pattern.GetOccurrencesToFind(toFind);
  std::vector<bool> searched(pattern.GetOccurrenceCount());
  for (const int occurrence : toFind) {
    // GetOccurrencesToFind is virtual, and an index outside the range would write past the end of
    // `searched`.
    if (pattern.HasOccurrence(occurrence)) searched[occurrence] = true;
  }
  return searched;
}

int PlaceOfEntity(const Pattern::Members& members, Tag entity) {
  const auto entry = std::ranges::find(members, entity, EntityOfMember);
  // Empty places have the null tag as their entity, so a search for the null tag would match the
  // first of them.
  if (entity == kNullTag || entry == members.end()) return Pattern::kNoFaceIndex;
  return static_cast<int>(entry - members.begin());
}

}  // namespace

// ---- Filtered faces

void Pattern::AppendFilteredFacesOf(int occurrence, References& faces) const {
  // The occurrence is not checked here, so callers must pass one that exists.
  const Members& members = GetOccurrences()[occurrence];
  for (int faceIndex = 0; faceIndex < std::ssize(members); ++faceIndex) {
    if (Reference* face = AsReference(members[faceIndex])) {
      // Each pattern applies its own face types. The faces of a child are filtered by the child in
      // the recursion below.
      if (!IsIgnored(faceIndex)) faces.push_back(face);
    } else if (const Pattern* child = AsPattern(members[faceIndex])) {
      for (int i = 0; i < child->GetOccurrenceCount(); ++i) child->AppendFilteredFacesOf(i, faces);
    }
  }
}

void Pattern::GetFilteredFaces(References& faces) const {
  faces.clear();
  for (int i = 0; i < GetOccurrenceCount(); ++i) AppendFilteredFacesOf(i, faces);
}

void Pattern::GetFilteredFaces(std::vector<Tag>& faces) const {
  // The list is not cleared, because redundancy and the wire vertex test gather the faces of
  // several children in one list.
  for (const Reference* face : FilteredFacesOf(*this)) faces.push_back(face->GetEntityTag());
}

void Pattern::AppendFilteredFaces(std::vector<RefDefPair>& faces) const {
  for (const Reference* face : FilteredFacesOf(*this)) faces.push_back(face->GetRefDefPair());
}

void Pattern::GetFilteredFaces(std::vector<RefDefBehaviourPair>& faces) const {
  faces.clear();
  for (const Reference* face : FilteredFacesOf(*this)) {
    faces.push_back(face->GetRefDefBehaviourPair());
  }
}

bool Pattern::GetSharedPlaceCentres(int first, int second, Vec& firstCentre,
                                    Vec& secondCentre) const {
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  const auto centreOf = [&utils](const Object* member, Vec& centre) {
    const auto* reference = dynamic_cast<const Reference*>(member);
    AlignedBox box;
    if (!reference || !utils.TopolFindBox(reference->GetEntityTag(), box)) return false;
    centre = box.GetCentre();
    return true;
  };
  Members from;
  Members to;
  // Ignored places count as well, since only a position is wanted. An index out of range leaves
  // its list empty, and the result is then false.
  GetOccurrence(first, from, /*filtered=*/false);
  GetOccurrence(second, to, /*filtered=*/false);
  for (std::size_t place = 0; place < std::min(from.size(), to.size()); ++place) {
    // The first centre may be overwritten by a place that only the first occurrence fills, so
    // neither output means anything when the result is false.
    if (centreOf(from[place], firstCentre) && centreOf(to[place], secondCentre)) return true;
  }
  return false;
}

bool Pattern::GetFilteredFacesFromOccurrence(int occurrence, References& faces) const {
  faces.clear();
  if (!HasOccurrence(occurrence)) return false;
  AppendFilteredFacesOf(occurrence, faces);
  // True does not promise any faces. An occurrence whose members are all null or ignored gives
  // true with an empty list, as does a parent's occurrence without a child.
  return IsParentPattern() || !GetOccurrences()[occurrence].empty();
}

void Pattern::GetFilteredFacesPerOccurrence(std::vector<References>& faces) const {
  const std::vector<bool> searched = SearchedOccurrences(*this);
  // Sized for all occurrences, so that an entry's position is its occurrence even where others are
  // not searched.
  faces.assign(searched.size(), {});
  for (int i = 0; i < GetOccurrenceCount(); ++i) {
    if (searched[i]) AppendFilteredFacesOf(i, faces[i]);
  }
}

void Pattern::GetFilteredFacesOfOtherOccurrences(References& faces) const {
  const std::vector<bool> searched = SearchedOccurrences(*this);
  faces.clear();
  for (int i = 0; i < GetOccurrenceCount(); ++i) {
    if (!searched[i]) AppendFilteredFacesOf(i, faces);
  }
}

// ---- Corresponding faces

bool Pattern::GetPatternedFaces(Tag entity, int& faceIndex, References& faces,
                                bool includeMissing) const {
  if (IsParentPattern()) {
    return GetPatternedFacesFromParent(entity, faceIndex, faces, includeMissing);
  }
  faces.clear();
  faceIndex = kNoFaceIndex;
  for (int i = 0; faceIndex == kNoFaceIndex && i < GetOccurrenceCount(); ++i) {
    // Members are searched unfiltered, so an ignored place is found too.
    // GetPatternedFacesFromIndex then turns it into -1 and fails.
    faceIndex = PlaceOfEntity(GetOccurrences()[i], entity);
  }
  return GetPatternedFacesFromIndex(faceIndex, faces, includeMissing);
}

bool Pattern::GetPatternedFacesFromIndex(int& faceIndex, References& faces,
                                         bool includeMissing) const {
  // This returns before the list is cleared, so a direct caller keeps its old contents for a
  // negative index.
  if (faceIndex < 0) return false;
  faces.clear();
  if (IsIgnored(faceIndex)) {
    faceIndex = kNoFaceIndex;
    return false;
  }
  for (int i = 0; i < GetOccurrenceCount(); ++i) {
    // An occurrence that is there but too short has no such place, not even a missing one.
    if (faceIndex < std::ssize(GetOccurrences()[i]) || IsOccurrenceMissing(i)) {
      // For index 2, with occurrences of 3, 0 and 2 members and `includeMissing`, the list gets
      // the face, a null and nothing for the short one.
      AppendFace(GetMemberAt(i, faceIndex), includeMissing, faces);
    }
  }
  return !faces.empty();
}

bool Pattern::GetPatternedFacesFromParent(Tag entity, int& faceIndex, References& faces,
                                          bool includeMissing) const {
  faces.clear();
  faceIndex = kNoFaceIndex;
  int inChild = kNoOccurrence;
  for (const Pattern* child : GetChildPatterns()) {
    if (child->GetOccurrenceIndex(entity, inChild, &faceIndex)) break;
  }
  if (inChild == kNoOccurrence) return false;

  for (const Members& members : GetOccurrences()) {
    // A cleared occurrence has no member for the loop below, so its null is added here.
    if (members.empty()) AppendFace(nullptr, includeMissing, faces);
    for (Object* member : members) {
      const Pattern* child = AsPattern(member);
      const bool present = child && !child->IsOccurrenceMissing(inChild);
      AppendFace(present ? child->GetMemberAt(inChild, faceIndex) : nullptr, includeMissing, faces);
    }
  }
  // Nulls count, so with `includeMissing` the result can be true without a single face.
  return !faces.empty();
}

bool Pattern::ExpandPatternedFacesFromChildren(int faceIndex, References& faces,
                                               bool includeMissing) const {
  if (!IsParentPattern() || faceIndex < 0) return false;
  faces.clear();
  const Pattern* sample = GetFirstNonMissingChildPattern();
  for (int i = 0; sample && i < GetOccurrenceCount(); ++i) {
    const Pattern* child = GetChildPatternAt(i);
    // Children are all of one size, so any that is there tells how many places a missing one
    // takes. Three children of 4 occurrences, one of them missing, give 12 entries with 4 nulls
    // among them when `includeMissing` is set.
    for (int k = 0; k < (child ? child : sample)->GetOccurrenceCount(); ++k) {
      AppendFace(child ? child->GetMemberAt(k, faceIndex) : nullptr, includeMissing, faces);
    }
  }
  return true;
}

int Pattern::GetMostCompleteOccurrence(Tag entity) const {
  const std::vector<bool> searched = SearchedOccurrences(*this);
  Occurrences candidates(searched.size());
  std::set<int> placesInUse;
  for (int i = 0; i < GetOccurrenceCount(); ++i) {
    // Occurrences that are not searched keep an empty list, which rules them out below.
    if (searched[i]) GetFilteredOccurrence(i, candidates[i]);
    for (int place = 0; place < std::ssize(candidates[i]); ++place) {
      if (candidates[i][place]) placesInUse.insert(place);
    }
  }

  int first = kNoOccurrence;
  for (int i = 0; i < GetOccurrenceCount(); ++i) {
    const Members& members = candidates[i];
    const auto held = std::ssize(members) - std::ranges::count(members, nullptr);
    // The places an occurrence holds are all among those in use, so equal counts mean that it has
    // every one. Places {0, 1} and {0, 2} put three in use, and neither qualifies with two. The
    // empty test matters when no place is in use, as 0 < 0 would let an empty list through.
    if (members.empty() || held < std::ssize(placesInUse)) continue;
    if (PlaceOfEntity(members, entity) != kNoFaceIndex) return i;
    if (first == kNoOccurrence) first = i;
  }
  return first;
}

}  // namespace ZELMOUNIT017
