#pragma once

// The settings of the calls that make and edit the toolkit's features. gyx/features.h says what
// unders, labels and canonical counts are.

#include <vector>

#include "gyx/features.h"
#include "options/option_object.h"

namespace ZELMOUNIT017 {

// Each under should have a label.
struct LabelledUnders {
  std::vector<Tag> faces;
  std::vector<int> labels;
};

struct MakeFeatureFields {
  GYX_feat_type type = GYX_feat_unknown_c;
  LabelledUnders unders;
  int canonicalUnderCount = 0;
  std::vector<int> variationalLabels;
  std::vector<GYX_variational> variationalTypes;  // One for each of those.
};

// A snapshot has no name for the unknown type: it reads back as complex if there are canonical
// unders, and else as rigid.
class MakeFeatureOptions final
    : public OptionObject<MakeFeatureOptions, MakeFeatureFields, ObjectTypeMakeFeatureOptions> {
 public:
  using OptionObject::OptionObject;
  static const Table& GetSettingTable();

  // Anything but rigid and complex counts as unknown.
  void SetType(FeatureType type);
  void SetUnders(const std::vector<Tag>& unders, const std::vector<int>& labels,
                 int canonicalCount);
  void SetVariationalLabels(const std::vector<int>& labels,
                            const std::vector<GYX_variational>& types);

  // Replaces the record. BadInput when an under has no label, or a variational label no type.
  [[nodiscard]] ResultType GetOptions(GYX_TOPOL_make_feat_o_s& record) const;
};

struct FeatureSetUndersFields {
  std::vector<Tag> deleteUnders;
  std::vector<int> deleteLabels;  // Every under with one of these goes.
  LabelledUnders newUnders;
};

class FeatureSetUndersOptions final
    : public OptionObject<FeatureSetUndersOptions, FeatureSetUndersFields,
                          ObjectTypeFeatureSetUndersOptions> {
 public:
  using OptionObject::OptionObject;
  static const Table& GetSettingTable();

  const std::vector<Tag>& GetDeleteUnders() const { return fields_.deleteUnders; }
  void SetDeleteUnders(const std::vector<Tag>& value) { SetInput(&Fields::deleteUnders, value); }
  const std::vector<int>& GetDeleteLabels() const { return fields_.deleteLabels; }
  void SetDeleteLabels(const std::vector<int>& value) { Modify().deleteLabels = value; }
  const LabelledUnders& GetNewUnders() const { return fields_.newUnders; }
  void SetNewUnders(const std::vector<Tag>& unders, const std::vector<int>& labels);

  // Replaces the record. BadInput when a new under has no label.
  [[nodiscard]] ResultType GetOptions(GYX_FEAT_set_unders_o_s& record) const;
};

struct FeatureEdgesFields {
  std::vector<Tag> edges;
};

// The edges between the removed faces and the rest, which leave the feature too.
class FeatureRemoveTopolsOptions final
    : public OptionObject<FeatureRemoveTopolsOptions, FeatureEdgesFields,
                          ObjectTypeFeatureRemoveTopolsOptions> {
 public:
  using OptionObject::OptionObject;
  static const Table& GetSettingTable();

  const std::vector<Tag>& GetBoundaryEdges() const { return fields_.edges; }
  void SetBoundaryEdges(const std::vector<Tag>& value) { SetInput(&Fields::edges, value); }
  GYX_FEAT_remove_topols_o_s GetOptions() const { return {.edges = fields_.edges}; }
};

// The edges of the restored faces that join the feature with them.
class FeatureRestoreTopolsOptions final
    : public OptionObject<FeatureRestoreTopolsOptions, FeatureEdgesFields,
                          ObjectTypeFeatureRestoreTopolsOptions> {
 public:
  using OptionObject::OptionObject;
  static const Table& GetSettingTable();

  const std::vector<Tag>& GetNonBoundaryEdges() const { return fields_.edges; }
  void SetNonBoundaryEdges(const std::vector<Tag>& value) { SetInput(&Fields::edges, value); }
  GYX_FEAT_restore_topols_o_s GetOptions() const { return {.edges = fields_.edges}; }
};

}  // namespace ZELMOUNIT017
