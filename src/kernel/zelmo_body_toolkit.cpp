// What the face-change toolkit knows of a body: construction bodies, items and relations.

#include "gyx/bodies.h"
#include "gyx/sheet_metal.h"
#include "kernel/kernel_calls.h"
#include "kernel/kernel_guards.h"
#include "kernel/zelmo_body.h"
#include "toolkit/blends.h"
#include "toolkit/bodies.h"
#include "toolkit/call_frame.h"
#include "toolkit/features.h"
#include "toolkit/offsets.h"

namespace ZELMOUNIT017 {
namespace {

using namespace kernel_calls;

// Whether the call succeeded. Writes `result` only if it did not.
bool Succeeded(GYX_error error, ResultType* result) {
  if (!Ok(error)) Write(result, ToolkitErrorToResult(error));
  return Ok(error);
}

// The null tag for any body but a construction body.
Tag AskParent(int version, Tag body, ResultType* result) {
  // A failed enquiry and an ordinary body both give the null tag. Only the failure writes
  // `result`, so a caller that must tell them apart has to pass one and set it beforehand.
  bool isConstruction = false;
  Tag parent = kNullTag;
  const GYX_error error = ToolkitBodyIsConstruction(version, body, isConstruction, parent);
  return Succeeded(error, result) && isConstruction ? parent : kNullTag;
}

// The joint and plate enquiries share one signature, so the caller hands in the toolkit function
// and the rest is common to both.
int FindItemsById(decltype(&GYX_BODY_find_plates_by_id) find, int version, Tag body, int identifier,
                  std::vector<Tag>* items, ResultType* result) {
  if (body == kNullTag) {
    Write(result, ResultTypeBadInput);
    return 0;
  }
  Owned<Tag> found;
  const GYX_options_s options{.behaviour = GetToolkitVersion(version)};
  // Written on success as well, unlike in the members that go through Succeeded.
  Write(result, ToolkitErrorToResult(find(body, identifier, options, &found.count, &found.data)));
  if (found.data) Write(items, found.ToVector());
  return found.count;
}

// The error is not looked at. An enquiry that fails without writing the state reads as no
// relations, and the callers then return early without changing the body.
GYX_relations_state AskRelationsState(int version, Tag body) {
  GYX_relations_state state = GYX_relations_none_c;
  ToolkitBodyHasRelations(version, body, state);
  return state;
}

// Runs a toolkit call, and undoes whatever it did if it fails.
template <typename Change>
bool ChangeOrUndo(ZELMOBody body, ResultType* result, Change change) {
  // The guard must exist before the change runs, since it restores the partition to what it was at
  // this point unless Keep is reached. The toolkit's own error is not passed on: the caller sees
  // the general failure.
  ChangeGuard guard(body.GetPartition());
  if (!Ok(change())) {
    Write(result, ResultTypeFailure);
    return false;
  }
  guard.Keep();
  return true;
}

}  // namespace

// ---- Construction bodies

bool ZELMOBody::IsConstruction(int version, ResultType* result) const {
  // The body test comes first, so a null or dead tag gives false without a toolkit call and
  // without touching `result`.
  return IsBody() && AskParent(version, tag_, result) != kNullTag;
}

ZELMOBody ZELMOBody::GetParentBody(int version, ParentBodyCache* cache, ResultType* result) const {
  // Anything but a live body is handed back as it is and is not put in the cache.
  if (!IsBody()) return *this;
  // A hit answers without asking the toolkit and leaves `result` alone. If body 40 is a
  // construction body of 12, the cache holds 40 to 12; an ordinary body 12 is held as 12 to 12, so
  // it too is asked about once.
  if (cache && cache->contains(tag_)) return ZELMOBody(cache->at(tag_));
  Tag parent = AskParent(version, tag_, result);
  if (parent == kNullTag) parent = tag_;
  if (cache) cache->emplace(tag_, parent);
  return ZELMOBody(parent);
}

int ZELMOBody::GetConstructionBodies(int version, std::vector<ZELMOBody>* bodies,
                                     bool keepDisconnected, ResultType* result) const {
  // No `result` is passed here. If this test fails it reads as false, and the enquiry below then
  // reports its own error.
  if (IsConstruction(version)) return 0;
  std::vector<Tag> found;
  const GYX_BODY_ask_construction_o_s options{.keep_disconnected = keepDisconnected};
  if (!Succeeded(ToolkitBodyAskConstruction(version, tag_, options, found), result)) return 0;
  Append(bodies, std::vector<ZELMOBody>(found.begin(), found.end()));
  // Counts what this call found, not what the list holds after the append.
  return Count(found);
}

void ZELMOBody::AddConstruction(int version, Tag constructionBody, ResultType* result) const {
  // Nothing is returned, and success leaves `result` untouched. A caller who needs to know must
  // set it to a good value first.
  Succeeded(ToolkitBodyAddConstruction(version, tag_, constructionBody), result);
}

void ZELMOBody::DetachConstruction(int /*version*/, bool keep, ResultType* result) const {
  const GYX_detach_keep token = keep ? GYX_detach_keep_yes_c : GYX_detach_keep_no_c;
  Succeeded(GYX_BODY_detach_constr(tag_, {.keep = token}), result);
}

void ZELMOBody::ContractConstruction(int version, ResultType* result) const {
  Succeeded(ToolkitBodyContractConstruction(version, tag_), result);
}

// ---- Items

int ZELMOBody::FindJointsById(int version, int identifier, std::vector<Tag>* joints,
                              ResultType* result) const {
  return FindItemsById(GYX_BODY_find_joints_by_id, version, tag_, identifier, joints, result);
}

int ZELMOBody::FindPlatesById(int version, int identifier, std::vector<Tag>* plates,
                              ResultType* result) const {
  return FindItemsById(GYX_BODY_find_plates_by_id, version, tag_, identifier, plates, result);
}

bool ZELMOBody::FindFeatures(int identifier, FeatureMultipleBodyParameters& parameters,
                             std::vector<Tag>& features) const {
  return ToolkitQueryThenFilter(tag_, identifier, features, parameters);
}

bool ZELMOBody::FindFeaturesOfType(int version, int identifier, GYX_feat_type type,
                                   FeatureMultipleBodyParameters& parameters,
                                   std::vector<Tag>& features) const {
  return ToolkitPartFindFeatsOfTypeThenFilter(version, tag_, identifier, type, parameters,
                                              features);
}

// ---- Relations

int ZELMOBody::IdentifyBlends(int version, IdentifiedBlendsRecord* blends,
                              ResultType* result) const {
  // Written before the early return, so that a null body reports bad input. For any other body the
  // toolkit call below gets the same pointer and can replace the first value.
  Write(result, IsNull() ? ResultTypeBadInput : ResultTypeOk);
  if (IsNull()) return 0;
  std::vector<Tag> faces;
  // The faces of construction bodies are candidates too, as far as `version` shows them.
  GetFaces(version, &faces);
  const GYXIdentifyBlendsOptions options{.version = version, .extendedCandidateClasses = true};
  return ToolkitFaceIdentifyBlends(options, faces, GYX_identify_within_c, blends, nullptr, result);
}

int ZELMOBody::GetCoincidentFaceGroups(int version, std::vector<std::vector<Tag>>& groups) const {
  groups.clear();
  std::set<Tag> unasked;
  InsertFaces(version, unasked);
  // Works through a set of faces not yet asked about. Each turn takes one face out before asking,
  // so the loop ends even if the answer is empty. With faces 3, 5, 8 and 9, if asking 3 gives {3,
  // 8}, then 8 is struck out and never asked, and the set is reported once; 5 and 9 give nothing
  // and add no group.
  while (!unasked.empty()) {
    const Tag face = unasked.extract(unasked.begin()).value();
    std::vector<Tag> group;
    if (ToolkitFaceAskCoincident(version, face, &group) == 0) continue;
    for (Tag member : group) unasked.erase(member);
    groups.push_back(std::move(group));
  }
  return Count(groups);
}

int ZELMOBody::GetFaceEdgeOffsets(int version, std::vector<ToolkitArrayRecord>& offsets) const {
  std::vector<Tag> faces;
  // Own faces only: those of construction bodies are left out.
  GetOwnFaces(&faces);
  for (Tag face : faces) {
    // A new record for each face, because a kept one is moved into the list. A face whose enquiry
    // succeeds with no offsets is passed over.
    ToolkitArrayRecord record;
    if (ToolkitEntityAskEdgeOffsets(version, face, record) && !record.offsets.empty()) {
      offsets.push_back(std::move(record));
    }
  }
  return Count(offsets);
}

bool ZELMOBody::IsPasteTool(int version) const {
  bool isTool = false;
  return Ok(ToolkitBodyIsPasteTool(version, tag_, {}, isTool)) && isTool;
}

RelationsOutcome ZELMOBody::ExtractRelations(int version,
                                             const GYX_BODY_extract_relations_o_s* options,
                                             ResultType* result) const {
  // Set first, so that the early returns below report success; only a failed change overwrites it.
  Write(result, ResultTypeOk);
  const auto chosen = options ? *options : GYX_BODY_extract_relations_o_s();
  // What success is to be called: relations end up stored only if the options ask for it. The same
  // value answers for a body that has no relations to extract.
  const auto done = chosen.store ? RelationsOutcome::kOk : RelationsOutcome::kNothingStored;
  const GYX_relations_state state = AskRelationsState(version, tag_);
  if (state == GYX_relations_none_c) return done;
  // Only a storing call stops here. Without storing, a body in the extracted state still goes on
  // to the toolkit.
  if (state == GYX_relations_extracted_c && chosen.store)
    return RelationsOutcome::kAlreadyExtracted;
  const auto extract = [&] { return ToolkitBodyExtractRelations(version, tag_, chosen); };
  // A failure also returns kOk, so the outcome means something only when `result` is Ok.
  return ChangeOrUndo(*this, result, extract) ? done : RelationsOutcome::kOk;
}

RelationsOutcome ZELMOBody::RestoreRelations(int version, ResultType* result) const {
  Write(result, ResultTypeOk);
  if (AskRelationsState(version, tag_) != GYX_relations_extracted_c) {
    return RelationsOutcome::kNothingStored;
  }
  // The returned flag is dropped because `result` already carries the failure.
  ChangeOrUndo(*this, result, [&] { return ToolkitBodyRestoreRelations(version, tag_); });
  return RelationsOutcome::kOk;
}

// ---- Offsets

bool ZELMOBody::MakeOffsetFaces(int version, const std::vector<OffsetItem>& items, double tolerance,
                                double maxDeviation, ResultType* result) const {
  Write(result, ResultTypeOk);
  // MakeOffset applies one alignment to whatever it is given, so the items are sorted out here
  // first. Each call undoes only its own work: opposed offsets that were made stay when the
  // aligned ones then fail.
  for (GYX_offset_type alignment : {GYX_offset_opposed_c, GYX_offset_aligned_c}) {
    std::vector<OffsetItem> alike = items;
    std::erase_if(alike, [&](const OffsetItem& item) { return item.alignment != alignment; });
    // MakeOffset treats an empty list as bad input, so an alignment without items is skipped. An
    // empty `items` therefore succeeds here.
    if (!alike.empty() && !MakeOffset(version, alike, tolerance, maxDeviation, alignment, result)) {
      return false;
    }
  }
  return true;
}

bool ZELMOBody::MakeOffset(int version, const std::vector<OffsetItem>& items, double tolerance,
                           double maxDeviation, GYX_offset_type alignment,
                           ResultType* result) const {
  if (items.empty()) {
    Write(result, ResultTypeBadInput);
    return false;
  }
  // An offset in which neither side dominates is offered a second time, led by its first side.
  std::vector<GYX_offset_reln_s> firstPass, secondPass;
  for (const OffsetItem& item : items) {
    // An item with no faces on either side is dropped. If that drops them all, neither pass runs
    // and the call succeeds.
    if (item.firstFaces.empty() && item.secondFaces.empty()) continue;
    firstPass.push_back({item.firstFaces, item.secondFaces, item.distance, item.dominance});
    if (item.dominance == GYX_dominance_none_c || item.dominance == GYX_dominance_symmetric_c) {
      // Copies the entry just added and changes only its dominance. Items with dominance none,
      // first and symmetric give three entries in the first pass and two in the second, both led
      // by the first side.
      secondPass.emplace_back(firstPass.back()).dominance = GYX_dominance_first_c;
    }
  }

  const GYX_BODY_make_offset_o_s options{
      .tolerance = tolerance, .max_deviation = maxDeviation, .type = alignment};
  // One guard spans both passes, so a failure in the second also undoes the first.
  ChangeGuard guard(GetPartition());
  for (const auto* pass : {&firstPass, &secondPass}) {
    if (!pass->empty() &&
        !Succeeded(ToolkitBodyMakeOffset(version, tag_, *pass, options), result)) {
      return false;
    }
  }
  guard.Keep();
  // Succeeded writes only failures, so success has to be written here.
  Write(result, ResultTypeOk);
  return true;
}

}  // namespace ZELMOUNIT017
