// Distance and tangency between two shapes, and one shape lying on another.

#pragma once

#include "equations/condition.h"

namespace PEXOL160000 {

// Two operands in the order that the equations are written for, with their signs.
struct Pair {
  Pair(const Figure& first, const Figure& second, const Branch& branch);

  // Whether the equations take the second operand first.
  static bool IsSwapped(GType first, GType second);

  // The gap between the two, given how far apart their cores are and how thick they are.
  Real Clearance(const Real& distance, const Real& ofA, const Real& ofB) const;
  Real Clearance(const Real& distance) const {
    return Clearance(distance, Thickness(a), Thickness(b));
  }

  // The gap from the surface of a, given how far above it the core of b is.
  Real ClearanceAbove(const Real& height) const { return sideA * height - sideB * Thickness(b); }

  bool IsThin() const { return !IsThick(a.type) && !IsThick(b.type); }

  bool swapped;
  const Figure& a;
  const Figure& b;
  Form form;
  int sideA, sideB, flipA, flipB;
};

// How far outside a cone a point is that lies `radius` from its axis and `height` along it.
Real HeightAboveCone(const Figure& cone, const Real& radius, const Real& height);

// For the relations kDistance, kTangent and kCoincident, the last between unlike types.
void AddGapResiduals(const Condition& condition, const Figure& first, const Figure& second,
                     const Real& value, Residuals& rows);
std::vector<Branch> GapBranches(Relation relation, const Figure& first, const Figure& second,
                                const Demand& demand);

// The point of `on` nearest to `other`: where the two touch once a gap or a tangency between them
// holds. Empty where the cores cannot tell one such point: for a cone or a free-form shape, and
// for a ring that stands square to the other, whose points all lie as near.
std::optional<Vec3> ContactPoint(const Shape& on, const Shape& other);

}  // namespace PEXOL160000
