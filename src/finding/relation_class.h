#pragma once

// A relation class is a set of references that all satisfy one relation with each other: faces
// and edges on one plane, on one axis, or axes that lie in one plane standing square to a given
// plane. The class keeps the placed geometry of its first member and accepts a further member
// only when it lies on that geometry and keeps the class in one scope.
//
// Scope. A member without instance that lies on a body is body-scoped: every member of such a
// class is a modelling reference of that one body. Any other member (instanced, or on no body)
// is instance-scoped, and a class holds either kind only. A class on a defining plane that lies
// in a body keeps at most one member of the defining plane's instance.
//
// A class only ever grows; it is made and deleted by the class finder within one find.

#include <memory>
#include <set>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "foundation/tagged_entity.h"
#include "foundation/vec.h"
#include "kernel/entity_class.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

class AcceptedRelationCollector;
class FoundRelationData;
class FoundRelationDataArray;
class Interaction;
class RelationFinderInfo;

class RelationClass {
 public:
  // 15 makes a coplanar class and 12 a concentric one; any other type gives null.
  static std::unique_ptr<RelationClass> Create(Interaction* interaction, RelationType type,
                                               int level);
  // 16 makes a coplaxis class on the defining plane; any other type gives null.
  static std::unique_ptr<RelationClass> Create(Interaction* interaction, RelationType type,
                                               int level, const RefDefPair& definingPlane);

  RelationClass(const RelationClass&) = delete;
  RelationClass& operator=(const RelationClass&) = delete;
  virtual ~RelationClass();

  // Whether the pair may join. `instanceScoped` and `body` describe the pair (see
  // IsInstanceScoped); `behaviour` is the reference behaviour recorded for a body-scoped pair's
  // entity, Modelling for any other. Subclasses add their geometry test to these scope rules.
  virtual bool CanAddReference(const RefDefPair& pair, bool instanceScoped, const ZELMOBody& body,
                               ReferenceBehaviour behaviour) const;
  // Adds the pair unless it is a member already, is not a live entity, or does not suit the
  // class's scope. The first member fixes the class geometry.
  virtual void AddReference(const RefDefPair& pair);
  // The geometry type of an entity, as the relation-geometry options know it; Max when the class
  // has no use for it.
  virtual FindGeometryType GetFindGeometryType(Tag entity) const;

  RelationType GetRelationType() const { return type_; }
  int GetLevel() const { return level_; }
  int GetReferenceCount() const { return static_cast<int>(references_.size()); }
  // Appends the members in insertion order; returns their count.
  int GetReferences(std::vector<RefDefPair>& references) const;
  bool ContainsReference(const RefDefPair& pair) const;
  // The plane normal or the axis direction of the class, and a point of it; zero until the first
  // member.
  void GetGeometry(Vec& position, Dir& direction) const;
  // Tag 0 for the classes that have none.
  const RefDefPair& GetDefiningReference() const { return definingReference_; }

  // Proposes found relations along a spanning forest of the members, so that n members joined into
  // one component need n - 1 relations. A proposal must pass the relation-geometry options and the
  // relation finder's acceptance, unless an equal accepted record already stands in the info's
  // array. Appends to `out` and returns how many it appended; 0 for fewer than two members. The
  // result depends on the insertion order of the members.
  int GenerateMinimalRelationSet(RelationFinderInfo& info, FoundRelationDataArray& out) const;

  // ---- For the class finder

  // Cylinder, cone, torus and circle.
  static bool IsConcentricGeometryClass(EntityClass geometryClass);
  // Plane and torus.
  static bool IsCoplanarGeometryClass(EntityClass geometryClass);
  // A live entity with an instance, or without a parent body, is instance-scoped; one without
  // instance on a body is body-scoped. A tag that is not live counts as body-scoped with a null
  // body. `body` receives the parent body whenever there is one.
  static bool IsInstanceScoped(Interaction* interaction, const RefDefPair& pair,
                               ZELMOBody* body = nullptr);
  // The geometry of the pair's entity, moved by its instance's transform; returns its class.
  static EntityClass GetPlacedGeometry(const RefDefPair& pair, Vec& position, Dir& direction);

 protected:
  RelationClass(Interaction* interaction, RelationType type, int level,
                const RefDefPair& definingReference = {});

  // (class point, class direction, member point, member direction).
  using GeometryTest = bool (*)(const Vec&, const Dir&, const Vec&, const Dir&);

  // The scope rules that every subclass applies before its geometry test.
  bool CanAddReferenceByScope(const RefDefPair& pair, bool instanceScoped, const ZELMOBody& body,
                              ReferenceBehaviour behaviour) const;
  // An empty class takes anything; else the scope rules, then the test on the placed geometry.
  bool CanAddOnGeometry(const RefDefPair& pair, bool instanceScoped, const ZELMOBody& body,
                        ReferenceBehaviour behaviour, GeometryTest test) const;
  // The first member gives the class its own placed geometry.
  void AddOnOwnGeometry(const RefDefPair& pair);
  // The member bookkeeping of AddReference, after the subclass has taken the geometry.
  void AddMember(const RefDefPair& pair);
  void SetGeometry(const Vec& position, const Dir& direction);
  bool IsEmpty() const { return references_.empty(); }
  Interaction* GetInteraction() const { return interaction_; }

 private:
  // The proposal for two members, or none when the pair is trivially linked; false when the pair
  // is to be skipped.
  bool ProposeLink(const RefDefPair& current, const RefDefPair& candidate, const Dir& planeNormal,
                   bool& triviallyLinked, FoundRelationData& record) const;
  bool IsWantedByGeometryOptions(const FoundRelationData& record) const;
  // Records a scope-matching pair in the scope bookkeeping; false for a mismatch.
  bool EnterScope(const RefDefPair& pair);

  RelationType type_;
  Dir direction_;
  Vec position_;
  RefDefPair definingReference_;
  std::vector<RefDefPair> references_;
  Interaction* interaction_;
  int level_;
  std::set<RefDefPair, RefDefPairLessThan> memberSet_;
  std::set<Tag> tagsWithoutScope_;
  std::set<Instance*, TaggedEntityPtrLessThan> memberInstances_;
  ZELMOBody classBody_;
};

// Faces and edges on one axis.
class RelationClassConcentric : public RelationClass {
 public:
  RelationClassConcentric(Interaction* interaction, int level);

  bool CanAddReference(const RefDefPair& pair, bool instanceScoped, const ZELMOBody& body,
                       ReferenceBehaviour behaviour) const override;
  void AddReference(const RefDefPair& pair) override;
  FindGeometryType GetFindGeometryType(Tag entity) const override;
};

// Faces on one plane.
class RelationClassCoplanar : public RelationClass {
 public:
  RelationClassCoplanar(Interaction* interaction, int level);

  bool CanAddReference(const RefDefPair& pair, bool instanceScoped, const ZELMOBody& body,
                       ReferenceBehaviour behaviour) const override;
  void AddReference(const RefDefPair& pair) override;
  FindGeometryType GetFindGeometryType(Tag entity) const override;
};

// Axes in one plane that contains the first member's axis and stands square to the defining
// plane. An axis parallel to the defining plane's normal cannot found such a class.
class RelationClassCoplaxis : public RelationClass {
 public:
  RelationClassCoplaxis(Interaction* interaction, int level, const RefDefPair& definingPlane);

  bool CanAddReference(const RefDefPair& pair, bool instanceScoped, const ZELMOBody& body,
                       ReferenceBehaviour behaviour) const override;
  void AddReference(const RefDefPair& pair) override;
  FindGeometryType GetFindGeometryType(Tag entity) const override;
};

}  // namespace ZELMOUNIT017
