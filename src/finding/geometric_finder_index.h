#pragma once

// The geometric finder's index of the candidate entities of one part in one placement. Values are
// kept in sorted arrays, so that a query reads a window of a few tolerances around its key and
// then tests each hit exactly; no double is ever rounded or hashed. Directions are keyed by
// |d . g| and positions by p . g for a fixed skew vector g, sizes by the radius. Entries of one
// direction are keyed again by the distance of their plane from the origin and by the foot of
// their axis, so that a class of coplanar or coaxial entries costs its own size, not that of
// every entry parallel to it.

#include <map>
#include <vector>

#include "finding/geometric_finder.h"
#include "finding/geometry_data.h"
#include "foundation/aligned_box.h"

namespace ZELMOUNIT017 {

class GeometricFinder::Index {
 public:
  struct Entry {
    GeometryData geometry;
    AlignedBox box;
    bool hasBox = false;
  };

  // Reads every entity once, in the order given.
  Index(const std::vector<Tag>& entities, Instance* instance);

  const std::vector<Entry>& GetEntries() const { return entries_; }
  // -1 for an entity outside the index.
  int Find(Tag entity) const;
  // The entries whose direction is parallel to `direction`, either sense, in entry order.
  std::vector<int> ParallelTo(const Dir& direction) const;
  // The entries parallel to `direction` that may lie in the plane through the point normal to it,
  // or on the line through the point along it: every entry that does, and perhaps a few near
  // misses, for the caller to test. In entry order.
  std::vector<int> MayLieInPlane(const Vec& point, const Dir& direction) const;
  std::vector<int> MayLieOnAxis(const Vec& point, const Dir& direction) const;
  // The entries that have a centre, an axis or a plane, by the flags asked for, in entry order.
  std::vector<int> WithComponents(bool centre, bool axis, bool plane) const;
  // The entries with a centre at the point.
  std::vector<int> CentredAt(const Vec& point) const;
  // The entries whose radius equals `radius`.
  std::vector<int> WithRadius(double radius) const;
  // The cones whose half angle equals `halfAngle`: a cone's shape, whatever its radius where read.
  std::vector<int> WithHalfAngle(double halfAngle) const;
  // The entries whose boxes meet this one.
  std::vector<int> BoxesMeeting(const AlignedBox& box) const;
  // One representative entry for each distinct direction, in the order first met by key.
  const std::vector<int>& GetDirectionRepresentatives() const { return directionHeads_; }

 private:
  // The entries of one direction, by the head's direction. An entry belongs to the first head
  // parallel to it, so that an entry parallel to a query lies in a bucket whose head is within
  // twice the angular tolerance of the query.
  struct DirectionBucket {
    Dir direction;
    double key = 0.0;
    std::vector<std::pair<double, int>> byPlane;  // By d . p.
    std::vector<std::pair<double, int>> byAxis;   // By the foot of the axis, (p - (p . d) d) . g.
  };
  using Keyed = std::vector<std::pair<double, int>> DirectionBucket::*;

  static double DirectionKey(const Dir& direction);
  static double PositionKey(const Vec& position);
  static double PlaneKey(const Dir& direction, const Vec& position);
  static double AxisKey(const Dir& direction, const Vec& position);
  static std::vector<int> Window(const std::vector<std::pair<double, int>>& sorted, double key,
                                 double halfWidth);
  void FillDirectionBuckets();
  // The entries parallel to `direction` of the buckets near it whose key by `keyed` lies near
  // that of the point.
  std::vector<int> InBuckets(const Vec& point, const Dir& direction, Keyed keyed) const;

  std::vector<Entry> entries_;
  std::vector<std::pair<Tag, int>> entryOf_;  // By tag: small enough to stay in the caches.
  std::vector<std::pair<double, int>> byDirection_;
  std::vector<std::pair<double, int>> byCentre_;
  std::vector<std::pair<double, int>> byRadius_;
  std::vector<std::pair<double, int>> byHalfAngle_;  // Cones only.
  // A tree of boxes: each node bounds the widened boxes of its entries, split at the middle entry
  // along its longest side, so that a query reads the boxes near it and not a whole row of them.
  struct BoxNode {
    AlignedBox bounds;
    int first = 0;  // Into `boxOrder_`.
    int last = 0;
    int low = -1;  // Children; -1 in a leaf.
    int high = -1;
  };
  int BuildBoxNode(int first, int last);
  std::vector<int> boxOrder_;        // The entries that have a box, grouped by leaf.
  std::vector<AlignedBox> widened_;  // By entry; each box grown by the position window.
  std::vector<BoxNode> boxNodes_;    // The root first.
  std::vector<int> directionHeads_;
  std::vector<DirectionBucket> buckets_;  // One for each head, in the same order.
  // The largest distance of an entry's position from the origin, which bounds how far the keys of
  // parallel entries drift with the angle between their directions.
  double largestDistance_ = 0.0;
  std::vector<int> withCentre_;
  std::vector<int> withAxis_;
  std::vector<int> withPlane_;
};

}  // namespace ZELMOUNIT017
