/*
 * Keeps the numbered subsets of pairs behind one redundant condition and answers which subset a
 * pair lies in. Constructors and setters feed one append routine, which fills the subset list and
 * the pair-to-subset map together; the lookups read the map, so the two must agree. A pair belongs
 * to one subset at most, the first that named it. The validity mask starts empty, so a new
 * condition covers no relationship type until its maker switches types on.
 */
#include "finding/redundant_condition.h"

#include "model/structures/rc_data_for_structure_object.h"

namespace ZELMOUNIT017 {

RedundantCondition::RedundantCondition(const RCDataForStructureObject& data)
    : type_(RedundantConditionTypeStructureObject), structureId_(data.structureIdentifier) {
  AddRefDefPairSubsets(data.subsets);
}

RedundantCondition::RedundantCondition(RedundantConditionType type,
                                       const std::vector<RefDefPair>& pairs, int preferredSubset)
    : type_(type), preferredSubset_(preferredSubset) {
  AddRefDefPairs(pairs);
}

RedundantCondition::RedundantCondition(RedundantConditionType type, const Subsets& subsets,
                                       int preferredSubset)
    : type_(type), preferredSubset_(preferredSubset) {
  AddRefDefPairSubsets(subsets);
}

// The geometry sits behind a unique_ptr, so the members are copied by hand. A field added to the
// class has to be added here too, or copies silently fall back to its default.
RedundantCondition::RedundantCondition(const RedundantCondition& other)
    : type_(other.type_),
      subsets_(other.subsets_),
      subsetOfPair_(other.subsetOfPair_),
      rigidVertices_(other.rigidVertices_),
      valid_(other.valid_),
      geometry_(other.geometry_ ? std::make_unique<GeometryData>(*other.geometry_) : nullptr),
      structureId_(other.structureId_),
      preferredSubset_(other.preferredSubset_) {}

bool RedundantCondition::AddRefDefPairSubsets(const Subsets& subsets) {
  bool added = false;
  for (const std::vector<RefDefPair>& given : subsets) {
    // The next free index is read anew for each given subset, so one that brings nothing new uses
    // up no number. Given {A, B}, {B}, {B, C} on an empty condition, the first becomes 0, the
    // second is dropped and the third becomes 1, holding only C.
    const int id = static_cast<int>(subsets_.size());
    std::vector<RefDefPair> fresh;
    for (const RefDefPair& pair : given) {
      if (subsetOfPair_.emplace(pair, id).second) fresh.push_back(pair);
    }
    if (fresh.empty()) continue;
    subsets_.push_back(std::move(fresh));
    added = true;
  }
  return added;
}

bool RedundantCondition::AddRefDefPairs(const std::vector<RefDefPair>& pairs) {
  Subsets single;
  single.reserve(pairs.size());
  for (const RefDefPair& pair : pairs) single.push_back({pair});
  return AddRefDefPairSubsets(single);
}

void RedundantCondition::SetRefDefPairSubsets(const Subsets& subsets) {
  // The map has to be emptied with the list: a pair left in it would count as already held, and
  // the append below would drop it from the new subsets.
  subsets_.clear();
  subsetOfPair_.clear();
  AddRefDefPairSubsets(subsets);
}

void RedundantCondition::GetAllRefDefPairs(std::vector<RefDefPair>& pairs) const {
  pairs.clear();
  for (const std::vector<RefDefPair>& subset : subsets_) {
    pairs.insert(pairs.end(), subset.begin(), subset.end());
  }
}

bool RedundantCondition::IsRefDefPairInRedundantCondition(const RefDefPair& pair,
                                                          int& subset) const {
  const auto found = subsetOfPair_.find(pair);
  subset = found == subsetOfPair_.end() ? -1 : found->second;
  return subset >= 0;
}

bool RedundantCondition::AreRefDefPairsInRedundantCondition(const std::vector<RefDefPair>& pairs,
                                                            std::set<int>& subsets) const {
  subsets.clear();
  for (const RefDefPair& pair : pairs) {
    if (int subset = -1; IsRefDefPairInRedundantCondition(pair, subset)) subsets.insert(subset);
  }
  return !subsets.empty();
}

bool RedundantCondition::GetPropagationCode(RedundantConditionType type, int& code) {
  switch (type) {
    case RedundantConditionTypeOffsetFaces:
      code = kPropagationCodeOffsetFaces;
      return true;
    case RedundantConditionTypeFixed:
    case RedundantConditionTypeFixedAxis:
    case RedundantConditionTypeRigidRelation:
    case RedundantConditionTypeOffsetSides:
      code = kPropagationCodeHeld;
      return true;
    // `code` is left untouched here, so it may be read only after a true result.
    default:
      return false;
  }
}

bool RedundantCondition::IsRefDefPairInPreferredSubset(const RefDefPair& pair) const {
  int subset = -1;
  return preferredSubset_ >= 0 && IsRefDefPairInRedundantCondition(pair, subset) &&
         subset == preferredSubset_;
}

bool RedundantCondition::IsSuitableForBetweenGroupCondition(
    GeometricFindRelationshipType type) const {
  // Identical has to be in the mask as well as the asked type. A condition made valid for Offset
  // alone, such as one for changed offset relations, is already refused here.
  if (!IsValidForRelationshipType(GeometricFindRelationshipTypeIdentical) ||
      !IsValidForRelationshipType(type)) {
    return false;
  }
  const bool identical = type == GeometricFindRelationshipTypeIdentical;
  switch (type_) {
    case RedundantConditionTypeRigidFeature:
    case RedundantConditionTypePattern:
    case RedundantConditionTypeRigidSet:
    case RedundantConditionTypeRigidPart:
    case RedundantConditionTypeRigidRelation:
    case RedundantConditionTypeMirrorRigidGroup:
    case RedundantConditionTypeMirrorRigidGroups:
    case RedundantConditionTypeCoordinateSystemRigidSet:
    case RedundantConditionTypeDragScaleValueSeeds:
    case RedundantConditionTypeSlotdogFaces:
    case RedundantConditionTypeStructureObject:
    case RedundantConditionTypeChangedOffsetRelations:
      return false;
    case RedundantConditionTypeOffsetSides:
      return !identical && type != GeometricFindRelationshipTypeSymmetric;
    case RedundantConditionTypeSymmetricSides:
      return !identical && type != GeometricFindRelationshipTypeTangentAtEdge;
    // Subsets of sizes 3 and 1 give false; sizes 3 and 2, or a single subset, give true.
    case RedundantConditionTypeContourFlange:
      // A base row against a single face of another row ties nothing across groups.
      return !(subsets_.size() >= 2 && subsets_[0].size() >= 2 && subsets_[1].size() == 1);
    default:
      return true;
  }
}

}  // namespace ZELMOUNIT017
