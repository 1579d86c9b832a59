#pragma once

// The stars of a pattern: a centre element for the master occurrence and one element for each
// other occurrence, tied to the centre by the pattern's transforms. The full star places every
// occurrence; the sparse star only those positions that configure asks for.

#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "solver/constructions/solver_construction.h"

namespace ZELMOUNIT017 {

class Pattern;
class PatternSpacing;
struct PatternPosition;
class Solver;

class EntityPatternStarBase : public Star {
 public:
  EntityPatternStarBase(Solver* solver, Pattern* pattern) : Star(solver), pattern_(pattern) {}
  ~EntityPatternStarBase() override = default;

  Pattern* GetPattern() const { return pattern_; }
  // What the last solve did to the pattern's occurrences. Whether that could be told.
  bool ComputeSolveStatus(SolveStatus& status);
  // The bonds that carry the pattern's spacings, made on first demand; null when the pattern has
  // no such spacing.
  PatternSpacing* GetOrMakeAxisSpacingDim();
  PatternSpacing* GetOrMakeXSpacingDim();
  PatternSpacing* GetOrMakeYSpacingDim();

 protected:
  Pattern* pattern_;
};

class EntityPatternStar final : public EntityPatternStarBase {
 public:
  // `actions` are the edit actions of an edit-pattern operation, or null; `parent` the pattern
  // whose star this one is placed in, or null.
  EntityPatternStar(Solver* solver, Pattern* pattern,
                    const std::vector<EditFacePatternActionType>* actions, Pattern* parent);
  ~EntityPatternStar() override;

  StarElement* GetStarCentre() const override;
  // Places the entities in the occurrences of the star.
  void AddPatternedEntities(const std::vector<Tag>& entities);
};

class SparseEntityPatternStar final : public EntityPatternStarBase {
 public:
  SparseEntityPatternStar(Solver* solver, Pattern* pattern,
                          const std::vector<EditFacePatternActionType>* actions);
  ~SparseEntityPatternStar() override;

  StarElement* GetStarCentre() const override;
  void AddPatternPosition(const PatternPosition& position);
};

}  // namespace ZELMOUNIT017
