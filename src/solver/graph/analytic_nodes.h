#pragma once

// Geometry that exists only in the solver, and so carries its own values: construction points,
// axes, frozen copies of faces, and whatever the solver makes for its own bonds.
//
// The values are in the node's own frame, and `transform` places them. `galtorNode` is for
// geometry that the solver has made; any other node must still be added. UpdateFromGaltor moves
// the values by the last solve, so call it at most once for each.

#include "foundation/curve_data.h"
#include "solver/graph/geometry_base.h"

namespace ZELMOUNIT017 {

// The values that the analytic nodes have in common. Each class shows those that it has.
class AnalyticGeometry : public GeometryBase {
 public:
  bool GetGType(DimSysGType& type) const final;
  bool GetLocation(Vec& location, bool inModelSpace) const final;
  bool GetDirection(Dir& direction, bool inModelSpace) const final;
  bool GetNormal(Dir& normal, bool inModelSpace) const final;
  bool GetAxis(Dir& axis, bool inModelSpace) const final;
  bool GetRadius(double& radius) const final;  // The major one; a cone has none.
  bool GetMinorRadius(double& radius) const final;

  void UpdateFromGaltor() final;
  void ReplaceGeometryData(const GeometryData& data) final;

 protected:
  struct Shape {
    DimSysGType type;
    Vec position;
    Dir direction = {};  // Or the normal, or the axis.
    double radius = 0.0;
    double minorRadius = 0.0;
    double halfAngle = 0.0;
    Dir majorDirection = {};
  };

  AnalyticGeometry(DimSys* dimSys, const Shape& shape, const Xform* transform, void* galtorNode)
      : GeometryBase(dimSys, transform, galtorNode), shape_(shape) {}

  Shape shape_;
};

class GPoint final : public AnalyticGeometry {
 public:
  static GPoint* Create(DimSys* dimSys, const Vec& position, const Xform* transform = nullptr,
                        void* galtorNode = nullptr);
  std::string ToString() const override { return "GPoint"; }

 private:
  using AnalyticGeometry::AnalyticGeometry;
};

class GLine final : public AnalyticGeometry {
 public:
  static GLine* Create(DimSys* dimSys, const Vec& position, const Dir& direction,
                       const Xform* transform = nullptr, void* galtorNode = nullptr);
  std::string ToString() const override { return "GLine"; }

 private:
  using AnalyticGeometry::AnalyticGeometry;
};

class GPlane final : public AnalyticGeometry {
 public:
  static GPlane* Create(DimSys* dimSys, const Vec& position, const Dir& normal,
                        const Xform* transform = nullptr, void* galtorNode = nullptr);
  std::string ToString() const override { return "GPlane"; }

 private:
  using AnalyticGeometry::AnalyticGeometry;
};

class GCircle final : public AnalyticGeometry {
 public:
  static GCircle* Create(DimSys* dimSys, const Vec& centre, double radius, const Dir& normal,
                         const Xform* transform = nullptr, void* galtorNode = nullptr);
  std::string ToString() const override { return "GCircle"; }

 private:
  using AnalyticGeometry::AnalyticGeometry;
};

class GEllipse final : public AnalyticGeometry {
 public:
  static GEllipse* Create(DimSys* dimSys, const Vec& centre, double majorRadius, double minorRadius,
                          const Dir& normal, const Dir& majorDirection,
                          const Xform* transform = nullptr, void* galtorNode = nullptr);
  std::string ToString() const override { return "GEllipse"; }
  bool GetEllipseData(Vec& centre, Dir& axis, Dir& majorDirection, double& majorRadius,
                      double& minorRadius, bool inModelSpace) const override;

 private:
  using AnalyticGeometry::AnalyticGeometry;
};

class GCylinder final : public AnalyticGeometry {
 public:
  static GCylinder* Create(DimSys* dimSys, const Vec& position, const Dir& axis, double radius,
                           const Xform* transform = nullptr, void* galtorNode = nullptr);
  std::string ToString() const override { return "GCylinder"; }
  void SetLocation(const Vec& position) { shape_.position = position; }
  void SetAxis(const Dir& axis) { shape_.direction = axis; }

 private:
  using AnalyticGeometry::AnalyticGeometry;
};

class GCone final : public AnalyticGeometry {
 public:
  // The radius is that at `position`, and grows along the axis.
  static GCone* Create(DimSys* dimSys, const Vec& position, const Dir& axis, double radius,
                       double halfAngle, const Xform* transform = nullptr,
                       void* galtorNode = nullptr);
  std::string ToString() const override { return "GCone"; }
  double GetHalfAngle() const { return shape_.halfAngle; }
  bool GetConeData(Vec& position, Dir& axis, double& radius, double& halfAngle,
                   bool inModelSpace) const override;

 private:
  using AnalyticGeometry::AnalyticGeometry;
};

class GSphere final : public AnalyticGeometry {
 public:
  static GSphere* Create(DimSys* dimSys, const Vec& centre, double radius,
                         const Xform* transform = nullptr, void* galtorNode = nullptr);
  std::string ToString() const override { return "GSphere"; }
  void SetCentre(const Vec& centre) { shape_.position = centre; }

 private:
  using AnalyticGeometry::AnalyticGeometry;
};

class GTorus final : public AnalyticGeometry {
 public:
  static GTorus* Create(DimSys* dimSys, const Vec& centre, const Dir& axis, double majorRadius,
                        double minorRadius, const Xform* transform = nullptr,
                        void* galtorNode = nullptr);
  std::string ToString() const override { return "GTorus"; }
  bool GetTorusData(Vec& centre, Dir& axis, double& majorRadius, double& minorRadius,
                    bool inModelSpace) const override;

 private:
  using AnalyticGeometry::AnalyticGeometry;
};

// The base of an offset curve, when that is a B-curve.
class GBcurve final : public GeometryBase {
 public:
  static GBcurve* Create(DimSys* dimSys, const BcurveData& curve, const Xform* transform = nullptr,
                         void* galtorNode = nullptr);

  bool AddToGaltor() override;
  void UpdateFromGaltor() override;
  std::string ToString() const override { return "GBcurve"; }
  bool GetGType(DimSysGType& type) const override;
  bool GetBcurveData(DimSysBcurveData& curve, bool inModelSpace) const override;
  void ReplaceGeometryData(const GeometryData&) override {}  // Such a value holds no B-curve.

  // The solver's position and two derivatives, which the 3D system does not give.
  bool EvaluateAtParam(double parameter, std::vector<Vec>& values) const;

 private:
  GBcurve(DimSys* dimSys, const BcurveData& curve, const Xform* transform, void* galtorNode)
      : GeometryBase(dimSys, transform, galtorNode), curve_(curve) {}

  BcurveData curve_;
};

// The base of an offset curve, when that is a conic. The 3D system does not take it.
class GConic final : public GeometryBase {
 public:
  static GConic* Create(DimSys* dimSys, const ConicDataUnit& conic,
                        const Xform* transform = nullptr, void* galtorNode = nullptr);

  bool AddToGaltor() override;
  void UpdateFromGaltor() override;
  std::string ToString() const override { return "GConic"; }
  bool GetGType(DimSysGType& type) const override;
  // False when the conic is not valid.
  bool GetConicData(DimSysConicData& conic, bool inModelSpace) const override;
  void ReplaceGeometryData(const GeometryData&) override {}  // Such a value holds no conic.

 private:
  GConic(DimSys* dimSys, const ConicDataUnit& conic, const Xform* transform, void* galtorNode)
      : GeometryBase(dimSys, transform, galtorNode), conic_(conic) {}

  ConicDataUnit conic_;
};

}  // namespace ZELMOUNIT017
