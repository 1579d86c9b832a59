// There are three ways to put a tool in the place of some faces, which are tried in turn.
//  - A feature that stands on other faces is taken off, and the tool is grafted on like a paste.
//  - Where each face has one counterpart in the tool, it takes that one's surface.
//  - Otherwise the faces round the wound are grafted on to the tool, which must reach beyond them.

#include "change/patch.h"

#include <algorithm>
#include <set>

#include "blends/blend_enquiry.h"
#include "change/face_change.h"
#include "corvane/geom/body_shape.h"
#include "draft/conclude.h"
#include "graft/attempts.h"
#include "graft/graft.h"
#include "graft/landing.h"
#include "gyx/modelling.h"
#include "stored/upkeep.h"

namespace gyx {
namespace {

// The faces of one body that name one tool.
struct Site {
  Tag body = SLB_null_tag;
  Tag tool = SLB_null_tag;
  Tags faces;
  Tags toolFaces;
  std::map<Tag, Tag> counterparts;  // In the tool.
  bool reversed = false;            // The tool faces the other way.

  Tags blends;               // Those that roll on the faces, and are not patched themselves.
  std::vector<Tags> chains;  // Of those blends, whole.
  // Held as arcs, not edges, because the edges may be gone by the time the tool is grafted and its
  // rims are matched to them.
  std::vector<std::pair<Arc, RimNote>> border;
  bool convex = false;
};

// ---- Reading the request ----

bool IsSolid(Tag tool) { return BodyTypeOf(BodyOf(tool)) == SLB_BODY_type_solid_c; }

Tags FacesOfTool(const Site& site) {
  Require(IsLive(site.tool), SLB_ERROR_dead_tag_c);
  if (IsA(site.tool, SLB_CLASS_face)) return {site.tool};
  if (!IsA(site.tool, SLB_CLASS_shell)) RequireA(site.tool, SLB_CLASS_body);
  Tags faces = FacesOf(site.tool);
  // With pairs that name three faces of a box, those three are left; without pairs, all six count
  // as the tool.
  if (IsSolid(site.tool) && !site.counterparts.empty()) {
    // The other faces only close the solid.
    std::set<Tag> paired;
    for (const auto& [face, counterpart] : site.counterparts) paired.insert(counterpart);
    std::erase_if(faces, [&](Tag face) { return !paired.contains(face); });
  }
  return faces;
}

// A sheet that comes with pairs was made to fit. Any other may have been drawn either way round.
bool FacesTheOtherWay(const Site& site) {
  if (IsSolid(site.tool)) return site.convex && site.toolFaces.size() > 1;
  if (!site.counterparts.empty()) return false;
  // A vote weighted by area: each face compares its normal at an inner point with that of the
  // nearest tool face. An area of 10 that agrees fully and one of 30 that opposes fully sum to
  // -20, so the tool is reversed. A sum of zero leaves it as it is.
  double agreement = 0;
  for (Tag face : site.faces) {
    const TrimmedFace shape = ShapeOfFace(face);
    const std::optional<SurfaceFoot> inside = shape.InteriorPoint();
    if (!inside) continue;
    const TrimmedFace nearest = ShapeOfFace(std::ranges::min(site.toolFaces, {}, [&](Tag other) {
      return ShapeOfFace(other).Nearest(inside->position).distance;
    }));
    agreement +=
        shape.Area().amount * Dot(shape.Normal(inside->position),
                                  nearest.Normal(nearest.Nearest(inside->position).position));
  }
  return agreement < 0;
}

void Survey(Site& site, const std::set<Tag>& patched) {
  site.toolFaces = FacesOfTool(site);
  // The list is empty when the pairs of a solid name none of its faces. The tool must also belong
  // to another body than the one it patches.
  Require(!site.toolFaces.empty() && BodyOf(site.tool) != site.body, GYX_ERROR_bad_references_c);
  // Every counterpart left is then a tool face, and so has a copy when `RestorePaired` looks it
  // up.
  std::erase_if(site.counterparts,
                [&](const auto& pair) { return !std::ranges::count(site.toolFaces, pair.second); });
  site.blends = DependentBlendsOf(site.faces);
  std::erase_if(site.blends,
                [&](Tag blend) { return patched.contains(blend) || BodyOf(blend) != site.body; });
  site.chains = ChainsOf(site.blends);

  const Lump lump = DescribeLump(site.faces);
  // Of such a note just the convexity is kept, so the edge no longer names the blend.
  for (auto [edge, note] : lump.notes) {
    // The tool brings its own version of a blend that is patched.
    if (patched.contains(note.blend)) note = {.convex = note.convex};
    site.border.emplace_back(ArcOfEdge(edge), note);
  }
  site.convex = lump.convex;
  // This comes last because it reads the tool faces, the counterparts and the convexity set above.
  site.reversed = FacesTheOtherWay(site);
}

std::vector<Site> SitesOf(std::span<const FacePatch> patches) {
  std::vector<Site> sites;
  std::set<Tag> patched;
  for (const auto& [face, patch] : patches) {
    const Site wanted{.body = BodyOf(face), .tool = patch->data.tool};
    auto site = std::ranges::find_if(sites, [&](const Site& other) {
      return other.body == wanted.body && other.tool == wanted.tool;
    });
    // Inserting may move the sites in memory, so the iterator is taken anew from the result.
    if (site == sites.end()) site = sites.insert(site, wanted);
    site->faces.push_back(face);
    patched.insert(face);
    if (patch->options.mapping != GYX_patch_mapping_yes_c) continue;
    // A patch speaks for its own face alone: if the patch of A also lists a pair for B, that pair
    // is passed over, and B needs one in its own patch. Of several pairs for one face the last
    // wins.
    for (const auto& [own, counterpart] : patch->options.pairs) {
      if (own == face) site->counterparts[face] = counterpart;
    }
  }
  // The survey waits until all patched faces are known, so that a blend patched at a later site is
  // not taken for a dependent one. Adding each site's blends to the set then gives a blend that
  // rolls on the faces of two sites to the first of them alone.
  for (Site& site : sites) {
    Survey(site, patched);
    patched.insert(site.blends.begin(), site.blends.end());
  }
  return sites;
}

// ---- The ways ----

class Patcher {
 public:
  // The sites and the options are held by reference and must outlive the patcher.
  Patcher(Editor& editor, const std::vector<Site>& sites, double tolerance,
          const GYX_FACE_change_o_s& options)
      : editor_(editor), sites_(sites), tolerance_(tolerance), options_(options) {}

  // Keeps the faces and gives each the surface of its counterpart, as ordinary replace changes.
  // Nothing is cut or grafted, so this can work only where the tool has no more faces than the
  // site.
  void TakeSurfaces() {
    Tags faces;
    std::vector<GYX_FACE_change_s> changes;
    for (const Site& site : sites_) {
      std::set<Tag> used;
      for (Tag face : site.faces) {
        const Tag counterpart = CounterpartOf(face, site);
        used.insert(counterpart);
        const FaceRecord& record = GetFace(counterpart);
        faces.push_back(face);
        // A reversed tool flips the sense: true with a reversed site becomes false.
        changes.push_back({GYX_FACE_change_replace_s{
            {record.surface, record.sense != site.reversed}, {.merge = GYX_replace_merge_in_c}}});
        editor_.Track(SLB_track_replace_c, {&counterpart, 1}, {&face, 1});
      }
      // Each tool face must have been used, or part of the tool would be lost. A tool of three
      // faces for a site of two fails here, which leaves the patch to the next way.
      Require(used.size() == site.toolFaces.size(), GYX_ERROR_geometry_failed_c);
      // Faces and changes run in parallel. The blends are appended to the faces, and the resize
      // then fills in one blend change for each.
      faces.insert(faces.end(), site.blends.begin(), site.blends.end());
      changes.resize(faces.size(), {GYX_FACE_change_blend_s{}});
    }
    std::vector<int> indices(faces.size());
    for (int i = 0; i < std::ssize(indices); ++i) indices[i] = i;
    ChangeFaces(editor_, faces, indices, changes, tolerance_,
                {.merge_faces = options_.merge_faces,
                 .allow_disjoint = options_.allow_disjoint,
                 .check_clash = options_.check_clash,
                 .grow = options_.grow,
                 .clash_callback = options_.clash_callback,
                 .distant_clash = options_.distant_clash});
  }

  // Clears the ground for `GraftTools`. The blends go in the same call as the faces they roll on,
  // which is why `Delete` need not look for dependent ones.
  void TakeOff(GYX_heal heal) {
    for (const Site& site : sites_) {
      Tags faces = site.faces;
      faces.insert(faces.end(), site.blends.begin(), site.blends.end());
      Delete(ParkOf(site).Park(editor_, faces), heal);
    }
  }

  void GraftTools() {
    for (const Site& site : sites_) {
      const auto [faces, copies] = CopyTool(site);
      Graft(LumpAt(site, faces), OptionsFor(site), ParkOf(site));
      RestorePaired(site, copies);
    }
    // Sites of one body share their parked faces, so these are finished once, after the last
    // graft.
    Finish();
  }

  void GraftOnToTools() {
    for (const Site& site : sites_) {
      // The blends are removed first, with healing, so that the neighbours gathered below are the
      // faces beyond them. The healing may take a patched face with it, hence the check that
      // follows.
      if (!site.blends.empty()) Delete(ParkOf(site).Park(editor_, site.blends), GYX_heal_auto_c);
      RequireAll(site.faces, SLB_CLASS_face);
      Tags around;
      for (Tag face : site.faces) std::ranges::copy(NeighboursOf(face), std::back_inserter(around));
      // Neighbours within the site are dropped, and the sort brings duplicates together for
      // `unique`. None are left where the site has no other face beside it, and there is then
      // nothing to graft.
      std::erase_if(around, [&](Tag face) { return std::ranges::count(site.faces, face) > 0; });
      SortByIdentifier(around);
      around.erase(std::ranges::unique(around).begin(), around.end());
      Require(!around.empty(), GYX_ERROR_geometry_failed_c);
      // The neighbours had to be gathered before this, as they are found through the faces deleted
      // here.
      editor_.DeleteFaces(ParkOf(site).Park(editor_, site.faces));

      const auto [faces, copies] = CopyTool(site);
      GraftOptions options = OptionsFor(site);
      // The roles are swapped against `GraftTools`: the copied tool is the sheet, and the faces
      // round the wound are the lump grafted on to it.
      options.sheet = faces;
      Graft(LumpAt(site, around), options, ParkOf(site));
      RestorePaired(site, copies);
    }
    Finish();
  }

 private:
  static Tag CounterpartOf(Tag face, const Site& site) {
    // A tool of one face serves every face of the site, paired or not. With more, a face without a
    // pair ends this way of patching.
    if (site.toolFaces.size() == 1) return site.toolFaces.front();
    Require(site.counterparts.contains(face), GYX_ERROR_geometry_failed_c);
    return site.counterparts.at(face);
  }

  static void Delete(const Tags& faces, GYX_heal heal) {
    ThrowIfError(
        GYX_FACE_delete(faces, {.heal = heal, .include_dependent_blends = false}, nullptr));
  }

  // Each edge of its rims meets the body as the nearest edge of the old border did.
  static Lump LumpAt(const Site& site, const Tags& faces) {
    Lump lump{.faces = faces, .convex = site.convex};
    if (site.border.empty()) return lump;
    for (const Rim& rim : RimsOf(faces)) {
      for (Tag fin : rim) {
        // The old edges are compared by their distance from the middle of the new one. The nearest
        // is taken however far off it is, so no rim edge goes without a note.
        const Vec3 middle = ArcOfEdge(GetFin(fin).edge).At(0.5);
        const auto gapTo = [&](const auto& old) { return old.first.Project(middle).distance; };
        lump.notes[GetFin(fin).edge] = std::ranges::min_element(site.border, {}, gapTo)->second;
      }
    }
    return lump;
  }

  ParkedFaces& ParkOf(const Site& site) {
    // Makes the entry on first use and returns the same one afterwards, so all sites of a body
    // park together.
    return parks_.try_emplace(site.body, site.body).first->second;
  }

  std::pair<Tags, CopyMap> CopyTool(const Site& site) {
    CopyMap copies = editor_.CopyToBody(site.toolFaces, site.body, CopyWith::kShapeOnly);
    Tags faces;
    for (Tag face : site.toolFaces) {
      faces.push_back(copies.at(face));
      // The copy is reversed, not the tool, whose own faces keep their sense for the next site or
      // attempt.
      if (site.reversed) editor_.ReverseFace(faces.back());
    }
    return {std::move(faces), std::move(copies)};
  }

  GraftOptions OptionsFor(const Site& site) const {
    // The callback refers to the patcher and the site, so the options must not outlive either. A
    // clash is reported in terms of the faces being patched, not the copies that stand in for
    // them.
    return {.onClash = [this, &site](GYX_clash_type type, const Tags& faces) {
      const GYX_clash_s clash{.type = type, .moving_faces = site.faces, .fixed_faces = faces};
      RequireRepairable({&clash, 1},
                        {.grow = options_.grow,
                         .callback = options_.clash_callback,
                         .repairDistant = options_.distant_clash == GYX_distant_clash_repair_c});
    }};
  }

  void RestorePaired(const Site& site, const CopyMap& copies) {
    for (const auto& [face, counterpart] : site.counterparts) {
      // Grafting may have used up a copy entirely; its face then has nothing to be restored from.
      if (!IsLive(copies.at(counterpart))) continue;
      ParkOf(site).Restore(editor_, face, copies.at(counterpart));
      editor_.Track(SLB_track_replace_c, {&counterpart, 1}, {&face, 1});
    }
    editor_.RebuildShells(site.body);
  }

  // A blend that was not made again, where its chain was, only ran on from another of the chain:
  // what named it is to name that one.
  void Finish() {
    // The chains of all sites are dealt with before any parked faces are finished, and measuring
    // and clearing up come after both.
    for (const Site& site : sites_) ParkOf(site).MergeIntoChains(editor_, site.chains);
    for (auto& [body, parked] : parks_) parked.Finish(editor_);
    for (const Site& site : sites_) {
      Remeasure(editor_, site.faces);
      DeleteLapsedItems(editor_, site.body);
    }
  }

  Editor& editor_;
  const std::vector<Site>& sites_;
  double tolerance_;
  const GYX_FACE_change_o_s& options_;
  std::map<Tag, ParkedFaces> parks_;  // By body.
};

}  // namespace

// There must be at least one patch, as the first site decides the order of the ways. The sites are
// surveyed once, before any attempt, and all attempts share the result.
void PatchFaces(Editor& editor, std::span<const FacePatch> patches, double tolerance,
                const GYX_FACE_change_o_s& options, const OtherChanges& changeOthers) {
  Tags kept;
  for (const auto& [face, patch] : patches) {
    UnpackConstructions(editor, BodyOf(face));
    kept.insert(kept.end(), patch->options.kept_faces.begin(), patch->options.kept_faces.end());
  }
  RequireAll(kept, SLB_CLASS_face);
  const std::vector<Site> sites = SitesOf(patches);
  Tags taken;
  for (const Site& site : sites) {
    taken.insert(taken.end(), site.faces.begin(), site.faces.end());
    taken.insert(taken.end(), site.blends.begin(), site.blends.end());
  }

  const auto attempt = [&](std::function<void(Patcher&)> way) -> Attempt {
    // Each attempt works through its own nested editor with a new patcher, so no parked faces
    // carry over from one that failed. A way that runs through but loses a kept face counts as
    // failed too. `way` is copied, since the attempt runs after this call has returned.
    return [&, way](Editor& nested) {
      Patcher patcher(nested, sites, tolerance, options);
      way(patcher);
      Require(std::ranges::all_of(kept, IsLive), GYX_ERROR_geometry_failed_c);
    };
  };
  const auto grafting = [&](GYX_heal heal) {
    return attempt([&, heal](Patcher& patcher) {
      patcher.TakeOff(heal);
      // The patched faces and their blends are off the body by now, so the other changes are told
      // to pass them over.
      changeOthers(taken);
      patcher.GraftTools();
    });
  };
  const auto afterTheOthers = [&](void (Patcher::*way)()) {
    return attempt([&, way](Patcher& patcher) {
      // Here the faces are still in place and nothing is passed over. The other changes may delete
      // some of them, so they are checked before the way relies on them.
      changeOthers({});
      RequireAll(taken, SLB_CLASS_face);
      (patcher.*way)();
    });
  };
  // Healing is left to the last attempt. If the first site has pairs, the first two change places
  // for every site: graft without healing, take surfaces, graft on to the tools, graft with
  // healing.
  std::vector attempts{afterTheOthers(&Patcher::TakeSurfaces), grafting(GYX_heal_no_c),
                       afterTheOthers(&Patcher::GraftOnToTools), grafting(GYX_heal_auto_c)};
  // A tool with pairs is a feature, and may have gone farther than surfaces can be followed.
  if (!sites.front().counterparts.empty()) std::swap(attempts[0], attempts[1]);
  FirstThatWorks(attempts);
}

}  // namespace gyx
