#pragma once

// The shapes of free-form and conic curves as plain values, in which they travel between the
// kernel, the API, the solver and the model update. The members that take a kernel tag or an
// SLBUtils are defined in the kernel access layer.

#include <array>
#include <map>
#include <set>
#include <variant>
#include <vector>

#include "foundation/tag.h"
#include "foundation/vec.h"
#include "kernel/entity_class.h"

class SLBUtils;
struct SLB_BCURVE_sf_s;
struct Xform;

namespace ZELMOUNIT017 {
class ZELMOBody;
}

// The same length, and equal value by value to within rounding.
bool AreDoubleListsEqual(const std::vector<double>& a, const std::vector<double>& b);

// The conditions that define a B-curve for its user. The maps are keyed by the index of an
// interpolation point or, on a curve that has none, of an end vertex.
struct BcurveInterpolationData {
  std::vector<double> parameters;  // One for each point.
  std::vector<Vec> points;
  std::map<int, Dir> firstDerivativeDirections;
  std::map<int, double> firstDerivativeMagnitudes;
  std::map<int, Vec> secondDerivatives;

  void Transform(const Xform& xform);
  bool IsEqual(const BcurveInterpolationData& other) const;
};

// A B-curve in the kernel's terms.
struct BcurveData {
  // The kernel's tokens for "not set".
  static constexpr int kFormUnset = 8650;
  static constexpr int kKnotTypeUnset = 8500;
  static constexpr int kSelfIntersectionUnset = 8550;

  int degree = 0;
  std::vector<Vec> vertices;    // Cartesian: the weights are divided out.
  std::vector<double> weights;  // One for each vertex of a rational curve, else none.
  std::vector<double> knots;    // Each as often as its multiplicity.
  int form = kFormUnset;
  int knotType = kKnotTypeUnset;
  bool periodic = false;
  bool closed = false;
  bool rational = false;
  int selfIntersection = kSelfIntersectionUnset;
  BcurveInterpolationData interpolation;
  std::array<double, 2> interval = {0.0, 0.0};

  BcurveData() = default;
  // Reads a B-curve, or the stretch of one that an edge uses. Not valid when that fails.
  explicit BcurveData(Tag curveOrEdge, const SLBUtils* utils = nullptr);

  bool IsValid() const { return degree >= 1 && !vertices.empty() && !knots.empty(); }
  // False when the record is not valid.
  bool GetInterval(std::array<double, 2>& out) const;
  // The curve is defined by interpolation points.
  bool HasExtraData() const { return !interpolation.points.empty(); }
  // It has derivative conditions but no interpolation points or parameters.
  bool HasOnlyExtraConditions() const;

  // Leaves the interpolation data alone. Without an interval, takes the whole of the curve.
  // Returns IsValid.
  bool SetFromStandardForm(const SLB_BCURVE_sf_s& standardForm,
                           const std::array<double, 2>* newInterval = nullptr);
  // The form's three arrays are in kernel memory, and the caller frees them.
  void ToStandardForm(SLB_BCURVE_sf_s& standardForm) const;

  // False, and nothing changes, unless the count stays the same.
  bool SetVertices(const std::vector<Vec>& newVertices);
  void Transform(const Xform& xform);
  // The three tokens and the interval are not compared.
  bool IsEqual(const BcurveData& other) const;

  // Replaces the sets by the indices that have some derivative condition but lack that half of the
  // first derivative, and adds their parameters to the map. Returns whether there are any.
  bool FindIncompleteDerivatives(std::set<int>& missingDirections, std::set<int>& missingMagnitudes,
                                 std::map<int, double>* parameters = nullptr) const;
  // Adds the parameter of each index that has one and is not in the map yet. Without interpolation
  // points only the two ends of a curve that is not periodic have one.
  void GetParametersForIndices(const std::set<int>& indices,
                               std::map<int, double>& parameters) const;
};

// A conic arc. Rho is the fraction of the way from the middle of the chord to the control point at
// which the arc passes.
struct ConicDataUnit {
  std::vector<Vec> points;  // Start, control, end.
  double rho = 0.0;
  bool valid = false;

  ConicDataUnit() = default;
  ConicDataUnit(const std::vector<Vec>& conicPoints, double conicRho) {
    Set(conicPoints, conicRho);
  }
  // Reads a curve that is labelled as a conic, or its edge. Not valid when that fails.
  explicit ConicDataUnit(Tag entity, const SLBUtils* utils = nullptr);

  // Stores the values in any case. They are valid when rho is positive and there is a control point
  // apart from both ends; the ends may coincide. Returns the validity.
  bool Set(const std::vector<Vec>& conicPoints, double conicRho);
  void Transform(const Xform& xform);

  // Makes the kernel curve for a body, in the given partition. Null on failure.
  Tag CreateCurve(Tag partition, const ZELMOUNIT017::ZELMOBody& body,
                  const SLBUtils* utils = nullptr) const;
};

// A B-curve, a conic or nothing.
class CurveDataUnit {
 public:
  // Null when the record holds another kind.
  const BcurveData* GetBcurveData() const { return std::get_if<BcurveData>(&curve_); }
  BcurveData* GetBcurveData() { return std::get_if<BcurveData>(&curve_); }
  const ConicDataUnit* GetConicData() const { return std::get_if<ConicDataUnit>(&curve_); }
  ConicDataUnit* GetConicData() { return std::get_if<ConicDataUnit>(&curve_); }

  void Clear() { curve_ = std::monostate(); }
  // Holds a default curve of that kind, or nothing for a class that is neither.
  void MakePart(EntityClass kind);
  CurveDataUnit& SetBcurveData(const BcurveData& data);
  CurveDataUnit& SetConicData(const ConicDataUnit& data);

  // Makes the kernel curve for a body, in the given partition. Null on failure or when empty.
  Tag CreateCurve(const ZELMOUNIT017::ZELMOBody& body, Tag partition,
                  const SLBUtils* utils = nullptr) const;

 private:
  std::variant<std::monostate, BcurveData, ConicDataUnit> curve_;
};

struct EllipseGeometryData {
  double majorRadius = 0.0;
  double minorRadius = 0.0;
  Dir axis;
  Dir referenceDirection;
  Vec centre;

  // Mind the order of the radii.
  void Set(const Dir& newAxis, const Dir& newReferenceDirection, const Vec& newCentre, double minor,
           double major) {
    *this = {major, minor, newAxis, newReferenceDirection, newCentre};
  }
  void AddToRadii(double majorIncrement, double minorIncrement) {
    majorRadius += majorIncrement;
    minorRadius += minorIncrement;
  }
};
