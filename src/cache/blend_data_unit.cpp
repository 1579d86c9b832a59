/*
 * Converts blend records between the API, toolkit and snapshot forms, and groups them into chains.
 * A BlendDataUnit describes one blend face by its lists of under faces, one list per side, with
 * orientations indexed by side. In a notch blend, side 0 is set apart for the virtual under and
 * the live sides start at index 1; the notch methods depend on that layout. BlendChainDataUnit
 * holds the chains together with a set of their faces, and its methods that add chains or remove
 * faces update both.
 */
#include "cache/blend_data_unit.h"

#include <algorithm>
#include <ranges>

#include "cache/tag_lists.h"
#include "foundation/enum_names.h"
#include "gyx/face_change.h"
#include "io/entity_io.h"
#include "io/object_io.h"
#include "io/snapshot_xml_io.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {
namespace {

using namespace tag_lists;

// Any other toolkit value becomes Unknown, which GetBlendOrientationTypeInGYXFormat turns back
// into unset.
BlendOrientationType FromToolkit(GYX_orientation orientation) {
  if (orientation == GYX_orientation_in_front_c) return BlendOrientationTypeInFront;
  if (orientation == GYX_orientation_behind_c) return BlendOrientationTypeBehind;
  return BlendOrientationTypeUnknown;
}

// Values other than concave and convex become Any, so the conversion back gives
// GYX_convexity_any_c for them.
BlendConvexityType FromToolkit(GYX_convexity convexity) {
  if (convexity == GYX_convexity_concave_c) return BlendConvexityTypeConcave;
  if (convexity == GYX_convexity_convex_c) return BlendConvexityTypeConvex;
  return BlendConvexityTypeAny;
}

BlendParameterType FromToolkit(GYX_parameter_type type) {
  return type == GYX_parameter_face_offset_c ? BlendParameterTypeFaceOffset
                                             : BlendParameterTypeNone;
}

}  // namespace

// ---- One blend ----

BlendDataUnit::BlendDataUnit(const ZELMO::BlendData& data)
    : face_(data.GetBlendFace()),
      unders_(FromApi(data.GetBlendUnders())),
      orientations_(data.GetBlendOrientationTypes().AsVector()),
      crossSection_(data.GetBlendCrossSectionType()),
      parameterType_(data.GetBlendPararmeterType()),
      parameters_(data.GetBlendParameters().AsVector()),
      convexity_(data.GetBlendConvexityType()) {}

BlendDataUnit::BlendDataUnit(Tag face, const GYX_blend_data_s& data)
    : face_(face),
      unders_(data.unders),
      parameterType_(FromToolkit(data.parameter_type)),
      parameters_(data.parameters),
      convexity_(FromToolkit(data.convexity)) {
  for (GYX_orientation side : data.orientations) orientations_.push_back(FromToolkit(side));
}

void BlendDataUnit::GetFlattenedUnders(Tags& unders) const { unders = Flatten(unders_); }

bool BlendDataUnit::RollsOnAny(const Tags& faces) const {
  // The join reads all sides as one list, so the virtual side of a notch counts too. A blend
  // without unders answers false.
  return std::ranges::any_of(unders_ | std::views::join,
                             [&](Tag under) { return Holds(faces, under); });
}

Tag BlendDataUnit::GetNotchBlendVirtualUnder() const {
  return HasVirtualSide() ? unders_[0][0] : kNullTag;
}

void BlendDataUnit::SetNotchBlendVirtualUnder(Tag under) {
  // On a blend without a virtual side this does nothing, and the caller gets no sign of it.
  if (HasVirtualSide()) unders_[0][0] = under;
}

void BlendDataUnit::GetNotchBlendLiveUnders(TagLists& unders) const {
  unders.clear();
  // For a notch with {{12}, {3, 4}, {5}} this gives {{3, 4}, {5}}. Other blends give an empty
  // list, and the test for empty keeps begin() + 1 within the list.
  if (isNotch_ && !unders_.empty()) unders.assign(unders_.begin() + 1, unders_.end());
}

void BlendDataUnit::GetNotchBlendFlattenedLiveUnders(Tags& unders) const {
  TagLists sides;
  GetNotchBlendLiveUnders(sides);
  unders = Flatten(sides);
}

void BlendDataUnit::SetNotchBlendLiveUnders(const TagLists& unders) {
  if (!isNotch_) return;
  const SLBUtils utils;
  // Side 0 starts again as a single null tag, so a virtual under has to be set after this call,
  // not before it.
  TagLists sides = {{kNullTag}};
  for (Tags side : unders) {
    // Orders by the kernel identifier, not by the tag: {8, 3} stays as it is if face 8 has the
    // lower identifier. The loop takes each side by value, so the caller's lists keep their order.
    std::ranges::stable_sort(side, {}, [&](Tag face) { return utils.EntityGetIdentifier(face); });
    sides.push_back(std::move(side));
  }
  unders_ = std::move(sides);
}

GYX_orientation BlendDataUnit::GetBlendOrientationTypeInGYXFormat(int side) const {
  // The side is not checked here, so it must be at least 0 and below the number of orientations,
  // as the loop in GetGYXOrientations ensures.
  if (orientations_[side] == BlendOrientationTypeInFront) return GYX_orientation_in_front_c;
  if (orientations_[side] == BlendOrientationTypeBehind) return GYX_orientation_behind_c;
  return GYX_orientation_unset_c;
}

std::vector<GYX_orientation> BlendDataUnit::GetGYXOrientations() const {
  std::vector<GYX_orientation> orientations;
  for (int side = 0; side < GetNumberOfOrientations(); ++side) {
    orientations.push_back(GetBlendOrientationTypeInGYXFormat(side));
  }
  return orientations;
}

GYX_parameter_type BlendDataUnit::GetBlendParametersTypeInGYXFormat() const {
  return parameterType_ == BlendParameterTypeFaceOffset ? GYX_parameter_face_offset_c
                                                        : GYX_parameter_none_c;
}

GYX_convexity BlendDataUnit::GetBlendConvexityTypeInGYXForamt() const {
  if (convexity_ == BlendConvexityTypeConcave) return GYX_convexity_concave_c;
  if (convexity_ == BlendConvexityTypeConvex) return GYX_convexity_convex_c;
  return GYX_convexity_any_c;
}

void BlendDataUnit::PopulateBlendData(ZELMO::BlendData& data) const {
  data.SetBlendFace(face_);
  data.SetBlendUnders(ToApi(unders_));
  data.SetBlendOrientationTypes(orientations_);
  data.SetBlendCrossSectionType(crossSection_);
  data.SetBlendParameterType(parameterType_);
  data.SetBlendParameters(parameters_);
  data.SetBlendConvexityType(convexity_);
}

bool BlendDataUnit::PopulateGYXBlendStruct(GYX_blend_data_s& data) const {
  // Assigning the whole structure also replaces whatever the caller had left in it.
  data = {.unders = unders_,
          .orientations = GetGYXOrientations(),
          .parameter_type = GetBlendParametersTypeInGYXFormat(),
          .parameters = parameters_,
          .section = GetBlendCrossSectionTypeInGYXFormat(),
          .convexity = GetBlendConvexityTypeInGYXForamt()};
  return true;
}

bool BlendDataUnit::PopulateGYXBlendStruct(GYX_FACE_change_blend_o_s& options) const {
  // The radius is passed on only for a face offset with exactly two parameters. With one or three
  // parameters, or another type, the options carry 0.0.
  const bool hasRadius = parameterType_ == BlendParameterTypeFaceOffset && parameters_.size() == 2;
  options = {.radius = hasRadius ? GetBlendRadius() : 0.0,
             .unders = FirstOfEach(unders_),
             .orientations = GetGYXOrientations(),
             .section = GetBlendCrossSectionTypeInGYXFormat()};
  return true;
}

bool BlendDataUnit::DoIO(SnapshotXMLIO& io) {
  // Working on a copy lets a write blank out a dead face without touching this record, and lets a
  // failed read leave the record as it was. The copy replaces it only after all fields have been
  // read.
  BlendDataUnit copy = *this;
  // A dead face is left out, like the null tag, which is also what an absent one reads as.
  if (io.IsReading() || !SLBUtils().IsEntity(face_)) copy.face_ = kNullTag;
  if (!copy.DoFieldsIO(io)) return false;
  if (io.IsReading()) *this = std::move(copy);
  return true;
}

bool BlendDataUnit::DoFieldsIO(SnapshotXMLIO& io) {
  // The same chain of calls serves reading and writing, so the names here are the snapshot's
  // layout, and renaming one would keep existing snapshots from being read as before. The && stops
  // at the first field that fails. Null tags are kept among the unders because a notch may hold
  // one in side 0, and dropping it would lose that placeholder.
  return DoIOEntityTag(io, face_, "blendFace", "id", "class", "bodyId") &&
         DoIOEntityTagArrays(io, "undersFaceSets", "unders", unders_, /*keepNull=*/true) &&
         DoIOChildren(
             io, "orientations", orientations_,
             [&](BlendOrientationType& type) { return EnumAttributeIO(io, "type", type); }) &&
         EnumAttributeIO(io, "crossSectionType", crossSection_) &&
         EnumAttributeIO(io, "blendType", parameterType_) &&
         DoIOChildren(io, "blendParameters", parameters_,
                      [&](double& value) { return io.DoIO("element", value); }) &&
         EnumAttributeIO(io, "convexityType", convexity_);
}

// ---- Chains ----

Tags BlendChainDataUnit::ListBlendFaces() const {
  // Lists the faces chain by chain in stored order, and a face held by two records appears twice,
  // unlike in the set faces_.
  Tags faces;
  for (const BlendDataUnit& blend : chains_ | std::views::join)
    faces.push_back(blend.GetBlendFace());
  return faces;
}

const BlendDataUnit* BlendChainDataUnit::GetFirstBlend() const {
  // Looks at the first chain only, so an empty one answers null even if a later chain has blends.
  // The pointer leads into chains_ and can dangle once chains are added or removed.
  return chains_.empty() || chains_.front().empty() ? nullptr : &chains_.front().front();
}

void BlendChainDataUnit::AddBlendChain(Chain chain) {
  // The faces must be noted first, because the move on the next line gives the chain's contents
  // away.
  for (const BlendDataUnit& blend : chain) faces_.insert(blend.GetBlendFace());
  chains_.push_back(std::move(chain));
}

void BlendChainDataUnit::AddBlendChains(const std::vector<Chain>& chains) {
  for (const Chain& chain : chains) AddBlendChain(chain);
}

void BlendChainDataUnit::AddGYXBlendChains(const GYX_FACE_identify_blends_r_s& found) {
  for (const GYX_blend_chain_s& reported : found.chains) {
    Chain chain;
    for (std::size_t i = 0; i < reported.faces.size(); ++i) {
      // The toolkit may report fewer data blocks than faces. With three faces and two blocks, the
      // third face still gets a record, built from default data.
      const bool hasData = i < reported.data.size();
      chain.emplace_back(reported.faces[i], hasData ? reported.data[i] : GYX_blend_data_s());
    }
    AddBlendChain(std::move(chain));
  }
}

void BlendChainDataUnit::RemoveBlendFaces(const std::set<Tag>& faces) {
  for (Chain& chain : chains_) {
    std::erase_if(chain,
                  [&](const BlendDataUnit& blend) { return faces.contains(blend.GetBlendFace()); });
  }
  // Chains left without blends are dropped, along with any that were empty before. The faces then
  // leave the set as well, to keep it in step with the chains; faces not held are ignored.
  std::erase_if(chains_, [](const Chain& chain) { return chain.empty(); });
  for (Tag face : faces) faces_.erase(face);
}

void BlendChainDataUnit::RemoveBlendUnder(Tag blend, Tag under) {
  // Removes at most one occurrence: the search ends at the first side that holds the under. That
  // side stays in the list even if it becomes empty, so later sides keep their index and their
  // orientation. If nothing matches, no record changes.
  for (BlendDataUnit& record : chains_ | std::views::join) {
    if (record.GetBlendFace() != blend) continue;
    TagLists sides = record.GetBlendUnders();
    for (Tags& side : sides) {
      const auto found = std::ranges::find(side, under);
      if (found == side.end()) continue;
      side.erase(found);
      record.SetBlendUnders(sides);
      return;
    }
  }
}

void BlendChainDataUnit::PopulateBlendDataArrays(
    ZELMO::Array<ZELMO::Array<ZELMO::BlendData>>& chains) const {
  chains.RemoveAll();
  for (const Chain& chain : chains_) {
    // The records are created at full size and filled by index, so each output chain matches its
    // source in length and order. An empty chain gives an empty array.
    std::vector<ZELMO::BlendData> records(chain.size());
    for (std::size_t i = 0; i < chain.size(); ++i) chain[i].PopulateBlendData(records[i]);
    chains.Add(std::move(records));
  }
}

}  // namespace ZELMOUNIT017
