/*
 * Carries the settings for identifying blends over to the toolkit's record, and runs the edits
 * that reorder blends, create them or change their radius. Creating first gathers what depends on
 * the faces, then checks the coincident groups, and only then sets up and applies the change. A
 * radius change passes CheckBlendRadiusFaces before it hands a single operation to the
 * interaction's update. A nonzero result or toolkit error means failure throughout.
 */
#include "options/blend_options.h"

#include <set>

#include "cache/blend_data_unit.h"
#include "options/driver_dependents.h"
#include "options/setting_forms.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/call_frame.h"
#include "toolkit/identify_blends_options.h"
#include "update/face_changer.h"
#include "update/model.h"

namespace ZELMOUNIT017 {
namespace {

// The predicate holds a reference, so the set must outlive it.
auto IsIn(const std::set<Tag>& faces) {
  return [&faces](Tag face) { return faces.contains(face); };
}

// A group of coincident faces that configure could not handle is accepted only when it has one of
// the new blends in it.
bool AreControlsUsable(Interaction* interaction, const CoincidentControlDataArray& controls,
                       const std::set<Tag>& blendFaces) {
  for (std::size_t i = 0; i < controls.Size(); ++i) {
    if (!controls[i]->AreFacesValidForConfigure(interaction) &&
        std::ranges::none_of(controls[i]->GetCoincidentFaces(), IsIn(blendFaces))) {
      return false;
    }
  }
  return true;
}

// If one side of a wall is faces 1 and 2 and the other is face 3, then for face 1 the set {1, 2}
// passes, while {1} and {1, 2, 3} both fail. A face for which both lists come back empty passes.
bool HoldsJustItsSideOfWall(Interaction* interaction, Tag face, const std::set<Tag>& given) {
  std::vector<Tag> ownSide, otherSide;
  interaction->FaceGetOffsetFaces(face, ownSide, otherSide);
  // Without a cache the sides come in stored order.
  if (std::ranges::count(ownSide, face) == 0) std::swap(ownSide, otherSide);
  return std::ranges::all_of(ownSide, IsIn(given)) && std::ranges::none_of(otherSide, IsIn(given));
}

}  // namespace

// Built on the first call and shared by the later ones. The flag arguments match the initial
// values in IdentifyBlendsFields.
auto IdentifyBlendsOptions::GetSettingTable() -> const Table& {
  static const Table table = {
      {"identifyLabelledBlends", &Fields::labelled, AsFlag(true), ExactlyWithIds},
      {"identifyUnLabelledBlends", &Fields::unlabelled, AsFlag(true), ExactlyWithIds},
      {"useRadiusRatioForMutualDependency", &Fields::useRadiusRatio, AsFlag(false), ExactlyWithIds},
      {"optimiseChainType", &Fields::optimiseChainType, AsName, ExactlyWithIds},
      {"blendRecognitionMethod", &Fields::recognitionMethod, AsName, ExactlyWithIds},
  };
  return table;
}

void IdentifyBlendsOptions::GetOptions(GYXIdentifyBlendsOptions& record) const {
  record.identifyLabelledBlends = fields_.labelled;
  record.identifyUnlabelledBlends = fields_.unlabelled;
  record.useRadiusRatioForMutualDependency = fields_.useRadiusRatio;
  record.recognitionMethod = fields_.recognitionMethod;
  // A chain type that matches neither branch leaves chainOrder as the caller set it.
  if (fields_.optimiseChainType == IdentifyBlendsOptimiseChainTypeNo) {
    record.chainOrder = GYX_chain_order_none_c;
  } else if (fields_.optimiseChainType == IdentifyBlendsOptimiseChainTypeForDelete) {
    record.chainOrder = GYX_chain_order_for_delete_c;
  }
}

ResultType DoReorderBlends(Interaction* interaction, const std::vector<Tag>& overs,
                           const std::vector<Tag>& unders, const ReorderBlendsOptions&) {
  // The call needs somewhere to put its tracking, but nothing here reads it.
  GYX_ENTITY_track_r_s tracking;
  return ToolkitErrorToResult(Model::FaceReorderBlends(
      interaction, overs, unders, {.tolerance = interaction->GetModellingTolerance()}, tracking));
}

ResultType DoCreateBlends(Interaction* interaction, const std::vector<BlendDataUnit>& blends) {
  std::set<Tag> faces;
  for (const BlendDataUnit& blend : blends) faces.insert(blend.GetBlendFace());

  DriverDependents dependents(interaction);
  if (const ResultType result = interaction->FindAllDependentDataRecursivelyFromFaces(
          /*includeMutuallyDependent=*/true, faces, dependents.Get())) {
    return result;
  }
  // Must come before the FaceChanger is given any blends, so that unusable groups end the call
  // with no change set up.
  if (!AreControlsUsable(interaction, dependents.Get().coincidentControls, faces)) {
    return ResultTypeIncompatibleFaces;
  }

  FaceChanger faceChanger(interaction, dependents.Get());
  faceChanger.SetupBlendChanges(blends);
  // ApplyOperations returns true on failure, hence the inverted look of this line.
  return faceChanger.ApplyOperations() ? ResultTypeFailure : ResultTypeOk;
}

ResultType CheckBlendRadiusFaces(Interaction* interaction, const std::vector<Tag>& faces) {
  const std::set<Tag> given(faces.begin(), faces.end());
  // The first face that fails decides the result, and for each face the blend test comes before
  // the wall test. An empty list gives Ok.
  for (const Tag face : faces) {
    if (!interaction->EntityIsBlendWithMutuallyDependent(face)) return ResultTypeBadInput;
    if (!HoldsJustItsSideOfWall(interaction, face, given)) return ResultTypeOffsetBlendsNotTogether;
  }
  return ResultTypeOk;
}

UpdateStatus DoChangeBlendRadius(Interaction* interaction, const std::vector<Tag>& faces,
                                 double radius, ResultType& result) {
  result = CheckBlendRadiusFaces(interaction, faces);
  // Reports SolveFailed although no solve has run; the result tells the caller the actual reason.
  if (result) return UpdateStatusSolveFailed;

  OperationsManager operations;
  // Takes the radius by address, which stays valid through the update because the parameter lives
  // until this function returns.
  operations.CreateSolverBlendRadiusOperation(interaction, faces, &radius);
  const UpdateStatus status = interaction->Update(&operations);
  if (status != UpdateStatusUpdated) result = ResultTypeFailure;
  return status;
}

}  // namespace ZELMOUNIT017
