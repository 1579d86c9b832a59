// A rigid lump of faces cut out and pasted back round a change, when the update may cut: the lump
// carries with it the faces that a symmetric relation, or a symmetry that the find knows, mirrors
// in a fixed plane, each pasted back by the mirror image of the lump's motion, and its blends,
// which are made again where it lands.

#include <numbers>
#include <set>
#include <span>
#include <stdexcept>
#include <vector>

#include "corvane/entity.h"
#include "corvane/geometry.h"
#include "corvane/session.h"
#include "gyx/features.h"
#include "scenarios/scenario_test.h"
#include "support/shaping.h"

namespace ZELMO {
namespace {

using std::numbers::pi;

// The block of 10 x 6 x 4 with two bosses of radius 1 and height 1 at (3, 3) and (7, 3), mirror
// images in the plane x = 5, which the body lists and a fixed relation holds.
class MirroredBossesTest : public ScenarioTest,
                           public testing::WithParamInterface<ConfigureAlgorithm> {
 protected:
  const int body = AddBoss(AddBoss(MakeBlock(10, 6, 4), {3, 3, 4}, 1, 1), {7, 3, 4}, 1, 1);
  const int leftSide = FaceAt(body, {2, 3, 4.5});
  const int leftRoof = FaceAt(body, {3, 3, 5});
  const int rightSide = FaceAt(body, {8, 3, 4.5});
  const int rightRoof = FaceAt(body, {7, 3, 5});

  int MiddlePlane() {
    SLB_PLANE_sf_s form;
    form.basis.location = {5, 3, 2};
    form.basis.axis = {1, 0, 0};
    form.basis.ref_direction = {0, 1, 0};
    SLB_tag plane = SLB_null_tag;
    if (SLB_PLANE_create(form, &plane) != SLB_ERROR_none_c ||
        SLB_PART_add_geoms(body, std::span(&plane, 1)) != SLB_ERROR_none_c) {
      throw std::runtime_error("no plane");
    }
    return Ref(plane);
  }

  // Drags the left roof 0.5 outward, along -x, and ends: the sets of faces that were cut out.
  std::set<std::set<int>> DragLeftBossOut(int leftRoofReference) {
    Ok(api.AddSelectedReference(leftRoofReference));
    Ok(api.OperationSetDragLinear({3, 3, 5}, {1, 0, 0}, {3, 3, 5}));
    EXPECT_TRUE(Ok(api.OperationConfigure()));
    Ok(api.OperationStart());
    Ok(api.OperationStepDragLinear({2.5, 3, 5}));
    ExpectUpdated(api.OperationUpdate());
    const UpdateInformation information = Ok(api.OperationGetUpdateInformation());
    std::set<std::set<int>> cut;
    for (const LumpUpdateInformation& lump : information.GetLumpUpdateInformationArray()) {
      const std::vector<int> faces = lump.GetOriginalFaces().AsVector();
      cut.insert({faces.begin(), faces.end()});
    }
    Ok(api.OperationEnd());
    return cut;
  }

  // The left boss 0.5 further left and the right one 0.5 further right, each whole.
  void ExpectBossesMovedApart(const int (&left)[2], const int (&right)[2]) {
    EXPECT_TRUE(IsValidSolid(body, 240 + 2 * pi));
    EXPECT_EQ(Ok(api.ReferenceGetEntity(left[0])), FaceAt(body, {1.5, 3, 4.5}));
    EXPECT_EQ(Ok(api.ReferenceGetEntity(left[1])), FaceAt(body, {2.5, 3, 5}));
    EXPECT_EQ(Ok(api.ReferenceGetEntity(right[0])), FaceAt(body, {8.5, 3, 4.5}));
    EXPECT_EQ(Ok(api.ReferenceGetEntity(right[1])), FaceAt(body, {7.5, 3, 5}));
  }
};

// The left boss, held rigid, is dragged 0.5 outward: it is cut out and pasted back 0.5 to the left,
// and the right boss, mirrored in the fixed plane, is cut and pasted back 0.5 to the right.
TEST_P(MirroredBossesTest, TheMirrorImageOfADraggedRigidBossIsPastedBackMirrored) {
  Ok(api.SetConfigureAlgorithm(GetParam()));
  Ok(api.SetUpdateMethod(UpdateMethodAutomatic));
  const int plane = MiddlePlane();
  Ok(api.CreateRelation(RelationTypeFixed, {plane}));
  const int left[] = {Ref(leftSide), Ref(leftRoof)};
  const int right[] = {Ref(rightSide), Ref(rightRoof)};
  Ok(api.CreateRelation(RelationTypeRigid, {left[0], left[1]}));
  Ok(api.CreateRelation(RelationTypeSymmetric, {left[0], right[0], plane}));
  Ok(api.CreateRelation(RelationTypeSymmetric, {left[1], right[1], plane}));
  // The transforms that the lumps are pasted back with are the update's own, and go with it.
  const auto liveTransforms = [] {
    SLB_tag highest = SLB_null_tag;
    MustSucceed(SLB_SESSION_ask_tag_highest(&highest));
    int count = 0;
    for (SLB_tag tag = 1; tag <= highest; ++tag) {
      SLB_class kind = SLB_CLASS_null;
      if (SLB_ENTITY_ask_class(tag, &kind) == SLB_ERROR_none_c && kind == SLB_CLASS_transf) ++count;
    }
    return count;
  };
  const int before = liveTransforms();
  EXPECT_EQ(DragLeftBossOut(left[1]),
            (std::set<std::set<int>>{{leftSide, leftRoof}, {rightSide, rightRoof}}));
  ExpectBossesMovedApart(left, right);
  Ok(api.OperationClear());
  EXPECT_EQ(liveTransforms(), before);
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithms, MirroredBossesTest,
                         testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2));

// Without symmetric relations, the first algorithm's find relates the bosses' sides about the
// fixed plane, which is given to the find as a symmetry plane; the roofs' symmetry only the
// geometric find knows. The right roof still goes with the right side: both are cut out whole and
// pasted back by the mirrored motion.
class FoundMirroredBossesTest : public MirroredBossesTest {
 protected:
  // The left boss held rigid, the plane fixed and given to the find, and symmetry found between
  // cylinders and between planes.
  void SetUpFind() {
    Ok(api.SetConfigureAlgorithm(GetParam()));
    Ok(api.SetUpdateMethod(UpdateMethodAutomatic));
    const int plane = MiddlePlane();
    Ok(api.CreateRelation(RelationTypeFixed, {plane}));
    Ok(api.SetFindSymmetryPlanes(Array<int>{plane}));
    GeometricFindData levels;
    Ok(api.GetGeometricFindData(levels));
    for (const auto geometry :
         {GeometricFindGeometryTypeCylinder, GeometricFindGeometryTypePlane}) {
      levels.SetFindLevel(GeometricFindRelationshipTypeSymmetric, geometry, GeometricFindLevelAll);
    }
    Ok(api.SetGeometricFindData(levels));
    Ok(api.SetFindRelationGeometryOption(FindRelationTypeSymmetric, FindGeometryTypeCylinderFull,
                                         FindGeometryTypeCylinderFull, 1));
    Ok(api.CreateRelation(RelationTypeRigid, {left[0], left[1]}));
  }

  void ExpectMirrorImagePastedBackWhole() {
    EXPECT_EQ(DragLeftBossOut(left[1]),
              (std::set<std::set<int>>{{leftSide, leftRoof}, {rightSide, rightRoof}}));
    ExpectBossesMovedApart(left, right);
  }

  const int left[2] = {Ref(leftSide), Ref(leftRoof)};
  const int right[2] = {Ref(rightSide), Ref(rightRoof)};
};

TEST_P(FoundMirroredBossesTest, AMirrorImageFoundGeometricallyIsPastedBackWhole) {
  SetUpFind();
  ExpectMirrorImagePastedBackWhole();
}

INSTANTIATE_TEST_SUITE_P(FirstAlgorithm, FoundMirroredBossesTest,
                         testing::Values(ConfigureAlgorithm1));

// The class-based find relates the sides and the roofs by symmetric relations between their
// classes; under either algorithm these carry the right boss along.
class ClassFoundMirroredBossesTest : public FoundMirroredBossesTest {};

TEST_P(ClassFoundMirroredBossesTest, AMirrorImageFoundByClassesIsPastedBackWhole) {
  SetUpFind();
  Ok(api.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased));
  ExpectMirrorImagePastedBackWhole();
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithms, ClassFoundMirroredBossesTest,
                         testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2));

// A point of each of the pad's four sides, then of its roof.
constexpr SLB_vector_s kPad[] = {{4, 3, 4.9}, {6, 3, 4.9}, {5, 2, 4.9}, {5, 4, 4.9}, {5, 3, 5.5}};

// A pad of 2 x 2 with upright corners blended at 0.5 stands on the block's top, and its foot is
// blended at 0.3, so that the foot runs round the corners' blends. Held rigid, the pad is cut out
// with all its blends and pasted back; where it no longer sits on the top, the foot is made anew.
class RoundedPadTest : public ScenarioTest, public testing::WithParamInterface<ConfigureAlgorithm> {
 protected:
  RoundedPadTest() {
    Ok(api.SetConfigureAlgorithm(GetParam()));
    Ok(api.SetUpdateMethod(UpdateMethodAutomatic));
    std::vector<int> pad;
    for (const SLB_vector_s& point : kPad) pad.push_back(Ref(FaceAt(body, point)));
    Ok(api.CreateRelation(RelationTypeRigid, pad));
    Ok(api.AddSelectedReference(pad.back()));
    Ok(api.OperationSetDragLinear({5, 3, 5.5}, {0, 0, 1}, {5, 3, 5.5}));
    // Every blend has a reference: the check after a paste knows the pasted faces by them.
    for (const SLB_vector_s& point : BlendPoints()) {
      blends.push_back(FaceAt(body, point));
      onBlends.push_back(Ref(blends.back()));
    }
  }

  // The foot's four along the sides and four round the corners, then the corners' own four.
  static std::vector<SLB_vector_s> BlendPoints() {
    constexpr double k = std::numbers::sqrt2 / 2, z = 4.3 - 0.3 * k;
    std::vector<SLB_vector_s> points = {
        {5, 1.7 + 0.3 * k, z}, {5, 4.3 - 0.3 * k, z}, {3.7 + 0.3 * k, 3, z}, {6.3 - 0.3 * k, 3, z}};
    for (const auto& [out, height] : {std::pair{(0.8 - 0.3 * k) * k, z}, {0.5 * k, 4.9}}) {
      for (const double x : {-1, 1}) {
        for (const double y : {-1, 1}) {
          points.push_back({5 + (0.5 + out) * x, 3 + (0.5 + out) * y, height});
        }
      }
    }
    return points;
  }

  // The references that the last tracked call reports as naming another entity.
  std::set<int> ModifiedReferences() {
    Array<int> records;
    std::set<int> references;
    for (int i = 0, count = Ok(api.TrackingGetZELMOData(&records)); i < count; ++i) {
      if (Ok(api.TrackingDataGetType(records[i])) != TrackingDataTypeModified) continue;
      Array<int> tags;
      Ok(api.TrackingDataGetOldTags(records[i], &tags));
      references.insert(tags.begin(), tags.end());
    }
    return references;
  }

  std::vector<AppliedUpdateMethodResult> PasteResults() {
    const UpdateInformation information = Ok(api.OperationGetUpdateInformation());
    const auto& lumps = information.GetLumpUpdateInformationArray();
    if (lumps.GetSize() != 1) return {};
    const std::vector<AppliedUpdateMethod> methods =
        lumps[0].GetAppliedUpdateMethodArray().AsVector();
    const std::vector<AppliedUpdateMethodResult> results =
        lumps[0].GetAppliedUpdateMethodResultArray().AsVector();
    std::vector<AppliedUpdateMethodResult> pastes;
    for (size_t i = 0; i < methods.size() && i < results.size(); ++i) {
      if (methods[i] == AppliedUpdateMethodPaste) pastes.push_back(results[i]);
    }
    return pastes;
  }

  const int body =
      BlendEdgesAt(BlendEdgesAt(AddPad(MakeBlock(10, 6, 4), {4, 2, 4}, {6, 4, 5.5}),
                                {{4, 2, 4.75}, {6, 2, 4.75}, {6, 4, 4.75}, {4, 4, 4.75}}, 0.5),
                   {{5, 2, 4}}, 0.3);
  const double volume = BodyVolume(body);
  std::vector<int> blends, onBlends;
};

// Raised by 0.5, the pad is pasted back above the top and reaches down to it, and the foot is
// blended again where it was. Each reference on a blend names the new blend there, and says so.
TEST_P(RoundedPadTest, TheFootIsMadeAgainAndEachReferenceOnABlendFollows) {
  ASSERT_EQ(std::set<int>(blends.begin(), blends.end()).size(), 12);
  Ok(api.OperationConfigure());
  Ok(api.OperationStart());
  Ok(api.OperationStepDragLinear({5, 3, 6}));
  ExpectUpdated(api.OperationUpdate());
  const std::set<int> modified = ModifiedReferences();
  EXPECT_THAT(PasteResults(), testing::ElementsAre(AppliedUpdateMethodResultSucceeded));
  Ok(api.OperationEnd());

  EXPECT_TRUE(IsValidSolid(body, volume + 0.5 * (3 + pi / 4)));
  std::vector<SLB_vector_s> points = BlendPoints();
  // The corners' blends went up with the pad.
  for (size_t i = 8; i < points.size(); ++i) points[i].z += 0.5;
  for (size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(i);
    const int now = FaceAt(body, points[i]);
    EXPECT_NE(now, blends[i]);
    EXPECT_EQ(Ok(api.ReferenceGetEntity(onBlends[i])), now);
    EXPECT_TRUE(modified.contains(onBlends[i]));
  }
}

// Sunk below the top, the pad cannot be pasted back, nor moved without cutting: the update fails
// and every reference on a blend names the face it named before.
TEST_P(RoundedPadTest, APadThatCannotBePastedBackLeavesEachReferenceAsItWas) {
  Ok(api.OperationConfigure());
  Ok(api.OperationStart());
  Ok(api.OperationStepDragLinear({5, 3, 3.5}));
  EXPECT_EQ(Ok(api.OperationUpdate()), UpdateStatusUpdateFailed);
  EXPECT_THAT(PasteResults(), testing::ElementsAre(AppliedUpdateMethodResultFailed));
  Ok(api.OperationEnd());

  EXPECT_TRUE(IsValidSolid(body, volume));
  const std::vector<SLB_vector_s> points = BlendPoints();
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(FaceAt(body, points[i]), blends[i]) << i;
    EXPECT_EQ(Ok(api.ReferenceGetEntity(onBlends[i])), blends[i]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithms, RoundedPadTest,
                         testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2));

// The same pad with its upright corners blended, made a rigid feature of the toolkit standing on
// the block's top, of which the application references only the roof. Slid along x by 1, the pad
// is cut out and pasted back: the faces the paste made count as pasted though nothing referenced
// them, so the corners' blends are not taken for blends that reach out of the lump, and the paste
// stands without a plain face change after it.
class RigidFeaturePadTest : public ScenarioTest,
                            public testing::WithParamInterface<ConfigureAlgorithm> {};

TEST_P(RigidFeaturePadTest, ARigidFeatureWithUnreferencedFacesIsPastedBackWhole) {
  const int body = BlendEdgesAt(AddPad(MakeBlock(10, 6, 4), {4, 2, 4}, {6, 4, 5.5}),
                                {{4, 2, 4.75}, {6, 2, 4.75}, {6, 4, 4.75}, {4, 4, 4.75}}, 0.5);
  const double volume = BodyVolume(body);
  std::vector<int> members;
  for (const SLB_vector_s& point : kPad) members.push_back(FaceAt(body, point));
  const std::vector<int> labels = {1, 2, 3, 4, 5};
  GYX_TOPOL_make_feat_o_s options;
  options.unders = {FaceAt(body, {1, 1, 4})};
  options.under_labels = {1};
  options.type = GYX_feat_rigid_c;
  int feature = 0;
  ASSERT_EQ(GYX_TOPOL_make_feat(members, labels, 5, 7, options, &feature), GYX_ERROR_none_c);

  Ok(api.SetConfigureAlgorithm(GetParam()));
  Ok(api.SetUpdateMethod(UpdateMethodAutomatic));
  Ok(api.SetReplaceToolBodyCallback(
      [](int, int, int, int, int, int) { return FeatureProcedureCallbackStatusOk; }));
  const int roof = Ref(members.back());
  Ok(api.AddSelectedReference(roof));
  Ok(api.OperationSetDragLinear({5, 3, 5.5}, {1, 0, 0}, {5, 3, 5.5}));
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  Ok(api.OperationStart());
  Ok(api.OperationStepDragLinear({6, 3, 5.5}));
  ExpectUpdated(api.OperationUpdate());
  const UpdateInformation information = Ok(api.OperationGetUpdateInformation());
  Ok(api.OperationEnd());

  EXPECT_TRUE(IsValidSolid(body, volume));
  EXPECT_EQ(FaceAt(body, {6, 3, 5.5}), Ok(api.ReferenceGetEntity(roof)));
  EXPECT_NE(FaceAt(body, {4.5, 3, 4}), 0);  // the top is whole where the pad stood
  const Array<LumpUpdateInformation>& lumps = information.GetLumpUpdateInformationArray();
  ASSERT_EQ(lumps.GetSize(), 1);
  EXPECT_THAT(lumps[0].GetAppliedUpdateMethodArray().AsVector(),
              testing::ElementsAre(AppliedUpdateMethodCut, AppliedUpdateMethodPaste));
  EXPECT_THAT(
      lumps[0].GetAppliedUpdateMethodResultArray().AsVector(),
      testing::ElementsAre(AppliedUpdateMethodResultSucceeded, AppliedUpdateMethodResultSucceeded));
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithms, RigidFeaturePadTest,
                         testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2));

}  // namespace
}  // namespace ZELMO
