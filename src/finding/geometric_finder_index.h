#pragma once

// The geometric finder's index of the candidate entities of one part in one placement. Values are
// kept in sorted arrays, so that a query reads a window of a few tolerances around its key and
// then tests each hit exactly; no double is ever rounded or hashed. Directions are keyed by
// |d . g| and positions by p . g for a fixed skew vector g, sizes by the radius.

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
  static double DirectionKey(const Dir& direction);
  static double PositionKey(const Vec& position);
  static std::vector<int> Window(const std::vector<std::pair<double, int>>& sorted, double key,
                                 double halfWidth);

  std::vector<Entry> entries_;
  std::map<Tag, int> entryOf_;
  std::vector<std::pair<double, int>> byDirection_;
  std::vector<std::pair<double, int>> byCentre_;
  std::vector<std::pair<double, int>> byRadius_;
  std::vector<std::pair<double, int>> byHalfAngle_;  // Cones only.
  // Boxes in bands of like width along x, each sorted by the low x of its boxes, so that a query
  // need look back only by the widest box of a band: a few wide faces do not make every query read
  // every box.
  struct BoxBand {
    std::vector<std::pair<double, int>> byLow;
    double widest = 0.0;
  };
  std::map<int, BoxBand> boxBands_;  // By the binary exponent of the width.
  std::vector<int> directionHeads_;
};

}  // namespace ZELMOUNIT017
