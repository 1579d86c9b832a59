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
  FoundRelationshipData* GetFromData() const { return from_; }
  FoundRelationshipData* GetToData() const { return to_; }

 private:
  // The requested types that the finder searches and the entity has not completed.
  FindRelationshipTypes WantedFrom(const FoundRelationshipData& data) const;

  GeometricFinder& finder_;
  FindRelationshipTypes requested_;
  RefDefPair fromEntity_;
  // Records of the finder's cache, which keeps them while it lives.
  FoundRelationshipData* from_ = nullptr;
  FoundRelationshipData* to_ = nullptr;
};

}  // namespace ZELMOUNIT017
