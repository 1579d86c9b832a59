// The minimal relation set of a relation class: a spanning forest of its members, grown breadth
// first from each member that no earlier component reached.

#include <algorithm>

#include "finding/accepted_relation_collector.h"
#include "finding/found_relation_data.h"
#include "finding/relation_class.h"
#include "finding/relation_finder.h"
#include "finding/relation_finder_info.h"
#include "foundation/assertion.h"
#include "foundation/line_plane_geometry.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

bool IsAbortedAt(CodePosition position) {
  bool abort = false;
  ZELMO::StaticData::SetAbortableCodePositionReached(position, abort);
  return abort;
}

// Every type other than concentric and coplaxis counts as coplanar here.
FindRelationType FindRelationTypeOf(RelationType type) {
  switch (type) {
    case RelationTypeConcentric:
      return FindRelationTypeConcentric;
    case RelationTypeCoPlaxis:
      return FindRelationTypeCoPlaxis;
    default:
      return FindRelationTypeCoPlanar;
  }
}

}  // namespace

// The option is looked up in both directions and one that reaches the level is enough: with level
// 2, values of -1 and 3 want the record, while at level 4 they do not. The interaction is used
// unchecked, so the caller must test it first.
bool RelationClass::IsWantedByGeometryOptions(const FoundRelationData& record) const {
  const FindGeometryType from = GetFindGeometryType(record.GetFromEntity());
  const FindGeometryType to = GetFindGeometryType(record.GetToEntity());
  if (from == FindGeometryTypeMax || to == FindGeometryTypeMax) return false;
  const GeometricFindOptions* options = interaction_->GetGeometricFindOptions();
  if (!options) return false;
  // The options give -1 for pairs they do not cover, which no level reaches.
  const FindRelationType type = FindRelationTypeOf(type_);
  return options->GetRelationGeometryOption(type, from, to) >= level_ ||
         options->GetRelationGeometryOption(type, to, from) >= level_;
}

// False means that the two members cannot be tied directly; the candidate can still be reached
// through another member. On success `record` is filled even for a trivial link, and the caller
// decides whether to use it.
bool RelationClass::ProposeLink(const RefDefPair& current, const RefDefPair& candidate,
                                const Dir& planeNormal, bool& triviallyLinked,
                                FoundRelationData& record) const {
  RefDefPair first = current;
  RefDefPair second = candidate;
  triviallyLinked = false;
  if (type_ == RelationTypeCoPlaxis) {
    Vec currentPoint, candidatePoint;
    Dir currentAxis, candidateAxis;
    GetPlacedGeometry(current, currentPoint, currentAxis);
    GetPlacedGeometry(candidate, candidatePoint, candidateAxis);
    if (currentAxis.IsParallel(planeNormal)) {
      // An axis along the plane's normal says nothing about the class plane by itself.
      if (candidateAxis.IsParallel(planeNormal)) return false;
      // The axis that is not parallel to the normal goes first in the record, whichever of the two
      // the search came from.
      std::swap(first, second);
    }
    // Two members on one axis are tied by the axis itself.
    triviallyLinked = AreLinesCoincident(currentPoint, currentAxis, candidatePoint, candidateAxis);
  } else {
    // The instance's pair stands beside its part's own pair, which carries the relation.
    triviallyLinked = current.instance && current.instance == candidate.instance;
  }
  record =
      FoundRelationData(interaction_, level_, type_, first.instance, first.entity, second.instance,
                        second.entity, definingReference_.instance, definingReference_.entity);
  return true;
}

// Returns the number of records added to `out`, which leaves trivial links out. A component of n
// members needs at most n - 1 records. With four members where 0 links to 1 and 3 but is refused
// with 2, the search goes on from 1; if 1 links to 2, three records tie all four together.
int RelationClass::GenerateMinimalRelationSet(RelationFinderInfo& info,
                                              FoundRelationDataArray& out) const {
  if (references_.size() < 2) return 0;
  out.RebuildSymmetricPairs();
  AcceptedRelationCollector collector;

  // A copy, because the partition below reorders the members and the class must keep its own
  // order.
  std::vector<RefDefPair> members = references_;
  Dir planeNormal;
  if (type_ == RelationTypeCoPlaxis) {
    // Axes that accepted concentric relations already tie together seed first.
    std::stable_partition(members.begin(), members.end(), [&](const RefDefPair& member) {
      return info.IsConcentricCovered(member.entity, nullptr);
    });
    Vec planePoint;
    GetPlacedGeometry(definingReference_, planePoint, planeNormal);
  }

  const int count = static_cast<int>(members.size());
  std::vector<bool> linked(count, false);
  int appended = 0;
  for (int seed = 0; seed < count; ++seed) {
    // An abort breaks out instead of returning, so that the collector is still committed and the
    // symmetric pairs are still cleared.
    if (IsAbortedAt(CodePositionGenerateRelations)) break;
    if (linked[seed]) continue;
    linked[seed] = true;
    std::vector<int> queue = {seed};
    for (size_t next = 0; next < queue.size(); ++next) {
      const RefDefPair& current = members[queue[next]];
      // Members before the seed need no look: each was a seed itself or was linked by an earlier
      // one.
      for (int candidate = seed + 1; candidate < count; ++candidate) {
        if (linked[candidate]) continue;
        bool trivial = false;
        FoundRelationData record;
        if (!ProposeLink(current, members[candidate], planeNormal, trivial, record)) continue;
        if (!trivial) {
          if (!interaction_) {
            ZELMO_ASSERT(!"a relation class without interaction");
            continue;
          }
          if (!IsWantedByGeometryOptions(record)) continue;
          FoundRelationDataArray& accepted = info.GetFoundRelationDataArray();
          int position = 0;
          // A relation that already stands is not decided again, but it is still added to `out`
          // and counted.
          const bool standing =
              accepted.Find(record, position) && accepted.GetRecord(position).IsAccepted();
          if (!standing &&
              !interaction_->GetRelationFinder().AcceptFoundRelation(
                  record, info, RelationFinder::kAcceptFromNextVary, out, &collector, nullptr)) {
            continue;
          }
          out.Add(record, true);
          ++appended;
        }
        // Trivial links arrive here without a record; the member still joins the component and is
        // searched from in turn. A refused candidate stays unlinked and may be tried from a later
        // member or become a seed.
        linked[candidate] = true;
        queue.push_back(candidate);
      }
    }
  }
  collector.CommitTo(info);
  out.ClearSymmetricPairs();
  return appended;
}

}  // namespace ZELMOUNIT017
