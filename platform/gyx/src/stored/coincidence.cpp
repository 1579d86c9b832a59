// A coincident group is an item with one role and no numbers. Its faces may face either way.

#include <algorithm>

#include "stored/measures.h"
#include "stored/relations.h"

namespace gyx {
namespace {

bool LieOnOneSurface(Tag a, Tag b) {
  return AreCoincident(SurfaceOf(a), SurfaceOf(b), kStoredTolerance);
}

}  // namespace

Tags CoincidentWith(Tag face) {
  // The answer includes the face itself, and is empty when it belongs to no group.
  const std::optional<Item> item = ItemOn(face, ItemKind::kCoincident, kFirstRole);
  return item ? item->Entities() : Tags();
}

void StoreCoincidence(Editor& editor, SLB_tags faces) {
  Item joined{.kind = ItemKind::kCoincident};
  for (Tag face : faces) {
    // Groups that the faces already belong to are joined with the new one: with A, B in one group
    // and C, D in another, storing B, C leaves a single group of A, B, C, D.
    for (const Item& old : ItemsOn(face, ItemKind::kCoincident)) {
      joined.Add(old.Entities(), kFirstRole);
      DeleteItem(editor, old.tag);
    }
  }
  joined.Add(faces, kFirstRole);
  StoreItem(editor, joined);
}

bool RemeasureCoincidence(Editor& editor, Item item) {
  Tags rest = item.Entities();
  const auto takeOneSurface = [&] {
    const Tag first = rest.front();
    const auto others =
        std::ranges::stable_partition(rest, [&](Tag face) { return LieOnOneSurface(first, face); });
    // At least the first face is taken, even if it fails the test against itself, so the loop
    // below ends.
    const Tags taken(rest.begin(), std::max(others.begin(), rest.begin() + 1));
    rest.erase(rest.begin(), rest.begin() + taken.size());
    return taken;
  };
  Tags together = takeOneSurface();
  // All faces still share a surface, so the item stays as it is.
  if (rest.empty()) return false;

  // Faces that moved away together stay together.
  DeleteItem(editor, item.tag);
  // The old item must be gone by now, or StoreCoincidence would find it on these faces and join
  // everything again. Faces 1 to 4 on surfaces P, Q, P, Q end as the groups 1, 3 and 2, 4.
  StoreCoincidence(editor, together);
  while (!rest.empty()) StoreCoincidence(editor, takeOneSurface());
  return true;
}

}  // namespace gyx

using namespace gyx;

GYX_error GYX_FACE_set_coincident(SLB_tags faces, const GYX_options_s&) {
  return Change(faces, [&](Editor& editor) {
    RequireFaceList(faces);
    Require(faces.size() >= 2, GYX_ERROR_bad_count_c);
    for (Tag face : faces)
      Require(LieOnOneSurface(faces.front(), face), GYX_ERROR_not_coincident_c);
    StoreCoincidence(editor, faces);
  });
}

GYX_error GYX_FACE_ask_coincident(SLB_tag face, const GYX_options_s&, int* count, SLB_tag** faces) {
  return Ask(face, [&] {
    RequireA(face, SLB_CLASS_face);
    HandOut(CoincidentWith(face), count, faces);
  });
}

GYX_error GYX_FACE_remove_coi_relns(SLB_tags faces, const GYX_options_s&) {
  return Change(faces, [&](Editor& editor) {
    RequireAll(faces, SLB_CLASS_face);
    for (Tag face : faces) {
      for (Item& item : ItemsOn(face, ItemKind::kCoincident)) {
        RemoveMember(editor, std::move(item), face);
      }
    }
  });
}
