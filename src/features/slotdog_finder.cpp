// The search for slotdogs from one face. A path grows one face at a time across straight smooth
// edges, leaving each face only across the edge opposite the one it came in by, until it has
// four faces and closes on its seed. Each closed band is then judged (slotdog_rings.cpp) and
// merged into the record of an earlier band with the same two ends, or recorded anew.

#include "features/slotdog_finder.h"

#include <algorithm>

#include "corvane/measures.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

namespace {

// A path of this many faces can only close on its seed or fail, which also bounds the recursion in
// FindClosedPaths.
constexpr std::size_t kBandSize = 4;
// A face with more loops than this is too busy to be part of a band.
constexpr int kMostLoops = 5;
// Four is the smallest loop with an edge that is neither the entry edge nor its neighbour, so a
// smaller loop could never be left again by GetNextFins.
constexpr std::size_t kFewestLoopEdges = 4;

int LoopCount(Tag face) { return SLBUtils().FaceGetLoops(face, nullptr); }

bool IsOuterLoop(Tag loop) { return SLBUtils().LoopGetType(loop) == SLB_LOOP_type_outer_c; }

// One partial band. A copy starts without an entry fin and open.
class SlotdogPath {
 public:
  SlotdogPath(SlotdogFinder& finder, Tag seed) : finder_(&finder) { AddFace(seed); }
  SlotdogPath(const SlotdogPath& other)
      : faces_(other.faces_),
        faceSet_(other.faceSet_),
        axialClass_(other.axialClass_),
        referenceAxis_(other.referenceAxis_),
        referenceAxisKnown_(other.referenceAxisKnown_),
        finder_(other.finder_),
        axialFace_(other.axialFace_) {}
  SlotdogPath& operator=(const SlotdogPath&) = delete;

  const std::vector<Tag>& GetFaces() const { return faces_; }

  // Only the face is kept here; its axis is read in AcceptsSurface once a second axial face has to
  // be compared with it.
  void SetAxialFace(Tag face, EntityClass axialClass) {
    axialFace_ = face;
    axialClass_ = axialClass;
  }

  // Depth first; each band is found once in each direction round it.
  std::size_t FindClosedPaths(std::vector<SlotdogPath>& closed) const {
    std::vector<Tag> fins;
    if (faces_.size() == 1) {
      GetFirstFins(fins);
    } else {
      GetNextFins(fins);
    }
    for (Tag fin : fins) {
      // Each candidate fin is tried on its own copy, so a refused or finished branch leaves this
      // path unchanged for the next fin.
      SlotdogPath next(*this);
      if (!next.TryAddFace(fin)) continue;
      if (next.closed_) {
        // The stored copy is marked open again by the copy constructor. That does no harm, since
        // only its faces are read afterwards.
        closed.push_back(next);
      } else {
        next.FindClosedPaths(closed);
      }
    }
    return closed.size();
  }

 private:
  void AddFace(Tag face) {
    faces_.push_back(face);
    faceSet_.insert(face);
  }

  // Gives the fin on the neighbouring face, or the null tag when the edge is not straight and
  // smooth or does not have exactly two fins, as there is then no single face to step to.
  Tag GetFinAcross(Tag fin) const {
    const SLBUtils utils;
    if (!finder_->IsCrossableEdge(utils.FinGetEdge(fin))) return kNullTag;
    std::vector<Tag> fins;
    if (utils.EdgeGetFins(utils.FinGetEdge(fin), fins) != 2) return kNullTag;
    return fins[0] != fin ? fins[0] : fins[1];
  }

  void AppendFinAcross(Tag fin, std::vector<Tag>& fins) const {
    if (const Tag across = GetFinAcross(fin); across != kNullTag) fins.push_back(across);
  }

  // A planar seed is left only through its outer loop.
  void GetFirstFins(std::vector<Tag>& fins) const {
    const SLBUtils utils;
    const Tag seed = faces_.front();
    std::vector<Tag> loops;
    // A seed with too many loops yields no fins, so its search ends with no bands.
    if (utils.FaceGetLoops(seed, &loops) > kMostLoops) return;
    const bool planar = finder_->GetSurfaceClass(seed) == EntityClass::kPlane;
    for (Tag loop : loops) {
      if (planar && !IsOuterLoop(loop)) continue;
      std::vector<Tag> loopFins;
      utils.LoopGetFins(loop, &loopFins);
      for (Tag fin : loopFins) AppendFinAcross(fin, fins);
    }
  }

  // Neither the entry edge nor its two neighbours in the loop.
  void GetNextFins(std::vector<Tag>& fins) const {
    const SLBUtils utils;
    const Tag stop = utils.FinGetPreviousInLoop(entryFin_);
    // For a loop of fins e, n, o, p entered at e, the walk starts at o and stops before p, so only
    // the opposite edge is offered. A loop of six offers three edges, each of which starts its own
    // branch.
    Tag fin = utils.FinGetNextInLoop(utils.FinGetNextInLoop(entryFin_));
    // Coming back to the entry fin ends the walk too, for loops of fewer than three edges.
    while (fin != kNullTag && fin != stop && fin != entryFin_) {
      AppendFinAcross(fin, fins);
      fin = utils.FinGetNextInLoop(fin);
    }
  }

  // A plane may not follow a plane. The first cylinder or cone fixes the class and the reference
  // axis, and later ones must have the same class and a parallel axis, so a cylinder is never
  // paired with a cone.
  bool AcceptsSurface(Tag face) {
    const EntityClass surface = finder_->GetSurfaceClass(face);
    if (surface == EntityClass::kPlane) {
      return finder_->GetSurfaceClass(faces_.back()) != EntityClass::kPlane;
    }
    if (surface != EntityClass::kCylinder && surface != EntityClass::kCone) return false;
    if (axialClass_ == EntityClass::kNone) {
      SetAxialFace(face, surface);
      return true;
    }
    if (surface != axialClass_) return false;
    if (!referenceAxisKnown_) {
      referenceAxis_ = finder_->GetAxisDirection(axialFace_);
      referenceAxisKnown_ = true;
    }
    return finder_->GetAxisDirection(face).IsParallel(referenceAxis_);
  }

  bool TryAddFace(Tag fin) {
    const SLBUtils utils;
    const Tag face = utils.FinGetFace(fin);
    // The seed is not added a second time. From A, B, C, D a step to A closes the band, and a step
    // to any other face ends the branch.
    if (faces_.size() == kBandSize) {
      closed_ = face == faces_.front();
      return closed_;
    }
    if (faceSet_.contains(face) || LoopCount(face) > kMostLoops) return false;
    // This call may set the axial face or the reference axis although a later test refuses the
    // face. The caller then drops the whole copy, so nothing needs undoing.
    if (!AcceptsSurface(face)) return false;
    const Tag loop = utils.FinGetLoop(fin);
    if (finder_->GetSurfaceClass(face) == EntityClass::kPlane && !IsOuterLoop(loop)) return false;
    if (static_cast<std::size_t>(utils.LoopGetEdges(loop, nullptr)) < kFewestLoopEdges) {
      return false;
    }
    AddFace(face);
    // This fin lies in the new face's own loop, which is what GetNextFins needs to start its walk.
    entryFin_ = fin;
    return true;
  }

  std::vector<Tag> faces_;
  std::set<Tag> faceSet_;
  EntityClass axialClass_ = EntityClass::kNone;
  Dir referenceAxis_;
  bool referenceAxisKnown_ = false;
  SlotdogFinder* finder_;
  Tag axialFace_ = kNullTag;
  Tag entryFin_ = kNullTag;
  bool closed_ = false;
};

}  // namespace

SlotdogFinder::~SlotdogFinder() = default;

std::size_t SlotdogFinder::FindSlotdogs(Interaction* interaction, Tag face,
                                        std::vector<Slotdog>& slotdogs) {
  slotdogs.clear();
  if (!SLBUtils().IsFace(face)) return 0;
  std::vector<int> ids;
  GetSlotdogIdsForFace(interaction, face, ids);
  // Coplanar faces found since the record was made join it before it is handed out.
  for (int id : ids) {
    // Growth happens on the stored record, so it lasts beyond this call. The caller gets copies,
    // which later growth does not reach.
    Slotdog& stored = store_.at(indexOfId_.at(id));
    const auto& ends = stored.GetAxialEnds();
    const auto groups = coplanarGroups_.find(MakeAxialEndKey(ends.at(0), ends.at(1)));
    if (groups != coplanarGroups_.end()) stored.AddConnectorGroups(groups->second);
  }
  for (int id : ids) slotdogs.push_back(store_.at(indexOfId_.at(id)));
  return slotdogs.size();
}

// Never starts a search. True with an empty list means the face was searched without result; false
// leaves the list untouched.
bool SlotdogFinder::TestGetCachedResultForFace(Tag face, std::vector<int>& ids) const {
  const auto found = results_.find(face);
  if (found == results_.end()) return false;
  ids = found->second;
  return true;
}

// The list must come in empty: a cached answer replaces it, but a fresh search appends to it and
// then caches the whole list.
std::size_t SlotdogFinder::GetSlotdogIdsForFace(Interaction* interaction, Tag face,
                                                std::vector<int>& ids) {
  if (const auto found = results_.find(face); found != results_.end()) {
    ids = found->second;
    return ids.size();
  }
  SlotdogPath seed(*this, face);
  const EntityClass surface = GetSurfaceClass(face);
  const bool searchable = surface == EntityClass::kPlane || surface == EntityClass::kCylinder ||
                          surface == EntityClass::kCone;
  // The seed itself becomes the reference for class and axis. For surfaces that are not searchable
  // this has no effect, as no path is grown.
  if (surface != EntityClass::kPlane) seed.SetAxialFace(face, surface);
  if (searchable) {
    std::vector<SlotdogPath> paths;
    seed.FindClosedPaths(paths);
    std::vector<std::vector<Tag>> rings;
    for (const SlotdogPath& path : paths) rings.push_back(path.GetFaces());
    rings = RemoveDuplicateRings(rings);
    if (!rings.empty()) MakeSlotdogs(interaction, rings, ids);
  }
  // Faces without a slotdog are cached too, with an empty list, so they are not searched again.
  results_[face] = ids;
  return ids.size();
}

// Keeps the first of the rings that hold the same faces, whatever their order. A, B, C, D and A,
// D, C, B are one band walked both ways, and the second is dropped.
std::vector<std::vector<Tag>> SlotdogFinder::RemoveDuplicateRings(
    const std::vector<std::vector<Tag>>& rings) {
  std::vector<std::vector<Tag>> kept;
  std::vector<std::set<Tag>> keptSets;
  for (const std::vector<Tag>& ring : rings) {
    const auto holdsRing = [&](const std::set<Tag>& set) {
      return std::ranges::all_of(ring, [&](Tag face) { return set.contains(face); });
    };
    if (std::ranges::any_of(keptSets, holdsRing)) continue;
    kept.push_back(ring);
    keptSets.emplace_back(ring.begin(), ring.end());
  }
  return kept;
}

void SlotdogFinder::MakeSlotdogs(Interaction* interaction, std::vector<std::vector<Tag>>& rings,
                                 std::vector<int>& ids) {
  std::set<int> output;
  // Several rings can merge into one record, so its identifier is given out once, at its first
  // ring.
  const auto emit = [&](int id) {
    if (output.insert(id).second) ids.push_back(id);
  };
  for (std::vector<Tag>& ring : rings) {
    std::vector<Tag> edges;
    std::vector<Vec> points;
    std::vector<Dir> directions;
    if (!ValidateRing(interaction, ring, edges, points, directions)) continue;
    // Records sharing at least one face with the ring. Every record is registered under its ends,
    // so one with the same two ends is among them.
    std::set<std::size_t> candidates;
    for (Tag face : ring) {
      if (const auto found = slotdogsOfFace_.find(face); found != slotdogsOfFace_.end()) {
        candidates.insert(found->second.begin(), found->second.end());
      }
    }
    // The predicate changes the record it accepts. The search stops at the first match, so one
    // record at most grows, and ascending indices make that the earliest.
    const auto match = std::ranges::find_if(candidates, [&](std::size_t index) {
      return store_.at(index).MatchAndMerge(ring.at(0), ring.at(2), ring.at(1), ring.at(3), edges);
    });
    if (match != candidates.end()) {
      // Connectors new to the record are registered as well, so a later ring through them finds
      // it.
      RegisterRingFaces(ring, *match);
      emit(store_.at(*match).GetId());
      continue;
    }
    // Taken before the record is appended, so the identifier equals the record's index: the first
    // record gets 0.
    const int id = static_cast<int>(store_.size());
    store_.emplace_back(id, ring.at(0), ring.at(2), ring.at(1), ring.at(3), edges, points,
                        directions);
    indexOfId_[id] = store_.size() - 1;
    emit(id);
    RegisterRingFaces(ring, store_.size() - 1);
  }
}

void SlotdogFinder::RegisterRingFaces(const std::vector<Tag>& ring, std::size_t index) {
  for (Tag face : ring) slotdogsOfFace_[face].insert(index);
}

// The smaller identifier goes first, so ends 12 and 7 give (7, 12) in either order and find the
// same coplanar groups.
SlotdogFinder::AxialEndKey SlotdogFinder::MakeAxialEndKey(Tag first, Tag second) {
  const SLBUtils utils;
  const int a = utils.EntityGetIdentifier(first);
  const int b = utils.EntityGetIdentifier(second);
  return {std::min(a, b), std::max(a, b)};
}

// Asks the kernel once for each face. The new-entry flag decides, not the stored value, so a face
// whose class really is kNone is not asked again.
EntityClass SlotdogFinder::GetSurfaceClass(Tag face) {
  const auto [entry, isNew] = surfaceClasses_.try_emplace(face, EntityClass::kNone);
  if (isNew) entry->second = SLBUtils().GetGeometryClassOfTopol(face);
  return entry->second;
}

// Called for cylinders and cones only; the kernel writes the direction straight into the cache
// entry.
Dir SlotdogFinder::GetAxisDirection(Tag face) {
  const auto [entry, isNew] = axisDirections_.try_emplace(face);
  if (isNew) SLBUtils().GetGeometryData(face, {.direction = &entry->second});
  return entry->second;
}

// Neighbouring faces share the edge, so the answer is kept by edge and serves a crossing from
// either side. The curve's class is only asked for when the edge is smooth.
bool SlotdogFinder::IsCrossableEdge(Tag edge) {
  const auto [entry, isNew] = crossableEdges_.try_emplace(edge, false);
  if (isNew) {
    const SLBUtils utils;
    entry->second = utils.EdgeIsSmooth(edge, AngularTolerance) &&
                    utils.GetGeometryClassOfTopol(edge) == EntityClass::kLine;
  }
  return entry->second;
}

}  // namespace ZELMOUNIT017
