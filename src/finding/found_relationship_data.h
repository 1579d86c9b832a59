#pragma once

// What the geometric finder's cache keeps for one seed: the relationships found from it by type,
// the types already completed, and the seed's geometry.

#include <cstdint>
#include <vector>

#include "finding/geometry_data.h"
#include "foundation/api_enums.h"

namespace ZELMOUNIT017 {

class FoundRelationship;

// A set of relationship types: bit n for type n.
using FindRelationshipTypes = std::uint32_t;
inline constexpr FindRelationshipTypes kAllRelationshipTypes = 0x7fff;

constexpr FindRelationshipTypes RelationshipTypeBit(GeometricFindRelationshipType type) {
  return FindRelationshipTypes{1} << static_cast<int>(type);
}

class FoundRelationshipData {
 public:
  // Replaces the list by the relationships of the type, in order of addition; their number.
  int GetFoundRelationships(GeometricFindRelationshipType type,
                            std::vector<FoundRelationship*>& relationships) const;
  // From now on the seed counts as completed for these types.
  void AddCompletedRelationshipTypes(FindRelationshipTypes types);

  GeometryData seedGeometry;  // With the seed's ref-def pair.
};

}  // namespace ZELMOUNIT017
