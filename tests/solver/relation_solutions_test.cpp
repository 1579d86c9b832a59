// Each relation type solved from a start that breaks it: the operation's solver moves the free
// solid, the solid is moved as the solver says, and the relation's own measurement accepts it.

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "finding/geometry_data.h"
#include "foundation/curve_data.h"
#include "foundation/enum_names.h"
#include "foundation/geometry_change_bits.h"
#include "foundation/tag_manager.h"
#include "kernel/kernel_values.h"
#include "model/equivalence/equivalence_class.h"
#include "model/parts/part.h"
#include "model/references/curve_point.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "solver/core/solver.h"
#include "solver/core/temporary_solver.h"
#include "solver/graph/geometry.h"
#include "solver/graph/help_data.h"
#include "solver/graph/user_curve_data.h"
#include "support/engine/session_test.h"
#include "update/geometry_change.h"

namespace ZELMOUNIT017 {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kSolverVersion = 530002;

// An entity of a relation, the solid that holds it, and whether it stands still. Every entity
// that may move is the only one of its solid in the relation, so that moving the solid moves it
// alone. A curve may name the parameter at which the relation holds, which the solve keeps.
struct Member {
  Tag body;
  Tag entity;
  bool fixed;
  double helpParameter = NAN;
};
using Members = std::vector<Member>;

class RelationSolutionTest : public SessionTest {
 protected:
  // Relates the solids' faces, which needs them in one part.
  void Join(const std::vector<Tag>& bodies) {
    std::vector<ZELMOBody> all;
    for (Tag body : bodies) all.emplace_back(body);
    if (!Part::Create(session, all)) throw std::runtime_error("No part.");
  }

  // Moves the solid of `entity` as the solver moved its node: the motion, then a change of radius
  // as an equal scale about the centre or axis where the motion left it. A torus's minor radius and
  // a cone's half angle no scale can give: a solid of the solved shape takes the entity's place in
  // the relation.
  void Realise(Solver& solver, Relation& relation, const Member& member) {
    if (relation.GetType() == RelationTypeLength) return RealiseLength(solver, relation, member);
    Geometry* node = solver.FindGeometry(RefDefPair{member.entity});
    ASSERT_NE(node, nullptr);
    GeometryChangeForUpdate change;
    const int bits = solver.GetDimSysTransform(node, &change);
    if (bits & kChangeTransform) {
      const Tag motion = utils.TransfCreateFromMatrix(change.GetTransform());
      ASSERT_TRUE(utils.BodyTransform(member.body, motion, LinearTolerance));
    }
    const GeometryData placed(RefDefPair{member.entity});
    if ((bits & kChangeRadius) && !(bits & kChangeHalfAngle)) {
      ASSERT_GT(placed.radius + change.GetRadius(), 0);
      const Tag scale = utils.TransfCreateEqualScale(
          (placed.radius + change.GetRadius()) / placed.radius, placed.position);
      ASSERT_TRUE(utils.BodyTransform(member.body, scale, LinearTolerance));
    }
    if (bits & kChangeMinorRadius) {
      const Tag ring = MakeTorus(placed.radius, placed.minorRadius + change.GetRadiusMinor(),
                                 ToKernel(placed.position), ToKernel(placed.direction));
      ASSERT_TRUE(relation.SwapReference(Ref(member.entity), Ref(BodyFaces(ring).front())));
    }
    if (bits & kChangeHalfAngle) {
      // The same radius where the solver measures it, narrowing towards the apex at the new angle.
      Vec apex;
      ASSERT_TRUE(placed.GetConeApex(apex));
      const Dir inwards(apex - placed.position);
      const double height = placed.radius / 2 / std::tan(placed.halfAngle + change.GetRadius());
      const Tag cone = MakeCone(placed.radius, placed.radius / 2, height, ToKernel(placed.position),
                                ToKernel(inwards));
      const Vec onSide = placed.position + Vec(inwards) * (height / 2) +
                         Vec(inwards.GetAnyPerpendicular()) * (placed.radius * 3 / 4);
      ASSERT_TRUE(relation.SwapReference(Ref(member.entity), Ref(FaceAt(cone, ToKernel(onSide)))));
    }
    EXPECT_EQ(bits & ~(kChangeTransform | kChangeRadius | kChangeMinorRadius | kChangeHalfAngle),
              0);
  }

  // A line wire from one point to the other; returns its edge.
  Tag LineWire(const Vec& from, const Vec& to) {
    std::vector<Tag> edges;
    const double length = (to - from).Length();
    utils.CurvesMakeWireBody({utils.LineCreate(from, Dir(to - from))}, {{0, length}}, false,
                             &edges);
    if (edges.size() != 1) throw std::runtime_error("No line.");
    return edges.front();
  }

  // A wire of a curve that leaves the origin along x, bending up with radius 10.
  Tag StartingCurve() {
    BcurveData shape;
    shape.degree = 2;
    shape.vertices = {{0, 0, 0}, {5, 0, 0}, {10, 0, 5}};
    shape.knots = {0, 0, 0, 1, 1, 1};
    std::vector<Tag> edges;
    utils.CurvesMakeWireBody({utils.BCurveCreate(shape)}, {{0, 1}}, false, &edges);
    if (edges.size() != 1) throw std::runtime_error("No curve.");
    return edges.front();
  }

  // A length moves the ends of its line apart: a line between the solved ends takes its place.
  void RealiseLength(Solver& solver, Relation& relation, const Member& member) {
    std::vector<Tag> ends;
    utils.GetEdgeVertices(member.entity, ends);
    ASSERT_EQ(ends.size(), 2u);
    std::vector<Vec> solved;
    for (Tag end : ends) {
      Geometry* node = solver.FindGeometry(RefDefPair{end});
      ASSERT_NE(node, nullptr);
      GeometryChangeForUpdate change;
      solver.GetDimSysTransform(node, &change);
      Vec position;
      ASSERT_TRUE(utils.VertexGetPosition(end, position));
      solved.push_back(change.GetXform().TransformedPoint(position));
    }
    ASSERT_TRUE(
        relation.SwapReference(Ref(member.entity), Ref(LineWire(solved.front(), solved.back()))));
  }
};

// Fixed and rigid relations hold wherever their entities stand, so no start breaks them.
TEST_F(RelationSolutionTest, EachRelationTypeIsSolvedToWhatItsMeasurementAccepts) {
  // Anchors stand at the origin; each free solid starts away from where the relation wants it.
  const struct Case {
    RelationType type;
    std::function<Members()> make;
    double value;  // NAN keeps the value that the relation measured.
  } cases[] = {
      {RelationTypeDistance,
       [&] {
         const Tag a = MakeBlock(10, 6, 4);
         const Tag b = MakeBlock(10, 6, 4, {0, 0, 10});
         Join({a, b});
         return Members{{a, FaceAt(a, {5, 3, 4}), true}, {b, FaceAt(b, {5, 3, 10}), false}};
       },
       9},
      {RelationTypeOffset,
       [&] {
         const Tag a = MakeBlock(10, 6, 4);
         const Tag b = MakeBlock(10, 6, 4, {0, 0, 10});
         Join({a, b});
         return Members{{a, FaceAt(a, {5, 3, 4}), true}, {b, FaceAt(b, {5, 3, 10}), false}};
       },
       2},
      // Coaxial walls: the outer one shrinks about the shared axis to lie 2 outside the inner.
      {RelationTypeOffset,
       [&] {
         const Tag a = MakeCylinder(2, 4);
         const Tag b = MakeCylinder(5, 4, {0, 0, 10});
         Join({a, b});
         return Members{{a, FaceAt(a, {2, 0, 2}), true}, {b, FaceAt(b, {5, 0, 12}), false}};
       },
       2},
      {RelationTypeDirectedDistance,
       [&] {
         const Tag a = MakeBlock(10, 6, 4);
         const Tag b = MakeBlock(10, 6, 4, {20, 10, 0});
         Join({a, b});
         return Members{{a, VertexAt(a, {0, 0, 0}), true},
                        {b, VertexAt(b, {20, 10, 0}), false},
                        {a, EdgeAt(a, {5, 0, 0}), true}};
       },
       25},
      {RelationTypeAngle,
       [&] {
         const Tag a = MakeBlock(10, 6, 4);
         const Tag b = MakeBlock(10, 6, 4, {0, 0, 10});
         const Tag tilted = FaceAt(b, {5, 3, 14});
         TurnBody(b, {5, 3, 12}, {1, 0, 0}, 0.3);
         Join({a, b});
         return Members{{a, FaceAt(a, {5, 3, 4}), true}, {b, tilted, false}};
       },
       0.6},
      {RelationTypePlanarAngle,
       [&] {
         const Tag a = MakeBlock(10, 6, 4);
         const Tag b = MakeBlock(10, 6, 4, {20, 0, 0});
         const Tag turned = FaceAt(b, {30, 3, 2});
         TurnBody(b, {25, 3, 2}, {0, 0, 1}, 0.3);
         Join({a, b});
         return Members{
             {a, FaceAt(a, {10, 3, 2}), true}, {b, turned, false}, {a, FaceAt(a, {5, 3, 4}), true}};
       },
       0.6},
      {RelationTypeRadius,
       [&] {
         const Tag a = MakeCylinder(2, 4);
         return Members{{a, FaceAt(a, {2, 0, 2}), false}};
       },
       3},
      {RelationTypeHalfAngle,
       [&] {
         const Tag a = MakeCone(2, 1, 1);
         return Members{{a, FaceAt(a, {1.5, 0, 0.5}), false}};
       },
       kPi / 3},
      {RelationTypeMinorRadius,
       [&] {
         const Tag a = MakeTorus(5, 0.5);
         return Members{{a, BodyFaces(a).front(), false}};
       },
       0.75},
      {RelationTypeEqualRadius,
       [&] {
         const Tag a = MakeCylinder(1, 4);
         const Tag b = MakeCylinder(2, 4, {10, 0, 0});
         Join({a, b});
         return Members{{a, FaceAt(a, {1, 0, 2}), true}, {b, FaceAt(b, {12, 0, 2}), false}};
       },
       NAN},
      {RelationTypeSimilar,
       [&] {
         const Tag a = MakeCylinder(1, 4);
         const Tag b = MakeCylinder(2, 4, {10, 0, 0});
         Join({a, b});
         return Members{{a, FaceAt(a, {1, 0, 2}), true}, {b, FaceAt(b, {12, 0, 2}), false}};
       },
       NAN},
      {RelationTypeParallel,
       [&] {
         const Tag a = MakeBlock(10, 6, 4);
         const Tag b = MakeBlock(10, 6, 4, {0, 0, 10});
         const Tag tilted = FaceAt(b, {5, 3, 14});
         TurnBody(b, {5, 3, 12}, {1, 0, 0}, 0.3);
         Join({a, b});
         return Members{{a, FaceAt(a, {5, 3, 4}), true}, {b, tilted, false}};
       },
       NAN},
      {RelationTypePerpendicular,
       [&] {
         const Tag a = MakeBlock(10, 6, 4);
         const Tag b = MakeBlock(10, 6, 4, {0, 0, 10});
         const Tag tilted = FaceAt(b, {5, 3, 14});
         TurnBody(b, {5, 3, 12}, {1, 0, 0}, 0.3);
         Join({a, b});
         return Members{{a, FaceAt(a, {5, 3, 4}), true}, {b, tilted, false}};
       },
       NAN},
      {RelationTypeCoincident,
       [&] {
         const Tag a = MakeBlock(10, 6, 4);
         const Tag b = MakeBlock(10, 6, 4, {0, 0, 10});
         Join({a, b});
         return Members{{a, FaceAt(a, {5, 3, 4}), true}, {b, FaceAt(b, {5, 3, 10}), false}};
       },
       NAN},
      {RelationTypeConcentric,
       [&] {
         const Tag a = MakeCylinder(1, 4);
         const Tag b = MakeCylinder(2, 4, {10, 3, 0});
         Join({a, b});
         return Members{{a, FaceAt(a, {1, 0, 2}), true}, {b, FaceAt(b, {12, 3, 2}), false}};
       },
       NAN},
      {RelationTypeTangent,
       [&] {
         const Tag a = MakeBlock(10, 6, 4);
         const Tag b = MakeCylinder(2, 10, {0, 3, 10}, {1, 0, 0});
         Join({a, b});
         return Members{{a, FaceAt(a, {5, 3, 4}), true}, {b, FaceAt(b, {5, 3, 8}), false}};
       },
       NAN},
      {RelationTypeSymmetric,
       [&] {
         const Tag a = MakeBlock(10, 6, 4);
         const Tag mirror = MakeBlock(10, 6, 4, {20, 0, 0});
         const Tag b = MakeBlock(10, 6, 4, {45, 0, 0});
         Join({a, mirror, b});
         return Members{{a, FaceAt(a, {0, 3, 2}), true},
                        {b, FaceAt(b, {55, 3, 2}), false},
                        {mirror, FaceAt(mirror, {20, 3, 2}), true}};
       },
       NAN},
      {RelationTypeCoPlanar,
       [&] {
         const Tag a = MakeBlock(10, 6, 4);
         const Tag b = MakeBlock(10, 6, 4, {20, 0, 10});
         Join({a, b});
         return Members{{a, FaceAt(a, {5, 3, 4}), true}, {b, FaceAt(b, {25, 3, 14}), false}};
       },
       NAN},
      {RelationTypeCoPlaxis,
       [&] {
         const Tag a = MakeCylinder(1, 4);
         const Tag b = MakeCylinder(1, 4, {20, 5, 0});
         const Tag c = MakeBlock(10, 6, 4, {-20, -3, 0});
         Join({a, b, c});
         return Members{{a, FaceAt(a, {1, 0, 2}), true},
                        {b, FaceAt(b, {21, 5, 2}), false},
                        {c, FaceAt(c, {-10, 0, 2}), true}};
       },
       NAN},
      {RelationTypeEqualDirection,
       [&] {
         const Tag curve = StartingCurve();
         const Tag rod = LineWire({0, 20, 0}, {10, 20, 3});
         Join({GetOwningBodyTag(curve), GetOwningBodyTag(rod)});
         return Members{{kNullTag, curve, true, 0}, {GetOwningBodyTag(rod), rod, false}};
       },
       NAN},
      {RelationTypeEqualCurvature,
       [&] {
         // The curve bends with radius 10 where it starts.
         const Tag curve = StartingCurve();
         std::vector<Tag> edges;
         utils.CurvesMakeWireBody({utils.CircleCreate({0, 30, 0}, Dir::ZAxis(), 5)}, {{0, 2 * kPi}},
                                  false, &edges);
         const Tag ring = edges.front();
         Join({GetOwningBodyTag(curve), GetOwningBodyTag(ring)});
         return Members{{kNullTag, curve, true, 0}, {GetOwningBodyTag(ring), ring, false}};
       },
       NAN},
      {RelationTypeLength,
       [&] {
         const Tag edge = LineWire({0, 20, 0}, {10, 20, 0});
         return Members{{kNullTag, edge, false}};
       },
       12},
      {RelationTypeMidPoint,
       [&] {
         const Tag a = MakeBlock(10, 6, 4);
         const Tag b = MakeBlock(2, 2, 2, {3, 10, 0});
         Join({a, b});
         return Members{{a, VertexAt(a, {0, 0, 0}), true},
                        {a, VertexAt(a, {10, 0, 0}), true},
                        {b, VertexAt(b, {3, 10, 0}), false}};
       },
       NAN},
  };
  for (const Case& c : cases) {
    const std::string what = EnumToString(c.type);
    const Members members = c.make();
    std::vector<Tag> entities;
    for (const Member& member : members) entities.push_back(member.entity);
    Relation* relation = Relation::Create(session, c.type, Refs(entities), &result);
    ASSERT_NE(relation, nullptr) << what << " refused with " << result;
    if (!std::isnan(c.value)) relation->SetValue(c.value);
    for (const Member& member : members) {
      if (std::isnan(member.helpParameter)) continue;
      HelpData help(member.helpParameter, 0);
      help.SetType(ReferenceHelpDataTypeFixedParameter);
      relation->SetReferenceHelpData(Ref(member.entity), help);
    }
    EXPECT_FALSE(relation->IsValidAndSatisfied(nullptr, nullptr)) << what << " holds at the start";

    {
      Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
      ResultType code = ResultTypeFailure;
      ASSERT_TRUE(solver.AddRelation(relation, false, nullptr, &code)) << what;
      EXPECT_EQ(code, ResultTypeOk) << what;
      for (const Member& member : members) {
        if (!member.fixed) continue;
        Geometry* node = solver.FindGeometry(RefDefPair{member.entity});
        ASSERT_NE(node, nullptr) << what;
        node->Fix(true);
      }
      ASSERT_TRUE(solver.ProcessListsForAddBonds()) << what;
      ASSERT_EQ(solver.SolveSystem(/*isOperationStep=*/false), SolvedStatusSolved) << what;
      for (const Member& member : members) {
        if (!member.fixed) Realise(solver, *relation, member);
      }
    }

    EXPECT_TRUE(relation->IsValidAndSatisfied(nullptr, nullptr)) << what;
    EXPECT_TRUE(relation->IsGeometricallySatisfied()) << what;
    double measured = 0;
    bool valid = false;
    if (!std::isnan(c.value)) {
      EXPECT_TRUE(relation->MeasureRelationValueAndValidate(measured, valid)) << what;
      EXPECT_TRUE(valid) << what;
      EXPECT_NEAR(measured, c.value, 1e-8) << what;
    }
  }
}

// Measuring and checking build a throw-away solver on the geometry as it is: the kernel records
// no change at all, and the interaction holds the same objects with the same values.
// A throw-away solver gives a spline node the points that its curve's reference holds, each with
// a node of its own; a node of any other kind has no curve data to collect.
TEST_F(RelationSolutionTest, ATemporarySolverGivesASplineTheControlPointsOfItsReference) {
  Reference* curve = Ref(utils.BCurveCreateSpline({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, false));
  ASSERT_TRUE(ControlPoint::Create(session, curve, 2, 0, &result));
  TemporarySolver solver(session);
  Geometry* spline = Geometry::Create(solver.GetDimSys(), {curve->GetEntityTag()});
  Geometry* plane = Geometry::Create(solver.GetDimSys(), {top});
  ASSERT_TRUE(spline && plane);
  EXPECT_FALSE(solver.CollectAdditionalCurveDataForGeometry(plane));
  EXPECT_EQ(plane->GetUserCurveData(), nullptr);
  ASSERT_TRUE(solver.CollectAdditionalCurveDataForGeometry(spline));
  const DimSysUserCurveData* data = spline->GetUserCurveData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetControlPoints().size(), 1u);
  EXPECT_TRUE(data->GetInterpolationPoints().empty());
  Vec position;
  ASSERT_NE(data->GetPointGeomForIndex(2), nullptr);
  ASSERT_TRUE(data->GetPointGeomForIndex(2)->GetLocation(position, true));
  EXPECT_TRUE(position.IsCoincident(BcurveData(curve->GetEntityTag()).vertices.at(2)));
}

TEST_F(RelationSolutionTest, TemporarySolversMeasureAndValidateWithoutChangingTheModel) {
  const Tag other = MakeBlock(10, 6, 4, {20, 0, 0});
  Join({block.GetTag(), other});
  const Tag otherTop = FaceAt(other, {25, 3, 4});
  Relation* height = Relation::CreateBinary(session, RelationTypeDistance, Ref(top), Ref(bottom));
  Relation* level = Relation::CreateBinary(session, RelationTypeCoPlanar, Ref(top), Ref(otherTop));
  ASSERT_TRUE(height && level);
  height->SetValue(5);  // Broken: the block is 4 high.
  EquivalenceClass* tops = EquivalenceClass::Create(session, Refs({top, otherTop}), result);
  ASSERT_NE(tops, nullptr);
  // The solver takes a curve with end conditions but evaluates no spline, so the check runs and
  // misses; a curve given by interpolation points it does not take at all.
  BcurveData line;
  line.degree = 1;
  line.vertices = {{0, 0, 0}, {10, 0, 0}};
  line.knots = {0, 0, 1, 1};
  line.interpolation.firstDerivativeDirections = {{1, Dir::XAxis()}};
  BcurveData interpolated = line;
  interpolated.interpolation.parameters = {0, 1};
  interpolated.interpolation.points = line.vertices;

  const Tag partition = utils.EntityGetPartition(block.GetTag());
  const Tag mark = utils.PartitionMakePMark(partition);
  ASSERT_NE(mark, kNullTag);
  const int objects = session->GetTagManager()->GetNumTaggedEnts();

  double measured = 0;
  bool valid = false;
  EXPECT_TRUE(height->MeasureRelationValueAndValidate(measured, valid));
  EXPECT_TRUE(valid);
  EXPECT_NEAR(measured, 4, 1e-9);
  EXPECT_FALSE(height->IsValidAndSatisfied(nullptr, nullptr));
  EXPECT_TRUE(level->IsValidAndSatisfied(nullptr, nullptr));
  EXPECT_TRUE(tops->IsValidAndSatisfied(nullptr, nullptr));
  const struct {
    const BcurveData* data;
    bool checked;
    ResultType code;
  } curves[] = {{&line, true, ResultTypeIncompatibleInput},
                {&interpolated, false, ResultTypeBadSplineInterpolation}};
  for (const auto& [data, checked, expected] : curves) {
    TemporarySolver solver(session);
    ResultType code = ResultTypeFailure;
    EXPECT_EQ(solver.ValidateBcurveData(*data, code), checked);
    EXPECT_EQ(code, expected);
  }

  bool atMark = false;
  EXPECT_EQ(utils.PartitionAskPMark(partition, &atMark), mark);
  EXPECT_TRUE(atMark) << "the kernel model changed";
  EXPECT_EQ(session->GetTagManager()->GetNumTaggedEnts(), objects);
  EXPECT_EQ(height->GetValue(), 5);
  EXPECT_TRUE(IsValidBody(block.GetTag()));
  EXPECT_NEAR(BodyVolume(block.GetTag()), 240, 1e-9);
  EXPECT_EQ(FaceAt(block.GetTag(), {5, 3, 4}), top);
}

}  // namespace
}  // namespace ZELMOUNIT017
