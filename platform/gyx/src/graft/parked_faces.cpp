#include "graft/parked_faces.h"

#include <algorithm>

namespace gyx {
namespace {

void MoveLoops(Editor& editor, Tag from, Tag to) {
  for (Tag loop : LoopsOf(from)) editor.MoveLoop(loop, to);
}

}  // namespace

Tags ParkedFaces::Park(Editor& editor, SLB_tags faces) {
  if (faces.empty()) return {};
  if (!park_) park_ = editor.MakeBody(SLB_BODY_type_sheet_c, PartitionOf(body_));
  for (Tag face : faces) {
    for (const Item& item : ItemsOn(face)) items_.emplace(item.tag, item);
  }
  Tags standIns;
  for (Tag face : faces) {
    const Tag standIn = editor.MakeFaceBeside(face, SurfaceOf(face), GetFace(face).sense);
    editor.Track(SLB_track_create_c, {}, {&standIn, 1});
    MoveLoops(editor, face, standIn);
    std::vector<Membership>& memberships = memberships_[face];
    for (Tag group : GroupsOf(face)) {
      std::vector<GroupMember> members = GroupMembers(group);
      GroupMember& member = *std::ranges::find(members, face, &GroupMember::entity);
      memberships.push_back({group, member.label});
      member.entity = standIn;
      editor.SetGroupMembers(group, std::move(members));
    }
    standIns.push_back(standIn);
  }
  editor.MoveToBody(faces, park_);
  return standIns;
}

void ParkedFaces::Restore(Editor& editor, Tag face, Tag successor) {
  editor.MoveToBody({&face, 1}, body_);
  editor.SetSurface(face, SurfaceOf(successor), GetFace(successor).sense);
  MoveLoops(editor, successor, face);
  Rejoin(editor, face, [](Tag) { return true; });
  // Comes last, since the successor's surface and loops had to be taken over first.
  editor.MergeInto(successor, face);
}

void ParkedFaces::MergeInto(Editor& editor, Tag face, Tag heir) {
  editor.MoveToBody({&face, 1}, body_);
  Rejoin(editor, face, [](Tag group) {
    const ItemKind kind = KindOf(group);
    return kind != ItemKind::kBlend && kind != ItemKind::kChamfer;
  });
  editor.MergeInto(face, heir);
}

void ParkedFaces::MergeIntoChains(Editor& editor, const std::vector<Tags>& chains) {
  for (const Tags& chain : chains) {
    // A face of the chain that an earlier chain took in is dead by now.
    const auto heir =
        std::ranges::find_if(chain, [&](Tag face) { return !Holds(face) && IsLive(face); });
    if (heir == chain.end()) continue;
    for (Tag face : chain) {
      if (Holds(face)) MergeInto(editor, face, *heir);
    }
  }
}

void ParkedFaces::Rejoin(Editor& editor, Tag face, const std::function<bool(Tag)>& wanted) {
  for (const auto& [group, label] : memberships_.at(face)) {
    if (!IsLive(group) || !wanted(group)) continue;
    std::vector<GroupMember> members = GroupMembers(group);
    members.push_back({face, label});
    editor.SetGroupMembers(group, std::move(members));
  }
  // From here Holds answers false and Finish leaves the face alone.
  memberships_.erase(face);
}

void ParkedFaces::Finish(Editor& editor) {
  if (!park_) return;
  for (const auto& [face, memberships] : memberships_) editor.Delete(face);
  editor.Delete(park_);
  for (auto& [tag, item] : items_) {
    // Dead members are dropped. An item with none left is not stored, and one whose tag is still
    // live needs no second copy.
    std::erase_if(item.members, [](const GroupMember& member) { return !IsLive(member.entity); });
    if (IsLive(tag) || item.members.empty()) continue;
    item.tag = SLB_null_tag;
    StoreItem(editor, item);
  }
  *this = ParkedFaces(body_);
}

}  // namespace gyx
