#pragma once

// The one property the engine keeps for a connector, its neutral factor, lives in a kernel
// attribute on the connector, so that it travels, rolls back and saves with the part. This value
// reads that attribute afresh whenever it is made; it is never cached.

#include "foundation/tag.h"

struct SLB_ATTDEF_sf_s;

namespace ZELMOUNIT017 {

class Interaction;

// Made on the stack for one connector. Reading never creates anything, except that a connector
// found with several such attributes loses them all and reads as having none.
class ConnectorProperties {
 public:
  static constexpr int kCurrentVersion = 1;
  static constexpr double kUnsetNeutralFactor = -1;

  ConnectorProperties(Interaction* interaction, Tag connector);

  // False when no factor is set (a factor within the linear tolerance of -1 counts as none).
  bool GetConnectorNeutralFactor(double& factor) const;
  // Creates the attribute when there is none; false when it cannot be made or written.
  bool SetConnectorNeutralFactor(double factor);

  // The other side's unset factor must match this one exactly; versions only when asked.
  bool CompareReadWriteData(const ConnectorProperties& other, bool compareVersion) const;
  int GetVersion() const { return version_; }

  static const char* GetAttDefName() { return "HARLUND/ZELMO_CONNECTOR_PROPERTIES"; }
  static const char* GetDoubleFieldName() { return "real"; }
  static int GetNeutralFactorDoubleIndex() { return 0; }
  static void FillAttDefForm(SLB_ATTDEF_sf_s& form);

  // ---- Test support

  Tag TestGetAttrib() const { return attribute_; }
  void TestDelete();  // Deletes the attribute; the tag stays.

 private:
  Interaction* interaction_;
  Tag connector_;
  Tag attribute_ = kNullTag;
  int version_ = kCurrentVersion;
  double neutralFactor_ = kUnsetNeutralFactor;
};

}  // namespace ZELMOUNIT017
