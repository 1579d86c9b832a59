// Calls that concern everything stored on an entity or a body, whatever its kind.

#include "stored/upkeep.h"

#include <algorithm>
#include <set>

#include "corvane/wire.h"
#include "gyx/bodies.h"
#include "gyx/modelling.h"
#include "stored/labels.h"
#include "stored/plates.h"
#include "stored/relations.h"

namespace gyx {
namespace {

using ItemRemeasure = bool (*)(Editor&, Item);

// Plates come last, since they stand on offsets.
constexpr std::pair<ItemKind, ItemRemeasure> kRemeasures[] = {
    {ItemKind::kOpposedOffset, RemeasureOffset},
    {ItemKind::kAlignedOffset, RemeasureOffset},
    {ItemKind::kCoincident, RemeasureCoincidence},
    {ItemKind::kEdgeControl, RemeasureEdgeControl},
    {ItemKind::kPlate, RemeasurePlate},
};

// Those of the faces, and of their laminar edges, that are in any group. Most are in none.
Tags EntitiesInGroups(SLB_tags faces) {
  Tags entities;
  const auto consider = [&](Tag entity) {
    if (!GroupsOf(entity).empty()) entities.push_back(entity);
  };
  for (Tag face : faces) {
    if (!IsA(face, SLB_CLASS_face)) continue;
    consider(face);
    if (BodyTypeOf(BodyOf(face)) != SLB_BODY_type_solid_c) {
      for (Tag edge : EdgesOf(face)) consider(edge);
    }
  }
  return entities;
}

Tags FacesInFamily(Tag body) {
  Tags faces;
  for (Tag member : FamilyOf(body)) {
    const Tags own = MembersOf(member, SLB_CLASS_face);
    faces.insert(faces.end(), own.begin(), own.end());
  }
  return faces;
}

bool RemeasureFamily(Editor& editor, Tag body) {
  UnpackConstructions(editor, body);
  const bool changed = Remeasure(editor, FacesInFamily(body));
  DeleteLapsedItems(editor, body);
  return changed;
}

// For a body, everything in its family; else the items that hold the entity.
std::vector<Item> ItemsConcerning(Tag entity) {
  Require(IsLive(entity), SLB_ERROR_dead_tag_c);
  return IsA(entity, SLB_CLASS_body) ? ItemsInFamily(entity) : ItemsOn(entity);
}

void RequireRelationType(GYX_relation_type type) {
  RequireToken(type, GYX_relation_blend_c, GYX_relation_feature_c);
}

bool IsRetained(const Item& item, const std::vector<GYX_relation_type>& retained) {
  const auto isListed = [&](GYX_relation_type type) { return std::ranges::count(retained, type); };
  return isListed(RelationTypeOf(item.kind)) ||
         (item.kind == ItemKind::kAlignedOffset && isListed(GYX_relation_offset_c));
}

void SetExtracted(Editor& editor, Item item, bool extracted) {
  item.extracted = extracted;
  if (IsLive(item.tag)) StoreItem(editor, item);
}

void RequireOrdinaryBody(Tag body) {
  RequireA(body, SLB_CLASS_body);
  Require(ParentOf(body) == SLB_null_tag, GYX_ERROR_construction_body_c);
}

}  // namespace

bool Remeasure(Editor& editor, SLB_tags faces) {
  const Tags entities = EntitiesInGroups(faces);
  bool changed = false;

  std::set<Tag> done;
  for (Tag entity : entities) {
    Tags labelled = LabelledOn(entity);
    labelled.push_back(entity);
    for (Tag face : labelled) {
      if (done.insert(face).second) changed |= RemeasureLabel(editor, face);
    }
  }
  for (const auto& [kind, remeasure] : kRemeasures) {
    for (Tag entity : entities) {
      for (Item& item : ItemsOn(entity, kind)) {
        if (IsLive(item.tag) && done.insert(item.tag).second) {
          changed |= remeasure(editor, std::move(item));
        }
      }
    }
  }
  return changed;
}

}  // namespace gyx

using namespace gyx;

// ---- Relations of every type ----

GYX_error GYX_ENTITY_ask_relations(SLB_tags entities, const GYX_ENTITY_ask_relations_o_s& options,
                                   GYX_ENTITY_ask_relations_r_s* result) {
  return Ask(entities, [&] {
    std::ranges::for_each(options.types, RequireRelationType);
    std::set<GYX_relation_type> found;
    for (Tag entity : entities) {
      for (const Item& item : ItemsConcerning(entity)) {
        const GYX_relation_type type = RelationTypeOf(item.kind);
        if (options.types.empty() || std::ranges::count(options.types, type)) found.insert(type);
      }
    }
    Answer(result, {{found.begin(), found.end()}});
  });
}

GYX_error GYX_ENTITY_ask_relations_r_f(GYX_ENTITY_ask_relations_r_s* result) {
  Answer(result, {});
  return GYX_ERROR_none_c;
}

GYX_error GYX_ENTITY_remove_relation(SLB_tag entity, GYX_relation_type type, const GYX_options_s&) {
  return Change(entity, [&](Editor& editor) {
    RequireRelationType(type);
    for (Item& item : ItemsConcerning(entity)) {
      if (RelationTypeOf(item.kind) != type || !IsLive(item.tag)) continue;
      if (IsA(entity, SLB_CLASS_body)) {
        DeleteItem(editor, item.tag);
      } else {
        RemoveMember(editor, std::move(item), entity);
      }
    }
    // A plate cannot outlive the offset between its layers.
    if (type != GYX_relation_offset_c) return;
    for (Item& plate : ItemsInFamily(BodyOf(entity), ItemKind::kPlate))
      RemeasurePlate(editor, plate);
  });
}

GYX_error GYX_ENTITY_repair_relations(SLB_tags entities, const GYX_options_s&, bool* repaired) {
  return Change(entities, [&](Editor& editor) {
    std::vector<bool> changes;
    for (Tag entity : entities) {
      const bool isBody = IsA(entity, SLB_CLASS_body);
      if (!isBody) RequireA(entity, SLB_CLASS_face);
      changes.push_back(isBody ? RemeasureFamily(editor, entity) : Remeasure(editor, {&entity, 1}));
    }
    if (repaired) std::ranges::copy(changes, repaired);
  });
}

GYX_error GYX_BODY_is_paste_tool(SLB_tag body, const GYX_options_s&, bool* isTool) {
  return Ask(body, [&] {
    RequireA(body, SLB_CLASS_body);
    Answer(isTool, !ItemsIn(body, ItemKind::kPaste).empty());
  });
}

// ---- Extracting what is stored ----

GYX_error GYX_BODY_has_relations(SLB_tag body, const GYX_options_s&, GYX_relations_state* state) {
  return Ask(body, [&] {
    RequireA(body, SLB_CLASS_body);
    if (!ExtractedItemsInFamily(body).empty()) {
      Answer(state, GYX_relations_extracted_c);
    } else {
      const bool hasAny = HasPackedConstructions(body) || !ItemsInFamily(body).empty();
      Answer(state, hasAny ? GYX_relations_live_c : GYX_relations_none_c);
    }
  });
}

GYX_error GYX_BODY_extract_relations(SLB_tag body, const GYX_BODY_extract_relations_o_s& options) {
  return Change(body, [&](Editor& editor) {
    RequireOrdinaryBody(body);
    std::ranges::for_each(options.retained_types, RequireRelationType);
    UnpackConstructions(editor, body);
    for (const Item& item : ItemsInFamily(body)) {
      if (!IsRetained(item, options.retained_types)) SetExtracted(editor, item, true);
    }
    if (options.store) return;
    for (const Item& item : ExtractedItemsInFamily(body)) {
      if (IsLive(item.tag)) DeleteItem(editor, item.tag);
    }
    DeleteLapsedItems(editor, body);
    DeleteUntiedConstructions(editor, body);
  });
}

GYX_error GYX_BODY_restore_relations(SLB_tag body, const GYX_options_s&) {
  return Change(body, [&](Editor& editor) {
    RequireOrdinaryBody(body);
    UnpackConstructions(editor, body);
    for (const Item& item : ExtractedItemsInFamily(body)) SetExtracted(editor, item, false);
    RemeasureFamily(editor, body);
  });
}

// ---- Pieces ----

GYX_error GYX_BODY_disjoin(SLB_tag body, const GYX_options_s&, int* count, SLB_tag** pieces) {
  return Change(body, [&](Editor& editor) {
    RequireOrdinaryBody(body);
    UnpackConstructions(editor, body);
    Owned<Tag> found;
    ThrowIfError(SLB_BODY_disjoin(body, &found.count, &found.data));
    for (Tag piece : found) {
      if (piece != body) UntieFromFamily(editor, piece);
      DeleteLapsedItems(editor, piece);
    }
    HandOut(found.ToVector(), count, pieces);
  });
}

GYX_error GYX_BODY_rejoin(SLB_tags bodies, SLB_tag* body) {
  return Change(bodies, [&](Editor& editor) {
    Require(!bodies.empty(), GYX_ERROR_empty_list_c);
    RequireNoRepeats(bodies);
    std::ranges::for_each(bodies, RequireOrdinaryBody);
    const Tag whole = bodies.front();
    for (Tag other : bodies.subspan(1)) {
      Require(PartitionOf(other) == PartitionOf(whole), GYX_ERROR_wrong_partition_c);
      HandOverConstructions(editor, other, whole);
      editor.AbsorbBody(whole, other);
      editor.SetBodyType(whole, NaturalBodyType(whole));
    }
    editor.RebuildShells(whole);
    ReuniteFeatures(editor, whole);
    Answer(body, whole);
  });
}
