// Reads the application's model through its callbacks, and gives the neutral answer where one is
// not registered. Nothing is cached.

#pragma once

#include "model/graph.h"
#include "pexol/frustum.h"

namespace PEXOL160000 {

struct GeometryData {
  Shape shape;  // A set has none. A pattern's or an equal distance's value is the first size.
  std::shared_ptr<const Patch> patch;
  bool sound = false;  // Finite, with real directions and no negative sizes.
};

// Where a dimension is to meet one of its ends.
struct HelpData {
  std::optional<Vec3> point;
  std::optional<std::array<double, 2>> parameters;
};

struct Reader {
  std::optional<GType> TypeOf(void* node) const;
  std::optional<DType> DimensionTypeOf(void* bond) const;

  GeometryData Read(const GNode& node) const;
  DimensionData Read(const Dimension& dimension) const;
  bool IsRigid(const Dimension& dimension) const;
  double ValueOf(const Dimension& dimension) const;
  HelpData HelpOf(const Dimension& dimension, const GNode& end) const;

  double ConstantOf(const Equation& equation) const;
  double CoefficientOf(const Equation::Summand& summand) const;
  double UnitLength() const;

  PEXOL_GLR3_frustum_functions geometry;
  PEXOL_QZH_frustum_functions rules;
  PEXOL_ZQW_frustum_functions patterns;
};

// Calls a callback that may be null.
template <class Result, class... Parameters, class... Arguments>
Result Ask(Result (*callback)(Parameters...), std::type_identity_t<Result> otherwise,
           Arguments... arguments) {
  return callback ? callback(arguments...) : otherwise;
}

template <class... Parameters, class... Arguments>
void Tell(void (*callback)(Parameters...), Arguments... arguments) {
  if (callback) callback(arguments...);
}

}  // namespace PEXOL160000
