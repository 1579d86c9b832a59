// The callbacks through which the solver library reads the graph, called as they are registered:
// the answers for what a node lacks, and those that the library seldom asks for.

#include <numbers>

#include "foundation/timer.h"
#include "solver/graph/call_context.h"
#include "solver/graph/dim_sys_3d_frustum.h"
#include "solver/graph/dim_sys_3d_utils.h"
#include "solver/graph/equal_distance.h"
#include "solver/graph/equations.h"
#include "solver/graph/loop_nodes.h"
#include "solver/graph/pattern_nodes.h"
#include "solver/graph/special_bonds.h"
#include "solver/graph_test.h"

namespace ZELMOUNIT017 {
namespace {

using namespace PEXOL160000;
using DimSys3DUtils::ReadMatrix;
using DimSys3DUtils::ReadVec;
using std::numbers::pi;

// Whether each entry has a callback.
template <typename... Entries>
std::vector<bool> Registered(Entries... entries) {
  // The callbacks have different function types, so they come as a parameter pack and are each
  // reduced to a bool. The order of the arguments is kept, which lets an index point back to its
  // entry.
  return {(entries != nullptr)...};
}

template <typename Table>
Table Filled() {
  Table table;
  // The type of the table selects the overload of Fill, so one helper serves all the tables of the
  // fixture.
  DimSys3DFrustum::Fill(table);
  return table;
}

// Gives way in every respect the test asks for.
class Refusing final : public DimSysUserExtension {
 public:
  // Only the two functions that take a GeometryBase and CheckAbort refuse. The others agree, so a
  // failure seen by the test comes from those.
  bool AddSupportsForRTNode(RTNode*) override { return true; }
  bool AddSupportsForLoop(LoopGeometry*) override { return true; }
  bool AddSupportsForGeometry(Geometry*) override { return true; }
  bool AddSupportsForGeometryBase(GeometryBase* geometry) override {
    // Noted during the call because the graph names its current geometry only while supports are
    // being added; the test finds it null again afterwards.
    seenDuringSupports = geometry->GetDimSys()->GetCurrentSupportsGeometry();
    return false;
  }
  bool AddDirectConditionsForGeometry(Geometry*) override { return true; }
  bool AddDirectConditionsForGeometryBase(GeometryBase*) override { return false; }
  bool NotifyGeometryAdded(GeometryBase*) override { return true; }
  RuleNode* NextRule() override { return nullptr; }
  void RuleAssessmentStart() override {}
  void RuleAssessmentEnd() override {}
  bool CheckAbort(DimSysAbortCode code) override {
    // Keeps the code as the graph translated it, and then answers false, which the callbacks turn
    // into a request to abort.
    codes.push_back(code);
    return false;
  }
  GeometryBase* FindGeometry(Tag, Instance*) override { return nullptr; }
  void CollectAdditionalCurveDataForGeometry(Geometry*) override {}

  GNode* seenDuringSupports = nullptr;
  std::vector<DimSysAbortCode> codes;
};

class SolverCallbacksTest : public GraphTest {
 protected:
  // The callbacks take a void pointer and read it back as a Node. Converting through Node* first
  // gives the address of that base, which may differ from the address of the derived object.
  void* Pointer(Node* node) { return node; }

  // The tests call through these filled tables and not the functions behind them, so a callback
  // put in the wrong slot shows up as a wrong answer.
  const PEXOL_GLR3_frustum_functions geometry = Filled<PEXOL_GLR3_frustum_functions>();
  const PEXOL_QZH_frustum_functions configure = Filled<PEXOL_QZH_frustum_functions>();
  const PEXOL_ZQW_frustum_functions shared = Filled<PEXOL_ZQW_frustum_functions>();
  const PEXOL_ZOB_frustum_functions finder = Filled<PEXOL_ZOB_frustum_functions>();
};

TEST_F(SolverCallbacksTest, EveryCallbackOfTheGraphIsRegistered) {
  const std::vector<bool> registered = Registered(
      geometry.geometry_type, geometry.point_location, geometry.line_location,
      geometry.line_direction, geometry.circle_centre, geometry.circle_axis, geometry.circle_radius,
      geometry.plane_normal, geometry.plane_location, geometry.cylinder_location,
      geometry.cylinder_axis, geometry.cylinder_radius, geometry.sphere_centre,
      geometry.sphere_radius, geometry.cone_data, geometry.torus_data, geometry.ellipse_data,
      geometry.dimension_type, geometry.dimension_value, geometry.planar_angle_plane,
      geometry.spline_involvement, geometry.half_space, geometry.equal_radius_type,
      geometry.dimension_to, geometry.help_point, geometry.help_parameter, geometry.help_parameters,
      geometry.help_parameter_status, geometry.dimension_is_rigid,
      geometry.directed_distance_direction, geometry.linear_equation_constant,
      geometry.linear_equation_coefficient, geometry.unit_value, geometry.release_application_node,
      geometry.evaluation_start, geometry.evaluation_end, geometry.abort_check,
      configure.abort_check, configure.add_supports_g, configure.add_direct_conditions_g,
      configure.bond_cannot_drive_gnode, configure.rule_assessment_start,
      configure.rule_assessment_end, configure.next_rule, shared.rt_initial_transform,
      shared.pattern_step, shared.rt_constraint_flag, shared.pattern_value,
      shared.equal_distance_value, shared.equal_distance_half_space, finder.bond_for_relationship,
      finder.changes_reset, finder.gnode_of_entity, finder.entity_transform, finder.set_entities,
      finder.relationship_found);
  // The index printed on failure is the position in the list above, counted from 0: 0 is
  // geometry_type and 1 is point_location.
  for (std::size_t i = 0; i < registered.size(); ++i) EXPECT_TRUE(registered[i]) << i;
  EXPECT_EQ(geometry.unit_value(), 1.0);
}

TEST_F(SolverCallbacksTest, AGeometryAnswersZerosForWhatItLacks) {
  auto* ring = Added(GTorus::Create(dimSys, {1, 2, 3}, Dir::ZAxis(), -5, 1));
  auto* wall = Added(GPlane::Create(dimSys, {}, Dir::XAxis()));
  // A loop has no location of its own, which makes it a node that the point callback has to answer
  // for with zeros.
  auto* loop = LoopGeometry::Create(
      dimSys, LoopNode::Create(dimSys, {LoopEdgeNode::Create(dimSys, wall)}, true));
  auto* conic = GConic::Create(dimSys, ConicDataUnit());
  EXPECT_EQ(geometry.geometry_type(Pointer(ring)), PEXOL_GLR3_g_type::kTorus);
  // A conic is passed to the library as a point.
  EXPECT_EQ(geometry.geometry_type(Pointer(conic)), PEXOL_GLR3_g_type::kPoint);

  // The 9s are there to be overwritten: zeros afterwards prove that the callback wrote them, not
  // that it left the array alone.
  double vector[3] = {9, 9, 9};
  geometry.point_location(vector, Pointer(loop));
  EXPECT_EQ(ReadVec(vector), Vec());

  double position[3] = {9, 9, 9}, axis[3] = {9, 9, 9}, radius = 7, sine = 9, cosine = 9;
  // A plane is no cone, so the location and axis come back as zeros and the half angle as zero,
  // with sine 0 and cosine 1. The radius is not written and keeps its 7.
  geometry.cone_data(Pointer(wall), position, axis, &radius, &sine, &cosine);
  EXPECT_EQ(ReadVec(position), Vec());
  EXPECT_EQ(ReadVec(axis), Vec());
  EXPECT_EQ(radius, 7);
  EXPECT_EQ(sine, 0);
  EXPECT_EQ(cosine, 1);
  // The kernel would give a cylinder's radius; the library's value stays.
  const Tag drum = MakeCylinder(2, 5);
  // The point lies on the side of the drum, halfway up its height of 5. The drum's radius is 2, so
  // a 7 afterwards shows that the callback did not write it.
  geometry.cone_data(Pointer(NodeOf(FaceAt(drum, {2, 0, 2.5}))), position, axis, &radius, &sine,
                     &cosine);
  EXPECT_EQ(radius, 7);
  EXPECT_EQ(cosine, 1);

  double major = 0, minor = 0;
  int kind = 5;
  // The ring was made with a major radius of -5, which is reported as 5. Starting kind at 5 shows
  // that the 0 was written.
  geometry.torus_data(Pointer(ring), position, axis, &major, &minor, &kind);
  EXPECT_EQ(ReadVec(position), Vec(1, 2, 3));
  EXPECT_EQ(major, 5);
  EXPECT_EQ(kind, 0);
}

TEST_F(SolverCallbacksTest, ADimensionIsReadByItsClassAndItsEnds) {
  GPoint* point = Added(GPoint::Create(dimSys, {}));
  GPlane* plane = Added(GPlane::Create(dimSys, {}, Dir::ZAxis()));
  GLine* line = Added(GLine::Create(dimSys, {}, Dir::XAxis()));
  BcurveData shape;
  shape.degree = 1;
  shape.vertices = {{0, 0, 0}, {1, 1, 0}};
  // A curve of degree 1 with two vertices needs 2 + 1 + 1 = 4 knots. Doubling the end knots makes
  // it run from the first vertex to the second.
  shape.knots = {0, 0, 1, 1};
  GBcurve* curve = Added(GBcurve::Create(dimSys, shape));
  auto* distance = Added(EqualDistanceNode::Create(dimSys, 2));
  // This constraint takes its length from a shared node and is not a TypedBond, so the callbacks
  // below must cope with a dimension of another class.
  auto* apart = EqualDistanceConstraint::Create(dimSys, distance, {plane, point});
  TypedBond* onPlane = Join(DimSysDTypeCoincident, {point, plane});

  EXPECT_EQ(geometry.dimension_type(Pointer(apart)), PEXOL_GLR3_d_type::kCoincident);
  // The answer depends on whether an end is a spline: 3 for a point on a plane, and 2 when the
  // second end is the curve.
  EXPECT_EQ(geometry.spline_involvement(Pointer(onPlane)), 3);
  EXPECT_EQ(geometry.spline_involvement(
                Pointer(TypedBond::Create(dimSys, DimSysDTypeTangent, {line, curve}))),
            2);

  double vector[3] = {9, 9, 9}, parameter = 9;
  EXPECT_EQ(geometry.help_point(vector, Pointer(apart), Pointer(point)), 3);
  // The two zero and one answers tell the classes apart: 0 for the equal distance constraint, and
  // 1 for a typed bond. Neither call writes the parameter, which keeps its 9.
  EXPECT_EQ(geometry.help_parameter_status(Pointer(apart), Pointer(point), &parameter), 0);
  EXPECT_EQ(geometry.help_parameter_status(Pointer(onPlane), Pointer(point), &parameter), 1);
  EXPECT_EQ(parameter, 9);
  EXPECT_EQ(geometry.help_parameter(Pointer(apart), Pointer(point)), 0);

  // The third geometry is the plane in which the angle is measured. It is what the callback hands
  // out, as the library's node and not as the graph's.
  auto* angle = PlanarAngleBond::Create(dimSys, DimSysDTypeAngle, {line, line, plane}, pi, false);
  EXPECT_EQ(geometry.planar_angle_plane(Pointer(angle)), plane->GetGaltorNode());
  EXPECT_EQ(geometry.planar_angle_plane(Pointer(onPlane)), nullptr);

  // Here the third geometry gives the direction. The callback returns 2 and passes the line's
  // node; a bond without a direction gets 0.
  auto* along = DirectedDistanceBond::Create(dimSys, DimSysDTypeDistance, {point, plane, line}, 1);
  PEXOL_g_node* direction = nullptr;
  EXPECT_EQ(geometry.directed_distance_direction(Pointer(along), vector, &direction), 2);
  EXPECT_EQ(direction, line->GetGaltorNode());
  EXPECT_EQ(geometry.directed_distance_direction(Pointer(onPlane), vector, &direction), 0);

  TypedBond* sizes = TypedBond::Create(dimSys, DimSysDTypeEqualRadius, {point, plane});
  // The mark belongs to one end, by index, so only the plane at index 1 is read by its minor
  // radius. The point and the plane have no radii, which shows that the callback looks at the mark
  // alone.
  sizes->SetEqualRadiusMinorRadiusForGeom(1);
  EXPECT_EQ(geometry.equal_radius_type(Pointer(sizes), Pointer(plane)),
            PEXOL_GLR3_d_type::kMinorRadius);
  EXPECT_EQ(geometry.equal_radius_type(Pointer(sizes), Pointer(point)),
            PEXOL_GLR3_d_type::kMajorRadius);

  onPlane->SetRigid(false);
  EXPECT_EQ(geometry.dimension_is_rigid(Pointer(onPlane)), 0);
  auto* equation = LinearEquation::Create(dimSys, {}, -2.5, false);
  // An equation is read by its constant; asking the same of an ordinary bond gives 0 instead of
  // failing.
  EXPECT_EQ(geometry.linear_equation_constant(Pointer(equation)), -2.5);
  EXPECT_EQ(geometry.linear_equation_constant(Pointer(onPlane)), 0);
}

TEST_F(SolverCallbacksTest, APatternStepCountsFromTheFirstGeometryAndTurnsTheOtherWayInACircle) {
  GPoint *a = Added(GPoint::Create(dimSys, {})), *b = Added(GPoint::Create(dimSys, {1, 0, 0}));
  GLine* axis = Added(GLine::Create(dimSys, {}, Dir::ZAxis()));
  // Each row holds the pattern type, the geometry asked about first, the one asked about second,
  // and the step expected between them.
  const std::tuple<DimSysPatternType, GNode*, GNode*, int> cases[] = {
      {DimSysPatternTypeLinear, a, b, 3},    {DimSysPatternTypeLinear, b, a, -3},
      {DimSysPatternTypeCircular, a, b, -3}, {DimSysPatternTypeCircular, b, a, 3},
      {DimSysPatternTypeLinear, a, axis, 0},
  };
  for (const auto& [type, first, second, expected] : cases) {
    auto* pattern = PatternNode::Create(dimSys, type, axis, 2);
    // The constraint always joins a to b with a step of 3, and only the order of asking changes.
    // For a linear pattern, a to b gives 3 and b to a gives -3; a circular one has both signs
    // reversed. The axis is not an end of the constraint, so asking about it gives 0.
    auto* constraint = PatternConstraint::Create(dimSys, pattern, 3, {a, b});
    EXPECT_EQ(shared.pattern_step(Pointer(constraint), Pointer(first), Pointer(second)), expected)
        << type;
    double value = 0;
    // The return value says that a value was written, and the value is the 2 given to the pattern
    // node.
    EXPECT_EQ(shared.pattern_value(&value, Pointer(pattern)), 1);
    EXPECT_EQ(value, 2);
  }
}

TEST_F(SolverCallbacksTest, TransformsAndSharedLengthsAnswerWhatTheirNodesHold) {
  const Xform placement = TurnedAndRaised();
  auto* transform = RTNode::Create(dimSys, placement);
  double matrix[4][4];
  shared.rt_initial_transform(matrix, Pointer(transform));
  // One point checks both parts of the transform: the turn takes (1, 0, 0) to (0, 1, 0), and the
  // rise then adds 5 in z. A transposed matrix would fail here.
  EXPECT_THAT(Xform(ReadMatrix(matrix)).TransformedPoint({1, 0, 0}), IsAt(Vec(0, 1, 5)));

  GPoint *a = GPoint::Create(dimSys, {}), *b = GPoint::Create(dimSys, {1, 0, 0});
  EXPECT_EQ(
      shared.rt_constraint_flag(Pointer(RTConstraint::Create(dimSys, transform, {a, b}, true))), 1);
  EXPECT_EQ(
      shared.rt_constraint_flag(Pointer(RTConstraint::Create(dimSys, transform, {a, b}, false))),
      0);
  // A bond that is no RTConstraint has no such flag and answers 0, the same as one made with
  // false.
  EXPECT_EQ(
      shared.rt_constraint_flag(Pointer(TypedBond::Create(dimSys, DimSysDTypeCoincident, {a, b}))),
      0);

  auto* distance = EqualDistanceNode::Create(dimSys, 2.5);
  auto* apart = EqualDistanceConstraint::Create(dimSys, distance, {a, b});
  // The side is set by index, here 1 for b, while the callback is asked by geometry and has to
  // find the end itself.
  apart->SetHalfSpaceForGeom(1, DimSysHalfSpaceNegative);
  EXPECT_EQ(shared.equal_distance_value(Pointer(distance)), 2.5);
  EXPECT_EQ(shared.equal_distance_half_space(Pointer(apart), Pointer(b)),
            PEXOL_GLR3_half_space::kNegative);
  // The geometry table reads the same constraint through its own callback. No side was set for a,
  // so it is unspecified.
  EXPECT_EQ(geometry.half_space(Pointer(apart), Pointer(a)), PEXOL_GLR3_half_space::kUnspecified);
}

TEST_F(SolverCallbacksTest, SupportsMarkTheirNodeEvenWhenTheyFail) {
  Refusing extension;
  // The graph keeps a pointer to an object on this test's stack, so it has to be cleared before
  // the test returns.
  dimSys->SetUserExtension(&extension);
  GPoint* point = Added(GPoint::Create(dimSys, {}));
  EXPECT_EQ(configure.add_supports_g(Pointer(point)), PEXOL_QZH_add_supports_result::kFailed);
  // The graph had set the point as its current geometry by the time the extension was asked.
  EXPECT_EQ(extension.seenDuringSupports, point);
  // The mark is set although the extension refused, and the current geometry is cleared as well,
  // so a failure leaves no stale state behind.
  EXPECT_TRUE(point->HasSupportsProcessed());
  EXPECT_EQ(dimSys->GetCurrentSupportsGeometry(), nullptr);
  EXPECT_EQ(configure.add_direct_conditions_g(Pointer(point)),
            PEXOL_QZH_add_supports_result::kFailed);

  GPlane* plane = Added(GPlane::Create(dimSys, {}, Dir::ZAxis()));
  TypedBond* onPlane = Join(DimSysDTypeCoincident, {point, plane});
  // A bond that may drive both of its ends names no node. Once the plane is excluded, the callback
  // returns the plane's library node.
  EXPECT_EQ(configure.bond_cannot_drive_gnode(Pointer(onPlane)), nullptr);
  onPlane->SetGeomBondCannotDrive(plane);
  EXPECT_EQ(configure.bond_cannot_drive_gnode(Pointer(onPlane)), plane->GetGaltorNode());

  EXPECT_EQ(geometry.abort_check(dimSys, PEXOL_GLR3_abort_code::kSolveSize),
            PEXOL_GLR3_abort_response::kAbort);
  EXPECT_EQ(configure.abort_check(dimSys, PEXOL_QZH_abort_code::kConfigure),
            PEXOL_QZH_abort_response::kAbort);
  // Each table has its own abort codes, and both are translated into the graph's codes before the
  // extension sees them, in the order of the calls.
  EXPECT_THAT(extension.codes,
              testing::ElementsAre(DimSysAbortCodeSolveSize, DimSysAbortCodeQZHConfigure));
  // Without a graph there is no extension to ask, so the work goes on.
  EXPECT_EQ(configure.abort_check(nullptr, PEXOL_QZH_abort_code::kConfigure),
            PEXOL_QZH_abort_response::kContinue);
  EXPECT_EQ(configure.next_rule(nullptr), nullptr);
  dimSys->SetUserExtension(nullptr);
}

TEST_F(SolverCallbacksTest, AFindReadsTheEntitiesOfASetAndTheirPlacements) {
  const Tag block = MakeBlock(10, 6, 4);
  // The point between the two faces has no entity in the kernel. It must be skipped without
  // leaving a gap, so the set of three nodes counts as 2.
  Set* set = SetOf({NodeOf(FaceAt(block, {5, 3, 4})), Added(GPoint::Create(dimSys, {})),
                    NodeOf(FaceAt(block, {10, 3, 2}))});
  // With null arrays the callback only counts, which lets the library size its arrays before it
  // asks again.
  EXPECT_EQ(finder.set_entities(nullptr, nullptr, Pointer(set)), 2);
  int tags[2] = {};
  // Filled with a pointer that is not null, so that the null read below must have been written by
  // the callback.
  void* instances[2] = {this, this};
  ASSERT_EQ(finder.set_entities(tags, instances, Pointer(set)), 2);
  EXPECT_EQ(tags[0], FaceAt(block, {5, 3, 4}));
  EXPECT_EQ(tags[1], FaceAt(block, {10, 3, 2}));
  EXPECT_EQ(instances[0], nullptr);
  EXPECT_EQ(
      finder.set_entities(nullptr, nullptr, Pointer(SetOf({Added(GPoint::Create(dimSys, {}))}))),
      0);

  double matrix[4][4];
  PEXOL_ZOB_pointer_s entity;
  // An entity that carries no placement counts as unmoved and gives the identity.
  finder.entity_transform(&entity, matrix);
  EXPECT_TRUE(Xform(ReadMatrix(matrix)).IsIdentity());
  const Xform placement = TurnedAndRaised();
  // The pointer leads to the Xform itself, so that object must outlive the call. The field is not
  // const, hence the cast.
  entity.pointer = const_cast<Xform*>(&placement);
  finder.entity_transform(&entity, matrix);
  EXPECT_THAT(Xform(ReadMatrix(matrix)).translation, IsAt(Vec(0, 0, 5)));
  // Two faces of the block have nodes, but the body itself was never added, so the lookup finds
  // nothing.
  EXPECT_EQ(finder.gnode_of_entity(block, nullptr), nullptr);
}

TEST_F(SolverCallbacksTest, AReportedBondTakesItsEndsAndOnlyTheSettingsItsKindHas) {
  std::vector<Bond*> bonds;
  // The finder callbacks get no graph as an argument. For the life of this guard they take it from
  // the call context, which also names the list where the bonds they make are collected.
  const CallContextGuard guard({.dimSys = dimSys, .bonds = &bonds});
  GPlane* plane = Added(GPlane::Create(dimSys, {}, Dir::ZAxis()));
  auto* ring = Added(GTorus::Create(dimSys, {}, Dir::ZAxis(), 5, 1));
  auto* tube = Added(GCylinder::Create(dimSys, {}, Dir::ZAxis(), 1));
  const auto endOf = [](GNode* node, PEXOL_GLR3_g_type type) {
    PEXOL_ZOB_dimension_end_s end;
    end.kind = PEXOL_ZOB_end_kind::kNode;
    // The cast to Node matches how the callbacks read the pointer back, just as Pointer does for
    // the other tests.
    end.application_pointer = static_cast<Node*>(node);
    end.g_node = static_cast<PEXOL_g_node*>(node->GetGaltorNode());
    end.geometry_type = type;
    // Every node end asks for the negative side, so the tests below can see whether a bond took
    // the setting or dropped it.
    end.half_space = PEXOL_GLR3_half_space::kNegative;
    return end;
  };
  // The bond, null when none was written, and what was made for the second end.
  const auto report = [&](PEXOL_ZOB_dnode_data_s data) {
    // The address of the test stands for a bond that was never written. Starting from null would
    // not tell that apart from a null written by the callback.
    void* bond = this;
    void *first = nullptr, *second = nullptr, *third = nullptr;
    finder.bond_for_relationship(&data, nullptr, &bond, &first, &second, &third);
    return std::pair{bond == this ? nullptr : DimSys3DUtils::NodeOf<TypedBond>(bond), second};
  };

  // This kind has no bond to be made from such data, so nothing is written and nothing joins the
  // list.
  PEXOL_ZOB_dnode_data_s symmetric{.dimension_type = PEXOL_GLR3_d_type::kSymmetric};
  EXPECT_EQ(report(symmetric).first, nullptr);

  PEXOL_ZOB_dnode_data_s sizes{.dimension_type = PEXOL_GLR3_d_type::kEqualRadius};
  sizes.ends[0] = endOf(tube, PEXOL_GLR3_g_type::kCylinder);
  sizes.ends[1] = endOf(ring, PEXOL_GLR3_g_type::kTorus);
  TypedBond* same = report(sizes).first;
  ASSERT_NE(same, nullptr);
  EXPECT_FALSE(same->GetEqualRadiusMinorRadiusForGeom(tube));
  // The torus is held by its minor radius and the cylinder by its only one, so the mark must
  // follow the type given for each end.
  EXPECT_TRUE(same->GetEqualRadiusMinorRadiusForGeom(ring));

  PEXOL_ZOB_dnode_data_s rigid{.dimension_type = PEXOL_GLR3_d_type::kDistance, .value = 2};
  rigid.ends[0] = endOf(plane, PEXOL_GLR3_g_type::kPlane);
  rigid.ends[1] = endOf(tube, PEXOL_GLR3_g_type::kCylinder);
  // Starts at a side that neither report uses, so None below is an answer and not a leftover.
  DimSysHalfSpace side = DimSysHalfSpacePositive;
  ASSERT_TRUE(report(rigid).first->GetHalfSpaceForGeom(tube, side));
  EXPECT_EQ(side, DimSysHalfSpaceNone);
  // The same data, now not rigid, keep the side. A rigid distance had dropped it.
  rigid.rigid = 0;
  report(rigid).first->GetHalfSpaceForGeom(tube, side);
  EXPECT_EQ(side, DimSysHalfSpaceNegative);

  PEXOL_ZOB_dnode_data_s angle{.dimension_type = PEXOL_GLR3_d_type::kAngle, .value = pi / 2};
  angle.ends[0] = endOf(tube, PEXOL_GLR3_g_type::kCylinder);
  // The second end is no node yet: the callback has to make a circle from the definition and use
  // it as an end of the bond.
  angle.ends[1].kind = PEXOL_ZOB_end_kind::kMadeGeometry;
  angle.ends[1].definition = {.type = PEXOL_ZOB_definition_type::kCircle, .radius = 3};
  angle.ends[2] = endOf(plane, PEXOL_GLR3_g_type::kPlane);
  const auto [bond, made] = report(angle);
  // An angle reported with a plane as its third end must become a PlanarAngleBond and not a plain
  // TypedBond.
  auto* planar = dynamic_cast<PlanarAngleBond*>(bond);
  ASSERT_NE(planar, nullptr);
  EXPECT_TRUE(planar->GetConstructionBonds().empty());
  EXPECT_EQ(planar->GetPlaneGeometry(), plane);
  Dir normal;
  ASSERT_TRUE(planar->GetGeom(1)->GetAxis(normal, true));
  EXPECT_THAT(normal, IsAt(Vec(0, 0, 1)));
  // What was made goes back to the library as a Node address, the form in which the callbacks will
  // later receive it.
  EXPECT_EQ(made, static_cast<Node*>(planar->GetGeom(1)));
  // One for the equal radii, two for the distance reported twice, and one for the angle. The
  // symmetric relationship added none.
  EXPECT_EQ(bonds.size(), 4u);
}

TEST_F(SolverCallbacksTest, CallbacksCountTheirTimeApartFromTheSolver) {
  // The timers are totals that outlive a single test, so only the difference across the solve says
  // anything.
  const double solverTime = Timer::GetSolverTime();
  const double callbackTime = Timer::GetCallbackTime();
  // The point starts 1 from the fixed plane and is asked to be 3 away, so the solve has to move it
  // and must read the graph through the callbacks.
  Join(DimSysDTypeDistance,
       {Fixed(GPlane::Create(dimSys, {}, Dir::ZAxis())), Added(GPoint::Create(dimSys, {0, 0, 1}))},
       3);
  Solve();
  EXPECT_GT(Timer::GetCallbackTime(), callbackTime);
  EXPECT_EQ(Timer::GetSolverTime(), solverTime);
}

}  // namespace
}  // namespace ZELMOUNIT017
