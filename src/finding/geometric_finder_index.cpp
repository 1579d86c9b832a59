/*
 * Reads the geometry and boxes of a list of entities into one table of entries, and answers
 * queries with positions in that table. The constructor gathers pairs of key and entry, sorts
 * them, groups parallel entries into buckets and builds a tree over the boxes; the later steps
 * rely on what the earlier ones sorted. A query by geometry turns its argument into a key, finds a
 * window of a sorted array by binary search and drops the hits that fail an exact test. The plane
 * and axis queries test only the direction exactly and leave the position to the caller.
 */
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
// Also the window for radii and half angles, and the margin by which the boxes are grown.
constexpr double kPositionWindow = 10 * LinearTolerance;

// Decides which entries enter `byDirection_` and so the buckets. A sphere is left out, so no query
// by direction, plane or axis returns one.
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

// An ellipse has a direction but is absent here, so WithRadius does not return it.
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

// The absolute value gives a direction and its opposite one key: (0, 0, 1) and (0, 0, -1) both
// give 0.80178. Directions that are not parallel can share a key too, which is why a hit still
// needs the parallel test.
double GeometricFinder::Index::DirectionKey(const Dir& direction) {
  return std::abs(Vec(direction).Dot(kSkew));
}

// The skew vector has unit length, so the keys of two points differ by no more than the distance
// between them, and a window wider than the tolerance misses no coincident point.
double GeometricFinder::Index::PositionKey(const Vec& position) { return position.Dot(kSkew); }

// The sign follows the direction: position (4, 5, 7) gives 7 along (0, 0, 1) and -7 along (0, 0,
// -1). Keys are comparable only when they are made with the same direction, so a bucket uses its
// head's throughout.
double GeometricFinder::Index::PlaneKey(const Dir& direction, const Vec& position) {
  return position.Dot(Vec(direction));
}

// Taking away the part along the direction leaves the foot of the axis, the same for each point on
// it. Along (0, 0, 1), the points (1, 0, 5) and (1, 0, 9) both reduce to (1, 0, 0) and the key
// 0.26726. The sense of the direction cancels out.
double GeometricFinder::Index::AxisKey(const Dir& direction, const Vec& position) {
  return (position - Vec(direction) * position.Dot(Vec(direction))).Dot(kSkew);
}

GeometricFinder::Index::Index(const std::vector<Tag>& entities, Instance* instance) {
  entries_.reserve(entities.size());
  for (Tag entity : entities) {
    Entry entry;
    // An entity whose geometry cannot be read gets no entry, and Find answers -1 for it. Entry
    // numbers therefore need not match positions in `entities`.
    if (!entry.geometry.SetGeometryData({entity, instance})) continue;
    entry.hasBox = entry.box.SetFromEntity(entity);
    // The box is read from the entity alone, so the instance's placement has to be applied here.
    if (entry.hasBox && instance) entry.box.Transform(GetPlacement(instance));
    // Taken before the entry is appended, so it is the place that the entry will have.
    const int index = static_cast<int>(entries_.size());
    entryOf_.emplace_back(entity, index);
    const GeometryData& geometry = entry.geometry;
    if (HasDirection(geometry)) byDirection_.emplace_back(DirectionKey(geometry.direction), index);
    if (geometry.HasCentre()) byCentre_.emplace_back(PositionKey(geometry.position), index);
    if (HasRadius(geometry)) byRadius_.emplace_back(geometry.radius, index);
    if (geometry.HasCentre()) withCentre_.push_back(index);
    if (geometry.HasAxis()) withAxis_.push_back(index);
    if (geometry.HasPlane()) withPlane_.push_back(index);
    largestDistance_ = std::max(largestDistance_, geometry.position.Length());
    if (geometry.geometryType == GeometricFindGeometryTypeCone) {
      byHalfAngle_.emplace_back(geometry.halfAngle, index);
    }
    if (entry.hasBox) boxOrder_.push_back(index);
    // Must come last in the loop, since `geometry` refers into the entry that is moved away here.
    entries_.push_back(std::move(entry));
  }
  // Window searches these arrays by bisection and FillDirectionBuckets reads the first in key
  // order, so both need the sort done.
  for (auto* sorted : {&byDirection_, &byCentre_, &byRadius_, &byHalfAngle_}) {
    std::ranges::sort(*sorted);
  }
  // An entity read twice answers with its last entry.
  std::ranges::sort(entryOf_);
  // Running backwards, std::unique keeps the highest entry of each tag and packs the kept pairs at
  // the back; `repeated.base()` is where they begin. From (A,0), (A,3), (B,1) the erase leaves
  // (A,3), (B,1).
  const auto repeated =
      std::unique(entryOf_.rbegin(), entryOf_.rend(),
                  [](const auto& a, const auto& b) { return a.first == b.first; });
  entryOf_.erase(entryOf_.begin(), repeated.base());
  FillDirectionBuckets();
  const Vec grow{kPositionWindow, kPositionWindow, kPositionWindow};
  // Sized for all entries so that it can be read by entry number. Entries without a box keep a
  // default one, which is not read because `boxOrder_` does not list them.
  widened_.resize(entries_.size());
  for (const int index : boxOrder_) {
    widened_[index] = {entries_[index].box.min - grow, entries_[index].box.max + grow};
  }
  if (!boxOrder_.empty()) BuildBoxNode(0, static_cast<int>(boxOrder_.size()));
}

// Builds the node over `boxOrder_[first, last)`, which must not be empty, and returns its place in
// `boxNodes_`. A node is appended before its children, so the first call makes the root node 0,
// where BoxesMeeting starts.
int GeometricFinder::Index::BuildBoxNode(int first, int last) {
  constexpr int kLeafSize = 8;
  const int node = static_cast<int>(boxNodes_.size());
  boxNodes_.push_back({.bounds = widened_[boxOrder_[first]], .first = first, .last = last});
  AlignedBox bounds = boxNodes_[node].bounds;
  for (int k = first + 1; k < last; ++k) {
    const AlignedBox& box = widened_[boxOrder_[k]];
    for (int axis = 0; axis < 3; ++axis) {
      bounds.min[axis] = std::min(bounds.min[axis], box.min[axis]);
      bounds.max[axis] = std::max(bounds.max[axis], box.max[axis]);
    }
  }
  boxNodes_[node].bounds = bounds;
  // A leaf keeps its child numbers at -1, by which BoxesMeeting recognises it.
  if (last - first <= kLeafSize) return node;
  int axis = 0;
  for (int other = 1; other < 3; ++other) {
    if (bounds.max[other] - bounds.min[other] > bounds.max[axis] - bounds.min[axis]) axis = other;
  }
  // By the middle of each box, then by entry, so that the split is the same every run.
  const auto middle = [&](int index) {
    // The sum is twice the middle, which sorts the same way without a division.
    return std::pair(widened_[index].min[axis] + widened_[index].max[axis], index);
  };
  // Nine entries from 0 to 9 split at 4 into leaves of four and five. A split needs more than
  // eight entries, so neither half is empty. The reordering stays inside the range, so the ranges
  // of the nodes above still cover the same entries.
  const int half = first + (last - first) / 2;
  std::nth_element(boxOrder_.begin() + first, boxOrder_.begin() + half, boxOrder_.begin() + last,
                   [&](int a, int b) { return middle(a) < middle(b); });
  const int low = BuildBoxNode(first, half);
  const int high = BuildBoxNode(half, last);
  // Set through the index after both calls: they append to `boxNodes_`, which may move its storage
  // and would leave a reference to this node dangling.
  boxNodes_[node].low = low;
  boxNodes_[node].high = high;
  return node;
}

void GeometricFinder::Index::FillDirectionBuckets() {
  // The keys of parallel directions lie together, so a new direction needs comparing only with
  // the heads whose keys lie within the window behind it.
  for (const auto& [key, index] : byDirection_) {
    const GeometryData& geometry = entries_[index].geometry;
    int bucket = -1;
    // Heads are added in rising key order, so the walk back can stop at the first head outside the
    // window. InBuckets relies on the same order for its binary search.
    for (int head = static_cast<int>(buckets_.size()) - 1; head >= 0; --head) {
      if (key - buckets_[head].key > kDirectionWindow) break;
      if (geometry.direction.IsParallel(buckets_[head].direction)) {
        bucket = head;
        break;
      }
    }
    if (bucket < 0) {
      bucket = static_cast<int>(buckets_.size());
      directionHeads_.push_back(index);
      buckets_.push_back({.direction = geometry.direction, .key = key});
    }
    // Taken only after a new bucket may have been appended, as that can move the others. The
    // head's direction is used for both keys, so entries of opposite sense on one plane get
    // matching keys.
    DirectionBucket& into = buckets_[bucket];
    into.byPlane.emplace_back(PlaneKey(into.direction, geometry.position), index);
    into.byAxis.emplace_back(AxisKey(into.direction, geometry.position), index);
  }
  for (DirectionBucket& bucket : buckets_) {
    std::ranges::sort(bucket.byPlane);
    std::ranges::sort(bucket.byAxis);
  }
}

int GeometricFinder::Index::Find(Tag entity) const {
  const auto found = std::ranges::lower_bound(entryOf_, entity, {}, &std::pair<Tag, int>::first);
  return found == entryOf_.end() || found->first != entity ? -1 : found->second;
}

std::vector<int> GeometricFinder::Index::Window(const std::vector<std::pair<double, int>>& sorted,
                                                double key, double halfWidth) {
  std::vector<int> hits;
  // Entry numbers start at 0, so the -1 sorts before them and a key exactly at the lower limit is
  // still found.
  auto it = std::ranges::lower_bound(sorted, std::pair(key - halfWidth, -1));
  for (; it != sorted.end() && it->first <= key + halfWidth; ++it) hits.push_back(it->second);
  // From key order back to entry order, which callers are promised.
  std::ranges::sort(hits);
  return hits;
}

std::vector<int> GeometricFinder::Index::ParallelTo(const Dir& direction) const {
  std::vector<int> hits = Window(byDirection_, DirectionKey(direction), kDirectionWindow);
  std::erase_if(hits, [&](int i) { return !entries_[i].geometry.direction.IsParallel(direction); });
  return hits;
}

std::vector<int> GeometricFinder::Index::InBuckets(const Vec& point, const Dir& direction,
                                                   Keyed keyed) const {
  // An entry parallel to the query lies within the angular tolerance of it, and its head within
  // that of the entry. Keyed by the head's direction, a point on the query's plane or axis then
  // drifts from the query's key by at most twice that angle times the distance between the two.
  constexpr double kHeadTolerance = 2 * AngularTolerance;
  // A position and the point are no farther apart than the sum of their distances from the origin,
  // which bounds the drift. With entries up to 1000 from the origin and a point at the origin, the
  // window grows by 4000 angular tolerances.
  const double halfWidth =
      kPositionWindow + 4 * AngularTolerance * (largestDistance_ + point.Length());
  const double key = DirectionKey(direction);
  std::vector<int> hits;
  const auto first = std::ranges::lower_bound(buckets_, key - kDirectionWindow, std::less<>(),
                                              &DirectionBucket::key);
  for (auto bucket = first; bucket != buckets_.end() && bucket->key <= key + kDirectionWindow;
       ++bucket) {
    if (!bucket->direction.IsParallelWithin(direction, kHeadTolerance)) continue;
    const double own = keyed == &DirectionBucket::byPlane ? PlaneKey(bucket->direction, point)
                                                          : AxisKey(bucket->direction, point);
    const std::vector<int> found = Window((*bucket).*keyed, own, halfWidth);
    hits.insert(hits.end(), found.begin(), found.end());
  }
  // The heads were accepted at twice the tolerance, so each entry is now held to the normal one.
  // An entry belongs to one bucket, so the joined hits hold no duplicates.
  std::erase_if(hits, [&](int i) { return !entries_[i].geometry.direction.IsParallel(direction); });
  std::ranges::sort(hits);
  return hits;
}

std::vector<int> GeometricFinder::Index::MayLieInPlane(const Vec& point,
                                                       const Dir& direction) const {
  return InBuckets(point, direction, &DirectionBucket::byPlane);
}

std::vector<int> GeometricFinder::Index::MayLieOnAxis(const Vec& point,
                                                      const Dir& direction) const {
  return InBuckets(point, direction, &DirectionBucket::byAxis);
}

std::vector<int> GeometricFinder::Index::WithComponents(bool centre, bool axis, bool plane) const {
  std::vector<int> entries;
  for (const auto& [wanted, list] : {std::pair{centre, &withCentre_}, std::pair{axis, &withAxis_},
                                     std::pair{plane, &withPlane_}}) {
    if (wanted) entries.insert(entries.end(), list->begin(), list->end());
  }
  // An entry with several of the components asked for stands on several lists, so the joined list
  // is sorted and stripped of repeats.
  std::ranges::sort(entries);
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  return entries;
}

std::vector<int> GeometricFinder::Index::CentredAt(const Vec& point) const {
  // Points in any plane normal to the skew vector share a key, so the distance has to be tested as
  // well.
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

// Walks the tree with a stack of its own and skips a branch whose bounds miss the query. The
// stored boxes are widened and the query box is not, so boxes separated by a gap smaller than the
// position window still meet.
std::vector<int> GeometricFinder::Index::BoxesMeeting(const AlignedBox& box) const {
  std::vector<int> hits;
  if (boxNodes_.empty()) return hits;
  std::vector<int> pending{0};
  while (!pending.empty()) {
    const BoxNode& node = boxNodes_[pending.back()];
    pending.pop_back();
    if (!node.bounds.Intersects(box)) continue;
    if (node.low < 0) {
      for (int k = node.first; k < node.last; ++k) {
        if (widened_[boxOrder_[k]].Intersects(box)) hits.push_back(boxOrder_[k]);
      }
      continue;
    }
    pending.push_back(node.low);
    pending.push_back(node.high);
  }
  std::ranges::sort(hits);
  return hits;
}

}  // namespace ZELMOUNIT017
