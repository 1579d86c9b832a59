// Two loops bound the same region when they lie on the same side of every other loop, and each on
// the inner side of the other.

#include "draft/regions.h"

#include <algorithm>
#include <map>
#include <set>

namespace gyx {
namespace {

struct Region {
  std::vector<Fins> loops;
  Ids apexes;
};

double AreaOf(const Draft& draft, const OrientedSurface& shape, const Region& region) {
  std::vector<TrimLoop> loops;
  for (const Fins& loop : region.loops) loops.push_back(draft.ShapeOfLoop(loop));
  const TrimmedFace face(shape.surface, shape.sense, std::move(loops));
  return face.IsBounded() ? face.Area().amount : 0;
}

// The loops of a face that may part it, and on which side of them a point lies.
class Dividers {
 public:
  Dividers(const Draft& draft, const OrientedSurface& shape, const std::vector<Fins>& loops)
      : surface_(shape.surface) {
    const std::set<Id> changed(draft.ChangedEdges().begin(), draft.ChangedEdges().end());
    // In a plane, all that is beyond a loop's box lies on one side of it.
    const bool isFlat = surface_.As<Plane>() != nullptr;
    std::vector<Box3> boxes;
    for (const Fins& loop : loops) {
      if (std::ranges::none_of(loop, [&](Fin fin) { return changed.contains(fin.edge); })) continue;
      const TrimmedFace side(surface_, shape.sense, {draft.ShapeOfLoop(loop)});
      dividers_.push_back({&loop, side, isFlat && side.KindOfLoop(0) == LoopKind::kInner});
      boxes.push_back(isFlat ? side.TrimTree().Bounds().Inflated(kBoxMargin)
                             : Box3::Around({}, kUnboundedReach));
    }
    tree_ = BoxTree(boxes);
  }

  // The same for all points of one region. `own` is the loop that the point is on, if any.
  std::vector<int> Around(const Vec3& point, const Fins* own) const {
    const Vec3 foot = surface_.Project(point).position;
    std::vector<int> around = tree_.Overlapping(Box3::Around(foot));
    std::erase_if(around, [&](int index) {
      const auto& [loop, side, isHole] = dividers_[index];
      return (loop == own || side.Locate(foot)) == isHole;
    });
    return around;
  }

 private:
  static constexpr double kBoxMargin = 100 * kLinearTolerance;

  struct Divider {
    const Fins* loop = nullptr;
    TrimmedFace side;  // All that is on its left.
    bool isHole = false;
  };

  Surface surface_;
  std::vector<Divider> dividers_;
  BoxTree tree_;
};

}  // namespace

Ids PartFace(Draft& draft, Id face) {
  const DraftFace record = draft.Face(face);
  const std::vector<Fins> loops = draft.LoopsOfFace(face);
  if (loops.size() + record.apexes.size() < 2) return {};

  const Dividers dividers(draft, record.shape, loops);
  std::vector<Region> regions;
  std::map<std::vector<int>, std::size_t> indices;
  const auto regionAt = [&](const Vec3& point, const Fins* own) -> Region& {
    const auto [found, isNew] = indices.try_emplace(dividers.Around(point, own), regions.size());
    return isNew ? regions.emplace_back() : regions[found->second];
  };
  for (const Fins& loop : loops) {
    regionAt(draft.Edge(loop.front().edge).PointAt(0.5), &loop).loops.push_back(loop);
  }
  for (Id apex : record.apexes)
    regionAt(draft.Vertex(apex).position, nullptr).apexes.push_back(apex);
  if (regions.size() == 1) return {};

  std::vector<double> areas;
  for (const Region& region : regions) areas.push_back(AreaOf(draft, record.shape, region));
  regions.erase(regions.begin() + (std::ranges::max_element(areas) - areas.begin()));
  Ids pieces;
  for (const Region& region : regions) {
    pieces.push_back(draft.AddFace(record.shape, {.splitFrom = face}));
    for (const Fins& loop : region.loops) {
      for (Fin fin : loop) draft.SetFace(fin, pieces.back());
    }
    for (Id apex : region.apexes) draft.SetApex(apex, pieces.back());
  }
  return pieces;
}

}  // namespace gyx
