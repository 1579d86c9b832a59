#pragma once

// Drags the spacing of a face pattern, or edits a face pattern whole.
//
// A spacing drag asks the solver for the pattern's spacing dimension and gives it the new value
// at each step. A pattern edit also hands the solver the edit actions of each direction, and holds
// rigid the spacing of a direction that has no new value.

#include <array>
#include <memory>

#include "solver/operations/solver_evaluate.h"

namespace ZELMOUNIT017 {

class CircularPattern;
class EntityPatternStarBase;
class Pattern;
class PatternSpacing;
class RectangularPattern;

// Which spacing an operation drags, and which dimensions it makes.
enum class PatternSpacingKind {
  kRectangularX = 0,
  kRectangularY = 1,
  kRectangularXY = 2,   // A pattern edit with both directions.
  kCircular = 3,        // The axis spacing; also an edit of an open circular pattern.
  kClosedCircular = 4,  // An edit of a closed circular pattern: no spacing dimension.
};

class SolverEditPatternSpacing : public SolverEvaluate {
 public:
  using Actions = std::vector<EditFacePatternActionType>;

  // Without a value the operation starts from the pattern's spacing.
  SolverEditPatternSpacing(Interaction* interaction, Pattern* pattern, PatternSpacingKind kind,
                           const double* value);
  ~SolverEditPatternSpacing() override;

  static std::unique_ptr<SolverEditPatternSpacing> CreateSolverEditRectangularPatternXSpacing(
      Interaction* interaction, RectangularPattern* pattern, const double* spacing);
  static std::unique_ptr<SolverEditPatternSpacing> CreateSolverEditRectangularPatternYSpacing(
      Interaction* interaction, RectangularPattern* pattern, const double* spacing);
  static std::unique_ptr<SolverEditPatternSpacing> CreateSolverEditCircularPatternSpacing(
      Interaction* interaction, CircularPattern* pattern, const double* spacing);

  // Makes the spacing dimensions; no rigid group and no relations.
  void AddSolverData(Solver* solver, bool allSuitable) override;
  void GetBlendData(TagSet& blendFaces, TagSet& nonBlendFaces) override;
  void GetRDPsWithOperationRigidity(PairSet& pairs) override;
  void SetupForSolve(Solver* solver) override;
  // False while a spacing drag has no dimension.
  bool SolveSystem(Solver* solver) override;
  ResultType SetNewValue(double spacing) override;  // 5 for the kinds of a pattern edit.
  ResultType GetNewValue(double& spacing) const override;
  void GetSeedData(Pairs& seeds) override;
  void ResetConfigure() override;
  bool Reset() override;
  void SetNodesForBetweenStatusCheck(Solver* solver) override;
  OperationType GetType() const override;
  void GetNonBlendFaces(Tags& faces) override;  // Appends.

  Pattern* GetPattern() const { return pattern_; }
  PatternSpacingKind GetKind() const { return kind_; }
  // Gives the pattern and its single parent pattern the behaviour.
  static void SetChangeSpacingBehaviour(Pattern* pattern, StructureObjectBehaviourType behaviour);
  void ReadCurrentSpacing();

  PatternSpacing* TestGetSpacingDim(int index) const;
  double TestGetNewValue(int index) const;  // 0 outside 0 and 1.

 protected:
  // Whether the interaction's configure options let the operation choose the behaviours.
  bool IsPatternBehaviourAutomatic() const;
  bool HasSpacingDimension() const { return spacingDims_[0] || spacingDims_[1]; }
  void ForgetSolverObjects();

  Pattern* pattern_;
  PatternSpacingKind kind_;
  std::array<double, 2> newValues_ = {0.0, 0.0};  // X or circular; Y.
  std::array<PatternSpacing*, 2> spacingDims_ = {nullptr, nullptr};  // The solver's.
  bool nonBlendFacesKnown_ = false;
  Tags nonBlendFaces_;
};

class SolverEditPattern final : public SolverEditPatternSpacing {
 public:
  SolverEditPattern(Interaction* interaction, CircularPattern* pattern, const Actions& actions,
                    const double* spacing);
  SolverEditPattern(Interaction* interaction, RectangularPattern* pattern, const Actions& xActions,
                    const Actions& yActions, const double* xSpacing, const double* ySpacing);
  ~SolverEditPattern() override;

  // The pattern construction, then the spacings; a direction without a new spacing stays rigid.
  void AddSolverData(Solver* solver, bool allSuitable) override;
  void SetupForSolve(Solver* solver) override;
  void ResetConfigure() override;
  OperationType GetType() const override { return OperationTypeEditFacePattern; }

  const Actions& GetFirstDirectionActions() const { return actions_[0]; }
  const Actions& GetSecondDirectionActions() const { return actions_[1]; }
  EntityPatternStarBase* TestGetConstruction() const { return construction_; }

 private:
  std::array<bool, 2> hasNewSpacing_ = {false, false};
  std::array<double, 2> newSpacings_ = {0.0, 0.0};
  std::array<Actions, 2> actions_;
  EntityPatternStarBase* construction_ = nullptr;  // The solver's.
};

}  // namespace ZELMOUNIT017
