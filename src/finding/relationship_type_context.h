#pragma once

// The relationship types that one call of the geometric finder wants, seen from one entity and
// towards another, with the cache's records of both.

#include "finding/found_relationship_data.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class GeometricFinder;

class RelationshipTypeContext {
 public:
  RelationshipTypeContext(GeometricFinder& finder, FindRelationshipTypes requested);

  // Finds or makes the entity's record; false when no type is wanted from it.
  bool SetFromEntity(const RefDefPair& entity, bool* toTypesWanted = nullptr);
  // The types wanted between the two; it sets both entities.
  FindRelationshipTypes GetPairMask(const RefDefPair& from, const RefDefPair& to);
  FoundRelationshipData* GetFromData() const;
  FoundRelationshipData* GetToData() const;
};

}  // namespace ZELMOUNIT017
