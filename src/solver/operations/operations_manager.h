#pragma once

// The pending operations of an interaction: the only object that makes, files and deletes them.
//
// Operations are kept in order of creation. The first is the edit that was set; only the setters
// of new relations, classes and relation values add evaluates after it. Steps and value queries
// that name no object act on the first operation; those that name a relation or a pattern find
// theirs by the object's tag. Every pass over the operations goes in creation order.
//
// Result codes: 0 done; 5 no operation, or none of the kind the entry needs; 29 an operation of
// the kind is there but for another object or kind; 1 values that do not fit. The creating
// entries answer indices, or kNoOperation, and check nothing but null patterns and empty lists of
// equal relations: the interaction and the API have checked the rest.

#include <map>
#include <memory>
#include <optional>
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
class ConfigureManagerBase;
class Corner;
class CreateOffsetOptions;
class EntityChangeDataUnit;
class EquivalenceClass;
class Object;
class OffsetFacesOptions;
class Pattern;
class RectangularPattern;
class Reference;
class Relation;
class ReplaceOptions;
class SolverEditPatternSpacing;
class SolverEvaluate;
class TaperOptions;
class UpdateManager;

// The store of pending operations.
class OperationsData {
 public:
  static constexpr int kNoOperation = -1;

  OperationsData() = default;
  OperationsData(const OperationsData&) = delete;
  OperationsData& operator=(const OperationsData&) = delete;

  // Files the operation, under `tag` too unless it is null or filed already; answers the index.
  int Add(std::unique_ptr<SolverOperation> operation, Tag tag);
  // Each operation is cleaned up, then deleted.
  void Clear();

  int Count() const { return static_cast<int>(operations_.size()); }
  SolverOperation* GetOperation(int index) const;  // Null outside the range.
  // The operation of the type when exactly one is filed under it, else null.
  SolverOperation* GetOperation(OperationType type) const;
  SolverOperation* GetOperationByZELMOTag(Tag tag) const;
  int GetIndex(Tag tag) const;  // kNoOperation when the tag is not filed.
  const std::vector<int>& GetIndices(OperationType type);
  int GetOperationTypes(std::set<OperationType>& types) const;  // Inserts; answers the size.
  bool HasOperationOfType(OperationType type) const;

  // Whether a relation has a value in an evaluate operation.
  bool IsMatchedByEvaluateOperation(const Relation* relation) const;
  // Whether it is the relation or the equivalence class of an evaluate.
  bool IsTargetOfEvaluateOperation(const Object* object) const;
  // Appends per evaluate its relation (or those it has values for) and its class; then the
  // pattern of a first operation that edits spacing.
  void GetEvaluateOperationTargets(std::vector<Object*>& targets) const;
  // The equivalence classes of the evaluates.
  TaggedSet<Object> GetEvaluateOperationObjects() const;
  // Each evaluate's relation or, lacking one, all that it has values for.
  TaggedSet<Relation> GetRelationsAdded() const;
  // The relations that the evaluates give values to.
  TaggedSet<Relation> GetRelationsToChange() const;
  bool IsSeedOfOperationType10(Tag entity) const;
  bool IsSeedOfOperationType11(Tag entity) const;

 protected:
  // Files the operation at the index under one more tag, and under its type.
  void FileTag(int index, Tag tag);
  // The evaluate operations, in creation order.
  std::vector<SolverEvaluate*> GetEvaluates() const;
  bool IsSeedOfOperationOfType(OperationType type, Tag entity) const;

  std::vector<std::unique_ptr<SolverOperation>> operations_;
  std::map<Tag, int> indexByTag_;
  std::map<OperationType, std::vector<int>> indicesByType_;
};

class OperationsManager : public OperationsData {
 public:
  using Actions = std::vector<EditFacePatternActionType>;
  using Tags = std::vector<Tag>;
  using Pairs = std::vector<RefDefPair>;
  using PairSet = SolverOperation::PairSet;
  using TagSet = std::set<Tag>;
  using Replacements = SolverOperation::Replacements;

  OperationsManager() = default;
  ~OperationsManager();

  // ---- Making operations ----

  int CreateSolverDragLinear(Interaction* interaction, const Vec& linePoint, const Vec& direction,
                             const Vec& start);
  int CreateSolverDragPlanar(Interaction* interaction, const Vec& planePoint, const Vec& normal,
                             const Vec& start);
  int CreateSolverDragRotate(Interaction* interaction, const Vec& axisPoint,
                             const Vec& axisDirection);
  int CreateSolverDragByTransform(Interaction* interaction, DragTransformType type,
                                  Reference* reference);
  int CreateSolverPreviewConfigure(Interaction* interaction, const RefDefPair& entity);
  int CreateSolverChangeAndEvaluate(Interaction* interaction,
                                    const std::vector<EntityChangeDataUnit>& changes);
  int CreateSolverChangeConnectorNeutralFactor(Interaction* interaction, const Tags& connectors,
                                               const std::vector<double>& factors);
  int CreateSolverDragConicRhoOperation(Interaction* interaction, const Tags& faces);
  int CreateSolverEvaluate(Interaction* interaction);
  // The next four reuse the operation already filed under the object's tag.
  int CreateSolverRelation(Interaction* interaction, Relation* relation);
  int CreateSolverEquivalenceClass(Interaction* interaction, EquivalenceClass* equivalenceClass);
  int CreateSolverDragRelation(Interaction* interaction, Relation* relation);
  // Always a new operation, filed under each relation's tag.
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
  // The entities are sheet-metal bodies; the first thickness is the operation's value.
  int CreateSolverChangeSheetMetalThickness(Interaction* interaction, const Tags& entities,
                                            const std::vector<double>& thicknesses);
  int CreateSolverCreateOffset(Interaction* interaction, const std::vector<Tags>& offsetFaces,
                               const std::vector<Tags>& baseFaces,
                               const std::vector<double>& distances, CreateOffsetOptions* options);
  // A replacement is an entity, or no entity and a sheet body.
  int CreateSolverReplace(Interaction* interaction, const Tags& faces,
                          const std::vector<std::pair<Tag, ZELMOBody>>& tools,
                          const std::vector<int>& senses, ReplaceOptions* options);
  int CreateSolverEditFeatures(Interaction* interaction, const Tags& features);
  int CreateSolverTaper(Interaction* interaction, const Tags& faces,
                        const std::vector<Tags>& referenceEntities,
                        const std::vector<double>& angles, const Vec& direction,
                        TaperOptions* options);

  // ---- Solving and preparing ----

  // Asks whether all are suitable for several rigid groups, then has each add its data.
  void AddSolverData(Solver* solver);
  // Prepares every operation and solves through the first: 0 when it solved, else 5.
  ResultType DoOperations(Solver* solver);
  void AddVariableRelation(Relation* relation);  // The solver may change its value.
  // Writes into the relations the values that the operations and the solver gave them.
  void UpdateRelationValues(Solver* solver);
  // Built on the first request and kept.
  const PairSet& GetAdaptiveLiftPotentialTippingFaces();
  void GetEntitiesToFix(Tags& entities) const;  // Appends those without instance.
  void CalculateDominantPlateSides(ConfigureManagerBase* configure);
  void CollectBlendRadiusChangeControl(ConfigureManagerBase* configure);
  void AddBlendRadiusSolverData(Solver* solver, Tag face, Tags& unders, Tags& undersToFix);
  // Copies of the sets of the one replace operation; unchanged without exactly one.
  void GetReplaceSurfaceInputParameters(TagSet& all, TagSet& own) const;
  bool SetExtendedReplacementSurfaceData(Tag oldSurface, Tag newSurface);

  // ---- Stepping ----

  ResultType StepDragLinear(const Vec& position);  // Also for planar drags.
  ResultType StepDragByTransform(const TransformMatrix& transform);
  ResultType StepDragValue(double value);
  ResultType StepDragConicRho(const std::vector<double>& rhos);
  ResultType StepDragScaleValue(double scale);
  ResultType StepCurrentOperationValue(double value);
  // The values must be one, or one per face and all within the linear tolerance of the first.
  ResultType StepDragOffsetValues(const std::vector<double>& offsets);
  ResultType StepDragRelationValue(Relation* relation, double value);
  ResultType StepDragCircularFacePatternSpacing(CircularPattern* pattern, double spacing);
  ResultType StepDragRectangularFacePatternXSpacing(RectangularPattern* pattern, double spacing);
  ResultType StepDragRectangularFacePatternYSpacing(RectangularPattern* pattern, double spacing);

  // ---- Direct drags: each steps, configures, solves and updates at once ----

  UpdateStatus DragPosition(const Vec& position, UpdateManager& update, ResultType& result);
  UpdateStatus DragTransform(const TransformMatrix& transform, UpdateManager& update,
                             ResultType& result);
  UpdateStatus DragRelationValue(double value, UpdateManager& update, ResultType& result);
  // Lets the pattern change its spacing for the one update, then restores its behaviours.
  UpdateStatus DragPatternSpacing(UpdateManager& update, ResultType& result);

  // ---- Passes over every operation. Lists accumulate unless a row says otherwise. ----

  void SetNodesForBetweenStatusCheck(Solver* solver);
  void GetBlendData(TagSet& blendFaces, TagSet& nonBlendFaces) const;
  void GetSeedData(Pairs& seeds) const;
  void GetSeedCPFs(Tags& features) const;
  void GetBodies(SolverOperation::BodySet& bodies) const;
  void GetNonBlendFaces(Tags& faces) const;
  void GetBlendsForRadiusChangeBehaviourControl(Tags& blends) const;
  void GetPlatesChangingRadius(TagSet& plates) const;
  void GetRefDefPairsToFix(Pairs& pairs) const;
  void GetImpureOperationSeeds(TagSet& seeds) const;  // Replaces.
  PairSet GetRDPsWithOperationRigidity() const;
  // False as soon as one operation refuses.
  bool AddDesiredMotion(Solver* solver);
  bool HasRequiredRigidGroups() const;
  // True as soon as one operation answers true.
  bool HasDesiredMotionBonds() const;
  bool ComputeSelectionSolveStatus(SolveStatus& status) const;
  bool ComputeSolveStatus(Solver* solver, SolveStatus& status, Object* object) const;
  // All operations write into the same lists; stops after the first that answers false.
  bool GetReplacementData(Tags& replacedFeatures, Tags& replacedFaces,
                          Replacements& replacements) const;
  // The first answer other than 0.
  Tag GenerateReplacementSurfaceForFace(Tag face) const;
  StepFaceType GetStepFaceType() const;
  int GetChangingFaceRefDefPairs(PairSet& pairs) const;  // Replaces; the sum of the answers.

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
  // Whether the first operation offsets faces, and holds an offset of this one.
  bool HasOffsetDataForFace(Tag face) const;
  // The pattern whose spacing or occurrences the first operation edits, or null; and whether it
  // has edit actions.
  Pattern* GetEditedPattern(bool* hasActions = nullptr) const;
  // The options of an offset, replace, create-offset or taper operation; else null.
  Object* GetOperationOptions(int index) const;

  // ---- Questions about what is edited ----

  void GetOperationNeutralFactorConnectors(std::vector<std::pair<Tag, double>>& factors) const;
  void CollectEditCornersData(std::set<Corner*>& corners) const;
  // Empties both, then each relation and class of the evaluates once; answers their number.
  int GetEvaluateRelationsAndEquivalenceClasses(TaggedSet<Relation>& relations,
                                                TaggedSet<EquivalenceClass>& classes) const;
  bool IsEvaluateRelationSeed(Tag entity) const;
  void AddEvaluateRelationSeeds(Pairs& pairs) const;
  int GetOffsetFacesSeeds(Pairs& pairs) const;     // Replaces.
  int GetShellThicknessSeeds(Pairs& pairs) const;  // Replaces.
  int GetDragScaleValueSeeds(PairSet& seeds);      // Replaces.
  bool IsDragScaleValueSeed(Tag entity) const;
  bool IsEntityBeingEditedAsBlend(Tag entity) const;
  // Only when the first operation edits chamfers.
  bool IsEntityBeingEditedAsChamfer(Tag entity) const;
  bool IsFacePatternSpacingBeingEdited(Pattern* pattern) const;
  // Whether a relation of the entity's reference, or of the head of the reference's class, is among
  // the relations to change: of any type, or an offset.
  bool IsEntityInRelationToChange(Tag entity) const;
  bool IsInChangedOffsetRelation(Tag entity) const;
  bool IsBlendOffsetFromBlend(Tag entity) const;
  bool HasDirectDrag() const;
  // Whether every operation asked its selection to move and the last solve moved none of them.
  bool LeftEverySelectionUnmoved() const;
  bool HasChangeAndEvaluate() const;
  bool HasBlendRadiusEdit() const;
  bool IsInvalid() const;  // Some operation's entities no longer qualify.
  int GetOperationRigidGroupPairs(Pairs& pairs) const;  // Replaces.
  // Replaces; the pairs that the operations name for the configure to keep out of its rules.
  void GetOperationRefDefPairs(PairSet& pairs) const;
  PairSet GetRigidGroupRefDefPairs() const;
  // Per operation and rigid group, its pairs; answers the number of pairs.
  int GetSolverEvaluateMultipleRigidGroupRDPArray(std::vector<Pairs>& groups) const;
  bool IsInOperationRigidGroup(Tag entity) const;
  bool AreInSameOperationRigidSet(Tag first, Tag second) const;
  bool GetSheetMetalThicknessOfBody(const ZELMOBody& body, double& value) const;

  // ---- Life cycle ----

  // When an operation ends: every operation is asked; true when all answered true.
  bool Reset();
  // When its configure is dropped.
  void ResetOperations();

 private:
  // Files a new operation and makes its index current.
  int AddCurrent(std::unique_ptr<SolverOperation> operation, Tag tag);
  // The filed index of the tag, when there is one; the current index is left alone.
  int FindReusable(Tag tag) const;
  // The first operation when it edits a pattern's spacing, else null.
  SolverEditPatternSpacing* GetFirstSpacingOperation() const;
  SolverEditPatternSpacing* GetSpacingOperationFor(const Pattern* pattern) const;
  // The relations of the entity's reference and of its class's head against the relations to
  // change, those of the type when one is given.
  bool HasRelationToChange(Tag entity, std::optional<RelationType> type) const;

  TaggedSet<Relation> variableRelations_;
  int currentIndex_ = kNoOperation;
  PairSet potentialTippingFaces_;
  bool potentialTippingFacesBuilt_ = false;
  PairSet dragScaleSeeds_;
};

}  // namespace ZELMOUNIT017
