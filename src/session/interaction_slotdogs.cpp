// Questions about slotdogs: slots with two round ends.

#include <algorithm>

#include "cache/model_data_cache.h"
#include "features/slotdog.h"
#include "model/structures/rectangular_pattern.h"
#include "session/interaction_state.h"
#include "session/scoped_model_data_cache.h"

namespace ZELMOUNIT017 {
namespace {

using Tags = std::vector<Tag>;

// The occurrences from which the others of a pattern follow.
std::vector<int> SeedOccurrencesOf(const Pattern& pattern) {
  // Only a rectangular pattern has corner occurrences, and this test is what makes the cast below
  // valid. Every other type is searched from occurrence 0 alone.
  if (pattern.GetObjectType() != ObjectTypeRectangularPattern) return {0};
  std::vector<int> corners;
  static_cast<const RectangularPattern&>(pattern).GetCornerOccurrences(corners);
  return corners;
}

// Empty unless every face has its counterpart there.
Tags CounterpartsIn(const Pattern& pattern, int occurrence, const Tags& faces) {
  Tags counterparts;
  for (Tag face : faces) {
    counterparts.push_back(pattern.GetPatternedFaceInOccurrence(face, occurrence));
    // One missing counterpart discards the whole occurrence: if 3 of 4 faces are found, the result
    // is empty and GetRepresentativeSlotdog moves on to the next seed.
    if (counterparts.back() == kNullTag) return {};
  }
  return counterparts;
}

// A slotdog is a copy when its faces lie in a pattern occurrence and the slotdog at a seed has
// another id. The seed slotdog finds itself, so its ids agree and it is kept. The tests must run
// in this order, since the first supplies the pattern that the second dereferences.
bool IsPatternCopy(Interaction& session, ModelDataCache& cache, const Slotdog& slotdog) {
  Tags faces;
  slotdog.GetAllFaces(faces);
  Pattern* pattern = nullptr;
  int occurrence = 0;
  Slotdog original;
  return session.AreFacesInPatternOccurrence(faces, &pattern, occurrence) &&
         session.GetRepresentativeSlotdog(cache, faces, pattern, original) &&
         original.GetId() != slotdog.GetId();
}

// The null tag unless the face is one of two ends.
Tag OtherAxialEnd(const Slotdog& slotdog, Tag face) {
  const Tags& ends = slotdog.GetAxialEnds();
  // The size test guards the indexing below, as a record may hold fewer than two ends.
  if (ends.size() < 2 || !slotdog.TestIsFaceAxialEnd(face)) return kNullTag;
  return face == ends[0] ? ends[1] : ends[0];
}

double RadiusOf(const SLBUtils& utils, Tag face) {
  double radius = 0.0;
  utils.GetGeometryData(face, {.radius = &radius});
  return radius;
}

}  // namespace

int Interaction::FaceFindSlotdogs(Tag face, std::vector<Slotdog>& slotdogs) {
  if (!GetUseGeometricSlotdogs()) return 0;
  // One cache serves both the search and the pattern checks of this call, which is why
  // IsPatternCopy takes it as an argument.
  const ScopedModelDataCache cache(*this);
  std::vector<Slotdog> found;
  cache->FaceFindSlotdogs(this, face, found);
  for (const Slotdog& slotdog : found) {
    if (!IsPatternCopy(*this, *cache, slotdog)) slotdogs.push_back(slotdog);
  }
  return static_cast<int>(slotdogs.size());
}

bool Interaction::GetRepresentativeSlotdog(ModelDataCache& cache, const Tags& slotdogFaces,
                                           Pattern* pattern, Slotdog& counterpart) {
  for (int occurrence : SeedOccurrencesOf(*pattern)) {
    const Tags faces = CounterpartsIn(*pattern, occurrence, slotdogFaces);
    // Also protects `faces.front()` below, since an empty input list gives no counterparts either.
    if (faces.empty()) continue;
    const auto isAmongFaces = [&faces](Tag end) { return std::ranges::count(faces, end) > 0; };
    std::vector<Slotdog> candidates;
    cache.FaceFindSlotdogs(this, faces.front(), candidates);
    for (const Slotdog& candidate : candidates) {
      // The counterpart has both its ends there; a record without two ends is none.
      const Tags& ends = candidate.GetAxialEnds();
      if (ends.size() < 2 || !isAmongFaces(ends[0]) || !isAmongFaces(ends[1])) continue;
      counterpart = candidate;
      return true;
    }
  }
  return false;
}

// True when `face` is the smaller cylindrical end of a slotdog. With radii 3 and 5, the end of
// radius 3 gives true and the pair (3, 5), while the end of radius 5 gives false. Equal radii give
// false for both.
bool Interaction::IsSlotdogAxialEndFace(Tag face, TagLists* planeConnectors, Tags* facePairs) {
  std::vector<Slotdog> slotdogs;
  if (FaceFindSlotdogs(face, slotdogs) == 0) return false;

  const SLBUtils& utils = state_->utils;
  bool isSmallerEnd = false;
  for (const Slotdog& slotdog : slotdogs) {
    const Tag other = OtherAxialEnd(slotdog, face);
    if (other == kNullTag || !utils.IsCylindricalFace(face)) continue;
    if (RadiusOf(utils, other) <= RadiusOf(utils, face)) continue;
    isSmallerEnd = true;
    if (facePairs) facePairs->insert(facePairs->end(), {face, other});
  }
  // Filled even when the answer is false, from the first slotdog alone. The early return above
  // ensures that there is one.
  if (planeConnectors) {
    Tags firstSide, secondSide;
    slotdogs.front().GetPlaneConnectors(firstSide, secondSide);
    planeConnectors->insert(planeConnectors->end(), {firstSide, secondSide});
  }
  return isSmallerEnd;
}

}  // namespace ZELMOUNIT017
