#pragma once

// Recognises notch blends: cylindrical, toroidal or spherical faces that rest tangentially on
// planar floors lying in one plane, whose other edges are sharp, and that no complex feature or
// offset uses. Neighbouring notch blends along one floor form chains. Every decision is cached
// per face until the face is forgotten, so a caller that changes the model forgets the changed
// faces first.

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "foundation/ref_def_pair.h"
#include "foundation/tag.h"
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
  // Forgets what is known of the face and of its chain, so that it is decided afresh.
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

  BlendDataUnit* GetNotchBlend(Tag face);
  BlendDataUnit* GetNotchCandidate(Tag face);
  void MarkNoCandidate(Tag face);
  Chain GetNotchChain(BlendDataUnit* candidate);
  bool FindChain(BlendDataUnit* candidate, Chain& chain, bool& closed);
  Chain GetNotchNeighbours(BlendDataUnit* candidate);
  bool IsSolitaryNotch(Tag face);
  bool PassesFindingChecks(Tag face);
  bool EdgeIsSmooth(Tag edge);
  bool AreTangent(Tag first, Tag second);
  GeometricFinder& Finder();
  const std::vector<RefDefPair>& BodyFaces(const ZELMOBody& body);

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
