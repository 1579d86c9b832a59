/*
 * Keeps items in the model as kernel groups with records, and puts them together again when asked.
 * A search gathers the groups on an entity, in a body or in a family; FragmentFinder joins those
 * that belong together, Assemble makes an Item of them, and OnlyLive drops the lapsed and
 * extracted ones where live items are wanted. An Item is a copy, so a change to it reaches the
 * model only through StoreItem, which shares its members out among their bodies again. Link
 * numbers have a meaning within one family alone, so UntieFromFamily and RenumberLinks must run
 * before families part or join.
 */
#include "stored/items.h"

#include <algorithm>
#include <map>
#include <set>

#include "stored/construction_bodies.h"
#include "stored/records.h"

namespace gyx {
namespace {

// The integers of a fragment's record begin with these. The item's own follow.
enum Header { kKind, kNeededRoles, kExtracted, kLink, kHeaderSize };

// The link of an item that has a single fragment. Real links start at 1, as HighestLink starts
// from this.
constexpr int kUnlinked = 0;

// The record of an item's fragment, or nothing for any other entity or group. Callers may read the
// four header integers of what it returns without a check of the size.
std::optional<Record> RecordOf(Tag tag) {
  if (ClassOf(tag) != SLB_CLASS_group) return {};
  std::optional<Record> record = ReadRecord(tag, RecordType::kItem);
  if (!record || record->ints.size() < kHeaderSize) return {};
  // A kind from a part file is checked before it is cast: 1 to 11 pass, 0 and 12 do not.
  const int kind = record->ints[kKind];
  const bool isKnown = kind > 0 && kind <= static_cast<int>(ItemKind::kFeature);
  return isKnown ? record : std::nullopt;
}

int LinkOf(Tag tag) {
  const std::optional<Record> record = RecordOf(tag);
  return record ? record->ints[kLink] : kUnlinked;
}

Tags GroupsIn(Tag body) { return MembersOf(body, SLB_CLASS_group); }

Tags GroupsInFamily(Tag body) {
  Tags groups;
  for (Tag member : FamilyOf(body)) {
    const Tags own = GroupsIn(member);
    groups.insert(groups.end(), own.begin(), own.end());
  }
  return groups;
}

// One more than this is free in the whole family, which is why packed numbers need not be looked
// for one by one.
int HighestLink(Tag body) {
  int highest = kUnlinked;
  for (Tag group : GroupsInFamily(body)) highest = std::max(highest, LinkOf(group));
  return highest;
}

// Finds the fragments of items, looking through each family at most once.
class FragmentFinder {
 public:
  // An unlinked fragment stands alone. For a linked one the groups of its family are sorted by
  // link once and kept, so a finder must not outlive a change to the groups. The result follows
  // the order of the family's bodies, so every fragment of an item leads to the same first one.
  Tags FragmentsOf(Tag fragment) {
    const int link = LinkOf(fragment);
    if (link == kUnlinked) return {fragment};
    const Tag root = RootOf(BodyOf(fragment));
    const auto [family, isNew] = families_.try_emplace(root);
    if (isNew) {
      for (Tag group : GroupsInFamily(root)) family->second[LinkOf(group)].push_back(group);
    }
    // A fragment that was pasted in from another family may bring a number that is in use.
    Tags fragments = family->second[link];
    const std::optional<Record> record = RecordOf(fragment);
    // Fragments of one item have equal records, as StoreItem writes the same one to each. Two
    // items that share link 3 but differ in kind or numbers are told apart here.
    std::erase_if(fragments, [&](Tag other) { return RecordOf(other) != record; });
    return fragments;
  }

 private:
  std::map<Tag, std::map<int, Tags>> families_;
};

Tags FragmentsOf(Tag fragment) { return FragmentFinder().FragmentsOf(fragment); }

// The numbers come from the first fragment and the members from all of them. The list must not be
// empty, and its first tag must have a readable record.
Item Assemble(const Tags& fragments) {
  Record record = *RecordOf(fragments.front());
  Item item{.kind = static_cast<ItemKind>(record.ints[kKind]),
            .neededRoles = record.ints[kNeededRoles],
            .ints = {record.ints.begin() + kHeaderSize, record.ints.end()},
            .values = std::move(record.values),
            .extracted = record.ints[kExtracted] != 0,
            .tag = fragments.front()};
  for (Tag fragment : fragments) {
    const std::vector<GroupMember>& members = GroupMembers(fragment);
    item.members.insert(item.members.end(), members.begin(), members.end());
  }
  return item;
}

// A feature may be empty, a coincidence needs two members, and other kinds need one. Then each
// needed role must be found on some member: with needed roles 3 and two members labelled 1, the
// union is 1, so the item has lapsed.
bool HasLapsed(const Item& item) {
  if (item.kind == ItemKind::kFeature) return false;
  if (item.members.size() < (item.kind == ItemKind::kCoincident ? 2 : 1)) return true;
  int roles = 0;
  for (const GroupMember& member : item.members) {
    // A plate that has itself lapsed gives a joint no role, so the joint lapses with it. KindOf is
    // asked first because Assemble needs a record.
    const bool isLapsedPlate =
        item.kind == ItemKind::kJoint &&
        (KindOf(member.entity) != ItemKind::kPlate || HasLapsed(Assemble({member.entity})));
    if (!isLapsedPlate) roles |= member.label;
  }
  return (roles & item.neededRoles) != item.neededRoles;
}

// The items of the kind that have a fragment among the groups, each once, in whatever state.
std::vector<Item> ItemsAmong(const Tags& groups, ItemKind kind = ItemKind::kNone) {
  FragmentFinder finder;
  std::set<Tag> seen;
  std::vector<Item> items;
  for (Tag group : groups) {
    const ItemKind found = KindOf(group);
    if (found == ItemKind::kNone || (kind != ItemKind::kNone && found != kind)) continue;
    const Tags fragments = finder.FragmentsOf(group);
    // The first fragment stands for the whole item, so an item met through two of its groups is
    // added once.
    if (seen.insert(fragments.front()).second) items.push_back(Assemble(fragments));
  }
  return items;
}

std::vector<Item> OnlyLive(std::vector<Item> items) {
  std::erase_if(items, [](const Item& item) { return item.extracted || HasLapsed(item); });
  return items;
}

// The order of the first four integers must match Header, since RecordOf and Assemble read them by
// position.
Record RecordFor(const Item& item, int link) {
  Record record{{static_cast<int>(item.kind), item.neededRoles, item.extracted, link}, item.values};
  record.ints.insert(record.ints.end(), item.ints.begin(), item.ints.end());
  return record;
}

}  // namespace

GYX_relation_type RelationTypeOf(ItemKind kind) {
  switch (kind) {
    case ItemKind::kBlend:
      return GYX_relation_blend_c;
    case ItemKind::kChamfer:
      return GYX_relation_chamfer_c;
    case ItemKind::kCoincident:
      return GYX_relation_coincident_c;
    case ItemKind::kOpposedOffset:
      return GYX_relation_offset_c;
    case ItemKind::kAlignedOffset:
      return GYX_relation_aligned_offset_c;
    case ItemKind::kEdgeControl:
      return GYX_relation_edge_offset_c;
    case ItemKind::kPaste:
      return GYX_relation_paste_c;
    case ItemKind::kCref:
      return GYX_relation_cref_c;
    case ItemKind::kPlate:
    case ItemKind::kJoint:
      return GYX_relation_sheet_metal_c;
    case ItemKind::kFeature:
      return GYX_relation_feature_c;
    case ItemKind::kNone:
      break;
  }
  Fail(GYX_ERROR_wrong_entity_c);
}

// An entity is a member once, with its roles joined: one labelled 2 that is added with role 4 ends
// with 6. The map also catches an entity that is repeated in the argument.
void Item::Add(SLB_tags entities, int role) {
  std::map<Tag, std::size_t> places;
  for (std::size_t i = 0; i < members.size(); ++i) places[members[i].entity] = i;
  for (Tag entity : entities) {
    const auto [place, isNew] = places.emplace(entity, members.size());
    if (isNew) members.push_back({entity, 0});
    members[place->second].label |= role;
  }
}

Tags Item::With(int role) const {
  Tags entities;
  for (const GroupMember& member : members) {
    if (member.label & role) entities.push_back(member.entity);
  }
  return entities;
}

Tags Item::Entities() const {
  Tags entities;
  for (const GroupMember& member : members) entities.push_back(member.entity);
  return entities;
}

std::optional<int> Item::LabelOf(Tag entity) const {
  const auto member = std::ranges::find(members, entity, &GroupMember::entity);
  return member == members.end() ? std::nullopt : std::optional(member->label);
}

// Integers skipped on the way to the index become 0, which is also what Int gives beyond the end.
void Item::SetInt(std::size_t index, int value) {
  if (ints.size() <= index) ints.resize(index + 1);
  ints[index] = value;
}

ItemKind KindOf(Tag tag) {
  const std::optional<Record> record = RecordOf(tag);
  return record ? static_cast<ItemKind>(record->ints[kKind]) : ItemKind::kNone;
}

Item GetItem(Tag tag, ItemKind kind) {
  // The order decides the error: a dead tag is reported before its record is read, and an
  // extracted item before a lapsed one.
  Require(IsLive(tag), SLB_ERROR_dead_tag_c);
  Require(KindOf(tag) == kind, GYX_ERROR_wrong_entity_c);
  Item item = Assemble(FragmentsOf(tag));
  Require(!item.extracted, GYX_ERROR_relations_extracted_c);
  Require(!HasLapsed(item), GYX_ERROR_wrong_entity_c);
  return item;
}

std::vector<Item> ItemsOn(Tag entity, ItemKind kind) {
  return OnlyLive(ItemsAmong(GroupsOf(entity), kind));
}

std::optional<Item> ItemOn(Tag entity, ItemKind kind, int role) {
  for (Item& item : ItemsOn(entity, kind)) {
    if (item.Has(entity, role)) return std::move(item);
  }
  return {};
}

std::vector<Item> ItemsIn(Tag body, ItemKind kind) {
  return OnlyLive(ItemsAmong(GroupsIn(body), kind));
}

std::vector<Item> ItemsInFamily(Tag body, ItemKind kind) {
  return OnlyLive(ItemsAmong(GroupsInFamily(body), kind));
}

std::vector<Item> ExtractedItemsInFamily(Tag body) {
  std::vector<Item> items = ItemsAmong(GroupsInFamily(body));
  std::erase_if(items, [](const Item& item) { return !item.extracted; });
  return items;
}

// Extracted items count too, but lapsed ones do not. Each item is assembled from all its
// fragments, so members in other bodies are seen.
bool IsTiedToFamily(Tag body) {
  const auto liesElsewhere = [&](const GroupMember& other) { return BodyOf(other.entity) != body; };
  return std::ranges::any_of(ItemsAmong(GroupsIn(body)), [&](const Item& item) {
    return !HasLapsed(item) && std::ranges::any_of(item.members, liesElsewhere);
  });
}

void StoreItem(Editor& editor, Item& item) {
  if (HasLapsed(item)) {
    if (IsLive(item.tag)) DeleteItem(editor, item.tag);
    item.tag = SLB_null_tag;
    return;
  }
  // The fragments that the item has now. Those that can be used again are taken off this list, and
  // what remains is deleted at the end.
  Tags spare = IsLive(item.tag) ? FragmentsOf(item.tag) : Tags();
  std::map<Tag, std::vector<GroupMember>> shares;
  for (const GroupMember& member : item.members) shares[BodyOf(member.entity)].push_back(member);
  // Only a feature gets here without members. It keeps an empty group in the body where its tag
  // lies, so that tag must be live.
  if (shares.empty()) shares[BodyOf(item.tag)];
  const Tag root = RootOf(shares.begin()->first);
  for (const auto& [body, members] : shares) Require(RootOf(body) == root, GYX_ERROR_wrong_body_c);

  int link = kUnlinked;
  // An item in one body has link 0, even if it had more before. One that spreads keeps its number
  // or takes a new one: with 4 the highest in the family, it gets 5.
  if (shares.size() > 1) link = LinkOf(item.tag) ? LinkOf(item.tag) : HighestLink(root) + 1;

  Tags fragments;
  // Walking the family, not the map, gives the fragments the order in which FragmentFinder lists
  // them, so that the tag set below is the one that later searches report.
  for (Tag body : FamilyOf(root)) {
    if (!shares.contains(body)) continue;
    const auto old = std::ranges::find(spare, body, BodyOf);
    if (old == spare.end()) {
      fragments.push_back(editor.MakeGroup(body, shares[body]));
    } else {
      fragments.push_back(*old);
      editor.SetGroupMembers(*old, shares[body]);
      spare.erase(old);
    }
    WriteRecord(editor, fragments.back(), RecordType::kItem, RecordFor(item, link));
  }
  for (Tag fragment : spare) editor.Delete(fragment);
  item.tag = fragments.front();
}

void DeleteItem(Editor& editor, Tag item) {
  // Read before the deletion, since afterwards the tag can no longer be asked which groups hold
  // it.
  const Tags holders = GroupsOf(item);
  for (Tag fragment : FragmentsOf(item)) editor.Delete(fragment);
  for (const Item& holder : ItemsAmong(holders)) {
    if (HasLapsed(holder)) DeleteItem(editor, holder.tag);
  }
}

void RemoveMember(Editor& editor, Item item, Tag entity) {
  std::erase_if(item.members, [&](const GroupMember& member) { return member.entity == entity; });
  StoreItem(editor, item);
}

void DeleteLapsedItems(Editor& editor, Tag body) {
  // What seems to have lapsed may only be waiting for a fragment that is packed.
  if (HasPackedConstructions(RootOf(body))) return;
  for (const Item& item : ItemsAmong(GroupsInFamily(body))) {
    // Deleting one item may have taken others of this list with it, hence the test of the tag.
    if (IsLive(item.tag) && HasLapsed(item)) DeleteItem(editor, item.tag);
  }
}

void UntieFromFamily(Editor& editor, Tag body) {
  for (Tag group : GroupsIn(body)) {
    // Unlinked items lie wholly in the body and leave with it. A group may already be gone through
    // the deletion of a cref earlier in the loop.
    if (!IsLive(group) || LinkOf(group) == kUnlinked) continue;
    if (KindOf(group) == ItemKind::kCref) {
      DeleteItem(editor, group);
    } else {
      editor.Delete(group);
    }
  }
}

void RenumberLinks(Editor& editor, Tag body, Tag otherBody) {
  const int shift = HighestLink(otherBody);
  for (Tag group : GroupsInFamily(body)) {
    // Zero must stay zero, or a single group would seem to have fragments elsewhere. With 5 the
    // highest link of the other family, links 1 and 2 become 6 and 7, so they also stay distinct
    // from each other.
    if (LinkOf(group) == kUnlinked) continue;
    Record record = *RecordOf(group);
    record.ints[kLink] += shift;
    WriteRecord(editor, group, RecordType::kItem, record);
  }
}

Tags WithIdentifier(const std::vector<Item>& items, int identifier) {
  Tags tags;
  for (const Item& item : items) {
    if (identifier == 0 || item.Int(0) == identifier) tags.push_back(item.tag);
  }
  return tags;
}

}  // namespace gyx
