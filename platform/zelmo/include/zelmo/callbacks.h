#pragma once

// The functions through which an interaction calls back into the application during a configure or
// an update. Each is given the interaction's tag first, and may call the API again.

#include "zelmo/array.h"
#include "zelmo/enums.h"
#include "zelmo/geometry.h"

namespace ZELMO {

class FeatureDefinitionData;
class SurfaceChangeData;
struct IntegerDoublePair;

// ---- Rigid procedural features ------------------------------------------------------------------

// Builds a feature's tool body in the given partition, and fills the mapping data.
using FeatureProcedureCallback = void (*)(int interaction, int feature, int partition,
                                          int& toolBody, int& mappingData, ResultType& result);

// Offers a new tool body for a feature, by filling the information object.
using ReplaceToolBodyCallback = FeatureProcedureCallbackStatus (*)(int interaction, int feature,
                                                                   int body, int identifier,
                                                                   int partition, int information);

// Told after a solve how each feature is to move.
using FeatureTransformCallback = void (*)(int interaction, int feature, const Double4x4& transform,
                                          ResultType& result);

// Told when a feature's tool body has been put into the model.
using FeaturePostApplyCallback = void (*)(int interaction, int feature, int toolBody,
                                          const Double4x4& transform, bool transformed,
                                          ResultType& result);

// Makes the feature anew on the faces that its tool body left.
using FeatureRemakeCallback = void (*)(int interaction, int feature, int toolBody, int mappingData,
                                       int& newFeature, ResultType& result);

// Removes or recreates groups of features that the engine cannot carry along by itself.
using RigidFeatureCallback = FeatureProcedureCallbackStatus (*)(
    int interaction, const Array<Array<FeatureDefinitionData>>& featureGroups, int information);

// ---- Complex procedural features ----------------------------------------------------------------

// Either mapping may be 0.
using ComplexFeatureRemoveCallback = FeatureProcedureCallbackStatus (*)(int interaction,
                                                                        int feature, int body,
                                                                        int identifier,
                                                                        int lateBindingMapping,
                                                                        int changedTagsMapping);

using ComplexFeatureRecreateCallback = FeatureProcedureCallbackStatus (*)(int interaction,
                                                                          int feature, int body,
                                                                          int identifier,
                                                                          int mappingData);

using ComplexFeaturePriorityCallback = FeaturePriority (*)(int interaction, int firstFeature,
                                                           int secondFeature);

// Makes the objects that stand for a feature in the solve, and linear equations between relations.
using ComplexFeatureConstructionCallback = FeatureProcedureCallbackStatus (*)(
    int interaction, int feature, int body, int identifier, Array<int>& objects,
    Array<Array<IntegerDoublePair>>& equations);

// ---- Face changes -------------------------------------------------------------------------------

// Decides what happens when faces run into each other. `data` is what was set with the callback.
using ClashCallback = void (*)(int interaction, ClashType type, const Array<int>& firstFaces,
                               const Array<int>& secondFaces, const Array<int>& thirdFaces,
                               void* data, ClashCallbackBehaviour* behaviour);

// Offers the surfaces that had to be extended. The answer is empty, or holds for each of them a
// replacement or 0.
using SurfaceExtensionCallback =
    SurfaceExtensionCallbackStatus (*)(int interaction, const Array<SurfaceChangeData>& surfaces,
                                       int options, Array<int>& replacements);

}  // namespace ZELMO
