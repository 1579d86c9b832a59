// The kinds of operation beyond the drags: offsets, patterns, chamfers, corners, entity changes,
// replace, taper and sheet metal; their steps, snapping, and what they report.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "cache/chamfer_data_unit.h"
#include "cache/entity_change_data_unit.h"
#include "foundation/api_geometry.h"
#include "foundation/tolerance.h"
#include "model/equivalence/found_data.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/corner.h"
#include "model/structures/circular_pattern.h"
#include "model/structures/pattern.h"
#include "model/structures/rectangular_pattern.h"
#include "options/create_offset.h"
#include "options/offset_faces.h"
#include "options/replace_options.h"
#include "options/taper_options.h"
#include "solver/core/overdefined_region.h"
#include "solver/core/solver.h"
#include "update/small_change_detector.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

using ZELMO::ChamferData;
using ZELMO::Direction;
using ZELMO::Double4x4;
using ZELMO::EditCircularFacePatternData;
using ZELMO::EditRectangularFacePatternData;
using ZELMO::EntityChange;
using ZELMO::OperationPreviewConfigureInputData;

namespace {

// Options objects are optional: a tag that names none leaves the operation its defaults.
template <typename Options>
Options* OptionsOf(EntryFrame& frame, Tag tag) {
  return dynamic_cast<Options*>(frame->FindTaggedEntityFromTag(tag));
}

Interaction::TagLists ListsOf(const Array<Array<int>>& arrays) {
  Interaction::TagLists lists;
  for (const Array<int>& array : arrays) lists.push_back(array.AsVector());
  return lists;
}

// A new spacing counts only when it is given and differs from the present one.
std::optional<double> ChangedSpacing(bool given, double spacing, double present, double tolerance) {
  if (!given || std::abs(spacing - present) <= tolerance) return std::nullopt;
  return spacing;
}

// One group of base faces and one distance for each group of offset faces, and no group empty.
bool AreOffsetGroupsPaired(const Array<Array<int>>& offsetFaces, const Array<Array<int>>& baseFaces,
                           const Array<double>& distances) {
  const auto anyEmpty = [](const Array<Array<int>>& groups) {
    return std::any_of(groups.begin(), groups.end(),
                       [](const Array<int>& group) { return group.IsEmpty(); });
  };
  return !offsetFaces.IsEmpty() && baseFaces.GetSize() == offsetFaces.GetSize() &&
         distances.GetSize() == offsetFaces.GetSize() && !anyEmpty(offsetFaces) &&
         !anyEmpty(baseFaces);
}

const double* PointerTo(const std::optional<double>& value) { return value ? &*value : nullptr; }

}  // namespace

// ---- Setting ----

void Implementation::OperationSetChangeConnectorNeutralFactor(const Handle& handle,
                                                              const Array<int>& connectors,
                                                              const Array<double>& factors,
                                                              ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(connectors);
  if (frame.RequireEntities(ResultTypeBadInput, connectors)) {
    result =
        frame->OperationSetChangeConnectorNeutralFactor(connectors.AsVector(), factors.AsVector());
  }
}

void Implementation::OperationSetChangeSheetMetalThicknessValues(const Handle& handle,
                                                                 const Array<int>& bodies,
                                                                 const Array<double>& thicknesses,
                                                                 ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(bodies);
  if (frame) {
    result = frame->OperationSetChangeSheetMetalThicknessValues(bodies.AsVector(),
                                                                thicknesses.AsVector());
  }
}

void Implementation::OperationSetCreateOffset(const Handle& handle,
                                              const Array<Array<int>>& offsetFaces,
                                              const Array<Array<int>>& baseFaces,
                                              const Array<double>& distances, int options,
                                              ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(offsetFaces, baseFaces);
  if (!frame.RequireEntities(ResultTypeBadInput, offsetFaces, baseFaces) ||
      !frame.Require(AreOffsetGroupsPaired(offsetFaces, baseFaces, distances),
                     ResultTypeBadInput)) {
    return;
  }
  result = frame->OperationSetCreateOffset(ListsOf(offsetFaces), ListsOf(baseFaces),
                                           distances.AsVector(),
                                           OptionsOf<CreateOffsetOptions>(frame, options));
}

void Implementation::OperationSetDragOffsetValues(const Handle& handle, const Array<int>& faces,
                                                  int options, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(faces);
  if (!frame.RequireEntities(ResultTypeBadInput, faces)) return;
  result = frame->OperationSetDragOffsetValues(faces.AsVector(),
                                               OptionsOf<OffsetFacesOptions>(frame, options));
}

void Implementation::OperationSetDragCircularFacePatternSpacing(const Handle& handle, int pattern,
                                                                ResultType& result) {
  EntryFrame frame(handle, result);
  if (auto* found = frame.Find<CircularPattern>(pattern)) {
    result = frame->OperationSetDragCircularFacePatternSpacing(found);
  }
}

void Implementation::OperationSetDragRectangularFacePatternXSpacing(const Handle& handle,
                                                                    int pattern,
                                                                    ResultType& result) {
  EntryFrame frame(handle, result);
  if (auto* found = frame.Find<RectangularPattern>(pattern)) {
    result = frame->OperationSetDragRectangularFacePatternXSpacing(found);
  }
}

void Implementation::OperationSetDragRectangularFacePatternYSpacing(const Handle& handle,
                                                                    int pattern,
                                                                    ResultType& result) {
  EntryFrame frame(handle, result);
  if (auto* found = frame.Find<RectangularPattern>(pattern)) {
    result = frame->OperationSetDragRectangularFacePatternYSpacing(found);
  }
}

void Implementation::OperationSetEditCircularFacePattern(const Handle& handle, int pattern,
                                                         const EditCircularFacePatternData& edit,
                                                         ResultType& result) {
  EntryFrame frame(handle, result);
  auto* found = frame.Find<CircularPattern>(pattern, ResultTypeBadInput);
  if (!found) return;
  double spacing = 0.0;
  const bool given = edit.GetNewSpacing(spacing);
  const std::optional<double> changed =
      ChangedSpacing(given, spacing, found->GetSpacing(), AngularTolerance);
  result = frame->OperationSetEditCircularFacePattern(found, edit.GetActions().AsVector(),
                                                      PointerTo(changed));
}

void Implementation::OperationSetEditRectangularFacePattern(
    const Handle& handle, int pattern, const EditRectangularFacePatternData& edit,
    ResultType& result) {
  EntryFrame frame(handle, result);
  auto* found = frame.Find<RectangularPattern>(pattern, ResultTypeBadInput);
  if (!found) return;
  double xSpacing = 0.0;
  double ySpacing = 0.0;
  const bool xGiven = edit.GetNewXDirectionSpacing(xSpacing);
  const bool yGiven = edit.GetNewYDirectionSpacing(ySpacing);
  const std::optional<double> x =
      ChangedSpacing(xGiven, xSpacing, found->GetXSpacing(), LinearTolerance);
  const std::optional<double> y =
      ChangedSpacing(yGiven, ySpacing, found->GetYSpacing(), LinearTolerance);
  result = frame->OperationSetEditRectangularFacePattern(
      found, edit.GetXDirectionActions().AsVector(), edit.GetYDirectionActions().AsVector(),
      PointerTo(x), PointerTo(y));
}

void Implementation::OperationSetEditChamfers(const Handle& handle,
                                              const Array<Array<ChamferData>>& chains, int reserved,
                                              ResultType& result) {
  // Works only on a clean result.
  const bool alreadyFailed = result != ResultTypeOk;
  EntryFrame frame(handle, result);
  for (const Array<ChamferData>& chain : chains) {
    for (const ChamferData& chamfer : chain) {
      frame.ProcessInputs(chamfer.GetChamferFace());
      for (const Array<int>& unders : chamfer.GetUnders()) frame.ProcessInputs(unders);
    }
  }
  if (!frame || alreadyFailed || !frame.Require(reserved == 0, ResultTypeBadInput)) return;
  std::vector<std::vector<ChamferDataUnit>> units;
  ChamferDataUnit::ChamferDataArrayArrayToChamferDataUnitArrayArray(chains, units);
  result = frame->OperationSetEditChamfers(units);
}

void Implementation::OperationSetEditCorners(const Handle& handle, const Array<int>& corners,
                                             ResultType& result) {
  result = ResultTypeOk;
  EntryFrame frame(handle, result, BadInputWhenNotFound());
  std::vector<Corner*> found;
  if (frame.FindAll(corners, found, ResultTypeBadInput)) {
    result = frame->OperationSetEditCorners(found);
  }
}

void Implementation::OperationSetEntityChanges(const Handle& handle, const Array<int>& entities,
                                               const Array<EntityChange>& changes,
                                               ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(entities);
  if (!frame.RequireEntities(ResultTypeBadInput, entities) ||
      !frame.Require(!frame->ConfigureHasBeenAttempted(), ResultTypeConfigureAlreadyAttempted)) {
    return;
  }
  // Each change needs the entity of its place.
  if (!frame.Require(entities.GetSize() >= changes.GetSize(), ResultTypeBadInput)) return;
  std::vector<EntityChangeDataUnit> units;
  for (int i = 0; i < changes.GetSize(); ++i) {
    EntityChangeDataUnit& unit = units.emplace_back(entities[i]);
    ConvertEntityChange(changes[i], unit);
  }
  result = frame->OperationSetEntityChanges(units);
}

void Implementation::OperationSetReplace(const Handle& handle, const Array<int>& faces,
                                         const Array<int>& tools, const Array<int>& senses,
                                         int options, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(faces, tools);
  if (!frame.RequireEntities(ResultTypeBadInput, faces, tools)) return;
  result = frame->OperationSetReplace(faces.AsVector(), tools.AsVector(), senses.AsVector(),
                                      OptionsOf<ReplaceOptions>(frame, options));
}

void Implementation::OperationSetTaper(const Handle& handle, const Array<int>& faces,
                                       const Array<Array<int>>& edges, const Array<double>& angles,
                                       const Direction& direction, int options,
                                       ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(faces, edges);
  if (!frame.RequireEntities(ResultTypeBadInput, faces, edges)) return;
  result = frame->OperationSetTaper(faces.AsVector(), ListsOf(edges), angles.AsVector(),
                                    ToVec(direction), OptionsOf<TaperOptions>(frame, options));
}

// ---- Steps ----

void Implementation::OperationStepDragCircularFacePatternSpacing(const Handle& handle, int pattern,
                                                                 double spacing,
                                                                 ResultType& result) {
  EntryFrame frame(handle, result);
  if (auto* found = frame.Find<CircularPattern>(pattern)) {
    result = frame->OperationStepDragCircularFacePatternSpacing(found, spacing);
  }
}

void Implementation::OperationStepDragRectangularFacePatternXSpacing(const Handle& handle,
                                                                     int pattern, double spacing,
                                                                     ResultType& result) {
  EntryFrame frame(handle, result);
  if (auto* found = frame.Find<RectangularPattern>(pattern)) {
    result = frame->OperationStepDragRectangularFacePatternXSpacing(found, spacing);
  }
}

void Implementation::OperationStepDragRectangularFacePatternYSpacing(const Handle& handle,
                                                                     int pattern, double spacing,
                                                                     ResultType& result) {
  EntryFrame frame(handle, result);
  if (auto* found = frame.Find<RectangularPattern>(pattern)) {
    result = frame->OperationStepDragRectangularFacePatternYSpacing(found, spacing);
  }
}

// ---- Previewing and snapping ----

bool Implementation::OperationPreviewConfigure(const Handle& handle,
                                               const OperationPreviewConfigureInputData& input,
                                               ResultType& result) {
  EntryFrame frame(handle, result,
                   Reported("ZELMOUNIT017::Implementation::OperationPreviewConfigure"));
  return frame && frame->OperationPreviewConfigure(input.GetPreviewSeeds().AsVector(), result);
}

UpdateStatus Implementation::OperationSnapUpdate(const Handle& handle,
                                                 const Array<Array<int>>& snapGroups,
                                                 Array<SnappingConditionStatus>* statuses,
                                                 ResultType& result) {
  result = ResultTypeOk;
  EntryFrame frame(handle, result);
  if (!frame) return UpdateStatus{};
  if (!frame.Require(frame->GetPreviewMode() == PreviewModeOff, ResultTypeNotSupported)) {
    return UpdateStatus{};
  }
  // Each group is named by the relation of its first tag.
  std::vector<Object*> relations;
  for (const Array<int>& group : snapGroups) {
    auto* relation =
        group.IsEmpty() ? nullptr : frame.Find<Relation>(group[0], ResultTypeNotSupported);
    if (!relation) {
      result = ResultTypeNotSupported;
      return UpdateStatus{};
    }
    relations.push_back(relation);
  }
  std::vector<SnappingConditionStatus> found;
  const UpdateStatus status = frame->OperationSnapUpdate(relations, &found, result);
  if (statuses && result == ResultTypeOk) *statuses = Array<SnappingConditionStatus>(found);
  return status;
}

// ---- What the pending operation reports ----

void Implementation::OperationGetDragAxes(const Handle& handle, Direction& first, Direction& second,
                                          ResultType& result) {
  EntryFrame frame(handle, result);
  Vec firstAxis;
  Vec secondAxis;
  if (frame) result = frame->OperationGetDragPlanarPositions(firstAxis, secondAxis);
  if (result != ResultTypeOk) return;
  first = ToApiDirection(firstAxis);
  second = ToApiDirection(secondAxis);
}

double Implementation::OperationGetDragValue(const Handle& handle, int objectOrFace,
                                             ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return 0.0;
  if (objectOrFace == kNullTag) return frame->OperationGetDragValue(nullptr, result);
  if (auto* object = dynamic_cast<Object*>(frame->FindTaggedEntityFromTag(objectOrFace))) {
    return frame->OperationGetDragValue(object, result);
  }
  return frame->OperationGetDragEntityValue(objectOrFace, result);
}

int Implementation::OperationGetObjects(const Handle& handle, Array<int>* objects,
                                        ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return 0;
  std::vector<Object*> targets;
  std::vector<Tag> faces;
  if ((result = frame->OperationGetEvaluateTargets(targets)) != ResultTypeOk) return 0;
  frame->OperationGetDragEntities(faces);
  if (!frame.Require(objects != nullptr, ResultTypeFailure)) return 0;
  for (const Object* target : targets) objects->Add(TagOf(target));
  for (Tag face : faces) objects->Add(face);
  return static_cast<int>(targets.size() + faces.size());
}

int Implementation::OperationGetOptions(const Handle& handle, int operation, ResultType& result) {
  EntryFrame frame(handle, result);
  return frame ? frame->OperationGetOptionsId(operation) : kNullTag;
}

void Implementation::OperationGetSnapData(const Handle& handle, Array<int>& first,
                                          Array<int>& second, ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return;
  first.RemoveAll();
  second.RemoveAll();
  if (!frame.Require(frame->GetPreviewMode() == PreviewModeOff, ResultTypeNotSupported)) return;
  result = frame->OperationGetUpdateEntityLists(first.AsVector(), second.AsVector());
}

SolveStatus Implementation::OperationGetSolveInformation(const Handle& handle, int object,
                                                         ResultType& result) {
  EntryFrame frame(handle, result);
  SolveStatus status = SolveStatusSolved;
  if (frame) result = frame->OperationGetSolveInformation(object, status);
  return status;
}

Array<Array<Array<int>>> Implementation::OperationGetOverdefinedRegions(const Handle& handle,
                                                                        ResultType& result) {
  EntryFrame frame(handle, result);
  Solver* solver = frame ? frame->GetSolver() : nullptr;
  Array<Array<Array<int>>> regions;
  if (!frame.Require(solver != nullptr, ResultTypeOperationNotConfigured)) return regions;
  std::vector<OverdefinedRegion> found;
  solver->GetOverdefinedRegions(found, &result);
  for (const OverdefinedRegion& region : found) {
    Array<Array<int>> groups;
    for (const OverdefinedGroup& group : region.groups) groups.Add(TagsOf(group.foundData));
    regions.Add(std::move(groups));
  }
  return regions;
}

std::string Implementation::OperationGetDiagnostics(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  std::string text;
  if (!frame) return text;
  InfoCollector& collector = frame->GetInfoCollector();
  collector.GenerateZELMODiagnosticsXML(frame.Get());
  collector.GetZELMODiagnosticsXML(text);
  return text;
}

Double4x4 Implementation::OperationGetPatternOccurrenceTransform(const Handle& handle, int pattern,
                                                                 int occurrence,
                                                                 ResultType& result) {
  // Works only on a clean result.
  const bool alreadyFailed = result != ResultTypeOk;
  EntryFrame frame(handle, result);
  Xform transform;
  const UpdateManager* update = frame ? frame->GetUpdateManager() : nullptr;
  if (!frame || alreadyFailed ||
      !frame.Require(update != nullptr, ResultTypeNoOccurrenceTransform)) {
    return Double4x4{};
  }
  auto* found = dynamic_cast<Pattern*>(frame->FindTaggedEntityFromTag(pattern));
  if (!frame.Require(found && found->HasOccurrence(occurrence), ResultTypeBadInput)) {
    return Double4x4{};
  }
  if (!frame.Require(update->GetOccurrenceTransform(found, occurrence, transform),
                     ResultTypeNoOccurrenceTransform)) {
    return Double4x4{};
  }
  return ToApiTransform(transform);
}

void Implementation::OperationGetSmallChangeReport(const Handle& handle,
                                                   const ZELMO::SmallChangeData& tolerances,
                                                   ZELMO::SmallChangeReport& report,
                                                   ResultType& result) {
  result = ResultTypeOk;
  EntryFrame frame(handle, result);
  if (!frame.Require(frame && frame->GetSmallChangeReportingFlag(), ResultTypeFailure) ||
      !frame.Require(frame->OperationConfigured(), ResultTypeOperationNotConfigured)) {
    return;
  }
  SmallChangeReportDataUnit found;
  frame->GetUpdateManager()->GetSmallChangeReport(SmallChangeDataUnit(tolerances), found);
  using Value = SmallChangeDataUnit::Value;
  report.SetDistanceChangeCount(found.counts[Value::kDistance]);
  report.SetAngle1ChangeCount(found.counts[Value::kAngle1]);
  report.SetAngle2ChangeCount(found.counts[Value::kAngle2]);
  report.SetRadius1ChangeCount(found.counts[Value::kRadius1]);
  report.SetRadius2ChangeCount(found.counts[Value::kRadius2]);
  report.SetHalfAngleChangeCount(found.counts[Value::kHalfAngle]);
  Array<ZELMO::SmallChangeData> changes;
  for (const SmallChangeDataUnit& change : found.changes) {
    ZELMO::SmallChangeData record;
    change.ToZELMOSmallChangeData(record);
    changes.Add(record);
  }
  report.SetSmallChangeDataArray(std::move(changes));
}

}  // namespace ZELMOUNIT017
