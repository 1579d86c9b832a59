// Sessions furnished in many ways go through a file and through a string, and come back the same.

#include <set>
#include <sstream>

#include "cache/operation_detach_data_unit.h"
#include "configure/framework/configure_options.h"
#include "finding/relation_finder.h"
#include "foundation/curve_data.h"
#include "io/snapshots_test.h"
#include "model/datums/coordinate_system.h"
#include "model/datums/coplaxis_plane.h"
#include "model/datums/virtual_vertex.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/found_data_manager.h"
#include "model/non_persistent_object_manager.h"
#include "model/parts/part.h"
#include "model/parts/profile.h"
#include "model/parts/three_d_sketch.h"
#include "model/references/curve_point.h"
#include "model/references/instance.h"
#include "model/references/loop.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "model/structures/mirror.h"
#include "model/structures/rectangular_pattern.h"
#include "model/structures/user_defined_pattern.h"
#include "options/geometric_find_options.h"
#include "options/shell_options.h"
#include "options/taper_options.h"
#include "toolkit/feature_edits.h"
#include "update/section.h"
#include "zelmo/journal_replay.h"
#include "zelmo/snapshot_representation.h"

namespace ZELMOUNIT017 {
namespace {

// Throws when a Create call returned null, so that a refused object ends the test instead of being
// missing unnoticed from the snapshot. Otherwise it passes the pointer through and can be put
// around any call.
template <typename T>
T* Made(T* object) {
  if (!object) throw std::runtime_error("An object was refused");
  return object;
}

// Each public method furnishes the session with one kind of content. They are public because the
// table below the class takes their addresses from outside it.
class RoundTripTest : public SnapshotsTest {
 public:
  // The session without any content is a case too.
  void Nothing() {}

  // The tolerance and the merging of faces get values other than those a session takes when a
  // document leaves them out, so a setting lost on the way shows up in the text.
  void Settings() {
    session->SetExactDragging(false);
    session->SetStepFaceTypeDragging(StepFaceOnSmoothEdges);
    session->SetPreviewMode(PreviewModeAlways);
    session->SetModellingTolerance(2.5e-5);
    session->SetMergeFaces(false);
    session->SetUpdateSteppingMode(UpdateSteppingModeIncremental);
    session->RestoreCallbackFlags(true, false);
    session->TrackingSetReportUpdateData(true);
    GeometricFindOptions* find = session->GetGeometricFindOptions();
    find->SetSimilarMatchAxes(true);
    find->SetMinimumOffsetSizeRatio(7);
    find->SetTagsOfEntitiesToExcludeFromFind({{Ref(top)->GetEntityTag(), side}});
    session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
    OperationDetachDataUnit detach;
    detach.SetSelectionEdgeData({{top, EdgeAt(block.GetTag(), {5, 0, 4})}});
    session->SetOperationDetachData(detach);
  }

  // No pointer to the options is kept here, so a snapshot can reach them only through the session
  // that they are made with.
  void OptionObjects() {
    (new ShellOptions(session))->SetPierceFaces({top, side});
    (new TaperOptions(session))->SetReblendFaces({nearHole});
  }

  // Two instances show the same body, one of them moved, so a face is identified only together
  // with its instance.
  void InstancesAndSelection() {
    Instance* moved = Made(Instance::Create(session, slotted, Xform(Rot(), Vec(1, 2, 3))));
    Select(leftTop, moved);
    Select(rightTop, moved);
    Ref(leftTop, Made(Instance::Create(session, slotted)));
    // The characters <, & and the double quote have to be escaped in XML and must come back as
    // they are.
    Ref(floor, moved)->SetApplicationString("a <floor> & \"more\"");
    session->AddCallbackCreatedObject(Ref(end, moved));
  }

  // The blocks are alike, so an identifier alone does not tell their faces apart.
  void PartOfTwoBodies() {
    const ZELMOBody first(MakeBlock(2, 2, 2));
    // This block spans x from 5 to 7, so (6, 1, 2) is the middle of its top face, as (1, 1, 2) is
    // for the first block.
    const ZELMOBody second(MakeBlock(2, 2, 2, {5, 0, 0}));
    session->ProcessInputTags({first.GetTag(), second.GetTag()});
    Instance* instance =
        Made(Instance::Create(session, Made(Part::Create(session, {first, second}))));
    Ref(FaceAt(second.GetTag(), {6, 1, 2}), instance);
    // The class has a face of the first body as its member, and the matching face of the second
    // body, with its instance, as a redundant group.
    EquivalenceClass* tops = Made(Identical({FaceAt(first.GetTag(), {1, 1, 2})}));
    tops->AddRedundantGroup(tops->GetMembers().front(),
                            {{FaceAt(second.GetTag(), {6, 1, 2}), instance}});
  }

  void Relations() {
    Relation* level =
        Made(Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom)));
    Made(Relation::CreateBinary(session, RelationTypePerpendicular, Ref(top), Ref(side)));
    Made(Relation::CreateUnary(session, RelationTypeFixed, Ref(underside)));
    Made(Relation::CreateUnary(session, RelationTypeLength, Ref(EdgeAt(block.GetTag(), {5, 0, 0}))))
        ->SetValue(12.5);
    Made(Relation::Create(session, RelationTypeRigid, Refs({floor, end, farHole})));
    Relation* apart =
        Made(Relation::CreateBinary(session, RelationTypeParallel, Ref(nearHole), Ref(farHole)));
    apart->SetRelationSubtype(Ref(nearHole), RelationSubtypeAxis, false);
    apart->SetReferenceSense(Ref(farHole), false, false);
    // The older relation names the newer, which must therefore be written first.
    level->SetEndData(Ref(top), {{apart}, {{Ref(side), RelationEndBehaviourTypeFixed}}});
    apart->SetReferenceHelpData(Ref(nearHole), HelpData(0.5, 2));

    // The finder's records are filled in by hand, without a find. One relation is recorded as
    // created and the other as found at level 2.
    RelationFinder::Records records;
    records.createdRelations.insert(apart);
    records.foundRelations.insert_or_assign(level, 2);
    session->GetRelationFinder().RestoreRecords(records);
  }

  // The rules differ in type, state and flags. Only the one that translates has a direction, and
  // the others pass an empty one.
  void Rules() {
    Made(Rule::Create(session, Refs({side}), RuleTypeDoNotMove, RuleStateApply, {}, false, true,
                      result));
    Made(Rule::Create(session, Refs({top}), RuleTypeTranslateInDir, RuleStateRelax, {0, 0, 1}, true,
                      true, result));
    Made(Rule::Create(session, Refs({floor, end}), RuleTypeKeepRigid, RuleStateApply, {}, false,
                      false, result));
  }

  // One system belongs to a body and one to a rigid feature. They are given two directions and
  // one, so a direction left null goes through the snapshot as well.
  void CoordinateSystems() {
    const Dir x = Dir::XAxis(), y = Dir::YAxis();
    CoordinateSystem* ofBody = Made(CoordinateSystem::Create(session, block.GetTag()));
    ofBody->ValidateAndSetOrigin({1, 2, 3});
    ofBody->SetDirections(&x, &y, nullptr);
    // Ties a relation to an axis, so the loaded relation must find the axis within its coordinate
    // system.
    Made(Relation::CreateUnary(session, RelationTypeFixed, ofBody->GetXAxis()));

    Ref(farHole);
    const Tag feature = ToolkitTopolMakeFeat(
        session->GetFeatureMultipleBodyParameters(slotted), {farHole}, {1}, 1, 7,
        {.unders = {leftTop}, .under_labels = {1}, .type = GYX_feat_rigid_c});
    CoordinateSystem* ofFeature = Made(CoordinateSystem::Create(session, feature));
    ofFeature->ValidateAndSetOrigin({10, 30, 20});
    ofFeature->SetDirections(nullptr, &y, nullptr);
  }

  void Profiles() {
    // The two edges meet at (3, 0, 0), yet each is a wire body of its own, so the profile is made
    // from both owners.
    const std::vector<Tag> edges = {Segment({0, 0, 0}, {3, 0, 0}), Segment({3, 0, 0}, {0, 4, 0})};
    Profile* profile =
        Made(Profile::Create(session, {GetOwningBody(edges[0]), GetOwningBody(edges[1])}, {},
                             Dir::ZAxis(), Dir::XAxis()));
    Made(Relation::CreateUnary(session, RelationTypeFixed, Ref(edges[1])));
    // Runs from height 1 to height 2, out of the plane of the profile, and so goes into a sketch
    // in space.
    const Tag lone = Segment({0, 0, 1}, {1, 1, 2});
    Made(ThreeDSketch::Create(session, {GetOwningBody(lone)}));
    Ref(lone);
    const ZELMOBody ball(MakeSphere(1));
    session->BodyProcessInput(ball);
    Instance* instance =
        Made(Instance::Create(session, Made(Part::Create(session, {ball}, {profile}))));
    // Reaches an edge of the profile through an instance of the part that holds the profile.
    Ref(edges[0], instance);
  }

  void Loops() {
    std::vector<Tag> edges;
    // The interval from 0 to 2 * pi covers the whole circle, so the wire closes. Its edges come
    // back in the vector and are what the loop is made from.
    const ZELMOBody ring(utils.CurvesMakeWireBody({utils.CircleCreate({}, Dir::ZAxis(), 2)},
                                                  {{0, 2 * std::numbers::pi}}, false, &edges));
    Made(Profile::Create(session, {ring}, {}, Dir::ZAxis(), Dir::XAxis()));
    Made(LoopReference::Create(session, Made(Loop::Create(session, Refs(edges)))));
  }

  // A spline needs vertices + degree + 1 knots, here 3 + 2 + 1 = 6. The end knots are repeated
  // degree + 1 = 3 times, so the curve starts at the first vertex and ends at the last.
  void SplinePoints() {
    BcurveData spline;
    spline.degree = 2;
    spline.vertices = {{0, 0, 0}, {1, 2, 0}, {3, 0, 0}};
    spline.knots = {0, 0, 0, 1, 1, 1};
    spline.interval = {0, 1};
    std::vector<Tag> edges;
    const ZELMOBody wire(utils.CurvesMakeWireBody({session->CreateSplineCurve(spline, result)},
                                                  {{0, 1}}, false, &edges));
    Made(Profile::Create(session, {wire}, {}, Dir::ZAxis(), Dir::XAxis()));
    // Uses at(), which throws if the wire came back without an edge.
    Made(ControlPoint::Create(session, Ref(edges.at(0)), 1, 0));
  }

  // One class is older than a member, so its link to that has to wait.
  void EquivalenceClasses() {
    EquivalenceClass* tops = Made(Identical({leftTop, rightTop}));
    // Classes nest here: one of direction holds one of planes, which holds one of identical faces.
    EquivalenceClass* flat = Made(SameDirection({Made(SamePlane({tops}))}));
    // This member is made after the class that it joins.
    flat->AddMember(Made(SamePlane({Made(Identical({floor}))})));
    // The relation holds the head reference of the class and not one of its members.
    Made(Relation::CreateBinary(session, RelationTypePerpendicular, tops->GetOrMakeHeadReference(),
                                Ref(end)));
    Made(
        EquivalenceClassReference::Create(session, tops, Made(Instance::Create(session, slotted))));
    // Also leaves a record of a found class in which one member is relaxed, so state kept outside
    // the class has to travel too.
    session->GetFoundDataManager().RecordFoundEquivalenceClass(tops)->SetMemberState(
        Ref(leftTop), FoundDataStateRelax);
  }

  // What a find leaves: a class that it found, and the head reference that it made for the class.
  void LastFind() {
    EquivalenceClass* tops = Made(Identical({leftTop, rightTop}));
    // The records are written directly, without running a find.
    NonPersistentObjectManager& records = session->GetNonPersistentObjectManager();
    records.AddFoundObject(tops, 0);
    records.AddCreatedObject(Made(tops->GetOrMakeHeadReference()));
  }

  void Datums() {
    // The plane and the virtual vertex both come from the faces end and floor. The relation then
    // uses the plane's own reference, so it can be restored only once the plane exists.
    CoplaxisPlane* plane =
        Made(CoplaxisPlane::Create(session, Refs({end, floor}), {10, 0, 0}, Dir::XAxis()));
    Made(Relation::CreateBinary(session, RelationTypeCoincident, Ref(nearHole),
                                plane->GetPlaneReference()));
    Made(VirtualVertex::CreateFromVirtualPoint(session, Refs({end, floor}),
                                               utils.PointCreate({60, 0, 15}, slotted)));
  }

  // The plane and the point have references, the line and the rim are known to the session without
  // one, and the body is merely seen. Each has to be kept for a different reason.
  void FreeGeometry() {
    Ref(session->CreatePlane({0, 0, 9}, Dir::ZAxis(), result));
    session->CreateLine({1, 1, 1}, Dir::YAxis(), result);
    Ref(utils.PointCreate({7, 8, 9}));
    session->RecordCreatedGeometry(MakeRim());
    session->AddSeenBody(slotted);
  }

  // Geometry that no face uses, kept in a body, as the head of a class of coaxial faces is.
  void GeometryInABody() {
    // Unlike the free geometry above, the cylinder and the plane are created with slotted as their
    // owner.
    Ref(utils.CylinderCreate({10, 10, 0}, Dir::ZAxis(), 3, nullptr, slotted));
    Ref(utils.PlaneCreate({0, 0, 30}, Dir::ZAxis(), nullptr, slotted));
    Ref(MakeRim());
  }

  void ConstructionBody() {
    const Tag tool = MakeCylinder(1, 1);
    // The tool hangs on the block as construction and is not handed to the session on its own. The
    // reference to its top face at height 1 must therefore be found again through the block.
    block.AddConstruction(session->GetVersion(), tool);
    Made(Relation::CreateBinary(session, RelationTypeParallel, Ref(top),
                                Ref(FaceAt(tool, {0, 0, 1}))));
  }

  void Sections() {
    // The plane at y = 3 passes through the block, whose top face contains the point (5, 3).
    Section* section =
        Made(Section::Create(session, Ref(utils.PlaneCreate({0, 3, 0}, Dir::YAxis()))));
    section->GenerateSectionGeometry(Made(Instance::Create(session, block)));
  }

  // The outer mirror is made first, and must still be written after the ones that it holds.
  void PatternsAndMirrors() {
    const Tag plate = MakePlateWithHoles(4, 2);
    // Picks the wall of a hole: the centre of its cell, moved by the radius along x, at height 1.
    // For hole(1, 0) that is x = 1.5 cells plus the radius and y = 0.5 cells.
    const auto hole = [&](int column, int row) -> Object* {
      return Ref(FaceAt(
          plate, {(column + 0.5) * kPlateCell + kPlateHoleRadius, (row + 0.5) * kPlateCell, 1}));
    };
    const auto plane = [&](const Vec& point, const Dir& normal) {
      return Ref(utils.PlaneCreate(point, normal));
    };
    RectangularPattern* row =
        Made(RectangularPattern::Create(session, {hole(0, 0)}, 2, 1, kPlateCell, 0,
                                        plane({}, Dir::XAxis()), plane({}, Dir::YAxis())));
    // Names the hole one cell further along x as the second occurrence of the pattern.
    row->SetOccurrence({hole(1, 0)}, 1, 0);
    Made(UserDefinedPattern::Create(session, {hole(0, 1)}));

    // Lies at 3 cells, midway between the centres of columns 2 and 3 at 2.5 and 3.5. The outer
    // mirror's plane at 1 cell lies in the same way between the two rows.
    Reference* across = plane({3 * kPlateCell, 0, 0}, Dir::XAxis());
    Mirror* outer = Made(Mirror::Create(session, plane({0, kPlateCell, 0}, Dir::YAxis()),
                                        {hole(1, 0)}, {hole(1, 1)}));
    ASSERT_TRUE(outer->AddMirrorObjects(
        {Made(Mirror::Create(session, across, {hole(2, 0)}, {hole(3, 0)}))},
        {Made(Mirror::Create(session, across, {hole(2, 1)}, {hole(3, 1)}))}));
    // Groups the objects that move together: two holes in one group and a single one in the other.
    session->SetRigidObjectGroups(*outer, {{hole(2, 0), hole(3, 0)}, {hole(1, 1)}});
  }

  // Defined after the table of furnishings, because it walks through that table.
  void Everything();

 protected:
  // Makes a wire body of one straight edge, hands the edge to the session and returns the edge's
  // tag, so callers ask for its body themselves. The interval runs from 0 to the distance between
  // the points, which is 5 from (3, 0, 0) to (0, 4, 0).
  Tag Segment(const Vec& from, const Vec& to) {
    std::vector<Tag> edges;
    utils.CurvesMakeWireBody({utils.LineCreate(from, Dir(to - from))}, {{0, from.DistanceTo(to)}},
                             false, &edges);
    session->ProcessInputTags(edges);
    return edges.at(0);
  }

  // Two texts can be compared line by line only if their numbering starts from the same point, so
  // the reset must come before the snapshot is taken.
  static std::string TextOf(Interaction* interaction) {
    ZELMO::StaticData::Reset();  // Part ids start again.
    ZELMO::SnapshotRepresentation snapshot;
    EXPECT_TRUE(interaction->GetSnapshotRepresentation(snapshot));
    return snapshot.GetCharRep();
  }

  // A snapshot also holds much that a comparison passes over, such as the settings. These are its
  // lines, less the kernel's tags and the order that they decide.
  static std::multiset<std::string> LinesOf(std::string text) {
    // Takes out the bodies one after another until none is left. Their shapes are checked by the
    // comparison and not by the text.
    while (text.find("<Body ") != std::string::npos) {
      text = Replaced(text, Between(text, "<Body ", "</Body>"), "");
    }
    // The space in front makes sure that a whole attribute name is matched and not the end of a
    // longer one.
    text = Replaced(text, Between(text, " tag=\"", "\""), "");
    std::istringstream stream(Replaced(text, Between(text, " ZELMOPartitionTag=\"", "\""), ""));
    // A multiset, so that a line which occurs twice must also come back twice.
    std::multiset<std::string> lines;
    for (std::string line; std::getline(stream, line);) lines.insert(line);
    return lines;
  }

  // Reads a bare Interaction element from memory, without a file and without the enclosing
  // document. The journal flag lets the same text be read in both modes.
  Interaction* LoadString(const std::string& text, bool journal) {
    SnapshotXMLIO io("Interaction", journal, false);
    ZELMO::ReplayPartitionPairArray partitions;
    EXPECT_TRUE(io.LoadNodeFromString(text.c_str(), "Interaction"));
    return Keep(reader.CreateInteractionFromXML(Version_17_03, io, true, &partitions));
  }
};

struct Furnishing {
  const char* name;
  void (RoundTripTest::*furnish)();
};

// Found by googletest when it prints a parameter. The text becomes part of the test's name, so the
// names in the table must be unique and hold only letters, digits or underscores.
void PrintTo(const Furnishing& furnishing, std::ostream* out) { *out << furnishing.name; }

// clang-format off
#define ROW(name) {#name, &RoundTripTest::name}
// Everything has to stay in the last row, and a new furnishing goes before it.
constexpr Furnishing kFurnishings[] = {
    ROW(Nothing), ROW(Settings), ROW(OptionObjects), ROW(InstancesAndSelection),
    ROW(PartOfTwoBodies), ROW(Relations), ROW(Rules), ROW(CoordinateSystems), ROW(Profiles),
    ROW(Loops), ROW(SplinePoints), ROW(EquivalenceClasses), ROW(LastFind), ROW(Datums), ROW(FreeGeometry),
    ROW(GeometryInABody),
    ROW(ConstructionBody), ROW(Sections),
    ROW(PatternsAndMirrors), ROW(Everything),
};
#undef ROW
// clang-format on

void RoundTripTest::Everything() {
  // Leaves out the last row, which is this method itself and would call itself without end. Of the
  // 20 rows, 19 run, in table order and on one session.
  for (const Furnishing& each : std::span(kFurnishings).first(std::size(kFurnishings) - 1)) {
    (this->*each.furnish)();
  }
}

class FurnishedTest : public RoundTripTest, public testing::WithParamInterface<Furnishing> {};

TEST_P(FurnishedTest, ComesBackFromAFileAndFromAString) {
  (this->*GetParam().furnish)();
  // Taken before the save, so that the comparison below shows whether saving changed the session.
  const std::string text = TextOf(session);
  const std::string saved = Save(session);
  EXPECT_THAT(LinesOf(TextOf(session)), testing::ContainerEq(LinesOf(text)));

  // All three copies are loaded before the first is compared, so they exist side by side with the
  // session.
  for (Interaction* loaded : {Load(saved), LoadString(text, false), LoadString(text, true)}) {
    for (const auto type : {InteractionCompareTypeAll, InteractionCompareTypeAllExtended,
                            InteractionCompareTypeAllIgnoringIds}) {
      ASSERT_TRUE(Agrees(loaded, type)) << "type " << type;
    }
    EXPECT_THAT(FaultsOf(loaded), IsEmpty());
    // Finds what the comparisons above pass over.
    EXPECT_THAT(LinesOf(TextOf(loaded)), testing::ContainerEq(LinesOf(text)));
  }
  EXPECT_THAT(FaultsOf(session), IsEmpty());
}

// Whichever number is wrong, the load either gives a session that can be saved and destroyed, or
// leaves nothing behind.
TEST_F(RoundTripTest, SurvivesAWrongNumberAnywhere) {
  constexpr int kStride = 7;  // To keep it short.
  // Too large, negative, not a number, and two small numbers that may happen to be valid ids or
  // counts, so some of the loads can succeed.
  const char* const kWrongValues[] = {"2000000000", "-1", "null", "3", "17"};
  Everything();
  const std::string text = TextOf(session);
  // One capture covers the whole loop and keeps the many expected messages out of the output.
  testing::internal::CaptureStderr();
  int numbers = 0, failures = 0;
  for (std::size_t at = 0; (at = text.find("=\"", at)) != std::string::npos;) {
    // Steps past the equals sign and the opening quote, to the first character of the value.
    at += 2;
    // Only values that start with a digit or with "id" are counted.
    if (!std::isdigit(text[at]) && text.compare(at, 2, "id") != 0) continue;
    // The stride 7 and the five wrong values have no common factor, so each wrong value gets its
    // turn: numbers 7, 14, 21, 28 and 35 choose the entries 2, 4, 1, 3 and 0.
    if (++numbers % kStride != 0) continue;
    // The change is made in a copy. The text itself stays whole, so the position remains valid and
    // each round has exactly one wrong number.
    const std::string wrong = std::string(text).replace(
        at, text.find('"', at) - at, kWrongValues[numbers % std::size(kWrongValues)]);
    SCOPED_TRACE(wrong.substr(wrong.rfind('<', at), at - wrong.rfind('<', at) + 12));

    std::vector<Tag> before, after;
    GetSessionParts(Version_17_03, before);
    SnapshotXMLIO io("Interaction", true, false);
    // The result is left unchecked, since a refused text is also one of the allowed outcomes.
    io.LoadNodeFromString(wrong.c_str(), "Interaction");
    Interaction* loaded = reader.CreateInteractionFromXML(Version_17_03, io, true);
    if (loaded) {
      // What it finds is not checked here. The loaded session only has to get through the
      // inspection, the save and the destruction.
      FaultsOf(loaded);
      loaded->SaveToFile(file.Path());
      loaded->Destroy();
      continue;
    }
    ++failures;
    GetSessionParts(Version_17_03, after);
    // Checked for refused loads alone, as a load that succeeded has its session destroyed above.
    EXPECT_EQ(after, before);
  }
  testing::internal::GetCapturedStderr();
  // Makes sure that the wrong numbers do lead to refusals, or the check for leftovers would hardly
  // have run.
  EXPECT_GT(failures, 10);
  EXPECT_EQ(TagManager::GetThisUnitInteractionCount(), 1);
}

// Names each case after its furnishing through PrintTo, so a failure shows which content did not
// come back.
INSTANTIATE_TEST_SUITE_P(Snapshot, FurnishedTest, testing::ValuesIn(kFurnishings),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace ZELMOUNIT017
