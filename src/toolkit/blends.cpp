// Identifying blends through the toolkit, and deciding which of those it reports to accept.

#include "toolkit/blends.h"

#include <set>

#include "kernel/slb_utils.h"
#include "toolkit/features.h"
#include "toolkit/offsets.h"
#include "toolkit/plates.h"
#include "toolkit/wrapper_support.h"

namespace ZELMOUNIT017 {
namespace {

using namespace wrapping;

Tags CoincidentOrSelf(int version, Tag face) {
  Tags faces;
  ToolkitFaceAskCoincident(version, face, &faces);
  return faces.empty() ? Tags{face} : faces;
}

bool IsCylinderOrTorus(Tag face) {
  const EntityClass type = GeometryClassOf(face);
  return type == EntityClass::kCylinder || type == EntityClass::kTorus;
}

// Options that skip the search for mutual dependence, which is what ends the recursion.
GYXIdentifyBlendsOptions Unchecked(const GYXIdentifyBlendsOptions& options) {
  return {.version = options.version,
          .tolerance = options.tolerance,
          .includeMutuallyDependentBlends = true};
}

Tags FlatUnders(const GYXIdentifyBlendsOptions& options, Tag face) {
  std::vector<Tags> groups;
  ToolkitFaceBlendGroups(options, face, groups);
  Tags unders;
  for (const Tags& group : groups) Append(unders, group);
  return unders;
}

Tags UndersWithCoincident(const GYXIdentifyBlendsOptions& options, Tag face) {
  return FlatUnders({.version = options.version, .tolerance = options.tolerance}, face);
}

bool AnyIsLabelledBlend(int version, const Tags& faces) {
  return std::ranges::any_of(faces, [&](Tag face) { return ToolkitFaceIsBlend(version, face); });
}

bool TouchesFrozenFeature(int version, Tag face, const GYX_blend_data_s& data) {
  const auto isFrozen = [&](Tag tag) {
    return ToolkitTopolHasNonVariationalComplexFeat(version, tag);
  };
  return isFrozen(face) || std::ranges::any_of(data.unders, [&](const Tags& side) {
           return std::ranges::any_of(side, isFrozen);
         });
}

bool IsRefusedAsMutuallyDependent(const GYXIdentifyBlendsOptions& options, Tag face) {
  if (options.includeMutuallyDependentBlends) return false;
  if (!ToolkitFaceIsInCoincidentBlendChain(Unchecked(options), face)) return false;
  return !options.offsetOperationPending ||
         !ToolkitFaceRigidFeatureFlag(options.version, face, options.tolerance,
                                      options.featureFlagAttDef, options.featureFlagField,
                                      options.featureFlagIndex);
}

bool IsAccepted(const GYXIdentifyBlendsOptions& options, Tag face, const GYX_blend_data_s& data) {
  if (!SLBUtils().IsFace(face) || TouchesFrozenFeature(options.version, face, data)) return false;
  const bool isBend = GeometryClassOf(face) == EntityClass::kCylinder &&
                      ToolkitFaceIsLayerFace(options.version, face);
  return !isBend && !IsRefusedAsMutuallyDependent(options, face);
}

const GYX_blend_chain_s* ChainAt(const GYX_FACE_identify_blends_r_s& found, int index) {
  return index >= 0 && index < std::ssize(found.chains) ? &found.chains[index] : nullptr;
}

}  // namespace

void IdentifiedBlendsRecord::AddChain(Tags faces,
                                      const std::vector<const GYX_blend_data_s*>& data) {
  for (std::size_t i = 0; i < faces.size(); ++i) dataByFace_.emplace(faces[i], data[i]);
  chains_.push_back(std::move(faces));
}

const GYX_blend_data_s* IdentifiedBlendsRecord::GetFaceBlendData(Tag face) const {
  const auto found = dataByFace_.find(face);
  return found == dataByFace_.end() ? nullptr : found->second;
}

GYX_error ToolkitFaceIdentifyBlendsCall(int version, const Tags& faces, GYX_identify_mode mode,
                                        GYX_FACE_identify_blends_o_s options,
                                        GYX_FACE_identify_blends_r_s& found) {
  return JournalledIfVerbose("GYX_FACE_identify_blends", [&] {
    return GYX_FACE_identify_blends(faces, mode, ForVersion(options, version), &found);
  });
}

const Tags* IdentifiedBlendsResultGetBlend(const GYX_FACE_identify_blends_r_s& found, int index) {
  const GYX_blend_chain_s* chain = ChainAt(found, index);
  return chain ? &chain->faces : nullptr;
}

const std::vector<GYX_blend_data_s>* IdentifiedBlendsResultGetBlendData(
    const GYX_FACE_identify_blends_r_s& found, int index) {
  const GYX_blend_chain_s* chain = ChainAt(found, index);
  return chain ? &chain->data : nullptr;
}

int ToolkitFaceIdentifyBlends(const GYXIdentifyBlendsOptions& options, const Tags& faces,
                              GYX_identify_mode mode, IdentifiedBlendsRecord* record,
                              Tags* accepted, ResultType* result) {
  if (faces.empty()) return 0;
  const GYX_FACE_identify_blends_o_s request{.convexity = options.convexity,
                                             .want_data = true,
                                             .labelled_chamfers = options.extendedCandidateClasses,
                                             .labelled_blends = options.identifyLabelledBlends,
                                             .unlabelled_blends = options.identifyUnlabelledBlends,
                                             .tolerance = options.tolerance};
  IdentifiedBlendsRecord identified;
  GYX_FACE_identify_blends_r_s& found = identified.GetToolkitResult();
  Report(ToolkitFaceIdentifyBlendsCall(options.version, faces, mode, request, found), result);

  int count = 0;
  for (const GYX_blend_chain_s& chain : found.chains) {
    Tags kept;
    std::vector<const GYX_blend_data_s*> keptData;
    for (std::size_t i = 0; i < chain.data.size(); ++i) {
      if (!IsAccepted(options, chain.faces[i], chain.data[i])) continue;
      kept.push_back(chain.faces[i]);
      keptData.push_back(&chain.data[i]);
    }
    count += static_cast<int>(kept.size());
    if (accepted) Append(*accepted, kept);
    if (!kept.empty()) identified.AddChain(std::move(kept), keptData);
  }
  Set(record, std::move(identified));
  return count;
}

void ToolkitFaceBlendGroups(const GYXIdentifyBlendsOptions& options, Tag face,
                            std::vector<Tags>& groups) {
  const int version = options.version;
  const Tags start =
      options.includeMutuallyDependentBlends ? CoincidentOrSelf(version, face) : Tags{face};
  IdentifiedBlendsRecord blends;
  Tags blendFaces;
  ToolkitFaceIdentifyBlends(Unchecked(options), start, GYX_identify_within_c, &blends, &blendFaces);
  if (blendFaces.empty()) return;

  groups.clear();
  for (Tag blend : blendFaces) {
    for (const Tags& side : blends.GetFaceBlendData(blend)->unders) {
      Tags& group = groups.emplace_back();
      for (Tag under : side) {
        Append(group,
               options.identifyLabelledBlends ? CoincidentOrSelf(version, under) : Tags{under});
      }
    }
  }
}

bool ToolkitFaceIsInCoincidentBlendChain(const GYXIdentifyBlendsOptions& options, Tag face,
                                         Tags* through) {
  if (!IsCylinderOrTorus(face)) return false;
  const int version = options.version;
  const Tags group = CoincidentOrSelf(version, face);

  std::set<Tag> roundUnders;
  for (Tag member : group) {
    for (Tag under : UndersWithCoincident(options, member)) {
      if (IsCylinderOrTorus(under)) roundUnders.insert(under);
    }
  }
  IdentifiedBlendsRecord blendUnders;
  ToolkitFaceIdentifyBlends(Unchecked(options), {roundUnders.begin(), roundUnders.end()},
                            GYX_identify_within_c, &blendUnders);

  // A label on the face, with none on its under, settles which of the two is the blend.
  const auto isSettledByLabel = [&](Tag under) {
    return options.includeMutuallyDependentBlends && AnyIsLabelledBlend(version, group) &&
           !AnyIsLabelledBlend(version, CoincidentOrSelf(version, under));
  };

  // The answer carries over: once the face has been reached, later unders count as routes too.
  bool reached = false;
  std::set<Tag> routes;
  for (const Tags& chain : blendUnders.GetChains()) {
    if (reached && !through) break;
    for (Tag under : chain) {
      bool settled = false;
      for (Tag next : UndersWithCoincident(options, under)) {
        if (next == face) {
          settled = isSettledByLabel(under);
          reached = true;
        }
        reached = reached && !settled;
        if (!reached) continue;
        if (!through) break;
        routes.insert(under);
      }
    }
  }
  if (through) Append(*through, routes);
  return reached;
}

bool ToolkitFaceIsBlend(int version, Tag face) {
  const GYX_FACE_identify_blends_o_s request{.want_data = true,
                                             .labelled_blends = true,
                                             .unlabelled_blends = false,
                                             .tolerance = LinearTolerance};
  GYX_FACE_identify_blends_r_s found;
  return !ToolkitFaceIdentifyBlendsCall(version, {face}, GYX_identify_within_c, request, found) &&
         !found.chains.empty();
}

bool ToolkitFaceRigidFeatureFlag(int version, Tag face, double tolerance, Tag attdef,
                                 const char* field, int index) {
  if (!field || !ToolkitTopolHasFeatOfType(version, face, GYX_feat_rigid_c)) return false;
  const Tags unders = FlatUnders(
      {.version = version, .tolerance = tolerance, .identifyLabelledBlends = false}, face);
  const auto isLayer = [&](Tag under) { return ToolkitFaceIsLayerFace(version, under); };
  if (std::ranges::none_of(unders, isLayer)) return false;

  FeatureMultipleBodyParameters parameters = SingleBodyParameters(version, face);
  Tags features;
  ToolkitTopolAskFeatsFiltered(version, face, GYX_feat_rigid_c, parameters, features);
  if (features.size() != 1) return false;

  const SLBUtils slb;
  Tags attributes;
  slb.EntityGetAttribs(features.front(), attdef, attributes);
  if (attributes.size() != 1) return false;
  std::vector<int> flags;
  slb.AttribGetNamedInts(attributes.front(), field, flags);
  return index >= 0 && index < std::ssize(flags) && flags[index] == 1;
}

bool ToolkitDataValuesEqual(const GYX_blend_data_s* first, const GYX_blend_data_s* second) {
  return first && second &&
         std::ranges::equal(first->parameters, second->parameters, IsLinearEqual) &&
         first->convexity == second->convexity && first->unders.size() == second->unders.size();
}

}  // namespace ZELMOUNIT017
