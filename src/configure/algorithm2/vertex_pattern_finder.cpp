/*
 * Tests whether copying the seed vertex along the occurrences of a face pattern gives a consistent
 * set of vertices, and hands those copies back. Set-up classifies the seed's neighbourhood, picks
 * one connected edge and the end where the seed stands, and keeps the patterns that repeat all
 * connected entities within one occurrence. The questions differ in which candidates, or parents
 * of candidates, they try, and meet in FindVertexPatternInPattern. That step takes one vertex from
 * each copy of the seed edge, then checks positions, neighbourhoods and joined edges, and a single
 * failing copy refuses the pattern.
 */
#include "configure/algorithm2/vertex_pattern_finder.h"

#include <algorithm>
#include <set>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "foundation/xform.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"
#include "session/profile_model_utils.h"

namespace ZELMOUNIT017 {

namespace {

bool IsReferencePattern(const Pattern* pattern) {
  return pattern->GetMemberObjectType() == MemberObjectType::kReferenceMember;
}

bool IsParentPattern(const StructureObject* object) {
  return object && object->GetMemberObjectType() == MemberObjectType::kStructureObjectMember;
}

// The child pattern that stands in an occurrence of a parent: its first object.
Pattern* ChildCopyAt(const Pattern* parent, int occurrence) {
  // Null when the occurrence cannot be read or holds no object, so callers test the result before
  // using the child.
  StructureObject::Members members;
  if (!parent->GetOccurrence(occurrence, members, /*filtered=*/false) || members.empty()) {
    return nullptr;
  }
  return AsPattern(members.front());
}

// Whether the copy of the given index lies where its occurrence's transform moves the first
// copy. Below a parent the index runs over the parent's occurrences, each holding one whole run of
// the child's; the parent's transform acts first.
bool IsCopyInPlace(const SLBUtils& utils, const Pattern* parent, const Pattern* pattern, int index,
                   const Vec& first, Tag copy) {
  const int count = pattern->GetOccurrenceCount();
  Xform transform;
  if (!parent) {
    if (!pattern->GetTransformBetweenOccurrences(0, index, transform)) return false;
  } else {
    // With 3 occurrences in the child, index 7 means parent occurrence 7 / 3 = 2 and child
    // occurrence 7 % 3 = 1. The child's transform is asked of the child standing in that parent
    // occurrence, not of `pattern`. The division needs a count above zero, which AreCopiesInPlace
    // checks before its loop.
    const Pattern* child = ChildCopyAt(parent, index / count);
    Xform inChild;
    Xform ofParent;
    if (!child || !child->GetTransformBetweenOccurrences(0, index % count, inChild) ||
        !parent->GetTransformBetweenOccurrences(0, index / count, ofParent)) {
      return false;
    }
    transform = inChild * ofParent;
  }
  Vec position;
  return utils.VertexGetPosition(copy, position) &&
         (transform.TransformedPoint(first) - position).IsNull();
}

}  // namespace

// Each step needs the result of the one before: the seed edge is sought among the connected
// entities that the kind test collected, and candidates only once an edge is known. When a step
// finds nothing the later ones are skipped and the candidate list stays empty.
VertexPatternFinder::VertexPatternFinder(ConfigureManager2* manager, Tag seed,
                                         PurityManager* purity)
    : manager_(manager), purity_(purity), seed_(seed) {
  DetermineVertexKind();
  if (vertexKind_ != kNoVertexKind) FindSeedEdge();
  if (seedEdge_ != kNullTag) FindCandidatePatterns();
}

// ---- Set-up

void VertexPatternFinder::DetermineVertexKind() {
  vertexKind_ = kNoVertexKind;
  Interaction* interaction = manager_->GetInteraction();
  // Without patterns no vertex can have copies, so the kind stays at none and the constructor
  // stops here.
  if (!interaction->EntityIsProfileOrSketchVertex(seed_) || interaction->GetPatterns().empty()) {
    return;
  }
  ProfileModelUtils& profiles = interaction->GetProfileModelUtils();
  const int connected = profiles.ProfileEntityGetConnectedEntities(seed_, connectedEntities_);
  bool branch = false;
  bool oneRelated = false;
  // Relatives are counted only for a vertex that is no branch point, so `branch` and `oneRelated`
  // are never both true and their order in the chain below does not matter.
  if (connected > 1) {
    branch = profiles.ProfileVertexGetEdges(seed_, nullptr, nullptr);
    if (!branch) {
      std::vector<Tag> related;
      oneRelated = profiles.ProfileEntityGetGeometricallyRelatedEntities(seed_, related) == 1;
    }
  }
  if (connected == 1) {
    vertexKind_ = kSingleConnectedEntity;
  } else if (oneRelated) {
    vertexKind_ = kOneGeometricallyRelatedEntity;
  } else if (branch) {
    vertexKind_ = kBranchPoint;
  } else if (IsOnCurveOfAdjacentEdge(seed_)) {
    vertexKind_ = kOnCurveOfEdge;
  }
}

// Takes the first connected entity that has the seed among its vertices and remembers the seed's
// position there. If the edge lists {v8, seed}, the end is 1, and CollectCopyVertices later takes
// element 1 from the vertices of every copy of that edge.
void VertexPatternFinder::FindSeedEdge() {
  const SLBUtils& utils = manager_->GetInteraction()->GetSLBUtils();
  for (const Tag entity : connectedEntities_) {
    std::vector<Tag> vertices;
    utils.GetEdgeVertices(entity, vertices);
    const auto end = std::ranges::find(vertices, seed_);
    if (end == vertices.end()) continue;
    seedEdge_ = entity;
    seedEdgeEnd_ = static_cast<int>(end - vertices.begin());
    return;
  }
}

// Works in two passes: it intersects the patterns that use the connected entities, then keeps
// those in which all these entities lie in the same occurrence.
int VertexPatternFinder::FindCandidatePatterns() {
  Interaction* interaction = manager_->GetInteraction();
  if (interaction->GetPatterns().empty()) return 0;
  TaggedSet<Pattern> common;
  for (std::size_t i = 0; i < connectedEntities_.size(); ++i) {
    std::vector<Reference*> references;
    Reference::FindInteractionReferences(interaction, connectedEntities_[i], references);
    // An entity that has no reference, or whose first reference no pattern uses, is repeated by
    // nothing, so the intersection would be empty anyway.
    if (references.empty()) return 0;
    const std::vector<Pattern*> users = references.front()->GetUsers<Pattern>();
    if (users.empty()) return 0;
    const TaggedSet<Pattern> own(users.begin(), users.end());
    if (i == 0) {
      common = own;
    } else {
      // Users {A, B} of the first entity and {B, C} of the second leave {B}.
      std::erase_if(common, [&own](Pattern* pattern) { return !own.contains(pattern); });
    }
  }
  for (Pattern* pattern : common) {
    if (pattern->GetRigidOccurrences()) continue;
    int shared = StructureObject::kNoOccurrence;
    std::vector<int> indices;
    for (const Tag entity : connectedEntities_) {
      int occurrence = StructureObject::kNoOccurrence;
      int faceIndex = Pattern::kNoFaceIndex;
      // Leaving the loop early keeps `indices` shorter than the connected entities, and the size
      // test below then drops the pattern. Two entities in occurrence 0 at face indices 2 and 5
      // give {2, 5}; were the second in occurrence 1, only {2} would remain and the pattern would
      // fail.
      if (!pattern->GetOccurrenceIndex(entity, occurrence, &faceIndex)) break;
      if (!indices.empty() && occurrence != shared) break;
      shared = occurrence;
      indices.push_back(faceIndex);
    }
    if (indices.size() != connectedEntities_.size()) continue;
    // The three lists run in parallel: CandidateIndex finds a position in the first, and that
    // position is used in the others. An addition to one must be made to all.
    candidatePatterns_.push_back(pattern);
    candidateOccurrences_.push_back(shared);
    candidateFaceIndices_.push_back(std::move(indices));
  }
  return static_cast<int>(candidatePatterns_.size());
}

int VertexPatternFinder::CandidateIndex(const Pattern* pattern) const {
  const auto found = std::ranges::find(candidatePatterns_, pattern);
  return found == candidatePatterns_.end() ? -1
                                           : static_cast<int>(found - candidatePatterns_.begin());
}

// ---- Questions

bool VertexPatternFinder::FindVertexPattern(std::vector<Tag>& vertices) {
  for (Pattern* candidate : candidatePatterns_) {
    const std::vector<StructureObject*>& parents = candidate->GetStructureObjectParents();
    // A candidate that has parents is never tried on its own, only through those parents that hold
    // child patterns.
    if (parents.empty()) {
      if (FindVertexPatternForReferencePattern(candidate, vertices)) return true;
      continue;
    }
    for (StructureObject* parent : parents) {
      if (IsParentPattern(parent) &&
          FindVertexPatternForParentPattern(AsPattern(parent), vertices)) {
        return true;
      }
    }
  }
  // Candidates refused before the core runs leave the caller's old content in place, so it is
  // emptied here.
  vertices.clear();
  return false;
}

bool VertexPatternFinder::FindVertexPatternForPattern(Pattern* pattern,
                                                      std::vector<Tag>& vertices) {
  switch (pattern->GetMemberObjectType()) {
    case MemberObjectType::kReferenceMember:
      return FindVertexPatternForReferencePattern(pattern, vertices);
    case MemberObjectType::kStructureObjectMember:
      return FindVertexPatternForParentPattern(pattern, vertices);
    default:
      return false;
  }
}

bool VertexPatternFinder::FindVertexPatternForParentPattern(Pattern* parent,
                                                            std::vector<Tag>& vertices) {
  if (!parent || !IsParentPattern(parent) || candidatePatterns_.empty()) return false;
  const TaggedSet<Pattern> candidates(candidatePatterns_.begin(), candidatePatterns_.end());
  Pattern* chosen = nullptr;
  // The first child found among the candidates is chosen; it need not stand in the parent's first
  // occurrence. An occurrence without a child ends the search with false.
  for (int occurrence = 0; !chosen && occurrence < parent->GetOccurrenceCount(); ++occurrence) {
    Pattern* child = ChildCopyAt(parent, occurrence);
    if (!child) return false;
    if (candidates.contains(child)) chosen = child;
  }
  return chosen && FindVertexPatternInPattern(parent, chosen, vertices);
}

bool VertexPatternFinder::FindVertexPatternForReferencePattern(Pattern* pattern,
                                                               std::vector<Tag>& vertices) {
  if (!pattern || !IsReferencePattern(pattern) || CandidateIndex(pattern) < 0) return false;
  return FindVertexPatternInPattern(nullptr, pattern, vertices);
}

// The separate `inAny` keeps a vertex that is in no vertex pattern from passing as a non-master.
// Asking for `master` also makes the search go past non-master finds, as a later pattern may still
// have the seed as its master.
bool VertexPatternFinder::IsNonMasterInAllVertexPatterns() {
  bool master = false;
  bool inAny = false;
  FindVertexPatternUsage(&master, nullptr, &inAny);
  return inAny && !master;
}

bool VertexPatternFinder::IsMasterInASparseVertexPattern() {
  bool sparse = false;
  FindVertexPatternUsage(nullptr, &sparse, nullptr);
  return sparse;
}

void VertexPatternFinder::FindVertexPatternUsage(bool* master, bool* sparseMaster, bool* inAny) {
  // Cleared before the early return, so that the caller gets defined values even without
  // candidates.
  for (bool* output : {master, sparseMaster, inAny}) {
    if (output) *output = false;
  }
  if (candidatePatterns_.empty()) return;
  Interaction* interaction = manager_->GetInteraction();
  int masters = 0;
  int nonMasters = 0;
  int sparseMasters = 0;
  // Each pattern in which a vertex pattern is found counts once; a search may stop as soon as the
  // outputs that were asked for are settled.
  const auto count = [&](Pattern* pattern, const std::vector<Tag>& vertices) {
    // The front element exists, because the core refuses an empty list of copies.
    if (vertices.front() != seed_) {
      ++nonMasters;
      // A non-master find settles `inAny` but says nothing about the two master outputs.
      return !master && !sparseMaster;
    }
    ++masters;
    // A sparse master settles all three outputs at once, since it has been counted in `masters`
    // too.
    if (sparseMaster && interaction->IsStructureSupportedForSparseSolving(pattern)) {
      ++sparseMasters;
      return true;
    }
    return false;
  };
  bool finished = false;
  for (std::size_t k = 0; !finished && k < candidatePatterns_.size(); ++k) {
    Pattern* candidate = candidatePatterns_[k];
    const std::vector<StructureObject*>& parents = candidate->GetStructureObjectParents();
    std::vector<Tag> vertices;
    if (parents.empty()) {
      if (IsReferencePattern(candidate) && FindVertexPatternInPattern(nullptr, candidate, vertices)) {
        finished = count(candidate, vertices);
      }
      continue;
    }
    // With parents, a settled answer ends only this candidate's parents.
    for (StructureObject* parent : parents) {
      if (!IsParentPattern(parent)) continue;
      Pattern* parentPattern = AsPattern(parent);
      if (!FindVertexPatternForParentPattern(parentPattern, vertices)) continue;
      if (count(parentPattern, vertices)) break;
    }
  }
  // With the seed first in one pattern and second in another, masters and nonMasters are both 1:
  // `master` and `inAny` become true, and IsNonMasterInAllVertexPatterns answers false.
  if (master) *master = masters > 0;
  if (sparseMaster) *sparseMaster = sparseMasters > 0;
  if (inAny) *inAny = masters > 0 || nonMasters > 0;
}

// ---- The core

bool VertexPatternFinder::FindVertexPatternInPattern(Pattern* parent, Pattern* pattern,
                                                     std::vector<Tag>& vertices) {
  // The copies are gathered in a local list and moved out only on success, so a refusal at any
  // later check leaves the caller's list empty.
  vertices.clear();
  const int candidate = CandidateIndex(pattern);
  if (candidate < 0) return false;
  std::vector<Tag> copies;
  // The order matters. AreCopiesInPlace reads the front of the list, which CollectCopyVertices
  // guarantees to exist, and it refuses a pattern with no occurrences before
  // IsJoinedToCopiesOfEdges divides by their number.
  if (!CollectCopyVertices(parent, pattern, copies) || !AreCopiesInPlace(parent, pattern, copies)) {
    return false;
  }
  for (int j = 0; j < static_cast<int>(copies.size()); ++j) {
    // The seed is the model that the other copies are compared with.
    if (copies[j] == seed_) continue;
    if (!HasSeedNeighbourhood(copies[j]) ||
        !IsJoinedToCopiesOfEdges(parent, pattern, candidate, j, copies[j])) {
      return false;
    }
  }
  vertices = std::move(copies);
  return true;
}

bool VertexPatternFinder::CollectCopyVertices(Pattern* parent, Pattern* pattern,
                                              std::vector<Tag>& vertices) const {
  std::vector<Reference*> edges;
  int faceIndex = Pattern::kNoFaceIndex;
  // Missing copies are asked for as well, because an element's position in this list later serves
  // as its occurrence index. A null element refuses the pattern instead of being left out, which
  // would shift the copies after it.
  pattern->GetPatternedFaces(seedEdge_, faceIndex, edges, /*includeMissing=*/true);
  if (parent) parent->ExpandPatternedFacesFromChildren(faceIndex, edges, /*includeMissing=*/true);
  if (edges.empty()) return false;
  const SLBUtils& utils = manager_->GetInteraction()->GetSLBUtils();
  for (const Reference* edge : edges) {
    if (!edge) return false;
    std::vector<Tag> ends;
    utils.GetEdgeVertices(edge->GetEntityTag(), ends);
    // A copy of the edge may list fewer vertices than the seed edge: with the seed at end 1, a
    // copy with a single vertex has no counterpart and refuses the pattern.
    if (seedEdgeEnd_ < 0 || seedEdgeEnd_ >= static_cast<int>(ends.size())) return false;
    vertices.push_back(ends[seedEdgeEnd_]);
  }
  return true;
}

bool VertexPatternFinder::AreCopiesInPlace(Pattern* parent, Pattern* pattern,
                                           const std::vector<Tag>& vertices) {
  const SLBUtils& utils = manager_->GetInteraction()->GetSLBUtils();
  Vec first;
  if (pattern->GetOccurrenceCount() == 0 || !utils.VertexGetPosition(vertices.front(), first)) {
    return false;
  }
  // A vertex with a single connected entity forms a vertex pattern only when a copy is impure,
  // the first copy as much as the others.
  bool impureSeen = vertexKind_ != kSingleConnectedEntity || !purity_;
  for (int i = 0; i < static_cast<int>(vertices.size()); ++i) {
    // The first copy is the origin of the transforms and needs no position check, but its purity
    // still counts below.
    if (i > 0 && !IsCopyInPlace(utils, parent, pattern, i, first, vertices[i])) return false;
    // One impure copy is enough, yet the loop goes on, since the remaining copies must still be in
    // place.
    if (impureSeen) continue;
    bool impure = false;
    if (purity_->EntityIsImpure(vertices[i], impure, kNullTag, /*allowSupportedEnds=*/false,
                                /*checkBoundary=*/true, /*includeFound=*/true,
                                /*allowPureConnections=*/true)) {
      impureSeen = impure;
    }
  }
  return impureSeen;
}

bool VertexPatternFinder::HasSeedNeighbourhood(Tag vertex) const {
  // For this kind the number of connected entities is not compared here; the joined-edges check
  // still compares the entities themselves.
  if (vertexKind_ == kOnCurveOfEdge) return IsOnCurveOfAdjacentEdge(vertex);
  ProfileModelUtils& profiles = manager_->GetInteraction()->GetProfileModelUtils();
  std::vector<Tag> connected;
  if (profiles.ProfileEntityGetConnectedEntities(vertex, connected) !=
      static_cast<int>(connectedEntities_.size())) {
    return false;
  }
  // These repeat the tests by which DetermineVertexKind chose the kind, so a change to one must be
  // made in the other.
  switch (vertexKind_) {
    case kSingleConnectedEntity:
      return true;
    case kOneGeometricallyRelatedEntity: {
      std::vector<Tag> related;
      return profiles.ProfileEntityGetGeometricallyRelatedEntities(vertex, related) == 1;
    }
    case kBranchPoint:
      return profiles.ProfileVertexGetEdges(vertex, nullptr, nullptr);
    default:
      return false;
  }
}

bool VertexPatternFinder::IsJoinedToCopiesOfEdges(Pattern* parent, Pattern* pattern, int candidate,
                                                  int copy, Tag vertex) const {
  const int count = pattern->GetOccurrenceCount();
  const Pattern* holder = parent ? ChildCopyAt(parent, copy / count) : pattern;
  StructureObject::Members members;
  if (!holder || !holder->GetOccurrence(copy % count, members, /*filtered=*/false)) return false;
  std::set<Tag> expected;
  // A connected entity with no member in this occurrence adds nothing to the expected set, so the
  // comparison then fails if the vertex has as many distinct connections as the seed.
  for (const int index : candidateFaceIndices_[candidate]) {
    if (index < 0 || index >= static_cast<int>(members.size()) || !members[index]) continue;
    expected.insert(EntityOfMember(members[index]));
  }
  std::vector<Tag> connected;
  manager_->GetInteraction()->GetProfileModelUtils().ProfileEntityGetConnectedEntities(vertex,
                                                                                       connected);
  // Sets make the order irrelevant, but the match must be exact: if the members at face indices 2
  // and 5 are e12 and e15, a vertex joined to e12, e15 and e20 is refused just as one joined to
  // e12 alone.
  return std::set<Tag>(connected.begin(), connected.end()) == expected;
}

bool VertexPatternFinder::IsOnCurveOfAdjacentEdge(Tag vertex) const {
  const SLBUtils& utils = manager_->GetInteraction()->GetSLBUtils();
  std::vector<Tag> edges;
  utils.VertexGetOrientedEdges(vertex, edges);
  return std::ranges::any_of(edges, [&utils, vertex](Tag edge) {
    return utils.VertexIsOnCurve(vertex, utils.EdgeGetCurve(edge));
  });
}

}  // namespace ZELMOUNIT017
