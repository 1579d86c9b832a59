#pragma once

#include <map>

#include "corvane/session.h"

namespace ZELMOUNIT017 {

class SnapshotXMLIO;

// The settings of the kernel's session.
struct CorvaneSessionInfo {
  // False, with nothing read, when there is no session.
  bool ReadFromSession();
  // Does nothing unless the record was first read from the session. What the kernel refuses stays.
  void ApplyToSession() const;

  SLB_SESSION_smp_s smp;
  bool generalTopology = false;
  bool checkArguments = true;
  bool sweptSpunSurfaces = false;
  bool checkSelfIntersection = true;
  bool valid = false;
  double precision = 0.0;
  double anglePrecision = 0.0;
  std::map<int, int> softwareOptions;  // Values by token.
};

// Those settings in a snapshot, so that it is loaded under the ones that it was made under.
class XMLCorvaneSessionInfo : public CorvaneSessionInfo {
 public:
  XMLCorvaneSessionInfo() { ReadFromSession(); }

  // Reading CHANGES THE KERNEL'S SESSION, for good. False when there is no element.
  bool DoIO(SnapshotXMLIO& io);

 private:
  bool DoIOSMP(SnapshotXMLIO& io);
  bool DoIOSoftwareOptions(SnapshotXMLIO& io);
};

}  // namespace ZELMOUNIT017
