// Which found records become relations. Most must not: they repeat what is known, touch entities
// that are fixed, replaced, rigid or chamfers, fall within one cluster of coincident faces, or
// are implied by relations already accepted for their type. A concentric record between two
// faces of one surface becomes a coincident one, which holds the radius as well.

#include <algorithm>
#include <numeric>

#include "configure/algorithm1/configure_manager.h"
#include "finding/accepted_relation_collector.h"
#include "finding/found_relation_data.h"
#include "finding/relation_finder.h"
#include "finding/relation_finder_info.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/replacement_lookup.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

bool IsAbortedAt(CodePosition position) {
  bool abort = false;
  ZELMO::StaticData::SetAbortableCodePositionReached(position, abort);
  return abort;
}

bool PrefersSymmetry(Interaction* interaction) {
  const GeometricFindOptions* options = interaction->GetGeometricFindOptions();
  return options && options->GetPreferSymmetry();
}

bool IsReplacedOrDependentOffset(ConfigureManager* manager, Tag entity) {
  Solver* solver = manager->GetSolver();
  ReplacementLookup* lookup = solver ? solver->GetReplacementLookup() : nullptr;
  if (!lookup || entity == kNullTag) return false;
  return lookup->IsBeingReplaced(entity) || lookup->IsDependentOffsetOfEntityBeingReplaced(entity);
}

bool IsChamferOrInChamferCluster(RelationFinderInfo& info, Tag face) {
  return info.IsChamfer(face) || info.ClusterHasChamfer(face);
}

// Decided last: they depend on what the others settle.
bool IsDecidedLast(const FoundRelationData& record) {
  return record.IsTangentBetweenAdjacentFaces() || record.GetRelationType() == RelationTypeSimilar;
}

}  // namespace

// Runs the record through a chain of tests and stops at the first that refuses it. A plain false
// drops the record; false with the deferred flag set tells the caller to keep its far member at
// this level. The cluster filter, the change to coincident and the final recording alter state, so
// a test moved across them changes what later records meet.
bool RelationFinder::AcceptFoundRelation(FoundRelationData& record, RelationFinderInfo& info,
                                         AcceptMode mode, FoundRelationDataArray& found,
                                         AcceptedRelationCollector* collector, bool* deferred) {
  const auto defer = [&] {
    if (deferred) *deferred = true;
    return false;
  };
  const bool fromVary = mode == kAcceptFromVary;
  // A blend check only asks what the blend touches: it skips the known relations, the coverage and
  // the cluster pairs already used, and records no accepted entities.
  const bool ownFind = mode != kAcceptForBlendCheck;
  const Tag from = record.GetFromEntity();
  const Tag to = record.GetToEntity();
  Instance* fromInstance = record.GetFromInstance();
  Instance* toInstance = record.GetToInstance();
  ConfigureManager* manager = info.GetConfigureManager();
  const GeometricFindOptions* options = interaction_->GetGeometricFindOptions();

  int position = 0;
  if (ownFind && info.GetFoundRelationDataArray().Find(record, position)) return false;
  // From the vary list the from member is the one that would move; otherwise both must be held.
  const bool fromFixed = info.IsFixed(from, fromInstance);
  // With the from member fixed and the far one free, a record from the vary list is dropped, while
  // one from the next vary list passes. The blend check drops nothing here.
  if (fromVary ? fromFixed
               : (mode == kAcceptFromNextVary && fromFixed && info.IsFixed(to, toInstance))) {
    return false;
  }
  const RelationType type = record.GetRelationType();
  // An axis can be held although the entity as a whole is not, so these two types are tested again
  // under the same rule.
  if (manager && (type == RelationTypeConcentric || type == RelationTypeCoPlaxis)) {
    const bool fromAxisFixed = info.IsAxisFixed(from, fromInstance);
    if (fromVary
            ? fromAxisFixed
            : (mode == kAcceptFromNextVary && fromAxisFixed && info.IsAxisFixed(to, toInstance))) {
      return false;
    }
  }
  // Coverage is consulted only when the caller passes a collector. Coplaxis records skip it when
  // the options ask for connected ones, so an implied one can still get through.
  if (ownFind && collector &&
      !(type == RelationTypeCoPlaxis && options && options->GetFindConnectedCoplaxis()) &&
      IsRelationCovered(record, info, mode == kAcceptFromNextVary)) {
    return false;
  }
  if (manager &&
      (IsReplacedOrDependentOffset(manager, from) || IsReplacedOrDependentOffset(manager, to))) {
    return false;
  }
  if (record.HasExcludedRPFFace() || !record.IsWantedForPlates()) return false;
  // The lookup relies on the caller having rebuilt the symmetric pairs of this array. Symmetric
  // records are exempt, or they would rule themselves out.
  if (options && options->GetPreferSymmetry() && type != RelationTypeSymmetric &&
      found.HasSymmetricPair(from, fromInstance, to, toInstance)) {
    return false;
  }
  if (IsChamferOrInChamferCluster(info, from) || IsChamferOrInChamferCluster(info, to)) {
    return defer();
  }
  std::string reason;
  // More than a question: outside the blend check, a record that passes here claims its cluster
  // pair for its type, and the next one of that type between the pair is refused. The rejections
  // above have to come first, or a dropped record would use up the pair.
  if (!info.GetClusterData().IsWantedRelation(record, &reason, true, true, ownFind, ownFind)) {
    return false;
  }
  if (!record.IsWantedForFacePatterns() || record.IsBetweenRigidEntities(info)) return false;
  if (mode != kAcceptFromNextVary &&
      (interaction_->TopolHasAssociatedNonVariationalComplexFeature(to) ||
       (!manager && interaction_->TopolHasAssociatedNonVariationalComplexFeature(from)))) {
    return defer();
  }
  // This can run a find of its own, which the rejections above spare for records that are lost
  // anyway.
  if (fromVary && ShouldDeferBlendRelation(record, info)) return defer();
  if (type == RelationTypeTangent && record.IsBetweenCoincidentGeometries()) return false;
  // Pieces of one surface share the whole of it, not only its axis: a hole that a file writes as
  // two halves narrows as one, whichever half is narrowed.
  if (type == RelationTypeConcentric && record.IsBetweenFacesOfOneSurface()) {
    // The coverage and cluster tests have judged the record as concentric by now; the collector
    // and the callers get it as coincident.
    record.SetRelationType(RelationTypeCoincident);
  }
  // Accept can still refuse. Recording before it would let a refused record count as coverage or
  // as an accepted entity.
  if (!record.Accept(true, true)) return false;
  if (collector) collector->Record(record, info);
  if (ownFind) info.RecordAcceptedEntities(record);
  return true;
}

// For a parallel record whose far member is covered and whose from member is not, the answer is
// yes when one member is enough and no when both are required.
bool RelationFinder::IsRelationCovered(const FoundRelationData& record,
                                       const RelationFinderInfo& info, bool bothMembers) const {
  using Test = bool (RelationFinderInfo::*)(Tag, Instance*) const;
  Test test = nullptr;
  switch (record.GetRelationType()) {
    case RelationTypeSimilar:
      test = &RelationFinderInfo::IsSimilarCovered;
      break;
    case RelationTypeParallel:
      test = &RelationFinderInfo::IsParallelCovered;
      break;
    case RelationTypeConcentric:
      test = &RelationFinderInfo::IsConcentricCovered;
      break;
    case RelationTypeCoPlanar:
      test = &RelationFinderInfo::IsCoplanarCovered;
      break;
    // Judged by the from member, unlike the other types, and never covered when both members are
    // required.
    case RelationTypeCoPlaxis:
      return !bothMembers &&
             info.IsCoplaxisCovered(record.GetFromEntity(), record.GetFromInstance());
    default:
      return false;
  }
  return (info.*test)(record.GetToEntity(), record.GetToInstance()) &&
         (!bothMembers || (info.*test)(record.GetFromEntity(), record.GetFromInstance()));
}

ResultType RelationFinder::AcceptFoundRelations(RelationFinderInfo& info,
                                                FoundRelationDataArray& found,
                                                bool collectCoverage) {
  const bool preferSymmetry = PrefersSymmetry(interaction_);
  // Comes before the order is built, which holds positions in the array and takes its length from
  // it.
  found.RemoveDuplicates();
  if (preferSymmetry) found.RebuildSymmetricPairs();
  std::vector<int> order(found.GetSize());
  std::iota(order.begin(), order.end(), 0);
  // Stable, so records keep their found order within each group: with an adjacent tangent, a
  // parallel, a similar and a concentric record at 0 to 3, the order becomes 1, 3, 0, 2.
  std::stable_partition(order.begin(), order.end(),
                        [&](int position) { return !IsDecidedLast(found.GetAt(position)); });

  AcceptedRelationCollector collector;
  ResultType result = ResultTypeOk;
  for (int position : order) {
    // An abort only ends the loop: coverage gathered so far is still committed and the symmetric
    // pairs are still cleared.
    if (IsAbortedAt(CodePositionAcceptFoundRelation)) {
      result = ResultTypeAborted;
      break;
    }
    bool deferred = false;
    FoundRelationData& record = found.GetRecord(position);
    const bool accepted = AcceptFoundRelation(record, info, kAcceptFromVary, found,
                                              collectCoverage ? &collector : nullptr, &deferred);
    // Accepted records bring their far members into the next level; deferred ones keep their
    // far member still at this level.
    RelationFinderInputData& target = accepted ? info.GetNextVaryInput() : info.GetThirdInput();
    if (!accepted && !deferred) continue;
    const Tag to = record.GetToEntity();
    const Tag other = record.GetOtherEntity();
    target.AddEntityInAllInstances(to, info.GetEnvironmentInput(), info.GetThirdInput());
    if (accepted && other != kNullTag) {
      target.AddEntityInAllInstances(other, info.GetEnvironmentInput(), info.GetThirdInput());
    }
  }
  if (collectCoverage) collector.CommitTo(info);
  if (preferSymmetry) found.ClearSymmetricPairs();
  return result;
}

// Judges the records from the given position on in their found order, with none moved to the end.
// Earlier ones are not judged but still count for duplicates and symmetric pairs. No deferred flag
// is passed, so a deferral equals a rejection.
ResultType RelationFinder::AcceptFoundRelationsFrom(RelationFinderInfo& info,
                                                    FoundRelationDataArray& found, int first) {
  const bool preferSymmetry = PrefersSymmetry(interaction_);
  found.RemoveDuplicates();
  if (preferSymmetry) found.RebuildSymmetricPairs();
  AcceptedRelationCollector collector;
  ResultType result = ResultTypeOk;
  for (int position = first; position < found.GetSize(); ++position) {
    if (IsAbortedAt(CodePositionAcceptSymmetricRelation)) {
      result = ResultTypeAborted;
      break;
    }
    AcceptFoundRelation(found.GetRecord(position), info, kAcceptFromNextVary, found, &collector,
                        nullptr);
  }
  collector.CommitTo(info);
  if (preferSymmetry) found.ClearSymmetricPairs();
  return result;
}

// ---- Tangents to blends

bool RelationFinder::ShouldDeferBlendRelation(const FoundRelationData& record,
                                              RelationFinderInfo& info) {
  const Tag face = record.GetToEntity();
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  if (!kernel.IsFace(face)) return false;
  const EntityClass surface = kernel.GetGeometricClass(face);
  if (surface != EntityClass::kPlane && surface != EntityClass::kCylinder &&
      surface != EntityClass::kCone && surface != EntityClass::kForeignSurface) {
    return interaction_->EntityIsBlend(face);
  }
  // Planes, cones and foreign surfaces are not deferred here. A cylinder is in question only for a
  // record decided last, and only while its face is not yet an accepted entity, which is why the
  // other records have to be judged first.
  if (surface != EntityClass::kCylinder || !IsDecidedLast(record) || info.HasAcceptedEntity(face)) {
    return false;
  }
  ConfigureManager* manager = info.GetConfigureManager();
  if (manager && !manager->IsReblendPureIncludingFound(face, nullptr, false)) return false;
  double radius = 0.0;
  if (!interaction_->EntityGetBlendRadius(face, radius)) return false;
  // When this returns false, no small find is run and the relation is deferred, as it is below
  // when the vary input stays empty.
  if (!SetBlendCheckFindOptions(info.GetLevel())) return true;

  // A small find from the blend alone shows what it touches.
  RelationFinderInfo blendFind(info, false);
  blendFind.GetVaryInput().AddEntityInAllInstances(face, info.GetEnvironmentInput(),
                                                   info.GetThirdInput());
  if (blendFind.GetVaryInput().GetData().empty()) return true;
  FoundRelationDataArray blendFound(interaction_);
  FindFromVary(blendFind, blendFound);
  // The blend's relations are judged against the outer info, so its clusters and chamfers apply.
  // Check mode does not come back to this method, so the judging cannot nest. Only a conflict
  // keeps the relation from being deferred.
  return !FindBlendConflict(blendFound, true, radius, info);
}

// Tries the relations in check mode and stops at the first conflict. The loop condition ends the
// search, not a return, so the symmetric pairs are cleared either way.
bool RelationFinder::FindBlendConflict(FoundRelationDataArray& found, bool blendExpected,
                                       double radius, RelationFinderInfo& info) {
  const bool preferSymmetry = PrefersSymmetry(interaction_);
  found.RemoveDuplicates();
  if (preferSymmetry) found.RebuildSymmetricPairs();
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  // A blend whose radius cannot be read counts as one of another radius; a face that is no blend
  // does not. Against radius 2, a blend of 3 gives true and one of 2 gives false.
  const auto isBlendOfOtherRadius = [&](Tag face) {
    double faceRadius = 0.0;
    return interaction_->EntityIsBlend(face) &&
           !(interaction_->EntityGetBlendRadius(face, faceRadius) &&
             IsLinearEqual(faceRadius, radius));
  };
  // A blend of another radius is no conflict when it pairs with one coincident face that is no
  // blend or a blend of the radius.
  const auto hasMatchingPartner = [&](Tag face) {
    std::vector<Tag> cluster;
    // The cluster includes the face itself, so a size of 2 means exactly one partner; three
    // coincident faces give no match.
    if (!info.GetClusterData().GetClusterFaces(face, cluster) || cluster.size() != 2) {
      return false;
    }
    const Tag partner = cluster[0] == face ? cluster[1] : cluster[0];
    return !isBlendOfOtherRadius(partner);
  };
  bool conflict = false;
  for (int position = 0; position < found.GetSize() && !conflict; ++position) {
    FoundRelationData& record = found.GetRecord(position);
    if (!AcceptFoundRelation(record, info, kAcceptForBlendCheck, found, nullptr, nullptr)) {
      continue;
    }
    const Tag face = record.GetToEntity();
    // A far face that is no blend is a conflict for every relation type. Among blends only a
    // concentric cylinder of another radius can be one, and only when blendExpected is set.
    if (!interaction_->EntityIsBlend(face)) {
      conflict = true;
    } else if (blendExpected && record.GetRelationType() == RelationTypeConcentric &&
               kernel.GetGeometricClass(face) == EntityClass::kCylinder &&
               isBlendOfOtherRadius(face)) {
      conflict = !hasMatchingPartner(face);
    }
  }
  if (preferSymmetry) found.ClearSymmetricPairs();
  return conflict;
}

}  // namespace ZELMOUNIT017
