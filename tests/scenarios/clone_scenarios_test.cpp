// Clones found through the API: copies of a pocket in a plate, with automatic and exact boundary
// matching, a mirror image that is no copy, the instances of an assembly, and the refusals.

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <set>

#include "foundation/api_geometry.h"
#include "foundation/xform.h"
#include "kernel/slb_utils.h"
#include "support/engine/api_test.h"
#include "support/shaping.h"

namespace {

using namespace ZELMO::Enums;

using ZELMO::Array;
using ZELMO::AssemblyCloneFeatureData;
using ZELMO::CloneFeatureData;
using ZELMO::Double4x4;
using ZELMO::FeatureData;
using ZELMO::TagIndexPair;
using ZELMOUNIT017::ToApiTransform;
using ZELMOUNIT017::ToXform;

constexpr double kPlateTop = 10;

// A pocket round (x, y): `width` along x, `length` along y, its floor at `floor`.
struct PocketAt {
  double x;
  double y;
  double width = 10;
  double length = 6;
  double floor = 6;

  Inset Cut() const {
    return RectangularInset(x - width / 2, y - length / 2, x + width / 2, y + length / 2, floor);
  }
  Vec FloorCentre() const { return {x, y, floor}; }
  std::vector<int> Faces(int body) const {
    const double wall = (floor + kPlateTop) / 2;
    return {FaceAt(body, {x, y, floor}), FaceAt(body, {x, y - length / 2, wall}),
            FaceAt(body, {x + width / 2, y, wall}), FaceAt(body, {x, y + length / 2, wall}),
            FaceAt(body, {x - width / 2, y, wall})};
  }
};

// The plate of the pockets: two alike, one turned a quarter, one wider and one deeper.
const PocketAt kSample{20, 15};
const PocketAt kCopy{50, 15};
const PocketAt kTurned{80, 15, 6, 10};
const PocketAt kWider{20, 45, 10, 7};
const PocketAt kDeeper{50, 45, 10, 6, 5};

class ClonePocketsTest : public ApiTest {
 protected:
  // The floor centre of the pocket whose floor is `face`.
  std::map<int, Vec> FloorCentres(const std::vector<PocketAt>& pockets) const {
    std::map<int, Vec> centres;
    for (const PocketAt& pocket : pockets) centres[pocket.Faces(plate)[0]] = pocket.FloorCentre();
    return centres;
  }

  // Every transform of every record carries the record's floor centre onto the sample's.
  void ExpectTransformsCarryOntoTheSample(const Array<CloneFeatureData>& clones,
                                          const std::vector<PocketAt>& pockets) const {
    const std::map<int, Vec> centres = FloorCentres(pockets);
    for (const CloneFeatureData& clone : clones) {
      ASSERT_EQ(clone.GetFaces().GetSize(), 5);
      const Vec centre = centres.at(clone.GetFaces()[0]);
      EXPECT_EQ(clone.GetTransforms().GetSize(), 2) << "a rectangle matches in two ways";
      for (const Double4x4& transform : clone.GetTransforms()) {
        EXPECT_TRUE(
            ToXform(transform).TransformedPoint(centre).IsCoincident(kSample.FloorCentre()));
      }
    }
  }

  std::set<int> Floors(const Array<CloneFeatureData>& clones) const {
    std::set<int> floors;
    for (const CloneFeatureData& clone : clones) floors.insert(clone.GetFaces()[0]);
    return floors;
  }

  const int plate = MakeBlockWith(
      100, 60, kPlateTop, {kSample.Cut(), kCopy.Cut(), kTurned.Cut(), kWider.Cut(), kDeeper.Cut()});
};

TEST_F(ClonePocketsTest, CopiesAreFoundWithTransformsOntoTheSampleAndExactBoundariesDropTheDeeper) {
  Array<CloneFeatureData> clones;
  EXPECT_EQ(Ok(api.FindGeometricCloneFeatures(kSample.Faces(plate), {plate}, 0, clones)), 4);
  ASSERT_EQ(clones.GetSize(), 4);
  EXPECT_EQ(clones[0].GetFaces(), Array<int>(kSample.Faces(plate)));
  EXPECT_EQ(Floors(clones), (std::set<int>{kSample.Faces(plate)[0], kCopy.Faces(plate)[0],
                                           kTurned.Faces(plate)[0], kDeeper.Faces(plate)[0]}));
  ExpectTransformsCarryOntoTheSample(clones, {kSample, kCopy, kTurned, kDeeper});
  for (const CloneFeatureData& clone : clones) {
    EXPECT_EQ(clone.GetCloneSignature(), clones[0].GetCloneSignature());
  }

  const int exact = Ok(api.CreateFindGeometricCloneFeaturesOptions());
  Ok(api.FindGeometricCloneFeaturesOptionsSetBoundaryMatchType(exact, BoundaryMatchTypeExact));
  EXPECT_EQ(Ok(api.FindGeometricCloneFeatures(kSample.Faces(plate), {plate}, exact, clones)), 3);
  EXPECT_EQ(Floors(clones), (std::set<int>{kSample.Faces(plate)[0], kCopy.Faces(plate)[0],
                                           kTurned.Faces(plate)[0]}));
  ExpectTransformsCarryOntoTheSample(clones, {kSample, kCopy, kTurned});
  // A second find in the session is a group of its own.
  EXPECT_EQ(clones[0].GetCloneSignature().GetGroupIdentifier(), 1);
  EXPECT_TRUE(IsValidBody(plate));
}

TEST_F(ClonePocketsTest, AnEmptySampleADeadTagAndAnAbortGiveTheirCodes) {
  Array<CloneFeatureData> clones{CloneFeatureData()};
  EXPECT_EQ(api.FindGeometricCloneFeatures({}, {plate}, 0, clones).code, ResultTypeBadInput);
  EXPECT_TRUE(clones.IsEmpty());
  EXPECT_EQ(api.FindGeometricCloneFeatures(kSample.Faces(plate), {}, 0, clones).code,
            ResultTypeBadInput);
  // A whole sphere has no edge to build a frame on, even with exact boundaries.
  const int ball = MakeSphere(3, {200, 0, 0});
  EXPECT_EQ(api.FindGeometricCloneFeatures({FaceAt(ball, {203, 0, 0})}, {ball}, 0, clones).code,
            ResultTypeBadInput);
  EXPECT_TRUE(clones.IsEmpty());
  // A tag that names nothing.
  EXPECT_EQ(api.FindGeometricCloneFeatures({plate + 100000}, {plate}, 0, clones).code,
            ResultTypeFailure);
  EXPECT_EQ(api.FindGeometricCloneFeatures(kSample.Faces(plate), {plate + 100000}, 0, clones).code,
            ResultTypeFailure);
  EXPECT_TRUE(clones.IsEmpty());

  // Aborted while the sample's own symmetries are sought: no record at all.
  ZELMO::StaticData::RequestAbort();
  const auto aborted = api.FindGeometricCloneFeatures(kSample.Faces(plate), {plate}, 0, clones);
  ZELMO::StaticData::ClearAbortRequest();
  EXPECT_EQ(aborted.code, ResultTypeAborted);
  EXPECT_TRUE(clones.IsEmpty());
  EXPECT_TRUE(IsValidBody(plate));
}

TEST_F(ApiTest, AnAbortWhileCandidatesAreTestedKeepsOnlyTheSample) {
  // A single face has no symmetries to seek, so every matching node belongs to a candidate.
  const int holes = MakePlateWithHoles(3, 1);
  const int bore =
      FaceAt(holes, {kPlateCell / 2 + kPlateHoleRadius, kPlateCell / 2, kPlateThickness / 2});
  Array<CloneFeatureData> clones;
  EXPECT_EQ(Ok(api.FindGeometricCloneFeatures({bore}, {holes}, 0, clones)), 3);
  ZELMO::StaticData::Settings().codePositionObserver = [](ZELMO::CodePosition position) {
    if (position == ZELMO::CodePositionCloneMatching) ZELMO::StaticData::RequestAbort();
  };
  const auto aborted = api.FindGeometricCloneFeatures({bore}, {holes}, 0, clones);
  ZELMO::StaticData::Settings().codePositionObserver = nullptr;
  ZELMO::StaticData::ClearAbortRequest();
  EXPECT_EQ(aborted.code, ResultTypeAborted);
  ASSERT_EQ(clones.GetSize(), 1);
  EXPECT_EQ(clones[0].GetFaces(), Array<int>{bore});
}

TEST_F(ApiTest, AnLPocketDoesNotMatchItsMirrorImage) {
  // Arms of 8 and 5 from a corner at (x, y); `side` -1 mirrors it in x.
  const auto lPocket = [](double x, double y, double side) {
    Inset inset;
    for (const auto& [dx, dy] :
         std::vector<std::pair<double, double>>{{0, 0}, {8, 0}, {8, 2}, {2, 2}, {2, 5}, {0, 5}}) {
      inset.corners.push_back({x + side * dx, y + dy, 0});
    }
    if (side < 0) std::ranges::reverse(inset.corners);
    inset.level = 6;
    return inset;
  };
  const int plate = MakeBlockWith(100, 30, kPlateTop,
                                  {lPocket(10, 10, 1), lPocket(40, 10, 1), lPocket(90, 10, -1)});
  std::vector<int> sample;
  for (int face : BodyFaces(plate)) {
    Vec point;
    ASSERT_TRUE(SLBUtils().FaceFindInteriorVector(face, point));
    // The first L lies within x 10 to 18, y 10 to 15, below the top.
    const bool inFirst = point.x > 9 && point.x < 19 && point.y > 9 && point.y < 16;
    if (inFirst && point.z < kPlateTop) sample.push_back(face);
  }
  ASSERT_EQ(sample.size(), 7u);
  Array<CloneFeatureData> clones;
  EXPECT_EQ(Ok(api.FindGeometricCloneFeatures(sample, {plate}, 0, clones)), 2);
  ASSERT_EQ(clones.GetSize(), 2);
  ASSERT_EQ(clones[1].GetTransforms().GetSize(), 1);
  // The copy is 30 along x: its transform carries it back.
  const Xform back = ToXform(clones[1].GetTransforms()[0]);
  EXPECT_TRUE(back.TransformedPoint(Vec(41, 11, 6)).IsCoincident(Vec(11, 11, 6)));
}

TEST_F(ApiTest, APartLevelFindSearchesOnlyTheFirstTargetWhenItIsAnotherBody) {
  const int first = MakeBlockWith(100, 60, kPlateTop, {kSample.Cut(), kCopy.Cut()});
  const int second = MakeBlockWith(100, 60, kPlateTop, {kTurned.Cut()});
  Array<CloneFeatureData> clones;
  EXPECT_EQ(Ok(api.FindGeometricCloneFeatures(kSample.Faces(first), {second, first}, 0, clones)),
            2);
  ASSERT_EQ(clones.GetSize(), 2);
  EXPECT_EQ(clones[1].GetFaces()[0], kTurned.Faces(second)[0]);
  EXPECT_EQ(Ok(api.FindGeometricCloneFeatures(kSample.Faces(first), {first, second}, 0, clones)),
            2);
  EXPECT_EQ(clones[1].GetFaces()[0], kCopy.Faces(first)[0]);
}

TEST_F(ApiTest, ClonesAreFoundInTheOtherInstancesOfAnAssembly) {
  const int plate = MakeBlockWith(100, 60, kPlateTop, {kSample.Cut()});
  // The same plate placed twice: as made, and turned a quarter about z and moved.
  Rot quarter;
  quarter.SetAxisAngle(Dir::ZAxis(), std::numbers::pi / 2);
  const Xform placed(quarter, Vec(300, 20, 0));
  Array<TagIndexPair> sample;
  for (int face : kSample.Faces(plate)) sample.Add({face, 0});
  Array<AssemblyCloneFeatureData> clones;
  EXPECT_EQ(Ok(api.FindGeometricAssemblyCloneFeatures(
                {plate, plate}, {ToApiTransform(Xform()), ToApiTransform(placed)}, sample, {}, 0,
                clones)),
            2);
  ASSERT_EQ(clones.GetSize(), 2);
  EXPECT_EQ(clones[0].GetFaces(), sample);
  for (const TagIndexPair& face : clones[1].GetFaces()) EXPECT_EQ(face.GetIndex(), 1);
  // The same faces, in the other placement.
  EXPECT_EQ(static_cast<const FeatureData&>(clones[1]).GetFaces(),
            static_cast<const FeatureData&>(clones[0]).GetFaces());
  ASSERT_FALSE(clones[1].GetTransforms().IsEmpty());
  EXPECT_EQ(clones[1].GetZDirections().GetSize(), clones[1].GetTransforms().GetSize());
  // Each transform carries the placed copy back onto the sample.
  const Vec placedFloor = placed.TransformedPoint(kSample.FloorCentre());
  for (const Double4x4& transform : clones[1].GetTransforms()) {
    EXPECT_TRUE(
        ToXform(transform).TransformedPoint(placedFloor).IsCoincident(kSample.FloorCentre()));
  }

  // Bodies without their placements, and an index outside the bodies, are refused.
  EXPECT_EQ(api.FindGeometricAssemblyCloneFeatures({plate, plate}, {ToApiTransform(Xform())},
                                                   sample, {}, 0, clones)
                .code,
            ResultTypeBadInput);
  EXPECT_EQ(api.FindGeometricAssemblyCloneFeatures({plate}, {ToApiTransform(Xform())}, sample, {3},
                                                   0, clones)
                .code,
            ResultTypeBadInput);
  EXPECT_TRUE(clones.IsEmpty());
}

}  // namespace

namespace {

// Four treads rising by 2 every 10 along x, 5 deep in y.
class CloneStairsTest : public ApiTest {
 protected:
  int Tread(int step) const { return FaceAt(stairs, {10.0 * step + 5, 2.5, 2.0 * (step + 1)}); }
  int Riser(int step) const { return FaceAt(stairs, {10.0 * (step + 1), 2.5, 2.0 * step + 3}); }

  const int stairs = MakeProfiledBar(
      {{0, 0}, {40, 0}, {40, 8}, {30, 8}, {30, 6}, {20, 6}, {20, 4}, {10, 4}, {10, 2}, {0, 2}}, 5);
};

TEST_F(CloneStairsTest, EachStepIsACopyButCopiesThatShareATreadAreDropped) {
  Array<CloneFeatureData> clones;
  EXPECT_EQ(Ok(api.FindGeometricCloneFeatures({Tread(0), Riser(0)}, {stairs}, 0, clones)), 3);
  ASSERT_EQ(clones.GetSize(), 3);
  std::set<std::vector<int>> steps;
  for (int i = 1; i < clones.GetSize(); ++i) steps.insert(clones[i].GetFaces().AsVector());
  EXPECT_EQ(steps, (std::set<std::vector<int>>{{Tread(1), Riser(1)}, {Tread(2), Riser(2)}}));
  // A step is swept along y: each copy keeps the sample's place along it.
  for (int i = 1; i < clones.GetSize(); ++i) {
    const int step = clones[i].GetFaces()[0] == Tread(1) ? 1 : 2;
    for (const Double4x4& transform : clones[i].GetTransforms()) {
      EXPECT_TRUE(ToXform(transform)
                      .TransformedPoint(Vec(10.0 * (step + 1), 1, 2.0 * step + 2))
                      .IsCoincident(Vec(10, 1, 2)));
    }
  }
  // Two treads and a riser: the first copy shares the second tread with the sample, and the next
  // shares the third with the first copy.
  EXPECT_EQ(Ok(api.FindGeometricCloneFeatures({Tread(0), Riser(0), Tread(1)}, {stairs}, 0, clones)),
            1);
  EXPECT_TRUE(IsValidBody(stairs));
}

}  // namespace

namespace {

TEST_F(ApiTest, ClonesHandedBackFormAPattern) {
  constexpr int kPockets = 4;
  const int plate = MakePlateWithPockets(kPockets, 1);
  const double middle = kPlateCell / 2;
  const double floor = kPlatePocketFloor;
  const double half = kPlatePocketSide / 2;
  const double wall = (floor + kPlateThickness) / 2;
  const std::vector<int> sample = {
      FaceAt(plate, {middle, middle, floor}), FaceAt(plate, {middle, middle - half, wall}),
      FaceAt(plate, {middle + half, middle, wall}), FaceAt(plate, {middle, middle + half, wall}),
      FaceAt(plate, {middle - half, middle, wall})};
  Array<CloneFeatureData> clones;
  ASSERT_EQ(Ok(api.FindGeometricCloneFeatures(sample, {plate}, 0, clones)), kPockets);
  Array<ZELMO::FeatureData> features;
  for (const CloneFeatureData& clone : clones) features.Add(clone);
  Array<ZELMO::PatternData> patterns;
  ASSERT_EQ(Ok(api.FindGeometricFeaturePatterns(0, features, patterns)), 1);
  EXPECT_EQ(patterns[0].GetShape(), PatternShapeLinear);
  EXPECT_EQ(patterns[0].GetXCount(), kPockets);
  EXPECT_NEAR(patterns[0].GetXSpacing(), kPlateCell, 1e-8);
}

// A single curved face frames itself: a spherical dimple by its centre and its deepest point, a
// toroidal groove by its centre and axis. Three cuts in a plate, the last of another size; each
// copy's transform carries its deepest point onto the sample's.
TEST_F(ApiTest, ASingleSphericalOrToroidalFaceFindsItsCopiesOfTheSameSize) {
  struct Case {
    const char* name;
    std::function<int(double x, double size)> cut;  // The tool for a cut round x.
    double lowestOffset;                            // Of its deepest point from x, along x.
  };
  const std::vector<Case> cases = {
      {"dimple",
       [](double x, double radius) {
         return MakeSphere(radius, {x, 15, 8 + radius});
       },
       0},
      {"groove",
       [](double x, double minor) {
         return MakeTorus(5, minor, {x, 15, 10});
       },
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int plate = MakeBlock(90, 30, 10);
    plate = SubtractBody(plate, c.cut(15, 2));
    plate = SubtractBody(plate, c.cut(45, 2));
    plate = SubtractBody(plate, c.cut(75, 1.5));
    const Vec sampleLowest(15 + c.lowestOffset, 15, 8);
    const Vec copyLowest(45 + c.lowestOffset, 15, 8);
    const int sample = FaceAt(plate, {sampleLowest.x, sampleLowest.y, sampleLowest.z});
    const int copy = FaceAt(plate, {copyLowest.x, copyLowest.y, copyLowest.z});
    Array<CloneFeatureData> clones;
    ASSERT_EQ(Ok(api.FindGeometricCloneFeatures({sample}, {plate}, 0, clones)), 2);
    EXPECT_EQ(clones[0].GetFaces(), Array<int>{sample});
    EXPECT_EQ(clones[1].GetFaces(), Array<int>{copy});
    ASSERT_GE(clones[1].GetTransforms().GetSize(), 1);
    for (const Double4x4& transform : clones[1].GetTransforms()) {
      EXPECT_TRUE(ToXform(transform).TransformedPoint(copyLowest).IsCoincident(sampleLowest));
    }
    EXPECT_TRUE(IsValidBody(plate));
  }
}

// A boss cut on a slant meets its top in a closed ellipse, which frames it: its centre, its
// plane's normal and its major axis. Three bosses under one slanted cut, the last thinner.
TEST_F(ApiTest, ASlantedBossIsFramedByTheEllipseOfItsTop) {
  int plate = MakeBlock(90, 30, 10);
  for (const auto& [x, radius] :
       std::vector<std::pair<double, double>>{{15, 3}, {45, 3}, {75, 2}}) {
    plate = AddBoss(plate, {x, 15, 10}, radius, 10);
  }
  // Everything above the plane through y = 15, z = 17 that rises 15 degrees towards +y.
  const int cutter = MakeBlock(200, 200, 50, {-50, -85, 17});
  TurnBody(cutter, {0, 15, 17}, {1, 0, 0}, std::numbers::pi / 12);
  plate = SubtractBody(plate, cutter);
  const int sampleTop = FaceAt(plate, {15, 15, 17});
  const int sampleSide = FaceAt(plate, {18, 15, 14});
  const int copyTop = FaceAt(plate, {45, 15, 17});
  const int copySide = FaceAt(plate, {48, 15, 14});
  Array<CloneFeatureData> clones;
  ASSERT_EQ(Ok(api.FindGeometricCloneFeatures({sampleTop, sampleSide}, {plate}, 0, clones)), 2);
  EXPECT_EQ(std::set<int>(clones[1].GetFaces().begin(), clones[1].GetFaces().end()),
            (std::set<int>{copyTop, copySide}));
  ASSERT_GE(clones[1].GetTransforms().GetSize(), 1);
  for (const Double4x4& transform : clones[1].GetTransforms()) {
    // The top's centre stays the centre; the rim's uphill point goes to the sample's uphill or,
    // turned half about the normal, downhill point.
    const Xform back = ToXform(transform);
    const double rise = 3 * std::tan(std::numbers::pi / 12);
    const Vec moved = back.TransformedPoint(Vec(45, 18, 17 + rise));
    EXPECT_TRUE(back.TransformedPoint(Vec(45, 15, 17)).IsCoincident(Vec(15, 15, 17)));
    EXPECT_TRUE(moved.IsCoincident(Vec(15, 18, 17 + rise)) ||
                moved.IsCoincident(Vec(15, 12, 17 - rise)));
  }
  EXPECT_TRUE(IsValidBody(plate));
}

// A round boss with a blind hole off its axis has no vertex: its two top rims, not coaxial, frame
// it. The second boss is a copy along x, the third a copy turned a quarter about its axis, and
// the fourth, its hole further out, no copy.
TEST_F(ApiTest, ABossWithAnOffAxisHoleIsFramedByItsTwoRims) {
  int plate = MakeBlock(120, 30, 10);
  const std::vector<std::pair<Vec, Vec>> bossAndHole = {{{15, 15, 15}, {16.5, 15, 15}},
                                                        {{45, 15, 15}, {46.5, 15, 15}},
                                                        {{75, 15, 15}, {75, 16.5, 15}},
                                                        {{105, 15, 15}, {107, 15, 15}}};
  for (const auto& [boss, hole] : bossAndHole) {
    plate = DrillHole(AddBoss(plate, {boss.x, boss.y, 10}, 4, 5), {hole.x, hole.y, 15}, 1, 3);
  }
  const auto faces = [&](const Vec& boss, const Vec& hole) {
    return std::set<int>{
        FaceAt(plate, {boss.x, boss.y - 2, 15}), FaceAt(plate, {boss.x, boss.y - 4, 12}),
        FaceAt(plate, {hole.x, hole.y - 1, 13.5}), FaceAt(plate, {hole.x, hole.y, 12})};
  };
  const std::set<int> sample = faces(bossAndHole[0].first, bossAndHole[0].second);
  Array<CloneFeatureData> clones;
  ASSERT_EQ(Ok(api.FindGeometricCloneFeatures(std::vector<int>(sample.begin(), sample.end()),
                                              {plate}, 0, clones)),
            3);
  for (int i = 1; i < 3; ++i) {
    const auto& [boss, hole] = bossAndHole[static_cast<std::size_t>(i)];
    EXPECT_EQ(std::set<int>(clones[i].GetFaces().begin(), clones[i].GetFaces().end()),
              faces(boss, hole));
    ASSERT_GE(clones[i].GetTransforms().GetSize(), 1);
    for (const Double4x4& transform : clones[i].GetTransforms()) {
      const Xform back = ToXform(transform);
      EXPECT_TRUE(back.TransformedPoint(boss).IsCoincident(bossAndHole[0].first));
      EXPECT_TRUE(back.TransformedPoint(hole).IsCoincident(bossAndHole[0].second));
    }
  }
  EXPECT_TRUE(IsValidBody(plate));
}

// A sample in two regions, a slanted boss with an upright hole off its axis and a plain hole
// through the plate beside it: it has no vertex and no circle between two of its faces, and is
// framed by one elliptic rim's axis and the other rim's centre, off that axis. The second pair is
// a copy; the third, its hole further out, is not.
TEST_F(ApiTest, ASampleInTwoRegionsIsFramedByARimAndAPointOffItsAxis) {
  int plate = MakeBlock(90, 30, 10);
  for (const auto& [x, hole] :
       std::vector<std::pair<double, double>>{{15, 1.5}, {45, 1.5}, {75, 1.8}}) {
    plate = DrillHole(AddBoss(plate, {x, 15, 10}, 3, 10), {x, 25, 10}, 1, 10);
    plate = DrillHole(plate, {x + hole, 15, 25}, 1, 25);
  }
  const int cutter = MakeBlock(200, 200, 50, {-50, -85, 17});
  TurnBody(cutter, {0, 15, 17}, {1, 0, 0}, std::numbers::pi / 12);
  plate = SubtractBody(plate, cutter);
  const auto faces = [&](double x, double hole) {
    return std::set<int>{FaceAt(plate, {x - 1.5, 15, 17}), FaceAt(plate, {x, 12, 14}),
                         FaceAt(plate, {x + hole, 14, 16}), FaceAt(plate, {x, 24, 5})};
  };
  const std::set<int> sample = faces(15, 1.5);
  Array<CloneFeatureData> clones;
  ASSERT_EQ(Ok(api.FindGeometricCloneFeatures(std::vector<int>(sample.begin(), sample.end()),
                                              {plate}, 0, clones)),
            2);
  EXPECT_EQ(std::set<int>(clones[1].GetFaces().begin(), clones[1].GetFaces().end()),
            faces(45, 1.5));
  ASSERT_GE(clones[1].GetTransforms().GetSize(), 1);
  for (const Double4x4& transform : clones[1].GetTransforms()) {
    const Xform back = ToXform(transform);
    for (const Vec& point : {Vec(46.5, 15, 5), Vec(45, 15, 17), Vec(45, 25, 0)}) {
      EXPECT_TRUE(back.TransformedPoint(point).IsCoincident(point - Vec(30, 0, 0)));
    }
  }
  EXPECT_TRUE(IsValidBody(plate));
}

// A conical boss with a spherical dimple in its side: the cone's axis and the dimple's centre, off
// that axis, frame it. The second boss is a copy along x; the third's dimple is smaller.
TEST_F(ApiTest, AConicalBossWithADimpleIsFramedByItsAxisAndTheDimple) {
  int plate = MakeBlock(90, 30, 10);
  for (const auto& [x, radius] :
       std::vector<std::pair<double, double>>{{15, 1.5}, {45, 1.5}, {75, 1}}) {
    plate = UniteBodies(plate, MakeCone(5, 2, 6, {x, 15, 10}));
    plate = SubtractBody(plate, MakeSphere(radius, {x + 3.5, 15, 13}));
  }
  const auto faces = [&](double x) {
    return std::set<int>{FaceAt(plate, {x - 3.5, 15, 13}), FaceAt(plate, {x + 2, 15, 13})};
  };
  const std::set<int> sample = faces(15);
  Array<CloneFeatureData> clones;
  ASSERT_EQ(Ok(api.FindGeometricCloneFeatures(std::vector<int>(sample.begin(), sample.end()),
                                              {plate}, 0, clones)),
            2);
  EXPECT_EQ(std::set<int>(clones[1].GetFaces().begin(), clones[1].GetFaces().end()), faces(45));
  ASSERT_GE(clones[1].GetTransforms().GetSize(), 1);
  for (const Double4x4& transform : clones[1].GetTransforms()) {
    const Xform back = ToXform(transform);
    for (const Vec& point : {Vec(45, 15, 10), Vec(48.5, 15, 13), Vec(45, 15, 16)}) {
      EXPECT_TRUE(back.TransformedPoint(point).IsCoincident(point - Vec(30, 0, 0)));
    }
  }
  EXPECT_TRUE(IsValidBody(plate));
}

}  // namespace
