// The choice among candidate sets in one pass: duplicates and linear patterns inside a grid go,
// every set is measured, and a fixed order of preferences with fixed tie-breaks picks one set.
// The last tie-break, the lowest face tag, makes the choice independent of addresses.

#include <algorithm>
#include <cmath>
#include <set>

#include "features/patterns/feature_pattern_finder.h"
#include "features/patterns/pattern_data_unit.h"
#include "foundation/assertion.h"
#include "foundation/tolerance.h"

namespace ZELMOUNIT017 {

namespace {

// Sorts behind the ranks 1 to 5 that PatternShapeToInt gives the known shapes, because the lower
// rank wins.
constexpr int kUnknownShapeRank = 999;

// Works on a copy, since the order of a pattern's own list says which occurrence sits at which
// place. Missing entries (-1) stay in the copy, so {0, 1, -1} and {0, 1} do not compare equal.
std::vector<int> SortedIndices(const PatternDataUnit& pattern) {
  std::vector<int> indices = pattern.GetIndices();
  std::sort(indices.begin(), indices.end());
  return indices;
}

// Drops the missing entries and any repeats. The set is ordered, which std::includes,
// std::set_intersection and std::set_difference need from their inputs.
std::set<int> PresentIndices(const PatternDataUnit& pattern) {
  std::set<int> present;
  for (int index : pattern.GetIndices()) {
    if (index >= 0) present.insert(index);
  }
  return present;
}

// An unchecked cast: the caller must know the shape already. Linear patterns pass through here
// too, as they are held as rectangular data and compared by their X count and spacing.
const RectangularPatternDataUnit& AsGrid(const PatternDataUnit& pattern) {
  return static_cast<const RectangularPatternDataUnit&>(pattern);
}

const CircularPatternDataUnit& AsCircle(const PatternDataUnit& pattern) {
  return static_cast<const CircularPatternDataUnit&>(pattern);
}

// Writes a decision when the two values differ; `firstWins` says which way.
void Decide(bool differ, bool firstWins, bool& decided, bool& firstPreferable) {
  // On a tie only `decided` is written and `firstPreferable` keeps the caller's value. That is how
  // a starting value of true survives a run of ties and leaves the current pattern chosen.
  decided = false;
  if (!differ) return;
  decided = true;
  firstPreferable = firstWins;
}

// Diagonal of count times spacing in both directions, not of the distance between the outermost
// occurrences. Three columns 10 apart and two rows 20 apart give 30 and 40, so 50.
double RectExtent(const RectangularPatternDataUnit& grid) {
  const double x = grid.GetXCount() * grid.GetXSpacing();
  const double y = grid.GetYCount() * grid.GetYSpacing();
  return std::sqrt(x * x + y * y);
}

}  // namespace

// Compares patterns only within one set, by their sorted indices, so {0, 1, 2} and {2, 1, 0} are
// duplicates whatever their directions. The first one met is kept and later ones are deleted,
// which makes the order of a set's patterns matter.
void FeaturePatternFinder::RemoveDuplicatePatterns(CandidateSets& candidates) {
  for (PatternDataUnitsInfo& set : candidates) {
    Patterns kept;
    std::vector<std::vector<int>> seen;
    for (PatternDataUnit* pattern : set.patterns) {
      std::vector<int> sorted = SortedIndices(*pattern);
      if (std::find(seen.begin(), seen.end(), sorted) != seen.end()) {
        delete pattern;
        continue;
      }
      seen.push_back(std::move(sorted));
      kept.push_back(pattern);
    }
    set.patterns = std::move(kept);
  }
}

// Makes one pass in which `best` is the running winner. It starts empty, and an empty current set
// loses, so the first remaining set is taken; a later set replaces it only when
// CompareSimilarPatternArrays returns false.
void FeaturePatternFinder::FindBestPatternsInfoArray(CandidateSets& candidates,
                                                     PatternDataUnitsInfo& best) {
  best.patterns.clear();
  for (PatternDataUnitsInfo& set : candidates) set.CalculatePatternsInfoCoverage();
  RemoveLinearPatternsContainedWithRectangularPatterns(candidates);
  for (const PatternDataUnitsInfo& set : candidates) {
    // The copy shares its pattern pointers with the candidate set and clones nothing.
    // DeleteUnchosenPatterns relies on this to recognise the winner.
    if (!CompareSimilarPatternArrays(best, set)) best = set;
  }
}

// Frees the patterns of the losing sets. The winner is recognised by its identical list of
// pointers, so this has to run while `best` still holds its patterns: CommitBestPatterns empties
// that list, after which the chosen set would match no longer and would be deleted too.
void FeaturePatternFinder::DeleteUnchosenPatterns(CandidateSets& candidates,
                                                  const PatternDataUnitsInfo& best) {
  for (PatternDataUnitsInfo& set : candidates) {
    if (set.patterns == best.patterns) continue;
    for (PatternDataUnit* pattern : set.patterns) delete pattern;
    set.patterns.clear();
  }
}

// Sorts the sets into grids and lines by the shape of their first pattern, then strips from each
// line set the lines that a grid covers.
void FeaturePatternFinder::RemoveLinearPatternsContainedWithRectangularPatterns(
    CandidateSets& candidates) {
  auto shapeOf = [](const PatternDataUnitsInfo& set) {
    return set.patterns.empty() ? PatternShapeSkewedRectangular
                                : set.patterns.front()->GetPatternShape();
  };
  // Positions in `candidates` are kept rather than references; they stay valid because no set is
  // erased until both loops are done.
  std::vector<std::size_t> grids, lines;
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    if (candidates[k].patterns.empty()) continue;
    if (shapeOf(candidates[k]) == PatternShapeRectangular) grids.push_back(k);
    if (shapeOf(candidates[k]) == PatternShapeLinear) lines.push_back(k);
  }
  for (std::size_t grid : grids) {
    for (std::size_t line : lines) {
      // An earlier grid may have taken the last line out of this set, so emptiness is tested again
      // for each pair.
      if (candidates[grid].patterns.empty() || candidates[line].patterns.empty()) continue;
      RemoveContainedLinearPatterns(candidates[grid], candidates[line]);
    }
  }
  // Drops the sets emptied above together with those that arrived empty, so the choice that
  // follows sees only sets with at least one pattern.
  std::erase_if(candidates, [](const PatternDataUnitsInfo& set) { return set.patterns.empty(); });
}

void FeaturePatternFinder::RemoveContainedLinearPatterns(PatternDataUnitsInfo& rectangular,
                                                         PatternDataUnitsInfo& linear) {
  for (const PatternDataUnit* grid : rectangular.patterns) {
    const std::set<int> cells = PresentIndices(*grid);
    // A line goes when every occurrence it has is also in the grid. For grid cells {0, 1, 2, 3, 4,
    // 5} the line {0, 1, 2} is deleted, while {4, 5, 6} stays because of 6. A line with nothing
    // present counts as contained. The pattern is deleted inside the predicate, since erasing the
    // pointer alone would leak it.
    std::erase_if(linear.patterns, [&cells](PatternDataUnit* line) {
      const std::set<int> own = PresentIndices(*line);
      if (!std::includes(cells.begin(), cells.end(), own.begin(), own.end())) return false;
      delete line;
      return true;
    });
  }
}

// Returns true to keep the current set. More coverage wins, then the smaller spacing, then the
// comparison of the first patterns. With coverage 8 on both sides, a current spacing of 10 is kept
// against 15.
bool FeaturePatternFinder::CompareSimilarPatternArrays(const PatternDataUnitsInfo& current,
                                                       const PatternDataUnitsInfo& candidate) {
  // Two sets of one pattern each skip coverage and spacing: the pattern comparison starts with the
  // number of present occurrences and then puts shape ahead of size.
  if (current.patterns.size() == 1 && candidate.patterns.size() == 1) {
    return IsCurrentPatternDataUnitPreferable(lowestFaceTags_, current.patterns.front(),
                                              candidate.patterns.front());
  }
  if (current.patterns.empty()) return false;
  // Coverage is a whole count, so it is compared exactly; the spacing below is a length and needs
  // the tolerance, or rounding noise would decide between equal sets.
  if (current.coverage != candidate.coverage) return current.coverage > candidate.coverage;
  if (IsLinearEqual(current.spacingMeasure, candidate.spacingMeasure)) {
    return IsCurrentPatternDataUnitPreferable(
        lowestFaceTags_, current.patterns.front(),
        candidate.patterns.empty() ? nullptr : candidate.patterns.front());
  }
  return candidate.spacingMeasure > current.spacingMeasure;
}

// Each test is reached only when the ones before it tie: present occurrences, shape rank, then the
// tie-breaks of that shape. A null current loses, even to a null candidate.
bool FeaturePatternFinder::IsCurrentPatternDataUnitPreferable(const LowestFaceTags& lowestFaceTags,
                                                              const PatternDataUnit* current,
                                                              const PatternDataUnit* candidate) {
  if (!current) return false;
  if (!candidate) return true;
  const std::size_t currentCount = current->GetNumberOfNonMissingOccurrences();
  const std::size_t candidateCount = candidate->GetNumberOfNonMissingOccurrences();
  if (candidateCount != currentCount) return currentCount > candidateCount;
  const int currentRank = PatternShapeToInt(current->GetPatternShape());
  const int candidateRank = PatternShapeToInt(candidate->GetPatternShape());
  // Past this line both patterns have the same rank. Each known shape has its own rank, so both
  // have the current pattern's shape and the casts in the switch below fit the candidate as well.
  if (candidateRank != currentRank) return currentRank < candidateRank;
  bool decided = false;
  // A complete tie keeps the current pattern, so the set that comes earlier in the candidates
  // wins.
  bool firstPreferable = true;
  switch (current->GetPatternShape()) {
    case PatternShapeRectangular: {
      const std::size_t all = current->GetIndices().size();
      const std::size_t otherAll = candidate->GetIndices().size();
      // Present occurrences are equal here, so a longer list means more gaps. A 3 x 3 grid with
      // three missing beats a full 2 x 3 grid, both having six present.
      if (all != otherAll) return all > otherAll;
      IsPreferableRectExtent(AsGrid(*current), AsGrid(*candidate), decided, firstPreferable);
      if (!decided) {
        IsPreferableRectSpacingRatio(AsGrid(*current), AsGrid(*candidate), decided,
                                     firstPreferable);
      }
      if (!decided) {
        IsPreferableFaceTag(lowestFaceTags, *current, *candidate, decided, firstPreferable);
      }
      return firstPreferable;
    }
    case PatternShapeLinear:
      IsPreferableLinearPattern(lowestFaceTags, AsGrid(*current), AsGrid(*candidate), decided,
                                firstPreferable);
      return firstPreferable;
    case PatternShapeCircular:
    case PatternShapeRadialCircular:
      IsPreferableCircularPattern(lowestFaceTags, AsCircle(*current), AsCircle(*candidate), decided,
                                  firstPreferable);
      return firstPreferable;
    // A shape without tie-breaks of its own, such as two skewed rectangles, ends here, and the
    // current pattern is kept.
    default:
      ZELMO_ASSERT(false);
      return true;
  }
}

// More present occurrences win; gaps do not count.
void FeaturePatternFinder::IsPreferableNonMissingOccurrenceCount(const PatternDataUnit& first,
                                                                 const PatternDataUnit& second,
                                                                 bool& decided,
                                                                 bool& firstPreferable) {
  const auto a = first.GetNumberOfNonMissingOccurrences();
  const auto b = second.GetNumberOfNonMissingOccurrences();
  Decide(a != b, a > b, decided, firstPreferable);
}

// Counts every place in the list, gaps included: {0, 1, -1, 3} counts as four here but as three in
// the non-missing count.
void FeaturePatternFinder::IsPreferableOccurrenceCount(const PatternDataUnit& first,
                                                       const PatternDataUnit& second, bool& decided,
                                                       bool& firstPreferable) {
  const auto a = first.GetIndices().size();
  const auto b = second.GetIndices().size();
  Decide(a != b, a > b, decided, firstPreferable);
}

void FeaturePatternFinder::IsPreferablePatternShape(PatternShape first, PatternShape second,
                                                    bool& decided, bool& firstPreferable) {
  const int a = PatternShapeToInt(first);
  const int b = PatternShapeToInt(second);
  Decide(a != b, a < b, decided, firstPreferable);
}

// The smaller radius wins, so of two circles with equal counts the tighter one is taken.
void FeaturePatternFinder::IsPreferableCircularExtent(const CircularPatternDataUnit& first,
                                                      const CircularPatternDataUnit& second,
                                                      bool& decided, bool& firstPreferable) {
  const double a = first.GetRadius();
  const double b = second.GetRadius();
  Decide(!IsLinearEqual(a, b), a < b, decided, firstPreferable);
}

// The shorter line wins, measured as count times spacing: 4 occurrences 10 apart give 40 and beat
// 4 that are 12 apart, which give 48.
void FeaturePatternFinder::IsPreferableLinearExtent(const RectangularPatternDataUnit& first,
                                                    const RectangularPatternDataUnit& second,
                                                    bool& decided, bool& firstPreferable) {
  const double a = first.GetXCount() * first.GetXSpacing();
  const double b = second.GetXCount() * second.GetXSpacing();
  Decide(!IsLinearEqual(a, b), a < b, decided, firstPreferable);
}

void FeaturePatternFinder::IsPreferableRectExtent(const RectangularPatternDataUnit& first,
                                                  const RectangularPatternDataUnit& second,
                                                  bool& decided, bool& firstPreferable) {
  const double a = RectExtent(first);
  const double b = RectExtent(second);
  Decide(!IsLinearEqual(a, b), a < b, decided, firstPreferable);
}

void FeaturePatternFinder::IsPreferableRectSpacingRatio(const RectangularPatternDataUnit& first,
                                                        const RectangularPatternDataUnit& second,
                                                        bool& decided, bool& firstPreferable) {
  // Guards the divisions below. On this early return neither output is written, so the caller must
  // have set `decided` beforehand; the callers here arrive with it false and go on to the face
  // tags.
  if (!(first.GetYSpacing() > 0.0) || !(second.GetYSpacing() > 0.0)) return;
  // Distance of the cell from a square one, the smaller winning. Spacings 10 by 12 give about 0.17
  // and beat 10 by 20, which gives 0.5. The values are ratios, not lengths, hence the angular
  // tolerance.
  const double a = std::abs(1.0 - first.GetXSpacing() / first.GetYSpacing());
  const double b = std::abs(1.0 - second.GetXSpacing() / second.GetYSpacing());
  Decide(!IsAngularEqual(a, b), a < b, decided, firstPreferable);
}

// Compares the lowest face tag among the features that only one of the two patterns has. For {0,
// 1, 2} and {1, 2, 3} only 0 and 3 count; if their tags are 40 and 25, the second pattern wins.
// Shared features are left out because a low tag among them would give both sides the same value
// and hide the difference.
void FeaturePatternFinder::IsPreferableFaceTag(const LowestFaceTags& lowestFaceTags,
                                               const PatternDataUnit& first,
                                               const PatternDataUnit& second, bool& decided,
                                               bool& firstPreferable) {
  const std::vector<int> a = SortedIndices(first);
  const std::vector<int> b = SortedIndices(second);
  std::vector<int> common;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
  auto lowestOwn = [&](const std::vector<int>& indices) {
    int lowest = 0;
    bool any = false;
    for (int index : indices) {
      // The binary search needs `common` sorted, which it is because both inputs to the
      // intersection were.
      if (std::binary_search(common.begin(), common.end(), index)) continue;
      const auto tag = lowestFaceTags.find(index);
      // An index without a tag is passed over quietly, which also lets a gap marker through. If
      // nothing is left the result is 0, so two patterns with the same indices tie at 0 and stay
      // undecided.
      if (tag == lowestFaceTags.end()) continue;
      if (!any || tag->second < lowest) lowest = tag->second;
      any = true;
    }
    return lowest;
  };
  const int la = lowestOwn(a);
  const int lb = lowestOwn(b);
  Decide(la != lb, la < lb, decided, firstPreferable);
}

void FeaturePatternFinder::IsPreferableCircularPattern(const LowestFaceTags& lowestFaceTags,
                                                       const CircularPatternDataUnit& first,
                                                       const CircularPatternDataUnit& second,
                                                       bool& decided, bool& firstPreferable) {
  // A decision made by the caller stands; `decided` has to be initialised before the call.
  if (decided) return;
  IsPreferableOccurrenceCount(first, second, decided, firstPreferable);
  if (!decided) IsPreferableCircularExtent(first, second, decided, firstPreferable);
  if (!decided) IsPreferableFaceTag(lowestFaceTags, first, second, decided, firstPreferable);
  // Two circles that tie even on face tags are not expected. After the assertion the first one
  // wins, so the caller still gets a definite answer.
  if (!decided) {
    ZELMO_ASSERT(false);
    decided = true;
    firstPreferable = true;
  }
}

void FeaturePatternFinder::IsPreferableLinearPattern(const LowestFaceTags& lowestFaceTags,
                                                     const RectangularPatternDataUnit& first,
                                                     const RectangularPatternDataUnit& second,
                                                     bool& decided, bool& firstPreferable) {
  if (decided) return;
  IsPreferableOccurrenceCount(first, second, decided, firstPreferable);
  if (!decided) IsPreferableLinearExtent(first, second, decided, firstPreferable);
  if (decided) return;
  // The same occurrences in another order are a legitimate tie for lines, for example one line
  // read from either end. It counts as decided without touching `firstPreferable`, so the caller's
  // starting value is the answer.
  if (SortedIndices(first) == SortedIndices(second)) {
    decided = true;
    return;
  }
  IsPreferableFaceTag(lowestFaceTags, first, second, decided, firstPreferable);
}

// Needs `decided` set by the caller, and may return with it still false when all four tests tie;
// `firstPreferable` then has its incoming value.
void FeaturePatternFinder::IsPreferableRectangularPattern(const LowestFaceTags& lowestFaceTags,
                                                          const RectangularPatternDataUnit& first,
                                                          const RectangularPatternDataUnit& second,
                                                          bool& decided, bool& firstPreferable) {
  if (decided) return;
  IsPreferableOccurrenceCount(first, second, decided, firstPreferable);
  if (!decided) IsPreferableRectExtent(first, second, decided, firstPreferable);
  if (!decided) IsPreferableRectSpacingRatio(first, second, decided, firstPreferable);
  if (!decided) IsPreferableFaceTag(lowestFaceTags, first, second, decided, firstPreferable);
}

// Preference order of the shapes, lower being better: with six present occurrences each, a circle
// (2) beats a line (4). The ranks must stay distinct, because the pattern comparison takes equal
// ranks to mean equal shapes before it casts.
int FeaturePatternFinder::PatternShapeToInt(PatternShape shape) {
  switch (shape) {
    case PatternShapeRectangular:
      return 1;
    case PatternShapeCircular:
      return 2;
    case PatternShapeRadialCircular:
      return 3;
    case PatternShapeLinear:
      return 4;
    case PatternShapeSkewedRectangular:
      return 5;
  }
  ZELMO_ASSERT(false);
  return kUnknownShapeRank;
}

// ---- Candidate sets

void PatternDataUnitsInfo::CalculatePatternsInfoCoverage() {
  // A set, so a feature used by two patterns counts once: {0, 1, 2} and {2, 3, -1} cover 4.
  std::set<int> covered;
  for (const PatternDataUnit* pattern : patterns) {
    for (int index : pattern->GetIndices()) {
      if (index != -1) covered.insert(index);
    }
  }
  coverage = covered.size();
  // Only the first pattern's spacing stands for the whole set, so the order of the patterns
  // affects the comparison.
  spacingMeasure = patterns.empty() ? 0.0 : patterns.front()->GetSpacingLength();
}

// Visits each pair once. Indices are read afresh for each pair, so an occurrence taken from a
// pattern earlier is no longer shared when its next pair is examined.
void PatternDataUnitsInfo::EliminateFeatureSharing(const LowestFaceTags& lowestFaceTags) {
  for (std::size_t a = 0; a < patterns.size(); ++a) {
    for (std::size_t b = a + 1; b < patterns.size(); ++b) {
      EliminateFeatureSharingBetween(*patterns[a], *patterns[b], lowestFaceTags);
    }
  }
}

// Leaves every shared feature with just one of the two patterns. The one whose unshared features
// have the lowest face tag keeps them, and on equal tags `a` does. With {0, 1, 2} and {2, 3, 4},
// and lowest own tags 12 and 7, `a` loses and becomes {0, 1, -1}.
void PatternDataUnitsInfo::EliminateFeatureSharingBetween(PatternDataUnit& a, PatternDataUnit& b,
                                                          const LowestFaceTags& lowestFaceTags) {
  const std::set<int> inA = PresentIndices(a);
  const std::set<int> inB = PresentIndices(b);
  std::vector<int> shared, onlyA, onlyB;
  std::set_intersection(inA.begin(), inA.end(), inB.begin(), inB.end(), std::back_inserter(shared));
  if (shared.empty()) return;
  std::set_difference(inA.begin(), inA.end(), inB.begin(), inB.end(), std::back_inserter(onlyA));
  std::set_difference(inB.begin(), inB.end(), inA.begin(), inA.end(), std::back_inserter(onlyB));
  const int la = GetLowestFaceTag(onlyA, lowestFaceTags);
  const int lb = GetLowestFaceTag(onlyB, lowestFaceTags);
  PatternDataUnit& loser = lb < la ? a : b;
  std::vector<int> indices = loser.GetIndices();
  // Lost entries become -1 instead of being erased, as the place in the list is the place in the
  // pattern; erasing one would shift all later occurrences.
  for (int& index : indices) {
    if (std::binary_search(shared.begin(), shared.end(), index)) index = -1;
  }
  loser.SetIndices(indices);
}

// Returns 0 for an empty list, which is lower than any positive tag: a pattern with no features of
// its own then keeps the shared ones. Unlike the search in IsPreferableFaceTag, a position without
// a tag is unexpected here and asserts before it is skipped.
int PatternDataUnitsInfo::GetLowestFaceTag(const std::vector<int>& positions,
                                           const LowestFaceTags& lowestFaceTags) {
  int lowest = 0;
  bool any = false;
  for (int position : positions) {
    const auto tag = lowestFaceTags.find(position);
    if (tag == lowestFaceTags.end()) {
      ZELMO_ASSERT(false);
      continue;
    }
    if (!any || tag->second < lowest) lowest = tag->second;
    any = true;
  }
  return lowest;
}

}  // namespace ZELMOUNIT017
