// A cref is an item whose members are labelled with their places in the caller's list.

#include <algorithm>

#include "gyx/bodies.h"
#include "stored/items.h"

using namespace gyx;

namespace {

// The positions in the item's integers. They must match the order in which GYX_ENTITY_make_cref
// fills them, identifier first, although that call takes the type first.
enum CrefInt { kIdentifier, kType };

}  // namespace

GYX_error GYX_ENTITY_make_cref(SLB_tags entities, int type, int identifier, const GYX_options_s&,
                               SLB_tag* cref) {
  return Change(entities, [&](Editor& editor) {
    Require(!entities.empty(), GYX_ERROR_empty_list_c);
    RequireNoRepeats(entities);
    Item item{.kind = ItemKind::kCref, .ints = {identifier, type}};
    for (Tag entity : entities) {
      Require(IsLive(entity), SLB_ERROR_dead_tag_c);
      Require(BodyOf(entity) != SLB_null_tag, GYX_ERROR_wrong_entity_c);
      // The label is the size before the entity is added, so the first gets 0 and the third 2.
      item.members.push_back({entity, static_cast<int>(item.members.size())});
    }
    StoreItem(editor, item);
    // The tag is read only after the item has been stored, as that is what gives it one.
    Answer(cref, item.tag);
  });
}

GYX_error GYX_CREF_ask_entities(SLB_tag cref, const GYX_options_s&, int* count,
                                SLB_tag** entities) {
  return Ask(cref, [&] {
    Item item = GetItem(cref, ItemKind::kCref);
    // Sorting by label brings back the caller's order, however the members are now held. The sort
    // is stable, so members that share a label keep their stored order. Places are not kept for
    // members that are gone: labels 0 and 2 are handed out as two entities with no gap.
    std::ranges::stable_sort(item.members, {}, &GroupMember::label);
    HandOut(item.Entities(), count, entities);
  });
}

GYX_error GYX_CREF_ask_identifier(SLB_tag cref, const GYX_options_s&, int* identifier) {
  return Ask(cref, [&] { Answer(identifier, GetItem(cref, ItemKind::kCref).Int(kIdentifier)); });
}

GYX_error GYX_CREF_ask_type(SLB_tag cref, const GYX_options_s&, int* type) {
  return Ask(cref, [&] { Answer(type, GetItem(cref, ItemKind::kCref).Int(kType)); });
}

GYX_error GYX_ENTITY_ask_crefs(SLB_tag entity, const GYX_options_s&, int* count, SLB_tag** crefs) {
  return Ask(entity, [&] {
    Require(IsLive(entity), SLB_ERROR_dead_tag_c);
    HandOut(WithIdentifier(ItemsOn(entity, ItemKind::kCref), 0), count, crefs);
  });
}

GYX_error GYX_BODY_find_crefs_by_id(SLB_tag body, int identifier, const GYX_options_s&, int* count,
                                    SLB_tag** crefs) {
  return Ask(body, [&] {
    RequireA(body, SLB_CLASS_body);
    HandOut(WithIdentifier(ItemsIn(body, ItemKind::kCref), identifier), count, crefs);
  });
}
