#pragma once

// What a kernel entity is, as the engine sees it. Options, snapshots and the API store these
// numbers, so they are fixed.
//
// Values up to kPolyline stand one to one for the kernel's class tokens; the gaps are kernel
// classes that the engine has no use for. The rest are the engine's own.
enum class EntityClass : int {
  kNone = 0,  // Not a live entity, or one of a class that is not mapped.
  kEntity = 2,
  kMark = 7,
  kPartitionMark = 8,
  kPartition = 9,
  kAttribute = 24,
  kAttributeDefinition = 25,
  kGroup = 26,
  kTransform = 27,
  kList = 28,

  kTopology = 29,
  kPart = 30,
  kAssembly = 31,
  kBody = 32,
  kInstance = 33,
  kRegion = 34,
  kShell = 35,
  kFace = 36,
  kLoop = 37,
  kEdge = 38,
  kFin = 39,
  kVertex = 40,

  kGeometry = 41,
  kSurface = 42,
  kPlane = 43,
  kCylinder = 44,
  kCone = 45,
  kSphere = 46,
  kTorus = 47,
  kBSurface = 48,
  kOffsetSurface = 49,
  kForeignSurface = 50,
  kSweptSurface = 51,
  kSpunSurface = 52,
  kBlendSurface = 53,

  kCurve = 54,
  kLine = 55,
  kCircle = 56,
  kEllipse = 57,  // Also a kernel circle that is labelled as an ellipse with equal radii.
  kBCurve = 58,
  kIntersectionCurve = 59,
  kForeignCurve = 60,
  kSurfaceParameterCurve = 61,
  kTrimmedCurve = 62,
  kConstantParameterCurve = 63,
  kPoint = 64,

  kMeshTopology = 68,
  kMeshFacet = 69,
  kMeshFin = 70,
  kMeshVertex = 71,
  kMesh = 72,
  kPolyline = 73,

  // Items of the face-change toolkit. The kernel holds them as groups.
  kPlate = 74,
  kJoint = 75,
  kFeature = 76,
  kToolkitAttributeDefinition = 78,
  kCref = 79,

  // Kernel B-curves that carry a label.
  kConic = 80,
  kOffsetCurve = 81,
};

// Plane, cylinder, cone, sphere or torus.
constexpr bool IsAnalyticSurfaceClass(EntityClass entityClass) {
  return entityClass >= EntityClass::kPlane && entityClass <= EntityClass::kTorus;
}

// An analytic surface, a line, a circle or a point: geometry placed by a position and a few sizes.
constexpr bool IsPlacedAnalyticClass(EntityClass entityClass) {
  return IsAnalyticSurfaceClass(entityClass) || entityClass == EntityClass::kLine ||
         entityClass == EntityClass::kCircle || entityClass == EntityClass::kPoint;
}
