#pragma once

// Which members of a group of entities on one base geometry (parallel planes, coaxial cylinders
// and cones, tori on one centre circle, concentric spheres, parallel lines or concentric circles
// of one profile) lie at an offset from which others.
//
// Each member is reduced to its offset value from the base geometry: the signed distance of a
// plane or line, the radius of a cylinder, sphere or circle, the minor radius of a torus, and for
// a cone the distance of its apex. When the group is made, each member is paired with its nearest
// partners at a higher or lower value whose boundaries overlap it; a pair survives only where both
// members chose each other, and a member whose nearest partners lie at more than one distance
// keeps none. Offset faces that the model already records are paired first and take precedence.
//
// Distances are signed. Between faces, positive means material between them (a wall), negative a
// gap; between edges, it is the partner's value less the member's. The group is complete when it
// is made; only the processed marks and the alignment cache change afterwards.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "configure/behaviour_graph/offset_entity_pair.h"
#include "finding/geometry_data.h"
#include "foundation/ordering.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class FoundRelationship;
class Interaction;
class NormalisedEntityBoundary;
class OffsetPairCandidates;

using OffsetEntityPairs = std::vector<OffsetEntityPair>;

// The pairs of one member, filed by signed distance; in each the member is the first entity.
// Made once and then only read, so its tables are sorted arrays.
class EntityOffsetPairs {
 public:
  // False when the candidates give no list.
  bool SetFromCandidates(const OffsetPairCandidates& candidates);
  // The overlap measured with the partner; null for one that is none.
  const double* FindOverlap(Tag partner) const;
  // The list at the signed distance, within the linear tolerance; null for none.
  const OffsetEntityPairs* FindListAtDistance(double distance) const;

  Tag entity = kNullTag;
  std::vector<std::pair<Tag, double>> overlapsByPartner;  // By partner.
  std::vector<OffsetEntityPairs> pairLists;               // In ascending order of distance.
  std::vector<std::pair<double, int>> listByDistance;     // In the same order, into `pairLists`.
};

class OffsetEntityGroup {
 public:
  // The geometries, when given, are those of the members in the part's own space, in the same
  // order: a caller that has read them spares the group reading them again.
  OffsetEntityGroup(Interaction* interaction, const std::vector<RefDefPair>& members,
                    std::vector<GeometryData> geometries = {});
  OffsetEntityGroup(const OffsetEntityGroup&) = delete;
  OffsetEntityGroup& operator=(const OffsetEntityGroup&) = delete;
  ~OffsetEntityGroup();

  const std::vector<RefDefPair>& GetAllMemberEntities() const { return members_; }
  int GetOffsetPairCount() const { return static_cast<int>(allPairs_.size()); }
  // Replaces the lists by the member's, in ascending order of distance; their number.
  int GetOffsetPairsOfEntity(Tag entity, std::vector<OffsetEntityPairs>& pairs) const;
  // Replaces the list by the member's pairs at the distance, seen along an edge's own direction;
  // their number.
  int GetOffsetPairsAtDistance(Tag entity, double distance, OffsetEntityPairs& pairs) const;
  // The pairs that join members of the two relationships of identical entities, all at the
  // offset between their first members.
  int GetOffsetPairsBetweenIdenticalClasses(const FoundRelationship* first,
                                            const FoundRelationship* second,
                                            OffsetEntityPairs& pairs);
  // In either order; `pair` receives it as stored.
  bool IsFoundOffsetEntityPair(Tag first, Tag second, OffsetEntityPair* pair = nullptr) const;
  // The mark belongs to the two entities, whatever the pair's order or values.
  bool IsOffsetPairProcessed(const OffsetEntityPair& pair) const;
  void SetOffsetPairAsProcessed(const OffsetEntityPair& pair);
  // 1 for a face. For an edge: 1 when the partner lies further along the base's offset direction
  // as the edge runs, else -1.
  int FindSideOfOffsetPartner(Tag entity, Tag partner) const;
  // Whether the entity's normal, axis or tangent runs with the base direction.
  bool IsEntityDirectionAlignedWithBase(Tag entity) const;
  // The pairs connected to the seed pair at its distance, walking from partner to partner, each
  // with its first entity on the seed's first side; and the effective overlap of every entity
  // reached. Their number.
  int GetConnectedSameValueOffsetPairs(const std::pair<Tag, Tag>& seed, OffsetEntityPairs& pairs,
                                       std::map<Tag, double>& overlaps);

  // ---- Test access

  const std::set<OffsetEntityPair, OffsetEntityPairLessThan>& TestGetAllOffsetPairs() const {
    return allPairs_;
  }
  const GeometryData& TestGetBaseGeometry() const { return baseGeometry_; }
  const NormalisedEntityBoundary* TestGetNormalisedEntityBoundary(Tag entity) const;
  double TestComputeEffectiveOverlapOnEntity(Tag entity, const OffsetEntityPairs& pairs) const;
  GeometryData TestComputeReferenceGeometryForOverlap(Tag first, Tag second) const;

 private:
  using Candidates = std::map<Tag, OffsetPairCandidates>;

  // What the group holds for one member. The value and the boundary are there once the base
  // geometry is known; a member without a boundary gets no pair of its own finding.
  struct Member {
    Tag entity = kNullTag;
    GeometryData geometry;
    double value = 0.0;
    std::unique_ptr<NormalisedEntityBoundary> boundary;
    mutable std::optional<bool> aligned;  // With the base direction, filled as questions come.
  };

  void Clear();
  bool Initialise(std::vector<GeometryData> geometries);
  // Null for an entity that is not a member; for one given twice, the last.
  const Member* FindMember(Tag entity) const;
  const NormalisedEntityBoundary* BoundaryOf(Tag entity) const;
  bool ComputeBaseGeometry();
  double ComputeOffsetValue(const GeometryData& member) const;
  // A member that gets no boundary and so no pair of its own finding.
  bool IsExcludedEntity(Tag entity) const;
  bool IsEdgeGroup() const;
  // 0 for an entity that is not a member.
  double ValueOf(Tag entity) const;

  void FindOffsetPairs();
  void AddOffsetFaceCandidates(Candidates& candidates);
  // Pairs each member with the members at the nearest higher value that overlap it.
  void AddOverlapCandidates(Candidates& candidates) const;
  // The members at one value, those at `positions`, measured against `first`. Whether any
  // overlaps it.
  bool AddCandidatesAtValue(const Member& first, const std::vector<int>& members,
                            const std::vector<int>& positions, Candidates& candidates) const;
  // Whether two members at different values, of opposite directions when faces, overlap; if so
  // each becomes a candidate of the other.
  bool AddCandidatePair(const Member& first, const Member& second, Candidates& candidates) const;
  // Keeps the mutual candidates of every entity as its pairs.
  void StorePairRecords(Candidates& candidates);
  void KeepMutualCandidates(OffsetPairCandidates& record, Candidates& candidates) const;
  // The base geometry sized for comparing the boundaries of two members.
  GeometryData ComputeReferenceGeometryForOverlap(const GeometryData& first,
                                                  const GeometryData& second) const;
  // How much of the entity its partners overlap together.
  double ComputeEffectiveOverlapOnEntity(Tag entity, const OffsetEntityPairs& pairs) const;

  Interaction* interaction_;
  std::vector<RefDefPair> members_;
  std::vector<Member> table_;                  // In the order of `members_`.
  std::vector<std::pair<Tag, int>> memberOf_;  // By tag, into `table_`.
  // Of entities outside the group that the known offset faces name, filled as questions come.
  mutable std::map<Tag, bool> alignment_;
  std::map<double, std::vector<int>, DoubleLessThan> membersByValue_;  // Into `table_`.
  GeometryData baseGeometry_;
  std::set<OffsetEntityPair, OffsetEntityPairLessThan> allPairs_;
  std::set<OffsetEntityPair, OffsetEntityPairLessThan> processedPairs_;
  // The record of an entity that has pairs; null for one without.
  const EntityOffsetPairs* FindPairRecord(Tag entity) const;
  std::vector<EntityOffsetPairs> pairRecords_;  // By entity.
};

// The candidate partners of one entity while a group searches, filed by signed distance.
class OffsetPairCandidates {
 public:
  // How the nearest partners are kept: edges keep both signs of one distance apart; faces keep
  // one signed distance, and a wall wins over a gap of the same size.
  enum Mode { kFaces = 0, kEdges = 2 };

  explicit OffsetPairCandidates(Tag entity = kNullTag) : entity(entity) {}

  void Add(Tag partner, double distance, double overlap);
  void Clear();
  void AddIfNearest(Tag partner, double distance, double overlap, Mode mode);
  // One distance, from the known offset faces: no search adds to it.
  bool IsLocked() const;

  Tag entity;
  std::map<Tag, double> overlapsByPartner;
  std::map<double, std::vector<Tag>, DoubleLessThan> partnersByDistance;
};

}  // namespace ZELMOUNIT017
