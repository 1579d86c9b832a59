#include "options/feature_options.h"

#include "options/setting_forms.h"

namespace ZELMOUNIT017 {
namespace {

GYX_feat_type ToToolkit(FeatureType type) {
  if (type == FeatureTypeRigid) return GYX_feat_rigid_c;
  return type == FeatureTypeComplex ? GYX_feat_complex_c : GYX_feat_unknown_c;
}

// One value for each entry of another list, without any that are left over. False for too few.
template <typename T>
bool TakeOneForEach(const std::vector<int>& entries, const std::vector<T>& values,
                    std::vector<T>& taken) {
  if (values.size() < entries.size()) return false;
  taken.assign(values.begin(), values.begin() + entries.size());
  return true;
}

// ---- Snapshots and comparisons ----
// In these lists an entity's identifier has the name of its element.

bool AsFeatureEntities(SnapshotXMLIO& io, const char* key, std::vector<Tag>& entities) {
  return DoIOChildren(io, key, entities, [&](Tag& entity) { return DoIOEntity(io, entity, key); });
}

auto AsUnders(bool keepNull) {
  return [=](SnapshotXMLIO& io, const char* key, LabelledUnders& unders) {
    auto pairs = PairUp<std::pair<Tag, int>>(unders.faces, unders.labels);
    const bool done = DoIOChildren(io, key, pairs, [&](std::pair<Tag, int>& under) {
      return DoIOEntityTag(io, under.first, nullptr, key, "class", "bodyId", keepNull) &&
             io.DoIO("label", under.second);
    });
    if (io.IsReading()) SplitUp(pairs, unders.faces, unders.labels);
    return done;
  };
}

int CompareUnders(const LabelledUnders& a, const LabelledUnders& b) {
  return FirstDifference({EntitiesInOrder(a.faces, b.faces), Exactly(a.labels, b.labels)});
}

// Comes after the canonical count, which decides where there is no type.
bool AsFeatureType(SnapshotXMLIO& io, const char* key, MakeFeatureFields& fields) {
  FeatureType type = fields.canonicalUnderCount > 0 ? FeatureTypeComplex : FeatureTypeRigid;
  if (io.IsWriting() && fields.type != GYX_feat_unknown_c) {
    type = fields.type == GYX_feat_rigid_c ? FeatureTypeRigid : FeatureTypeComplex;
  }
  if (!AsOptionalName(io, key, type)) return false;
  if (io.IsReading()) fields.type = ToToolkit(type);
  return true;
}

int CompareFeatureTypes(const MakeFeatureFields& a, const MakeFeatureFields& b) {
  return Exactly(a.type, b.type);
}

// Only labels that remain variational are ever kept, so the stored type is not read.
bool AsVariationalLabels(SnapshotXMLIO& io, const char* key, MakeFeatureFields& fields) {
  std::vector<int>& labels = fields.variationalLabels;
  int count = static_cast<int>(labels.size());
  const auto doLabel = [&io](int& label) {
    FeatureLabelVariationalType type = FeatureLabelVariationalTypeRemainVariational;
    return EnumAttributeIO(io, "type", type) && io.DoIO("label", label);
  };
  if (!io.DoIO("numVariational", count) || !DoIOChildren(io, key, labels, doLabel)) return false;
  if (io.IsWriting()) return true;

  if (count < 0 || count > std::ssize(labels)) return false;
  labels.resize(count);
  fields.variationalTypes.assign(count, GYX_variational_remain_c);
  return true;
}

int CompareVariationalLabels(const MakeFeatureFields& a, const MakeFeatureFields& b) {
  return FirstDifference({Exactly(a.variationalLabels, b.variationalLabels),
                          Exactly(a.variationalTypes, b.variationalTypes)});
}

}  // namespace

auto MakeFeatureOptions::GetSettingTable() -> const Table& {
  static const Table table = {
      {"Under", &Fields::unders, AsUnders(/*keepNull=*/false), CompareUnders},
      {"NumberOfCanonicalUnders", &Fields::canonicalUnderCount, AsInteger, Exactly},
      {"FeatureType", kAllFields, AsFeatureType, CompareFeatureTypes},
      {"VariationalLabel", kAllFields, AsVariationalLabels, CompareVariationalLabels},
  };
  return table;
}

void MakeFeatureOptions::SetType(FeatureType type) { Change(&Fields::type, ToToolkit(type)); }

void MakeFeatureOptions::SetUnders(const std::vector<Tag>& unders, const std::vector<int>& labels,
                                   int canonicalCount) {
  Fields& fields = Modify();
  fields.unders = {unders, labels};
  fields.canonicalUnderCount = canonicalCount;
}

void MakeFeatureOptions::SetVariationalLabels(const std::vector<int>& labels,
                                              const std::vector<GYX_variational>& types) {
  Fields& fields = Modify();
  fields.variationalLabels = labels;
  fields.variationalTypes = types;
}

ResultType MakeFeatureOptions::GetOptions(GYX_TOPOL_make_feat_o_s& record) const {
  record = {.unders = fields_.unders.faces,
            .n_canonical_unders = fields_.canonicalUnderCount,
            .type = fields_.type,
            .variational_labels = fields_.variationalLabels};
  const bool complete =
      TakeOneForEach(record.unders, fields_.unders.labels, record.under_labels) &&
      TakeOneForEach(record.variational_labels, fields_.variationalTypes, record.variational_types);
  return complete ? ResultTypeOk : ResultTypeBadInput;
}

auto FeatureSetUndersOptions::GetSettingTable() -> const Table& {
  static const Table table = {
      {"deleteUnders", &Fields::deleteUnders, AsFeatureEntities, EntitiesInOrder},
      {"deleteLabels", &Fields::deleteLabels, AsListOf("deleteLabels", AsInteger), Exactly},
      {"newUnders", &Fields::newUnders, AsUnders(/*keepNull=*/true), CompareUnders},
  };
  return table;
}

void FeatureSetUndersOptions::SetNewUnders(const std::vector<Tag>& unders,
                                           const std::vector<int>& labels) {
  Modify().newUnders = {unders, labels};
  ProcessInput(unders);
}

ResultType FeatureSetUndersOptions::GetOptions(GYX_FEAT_set_unders_o_s& record) const {
  record = {.delete_labels = fields_.deleteLabels,
            .delete_unders = fields_.deleteUnders,
            .new_unders = fields_.newUnders.faces};
  return TakeOneForEach(record.new_unders, fields_.newUnders.labels, record.new_labels)
             ? ResultTypeOk
             : ResultTypeBadInput;
}

auto FeatureRemoveTopolsOptions::GetSettingTable() -> const Table& {
  static const Table table = {
      {"BoundaryEdges", &Fields::edges, AsFeatureEntities, EntitiesInOrder},
  };
  return table;
}

auto FeatureRestoreTopolsOptions::GetSettingTable() -> const Table& {
  static const Table table = {
      {"NonBoundaryEdges", &Fields::edges, AsFeatureEntities, EntitiesInOrder},
  };
  return table;
}

}  // namespace ZELMOUNIT017
