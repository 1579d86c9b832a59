// Drags of the drafted sides of a moulded block whose corners are cones: with the tangency that an
// application asks for found, the cones follow each side and still meet it smoothly.

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "corvane/entity.h"
#include "corvane/measures.h"
#include "corvane/memory.h"
#include "corvane/topology.h"
#include "gyx/face_change.h"
#include "scenarios/scenario_test.h"
#include "support/scoped_environment.h"
#include "support/what_follows.h"

namespace ZELMO {
namespace {

using std::numbers::pi;

constexpr double kDraft = 5 * pi / 180;
constexpr double kHeight = 3;
constexpr double kRadius = 2;  // Of the corners at the foot.
constexpr double kLength = 12;
constexpr double kWidth = 8;

// The area at height z of the block of the given length, where the corners have shrunk to radius r
// about centres that stay where they are at the foot.
double SectionArea(double z, double length) {
  const double r = kRadius - z * std::tan(kDraft);
  const double straightX = length - 2 * kRadius, straightY = kWidth - 2 * kRadius;
  return straightX * straightY + 2 * (straightX + straightY) * r + pi * r * r;
}

// Simpson's rule is exact for the section's area, which is quadratic in z.
double Volume(double length) {
  return kHeight / 6 *
         (SectionArea(0, length) + 4 * SectionArea(kHeight / 2, length) +
          SectionArea(kHeight, length));
}

// A rounded block 12 by 8 and 3 high, whose eight sides are then drafted by 5 degrees about its
// foot, so that its rounded corners become cones tangent to the planes beside them.
int MakeDraftedBlock() {
  const int block = MakePrism({{2, 0, 0},
                               {10, 0, pi / 2},
                               {12, 2, 0},
                               {12, 6, pi / 2},
                               {10, 8, 0},
                               {2, 8, pi / 2},
                               {0, 6, 0},
                               {0, 2, pi / 2}},
                              kHeight);
  const SLB_tag foot = FaceAt(block, {6, 4, 0});
  std::vector<SLB_tag> sides;
  for (SLB_tag face : BodyFaces(block)) {
    if (face != foot && face != FaceAt(block, {6, 4, kHeight})) sides.push_back(face);
  }
  const GYX_FACE_change_s taper{
      GYX_FACE_change_taper_s{{.direction = {0, 0, 1}, .angle = kDraft, .references = {foot}}, {}}};
  const std::vector<int> indices(sides.size(), 0);
  if (GYX_FACE_change(sides, indices, {&taper, 1}, 1e-8, {}, nullptr) != GYX_ERROR_none_c) {
    throw std::runtime_error("The sides could not be drafted");
  }
  return block;
}

// The class of the face's surface.
SLB_class SurfaceClass(SLB_tag face) {
  SLB_tag surface = SLB_null_tag;
  SLB_class surfaceClass{};
  SLB_FACE_ask_surf(face, &surface);
  SLB_ENTITY_ask_class(surface, &surfaceClass);
  return surfaceClass;
}

// Each of the eight edges where a cone meets a side is smooth: the two faces have one normal all
// along it.
testing::AssertionResult CornersMeetSidesSmoothly(SLB_tag body) {
  int smooth = 0;
  for (SLB_tag edge : BodyEdges(body)) {
    corvane::Owned<SLB_tag> faces;
    SLB_EDGE_ask_faces(edge, &faces.count, &faces.data);
    int cones = 0, planes = 0;
    for (SLB_tag face : faces) {
      cones += SurfaceClass(face) == SLB_CLASS_cone;
      planes += SurfaceClass(face) == SLB_CLASS_plane;
    }
    if (cones != 1 || planes != 1) continue;
    bool isSmooth = false;
    SLB_EDGE_is_smooth(edge, 1e-8, &isSmooth);
    smooth += isSmooth;
  }
  if (smooth != 8) return testing::AssertionFailure() << smooth << " of 8 corner edges are smooth";
  return testing::AssertionSuccess();
}

// By algorithm, and whether the first finds by classes.
class DraftedSideTest : public ScenarioTest,
                        public testing::WithParamInterface<std::tuple<ConfigureAlgorithm, bool>> {
 protected:
  const int body = MakeDraftedBlock();
  const double t = std::tan(kDraft);
  // The middle of the side that leans back from x = 12, and its outward normal.
  const SLB_vector_s middle{12 - kHeight / 2 * t, 4, kHeight / 2};
  const SLB_vector_s normal{std::cos(kDraft), 0, std::sin(kDraft)};
};

TEST_P(DraftedSideTest, TheConesFollowADraftedSideBothWays) {
  const auto [algorithm, byClasses] = GetParam();
  ASSERT_TRUE(IsValidSolid(body, Volume(kLength)));
  ASSERT_TRUE(CornersMeetSidesSmoothly(body));
  const int side = FaceAt(body, middle);
  const int mark = Ok(api.CreateMark());
  for (double by : {0.1, -0.1}) {
    SCOPED_TRACE(by);
    const ScopedEnvironment finder("ZELMO_FIND_BY_CLASSES", byClasses ? "1" : "0");
    FindWhatFollows(api, algorithm);
    Ok(api.AddSelectedReference(Ref(side)));
    Ok(api.OperationSetDragLinear({middle.x, middle.y, middle.z}, {normal.x, normal.y, normal.z},
                                  {middle.x, middle.y, middle.z}));
    const SLB_vector_s to{middle.x + by * normal.x, middle.y, middle.z + by * normal.z};
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({to.x, to.y, to.z})); }));
    // The side moves along x by by / cos(draft) at every height; the cones go with it and keep
    // their radius at every height, as the corners of the foot and the top do.
    EXPECT_TRUE(IsValidSolid(body, Volume(kLength + by / std::cos(kDraft))));
    EXPECT_EQ(BodyFaces(body).size(), 10u);
    EXPECT_EQ(FaceAt(body, to), side);
    EXPECT_TRUE(CornersMeetSidesSmoothly(body));
    Ok(api.OperationClear());
    Ok(api.ClearSelections());
    Ok(api.RollToMark(mark));
  }
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithmsBothFinders, DraftedSideTest,
                         testing::Combine(testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2),
                                          testing::Bool()));

}  // namespace
}  // namespace ZELMO
