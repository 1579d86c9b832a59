/*
 * Sifts reported blend chains record by record and rebuilds them from what is accepted. One
 * BlendJudge serves a whole call. It lets a labelled blend through at once, then runs the simple
 * checks, and compares mutual dependency last, if the request wants it. What is left of a chain is
 * then looked up among the notch chains, and a match is labelled in the model before the next
 * chain is judged. The class keeps no verdicts of its own, since lasting facts live in the
 * ModelDataCache.
 */
#include "cache/blend_judge.h"

#include <algorithm>
#include <cmath>
#include <ranges>

#include "cache/model_data_cache.h"
#include "cache/tag_lists.h"
#include "features/slotdog.h"
#include "foundation/feature_properties.h"
#include "foundation/line_plane_geometry.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "options/blend_unders.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

using namespace tag_lists;
using Chain = BlendChainDataUnit::Chain;

// A cylinder, a torus or a circle.
struct Round {
  EntityClass kind = EntityClass::kNone;
  Vec centre;
  Dir axis;
  double radius = 0.0;
  // Read for a torus only, where it is the radius of the tube.
  double minorRadius = 0.0;

  Round(const SLBUtils& utils, Tag entity) {
    kind = utils.GetGeometryData(
        entity,
        {.position = &centre, .direction = &axis, .radius = &radius, .minorRadius = &minorRadius});
  }

  // Other classes, such as a plane, have no round section to compare, so callers must test this
  // before they use the radii.
  bool IsValid() const {
    return IsTorus() || kind == EntityClass::kCylinder || kind == EntityClass::kCircle;
  }
  bool IsTorus() const { return kind == EntityClass::kTorus; }
  // A torus with radius 50 and minor radius 3 rounds an edge just as a cylinder of radius 3 does,
  // so both give 3 here.
  double SectionRadius() const { return IsTorus() ? minorRadius : radius; }
};

// Looks at both shapes in one section, as two circles. The under lies within when the distance
// between the centres is no more than the difference of the radii. With a blend radius of 5 and an
// under of 3 the margin is 2, so axes 1.5 apart pass and axes 2.5 apart do not. Equal circles on
// one axis count as within.
bool SectionLiesWithin(const Round& under, const Round& blend, double blendRadius) {
  const double margin = blendRadius - under.SectionRadius();
  if (under.kind != blend.kind || !IsLinearNonNegative(margin) ||
      !blend.axis.IsParallel(under.axis)) {
    return false;
  }
  // Tori need a common axis line, though their centres may differ along it. Only then do both
  // tubes show up as circles in one half plane through the axis.
  if (blend.IsTorus() && !AreLinesCoincident(blend.centre, blend.axis, under.centre, under.axis)) {
    return false;
  }
  // On a common axis, the centres of the tubes differ by the major radii across the axis and by
  // the torus centres along it. Radii of 20 and 17 with centres 4 apart give hypot(3, 4) = 5.
  const double betweenSections =
      blend.IsTorus()
          ? std::hypot(blend.radius - under.radius, blend.centre.DistanceTo(under.centre))
          : DistanceBetweenLines(blend.centre, blend.axis, under.centre, under.axis);
  return IsLinearNonNegative(margin - betweenSections);
}

// Holds references to the cache and to the options inside the request, so both must outlive it.
// The cache must have an interaction, because the constructor dereferences it.
class BlendJudge {
 public:
  BlendJudge(ModelDataCache& cache, const BlendRequest& request)
      : cache_(cache),
        interaction_(*cache.GetInteraction()),
        utils_(cache.GetSLBUtils()),
        options_(request.options),
        checkMutualDependency_(request.checkMutualDependency) {}

  bool Accepts(const BlendDataUnit& blend) {
    const Tags group = CoincidentGroupOf(blend.GetBlendFace());
    // A label on any coincident face speaks for the whole group and skips all checks below, even
    // that for declared non-blends.
    if (std::ranges::any_of(group,
                            [&](Tag face) { return cache_.EntityIsBlendLabelledOnly(face); })) {
      return true;
    }
    return PassesSimpleChecks(blend) &&
           (!checkMutualDependency_ || PassesMutualDependencyCheck(blend, group));
  }

 private:
  Tags CoincidentGroupOf(Tag face) {
    Tags group;
    cache_.FaceGetCoiControlFaces(face, group);
    // The group holds the face itself whatever the cache lists, so it is never empty and later
    // tests need not treat the face apart.
    if (!Holds(group, face)) group.push_back(face);
    return group;
  }

  // ---- The simple checks ----

  bool PassesSimpleChecks(const BlendDataUnit& blend) {
    const ScopedTimer timer(cache_.GetInfoCollector(), InfoCollectorType::kSimpleChecks);
    const Tag face = blend.GetBlendFace();
    // The order matters: the first test keeps tags that are neither face nor edge from the others,
    // and each refusal spares the tests after it.
    return cache_.IsFaceOrEdge(face) && !IsKnownNonBlend(face) && !IsHeldByFeature(blend) &&
           !IsInSlotdog(face) && PassesSameClassUnderCheck(blend);
  }

  bool IsKnownNonBlend(Tag face) {
    // Stored facts count only if the options allow the blend data cache. The declared non-blends
    // are a separate source with an option of its own.
    return (ModelDataCache::CanUseBlendDataCache(options_) &&
            cache_.GetBlendDataObject(face)->IsKnownNonBlend()) ||
           (options_.honourKnownNonBlendFaces && cache_.IsDeclaredNonBlend(face));
  }

  bool IsHeldByFeature(const BlendDataUnit& blend) {
    const auto cannotVary = [&](Tag face) {
      return cache_.TopolHasNonVariationalComplexFeature(face);
    };
    // Only the inside of a rigid feature refuses a blend here. One on its boundary goes on, and
    // may be admitted later by IsBoundarySheetMetalRPFBlend.
    return cache_.FaceGetRPFFaceType(blend.GetBlendFace()) == RPFFaceType::kInterior ||
           cannotVary(blend.GetBlendFace()) ||
           std::ranges::any_of(blend.GetBlendUnders() | std::views::join, cannotVary);
  }

  bool IsInSlotdog(Tag face) {
    std::vector<Slotdog> slotdogs;
    return interaction_.GetUseGeometricSlotdogs() &&
           cache_.FaceFindSlotdogs(&interaction_, face, slotdogs) > 0;
  }

  // ---- Unders that roll back on the blend ----

  bool PassesMutualDependencyCheck(const BlendDataUnit& blend, const Tags& group) {
    const ScopedTimer timer(cache_.GetInfoCollector(), InfoCollectorType::kMutDepCheck);
    const Tag face = blend.GetBlendFace();
    const Tags unders = Flatten(blend.GetBlendUnders());
    // A null under, as a notch blend may have for its consumed side, leaves nothing to compare, so
    // the blend passes.
    if (Holds(unders, kNullTag)) return true;
    // Comes before the options are consulted, so a face that loses to a rival under is refused
    // even when mutually dependent blends are included.
    if (!FaceRadiusIsSmallerThanUnder(face, group, unders)) return false;
    if (options_.includeMutuallyDependentBlends ||
        !cache_.EntityIsMutuallyDependentBlend(
            face, {.skipIdentityCheck = true, .knownUnders = &unders})) {
      return true;
    }
    // From here on the blend is known to be mutually dependent and not wanted as such. Only these
    // two exceptions still admit it.
    return (options_.offsetOperationPending && IsBoundarySheetMetalRPFBlend(face)) ||
           cache_.EntityIsRibbonBlend(face, &options_);
  }

  // Of two faces that roll on each other, only the one with the smaller radius is the blend. But a
  // face that is part of a longer chain is a blend in any case.
  bool FaceRadiusIsSmallerThanUnder(Tag face, const Tags& group, const Tags& unders) {
    InfoCollector& collector = cache_.GetInfoCollector();
    const ScopedTimer timer(collector, InfoCollectorType::kFaceRadiusIsSmallerThanUnder);
    // True also means that there was nothing to compare: the face has no radius, or no under
    // competes with it.
    if (!ModelDataCache::IsRadiusGeometryClass(utils_.GetGeometricClass(face)) ||
        !HasRivalUnder(face, group, unders)) {
      return true;
    }
    const ScopedTimer chainTimer(collector, InfoCollectorType::kChainChecks);
    return cache_.CoiEntitiesAreInBlendIncChainWithoutMutuallyDependent(group);
  }

  // A rival is an under that is no larger than the face, and rolls on its group.
  bool HasRivalUnder(Tag face, const Tags& group, const Tags& unders) {
    const ScopedTimer timer(cache_.GetInfoCollector(), InfoCollectorType::kRadiusChecks);
    const Tags rivals =
        FilterUndersByRadius(face, cache_.CollectBlendUnderCandidates(group, face, &unders));
    // Without candidates the identification below, which looks up the unders of the rivals
    // themselves, is not needed.
    if (rivals.empty()) return false;
    BlendChainDataUnit found;
    cache_.IdentifyBlendsWithMutuallyDependent(rivals, BlendIdentifyTypeWithin, found);
    return std::ranges::any_of(found.GetAllBlendChains() | std::views::join,
                               [&](const BlendDataUnit& rival) { return rival.RollsOnAny(group); });
  }

  // Keeps the unders of the face's own class that are no larger. For a cylinder of radius 4,
  // cylinders of 3 and 4 stay, while one of 6 and any torus go. A face that is not round has no
  // rivals at all.
  Tags FilterUndersByRadius(Tag face, Tags unders) const {
    const Round blend(utils_, face);
    if (!blend.IsValid()) return {};
    std::erase_if(unders, [&](Tag entity) {
      const Round under(utils_, entity);
      return under.kind != blend.kind || IsLinearLess(blend.SectionRadius(), under.SectionRadius());
    });
    return unders;
  }

  // A blend between a layer of sheet metal and a rigid feature that is not to be cut out. It must
  // follow when the sheet's thickness changes.
  bool IsBoundarySheetMetalRPFBlend(Tag face) {
    if (cache_.IsDisabled() || cache_.FaceGetRPFFaceType(face) != RPFFaceType::kBoundary) {
      return false;
    }
    Tags unders;
    cache_.EntityGetBlendUndersWithMutuallyDependent(face, unders);
    return std::ranges::any_of(unders, [&](Tag under) { return cache_.FaceIsLayerFace(under); }) &&
           HasFirstFlag(cache_.TopolGetRigidFeature(face));
  }

  // Read directly, since FeaturePropertiesAttribData may delete attributes as it reads.
  bool HasFirstFlag(Tag feature) {
    if (feature == kNullTag) return false;
    Tags attributes;
    std::vector<int> flags;
    utils_.EntityGetAttribs(feature, interaction_.GetFeaturePropertiesAttDefTag(), attributes);
    // Exactly one attribute must be there; none or several count as no. Of its integers only the
    // first matters, so {1, 0} gives true and {0, 1} false.
    return attributes.size() == 1 &&
           utils_.AttribGetNamedInts(attributes[0], GetFeaturePropertiesIntegerFieldName(),
                                     flags) &&
           !flags.empty() && flags.front() == 1;
  }

  ModelDataCache& cache_;
  Interaction& interaction_;
  const SLBUtils& utils_;
  const GYXIdentifyBlendsOptions& options_;
  bool checkMutualDependency_;
};

// ---- Notch blends ----

BlendDataUnit* FindRecord(Chain& chain, Tag face) {
  // The pointer leads into the chain itself and holds only while the chain is not resized.
  const auto record = std::ranges::find(chain, face, &BlendDataUnit::GetBlendFace);
  return record == chain.end() ? nullptr : &*record;
}

Chain* FindNotchChainForFace(Tag face, std::vector<Chain>& notchChains) {
  for (Chain& chain : notchChains) {
    if (FindRecord(chain, face)) return &chain;
  }
  return nullptr;
}

// Labelling builds the consumed unders, which the accepted records then take over.
bool LabelNotchChain(ModelDataCache& cache, Chain& notches, Chain& accepted) {
  const ScopedTimer timer(cache.GetInfoCollector(),
                          InfoCollectorType::kBuildBlendUndersAndLabelNotches);
  cache.ForgetMutualAnswers();
  // Gets the whole notch chain, including records that the judge refused. The lookups below must
  // follow it, as they read the unders that it fills in.
  if (!cache.GetTemporaryNotchBlendLabelManager()->LabelNotchBlends(notches)) return false;
  // The body's answer is kept once asked, so an earlier no would outlast the new labels if it were
  // not overwritten. The caller guarantees that `accepted` is not empty.
  cache.GetBodyInformation().EntitySetLabelledBlendBody(accepted.front().GetBlendFace(), true);
  for (BlendDataUnit& blend : accepted) {
    cache.SetEntityIsLabelledBlend(blend.GetBlendFace());
    // An accepted record that the notch chain lacks keeps its reported unders, but is marked as
    // labelled all the same.
    if (const BlendDataUnit* notch = FindRecord(notches, blend.GetBlendFace())) {
      blend.SetBlendUnders(notch->GetBlendUnders());
    }
  }
  return true;
}

}  // namespace

bool PassesSameClassUnderCheck(const BlendDataUnit& blend) {
  const SLBUtils utils;
  const Tags unders = Flatten(blend.GetBlendUnders());
  const Round shape(utils, blend.GetBlendFace());
  // Counts faces and not sides: a side of two faces and a side of one make three, and the check
  // passes without a comparison.
  if (!shape.IsValid() || unders.size() != 2) return true;
  return std::ranges::none_of(unders, [&](Tag under) {
    return SectionLiesWithin(Round(utils, under), shape, blend.GetBlendRadius());
  });
}

BlendChainDataUnit IdentifyBlendsProcessResults(ModelDataCache& cache, const BlendRequest& request,
                                                const BlendChainDataUnit& reported,
                                                std::vector<Chain> notchChains) {
  const ScopedTimer timer(cache.GetInfoCollector(),
                          InfoCollectorType::kIdentifyBlendsProcessResults);
  BlendJudge judge(cache, request);
  BlendChainDataUnit chains;
  for (const Chain& chain : reported.GetAllBlendChains()) {
    Chain accepted;
    for (const BlendDataUnit& blend : chain) {
      // A refused record in the middle does not split the chain; its neighbours stay together in
      // their old order.
      if (judge.Accepts(blend)) accepted.push_back(blend);
    }
    // Also protects the calls of front() below and in LabelNotchChain.
    if (accepted.empty()) continue;
    Chain* notches = FindNotchChainForFace(accepted.front().GetBlendFace(), notchChains);
    if (notches && !LabelNotchChain(cache, *notches, accepted)) continue;
    chains.AddBlendChain(std::move(accepted));
  }
  return chains;
}

}  // namespace ZELMOUNIT017
