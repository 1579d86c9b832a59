// Face patterns and mirrors as the application states them: made from the tags of their members,
// filled occurrence by occurrence or pair by pair, and read back.

#include <algorithm>

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "foundation/api_geometry.h"
#include "model/references/reference.h"
#include "model/structures/circular_pattern.h"
#include "model/structures/mirror.h"
#include "model/structures/rectangular_pattern.h"
#include "model/structures/user_defined_pattern.h"

namespace ZELMOUNIT017 {

using ZELMO::Double4x4;
using Members = StructureObject::Members;

namespace {

// A 0 is a member that the occurrence or side lacks; any other tag must name an object.
bool FindMembers(EntryFrame& frame, const Array<int>& tags, Members& members) {
  members.clear();
  for (Tag tag : tags) {
    members.push_back(tag == kNullTag ? nullptr : frame.Find<Object>(tag, ResultTypeBadInput));
    if (tag != kNullTag && !members.back()) return false;
  }
  return static_cast<bool>(frame);
}

// Structures hold only what the analysis, the undo copies and the snapshot follow: a mirror's sides
// references and mirrors, a user-defined pattern's occurrences references, and each occurrence of
// another pattern either references or one child pattern, the same kind throughout. Any other
// member would be stored without a link back to the structure, passed over by the analysis and
// lost, or left unreadable, when the session is saved. Argument checking refuses most of these
// first; the entry points refuse them all the same.

bool IsReference(const Object* member) {
  return member && member->GetObjectType() == ObjectTypeReference;
}

bool IsMirror(const Object* member) {
  return member && member->GetObjectType() == ObjectTypeMirror;
}

// Whether the candidate is the structure or stands, at any height, above it: holding it would
// make the structure a member of itself.
bool IsAtOrAbove(const StructureObject& structure, const Object* candidate) {
  if (candidate == &structure) return true;
  return std::ranges::any_of(
      structure.GetStructureObjectParents(),
      [&](const StructureObject* parent) { return parent && IsAtOrAbove(*parent, candidate); });
}

// What one occurrence of a circular or rectangular pattern holds.
enum class OccurrenceKind { kEmpty, kReferences, kChildPattern, kNeither };

OccurrenceKind KindOf(const Members& members) {
  if (std::ranges::all_of(members, [](const Object* member) { return !member; })) {
    return OccurrenceKind::kEmpty;
  }
  if (std::ranges::all_of(members,
                          [](const Object* member) { return !member || IsReference(member); })) {
    return OccurrenceKind::kReferences;
  }
  // A parent's occurrence is read back from a snapshot as one child, so it holds one only.
  if (members.size() == 1 && StructureObject::IsPatternWithDirections(members.front())) {
    return OccurrenceKind::kChildPattern;
  }
  return OccurrenceKind::kNeither;
}

// Whether the occurrences, the first kind that is not empty deciding, are all of one kind.
bool AreOfOneKind(const StructureObject::Occurrences& occurrences) {
  OccurrenceKind found = OccurrenceKind::kEmpty;
  for (const Members& members : occurrences) {
    const OccurrenceKind kind = KindOf(members);
    if (kind == OccurrenceKind::kNeither) return false;
    if (kind == OccurrenceKind::kEmpty) continue;
    if (found != OccurrenceKind::kEmpty && kind != found) return false;
    found = kind;
  }
  return true;
}

// Whether the members may replace occurrence `occurrence` of the pattern.
bool FitsOccurrence(const Pattern& pattern, int occurrence, const Members& members) {
  StructureObject::Occurrences others = pattern.GetOccurrences();
  if (occurrence >= 0 && occurrence < std::ssize(others)) others[occurrence] = members;
  return AreOfOneKind(others) && !(KindOf(members) == OccurrenceKind::kChildPattern &&
                                   IsAtOrAbove(pattern, members.front()));
}

bool FindMirrorSide(EntryFrame& frame, const Mirror* mirror, const Array<int>& tags,
                    Members& members) {
  const auto fits = [mirror](const Object* member) {
    return !member || IsReference(member) ||
           (IsMirror(member) && !(mirror && IsAtOrAbove(*mirror, member)));
  };
  return FindMembers(frame, tags, members) &&
         frame.Require(std::ranges::all_of(members, fits), ResultTypeBadInput);
}

bool FindReferenceMembers(EntryFrame& frame, const Array<int>& tags, Members& members) {
  return FindMembers(frame, tags, members) &&
         frame.Require(
             std::ranges::all_of(
                 members, [](const Object* member) { return !member || IsReference(member); }),
             ResultTypeBadInput);
}

// All occurrences are looked up before anything is made, so that a refusal leaves no pattern.
bool FindOccurrences(EntryFrame& frame, const Array<Array<int>>& tags, int count,
                     StructureObject::Occurrences& occurrences) {
  if (!frame.Require(!tags.IsEmpty() && tags.GetSize() <= count, ResultTypeBadInput)) {
    return false;
  }
  for (const Array<int>& occurrence : tags) {
    if (!FindMembers(frame, occurrence, occurrences.emplace_back())) return false;
  }
  return frame.Require(AreOfOneKind(occurrences), ResultTypeBadInput);
}

}  // namespace

int Implementation::CreateCircularFacePattern(const Handle& handle,
                                              const Array<Array<int>>& occurrences, int count,
                                              bool closed, double spacing, int axis,
                                              ResultType& result) {
  EntryFrame frame(handle, result);
  Reference* axisReference = nullptr;
  StructureObject::Occurrences members;
  if (!frame.FindOptional(axis, axisReference, ResultTypeBadInput) ||
      !FindOccurrences(frame, occurrences, count, members)) {
    return kNullTag;
  }
  CircularPattern* pattern =
      closed ? CircularPattern::CreateClosed(frame.Get(), members[0], count, axisReference)
             : CircularPattern::CreateOpen(frame.Get(), members[0], count, spacing, axisReference);
  for (std::size_t i = 1; i < members.size(); ++i) {
    pattern->SetOccurrence(members[i], static_cast<int>(i));
  }
  return TagOf(pattern);
}

int Implementation::CreateRectangularFacePattern(const Handle& handle,
                                                 const Array<Array<int>>& occurrences, int xCount,
                                                 int yCount, double xSpacing, double ySpacing,
                                                 int xDirection, int yDirection,
                                                 ResultType& result) {
  EntryFrame frame(handle, result);
  Reference* x = nullptr;
  Reference* y = nullptr;
  StructureObject::Occurrences members;
  if (!frame.Require(xCount >= 1 && yCount >= 1, ResultTypeBadInput) ||
      !frame.FindOptional(xDirection, x, ResultTypeBadInput) ||
      !frame.FindOptional(yDirection, y, ResultTypeBadInput) ||
      !FindOccurrences(frame, occurrences, xCount * yCount, members)) {
    return kNullTag;
  }
  RectangularPattern* pattern =
      RectangularPattern::Create(frame.Get(), members[0], xCount, yCount, xSpacing, ySpacing, x, y);
  for (std::size_t i = 1; i < members.size(); ++i) {
    int column = 0;
    int row = 0;
    pattern->GetXYFromOccurrenceNum(static_cast<int>(i), column, row);
    pattern->SetOccurrence(members[i], column, row);
  }
  return TagOf(pattern);
}

int Implementation::CreateUserDefinedFacePattern(const Handle& handle,
                                                 const Array<int>& firstOccurrence,
                                                 ResultType& result) {
  EntryFrame frame(handle, result);
  Members members;
  if (!FindReferenceMembers(frame, firstOccurrence, members)) return kNullTag;
  return TagOf(UserDefinedPattern::Create(frame.Get(), members));
}

void Implementation::CircularFacePatternSetOccurrence(const Handle& handle, int pattern,
                                                      int occurrence, const Array<int>& members,
                                                      ResultType& result) {
  EntryFrame frame(handle, result);
  auto* found = frame.Find<CircularPattern>(pattern, ResultTypeBadInput);
  Members objects;
  if (!found || !FindMembers(frame, members, objects)) return;
  frame.Require(found->HasOccurrence(occurrence) && FitsOccurrence(*found, occurrence, objects) &&
                    found->SetOccurrence(objects, occurrence),
                ResultTypeBadInput);
}

void Implementation::RectangularFacePatternSetOccurrence(const Handle& handle, int pattern, int x,
                                                         int y, const Array<int>& members,
                                                         ResultType& result) {
  EntryFrame frame(handle, result);
  auto* found = frame.Find<RectangularPattern>(pattern, ResultTypeBadInput);
  Members objects;
  if (!found || !FindMembers(frame, members, objects)) return;
  frame.Require(FitsOccurrence(*found, found->GetOccurrenceNum(x, y), objects) &&
                    found->SetOccurrence(objects, x, y),
                ResultTypeBadInput);
}

void Implementation::UserDefinedPatternAddOccurrence(const Handle& handle, int pattern,
                                                     const Array<int>& members,
                                                     const Double4x4& transform,
                                                     ResultType& result) {
  EntryFrame frame(handle, result);
  auto* found = frame.Find<UserDefinedPattern>(pattern, ResultTypeBadInput);
  Members objects;
  if (!found || !FindReferenceMembers(frame, members, objects)) return;
  frame.Require(found->AddOccurrence(objects, ToXform(transform)), ResultTypeBadInput);
}

int Implementation::PatternGetOccurrenceCount(const Handle& handle, int pattern,
                                              ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<Pattern>(pattern, ResultTypeBadInput);
  return found ? found->GetOccurrenceCount() : 0;
}

Array<int> Implementation::PatternGetOccurrence(const Handle& handle, int pattern, int occurrence,
                                                ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<Pattern>(pattern, ResultTypeBadInput);
  if (!found || !frame.Require(found->HasOccurrence(occurrence), ResultTypeBadInput)) return {};
  return TagsOf(found->GetOccurrences()[occurrence]);
}

int Implementation::CreateMirror(const Handle& handle, int plane, const Array<int>& side1,
                                 const Array<int>& side2, ResultType& result) {
  EntryFrame frame(handle, result);
  Reference* mirrorPlane = frame.Find<Reference>(plane, ResultTypeBadInput);
  Members first;
  Members second;
  // The sides pair their members place by place.
  if (!mirrorPlane || !frame.Require(side1.GetSize() == side2.GetSize(), ResultTypeBadInput) ||
      !FindMirrorSide(frame, nullptr, side1, first) ||
      !FindMirrorSide(frame, nullptr, side2, second)) {
    return kNullTag;
  }
  return TagOf(Mirror::Create(frame.Get(), mirrorPlane, first, second, &result));
}

void Implementation::MirrorAddObjects(const Handle& handle, int mirror, const Array<int>& side1,
                                      const Array<int>& side2, ResultType& result) {
  EntryFrame frame(handle, result);
  auto* found = frame.Find<Mirror>(mirror, ResultTypeFailure);
  Members first;
  Members second;
  if (!found || !FindMirrorSide(frame, found, side1, first) ||
      !FindMirrorSide(frame, found, side2, second)) {
    return;
  }
  // Lists of different lengths would pair nothing, which is no success.
  frame.Require(first.size() == second.size() && found->AddMirrorObjects(first, second),
                ResultTypeBadInput);
}

int Implementation::MirrorGetPairCount(const Handle& handle, int mirror, ResultType& result) {
  EntryFrame frame(handle, result);
  const Mirror* found = frame.Find<Mirror>(mirror, ResultTypeFailure);
  return found ? found->GetMirrorPairCount() : 0;
}

int Implementation::MirrorGetPlane(const Handle& handle, int mirror, ResultType& result) {
  EntryFrame frame(handle, result);
  const Mirror* found = frame.Find<Mirror>(mirror, ResultTypeFailure);
  return found ? TagOf(found->GetMirrorPlaneReference()) : kNullTag;
}

Array<int> Implementation::MirrorGetSide(const Handle& handle, int mirror, int side,
                                         ResultType& result) {
  EntryFrame frame(handle, result);
  const Mirror* found = frame.Find<Mirror>(mirror, ResultTypeFailure);
  if (!found || !frame.Require(side == 1 || side == 2, ResultTypeBadInput)) return {};
  return TagsOf(side == 1 ? found->GetSide1Objects() : found->GetSide2Objects());
}

}  // namespace ZELMOUNIT017
