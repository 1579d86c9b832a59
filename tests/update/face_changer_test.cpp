#include "update/face_changer.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>

#include "cache/chamfer_data_unit.h"
#include "cache/offset_data_units.h"
#include "configure/framework/coincident_control_data.h"
#include "configure/framework/configure_connection.h"
#include "configure/framework/offset_data.h"
#include "finding/geometry_data.h"
#include "kernel/zelmo_body.h"
#include "model/parts/three_d_sketch.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "options/create_offset.h"
#include "options/replace_options.h"
#include "options/taper_options.h"
#include "solver/operations/operations_manager.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "toolkit/blends.h"
#include "update/cut_and_paster.h"
#include "update/face_change_operation.h"
#include "update/geometry_change.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"
#include "zelmo/update_records.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

GeometryChangeForUpdate Translation(double x, double y, double z) {
  GeometryChangeForUpdate change;
  TransformMatrix matrix = kIdentityMatrix;
  matrix[3] = x;
  matrix[7] = y;
  matrix[11] = z;
  change.SetTransform(matrix);
  change.SetChange(kChangeTransform);
  return change;
}

GeometryChangeForUpdate RadiusChange(double delta) {
  GeometryChangeForUpdate change;
  change.SetRadius(delta);
  change.SetChange(kChangeRadius);
  return change;
}

class FaceChangerTest : public SessionTest {
 protected:
  FaceChangerTest() { session->CreateUpdateManager(); }

  // A face changer of the update's kind, for the bodies.
  std::unique_ptr<FaceChanger> ChangerFor(std::set<ZELMOBody> bodies) {
    return std::make_unique<FaceChanger>(session, bodies, connections, noControls,
                                         FaceChanger::Settings{});
  }

  // The toolkit change types of the packet, face by face.
  static std::vector<int> TypesOf(const FaceChanger& changer) {
    std::vector<int> types;
    const FaceChanger::OperationPacket& packet = changer.TestGetOperationPacket();
    for (size_t i = 0; i < packet.faces.size(); ++i) {
      types.push_back(packet.RecordAt(static_cast<int>(i))->GetChangeType());
    }
    return types;
  }

  UpdateManager* Update() const { return session->GetUpdateManager(); }

  ConfigureConnectionArray connections;
  const LaminarEdgeControlDataUnitArray noControls;
};

TEST_F(FaceChangerTest, ATranslatedTopBecomesOneTransformByItsMatrix) {
  FaceChanger::GeometryChanges changes = {{top, Translation(0, 0, 2)}};
  const auto changer = ChangerFor({block});
  ASSERT_TRUE(changer->Setup(changes, nullptr, Update()));

  EXPECT_THAT(changer->TestGetOperationPacket().faces, ElementsAre(top));
  EXPECT_THAT(TypesOf(*changer), ElementsAre(GYX_change_transform_c));
  EXPECT_EQ(changer->TestGetOperationPacket().RecordAt(0)->GetFaceChangeType(),
            GYXFaceChangeTypeTransform);

  // The kernel transform is the change's translation.
  const auto* transform =
      changer->TestGetOperationPacket().RecordAt(0)->GetChange().As<GYX_FACE_change_transf_s>();
  TransformMatrix matrix;
  ASSERT_TRUE(utils.TransfGetMatrix(transform->data.transform, matrix));
  EXPECT_DOUBLE_EQ(matrix[11], 2);
  EXPECT_EQ(transform->options.step, GYX_transf_step_no_c);
}

TEST_F(FaceChangerTest, TheDraggedFaceIsBuiltOnceAsTheOperationsOwn) {
  Select(top);
  OperationsManager operations;
  operations.CreateSolverDragLinear(session, Vec(5, 3, 4), Vec(0, 0, 1), Vec(5, 3, 4));
  FaceChanger::GeometryChanges changes = {{top, Translation(0, 0, 1)}};
  const auto changer = ChangerFor({block});
  ASSERT_TRUE(changer->Setup(changes, &operations, Update()));

  EXPECT_THAT(changer->TestGetOperationPacket().faces, ElementsAre(top));
  const GYXFaceChangeOperationData* record = changer->TestGetOperationPacket().RecordAt(0);
  EXPECT_TRUE(record->GetIsFromZELMOOperation());
  EXPECT_EQ(record->GetFaceChangeType(), GYXFaceChangeTypeOperationCeiling);
}

TEST_F(FaceChangerTest, AnEmptyPacketAppliesNothing) {
  const auto changer = ChangerFor({block});
  FaceChanger::GeometryChanges none;
  ASSERT_TRUE(changer->Setup(none, nullptr, Update()));
  EXPECT_EQ(changer->ApplyOperations(), GYX_ERROR_none_c);
  EXPECT_TRUE(IsValidSolid(block.GetTag(), 240));
}

TEST_F(FaceChangerTest, APlaneCannotChangeItsRadius) {
  FaceChanger::GeometryChanges changes = {{top, RadiusChange(1)}};
  const auto changer = ChangerFor({block});
  EXPECT_FALSE(changer->Setup(changes, nullptr, Update()));
  EXPECT_THAT(changer->TestGetOperationPacket().faces, IsEmpty());
}

// A change may ask that the faces it replaces be merged with each other, as a bend whose faces are
// remade in place does; that holds for a plane, and for a surface built from the change.
TEST_F(FaceChangerTest, AReplacementMergesTheReplacedFacesWhenItsChangeAsks) {
  const auto mergeOf = [&](Tag face, GeometryChangeForUpdate change, bool alternative) {
    change.SetAlternativeReplaceOption(alternative);
    FaceChanger::GeometryChanges changes = {{face, change}};
    const auto changer = ChangerFor({block});
    EXPECT_TRUE(changer->Setup(changes, nullptr, Update()));
    const auto* replace = changer->TestGetOperationPacket()
                              .RecordAt(0)
                              ->GetChange()
                              .As<GYX_FACE_change_replace_s>();
    return replace ? replace->options.merge : GYX_replace_merge_out_c;
  };
  GeometryChangeForUpdate raised = Translation(0, 0, 1);
  raised.SetReplacementType(ReplacementTypePlane);
  raised.SetNewPos(Vec(5, 3, 5));
  raised.SetNewDir(Dir(0, 0, 1));
  EXPECT_EQ(mergeOf(top, raised, false), GYX_replace_merge_no_c);
  EXPECT_EQ(mergeOf(top, raised, true), GYX_replace_merge_in_c);

  const ZELMOBody drilled(MakeBlockWith(10, 6, 4, {RoundInset(3, 3, 1)}));
  const Tag hole = FaceAt(drilled.GetTag(), {4, 3, 2});
  FaceChanger::GeometryChanges widened = {{hole, RadiusChange(0.5)}};
  widened.at(hole).SetAlternativeReplaceOption(true);
  const auto changer = ChangerFor({drilled});
  ASSERT_TRUE(changer->Setup(widened, nullptr, Update()));
  EXPECT_EQ(changer->TestGetOperationPacket()
                .RecordAt(0)
                ->GetChange()
                .As<GYX_FACE_change_replace_s>()
                ->options.merge,
            GYX_replace_merge_in_c);
}

// The near and far sides of a rectangular sketch are mirror images about the plane y = 3 of
// another block. A change of the near side, dragged, is carried to the far side mirrored, but
// only while the plane is known to stay where it is.
TEST_F(FaceChangerTest, ASketchEdgeCarriesItsChangeToItsMirrorImageAboutAFixedPlane) {
  const ZELMOBody wire(MakeRectangleWire(10, 6));
  ASSERT_NE(ThreeDSketch::Create(session, {wire}), nullptr);
  const Tag near = EdgeAt(wire.GetTag(), {5, 0, 0});
  const Tag far = EdgeAt(wire.GetTag(), {5, 6, 0});
  const Tag plane = FaceAt(MakeBlock(10, 3, 4), {5, 3, 2});
  // Made as it stands: the plane serves no part of the sketch's.
  Relation::TestCreateInvalid(Relation::Damage::kNone, session, RelationTypeSymmetric, 0, Ref(near),
                              Ref(far), Ref(plane))
      ->NotifyAdded();
  Select(near);
  session->GetOperationsManager()->CreateSolverDragLinear(session, Vec(5, 0, 0), Vec(0, -1, 0),
                                                          Vec(5, 0, 0));

  // The far side's move along y, when it was given one.
  const auto carried = [&](const FaceChanger::GeometryChanges* wireChanges) {
    FaceChanger::GeometryChanges changes = {{near, Translation(0, -1, 0)}};
    ChangerFor({wire})->PropagateWireframeChanges(changes, Update(), wireChanges);
    const auto found = changes.find(far);
    return found == changes.end() ? std::optional<double>() : found->second.GetTransform()[7];
  };
  const FaceChanger::GeometryChanges unmoved;
  EXPECT_EQ(carried(&unmoved), 1.0);
  EXPECT_EQ(carried(nullptr), std::nullopt);
  const FaceChanger::GeometryChanges planeMoved = {{plane, Translation(0, 1, 0)}};
  EXPECT_EQ(carried(&planeMoved), std::nullopt);
}

// The toolkit rebuilds a chamfer only while its face is labelled as one. A chamfer found from the
// geometry alone carries a label of its own making, which must be on for as long as the change.
TEST_F(FaceChangerTest, AChamferOperationKeepsTheChamfersLabelOnForTheChangersLife) {
  const ZELMOBody chamfered{ChamferEdgesAt(MakeBlock(10, 6, 4), {{10, 3, 4}}, 1)};
  ChamferDataUnit chamfer;
  chamfer.SetChamferEntity(FaceAt(chamfered.GetTag(), {9.5, 3, 3.5}));
  chamfer.SetUnderPair(FaceAt(chamfered.GetTag(), {5, 3, 4}),
                       FaceAt(chamfered.GetTag(), {10, 3, 2}));
  chamfer.SetOrientation(ChamferOrientationTypeBehind);
  chamfer.SetChamferType(ChamferTypeEdgeOffset);
  chamfer.SetParamPair(1, 1);
  const auto labelled = [&] {
    return ToolkitFaceIdentifyChamfers(session->GetVersion(), chamfer.GetChamferEntity());
  };
  {
    const auto changer = ChangerFor({chamfered});
    GYXFaceChangeOperationData::CreateDependentChamferOperation(*changer, false, &chamfer);
    EXPECT_FALSE(labelled()) << "a chamfer without a label of its own gets none";
    chamfer.CreateTemporaryChamferLabelData(session);
    ASSERT_FALSE(labelled());
    GYXFaceChangeOperationData::CreateDependentChamferOperation(*changer, false, &chamfer);
    EXPECT_TRUE(labelled());
    GYXFaceChangeOperationData::CreateChamferEditOperation(*changer, true, &chamfer);
    EXPECT_TRUE(labelled());
  }
  EXPECT_FALSE(labelled());
}

// Copies of a patch are made for faces that change alike. The body's face of each pair goes over
// to its alternate when the application names exactly one; the tool's face never does.
TEST_F(FaceChangerTest, ACopiedPatchSwapsTheBodysFacesForTheirSingleAlternates) {
  ZELMO::StaticData::Settings().getAlternateEntities = [](int entity, int, ZELMO::Array<int>& out) {
    if (entity == 11) out = ZELMO::Array<int>{111};
    if (entity == 12) out = ZELMO::Array<int>{121, 122};
    if (entity == 21) out = ZELMO::Array<int>{211};
  };
  const auto changer = ChangerFor({block});
  GYXFaceChangeOperationData* patch = GYXFaceChangeOperationData::Create(*changer);
  patch->SetFaceChangeType(GYXFaceChangeTypePatch);
  GYX_FACE_change_patch_s change{.data = {.tool = 5}};
  change.options.mapping = GYX_patch_mapping_yes_c;
  change.options.pairs = {{11, 21}, {12, 22}, {13, 23}};
  change.options.kept_faces = {11};
  patch->GetChange().kind = change;

  const GYXFaceChangeOperationData copy(*patch);
  const GYXFaceChangeOperationData* duplicate =
      GYXFaceChangeOperationData::DuplicateOperation(*changer, patch);
  const std::vector<std::pair<SLB_tag, SLB_tag>> swapped = {{111, 21}, {12, 22}, {13, 23}};
  for (const GYXFaceChangeOperationData* record : {&copy, duplicate}) {
    const auto* options = &record->GetChange().As<GYX_FACE_change_patch_s>()->options;
    EXPECT_EQ(options->pairs, swapped);
    EXPECT_EQ(options->mapping, GYX_patch_mapping_yes_c);
    EXPECT_THAT(options->kept_faces, ElementsAre(11));
    EXPECT_EQ(record->GetChange().As<GYX_FACE_change_patch_s>()->data.tool, 5);
  }
  EXPECT_EQ(patch->GetChange().As<GYX_FACE_change_patch_s>()->options.pairs[0].first, 11);

  GYX_FACE_change_patch_o_s empty;
  CopyPatchOptions(empty, GYX_FACE_change_patch_o_s{});
  EXPECT_THAT(empty.pairs, IsEmpty());
}

// Sent to the application's alternate entities, a patch carries its pairs as the record's own copy
// does: a face with exactly one alternate takes it, any other face stays as it was.
TEST_F(FaceChangerTest, APatchSentToTheAlternatesSwapsOnlyFacesWithOneAlternate) {
  static Tag patched = kNullTag;
  patched = top;
  ZELMO::StaticSettings& settings = ZELMO::StaticData::Settings();
  settings.getAlternateEntities = [](int entity, int, ZELMO::Array<int>& out) {
    if (entity == patched) out = ZELMO::Array<int>{111};
    if (entity == 12) out = ZELMO::Array<int>{121, 122};
  };
  settings.getAlternateBody = [](int body, int& alternate) { alternate = body; };
  session->SetPreviewMode(PreviewModeAlways);
  const auto changer = ChangerFor({block});
  GYXFaceChangeOperationData* patch = changer->CreateRecord();
  patch->SetFaceChangeType(GYXFaceChangeTypePatch);
  GYX_FACE_change_patch_s change{.data = {.tool = 5}};
  change.options.pairs = {{top, 21}, {12, 22}, {13, 23}};
  patch->GetChange().kind = change;
  changer->AddOperation(top, patch);

  CutAndPaster lumps(session);
  ASSERT_EQ(changer->ApplyOperations(nullptr, nullptr, nullptr, nullptr, &lumps), 0);
  const GYXFaceChangeOperationData& sent = *changer->GetAllRecords().back();
  ASSERT_NE(&sent, patch);
  const std::vector<std::pair<SLB_tag, SLB_tag>> pairs = {{111, 21}, {12, 22}, {13, 23}};
  EXPECT_EQ(sent.GetChange().As<GYX_FACE_change_patch_s>()->options.pairs, pairs);
}

// A patch's face map is taken into its record as the record's own copy takes it: the face is
// swapped for its alternate when the application gives it exactly one.
TEST_F(FaceChangerTest, APatchRecordTakesItsFaceMapAsACopyWould) {
  static Tag mapped = kNullTag;
  mapped = top;
  ZELMO::StaticData::Settings().getAlternateEntities = [](int entity, int,
                                                         ZELMO::Array<int>& out) {
    if (entity == mapped) out = ZELMO::Array<int>{111};
  };
  const auto changer = ChangerFor({block});
  const std::map<Tag, Tag> faceMap = {{top, 21}};
  changer->SetupPatchFaces({top}, {5}, {}, &faceMap);
  ASSERT_THAT(TypesOf(*changer), ElementsAre(GYX_change_patch_c));
  const auto* patch =
      changer->TestGetOperationPacket().RecordAt(0)->GetChange().As<GYX_FACE_change_patch_s>();
  EXPECT_EQ(patch->options.mapping, GYX_patch_mapping_yes_c);
  EXPECT_EQ(patch->options.pairs, (std::vector<std::pair<SLB_tag, SLB_tag>>{{111, 21}}));
  EXPECT_EQ(patch->data.tool, 5);
}

// A copy of a transform's record may be deleted apart from its source, so it has a kernel transform
// of its own; a duplicate made for a face that moves alike shares the source's. Only a copy keeps
// the mark of the API's own operation, which once set is never cleared.
TEST_F(FaceChangerTest, ACopiedTransformHasItsOwnKernelTransformAndADuplicateSharesIt) {
  const auto changer = ChangerFor({block});
  GYXFaceChangeOperationData* scale = GYXFaceChangeOperationData::Create(*changer);
  ASSERT_TRUE(
      GYXFaceChangeOperationData::GenerateDragScaleValueOperation(*scale, 2.0, Vec(5, 3, 2)));
  scale->SetIsFromZELMOOperation(true);
  scale->SetIsFromZELMOOperation(false);
  EXPECT_TRUE(scale->GetIsFromZELMOOperation());

  const GYXFaceChangeOperationData copy(*scale);
  const GYXFaceChangeOperationData* duplicate =
      GYXFaceChangeOperationData::DuplicateOperation(*changer, scale);
  const auto transformOf = [](const GYXFaceChangeOperationData& record) {
    return record.GetChange().As<GYX_FACE_change_transf_s>()->data.transform;
  };
  EXPECT_EQ(transformOf(*duplicate), transformOf(*scale));
  EXPECT_NE(transformOf(copy), transformOf(*scale));
  TransformMatrix copied = kIdentityMatrix;
  TransformMatrix source = kIdentityMatrix;
  ASSERT_TRUE(utils.TransfGetMatrix(transformOf(copy), copied));
  ASSERT_TRUE(utils.TransfGetMatrix(transformOf(*scale), source));
  EXPECT_EQ(copied, source);
  // Scaled by 2 about (5, 3, 2), in the kernel's homogeneous form: the origin goes to (-5, -3, -2).
  EXPECT_DOUBLE_EQ(source[0] / source[15], 2.0);
  EXPECT_DOUBLE_EQ(source[3] / source[15], -5.0);
  EXPECT_EQ(scale->GetFaceChangeType(), GYXFaceChangeTypeDragScale);
  EXPECT_TRUE(copy.GetIsFromZELMOOperation());
  EXPECT_FALSE(duplicate->GetIsFromZELMOOperation());
  EXPECT_EQ(GYXFaceChangeOperationData::DuplicateOperation(*changer, nullptr), nullptr);
}

// What each builder lays out for the toolkit, and what it records as the face's change.
TEST_F(FaceChangerTest, TheBuildersLayOutTheirChangesAsTheToolkitTakesThem) {
  const auto changer = ChangerFor({block});
  const auto make = [&] { return GYXFaceChangeOperationData::Create(*changer); };

  // An opposed offset is handed over negated.
  for (const auto& [side, distance] :
       {std::pair{GYX_offset_aligned_c, 0.5}, std::pair{GYX_offset_opposed_c, -0.5}}) {
    GYXFaceChangeOperationData* offset = make();
    GYXFaceChangeOperationData::GenerateDependentOffsetDataOperation(*offset, 0.5, side, bottom,
                                                                     GYXFaceChangeTypeOffset);
    const auto* change = offset->GetChange().As<GYX_FACE_change_offset_s>();
    ASSERT_NE(change, nullptr);
    EXPECT_DOUBLE_EQ(change->data.distance, distance);
    EXPECT_EQ(change->options.reference_face, bottom);
    EXPECT_EQ(change->options.side, side);
    EXPECT_EQ(change->options.step, GYX_offset_step_no_c);
    EXPECT_TRUE(offset->GetEntityChange().offsetChanged);
  }

  // A blend's kind says where its change came from; one that goes away changes by nothing.
  const struct {
    double newRadius;
    bool swept;
    bool fromReblendFace;
    GYXFaceChangeType type;
    double recorded;
  } blends[] = {
      {3.0, false, false, GYXFaceChangeTypeBlend, 1.0},
      {3.0, true, false, GYXFaceChangeTypeProfileBlend, 1.0},
      {3.0, true, true, GYXFaceChangeTypeReblendFace, 1.0},
      {0.0, false, false, GYXFaceChangeTypeBlend, 0.0},
  };
  for (const auto& blend : blends) {
    SCOPED_TRACE(blend.type);
    GYXFaceChangeOperationData* record = make();
    GYXFaceChangeOperationData::GenerateBlendDataOperation(*record, nullptr, 2.0, blend.newRadius,
                                                           blend.swept, blend.fromReblendFace);
    EXPECT_EQ(record->GetFaceChangeType(), blend.type);
    const auto* change = record->GetChange().As<GYX_FACE_change_blend_s>();
    ASSERT_NE(change, nullptr);
    EXPECT_DOUBLE_EQ(change->options.radius, blend.newRadius);
    EXPECT_TRUE(record->GetEntityChange().reblended);
    EXPECT_DOUBLE_EQ(record->GetEntityChange().reblendRadiusChange, blend.recorded);
  }

  // Seen in the mirror z = 1, a lift of 2 is a drop of 2, and the plane z = 4 lies at z = -2.
  TransformMatrix lift = kIdentityMatrix;
  lift[11] = 2.0;
  GYXFaceChangeOperationData* mirroredMove = make();
  ASSERT_TRUE(GYXFaceChangeOperationData::GenerateMirrorSymmetryTransformOperation(
      *mirroredMove, utils.TransfCreateFromMatrix(lift), Vec(0, 0, 1), Dir(0, 0, 1)));
  EXPECT_EQ(mirroredMove->GetFaceChangeType(), GYXFaceChangeTypeTransform);
  TransformMatrix drop = kIdentityMatrix;
  mirroredMove->GetEntityChange().GetTransform(drop);
  EXPECT_NEAR(drop[11], -2.0, 1e-12);
  EXPECT_NEAR(drop[10], 1.0, 1e-12);

  GYXFaceChangeOperationData* mirroredSurface = make();
  ASSERT_TRUE(GYXFaceChangeOperationData::GenerateMirrorSymmetryReplaceOperation(
      *mirroredSurface, utils.PlaneCreate(Vec(0, 0, 4), Dir(0, 0, 1)), false, Vec(0, 0, 1),
      Dir(0, 0, 1)));
  EXPECT_EQ(mirroredSurface->GetFaceChangeType(), GYXFaceChangeTypeReplace);
  const Tag image = mirroredSurface->GetOperationReplaceSurface();
  Vec point;
  Dir normal;
  ASSERT_EQ(utils.GetGeometryData(image, {.position = &point, .direction = &normal}),
            EntityClass::kPlane);
  EXPECT_NEAR(point.z, -2.0, 1e-12);
  EXPECT_FALSE(mirroredSurface->GetChange().As<GYX_FACE_change_replace_s>()->data.sense);
}

// A chamfer whose offset partner depends on it makes the partner's face an offset of the chamfer's
// face, at the distance the partner stands from it along the chamfer's normal, whichever way the
// partner faces. Without a dependent partner there is nothing to follow.
TEST_F(FaceChangerTest, ADependentOffsetChamferMakesItsPartnerAnOffsetOfTheChamferFace) {
  const auto changer = ChangerFor({block});
  // The top of a second block, 3 above this block's top, faces the same way.
  const Tag higher = FaceAt(MakeBlock(10, 6, 7), {5, 3, 7});
  ChamferDataUnit partner;
  partner.SetChamferEntity(bottom);
  const struct {
    Tag other;
    GYX_offset_type side;
    double distance;
  } cases[] = {{bottom, GYX_offset_opposed_c, -4.0}, {higher, GYX_offset_aligned_c, 3.0}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.side);
    ChamferDataUnit chamfer;
    chamfer.SetChamferEntity(top);
    chamfer.SetOffsetChamferConfiguration(
        ChamferDataUnit::OffsetChamferConfigurationType::kDependent, test.other, &partner);
    std::vector<Tag> faces = {side};
    std::vector<GYXFaceChangeOperationData*> records;
    std::map<Tag, std::set<Tag>> moveTogether;
    GYXFaceChangeOperationData::CreateDependentOffsetChamferOperation(*changer, chamfer, faces,
                                                                      records, moveTogether);
    EXPECT_THAT(faces, ElementsAre(side, test.other));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->GetFaceChangeType(), GYXFaceChangeTypeOffset);
    const auto* change = records[0]->GetChange().As<GYX_FACE_change_offset_s>();
    ASSERT_NE(change, nullptr);
    EXPECT_DOUBLE_EQ(change->data.distance, test.distance);
    EXPECT_EQ(change->options.side, test.side);
    EXPECT_EQ(change->options.reference_face, top);
    EXPECT_THAT(moveTogether[top], ElementsAre(test.other));
  }

  // A partner that is no dependent, or one whose record is not held, makes nothing.
  for (const bool held : {true, false}) {
    ChamferDataUnit chamfer;
    chamfer.SetChamferEntity(top);
    chamfer.SetOffsetChamferConfiguration(
        held ? ChamferDataUnit::OffsetChamferConfigurationType::kPartner
             : ChamferDataUnit::OffsetChamferConfigurationType::kDependent,
        bottom, held ? &partner : nullptr);
    std::vector<Tag> faces;
    std::vector<GYXFaceChangeOperationData*> records;
    std::map<Tag, std::set<Tag>> moveTogether;
    GYXFaceChangeOperationData::CreateDependentOffsetChamferOperation(*changer, chamfer, faces,
                                                                      records, moveTogether);
    EXPECT_THAT(faces, IsEmpty());
    EXPECT_THAT(records, IsEmpty());
    EXPECT_THAT(moveTogether, IsEmpty());
  }
}

// A blend of radius 1 about the z axis, and the turn about that axis from where it touches its
// first support to where it touches its second.
TEST(BlendSupportAngleTest, TurnsFromTheFirstContactToTheSecond) {
  using std::numbers::pi;
  const GeometryData blend = GeometryData::CreateCylinder(Vec(), Dir(0, 0, 1), 1.0);
  const GeometryData below = GeometryData::CreatePlane(Vec(0, -1, 0), Dir(0, 1, 0));
  const GeometryData behind = GeometryData::CreatePlane(Vec(-1, 0, 0), Dir(1, 0, 0));
  const GeometryData outside = GeometryData::CreateCylinder(Vec(0, 3, 0), Dir(0, 0, 1), 2.0);
  const GeometryData around = GeometryData::CreateCylinder(Vec(0, 0.5, 0), Dir(0, 0, 1), 1.5);
  const GeometryData far = GeometryData::CreatePlane(Vec(0, -2, 0), Dir(0, 1, 0));
  const GeometryData across = GeometryData::CreatePlane(Vec(0, 0, -1), Dir(0, 0, 1));
  const GeometryData cone = GeometryData::CreateCone(Vec(0, 3, 0), Dir(0, 0, 1), 2.0, 0.1);
  const struct {
    const char* name;
    const GeometryData& first;
    const GeometryData& second;
    bool touches;
    double angle;
  } cases[] = {
      {"plane to plane", below, behind, true, 1.5 * pi},
      {"the other way round", behind, below, true, 0.5 * pi},
      {"plane to a cylinder outside", below, outside, true, pi},
      {"plane to a cylinder around it", below, around, true, pi},
      {"a plane it does not reach", far, behind, false, 0.0},
      {"a plane across its axis", below, across, false, 0.0},
      {"a cone", below, cone, false, 0.0},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    double angle = -1.0;
    ASSERT_EQ(ComputeBlendSupportAngle(blend, test.first, test.second, angle), test.touches);
    if (test.touches) {
      EXPECT_NEAR(angle, test.angle, 1e-12);
    }
  }
}

class DrilledChangerTest : public FaceChangerTest {
 protected:
  const ZELMOBody drilled{MakeBlockWith(10, 6, 4, {RoundInset(3, 3, 1)})};
  const Tag hole = FaceAt(drilled.GetTag(), {4, 3, 2});
};

TEST_F(DrilledChangerTest, AHoleWhoseRadiusGrowsGetsAWiderCylinder) {
  FaceChanger::GeometryChanges changes = {{hole, RadiusChange(0.5)}};
  const auto changer = ChangerFor({drilled});
  ASSERT_TRUE(changer->Setup(changes, nullptr, Update()));
  EXPECT_THAT(TypesOf(*changer), ElementsAre(GYX_change_replace_c));
  const Tag cylinder = changer->TestGetOperationPacket().RecordAt(0)->GetOperationReplaceSurface();
  double radius = 0;
  EXPECT_EQ(utils.GetGeometryData(cylinder, {.radius = &radius}), EntityClass::kCylinder);
  EXPECT_DOUBLE_EQ(radius, 1.5);
}

TEST_F(DrilledChangerTest, ARadiusBelowZeroFailsSetUp) {
  FaceChanger::GeometryChanges changes = {{hole, RadiusChange(-1.5)}};
  EXPECT_FALSE(ChangerFor({drilled})->Setup(changes, nullptr, Update()));
}

TEST_F(DrilledChangerTest, ALaminarCylinderOffsetsForARadiusAndFailsBelowZero) {
  const ZELMOBody sheet = FaceMakeSheetBody(hole);
  ASSERT_TRUE(sheet.IsNotNull());
  const Tag face = BodyFaces(sheet.GetTag()).front();

  FaceChanger::GeometryChanges grow = {{face, RadiusChange(0.5)}};
  const auto changer = ChangerFor({sheet});
  ASSERT_TRUE(changer->Setup(grow, nullptr, Update()));
  EXPECT_THAT(TypesOf(*changer), ElementsAre(GYX_change_offset_c));

  // Moved and shrunk through its axis: nothing could be built, so the face would not change.
  GeometryChangeForUpdate inside = Translation(0, 0, 1);
  inside.SetRadius(-1.5);
  inside.SetChange(kChangeTransform | kChangeRadius);
  FaceChanger::GeometryChanges shrink = {{face, inside}};
  EXPECT_FALSE(ChangerFor({sheet})->Setup(shrink, nullptr, Update()));
}

TEST_F(DrilledChangerTest, AFaceTakesTheFirstOffsetGivenIt) {
  const auto changer = ChangerFor({drilled});
  // The hole's outward normal points to its axis.
  changer->AddOffsetOperations(hole, -0.25, GYX_offset_opposed_c, nullptr);
  changer->AddOffsetOperations(hole, -0.5, GYX_offset_opposed_c, nullptr);  // Has one already.
  EXPECT_THAT(TypesOf(*changer), ElementsAre(GYX_change_offset_c));
  const auto* offset =
      changer->TestGetOperationPacket().RecordAt(0)->GetChange().As<GYX_FACE_change_offset_s>();
  EXPECT_DOUBLE_EQ(offset->data.distance, -0.25);
}

TEST_F(DrilledChangerTest, TooFewAlignmentsAreRefused) {
  EXPECT_FALSE(ChangerFor({drilled})->SetupOffsetSheet({hole}, {-0.25}, {}));
}

// The builders by the class of a curved face and the bits of its change. A radius or angle is a
// delta to the face's own.
struct CurvedCase {
  const char* name;
  std::function<Tag()> make;
  EntityClass surface;
  int bits;
  double delta;
  bool built;      // What set-up answers.
  int changeType;  // Of the one record, or 0 for none.
};

class CurvedFaceChangerTest : public FaceChangerTest,
                              public testing::WithParamInterface<CurvedCase> {};

TEST_P(CurvedFaceChangerTest, BuildsTheRecordOfItsClass) {
  const CurvedCase& test = GetParam();
  const ZELMOBody solid(test.make());
  Tag face = kNullTag;
  for (const Tag candidate : BodyFaces(solid.GetTag())) {
    if (utils.GetGeometryClassOfTopol(candidate) == test.surface) face = candidate;
  }
  ASSERT_NE(face, kNullTag);
  GeometryChangeForUpdate change = Translation(0, 0, 1);
  change.SetRadius(test.delta);
  change.SetRadiusMinor(test.delta);
  change.SetChange(test.bits);
  FaceChanger::GeometryChanges changes = {{face, change}};
  const Tag partition = utils.EntityGetPartition(face);
  std::vector<Tag> before, after;
  ASSERT_TRUE(utils.PartitionGetGeoms(partition, before));
  Tag made = kNullTag;  // The surface or transform that the record was built on.
  {
    const auto changer = ChangerFor({solid});
    EXPECT_EQ(changer->Setup(changes, nullptr, Update()), test.built);
    if (test.changeType == 0) {
      EXPECT_THAT(TypesOf(*changer), IsEmpty());
    } else {
      EXPECT_THAT(TypesOf(*changer), ElementsAre(test.changeType));
      const GYX_FACE_change_s& built =
          changer->TestGetOperationPacket().RecordAt(0)->GetChange();
      const auto* replace = built.As<GYX_FACE_change_replace_s>();
      const auto* transform = built.As<GYX_FACE_change_transf_s>();
      made = replace ? replace->data.surface : transform ? transform->data.transform : kNullTag;
      EXPECT_TRUE(utils.IsEntity(made));
    }
  }
  // The changer made them for its record alone, and they go with it.
  EXPECT_FALSE(utils.IsEntity(made));
  ASSERT_TRUE(utils.PartitionGetGeoms(partition, after));
  EXPECT_EQ(after, before);
}

// The cone narrows from 2 to 1 over a height of 2: its half angle is atan(1/2), about 0.46.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurvedFaceChangerTest,
    testing::Values(
        CurvedCase{"ASphereGrowsByAScale", [] { return MakeSphere(2); }, EntityClass::kSphere,
                   kChangeRadius, 1, true, GYX_change_transform_c},
        CurvedCase{"AMovedSphereGrowsByAScale", [] { return MakeSphere(2); }, EntityClass::kSphere,
                   kChangeTransform | kChangeRadius, 1, true, GYX_change_transform_c},
        CurvedCase{"ACylinderMovedAndWidened", [] { return MakeCylinder(1, 2); },
                   EntityClass::kCylinder, kChangeTransform | kChangeRadius, 0.5, true,
                   GYX_change_replace_c},
        CurvedCase{"ACylinderThroughItsAxis", [] { return MakeCylinder(1, 2); },
                   EntityClass::kCylinder, kChangeTransform | kChangeRadius, -1.5, false, 0},
        CurvedCase{"AConeOpens", [] { return MakeCone(2, 1, 2); }, EntityClass::kCone,
                   kChangeHalfAngle, 0.1, true, GYX_change_replace_c},
        CurvedCase{"AConeClosedPastItsAxis", [] { return MakeCone(2, 1, 2); }, EntityClass::kCone,
                   kChangeHalfAngle, -1, false, 0},
        CurvedCase{"AMovedConeOpenedFlat", [] { return MakeCone(2, 1, 2); }, EntityClass::kCone,
                   kChangeTransform | kChangeHalfAngle, 1.2, false, 0},
        CurvedCase{"ATorusWidens", [] { return MakeTorus(3, 1); }, EntityClass::kTorus,
                   kChangeRadius, 0.5, true, GYX_change_replace_c},
        CurvedCase{"ATorusThickens", [] { return MakeTorus(3, 1); }, EntityClass::kTorus,
                   kChangeMinorRadius, 0.5, true, GYX_change_replace_c},
        CurvedCase{"ATorusWithOnlyAnAngleChangeKeepsItsSurface", [] { return MakeTorus(3, 1); },
                   EntityClass::kTorus, kChangeHalfAngle, 0.5, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaceChangerTest, FacesOfOneBodyMovedByOneTransformShareOneRecord) {
  const auto changer = ChangerFor({block});
  GYXFaceChangeOperationData* record = changer->CreateRecord();
  const Tag shift = Update()->GetTransformEntity([] {
    TransformMatrix matrix = kIdentityMatrix;
    matrix[3] = 1;
    return matrix;
  }());
  changer->SetTransformOperation(*record, shift, StepFaceOff);
  for (const Tag face : BodyFaces(block.GetTag())) changer->AddOperation(face, record);

  changer->FilterOperations();
  const FaceChanger::OperationPacket& packet = changer->TestGetOperationPacket();
  EXPECT_EQ(packet.faces.size(), 6u);
  EXPECT_EQ(packet.records.size(), 1u);
  EXPECT_THAT(packet.changeIndices, testing::Each(0));
}

// Each face of the packet holds several records; the filter keeps one change for each.
TEST_F(FaceChangerTest, TheFilterKeepsOneChangeForEachFace) {
  const Tag start = FaceAt(block.GetTag(), {0, 3, 2});
  const auto changer = ChangerFor({block});
  const auto offsetFromBottom = [&](Tag face) {
    GYXFaceChangeOperationData* record = changer->CreateRecord();
    GYXFaceChangeOperationData::GenerateDependentOffsetDataOperation(
        *record, 0.5, GYX_offset_aligned_c, bottom, GYXFaceChangeTypeOffset);
    changer->AddOperation(face, record);
  };

  // The top: a scaling transform outranks the replace and the record that changes nothing, and
  // the surface of the dropped replace goes with it.
  changer->AddUnchangedFace(top);
  GYXFaceChangeOperationData* scale = changer->CreateRecord();
  changer->SetTransformOperation(*scale, utils.TransfCreateEqualScale(1.5, Vec(5, 3, 2)),
                                 StepFaceOff);
  changer->AddOperation(top, scale);
  const Tag plane = utils.PlaneCreate(Vec(0, 0, 5), Dir(0, 0, 1));
  changer->AddReplaceSurfaceOperations(top, plane, true, nullptr);
  // The end x = 10 has only an offset from a face not yet given its change: it keeps it.
  offsetFromBottom(side);
  // The end x = 0 has another record beside such an offset: the offset waits for its reference.
  offsetFromBottom(start);
  changer->AddUnchangedFace(start);

  changer->FilterOperations();
  const FaceChanger::OperationPacket& packet = changer->TestGetOperationPacket();
  EXPECT_THAT(packet.faces, ElementsAre(top, side, start));
  EXPECT_EQ(packet.RecordAt(0), scale);
  EXPECT_THAT(TypesOf(*changer),
              ElementsAre(GYX_change_transform_c, GYX_change_offset_c, GYX_change_none_c));
  EXPECT_FALSE(utils.IsEntity(plane));
}

// One record chosen for two faces reaches the toolkit as two, and a face that an operation of
// its own names comes first.
TEST_F(FaceChangerTest, TheFilterGivesEachFaceItsOwnRecordAndPutsTheOperationsFacesFirst) {
  const auto changer = ChangerFor({block});
  GYXFaceChangeOperationData* shared = changer->CreateRecord();
  shared->SetFaceChangeType(GYXFaceChangeTypeNone);
  changer->AddOperation(top, shared);
  changer->AddOperation(bottom, shared);
  const Tag bottomEdge = EdgeAt(block.GetTag(), {10, 3, 0});
  TaperOptions& options = *new TaperOptions(session);
  ASSERT_TRUE(changer->SetupTaperFaces({side}, {{bottomEdge}}, {std::atan(0.25)}, Vec(0, 0, 1),
                                       options, /*skipDependents=*/true));
  options.Destroy();

  changer->FilterOperations();
  const FaceChanger::OperationPacket& packet = changer->TestGetOperationPacket();
  EXPECT_THAT(packet.faces, ElementsAre(side, top, bottom));
  EXPECT_THAT(packet.changeIndices, ElementsAre(0, 1, 2));
  ASSERT_EQ(packet.records.size(), 3u);
  EXPECT_EQ(packet.records[1], shared);
  EXPECT_NE(packet.records[2], shared);
  EXPECT_EQ(packet.records[2]->GetChangeType(), GYX_change_none_c);
}

// Offsets that the changer makes step as it says for the faces it did not select, whatever the
// options they were given.
TEST_F(FaceChangerTest, AnOffsetStepsAsTheChangerSaysForFacesItDidNotSelect) {
  const GYX_FACE_change_offset_o_s given{.step = GYX_offset_step_yes_c,
                                         .side = GYX_offset_opposed_c};
  for (const auto& [type, step] :
       {std::pair{StepFaceOff, GYX_offset_step_no_c},
        std::pair{StepFaceOnSmoothNonSiteEdges, GYX_offset_step_yes_c}}) {
    FaceChanger changer(session, {block}, connections, noControls,
                        FaceChanger::Settings{.otherStepFaceType = type});
    for (const GYX_FACE_change_offset_o_s* options :
         {static_cast<const GYX_FACE_change_offset_o_s*>(nullptr), &given}) {
      GYXFaceChangeOperationData* record = changer.CreateRecord();
      changer.SetOffsetOperation(*record, top, options, GYX_offset_opposed_c, 0.5);
      const auto* offset = record->GetChange().As<GYX_FACE_change_offset_s>();
      EXPECT_EQ(offset->options.step, step) << type << (options ? " given" : " own");
      EXPECT_EQ(offset->options.side, GYX_offset_opposed_c);
      EXPECT_DOUBLE_EQ(offset->data.distance, 0.5);
    }
  }
}

// A face that no longer exists is dropped with its record; the others keep theirs, renumbered.
TEST_F(FaceChangerTest, FacesThatNoLongerExistAreDroppedWithTheirRecords) {
  const auto changer = ChangerFor({block});
  const Tag gone = utils.PlaneCreate(Vec(0, 0, 9), Dir(0, 0, 1));
  changer->AddUnchangedFace(top);
  changer->AddUnchangedFace(gone);
  changer->AddUnchangedFace(side);
  utils.EntityDelete(gone);
  FaceChanger::OperationPacket packet = changer->TestGetOperationPacket();
  const FaceChanger::Records before = packet.records;

  changer->RemoveDeletedFaces(packet);
  EXPECT_THAT(packet.faces, ElementsAre(top, side));
  EXPECT_THAT(packet.changeIndices, ElementsAre(0, 1));
  EXPECT_THAT(packet.records, ElementsAre(before[0], before[2]));
}

// The drivers of single operations: what each makes of its options.
TEST_F(FaceChangerTest, TheDriversTakeTheirOptionsFaceByFace) {
  const Tag start = FaceAt(block.GetTag(), {0, 3, 2});
  {
    const auto changer = ChangerFor({});
    const Tag sheet = FaceMakeSheetBody(top).GetTag();
    changer->SetupPatchFaces({top, top}, {sheet, sheet}, {}, nullptr);
    EXPECT_THAT(TypesOf(*changer), ElementsAre(GYX_change_patch_c));
    EXPECT_THAT(changer->GetBodies(), ElementsAre(block));
  }
  {
    // Without alignments every offset is opposed to its reference, and so negated.
    const auto changer = ChangerFor({block});
    CreateOffsetOptions& options = *new CreateOffsetOptions(session);
    changer->SetupCreateOffsetFaces({{side}}, {{start}}, {3}, options, /*skipDependents=*/true);
    options.Destroy();
    ASSERT_THAT(TypesOf(*changer), ElementsAre(GYX_change_offset_c));
    const auto* offset =
        changer->TestGetOperationPacket().RecordAt(0)->GetChange().As<GYX_FACE_change_offset_s>();
    EXPECT_EQ(offset->options.side, GYX_offset_opposed_c);
    EXPECT_EQ(offset->options.reference_face, start);
  }
  {
    // Only the faces that the options flag keep their parameters.
    const auto changer = ChangerFor({block});
    ReplaceOptions& options = *new ReplaceOptions(session);
    options.SetFaceReplaceModes({ReplaceOptions::kMatchParameters, 0});
    const Tag high = utils.PlaneCreate(Vec(0, 0, 5), Dir(0, 0, 1));
    const Tag far = utils.PlaneCreate(Vec(11, 0, 0), Dir(1, 0, 0));
    changer->SetupReplaceFaces({top, side}, {high, far}, {1, 1}, &options);
    options.Destroy();
    std::vector<GYX_replace_match> matches;
    const FaceChanger::OperationPacket& packet = changer->TestGetOperationPacket();
    for (size_t i = 0; i < packet.faces.size(); ++i) {
      matches.push_back(packet.RecordAt(static_cast<int>(i))
                            ->GetChange()
                            .As<GYX_FACE_change_replace_s>()
                            ->options.match);
    }
    EXPECT_THAT(packet.faces, ElementsAre(top, side));
    EXPECT_THAT(matches, ElementsAre(GYX_replace_match_parameters_c, GYX_replace_match_nearest_c));
  }
}

// Two faces each offset from the other: the first keeps its offset, and the second, whose
// reference now leads back to it, is given none.
TEST_F(FaceChangerTest, AnOffsetWhoseReferencesLeadBackToItsFaceIsNeverChosen) {
  const auto changer = ChangerFor({block});
  for (const auto& [face, reference] : {std::pair{top, bottom}, std::pair{bottom, top}}) {
    GYXFaceChangeOperationData* record = changer->CreateRecord();
    GYXFaceChangeOperationData::GenerateDependentOffsetDataOperation(
        *record, 0.5, GYX_offset_aligned_c, reference, GYXFaceChangeTypeOffset);
    changer->AddOperation(face, record);
  }
  changer->FilterOperations();
  EXPECT_THAT(changer->TestGetOperationPacket().faces, ElementsAre(top));
  EXPECT_THAT(changer->GetAllOffsetReferenceEntitiesOfSeedRecursively(top), ElementsAre(bottom));
  EXPECT_THAT(changer->GetAllOffsetReferenceEntitiesOfSeedRecursively(bottom), IsEmpty());
}

TEST_F(FaceChangerTest, AFaceIsMadePartOfTheChangeOnce) {
  const auto changer = ChangerFor({block});
  changer->EnsureFaceInChange(top);
  changer->EnsureFaceInChange(top);
  EXPECT_THAT(changer->TestGetOperationPacket().faces, ElementsAre(top));
  EXPECT_THAT(TypesOf(*changer), ElementsAre(GYX_change_none_c));
}

TEST_F(FaceChangerTest, AnOperationNamingARemovedFaceIsDropped) {
  const auto changer = ChangerFor({block});
  GYXFaceChangeOperationData* stepped = changer->CreateRecord();
  changer->SetTransformOperation(*stepped, kNullTag, StepFaceOff);
  stepped->GetChange().As<GYX_FACE_change_transf_s>()->options.step_edges = {bottom};
  changer->AddOperation(top, stepped);
  changer->AddUnchangedFace(side);

  std::set<Tag> kept = {top};
  EXPECT_FALSE(changer->RemoveOperationsOnRemovedFaces({}, kept));
  EXPECT_THAT(kept, IsEmpty());
  EXPECT_EQ(changer->GetNumberOfFacesToChange(), 2);

  EXPECT_TRUE(changer->RemoveOperationsOnRemovedFaces({bottom}, kept));
  EXPECT_THAT(kept, ElementsAre(side));
  EXPECT_THAT(changer->TestGetOperationPacket().changeIndices, ElementsAre(0));
}

TEST_F(FaceChangerTest, EquivalentFacesAreReplacedAndDependentFacesGathered) {
  const auto changer = ChangerFor({block});
  changer->GetEquivalentFacesMap()[top] = {top, bottom};
  changer->GetDependentFacesMap()[top] = {side};
  changer->GetDependentFacesMap()[bottom] = {top};

  std::set<Tag> faces = {side};
  EXPECT_EQ(changer->GetEquivalentFaces(bottom, &faces),
            0);  // No entry: left alone.
  EXPECT_THAT(faces, ElementsAre(side));
  EXPECT_EQ(changer->GetEquivalentFaces(top, &faces), 1);
  EXPECT_THAT(faces, ElementsAre(bottom));

  std::set<Tag> dependents;
  changer->GetDependentFaces(top, &dependents);
  changer->GetDependentFaces(bottom, &dependents);
  EXPECT_EQ(dependents, (std::set<Tag>{top, side}));
}

TEST_F(FaceChangerTest, ATaperRecordPivotsOnTheGivenEdges) {
  const Tag bottomEdge = EdgeAt(block.GetTag(), {10, 3, 0});
  const auto changer = ChangerFor({block});
  TaperOptions& options = *new TaperOptions(session);
  ASSERT_TRUE(changer->SetupTaperFacesWithOptions({side}, Vec(0, 0, 1), std::atan(0.25),
                                                  {{bottomEdge}}, options));
  EXPECT_THAT(TypesOf(*changer), ElementsAre(GYX_change_taper_c));

  const auto* taper =
      changer->TestGetOperationPacket().RecordAt(0)->GetChange().As<GYX_FACE_change_taper_s>();
  EXPECT_DOUBLE_EQ(taper->data.angle, std::atan(0.25));
  EXPECT_THAT(taper->data.references, ElementsAre(bottomEdge));
  options.Destroy();
}

// A replace reaches every face held coincident with the face, once. Before a held face takes its
// record, the face offset from it takes a dependent offset that refers to it, with the thickness
// turned for an aligned offset seen from its second side.
TEST_F(FaceChangerTest, AReplaceGoesToTheWholeCoincidentGroupAndItsOffsetFacesOnce) {
  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
  connections.AddCoincidentControlData(CoincidentControlData({top, side, front}));
  connections.AddOffsetData(OffsetData({bottom}, {side}, 2.0, GYX_offset_aligned_c));
  const auto changer = ChangerFor({block});
  const Tag plane = utils.PlaneCreate(Vec(0, 0, 5), Dir(0, 0, 1));
  changer->AddReplaceSurfaceOperations(top, plane, true, nullptr);
  changer->AddReplaceSurfaceOperations(side, plane, true, nullptr);  // Has one already.

  const FaceChanger::OperationPacket& packet = changer->TestGetOperationPacket();
  EXPECT_THAT(packet.faces, ElementsAre(top, bottom, side, front));
  EXPECT_THAT(TypesOf(*changer), ElementsAre(GYX_change_replace_c, GYX_change_offset_c,
                                             GYX_change_replace_c, GYX_change_replace_c));
  const auto* offset = packet.RecordAt(1)->GetChange().As<GYX_FACE_change_offset_s>();
  ASSERT_NE(offset, nullptr);
  EXPECT_EQ(offset->options.reference_face, side);
  EXPECT_DOUBLE_EQ(offset->data.distance, -2.0);
  EXPECT_EQ(packet.RecordAt(3)->GetChange().As<GYX_FACE_change_replace_s>()->data.surface, plane);
}

// However the update method leads, a block's top is moved by one plain change: it has no rigid
// feature whose faces could be cut out. A method the engine does not know moves nothing and
// fails, for the solved change was not applied.
TEST_F(FaceChangerTest, TheUpdateMethodDecidesWhetherTheChangeIsApplied) {
  struct Case {
    UpdateMethod method;
    StepFaceType stepFace;
    GrowFaceType grow;
    bool applied;
  };
  const Case cases[] = {
      {UpdateMethodFaceChange, StepFaceOff, GrowFaceTypeAuto, true},
      {UpdateMethodAutomaticRecovery, StepFaceOff, GrowFaceTypeAuto, true},
      {UpdateMethodAutomatic, StepFaceOff, GrowFaceTypeAuto, true},
      {UpdateMethodAutomatic, StepFaceOnAllEdges, GrowFaceTypeAuto, true},
      {UpdateMethodAutomatic, StepFaceOff, GrowFaceTypeFixed, true},
      {UpdateMethodMultiple, StepFaceOff, GrowFaceTypeAuto, false},
  };
  Update()->TestCreateSolver();  // The rigid groups of an update that solved nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "method " << c.method << ", step face " << c.stepFace << ", grow " << c.grow);
    const ZELMOBody body(MakeBlock(10, 6, 4));
    const Tag face = FaceAt(body.GetTag(), {5, 3, 4});
    session->SetUpdateMethod(c.method);
    ASSERT_EQ(session->SetStepFaceType(c.stepFace), ResultTypeOk);
    ASSERT_EQ(session->SetGrowFaceType(c.grow), ResultTypeOk);
    FaceChanger::GeometryChanges changes = {{face, Translation(0, 0, 2)}};
    const auto changer = ChangerFor({body});
    ASSERT_TRUE(changer->Setup(changes, nullptr, Update()));

    int cutBefore = 0;
    session->GetCutAndPasteFaces(&cutBefore);
    FaceChangeOptions options;
    GYX_ENTITY_track_r_s tracking;
    std::vector<MappingData*> mappings;
    KernelReport report;
    std::map<Tag, Tag> replaced;
    const int status = Update()->ApplyFaceChangesByUpdateMethod(*changer, options, tracking,
                                                                mappings, report, replaced);
    EXPECT_EQ(status == GYX_ERROR_none_c, c.applied);
    EXPECT_TRUE(IsValidSolid(body.GetTag(), c.applied ? 360 : 240));
    EXPECT_THAT(Update()->GetLumpUpdateInformation(), IsEmpty());
    int cutAfter = 0;
    session->GetCutAndPasteFaces(&cutAfter);
    EXPECT_EQ(cutAfter, cutBefore);
    EXPECT_THAT(replaced, IsEmpty());
  }
}

// The application reads each lump's faces and its attempts, as two parallel arrays, in order; no
// lump leaves no entry behind.
TEST_F(FaceChangerTest, LumpRecordsAreHandedOnInOrder) {
  const std::vector<LumpUpdateRecord> records = {{{top, side}, {bottom}, {{0, 0}, {1, 2}}},
                                                 {{bottom}, {}, {{2, 1}}}};
  ZELMO::UpdateInformation information;
  UpdateManager::CopyLumpUpdateInformation(records, information);
  const auto& lumps = information.GetLumpUpdateInformationArray();
  ASSERT_EQ(lumps.GetSize(), 2);
  EXPECT_EQ(lumps[0].GetOriginalFaces().AsVector(), (std::vector<int>{top, side}));
  EXPECT_EQ(lumps[0].GetNewFaces().AsVector(), (std::vector<int>{bottom}));
  EXPECT_EQ(lumps[0].GetAppliedUpdateMethodArray().AsVector(),
            (std::vector<ZELMO::AppliedUpdateMethod>{ZELMO::AppliedUpdateMethod(0),
                                                     ZELMO::AppliedUpdateMethod(1)}));
  EXPECT_EQ(lumps[0].GetAppliedUpdateMethodResultArray().AsVector(),
            (std::vector<ZELMO::AppliedUpdateMethodResult>{ZELMO::AppliedUpdateMethodResult(0),
                                                           ZELMO::AppliedUpdateMethodResult(2)}));
  EXPECT_EQ(lumps[1].GetOriginalFaces().AsVector(), (std::vector<int>{bottom}));
  EXPECT_EQ(lumps[1].GetAppliedUpdateMethodArray().GetSize(), 1);

  UpdateManager::CopyLumpUpdateInformation({}, information);
  EXPECT_EQ(information.GetLumpUpdateInformationArray().GetSize(), 0);
}

}  // namespace
}  // namespace ZELMOUNIT017
