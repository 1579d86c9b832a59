#pragma once

// Recognises notch blends: cylindrical, toroidal or spherical faces that rest tangentially on
// planar floors lying in one plane, whose other edges are sharp, and that no complex feature or
// offset uses. Neighbouring notch blends along one floor form chains. Every decision is cached
// per face for the finder's life; a face removed from the caches is no notch blend from then on,
// so a finder answers for the model as it was when each face was first asked about.

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "foundation/ref_def_pair.h"
#include "foundation/tag.h"
#include "foundation/vec.h"
#include "kernel/entity_class.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

class BlendDataUnit;
class GeometricFindOptions;
class GeometricFinder;
class Interaction;

class NotchBlendFinder {
 public:
  using Chain = std::vector<BlendDataUnit*>;

  explicit NotchBlendFinder(Interaction* interaction);
  ~NotchBlendFinder();
  NotchBlendFinder(const NotchBlendFinder&) = delete;
  NotchBlendFinder& operator=(const NotchBlendFinder&) = delete;

  // Whether the face is a notch blend. A given record receives a copy of the face's notch record,
  // or an empty record when it is none.
  bool FaceIsNotchBlend(Tag face, BlendDataUnit* data);
  // Copies out the members of the face's chain in chain order: one for a notch blend with no
  // notch neighbours, none for a face that is no notch blend or whose neighbours branch.
  std::size_t FaceGetNotchBlendChain(Tag face, std::vector<BlendDataUnit>& chain);
  // The notch blends among the faces that touch the face, leaving out the face's own chain.
  std::size_t FaceGetDependentNotchBlends(Tag face, std::vector<BlendDataUnit>& dependents);
  // Takes the face, and every member of its cached chain, out of the caches and out of every
  // dependent list, and marks each as no candidate: it is no notch blend from then on. Callers use
  // it for faces that are known to be blends of another kind.
  void RemoveNotch(Tag face);
  // Each chain once, whichever of its members is listed. Both replace the chains and return
  // their number.
  int IdentifyNotchBlendsAndTheirChains(const std::vector<Tag>& faces,
                                        std::vector<std::vector<BlendDataUnit>>& chains);
  int IdentifyDependentNotchBlendsAndTheirChains(const std::vector<Tag>& faces,
                                                 std::vector<std::vector<BlendDataUnit>>& chains);

  const std::map<Tag, BlendDataUnit*>& TestGetNotchCache() const { return notches_; }
  const std::map<Tag, Chain>& TestGetDependentNotchCache() const { return dependents_; }
  const std::map<Tag, Chain>& TestGetNotchChainCache() const { return chains_; }

 private:
  class TemporaryGeometricFinder;
  using TagSet = std::set<Tag>;

  // ---- Deciding one face (notch_blend_finder.cpp) ----

  BlendDataUnit* GetNotchBlend(Tag face);
  // The face's candidate record, tested and kept on first need; null when it is none.
  BlendDataUnit* GetNotchCandidate(Tag face);
  // Leaves a face that the candidate map already holds as it is.
  void MarkNoCandidate(Tag face);
  bool PassesInitialChecks(Tag face, EntityClass& surfaceClass);
  bool IsTorusOrCylinderCandidate(Tag face, EntityClass surfaceClass, BlendDataUnit& record);
  bool IsSphereCandidate(Tag face, BlendDataUnit& record);
  // The planes tangent to the face that lie in one plane, in tag order; none when two disagree.
  std::vector<Tag> FindValidUnders(Tag face, EntityClass surfaceClass, const Dir& axis);
  // Whether the face stands no higher above its floor than its radius.
  bool PassesSurfaceRangeCheck(Tag face, const std::vector<Tag>& unders);
  static void SetNotchOrientation(BlendDataUnit& record);
  bool IsSolitaryNotch(Tag face);
  bool PassesFindingChecks(Tag face);
  bool EdgeIsSmooth(Tag edge);
  bool AreTangent(Tag first, Tag second);
  GeometricFinder& Finder();
  const std::vector<RefDefPair>& BodyFaces(const ZELMOBody& body);

  // ---- Chains (notch_blend_chains.cpp) ----

  // Every member's candidate record; empty when the chain failed. One member is not cached.
  Chain GetNotchChain(BlendDataUnit* candidate);
  bool FindChain(BlendDataUnit* candidate, Chain& chain, bool& closed);
  Chain GetNotchNeighbours(BlendDataUnit* candidate);
  bool WalkChain(Chain& chain, bool& closed);
  void AddUnders(const BlendDataUnit& member, TagSet& unders, TagSet& underEdges) const;
  bool CheckStep(const Chain& chain, TagSet& unders, TagSet& underEdges);
  bool CheckEnds(const Chain& chain, bool closed, TagSet& unders, TagSet& underEdges);
  // Whether any edge of the member that none of the others has, and no under has, is smooth.
  bool HasSmoothFreeEdge(const BlendDataUnit& member,
                         const std::vector<const BlendDataUnit*>& others, const TagSet& underEdges);
  static void PutInCanonicalOrder(Chain& chain, bool closed);
  void RemoveMembers(const Chain& chain);

  Interaction& interaction_;
  // The final answer per face (null: no notch blend); points into the candidates.
  std::map<Tag, BlendDataUnit*> notches_;
  // Null: the face failed the candidate tests.
  std::map<Tag, std::unique_ptr<BlendDataUnit>> candidates_;
  std::map<Tag, Chain> dependents_;
  std::map<Tag, Chain> chains_;
  std::map<Tag, bool> smoothEdges_;
  std::map<ZELMOBody, std::vector<RefDefPair>> bodyFaces_;
  std::unique_ptr<GeometricFindOptions> findOptions_;
  std::unique_ptr<GeometricFinder> finder_;
};

// Takes away from `entries` one equal element for each of `toRemove`, leaving it sorted. When
// either list is empty, `entries` is left as it is, unsorted.
void RemoveEntriesFromArray(std::vector<int>& entries, const std::vector<int>& toRemove);

}  // namespace ZELMOUNIT017
