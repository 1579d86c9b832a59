// The label of an offset curve, the group that ties it to its base, and the points that define it.

#include <algorithm>
#include <cmath>

#include "corvane/evaluation.h"
#include "corvane/group.h"
#include "kernel/kernel_calls.h"
#include "kernel/label_fields.h"
#include "kernel/slb_utils.h"
#include "kernel/slb_utils_state.h"

using namespace ZELMOUNIT017;
using namespace ZELMOUNIT017::kernel_calls;

namespace {

// The places of the two flags among the label's integers.
constexpr int kSideIndex = 0;
constexpr int kFixedIndex = 1;

constexpr int kRightSide = 1;
// The chord length for sampling is the curve's length divided by this, so a curve of length 100 is
// sampled with chords of 5.
constexpr double kSamplesPerCurve = 20.0;

// Any value but zero reads as 1. A label without flags therefore gives side 1, which is
// kRightSide, and fixed as true.
bool ReadFlag(const SLBUtils& utils, Tag attrib, int index) {
  int flag = 1;  // What a missing flag reads as.
  utils.AttribGetNthInt(attrib, kLabelIntegersField, index, flag);
  return flag != 0;
}

// The offset groups in which the curve has that label.
std::vector<Tag> GroupsOf(const SLBUtils& utils, Tag curve, int label) {
  std::vector<Tag> groups = AskList(SLB_ENTITY_ask_owning_groups, curve);
  // The member's label tells its part in the group: with kFirstMemberLabel these are the groups in
  // which the curve is the base, and with kSecondMemberLabel those in which it is the offset.
  std::erase_if(groups, [&](Tag group) {
    return !utils.EntityGetOffsetCurveGroupAttrib(group) ||
           utils.GroupGetEntityLabel(group, curve) != label;
  });
  return groups;
}

// Gives the null tag when the curve is the only member left.
Tag OtherMember(Tag group, Tag curve) {
  for (Tag member : AskList(SLB_GROUP_ask_entities, group)) {
    if (member != curve) return member;
  }
  return kNullTag;
}

// An edge may run across the start of a periodic curve, but a fit takes each parameter only once.
double WithinPeriod(double parameter, const SLB_interval_s& period) {
  const double length = period.high - period.low;
  // Rounding down also handles values below the start. With the period [0, 2 pi], 7 becomes about
  // 0.7168 and -1 becomes 5.2832, while the end of the period maps to its start.
  return parameter - length * std::floor((parameter - period.low) / length);
}

// The member is a reference into the caller's record. It is overwritten last, since the old tag is
// needed for the removal, and the record then matches the group.
void ReplaceMember(const SLBUtils& utils, Tag group, Tag& member, Tag replacement, int label) {
  utils.GroupRemoveEntities(group, {member});
  utils.GroupAddEntities(group, {replacement});
  // Without its label GroupsOf would not find the group from the new member.
  SLB_GROUP_set_entity_label(group, replacement, label);
  member = replacement;
}

}  // namespace

// ---- The label

void SLBUtilsState::SetOffsetCurveData(Tag curve, double distance, int side, bool fixed) {
  const Tag attrib = FindOrCreateAttrib(curve, Label::kOffsetCurve);
  utils_.AttribSetDoubles(attrib, kLabelDoublesField, {distance});
  // The order must match kSideIndex and kFixedIndex, by which GetOffsetCurveData reads the flags
  // back.
  utils_.AttribSetInts(attrib, kLabelIntegersField, {side, fixed});
}

// The distance decides the result: without one there is no offset data, while missing flags fall
// back on the default in ReadFlag.
bool SLBUtilsState::GetOffsetCurveData(Tag curve, double* distance, int* side, bool* fixed) {
  const Tag attrib = GetOffsetCurveDataAttrib(curve);
  std::vector<double> doubles;
  if (attrib == kNullTag || !utils_.AttribGetDoubles(attrib, kLabelDoublesField, doubles) ||
      doubles.empty()) {
    return false;
  }
  Write(distance, doubles.front());
  Write(side, ReadFlag(utils_, attrib, kSideIndex));
  Write(fixed, ReadFlag(utils_, attrib, kFixedIndex));
  return true;
}

bool SLBUtilsState::GetOffsetCurveBase(Tag curve, Tag* base, double* distance, int* side,
                                       bool* fixed) {
  // True means that the curve has offset data. Whether a group with a base was found does not
  // affect the result.
  if (!GetOffsetCurveData(curve, distance, side, fixed)) return false;
  if (base) {
    OffsetCurveGroupMembers members;
    GetOffsetCurveGroupMembers(curve, members);
    *base = members.base;
  }
  return true;
}

// ---- The group

bool SLBUtilsState::MakeOffsetCurveGroup(Tag base, Tag offset) {
  const Tag owner = utils_.EntityGetOwner(base);
  // The group is created in the owner of both curves, so curves with different owners cannot be
  // tied.
  if (owner != utils_.EntityGetOwner(offset)) return false;
  const Tag group = utils_.GroupCreateWithLabels(owner, {base, offset},
                                                 {{kFirstMemberLabel, 1}, {kSecondMemberLabel, 1}});
  if (group == kNullTag) return false;
  FindOrCreateAttrib(group, Label::kOffsetCurveGroup);
  // These labels give the two curves their parts. GroupsOf relies on them to tell the base from
  // the offset.
  return Ok(SLB_GROUP_set_entity_label(group, base, kFirstMemberLabel)) &&
         Ok(SLB_GROUP_set_entity_label(group, offset, kSecondMemberLabel));
}

bool SLBUtilsState::GetOffsetCurveGroupMembers(Tag entity, OffsetCurveGroupMembers& members) {
  // The entity must itself be an offset curve. For a base the answer is false, and
  // GetOffsetGroupPartners is the way to its offsets.
  if (!GetOffsetCurveDataAttrib(entity)) return false;
  // Of several, the newest holds.
  bool found = false;
  // The loop runs on past the first match, so the members come from the last group that still has
  // a second curve.
  for (Tag group : GroupsOf(utils_, entity, kSecondMemberLabel)) {
    if (const Tag base = OtherMember(group, entity)) {
      members = {.base = base, .offset = entity, .group = group};
      found = true;
    }
  }
  return found;
}

// Adds to the list without clearing it. With a null pointer the call only tells whether the entity
// is the base of some offset group.
bool SLBUtilsState::GetOffsetGroupPartners(Tag entity, std::vector<Tag>* offsets) {
  const std::vector<Tag> groups = GroupsOf(utils_, entity, kFirstMemberLabel);
  for (Tag group : groups) {
    const Tag offset = offsets ? OtherMember(group, entity) : kNullTag;
    if (offset != kNullTag) offsets->push_back(offset);
  }
  return !groups.empty();
}

void SLBUtilsState::DissolveOffsetCurveGroups(Tag entity) {
  // Only groups in which the entity is the offset are deleted. Those in which it is the base of
  // other curves stay.
  utils_.EntitiesDelete(GroupsOf(utils_, entity, kSecondMemberLabel));
}

void SLBUtilsState::ReplaceOffsetCurveGroupBase(OffsetCurveGroupMembers& members, Tag newBase) {
  ReplaceMember(utils_, members.group, members.base, newBase, kFirstMemberLabel);
}

void SLBUtilsState::ReplaceOffsetCurveGroupOffset(OffsetCurveGroupMembers& members, Tag newOffset) {
  ReplaceMember(utils_, members.group, members.offset, newOffset, kSecondMemberLabel);
}

bool SLBUtilsState::RestoreOffsetCurveGroups(const std::vector<Tag>& oldEntities,
                                             const std::vector<Tag>& newEntities,
                                             const std::vector<OffsetCurveGroupMembers>& groups) {
  // The lists are matched by position: oldEntities[i] has become newEntities[i]. Further new
  // entities are ignored, but too few would leave old ones without a partner.
  if (newEntities.size() < oldEntities.size()) return false;
  std::map<Tag, Tag> newCurveOf;
  for (int i = 0; i < Count(oldEntities); ++i) {
    // The map leads to the geometry of the new entity, because it is curves that the groups tie
    // together.
    newCurveOf[oldEntities[i]] = utils_.GetGeometry(newEntities[i]);
  }
  // Stops at the first group that cannot be made. Those made before it remain.
  return std::ranges::all_of(groups, [&](const OffsetCurveGroupMembers& group) {
    return MakeOffsetCurveGroup(newCurveOf[group.base], newCurveOf[group.offset]);
  });
}

// ---- The points

void SLBUtilsState::OffsetPointAtParameter(Tag curve, double distance, int side, double parameter,
                                           Vec& point) {
  Vec position, tangent;
  // If the evaluation fails, the point keeps the value that the caller gave it.
  if (!utils_.CurveEvalWithCurvature(curve, parameter, &position, &tangent)) return;
  // Offsets lie in the xy plane. For a tangent along x, the cross product points to -y on the
  // right side and to +y on the other, so a distance of 2 from the origin gives (0, -2, 0) on the
  // right.
  const Vec up(0.0, 0.0, side == kRightSide ? -1.0 : 1.0);
  point = position + distance * Dir(up.Cross(tangent));
}

bool SLBUtilsState::SampleCurvePoints(Tag curve, double distance, int side,
                                      const std::vector<double>* extraParameters,
                                      std::vector<Vec>& points, std::vector<double>& parameters) {
  SLB_interval_s interval;
  utils_.CurveGetInterval(curve, interval);
  // A circle of radius zero is measured as the kernel holds it, which spaces its samples evenly.
  double length = 0.0;
  SLB_CURVE_find_length(curve, interval, &length);

  // The start is named because the samples of a labelled ellipse begin a quarter turn on.
  parameters = {interval.low};
  // These positions are not used further. The call is made for its parameters, from which the
  // offset points are evaluated below.
  std::vector<Vec> onCurve;
  utils_.CurveOutputVectors(curve, {.chordLength = length / kSamplesPerCurve}, &interval, onCurve,
                            &parameters);
  if (extraParameters) {
    const bool periodic = utils_.CurveIsPeriodic(curve);
    for (double extra : *extraParameters) {
      parameters.push_back(periodic ? WithinPeriod(extra, interval) : extra);
    }
  }
  // Sorting has to come first, as std::unique compares only neighbours. An extra parameter that
  // falls on a sample would otherwise give the same point twice.
  std::ranges::sort(parameters);
  parameters.erase(std::unique(parameters.begin(), parameters.end(), IsLinearEqual),
                   parameters.end());

  points.clear();
  for (double parameter : parameters) {
    // The point is filled in place, so points[i] belongs to parameters[i].
    OffsetPointAtParameter(curve, distance, side, parameter, points.emplace_back());
  }
  // A closed curve ends where it began. The repeated point goes together with its parameter, so
  // that both lists keep the same length.
  if (points.front().IsCoincident(points.back())) {
    points.pop_back();
    parameters.pop_back();
  }
  return true;
}
