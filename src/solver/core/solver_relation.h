#pragma once

// What the solver built for one relation: its bonds in the order made (the first is the main
// bond), the rigid groups made for it, and the equation of a length relation. The record owns only
// its lists; bonds, groups and equations belong to the solver and its dimension system.

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ordering.h"
#include "foundation/ref_def_pair.h"
#include "finding/geometry_data.h"
#include "kernel/entity_class.h"
#include "solver/graph/dim_sys_enums.h"
#include "foundation/vec.h"

namespace ZELMOUNIT017 {

class Bond;
class EquivalenceClass;
class GeometryBase;
class LinearEquation;
class ReferenceBase;
class Relation;
class RigidGroup;
class Solver;

class SolverRelation {
 public:
  using SymmetricPairs = std::vector<std::pair<RefDefPair, RefDefPair>>;
  // A reference of the relation and the part of its geometry that the relation binds.
  using ReferencePair = std::pair<ReferenceBase*, GeometrySubtype>;
  // The classes headed by the relation's first two references; either may be null.
  using ClassPair = std::array<EquivalenceClass*, 2>;
  using Sides = std::array<std::vector<GeometryBase*>, 2>;

  // Builds the record in the solver; null when building failed (the code is in the solver's
  // result).
  static SolverRelation* Create(Solver* solver, Relation* relation, bool asRigidGroups,
                                const SymmetricPairs* pairs);
  ~SolverRelation();

  Relation* GetRelation() const { return relation_; }
  const std::vector<Bond*>& GetBonds() const { return bonds_; }
  const std::vector<RigidGroup*>& GetRigidGroups() const { return rigidGroups_; }
  const SymmetricPairs& GetAdditionalSymmetricEntityPairs() const { return symmetricPairs_; }
  LinearEquation* GetEquation() const { return equation_; }
  bool IsAddedAsRigidGroups() const { return asRigidGroups_; }

  // Builds the solver content by relation type.
  bool AddToSolver();
  bool AddAsRigidGroups();
  // The paths by relation type. A tangency that does not run along edges answers false from
  // AddTangentAtEdge, and the caller takes the general path.
  bool AddGeneralRelation();
  // One dimension between the references' geometries, by the relation's type and value.
  bool AddReferenceBonds(const std::vector<ReferencePair>& pairs);
  // Bonds of the classes' relaxed members and of symmetric member pairs, for a relation between
  // the head references of equivalence classes. The classes tie their other members to the heads.
  bool AddEquivalenceClassBonds(const std::vector<ReferencePair>& pairs);
  // The geometries of the members of class `index` whose membership in it is relaxed but whose
  // membership in the relation is not. They go to side `index`, unless the member's pre-find copy
  // already belongs to the other class: then to the other side. Side 0 is bonded to the relation's
  // second reference, side 1 to its first.
  void CollectRelaxedMemberGeometries(const ClassPair& classes, Sides& sides, int index) const;
  bool AddRelaxedMemberBonds(const std::vector<ReferencePair>& pairs, const Sides& sides);
  // For a symmetry between two Identical classes: the member pairs that satisfy it, where a member
  // is relaxed from its class, are bonded symmetric about the relation's plane; once for each
  // relaxed member, so that a pair relaxed on both sides is bonded twice.
  bool AddSymmetricPairBonds(const ClassPair& classes, const std::vector<RefDefPair>& first,
                             const std::vector<RefDefPair>& second);
  // The members of the classes of the relation's pre-find copy that are relaxed from this
  // relation's classes, bonded symmetric to the other side's reference.
  bool AddMappedRelationMemberBonds(const ClassPair& classes);
  // Whether every pair got a geometry; the list is filled either way.
  bool GetGeometries(Solver* solver, const std::vector<ReferencePair>& pairs,
                     std::vector<GeometryBase*>& geometries) const;
  GeometryBase* GetOrMakeReferenceGeometry(Solver* solver, const ReferencePair& pair) const;
  // Makes the bonds of one dimension type between the geometries and adds them to the solver. The
  // relation's first bond receives its help data.
  bool AddBonds(const std::vector<GeometryBase*>& geometries, DimSysDType type, double value);
  // The geometry of the help point of the first reference of that class that has help data.
  GeometryBase* GetHelpGeometry(const std::vector<GeometryBase*>& geometries,
                                EntityClass entityClass) const;
  // Coplanar, coplaxis, similar and tangent-at-edge relations: between model faces the solver's
  // relationship manager keeps them; profile entities get bonds of their own.
  bool AddRelationshipRelation();
  bool AddTangentAtEdge();
  // A length relation: one bond per edge that measures it, each with a value node, and one
  // equation that holds the sum of the lengths at the relation's value.
  bool AddLength();
  // The distance between the ends of a line edge.
  bool AddLineLengthBond(Tag edge);
  // The length along a circular arc from `start` to `end`, the vertices in either order.
  bool AddArcLengthBond(Tag start, Tag end, Tag edge);
  // The radius of a closed circle; its length is 2 pi times that.
  bool AddCircleLengthBond(Tag edge);
  // Bonds made later for the relation, by the relationship manager, join its list.
  void AddBond(Bond* bond) { bonds_.push_back(bond); }

  // A length relation's equation constant; else the value of the first bond that carries one.
  double GetValue() const;
  // Sets the value where the relation's bonds carry one; true when nothing needed setting.
  bool SetValue(double value);
  // Lets the solver change the relation's value.
  bool SetValueVariable();
  // The bond that carries the relation's value: the first bond that has one, else the first
  // bond. Bonds made for the main bond's sake, such as a wall's concentric or parallel companion
  // or a planar angle's perpendiculars, stand before it in the list, and take no value.
  Bond* GetValueBond() const;
  void SetAdditionalSymmetricEntityPairs(const SymmetricPairs& pairs) { symmetricPairs_ = pairs; }

  // Whether the question could be answered; `configured` starts false.
  bool IsConfigured(bool& configured) const;
  bool ComputeSolveStatus(SolveStatus& status) const;
  // False for the types whose bonds carry help data that the solve moves.
  bool IsHelpDataFree() const;
  // "RelationID: <id>" for each bond; a bond shared with another relation gets ",<id>" appended.
  void CollectJournalLabels(std::map<Bond*, std::string, NodePtrLessThan>& labels) const;

 private:
  SolverRelation(Solver* solver, Relation* relation, bool asRigidGroups);

  // The references whose membership in the relation is not relaxed, in reference order.
  std::vector<ReferenceBase*> CollectUnrelaxedReferences() const;
  // Every reference with the part of its geometry that the relation binds.
  std::vector<ReferencePair> CollectReferencePairs() const;

  bool AddCoplanar();
  bool AddCoplaxis();
  bool AddSimilar();
  // Queues the relationship when neither of the first two references is a profile entity; the
  // geometries are left for the profile path otherwise.
  bool QueueUnlessProfile(ZOBRelationshipType type, std::vector<GeometryBase*>& geometries,
                          bool& queued);
  // A tangent bond between the geometries of each pair of references. `sides`, parallel to the
  // pairs, names the entities that the other side is read from.
  bool AddTangentBonds(const std::vector<ReferencePair>& pairs,
                       const std::vector<RefDefPair>* sides,
                       const std::map<RefDefPair, RefDefPair, RefDefPairLessThan>* tangency);

  Solver* solver_;
  Relation* relation_;
  std::vector<Bond*> bonds_;
  LinearEquation* equation_ = nullptr;
  bool asRigidGroups_;
  std::vector<RigidGroup*> rigidGroups_;
  SymmetricPairs symmetricPairs_;
};

// A tangency between the two geometries: a bond, or a relationship for the relationship manager
// where the pair needs one. `help` is a point where they touch, with `ends` telling for each
// geometry whether it is an end of its curve; `tangency` maps ref-def pairs of the relation's
// sides. The bonds made are put into `bonds`.
bool AddTangentBondOrRelationship(Solver* solver, const std::vector<GeometryBase*>& geometries,
                                  std::vector<Bond*>& bonds, Relation* relation, const Vec* help,
                                  const std::vector<bool>& ends,
                                  const std::map<RefDefPair, RefDefPair, RefDefPairLessThan>* tangency);

}  // namespace ZELMOUNIT017
