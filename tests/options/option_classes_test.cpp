// Every class of option object, through undo and snapshots.

#include <functional>

#include "options/blend_options.h"
#include "options/chamfer_options.h"
#include "options/copy_cut_paste.h"
#include "options/create_offset.h"
#include "options/delete_options.h"
#include "options/feature_find_options.h"
#include "options/feature_options.h"
#include "options/offset_faces.h"
#include "options/persistent_data_options.h"
#include "options/replace_options.h"
#include "options/sheet_metal_options.h"
#include "options/shell_options.h"
#include "options/snapshot_text.h"
#include "options/taper_options.h"
#include "options/wire_body_options.h"
#include "support/engine/session_test.h"
#include "toolkit/identify_blends_options.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using Mode = TaggedEntity::CompareMode;

// Finds entities of a body by points on them, so that building this for a body and again for its
// copy gives matching topology. The edge's point shares x = 10 with the point of side and z = 4
// with the point of top.
struct Entities {
  explicit Entities(const ZELMOBody& body) : body(body) {}

  // Stays the first member: the initialisers below call GetTag() on it, and members are
  // initialised in the order of their declaration.
  ZELMOBody body;
  Tag top = FaceAt(body.GetTag(), {5, 3, 4});
  Tag side = FaceAt(body.GetTag(), {10, 3, 2});
  Tag edge = EdgeAt(body.GetTag(), {10, 3, 4});
  Tag vertex = VertexAt(body.GetTag(), {10, 6, 4});
};

// A table row with the concrete class hidden behind SerializableObject, so that one pair of
// parameterised tests can drive unrelated option classes.
struct OptionClass {
  // Name of the root element in the text. It also becomes the suffix of the test name, so it has
  // to be unique among the rows and hold nothing but letters, digits and underscores.
  std::string element;
  std::function<SerializableObject*(Interaction*)> make;
  // Gives null once the snapshot has no further element of this class to read.
  std::function<SerializableObject*(Interaction*, SnapshotXMLIO&)> read;
  // Gives every setting a value other than its default.
  std::function<void(SerializableObject&, const Entities&)> fill;
  // Each piece is searched for after the start of the one before it. Pieces may overlap, but their
  // starts have to come in the order of the text.
  std::vector<std::string> written;  // What the text then holds, in this order.
};

// Builds a row from the class alone. The lambdas of the table take auto&, yet they convert to this
// plain function pointer because they capture nothing and Options is spelled out at the call. A
// fill that needs a capture would not compile here.
template <typename Options>
OptionClass Row(std::string element, void (*fill)(Options&, const Entities&) = nullptr,
                std::vector<std::string> written = {}) {
  return {element, [](Interaction* session) { return new Options(session); },
          Options::CreateFromXML,
          [fill](SerializableObject& options, const Entities& entities) {
            // A row without a fill function still has to change the text, or the undo test would
            // stop at its check that filled and fresh differ. The application string does that for
            // classes that have no settings in their row.
            if (fill) {
              // The cast is valid because make in the same row creates an Options; the make and
              // fill of two rows can't be mixed.
              fill(static_cast<Options&>(options), entities);
            } else {
              options.SetApplicationString("mine");
            }
          },
          written};
}

using E = const Entities&;

// Each row runs through both parameterised tests. The fractions used, such as 0.5, 0.25 and 0.125,
// are exact in binary, so they print in the short form that the expected pieces spell out. A new
// setter needs its value here and its attribute or child element in the list of pieces, at its
// place in the text.
const OptionClass kClasses[] = {
    Row<FindGeometricChamfersOptions>(
        "FindGeometricChamfersOptions",
        [](auto& o, E) {
          o.SetOffsetChamferType(ChamferTypeEdgeAngle);
          // The minimum lies above the maximum on purpose of the row's pieces: the text must hold
          // 2 and 1 as they were given, neither swapped nor clamped.
          o.SetOffsetRange(2, 1);
          o.SetUnderAngleRange(0.25, 0.5);
          o.SetMinUnderRatio(4);
          o.SetOffsetChamfersPreferOutside(false);
          o.SetFindChamfersOnSheetMetal(true);
        },
        {R"(offsetChamferType="ChamferTypeEdgeAngle" offsetMin="2" offsetMax="1")",
         R"(underAngleMin="0.25" underAngleMax="0.5" minUnderRatio="4")",
         R"(offsetPreferOutside="false" findChamfersOnSheetMetal="true")"}),
    Row<FindGeometricHoleFeaturesOptions>(
        "FindGeometricHoleFeaturesOptions",
        [](auto& o, E e) {
          o.SetTolerance(0.5);
          o.SetAngularTolerance(0.25);
          o.SetCreateProfile(false);
          // Two faces give two seedFaces elements, which is why that piece occurs twice in the
          // list, the second time after the class and body of the first.
          o.SetSeedFaces({e.top, e.side});
          o.SetSeedUnders({e.side});
        },
        {R"(tolerance="0.5" angularTolerance="0.25" createProfile="false")", "<seedFaces id",
         R"(class="SLB_CLASS_face" bodyId="1")", "<seedFaces", "<seedUnders"}),
    Row<FindGeometricFeaturePatternsOptions>("FindGeometricFeaturePatternsOptions",
                                             [](auto& o, E) { o.SetFindPatternsOfPatterns(true); },
                                             {R"(findPatternsOfPatterns="true")"}),
    Row<FindGeometricCloneFeaturesOptions>(
        "FindGeometricCloneFeaturesOptions",
        [](auto& o, E) { o.SetBoundaryMatchType(BoundaryMatchTypeExact); },
        {R"(boundaryMatchType="BoundaryMatchTypeExact")"}),
    Row<CreateWireBodiesOptions>(
        "CreateWireBodiesOptions",
        [](auto& o, E e) {
          // The two lists run in parallel: entry n of the first is joined to entry n of the
          // second. Here the start of an edge meets its own end, written as endIndex 0 under
          // ConnectedEnds1 and endIndex 1 under ConnectedEnds2.
          o.SetConnectedEnds({{e.edge, 0}}, {{e.edge, 1}});
        },
        {"<ConnectedEnds1", "<End id", R"(endIndex="0")", "<ConnectedEnds2", R"(endIndex="1")"}),
    Row<ReplaceOptions>(
        "ReplaceOptions",
        [](auto& o, E e) {
          o.SetMergeType(ReplaceMergeTypeOut);
          o.SetMaintainShell(false);
          // The use type of an entry is separate from the one on the root element: the entry
          // writes Yes while edgeUseType still reads Attempt. The direction keeps its length, so
          // {0, 0, 2} comes out as directionZ="2". The curve of a block's edge is a line, hence
          // the SLB_CLASS_line pieces.
          o.SetEdgeChangeData({{{e.edge},
                                EdgeChangeMethodTypeSwept,
                                {0, 0, 2},
                                SLBUtils().EdgeGetCurve(e.edge),
                                true,
                                3,
                                Xform({}, {1, 2, 3}),
                                0.5,
                                ReplaceEdgesUseTypeYes}});
          // Vertices, positions and tolerances are parallel lists, so the single vertex moves to
          // {1, 2, 3} with tolerance 0.25.
          o.SetVertexData({e.vertex}, {{1, 2, 3}}, {0.25});
          o.SetEdgeHelp({e.edge}, {{4, 5, 6}});
          o.SetVertexHelp({e.vertex}, {{7, 8, 9}});
          o.SetReblendFaces({e.top});
          o.SetRechamferFaces({e.side});
        },
        {R"(mergeType="ReplaceMergeTypeOut" edgeUseType="ReplaceEdgesUseTypeAttempt")",
         R"(maintainShell="false" useEdgeGeomData="true")", "<EdgeData edgeId",
         R"(curveClass="SLB_CLASS_line")", R"(curveAttachedClass="SLB_CLASS_line")",
         R"(tolerance="0.5" directionX="0" directionY="0" directionZ="2")",
         R"(method="EdgeChangeMethodTypeSwept" reversal="true" offset="3")",
         R"(useType="ReplaceEdgesUseTypeYes")", "<edgeArray", "<Transform", "<VertexData",
         R"(replaceZ="3" tolerance="0.25")", "<EdgeHelp", R"(helpX="4")", "<VertexHelp",
         R"(helpZ="9")", "<ReblendFace", "<RechamferFace"}),
    Row<ReplaceFacesWithSheetOptions>("ReplaceFacesWithSheetOptions"),
    Row<ExtractBodyPersistentDataOptions>(
        "ExtractBodyPersistentDataOptions",
        [](auto& o, E) {
          o.SetStoreRelations(false);
          // Paste is set before Chamfer, but the text lists Chamfer first: the retained types come
          // out in an order of their own, not in the order of the calls.
          o.SetRetainDataType(BodyPersistentDataTypePaste, true);
          o.SetRetainDataType(BodyPersistentDataTypeChamfer, true);
        },
        {R"(storeRelations="false")", R"(<RetainDataType dataType="BodyPersistentDataTypeChamfer")",
         "BodyPersistentDataTypePaste"}),
    Row<RestoreBodyPersistentDataOptions>("RestoreBodyPersistentDataOptions"),
    Row<RemoveFaceShellPersistentDataOptions>("RemoveFaceShellPersistentDataOptions"),
    Row<BodyIsPasteToolOptions>("BodyIsPasteToolOptions"),
    Row<BodyExpandConstructionBodiesOptions>("BodyExpandConstructionBodiesOptions",
                                             [](auto& o, E) { o.SetKeepDisconnected(true); },
                                             {R"(KeepDisconnected="true")"}),
    Row<CopyOptions>("CopyOptions"),
    Row<CutOptions>("CutOptions",
                    [](auto& o, E) {
                      o.SetReportMethods(true);
                      // The first list ends up in the mappings elements and the second in the
                      // methods elements, paired by position.
                      o.SetMappings({0}, {2});
                      o.SetHealAction(CutOptionsHealActionLaminar);
                      o.SetIncludeDependentBlends(false);
                    },
                    {R"(reportMethods="true" healAction="CutOptionsHealActionLaminar")",
                     R"(includeDependentBlends="false")", R"(<mappings element="0")",
                     R"(<methods element="2")"}),
    Row<PasteOptions>("PasteOptions",
                      [](auto& o, E) {
                        o.SetPasteType(PasteTypeSubtract);
                        o.SetPasteReblend(false);
                      },
                      {R"(pasteType="PasteTypeSubtract" pasteReblend="false")"}),
    Row<DeleteFacesOptions>(
        "DeleteFacesOptions",
        [](auto& o, E e) {
          o.SetAllowNegated(true);
          o.SetReportMethods(true);
          o.SetHealAction(DeleteFacesOptionsHealActionCapOnly);
          o.SetBlendRecognitionMethod(BlendRecognitionMethodInferConsumedUnders);
          o.SetIncludeDependentBlends(false);
          o.SetBlendFaces({e.top});
          o.SetMappings({0}, {1});
          // A cap names the blend face, a second entity and the toolkit's delete token. The token
          // is written by name, and a name that can't be read back makes the whole object fail to
          // load.
          o.SetBlendCaps({{e.top, e.side, GYX_blend_delete_keep_yes_c}});
          // One list of faces belongs to each surface, so the outer list has as many entries as
          // there are surfaces.
          o.SetCappingSurfaces({SLBUtils().GetGeometry(e.side)}, {{e.top}});
        },
        {R"(allowNegated="true" healAction="DeleteFacesOptionsHealActionCapOnly")",
         R"(BlendRecognitionMethod="BlendRecognitionMethodInferConsumedUnders")",
         R"(reportMethods="true" includeDependentBlends="false")", "<blendFaces", "<mappings",
         "<methods", "<blendCap blend=", R"(deletetype="GYX_blend_delete_keep_yes_c")",
         "<cappingSurfaces", "<cappedFacesArray", "<cappedFaces id"}),
    Row<DeleteProfileEdgesOptions>("DeleteProfileEdgesOptions",
                                   [](auto& o, E) {
                                     o.SetHealAction(DeleteProfileEdgesOptionsHealActionDoNotHeal);
                                     o.SetIncludeDependentBlends(false);
                                   },
                                   {R"(healAction="DeleteProfileEdgesOptionsHealActionDoNotHeal")",
                                    R"(includeDependentBlends="false")"}),
    Row<CreateOffsetOptions>("CreateOffsetOptions",
                             [](auto& o, E e) {
                               o.SetReblendFaces({e.top});
                               o.SetRechamferFaces({e.side});
                               // Alignments are written as the toolkit's number, unlike the
                               // choices written by name: aligned gives 51121 here, and opposed
                               // gives 51120 in the next row. A change of those numbers would show
                               // up as a failure of these pieces.
                               o.SetAlignments({GYX_offset_aligned_c});
                             },
                             {"<ReblendFace", "<RechamferFace", R"(<Alignment element="51121")"}),
    Row<MakeOffsetOptions>(
        "MakeOffsetOptions",
        [](auto& o, E) {
          o.SetMaxDeviation(0.5);
          o.SetOffsetDominances({OffsetDominanceTypeSymmetric});
          o.SetAlignments({GYX_offset_opposed_c});
        },
        {R"(maxDeviation="0.5")", R"(<offsetDominances type="OffsetDominanceTypeSymmetric")",
         R"(<Alignment element="51120")"}),
    Row<ReorderBlendsOptions>("ReorderBlendsOptions"),
    Row<OffsetFacesOptions>("OffsetFacesOptions",
                            [](auto& o, E e) {
                              // Position and direction are written as text inside child elements,
                              // "10 3 4" and "1 0 0", rather than as attributes.
                              o.SetOffsetDirectionData({{e.edge, {10, 3, 4}, Dir::XAxis()}});
                            },
                            {"<OffsetDirectionDataArray", "<OffsetDirectionData>", "<Entity id",
                             "<position", "10 3 4", "<direction", "1 0 0"}),
    Row<MakeFeatureOptions>(
        "MakeFeatureOptions",
        [](auto& o, E e) {
          o.SetType(FeatureTypeRigid);
          // The count of canonical unders is a number of its own: it is written as 3 although one
          // under is given.
          o.SetUnders({e.top}, {7}, 3);
          // Here numVariational does follow the list, one label giving 1, and the toolkit's token
          // is written under the name of the matching FeatureLabelVariationalType.
          o.SetVariationalLabels({5}, {GYX_variational_remain_c});
        },
        {R"(NumberOfCanonicalUnders="3" FeatureType="FeatureTypeRigid" numVariational="1")",
         "<Under Under=", R"(label="7")",
         R"(<VariationalLabel type="FeatureLabelVariationalTypeRemainVariational" label="5")"}),
    Row<FeatureSetUndersOptions>(
        "FeatureSetUndersOptions",
        [](auto& o, E e) {
          o.SetDeleteUnders({e.top});
          o.SetDeleteLabels({4});
          // A null tag is a legitimate entry and not a stale one. It is written as 0 and keeps its
          // label, so that label 2 still belongs to the side face.
          o.SetNewUnders({kNullTag, e.side}, {1, 2});
        },
        {"<deleteUnders deleteUnders=", R"(<deleteLabels deleteLabels="4")",
         R"(<newUnders newUnders="0")", R"(label="1")", "<newUnders", R"(label="2")"}),
    Row<FeatureRemoveTopolsOptions>("FeatureRemoveTopolsOptions",
                                    [](auto& o, E e) { o.SetBoundaryEdges({e.edge}); },
                                    {"<BoundaryEdges BoundaryEdges="}),
    Row<FeatureRestoreTopolsOptions>("FeatureRestoreTopolsOptions",
                                     [](auto& o, E e) { o.SetNonBoundaryEdges({e.edge}); },
                                     {"<NonBoundaryEdges NonBoundaryEdges="}),
    Row<PlateOptions>("PlateOptions"),
    Row<ConnectorOptions>("ConnectorOptions",
                          [](auto& o, E) {
                            o.SetAxisOffset(3);
                            o.SetAxisType(ConnectorAxisTypeOutside);
                          },
                          {R"(axisOffset="3" axisType="ConnectorAxisTypeOutside")"}),
    Row<ShellOptions>("ShellOptions",
                      [](auto& o, E e) {
                        o.SetShellType(ShellTypeSymmetric);
                        o.SetPierceFaces({e.top});
                        o.SetLocalFaces({e.side}, ShellLocalFaceTypeAdd);
                        // Faces and distances are parallel lists; each OffsetInFace element
                        // carries its own offsetValue.
                        o.SetOffsetInFaces({e.top}, {0.5});
                        o.SetOffsetOutFaces({e.side}, {0.25});
                      },
                      {R"(shellType="ShellTypeSymmetric" localFaceType="ShellLocalFaceTypeAdd")",
                       "<PierceFace", "<LocalFace", "<OffsetInFace", R"(offsetValue="0.5")",
                       "<OffsetOutFace", R"(offsetValue="0.25")"}),
    Row<TaperOptions>(
        "TaperOptions",
        [](auto& o, E e) {
          o.SetTaperMethodType(TaperMethodTypeIsocline);
          o.SetTaperLaminarEdgeType(TaperLaminarEdgeTypeDraw);
          o.SetBoundaryStepFaceType(TaperStepFaceTypeFail);
          o.SetInternalStepFaceType(TaperStepFaceTypeOff);
          o.SetMaintainShell(false);
          o.SetReblendFaces({e.top});
          o.SetTaperEdges({e.edge});
          o.SetNormalEdges({e.edge});
          o.SetRechamferFaces({e.side});
          o.SetTaperFaceAngles({0.125});
          // The body goes into the partingBodyId attribute of the root, and the edges become
          // PartingEdge children.
          o.SetPartingData(e.body, {e.edge});
        },
        {R"(taperMethodType="TaperMethodTypeIsocline")",
         R"(taperLaminarEdgeType="TaperLaminarEdgeTypeDraw")",
         R"(bondaryStepFaceType="TaperStepFaceTypeFail")",
         R"(internalStepFaceType="TaperStepFaceTypeOff" maintainShell="false" partingBodyId=)",
         "<ReblendFace", "<TaperedEdge", "<NormalEdge", "<RechamferFace",
         R"(<TaperFaceAngles element="0.125")", "<PartingEdge"}),
    Row<IdentifyChamfersOptions>(
        "IdentifyChamfersOptions",
        [](auto& o, E) {
          o.SetIdentifyLabelledChamfers(false);
          o.SetIdentifyUnlabelledChamfers(true);
        },
        {R"(identifyLabelledChamfers="false" identifyUnlabelledChamfers="true")"}),
    Row<EditChamfersOptions>("EditChamfersOptions",
                             [](auto& o, E e) {
                               o.SetMaintainShell(false);
                               o.SetReblendFaces({e.top});
                               o.SetRechamferFaces({e.side});
                             },
                             {R"(maintainShell="false")", "<ReblendFace", "<RechamferFace"}),
    Row<IdentifyBlendsOptions>(
        "IdentifyBlendsOptions",
        [](auto& o, E) {
          o.SetIdentifyLabelledBlends(false);
          o.SetIdentifyUnLabelledBlends(false);
          o.SetUseRadiusRatioForMutualDependency(true);
          o.SetOptimiseChainType(IdentifyBlendsOptimiseChainTypeForDelete);
          o.SetBlendRecognitionMethod(BlendRecognitionMethodInferConsumedUnders);
        },
        {R"(identifyLabelledBlends="false" identifyUnLabelledBlends="false")",
         R"(useRadiusRatioForMutualDependency="true")",
         R"(optimiseChainType="IdentifyBlendsOptimiseChainTypeForDelete")",
         R"(blendRecognitionMethod="BlendRecognitionMethodInferConsumedUnders")"}),
};

// Gives each test a new object of the class in its row, made before the test body starts.
class EveryOptionClass : public SessionTest, public testing::WithParamInterface<OptionClass> {
 protected:
  // Declared before options, whose initialiser calls through it.
  const OptionClass& row = GetParam();
  // Created ahead of the marks that the undo test sets, so rolling back undoes the settings but
  // not the creation, and the reference stays usable throughout.
  SerializableObject& options = *row.make(session);
};

// Uses the snapshot text as a stand-alone picture of the state: the text before and after filling
// must reappear exactly when the session rolls back and then forward. A setting that the undo
// machinery misses shows up as a difference between the texts.
TEST_P(EveryOptionClass, IsUndoneAndRedone) {
  const std::string fresh = TextOf(options, block);
  const Tag before = session->CreateMark();
  row.fill(options, Entities(block));
  const std::string filled = TextOf(options, block);
  const Tag after = session->CreateMark();
  // Without a real change the two comparisons after the rolls would hold even if rolling did
  // nothing.
  ASSERT_NE(filled, fresh);

  session->RollToMark(before);
  EXPECT_EQ(TextOf(options, block), fresh);
  session->RollToMark(after);
  // Rolling forward has to work from the state that the first roll left, so the order of these two
  // rolls matters.
  EXPECT_EQ(TextOf(options, block), filled);
}

// Writes the object against one body and reads it against a copy in another session. The new text
// must equal the old one, which shows that entities are found again by what the text says about
// them and not by their tags.
TEST_P(EveryOptionClass, IsReadBackOnACopyOfItsBody) {
  row.fill(options, Entities(block));
  const std::string text = TextOf(options, block);
  // Starts the search at the root element. If that is absent the position is npos, from which no
  // piece can be found.
  std::size_t position = text.find("<" + row.element + " id=");
  for (const std::string& piece : row.written) {
    position = text.find(piece, position);
    // Compares first and then steps one character past the start of the match. Without the step, a
    // piece that occurs twice in the list could match the same place again.
    ASSERT_NE(position++, std::string::npos) << piece << " in " << text;
  }

  const ZELMOBody copy = block.Copy(session->GetVersion());
  // Reading into a second Interaction leaves the identifiers of the first out of play, so the
  // object can take the id in the text again.
  Interaction* other = new Interaction(Version_17_03);
  Snapshot io(copy, text, row.element.c_str());
  SerializableObject* read = row.read(other, io);
  ASSERT_TRUE(read);
  // Identifiers are part of the text, so the id of the root has to survive the reading as well.
  EXPECT_EQ(TextOf(*read, copy), text);
  // The two objects refer to different bodies, yet compare as equal by type and settings.
  EXPECT_EQ(read->Compare(&options, Mode::kTypeOnly), 0);
  // The first read used up the element in the snapshot, so a second one finds nothing and must
  // answer null rather than an empty object.
  EXPECT_EQ(row.read(other, io), nullptr);
  other->Destroy();
}

// The generator names each test after the element of its row instead of its index, so a failure
// points at the class.
INSTANTIATE_TEST_SUITE_P(, EveryOptionClass, testing::ValuesIn(kClasses),
                         [](const auto& info) { return info.param.element; });

// Tests single classes where they differ from the common pattern: defaults, damaged text,
// ordering, stale entities and the records handed to the toolkit.
class OptionObjects : public SessionTest {
 protected:
  // Wraps the given attributes and children in the root element of the class and reads the result
  // against block. With an empty argument for both, PasteOptions would get <PasteOptions id="id90"
  // ></PasteOptions>. The answer is null when the class refuses the text.
  template <typename Options>
  Options* Read(const std::string& attributes, const std::string& children = "") {
    const std::string name = Options::GetXMLElementName();
    const auto text =
        "<" + name + R"( id="id90" )" + attributes + ">" + children + "</" + name + ">";
    Snapshot io(block, text, name.c_str());
    return Options::CreateFromXML(session, io);
  }

  // Gives an entity that no longer exists.
  Tag DeadFace() {
    // Takes the tag while the block exists and then deletes the body. The returned tag is an
    // ordinary number with no face behind it.
    ZELMOBody other(MakeBlock(1, 1, 1));
    const Tag face = BodyFaces(other.GetTag()).front();
    other.Delete(session->GetVersion());
    return face;
  }
};

// A new object and an object read from text without attributes can differ. CreateProfile, for
// instance, starts as true in a new object but reads as false when absent, so the defaults of the
// reader can't be replaced by those of the constructor.
TEST_F(OptionObjects, MissingAttributesHaveDefaultsOfTheirOwn) {
  const auto* chamfers = Read<FindGeometricChamfersOptions>("");
  EXPECT_EQ(chamfers->GetOffsetChamferType(), ChamferTypeFaceOffset);
  EXPECT_EQ(chamfers->GetMinUnderRatio(), -1);
  EXPECT_TRUE(chamfers->GetFindChamfersOnSheetMetal());
  EXPECT_FALSE(Read<FindGeometricHoleFeaturesOptions>("")->GetCreateProifile());
  EXPECT_EQ(Read<MakeOffsetOptions>("")->GetMaxDeviation(), 0);
  EXPECT_TRUE(Read<BodyExpandConstructionBodiesOptions>("")->GetKeepDisconnected());

  GYX_TOPOL_make_feat_o_s feature;
  // GetOptions answers a result code, so the assertion asks for zero, which means success. The
  // type was absent from the text and arrives in the record as the complex feature.
  ASSERT_FALSE(Read<MakeFeatureOptions>(R"(NumberOfCanonicalUnders="2")")->GetOptions(feature));
  EXPECT_EQ(feature.type, GYX_feat_complex_c);
}

TEST_F(OptionObjects, ADamagedElementGivesNoObject) {
  EXPECT_FALSE(Read<DeleteFacesOptions>("", R"(<blendCap deletetype="maybe"/>)"));
  // The text promises two billion labels and holds none. The reader has to refuse it without
  // relying on the count.
  EXPECT_FALSE(Read<MakeFeatureOptions>(R"(numVariational="2000000000")"));
  // The id in the text of Read is 90. A refused read may not leave a half-filled object behind in
  // the session.
  EXPECT_FALSE(session->FindTaggedEntityById(90));
}

TEST_F(OptionObjects, ComparisonsUseTolerancesAndIdentifiers) {
  auto& a = *new FindGeometricChamfersOptions(session);
  auto& b = *new FindGeometricChamfersOptions(session);
  // Equal settings do not make equal objects in this mode, because each has its own identifier.
  EXPECT_NE(a.Compare(&b, Mode::kTypeAndId), 0);
  a.SetUnderAngleRange(1, 2);
  // A difference of 1e-12 falls within the angular tolerance and one of 1e-10 does not, so the
  // limit lies between the two.
  b.SetUnderAngleRange(1 + 1e-12, 2);
  // The flag now differs between a and b, but the comparison below still answers 0: it takes no
  // part in the ordering.
  b.SetFindChamfersOnSheetMetal(true);
  EXPECT_EQ(a.Compare(&b, Mode::kTypeOnly), 0);
  b.SetUnderAngleRange(1 + 1e-10, 2);
  EXPECT_LT(a.Compare(&b, Mode::kTypeOnly), 0);
  EXPECT_GT(b.Compare(&a, Mode::kTypeOnly), 0);

  const Entities copy(block.Copy(session->GetVersion()));
  // Objects without a session can live on the stack and still hold settings and be compared.
  FindGeometricHoleFeaturesOptions c(nullptr), d(nullptr);
  c.SetSeedFaces({top, side});
  // Seeds match by identifiers, which the copied faces share with their originals, and the order
  // in which they were listed makes no difference.
  d.SetSeedFaces({copy.side, copy.top});
  EXPECT_EQ(c.Compare(&d, Mode::kTypeOnly), 0);
  d.SetSeedFaces({copy.side, bottom});
  EXPECT_NE(c.Compare(&d, Mode::kTypeOnly), 0);
  EXPECT_NE(c.Compare(&a, Mode::kTypeOnly), 0);

  EditChamfersOptions e(nullptr), f(nullptr);
  f.SetMaintainShell(false);
  // In this mode the maintain shell setting is passed over, though f has it changed.
  EXPECT_EQ(e.Compare(&f, Mode::kTypeOnly), 0);
  EXPECT_NE(e.Compare(&f, Mode::kTypeAndId), 0);

  // Blend caps by count, then by the identifiers of their entities: caps that differ answer 1,
  // whichever orders first.
  DeleteFacesOptions g(nullptr), h(nullptr);
  g.SetBlendCaps({{top, side, GYX_blend_delete_keep_yes_c}});
  h.SetBlendCaps({{copy.top, copy.side, GYX_blend_delete_keep_yes_c}});
  EXPECT_EQ(g.Compare(&h, Mode::kTypeOnly), 0);
  h.SetBlendCaps({{copy.top, copy.side, GYX_blend_delete_keep_no_c}});
  // Answering 1 both ways tells that the caps differ but gives no order, so this result can't
  // serve as the comparison of a sort.
  EXPECT_EQ(g.Compare(&h, Mode::kTypeOnly), 1);
  EXPECT_EQ(h.Compare(&g, Mode::kTypeOnly), 1);
  h.SetBlendCaps({});
  EXPECT_EQ(h.Compare(&g, Mode::kTypeOnly), -1);

  // Profile edge deletions answer the other's value less this one's.
  DeleteProfileEdgesOptions i(nullptr), j(nullptr);
  j.SetHealAction(DeleteProfileEdgesOptionsHealActionLinearCapOnly);
  // The heal action of j lies two above the default of i, so j less i gives 2, the opposite sign
  // from the usual convention.
  EXPECT_EQ(i.Compare(&j, Mode::kTypeOnly), 2);
  j.SetHealAction(DeleteProfileEdgesOptionsHealActionAuto);
  j.SetIncludeDependentBlends(false);
  // The heal actions are now equal and the flags decide: false less true is 0 - 1 = -1.
  EXPECT_EQ(i.Compare(&j, Mode::kTypeOnly), -1);
}

// Offset directions that differ order by their bytes in memory, the low bytes first, so that a
// sign bit weighs least: -1 follows 1, and 1.5 comes before a value with a low bit set. Positions
// that coincide but differ in a bit still decide before the directions.
TEST_F(OptionObjects, UnlikeOffsetDirectionsOrderByTheirBytes) {
  const struct {
    Vec positionA;
    Dir directionA;
    Vec positionB;
    Dir directionB;
    // Sign expected of a.Compare(&b). As doubles, 1 and -1 differ in the highest byte alone, 0x3F
    // against 0xBF, so -1 ranks above. 1.5 has zeros in its low bytes and 1 + 1e-6 does not, so
    // 1.5 ranks below.
    int sign;
  } cases[] = {
      {{1 + 1e-10, 0, 0}, Dir::XAxis(), {1, 0, 0}, Dir::XAxis(), 0},
      {{-1, 0, 0}, Dir::XAxis(), {1, 0, 0}, Dir::XAxis(), 1},
      {{1.5, 0, 0}, Dir::XAxis(), {1 + 1e-6, 0, 0}, Dir::XAxis(), -1},
      {{1, 0, 0}, Dir(-1, 0, 0), {1, 0, 0}, Dir::XAxis(), 1},
      {{1 + 1e-10, 0, 0}, Dir(-1, 0, 0), {1, 0, 0}, Dir::XAxis(), 1},
  };
  for (const auto& c : cases) {
    OffsetFacesOptions a(nullptr), b(nullptr);
    a.SetOffsetDirectionData({{top, c.positionA, c.directionA}});
    b.SetOffsetDirectionData({{top, c.positionB, c.directionB}});
    const int forward = a.Compare(&b, Mode::kTypeOnly);
    const int backward = b.Compare(&a, Mode::kTypeOnly);
    // Reduces the answers to their signs, as the size of a byte comparison's result means nothing.
    // The reverse comparison must give the opposite sign.
    EXPECT_EQ((forward > 0) - (forward < 0), c.sign) << c.positionA.x << " " << c.directionA.x;
    EXPECT_EQ((backward > 0) - (backward < 0), -c.sign) << c.positionA.x << " " << c.directionA.x;
  }
}

// Calls one setter per object after the mark. In the table several setters run together, where one
// that records its object for undo could hide another that doesn't.
TEST_F(OptionObjects, ASetterThatStandsAloneIsUndoneToo) {
  auto& paste = *new PasteOptions(session);
  auto& extract = *new ExtractBodyPersistentDataOptions(session);
  auto& feature = *new MakeFeatureOptions(session);
  const Tag mark = session->CreateMark();
  paste.SetPasteReblend(false);
  extract.SetStoreRelations(false);
  feature.SetUnders({top}, {1}, 1);
  session->RollToMark(mark);

  EXPECT_EQ(paste.GetGYXOptions().reblend, GYX_paste_reblend_yes_c);
  EXPECT_TRUE(extract.GetGYXOptions().store);
  EXPECT_THAT(TextOf(feature, block), Not(HasSubstr("<Under")));
}

TEST_F(OptionObjects, StaleEntitiesAreDroppedAfterAModelChangeAndComeBackOnUndo) {
  auto& offset = *new OffsetFacesOptions(session);
  auto& taper = *new TaperOptions(session);
  (new TaperOptions(session))->Destroy();
  const Tag dead = DeadFace();
  // The dead entry sits in the middle, so its removal has to close the gap: side moves from index
  // 2 to index 1.
  offset.SetOffsetDirectionData({{top, {}, {}}, {dead, {}, {}}, {side, {}, {}}});
  // The edge itself is alive, but it has no use without its parting body and must go when that
  // body is gone.
  taper.SetPartingData(ZELMOBody(dead), {Entities(block).edge});
  // Set after the stale entries are in place, so that rolling back brings them back and undoes
  // just the clean-up.
  const Tag mark = session->CreateMark();

  // The pass also has to get by the TaperOptions that was destroyed above.
  session->DoPostSolveObjectUpdates();
  ASSERT_EQ(offset.GetOffsetDirectionData().size(), 2u);
  EXPECT_EQ(offset.GetOffsetDirectionData()[1].GetEntityTag(), side);
  EXPECT_TRUE(taper.GetPartingEdges().empty());

  session->RollToMark(mark);
  EXPECT_EQ(offset.GetOffsetDirectionData().size(), 3u);
  EXPECT_EQ(taper.GetPartingEdges().size(), 1u);
}

// Edges without a parting body are dropped too, and the object is told of it each time.
TEST_F(OptionObjects, TaperOptionsWithoutAPartingBodyAreClearedAfterEachModelChange) {
  auto& taper = *new TaperOptions(session);
  taper.SetPartingData({}, {Entities(block).edge});
  // Clears the flag that the setter may have raised, so what is seen afterwards comes from the
  // update.
  session->ResetObjectActionReceived();
  session->DoPostSolveObjectUpdates();
  EXPECT_TRUE(taper.GetPartingEdges().empty());
  EXPECT_TRUE(session->GetObjectActionReceived());

  session->ResetObjectActionReceived();
  session->DoPostSolveObjectUpdates();
  // The edges were already gone before this second pass, and the object still gets the notice.
  EXPECT_TRUE(session->GetObjectActionReceived());
}

TEST_F(OptionObjects, ADeadEntityLeavesTheSnapshotWithItsValue) {
  const Tag dead = DeadFace();
  auto& shell = *new ShellOptions(session);
  // The distance 1 belongs to the dead face. If the face were dropped alone, top would slide to
  // that distance; the record must show top with 2.
  shell.SetOffsetInFaces({dead, top}, {1, 2});
  Snapshot io(block, TextOf(shell, block), "ShellOptions");
  GYX_BODY_hollow_o_s record;
  ASSERT_FALSE(ShellOptions::CreateFromXML(session, io)->GetOptions(record));
  ASSERT_EQ(record.offsets_in.size(), 1u);
  EXPECT_EQ(record.offsets_in[0].face, top);
  EXPECT_EQ(record.offsets_in[0].distance, 2);

  auto& remove = *new DeleteFacesOptions(session);
  // The dead surface has to take its list {bottom} along, leaving the surface of side with {top}
  // at index 0.
  remove.SetCappingSurfaces({dead, utils.GetGeometry(side)}, {{bottom}, {top}});
  Snapshot removeIO(block, TextOf(remove, block), "DeleteFacesOptions");
  GYX_FACE_delete_o_s removal;
  ASSERT_FALSE(DeleteFacesOptions::CreateFromXML(session, removeIO)->GetOptions(removal));
  EXPECT_THAT(removal.capping_surfaces.at(0).faces, ElementsAre(top));

  auto& replace = *new ReplaceOptions(session);
  // With its one entry dead, the list leaves no element at all in the text.
  replace.SetVertexHelp({dead}, {{1, 2, 3}});
  EXPECT_THAT(TextOf(replace, block), Not(HasSubstr("VertexHelp")));
}

TEST_F(OptionObjects, ListsThatDoNotFitEachOtherAreRefusedBeforeTheToolkit) {
  MakeFeatureOptions feature(nullptr);
  GYX_TOPOL_make_feat_o_s made;
  // Two unders with one label leave an under without a label, which is refused.
  feature.SetUnders({top, side}, {1}, 2);
  EXPECT_EQ(feature.GetOptions(made), ResultTypeBadInput);
  // The other way round is accepted: the surplus label 2 is dropped and the record holds label 1
  // alone.
  feature.SetUnders({top}, {1, 2}, 2);
  EXPECT_EQ(feature.GetOptions(made), ResultTypeOk);
  EXPECT_THAT(made.under_labels, ElementsAre(1));

  FeatureSetUndersOptions unders(nullptr);
  GYX_FEAT_set_unders_o_s set;
  unders.SetNewUnders({top}, {});
  EXPECT_EQ(unders.GetOptions(set), ResultTypeBadInput);

  ShellOptions shell(nullptr);
  shell.SetOffsetOutFaces({top, side}, {1});
  EXPECT_EQ(DoShellBody(session, block, 1, shell), ResultTypeBadInput);
  // The offset lists still don't fit, so this answer also shows that the shell type is checked
  // ahead of them.
  shell.SetShellType(ShellType{});
  EXPECT_EQ(DoShellBody(session, block, 1, shell), ResultTypeBadShellType);

  DeleteFacesOptions remove(nullptr);
  // Mappings are checked in the setter itself, whereas the other misfits here come to light when
  // the options are used.
  EXPECT_EQ(remove.SetMappings({}, {1}), ResultTypeBadInput);
  remove.SetCappingSurfaces({utils.GetGeometry(side)}, {});
  EXPECT_EQ(DoDeleteFaces(session, {top}, remove), ResultTypeBadInput);
  // The cap leaves out its delete token, which is then zero. The misfit of the capping surfaces
  // remains, so the caps must be checked first.
  remove.SetBlendCaps({{top, side}});
  EXPECT_EQ(DoDeleteFaces(session, {top}, remove), ResultTypeBadBlendCap);

  EXPECT_EQ(DoTaperFaces(session, {side}, {0, 0, 1}, 0.1, {}, TaperOptions(nullptr)),
            ResultTypeBadInput);
  EXPECT_EQ(DoCreateOffsetFaces(session, {{top}}, {{}}, {1}, CreateOffsetOptions(nullptr)),
            ResultTypeBadInput);
}

TEST_F(OptionObjects, ReplaceOptionsKeepOneFormOfEdgesAndMapTheirChoicesToTheToolkit) {
  const Entities e(block);
  const Tag curve = utils.EdgeGetCurve(e.edge);
  ReplaceOptions options(nullptr);
  // The simple form makes one entry per edge. Three edges with one curve give three entries, whose
  // edges lists stay empty and whose use type stays Existing, whatever was passed here.
  options.SetEdges({e.edge, e.edge, e.edge}, {curve}, {}, ReplaceEdgesUseTypeYes);
  const std::vector<ReplaceEdgeData> simple = options.GetEdgeChangeData();
  ASSERT_EQ(simple.size(), 3u);
  for (const ReplaceEdgeData& entry : simple) {
    EXPECT_TRUE(entry.edges.empty());
    EXPECT_EQ(entry.method, EdgeChangeMethodTypeEntity);
    EXPECT_EQ(entry.useType, ReplaceEdgesUseTypeExisting);
    EXPECT_TRUE(entry.transform.IsIdentity());
  }
  options.SetEdgeChangeData({{.edges = {e.edge}, .curve = curve}});
  // Detailed entries win over the simple form: two edges given now do not replace the one entry
  // set before.
  options.SetEdges({e.edge, e.edge}, {}, {}, ReplaceEdgesUseTypeYes);
  EXPECT_EQ(options.GetEdgeChangeData().size(), 1u);

  // Mode 1 at index 1 selects matching by parameters. Indices outside the list, -1 and 2 below,
  // fall back to nearest just as mode 0 does.
  options.SetFaceReplaceModes({0, 1});
  for (const auto& [index, token] : {std::pair{-1, GYX_replace_match_nearest_c},
                                     {0, GYX_replace_match_nearest_c},
                                     {1, GYX_replace_match_parameters_c},
                                     {2, GYX_replace_match_nearest_c}}) {
    EXPECT_EQ(options.GetFaceReplaceToken(index), token) << index;
  }
  for (const auto& [type, token] : {std::pair{ReplaceMergeType{0}, GYX_replace_merge_no_c},
                                    {ReplaceMergeTypeIn, GYX_replace_merge_in_c},
                                    {ReplaceMergeType{4}, GYX_replace_merge_no_c}}) {
    options.SetMergeType(type);
    EXPECT_EQ(options.GetGYXReplaceOptions().merge, token) << type;
  }

  // An absent use type reads as an unknown name does, not as a new entry starts.
  const auto* read = Read<ReplaceOptions>(R"(useEdgeGeomData="true")", "<EdgeData/>");
  ASSERT_TRUE(read);
  ASSERT_EQ(read->GetEdgeChangeData().size(), 1u);
  EXPECT_EQ(read->GetEdgeChangeData()[0].useType, ReplaceEdgesUseTypeAttempt);
}

// Values without a token of their own give the toolkit's default.
TEST_F(OptionObjects, RecordsTakeTheToolkitsTokenForEachChoice) {
  TaperOptions taper(nullptr);
  GYX_FACE_change_taper_o_s taperRecord;
  for (const auto& [method, token] : {std::pair{TaperMethodTypeOffset, GYX_taper_offset_c},
                                      {TaperMethodType{7}, GYX_taper_curve_c}}) {
    taper.SetTaperMethodType(method);
    taper.SetUpGYXTaperOptions(taperRecord);
    EXPECT_EQ(taperRecord.method, token) << method;
  }
  for (const auto& [type, token] : {std::pair{TaperLaminarEdgeTypeDraw, GYX_taper_laminar_draw_c},
                                    {TaperLaminarEdgeType{3}, GYX_taper_laminar_normal_c}}) {
    taper.SetTaperLaminarEdgeType(type);
    taper.SetUpGYXTaperOptions(taperRecord);
    EXPECT_EQ(taperRecord.laminar, token) << type;
  }
  // A parting body without edges is not passed on; the record gets a null tag.
  taper.SetPartingData(block, {});
  taper.SetUpGYXTaperOptions(taperRecord);
  EXPECT_EQ(taperRecord.parting_body, kNullTag);

  DeleteFacesOptions remove(nullptr);
  GYX_FACE_delete_o_s removal;
  for (const auto& [action, token] :
       {std::pair{DeleteFacesOptionsHealActionPlanarCap, GYX_heal_planar_cap_c},
        {DeleteFacesOptionsHealActionLaminar, GYX_heal_laminar_c},
        {DeleteFacesOptionsHealAction{9}, GYX_heal_auto_c}}) {
    remove.SetHealAction(action);
    ASSERT_EQ(remove.GetOptions(removal), ResultTypeOk);
    EXPECT_EQ(removal.heal, token) << action;
  }

  CutOptions cut(nullptr);
  cut.SetHealAction(CutOptionsHealActionLaminar);
  // Unlike the heal action of DeleteFacesOptions, a value without a token does not fall back to
  // the default here: the laminar choice made before it stays. PasteOptions keeps its earlier type
  // in the same way.
  cut.SetHealAction(CutOptionsHealAction{3});
  EXPECT_EQ(cut.GetGYXOptions().heal, GYX_heal_laminar_c);
  PasteOptions paste(nullptr);
  paste.SetPasteType(PasteTypeAdd);
  paste.SetPasteType(PasteType{5});
  EXPECT_EQ(paste.GetGYXOptions().type, GYX_paste_add_c);

  ExtractBodyPersistentDataOptions extract(nullptr);
  // Set in the order offset, blend, but the toolkit receives blend first, in line with the order
  // in the snapshot text.
  extract.SetRetainDataType(BodyPersistentDataTypeOffset, true);
  extract.SetRetainDataType(BodyPersistentDataTypeBlend, true);
  EXPECT_THAT(extract.GetGYXOptions().retained_types,
              ElementsAre(GYX_relation_blend_c, GYX_relation_offset_c));

  IdentifyBlendsOptions identify(nullptr);
  GYXIdentifyBlendsOptions identifyRecord;
  identify.SetOptimiseChainType(IdentifyBlendsOptimiseChainTypeForDelete);
  identify.GetOptions(identifyRecord);
  EXPECT_EQ(identifyRecord.chainOrder, GYX_chain_order_for_delete_c);
  // A type that names nothing leaves the record's own order, whichever it holds.
  identify.SetOptimiseChainType(IdentifyBlendsOptimiseChainType{7});
  // Trying both tokens rules out an implementation that writes a fixed default, which would pass
  // with one of them.
  for (const GYX_chain_order own : {GYX_chain_order_for_delete_c, GYX_chain_order_none_c}) {
    identifyRecord.chainOrder = own;
    identify.GetOptions(identifyRecord);
    EXPECT_EQ(identifyRecord.chainOrder, own);
  }
}

TEST_F(OptionObjects, WireEndsAreJoinedBothWays) {
  const CurveEnd a{1, 0}, b{2, 1}, c{3, 0}, d{4, 0};
  CreateWireBodiesOptions options(nullptr);
  // Joins a with b, b with c, and d with itself. Each pair is entered from both sides, so b
  // gathers a and c, while d is listed once as its own neighbour although both sides of the pair
  // add it.
  options.SetConnectedEnds({a, b, d}, {b, c, d});
  CurveConnections connections;
  options.GetConnectedEndsMap(connections);
  EXPECT_EQ(connections, (CurveConnections{{a, {b}}, {b, {a, c}}, {c, {b}}, {d, {d}}}));
}

}  // namespace
}  // namespace ZELMOUNIT017
