// Direct changes outside an operation, and the finders that answer with faces: offsets, shells,
// blends and chamfers.

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "cache/blend_data_unit.h"
#include "cache/chamfer_data_unit.h"
#include "cache/offset_data_units.h"
#include "features/feature_finder.h"
#include "features/identify_chamfers_options.h"
#include "kernel/zelmo_body.h"
#include "options/blend_options.h"
#include "options/chamfer_options.h"
#include "options/shell_options.h"
#include "options/taper_options.h"
#include "session/filter_corner_cpfs.h"
#include "toolkit/feature_parameters.h"
#include "toolkit/features.h"
#include "toolkit/identify_blends_options.h"

namespace ZELMOUNIT017 {

using ZELMO::BlendData;
using ZELMO::ChamferData;
using ZELMO::Direction;
using ZELMO::OffsetClusterData;

namespace {

// The two sides of the face's offset, the face's own side first.
void ReportSides(const ZELMOOffsetData& offset, Tag face, Array<int>& side, Array<int>& otherSide) {
  // Both arrays are emptied before the call, so tags from an earlier answer are not mixed with
  // this one. GetFaces then writes straight into the vectors inside the arrays.
  side.RemoveAll();
  otherSide.RemoveAll();
  offset.GetFaces(face, side.AsVector(), otherSide.AsVector());
}

// Chains are added behind whatever the array already holds, so a caller wanting only the new ones
// empties it first, as IdentifyChamfers does. The nesting is kept: chains of two and one chamfers
// add an array of two records and an array of one.
void AddChains(const std::vector<std::vector<ChamferDataUnit>>& chains,
               Array<Array<ChamferData>>& to) {
  for (const std::vector<ChamferDataUnit>& chain : chains) {
    Array<ChamferData> records;
    for (const ChamferDataUnit& chamfer : chain) {
      ChamferData record;
      chamfer.PopulateChamferData(record);
      records.Add(std::move(record));
    }
    to.Add(std::move(records));
  }
}

// Profiles are searched by the feature finder, one chamfer to a chain.
int IdentifyProfileChamfers(EntryFrame& frame, const std::vector<Tag>& entities,
                            ChamferIdentifyType type, Array<Array<ChamferData>>& chains,
                            ResultType& result) {
  // The two refusals differ on purpose of the code they give: types 2 and 3 are known but cannot
  // be answered for profiles, while a value such as 5 is no type at all and gives
  // ResultTypeBadInput.
  if (type == 2 || type == 3) {
    result = ResultTypeNotSupported;
    return 0;
  }
  if (type != 0 && type != 1) {
    result = ResultTypeBadInput;
    return 0;
  }
  FeatureFinder finder(*frame.Get());
  FeatureFinder::ChamferChains found;
  finder.IdentifyChamfers(frame.Get(), entities, type, {}, found, result);
  if (result != ResultTypeOk) return 0;
  // Only chains of exactly one chamfer are counted and reported. Chains of one, two and one
  // chamfers give a count of 2 and two reported chains, with ResultTypeFailure because of the
  // middle one; the loop goes on after it.
  int count = 0;
  for (const auto& chain : found) {
    // Only single chamfers can be answered here.
    if (chain.size() != 1) {
      result = ResultTypeFailure;
      continue;
    }
    ChamferData record;
    chain.front()->PopulateChamferData(record);
    chains.Add(Array<ChamferData>{record});
    ++count;
  }
  return count;
}

}  // namespace

// ---- Shell and taper ----

void Implementation::Shell(const Handle& handle, double thickness, int body, int options,
                           ResultType& result) {
  // The driver's code replaces the result only when the options were found. Otherwise the code
  // left by the lookup is what the application sees.
  EntryFrame frame(handle, result);
  frame.ProcessInputs(body);
  if (const auto* found = frame.Find<ShellOptions>(options)) {
    result = DoShellBody(frame.Get(), ZELMOBody(body), thickness, *found);
  }
}

void Implementation::Taper(const Handle& handle, Array<int>& faces, const Direction& direction,
                           double angle, const Array<Array<int>>& edges, int options,
                           ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(faces, edges);
  const auto* found = frame.Find<TaperOptions>(options);
  if (!found) return;
  // The groups keep their order, and an empty group stays in place as an empty vector, so the
  // positions the application chose are the ones the driver sees.
  std::vector<std::vector<Tag>> references;
  for (const Array<int>& group : edges) references.push_back(group.AsVector());
  result = DoTaperFaces(frame.Get(), faces.AsVector(), Vec(direction.x, direction.y, direction.z),
                        angle, references, *found);
}

void Implementation::TopolGetFeatures(const Handle& handle, int topology, Array<int>& features,
                                      ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(topology);
  if (!frame) return;
  // The features of the session's own corners are its business, not the application's.
  const FilterCornerCPFs filter(frame.Get(), true);
  // The filter above is a named local so that it lives until the function returns. Written as a
  // temporary it would be destroyed before the toolkit is asked for the features.
  std::vector<Tag> found;
  const bool asked = ToolkitTopolAskFeats(frame->GetInterfaceVersion(), topology,
                                          frame->GetFeatureMultipleBodyParameters(topology), found);
  // The array is emptied before the outcome is tested, so a failed question leaves no features of
  // an earlier call behind.
  features.RemoveAll();
  if (frame.Require(asked, ResultTypeFailure)) features = Array<int>(found);
}

// ---- Offsets and shells ----

bool Implementation::FindFaceOffsetSides(const Handle& handle, int face, Array<int>& side,
                                         Array<int>& otherSide, double* thickness,
                                         ResultType& result) {
  // The boolean says whether an opposed offset was found, which is separate from the result. The
  // sides and the thickness are written from the offset record in both cases, so the caller tests
  // the answer before using them. A null thickness means it is not wanted.
  EntryFrame frame(handle, result);
  frame.ProcessInputs(face);
  if (!frame) return false;
  ZELMOOffsetData offset;
  const bool found = frame->FaceGetOpposedOffsetData(face, offset);
  ReportSides(offset, face, side, otherSide);
  if (thickness) *thickness = offset.GetThickness();
  return found;
}

// This takes the same path as FindFaceOffsetSides and also reports the dominance. Both pointers
// are optional, and each is tested on its own.
bool Implementation::FindOffsetAndDominance(const Handle& handle, int face, Array<int>& side,
                                            Array<int>& otherSide, double* thickness,
                                            OffsetDominanceType* dominance, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(face);
  if (!frame) return false;
  ZELMOOffsetData offset;
  const bool found = frame->FaceGetOpposedOffsetData(face, offset);
  ReportSides(offset, face, side, otherSide);
  if (thickness) *thickness = offset.GetThickness();
  if (dominance) *dominance = offset.GetDominanceType();
  return found;
}

// The return value is the number of offsets found, whether or not clusters is given: with three
// offsets and a null pointer the answer is 3 and no record is written. Given an array, the records
// are added behind those it already holds.
int Implementation::FindOffsetClusters(const Handle& handle, int face, int other,
                                       Array<OffsetClusterData>* clusters, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(face, other);
  if (!frame) return 0;
  std::vector<ZELMOOffsetData> offsets;
  frame->FaceGetOffsetData(face, offsets);
  if (clusters) {
    for (const ZELMOOffsetData& offset : offsets) {
      // The two arrays are made anew for each offset because they are moved into the record at the
      // end of the step.
      Array<int> side;
      Array<int> otherSide;
      ReportSides(offset, face, side, otherSide);
      clusters->Add(OffsetClusterData(std::move(side), std::move(otherSide), offset.GetThickness(),
                                      offset.GetDominanceType(), offset.GetAllignmentType()));
    }
  }
  return static_cast<int>(offsets.size());
}

void Implementation::FindShellSides(const Handle& handle, int face, Array<int>& sideOne,
                                    Array<int>& sideTwo, double* thickness, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(face);
  if (!frame) return;
  // The sides are input as well as output: the search starts from copies of what the application
  // passed. Working on copies means the application's arrays are replaced only when the search
  // succeeds.
  std::vector<Tag> first = sideOne.AsVector();
  std::vector<Tag> second = sideTwo.AsVector();
  double gap = 0.0;
  // The namespace is written out to reach the free function. Without it the name would resolve to
  // this member, which hides the free one.
  result = ZELMOUNIT017::FindShellSides(face, first, second, gap);
  // The thickness is written before the result is tested, so it is set on failure too, and is 0.0
  // unless the search changed it.
  if (thickness) *thickness = gap;
  if (result != ResultTypeOk) return;
  sideOne = Array<int>(std::move(first));
  sideTwo = Array<int>(std::move(second));
}

// ---- Blends and chamfers ----

int Implementation::IdentifyBlends(const Handle& handle, const Array<int>& faces,
                                   BlendIdentifyType type, int options,
                                   Array<Array<BlendData>>& chains, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(faces);
  if (!frame) return 0;
  // The settings start as the session's defaults, and an options object then writes over them. An
  // options tag of 0 skips the lookup, the cast of null gives null, and the defaults stand.
  GYXIdentifyBlendsOptions settings = frame->GetDefaultFaceIdentifyBlendsOptions();
  // A tag of no options object leaves the defaults.
  if (const auto* found = dynamic_cast<IdentifyBlendsOptions*>(
          options ? frame->FindTaggedEntityFromTag(options) : nullptr)) {
    found->GetOptions(settings);
  }
  BlendChainDataUnit found;
  const int count =
      frame->FaceIdentifyBlendsForAPI(&settings, faces.AsVector(), type, &found, nullptr, &result);
  found.PopulateBlendDataArrays(chains);
  return count;
}

int Implementation::IdentifyChamfers(const Handle& handle, const Array<int>& entities,
                                     ChamferIdentifyType type, int options,
                                     Array<Array<ChamferData>>& chains, ResultType& result) {
  // Refused when an earlier check has failed.
  const bool alreadyFailed = result != ResultTypeOk;
  // The frame takes the result by reference, so the incoming code had to be read into
  // alreadyFailed before the frame was built.
  EntryFrame frame(handle, result);
  frame.ProcessInputs(entities);
  // Chains are emptied before the first refusal, so a refused call does not leave old chains for
  // the application to read.
  chains.RemoveAll();
  if (!frame.Require(!alreadyFailed, ResultTypeFailure)) return 0;
  const auto* found = frame.Find<IdentifyChamfersOptions>(options, ResultTypeFailure);
  if (!found) return 0;
  const bool labelled = found->GetIdentifyLabelledChamfers();
  const bool unlabelled = found->GetIdentifyUnlabelledChamfers();
  // The profile search is taken only when unlabelled chamfers are wanted and the session has
  // profiles. It returns from here, so neither the cache decision nor the settings below apply to
  // it.
  if (unlabelled && !frame->GetProfiles().empty()) {
    return IdentifyProfileChamfers(frame, entities.AsVector(), type, chains, result);
  }

  // Whether the model data cache may answer.
  bool useCache = true;
  // Type 0 may use the cache, and type 1 only when unlabelled chamfers are not wanted. Types 2 and
  // 3 refuse unlabelled ones altogether. For example, type 1 with unlabelled chamfers gives
  // useCache false, and so keepChains true further down.
  switch (type) {
    case 0:
      break;
    case 1:
      useCache = !unlabelled;
      break;
    case 2:
    case 3:
      if (!frame.Require(!unlabelled, ResultTypeNotSupported)) return 0;
      break;
    default:
      result = ResultTypeBadInput;
      return 0;
  }
  // Starting from the defaults keeps the fields that are not named here at the session's values;
  // four are then fixed by this call.
  EntityIdentifyChamfersOptions settings = frame->GetDefaultEntityIdentifyChamfersOptions();
  settings.findGeometricChamfers = false;
  settings.identifyUnlabelledChamfers = unlabelled;
  settings.identifyLabelledChamfers = labelled;
  settings.keepChains = !useCache;
  std::vector<Tag> chamfers;
  std::vector<std::vector<ChamferDataUnit>> foundChains;
  const int count = frame->EntityIdentifyChamfers(entities.AsVector(), type, settings, &chamfers,
                                                  &foundChains, &result);
  AddChains(foundChains, chains);
  return count;
}

}  // namespace ZELMOUNIT017
