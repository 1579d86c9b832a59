/*
 * Works out, as a bit mask, which relationship types are still to be searched between two
 * entities. The from entity is kept between calls, so a run of pairs with one seed looks up its
 * record once, while each pair replaces the to entity. The mask is computed afresh from the
 * records each time, so types completed in the meantime drop out.
 */
#include "finding/relationship_type_context.h"

#include "finding/geometric_finder.h"
#include "finding/geometric_finder_cache.h"

namespace ZELMOUNIT017 {

RelationshipTypeContext::RelationshipTypeContext(GeometricFinder& finder,
                                                 FindRelationshipTypes requested)
    : finder_(finder), requested_(requested) {}

// With bits 0111 requested, 0010 completed and 0110 in the finder's mask, the first step leaves
// 0101 and the result is 0100.
FindRelationshipTypes RelationshipTypeContext::WantedFrom(const FoundRelationshipData& data) const {
  return requested_ & ~data.TestGetCompletedRelationshipTypes() &
         finder_.GetRelationshipTypeMask();
}

bool RelationshipTypeContext::SetFromEntity(const RefDefPair& entity, bool* toTypesWanted) {
  from_ = &finder_.GetFoundData().GetOrCreateFoundRelationshipData(entity);
  fromEntity_ = entity;
  const FindRelationshipTypes wanted = WantedFrom(*from_);
  if (toTypesWanted) *toTypesWanted = wanted != 0;
  return wanted != 0;
}

FindRelationshipTypes RelationshipTypeContext::GetPairMask(const RefDefPair& from,
                                                           const RefDefPair& to) {
  if (!from_ || !(fromEntity_ == from)) SetFromEntity(from);
  to_ = &finder_.GetFoundData().GetOrCreateFoundRelationshipData(to);
  const GeometricFindGeometryType fromClass = from_->seedGeometry.GetEffectiveClass();
  const GeometricFindGeometryType toClass = to_->seedGeometry.GetEffectiveClass();
  FindRelationshipTypes mask = 0;
  const FindRelationshipTypes wanted = WantedFrom(*from_);
  for (int t = 0; t < GeometricFindRelationshipTypeMax; ++t) {
    const auto type = static_cast<GeometricFindRelationshipType>(t);
    // A wanted type counts only if the finder searches it for these two geometry classes, passed
    // in the order from, to.
    if ((wanted & RelationshipTypeBit(type)) && finder_.IsSearched(type, fromClass, toClass)) {
      mask |= RelationshipTypeBit(type);
    }
  }
  // Pairs already searched for symmetry or coplaxis need no second look.
  if (from_->IsSymmetryCompletedWith(to)) {
    mask &= ~RelationshipTypeBit(GeometricFindRelationshipTypeSymmetric);
  }
  if (from_->IsCoplaxisCompletedWith(to)) {
    mask &= ~RelationshipTypeBit(GeometricFindRelationshipTypeCoplaxis);
  }
  return mask;
}

}  // namespace ZELMOUNIT017
