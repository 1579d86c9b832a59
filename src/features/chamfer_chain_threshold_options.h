#pragma once

#include <map>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class Interaction;
class Profile;
class ZELMOBody;

// The bounds that a candidate chamfer must meet to join a chain. Lengths are in model units and
// angles in radians. The range bounds and the under ratio are optional: a value below -1e-8 (the
// default -1) is unset and does not apply; zero is a valid bound.
class ChamferChainFinderThresholdOptions {
 public:
  static constexpr double kUnset = -1.0;

  explicit ChamferChainFinderThresholdOptions(Interaction& interaction)
      : interaction_(interaction) {}

  // Whether a value stands for a bound.
  static bool IsSet(double value);

  bool GetEdgeFaceRatioThresholdShouldApply() const { return edgeFaceRatioShouldApply_; }
  void SetEdgeFaceRatioThresholdShouldApply(bool apply) { edgeFaceRatioShouldApply_ = apply; }
  // The smallest share of its extent along the replaced edge that a chamfer face's edges with its
  // unders must cover.
  double GetEdgeFaceRatioThresholdMinimumValue() const { return edgeFaceRatioMinimum_; }

  // The angle between the two unders.
  void SetOptionalThresholdUnderAngleRange(double minimum, double maximum);
  // A bound that is unset leaves its output alone and its flag false.
  void GetOptionalThresholdUnderAngleRange(double& minimum, double& maximum, bool& hasMinimum,
                                           bool& hasMaximum) const;
  // Every parameter of the chamfer.
  void SetOptionalThresholdOffsetRange(double minimum, double maximum);
  void GetOptionalThresholdOffsetRange(double& minimum, double& maximum, bool& hasMinimum,
                                       bool& hasMaximum) const;
  // For profile-edge chamfers: the longer under edge must be at least this many times the
  // chamfer edge.
  double GetMinimumUnderRatio() const { return minimumUnderRatio_; }
  void SetMinimumUnderRatio(double ratio) { minimumUnderRatio_ = ratio; }

  // The largest side of the body's box, or of the box of its profile in the profile's plane.
  // Cached per body.
  double GetBodySize(const ZELMOBody& body);
  // Caches the size for every wire body of the profile; 0 when the kernel gives no box.
  double PrecalculateBodySizeForProfile(Profile* profile);

 private:
  Interaction& interaction_;
  bool edgeFaceRatioShouldApply_ = true;
  double edgeFaceRatioMinimum_ = 0.9;
  double underAngleMinimum_ = kUnset;
  double underAngleMaximum_ = kUnset;
  double offsetMinimum_ = kUnset;
  double offsetMaximum_ = kUnset;
  double minimumUnderRatio_ = kUnset;
  std::map<Tag, double> bodySizes_;
};

}  // namespace ZELMOUNIT017
