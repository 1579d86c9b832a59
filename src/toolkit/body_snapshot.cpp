#include "toolkit/body_snapshot.h"

#include <tuple>

#include "kernel/slb_utils.h"
#include "toolkit/features.h"
#include "toolkit/offsets.h"
#include "toolkit/plates.h"
#include "toolkit/wrapper_support.h"

namespace ZELMOUNIT017 {
namespace {

using namespace wrapping;

int IdentifierOf(Tag entity) { return SLBUtils().EntityGetIdentifier(entity); }

// ---- Reading ----

bool ReadSheetMetal(int version, ZELMOBody body, BodyToolkitSnapshot& snapshot) {
  ResultType result = ResultTypeOk;
  Tags plates, joints;
  body.FindPlatesById(version, 0, &plates, &result);
  if (result == ResultTypeOk) body.FindJointsById(version, 0, &joints, &result);
  if (result != ResultTypeOk) return false;
  for (Tag plate : plates) snapshot.plates.insert(ReadPlateSnapshotRecord(version, plate));
  for (Tag joint : joints) {
    snapshot.joints.insert({ToolkitJointAskIdentifier(version, joint),
                            ToolkitJointAskRadius(version, joint),
                            ToolkitJointAskAxisType(version, joint)});
  }
  return true;
}

bool ReadFeatures(int version, ZELMOBody body, BodyToolkitSnapshot& snapshot) {
  FeatureMultipleBodyParameters parameters = SingleBodyParameters(version, body.GetTag());
  Tags features;
  if (!body.FindFeatures(0, parameters, features)) return false;
  for (Tag feature : features) {
    snapshot.features.insert(ReadFeatureSnapshotRecord(parameters, feature));
  }
  return true;
}

bool ReadBlends(int version, ZELMOBody body, BodyToolkitSnapshot& snapshot) {
  ResultType result = ResultTypeOk;
  body.IdentifyBlends(version, &snapshot.identifiedBlends, &result);
  for (const Tags& chain : snapshot.identifiedBlends.GetChains()) {
    for (Tag face : chain) {
      snapshot.blends.emplace(IdentifierOf(face), snapshot.identifiedBlends.GetFaceBlendData(face));
    }
  }
  return result == ResultTypeOk;
}

bool ReadRelations(int version, ZELMOBody body, BodyToolkitSnapshot& snapshot) {
  Tags faces;
  body.GetFaces(version, &faces);
  for (Tag face : faces) {
    ResultType result = ResultTypeOk;
    std::vector<GYXOffsetData> offsets;
    ToolkitFaceGetOffsetData(version, face, &offsets, &result);
    if (result != ResultTypeOk) return false;
    for (const GYXOffsetData& data : offsets) {
      snapshot.offsets.insert({IdentifierOf(face),
                               {data.firstFaces.size(), data.secondFaces.size(), data.distance,
                                data.dominance, data.type}});
    }
  }
  std::vector<ToolkitArrayRecord> records;
  body.GetFaceEdgeOffsets(version, records);
  for (const ToolkitArrayRecord& record : records) {
    for (const GYX_edge_offset_s& control : record.offsets) {
      snapshot.edgeOffsets.insert(
          {IdentifierOf(control.edge), {control.entities.size(), control.offset, control.sense}});
    }
  }
  body.GetCoincidentFaceGroups(version, snapshot.coincidentGroups);
  return true;
}

// ---- Comparing ----

auto KeyOf(const PlateSnapshotRecord& plate) {
  return std::tie(plate.identifier, plate.firstLayerSize, plate.secondLayerSize, plate.borderSize);
}

std::set<int> UnderIdentifiers(const GYX_blend_data_s& data) {
  std::set<int> identifiers;
  for (const Tags& side : data.unders) {
    for (Tag under : side) identifiers.insert(IdentifierOf(under));
  }
  return identifiers;
}

bool SameBlendOnSameUnders(const GYX_blend_data_s* a, const GYX_blend_data_s* b) {
  return ToolkitDataValuesEqual(a, b) && UnderIdentifiers(*a) == UnderIdentifiers(*b);
}

bool SameOffset(const OffsetSnapshotRecord& a, const OffsetSnapshotRecord& b) {
  return a.firstSideSize == b.firstSideSize && a.secondSideSize == b.secondSideSize &&
         IsLinearEqual(a.distance, b.distance) && a.dominance == b.dominance && a.type == b.type;
}

bool SameEdgeOffset(const EdgeOffsetSnapshotRecord& a, const EdgeOffsetSnapshotRecord& b) {
  return a.entityCount == b.entityCount && IsLinearEqual(a.offset, b.offset) && a.sense == b.sense;
}

// Pairs the records of one identifier that agree by `namesakesMatch`, then the rest by `match`.
template <typename Record, typename Match>
bool CanBePaired(const std::map<int, Record>& first, std::map<int, Record> second,
                 Match namesakesMatch, Match match) {
  if (first.size() != second.size()) return false;
  std::vector<Record> unpaired;
  for (const auto& [identifier, record] : first) {
    const auto namesake = second.find(identifier);
    if (namesake != second.end() && namesakesMatch(record, namesake->second)) {
      second.erase(namesake);
    } else {
      unpaired.push_back(record);
    }
  }
  for (const Record& record : unpaired) {
    const auto partner = std::ranges::find_if(
        second, [&](const auto& entry) { return match(record, entry.second); });
    if (partner == second.end()) return false;
    second.erase(partner);
  }
  return true;
}

std::multiset<std::size_t> SizesOf(const std::vector<Tags>& groups) {
  std::multiset<std::size_t> sizes;
  for (const Tags& group : groups) sizes.insert(group.size());
  return sizes;
}

}  // namespace

bool PlateSnapshotRecord::operator==(const PlateSnapshotRecord& other) const {
  return KeyOf(*this) == KeyOf(other);
}

bool PlateSnapshotRecord::operator<(const PlateSnapshotRecord& other) const {
  return KeyOf(*this) < KeyOf(other);
}

bool JointSnapshotRecord::operator==(const JointSnapshotRecord& other) const {
  return identifier == other.identifier && IsLinearEqual(radius, other.radius) &&
         axisType == other.axisType;
}

bool JointSnapshotRecord::operator<(const JointSnapshotRecord& other) const {
  if (identifier != other.identifier) return identifier < other.identifier;
  if (!IsLinearEqual(radius, other.radius)) return radius < other.radius;
  return axisType < other.axisType;
}

bool BodyToolkitSnapshot::operator==(const BodyToolkitSnapshot& other) const {
  return isComplete && other.isComplete && plates == other.plates && joints == other.joints &&
         features == other.features &&
         CanBePaired(blends, other.blends, SameBlendOnSameUnders, ToolkitDataValuesEqual) &&
         CanBePaired(offsets, other.offsets, SameOffset, SameOffset) &&
         CanBePaired(edgeOffsets, other.edgeOffsets, SameEdgeOffset, SameEdgeOffset) &&
         SizesOf(coincidentGroups) == SizesOf(other.coincidentGroups);
}

BodyToolkitSnapshot ReadBodyToolkitSnapshot(int version, ZELMOBody body) {
  BodyToolkitSnapshot snapshot;
  // Construction bodies that arrived packed must be expanded before their items can be found.
  body.GetConstructionBodies(version, nullptr);
  snapshot.isComplete =
      ReadSheetMetal(version, body, snapshot) && ReadFeatures(version, body, snapshot) &&
      ReadBlends(version, body, snapshot) && ReadRelations(version, body, snapshot);
  return snapshot;
}

FeatureSnapshotRecord ReadFeatureSnapshotRecord(FeatureMultipleBodyParameters& parameters,
                                                Tag feature) {
  const int version = parameters.GetVersion();
  FeatureSnapshotRecord record{.identifier = ToolkitFeatAskIdentifier(feature),
                               .type = ToolkitFeatAskType(version, feature)};
  ToolkitFeatAskNCanonical(version, feature, parameters, record.nCanonical,
                           record.nCanonicalUnders);

  std::vector<int> labels;
  std::vector<GYX_variational> states;
  ToolkitFeatAskTopols2(version, feature, parameters, nullptr, &labels, &states);
  for (std::size_t i = 0; i < labels.size(); ++i) record.stateByLabel.emplace(labels[i], states[i]);

  Tags unders;
  ToolkitFeatAskUnders(feature, parameters, unders, &labels);
  record.underLabels.insert(labels.begin(), labels.end());

  record.pristine = ToolkitFeatIsPristine(feature, parameters, &labels);
  record.alteredCount = labels.size();
  record.complete = ToolkitFeatIsComplete(feature, parameters);
  return record;
}

PlateSnapshotRecord ReadPlateSnapshotRecord(int version, Tag plate) {
  Tags first, second, border;
  ToolkitPlateAskLayerFacesBySide(version, plate, &first, &second);
  ToolkitPlateAskBorderFaces(version, plate, &border);
  return {ToolkitPlateAskIdentifier(version, plate), first.size(), second.size(), border.size(),
          ToolkitPlateAskThickness(version, plate)};
}

bool ToolkitBodiesEqual(int version, ZELMOBody body, ZELMOBody otherBody, ResultType* result,
                        const BodyCompareOptions& options, std::vector<TagPair>* faults) {
  Set(result, ResultTypeOk);
  return SLBUtils().DebugBodyCompare(version, body, otherBody, options, faults) &&
         ReadBodyToolkitSnapshot(version, body) == ReadBodyToolkitSnapshot(version, otherBody);
}

}  // namespace ZELMOUNIT017
