#pragma once

// What the toolkit stores on a body, in terms that survive a copy or a part file: identifiers,
// counts and values. It serves to compare bodies, and is too slow for anything else.

#include <compare>
#include <map>
#include <set>
#include <vector>

#include "gyx/features.h"
#include "gyx/relations.h"
#include "gyx/sheet_metal.h"
#include "kernel/slb_records.h"
#include "kernel/zelmo_body.h"
#include "toolkit/blends.h"

namespace ZELMOUNIT017 {

struct PlateSnapshotRecord {
  int identifier = 0;
  std::size_t firstLayerSize = 0;
  std::size_t secondLayerSize = 0;
  std::size_t borderSize = 0;
  double thickness = 0.0;  // Takes no part in comparisons: the layers' offset has it too.

  bool operator==(const PlateSnapshotRecord& other) const;
  bool operator<(const PlateSnapshotRecord& other) const;
};

// Radii are compared within the linear tolerance.
struct JointSnapshotRecord {
  int identifier = 0;
  double radius = 0.0;
  GYX_joint_axis axisType = GYX_joint_axis_unknown_c;

  bool operator==(const JointSnapshotRecord& other) const;
  bool operator<(const JointSnapshotRecord& other) const;
};

struct FeatureSnapshotRecord {
  int identifier = 0;
  GYX_feat_type type = GYX_feat_unknown_c;
  int nCanonical = 0;
  int nCanonicalUnders = 0;
  std::map<int, GYX_variational> stateByLabel;
  std::set<int> underLabels;
  bool pristine = true;
  std::size_t alteredCount = 0;
  bool complete = false;

  auto operator<=>(const FeatureSnapshotRecord&) const = default;
};

struct OffsetSnapshotRecord {
  std::size_t firstSideSize = 0;
  std::size_t secondSideSize = 0;
  double distance = 0.0;
  GYX_dominance dominance = GYX_dominance_none_c;
  GYX_offset_type type = GYX_offset_opposed_c;
};

struct EdgeOffsetSnapshotRecord {
  std::size_t entityCount = 0;
  double offset = 0.0;
  bool sense = true;
};

struct BodyToolkitSnapshot {
  // False when something could not be read. Such a snapshot equals none.
  bool isComplete = false;

  std::set<PlateSnapshotRecord> plates;
  std::set<JointSnapshotRecord> joints;
  std::set<FeatureSnapshotRecord> features;
  IdentifiedBlendsRecord identifiedBlends;

  // By the identifier of the face or edge. A face with two offsets is known by its first.
  std::map<int, const GYX_blend_data_s*> blends;
  std::map<int, OffsetSnapshotRecord> offsets;
  std::map<int, EdgeOffsetSnapshotRecord> edgeOffsets;

  std::vector<std::vector<Tag>> coincidentGroups;

  // Records are paired by identifier where possible, and the rest by their values alone. Coincident
  // groups are compared by size. Both bodies must still be alive.
  bool operator==(const BodyToolkitSnapshot& other) const;
};

BodyToolkitSnapshot ReadBodyToolkitSnapshot(int version, ZELMOBody body);
FeatureSnapshotRecord ReadFeatureSnapshotRecord(FeatureMultipleBodyParameters& parameters,
                                                Tag feature);
PlateSnapshotRecord ReadPlateSnapshotRecord(int version, Tag plate);

// Equal for the kernel, and in their snapshots. The result is always Ok.
bool ToolkitBodiesEqual(int version, ZELMOBody body, ZELMOBody otherBody,
                        ResultType* result = nullptr, const BodyCompareOptions& options = {},
                        std::vector<TagPair>* faults = nullptr);

}  // namespace ZELMOUNIT017
