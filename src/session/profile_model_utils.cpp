/*
 * Orders the edges of a loop head to tail, merges vertices that share a point, and reports which
 * entities meet at a given one. The answers rest on topology read through SLBUtils and on contacts
 * drawn from the relations of an Identical class's head reference. Queries for coincident, related
 * and connected entities start a find for their entity, so that the classes and relations they
 * then read are in place; the two class queries read only what exists. The open-end and
 * non-coincidence tests build on the connected entities, which are kept per entity until cleared.
 */
#include "session/profile_model_utils.h"

#include <algorithm>
#include <optional>
#include <ranges>

#include "finding/relationship_finder.h"
#include "foundation/ordering.h"
#include "foundation/timer.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data_manager.h"
#include "model/parts/profile.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "update/model.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using Tags = std::vector<Tag>;
using Entry = LoopTopology::Entry;

// ---- Loops ----

// As the edge's own vertices run; nothing for an edge that has none.
std::optional<Entry> ForwardEntry(const SLBUtils& utils, Tag edge) {
  Tags ends;
  if (utils.GetEdgeVertices(edge, ends) < 2) return std::nullopt;
  return Entry{edge, ends[0], ends[1], utils.IsGeometryAligned(edge)};
}

// Swapping the ends must go with flipping the curve sense, or the entry would no longer describe
// the same edge.
Entry Reversed(const Entry& entry) {
  return {entry.edge, entry.endVertex, entry.startVertex, !entry.alongCurve};
}

// Both ends of an edge of no length lie at one point, so only the vertex tells them apart.
bool Follows(const SLBUtils& utils, const Entry& earlier, const Entry& later) {
  // A shared vertex is enough, even for edges of no length. Geometry is compared only when the
  // tags differ.
  if (earlier.endVertex == later.startVertex) return true;
  return !utils.IsZeroLengthEdge(earlier.edge) && !utils.IsZeroLengthEdge(later.edge) &&
         utils.GeomIsCoincident(earlier.endVertex, later.startVertex);
}

// The edge turned so that it follows `previous`.
std::optional<Entry> EntryAfter(const SLBUtils& utils, const Entry& previous, Tag edge) {
  const std::optional<Entry> forward = ForwardEntry(utils, edge);
  // Forward is tried first, so an edge that fits both ways keeps its own direction. If the
  // previous edge ends at vertex 7 and this one runs 9 to 7, only the reversed entry, 7 to 9,
  // fits.
  if (!forward || Follows(utils, previous, *forward)) return forward;
  if (Follows(utils, previous, Reversed(*forward))) return Reversed(*forward);
  return std::nullopt;
}

// The edge turned so that `next` can follow it.
std::optional<Entry> EntryBefore(const SLBUtils& utils, Tag edge, Tag next) {
  const std::optional<Entry> forward = ForwardEntry(utils, edge);
  // Only whether `next` can follow matters here; its entry is thrown away and worked out again
  // when the chain reaches it.
  if (!forward || EntryAfter(utils, *forward, next)) return forward;
  if (EntryAfter(utils, Reversed(*forward), next)) return Reversed(*forward);
  return std::nullopt;
}

// Expects an empty `loop`, because an empty entry list is what marks the first edge. Edges 1-2,
// 3-2 and 3-1 become 1 to 2, 2 to 3 and 3 to 1, and the loop is closed.
bool ChainEdges(const SLBUtils& utils, const Tags& edges, LoopTopology& loop) {
  if (edges.empty()) return false;
  if (edges.size() == 1) {
    const std::optional<Entry> entry = ForwardEntry(utils, edges.front());
    // Vertex tags alone decide here: a single edge whose two different vertices lie at one point
    // counts as open. A closed one keeps null vertices.
    loop.closed = !entry || entry->startVertex == entry->endVertex;
    loop.entries = {loop.closed ? Entry{.edge = edges.front()} : *entry};
    return true;
  }
  std::set<Tag> chained;
  for (Tag edge : edges) {
    // The first edge has no predecessor, so the second one settles its direction; edges[1] exists
    // because single edges have returned above.
    const std::optional<Entry> entry = loop.entries.empty()
                                           ? EntryBefore(utils, edge, edges[1])
                                           : EntryAfter(utils, loop.entries.back(), edge);
    // An edge given twice fails the chain, even where it would fit geometrically.
    if (!entry || !chained.insert(edge).second) return false;
    loop.entries.push_back(*entry);
  }
  loop.closed = Follows(utils, loop.entries.back(), loop.entries.front());
  return true;
}

// ---- Vertices ----

// A closed edge is listed twice; anything but a vertex has none.
Tags EdgesAt(const SLBUtils& utils, Tag entity) {
  Tags edges;
  if (utils.IsVertex(entity)) utils.VertexGetOrientedEdges(entity, edges);
  return edges;
}

// Both listed ends must be the same edge, so a vertex where two different edges meet is kept.
bool OnlyClosesAnEdge(const SLBUtils& utils, const Tags& edges) {
  return edges.size() == 2 && edges[0] == edges[1] && utils.EdgeTypeIs3651(edges[0]);
}

// ---- Points on edges ----

// A member of an Identical class, and what it lies on or what lies on it.
struct Contact {
  RefDefPair member;
  RefDefPair other;
  // May be null, so callers test it before listing it.
  EquivalenceClass* otherClass;
};

void AddContacts(Interaction& session, const Relation& relation, const Reference& head,
                 std::vector<Contact>& contacts) {
  std::vector<RefDefPair> members, others;
  if (relation.IsRelaxed() || !relation.IsLiesOnEdgeRelation(members, others)) return;
  // The relation yields its point side first. Swapping for a head that is not a point makes
  // `members` the side of the head's own class in either case.
  if (session.GetSLBUtils().GetGeometricClass(head.GetEntityTag()) != EntityClass::kPoint) {
    members.swap(others);
  }
  const ReferenceBase* otherHead = relation.GetReference(relation.GetReference(0) == &head ? 1 : 0);
  // A pair without a reference in the map counts as not relaxed.
  const auto isRelaxed = [&](const RefDefPair& pair) {
    const Reference* reference = session.FindInReferenceMap(pair);
    return reference && session.GetFoundDataManager().IsMembershipRelaxed(reference, &relation);
  };
  // The two lists run in parallel: entry i of one meets entry i of the other, so a pair is dropped
  // as a whole when either side is relaxed.
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (isRelaxed(members[i]) || isRelaxed(others[i])) continue;
    contacts.push_back({members[i], others[i], otherHead->GetEquivalenceClass()});
  }
}

std::vector<Contact> FindContacts(Interaction* session, Tag entity, EquivalenceClass* identical) {
  // `entity` serves only to look up the class; when the class is given, contacts of all its
  // members come back and the caller must filter them.
  if (!identical) identical = EquivalenceClass::RefDefPairGetUsingIdenticalClass(session, {entity});
  const Reference* head = identical ? identical->GetHeadReference() : nullptr;
  std::vector<Contact> contacts;
  if (!head) return contacts;
  for (const Relation* relation : head->GetUsers<Relation>()) {
    AddContacts(*session, *relation, *head, contacts);
  }
  return contacts;
}

// Keeps the order of first appearance and also drops repeats within `tags`, so a closed edge
// listed twice at its vertex is added once.
void AppendNew(const Tags& tags, Tags& list) {
  for (Tag tag : tags) {
    if (std::ranges::count(list, tag) == 0) list.push_back(tag);
  }
}

}  // namespace

// ---- Loops and bodies ----

bool ProfileModelUtils::ComputeLoopTopology(const std::vector<Reference*>& edges,
                                            LoopTopology& loop, ResultType& result) const {
  Tags tags;
  std::ranges::transform(edges, std::back_inserter(tags), &Reference::GetEntityTag);
  // Entries left from an earlier call would make the chain start in the middle, so the loop is
  // reset first.
  loop = {};
  const bool isChain = ChainEdges(interaction_->GetSLBUtils(), tags, loop);
  result = isChain ? ResultTypeOk : ResultTypeEdgesDoNotFormLoop;
  return isChain;
}

bool ProfileModelUtils::ProfileBodyMergeCoiVertices(Version version, const ZELMOBody& body,
                                                    const std::set<Tag>* vertices) const {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::map<Vec, std::set<Tag>, VecLessThan> verticesByPoint;
  if (vertices) {
    for (Tag vertex : *vertices) {
      // The lookup alone creates an empty group, which marks the point as wanted. The given vertex
      // joins the group only if the body itself holds it.
      if (!EdgesAt(utils, vertex).empty()) verticesByPoint[utils.VertexGetPoint(vertex)];
    }
  }

  Tags all, redundant;
  body.GetVertices(version, &all);
  for (Tag vertex : all) {
    const Tags edges = EdgesAt(utils, vertex);
    const Vec point = utils.VertexGetPoint(vertex);
    // Tested before the point filter, so vertices that merely close an edge are collected
    // throughout the body, even when `vertices` limits the merging.
    if (OnlyClosesAnEdge(utils, edges)) {
      redundant.push_back(vertex);
    } else if (!edges.empty() && (!vertices || verticesByPoint.contains(point))) {
      verticesByPoint[point].insert(vertex);
    }
  }

  std::vector<TagPair> knits;
  for (const auto& [point, group] : verticesByPoint) {
    // Each group is knitted to its lowest tag: {4, 7, 9} gives (4, 7) and (4, 9). Groups of one or
    // none give no pair.
    for (Tag other : group | std::views::drop(1)) knits.emplace_back(*group.begin(), other);
  }
  // Deletion runs only after the merge has succeeded. With nothing to merge or delete the answer
  // is true.
  return (knits.empty() || Model::MergeCoincidentVertices(interaction_, body, knits)) &&
         (redundant.empty() || Model::TopolDeleteRedundant(interaction_, body, redundant));
}

bool Interaction::MergeCoiVerticesOfProfileBodies(bool uniteBodiesFirst) {
  // Walks a copy of the profile list, so changes to the session's list do not disturb the walk.
  // The first failure ends it and leaves later profiles untouched.
  return std::ranges::all_of(std::vector(GetProfiles()), [&](Profile* profile) {
    if (profile->GetWireBodies().empty()) return true;
    // The front body is read after the uniting, which may have changed the list of wire bodies.
    return (!uniteBodiesFirst || profile->UniteWireBodies()) &&
           GetProfileModelUtils().ProfileBodyMergeCoiVertices(GetVersion(),
                                                              profile->GetWireBodies().front());
  });
}

// ---- What an entity meets ----

void ProfileModelUtils::FindRelationsForSeed(Tag entity) const {
  const UpdateManager* update = interaction_->GetUpdateManager();
  if (!update || !update->GetConfigureManager() ||
      interaction_->GetGeometricFindOptions()->GetGeometricFindAlgorithm() !=
          GeometricFindAlgorithmEquivalenceClassBased) {
    return;
  }
  InfoCollector& collector = interaction_->GetInfoCollector();
  const ScopedTimer scope(collector, InfoCollectorType::kFindECsAndRelations);
  const Timer timer;
  // The outcome of the find is not passed on; callers go on with whatever classes and relations
  // exist.
  ResultType ignored = ResultTypeOk;
  interaction_->GetRelationshipFinder().ECBasedGeometricFind(
      /*level=*/0, {entity}, /*targets=*/nullptr, /*recordFoundObjects=*/true, nullptr, nullptr,
      nullptr, nullptr, ignored);
  collector.IncrementC2GeometricFindTime(timer.GetElapsedSeconds());
}

int ProfileModelUtils::ProfileEntityGetCoincidentEntities(Tag entity, Tags& coincident) const {
  FindRelationsForSeed(entity);
  std::vector<RefDefPair> members;
  if (!EquivalenceClass::RefDefPairGetUsingIdenticalClass(interaction_, {entity}, nullptr,
                                                          &members)) {
    // Without a class the entity stands for itself, so the list is not left empty.
    members = {{entity}};
  }
  coincident.clear();
  std::ranges::transform(members, std::back_inserter(coincident), &RefDefPair::entity);
  return static_cast<int>(coincident.size());
}

int ProfileModelUtils::ProfileEntityGetConnectedEntities(Tag entity, Tags& connected,
                                                         Tags* coincident) {
  // The cached list is returned even if later finds add relations; only clearing the cache makes
  // it be built again.
  if (!connectedEntities_.contains(entity)) {
    Tags all, edges, related;
    ProfileVertexGetEdges(entity, nullptr, &edges);
    ProfileEntityGetGeometricallyRelatedEntities(entity, related);
    // The entity's own edges go in first, which fixes the order of the list; those of coincident
    // vertices and the related entities follow.
    AppendNew(EdgesAt(interaction_->GetSLBUtils(), entity), all);
    AppendNew(edges, all);
    AppendNew(related, all);
    connectedEntities_[entity] = std::move(all);
  }
  connected = connectedEntities_[entity];
  // Unlike the connected entities, these are not cached and are looked up on each request.
  if (coincident) ProfileEntityGetCoincidentEntities(entity, *coincident);
  return static_cast<int>(connected.size());
}

bool ProfileModelUtils::ProfileEntityHasNonCoincidentConnectedEntities(Tag entity,
                                                                       Tags* connected) {
  Tags all;
  ProfileEntityGetConnectedEntities(entity, all);
  if (connected) *connected = all;
  // Comparing with the first entity is enough to spot a difference: four entities need at most
  // three comparisons. With fewer than two, nothing is compared and the answer is false.
  return std::ranges::any_of(all | std::views::drop(1), [&](Tag other) {
    return !interaction_->GetSLBUtils().GeomIsCoincident(all.front(), other);
  });
}

int ProfileModelUtils::ProfileEntityGetGeometricallyRelatedEntities(
    Tag entity, Tags& entities, std::vector<EquivalenceClass*>* classes) const {
  FindRelationsForSeed(entity);
  std::vector<EquivalenceClass*> unwanted;
  // The count of classes is ignored, since the result here is the number of entities.
  ProfileEntityGetLoopRelatedClasses(entity, nullptr, classes ? *classes : unwanted, &entities);
  return static_cast<int>(entities.size());
}

int ProfileModelUtils::ProfileEntityGetLoopRelatedClasses(Tag entity, EquivalenceClass* identical,
                                                          std::vector<EquivalenceClass*>& classes,
                                                          Tags* entities) const {
  classes.clear();
  if (entities) entities->clear();
  std::set<RefDefPair> met;
  for (const Contact& contact : FindContacts(interaction_, entity, identical)) {
    // Classes are listed once per contact but entities once per pair: two members on one curve
    // give its class twice and the curve once.
    if (contact.otherClass) classes.push_back(contact.otherClass);
    if (entities && met.insert(contact.other).second) entities->push_back(contact.other.entity);
  }
  return static_cast<int>(classes.size());
}

int ProfileModelUtils::ProfileLoopGetCoincidentClasses(
    Tag entity, EquivalenceClass* identical, std::vector<EquivalenceClass*>& classes,
    std::map<RefDefPair, Tags>* entitiesByMember) const {
  classes.clear();
  if (entitiesByMember) entitiesByMember->clear();
  if (entity != kNullTag && !interaction_->FindInReferenceMap(entity)) return 0;
  for (const Contact& contact : FindContacts(interaction_, entity, identical)) {
    // Contacts cover the whole class, so those of the other members are dropped unless the null
    // tag asks for all.
    if (entity != kNullTag && contact.member.entity != entity) continue;
    if (contact.otherClass) classes.push_back(contact.otherClass);
    if (entitiesByMember) (*entitiesByMember)[contact.member].push_back(contact.other.entity);
  }
  return static_cast<int>(classes.size());
}

// ---- Vertices ----

bool ProfileModelUtils::ProfileVertexGetEdges(Tag vertex, Tags* vertices, Tags* edges) const {
  constexpr std::size_t kEdgesAtABranch = 3;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  Tags coincident, met;
  ProfileEntityGetCoincidentEntities(vertex, coincident);
  // The class may hold things other than vertices, which have no edges to list.
  std::erase_if(coincident, [&utils](Tag member) { return !utils.IsVertex(member); });
  for (Tag member : coincident) std::ranges::copy(EdgesAt(utils, member), std::back_inserter(met));
  if (vertices) *vertices = coincident;
  if (edges) *edges = met;
  // Edge ends are counted, not different edges: a closed edge gives two, so one more edge at its
  // vertex makes three and thus a branch.
  return met.size() >= kEdgesAtABranch;
}

bool ProfileModelUtils::ProfileVertexIsOpenEnd(Tag vertex, Tag* edge) {
  Tag only = kNullTag;
  Tags connected;
  if (!interaction_->GetSLBUtils().VertexGetSingleEdge(vertex, &only) ||
      ProfileEntityGetConnectedEntities(vertex, connected) != 1) {
    return false;
  }
  if (edge) *edge = only;
  return true;
}

}  // namespace ZELMOUNIT017
