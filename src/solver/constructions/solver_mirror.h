#pragma once

// What the solver builds for a mirror: references held rigidly together, one reference on each
// side made symmetric about the mirror plane, or a whole rigid group on side 1 made the mirror
// image of one on side 2 through two pairs of construction lines pinned into the groups. The
// records hold what they made; the nodes and bonds belong to the solver.

#include <utility>
#include <vector>

#include "foundation/vec.h"

namespace ZELMOUNIT017 {

class Bond;
class GeometryBase;
class Mirror;
class Reference;
class RigidGroup;
class Solver;

// What configure hands over for the mirror constructions: one reference on each side of a mirror,
// a rigid group on each side, and references to be held rigidly together.
using MirrorSymmetryPairData = std::pair<Mirror*, std::pair<Reference*, Reference*>>;
using MirrorRigidSymmetryPairData =
    std::pair<Mirror*, std::pair<std::vector<Reference*>, std::vector<Reference*>>>;
using MirrorRigidGroupData = std::vector<Reference*>;

class SolverMirrorRigidGroup {
 public:
  // Null without a solver, or when no group can be made.
  static SolverMirrorRigidGroup* Create(Solver* solver, const std::vector<Reference*>& references);

  RigidGroup* GetRigidGroup() const { return rigidGroup_; }

 private:
  SolverMirrorRigidGroup(Solver* solver, RigidGroup* group) : solver_(solver), rigidGroup_(group) {}

  Solver* solver_;
  RigidGroup* rigidGroup_;
};

class SolverMirrorSymmetryPair {
 public:
  using References = std::pair<Reference*, Reference*>;

  // Null without a solver, or when a reference has no geometry or the bond cannot be made. The
  // caller owns the record; the bond it made stays the solver's.
  static SolverMirrorSymmetryPair* Create(Solver* solver,
                                          const std::pair<Mirror*, References>& input);

  // Made for exactly that mirror and those references, in that order.
  bool IsFor(const Mirror* mirror, const References& references) const;
  Bond* GetBond() const { return bond_; }

 private:
  SolverMirrorSymmetryPair(Solver* solver, Mirror* mirror, const References& references)
      : solver_(solver), mirror_(mirror), side1_(references.first), side2_(references.second) {}

  bool Build();

  Solver* solver_;
  Bond* bond_ = nullptr;
  Mirror* mirror_;
  Reference* side1_;
  Reference* side2_;
};

class SolverMirrorRigidSymmetryPair {
 public:
  using Sides = std::pair<std::vector<Reference*>, std::vector<Reference*>>;

  // Null without a solver, or when the build fails part-way. The caller owns the record.
  static SolverMirrorRigidSymmetryPair* Create(Solver* solver,
                                               const std::pair<Mirror*, Sides>& input);

  bool IsValid() const;
  // A point of a face, edge or vertex; the origin for anything else.
  static Vec GetRepresentativePoint(Reference* reference);

  RigidGroup* GetRigidGroup1() const { return group1_; }
  RigidGroup* GetRigidGroup2() const { return group2_; }
  GeometryBase* GetLineA1() const { return lineA1_; }
  GeometryBase* GetLineA2() const { return lineA2_; }
  GeometryBase* GetLineB1() const { return lineB1_; }
  GeometryBase* GetLineB2() const { return lineB2_; }
  Bond* GetBondA() const { return bondA_; }
  Bond* GetBondB() const { return bondB_; }

 private:
  explicit SolverMirrorRigidSymmetryPair(Solver* solver) : solver_(solver) {}

  bool Build(Mirror* mirror, const Sides& sides);
  // Names the four lines and both bonds after this record, its mirror and its two groups.
  void Label(const Mirror* mirror, const Reference* plane, const Sides& sides);

  Solver* solver_;
  RigidGroup* group1_ = nullptr;
  RigidGroup* group2_ = nullptr;
  GeometryBase* lineA1_ = nullptr;
  GeometryBase* lineA2_ = nullptr;
  GeometryBase* lineB1_ = nullptr;
  GeometryBase* lineB2_ = nullptr;
  Bond* bondA_ = nullptr;
  Bond* bondB_ = nullptr;
};

}  // namespace ZELMOUNIT017
