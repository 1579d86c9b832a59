// Commit of the chosen candidate set: its patterns become found patterns, their features are
// used, and their entries become positions in the finder's input. A square 2 x 2 grid can also
// be read as four occurrences a quarter turn apart; the commit adds that reading, or puts it in
// the grid's place, by the kind of feature at its corners.

#include <cmath>
#include <numbers>

#include "features/feature_data_unit.h"
#include "features/patterns/feature_pattern_finder.h"
#include "features/patterns/pattern_data_unit.h"
#include "features/patterns/pattern_indicator.h"
#include "foundation/assertion.h"
#include "foundation/tolerance.h"

namespace ZELMOUNIT017 {

namespace {

constexpr double kQuarterTurn = std::numbers::pi / 2;
constexpr int kSquareCorners = 4;

// Returns null for anything but a 2 x 2 grid with equal spacings. The type is tested before the
// cast, since the counts and spacings exist only in rectangular data.
const RectangularPatternDataUnit* AsSquare(const PatternDataUnit* pattern) {
  if (!pattern || pattern->GetType() != PatternDataTypeRectangular) return nullptr;
  const auto* grid = static_cast<const RectangularPatternDataUnit*>(pattern);
  if (grid->GetXCount() != 2 || grid->GetYCount() != 2 ||
      !IsLinearEqual(grid->GetXSpacing(), grid->GetYSpacing())) {
    return nullptr;
  }
  return grid;
}

// Gives null for a gap (-1) and for an index beyond the group, so callers test the result instead
// of the index.
FeatureDataUnit* FeatureAt(const FeaturePatternFinder::Features& group, int index) {
  if (index < 0 || index >= static_cast<int>(group.size())) return nullptr;
  return group[static_cast<std::size_t>(index)];
}

// The centre of the grid's first cell.
Vec SquareCentre(const RectangularPatternDataUnit& grid) {
  return grid.GetOrigin() + Vec(grid.GetXDirection()) * (0.5 * grid.GetXSpacing()) +
         Vec(grid.GetYDirection()) * (0.5 * grid.GetYSpacing());
}

// The type of the first present occurrence stands for the whole pattern. With no feature to ask it
// answers Custom, which none of the branches in CommitBestPatterns looks for.
FindGeometricFeatureType FirstPresentType(const PatternDataUnit* pattern,
                                          const FeaturePatternFinder::Features& group) {
  const FeatureDataUnit* feature = FeatureAt(group, pattern->GetFirstNonMissingOccurrence());
  return feature ? feature->GetType() : FindGeometricFeatureTypeCustom;
}

}  // namespace

// Takes over the patterns of `best` and leaves it empty. An empty set is an error and returns
// false with nothing changed.
bool FeaturePatternFinder::CommitBestPatterns(const Features& signatureGroup,
                                              PatternDataUnitsInfo& best) {
  if (best.patterns.empty()) {
    ZELMO_ASSERT(false);
    return false;
  }
  // Has to come first: it turns shared occurrences into gaps, and both the tests for squares and
  // the marking of used features must see the final indices.
  best.EliminateFeatureSharing(lowestFaceTags_);
  Patterns added;
  for (PatternDataUnit* pattern : best.patterns) {
    const RectangularPatternDataUnit* square = nullptr;
    PatternDataUnit* kept = pattern;
    // A square of holes gets the circular reading next to the grid with no test of how its corners
    // are turned; squares of clones or patterns must pass that test first.
    if (AsSquare(pattern) &&
        FirstPresentType(pattern, signatureGroup) == FindGeometricFeatureTypeHole) {
      added.push_back(pattern);
      if (auto* circle = MakeCircularPatternFromSquare(AsSquare(pattern))) added.push_back(circle);
    } else if (IsSquareOfRotatedClones(pattern, signatureGroup, &square)) {
      added.push_back(pattern);
      if (auto* circle = MakeCircularPatternFromSquare(square)) added.push_back(circle);
    } else if (IsSquareOfRotatedPatternFeatures(pattern, signatureGroup, &square) &&
               GetOccurrencePatternType(pattern, signatureGroup) == PatternDataTypeCircular) {
      // The circle replaces the grid. It must be built before the grid is deleted, because
      // `square` points to that same grid.
      kept = MakeCircularPatternFromSquare(square);
      delete pattern;
      if (kept) added.push_back(kept);
    } else {
      added.push_back(pattern);
    }
    if (!kept) continue;
    // Marking the kept pattern's features is enough where a circle was added, since the circle
    // lists the same four entries in another order.
    for (int index : kept->GetIndices()) {
      if (index < 0) continue;
      if (FeatureDataUnit* feature = FeatureAt(signatureGroup, index)) {
        usedFeatures_.insert(feature);
      } else {
        ZELMO_ASSERT(false);
      }
    }
  }
  best.patterns.clear();
  // Comes after the marking loop, which still reads the indices as positions in the signature
  // group.
  ConvertToFeatureIndices(added, signatureGroup);
  foundPatterns_.insert(foundPatterns_.end(), added.begin(), added.end());
  return true;
}

// Returns false and leaves `centre` untouched when there is no pattern.
bool FeaturePatternFinder::GetSquareCentre(const RectangularPatternDataUnit* pattern, Vec& centre) {
  if (!pattern) return false;
  centre = SquareCentre(*pattern);
  return true;
}

// Builds a new pattern that the caller owns, or returns null for a null square. Half the X spacing
// serves both directions because AsSquare found the spacings equal. The radius is half the
// diagonal: spacing 10 with perpendicular directions gives about 7.07.
CircularPatternDataUnit* FeaturePatternFinder::MakeCircularPatternFromSquare(
    const RectangularPatternDataUnit* square) {
  if (!square) return nullptr;
  const double half = 0.5 * square->GetXSpacing();
  const Vec centre = square->GetOrigin() + Vec(square->GetXDirection()) * half +
                     Vec(square->GetYDirection()) * half;
  const double radius = (centre - square->GetOrigin()).Length();
  const Dir axis = Dir::Cross(square->GetXDirection(), square->GetYDirection());
  const auto& corners = square->GetIndices();
  std::vector<int> indices;
  // The grid lists its corners row by row, so taking them in that order would cross the diagonal
  // between the second and third. Swapping the last two goes round the square: {4, 7, 9, 2}
  // becomes {4, 7, 2, 9}. Gaps move along with their corner.
  if (corners.size() == kSquareCorners) {
    // Along the sides of the square: (0, 0), (1, 0), (1, 1), (0, 1).
    indices = {corners[0], corners[1], corners[3], corners[2]};
  } else {
    ZELMO_ASSERT(false);
  }
  return new CircularPatternDataUnit(PatternShapeCircular, std::move(indices), kSquareCorners, axis,
                                     kQuarterTurn, centre, radius,
                                     CircularPatternSpacingTypeFullCircle);
}

namespace {

// Whether the square's corners are quarter turns of one another about its centre.
bool IsSquareOfQuarterTurns(const RectangularPatternDataUnit& square,
                            const FeaturePatternFinder::Features& group) {
  const auto& corners = square.GetIndices();
  if (corners.size() != kSquareCorners) return false;
  // A corner and its two neighbours along the sides.
  static constexpr int kChoices[][3] = {{0, 1, 2}, {3, 1, 2}, {2, 0, 3}, {1, 0, 3}};
  // Takes the first row whose three corners are all present, so a square with one gap can still
  // qualify: if corner 0 is missing, the second row starts from corner 3. With two gaps no row
  // fits and the answer is false.
  for (const auto& choice : kChoices) {
    FeatureDataUnit* f0 = FeatureAt(group, corners[choice[0]]);
    FeatureDataUnit* f1 = FeatureAt(group, corners[choice[1]]);
    FeatureDataUnit* f2 = FeatureAt(group, corners[choice[2]]);
    if (!f0 || !f1 || !f2) continue;
    const CircularPatternIndicator turn(f0->GetOrigin(), SquareCentre(square),
                                        Dir::Cross(square.GetXDirection(), square.GetYDirection()),
                                        kQuarterTurn, kSquareCorners, 1);
    // The first usable row settles the answer; later rows are alternatives for gaps, not further
    // tests.
    return turn.ConfirmFeaturePair(f0, f1) && turn.ConfirmFeaturePair(f0, f2);
  }
  return false;
}

bool IsSquareOfRotated(FindGeometricFeatureType type, const PatternDataUnit* pattern,
                       const FeaturePatternFinder::Features& group,
                       const RectangularPatternDataUnit** square) {
  *square = nullptr;
  // The type test comes before the geometry, so a square of another kind of feature is turned away
  // without comparing any features.
  if (!pattern || pattern->GetType() != PatternDataTypeRectangular ||
      FirstPresentType(pattern, group) != type) {
    return false;
  }
  const RectangularPatternDataUnit* grid = AsSquare(pattern);
  if (!grid) return false;
  *square = grid;
  // `*square` is already set here even if the turn test fails, so callers must go by the returned
  // value and not by the pointer.
  return IsSquareOfQuarterTurns(*grid, group);
}

}  // namespace

bool FeaturePatternFinder::IsSquareOfRotatedClones(const PatternDataUnit* pattern,
                                                   const Features& signatureGroup,
                                                   const RectangularPatternDataUnit** square) {
  return IsSquareOfRotated(FindGeometricFeatureTypeClone, pattern, signatureGroup, square);
}

bool FeaturePatternFinder::IsSquareOfRotatedPatternFeatures(
    const PatternDataUnit* pattern, const Features& signatureGroup,
    const RectangularPatternDataUnit** square) {
  return IsSquareOfRotated(FindGeometricFeatureTypePattern, pattern, signatureGroup, square);
}

// Only the first present occurrence is asked. Without one the answer is rectangular, which makes
// CommitBestPatterns keep the grid.
PatternDataType FeaturePatternFinder::GetOccurrencePatternType(const PatternDataUnit* pattern,
                                                               const Features& signatureGroup) {
  for (int index : pattern->GetIndices()) {
    if (index < 0) continue;
    const FeatureDataUnit* feature = FeatureAt(signatureGroup, index);
    return feature ? feature->GetPatternType() : PatternDataTypeRectangular;
  }
  return PatternDataTypeRectangular;
}

// Rewrites positions in the signature group as positions in the finder's input: if the feature at
// group position 2 is number 17 in the input, 2 becomes 17. It must run once per pattern, as a
// second run would read 17 as a group position. Gaps stay -1, and an entry whose feature has no
// input position keeps its value.
void FeaturePatternFinder::ConvertToFeatureIndices(const Patterns& patterns,
                                                   const Features& signatureGroup) {
  for (PatternDataUnit* pattern : patterns) {
    std::vector<int> indices = pattern->GetIndices();
    for (int& index : indices) {
      if (index == -1) continue;
      const auto at = featureIndex_.find(FeatureAt(signatureGroup, index));
      if (at != featureIndex_.end()) index = at->second;
    }
    pattern->SetIndices(indices);
  }
}

}  // namespace ZELMOUNIT017
