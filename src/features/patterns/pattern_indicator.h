#pragma once

// The seed of a possible pattern. Looking at one feature and its nearest like neighbours, an
// indicator states the lattice they suggest: an origin with one or two directions and spacings,
// or a centre, an axis and an angular spacing. It records the features that suggested it at
// their lattice positions, and grows over a whole group of like features into a found pattern.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/vec.h"

namespace ZELMOUNIT017 {

class FeatureDataUnit;
class PatternDataUnit;

enum PatternIndicatorKind : int {
  PatternIndicatorKindRectangular = 0,
  PatternIndicatorKindCircular = 1,
};

// The kinds of group of like features that patterns are looked for in.
enum PatternGroupType : int {
  PatternGroupTypeNone = 0,
  PatternGroupTypeCoplanar = 1,  // Origins in one plane; holes and clones also share a z axis.
  PatternGroupTypeRadial = 2,    // Axes in one plane meeting in one point, origins equidistant.
  PatternGroupTypeGeneral = 4,   // Centres in one plane, axes at one angle to its normal.
  PatternGroupTypeAll = 7,
};

// Column i along x and row j along y; circular lattices use the step number and row 0.
using LatticePosition = std::pair<int, int>;

// Features with their lattice positions, in the order they were recorded. A feature is looked up
// by identity, but iteration follows the recording and never the records' addresses: the first
// recorded feature is the one growth confirms the others from, and where the records happen to
// have been allocated must not decide that.
class RecordedPositions {
 public:
  using value_type = std::pair<FeatureDataUnit*, LatticePosition>;

  // False, and nothing changes, when the feature is already recorded.
  bool emplace(FeatureDataUnit* feature, const LatticePosition& position);
  bool contains(const FeatureDataUnit* feature) const { return members_.contains(feature); }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<value_type> entries_;
  std::set<const FeatureDataUnit*> members_;  // Only searched, so its order never shows.
};

class PatternIndicator {
 public:
  using Features = std::vector<FeatureDataUnit*>;
  using FeatureSet = std::set<FeatureDataUnit*>;
  using FeatureIndex = std::map<FeatureDataUnit*, int>;
  using Positions = RecordedPositions;

  virtual ~PatternIndicator();

  // Whether `other` describes the same lattice. `position` receives the position of one's
  // reference in the other; `replace` whether `other` should take this indicator's place.
  virtual bool IsSameIndicator(const PatternIndicator& other, LatticePosition& position,
                               bool& replace) const = 0;
  // Grows over `group`, skipping used features; the entries are `groupIndex` values. None when
  // fewer than three occurrences are found. `lowestFaceTags` is not read.
  virtual PatternDataUnit* MakePattern(PatternGroupType groupType, const Features& group,
                                       const FeatureSet& used, const FeatureIndex& groupIndex,
                                       const std::map<int, int>& lowestFaceTags) const = 0;
  // False when the point lies off the lattice; `position` is left alone for the lattice's own
  // reference point.
  virtual bool GetPositionOfPoint(const Vec& point, LatticePosition& position) const = 0;
  // Whether the lattice's motion that takes from's origin to to's maps from onto to.
  virtual bool ConfirmFeaturePair(const FeatureDataUnit* from, const FeatureDataUnit* to) const = 0;
  virtual void ToString(std::string& text) const = 0;

  PatternIndicatorKind GetType() const { return type_; }
  // In the order of recording; growth confirms from the first.
  const Positions& GetPositions() const { return positions_; }
  // A feature already recorded keeps its first position and its place in the order.
  void RecordFeature(FeatureDataUnit* feature, const LatticePosition& position);
  void SetPositions(const Positions& positions) { positions_ = positions; }
  // Recomputes every recorded position from its feature's origin, after a replacement.
  void UpdatePositions();
  bool IsMerged() const { return merged_; }
  void SetMerged(bool merged) { merged_ = merged; }

 protected:
  explicit PatternIndicator(PatternIndicatorKind type) : type_(type) {}

 private:
  PatternIndicatorKind type_;
  Positions positions_;
  bool merged_ = false;
};

// A linear indicator has y spacing 0 and a y direction equal to its x direction.
class RectangularPatternIndicator final : public PatternIndicator {
 public:
  RectangularPatternIndicator(const Vec& origin, const Dir& xDirection, const Dir& yDirection,
                              double xSpacing, double ySpacing);

  bool IsSameIndicator(const PatternIndicator& other, LatticePosition& position,
                       bool& replace) const override;
  PatternDataUnit* MakePattern(PatternGroupType groupType, const Features& group,
                               const FeatureSet& used, const FeatureIndex& groupIndex,
                               const std::map<int, int>& lowestFaceTags) const override;
  bool GetPositionOfPoint(const Vec& point, LatticePosition& position) const override;
  bool ConfirmFeaturePair(const FeatureDataUnit* from, const FeatureDataUnit* to) const override;
  void ToString(std::string& text) const override;

  const Vec& GetOrigin() const { return origin_; }
  const Dir& GetXDirection() const { return xDirection_; }
  const Dir& GetYDirection() const { return yDirection_; }
  double GetXSpacing() const { return xSpacing_; }
  double GetYSpacing() const { return ySpacing_; }
  bool IsLinear() const { return ySpacing_ == 0.0; }

 private:
  Vec origin_;
  Dir xDirection_;
  Dir yDirection_;
  double xSpacing_;
  double ySpacing_;
};

// Step k is the reference point turned right-handed about the axis line through the centre by
// k times the spacing.
class CircularPatternIndicator final : public PatternIndicator {
 public:
  // `count` is the number of spacings in a full turn when whole, else one more than fit;
  // `fullCircle` is 1 when whole.
  CircularPatternIndicator(const Vec& referencePoint, const Vec& centre, const Dir& axis,
                           double spacing, int count, int fullCircle);

  bool IsSameIndicator(const PatternIndicator& other, LatticePosition& position,
                       bool& replace) const override;
  PatternDataUnit* MakePattern(PatternGroupType groupType, const Features& group,
                               const FeatureSet& used, const FeatureIndex& groupIndex,
                               const std::map<int, int>& lowestFaceTags) const override;
  bool GetPositionOfPoint(const Vec& point, LatticePosition& position) const override;
  bool ConfirmFeaturePair(const FeatureDataUnit* from, const FeatureDataUnit* to) const override;
  void ToString(std::string& text) const override;

  const Vec& GetReferencePoint() const { return referencePoint_; }
  const Vec& GetCentre() const { return centre_; }
  double GetSpacing() const { return spacing_; }
  const Dir& GetAxis() const { return axis_; }
  double GetRadius() const { return radius_; }
  int GetCount() const { return count_; }
  int GetFullCircle() const { return fullCircle_; }

 private:
  Vec referencePoint_;
  Vec centre_;
  double spacing_;
  Dir axis_;
  double radius_;
  int count_;
  int fullCircle_;
};

// Three occurrences a third of a turn apart about a cylinder's axis.
class CircularThreeOccWithCenterPatternIndicator final : public PatternIndicator {
 public:
  static constexpr double kSpacing = 2.0943951023931953;
  static constexpr int kCount = 3;

  CircularThreeOccWithCenterPatternIndicator(const Vec& referencePoint, const Vec& centre,
                                             const Dir& axis, double radius);

  bool IsSameIndicator(const PatternIndicator& other, LatticePosition& position,
                       bool& replace) const override;
  PatternDataUnit* MakePattern(PatternGroupType groupType, const Features& group,
                               const FeatureSet& used, const FeatureIndex& groupIndex,
                               const std::map<int, int>& lowestFaceTags) const override;
  bool GetPositionOfPoint(const Vec& point, LatticePosition& position) const override;
  bool ConfirmFeaturePair(const FeatureDataUnit* from, const FeatureDataUnit* to) const override;
  void ToString(std::string& text) const override;

  const Vec& GetReferencePoint() const { return referencePoint_; }
  const Vec& GetCentre() const { return centre_; }
  const Dir& GetAxis() const { return axis_; }
  double GetRadius() const { return radius_; }
  double GetSpacing() const { return kSpacing; }
  int GetCount() const { return kCount; }
  int GetFullCircle() const { return 1; }

 private:
  Vec referencePoint_;
  Vec centre_;
  Dir axis_;
  double radius_;
};

}  // namespace ZELMOUNIT017
