#pragma once

#include "foundation/vec.h"
#include "kernel/entity_class.h"

namespace ZELMOUNIT017 {

class DimSys;
class GeometryBase;
class Instance;
class Loop;
class Relation;

// Turns the model's objects into a constraint graph, solves it and reads the answer back.
class Solver {
 public:
  virtual ~Solver();

  DimSys* GetDimSys() const;

  bool AddLoop(Loop* loop);
  // The relation's value in the model as it is. Returns whether it could be measured.
  bool MeasureRelationValueAndValidate(Relation* relation, double& value, bool& valid);

  // A geometry that exists only in the solver; each class reads the values that it needs.
  // Null for a class that is not a point, line, circle, ellipse or analytic surface.
  GeometryBase* MakeConstructionGeometryFromDefinition(Instance* instance, EntityClass entityClass,
                                                       const Vec& position, const Dir& direction,
                                                       double radius, double halfAngle,
                                                       double minorRadius, bool addToSolver,
                                                       const Dir* majorAxis = nullptr);
};

}  // namespace ZELMOUNIT017
