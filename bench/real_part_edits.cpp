// Edits every face of every STEP file in a folder, in several small ways, and counts how the edits
// end. Clashes are not repaired. An edit may be refused, but must never leave a body that fails the
// check.
//
//   real_part_edits FOLDER [-v]
//
// Each part lies where its file puts it, read in metres; a mechanical part of less than a metre,
// as these are, lies far inside the kernel's model space.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string_view>

#include "corvane/convert.h"
#include "corvane/geom/body_shape.h"
#include "corvane/partition.h"
#include "corvane/step.h"
#include "corvane/transform.h"
#include "gyx/face_change.h"
#include "gyx/modelling.h"
#include "support/solids.h"

namespace {

using namespace corvane;

constexpr double kSmoothAngle = 1e-6;

// Joins the faces of the chains into one flat list, which is enough for the caller's membership
// tests and appends.
Tags BlendsOn(SLB_tags faces) {
  GYX_FACE_identify_blends_r_s found;
  MustSucceed(GYX_FACE_identify_blends(faces, GYX_identify_dependent_c, {}, &found));
  Tags blends;
  for (const GYX_blend_chain_s& chain : found.chains) {
    blends.insert(blends.end(), chain.faces.begin(), chain.faces.end());
  }
  return blends;
}

// As an application would: the face goes with those that continue it smoothly, unless they are
// blends on it, which are remade.
GYX_error ChangeWithFollowers(Tag face, const GYX_FACE_change_s& change) {
  Tags faces{face};
  // Walks by index because the list grows as it is walked: followers of followers are reached too,
  // and push_back may move the storage. The blends are asked for again at each turn, since added
  // faces may bring their own.
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const Tags blends = BlendsOn(faces);
    for (Tag edge : EdgesOf(faces[i])) {
      const Tag other = OtherFace(edge, faces[i]);
      // The null test comes first, so an edge with no other face is never measured for smoothness.
      // Skipping faces already listed is what ends the walk.
      if (other && !std::ranges::count(faces, other) && !std::ranges::count(blends, other) &&
          IsSmooth(*SidesOfEdge(edge), kSmoothAngle)) {
        faces.push_back(other);
      }
    }
  }
  // Runs parallel to faces, each entry picking from changes below: 0 is the caller's change, 1
  // remakes a blend. A face with one follower and two blends gives 0, 0, 1, 1.
  std::vector<int> indices(faces.size(), 0);
  for (Tag blend : BlendsOn(faces)) {
    faces.push_back(blend);
    indices.push_back(1);
  }
  const std::array<GYX_FACE_change_s, 2> changes{change, {GYX_FACE_change_blend_s{}}};
  return GYX_FACE_change(faces, indices, changes, 1e-6, {.grow = GYX_grow_no_c}, nullptr);
}

GYX_error Transforming(Tag face, const Transform& transform) {
  Tag tag = SLB_null_tag;
  MustSucceed(SLB_TRANSF_create(ToRecord(transform), &tag));
  return ChangeWithFollowers(face, {GYX_FACE_change_transf_s{{tag}}});
}

GYX_error Offsetting(Tag face, double distance) {
  return ChangeWithFollowers(face, {GYX_FACE_change_offset_s{{distance}}});
}

struct Edit {
  const char* name;
  GYX_error (*make)(Tag face);
};

// Of unit length (0.2304 + 0.36 + 0.4096 = 1), so a multiple of it moves a face by just that
// distance.
constexpr Vec3 kOblique{0.48, 0.6, 0.64};

// Lengths are in metres, so 5e-5 is 0.05 mm. A row's position is also its index in the tallies.
constexpr Edit kEdits[] = {
    {"out 0.05 mm", [](Tag face) { return Offsetting(face, 5e-5); }},
    {"in 0.05 mm", [](Tag face) { return Offsetting(face, -5e-5); }},
    {"move 0.05 mm",
     [](Tag face) { return Transforming(face, Transform::Translation(5e-5 * kOblique)); }},
    {"turn 0.1 deg",
     [](Tag face) {
       // Pi / 1800 radians is a tenth of a degree. The pivot is the centre of the picked face's
       // own bounds, so the face turns roughly in place.
       return Transforming(
           face, Transform::Rotation(BoundsOfTopology(face).Centre(), kOblique, kPi / 1800));
     }},
    {"out 2 mm", [](Tag face) { return Offsetting(face, 2e-3); }},
    {"in 2 mm", [](Tag face) { return Offsetting(face, -2e-3); }},
    {"delete",
     [](Tag face) {
       // Takes the picked face alone, without followers or blends.
       return GYX_FACE_delete({&face, 1}, {}, nullptr);
     }},
};

struct Tally {
  std::map<GYX_error, int> outcomes;
  // These are also counted in outcomes, under the code for no error.
  int invalid = 0;
  std::vector<double> milliseconds;
};

// Tallies need an entry for each row of kEdits, in the same order.
void EditEveryFace(Tag body, const std::string& name, bool verbose, std::span<Tally> tallies) {
  Tag mark = SLB_null_tag;
  // One mark serves all the edits: each starts from the body as it came in, so the face tags
  // listed below stay good throughout.
  MustSucceed(SLB_PARTITION_make_pmark(PartitionOf(body), &mark));
  for (Tag face : FacesOf(body)) {
    for (std::size_t i = 0; i < std::size(kEdits); ++i) {
      const auto start = std::chrono::steady_clock::now();
      const GYX_error error = kEdits[i].make(face);
      // Read before the check, so the time covers the edit and its search for followers, but not
      // the validation.
      const std::chrono::duration<double, std::milli> time =
          std::chrono::steady_clock::now() - start;
      // Has to precede the rollback, which would put the sound original back. A refused edit is
      // not checked.
      const bool invalid = error == GYX_ERROR_none_c && !CheckBody(body).empty();
      MustSucceed(SLB_PMARK_goto_2(mark));
      ++tallies[i].outcomes[error];
      tallies[i].invalid += invalid;
      tallies[i].milliseconds.push_back(time.count());
      if (invalid || verbose) {
        // The face is named only after the rollback, as the edit may have deleted it.
        std::printf("%s face %d, %s: %s %d, %.1f ms\n", name.c_str(), IdentifierOf(face),
                    kEdits[i].name, invalid ? "INVALID" : "code", error, time.count());
      }
    }
  }
}

}  // namespace

int main(int count, char** arguments) {
  if (count < 2) {
    std::puts("usage: real_part_edits FOLDER [-v]");
    return 2;
  }
  const bool verbose = count > 2 && arguments[2] == std::string_view("-v");
  std::array<Tally, std::size(kEdits)> tallies;
  for (const std::filesystem::path& file : StepFilesIn(arguments[1])) {
    // Made anew for each file; the tallies can outlive it because they hold no tags.
    const KernelSession session;
    const std::string name = StepFileName(file, arguments[1]);
    for (Tag body : ReadStep(file).bodies) EditEveryFace(body, name, verbose, tallies);
  }

  int invalid = 0;
  for (std::size_t i = 0; i < tallies.size(); ++i) {
    Tally& tally = tallies[i];
    // With no samples, the median and the worst below would read past an empty list.
    if (tally.milliseconds.empty()) continue;
    // Sorting puts the worst last and the median in the middle; of four times, index 2 takes the
    // upper of the middle two.
    std::ranges::sort(tally.milliseconds);
    std::printf("%-13s median %.2f ms, worst %.0f ms, invalid %d; by code:", kEdits[i].name,
                tally.milliseconds[tally.milliseconds.size() / 2], tally.milliseconds.back(),
                tally.invalid);
    for (const auto& [error, times] : tally.outcomes) std::printf("  %d x %d", error, times);
    std::puts("");
    invalid += tally.invalid;
  }
  // Refusals show only in the printed codes; a single invalid body makes the exit code 1.
  return invalid == 0 ? 0 : 1;
}
