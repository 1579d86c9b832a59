// All that the toolkit stores on a body survives whatever the body goes through.

#include <gmock/gmock.h>

#include <sstream>

#include "bent_sheet.h"
#include "corvane/model.h"
#include "corvane/part_file.h"
#include "corvane/session.h"
#include "kernel/kernel_guards.h"
#include "support/scratch.h"
#include "support/shaping.h"
#include "toolkit/blends.h"
#include "toolkit/bodies.h"
#include "toolkit/body_snapshot.h"
#include "toolkit/features.h"
#include "toolkit/items.h"

namespace ZELMOUNIT017 {
namespace {

using Tags = std::vector<Tag>;

// Writes identifiers and not tags, since tags do not carry over to a new session. Identifiers 7
// and 9 give "(7 9 )", and an empty list gives "()".
std::string Names(const Tags& entities) {
  std::string text = "(";
  for (Tag entity : entities) text += std::to_string(corvane::IdentifierOf(entity)) + " ";
  return text + ")";
}

// What is stored on each face, by kernel identifiers, which a part file keeps.
std::string Describe(Tag body) {
  // The text follows the order in which the toolkit returns faces and items, so a changed order
  // shows up as a difference just as a lost item does.
  FeatureMultipleBodyParameters parameters = SingleBodyParameters(kVersion, body);
  Tags faces;
  ZELMOBody(body).GetFaces(kVersion, &faces);
  std::ostringstream text;
  for (Tag face : faces) {
    Tags first, second, coincident, joints, features, crefs, entities;
    GYX_ENTITY_ask_relations_r_s relations;
    MustSucceed(GYX_ENTITY_ask_relations({&face, 1}, {}, &relations));
    ToolkitFaceFindOffsetFaces(kVersion, face, &first, &second);
    ToolkitFaceAskCoincident(kVersion, face, &coincident);
    text << "\n"
         << Names({face}) << testing::PrintToString(relations.types) << Names(first)
         << Names(second) << Names(coincident);

    const Tag plate = ToolkitFaceAskPlate(kVersion, face);
    const PlateSnapshotRecord record = ReadPlateSnapshotRecord(kVersion, plate);
    text << " plate " << record.identifier << " " << record.thickness;
    ToolkitPlateAskJoints(kVersion, plate, &joints);
    for (Tag joint : joints) text << " joint " << ToolkitJointAskRadius(kVersion, joint);

    ToolkitTopolAskFeats(kVersion, face, parameters, features);
    for (Tag feature : features) {
      const FeatureSnapshotRecord read = ReadFeatureSnapshotRecord(parameters, feature);
      ToolkitFeatAskUnders(feature, parameters, entities);
      text << " feature " << read.identifier << read.pristine << read.complete << Names(entities);
    }
    ToolkitEntityAskCrefs(kVersion, face, &crefs);
    for (Tag cref : crefs) {
      ToolkitCrefAskEntities(kVersion, cref, &entities);
      text << " cref " << ToolkitCrefAskIdentifier(kVersion, cref) << Names(entities);
    }
  }
  return text.str();
}

// With the bodies as they are built, and turned skew.
class PersistenceTest : public KernelTest,
                        public testing::WithParamInterface<bool>,
                        protected Bracket {
 protected:
  // Puts several kinds of stored data on the bracket, some of it reaching over to the construction
  // body, then records the description that the tests compare with. Every FaceAt lookup must come
  // before TurnSkew, since its points are those of the unturned bodies.
  PersistenceTest() {
    MakeBendFeature();
    const Tag sole = FaceAt(body, {20, 10, 0}), level = FaceAt(construction_, {105, 5, 0});
    MustSucceed(ToolkitBodyAddConstruction(kVersion, body, construction_));
    ToolkitFaceSetCoincident(kVersion, {sole, level});
    ToolkitEntityMakeCref(kVersion, {level, inner}, 1001, 44);
    // The 5 is the outer radius of the bend, its inner radius 3 plus the plate thickness 2. One
    // side of the blend is level, a face of the other body, so this relation crosses bodies.
    MustSucceed(GYX_FACE_set_blend(
        outer, {{{level}, {FaceAt(body, {0, 10, 20})}}, {}, GYX_parameter_face_offset_c, {5, 5}},
        {}));
    MustSucceed(GYX_FACE_set_chamfer(FaceAt(body, {40, 10, 1}),
                                     {{{sole}, {FaceAt(body, {20, 10, 2})}}}, {}));
    if (GetParam()) {
      TurnSkew(body);
      TurnSkew(construction_);
    }
    // Taken last, after the turn, so that it describes the bodies as the tests receive them.
    before_ = Describe(body);
  }

  BodyToolkitSnapshot Snapshot() const {
    return ReadBodyToolkitSnapshot(kVersion, ZELMOBody(body));
  }

  GYX_relations_state State() const {
    GYX_relations_state state{};
    MustSucceed(ToolkitBodyHasRelations(kVersion, body, state));
    return state;
  }

  // Spans 100 to 110 in x and 0 to 10 in y and z, clear of the bracket. Its bottom lies at z = 0,
  // in the plane of the bracket's sole, which is why the two faces can be marked coincident.
  const Tag construction_ = MakeBlock(10, 10, 10, {100, 0, 0});
  std::string before_;
};

// Runs each test twice, with GetParam() false for the bodies as built and true for the turned
// ones.
INSTANTIATE_TEST_SUITE_P(, PersistenceTest, testing::Bool());

TEST_P(PersistenceTest, SurvivesARollback) {
  const BodyToolkitSnapshot snapshot = Snapshot();
  {
    // The inner block sets the guard's lifetime: its destructor undoes the changes, so the checks
    // for the restored state must stand after the closing brace.
    const ChangeGuard undone(corvane::PartitionOf(body));
    // With store off the relations are dropped and not kept for a later restore, so the state
    // becomes none and not extracted. The construction body goes with them.
    MustSucceed(ToolkitBodyExtractRelations(kVersion, body, {.store = false}));
    EXPECT_EQ(State(), GYX_relations_none_c);
    EXPECT_FALSE(corvane::IsLive(construction_));
    // Shows that the snapshot notices the loss; without this, the equality after the rollback
    // would prove little.
    EXPECT_FALSE(Snapshot() == snapshot);
  }
  EXPECT_TRUE(Snapshot() == snapshot);
  EXPECT_EQ(Describe(body), before_);
  // The joint must come back under the very tag it had before.
  EXPECT_TRUE(ToolkitIsJoint(kVersion, joint));
}

TEST_P(PersistenceTest, EqualsWhatIsReadFromItsPartFile) {
  const ScratchFile file("bracket");
  // Only body is transmitted, while the construction is a body of its own, so it is contracted
  // first.
  MustSucceed(ToolkitBodyContractConstruction(kVersion, body));
  MustSucceed(SLB_PART_transmit({&body, 1}, file.Path(), {}));
  corvane::Owned<Tag> parts;
  MustSucceed(SLB_PART_receive(file.Path(), {}, &parts.count, &parts.data));
  ASSERT_EQ(parts.count, 1);
  EXPECT_TRUE(ToolkitBodiesEqual(kVersion, ZELMOBody(body), ZELMOBody(parts[0])));
  EXPECT_TRUE(IsValidSolid(parts[0], BodyVolume(body)));
}

TEST_P(PersistenceTest, SurvivesAPartFileAndANewSession) {
  // The second round starts from the body received in the first, so the binary file is written
  // from data that has already been through a text file.
  for (SLB_part_format format : {SLB_part_format_text_c, SLB_part_format_binary_c}) {
    const ScratchFile file("bracket");
    MustSucceed(ToolkitBodyContractConstruction(kVersion, body));
    MustSucceed(SLB_PART_transmit({&body, 1}, file.Path(), {format}));
    MustSucceed(SLB_SESSION_stop());
    MustSucceed(SLB_SESSION_start());
    corvane::Owned<Tag> parts;
    MustSucceed(SLB_PART_receive(file.Path(), {format}, &parts.count, &parts.data));
    ASSERT_EQ(parts.count, 1);
    // Stopping the session ended the old tags, so the fixture goes on with the received body.
    // before_ is plain text built from identifiers and stays comparable.
    body = parts[0];
    EXPECT_EQ(Describe(body), before_);
  }
}

TEST_P(PersistenceTest, SurvivesBeingExtractedAndRestored) {
  const BodyToolkitSnapshot snapshot = Snapshot();
  // Default options keep the relations in stored form, which the extracted state reports and the
  // restore below depends on.
  MustSucceed(ToolkitBodyExtractRelations(kVersion, body, {}));
  EXPECT_EQ(State(), GYX_relations_extracted_c);
  // One true answer is enough to fail this: while extracted, the body must not pass for any of
  // these four kinds.
  EXPECT_FALSE(ToolkitIsSheetMetalBody(kVersion, body) || ToolkitIsFeatureBody(kVersion, body) ||
               ToolkitIsLabelledBlendBody(kVersion, body) || ToolkitIsOffsetBody(kVersion, body));

  MustSucceed(ToolkitBodyRestoreRelations(kVersion, body));
  EXPECT_EQ(State(), GYX_relations_live_c);
  EXPECT_TRUE(ToolkitIsLabelledBlendBody(kVersion, body));
  EXPECT_TRUE(ToolkitIsLabelledChamferBody(kVersion, body));
  EXPECT_TRUE(Snapshot() == snapshot);
  EXPECT_EQ(Describe(body), before_);
}

TEST_P(PersistenceTest, ASnapshotThatCouldNotBeReadEqualsNone) {
  // Two failed reads are unequal even to each other, so the snapshot comparisons in the other
  // tests cannot pass merely because both reads failed.
  EXPECT_FALSE(ReadBodyToolkitSnapshot(kVersion, {}) == ReadBodyToolkitSnapshot(kVersion, {}));
}

}  // namespace
}  // namespace ZELMOUNIT017
