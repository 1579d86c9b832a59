#pragma once

// The base of everything that the solver builds for one model structure, and the star: the pattern
// for a structure that exists several times under rigid transforms (the instances of a part, the
// occurrences of a pattern, the positions of a contour flange, a plate in flattened space).
//
// A construction registers itself as a user of the nodes it makes; configure then asks it, through
// the dimension-system extension, for the supports and direct conditions of those nodes. The solver
// owns every construction and star and destroys them with itself; nodes, sets and bonds belong to
// the dimension system, and no construction frees one.

#include <list>
#include <utility>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "foundation/xform.h"
#include "solver/graph/node.h"

namespace ZELMOUNIT017 {

class Bond;
class GLine;
class GeometryBase;
class Instance;
class Pattern;
class RTConstraint;
class RTNode;
class Set;
class Solver;
class Star;

class SolverConstruction : public DimSysGNodeUser {
 public:
  explicit SolverConstruction(Solver* solver) : solver_(solver) {}
  ~SolverConstruction() override = default;
  SolverConstruction(const SolverConstruction&) = delete;
  SolverConstruction& operator=(const SolverConstruction&) = delete;

  Solver* GetSolver() const { return solver_; }

 protected:
  Solver* solver_;
};

// One placed copy of a star's structure, or its centre. A non-centre element owns an RT node that
// maps the centre's frame onto the copy's, and ties pairs of geometry through RT constraints on it.
// Every element carries two orientation lines in a rigid set of its own, its main set, which stays
// fixed until positioning geometry arrives or MakePositioning frees it.
class StarElement : public SolverConstruction {
 public:
  using LinePair = std::pair<GLine*, GLine*>;

  // No transform makes a centre, without RT node. A null RT node makes a new one from the
  // transform; a given one is shared. A null main set makes a new set.
  StarElement(Star* star, const Xform* transform, RTNode* rtNode, Set* mainSet, Instance* instance,
              Pattern* pattern, int occurrence);
  // On lines that the caller made: no instance, no pattern and no main set of its own. With a
  // transform the lines are tied rigidly to the centre's.
  StarElement(Star* star, const Xform* transform, GLine* lineX, GLine* lineY);
  ~StarElement() override;

  // Supports come from the instance or the pattern occurrence the element stands for.
  bool AddSupports(GNode* node) override;
  bool AddDirectConditions(GNode*) override { return true; }
  // What the dimension-system extension asks of the users of an RT node.
  bool AddRTNodeSupports();

  // Positioning geometry joins the main set; either kind is tied to its centre image, rigidly
  // exactly when it is positioning.
  void AddGeometry(GeometryBase* geometry, ReferenceBehaviour behaviour,
                   GeometryBase* centreGeometry);
  void MakeRTConstraint(GeometryBase* centreGeometry, GeometryBase* elementGeometry, bool rigid);
  // Non-rigid, unless both are one node.
  void ConstrainToCentreGeometry(GeometryBase* centreGeometry, GeometryBase* elementGeometry);
  void ConstrainLinePairs(const LinePair& centreLines, const LinePair& elementLines);
  // Frees the main set, and those of every element that shares the RT node.
  void MakePositioning();

  Set* GetMainSet() const;
  RTConstraint* GetRTCon(const RefDefPair& pair) const;
  // Two more lines through the element's frame, in no set yet.
  LinePair MakeAdditionalOrientationLines();
  // Lines made elsewhere that stand for the element's frame in another rigid set.
  void AddAdditionalOrientationLines(const LinePair& lines) { additionalLines_.push_back(lines); }
  // Pairs of lines in the two sets that the element's RT node ties together: the centre's in
  // `centreSet`, this element's in `elementSet`. Reuses pairs that exist.
  void GetOrMakeOrientationLinesInSets(Set* centreSet, Set* elementSet, LinePair* centreLines,
                                       LinePair* elementLines);
  // The centre answers false and makes nothing.
  bool ConstrainSectionPlaneConstruction(GeometryBase* construction, GeometryBase* plane);
  static void DefineRTConstraintsFromCentreChildPatternStarToRigidSetOnParentPatternStar(
      StarElement* childElement, StarElement* parentElement, Set* set);

  Star* GetStar() const { return star_; }
  RTNode* GetRTNode() const { return rtNode_; }
  GLine* GetOrientationLineX() const { return lineX_; }
  GLine* GetOrientationLineY() const { return lineY_; }
  const std::list<Bond*>& GetRTCons() const { return rtCons_; }
  const std::list<LinePair>& GetAdditionalOrientationLines() const { return additionalLines_; }
  int GetPatternOccurence() const { return occurrence_; }
  Pattern* GetPattern() const { return pattern_; }
  Instance* TestGetInstance() const { return instance_; }
  bool IsConstruction() const { return isConstruction_; }
  void SetIsConstruction(bool construction) { isConstruction_ = construction; }

 private:
  Star* star_;
  Instance* instance_ = nullptr;
  Pattern* pattern_ = nullptr;
  int occurrence_ = -1;
  RTNode* rtNode_ = nullptr;
  std::list<Bond*> rtCons_;
  GLine* lineX_ = nullptr;
  GLine* lineY_ = nullptr;
  std::list<LinePair> additionalLines_;
  bool isConstruction_ = false;
};

// A centre element and the elements placed from it. Not itself a construction.
class Star {
 public:
  explicit Star(Solver* solver) : solver_(solver) {}
  virtual ~Star() = default;
  Star(const Star&) = delete;
  Star& operator=(const Star&) = delete;

  virtual StarElement* GetStarCentre() const = 0;
  Solver* GetSolver() const { return solver_; }

 protected:
  Solver* solver_;
};

}  // namespace ZELMOUNIT017
