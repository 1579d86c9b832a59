/*
 * Builds solver nodes and bonds for a test, solves them, and reads the resulting changes back. The
 * helpers that make nodes and bonds return raw pointers and share one dimension system, which the
 * fixture owns. A test adds its nodes first, then changes a driver with Step or calls Solve
 * itself, and only then asks ChangeOf or ShiftOf.
 */
#pragma once

// A dimension system on the real solver, and short ways to put nodes into it and read them back.

#include <gmock/gmock.h>

#include <memory>

#include "kernel/slb_utils.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"
#include "support/solids.h"
#include "support/vec_matchers.h"

namespace ZELMOUNIT017 {

// To the solver's own tolerance.
MATCHER_P(IsAt, expected, "") { return Vec(arg).IsCoincident(expected); }

class GraphTest : public KernelTest {
 protected:
  static constexpr int kSolverVersion = 530002;

  struct Change {
    int bits = 0;
    Xform motion;
    double first = 0.0;
    double second = 0.0;
  };

  template <typename Class>
  Class* Added(Class* node) {
    // Throws because gtest's fatal assertions need a void function, and this one returns the node
    // for chaining.
    if (!node || !node->AddToGaltor()) throw std::runtime_error("The solver refused a node.");
    return node;
  }

  template <typename Class>
  Class* Fixed(Class* node) {
    Added(node)->Fix(true);
    return node;
  }

  Geometry* NodeOf(Tag entity, const Xform* transform = nullptr) {
    return Added(Geometry::Create(dimSys, {entity}, transform,
                                  {.faceOrientation = true, .allowFrustumClasses = true}));
  }

  TypedBond* Join(DimSysDType type, const Bond::Geometries& geometries, double value = 0.0) {
    return Added(TypedBond::Create(dimSys, type, geometries, value));
  }

  Set* SetOf(const Bond::Geometries& members) {
    Set* set = Set::Create(dimSys, /*addNow=*/true);
    for (GeometryBase* member : members) set->AddGeometry(member);
    return set;
  }

  // The driver of a linear drag.
  Bond* DragAlong(Node* node, const Vec& direction) {
    DimSys::Bonds drivers;
    // Step changes one bond, so a drag that yields none or several is refused here.
    if (!dimSys->AddDesiredTranslation(node, direction, drivers) || drivers.size() != 1) {
      throw std::runtime_error("The drag has no single driver.");
    }
    return drivers.front();
  }

  void Solve() {
    // Undoes the last evaluation before making the next, on every solve.
    dimSys->UndoEvaluation(DimSysUndoModeLast);
    dimSys->Evaluate(/*drag=*/nullptr, /*reEvaluateAll=*/false);
  }

  void Step(Bond* driver, double by) {
    double value = 0.0;
    driver->GetValue(value);
    // Steps add up in the driver's value: from 0, steps of 2 and 3 leave 5.
    driver->SetValue(value + by);
    Solve();
  }

  Change ChangeOf(const Node* node) {
    Change change;
    TransformMatrix matrix;
    change.bits = dimSys->Transform(node, matrix, change.first, change.second);
    change.motion = Xform(matrix);
    return change;
  }

  // Leaves out any rotation, which only ChangeOf shows.
  Vec ShiftOf(const Node* node) { return ChangeOf(node).motion.translation; }

  // A quarter turn about z, and then up by 5.
  static Xform TurnedAndRaised() {
    Rot rotation;
    // Sine comes before cosine: 1 and 0 give 90 degrees, while 0 and 1 would give no turn.
    rotation.SetAxisSinCos(Dir::ZAxis(), 1.0, 0.0);
    return {rotation, {0, 0, 5}};
  }

  const SLBUtils utils;
  std::unique_ptr<DimSys> owner = DimSys::CreateDimSys3D(kSolverVersion);
  // Initialised from owner, so it must stay declared after it.
  DimSys* dimSys = owner.get();
};

}  // namespace ZELMOUNIT017
