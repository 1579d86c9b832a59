#pragma once

#include <vector>

#include "foundation/tagged_entity.h"
#include "kernel/entity_class.h"
#include "model/parts/zelmo_part.h"

namespace ZELMOUNIT017 {

class EquivalenceClass;
class Object;

// Decides, one at a time, whether objects may be the members of a class of one type. It remembers
// what it has accepted, so the list as a whole is checked too: one part or one class for each
// instance, one kind of geometry, nothing twice, and nothing that another class of the type has.
// A plain value that changes no model object.
class EquivalenceClassMemberAnalyser {
 public:
  explicit EquivalenceClassMemberAnalyser(EquivalenceClassType type) : type_(type) {}
  // Starts with the members of the class, to judge further ones.
  explicit EquivalenceClassMemberAnalyser(const EquivalenceClass* existing);

  // For checking the members that a class has already.
  void SetIgnoreSameTypeParent(bool ignore) { ignoreSameTypeParent_ = ignore; }

  // A class may be given with an instance in place of its class reference.
  bool AddMember(Object* object, Instance* instance = nullptr, ResultType* result = nullptr);

  // ---- What an object belongs to
  // A head reference is no member of its class. A class belongs to the relations on its head, but
  // not to the classes that hold it through a class reference.

  // Appends the direct containers, then theirs, depth first, keeping duplicates. Returns how many.
  static int GetAllParents(const Object* object, std::vector<Object*>& parents);
  // The direct classes alone; they replace the list.
  static bool GetParentClasses(const Object* object,
                               std::vector<EquivalenceClass*>* classes = nullptr);
  // The first of them. BadInput when there is none.
  static ResultType GetParentClass(const Object* object, EquivalenceClass** parent = nullptr);
  // Adds the classes above the object that have none above them, or else the object itself.
  static void CollectTopLevelClasses(Object* object, TaggedSet<Object>& topLevel);

  // Here a reference also belongs to its own relations and, if it is redundant, to the classes of
  // its true member; and a mirror frame belongs to its symmetries.
  static bool IsExistingMembership(const Object* parent, const Object* object, bool directOnly);

  // The member that the API names by an object's tag and, for a class, perhaps an instance's.
  static Object* FindMemberObject(Interaction* interaction, Tag objectTag, Tag instanceTag);

 private:
  // Takes the type, head and members of the class as accepted, forgetting anything before.
  void GetMembershipsFromClass(const EquivalenceClass& existing);
  ResultType AddReferenceMember(Reference* reference);
  ResultType AddEquivalenceClassMember(EquivalenceClass* member, Instance* instance);
  ResultType CheckInstancedClass(const EquivalenceClass& member, Instance* instance);
  ResultType CheckPartLevelClass(EquivalenceClass& member);
  bool EnterInstancesOf(const EquivalenceClass& member);
  bool HasAcceptedNothing() const;

  EquivalenceClassType type_;
  TaggedSet<Object> partLevelMembers_;
  TaggedSet<Instance> instances_;  // Those that the members take up.
  bool hasHeadReference_ = false;
  ZELMOPart part_;  // Null for members that spread over instances.
  EntityClass geometryClass_ = EntityClass::kNone;
  bool ignoreSameTypeParent_ = false;
};

}  // namespace ZELMOUNIT017
