// Edits that run at once, outside an operation. Each finds its option object, hands the engine's
// driver what the application gave, and answers with the driver's code.

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "api/option_access.h"
#include "cache/blend_data_unit.h"
#include "cache/chamfer_data_unit.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/references/instance.h"
#include "options/blend_options.h"
#include "options/blend_unders.h"
#include "options/chamfer_options.h"
#include "options/copy_cut_paste.h"
#include "options/create_offset.h"
#include "options/delete_options.h"
#include "options/feature_options.h"
#include "options/offset_faces.h"
#include "options/persistent_data_options.h"
#include "options/replace_faces.h"
#include "options/replace_options.h"
#include "options/sheet_metal_options.h"
#include "toolkit/blends.h"
#include "toolkit/feature_edits.h"
#include "toolkit/feature_traversal.h"
#include "toolkit/features.h"
#include "toolkit/items.h"
#include "toolkit/offsets.h"
#include "update/feature_body_id.h"
#include "update/model.h"

namespace ZELMOUNIT017 {

using ZELMO::BlendCapData;
using ZELMO::BlendData;
using ZELMO::ChamferData;
using ZELMO::LaminarEdgeControlData;
using ZELMO::OffsetDirectionData;

namespace {

// Order and grouping are preserved, empty groups included: {{1, 2}, {}, {3}} becomes three vectors
// of two, no and one tags. Lists that a driver matches by position therefore stay matched.
std::vector<std::vector<Tag>> GroupsOf(const Array<Array<int>>& groups) {
  std::vector<std::vector<Tag>> tags;
  tags.reserve(groups.GetSize());
  for (const Array<int>& group : groups) tags.push_back(group.AsVector());
  return tags;
}

// Copy and cut differ only in their driver.
template <typename Options, typename Driver>
int MakePasteTool(const Handle& handle, const Array<int>& faces, int partition, int options,
                  Driver driver, ResultType& result) {
  // The driver answers twice, by its code and by the instance it fills in. The tag is reported
  // only when the code is ResultTypeOk, so an instance set by a failing driver does not reach the
  // application. Options is named by the caller, while the driver's type is deduced and must
  // accept these arguments.
  EntryFrame frame(handle, result);
  frame.ProcessInputs(faces, partition);
  const auto* found = frame.Find<Options>(options);
  if (!found) return kNullTag;
  Instance* instance = nullptr;
  result = driver(frame.Get(), faces.AsVector(), partition, *found, instance);
  return result == ResultTypeOk ? TagOf(instance) : kNullTag;
}

// Both lists are taken from the one mappings record, so they belong together. When the options are
// not found, the application's two arrays keep what they held.
template <typename Options>
void ReportMappings(const Handle& handle, int tag, Array<int>& mappings, Array<int>& methods,
                    ResultType& result) {
  EntryFrame frame(handle, result);
  if (const auto* options = frame.Find<Options>(tag)) {
    mappings = Array<int>(options->GetMappings().mappings);
    methods = Array<int>(options->GetMappings().methods);
  }
}

// SetMappings judges the pair of lists itself, and its code becomes the call's result. The lambda
// can assign it because the result is captured by reference.
template <typename Options>
void ChangeMappings(const Handle& handle, int tag, const Array<int>& mappings,
                    const Array<int>& methods, ResultType& result) {
  ChangeOption<Options>(handle, tag, result, ResultTypeFailure, [&](EntryFrame&, Options& options) {
    result = options.SetMappings(mappings.AsVector(), methods.AsVector());
  });
}

// The toolkit knows two sides an offset can face; the current alignment is no side.
Array<AlignmentType> AlignmentsOf(const std::vector<GYX_offset_type>& sides) {
  // Any side other than aligned is reported as opposed, so a new toolkit value would need a case
  // of its own here.
  Array<AlignmentType> alignments;
  for (GYX_offset_type side : sides) {
    alignments.Add(side == GYX_offset_aligned_c ? AlignmentTypeAligned : AlignmentTypeOpposed);
  }
  return alignments;
}

// The whole list is translated before the options are touched. Given an aligned entry followed by
// one that is neither aligned nor opposed, the second sets ResultTypeBadInput and leaves the
// lambda, and the alignments held before stay as they were.
template <typename Options>
void ChangeAlignments(const Handle& handle, int tag, const Array<AlignmentType>& alignments,
                      ResultType& result) {
  ChangeOption<Options>(handle, tag, result, ResultTypeFailure, [&](EntryFrame&, Options& options) {
    std::vector<GYX_offset_type> sides;
    for (AlignmentType alignment : alignments) {
      if (alignment != AlignmentTypeAligned && alignment != AlignmentTypeOpposed) {
        result = ResultTypeBadInput;
        return;
      }
      sides.push_back(alignment == AlignmentTypeAligned ? GYX_offset_aligned_c
                                                        : GYX_offset_opposed_c);
    }
    options.SetAlignments(sides);
  });
}

// The delete types are the toolkit's tokens in their order: do not keep, then keep.
GYX_blend_delete_caps_s ToolkitCapOf(const BlendCapData& cap) {
  // Only the keep type maps to the keep token; any other value becomes do not keep. The fields are
  // named in the order the toolkit's struct declares them, which designated initialisers require.
  return {.blend = cap.GetBlendTag(),
          .capping_entity = cap.GetCappingEntityTag(),
          .delete_type = cap.GetDeleteType() == ZELMO::BlendCapDeleteTypeKeep
                             ? GYX_blend_delete_keep_yes_c
                             : GYX_blend_delete_keep_no_c};
}

// This is the inverse of ToolkitCapOf for the two delete types: keep comes back as keep, and any
// other token as do not keep. A change to one mapping needs the matching change in the other.
BlendCapData ApiCapOf(const GYX_blend_delete_caps_s& cap) {
  BlendCapData record;
  record.SetBlendTag(cap.blend);
  record.SetCappingEntityTag(cap.capping_entity);
  record.SetDeleteType(cap.delete_type == GYX_blend_delete_keep_yes_c
                           ? ZELMO::BlendCapDeleteTypeKeep
                           : ZELMO::BlendCapDeleteTypeDoNotKeep);
  return record;
}

// Positions and vectors are distinct types in the interface, so the conversion is overloaded, and
// both become the engine's Vec component by component.
Vec VecOf(const ZELMO::Position& position) { return Vec(position.x, position.y, position.z); }
Vec VecOf(const ZELMO::Vector& vector) { return Vec(vector.x, vector.y, vector.z); }

// What a feature of the type is to hold and stand on: the checks that the feature calls make of
// their input as they build it. True when all passed.
bool CheckFeatureInput(Interaction& interaction, GYX_feat_type type, Tag feature,
                       const std::vector<Tag>& topologies, const std::vector<Tag>& unders,
                       ResultType& result) {
  // The answer is read from the result itself, so the caller must not come in with a failure left
  // in it. The first two checks both run, and the last is skipped once either has failed. A
  // feature that is still to be made is passed as the null tag.
  Implementation::ValidateTargetFeatureFaces(interaction, type, feature, topologies, nullptr,
                                             result);
  Implementation::ValidateUnderFaces(interaction, unders, result);
  if (result == ResultTypeOk && !unders.empty()) {
    // The count and the pointer describe the same vector, so they must be taken from it together.
    // With no unders this check is skipped, which lets callers that change only topologies pass an
    // empty list.
    Implementation::ValidateUnderFeatureFace(
        interaction, type, feature, static_cast<int>(unders.size()), unders.data(), result);
  }
  return result == ResultTypeOk;
}

}  // namespace

// ---- Deleting ----

void Implementation::DeleteFaces(const Handle& handle, const Array<int>& faces, int options,
                                 ResultType& result) {
  // The faces are processed before the options are looked up, and the driver runs only when the
  // options were found. Its code then becomes the result of the call.
  EntryFrame frame(handle, result);
  frame.ProcessInputs(faces);
  if (const auto* found = frame.Find<DeleteFacesOptions>(options)) {
    result = DoDeleteFaces(frame.Get(), faces.AsVector(), *found);
  }
}

void Implementation::DeleteProfileEdges(const Handle& handle, const Array<int>& edges, int options,
                                        ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(edges);
  if (const auto* found = frame.Find<DeleteProfileEdgesOptions>(options)) {
    result = DoDeleteProfileEdges(frame.Get(), edges.AsVector(), *found);
  }
}

// ---- Copy, cut and paste ----

int Implementation::CopyFaces(const Handle& handle, const Array<int>& faces, int partition,
                              int options, ResultType& result) {
  // Only the options type and the driver are chosen here. The lookup, the call and the rule that a
  // tag is reported on success alone are in MakePasteTool, so a change there affects cutting as
  // well.
  return MakePasteTool<CopyOptions>(handle, faces, partition, options, &DoCopyFaces, result);
}

int Implementation::CutFaces(const Handle& handle, const Array<int>& faces, int partition,
                             int options, ResultType& result) {
  return MakePasteTool<CutOptions>(handle, faces, partition, options, &DoCutFaces, result);
}

void Implementation::PasteBody(const Handle& handle, int tool, int target, int transform,
                               int options, ResultType& result) {
  // The tool and the target are processed and wrapped as bodies. The transform goes to the driver
  // as the tag the application gave, without passing through ProcessInputs here.
  EntryFrame frame(handle, result);
  frame.ProcessInputs(tool, target);
  if (const auto* found = frame.Find<PasteOptions>(options)) {
    result = DoPasteBody(frame.Get(), ZELMOBody(tool), ZELMOBody(target), transform, *found);
  }
}

// ---- Offsets ----

void Implementation::CreateOffsetFaces(const Handle& handle, const Array<Array<int>>& faces,
                                       const Array<Array<int>>& referenceFaces,
                                       const Array<double>& distances, int options,
                                       ResultType& result) {
  // Both nested lists go through GroupsOf, so group i of the faces, group i of the reference faces
  // and distance i keep their indices on the way to the driver.
  EntryFrame frame(handle, result);
  frame.ProcessInputs(faces, referenceFaces);
  if (const auto* found = frame.Find<CreateOffsetOptions>(options)) {
    result = DoCreateOffsetFaces(frame.Get(), GroupsOf(faces), GroupsOf(referenceFaces),
                                 distances.AsVector(), *found);
  }
}

void Implementation::MakeOffset(const Handle& handle, int body, const Array<Array<int>>& firstFaces,
                                const Array<Array<int>>& secondFaces,
                                const Array<double>& distances, int options, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(body, firstFaces, secondFaces);
  if (const auto* found = frame.Find<MakeOffsetOptions>(options)) {
    result = DoMakeOffset(frame.Get(), ZELMOBody(body), GroupsOf(firstFaces), GroupsOf(secondFaces),
                          distances.AsVector(), *found);
  }
}

// There are two answers: the returned status tells how the update went, and the result carries the
// code, which the driver writes itself.
UpdateStatus Implementation::OffsetFaces(const Handle& handle, const Array<int>& faces,
                                         const Array<double>& distances, int options,
                                         ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(faces);
  OffsetFacesOptions* found = nullptr;
  // The options may be absent. FindOptional then succeeds, and the driver is handed the null
  // pointer. Only a failed lookup ends here, with UpdateStatusSolveFailed.
  if (!frame.FindOptional(options, found)) return UpdateStatusSolveFailed;
  return DoOffsetFaces(frame.Get(), faces.AsVector(), distances.AsVector(), found, result);
}

// ---- Blends and chamfers ----

void Implementation::ReorderBlends(const Handle& handle, const Array<int>& overs,
                                   const Array<int>& unders, int options, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(overs, unders);
  if (const auto* found = frame.Find<ReorderBlendsOptions>(options)) {
    result = DoReorderBlends(frame.Get(), overs.AsVector(), unders.AsVector(), *found);
  }
}

void Implementation::CreateBlends(const Handle& handle, const Array<BlendData>& blends,
                                  ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return;
  // The records are turned into units in the order given and handed to the driver in one call, so
  // a single code covers the whole set.
  std::vector<BlendDataUnit> units;
  units.reserve(blends.GetSize());
  for (const BlendData& blend : blends) {
    frame.ProcessInputs(blend.GetBlendFace(), blend.GetBlendUnders());
    units.emplace_back(blend);
  }
  result = DoCreateBlends(frame.Get(), units);
}

void Implementation::BuildBlendUnders(const Handle& handle, Array<BlendData>& blends,
                                      ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return;
  std::vector<BlendDataUnit> units;
  units.reserve(blends.GetSize());
  for (const BlendData& blend : blends) {
    frame.ProcessInputs(blend.GetBlendFace(), blend.GetBlendUnders());
    units.emplace_back(blend);
  }
  // The array is both input and output. On failure the function returns before the assignment at
  // the end, so the application's records stay as they were.
  result = DoBuildBlendUnders(frame.Get(), units);
  if (result != ResultTypeOk) return;
  // The records are made up front because PopulateBlendData fills an existing one. Unit i fills
  // record i, so the answer has the length and order of the input.
  std::vector<BlendData> built(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) units[i].PopulateBlendData(built[i]);
  blends = Array<BlendData>(std::move(built));
}

void Implementation::SetBlendLabels(const Handle& handle, const Array<BlendData>& blends,
                                    ResultType& result) {
  EntryFrame frame(handle, result);
  for (const BlendData& blend : blends) {
    frame.ProcessInputs(blend.GetBlendFace(), blend.GetBlendUnders());
  }
  // An empty set is refused outright; otherwise the loop below would do nothing and the call would
  // look like a success.
  if (!frame.Require(!blends.IsEmpty(), ResultTypeBadInput)) return;
  for (const BlendData& blend : blends) {
    // Converting and setting alternate, record by record. The loop ends at the first record that
    // cannot be converted or set, so the ones behind it are not reached.
    GYX_blend_data_s data;
    if (!frame.Require(BlendDataUnit(blend).PopulateGYXBlendStruct(data), ResultTypeBadInput)) {
      return;
    }
    ToolkitFaceSetBlend(frame->GetVersion(), blend.GetBlendFace(), data, result);
    if (result != ResultTypeOk) return;
  }
}

void Implementation::RemoveBlendLabels(const Handle& handle, const Array<int>& faces,
                                       ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(faces);
  // The toolkit takes the whole set in one call, so the refusal of an empty set has to come before
  // it.
  if (!frame.Require(!faces.IsEmpty(), ResultTypeBadInput)) return;
  ToolkitFaceUnsetBlends(frame->GetVersion(), faces.AsVector(), result);
}

void Implementation::SetLaminarEdgeControls(const Handle& handle,
                                            const Array<LaminarEdgeControlData>& controls,
                                            ResultType& result) {
  EntryFrame frame(handle, result);
  for (const LaminarEdgeControlData& control : controls) {
    frame.ProcessInputs(control.GetEdge(), control.GetEntities());
  }
  if (!frame.Require(!controls.IsEmpty(), ResultTypeBadInput)) return;
  // All are checked before any is set, so that a bad record changes nothing.
  const SLBUtils& utils = frame->GetSLBUtils();
  // A record needs a laminar edge and exactly one entity, which must be a face. The order of the
  // tests matters: the size is compared before element 0 is read, so a record without entities
  // stops at the size test and the element is not touched.
  for (const LaminarEdgeControlData& control : controls) {
    if (!frame.Require(utils.EdgeIsLaminar(control.GetEdge()) &&
                           control.GetEntities().GetSize() == 1 &&
                           utils.IsFace(control.GetEntities()[0]),
                       ResultTypeBadInput)) {
      return;
    }
  }
  for (const LaminarEdgeControlData& control : controls) {
    // The toolkit answers with its own kind of error, where zero means success. Any other value is
    // translated for the application and ends the loop.
    const GYX_error error = ToolkitEdgeSetEdgeOffset(
        frame->GetVersion(), control.GetEdge(), control.GetEntities()[0], control.GetOffsetValue());
    if (error) {
      result = ToolkitErrorToResult(error);
      return;
    }
  }
}

// The chains are walked twice: first to process the faces and unders of every chamfer, then, once
// the options are found, to build the units. Nothing is converted when the options tag is bad.
void Implementation::EditChamfers(const Handle& handle, const Array<Array<ChamferData>>& chains,
                                  int options, ResultType& result) {
  EntryFrame frame(handle, result);
  for (const Array<ChamferData>& chain : chains) {
    for (const ChamferData& chamfer : chain) {
      frame.ProcessInputs(chamfer.GetChamferFace(), chamfer.GetUnders());
    }
  }
  const auto* found = frame.Find<EditChamfersOptions>(options);
  if (!found) return;
  std::vector<std::vector<ChamferDataUnit>> units;
  for (const Array<ChamferData>& chain : chains) {
    // The reference to the new inner vector is used only within this step. The next emplace_back
    // may move the outer storage, after which the reference would no longer be valid.
    std::vector<ChamferDataUnit>& unit = units.emplace_back();
    for (const ChamferData& chamfer : chain) unit.emplace_back(chamfer);
  }
  result = DoEditChamfers(frame.Get(), units, *found);
}

// ---- Replacing faces ----

void Implementation::ReplaceFaces(const Handle& handle, const Array<int>& faces,
                                  const Array<int>& surfaces, const Array<int>& senses, int options,
                                  ResultType& result) {
  // The senses are plain numbers, not entities, so only the faces and the surfaces are processed.
  // The options are optional, and the driver takes a null pointer when there are none.
  EntryFrame frame(handle, result);
  frame.ProcessInputs(faces, surfaces);
  ReplaceOptions* found = nullptr;
  if (!frame.FindOptional(options, found)) return;
  result =
      DoReplaceFaces(frame.Get(), faces.AsVector(), surfaces.AsVector(), senses.AsVector(), found);
}

void Implementation::ReplaceFacesWithSheet(const Handle& handle, const Array<int>& faces, int sheet,
                                           int options, ResultType& result) {
  EntryFrame frame(handle, result);
  // The sheet is processed with the faces by its tag, and is wrapped as a body only for the
  // driver. Unlike in ReplaceFaces, the options are required here.
  frame.ProcessInputs(faces, sheet);
  if (const auto* found = frame.Find<ReplaceFacesWithSheetOptions>(options)) {
    result = DoReplaceFacesWithSheet(frame.Get(), faces.AsVector(), ZELMOBody(sheet), *found);
  }
}

// ---- Construction bodies ----

int Implementation::BodyExpandConstructionBodies(const Handle& handle, int body, int options,
                                                 ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(body);
  const auto* found = frame.Find<BodyExpandConstructionBodiesOptions>(options);
  // The 0 returned here is also a possible count, so the application needs the result to know
  // whether the options were found.
  if (!found) return 0;
  return ZELMOBody(body).GetConstructionBodies(frame->GetVersion(), nullptr,
                                               found->GetKeepDisconnected(), &result);
}

// ---- One-shot changes ----

UpdateStatus Implementation::ChangeBlendRadius(const Handle& handle, const Array<int>& blends,
                                               double radius, ResultType& result) {
  // A refused set answers with UpdateStatusSolveFailed, and the result says why. Past that point
  // both answers come from the driver.
  EntryFrame frame(handle, result);
  frame.ProcessInputs(blends);
  // The check of the set would pass an empty one, and the update would then report nothing done.
  if (!frame.Require(!blends.IsEmpty(), ResultTypeBadInput)) return UpdateStatusSolveFailed;
  return DoChangeBlendRadius(frame.Get(), blends.AsVector(), radius, result);
}

UpdateStatus Implementation::ChangeShellThickness(const Handle& handle, const Array<int>& faces,
                                                  double thickness, bool symmetric,
                                                  ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(faces);
  // The driver is reached only while the frame is good after the faces were processed. Otherwise
  // the status is UpdateStatusSolveFailed, and the result keeps the code it was given.
  return frame ? DoChangeShellThickness(frame.Get(), faces.AsVector(), thickness, symmetric, result)
               : UpdateStatusSolveFailed;
}

// ---- Plates and connectors ----

int Implementation::MakePlate(const Handle& handle, int identifier, const Array<int>& firstLayer,
                              const Array<int>& secondLayer, const Array<int>& border,
                              double thickness, int options, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(firstLayer, secondLayer, border);
  const auto* found = frame.Find<PlateOptions>(options);
  if (!found) return kNullTag;
  // The three lists have the same type, so the compiler does not notice when two are exchanged.
  // The order here has to follow the members of PlateFaces.
  const PlateFaces faces{firstLayer.AsVector(), secondLayer.AsVector(), border.AsVector()};
  return DoMakePlate(frame.Get(), identifier, faces, thickness, *found, result);
}

// The identifier follows the two plates here, while in MakePlate it comes before the faces. All
// are plain integers, so swapped arguments would compile without complaint.
int Implementation::MakeConnector(const Handle& handle, int firstPlate, int secondPlate,
                                  int identifier, int options, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(firstPlate, secondPlate);
  const auto* found = frame.Find<ConnectorOptions>(options);
  if (!found) return kNullTag;
  return DoMakeConnector(frame.Get(), firstPlate, secondPlate, identifier, *found, result);
}

ConnectorAxisType Implementation::ConnectorOptionsGetAxisType(const Handle& handle, int options,
                                                              ResultType& result) {
  // The value for a failed read is given by name here, whereas the settings made by the macro
  // below use the value-initialised type.
  return ReadOption(handle, options, result, &ConnectorOptions::GetAxisType,
                    ConnectorAxisTypeDefault);
}

void Implementation::ConnectorOptionsSetAxisType(const Handle& handle, int options,
                                                 ConnectorAxisType type, ResultType& result) {
  // The setter judges the type itself, and the code it returns becomes the result of the call.
  ChangeOption<ConnectorOptions>(
      handle, options, result, ResultTypeFailure,
      [&](EntryFrame&, ConnectorOptions& found) { result = found.SetAxisType(type); });
}

// ---- Settings of their option objects ----

namespace {

// The range of each real-valued setting among the rows below. A real-valued row without one does
// not compile.
template <auto set>
struct RangeOf;
template <>
struct RangeOf<&MakeOffsetOptions::SetMaxDeviation> {
  // This is a reference to the shared range, not a copy, so the limits are defined in one place. A
  // further real-valued setting needs a specialisation of its own, keyed by its setter.
  static constexpr const SettingRange& kRange = kOffsetMaxDeviationRange;
};
template <>
struct RangeOf<&ConnectorOptions::SetAxisOffset> {
  static constexpr const SettingRange& kRange = kConnectorAxisOffsetRange;
};

// The settings whose rows promise that a value naming nothing is ignored: their setters keep what
// they held.
template <auto set>
inline constexpr bool kIgnoresUnknownValues = false;
// The specialisations must stand before the first use of the variable for their setter. Once the
// general false has been instantiated for it, a later specialisation is an error.
template <>
inline constexpr bool kIgnoresUnknownValues<&CutOptions::SetHealAction> = true;
template <>
inline constexpr bool kIgnoresUnknownValues<&PasteOptions::SetPasteType> = true;

// The route is chosen at compile time from the value's type and the setter. A double for
// SetMaxDeviation goes to WriteNumbers with its range, the paste type goes to WriteOptionAsGiven,
// and other settings go to WriteOption. The source location is a default argument, so it is taken
// where the call stands, in the generated setter, and is passed on from there.
template <auto set, typename Value>
void WriteSetting(const Handle& handle, int tag, ResultType& result, Value value,
                  std::source_location where = std::source_location::current()) {
  // The constexpr form is needed: the branch not taken is not instantiated, so RangeOf is asked
  // for only with real-valued settings. A plain if would demand a range for each enumeration and
  // flag too.
  if constexpr (std::is_floating_point_v<Value>) {
    WriteNumbers(handle, tag, result, set, value, RangeOf<set>::kRange, ResultTypeFailure, where);
  } else if constexpr (kIgnoresUnknownValues<set>) {
    WriteOptionAsGiven(handle, tag, result, set, value, ResultTypeFailure, where);
  } else {
    WriteOption(handle, tag, result, set, value, ResultTypeFailure, where);
  }
}

}  // namespace

// Each row gives one getter and one setter, with the names pasted together: CutOptions and
// HealAction make CutOptionsGetHealAction and CutOptionsSetHealAction, which use GetHealAction and
// SetHealAction of the class. The type must allow value initialisation, since that value is what
// ReadOption is handed besides the getter.
#define ZELMO_OPTION_SETTING(options, name, type)                                              \
  type Implementation::options##Get##name(const Handle& handle, int tag, ResultType& result) { \
    return ReadOption(handle, tag, result, &options::Get##name, type{});                       \
  }                                                                                            \
  void Implementation::options##Set##name(const Handle& handle, int tag, type value,           \
                                          ResultType& result) {                                \
    WriteSetting<&options::Set##name>(handle, tag, result, value);                             \
  }
// Rows of this other kind expand to nothing here, so the included list adds only the settings.
// Both macros are removed afterwards, which leaves the names free for another use of the list.
#define ZELMO_ENTRY(...)
#include "zelmo/entries/drivers.def"
#undef ZELMO_ENTRY
#undef ZELMO_OPTION_SETTING

// The number of faces is returned and the faces themselves go out through the pointer. A 0 stands
// both for an empty list and for options that were not found; the result separates them.
int Implementation::DeleteFacesOptionsGetBlendFaces(const Handle& handle, int options,
                                                    Array<int>* faces, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<DeleteFacesOptions>(options);
  return found ? ReportList(found->GetBlendFaces(), faces) : 0;
}

void Implementation::DeleteFacesOptionsSetBlendFaces(const Handle& handle, int options,
                                                     const Array<int>& faces, ResultType& result) {
  // Faces are entities, so they are written through WriteEntities, while lists of plain numbers
  // such as labels go through WriteOption.
  WriteEntities(handle, options, result, &DeleteFacesOptions::SetBlendFaces, faces);
}

int Implementation::CreateOffsetOptionsGetReblendFaces(const Handle& handle, int options,
                                                       Array<int>* faces, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<CreateOffsetOptions>(options);
  return found ? ReportList(found->GetReblendFaces(), faces) : 0;
}

void Implementation::CreateOffsetOptionsSetReblendFaces(const Handle& handle, int options,
                                                        const Array<int>& faces,
                                                        ResultType& result) {
  WriteEntities(handle, options, result, &CreateOffsetOptions::SetReblendFaces, faces);
}

int Implementation::CreateOffsetOptionsGetRechamferFaces(const Handle& handle, int options,
                                                         Array<int>* faces, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<CreateOffsetOptions>(options);
  return found ? ReportList(found->GetRechamferFaces(), faces) : 0;
}

void Implementation::CreateOffsetOptionsSetRechamferFaces(const Handle& handle, int options,
                                                          const Array<int>& faces,
                                                          ResultType& result) {
  WriteEntities(handle, options, result, &CreateOffsetOptions::SetRechamferFaces, faces);
}

void Implementation::DeleteFacesOptionsGetMappings(const Handle& handle, int options,
                                                   Array<int>& mappings, Array<int>& methods,
                                                   ResultType& result) {
  ReportMappings<DeleteFacesOptions>(handle, options, mappings, methods, result);
}

// The two lists are passed on together because the options accept or refuse them as a pair.
void Implementation::DeleteFacesOptionsSetMappings(const Handle& handle, int options,
                                                   const Array<int>& mappings,
                                                   const Array<int>& methods, ResultType& result) {
  ChangeMappings<DeleteFacesOptions>(handle, options, mappings, methods, result);
}

void Implementation::CutOptionsGetMappings(const Handle& handle, int options, Array<int>& mappings,
                                           Array<int>& methods, ResultType& result) {
  ReportMappings<CutOptions>(handle, options, mappings, methods, result);
}

void Implementation::CutOptionsSetMappings(const Handle& handle, int options,
                                           const Array<int>& mappings, const Array<int>& methods,
                                           ResultType& result) {
  ChangeMappings<CutOptions>(handle, options, mappings, methods, result);
}

void Implementation::OffsetFacesOptionsGetOffsetDirectionData(
    const Handle& handle, int options, Array<OffsetDirectionData>& directions, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<OffsetFacesOptions>(options);
  if (!found) return;
  // The array is emptied only after the options were found, so a bad tag leaves the application's
  // records untouched.
  directions.RemoveAll();
  for (const OffsetDirectionDataUnit& unit : found->GetOffsetDirectionData()) {
    OffsetDirectionData record;
    record.SetEntityTag(unit.GetEntityTag());
    record.SetPosition({unit.GetPosition().x, unit.GetPosition().y, unit.GetPosition().z});
    const Vec direction = unit.GetDirection();
    record.SetDirection({direction.x, direction.y, direction.z});
    directions.Add(record);
  }
}

// The entities are the application's to keep live: they are not put under rollback here.
void Implementation::OffsetFacesOptionsSetOffsetDirectionData(
    const Handle& handle, int options, const Array<OffsetDirectionData>& directions,
    ResultType& result) {
  ChangeOption<OffsetFacesOptions>(
      handle, options, result, ResultTypeFailure, [&](EntryFrame&, OffsetFacesOptions& found) {
        // The units are built in full and then handed over in a single call. The direction passes
        // through Dir on the way in, while the position stays a plain Vec.
        std::vector<OffsetDirectionDataUnit> units;
        units.reserve(directions.GetSize());
        for (const OffsetDirectionData& record : directions) {
          units.emplace_back(record.GetEntityTag(), VecOf(record.GetPosition()),
                             Dir(VecOf(record.GetDirection())));
        }
        found.SetOffsetDirectionData(units);
      });
}

// ---- Capping surfaces ----

int Implementation::DeleteFacesOptionsGetCappingSurfaces(const Handle& handle, int options,
                                                         Array<int>& surfaces,
                                                         Array<Array<int>>& cappedFaces,
                                                         ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<DeleteFacesOptions>(options);
  if (!found) return 0;
  // The options report into vectors of tags, which are then turned into the interface's arrays.
  // The surfaces are replaced by assignment, but the capped faces are added group by group, so
  // that array has to be emptied first.
  std::vector<Tag> held;
  std::vector<std::vector<Tag>> capped;
  const int count = found->GetCappingSurfaces(held, capped);
  surfaces = Array<int>(held);
  cappedFaces.RemoveAll();
  for (const std::vector<Tag>& faces : capped) cappedFaces.Add(Array<int>(faces));
  return count;
}

void Implementation::DeleteFacesOptionsSetCappingSurfaces(const Handle& handle, int options,
                                                          const Array<int>& surfaces,
                                                          const Array<Array<int>>& cappedFaces,
                                                          ResultType& result) {
  // Both lists hold tags, so both are named in the tuple given to ChangeOption. A list added to
  // this call later would have to be named there too.
  ChangeOption<DeleteFacesOptions>(
      handle, options, result, ResultTypeFailure, std::tie(surfaces, cappedFaces),
      [&](EntryFrame&, DeleteFacesOptions& found) {
        found.SetCappingSurfaces(surfaces.AsVector(), GroupsOf(cappedFaces));
      });
}

// ---- Blend caps ----

Array<BlendCapData> Implementation::DeleteFacesOptionsGetBlendCaps(const Handle& handle,
                                                                   int options,
                                                                   ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<DeleteFacesOptions>(options);
  Array<BlendCapData> caps;
  if (found) {
    // The options hold the toolkit's own records, which are translated one by one in order. An
    // empty array is the answer for no caps as well as for options not found.
    for (const GYX_blend_delete_caps_s& cap : found->GetBlendCaps()) caps.Add(ApiCapOf(cap));
  }
  return caps;
}

// The options put the blend faces under rollback themselves.
void Implementation::DeleteFacesOptionsSetBlendCaps(const Handle& handle, int options,
                                                    const Array<BlendCapData>& caps,
                                                    ResultType& result) {
  ChangeOption<DeleteFacesOptions>(handle, options, result, ResultTypeFailure,
                                   [&](EntryFrame&, DeleteFacesOptions& found) {
                                     // The toolkit records are built here because the options
                                     // store that form. The getter above translates them back with
                                     // ApiCapOf.
                                     std::vector<GYX_blend_delete_caps_s> toolkit;
                                     toolkit.reserve(caps.GetSize());
                                     for (const BlendCapData& cap : caps)
                                       toolkit.push_back(ToolkitCapOf(cap));
                                     found.SetBlendCaps(toolkit);
                                   });
}

// ---- Offsets: alignments and dominances ----

Array<AlignmentType> Implementation::CreateOffsetOptionsGetAlignments(const Handle& handle,
                                                                      int options,
                                                                      ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<CreateOffsetOptions>(options);
  // The list holds one alignment for each toolkit side, in the same order.
  return found ? AlignmentsOf(found->GetAlignments()) : Array<AlignmentType>();
}

void Implementation::CreateOffsetOptionsSetAlignments(const Handle& handle, int options,
                                                      const Array<AlignmentType>& alignments,
                                                      ResultType& result) {
  // The check of the values is shared with MakeOffsetOptionsSetAlignments, so a new alignment has
  // to suit both classes.
  ChangeAlignments<CreateOffsetOptions>(handle, options, alignments, result);
}

Array<AlignmentType> Implementation::MakeOffsetOptionsGetAlignments(const Handle& handle,
                                                                    int options,
                                                                    ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<MakeOffsetOptions>(options);
  return found ? AlignmentsOf(found->GetAlignments()) : Array<AlignmentType>();
}

void Implementation::MakeOffsetOptionsSetAlignments(const Handle& handle, int options,
                                                    const Array<AlignmentType>& alignments,
                                                    ResultType& result) {
  ChangeAlignments<MakeOffsetOptions>(handle, options, alignments, result);
}

Array<OffsetDominanceType> Implementation::MakeOffsetOptionsGetDominances(const Handle& handle,
                                                                          int options,
                                                                          ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<MakeOffsetOptions>(options);
  // The dominances are copied without translation, unlike the alignments, because the options
  // already hold them in the interface's own type.
  return found ? Array<OffsetDominanceType>(found->GetOffsetDominances())
               : Array<OffsetDominanceType>();
}

void Implementation::MakeOffsetOptionsSetDominances(const Handle& handle, int options,
                                                    const Array<OffsetDominanceType>& dominances,
                                                    ResultType& result) {
  WriteOption(handle, options, result, &MakeOffsetOptions::SetOffsetDominances,
              dominances.AsVector());
}

// ---- Rebuilding ----

void Implementation::RebuildFeature(const Handle& handle, int feature, ResultType& result) {
  EntryFrame frame(handle, result);
  // The rebuild rolls back on failure under a mark of its own, which an operation's marks forbid.
  if (!frame || !frame.Require(!frame->IsOperationSet() && !frame.IsNested(),
                               ResultTypeOperationInProgress)) {
    return;
  }
  Interaction& interaction = *frame.Get();
  // The type is asked only of a tag that has been shown to be a feature. A feature of another type
  // than complex is refused with ResultTypeBadInput, like a tag that names none.
  const int version = interaction.GetVersion();
  if (!frame.Require(ToolkitIsFeature(version, feature) &&
                         ToolkitFeatIsOfType(version, feature, GYX_feat_complex_c),
                     ResultTypeBadInput)) {
    return;
  }
  // The feature goes after those that stand on it, and comes back before them.
  std::vector<FeatureBodyId> features = {FeatureBodyId(feature)};
  // What is processed is the body recorded with the feature, not the tag of the feature itself.
  frame.ProcessInputs(features.front().body);
  std::vector<Tag> dependents;
  ToolkitEntityAskAllDependentFeatsOfType(version, feature, GYX_feat_complex_c,
                                          interaction.GetFeatureMultipleBodyParameters(feature),
                                          dependents);
  // The list already begins with the feature, so it is skipped if the toolkit names it among its
  // own dependents. For feature 40 with the answer 40, 41 and 42, the list is 40, 41, 42; without
  // the test 40 would be in it twice.
  for (Tag dependent : dependents) {
    if (dependent != feature) features.emplace_back(dependent);
  }
  // The mark is set after the last check and before the first change, so the early returns above
  // have no mark to clean up and a roll back covers both steps below.
  const Tag mark = interaction.CreateMark();
  result = Model::RemoveComplexProceduralFeatures(&interaction, {}, features);
  // Recreating is tried only after a removal that succeeded. It takes the same list, which still
  // describes the features that are now gone.
  if (result == ResultTypeOk) {
    result = Model::RecreateComplexProceduralFeatures(&interaction, features);
  }
  // Rolling back needs the mark, so it comes before the mark is deleted. The deletion runs on
  // success and on failure alike, so no mark outlives the call.
  if (result != ResultTypeOk) interaction.RollToMark(mark);
  interaction.DeleteMark(mark);
}

// ---- Features of the toolkit ----

void Implementation::MakeFeatureOptionsSetType(const Handle& handle, int options, FeatureType type,
                                               ResultType& result) {
  WriteOption(handle, options, result, &MakeFeatureOptions::SetType, type);
}

void Implementation::MakeFeatureOptionsSetUnders(const Handle& handle, int options,
                                                 const Array<int>& unders, const Array<int>& labels,
                                                 int canonicalCount, ResultType& result) {
  ChangeOption<MakeFeatureOptions>(
      handle, options, result, ResultTypeFailure, std::tie(unders),
      [&](EntryFrame& frame, MakeFeatureOptions& found) {
        // Every under needs its label, so three unders with two labels are refused, and so is a
        // negative canonical count, while 0 passes. The return leaves only the lambda, and the
        // options keep the unders they had.
        if (!frame.Require(unders.GetSize() == labels.GetSize() && canonicalCount >= 0,
                           ResultTypeBadInput)) {
          return;
        }
        found.SetUnders(unders.AsVector(), labels.AsVector(), canonicalCount);
      });
}

void Implementation::MakeFeatureOptionsSetVariationalLabels(
    const Handle& handle, int options, const Array<int>& labels,
    const Array<FeatureLabelVariationalType>& types, ResultType& result) {
  ChangeOption<MakeFeatureOptions>(
      handle, options, result, ResultTypeFailure,
      [&](EntryFrame& frame, MakeFeatureOptions& found) {
        // The labels and the types are matched by position, so lists of different lengths are
        // refused before anything is translated.
        if (!frame.Require(labels.GetSize() == types.GetSize(), ResultTypeBadInput)) return;
        std::vector<GYX_variational> toolkitTypes;
        // Only the value that asks to remain variational maps to the toolkit's remain token; any
        // other is passed on as not variational.
        for (FeatureLabelVariationalType type : types) {
          toolkitTypes.push_back(type == FeatureLabelVariationalTypeRemainVariational
                                     ? GYX_variational_remain_c
                                     : GYX_variational_no_c);
        }
        found.SetVariationalLabels(labels.AsVector(), toolkitTypes);
      });
}

int Implementation::MakeFeature(const Handle& handle, const Array<int>& topologies,
                                const Array<int>& labels, int canonicalCount, int identifier,
                                int options, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(topologies);
  const auto* found = frame.Find<MakeFeatureOptions>(options);
  // Besides matching the labels in number, the topologies must not be empty, because the first of
  // them is read below to find the parameters.
  if (!found || !frame.Require(!topologies.IsEmpty() && topologies.GetSize() == labels.GetSize(),
                               ResultTypeBadInput)) {
    return kNullTag;
  }
  // The options fill in this record, including the type and the unders that are checked next. It
  // is read only when GetOptions succeeded: the test of the result comes first and stops the
  // condition there. The feature does not exist yet, hence the null tag in the check.
  GYX_TOPOL_make_feat_o_s record;
  result = found->GetOptions(record);
  if (result != ResultTypeOk || !CheckFeatureInput(*frame.Get(), record.type, kNullTag,
                                                   topologies.AsVector(), record.unders, result)) {
    return kNullTag;
  }
  // The parameters come from the first topology and are used for the whole feature. The call
  // returns no code, so a null tag is the sign of failure, and it is turned into ResultTypeFailure
  // afterwards.
  const Tag feature = ToolkitTopolMakeFeat(frame->GetFeatureMultipleBodyParameters(topologies[0]),
                                           topologies.AsVector(), labels.AsVector(), canonicalCount,
                                           identifier, record);
  frame.Require(feature != kNullTag, ResultTypeFailure);
  return feature;
}

void Implementation::FeatureSetUndersOptionsSetDeleteUnders(const Handle& handle, int options,
                                                            const Array<int>& unders,
                                                            ResultType& result) {
  // The unders to delete are entities and go through WriteEntities, while the labels to delete in
  // the next setter are numbers and go through WriteOption. Either list can be set without the
  // other.
  WriteEntities(handle, options, result, &FeatureSetUndersOptions::SetDeleteUnders, unders);
}

void Implementation::FeatureSetUndersOptionsSetDeleteLabels(const Handle& handle, int options,
                                                            const Array<int>& labels,
                                                            ResultType& result) {
  WriteOption(handle, options, result, &FeatureSetUndersOptions::SetDeleteLabels,
              labels.AsVector());
}

void Implementation::FeatureSetUndersOptionsSetNewUnders(const Handle& handle, int options,
                                                         const Array<int>& unders,
                                                         const Array<int>& labels,
                                                         ResultType& result) {
  ChangeOption<FeatureSetUndersOptions>(
      handle, options, result, ResultTypeFailure, std::tie(unders),
      [&](EntryFrame& frame, FeatureSetUndersOptions& found) {
        // New unders are matched with their labels by position. A difference in number is refused
        // before the options change, so the earlier pair stays whole.
        if (!frame.Require(unders.GetSize() == labels.GetSize(), ResultTypeBadInput)) return;
        found.SetNewUnders(unders.AsVector(), labels.AsVector());
      });
}

int Implementation::FeatureSetUndersOptionsGetDeleteUnders(const Handle& handle, int options,
                                                           Array<int>* unders, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<FeatureSetUndersOptions>(options);
  // The return value is the count, and it is 0 when the options are not found, so the result has
  // to be read with it.
  return found ? ReportList(found->GetDeleteUnders(), unders) : 0;
}

int Implementation::FeatureSetUndersOptionsGetDeleteLabels(const Handle& handle, int options,
                                                           Array<int>* labels, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<FeatureSetUndersOptions>(options);
  return found ? ReportList(found->GetDeleteLabels(), labels) : 0;
}

void Implementation::FeatureSetUndersOptionsGetNewUnders(const Handle& handle, int options,
                                                         Array<int>& unders, Array<int>& labels,
                                                         ResultType& result) {
  EntryFrame frame(handle, result);
  if (const auto* found = frame.Find<FeatureSetUndersOptions>(options)) {
    // Both arrays come from the same stored pair, so face i goes with label i. If the options are
    // not found, neither array is changed.
    unders = Array<int>(found->GetNewUnders().faces);
    labels = Array<int>(found->GetNewUnders().labels);
  }
}

namespace {

// The feature of a feature call, or null with BadInput for a tag that names none.
FeatureMultipleBodyParameters* FindFeature(EntryFrame& frame, Tag feature) {
  // The frame is tested first because the second test already reads the version through it.
  if (!frame ||
      !frame.Require(ToolkitIsFeature(frame->GetVersion(), feature), ResultTypeBadInput)) {
    return nullptr;
  }
  // The parameters belong to the interaction, and the pointer only refers to them. Callers do not
  // delete it, and they use it within the call that asked for it.
  return &frame->GetFeatureMultipleBodyParameters(feature);
}

// The tag must already have passed FindFeature, since the type is asked here without a further
// check.
GYX_feat_type TypeOf(EntryFrame& frame, Tag feature) {
  return ToolkitFeatAskType(frame->GetVersion(), feature);
}

}  // namespace

void Implementation::FeatureSetUnders(const Handle& handle, int feature, int canonicalCount,
                                      int options, ResultType& result) {
  EntryFrame frame(handle, result);
  // The feature is looked up only when the options were found, so one test of parameters covers
  // both. By the time the options are read below, found cannot be null.
  const auto* found = frame.Find<FeatureSetUndersOptions>(options);
  FeatureMultipleBodyParameters* parameters = found ? FindFeature(frame, feature) : nullptr;
  if (!parameters || !frame.Require(canonicalCount >= 0, ResultTypeBadInput)) return;
  GYX_FEAT_set_unders_o_s record;
  // The code of GetOptions is tested before the record is used. The topologies are passed to the
  // check as an empty list, because this call changes only what the feature stands on.
  result = found->GetOptions(record);
  if (result != ResultTypeOk || !CheckFeatureInput(*frame.Get(), TypeOf(frame, feature), feature,
                                                   {}, record.new_unders, result)) {
    return;
  }
  // The toolkit writes its outcome through the pointer, so nothing is assigned or translated after
  // the call.
  ToolkitFeatUpdateUnders(frame->GetVersion(), feature, canonicalCount, *parameters, record,
                          &result);
}

void Implementation::FeatureRemoveTopolsOptionsSetBoundaryEdges(const Handle& handle, int options,
                                                                const Array<int>& edges,
                                                                ResultType& result) {
  WriteEntities(handle, options, result, &FeatureRemoveTopolsOptions::SetBoundaryEdges, edges);
}

int Implementation::FeatureRemoveTopolsOptionsGetBoundaryEdges(const Handle& handle, int options,
                                                               Array<int>* edges,
                                                               ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<FeatureRemoveTopolsOptions>(options);
  return found ? ReportList(found->GetBoundaryEdges(), edges) : 0;
}

void Implementation::FeatureRemoveTopols(const Handle& handle, int feature,
                                         const Array<int>& topologies, int options,
                                         ResultType& result) {
  // The topologies must be given, but no labels are needed to take them out, and CheckFeatureInput
  // is not part of this path. The options are read directly, without the separate code that
  // GetOptions gives in FeatureSetUnders.
  EntryFrame frame(handle, result);
  frame.ProcessInputs(topologies);
  const auto* found = frame.Find<FeatureRemoveTopolsOptions>(options);
  FeatureMultipleBodyParameters* parameters = found ? FindFeature(frame, feature) : nullptr;
  if (!parameters || !frame.Require(!topologies.IsEmpty(), ResultTypeBadInput)) return;
  ToolkitFeatRemoveTopols(frame->GetVersion(), feature, topologies.AsVector(), found->GetOptions(),
                          *parameters, &result);
}

void Implementation::FeatureRestoreTopolsOptionsSetNonBoundaryEdges(const Handle& handle,
                                                                    int options,
                                                                    const Array<int>& edges,
                                                                    ResultType& result) {
  // The edges are entities, so they are written in the same way as the boundary edges of the
  // removing options.
  WriteEntities(handle, options, result, &FeatureRestoreTopolsOptions::SetNonBoundaryEdges, edges);
}

int Implementation::FeatureRestoreTopolsOptionsGetNonBoundaryEdges(const Handle& handle,
                                                                   int options, Array<int>* edges,
                                                                   ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<FeatureRestoreTopolsOptions>(options);
  return found ? ReportList(found->GetNonBoundaryEdges(), edges) : 0;
}

void Implementation::FeatureRestoreTopols(const Handle& handle, int feature,
                                          const Array<int>& topologies, const Array<int>& labels,
                                          int options, ResultType& result) {
  // Restoring needs one label for each topology, unlike removing: two topologies with one label
  // give ResultTypeBadInput, and so does an empty list.
  EntryFrame frame(handle, result);
  frame.ProcessInputs(topologies);
  const auto* found = frame.Find<FeatureRestoreTopolsOptions>(options);
  FeatureMultipleBodyParameters* parameters = found ? FindFeature(frame, feature) : nullptr;
  if (!parameters ||
      !frame.Require(!topologies.IsEmpty() && topologies.GetSize() == labels.GetSize(),
                     ResultTypeBadInput)) {
    return;
  }
  // The topologies are checked against the type and the feature they return to. The unders are an
  // empty list, so the last check in CheckFeatureInput, that of the unders against the feature, is
  // skipped.
  if (!CheckFeatureInput(*frame.Get(), TypeOf(frame, feature), feature, topologies.AsVector(), {},
                         result)) {
    return;
  }
  // The toolkit is reached only when each check has passed, and it reports its own outcome through
  // the result pointer.
  ToolkitFeatRestoreTopols(frame->GetVersion(), feature, topologies.AsVector(), labels.AsVector(),
                           found->GetOptions(), *parameters, &result);
}

}  // namespace ZELMOUNIT017
