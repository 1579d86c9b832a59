#pragma once

// Asking for chamfers, and changing them.

#include <vector>

#include "gyx/blends.h"
#include "options/option_object.h"

namespace ZELMOUNIT017 {

class ChamferDataUnit;

struct IdentifyChamfersFields {
  bool labelled = true;
  bool unlabelled = false;  // Recognised by their geometry.
};

class IdentifyChamfersOptions final
    : public OptionObject<IdentifyChamfersOptions, IdentifyChamfersFields,
                          ObjectTypeIdentifyChamfersOptions> {
 public:
  using OptionObject::OptionObject;
  static const Table& GetSettingTable();

  bool GetIdentifyLabelledChamfers() const { return fields_.labelled; }
  void SetIdentifyLabelledChamfers(bool value) { Change(&Fields::labelled, value); }
  bool GetIdentifyUnlabelledChamfers() const { return fields_.unlabelled; }
  void SetIdentifyUnlabelledChamfers(bool value) { Change(&Fields::unlabelled, value); }

  // No setting bears on it.
  GYX_FACE_identify_chamfers_o_s GetOptions() const { return {}; }
};

struct EditChamfersFields {
  // What stands on the edited chamfers, and is to be remade.
  std::vector<Tag> rechamferFaces;
  std::vector<Tag> reblendFaces;
  bool maintainShell = true;  // The other side of a wall follows.
};

class EditChamfersOptions final
    : public OptionObject<EditChamfersOptions, EditChamfersFields, ObjectTypeEditChamfersOptions> {
 public:
  using OptionObject::OptionObject;
  static const Table& GetSettingTable();

  const std::vector<Tag>& GetRechamferFaces() const { return fields_.rechamferFaces; }
  void SetRechamferFaces(const std::vector<Tag>& value) { Change(&Fields::rechamferFaces, value); }
  const std::vector<Tag>& GetReblendFaces() const { return fields_.reblendFaces; }
  void SetReblendFaces(const std::vector<Tag>& value) { Change(&Fields::reblendFaces, value); }
  bool GetMaintainShell() const { return fields_.maintainShell; }
  void SetMaintainShell(bool value) { Change(&Fields::maintainShell, value); }
};

// Gives each chamfer the unders and sizes of its record, at once and without a solve.
ResultType DoEditChamfers(Interaction* interaction,
                          const std::vector<std::vector<ChamferDataUnit>>& chains,
                          const EditChamfersOptions& options);

}  // namespace ZELMOUNIT017
