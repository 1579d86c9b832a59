// How feature, topology, loop, section, slotdog and test objects of the behaviour graph release
// their nodes.

#include "configure/behaviour_graph/feature_objects.h"

#include <algorithm>

#include "features/slotdog.h"
#include "model/datums/coordinate_system.h"

namespace ZELMOUNIT017 {
namespace {

bool Holds(const std::vector<BehaviourNode*>& nodes, const BehaviourNode* node) {
  return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

// Appends without clearing, so one list can take several groups at different depths, as the rigid
// feature does with 0 and 1.
void AddAllBut(BehaviourNode* arriving, const BehaviourNodeSet& nodes, std::int32_t depth,
               ReleasedNodes& released) {
  for (BehaviourNode* node : nodes) {
    if (node != arriving) released.emplace_back(node, depth);
  }
}

// Lets the loop find a node's position without a scan. A node listed twice keeps its last
// position, as the later assignment overwrites the earlier: {a, b, a} gives a = 2 and b = 1.
BehaviourNodeMap<int> IndexOf(const std::vector<BehaviourNode*>& nodes) {
  BehaviourNodeMap<int> index;
  for (std::size_t i = 0; i < nodes.size(); ++i) index[nodes[i]] = static_cast<int>(i);
  return index;
}

}  // namespace

// ---- Blend ----

BehaviourGraphBlend::BehaviourGraphBlend(BehaviourGraph* graph, BehaviourNode* blend,
                                         const std::vector<BehaviourNode*>& otherFaces)
    : BehaviourGraphObjectCompletedByAll(graph), blend_(blend), otherFaces_(otherFaces) {
  Own(blend_);
  Own(otherFaces_);
}

int BehaviourGraphBlend::GetConnectedNodesHandler(BehaviourNode* arriving,
                                                  ReleasedNodes& released) {
  released.clear();
  if (arriving == blend_) {
    for (BehaviourNode* face : otherFaces_) released.emplace_back(face, 1);
  } else if (Holds(otherFaces_, arriving)) {
    // Another face leads back to the blend and not to its fellow faces, so two other faces are two
    // steps apart, by way of the blend.
    released.emplace_back(blend_, 1);
  }
  return static_cast<int>(released.size());
}

// ---- Topological ----

BehaviourGraphTopological::BehaviourGraphTopological(BehaviourGraph* graph, BehaviourNode* centre,
                                                     const std::vector<BehaviourNode*>& related,
                                                     const BehaviourNodeSet& zeroDepth)
    : BehaviourGraphObjectCompletedByAll(graph),
      centre_(centre),
      related_(related),
      zeroDepth_(zeroDepth) {
  Own(related_);
  Own(centre_);
}

int BehaviourGraphTopological::GetConnectedNodesHandler(BehaviourNode* arriving,
                                                        ReleasedNodes& released) {
  released.clear();
  if (arriving == centre_) {
    for (BehaviourNode* node : related_)
      released.emplace_back(node, zeroDepth_.count(node) ? 0 : 1);
  } else if (Holds(related_, arriving)) {
    // The same zero-depth test as from the centre, keyed on the arriving node, so the depth
    // between the two is equal in both directions.
    released.emplace_back(centre_, zeroDepth_.count(arriving) ? 0 : 1);
  }
  return static_cast<int>(released.size());
}

int BehaviourGraphTopological::GetDepthForARuleOnThisObject() const {
  // Read afresh from the centre on each call, so the answer can turn from -1 into a depth while a
  // search runs.
  const auto status = centre_->GetBFSStatus();
  if (status == BFSNodeStatusExpandedOwningObjects ||
      status == BFSNodeStatusNotConfiguredOrNotAbleToMove) {
    return centre_->GetMinDepthFromSeed();
  }
  return -1;
}

// ---- Loop ----

BehaviourGraphLoop::BehaviourGraphLoop(BehaviourGraph* graph, Loop* loop,
                                       const std::vector<BehaviourNode*>& edges,
                                       const std::vector<BehaviourNode*>& startVertices,
                                       const std::vector<BehaviourNode*>& endVertices, bool closed)
    : BehaviourGraphObjectCompletedByAll(graph),
      loop_(loop),
      edges_(edges),
      startVertices_(startVertices),
      endVertices_(endVertices),
      closed_(closed),
      edgeIndex_(IndexOf(edges)),
      startIndex_(IndexOf(startVertices)),
      endIndex_(IndexOf(endVertices)) {
  Own(edges_);
  Own(startVertices_);
  // A vertex shared by two edges is in both lists, and the start list has already gone to Own. For
  // an open chain v0-v1, v1-v2 the starts are v0 and v1, so just v2 is left to pass on here.
  for (BehaviourNode* vertex : endVertices_) {
    if (!startIndex_.count(vertex)) Own(vertex);
  }
}

// The set merges vertices found in both lists: a closed loop of 4 edges with 4 shared corners
// counts 4 + 4 = 8, not 12.
std::uint64_t BehaviourGraphLoop::CountAllConnectedNodes() const {
  BehaviourNodeSet vertices(startVertices_.begin(), startVertices_.end());
  vertices.insert(endVertices_.begin(), endVertices_.end());
  return edges_.size() + vertices.size();
}

int BehaviourGraphLoop::GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) {
  // The list is not cleared here, so the size on entry is kept and the result counts just what
  // this call adds.
  const std::size_t before = released.size();
  const std::size_t n = edges_.size();
  const auto edge = edgeIndex_.find(arriving);
  if (edge != edgeIndex_.end()) {
    const std::size_t i = edge->second;
    // Each vertex list is checked by itself, as either may be shorter than the edges: with 3
    // edges, 3 starts and 2 ends, edge 2 releases its start alone.
    if (i < startVertices_.size()) released.emplace_back(startVertices_[i], 1);
    if (i < endVertices_.size()) released.emplace_back(endVertices_[i], 1);
    return static_cast<int>(released.size() - before);
  }
  // A vertex meets the end of the edge before it and the start of the edge after it.
  const auto start = startIndex_.find(arriving);
  // The start and end lookups both run, because a shared vertex is in both maps. In a closed loop
  // of 4 edges the corner that starts edge 2 also ends edge 1, so it releases edge 2 here and edge
  // 1 below.
  if (start != startIndex_.end()) {
    const std::size_t j = start->second;
    if (j < n) released.emplace_back(edges_[j], 1);
    if (n > 0 && (j > 0 || closed_)) {
      // Adding n before taking 1 keeps the unsigned value from wrapping: with n = 4, j = 0 gives k
      // = 3, the last edge, and j = 2 gives k = 1. An open loop never gets here with j = 0, since
      // nothing precedes its first edge.
      const std::size_t k = (j + n - 1) % n;
      if (k < endVertices_.size() && endVertices_[k] != arriving)
        released.emplace_back(endVertices_[k], 0);
    }
  }
  const auto end = endIndex_.find(arriving);
  if (end != endIndex_.end()) {
    const std::size_t k = end->second;
    if (k < n) released.emplace_back(edges_[k], 1);
    // The end of the last edge has a successor only in a closed loop: with n = 4, k = 3 leads to j
    // = 0 when closed and is skipped when open.
    if (n > 0 && !(k + 1 >= n && !closed_)) {
      const std::size_t j = (k + 1) % n;
      if (j < startVertices_.size() && startVertices_[j] != arriving)
        released.emplace_back(startVertices_[j], 0);
    }
  }
  return static_cast<int>(released.size() - before);
}

// ---- Offset curve ----

BehaviourGraphOffsetCurve::BehaviourGraphOffsetCurve(BehaviourGraph* graph, BehaviourNode* base,
                                                     BehaviourNode* curve)
    : BehaviourGraphObjectCompletedByAll(graph), base_(base), curve_(curve) {
  Own(base_);
  Own(curve_);
}

int BehaviourGraphOffsetCurve::GetConnectedNodesHandler(BehaviourNode* arriving,
                                                        ReleasedNodes& released) {
  if (arriving == base_) {
    released.emplace_back(curve_, 1);
  } else if (arriving == curve_) {
    released.emplace_back(base_, 1);
  }
  // Entries the caller left in the list stay there and are part of this count.
  return static_cast<int>(released.size());
}

// ---- Rigid procedural feature and its coordinate system ----

BehaviourGraphRPF::BehaviourGraphRPF(BehaviourGraph* graph, Tag feature,
                                     const BehaviourNodeSet& featureNodes,
                                     const BehaviourNodeSet& underNodes)
    : BehaviourGraphObjectCompletedByAll(graph),
      feature_(feature),
      featureNodes_(featureNodes),
      underNodes_(underNodes) {
  for (BehaviourNode* node : featureNodes_) Own(node);
  for (BehaviourNode* node : underNodes_) Own(node);
}

void BehaviourGraphRPF::BFSReset() {
  BehaviourGraphObjectCompletedByAll::BFSReset();
  // Without this, groups marked as released in one search would still be marked in the next, and
  // their nodes could be held back.
  releasedGroups_.Clear();
}

std::uint64_t BehaviourGraphRPF::CountAllConnectedNodes() const {
  return featureNodes_.size() + underNodes_.size();
}

// The arriving node serves just to be left out. With feature nodes f1, f2 and unders u1, u2, f1
// releases f2 at 0 and u1, u2 at 1, while u1 releases f1, f2 at 0 and u2 at 1.
int BehaviourGraphRPF::GetConnectedNodesHandler(BehaviourNode* arriving, ReleasedNodes& released) {
  released.clear();
  AddAllBut(arriving, featureNodes_, 0, released);
  AddAllBut(arriving, underNodes_, 1, released);
  return static_cast<int>(released.size());
}

int BehaviourGraphRPF::ReleaseNodesInSearch(BehaviourNode* arriving, ReleasedNodes& released) {
  // Recorded before the release tests, so an arrival counts even when both groups are held back
  // and the result is 0.
  RecordArrival(arriving);
  released.clear();
  // Whichever node arrives, the feature goes at its depth and the unders a step further.
  constexpr std::int64_t kFeature = 0;
  constexpr std::int64_t kUnders = 1;
  // Asking per group avoids listing it again for each arrival; 100 feature nodes would otherwise
  // give 100 x 99 entries in one search.
  if (releasedGroups_.ShouldRelease(kFeature, 0)) AddAllBut(arriving, featureNodes_, 0, released);
  if (releasedGroups_.ShouldRelease(kUnders, 1)) AddAllBut(arriving, underNodes_, 1, released);
  return static_cast<int>(released.size());
}

BehaviourGraphRPFCsys::BehaviourGraphRPFCsys(BehaviourGraph* graph, Tag feature,
                                             CoordinateSystem* csys, BehaviourNode* origin,
                                             BehaviourNode* xAxis, BehaviourNode* yAxis,
                                             BehaviourNode* zAxis)
    : BehaviourGraphObjectCompletedByAll(graph),
      feature_(feature),
      csys_(csys),
      origin_(origin),
      xAxis_(xAxis),
      yAxis_(yAxis),
      zAxis_(zAxis) {
  for (BehaviourNode* axis : {xAxis, yAxis, zAxis}) {
    // Null axes are dropped and an axis node given twice is kept once, so axes_ holds distinct
    // nodes, while the x, y and z members keep the pointers as given.
    if (axis) axes_.insert(axis);
  }
  Own(origin_);
  for (BehaviourNode* axis : axes_) Own(axis);
}

int BehaviourGraphRPFCsys::GetConnectedNodesHandler(BehaviourNode* arriving,
                                                    ReleasedNodes& released) {
  // Asked on each call, so a change of constraining type shows at the next arrival. With no
  // coordinate system the depth is 1.
  const bool rigid =
      csys_ && csys_->GetConstrainingType() == CoordinateSystemConstrainingTypeRigidToNCS;
  const std::int32_t depth = rigid ? 0 : 1;
  if (arriving == origin_) {
    for (BehaviourNode* axis : axes_) released.emplace_back(axis, depth);
  } else if (origin_ && axes_.count(arriving)) {
    // Axes reach the origin but not each other, so two axes are 1 + 1 = 2 apart through it, or 0
    // when rigid.
    released.emplace_back(origin_, depth);
  }
  return static_cast<int>(released.size());
}

// ---- Section cluster ----

BehaviourGraphSectionCluster::BehaviourGraphSectionCluster(
    BehaviourGraph* graph, BehaviourNode* cluster, const std::vector<BehaviourNode*>& sources,
    BehaviourNode* plane)
    : BehaviourGraphObjectCompletedByAll(graph),
      cluster_(cluster),
      sources_(sources),
      plane_(plane) {
  Own(cluster_);
  Own(sources_);
  Own(plane_);
}

int BehaviourGraphSectionCluster::GetConnectedNodesHandler(BehaviourNode* arriving,
                                                           ReleasedNodes& released) {
  released.clear();
  if (arriving == cluster_) {
    for (BehaviourNode* source : sources_) released.emplace_back(source, 1);
    // The plane may be null, and this test keeps a null node out of the list.
    if (plane_) released.emplace_back(plane_, 1);
  } else if ((plane_ && arriving == plane_) || Holds(sources_, arriving)) {
    // Sources and plane lead back to the cluster alone, so a source and the plane are two steps
    // apart.
    released.emplace_back(cluster_, 1);
  }
  return static_cast<int>(released.size());
}

// ---- Slotdog ----

BehaviourGraphSlotdog::BehaviourGraphSlotdog(BehaviourGraph* graph,
                                             const std::vector<BehaviourNode*>& faces,
                                             const std::vector<BehaviourNode*>& firstConnectors,
                                             const std::vector<BehaviourNode*>& secondConnectors,
                                             const Slotdog& slotdog)
    : BehaviourGraphObjectCompletedByAll(graph),
      faces_(faces),
      firstConnectors_(firstConnectors),
      secondConnectors_(secondConnectors),
      index_(slotdog.GetId()) {
  // Just the id is taken from the slotdog and no reference is kept, so this object does not depend
  // on its lifetime.
  Own(faces_);
  Own(firstConnectors_);
  Own(secondConnectors_);
}

std::uint64_t BehaviourGraphSlotdog::CountAllConnectedNodes() const {
  return faces_.size() + firstConnectors_.size() + secondConnectors_.size();
}

int BehaviourGraphSlotdog::GetConnectedNodesHandler(BehaviourNode* arriving,
                                                    ReleasedNodes& released) {
  // The two faces are the slot's ends, two steps apart through its connectors.
  if (faces_.size() >= 2 && (arriving == faces_[0] || arriving == faces_[1])) {
    // The 2 matches the way through a connector: one step from face to connector and one from
    // connector to the other face.
    released.emplace_back(arriving == faces_[0] ? faces_[1] : faces_[0], 2);
    AddConnectedNodes(arriving, firstConnectors_, 1, released);
    AddConnectedNodes(arriving, secondConnectors_, 1, released);
  } else if (Holds(firstConnectors_, arriving)) {
    // Connectors of one side move together at 0. The other side is at 2, which agrees with one
    // step to a face and one from it.
    AddConnectedNodes(arriving, firstConnectors_, 0, released);
    AddConnectedNodes(arriving, secondConnectors_, 2, released);
    AddConnectedNodes(arriving, faces_, 1, released);
  } else if (Holds(secondConnectors_, arriving)) {
    AddConnectedNodes(arriving, secondConnectors_, 0, released);
    AddConnectedNodes(arriving, firstConnectors_, 2, released);
    AddConnectedNodes(arriving, faces_, 1, released);
  }
  return static_cast<int>(released.size());
}

// ---- Test object ----

BehaviourGraphTestObject::BehaviourGraphTestObject(BehaviourGraph* graph,
                                                   const std::vector<BehaviourNode*>& nodes)
    : BehaviourGraphObjectCompletedByAll(graph) {
  // Adding a pair later does not call Own, so nodes are handed to it through this list alone.
  Own(nodes);
}

void BehaviourGraphTestObject::AddSymmetricNodeNodeDistance(BehaviourNode* a, BehaviourNode* b,
                                                            std::int32_t depth) {
  // Depths add up as entries and are not overwritten: a second call for the same pair leaves two
  // entries under each node.
  pairs_[a].emplace_back(b, depth);
  pairs_[b].emplace_back(a, depth);
}

int BehaviourGraphTestObject::GetConnectedNodesHandler(BehaviourNode* arriving,
                                                       ReleasedNodes& released) {
  released.clear();
  // Uses find and not operator[], which would insert an empty entry for an unknown node and so
  // raise CountAllConnectedNodes.
  const auto found = pairs_.find(arriving);
  if (found != pairs_.end()) released = found->second;
  return static_cast<int>(released.size());
}

}  // namespace ZELMOUNIT017
