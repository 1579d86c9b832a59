#include "finding/geometric_finder_index.h"

#include <algorithm>
#include <cmath>

#include "foundation/tolerance.h"

namespace ZELMOUNIT017 {
namespace {

// A fixed direction that no axis of a modelled part is likely to lie near.
const Vec kSkew = Vec{0.26726124191242440, 0.53452248382484879, 0.80178372573727319};
// Parallel directions differ in key by less than the angular tolerance; coincident points by
// less than the linear one. The windows are wider, and every hit is tested exactly.
constexpr double kDirectionWindow = 1e3 * AngularTolerance;
constexpr double kPositionWindow = 10 * LinearTolerance;

bool HasDirection(const GeometryData& geometry) {
  switch (geometry.geometryType) {
    case GeometricFindGeometryTypePlane:
    case GeometricFindGeometryTypeCylinder:
    case GeometricFindGeometryTypeCone:
    case GeometricFindGeometryTypeTorus:
    case GeometricFindGeometryTypeLine:
    case GeometricFindGeometryTypeCircle:
    case GeometricFindGeometryTypeEllipse:
      return true;
    default:
      return false;
  }
}

bool HasRadius(const GeometryData& geometry) {
  switch (geometry.geometryType) {
    case GeometricFindGeometryTypeCylinder:
    case GeometricFindGeometryTypeCone:
    case GeometricFindGeometryTypeTorus:
    case GeometricFindGeometryTypeSphere:
    case GeometricFindGeometryTypeCircle:
      return true;
    default:
      return false;
  }
}

}  // namespace

double GeometricFinder::Index::DirectionKey(const Dir& direction) {
  return std::abs(Vec(direction).Dot(kSkew));
}

double GeometricFinder::Index::PositionKey(const Vec& position) { return position.Dot(kSkew); }

GeometricFinder::Index::Index(const std::vector<Tag>& entities, Instance* instance) {
  entries_.reserve(entities.size());
  for (Tag entity : entities) {
    Entry entry;
    if (!entry.geometry.SetGeometryData({entity, instance})) continue;
    entry.hasBox = entry.box.SetFromEntity(entity);
    if (entry.hasBox && instance) entry.box.Transform(GetPlacement(instance));
    const int index = static_cast<int>(entries_.size());
    entryOf_[entity] = index;
    const GeometryData& geometry = entry.geometry;
    if (HasDirection(geometry)) byDirection_.emplace_back(DirectionKey(geometry.direction), index);
    if (geometry.HasCentre()) byCentre_.emplace_back(PositionKey(geometry.position), index);
    if (HasRadius(geometry)) byRadius_.emplace_back(geometry.radius, index);
    if (geometry.geometryType == GeometricFindGeometryTypeCone) {
      byHalfAngle_.emplace_back(geometry.halfAngle, index);
    }
    if (entry.hasBox) {
      const double width = entry.box.max.x - entry.box.min.x;
      int exponent = 0;
      std::frexp(width, &exponent);
      BoxBand& band = boxBands_[exponent];
      band.byLow.emplace_back(entry.box.min.x, index);
      band.widest = std::max(band.widest, width);
    }
    entries_.push_back(std::move(entry));
  }
  for (auto* sorted : {&byDirection_, &byCentre_, &byRadius_, &byHalfAngle_}) {
    std::ranges::sort(*sorted);
  }
  for (auto& [exponent, band] : boxBands_) std::ranges::sort(band.byLow);
  // The keys of parallel directions lie together, so a new direction needs comparing only with
  // the heads whose keys lie within the window behind it.
  for (const auto& [key, index] : byDirection_) {
    const Dir& direction = entries_[index].geometry.direction;
    bool known = false;
    for (auto head = directionHeads_.rbegin(); head != directionHeads_.rend(); ++head) {
      const Dir& other = entries_[*head].geometry.direction;
      if (key - DirectionKey(other) > kDirectionWindow) break;
      if (direction.IsParallel(other)) {
        known = true;
        break;
      }
    }
    if (!known) directionHeads_.push_back(index);
  }
}

int GeometricFinder::Index::Find(Tag entity) const {
  const auto found = entryOf_.find(entity);
  return found == entryOf_.end() ? -1 : found->second;
}

std::vector<int> GeometricFinder::Index::Window(const std::vector<std::pair<double, int>>& sorted,
                                                double key, double halfWidth) {
  std::vector<int> hits;
  auto it = std::ranges::lower_bound(sorted, std::pair(key - halfWidth, -1));
  for (; it != sorted.end() && it->first <= key + halfWidth; ++it) hits.push_back(it->second);
  std::ranges::sort(hits);
  return hits;
}

std::vector<int> GeometricFinder::Index::ParallelTo(const Dir& direction) const {
  std::vector<int> hits = Window(byDirection_, DirectionKey(direction), kDirectionWindow);
  std::erase_if(hits, [&](int i) { return !entries_[i].geometry.direction.IsParallel(direction); });
  return hits;
}

std::vector<int> GeometricFinder::Index::CentredAt(const Vec& point) const {
  std::vector<int> hits = Window(byCentre_, PositionKey(point), kPositionWindow);
  std::erase_if(
      hits, [&](int i) { return !IsLinearZero(entries_[i].geometry.position.DistanceTo(point)); });
  return hits;
}

std::vector<int> GeometricFinder::Index::WithRadius(double radius) const {
  std::vector<int> hits = Window(byRadius_, radius, kPositionWindow);
  std::erase_if(hits, [&](int i) { return !IsLinearEqual(entries_[i].geometry.radius, radius); });
  return hits;
}

std::vector<int> GeometricFinder::Index::WithHalfAngle(double halfAngle) const {
  std::vector<int> hits = Window(byHalfAngle_, halfAngle, kPositionWindow);
  std::erase_if(hits,
                [&](int i) { return !IsLinearEqual(entries_[i].geometry.halfAngle, halfAngle); });
  return hits;
}

std::vector<int> GeometricFinder::Index::BoxesMeeting(const AlignedBox& box) const {
  std::vector<int> hits;
  for (const auto& [exponent, band] : boxBands_) {
    auto it = std::ranges::lower_bound(band.byLow,
                                       std::pair(box.min.x - band.widest - kPositionWindow, -1));
    for (; it != band.byLow.end() && it->first <= box.max.x + kPositionWindow; ++it) {
      AlignedBox grown = entries_[it->second].box;
      grown.min = grown.min - Vec{kPositionWindow, kPositionWindow, kPositionWindow};
      grown.max = grown.max + Vec{kPositionWindow, kPositionWindow, kPositionWindow};
      if (grown.Intersects(box)) hits.push_back(it->second);
    }
  }
  std::ranges::sort(hits);
  return hits;
}

}  // namespace ZELMOUNIT017
