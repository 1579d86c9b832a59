// Copy, cut and paste. A paste tool is a lump in a body of its own, with its description stored as
// items: one for the whole, and one for each kind of edge at its rim.

#include <algorithm>
#include <set>

#include "blends/blend_enquiry.h"
#include "corvane/convert.h"
#include "corvane/geometry.h"
#include "graft/attempts.h"
#include "graft/graft.h"
#include "gyx/modelling.h"
#include "stored/upkeep.h"

namespace gyx {
namespace {

// ---- The stored form ----

constexpr int kRimEdge = kFirstRole;
constexpr int kRimBlend = kSecondRole;
constexpr int kToolFace = kThirdRole;

// Positions in an item's ints, so StoreLump must list its values in this order. The item for the
// whole sets the second to false.
enum PasteInt { kIsConvex, kWasLabelled, kWasCut };

// The item for the whole is known by needing kToolFace, a role that holds just the first face, so
// the lump must not be empty. The full list of faces is not stored, as ReadLump takes it from the
// body.
void StoreLump(Editor& editor, const Lump& lump, bool wasCut) {
  Item whole{
      .kind = ItemKind::kPaste, .neededRoles = kToolFace, .ints = {lump.convex, false, wasCut}};
  whole.Add({lump.faces.data(), 1}, kToolFace);
  whole.Add(lump.rimBlends, kRimBlend);
  StoreItem(editor, whole);

  std::map<RimNote, Tags> kinds;
  // Edges with equal notes share an item: two edges at the same blend of radius 2 and one sharp
  // edge give two items, not three. Notes that differ only in the blend stay apart, so an item has
  // at most one blend.
  for (const auto& [edge, note] : lump.notes) kinds[note].push_back(edge);
  for (const auto& [note, edges] : kinds) {
    Item item{.kind = ItemKind::kPaste,
              .neededRoles = kRimEdge,
              .ints = {note.convex, note.labelled},
              .values = {note.radius}};
    item.Add(edges, kRimEdge);
    if (note.blend) item.Add({&note.blend, 1}, kRimBlend);
    StoreItem(editor, item);
  }
}

Lump ReadLump(Tag tool) {
  Lump lump{.faces = FacesOf(tool)};
  for (const Item& item : ItemsIn(tool, ItemKind::kPaste)) {
    const Tags blends = item.With(kRimBlend);
    if (item.neededRoles == kToolFace) {
      lump.convex = item.Int(kIsConvex);
      lump.rimBlends = blends;
    }
    for (Tag edge : item.With(kRimEdge)) {
      lump.notes[edge] = {item.Int(kIsConvex) != 0, item.Value(0),
                          blends.empty() ? SLB_null_tag : blends.front(),
                          item.Int(kWasLabelled) != 0};
    }
  }
  return lump;
}

bool WasCut(Tag tool) {
  return std::ranges::any_of(ItemsIn(tool, ItemKind::kPaste),
                             [](const Item& item) { return item.Int(kWasCut) != 0; });
}

// With their groups, except those that make their body a paste tool.
CopyMap CopyFaces(Editor& editor, SLB_tags faces, Tag body) {
  const CopyMap copies = editor.CopyToBody(faces, body, CopyWith::kGroupsAndAttributes);
  for (const auto& [original, copy] : copies) {
    // A target that kept such an item would itself be read as a paste tool by ReadLump and WasCut.
    if (KindOf(copy) == ItemKind::kPaste) editor.Delete(copy);
  }
  return copies;
}

// ---- Copy and cut ----

Tag CommonBodyOf(SLB_tags faces) {
  RequireFaceList(faces);
  const Tag body = BodyOf(faces.front());
  for (Tag face : faces) Require(BodyOf(face) == body, GYX_ERROR_wrong_body_c);
  return body;
}

Tag MakeTool(Editor& editor, SLB_tags faces, Tag partition, bool isCut) {
  const Tag source = BodyOf(faces.front());
  if (partition) RequireA(partition, SLB_CLASS_partition);
  // All six faces of a solid box give a solid tool, five of them a sheet.
  const bool isWhole = std::ssize(faces) == CountMembers(source, SLB_CLASS_face);
  const Tag tool = editor.MakeBody(isWhole ? BodyTypeOf(source) : SLB_BODY_type_sheet_c,
                                   partition ? partition : PartitionOf(source));
  const CopyMap copies = CopyFaces(editor, faces, tool);
  editor.RebuildShells(tool);
  DeleteLapsedItems(editor, tool);
  // The lump is described from the source faces, which still have their neighbours across the rim,
  // and then translated to the copies.
  StoreLump(editor, CopyOf(DescribeLump(faces), copies), isCut);
  return tool;
}

// ---- Paste ----

void Place(Editor& editor, Lump& lump, const CopyMap& copies, const Transform& transform) {
  for (const auto& [original, copy] : copies) {
    if (IsA(copy, SLB_CLASS_geom)) editor.TransformGeometry(copy, transform);
  }
  // A blend radius of 2 becomes 6 when the transform scales by 3.
  for (auto& [edge, note] : lump.notes) note.radius *= transform.scale;
  if (!transform.Reflects()) return;
  // In a mirror the loops run the wrong way round.
  for (Tag face : lump.faces) {
    editor.ReverseFace(face);
    // The sense is read after ReverseFace, so the flip applies to what that call left.
    editor.SetSense(face, !GetFace(face).sense);
  }
}

bool IsMesh(Tag body) {
  SLB_GEOM_category category = SLB_GEOM_category_none_c;
  ThrowIfError(SLB_TOPOL_categorise_geom(body, &category));
  return category == SLB_GEOM_category_faceted_c;
}

void RequirePasteOptions(const GYX_BODY_paste_o_s& options, Tag target, Tag tool) {
  RequireToken(options.type, GYX_paste_default_c, GYX_paste_subtract_c);
  Require(!options.reserved_flag, GYX_ERROR_bad_option_c);
  RequireToken(options.reblend, GYX_paste_reblend_no_c, GYX_paste_reblend_yes_c);
  RequireToken(options.reserved, GYX_paste_reserved_c, GYX_paste_reserved_c);
  RequireToken(options.geometry, GYX_paste_exact_c, GYX_paste_as_bodies_c);
  // With GYX_paste_as_bodies_c the request is refused if both bodies are faceted.
  // GYX_paste_exact_c passes without a look at the bodies, and GYX_paste_mesh_c is refused
  // whatever they hold.
  const bool mesh = options.geometry == GYX_paste_as_bodies_c
                        ? IsMesh(target) && IsMesh(tool)
                        : options.geometry == GYX_paste_mesh_c;
  // Only exact geometry is pasted.
  Require(!mesh, GYX_ERROR_wrong_body_type_c);
}

void RequireBodyOfFaces(Tag body) {
  RequireA(body, SLB_CLASS_body);
  Require(BodyTypeOf(body) == SLB_BODY_type_solid_c || BodyTypeOf(body) == SLB_BODY_type_sheet_c,
          GYX_ERROR_wrong_body_type_c);
}

void Paste(Editor& editor, Tag target, Tag tool, const Transform& transform,
           const GYX_BODY_paste_o_s& options) {
  UnpackConstructions(editor, target);
  // Read with the tags of the tool, then translated through the copies, so that Place and Graft
  // work on the target's faces and not on the tool's.
  const Lump original = ReadLump(tool);
  const CopyMap copies = CopyFaces(editor, original.faces, target);
  Lump lump = CopyOf(original, copies);
  Place(editor, lump, copies, transform);

  const bool subtracts = options.type == GYX_paste_subtract_c;
  // A sheet without paste items has no stored convexity to compare with, so the option sets it
  // directly, and the default counts as not subtracting. Otherwise the default keeps the lump as
  // stored, and an explicit type turns it only if the two disagree: a boss, with convex false,
  // becomes a pocket under GYX_paste_subtract_c.
  const bool isPlainSheet =
      BodyTypeOf(tool) == SLB_BODY_type_sheet_c && ItemsIn(tool, ItemKind::kPaste).empty();
  if (isPlainSheet) {
    lump.convex = subtracts;
  } else if (options.type != GYX_paste_default_c && subtracts != lump.convex) {
    TurnInsideOut(editor, lump);
  }

  ParkedFaces parked(target);
  Graft(lump, {.reblend = options.reblend == GYX_paste_reblend_yes_c}, parked);
  // Must follow Graft, as it deletes the faces that are still parked.
  parked.Finish(editor);
  if (WasCut(tool)) ReuniteFeatures(editor, target);
  Remeasure(editor, lump.faces);
  DeleteLapsedItems(editor, target);
}

}  // namespace
}  // namespace gyx

using namespace gyx;

GYX_error GYX_FACE_copy(SLB_tags faces, const GYX_FACE_copy_o_s& options, SLB_tag* tool,
                        GYX_ENTITY_track_r_s* tracking) {
  return Change(faces, [&](Editor& editor) {
    // CommonBodyOf checks the list first; MakeTool relies on faces of one body and takes the
    // source from the first.
    UnpackConstructions(editor, CommonBodyOf(faces));
    Answer(tool, MakeTool(editor, faces, options.partition, /*isCut=*/false));
    HandOutTracking(editor.TrackRecords(), tracking);
  });
}

GYX_error GYX_FACE_cut(SLB_tags faces, const GYX_FACE_cut_o_s& options, SLB_tag* tool,
                       GYX_ENTITY_track_r_s* tracking) {
  return Change(faces, [&](Editor& editor) {
    UnpackConstructions(editor, CommonBodyOf(faces));
    Tags lump(faces.begin(), faces.end());
    // The blends go into the tool here. The deletion below gets only the caller's faces and finds
    // the blends through its own option.
    if (options.include_dependent_blends) {
      std::ranges::copy_if(DependentBlendsOf(faces), std::back_inserter(lump),
                           [&](Tag blend) { return BodyOf(blend) == BodyOf(faces.front()); });
    }
    // The copy has to be made while the faces still exist.
    const Tag made = MakeTool(editor, lump, options.partition, /*isCut=*/true);
    ThrowIfError(GYX_FACE_delete(faces,
                                 {.report_methods = options.report_methods,
                                  .mappings = options.mappings,
                                  .methods = options.methods,
                                  .heal = options.heal,
                                  .include_dependent_blends = options.include_dependent_blends},
                                 nullptr));
    // Answered after the deletion, so a failure there leaves the caller's tool unset.
    Answer(tool, made);
    HandOutTracking(editor.TrackRecords(), tracking);
  });
}

GYX_error GYX_BODY_paste(SLB_tag target, SLB_tag tool, SLB_tag transform,
                         const GYX_BODY_paste_o_s& options, GYX_ENTITY_track_r_s* tracking) {
  return Change(target, [&](Editor& editor) {
    RequireBodyOfFaces(target);
    RequireBodyOfFaces(tool);
    // Paste copies the tool's faces into the target and later reads the tool's items again, so the
    // two must be separate bodies.
    Require(target != tool, GYX_ERROR_duplicate_c);
    RequirePasteOptions(options, target, tool);
    Paste(editor, target, tool, transform ? TransformOf(transform) : Transform{}, options);
    HandOutTracking(NetRecords(editor.TrackRecords()), tracking);
  });
}
