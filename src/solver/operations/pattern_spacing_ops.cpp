/*
 * Moves a pattern's spacing to a requested value through the solver, either one direction at a
 * time or as part of an edit of the whole pattern. The requested values wait in newValues_.
 * AddSolverData obtains the matching dimensions from the solver, SetupForSolve writes the values
 * into them, and SolveSystem then runs. A slot left null stands for a direction without a
 * dimension, and the later steps test for it. The whole edit keeps its requested spacings apart
 * and copies them in before each solve, because a reset reloads newValues_ from the pattern.
 */
#include "solver/operations/pattern_spacing_ops.h"

#include "configure/framework/configure_options.h"
#include "model/structures/circular_pattern.h"
#include "model/structures/pattern_position.h"
#include "model/structures/rectangular_pattern.h"
#include "session/interaction.h"
#include "solver/constructions/entity_pattern_star.h"
#include "solver/core/solver.h"
#include "solver/graph/pattern_nodes.h"

namespace ZELMOUNIT017 {
namespace {

constexpr int kX = 0;  // Also the circular spacing.
constexpr int kY = 1;

bool MakesX(PatternSpacingKind kind) {
  return kind == PatternSpacingKind::kRectangularX || kind == PatternSpacingKind::kRectangularXY;
}

bool MakesY(PatternSpacingKind kind) {
  return kind == PatternSpacingKind::kRectangularY || kind == PatternSpacingKind::kRectangularXY;
}

// The index of the one value that a spacing drag steps; -1 for the kinds of a pattern edit.
int SteppedIndex(PatternSpacingKind kind) {
  switch (kind) {
    case PatternSpacingKind::kRectangularX:
    case PatternSpacingKind::kCircular:
      return kX;
    case PatternSpacingKind::kRectangularY:
      return kY;
    // kRectangularXY has two values and kClosedCircular makes no dimension, so neither has a
    // single value to step.
    default:
      return -1;
  }
}

}  // namespace

// A null value starts from the pattern's own spacing. A value passed with a kind that SteppedIndex
// rejects is not stored, and both entries stay 0 until ReadCurrentSpacing or a subclass fills
// them.
SolverEditPatternSpacing::SolverEditPatternSpacing(Interaction* interaction, Pattern* pattern,
                                                   PatternSpacingKind kind, const double* value)
    : SolverEvaluate(interaction), pattern_(pattern), kind_(kind) {
  if (!value) {
    ReadCurrentSpacing();
  } else if (const int index = SteppedIndex(kind); index >= 0) {
    newValues_[index] = *value;
  }
}

SolverEditPatternSpacing::~SolverEditPatternSpacing() = default;

std::unique_ptr<SolverEditPatternSpacing>
SolverEditPatternSpacing::CreateSolverEditRectangularPatternXSpacing(Interaction* interaction,
                                                                     RectangularPattern* pattern,
                                                                     const double* spacing) {
  return std::make_unique<SolverEditPatternSpacing>(interaction, pattern,
                                                    PatternSpacingKind::kRectangularX, spacing);
}

std::unique_ptr<SolverEditPatternSpacing>
SolverEditPatternSpacing::CreateSolverEditRectangularPatternYSpacing(Interaction* interaction,
                                                                     RectangularPattern* pattern,
                                                                     const double* spacing) {
  return std::make_unique<SolverEditPatternSpacing>(interaction, pattern,
                                                    PatternSpacingKind::kRectangularY, spacing);
}

std::unique_ptr<SolverEditPatternSpacing>
SolverEditPatternSpacing::CreateSolverEditCircularPatternSpacing(Interaction* interaction,
                                                                 CircularPattern* pattern,
                                                                 const double* spacing) {
  return std::make_unique<SolverEditPatternSpacing>(interaction, pattern,
                                                    PatternSpacingKind::kCircular, spacing);
}

// Fills only the entries that belong to the kind: kRectangularY writes index 1 and leaves index 0
// alone. If the pattern's class does not match the kind, nothing is written and the earlier values
// remain.
void SolverEditPatternSpacing::ReadCurrentSpacing() {
  if (const auto* rectangular = dynamic_cast<const RectangularPattern*>(pattern_)) {
    if (MakesX(kind_)) newValues_[kX] = rectangular->GetXSpacing();
    if (MakesY(kind_)) newValues_[kY] = rectangular->GetYSpacing();
  } else if (const auto* circular = dynamic_cast<const CircularPattern*>(pattern_)) {
    if (kind_ == PatternSpacingKind::kCircular || kind_ == PatternSpacingKind::kClosedCircular) {
      newValues_[kX] = circular->GetSpacing();
    }
  }
}

// Missing configure options count as not automatic, so the behaviours already on the pattern are
// then left alone.
bool SolverEditPatternSpacing::IsPatternBehaviourAutomatic() const {
  const ConfigureOptions* options = interaction_->GetConfigureOptions();
  return options && options->GetPatternBehaviourType() == PatternBehaviourTypeAutomatic;
}

// Leaves the slots null when the pattern's class does not fit the kind, and for kClosedCircular,
// which falls past the first branch and returns at the test for X and Y. SolveSystem later reads
// those null slots to decide whether there is anything to solve.
void SolverEditPatternSpacing::AddSolverData(Solver* solver, bool) {
  if (kind_ == PatternSpacingKind::kCircular) {
    if (!dynamic_cast<CircularPattern*>(pattern_)) return;
    if (IsPatternBehaviourAutomatic()) {
      SetChangeSpacingBehaviour(pattern_, StructureObjectBehaviourTypeChangeSpacing);
    }
    spacingDims_[kX] = solver->SetPatternAxisSpacing(pattern_, newValues_[kX], false);
    return;
  }
  if (!MakesX(kind_) && !MakesY(kind_)) return;
  auto* rectangular = dynamic_cast<RectangularPattern*>(pattern_);
  if (!rectangular) return;
  if (IsPatternBehaviourAutomatic()) {
    rectangular->SetSpacingBehaviour(FacePatternSpacingBehaviourTypeChange);
    SetChangeSpacingBehaviour(pattern_, StructureObjectBehaviourTypeChangeSpacing);
  }
  if (MakesX(kind_)) spacingDims_[kX] = solver->SetPatternXSpacing(pattern_, newValues_[kX], false);
  if (MakesY(kind_)) spacingDims_[kY] = solver->SetPatternYSpacing(pattern_, newValues_[kY], false);
}

// A pattern with a single parent pattern shares the behaviour with that parent. A pattern that has
// parents but no single parent pattern, and is not a structure object member, is left unchanged.
void SolverEditPatternSpacing::SetChangeSpacingBehaviour(Pattern* pattern,
                                                         StructureObjectBehaviourType behaviour) {
  Pattern* parent = nullptr;
  if (!pattern->GetStructureObjectParents().empty() &&
      PatternPosition::GetSingleParentPatternOfChild(pattern, &parent) && parent) {
    parent->SetStructureObjectBehaviourType(behaviour, 1);
    pattern->SetStructureObjectBehaviourType(behaviour, 1);
  }
  // Runs after the parent step, so a member with a single parent pattern is set twice, with 1 and
  // then with 2. The else branch serves a pattern without parents, which the first step passed
  // over.
  if (pattern->GetMemberObjectType() == MemberObjectType::kStructureObjectMember) {
    pattern->SetStructureObjectBehaviourType(behaviour, 2);
  } else if (pattern->GetStructureObjectParents().empty()) {
    pattern->SetStructureObjectBehaviourType(behaviour, 1);
  }
}

// Empties blendFaces but only adds to nonBlendFaces, so what the caller already gathered there is
// kept.
void SolverEditPatternSpacing::GetBlendData(TagSet& blendFaces, TagSet& nonBlendFaces) {
  blendFaces.clear();
  Tags faces;
  GetNonBlendFaces(faces);
  nonBlendFaces.insert(faces.begin(), faces.end());
}

// Adds the pattern's faces only when its occurrences are rigid; otherwise pairs is returned as it
// came.
void SolverEditPatternSpacing::GetRDPsWithOperationRigidity(PairSet& pairs) {
  if (!pattern_->GetRigidOccurrences()) return;
  std::vector<std::pair<RefDefPair, ReferenceBehaviour>> faces;
  pattern_->GetFilteredFaces(faces);
  for (const auto& [pair, behaviour] : faces) pairs.insert(pair);
}

// Needs the dimensions from AddSolverData. They take their values first and the relations follow.
// X and circular spacings are written as they are, while Y goes through the star if there is one:
// a Y spacing of 10 under a half offset is written as 5.
void SolverEditPatternSpacing::SetupForSolve(Solver* solver) {
  if (spacingDims_[kX]) spacingDims_[kX]->SetValue(newValues_[kX]);
  if (spacingDims_[kY]) {
    // The bond holds what the star's Y node stands for: half the spacing under a half offset.
    const EntityPatternStarBase* star = solver->GetEntityPatternStar(pattern_);
    spacingDims_[kY]->SetValue(star ? star->YNodeValueForSpacing(newValues_[kY]) : newValues_[kY]);
  }
  // A closed circular pattern has no dimension but is still solved, so its relation values have to
  // be set as well. This is the same condition that SolveSystem tests.
  if (HasSpacingDimension() || kind_ == PatternSpacingKind::kClosedCircular) {
    SetRelationValuesInSolver(solver);
  }
}

// True means that the solver was run; it says nothing about how the solve came out.
bool SolverEditPatternSpacing::SolveSystem(Solver* solver) {
  if (!HasSpacingDimension() && kind_ != PatternSpacingKind::kClosedCircular) return false;
  solver->SolveSystem(true);
  return true;
}

// Only stores the value; the dimension receives it at the next SetupForSolve. On failure nothing
// is changed.
ResultType SolverEditPatternSpacing::SetNewValue(double spacing) {
  const int index = SteppedIndex(kind_);
  if (index < 0) return ResultTypeFailure;
  newValues_[index] = spacing;
  return ResultTypeOk;
}

// Gives the requested spacing, not one read back from the solver. On failure the caller's variable
// is untouched.
ResultType SolverEditPatternSpacing::GetNewValue(double& spacing) const {
  const int index = SteppedIndex(kind_);
  if (index < 0) return ResultTypeFailure;
  spacing = newValues_[index];
  return ResultTypeOk;
}

void SolverEditPatternSpacing::GetSeedData(Pairs& seeds) {
  std::vector<std::pair<RefDefPair, ReferenceBehaviour>> faces;
  pattern_->GetFilteredFaces(faces);
  for (const auto& [pair, behaviour] : faces) seeds.push_back(pair);
  AppendLiftedPairs(seeds);
  GetRelationSeedData(seeds);
}

// Drops the pointers without deleting them, since the solver owns the dimensions. AddSolverData
// has to run again before a dimension can be set.
void SolverEditPatternSpacing::ForgetSolverObjects() {
  spacingDims_ = {nullptr, nullptr};
}

// Rereading the spacing discards a value left by SetNewValue, so the next drag starts from what
// the pattern holds now. The cached faces go too, as the pattern may have changed.
void SolverEditPatternSpacing::ResetConfigure() {
  nonBlendFaces_.clear();
  nonBlendFacesKnown_ = false;
  ReadCurrentSpacing();
  ForgetSolverObjects();
  SolverEvaluate::ResetConfigure();
}

// ResetConfigure is virtual, so resetting a whole pattern edit also drops its construction.
bool SolverEditPatternSpacing::Reset() {
  nonBlendFaces_.clear();
  nonBlendFacesKnown_ = false;
  ResetConfigure();
  return true;
}

void SolverEditPatternSpacing::SetNodesForBetweenStatusCheck(Solver* solver) {
  SolverEvaluate::SetNodesForBetweenStatusCheck(solver);
  for (PatternSpacing* dimension : spacingDims_) {
    if (dimension) solver->AddBondForBetweenStatusCheck(dimension);
  }
}

OperationType SolverEditPatternSpacing::GetType() const {
  switch (kind_) {
    case PatternSpacingKind::kRectangularX:
      return OperationTypeDragRectangularFacePatternXSpacing;
    case PatternSpacingKind::kRectangularY:
      return OperationTypeDragRectangularFacePatternYSpacing;
    case PatternSpacingKind::kCircular:
      return OperationTypeDragCircularFacePatternSpacing;
    default:
      return OperationTypeNone;
  }
}

// A separate flag marks the cache as filled, so a pattern that yields no faces is still asked just
// once between resets.
void SolverEditPatternSpacing::GetNonBlendFaces(Tags& faces) {
  if (!nonBlendFacesKnown_) {
    pattern_->GetFilteredFaces(nonBlendFaces_);
    nonBlendFacesKnown_ = true;
  }
  faces.insert(faces.end(), nonBlendFaces_.begin(), nonBlendFaces_.end());
}

PatternSpacing* SolverEditPatternSpacing::TestGetSpacingDim(int index) const {
  return index == kX || index == kY ? spacingDims_[index] : nullptr;
}

double SolverEditPatternSpacing::TestGetNewValue(int index) const {
  return index == kX || index == kY ? newValues_[index] : 0.0;
}

// ---- A whole face pattern ----

SolverEditPattern::SolverEditPattern(Interaction* interaction, CircularPattern* pattern,
                                     const Actions& actions, const double* spacing)
    : SolverEditPatternSpacing(interaction, pattern,
                               pattern->IsClosed() ? PatternSpacingKind::kClosedCircular
                                                   : PatternSpacingKind::kCircular,
                               nullptr) {
  ReadCurrentSpacing();
  // The request is held outside newValues_, which ReadCurrentSpacing overwrites at each reset. A
  // null spacing leaves the flag false, and AddSolverData then holds the dimension rigid.
  if (spacing) {
    hasNewSpacing_[kX] = true;
    newSpacings_[kX] = *spacing;
  }
  actions_[0] = actions;
}

namespace {

// X is tested first, and a pattern without an X direction reference is treated as kRectangularY.
PatternSpacingKind KindOf(const RectangularPattern* pattern) {
  if (pattern->GetXDirectionReference() && pattern->GetYDirectionReference()) {
    return PatternSpacingKind::kRectangularXY;
  }
  return pattern->GetXDirectionReference() ? PatternSpacingKind::kRectangularX
                                           : PatternSpacingKind::kRectangularY;
}

}  // namespace

// The two directions are independent. With xSpacing 12 and a null ySpacing, X is driven to 12
// while Y keeps the spacing read from the pattern and is held rigid.
SolverEditPattern::SolverEditPattern(Interaction* interaction, RectangularPattern* pattern,
                                     const Actions& xActions, const Actions& yActions,
                                     const double* xSpacing, const double* ySpacing)
    : SolverEditPatternSpacing(interaction, pattern, KindOf(pattern), nullptr) {
  ReadCurrentSpacing();
  if (xSpacing) {
    hasNewSpacing_[kX] = true;
    newSpacings_[kX] = *xSpacing;
  }
  if (ySpacing) {
    hasNewSpacing_[kY] = true;
    newSpacings_[kY] = *ySpacing;
  }
  actions_[0] = xActions;
  actions_[1] = yActions;
}

SolverEditPattern::~SolverEditPattern() = default;

void SolverEditPattern::AddSolverData(Solver* solver, bool allSuitable) {
  if (IsPatternBehaviourAutomatic()) {
    if (auto* rectangular = dynamic_cast<RectangularPattern*>(pattern_)) {
      rectangular->SetSpacingBehaviour(FacePatternSpacingBehaviourTypeChange);
    }
    // The base step makes no behaviour change for a closed circular pattern, so this call is where
    // that kind gets its behaviour.
    pattern_->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeSpacing, 2);
  }
  construction_ = solver->AddEditFacePatternConstruction(pattern_, &actions_);
  SolverEditPatternSpacing::AddSolverData(solver, allSuitable);
  // Has to follow the base call, which fills spacingDims_. Without the rigid mark, a direction
  // nobody asked to change would be free to move in the solve.
  for (int index : {kX, kY}) {
    if (!hasNewSpacing_[index] && spacingDims_[index]) spacingDims_[index]->SetRigid(true);
  }
}

// Copies the requests in at each setup, since a reset may have put the pattern's own spacings back
// into newValues_. A direction without a request writes the spacing that was read.
void SolverEditPattern::SetupForSolve(Solver* solver) {
  for (int index : {kX, kY}) {
    if (hasNewSpacing_[index] && spacingDims_[index]) newValues_[index] = newSpacings_[index];
  }
  SolverEditPatternSpacing::SetupForSolve(solver);
}

// Repeats the steps of the direct base and then calls SolverEvaluate, skipping
// SolverEditPatternSpacing. State added to the reset there must be added here too. The requested
// spacings and the actions survive, so the edit can be set up again.
void SolverEditPattern::ResetConfigure() {
  nonBlendFaces_.clear();
  nonBlendFacesKnown_ = false;
  construction_ = nullptr;
  ReadCurrentSpacing();
  ForgetSolverObjects();
  SolverEvaluate::ResetConfigure();
}

}  // namespace ZELMOUNIT017
