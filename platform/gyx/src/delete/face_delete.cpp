/*
 * Deletes faces from bodies and closes the gaps, or leaves them open when laminar healing is asked
 * for. The options are checked and turned into one HealOptions before a body is touched; then the
 * faces are grouped by body, since a Draft covers one body. For each body, capped blends are cut
 * first, RemoveFaces heals the draft, and Conclude takes the result to the editor. The faces that
 * went are collected by method, from which the tracking records can be regrouped.
 */
#include "delete/face_delete.h"

#include <algorithm>

#include "blends/blend_enquiry.h"
#include "delete/blend_cap.h"
#include "delete/heal.h"
#include "draft/conclude.h"
#include "stored/upkeep.h"

namespace gyx {
namespace {

// What may cap a blend that is deleted only in part.
constexpr SLB_class kCappingClasses[] = {SLB_CLASS_face, SLB_CLASS_surf, SLB_CLASS_edge,
                                         SLB_CLASS_vertex};

bool KeepsFront(const GYX_blend_delete_caps_s& cap) {
  return cap.delete_type == GYX_blend_delete_keep_yes_c;
}

// Later entries overwrite earlier ones in `heal.methods`, so a face listed as a blend is treated
// as one whatever method its mapping gave.
HealOptions ReadOptions(SLB_tags faces, const GYX_FACE_delete_o_s& options) {
  RequireToken(options.heal, GYX_heal_auto_c, GYX_heal_laminar_c);
  // Mappings and methods come together or not at all, with one mapping for each face. Mappings {0,
  // 0, 1} give the first two faces methods[0] and the third methods[1].
  Require(options.mappings.empty() == options.methods.empty() &&
              (options.mappings.empty() || options.mappings.size() == faces.size()),
          GYX_ERROR_bad_count_c);
  HealOptions heal{options.heal};
  for (std::size_t i = 0; i < options.mappings.size(); ++i) {
    const int index = options.mappings[i];
    Require(index >= 0 && index < std::ssize(options.methods), GYX_ERROR_bad_value_c);
    const auto method = static_cast<GYX_delete_method>(options.methods[index]);
    RequireToken(method, GYX_delete_method_auto_c, GYX_delete_method_cap_c);
    heal.methods[faces[i]] = method;
  }

  RequireAll(options.blend_faces, SLB_CLASS_face);
  for (Tag face : options.blend_faces) heal.methods[face] = GYX_delete_method_blend_c;
  for (const GYX_known_blend_s& blend : options.blend_data) {
    RequireA(blend.face, SLB_CLASS_face);
    heal.methods[blend.face] = GYX_delete_method_blend_c;
    // The lists of all sides go into one, as LongSides only asks whether a neighbour is among
    // them.
    for (const GYX_tag_list& side : blend.data.unders) {
      std::ranges::copy(side, std::back_inserter(heal.unders[blend.face]));
    }
  }
  // A capped blend has to be listed twice, among the blend faces and among the faces to delete.
  // CapBlends relies on the second to find its entry.
  for (const GYX_blend_delete_caps_s& cap : options.blend_caps) {
    Require(std::ranges::count(options.blend_faces, cap.blend) &&
                std::ranges::count(faces, cap.blend) &&
                std::ranges::any_of(kCappingClasses,
                                    [&](SLB_class kind) { return IsA(cap.capping_entity, kind); }),
            GYX_ERROR_bad_blend_cap_c);
  }
  for (const GYX_capping_surface_s& cap : options.capping_surfaces) {
    Require(IsA(cap.surface, SLB_CLASS_face) || IsA(cap.surface, SLB_CLASS_surf),
            GYX_ERROR_wrong_entity_c);
    for (Tag face : cap.faces) heal.caps[face] = SurfaceOf(cap.surface);
  }
  return heal;
}

// Cuts each blend of the draft's body that a cap names, and puts the part that goes in its place
// among the doomed faces. Each cap is taken as it stands against the whole blend, so that a second
// cap on one blend cuts the part that the first doomed with the same face whatever the order.
void CapBlends(Draft& draft, Tags& doomed, const std::vector<GYX_blend_delete_caps_s>& caps) {
  std::vector<std::pair<const GYX_blend_delete_caps_s*, OrientedSurface>> cuts;
  for (const GYX_blend_delete_caps_s& cap : caps) {
    // Caps on blends of other bodies wait for the turn of their own body.
    if (BodyOf(cap.blend) != draft.Body()) continue;
    cuts.emplace_back(&cap, CapOf(draft, cap.blend, cap.capping_entity, KeepsFront(cap)));
  }
  for (const auto& [cap, surface] : cuts) {
    // After a first cut the entry holds the id of the doomed part, which is negative, so the
    // search walks back through `splitFrom` to the model's face. If blend 57 was replaced by -3,
    // split from 57, a second cap on 57 still finds that entry and cuts -3.
    const auto place = std::ranges::find_if(doomed, [&](Id face) {
      while (face < 0) face = draft.Face(face).lineage.splitFrom;
      return face == cap->blend;
    });
    *place = CapBlend(draft, *place, surface, KeepsFront(*cap));
  }
}

// The count is taken after the deletion, so a body that would lose its last face fails instead.
// Only a solid has its type worked out anew; other bodies keep theirs.
void LeaveOpen(Editor& editor, Tag body, const Tags& faces) {
  editor.DeleteFaces(faces);
  Require(CountMembers(body, SLB_CLASS_face) > 0, GYX_ERROR_body_negated_c);
  if (BodyTypeOf(body) == SLB_BODY_type_solid_c) editor.SetBodyType(body, NaturalBodyType(body));
  editor.RebuildShells(body);
}

}  // namespace

// Failure can come after earlier bodies have been changed, so the caller's transaction has to
// cover the whole call.
std::map<GYX_delete_method, Tags> DeleteAndHeal(Editor& editor, SLB_tags faces,
                                                const GYX_FACE_delete_o_s& options) {
  RequireFaceList(faces);
  const HealOptions heal = ReadOptions(faces, options);
  std::map<Tag, Tags> byBody;
  for (Tag face : faces) byBody[BodyOf(face)].push_back(face);

  std::map<GYX_delete_method, Tags> removed;
  for (auto& [body, doomed] : byBody) {
    UnpackConstructions(editor, body);
    if (options.include_dependent_blends) {
      for (Tag blend : DependentBlendsOf(doomed)) {
        // Dependent blends on other bodies are left alone, as the draft and the editor calls below
        // work on `body`.
        if (BodyOf(blend) == body) doomed.push_back(blend);
      }
    }
    if (options.heal == GYX_heal_laminar_c) {
      LeaveOpen(editor, body, doomed);
      // Nothing is healed here, so the faces are answered under the automatic method, whatever
      // methods were asked for.
      std::ranges::copy(doomed, std::back_inserter(removed[GYX_delete_method_auto_c]));
    } else {
      Draft draft(body);
      // This has to come before RemoveFaces, which then gets the cut part in place of the whole
      // blend.
      CapBlends(draft, doomed, options.blend_caps);
      const Healing healing = RemoveFaces(draft, doomed, heal);
      Conclude(draft, healing.verdict,
               {.allowNegated = options.allow_negated == GYX_allow_negated_yes_c}, editor);
      for (const auto& [method, gone] : healing.removed) {
        // A part that CapBlends cut off has an id of the draft, not a face the caller could know,
        // and is kept out of the answer.
        std::ranges::copy_if(gone, std::back_inserter(removed[method]), IsInModel);
      }
    }
    DeleteLapsedItems(editor, body);
  }
  return removed;
}

void GatherByMethod(const std::map<GYX_delete_method, Tags>& removed,
                    GYX_ENTITY_track_r_s* tracking) {
  if (!tracking) return;
  for (const auto& [method, faces] : removed) {
    const std::set<Tag> gathered(faces.begin(), faces.end());
    // The single records have to go before the joint one is added, or it would be erased with
    // them. If 11 and 12 went as blends and 15 by a cap, three records become two: {11, 12} and
    // {15}.
    std::erase_if(tracking->records, [&](const GYX_ENTITY_track_record_r_s& record) {
      return record.type == GYX_track_deleted_c && gathered.contains(record.sources.front());
    });
    if (!faces.empty())
      tracking->records.push_back({.type = GYX_track_deleted_c, .sources = faces});
  }
}

}  // namespace gyx

GYX_error GYX_FACE_delete(SLB_tags faces, const GYX_FACE_delete_o_s& options,
                          GYX_ENTITY_track_r_s* tracking) {
  return gyx::Change(faces, [&](corvane::Editor& editor) {
    const auto removed = gyx::DeleteAndHeal(editor, faces, options);
    // GatherByMethod rearranges the records in `tracking`, so they have to be handed out first.
    gyx::HandOutTracking(editor.TrackRecords(), tracking);
    if (options.report_methods == GYX_report_methods_yes_c) gyx::GatherByMethod(removed, tracking);
  });
}
