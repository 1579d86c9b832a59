#pragma once

// Telling the toolkit which faces form the plates of a sheet-metal body, and which plates join.

#include <vector>

#include "gyx/sheet_metal.h"
#include "options/option_object.h"

namespace ZELMOUNIT017 {

class PlateOptions final : public OptionObject<PlateOptions, NoFields, ObjectTypePlateOptions> {
 public:
  using OptionObject::OptionObject;

  GYX_FACE_make_plate_o_s GetGYXOptions() const { return {}; }
};

struct ConnectorFields {
  double axisOffset = 0.0;  // The radius of the bend.
  ConnectorAxisType axisType = ConnectorAxisTypeDefault;
};

class ConnectorOptions final
    : public OptionObject<ConnectorOptions, ConnectorFields, ObjectTypeConnectorOptions> {
 public:
  using OptionObject::OptionObject;
  static const Table& GetSettingTable();

  double GetAxisOffset() const { return fields_.axisOffset; }
  void SetAxisOffset(double value) { Change(&Fields::axisOffset, value); }
  ConnectorAxisType GetAxisType() const { return fields_.axisType; }
  // Refuses an unknown type.
  ResultType SetAxisType(ConnectorAxisType type);
};

// The faces of one plate.
struct PlateFaces {
  std::vector<Tag> firstLayer;
  std::vector<Tag> secondLayer;
  std::vector<Tag> border;
};

// The layers must be all planar or all cylindrical, and in no plate yet; their offset is stored
// too. After a failure nothing is left and the answer is the null tag, except that a plate whose
// border is refused stays, without one.
Tag DoMakePlate(Interaction* interaction, int identifier, const PlateFaces& faces, double thickness,
                const PlateOptions& options, ResultType& result);

// The null tag, with nothing left behind, on failure.
Tag DoMakeConnector(Interaction* interaction, Tag firstPlate, Tag secondPlate, int identifier,
                    const ConnectorOptions& options, ResultType& result);

}  // namespace ZELMOUNIT017
