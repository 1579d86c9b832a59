// Sweeping profile wire bodies into temporary sheets for an update, and back.
//
// What is swept: without self-intersecting profile bodies every profile body that holds a changed
// entity is swept whole. With them, only the edges that the change can reach are split off into a
// body of their own, which rides on the profile body as a construction body until the revert
// knits it back. Vertices where more than two edges meet are split first, since a sheet cannot
// branch there, and knitted again on revert.

#include "update/profile_sweep_manager.h"

#include <algorithm>
#include <deque>

#include "cache/chamfer_data_unit.h"
#include "configure/framework/configure_connection.h"
#include "configure/framework/configure_connection_base.h"
#include "configure/framework/dependent_chamfer_connection.h"
#include "corvane/topology.h"
#include "foundation/ordering.h"
#include "foundation/tolerance.h"
#include "io/info_collector.h"
#include "io/unit_access_data.h"
#include "kernel/part_files.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/parts/profile.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "options/entity_handle.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "update/geometry_change.h"
#include "update/model.h"
#include "update/tracking_manager.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

namespace {

// How far a wire edge is swept along its profile's normal. Any short distance will do: the sheet
// is only there for the face change to move.
constexpr double kSweepDistance = 0.1;
// The identifier and type of the handle that ties a split-off body to the body it came from.
constexpr int kSplitHandleIdentifier = 999;
constexpr int kSplitHandleType = 1;
// Where a profile body and the body split off it are written when the split-off body cannot be
// attached to it, for whoever looks into the failure.
constexpr const char* kUnattachedProfileFile = "C:\\main.cv_t";
constexpr const char* kUnattachedSplitFile = "C:\\split.cv_t";

}  // namespace

// ---- The maps

bool ProfileMappingData::IsEmpty() const { return wireEdges_.empty() && wireVertices_.empty(); }

// Assigning a fresh object empties every map and set together, so a member added later is covered
// without a change here.
void ProfileMappingData::Clear() { *this = ProfileMappingData(); }

// Works in two passes. The second recognises a swept edge by its absence from wireEdges_, so the
// first must have entered all the wire edges before it starts. The second pass also looks up again
// the vertices of bodies recorded earlier, so their tags must still be live when a further body is
// added.
void ProfileMappingData::AddSweptBody(Interaction* interaction, const ZELMOBody& body,
                                      const Pairs& knitPairs, const Pairs& sweepPairs) {
  const SLBUtils& utils = interaction->GetSLBUtils();
  for (const auto& [edge, face] : sweepPairs) {
    if (!utils.IsEdge(edge)) continue;  // Vertices are met through their edges.
    wireEdges_.insert(edge);
    edgeToFace_[edge] = face;
    faceToEdge_[face] = edge;
    std::vector<Tag> vertices;
    utils.GetEdgeVertices(edge, vertices);
    for (const Tag vertex : vertices) {
      if (vertex != kNullTag) wireVertices_.insert(vertex);
    }
    std::vector<Tag> faceEdges;
    utils.FaceGetEdges(face, faceEdges);
    // Of the edges around the swept face, the one across from the profile edge shares no vertex
    // with it. For a face with edges 10, 11, 12 and 13 swept from 10, edges 11 and 13 meet 10 at
    // its ends, so 12 is taken.
    Tag opposite = kNullTag;
    for (const Tag other : faceEdges) {
      if (other != edge && utils.EdgesGetCommonVertex(other, edge) == kNullTag) {
        opposite = other;
        break;
      }
    }
    edgeToOpposite_[edge] = opposite;
    oppositeToProfile_[opposite] = edge;
  }
  for (const Tag vertex : wireVertices_) {
    std::vector<Tag> edges;
    utils.VertexGetOrientedEdges(vertex, edges);
    // The first edge at the vertex that is not a wire edge counts as the one swept from it. Where
    // wire edges 10 and 14 meet swept edge 11, the loop stops at 11.
    Tag lateral = kNullTag;
    for (const Tag edge : edges) {
      if (!wireEdges_.contains(edge)) {
        lateral = edge;
        break;
      }
    }
    vertexToEdge_[vertex] = lateral;
    edgeToVertex_[lateral] = vertex;
    std::vector<Tag> ends;
    if (lateral != kNullTag) utils.GetEdgeVertices(lateral, ends);
    // Stays null when no swept edge was found, because the list of ends is then empty.
    Tag far = kNullTag;
    for (const Tag end : ends) {
      if (end != vertex) far = end;
    }
    vertexToOpposite_[vertex] = far;
    oppositeToProfile_[far] = vertex;
  }
  // Entered even when there are no pairs to knit, since RevertSweptProfiles goes through these
  // keys to find the bodies it has to turn back.
  sweptBodies_[body] = knitPairs;
}

// ---- Life

ProfileSweepManager::ProfileSweepManager(Interaction* interaction) : interaction_(interaction) {}

// Clearing reaches the kernel and the unit access data through interaction_, so the interaction
// must outlive the manager.
ProfileSweepManager::~ProfileSweepManager() { Clear(); }

// With sweptPMarks_ empty, ProfilesNeedSweeping answers true, so the next marked request sweeps
// afresh. The circle records and the non-manifold splits go as well, because they describe the
// sweep that is being dropped.
void ProfileSweepManager::Clear() {
  mapping_.Clear();
  backup_.Clear();
  lastEntities_.clear();
  heldEntities_.clear();
  circularEdges_.clear();
  nonManifoldSplits_.clear();
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // The marks live in the kernel and the list holds only their tags, so they are deleted before
  // the list is emptied; otherwise nothing would be left to delete them by.
  for (const Tag mark : sweptPMarks_) utils.PMarkDelete(mark);
  sweptPMarks_.clear();
  interaction_->GetUnitAccessData().sweptProfileEdges.clear();
}

// Also true when no marks are held, as all_of holds for an empty list.
bool ProfileSweepManager::TestCheckPMarks() const {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  return std::ranges::all_of(sweptPMarks_, [&utils](Tag mark) { return utils.IsEntity(mark); });
}

// This really sweeps the body, but both pair lists are dropped and mapping_ is not told, so
// RevertSweptProfiles does not know of this sweep.
bool ProfileSweepManager::TestSweepWirebodyEdges(const ZELMOBody& body,
                                                 const std::vector<Tag>& edges) {
  Pairs knitPairs;
  Pairs sweepPairs;
  ResultType result = ResultTypeOk;
  return SweepWirebodyEdges(body, edges, knitPairs, sweepPairs, result);
}

// ---- Sweeping

bool ProfileSweepManager::PrepareProfilesForUpdate(const std::set<Tag>& entities,
                                                   const EntityChangesForUpdate& changes,
                                                   bool sweepWithoutMarks, ResultType& result) {
  result = ResultTypeOk;
  if (interaction_->GetProfiles().empty()) return true;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // Held entities are those whose change carries the kChangeFlagged bit, and edges of zero length.
  // They are worked out before deciding on reuse, because a sweep made with another held set may
  // have left out other edges.
  std::set<Tag> held;
  for (const Tag entity : entities) {
    GeometryChangeForUpdate change;
    const bool flagged = changes.EntityHasAChange(GetOwningBody(entity), entity, &change) &&
                         (change.GetChange() & kChangeFlagged);
    if (flagged || utils.IsZeroLengthEdge(entity)) held.insert(entity);
  }
  // A request without marks skips the reuse test, and SweepProfiles then clears the marks of any
  // earlier sweep. The next marked request therefore has to sweep again.
  if (!sweepWithoutMarks && !ProfilesNeedSweeping(entities, held)) {
    // The last marked sweep swept the same: go back to it instead of sweeping again.
    for (const Tag mark : sweptPMarks_) {
      if (!utils.PMarkGoto(mark)) {
        result = ResultTypeFailure;
        return false;
      }
    }
    // The revert of the previous step emptied mapping_, while the marks bring back only the
    // kernel's side. The copy was taken together with the marks, so its tags match the state just
    // rolled back to.
    mapping_ = backup_;
    return true;
  }
  return SweepProfiles(entities, held, !sweepWithoutMarks, result);
}

// Reuse needs three things: marks are held, the entities are a subset of those last swept, and the
// held set is identical. After a sweep of {4, 7, 9}, a request for {4, 7} can reuse it, while {4,
// 8} cannot. The size comparison merely spares the subset test when the request is larger.
// lastEntities_ is not narrowed on reuse, so a later request for {7, 9} still fits.
bool ProfileSweepManager::ProfilesNeedSweeping(const std::set<Tag>& entities,
                                               const std::set<Tag>& held) const {
  if (sweptPMarks_.empty() || entities.size() > lastEntities_.size()) return true;
  if (!std::ranges::includes(lastEntities_, entities)) return true;
  return held != heldEntities_;
}

bool ProfileSweepManager::SweepProfiles(const std::set<Tag>& entities, const std::set<Tag>& held,
                                        bool createMarks, ResultType& result) {
  // Must come before the two assignments below, which it would otherwise wipe. It also drops the
  // old marks, so if this sweep fails the next marked request cannot mistake it for a reusable
  // one.
  Clear();
  lastEntities_ = entities;
  heldEntities_ = held;
  const bool allowSelf = interaction_->GetAllowSelfIntersectingProfileBodies();
  std::set<Tag> sweep;
  if (interaction_->GetOperationDetachMode() == OperationDetachModeOn) {
    if (!allowSelf) {
      result = ResultTypeNotSupported;
      return false;
    }
    sweep = CollectEntitiesToSweepForDetach(entities);
  } else {
    sweep = CollectEntitiesToSweep(allowSelf, entities, held);
  }
  // Done in both modes, so that the edges tied to a swept edge through an offset curve are swept
  // along with it.
  AddOffsetGroupProfileEdges(entities, sweep);
  // Has to run before the first body is swept, since the records must show how the edges used
  // their circles beforehand.
  RecordCircularEdgeOrientations(sweep);

  // An empty list stands for the whole body.
  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::map<ZELMOBody, std::vector<Tag>> bodies;
  for (const Tag entity : sweep) {
    if (!utils.IsEdge(entity)) continue;
    const ZELMOBody body = interaction_->EntityGetParentBody(entity);
    if (!interaction_->GetProfile(body)) continue;
    // Looking the body up creates its entry, and that entry alone is enough to have the body
    // swept. Without self-intersecting bodies allowed, three changed edges on one body leave a
    // single entry with an empty list; with them allowed, the list holds those three edges.
    std::vector<Tag>& edges = bodies[body];
    if (allowSelf) edges.push_back(entity);
  }
  for (const auto& [body, edges] : bodies) {
    Pairs knitPairs;
    Pairs sweepPairs;
    const bool swept = SweepWirebodyEdges(body, edges, knitPairs, sweepPairs, result);
    // Recorded before the outcome is looked at, so a body whose sweep failed halfway is still
    // listed together with the pairs split so far.
    mapping_.AddSweptBody(interaction_, body, knitPairs, sweepPairs);
    if (!swept) {
      result = ResultTypeFailure;
      return false;
    }
  }
  // Marks are taken only after all the bodies have been swept, because going back to them must
  // give the swept state. There is one mark for each partition, not for each body: two bodies in
  // the same partition share one.
  if (createMarks) {
    std::set<Tag> partitions;
    for (const auto& [body, edges] : bodies) partitions.insert(body.GetPartition());
    for (const Tag partition : partitions) {
      sweptPMarks_.push_back(utils.PartitionMakePMark(partition));
    }
    backup_ = mapping_;
    auto& record = interaction_->GetUnitAccessData().sweptProfileEdges;
    record.insert(record.end(), mapping_.GetWireEdges().begin(), mapping_.GetWireEdges().end());
  }
  return true;
}

std::set<Tag> ProfileSweepManager::CollectEntitiesToSweep(bool allowSelfIntersecting,
                                                          const std::set<Tag>& entities,
                                                          const std::set<Tag>& held) {
  std::set<Tag> sweep = entities;
  if (OperationsManager* operations = interaction_->GetOperationsManager()) {
    std::vector<RefDefPair> seeds;
    operations->GetSeedData(seeds);
    for (const RefDefPair& seed : seeds) sweep.insert(seed.entity);
  }
  // Here whole bodies are swept, so one entity per body is enough to select it. Neither the growth
  // to related edges nor the removal of held entities below applies.
  if (!allowSelfIntersecting) return sweep;
  // Growth goes from far to near: relations and equivalence classes first, then configure
  // connections, then dependent chamfers, and last the direct neighbours, so that the neighbours
  // of everything found earlier are included.
  AddRelatedProfileEdges(entities, sweep);

  if (!interaction_->GetUpdateManager()) interaction_->CreateUpdateManager();
  ConfigureConnectionArray& connections =
      interaction_->GetUpdateManager()->GetConfigureConnections();
  sweep = connections.GetAllConnectedEntities(sweep, interaction_);

  const SLBUtils& utils = interaction_->GetSLBUtils();
  // A copy is walked because the loop inserts into the set. Walking the set itself would also
  // visit new entries with higher tags but not those with lower ones, so the result would depend
  // on tag order.
  const std::set<Tag> reached = sweep;
  for (const Tag entity : reached) {
    ConfigureConnectionArray::Connections chamfers;
    connections.GetDependentObjectsOfType(entity, ConfigureConnectionTypeDependentChamfer,
                                          &chamfers);
    for (const ConfigureConnection* connection : chamfers) {
      const auto* dependent = dynamic_cast<const DependentChamferConnection*>(connection);
      if (!dependent) continue;
      const ChamferDataUnit& chamfer = dependent->GetChamferData();
      sweep.insert(chamfer.GetChamferEntity());
      auto type = ChamferDataUnit::OffsetChamferConfigurationType::kNone;
      Tag partner = kNullTag;
      chamfer.GetOffsetChamferConfigurationData(type, partner);
      // Only a chamfer of this configuration brings in its partner edge and the edges next to that
      // partner; for the others the chamfer entity alone is added.
      if (type != ChamferDataUnit::OffsetChamferConfigurationType::kDependent) continue;
      sweep.insert(partner);
      std::vector<Tag> adjacent;
      utils.EdgeGetAdjacentEdges(partner, adjacent);
      sweep.insert(adjacent.begin(), adjacent.end());
    }
  }
  // The copy limits the growth to one ring of neighbours. In a chain of edges 1, 2, 3, 4 with 1 in
  // the set, only 2 is added; walking the live set would go on to 3 and 4.
  const std::set<Tag> grown = sweep;
  for (const Tag entity : grown) {
    std::vector<Tag> next;
    if (utils.IsEdge(entity)) {
      utils.EdgeGetAdjacentEdges(entity, next);
    } else if (utils.IsVertex(entity)) {
      utils.VertexGetOrientedEdges(entity, next);
    }
    sweep.insert(next.begin(), next.end());
  }
  // Removed last, so that held entities and zero-length edges still lead to their neighbours above
  // although they are not in the result themselves.
  std::erase_if(
      sweep, [&](Tag entity) { return held.contains(entity) || utils.IsZeroLengthEdge(entity); });
  return sweep;
}

// Takes the entities, the edges associated with each splitting vertex, and then the other edges at
// the ends of all of these. As above, the copy keeps this to one ring.
std::set<Tag> ProfileSweepManager::CollectEntitiesToSweepForDetach(
    const std::set<Tag>& entities) const {
  std::set<Tag> sweep = entities;
  for (const auto& [vertex, edges] : splittingVertexEdges_)
    sweep.insert(edges.begin(), edges.end());
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const std::set<Tag> seeds = sweep;
  for (const Tag entity : seeds) {
    std::vector<Tag> vertices;
    utils.GetEdgeVertices(entity, vertices);
    for (const Tag vertex : vertices) {
      std::vector<Tag> others;
      // An edge may report a null tag in place of an end vertex; there is nothing to look up
      // there.
      if (vertex != kNullTag) utils.VertexGetOtherEdges(entity, vertex, others);
      sweep.insert(others.begin(), others.end());
    }
  }
  return sweep;
}

namespace {

// A breadth-first walk over profile edges from the operations' seeds, the set and the entities.
// `expand` appends the neighbours of one edge. What is found joins the set.
template <typename Expand>
void WalkProfileEdges(Interaction* interaction, const std::set<Tag>& entities, std::set<Tag>& sweep,
                      Expand expand) {
  std::vector<RefDefPair> front;
  if (OperationsManager* operations = interaction->GetOperationsManager()) {
    operations->GetSeedData(front);
  }
  // Entities from both sets enter without an instance, while the operations' seeds keep the one
  // they came with.
  for (const Tag entity : sweep) front.push_back({entity, nullptr});
  for (const Tag entity : entities) front.push_back({entity, nullptr});
  // The starting pairs count as visited, so meeting the same pair again does not add it to the
  // set. A held entity can thus serve as a starting point without being put back by that meeting.
  std::set<RefDefPair, RefDefPairLessThan> visited(front.begin(), front.end());
  const SLBUtils& utils = interaction->GetSLBUtils();
  while (!front.empty()) {
    std::vector<RefDefPair> next;
    for (const RefDefPair& pair : front) {
      // The test applies to what is expanded, not to what is found. An entity that is no profile
      // edge can still join the set, but the walk does not go on from it, and SweepProfiles passes
      // over it when it groups edges by body.
      if (!utils.IsEdge(pair.entity) || !interaction->IsProfileEntity(pair.entity)) continue;
      std::vector<RefDefPair> found;
      expand(pair, found);
      for (const RefDefPair& other : found) {
        // Relations and offset links can lead in circles, such as two edges that are each other's
        // offset. Letting a pair through once is what ends the walk.
        if (!visited.insert(other).second) continue;
        sweep.insert(other.entity);
        next.push_back(other);
      }
    }
    front = std::move(next);
  }
}

}  // namespace

void ProfileSweepManager::AddRelatedProfileEdges(const std::set<Tag>& entities,
                                                 std::set<Tag>& sweep) const {
  if (interaction_->GetProfiles().empty()) return;
  // A class is expanded once per walk, since each of its members would otherwise list all the
  // others again.
  std::set<const EquivalenceClass*> classesMet;
  WalkProfileEdges(interaction_, entities, sweep, [&](const RefDefPair& pair, auto& found) {
    Reference* reference = interaction_->FindInReferenceMap(pair);
    if (!reference) return;
    EquivalenceClass* equivalenceClass = reference->GetEquivalenceClass();
    std::vector<Relation*> relations;
    reference->GetRelations(relations);
    // A relation may be attached to the equivalence class instead of to the reference, so the
    // class's users are gathered as well.
    if (equivalenceClass) {
      for (Object* user : equivalenceClass->GetUsingObjects()) {
        if (auto* relation = dynamic_cast<Relation*>(user)) relations.push_back(relation);
      }
    }
    for (const Relation* relation : relations) {
      const RelationType type = relation->GetType();
      if (type != RelationTypeOffset && type != RelationTypeSymmetric) continue;
      int count = 0;
      std::vector<RefDefPair> first;
      std::vector<RefDefPair> second;
      if (!relation->GetPairsThatSatisfyRelation(count, first, second)) continue;
      // The two lists run in parallel, entry k of one being related to entry k of the other. With
      // first {5, 8} and second {6, 9}, edge 8 finds 9 and edge 9 finds 8; edge 5 leads only to 6.
      for (size_t k = 0; k < first.size() && k < second.size(); ++k) {
        if (first[k].entity == pair.entity) found.push_back(second[k]);
        if (second[k].entity == pair.entity) found.push_back(first[k]);
      }
    }
    // The order of the tests matters: the class is entered in classesMet only when this member's
    // membership is not relaxed. A relaxed member met first therefore does not keep a later,
    // strict member from expanding the class.
    if (equivalenceClass && !FoundDataMember::IsMembershipRelaxed(reference, equivalenceClass) &&
        classesMet.insert(equivalenceClass).second) {
      equivalenceClass->GetAllReferences(found, false);
    }
  });
}

void ProfileSweepManager::AddOffsetGroupProfileEdges(const std::set<Tag>& entities,
                                                     std::set<Tag>& sweep) const {
  if (interaction_->GetProfiles().empty()) return;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  WalkProfileEdges(interaction_, entities, sweep, [&](const RefDefPair& pair, auto& found) {
    std::vector<Tag> offsets;
    utils.GetOffsetGroupEntities(pair.entity, &offsets);
    // Offsets and base take over the instance of the edge they were reached from, so the walk
    // stays in that edge's instance.
    for (const Tag offset : offsets) found.push_back({offset, pair.instance});
    Tag base = kNullTag;
    if (utils.HasOffsetCurveData(pair.entity) && utils.GetOffsetCurveBase(pair.entity, base)) {
      found.push_back({base, pair.instance});
    }
  });
}

void ProfileSweepManager::RecordCircularEdgeOrientations(const std::set<Tag>& sweep) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  for (const Tag entity : sweep) {
    if (utils.GetGeometryClassOfTopol(entity) != EntityClass::kCircle) continue;
    CircularEdgeOrientation record{.edge = entity,
                                   .sense = utils.IsGeometryAligned(entity) ? 1 : -1};
    Dir reference;
    Vec centre;
    double radius = 0.0;
    utils.CircleAsk(utils.GetGeometry(entity), record.axis, reference, centre, radius);
    circularEdges_.push_back(record);
  }
}

// Goes from wire to sheet in a fixed order: split the wanted edges off if they are not the whole
// body, split branching vertices, attach the split-off body to the profile body, then sweep. Pairs
// that must be knitted on revert are collected along the way in knitPairs, also when a later step
// fails.
bool ProfileSweepManager::SweepWirebodyEdges(const ZELMOBody& body, const std::vector<Tag>& edges,
                                             Pairs& knitPairs, Pairs& sweepPairs,
                                             ResultType& result) {
  if (!body.IsWire()) return false;
  const Profile* profile = interaction_->GetProfile(body);
  if (!profile) {
    result = ResultTypeFailure;
    return false;
  }
  // Keeps a more specific result if one has been set already, and otherwise reports a plain
  // failure.
  const auto fail = [&result] {
    if (result == ResultTypeOk) result = ResultTypeFailure;
    return false;
  };
  const int version = interaction_->GetVersion();
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const Dir direction = profile->GetPlaneNormal();
  ZELMOBody target = body;
  std::vector<Tag> bodyEdges;
  body.GetEdges(version, &bodyEdges);
  // Comparing counts is enough, because SweepProfiles takes the edges from a set and groups them
  // by parent body, so they are distinct and belong to this one. Two of five edges are split off;
  // five of five, or an empty list, sweep the body in place.
  if (!edges.empty() && edges.size() != bodyEdges.size()) {
    const ScopedTimer split(interaction_->GetInfoCollector(),
                            InfoCollectorType::kWireBodyEdgeSplitToNewBodies);
    std::vector<ZELMOBody> removed;
    std::vector<ZELMOBody> remaining;
    if (!utils.EdgesRemoveToBodies(version, edges, true, removed, remaining, knitPairs,
                                   interaction_->GetReferenceAttDefTag()) ||
        removed.empty()) {
      return fail();
    }
    target = removed.front();
  }
  // The splitting vertices go first, so that their associated edges are kept together while the
  // extra ones move away. The second step then deals with vertices where three or more edges still
  // meet.
  if (!ResplitSplittingVertices(version, target) ||
      !SplitWireBodyAtNonManifoldVertices(version, target, knitPairs)) {
    return fail();
  }
  // RevertSweptBody finds the sheet again as the profile body's single construction body, so a
  // split-off body has to be attached before it is swept.
  if (target != body) {
    ResultType attached = ResultTypeOk;
    body.AddConstruction(version, target.GetTag(), &attached);
    if (attached != ResultTypeOk) {
      // A body that cannot be written is no further failure.
      TransmitBodyToFile(body, version, kUnattachedProfileFile);
      TransmitBodyToFile(target, version, kUnattachedSplitFile);
      return fail();
    }
    EntityHandle::DoMakeEntityHandle(version, {body.GetFirstEdge(), target.GetFirstEdge()},
                                     kSplitHandleType, kSplitHandleIdentifier);
  }
  // Done only after the vertices have been split, since a wire body cannot be claimed while edges
  // still branch.
  if (target.IsGeneral() && !target.SetType(SLB_BODY_type_wire_c)) return fail();
  if (!Profile::SweepToSheetBody(interaction_, target, direction, kSweepDistance, sweepPairs)) {
    return fail();
  }
  return true;
}

// At each splitting vertex of the body, moves the edges that are not associated with it to one new
// vertex. If edges 3 and 4 are associated and 3, 4, 5 and 6 meet there, then 5 and 6 are moved off
// together.
bool ProfileSweepManager::ResplitSplittingVertices(int version, const ZELMOBody& body) {
  if (splittingVertexEdges_.empty()) return true;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::vector<Tag> vertices;
  body.GetVertices(version, &vertices);
  // A failure is remembered but the loop goes on, so the remaining vertices are still split before
  // the caller is told.
  bool ok = true;
  for (const Tag vertex : vertices) {
    const auto associated = splittingVertexEdges_.find(vertex);
    if (associated == splittingVertexEdges_.end()) continue;
    std::vector<Tag> edges;
    utils.VertexGetOrientedEdges(vertex, edges);
    if (edges.size() <= associated->second.size()) continue;
    std::vector<Tag> extra;
    for (const Tag edge : edges) {
      if (std::ranges::find(associated->second, edge) == associated->second.end()) {
        extra.push_back(edge);
      }
    }
    std::vector<Tag> newVertices;
    // Any split that fails fails the whole: the sweep would branch at that vertex.
    if (!SplitVertexFromEdges(vertex, extra, body, true, newVertices)) {
      ok = false;
      continue;
    }
    if (!newVertices.empty()) splitVertices_[vertex] = newVertices.front();
  }
  return ok;
}

bool ProfileSweepManager::SplitVertexFromEdges(Tag vertex, const std::vector<Tag>& edges,
                                               const ZELMOBody& body, bool knit,
                                               std::vector<Tag>& newVertices) {
  const int version = interaction_->GetVersion();
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const Tag definition = interaction_->GetReferenceAttDefTag();
  for (const Tag edge : edges) {
    Tag split = kNullTag;
    if (!utils.VertexRemoveEdge(version, vertex, edge, definition, &split)) return false;
    newVertices.push_back(split);
    const ZELMOBody owner = GetOwningBody(edge);
    // Taking an edge off its vertex can leave it in another body. It is brought back as a region
    // of this one so that the sweep covers it.
    if (owner != body && !Model::BodyCombineIntoRegion(interaction_, body, owner)) return false;
  }
  // Each removal gave its edge a vertex of its own, so these are joined into the first. New
  // vertices 21, 22 and 23 give the pairs (21, 22) and (21, 23), and the list shrinks to 21.
  if (!knit || newVertices.size() <= 1) return true;
  std::vector<TagPair> pairs;
  for (size_t k = 1; k < newVertices.size(); ++k) pairs.push_back({newVertices[0], newVertices[k]});
  if (utils.BodyKnit(body.GetTag(), pairs)) {
    newVertices.resize(1);
  } else {
    newVertices.clear();
  }
  return true;
}

bool ProfileSweepManager::SplitWireBodyAtNonManifoldVertices(int version, const ZELMOBody& body,
                                                             Pairs& knitPairs) {
  // Only a general body is examined; for other types there is nothing to split, which counts as
  // success.
  if (!body.IsGeneral()) return true;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const Tag definition = interaction_->GetReferenceAttDefTag();
  std::vector<Tag> vertices;
  body.GetVertices(version, &vertices);
  bool allSplit = true;
  for (const Tag vertex : vertices) {
    std::vector<Tag> edges;
    if (utils.VertexGetOrientedEdges(vertex, edges) < 3) continue;
    // An edge can be listed more than once at a vertex, for instance when it both starts and ends
    // there. Sorting makes the choice of the edge that stays independent of the kernel's order,
    // and dropping repeats keeps an edge from being removed twice. A list of 12, 7, 9 leaves 7 in
    // place and moves 9 and 12.
    std::ranges::sort(edges);
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    bool ok = true;
    // The lowest-tag edge stays; each other gets a vertex of its own.
    for (size_t k = 1; k < edges.size() && ok; ++k) {
      Tag split = kNullTag;
      ok = utils.VertexRemoveEdge(version, vertex, edges[k], definition, &split);
      if (!ok) break;
      const ZELMOBody owner = GetOwningBody(edges[k]);
      if (owner != body) ok = Model::BodyCombineIntoRegion(interaction_, body, owner);
      nonManifoldSplits_[vertex].push_back(split);
      // The vertex that stays comes first in the pair. RevertSweptBody decides by this first entry
      // which body the pair is knitted on.
      knitPairs.push_back({vertex, split});
    }
    // A vertex left whole would branch the sheet, whichever vertex it is.
    allSplit = allSplit && ok;
  }
  return allSplit;
}

// ---- Reverting

bool ProfileSweepManager::RevertSweptProfiles() {
  if (mapping_.GetSweptBodies().empty()) {
    mapping_.Clear();
    return true;
  }
  bool ok = true;
  // The first body that cannot be turned back ends the loop, and circles and split vertices are
  // then left alone, since both steps count on the wires being back.
  for (const auto& [wire, pairs] : mapping_.GetSweptBodies()) {
    if (!(ok = RevertSweptBody(wire, pairs))) break;
  }
  if (ok) ok = RestoreCircularEdgeOrientations();
  if (ok) ok = RecordSplitVertexTracking();
  mapping_.Clear();
  return ok;
}

// There are two cases. A body swept whole has itself become the sheet and is no longer a wire. A
// body that had edges split off is still a wire and carries the sheet as its construction body.
bool ProfileSweepManager::RevertSweptBody(const ZELMOBody& wire, const Pairs& pairs) {
  const int version = interaction_->GetVersion();
  const SLBUtils& utils = interaction_->GetSLBUtils();
  ZELMOBody sheet = wire;
  if (wire.IsWire()) {
    std::vector<ZELMOBody> constructions;
    wire.GetConstructionBodies(version, &constructions);
    // With no construction body, or with several, the sheet cannot be told for certain, so the
    // revert fails.
    if (constructions.size() != 1) return false;
    sheet = constructions.front();
  }
  if (!Profile::RevertToWireBody(interaction_, sheet)) return false;
  if (sheet == wire && pairs.empty()) return true;
  // The link goes before the knit or the combination below, which make the split-off body part of
  // the profile body again.
  if (sheet != wire) sheet.DetachConstruction(version, true);

  std::vector<TagPair> onWire;
  std::vector<TagPair> onSheet;
  for (const auto& [first, second] : pairs) {
    // The update may have removed either vertex of a pair; such a pair has nothing left to join
    // and is passed over.
    if (!utils.IsEntity(first) || !utils.IsEntity(second)) continue;
    // Without non-manifold splits, the pairs come from splitting edges off the profile body and
    // are knitted there. Otherwise some may lie wholly within the split-off body, so the owner of
    // the first vertex decides.
    if (sheet == wire || nonManifoldSplits_.empty()) {
      onWire.push_back({first, second});
    } else if (GetOwningBody(first) == wire) {
      onWire.push_back({first, second});
    } else if (GetOwningBody(first) == sheet) {
      onSheet.push_back({first, second});
    }
  }
  // The split-off body is made whole in itself first, and only then joined to the profile body.
  if (!onSheet.empty() && !utils.BodyKnit(sheet.GetTag(), onSheet)) return false;
  // With no pair linking the two bodies, a knit would not bring the split-off edges home, so they
  // are combined into the profile body as a region.
  if (onWire.empty()) {
    return sheet == wire || Model::BodyCombineIntoRegion(interaction_, wire, sheet);
  }
  return utils.BodyKnit(wire.GetTag(), onWire);
}

// A circle that the update moved or resized keeps its new centre and radius: putting the old
// centre back would take the edge off its own vertices. What is put back is the axis the circle
// had, and the sense the edge used it in, where the sweep and revert left them the other way
// about; a circle whose plane the update turned has no old orientation to go back to.
bool ProfileSweepManager::RestoreCircularEdgeOrientations() {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  for (const CircularEdgeOrientation& record : circularEdges_) {
    const Tag circle = utils.GetGeometry(record.edge);
    if (!utils.IsEntity(record.edge) || circle == kNullTag) continue;
    Dir axis;
    Dir reference;
    Vec centre;
    double radius = 0.0;
    utils.CircleAsk(circle, axis, reference, centre, radius);
    const int sense = utils.IsGeometryAligned(record.edge) ? 1 : -1;
    if (sense == record.sense && axis.IsEqual(record.axis)) continue;
    // Suppose the axis was (0, 0, 1) with sense 1 and is now (0, 0, -1) with sense -1. The axes
    // are parallel, so a circle with the old axis and the present centre and radius is made, and
    // the edge uses it with sense 1 again.
    if (!axis.IsParallel(record.axis)) continue;
    const Tag restored =
        utils.GeomCreate(EntityClass::kCircle, utils.EntityGetPartition(circle), ZELMOBody(),
                         {.position = centre,
                          .axis = record.axis,
                          .radius = radius,
                          .referenceDirection = reference});
    // If no circle can be made the edge keeps its present one, which does not fail the revert; a
    // failed replacement does.
    if (restored == kNullTag) continue;
    if (!utils.EdgeReplaceCircle(record.edge, restored, record.sense)) return false;
  }
  return true;
}

// Rebuilds splitVertices_ from the current splitting vertices, which drops entries for vertices
// that configure no longer lists. The map has to survive the revert: after a rollback to the marks
// no vertices are split again, and the next revert reads the same entries.
bool ProfileSweepManager::RecordSplitVertexTracking() {
  const std::map<Tag, Tag> taken = std::move(splitVertices_);
  splitVertices_.clear();
  const SLBUtils& utils = interaction_->GetSLBUtils();
  TrackingManager* tracking = interaction_->GetTrackingManager();
  for (const auto& [vertex, edges] : splittingVertexEdges_) {
    const auto found = taken.find(vertex);
    const Tag split = found == taken.end() ? kNullTag : found->second;
    // Every listed splitting vertex needs a live partner, and the first one without it fails the
    // revert.
    if (!utils.IsEntity(vertex) || !utils.IsEntity(split)) return false;
    splitVertices_[vertex] = split;
    // The map is kept up even when nothing is being tracked; only the old-to-new record is left
    // out.
    if (!tracking) continue;
    if (TrackingData* record =
            TrackingData::CreateCorvaneMapData(tracking, TrackingDataTypeSplit)) {
      record->AddOldTag(vertex);
      record->AddNewTag(split);
    }
  }
  return true;
}

// ---- Changes of swept entities

void ProfileSweepManager::AddSweptEntityChanges(EntityChangesForUpdate& changes) const {
  // Without an update manager the changes stay as they are, keyed by the profile entities.
  if (UpdateManager* update = interaction_->GetUpdateManager()) {
    changes.ReplaceProfileEntitiesWithSweptEntities(*update);
  }
}

// Reads the pairs from mapping_, so it has to be called while the sweep is in effect; after
// RevertSweptProfiles only the splitting vertices would still be served.
void ProfileSweepManager::ShareChangesOfSplitVerticesAndKnitPairs(EntityChangesForUpdate& changes) {
  const auto changeOf = [&](Tag entity, GeometryChangeForUpdate& change) {
    return changes.EntityHasAChange(interaction_->EntityGetParentBody(entity), entity, &change);
  };
  for (const auto& [vertex, edges] : splittingVertexEdges_) {
    GeometryChangeForUpdate change;
    if (!changeOf(vertex, change)) continue;
    for (const Tag edge : edges) {
      changes.AddOrUpdateEntityChange(interaction_->EntityGetParentBody(edge), edge, change);
    }
  }
  for (const auto& [body, pairs] : mapping_.GetSweptBodies()) {
    for (const auto& [first, second] : pairs) {
      GeometryChangeForUpdate change;
      // A change whose value is 0 counts as none here. For a pair (20, 31) where 20 has 0 and 31
      // has 2, vertex 20 takes over 31's change. When both are non-zero the first wins and
      // overwrites the second.
      if (changeOf(first, change) && change.GetChange() != 0) {
        changes.AddOrUpdateEntityChange(interaction_->EntityGetParentBody(second), second, change);
      } else if (GeometryChangeForUpdate other; changeOf(second, other) && other.GetChange() != 0) {
        changes.AddOrUpdateEntityChange(interaction_->EntityGetParentBody(first), first, other);
      }
    }
  }
}

}  // namespace ZELMOUNIT017
