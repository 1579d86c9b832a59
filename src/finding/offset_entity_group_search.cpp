// The search with which an offset group pairs its members, and the measures built on its pairs.

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <vector>

#include "finding/normalised_face_boundary.h"
#include "finding/offset_entity_group.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

// The same ordering as the keys of the value and distance maps, so a comparison made here agrees
// with how those maps group their entries.
bool Less(double a, double b) { return DoubleLessThan()(a, b); }

// Merged intervals and their summed length.
double UnionLength(const std::vector<DoublePair>& intervals) {
  std::vector<DoublePair> merged;
  NormalisedEntityBoundary::UnionDoublePairs(intervals, merged);
  double sum = 0.0;
  // Merging first counts a stretch covered twice only once: 0 to 3 and 2 to 5 give 5, not 6.
  for (const DoublePair& interval : merged) sum += interval.second - interval.first;
  return sum;
}

// The members at one value whose boxes may meet a given box, by the low end of their boxes along
// the first parameter, so that a member is measured only against those beside it.
class BoxRow {
 public:
  // The widest box is kept because the row is sorted by low ends only; it bounds how far to the
  // left a box may start and still reach a query.
  void Add(const AlignedBox& box, int position) {
    byLow_.emplace_back(box.min.x, position);
    widest_ = std::max(widest_, box.max.x - box.min.x);
  }
  // Needed after the last Add and before the first Meeting, whose binary search relies on the
  // order.
  void Sort() { std::ranges::sort(byLow_); }
  // In the order in which the members were added: every one whose box may overlap this one. The
  // list is the caller's, so that one buffer serves every query.
  void Meeting(const AlignedBox& box, std::vector<int>& positions) const {
    // Boxes that only touch, or miss each other by rounding, are still let through; the pair is
    // measured properly afterwards.
    const double slack = 10 * LinearTolerance;
    positions.clear();
    // With a widest box of 4 and a query starting at 10, the walk begins just below 6, since a box
    // starting at 5 ends at 9 at the latest. The -1 sorts before every real position, so no entry
    // with exactly that low end is skipped.
    auto it = std::ranges::lower_bound(byLow_, std::pair(box.min.x - widest_ - slack, -1));
    for (; it != byLow_.end() && it->first <= box.max.x + slack; ++it) {
      positions.push_back(it->second);
    }
    // The hits come out by low end. Sorting restores the order of adding, and with it the order in
    // which partners enter the candidate lists.
    std::ranges::sort(positions);
  }

 private:
  // Low end of the box, and the member's position within the list of its value, which is not its
  // index in the group's table.
  std::vector<std::pair<double, int>> byLow_;
  double widest_ = 0.0;
};

// One row for each value, in the order of the values, of the members at it that have a boundary.
template <typename BoundaryOf>
std::vector<BoxRow> MakeBoxRows(
    const std::map<double, std::vector<int>, DoubleLessThan>& membersByValue,
    BoundaryOf boundaryOf) {
  // Rows are numbered by the order of the values, so a caller must step its row index together
  // with its map iterator. A value whose members all lack a boundary still takes up a row, left
  // empty.
  std::vector<BoxRow> rows(membersByValue.size());
  int value = 0;
  for (const auto& [offset, members] : membersByValue) {
    for (int k = 0; k < static_cast<int>(members.size()); ++k) {
      if (const NormalisedEntityBoundary* boundary = boundaryOf(members[k])) {
        rows[value].Add(boundary->GetBoundingBox(), k);
      }
    }
    rows[value++].Sort();
  }
  return rows;
}

// The entity's candidates, made empty at first ask.
OffsetPairCandidates& RecordOf(std::map<Tag, OffsetPairCandidates>& candidates, Tag entity) {
  // The tag is passed as the constructor argument too, so that a new record knows its own entity;
  // an existing record is returned untouched.
  return candidates.try_emplace(entity, entity).first->second;
}

// A record filled from the known offset faces takes no partner that the search finds.
void AddUnlessLocked(OffsetPairCandidates& record, Tag partner, double distance, double overlap,
                     OffsetPairCandidates::Mode mode) {
  if (!record.IsLocked()) record.AddIfNearest(partner, distance, overlap, mode);
}

}  // namespace

// ---- Candidates

void OffsetPairCandidates::Add(Tag partner, double distance, double overlap) {
  partnersByDistance[distance].push_back(partner);
  overlapsByPartner[partner] = overlap;
}

// The entity tag stays, and so does the record in its map. Partners that still name this entity
// then find it empty and drop it.
void OffsetPairCandidates::Clear() {
  overlapsByPartner.clear();
  partnersByDistance.clear();
}

// Edges: with 5 on record, -5 is kept beside it, 3 replaces everything and 7 is ignored. Faces:
// with -5 on record, 5 replaces it, while -5 arriving after 5 is ignored.
void OffsetPairCandidates::AddIfNearest(Tag partner, double distance, double overlap, Mode mode) {
  if (partnersByDistance.empty()) {
    Add(partner, distance, overlap);
    return;
  }
  // One key is enough to compare with: a record built here holds a single distance or, for edges,
  // a distance and its opposite, which have the same size.
  const double nearest = partnersByDistance.begin()->first;
  if ((mode == kEdges && IsLinearEqual(std::abs(distance), std::abs(nearest))) ||
      (mode == kFaces && IsLinearEqual(distance, nearest))) {
    Add(partner, distance, overlap);
  } else if (std::abs(nearest) > std::abs(distance) ||
             (mode == kFaces && distance > 0 && nearest < 0 && IsLinearEqual(distance, -nearest))) {
    // Nearer wins; at one size, material between the faces wins over a gap.
    Clear();
    Add(partner, distance, overlap);
  }
}

// A zero overlap is the mark of the known offset faces. The search cannot produce it, since
// AddCandidatePair records only overlaps greater than zero.
bool OffsetPairCandidates::IsLocked() const {
  return partnersByDistance.size() == 1 && !overlapsByPartner.empty() &&
         IsLinearZero(overlapsByPartner.begin()->second);
}

// The overlap table must be filled before the lists are built, because FindOverlap reads it for
// each pair.
bool EntityOffsetPairs::SetFromCandidates(const OffsetPairCandidates& candidates) {
  entity = candidates.entity;
  // Both maps are walked in their order, so the tables come out sorted.
  overlapsByPartner.assign(candidates.overlapsByPartner.begin(),
                           candidates.overlapsByPartner.end());
  pairLists.clear();
  listByDistance.clear();
  const bool strong = candidates.IsLocked();
  const bool isEdge = SLBUtils().IsEdge(entity);
  for (const auto& [distance, partners] : candidates.partnersByDistance) {
    // An edge's pairs carry the size of the distance only, but their list is still filed under the
    // signed one, so a lookup must pass the sign.
    const double value = isEdge ? std::abs(distance) : distance;
    OffsetEntityPairs list;
    for (Tag partner : partners) {
      const double* overlap = FindOverlap(partner);
      const double measured = strong || !overlap ? 0.0 : *overlap;
      list.emplace_back(entity, partner, value, measured, strong);
    }
    // The index is taken before the list is appended, so it names the slot that the list is about
    // to fill.
    listByDistance.emplace_back(distance, static_cast<int>(pairLists.size()));
    pairLists.push_back(std::move(list));
  }
  return !pairLists.empty();
}

const double* EntityOffsetPairs::FindOverlap(Tag partner) const {
  const auto found =
      std::ranges::lower_bound(overlapsByPartner, partner, {}, &std::pair<Tag, double>::first);
  return found != overlapsByPartner.end() && found->first == partner ? &found->second : nullptr;
}

const OffsetEntityPairs* EntityOffsetPairs::FindListAtDistance(double distance) const {
  const auto found = std::ranges::lower_bound(listByDistance, distance, DoubleLessThan(),
                                              &std::pair<double, int>::first);
  // The search gives the first key not below the distance, which may lie well above it. With keys
  // -5 and 2, asking for 0 lands on 2, and this second test turns that into null.
  if (found == listByDistance.end() || Less(distance, found->first)) return nullptr;
  return &pairLists[found->second];
}

// ---- The search

void OffsetEntityGroup::FindOffsetPairs() {
  // Members that all share one value have no offset between them.
  if (membersByValue_.size() < 2) return;
  Candidates candidates;
  // The known faces go first, so that their records are already locked when the overlap search
  // tries to add to them.
  AddOffsetFaceCandidates(candidates);
  AddOverlapCandidates(candidates);
  // An entity left with partners at more than one distance keeps none.
  for (auto& [entity, record] : candidates) {
    // Edges at 0, 5 and 10 that all overlap leave the middle one with partners at -5 and 5. It is
    // emptied here, before the mutual check, so the outer two lose it as well and no pair remains.
    if (record.partnersByDistance.size() > 1) record.Clear();
  }
  StorePairRecords(candidates);
}

void OffsetEntityGroup::AddOffsetFaceCandidates(Candidates& candidates) {
  const bool edges = IsEdgeGroup();
  for (const auto& [value, members] : membersByValue_) {
    for (const int member : members) {
      const Tag entity = table_[member].entity;
      // A record at this point came from the offset faces of an earlier member, which already
      // filed both sides.
      if (candidates.contains(entity)) continue;
      std::vector<Tag> firstSide;
      std::vector<Tag> secondSide;
      if (!interaction_->FaceGetOffsetFaces(entity, firstSide, secondSide)) continue;
      for (Tag x : firstSide) {
        for (Tag y : secondSide) {
          const double gap = std::abs(ValueOf(x) - ValueOf(y));
          double xDistance = gap;
          double yDistance = -gap;
          // Two faces see one signed distance from either side, whereas edges see opposite signs.
          if (!edges) xDistance = yDistance = IsEntityDirectionAlignedWithBase(x) ? -gap : gap;
          RecordOf(candidates, x).Add(y, xDistance, 0.0);
          RecordOf(candidates, y).Add(x, yDistance, 0.0);
        }
      }
    }
  }
}

// Each member looks only upwards, and a hit is filed with both members, so no pair is measured
// twice. Take overlapping faces at 0, 3 and 7 with the middle one reversed and the first aligned
// with the base: the middle gets -3 from below and ignores 4 from above. The face at 7 still names
// the middle one, until the mutual check drops it.
void OffsetEntityGroup::AddOverlapCandidates(Candidates& candidates) const {
  const bool edges = IsEdgeGroup();
  // Faces whose parameter boxes miss each other cannot overlap: a wall of a row of pockets is
  // measured only against the walls beside it, found by the rows of boxes at each value.
  const std::vector<BoxRow> rows =
      MakeBoxRows(membersByValue_, [this](int member) { return table_[member].boundary.get(); });
  int lowerValue = 0;
  std::vector<int> positions;
  for (auto lower = membersByValue_.begin(); lower != membersByValue_.end();
       ++lower, ++lowerValue) {
    for (const int firstMember : lower->second) {
      const Member& first = table_[firstMember];
      if (!first.boundary) continue;
      int higherValue = lowerValue + 1;
      for (auto higher = std::next(lower); higher != membersByValue_.end();
           ++higher, ++higherValue) {
        if (edges) {
          // Edges are not filtered by box: the positions become 0, 1, 2 and so on, and every
          // member at the value is measured.
          positions.resize(higher->second.size());
          std::iota(positions.begin(), positions.end(), 0);
        } else {
          rows[higherValue].Meeting(first.boundary->GetBoundingBox(), positions);
        }
        // No look beyond the nearest value at which something overlaps.
        if (AddCandidatesAtValue(first, higher->second, positions, candidates)) break;
      }
    }
  }
}

bool OffsetEntityGroup::AddCandidatesAtValue(const Member& first, const std::vector<int>& members,
                                             const std::vector<int>& positions,
                                             Candidates& candidates) const {
  bool partnered = false;
  // The loop does not stop at the first hit, since several partners may lie side by side at one
  // value.
  for (const int position : positions) {
    if (AddCandidatePair(first, table_[members[position]], candidates)) partnered = true;
  }
  return partnered;
}

// The first member must have a boundary and the lower value, as AddOverlapCandidates ensures; the
// signs below depend on it.
bool OffsetEntityGroup::AddCandidatePair(const Member& first, const Member& second,
                                         Candidates& candidates) const {
  const NormalisedEntityBoundary* firstBoundary = first.boundary.get();
  const NormalisedEntityBoundary* secondBoundary = second.boundary.get();
  if (!secondBoundary) return false;
  const bool edges = IsEdgeGroup();
  const auto mode = edges ? OffsetPairCandidates::kEdges : OffsetPairCandidates::kFaces;
  AlignedBox common;
  // The cheap box test comes before the overlap measurement; the intersection itself is not used
  // further.
  if (!edges &&
      !firstBoundary->GetBoundingBox().GetIntersection(secondBoundary->GetBoundingBox(), common)) {
    return false;
  }
  const double gap = std::abs(first.value - second.value);
  // For edges at 2 and 5, the first sees its partner at 3 and the second at -3.
  double firstDistance = gap;
  double secondDistance = -gap;
  if (!edges) {
    const bool firstAligned = IsEntityDirectionAlignedWithBase(first.entity);
    // Two faces that look the same way enclose neither a wall nor a gap.
    if (firstAligned == IsEntityDirectionAlignedWithBase(second.entity)) return false;
    // The first face is the lower one. If it is aligned with the base it looks towards the second,
    // so the space between them is empty: values 2 and 5 give -3.
    firstDistance = secondDistance = firstAligned ? -gap : gap;
  }
  const GeometryData reference =
      ComputeReferenceGeometryForOverlap(first.geometry, second.geometry);
  const double overlap = firstBoundary->ComputeOverlap(*secondBoundary, reference);
  if (!Less(0.0, overlap)) return false;
  AddUnlessLocked(RecordOf(candidates, first.entity), second.entity, firstDistance, overlap, mode);
  AddUnlessLocked(RecordOf(candidates, second.entity), first.entity, secondDistance, overlap, mode);
  // True even when neither record kept the other, because any overlap ends the member's search at
  // this value.
  return true;
}

void OffsetEntityGroup::StorePairRecords(Candidates& candidates) {
  allPairs_.clear();
  pairRecords_.clear();
  for (auto& [entity, record] : candidates) {
    // Filtering in place does not depend on the order of the entities: a partner is dropped only
    // where it lacks this entity already, so no drop can cause another.
    KeepMutualCandidates(record, candidates);
    if (record.overlapsByPartner.empty()) continue;
    // The candidates come in entity order, which keeps the records sorted.
    EntityOffsetPairs& pairs = pairRecords_.emplace_back();
    pairs.SetFromCandidates(record);
    for (const OffsetEntityPairs& list : pairs.pairLists)
      allPairs_.insert(list.begin(), list.end());
  }
}

void OffsetEntityGroup::KeepMutualCandidates(OffsetPairCandidates& record,
                                             Candidates& candidates) const {
  std::set<Tag> dropped;
  for (const auto& [partner, overlap] : record.overlapsByPartner) {
    // A partner without a record gets an empty one and is dropped. Inserting into a std::map
    // leaves the caller's loop and references valid.
    const OffsetPairCandidates& other = candidates.try_emplace(partner).first->second;
    if (!other.overlapsByPartner.contains(record.entity)) dropped.insert(partner);
  }
  if (dropped.empty()) return;
  std::erase_if(record.overlapsByPartner,
                [&](const auto& entry) { return dropped.contains(entry.first); });
  for (auto entry = record.partnersByDistance.begin(); entry != record.partnersByDistance.end();) {
    std::erase_if(entry->second, [&](Tag partner) { return dropped.contains(partner); });
    // A distance left without partners goes too, otherwise the record would yield an empty list
    // for it.
    entry = entry->second.empty() ? record.partnersByDistance.erase(entry) : std::next(entry);
  }
}

// ---- Measures

GeometryData OffsetEntityGroup::ComputeReferenceGeometryForOverlap(
    const GeometryData& first, const GeometryData& second) const {
  GeometryData reference = baseGeometry_;
  switch (baseGeometry_.GetEffectiveClass()) {
    case GeometricFindGeometryTypeCylinder:
    case GeometricFindGeometryTypeSphere:
    case GeometricFindGeometryTypeCircle:
      // The smaller member sets the size, so radii 10 and 12 are compared at 10. Planes and lines
      // use the base geometry unchanged.
      reference.radius = std::min(first.radius, second.radius);
      break;
    case GeometricFindGeometryTypeTorus:
      reference.minorRadius = std::min(first.minorRadius, second.minorRadius);
      break;
    case GeometricFindGeometryTypeCone: {
      Vec firstApex, secondApex, baseApex;
      if (!first.GetConeApex(firstApex) || !second.GetConeApex(secondApex) ||
          !baseGeometry_.GetConeApex(baseApex)) {
        break;
      }
      // Of the two apexes, the one further along the first cone's direction. If any of the three
      // apexes cannot be had, the base radius stays.
      const Vec apex = (firstApex - secondApex).Dot(first.direction) < 0 ? secondApex : firstApex;
      const Vec& point = baseGeometry_.position;
      const double ratio = (apex - point).Length() / (baseApex - point).Length();
      // The radius is set to the plain ratio of the apex distances from the base position: 6
      // against 3 gives 2, or -2 when the apex lies on the side the base direction points to.
      reference.radius = (apex - point).Dot(baseGeometry_.direction) < 0 ? ratio : -ratio;
      break;
    }
    default:
      break;
  }
  return reference;
}

double OffsetEntityGroup::ComputeEffectiveOverlapOnEntity(Tag entity,
                                                          const OffsetEntityPairs& pairs) const {
  if (pairs.empty()) return 0.0;
  std::vector<Tag> partners;
  for (const OffsetEntityPair& pair : pairs) {
    partners.push_back(pair.GetFirstEntity() == entity ? pair.GetSecondEntity()
                                                       : pair.GetFirstEntity());
  }
  // A single partner needs no merging, so the overlap stored with its pair is the answer; for a
  // known offset face that is 0.
  if (partners.size() < 2) return pairs.front().GetOverlap();
  const auto boundaryOf = [&](Tag member) { return BoundaryOf(member); };
  const NormalisedEntityBoundary* own = boundaryOf(entity);
  // A member without a boundary, paired from the known offset faces, has no extent to merge.
  if (!own) return pairs.front().GetOverlap();
  if (!IsEdgeGroup()) {
    // The casts here and below rest on the group holding either faces only or edges only.
    const auto& face = static_cast<const NormalisedFaceBoundary&>(*own);
    std::vector<DoublePair> u;
    std::vector<DoublePair> v;
    for (Tag partner : partners) {
      if (const NormalisedEntityBoundary* other = boundaryOf(partner)) {
        face.FindOverlappingRegionBoxes(static_cast<const NormalisedFaceBoundary&>(*other), u, v);
      }
    }
    if (u.empty() || v.empty()) return 0.0;
    return face.ComputeOverlapFromIntervals(u, v, baseGeometry_);
  }
  const auto& edge = static_cast<const NormalisedEdgeBoundary&>(*own);
  // Intervals of all partners are gathered first and merged once, so that a stretch shared by two
  // partners does not count double.
  std::vector<DoublePair> intervals;
  for (Tag partner : partners) {
    const NormalisedEntityBoundary* other = boundaryOf(partner);
    if (!other) continue;
    NormalisedEdgeBoundary common;
    if (NormalisedEdgeBoundary::FindOverlapBetweenEntityBoundaries(
            static_cast<const NormalisedEdgeBoundary&>(*other), edge, common)) {
      intervals.insert(intervals.end(), common.GetIntervals().begin(), common.GetIntervals().end());
    }
  }
  const double length = UnionLength(intervals);
  if (baseGeometry_.GetEffectiveClass() != GeometricFindGeometryTypeCircle) return length;
  // Angles become arc length at the mean radius.
  return length * (ValueOf(entity) + ValueOf(partners.front())) / 2.0;
}

int OffsetEntityGroup::GetConnectedSameValueOffsetPairs(const std::pair<Tag, Tag>& seed,
                                                        OffsetEntityPairs& pairs,
                                                        std::map<Tag, double>& overlaps) {
  const auto [a, b] = seed;
  const double va = ValueOf(a);
  const double vb = ValueOf(b);
  // Only faces of opposite directions have one signed distance that reads the same from both
  // sides.
  const bool fixedDistance =
      interaction_->GetSLBUtils().IsFace(a) &&
      IsEntityDirectionAlignedWithBase(a) != IsEntityDirectionAlignedWithBase(b);
  double fixed = 0.0;
  if (fixedDistance) {
    // Material lies between when the face of higher value looks along the base direction: an
    // aligned face at 5 against a reversed one at 2 gives 3.
    const bool wall = (va > vb && IsEntityDirectionAlignedWithBase(a)) ||
                      (vb > va && IsEntityDirectionAlignedWithBase(b));
    fixed = wall ? std::abs(va - vb) : -std::abs(va - vb);
  }
  pairs.clear();
  std::set<Tag> visited;
  std::set<OffsetEntityPair, OffsetEntityPairLessThan> visitedPairs;
  std::vector<Tag> level = {a};
  for (int depth = 0; !level.empty(); ++depth) {
    // Edges alternate sides from level to level; faces across a wall or a gap keep one distance.
    const double distance = fixedDistance ? fixed : (depth % 2 == 0 ? vb - va : va - vb);
    std::vector<Tag> next;
    for (Tag entity : level) {
      // An entity can be reached from several partners; expanding it only once is what makes the
      // walk end.
      if (!visited.insert(entity).second) continue;
      OffsetEntityPairs list;
      if (const EntityOffsetPairs* record = FindPairRecord(entity)) {
        if (const OffsetEntityPairs* found = record->FindListAtDistance(distance)) list = *found;
      }
      // An entity with no list at this distance is recorded too, with an overlap of 0.
      overlaps[entity] = ComputeEffectiveOverlapOnEntity(entity, list);
      // The pair is taken by value, so that swapping its sides leaves the stored record as it is.
      for (OffsetEntityPair pair : list) {
        next.push_back(pair.GetPartnerEntity(entity));
        if (!visitedPairs.insert(pair).second) continue;
        // Entities on odd levels are on the seed's second side, yet their records name them first;
        // the swap puts the first side back in front.
        if (depth % 2 == 1) pair.SwapSides();
        pairs.push_back(pair);
      }
    }
    level = std::move(next);
  }
  return static_cast<int>(pairs.size());
}

}  // namespace ZELMOUNIT017
