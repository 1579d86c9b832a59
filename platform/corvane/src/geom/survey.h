// How the distance to something varies along an arc. Intersections, tangencies and least distances
// are all read off this one survey.
#pragma once

#include <optional>
#include <vector>

#include "corvane/geom/intersect.h"
#include "corvane/geom/shapes.h"
#include "geom/numerics.h"

namespace corvane {

// One place on the arc, measured against the target.
struct Sounding {
  double t = 0;
  Vec3 position;
  Vec3 velocity;
  Vec3 foot;            // The nearest point of the target,
  UV footParameters;    // and its parameters; a curve's is u.
  double distance = 0;  // To the foot.
  // From a curve, the offset from the foot. From a surface, the signed distance, in x.
  Residual gap;
  double slope = 0;         // Changes sign where the distance, signed or not, turns back.
  bool onSpan = false;      // It is an end of one of the arc's spans.
  bool stationary = false;  // It is a root of `slope`.
};

// By rising parameter: the arc's ends, every turn and every zero of the distance, and enough places
// between them to be sure of that.
// `within`: the free-form target's feet are sought in those parameters only, as `ProjectWithin`
// seeks them.
std::vector<Sounding> Survey(const Arc& arc, const Surface& target,
                             double tolerance = kLinearTolerance,
                             FootSearch search = FootSearch::kFollowed,
                             const std::optional<UVBox>& within = std::nullopt);

// What a survey of one arc against another is read for. Least distances need every turn of the
// distance. Contacts need only the places within the tolerance: a turn is not sought where no
// point between its two soundings can come that near, nor beside an end of the arc that touches
// and stands for the contact there. Where the arc starts or ends on an end of the target and
// leaves past it, the gap grows there as the arc moves, and is not taken to bend.
enum class SurveyAim { kApproaches, kContacts };

std::vector<Sounding> Survey(const Arc& arc, const Arc& target, double tolerance = kLinearTolerance,
                             SurveyAim aim = SurveyAim::kApproaches);

// As `Survey` with its defaults, for one who wants only where the distance turns: the same places,
// every one of them but the zeros, and each turn sought only until its slope is at most
// `levelSlope` times the arc's speed there, which takes a few soundings where the last bits take
// many more. The places other than turns are the same to the bit as `Survey`'s.
std::vector<Sounding> SurveyTurns(const Arc& arc, const Surface& target, double levelSlope);

}  // namespace corvane
