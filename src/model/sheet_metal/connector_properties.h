#pragma once

#include "foundation/tag.h"

struct SLB_ATTDEF_sf_s;

namespace ZELMOUNIT017 {

class Interaction;

// What is stored on a connector in a kernel attribute.
class ConnectorProperties {
 public:
  ConnectorProperties(Interaction* interaction, Tag connector);

  static void FillAttDefForm(SLB_ATTDEF_sf_s& form);

  bool GetConnectorNeutralFactor(double& factor) const;  // False when none is stored.
  bool SetConnectorNeutralFactor(double factor);

  bool CompareReadWriteData(const ConnectorProperties& other, bool compareVersion) const;
};

}  // namespace ZELMOUNIT017
