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

}  // namespace

Ids PartFace(Draft& draft, Id face) {
  const DraftFace record = draft.Face(face);
  const std::vector<Fins> loops = draft.LoopsOfFace(face);
  if (loops.size() + record.apexes.size() < 2) return {};

  const std::set<Id> changed(draft.ChangedEdges().begin(), draft.ChangedEdges().end());
  std::vector<std::pair<const Fins*, TrimmedFace>> dividers;
  for (const Fins& loop : loops) {
    if (std::ranges::none_of(loop, [&](Fin fin) { return changed.contains(fin.edge); })) continue;
    dividers.emplace_back(
        &loop, TrimmedFace(record.shape.surface, record.shape.sense, {draft.ShapeOfLoop(loop)}));
  }

  std::vector<Region> regions;
  std::map<std::vector<bool>, std::size_t> indices;
  const auto regionAt = [&](const Vec3& point, const Fins* own) -> Region& {
    const Vec3 foot = record.shape.surface.Project(point).position;
    std::vector<bool> sides;
    for (const auto& [loop, side] : dividers) sides.push_back(loop == own || side.Locate(foot));
    const auto [found, isNew] = indices.try_emplace(std::move(sides), regions.size());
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
