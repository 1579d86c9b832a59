#pragma once

namespace ZELMOUNIT017 {

// The API calls whose time is broken down into scopes. One bit each.
enum class InfocollectorMainFunctions {
  kOperationConfigure = 1,
  kOperationUpdate = 2,
  kFindGeometricChamfers = 4,
  kOperationPropagate = 8,
  kFindGeometricCloneFeatures = 16,
  kFindGeometricFeaturePatterns = 32,
  kFindGeometricHoleFeatures = 64,
  kOperationGetMissedRelationships = 128,
};

// A timed stretch of work. Look a scope up, by its number or its path, in profiling_scopes.def.
enum class InfoCollectorType {
#define ZELMO_SCOPE(number, name, ...) name = number,
#include "io/profiling_scopes.def"
#undef ZELMO_SCOPE
  kCount
};

}  // namespace ZELMOUNIT017
