// How the sheet-metal objects of the behaviour graph release their nodes.

#include "configure/behaviour_graph/sheet_metal_objects.h"

#include <algorithm>
#include <array>

namespace ZELMOUNIT017 {
namespace {

// These objects turn an arriving node into the sheet-metal nodes that follow it, at a depth chosen
// by the group, row or column it belongs to. A plate sorts its faces by rigidity, a connector
// reads a table of group against group, and flanges and corners compare grid positions. The
// plate's handler empties the caller's list first; the others append to it, so their result counts
// entries already there. The plate and the contour flange keep results for one search, which
// BFSReset must clear before the next.
bool Holds(const BehaviourNodeSet& set, BehaviourNode* node) { return set.count(node) > 0; }

bool Holds(const std::vector<BehaviourNode*>& nodes, BehaviourNode* node) {
  return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

void AddAllBut(BehaviourNode* arriving, const BehaviourNodeSet& nodes, std::int32_t depth,
               ReleasedNodes& released) {
  for (BehaviourNode* node : nodes) {
    if (node != arriving) released.emplace_back(node, depth);
  }
}

}  // namespace

// ---- Plate ----

BehaviourGraphPlate::BehaviourGraphPlate(BehaviourGraph* graph, Tag plate,
                                         const std::vector<BehaviourNode*>& layers,
                                         const std::vector<BehaviourNode*>& thicknessFaces,
                                         const std::vector<BehaviourNode*>& healPlanes)
    : BehaviourGraphObjectCompletedByAll(graph),
      plate_(plate),
      layers_(layers),
      nonRigid_(thicknessFaces.begin(), thicknessFaces.end()),
      healPlanes_(healPlanes) {
  Own(layers_);
  // Thickness faces all start as non-rigid until UpdateThicknessFaceRigidity moves them. Walking
  // the set rather than the constructor's list registers a repeated face once.
  for (BehaviourNode* face : nonRigid_) Own(face);
  Own(healPlanes_);
}

void BehaviourGraphPlate::BFSReset() {
  BehaviourGraphObjectCompletedByAll::BFSReset();
  // The flag, not the -1, says whether the depth is known, since -1 can itself be a computed
  // answer.
  plateRuleDepthKnown_ = false;
  plateRuleDepth_ = -1;
}

std::uint64_t BehaviourGraphPlate::CountAllConnectedNodes() const {
  return layers_.size() + healPlanes_.size() + rigid_.size() + nonRigid_.size() +
         unknownRigidity_.size();
}

int BehaviourGraphPlate::GetConnectedNodesHandler(BehaviourNode* arriving,
                                                  ReleasedNodes& released) {
  released.clear();
  // Tested before the rigid faces and layers, so a node that is also in one of those groups is
  // treated as loose here.
  if (Holds(nonRigid_, arriving) || Holds(unknownRigidity_, arriving) ||
      Holds(healPlanes_, arriving)) {
    // Passing null as the arrival leaves no layer out. Other loose faces and heal planes are not
    // released directly; they follow when a layer arrives in turn, one step further again.
    AddConnectedNodes(nullptr, layers_, 1, released);
  } else if (Holds(rigid_, arriving) || Holds(layers_, arriving)) {
    // Layers and rigid faces form one block at the arriving depth, and the rest is a step away.
    // With layers L1 and L2, rigid R, non-rigid N and heal plane H, an arrival at L1 gives L2 and
    // R at 0, N and H at 1. A node in no group releases nothing.
    AddConnectedNodes(arriving, layers_, 0, released);
    AddAllBut(arriving, rigid_, 0, released);
    AddAllBut(arriving, nonRigid_, 1, released);
    AddAllBut(arriving, unknownRigidity_, 1, released);
    AddConnectedNodes(arriving, healPlanes_, 1, released);
  }
  return static_cast<int>(released.size());
}

void BehaviourGraphPlate::UpdateThicknessFaceRigidity(
    BehaviourNode* face, BehaviourGraphThicknessFaceRigidity rigidity) {
  // Taken out of all three sets first, so a face is never in two of them and is neither counted
  // nor released twice as a thickness face.
  rigid_.erase(face);
  nonRigid_.erase(face);
  unknownRigidity_.erase(face);
  switch (rigidity) {
    case BehaviourGraphThicknessFaceRigid:
      rigid_.insert(face);
      break;
    case BehaviourGraphThicknessFaceNonRigid:
      nonRigid_.insert(face);
      break;
    case BehaviourGraphThicknessFaceUnknownRigidity:
      unknownRigidity_.insert(face);
      break;
    default:
      return;  // Not a rigidity: the face stays in no set.
  }
  // A face the plate did not hold before can come in through this call, so it is registered here
  // too.
  Own(face);
}

void BehaviourGraphPlate::AddHealPlane(BehaviourNode* healPlane) {
  if (!Holds(healPlanes_, healPlane)) healPlanes_.push_back(healPlane);
}

int BehaviourGraphPlate::GetDepthForARuleOnThisObject() {
  // The first answer of a search is kept, even when it is -1; nodes reached afterwards do not
  // change it until BFSReset.
  if (plateRuleDepthKnown_) return plateRuleDepth_;
  BehaviourNodeSet reached;
  // Only nodes the search has already expanded, or that are not configured or not able to move,
  // count towards the depth.
  const auto gather = [&reached](BehaviourNode* node) {
    const auto status = node->GetBFSStatus();
    if (status == BFSNodeStatusExpandedOwningObjects ||
        status == BFSNodeStatusNotConfiguredOrNotAbleToMove) {
      reached.insert(node);
    }
  };
  // Just the rigid block is asked. Loose thickness faces and heal planes lie a step away from it,
  // so their depths would not stand for the plate's.
  for (BehaviourNode* node : layers_) gather(node);
  for (BehaviourNode* node : rigid_) gather(node);
  int depth = -1;
  // Works on the gathered nodes, with -1 as the starting value of the result.
  GetMinDepthOfNodes(reached, depth);
  plateRuleDepth_ = depth;
  plateRuleDepthKnown_ = true;
  return depth;
}

// ---- Connector ----

BehaviourGraphConnector::BehaviourGraphConnector(BehaviourGraph* graph, Tag connector,
                                                 const std::vector<BehaviourNode*>& plateFaces,
                                                 const std::vector<BehaviourNode*>& csysGeoms,
                                                 const std::vector<BehaviourNode*>& bendGeoms,
                                                 const std::vector<BehaviourNode*>& healPlaneGeoms,
                                                 bool bendRadiusLinkedToAxisOffset,
                                                 CoordinateSystem* csys)
    : BehaviourGraphObjectCompletedByAll(graph),
      connector_(connector),
      csys_(csys),
      plateFaces_(plateFaces),
      csysGeoms_(csysGeoms),
      bendGeoms_(bendGeoms),
      healPlaneGeoms_(healPlaneGeoms),
      linked_(bendRadiusLinkedToAxisOffset) {
  Own(plateFaces_);
  Own(csysGeoms_);
  Own(bendGeoms_);
  Own(healPlaneGeoms_);
}

std::uint64_t BehaviourGraphConnector::CountAllConnectedNodes() const {
  return plateFaces_.size() + csysGeoms_.size() + bendGeoms_.size() + healPlaneGeoms_.size();
}

int BehaviourGraphConnector::GetConnectedNodesHandler(BehaviourNode* arriving,
                                                      ReleasedNodes& released) {
  // The groups in the order they are released; a group's depth depends on the arriving group.
  enum Group { kCsys, kPlate, kBend, kHeal, kNone };
  // Must keep the order of the enum, because the group number indexes this array as well as the
  // rows and columns of the depth table.
  const std::array<const std::vector<BehaviourNode*>*, 4> groups = {&csysGeoms_, &plateFaces_,
                                                                    &bendGeoms_, &healPlaneGeoms_};
  int from = kNone;
  // The first match wins: a node that is both coordinate-system and bend geometry is handled as
  // coordinate-system geometry.
  for (int group = kCsys; group < kNone && from == kNone; ++group) {
    if (Holds(*groups[group], arriving)) from = group;
  }
  if (from == kNone) return static_cast<int>(released.size());

  // Marks a pair of groups that do not release each other. It cannot be 0, which is a real depth.
  constexpr int kHeld = -1;
  // The coordinate system reaches bend and heal-plane geometry, and they reach it, only when the
  // bend radius is linked to the axis offset.
  const int ifLinked = linked_ ? 1 : kHeld;
  // True when neither bend geometry nor a linked coordinate system can stand between the plate
  // faces and the heal planes. Where one can, the direct depth of 2 equals the two single steps
  // through it, such as plate to bend and bend to heal plane.
  const bool sparse = bendGeoms_.empty() && (csysGeoms_.empty() || !linked_);
  const int unlessSparse = sparse ? kHeld : 2;
  // Rows are the arriving group, columns the released one. The table is symmetric, so a change to
  // one entry needs the same change to its mirror. Unlinked but with bend geometry, an arrival at
  // a plate face gives coordinate-system geometry 1, other plate faces 2, bends 1 and heal planes
  // 2.
  const std::array<std::array<int, 4>, 4> depths = {{
      {0, 1, ifLinked, ifLinked},
      {1, 2, 1, unlessSparse},
      {ifLinked, 1, 1, 1},
      {ifLinked, unlessSparse, 1, unlessSparse},
  }};
  for (int group = kCsys; group < kNone; ++group) {
    const int depth = depths[from][group];
    if (depth != kHeld) AddConnectedNodes(arriving, *groups[group], depth, released);
  }
  return static_cast<int>(released.size());
}

void BehaviourGraphConnector::UpdateConnector(const std::vector<BehaviourNode*>& plateFaces,
                                              const std::vector<BehaviourNode*>& csysGeoms,
                                              const std::vector<BehaviourNode*>& bendGeoms,
                                              const std::vector<BehaviourNode*>& healPlaneGeoms,
                                              bool bendRadiusLinkedToAxisOffset,
                                              CoordinateSystem* csys) {
  plateFaces_ = plateFaces;
  csysGeoms_ = csysGeoms;
  bendGeoms_ = bendGeoms;
  healPlaneGeoms_ = healPlaneGeoms;
  linked_ = bendRadiusLinkedToAxisOffset;
  csys_ = csys;
}

// ---- Contour flange ----

BehaviourGraphContourFlange::BehaviourGraphContourFlange(BehaviourGraph* graph,
                                                         ContourFlange* flange,
                                                         const Positions& positions,
                                                         ContourFlangeEditType editType)
    : BehaviourGraphObjectCompletedByAll(graph), flange_(flange), editType_(editType) {
  AddContourFlangeFaceNodes(positions);
}

void BehaviourGraphContourFlange::AddContourFlangeFaceNodes(const Positions& positions) {
  for (const auto& entry : positions) positions_.insert(entry);
  for (const auto& entry : positions) {
    // Registers a face only the first time it is seen, so adding positions again for a known face
    // does not register it twice.
    if (faces_.insert(entry.first).second) Own(entry.first);
  }
}

void BehaviourGraphContourFlange::BFSReset() {
  BehaviourGraphObjectCompletedByAll::BFSReset();
  // Otherwise a row or column released in the last search would be held back in the next.
  releasedGroups_.Clear();
}

int BehaviourGraphContourFlange::GetConnectedNodesHandler(BehaviourNode* arriving,
                                                          ReleasedNodes& released) {
  const auto found = positions_.find(arriving);
  if (found == positions_.end()) return static_cast<int>(released.size());
  // A position is column first, then row.
  const auto [column, row] = found->second;
  for (BehaviourNode* face : faces_) {
    if (face == arriving) continue;
    const auto position = positions_.find(face);
    if (position == positions_.end()) continue;  // A face without a position is left out.
    bool moves = false;
    // The edit type decides who follows. For a row edit, an arrival at column 2, row 5 takes the
    // face at column 7, row 5 with it but not the one at column 2, row 6; a column edit does the
    // reverse. An unlisted type moves nothing.
    switch (editType_) {
      case ContourFlangeEditTypeRow:
        moves = position->second.second == row;
        break;
      case ContourFlangeEditTypeColumn:
        moves = position->second.first == column;
        break;
      case ContourFlangeEditTypeWhole:
        moves = true;
        break;
      default:
        break;
    }
    if (moves) released.emplace_back(face, 0);
  }
  return static_cast<int>(released.size());
}

int BehaviourGraphContourFlange::ReleaseNodesInSearch(BehaviourNode* arriving,
                                                      ReleasedNodes& released) {
  // Noted before the returns below, so an arrival counts even when it has no position or its group
  // has already gone out.
  RecordArrival(arriving);
  const auto found = positions_.find(arriving);
  if (found == positions_.end()) return static_cast<int>(released.size());
  // Every face of a row, a column or the whole flange goes at the arriving depth, so one arrival
  // of each group is enough.
  std::int64_t group = 0;
  // The key is the row or the column number according to the edit type. For a whole-flange edit it
  // stays 0, so all faces share one group.
  if (editType_ == ContourFlangeEditTypeRow) group = found->second.second;
  if (editType_ == ContourFlangeEditTypeColumn) group = found->second.first;
  if (!releasedGroups_.ShouldRelease(group, 0)) return static_cast<int>(released.size());
  return GetConnectedNodesHandler(arriving, released);
}

// ---- General corner ----

BehaviourGraphGeneralCorner::BehaviourGraphGeneralCorner(
    BehaviourGraph* graph, const std::pair<Corner*, std::int32_t>& row,
    const std::vector<BehaviourNode*>& plateLayerFaces,
    const std::vector<BehaviourNode*>& otherFaces)
    : BehaviourGraphObjectCompletedByAll(graph), corner_(row.first) {
  // Both lists go in under the same row; further rows can be added through the same method.
  AddGeneralCornerFaceNodes(row.second, plateLayerFaces, FaceTypePlateLayer);
  AddGeneralCornerFaceNodes(row.second, otherFaces, FaceTypeOther);
}

void BehaviourGraphGeneralCorner::AddGeneralCornerFaceNodes(
    std::int32_t row, const std::vector<BehaviourNode*>& faces, FaceType type) {
  for (BehaviourNode* face : faces) {
    // A face added again takes the row of the latest call, since the entry is overwritten.
    rows_[face] = row;
    BehaviourNodeSet* set = type == FaceTypePlateLayer ? &plateLayerFaces_
                            : type == FaceTypeOther    ? &otherFaces_
                                                       : nullptr;
    if (set && set->insert(face).second) Own(face);
  }
}

BehaviourGraphGeneralCorner::FaceType BehaviourGraphGeneralCorner::GetFaceType(
    BehaviourNode* face) const {
  // The other faces are checked first, so a face held in both sets counts as other.
  return otherFaces_.count(face) ? FaceTypeOther : FaceTypePlateLayer;
}

int BehaviourGraphGeneralCorner::GetConnectedNodesHandler(BehaviourNode* arriving,
                                                          ReleasedNodes& released) {
  const auto found = rows_.find(arriving);
  if (found == rows_.end()) return static_cast<int>(released.size());
  const FaceType type = GetFaceType(arriving);
  for (const auto& [face, row] : rows_) {
    // Faces in different rows do not affect each other.
    if (face == arriving || row != found->second) continue;
    // Within a row, the same type moves along and the other type is a step away. If row 3 holds
    // plate layers p and q and another face o, an arrival at p gives q at 0 and o at 1.
    released.emplace_back(face, GetFaceType(face) == type ? 0 : 1);
  }
  return static_cast<int>(released.size());
}

}  // namespace ZELMOUNIT017
