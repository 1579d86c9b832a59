#pragma once

// How the toolkit stores things. Every label, relation, feature, plate, joint and cref is an item:
// some entities, each with an integer label, and a few numbers.
//
// An item is a kernel group with a record (stored/records.h), so the kernel makes it follow splits,
// merges, copies, rollback and part files. A group cannot leave its body; an item with members in
// several bodies of a family (stored/construction_bodies.h) is therefore one group in each, its
// fragments, which share a link number. No item holds a tag.
//
// Members can be deleted by anyone at any time, so an item may be left without one of the roles
// that it needs. It has then lapsed: nothing here finds it, and DeleteLapsedItems clears it away.

#include <optional>
#include <vector>

#include "call.h"
#include "gyx/relations.h"

namespace gyx {

// Part files hold these numbers.
enum class ItemKind : int {
  kNone = 0,
  kBlend = 1,
  kChamfer = 2,
  kCoincident = 3,
  kOpposedOffset = 4,
  kAlignedOffset = 5,
  kEdgeControl = 6,
  kPaste = 7,  // Any one of these makes its body a paste tool.
  kCref = 8,
  kPlate = 9,
  kJoint = 10,
  kFeature = 11,
};

GYX_relation_type RelationTypeOf(ItemKind kind);

// In most kinds a member's label is a set of roles, one bit each. Crefs and features use it freely.
inline constexpr int kFirstRole = 1;
inline constexpr int kSecondRole = 2;
inline constexpr int kThirdRole = 4;

struct Item {
  // Gives each entity the role, beside any that it has.
  void Add(SLB_tags entities, int role);
  Tags With(int role) const;
  Tags Entities() const;
  std::optional<int> LabelOf(Tag entity) const;
  bool Has(Tag entity, int role) const { return LabelOf(entity).value_or(0) & role; }

  // 0 beyond the end, since a part file may hold anything.
  int Int(std::size_t index) const { return index < ints.size() ? ints[index] : 0; }
  double Value(std::size_t index) const { return index < values.size() ? values[index] : 0; }
  void SetInt(std::size_t index, int value);

  ItemKind kind = ItemKind::kNone;
  int neededRoles = 0;  // The item lapses when no member has one of these.
  std::vector<GroupMember> members;
  std::vector<int> ints;
  std::vector<double> values;
  bool extracted = false;  // Put away by GYX_BODY_extract_relations.
  Tag tag = SLB_null_tag;  // Its first fragment; null until it is stored.
};

// ---- Finding ----

// The kind of the item whose fragment the tag is, be it lapsed or extracted; else kNone.
ItemKind KindOf(Tag tag);

// For an argument of a call: fails unless the tag is a live item of the kind.
Item GetItem(Tag tag, ItemKind kind);

// The live items that hold the entity; kNone stands for every kind.
std::vector<Item> ItemsOn(Tag entity, ItemKind kind = ItemKind::kNone);

// The first of those in which it has the role.
std::optional<Item> ItemOn(Tag entity, ItemKind kind, int role);

// The live items with a fragment in the body, or in any body of its family.
std::vector<Item> ItemsIn(Tag body, ItemKind kind = ItemKind::kNone);
std::vector<Item> ItemsInFamily(Tag body, ItemKind kind = ItemKind::kNone);
std::vector<Item> ExtractedItemsInFamily(Tag body);

// Whether an item of the body has a fragment in another body too.
bool IsTiedToFamily(Tag body);

// ---- Changing ----

// Stores a new item, or the changes to one that was read, and sets its tag. The members must lie in
// one family. An item that has lapsed is deleted instead, and its tag becomes null.
void StoreItem(Editor& editor, Item& item);

// With the items that lapse without it, as the joints of a plate.
void DeleteItem(Editor& editor, Tag item);

// Takes the entity out of the item altogether.
void RemoveMember(Editor& editor, Item item, Tag entity);

// Over the whole family, in a time that grows with the number of its groups.
void DeleteLapsedItems(Editor& editor, Tag body);

// For a body that leaves its family. Its share of each item that reaches beyond it is deleted; a
// cref that does is deleted whole. Call it while the body is still in the family.
void UntieFromFamily(Editor& editor, Tag body);

// For a family that is about to join another: gives its links numbers that the other does not use.
void RenumberLinks(Editor& editor, Tag body, Tag otherBody);

// The tags of those items whose first integer is the identifier; 0 stands for all.
Tags WithIdentifier(const std::vector<Item>& items, int identifier);

}  // namespace gyx
