// Conditions that hold at one place of a curve or a surface, named by its help parameters. They
// serve for free-form geometry, and for analytic pairs in a position that has no closed form.

#pragma once

#include "equations/gaps.h"

namespace PEXOL160000 {

// How many parameters name a place on the shape's core.
int ParameterCount(GType type);

// Where a parameter may lie. `other` tells where to search along an endless shape.
Interval ParameterRange(const Figure& figure, int index, const Figure& other);

// The place that the help parameters name, with its derivative by each of them.
struct Site {
  RealVec point;
  std::array<RealVec, 2> derivatives;
  RealVec second;  // Of a curve.
};
Site SiteOf(const Figure& figure);

void AddContactResiduals(const Condition& condition, const Pair& pair, const Real& value,
                         Residuals& rows);

// For the relations from kEqualDirection to kEqualSecondDerivative.
bool IsContinuity(Relation relation);
void AddContinuityResiduals(const Condition& condition, const Figure& a, const Figure& b,
                            Residuals& rows);

// A direction at right angles to both curves at their sites, as far as there is one.
Vec3 CommonBinormal(const Figure& a, const Figure& b);

Real CurveLength(const Figure& curve);

}  // namespace PEXOL160000
