#pragma once

#include <string>
#include <vector>

#include "foundation/api_enums.h"
#include "solver/graph/dim_sys_enums.h"

namespace ZELMOUNIT017 {

class Bond;
struct ZOBRelationship;

// Names and classifies the values of the dimension system's enumerations.
class DimSysUtils {
 public:
  // The enumerator's name, without its prefix unless `full`. "?" for a value that has none, which
  // is also true of DimSysGTypeLoop.
  static std::string DimSysTypeToString(ZOBRelationshipType value, bool full);
  static std::string DimSysTypeToString(DimSysAbortCode value, bool full);
  static std::string DimSysTypeToString(DimSysAutodefineResult value, bool full);
  static std::string DimSysTypeToString(DimSysConfigureResult value, bool full);
  static std::string DimSysTypeToString(DimSysDType value, bool full);
  static std::string DimSysTypeToString(DimSysDragOption value, bool full);
  static std::string DimSysTypeToString(DimSysDragTransformation value, bool full);
  static std::string DimSysTypeToString(DimSysGType value, bool full);
  static std::string DimSysTypeToString(DimSysOverdefinedRegionType value, bool full);
  static std::string DimSysTypeToString(DimSysPieceType value, bool full);
  static std::string DimSysTypeToString(DimSysRuleStatus value, bool full);
  static std::string DimSysTypeToString(DimSysRuleType value, bool full);

  // The second pads any text to the width of a column of debug output, as the first does.
  static std::string DimSysTypeToString(const ZOBRelationship& relationship, bool withGeometries);
  static std::string PaddedToColumn(std::string text);

  // Whether a dimension of the type carries a value, and the kind of node that it is for a
  // variable.
  static bool DimSysDTypeIsValueType(DimSysDType type, DimSysNodeType* kind = nullptr);
  // Whether the bond is of such a type. A relation's value is read from the first of its bonds
  // that is: the bonds that keep its geometries aligned, such as a wall's concentric companion,
  // carry none and may come before it.
  static bool CarriesValue(const Bond* bond);
  static Bond* FirstValueBond(const std::vector<Bond*>& bonds);
  // Points and sets are neither.
  static bool IsCurveType(DimSysGType type);
  static bool IsSurfaceType(DimSysGType type);

  // Folds one more dimension into a solve status. False when the dimension has no status. A solved
  // one changes nothing; one that is in trouble makes it SolveStatusSolved for good.
  static bool UpdateSolveStatusFromDStatus(DimSysDNodeStatus dStatus, SolveStatus& status);

  static CodePosition DimSysAbortCodeToCodePosition(DimSysAbortCode code);
};

}  // namespace ZELMOUNIT017
