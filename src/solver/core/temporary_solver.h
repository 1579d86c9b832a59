#pragma once

#include <optional>

#include "foundation/api_enums.h"
#include "solver/core/solver.h"

struct BcurveData;

namespace ZELMOUNIT017 {

class DimSysUserCurveData;
class EquivalenceClass;
class Interaction;
class Object;
class Relation;
class WrapCut;

// A solver for one throw-away measurement or check outside an operation's own solve, made on the
// caller's stack and destroyed right after. It writes no journal, prints no solver diagnostics, and
// everything built in it goes with it; the model is never changed.
class TemporarySolver final : public Solver {
 public:
  // `solverVersion` comes from GetSolverVersion.
  TemporarySolver(Interaction* interaction, int solverVersion);
  // With the solver version that goes with the interaction's API version.
  explicit TemporarySolver(Interaction* interaction);
  ~TemporarySolver() override;

  bool IsTemporarySolver() const override { return true; }
  // Gives a spline or conic node its control and interpolation points, with the continuity
  // indices that relations on those points ask for.
  bool CollectAdditionalCurveDataForGeometry(Geometry* geometry) override;

  // Whether the solver's spline meets the record's interpolation points and end conditions. The
  // answer tells whether the check could be run; `result` is 0 when the data passed, else why not
  // (62 a miss, 152 or 162 a curve that the solver refused).
  bool ValidateBcurveData(const BcurveData& data, ResultType& result);

  // Returns whether the object could be built and solved; only then is `satisfied` written.
  bool CheckSatisfied(Object* object, bool& satisfied, ResultType* result = nullptr);

 private:
  // Adds the G1 and G2 indices that relations on the point ask for.
  void CollectConstrainedIndices(Object* point, DimSysUserCurveData& data);
  ResultType ValidateBcurveEnds(const BcurveData& data, GeometryBase* curve);
  ResultType ValidateBcurveInterpolation(const BcurveData& data, GeometryBase* curve);
  // Builds the wrap cut's plates and connectors, then the wrap cut, for a check.
  void AddWrapCutForValidation(WrapCut* wrapCut, ResultType* result);
  // Bonds each pair of offset edges; empty when the relation gives no pairs.
  std::optional<bool> AddLoopOffsetRelation(Relation& relation, ResultType& working);
  bool AddClassForValidation(EquivalenceClass* equivalenceClass, ResultType& working);
};

}  // namespace ZELMOUNIT017
