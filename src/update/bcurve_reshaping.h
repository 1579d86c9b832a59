#pragma once

// Reshapes the control polygon of a profile B-curve whose two end vertices moved: the end points
// follow the ends, the points between them stretch along the chord in the profile's plane, and
// the legs next to the ends take the solved tangents when there are any. Degree, knots and weights
// are kept.

#include <map>
#include <vector>

#include "foundation/curve_data.h"
#include "foundation/tag.h"
#include "foundation/vec.h"

namespace ZELMOUNIT017 {

class BcurveChangeData;
class Interaction;

// Finds the control point on which the end entity lies and enters, under its index, the end's new
// position (its position plus the solved translation) and its tangent. False when the end lies on
// no control point.
bool MatchEndEntityToControlPoint(Interaction* interaction, Tag endEntity,
                                  const std::vector<Vec>& controlPoints,
                                  const BcurveChangeData& change, std::map<Tag, int>& indexOfEnd,
                                  std::map<int, Vec>& newPositions, std::map<int, Dir>& tangents);

// The curve's data with its polygon reshaped; exactly two new positions are needed.
bool ReshapeBcurveFromEndPoints(Interaction* interaction, Tag curve, const Dir& planeNormal,
                                const std::map<int, Vec>& newPositions,
                                const std::map<int, Dir>& tangents, BcurveData& curveData);

// Moves point a to A and point b to B and the rest with them: points between a and b scale along
// the chord, points beyond either end shift with it, and each point keeps its distance from the
// chord in the plane. A tangent given at an end sets the direction of the leg next to it, which
// keeps its length; with both tangents and one point between the ends, that point goes where the
// two tangent lines meet. False for bad or equal indices, coincident old ends, or tangent lines
// that do not meet.
bool ReshapeControlPolygon(std::vector<Vec>& points, const Dir& planeNormal, int a, int b,
                           const Vec& endA, const Vec& endB, const Dir* tangentA,
                           const Dir* tangentB);

}  // namespace ZELMOUNIT017
