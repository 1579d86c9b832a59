// Sheet-metal objects as the application makes and reads them: contour flanges, corners, wrap
// cuts, the constructions of bends and plates, and the neutral factors of connectors.

#include <cmath>

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "model/references/reference.h"
#include "model/sheet_metal/bend_construction.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner.h"
#include "model/sheet_metal/plate_construction.h"
#include "model/sheet_metal/wrap_cut.h"
#include "toolkit/items.h"
#include "toolkit/plate_pairs.h"

namespace ZELMOUNIT017 {

namespace {

using ReferenceGrid = std::vector<std::vector<Reference*>>;

// Builds one row of references per row of tags, so grid keeps the shape of the input. It stops at
// the first row that fails and leaves grid partly filled, the failing row included, because the
// row is added before its lookup runs. Callers must drop grid when this returns false.
bool FindReferenceGrid(EntryFrame& frame, const Array<Array<int>>& tags, ReferenceGrid& grid) {
  for (const Array<int>& row : tags) {
    if (!frame.FindAll(row, grid.emplace_back())) return false;
  }
  // With no rows at all the loop does not run, so the state of the frame alone decides the answer.
  return static_cast<bool>(frame);
}

// The way back from FindReferenceGrid: one row out per row in, in the same order, so a row's index
// means the same on both sides.
Array<Array<int>> TagGrid(const ReferenceGrid& grid) {
  Array<Array<int>> tags;
  for (const std::vector<Reference*>& row : grid) tags.Add(TagsOf(row));
  return tags;
}

Array<Array<int>> TagGrid(const std::vector<std::vector<Tag>>& grid) {
  Array<Array<int>> tags;
  for (const std::vector<Tag>& row : grid) tags.Add(Array<int>(row));
  return tags;
}

// Corner::Create takes its thickness faces as plain tags, so the rows are only repacked here and
// nothing is looked up. Checking the tags is left to the caller.
std::vector<std::vector<Tag>> KernelTagGrid(const Array<Array<int>>& tags) {
  std::vector<std::vector<Tag>> grid;
  for (const Array<int>& row : tags) grid.push_back(row.AsVector());
  return grid;
}

}  // namespace

// ---- Contour flanges

int Implementation::CreateContourFlange(const Handle& handle, const Array<Array<int>>& columns,
                                        const Array<Array<int>>& thicknessFaces,
                                        const Array<int>& baseFaces, bool open,
                                        ResultType& result) {
  EntryFrame frame(handle, result);
  ReferenceGrid grid;
  ReferenceGrid thickness;
  std::vector<Reference*> bases;
  // The lookups run in order and stop at the first failure, so a bad tag in columns means the
  // thickness and base faces are not looked at. Nothing is created unless all three sets resolve.
  if (!FindReferenceGrid(frame, columns, grid) ||
      !FindReferenceGrid(frame, thicknessFaces, thickness) || !frame.FindAll(baseFaces, bases)) {
    return kNullTag;
  }
  return TagOf(ContourFlange::Create(frame.Get(), grid, thickness, bases, open, result));
}

Array<Array<int>> Implementation::ContourFlangeGetColumns(const Handle& handle, int flange,
                                                          ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<ContourFlange>(flange, ResultTypeBadInput);
  // An empty array is also what a failed lookup gives, so callers need result to tell a bad tag
  // from a flange without columns.
  return found ? TagGrid(found->GetColumns()) : Array<Array<int>>();
}

Array<Array<int>> Implementation::ContourFlangeGetTopRowThicknessFaces(const Handle& handle,
                                                                       int flange,
                                                                       ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<ContourFlange>(flange, ResultTypeBadInput);
  if (!found) return {};
  ReferenceGrid faces;
  // The faces come back through a grid of references that the flange fills, unlike the columns,
  // which it returns directly.
  found->GetTopRowThicknessFaces(faces);
  return TagGrid(faces);
}

Array<int> Implementation::ContourFlangeGetBaseFaces(const Handle& handle, int flange,
                                                     ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<ContourFlange>(flange, ResultTypeBadInput);
  return found ? TagsOf(found->GetBaseFaceReferences()) : Array<int>();
}

bool Implementation::ContourFlangeIsOpen(const Handle& handle, int flange, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<ContourFlange>(flange, ResultTypeBadInput);
  // False stands both for a closed flange and for a tag that is no contour flange; only result
  // separates the two.
  return found && found->GetIsOpen();
}

// ---- Corners

int Implementation::CreateCorner(const Handle& handle, const Array<Array<int>>& side1Faces,
                                 const Array<Array<int>>& side2Faces, int side1BaseFace,
                                 int side2BaseFace, CornerType type, ResultType& result) {
  EntryFrame frame(handle, result);
  // The faces of both sides go through ProcessInputs level by level instead of FindAll, because
  // creation wants their tags and not Reference objects. Only the two base faces have to resolve
  // to references.
  for (const Array<Array<int>>* side : {&side1Faces, &side2Faces}) {
    for (const Array<int>& level : *side) frame.ProcessInputs(level);
  }
  auto* side1 = frame.Find<Reference>(side1BaseFace, ResultTypeBadInput);
  auto* side2 = frame.Find<Reference>(side2BaseFace, ResultTypeBadInput);
  // Both base faces are looked up before this test, so a bad first tag does not stop the second
  // from being looked up.
  if (!side1 || !side2) return kNullTag;
  return TagOf(Corner::Create(frame.Get(), KernelTagGrid(side1Faces), KernelTagGrid(side2Faces),
                              side1, side2, type, result));
}

CornerType Implementation::CornerGetType(const Handle& handle, int corner, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<Corner>(corner, ResultTypeBadInput);
  // The fallback is itself a valid corner type, so the returned value alone never shows that the
  // lookup failed.
  return found ? found->GetCornerType() : CornerTypeFixedGapSize;
}

double Implementation::CornerGetGapSize(const Handle& handle, int corner, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<Corner>(corner, ResultTypeBadInput);
  return found ? found->GetGapSize() : 0.0;
}

void Implementation::CornerSetGapSize(const Handle& handle, int corner, double gapSize,
                                      ResultType& result) {
  EntryFrame frame(handle, result);
  auto* found = frame.Find<Corner>(corner, ResultTypeBadInput);
  // Zero is a legal gap, while -0.1 is refused. The comparison already turns NaN away, but
  // infinity would pass it, which is why isfinite is needed too. The lookup is tested first, so a
  // missing corner keeps the result the lookup gave.
  if (!found || !frame.Require(std::isfinite(gapSize) && gapSize >= 0.0, ResultTypeBadInput)) {
    return;
  }
  found->SetGapSize(gapSize);
}

double Implementation::CornerGetOverlapRatio(const Handle& handle, int corner, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<Corner>(corner, ResultTypeBadInput);
  return found ? found->GetOverlapRatio() : 0.0;
}

void Implementation::CornerSetOverlapRatio(const Handle& handle, int corner, double ratio,
                                           ResultType& result) {
  EntryFrame frame(handle, result);
  auto* found = frame.Find<Corner>(corner, ResultTypeBadInput);
  // The ratio has no range here, unlike the gap size: -0.5 and 1.5 both reach the corner, and only
  // NaN and the infinities are refused.
  if (!found || !frame.Require(std::isfinite(ratio), ResultTypeBadInput)) return;
  found->SetOverlapRatio(ratio);
}

void Implementation::CornerGetThicknessFaces(const Handle& handle, int corner,
                                             Array<Array<int>>& side1Faces,
                                             Array<Array<int>>& side2Faces, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<Corner>(corner, ResultTypeBadInput);
  if (!found) return;
  std::vector<std::vector<Tag>> side1;
  std::vector<std::vector<Tag>> side2;
  // The faces live in the corner's feature, which the model may have lost.
  if (!frame.Require(found->GetThicknessFaces(side1, side2), ResultTypeFailure)) return;
  // The caller's arrays are written only once both sides have been read, so an early return leaves
  // them as they were.
  side1Faces = TagGrid(side1);
  side2Faces = TagGrid(side2);
}

// ---- Wrap cuts

int Implementation::CreateWrapCut(const Handle& handle, const Array<int>& faces,
                                  ResultType& result) {
  EntryFrame frame(handle, result);
  std::vector<Reference*> references;
  if (!frame.FindAll(faces, references)) return kNullTag;
  // Creation trusts its faces: they must at least be thickness faces of two joined plates.
  const int checked = WrapCut::CheckCutFacesAndPlates(frame.Get(), references, nullptr);
  // The check answers with a result code held in an int. Any code but ResultTypeOk is passed on as
  // the reason for the refusal, so the caller learns which condition the faces broke.
  if (!frame.Require(checked == ResultTypeOk, static_cast<ResultType>(checked))) return kNullTag;
  return TagOf(WrapCut::Create(frame.Get(), references, result));
}

Array<int> Implementation::WrapCutGetFaces(const Handle& handle, int wrapCut, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<WrapCut>(wrapCut, ResultTypeBadInput);
  return found ? TagsOf(found->GetCutFaceRefs()) : Array<int>();
}

Array<int> Implementation::ConnectorGetWrapCuts(const Handle& handle, int connector,
                                                ResultType& result) {
  EntryFrame frame(handle, result);
  std::vector<WrapCut*> wrapCuts;
  // The connector is an entity tag and not an object of the interaction, so it goes through
  // RequireEntities instead of Find, and a bad one is reported as ResultTypeFailure. The list then
  // stays empty and so does the returned array.
  if (frame.RequireEntities(ResultTypeFailure, connector)) {
    frame->ConnectorGetWrapCuts(connector, wrapCuts);
  }
  return TagsOf(wrapCuts);
}

Array<int> Implementation::FaceGetWrapCuts(const Handle& handle, int face, ResultType& result) {
  EntryFrame frame(handle, result);
  std::vector<WrapCut*> wrapCuts;
  if (frame.RequireEntities(ResultTypeFailure, face)) frame->FaceGetWrapCuts(face, wrapCuts);
  return TagsOf(wrapCuts);
}

// ---- Constructions of bends and plates

int Implementation::CreateBendConstruction(const Handle& handle, int connector,
                                           ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(connector);
  // Within a configure's callbacks the constructions are the configure's to allow.
  if (!frame.Require(!frame.IsNested() || frame->GetAllowCallbackBendConstructions(),
                     ResultTypeNotSupported)) {
    return kNullTag;
  }
  // Both faces start as null so that a connector that is no joint, for which the toolkit call
  // below is skipped, fails the same test as a joint whose bend faces were not found.
  Tag inner = kNullTag;
  Tag outer = kNullTag;
  std::vector<Tag> edges;
  if (ToolkitIsJoint(frame->GetVersion(), connector)) {
    ToolkitJointBendFaces(frame->GetVersion(), connector, inner, outer, edges);
  }
  // One face is not enough: a joint that yields an inner face but no outer one is refused as bad
  // input.
  if (!frame.Require(inner != kNullTag && outer != kNullTag, ResultTypeBadInput)) return kNullTag;
  // The faces found above serve only as a check. Creation gets the connector alone.
  BendConstruction* made = BendConstruction::Create(frame.Get(), connector);
  // The answer of Require is not needed, since the tag of made is returned either way; the call is
  // there to turn a null construction into a reported failure.
  frame.Require(made != nullptr, ResultTypeFailure);
  return TagOf(made);
}

int Implementation::BendConstructionGetGeometry(const Handle& handle, int construction, bool inner,
                                                ResultType& result) {
  EntryFrame frame(handle, result);
  auto* found = frame.Find<BendConstruction>(construction, ResultTypeBadInput);
  // Reading the geometry may create it, so it is bound by the same rule as CreateBendConstruction:
  // inside a nested frame it needs the callback permission. That is also why found is not const.
  if (!found || !frame.Require(!frame.IsNested() || frame->GetAllowCallbackBendConstructions(),
                               ResultTypeNotSupported)) {
    return kNullTag;
  }
  // Only the side asked for is fetched or made; the other is left alone until it is requested.
  return MadeOrFailed(
      frame, result, inner ? found->GetOrCreateInnerGeometry() : found->GetOrCreateOuterGeometry());
}

int Implementation::CreatePlateConstruction(const Handle& handle, int plate, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(plate);
  // The frame is tested before the toolkit call because the call reads the version through it. A
  // failed frame and a tag that is no plate both end as bad input.
  if (!frame.Require(frame && ToolkitIsPlate(frame->GetVersion(), plate), ResultTypeBadInput)) {
    return kNullTag;
  }
  return TagOf(PlateConstruction::Create(frame.Get(), plate));
}

int Implementation::PlateConstructionGetHealPlane(const Handle& handle, int construction,
                                                  int connector, ResultType& result) {
  EntryFrame frame(handle, result);
  auto* found = frame.Find<PlateConstruction>(construction, ResultTypeBadInput);
  if (!found) return kNullTag;
  // This may add a heal plane to the construction, so the pointer is not const, whereas
  // PlateConstructionGetHealPlanes only lists those already held. The callee also receives result
  // and can report its own reason.
  return MadeOrFailed(frame, result, found->GetOrCreateHealPlane(connector, &result));
}

Array<int> Implementation::PlateConstructionGetHealPlanes(const Handle& handle, int construction,
                                                          ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<PlateConstruction>(construction, ResultTypeBadInput);
  return found ? TagsOf(found->GetHealPlanes()) : Array<int>();
}

// ---- Neutral factors

double Implementation::ConnectorGetNeutralFactor(const Handle& handle, int connector,
                                                 ResultType& result) {
  EntryFrame frame(handle, result);
  // The 0.0 stands for a frame that could not be used. With a usable frame, both the value and
  // result come from the interaction.
  return frame ? frame->ConnectorGetNeutralFactor(connector, result) : 0.0;
}

void Implementation::ConnectorSetNeutralFactor(const Handle& handle, int connector, double factor,
                                               ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(connector);
  // The frame is tested after ProcessInputs, so a connector that makes the frame fail leaves the
  // factor unset. The factor itself is not checked here; the interaction receives result to report
  // on it.
  if (frame) frame->ConnectorSetNeutralFactor(connector, factor, result);
}

double Implementation::ConnectorGetOperationNeutralFactor(const Handle& handle, int connector,
                                                          ResultType& result) {
  EntryFrame frame(handle, result);
  return frame ? frame->ConnectorGetOperationNeutralFactor(connector, result) : 0.0;
}

}  // namespace ZELMOUNIT017
