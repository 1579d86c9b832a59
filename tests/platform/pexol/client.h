// A small application of the solver, which uses it as the engine does: it keeps the geometry,
// answers the callbacks and takes over the bonds that the library makes.
//
// A model is written, and its results are read, in local coordinates. The solver sees it placed by
// `world`, so that one test serves for a model as given and turned about a skew axis.

#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "geometry/shape.h"
#include "pexol/dimension_system_manager.h"
#include "pexol/system_manager.h"

namespace PEXOL160000::test {

using DType = PEXOL_GLR3_d_type;
using RuleType = PEXOL_QZH_rule_type;
using HalfSpace = PEXOL_GLR3_half_space;
using DimensionTo = PEXOL_GLR3_dimension_to;

inline const Vec3 kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

// With a zero angle the axis goes unused. Otherwise it is brought to unit length first, so callers
// may give one such as {1, 2, 3}.
inline Frame Motion(const Vec3& shift, const Vec3& axis = kZ, double angle = 0) {
  Frame motion{shift};
  if (angle != 0) motion.Turn(Unit(axis), angle);
  return motion;
}

// The axis lies along no coordinate axis, so that a direction such as kX has three nonzero
// components in the solver's coordinates.
inline Frame SkewWorld() { return Motion({3, -7, 2}, {1, 2, 3}, 0.83); }

class Client;

// Its address is the application pointer that the solver hands back to the callbacks, so a Geo
// must stay where it is. `client` leads from a callback that gets nothing but the node to the
// Client that owns it.
struct Geo {
  Client* client;
  Shape shape;  // As the solver sees it. The first size is also a pattern's or a distance's value.
  // Null between Keep and the solver call that returns the node, since the record has to exist
  // first for its address to be handed over.
  PEXOL_g_node* node = nullptr;
};

// What the dimension callbacks read, found by its address as a Geo is. They look at the fields
// afresh on each call, so a test changes `value` or `rigid` in place and solves again. The order
// of the first four fields matters, because they are filled by position, as in {type, ends, value,
// false}.
struct Dim {
  DType type = DType::kCoincident;
  std::vector<Geo*> ends;
  double value = 0;
  bool rigid = true;
  // Entry 0 goes with ends[0] and entry 1 with the other end, as EndOf picks them. The same holds
  // for `parts`, `help` and `helpPoints`.
  std::array<HalfSpace, 2> sides{};
  std::array<DimensionTo, 2> parts{};
  std::array<std::optional<double>, 2> help;
  Geo* reference = nullptr;  // The plane of an angle, or the direction of a distance.
  Geo* cannotDrive = nullptr;
  int step = 0;
  std::array<std::optional<Vec3>, 2> helpPoints;  // As the solver sees them.
  // Insert sets `r` for one end and `d` for two to four. StatusOf, Satisfied and VariableOf choose
  // the solver's call by which of them is set.
  PEXOL_d_node* d = nullptr;
  PEXOL_r_node* r = nullptr;
};

struct Wish {
  RuleType type;
  std::vector<Geo*> nodes;
  Vec3 direction;
};

// `first` is the change of the first size, or of a cone's half angle, and `second` that of the
// second size, as After adds them.
struct Moved {
  int bits;
  Frame motion;  // As the solver gave it.
  double first, second;
};

// Holds a solver with its relationship manager, and the records behind their application pointers.
// A test adds geometry and dimensions in local coordinates, calls Solve, during which the solver
// reads shapes and values through the registered callbacks, and gets the changes back from
// MotionOf or After. Those changes count from the shapes kept here, which the solver does not
// write; Commit takes the results over. The callbacks capture nothing, so they find their Client
// through a node or through the pointer given to the managers.
class Client {
 public:
  // The callbacks are registered in the body, when all members exist: the managers are built with
  // `this` before world_, geos_ and dims_ are.
  explicit Client(const Frame& world = {}) : world_(world) {
    RegisterGeometry();
    RegisterDimensions();
    RegisterTheRest();
    relationships.initialise();
  }

  // ---- Geometry ----

  Geo* Add(GType type, const Frame& frame, double first = 0, double second = 0) {
    Geo* geo = Keep(type, frame, first, second);
    geo->node = solver.add_g(geo);
    return geo;
  }
  Geo* Add(GType type, const Vec3& at, const Vec3& z, double first = 0, double second = 0) {
    return Add(type, FrameAbout(at, Unit(z)), first, second);
  }
  Geo* Point(const Vec3& at) { return Add(GType::kPoint, {at}); }
  Geo* Line(const Vec3& at, const Vec3& z) { return Add(GType::kLine, at, z); }
  Geo* Plane(const Vec3& at, const Vec3& z) { return Add(GType::kPlane, at, z); }
  Geo* Circle(const Vec3& at, const Vec3& z, double r) { return Add(GType::kCircle, at, z, r); }
  Geo* Cylinder(const Vec3& at, const Vec3& z, double r) { return Add(GType::kCylinder, at, z, r); }

  Geo* Set(const std::vector<Geo*>& members) {
    Geo* set = Add(GType::kSet, {});
    for (Geo* member : members) solver.move_to_set(member->node, set->node);
    return set;
  }

  // Hands the geometry back, so that a call can stand inside a list of ends.
  Geo* Fixed(Geo* geo) {
    solver.fix(geo->node);
    return geo;
  }

  // One Bezier piece on [0, 1], whose control points are the given point nodes.
  Geo* Bezier(const std::vector<Geo*>& points) {
    // For n points there are 2n knots, the first n at 0 and the rest at 1. Three points give 0 0 0
    // 1 1 1 and degree 2, a single piece with no inner knot.
    std::vector<double> knots(2 * points.size(), 1), coordinates(3 * points.size());
    std::vector<PEXOL_g_node*> nodes;
    for (size_t i = 0; i < points.size(); ++i) {
      knots[i] = 0;
      // A point's shape is in the solver's coordinates already, so it is not placed by `world_`
      // again.
      CopyTo(points[i]->shape.origin, &coordinates[3 * i]);
      nodes.push_back(points[i]->node);
    }
    const PEXOL_GLR3_bs_data data{.mask = kBsDegree | kBsControlPointCount | kBsKnots |
                                          kBsControlPoints | kBsControlPointNodes,
                                  .degree = static_cast<int>(points.size()) - 1,
                                  .n_control_points = static_cast<int>(points.size()),
                                  .knots = knots.data(),
                                  .control_point_nodes = nodes.data(),
                                  .control_points = coordinates.data()};
    Geo* geo = Keep(GType::kSplineCurve, {});
    geo->node = solver.add_spline_g(geo, &data, nullptr);
    return geo;
  }

  Geo* Pattern(Geo* axis, PEXOL_ZQW_pattern_type type, double value) {
    Geo* geo = Keep(GType::kSet, {}, value);
    geo->node = solver.add_pattern(geo, axis->node, type);
    return geo;
  }

  Geo* Transform(const Frame& motion) {
    // Keep puts the world W in front, so for a motion M the frame kept is W M W⁻¹. The solver sees
    // a local point p as W p, and this frame takes it to W M p, the moved point as the solver sees
    // it. Without the inverse the world would count twice.
    Geo* geo = Keep(GType::kSet, motion.Place(world_.Localise({})));
    geo->node = solver.add_relative_transform(geo);
    return geo;
  }

  Geo* EqualDistance(double value) {
    Geo* geo = Keep(GType::kSet, {}, value);
    geo->node = solver.add_equal_distance_node(geo);
    return geo;
  }

  // Here a test's local frame becomes the solver's. No node is made, so the caller must store the
  // one it gets from the solver before the geometry serves as an end or is asked for results.
  Geo* Keep(GType type, const Frame& frame, double first = 0, double second = 0) {
    return &geos_.emplace_back(this, MakeShape(type, world_.Place(frame), first, second));
  }

  // ---- Dimensions and rules ----

  Dim* Join(const Dim& given) {
    Dim* dim = &dims_.emplace_back(given);
    Insert(dim);
    return dim;
  }
  Dim* Join(DType type, const std::vector<Geo*>& ends, double value = 0) {
    return Join({type, ends, value});
  }
  Dim* Driver(DType type, const std::vector<Geo*>& ends, double value) {
    return Join({type, ends, value, false});
  }

  void Insert(Dim* dim) {
    // An end may be null and is then passed on as a null node. With no ends, or more than four,
    // nothing is added and both `d` and `r` stay null.
    const auto end = [&](int i) { return dim->ends[i] ? dim->ends[i]->node : nullptr; };
    if (dim->ends.size() == 1) dim->r = solver.add_r(dim, end(0));
    if (dim->ends.size() == 2) dim->d = solver.add_d(dim, end(0), end(1));
    if (dim->ends.size() == 3) dim->d = solver.add_d(dim, end(0), end(1), end(2));
    if (dim->ends.size() == 4) dim->d = solver.add_d(dim, end(0), end(1), end(2), end(3));
  }

  PEXOL_v_node* VariableOf(Dim* dim) {
    return dim->d ? solver.add_v(this, dim->d) : solver.add_v(this, dim->r);
  }

  // Each rule ranks after those before it.
  PEXOL_rule_node* Rule(const std::vector<Wish>& wishes) {
    std::vector<PEXOL_QZH_rule_data> records(wishes.size());
    for (size_t i = 0; i < wishes.size(); ++i) {
      records[i].type = wishes[i].type;
      for (size_t j = 0; j < wishes[i].nodes.size(); ++j)
        records[i].g_nodes[j] = wishes[i].nodes[j]->node;
      // The type decides which of the two direction fields is filled. A wish without a direction
      // writes a zero vector there.
      CopyTo(world_.Direction(wishes[i].direction), wishes[i].type == RuleType::kTranslate
                                                        ? records[i].translate_direction
                                                        : records[i].relative_angle_direction);
    }
    // The rank is the number of rules made before, 0 for the first, since the argument is worked
    // out before emplace_back stores the new rule.
    return rules.emplace_back(
        solver.add_composite_rule(this, std::ssize(records), records.data(), rules.size()));
  }
  PEXOL_rule_node* Rule(RuleType type, const std::vector<Geo*>& nodes, const Vec3& direction = {}) {
    return Rule({{type, nodes, direction}});
  }

  // ---- Motions and relationships. Each motion answers its drivers. ----

  Dim* DragAlong(Geo* geo, const Vec3& direction) {
    relationships.add_desired_translation(geo->node, Array(world_.Direction(direction)).data(), {});
    // Needs at least one driver, so the motion must have been accepted. Of several, the last one
    // made is returned.
    return TakeDrivers().back();
  }
  std::vector<Dim*> DragInPlane(Geo* geo, const Vec3& normal) {
    relationships.add_desired_planar_translate(geo->node, Array(world_.Direction(normal)).data(),
                                               {});
    return TakeDrivers();
  }
  Dim* DragAbout(Geo* geo, const Vec3& at, const Vec3& axis) {
    relationships.add_desired_rotation(geo->node, Array(world_.Point(at)).data(),
                                       Array(world_.Direction(axis)).data(), {});
    return TakeDrivers().back();
  }
  std::vector<Dim*> DragFreely(Geo* geo) {
    relationships.add_desired_general_transform(geo->node, {});
    return TakeDrivers();
  }

  // The bonds, or none if the relationship is refused.
  std::vector<Dim*> Relate(PEXOL_ZOB_relation_type type, const std::vector<Geo*>& ends,
                           HalfSpace ofFirst = {}) {
    PEXOL_ZOB_dnode_data_s data{.relation_type = type};
    data.ends[0].half_space = ofFirst;
    for (size_t i = 0; i < ends.size(); ++i) data.ends[i].g_node = ends[i]->node;
    relationships.add_bonds(&data, 1, nullptr, 0);
    return TakeBonds();
  }

  // ---- Solving ----

  void Evaluate() {
    // The last evaluation is taken back first, so that solves do not build on one another: the
    // changes read afterwards count from the shapes kept here.
    solver.undo_evaluation({});
    solver.re_evaluate(0, PEXOL_GLR3_evaluate_mode::kLocal);
  }

  // Whether the statuses tell of no trouble.
  bool Solve() {
    // Looks at all geometry and dimensions, those made for relationships included, but not at the
    // rules: an unmet rule does not make a solve fail.
    Evaluate();
    using enum PEXOL_GLR3_g_node_status;
    for (const Geo& geo : geos_) {
      const auto status = solver.status(geo.node);
      // Relies on the order of the enumerators: whatever lies strictly between these two counts as
      // trouble.
      if (status > kFixed && status < kWellDefined) return false;
    }
    for (Dim& dim : dims_) {
      const int status = StatusOf(&dim);
      if (status == 1 || status == 2 || status == 9) return false;
    }
    return true;
  }
  bool Solve(Dim* driver, double value) {
    driver->value = value;
    return Solve();
  }

  bool Drag(Geo* geo, const Frame& motion, bool exactly = true) {
    double matrix[4][4];
    // As in Transform, W M W⁻¹ makes a motion given in local coordinates act on the geometry as
    // the solver sees it.
    ToMatrix(world_.Place(motion.Place(world_.Localise({}))), matrix);
    PEXOL_GLR3_drag_result result;
    solver.dynamic_evaluate(1, &geo->node, &matrix, &result,
                            PEXOL_GLR3_drag_transformation::kGeneral, {},
                            static_cast<PEXOL_GLR3_drag_option>(exactly));
    return result == PEXOL_GLR3_drag_result::kSucceeded;
  }

  // ---- Results ----

  int StatusOf(Geo* geo) const { return static_cast<int>(solver.status(geo->node)); }
  int StatusOf(Dim* dim) const {
    return static_cast<int>(dim->r ? solver.status(dim->r) : solver.status(dim->d));
  }
  int StatusOf(PEXOL_rule_node* rule) const {
    return static_cast<int>(solver.get_rule_status(rule));
  }
  int ExcitationOf(Geo* geo) {
    return static_cast<int>(solver.freedom_excitation_status(geo->node));
  }
  int Satisfied(Dim* dim) const {
    return static_cast<int>(dim->r ? solver.satisfied(dim->r, 1e-8, 1000)
                                   : solver.satisfied(dim->d, 1e-8, 1000));
  }

  Moved MotionOf(Geo* geo) const {
    double matrix[4][4];
    // Starts from zeros, so that a size change which the solver does not write reads as none.
    Moved moved{};
    moved.bits = solver.transform(geo->node, matrix, &moved.first, &moved.second);
    moved.motion = FromMatrix(matrix);
    return moved;
  }
  Frame LocalMotionOf(Geo* geo) const {
    // The reverse of the step in Drag: a motion N of the solver's becomes W⁻¹ N W, the same motion
    // in local coordinates.
    return world_.Localise(MotionOf(geo).motion.Place(world_));
  }

  // The geometry with its change applied.
  Shape After(Geo* geo) const {
    const Moved moved = MotionOf(geo);
    Shape shape{world_.Localise(moved.motion.Place(geo->shape)), geo->shape.type, geo->shape.sizes};
    // The comparison serves as the index, 1 for a cone and 0 otherwise, because a cone's first
    // change is that of its half angle, its second size. A half angle of pi / 4 with a change of
    // pi / 12 comes out as pi / 3, and the radius stays.
    shape.sizes[shape.type == GType::kCone] += moved.first;
    shape.sizes[1] += moved.second;
    return shape;
  }

  // Makes the result the application's model.
  void Commit() {
    // All results are read before the first shape is written, because the solver's callbacks read
    // these same shapes. The reset comes last, when nothing more is wanted from the old
    // evaluation.
    std::vector<Shape> shapes;
    for (Geo& geo : geos_) shapes.push_back(After(&geo));
    for (size_t i = 0; i < shapes.size(); ++i) {
      geos_[i].shape = {world_.Place(shapes[i]), shapes[i].type, shapes[i].sizes};
    }
    solver.reset();
  }

  const Frame& world() const { return world_; }

  // Declared before `relationships`, which is built with its address and so has to be destroyed
  // first.
  PEXOL_QZH_dimension_system_manager solver{this, 530002};
  PEXOL_ZOB_system_manager relationships{this, 530002, &solver};
  std::vector<PEXOL_rule_node*> rules;

  // Configure's callbacks. By default the rules are offered in the order of their making.
  std::function<bool(Geo*)> onConditions = [](Geo*) { return true; };
  // A copy taken at construction, so replacing onConditions later leaves this one as it was.
  std::function<bool(Geo*)> onSupports = onConditions;
  // The count lives in the closure and does not start over. Once all rules have been offered, the
  // answer is null until another rule is made.
  std::function<PEXOL_rule_node*()> onNextRule = [this, next = size_t(0)]() mutable {
    return next < rules.size() ? rules[next++] : nullptr;
  };
  bool aborts = false;
  // Counts calls of the shared location callback. Cones, tori and ellipses are read through
  // Describe and do not count.
  long locationsRead = 0;
  long abortChecks = 0;  // Asked once a step of a numerical solve, so a measure of its work.

 private:
  static std::array<double, 3> Array(const Vec3& v) { return {v.x, v.y, v.z}; }
  static Geo& GeoOf(void* node) { return *static_cast<Geo*>(node); }
  static Dim& DimOf(void* bond) { return *static_cast<Dim*>(bond); }
  // The comparison becomes an index, 0 for the first end and 1 for anything else, so a third or
  // fourth end reads as the second.
  static int EndOf(void* bond, void* node) { return DimOf(bond).ends[0] != node; }

  std::vector<Dim*> TakeBonds() {
    // get_bonds calls bond_for_relationship, which appends to dims_, so the new bonds are those
    // from the old size on.
    const size_t known = dims_.size();
    relationships.get_bonds(this);
    relationships.reset_changes();
    std::vector<Dim*> bonds;
    for (size_t i = known; i < dims_.size(); ++i) bonds.push_back(&dims_[i]);
    return bonds;
  }

  // The rigid bonds are left out of the answer but stay in dims_, where Solve checks them too.
  std::vector<Dim*> TakeDrivers() {
    std::vector<Dim*> bonds = TakeBonds();
    std::erase_if(bonds, [](Dim* bond) { return bond->rigid; });
    return bonds;
  }

  Geo* GeoOfEnd(const PEXOL_ZOB_dimension_end_s& end, void** made) {
    if (end.kind != PEXOL_ZOB_end_kind::kMadeGeometry)
      return static_cast<Geo*>(end.application_pointer);
    const PEXOL_ZOB_definition_s& definition = end.definition;
    // The library defines its geometry in the solver's coordinates and has made the node already.
    // So the record goes straight into geos_ and not through Keep, which would place it by
    // `world_` once more.
    const Frame frame = FrameAbout(Vec3(definition.position), Vec3(definition.direction));
    *made = &geos_.emplace_back(this, MakeShape(static_cast<GType>(definition.type), frame),
                                end.g_node);
    return &geos_.back();
  }

  // The table is read back before it is filled, so that RegisterDimensions, which uses the same
  // table type as RegisterGeometry, keeps the functions set there.
  template <class Table, class Manager, class Fill>
  static void Register(Manager& manager, Fill fill) {
    Table table;
    manager.enquire_frustum_functions(&table);
    fill(table);
    manager.register_frustum_functions(&table);
  }

  void RegisterGeometry() {
    Register<PEXOL_GLR3_frustum_functions>(solver, [](auto& t) {
      t.geometry_type = [](void* node) { return GeoOf(node).shape.type; };
      t.point_location = t.line_location = t.circle_centre = t.plane_location =
          t.cylinder_location = t.sphere_centre = [](double* out, void* node) {
            ++GeoOf(node).client->locationsRead;
            CopyTo(GeoOf(node).shape.origin, out);
          };
      t.line_direction = t.circle_axis = t.plane_normal =
          t.cylinder_axis = [](double* out, void* node) { CopyTo(GeoOf(node).shape.z, out); };
      t.circle_radius = t.cylinder_radius =
          t.sphere_radius = [](void* node) { return GeoOf(node).shape.radius(); };
      t.cone_data = [](void* node, double* at, double* z, double* r, double* sine, double* cosine) {
        const Shape& shape = Describe(node, at, z, r);
        *sine = std::sin(shape.halfAngle());
        *cosine = std::cos(shape.halfAngle());
      };
      t.torus_data = [](void* node, double* at, double* z, double* r, double* minor, int*) {
        *minor = Describe(node, at, z, r).minorRadius();
      };
      t.ellipse_data = [](void* node, double* at, double* z, double* x, double* r, double* minor) {
        *minor = Describe(node, at, z, r).minorRadius();
        CopyTo(GeoOf(node).shape.x, x);
      };
    });
  }

  static const Shape& Describe(void* node, double* at, double* z, double* radius) {
    const Shape& shape = GeoOf(node).shape;
    CopyTo(shape.origin, at);
    CopyTo(shape.z, z);
    *radius = shape.radius();
    return shape;
  }

  static HalfSpace SideOf(void* bond, void* node) { return DimOf(bond).sides[EndOf(bond, node)]; }

  void RegisterDimensions() {
    Register<PEXOL_GLR3_frustum_functions>(solver, [](auto& t) {
      t.dimension_type = [](void* bond) { return DimOf(bond).type; };
      t.dimension_value = [](void* bond) { return DimOf(bond).value; };
      t.dimension_is_rigid = [](void* bond) -> int { return DimOf(bond).rigid; };
      t.half_space = SideOf;
      t.dimension_to = [](void* bond, void* node) { return DimOf(bond).parts[EndOf(bond, node)]; };
      t.planar_angle_plane = [](void* bond) {
        return DimOf(bond).reference ? DimOf(bond).reference->node : nullptr;
      };
      t.directed_distance_direction = [](void* bond, double*, PEXOL_g_node** geometry) {
        if (DimOf(bond).reference) *geometry = DimOf(bond).reference->node;
        return DimOf(bond).reference ? 2 : 0;
      };
      t.help_point = [](double* out, void* bond, void* node) {
        const std::optional<Vec3>& point = DimOf(bond).helpPoints[EndOf(bond, node)];
        if (point) CopyTo(*point, out);
        return point ? 0 : 3;
      };
      t.help_parameter_status = [](void* bond, void* node, double* parameter) {
        const std::optional<double>& help = DimOf(bond).help[EndOf(bond, node)];
        if (help) *parameter = *help;
        return help ? 0 : 1;
      };
      // The application pointer is the address of a test's own double, so a number changed between
      // two solves is read anew.
      t.linear_equation_constant = t.linear_equation_coefficient = [](void* number) {
        return *static_cast<double*>(number);
      };
      t.abort_check = [](void* self, PEXOL_GLR3_abort_code) {
        ++static_cast<Client*>(self)->abortChecks;
        return static_cast<PEXOL_GLR3_abort_response>(!static_cast<Client*>(self)->aborts);
      };
    });
  }

  void RegisterTheRest() {
    Register<PEXOL_ZQW_frustum_functions>(solver, [](auto& t) {
      t.rt_initial_transform = [](double matrix[4][4], void* node) {
        ToMatrix(GeoOf(node).shape, matrix);
      };
      t.pattern_step = [](void* bond, void*, void*) { return DimOf(bond).step; };
      t.equal_distance_value = [](void* node) { return GeoOf(node).shape.sizes[0]; };
      t.pattern_value = [](double* value, void* node) {
        *value = GeoOf(node).shape.sizes[0];
        return 1;
      };
      t.equal_distance_half_space = SideOf;
    });
    Register<PEXOL_QZH_frustum_functions>(solver, [](auto& t) {
      using Result = PEXOL_QZH_add_supports_result;
      // The answer is negated: true from the test's function gives the result of value 0, and
      // false that of value 1.
      t.add_direct_conditions_g = [](void* node) {
        return static_cast<Result>(!GeoOf(node).client->onConditions(&GeoOf(node)));
      };
      t.add_supports_g = [](void* node) {
        return static_cast<Result>(!GeoOf(node).client->onSupports(&GeoOf(node)));
      };
      t.next_rule = [](void* self) { return static_cast<Client*>(self)->onNextRule(); };
      t.bond_cannot_drive_gnode = [](void* bond) {
        return DimOf(bond).cannotDrive ? DimOf(bond).cannotDrive->node : nullptr;
      };
      t.abort_check = [](void* self, PEXOL_QZH_abort_code) {
        return static_cast<PEXOL_QZH_abort_response>(!static_cast<Client*>(self)->aborts);
      };
    });
    Register<PEXOL_ZOB_frustum_functions>(relationships, [](auto& t) {
      t.bond_for_relationship = [](const PEXOL_ZOB_dnode_data_s* data, void* system, void** bond,
                                   void** first, void** second, void** third) {
        Client& self = *static_cast<Client*>(system);
        // Returning without writing *bond leaves no Dim, so TakeBonds does not report this one.
        if (data->dimension_type == DType::kSymmetric) return;  // The engine drops these.
        const auto& ends = data->ends;
        Dim dim{data->dimension_type,
                {self.GeoOfEnd(ends[0], first), self.GeoOfEnd(ends[1], second)},
                data->value,
                data->rigid == 1,
                {ends[0].half_space, ends[1].half_space}};
        if (ends[2].g_node) dim.reference = self.GeoOfEnd(ends[2], third);
        // The library has made this node itself, so the Dim does not go through Insert, which
        // would add the dimension a second time.
        dim.d = data->d_node;
        *bond = &self.dims_.emplace_back(dim);
      };
    });
  }

  const Frame world_;
  // Deques, because adding at the end leaves the elements in place, and the solver and the tests
  // hold their addresses.
  std::deque<Geo> geos_;
  std::deque<Dim> dims_;
};

}  // namespace PEXOL160000::test
