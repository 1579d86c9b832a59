// Holes: found by the hole finder, and converted between the API's records and the engine's.

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "features/feature_finder.h"
#include "features/hole_feature_data_unit.h"
#include "foundation/tolerance.h"
#include "io/info_collector.h"
#include "kernel/zelmo_body.h"
#include "options/feature_find_options.h"

namespace ZELMOUNIT017 {

using ZELMO::HoleFeatureData;
using ZELMO::HoleSignature;
using ZELMO::HoleSignatureComponent;

namespace {

Vec VecOf(const Array<double>& xyz) {
  return xyz.GetSize() == 3 ? Vec(xyz[0], xyz[1], xyz[2]) : Vec();
}

Array<double> ArrayOf(const Vec& v) { return Array<double>{v.x, v.y, v.z}; }

// Each section's length is the depth gained since the one before. The first section ends the
// hole at its origin; a through hole ends with its last section too.
HoleSignatureUnit SignatureFromAPI(const HoleSignature& signature, HoleFeatureType holeType) {
  std::vector<HoleSignatureComponentUnit> components;
  const Array<HoleSignatureComponent>& given = signature.GetComponents();
  for (int i = 0; i < given.GetSize(); ++i) {
    const HoleSignatureComponent& component = given[i];
    const double length =
        i == 0 ? component.GetDepth() : component.GetDepth() - given[i - 1].GetDepth();
    const bool isLast = i == given.GetSize() - 1;
    const bool isEnding = i == 0 || (isLast && holeType == HoleFeatureTypeThrough);
    components.emplace_back(component.GetType(), component.GetDepth(), component.GetRadius(),
                            component.GetAngle(), component.GetSurface(),
                            component.GetFaces().AsVector(), length, isEnding);
  }
  return HoleSignatureUnit(std::move(components));
}

HoleSignature SignatureToAPI(const HoleSignatureUnit& signature) {
  Array<HoleSignatureComponent> components;
  for (const HoleSignatureComponentUnit& component : signature.GetHoleSignatureComponentArray()) {
    components.Add(HoleSignatureComponent(
        component.GetType(), component.GetDepth(), component.GetRadius(), component.GetAngle(),
        component.GetSurface(), Array<int>(component.GetFaces())));
  }
  return HoleSignature(std::move(components));
}

// Each body once, in the order first met.
std::vector<ZELMOBody> DistinctBodies(const Array<int>& bodies) {
  std::vector<ZELMOBody> distinct;
  for (Tag tag : bodies) {
    const ZELMOBody body(tag);
    if (std::ranges::find(distinct, body) == distinct.end()) distinct.push_back(body);
  }
  return distinct;
}

}  // namespace

bool Implementation::HoleFeatureDataFromAPI(const HoleFeatureData* data,
                                            HoleFeatureDataUnit** hole) {
  if (!data) return false;
  const Vec xAxis = VecOf(data->GetXAxis());
  const Vec zAxis = VecOf(data->GetZAxis());
  if (xAxis.Length() <= LinearTolerance || zAxis.Length() <= LinearTolerance) return false;
  *hole = new HoleFeatureDataUnit(
      data->GetHoleType(), VecOf(data->GetOrigin()), Dir(zAxis), Dir(xAxis),
      data->GetUnders().AsVector(), data->GetFaces().AsVector(), data->GetProfile(),
      SignatureFromAPI(data->GetSignature(), data->GetHoleType()), data->GetOriginBlendRadius(),
      data->GetOpenEndBlendRadius(), VecOf(data->GetOpenEndOrigin()), data->GetOpenEndUnder());
  return true;
}

bool Implementation::HoleFeatureDataToAPI(const HoleFeatureDataUnit& hole, HoleFeatureData& data) {
  // A hole is cut into one face; any other count is reported as none.
  const bool hasOneUnder = hole.GetUnders().size() == 1;
  const Array<int> unders{hasOneUnder ? hole.GetUnders().front() : kNullTag};
  data = HoleFeatureData(hole.GetHoleType(), ArrayOf(hole.GetOrigin()), ArrayOf(hole.GetZAxis()),
                         ArrayOf(hole.GetXAxis()), unders, Array<int>(hole.GetFaces()),
                         hole.GetProfile(), SignatureToAPI(hole.GetHoleSignature()),
                         hole.GetOriginBlendRadius(), hole.GetOpenEndBlendRadius(),
                         ArrayOf(hole.GetOpenEndOrigin()), hole.GetOpenEndUnder());
  return hasOneUnder;
}

int Implementation::FindGeometricHoleFeatures(const Handle& handle, int options,
                                              const Array<int>& bodies,
                                              Array<HoleFeatureData>& holes, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(bodies);
  holes.RemoveAll();
  if (!frame) return 0;
  const MainFunctionTimer timer(frame, InfocollectorMainFunctions::kFindGeometricHoleFeatures);
  InfoCollector& collector = frame->GetInfoCollector();
  const ScopedTimer whole(collector, InfoCollectorType::kFindGeometricHoleFeatures);
  const auto* found = frame.Find<FindGeometricHoleFeaturesOptions>(options, ResultTypeFailure);
  if (!found) return 0;
  FeatureFinder finder(*frame.Get());
  std::vector<HoleFeatureDataUnit*> records;
  {
    const ScopedTimer search(collector, InfoCollectorType::kFindHoles);
    finder.FindHoles(DistinctBodies(bodies), found, records, result);
  }
  const ScopedTimer populate(collector,
                             InfoCollectorType::kFindGeometricHoleFeaturesPopulateAPIData);
  for (const HoleFeatureDataUnit* record : records) {
    HoleFeatureData hole;
    HoleFeatureDataToAPI(*record, hole);
    holes.Add(std::move(hole));
  }
  return holes.GetSize();
}

}  // namespace ZELMOUNIT017
