#pragma once

#include <vector>

#include "foundation/object.h"

namespace ZELMOUNIT017 {

class FeatureMultipleBodyParameters;
class ReferenceBase;

// The construction geometry that an interaction keeps for the bend of one connector.
class BendConstruction : public SerializableObject {
 public:
  static BendConstruction* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

  Tag GetConnector() const;
  // The references of the bend's inner and outer geometry; null when there is none.
  ReferenceBase* GetInnerGeometry() const;
  ReferenceBase* GetOuterGeometry() const;
  // The complex procedural feature that the bend belongs to; 0 when none.
  Tag DetermineCPF() const;

  // Checks the faces of a bend feature. Each fault is counted and, where lists are given, listed.
  static bool IsBendCPFSatisfied(Interaction* interaction, Tag feature,
                                 FeatureMultipleBodyParameters& parameters, int* faultCount,
                                 std::vector<Tag>* tags, std::vector<InvalidityType>* faults,
                                 ResultType* result = nullptr);
};

}  // namespace ZELMOUNIT017
