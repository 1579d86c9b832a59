// Identifying blends without the cached facts: which entities are worth sending to the toolkit,
// the call itself, and the labelled and notch blends that it does not report.

#include <algorithm>

#include "cache/blend_data_unit.h"
#include "cache/blend_judge.h"
#include "cache/model_data_cache.h"
#include "cache/tag_lists.h"
#include "features/feature_finder.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "toolkit/blends.h"

namespace ZELMOUNIT017 {
namespace {

using namespace tag_lists;
using DependentMap = std::map<Tag, Tags>;

// ---- What to send ----

struct Selection {
  // Faces that passed the filter for the request type, or, for an unwidened dependent request with
  // at least one such face, all the requested faces.
  Tags faces;
  Tags edges;
};

// The flag swaps classes instead of only adding them: planes and cones pass only when it is set,
// spun surfaces only when it is not. ToolkitOptionsOf sends the same flag as labelled_chamfers, so
// a change here has to stay in step with what the call is told to look for.
bool IsCandidateClass(EntityClass surface, bool extended) {
  using enum EntityClass;
  if (surface == kPlane || surface == kCone) return extended;
  if (surface == kSpunSurface) return !extended;
  return surface == kCylinder || surface == kSphere || surface == kTorus || surface == kBSurface ||
         surface == kBlendSurface;
}

// Every test has to pass. Layer faces are refused outright here, which
// FaceIsDependentBlendCandidate relies on when it judges the neighbours of a layer face.
bool FaceIsBlendCandidate(ModelDataCache& cache, Tag face, bool extended) {
  return IsCandidateClass(cache.GetSLBUtils().GetGeometricClass(face), extended) &&
         !cache.GetBodyInformation().EntityIsRigidBody(face) && !cache.FaceIsLayerFace(face) &&
         !cache.TopolHasNonVariationalComplexFeature(face) &&
         cache.FaceGetRPFFaceType(face) != RPFFaceType::kInterior;
}

// Whether a blend could roll on the face.
bool FaceIsDependentBlendCandidate(ModelDataCache& cache, Tag face, bool extended) {
  // The surface class is not tested on this path, since a blend can roll on a plane as well as on
  // a cylinder.
  if (cache.GetBodyInformation().EntityIsRigidBody(face) ||
      cache.TopolHasNonVariationalComplexFeature(face)) {
    return false;
  }
  if (!cache.FaceIsLayerFace(face)) return true;
  // A layer face qualifies only through a neighbour that could itself be the blend. Thickness
  // faces are skipped, and neighbouring layer faces fail inside FaceIsBlendCandidate, so a layer
  // face surrounded by those alone is left out.
  std::set<Tag> neighbours;
  cache.GetSLBUtils().FaceGetAdjacentFaceSet(face, neighbours);
  return std::ranges::any_of(neighbours, [&](Tag neighbour) {
    return !cache.FaceIsThicknessFace(neighbour) &&
           FaceIsBlendCandidate(cache, neighbour, extended);
  });
}

Selection SelectFacesToIdentify(ModelDataCache& cache, const BlendRequest& request) {
  const bool forDependents = request.type == BlendIdentifyTypeDependent;
  // Both predicates share one signature, so the choice is made once and the loop stays the same
  // for either kind of request.
  const auto isCandidate = forDependents ? FaceIsDependentBlendCandidate : FaceIsBlendCandidate;
  Selection selection;
  Tags allFaces;
  for (Tag entity : request.entities) {
    const EntityClass entityClass = cache.GetSLBUtils().GetEntityClass(entity);
    if (entityClass == EntityClass::kEdge) selection.edges.push_back(entity);
    // Entities that are neither edges nor faces are dropped without an error.
    if (entityClass != EntityClass::kFace) continue;
    // Rejected faces are remembered too, for the step after the loop. With faces A, B and C of
    // which only B qualifies, an unwidened dependent request sends all three; if none qualifies,
    // the list stays empty and no face call is made.
    allFaces.push_back(entity);
    if (isCandidate(cache, entity, request.options.extendedCandidateClasses)) {
      selection.faces.push_back(entity);
    }
  }
  // The dependents of a set are one question, which leaving a face out would change.
  if (forDependents && !request.widened && !selection.faces.empty()) selection.faces = allFaces;
  return selection;
}

// ---- Labelled blends that the toolkit leaves out of a face's dependents ----

// Those next to the face, other than the ones that continue it.
Tags FindAdjacentLabelledBlends(ModelDataCache& cache, Tag face, const std::set<Tag>& known) {
  Tags neighbours, blends;
  cache.GetSLBUtils().FaceGetAdjacentFaces(face, neighbours);
  std::erase_if(neighbours, [&](Tag neighbour) {
    return known.contains(neighbour) || !cache.EntityIsBlendLabelledOnly(neighbour);
  });
  // Returning here saves fetching the chain when no neighbour is left to compare with it.
  if (neighbours.empty()) return {};

  Tags chain;
  cache.EntityGetBlendExcChain(face, chain);
  // A neighbour in the face's own exclusive chain carries the face on instead of rolling on it, so
  // it is no dependent.
  std::erase_if(neighbours, [&](Tag neighbour) { return Holds(chain, neighbour); });
  AppendMissing(blends, neighbours);
  return blends;
}

// Those next to the known blends, each with the labelled corner spheres at it.
Tags FindLabelledBlendsNextToBlends(ModelDataCache& cache, Tag face, const std::set<Tag>& known) {
  const SLBUtils& utils = cache.GetSLBUtils();
  // Shared by both steps of the walk below, so neither step can return the face itself or a blend
  // that is already known.
  const auto newLabelledNeighbours = [&](Tag of) {
    Tags neighbours;
    utils.FaceGetAdjacentFacesSorted(of, neighbours);
    std::erase_if(neighbours, [&](Tag next) {
      return next == face || known.contains(next) || !cache.EntityIsBlendLabelledOnly(next);
    });
    return neighbours;
  };
  Tags blends;
  // The known set is not extended during the walk, so a blend beside two known blends is pushed
  // twice and the returned list can hold repeats.
  for (Tag knownBlend : known) {
    for (Tag blend : newLabelledNeighbours(knownBlend)) {
      blends.push_back(blend);
      // The walk goes one step further for spheres only. From known blend K with labelled
      // neighbour B, a labelled sphere beside B is taken as well, but a labelled cylinder beside B
      // is not taken by way of B.
      for (Tag corner : newLabelledNeighbours(blend)) {
        if (utils.GetGeometricClass(corner) == EntityClass::kSphere) blends.push_back(corner);
      }
    }
  }
  return blends;
}

// Builds the record from facts the cache holds about the face, in place of data from the toolkit.
// Convexity is set to any because nothing here works it out.
BlendDataUnit DescribeLabelledBlend(ModelDataCache& cache, Tag face) {
  TagLists unders;
  double radius = 0.0;
  cache.EntityGetBlendUnders(face, unders);
  cache.EntityGetBlendRadius(face, radius);

  BlendDataUnit blend;
  blend.SetBlendFace(face);
  blend.SetBlendUnders(unders);
  blend.SetBlendParameterType(BlendParameterTypeFaceOffset);
  blend.SetBlendParameters(radius);
  blend.SetBlendConvexityType(BlendConvexityTypeAny);
  return blend;
}

void AdditionalDependentBlends(ModelDataCache& cache, const Tags& faces, BlendChainDataUnit& chains,
                               DependentMap* labelledDependents) {
  const ScopedTimer timer(cache.GetInfoCollector(), InfoCollectorType::kAdditionalDependentBlends);
  // Taken once, before anything is added, so that each face is compared with the toolkit's result
  // and not with blends found for earlier faces. A labelled blend that depends on both F1 and F2
  // is then listed under both.
  const std::set<Tag> reported = chains.GetAllBlendFaces();
  for (Tag face : faces) {
    if (!cache.GetBodyInformation().EntityIsLabelledBlendBody(face)) continue;
    Tags blends = FindAdjacentLabelledBlends(cache, face, reported);
    // The adjacent blends join the known set so that the second search also starts from them and
    // does not return them again.
    std::set<Tag> known = reported;
    known.insert(blends.begin(), blends.end());
    AppendMissing(blends, FindLabelledBlendsNextToBlends(cache, face, known));

    for (Tag blend : blends) {
      // Reads the chains afresh, unlike the set taken above, so a blend found for several faces is
      // added once.
      if (chains.GetAllBlendFaces().contains(blend)) continue;
      chains.AddBlend(DescribeLabelledBlend(cache, blend));
    }
    // The entry lists all labelled blends found for the face, including those an earlier face
    // already added to the chains. Faces without any get no entry.
    if (labelledDependents && !blends.empty()) (*labelledDependents)[face] = blends;
  }
}

// ---- The call ----

GYX_identify_mode ModeOf(const BlendRequest& request, const Selection& selection) {
  // The mode depends on the faces left after filtering, not on those requested: a widened
  // dependent request for three faces of which one survives uses the plain dependent mode.
  switch (request.type) {
    case BlendIdentifyTypeExclusiveChain:
      return GYX_identify_exclusive_chain_c;
    case BlendIdentifyTypeInclusiveChain:
      return GYX_identify_inclusive_chain_c;
    case BlendIdentifyTypeMaximalChain:
      return GYX_identify_maximal_chain_c;
    case BlendIdentifyTypeDependent:
      // Each face of a widened request is a question of its own, and one may roll on another.
      return request.widened && selection.faces.size() > 1 ? GYX_identify_dependent_within_c
                                                           : GYX_identify_dependent_c;
    default:
      return GYX_identify_within_c;
  }
}

GYX_FACE_identify_blends_o_s ToolkitOptionsOf(const GYXIdentifyBlendsOptions& options) {
  return {.convexity = options.convexity,
          .want_data = true,
          .labelled_chamfers = options.extendedCandidateClasses,
          .labelled_blends = options.identifyLabelledBlends,
          .unlabelled_blends = options.identifyUnlabelledBlends,
          .tolerance = options.tolerance,
          .chain_order = options.chainOrder};
}

// Edges count only when there are no faces.
bool CallIdentifyBlends(ModelDataCache& cache, const BlendRequest& request,
                        const Selection& selection, BlendChainDataUnit& chains,
                        DependentMap* labelledDependents) {
  InfoCollector& collector = cache.GetInfoCollector();
  const ScopedTimer timer(collector, InfoCollectorType::kCallIdentifyBlends);
  const Timer elapsed;
  const GYX_identify_mode mode = ModeOf(request, selection);
  const GYX_FACE_identify_blends_o_s options = ToolkitOptionsOf(request.options);

  GYX_FACE_identify_blends_r_s found;
  // With neither faces nor edges selected no call is made, the error keeps this initial value, and
  // the function reports success.
  GYX_error error{};
  if (!selection.faces.empty()) {
    const ScopedTimer callTimer(collector, InfoCollectorType::kIdentifyBlendsGYXCall);
    error = ToolkitFaceIdentifyBlendsCall(request.options.version, selection.faces, mode, options,
                                          found);
  } else if (!selection.edges.empty()) {
    const ScopedTimer callTimer(collector, InfoCollectorType::kWirebody);
    error = WireBodyIdentifyBlends(selection.edges, mode, options, &found);
  }
  chains.AddGYXBlendChains(found);
  // Labelled dependents are searched only after a successful face call, and after its chains were
  // added, because the search starts from the blends already in them.
  if (!error && !selection.faces.empty() && request.type == BlendIdentifyTypeDependent &&
      request.options.identifyLabelledBlends) {
    AdditionalDependentBlends(cache, selection.faces, chains, labelledDependents);
  }

  // Counts each pass through this function, even one with an empty selection, and the seconds
  // include the labelled search above.
  ++cache.GetCounters().toolkitCalls;
  cache.GetCounters().toolkitSeconds += elapsed.GetElapsedSeconds();
  return !error;
}

FeatureFinder::BlendChains IdentifyNotchBlends(ModelDataCache& cache, BlendIdentifyType type,
                                               Tags faces, const std::set<Tag>& ordinaryBlends) {
  const ScopedTimer timer(cache.GetInfoCollector(), InfoCollectorType::kCallIdentifyNotchBlends);
  // Faces already explained as ordinary blends are not asked about again. The list is taken by
  // value, so the caller's selection stays as it was.
  std::erase_if(faces, [&](Tag face) { return ordinaryBlends.contains(face); });
  FeatureFinder& finder = cache.GetOrMakeFeatureFinder();
  FeatureFinder::BlendChains chains;
  if (type == BlendIdentifyTypeDependent) {
    finder.IdentifyDependentNotchBlendsAndTheirChains(faces, ordinaryBlends, chains);
  } else {
    finder.IdentifyNotchBlendsAndTheirChains(faces, ordinaryBlends, chains);
  }
  return chains;
}

}  // namespace

bool ModelDataCache::IdentifyBlendsNoCachedData(const BlendRequest& request,
                                                BlendChainDataUnit& chains,
                                                std::map<Tag, Tags>* labelledDependents) {
  const Selection selection = SelectFacesToIdentify(*this, request);
  // The toolkit goes first because the notch search needs its blend faces as the ordinary ones. On
  // failure neither the notch search nor the result processing runs.
  if (!CallIdentifyBlends(*this, request, selection, chains, labelledDependents)) return false;

  FeatureFinder::BlendChains notchChains;
  if (notchLabels_) {
    notchChains =
        IdentifyNotchBlends(*this, request.type, selection.faces, chains.GetAllBlendFaces());
    // Has to come before the processing below, which takes the notch chains over by move.
    chains.AddBlendChains(notchChains);
  }
  chains = IdentifyBlendsProcessResults(*this, request, chains, std::move(notchChains));
  return true;
}

// CollectBlendUnderCandidates calls this while it is itself working out a mutual dependency, and
// the request goes out with that check turned off.
bool ModelDataCache::IdentifyBlendsWithMutuallyDependent(const Tags& entities,
                                                         BlendIdentifyType type,
                                                         BlendChainDataUnit& chains) {
  return IdentifyBlendsNoCachedData(
      {.entities = entities,
       .options = WithMutuallyDependent(GetDefaultIdentifyBlendsOptions()),
       .type = type,
       .checkMutualDependency = false},
      chains);
}

bool ModelDataCache::CoiEntitiesAreInBlendIncChainWithoutMutuallyDependent(const Tags& faces) {
  if (faces.empty()) return false;
  // Remembered answers are used only if every face has one; a single unknown face makes the whole
  // group a new question.
  if (std::ranges::all_of(faces, [this](Tag face) { return isInInclusiveChain_.contains(face); })) {
    return isInInclusiveChain_[faces.front()];
  }
  BlendChainDataUnit chains;
  IdentifyBlendsWithMutuallyDependent(faces, BlendIdentifyTypeInclusiveChain, chains);
  // One blend face on its own is not a chain: a result of one face gives false, two give true.
  const bool isInChain = chains.GetAllBlendFaces().size() > 1;
  for (Tag face : faces) isInInclusiveChain_[face] = isInChain;
  if (isInChain) {
    // A positive answer holds for the whole chain, so its other faces are recorded too and later
    // questions about them need no identification.
    for (Tag face : chains.GetAllBlendFaces()) isInInclusiveChain_[face] = true;
  }
  return isInChain;
}

}  // namespace ZELMOUNIT017
