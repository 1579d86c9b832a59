// The plate of configure algorithm 1 on a bent sheet: which rigid groups and bonds its found data
// give it.

#include <gmock/gmock.h>

#include "configure/framework/configure_found_data.h"
#include "solver/constructions/plate1.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "support/engine/session_test.h"
#include "toolkit/bent_sheet.h"

namespace ZELMOUNIT017 {
namespace {

using testing::SizeIs;
using testing::UnorderedElementsAre;

class Plate1Test : public SessionTest, protected Bracket {
 protected:
  static constexpr int kSolverVersion = 530002;

  // The record is always for the foot and starts as not yet added; the two flags choose which way
  // the plate is built.
  ConfigureFoundData FoundData(bool viaLayerFace, bool fixed) {
    ConfigureFoundData data(ConfigureFoundDataTypePlate, foot, /*added=*/false, 0);
    data.GetPlateData().SetWasFoundViaLayerFace(viaLayerFace);
    data.SetIsFixedEntity(fixed);
    return data;
  }

  // Keeps the entity of each entry and drops its instance and behaviour. Callers compare without
  // regard to order.
  std::vector<Tag> GroupEntities(const RigidGroup* group) const {
    std::vector<Tag> entities;
    for (const auto& [pair, behaviour] : group->GetEntries()) entities.push_back(pair.entity);
    return entities;
  }

  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
  // Declared after the solver because it is created with the solver's address, and so it is also
  // destroyed first.
  std::unique_ptr<Plate1> plate{Plate1::CreatePlate1(foot, &solver)};
  // Both points lie at z = 1, halfway between the layer faces at z = 0 and z = 2, so they pick
  // faces across the thickness.
  const Tag end = FaceAt(body, {40, 10, 1});
  const Tag side = FaceAt(body, {20, 0, 1});
};

TEST_F(Plate1Test, APlateFoundThroughAThicknessFaceIsMadeOfItsThicknessFacesAlone) {
  ConfigureFoundData data = FoundData(/*viaLayerFace=*/false, /*fixed=*/false);
  data.GetPlateData().AddRigidPlateThicknessFace(side);
  data.GetPlateData().AddNonRigidPlateThicknessFace(end);
  ASSERT_TRUE(plate->BuildWithFoundData(session, &data));
  ASSERT_TRUE(plate->GetRigidGroup());
  // Only the rigid side joins the group. The end was recorded as non-rigid, so it is handled apart
  // and held by a perpendicular bond, and neither layer is in the group.
  EXPECT_THAT(GroupEntities(plate->GetRigidGroup()), UnorderedElementsAre(side));
  EXPECT_TRUE(plate->TestProcessedForNonRigidThicknessFace(end));
  // The free end stands square on the plate's first layer.
  GeometryBase* layer = plate->GetPlateDirectionGeometry();
  ASSERT_TRUE(layer && layer->IsOfGType(DimSysGTypePlane));
  Dir normal;
  ASSERT_TRUE(layer->GetNormal(normal, true));
  EXPECT_TRUE(normal.IsParallel(Dir::ZAxis()));
  GeometryBase* endNode = nullptr;
  ASSERT_TRUE(plate->GetThicknessFaceGeometry(end, endNode));
  EXPECT_TRUE(solver.AlreadyHasBond(endNode, layer, DimSysDTypePerpendicular));
  GeometryBase* copy = nullptr;
  // The end has a geometry, as shown above, but no copy, so asking for the pair fails.
  EXPECT_FALSE(plate->GetThicknessFaceAndCopyGeometries(end, endNode, copy));
}

TEST_F(Plate1Test, AFixedPlateHoldsItsLayersRigidAndFixesThreePlanesThroughOnePoint) {
  ConfigureFoundData data = FoundData(/*viaLayerFace=*/true, /*fixed=*/true);
  ASSERT_TRUE(plate->BuildWithFoundData(session, &data));
  ASSERT_TRUE(plate->GetRigidGroup());
  // The two points share x and y and differ in z, 0 and 2, which gives the two layers of the foot.
  EXPECT_THAT(GroupEntities(plate->GetRigidGroup()),
              UnorderedElementsAre(FaceAt(body, {20, 10, 0}), FaceAt(body, {20, 10, 2})));
  GeometryBase* layer = plate->GetPlateDirectionGeometry();
  ASSERT_TRUE(layer);
  const std::vector<GeometryBase*>& made = plate->TestGetConstructionGeoms();
  ASSERT_THAT(made, SizeIs(3));
  EXPECT_EQ(made[0], layer);
  // The first plane is the layer itself. Being perpendicular in pairs, the three planes meet in a
  // single point, and fixing them leaves the plate no freedom to shift or turn. They must also
  // share the plate's set.
  for (GeometryBase* node : made) {
    EXPECT_TRUE(node->IsFixed());
    EXPECT_EQ(node->GetSet(), plate->GetSet());
  }
  EXPECT_TRUE(made[1]->IsPerpendicular(layer));
  EXPECT_TRUE(made[2]->IsPerpendicular(layer));
  EXPECT_TRUE(made[1]->IsPerpendicular(made[2]));
  // Without found data nothing is built.
  EXPECT_FALSE(plate->BuildWithFoundData(session, nullptr));
  EXPECT_FALSE(plate->Build(session));
}

}  // namespace
}  // namespace ZELMOUNIT017
