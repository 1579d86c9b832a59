#pragma once

// What finding reports: the faces of an offset, and the members and symmetries of a found
// relationship.

#include <utility>

#include "zelmo/array.h"
#include "zelmo/enums.h"

namespace ZELMO {

// One offset of a face: the faces of its side and of the other side, and how far apart they lie.
class OffsetClusterData {
 public:
  OffsetClusterData() = default;
  OffsetClusterData(Array<int> side, Array<int> otherSide, double thickness,
                    OffsetDominanceType dominance, AlignmentType alignment)
      : side_(std::move(side)),
        otherSide_(std::move(otherSide)),
        thickness_(thickness),
        dominance_(dominance),
        alignment_(alignment) {}

  const Array<int>& GetFaces() const { return side_; }
  const Array<int>& GetOffsetFaces() const { return otherSide_; }
  double GetThickness() const { return thickness_; }
  OffsetDominanceType GetDominance() const { return dominance_; }
  AlignmentType GetAlignment() const { return alignment_; }

  bool operator==(const OffsetClusterData&) const = default;

 private:
  Array<int> side_;
  Array<int> otherSide_;
  double thickness_ = 0.0;
  OffsetDominanceType dominance_ = OffsetDominanceTypeNone;
  AlignmentType alignment_ = AlignmentTypeOpposed;
};

// A member of a found relationship: an entity, or another relationship, by its index, placed by
// an instance (0 for none).
class RelationshipMemberData {
 public:
  RelationshipMemberData() = default;
  RelationshipMemberData(int index, int instance, RelationshipMemberType type)
      : index_(index), instance_(instance), type_(type) {}

  int GetIndex() const { return index_; }
  int GetInstance() const { return instance_; }
  RelationshipMemberType GetType() const { return type_; }

  bool operator==(const RelationshipMemberData&) const = default;

 private:
  int index_ = 0;
  int instance_ = 0;
  RelationshipMemberType type_ = RelationshipMemberTypeEntity;
};

// Two groups of members that mirror each other in a plane, which a reference names.
class RelationshipSymmetryData {
 public:
  struct Plane {
    int reference = 0;
    int instance = 0;  // 0 for none.
    bool operator==(const Plane&) const = default;
  };

  RelationshipSymmetryData() = default;
  RelationshipSymmetryData(Plane plane, int sideOne, int sideTwo)
      : plane_(plane), sideOne_(sideOne), sideTwo_(sideTwo) {}

  const Plane& GetSymmetryPlane() const { return plane_; }
  int GetMemberGroupIdSideOne() const { return sideOne_; }
  int GetMemberGroupIdSideTwo() const { return sideTwo_; }

  bool operator==(const RelationshipSymmetryData&) const = default;

 private:
  Plane plane_;
  int sideOne_ = 0;
  int sideTwo_ = 0;
};

// A relationship that finding found: its type, the entities it joins, each as (entity, instance
// or 0), and the references that define it (a symmetry plane, the references of a coplaxis plane).
class GeometricRelationshipData {
 public:
  GeometricRelationshipData() = default;
  GeometricRelationshipData(GeometricFindRelationshipType type, Array<Array<int>> members,
                            Array<int> auxiliaryReferences)
      : type_(type),
        members_(std::move(members)),
        auxiliaryReferences_(std::move(auxiliaryReferences)) {}

  GeometricFindRelationshipType GetType() const { return type_; }
  const Array<Array<int>>& GetMembers() const { return members_; }
  const Array<int>& GetAuxiliaryReferences() const { return auxiliaryReferences_; }

  bool operator==(const GeometricRelationshipData&) const = default;

 private:
  GeometricFindRelationshipType type_ = GeometricFindRelationshipTypeMax;
  Array<Array<int>> members_;
  Array<int> auxiliaryReferences_;
};

// A relationship that configure's finding did not find, and a search at higher levels did.
class MissedRelationshipData : public GeometricRelationshipData {
 public:
  using GeometricRelationshipData::GeometricRelationshipData;
};

}  // namespace ZELMO
