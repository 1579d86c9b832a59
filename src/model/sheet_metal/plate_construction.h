#pragma once

#include <map>
#include <vector>

#include "foundation/object.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class Reference;

// The construction geometry that an interaction keeps for one plate.
class PlateConstruction : public SerializableObject {
 public:
  static PlateConstruction* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

  Tag GetPlate() const;
  // The planes that close the gaps of the plate's healed corners.
  const std::vector<Object*>& GetHealPlanes() const;
  // The heal plane at the connector, or null.
  Reference* GetHealPlane(Tag connector) const;
  // The connector whose heal plane is the pair, or the null tag.
  Tag GetConnectorForHealPlaneRDP(const RefDefPair& pair) const;
  // The complex procedural features that the construction uses, with its references in each.
  std::map<Tag, std::vector<ReferenceBase*>> DetermineCPFs() const;
  void DestroyHealPlanesForStaleConnectors();
};

// Checks the faces of a plate. Each fault is counted and, where lists are given, listed.
bool IsPlateValid(Interaction* interaction, Tag plate, int& faultCount, std::vector<Tag>* tags,
                  std::vector<InvalidityType>* faults);

}  // namespace ZELMOUNIT017
