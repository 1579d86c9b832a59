// The orientation lines of a star element beyond its own pair, which stand for it in rigid sets
// other than its main set, and the lookup of its RT constraints by entity.

#include <algorithm>

#include "solver/constructions/solver_construction.h"
#include "solver/core/solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/geometry.h"
#include "solver/graph/pattern_nodes.h"
#include "solver/graph/set.h"

namespace ZELMOUNIT017 {

namespace {

bool LiesIn(const GLine* line, const Set* set) { return line && line->GetSet() == set; }

// A line through the same place as `line`, in model space.
GLine* CopyLine(Solver* solver, const GLine* line) {
  Vec location;
  Dir direction;
  line->GetLocation(location, /*inModelSpace=*/true);
  line->GetDirection(direction, /*inModelSpace=*/true);
  GLine* copy = GLine::Create(solver->GetDimSys(), location, direction);
  copy->AddToGaltor();
  return copy;
}

}  // namespace

RTConstraint* StarElement::GetRTCon(const RefDefPair& pair) const {
  for (Bond* bond : rtCons_) {
    if (bond->GetGeoms().size() != 2) continue;
    for (GeometryBase* geometry : bond->GetGeoms()) {
      const auto* entity = dynamic_cast<const Geometry*>(geometry);
      if (entity && entity->GetRefDefPair() == pair) return static_cast<RTConstraint*>(bond);
    }
  }
  return nullptr;
}

StarElement::LinePair StarElement::MakeAdditionalOrientationLines() {
  const LinePair lines = {CopyLine(solver_, lineX_), CopyLine(solver_, lineY_)};
  additionalLines_.push_back(lines);
  return lines;
}

void StarElement::GetOrMakeOrientationLinesInSets(Set* centreSet, Set* elementSet,
                                                  LinePair* centreLines, LinePair* elementLines) {
  StarElement* centre = star_->GetStarCentre();
  LinePair centrePair;
  bool centrePairExisted = true;
  if (centre->GetMainSet() == centreSet) {
    centrePair = {centre->lineX_, centre->lineY_};
  } else {
    const auto& pairs = centre->additionalLines_;
    const auto found = std::find_if(pairs.begin(), pairs.end(), [&](const LinePair& pair) {
      return LiesIn(pair.first, centreSet);
    });
    if (found != pairs.end()) {
      centrePair = *found;
    } else {
      centrePair = centre->MakeAdditionalOrientationLines();
      centreSet->AddGeometry(centrePair.first);
      centreSet->AddGeometry(centrePair.second);
      centrePairExisted = false;
    }
  }
  if (centreLines) *centreLines = centrePair;
  if (!elementSet || elementSet == centreSet) return;

  // A pair of this element's that is in the set and tied to the centre's pair already.
  const auto tiedToCentre = [&](const LinePair& pair) {
    if (!LiesIn(pair.first, elementSet)) return false;
    return std::any_of(rtCons_.begin(), rtCons_.end(), [&](const Bond* bond) {
      return bond->GetGeom(0) == centrePair.first && bond->GetGeom(1) == pair.first;
    });
  };
  LinePair elementPair = {nullptr, nullptr};
  if (centrePairExisted) {
    if (tiedToCentre({lineX_, lineY_})) {
      elementPair = {lineX_, lineY_};
    } else {
      const auto found =
          std::find_if(additionalLines_.begin(), additionalLines_.end(), tiedToCentre);
      if (found != additionalLines_.end()) elementPair = *found;
    }
  }
  if (!elementPair.first) {
    elementPair = MakeAdditionalOrientationLines();
    elementSet->AddGeometry(elementPair.first);
    elementSet->AddGeometry(elementPair.second);
    ConstrainLinePairs(centrePair, elementPair);
  }
  if (elementLines) *elementLines = elementPair;
}

void StarElement::DefineRTConstraintsFromCentreChildPatternStarToRigidSetOnParentPatternStar(
    StarElement* childElement, StarElement* parentElement, Set* set) {
  const Xform& transform = parentElement->rtNode_->GetInitialXform();
  const bool inSet = childElement->lineX_ && childElement->lineX_->GetSet();
  const GLine* childX = inSet ? childElement->lineX_ : nullptr;
  const GLine* childY = inSet ? childElement->lineY_ : nullptr;
  LinePair lines = {nullptr, nullptr};
  set->MakeOrientationLinesFromGeoms(childX, childY, transform, lines);
  parentElement->additionalLines_.push_back(lines);
  parentElement->MakeRTConstraint(childElement->lineX_, lines.first, /*rigid=*/false);
  parentElement->MakeRTConstraint(childElement->lineY_, lines.second, /*rigid=*/false);
}

}  // namespace ZELMOUNIT017
