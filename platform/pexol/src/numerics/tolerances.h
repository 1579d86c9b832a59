// The solver's tolerances, from the loosest to the tightest.
//
// Inside the solver an angle is multiplied by the size of the model, so that all unknowns and all
// residuals are lengths and the coefficients that join them are near one.

#pragma once

namespace PEXOL160000 {

// A coefficient below this counts as none when ranks are decided. It must lie above the noise that
// a model may have, which is the linear tolerance over the model's size.
inline constexpr double kRankTolerance = 1e-6;

// Geometry this near to a special position (parallel, coaxial) gets the equations made for it.
inline constexpr double kSpecialPosition = 1e-7;

// What a solved model holds to.
inline constexpr double kLinearTolerance = 1e-8;
inline constexpr double kAngularTolerance = 1e-11;

// Changes below these are reported as none, and motions this near to each other as the same.
inline constexpr double kLinearResolution = 1e-11;
inline constexpr double kAngularResolution = 5e-13;

// Newton's method stops here, as a fraction of the model's size, or where rounding stops it.
inline constexpr double kConvergence = 1e-14;

}  // namespace PEXOL160000
