#pragma once

// What the geometric finder's cache keeps for one seed: the relationships found from it by type,
// the types already completed (for circles and tori, component by component), the seed's
// geometry, the coplaxis planes recorded against other entities, the partners searched for
// symmetry, and the offset group and symmetry chain that hold the seed.

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "finding/geometry_data.h"
#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class FoundRelationship;
class Interaction;
class OffsetEntityGroup;
class SymmetryChain;

// A set of relationship types: bit n for type n.
using FindRelationshipTypes = std::uint32_t;
inline constexpr FindRelationshipTypes kAllRelationshipTypes = 0x7fff;

constexpr FindRelationshipTypes RelationshipTypeBit(GeometricFindRelationshipType type) {
  return FindRelationshipTypes{1} << static_cast<int>(type);
}

class FoundRelationshipData {
 public:
  // A coplaxis plane in canonical form: the normal turned away from the origin, and the distance.
  struct CoplaxisPlane {
    Dir normal;
    double distance = 0.0;
  };
  struct CoplaxisCandidate {
    std::vector<CoplaxisPlane> planes;
    bool parallel = false;  // The candidate's direction is parallel to the seed's.
  };

  FoundRelationshipData() = default;
  // Reads the seed's geometry. The interaction is not kept.
  FoundRelationshipData(Interaction* interaction, const RefDefPair& seed);
  // With the seed's geometry as read already.
  explicit FoundRelationshipData(const GeometryData& geometry) : seedGeometry(geometry) {}

  void AddFoundRelationship(FoundRelationship* relationship);
  // Whether the relationship is filed under the seed.
  bool HasFoundRelationship(const FoundRelationship* relationship) const;
  // Replaces the list by the relationships of the type, in order of addition; their number.
  int GetFoundRelationships(GeometricFindRelationshipType type,
                            std::vector<FoundRelationship*>& relationships) const;
  // The first of the type, or null: what a lookup of a class needs, without a copy of the list.
  FoundRelationship* GetFirstFoundRelationship(GeometricFindRelationshipType type) const;
  // Of every type, in ascending type order.
  int GetAllFoundRelationships(std::vector<FoundRelationship*>& relationships) const;
  void AddRejectedRelationship(FoundRelationship* relationship);
  int GetRejectedRelationships(std::vector<FoundRelationship*>& relationships) const;

  // A circle or torus completes lies-on-plane, lies-on-axis and same-direction component by
  // component; the subtype may then not be null.
  void SetRelationshipTypeCompleted(GeometricFindRelationshipType type,
                                    const GeometrySubtype* subtype);
  // From now on the seed counts as completed for these types.
  void AddCompletedRelationshipTypes(FindRelationshipTypes types);
  const FindRelationshipTypes& TestGetCompletedRelationshipTypes() const { return completed_; }
  bool IsRelationshipTypeCompleted(GeometricFindRelationshipType type) const {
    return (completed_ & RelationshipTypeBit(type)) != 0;
  }
  bool IsGeometrySubtypeCompletedForRelationshipType(GeometricFindRelationshipType type,
                                                     GeometrySubtype subtype) const;

  void AddSymmetryPartner(const RefDefPair& partner) { symmetryPartners_.insert(partner); }
  bool IsSymmetryCompletedWith(const RefDefPair& partner) const;
  void AddCoplaxisPlane(const GeometryData& plane, const std::vector<RefDefPair>& candidates);
  bool IsCoplaxisCompletedWith(const RefDefPair& candidate,
                               const std::vector<CoplaxisPlane>** planes = nullptr) const;

  void SetOffsetEntityGroup(OffsetEntityGroup* group) { offsetGroup_ = group; }
  OffsetEntityGroup* GetOffsetEntityGroup() const { return offsetGroup_; }
  OffsetEntityGroup* TestGetOffsetEntityGroup() const { return offsetGroup_; }
  void SetSymmetryChain(SymmetryChain* chain) { symmetryChain_ = chain; }
  SymmetryChain* GetSymmetryChain() const { return symmetryChain_; }

  GeometryData seedGeometry;  // With the seed's ref-def pair.

 private:
  bool IsCircleOrTorusSeed() const;

  using Filed = std::pair<GeometricFindRelationshipType, FoundRelationship*>;
  // The range of the type in `found_`.
  std::pair<std::vector<Filed>::const_iterator, std::vector<Filed>::const_iterator> OfType(
      GeometricFindRelationshipType type) const;

  // By type, and within a type in order of addition: one table rather than a node and a list for
  // each type, since a part holds one of these for every entity that the find reaches.
  std::vector<Filed> found_;
  FindRelationshipTypes completed_ = 0;
  // The components completed so far, one bit for each subtype.
  using Subtypes = std::uint8_t;
  Subtypes sameDirectionSubtypes_ = 0;
  Subtypes liesOnPlaneSubtypes_ = 0;
  Subtypes liesOnAxisSubtypes_ = 0;
  std::map<RefDefPair, CoplaxisCandidate, RefDefPairLessThan> coplaxisCandidates_;
  std::set<RefDefPair, RefDefPairLessThan> symmetryPartners_;
  OffsetEntityGroup* offsetGroup_ = nullptr;  // Owned by the cache.
  std::vector<FoundRelationship*> rejected_;
  SymmetryChain* symmetryChain_ = nullptr;  // Owned by the cache.
};

}  // namespace ZELMOUNIT017
