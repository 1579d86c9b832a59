#include <gmock/gmock.h>

#include <set>

#include "corvane/brep.h"
#include "corvane/call.h"
#include "corvane/editor.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/work.h"
#include "corvane/memory.h"
#include "corvane/step.h"
#include "support/changing_solid.h"
#include "support/shaping.h"
#include "support/solids.h"

namespace corvane {
namespace {

using BodyCheck = KernelTest;
using testing::ElementsAre;
using testing::IsEmpty;

std::vector<SLB_check_state> StatesOf(Tag body) {
  std::vector<SLB_check_state> states;
  Owned<SLB_check_fault_s> faults;
  MustSucceed(SLB_BODY_check(body, {}, &faults.count, &faults.data));
  for (const SLB_check_fault_s& fault : faults) states.push_back(fault.state);
  states.erase(std::ranges::unique(states).begin(), states.end());
  return states;
}

// Moves the face with its edges and vertices, and leaves its neighbours as they are.
void Shove(Tag face, const Vec3& displacement) {
  Editor editor;
  Tags moved = EdgesOf(face);
  std::ranges::copy(VerticesOf(face), std::back_inserter(moved));
  moved.push_back(face);
  for (Tag topology : moved) {
    editor.TransformGeometry(GeometryOf(topology), Transform::Translation(displacement));
  }
  editor.Commit();
}

void TurnInsideOut(Tag body) {
  Editor editor;
  for (Tag face : FacesOf(body)) editor.ReverseFace(face);
  editor.Commit();
}

Tag Gather(Tag body, Tag other) {
  Editor editor;
  editor.AbsorbBody(body, other);
  editor.RebuildShells(body);
  editor.Commit();
  return body;
}

// Moves the faces with all their edges and vertices, each once, as a lump moves whole.
void Carry(const Tags& faces, const Vec3& displacement) {
  std::set<Tag> moved(faces.begin(), faces.end());
  for (Tag face : faces) {
    std::ranges::copy(EdgesOf(face), std::inserter(moved, moved.end()));
    std::ranges::copy(VerticesOf(face), std::inserter(moved, moved.end()));
  }
  Editor editor;
  for (Tag topology : moved) {
    editor.TransformGeometry(GeometryOf(topology), Transform::Translation(displacement));
  }
  editor.Commit();
}

PassedShapes ShapesOf(Tag body) {
  PassedShapes shapes;
  for (Tag face : FacesOf(body)) shapes.emplace(face, ShapeOfFace(face));
  return shapes;
}

std::vector<SLB_check_state> StatesOf(const std::vector<SLB_check_fault_s>& faults) {
  std::vector<SLB_check_state> states;
  for (const SLB_check_fault_s& fault : faults) states.push_back(fault.state);
  return states;
}

Tag Hollow(Tag cavity) {
  TurnInsideOut(cavity);
  return Gather(MakeBlock(10, 10, 10), cavity);
}

TEST_F(BodyCheck, PassesSolidsOfEverySurfaceInAnyPosition) {
  const std::pair<Tag, double> solids[] = {
      {MakeBlockWith(100, 60, 40, {RoundInset(20, 30, 10), SlotInset(50, 80, 30, 5, 30)}),
       240000 - 4000 * kPi - 10 * (300 + 25 * kPi)},
      {MakeBlendedBlock(100, 60, 40, 10), 234000 + 1500 * kPi},
      {MakeCone(3, 0, 4), 12 * kPi},
      {MakeSphere(3), 36 * kPi},
      {MakeTorus(5, 2), 40 * kPi * kPi},
      {Hollow(MakeSphere(3, {5, 5, 5})), 1000 - 36 * kPi}};
  for (const auto& [body, volume] : solids) {
    EXPECT_TRUE(IsValidSolid(body, volume));
    TurnBody(body, {300, -200, 100}, {1, 2, 3}, 1.1);
    EXPECT_TRUE(IsValidSolid(body, volume));
  }
}

TEST_F(BodyCheck, CatchesSolidsBrokenOnPurpose) {
  const auto drilled = [](double shift) {
    const Tag body = MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10)});
    Shove(FaceAt(body, {60, 30, 20}), {shift, 0, 0});
    return body;
  };
  EXPECT_THAT(StatesOf(drilled(20)), IsEmpty());
  EXPECT_THAT(StatesOf(drilled(45)), ElementsAre(SLB_check_loops_cross_c));
  EXPECT_THAT(StatesOf(drilled(65)), ElementsAre(SLB_check_loops_inconsistent_c));

  const Tag cone = MakeCone(3, 0, 4), block = MakeBlock(1, 1, 1), open = MakeBlock(1, 1, 1);
  Editor editor;
  editor.SetPosition(VertexAt(cone, {0, 0, 4}), {0, 0, 4 + 1e-7});
  editor.SetPosition(VertexAt(block, {1, 1, 1}), {1, 1, 1 + 1e-7});
  editor.Delete(FaceAt(open, {0.5, 0.5, 1}));
  editor.Commit();
  EXPECT_THAT(StatesOf(cone), ElementsAre(SLB_check_vertex_off_face_c));
  EXPECT_THAT(StatesOf(block), ElementsAre(SLB_check_vertex_off_edge_c));
  EXPECT_THAT(StatesOf(open), ElementsAre(SLB_check_open_shell_c));

  const Tag sunk = MakeBlockWith(10, 10, 10, {RoundInset(5, 5, 2, 5)});
  Shove(FaceAt(sunk, {5, 5, 5}), {0, 0, -6});
  EXPECT_THAT(StatesOf(sunk), ElementsAre(SLB_check_faces_clash_c));

  const Tag inverted = MakeCylinder(1, 1);
  TurnInsideOut(inverted);
  EXPECT_THAT(StatesOf(inverted), ElementsAre(SLB_check_shell_inside_out_c));
  EXPECT_THAT(StatesOf(Gather(MakeBlock(10, 10, 10), MakeSphere(1, {5, 5, 5}))),
              ElementsAre(SLB_check_shells_inconsistent_c));
}

// A ring of rectangular section, inner radius `inner` and outer `outer`, that climbs `rise` as it
// goes round the z axis from the zx plane by all but `gap` of a turn, as a spring washer does: its
// top, bottom and sides are ruled B-surfaces between helical B-curves, and it ends on planes that
// hold the axis. Its surfaces and curves wind on by `overhang` of a turn beyond each of those
// planes, as they do once a face change has widened them. The volume is its height times the area
// it sweeps across.
std::pair<Tag, double> MakeSplitHelicalRing(double inner, double outer, double height, double rise,
                                            double gap, double overhang = 0) {
  const int kPoints = overhang > 0 ? 20 : 12;
  const double sweep = kTwoPi - gap, beyond = overhang * kTwoPi;
  std::vector<double> knots(4, 0.0);
  for (int i = 1; i < kPoints - 3; ++i) knots.push_back(static_cast<double>(i) / (kPoints - 3));
  knots.insert(knots.end(), 4, 1.0);
  const auto helix = [&](double radius, double level) {
    BCurve curve{.degree = 3, .knots = knots};
    for (int i = 0; i < kPoints; ++i) {
      const double share = static_cast<double>(i) / (kPoints - 1);
      const double angle = share * (sweep + 2 * beyond) - beyond;
      curve.points.push_back(radius * Frame().Radial(angle) +
                             (level + angle / sweep * rise) * kZAxis);
    }
    return curve;
  };
  // Every curve turns about the axis alike, so each reaches a plane that holds the axis at the
  // same parameter: where the curve's angle, measured from the start's plane, is `angle`.
  const auto reaching = [&](double angle) {
    if (overhang <= 0) return angle > 0 ? 1.0 : 0.0;
    const Curve curve(helix(1, 0));
    Interval range{0, 1};
    for (int i = 0; i < 60; ++i) {
      const Vec3 point = curve.Position(range.Middle());
      // Near the angle of the control points at that parameter, less than half a turn from it.
      const double near = range.Middle() * (sweep + 2 * beyond) - beyond;
      const double turned = WrapFrom(std::atan2(point.y, point.x), near - kTwoPi / 2, kTwoPi);
      (turned < angle ? range.low : range.high) = range.Middle();
    }
    return range.Middle();
  };
  const double first = reaching(0), last = reaching(sweep);
  // From the first curve at u = 0 to the second at u = 1.
  const auto ruled = [&](const BCurve& from, const BCurve& to) {
    BSurface surface{.u = {1, {0, 0, 1, 1}}, .v = {3, knots}, .points = from.points};
    surface.points.insert(surface.points.end(), to.points.begin(), to.points.end());
    return surface;
  };
  const BCurve innerLow = helix(inner, 0), outerLow = helix(outer, 0);
  const BCurve outerHigh = helix(outer, height), innerHigh = helix(inner, height);

  Editor editor;
  const Tag body = editor.MakeBody(SLB_BODY_type_solid_c);
  // Inner and outer, low and high, at the start and at the end.
  const std::array rims{&innerLow, &outerLow, &outerHigh, &innerHigh};
  std::array<std::array<Tag, 4>, 2> corners;
  for (size_t i = 0; i < rims.size(); ++i) {
    const Curve rim(*rims[i]);
    corners[0][i] = editor.MakeVertex(body, rim.Position(first));
    corners[1][i] = editor.MakeVertex(body, rim.Position(last));
  }
  const auto line = [&](Tag from, Tag to) {
    const Vec3 start = PositionOf(from);
    return editor.MakeEdge(body, Line{start, Unit(PositionOf(to) - start)}, true, from, to);
  };
  const auto& [a0, b0, c0, d0] = corners[0];
  const auto& [a1, b1, c1, d1] = corners[1];
  const Tag inLow = editor.MakeEdge(body, innerLow, true, a0, a1);
  const Tag outLow = editor.MakeEdge(body, outerLow, true, b0, b1);
  const Tag outHigh = editor.MakeEdge(body, outerHigh, true, c0, c1);
  const Tag inHigh = editor.MakeEdge(body, innerHigh, true, d0, d1);
  const Tag lowStart = line(a0, b0), outStart = line(b0, c0), highStart = line(d0, c0),
            inStart = line(a0, d0);
  const Tag lowEnd = line(a1, b1), outEnd = line(b1, c1), highEnd = line(d1, c1),
            inEnd = line(a1, d1);
  // Each face looks out along `out` at its middle, with the loop anticlockwise about that.
  const auto face = [&](const Surface& surface, const Vec3& out, const LoopPlan& loop) {
    const UVBox range = surface.Range();
    const bool sense = Dot(surface.Normal({range.u.Middle(), range.v.Middle()}), out) > 0;
    editor.MakeLoop(editor.MakeFace(body, surface, sense), loop);
  };
  const Vec3 across = Frame().Radial(sweep / 2);
  face(ruled(outerLow, outerHigh), across,
       {{{outLow, true}, {outEnd, true}, {outHigh, false}, {outStart, false}}});
  face(ruled(innerLow, innerHigh), -across,
       {{{inStart, true}, {inHigh, true}, {inEnd, false}, {inLow, false}}});
  face(ruled(innerHigh, outerHigh), kZAxis,
       {{{highStart, true}, {outHigh, true}, {highEnd, false}, {inHigh, false}}});
  face(ruled(innerLow, outerLow), -kZAxis,
       {{{inLow, true}, {lowEnd, true}, {outLow, false}, {lowStart, false}}});
  face(Plane{Frame::About({}, -kYAxis)}, -kYAxis,
       {{{lowStart, true}, {outStart, true}, {highStart, false}, {inStart, false}}});
  const Vec3 ahead = Cross(kZAxis, Frame().Radial(sweep));
  face(Plane{Frame::About({}, ahead)}, ahead,
       {{{inEnd, true}, {highEnd, true}, {outEnd, false}, {lowEnd, false}}});
  editor.RebuildShells(body);
  editor.Commit();

  // The area that the helix's shadow sweeps about the axis, for a unit radius.
  const Curve shadow = [&] {
    BCurve flat = helix(1, 0);
    for (Vec3& point : flat.points) point.z = 0;
    return Curve(flat);
  }();
  // Three Gauss points a span are exact for its polynomial of degree five.
  const double offsets[] = {-std::sqrt(0.6), 0, std::sqrt(0.6)},
               weights[] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
  std::vector<double> breaks{first};
  for (double knot : knots) {
    if (knot > breaks.back() && knot < last) breaks.push_back(knot);
  }
  breaks.push_back(last);
  double swept = 0;
  for (size_t k = 1; k < breaks.size(); ++k) {
    const double low = breaks[k - 1], half = (breaks[k] - low) / 2;
    for (int i = 0; i < 3; ++i) {
      const CurvePoint point = shadow.Evaluate(low + half * (1 + offsets[i]));
      swept += weights[i] * half * Cross(point.position, point.first).z / 2;
    }
  }
  return {body, height * (outer * outer - inner * inner) * swept};
}

// Which way a shell looks is told near one of its faces, or, where every face tried has another
// too near it, as in a thin plate, from the sign of its volume.
TEST_F(BodyCheck, TellsWhichWayEveryShellLooks) {
  const auto solids = [] {
    return std::array{MakeBlock(10, 10, 10), MakeBlock(10, 10, 1e-3), MakeSphere(3),
                      MakeTorus(5, 2), MakeBlendedBlock(100, 60, 40, 10)};
  };
  for (const Tag body : solids()) EXPECT_THAT(StatesOf(body), IsEmpty());
  for (const Tag body : solids()) {
    TurnInsideOut(body);
    EXPECT_THAT(StatesOf(body), ElementsAre(SLB_check_shell_inside_out_c));
  }
}

// A thin plate, one of whose ends is free-form, stretched thirty times its length by pushing out
// the other end, as a drag of a facet between two faces nearly level with it draws a spike. A point
// as far off a face as suits the stretched plate's size is nearer to another face than to its own
// on any face but the ends, so the way the shell looks was told by its volume, which costs many
// points on the free-form end; it is told beside the plane end, a step off it that suits that
// face's size. The answer is the same: a plate turned inside out is still found so.
TEST_F(BodyCheck, TellsWhichWayAStretchedThinPlateLooksBesideAFaceOfItsOwnSize) {
  constexpr double kLength = 30, kThickness = 0.1, kOut = 29 * kLength, kStart = -450;
  const auto stretched = [&] {
    const Tag plate = MakeBlock(kLength, kLength, kThickness, {kStart, 0, 0});
    FitFace(FaceAt(plate, {kStart, 1, kThickness / 2}), 1e-6);
    Shove(FaceAt(plate, {kStart + kLength, 1, kThickness / 2}), {kOut, 0, 0});
    return plate;
  };
  const auto workOf = [](const auto& work) {
    const std::uint64_t before = SplineSurfacePointsEvaluated();
    work();
    return SplineSurfacePointsEvaluated() - before;
  };
  const std::uint64_t volume = workOf([&] { VolumeOfBody(stretched()); });
  ASSERT_GT(volume, 100u);
  const Tag plate = stretched();
  std::vector<SLB_check_state> states;
  EXPECT_LT(workOf([&] { states = StatesOf(plate); }), volume / 10);
  EXPECT_THAT(states, IsEmpty());
  EXPECT_TRUE(IsValidSolid(plate, (kLength + kOut) * kLength * kThickness));
  const Tag turned = stretched();
  TurnInsideOut(turned);
  EXPECT_LT(workOf([&] { states = StatesOf(turned); }), volume / 10);
  EXPECT_THAT(states, ElementsAre(SLB_check_shell_inside_out_c));
}

// A ring that winds round as a spring washer's does, turned by steps about its axis. A ray from
// beside one of its cut faces may leave the ring there and cross its winding sides near their far
// end, where no foot followed along the ray from its start arrives: each crossing must be counted.
TEST_F(BodyCheck, TellsWhichWayASplitHelicalRingLooks) {
  for (double scale : {1.0, 1e-3}) {
    for (int turn = 0; turn < 12; ++turn) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << ", turned by " << turn / 2.0);
      const auto [body, volume] =
          MakeSplitHelicalRing(4 * scale, 7.4 * scale, 2 * scale, scale, 0.1);
      TurnBody(body, {}, {0, 0, 1}, turn / 2.0);
      EXPECT_THAT(StatesOf(body), IsEmpty());
      EXPECT_TRUE(IsValidSolid(body, volume));
      TurnInsideOut(body);
      EXPECT_THAT(StatesOf(body), ElementsAre(SLB_check_shell_inside_out_c));
    }
  }
}

// The same ring once its surfaces wind on a quarter turn beyond each cut face: a foot followed
// along a ray may then settle on a stretch of a surface outside the face, over or under the face's
// own, and the ray's crossing of the face is still to be counted.
TEST_F(BodyCheck, TellsWhichWayARingLooksWhoseSurfacesWindOnPastItsFaces) {
  for (int turn = 0; turn < 12; ++turn) {
    SCOPED_TRACE(testing::Message() << "turned by " << turn / 2.0);
    const auto [body, volume] = MakeSplitHelicalRing(4, 7.4, 2, 1, 0.1, 0.25);
    TurnBody(body, {}, {0, 0, 1}, turn / 2.0);
    EXPECT_THAT(StatesOf(body), IsEmpty());
    EXPECT_TRUE(IsValidSolid(body, volume));
    TurnInsideOut(body);
    EXPECT_THAT(StatesOf(body), ElementsAre(SLB_check_shell_inside_out_c));
  }
}

TEST_F(BodyCheck, CatchesBrokenLinksAndMissingOrStrayGeometry) {
  const Tag bare = MakeBlock(1, 1, 1), bent = MakeBlock(1, 1, 1), torn = MakeBlock(1, 1, 1);
  const Tag mistyped = MakeBlock(1, 1, 1);
  Editor editor;
  editor.Detach(FaceAt(bare, {0.5, 0.5, 1}));
  // The top's front edge keeps its ends, but bows out of the front face within the top's plane.
  const Tag edge = EdgeAt(bent, {0.5, 0, 1});
  const Vec3 start = PositionOf(GetEdge(edge).start);
  editor.SetCurve(edge, Circle{Frame({0.5, 1, 1}), std::sqrt(1.25)}, start.x < 0.5);
  editor.SetVertices(EdgeAt(torn, {0.5, 0, 1}), VertexAt(torn, {0, 0, 0}),
                     VertexAt(torn, {0, 1, 1}));
  editor.SetBodyType(mistyped, SLB_BODY_type_wire_c);
  editor.Commit();
  EXPECT_THAT(StatesOf(bare), ElementsAre(SLB_check_no_geometry_c));
  EXPECT_THAT(StatesOf(bent), ElementsAre(SLB_check_edge_off_face_c));
  EXPECT_THAT(StatesOf(torn), testing::Contains(SLB_check_open_loop_c));
  EXPECT_THAT(StatesOf(mistyped), ElementsAre(SLB_check_bad_structure_c));
}

// A round bar whose side is a spline that closes round, as a blend of Open CASCADE's may: rational
// circles of nine points from x round by y, up z from 0 to `height`. Its side has a loop on each
// rim, so it bounds the bar only if the spline is periodic round.
Tag BarOnAClosedSpline(bool periodic, double radius, double height) {
  constexpr double kCorner = std::numbers::sqrt2 / 2;
  const std::pair<double, double> steps[] = {{1, 0},   {1, 1},  {0, 1},  {-1, 1}, {-1, 0},
                                             {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  BSurface side{.u = {1, {0, 0, 1, 1}},
                .v = {2, {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1}, periodic}};
  for (double z : {0.0, height}) {
    for (size_t i = 0; i < std::size(steps); ++i) {
      side.points.push_back({radius * steps[i].first, radius * steps[i].second, z});
      side.weights.push_back(i % 2 == 0 ? 1 : kCorner);
    }
  }
  const auto rim = [&](double z) {
    return Brep::Edge{.arc = {Circle{{{0, 0, z}, kZAxis, kXAxis}, radius}, {0, 2 * kPi}}};
  };
  const auto cap = [&](double z, const Vec3& outwards, bool forward) {
    return Brep::Face{.surface = Plane{Frame::About({0, 0, z}, outwards, kXAxis)},
                      .loops = {{.uses = {{z > 0, forward}}}}};
  };
  Brep brep;
  brep.edges = {rim(0), rim(height)};
  // The spline's normal, along z across the way round, points in.
  brep.faces = {
      {.surface = side, .sense = false, .loops = {{.uses = {{0, true}}}, {.uses = {{1, false}}}}},
      cap(0, -kZAxis, false),
      cap(height, kZAxis, true)};
  Tag body = SLB_null_tag;
  MustSucceed(Edit([&](Editor& editor) {
    body = editor.MakeBody(SLB_BODY_type_solid_c);
    ApplyBrep(editor, body, brep);
  }));
  return body;
}

// Without a period, each rim goes round the side in space but from one border of the spline to the
// other in its parameters: the loops bound nothing there, and the side's share of the volume came
// out as nought.
TEST_F(BodyCheck, ALoopThatClosesOnlyRoundASplineWithoutAPeriodIsOpen) {
  constexpr double kRadius = 2, kHeight = 3;
  EXPECT_TRUE(
      IsValidSolid(BarOnAClosedSpline(true, kRadius, kHeight), kPi * kRadius * kRadius * kHeight));
  EXPECT_THAT(StatesOf(BarOnAClosedSpline(false, kRadius, kHeight)),
              ElementsAre(SLB_check_open_loop_c));
}

TEST_F(BodyCheck, TellsAReversedWireEdgeFromACollapsedOne) {
  Editor editor;
  const Tag body = editor.MakeBody(SLB_BODY_type_wire_c);
  const auto addEdge = [&](const Vec3& from, const Vec3& to) {
    const Tag start = editor.MakeVertex(body, from), end = editor.MakeVertex(body, to);
    const Tag edge = editor.MakeEdge(body, Line{from, Unit(to - from)}, true, start, end);
    editor.RebuildShells(body);
    return edge;
  };
  const Tag edge = addEdge({}, {4, 0, 0}), end = GetEdge(edge).end;
  const auto stateWithEndAt = [&](double x) {
    editor.SetPosition(end, {x, 0, 0});
    const std::optional<SLB_check_fault_s> fault = CheckEdge(edge);
    return fault ? fault->state : 0;
  };
  EXPECT_EQ(stateWithEndAt(-1), SLB_check_edge_reversed_c);
  EXPECT_EQ(stateWithEndAt(0), SLB_check_edge_collapsed_c);
  EXPECT_EQ(stateWithEndAt(4), 0);

  addEdge({4, 0, 0}, {4, 4, 0});
  addEdge({2, -1, 0}, {2, 1, 0});
  EXPECT_THAT(StatesOf(body), ElementsAre(SLB_check_vertices_touch_c, SLB_check_edges_cross_c));
}

TEST_F(BodyCheck, TheIndexOfFacesFollowsEditsAndRollbacks) {
  const Tag plate = MakePlateWithHoles(3, 3), hole = FaceAt(plate, {7, 5, 2});
  const Box3 first = Box3::Around({7, 5, 2}, 0.1), second = Box3::Around({12.5, 10, 2}, 0.1);
  EXPECT_THAT(FacesNear(plate, first), ElementsAre(hole));
  {
    const Editor undone;
    Shove(hole, {5.5, 5, 0});
    EXPECT_THAT(FacesNear(plate, first), IsEmpty());
    EXPECT_THAT(FacesNear(plate, second), ElementsAre(hole));
    EXPECT_THAT(CheckFaces({&hole, 1}), IsEmpty());
    Shove(hole, {3, 3, 0});
    EXPECT_THAT(CheckFaces({&hole, 1}), testing::SizeIs(1));  // It now cuts the next hole.
  }
  EXPECT_THAT(FacesNear(plate, first), ElementsAre(hole));
  EXPECT_THAT(FacesNear(plate, second), IsEmpty());
}

TEST_F(BodyCheck, AroundFacesThatChangedFindsWhatTheWholeCheckFindsThere) {
  const auto statesOf = [](const std::vector<SLB_check_fault_s>& faults) {
    std::vector<SLB_check_state> states;
    for (const SLB_check_fault_s& fault : faults) states.push_back(fault.state);
    return states;
  };
  const Tag plate = MakePlateWithHoles(3, 3), hole = FaceAt(plate, {7, 5, 2});
  std::uint64_t cursor = 0;
  FacesChangedSince(plate, cursor);
  const std::vector<PassedShapes> passed{ShapesOf(plate)};
  {
    const Editor undone;
    Shove(hole, {8.5, 8, 0});  // Into the next hole: the top and the bottom change too.
    const Tags changed = FacesChangedSince(plate, cursor).value();
    ASSERT_THAT(CheckBody(plate), testing::Not(IsEmpty()));
    EXPECT_EQ(statesOf(CheckBodyAround(plate, changed)), statesOf(CheckBody(plate)));
    // The top and the bottom kept their planes: only the trims of the hole's edges are looked at.
    EXPECT_EQ(statesOf(CheckBodyAround(plate, changed, {}, passed)), statesOf(CheckBody(plate)));
  }
  EXPECT_THAT(CheckBodyAround(plate, FacesChangedSince(plate, cursor).value(), {}, passed),
              IsEmpty());
  // The structure and the shells are the whole body's, whatever faces are named.
  TurnInsideOut(plate);
  EXPECT_THAT(statesOf(CheckBodyAround(plate, {})), ElementsAre(SLB_check_shell_inside_out_c));
}

// Each face of a lump that comes back to where it was when the body passed is sound alone, but
// may clash with a face that is where it was at another time.
TEST_F(BodyCheck, AroundFacesThatComeBackOnlyFacesThatPassedTogetherAreSpared) {
  const Tag first = MakeBlock(10, 10, 10, {5, 0, 0}), second = MakeBlock(10, 10, 10, {20, 0, 0});
  const Tags near = FacesOf(first), far = FacesOf(second);
  const Tag body = Gather(first, second);
  // Either alone leaves the blocks apart; both make their corners overlap.
  const Vec3 nearer{4, 0, 0}, closer{-3, 5, 5};
  std::uint64_t cursor = 0;
  FacesChangedSince(body, cursor);
  std::vector<PassedShapes> passed;
  {
    const Editor undone;
    Carry(far, closer);
    ASSERT_THAT(CheckBody(body), IsEmpty());
    passed.push_back(ShapesOf(body));
  }
  const Editor undone;
  Carry(near, nearer);
  ASSERT_THAT(CheckBody(body), IsEmpty());
  passed.push_back(ShapesOf(body));
  FacesChangedSince(body, cursor);
  Carry(far, closer);
  const Tags changed = FacesChangedSince(body, cursor).value();
  ASSERT_EQ(changed.size(), far.size());
  ASSERT_THAT(StatesOf(CheckBody(body, {.max_faults = 1})), ElementsAre(SLB_check_faces_clash_c));
  EXPECT_THAT(StatesOf(CheckBodyAround(body, changed, {.max_faults = 1}, passed)),
              ElementsAre(SLB_check_faces_clash_c));
}

TEST_F(BodyCheck, OpenCascadesOpinionOfChangesIsItsOpinionOfTheWholeBody) {
  const Tag plate = MakePlateWithHoles(3, 3), hole = FaceAt(plate, {7, 5, 2}),
            top = FaceAt(plate, {1, 1, 5});
  OpinionOfChanges opinion(plate);
  const auto judged = [&] {
    const SecondOpinion changes = opinion.Ask(), whole = AskOpenCascade(plate);
    EXPECT_EQ(changes.valid, whole.valid);
    // Without a closed shell, a volume is not even the same from another place.
    if (whole.valid) {
      EXPECT_NEAR(changes.volume / whole.volume, 1, 1e-9);
    }
    return changes;
  };
  const auto plateOf = [](double thickness, double length = 30) {
    return (length * 30 - 9 * kPi * kPlateHoleRadius * kPlateHoleRadius) * thickness;
  };
  EXPECT_NEAR(judged().volume / plateOf(5), 1, 1e-9);
  {
    const Editor undone;
    Shove(top, {0, 0, 1});
    EXPECT_NEAR(judged().volume / plateOf(6), 1, 1e-9);
    // The top and the bottom keep their surfaces and holes, but not their outer loops.
    Shove(FaceAt(plate, {30, 1, 1}), {1, 0, 0});
    EXPECT_NEAR(judged().volume / plateOf(6, 31), 1, 1e-9);
    Shove(hole, {8.5, 8, 0});  // Into the next hole, which Open CASCADE does not look for.
    EXPECT_TRUE(judged().valid);
    Editor editor;
    editor.ReverseFace(top);
    editor.Commit();
    EXPECT_FALSE(judged().valid);
  }
  const SecondOpinion undone = judged();
  EXPECT_TRUE(undone.valid);
  EXPECT_NEAR(undone.volume / plateOf(5), 1, 1e-9);
}

// A block whose three edges at its top back right corner each end `gap` short of it, along one of
// the other two: the faces' loops close across each gap, and leave a small triangle open at the
// corner, as a file whose vertices are loose may.
Tag BlockWithALooseCorner(double side, double gap) {
  Brep brep;
  for (double z : {0.0, side}) {
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {side, 0.0}, {side, side}, {0.0, side}}) {
      brep.vertices.push_back({.position = {x, y, z}});
    }
  }
  brep.vertices[6].tolerance = 2 * gap;
  const auto straight = [&](int start, int end, const Vec3& shortOfEnd = {}) {
    const Vec3 from = brep.vertices[start].position, to = brep.vertices[end].position + shortOfEnd;
    return Brep::Edge{.arc = {Line{from, Unit(to - from)}, {0, Distance(from, to)}},
                      .start = start,
                      .end = end,
                      .tolerance = shortOfEnd == Vec3{} ? 0 : 2 * gap};
  };
  // Numbered from 1 below, so that a sign can give the way each loop runs along the edge.
  brep.edges = {straight(0, 1),
                straight(1, 2),
                straight(2, 3),
                straight(3, 0),
                straight(4, 5),
                straight(5, 6, {0, 0, -gap}),
                straight(7, 6, {0, -gap, 0}),
                straight(7, 4),
                straight(0, 4),
                straight(1, 5),
                straight(2, 6, {-gap, 0, 0}),
                straight(3, 7)};
  const auto face = [](const Vec3& origin, const Vec3& normal, std::initializer_list<int> edges) {
    Brep::Loop loop;
    for (int edge : edges) loop.uses.push_back({std::abs(edge) - 1, edge > 0});
    return Brep::Face{.surface = Plane{Frame::About(origin, normal)}, .loops = {loop}};
  };
  brep.faces = {
      face({}, -kZAxis, {-4, -3, -2, -1}),         face({0, 0, side}, kZAxis, {5, 6, -7, 8}),
      face({}, -kYAxis, {1, 10, -5, -9}),          face({side, 0, 0}, kXAxis, {2, 11, -6, -10}),
      face({0, side, 0}, kYAxis, {3, 12, 7, -11}), face({}, -kXAxis, {4, 9, -8, -12})};
  Tag body = SLB_null_tag;
  MustSucceed(Edit([&](Editor& editor) {
    body = editor.MakeBody(SLB_BODY_type_solid_c);
    ApplyBrep(editor, body, brep);
  }));
  return body;
}

// Carrying a lump far away changes no volume, but it stretches the body's box. Open CASCADE's
// measure of the block leaves the triangle at the loose corner open, and its cones rose from the
// middle of the box: carried 400 along, the lump drew its opinion 6e-7 off the volume before,
// and as far off ours, which closes the corner otherwise and moved by 3e-9. Both now rise from
// where the first opinion placed its apex.
TEST_F(BodyCheck, AnOpinionOfABodyLeftOpenAtACornerKeepsItsVolumeWhenALumpOfItGoesFar) {
  constexpr double kSide = 10, kGap = 0.01, kFar = 400;
  const Tag block = MakeBlock(5, 5, 5, {20, 0, 0});
  const Tags lump = FacesOf(block);
  const Tag body = Gather(BlockWithALooseCorner(kSide, kGap), block);
  ASSERT_THAT(CheckBody(body), IsEmpty());
  OpinionOfChanges opinion(body);
  const SecondOpinion before = opinion.Ask();
  ASSERT_TRUE(before.valid);
  EXPECT_NEAR(VolumeOfBody(body, opinion.Apex()) / before.volume, 1, 1e-7);
  Carry(lump, {kFar, 0, 0});
  const SecondOpinion after = opinion.Ask();
  ASSERT_TRUE(after.valid);
  EXPECT_NEAR(after.volume / before.volume, 1, 1e-9);
  EXPECT_NEAR(VolumeOfBody(body, opinion.Apex()) / after.volume, 1, 1e-7);
}

// The faces that an undone edit put back are taken with their shares of the opinion before it.
TEST_F(BodyCheck, AnOpinionAfterAnUndoneEditTakesWhatItPutBackAsItWas) {
  const Tag plate = MakePlateWithPockets(3, 3);
  OpinionOfChanges opinion(plate);
  const auto floorAt = [&](double x, double y) { return FaceAt(plate, {x, y, kPlatePocketFloor}); };
  constexpr double kDeeper = 0.5, kPocket = kPlatePocketSide * kPlatePocketSide;
  const double volume = 30 * 30 * 5 - 9 * kPocket * (5 - kPlatePocketFloor);
  EXPECT_NEAR(opinion.Ask().volume / volume, 1, 1e-9);
  {
    const Editor undone;
    Shove(floorAt(5, 5), {0, 0, -kDeeper});
    EXPECT_NEAR(opinion.Ask().volume / (volume - kDeeper * kPocket), 1, 1e-9);
  }
  const Editor undone;
  Shove(floorAt(15, 5), {0, 0, -kDeeper});
  const SecondOpinion deeper = opinion.Ask();
  EXPECT_TRUE(deeper.valid);
  EXPECT_NEAR(deeper.volume / (volume - kDeeper * kPocket), 1, 1e-9);
  Editor editor;
  editor.ReverseFace(floorAt(5, 5));
  editor.Commit();
  EXPECT_FALSE(opinion.Ask().valid);
}

// A plate of pockets whose top is a free-form face, so that the opinion's work on it can be
// counted: one pocket is made deeper while the far end is pushed in. The top then changes along
// its outline only; the deepened pocket's walls change, but not their edges on the top, whose hole
// for that pocket stays as it was. The walls are judged against that hole, so it goes out with the
// top: left out, their edges on it were taken to bound one face only, the opinion of the changes
// failed, and the whole plate was exported and judged again. That opinion also let go of the
// shares from before the edit, so even undoing it cost another opinion of the whole.
TEST_F(BodyCheck, AnOpinionOfAPocketMadeDeeperWhileTheTopChangesElsewhereIsOfTheChangesAlone) {
  constexpr int kPockets = 4;
  constexpr double kSide = kPockets * kPlateCell, kDeeper = 0.5, kIn = 1;
  constexpr double kPocket = kPlatePocketSide * kPlatePocketSide;
  const Tag plate = MakePlateWithPockets(kPockets, kPockets);
  FitFace(FaceAt(plate, {1, 1, kPlateThickness}), 1e-6);
  const Tag floor = FaceAt(plate, {kPlateCell / 2, kPlateCell / 2, kPlatePocketFloor});
  const Tag end = FaceAt(plate, {kSide, 1, 1});
  const double pockets = kPockets * kPockets * kPocket * (kPlateThickness - kPlatePocketFloor);
  const double volume = kSide * kSide * kPlateThickness - pockets;
  OpinionOfChanges opinion(plate);
  // The plate's box, which any opinion needs, is worked out before the count.
  const auto workOfOpinion = [&](double expected) {
    static_cast<void>(BoundsOfTopology(plate));
    const std::uint64_t before = SplineSurfacePointsEvaluated();
    const SecondOpinion judged = opinion.Ask();
    EXPECT_TRUE(judged.valid);
    EXPECT_NEAR(judged.volume / expected, 1, 1e-9);
    return SplineSurfacePointsEvaluated() - before;
  };
  const std::uint64_t whole = workOfOpinion(volume);
  {
    const Editor undone;
    Shove(floor, {0, 0, -kDeeper});
    Shove(end, {-kIn, 0, 0});
    const double edited = volume - kIn * kSide * kPlateThickness - kDeeper * kPocket;
    // One pocket of the sixteen and the outline of the top changed.
    EXPECT_LT(workOfOpinion(edited), whole / 8);
  }
  EXPECT_EQ(workOfOpinion(volume), 0u);
}

// A plate of pockets with a free-form top, three by three, whose end is pushed out by 4: its size
// passes the middle between two powers of two, where fresh units for it would be the other one.
// The units of the last opinion still suit it, and the opinion is of the changes alone: the top's
// outline and the end, at less than half the work of an opinion of the whole plate, which it was
// when the plate was judged whole again for the new units.
TEST_F(BodyCheck, AnOpinionOfABodyThatGrowsPastTheMiddleOfItsUnitsIsOfTheChangesAlone) {
  constexpr int kPockets = 3;
  constexpr double kSide = kPockets * kPlateCell, kOut = 4;
  constexpr double kPockets3d = kPockets * kPockets * kPlatePocketSide * kPlatePocketSide *
                                (kPlateThickness - kPlatePocketFloor);
  const Tag plate = MakePlateWithPockets(kPockets, kPockets);
  FitFace(FaceAt(plate, {1, 1, kPlateThickness}), 1e-6);
  const Tag end = FaceAt(plate, {kSide, 1, 1});
  // Of the power of two that makes the plate some hundred units across.
  const auto unitsFor = [&] {
    return std::round(std::log2(128 / BoundsOfTopology(plate).Diagonal()));
  };
  const auto workOfOpinion = [&](OpinionOfChanges& opinion, double expected) {
    static_cast<void>(BoundsOfTopology(plate));
    const std::uint64_t before = SplineSurfacePointsEvaluated();
    const SecondOpinion judged = opinion.Ask();
    EXPECT_TRUE(judged.valid);
    EXPECT_NEAR(judged.volume / expected, 1, 1e-9);
    return SplineSurfacePointsEvaluated() - before;
  };
  OpinionOfChanges opinion(plate);
  const double units = unitsFor();
  workOfOpinion(opinion, kSide * kSide * kPlateThickness - kPockets3d);
  Shove(end, {kOut, 0, 0});
  ASSERT_NE(unitsFor(), units);
  const double longer = (kSide + kOut) * kSide * kPlateThickness - kPockets3d;
  const std::uint64_t changes = workOfOpinion(opinion, longer);
  OpinionOfChanges afresh(plate);
  EXPECT_LT(changes, workOfOpinion(afresh, longer) * 3 / 4);
}

// A plate of pockets, three by three, one of whose floors is free-form, so that an opinion of the
// whole plate can be told by its work there. Its far end is pushed out eight times the plate's
// length, as a drag of a facet between two faces nearly level with it draws a spike, and then put
// back. The floor changes at neither step, and neither opinion looks at it: before, the box grown
// six times asked for new units, and both the edit and its undo judged the whole plate again.
TEST_F(BodyCheck, AnOpinionOfABodyStretchedFarAndBackIsOfTheChangesAlone) {
  constexpr int kPockets = 3;
  constexpr double kSide = kPockets * kPlateCell, kOut = 8 * kSide;
  constexpr double kPockets3d = kPockets * kPockets * kPlatePocketSide * kPlatePocketSide *
                                (kPlateThickness - kPlatePocketFloor);
  const Tag plate = MakePlateWithPockets(kPockets, kPockets);
  FitFace(FaceAt(plate, {kPlateCell / 2, kPlateCell / 2, kPlatePocketFloor}), 1e-6);
  const Tag end = FaceAt(plate, {kSide, 1, 1});
  OpinionOfChanges opinion(plate);
  const auto workOfOpinion = [&](double expected) {
    static_cast<void>(BoundsOfTopology(plate));
    const std::uint64_t before = SplineSurfacePointsEvaluated();
    const SecondOpinion judged = opinion.Ask();
    EXPECT_TRUE(judged.valid);
    EXPECT_NEAR(judged.volume / expected, 1, 1e-9);
    return SplineSurfacePointsEvaluated() - before;
  };
  const double volume = kSide * kSide * kPlateThickness - kPockets3d;
  ASSERT_GT(workOfOpinion(volume), 0u);
  {
    const Editor undone;
    Shove(end, {kOut, 0, 0});
    EXPECT_EQ(workOfOpinion(volume + kOut * kSide * kPlateThickness), 0u);
  }
  EXPECT_EQ(workOfOpinion(volume), 0u);
}

// A plate of pockets, three by three, whose top is raised: the top, its outline and the pockets'
// walls change, 41 of the 51 faces, and only they are measured again. Any opinion after more than
// half the faces had changed was of the whole body, though faces differ widely in cost: on a
// keyboard case, a drag that changed 573 of its 1,085 faces was judged whole in 13.5 s, and is now
// judged for those faces in 0.4 s.
TEST_F(BodyCheck, AnOpinionOfAnEditThatChangesMostFacesMeasuresThoseAlone) {
  constexpr int kPockets = 3;
  constexpr double kSide = kPockets * kPlateCell, kUp = 1,
                   kPocket = kPlatePocketSide * kPlatePocketSide;
  const Tag plate = MakePlateWithPockets(kPockets, kPockets);
  const auto volumeAt = [&](double thickness) {
    return kSide * kSide * thickness -
           kPockets * kPockets * kPocket * (thickness - kPlatePocketFloor);
  };
  OpinionOfChanges opinion(plate);
  ASSERT_TRUE(opinion.Ask().valid);
  ASSERT_EQ(opinion.FacesMeasured(), 51);
  Shove(FaceAt(plate, {1, 1, kPlateThickness}), {0, 0, kUp});
  const SecondOpinion raised = opinion.Ask();
  EXPECT_TRUE(raised.valid);
  EXPECT_NEAR(raised.volume / volumeAt(kPlateThickness + kUp), 1, 1e-9);
  EXPECT_EQ(opinion.FacesMeasured(), 41);
}

// A plate of pockets, three by three, one of whose floors is free-form, judged as the real-part
// tools judge a body after each edit: its end pushed out and put back, and then one pocket's floor
// lowered. Its volume is measured again at the faces that changed alone, and so at no point of
// the free-form floor until the floor itself changes, and always from one apex. The tools measured
// the whole plate from the middle of its box, which an edit moves: over a part of a thousand
// faces, some free-form, three such measures took half a second of each small edit.
TEST_F(BodyCheck, AJudgedSolidMeasuresItsVolumeAgainAtTheFacesThatChangedAlone) {
  constexpr int kPockets = 3;
  constexpr double kSide = kPockets * kPlateCell, kOut = 2, kDeeper = 1;
  constexpr double kPocket = kPlatePocketSide * kPlatePocketSide;
  constexpr double kPockets3d =
      kPockets * kPockets * kPocket * (kPlateThickness - kPlatePocketFloor);
  const Tag plate = MakePlateWithPockets(kPockets, kPockets);
  const Tag floor = FaceAt(plate, {kPlateCell / 2, kPlateCell / 2, kPlatePocketFloor});
  FitFace(floor, 1e-6);
  const Tag end = FaceAt(plate, {kSide, 1, 1});
  ChangingSolid solid(plate);
  ASSERT_THAT(solid.FaultOf(), IsEmpty());
  const auto workOf = [](const auto& work) {
    const std::uint64_t before = SplineSurfacePointsEvaluated();
    work();
    return SplineSurfacePointsEvaluated() - before;
  };
  const auto workOfVolume = [&](double expected) {
    return workOf([&] { EXPECT_NEAR(solid.Volume() / expected, 1, 1e-9); });
  };
  const double volume = kSide * kSide * kPlateThickness - kPockets3d;
  EXPECT_EQ(workOfVolume(volume), 0u);
  {
    const Editor undone;
    Shove(end, {kOut, 0, 0});
    EXPECT_EQ(workOfVolume(volume + kOut * kSide * kPlateThickness), 0u);
    EXPECT_GT(workOf([&] { static_cast<void>(VolumeOfBody(plate)); }), 100u);
  }
  EXPECT_EQ(workOfVolume(volume), 0u);
  EXPECT_THAT(solid.FaultOf(), IsEmpty());
  Shove(floor, {0, 0, -kDeeper});
  EXPECT_GT(workOfVolume(volume - kDeeper * kPocket), 0u);
  EXPECT_THAT(solid.FaultOf(), IsEmpty());
}

}  // namespace
}  // namespace corvane
