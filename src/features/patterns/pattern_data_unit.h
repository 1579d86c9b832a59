#pragma once

// A found pattern: the occurrences of one linear, rectangular or circular arrangement of like
// features. The record does not hold the features. Each occurrence is a position in a features
// list that every operation is given again, or -1 for a place of the arrangement that holds no
// feature (a missing occurrence).
//
// Alignment gives every pattern a direction sense and a first occurrence derived from the faces
// under it, so that an application sees the same pattern the same way however it was found.

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "foundation/vec.h"
#include "foundation/xform.h"

namespace ZELMOUNIT017 {

class FeatureDataUnit;
class PatternFeatureDataUnit;

using PatternFeatures = std::vector<FeatureDataUnit*>;

class PatternDataUnit {
 public:
  using Indices = std::vector<int>;

  virtual ~PatternDataUnit();

  PatternDataType GetType() const { return type_; }
  PatternShape GetPatternShape() const { return shape_; }
  const Indices& GetIndices() const { return indices_; }
  void GetIndices(Indices& indices) const { indices = indices_; }
  void SetIndices(const Indices& indices) { indices_ = indices; }
  // Empty until computed, and for patterns of anything but clones; else one for each
  // occurrence, -1 where it is missing.
  const Indices& GetOrientationIndices() const { return orientationIndices_; }
  void SetOrientationIndices(const Indices& indices) { orientationIndices_ = indices; }

  std::size_t GetNumberOfMissingOccurrences() const;
  std::size_t GetNumberOfNonMissingOccurrences() const;
  // The first entry that is not negative, and its position in the list when asked. A list
  // without one throws std::out_of_range: every pattern is made with at least three.
  int GetFirstNonMissingOccurrence(int* position = nullptr) const;

  // Turns and reorders the pattern to agree with the given frame. `start` names the occurrence
  // to come first, or -1 to let the pattern choose.
  virtual void AlignPatternWithDirections(Dir& x, Dir& y, Dir& z, const PatternFeatures& features,
                                          int start) = 0;
  // The pattern's own right-handed frame; a direction that cannot be stated is left as given.
  virtual bool GetPatternDirections(Dir& x, Dir& y, Dir& z,
                                    const PatternFeatures& features) const = 0;
  // On a pattern of patterns: carries the reference pattern's frame from occurrence `from` of
  // this pattern to occurrence `to`, and aligns `target` with it.
  virtual void AlignOccurrencePatternWithReference(int from, int to,
                                                   const PatternDataUnit& reference,
                                                   PatternDataUnit& target,
                                                   const PatternFeatures& features) const = 0;
  // On a pattern of patterns: aligns it with its first occurrence pattern, `other`.
  virtual void AlignPatternWithPattern(PatternDataUnit& other, const PatternFeatures& ownFeatures,
                                       const PatternFeatures& otherFeatures) = 0;
  virtual void ToString(std::string& text) const = 0;
  // `reference` stands for the x direction of a clone at occurrence 0; without one the first
  // present clone's own first x direction is the reference.
  virtual void CalculateAndSetOrientationIndexArray(const PatternFeatures& features,
                                                    const Dir* reference) = 0;
  virtual void GetRotFromFirstNonMissingOccToFirstOcc(const PatternFeatures& features,
                                                      Rot& rotation) const = 0;
  // The motion of one occurrence onto the next (identity for a grid).
  virtual void GetRotBetweenOccurrences(Rot& rotation) const = 0;
  // Whether `other` would be grown from the same kind of lattice: the finder gathers similar
  // candidates into one set.
  virtual bool IsSimilar(const PatternDataUnit& other) const = 0;
  // The measure of one step, by which candidate sets are compared.
  virtual double GetSpacingLength() const = 0;

  // Aligns every found pattern after finding. `patternFeatures` stand for `patterns`, one each
  // in order; `patternsOfPatterns` index into them (empty when not searched for).
  static void AlignPatterns(std::vector<PatternDataUnit*>& patternsOfPatterns,
                            std::vector<PatternDataUnit*>& patterns,
                            std::vector<PatternFeatureDataUnit*>& patternFeatures,
                            const PatternFeatures& features);
  static void AlignPatternOfPatternDirectionsAndOccurrenceOrders(
      std::vector<PatternDataUnit*>& patternsOfPatterns, std::vector<PatternDataUnit*>& patterns,
      std::set<int>& handled, const PatternFeatures& features,
      std::vector<PatternFeatureDataUnit*>& patternFeatures);
  static void AlignPatternOfPatternCloneOrientations(
      std::vector<PatternDataUnit*>& patternsOfPatterns, std::vector<PatternDataUnit*>& patterns,
      const PatternFeatures& features, std::vector<PatternFeatureDataUnit*>& patternFeatures);

  // Aligns the pattern with the face that every occurrence stands on. The answer is false for
  // arrangements that face cannot frame; nothing changes then.
  bool DetermineAndSetPatternDirections(const PatternFeatures& features);
  // The face under the first present occurrence (its neighbour face for a clone); true when it
  // is the one reference face of every present occurrence.
  bool GetCommonUnderFace(const PatternFeatures& features, Tag& face) const;

 protected:
  PatternDataUnit(PatternDataType type, PatternShape shape, Indices indices)
      : type_(type), indices_(std::move(indices)), shape_(shape) {}
  PatternDataUnit(const PatternDataUnit&) = default;
  PatternDataUnit& operator=(const PatternDataUnit&) = default;

  Indices& MutableIndices() { return indices_; }
  void SetPatternShape(PatternShape shape) { shape_ = shape; }

 private:
  PatternDataType type_;
  Indices indices_;
  Indices orientationIndices_;
  PatternShape shape_;
};

// Occurrence k lies at occurrence 0 turned right-handed about the axis line through the centre
// by k times the spacing (radians).
class CircularPatternDataUnit final : public PatternDataUnit {
 public:
  CircularPatternDataUnit();
  CircularPatternDataUnit(PatternShape shape, Indices indices, int count, const Dir& axis,
                          double spacing, const Vec& centre, double radius,
                          CircularPatternSpacingType spacingType);

  const Vec& GetCentre() const { return centre_; }
  const Dir& GetAxisDirection() const { return axis_; }
  int GetCount() const { return count_; }
  double GetSpacing() const { return spacing_; }
  double GetRadius() const { return radius_; }
  CircularPatternSpacingType GetCircularPatternSpacingType() const { return spacingType_; }
  void SetAxisDirection(const Dir& axis) { axis_ = axis; }
  void SetCentre(const Vec& centre) { centre_ = centre; }
  void SetCount(int count) { count_ = count; }
  void SetRadius(double radius) { radius_ = radius; }
  void SetSpacing(double spacing) { spacing_ = spacing; }

  // Rotates the order of a full circle so that the occurrence nearest the direction `y` comes
  // first, `x` deciding the sense.
  void RotateOrderTowardsDirection(const Dir& x, const Dir& y, const PatternFeatures& features);

  void AlignPatternWithDirections(Dir& x, Dir& y, Dir& z, const PatternFeatures& features,
                                  int start) override;
  bool GetPatternDirections(Dir& x, Dir& y, Dir& z, const PatternFeatures& features) const override;
  void AlignOccurrencePatternWithReference(int from, int to, const PatternDataUnit& reference,
                                           PatternDataUnit& target,
                                           const PatternFeatures& features) const override;
  void AlignPatternWithPattern(PatternDataUnit& other, const PatternFeatures& ownFeatures,
                               const PatternFeatures& otherFeatures) override;
  void ToString(std::string& text) const override;
  void CalculateAndSetOrientationIndexArray(const PatternFeatures& features,
                                            const Dir* reference) override;
  void GetRotFromFirstNonMissingOccToFirstOcc(const PatternFeatures& features,
                                              Rot& rotation) const override;
  void GetRotBetweenOccurrences(Rot& rotation) const override;
  bool IsSimilar(const PatternDataUnit& other) const override;
  double GetSpacingLength() const override;

 private:
  int count_ = 0;
  Dir axis_ = Dir::ZAxis();
  double spacing_ = 0.0;
  Vec centre_;
  CircularPatternSpacingType spacingType_ = CircularPatternSpacingTypeArc;
  double radius_ = 0.0;
};

// Also carries linear patterns: one row, y count 1, y spacing 0 and a y direction equal to the
// x direction. The index list runs row by row: column i of row j is entry j * x count + i, at
// origin + i * x spacing * x direction + j * y spacing * y direction.
class RectangularPatternDataUnit final : public PatternDataUnit {
 public:
  RectangularPatternDataUnit();
  RectangularPatternDataUnit(PatternShape shape, Indices indices, int xCount, int yCount,
                             const Dir& xDirection, const Dir& yDirection, double xSpacing,
                             double ySpacing, const Vec& origin);

  const Vec& GetOrigin() const { return origin_; }
  const Dir& GetXDirection() const { return xDirection_; }
  const Dir& GetYDirection() const { return yDirection_; }
  int GetXCount() const { return xCount_; }
  int GetYCount() const { return yCount_; }
  double GetXSpacing() const { return xSpacing_; }
  double GetYSpacing() const { return ySpacing_; }

  // A grid's alignment: may swap its axes, reverse either, and reorders the cells to match.
  void AlignGridWithDirections(const Dir& x, const Dir& y);

  void AlignPatternWithDirections(Dir& x, Dir& y, Dir& z, const PatternFeatures& features,
                                  int start) override;
  bool GetPatternDirections(Dir& x, Dir& y, Dir& z, const PatternFeatures& features) const override;
  void AlignOccurrencePatternWithReference(int from, int to, const PatternDataUnit& reference,
                                           PatternDataUnit& target,
                                           const PatternFeatures& features) const override;
  void AlignPatternWithPattern(PatternDataUnit& other, const PatternFeatures& ownFeatures,
                               const PatternFeatures& otherFeatures) override;
  void ToString(std::string& text) const override;
  void CalculateAndSetOrientationIndexArray(const PatternFeatures& features,
                                            const Dir* reference) override;
  void GetRotFromFirstNonMissingOccToFirstOcc(const PatternFeatures& features,
                                              Rot& rotation) const override;
  void GetRotBetweenOccurrences(Rot& rotation) const override;
  bool IsSimilar(const PatternDataUnit& other) const override;
  double GetSpacingLength() const override;

 private:
  int xCount_ = 0;
  int yCount_ = 0;
  Dir xDirection_ = Dir::XAxis();
  Dir yDirection_ = Dir::YAxis();
  double xSpacing_ = 0.0;
  double ySpacing_ = 0.0;
  Vec origin_;
};

}  // namespace ZELMOUNIT017
