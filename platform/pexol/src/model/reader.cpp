/*
 * Reads geometry, dimensions and equations from the application's callbacks and puts them into the
 * solver's own forms. Nodes and bonds that the library made, and that the application has not
 * taken over, are answered from what is stored in them, since they have no pointer to pass on.
 * Read for a node also reports whether the shape is sound, so unusable numbers travel on as a
 * flag. Read for a dimension collects sides, parts and reference, from which its meaning is
 * chosen; values are asked for separately.
 */
#include "model/reader.h"

#include <limits>

namespace PEXOL160000 {
namespace {

using Table = PEXOL_GLR3_frustum_functions;
using HalfSpace = PEXOL_GLR3_half_space;

// Not a number spreads through sums and fails the tests for finite values, so an answer that was
// not given shows up later.
constexpr double kUnread = std::numeric_limits<double>::quiet_NaN();

// The answers of `directed_distance_direction`.
constexpr int kAlongVector = 1;
constexpr int kAlongGeometry = 2;

// What the callbacks of an analytic type say. What they leave out makes the shape unsound.
struct Analytic {
  Analytic(const Table& t, GType type, void* node);

  double origin[3] = {kUnread, kUnread, kUnread};
  double z[3] = {};
  double x[3] = {};
  // Zero rather than unread: types without a size keep it and still pass the test in ReadAnalytic.
  double first = 0, second = 0;

 private:
  void ReadCone(const Table& t, void* node);
};

Analytic::Analytic(const Table& t, GType type, void* node) {
  // Both callbacks share one type, which lets a null stand in for a missing direction. The radius
  // is only asked of types that have one.
  const auto read = [&](auto location, decltype(location) direction, double (*radius)(void*)) {
    Tell(location, origin, node);
    Tell(direction, z, node);
    if (HasRadius(type)) first = Ask(radius, kUnread, node);
  };
  int torusKind = 0;
  switch (type) {
    case GType::kPoint:
      read(t.point_location, nullptr, nullptr);
      break;
    case GType::kLine:
      read(t.line_location, t.line_direction, nullptr);
      break;
    case GType::kCircle:
      read(t.circle_centre, t.circle_axis, t.circle_radius);
      break;
    case GType::kPlane:
      read(t.plane_location, t.plane_normal, nullptr);
      break;
    case GType::kCylinder:
      read(t.cylinder_location, t.cylinder_axis, t.cylinder_radius);
      break;
    case GType::kSphere:
      read(t.sphere_centre, nullptr, t.sphere_radius);
      break;
    case GType::kTorus:
      Tell(t.torus_data, node, origin, z, &first, &second, &torusKind);
      break;
    case GType::kCone:
      ReadCone(t, node);
      break;
    default:
      // Stands for the ellipse. Free-form types must not get here; Reader::Read sends them
      // elsewhere.
      Tell(t.ellipse_data, node, origin, z, x, &first, &second);
  }
}

// A cone that narrows along its axis is taken the other way round.
void Analytic::ReadCone(const Table& t, void* node) {
  double sine = 0, cosine = 0;
  Tell(t.cone_data, node, origin, z, &first, &sine, &cosine);
  // Sine -0.5 with cosine 0.866 gives a half angle of 30 degrees, in radians, and the axis is
  // reversed below. A zero sine or a cosine that is not positive, as when nothing was told, leaves
  // the angle unread.
  second = sine != 0 && cosine > 0 ? std::atan2(std::abs(sine), cosine) : kUnread;
  if (sine < 0) CopyTo(-Vec3(z), z);
}

GeometryData ReadAnalytic(const Table& table, GType type, void* node) {
  const Analytic read(table, type, node);
  Frame frame{Vec3(read.origin)};
  // A type without a direction keeps the axes of the default frame.
  if (HasDirection(type)) frame = FrameAbout(frame.origin, Unit(Vec3(read.z)));
  if (type == GType::kEllipse) {
    // Only the part of the major axis across the normal is used, so a slightly skewed answer still
    // gives a square frame: (1, 0, 0.1) about the z axis becomes (1, 0, 0).
    frame.x = Unit(Across(Vec3(read.x), frame.z));
    frame.y = Cross(frame.z, frame.x);
  }
  // The sum is finite only if both sizes are. A cone's radius merely tells where on the axis the
  // origin lies, so it alone may be negative.
  const bool sized = std::isfinite(read.first + read.second) && read.second >= 0 &&
                     (read.first >= 0 || type == GType::kCone);
  return {MakeShape(type, frame, read.first, read.second), nullptr, sized && IsRigid(frame)};
}

// A free-form surface stands in a frame of the world's orientation, at a point of its own.
GeometryData OfPatch(GType type, std::shared_ptr<const Patch> patch) {
  if (!patch) return {MakeShape(type, {})};
  // The point half way along both parameter ranges. If it is not finite, the surface is reported
  // as unsound.
  const Vec3 middle = ValueOf(patch->At(patch->Range(0).At(0.5), patch->Range(1).At(0.5)).point);
  return {MakeShape(type, {middle}), patch, IsFinite(middle)};
}

GeometryData OfScalar(double value) {
  // A bare number travels as the radius of a sphere, so a size relation can act on a pattern or an
  // equal distance as on any radius.
  return {MakeShape(GType::kSphere, {}, value), nullptr, std::isfinite(value)};
}

int SideOf(HalfSpace halfSpace) {
  // Zero means that no side was given.
  return halfSpace == HalfSpace::kPositive ? 1 : halfSpace == HalfSpace::kNegative ? -1 : 0;
}

Part PartOf(PEXOL_GLR3_dimension_to to) {
  using enum PEXOL_GLR3_dimension_to;
  switch (to) {
    case kCentre:
      return Part::kCentre;
    case kAxis:
      return Part::kAxis;
    case kApex:
      return Part::kApex;
    case kSpine:
      return Part::kSpine;
    case kPlane:
      return Part::kPlane;
    default:
      return Part::kWhole;
  }
}

void ReadShared(const PEXOL_ZQW_frustum_functions& table, const Dimension& dimension,
                DimensionData& data) {
  // The callbacks hear of the two geometries only, not of the shared node. A transform needs no
  // more data, so neither branch below is for it.
  void *bond = dimension.pointer, *a = dimension.ends[0]->pointer, *b = dimension.ends[1]->pointer;
  if (dimension.Shared()->role == Role::kPattern) {
    data.step = Ask(table.pattern_step, 1, bond, a, b);
  } else if (dimension.Shared()->role == Role::kEqualDistance) {
    data.sides = {SideOf(Ask(table.equal_distance_half_space, {}, bond, a)),
                  SideOf(Ask(table.equal_distance_half_space, {}, bond, b))};
  }
}

void ReadEnds(const Table& table, const Dimension& dimension, DimensionData& data) {
  void* bond = dimension.pointer;
  // Only the first two ends have parts and sides, even if the dimension has three or four.
  for (int i = 0; i < 2; ++i) {
    void* end = dimension.ends[i]->pointer;
    data.parts[i] = PartOf(Ask(table.dimension_to, {}, bond, end));
    // For the other types the sides stay 0.
    if (dimension.type == DType::kDistance || dimension.type == DType::kTangent) {
      data.sides[i] = SideOf(Ask(table.half_space, {}, bond, end));
    } else if (dimension.type == DType::kEqualRadius && HasMinorRadius(dimension.ends[i]->type)) {
      data.minor[i] = Ask(table.equal_radius_type, {}, bond, end) == DType::kMinorRadius;
    }
  }
}

void ReadReference(const Table& table, const Dimension& dimension, DimensionData& data) {
  if (dimension.type == DType::kAngle || dimension.type == DType::kAnglePlanar) {
    data.reference = Ask(table.planar_angle_plane, nullptr, dimension.pointer);
  } else if (dimension.type == DType::kDistance) {
    double direction[3] = {};
    GNode* geometry = nullptr;
    // 1 means that the vector was filled in, 2 that the geometry was; any other answer leaves the
    // distance undirected. The zero vector set below keeps the distance a directed one, where
    // leaving both empty would quietly turn it into a plain distance.
    const int answer =
        Ask(table.directed_distance_direction, 0, dimension.pointer, direction, &geometry);
    if (answer == kAlongVector) data.direction = Vec3(direction);
    // A direction that names no geometry is as good as a zero vector.
    if (answer == kAlongGeometry && !(data.reference = geometry)) data.direction = Vec3();
  }
}

}  // namespace

std::optional<GType> Reader::TypeOf(void* node) const {
  // There is no sensible default type, so the caller has to deal with the missing answer.
  if (!geometry.geometry_type) return std::nullopt;
  return geometry.geometry_type(node);
}

std::optional<DType> Reader::DimensionTypeOf(void* bond) const {
  if (!geometry.dimension_type) return std::nullopt;
  return geometry.dimension_type(bond);
}

GeometryData Reader::Read(const GNode& node) const {
  if (node.role == Role::kSet) return {MakeShape(GType::kSet, {}), nullptr, true};
  // Must come before the callbacks, because a hidden node has a null pointer.
  if (node.IsHidden()) return {*node.madeShape, nullptr, true};
  if (node.role == Role::kEqualDistance) {
    return OfScalar(Ask(patterns.equal_distance_value, 0, node.pointer));
  }
  if (node.role == Role::kPattern) {
    double value = 0;
    // Only an answer of 1 vouches for the value; otherwise the pattern counts as 0.
    return OfScalar(Ask(patterns.pattern_value, 0, &value, node.pointer) == 1 ? value : 0);
  }
  if (node.role == Role::kTransform) {
    double matrix[4][4];
    // Filled from the default frame first, so a callback that writes nothing leaves a usable
    // matrix.
    ToMatrix({}, matrix);
    Tell(patterns.rt_initial_transform, matrix, node.pointer);
    const Frame frame = FromMatrix(matrix);
    // Qualified because the member IsRigid, which is about dimensions, hides the function for
    // frames. A matrix that scales or shears makes the node unsound.
    return {MakeShape(GType::kSet, frame), nullptr, PEXOL160000::IsRigid(frame)};
  }
  switch (node.type) {
    case GType::kSplineCurve:
      // The shape only marks a place, the first control point; the curve itself stays in the node.
      // It needs at least one control point.
      return {MakeShape(node.type, {node.spline->points()[0]}), nullptr, true};
    case GType::kSplineSurface:
      return OfPatch(node.type, node.surface);
    case GType::kSweepSurface:
      // Read afresh on each call, unlike the spline surface above, which is kept in the node.
      return OfPatch(node.type, ReadSweptSurface(geometry, node.pointer));
    case GType::kParametricSurface:
    case GType::kSpinSurface:
      return OfPatch(node.type, ReadParametricSurface(geometry, node.pointer));
    default:
      return ReadAnalytic(geometry, node.type, node.pointer);
  }
}

// The application is told too little about a made bond to answer for more than its value.
DimensionData Reader::Read(const Dimension& dimension) const {
  // A made bond keeps its own definition even after the application has taken it over.
  DimensionData data = dimension.made ? dimension.definition->data : DimensionData();
  // Rigidity is asked again because the application may answer for a made bond that it has taken
  // over.
  data.rigid = IsRigid(dimension);
  if (dimension.IsHidden()) return data;
  data.cannotDrive = Ask(rules.bond_cannot_drive_gnode, nullptr, dimension.pointer);
  // Dimensions with one end and those between parameters have no pair of ends to ask about.
  if (dimension.made || dimension.ends.size() < 2) return data;
  if (dimension.Shared()) {
    ReadShared(patterns, dimension, data);
  } else {
    ReadEnds(geometry, dimension, data);
    // With three ends the third already gives the direction, so no reference is read.
    if (dimension.ends.size() == 2) ReadReference(geometry, dimension, data);
  }
  return data;
}

bool Reader::IsRigid(const Dimension& dimension) const {
  if (dimension.IsHidden()) return dimension.definition->data.rigid;
  // A dimension counts as rigid by default, and any answer but 0 means rigid.
  return Ask(geometry.dimension_is_rigid, 1, dimension.pointer) != 0;
}

double Reader::ValueOf(const Dimension& dimension) const {
  // Once the application has taken the bond over, its answer replaces the stored value.
  if (dimension.IsHidden()) return dimension.definition->value;
  return Ask(geometry.dimension_value, 0, dimension.pointer);
}

HelpData Reader::HelpOf(const Dimension& dimension, const GNode& end) const {
  if (dimension.IsHidden() || end.IsHidden()) return {};
  void *bond = dimension.pointer, *node = end.pointer;
  double point[3] = {kUnread, kUnread, kUnread};
  // 0 is the answer for success. A point that is missing or not finite is passed over in favour of
  // parameters.
  if (Ask(geometry.help_point, 1, point, bond, node) == 0 && IsFinite(Vec3(point))) {
    return {.point = Vec3(point)};
  }

  // The application's parameters of a line or a circle are not the solver's.
  if (CoreOf(end.type) != Core::kOther) return {};
  double u = kUnread, v = 0;
  // Without the status callback an unread u is carried on, since a surface may still get both
  // parameters below. With it, a failure ends the search.
  if (!geometry.help_parameter_status) {
    u = Ask(geometry.help_parameter, kUnread, bond, node);
  } else if (geometry.help_parameter_status(bond, node, &u) != 0 || std::isnan(u)) {
    return {};
  }
  if (IsPatch(end.type)) Tell(geometry.help_parameters, &u, &v, bond, node);
  // Tests both at once. A curve has v = 0, so only its u matters here.
  if (!std::isfinite(u + v)) return {};
  return {.parameters = std::array{u, v}};
}

double Reader::ConstantOf(const Equation& equation) const {
  // A stored constant of 0 is still a constant; only a driver, which has none, is asked for.
  return equation.constant ? *equation.constant
                           : Ask(geometry.linear_equation_constant, 0, equation.pointer);
}

double Reader::CoefficientOf(const Equation::Summand& summand) const {
  if (!summand.coefficientObject) return summand.coefficient;
  // The default is not a number rather than 0, which would silently drop the variable from the
  // equation.
  return Ask(geometry.linear_equation_coefficient, kUnread, summand.coefficientObject);
}

double Reader::UnitLength() const {
  const double unit = Ask(geometry.unit_value, 1);
  // Zero, negative and infinite answers become 1, so callers may divide by the result.
  return std::isfinite(unit) && unit > 0 ? unit : 1;
}

}  // namespace PEXOL160000
