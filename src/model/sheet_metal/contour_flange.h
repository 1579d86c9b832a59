#pragma once

#include "foundation/object.h"

namespace ZELMOUNIT017 {

// A grid of plates and bends swept along the edges of a base plate.
class ContourFlange : public SerializableObject {
 public:
  static ContourFlange* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);
};

}  // namespace ZELMOUNIT017
