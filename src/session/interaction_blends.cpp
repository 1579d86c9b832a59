// Questions about blends and laminar edges. The model data cache does the recognising.

#include <algorithm>
#include <optional>
#include <ranges>

#include "cache/blend_data_unit.h"
#include "cache/model_data_cache.h"
#include "features/notch_blend_finder.h"
#include "foundation/line_plane_geometry.h"
#include "options/blend_unders.h"
#include "session/interaction_state.h"
#include "session/scoped_model_data_cache.h"
#include "toolkit/identify_blends_options.h"
#include "toolkit/offsets.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using Tags = std::vector<Tag>;

// A plane that a blend rolls on, seen from the blend.
struct PlanarUnder {
  Vec contact;  // A point of the edge that it shares with the blend.
  Vec foot;     // That point brought onto the plane.
  Dir normal;
};

// The edge's end lies off the plane by as much as its tolerance, so the ball's axis is placed from
// its foot: from the end itself the axis would stand off the plane by that much, and a solve that
// holds the blend tangent would move the plane to close the gap.
std::optional<PlanarUnder> ReadPlanarUnder(const SLBUtils& utils, Tag blend, Tag under) {
  if (!utils.IsPlanarFace(under)) return std::nullopt;
  Tags edges;
  if (utils.FaceFindEdgesCommon(blend, under, edges) == 0) return std::nullopt;
  std::vector<Vec> ends;
  utils.EdgeGetEndPoints(edges.front(), ends);
  if (ends.empty()) return std::nullopt;
  PlanarUnder plane{.contact = ends.front()};
  Vec onPlane;
  utils.GetGeometryData(under, {.position = &onPlane, .direction = &plane.normal});
  plane.foot = plane.contact - plane.normal.Dot(plane.contact - onPlane) * plane.normal;
  return plane;
}

// The ball touches both planes, so each has it on the side where the other's contact lies.
void TurnTowards(PlanarUnder& plane, const PlanarUnder& other) {
  if (plane.normal.Dot(other.contact - plane.contact) < 0.0) plane.normal = -plane.normal;
}

// The unders that were made only to recognise notch blends go with their temporary bodies.
void DropTemporaryUnders(BlendChainDataUnit& chains,
                         const TemporaryNotchBlendLabelManager& labels) {
  std::vector<TagPair> temporary;
  for (const BlendDataUnit& blend : chains.GetAllBlendChains() | std::views::join) {
    for (Tag under : blend.GetBlendUnders() | std::views::join) {
      if (labels.Contains(GetOwningBodyTag(under)))
        temporary.emplace_back(blend.GetBlendFace(), under);
    }
  }
  for (const auto& [blend, under] : temporary) chains.RemoveBlendUnder(blend, under);
}

bool IsConstructionUnderOf(Interaction& session, Tag under, Tag blend) {
  if (session.EntityGetParentBody(under) != GetOwningBody(blend)) return false;
  Tags unders;
  session.EntityGetBlendUndersWithMutuallyDependent(blend, unders);
  return std::ranges::count(unders, under) > 0;
}

}  // namespace

// ---- Questions that go to the cache as they are ----

#define ZELMO_CACHE_TEST(Name) \
  bool Interaction::Name(Tag entity) { return ScopedModelDataCache(*this)->Name(entity); }

#define ZELMO_CACHE_QUERY(Name, Input, Output)               \
  bool Interaction::Name(Input input, Output& output) {      \
    return ScopedModelDataCache(*this)->Name(input, output); \
  }

ZELMO_CACHE_TEST(EntityIsBlend)
ZELMO_CACHE_TEST(EntityIsBlendWithMutuallyDependent)
ZELMO_CACHE_TEST(EntityIsBlendLabelledOnly)
ZELMO_CACHE_TEST(EntityIsBlendUnder)
ZELMO_CACHE_TEST(EntityIsBlendUnderLabelledOnly)
ZELMO_CACHE_TEST(EntityIsMutuallyDependentBlendNoChecks)

ZELMO_CACHE_QUERY(EntityIsBlend, const Tags&, Tags)
ZELMO_CACHE_QUERY(EntityIsBlendWithMutuallyDependent, const Tags&, Tags)
ZELMO_CACHE_QUERY(EntityGetBlendRadius, Tag, double)
ZELMO_CACHE_QUERY(EntityGetBlendRadiusWithMutuallyDependent, Tag, double)
ZELMO_CACHE_QUERY(EntityGetBlendUnders, Tag, Tags)
ZELMO_CACHE_QUERY(EntityGetBlendUnders, Tag, TagLists)
ZELMO_CACHE_QUERY(EntityGetBlendUndersWithMutuallyDependent, Tag, Tags)
ZELMO_CACHE_QUERY(EntityGetBlendUndersWithMutuallyDependent, Tag, TagLists)
ZELMO_CACHE_QUERY(EntityGetBlendExcChain, Tag, Tags)
ZELMO_CACHE_QUERY(EntityGetBlendExcChainWithMutuallyDependent, Tag, Tags)
ZELMO_CACHE_QUERY(EntityGetBlendExcChainWithMutuallyDependent, const Tags&, Tags)
ZELMO_CACHE_QUERY(EntityGetBlendIncChain, Tag, Tags)
ZELMO_CACHE_QUERY(EntityGetBlendIncChainWithMutuallyDependent, Tag, Tags)
ZELMO_CACHE_QUERY(EntityGetDependentBlends, Tag, Tags)
ZELMO_CACHE_QUERY(EntityGetDependentBlends, const Tags&, Tags)
ZELMO_CACHE_QUERY(EntityGetDependentBlendsWithMutuallyDependent, Tag, Tags)
ZELMO_CACHE_QUERY(EntityGetDependentBlendsWithMutuallyDependent, const Tags&, Tags)
ZELMO_CACHE_QUERY(EntityGetMutuallyDependentBlends, Tag, Tags)
ZELMO_CACHE_QUERY(EntityGetMutuallyDependentBlendsNoChecks, Tag, Tags)
ZELMO_CACHE_QUERY(EntityGetLaminarEdgeControls, Tag, std::vector<LaminarEdgeControlDataUnit>)

bool Interaction::EntityHasLaminarEdgeControl(Tag entity) {
  // Every new reference to an edge or a vertex asks this, and an edge needs no recognising.
  if (!state_->currentCache && state_->utils.IsEdge(entity)) {
    ToolkitArrayRecord controls;
    return ToolkitEntityAskEdgeOffsets(GetVersion(), entity, controls) && !controls.offsets.empty();
  }
  return ScopedModelDataCache(*this)->EntityHasLaminarEdgeControl(entity);
}

// ---- Identifying ----

GYXIdentifyBlendsOptions Interaction::GetDefaultFaceIdentifyBlendsOptions() const {
  return {.version = GetVersion(),
          .tolerance = GetModellingTolerance(),
          .includeMutuallyDependentBlends = GetIncludeMutuallyDependentBlends(),
          .useRadiusRatioForMutualDependency = true};
}

int Interaction::FaceIdentifyBlendsForAPI(const GYXIdentifyBlendsOptions* options,
                                          const Tags& faces, BlendIdentifyType type,
                                          BlendChainDataUnit* chain, Tags* blends,
                                          ResultType* result) {
  const GYXIdentifyBlendsOptions used = options ? *options : GetDefaultFaceIdentifyBlendsOptions();
  std::optional<TemporaryNotchBlendLabelManager> labels;  // Must outlive the cache.
  const ScopedModelDataCache cache(*this);
  if (cache.IsTemporary() && used.recognitionMethod == BlendRecognitionMethodInferConsumedUnders) {
    cache->SetTemporaryNotchBlendLabelManager(&labels.emplace(this));
  }
  const int count = cache->FaceIdentifyBlends(used, faces, type, chain, blends, nullptr, result);
  if (labels && chain) DropTemporaryUnders(*chain, *labels);
  return count;
}

bool Interaction::FaceGetBSurfaceBlendAxis(Tag face, Vec* axisPoint, Dir* axisDirection,
                                           double* radius) {
  const SLBUtils& utils = state_->utils;
  if (!utils.IsFace(face) || utils.GetGeometricClass(face) != EntityClass::kBSurface) return false;
  const ScopedModelDataCache cache(*this);
  Tags unders;
  if (!cache->EntityGetBlendUnders(face, unders) || unders.size() != 2) return false;
  std::optional<PlanarUnder> a = ReadPlanarUnder(utils, face, unders[0]);
  std::optional<PlanarUnder> b = ReadPlanarUnder(utils, face, unders[1]);
  if (!a || !b) return false;
  TurnTowards(*a, *b);
  TurnTowards(*b, *a);

  double ballRadius = 0.0;
  cache->EntityGetBlendRadius(face, ballRadius);
  Vec point;
  Dir direction;
  if (!IntersectPlanes(a->foot + ballRadius * a->normal, a->normal,
                       b->foot + ballRadius * b->normal, b->normal, &point, &direction)) {
    return false;
  }
  if (axisPoint && axisDirection && radius) {
    *axisPoint = point;
    *axisDirection = direction;
    *radius = ballRadius;
  }
  return true;
}

// ---- Notch blends ----

void Interaction::FindNotchBlends(const Tags& faces, Tags& notchBlends,
                                  std::vector<BlendDataUnit>& blendData) {
  notchBlends.clear();
  NotchBlendFinder finder(this);
  for (Tag face : faces) {
    BlendDataUnit data;
    if (!finder.FaceIsNotchBlend(face, &data)) continue;
    notchBlends.push_back(face);
    blendData.push_back(std::move(data));
  }
}

bool Interaction::AreFacesNotchBlendAndConstructionUnder(Tag first, Tag second, Tag* notchFace) {
  const ZELMOBody firstBody = GetOwningBody(first);
  const ZELMOBody secondBody = GetOwningBody(second);
  Tag notch = kNullTag;
  if (firstBody.IsNotNull() && secondBody.IsNotNull() && firstBody != secondBody) {
    if (secondBody.IsSheet() && IsConstructionUnderOf(*this, second, first)) {
      notch = first;
    } else if (firstBody.IsSheet() && IsConstructionUnderOf(*this, first, second)) {
      notch = second;
    }
  }
  if (notchFace) *notchFace = notch;
  return notch != kNullTag;
}

bool Interaction::IsTemporaryNotchBlendFace(Tag face) const {
  return state_->update && state_->update->IsTemporaryNotchBlendLabel(face);
}

}  // namespace ZELMOUNIT017
