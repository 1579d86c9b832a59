#pragma once

// What the solver asks while its own configure runs: the supports and direct conditions of what
// it has reached, the next rule to try, and the curve data of a spline. The configure manager of
// the second algorithm answers; every question reaches the same object.

#include "foundation/ref_def_pair.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class Connector;
class ContourFlange;
class DimSysUserCurveData;
class Instance;
class Loop;
class Pattern;
class Plate2;
class RuleNode;

class ConfigureCallbackHandler {
 public:
  virtual bool AddSupportsFromRefDefPair(const RefDefPair& pair) = 0;
  virtual bool AddSupportsFromInstance(Instance* instance) = 0;
  virtual bool AddDirectConditionsFromRefDefPair(const RefDefPair& pair) = 0;
  virtual void RuleAssessmentBegin() = 0;
  virtual void RuleAssessmentEnd() = 0;
  // Null when there is no further rule.
  virtual RuleNode* NextRule() = 0;
  virtual bool AddSupportsFromConnector(Connector* connector) = 0;
  virtual bool AddSupportsFromPlateDirectionGeometry(Plate2* plate) = 0;
  // `plate` may be null.
  virtual bool AddSupportsFromCFConstructionGeometry(Plate2* plate, ContourFlange* flange) = 0;
  // The wrap cuts that use the connector.
  virtual bool AddSupportsFromPlateConnector(Plate2* plate, Tag connector) = 0;
  virtual bool AddSupportsFromFacePatternOccurrence(Pattern* pattern, int occurrence) = 0;
  virtual bool AddSupportsFromLoop(Loop* loop) = 0;
  virtual bool CheckSeedProcessedByAddSupports(const RefDefPair& pair) = 0;
  virtual bool CollectAdditionalCurveData(const RefDefPair& curve, DimSysUserCurveData& data) = 0;

 protected:
  ~ConfigureCallbackHandler() = default;
};

}  // namespace ZELMOUNIT017
