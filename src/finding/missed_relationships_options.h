#pragma once

#include "foundation/object.h"

namespace ZELMOUNIT017 {

// Which relationships to look for among those that an operation has missed.
class MissedRelationshipsOptions : public SerializableObject {
 public:
  static MissedRelationshipsOptions* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);
};

}  // namespace ZELMOUNIT017
