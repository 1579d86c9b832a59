#pragma once

// The functions through which the engine calls an application back. They run on the caller's
// thread, in the middle of an API call, and may themselves call the API.
//
// `interaction`, `feature`, `body`, `partition` and the like are tags. `featureId` is the toolkit's
// identifier of a feature. A `reserved` argument is always 0.

#include "zelmo/array.h"
#include "zelmo/enums.h"
#include "zelmo/geometry.h"

namespace ZELMO {

class FeatureDefinitionData;  // These three are in zelmo/callback_records.h.
struct IntegerDoublePair;
struct SurfaceChangeData;

// ---- Rigid procedural features: a tool body of fixed shape, combined with the model ----

// Makes the feature's tool body in `partition`, and fills the mapping-data object.
using FeatureProcedureCallback = void (*)(int interaction, int feature, int partition,
                                          int& toolBody, int& mappingData, ResultType& result);

// The same, answering through the information object. It is preferred when both are set.
using ReplaceToolBodyCallback = FeatureProcedureCallbackStatus (*)(int interaction, int feature,
                                                                   int body, int featureId,
                                                                   int partition, int information);

// Tells how a solve moved the feature; not called for a feature that stayed.
using FeatureTransformCallback = void (*)(int interaction, int feature, const Double4x4& transform,
                                          ResultType& result);

// Called for each feature once the model has changed. Unless `moved`, `transform` is the identity.
using FeaturePostApplyCallback = void (*)(int interaction, int feature, int body,
                                          const Double4x4& transform, bool moved,
                                          ResultType& result);

// Makes the feature again from its tool body. `newFeature` starts as `feature`.
using FeatureRemakeCallback = void (*)(int interaction, int feature, int toolBody, int mappingData,
                                       int& newFeature, ResultType& result);

// Removes, or recreates, groups of features that a face change could not carry along.
// `information` is 0 for a removal.
using RigidFeatureCallback = FeatureProcedureCallbackStatus (*)(
    int interaction, const Array<Array<FeatureDefinitionData>>& groups, int information);

// ---- Complex procedural features: the application removes and rebuilds them ----

// The last two arguments are mapping-data objects, or 0.
using ComplexFeatureRemoveCallback = FeatureProcedureCallbackStatus (*)(
    int interaction, int feature, int body, int featureId, int lateBinding, int changedTags);

using ComplexFeatureRecreateCallback = FeatureProcedureCallbackStatus (*)(int interaction,
                                                                          int feature, int body,
                                                                          int featureId,
                                                                          int mappingData);

// Orders two features that do not depend on each other.
using ComplexFeaturePriorityCallback = FeaturePriority (*)(int interaction, int first, int second);

// Describes the feature to the solver, by the objects made for it and by linear equations over
// the values of relations. It must not change the body.
using ComplexFeatureConstructionCallback = FeatureProcedureCallbackStatus (*)(
    int interaction, int feature, int body, int featureId, Array<int>& objects,
    Array<Array<IntegerDoublePair>>& equations);

// ---- Face changes ----

// Decides what to do when changed faces run into others. `data` was given with the callback.
using ClashCallback = void (*)(int interaction, ClashType type, const Array<int>& firstFaces,
                               const Array<int>& secondFaces, const Array<int>& thirdFaces,
                               void* data, ClashCallbackBehaviour* behaviour);

// Offers surfaces that had to be extended. `replacements` stays empty, or gets one surface for
// each of them, 0 to decline.
using SurfaceExtensionCallback =
    SurfaceExtensionCallbackStatus (*)(int interaction, const Array<SurfaceChangeData>& surfaces,
                                       int reserved, Array<int>& replacements);

// ---- Finding ----

// Whether to keep a relation that was found. An instance is 0 for an entity that has none.
using FindAcceptRelationCallback = bool (*)(int interaction, int level, RelationType type,
                                            int fromEntity, int fromInstance, int toEntity,
                                            int toInstance, int otherEntity, int otherInstance);

// Shows candidate relationships, through a found-relationship information object.
using FoundRelationshipCallback = void (*)(int interaction, int information);

// ---- For the whole process (zelmo/static_data.h) ----

// An application may edit one body and have the change applied to another, its alternate.
// `alternate` is 0, and `alternates` empty, where there is none. `entityClass` is the kernel's.
using GetAlternateBodyCallback = void (*)(int body, int& alternate);
using GetAlternateEntitiesCallback = void (*)(int entity, int entityClass, Array<int>& alternates);

// The way back: the entities of the edited body that entities of an alternate stand for.
using GetTargetEntitiesCallback = void (*)(const Array<int>& entities, int entityClass,
                                           Array<int>& targets);

// The feature of the edited body that the feature of the alternate `body` stands for.
using GetOriginalFeatureCallback = void (*)(int featureId, int body, int& feature);

// Lets a journal record entities that a callback is about to use.
using JournalEntitiesCallback = void (*)(int interaction, const Array<int>& entities);

// Called before the update removes features, where true takes the removal over, and after.
using JournalFeatureRemoveCallback2 = bool (*)(int interaction, bool removed);

// Configure has finished the finding that precedes its expansion.
using PreConfigureFindingEndCallback = void (*)();

// Finds `symbol` in `library` for the constraint solver.
using LoadLibraryCallback = void* (*)(const char* library, const char* symbol);

}  // namespace ZELMO
