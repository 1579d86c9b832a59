// The callbacks of the dimension-system manager, but for the evaluators of free-form surfaces.
//
// A node that lacks what is asked for, or is of another class, answers zeros.

#include "solver/graph/dim_sys_3d_frustum.h"

#include <algorithm>
#include <cmath>

#include "foundation/assertion.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/dim_sys_3d_utils.h"
#include "solver/graph/equal_distance.h"
#include "solver/graph/equations.h"
#include "solver/graph/pattern_nodes.h"
#include "solver/graph/rule_node.h"
#include "solver/graph/special_bonds.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

using namespace DimSys3DUtils;

namespace {

// Names the trailing bool of the geometry enquiries at their calls. GetRadius takes no such
// argument.
constexpr bool kInModelSpace = true;

const GeometryBase* GeometryOf(void* node) { return NodeOf<GeometryBase>(node); }

// ---- Geometry

PEXOL_GLR3_g_type geometry_type(void* node) {
  // Point is the answer whenever GetGType leaves the variable alone, as its result is not looked
  // at.
  DimSysGType type = DimSysGTypePoint;
  NodeOf<GNode>(node)->GetGType(type);
  return DimSysTypeToPEXOLType(type);
}

// Value is deduced from the signature of the enquiry, so one body serves positions and directions
// alike. The type needs a default constructor and a conversion to Vec.
template <typename Value>
void AnswerVector(bool (GeometryBase::*enquiry)(Value&, bool) const, double out[3], void* node) {
  const GeometryBase* geometry = GeometryOf(node);
  Value value;
  // The condition is evaluated before either arm, so value is filled by the time Vec(value) reads
  // it, and && keeps a null geometry from being asked. A node without an axis, asked for one,
  // gives 0, 0, 0.
  WriteVec(geometry && (geometry->*enquiry)(value, kInModelSpace) ? Vec(value) : Vec(), out);
}

void location(double out[3], void* node) { AnswerVector(&GeometryBase::GetLocation, out, node); }
void direction(double out[3], void* node) { AnswerVector(&GeometryBase::GetDirection, out, node); }
void axis(double out[3], void* node) { AnswerVector(&GeometryBase::GetAxis, out, node); }
void normal(double out[3], void* node) { AnswerVector(&GeometryBase::GetNormal, out, node); }

// What GetRadius wrote counts only if it returned true; otherwise the answer is 0.0 even if value
// was changed.
double radius(void* node) {
  double value = 0.0;
  return GeometryOf(node)->GetRadius(value) ? value : 0.0;
}

// What cones, tori and ellipses have in common.
struct Frame {
  // An unknown frame is written as zeros rather than skipped, so the library's arrays never keep
  // old contents. Cones and tori pass no majorOut, and that null goes on to WriteVec, which
  // therefore has to accept it.
  void Write(bool known, double positionOut[3], double axisOut[3],
             double majorOut[3] = nullptr) const {
    WriteVec(known ? position : Vec(), positionOut);
    WriteVec(known ? Vec(axis) : Vec(), axisOut);
    WriteVec(known ? Vec(major) : Vec(), majorOut);
  }

  // Filled in place by the enquiry, and meaningful only if that returned true; Write takes that
  // result as known.
  Vec position;
  Dir axis;
  Dir major;
};

// The radius is input as well as output: its old value is read before the enquiry and must be set
// by the caller.
void cone_data(void* node, double position[3], double axis[3], double* radius, double* sine,
               double* cosine) {
  Frame frame;
  // The kernel fills what the surface of an entity has, cone or not; a node that is no cone
  // leaves the library's radius as it was.
  double coneRadius = *radius;
  // Worked on as a local, because the library wants the sine and cosine and not the angle. A half
  // angle of 30 degrees, held as 0.5236 radians, gives 0.5 and about 0.866.
  double halfAngle = 0.0;
  const bool known = GeometryOf(node)->GetConeData(frame.position, frame.axis, coneRadius,
                                                   halfAngle, kInModelSpace);
  frame.Write(known, position, axis);
  // The enquiry may have written an angle and still returned false. Back at zero, a node that is
  // no cone gets sine 0 and cosine 1, which is still a consistent pair.
  if (!known) halfAngle = 0.0;
  if (known) *radius = coneRadius;
  *sine = std::sin(halfAngle);
  *cosine = std::cos(halfAngle);
}

void torus_data(void* node, double centre[3], double axis[3], double* majorRadius,
                double* minorRadius, int* kind) {
  Frame frame;
  const bool known = GeometryOf(node)->GetTorusData(frame.position, frame.axis, *majorRadius,
                                                    *minorRadius, kInModelSpace);
  frame.Write(known, centre, axis);
  *kind = 0;
}

// The one user of the third direction of Frame, as an ellipse also needs to know where its major
// axis points.
void ellipse_data(void* node, double centre[3], double axis[3], double majorDirection[3],
                  double* majorRadius, double* minorRadius) {
  Frame frame;
  const bool known = GeometryOf(node)->GetEllipseData(frame.position, frame.axis, frame.major,
                                                      *majorRadius, *minorRadius, kInModelSpace);
  frame.Write(known, centre, axis, majorDirection);
}

// ---- Dimensions

PEXOL_GLR3_d_type dimension_type(void* bond) {
  DimSysDType type = DimSysDTypeCoincident;
  NodeOf<Bond>(bond)->GetDType(type);
  // The conversion yields an empty optional for a type that has no counterpart in the library, and
  // such a bond is presented as a distance.
  return DimSysTypeToPEXOLType(type).value_or(PEXOL_GLR3_d_type::kDistance);
}

double dimension_value(void* bond) {
  double value = 0.0;
  NodeOf<Bond>(bond)->GetValue(value);
  return value;
}

int dimension_is_rigid(void* bond) {
  bool rigid = false;
  NodeOf<Bond>(bond)->GetRigid(rigid);
  return rigid;
}

PEXOL_g_node* planar_angle_plane(void* bond) {
  const auto* angle = NodeOf<PlanarAngleBond>(bond);
  // The class alone does not decide: a PlanarAngleBond whose type is not an angle gets null as
  // well.
  return angle && angle->IsOfDType(DimSysDTypeAngle) ? HandleOf(angle->GetPlaneGeometry())
                                                     : nullptr;
}

// The unnamed array is never written, since a direction is always given as geometry. With 0 the
// geometry pointer is left untouched, so the return value has to be read first.
int directed_distance_direction(void* bond, double[3], PEXOL_g_node** geometry) {
  constexpr int kUndirected = 0, kAlongGeometry = 2;
  const auto* distance = NodeOf<DirectedDistanceBond>(bond);
  if (!distance || !distance->IsOfDType(DimSysDTypeDistance)) return kUndirected;
  *geometry = HandleOf(distance->GetDirectionGeometry());
  return kAlongGeometry;
}

int spline_involvement(void* bond) {
  constexpr int kWithSpline = 2, kWithoutSpline = 3;
  const auto isSpline = [](const GeometryBase* end) {
    return end->IsOfGType(DimSysGTypeSplineCurve);
  };
  // One spline among the ends is enough: a line and a spline curve give 2, a line and a circle 3.
  // A bond without geometry gives 3 too, as any_of is false for an empty range. The ends are
  // dereferenced, so none may be null.
  return std::ranges::any_of(NodeOf<Bond>(bond)->GetGeoms(), isSpline) ? kWithSpline
                                                                       : kWithoutSpline;
}

// Serves the library directly through the ZQW table and is also the fallback of half_space. A bond
// of another class gives the converted DimSysHalfSpaceNone.
PEXOL_GLR3_half_space equal_distance_half_space(void* bond, void* node) {
  DimSysHalfSpace side = DimSysHalfSpaceNone;
  if (const auto* constraint = NodeOf<EqualDistanceConstraint>(bond))
    constraint->GetHalfSpaceForGeom(GeometryOf(node), side);
  return DimSysTypeToPEXOLType(side);
}

PEXOL_GLR3_half_space half_space(void* bond, void* node) {
  const auto* typed = NodeOf<TypedBond>(bond);
  // An equal-distance constraint is looked up by its own class, so a bond that is no TypedBond
  // gets a second chance there.
  if (!typed) return equal_distance_half_space(bond, node);
  DimSysHalfSpace side;
  typed->GetHalfSpaceForGeom(GeometryOf(node), side);
  return DimSysTypeToPEXOLType(side);
}

// Major is the answer for everything but a typed bond that asks for the minor radius of this very
// geometry, so the two ends of one bond can differ.
PEXOL_GLR3_d_type equal_radius_type(void* bond, void* node) {
  const auto* typed = NodeOf<TypedBond>(bond);
  return typed && typed->GetEqualRadiusMinorRadiusForGeom(GeometryOf(node))
             ? PEXOL_GLR3_d_type::kMinorRadius
             : PEXOL_GLR3_d_type::kMajorRadius;
}

PEXOL_GLR3_dimension_to dimension_to(void* bond, void* node) {
  DimSysDimensionTo component = DimSysDimensionToDefault;
  if (const auto* typed = NodeOf<TypedBond>(bond))
    typed->GetDimToComponentForGeom(GeometryOf(node), component);
  return DimSysTypeToPEXOLType(component);
}

// ---- Help data

constexpr int kHelpGiven = 0;

// Returns 0 with the point written, or 3 with out left as it was.
int help_point(double out[3], void* bond, void* node) {
  constexpr int kNoHelpPoint = 3;
  const auto* typed = NodeOf<TypedBond>(bond);
  Vec point;
  if (!typed || !typed->GetHelpPoint(GeometryOf(node), point)) return kNoHelpPoint;
  WriteVec(point, out);
  return kHelpGiven;
}

void help_parameters(double* u, double* v, void* bond, void* node) {
  *u = *v = 0.0;
  // Both parameters were set to zero just before, so a bond that is no TypedBond still leaves
  // defined values.
  if (const auto* typed = NodeOf<TypedBond>(bond)) typed->GetHelpParams(GeometryOf(node), u, v);
}

double help_parameter(void* bond, void* node) {
  // No initial values are needed, because help_parameters sets both before it does anything else.
  // The second parameter is dropped.
  double u, v;
  help_parameters(&u, &v, bond, node);
  return u;
}

int help_parameter_status(void* bond, void* node, double* parameter) {
  constexpr int kNoHelpParameter = 1;
  const auto* typed = NodeOf<TypedBond>(bond);
  const GeometryBase* geometry = GeometryOf(node);
  return typed && geometry && !typed->GetHelpParams(geometry, parameter) ? kNoHelpParameter
                                                                         : kHelpGiven;
}

// ---- Equations

double linear_equation_constant(void* node) {
  const auto* equation = NodeOf<LinearEquation>(node);
  return equation ? equation->GetConstantValue() : 0.0;
}

double linear_equation_coefficient(void* coefficient) {
  // The pointer is a coefficient object and not a node, hence no NodeOf. The cast is valid only if
  // the address was a DimSysEquationCoefficient pointer when it became void.
  return static_cast<DimSysEquationCoefficient*>(coefficient)->GetValue();
}

double unit_value() { return 1.0; }

// Answers the notices of an evaluation's start and end: the graph keeps nothing for them.
void no_op(void*) {}

// The nodes belong to their dimension system, which destroys them with itself: the library holds
// none that it could give back.
void release_application_node(void*, void*, void*) { ZELMO_ASSERT(false); }

// ---- Configure, rules and aborts

DimSysUserExtension* ExtensionOf(void* system) {
  // Null means either no system or no extension, and the callers treat both alike. The pointer
  // must have been a DimSys pointer when it became void, because static_cast checks nothing.
  return system ? static_cast<DimSys*>(system)->GetUserExtension() : nullptr;
}

// Both types are deduced from the table entry that this is assigned to, so one body serves the
// GLR3 and QZH tables with their different codes and responses. CheckAbort returning true means
// carry on, and without an extension nothing is ever aborted.
template <typename Response, typename Code>
Response abort_check(void* system, Code code) {
  DimSysUserExtension* extension = ExtensionOf(system);
  return !extension || extension->CheckAbort(DimSysTypeFromPEXOLType(code)) ? Response::kContinue
                                                                            : Response::kAbort;
}

PEXOL_QZH_add_supports_result ResultOf(bool done) {
  return done ? PEXOL_QZH_add_supports_result::kDone : PEXOL_QZH_add_supports_result::kFailed;
}

PEXOL_QZH_add_supports_result add_supports_g(void* pointer) {
  GNode* node = NodeOf<GNode>(pointer);
  // Set for the length of AddSupports, so that code run from there can learn which node is being
  // served. It is cleared to null and not put back to an earlier value, so these calls must not
  // nest.
  node->GetDimSys()->SetCurrentSupportsGeometry(node);
  const bool done = node->AddSupports();
  // Marked as processed whether or not AddSupports succeeded; only the returned result tells the
  // two apart.
  node->SetSupportsProcessed();
  node->GetDimSys()->SetCurrentSupportsGeometry(nullptr);
  return ResultOf(done);
}

PEXOL_QZH_add_supports_result add_direct_conditions_g(void* node) {
  return ResultOf(NodeOf<GNode>(node)->AddDirectConditions());
}

PEXOL_g_node* bond_cannot_drive_gnode(void* bond) {
  GeometryBase* geometry = nullptr;
  NodeOf<Bond>(bond)->GetGeomBondCannotDrive(geometry);
  return HandleOf(geometry);
}

void rule_assessment_start(void* system) {
  if (DimSysUserExtension* extension = ExtensionOf(system)) extension->RuleAssessmentStart();
}

void rule_assessment_end(void* system) {
  if (DimSysUserExtension* extension = ExtensionOf(system)) extension->RuleAssessmentEnd();
}

PEXOL_rule_node* next_rule(void* system) {
  DimSysUserExtension* extension = ExtensionOf(system);
  // Null tells the library that there is no rule to hand over, which is also the answer without an
  // extension.
  return extension ? HandleOf<PEXOL_rule_node>(extension->NextRule()) : nullptr;
}

// ---- Patterns, relative transforms and equal distances

void rt_initial_transform(double out[4][4], void* node) {
  TransformMatrix matrix;
  NodeOf<RTNode>(node)->GetInitialXform().GetTransform(matrix);
  WriteMatrix(matrix, out);
}

int rt_constraint_flag(void* bond) {
  const auto* constraint = NodeOf<RTConstraint>(bond);
  // The && reduces the flag to 0 or 1, and a bond of another class gives 0.
  return constraint && constraint->GetConstraintFlag();
}

int pattern_step(void* bond, void* a, void* b) {
  const auto* constraint = NodeOf<PatternConstraint>(bond);
  // The engine counts the steps of a circle the other way round, and those along a line that
  // points against the occurrences the other way too.
  const int step = (constraint->GetPatternType() == DimSysPatternTypeCircular ? -1 : 1) *
                   constraint->GetPatternNode()->GetSense() * constraint->GetStep();
  // Compares addresses, and both ends must match in the given order.
  const auto runs = [constraint](void* from, void* to) {
    return constraint->GetGeom(0) == GeometryOf(from) && constraint->GetGeom(1) == GeometryOf(to);
  };
  // The sign follows the order in which the library names the two. A circular pattern with sense 1
  // and step 3 has step -3: asked in the order of the bond it gives -3, the other way round 3, and
  // for a pair that is not this bond's 0.
  return runs(a, b) ? step : runs(b, a) ? -step : 0;
}

int pattern_value(double* value, void* node) {
  *value = NodeOf<PatternNode>(node)->GetInitialValue();
  // Always 1, as the value has been written by then.
  return 1;
}

double equal_distance_value(void* node) {
  return NodeOf<EqualDistanceNode>(node)->GetInitialValue();
}

// Table has to be named at the call, while Manager is deduced; the type of the table also picks
// the overload of Fill.
template <typename Table, typename Manager>
void RegisterTable(Manager& manager) {
  Table table;
  // Enquiring first fills the table with the manager's present entries, so those that Fill does
  // not set go back unchanged. Without this they would be indeterminate pointers.
  manager.enquire_frustum_functions(&table);
  DimSys3DFrustum::Fill(table);
  manager.register_frustum_functions(&table);
}

}  // namespace

void DimSys3DFrustum::Register(PEXOL_QZH_dimension_system_manager& dimensions,
                               PEXOL_ZOB_system_manager& relationships) {
  // Done before the other tables, and only if a callback was given; otherwise this table of the
  // manager is not touched at all.
  if (const auto loadLibrary = ZELMO::StaticData::GetLoadLibraryCallback()) {
    PEXOL_frustum_functions table;
    dimensions.enquire_frustum_functions(&table);
    table.load_library = loadLibrary;
    dimensions.register_frustum_functions(&table);
  }
  RegisterTable<PEXOL_GLR3_frustum_functions>(dimensions);
  // The one table that goes to the relationship manager.
  RegisterTable<PEXOL_ZOB_frustum_functions>(relationships);
  RegisterTable<PEXOL_ZQW_frustum_functions>(dimensions);
  RegisterTable<PEXOL_QZH_frustum_functions>(dimensions);
}

void DimSys3DFrustum::Fill(PEXOL_GLR3_frustum_functions& table) {
  table.geometry_type = kTimed<geometry_type>;
  // One function can stand for many entries because GetLocation is asked of the node itself,
  // whatever its kind. Chaining the assignments works only while the entries share one function
  // type.
  table.point_location = table.line_location = table.plane_location = kTimed<location>;
  table.circle_centre = table.cylinder_location = table.sphere_centre = kTimed<location>;
  table.line_direction = kTimed<direction>;
  table.plane_normal = kTimed<normal>;
  table.circle_axis = table.cylinder_axis = kTimed<axis>;
  table.circle_radius = table.cylinder_radius = table.sphere_radius = kTimed<radius>;
  table.cone_data = kTimed<cone_data>;
  table.torus_data = kTimed<torus_data>;
  table.ellipse_data = kTimed<ellipse_data>;
  // Adds its entries to the same table, so a single registration hands over both sets.
  FillEvaluators(table);

  table.dimension_type = kTimed<dimension_type>;
  table.dimension_value = kTimed<dimension_value>;
  table.dimension_is_rigid = kTimed<dimension_is_rigid>;
  table.planar_angle_plane = kTimed<planar_angle_plane>;
  table.directed_distance_direction = kTimed<directed_distance_direction>;
  table.spline_involvement = kTimed<spline_involvement>;
  table.half_space = kTimed<half_space>;
  table.equal_radius_type = kTimed<equal_radius_type>;
  table.dimension_to = kTimed<dimension_to>;
  table.help_point = kTimed<help_point>;
  table.help_parameter = kTimed<help_parameter>;
  table.help_parameters = kTimed<help_parameters>;
  table.help_parameter_status = kTimed<help_parameter_status>;

  table.linear_equation_constant = linear_equation_constant;
  table.linear_equation_coefficient = linear_equation_coefficient;
  table.unit_value = unit_value;
  table.release_application_node = release_application_node;
  table.evaluation_start = table.evaluation_end = no_op;
  // Naming the template without arguments is enough: the type of the entry settles Response and
  // Code. If the library changes that signature, the mismatch shows up here at compile time.
  table.abort_check = abort_check;
}

void DimSys3DFrustum::Fill(PEXOL_QZH_frustum_functions& table) {
  table.abort_check = abort_check;
  table.add_supports_g = add_supports_g;
  table.add_direct_conditions_g = add_direct_conditions_g;
  table.bond_cannot_drive_gnode = kTimed<bond_cannot_drive_gnode>;
  table.rule_assessment_start = rule_assessment_start;
  table.rule_assessment_end = rule_assessment_end;
  table.next_rule = next_rule;
}

void DimSys3DFrustum::Fill(PEXOL_ZQW_frustum_functions& table) {
  table.rt_initial_transform = kTimed<rt_initial_transform>;
  table.rt_constraint_flag = kTimed<rt_constraint_flag>;
  table.pattern_step = kTimed<pattern_step>;
  table.pattern_value = kTimed<pattern_value>;
  table.equal_distance_value = kTimed<equal_distance_value>;
  // Registered here in its own right, although half_space in the GLR3 table also ends up in it for
  // these bonds.
  table.equal_distance_half_space = kTimed<equal_distance_half_space>;
}

}  // namespace ZELMOUNIT017
