// Setting an operation, and giving a started one its next value.

#include <algorithm>

#include "model/relations/relation.h"
#include "model/structures/circular_pattern.h"
#include "model/structures/rectangular_pattern.h"
#include "options/blend_options.h"
#include "options/offset_faces.h"
#include "session/interaction_state.h"
#include "solver/operations/operations_manager.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using Operations = OperationsManager;
using Tags = std::vector<Tag>;
using Actions = std::vector<EditFacePatternActionType>;

// A session without an update manager cannot be in a preview, so null gives Ok.
ResultType CheckNoPreview(const Interaction& session) {
  const UpdateManager* update = session.GetUpdateManager();
  return update && update->IsInPreview() ? ResultTypePreviewInProgress : ResultTypeOk;
}

// An operation that is already set is reported ahead of a running preview. Callers test the code
// directly in an if, which relies on ResultTypeOk being zero and each refusal being non-zero.
ResultType CheckIdle(const Interaction& session) {
  return session.IsOperationSet() ? ResultTypeOperationAlreadySet : CheckNoPreview(session);
}

// The common path for operations that need an idle session. The create function is a member
// pointer of the operations manager and gets the session first, then the arguments in order. They
// travel as const references, so a nullptr keeps its own type and still converts to whichever
// pointer parameter the create function has.
template <typename Create, typename... Arguments>
ResultType SetOperation(Interaction& session, Create create, const Arguments&... arguments) {
  if (const ResultType refusal = CheckIdle(session)) return refusal;
  (session.GetOperationsManager()->*create)(&session, arguments...);
  return ResultTypeOk;
}

// The state of the session is judged before the arguments are.
template <typename Create, typename... Arguments>
ResultType SetIf(bool isPossible, Interaction& session, Create create,
                 const Arguments&... arguments) {
  // SetOperation checks this again, but without the check here an impossible argument would hide
  // the state. A null pattern passed while an operation is set gives OperationAlreadySet; on an
  // idle session it gives Failure.
  if (const ResultType refusal = CheckIdle(session)) return refusal;
  return isPossible ? SetOperation(session, create, arguments...) : ResultTypeFailure;
}

// An evaluation joins whatever is set. What has been configured without it must be configured
// again.
template <typename Create, typename Target>
ResultType Join(bool isPossible, Interaction& session, Create create, const Target& target) {
  UpdateManager* update = session.GetUpdateManager();
  // Unlike SetOperation, a set operation is no obstacle here, but one that carries the step mark
  // is. The test on update covers a session where nothing has been configured yet.
  if (update && update->HasStepMark()) return ResultTypeOperationAlreadyStarted;
  if (const ResultType refusal = CheckNoPreview(session)) return refusal;
  if (!isPossible) return ResultTypeFailure;
  // The manager has the last word on the target. A refusal returns before the update is cleared,
  // so a rejected evaluation does not cost the caller the existing configure.
  if ((session.GetOperationsManager()->*create)(&session, target) == Operations::kNoOperation) {
    return ResultTypeBadInput;
  }
  // Runs after the evaluation has been created. OperationConfigured stands in for a null check on
  // update here.
  if (session.OperationConfigured()) update->Clear();
  return ResultTypeOk;
}

// The null test comes first, so callers can pass a relation pointer unchecked. A dangling
// relation, or one whose references do not combine, ends as Failure in Join.
bool IsUsable(const Relation* relation) {
  return relation && !relation->GetIsDangling() && relation->IsReferenceCombinationValid();
}

// The types of operation that take a step; none stands for any.
using Types = std::initializer_list<OperationType>;

// An initializer_list does not own its elements. The arrays behind these constants last as long as
// the program, but a braced list written in a call lasts just for that call, so Types may be
// passed down and must not be stored.
constexpr Types kAnyType = {};
constexpr Types kOffsetTypes = {OperationTypeDragOffsetFaces, OperationTypeDragShellThickness,
                                OperationTypeChangeSheetMetalThickness};
// Plain pattern edits are listed beside the three spacing drags, so a pattern set through
// OperationSetEditCircularFacePattern or its rectangular counterpart can be given new spacings
// with the same step calls.
constexpr Types kSpacingTypes = {
    OperationTypeDragCircularFacePatternSpacing, OperationTypeDragRectangularFacePatternXSpacing,
    OperationTypeDragRectangularFacePatternYSpacing, OperationTypeEditFacePattern};

// Checks in the order in which an operation comes to life: set, configured, started. The first
// stage that is missing names the refusal.
ResultType CheckStarted(const Interaction& session, Types types) {
  if (!session.IsOperationSet() ||
      (types.size() > 0 && std::ranges::count(types, session.GetOperationType()) == 0)) {
    return ResultTypeNoOperationSet;
  }
  if (!session.OperationConfigured()) return ResultTypeOperationNotConfigured;
  // The update manager is used without a null check, which rests on the configured test just
  // above.
  return session.GetUpdateManager()->HasStepMark() ? ResultTypeOk : ResultTypeOperationNotStarted;
}

// Hands a new value to the operation; it does not run the update itself. The take function is a
// member pointer of the operations manager that returns a result code.
template <typename Take, typename... Arguments>
ResultType Step(Interaction& session, Types types, Take take, const Arguments&... arguments) {
  if (const ResultType refusal = CheckStarted(session, types)) return refusal;
  // The manager may refuse the value. The step is marked pending only after it has accepted, so a
  // refused value does not leave the update with a step to carry out.
  if (const ResultType refusal = (session.GetOperationsManager()->*take)(arguments...)) {
    return refusal;
  }
  session.GetUpdateManager()->MarkStepPending();
  return ResultTypeOk;
}

}  // namespace

// ---- Drags of the selection ----

ResultType Interaction::OperationSetDragLinear(const Vec& linePoint, const Vec& direction,
                                               const Vec& start) {
  // The checks and the creation both happen in SetOperation, so a refused call creates nothing.
  return SetOperation(*this, &Operations::CreateSolverDragLinear, linePoint, direction, start);
}

ResultType Interaction::OperationSetDragPlanar(const Vec& planePoint, const Vec& normal,
                                               const Vec& start) {
  // The one edit that a preview may turn into.
  if (IsOperationSet()) return ResultTypeOperationAlreadySet;
  // Called directly because SetOperation would go through CheckIdle and refuse with
  // PreviewInProgress.
  state_->operations->CreateSolverDragPlanar(this, planePoint, normal, start);
  return ResultTypeOk;
}

ResultType Interaction::OperationSetDragRotate(const Vec& axisPoint, const Vec& axisDirection) {
  return SetOperation(*this, &Operations::CreateSolverDragRotate, axisPoint, axisDirection);
}

ResultType Interaction::OperationSetDragByTransform() {
  // No transform is given at this point; each one arrives later through
  // OperationStepDragByTransform.
  return SetOperation(*this, &Operations::CreateSolverDragByTransform, DragTransformType::kRelative,
                      nullptr);
}

// ---- Drags of values ----

ResultType Interaction::OperationSetDragBlendRadius(const Tags& blends) {
  // Checked before the faces, so that a busy session is reported as such even when the faces are
  // unsuitable too. SetOperation repeats the check, which changes nothing by then.
  if (const ResultType refusal = CheckIdle(*this)) return refusal;
  if (const ResultType refusal = CheckBlendRadiusFaces(this, blends)) return refusal;
  return SetOperation(*this, &Operations::CreateSolverBlendRadiusOperation, blends, nullptr);
}

ResultType Interaction::OperationSetDragConicRho(const Tags& faces) {
  return SetOperation(*this, &Operations::CreateSolverDragConicRhoOperation, faces);
}

ResultType Interaction::OperationSetDragOffsetValues(const Tags& faces,
                                                     OffsetFacesOptions* options) {
  if (const ResultType refusal = CheckIdle(*this)) return refusal;
  if (const ResultType refusal = CheckOffsetFaces(this, faces)) return refusal;
  // Shares its create function with the shell thickness drag. The offset type and the adaptive
  // lift flag are what tell the two apart.
  return SetOperation(*this, &Operations::CreateSolverOffsetFacesOperation, faces, options,
                      OffsetFacesType::kOffset, /*allowAdaptiveLift=*/true);
}

ResultType Interaction::OperationSetDragShellThickness(const Tags& faces, bool symmetric) {
  if (const ResultType refusal = CheckIdle(*this)) return refusal;
  if (const ResultType refusal = CheckOffsetFaces(this, faces)) return refusal;
  ResultType refusal = ResultTypeOk;
  // The type comes back as the return value and any failure through refusal, so the type may be
  // used only after the test that follows. Thickness is passed as 0.0 because this call is given
  // none; the values come with the steps.
  const OffsetFacesType type =
      DetermineShellOffsetType(this, faces, symmetric, /*thickness=*/0.0, nullptr, refusal);
  if (refusal != ResultTypeOk) return refusal;
  // A new thickness moves the walls by their offsets alone: nothing of the selection lifts.
  return SetOperation(*this, &Operations::CreateSolverOffsetFacesOperation, faces, nullptr, type,
                      /*allowAdaptiveLift=*/false);
}

ResultType Interaction::OperationSetDragScaleValue(const Tags& entities, const Vec& centre) {
  return SetOperation(*this, &Operations::CreateSolverDragScaleValue, entities, centre);
}

// ---- Patterns ----

ResultType Interaction::OperationSetDragCircularFacePatternSpacing(CircularPattern* pattern) {
  // A circular pattern without an axis reference cannot have its spacing dragged and gives
  // Failure, as does a null pattern. The order within the condition keeps the null pattern from
  // being dereferenced.
  return SetIf(pattern && pattern->GetAxisReference(), *this,
               &Operations::CreateSolverEditCircularPatternSpacing, pattern, nullptr);
}

ResultType Interaction::OperationSetDragRectangularFacePatternXSpacing(
    RectangularPattern* pattern) {
  // Needs the X direction reference alone; a pattern that lacks the Y one can still be dragged
  // along X.
  return SetIf(pattern && pattern->GetXDirectionReference(), *this,
               &Operations::CreateSolverEditRectangularPatternXSpacing, pattern, nullptr);
}

ResultType Interaction::OperationSetDragRectangularFacePatternYSpacing(
    RectangularPattern* pattern) {
  return SetIf(pattern && pattern->GetYDirectionReference(), *this,
               &Operations::CreateSolverEditRectangularPatternYSpacing, pattern, nullptr);
}

ResultType Interaction::OperationSetEditCircularFacePattern(CircularPattern* pattern,
                                                            const Actions& actions,
                                                            const double* spacing) {
  // Spacing is an optional value passed by pointer. It is handed on as it is, null included, and
  // takes no part in the check.
  return SetIf(pattern && pattern->GetAxisReference(), *this,
               &Operations::CreateSolverEditCircularFacePattern, pattern, actions, spacing);
}

ResultType Interaction::OperationSetEditRectangularFacePattern(RectangularPattern* pattern,
                                                               const Actions& xActions,
                                                               const Actions& yActions,
                                                               const double* xSpacing,
                                                               const double* ySpacing) {
  // A direction counts as edited if it has actions or a new spacing. A null spacing means that
  // none was given, which is different from a pointer to 0.0.
  const bool editsX = !xActions.empty() || xSpacing;
  const bool editsY = !yActions.empty() || ySpacing;
  // A reference is demanded just for the directions that are edited. With one Y action, no X
  // actions and a null xSpacing, editsX is false and editsY is true, so a pattern with only a Y
  // reference passes. If neither direction is edited, any non-null pattern passes.
  const bool hasDirections = pattern && (!editsX || pattern->GetXDirectionReference()) &&
                             (!editsY || pattern->GetYDirectionReference());
  return SetIf(hasDirections, *this, &Operations::CreateSolverEditRectangularFacePattern, pattern,
               xActions, yActions, xSpacing, ySpacing);
}

// ---- Edits that take no steps ----

ResultType Interaction::OperationSetEditChamfers(
    const std::vector<std::vector<ChamferDataUnit>>& chains) {
  return SetOperation(*this, &Operations::CreateSolverEditChamfers, chains);
}

ResultType Interaction::OperationSetEditCorners(const std::vector<Corner*>& corners) {
  return SetOperation(*this, &Operations::CreateSolverEditCorners, corners);
}

ResultType Interaction::OperationSetEditFeatures(const Tags& features) {
  return SetOperation(*this, &Operations::CreateSolverEditFeatures, features);
}

ResultType Interaction::OperationSetEntityChanges(
    const std::vector<EntityChangeDataUnit>& changes) {
  return SetOperation(*this, &Operations::CreateSolverChangeAndEvaluate, changes);
}

ResultType Interaction::OperationSetChangeConnectorNeutralFactor(
    const Tags& connectors, const std::vector<double>& factors) {
  return SetOperation(*this, &Operations::CreateSolverChangeConnectorNeutralFactor, connectors,
                      factors);
}

ResultType Interaction::OperationSetChangeSheetMetalThicknessValues(
    const Tags& faces, const std::vector<double>& thicknesses) {
  // An empty list of thicknesses is refused with Failure, though only after the session has been
  // found idle.
  return SetIf(!thicknesses.empty(), *this, &Operations::CreateSolverChangeSheetMetalThickness,
               faces, thicknesses);
}

ResultType Interaction::OperationSetCreateOffset(const TagLists& offsetFaces,
                                                 const TagLists& baseFaces,
                                                 const std::vector<double>& distances,
                                                 CreateOffsetOptions* options) {
  return SetOperation(*this, &Operations::CreateSolverCreateOffset, offsetFaces, baseFaces,
                      distances, options);
}

ResultType Interaction::OperationSetReplace(const Tags& faces, const Tags& tools,
                                            const std::vector<int>& senses,
                                            ReplaceOptions* options) {
  std::vector<std::pair<Tag, ZELMOBody>> entitiesOrBodies;
  for (Tag tool : tools) {
    // Each tool becomes a pair with the tag on one side and null on the other. If 9 is a body and
    // 7 is not, tools {7, 9} become (7, null) and (null, 9). The order and number of the tools are
    // kept, so positions still correspond to those in the caller's list.
    const bool isBody = state_->utils.IsBody(tool);
    entitiesOrBodies.emplace_back(isBody ? kNullTag : tool, isBody ? tool : kNullTag);
  }
  return SetOperation(*this, &Operations::CreateSolverReplace, faces, entitiesOrBodies, senses,
                      options);
}

ResultType Interaction::OperationSetTaper(const Tags& faces, const TagLists& referenceEntities,
                                          const std::vector<double>& angles, const Vec& direction,
                                          TaperOptions* options) {
  return SetOperation(*this, &Operations::CreateSolverTaper, faces, referenceEntities, angles,
                      direction, options);
}

// ---- Evaluations ----

ResultType Interaction::OperationSetNewRelation(Relation* relation) {
  // An unusable relation gives Failure, but a started operation or a running preview is reported
  // ahead of it.
  return Join(IsUsable(relation), *this, &Operations::CreateSolverRelation, relation);
}

ResultType Interaction::OperationSetNewEquivalenceClass(EquivalenceClass* equivalenceClass) {
  // Nothing is tested here, so a class that the manager cannot use comes back as BadInput and not
  // as Failure.
  return Join(true, *this, &Operations::CreateSolverEquivalenceClass, equivalenceClass);
}

ResultType Interaction::OperationSetDragRelationValue(Relation* relation) {
  return Join(IsUsable(relation), *this, &Operations::CreateSolverDragRelation, relation);
}

ResultType Interaction::OperationSetDragEqualRelationsValue(
    const std::vector<Relation*>& relations) {
  // The relations are not put through IsUsable one by one; the manager judges the list as a whole,
  // and its refusal becomes BadInput.
  return Join(true, *this, &Operations::CreateSolverDragEqualRelationsValue, relations);
}

// ---- Steps ----

ResultType Interaction::OperationStepDragLinear(const Vec& position) {
  return Step(*this, {OperationTypeDragLinear}, &Operations::StepDragLinear, position);
}

ResultType Interaction::OperationStepDragPlanar(const Vec& position) {
  // Linear and planar drags both step by a position and share the manager's function. The type
  // list is what keeps a step meant for one from reaching the other.
  return Step(*this, {OperationTypeDragPlanar}, &Operations::StepDragLinear, position);
}

ResultType Interaction::OperationStepDragRotate(double angle) {
  // The manager's StepDragValue takes a bare number and also serves radius and thickness. Naming
  // the type here stops an angle from being taken as a radius.
  return Step(*this, {OperationTypeDragRotate}, &Operations::StepDragValue, angle);
}

ResultType Interaction::OperationStepDragByTransform(const TransformMatrix& transform) {
  return Step(*this, {OperationTypeDragByTransform}, &Operations::StepDragByTransform, transform);
}

ResultType Interaction::OperationStepDragBlendRadius(double radius) {
  return Step(*this, {OperationTypeDragBlendRadius}, &Operations::StepDragValue, radius);
}

ResultType Interaction::OperationStepDragShellThickness(double thickness) {
  // One thickness for the whole operation. Any of the three offset types accepts it, so a plain
  // offset drag can also be stepped with a single value.
  return Step(*this, kOffsetTypes, &Operations::StepDragValue, thickness);
}

ResultType Interaction::OperationStepDragOffsetValues(const std::vector<double>& offsets) {
  // Takes a list of offsets where the thickness step takes one number, and is open to the same
  // three types of operation.
  return Step(*this, kOffsetTypes, &Operations::StepDragOffsetValues, offsets);
}

ResultType Interaction::OperationStepDragConicRho(const std::vector<double>& rhos) {
  return Step(*this, {OperationTypeDragConicRho}, &Operations::StepDragConicRho, rhos);
}

ResultType Interaction::OperationStepDragScaleValue(double scale) {
  return Step(*this, {OperationTypeDragScaleValue}, &Operations::StepDragScaleValue, scale);
}

ResultType Interaction::OperationStepDragCircularFacePatternSpacing(CircularPattern* pattern,
                                                                    double spacing) {
  // The pattern is passed along with the spacing, and its fit with the pending operation is left
  // to the manager, whose refusal comes back unchanged.
  return Step(*this, kSpacingTypes, &Operations::StepDragCircularFacePatternSpacing, pattern,
              spacing);
}

ResultType Interaction::OperationStepDragRectangularFacePatternXSpacing(RectangularPattern* pattern,
                                                                        double spacing) {
  return Step(*this, kSpacingTypes, &Operations::StepDragRectangularFacePatternXSpacing, pattern,
              spacing);
}

ResultType Interaction::OperationStepDragRectangularFacePatternYSpacing(RectangularPattern* pattern,
                                                                        double spacing) {
  return Step(*this, kSpacingTypes, &Operations::StepDragRectangularFacePatternYSpacing, pattern,
              spacing);
}

ResultType Interaction::OperationStepDragRelationValue(Relation* relation, double value) {
  // A relation drag can join an operation of another type, so no particular type is demanded. The
  // operation must still be configured and started.
  return Step(*this, kAnyType, &Operations::StepDragRelationValue, relation, value);
}

// Read from the model, which has the radius of the last update and not that of the last step.
ResultType Interaction::OperationGetDragBlendRadius(double& radius) {
  // Needs a started blend radius drag, the same condition as for stepping one.
  if (const ResultType refusal = CheckStarted(*this, {OperationTypeDragBlendRadius}))
    return refusal;
  std::vector<RefDefPair> seeds;
  state_->operations->GetSeedData(seeds);
  // The first seed answers for all of them. The test for empty must come first, since front() on
  // an empty vector is undefined; with no seeds the radius is left untouched and the result is
  // Failure.
  const bool isKnown = !seeds.empty() && EntityGetBlendRadius(seeds.front().entity, radius);
  return isKnown ? ResultTypeOk : ResultTypeFailure;
}

}  // namespace ZELMOUNIT017
