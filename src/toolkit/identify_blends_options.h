#pragma once

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "foundation/tolerance.h"
#include "gyx/blends.h"

// The settings of one blend identification, whoever asks for it:
//   GYXIdentifyBlendsOptions options{.version = version, .tolerance = tolerance};
struct GYXIdentifyBlendsOptions {
  int version = 0;  // The interaction's API version.
  double tolerance = LinearTolerance;

  // Accept faces that could each be a blend on the other, and skip the costly search for them.
  bool includeMutuallyDependentBlends = false;
  bool identifyLabelledBlends = true;
  bool identifyUnlabelledBlends = true;
  // Planes and cones are candidates too, and the toolkit reports labelled chamfers.
  bool extendedCandidateClasses = false;
  GYX_convexity convexity = GYX_convexity_any_c;

  // Lets a mutually dependent blend through when it bounds a rigid sheet-metal feature.
  bool offsetOperationPending = false;
  // For ToolkitFaceIdentifyBlends, such a feature is one that has a 1 at this place.
  Tag featureFlagAttDef = kNullTag;
  const char* featureFlagField = nullptr;
  int featureFlagIndex = 0;

  bool useRadiusRatioForMutualDependency = false;
  GYX_chain_order chainOrder = GYX_chain_order_none_c;
  ZELMO::BlendRecognitionMethod recognitionMethod = ZELMO::BlendRecognitionMethodNormal;
  // Refuse the faces that pending operations declare not to be blends.
  bool honourKnownNonBlendFaces = true;
};
