// The three kinds of pattern in snapshots.
//
// A parent may come before its children. It then leaves the occurrence empty and a note with the
// cursor, and each child takes its place when it is read.

#include "foundation/enum_names.h"
#include "foundation/text.h"
#include "io/object_io.h"
#include "model/references/reference.h"
#include "model/structures/circular_pattern.h"
#include "model/structures/rectangular_pattern.h"
#include "model/structures/user_defined_pattern.h"

namespace ZELMOUNIT017 {
namespace {

constexpr char kOccurrence[] = "Occurrence";
constexpr char kReferenceElement[] = "OccRef";
constexpr char kReferenceAttribute[] = "referenceRef";
constexpr char kChildElement[] = "OccObject";
constexpr char kChildAttribute[] = "memberObject";

// The note for a waiting child is left, listed and looked up under this one key, so ReadMembers
// and JoinWaitingParents must both build it here.
SnapshotXMLIO::LinkKey KeyOfChild(int id) { return {id, 0}; }

// Takes a long long so that a product of two counts arrives whole. The count comes from the stored
// file, so the readers ask here before they size or fill anything by it.
bool HoldsOccurrences(SnapshotXMLIO& io, long long count) {
  return io.HoldsChildren(kOccurrence, count);
}

// Serves both ways: when writing, the members go out as references; when reading, the callers pass
// an empty list and get back what was found. On failure `members` is left as it was.
bool DoIOReferenceMembers(const Interaction* interaction, SnapshotXMLIO& io,
                          Pattern::Members& members) {
  std::vector<Reference*> references;
  for (Object* member : members) references.push_back(AsReference(member));
  if (!DoIOObjectPointers(interaction, io, kReferenceElement, kReferenceAttribute, references)) {
    return false;
  }
  members.assign(references.begin(), references.end());
  return true;
}

// Whether `pattern` is the candidate or stands, at any depth, below it.
bool IsAtOrBelow(const StructureObject* pattern, const Object* candidate) {
  // Climbs from the pattern through all its parents. Both places that link a parent and a child
  // ask this first, because a loop would keep this climb from ending. If A is a child of B, then B
  // is refused as a child of A, since B is found above A.
  if (pattern == candidate) return true;
  for (const StructureObject* parent : pattern->GetStructureObjectParents()) {
    if (IsAtOrBelow(parent, candidate)) return true;
  }
  return false;
}

// Puts the single flag of older files into the present form: true becomes a change of spacing at
// the child level, false a change of leaf shape, which has no level.
void SetOlderBehaviour(Pattern& pattern, bool rigidOccurrences) {
  if (rigidOccurrences) {
    pattern.SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeSpacing,
                                            kChildSpacingLevel);
  } else {
    pattern.SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeLeafShape,
                                            kNoSpacingLevel);
  }
}

}  // namespace

// ---- What the kinds share

bool Pattern::ReadRigidOccurrencesAttribute(SnapshotXMLIO& io, bool& present, bool& value) {
  // When writing, nothing is stored and both results stay false, so code that depends on them does
  // nothing on that path. When reading, "TRUE" gives present and value, "False" gives present
  // only, and other text counts as not present without failing the read.
  present = value = false;
  if (io.IsWriting()) return true;
  std::string text;
  if (!io.DoIO("rigidOccurrences", text)) return false;
  value = IsEqualNoCase(text.c_str(), "true");
  present = value || IsEqualNoCase(text.c_str(), "false");
  return true;
}

// Reads straight into the fields, not through the setter. What `stored` gathers here is judged
// later by ConvertOlderBehaviour, once the occurrences are known.
bool Pattern::DoIOBehaviour(SnapshotXMLIO& io, StoredBehaviour& stored) {
  StructureObjectFields& structure = StructureObject::fields_;
  return ReadRigidOccurrencesAttribute(io, stored.hasRigidOccurrences, stored.rigidOccurrences) &&
         EnumAttributeIO(io, "structureObjectBehaviourType", structure.behaviourType,
                         &stored.lacksType) &&
         io.DoIO("changeSpacingLevel", structure.changeSpacingLevel);
}

// Must run after the occurrences are read, as only then are the children and parents known. True
// means that the rigid flag stood beside a stored type, and the caller has to settle the behaviour
// for its own kind of pattern.
bool Pattern::ConvertOlderBehaviour(const StoredBehaviour& stored) {
  // Hierarchies came with the present form.
  if (IsParentPattern() || !GetStructureObjectParents().empty()) return false;
  // With a type and no flag, the stored type stands and the result is false. With a type and the
  // flag true, the result is true. A missing type, or a flag of false, falls through: the flag
  // then decides, and even a stored type is replaced by ChangeLeafShape when the flag is false.
  if (!stored.lacksType && (!stored.hasRigidOccurrences || stored.rigidOccurrences)) {
    return stored.rigidOccurrences;
  }
  SetOlderBehaviour(*this, stored.rigidOccurrences);
  return false;
}

// Needs the directions to have been read already, since it enters this pattern as a user of each.
// The count is checked before the resize, so a count that the file does not bear out allocates
// nothing.
bool Pattern::PrepareToReadOccurrences(SnapshotXMLIO& io, long long count) {
  if (!HoldsOccurrences(io, count)) return false;
  ModifyOccurrences().resize(count);
  std::vector<Reference*> directions;
  AppendDirectionReferences(directions);
  for (Reference* direction : directions) direction->AddUsingObject(this);
  return true;
}

bool Pattern::DoIOMembers(SnapshotXMLIO& io, int occurrence) {
  if (!HasOccurrence(occurrence)) return false;
  if (io.IsReading()) return ReadMembers(io, occurrence) && JoinWaitingParents(io);
  // Works on a list of its own, because the functions that store pointers also fill the list when
  // reading.
  Members members = GetOccurrences()[occurrence];
  return IsParentPattern()
             ? DoIOObjectPointers(GetInteraction(), io, kChildElement, kChildAttribute, members)
             : DoIOReferenceMembers(GetInteraction(), io, members);
}

// References are tried first, and child ids only when there are none. An occurrence holds either
// references or one child pattern. No id, several ids or an id of 0 leave the list empty, and the
// read still succeeds.
bool Pattern::ReadMembers(SnapshotXMLIO& io, int occurrence) {
  Members members;
  if (!DoIOReferenceMembers(GetInteraction(), io, members)) return false;
  std::vector<int> childIds;
  if (!members.empty()) {
    SetMemberObjectType(MemberObjectType::kReferenceMember);
  } else if (io.DoIOObjectReferences(kChildElement, kChildAttribute, childIds) &&
             childIds.size() == 1 && childIds.front() != 0) {
    SetMemberObjectType(MemberObjectType::kStructureObjectMember);
    TaggedEntity* found = FindObjectById(GetInteraction(), childIds.front());
    auto* child = dynamic_cast<Pattern*>(found);
    // A child that was read earlier is linked at once, but not if this pattern already stands at
    // or below it, which would close a loop.
    if (found && (!IsPatternWithDirections(child) || IsAtOrBelow(this, child))) return false;
    // The child is not read yet, so the note is filed under its id. If pattern 12 waits for child
    // 40 in occurrence 3, the entry holds 12 and 3 under the key {40, 0}, and pattern 40 finds it
    // by its own id.
    if (!found) io.AddIdMapEntry(GetId(), KeyOfChild(childIds.front()), occurrence);
    members = {child};
  }
  ReplaceOccurrence(members, occurrence);
  return true;
}

// The other half of the note left by ReadMembers. The two lists run in parallel: parentIds[i]
// waits with its occurrence occurrences[i].
bool Pattern::JoinWaitingParents(SnapshotXMLIO& io) {
  std::vector<int> parentIds;
  std::vector<int> occurrences;
  io.GetIdMapEntries(KeyOfChild(GetId()), parentIds, occurrences);
  for (std::size_t i = 0; i < parentIds.size(); ++i) {
    auto* parent = dynamic_cast<Pattern*>(FindObjectById(GetInteraction(), parentIds[i]));
    // The loop check comes before the append, so a refused link changes neither pattern. The way
    // up to the parent is added only after the parent has taken the child.
    if (!parent || IsAtOrBelow(parent, this) || !parent->AppendToOccurrence(occurrences[i], this)) {
      return false;
    }
    AddStructureObjectParent(parent);
    io.FindIdMapEntry(parentIds[i], KeyOfChild(GetId()));
  }
  return true;
}

// ---- Circular

bool CircularPattern::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, "CircularFacePattern");
  int count = GetOccurrenceCount();
  StoredBehaviour stored;
  // The preparation stands last because it needs both the count and the axis from the calls before
  // it. The chain stops at the first failure.
  if (!element || !SerializableObject::DoIO(io) || !io.DoIO("occurrenceCount", count) ||
      !io.DoIO("spacing", fields_.spacing) || !io.DoIO("isClosed", fields_.closed) ||
      !DoIOObjectPointer(GetInteraction(), io, "axisRef", fields_.axis) ||
      !DoIOBehaviour(io, stored) || (io.IsReading() && !PrepareToReadOccurrences(io, count))) {
    return false;
  }
  for (int i = 0; i < count; ++i) {
    const XmlElement occurrence(io, kOccurrence);
    int index = i;  // For people to read: the place of the element decides.
    if (!occurrence || !io.DoIO("index", index) || !DoIOMembers(io, i)) return false;
  }
  // Only a stored AllRigid is turned into a change of spacing here; another stored type is kept as
  // it is.
  if (io.IsReading() && ConvertOlderBehaviour(stored) &&
      GetStructureObjectBehaviour().first == StructureObjectBehaviourTypeAllRigid) {
    SetOlderBehaviour(*this, /*rigidOccurrences=*/true);
  }
  return true;
}

CircularPattern* CircularPattern::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  return io.IsReading() ? ReadAndRegister(new CircularPattern(interaction), io) : nullptr;
}

// ---- Rectangular

bool RectangularPattern::DoIOSettings(SnapshotXMLIO& io, StoredBehaviour& stored) {
  // The names are bound by reference and by place, so reading fills the fields themselves, and the
  // list must follow the order in which the fields are declared.
  auto& [x, y, staggerType, staggerValue, spacingBehaviour] = fields_;
  bool lacksSpacingBehaviour = false;
  if (!io.DoIO("xCount", x.count) || !io.DoIO("yCount", y.count) ||
      !io.DoIO("xSpacing", x.spacing) || !io.DoIO("ySpacing", y.spacing) ||
      !DoIOObjectPointer(GetInteraction(), io, "xDirRef", x.direction) ||
      !DoIOObjectPointer(GetInteraction(), io, "yDirRef", y.direction) ||
      !EnumAttributeIO(io, "spacingBehaviour", spacingBehaviour, &lacksSpacingBehaviour) ||
      !DoIOBehaviour(io, stored)) {
    return false;
  }
  // Files without this attribute get it from the rigid flag. The flag is false when writing, so
  // stored settings are not changed then.
  if (lacksSpacingBehaviour && stored.rigidOccurrences) {
    spacingBehaviour = FacePatternSpacingBehaviourTypeFixedIfPossible;
  }
  return EnumAttributeIO(io, "yStaggerType", staggerType) &&
         io.DoIO("yStaggerDimensionValue", staggerValue);
}

bool RectangularPattern::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, "RectangularFacePattern");
  StoredBehaviour stored;
  if (!element || !SerializableObject::DoIO(io) || !DoIOSettings(io, stored) || GetXCount() < 1 ||
      GetYCount() < 1) {
    return false;
  }
  // Multiplied in 64 bits: 100000 by 100000 would overflow an int. Both counts are at least 1
  // here, which also keeps the division and remainder below valid.
  const long long count = static_cast<long long>(GetXCount()) * GetYCount();
  if (io.IsReading() && !PrepareToReadOccurrences(io, count)) return false;

  for (int i = 0; i < count; ++i) {
    const XmlElement occurrence(io, kOccurrence);
    // Occurrences are written row by row: with 3 columns, i = 4 gives x = 1 and y = 1. When
    // reading, the stored indices replace these and choose the occurrence, unlike in a circular
    // pattern.
    int x = i % GetXCount();
    int y = i / GetXCount();
    if (!occurrence || !io.DoIO("xIndex", x) || !io.DoIO("yIndex", y) ||
        !DoIOMembers(io, GetOccurrenceNum(x, y))) {
      return false;
    }
  }
  if (io.IsReading() && ConvertOlderBehaviour(stored)) {
    // Unlike in a circular pattern, the stored type is not looked at: fixed spacing becomes
    // AllRigid, and any other spacing a change of spacing at the child level.
    if (fields_.spacingBehaviour == FacePatternSpacingBehaviourTypeFixed) {
      SetStructureObjectBehaviourType(StructureObjectBehaviourTypeAllRigid, kNoSpacingLevel);
    } else {
      SetOlderBehaviour(*this, /*rigidOccurrences=*/true);
    }
  }
  return true;
}

RectangularPattern* RectangularPattern::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  return io.IsReading() ? ReadAndRegister(new RectangularPattern(interaction), io) : nullptr;
}

// ---- User-defined

bool UserDefinedPattern::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, "UserDefinedFacePattern");
  int count = GetOccurrenceCount();
  StoredBehaviour stored;
  // Stored files spell the count with three c's.
  if (!element || !SerializableObject::DoIO(io) || !io.DoIO("occcurrenceCount", count) ||
      !ReadRigidOccurrencesAttribute(io, stored.hasRigidOccurrences, stored.rigidOccurrences) ||
      (io.IsReading() && !HoldsOccurrences(io, count))) {
    return false;
  }
  if (stored.hasRigidOccurrences) SetOlderBehaviour(*this, stored.rigidOccurrences);
  for (int i = 0; i < count; ++i) {
    if (!DoIOOccurrence(io, i)) return false;
  }
  return true;
}

bool UserDefinedPattern::DoIOOccurrence(SnapshotXMLIO& io, int occurrence) {
  Members members;
  Xform transform;
  if (io.IsWriting()) {
    // An occurrence without a transform cannot be stored, and is refused before its element is
    // opened.
    if (!GetOccurrenceXform(occurrence)) return false;
    members = GetOccurrences()[occurrence];
    transform = *GetOccurrenceXform(occurrence);
  }
  const XmlElement element(io, kOccurrence);
  // Members and transform are both complete before the occurrence is added, so a failed read adds
  // no half-filled one. Only references are handled here, not child patterns.
  return element && DoIOReferenceMembers(GetInteraction(), io, members) &&
         io.DoIO(transform, /*asElement=*/true) &&
         (io.IsWriting() || AddOccurrence(members, transform));
}

UserDefinedPattern* UserDefinedPattern::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  return io.IsReading() ? ReadAndRegister(new UserDefinedPattern(interaction), io) : nullptr;
}

}  // namespace ZELMOUNIT017
