// The layouts of a full pattern star, chosen by the kind of pattern, its directions, the stagger
// of its Y direction and the behaviour of its structure. Each makes the elements of the
// occurrences that take part, the pattern nodes, and the pattern constraints that keep the
// occurrences whole numbers of spacing steps apart.

#include "model/references/reference.h"
#include "model/structures/circular_pattern.h"
#include "model/structures/pattern.h"
#include "model/structures/rectangular_pattern.h"
#include "model/structures/user_defined_pattern.h"
#include "solver/constructions/entity_pattern_star.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"
#include "solver/graph/pattern_nodes.h"
#include "solver/graph/set.h"

namespace ZELMOUNIT017 {

namespace {

// Stands both for a star that has no centre yet and for a row, column or occurrence number that
// was not found; the layouts test for it before they measure anything from the centre.
constexpr int kNoOccurrence = -1;

using Actions = std::vector<EditFacePatternActionType>;

// A missing edit and an edit with an empty list for this direction both come back as null, so
// callers test one pointer to know whether occurrences were added or removed.
const Actions* ActionsOf(const PatternEditActions* actions, int direction) {
  return actions && !(*actions)[direction].empty() ? &(*actions)[direction] : nullptr;
}

// The steps from one old occurrence to another, counted over the edit between them.
int StepsBetween(int from, int to, const Actions* actions) {
  // Without an edit this is the plain difference, so 1 to 4 gives 3. With one, the list is walked
  // strictly between the two occurrences, from one entry past the first to one before the second,
  // and the count is corrected in place for what was added or removed there.
  int steps = to - from;
  if (actions) {
    EntityPatternStarBase::AdjustPatternMultiplierForAddRemoveActions(
        EntityPatternStarBase::ActionIndexOfOldOccurrence(from, *actions) + 1,
        EntityPatternStarBase::ActionIndexOfOldOccurrence(to, *actions) - 1, steps, *actions);
  }
  return steps;
}

// Whether an old row or column stays in the edited pattern.
bool IsKept(int old, const Actions* actions) {
  // No list means no edit, so everything stays. With a list, an old row or column that has no
  // entry in it counts as gone, just like one whose entry is some other action than keep.
  if (!actions) return true;
  const int index = EntityPatternStarBase::ActionIndexOfOldOccurrence(old, *actions);
  return index >= 0 && (*actions)[index] == EditFacePatternActionTypeKeep;
}

// The members are asked for unfiltered, and one non-null member is enough. An occurrence whose
// member list is empty or holds nothing but nulls counts as empty.
bool HoldsObjects(const Pattern& pattern, int occurrence) {
  StructureObject::Members members;
  return pattern.GetOccurrence(occurrence, members, /*filtered=*/false) &&
         std::any_of(members.begin(), members.end(), [](const Object* member) { return member; });
}

}  // namespace

// Picks one layout and leaves the star empty when none fits, as for a rectangular pattern with no
// direction at all. The edit actions reach only the linear, circular and unstaggered grid layouts;
// the staggered ones are built as if there were no edit.
EntityPatternStar::EntityPatternStar(Solver* solver, Pattern* pattern,
                                     const PatternEditActions* actions, StructureObject* parent)
    : EntityPatternStarBase(solver, pattern) {
  if (!pattern || pattern->GetOccurrenceCount() < 1) return;
  const auto* grid = dynamic_cast<const RectangularPattern*>(pattern);
  const bool hasX = grid && grid->GetXDirectionReference();
  const bool hasY = grid && grid->GetYDirectionReference();
  const bool circular = pattern->GetObjectType() == ObjectTypeCircularPattern;

  // Tested before the kind of pattern, because a parent pattern whose leaves change shape must
  // never get an ordinary layout. It returns even if no leaf layout applies, for example when the
  // Y direction is staggered.
  if (pattern->IsParentPattern() &&
      pattern->GetStructureObjectBehaviour().first == StructureObjectBehaviourTypeChangeLeafShape) {
    if (grid && grid->GetYStaggerType() == StaggerTypeNone && (hasX || hasY)) {
      BuildLeaves(/*circular=*/false);
    } else if (circular) {
      BuildLeaves(/*circular=*/true);
    }
    return;
  }
  if (pattern->GetObjectType() == ObjectTypeUserDefinedPattern) {
    // From here a rectangular pattern is sorted by its directions: exactly one gives the linear
    // layout, both give a grid chosen by the stagger.
    BuildUserDefined();
  } else if (grid && hasX != hasY) {
    BuildLinear(parent, actions);
  } else if (grid && hasX) {
    switch (grid->GetYStaggerType()) {
      case StaggerTypeNone:
        BuildGrid(actions, /*yConstraints=*/true, /*oddConstructions=*/false, parent);
        break;
      case StaggerTypeHalfOffset:
        BuildHalfOffset();
        break;
      case StaggerTypeDimensionedOffset:
        BuildDimensionedOffset(grid->GetYStaggerDimensionValue());
        break;
    }
  } else if (circular) {
    BuildCircular(actions);
  }
}

// The shifted elements are kept apart from those passed to StoreElement, so this class has to
// delete them itself.
EntityPatternStar::~EntityPatternStar() {
  for (auto& [occurrence, element] : staggeredElements_) delete element;
}

// True only for a pattern that is not itself a parent and has exactly one parent, whose behaviour
// is to change spacing at level 1. The linear, circular and leaf layouts use it to let missing
// occurrences take part after all.
bool EntityPatternStar::ParentChangesSpacing() const {
  if (pattern_->IsParentPattern()) return false;
  const std::vector<StructureObject*>& parents = pattern_->GetStructureObjectParents();
  if (parents.size() != 1 || !parents.front()) return false;
  const auto [behaviour, level] = parents.front()->GetStructureObjectBehaviour();
  return behaviour == StructureObjectBehaviourTypeChangeSpacing && level == 1;
}

// ---- One direction, and about an axis

void EntityPatternStar::BuildLinear(StructureObject* parent, const PatternEditActions* actions) {
  const auto* grid = static_cast<const RectangularPattern*>(pattern_);
  const int count = pattern_->GetOccurrenceCount();
  // A missing occurrence is normally left out. It takes part if the parent changes spacing, or if
  // this pattern's own spacing changes and it is the first or last. With five occurrences of which
  // 0 and 2 are missing, a change of spacing brings back 0 but not 2.
  const bool spacingChanges =
      pattern_->GetSpacingBehaviour(parent) == FacePatternSpacingBehaviourTypeChange;
  const bool parentChanges = ParentChangesSpacing();
  for (int occurrence = 0; occurrence < count; ++occurrence) {
    const bool end = occurrence == 0 || occurrence == count - 1;
    if (pattern_->IsOccurrenceMissing(occurrence) && !parentChanges && !(spacingChanges && end)) {
      continue;
    }
    // The first occurrence that takes part becomes the centre and gets no transform; it need not
    // be occurrence 0. Later ones are placed relative to it, so it must be settled before any
    // transform is asked for.
    if (centreOccurrence_ == kNoOccurrence) {
      centreOccurrence_ = occurrence;
      StoreElement(occurrence, MakeStarElement(occurrence, nullptr, false));
      continue;
    }
    const Xform transform = TransformBetween(centreOccurrence_, occurrence);
    StoreElement(occurrence, MakeStarElement(occurrence, &transform, false));
  }

  const bool alongX = grid->GetXDirectionReference() != nullptr;
  // A reference to the member, so that the assignment below fills xNode_ or yNode_ itself. The
  // constructor calls this layout only when exactly one of the two directions exists, so testing X
  // is enough to know which.
  PatternNode*& node = alongX ? xNode_ : yNode_;
  node = MakePatternNode(DimSysPatternTypeLinear,
                         alongX ? grid->GetXDirectionReference() : grid->GetYDirectionReference(),
                         alongX ? grid->GetXSpacing() : grid->GetYSpacing());
  // With a spacing that is not free there is nothing to solve for along the direction: its
  // geometry is fixed and no step constraints are made.
  if (!IsSpacingFree()) {
    FixDirectionGeometry(/*allDirections=*/false);
    return;
  }
  const Actions* list = ActionsOf(actions, alongX ? 0 : 1);
  for (const auto& [occurrence, element] : elements_) {
    // The centre is the lowest occurrence taken, so without an edit the counts are positive: with
    // the centre at 1, occurrence 4 is three steps away.
    if (occurrence == centreOccurrence_) continue;
    MakePatternConstraints(GetStarCentre(), element, node,
                           StepsBetween(centreOccurrence_, occurrence, list));
  }
}

void EntityPatternStar::BuildCircular(const PatternEditActions* actions) {
  const auto* circle = static_cast<const CircularPattern*>(pattern_);
  const int count = pattern_->GetOccurrenceCount();
  const bool parentChanges = ParentChangesSpacing();
  for (int occurrence = 0; occurrence < count; ++occurrence) {
    // Unlike the linear layout, a change in the pattern's own spacing does not bring back missing
    // ends here; only the parent's change of spacing does.
    if (pattern_->IsOccurrenceMissing(occurrence) && !parentChanges) continue;
    if (centreOccurrence_ == kNoOccurrence) {
      centreOccurrence_ = occurrence;
      StoreElement(occurrence, MakeStarElement(occurrence, nullptr, false));
      continue;
    }
    const Xform transform = TransformBetween(centreOccurrence_, occurrence);
    StoreElement(occurrence, MakeStarElement(occurrence, &transform, false));
  }
  // Without an axis the elements stay in the star, but there is no pattern node to count steps on
  // and so no constraint between them.
  if (!circle->GetAxisReference()) return;
  axisNode_ =
      MakePatternNode(DimSysPatternTypeCircular, circle->GetAxisReference(), circle->GetSpacing());
  if (!IsSpacingFree()) {
    FixDirectionGeometry(/*allDirections=*/false);
    return;
  }
  const Actions* list = ActionsOf(actions, 0);
  int last = centreOccurrence_;
  for (const auto& [occurrence, element] : elements_) {
    if (occurrence == centreOccurrence_) continue;
    // Counted from the centre back to the occurrence, so the steps are negative.
    int steps = centreOccurrence_ - occurrence;
    // The same correction as in StepsBetween, over the entries strictly between the two
    // occurrences, but applied to a count that is already negative. That is why the shared helper
    // is not called here.
    if (list) {
      AdjustPatternMultiplierForAddRemoveActions(
          ActionIndexOfOldOccurrence(centreOccurrence_, *list) + 1,
          ActionIndexOfOldOccurrence(occurrence, *list) - 1, steps, *list);
    }
    MakePatternConstraints(GetStarCentre(), element, axisNode_, steps);
    // Remembers the occurrence the loop visits last, from which the gap back to the centre is
    // closed below.
    last = occurrence;
  }
  // An open pattern has no gap to close, and a star with only its centre has no second element to
  // close it from.
  if (!circle->IsClosed() || last == centreOccurrence_) return;
  // The steps that finish the turn, with the same negative sign as above. With 6 occurrences,
  // centre 0 and last 5, this gives 5 - 0 - 6 = -1; added to the -5 from centre to last, it makes
  // -6, one full turn.
  int steps = last - centreOccurrence_ - count;
  if (list) {
    // The gap runs over the end of the action list, so it is corrected in two parts: from after
    // the last occurrence to the end of the list, then from the start of the list up to the entry
    // before the centre.
    AdjustPatternMultiplierForAddRemoveActions(ActionIndexOfOldOccurrence(last, *list) + 1,
                                               static_cast<int>(list->size()) - 1, steps, *list);
    AdjustPatternMultiplierForAddRemoveActions(
        0, ActionIndexOfOldOccurrence(centreOccurrence_, *list) - 1, steps, *list);
  }
  MakePatternConstraints(GetStarElement(last), GetStarCentre(), axisNode_, steps);
}

void EntityPatternStar::BuildUserDefined() {
  const auto* user = static_cast<const UserDefinedPattern*>(pattern_);
  // Occurrence 0 is the centre, and the others take their transforms straight from the pattern,
  // with a default Xform where it has none. There is no direction or spacing to count along, so no
  // pattern node or step constraint is made.
  centreOccurrence_ = 0;
  StoreElement(0, MakeStarElement(0, nullptr, false));
  for (int occurrence = 1; occurrence < pattern_->GetOccurrenceCount(); ++occurrence) {
    const Xform* transform = user->GetOccurrenceXform(occurrence);
    const Xform placed = transform ? *transform : Xform();
    StoreElement(occurrence, MakeStarElement(occurrence, &placed, false));
  }
}

// ---- Two directions

void EntityPatternStar::BuildGrid(const PatternEditActions* actions, bool yConstraints,
                                  bool oddConstructions, StructureObject*) {
  // Builds the elements, then the nodes, then the constraints, since the constraints look elements
  // up by occurrence number. The staggered layouts call it first and add their shifted elements on
  // top; yConstraints and oddConstructions are there for them.
  const auto* grid = static_cast<const RectangularPattern*>(pattern_);
  const Actions* xActions = ActionsOf(actions, 0);
  const Actions* yActions = ActionsOf(actions, 1);
  const int centreColumn = xActions ? FirstKeptIndex(*xActions) : 0;
  const int centreRow = yActions ? FirstKeptIndex(*yActions) : 0;
  // If the edit keeps no column or no row there is nothing to place from, and the star stays
  // empty. Callers that go on afterwards check elements_ for this.
  if (centreColumn == kNoOccurrence || centreRow == kNoOccurrence) return;
  centreOccurrence_ = grid->GetOccurrenceNum(centreColumn, centreRow);
  if (centreOccurrence_ == kNoOccurrence) return;

  // The centre first: every other element is placed from it.
  StoreElement(centreOccurrence_,
               MakeStarElement(centreOccurrence_, nullptr, oddConstructions && centreColumn % 2));
  for (int row = 0; row < grid->GetYCount(); ++row) {
    if (!IsKept(row, yActions)) continue;
    for (int column = 0; column < grid->GetXCount(); ++column) {
      if (!IsKept(column, xActions)) continue;
      const int occurrence = grid->GetOccurrenceNum(column, row);
      if (occurrence == centreOccurrence_) continue;
      const Xform transform = TransformBetween(centreOccurrence_, occurrence);
      StoreElement(occurrence,
                   MakeStarElement(occurrence, &transform, oddConstructions && column % 2));
    }
  }

  if (grid->GetXDirectionReference()) {
    xNode_ = MakePatternNode(DimSysPatternTypeLinear, grid->GetXDirectionReference(),
                             grid->GetXSpacing());
  }
  // The half offset layout passes false here because it makes its own Y node with half the
  // spacing; the full-spacing node must not be made as well.
  if (grid->GetYDirectionReference() && yConstraints) {
    yNode_ = MakePatternNode(DimSysPatternTypeLinear, grid->GetYDirectionReference(),
                             grid->GetYSpacing());
  }
  if (!IsSpacingFree()) {
    FixDirectionGeometry(/*allDirections=*/true);
    return;
  }
  // Rows are tied along X from their own element in the centre column, and only that column is
  // tied along Y. An unedited grid of 4 columns and 3 rows thus gets 3 * 3 + 2 = 11 ties, one for
  // each element but the centre. Elements that were not made are skipped.
  for (int row = centreRow; row < grid->GetYCount() && xNode_; ++row) {
    StarElement* start = GetStarElement(grid->GetOccurrenceNum(centreColumn, row));
    for (int column = centreColumn + 1; column < grid->GetXCount(); ++column) {
      StarElement* element = GetStarElement(grid->GetOccurrenceNum(column, row));
      if (start && element) {
        MakePatternConstraints(start, element, xNode_,
                               StepsBetween(centreColumn, column, xActions));
      }
    }
  }
  for (int row = centreRow + 1; row < grid->GetYCount() && yConstraints && yNode_; ++row) {
    if (StarElement* element = GetStarElement(grid->GetOccurrenceNum(centreColumn, row))) {
      MakePatternConstraints(GetStarCentre(), element, yNode_,
                             StepsBetween(centreRow, row, yActions));
    }
  }
}

// Odd columns are shifted along Y by a given value: the grid holds them as constructions, and a
// second, shifted element of each is tied to its grid element by one step of the stagger.
void EntityPatternStar::BuildDimensionedOffset(double staggerValue) {
  const auto* grid = static_cast<const RectangularPattern*>(pattern_);
  BuildGrid(nullptr, /*yConstraints=*/true, /*oddConstructions=*/true, nullptr);
  if (!grid->GetYDirectionReference() || elements_.empty()) return;
  staggerNode_ =
      MakePatternNode(DimSysPatternTypeLinear, grid->GetYDirectionReference(), staggerValue);
  // The stagger has a pattern node and a spacing of its own, separate from the Y spacing, although
  // both run along the same direction.
  if (staggerNode_) {
    staggerSpacing_ = PatternSpacing::Create(solver_->GetDimSys(), staggerNode_, staggerValue);
    if (staggerSpacing_) solver_->AddBondToGLR(staggerSpacing_);
  }
  Dir y;
  grid->GetYDir(y);
  staggerOffset_ = Vec(y) * staggerValue;
  for (int row = 0; row < grid->GetYCount(); ++row) {
    for (int column = 1; column < grid->GetXCount(); column += 2) {
      const int occurrence = grid->GetOccurrenceNum(column, row);
      // Measured from occurrence 0, which fits the centre because the grid was built without
      // actions and so starts at column 0, row 0. The stagger is then added to the translation: a
      // value of 3 along Y turns a placement of (10, 20) into (10, 23).
      Xform transform = TransformBetween(0, occurrence);
      transform.translation = transform.translation + staggerOffset_;
      StarElement* shifted = MakeStarElement(occurrence, &transform, false);
      // The grid element already holds this occurrence number in elements_, so the shifted one
      // goes in a map of its own under the same number.
      staggeredElements_[occurrence] = shifted;
      MakePatternConstraints(GetStarElement(occurrence), shifted, staggerNode_, 1);
    }
  }
}

// Odd columns sit half a Y spacing up: the Y node holds half the spacing, and every element of
// the shifted columns counts its steps from the anchor, column 1 of row 0.
void EntityPatternStar::BuildHalfOffset() {
  const auto* grid = static_cast<const RectangularPattern*>(pattern_);
  BuildGrid(nullptr, /*yConstraints=*/false, /*oddConstructions=*/true, nullptr);
  if (elements_.empty()) return;
  // Takes the place BuildGrid left free. Halving the spacing lets both the grid rows and the
  // shifted rows lie a whole number of steps from the anchor.
  if (grid->GetYDirectionReference()) {
    yNode_ = MakePatternNode(DimSysPatternTypeLinear, grid->GetYDirectionReference(),
                             grid->GetYSpacing() / 2.0);
  }
  Dir y;
  grid->GetYDir(y);
  staggerOffset_ = Vec(y) * (grid->GetYSpacing() / 2.0);
  StarElement* anchor = GetStarElement(grid->GetOccurrenceNum(1, 0));
  for (int row = 0; row < grid->GetYCount(); ++row) {
    // Grid elements of column 1 are a full Y spacing apart, which is two steps of the halved node:
    // with a spacing of 10, row 2 lies 20 up, or 4 steps of 5.
    if (row > 0) {
      MakePatternConstraints(anchor, GetStarElement(grid->GetOccurrenceNum(1, row)), yNode_,
                             2 * row);
    }
    StarElement* previous = nullptr;
    StarElement* first = nullptr;
    for (int column = 1; column < grid->GetXCount(); column += 2) {
      const int occurrence = grid->GetOccurrenceNum(column, row);
      Xform transform = TransformBetween(0, occurrence);
      transform.translation = transform.translation + staggerOffset_;
      StarElement* shifted = MakeStarElement(occurrence, &transform, false);
      staggeredElements_[occurrence] = shifted;
      // Neighbouring shifted elements of a row are two columns apart, hence two X steps.
      if (previous) MakePatternConstraints(previous, shifted, xNode_, 2);
      if (!first) first = shifted;
      previous = shifted;
    }
    // Only the first shifted element of a row is tied along Y; the rest follow through the X ties.
    // With a spacing of 10, row 2 is shifted to 25 above the anchor, which is 2 * 2 + 1 = 5 steps
    // of 5.
    if (first) MakePatternConstraints(anchor, first, yNode_, 2 * row + 1);
  }
  halfOffset_ = true;
}

// ---- Patterns of patterns

// Every leaf occurrence is an element of its own, placed through its parent and child occurrence;
// the directions are fixed, so the leaves keep their places while their shapes change.
void EntityPatternStar::BuildLeaves(bool circular) {
  const Pattern* firstChild = pattern_->GetFirstNonMissingChildPattern();
  if (!firstChild) return;
  // The first child that is not missing sets the count used to number leaves throughout, so leaf
  // numbers depend on it and not on the child at hand.
  const int childCount = firstChild->GetOccurrenceCount();
  leafChildCount_ = childCount;
  const int count = pattern_->GetOccurrenceCount();
  const bool parentChanges = ParentChangesSpacing();
  std::vector<int> centrePath;
  for (int outer = 0; outer < count; ++outer) {
    // Only circular patterns test for a missing outer occurrence here, and even then the first and
    // last take part if the parent changes spacing.
    if (circular && pattern_->IsOccurrenceMissing(outer) &&
        !(parentChanges && (outer == 0 || outer == count - 1))) {
      continue;
    }
    StructureObject::Members members;
    pattern_->GetOccurrence(outer, members, /*filtered=*/false);
    // An outer occurrence takes part only if it holds exactly one member and that member is a
    // pattern.
    const Pattern* child = members.size() == 1 ? dynamic_cast<const Pattern*>(members[0]) : nullptr;
    if (!child) continue;
    for (int inner = 0; inner < child->GetOccurrenceCount(); ++inner) {
      if (!HoldsObjects(*child, inner)) continue;
      // Outer and inner occurrence packed into one number: with 4 leaves to a child, outer 2 and
      // inner 3 give 2 * 4 + 3 = 11.
      const int leaf = outer * childCount + inner;
      // The first leaf that holds objects becomes the centre. Its path is kept because later
      // transforms are measured between pairs of outer and inner occurrences, not between leaf
      // numbers.
      if (centrePath.empty()) {
        centrePath = {outer, inner};
        centreOccurrence_ = leaf;
        StoreElement(leaf, MakeStarElement(leaf, nullptr, false));
        continue;
      }
      Xform transform;
      pattern_->GetTransformBetweenOccurrencePaths(centrePath, {outer, inner}, transform);
      StoreElement(leaf, MakeStarElement(leaf, &transform, false));
    }
  }
  for (Reference* reference : GetDirectionReferences()) {
    if (const auto* grid = dynamic_cast<const RectangularPattern*>(pattern_)) {
      const bool isX = reference == grid->GetXDirectionReference();
      (isX ? xNode_ : yNode_) = MakePatternNode(DimSysPatternTypeLinear, reference,
                                                isX ? grid->GetXSpacing() : grid->GetYSpacing());
    } else if (const auto* circle = dynamic_cast<const CircularPattern*>(pattern_)) {
      axisNode_ = MakePatternNode(DimSysPatternTypeCircular, reference, circle->GetSpacing());
    }
  }
  FixDirectionGeometry(/*allDirections=*/true);
}

EntityPatternStar::EntityPatternStar(Solver* solver, Pattern* pattern, int centreOccurrence,
                                     EntityPatternStarBase* centreChildStar)
    : EntityPatternStarBase(solver, pattern) {
  // Builds the star of a parent pattern around a centre occurrence chosen by the caller, whose
  // child pattern already has a star. The other child patterns get no stars here; their faces are
  // tied to the elements of that centre child star.
  if (!pattern || !centreChildStar) return;
  centreOccurrence_ = centreOccurrence;
  StoreElement(centreOccurrence, MakeStarElement(centreOccurrence, nullptr, false));
  for (int occurrence = 0; occurrence < pattern->GetOccurrenceCount(); ++occurrence) {
    if (occurrence == centreOccurrence || !HoldsObjects(*pattern, occurrence)) continue;
    const Xform transform = TransformBetween(centreOccurrence, occurrence);
    StarElement* element = MakeStarElement(occurrence, &transform, false);
    // Must come before the direction ties, which look the element up in this star by its
    // occurrence number and do nothing if it is not there.
    StoreElement(occurrence, element);
    CreateRTConstraintsToCentreChildDirections(centreChildStar->GetPattern(), occurrence);
    Pattern* child = pattern->GetChildPatternAt(occurrence);
    for (int inner = 0; child && inner < child->GetOccurrenceCount(); ++inner) {
      std::vector<Reference*> faces;
      if (child->IsOccurrenceMissing(inner) ||
          !child->GetFilteredFacesFromOccurrence(inner, faces) || faces.empty()) {
        continue;
      }
      // The faces of one child occurrence are made into a rigid group. Its body level set is tied
      // to the centre child star's element with the same inner number and to this star's element
      // for the outer occurrence, so inner numbers have to correspond between children.
      RigidGroup* group = solver_->MakeRigidGroupWithEdgeVertices(faces);
      Set* set = group ? group->GetBodyLevelSet(nullptr) : nullptr;
      StarElement* childElement = centreChildStar->GetStarElement(inner);
      if (set && childElement) {
        StarElement::DefineRTConstraintsFromCentreChildPatternStarToRigidSetOnParentPatternStar(
            childElement, element, set);
      }
    }
  }
  FixDirectionGeometry(/*allDirections=*/true);
}

void EntityPatternStar::CreateRTConstraintsToCentreChildDirections(Pattern* centreChild,
                                                                   int occurrence) {
  // When leaf shapes may change, the child directions are left untied to those of the centre
  // child.
  if (!centreChild || pattern_->GetStructureObjectBehaviour().first ==
                          StructureObjectBehaviourTypeChangeLeafShape) {
    return;
  }
  Pattern* child = pattern_->GetChildPatternAt(occurrence);
  StarElement* element = GetStarElement(occurrence);
  if (!child || !element) return;
  const auto tie = [&](Reference* centreDirection, Reference* direction) {
    // The centre direction is only looked up, so a direction the solver does not already hold
    // gives no tie, while the child's own direction is made if need be.
    GeometryBase* centre = centreDirection ? solver_->FindGeometry(centreDirection) : nullptr;
    GeometryBase* own = direction ? solver_->GetOrMakeGeometry(direction) : nullptr;
    if (centre && own) element->ConstrainToCentreGeometry(centre, own);
  };
  const auto* centreGrid = dynamic_cast<const RectangularPattern*>(centreChild);
  const auto* grid = dynamic_cast<const RectangularPattern*>(child);
  // Directions are tied only between patterns of the same kind: axis to axis for two circular
  // ones, Y to Y and X to X for two rectangular ones. A mixed pair gets nothing.
  if (!centreGrid) {
    const auto* centreCircle = dynamic_cast<const CircularPattern*>(centreChild);
    const auto* circle = dynamic_cast<const CircularPattern*>(child);
    if (centreCircle && circle) tie(centreCircle->GetAxisReference(), circle->GetAxisReference());
    return;
  }
  if (!grid) return;
  tie(centreGrid->GetYDirectionReference(), grid->GetYDirectionReference());
  tie(centreGrid->GetXDirectionReference(), grid->GetXDirectionReference());
}

}  // namespace ZELMOUNIT017
