#pragma once

#include <set>
#include <vector>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class Geometry;
class TypedBond;
class VirtualVertex;

// An entity held where it touches its supporting face, about which the rest may tip. The solver
// writes back what it made for the record.
class TippingPointData {
 public:
  TippingPointData() = default;
  // The defining entities are the entity itself, or those of the virtual vertex.
  TippingPointData(Tag fixedEntity, Tag supportingFace, const std::vector<Tag>& adjacentEntities,
                   VirtualVertex* virtualVertex, bool makeGeometry, bool useConstructionPoint,
                   bool addSupportingConstraints);
  // Without adjacent entities, and with no defining entities.
  TippingPointData(Tag fixedEntity, Tag supportingFace, bool makeGeometry,
                   bool useConstructionPoint, bool addSupportingConstraints)
      : fixedEntity_(fixedEntity),
        supportingFace_(supportingFace),
        makeGeometry_(makeGeometry),
        useConstructionPoint_(useConstructionPoint),
        addSupportingConstraints_(addSupportingConstraints) {}

  Tag GetFixedEntity() const { return fixedEntity_; }
  // The solver groups its tipping points by these.
  const std::set<Tag>& GetDefiningEntities() const { return definingEntities_; }
  Tag GetSupportingFace() const { return supportingFace_; }
  std::vector<Tag>& GetAdjacentEntities() { return adjacentEntities_; }
  // When set, the solver records the geometry and the bond that it makes.
  bool GetMakeGeometry() const { return makeGeometry_; }
  TypedBond* GetCreatedBond() const { return createdBond_; }
  void SetCreatedBond(TypedBond* bond) { createdBond_ = bond; }
  Geometry* GetCreatedGeometry() const { return createdGeometry_; }
  void SetCreatedGeometry(Geometry* geometry) { createdGeometry_ = geometry; }
  bool GetUseConstructionPoint() const { return useConstructionPoint_; }
  bool GetAddSupportingConstraints() const { return addSupportingConstraints_; }

 private:
  Tag fixedEntity_ = kNullTag;
  std::set<Tag> definingEntities_;
  Tag supportingFace_ = kNullTag;
  std::vector<Tag> adjacentEntities_;
  bool makeGeometry_ = false;
  TypedBond* createdBond_ = nullptr;        // Not owned.
  Geometry* createdGeometry_ = nullptr;     // Not owned.
  bool useConstructionPoint_ = false;
  bool addSupportingConstraints_ = true;
};

}  // namespace ZELMOUNIT017
