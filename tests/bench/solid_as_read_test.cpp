#include "engine/solid_as_read.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "corvane/editor.h"
#include "corvane/geom/work.h"
#include "corvane/model.h"
#include "corvane/transform.h"
#include "support/shaping.h"
#include "support/solids.h"

namespace {

using namespace corvane;
using ::testing::IsEmpty;

class SolidAsReadTest : public KernelTest {
 protected:
  // The points of free-form faces that `work` evaluates.
  template <typename Work>
  static std::uint64_t PointsOf(Work&& work) {
    const std::uint64_t before = SplineSurfacePointsEvaluated();
    work();
    return SplineSurfacePointsEvaluated() - before;
  }

  // Moves the face with its edges and vertices, and leaves its neighbours as they are.
  static void Shove(Tag face, const Vec3& displacement) {
    Editor editor;
    Tags moved = EdgesOf(face);
    std::ranges::copy(VerticesOf(face), std::back_inserter(moved));
    moved.push_back(face);
    for (Tag topology : moved) {
      editor.TransformGeometry(GeometryOf(topology), Transform::Translation(displacement));
    }
    editor.Commit();
  }
};

// A plate of pockets, two by two, one of whose floors is free-form, as a child of real_part_drags
// takes it on. The whole plate is judged then, free-form floor and all; the first edit's checks,
// before and after it, look only at what it changed: a refusal that changed nothing, then the end
// of the plate pushed out, evaluate no point of the floor. A solid left to be judged whole at its
// first edit evaluates the floor there.
TEST_F(SolidAsReadTest, LeavesTheFirstEditOnlyTheChecksOfWhatItChanged) {
  constexpr int kPockets = 2;
  constexpr double kSide = kPockets * kPlateCell, kOut = 2;
  const Tag plate = MakePlateWithPockets(kPockets, kPockets);
  FitFace(FaceAt(plate, {kPlateCell / 2, kPlateCell / 2, kPlatePocketFloor}), 1e-6);
  const auto checksOfAnEdit = [](ChangingSolid& solid) {
    return PointsOf([&] {
      solid.Volume();
      EXPECT_TRUE(solid.PassesCheck());
    });
  };
  {
    ChangingSolid unjudged(plate);
    EXPECT_GT(checksOfAnEdit(unjudged), 0u);  // So the count sees the whole judgement.
  }

  std::optional<SolidAsRead> solid;
  EXPECT_GT(PointsOf([&] { solid.emplace(plate); }), 0u);
  EXPECT_EQ(checksOfAnEdit(*solid), 0u);
  Shove(FaceAt(plate, {kSide, 1, 1}), {kOut, 0, 0});
  std::string fault;
  EXPECT_EQ(PointsOf([&] { fault = solid->FaultOf(); }), 0u);
  EXPECT_THAT(fault, IsEmpty());
}

}  // namespace
