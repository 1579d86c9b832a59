#pragma once

// What the solver built for one equivalence class: the geometries chosen for its members, the
// bonds that tie each of them to the first, and the representative through which the rest of the
// solver refers to the whole class (an entity of an instance, or a proxy geometry).

#include <map>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ordering.h"
#include "foundation/ref_def_pair.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class Bond;
class EquivalenceClass;
class GeometryBase;
class Instance;
class Object;
class Solver;
enum class GeometrySubtype : int;

// How a class is represented in the solver. Every field is 0 or null while none was chosen.
struct EquivalenceClassDefinition {
  enum Kind : int {
    KindEntity = 0,  // By `entity` in `instance`, the part of its geometry given by `subtype`.
    KindProxy = 1,   // By `proxyGeometry`; `proxyTag` is the class's own tag.
  };

  static EquivalenceClassDefinition FromRefDefPair(const RefDefPair& pair, GeometrySubtype subtype);
  RefDefPair GetRefDefPair() const { return {entity, instance}; }

  Kind kind = KindEntity;
  Tag entity = kNullTag;
  Instance* instance = nullptr;
  GeometrySubtype subtype{};
  Tag proxyTag = kNullTag;
  GeometryBase* proxyGeometry = nullptr;
};

class SolverEquivalenceClass {
 public:
  // Builds the record; null when the build failed, and then the solver result becomes 4 unless
  // another code was recorded.
  static SolverEquivalenceClass* Create(Solver* solver, EquivalenceClass* equivalenceClass);
  ~SolverEquivalenceClass();

  // Chooses the member geometries and bonds them. In head-reference mode only the head
  // reference's geometry and the geometry of the whole class are taken.
  bool Build(bool headReferenceOnly);

  EquivalenceClass* GetClass() const { return class_; }
  const std::vector<Bond*>& GetBonds() const { return bonds_; }
  const std::vector<GeometryBase*>& GetMemberGeometries() const { return memberGeometries_; }
  // A member that was given a node of its own after the class was built, with the bond that ties
  // the node to the one that the member shared.
  void AddDetachedMember(Bond* bond, GeometryBase* geometry) {
    bonds_.push_back(bond);
    memberGeometries_.push_back(geometry);
  }
  const EquivalenceClassDefinition& GetDefinition() const { return representative_; }

  // Copies the representative out; whether it names an entity or a proxy.
  bool GetRepresentative(EquivalenceClassDefinition& representative) const;
  void GetRepresentativeRefDef(RefDefPair& pair) const;
  // Per bond, the members its geometries stand for. Whether the class has a proxy geometry.
  bool GetBondMemberLists(std::vector<std::vector<Object*>>& lists) const;
  // Per bond, index for index, its geometries (none for a bond that was never made). Whether the
  // class has bonds.
  bool CollectBondGeometries(std::vector<std::vector<GeometryBase*>>& lists) const;
  // The non-null bonds, for the checks after a solve of an operation that changes the class.
  // Marks the class as one to check when there are any.
  void CollectBondsToCheck(std::vector<Bond*>& bonds);
  bool HasBondsToCheck() const { return hasBondsToCheck_; }

  bool IsConfigured(bool& configured) const;
  bool ComputeSolveStatus(SolveStatus& status) const;

 private:
  SolverEquivalenceClass(Solver* solver, EquivalenceClass* equivalenceClass);

  void OrderByRepresentative(std::vector<Object*>& members);
  void ChooseProxy(std::vector<Object*>& members);
  void AttachEquivalentEntities(const std::vector<Object*>& members, ResultType& result);
  bool AddBonds();

  Solver* solver_;
  EquivalenceClass* class_;
  std::vector<Bond*> bonds_;
  std::vector<GeometryBase*> memberGeometries_;
  bool hasBondsToCheck_ = false;
  std::map<GeometryBase*, Object*, NodePtrLessThan> geometryToMember_;
  EquivalenceClassDefinition representative_;
};

}  // namespace ZELMOUNIT017
