#include "corvane/cells.h"

#include <set>
#include <tuple>

#include "corvane/geom/body_shape.h"
#include "corvane/geom/work.h"
#include "store_fixture.h"
#include "support/shaping.h"

namespace corvane {
namespace {

using CellsTest = StoreTest;

constexpr double kBlock = 100 * 60 * 40;
// What a hole of radius 4 takes out of a shaft of radius 10, by quadrature.
constexpr double kCrossHole = 984.7796880305;

// Moves the faces with their edges and vertices, whatever they then run into. Straight edges that
// lead away from them are stretched, or turned round.
Tag Shove(Tag body, const std::vector<SLB_vector_s>& pointsOfFaces, const Vec3& by) {
  std::set<Tag> going;
  for (const SLB_vector_s& point : pointsOfFaces) {
    const Tag face = FaceAt(body, point);
    for (const Tags& tags : {Tags{face}, EdgesOf(face), VerticesOf(face)}) {
      going.insert(tags.begin(), tags.end());
    }
  }
  Editor editor;
  for (Tag tag : going) editor.TransformGeometry(GeometryOf(tag), Transform::Translation(by));
  for (Tag edge : EdgesOf(body)) {
    if (const Line* line = CurveOf(edge).As<Line>()) {
      const Vec3 chord = PositionOf(GetEdge(edge).end) - PositionOf(GetEdge(edge).start);
      editor.SetSense(edge, Dot(chord, line->direction) > 0);
    }
  }
  editor.Commit();
  return body;
}

Tag Overlaid(Tag body, Tag other, bool reversed = false) {
  Editor editor;
  for (Tag face : reversed ? FacesOf(other) : Tags{}) editor.ReverseFace(face);
  editor.AbsorbBody(body, other);
  editor.Commit();
  return body;
}

Tag Drilled() { return MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10)}); }

std::vector<TrimmedFace> ShapesOf(Tag body) {
  std::vector<TrimmedFace> faces;
  for (Tag face : FacesOf(body)) faces.push_back(ShapeOfFace(face));
  return faces;
}

struct Tangle {
  const char* name;
  Tag (*make)();
  int faces;
  double volume;
};

const Tangle kTangles[] = {
    {"NothingWrong", Drilled, 7, kBlock - 4000 * kPi},
    {"HoleThroughTheSide",
     [] {
       return Shove(Drilled(), {{60, 30, 20}}, {45, 0, 0});
     },
     8, kBlock - 40 * (200 * kPi / 3 + 25 * std::sqrt(3))},
    {"HoleOffTheBlock",
     [] {
       return Shove(Drilled(), {{60, 30, 20}}, {65, 0, 0});
     },
     6, kBlock},
    {"HoleIntoHole",
     [] {
       return Shove(MakeBlockWith(100, 60, 40, {RoundInset(30, 30, 10), RoundInset(70, 30, 10)}),
                    {{80, 30, 20}}, {-30, 0, 0});
     },
     8, kBlock - 40 * (400 * kPi / 3 + 50 * std::sqrt(3))},
    {"PocketThroughTheBottom",
     [] {
       return Shove(MakeBlockWith(100, 60, 40, {RectangularInset(40, 20, 60, 40, 30)}),
                    {{50, 30, 30}}, {0, 0, -35});
     },
     10, 224000},
    {"BossOverTheEdge",
     [] {
       return Shove(MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10, 60)}),
                    {{60, 30, 50}, {50, 30, 60}}, {50, 0, 0});
     },
     9, kBlock + 2000 * kPi},
    {"BossTurnedIntoPocket",
     [] {
       return Shove(MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10, 60)}), {{50, 30, 60}},
                    {0, 0, -30});
     },
     8, kBlock - 1000 * kPi},
    {"CrossHoleThroughTheEnd",
     [] {
       return Shove(DrillHole(MakeCylinder(10, 50), {20, 0, 25}, 4, 40, {-1, 0, 0}), {{0, 0, 29}},
                    {0, 0, 25});
     },
     5, 5000 * kPi - kCrossHole / 2},
    {"OverlappingLumps",
     [] {
       return Overlaid(MakeBlock(100, 60, 40), MakeBlock(100, 60, 40, {50, 0, 0}));
     },
     6, 1.5 * kBlock},
    {"CavityThatReachesTheTop",
     [] {
       return Overlaid(MakeBlock(100, 60, 40), MakeBlock(96, 56, 38, {2, 2, 2}), true);
     },
     11, 35712},
    {"BlendedLumpWithAHole",
     [] {
       return Overlaid(BlendAllEdges(MakeBlock(100, 60, 40), 5),
                       MakeCylinder(10, 60, {50, 30, -10}), true);
     },
     27, 222000 + 13250 * kPi / 3 - 4000 * kPi},
};

class TangleTest : public StoreTest, public testing::WithParamInterface<Tangle> {};

TEST_P(TangleTest, BecomesAValidSolidInAnyPosition) {
  for (Tag body : {GetParam().make(), TurnSkew(GetParam().make())}) {
    Edited([&](Editor& editor) { KeepPositiveCells(editor, body); });
    EXPECT_EQ(CountMembers(body, SLB_CLASS_face), GetParam().faces);
    EXPECT_TRUE(IsValidSolid(body, GetParam().volume));
  }
}

INSTANTIATE_TEST_SUITE_P(Tangles, TangleTest, testing::ValuesIn(kTangles),
                         [](const auto& info) { return info.param.name; });

TEST_F(CellsTest, EveryFaceNamesItsSourceAndAnInvertedSolidLeavesNothing) {
  const Tag body = Drilled(), side = FaceAt(body, {100, 30, 20});
  const std::optional<Brep> result =
      KeepPositiveCells(ShapesOf(Shove(body, {{60, 30, 20}}, {45, 0, 0})));
  ASSERT_TRUE(result);
  Tags sources, expected = FacesOf(body);
  for (const Brep::Face& face : result->faces) sources.push_back(face.origin.ids.at(0));
  expected.push_back(side);
  EXPECT_THAT(sources, testing::UnorderedElementsAreArray(expected));

  const Tag inverted = Shove(MakeBlock(100, 60, 40), {{50, 30, 40}}, {0, 0, -50});
  EXPECT_TRUE(KeepPositiveCells(ShapesOf(inverted)).value().faces.empty());
  Editor editor;
  EXPECT_THROW(KeepPositiveCells(editor, inverted), Failure);
}

// The sides are free-form, so that each search of them shows in the count of points. Those that the
// hole does not reach keep the shapes that passed, and are neither checked alone again nor searched
// for clashes with each other; the solid is the same.
TEST_F(CellsTest, FacesThatKeepTheirPassedShapesAreNotSearchedAgain) {
  const Tag body = Drilled();
  for (const SLB_vector_s& side :
       {SLB_vector_s{0, 30, 20}, {100, 30, 20}, {50, 0, 20}, {50, 60, 20}}) {
    FitFace(FaceAt(body, side), 1e-6);
  }
  PassedShapes passed;
  for (Tag face : FacesOf(body)) passed.emplace(face, ShapeOfFace(face));
  const std::vector<TrimmedFace> shoved = ShapesOf(Shove(body, {{60, 30, 20}}, {45, 0, 0}));
  const auto cut = [&](const PassedShapes* known) {
    const std::uint64_t before = SplineSurfacePointsEvaluated();
    const std::optional<Brep> solid = KeepPositiveCells(shoved, {.passed = known});
    const std::uint64_t spent = SplineSurfacePointsEvaluated() - before;
    std::vector<TrimmedFace> shapes;
    for (int i = 0; solid && i < std::ssize(solid->faces); ++i) shapes.push_back(solid->Shape(i));
    return std::tuple(shapes.size(), VolumeOf(shapes).amount, spent);
  };
  const auto [facesAnew, volumeAnew, pointsAnew] = cut(nullptr);
  const auto [faces, volume, points] = cut(&passed);
  EXPECT_EQ(faces, 8u);
  EXPECT_EQ(faces, facesAnew);
  EXPECT_NEAR(volume, kBlock - 40 * (200 * kPi / 3 + 25 * std::sqrt(3)), 1e-6 * kBlock);
  EXPECT_EQ(volume, volumeAnew);
  EXPECT_LT(points, pointsAnew / 2) << pointsAnew;
}

// A small block overlaps the end of a larger one but for a micrometre: its side crosses an edge of
// the larger one that far short of the corner where the edge ends. The vertex made there is taken
// for that corner, and the piece of the edge between them has no length, wherever the seams go.
// The faces are cut into cells once, not again with the seams elsewhere, and give nothing.
TEST_F(CellsTest, CutsOnceWhereAPieceOfAnEdgeRunsBetweenTwoVerticesTakenForOne) {
  const Tag body = Overlaid(MakeBlock(100, 60, 40), MakeBlock(20, 20, 20, {80 - 1e-6, -10, 30}));
  const std::uint64_t faces = FacesOf(body).size();
  std::uint64_t cut = FacesCutIntoCells();
  EXPECT_FALSE(KeepPositiveCells(ShapesOf(body)));
  EXPECT_EQ(FacesCutIntoCells() - cut, faces);

  cut = FacesCutIntoCells();
  Editor editor;
  EXPECT_THROW(KeepPositiveCells(editor, body), Failure);
  EXPECT_EQ(FacesCutIntoCells() - cut, faces);
}

}  // namespace
}  // namespace corvane
