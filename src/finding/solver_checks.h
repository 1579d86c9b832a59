#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "finding/geometry_data.h"

namespace ZELMOUNIT017 {

class GeometryBase;
class HelpData;
class Interaction;
class TemporarySolver;
class TypedBond;

// Asks a private solver whether a bond between given geometries is satisfied, for RelationQuery.
//
// A finder asks thousands of such questions, so the solver keeps one geometry for each argument and
// type, and one bond for each relation and pair of types; a check only gives them new values. Each
// check is false when it cannot be answered, as for a B-curve or a conic.
class SolverChecks {
 public:
  explicit SolverChecks(Interaction* interaction);
  virtual ~SolverChecks();

  // The two values must be of one type.
  bool CheckSymmetric(const GeometryData& first, const GeometryData& second,
                      const GeometryData& plane, bool& satisfied);
  // Virtual so that a test can make one answer fail.
  virtual bool CheckTangent(const GeometryData& first, const GeometryData& second,
                            const std::vector<HelpData>* help, bool& satisfied);

 private:
  enum class Argument { kFirst, kSecond, kSymmetryPlane };

  bool GetSolverGeometries(const GeometryData& first, const GeometryData& second,
                           const GeometryData* plane, std::vector<GeometryBase*>& geometries);
  GeometryBase* GetSolverGeometry(const GeometryData& data, Argument argument);
  GeometryBase* CreateSolverGeometry(const GeometryData& data, GeometryPurpose purpose);
  bool IsBondSatisfied(TypedBond& bond, bool& satisfied) const;

  std::unique_ptr<TemporarySolver> solver_;  // Owns the geometries and the bonds.
  std::map<std::pair<Argument, DimSysGType>, GeometryBase*> geometries_;
  std::map<DimSysGType, TypedBond*> symmetricBonds_;
  std::map<std::pair<DimSysGType, DimSysGType>, TypedBond*> tangentBonds_;
};

}  // namespace ZELMOUNIT017
