// Whether object-based mirror finding can run, as the mirror finder decides it when it is made.

#include "finding/mirror_finder.h"

#include <cmath>
#include <set>

#include "finding/geometric_finder.h"
#include "finding/relationship_finder.h"
#include "model/references/reference.h"
#include "model/structures/mirror.h"
#include "options/geometric_find_options.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "support/solids.h"

namespace ZELMOUNIT017 {
namespace {

class MirrorFinderTest : public SessionTest {
 protected:
  bool IsSupported(FindGeometricMirrorsMode mode, const std::vector<Tag>& planes) {
    GeometricFindOptions* options = session->GetGeometricFindOptions();
    options->SetFindGeometricMirrorsMode(mode);
    options->SetSymmetryPlanes(Refs(planes));
    MirrorFinder finder(*session);
    if (finder.ObjectBasedMirrorFindingIsSupported()) return true;
    // Unsupported: every find answers false with result 0, and touches nothing.
    std::vector<StructureObject*> updated;
    std::vector<StructureObject*> created;
    ResultType found = ResultTypeFailure;
    EXPECT_FALSE(
        finder.FindObjectBasedGeometricMirrors({top, nullptr}, true, found, updated, created));
    EXPECT_EQ(found, ResultTypeOk);
    return false;
  }

  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
};

TEST_F(MirrorFinderTest, SupportNeedsTheModeAndMutuallySquarePlanes) {
  const SLB_tag turned = MakeBlock(2, 2, 2, {20, 0, 0});
  TurnBody(turned, {20, 0, 0}, {0, 0, 1}, M_PI / 6);
  const Tag slanted = FaceAt(turned, {20 + std::cos(M_PI / 6), std::sin(M_PI / 6), 1});
  const auto objectBased = FindGeometricMirrorsModeObjectBased;
  EXPECT_TRUE(IsSupported(objectBased, {top, side, front}));
  EXPECT_TRUE(IsSupported(objectBased, {side}));
  EXPECT_FALSE(IsSupported(objectBased, {}));
  EXPECT_FALSE(IsSupported(objectBased, {side, slanted}));
  EXPECT_FALSE(IsSupported(FindGeometricMirrorsModeRelationshipBased, {top, side}));
  EXPECT_FALSE(IsSupported(FindGeometricMirrorsModeOff, {top}));
}

// Four holes at (+-10, +-10) through a block centred on the planes x = 0 and y = 0, as built and
// turned about a skew axis.
class MirrorTreeTest : public MirrorFinderTest, public testing::WithParamInterface<bool> {
 protected:
  MirrorTreeTest() {
    GeometricFindOptions* options = session->GetGeometricFindOptions();
    SearchEverything(*options);
    options->SetFindGeometricMirrorsMode(FindGeometricMirrorsModeObjectBased);
    SLB_tag body = MakeBlock(40, 40, 10, {-20, -20, 0});
    for (const auto& [x, y] : kCorners) {
      body = DrillHole(DrillHole(body, {x, y, 10}, 3, 10), {x / 2, 1.5 * y, 10}, 2, 10);
    }
    if (GetParam()) TurnSkew(body);
    for (const auto& [x, y] : kCorners) {
      holes.push_back(FaceAt(body, At({x + 3, y, 5})));
      pins.push_back(FaceAt(body, At({x / 2 + 2, 1.5 * y, 5})));
    }
    xPlane = utils.PlaneCreate(Vec(), Along({1, 0, 0}));
    yPlane = utils.PlaneCreate(Vec(), Along({0, 1, 0}));
    options->SetSymmetryPlanes(Refs({xPlane, yPlane}));
  }

  SLB_vector_s At(const SLB_vector_s& point) const { return GetParam() ? Skewed(point) : point; }
  Dir Along(const SLB_vector_s& direction) const {
    const SLB_vector_s along = At(direction);
    return Dir(along.x, along.y, along.z);
  }

  // The find of a configure step: the seeds are searched before mirrors are made; their images
  // are searched as the chains reach them.
  void CompleteSeeds() {
    GeometricFinder* finder = session->GetRelationshipFinder().GetGeometricFinder();
    finder->Initialise(false, session->GetGeometricFindOptions());
    for (Tag seed : {holes[3], pins[0]}) {
      EXPECT_TRUE(finder->CompleteSeed({seed, nullptr}, true, nullptr));
    }
  }

  std::vector<StructureObject*> FindMirrors(Tag seed) {
    CompleteSeeds();
    MirrorFinder mirrors(*session);
    std::vector<StructureObject*> updated;
    std::vector<StructureObject*> created;
    ResultType found = ResultTypeFailure;
    EXPECT_TRUE(
        mirrors.FindObjectBasedGeometricMirrors({seed, nullptr}, true, found, updated, created));
    EXPECT_EQ(found, ResultTypeOk);
    EXPECT_THAT(updated, testing::IsEmpty());
    // A second seed of the same chain builds nothing more.
    std::vector<StructureObject*> again;
    EXPECT_FALSE(
        mirrors.FindObjectBasedGeometricMirrors({holes[1], nullptr}, true, found, updated, again));
    return created;
  }

  static Tag EntityOf(const Object* member) {
    const auto* reference = dynamic_cast<const Reference*>(member);
    return reference ? reference->GetEntityTag() : kNullTag;
  }

  // Corners in the order (-,-), (+,-), (-,+), (+,+).
  static constexpr std::pair<double, double> kCorners[] = {
      {-10, -10}, {10, -10}, {-10, 10}, {10, 10}};
  std::vector<Tag> holes;
  std::vector<Tag> pins;  // Smaller holes at half x and one and a half times y.
  Tag xPlane = kNullTag;
  Tag yPlane = kNullTag;
};

INSTANTIATE_TEST_SUITE_P(AsBuiltAndTurned, MirrorTreeTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Turned" : "AsBuilt";
                         });

// The top mirror splits the block about one plane, and a mirror on each side splits that half
// about the other, pairing each hole with its image.
TEST_P(MirrorTreeTest, FourMirroredHolesMakeAMirrorOverTwoMirrors) {
  const std::vector<StructureObject*> created = FindMirrors(holes[3]);
  ASSERT_EQ(created.size(), 3u);
  const auto* top = static_cast<const Mirror*>(created.back());
  ASSERT_EQ(top->GetSide1Objects().size(), 1u);
  ASSERT_EQ(top->GetSide2Objects().size(), 1u);
  const Mirror* below[] = {top->GetSide1MirrorAt(0), top->GetSide2MirrorAt(0)};
  ASSERT_TRUE(below[0] && below[1]);
  const Tag topPlane = top->GetMirrorPlaneReference()->GetEntityTag();
  const Tag lowerPlane = below[0]->GetMirrorPlaneReference()->GetEntityTag();
  EXPECT_EQ(below[1]->GetMirrorPlaneReference()->GetEntityTag(), lowerPlane);
  EXPECT_EQ(std::set<Tag>({topPlane, lowerPlane}), std::set<Tag>({xPlane, yPlane}));
  // Across the lower plane first, then across the top one.
  const bool yOnTop = topPlane == yPlane;
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    const Mirror& mirror = *below[side];
    ASSERT_EQ(mirror.GetMirrorPairCount(), 1);
    const int first = yOnTop ? 2 * side : side;
    const int second = yOnTop ? first + 1 : first + 2;
    EXPECT_EQ(EntityOf(mirror.GetSide1Objects()[0]), holes[first]);
    EXPECT_EQ(EntityOf(mirror.GetSide2Objects()[0]), holes[second]);
  }
}
// A second chain over the same planes extends the mirrors that the find has made already.
TEST_P(MirrorTreeTest, AnotherChainOverThePlanesExtendsTheMirrorsOfTheFind) {
  CompleteSeeds();
  MirrorFinder mirrors(*session);
  std::vector<StructureObject*> updated;
  std::vector<StructureObject*> created;
  ResultType found = ResultTypeFailure;
  ASSERT_TRUE(
      mirrors.FindObjectBasedGeometricMirrors({holes[3], nullptr}, true, found, updated, created));
  ASSERT_EQ(created.size(), 3u);
  const auto* top = static_cast<const Mirror*>(created.back());
  std::vector<StructureObject*> extended;
  std::vector<StructureObject*> none;
  EXPECT_TRUE(
      mirrors.FindObjectBasedGeometricMirrors({pins[0], nullptr}, true, found, extended, none));
  EXPECT_THAT(none, testing::IsEmpty());
  EXPECT_THAT(extended, testing::Contains(top));
  for (const Mirror* below : {top->GetSide1MirrorAt(0), top->GetSide2MirrorAt(0)}) {
    ASSERT_TRUE(below);
    EXPECT_EQ(below->GetMirrorPairCount(), 2);
    EXPECT_THAT(extended, testing::Contains(below));
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
