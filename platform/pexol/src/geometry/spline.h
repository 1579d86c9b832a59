// B-spline curves and surfaces.

#pragma once

#include <span>
#include <vector>

#include "geometry/patch.h"
#include "pexol/records.h"

namespace PEXOL160000 {

// The basis functions of one parameter direction.
class SplineBasis {
 public:
  // The degree + 1 functions that are not zero at a parameter, with two derivatives each.
  struct Values {
    int first = 0;
    std::vector<std::array<Real, 3>> functions;
  };

  // False if the knots do not fit. `knots` has count + degree + 1 values.
  bool Define(int degree, int count, const double* knots, bool periodic);

  int degree() const { return degree_; }
  const std::vector<double>& knots() const { return knots_; }
  Interval range() const { return {knots_[degree_], knots_[count_], periodic_}; }

  // Beyond the ends of an open basis the end pieces go on.
  Values At(Real parameter) const;

 private:
  int degree_ = 0;
  int count_ = 0;
  bool periodic_ = false;
  std::vector<double> knots_;
};

// A point of a curve with its first two derivatives.
struct CurveJet {
  RealVec point, first, second;
};

class SplineCurve {
 public:
  // Takes all but the control point nodes.
  PEXOL_GLR3_bs_status Define(const PEXOL_GLR3_bs_data& data);

  // Fills all but the control point nodes, with `points` as the control points.
  PEXOL_GLR3_bs_status Describe(const std::vector<Vec3>& points, PEXOL_GLR3_bs_data& data) const;

  const SplineBasis& basis() const { return basis_; }
  const std::vector<Vec3>& points() const { return points_; }
  bool flexible() const { return header_.rigidity == PEXOL_GLR3_bs_rigidity::kFlexible; }

  // The curve that has `points` as its control points.
  CurveJet At(const Real& parameter, std::span<const RealVec> points) const;
  Real Length(std::span<const RealVec> points) const;

 private:
  PEXOL_GLR3_bs_data header_;  // Without its arrays.
  SplineBasis basis_;
  std::vector<Vec3> points_;
  std::vector<double> weights_;
};

class SplineSurface : public Patch {
 public:
  PEXOL_GLR3_bs_status Define(const PEXOL_GLR3_bs_surface_data& data);

  Interval Range(int direction) const override { return bases_[direction].range(); }
  SurfaceJet At(const Real& u, const Real& v) const override;

 private:
  std::array<SplineBasis, 2> bases_;
  int rowLength_ = 0;
  std::vector<Vec3> points_;
  std::vector<double> weights_;
};

}  // namespace PEXOL160000
