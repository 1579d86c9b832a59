#pragma once

// A found pattern standing as a feature of its own, so that patterns of patterns can be found.
// Its signature describes the pattern it stands for and answers two questions: are two patterns
// alike (so their features may share a pattern), and does one pattern, moved rigidly, fall on
// the other's grid, the orientation of patterned clones included.

#include <memory>
#include <vector>

#include "features/feature_data_unit.h"
#include "foundation/api_enums.h"
#include "foundation/vec.h"

struct Xform;

namespace ZELMOUNIT017 {

class CircularPatternSignatureUnit;
class LinearPatternSignatureUnit;
class RectangularPatternSignatureUnit;

class PatternSignatureUnit {
 public:
  using Positions = std::vector<Vec>;

  virtual ~PatternSignatureUnit();

  // Same type and shape, exemplars of one kind and one signature; each kind adds its grid.
  virtual bool MatchForPatternRecognition(const PatternSignatureUnit& other) const;
  // Whether this pattern, carried by `transform`, falls on the other's grid.
  virtual bool MatchTransformedPatternGrid(const PatternSignatureUnit& other,
                                           const Xform& transform) const;

  PatternDataType GetPatternType() const { return patternType_; }
  PatternShape GetPatternShape() const { return patternShape_; }
  // The feature at the pattern's first present occurrence; not owned.
  const FeatureDataUnit* GetExemplar() const { return exemplar_; }

  // Every position of `a`, carried by `transform`, lies within the linear tolerance of some
  // position of `b`, coordinate by coordinate; the lists have one length.
  static bool MatchAllPositions(const Positions& a, const Positions& b, const Xform& transform);

 protected:
  PatternSignatureUnit(PatternDataType type, PatternShape shape, const FeatureDataUnit* exemplar)
      : exemplar_(exemplar), patternType_(type), patternShape_(shape) {}

 private:
  const FeatureDataUnit* exemplar_;
  PatternDataType patternType_;
  PatternShape patternShape_;
};

class LinearPatternSignatureUnit final : public PatternSignatureUnit {
 public:
  LinearPatternSignatureUnit(PatternDataType type, PatternShape shape,
                             const FeatureDataUnit* exemplar, const Vec& start, double spacing,
                             int count, const Dir& direction);

  bool MatchForPatternRecognition(const PatternSignatureUnit& other) const override;
  bool MatchTransformedPatternGrid(const PatternSignatureUnit& other,
                                   const Xform& transform) const override;
  bool MatchCloneExemplarOrientations(const PatternSignatureUnit& other,
                                      const Xform& transform) const;
  bool TestMatchCloneExemplarOrientations(const PatternSignatureUnit& other,
                                          const Xform& transform) const;

  // The two ends of the line.
  Positions GetLinearGridPositions() const;
  double GetSpacing() const { return spacing_; }
  int GetCount() const { return count_; }
  const Dir& GetDirection() const { return direction_; }

 private:
  Vec start_;
  double spacing_;
  int count_;
  Dir direction_;
};

class RectangularPatternSignatureUnit final : public PatternSignatureUnit {
 public:
  RectangularPatternSignatureUnit(PatternDataType type, PatternShape shape,
                                  const FeatureDataUnit* exemplar, const Vec& origin,
                                  double xSpacing, double ySpacing, int xCount, int yCount,
                                  const Dir& xDirection, const Dir& yDirection);

  bool MatchForPatternRecognition(const PatternSignatureUnit& other) const override;
  bool MatchTransformedPatternGrid(const PatternSignatureUnit& other,
                                   const Xform& transform) const override;
  bool MatchCloneExemplarOrientations(const PatternSignatureUnit& other,
                                      const Xform& transform) const;
  bool TestMatchCloneExemplarOrientations(const PatternSignatureUnit& other,
                                          const Xform& transform) const;

  // The origin, then the ends along x, along y, and the far corner.
  Positions GetRectCornerGridPositions() const;
  // The corner lowest in x, then y (each within the linear tolerance), then z.
  Vec GetLowestValueGridCornerPosition() const;
  double GetXSpacing() const { return xSpacing_; }
  double GetYSpacing() const { return ySpacing_; }
  int GetXCount() const { return xCount_; }
  int GetYCount() const { return yCount_; }

 private:
  Vec origin_;
  double xSpacing_;
  double ySpacing_;
  int xCount_;
  int yCount_;
  Dir xDirection_;
  Dir yDirection_;
};

// Open unless the pattern closes a full turn about its axis (shape circular, spacing type full).
class CircularPatternSignatureUnit final : public PatternSignatureUnit {
 public:
  CircularPatternSignatureUnit(PatternDataType type, PatternShape shape,
                               const FeatureDataUnit* exemplar, bool open, const Vec& centre,
                               double radius, int count, double spacing, const Dir& axis,
                               const Dir& xDirection);

  bool MatchForPatternRecognition(const PatternSignatureUnit& other) const override;
  bool MatchTransformedPatternGrid(const PatternSignatureUnit& other,
                                   const Xform& transform) const override;
  bool MatchCloneExemplarOrientations(const PatternSignatureUnit& other,
                                      const Xform& transform) const;
  bool TestMatchCloneExemplarOrientations(const PatternSignatureUnit& other,
                                          const Xform& transform) const;

  // `p`, carried by `transform`, is `q`, or lies a whole number of steps of a closed circle of
  // `count` about `centre` from it.
  static bool MatchPositionOnClosedCircularPatternGrid(const Vec& p, const Vec& q,
                                                       const Xform& transform, const Vec& centre,
                                                       int count);

  Vec GetClosedCircularFirstGridPosition() const;
  Positions GetOpenCircularFirstAndLastGridPositions() const;
  bool IsOpen() const { return open_; }
  const Vec& GetCentre() const { return centre_; }
  double GetRadius() const { return radius_; }
  int GetCount() const { return count_; }
  double GetSpacing() const { return spacing_; }
  const Dir& GetAxis() const { return axis_; }

 private:
  bool open_;
  Vec centre_;
  double radius_;
  int count_;
  double spacing_;
  Dir axis_;
  Dir xDirection_;
};

// A found pattern as a feature: its faces are all the pattern's faces; it owns its signature.
class PatternFeatureDataUnit final : public FeatureDataUnit {
 public:
  PatternFeatureDataUnit(const Tags& faces, const Vec& origin, const Dir& zAxis, const Dir& xAxis,
                         PatternSignatureUnit* signature);
  ~PatternFeatureDataUnit() override;
  PatternFeatureDataUnit(const PatternFeatureDataUnit&) = delete;
  PatternFeatureDataUnit& operator=(const PatternFeatureDataUnit&) = delete;

  // False against a feature that is not a pattern; true when either has no signature.
  bool ConfirmOrientation(const Xform& transform, const FeatureDataUnit* other) const override;
  // Equal feature records sharing one signature.
  bool operator==(const PatternFeatureDataUnit& other) const;

  const PatternSignatureUnit* GetPatternSignature() const { return signature_.get(); }
  void SetPatternSignature(PatternSignatureUnit* signature) { signature_.reset(signature); }
  // The one under face, or 0 when there is not exactly one.
  Tag GetUnder() const;

 private:
  std::unique_ptr<PatternSignatureUnit> signature_;
};

// What tests read of a pattern feature's signature. Each answer is empty (false, 0, none) when
// the feature, its signature or the kind asked for is absent.
class TestPatternFeatureDataUnit {
 public:
  static bool TestSigIsNotNull(const PatternFeatureDataUnit* feature);
  static bool TestSigIsCircle(const PatternFeatureDataUnit* feature);
  static bool TestSigIsLinear(const PatternFeatureDataUnit* feature);
  static bool TestSigIsRect(const PatternFeatureDataUnit* feature);
  static const CircularPatternSignatureUnit* TestGetCirSig(const PatternFeatureDataUnit* feature);
  static const LinearPatternSignatureUnit* TestGetLinSig(const PatternFeatureDataUnit* feature);
  static const RectangularPatternSignatureUnit* TestGetRectSig(
      const PatternFeatureDataUnit* feature);
  static int TestSignatureGetLinearCount(const PatternFeatureDataUnit* feature);
  static double TestSignatureGetLinearSpacing(const PatternFeatureDataUnit* feature);
  static std::vector<Vec> TestSignatureGetLinearGridPositions(
      const PatternFeatureDataUnit* feature);
  static int TestSignatureGetRectXCount(const PatternFeatureDataUnit* feature);
  static int TestSignatureGetRectYCount(const PatternFeatureDataUnit* feature);
  static double TestSignatureGetRectXSpacing(const PatternFeatureDataUnit* feature);
  static double TestSignatureGetRectYSpacing(const PatternFeatureDataUnit* feature);
  static std::vector<Vec> TestSignatureGetRectCornerGridPositions(
      const PatternFeatureDataUnit* feature);
  static Vec TestSignatureGetClosedCircularFirstGridPosition(const PatternFeatureDataUnit* feature);
  static std::vector<Vec> TestSignatureGetOpenCircularFirstAndLastGridPositions(
      const PatternFeatureDataUnit* feature);
};

}  // namespace ZELMOUNIT017
