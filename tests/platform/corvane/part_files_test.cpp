/*
 * Writes bodies as part data, reads them back in both formats, and checks that damaged or
 * inconsistent data is refused and leaves the session as it was. It then tests the comparison of
 * two bodies and the records and debug output of reports. Written and Read carry the data in
 * memory, while the round trip goes through a scratch file and a restarted session. The tests of
 * refusal compare a full copy of the session from before the attempts with one from after them.
 */
#include <functional>

#include "corvane/debug.h"
#include "corvane/entity.h"
#include "corvane/part_file.h"
#include "corvane/report.h"
#include "files/part_image.h"
#include "store_fixture.h"
#include "support/scratch.h"

namespace corvane {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr SLB_part_format kFormats[] = {SLB_part_format_text_c, SLB_part_format_binary_c};

// Copies the block by its size, not up to a zero byte, as binary data may hold zeros, and does so
// before the block is freed.
std::string Written(Tag body, SLB_part_format format) {
  SLB_MEMORY_block_s block;
  MustSucceed(SLB_PART_transmit_b({&body, 1}, {format}, &block));
  std::string bytes(block.bytes, block.size);
  SLB_MEMORY_block_f(&block);
  return bytes;
}

// Asks for no parts back, so only the error code tells the caller what happened.
SLB_error Read(std::string_view bytes, SLB_part_format format) {
  return SLB_PART_receive_b({.size = bytes.size(), .bytes = bytes.data()}, {format}, nullptr,
                            nullptr);
}

// The kinds of all differences; none when the bodies differ overall.
std::optional<std::set<SLB_difference_kind>> Differences(Tag first, Tag second) {
  SLB_DEBUG_BODY_compare_r_s result;
  MustSucceed(SLB_DEBUG_BODY_compare(first, second, {}, &result));
  std::optional<std::set<SLB_difference_kind>> kinds;
  if (result.overall_state == SLB_compare_overall_same_c) kinds.emplace();
  for (const SLB_compare_entry_s& entry : std::span(result.entries, result.entry_count)) {
    for (int i = 0; i < entry.difference_count; ++i) kinds->insert(entry.differences[i].kind);
  }
  // Checks the result against itself on each use: the local state must be "same" exactly when
  // there is a set of kinds and it is empty. Bodies that differ overall must therefore differ
  // locally too.
  EXPECT_EQ(result.local_state == SLB_compare_local_same_c, kinds && kinds->empty());
  SLB_DEBUG_BODY_compare_r_f(&result);
  return kinds;
}

using PartFilesTest = StoreTest;

TEST_F(PartFilesTest, APartArrivesInAnotherSessionWithIdentifiersGroupsAndAttributes) {
  // The brackets, quotes, percent sign and line break would come back changed from a text format
  // that confused them with its own marks.
  const char* const kText = "50% <of>\n\"it\"";
  for (SLB_part_format format : kFormats) {
    const Tag body = MakeBlockWith(10, 10, 3, {RoundInset(2, 2, 1), SlotInset(3, 7, 6, 1, 1)});
    // The wall of the round hole, one unit from its axis at (2, 2). It is looked up before the
    // turn, while the point still lies on it.
    const Tag wall = FaceAt(body, {3, 2, 1});
    // Tags do not carry over to another session; the identifier is what finds this face again
    // there.
    const int wallIdentifier = IdentifierOf(wall);
    TurnBody(body, {}, {1, 2, 3}, 0.7);
    const Tag group = Edited([&](Editor& editor) {
      const Tag listed = editor.MakeGeometry(Curve(Ellipse{{}, 2, 1}));
      editor.AddToPart(body, listed);
      return editor.MakeGroup(body, {{listed, 2}, {wall, 1}});
    });
    Tag definition = SLB_null_tag;
    Tag attribute = SLB_null_tag;
    // The result is left unchecked because the definition may already be there on the second
    // round, brought in by the part read in the first. The search by name below finds it either
    // way.
    SLB_ATTDEF_create_2({.name = "ACME/note",
                         .owner_classes = {SLB_CLASS_group},
                         .fields = {{SLB_field_string_c, "text"},
                                    {SLB_field_pointer_c, "links"},
                                    {SLB_field_ustring_c}}},
                        nullptr);
    MustSucceed(SLB_ATTDEF_find("ACME/note", &definition));
    MustSucceed(SLB_ATTRIB_create_empty(group, definition, &attribute));
    MustSucceed(SLB_ATTRIB_set_named_string(attribute, "text", kText));
    MustSucceed(
        SLB_ATTRIB_set_named_pointers(attribute, "links", std::array<void*, 2>{this, this}));
    MustSucceed(SLB_ATTRIB_set_ustring(attribute, 2, u"\u00d8 5"));
    // Both formats are judged by the binary form, so a text file that lost digits of the turned
    // coordinates would show as a difference here.
    const std::string original = Written(body, SLB_part_format_binary_c);
    const ScratchFile file("part");
    MustSucceed(SLB_PART_transmit({&body, 1}, file.Path(), {format}));

    // Ends the life of the tags taken so far. Only the strings, the identifier and the file carry
    // over to the checks below.
    MustSucceed(SLB_SESSION_stop());
    MustSucceed(SLB_SESSION_start());
    Owned<Tag> parts;
    MustSucceed(SLB_PART_receive(file.Path(), {format}, &parts.count, &parts.data));
    ASSERT_EQ(parts.count, 1);
    // The block has volume 300. The round hole goes through all 3 units and takes 3 pi. The slot
    // has a floor at height 1, so it is 2 deep, and its outline has the area 4 * 2 + pi.
    EXPECT_TRUE(IsValidSolid(parts[0], 300 - 3 * kPi - 2 * (8 + kPi)));
    EXPECT_EQ(Written(parts[0], SLB_part_format_binary_c), original);

    Tag found = SLB_null_tag;
    MustSucceed(SLB_PART_find_entity_by_ident(parts[0], SLB_CLASS_face, wallIdentifier, &found));
    const Tag foundGroup = GroupsOf(found).at(0);
    EXPECT_EQ(GroupMembers(foundGroup).at(1), (GroupMember{found, 1}));
    attribute = AttributesOf(foundGroup).at(0);
    Owned<char> text;
    Owned<char16_t> wideText;
    Owned<void*> links;
    MustSucceed(SLB_ATTRIB_ask_string(attribute, 0, &text.data));
    MustSucceed(SLB_ATTRIB_ask_pointers(attribute, 1, &links.count, &links.data));
    MustSucceed(SLB_ATTRIB_ask_ustring(attribute, 2, &wideText.data));
    EXPECT_STREQ(text.data, kText);
    // An address means nothing in another session, so the two pointers come back as nulls, but
    // their count is kept.
    EXPECT_THAT(links.ToVector(), ElementsAre(nullptr, nullptr));
    EXPECT_EQ(std::u16string(wideText.data), u"\u00d8 5");
  }
}

TEST_F(PartFilesTest, NoTruncatedOrCorruptDataIsAccepted) {
  const Tag ball = MakeSphere(1.25);
  Label(ball, MakeDefinition("label"), 12);
  const std::string before = FullCopy();
  for (SLB_part_format format : kFormats) {
    const std::string bytes = Written(ball, format);
    // A text file can do without its last line ending.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
      // A cut must be recognised as corruption wherever it falls, even at length 0, while a
      // changed byte below may give any error.
      EXPECT_EQ(Read(bytes.substr(0, i), format), SLB_ERROR_file_corrupt_c) << "cut at " << i;
      std::string corrupt = bytes;
      // Flips two bits, so the byte is sure to change: '0' (0x30) becomes 'q' (0x71).
      corrupt[i] ^= 0x41;
      EXPECT_NE(Read(corrupt, format), SLB_ERROR_none_c) << "changed at " << i;
    }
  }
  EXPECT_EQ(Read(Written(ball, kFormats[0]), kFormats[1]), SLB_ERROR_file_mismatch_c);
  EXPECT_EQ(SLB_PART_receive("", {}, nullptr, nullptr), SLB_ERROR_file_access_c);
  // A file is read only as far as it can be a part file, so one that never ends is refused too.
  const ScratchFile file("tail.cv_t");
  // Whole and valid text with something after its end, which must not be passed over in silence.
  file.Write(Written(ball, kFormats[0]) + std::string(1, '\0') + "more");
  // Reading either device gives zeros without end, so a reader that first looked for the end of
  // the file would never return.
  for (const char* path : {file.Path(), "/dev/zero", "/dev/full"}) {
    for (SLB_part_format format : kFormats) {
      EXPECT_EQ(SLB_PART_receive(path, {format}, nullptr, nullptr), SLB_ERROR_file_corrupt_c)
          << path << ' ' << format;
    }
  }
  EXPECT_EQ(FullCopy(), before);
}

// Gives a reference into the image, so that a change through it is what gets encoded. The first
// part must hold a record of the type asked for; the label on the block provides the attribute.
template <typename T>
T& First(FileImage& image) {
  return *std::ranges::find_if(image.parts[0], [](Record& record) {
            return record.As<T>() != nullptr;
          })->template As<T>();
}

TEST_F(PartFilesTest, AWellFormedFileThatDoesNotHangTogetherIsRefused) {
  const Tag block = MakeBlock(1, 1, 1);
  Label(block, MakeDefinition("label"), 1);
  const std::string bytes = Written(block, SLB_part_format_text_c);
  const std::string before = FullCopy();
  // Each row breaks one link or rule between records: an edge number far beyond those of a block,
  // a fin missing from its loop, an edge with one end, a last identifier that is too low, or a
  // definition at odds with the one of the same name in the session.
  const std::function<void(FileImage&)> forgeries[] = {
      [](FileImage& image) { First<FinRecord>(image).edge = 100000; },
      [](FileImage& image) { First<FinRecord>(image).edge = 1; },
      [](FileImage& image) { First<LoopRecord>(image).fins.pop_back(); },
      [](FileImage& image) { First<EdgeRecord>(image).end = SLB_null_tag; },
      [](FileImage& image) { First<BodyRecord>(image).lastIdentifier = 1; },
      [](FileImage& image) { First<AttributeRecord>(image).fields[0] = std::string(); },
      [](FileImage& image) { First<AttributeRecord>(image).definition = 2; },
      [](FileImage& image) { image.definitions[0].fields[0].name = "clashes with the session's"; },
  };
  for (const auto& forge : forgeries) {
    // Decoded afresh for each row, so that the forgeries do not add up. Encoding the image again
    // keeps the syntax sound, which leaves only the contents to be refused.
    FileImage image = Decode(bytes, SLB_part_format_text_c);
    forge(image);
    EXPECT_NE(Read(Encode(image, SLB_part_format_text_c), SLB_part_format_text_c), SLB_ERROR_none_c)
        << "row " << &forge - forgeries;
  }
  EXPECT_EQ(FullCopy(), before);
}

using ComparisonTest = StoreTest;

TEST_F(ComparisonTest, PairsTopologyByPositionAndNamesWhatDiffers) {
  const auto drilled = [](double radius) {
    return MakeBlockWith(8, 8, 2, {RoundInset(4, 4, radius)});
  };
  const Tag body = drilled(1);
  const Tag turned = drilled(1);
  // A quarter turn about the axis of the hole brings the square block onto itself, so each
  // position finds its partner. Only the direction of an edge may come out differently, and it
  // need not.
  TurnBody(turned, {4, 4, 0}, {0, 0, 1}, kHalfPi);

  EXPECT_THAT(*Differences(body, turned), testing::IsSubsetOf({SLB_difference_edge_sense_c}));
  EXPECT_THAT(*Differences(body, drilled(1)), IsEmpty());
  // The kinds come from a set, so those expected must be listed in the order of their values.
  EXPECT_THAT(*Differences(body, drilled(1.0001)),
              ElementsAre(SLB_difference_surface_c, SLB_difference_curve_c));
  EXPECT_THAT(*Differences(body, drilled(2)), ElementsAre(SLB_difference_unmatched_c));
  EXPECT_THAT(*Differences(MakeSphere(1), MakeSphere(2)), ElementsAre(SLB_difference_surface_c));
  EXPECT_EQ(Differences(body, MakeBlock(8, 8, 2)), std::nullopt);
}

using ReportsTest = StoreTest;

TEST_F(ReportsTest, AReportOutlastsAnUndoneEdit) {
  Tag report = SLB_null_tag;
  MustSucceed(SLB_REPORT_create("toolkit", &report));
  {
    // Nothing keeps this edit, so it is taken back at the end of the scope. The arrays end there
    // too, so what is read below must come from the report's own copy.
    const Editor undone;
    Tag tags[] = {3, 4};
    double values[] = {0.5};
    SLB_ENTITY_array_s entities{tags, 2};
    SLB_double_array_s box{values, 1};
    MustSucceed(SLB_REPORT_add_record(report, {.id = SLB_REPORT_surface_extended_c,
                                               .value_list_count = 1,
                                               .value_lists = &box,
                                               .first_list_count = 1,
                                               .first_lists = &entities}));
  }
  SLB_REPORT_r_s result;
  MustSucceed(SLB_REPORT_ask(report, &result));
  EXPECT_STREQ(result.name, "toolkit");
  ASSERT_EQ(result.record_count, 1);
  EXPECT_EQ(result.records[0].first_lists[0].tags[1], 4);
  EXPECT_EQ(result.records[0].value_lists[0].values[0], 0.5);
  SLB_REPORT_r_f(&result);
}

TEST_F(ReportsTest, TheDebugReportHoldsTheSessionEditsAndFailures) {
  // Made before the report starts, so that the session has contents for include_session to write.
  MakeSphere(1);
  const ScratchFile file("report.xml");
  MustSucceed(SLB_DEBUG_report_start(file.Path(), {.include_session = true}));
  MakeBlock(1, 1, 1);
  // Meant to fail: the report must name the call.
  SLB_FACE_ask_body(SLB_null_tag, nullptr);
  // The report must be stopped before it is read, as its closing tag is expected at the end.
  MustSucceed(SLB_DEBUG_report_stop());
  EXPECT_THAT(file.Read(), testing::AllOf(HasSubstr("CORVANE-PART-TEXT"),
                                          HasSubstr("<edit call=\"SLB_BODY_create_solid_block\">"),
                                          HasSubstr("<failure call=\"SLB_FACE_ask_body\""),
                                          testing::EndsWith("</CorvaneDebugReport>\n")));
}

}  // namespace
}  // namespace corvane
