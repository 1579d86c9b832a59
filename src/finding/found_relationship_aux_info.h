#pragma once

// What the geometric finder records beside each relationship it finds between two geometries,
// before the relationship exists: the type, an index (the lies-on case, or the coplaxis plane),
// the references that define it, the symmetry plane, the offset, the tangent points and the
// entity pairs that satisfy it. The last three maps are working storage of the grouping by
// symmetry: they are neither copied nor compared.

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "finding/found_relationship.h"
#include "finding/geometry_data.h"
#include "foundation/api_enums.h"
#include "foundation/ordering.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

// A symmetry plane and the instance in which it applies.
using SymmetryPlaneDefPair = std::pair<RefDefPair, Instance*>;

class FoundRelationshipAuxInfo {
 public:
  using References = std::set<RefDefPair, RefDefPairLessThan>;
  using MemberSense = std::pair<FoundRelationshipMember, int>;
  struct MemberSenseLessThan {
    bool operator()(const MemberSense& a, const MemberSense& b) const {
      return FoundRelationshipMemberLessThan()(a.first, b.first);
    }
  };

  FoundRelationshipAuxInfo() = default;
  FoundRelationshipAuxInfo(GeometricFindRelationshipType type, int index);
  // A symmetry in one space.
  FoundRelationshipAuxInfo(GeometricFindRelationshipType type, const RefDefPair& pair, int index);
  FoundRelationshipAuxInfo(GeometricFindRelationshipType type, const RefDefPair& pair,
                           const void* opaque, bool selfSymmetry);
  FoundRelationshipAuxInfo(GeometricFindRelationshipType type, const GeometryData& geometry);
  FoundRelationshipAuxInfo(GeometricFindRelationshipType type, int index,
                           const GeometryData& geometry, const References& references);
  // The working maps are not copied.
  FoundRelationshipAuxInfo(const FoundRelationshipAuxInfo& other);
  FoundRelationshipAuxInfo& operator=(const FoundRelationshipAuxInfo& other);
  ~FoundRelationshipAuxInfo();

  GeometricFindRelationshipType GetType() const { return type_; }
  // -1 when it has none; for coplaxis, -1 is the plane built from the seed itself.
  int GetIndex() const { return index; }
  const References& GetReferenceSet() const { return referenceSet; }
  void AddReferences(const References& references);
  bool IsSelfSymmetry() const { return selfSymmetry; }
  const GeometryData* GetAuxiliaryGeometry() const { return geometry_.get(); }
  // By type: the type alone, with the index for lies-on and coplaxis, the plane and index groups
  // for symmetry, the value within the linear tolerance and index groups for offset.
  bool operator==(const FoundRelationshipAuxInfo& other) const;

  void AddMemberGroupingCode(const FoundRelationshipMember& member, int code);
  // The first sense given for a member stays.
  void AddMemberSenseAboutSymmetryPlane(const FoundRelationshipMember& member, int sense,
                                        const SymmetryPlaneDefPair& plane);
  // For these planes, drops members paired with themselves and senses of 0.
  void PruneSymmetryPlaneData(const std::set<SymmetryPlaneDefPair, SymmetryPlaneDefPairLessThan>&
                                  planes);

  // Filled by the finder after construction.
  int index = -1;
  References referenceSet;
  RefDefPair auxiliaryPair;  // The plane of a symmetry.
  const void* opaque = nullptr;
  bool selfSymmetry = false;
  double offsetValue = 0.0;
  std::map<RefDefPair, Vec, RefDefPairLessThan> tangentPoints;
  std::vector<std::vector<int>> indexGroups;
  std::vector<std::pair<RefDefPair, RefDefPair>> satisfyingPairs;

  std::map<SymmetryPlaneDefPair, std::set<MemberSense, MemberSenseLessThan>,
           SymmetryPlaneDefPairLessThan>
      senses;
  std::map<SymmetryPlaneDefPair, std::vector<std::pair<FoundRelationshipMember,
                                                       FoundRelationshipMember>>,
           SymmetryPlaneDefPairLessThan>
      symmetricPairs;
  std::map<FoundRelationshipMember, std::set<int>, FoundRelationshipMemberLessThan> groupingCodes;

 private:
  GeometricFindRelationshipType type_ = GeometricFindRelationshipTypeMax;
  std::unique_ptr<GeometryData> geometry_;
};

}  // namespace ZELMOUNIT017
