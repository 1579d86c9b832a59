#include "features/feature_data_unit.h"

#include "corvane/types.h"
#include "zelmo/feature_records.h"

namespace ZELMOUNIT017 {

namespace {

ZELMO::Array<double> ThreeDoubles(const Vec& value) { return {value.x, value.y, value.z}; }

}  // namespace

FeatureDataUnit::FeatureDataUnit() : zAxis_(Dir::ZAxis()), xAxis_(Dir::XAxis()) {}

FeatureDataUnit::FeatureDataUnit(FindGeometricFeatureType type, const Vec& origin, const Dir& zAxis,
                                 const Dir& xAxis, const Tags& unders, const Tags& faces)
    : type_(type), origin_(origin), zAxis_(zAxis), xAxis_(xAxis), unders_(unders), faces_(faces) {}

FeatureDataUnit::~FeatureDataUnit() = default;

bool FeatureDataUnit::operator==(const FeatureDataUnit& other) const {
  if (this == &other) return true;
  return type_ == other.type_ && zAxis_.IsEqual(other.zAxis_) && xAxis_.IsEqual(other.xAxis_) &&
         origin_.IsCoincident(other.origin_) && unders_ == other.unders_ && faces_ == other.faces_;
}

void FeatureDataUnit::GetFaces(Tags& faces) const {
  if (&faces != &faces_) faces = faces_;
}

void FeatureDataUnit::GetUnders(Tags& unders) const {
  if (&unders != &unders_) unders = unders_;
}

void FeatureDataUnit::SetFaces(const Tags& faces) {
  if (&faces != &faces_) faces_ = faces;
}

void FeatureDataUnit::SetFaces(const SLB_ENTITY_array_s& faces) {
  if (faces.count < 1) return;
  faces_.insert(faces_.end(), faces.begin(), faces.end());
}

void FeatureDataUnit::PopulateFeatureData(ZELMO::FeatureData& data) const {
  data.SetFaces(ZELMO::Array<int>(faces_));
  data.SetUnders(ZELMO::Array<int>(unders_));
  data.SetOrigin(ThreeDoubles(origin_));
  data.SetXAxis(ThreeDoubles(xAxis_));
  data.SetZAxis(ThreeDoubles(zAxis_));
}

}  // namespace ZELMOUNIT017
