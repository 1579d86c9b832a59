#pragma once

// A set of members that share one geometry, which the solver then moves as one.
//
// Classes form a hierarchy. An Identical class holds references; SamePlane, SameAxis, SameCentre
// and SameShape classes hold Identical ones; a SameDirection class holds SamePlane and SameAxis
// ones. A class that spans instances holds, for each, a class reference to a class of its own type.
//
// Links run both ways: a class is a user of each member. A class that loses its last member leaves
// its own users, so removal cascades upwards; it lives on, empty, until it is destroyed.
//
// Relations name a class through its *head reference*: a reference to a kernel geometry that the
// class makes for itself on demand, and deletes when it is destroyed.
//
// Nothing here checks whether a member suits the class (see member_analyser.h), and an operation
// that fails midway undoes nothing: take a mark first where that matters.

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ref_def_pair.h"
#include "foundation/undoable.h"
#include "kernel/entity_class.h"
#include "kernel/slb_records.h"

class CurveDataUnit;

namespace ZELMOUNIT017 {

class EquivalenceClassReference;
class FoundData;
class FoundDataMember;
class WrapCut;
class ZELMOBody;
class ZELMOPart;
enum DimSysGType : int;
enum class GeometrySubtype : int;

// For a member, its *true member*, the entities that finding keeps out of the class because they
// add nothing to it.
using RedundantGroups = TaggedMap<Object, std::vector<RefDefPair>>;

// What to read of a class's geometry. Any output may be null.
struct ClassGeometryQuery {
  GeometryQuery geometry;
  CurveDataUnit* curve = nullptr;  // Filled for a B-curve or a conic.
  ZELMOBody* body = nullptr;       // The parent body; null for a class that spans instances.
  Tag* partition = nullptr;
};

struct EquivalenceClassFields {
  EquivalenceClassType type = EquivalenceClassTypeIdentical;
  // References, classes and class references. Null only while a snapshot is being read.
  std::vector<Object*> members;
  // The classes that hold this one, and the class references through which others do.
  std::vector<Object*> users;
  Reference* headReference = nullptr;
  FoundData* foundData = nullptr;
  FoundDataMember* foundDataMember = nullptr;
  RedundantGroups redundantGroups;
  // Has every entity that is in some group, and perhaps more. It spares a search of all the groups.
  std::set<Tag> groupedEntities;
};

class EquivalenceClass final : public Undoable<EquivalenceClass, EquivalenceClassFields> {
 public:
  // ---- Making and finding (equivalence_class.cpp)

  // All fail without an interaction or members; the second also for the type Identical.
  static EquivalenceClass* Create(Interaction* interaction,
                                  const std::vector<Reference*>& references, ResultType& result);
  static EquivalenceClass* Create(Interaction* interaction, EquivalenceClassType type,
                                  const std::vector<EquivalenceClass*>& classes,
                                  ResultType& result);
  static EquivalenceClass* Create(Interaction* interaction, EquivalenceClassType type,
                                  const std::vector<Object*>& members, ResultType& result);

  // Both replace the list by the distinct classes that hold the objects, and return its size. A
  // reference ends the first search with 0 unless the type is Identical.
  static int FindExistingEquivalenceClasses(const std::vector<Object*>& objects,
                                            EquivalenceClassType type,
                                            std::vector<EquivalenceClass*>& classes);
  static int FindClassesOfRefDefPairs(Interaction* interaction,
                                      const std::vector<RefDefPair>& pairs,
                                      std::vector<EquivalenceClass*>& classes);

  EquivalenceClassType GetType() const { return fields_.type; }
  bool IsIdenticalClass() const { return fields_.type == EquivalenceClassTypeIdentical; }
  bool IsSameAxisClass() const { return fields_.type == EquivalenceClassTypeSameAxis; }

  // Such as "sa(id:7)": the kind of a member, in capitals when it lies in no one part.
  static std::string GetDebugLabel(const Object* object);

  // ---- Members

  // By its kind alone: a reference, a class or a class reference.
  static bool CanBeMember(const Object* object);

  const std::vector<Object*>& GetMembers() const { return fields_.members; }
  std::vector<Reference*> GetMemberReferences() const;  // The members that name kernel entities.
  int GetMemberCount() const { return static_cast<int>(fields_.members.size()); }
  bool IsEmpty() const { return fields_.members.empty(); }
  Object* GetMember(int index) const;          // Null outside the list.
  int FindMember(const Object* object) const;  // -1 for none.
  bool HasMember(const Object* object) const { return FindMember(object) >= 0; }

  // False for an object of a kind that cannot be a member. One added twice is listed twice.
  bool AddMember(Object* member);
  bool RemoveMember(Object* member, ResultType* result = nullptr);
  bool RemoveAllMembers();
  // Returns the member that was there; null when nothing changed.
  Object* ReplaceMember(int index, Object* member);
  // Fills a place that the snapshot reader has kept open.
  bool SetMemberAt(int index, Object* member);
  // Takes a member or the head reference, whose geometry then stays in the kernel.
  void RemoveReference(ReferenceBase* reference) override;

  // ---- Users, which the API calls parents

  const std::vector<Object*>& GetUsingObjects() const { return fields_.users; }
  int GetUsingObjectCount() const { return static_cast<int>(fields_.users.size()); }
  int GetParentCount() const { return GetUsingObjectCount(); }
  int FindParent(const Object* object) const;  // -1 for none.
  bool HasParent(const Object* object) const { return FindParent(object) >= 0; }
  // Appends the classes that hold this one, each with the instance in which it does, or null.
  void GetParents(std::vector<EquivalenceClass*>& classes, std::vector<Instance*>& instances) const;
  std::vector<EquivalenceClass*> GetParents() const;
  // The first class of the type that holds this one itself, not through a class reference.
  EquivalenceClass* FindParentOfType(EquivalenceClassType type) const;
  std::vector<EquivalenceClassReference*> GetUsingReferences() const;
  int GetUsingReferenceCount() const { return static_cast<int>(GetUsingReferences().size()); }

  // These two change this side of the link only.
  void AddParent(Object* user);
  void RemoveParent(Object* user);
  bool DetachFromUsingObjects();

  // ---- Walks. They append, depth first, and do not go down through class references.

  void GetAllMembers(std::vector<Object*>& members) const;
  // The pairs do include those of each class reference, placed in its instance.
  void GetAllReferences(std::vector<RefDefPair>& pairs, bool includeHeadReferences) const;
  void GetAllReferenceObjects(std::vector<Reference*>& references,
                              bool includeHeadReferences) const;
  void GetAncestorClasses(std::vector<EquivalenceClass*>& classes) const;  // This one first.

  // The one wrap cut that the references below the class belong to.
  bool GetWrapCut(WrapCut** wrapCut = nullptr) const;
  // That of this class, then of each class below it.
  void GetWrapCuts(std::vector<WrapCut*>& wrapCuts) const;

  // ---- Found data. The setters are for the records alone.

  FoundData* GetFoundData() const { return fields_.foundData; }
  void SetFoundData(FoundData* foundData);
  FoundDataMember* GetFoundDataMember() const { return fields_.foundDataMember; }
  void SetFoundDataMember(FoundDataMember* member);
  bool IsRelaxed() const;

  // ---- Merging and splitting (equivalence_class_merge.cpp)

  // Takes the members of a class of the same type, its places in other classes and the relations on
  // its head. Parents of one type merge in turn. The other class is left empty, not destroyed.
  bool Merge(EquivalenceClass* other, ResultType* result = nullptr);
  // Moves members to a new class, which joins the classes that hold this one directly.
  EquivalenceClass* Split(const std::vector<Object*>& members, ResultType* result = nullptr);
  // If the new reference is in a class already, that class is merged into this one.
  bool SwapReference(Reference* oldReference, Reference* newReference);

  // ---- Geometry (equivalence_class_geometry.cpp)

  // The class of the shared geometry, which is read from the head or else the first member.
  EntityClass GetGeometryDefinition(const ClassGeometryQuery& query = {}) const;
  DimSysGType GetGLRGType() const;
  // The component of a geometry that a class of the type shares.
  static GeometrySubtype GetGeometrySubtype(EquivalenceClassType type, DimSysGType geometryType);
  static bool IsCurveDataClass(EntityClass entityClass);

  Reference* GetHeadReference() const { return fields_.headReference; }  // Null when there is none.
  Reference* GetOrMakeHeadReference(bool make = true);
  void MakeHeadReference();
  // Appends, and returns how many.
  int GetHeadReferenceRelations(std::vector<Relation*>& relations,
                                std::optional<RelationType> type = {}) const;

  ZELMOPart GetPart() const;  // Null for a class that spans instances.
  bool HasNoPart() const;
  // Replaces the list by the instances that the class spans, and returns its size.
  int GetMemberInstances(std::vector<Instance*>& instances) const;

  // ---- Redundant groups and representatives (equivalence_class_groups.cpp)

  // Makes sure that the member has a group, and in an Identical class that it is in no other's.
  void AddRedundantGroup(Object* trueMember);
  // And adds the pairs, less the true members of an Identical class. A class without part has none.
  void AddRedundantGroup(Object* trueMember, const std::vector<RefDefPair>& pairs);
  void ClearRedundantGroups();
  const RedundantGroups& TestGetRedundantGroups() const { return fields_.redundantGroups; }

  // Appends all the groups, dead entities included, and returns how many pairs.
  int GetRedundantMembers(std::vector<RefDefPair>& pairs) const;
  // The next three give a member with its group, and where there are groups only what is alive.
  // Appends, and returns the size of the list.
  int GetRedundantMembersOfReference(const Reference* member, std::vector<RefDefPair>& pairs) const;
  // Returns how many it appended: none unless the class is an Identical one.
  int GetMembersIncludingRedundantForIdenticalECOnly(std::vector<RefDefPair>& pairs) const;
  // Replaces both lists; beside each pair stands its true member. Returns the member count.
  int GetMembers(std::vector<Object*>& members,
                 std::vector<std::pair<RefDefPair, Reference*>>* pairs = nullptr) const;

  // The pair's own reference if some Identical class uses that, else the member whose group has it.
  Object* GetTrueMember(const RefDefPair& pair) const;
  static bool IsUsedByIdenticalClass(const ReferenceBase* reference);
  // The Identical class that the pair heads or, unless it is relaxed there, belongs to. `pairs`
  // gains those that the class holds together.
  static EquivalenceClass* RefDefPairGetUsingIdenticalClass(
      Interaction* interaction, const RefDefPair& pair, bool* isHead = nullptr,
      std::vector<RefDefPair>* pairs = nullptr);

  // The first live face, edge or vertex of an Identical class that is not relaxed in it.
  bool GetRepresentativeMember(RefDefPair& pair) const;
  // What the solver can take for the class: its head, or the first entity below it that is not
  // relaxed. False too for geometry that is not simple, though pair and behaviour are then set.
  bool GetRepresentativeRefDef(RefDefPair& pair, ReferenceBehaviour& behaviour,
                               GeometrySubtype& subtype, bool useHead) const;

  // ---- Rules and checks (equivalence_class_checks.cpp)

  static bool IsCompatibleEntityClass(EquivalenceClassType type, EntityClass entityClass);
  static bool IsCompatibleMemberClass(EquivalenceClassType type, EquivalenceClassType memberType,
                                      EntityClass memberGeometry);
  // For each reference of the relation, the type and the geometry of the class that it heads.
  static bool IsRelationTypeAllowed(RelationType type,
                                    const std::vector<std::optional<EquivalenceClassType>>& types,
                                    const std::vector<EntityClass>& geometries);

  bool CheckValidity(std::vector<TaggedEntity*>& objects,
                     std::vector<InvalidityType>& reasons) override;
  // CheckValidity, then a trial in a throw-away solver. Appends each fault's tag and kind.
  bool IsValidAndSatisfied(std::vector<Tag>* tags, std::vector<InvalidityType>* faults);
  // Returns whether the trial could be made.
  bool IsSatisfied(bool& satisfied);
  int Compare(TaggedEntity* other, CompareMode mode) override;

  void Destroy() override;

  // ---- Snapshots (equivalence_class_io.cpp)

  bool DoIO(SnapshotXMLIO& io) override;
  static EquivalenceClass* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);
  // The form of a detached copy: with users and found data but no groups, and touching nothing
  // when read.
  bool DoIONonPersistent(Interaction* interaction, SnapshotXMLIO& io);
  static EquivalenceClass* CreateNonPersistentFromXML(Interaction* interaction, SnapshotXMLIO& io);
  // Hands a class or class reference that has just been read to the classes that wait for it.
  static bool CompleteWaitingLinks(SnapshotXMLIO& io, Object* member);

 private:
  friend Undoable;

  explicit EquivalenceClass(Interaction* interaction)
      : Undoable(interaction, ObjectTypeEquivalenceClass) {}

  bool LinkMember(Object* member);
  void UnlinkMember(Object* member);
  void SetHeadReference(Reference* head);

  bool MergeUsers(EquivalenceClass& other);
  bool TakePlaceOf(EquivalenceClass& other, Object* user);
  bool TakeHeadRelations(EquivalenceClass& other);

  void AppendToGroup(Object* trueMember, const std::vector<RefDefPair>& pairs);

  static DimSysGType SolverTypeOf(EntityClass geometryClass);
  Reference* GetDefiningReference() const;

  bool WriteMembersAndGroups(SnapshotXMLIO& io);
  bool ReadMembers(SnapshotXMLIO& io);
  bool ReadOldRedundantGroups(SnapshotXMLIO& io);
  bool ReadRedundantGroups(SnapshotXMLIO& io);

  // False after reading a snapshot that does not give them. Comparison then leaves them out.
  bool redundantGroupsKnown_ = true;
};

}  // namespace ZELMOUNIT017
