#pragma once

#include <string>
#include <vector>

#include "foundation/api_enums.h"

namespace ZELMOUNIT017 {

class Interaction;
class SnapshotXMLIO;

// Saves interactions as snapshots, and makes them again from snapshots and journals.
class XMLData {
 public:
  Interaction* CreateInteractionFromFile(Version version, const std::string& path);  // Or null.
  void CreateInteractionsFromFile(Version version, const std::string& path,
                                  std::vector<Interaction*>& interactions);

  bool SaveToFile(Interaction* interaction, const std::string& path);
  bool SaveToXML(Interaction* interaction, SnapshotXMLIO& io);
};

}  // namespace ZELMOUNIT017
