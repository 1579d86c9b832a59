// A star element: its frame, its main set, and the RT constraints that tie its geometry to the
// centre's through its RT node.

#include "model/structures/pattern.h"
#include "solver/constructions/solver_construction.h"
#include "solver/core/solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/pattern_nodes.h"
#include "solver/graph/set.h"

namespace ZELMOUNIT017 {

namespace {

// A new line of the element's frame, known to the solver and used by the element.
GLine* MakeFrameLine(StarElement* element, const Vec& origin, const Dir& direction) {
  GLine* line = GLine::Create(element->GetSolver()->GetDimSys(), origin, direction);
  line->AddUserPointer(element);
  line->AddToGaltor();
  return line;
}

}  // namespace

StarElement::StarElement(Star* star, const Xform* transform, RTNode* rtNode, Set* mainSet,
                         Instance* instance, Pattern* pattern, int occurrence)
    : SolverConstruction(star->GetSolver()),
      star_(star),
      instance_(instance),
      pattern_(pattern),
      occurrence_(occurrence) {
  Vec origin(0, 0, 0);
  Dir xDirection(1, 0, 0);
  Dir yDirection(0, 1, 0);
  if (transform) {
    origin = transform->TransformedPoint(origin);
    xDirection = transform->TransformDirection(xDirection);
    yDirection = transform->TransformDirection(yDirection);
  }
  lineX_ = MakeFrameLine(this, origin, xDirection);
  lineY_ = MakeFrameLine(this, origin, yDirection);

  Set* set = mainSet ? mainSet : Set::Create(solver_->GetDimSys(), /*addNow=*/true);
  set->AddGeometry(lineX_);
  set->AddGeometry(lineY_);
  set->Fix(true);

  if (!transform) return;  // The centre.

  rtNode_ = rtNode ? rtNode : RTNode::Create(solver_->GetDimSys(), *transform);
  rtNode_->AddUserPointer(this);
  rtNode_->AddToGaltor();

  // An occurrence that does not move as one piece keeps its placement.
  if (pattern_ && !pattern_->GetRigidOccurrences()) {
    rtNode_->Fix(true);
    return;
  }
  const StarElement* centre = star_->GetStarCentre();
  MakeRTConstraint(centre->lineX_, lineX_, /*rigid=*/true);
  MakeRTConstraint(centre->lineY_, lineY_, /*rigid=*/true);
}

StarElement::StarElement(Star* star, const Xform* transform, GLine* lineX, GLine* lineY)
    : SolverConstruction(star->GetSolver()), star_(star), lineX_(lineX), lineY_(lineY) {
  if (!transform) return;
  rtNode_ = RTNode::Create(solver_->GetDimSys(), *transform);
  rtNode_->AddUserPointer(this);
  rtNode_->AddToGaltor();
  const StarElement* centre = star_->GetStarCentre();
  MakeRTConstraint(centre->lineX_, lineX_, /*rigid=*/true);
  MakeRTConstraint(centre->lineY_, lineY_, /*rigid=*/true);
}

StarElement::~StarElement() = default;

void StarElement::AddGeometry(GeometryBase* geometry, ReferenceBehaviour behaviour,
                              GeometryBase* centreGeometry) {
  const bool positioning = behaviour == ReferenceBehaviourPositioning;
  if (positioning) {
    solver_->UnionGeometryWithSet(GetMainSet(), geometry);
    if (star_->GetStarCentre() != this) MakePositioning();
  }
  if (centreGeometry) MakeRTConstraint(centreGeometry, geometry, positioning);
}

void StarElement::MakeRTConstraint(GeometryBase* centreGeometry, GeometryBase* elementGeometry,
                                   bool rigid) {
  const Bond::Geometries geometries = {centreGeometry, elementGeometry};
  RTConstraint* bond = RTConstraint::Create(solver_->GetDimSys(), rtNode_, geometries, rigid);
  solver_->AddBondToGLR(bond);
  rtCons_.push_back(bond);
}

void StarElement::ConstrainToCentreGeometry(GeometryBase* centreGeometry,
                                            GeometryBase* elementGeometry) {
  if (centreGeometry != elementGeometry) {
    MakeRTConstraint(centreGeometry, elementGeometry, /*rigid=*/false);
  }
}

void StarElement::ConstrainLinePairs(const LinePair& centreLines, const LinePair& elementLines) {
  MakeRTConstraint(centreLines.first, elementLines.first, /*rigid=*/false);
  MakeRTConstraint(centreLines.second, elementLines.second, /*rigid=*/false);
}

void StarElement::MakePositioning() {
  if (Set* set = GetMainSet()) set->Fix(false);
  if (!rtNode_) return;
  // Every user of an RT node is an element of a star that shares it.
  for (DimSysGNodeUser* user : rtNode_->GetUsers()) {
    if (user == this) continue;
    if (Set* set = static_cast<StarElement*>(user)->GetMainSet()) set->Fix(false);
  }
  solver_->AddToQZHEmulator(rtNode_);
}

Set* StarElement::GetMainSet() const { return lineX_ ? lineX_->GetSet() : nullptr; }

bool StarElement::AddSupports(GNode*) {
  if (instance_) return solver_->AddSupportsFromInstance(instance_);
  if (pattern_) return solver_->AddSupportsFromPatternOccurrence(pattern_, occurrence_);
  return true;
}

bool StarElement::AddRTNodeSupports() {
  return !instance_ || solver_->AddSupportsFromInstance(instance_);
}

bool StarElement::ConstrainSectionPlaneConstruction(GeometryBase* construction,
                                                    GeometryBase* plane) {
  if (star_->GetStarCentre() == this) return false;
  MakeRTConstraint(construction, plane, /*rigid=*/false);
  return true;
}

}  // namespace ZELMOUNIT017
