// The search of one seed: the equivalence classes first, bottom-up, then the kinds that relate
// two of them. Each class is made once, with every candidate that the index holds for it, and
// is then taken from the cache by the seeds that follow.

#include <algorithm>
#include <optional>
#include <set>

#include "finding/found_relationship.h"
#include "finding/found_relationship_aux_info.h"
#include "finding/geometric_finder.h"
#include "finding/geometric_finder_cache.h"
#include "finding/geometric_finder_index.h"
#include "finding/geometry_comparisons.h"
#include "finding/offset_chain.h"
#include "finding/offset_entity_group.h"
#include "finding/relation_query.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

using Type = GeometricFindRelationshipType;

// A relationship stands as a member without an instance of its own; the entities inside it carry
// theirs.
FoundRelationshipMember MemberOf(FoundRelationship* relationship) {
  return FoundRelationshipMember(std::pair<FoundRelationship*, Instance*>(relationship, nullptr));
}

// Goes by the components of the geometry, not by its kind as the index does.
bool HasDirection(const GeometryData& geometry) {
  return geometry.HasAxis() || geometry.HasPlane();
}

}  // namespace

// The state of the search from one seed, which lives for one call. The kinds draw candidates from
// the index, filter them with Allowed and Searched, and relate classes rather than entities: an
// identical class holds entities, the axis, plane, centre and shape classes hold identical
// classes, and a direction class holds plane and axis classes. It is filled by position where it
// is created, so the order of the fields up to `targets` matters.
struct GeometricFinder::SeedSearch {
  // The faces that share an edge with the seed, and the edges that each shares.
  struct Beside {
    std::vector<Tag> faces;                  // Sorted.
    std::vector<std::pair<Tag, Tag>> edges;  // Face and edge, sorted.
  };

  GeometricFinder& finder;
  GeometricFinderCache& cache;
  // The entries of one part in the seed's placement; entry numbers below refer to it unless
  // another index is named.
  Index& index;
  RefDefPair seed;
  // Must be a valid entry before any search runs, since GeometryOf does not check it.
  int seedEntry = -1;
  FindRelationshipTypes wanted = 0;
  const std::set<Tag>* targets = nullptr;       // Null: every candidate.
  std::optional<Beside> beside = std::nullopt;  // See Neighbours.

  // Every entry that may be identical to the geometry: those on its plane for a plane, on its
  // axis for anything with an axis, at its centre otherwise.
  static std::vector<int> IdenticalCandidates(const Index& index, const GeometryData& geometry) {
    // Only narrows the field: callers still compare each candidate with the geometry. The geometry
    // need not belong to the index, so the same lookup serves a mirrored image and the index of
    // another instance.
    if (geometry.GetEffectiveClass() == GeometricFindGeometryTypePlane) {
      return index.MayLieInPlane(geometry.position, geometry.direction);
    }
    if (geometry.HasAxis()) return index.MayLieOnAxis(geometry.position, geometry.direction);
    // A plane without an axis gets all the parallel entries, a wider set than its plane would
    // give, and leaves the rest to the comparison.
    if (geometry.HasPlane()) return index.ParallelTo(geometry.direction);
    return index.CentredAt(geometry.position);
  }

  const GeometryData& GeometryOf(int entry) const { return index.GetEntries()[entry].geometry; }
  // The index covers a single placement, so the seed's instance is right for each of its entries.
  RefDefPair PairOf(int entry) const { return {GeometryOf(entry).tag, seed.instance}; }
  GeometricFindGeometryType ClassOf(int entry) const {
    return GeometryOf(entry).GetEffectiveClass();
  }
  bool Wanted(Type type) const { return (wanted & RelationshipTypeBit(type)) != 0; }
  // The answer depends on the kinds of the two entries, not on the entities themselves.
  bool Searched(Type type, int a, int b) const {
    return finder.IsSearched(type, ClassOf(a), ClassOf(b));
  }

  // A candidate that the finder may relate to the seed.
  bool Allowed(int entry) const {
    const Tag tag = GeometryOf(entry).tag;
    // The seed passes before the other tests, so it stays in its own classes even when the targets
    // do not name it.
    if (entry == seedEntry) return true;
    if (targets && !targets->contains(tag)) return false;
    return !finder.IgnoreEntity(tag);
  }

  // What the seed found of the type holds for every member of its class that is of the seed's
  // kind: those are answered now, so that a class costs one search rather than one a member.
  void ShareCompletion(Type type, const FoundRelationship* sharedClass) {
    // With targets the search has seen only some of the candidates, so its result cannot answer
    // for other members.
    if (targets || !sharedClass) return;
    std::vector<RefDefPair> members;
    sharedClass->GetMembers(members);
    const GeometricFindGeometryType kind = ClassOf(seedEntry);
    for (const RefDefPair& member : members) {
      // Members of another instance are skipped, since `index` has no entries for their placement.
      if (member.instance != seed.instance) continue;
      const int entry = index.Find(member.entity);
      // A member of another kind may be searched against other partners, because IsSearched goes
      // by kind, so it keeps its own search.
      if (entry < 0 || ClassOf(entry) != kind) continue;
      cache.SetRefDefPairCompletedForRelationshipType(member, type, nullptr);
    }
  }

  FoundRelationship* Cached(int entry, Type type) const {
    return cache.GetFirstFoundRelationship(PairOf(entry), type);
  }

  // The finder may create no relationship or several; the first one is returned, or null, and
  // callers have to allow for null.
  FoundRelationship* Make(Type type, const std::vector<FoundRelationshipMember>& members,
                          const FoundRelationshipAuxInfo* auxiliary = nullptr) {
    std::vector<FoundRelationship*> created;
    finder.CreateFoundRelationships(members, type, auxiliary, &created);
    return created.empty() ? nullptr : created.front();
  }

  // The allowed entries in entity order, so that members never follow addresses.
  std::vector<int> InEntityOrder(std::vector<int> entries) const {
    // Takes its list by value, so the caller's list keeps its order and its entries.
    std::erase_if(entries, [this](int entry) { return !Allowed(entry); });
    std::ranges::sort(entries,
                      [this](int a, int b) { return GeometryOf(a).tag < GeometryOf(b).tag; });
    return entries;
  }

  // ---- Classes

  FoundRelationship* Identical(int entry) {
    // Returns the class of entities with the same geometry as the entry, making it on first need.
    // The larger classes are built from these, so an entry that matches nothing else is still
    // passed on as a class of one.
    if (FoundRelationship* known = Cached(entry, GeometricFindRelationshipTypeIdentical)) {
      return known;
    }
    const GeometryData& geometry = GeometryOf(entry);
    std::vector<int> candidates{entry};
    // When the finder does not search this kind against itself, the class is made from the entry
    // alone.
    if (Searched(GeometricFindRelationshipTypeIdentical, entry, entry)) {
      candidates = IdenticalCandidates(index, geometry);
      // The entry itself is kept without a test. The others have to be of a kind that is searched
      // with it and have equal geometry, as the index may return near misses.
      std::erase_if(candidates, [&](int other) {
        return other != entry && (!Searched(GeometricFindRelationshipTypeIdentical, entry, other) ||
                                  !CompareGeometryData(geometry, GeometryOf(other)));
      });
      // The lookup can miss the entry itself: one with no axis, plane or centre is sought by
      // centre, in an array that does not hold it.
      if (std::ranges::find(candidates, entry) == candidates.end()) candidates.push_back(entry);
    }
    std::vector<FoundRelationshipMember> members;
    for (int member : InEntityOrder(candidates)) members.emplace_back(PairOf(member));
    FoundRelationship* made = Make(GeometricFindRelationshipTypeIdentical, members);
    // Each member has the same class, so one full search answers for them all. A search limited to
    // targets may have left members out and marks nothing.
    if (made && !targets) {
      for (const FoundRelationshipMember& member : members) {
        RefDefPair pair;
        member.GetMemberData(pair);
        cache.SetRefDefPairCompletedForRelationshipType(
            pair, GeometricFindRelationshipTypeIdentical, nullptr);
      }
    }
    return made;
  }

  // The entries that share the class's component with the entry; empty when it has none.
  std::vector<int> ClassCandidates(Type type, int entry) const {
    // Applies the exact test for the component, but not yet the filter by kind, which Class adds.
    const GeometryData& geometry = GeometryOf(entry);
    std::vector<int> candidates;
    switch (type) {
      case GeometricFindRelationshipTypeSameAxis:
        if (!geometry.HasAxis()) return {};
        candidates = index.MayLieOnAxis(geometry.position, geometry.direction);
        // The index keys an axis for each entry with a direction, planes included, so a candidate
        // may have no axis at all.
        std::erase_if(candidates, [&](int other) {
          return !GeometryOf(other).HasAxis() ||
                 !AreGeometryAxesCoincident(GeometryOf(other), geometry);
        });
        break;
      case GeometricFindRelationshipTypeSamePlane:
        if (!geometry.HasPlane()) return {};
        candidates = index.MayLieInPlane(geometry.position, geometry.direction);
        // Likewise cylinders and lines are keyed by plane with the rest of their direction and
        // have to be dropped here.
        std::erase_if(candidates, [&](int other) {
          return !GeometryOf(other).HasPlane() ||
                 !AreGeometryPlanesCoincident(GeometryOf(other), geometry);
        });
        break;
      case GeometricFindRelationshipTypeSameCentre:
        if (!geometry.HasCentre()) return {};
        // CentredAt has already compared the distances, so no further test is needed.
        candidates = index.CentredAt(geometry.position);
        break;
      case GeometricFindRelationshipTypeSameShape: {
        // An option of the finder decides whether equal shapes must also agree in direction.
        const bool checkDirection = finder.GetOptions()->GetSimilarMatchAxes();
        // A cone's shape is its half angle; its radius depends on where it was read.
        candidates = geometry.GetEffectiveClass() == GeometricFindGeometryTypeCone
                         ? index.WithHalfAngle(geometry.halfAngle)
                         : index.WithRadius(geometry.radius);
        std::erase_if(candidates, [&](int other) {
          return !AreGeometryShapesEqual(GeometryOf(other), geometry, checkDirection);
        });
        if (candidates.empty()) return {};
        break;
      }
      default:
        return {};
    }
    return candidates;
  }

  // Builds one class of entries that share an axis, plane, centre or shape, or returns the one in
  // the cache. The result is null when the entry lacks the component, so callers test for it.
  FoundRelationship* Class(Type type, int entry) {
    if (FoundRelationship* known = Cached(entry, type)) return known;
    std::vector<int> candidates = ClassCandidates(type, entry);
    if (candidates.empty()) return nullptr;
    // Drops candidates of a kind that is not searched with this one. The entry itself stays,
    // whatever the answer for its own kind.
    std::erase_if(candidates,
                  [&](int other) { return other != entry && !Searched(type, entry, other); });
    if (std::ranges::find(candidates, entry) == candidates.end()) candidates.push_back(entry);
    std::vector<FoundRelationshipMember> members;
    // Identical entries lead to the same class, which must join once. Of three coaxial cylinders
    // with two identical, the same-axis class gets two members, not three.
    std::set<FoundRelationship*> seen;
    for (int member : InEntityOrder(candidates)) {
      FoundRelationship* identical = Identical(member);
      if (identical && seen.insert(identical).second) members.push_back(MemberOf(identical));
    }
    return Make(type, members);
  }

  // Planes join the direction by their plane, everything else by its axis.
  FoundRelationship* DirectionClass(int entry) {
    // Decides which sort of class stands for an entry in a direction class. A circle, which has
    // both a plane and an axis, joins by its axis.
    if (GeometryOf(entry).geometryType == GeometricFindGeometryTypePlane) {
      return Class(GeometricFindRelationshipTypeSamePlane, entry);
    }
    return Class(GeometricFindRelationshipTypeSameAxis, entry);
  }

  FoundRelationship* SameDirection(int entry) {
    if (FoundRelationship* known = Cached(entry, GeometricFindRelationshipTypeSameDirection)) {
      return known;
    }
    // Without an axis or a plane there is no direction; the null result also ends Perpendiculars
    // for such a seed.
    if (!HasDirection(GeometryOf(entry))) return nullptr;
    std::vector<int> candidates{entry};
    if (Searched(GeometricFindRelationshipTypeSameDirection, entry, entry)) {
      // The index accepts either sense, so opposite normals fall into one class.
      candidates = index.ParallelTo(GeometryOf(entry).direction);
      std::erase_if(candidates, [&](int other) {
        return !Searched(GeometricFindRelationshipTypeSameDirection, entry, other);
      });
    }
    std::vector<FoundRelationshipMember> members;
    // Several parallel entries can share a plane or an axis, and that class is added once.
    std::set<FoundRelationship*> seen;
    for (int member : InEntityOrder(candidates)) {
      FoundRelationship* own = DirectionClass(member);
      if (own && seen.insert(own).second) members.push_back(MemberOf(own));
    }
    return Make(GeometricFindRelationshipTypeSameDirection, members);
  }

  // ---- Pairs

  // A relationship of the type between these two members, and about this plane, is known.
  bool Known(Type type, FoundRelationship* a, FoundRelationship* b, const RefDefPair& plane = {}) {
    // Looks among the relationships of the seed. The two members match in either order, because
    // the pair may have been made from the other end. Pairs that differ only in their plane are
    // distinct, so two entities can be symmetric about two planes.
    std::vector<FoundRelationship*> found;
    cache.GetFoundRelationships(seed, type, found);
    return std::ranges::any_of(found, [&](FoundRelationship* relationship) {
      const auto& members = relationship->GetMembers();
      if (members.size() != 2) return false;
      const FoundRelationship* x = members[0].GetMemberRelationship();
      const FoundRelationship* y = members[1].GetMemberRelationship();
      const bool same = (x == a && y == b) || (x == b && y == a);
      return same && relationship->GetAuxiliarRefDefPair(0) == plane;
    });
  }

  // Relates the identical classes of the seed and of `other`, the pair of entities satisfying it.
  void MakePair(Type type, int other, FoundRelationshipAuxInfo record,
                const RefDefPair& plane = {}) {
    // The relation is made between whole classes, so one pair of entities answers for their twins.
    // It is dropped when both belong to one class or when it is known already.
    FoundRelationship* mine = Identical(seedEntry);
    FoundRelationship* theirs = Identical(other);
    if (!mine || !theirs || mine == theirs || Known(type, mine, theirs, plane)) return;
    // The members are classes, so the record keeps the two entities for which the relation was
    // tested.
    record.satisfyingPairs.push_back({seed, PairOf(other)});
    Make(type, {MemberOf(mine), MemberOf(theirs)}, &record);
  }

  // Relates the seed's direction class to each direction class at right angles to it. One test for
  // each distinct direction in the index is enough, and the entries are read only for directions
  // that pass.
  void Perpendiculars() {
    FoundRelationship* mine = SameDirection(seedEntry);
    if (!mine) return;
    const Dir& direction = GeometryOf(seedEntry).direction;
    for (int head : index.GetDirectionRepresentatives()) {
      if (!GeometryOf(head).direction.IsPerpendicular(direction)) continue;
      // The representative itself may be ignored, outside the targets or of a kind not searched.
      // The entries parallel to it are filtered instead, and the first that remains, the lowest
      // tag, leads to the direction class.
      std::vector<int> bucket = InEntityOrder(index.ParallelTo(GeometryOf(head).direction));
      std::erase_if(bucket, [&](int other) {
        return !Searched(GeometricFindRelationshipTypePerpendicular, seedEntry, other);
      });
      if (bucket.empty()) continue;
      FoundRelationship* theirs = SameDirection(bucket.front());
      if (!theirs || Known(GeometricFindRelationshipTypePerpendicular, mine, theirs)) continue;
      Make(GeometricFindRelationshipTypePerpendicular, {MemberOf(mine), MemberOf(theirs)});
    }
    // What is perpendicular to the seed is perpendicular to the rest of its direction class, so
    // members of the same kind need no search.
    ShareCompletion(GeometricFindRelationshipTypePerpendicular, mine);
  }

  // Read once for all the tangent searches; none for a seed that is no face.
  const Beside& Neighbours() {
    if (!beside) {
      // Filled before the seed is examined, so a seed that is no face keeps an empty answer and is
      // not examined again.
      beside.emplace();
      const SLBUtils utils;
      if (utils.IsFace(seed.entity)) {
        std::vector<Tag> edges;
        std::vector<Tag> across;
        utils.FaceGetEdges(seed.entity, edges);
        for (Tag edge : edges) {
          across.clear();
          utils.EdgeGetFaces(edge, across);
          for (Tag face : across) {
            // An edge with the seed on both sides, such as a seam, adds no neighbour.
            if (face != seed.entity) beside->edges.emplace_back(face, edge);
          }
        }
        // Sorting by face and then edge puts the edges of one neighbour side by side, as
        // SharedEdges needs.
        std::ranges::sort(beside->edges);
        beside->edges.erase(std::unique(beside->edges.begin(), beside->edges.end()),
                            beside->edges.end());
        // Equal faces are adjacent, so comparing with the last one added removes repeats and
        // leaves `faces` sorted. From (F2,e1), (F2,e5), (F7,e3) it gets F2 and F7.
        for (const auto& [face, edge] : beside->edges) {
          if (beside->faces.empty() || beside->faces.back() != face) beside->faces.push_back(face);
        }
      }
    }
    return *beside;
  }

  // The edges that the seed shares with a neighbour.
  std::vector<Tag> SharedEdges(Tag neighbour) {
    const auto& edges = Neighbours().edges;
    // Starts at the neighbour's first edge; this relies on kNullTag sorting before real edge tags.
    const auto first = std::ranges::lower_bound(edges, std::pair(neighbour, kNullTag));
    std::vector<Tag> shared;
    for (auto at = first; at != edges.end() && at->first == neighbour; ++at) {
      shared.push_back(at->second);
    }
    return shared;
  }

  void TangentsAtEdges() {
    RelationQuery* query = finder.GetRelationQuery();
    if (!query) return;
    for (Tag neighbour : Neighbours().faces) {
      const int other = index.Find(neighbour);
      // Find gives -1 for a neighbour outside the index, so this has to be tested before Allowed
      // and Searched read the entry.
      if (other < 0 || other == seedEntry || !Allowed(other) ||
          !Searched(GeometricFindRelationshipTypeTangentAtEdge, seedEntry, other) ||
          finder.SetsTangencyAtEdgeAside(seed, neighbour)) {
        continue;
      }
      // The index holds what the kernel would be asked again, and the edges are known.
      bool satisfied = false;
      // A query that fails counts the same as one that is not satisfied.
      if (!query->DoTangentAtEdgeIsSatisfiedQueryAlong(GeometryOf(seedEntry), GeometryOf(other),
                                                       SharedEdges(neighbour), satisfied) ||
          !satisfied) {
        continue;
      }
      MakePair(GeometricFindRelationshipTypeTangentAtEdge, other,
               FoundRelationshipAuxInfo(GeometricFindRelationshipTypeTangentAtEdge, 0));
    }
  }

  void Tangents() {
    RelationQuery* query = finder.GetRelationQuery();
    const Index::Entry& own = index.GetEntries()[seedEntry];
    // Candidates come from the box tree, so a seed without a box has none to look for.
    if (!query || !own.hasBox) return;
    // Boxes that do not meet rule out contact, which keeps the tests below to near entries.
    // Sorting by tag makes the order of the results independent of the shape of the tree.
    for (int other : InEntityOrder(index.BoxesMeeting(own.box))) {
      if (other == seedEntry || !Searched(GeometricFindRelationshipTypeTangent, seedEntry, other)) {
        continue;
      }
      Vec point;
      bool touching = false;
      // A geometric test ahead of the query: it has to accept the pair and report that the two
      // touch. It also supplies the point of contact and is given the seed's neighbours.
      if (!finder.CanBeTangentBeside(own.geometry, Neighbours().faces, GeometryOf(other), &point,
                                     &touching) ||
          !touching) {
        continue;
      }
      bool satisfied = false;
      if (!query->DoTangentIsSatisfiedQuery(own.geometry, GeometryOf(other), satisfied) ||
          !satisfied) {
        continue;
      }
      FoundRelationshipAuxInfo record(GeometricFindRelationshipTypeTangent, 0);
      // Keyed by the other entity, so the point stays with the pair it was found for.
      record.tangentPoints[PairOf(other)] = point;
      MakePair(GeometricFindRelationshipTypeTangent, other, record);
    }
  }

  // Mirrors the seed in each symmetry plane and looks for entities that coincide with the image,
  // instead of testing the seed against each candidate.
  void Symmetries() {
    RelationQuery* query = finder.GetRelationQuery();
    if (!query) return;
    const GeometryData& own = GeometryOf(seedEntry);
    for (const Reference* reference : finder.GetOptions()->GetSymmetryPlanes()) {
      const RefDefPair plane = reference->GetRefDefPair();
      // A plane placed by another instance than the seed's mirrors another space: an image
      // that happened to lie there would relate entities that no relation can join.
      if (!finder.AreRefDefPairsInSameSpace(seed, plane) && !finder.IsRefDefPairGlobal(plane)) {
        continue;
      }
      // A reference that does not give a plane cannot mirror anything and is passed over.
      const GeometryData planeGeometry(plane);
      if (planeGeometry.GetEffectiveClass() != GeometricFindGeometryTypePlane) continue;
      const GeometryData image = own.Mirror(planeGeometry);
      // For a plane x = 0, a seed centred at (3, 0, 0) that is looked up by centre is sought at
      // (-3, 0, 0).
      std::vector<int> candidates = IdenticalCandidates(index, image);
      for (int other : InEntityOrder(candidates)) {
        // A seed that lies across the plane is its own image and is not related to itself.
        if (other == seedEntry ||
            !Searched(GeometricFindRelationshipTypeSymmetric, seedEntry, other) ||
            !CompareGeometryData(image, GeometryOf(other))) {
          continue;
        }
        bool satisfied = false;
        // Equal geometry is necessary but does not settle it; the query has the last word on the
        // two entities.
        if (!query->DoSymmetricIsSatisfiedQuery(seed, PairOf(other), plane, finder, satisfied) ||
            !satisfied) {
          continue;
        }
        // The plane goes into the record and also to the check for known pairs, which compares the
        // two.
        MakePair(GeometricFindRelationshipTypeSymmetric, other,
                 FoundRelationshipAuxInfo(GeometricFindRelationshipTypeSymmetric, plane, 0), plane);
      }
    }
  }

  // The entries of the seed's offset group: entities on one base geometry with it.
  std::vector<int> OffsetGroupMembers() const {
    const GeometryData& own = GeometryOf(seedEntry);
    std::vector<int> candidates;
    switch (own.geometryType) {
      case GeometricFindGeometryTypePlane:
      case GeometricFindGeometryTypeCylinder:
      case GeometricFindGeometryTypeCone:
        // Parallel planes are enough for an offset, while cylinders and cones must also share the
        // axis.
        candidates = index.ParallelTo(own.direction);
        std::erase_if(candidates, [&](int other) {
          const GeometryData& geometry = GeometryOf(other);
          if (geometry.geometryType != own.geometryType) return true;
          return own.geometryType != GeometricFindGeometryTypePlane &&
                 !AreGeometryAxesCoincident(geometry, own);
        });
        break;
      case GeometricFindGeometryTypeSphere:
        // Spheres are offsets of each other when they share a centre; circles and other kinds
        // centred there are dropped.
        candidates = index.CentredAt(own.position);
        std::erase_if(candidates, [&](int other) {
          return GeometryOf(other).geometryType != GeometricFindGeometryTypeSphere;
        });
        break;
      // The remaining kinds have no offset group, and Offsets stops on the empty list.
      default:
        return {};
    }
    return InEntityOrder(candidates);
  }

  // The chain of the pairs at the pair's value that run on from it, made on first need.
  const OffsetChain& ChainOf(OffsetEntityGroup& group, const OffsetEntityPair& pair, double ratio) {
    const Tag a = pair.GetFirstEntity();
    const Tag b = pair.GetSecondEntity();
    // Pairs joined in an earlier chain share its result, so a chain is walked once rather than
    // once for each of its pairs.
    if (const OffsetChain* known = cache.FindOffsetChain(a, b)) return *known;
    OffsetEntityPairs connected;
    std::map<Tag, double> overlaps;
    group.GetConnectedSameValueOffsetPairs({a, b}, connected, overlaps);
    auto chain = std::make_unique<OffsetChain>(ratio);
    chain->AddConnectedOffsetPairs(connected, overlaps);
    // Moving the pointer into the cache does not move the chain, so this reference stays good
    // while the cache holds it.
    OffsetChain& made = *chain;
    cache.AddOffsetChain(std::move(chain));
    // A walk that does not come back to the pair itself still answers for it.
    if (!cache.FindOffsetChain(a, b)) {
      // The chain then consists of this pair alone, with the overlap of the pair entered for both
      // entities. Adding it to the cache keeps the next lookup from walking again.
      auto own = std::make_unique<OffsetChain>(ratio);
      own->AddConnectedOffsetPairs({pair}, {{a, pair.GetOverlap()}, {b, pair.GetOverlap()}});
      OffsetChain& single = *own;
      cache.AddOffsetChain(std::move(own));
      return single;
    }
    return made;
  }

  void Offsets() {
    // Looked up without an instance, so the placements of one part use the same group.
    FoundRelationshipData& data = cache.GetOrCreateFoundRelationshipData({seed.entity, nullptr});
    OffsetEntityGroup* group = data.GetOffsetEntityGroup();
    if (!group) {
      const std::vector<int> entries = OffsetGroupMembers();
      // An offset needs two entities, so a group of the seed alone is not made.
      if (entries.size() < 2) return;
      // Offset groups are built in the part's own space, where an unplaced index has read the
      // geometry already.
      std::vector<RefDefPair> members;
      std::vector<GeometryData> geometries;
      for (int entry : entries) {
        members.push_back({GeometryOf(entry).tag, nullptr});
        // For a placed seed the index holds placed coordinates, which do not belong in the group's
        // space, so the list of geometries stays empty.
        if (!seed.instance) geometries.push_back(GeometryOf(entry));
      }
      group = new OffsetEntityGroup(finder.GetInteraction(), members, std::move(geometries));
      // Handed to the cache at once, so later seeds of the part find it; the local pointer stays
      // in use below.
      cache.AddOffsetEntityGroup(group);
    }
    const double ratio = finder.GetOptions()->GetMinimumOffsetSizeRatio();
    std::vector<OffsetEntityPairs> lists;
    group->GetOffsetPairsOfEntity(seed.entity, lists);
    for (const OffsetEntityPairs& list : lists) {
      for (const OffsetEntityPair& pair : list) {
        // The seed can be either end of a pair.
        const Tag partner =
            pair.GetFirstEntity() == seed.entity ? pair.GetSecondEntity() : pair.GetFirstEntity();
        const int other = index.Find(partner);
        // The partner comes from the group and not from this index, so it may have no entry here.
        if (other < 0 || !Allowed(other) ||
            !Searched(GeometricFindRelationshipTypeOffset, seedEntry, other)) {
          continue;
        }
        // A wall or gap that is wide for the faces it lies between is no offset.
        if (!ChainOf(*group, pair, ratio).IsStrong()) continue;
        FoundRelationshipAuxInfo record(GeometricFindRelationshipTypeOffset, 0);
        // The offset value belongs to the pair and not to either class, so it travels in the
        // record.
        record.offsetValue = pair.GetOffsetValue();
        MakePair(GeometricFindRelationshipTypeOffset, other, record);
      }
    }
  }

  // ---- Lies on, coplaxis

  // One relationship for each way in which the seed and another lie on each other: a centre or
  // an axis in a plane, a centre on an axis. The index records the case.
  void LiesOn(Type type) {
    // Handles both containment types, by plane and by axis. For each candidate it reads the cases
    // that hold, as codes, and relates the class that gives the plane or axis to the class of what
    // lies in it.
    const bool onPlane = type == GeometricFindRelationshipTypeLiesOnPlane;
    const GeometryData& own = GeometryOf(seedEntry);
    // Filled afresh for each candidate by the two case finders; one pair can yield several codes.
    std::vector<int> codes;
    for (int other : LiesOnCandidates(onPlane, own)) {
      if (other == seedEntry || !Allowed(other) || !Searched(type, seedEntry, other)) continue;
      const GeometryData& geometry = GeometryOf(other);
      if (onPlane ? !FindLiesOnPlaneCases(own, geometry, codes)
                  : !FindLiesOnAxisCases(own, geometry, codes)) {
        continue;
      }
      for (int code : codes) {
        // The code says which of the two gives the plane or the axis, and what lies in it.
        const bool otherGives = onPlane ? code >= 2 : code == 1;
        const Type inner = onPlane ? (code % 2 ? GeometricFindRelationshipTypeSameAxis
                                               : GeometricFindRelationshipTypeSameCentre)
                                   : GeometricFindRelationshipTypeSameCentre;
        const Type outer = onPlane ? GeometricFindRelationshipTypeSamePlane
                                   : GeometricFindRelationshipTypeSameAxis;
        FoundRelationship* mine = Class(otherGives ? inner : outer, seedEntry);
        FoundRelationship* theirs = Class(otherGives ? outer : inner, other);
        // Class is null for a missing component, and a class is not related to itself.
        if (!mine || !theirs || mine == theirs) continue;
        if (KnownLiesOn(type, mine, theirs)) continue;
        const std::vector<FoundRelationshipMember> members{MemberOf(mine), MemberOf(theirs)};
        const FoundRelationshipAuxInfo record(type, code);
        // The members and the code have to agree before the relationship is made; a combination
        // that is refused is passed over.
        if (!FoundRelationship::ValidateMembers(type, members, &record)) continue;
        Make(type, members, &record);
      }
    }
    // What lies in a plane lies in every face of the plane alike.
    if (onPlane && ClassOf(seedEntry) == GeometricFindGeometryTypePlane) {
      ShareCompletion(type, Class(GeometricFindRelationshipTypeSamePlane, seedEntry));
    }
  }

  // What can lie in the seed or hold it: centres and axes for a plane, planes for a centre or an
  // axis; centres for an axis, axes for a centre.
  std::vector<int> LiesOnCandidates(bool onPlane, const GeometryData& own) const {
    // The flags ask for the counterpart of what the seed has. A seed with an axis but no plane or
    // centre asks for planes only when searching planes, and for centres only when searching axes.
    if (onPlane) {
      const bool inPlane = own.HasCentre() || own.HasAxis();
      return index.WithComponents(own.HasPlane(), own.HasPlane(), inPlane);
    }
    return index.WithComponents(own.HasAxis(), own.HasCentre(), false);
  }

  bool KnownLiesOn(Type type, FoundRelationship* a, FoundRelationship* b) const {
    // Unlike Known, this compares the members in order, the seed's class first, since the code
    // tells the two apart by that order.
    std::vector<FoundRelationship*> found;
    cache.GetFoundRelationships(seed, type, found);
    return std::ranges::any_of(found, [&](FoundRelationship* relationship) {
      const auto& members = relationship->GetMembers();
      return members.size() == 2 && members[0].GetMemberRelationship() == a &&
             members[1].GetMemberRelationship() == b;
    });
  }

  // The axes that lie in the plane through the seed's axis and along a coplaxis reference.
  void Coplaxes() {
    const GeometryData& own = GeometryOf(seedEntry);
    // The seed's axis is one of the two lines that span the plane, so without it there is nothing
    // to search.
    if (!own.HasAxis()) return;
    const auto& references = finder.GetOptions()->GetCoplaxisReferences();
    // Counted by number because the record keeps the place of the reference in the options.
    for (int i = 0; i < static_cast<int>(references.size()); ++i) {
      const RefDefPair reference = references[i]->GetRefDefPair();
      const GeometryData along(reference);
      // A direction parallel to the seed's axis fixes no plane, as the cross product below would
      // vanish.
      if (along.IsEmpty() || along.direction.IsParallel(own.direction)) continue;
      // An axis along (0, 0, 1) and a reference along (1, 0, 0) give the normal (0, 1, 0), and the
      // plane passes through the seed's position.
      const GeometryData plane =
          GeometryData::CreatePlane(own.position, Dir::Cross(own.direction, along.direction));
      std::vector<int> axes;
      for (int other : index.WithComponents(false, true, false)) {
        const GeometryData& geometry = GeometryOf(other);
        // The seed is let through whatever the answer for its own kind, so its line is among the
        // members.
        if (IsAxisInPlane(geometry, plane) &&
            (other == seedEntry ||
             Searched(GeometricFindRelationshipTypeCoplaxis, seedEntry, other))) {
          axes.push_back(other);
        }
      }
      std::vector<FoundRelationshipMember> members;
      // Coaxial entries count as one line, whose class is added once.
      std::set<FoundRelationship*> seen;
      for (int axis : InEntityOrder(axes)) {
        FoundRelationship* line = Class(GeometricFindRelationshipTypeSameAxis, axis);
        if (line && seen.insert(line).second) members.push_back(MemberOf(line));
      }
      // One line alone relates nothing. The check for a known result goes by the plane, so two
      // references that give the same plane yield one relationship.
      if (members.size() < 2 || KnownCoplaxis(plane)) continue;
      const FoundRelationshipAuxInfo record(GeometricFindRelationshipTypeCoplaxis, i, plane,
                                            {reference});
      Make(GeometricFindRelationshipTypeCoplaxis, members, &record);
    }
  }

  bool KnownCoplaxis(const GeometryData& plane) const {
    // Compares the stored plane geometrically and not by reference, since different references can
    // lead to it.
    std::vector<FoundRelationship*> found;
    cache.GetFoundRelationships(seed, GeometricFindRelationshipTypeCoplaxis, found);
    return std::ranges::any_of(found, [&](FoundRelationship* relationship) {
      return AreGeometryPlanesCoincident(relationship->GetAuxiliaryGeomery(), plane);
    });
  }

  // A point of a profile or a sketch on an edge that does not end at it.
  void LiesOnEdges() {
    const SLBUtils utils;
    Interaction* interaction = finder.GetInteraction();
    // The seed may be either the point or the edge; any other seed has nothing to find here.
    const bool seedIsPoint = utils.IsVertex(seed.entity);
    if (!seedIsPoint && !utils.IsEdge(seed.entity)) return;
    if (!interaction->IsProfileOrSketchEntity(seed.entity)) return;
    // The index has no key for points along a curve, so this goes through all the entries, and the
    // cheap filters come before the kernel calls.
    for (int other = 0; other < static_cast<int>(index.GetEntries().size()); ++other) {
      const Tag tag = GeometryOf(other).tag;
      if (other == seedEntry || !Allowed(other) ||
          !Searched(GeometricFindRelationshipTypeLiesOnEdge, seedEntry, other)) {
        continue;
      }
      const Tag point = seedIsPoint ? seed.entity : tag;
      const Tag edge = seedIsPoint ? tag : seed.entity;
      // Refuses two points and two edges, since after the assignment above one of the roles would
      // not fit.
      if (!utils.IsVertex(point) || !utils.IsEdge(edge)) continue;
      std::vector<Tag> ends;
      utils.GetEdgeVertices(edge, ends);
      // An end vertex touches its edge by construction and is not a find.
      if (std::ranges::find(ends, point) != ends.end()) continue;
      if (!utils.EdgeContainsVector(edge, utils.VertexGetPoint(point))) continue;
      // One of these tags is the seed's and the other was read from an entry, so both lookups
      // succeed.
      const int pointEntry = index.Find(point);
      const int edgeEntry = index.Find(edge);
      FoundRelationship* a = Identical(pointEntry);
      FoundRelationship* b = Identical(edgeEntry);
      if (!a || !b || Known(GeometricFindRelationshipTypeLiesOnEdge, a, b)) continue;
      FoundRelationshipAuxInfo record(GeometricFindRelationshipTypeLiesOnEdge, 0);
      // Stored as point and then edge, whichever of them was the seed.
      record.satisfyingPairs.push_back({PairOf(pointEntry), PairOf(edgeEntry)});
      Make(GeometricFindRelationshipTypeLiesOnEdge, {MemberOf(a), MemberOf(b)}, &record);
    }
  }

  // ---- Across instances

  // The seed's identical class joined with those of the entities that other instances of its
  // part place on the same geometry: one relationship whose members are the classes of each
  // instance.
  void IdenticalAcrossInstances() {
    Instance* own = seed.instance;
    // Without an instance or a part there are no other placements to compare with.
    if (!own || !own->GetZELMOPart().GetPart()) return;
    FoundRelationship* mine = Identical(seedEntry);
    if (!mine) return;
    const GeometryData& geometry = GeometryOf(seedEntry);
    std::vector<FoundRelationshipMember> members{MemberOf(mine)};
    for (Instance* other : finder.GetInteraction()->GetInstances()) {
      if (other == own || other->GetZELMOPart().GetPart() != own->GetZELMOPart().GetPart()) {
        continue;
      }
      // An index belongs to one placement, so each other instance needs its own. The seed's placed
      // geometry can be compared with its entries directly.
      Index& theirs = finder.GetIndex({seed.entity, other});
      std::vector<int> candidates = IdenticalCandidates(theirs, geometry);
      std::erase_if(candidates, [&](int entry) {
        return !CompareGeometryData(geometry, theirs.GetEntries()[entry].geometry);
      });
      if (candidates.empty()) continue;
      // A search set up in the other instance, so that PairOf, Allowed and the cache lookups refer
      // to its entities. The first match serves as the seed there, and Identical gathers the rest
      // of its class.
      SeedSearch placed{finder,
                        cache,
                        theirs,
                        {theirs.GetEntries()[candidates.front()].geometry.tag, other},
                        candidates.front(),
                        wanted,
                        targets};
      if (FoundRelationship* identical = placed.Identical(candidates.front())) {
        members.push_back(MemberOf(identical));
      }
    }
    // The seed's own class is always the first member, so fewer than two means that no other
    // instance matched.
    if (members.size() < 2) return;
    std::vector<FoundRelationship*> known;
    cache.GetFoundRelationships(seed, GeometricFindRelationshipTypeIdentical, known);
    const bool made = std::ranges::any_of(known, [&](FoundRelationship* relationship) {
      const auto& held = relationship->GetMembers();
      // Equal sizes together with each member being held make the two sets equal, whatever their
      // order. The seed's own class is of the same type, but its members are entities, so it does
      // not match.
      return held.size() == members.size() &&
             std::ranges::all_of(members, [&](const FoundRelationshipMember& member) {
               return std::ranges::find(held, member) != held.end();
             });
    });
    if (!made) Make(GeometricFindRelationshipTypeIdentical, members);
  }

  void Run() {
    // Runs the kinds in turn for the seed. A type that is not wanted can still be created as a
    // building block: a same-axis class, for example, makes the identical classes of its members.
    const GeometricFindGeometryType kind = ClassOf(seedEntry);
    // A type runs when this seed asks for it, the finder's mask includes it and the finder
    // searches the seed's kind against its own kind. Pairs of different kinds are tested later,
    // candidate by candidate.
    const auto searchedFromSeed = [&](Type type) {
      return Wanted(type) && (finder.GetRelationshipTypeMask() & RelationshipTypeBit(type)) &&
             finder.IsSearched(type, kind, kind);
    };
    // The class within the instance comes first because the search across instances uses it as its
    // first member.
    if (searchedFromSeed(GeometricFindRelationshipTypeIdentical)) {
      Identical(seedEntry);
      IdenticalAcrossInstances();
    }
    for (Type type :
         {GeometricFindRelationshipTypeSameAxis, GeometricFindRelationshipTypeSamePlane,
          GeometricFindRelationshipTypeSameCentre, GeometricFindRelationshipTypeSameShape}) {
      if (searchedFromSeed(type)) Class(type, seedEntry);
    }
    if (searchedFromSeed(GeometricFindRelationshipTypeSameDirection)) SameDirection(seedEntry);
    if (searchedFromSeed(GeometricFindRelationshipTypePerpendicular)) Perpendiculars();
    if (searchedFromSeed(GeometricFindRelationshipTypeLiesOnPlane)) {
      LiesOn(GeometricFindRelationshipTypeLiesOnPlane);
    }
    if (searchedFromSeed(GeometricFindRelationshipTypeLiesOnAxis)) {
      LiesOn(GeometricFindRelationshipTypeLiesOnAxis);
    }
    if (searchedFromSeed(GeometricFindRelationshipTypeCoplaxis)) Coplaxes();
    if (searchedFromSeed(GeometricFindRelationshipTypeSymmetric)) Symmetries();
    if (searchedFromSeed(GeometricFindRelationshipTypeLiesOnEdge)) LiesOnEdges();
    if (searchedFromSeed(GeometricFindRelationshipTypeTangent)) Tangents();
    if (searchedFromSeed(GeometricFindRelationshipTypeTangentAtEdge)) TangentsAtEdges();
    if (searchedFromSeed(GeometricFindRelationshipTypeOffset)) Offsets();
  }
};

bool GeometricFinder::CompleteSeed(const RefDefPair& seed, bool initialSeed,
                                   const std::vector<RefDefPair>* targets) {
  return Complete(seed, initialSeed, targets, kAllRelationshipTypes);
}

// Searches from one seed for the types in `only` and marks them complete. The return value is true
// on each path, so it does not tell whether anything was found.
bool GeometricFinder::Complete(const RefDefPair& seed, bool initialSeed,
                               const std::vector<RefDefPair>* targets, FindRelationshipTypes only) {
  result_ = ResultTypeOk;
  if (!interaction_ || !options_) return true;
  // Clearing the cache here means that classes and completion marks from earlier seeds are not
  // reused.
  if (clearEachSeed_) cache_->Clear();
  SetInitialSeedMode(initialSeed);
  FindRelationshipTypes wanted = 0;
  DetermineFindRelationshipTypesFromSeed(seed, wanted);
  // The seed decides which types make sense for it, and the caller can only narrow that choice.
  wanted &= only;
  if (!wanted) return true;

  Index& index = GetIndex(seed);
  const int seedEntry = index.Find(seed.entity);
  // A seed that has no entry or is to be ignored skips the search but is still marked complete
  // below.
  if (seedEntry >= 0 && !IgnoreEntity(seed.entity)) {
    std::set<Tag> targetTags;
    if (targets) {
      for (const RefDefPair& target : *targets) {
        // The index covers the seed's instance, so targets in other instances are left out. If
        // none remain, the set is empty but not null, and Allowed then admits the seed alone.
        if (target.instance == seed.instance) targetTags.insert(target.entity);
      }
    }
    // The search keeps a pointer to `targetTags`, which therefore has to outlive it.
    SeedSearch search{
        *this, *cache_, index, seed, seedEntry, wanted, targets ? &targetTags : nullptr};
    search.Run();
  }
  // Components of circles and tori are completed one by one.
  static constexpr GeometrySubtype kComponents[] = {
      GeometrySubtype::kCentre, GeometrySubtype::kAxis, GeometrySubtype::kPlane};
  for (int t = 0; t < GeometricFindRelationshipTypeMax; ++t) {
    const auto type = static_cast<Type>(t);
    if (!(wanted & RelationshipTypeBit(type))) continue;
    // The null component stands for the entity as a whole; the loop below adds its parts.
    cache_->SetRefDefPairCompletedForRelationshipType(seed, type, nullptr);
    for (const GeometrySubtype& component : kComponents) {
      cache_->SetRefDefPairCompletedForRelationshipType(seed, type, &component);
    }
  }
  return true;
}

}  // namespace ZELMOUNIT017
