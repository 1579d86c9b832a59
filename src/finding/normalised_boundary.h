#pragma once

// How far a face or an edge extends, in the parameters of a geometry that the caller chooses and
// shares between several entities: boundaries made with one geometry live in one parameter space,
// so they can be intersected and their overlap measured, although each entity has its own kernel
// geometry. An edge boundary holds parameter intervals: positions along a line's direction
// (plain dot products, so only boundaries of one geometry compare) or angles in [0, 2 pi] about a
// circle's axis. Intervals are compared with the linear tolerance, angles included.

#include <memory>
#include <utility>
#include <vector>

#include "foundation/aligned_box.h"
#include "foundation/tag.h"
#include "kernel/entity_class.h"

namespace ZELMOUNIT017 {

struct GeometryData;

// (start, end), the start not above the end.
using DoublePair = std::pair<double, double>;

class NormalisedEntityBoundary {
 public:
  virtual ~NormalisedEntityBoundary() = default;

  // The measure of the common part, with another boundary of the same kind made with the same
  // geometry.
  virtual double ComputeOverlap(const NormalisedEntityBoundary& other,
                                const GeometryData& geometry) const = 0;
  virtual bool IsEmpty() const = 0;

  EntityClass GetClass() const { return class_; }
  // The extent in parameter space; all zeros for an edge.
  const AlignedBox& GetBoundingBox() const { return box_; }

  // True, writing the overlap when asked, when the two overlap by more than the linear tolerance.
  static bool FindOverlapBetweenDoublePairs(const DoublePair& a, const DoublePair& b,
                                            DoublePair* overlap);
  // Merges intervals that overlap or touch within the linear tolerance; starts that equal within
  // it are one start, keeping the larger end. In ascending order.
  static void UnionDoublePairs(const std::vector<DoublePair>& intervals,
                               std::vector<DoublePair>& result);

 protected:
  explicit NormalisedEntityBoundary(EntityClass entityClass) : class_(entityClass) {}

  AlignedBox box_;

 private:
  EntityClass class_;
};

class NormalisedEdgeBoundary : public NormalisedEntityBoundary {
 public:
  NormalisedEdgeBoundary() : NormalisedEntityBoundary(EntityClass::kEdge) {}
  explicit NormalisedEdgeBoundary(const DoublePair& interval) : NormalisedEdgeBoundary() {
    intervals_.push_back(interval);
  }
  explicit NormalisedEdgeBoundary(std::vector<DoublePair> intervals) : NormalisedEdgeBoundary() {
    intervals_ = std::move(intervals);
  }

  // Null unless the geometry is a line or a circle. An arc through angle 0 gives two intervals,
  // [0, lo] and [hi, 2 pi]; a ring without vertices gives [0, 2 pi].
  static std::unique_ptr<NormalisedEdgeBoundary> Create(Tag edge, const GeometryData& geometry);

  // The common length: along the line, or as an arc length on the circle's radius. The other
  // boundary must be an edge boundary.
  double ComputeOverlap(const NormalisedEntityBoundary& other,
                        const GeometryData& geometry) const override;
  bool IsEmpty() const override { return intervals_.empty(); }
  const std::vector<DoublePair>& GetIntervals() const { return intervals_; }

  // Replaces the result by the overlaps of every interval of a with every interval of b; true
  // when there is any.
  static bool FindOverlapBetweenEntityBoundaries(const NormalisedEdgeBoundary& a,
                                                 const NormalisedEdgeBoundary& b,
                                                 NormalisedEdgeBoundary& result);

 private:
  std::vector<DoublePair> intervals_;
};

}  // namespace ZELMOUNIT017
