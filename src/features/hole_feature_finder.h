#pragma once

// Finds the holes of bodies through the kernel's hole identification, keeps those that touch the
// seeds of the find, and turns through holes so that the holes between the same two faces agree
// on which end is their origin.

#include <memory>
#include <set>
#include <vector>

#include "corvane/hole.h"
#include "foundation/api_enums.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class FindGeometricHoleFeaturesOptions;
class HoleFeatureDataUnit;
class Interaction;
class ZELMOBody;

// The records it finds stay its own until its next search or its destruction.
class HoleFeatureFinder {
 public:
  explicit HoleFeatureFinder(Interaction* interaction);
  ~HoleFeatureFinder();
  HoleFeatureFinder(const HoleFeatureFinder&) = delete;
  HoleFeatureFinder& operator=(const HoleFeatureFinder&) = delete;

  // Replaces the holes of the last search and returns their number. The result is written only
  // on failure: a failure without an interaction (and -1 returned) or when the kernel fails on a
  // body, bad input without options.
  int FindHoles(const std::vector<ZELMOBody>& bodies,
                const FindGeometricHoleFeaturesOptions* options, ResultType& result);
  // In the order found: body by body, and within a body in the kernel's order.
  const std::vector<HoleFeatureDataUnit*>& GetFoundHoles() const;

 private:
  // Appends the holes of one body that pass the seeds, and returns their number.
  int FindHolesOnBody(const ZELMOBody& body, ResultType& result);
  bool PassesSeeds(const HoleFeatureDataUnit& hole) const;
  // Among through holes between the same two faces, settles on one origin face.
  void MakeUndersConsistent();

  Interaction* interaction_;
  SLB_BODY_identify_details_o_s identifyOptions_;
  SLB_FACE_classify_details_o_s classifyOptions_;
  std::set<Tag> seedFaces_;
  std::set<Tag> seedUnders_;
  std::vector<std::unique_ptr<HoleFeatureDataUnit>> holes_;
  // The same records, for callers that take plain pointers.
  std::vector<HoleFeatureDataUnit*> found_;
};

}  // namespace ZELMOUNIT017
