#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "corvane/boolean.h"
#include "corvane/brep.h"
#include "corvane/call.h"
#include "corvane/model.h"
#include "corvane/step.h"
#include "engine/edit_outcomes.h"
#include "support/changing_solid.h"
#include "support/scratch.h"
#include "support/solids.h"

namespace {

using namespace corvane;

class ReadBackTest : public KernelTest {};

constexpr double kSide = 0.01;

// Two blocks united while apart are one body in two pieces: a sound solid to our check and to Open
// CASCADE's opinion of it in memory, but its file holds two solids where the part had one.
TEST_F(ReadBackTest, TheFileOfABodyInTwoPiecesReadsBackAsTwoSolids) {
  const Tag block = MakeBlock(kSide, kSide, kSide);
  ChangingSolid solid(block);
  ASSERT_EQ(solid.FaultOf(), "");
  EXPECT_EQ(ChangingSolid::FaultOfReading(solid.ReadBack(), solid.Volume()), "");

  const Tag apart = MakeBlock(kSide, kSide, kSide, {3 * kSide, 0, 0});
  MustSucceed(SLB_BODY_unite(block, {&apart, 1}));
  ASSERT_EQ(solid.FaultOf(), "");
  const ChangingSolid::Reading reading = solid.ReadBack();
  EXPECT_EQ(reading.file.solids, 2);
  EXPECT_NEAR(reading.file.volume / (2 * kSide * kSide * kSide), 1, 1e-9);
  const std::string inFile = ChangingSolid::FaultOfReading(reading, solid.Volume());
  EXPECT_EQ(inFile, "file-solids-2");
  EXPECT_EQ(JudgedWithFile("", inFile, "").outcome, Outcome::kInvalidInFile);
}

// A cube of side kSide from `corner`, whose edge along the top of its face at x = 0 lies `off` out
// from both faces, held to them by a tolerance of twice that, as a part read from a file may hold
// two faces whose surfaces do not quite meet.
Tag CubeWithALooseEdge(const Vec3& corner, double off) {
  Brep brep;
  for (double x : {0.0, kSide}) {
    for (const auto& [y, z] : {std::pair{0.0, 0.0}, {kSide, 0.0}, {kSide, kSide}, {0.0, kSide}}) {
      brep.vertices.push_back({.position = corner + Vec3{x, y, z}, .tolerance = 2 * off});
    }
  }
  const auto straight = [&](int start, int end) {
    const Vec3 from = brep.vertices[start].position, to = brep.vertices[end].position;
    return Brep::Edge{
        .arc = {Line{from, Unit(to - from)}, {0, Distance(from, to)}}, .start = start, .end = end};
  };
  // Numbered from 1 below, so that a sign can give the way a loop runs along each.
  brep.edges = {straight(0, 1), straight(1, 2), straight(2, 3), straight(3, 0),
                straight(4, 5), straight(5, 6), straight(6, 7), straight(7, 4),
                straight(0, 4), straight(1, 5), straight(2, 6), straight(3, 7)};
  const Vec3 from = brep.vertices[2].position, to = brep.vertices[3].position;
  brep.edges[2] = {
      .arc = {Line{from + off * Unit(Vec3{-1, 0, 1}), Unit(to - from)}, {0, Distance(from, to)}},
      .start = 2,
      .end = 3,
      .tolerance = 2 * off};
  const auto face = [](const Vec3& origin, const Vec3& outwards, std::initializer_list<int> edges) {
    Brep::Loop loop;
    for (int edge : edges) loop.uses.push_back({std::abs(edge) - 1, edge > 0});
    return Brep::Face{.surface = Plane{Frame::About(origin, outwards)}, .loops = {loop}};
  };
  const Vec3 far = corner + Vec3{kSide, kSide, kSide};
  brep.faces = {face(corner, -kXAxis, {-4, -3, -2, -1}), face(far, kXAxis, {5, 6, 7, 8}),
                face(corner, -kZAxis, {1, 10, -5, -9}),  face(far, kYAxis, {2, 11, -6, -10}),
                face(far, kZAxis, {12, -7, -11, 3}),     face(corner, -kYAxis, {9, -8, -12, 4})};
  Tag body = SLB_null_tag;
  MustSucceed(Edit([&](Editor& editor) {
    body = editor.MakeBody(SLB_BODY_type_solid_c);
    ApplyBrep(editor, body, brep);
  }));
  return body;
}

// A file keeps no tolerance for each edge, so the two faces of the loose edge read back apart by
// as much as their planes are, each ending at the foot of the edge's line on it. Measured whole,
// from Open CASCADE's origin a third of a metre away, the solid read is open along that edge and
// falls short of ours by far more than the tolerance; measured face by face, each face closed to
// the edge's line, it is ours wherever the cube lies.
TEST_F(ReadBackTest, TheFileOfABodyWithALooseEdgeReadsBackAtOurVolumeWhereverTheBodyLies) {
  constexpr double kOff = 5e-6;
  for (const Vec3& corner : {Vec3{}, Vec3{0.2, 0.2, 0.2}}) {
    SCOPED_TRACE(corner.x);
    const Tag cube = CubeWithALooseEdge(corner, kOff);
    ChangingSolid solid(cube);
    ASSERT_EQ(solid.FaultOf(), "");
    EXPECT_NEAR(solid.Volume() / (kSide * kSide * kSide), 1, 1e-6);
    const ChangingSolid::Reading reading = solid.ReadBack();
    EXPECT_EQ(ChangingSolid::FaultOfReading(reading, solid.Volume()), "");
    EXPECT_NEAR(reading.file.volume / solid.Volume(), 1, 1e-7);
  }
  const Tag away = CubeWithALooseEdge({0.2, 0.2, 0.2}, kOff);
  const ScratchFile file("cube.step");
  ASSERT_EQ(WriteStep({&away, 1}, file.Path()), SLB_ERROR_none_c);
  EXPECT_GT(std::abs(AskOpenCascade(file.Path()).volume / (kSide * kSide * kSide) - 1),
            ChangingSolid::kSecondOpinionTolerance);
}

// One valid solid at our volume, to the second opinion's tolerance, or why not.
TEST(ReadingTest, IsOneValidSolidAtOurVolume) {
  constexpr double kVolume = 2e-6;
  constexpr double kOff = ChangingSolid::kSecondOpinionTolerance;
  const auto read = [](int solids, bool valid, double volume) {
    ChangingSolid::Reading reading{.written = true};
    reading.file.solids = solids;
    reading.file.valid = valid;
    reading.file.volume = volume;
    return reading;
  };
  const struct {
    ChangingSolid::Reading reading;
    const char* fault;
  } cases[] = {
      {read(1, true, kVolume), ""},
      {read(1, true, kVolume * (1 + kOff / 2)), ""},
      {read(1, true, kVolume * (1 - 2 * kOff)), "file-volume"},
      {read(1, false, kVolume), "file-invalid"},
      {read(0, false, 0), "file-solids-0"},
      {read(2, true, kVolume), "file-solids-2"},
      {{.written = false}, "unwritten"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    EXPECT_EQ(ChangingSolid::FaultOfReading(c.reading, kVolume), c.fault);
  }
}

}  // namespace
