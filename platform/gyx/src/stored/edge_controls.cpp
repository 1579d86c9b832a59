// An edge control is an item with a role for the edge and one for what controls it.

#include <algorithm>
#include <cmath>

#include "stored/measures.h"
#include "stored/relations.h"

namespace gyx {
namespace {

constexpr int kControlled = kFirstRole;
constexpr int kControlling = kSecondRole;

// An edge with one fin borders a single face, on one side only.
bool IsLaminar(Tag edge) { return FinsOf(edge).size() == 1; }

GYX_edge_offset_s ControlOf(Tag edge, const Item& item) {
  return {edge, item.With(kControlling), item.Value(0), item.Int(0) != 0};
}

void StoreControl(Editor& editor, Tag edge, const Tags& entities, double offset) {
  // An edge has one control at a time, so any earlier one is taken off first. Other edges held by
  // the same old item are not named here and only this edge is removed.
  for (Item& old : ItemsOn(edge, ItemKind::kEdgeControl)) RemoveMember(editor, old, edge);
  Item item{.kind = ItemKind::kEdgeControl,
            .neededRoles = kControlled | kControlling,
            .members = {{edge, kControlled}},
            .ints = {PointsOutOfSheet(edge, entities.front())},
            .values = {offset}};
  item.Add(entities, kControlling);
  StoreItem(editor, item);
}

std::vector<GYX_edge_offset_s> ControlsConcerning(Tag entity) {
  std::vector<GYX_edge_offset_s> controls;
  for (const Item& item : ItemsOn(entity, ItemKind::kEdgeControl)) {
    // Items in which the entity is the controlled edge are passed over, because the second loop
    // reports those.
    if (!item.Has(entity, kControlling)) continue;
    for (Tag edge : item.With(kControlled)) controls.push_back(ControlOf(edge, item));
  }
  for (Tag edge : IsA(entity, SLB_CLASS_face) ? EdgesOf(entity) : Tags{entity}) {
    if (auto control = EdgeControlOf(edge)) controls.push_back(std::move(*control));
  }
  return controls;
}

}  // namespace

std::optional<GYX_edge_offset_s> EdgeControlOf(Tag edge) {
  const std::optional<Item> item = ItemOn(edge, ItemKind::kEdgeControl, kControlled);
  return item ? std::optional(ControlOf(edge, *item)) : std::nullopt;
}

bool RemeasureEdgeControl(Editor& editor, Item item) {
  const Tags entities = item.With(kControlling);
  bool changed = false;
  for (Tag edge : item.With(kControlled)) {
    // An edge that has gained a second face, or whose distance cannot be measured, has no offset
    // and loses its control below.
    const std::optional<double> offset =
        IsLaminar(edge) ? MeasureEdgeOffset(edge, entities.front()) : std::nullopt;
    if (offset && std::abs(*offset - item.Value(0)) <= kLinearTolerance) continue;
    changed = true;
    if (offset) {
      // The edge gets an item of its own, so edges that shared one can part. With a stored offset
      // of 5 and edges now measured at 5 and 7, the first stays in the old item and the second
      // moves to a new one with 7.
      StoreControl(editor, edge, entities, *offset);
    } else {
      for (Item& old : ItemsOn(edge, ItemKind::kEdgeControl)) RemoveMember(editor, old, edge);
    }
  }
  return changed;
}

}  // namespace gyx

using namespace gyx;

GYX_error GYX_EDGE_set_edge_offset(SLB_tag edge, SLB_tag entity, double offset,
                                   const GYX_options_s&) {
  return Change(edge, [&](Editor& editor) {
    RequireA(edge, SLB_CLASS_edge);
    Require(IsLaminar(edge), GYX_ERROR_not_laminar_c);
    RequireA(entity, SLB_CLASS_face);
    // The edge is known to be laminar by now, so the front face is its only one, and that face
    // cannot control it.
    Require(entity != FacesOf(edge).front(), GYX_ERROR_bad_references_c);
    Require(std::isfinite(offset), GYX_ERROR_bad_value_c);
    StoreControl(editor, edge, {entity}, offset);
  });
}

GYX_error GYX_ENTITY_ask_edge_offsets(SLB_tag entity, const GYX_options_s&,
                                      GYX_ENTITY_ask_edge_offsets_r_s* result) {
  return Ask(entity, [&] {
    RequireA(entity, SLB_CLASS_topol);
    Answer(result, {ControlsConcerning(entity)});
  });
}
