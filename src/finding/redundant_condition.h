#pragma once

// A fact of the model that makes some found relationships implied: faces offset from one face,
// the entities of one rigid feature, the two sides of an offset. The fact is a list of subsets of
// ref-def pairs; a relationship of a type the condition is valid for, between pairs that lie in
// different subsets of one condition, tells configure nothing new.

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "finding/found_relationship_data.h"
#include "finding/geometry_data.h"
#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

struct RCDataForStructureObject;

// The facts a condition can record. The values are stored in test data: keep them.
enum RedundantConditionType : int {
  RedundantConditionTypeOffsetFaces = 0,
  RedundantConditionTypeRigidFeature = 1,
  RedundantConditionTypePattern = 2,
  RedundantConditionTypePlateBorderAndLayer = 3,
  RedundantConditionTypePlateLayers = 4,
  RedundantConditionTypeBetweenGroups = 5,
  RedundantConditionTypeCoiControlFaces = 6,
  RedundantConditionTypeFixed = 7,
  RedundantConditionTypeFixedAxis = 8,
  RedundantConditionTypeRigidSet = 9,
  RedundantConditionTypeRigidPart = 10,
  RedundantConditionTypeRigidRelation = 11,
  RedundantConditionTypeProfileLines = 12,
  RedundantConditionTypeProfileCircles = 13,
  RedundantConditionTypeDragOffsetFacesSeeds = 14,
  RedundantConditionTypeMirrorRigidGroup = 15,
  RedundantConditionTypeMirrorRigidGroups = 16,
  RedundantConditionTypeCoordinateSystemRigidSet = 17,
  RedundantConditionTypeDragScaleValueSeeds = 18,
  RedundantConditionTypeContourFlange = 19,
  RedundantConditionTypeDragShellThicknessSeeds = 20,
  RedundantConditionTypeOffsetSides = 21,
  RedundantConditionTypeImpliedRigidGroup = 22,
  RedundantConditionTypeSlotdogFaces = 23,
  RedundantConditionTypeStructureObject = 24,
  RedundantConditionTypeUnused = 25,  // In range, never made.
  RedundantConditionTypeSymmetricSides = 26,
  RedundantConditionTypeChangedOffsetRelations = 27,
  RedundantConditionTypeMax = 28
};

class RedundantCondition {
 public:
  using Subsets = std::vector<std::vector<RefDefPair>>;

  // Bits 0 to 14: every relationship type from Identical to LiesOnEdge.
  static constexpr FindRelationshipTypes kAllRelationshipTypes = 0x7FFF;
  // The codes of `GetPropagationCode`: what holds the condition's pairs together, and offsets.
  static constexpr int kPropagationCodeHeld = 0;
  static constexpr int kPropagationCodeOffsetFaces = 5;

  explicit RedundantCondition(const RCDataForStructureObject& data);
  // Each pair a subset of its own.
  RedundantCondition(RedundantConditionType type, const std::vector<RefDefPair>& pairs,
                     int preferredSubset);
  RedundantCondition(RedundantConditionType type, const Subsets& subsets, int preferredSubset);
  // A copy with a condition geometry of its own.
  RedundantCondition(const RedundantCondition& other);
  RedundantCondition& operator=(const RedundantCondition&) = delete;

  // Appends, as a new subset, the pairs of each given subset not held yet; a subset with no new
  // pair adds nothing, so identifiers stay dense. True when a subset was appended.
  bool AddRefDefPairSubsets(const Subsets& subsets);
  bool AddRefDefPairs(const std::vector<RefDefPair>& pairs);
  void SetRefDefPairSubsets(const Subsets& subsets);  // Renumbers from 0.
  const Subsets& GetRefDefPairSubsets() const { return subsets_; }
  void GetAllRefDefPairs(std::vector<RefDefPair>& pairs) const;  // Replaces.
  // The subset identifier, or -1 for a pair not held.
  bool IsRefDefPairInRedundantCondition(const RefDefPair& pair, int& subset) const;
  bool IsRefDefPairInPreferredSubset(const RefDefPair& pair) const;
  // Replaces the set by the subsets of the listed pairs that the condition holds; true when it
  // holds any.
  bool AreRefDefPairsInRedundantCondition(const std::vector<RefDefPair>& pairs,
                                          std::set<int>& subsets) const;

  void SetValidForType(GeometricFindRelationshipType type) { valid_ |= 1u << type; }
  void SetUnvalidForType(GeometricFindRelationshipType type) { valid_ &= ~(1u << type); }
  void SetValidForAllTypes() { valid_ = kAllRelationshipTypes; }
  bool IsValidForRelationshipType(GeometricFindRelationshipType type) const {
    return (valid_ >> type) & 1u;
  }
  FindRelationshipTypes GetValidRelationshipTypes() const { return valid_; }
  // Whether the condition may tie together the redundant groups of a relationship of the type.
  bool IsSuitableForBetweenGroupCondition(GeometricFindRelationshipType type) const;

  RedundantConditionType GetType() const { return type_; }
  // The code under which configure's exhaustive propagation knows a kind of condition; false for a
  // kind it has no code for.
  static bool GetPropagationCode(RedundantConditionType type, int& code);
  int GetPreferredSubsetID() const { return preferredSubset_; }
  int GetStructureId() const { return structureId_; }
  // Only profile-line conditions carry one: the profile's plane. Null when none.
  const GeometryData* GetConditionGeometry() const { return geometry_.get(); }
  void SetConditionGeometry(const GeometryData& geometry) {
    geometry_ = std::make_unique<GeometryData>(geometry);
  }
  const std::set<RefDefPair, RefDefPairLessThan>& GetEffectivelyRigidVertices() const {
    return rigidVertices_;
  }
  void SetEffectivelyRigidVertices(const std::set<RefDefPair, RefDefPairLessThan>& vertices) {
    rigidVertices_ = vertices;
  }

 private:
  RedundantConditionType type_;
  Subsets subsets_;
  std::map<RefDefPair, int, RefDefPairLessThan> subsetOfPair_;  // Agrees with `subsets_`.
  std::set<RefDefPair, RefDefPairLessThan> rigidVertices_;      // Rigid sets only.
  FindRelationshipTypes valid_ = 0;
  std::unique_ptr<GeometryData> geometry_;
  int structureId_ = 0;
  int preferredSubset_ = -1;
};

}  // namespace ZELMOUNIT017
