#pragma once

// Model objects never hold kernel tags. They hold references, and enter themselves as users of
// them, so a reference can tell everything that stands on a piece of geometry, and can unhook all
// of it when it is destroyed.

#include <utility>
#include <vector>

#include "foundation/ref_def_pair.h"
#include "foundation/undoable.h"

namespace ZELMOUNIT017 {

class BendConstruction;
class ControlPoint;
class CoordinateSystem;
class CoplaxisPlane;
class EquivalenceClass;
class FoundDataMember;
class InterpolationPoint;
class Loop;
class Mirror;
class Pattern;
class PlateConstruction;
class Rule;
class Section;
class VirtualVertex;

using RefDefBehaviourPair = std::pair<RefDefPair, ReferenceBehaviour>;

struct ReferenceBaseFields {
  Instance* instance = nullptr;
  std::vector<Object*> users;  // In the order added; an object added twice is listed twice.
  std::vector<int> usingFeatureIdentifiers;
  FoundDataMember* foundDataMember = nullptr;
};

// A reference to a kernel entity, a loop or an equivalence class, placed by an instance or by none.
class ReferenceBase : public UndoableBase<ReferenceBaseFields> {
 public:
  // ---- What is referred to

  // True for a Reference, which names a face, edge, vertex or geometry. The other two kinds name
  // model objects: they have a referenced object, a null entity and an empty ref-def pair.
  virtual bool IsFEVGReference() const = 0;
  virtual bool IsLoopReference() const = 0;
  virtual bool IsEquivalenceClassReference() const = 0;

  virtual Tag GetEntityTag() const = 0;
  virtual Object* GetReferencedObject() const = 0;
  virtual ReferenceBehaviour GetBehaviour() const = 0;
  virtual RefDefPair GetRefDefPair() const = 0;
  virtual RefDefBehaviourPair GetRefDefBehaviourPair() const = 0;
  // Whether the geometry has gone from the kernel. The reference stays registered all the same.
  virtual bool GetIsDangling() const = 0;

  Instance* GetInstance() const { return fields_.instance; }

  // ---- Users. Lists are appended to, in the order in which the users were added.

  void AddUsingObject(Object* user);
  // Removes the first entry only, and nothing when there is none.
  void RemoveUsingObject(Object* user);

  void GetObjects(std::vector<Object*>& objects) const;
  int GetObjectCount() const;

  // The users of one class.
  template <typename T>
  std::vector<T*> GetUsers() const {
    std::vector<T*> found;
    for (Object* user : fields_.users) {
      if (auto* match = dynamic_cast<T*>(user)) found.push_back(match);
    }
    return found;
  }

  void GetBendConstructions(std::vector<BendConstruction*>& constructions) const;
  void GetCoordinateSystems(std::vector<CoordinateSystem*>& systems) const;
  void GetCoplaxisPlanes(std::vector<CoplaxisPlane*>& planes) const;
  void GetEquivalenceClasses(std::vector<EquivalenceClass*>& classes) const;
  void GetLoops(std::vector<Loop*>& loops) const;
  void GetPlateConstructions(std::vector<PlateConstruction*>& constructions) const;
  void GetRelations(std::vector<Relation*>& relations) const;
  void GetRules(std::vector<Rule*>& rules) const;
  void GetSections(std::vector<Section*>& sections) const;
  void GetVirtualVertices(std::vector<VirtualVertex*>& vertices) const;

  int GetBendConstructionCount() const;
  int GetCoplaxisPlaneCount() const;
  int GetPatternCount() const;
  int GetRelationCount() const;
  int GetRuleCount() const;

  // Null outside the range.
  EquivalenceClass* GetEquivalenceClass(int index = 0) const;

  // `pointReferences` gets the point reference of every element that `points` then holds.
  void GetControlPoints(std::vector<ControlPoint*>& points,
                        std::vector<Reference*>* pointReferences = nullptr) const;
  void GetInterpolationPoints(std::vector<InterpolationPoint*>& points,
                              std::vector<Reference*>* pointReferences = nullptr) const;

  void GetUnfilteredFacePatterns(std::vector<Pattern*>& patterns) const;
  // Leaves out the patterns in which this is one of the faces to ignore.
  void GetFilteredFacePatterns(std::vector<Pattern*>& patterns) const;
  void GetPersistentMirrors(std::vector<Mirror*>& mirrors) const;
  void GetNonPersistentMirrors(std::vector<Mirror*>& mirrors) const;

  // The first replaces the list and the second appends. Both return how many they found.
  int GetRelationsOfType(RelationType type, std::vector<Relation*>& relations) const;
  int AddRelationsOfType(RelationType type, std::vector<Relation*>& relations) const;

  // ---- Roles. An output is null unless the answer is true.

  // These two are false as soon as a second class, or a second plane, uses the reference.
  bool IsEquivalenceClassHeadReference(EquivalenceClass** equivalenceClass = nullptr) const;
  bool IsCoplaxisPlaneReference(CoplaxisPlane** plane = nullptr) const;
  // Appends the using virtual vertices, then judges by the first element of the list.
  bool IsVirtualVertexPointReference(std::vector<VirtualVertex*>& vertices) const;
  bool IsPlanarAngleRelationPlaneReference() const;
  bool IsSymmetricRelationPlaneReference() const;
  // Whether this is line 0 or 1 of the first mirror frame that uses it.
  bool IsRigidMirrorLineReference(Relation** frame = nullptr, int* index = nullptr) const;

  // ---- Links that others set

  FoundDataMember* GetFoundDataMember() const { return fields_.foundDataMember; }
  void SetFoundDataMember(FoundDataMember* member);

  // The toolkit identifiers of the features that use the reference, as the application gave them.
  const std::vector<int>& GetUsingFeaturesGYXIdentifiers() const {
    return fields_.usingFeatureIdentifiers;
  }
  void SetUsingFeaturesGYXIdentifiers(const std::vector<int>& identifiers);

  // ---- Life

  // Tells every user, the instance and the found-data member to let go.
  void Destroy() override;

 protected:
  ReferenceBase(Interaction* interaction, ObjectType objectType, Instance* instance = nullptr);

  // Steps of CheckValidity.
  void CheckInstance(std::vector<TaggedEntity*>& objects, std::vector<InvalidityType>& reasons);
  void CheckUsingObjects(std::vector<TaggedEntity*>& objects, std::vector<InvalidityType>& reasons);

  // The instance as an attribute that is written only when there is one. The instance is not told.
  bool DoIOInstance(Interaction* interaction, SnapshotXMLIO& io, const char* attribute);
  // For detached copies only: the users of a live reference enter themselves as they are read.
  bool DoIOUsingObjects(Interaction* interaction, SnapshotXMLIO& io);

 private:
  bool IsPlaneOfRelation(RelationType type) const;
};

}  // namespace ZELMOUNIT017
