// Attributes, groups, marks, reports, part files and the comparison of bodies.

#include "corvane/attribute.h"
#include "corvane/debug.h"
#include "corvane/memory.h"
#include "corvane/part_file.h"
#include "corvane/report.h"
#include "corvane/topology_edit.h"
#include "corvane/tracking.h"
#include "kernel/body_comparison.h"
#include "kernel/kernel_report.h"
#include "kernel/part_files.h"
#include "kernel_access_test.h"
#include "support/scratch.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

class SessionTest : public KernelAccessTest {
 protected:
  ~SessionTest() override { ZELMO::StaticData::Settings() = {}; }

  const ZELMOBody block{MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10)})};
  const Tag top = FaceAt(block.GetTag(), {10, 10, 40});
  const Tag bottom = FaceAt(block.GetTag(), {10, 10, 0});
};

TEST(NoSessionTest, IsNoticed) {
  EXPECT_FALSE(SLBUtils().SessionIsStarted());
  EXPECT_FALSE(SLBUtils().SessionIsRollbackOn());
  const KernelSession session;
  EXPECT_TRUE(SLBUtils().SessionIsStarted());
  EXPECT_TRUE(SLBUtils().SessionIsRollbackOn());
}

TEST_F(SessionTest, CopiesEveryFieldOfAnAttribute) {
  const Tag definition = utils.AttDefCreate({.name = "TEST/ALL",
                                             .owner_classes = {SLB_CLASS_face},
                                             .fields = {{SLB_field_integer_c, "ints"},
                                                        {SLB_field_double_c, "doubles"},
                                                        {SLB_field_string_c, "text"},
                                                        {SLB_field_pointer_c, "pointers"},
                                                        {SLB_field_ustring_c, "unset"}}});
  Tag attrib = kNullTag;
  ASSERT_TRUE(utils.AttribCreateEmpty(top, definition, attrib));
  utils.AttribSetInts(attrib, 0, {1, 2});
  utils.AttribSetDoubles(attrib, 1, {0.5});
  utils.AttribSetNamedString(attrib, "text", "words");
  utils.AttribSetNamedPointers(attrib, "pointers", {&attrib});
  ASSERT_EQ(utils.AttribCopy(attrib, bottom), SLB_ERROR_none_c);
  EXPECT_NE(utils.AttribCopy(attrib, block.GetTag()), SLB_ERROR_none_c);

  const Tag copy = utils.EntityGetFirstAttrib(bottom, definition);
  std::vector<int> ints = {9};
  std::vector<double> doubles = {9};
  std::vector<void*> pointers;
  utils.AttribGetInts(copy, 0, ints);
  utils.AttribGetNamedDoubles(copy, "doubles", doubles);
  utils.AttribGetNamedPointers(copy, "pointers", pointers);
  EXPECT_THAT(ints, ElementsAre(9, 1, 2));
  EXPECT_THAT(doubles, ElementsAre(0.5));
  EXPECT_THAT(pointers, ElementsAre(&attrib));
  EXPECT_EQ(utils.AttribGetNamedString(copy, "text"), "words");
  EXPECT_EQ(GetOwningBody(copy), block);

  // A definition that was looked for and not found must not stand for all definitions.
  std::vector<Tag> attribs;
  EXPECT_EQ(utils.EntityGetFirstAttrib(top, utils.AttDefFind("TEST/NONE")), kNullTag);
  EXPECT_EQ(block.GetAllAttribs(kVersion, kNullTag, attribs), 0);
  EXPECT_EQ(block.GetAttribsOfAllDefs(kVersion, false, attribs), 2);
}

TEST_F(SessionTest, GroupsReportWhatTheyCouldNotDo) {
  const Tag group = utils.GroupCreateFromEntities(block.GetTag(), {top});
  EXPECT_FALSE(utils.GroupAddEntities(group, {top}));
  EXPECT_FALSE(utils.GroupAddEntities(group, {}));
  EXPECT_TRUE(utils.GroupMergeEntities(group, {top, bottom}));
  EXPECT_EQ(utils.GroupGetFirstEntity(group), top);
  EXPECT_TRUE(utils.GroupRemoveEntities(group, {top}));
  EXPECT_FALSE(utils.GroupRemoveEntities(group, {top, bottom}));
  EXPECT_EQ(utils.GroupRemoveAllEntities(group), 0);
}

TEST_F(SessionTest, MarksReportChangesAndGuardsUndoThem) {
  const Tag partition = block.GetPartition();
  const Tag start = utils.PartitionMakePMark(partition);
  const Tag sphere = MakeSphere(1);
  const Tag ball = BodyFaces(sphere).front();
  ASSERT_TRUE(
      utils.GeomTransform(utils.GetGeometry(top), utils.TransfCreateTranslation({1, 0, 0})));

  std::vector<Tag> created, modified, deleted;
  const Tag end = utils.PartitionMakePMark(partition, {&created, &modified}, {.faces = true});
  EXPECT_THAT(created, ElementsAre(ball));
  EXPECT_THAT(modified, ElementsAre(top));
  ASSERT_TRUE(utils.PMarkGoto(start, {.deleted = &deleted}));
  EXPECT_THAT(deleted, Contains(sphere));
  ASSERT_TRUE(utils.PMarkGoto(end));

  for (bool keep : {false, true}) {
    {
      ChangeGuard guard(partition);
      utils.EntityDelete(sphere);
      if (keep) guard.Keep();
    }
    EXPECT_EQ(utils.IsEntity(ball), !keep);
  }
  EXPECT_TRUE(utils.PMarkDelete(start));
  EXPECT_FALSE(utils.PMarksDelete({start, end}));
  EXPECT_FALSE(utils.PMarkIs(end));
}

TEST_F(SessionTest, AMarkReportsModifiedFinsAsTheirEdgeOnceWhenEdgesAreAskedFor) {
  const Tag partition = block.GetPartition();
  Tag edge = EdgeAt(block.GetTag(), {50, 0, 40});
  std::vector<Tag> fins;
  utils.EdgeGetFins(edge, fins);
  utils.PartitionMakePMark(partition);

  std::vector<Tag> asEdges, asTheyAre;
  MustSucceed(SLB_EDGE_reverse_2({&edge, 1}));
  utils.PartitionMakePMark(partition, {.modified = &asEdges}, {.edges = true});
  MustSucceed(SLB_EDGE_reverse_2({&edge, 1}));
  utils.PartitionMakePMark(partition, {.modified = &asTheyAre});
  EXPECT_EQ(std::ranges::count(asEdges, edge), 1);
  for (Tag fin : fins) {
    EXPECT_THAT(asEdges, testing::Not(Contains(fin)));
    EXPECT_THAT(asTheyAre, Contains(fin));
  }
}

TEST_F(SessionTest, AppendedTrackingOwnsItsLists) {
  Tag sources[] = {1, 2};
  SLB_class classes[] = {SLB_CLASS_face, SLB_CLASS_edge};
  Tag products[] = {3};
  SLB_TOPOL_track_record_r_s records[] = {{SLB_track_merge_c, 2, sources, classes, 1, products},
                                          {SLB_track_delete_c, 1, sources + 1, classes + 1}};
  SLB_TOPOL_track_r_s all;
  ASSERT_TRUE(SLBUtils::TrackResultAppend(all, {2, records}));
  sources[0] = 7;
  ASSERT_TRUE(SLBUtils::TrackResultAppend(all, {1, records}));

  ASSERT_EQ(all.record_count, 3);
  EXPECT_EQ(all.records[0].sources[0], 1);
  EXPECT_EQ(all.records[1].source_classes[0], SLB_CLASS_edge);
  EXPECT_EQ(all.records[1].products, nullptr);
  EXPECT_EQ(all.records[2].sources[0], 7);
  EXPECT_EQ(all.records[2].products[0], 3);
  SLBUtils::TopolTrackResultFree(&all);
}

TEST_F(SessionTest, CopiesAReport) {
  Tag report = kNullTag;
  Tag tags[] = {5, 6};
  double values[] = {0.5};
  SLB_ENTITY_array_s list = {tags, 2};
  SLB_double_array_s valueList = {values, 1};
  MustSucceed(SLB_REPORT_create("remarks", &report));
  MustSucceed(SLB_REPORT_add_record(report, {.id = 7,
                                             .value_list_count = 1,
                                             .value_lists = &valueList,
                                             .first_list_count = 1,
                                             .first_lists = &list}));
  SLB_REPORT_r_s form;
  KernelReport copy;
  ASSERT_TRUE(utils.ReportAsk(report, form));
  copy.Assign(form);
  SLB_REPORT_r_f(&form);
  EXPECT_EQ(copy.name, "remarks");
  ASSERT_EQ(copy.records.size(), 1u);
  EXPECT_EQ(copy.records[0].id, 7);
  EXPECT_THAT(copy.records[0].firstListGroup, ElementsAre(ElementsAre(5, 6)));
  EXPECT_THAT(copy.records[0].valueListGroup, ElementsAre(ElementsAre(0.5)));
}

TEST_F(SessionTest, JournalsAreNumberedAndWrittenOnlyWhenAskedFor) {
  const ScratchFile prefix("journal_"), file("journal_call_0007.xml");
  auto& settings = ZELMO::StaticData::Settings();
  settings.journalling = true;
  settings.corvaneJournalPrefix = prefix.Path();
  settings.corvaneJournalIndex = 7;
  for (bool on : {false, true}) {
    settings.corvaneJournalling = on;
    { const KernelJournalGuard journal("call", true); }
    EXPECT_EQ(file.Exists(), on);
    EXPECT_EQ(settings.corvaneJournalIndex, on ? 8 : 7);
  }
}

// ---- Part files

TEST(PartFileFormatTest, GoesByHowTheLastExtensionBegins) {
  constexpr SLB_part_format kUnchanged{};
  const std::pair<const char*, SLB_part_format> cases[] = {
      {"a.cv_b", SLB_part_format_binary_c},
      {"a.CVP_BINARY", SLB_part_format_binary_c},
      {"a.cvm_txt", SLB_part_format_text_c},
      {"a.cv_b.bak", kUnchanged},
      {"a.cv", kUnchanged},
      {"cv_b", kUnchanged}};
  for (const auto& [name, expected] : cases) {
    SLB_part_format format = kUnchanged;
    GetPartFileFormatFromExtension(name, format);
    EXPECT_EQ(format, expected) << name;
  }
}

TEST_F(SessionTest, ABodyComesBackFromEitherKindOfFile) {
  for (const char* name : {"block.cv_t", "block.cv_b"}) {
    const ScratchFile file(name);
    std::vector<Tag> parts;
    ReceivePartFileWithRetries(file.Path(), parts, nullptr, 1);
    EXPECT_THAT(parts, IsEmpty());

    ASSERT_TRUE(TransmitPartToFile(kVersion, {block.GetTag()}, file.Path()));
    EXPECT_EQ(utils.PartitionAskPMark(block.GetPartition()), kNullTag);
    ReceivePartFileWithRetries(file.Path(), parts, nullptr, 3);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(utils.DebugBodyCompare(kVersion, block, ZELMOBody(parts[0])));

    const int partCount = PartCount();
    const std::string whole = file.Read();
    for (const std::string& damaged :
         {std::string(), whole.substr(0, 200), whole.substr(0, whole.size() - 20),
          whole.substr(0, 200) + std::string(whole.size(), '\xff')}) {
      file.Write(damaged);
      ReceivePartFileWithRetries(file.Path(), parts, nullptr, 1);
      EXPECT_EQ(ReceivePartFromMemory({.size = damaged.size(), .bytes = damaged.data()}, parts), 0);
      EXPECT_EQ(parts.size(), 1u);
      EXPECT_EQ(PartCount(), partCount);
    }
  }
}

TEST_F(SessionTest, AFileThatCannotBeWrittenLeavesTheModelAsItWas) {
  const ZELMOBody construction(MakeSphere(1));
  block.AddConstruction(kVersion, construction.GetTag());
  const ScratchFile file("no_such_folder/block.cv_t"), other("dead.cv_t");
  EXPECT_FALSE(TransmitPartToFile(kVersion, {block.GetTag()}, file.Path()));
  EXPECT_FALSE(TransmitPartToFile(kVersion, {block.GetTag(), kNullTag}, other.Path()));
  EXPECT_FALSE(other.Exists());
  EXPECT_TRUE(construction.IsConstruction(kVersion));
  EXPECT_EQ(utils.PartitionAskPMark(block.GetPartition()), kNullTag);
}

// ---- Comparing

TEST_F(SessionTest, ComparisonNamesTheFaceThatMoved) {
  const ZELMOBody other(MakeBlockWith(100, 60, 40, {RoundInset(50.001, 30, 10)}));
  std::vector<TagPair> faults;
  EXPECT_TRUE(utils.DebugBodyCompare(kVersion, block, block.Copy(kVersion)));
  EXPECT_TRUE(utils.DebugBodyCompare(kVersion, block, other, {.tolerance = 0.01}));
  EXPECT_FALSE(utils.DebugBodyCompare(kVersion, block, other, {}, &faults));
  EXPECT_THAT(faults, Contains(TagPair(FaceAt(block.GetTag(), {60, 30, 9}),
                                       FaceAt(other.GetTag(), {60.001, 30, 9}))));
}

// Differences within the tolerance fill the kernel's first lists, so it is asked for longer ones,
// of 20 and then 30 entries: a real difference in the floor of the last hole is found past the
// first ten or twenty, and past the first thirty the comparison gives up and accepts the bodies.
// Each shifted hole and the top and the bottom make one entry.
TEST_F(SessionTest, AComparisonLooksPastFullListsOfTolerableDifferencesThreeTimes) {
  const auto drilled = [](int count, double shift, double floor) {
    std::vector<Inset> holes;
    for (int i = 0; i < count; ++i) {
      holes.push_back(RoundInset(8 + 6 * (i % 14) + shift, 8 + 8 * (i / 14), 2));
    }
    holes.push_back(RoundInset(50, 48, 5, floor));
    return ZELMOBody(MakeBlockWith(100, 60, 40, holes));
  };
  for (const auto& [count, found] :
       {std::pair(12, true), std::pair(22, true), std::pair(28, false)}) {
    SCOPED_TRACE(count);
    const ZELMOBody plain = drilled(count, 0, 20);
    EXPECT_TRUE(
        utils.DebugBodyCompare(kVersion, plain, drilled(count, 0.001, 20), {.tolerance = 0.01}));
    EXPECT_EQ(
        utils.DebugBodyCompare(kVersion, plain, drilled(count, 0.001, 21), {.tolerance = 0.01}),
        !found);
    EXPECT_FALSE(
        utils.DebugBodyCompare(kVersion, plain, drilled(count, 0, 21), {.tolerance = 0.01}));
  }
}

TEST_F(SessionTest, WritingTheDifferenceDoesNotChangeTheAnswer) {
  const ScratchFile prefix("compare_"), bodies("compare_DebugBodyCompare_bodies.cv_t");
  const ScratchFile report("compare.xml");
  ZELMO::StaticData::Settings().corvaneJournalPrefix = prefix.Path();
  BodyCompareOptions options{.writeOnDifference = true, .compareGeometries = true};
  const ZELMOBody other(MakeBlock(1, 1, 1));
  EXPECT_FALSE(utils.DebugBodyCompare(kVersion, block, other, options));
  EXPECT_FALSE(bodies.Exists());

  options.reportFileName = report.Path();
  EXPECT_FALSE(utils.DebugBodyCompare(kVersion, block, other, options));
  EXPECT_TRUE(bodies.Exists());
  EXPECT_TRUE(report.Exists());
}

TEST_F(SessionTest, ComparesTheGeometryListedInTheParts) {
  const ZELMOBody copy = block.Copy(kVersion);
  utils.PlaneCreate({0, 0, 1}, z, nullptr, block);
  utils.PlaneCreate({5, 5, 1}, z, nullptr, copy);
  EXPECT_TRUE(utils.DebugBodyCompare(kVersion, block, copy, {.compareGeometries = true}));
  EXPECT_FALSE(utils.DebugBodyCompare(kVersion, block, copy,
                                      {.compareGeometries = true, .matchIdentifiers = true}));
}

TEST_F(SessionTest, OnlyBodiesOfAlikeTypesAreCompared) {
  const ZELMOBody solid{MakeBlock(1, 1, 1)};
  const ZELMOBody sheet = FaceMakeSheetBody(top);
  const ZELMOBody wire{MakeRectangleWire(2, 1)};
  const std::tuple<ZELMOBody, ZELMOBody, bool> cases[] = {
      {solid, block, true}, {solid, sheet, false}, {solid, wire, false}, {sheet, sheet, true},
      {sheet, solid, false}, {wire, wire, true},  {wire, sheet, false}};
  for (const auto& [first, second, comparable] : cases) {
    EXPECT_EQ(BodiesHaveComparableTypes(first, second), comparable)
        << first.GetType() << " against " << second.GetType();
  }
}

TEST(BodyFaultsTest, OnlyRealDifferencesCount) {
  using enum BodyVerdict;
  const std::tuple<SLB_difference_s, double, BodyVerdict> cases[] = {
      {{SLB_difference_surface_c, {}, {1e-7}}, 0, kDifferent},
      {{SLB_difference_surface_c, {}, {1e-7}}, 1e-6, kEqual},
      {{SLB_difference_point_c, {}, {1e-7}}, 0, kEqual},
      {{SLB_difference_edge_precision_c, {}, {0.5, 0.4}}, 0, kEqual},
      {{SLB_difference_edge_precision_c, {}, {0.4, 0.5}}, 1, kDifferent},
      {{SLB_difference_edge_sense_c}, 0, kEqual},
      {{SLB_difference_unmatched_c}, 1, kDifferent}};
  for (auto [difference, tolerance, verdict] : cases) {
    SLB_compare_entry_s entry = {{}, 1, &difference};
    const SLB_DEBUG_BODY_compare_r_s found = {SLB_compare_overall_same_c,
                                              SLB_compare_local_different_c, 1, &entry};
    EXPECT_EQ(SLBUtils::BodyCheckFaultsAnalyse(found, {10}, tolerance, nullptr), verdict);
    EXPECT_EQ(SLBUtils::BodyCheckFaultsAnalyse(found, {1}, tolerance, nullptr),
              verdict == kEqual ? kEqualSoFar : kDifferent);
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
