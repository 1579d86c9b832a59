/*
 * Holds one found clone and turns it into the application's part or assembly record. The base
 * record gets the bare face tags, while the pairs with their placements are kept beside it for the
 * assembly record. The orientation lists are stored as given and are tied together by index alone,
 * so a change to one of them has to be matched in the others. Comparison and orientation checks
 * work on the base record's frame and the x directions. A signature must be set before either
 * record is filled.
 */
#include "features/clones/clone_feature_data_unit.h"

#include "foundation/api_geometry.h"
#include "foundation/assertion.h"
#include "zelmo/clone_records.h"

namespace ZELMOUNIT017 {

namespace {

// Drops the placements and keeps the order, so that face indices in the mappings hold for the tags
// as well.
std::vector<Tag> TagsOf(const std::vector<CloneFeatureDataUnit::FacePair>& faces) {
  std::vector<Tag> tags;
  tags.reserve(faces.size());
  for (const auto& face : faces) tags.push_back(face.first);
  return tags;
}

ZELMO::Array<ZELMO::Direction> ApiDirections(const std::vector<Dir>& directions) {
  ZELMO::Array<ZELMO::Direction> out;
  for (const Dir& direction : directions) out.Add(ToApiDirection(direction));
  return out;
}

// One inner array for each orientation, in the same order as the directions and transforms,
// because readers match them by index.
ZELMO::Array<ZELMO::Array<int>> ApiFaceMaps(const std::vector<std::vector<int>>& mappings) {
  ZELMO::Array<ZELMO::Array<int>> out;
  for (const std::vector<int>& mapping : mappings) out.Add(ZELMO::Array<int>(mapping));
  return out;
}

ZELMO::Array<ZELMO::Double4x4> ApiTransforms(const std::vector<Xform>& transforms) {
  ZELMO::Array<ZELMO::Double4x4> out;
  for (const Xform& transform : transforms) out.Add(ToApiTransform(transform));
  return out;
}

}  // namespace

// The signature must come from new and have no other owner, since this record deletes it. The
// lengths of the lists are not compared here.
CloneFeatureDataUnit::CloneFeatureDataUnit(const std::vector<FacePair>& faces, const Vec& origin,
                                           const Dir& zAxis, const Dir& xAxis,
                                           CloneSignatureUnit* signature,
                                           const std::vector<Dir>& zDirections,
                                           const std::vector<Dir>& xDirections,
                                           const std::vector<std::vector<int>>& faceMappings,
                                           const std::vector<Xform>& transforms)
    : FeatureDataUnit(FindGeometricFeatureTypeClone, origin, zAxis, xAxis, {}, TagsOf(faces)),
      signature_(signature),
      zDirections_(zDirections),
      xDirections_(xDirections),
      faceMappings_(faceMappings),
      transforms_(transforms),
      facePairs_(faces) {}

// Passes an empty list of z directions on, so GetZDirections is empty for such a record.
CloneFeatureDataUnit::CloneFeatureDataUnit(const std::vector<FacePair>& faces, const Vec& origin,
                                           const Dir& zAxis, const Dir& xAxis,
                                           CloneSignatureUnit* signature,
                                           const std::vector<Dir>& xDirections,
                                           const std::vector<std::vector<int>>& faceMappings,
                                           const std::vector<Xform>& transforms)
    : CloneFeatureDataUnit(faces, origin, zAxis, xAxis, signature, {}, xDirections, faceMappings,
                           transforms) {}

CloneFeatureDataUnit::~CloneFeatureDataUnit() = default;

bool CloneFeatureDataUnit::operator==(const CloneFeatureDataUnit& other) const {
  if (this == &other) return true;
  return FeatureDataUnit::operator==(other) && signature_ == other.signature_;
}

// The result is still owned by the record. Both PopulateCloneFeatureData methods dereference it
// without a test of their own, so they need a signature that is not null.
const CloneSignatureUnit* CloneFeatureDataUnit::GetCloneSignature() const {
  ZELMO_ASSERT(signature_ != nullptr);
  return signature_.get();
}

// Deletes the signature held before, so a pointer obtained earlier from GetCloneSignature is no
// longer valid.
void CloneFeatureDataUnit::SetCloneSignature(CloneSignatureUnit* signature) {
  signature_.reset(signature);
}

std::size_t CloneFeatureDataUnit::CalculateOrientationIndex(const Dir& direction) const {
  // The size serves as the "not found" value. With four x directions and four transforms, a match
  // on the third gives 2 and no match gives 4; with three transforms the answer is 4 without a
  // search. An empty record gives 0, which there means none.
  const std::size_t none = xDirections_.size();
  if (transforms_.size() != none || none == 0) return none;
  for (std::size_t i = 0; i < none; ++i) {
    if (xDirections_[i].IsEqual(direction)) return i;
  }
  return none;
}

bool CloneFeatureDataUnit::ConfirmOrientation(const Xform& transform,
                                              const FeatureDataUnit* other) const {
  // The type test is what makes the cast to a clone record below valid.
  if (other == nullptr || other->GetType() != FindGeometricFeatureTypeClone) return false;
  if (!other->GetZAxis().IsEqual(transform.rotation * GetZAxis())) return false;
  // The origin moves with the whole transform, whereas the axes are only rotated.
  if (!transform.TransformedPoint(GetOrigin()).IsCoincident(other->GetOrigin())) return false;
  const std::vector<Dir> others = static_cast<const CloneFeatureDataUnit*>(other)->xDirections_;
  // One agreeing pair is enough. If this clone has x directions at 0 and 180 degrees and the
  // transform turns by 90, they land at 90 and 270, and either one among the other's directions
  // confirms the match.
  for (const Dir& mine : xDirections_) {
    const Dir turned = transform.rotation * mine;
    for (const Dir& theirs : others) {
      if (theirs.IsEqual(turned)) return true;
    }
  }
  // Reached when no pair agreed. Two records without x directions still match on z axis and
  // origin; if just one of them has none, they do not.
  return xDirections_.empty() && others.empty();
}

void CloneFeatureDataUnit::PopulateCloneFeatureData(ZELMO::CloneFeatureData& data) const {
  PopulateFeatureData(data);
  data.SetCloneSignature(ZELMO::CloneSignature(GetCloneSignature()->GetGroupIdentifier()));
  data.SetXDirections(ApiDirections(xDirections_));
  data.SetFaceMaps(ApiFaceMaps(faceMappings_));
  data.SetTransforms(ApiTransforms(transforms_));
}

void CloneFeatureDataUnit::PopulateCloneFeatureData(ZELMO::AssemblyCloneFeatureData& data) const {
  PopulateFeatureData(data);
  ZELMO::Array<ZELMO::TagIndexPair> pairs;
  // The tags in the base record do not say which placement a face belongs to, so the pairs are
  // passed on here.
  for (const FacePair& face : facePairs_) pairs.Add(ZELMO::TagIndexPair(face.first, face.second));
  data.SetFaces(std::move(pairs));
  data.SetCloneSignature(ZELMO::CloneSignature(GetCloneSignature()->GetGroupIdentifier()));
  data.SetXDirections(ApiDirections(xDirections_));
  data.SetZDirections(ApiDirections(zDirections_));
  data.SetFaceMaps(ApiFaceMaps(faceMappings_));
  data.SetTransforms(ApiTransforms(transforms_));
}

}  // namespace ZELMOUNIT017
