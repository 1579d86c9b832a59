#pragma once

#include <map>
#include <set>

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "foundation/vec.h"
#include "foundation/xform.h"
#include "kernel/entity_class.h"

namespace ZELMOUNIT017 {

class DimSys;
struct DimSysTransformData;
class EquivalenceClass;
class GNode;
class GeometryBase;
class GeometryChangeForUpdate;
class Instance;
class Loop;
class Pattern;
class Relation;
class Rule;

// How a solve ended. Only one of these is a success.
enum SolvedStatus : int {
  SolvedStatusUnknown = 0,
  SolvedStatusSolved = 1,
  SolvedStatusOverDefined = 2,
  SolvedStatusNotConsistent = 3,
  SolvedStatusGeometryNotSolved = 4,
  SolvedStatusDimensionNotSolved = 5,
  SolvedStatusEvaluationFailed = 6,
  SolvedStatusCheckFailed = 8,
  SolvedStatusAborted = 9,
};

// Turns the model's objects into a constraint graph, solves it and reads the answer back.
class Solver {
 public:
  virtual ~Solver();

  DimSys* GetDimSys() const;

  // For UnitAccess: by entity, the ends of the chord that a rule holds, and the rule's value.
  void DebugGenerateHeightLockedCylindersData(std::map<Tag, std::pair<Tag, Tag>>& ends,
                                              std::map<Tag, double>& values);
  void DebugGenerateScaledCylindersData(std::map<Tag, std::pair<Tag, Tag>>& ends,
                                        std::map<Tag, double>& values);
  void DebugGenerateHeightLockedProfileEdges(std::map<Tag, std::pair<Tag, Tag>>& ends,
                                             std::map<Tag, double>& values);

  void ReadBackResults();
  SolvedStatus GetSolvedStatus() const;
  // What the last solve did to an object. Each returns whether that could be told.
  bool ComputeSolveStatus(Relation* relation, SolveStatus& status);
  bool ComputeSolveStatus(EquivalenceClass* equivalenceClass, SolveStatus& status);
  bool ComputeSolveStatus(Rule* rule, SolveStatus& status);
  bool ComputeSolveStatus(Pattern* pattern, SolveStatus& status);
  bool IsEffectivelyInSolver(const RefDefPair& pair) const;
  void SplitEntitiesByConfigured(std::set<RefDefPair>& configured,
                                 std::set<RefDefPair>& notConfigured);

  // The entity's node, made if there is none. Null for a class that the solver does not take.
  GeometryBase* GetOrMakeGeometry(const RefDefPair& entity, bool addOffsetConstruction,
                                  bool acceptAnyClass);
  SolvedStatus SolveSystem(bool isOperationStep, const DimSysTransformData* drag = nullptr);
  // How the solve has changed a node, as a set of GeometryChangeBit. `change` may be null.
  int GetDimSysTransform(GNode* node, GeometryChangeForUpdate* change);
  // How the solve has moved a rigid feature; the identity for one that it does not know.
  void GetFeatureTransform(Tag feature, Xform& transform, bool* moved = nullptr);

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
