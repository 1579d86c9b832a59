/*
 * Reads direction, start and trims from planned edge uses, taking the geometry from the edges they
 * name, so a loop can be measured before its fins exist.
 */
#pragma once

// Reading the fins and loops that are still only planned.

#include "corvane/editor.h"
#include "corvane/geom/body_shape.h"

namespace corvane {

inline Tag StartOf(const EdgeUse& use) {
  return use.positive ? GetEdge(use.edge).start : GetEdge(use.edge).end;
}

inline EdgeUse Opposite(const EdgeUse& use) { return {use.edge, !use.positive}; }

inline bool RunsWithCurve(const EdgeUse& use) { return use.positive == GetEdge(use.edge).sense; }

// The trims carry no edge or vertex tags, and the loop has no id.
inline TrimLoop TrimsOf(const LoopPlan& plan) {
  TrimLoop loop;
  for (const EdgeUse& use : plan.uses) {
    loop.trims.push_back({.arc = ArcOfEdge(use.edge),
                          .forward = RunsWithCurve(use),
                          .tolerance = ToleranceOf(use.edge)});
  }
  return loop;
}

}  // namespace corvane
