#include "draft/check.h"

#include <algorithm>
#include <map>
#include <set>

#include "corvane/geom/body_shape.h"
#include "corvane/geom/intersect.h"

namespace gyx {
namespace {

constexpr double kBoxMargin = 10 * kLinearTolerance;
constexpr std::size_t kManyLoops = 8;

// A face of the draft that is no longer as it is in the model.
struct ChangedFace {
  Id id = kNone;
  bool moved = false;  // It is new, or has a new surface.
  Fins fins;           // Those of its changed edges.
  Box3 swept;          // Holds all that it has gained and lost.
  std::optional<TrimmedFace> shape;
  bool abridged = false;  // The shape lacks the holes that the change has not come near.
};

// A piece of such a surface reaches no farther than its boundary does, but for the tip of a cone
// that it holds: once a face that lay round a cone's side has lost the edge between it and its tip,
// it reaches up to the tip.
bool IsRuled(const Surface& surface) { return surface.Kind() <= SurfaceKind::kCone; }

bool ReachesOnlyToItsBoundary(const TrimmedFace& shape) {
  const Cone* cone = shape.GetSurface().As<Cone>();
  return IsRuled(shape.GetSurface()) && !(cone && shape.Locate(cone->Apex()));
}

// Of a face in the model.
bool HeldItsTip(Tag face) {
  return SurfaceOf(face).As<Cone>() && !ReachesOnlyToItsBoundary(ShapeOfFace(face));
}

// The space through which an edge has passed.
Box3 SweptBy(const Draft& draft, Id id) {
  const DraftEdge& edge = draft.Edge(id);
  if (!IsInModel(id)) return edge.lineage.dead ? Box3{} : edge.arc.Bounds();
  const Arc old = ArcOfEdge(id);
  if (edge.lineage.dead) return old.Bounds();
  const Tags faces = FacesOf(id);
  const bool slides = old.curve.As<Line>() && old.curve == edge.arc.curve &&
                      faces == Tags{edge.Left(), edge.Right()};
  if (!slides) {
    Box3 box = old.Bounds();
    box.Add(edge.arc.Bounds());
    return box;
  }
  Box3 box;
  for (double end : {0.0, 1.0}) {
    if (AreCoincident(old.At(end), edge.arc.At(end))) continue;
    box.Add(old.At(end));
    box.Add(edge.arc.At(end));
  }
  return box;
}

class Checker {
 public:
  Checker(const Draft& draft, const CheckOptions& options) : draft_(draft), options_(options) {}

  Verdict Run() {
    Gather();
    for (ChangedFace& face : faces_) {
      CheckLoops(face);
      if (verdict_.broken) return {.broken = true};
    }
    if (!verdict_.clashes.empty()) return verdict_;
    if (options_.distantClashes) FindDistantClashes();
    verdict_.shellsInDoubt = AreShellsInDoubt();
    return verdict_;
  }

 private:
  // ---- What has changed ----

  ChangedFace& Entry(Id id) {
    const auto [found, isNew] = indices_.try_emplace(id, faces_.size());
    if (isNew) faces_.push_back({.id = id});
    return faces_[found->second];
  }

  bool IsDead(Id face) const { return dead_.contains(face); }

  void Gather() {
    for (Id id : draft_.ChangedFaces()) {
      const DraftFace& face = draft_.Face(id);
      if (face.lineage.dead) {
        dead_.insert(id);
      } else {
        Entry(id).moved = HasMoved(draft_, id);
      }
    }
    for (Id id : draft_.ChangedEdges()) {
      const DraftEdge& edge = draft_.Edge(id);
      const Box3 swept = SweptBy(draft_, id);
      swept_.Add(swept);
      for (bool positive : {true, false}) {
        const Id face = draft_.FaceOf({id, positive});
        if (face == kOutside || IsDead(face)) continue;
        ChangedFace& entry = Entry(face);
        entry.swept.Add(swept);
        if (!edge.lineage.dead) entry.fins.push_back({id, positive});
      }
    }
    for (ChangedFace& face : faces_) {
      face.abridged =
          !face.moved && SurfaceOf(face.id).As<Plane>() && LoopsOf(face.id).size() > kManyLoops;
      face.shape = face.abridged ? AbridgedShape(face) : draft_.Shape(face.id);
      if (face.moved || !ReachesOnlyToItsBoundary(*face.shape)) {
        face.swept.Add(face.shape->Bounds());
        if (IsInModel(face.id) && !IsRuled(SurfaceOf(face.id))) {
          swept_.Add(BoundsOfTopology(face.id));
        }
      }
      // A cone that held its tip may have lost it, which no changed edge passes near.
      if (IsInModel(face.id) && HeldItsTip(face.id)) swept_.Add(BoundsOfTopology(face.id));
      swept_.Add(face.swept);
      face.swept = face.swept.Inflated(kBoxMargin);
    }
  }

  // Of a flat face that stays: the loops that have changed, those near them, and the outer one.
  TrimmedFace AbridgedShape(const ChangedFace& face) const {
    const TrimmedFace old = ShapeOfFace(face.id);
    Box3 margin = old.Bounds();
    const Vec3 size = margin.Size();
    const int longest = size.x >= std::max(size.y, size.z) ? 0 : size.y >= size.z ? 1 : 2;
    margin.high[longest] = margin.low[longest];

    Fins seeds = face.fins;
    for (const Box3& box : {face.swept, margin}) {
      for (const TrimIndex& index : old.TrimsNear(box.Inflated(kBoxMargin))) {
        const Trim& trim = old.TrimAt(index);
        seeds.push_back({trim.edge, trim.forward == GetEdge(trim.edge).sense});
      }
    }
    std::vector<TrimLoop> loops;
    std::set<Fin> traced;
    for (Fin seed : seeds) {
      if (traced.contains(seed) || draft_.Edge(seed.edge).lineage.dead ||
          draft_.FaceOf(seed) != face.id)
        continue;
      const Fins loop = draft_.LoopThrough(seed);
      traced.insert(loop.begin(), loop.end());
      loops.push_back(draft_.ShapeOfLoop(loop));
    }
    return {old.GetSurface(), old.Sense(), std::move(loops), face.id};
  }

  // What seems to clash with an abridged face may only pass through one of its holes.
  bool Unabridge(Id id) {
    const auto found = indices_.find(id);
    if (found == indices_.end() || !std::exchange(faces_[found->second].abridged, false))
      return false;
    faces_[found->second].shape = draft_.Shape(id);
    return true;
  }

  TrimmedFace ShapeOf(Id id) const {
    const auto found = indices_.find(id);
    return found == indices_.end() ? ShapeOfFace(id) : *faces_[found->second].shape;
  }

  // ---- Within one face ----

  void CheckLoops(const ChangedFace& face) {
    Ids edges;
    for (Fin fin : face.fins) edges.push_back(fin.edge);
    std::ranges::sort(edges);
    Clash clash{.host = face.id};
    const std::vector<FaceFault> faults = CheckFace(*face.shape, edges);
    for (const FaceFault& fault : faults) {
      clash.position = fault.position;
      if (fault.kind == FaceFault::kLoopsCross) {
        AddFacesAcross(fault.first, clash);
        AddFacesAcross(fault.second, clash);
      } else if (fault.kind == FaceFault::kLoopsInconsistent) {
        for (const TrimLoop& loop : face.shape->Loops()) {
          if (loop.id != fault.first) continue;
          for (const Trim& trim : loop.trims) AddFacesAcross(trim.edge, clash);
        }
      } else {
        verdict_.broken = true;
      }
    }
    if (!faults.empty()) verdict_.clashes.push_back(std::move(clash));
  }

  void AddFacesAcross(Id edge, Clash& clash) const {
    for (const DraftEdge::Side& side : draft_.Edge(edge).sides) {
      if (side.face == kOutside || side.face == clash.host) continue;
      if (!std::ranges::count(clash.faces, side.face)) clash.faces.push_back(side.face);
    }
  }

  // ---- Between faces ----

  // Whether the faces share a ring that is all their surfaces have in common.
  bool MeetOnlyInRing(const ChangedFace& a, const ChangedFace& b) const {
    if (a.fins.size() > b.fins.size()) return MeetOnlyInRing(b, a);
    const auto isSharedRing = [&](Fin fin) {
      return draft_.FaceOf(fin.Mate()) == b.id && draft_.Edge(fin.edge).IsRing();
    };
    if (std::ranges::none_of(a.fins, isSharedRing)) return false;
    const auto meeting = IntersectInClosedForm(a.shape->GetSurface(), b.shape->GetSurface());
    return meeting && meeting->branches.size() == 1 && meeting->points.empty();
  }

  void CheckPair(Id a, Id b) {
    const std::optional<Vec3> position = FindClash(ShapeOf(a), ShapeOf(b));
    if (!position) return;
    if (Unabridge(a) || Unabridge(b)) return CheckPair(a, b);
    verdict_.clashes.push_back({GYX_clash_distant_c, kNone, {a, b}, *position});
  }

  // A new clash must involve something that one of its two faces has gained.
  void FindDistantClashes() {
    std::vector<Box3> boxes;
    for (const ChangedFace& face : faces_) boxes.push_back(face.shape->Bounds());
    const BoxTree tree(boxes);
    for (int i = 0; i < std::ssize(faces_); ++i) {
      const ChangedFace& face = faces_[i];
      if (face.swept.IsEmpty()) continue;
      for (int j : tree.Overlapping(face.swept)) {
        const ChangedFace& other = faces_[j];
        const bool done = j <= i && other.swept.Overlaps(boxes[i]);
        if (!done && !MeetOnlyInRing(face, other)) CheckPair(face.id, other.id);
      }
      for (Tag other : FacesNear(draft_.Body(), face.swept)) {
        if (!indices_.contains(other) && !IsDead(other)) CheckPair(face.id, other);
      }
    }
  }

  // ---- Shells ----

  // Outside the space that the change has swept, inside and outside are as they were. One face that
  // has stayed, and reaches out there, therefore shows that its shell has not turned inside out.
  bool AreShellsInDoubt() const {
    if (BodyTypeOf(draft_.Body()) != SLB_BODY_type_solid_c) return false;
    constexpr int kRegionsOfOneShell = 2;
    if (draft_.ShellsChanged() ||
        CountMembers(draft_.Body(), SLB_CLASS_region) > kRegionsOfOneShell) {
      return true;
    }
    const Box3 swept = swept_.Inflated(kBoxMargin);
    const auto reachesOut = [&](const Box3& box) {
      return !swept.Contains(box.low) || !swept.Contains(box.high);
    };
    for (const ChangedFace& face : faces_) {
      if (!face.moved && reachesOut(face.shape->Bounds())) return false;
    }
    return std::ranges::none_of(FacesOf(draft_.Body()), [&](Tag face) {
      return !indices_.contains(face) && !IsDead(face) && reachesOut(BoundsOfTopology(face));
    });
  }

  const Draft& draft_;
  CheckOptions options_;
  std::vector<ChangedFace> faces_;
  std::unordered_map<Id, std::size_t> indices_;
  std::set<Id> dead_;
  Box3 swept_;
  Verdict verdict_;
};

}  // namespace

Verdict Check(const Draft& draft, const CheckOptions& options) {
  return Checker(draft, options).Run();
}

void RequireSoundShells(Tag body, const std::optional<Vec3>& apex) {
  Require(CountMembers(body, SLB_CLASS_face) > 0 &&
              (apex ? VolumeOfBody(body, *apex) : VolumeOfBody(body)) > 0,
          GYX_ERROR_body_negated_c);
  if (CountMembers(body, SLB_CLASS_region) > 2) {
    Require(CheckBody(body, {.max_faults = 1, .face_clashes = false}).empty(),
            GYX_ERROR_face_clash_c);
  }
}

}  // namespace gyx
