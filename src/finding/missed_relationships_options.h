#pragma once

#include <vector>

#include "foundation/api_enums.h"
#include "foundation/object.h"

namespace ZELMOUNIT017 {

class Reference;

// Which relationships to look for among those that an operation has missed: the references that
// may serve as symmetry and coplaxis planes, and raised find levels.
class MissedRelationshipsOptions : public SerializableObject {
 public:
  static MissedRelationshipsOptions* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

  const std::vector<Reference*>& GetSymmetryPlaneRefs() const;
  void SetSymmetryPlaneRefs(const std::vector<Reference*>& references);
  const std::vector<Reference*>& GetCoplaxisPlaneRefs() const;
  void SetCoplaxisPlaneRefs(const std::vector<Reference*>& references);

  GeometricFindLevel GetFindLevel(GeometricFindRelationshipType relationship,
                                  GeometricFindGeometryType geometry) const;
  // A combination that is not supported stays so, and answers true; none can be made so.
  bool SetFindLevel(GeometricFindRelationshipType relationship, GeometricFindGeometryType geometry,
                    GeometricFindLevel level);
};

}  // namespace ZELMOUNIT017
