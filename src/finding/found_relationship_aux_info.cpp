/*
 * Holds what the finder notes about one relationship between two geometries, from construction
 * through comparison to the pruning of its symmetry data. The constructors set the fields that
 * their kind of relationship needs and leave the others at their defaults. Equality looks at the
 * type first and then at the fields that tell two records of that type apart. The grouping maps
 * are filled by the two Add methods for members and thinned by the pruning; copying passes them
 * by.
 */
#include "finding/found_relationship_aux_info.h"

#include "foundation/tolerance.h"

namespace ZELMOUNIT017 {

FoundRelationshipAuxInfo::FoundRelationshipAuxInfo(GeometricFindRelationshipType type, int index)
    : index(index), type_(type) {}

FoundRelationshipAuxInfo::FoundRelationshipAuxInfo(GeometricFindRelationshipType type,
                                                   const RefDefPair& pair, int index)
    : index(index), auxiliaryPair(pair), type_(type) {}

FoundRelationshipAuxInfo::FoundRelationshipAuxInfo(GeometricFindRelationshipType type,
                                                   const RefDefPair& pair, const void* opaque,
                                                   bool selfSymmetry)
    : auxiliaryPair(pair), opaque(opaque), selfSymmetry(selfSymmetry), type_(type) {}

// The geometry is copied to the heap, so the record owns it and the caller's object may go away.
// The index stays -1 here.
FoundRelationshipAuxInfo::FoundRelationshipAuxInfo(GeometricFindRelationshipType type,
                                                   const GeometryData& geometry)
    : type_(type), geometry_(std::make_unique<GeometryData>(geometry)) {}

FoundRelationshipAuxInfo::FoundRelationshipAuxInfo(GeometricFindRelationshipType type, int index,
                                                   const GeometryData& geometry,
                                                   const References& references)
    : index(index),
      referenceSet(references),
      type_(type),
      geometry_(std::make_unique<GeometryData>(geometry)) {}

// The members start at their defaults and the assignment fills them, so the list of copied fields
// is kept in one place. The working maps of the new record are empty.
FoundRelationshipAuxInfo::FoundRelationshipAuxInfo(const FoundRelationshipAuxInfo& other) {
  *this = other;
}

// A field added to the class must be added here too, or copies lose it silently. The target keeps
// whatever its own working maps held, since they are not touched.
FoundRelationshipAuxInfo& FoundRelationshipAuxInfo::operator=(
    const FoundRelationshipAuxInfo& other) {
  if (this == &other) return *this;
  type_ = other.type_;
  index = other.index;
  referenceSet = other.referenceSet;
  // The geometry has a single owner, so it is duplicated rather than shared; a source without one
  // clears the target's.
  geometry_ = other.geometry_ ? std::make_unique<GeometryData>(*other.geometry_) : nullptr;
  auxiliaryPair = other.auxiliaryPair;
  opaque = other.opaque;
  selfSymmetry = other.selfSymmetry;
  offsetValue = other.offsetValue;
  tangentPoints = other.tangentPoints;
  indexGroups = other.indexGroups;
  satisfyingPairs = other.satisfyingPairs;
  return *this;
}

FoundRelationshipAuxInfo::~FoundRelationshipAuxInfo() = default;

void FoundRelationshipAuxInfo::AddReferences(const References& references) {
  referenceSet.insert(references.begin(), references.end());
}

// References, tangent points and satisfying pairs do not count, so equal records may still differ
// in them.
bool FoundRelationshipAuxInfo::operator==(const FoundRelationshipAuxInfo& other) const {
  if (type_ != other.type_) return false;
  switch (type_) {
    case GeometricFindRelationshipTypeLiesOnPlane:
    case GeometricFindRelationshipTypeLiesOnAxis:
    case GeometricFindRelationshipTypeCoplaxis:
      return index == other.index;
    case GeometricFindRelationshipTypeSymmetric:
      // The opaque pointer is compared by address, not by what it points to.
      return auxiliaryPair == other.auxiliaryPair && opaque == other.opaque &&
             selfSymmetry == other.selfSymmetry && indexGroups == other.indexGroups;
    case GeometricFindRelationshipTypeOffset:
      return IsLinearEqual(offsetValue, other.offsetValue) && indexGroups == other.indexGroups;
    default:
      return true;
  }
}

void FoundRelationshipAuxInfo::AddMemberGroupingCode(const FoundRelationshipMember& member,
                                                     int code) {
  groupingCodes[member].insert(code);
}

void FoundRelationshipAuxInfo::AddMemberSenseAboutSymmetryPlane(
    const FoundRelationshipMember& member, int sense, const SymmetryPlaneDefPair& plane) {
  // The set orders its entries by member alone, so after (A, 0) an insert of (A, 1) changes
  // nothing until pruning has removed the 0.
  senses[plane].insert({member, sense});
}

void FoundRelationshipAuxInfo::PruneSymmetryPlaneData(
    const std::set<SymmetryPlaneDefPair, SymmetryPlaneDefPairLessThan>& planes) {
  bool dropped = false;
  // The survivors are gathered in a new map, which replaces the old one if a pair was dropped.
  // Planes outside the given set are carried over whole.
  decltype(symmetricPairs) pairs;
  for (const auto& [plane, list] : symmetricPairs) {
    if (!planes.contains(plane)) {
      pairs.emplace(plane, list);
      continue;
    }
    std::vector<std::pair<FoundRelationshipMember, FoundRelationshipMember>> kept;
    for (const auto& pair : list) {
      if (pair.first == pair.second) {
        dropped = true;
      } else {
        kept.push_back(pair);
      }
    }
    // A plane left with no pairs loses its entry: {(A, A), (A, B)} becomes {(A, B)}, while {(A,
    // A)} alone disappears.
    if (!kept.empty()) pairs.emplace(plane, std::move(kept));
  }
  if (dropped) symmetricPairs = std::move(pairs);

  // Reset so that the senses are replaced on their own account, whatever happened to the pairs.
  dropped = false;
  decltype(senses) kept;
  for (const auto& [plane, set] : senses) {
    if (!planes.contains(plane)) {
      kept.emplace(plane, set);
      continue;
    }
    std::set<MemberSense, MemberSenseLessThan> remaining;
    for (const MemberSense& entry : set) {
      if (entry.second == 0) {
        dropped = true;
      } else {
        remaining.insert(entry);
      }
    }
    if (!remaining.empty()) kept.emplace(plane, std::move(remaining));
  }
  if (dropped) senses = std::move(kept);
}

}  // namespace ZELMOUNIT017
