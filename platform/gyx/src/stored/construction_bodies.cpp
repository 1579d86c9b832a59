/*
 * Keeps the tie between a root body and its construction bodies as two records, a list on the
 * parent and a parent tag on each construction body, and reads a tie only where both agree. Tie
 * writes both sides, and SetConstructions rewrites the parent's list after a change. Packing turns
 * the construction bodies into text held in a record on the root and deletes them; unpacking
 * receives them as new bodies and ties them again. Families are one level deep, which RootOf
 * relies on and AddConstruction enforces.
 */
#include "stored/construction_bodies.h"

#include <algorithm>

#include "corvane/part_file.h"
#include "corvane/partition.h"
#include "gyx/bodies.h"
#include "stored/items.h"
#include "stored/records.h"

namespace gyx {
namespace {

Tags NamedBy(Tag body, RecordType type) {
  // A recorded tag may no longer be a body; it then names nothing, and callers can follow it
  // without a test of their own.
  if (!IsA(body, SLB_CLASS_body)) return {};
  return ReadRecord(body, type).value_or(Record()).ints;
}

void SetConstructions(Editor& editor, Tag parent, const Tags& constructions) {
  if (constructions.empty()) {
    EraseRecord(editor, parent, RecordType::kConstructions);
  } else {
    WriteRecord(editor, parent, RecordType::kConstructions, {constructions});
  }
}

void Tie(Editor& editor, Tag parent, SLB_tags bodies) {
  // Starting from the ties that still count drops lapsed tags from the parent's list, and
  // appending keeps the order of addition.
  Tags constructions = ConstructionsOf(parent);
  for (Tag body : bodies) {
    WriteRecord(editor, body, RecordType::kParent, {{parent}});
    constructions.push_back(body);
  }
  SetConstructions(editor, parent, constructions);
}

std::string TextOf(const Tags& bodies) {
  // The destructor gives the kernel's memory back even if building the string throws.
  struct Block : SLB_MEMORY_block_s {
    ~Block() { SLB_MEMORY_block_f(this); }
  } block;
  ThrowIfError(SLB_PART_transmit_b(bodies, {SLB_part_format_text_c}, &block));
  std::string text;
  // The kernel may hand over the text as a chain of blocks, which are joined in order.
  for (const SLB_MEMORY_block_s* link = &block; link; link = link->next) {
    text.append(link->bytes, link->size);
  }
  return text;
}

Tags BodiesFrom(const std::string& text, Tag partition) {
  const Tag previous = CurrentPartition();
  ThrowIfError(SLB_PARTITION_set_current(partition));
  Owned<Tag> bodies;
  const SLB_error error = SLB_PART_receive_b({.size = text.size(), .bytes = text.data()},
                                             {SLB_part_format_text_c}, &bodies.count, &bodies.data);
  // The former partition is made current again before the error is looked at, or a failed receive
  // would leave the caller in the wrong one.
  SLB_PARTITION_set_current(previous);
  ThrowIfError(error);
  return bodies.ToVector();
}

}  // namespace

Tag ParentOf(Tag body) {
  for (Tag parent : NamedBy(body, RecordType::kParent)) {
    if (std::ranges::count(NamedBy(parent, RecordType::kConstructions), body)) return parent;
  }
  return SLB_null_tag;
}

Tag RootOf(Tag body) {
  const Tag parent = ParentOf(body);
  // One step up is enough, since a parent is never itself added to another body. A null tag comes
  // back as null.
  return parent == SLB_null_tag ? body : parent;
}

Tags ConstructionsOf(Tag body) {
  Tags constructions = NamedBy(body, RecordType::kConstructions);
  std::erase_if(constructions, [&](Tag tag) {
    // The parent record must hold exactly this body, so a tag that has since been tied elsewhere
    // is left out.
    return tag == body || NamedBy(tag, RecordType::kParent) != Tags{body};
  });
  return constructions;
}

Tags FamilyOf(Tag body) {
  const Tag root = RootOf(body);
  Tags family = ConstructionsOf(root);
  family.insert(family.begin(), root);
  return family;
}

Tag CommonRootOf(SLB_tags entities) {
  Require(!entities.empty(), GYX_ERROR_empty_list_c);
  const Tag root = RootOf(BodyOf(entities.front()));
  // An entity that lies in no body has a null root and is refused here, even if all the others
  // have none either.
  Require(root != SLB_null_tag, GYX_ERROR_wrong_body_c);
  for (Tag entity : entities) Require(RootOf(BodyOf(entity)) == root, GYX_ERROR_wrong_body_c);
  return root;
}

void AddConstruction(Editor& editor, Tag parent, Tag construction) {
  Require(parent != construction, GYX_ERROR_duplicate_c);
  // A family of one rules out both that the body has construction bodies and that it is one,
  // because then its parent would be counted too.
  Require(ParentOf(parent) == SLB_null_tag && FamilyOf(construction).size() == 1 &&
              !HasPackedConstructions(construction),
          GYX_ERROR_construction_body_c);
  Require(PartitionOf(parent) == PartitionOf(construction), GYX_ERROR_wrong_partition_c);
  // Packed bodies come back first, so that the new one follows them in the list.
  UnpackConstructions(editor, parent);
  RenumberLinks(editor, construction, parent);
  Tie(editor, parent, {&construction, 1});
}

void DetachConstruction(Editor& editor, Tag construction) {
  const Tag parent = ParentOf(construction);
  Require(parent != SLB_null_tag, GYX_ERROR_construction_body_c);
  // This comes while the records still make the body one of the family.
  UntieFromFamily(editor, construction);
  EraseRecord(editor, construction, RecordType::kParent);
  // With its parent record gone, ConstructionsOf no longer finds the body, so writing the list
  // back removes it.
  SetConstructions(editor, parent, ConstructionsOf(parent));
  DeleteLapsedItems(editor, parent);
}

void HandOverConstructions(Editor& editor, Tag from, Tag to) {
  UnpackConstructions(editor, from);
  UnpackConstructions(editor, to);
  RenumberLinks(editor, from, to);
  // The list of `from` is read in full before Tie points each body at `to`; afterwards those ties
  // no longer count for `from`, and its record is cleared.
  Tie(editor, to, ConstructionsOf(from));
  SetConstructions(editor, from, {});
}

void DeleteBody(Editor& editor, Tag body) {
  // A construction body is detached first, so that its parent does not go on naming it; its family
  // is then itself alone.
  if (ParentOf(body) != SLB_null_tag) DetachConstruction(editor, body);
  for (Tag member : FamilyOf(body)) editor.Delete(member);
}

void DeleteUntiedConstructions(Editor& editor, Tag root) {
  for (Tag construction : ConstructionsOf(root)) {
    if (!IsTiedToFamily(construction)) DeleteBody(editor, construction);
  }
}

bool HasPackedConstructions(Tag body) { return HasRecord(body, RecordType::kPacked); }

void PackConstructions(Editor& editor, Tag body) {
  const Tags constructions = ConstructionsOf(body);
  if (constructions.empty()) return;
  // The parent records go before the text is made, so the packed bodies carry no tag of the old
  // parent. Tie writes new ones on unpacking.
  for (Tag construction : constructions) EraseRecord(editor, construction, RecordType::kParent);
  WriteRecord(editor, body, RecordType::kPacked, {.text = TextOf(constructions)});
  SetConstructions(editor, body, {});
  for (Tag construction : constructions) editor.Delete(construction);
}

void UnpackConstructions(Editor& editor, Tag body) {
  const std::optional<Record> packed = ReadRecord(body, RecordType::kPacked);
  if (!packed) return;
  EraseRecord(editor, body, RecordType::kPacked);
  // The received bodies have new tags, and are put in the parent's own partition as
  // AddConstruction demands of any other.
  Tie(editor, body, BodiesFrom(packed->text, PartitionOf(body)));
}

}  // namespace gyx

using namespace gyx;

GYX_error GYX_BODY_add_construction(SLB_tag body, SLB_tag construction, const GYX_options_s&) {
  return Change(body, [&](Editor& editor) {
    RequireA(body, SLB_CLASS_body);
    RequireA(construction, SLB_CLASS_body);
    AddConstruction(editor, body, construction);
  });
}

GYX_error GYX_BODY_is_construction(SLB_tag body, const GYX_options_s&, bool* isConstruction,
                                   SLB_tag* parent) {
  return Ask(body, [&] {
    RequireA(body, SLB_CLASS_body);
    const Tag found = ParentOf(body);
    Answer(isConstruction, found != SLB_null_tag);
    Answer(parent, found);
  });
}

GYX_error GYX_BODY_ask_construction(SLB_tag body, const GYX_BODY_ask_construction_o_s& options,
                                    int* count, SLB_tag** constructions) {
  return Ask(body, [&] {
    RequireA(body, SLB_CLASS_body);
    if (HasPackedConstructions(body)) {
      // This enquiry may change the model, so it makes and commits an editor of its own. Untied
      // bodies are dropped only at this moment of unpacking; for a body with nothing packed, the
      // option has no effect.
      Editor editor;
      UnpackConstructions(editor, body);
      if (!options.keep_disconnected) DeleteUntiedConstructions(editor, body);
      editor.Commit();
    }
    HandOut(ConstructionsOf(body), count, constructions);
  });
}

GYX_error GYX_BODY_contract_constr(SLB_tag body, const GYX_options_s&) {
  return Change(body, [&](Editor& editor) {
    RequireA(body, SLB_CLASS_body);
    PackConstructions(editor, body);
  });
}

GYX_error GYX_BODY_detach_constr(SLB_tag construction, const GYX_BODY_detach_constr_o_s& options) {
  return Change(construction, [&](Editor& editor) {
    RequireA(construction, SLB_CLASS_body);
    Require(options.keep == GYX_detach_keep_yes_c || options.keep == GYX_detach_keep_no_c,
            GYX_ERROR_bad_option_c);
    DetachConstruction(editor, construction);
    if (options.keep == GYX_detach_keep_yes_c) return;
    for (const Item& item : ItemsIn(construction)) {
      // Deleting one item may end another that was gathered with it, hence the test.
      if (IsLive(item.tag)) DeleteItem(editor, item.tag);
    }
  });
}
