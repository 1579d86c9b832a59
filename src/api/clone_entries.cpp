// Clones of a sample set of faces, in a part or among placed bodies.

#include <algorithm>
#include <optional>

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "features/clones/clone_feature_data_unit.h"
#include "features/feature_finder.h"
#include "foundation/api_geometry.h"
#include "io/info_collector.h"
#include "options/feature_find_options.h"

namespace ZELMOUNIT017 {

using ZELMO::AssemblyCloneFeatureData;
using ZELMO::CloneFeatureData;
using ZELMO::Double4x4;
using ZELMO::TagIndexPair;

namespace {

// A tag that names no options object leaves the finder its defaults.
const FindGeometricCloneFeaturesOptions* OptionsOf(EntryFrame& frame, Tag tag) {
  return tag == kNullTag ? nullptr
                         : dynamic_cast<const FindGeometricCloneFeaturesOptions*>(
                               frame->FindTaggedEntityFromTag(tag));
}

// Copies the finder's records while the finder still owns them.
template <typename Record>
int Populate(InfoCollector& collector, const std::vector<CloneFeatureDataUnit*>& found,
             Array<Record>& clones) {
  // The timer runs until the return, so it measures the copying alone; the caller's search timer
  // has already stopped.
  const ScopedTimer timer(collector, InfoCollectorType::kFindGeometricCloneFeaturesPopulateAPIData);
  for (const CloneFeatureDataUnit* clone : found) {
    // A fresh record for each clone, since the last one was moved from. Its type selects what
    // PopulateCloneFeatureData fills.
    Record record;
    clone->PopulateCloneFeatureData(record);
    clones.Add(std::move(record));
  }
  // Equals the number found, because both callers empty clones beforehand.
  return clones.GetSize();
}

// A point or a direction of three coordinates; none for an array of another length.
std::optional<Vec> ThreeCoordinates(const Array<double>& xyz) {
  constexpr int kCoordinates = 3;
  if (xyz.GetSize() != kCoordinates) return std::nullopt;
  return Vec(xyz[0], xyz[1], xyz[2]);
}

std::optional<Dir> UnitDirection(const Vec& v) {
  // A zero vector points nowhere, so it gives no direction instead of being passed to Dir.
  if (v.IsZero()) return std::nullopt;
  return Dir(v);
}

}  // namespace

// Builds the engine's unit from an application's record, or returns null if the origin or an axis
// does not have three coordinates or a direction is zero. All these tests come before the
// allocation, so an early return leaves nothing to free. The new unit is returned as a raw
// pointer, and nothing here keeps or deletes it.
CloneFeatureDataUnit* Implementation::ConvertCloneFeatureData(const CloneFeatureData& clone) {
  const std::optional<Vec> origin = ThreeCoordinates(clone.GetOrigin());
  const std::optional<Vec> z = ThreeCoordinates(clone.GetZAxis());
  const std::optional<Vec> x = ThreeCoordinates(clone.GetXAxis());
  // The length tests come first because dereferencing an empty optional is undefined.
  if (!origin || !z || !x || !UnitDirection(*z) || !UnitDirection(*x)) return nullptr;
  std::vector<Dir> xDirections;
  for (const ZELMO::Direction& direction : clone.GetXDirections()) {
    const std::optional<Dir> unit = UnitDirection(ToVec(direction));
    if (!unit) return nullptr;
    xDirections.push_back(*unit);
  }
  std::vector<std::vector<int>> faceMappings;
  for (const Array<int>& mapping : clone.GetFaceMaps()) faceMappings.push_back(mapping.AsVector());
  std::vector<Xform> transforms;
  for (const Double4x4& transform : clone.GetTransforms()) transforms.push_back(ToXform(transform));
  // A part's clone: every face in the one placement.
  std::vector<CloneFeatureDataUnit::FacePair> faces;
  for (Tag face : clone.GetFaces()) faces.emplace_back(face, 0);
  return new CloneFeatureDataUnit(faces, *origin, *UnitDirection(*z), *UnitDirection(*x),
                                  new CloneSignatureUnit(clone.GetCloneSignature().GetGroupIdentifier()),
                                  xDirections, faceMappings, transforms);
}

int Implementation::FindGeometricCloneFeatures(const Handle& handle, const Array<int>& sample,
                                               const Array<int>& targets, int options,
                                               Array<CloneFeatureData>& clones,
                                               ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(sample, targets);
  // Emptied before the frame is tested, so a call that fails does not leave records from an
  // earlier one.
  clones.RemoveAll();
  if (!frame) return 0;
  // The timers work through the frame and its interaction, so they start only after the frame is
  // tested.
  const MainFunctionTimer main(frame, InfocollectorMainFunctions::kFindGeometricCloneFeatures);
  InfoCollector& collector = frame->GetInfoCollector();
  const ScopedTimer whole(collector, InfoCollectorType::kFindGeometricCloneFeatures);
  if (!frame.Require(!sample.IsEmpty() && !targets.IsEmpty(), ResultTypeBadInput)) return 0;
  // The units in found belong to the finder, so it is declared here, outside the timed block, and
  // lives until Populate has copied them.
  FeatureFinder finder(*frame.Get());
  std::vector<CloneFeatureDataUnit*> found;
  {
    // The block ends this timer before the copying starts, while the timer named whole runs on.
    const ScopedTimer search(collector, InfoCollectorType::kFindClones);
    finder.FindCloneFeatures(*frame.Get(), sample.AsVector(), targets.AsVector(),
                             OptionsOf(frame, options), CloneInternalSymmetryType::kPart, found,
                             result);
  }
  return Populate(collector, found, clones);
}

int Implementation::FindGeometricAssemblyCloneFeatures(
    const Handle& handle, const Array<int>& bodies, const Array<Double4x4>& transforms,
    const Array<TagIndexPair>& sample, const Array<int>& searched, int options,
    Array<AssemblyCloneFeatureData>& clones, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(bodies);
  // The faces come in pairs with body indexes, so their tags are passed one at a time.
  for (const TagIndexPair& face : sample) frame.ProcessInputs(face.GetTag());
  clones.RemoveAll();
  if (!frame) return 0;
  const MainFunctionTimer main(frame, InfocollectorMainFunctions::kFindGeometricCloneFeatures);
  InfoCollector& collector = frame->GetInfoCollector();
  const ScopedTimer whole(collector, InfoCollectorType::kFindGeometricCloneFeatures);
  if (!frame.Require(!sample.IsEmpty(), ResultTypeBadInput)) return 0;
  // Each body needs its placement, and every index must name a body.
  const auto inBodies = [&](int index) { return index >= 0 && index < bodies.GetSize(); };
  // With 2 bodies there must be 2 transforms, and the indexes in searched and sample must be 0 or
  // 1; -1 or 2 gives ResultTypeBadInput. An empty searched list passes, as all_of holds for an
  // empty range, while an empty sample was refused above.
  const bool consistent =
      transforms.GetSize() == bodies.GetSize() && std::ranges::all_of(searched, inBodies) &&
      std::ranges::all_of(sample,
                          [&](const TagIndexPair& face) { return inBodies(face.GetIndex()); });
  if (!frame.Require(consistent, ResultTypeBadInput)) return 0;
  std::vector<Xform> placements;
  // The placement at an index belongs to the body at that index, so the order must be kept; the
  // pairs below name both by one number.
  for (const Double4x4& transform : transforms) placements.push_back(ToXform(transform));
  std::vector<FeatureFinder::IndexedFace> faces;
  for (const TagIndexPair& face : sample) faces.emplace_back(face.GetTag(), face.GetIndex());
  FeatureFinder finder(*frame.Get());
  std::vector<CloneFeatureDataUnit*> found;
  {
    const ScopedTimer search(collector, InfoCollectorType::kFindClones);
    // Here searched holds indexes into bodies, not tags, whereas the search within a part takes
    // its targets as tags.
    finder.FindCloneFeatures(*frame.Get(), bodies.AsVector(), placements, faces,
                             searched.AsVector(), OptionsOf(frame, options),
                             CloneInternalSymmetryType::kAssembly, found, result);
  }
  return Populate(collector, found, clones);
}

}  // namespace ZELMOUNIT017
