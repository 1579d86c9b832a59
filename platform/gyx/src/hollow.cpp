// Hollowing: the body is offset outwards, a copy of it inwards, and the copy is put inside out into
// the body. A pierced face stays where it is in both, so the two cancel where they overlap and
// leave the rim of the wall.

#include <algorithm>
#include <set>

#include "change/face_change.h"
#include "corvane/geom/body_shape.h"
#include "draft/clash_repair.h"
#include "draft/commit.h"
#include "draft/regions.h"
#include "graft/attempts.h"
#include "gyx/modelling.h"
#include "stored/relations.h"
#include "stored/upkeep.h"

namespace gyx {
namespace {

// How far the wall reaches from one face.
struct Wall {
  double outward = 0;
  double inward = 0;
  bool solid = false;  // There is no cavity behind the face.

  double Thickness() const { return outward + inward; }
  // A pierced face is reset to this state, but a face whose two distances are both set to 0 is
  // open as well.
  bool IsOpen() const { return !solid && Thickness() == 0; }
};

using Walls = std::map<Tag, Wall>;
using Distances = std::map<Tag, double>;

double ReadDistance(double distance) {
  Require(std::isfinite(distance) && distance >= 0, GYX_ERROR_bad_value_c);
  // Rounded to exactly 0, so that later tests can compare with 0.
  return distance > kLinearTolerance ? distance : 0;
}

// Later options override earlier ones: the usual distances, then those per face, then the choice
// of solid faces, then piercing, which clears all three fields. With 1 outwards and 2 inwards as
// usual, a face given 0 inwards has a thickness of 1.
Walls ReadWalls(Tag body, const Wall& usual, const GYX_BODY_hollow_o_s& options) {
  RequireToken(options.local, GYX_hollow_local_add_c, GYX_hollow_local_none_c);
  Require(usual.Thickness() > 0, GYX_ERROR_bad_value_c);
  Walls walls;
  for (Tag face : FacesOf(body)) walls[face] = usual;
  const auto wallOf = [&](Tag face) -> Wall& {
    RequireA(face, SLB_CLASS_face);
    Require(BodyOf(face) == body, GYX_ERROR_wrong_body_c);
    return walls[face];
  };
  for (const auto& [face, distance] : options.offsets_out)
    wallOf(face).outward = ReadDistance(distance);
  for (const auto& [face, distance] : options.offsets_in)
    wallOf(face).inward = ReadDistance(distance);
  if (options.local != GYX_hollow_local_none_c) {
    const bool adds = options.local == GYX_hollow_local_add_c;
    // With GYX_hollow_local_add_c the listed faces are the ones with a cavity: two listed out of
    // six leave four solid. Otherwise the two listed are the solid ones.
    for (auto& [face, wall] : walls) wall.solid = adds;
    for (Tag face : options.local_faces) wallOf(face).solid = !adds;
  }
  RequireNoRepeats(options.pierce_faces);
  for (Tag face : options.pierce_faces) wallOf(face) = {};
  const auto isWalled = [](const auto& entry) {
    return !entry.second.solid && !entry.second.IsOpen();
  };
  // If each face is solid or open, there is no wall to make.
  Require(std::ranges::any_of(walls, isWalled), GYX_ERROR_body_negated_c);
  return walls;
}

class Hollower {
 public:
  Hollower(Editor& editor, Tag body, Walls walls, const Wall& usual, double tolerance,
           const GYX_BODY_hollow_o_s& options)
      : editor_(editor),
        body_(body),
        walls_(std::move(walls)),
        usual_(usual),
        tolerance_(tolerance),
        options_(options) {}

  void Run() {
    // The copy must be taken before the body is offset, as both distances are measured from the
    // original faces.
    const Tag core = MakeCore();
    Distances outwards;
    // A solid face is not offset, even if it was given an outward distance.
    for (const auto& [face, wall] : walls_) outwards[face] = wall.solid ? 0 : wall.outward;
    Offset(outwards);

    // The core's faces look out of the core; as walls of a cavity they must look into it.
    for (Tag face : FacesOf(core)) editor_.ReverseFace(face);
    editor_.AbsorbBody(body_, core);
    // The second way is taken when the first fails, as when an opening was split or the body check
    // finds a fault.
    FirstThatWorks({[&](Editor& editor) { OpenByLoops(editor); },
                    [&](Editor& editor) { RepairClashes(editor, body_, /*mergeFaces=*/false); }});
    StoreWalls();
    DeleteLapsedItems(editor_, body_);
  }

 private:
  // The solid that the cavity would hold.
  Tag MakeCore() {
    const Tag core = editor_.MakeBody(SLB_BODY_type_solid_c, PartitionOf(body_));
    copies_ = editor_.CopyToBody(FacesOf(body_), core, CopyWith::kShapeOnly);
    editor_.RebuildShells(core);
    Tags solid;
    Distances inwards;
    for (const auto& [face, wall] : walls_) {
      const Tag copy = copies_.at(face);
      originals_[copy] = face;
      inwards[copy] = -wall.inward;
      if (wall.solid) solid.push_back(copy);
    }
    Delete(solid);
    // The faces that have closed the wound.
    for (Tag face : FacesOf(core)) inwards.try_emplace(face, -usual_.inward);
    // Entries for the deleted copies are still in the map; Offset passes over them because they
    // are no longer live.
    Offset(inwards);
    return core;
  }

  static void Delete(const Tags& faces) {
    if (faces.empty()) return;
    FirstThatWorks({
        [&](Editor&) {
          ThrowIfError(GYX_FACE_delete(faces, {.include_dependent_blends = false}, nullptr));
        },
        [&](Editor&) { ThrowIfError(GYX_FACE_delete(faces, {}, nullptr)); },
    });
  }

  // The faces whose radius the offset uses up, with those that only they held, as a pin's end.
  static Tags Vanishing(const Distances& distances) {
    std::set<Tag> gone;
    for (const auto& [face, distance] : distances) {
      if (!IsLive(face) || distance == 0) continue;
      // The distance runs along the face's normal and the surface's offset along its own, so the
      // sign turns when the sense is false. A cylinder of radius 2 with a true sense and a
      // distance of -2.5 would need a radius of -0.5, so no surface comes back.
      if (!SurfaceOf(face).Offset(GetFace(face).sense ? distance : -distance)) gone.insert(face);
    }
    Tags faces(gone.begin(), gone.end());
    for (const auto& [face, distance] : distances) {
      // A face follows if it has one loop and its one neighbour vanishes, even if its own distance
      // is 0. This loop does not extend gone, so the effect does not spread further.
      if (gone.empty() || !IsLive(face) || gone.contains(face) || LoopsOf(face).size() != 1)
        continue;
      const Tags neighbours = NeighboursOf(face);
      if (neighbours.size() == 1 && gone.contains(neighbours.front())) faces.push_back(face);
    }
    SortByIdentifier(faces);
    return faces;
  }

  // The caller knows only the faces of its own body.
  GYX_clash_answer ReportClash(GYX_clash_s clash) const {
    for (GYX_tag_list* faces : {&clash.moving_faces, &clash.fixed_faces, &clash.host_faces}) {
      for (Tag& face : *faces) face = originals_.contains(face) ? originals_.at(face) : face;
      // Faces made during the hollowing, such as those that closed a wound, mean nothing to the
      // caller and drop out. The clash was passed by value, so these edits stay in this method and
      // the callback.
      std::erase_if(*faces, [&](Tag face) { return !walls_.contains(face); });
    }
    return options_.clash_callback(clash);
  }

  void Offset(const Distances& distances) {
    Delete(Vanishing(distances));
    Tags faces;
    for (const auto& [face, distance] : distances) {
      if (IsLive(face) && distance != 0) faces.push_back(face);
    }
    if (faces.empty()) return;
    SortByIdentifier(faces);
    std::vector<int> indices;
    std::vector<GYX_FACE_change_s> changes;
    for (Tag face : faces) {
      indices.push_back(static_cast<int>(changes.size()));
      changes.push_back(
          {GYX_FACE_change_offset_s{{distances.at(face)}, {.step = GYX_offset_step_yes_c}}});
    }
    GYX_FACE_change_o_s options{
        .merge_faces = false, .grow = options_.grow, .distant_clash = GYX_distant_clash_repair_c};
    if (options_.clash_callback)
      options.clash_callback = std::bind_front(&Hollower::ReportClash, this);
    ChangeFaces(editor_, faces, indices, changes, tolerance_, options);
  }

  // The plain case, in which the inner face of each opening lies within the outer.
  void OpenByLoops(Editor& editor) const {
    const Descent descent(editor_);
    Draft draft(body_);
    for (const auto& [face, wall] : walls_) {
      if (!wall.IsOpen()) continue;
      // An opening that was split or replaced by the offset is beyond this method; the error
      // passes the work to RepairClashes.
      Require(descent.Of(face) == Tags{face}, GYX_ERROR_face_clash_c);
      for (Tag inner : descent.Of(copies_.at(face))) {
        // The loops of the inner opening become loops of the outer face, which is then the rim of
        // the wall between them.
        for (Fin fin : draft.FinsOfFace(inner)) draft.SetFace(fin, face);
        draft.KillFace(inner);
      }
      PartFace(draft, face);
    }
    draft.NoteShellsChanged();
    Commit(draft, editor);
    // Nothing above tests whether the inner loops lie within the outer face, so a misfit has to
    // show up here and lead on to RepairClashes.
    Require(CheckBody(body_, {.max_faults = 1}).empty(), GYX_ERROR_face_clash_c);
  }

  void StoreWalls() {
    const Descent descent(editor_);
    Tags outer;
    for (const auto& [face, wall] : walls_) {
      if (!wall.solid && !wall.IsOpen()) outer.push_back(face);
    }
    Remeasure(editor_, outer);
    for (Tag face : outer) {
      const GYX_offset_reln_s relation{descent.Of(face), descent.Of(copies_.at(face)),
                                       walls_.at(face).Thickness()};
      // Either side may have vanished in the offset, which leaves no pair to relate. For 1
      // outwards and 2 inwards the distance of the pair is 3.
      if (relation.first_faces.empty() || relation.second_faces.empty()) continue;
      StoreOffset(editor_, relation, GYX_offset_opposed_c);
    }
  }

  Editor& editor_;
  Tag body_;
  Walls walls_;
  Wall usual_;
  double tolerance_;
  // A reference, so the options must outlive the Hollower; GYX_BODY_hollow makes and runs it
  // within one expression.
  const GYX_BODY_hollow_o_s& options_;
  CopyMap copies_;
  std::map<Tag, Tag> originals_;  // Of the core's faces.
};

}  // namespace
}  // namespace gyx

using namespace gyx;

GYX_error GYX_BODY_hollow(SLB_tag body, double outward, double inward, double tolerance,
                          const GYX_BODY_hollow_o_s& options, GYX_ENTITY_track_r_s* tracking) {
  return Change(body, [&](Editor& editor) {
    RequireA(body, SLB_CLASS_body);
    Require(BodyTypeOf(body) == SLB_BODY_type_solid_c, GYX_ERROR_wrong_body_type_c);
    // Comes before ReadWalls, which lists the body's faces.
    UnpackConstructions(editor, body);
    const Wall usual{ReadDistance(outward), ReadDistance(inward)};
    Hollower(editor, body, ReadWalls(body, usual, options), usual, tolerance, options).Run();
    HandOutTracking(NetRecords(editor.TrackRecords()), tracking);
  });
}
