#pragma once

// Mirrors nest, and share references. An analyser lays a set of them out flat, so that it can tell
// what mirrors what, and what else must be rigid when a group of objects is. The static analyser
// works on the stored mirrors around one object, the dynamic one on those that a configure finds.
//
// An analyser holds plain pointers: it must not outlive its objects or a roll that deletes them.
// Only NestMirrorIntoParent changes the model.
//
// A *group* is a set of references and mirrors. Where a group is said to be sorted, it is in tag
// order and holds each object once.

#include <algorithm>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "model/structures/mirror.h"
#include "model/structures/rc_data_for_structure_object.h"

namespace ZELMOUNIT017 {

// Two groups of references that a mirror maps onto each other.
struct RigidSymmetryPair {
  Mirror* mirror = nullptr;
  std::vector<Reference*> first;
  std::vector<Reference*> second;

  bool operator==(const RigidSymmetryPair&) const = default;
};

// A structure object with the mirrors below it expanded in place.
struct StructureRecord {
  StructureObject* object = nullptr;
  // One list for each occurrence. They line up place by place, with nulls where there is nothing.
  // A nested mirror stands as itself, then its plane, then the lists of both its sides.
  StructureObject::Occurrences memberLists;
  // The same with all but the references made null. They line up with each other only.
  std::vector<std::vector<Reference*>> referenceLists;
  // Everything in the lists, and the object's own plane; each once.
  std::vector<Object*> members;
  // For each member the first list that holds it, or kNoOccurrence.
  std::unordered_map<const Object*, int> firstOccurrenceOf;
  std::size_t depth = 0;  // The leaf count, so a nested mirror has less than those above it.

  bool Holds(const Object* member) const { return firstOccurrenceOf.contains(member); }
  void AddMember(Object* member, int occurrence);
};

// By depth, then by id.
struct StructureRecordLessThan {
  bool operator()(const StructureRecord* a, const StructureRecord* b) const;
};

// By id, null first.
struct ObjectIdLessThan {
  bool operator()(const Object* a, const Object* b) const {
    return b && (!a || a->GetId() < b->GetId());
  }
};

// The shorter group first, then by the ids of the members.
struct ObjectGroupLessThan {
  template <typename T>
  bool operator()(const std::vector<T*>& a, const std::vector<T*>& b) const {
    if (a.size() != b.size()) return a.size() < b.size();
    return std::ranges::lexicographical_compare(a, b, ObjectIdLessThan());
  }
};

template <typename T>
void SortAndRemoveDuplicates(std::vector<T*>& objects) {
  std::ranges::sort(objects, TaggedEntityPtrLessThan());
  objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
}

class StructureAnalyser {
 public:
  using Group = std::vector<Object*>;
  using Groups = std::vector<Group>;
  using References = std::vector<Reference*>;
  using ReferenceGroups = std::vector<References>;
  using Symmetries = std::vector<MirrorSymmetry>;

  virtual ~StructureAnalyser() = default;
  StructureAnalyser& operator=(const StructureAnalyser&) = delete;

  // Forgets the structure, but not the symmetries that have been recorded.
  virtual void Reset();

  // ---- The structure

  const Group& GetAllMembersOfStructure() const { return members_; }
  const References& GetAllReferencesOfStructure() const { return references_; }
  const std::vector<StructureObject*>& GetTopLevelParentsOfStructure() const {
    return topLevelParents_;
  }
  bool IsSeedInStructure(const RefDefPair& seed) const;
  const StructureRecord* GetStructureRecord(const Object* object) const;  // Null without one.

  // Appends those that use the reference and are of the kind that this analyser sees.
  virtual void GetStructureObjectsUsingReference(const Reference* reference,
                                                 std::vector<StructureObject*>& users) const = 0;
  // Replaces the list by the parents that such an analyser climbs to.
  virtual void GetParentMirrors(const Mirror* mirror, std::vector<Mirror*>& parents) const = 0;
  // Adds the tops of the hierarchies that use the reference, and sorts the list.
  void GetTopLevelStructuresUsingObject(const Reference* reference,
                                        std::vector<StructureObject*>& tops) const;
  // Replaces the list by all that is connected to the object through mirrors, sorted.
  void CollectStructureOfObject(Object* object, Group& members) const;

  // Appends what stands at the seed's place in the other occurrences of every record.
  virtual void GetStructurePartners(const RefDefPair& seed, References& partners);

  // ---- Rigid groups

  // Grows a group by all that the structure makes rigid with it.
  virtual void CompleteRigidGroup(Group& group) const = 0;
  virtual void FindImagesOfGroup(const Group& group, Groups& images) const = 0;  // Appends.

  // Replaces `implied` by the completed groups and their images, merged. Without `keepMembers` a
  // mirror stands for its members. False when there is no first group, or it is empty.
  bool GetImpliedRigidObjectGroups(const Groups& groups, Groups& implied, bool keepMembers) const;
  // The same for their references alone.
  void GetImpliedRigidReferenceGroups(Groups groups, ReferenceGroups& implied,
                                      bool keepMirrorPlanes) const;
  // Sorts the group, and appends it, its images, their images and so on.
  void FindMatchingRigidGroups(Group& group, Groups& matches) const;
  // Unites the groups that share members, and sorts them. A single group is left as it is.
  static void MergeRigidGroups(Groups& groups);
  static void MergeRigidGroups(ReferenceGroups& groups);
  // Replaces the members and plane of each mirror that is covered by the mirror, from the inside.
  void ShrinkRigidGroupMembersToContainingStructureObjects(Group& group) const;
  void ShrinkRigidGroupMembersToContainingStructureObjects(Groups& groups) const;
  void AddMirrorMembersToGroup(Group& group, bool keepMirrorPlanes) const;
  // Adds the structure objects all of whose references, mirror planes apart, are in the groups.
  void GetStructuresCoveredByGroups(const Groups& groups,
                                    TaggedSet<StructureObject>& covered) const;

  // ---- A group against one record

  // Whether it has members in two occurrences.
  static bool GroupSpansOccurrences(const StructureRecord& record, const Group& group);
  // It spans the occurrences, or holds the plane.
  static bool IsStructureImpliedByGroup(const StructureRecord& record, const Group& group);
  // Adds the counterparts of its members, and sorts it. True when it grew.
  static bool ExtendGroupOverOccurrences(const StructureRecord& record, Group& group);
  // Appends its image in each other occurrence; none unless it touches just one.
  static void GetGroupImagesInRecord(const StructureRecord& record, const Group& group,
                                     Groups& images);

  // ---- Symmetries. Lists are appended to.

  // Records the symmetries of the seed up and down its hierarchies, and lists those it is part of.
  virtual void FindMirrorSymmetries(const RefDefPair& seed, Symmetries& symmetries) = 0;
  // One for each record that holds the seed; all of a record whose plane it is.
  void GetAllMirrorSymmetriesFromSeed(Reference& seed, Symmetries& symmetries) const;
  // Null when the object has no partner across the record's mirror.
  static Reference* GetMirrorPartner(const StructureRecord& record, Object* object,
                                     MirrorSymmetry& symmetry);
  static bool SymmetryInvolvesReference(const MirrorSymmetry& symmetry, const Reference* reference,
                                        bool includePlane);

  // The corresponding references of the two groups that hold the ends of the symmetry. `pair` is
  // left alone when an end is in no group.
  virtual void GetSymmetryPairsBetweenGroups(const MirrorSymmetry& symmetry, const Groups& groups,
                                             RigidSymmetryPair& pair) const = 0;
  // Takes such a pair apart. Stops, false, at a reference whose partner is not on the other side.
  bool MatchMirrorSides(const RigidSymmetryPair& pair, Symmetries& symmetries) const;
  // Sorts both sides, and puts the lesser first.
  static void CanonicaliseRigidSymmetryPair(RigidSymmetryPair& pair);
  // True when each of the two lies on just one side of the mirrors in that plane.
  bool ClassifyMirrorSides(Reference* plane, const Reference* a, const Reference* b,
                           bool& sameSide) const;

  // ---- Nesting

  // For a `child` whose references lie on one side of `parent`: makes its mirror image on the other
  // side, with a new plane, and appends that to `created`. With `restructure` the parent then holds
  // the two in place of their references. Nothing is undone on failure.
  bool NestMirrorIntoParent(StructureObject* parent, StructureObject* child, bool restructure,
                            std::vector<StructureObject*>& created);

  // ---- Mirrors and their planes

  static std::vector<Mirror*> GetMirrorsWithPlane(const Reference* plane);
  static bool IsMirrorPlane(Object* object);
  static bool IsSingleMirrorPlaneGroup(const Group& group);
  static void RemoveMirrors(Group& group);
  static void RemoveMirrorPlanes(Group& group);
  static void RemoveMirrorsAndMirrorPlanes(Group& group);

 protected:
  using SidePath = std::vector<int>;  // Places in mirrors, from the innermost outwards.

  explicit StructureAnalyser(Interaction& interaction) : interaction_(&interaction) {}
  // The copy has recorded no symmetries.
  StructureAnalyser(const StructureAnalyser& other);

  // Enters the objects in the lists below, and makes their records.
  void AddStructureRecords(const std::vector<StructureObject*>& objects);

  Reference* FindReference(const RefDefPair& pair) const;
  References GetOperationRigidGroupReferences() const;
  // In a pair's order: what the lists of the record hold where both groups have a member.
  static void AppendCommonMirrorPositions(const StructureRecord& record, const Group& a,
                                          const Group& b, RigidSymmetryPair& pair);
  static const Group* FindGroupHolding(const Groups& groups, const Object* object);

  void RecordMirrorSymmetriesOfReference(Mirror* mirror, Reference* reference);
  void AppendRecordedSymmetries(const Reference* reference, bool includePlane,
                                Symmetries& symmetries) const;

  // Every other object becomes null.
  static References ToReferenceListKeepingPlaces(const Group& group);
  // `master` is a group that stays whole while the others fall into single members; or -1.
  static RCDataForStructureObject MakeRCData(const Groups& groups, int master, int identifier);

  Interaction* interaction_;
  Group members_;
  References references_;  // Sorted, but for the planes that nesting has added.
  std::vector<StructureObject*> structureObjects_;
  std::vector<StructureObject*> topLevelParents_;
  std::vector<const StructureRecord*> records_;  // In the order of StructureRecordLessThan.

 private:
  void SortRecords();
  void RecordSymmetriesUpMirrorPath(Mirror* mirror, const SidePath& path);
  void RecordSymmetriesDownMirrorPath(Mirror* mirror, SidePath path);
  Mirror* CreateReflectedMirror(const Mirror& parent, const Mirror& child,
                                const StructureObject::Occurrences& sides) const;

  TaggedMap<Object, StructureRecord> recordMap_;
  Symmetries symmetries_;  // In the order found; the set only keeps them distinct.
  std::set<std::tuple<const Mirror*, const Reference*, const Reference*>> knownSymmetries_;
  std::set<std::pair<const Mirror*, SidePath>> visitedMirrorPaths_;
};

}  // namespace ZELMOUNIT017
