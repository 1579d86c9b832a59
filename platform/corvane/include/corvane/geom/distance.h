// Least distances between bounded curves, surfaces and faces.
#pragma once

#include <vector>

#include "corvane/geom/shapes.h"
#include "corvane/geom/trimmed_face.h"

namespace corvane {

// Two nearest points, on the first argument and on the second.
struct Approach {
  double distance = kInfinity;
  Vec3 first;
  Vec3 second;

  Approach Swapped() const { return {distance, second, first}; }
};

// Local minima, nearest first. A stretch of equal distance counts once.
std::vector<Approach> LocalApproaches(const Arc& arc, const Vec3& point);
std::vector<Approach> LocalApproaches(const Arc& first, const Arc& second);
std::vector<Approach> LocalApproaches(const Arc& arc, const Surface& surface);
std::vector<Approach> LocalApproaches(const Surface& first, const Surface& second);

Approach ClosestApproach(const Arc& first, const Arc& second);
Approach ClosestApproach(const Arc& arc, const TrimmedFace& face);
Approach ClosestApproach(const TrimmedFace& first, const TrimmedFace& second);

}  // namespace corvane
