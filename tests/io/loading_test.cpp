// Documents written by hand or damaged, part files, journals, and the kernel's settings.

#include "configure/framework/configure_options.h"
#include "corvane/session.h"
#include "finding/relation_finder.h"
#include "io/snapshots_test.h"
#include "kernel/part_files.h"
#include "model/references/instance.h"
#include "model/relations/relation.h"
#include "options/geometric_find_options.h"

namespace ZELMOUNIT017 {
namespace {

using testing::HasSubstr;

// Printed for a document that can be parsed as XML but not made into an interaction.
constexpr const char* kLoadFailed = "\nError occurred in XMLData::CreateInteractionFromXML()\n";

// Zero or negative times give an empty string.
std::string Repeated(std::string_view text, int times) {
  std::string all;
  while (times-- > 0) all += text;
  return all;
}

// Without their quotes the attribute values are no longer well-formed XML, so the parser itself
// must refuse the text.
std::string Unquoted(std::string text) {
  std::erase(text, '"');
  return text;
}

// Builds documents from pieces of text, and tells the loaded bodies apart by their volumes.
class LoadingTest : public SnapshotsTest {
 protected:
  // Lets the writer produce a real body element and cuts it out with its tags, so that it can be
  // set into a document written by hand.
  static std::string BodyElement(Tag body) {
    SnapshotXMLIO io("Root", false, false);
    bool isFree = false;
    EXPECT_TRUE(io.DoIOBody(Version_17_03, body, isFree));
    std::string text;
    io.GetXMLString(text);
    return Between(text, "<Body", "</Body>");
  }
  static std::string Snapshot(const std::string& content) {
    return "<ZELMOXML><Interaction>" + content + "</Interaction></ZELMOXML>";
  }
  // Rounded, so that volumes can be compared with whole numbers. The order is that of BodiesOf.
  static std::vector<double> VolumesOf(const Interaction* interaction) {
    std::vector<double> volumes;
    for (ZELMOBody body : BodiesOf(interaction))
      volumes.push_back(std::round(BodyVolume(body.GetTag())));
    return volumes;
  }
};

// One good snapshot is damaged in a different way for each row. Each load must give null, print
// its message, and leave the parts, the current partition and the number of interactions as they
// were.
TEST_F(LoadingTest, ABadDocumentGivesItsMessageAndLeavesNothing) {
  Instance* instance = Instance::Create(session, block);  // It has id 1.
  Relation::CreateBinary(session, RelationTypeParallel, Ref(top, instance), Ref(floor));
  // Gives the snapshot a CreatedGeometries count of 1, which several rows overwrite.
  session->CreatePoint({1, 2, 3}, result);
  const std::string good = Save(session);
  // Between starts at the first match, so the text is first cut at the last body. The result
  // includes the opening and closing tags, which is why the rows replace it with whole elements.
  const std::string lastBody = Between(good.substr(good.rfind("<Body ")), "<Body ", "</Body>");
  // Ref(floor) must give back the reference made above, or its id would not occur in the saved
  // text.
  const std::string referenceId = "id=\"id" + std::to_string(Ref(floor)->GetId()) + "\"";

  // The rows damage first the text as a whole, then single values. Among these, "id1" is already
  // the instance's id, 2147483647 is the largest 32-bit int and leaves no higher id, 1e20 does not
  // fit an int, and 1e999 overflows a double. The shortened body keeps its first line and part of
  // its data. An empty message is found in any output, so for that row the refusal itself is what
  // counts.
  const std::pair<std::string, std::string> cases[] = {
      {good.substr(0, good.size() / 2), "**** Error [1] occurred parsing XML string"},
      {"", "**** Error [2] occurred"},
      {Snapshot(Repeated("<a>", 100'000)), "**** Error [9] occurred"},
      {"<Other/>", ""},
      {"<ZELMOXML><Interacton/></ZELMOXML>", kLoadFailed},
      {Replaced(good, lastBody, "<Body>not base 64!</Body>"), kLoadFailed},
      {Replaced(good, lastBody, lastBody.substr(0, lastBody.find('\n') + 730) + "</Body>"),
       kLoadFailed},
      {Replaced(good, "<Reference " + referenceId, "<Reference id=\"none\""), kLoadFailed},
      {Replaced(good, "<Reference " + referenceId, "<Reference id=\"id1\""), kLoadFailed},
      {Replaced(good, "<CreatedGeometries count=\"1", "<CreatedGeometries count=\"2000000000"),
       kLoadFailed},
      {Replaced(good, Between(good, "lastEntityId=\"", "\""), "lastEntityId=\"2147483647\""),
       kLoadFailed},
      {Replaced(good, "<Instance ", R"(<FoundData id="id98" objectRef="id1"/><Instance )"),
       kLoadFailed},
      {Unquoted(good), "**** Error [9] occurred"},
      {good + good, "**** Error [9] occurred"},
      {Replaced(good, "<CreatedGeometries count=\"1", "<CreatedGeometries count=\"-5"),
       kLoadFailed},
      {Replaced(good, "<CreatedGeometries count=\"1", "<CreatedGeometries count=\"1e20"),
       kLoadFailed},
      {Replaced(good, Between(good, "modellingTolerance=\"", "\""), "modellingTolerance=\"nan\""),
       kLoadFailed},
      {Replaced(good, Between(good, "lastEntityId=\"", "\""), "lastEntityId=\"1e999\""),
       kLoadFailed},
      {Replaced(good, "<RelationFinder", R"(<Part id="id97" name="/dev/zero"/><RelationFinder)"),
       "Unable to open file: /dev/zero\n"},
      {Replaced(good, "<RelationFinder", R"(<Part id="id99" name="absent.cv_t"/><RelationFinder)"),
       "\nXMLData::LoadPart() Unable to open file: " +
           std::filesystem::path(file.Path()).replace_filename("absent.cv_t").string() + "\n" +
           kLoadFailed},
  };
  // Taken once for all the rows, since no refused load may change it.
  std::vector<Tag> before;
  GetSessionParts(Version_17_03, before);
  const Tag partition = utils.SessionGetCurrentPartition();
  int row = 0;
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(row++);
    // Capturing starts before the load and ends with the reading of the text, so each row sees its
    // own output only.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Load(text));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr(message));
    std::vector<Tag> after;
    GetSessionParts(Version_17_03, after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(utils.SessionGetCurrentPartition(), partition);
    // The one interaction left is the test's own session.
    EXPECT_EQ(TagManager::GetThisUnitInteractionCount(), 1);
  }
  // The errors are those of the latest load. The last row's part has the id "id99", and nothing
  // remains from the rows before it.
  EXPECT_THAT(reader.GetErrors(),
              ElementsAre(testing::Pair(99, SnapshotXMLErrorCode::kPartUnreadable)));
  // The undamaged text still loads with the same reader, so the refusals were due to the damage,
  // and failed loads do not spoil later ones.
  EXPECT_TRUE(Agrees(Load(good)));
}

// Reading stops at the first byte that no document holds, so a file that never ends is refused.
TEST_F(LoadingTest, AnEndlessFileIsRefusedAtOnce) {
  // On Linux both devices give zero bytes without end, and a zero byte is not allowed in XML.
  for (const char* endless : {"/dev/zero", "/dev/full"}) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(reader.CreateInteractionFromFile(Version_17_03, endless));
    std::vector<Interaction*> all;
    // The reader of several interactions must refuse as well, and leave its list empty.
    reader.CreateInteractionsFromFile(Version_17_03, endless, all);
    EXPECT_THAT(all, IsEmpty());
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("**** Error [2] occurred"));
  }
}

TEST_F(LoadingTest, APartFileIsFoundFromTheSnapshotsFolder) {
  const ScratchFile folder("parts");
  std::filesystem::create_directory(folder.Path());
  Ref(top);  // Its record travels in the file, and must not come back.
  // The second block has the volume 1 * 2 * 3 = 6, by which it is recognised below.
  ASSERT_TRUE(TransmitPartToFile(Version_17_03, {block.GetTag(), MakeBlock(1, 2, 3)},
                                 std::string(folder.Path()) + "/two.cv_t"));
  // Only the folder's own name and the file's, without the path above them. It can be found only
  // by starting from the folder that the snapshot lies in.
  const std::string name = std::filesystem::path(folder.Path()).filename() / "two.cv_t";

  Interaction* loaded =
      Load(Snapshot(R"(<Part id="id4" newPartition="true" name=")" + name + "\"/>"));
  ASSERT_TRUE(loaded);
  EXPECT_THAT(VolumesOf(loaded), ElementsAre(240, 6));
  const ZELMOBody first = BodiesOf(loaded).front();
  // The attribute newPartition="true" puts the bodies in a partition other than the current one.
  EXPECT_NE(first.GetPartition(), utils.SessionGetCurrentPartition());
  std::vector<Tag> records;
  EXPECT_EQ(first.GetPartAttribs(session->GetReferenceAttDefTag(), records), 0);
}

TEST_F(LoadingTest, OlderSnapshotsKeepTheOptionsUnderTheRelationFinder) {
  // There is no Options element here. Both attributes stand on the RelationFinder, yet one must
  // reach the find options and the other the configure options, where "2" becomes
  // ConfigureAlgorithm2.
  Interaction* loaded =
      Load(Snapshot(R"(<RelationFinder similarMatchAxes="true" configureAlgorithm="2"/>)"));
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->GetGeometricFindOptions()->GetSimilarMatchAxes());
  EXPECT_EQ(loaded->GetConfigureOptions()->GetConfigureAlgorithm(), ConfigureAlgorithm2);
}

// The relation finder's records name relations; an id of anything else spoils the load.
TEST_F(LoadingTest, AFoundRelationRecordMustNameARelation) {
  Relation* relation =
      Relation::CreateBinary(session, RelationTypeParallel, Ref(leftTop), Ref(floor));
  ASSERT_TRUE(relation);
  session->GetRelationFinder().AddFoundRelation(relation, 2);
  const std::string good = Save(session);
  Interaction* loaded = Load(good);
  ASSERT_TRUE(loaded);
  // Has to hold before the first relation is taken by index.
  ASSERT_EQ(loaded->GetRelations().size(), 1u);
  ResultType level = ResultTypeFailure;
  // The level 2 given to AddFoundRelation must come back for the loaded relation, which is a
  // different object from the saved one.
  EXPECT_EQ(loaded->GetRelationFinder().GetFoundRelationLevel(loaded->GetRelations()[0], level), 2);

  const auto named = [](const TaggedEntity* object) {
    return "relationRef=\"id" + std::to_string(object->GetId()) + "\"";
  };
  testing::internal::CaptureStderr();
  // The id put in belongs to a reference that the document does hold, so the load fails for the
  // kind of object and not for a missing one.
  EXPECT_FALSE(Load(Replaced(good, named(relation), named(Ref(leftTop)))));
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr(kLoadFailed));
}

// A setting left out, or an enumeration's name that names nothing, reads as 0 whatever a new
// interaction holds, unless the setter refuses 0, as it does a connector axis of the default kind.
TEST_F(LoadingTest, WhatIsLeftOutTakesItsDefault) {
  // Element names in lower case are accepted, as is the value "always", and an unknown element is
  // passed over. "OnSmoothEdges" and "Keep" are not recognised as names.
  Interaction* loaded = Load(R"(<zelmoxml><interaction lastEntityId="3">
    <Options previewMode="always" stepFaceType="OnSmoothEdges" discoveredCPFUpdateBehaviour="Keep"/>
    <Unknown/><ShellOptions id="id8"/>
  </interaction></zelmoxml>)");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GetPreviewMode(), PreviewModeAlways);
  EXPECT_EQ(loaded->GetStepFaceTypeDragging(), StepFaceOff);
  EXPECT_EQ(loaded->GetProfileSolverType(), ProfileSolverType2D);
  EXPECT_EQ(loaded->GetDiscoveredCPFUpdateBehaviour(), 0);
  EXPECT_EQ(loaded->GetConnectorAxisType(), ConnectorAxisTypeInside);
  // These come back with values other than 0 although the document does not mention them.
  EXPECT_TRUE(loaded->GetMergeFaces());
  EXPECT_EQ(loaded->GetModellingTolerance(), 1e-6);
  EXPECT_EQ(loaded->GetBlendRadiusChangeBehaviourAutomaticRadiusRatio(), 8);
  // The document says 3, but its ShellOptions has the id 8. The larger of the two is kept, so an
  // entity made later cannot be given an id that is in use.
  EXPECT_EQ(loaded->GetLastEntityId(), 8);
}

TEST_F(LoadingTest, TheKernelsSettingsAreThoseOfTheSavedSession) {
  constexpr int kLastSwitch = 5208;
  // An option that the snapshot does not record.
  constexpr int kUnsaved = SLB_SESSION_first_option_c;
  // The kernel's settings are shared by the whole process, so they are set here, saved, changed,
  // and then read back after the load.
  SLB_SESSION_set_software_option(kLastSwitch, 3);
  SLB_SESSION_set_smp({SLB_thread_absolute_c, 4, true});
  SLB_SESSION_set_general_topology(true);
  const std::string text = Save(session);
  EXPECT_THAT(text,
              HasSubstr(R"(<SoftwareOption option="SLB_SESSION_pre_v281_switch_8_c" value="3"/>)"));
  EXPECT_THAT(text, HasSubstr(R"(<ZELMOVersion major="17" minor="3" build="20")"));

  // Without these changes the saved values would still be in force, and the checks below would
  // pass even if the load restored nothing.
  SLB_SESSION_set_software_option(kLastSwitch, 0);
  // Set after the save. It must still be 1 at the end, since a load restores the recorded options
  // and leaves the others alone.
  SLB_SESSION_set_software_option(kUnsaved, 1);
  SLB_SESSION_set_smp({});
  SLB_SESSION_set_general_topology(false);
  ASSERT_TRUE(Load(text));
  int last = 0, unsaved = 0;
  SLB_SESSION_smp_s smp;
  bool general = false;
  SLB_SESSION_ask_software_option(kLastSwitch, &last);
  SLB_SESSION_ask_software_option(kUnsaved, &unsaved);
  SLB_SESSION_ask_smp(&smp);
  SLB_SESSION_ask_general_topology(&general);
  // The values in order: restored switch, untouched option, thread format, thread count and
  // general topology.
  EXPECT_EQ(std::tuple(last, unsaved, smp.thread_format, smp.thread_count, general),
            std::tuple(3, 1, SLB_thread_absolute_c, 4, true));
}

TEST_F(LoadingTest, AJournalsCallsBringTheirBodiesToTheInteractionTheyName) {
  // A cube of size n has the volume n * n * n, so 1, 8, 27, 64 and 125 tell which element a body
  // came from.
  const auto cube = [](double size) { return BodyElement(MakeBlock(size, size, size)); };
  const std::string journal = R"(<ZELMOJournal>
    <Interaction tag="70"><Part id="id1">)" +
                              cube(1) + R"(</Part></Interaction>
    <Interaction tag="80"><Part id="id1">)" +
                              cube(2) + R"(</Part></Interaction>
    <Function>
      <Argument argType="output" type="InteractionTag" tag="70"/>
      <Argument type="Body">)" +
                              cube(3) + R"(</Argument>
      <Argument type="InteractionTag" tag="80"/>
    </Function>
    <Function><Argument type="InteractionTag" tag="60"/></Function>
    <Function>)" + cube(4) + R"(<Argument type="InteractionTag" tag="90"/></Function>
  </ZELMOJournal>)";

  Interaction* only = Load(journal);
  ASSERT_TRUE(only);
  // A single load takes the first recorded interaction and adds the bodies of all the calls,
  // whatever tag they name. The 8 of the second interaction is left out.
  EXPECT_THAT(VolumesOf(only), ElementsAre(1, 27, 64));
  EXPECT_EQ(BodiesOf(only)[1].GetPartition(), BodiesOf(only)[2].GetPartition());

  std::vector<Interaction*> all;
  // Here the tags count. The 27 goes to tag 80, because the argument with tag 70 is an output and
  // does not choose. The 64 names tag 90, which is not recorded, and so gets an interaction of its
  // own. The call with tag 60 has no body and adds none.
  Interaction::CreateMultipleFromFile(Version_17_03, file.Path(), all, result);
  std::vector<std::vector<double>> volumes;
  for (Interaction* each : all) volumes.push_back(VolumesOf(Keep(each)));
  EXPECT_EQ(volumes, (std::vector<std::vector<double>>{{1}, {8, 27}, {64}}));

  // A call without a body gives nothing to make an interaction from.
  EXPECT_FALSE(Load("<ZELMOJournal><Function/></ZELMOJournal>"));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Load(Unquoted(journal)));
  EXPECT_FALSE(Load(journal + journal));
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("**** Error [9] occurred"));
  // With no session recorded, the bodies of the calls make one.
  Interaction* made = Load("<ZELMOJournal><Function>" + cube(5) + "</Function></ZELMOJournal>");
  ASSERT_TRUE(made);
  EXPECT_THAT(VolumesOf(made), ElementsAre(125));
}

// A call whose tag or body cannot be read refuses the whole journal and leaves nothing loaded.
TEST_F(LoadingTest, AJournalWithABadValueInACallIsRefused) {
  const std::string unit = BodyElement(MakeBlock(1, 1, 1));
  std::string body = BodyElement(MakeBlock(3, 3, 3));
  // The element must have a partitionTag for the cases below to spoil, so one is added where the
  // writer gave none.
  if (body.find("partitionTag=") == std::string::npos) {
    body = Replaced(body, "<Body", "<Body partitionTag=\"0\"");
  }
  const std::string attribute = Between(body, "partitionTag=\"", "\"");
  // The attribute includes its name and quotes. The prefix partitionTag=" is 14 characters long
  // and the closing quote is one more, so partitionTag="0" with 16 characters gives substr(14, 1),
  // which is "0".
  const std::string recorded = attribute.substr(14, attribute.size() - 15);
  // Everything but the tag and the partition is the same in each text, so these two alone decide
  // whether it loads.
  const auto journal = [&](const std::string& tag, const std::string& partition) {
    return R"(<ZELMOJournal><Interaction tag="70"><Part id="id1">)" + unit +
           R"(</Part></Interaction><Function>
      <Argument type="Body">)" +
           Replaced(body, attribute,
                    "partitionTag=\"" + partition + "\"") +
           R"(</Argument><Argument type="InteractionTag" tag=")" + tag +
           R"("/></Function></ZELMOJournal>)";
  };
  // The same journal with good values loads, and the call's body of 27 joins the recorded one of
  // 1.
  Interaction* good = Load(journal("70", recorded));
  ASSERT_TRUE(good);
  EXPECT_THAT(VolumesOf(good), ElementsAre(1, 27));

  std::vector<Tag> before;
  GetSessionParts(Version_17_03, before);
  const Tag partition = utils.SessionGetCurrentPartition();
  const int interactions = TagManager::GetThisUnitInteractionCount();
  // The values are not a number, too large for a double, and digits with letters after them. Each
  // is tried once as the tag and once as the partition.
  for (const char* bad : {"nan", "1e999", "12abc"}) {
    for (const std::string& text : {journal(bad, recorded), journal("70", bad)}) {
      SCOPED_TRACE(text.substr(text.rfind("<Argument")));
      testing::internal::CaptureStderr();
      EXPECT_FALSE(Load(text));
      // The error is filed under 0, as the arguments of a call have no id of their own.
      EXPECT_THAT(reader.GetErrors(), ElementsAre(testing::Pair(0, SnapshotXMLErrorCode::kBadValue)));
      std::vector<Interaction*> all;
      // Reads the file that the Load above has just written, so it must come after it.
      reader.CreateInteractionsFromFile(Version_17_03, file.Path(), all);
      for (Interaction* each : all) Keep(each);
      EXPECT_THAT(all, IsEmpty());
      EXPECT_THAT(reader.GetErrors(), ElementsAre(testing::Pair(0, SnapshotXMLErrorCode::kBadValue)));
      // The text is not examined, but the capture must end before the next round starts another,
      // as googletest allows one at a time.
      testing::internal::GetCapturedStderr();
      std::vector<Tag> after;
      GetSessionParts(Version_17_03, after);
      EXPECT_EQ(after, before);
      EXPECT_EQ(utils.SessionGetCurrentPartition(), partition);
      EXPECT_EQ(TagManager::GetThisUnitInteractionCount(), interactions);
    }
  }
}

TEST_F(LoadingTest, SavingLeavesTheModelAndTheRedoHistoryAlone) {
  Reference* reference = Ref(top);
  const Tag first = session->CreateMark();
  MoveBody(block.GetTag(), {0, 0, 1});
  const Tag second = session->CreateMark();
  // The block is back in its first place, and the move lies ahead in the history, to be redone.
  session->RollToMark(first);

  Save(session);
  bool isAtMark = false;
  // The session must still stand exactly at the first mark, so whatever saving does on the way may
  // not count as a change.
  EXPECT_EQ(session->GetCurrentMark(isAtMark), first);
  EXPECT_TRUE(isAtMark);
  EXPECT_THAT(FaultsOf(reference), IsEmpty());
  // Rolling forward works only if saving has not dropped the later mark.
  session->RollToMark(second);
  // The top was at height 4 and the move adds 1, so finding it at 5 shows that the move was
  // redone, with the same tag for the face.
  EXPECT_EQ(FaceAt(block.GetTag(), {5, 3, 5}), top);
}

}  // namespace
}  // namespace ZELMOUNIT017
