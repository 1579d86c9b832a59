// One geometric condition, and its residuals.
//
// Each condition is written in a form that is regular at its solution, never as a norm or a
// cosine that is stationary there. Which form that is, and with which signs, depends on how the
// geometry lies at the start: that choice is the condition's *branch*.

#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "geometry/shape.h"
#include "geometry/spline.h"

namespace PEXOL160000 {

// An operand where it is now, in differentiable numbers.
struct Figure : BasicShape<Real> {
  std::array<Real, 2> help;  // The parameters at which a condition meets it.

  const SplineCurve* spline = nullptr;
  std::vector<RealVec> controlPoints;

  const Patch* patch = nullptr;
  Vec3 anchor;  // The origin where it was when `patch` was described.
};

inline Shape ValueOf(const Figure& f) {
  return MakeShape(f.type, ValueOf(static_cast<const RealFrame&>(f)), f.sizes[0].value,
                   f.sizes[1].value);
}

// The operands are a, b and c, in this order.
enum class Relation {
  kParallel,
  kPerpendicular,
  kAngle,
  kPlanarAngle,  // About the direction of c.
  kConcentric,
  kCoincident,
  kDistance,
  kTangent,
  kDirectedDistance,  // Along the direction of c.
  kOffsetInPlane,     // Of two lines or circles, signed by the normal of c.
  kAroundSpine,
  kTouchAt,  // a and b run the same way where c is.
  kMidpoint,
  kSymmetric,    // About c.
  kShifted,      // b is a moved by the value along c,
  kRevolved,     // turned by the value about c,
  kTransformed,  // or placed by the frame of c.
  kAttached,     // b moves rigidly with a.
  kSize,
  kEqualSize,
  kCurveLength,
  kEqualDirection,
  kEqualCurvature,
  kEqualCurvatureVector,
  kEqualFirstDerivative,
  kEqualSecondDerivative,
  kStays,        // a is like b in the given freedoms.
  kSlidesAlong,  // a is b moved along c.
  kDragged,      // a is b moved along the screw, as far as the value says.
};

// How the cores of two shapes lie.
enum class Form {
  kPlain,
  kNested,   // They are one and the same, or a point core lies on the other. For an angle: 0, pi.
  kApart,    // Side by side; axes are parallel.
  kSkew,     // Axes with a common normal.
  kCoaxial,  // What is left is a problem in the half-plane through the axis.
  kRoundSpine,  // The other core touches a ring.
  kInPlane,     // Two circles in one plane.
  kRuling,      // Along a straight line of a cone.
  kContact,     // At help parameters.
  kTouching,    // At help parameters, with nothing between the cores.
};

struct Branch {
  Form form = Form::kPlain;
  std::array<int, 2> sides{1, 1};  // 1: the other lies on this one's normal side, or outside it.
  std::array<int, 2> flips{1, 1};  // Further signs, whose meaning depends on the form.
  Vec3 binormal;                   // A direction across curves that have no plane of their own.
};

// A rigid motion that can be carried out in part.
struct Screw {
  Vec3 point, axis{0, 0, 1};
  double angle = 0;
  Vec3 shift;
  double length = 1;  // The value that stands for the whole of it.
};

struct Condition {
  Relation relation = Relation::kCoincident;
  Branch branch;
  std::array<int, 2> sizeIndices{};  // Which size of a and of b is meant.
  unsigned freedoms = kEverything;
  double curveScale = 1;  // Turns a curvature into a length.

  // Rarely needed, and large.
  std::shared_ptr<const Frame> attachment;  // b in the frame of a, or of a's image.
  std::shared_ptr<const Screw> screw;
};

struct Residual {
  Real value;
  bool angular;
};

class Residuals : public std::vector<Residual> {
 public:
  void Length(const Real& value) { push_back({value, false}); }
  void Angle(const Real& value) { push_back({value, true}); }
  void Lengths(const RealVec& v) { insert(end(), {{v.x, false}, {v.y, false}, {v.z, false}}); }

  // Two rows for a unit vector along the z axis of `frame`, in the nearer sense.
  void Parallel(const RealVec& direction, const RealFrame& frame);

  // Two rows for a point on the z axis of `frame`.
  void OnAxis(const RealVec& point, const RealFrame& frame);

  void Coaxial(const RealFrame& a, const RealFrame& b) {
    Parallel(b.z, a);
    OnAxis(b.origin, a);
  }
};

// Appends the residuals, which are all zero when the condition holds with this value.
void AddResiduals(const Condition& condition, std::span<const Figure> operands, const Real& value,
                  Residuals& rows);

// Whether the relation has equations for these types.
bool IsSupported(Relation relation, std::span<const GType> types);

// Whether the residuals depend on the value.
bool HasValue(Relation relation);

// The operand a under the mapping of a symmetry, a pattern or a transform; else a itself.
Figure ImageOfFirst(Relation relation, std::span<const Figure> operands, const Real& value);

// Whether the condition ties b to the frame of a's image, so that it needs its `attachment`.
bool NeedsAttachment(Relation relation, std::span<const Figure> operands);

// What is known about a condition apart from its geometry.
struct Demand {
  double value = 0;
  bool varies = false;           // The value will change.
  bool keepsStart = false;       // The value is whatever the geometry has now.
  bool alongCurve = false;       // A tangency is more than a point.
  std::array<int, 2> sides{};    // 0 where either will do.
  std::optional<Form> formHint;  // For a torus: kCoaxial or kRoundSpine.
};

// The branches that could be meant, all of one form, the most natural first.
std::vector<Branch> CandidateBranches(Relation relation, std::span<const Figure> operands,
                                      const Demand& demand);

// How many help parameters each of a and b needs.
std::array<int, 2> HelpCounts(const Condition& condition, std::span<const Figure> operands);

}  // namespace PEXOL160000
