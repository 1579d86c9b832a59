// Copying, moving and transforming geometry so that its labels and offset groups come along.

#include <algorithm>

#include "corvane/entity.h"
#include "corvane/topology.h"
#include "corvane/transform.h"
#include "kernel/kernel_calls.h"
#include "kernel/kernel_guards.h"
#include "kernel/slb_utils.h"
#include "kernel/slb_utils_state.h"

using namespace ZELMOUNIT017;
using namespace ZELMOUNIT017::kernel_calls;

namespace {

// Whether all of them were listed in the part, and are free now. They keep their attributes.
bool SetFree(Tag part, const std::vector<Tag>& geoms) {
  int removed = 0;
  return Ok(SLB_PART_remove_geoms(part, geoms, &removed)) && removed == Count(geoms);
}

// A group cannot span parts, so it is dissolved for the move and made again afterwards.
bool MoveFamily(const SLBUtils& utils, const std::vector<Tag>& family, ZELMOBody source,
                ZELMOBody target) {
  std::vector<OffsetCurveGroupMembers> groups;
  for (Tag member : family) {
    OffsetCurveGroupMembers group;
    if (!utils.GetOffsetCurveGroupMembers(member, group)) continue;
    groups.push_back(group);
    utils.DissolveOffsetCurveGroups(member);
  }
  bool movedAll = true;
  for (Tag member : family) {
    movedAll &= SetFree(source.GetTag(), {member}) && target.AddGeoms({member});
  }
  for (const auto& group : groups) utils.MakeOffsetCurveGroup(group.base, group.offset);
  return movedAll;
}

bool IsEmptyHolder(const SLBUtils& utils, ZELMOBody body) {
  std::vector<Tag> geoms;
  return body.GetType() == SLB_BODY_type_minimum_c && utils.PartGetGeoms(body.GetTag(), geoms) &&
         geoms.empty();
}

}  // namespace

bool SLBUtils::PartGetGeoms(Tag part, std::vector<Tag>& geoms) const {
  Owned<Tag> listed;
  const bool ok = Ok(SLB_PART_ask_geoms(part, &listed.count, &listed.data));
  geoms = listed.ToVector();
  std::erase_if(geoms, [&](Tag geometry) { return GetState().GetZeroLengthEdgeOfCurve(geometry); });
  return ok;
}

bool SLBUtils::PartRemoveGeom(Tag part, Tag geometry) const {
  const bool partIsHolder = GetState().GetLabelledCurveHolder(geometry) == ZELMOBody(part);
  if (!SetFree(part, {geometry})) return false;
  if (partIsHolder) EntityDelete(part);
  return true;
}

bool SLBUtils::PartRemoveAllGeoms(int version, Tag part) const {
  std::vector<Tag> geoms;
  return !ZELMOBody(part).GetGeoms(version, geoms) || geoms.empty() || SetFree(part, geoms);
}

Tag SLBUtils::GeomCopy(Tag geometry, ZELMOBody body, Tag partition) const {
  const CurrentPartitionGuard guard(body.IsNotNull() ? body.GetPartition() : partition);
  Owned<Tag> copies;
  SLB_GEOM_copy(One(geometry), &copies.count, &copies.data);
  if (copies.count != 1) return kNullTag;
  TemporaryEntity copy(copies[0]);
  if (body.IsNotNull() && !body.AddGeoms({copy.GetTag()})) return kNullTag;
  CopyLabelledData(geometry, copy.GetTag(), false);
  return copy.Release();
}

bool SLBUtils::GeomMoveToBody(Tag geometry, ZELMOBody target, ZELMOBody* source,
                              bool deleteEmptySource) const {
  const ZELMOBody from = source ? *source : GetOwningBody(geometry);
  if (from.IsNull()) return target.AddGeoms({geometry});
  // Taking it out and putting it back would cost it its groups and its identifier.
  if (from == target) return GetOwningBody(geometry) == target;

  std::vector<Tag> family;
  if (!GetOffsetFamily(geometry, family)) family = {geometry};
  if (!MoveFamily(*this, family, from, target)) return false;

  if (!deleteEmptySource || !IsEmptyHolder(*this, from)) return true;
  if (!EntityDelete(from.GetTag())) return false;
  if (source) source->SetNull();
  return true;
}

bool SLBUtils::GeomTransform(Tag geometry, Tag transform) const {
  return GeomsTransform({geometry}, transform);
}

bool SLBUtils::GeomsTransform(const std::vector<Tag>& geoms, Tag transform) const {
  if (!Ok(SLB_GEOM_transform_2(geoms, transform, {SLB_GEOM_transform_in_place_c}, nullptr))) {
    return false;
  }
  for (Tag geometry : geoms) {
    if (IsCurve(geometry)) GetState().TransformLabelledData(geometry, transform);
  }
  return true;
}

bool SLBUtils::GeomsTransformToCopies(const std::vector<Tag>& geoms, Tag transform,
                                      std::vector<Tag>& copies) const {
  std::vector<Tag> made(geoms.size());
  if (!Ok(SLB_GEOM_transform_2(geoms, transform, {SLB_GEOM_transform_copy_c}, made.data()))) {
    return false;
  }
  copies = made;
  // The kernel copied the labels as they were.
  SLBUtilsState& state = GetState();
  return std::ranges::all_of(made, [&](Tag copy) {
    if (!state.TransformLabelledData(copy, transform)) return false;
    return !state.HasLabelledData(copy) || MakeMinimumBodyWithGeom(copy).IsNotNull();
  });
}

bool SLBUtils::GeomTransformByMatrix(Tag geometry, const Xform& placement, Tag& copy) const {
  const TemporaryEntity transform(TransfCreateFromXform(placement));
  std::vector<Tag> copies;
  if (!GeomsTransformToCopies({geometry}, transform.GetTag(), copies)) return false;
  copy = copies.front();
  return true;
}

bool SLBUtils::BodyTransform(Tag body, Tag transform, double tolerance,
                             const SLB_BODY_transform_o_s* options, SLB_TOPOL_track_r_s* tracking,
                             SLB_TOPOL_local_r_s* local) const {
  if (!Ok(SLB_BODY_transform_2(body, transform, tolerance,
                               options ? *options : SLB_BODY_transform_o_s(), tracking, local))) {
    return false;
  }
  EntityTransformLabelledData(body, transform);
  return true;
}
