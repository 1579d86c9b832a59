/*
 * Joins a lump to its body by trying three methods in turn, each with a fresh Grafter, until one
 * comes through. A run strips the rim blends that are in the way, seats or sews all rims in one
 * draft and commits it, trims the sheet if there is one, and checks the result or has clashes
 * repaired. The seams recorded while joining tell the blending step which old edge each new one
 * takes its radius from. Blends are remade before the check or after it, depending on the method.
 */
#include "graft/graft.h"

#include <algorithm>
#include <set>

#include "blends/making.h"
#include "change/solver.h"
#include "corvane/geom/body_shape.h"
#include "draft/check.h"
#include "draft/clash_repair.h"
#include "draft/commit.h"
#include "draft/regions.h"
#include "graft/attempts.h"
#include "graft/sewing.h"

namespace gyx {
namespace {

// One way of joining, of those that are tried in turn.
struct Method {
  bool seats = true;
  bool crossesEdges = true;
};

// The first method seats rims and crosses edges. The second traces seated rims like any other. The
// last seats them again, but keeps each traced line on the surface of one host.
constexpr Method kMethods[] = {{}, {.seats = false}, {.crossesEdges = false}};

// The faces that hang together with the first ones, as far as `admits` lets them.
Tags Spread(Tags faces, const std::function<bool(Tag)>& admits) {
  std::set<Tag> seen;
  std::erase_if(faces, [&](Tag face) { return !admits(face) || !seen.insert(face).second; });
  // The list grows while it is walked, so this goes by index: an iterator would not survive the
  // push_back.
  for (std::size_t i = 0; i < faces.size(); ++i) {
    for (Tag next : NeighboursOf(faces[i])) {
      if (admits(next) && seen.insert(next).second) faces.push_back(next);
    }
  }
  return faces;
}

class Grafter {
 public:
  // The lump must have at least one face, since the first one tells the body.
  Grafter(Editor& editor, const Lump& lump, const GraftOptions& options, const Method& method,
          ParkedFaces parked)
      : editor_(editor),
        lump_(lump),
        options_(options),
        method_(method),
        parked_(std::move(parked)),
        body_(BodyOf(lump.faces.front())),
        own_(lump.faces.begin(), lump.faces.end()),
        faces_(lump.faces) {}

  ParkedFaces Run() {
    // Passing over seats makes a difference only where there are some.
    const auto isSeated = [&](const Rim& rim) { return SeatOf(rim, Hosts()).has_value(); };
    Require(method_.seats || std::ranges::any_of(RimsOf(faces_), isSeated),
            GYX_ERROR_geometry_failed_c);
    StripBlends();
    // Rims are taken only now, because deleting the blends moves the open border.
    const std::vector<Rim> rims = RimsOf(faces_);
    Join(rims);
    if (!options_.sheet.empty()) TrimSheet();
    // A blend that has to go through the repair with its rim is made before that.
    if (!method_.crossesEdges) Reblend(BlendCheck::kLeaveToCaller);
    MakeSound(/*isClosed=*/rims.empty());
    if (method_.crossesEdges) Reblend(BlendCheck::kRequireSound);
    for (const auto& [edge, note] : lump_.notes) {
      if (note.labelled && !parked_.Holds(note.blend)) Relabel(editor_, note.blend);
    }
    return std::move(parked_);
  }

 private:
  HostTest Hosts() const {
    return [this](Tag face) {
      return options_.sheet.empty() ? !own_.contains(face)
                                    : std::ranges::count(options_.sheet, face) > 0;
    };
  }

  std::optional<Tag> SeatFor(const Rim& rim) const {
    return method_.seats ? SeatOf(rim, Hosts()) : std::nullopt;
  }

  // Only a seated rim keeps its blends, and only if reblending is on. From the faces at the other
  // rims the spread goes through rim blends alone, so it stops at the lump's other faces.
  void StripBlends() {
    Tags unseated;
    for (const Rim& rim : RimsOf(faces_)) {
      if (options_.reblend && SeatFor(rim)) continue;
      for (Tag fin : rim) unseated.push_back(FaceOfFin(fin));
    }
    const Tags blends =
        Spread(unseated, [&](Tag face) { return std::ranges::count(lump_.rimBlends, face) > 0; });
    editor_.DeleteFaces(parked_.Park(editor_, blends));
    std::erase_if(faces_, [&](Tag face) { return parked_.Holds(face); });
  }

  // Noted edges vote by length: 30 of convex edge against 10 of concave leaves 20, so the rim is
  // convex. A tie, or a rim without notes, falls back on the lump as a whole.
  bool IsConvex(const Rim& rim) const {
    double balance = 0;
    for (Tag fin : rim) {
      const auto note = lump_.notes.find(GetFin(fin).edge);
      if (note == lump_.notes.end()) continue;
      balance += (note->second.convex ? 1 : -1) * RoughLength(ArcOfEdge(note->first));
    }
    return balance == 0 ? lump_.convex : balance > 0;
  }

  // ---- Joining ----

  void JoinRim(Draft& draft, const Rim& rim, Ids& hosts) {
    if (const std::optional<Tag> host = SeatFor(rim)) {
      Seat(draft, rim, *host);
      hosts.push_back(*host);
      for (Tag fin : rim) seams_.emplace_back(GetFin(fin).edge, GetFin(fin).edge);
      return;
    }
    const Landing landing = TraceLanding(rim, Hosts(), {IsConvex(rim), method_.crossesEdges});
    const Ids edges = Sew(draft, rim, landing);
    for (std::size_t i = 0; i < edges.size(); ++i) {
      hosts.push_back(landing[i].host);
      seams_.emplace_back(edges[i], landing[i].oldEdge);
    }
  }

  void Join(const std::vector<Rim>& rims) {
    Draft draft(body_);
    Ids hosts;
    for (const Rim& rim : rims) JoinRim(draft, rim, hosts);
    const Solution solution = Solve(draft);
    Require(solution.IsSound(), GYX_ERROR_geometry_failed_c);
    Apply(solution, {}, draft);

    SortByIdentifier(hosts);
    hosts.erase(std::ranges::unique(hosts).begin(), hosts.end());
    // Walks a copy, because the faces that PartFace answers are appended to the list within the
    // loop.
    for (Id host : Ids(hosts)) {
      Require(!draft.Face(host).lineage.dead, GYX_ERROR_geometry_failed_c);
      // The loops of a rim that has overrun its host's edges bound no regions yet.
      if (method_.crossesEdges) std::ranges::copy(PartFace(draft, host), std::back_inserter(hosts));
    }

    const std::map<Id, Tag> made = Commit(draft, editor_);
    const auto tagOf = [&](Id id) { return IsInModel(id) ? id : made.at(id); };
    for (auto& [edge, oldEdge] : seams_) edge = tagOf(edge);
    std::ranges::transform(hosts, std::back_inserter(hosts_), tagOf);
  }

  // What is left of the sheet outside the rims still has its border.
  void TrimSheet() {
    Tags sheet = options_.sheet, bordering;
    sheet.insert(sheet.end(), hosts_.begin(), hosts_.end());
    std::erase_if(sheet, std::not_fn(IsLive));
    for (const Rim& rim : RimsOf(sheet)) bordering.push_back(FaceOfFin(rim.front()));
    // The test never answers no. The attempt fails once the spread reaches a face that is not of
    // the sheet, so nothing else can be deleted along with it.
    const Tags outside = Spread(bordering, [&](Tag face) {
      Require(std::ranges::count(sheet, face) > 0, GYX_ERROR_geometry_failed_c);
      return true;
    });
    editor_.DeleteFaces(outside);
    hosts_ = std::move(sheet);
    std::erase_if(hosts_, std::not_fn(IsLive));
  }

  // ---- Checking ----

  void Report(const std::vector<SLB_check_fault_s>& faults) const {
    Tags faces;
    for (const SLB_check_fault_s& fault : faults) {
      for (Tag entity : {fault.entity, fault.other}) {
        if (IsA(entity, SLB_CLASS_face)) faces.push_back(entity);
        if (IsA(entity, SLB_CLASS_edge))
          std::ranges::copy(FacesOf(entity), std::back_inserter(faces));
      }
    }
    SortByIdentifier(faces);
    faces.erase(std::ranges::unique(faces).begin(), faces.end());
    // Without a sheet the lump's own faces are dropped and the others reported; with one it is the
    // other way round.
    std::erase_if(faces, [&](Tag face) { return own_.contains(face) == options_.sheet.empty(); });
    const bool isDistant = faults.front().state == SLB_check_faces_clash_c;
    options_.onClash(isDistant ? GYX_clash_distant_c : GYX_clash_local_c, faces);
  }

  // A lump without a rim may lie wholly within the body or beside it, and clash with nothing.
  void MakeSound(bool isClosed) {
    Tags faces = faces_;
    faces.insert(faces.end(), hosts_.begin(), hosts_.end());
    const std::vector<SLB_check_fault_s> faults = CheckFaces(faces);
    if (faults.empty() && !isClosed) {
      editor_.RebuildShells(body_);
      if (BodyTypeOf(body_) == SLB_BODY_type_solid_c) RequireSoundShells(body_);
      return;
    }
    if (!faults.empty()) {
      const SLB_check_state state = faults.front().state;
      const bool isInLoops =
          state == SLB_check_loops_cross_c || state == SLB_check_loops_inconsistent_c;
      // The first fault decides. Crossing loops are let through only where the line was kept from
      // crossing edges, as Join has not parted the hosts then; with the other methods they end the
      // attempt.
      Require(state == SLB_check_faces_clash_c || (isInLoops && !method_.crossesEdges),
              GYX_ERROR_geometry_failed_c);
      // A face of the lump that has turned round would count on the wrong side.
      Require(CheckFaces(faces_, {.max_faults = 1, .face_clashes = false}).empty(),
              GYX_ERROR_geometry_failed_c);
      if (options_.onClash) Report(faults);
    }
    RepairClashes(editor_, body_, /*mergeFaces=*/true);
  }

  void Reblend(BlendCheck check) {
    if (!options_.reblend) return;
    // Made here and not earlier, so that it knows the splits and merges of the repair, if that has
    // run. A seam cut in two gives two edges, both with the radius of the old one.
    const Descent descent(editor_);
    std::vector<EdgeToBlend> edges;
    for (const auto& [seam, oldEdge] : seams_) {
      const auto note = lump_.notes.find(oldEdge);
      if (note == lump_.notes.end() || note->second.radius == 0) continue;
      for (Tag edge : descent.Of(seam)) {
        edges.push_back({edge, note->second.radius, note->second.blend});
      }
    }
    // The new blends join the lump's faces, so that a check by MakeSound afterwards covers them
    // too.
    std::ranges::copy(RemakeBlends(editor_, edges, parked_, check), std::back_inserter(faces_));
    if (!edges.empty() && check == BlendCheck::kRequireSound) editor_.RebuildShells(body_);
  }

  Editor& editor_;
  const Lump& lump_;
  const GraftOptions& options_;
  Method method_;
  ParkedFaces parked_;
  Tag body_;
  std::set<Tag> own_;
  Tags faces_;  // The lump's, without the blends that were stripped.
  Tags hosts_;
  std::vector<std::pair<Id, Tag>> seams_;  // Each joining edge, and the edge of the rim like it.
};

}  // namespace

void Graft(const Lump& lump, const GraftOptions& options, ParkedFaces& parked) {
  std::vector<Attempt> attempts;
  for (const Method& method : kMethods) {
    // Each attempt works on a copy of the parked faces and writes it back only when Run has
    // returned. Undoing an attempt restores the model but not this, so a failed one must not have
    // touched it.
    attempts.push_back(
        [&](Editor& editor) { parked = Grafter(editor, lump, options, method, parked).Run(); });
  }
  FirstThatWorks(attempts);
}

}  // namespace gyx
