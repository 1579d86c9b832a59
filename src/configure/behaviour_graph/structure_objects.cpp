// How pattern and mirror objects of the behaviour graph release their nodes.
//
// Both can hold thousands of nodes that go out in whole groups (an occurrence, a position, a
// side). The search form releases each group once at each weight: arrivals come in depth order,
// so a later arrival could lower no depth the first one set.

#include "configure/behaviour_graph/structure_objects.h"

#include "model/structures/pattern.h"

namespace ZELMOUNIT017 {
namespace {

// The release methods use this to leave out nodes whose owning objects are already expanded. Not
// every release filters this way: directions and vertex groups go out whatever their status.
bool IsExpanded(const BehaviourNode* node) {
  return node->GetBFSStatus() == BehaviourGraphObject::BFSNodeStatusExpandedOwningObjects;
}

// How a face's arrival spreads through the pattern.
enum class FaceRelease { kNone, kAllRigid, kByPosition, kByOccurrence, kByPositionAndOccurrence };

// For reference members the rigid-occurrences flag alone decides, and behaviour and level are
// ignored. For structure object members the level counts only when the behaviour is ChangeSpacing:
// level 2 gives kByOccurrence, level 1 gives kByPositionAndOccurrence, and any other level gives
// kNone.
FaceRelease FaceReleaseOf(const Pattern& pattern) {
  const auto [behaviour, level] = pattern.GetStructureObjectBehaviour();
  switch (pattern.GetMemberObjectType()) {
    case MemberObjectType::kReferenceMember:
      return pattern.GetRigidOccurrences() ? FaceRelease::kByOccurrence : FaceRelease::kByPosition;
    case MemberObjectType::kStructureObjectMember:
      if (behaviour == StructureObjectBehaviourTypeAllRigid) return FaceRelease::kAllRigid;
      if (behaviour == StructureObjectBehaviourTypeChangeLeafShape) return FaceRelease::kByPosition;
      if (behaviour != StructureObjectBehaviourTypeChangeSpacing) return FaceRelease::kNone;
      if (level == 2) return FaceRelease::kByOccurrence;
      return level == 1 ? FaceRelease::kByPositionAndOccurrence : FaceRelease::kNone;
    default:
      return FaceRelease::kNone;
  }
}

// Returns -1 for a node that is not in the map, so a caller cannot tell a missing node from one
// stored with index -1.
std::int32_t Find(const BehaviourGraphPattern::IndexMap& map, BehaviourNode* node) {
  const auto found = map.find(node);
  return found == map.end() ? -1 : found->second;
}

// Group keys of the search form: a kind in the high bits, the occurrence, position or vertex
// group below.
enum GroupKind : std::int64_t {
  // Starts at 1 and counts up, so kFacesAtPosition is 4 and kVerticesInGroup is 5. Each kind needs
  // its own number, or groups of different kinds would share a key and block each other's release.
  kDirections = 1,
  kAllFaces,
  kAllVertexOccurrences,
  kFacesAtPosition,
  kVerticesInGroup,
  kFacesInOccurrence,
  kVerticesInOccurrence,
};

// The cast to unsigned keeps a negative value inside the low 32 bits. Vertex groups can be
// negative: kind 5 with value -1 gives 0x5FFFFFFFF. Added with its sign, the -1 would borrow from
// the kind and give 0x4FFFFFFFF, the key of kind 4 with value -1.
std::int64_t Key(GroupKind kind, std::int32_t value = 0) {
  return (static_cast<std::int64_t>(kind) << 32) + static_cast<std::uint32_t>(value);
}

// These two overloads let ReleaseGroupOnce walk vectors and sets of nodes as well as maps from
// node to index with the same loop.
BehaviourNode* NodeOf(BehaviourNode* node) { return node; }
BehaviourNode* NodeOf(const std::pair<BehaviourNode* const, std::int32_t>& entry) {
  return entry.first;
}

std::vector<BehaviourNode*> ToVector(const BehaviourNodeSet& set) {
  return {set.begin(), set.end()};
}

}  // namespace

// ---- Pattern ----

BehaviourGraphPattern::BehaviourGraphPattern(BehaviourGraph* graph, const IndexMap& occurrences,
                                             const IndexMap& positions,
                                             const std::vector<BehaviourNode*>& directions,
                                             Pattern* pattern)
    : BehaviourGraphObjectCompletedByAll(graph),
      pattern_(pattern),
      occurrences_(occurrences),
      positions_(positions) {
  // The occurrence map alone decides what is a face. A node found only in the position map is
  // neither owned nor counted here, and its arrival is not treated as a face's. The insert result
  // makes sure a node is owned once as a face.
  for (const auto& entry : occurrences_) {
    if (faces_.insert(entry.first).second) Own(entry.first);
  }
  AddPatternDirectionNodes(directions);
}

// The released groups belong to one search. If they were kept, groups sent out in the last search
// would be held back in the next. The indices are rebuilt at the next arrival in a search.
void BehaviourGraphPattern::BFSReset() {
  BehaviourGraphObjectCompletedByAll::BFSReset();
  releasedGroups_.Clear();
  indicesBuilt_ = false;
}

// Adds up the three sets separately, so a node that is both a face and a vertex counts twice.
std::uint64_t BehaviourGraphPattern::CountAllConnectedNodes() const {
  return faces_.size() + directions_.size() + vertices_.size();
}

// Insertion leaves existing entries alone, so a face already known keeps its first occurrence and
// position.
void BehaviourGraphPattern::AddPatternFaceNodes(const IndexMap& occurrences,
                                                const IndexMap& positions) {
  for (const auto& entry : occurrences) occurrences_.insert(entry);
  for (const auto& entry : positions) positions_.insert(entry);
  for (const auto& entry : occurrences) {
    if (faces_.insert(entry.first).second) Own(entry.first);
  }
  // The next arrival in a search must rebuild the indices, or the new faces would be absent from
  // their position and occurrence groups.
  indicesBuilt_ = false;
}

// Directions appear in none of the indices and are released straight from their set, so the
// indices stay valid here.
void BehaviourGraphPattern::AddPatternDirectionNodes(
    const std::vector<BehaviourNode*>& directions) {
  for (BehaviourNode* node : directions) {
    if (directions_.insert(node).second) Own(node);
  }
}

// A node that is already a vertex is skipped whole. A vertex thus gets its place from whichever
// call brought it in first: an occurrence from here, or a group from AddVertexNode or
// AddVertexGroup, but not both.
void BehaviourGraphPattern::AddVertexOccurrenceNodes(const IndexMap& occurrences) {
  for (const auto& [node, occurrence] : occurrences) {
    if (!vertices_.insert(node).second) continue;
    Own(node);
    vertexOccurrences_[node] = occurrence;
  }
  indicesBuilt_ = false;
}

// Vertices added with the same k form one group and release each other: two calls with k = 3 both
// store -3. The minus sign keeps positive k apart from the numbers of AddVertexGroup, which count
// upwards.
void BehaviourGraphPattern::AddVertexNode(BehaviourNode* vertex, std::int32_t k) {
  if (!vertices_.insert(vertex).second) return;
  Own(vertex);
  vertexGroups_[vertex] = -k;
  indicesBuilt_ = false;
}

// Forms a group only if every node is new as a vertex. One known vertex, or one node listed twice,
// is enough for the call to number no group; the new nodes are then still owned and counted as
// vertices.
void BehaviourGraphPattern::AddVertexGroup(const std::vector<BehaviourNode*>& vertices) {
  bool overlaps = false;
  for (BehaviourNode* node : vertices) {
    if (vertices_.insert(node).second) {
      Own(node);
    } else {
      overlaps = true;
    }
  }
  if (overlaps) return;
  ++vertexGroupCount_;
  for (BehaviourNode* node : vertices) vertexGroups_[node] = vertexGroupCount_;
  indicesBuilt_ = false;
}

std::int32_t BehaviourGraphPattern::GetPositionOfNode(BehaviourNode* node) const {
  return Find(positions_, node);
}

std::int32_t BehaviourGraphPattern::GetOccurrenceOfNode(BehaviourNode* node) const {
  return Find(occurrences_, node);
}

// Resets the nodes only. The pattern's own record of released groups and its indices stay as they
// are.
void BehaviourGraphPattern::TestResetBFSNodeStatus() {
  for (const auto& entry : positions_) entry.first->BFSReset();
  for (const auto& entry : occurrences_) entry.first->BFSReset();
  for (const auto& entry : vertexGroups_) entry.first->BFSReset();
}

// Answers a single arrival by walking the full maps, with no memory of earlier releases;
// ReleaseNodesInSearch takes the same cases by group. It appends to the list, and the count
// returned covers the whole list, including entries that were there before the call.
int BehaviourGraphPattern::GetConnectedNodesHandler(BehaviourNode* arriving,
                                                    ReleasedNodes& released) {
  const bool isFace = faces_.count(arriving) > 0;
  const bool isDirection = directions_.count(arriving) > 0;
  // A node that is both direction and face is handled as a face. Without a pattern, faces and
  // directions are passed over and only the vertex step below can release anything.
  if (pattern_ && isDirection && !isFace) {
    AddConnectedNodes(arriving, ToVector(directions_), 1, released);
    AddConnectedNodes(nullptr, ToVector(faces_), 1, released);
    return static_cast<int>(released.size());
  }
  if (pattern_ && isFace) {
    AddConnectedNodes(nullptr, ToVector(directions_), 1, released);
    switch (FaceReleaseOf(*pattern_)) {
      case FaceRelease::kAllRigid:
        // Every other unexpanded face moves at the arriving face's own depth, whatever its
        // occurrence. Of the vertices, those with an occurrence go along; those known only by
        // group do not.
        for (const auto& entry : occurrences_) {
          if (entry.first != arriving && !IsExpanded(entry.first))
            released.emplace_back(entry.first, 0);
        }
        if (!vertices_.empty()) {
          for (const auto& entry : vertexOccurrences_) {
            if (!IsExpanded(entry.first)) released.emplace_back(entry.first, 0);
          }
        }
        break;
      case FaceRelease::kByPosition:
        GetConnectedNodesByPosition(arriving, released);
        break;
      case FaceRelease::kByOccurrence:
        GetConnectedNodesByOccurrence(arriving, released);
        break;
      case FaceRelease::kByPositionAndOccurrence:
        GetConnectedNodesByPositionAndOccurrence(arriving, released);
        break;
      case FaceRelease::kNone:
        break;
    }
  }
  // A direction that is not a face has already returned above if there is a pattern, so the test
  // on isDirection matters only without one. A node that is both face and vertex comes through
  // here too, and the methods called then treat it as a face.
  if (vertices_.count(arriving) && (isFace || !isDirection)) {
    if (pattern_ && pattern_->GetRigidOccurrences()) {
      GetConnectedNodesByOccurrence(arriving, released);
    } else {
      GetConnectedNodesByPosition(arriving, released);
    }
  }
  return static_cast<int>(released.size());
}

void BehaviourGraphPattern::GetConnectedNodesByPosition(BehaviourNode* arriving,
                                                        ReleasedNodes& released) const {
  // Faces are matched by position and vertices by group key, and the two never mix. A node that is
  // both counts as a face. A vertex that has only an occurrence is in no group and releases
  // nothing here.
  if (faces_.count(arriving)) {
    const std::int32_t position = GetPositionOfNode(arriving);
    for (const auto& [node, p] : positions_) {
      if (node != arriving && !IsExpanded(node) && p == position) released.emplace_back(node, 0);
    }
    return;
  }
  const auto group = vertexGroups_.find(arriving);
  if (group == vertexGroups_.end()) return;
  for (const auto& [node, key] : vertexGroups_) {
    if (node != arriving && key == group->second) released.emplace_back(node, 0);
  }
}

void BehaviourGraphPattern::GetConnectedNodesByPositionAndOccurrence(
    BehaviourNode* arriving, ReleasedNodes& released) const {
  // Two passes that cannot name the same face twice: first faces sharing both occurrence and
  // position, then faces at the same position in other occurrences. For an arrival at occurrence
  // 2, position 5, a face at (2, 5) goes out in the first pass, one at (3, 5) in the second, and
  // one at (2, 6) in neither.
  const std::int32_t occurrence = GetOccurrenceOfNode(arriving);
  const std::int32_t position = GetPositionOfNode(arriving);
  for (BehaviourNode* node : faces_) {
    if (node == arriving || IsExpanded(node)) continue;
    const auto p = positions_.find(node);
    const auto o = occurrences_.find(node);
    if (p != positions_.end() && o != occurrences_.end() && o->second == occurrence &&
        p->second == position) {
      released.emplace_back(node, 0);
    }
  }
  for (const auto& [node, p] : positions_) {
    if (node == arriving || IsExpanded(node) || p != position) continue;
    if (GetOccurrenceOfNode(node) != occurrence) released.emplace_back(node, 0);
  }
}

void BehaviourGraphPattern::GetConnectedNodesByOccurrence(BehaviourNode* arriving,
                                                          ReleasedNodes& released) const {
  // A face reaches all other unexpanded faces: from occurrence 2, the faces of 2 go out at 0 and
  // those of 3 at 1. A vertex reaches only the faces and vertices of its own occurrence, all at 0.
  if (faces_.count(arriving)) {
    const std::int32_t occurrence = GetOccurrenceOfNode(arriving);
    for (const auto& [node, o] : occurrences_) {
      if (node != arriving && !IsExpanded(node))
        released.emplace_back(node, o == occurrence ? 0 : 1);
    }
    if (vertices_.empty()) return;
    for (const auto& [node, o] : vertexOccurrences_) {
      if (!IsExpanded(node) && o == occurrence) released.emplace_back(node, 0);
    }
    return;
  }
  const auto vertex = vertexOccurrences_.find(arriving);
  if (vertex == vertexOccurrences_.end()) return;
  for (const auto& [node, o] : vertexOccurrences_) {
    if (node != arriving && !IsExpanded(node) && o == vertex->second)
      released.emplace_back(node, 0);
  }
  for (const auto& [node, o] : occurrences_) {
    if (!IsExpanded(node) && o == vertex->second) released.emplace_back(node, 0);
  }
}

// ---- The search form of the pattern ----

void BehaviourGraphPattern::BuildIndices() {
  // Turns the four node-to-index maps round into lists by index, so that an arrival can fetch its
  // group without scanning every node. The flag makes this a single pass until nodes are added or
  // the search is reset.
  if (indicesBuilt_) return;
  // The lists are filled by appending, so without clearing them a rebuild would list the earlier
  // nodes twice.
  facesByPosition_.clear();
  facesByOccurrence_.clear();
  verticesByGroup_.clear();
  verticesByOccurrence_.clear();
  for (const auto& [node, p] : positions_) facesByPosition_[p].push_back(node);
  for (const auto& [node, o] : occurrences_) facesByOccurrence_[o].push_back(node);
  for (const auto& [node, g] : vertexGroups_) verticesByGroup_[g].push_back(node);
  for (const auto& [node, o] : vertexOccurrences_) verticesByOccurrence_[o].push_back(node);
  indicesBuilt_ = true;
}

// The key is spent for the whole group at once, even though the arriving node and, on request,
// expanded nodes are left out. With A, B and C in one group, A's arrival releases B and C; when B
// arrives later with the same key and depth, nothing goes out.
template <typename Nodes>
void BehaviourGraphPattern::ReleaseGroupOnce(std::int64_t key, const Nodes& nodes,
                                             BehaviourNode* arriving, std::int32_t depth,
                                             bool unexpandedOnly, ReleasedNodes& released) {
  if (!releasedGroups_.ShouldRelease(key, depth)) return;
  for (const auto& entry : nodes) {
    BehaviourNode* node = NodeOf(entry);
    if (node != arriving && !(unexpandedOnly && IsExpanded(node)))
      released.emplace_back(node, depth);
  }
}

void BehaviourGraphPattern::ReleaseByPositionOnce(BehaviourNode* arriving,
                                                  ReleasedNodes& released) {
  if (faces_.count(arriving)) {
    const std::int32_t position = GetPositionOfNode(arriving);
    const auto found = facesByPosition_.find(position);
    if (found != facesByPosition_.end())
      ReleaseGroupOnce(Key(kFacesAtPosition, position), found->second, arriving, 0, true, released);
    return;
  }
  const auto group = vertexGroups_.find(arriving);
  if (group == vertexGroups_.end()) return;
  // The lookup finds an existing list because BuildIndices has filled one for each key in
  // vertexGroups_. It has to run before this method.
  ReleaseGroupOnce(Key(kVerticesInGroup, group->second), verticesByGroup_[group->second], arriving,
                   0, false, released);
}

void BehaviourGraphPattern::ReleaseByOccurrenceOnce(BehaviourNode* arriving,
                                                    ReleasedNodes& released) {
  // Unlike the handler, this can name a face twice. With A and B in occurrence 2 and C in
  // occurrence 3, A's arrival gives B and C at 1, then B again at 0; the lower depth is the one
  // the handler gives. When C arrives later, the group of all faces is spent and only occurrence 3
  // goes out.
  std::int32_t occurrence = 0;
  if (faces_.count(arriving)) {
    occurrence = GetOccurrenceOfNode(arriving);
    // The other occurrences go a step further; the arriving one's own faces at its depth below.
    ReleaseGroupOnce(Key(kAllFaces), faces_, arriving, 1, true, released);
  } else {
    const auto vertex = vertexOccurrences_.find(arriving);
    if (vertex == vertexOccurrences_.end()) return;
    occurrence = vertex->second;
  }
  const auto faces = facesByOccurrence_.find(occurrence);
  if (faces != facesByOccurrence_.end())
    ReleaseGroupOnce(Key(kFacesInOccurrence, occurrence), faces->second, arriving, 0, true,
                     released);
  const auto vertices = verticesByOccurrence_.find(occurrence);
  if (vertices != verticesByOccurrence_.end())
    ReleaseGroupOnce(Key(kVerticesInOccurrence, occurrence), vertices->second, arriving, 0, true,
                     released);
}

int BehaviourGraphPattern::ReleaseNodesInSearch(BehaviourNode* arriving, ReleasedNodes& released) {
  // The indices must be current before any release below reads them, as nodes may have been added
  // since the last arrival.
  RecordArrival(arriving);
  BuildIndices();
  const bool isFace = faces_.count(arriving) > 0;
  const bool isDirection = directions_.count(arriving) > 0;
  if (pattern_ && isDirection && !isFace) {
    // These keys are shared with the face cases. After a direction has sent out all faces at 1, a
    // face arriving under kByOccurrence adds only its own occurrence at 0, and no face sends the
    // directions again.
    ReleaseGroupOnce(Key(kDirections), directions_, arriving, 1, false, released);
    ReleaseGroupOnce(Key(kAllFaces), faces_, arriving, 1, false, released);
    return static_cast<int>(released.size());
  }
  if (pattern_ && isFace) {
    ReleaseGroupOnce(Key(kDirections), directions_, arriving, 1, false, released);
    switch (FaceReleaseOf(*pattern_)) {
      case FaceRelease::kAllRigid:
        ReleaseGroupOnce(Key(kAllFaces), faces_, arriving, 0, true, released);
        if (!vertices_.empty())
          ReleaseGroupOnce(Key(kAllVertexOccurrences), vertexOccurrences_, nullptr, 0, true,
                           released);
        break;
      case FaceRelease::kByPosition:
      case FaceRelease::kByPositionAndOccurrence:
        // Both release every other face at the arriving face's position.
        ReleaseByPositionOnce(arriving, released);
        break;
      case FaceRelease::kByOccurrence:
        ReleaseByOccurrenceOnce(arriving, released);
        break;
      case FaceRelease::kNone:
        break;
    }
  }
  if (vertices_.count(arriving) && (isFace || !isDirection)) {
    if (pattern_ && pattern_->GetRigidOccurrences()) {
      ReleaseByOccurrenceOnce(arriving, released);
    } else {
      ReleaseByPositionOnce(arriving, released);
    }
  }
  return static_cast<int>(released.size());
}

// ---- Mirror ----

BehaviourGraphMirror::BehaviourGraphMirror(BehaviourGraph* graph,
                                           const std::vector<BehaviourNode*>& group, Mirror* mirror)
    : BehaviourGraphObjectCompletedByAll(graph), mirror_(mirror) {
  // Without a plane the mirror is one group, kept as the first entry of side one while side two
  // stays empty. Its nodes get no entry in groupOfNode_; the release methods take the group
  // directly.
  Own(group);
  sideOne_.push_back(group);
}

BehaviourGraphMirror::BehaviourGraphMirror(BehaviourGraph* graph, BehaviourNode* plane,
                                           Mirror* mirror)
    : BehaviourGraphObjectCompletedByAll(graph), plane_(plane), mirror_(mirror) {
  Own(plane);
}

void BehaviourGraphMirror::BFSReset() {
  BehaviourGraphObjectCompletedByAll::BFSReset();
  releasedGroups_.Clear();
}

std::uint64_t BehaviourGraphMirror::CountAllConnectedNodes() const {
  // With a plane, side two is taken to be as long as side one. Two pairs with 3 and 2 nodes a side
  // count as 1 + 2 * 5 = 11, the 1 being the plane.
  if (!plane_) return sideOne_.empty() ? 0 : sideOne_.front().size();
  std::uint64_t count = 0;
  for (const auto& group : sideOne_) count += group.size();
  return 1 + 2 * count;
}

void BehaviourGraphMirror::AddSymmetricGroups(const std::vector<BehaviourNode*>& sideOne,
                                              const std::vector<BehaviourNode*>& sideTwo) {
  Own(sideOne);
  Own(sideTwo);
  // Taken before the lists grow, so it is the place the new pair will have. Both sides must be
  // appended together, since one index serves both.
  const int index = static_cast<int>(sideOne_.size());
  // An id that already has an entry keeps its first pair and side. A node given on both sides
  // therefore counts as side one.
  for (BehaviourNode* node : sideOne) groupOfNode_.try_emplace(node->GetId(), index, true);
  for (BehaviourNode* node : sideTwo) groupOfNode_.try_emplace(node->GetId(), index, false);
  sideOne_.push_back(sideOne);
  sideTwo_.push_back(sideTwo);
}

// Fails if the sides differ in number, as they do for a mirror without a plane. On failure index
// is 0 and sideOne is left untouched, so callers may use them only after a true result.
bool BehaviourGraphMirror::FindGroupOfNode(BehaviourNode* node, int& index, bool& sideOne) const {
  index = 0;
  if (sideOne_.size() != sideTwo_.size()) return false;
  const auto found = groupOfNode_.find(node->GetId());
  if (found == groupOfNode_.end()) return false;
  index = found->second.first;
  sideOne = found->second.second;
  return true;
}

int BehaviourGraphMirror::GetConnectedNodesHandler(BehaviourNode* arriving,
                                                   ReleasedNodes& released) {
  // Starts from an empty list, where the pattern's handler appends to what it is given.
  released.clear();
  if (!plane_) {
    if (!sideOne_.empty()) AddConnectedNodes(arriving, sideOne_.front(), 0, released);
    return static_cast<int>(released.size());
  }
  int index = 0;
  bool sideOne = false;
  // The arriving node's own side moves at its depth, while the plane and the opposite side are a
  // step further. A node of side two thus gives the plane at 1, side one at 1 and side two at 0.
  // This test comes first, so a plane that is also in a group is handled as a group node.
  if (FindGroupOfNode(arriving, index, sideOne)) {
    released.emplace_back(plane_, 1);
    AddConnectedNodes(arriving, sideOne_[index], sideOne ? 0 : 1, released);
    AddConnectedNodes(arriving, sideTwo_[index], sideOne ? 1 : 0, released);
  } else if (arriving == plane_) {
    for (std::size_t i = 0; i < sideOne_.size() && i < sideTwo_.size(); ++i) {
      AddConnectedNodes(nullptr, sideOne_[i], 1, released);
      AddConnectedNodes(nullptr, sideTwo_[i], 1, released);
    }
  }
  return static_cast<int>(released.size());
}

int BehaviourGraphMirror::ReleaseNodesInSearch(BehaviourNode* arriving, ReleasedNodes& released) {
  RecordArrival(arriving);
  released.clear();
  // Keys: 0 the single group or the plane, then two a pair of groups, side one first.
  const auto release = [&](std::int64_t key, const std::vector<BehaviourNode*>& nodes,
                           std::int32_t depth) {
    // The depth is part of the test, so a side sent out at 1 by the plane can still go out at 0
    // when one of its own nodes arrives.
    if (releasedGroups_.ShouldRelease(key, depth))
      AddConnectedNodes(arriving, nodes, depth, released);
  };
  if (!plane_) {
    if (!sideOne_.empty()) release(0, sideOne_.front(), 0);
    return static_cast<int>(released.size());
  }
  int index = 0;
  bool sideOne = false;
  if (FindGroupOfNode(arriving, index, sideOne)) {
    release(0, {plane_}, 1);
    // Pair 0 uses keys 1 and 2, pair 1 uses 3 and 4, so no pair meets key 0 of the plane. The
    // index is widened before it is doubled, which keeps the sum out of int range limits.
    release(1 + 2 * std::int64_t{index}, sideOne_[index], sideOne ? 0 : 1);
    release(2 + 2 * std::int64_t{index}, sideTwo_[index], sideOne ? 1 : 0);
  } else if (arriving == plane_) {
    // The plane reaches both sides of every complete pair at 1, with the same keys as above, so
    // sides already released at 1 are not repeated.
    for (std::size_t i = 0; i < sideOne_.size() && i < sideTwo_.size(); ++i) {
      release(1 + 2 * static_cast<std::int64_t>(i), sideOne_[i], 1);
      release(2 + 2 * static_cast<std::int64_t>(i), sideTwo_[i], 1);
    }
  }
  return static_cast<int>(released.size());
}

}  // namespace ZELMOUNIT017
