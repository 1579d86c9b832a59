#pragma once

// Some face changes fail when the toolkit makes them in one go, because a group of faces that moves
// rigidly drags its neighbours through each other. The cut-and-paster cuts each such group, a lump,
// out of its body, lets the face change run on the rest, and pastes the lump back with its own
// transform. A failed cut, change or paste makes lumps inactive, so that the caller can try again
// with fewer until one attempt succeeds without cutting or fails for a reason of its own.

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "corvane/tracking.h"
#include "foundation/ref_def_pair.h"
#include "foundation/tagged_entity.h"
#include "gyx/face_change.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

class CoordinateSystem;
class CutAndPaster;
class Interaction;
class Reference;
class RigidGroup;

// Faces that move rigidly by one kernel transform, before they are split into lumps.
struct RigidLump {
  std::vector<Tag> faces;  // In the order added.
  Tag transform = kNullTag;
};

// What was done to a lump, and with what result.
enum class LumpMethod { kCut = 0, kPaste = 1, kFaceChange = 2 };
enum class LumpMethodResult {
  kSucceeded = 0,
  kFailed = 1,
  kBlendsLost = 2,  // Pasted, but its blends were not found again.
};

// One piece of a rigid lump that is connected through edges and can be cut out. A value.
class CutAndPasteLump {
 public:
  using MethodResult = std::pair<int, int>;  // A LumpMethod and a LumpMethodResult.

  // Boundaries of class 23597 are cut last and pasted first.
  static constexpr int kGroupConcave = 1;
  static constexpr int kGroupConvex = 2;

  CutAndPasteLump(CutAndPaster* owner, Tag transform, std::vector<Tag> faces, int group);

  const std::vector<Tag>& GetFaces() const { return faces_; }
  const std::vector<Tag>& GetNewFaces() const { return newFaces_; }  // After the paste.
  const std::vector<Tag>& GetAlternateFaces() const { return alternateFaces_; }
  const std::vector<MethodResult>& GetMethodResults() const { return methodResults_; }
  bool IsActive() const { return active_; }
  void SetActive(bool active) { active_ = active; }
  int GetGroup() const { return group_; }
  Tag GetTransform() const { return transform_; }
  Tag GetCutBody() const { return cutBody_; }
  Tag GetTargetBody() const { return targetBody_; }
  const std::set<Tag>& GetBoundaryEdges() const { return boundaryEdges_; }
  const std::set<Tag>& GetBoundaryNeighbourFaces() const { return boundaryNeighbourFaces_; }

  // Cuts the faces, or their alternates, out of their body. A cut that leaves a single new face on
  // the boundary counts as failed; a failure makes the lump inactive.
  bool Cut(bool useAlternateFaces, Interaction* interaction, std::set<Tag>& cutFaces,
           GYX_ENTITY_track_r_s& tracking, GYX_error& error);
  // Pastes the cut body back with the transform, and finds the references and blends again.
  bool Paste(Interaction* interaction, GYX_ENTITY_track_r_s& tracking);
  bool HasSingleNewBoundaryFace(const Interaction& interaction) const;

  // Maps the faces to the application's alternates through its callback.
  void SetAlternateFaces(Interaction* interaction);
  void ClearBodies() { cutBody_ = targetBody_ = kNullTag; }
  void DeleteCutBody(Interaction* interaction);
  void ClearNewFaces() { newFaces_.clear(); }
  void SetBoundaryEdges(std::set<Tag> edges) { boundaryEdges_ = std::move(edges); }
  void SetBoundaryNeighbourFaces(std::set<Tag> faces) {
    boundaryNeighbourFaces_ = std::move(faces);
  }
  void AddMethodResult(LumpMethod method, LumpMethodResult result) {
    methodResults_.emplace_back(static_cast<int>(method), static_cast<int>(result));
  }

 private:
  Tag transform_ = kNullTag;
  Tag cutBody_ = kNullTag;
  Tag targetBody_ = kNullTag;
  std::vector<Tag> faces_;
  std::vector<Tag> alternateFaces_;
  std::vector<Tag> newFaces_;
  std::vector<MethodResult> methodResults_;
  bool active_ = true;
  CutAndPaster* owner_;
  int group_ = kGroupConcave;
  std::set<Tag> boundaryEdges_;           // Edges whose other face is not in the rigid lump.
  std::set<Tag> boundaryNeighbourFaces_;  // The faces on both sides of those.
};

// Lives for the face change of one body group, on its caller's stack.
class CutAndPaster {
 public:
  enum FaceChangeOutcome { kFaceChangeSucceeded = 0, kFaceChangeFailed = 1 };

  // The solver's rigid groups of each ref-def pair.
  using RigidGroupMap = std::map<RefDefPair, std::vector<RigidGroup*>, RefDefPairLessThan>;
  using UnderMap = std::map<int, std::vector<Tag>>;  // By feature identifier.

  explicit CutAndPaster(Interaction* interaction);
  CutAndPaster(const CutAndPaster&) = delete;
  CutAndPaster& operator=(const CutAndPaster&) = delete;
  // Deletes the bodies that were cut out and the transforms it made, and releases the records.
  ~CutAndPaster();

  // ==== Forming lumps (cut_and_paster_lumps.cpp)

  // Collects the body's rigid features for the caller: the unders of each in `firstUnders`, their
  // labels in `secondUnders`. Drops from `faces` those that must not be cut: faces of features
  // marked so, the seeds of an adaptive lift and faces of patterns.
  void PrepareRigidFeatures(const ZELMOBody& body, std::vector<Tag>& faces, UnderMap& firstUnders,
                            UnderMap& secondUnders,
                            std::map<int, CoordinateSystem*>& coordinateSystems);
  // Replaces the lumps by those of the faces; returns how many are active.
  int FormCutAndPasteLumps(const std::vector<Tag>& faces, const RigidGroupMap& rigidGroups);
  void FormRigidLumps(std::vector<Tag> faces, const RigidGroupMap& rigidGroups,
                      std::vector<RigidLump>& lumps);
  // Splits each into edge-connected pieces, and keeps those that can be cut and pasted.
  void SplitRigidLumps(const std::vector<RigidLump>& lumps);
  void AddDependentBlendsAndChamfers(Tag face, std::vector<Tag>& faces);
  // Each appends the mirror partners of the face about fixed planes, and returns their number.
  int GetMirrorFacesFromRelations(const std::set<Tag>& lumpFaces, const RefDefPair& face,
                                  std::set<Tag>& usedRelations, std::vector<Tag>& partners,
                                  std::vector<Tag>& planes, std::set<Tag>& facePartners);
  int GetMirrorFacesFromFoundRelationships(const std::set<Tag>& lumpFaces, const RefDefPair& face,
                                           std::set<int>& usedRelationships,
                                           std::vector<Tag>& partners, std::vector<Tag>& planes,
                                           std::set<Tag>& facePartners);
  bool ContainsPartOfRigidFeature(const std::set<Tag>& faces) const;
  // True when the edges form one closed chain of one convexity class, which is returned.
  bool AnalyseBoundaryEdgesOfLump(const std::set<Tag>& edges, int* convexity) const;
  // Replaces boundary blends by their lump neighbours; true unless what is left lies on one plane.
  bool AnalyseBoundaryFacesOfLump(const std::set<Tag>& faces, std::set<Tag>& boundaryFaces);
  // Replaces the set by the faces of the active lumps; returns its size.
  int GetFacesToCut(std::set<Tag>& faces) const;

  const std::vector<CutAndPasteLump>& GetLumps() const { return lumps_; }
  const std::map<Tag, Tag>& GetReplacedEntities() const { return replacedEntities_; }
  // Dependent blends and chamfers that joined a lump, for tests.
  void TestSetChamfersAndBlends(const std::set<Tag>& chamfers, const std::set<Tag>& blends);

  // ==== One attempt (cut_and_paster.cpp). A lump that fails loses its flag.

  // Cuts the active lumps, convex boundaries last; replaces the set by the faces cut out.
  bool CutFaces(std::set<Tag>& cutFaces, GYX_error& error);
  // Drops those faces, and the changes that only they used.
  void RemoveCutFacesFromChange(const std::set<Tag>& cutFaces, std::vector<Tag>& faces,
                                std::vector<int>& changeIndices,
                                std::vector<GYX_FACE_change_s>& changes);
  void SetCutRecord(const GYX_ENTITY_track_r_s& faceChange);
  void AddEntryToUnflaggedLumps(FaceChangeOutcome outcome);
  // Pastes the cut lumps, convex boundaries first.
  bool PasteFaces();
  void ProcessReferenceAttributesForPaste(Tag cutBody, Tag targetBody,
                                          std::map<Tag, Tag>& entities);
  // Whether each face next to a blend on the lump's boundary touches as many connecting blends as
  // before the cut. `entities` maps the lump's referenced faces to their pasted copies; the faces
  // in `madeFaces`, which the paste made from the lump, also count as pasted, so that a face of the
  // lump that nothing referenced does not pass for one outside it.
  bool CheckBlendStatusOfLump(const std::map<Tag, Tag>& entities,
                              const std::set<Tag>& madeFaces = {}) const;
  // Switches the lumps to the application's alternate faces, once.
  void UseAlternateFaces();
  bool HasAlternateFaces() const { return alternateFacesMade_; }

  int CountFlaggedLumps() const;
  bool ClearLumpFlags();
  // Forgets the attempt, whose changes are about to be rolled back.
  void ResetLumps();
  // Releases the records. Unless `reset`, also deletes the bodies that were cut out. False when a
  // release failed; the lists are emptied all the same.
  bool ClearGYXData(bool reset);

  // ---- What a successful attempt did

  const std::vector<GYX_ENTITY_track_r_s>& GetCutRecords() const { return cutRecords_; }
  const std::vector<GYX_ENTITY_track_r_s>& GetFaceChangeRecords() const {
    return faceChangeRecords_;
  }
  const std::vector<GYX_ENTITY_track_r_s>& GetPasteRecords() const { return pasteRecords_; }
  const std::vector<SLB_TOPOL_track_r_s>& GetRedundantTopologyRecords() const {
    return redundantTopologyRecords_;
  }
  // For each reference on a lump, its entity after the paste or the null tag.
  const TaggedMap<Reference, Tag>& GetReferenceEntities() const { return referenceEntities_; }
  void GetPastedEntities(std::set<Tag>& entities) const;

  Interaction* GetInteraction() const { return interaction_; }

 private:
  // Takes a transform made for a lump as the cut-and-paster's own, to be deleted with it whether
  // or not the lump was pasted; gives it back, the null tag as it is.
  Tag KeepUntilDone(Tag transform);

  Interaction* interaction_;
  std::vector<GYX_ENTITY_track_r_s> cutRecords_;
  std::vector<GYX_ENTITY_track_r_s> faceChangeRecords_;
  std::vector<GYX_ENTITY_track_r_s> pasteRecords_;
  std::vector<SLB_TOPOL_track_r_s> redundantTopologyRecords_;
  bool alternateFacesMade_ = false;
  std::set<Tag> dependentBlendsAndChamfers_;
  // For each lump face beside a dependent blend or chamfer on its boundary: how many touch it, or
  // -1 when it is not itself on the boundary.
  std::map<Tag, int> boundaryBlendCounts_;
  std::set<Tag> pastedEntities_;
  TaggedMap<Reference, Tag> referenceEntities_;
  std::map<Tag, Tag> replacedEntities_;
  std::set<RefDefPair, RefDefPairLessThan> pastedRefDefPairs_;
  std::vector<CutAndPasteLump> lumps_;
  std::set<Tag> facesToChange_;
  // Made for the lumps of rigid features and for mirror images; those of the solver's rigid groups
  // are the update manager's.
  std::vector<Tag> madeTransforms_;
};

}  // namespace ZELMOUNIT017
