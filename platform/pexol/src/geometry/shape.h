// Geometry as the solver sees it: a frame, up to two sizes, and a type that says what they mean.

#pragma once

#include <array>

#include "numerics/vector.h"
#include "pexol/enums.h"

namespace PEXOL160000 {

using GType = PEXOL_GLR3_g_type;

// z is the direction, axis or normal, and x an ellipse's major direction. The first size is the
// (major) radius, a cone's being taken at the origin; the second is the minor radius or the half
// angle.
template <class T>
struct BasicShape : BasicFrame<T> {
  const T& radius() const { return sizes[0]; }
  const T& minorRadius() const { return sizes[1]; }
  const T& halfAngle() const { return sizes[1]; }

  GType type = GType::kPoint;
  std::array<T, 2> sizes{};
};

using Shape = BasicShape<double>;

inline bool operator==(const Shape& a, const Shape& b) {
  return static_cast<const Frame&>(a) == b && a.type == b.type && a.sizes == b.sizes;
}

inline Shape MakeShape(GType type, const Frame& frame, double first = 0, double second = 0) {
  return {frame, type, {first, second}};
}

// The ways in which a shape can change, as bits, in its own frame. Slides and spins that map it
// to itself are left out.
enum Freedom : unsigned {
  kSlideX = 1,
  kSlideY = 2,
  kSlideZ = 4,
  kTurnX = 8,
  kTurnY = 16,
  kTurnZ = 32,
  kFirstSize = 64,
  kSecondSize = 128,

  kSlides = kSlideX | kSlideY | kSlideZ,
  kTilts = kTurnX | kTurnY,
  kTurns = kTilts | kTurnZ,
  kRigidMotion = kSlides | kTurns,
  kSizes = kFirstSize | kSecondSize,
  kEverything = kRigidMotion | kSizes,
};
inline constexpr int kFreedomCount = 8;

constexpr unsigned FreedomsOf(GType type) {
  constexpr unsigned kOfAxis = kSlideX | kSlideY | kTilts;
  switch (type) {
    case GType::kPoint:
      return kSlides;
    case GType::kLine:
      return kOfAxis;
    case GType::kCircle:
      return kSlides | kTilts | kFirstSize;
    case GType::kPlane:
      return kSlideZ | kTilts;
    case GType::kCylinder:
      return kOfAxis | kFirstSize;
    case GType::kSphere:
      return kSlides | kFirstSize;
    case GType::kTorus:
      return kSlides | kTilts | kSizes;
    case GType::kCone:
      return kOfAxis | kSizes;
    case GType::kEllipse:
      return kEverything;
    default:
      return kRigidMotion;
  }
}

// What an analytic shape is built round: a sphere on a point, a cylinder on an axis, a torus on a
// ring. Equations are written for the two operands in this order.
enum class Core { kPlane, kCone, kRing, kAxis, kPoint, kOther };

constexpr Core CoreOf(GType type) {
  switch (type) {
    case GType::kPlane:
      return Core::kPlane;
    case GType::kCone:
      return Core::kCone;
    case GType::kCircle:
    case GType::kTorus:
      return Core::kRing;
    case GType::kLine:
    case GType::kCylinder:
      return Core::kAxis;
    case GType::kPoint:
    case GType::kSphere:
      return Core::kPoint;
    default:
      return Core::kOther;
  }
}

// Whether the shape stands off from its core.
constexpr bool IsThick(GType type) {
  return type == GType::kSphere || type == GType::kCylinder || type == GType::kTorus;
}

template <class T>
T Thickness(const BasicShape<T>& shape) {
  if (!IsThick(shape.type)) return 0;
  return shape.type == GType::kTorus ? shape.minorRadius() : shape.radius();
}

constexpr bool HasAxis(GType type) {
  const Core core = CoreOf(type);
  return core == Core::kCone || core == Core::kRing || core == Core::kAxis ||
         type == GType::kEllipse;
}

constexpr bool HasDirection(GType type) { return HasAxis(type) || type == GType::kPlane; }
constexpr bool HasRadius(GType type) { return FreedomsOf(type) & kFirstSize; }
constexpr bool HasMinorRadius(GType type) {
  return type == GType::kTorus || type == GType::kEllipse;
}

constexpr bool IsCurve(GType type) {
  return type == GType::kLine || type == GType::kCircle || type == GType::kEllipse ||
         type == GType::kSplineCurve;
}

constexpr bool IsPatch(GType type) {
  return type == GType::kSweepSurface || type == GType::kParametricSurface ||
         type == GType::kSplineSurface || type == GType::kSpinSurface;
}

// The part of a shape that an equation acts on.
enum class Part { kWhole, kCentre, kAxis, kApex, kSpine, kPlane, kMajorAxis };

// The type of a part, or the shape's own if it has no such part.
constexpr GType TypeOfPart(GType type, Part part) {
  const bool flat = CoreOf(type) == Core::kRing || type == GType::kEllipse;
  switch (part) {
    case Part::kCentre:
      return flat || type == GType::kSphere ? GType::kPoint : type;
    case Part::kAxis:
      return HasAxis(type) ? GType::kLine : type;
    case Part::kApex:
      return type == GType::kCone ? GType::kPoint : type;
    case Part::kSpine:
      return type == GType::kTorus ? GType::kCircle : type;
    case Part::kPlane:
      return flat ? GType::kPlane : type;
    case Part::kMajorAxis:
      return type == GType::kEllipse ? GType::kLine : type;
    default:
      return type;
  }
}

template <class T>
void ReduceToPart(BasicShape<T>& shape, Part part) {
  const GType type = TypeOfPart(shape.type, part);
  if (type == shape.type) return;
  if (part == Part::kApex) {
    const T depth = shape.radius() * Cos(shape.halfAngle()) / Sin(shape.halfAngle());
    shape.origin = shape.origin - shape.z * depth;
  } else if (part == Part::kMajorAxis) {
    std::swap(shape.x, shape.z);
  }
  shape.type = type;
  shape.sizes = {part == Part::kSpine ? shape.radius() : T(0), T(0)};
}

}  // namespace PEXOL160000
