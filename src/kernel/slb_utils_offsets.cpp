// Offset curves, which the kernel does not have: each is a B-curve fitted through offset points,
// labelled with its distance and grouped with its base. Also the kernel's own offset surfaces.

#include "corvane/geometry.h"
#include "kernel/kernel_calls.h"
#include "kernel/kernel_guards.h"
#include "kernel/slb_utils.h"
#include "kernel/slb_utils_state.h"

using namespace ZELMOUNIT017;
using namespace ZELMOUNIT017::kernel_calls;

namespace {

// Prefers the edge when exactly one uses the curve, since that is what callers work with. A curve
// used by no edge or by several is returned as it is, because no single edge could stand for it.
Tag SingleEdgeOrCurve(const SLBUtils& utils, Tag curve) {
  std::vector<Tag> edges;
  return utils.CurveGetEdges(curve, edges) == 1 ? edges.front() : curve;
}

// An offset is grouped with its base, so a base that is free is first given a part.
ZELMOBody FindOrMakeHome(Tag base, ZELMOBody body) {
  // The base's present owner wins over the body passed in, so that argument matters only for a
  // base that no body owns yet.
  if (const ZELMOBody owner = GetOwningBody(base); owner.IsNotNull()) return owner;
  if (body.IsNull()) return MakeMinimumBodyWithGeom(base);
  body.AddGeoms({base});
  return body;
}

Tag FitOffset(const SLBUtils& utils, Tag base, double distance, int side,
              const std::vector<double>* extraParameters) {
  // The interval is taken from the base as given, before it may be replaced by the root below, so
  // the fitted curve covers the range of its immediate base.
  SLB_interval_s interval;
  if (!utils.CurveGetInterval(base, interval)) return kNullTag;

  // An offset of an offset is sampled on the exact curve beneath both.
  Tag root = kNullTag;
  double baseDistance = 0.0;
  int baseSide = 0;
  if (utils.GetGeometricClass(base) == EntityClass::kOffsetCurve &&
      utils.GetOffsetCurveDefinition(base, root, &baseDistance, &baseSide)) {
    base = utils.GetGeometry(root);
    // The distances add on the same side and cancel on opposite sides. Offsetting by 3 from a
    // curve that is itself 2 from the root gives 5 on the same side, or 1 when the base lies on
    // the other side.
    distance += baseSide == side ? baseDistance : -baseDistance;
  }

  std::vector<Vec> points;
  std::vector<double> parameters;
  utils.GetState().SampleCurvePoints(base, distance, side, extraParameters, points, parameters);
  std::map<int, double> pinned;
  // Each point is tied to the parameter it was sampled at. The fitted curve thus shares the base's
  // parameters at those points, which OffsetCurveMatchesDefinition relies on when it compares the
  // two at equal parameters.
  for (int i = 0; i < Count(parameters); ++i) pinned[i] = parameters[i];
  return utils.BCurveCreateSpline(points, utils.CurveIsPeriodic(base), &interval, &pinned);
}

}  // namespace

// ---- Making

Tag SLBUtils::OffsetCurveCreate(Tag base, double distance, int side, const BcurveData* data,
                                ZELMOBody body) const {
  const Tag offset = OffsetCurveBuild(base, distance, side, data, nullptr, body);
  // The label is written only once the grouping has succeeded. The curve is returned either way,
  // so a valid tag alone does not prove that it is labelled as an offset.
  if (offset != kNullTag && MakeOffsetCurveGroup(base, offset)) {
    // A curve made from supplied B-curve data is marked as fixed, and
    // OffsetCurveRebuildForInterval will then leave it alone.
    SetOffsetCurveData(offset, distance, side, data != nullptr);
  }
  return offset;
}

// Makes the curve and puts it in a body, but neither labels nor groups it. OffsetCurveCreate does
// that afterwards, and other callers have to do it themselves.
Tag SLBUtils::OffsetCurveBuild(Tag base, double distance, int side, const BcurveData* data,
                               const std::vector<double>* extraParameters, ZELMOBody body) const {
  // Taken before anything is made, so that it covers both a new home body and the curve.
  const CurrentPartitionGuard guard(body.GetPartition());
  const ZELMOBody home = FindOrMakeHome(base, body);
  // With supplied data the distance, side and extra parameters play no part in the shape.
  if (data) return BCurveCreate(*data, home);
  const Tag offset = FitOffset(*this, base, distance, side, extraParameters);
  if (offset != kNullTag) home.AddGeoms({offset});
  return offset;
}

// Refits an offset curve when it strays from its definition at either end of a new interval. A
// null tag covers several cases: not an offset, fixed, no base, already matching at both ends, or
// a failed fit. The result is a separate, unlabelled curve, and the old one stays in place.
Tag SLBUtils::OffsetCurveRebuildForInterval(Tag entity, const SLB_interval_s& interval) const {
  const Tag curve = GetGeometry(entity);
  Tag base = kNullTag;
  double distance = 0.0;
  int side = 0;
  bool fixed = false;
  if (!GetOffsetCurveData(curve, &base, &distance, &side, &fixed) || fixed || base == kNullTag) {
    return kNullTag;
  }
  if (OffsetCurveMatchesDefinition(curve, interval.low) &&
      OffsetCurveMatchesDefinition(curve, interval.high)) {
    return kNullTag;
  }
  // Both ends are passed as extra sample parameters, so that the new fit is tied to the exact
  // offset where the old one was tested.
  const std::vector<double> ends = {interval.low, interval.high};
  return OffsetCurveBuild(base, distance, side, nullptr, &ends);
}

// ---- Reading

bool SLBUtils::OffsetCurveMatchesDefinition(Tag curve, double parameter) const {
  Tag base = kNullTag;
  double distance = 0.0;
  int side = 0;
  Vec expected, actual;
  if (!GetOffsetCurveDefinition(curve, base, &distance, &side)) return false;
  GetState().OffsetPointAtParameter(GetGeometry(base), distance, side, parameter, expected);
  // Only position is compared, at one parameter. A curve that matches at both ends may still
  // deviate between them.
  return CurveEvalWithCurvature(curve, parameter, &actual) && actual.IsCoincident(expected);
}

bool SLBUtils::HasOffsetCurveData(Tag entity) const {
  const Tag curve = GetGeometry(entity);
  return GetClassToken(curve) == SLB_CLASS_bcurve && GetState().GetOffsetCurveDataAttrib(curve);
}

bool SLBUtils::GetOffsetCurveData(Tag entity, Tag* baseCurve, double* distance, int* side,
                                  bool* fixed) const {
  const Tag curve = GetGeometry(entity);
  return GetEntityClass(curve) == EntityClass::kOffsetCurve &&
         GetState().GetOffsetCurveBase(curve, baseCurve, distance, side, fixed);
}

bool SLBUtils::GetOffsetCurveBase(Tag entity, Tag& base) const {
  Tag baseCurve = kNullTag;
  if (!GetOffsetCurveData(entity, &baseCurve)) return false;
  base = SingleEdgeOrCurve(*this, baseCurve);
  return true;
}

// Follows the chain of bases down to a curve that is not an offset and sums the distances, signed
// relative to this curve's own side. A curve 3 from a base that is 2 from the root on the opposite
// side reports 1. The total can be negative: 1 from a base that is 3 away on the other side gives
// -2. The side reported is still the curve's own.
bool SLBUtils::GetOffsetCurveDefinition(Tag entity, Tag& base, double* distance, int* side) const {
  base = kNullTag;
  Tag curve = kNullTag;
  double total = 0.0;
  int ownSide = 0;
  if (!GetOffsetCurveData(entity, &curve, &total, &ownSide)) return false;

  // A damaged part could link its offsets in a ring, which has no base.
  std::set<Tag> visited;
  Tag next = kNullTag;
  double step = 0.0;
  int stepSide = 0;
  while (GetOffsetCurveData(curve, &next, &step, &stepSide)) {
    // A curve met a second time means a ring, so the walk ends with false and the base stays null.
    if (!visited.insert(curve).second) return false;
    total += stepSide == ownSide ? step : -step;
    curve = next;
  }
  base = SingleEdgeOrCurve(*this, curve);
  Write(distance, total);
  Write(side, ownSide);
  return base != kNullTag;
}

bool SLBUtils::GetOffsetGroupEntities(Tag entity, std::vector<Tag>* offsets) const {
  std::vector<Tag> curves;
  if (!GetState().GetOffsetGroupPartners(GetGeometry(entity), &curves)) return false;
  // Each partner is shown as its edge where it has just one, matching what
  // GetOffsetCurveDefinition returns for the root.
  for (Tag& curve : curves) curve = SingleEdgeOrCurve(*this, curve);
  Append(offsets, curves);
  return true;
}

// Lists the root first, then everything offset from it directly or through other offsets. An
// entity that is neither an offset nor grouped with one gives an empty list and false.
bool SLBUtils::GetOffsetFamily(Tag entity, std::vector<Tag>& family) const {
  family.clear();
  if (Tag root = kNullTag; GetOffsetCurveDefinition(entity, root)) {
    family.push_back(root);
  } else if (!HasOffsetCurveData(entity) && GetOffsetGroupEntities(entity, nullptr)) {
    family.push_back(entity);
  }
  std::set<Tag> listed(family.begin(), family.end());
  // The list serves as its own queue: entries appended in the loop are visited later. It is walked
  // by index because push_back may move the elements and would invalidate iterators.
  for (std::size_t next = 0; next < family.size(); ++next) {
    std::vector<Tag> offsets;
    GetOffsetGroupEntities(family[next], &offsets);
    for (Tag offset : offsets) {
      // Groups link both ways, so without this check a base and its offset would keep adding each
      // other.
      if (listed.insert(offset).second) family.push_back(offset);
    }
  }
  return !family.empty();
}

// Tries both orders, as the caller need not know which is the offset. Only the immediate base
// counts: an offset of an offset is not matched with the root.
bool SLBUtils::IsOffsetCurveOf(Tag first, Tag second, double& distance, int& side) const {
  for (const auto& [offset, other] : {TagPair(first, second), TagPair(second, first)}) {
    Tag base = kNullTag;
    if (GetOffsetCurveData(offset, &base) && base == GetGeometry(other) &&
        IsOffsetBaseCurveClass(GetGeometricClass(other))) {
      return GetOffsetCurveData(offset, nullptr, &distance, &side);
    }
  }
  return false;
}

void SLBUtils::GetOffsetCurveDataAttribs(int version, ZELMOBody body,
                                         std::vector<Tag>& attribs) const {
  body.GetAllAttribs(version, GetState().FindOrCreateOffsetCurveDataAttDef(), attribs);
}

void SLBUtils::GetOffsetCurveGroupAttribs(int version, ZELMOBody body,
                                          std::vector<Tag>& attribs) const {
  body.GetAllAttribs(version, GetState().FindOrCreateOffsetCurveGroupAttDef(), attribs);
}

// ---- Labels and groups

void SLBUtils::RemoveOffsetCurveData(Tag curve) const {
  // The label and the group are separate records, and both have to go for the curve to be an
  // ordinary B-curve again.
  GetState().RemoveLabelledData(curve);
  DissolveOffsetCurveGroups(curve);
}

void SLBUtils::SetOffsetCurveData(Tag curve, double distance, int side, bool fixed) const {
  GetState().SetOffsetCurveData(curve, distance, side, fixed);
}

bool SLBUtils::MakeOffsetCurveGroup(Tag base, Tag offset) const {
  return GetState().MakeOffsetCurveGroup(base, offset);
}

bool SLBUtils::GetOffsetCurveGroupMembers(Tag curve, OffsetCurveGroupMembers& members) const {
  return GetState().GetOffsetCurveGroupMembers(curve, members);
}

Tag SLBUtils::EntityGetOffsetCurveGroupAttrib(Tag entity) const {
  return GetState().GetOffsetCurveGroupAttrib(entity);
}

void SLBUtils::DissolveOffsetCurveGroups(Tag curve) const {
  GetState().DissolveOffsetCurveGroups(curve);
}

void SLBUtils::ReplaceOffsetCurveGroupBase(OffsetCurveGroupMembers& members, Tag newBase) const {
  GetState().ReplaceOffsetCurveGroupBase(members, newBase);
}

void SLBUtils::ReplaceOffsetCurveGroupOffset(OffsetCurveGroupMembers& members,
                                             Tag newOffset) const {
  GetState().ReplaceOffsetCurveGroupOffset(members, newOffset);
}

// ---- Offset surfaces

Tag SLBUtils::OffsetSurfAskOrCreate(Tag entity, double distance) const {
  SLB_OFFSET_sf_s form{.surface = GetGeometry(entity)};
  // An offset surface is read first, so the new one is built on the surface beneath it and not
  // stacked on top. Adding 3 to an existing offset of 2 creates one offset of 5. Any other surface
  // serves as the base itself.
  if (GetClassToken(form.surface) == SLB_CLASS_offset && !Ok(SLB_OFFSET_ask(form.surface, &form))) {
    return kNullTag;
  }
  form.distance += distance;
  return Create(SLB_OFFSET_create, form);
}

bool SLBUtils::OffsetGetBase(Tag offsetSurface, Tag& base, double* distance) const {
  SLB_OFFSET_sf_s form;
  if (!Ok(SLB_OFFSET_ask(offsetSurface, &form))) return false;
  base = form.surface;
  Write(distance, form.distance);
  return true;
}
