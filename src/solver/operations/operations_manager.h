#pragma once

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "foundation/ref_def_pair.h"
#include "foundation/tagged_entity.h"
#include "foundation/xform.h"
#include "kernel/zelmo_body.h"
#include "solver/operations/solver_operation.h"

namespace ZELMOUNIT017 {

class ChamferDataUnit;
class CircularPattern;
class Corner;
class CreateOffsetOptions;
class EntityChangeDataUnit;
class EquivalenceClass;
class Object;
class OffsetFacesOptions;
class Pattern;
class RectangularPattern;
class ReplaceOptions;
class Solver;
class TaperOptions;
class UpdateManager;

// How a drag by transform reads its transforms.
enum class DragTransformType { kRelative = 0, kTest = 1, kAboutReference = 2 };

// What the value of an edit that offsets faces stands for.
enum class OffsetFacesType {
  kOffset = 0,
  kShellThickness = 1,
  kSymmetricShellThickness = 2,
  kSheetMetalThickness = 3,
};

// The store of pending operations, in order of creation.
class OperationsData {
 public:
  static constexpr int kNoOperation = -1;

  // Returns the index. `tag` is that of the object the operation was made for, or null.
  int Add(std::unique_ptr<SolverOperation> operation, Tag tag);
  void Clear();

  int Count() const { return static_cast<int>(operations_.size()); }
  SolverOperation* GetOperation(int index) const;  // Null outside the range.
  bool HasOperationOfType(OperationType type) const;

  // Whether an evaluate operation holds a value for the relation.
  bool IsMatchedByEvaluateOperation(const Relation* relation) const;
  // Whether it is the relation or the equivalence class of an evaluate operation.
  bool IsTargetOfEvaluateOperation(const Object* object) const;
  // Appends those relations and classes, and the pattern of a spacing edit.
  void GetEvaluateOperationTargets(std::vector<Object*>& targets) const;
  // The classes alone; and each operation's relation or, lacking one, all that it has values for.
  TaggedSet<Object> GetEvaluateOperationObjects() const;
  TaggedSet<Relation> GetRelationsAdded() const;

 protected:
  std::vector<std::unique_ptr<SolverOperation>> operations_;
  std::map<Tag, int> indexByTag_;
};

// The pending operations of an interaction. Steps and value queries address the first one, unless
// they name an object.
class OperationsManager : public OperationsData {
 public:
  using Actions = std::vector<EditFacePatternActionType>;
  using Tags = std::vector<Tag>;

  ~OperationsManager() { Clear(); }

  // ---- Making operations. Each returns the index, or kNoOperation, and checks nothing. ----

  int CreateSolverDragLinear(Interaction* interaction, const Vec& linePoint, const Vec& direction,
                             const Vec& start);
  int CreateSolverDragPlanar(Interaction* interaction, const Vec& planePoint, const Vec& normal,
                             const Vec& start);
  int CreateSolverDragRotate(Interaction* interaction, const Vec& axisPoint,
                             const Vec& axisDirection);
  int CreateSolverDragByTransform(Interaction* interaction, DragTransformType type,
                                  Reference* reference);
  int CreateSolverChangeAndEvaluate(Interaction* interaction,
                                    const std::vector<EntityChangeDataUnit>& changes);
  int CreateSolverChangeConnectorNeutralFactor(Interaction* interaction, const Tags& connectors,
                                               const std::vector<double>& factors);
  int CreateSolverDragConicRhoOperation(Interaction* interaction, const Tags& faces);
  int CreateSolverEvaluate(Interaction* interaction);
  int CreateSolverRelation(Interaction* interaction, Relation* relation);
  int CreateSolverEquivalenceClass(Interaction* interaction, EquivalenceClass* equivalenceClass);
  int CreateSolverDragRelation(Interaction* interaction, Relation* relation);
  int CreateSolverDragEqualRelationsValue(Interaction* interaction,
                                          const std::vector<Relation*>& relations);
  int CreateSolverBlendRadiusOperation(Interaction* interaction, const Tags& faces,
                                       const double* radius);
  int CreateSolverEditCircularPatternSpacing(Interaction* interaction, CircularPattern* pattern,
                                             const double* spacing);
  int CreateSolverEditRectangularPatternXSpacing(Interaction* interaction,
                                                 RectangularPattern* pattern,
                                                 const double* spacing);
  int CreateSolverEditRectangularPatternYSpacing(Interaction* interaction,
                                                 RectangularPattern* pattern,
                                                 const double* spacing);
  int CreateSolverEditCircularFacePattern(Interaction* interaction, CircularPattern* pattern,
                                          const Actions& actions, const double* spacing);
  int CreateSolverEditRectangularFacePattern(Interaction* interaction, RectangularPattern* pattern,
                                             const Actions& xActions, const Actions& yActions,
                                             const double* xSpacing, const double* ySpacing);
  int CreateSolverDragScaleValue(Interaction* interaction, const Tags& entities, const Vec& centre);
  int CreateSolverEditChamfers(Interaction* interaction,
                               const std::vector<std::vector<ChamferDataUnit>>& chains);
  int CreateSolverEditCorners(Interaction* interaction, const std::vector<Corner*>& corners);
  int CreateSolverOffsetFacesOperation(Interaction* interaction, const Tags& faces,
                                       OffsetFacesOptions* options, OffsetFacesType type,
                                       bool allowAdaptiveLift);
  int CreateSolverChangeSheetMetalThickness(Interaction* interaction, const Tags& entities,
                                            const std::vector<double>& thicknesses);
  int CreateSolverCreateOffset(Interaction* interaction, const std::vector<Tags>& offsetFaces,
                               const std::vector<Tags>& baseFaces,
                               const std::vector<double>& distances, CreateOffsetOptions* options);
  // A tool is an entity or else a body.
  int CreateSolverReplace(Interaction* interaction, const Tags& faces,
                          const std::vector<std::pair<Tag, ZELMOBody>>& tools,
                          const std::vector<int>& senses, ReplaceOptions* options);
  int CreateSolverEditFeatures(Interaction* interaction, const Tags& features);
  int CreateSolverTaper(Interaction* interaction, const Tags& faces,
                        const std::vector<Tags>& referenceEntities,
                        const std::vector<double>& angles, const Vec& direction,
                        TaperOptions* options);

  // ---- Stepping ----

  ResultType StepDragLinear(const Vec& position);  // Also for planar drags.
  ResultType StepDragByTransform(const TransformMatrix& transform);
  ResultType StepDragValue(double value);
  ResultType StepDragConicRho(const std::vector<double>& rhos);
  ResultType StepDragScaleValue(double scale);
  ResultType StepDragOffsetValues(const std::vector<double>& offsets);
  ResultType StepDragRelationValue(Relation* relation, double value);
  ResultType StepDragCircularFacePatternSpacing(CircularPattern* pattern, double spacing);
  ResultType StepDragRectangularFacePatternXSpacing(RectangularPattern* pattern, double spacing);
  ResultType StepDragRectangularFacePatternYSpacing(RectangularPattern* pattern, double spacing);

  // Each steps, configures, solves and updates at once.
  UpdateStatus DragPosition(const Vec& position, UpdateManager& update, ResultType& result);
  UpdateStatus DragTransform(const TransformMatrix& transform, UpdateManager& update,
                             ResultType& result);
  UpdateStatus DragRelationValue(double value, UpdateManager& update, ResultType& result);
  UpdateStatus DragPatternSpacing(UpdateManager& update, ResultType& result);

  // Writes into the relations the values that the operations and the solver gave them.
  void UpdateRelationValues(Solver* solver);

  // ---- The first operation ----

  SolverOperation* GetFirstOperation() const { return GetOperation(0); }
  OperationType GetFirstOperationType() const;

  ResultType GetDirection(Vec& direction) const;
  ResultType GetPosition(Vec& point) const;
  ResultType GetNewDragPosition(Vec& position) const;
  ResultType GetOperationStartPosition(Vec& position) const;
  ResultType GetNewDragTransform(TransformMatrix& transform) const;
  ResultType GetDragScaleValue(double& scale) const;
  ResultType GetPlanarDragPlaneNormals(Vec& first, Vec& second) const;
  ResultType GetShellThicknessOffsetFlag(bool& symmetric) const;
  double GetOperationValue(Object* object, ResultType& result) const;
  double GetFaceValue(Tag face, ResultType& result) const;
  // Replaces the list, for an edit of offsets, blend radii or conics.
  void GetEditedFaces(Tags& faces) const;
  // Whether it offsets faces, and holds offset data for this one.
  bool HasOffsetDataForFace(Tag face) const;
  // The pattern whose spacing or occurrences it edits, or null; and whether it has edit actions.
  Pattern* GetEditedPattern(bool* hasActions = nullptr) const;

  // ---- All operations. Lists are appended to. ----

  bool IsInvalid() const;  // Some operation's entities no longer qualify.
  void GetSeedData(std::vector<RefDefPair>& seeds) const;
  int GetOperationRigidGroupPairs(std::vector<RefDefPair>& pairs) const;  // Replaces the list.
  void GetNonBlendFaces(Tags& faces) const;
  void GetOperationNeutralFactorConnectors(std::vector<std::pair<Tag, double>>& factors) const;
  bool IsFacePatternSpacingBeingEdited(Pattern* pattern) const;
  bool ComputeSelectionSolveStatus(SolveStatus& status) const;
  // The options of an offset, replace, create-offset or taper operation; else null.
  Object* GetOperationOptions(int index) const;

  // ---- Life cycle ----

  void AddVariableRelation(Relation* relation);  // The solver may change its value.
  bool Reset();                                  // When an operation ends.
  void ResetOperations();                        // When its configure is dropped.

 private:
  TaggedSet<Relation> variableRelations_;
};

}  // namespace ZELMOUNIT017
