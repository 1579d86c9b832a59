/*
 * Keeps the state of the search around one seed geometry: the relationships found and rejected so
 * far, and how much of each relationship type is done. Found relationships are filed in a list
 * sorted by type, and the queries by type are binary searches on it. Completion is a bit for each
 * type; for circle and torus seeds some types are first gathered component by component. Symmetry
 * and coplaxis can also be complete with a single partner before the whole type is. The
 * relationships are held as plain pointers and are not destroyed here.
 */
#include "finding/found_relationship_data.h"

#include <algorithm>
#include <bit>
#include <initializer_list>

#include "finding/found_relationship.h"

namespace ZELMOUNIT017 {

FoundRelationshipData::FoundRelationshipData(Interaction* /*interaction*/, const RefDefPair& seed) {
  // The seed's geometry must be set before anything else is asked: its class decides how
  // completion is counted, and its direction decides which coplaxis candidates are parallel.
  seedGeometry.SetGeometryData(seed);
}

namespace {

// The bits are kept in one byte, so the enumerator's value must stay below 8; a higher one would
// be cut to 0 by the cast.
std::uint8_t SubtypeBit(GeometrySubtype subtype) {
  return static_cast<std::uint8_t>(1u << static_cast<int>(subtype));
}

// Two comparators are needed because std::lower_bound passes the element first and
// std::upper_bound passes the value first.
bool TypeBefore(const std::pair<GeometricFindRelationshipType, FoundRelationship*>& filed,
                GeometricFindRelationshipType type) {
  return filed.first < type;
}

bool TypeAfter(GeometricFindRelationshipType type,
               const std::pair<GeometricFindRelationshipType, FoundRelationship*>& filed) {
  return type < filed.first;
}

}  // namespace

// Gives the half-open range of one type, empty if there is none. It relies on found_ being sorted
// by type, and adding a relationship invalidates the iterators.
auto FoundRelationshipData::OfType(GeometricFindRelationshipType type) const
    -> std::pair<std::vector<Filed>::const_iterator, std::vector<Filed>::const_iterator> {
  const auto first = std::lower_bound(found_.begin(), found_.end(), type, TypeBefore);
  return {first, std::upper_bound(first, found_.end(), type, TypeAfter)};
}

void FoundRelationshipData::AddFoundRelationship(FoundRelationship* relationship) {
  const GeometricFindRelationshipType type = relationship->GetType();
  // Inserting after the last entry of the same type keeps the list sorted and keeps the order of
  // arrival within a type, so the first relationship of a type is the earliest one filed.
  // Duplicates are not filtered out.
  found_.insert(std::upper_bound(found_.begin(), found_.end(), type, TypeAfter),
                {type, relationship});
}

// Compares addresses within the range of the relationship's own type. The pointer is dereferenced,
// so it must not be null.
bool FoundRelationshipData::HasFoundRelationship(const FoundRelationship* relationship) const {
  const auto [first, last] = OfType(relationship->GetType());
  return std::any_of(first, last, [&](const Filed& filed) { return filed.second == relationship; });
}

int FoundRelationshipData::GetFoundRelationships(
    GeometricFindRelationshipType type, std::vector<FoundRelationship*>& relationships) const {
  relationships.clear();
  const auto [first, last] = OfType(type);
  for (auto filed = first; filed != last; ++filed) relationships.push_back(filed->second);
  return static_cast<int>(relationships.size());
}

FoundRelationship* FoundRelationshipData::GetFirstFoundRelationship(
    GeometricFindRelationshipType type) const {
  const auto [first, last] = OfType(type);
  return first == last ? nullptr : first->second;
}

int FoundRelationshipData::GetAllFoundRelationships(
    std::vector<FoundRelationship*>& relationships) const {
  relationships.clear();
  relationships.reserve(found_.size());
  for (const Filed& filed : found_) relationships.push_back(filed.second);
  return static_cast<int>(relationships.size());
}

// Rejected relationships go to a list of their own, so the queries for found ones do not return
// them.
void FoundRelationshipData::AddRejectedRelationship(FoundRelationship* relationship) {
  rejected_.push_back(relationship);
}

int FoundRelationshipData::GetRejectedRelationships(
    std::vector<FoundRelationship*>& relationships) const {
  relationships = rejected_;
  return static_cast<int>(relationships.size());
}

bool FoundRelationshipData::IsCircleOrTorusSeed() const {
  const GeometricFindGeometryType kind = seedGeometry.GetEffectiveClass();
  return kind == GeometricFindGeometryTypeTorus || kind == GeometricFindGeometryTypeCircle;
}

void FoundRelationshipData::SetRelationshipTypeCompleted(GeometricFindRelationshipType type,
                                                         const GeometrySubtype* subtype) {
  const FindRelationshipTypes bit = RelationshipTypeBit(type);
  if (!IsCircleOrTorusSeed()) {
    completed_ |= bit;
    return;
  }
  // The components of a circle or a torus are completed one by one.
  const auto complete = [&](Subtypes& done, std::initializer_list<GeometrySubtype> components) {
    // For the lies-on types of a circle or torus seed, a call without a subtype records nothing.
    if (!subtype) return;
    // A component that does not count for the type is ignored, such as kPlane for lies-on-axis;
    // its bit would otherwise distort the count below.
    if (std::find(components.begin(), components.end(), *subtype) == components.end()) return;
    done |= SubtypeBit(*subtype);
    // Setting a bit twice does not raise the count. For lies-on-plane, kCentre and kAxis give 2 of
    // 3, and kPlane then completes the type.
    if (std::popcount(done) == static_cast<int>(components.size())) completed_ |= bit;
  };
  switch (type) {
    case GeometricFindRelationshipTypeLiesOnPlane:
      complete(liesOnPlaneSubtypes_,
               {GeometrySubtype::kCentre, GeometrySubtype::kAxis, GeometrySubtype::kPlane});
      break;
    case GeometricFindRelationshipTypeLiesOnAxis:
      complete(liesOnAxisSubtypes_, {GeometrySubtype::kCentre, GeometrySubtype::kAxis});
      break;
    case GeometricFindRelationshipTypeSameDirection:
      // Same direction, unlike the lies-on types, is completed at once when no subtype is given.
      if (!subtype) {
        completed_ |= bit;
      } else {
        complete(sameDirectionSubtypes_, {GeometrySubtype::kAxis, GeometrySubtype::kPlane});
      }
      break;
    default:
      completed_ |= bit;
      break;
  }
}

void FoundRelationshipData::AddCompletedRelationshipTypes(FindRelationshipTypes types) {
  // Sets the type bits directly, without passing through the components; bits already set stay.
  completed_ |= types;
}

bool FoundRelationshipData::IsGeometrySubtypeCompletedForRelationshipType(
    GeometricFindRelationshipType type, GeometrySubtype subtype) const {
  // A completed type covers all its components, even when their own bits were never set.
  if (IsRelationshipTypeCompleted(type)) return true;
  if (!IsCircleOrTorusSeed()) return false;
  switch (type) {
    case GeometricFindRelationshipTypeLiesOnPlane:
      return (liesOnPlaneSubtypes_ & SubtypeBit(subtype)) != 0;
    case GeometricFindRelationshipTypeLiesOnAxis:
      return (liesOnAxisSubtypes_ & SubtypeBit(subtype)) != 0;
    case GeometricFindRelationshipTypeSameDirection:
      return (sameDirectionSubtypes_ & SubtypeBit(subtype)) != 0;
    default:
      return false;
  }
}

bool FoundRelationshipData::IsSymmetryCompletedWith(const RefDefPair& partner) const {
  return IsRelationshipTypeCompleted(GeometricFindRelationshipTypeSymmetric) ||
         symmetryPartners_.contains(partner);
}

void FoundRelationshipData::AddCoplaxisPlane(const GeometryData& plane,
                                             const std::vector<RefDefPair>& candidates) {
  const bool coplaxisDone = IsRelationshipTypeCompleted(GeometricFindRelationshipTypeCoplaxis);
  for (const RefDefPair& candidate : candidates) {
    const auto recorded = coplaxisCandidates_.find(candidate);
    // A candidate that is not parallel to the seed keeps the first plane recorded for it, while a
    // parallel one gathers a further plane with each call. Once coplaxis is complete, no record
    // changes.
    if (coplaxisDone || (recorded != coplaxisCandidates_.end() && !recorded->second.parallel)) {
      continue;
    }
    CoplaxisPlane canonical;
    // The normal and the distance come from the same call, so they describe the plane with one
    // consistent orientation.
    canonical.distance =
        Dir::OrientTowards(plane.position, plane.GetAxisDirection(false), canonical.normal);
    if (recorded != coplaxisCandidates_.end()) {
      recorded->second.planes.push_back(canonical);
      continue;
    }
    const GeometryData geometry(candidate);
    // Parallelism is worked out once, when the candidate is first recorded, and is reused from
    // then on.
    coplaxisCandidates_[candidate] = {{canonical},
                                      geometry.direction.IsParallel(seedGeometry.direction)};
  }
}

bool FoundRelationshipData::IsCoplaxisCompletedWith(
    const RefDefPair& candidate, const std::vector<CoplaxisPlane>** planes) const {
  const bool coplaxisDone = IsRelationshipTypeCompleted(GeometricFindRelationshipTypeCoplaxis);
  const auto recorded = coplaxisCandidates_.find(candidate);
  if (recorded == coplaxisCandidates_.end()) return coplaxisDone;
  // Hands out a pointer to the stored list, not a copy, so planes added later show through it.
  // Without a record the caller's pointer is left as it was.
  if (planes) *planes = &recorded->second.planes;
  // One plane settles a candidate that is not parallel. A parallel one stays open, whatever the
  // number of its planes, until the whole type is complete.
  return !recorded->second.parallel || coplaxisDone;
}

}  // namespace ZELMOUNIT017
