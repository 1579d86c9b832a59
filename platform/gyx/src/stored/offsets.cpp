// An offset is an item with a role for each side, its dominance and its distance.

#include <algorithm>
#include <cmath>
#include <map>

#include "gyx/face_change.h"
#include "stored/construction_bodies.h"
#include "stored/measures.h"
#include "stored/plates.h"
#include "stored/relations.h"

namespace gyx {
namespace {

// As a mask this matches a face in either role, which is how a relation is found from a face of
// any side.
constexpr int kBothSides = kFirstRole | kSecondRole;

// Rejects an unknown type before any item is looked up, so the functions that come through here
// need no check of their own.
ItemKind KindFor(GYX_offset_type type) {
  Require(type == GYX_offset_opposed_c || type == GYX_offset_aligned_c, GYX_ERROR_bad_option_c);
  return type == GYX_offset_opposed_c ? ItemKind::kOpposedOffset : ItemKind::kAlignedOffset;
}

// Only relations of the given type are left; a face can hold one of each type at once, and the
// other stays.
void LeaveOffset(Editor& editor, Tag face, GYX_offset_type type) {
  for (Item& item : ItemsOn(face, KindFor(type))) RemoveMember(editor, std::move(item), face);
}

// Within each body, for a kernel surface cannot be shared between two.
void ShareOneSurface(Editor& editor, const Tags& side) {
  // The emplace does nothing when the body already has an entry, so the first face seen in each
  // body stays the one whose surface the others take.
  std::map<Tag, Tag> firstByBody;
  for (Tag face : side) {
    const Tag first = firstByBody.emplace(BodyOf(face), face).first->second;
    if (GeometryOf(face) == GeometryOf(first)) continue;
    if (OrientedSurface::Of(face).Matches(OrientedSurface::Of(first), kLinearTolerance)) {
      // The sense must come with the surface. The face's own surface may have had the opposite
      // normal, and keeping the old sense would turn the face inside out.
      editor.ShareSurface(face, first, GetFace(first).sense);
    }
  }
}

// The faces, sorted into sets that lie on one surface and face one way.
std::vector<Tags> BySurface(const Tags& faces) {
  // Each face is compared with the front of a set, not with its latest member, so small deviations
  // cannot add up along a chain of faces. Order is kept within a set.
  std::vector<Tags> sets;
  for (Tag face : faces) {
    const auto set = std::ranges::find_if(sets, [&](const Tags& known) {
      return OrientedSurface::Of(known.front())
          .Matches(OrientedSurface::Of(face), kStoredTolerance);
    });
    (set == sets.end() ? sets.emplace_back() : *set).push_back(face);
  }
  return sets;
}

// ---- Making a relation ----

Tags FacesIn(const GYX_offset_reln_s& relation) {
  Tags faces = relation.first_faces;
  faces.insert(faces.end(), relation.second_faces.begin(), relation.second_faces.end());
  return faces;
}

// Emptiness is checked first because the later steps take the front of both sides. Roots are
// compared, not bodies, so faces of different bodies pass if they share the root of the given one.
// The distance need only be finite: zero and negative values are accepted.
void RequireWellFormed(Tag body, const GYX_offset_reln_s& relation) {
  Require(!relation.first_faces.empty() && !relation.second_faces.empty(), GYX_ERROR_empty_list_c);
  const Tags faces = FacesIn(relation);
  RequireFaceList(faces);
  Require(CommonRootOf(faces) == RootOf(body), GYX_ERROR_wrong_body_c);
  Require(std::isfinite(relation.distance), GYX_ERROR_bad_value_c);
  Require(
      relation.dominance >= GYX_dominance_none_c && relation.dominance <= GYX_dominance_symmetric_c,
      GYX_ERROR_bad_option_c);
}

// The sides may be stored the other way round: whichever role the first face has is expected of
// its whole side, and the remaining role of the other side. The relation may also name fewer faces
// than the item holds.
bool IsStored(const GYX_offset_reln_s& relation, GYX_offset_type type) {
  const Tag first = relation.first_faces.front();
  const std::optional<Item> item = ItemOn(first, KindFor(type), kBothSides);
  if (!item) return false;
  const auto allHave = [&](const Tags& faces, int role) {
    return std::ranges::all_of(faces, [&](Tag face) { return item->Has(face, role); });
  };
  const int role = *item->LabelOf(first);
  return allHave(relation.first_faces, role) && allHave(relation.second_faces, kBothSides & ~role);
}

// Moves faces that are nearly in place exactly there, and fails if any is further off.
void SnapToDistance(const GYX_offset_reln_s& relation, const GYX_BODY_make_offset_o_s& options) {
  // Only dominance of the second side makes that side stay; with any other value the first side is
  // the fixed one.
  const bool secondStays = relation.dominance == GYX_dominance_second_c;
  const Tags& fixedSide = secondStays ? relation.second_faces : relation.first_faces;
  const Tags& otherSide = secondStays ? relation.first_faces : relation.second_faces;
  const Tag anchor = fixedSide.front();
  const OrientedSurface base = OrientedSurface::Of(anchor);
  // Offsets of free-form surfaces are approximations, so there the caller's tolerance decides what
  // already counts as exact.
  const double exact = base.surface.IsAnalytic() ? kLinearTolerance : options.tolerance;

  Tags faces;
  std::vector<int> indices;
  std::vector<GYX_FACE_change_s> changes;
  // Faces within the exact tolerance are left out, those within max_deviation are queued, and one
  // further off fails the call. Both sides are measured from the same anchor, and all queued faces
  // of a side share one change, whose index is the size of the list before it is added.
  const auto place = [&](const Tags& side, double distance, GYX_offset_type type) {
    const std::optional<OrientedSurface> moved = base.Offset(distance);
    Require(moved.has_value(), GYX_ERROR_not_offset_c);
    const OrientedSurface wanted = type == GYX_offset_aligned_c ? *moved : moved->Reversed();
    for (Tag face : side) {
      const OrientedSurface actual = OrientedSurface::Of(face);
      if (wanted.Matches(actual, exact)) continue;
      Require(wanted.Matches(actual, options.max_deviation), GYX_ERROR_not_offset_c);
      faces.push_back(face);
      indices.push_back(static_cast<int>(changes.size()));
    }
    changes.push_back(
        {GYX_FACE_change_offset_s{{distance}, {.reference_face = anchor, .side = type}}});
  };
  // Positive distances run outwards from the anchor. With distance 2 and a first face at z = 10
  // facing up, an aligned second face belongs at z = 12 facing up, an opposed one at z = 8 facing
  // down. If the second side of an aligned pair stays, the first is sought at minus 2 from it.
  const bool liesInFront = options.type == GYX_offset_aligned_c && !secondStays;
  // Distance 0 brings the rest of the fixed side onto the anchor's own surface.
  place(fixedSide, 0, GYX_offset_aligned_c);
  place(otherSide, liesInFront ? relation.distance : -relation.distance, options.type);
  if (faces.empty()) return;
  ThrowIfError(
      GYX_FACE_change(faces, indices, changes, options.tolerance, {.merge_faces = false}, nullptr));
}

void MakeOffset(Editor& editor, const GYX_offset_reln_s& relation,
                const GYX_BODY_make_offset_o_s& options) {
  // Snapping comes before the test for a stored relation, so faces are put in place even if the
  // relation is known already.
  SnapToDistance(relation, options);
  if (IsStored(relation, options.type)) return;
  // Storing would take these faces out of their present wall, on which the plate of a layer face
  // depends. A wall that is already stored has returned above, so repeating it is no conflict.
  if (options.type == GYX_offset_opposed_c) {
    Require(std::ranges::none_of(FacesIn(relation), IsLayerFace), GYX_ERROR_conflict_c);
  }
  StoreOffset(editor, relation, options.type);
}

}  // namespace

// Gives the sides in stored order, so the face asked about may be in either; callers that care
// must look for it.
std::optional<GYX_offset_reln_s> OffsetOf(Tag face, GYX_offset_type type) {
  const std::optional<Item> item = ItemOn(face, KindFor(type), kBothSides);
  if (!item) return {};
  return GYX_offset_reln_s{item->With(kFirstRole), item->With(kSecondRole), item->Value(0),
                           static_cast<GYX_dominance>(item->Int(0))};
}

void StoreOffset(Editor& editor, const GYX_offset_reln_s& relation, GYX_offset_type type) {
  // Faces leave their old relations first, so that none ends up in two of one type. What remains
  // of an old relation loses only these faces.
  for (Tag face : FacesIn(relation)) LeaveOffset(editor, face, type);
  Item item{.kind = KindFor(type),
            .neededRoles = kBothSides,
            .ints = {relation.dominance},
            .values = {relation.distance}};
  item.Add(relation.first_faces, kFirstRole);
  item.Add(relation.second_faces, kSecondRole);
  StoreItem(editor, item);
  ShareOneSurface(editor, relation.first_faces);
  ShareOneSurface(editor, relation.second_faces);
}

// Measures the sides afresh and keeps the best matching pair of surfaces. Returns whether the item
// had to be stored again.
bool RemeasureOffset(Editor& editor, Item item) {
  const GYX_offset_type type =
      item.kind == ItemKind::kAlignedOffset ? GYX_offset_aligned_c : GYX_offset_opposed_c;
  const double stored = item.Value(0);

  // Where a side has come apart, the faces that stayed nearest to the old distance keep the
  // relation.
  GYX_offset_reln_s best{.distance = kInfinity};
  const std::vector<Tags> secondSets = BySurface(item.With(kSecondRole));
  for (const Tags& first : BySurface(item.With(kFirstRole))) {
    for (const Tags& second : secondSets) {
      // One face stands for its set, since all faces of a set lie on one surface. The infinite
      // start lets the first measured pair win, and on a tie the earlier pair stays. With 2 stored
      // and pairs at 2 and 3, the pair at 2 is kept and the other faces drop out.
      const std::optional<double> distance = MeasureOffset(first.front(), second.front(), type);
      if (distance && std::abs(*distance - stored) < std::abs(best.distance - stored)) {
        best = {first, second, *distance};
      }
    }
  }
  ShareOneSurface(editor, best.first_faces);
  ShareOneSurface(editor, best.second_faces);
  const bool keepsDistance = std::abs(best.distance - stored) <= kLinearTolerance;
  // The best sets are drawn from the item's own faces, so an equal count means that none was lost.
  if (keepsDistance && FacesIn(best).size() == item.members.size()) return false;

  // If no pair could be measured, both sides are empty here and the item goes to StoreItem without
  // its needed roles.
  item.members.clear();
  item.Add(best.first_faces, kFirstRole);
  item.Add(best.second_faces, kSecondRole);
  // Within tolerance the old number is kept, so repeated measuring does not make it drift. A wall
  // of 5 that now measures 5.2 throughout takes 5.2.
  item.values = {keepsDistance ? stored : best.distance};
  StoreItem(editor, item);
  return true;
}

}  // namespace gyx

using namespace gyx;

GYX_error GYX_BODY_make_offset(SLB_tag body, std::span<const GYX_offset_reln_s> relations,
                               const GYX_BODY_make_offset_o_s& options) {
  return Change(body, [&](Editor& editor) {
    RequireA(body, SLB_CLASS_body);
    Require(options.tolerance > 0 && options.max_deviation >= 0, GYX_ERROR_bad_tolerance_c);
    // Relations are handled in order, each seeing the faces as the earlier ones moved and stored
    // them.
    for (const GYX_offset_reln_s& relation : relations) {
      RequireWellFormed(body, relation);
      MakeOffset(editor, relation, options);
    }
  });
}

GYX_error GYX_FACE_find_offset_relns(SLB_tag face, const GYX_FACE_find_offset_relns_o_s& options,
                                     GYX_FACE_find_offset_relns_r_s* result) {
  return Ask(face, [&] {
    RequireA(face, SLB_CLASS_face);
    GYX_FACE_find_offset_relns_r_s found;
    // The list has at most one entry, and stays empty for a face without such a relation.
    if (auto relation = OffsetOf(face, options.type)) found.relations = {std::move(*relation)};
    Answer(result, found);
  });
}

GYX_error GYX_FACE_find_offset_relns_r_f(GYX_FACE_find_offset_relns_r_s* result) {
  // Putting an empty result in place of the old one is what lets go of its lists.
  Answer(result, {});
  return GYX_ERROR_none_c;
}

GYX_error GYX_FACE_find_shell_sides(SLB_tag face, int* firstCount, SLB_tag** firstFaces,
                                    int* secondCount, SLB_tag** secondFaces, double* thickness) {
  return Ask(face, [&] {
    RequireA(face, SLB_CLASS_face);
    const std::optional<GYX_offset_reln_s> wall = OffsetOf(face, GYX_offset_opposed_c);
    HandOut(wall ? wall->first_faces : Tags(), firstCount, firstFaces);
    HandOut(wall ? wall->second_faces : Tags(), secondCount, secondFaces);
    // Without a wall both lists come out empty and the thickness is left as the caller had it.
    if (wall) Answer(thickness, wall->distance);
  });
}

GYX_error GYX_FACE_find_shell_partners(SLB_tag face, GYX_shell_side* side, int* count,
                                       SLB_tag** partners, double* thickness) {
  return Ask(face, [&] {
    RequireA(face, SLB_CLASS_face);
    const std::optional<GYX_offset_reln_s> wall = OffsetOf(face, GYX_offset_opposed_c);
    if (!wall) {
      Answer(side, GYX_shell_side_none_c);
      HandOut(Tags(), count, partners);
      return;
    }
    const bool isFirst = std::ranges::count(wall->first_faces, face) > 0;
    Answer(side, isFirst ? GYX_shell_side_first_c : GYX_shell_side_second_c);
    // The partners are the whole opposite side, not just the faces that lie across from this one.
    HandOut(isFirst ? wall->second_faces : wall->first_faces, count, partners);
    Answer(thickness, wall->distance);
  });
}

GYX_error GYX_FACE_remove_shell_relns(SLB_tag face, const GYX_options_s&) {
  return Change(face, [&](Editor& editor) {
    RequireA(face, SLB_CLASS_face);
    // A layer face must leave its plate first, because the layers are defined by the wall.
    Require(!IsLayerFace(face), GYX_ERROR_conflict_c);
    LeaveOffset(editor, face, GYX_offset_opposed_c);
  });
}
