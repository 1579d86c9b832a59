// One attempt of a face change with lumps cut out: cut, change the rest, paste, and find the
// references and blends of each lump again.

#include "update/cut_and_paster.h"

#include <algorithm>

#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "toolkit/modelling.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

// Tells the application's callback that the entities asked about are faces.
constexpr int kFaceClassToken = 5004;

// Frees every record even after one has failed: the call stands before the && so that an earlier
// failure cannot short-circuit it. The list is emptied in either case, so a record is never freed
// twice from here.
bool ReleaseToolkitRecords(std::vector<GYX_ENTITY_track_r_s>& records) {
  bool released = true;
  for (GYX_ENTITY_track_r_s& record : records) {
    released = GYX_ENTITY_track_r_f(&record) == GYX_ERROR_none_c && released;
  }
  records.clear();
  return released;
}

// The same for the kernel's records, with the call again placed before the && so that none is
// passed over.
bool ReleaseKernelRecords(std::vector<SLB_TOPOL_track_r_s>& records) {
  bool released = true;
  for (SLB_TOPOL_track_r_s& record : records) {
    released = SLBUtils::TopolTrackResultFree(&record) && released;
  }
  records.clear();
  return released;
}

// The lumps of the group first, then the others, each in lump order.
std::vector<CutAndPasteLump*> InGroupOrder(std::vector<CutAndPasteLump>& lumps, int firstGroup) {
  // These point into the vector itself, so no lump may be added or removed while the list is in
  // use.
  std::vector<CutAndPasteLump*> ordered;
  for (CutAndPasteLump& lump : lumps) {
    if (lump.GetGroup() == firstGroup) ordered.push_back(&lump);
  }
  for (CutAndPasteLump& lump : lumps) {
    if (lump.GetGroup() != firstGroup) ordered.push_back(&lump);
  }
  return ordered;
}

// The faces that the paste copied out of the cut body, which stays as it was.
std::set<Tag> FacesMadeFrom(Tag cutBody, const GYX_ENTITY_track_r_s& paste) {
  const SLBUtils utils;
  std::set<Tag> made;
  for (const GYX_ENTITY_track_record_r_s& record : paste.records) {
    // Only a product with a single source can be traced back to one body.
    if (record.type != GYX_track_created_c || record.sources.size() != 1) continue;
    if (GetOwningBodyTag(record.sources.front()) != cutBody) continue;
    for (const Tag product : record.products) {
      if (utils.IsEntityOfClass(product, EntityClass::kFace)) made.insert(product);
    }
  }
  return made;
}

}  // namespace

// ==== The lump

CutAndPasteLump::CutAndPasteLump(CutAndPaster* owner, Tag transform, std::vector<Tag> faces,
                                 int group)
    : transform_(transform), faces_(std::move(faces)), owner_(owner), group_(group) {}

// Cuts the lump's faces out of their body into a body of their own. Success sets cutBody_ and
// targetBody_, which Paste needs later; a failure clears the active flag, which takes the lump out
// of later passes over the active lumps. A false return can come with error at GYX_ERROR_none_c,
// when the cut worked but left a single new face at the boundary, so callers must test the return
// value and not only the error.
bool CutAndPasteLump::Cut(bool useAlternateFaces, Interaction* interaction, std::set<Tag>& cutFaces,
                          GYX_ENTITY_track_r_s& tracking, GYX_error& error) {
  const std::vector<Tag>& toCut = useAlternateFaces ? alternateFaces_ : faces_;
  if (toCut.empty()) {
    // Nothing to cut out: the application gave no alternates.
    error = GYX_ERROR_caller_failed_c;
    AddMethodResult(LumpMethod::kCut, LumpMethodResult::kFailed);
    active_ = false;
    return false;
  }
  // Looked up before the cut takes the faces out of it. The first face speaks for all of them, so
  // they are expected to share one body.
  const ZELMOBody target = interaction->EntityGetParentBody(toCut.front());
  Tag tool = kNullTag;
  {
    const ScopedTimer timer(interaction->GetInfoCollector(), InfoCollectorType::kGYXFaceCut);
    error = ToolkitFaceCut(interaction->GetVersion(), toCut, GYX_FACE_cut_o_s{}, tool, &tracking);
  }
  if (error != GYX_ERROR_none_c || HasSingleNewBoundaryFace(*interaction)) {
    AddMethodResult(LumpMethod::kCut, LumpMethodResult::kFailed);
    active_ = false;
    return false;
  }
  // Entered only after both checks, so a lump that failed adds nothing to the set.
  cutFaces.insert(toCut.begin(), toCut.end());
  cutBody_ = tool;
  targetBody_ = target.GetTag();
  AddMethodResult(LumpMethod::kCut, LumpMethodResult::kSucceeded);
  return true;
}

// Looks at the boundary edges that are still edges and gathers the faces beside them that were not
// noted as neighbours. The set counts a face once however many edges it touches: four edges that
// all border one new face give true, while two new faces, or none, give false.
bool CutAndPasteLump::HasSingleNewBoundaryFace(const Interaction& interaction) const {
  const SLBUtils& utils = interaction.GetSLBUtils();
  std::set<Tag> newFaces;
  for (const Tag edge : boundaryEdges_) {
    if (!utils.IsEntityOfClass(edge, EntityClass::kEdge)) continue;
    std::vector<Tag> faces;
    utils.EdgeGetFaces(edge, faces);
    for (const Tag face : faces) {
      if (!boundaryNeighbourFaces_.contains(face)) newFaces.insert(face);
    }
  }
  return newFaces.size() == 1;
}

// Puts the cut body back into the body it came from, then checks the result. The references must
// be found again before the blends are checked, because the check works on the map from old to new
// entities that this fills. The caller frees the tracking data when this returns false.
bool CutAndPasteLump::Paste(Interaction* interaction, GYX_ENTITY_track_r_s& tracking) {
  GYX_error error;
  {
    const ScopedTimer timer(interaction->GetInfoCollector(), InfoCollectorType::kGYXBodyPaste);
    // A lump goes back as exact or as mesh geometry, as its body and the target are.
    error = ToolkitBodyPaste(interaction->GetVersion(), targetBody_, cutBody_, transform_,
                             GYX_BODY_paste_o_s{.geometry = GYX_paste_as_bodies_c}, &tracking);
  }
  if (error != GYX_ERROR_none_c) {
    AddMethodResult(LumpMethod::kPaste, LumpMethodResult::kFailed);
    active_ = false;
    return false;
  }
  std::map<Tag, Tag> entities;
  owner_->ProcessReferenceAttributesForPaste(cutBody_, targetBody_, entities);
  // The paste itself has worked here, so the lump is marked with its own result, kBlendsLost,
  // which sets it apart from a paste that failed.
  if (!owner_->CheckBlendStatusOfLump(entities, FacesMadeFrom(cutBody_, tracking))) {
    AddMethodResult(LumpMethod::kPaste, LumpMethodResult::kBlendsLost);
    active_ = false;
    return false;
  }
  AddMethodResult(LumpMethod::kPaste, LumpMethodResult::kSucceeded);
  // Built anew from the original faces. A face without an entry in the map is left out, so this
  // list can be shorter than faces_ and must not be read in parallel with it.
  newFaces_.clear();
  for (const Tag face : faces_) {
    if (const auto found = entities.find(face); found != entities.end()) {
      newFaces_.push_back(found->second);
    }
  }
  return true;
}

// Gathers the alternates of all faces in one list, in face order. The old list goes first, so
// without the callback it ends up empty, and a cut that asks for alternates then fails with
// GYX_ERROR_caller_failed_c.
void CutAndPasteLump::SetAlternateFaces(Interaction*) {
  alternateFaces_.clear();
  if (!ZELMO::StaticData::GetGetAlternateEntitiesCallback()) return;
  for (const Tag face : faces_) {
    ZELMO::Array<int> alternates;
    ZELMO::StaticData::GetAlternateEntities(face, kFaceClassToken, alternates);
    for (const int alternate : alternates.AsVector()) alternateFaces_.push_back(alternate);
  }
}

void CutAndPasteLump::DeleteCutBody(Interaction* interaction) {
  if (cutBody_ == kNullTag) return;
  ResultType result = ResultTypeOk;
  ZELMOBody(cutBody_).Delete(interaction->GetVersion(), &result);
  // The tag is forgotten only once the body has gone, so a deletion that failed can be tried
  // again, and a second call after a success does nothing.
  if (result == ResultTypeOk) cutBody_ = kNullTag;
}

// ==== The attempt

CutAndPaster::CutAndPaster(Interaction* interaction) : interaction_(interaction) {}

// Cut bodies that are still held are deleted before the transforms. Both steps go through the
// interaction, so it has to outlive this object.
CutAndPaster::~CutAndPaster() {
  ClearGYXData(/*reset=*/false);
  if (madeTransforms_.empty()) return;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  for (const Tag transform : madeTransforms_) {
    // A transform may have gone in the meantime, so each tag is checked before it is deleted.
    if (utils.IsEntity(transform)) utils.EntityDelete(transform);
  }
}

// Takes over the transform, which the destructor deletes. The tag is handed back so that the call
// can be wrapped around the one that makes the transform; a null tag passes through and is not
// kept.
Tag CutAndPaster::KeepUntilDone(Tag transform) {
  if (transform != kNullTag) madeTransforms_.push_back(transform);
  return transform;
}

// Cuts the active lumps, concave ones first, and stops at the first failure. The faces and records
// of lumps cut before that stay in cutFaces and cutRecords_. With no active lump it succeeds and
// cuts nothing.
bool CutAndPaster::CutFaces(std::set<Tag>& cutFaces, GYX_error& error) {
  cutFaces.clear();
  error = GYX_ERROR_none_c;
  for (CutAndPasteLump* lump : InGroupOrder(lumps_, CutAndPasteLump::kGroupConcave)) {
    if (!lump->IsActive()) continue;
    GYX_ENTITY_track_r_s tracking;
    if (!lump->Cut(alternateFacesMade_, interaction_, cutFaces, tracking, error)) {
      // A failed lump's record never reaches cutRecords_, so it has to be freed here.
      GYX_ENTITY_track_r_f(&tracking);
      return false;
    }
    cutRecords_.push_back(std::move(tracking));
  }
  return true;
}

// Takes the cut faces out of a change whose faces share entries of changes by index, and closes
// the gaps. With faces {f, g, h}, indices {0, 1, 0} and two changes, cutting f and h keeps g:
// change 0 is no longer used and goes, change 1 moves to position 0, and the index of g becomes 0.
void CutAndPaster::RemoveCutFacesFromChange(const std::set<Tag>& cutFaces, std::vector<Tag>& faces,
                                            std::vector<int>& changeIndices,
                                            std::vector<GYX_FACE_change_s>& changes) {
  std::vector<Tag> keptFaces;
  std::vector<int> keptIndices;
  // A change stays as long as one kept face uses it, even if other faces that shared it were cut.
  std::vector<bool> used(changes.size(), false);
  for (size_t i = 0; i < faces.size() && i < changeIndices.size(); ++i) {
    if (cutFaces.contains(faces[i])) continue;
    keptFaces.push_back(faces[i]);
    keptIndices.push_back(changeIndices[i]);
    if (changeIndices[i] >= 0 && changeIndices[i] < static_cast<int>(used.size())) {
      used[changeIndices[i]] = true;
    }
  }
  // Maps each old position to the new one, with -1 for a change that was dropped.
  std::vector<int> newPosition(changes.size(), -1);
  std::vector<GYX_FACE_change_s> keptChanges;
  for (size_t i = 0; i < changes.size(); ++i) {
    if (!used[i]) continue;
    newPosition[i] = static_cast<int>(keptChanges.size());
    keptChanges.push_back(std::move(changes[i]));
  }
  // Renumbering has to wait until all kept changes have their new positions.
  for (int& index : keptIndices) index = newPosition[index];
  faces = std::move(keptFaces);
  changeIndices = std::move(keptIndices);
  changes = std::move(keptChanges);
}

// At most one record is held. ClearGYXData frees it on a reset and merely drops it otherwise.
void CutAndPaster::SetCutRecord(const GYX_ENTITY_track_r_s& faceChange) {
  faceChangeRecords_.clear();
  faceChangeRecords_.push_back(faceChange);
}

// Notes the outcome of the face change for the lumps that are not active. Any outcome other than
// kFaceChangeSucceeded is entered as a failure.
void CutAndPaster::AddEntryToUnflaggedLumps(FaceChangeOutcome outcome) {
  const LumpMethodResult result =
      outcome == kFaceChangeSucceeded ? LumpMethodResult::kSucceeded : LumpMethodResult::kFailed;
  for (CutAndPasteLump& lump : lumps_) {
    if (!lump.IsActive()) lump.AddMethodResult(LumpMethod::kFaceChange, result);
  }
}

// Pastes the active lumps back, convex ones first, the opposite preference to CutFaces. The
// results of an earlier paste are cleared beforehand, while the lumps fill the sets one after
// another. After a failure the function returns before the last step, so replacedEntities_ is then
// empty.
bool CutAndPaster::PasteFaces() {
  pastedEntities_.clear();
  referenceEntities_.clear();
  pastedRefDefPairs_.clear();
  replacedEntities_.clear();
  for (CutAndPasteLump* lump : InGroupOrder(lumps_, CutAndPasteLump::kGroupConvex)) {
    // Only a lump that was cut has a body to put back.
    if (!lump->IsActive() || lump->GetCutBody() == kNullTag) continue;
    GYX_ENTITY_track_r_s tracking;
    if (!lump->Paste(interaction_, tracking)) {
      GYX_ENTITY_track_r_f(&tracking);
      return false;
    }
    pasteRecords_.push_back(std::move(tracking));
  }

  const SLBUtils& utils = interaction_->GetSLBUtils();
  // An entity found for one lump may have been removed by the paste of a later one, so this check
  // must come after all of them.
  for (auto& [reference, entity] : referenceEntities_) {
    if (!utils.IsEntity(entity)) entity = kNullTag;
  }
  for (const auto& [reference, entity] : referenceEntities_) {
    const Tag before = reference->GetEntityTag();
    // Only references with an entity on both sides count as replaced; a lost one stays in
    // referenceEntities_ with the null tag.
    if (before != kNullTag && entity != kNullTag) replacedEntities_[before] = entity;
  }
  return true;
}

// Finds out what each reference on the cut body points to after the paste. The paste copies the
// reference's attribute to the target together with the group that owns it, and the members of
// that group are the new entities. A single member that is still free is taken; otherwise the
// reference is entered with the null tag. References without a copied attribute get no entry at
// all.
void CutAndPaster::ProcessReferenceAttributesForPaste(Tag cutBody, Tag targetBody,
                                                      std::map<Tag, Tag>& entities) {
  const ScopedTimer timer(interaction_->GetInfoCollector(),
                          InfoCollectorType::kProcessReferenceAttributesForPaste);
  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::vector<Reference*> references;
  Reference::FindInteractionReferencesForBody(interaction_, ZELMOBody(cutBody), references);
  for (Reference* reference : references) {
    std::vector<Tag> attributes;
    Reference::FindReferenceAttributesOnBody(reference, ZELMOBody(targetBody), attributes);
    if (attributes.empty()) continue;
    // The reference's own attribute may have come along; the copy is the other one.
    Tag attribute = attributes.front();
    const Reference* owner = Reference::GetReferenceFromAttribute(interaction_, attribute);
    if (owner && owner->GetAttTag() == attribute) {
      if (attributes.size() < 2) continue;
      attribute = attributes[1];
    }

    const Tag group = utils.AttribGetOwner(attribute);
    std::vector<Tag> members;
    utils.GroupGetEntities(group, members);
    // Several members can be pieces of one entity, divided by topology that is not needed.
    // Removing that may leave a single member, so the group is read again afterwards.
    if (members.size() > 1) {
      SLB_TOPOL_track_r_s tracking;
      if (utils.TopolDeleteRedundant(members, &tracking) == SLB_ERROR_none_c) {
        // Kept so that ClearGYXData can free it later.
        redundantTopologyRecords_.push_back(tracking);
      }
      members.clear();
      utils.GroupGetEntities(group, members);
    }

    Tag found = kNullTag;
    if (members.size() == 1) {
      const RefDefPair pair{members.front(), reference->GetInstance()};
      // An entity may serve an instance only once. A pair that an earlier reference took in this
      // paste, or that the interaction already has in its map, is therefore refused.
      if (!pastedRefDefPairs_.contains(pair) &&
          !interaction_->FindInReferenceMap(pair.entity, pair.instance)) {
        found = pair.entity;
        pastedEntities_.insert(found);
        pastedRefDefPairs_.insert(pair);
      }
    }
    // The copied group has done its work once its members are read, and it is deleted whether or
    // not an entity was found.
    utils.EntityDelete(group);
    referenceEntities_[reference] = found;
    entities[reference->GetEntityTag()] = found;
  }
}

// Compares the blends around each boundary face of the lump with the counts noted earlier in
// boundaryBlendCounts_. Only a blend or chamfer that touches something beyond the pasted faces and
// the other blends counts, since that is what ties the lump to the rest of the body. One face with
// another count is enough to fail the lump.
bool CutAndPaster::CheckBlendStatusOfLump(const std::map<Tag, Tag>& entities,
                                          const std::set<Tag>& madeFaces) const {
  // A face with no entry and a face whose entity was lost both come back as the null tag.
  const auto after = [&](Tag face) {
    const auto found = entities.find(face);
    return found == entities.end() ? kNullTag : found->second;
  };
  std::set<Tag> boundary;  // A
  for (const auto& [face, count] : boundaryBlendCounts_) {
    if (after(face) != kNullTag) boundary.insert(after(face));
  }
  // The faces named by references are added to those from the tracking record, so a face known
  // from only one of the two still counts as pasted.
  std::set<Tag> pasted = madeFaces;  // N
  for (const auto& [before, entity] : entities) {
    if (entity != kNullTag) pasted.insert(entity);
  }

  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::set<Tag> neighbours;
  for (const Tag face : boundary) utils.FaceGetAdjacentFaceSet(face, neighbours);
  std::set<Tag> blends;  // E
  for (const Tag face : neighbours) {
    if (interaction_->EntityIsBlendWithMutuallyDependent(face)) blends.insert(face);
  }
  for (const Tag face : neighbours) {
    if (interaction_->FaceIsChamfer(face)) blends.insert(face);
  }
  std::set<Tag> connecting;  // D
  for (const Tag blend : blends) {
    std::set<Tag> adjacent;
    utils.FaceGetAdjacentFaceSet(blend, adjacent);
    // A blend enclosed by pasted faces and other blends does not reach out and is not counted.
    const bool reachesOut = std::ranges::any_of(
        adjacent, [&](Tag face) { return !pasted.contains(face) && !blends.contains(face); });
    if (reachesOut) connecting.insert(blend);
  }

  for (const auto& [face, expected] : boundaryBlendCounts_) {
    const Tag pastedFace = after(face);
    // A boundary face that was not found again has nothing to compare and does not fail the check
    // by itself.
    if (pastedFace == kNullTag) continue;
    std::set<Tag> adjacent;
    utils.FaceGetAdjacentFaceSet(pastedFace, adjacent);
    int count = 0;
    bool outside = false;
    for (const Tag neighbour : adjacent) {
      // Tested before the pasted faces, so a connecting blend that came with the lump is counted
      // too. A face beside two such blends and one outer face gets 2, with outside set; without
      // the outer face the count becomes -1.
      if (connecting.contains(neighbour)) {
        ++count;
      } else if (!pasted.contains(neighbour)) {
        outside = true;
      }
    }
    // A face that touches nothing beyond the lump and its blends lay inside the lump's boundary,
    // which is how its count was noted.
    if (!outside) count = -1;
    if (count != expected) return false;
  }
  return true;
}

// Makes the alternates once and switches CutFaces over to them for good. Without the callback the
// flag stays false and the original faces go on being cut. Only lumps active at this moment are
// given alternates.
void CutAndPaster::UseAlternateFaces() {
  if (alternateFacesMade_ || !ZELMO::StaticData::GetGetAlternateEntitiesCallback()) return;
  for (CutAndPasteLump& lump : lumps_) {
    if (lump.IsActive()) lump.SetAlternateFaces(interaction_);
  }
  alternateFacesMade_ = true;
}

int CutAndPaster::CountFlaggedLumps() const {
  return static_cast<int>(
      std::ranges::count_if(lumps_, [](const CutAndPasteLump& lump) { return lump.IsActive(); }));
}

// Leaves no lump active, so CutFaces and PasteFaces then pass over them all and succeed. The
// result is always true.
bool CutAndPaster::ClearLumpFlags() {
  for (CutAndPasteLump& lump : lumps_) lump.SetActive(false);
  return true;
}

// Prepares the same lumps for another attempt: records and bodies are let go, and the faces found
// by the last paste are forgotten. The active flags stay as they are.
void CutAndPaster::ResetLumps() {
  ClearGYXData(/*reset=*/true);
  for (CutAndPasteLump& lump : lumps_) lump.ClearNewFaces();
}

// With reset, the face change's record is freed as well; without it, as in the destructor, the cut
// bodies are deleted instead. The result is false if any record could not be freed. A cut body
// that could not be deleted does not show in it.
bool CutAndPaster::ClearGYXData(bool reset) {
  bool released = true;
  if (reset) {
    released = ReleaseToolkitRecords(faceChangeRecords_);
    for (CutAndPasteLump& lump : lumps_) lump.ClearBodies();
  } else {
    // The face change's own record belongs to its caller.
    faceChangeRecords_.clear();
    for (CutAndPasteLump& lump : lumps_) lump.DeleteCutBody(interaction_);
  }
  // Each list is released before the earlier result is looked at, so one failure does not keep the
  // others from being freed.
  released = ReleaseToolkitRecords(cutRecords_) && released;
  released = ReleaseToolkitRecords(pasteRecords_) && released;
  released = ReleaseKernelRecords(redundantTopologyRecords_) && released;
  return released;
}

// Adds to whatever the set already holds.
void CutAndPaster::GetPastedEntities(std::set<Tag>& entities) const {
  entities.insert(pastedEntities_.begin(), pastedEntities_.end());
}

}  // namespace ZELMOUNIT017
