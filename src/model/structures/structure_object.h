#pragma once

// A structure object groups what repeats in a model: the occurrences of a pattern, or the two sides
// of a mirror. Each occurrence is a list of members, and members at the same place correspond. A
// member is a reference, another structure object, or null for one that is missing; an empty
// occurrence is missing as a whole.
//
// It owns no member. A reference lists it among its users, and a child among its parents.

#include <deque>
#include <utility>
#include <vector>

#include "foundation/ref_def_pair.h"
#include "foundation/undoable.h"

namespace ZELMOUNIT017 {

class StructureObject;

enum class MemberObjectType {
  kReferenceMember = 0,
  kStructureObjectMember = 1,  // A parent pattern: each occurrence holds one child pattern.
  kMirrorSideMember = 2,       // Every mirror, whatever its sides hold.
};

// With ChangeSpacing, the level of a hierarchy whose spacing changes.
inline constexpr int kNoSpacingLevel = -1;
inline constexpr int kChildSpacingLevel = 1;
inline constexpr int kParentSpacingLevel = 2;

struct StructureObjectFields {
  std::vector<std::vector<Object*>> occurrences;
  std::vector<StructureObject*> parents;  // In the order added; one added twice is listed twice.
  MemberObjectType memberObjectType = MemberObjectType::kReferenceMember;
  StructureObjectBehaviourType behaviourType = StructureObjectBehaviourTypeChangeLeafShape;
  int changeSpacingLevel = kNoSpacingLevel;
};

class StructureObject : public UndoableBase<StructureObjectFields> {
 public:
  using Members = std::vector<Object*>;
  using Occurrences = std::vector<Members>;

  static constexpr int kNoOccurrence = -1;

  // ---- Parents and behaviour

  const std::vector<StructureObject*>& GetStructureObjectParents() const { return fields_.parents; }
  void AddStructureObjectParent(StructureObject* parent);
  void RemoveStructureObjectParent(StructureObject* parent);  // Every entry for it.
  // Appends the mirrors above it that have no parent, once for each route to them.
  void GetTopLevelMirrorAncestors(std::vector<StructureObject*>& ancestors) const;

  MemberObjectType GetMemberObjectType() const { return fields_.memberObjectType; }
  // Reports no change.
  void SetMemberObjectType(MemberObjectType type) { fields_.memberObjectType = type; }

  // What an edit may change, and the spacing level that goes with it.
  std::pair<StructureObjectBehaviourType, int> GetStructureObjectBehaviour() const {
    return {fields_.behaviourType, fields_.changeSpacingLevel};
  }
  void SetStructureObjectBehaviourType(StructureObjectBehaviourType type, int level);

  virtual bool IsPersistent() const = 0;

  // ---- Members

  const Occurrences& GetOccurrences() const { return fields_.occurrences; }
  // Replaces the list by the members, the last occurrence first.
  virtual void GetAllObjects(std::vector<Object*>& objects, bool includeMirrorPlane) const = 0;
  void InsertAllObjects(TaggedSet<Object>& objects, bool includeMirrorPlane) const;

  bool ContainsObject(const Object* object) const;
  bool HasMissingMember() const { return ContainsObject(nullptr); }
  // Whether a single occurrence holds all the members of the other.
  bool ContainsStructureObject(const StructureObject* other) const;
  // Whether the set holds this object, or else all its members and its mirror plane.
  bool IsCoveredBy(const TaggedSet<Object>& objects) const;

  // Replaces the members at those places, in every occurrence, by that occurrence's child, which
  // goes to the end. Sorts the places. False, and no change, unless there is one child for each
  // occurrence and the places are distinct and hold only references, mirrors and nulls.
  bool GroupMembersIntoChildren(std::vector<std::size_t>& places,
                                const std::vector<StructureObject*>& children);

  // ---- Leaves: the references at the bottom of the hierarchy, depth first

  // The first replaces the list. A mirror's plane follows its leaves.
  void GetAllLeafReferences(std::vector<Reference*>& references, bool includeMirrorPlanes) const;
  virtual void AppendAllLeafReferences(std::vector<Reference*>& references,
                                       bool includeMirrorPlanes) const;
  // Appends; a missing member as null.
  void GetAllLeafObjects(std::vector<Object*>& leaves, bool includeMissing) const;
  std::size_t GetLeafObjectCount() const;  // The missing ones count.
  Reference* GetFirstLeafReference() const;
  // Descends only into the children that are new to `visited`.
  void CollectLeafReferencesAndStructureObjects(std::deque<Reference*>& references,
                                                TaggedSet<StructureObject>& visited) const;

  // ---- Others

  // Replaces `groups` by one for each occurrence or, given a master, by one for the master followed
  // by one for every single member of the others. Only references are taken.
  static void BuildRefDefPairGroups(const Occurrences& occurrences, int master,
                                    std::vector<std::vector<RefDefPair>>& groups);
  // A rectangular or circular pattern.
  static bool IsPatternWithDirections(const Object* object);

  // Lets go of the members, and leaves a null wherever a parent held it.
  void Destroy() override;

 protected:
  StructureObject(Interaction* interaction, ObjectType objectType)
      : UndoableBase(interaction, objectType) {}

  // Reports the change, drops what was derived from the members, and hands them out.
  Occurrences& ModifyOccurrences();
  virtual void DropDerivedData() {}

  // Tells a member that has been taken out of the occurrences.
  void Unlink(Object* member);
};

// Null for null, and for an object of another type.
Reference* AsReference(Object* object);
StructureObject* AsStructureObject(Object* object);

// Whether the occurrences hold references, not child patterns or mirror sides. Not for null.
bool HoldsReferences(const StructureObject* object);
// False for null.
bool IsRectangularPattern(const Object* object);

}  // namespace ZELMOUNIT017
