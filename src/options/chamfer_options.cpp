/*
 * Puts the options for finding and editing chamfers into setting tables, and runs a chamfer edit.
 * DoEditChamfers gathers the faces that depend on the edit, then gives them to a FaceChanger,
 * which sets up the changes from the chains and applies them. The edit reads its options through
 * their getters and takes no part in the tables.
 */
#include "options/chamfer_options.h"

#include "options/driver_dependents.h"
#include "options/setting_forms.h"
#include "update/face_changer.h"

namespace ZELMOUNIT017 {

auto IdentifyChamfersOptions::GetSettingTable() -> const Table& {
  static const Table table = {
      {"identifyLabelledChamfers", &Fields::labelled, AsFlag(true), Exactly},
      {"identifyUnlabelledChamfers", &Fields::unlabelled, AsFlag(false), Exactly},
  };
  return table;
}

auto EditChamfersOptions::GetSettingTable() -> const Table& {
  static const Table table = {
      {"maintainShell", &Fields::maintainShell, AsFlag(true), ExactlyWithIds},
      {"ReblendFace", &Fields::reblendFaces, AsEntities, ExactlyWithIds},
      {"RechamferFace", &Fields::rechamferFaces, AsEntities, ExactlyWithIds},
  };
  return table;
}

ResultType DoEditChamfers(Interaction* interaction,
                          const std::vector<std::vector<ChamferDataUnit>>& chains,
                          const EditChamfersOptions& options) {
  DriverDependents dependents(interaction);
  dependents.AddReblends(options.GetReblendFaces());
  // Offsets are added for the blends to be remade as well as for the chamfers. All this must
  // precede the FaceChanger, which takes the finished set when it is built.
  if (options.GetMaintainShell()) {
    std::vector<Tag> chamfers;
    ChamferDataUnit::CollectChamferEntities(chains, chamfers);
    dependents.AddOffsets(chamfers);
    dependents.AddOffsets(options.GetReblendFaces());
  }
  FaceChanger faceChanger(interaction, dependents.Get());
  faceChanger.SetupChamferChanges(chains, options);
  // ApplyOperations answers true on failure, so the test is not inverted.
  return faceChanger.ApplyOperations() ? ResultTypeFailure : ResultTypeOk;
}

}  // namespace ZELMOUNIT017
