#pragma once

// The settings of the calls that work on what the toolkit stores with a body. None of them takes
// part in comparisons but the expansion's.

#include <set>

#include "gyx/bodies.h"
#include "options/option_object.h"

namespace ZELMOUNIT017 {

struct ExtractBodyPersistentDataFields {
  bool storeRelations = true;  // Put them away for a later restore, rather than delete them.
  std::set<BodyPersistentDataType> retainedTypes;  // These stay live.
};

class ExtractBodyPersistentDataOptions final
    : public OptionObject<ExtractBodyPersistentDataOptions, ExtractBodyPersistentDataFields,
                          ObjectTypeExtractBodyPersistentDataOptions> {
 public:
  using OptionObject::OptionObject;
  static const Table& GetSettingTable();

  bool GetStoreRelations() const { return fields_.storeRelations; }
  void SetStoreRelations(bool value) { Change(&Fields::storeRelations, value); }
  bool GetRetainDataType(BodyPersistentDataType type) const;
  void SetRetainDataType(BodyPersistentDataType type, bool retain);

  GYX_BODY_extract_relations_o_s GetGYXOptions() const;
};

// For a toolkit call that has no settings yet.
template <typename Self, ObjectType kType>
class PlainToolkitOptions : public OptionObject<Self, NoFields, kType> {
 public:
  using OptionObject<Self, NoFields, kType>::OptionObject;

  GYX_options_s GetGYXOptions() const { return {.version = 2}; }
};

class RestoreBodyPersistentDataOptions final
    : public PlainToolkitOptions<RestoreBodyPersistentDataOptions,
                                 ObjectTypeRestoreBodyPersistentDataOptions> {
 public:
  using PlainToolkitOptions::PlainToolkitOptions;
};

class RemoveFaceShellPersistentDataOptions final
    : public PlainToolkitOptions<RemoveFaceShellPersistentDataOptions,
                                 ObjectTypeRemoveFaceShellPersistentDataOptions> {
 public:
  using PlainToolkitOptions::PlainToolkitOptions;
};

class BodyIsPasteToolOptions final
    : public PlainToolkitOptions<BodyIsPasteToolOptions, ObjectTypeBodyIsPasteToolOptions> {
 public:
  using PlainToolkitOptions::PlainToolkitOptions;
};

struct BodyExpandConstructionBodiesFields {
  bool keepDisconnected = false;  // Also those that nothing stored ties to their parent.
};

class BodyExpandConstructionBodiesOptions final
    : public OptionObject<BodyExpandConstructionBodiesOptions, BodyExpandConstructionBodiesFields,
                          ObjectTypeBodyExpandConstructionBodiesOptions> {
 public:
  using OptionObject::OptionObject;
  static const Table& GetSettingTable();

  bool GetKeepDisconnected() const { return fields_.keepDisconnected; }
  void SetKeepDisconnected(bool value) { Change(&Fields::keepDisconnected, value); }
};

}  // namespace ZELMOUNIT017
