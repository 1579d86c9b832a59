/*
 * Describes how the options for persistent data are stored and compared, and turns those for
 * extraction into the toolkit's own record. The retained types are kept in a set, so each occurs
 * once and they reach the file and the toolkit in the set's order.
 */
#include "options/persistent_data_options.h"

#include "options/setting_forms.h"

namespace ZELMOUNIT017 {
namespace {

// Reading adds to the set.
bool AsDataTypes(SnapshotXMLIO& io, const char* key, std::set<BodyPersistentDataType>& types) {
  // The list form works on a vector, so the set is copied out and merged back. When writing, the
  // merge adds nothing, since the list came from the set.
  std::vector<BodyPersistentDataType> list(types.begin(), types.end());
  const bool done = AsListOf("dataType", AsName)(io, key, list);
  types.insert(list.begin(), list.end());
  return done;
}

GYX_relation_type ToToolkit(BodyPersistentDataType type) {
  switch (type) {
    case BodyPersistentDataTypeChamfer:
      return GYX_relation_chamfer_c;
    case BodyPersistentDataTypeCoincident:
      return GYX_relation_coincident_c;
    case BodyPersistentDataTypeOffset:
      return GYX_relation_offset_c;
    case BodyPersistentDataTypePaste:
      return GYX_relation_paste_c;
    // Any type without a case above goes to the toolkit as a blend.
    default:
      return GYX_relation_blend_c;
  }
}

}  // namespace

auto ExtractBodyPersistentDataOptions::GetSettingTable() -> const Table& {
  static const Table table = {
      {"storeRelations", &Fields::storeRelations, AsFlag(true), NotCompared},
      {"RetainDataType", &Fields::retainedTypes, AsDataTypes, NotCompared},
  };
  return table;
}

bool ExtractBodyPersistentDataOptions::GetRetainDataType(BodyPersistentDataType type) const {
  return fields_.retainedTypes.contains(type);
}

void ExtractBodyPersistentDataOptions::SetRetainDataType(BodyPersistentDataType type, bool retain) {
  // A type already in the wanted state returns before Modify, so nothing is reported as changed.
  if (GetRetainDataType(type) == retain) return;
  if (retain) {
    Modify().retainedTypes.insert(type);
  } else {
    Modify().retainedTypes.erase(type);
  }
}

GYX_BODY_extract_relations_o_s ExtractBodyPersistentDataOptions::GetGYXOptions() const {
  GYX_BODY_extract_relations_o_s record{.store = fields_.storeRelations};
  for (const auto type : fields_.retainedTypes) record.retained_types.push_back(ToToolkit(type));
  return record;
}

auto BodyExpandConstructionBodiesOptions::GetSettingTable() -> const Table& {
  static const Table table = {
      {"KeepDisconnected", &Fields::keepDisconnected, AsFlag(true), ExactlyWithIds},
  };
  return table;
}

}  // namespace ZELMOUNIT017
