#pragma once

// The one form in which facts about blends travel between the API, the toolkit and the engine.

#include <set>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "gyx/blends.h"
#include "zelmo/blend_records.h"

struct GYX_FACE_change_blend_o_s;

namespace ZELMOUNIT017 {

class SnapshotXMLIO;

// One blend face, with the faces that it rolls on. A plain value, compared exactly and in order.
// Conversions report nothing: a value without a counterpart becomes the other side's "unknown".
class BlendDataUnit {
 public:
  using Tags = std::vector<Tag>;
  using TagLists = std::vector<Tags>;

  BlendDataUnit() = default;
  explicit BlendDataUnit(const ZELMO::BlendData& data);
  BlendDataUnit(Tag face, const GYX_blend_data_s& data);

  void Clear() { *this = {}; }
  bool operator==(const BlendDataUnit&) const = default;

  Tag GetBlendFace() const { return face_; }
  void SetBlendFace(Tag face) { face_ = face; }

  // ---- Sides ----

  const TagLists& GetBlendUnders() const { return unders_; }
  void SetBlendUnders(const TagLists& unders) { unders_ = unders; }
  // Replaces the list by the faces of all sides, side after side.
  void GetFlattenedUnders(Tags& unders) const;
  bool RollsOnAny(const Tags& faces) const;
  int GetNumberOfUnders() const { return static_cast<int>(unders_.size()); }  // Of sides.
  int GetFacesetSize(int side) const { return static_cast<int>(unders_[side].size()); }

  const std::vector<BlendOrientationType>& GetBlendOrientationTypes() const {
    return orientations_;
  }
  void SetBlendOrientationTypes(const std::vector<BlendOrientationType>& types) {
    orientations_ = types;
  }
  int GetNumberOfOrientations() const { return static_cast<int>(orientations_.size()); }

  // ---- Shape ----

  BlendCrossSectionType GetBlendCrossSectionType() const { return crossSection_; }
  void SetBlendCrossSectionType(BlendCrossSectionType type) { crossSection_ = type; }

  BlendParameterType GetBlendParameterType() const { return parameterType_; }
  void SetBlendParameterType(BlendParameterType type) { parameterType_ = type; }

  const std::vector<double>& GetBlendParameters() const { return parameters_; }
  void SetBlendParameters(const std::vector<double>& parameters) { parameters_ = parameters; }
  void SetBlendParameters(double radius) { parameters_ = {radius, radius}; }
  int GetNumberOfBlendParams() const { return static_cast<int>(parameters_.size()); }
  double GetBlendRadius() const { return parameters_.empty() ? 0.0 : parameters_.front(); }

  BlendConvexityType GetBlendConvexityType() const { return convexity_; }
  void SetBlendConvexityType(BlendConvexityType type) { convexity_ = type; }

  // ---- Notch blends ----
  // A notch blend has consumed one of its unders. Its first side holds one entry, the virtual
  // under: a face that stands for the lost one, or the null tag. The other sides are the live ones.
  // For any other blend these members change nothing, and answer with nothing.

  bool IsNotchBlend() const { return isNotch_; }
  void SetIsNotchBlend(bool isNotch) { isNotch_ = isNotch; }
  // Those have one live side, where a spherical notch has more.
  bool IsCylindricalOrToroidalNotch() const { return isNotch_ && unders_.size() == 2; }

  Tag GetNotchBlendVirtualUnder() const;
  void SetNotchBlendVirtualUnder(Tag under);
  // Both replace the list.
  void GetNotchBlendLiveUnders(TagLists& unders) const;
  void GetNotchBlendFlattenedLiveUnders(Tags& unders) const;
  // Sorts each side by kernel identifier, and makes the virtual under null.
  void SetNotchBlendLiveUnders(const TagLists& unders);

  // ---- Conversions. None carries the notch flag. ----

  GYX_orientation GetBlendOrientationTypeInGYXFormat(int side) const;
  GYX_section GetBlendCrossSectionTypeInGYXFormat() const { return GYX_section_conic_c; }
  GYX_parameter_type GetBlendParametersTypeInGYXFormat() const;
  GYX_convexity GetBlendConvexityTypeInGYXForamt() const;

  void PopulateBlendData(ZELMO::BlendData& data) const;
  bool PopulateGYXBlendStruct(GYX_blend_data_s& data) const;
  // The radius stays 0, which keeps the present one, unless there are just two face offsets.
  bool PopulateGYXBlendStruct(GYX_FACE_change_blend_o_s& options) const;

  // Within an element that the caller has entered. A failed read changes nothing.
  bool DoIO(SnapshotXMLIO& io);

 private:
  bool HasVirtualSide() const { return isNotch_ && !unders_.empty() && unders_[0].size() == 1; }
  std::vector<GYX_orientation> GetGYXOrientations() const;
  bool DoFieldsIO(SnapshotXMLIO& io);

  Tag face_ = kNullTag;
  TagLists unders_;
  std::vector<BlendOrientationType> orientations_;
  BlendCrossSectionType crossSection_ = BlendCrossSectionTypeConic;
  BlendParameterType parameterType_ = BlendParameterTypeNone;
  std::vector<double> parameters_;
  BlendConvexityType convexity_ = BlendConvexityTypeConcave;
  bool isNotch_ = false;
};

// Blends in chains, in the order in which they were found, and the set of all their faces.
class BlendChainDataUnit {
 public:
  using Chain = std::vector<BlendDataUnit>;

  const std::vector<Chain>& GetAllBlendChains() const { return chains_; }
  const std::set<Tag>& GetAllBlendFaces() const { return faces_; }
  // The same faces, chain after chain.
  std::vector<Tag> ListBlendFaces() const;
  // Null when there is none.
  const BlendDataUnit* GetFirstBlend() const;

  void Clear() { *this = {}; }
  // Each of these starts new chains.
  void AddBlend(const BlendDataUnit& blend) { AddBlendChain({blend}); }
  void AddBlendChain(Chain chain);
  void AddBlendChains(const std::vector<Chain>& chains);
  void AddGYXBlendChains(const GYX_FACE_identify_blends_r_s& found);

  // Drops every chain that is empty afterwards.
  void RemoveBlendFaces(const std::set<Tag>& faces);
  // Takes the first mention of the under out of its side, in a record of that blend; the side
  // stays, empty or not.
  void RemoveBlendUnder(Tag blend, Tag under);

  // Replaces the array.
  void PopulateBlendDataArrays(ZELMO::Array<ZELMO::Array<ZELMO::BlendData>>& chains) const;

 private:
  std::vector<Chain> chains_;
  std::set<Tag> faces_;
};

}  // namespace ZELMOUNIT017
