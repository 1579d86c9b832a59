// Linking accepted chamfers into chains: offset pairs of profile-edge chamfers first, then seeds
// of one setback each (smallest first), then breadth-first growth of each seed through chamfers
// that touch along their boundaries or lie on one surface with matching unders.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "corvane/measures.h"
#include "features/chamfer_chain_finder.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "io/info_collector.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"

namespace ZELMOUNIT017 {

namespace {

using Tags = ChamferChainFinder::Tags;
using Chain = ChamferChainFinder::Chain;
using EntityType = ChamferDataUnit::ChamferEntityType;

// Works on a sorted copy because std::set_intersection in FindNeighbouringChainLinks needs both
// ranges in order; the order of the record's own unders is left alone.
Tags SortedFlatUnders(const ChamferDataUnit& record) {
  Tags unders = record.GetFlatUnders();
  std::ranges::sort(unders);
  return unders;
}

bool Contains(const Tags& tags, Tag tag) { return std::ranges::find(tags, tag) != tags.end(); }

// Without an operations manager nothing counts as being edited, so the answer is false.
bool IsEditedAsChamfer(Interaction& interaction, Tag entity) {
  const OperationsManager* operations = interaction.GetOperationsManager();
  return operations && operations->IsEntityBeingEditedAsChamfer(entity);
}

// A face's normal or axis, turned by the face's sense.
Dir OrientedDirection(const SLBUtils& utils, Tag face, EntityClass type, const Dir& direction) {
  // The plane query returns a normal that is already oriented, so the sense must not be applied to
  // it again; other surfaces are reversed when the face runs against its geometry.
  if (type == EntityClass::kPlane) return utils.PlanarFaceGetOrientedNormal(face);
  return utils.IsGeometryAligned(face) ? direction : -direction;
}

}  // namespace

// Reads the surface and under data once, so that the pairwise comparisons in ChamfersAreCoincident
// need not query each face again. The record is only pointed to and must outlive the link.
ChamferChainFinder::ChamferChainLink::ChamferChainLink(Interaction& interaction,
                                                       ChamferDataUnit* record)
    : entity(record->GetChamferEntity()), record(record) {
  const SLBUtils& utils = interaction.GetSLBUtils();
  surfaceClass = utils.GetGeometryData(entity, {.position = &surfacePosition,
                                                .direction = &surfaceDirection,
                                                .radius = &surfaceRadius,
                                                .halfAngle = &surfaceHalfAngle});
  // The oriented normal replaces the geometry's own direction, so two coplanar faces that look
  // opposite ways differ in ChamfersAreCoincident.
  if (surfaceClass == EntityClass::kPlane) {
    surfaceDirection = utils.PlanarFaceGetOrientedNormal(entity);
  }
  const ChamferDataUnit::TagLists& sides = record->GetUnders();
  // Without exactly two sides that each hold a face there is nothing to compare; both under
  // classes then stay kNone.
  if (sides.size() != 2 || sides[0].empty() || sides[1].empty()) return;
  // A planar under, when there is one, goes in the second slot.
  const bool secondIsPlanar = utils.GetGeometricClass(sides[1][0]) == EntityClass::kPlane;
  // With a plane in sides[0] and a cone in sides[1] the two swap, making the cone first and the
  // plane second. Two planes keep their order, and if sides[1] is not planar, sides[0] goes second
  // whatever its class. Only the first face of each side is read.
  const Tag second = secondIsPlanar ? sides[1][0] : sides[0][0];
  const Tag first = secondIsPlanar ? sides[0][0] : sides[1][0];
  firstUnderClass = utils.GetGeometryData(first, {.position = &firstUnderPosition,
                                                  .direction = &firstUnderDirection,
                                                  .radius = &firstUnderRadius,
                                                  .halfAngle = &firstUnderHalfAngle});
  Dir secondDirection;
  secondUnderClass = utils.GetGeometryData(
      second, {.position = &secondUnderPosition, .direction = &secondDirection});
  secondUnderNormal = OrientedDirection(utils, second, secondUnderClass, secondDirection);
}

// Appends to `out`. The offset configurations are written onto the records themselves, so they
// show in each chain that later holds those records. Each seed is grown on its own, which keeps
// chamfers of different setbacks out of one chain.
void ChamferChainFinder::MakeChainsFromChamfers(Interaction& interaction,
                                                TemporaryGeometricFinder* finder,
                                                const Chain& records, Chains& out) {
  SetOffsetChamferConfigurations(interaction, finder, records);
  Chains seeds;
  MakeSeedsByOffset(interaction, records, seeds);
  for (const Chain& seed : seeds) ProcessChamferChainSeed(interaction, seed, out);
}

// ---- Offset pairs of profile-edge chamfers ----

void ChamferChainFinder::FindGeometricOffsets(TemporaryGeometricFinder* finder, Tag edge,
                                              EntityType type, std::set<Tag>& offsets,
                                              double& offset, ResultType& /*result*/) {
  // For a face chamfer or without a finder both outputs keep the values the caller gave them, so
  // callers start from an empty set and 0.
  if (type != EntityType::kEdge || !finder) return;
  std::vector<std::pair<double, Tags>> found;
  finder->FindOffsets(edge, found);
  // Edges at all distances go into one set while `offset` keeps the last distance, the farthest.
  // Edge A at 2 and edge B at 5 give {A, B} and 5, so the distance belongs to an edge for certain
  // only when the set has one entry, which is what both callers check.
  for (const auto& [distance, edges] : found) {
    offsets.insert(edges.begin(), edges.end());
    offset = distance;
  }
}

void ChamferChainFinder::FindGeometricallyIdentical(TemporaryGeometricFinder* finder, Tag face,
                                                    EntityType type, std::set<Tag>& identical,
                                                    ResultType& /*result*/) {
  // Only faces have a plane or cone to compare. Matches are added to whatever `identical` already
  // holds.
  if (type != EntityType::kFace || !finder) return;
  Tags found;
  finder->FindIdentical(face, found);
  identical.insert(found.begin(), found.end());
}

// Tells whether `b` is `a` moved sideways by `offset`: each of the two unders of `a` must have
// exactly one offset edge, at that same distance, and it must be an under of `b`. An under with
// two parallel edges in reach is ambiguous and fails the pair, as does a null finder, which finds
// no offsets.
bool ChamferChainFinder::AreOffsetEdgeChamfers(TemporaryGeometricFinder* finder,
                                               const ChamferDataUnit& a, const ChamferDataUnit& b,
                                               double offset) {
  const Tags u = a.GetFlatUnders(), w = b.GetFlatUnders();
  if (u.size() != 2 || w.size() != 2) return false;
  for (Tag under : u) {
    std::set<Tag> offsets;
    double distance = 0.0;
    ResultType result = ResultTypeOk;
    FindGeometricOffsets(finder, under, a.GetChamferEntityType(), offsets, distance, result);
    if (offsets.size() != 1 || !IsLinearEqual(distance, offset) || !Contains(w, *offsets.begin())) {
      return false;
    }
  }
  return true;
}

void ChamferChainFinder::SetOffsetChamferConfigurations(Interaction& interaction,
                                                        TemporaryGeometricFinder* finder,
                                                        const Chain& records) {
  const SLBUtils& utils = interaction.GetSLBUtils();
  // Lets an offset edge be looked up as a chamfer: an edge that is parallel but has no record here
  // cannot become a partner. If two records share an entity, the later one is kept.
  std::map<Tag, ChamferDataUnit*> edges;
  for (ChamferDataUnit* record : records) {
    if (record && record->GetChamferEntityType() == EntityType::kEdge) {
      edges[record->GetChamferEntity()] = record;
    }
  }
  std::set<Tag> done;
  for (ChamferDataUnit* record : records) {
    if (!record || record->GetChamferEntityType() != EntityType::kEdge) continue;
    const Tag entity = record->GetChamferEntity();
    // Skips repeated entities and also partners already paired below, so that a pair is configured
    // once and not again from its other edge.
    if (!done.insert(entity).second) continue;
    std::set<Tag> offsets;
    double distance = 0.0;
    ResultType result = ResultTypeOk;
    FindGeometricOffsets(finder, entity, EntityType::kEdge, offsets, distance, result);
    // With several parallel edges no single partner can be named, and `distance` would be that of
    // the farthest one.
    if (offsets.size() != 1) continue;
    const auto partner = edges.find(*offsets.begin());
    if (partner == edges.end()) continue;
    ChamferDataUnit& other = *partner->second;
    if (!AreOffsetEdgeChamfers(finder, *record, other, distance)) continue;
    done.insert(partner->first);
    double length = 0.0, otherLength = 0.0;
    // The roles rest on which edge is shorter, so a pair of equal length, or one whose length
    // cannot be read, gets no configuration.
    if (!utils.LinearEdgeGetLength(entity, length) ||
        !utils.LinearEdgeGetLength(partner->first, otherLength) ||
        IsLinearEqual(length, otherLength)) {
      continue;
    }
    // With lengths 3 and 5, the edge of 3 becomes the partner and names the other; the edge of 5
    // becomes the dependent and also receives a pointer to the shorter record.
    ChamferDataUnit& shorter = length < otherLength ? *record : other;
    ChamferDataUnit& longer = length < otherLength ? other : *record;
    shorter.SetOffsetChamferConfiguration(ChamferDataUnit::OffsetChamferConfigurationType::kPartner,
                                          longer.GetChamferEntity());
    longer.SetOffsetChamferConfiguration(
        ChamferDataUnit::OffsetChamferConfigurationType::kDependent, shorter.GetChamferEntity(),
        &shorter);
  }
}

// ---- Seeds by setback ----

std::map<Tag, double> ChamferChainFinder::MakeEqualOffsetMap(const Chain& records) {
  // Setbacks of the equal-distance chamfers by entity, used to size vertex chamfers from their
  // unders. emplace keeps the first record when an entity occurs twice.
  std::map<Tag, double> offsets;
  for (const ChamferDataUnit* record : records) {
    if (record && record->IsEqualDistance()) {
      offsets.emplace(record->GetChamferEntity(), record->GetParams()[0]);
    }
  }
  return offsets;
}

bool ChamferChainFinder::GetEqualChamferOffset(const std::map<Tag, double>& offsets,
                                               const ChamferDataUnit& record, double& offset) {
  // Every type but the vertex chamfer carries its own setbacks and needs exactly two equal ones: 2
  // and 2 give 2, while 2 and 3 fail and leave `offset` untouched.
  if (record.GetChamferType() != ChamferTypeVertex) {
    const std::vector<double>& params = record.GetParams();
    if (params.size() != 2 || !IsLinearEqual(params[0], params[1])) return false;
    offset = params[0];
    return true;
  }
  // A vertex chamfer takes its setback from its three unders, which must all be equal-distance
  // chamfers in the map. Unders of 2, 2 and 2 give 2; one of 3, or one missing from the map, fails
  // it.
  const Tags unders = record.GetFlatUnders();
  if (unders.size() != 3) return false;
  std::optional<double> common;
  for (Tag under : unders) {
    const auto known = offsets.find(under);
    if (known == offsets.end() || (common && !IsLinearEqual(*common, known->second))) {
      return false;
    }
    if (!common) common = known->second;
  }
  offset = *common;
  return true;
}

void ChamferChainFinder::MakeSeedsByOffset(Interaction& interaction, const Chain& records,
                                           Chains& seeds) {
  if (records.empty()) return;
  const std::map<Tag, double> offsets = MakeEqualOffsetMap(records);
  std::vector<std::pair<double, ChamferDataUnit*>> sized;
  Chain alone;
  for (ChamferDataUnit* record : records) {
    if (!record) continue;
    double offset = 0.0;
    if (GetEqualChamferOffset(offsets, *record, offset)) {
      // A record without a single setback is dropped here and joins no chain, unless the pending
      // operation edits it as a chamfer.
      sized.emplace_back(offset, record);
    } else if (IsEditedAsChamfer(interaction, record->GetChamferEntity())) {
      alone.push_back(record);
    }
  }
  // Sorting brings equal setbacks side by side for the grouping below; being stable, it keeps
  // records of one setback in their input order.
  std::ranges::stable_sort(sized, {}, [](const auto& entry) { return entry.first; });
  for (std::size_t i = 0; i < sized.size(); ++i) {
    // Each setback is compared with the one just before it, so 1, 1, 2 gives two seeds, of two
    // records and of one.
    if (i == 0 || !IsLinearEqual(sized[i].first, sized[i - 1].first)) seeds.emplace_back();
    seeds.back().push_back(sized[i].second);
  }
  // Edited chamfers without a common setback have nothing to be grouped by, so each is a seed of
  // its own, after the sized ones.
  for (ChamferDataUnit* record : alone) seeds.push_back({record});
}

// ---- Growth ----

void ChamferChainFinder::ProcessChamferChainSeed(Interaction& interaction, const Chain& seed,
                                                 Chains& out) {
  // The queue holds pointers into this map, so no link may be erased while chains grow. A std::map
  // keeps its nodes in place when others are inserted.
  LinkMap links;
  for (ChamferDataUnit* record : seed) {
    if (record->GetChamferEntityType() == EntityType::kFace) {
      // try_emplace builds the link only for a new entity, so a second record for the same face is
      // ignored.
      links.try_emplace(record->GetChamferEntity(), interaction, record);
    } else if (record->GetChamferEntityType() == EntityType::kEdge) {
      out.push_back({record});
    }
  }
  std::vector<ChamferChainLink*> queue;
  // Shared by all calls below: each call drains the queue, so `position` equals its size on return
  // and the next link pushed is the one that call starts from.
  std::size_t position = 0;
  for (auto& [entity, link] : links) {
    // Already taken into the chain of an earlier start.
    if (link.visited) continue;
    queue.push_back(&link);
    const ScopedTimer timer(interaction.GetInfoCollector(),
                            InfoCollectorType::kProcessChamferChainFromInitialSeed);
    ProcessChamferChainFromInitialSeed(interaction, links, queue, position, out);
  }
}

void ChamferChainFinder::ProcessChamferChainFromInitialSeed(Interaction& interaction,
                                                            LinkMap& links,
                                                            std::vector<ChamferChainLink*>& queue,
                                                            std::size_t& position, Chains& out) {
  if (position >= queue.size()) return;
  ChamferChainLink& start = *queue[position];
  out.push_back({start.record});
  // `out` may already hold chains of other seeds, so the index counts from its start and not from
  // this seed's.
  const int chainIndex = static_cast<int>(out.size()) - 1;
  start.chainIndex = chainIndex;

  // Remembers a coincident group for all its members. If A is found coincident with B and C, all
  // three get {A, B, C}, and B and C skip the pairwise search when their turn comes.
  std::map<Tag, Tags> coincidentWith;
  while (position < queue.size()) {
    ChamferChainLink& link = *queue[position++];
    if (link.visited) continue;
    // Must be set before neighbours are gathered: the coincident list contains the link itself,
    // and the starting link never gets `added`, so `visited` alone keeps it from joining its chain
    // twice.
    link.visited = true;
    link.chainIndex = chainIndex;
    if (coincidentWith[link.entity].empty()) {
      Tags coincident;
      FindCoincidentChamferFaces(interaction, links, link, coincident);
      for (Tag tag : coincident) {
        Tags& entry = coincidentWith[tag];
        entry.insert(entry.end(), coincident.begin(), coincident.end());
      }
    }
    std::vector<ChamferChainLink*> neighbours;
    FindNeighbouringChainLinks(links, link, coincidentWith[link.entity], neighbours);
    for (ChamferChainLink* neighbour : neighbours) {
      // A face can arrive both across an edge and as coincident, or from several links; `added`
      // stops it from being listed again while it waits in the queue.
      if (!neighbour || neighbour->visited || neighbour->added) continue;
      queue.push_back(neighbour);
      if (!neighbour->record) continue;
      out[chainIndex].push_back(neighbour->record);
      neighbour->added = true;
    }
  }
}

void ChamferChainFinder::FindNeighbouringChainLinks(LinkMap& links, const ChamferChainLink& link,
                                                    const Tags& coincident,
                                                    std::vector<ChamferChainLink*>& neighbours) {
  if (!link.record) return;
  const Tags edges = FaceGetBoundaryLoopEdges(link.entity);
  const Tags linkUnders = SortedFlatUnders(*link.record);
  // Touching is not enough. The other face must be a link of this seed, and the two must share an
  // under or one must be an under of the other, as where a vertex chamfer meets the edge chamfers
  // it rests on.
  for (Tag face : GetFacesAroundChamferEdges(*link.record, edges)) {
    const auto other = links.find(face);
    if (other == links.end() || !other->second.record) continue;
    const Tags otherUnders = SortedFlatUnders(*other->second.record);
    Tags shared;
    std::ranges::set_intersection(linkUnders, otherUnders, std::back_inserter(shared));
    if (!shared.empty() || Contains(otherUnders, link.entity) || Contains(linkUnders, face)) {
      neighbours.push_back(&other->second);
    }
  }
  // Coincident faces need no common edge; their unders were already compared when the group was
  // found.
  for (Tag tag : coincident) {
    if (const auto other = links.find(tag); other != links.end()) {
      neighbours.push_back(&other->second);
    }
  }
}

void ChamferChainFinder::FindCoincidentChamferFaces(Interaction& interaction, LinkMap& links,
                                                    const ChamferChainLink& link,
                                                    Tags& coincident) {
  // Starting with the link itself keeps the list from being empty, which the caller takes to mean
  // that the search has not been done.
  coincident = {link.entity};
  for (const auto& [entity, other] : links) {
    // Visited links already belong to a chain, so the costly comparison is spared.
    if (other.visited || &other == &link) continue;
    const ScopedTimer timer(interaction.GetInfoCollector(),
                            InfoCollectorType::kChamfersAreCoincident);
    if (ChamfersAreCoincident(interaction, link, other)) coincident.push_back(entity);
  }
}

bool ChamferChainFinder::ChamfersAreCoincident(Interaction& interaction, const ChamferChainLink& a,
                                               const ChamferChainLink& b) {
  // Cheap tests come first; the unders are compared only once the surfaces match.
  if (a.surfaceClass != b.surfaceClass || !a.record || !b.record ||
      a.record->GetUnders().size() != 2 || b.record->GetUnders().size() != 2) {
    return false;
  }
  bool same = false;
  switch (a.surfaceClass) {
    case EntityClass::kPlane:
      same = ArePlanesCoincident(a.surfacePosition, a.surfaceDirection, b.surfacePosition,
                                 b.surfaceDirection) &&
             a.surfaceDirection.IsEqual(b.surfaceDirection);
      break;
    case EntityClass::kCone: {
      if (!IsAngularEqual(a.surfaceHalfAngle, b.surfaceHalfAngle) ||
          !a.surfaceDirection.IsEqual(b.surfaceDirection)) {
        break;
      }
      // At equal radii the reference points must coincide, since the same cone shifted along its
      // axis is a different surface.
      if (IsLinearEqual(a.surfaceRadius, b.surfaceRadius)) {
        same = IsLinearEqual(a.surfacePosition.x, b.surfacePosition.x) &&
               IsLinearEqual(a.surfacePosition.y, b.surfacePosition.y) &&
               IsLinearEqual(a.surfacePosition.z, b.surfacePosition.z);
        break;
      }
      // Two reference points on one cone may differ in radius. The radius difference over the
      // tangent of the half angle is the distance between them along the axis: at 45 degrees,
      // radii 5 and 3 give 2, so the point of `b` moved by 2 must land on that of `a`.
      const double along =
          (a.surfaceRadius - b.surfaceRadius) * std::tan(std::numbers::pi / 2 - a.surfaceHalfAngle);
      same = (b.surfacePosition + Vec(b.surfaceDirection) * along).IsCoincident(a.surfacePosition);
      break;
    }
    default: {
      const SLBUtils& utils = interaction.GetSLBUtils();
      same = utils.GeomIsCoincident(utils.GetGeometryTag(a.entity), utils.GetGeometryTag(b.entity));
      break;
    }
  }
  return same && UndersComparison(interaction, a, b);
}

std::set<Tag> ChamferChainFinder::GetFacesAroundChamferEdges(const ChamferDataUnit& record,
                                                             const Tags& edges) {
  const SLBUtils utils;
  std::set<Tag> faces;
  for (Tag edge : edges) {
    Tags around;
    utils.EdgeGetFaces(edge, around);
    faces.insert(around.begin(), around.end());
  }
  faces.erase(record.GetChamferEntity());
  // The two unders of such a chamfer border it along its length and are not candidates for the
  // next link. With any other number of parameters the unders stay in, so an under that is itself
  // a chamfer can be reached.
  if (record.GetParams().size() == 2) {
    for (Tag under : record.GetFlatUnders()) faces.erase(under);
  }
  return faces;
}

Tags ChamferChainFinder::FaceGetBoundaryLoopEdges(Tag face) {
  const SLBUtils utils;
  Tags edges;
  if (!utils.IsFace(face)) return edges;
  Tags loops;
  utils.FaceGetLoops(face, &loops);
  for (Tag loop : loops) {
    const SLB_LOOP_type type = utils.LoopGetType(loop);
    // Loops of other types are skipped, so a face met only across one of those does not count as
    // touching.
    if (type != SLB_LOOP_type_outer_c && type != SLB_LOOP_type_winding_c) continue;
    Tags loopEdges;
    utils.LoopGetEdges(loop, &loopEdges);
    edges.insert(edges.end(), loopEdges.begin(), loopEdges.end());
  }
  return edges;
}

// Appends the edges in ascending order without clearing `edges`, and returns true even when there
// are none to add.
bool ChamferChainFinder::ChamferFaceGetExternalLoopEdges(Tag face, Tags& edges) {
  std::set<Tag> outer;
  SLBUtils().FaceAskOuterLoopEdges(face, outer);
  edges.insert(edges.end(), outer.begin(), outer.end());
  return true;
}

}  // namespace ZELMOUNIT017
