/*
 * Checks SnapshotXMLIO, whose one set of DoIO calls both writes and reads, the direction depending
 * on the state of the shared `io`. The fixture's `io` starts out writing under "Root"; Load or
 * Read replaces its document and turns the same calls into reads. Calls act on the element under
 * the cursor, so an XmlElement has to be entered before its attributes and children are handled. A
 * read that fails returns false, and the tests compare what GetErrors has gathered since the last
 * load.
 */
#include "io/snapshot_xml_io.h"

#include <gmock/gmock.h>

#include <tuple>

#include "foundation/enum_names.h"
#include "foundation/xform.h"
#include "io/entity_io.h"
#include "support/scratch.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;
using enum SnapshotXMLErrorCode;

// One of every kind of value.
struct Sample {
  int id = 0;
  int count = 0;
  double third = 0.0;
  bool flag = false;
  std::string name;
  RuleType type = RuleTypeDoNotMove;
  Vec point;
  Dir axis;
  Xform placement;
  std::vector<int> others;

  // Compares doubles exactly, so a number has to come back from its text bit for bit.
  bool operator==(const Sample&) const = default;

  // The order of the calls is the order of the attributes and children in the file, and the first
  // failure stops the chain. The flag after a name or a value chooses the form: false gives the
  // attribute axis="1 0 0", true a child element such as <Point>.
  bool DoIO(SnapshotXMLIO& io) {
    const XmlElement element(io, "Sample");
    return element && io.DoIOID(id) && io.DoIO("count", count) && io.DoIO("third", third) &&
           io.DoIO("flag", flag) && io.DoIOName(name) && EnumAttributeIO(io, "type", type) &&
           io.DoIO(axis, "axis", false) && io.DoIO(point, "Point", true) &&
           io.DoIO(placement, true) && io.DoIOObjectReferences("Other", "ref", others);
  }
};

class SnapshotXMLIOTest : public testing::Test {
 protected:
  // Leaves the cursor inside the text's element "R".
  void Read(const char* text) {
    // A failed ASSERT leaves only this helper, and the calling test goes on. A load also drops the
    // errors of the document before it, which the loops over bad values rely on.
    ASSERT_TRUE(io.LoadNodeFromString(text, "R"));
    ASSERT_TRUE(io.BeginElement("R"));
  }

  // The attribute "n" of a child "A", or -1 when there is no such child.
  int Visit(int index = SnapshotXMLIO::kNext) {
    int n = -1;
    // The element lives as long as the if statement, so the cursor is back in the parent before
    // the next Visit.
    if (const XmlElement element{io, "A", index}) io.DoIO("n", n);
    return n;
  }

  // Not being a journal makes `io` refuse repeated ids; without version info the written text can
  // be compared whole.
  SnapshotXMLIO io{"Root", /*journal=*/false, /*writeVersionInfo=*/false};
  ScratchFile file{"cursor.xml"};
};

TEST_F(SnapshotXMLIOTest, OneFunctionSavesAndLoadsEveryKindOfValue) {
  // Awkward values on purpose: a third needs 16 digits, "a<b" needs escaping, 1e-8 and 1e16 need
  // exponents, and the reference 0 has to become "null".
  Sample saved = {7,
                  -5,
                  1.0 / 3,
                  true,
                  "a<b",
                  RuleTypeKeepRigid,
                  {0.1, 1e-8, 1e16},
                  Dir::XAxis(),
                  {Rot{{0, -1, 0, 1, 0, 0, 0, 0, 1}}, {5, 6, 7}},
                  {42, 0}};
  ASSERT_TRUE(saved.DoIO(io));
  ASSERT_TRUE(io.SaveToFile(file.Path()));
  // The first three bytes are the UTF-8 byte order mark. The transform is written column by
  // column, each closed by a fourth number: the first column of the rotation gives 0 1 0 0, the
  // translation comes last as 5 6 7 1.
  EXPECT_EQ(file.Read().substr(3), R"(<?xml version="1.0" encoding="utf-8"?>
<Root>

<Sample id="id7" count="-5" third="0.3333333333333333" flag="true" name="a&lt;b" type="RuleTypeKeepRigid" axis="1 0 0">
  <Point>0.1 1e-08 1e+16
  </Point>
  <Transform>0 1 0 0 -1 0 0 0 0 0 1 0 5 6 7 1
  </Transform>
  <Other ref="id42"/>
  <Other ref="null"/>
</Sample>

</Root>)");

  Sample loaded;
  ASSERT_TRUE(io.Load(file.Path()));
  ASSERT_TRUE(loaded.DoIO(io));
  EXPECT_TRUE(loaded == saved);
}

TEST_F(SnapshotXMLIOTest, WhatIsAbsentReadsAsItsDefault) {
  Read("<R><Sample id='3'/></R>");
  // Filled with other values first, so that a member the read merely skipped would show up in the
  // comparison.
  Sample sample = {9,  9, 9, true, "9", RuleTypeKeepRigid, {9, 9, 9}, Dir::XAxis(), {{}, {9, 9, 9}},
                   {9}};
  ASSERT_TRUE(sample.DoIO(io));
  EXPECT_TRUE(sample == Sample{.id = 3});

  double number = 0.0;
  bool flag = false, wasEmpty = false;
  RelationType type = RelationTypeAngle;
  // The third argument is what an absent attribute reads as. Absence is no failure: the calls
  // return true, and wasEmpty is the way to tell it from a value that was there.
  EXPECT_TRUE(io.DoIO("x", number, 2.5, 16) && io.DoIO("x", flag, true) &&
              EnumAttributeIO(io, "x", type, &wasEmpty));
  EXPECT_EQ(number, 2.5);
  EXPECT_TRUE(flag && wasEmpty);
  EXPECT_EQ(type, RelationTypeFixed);
}

// A number is written whole and finite, so anything else is damage: it reads as 0 and fails the
// document.
TEST_F(SnapshotXMLIOTest, RefusesANumberThatIsNotOne) {
  // Surrounding blanks, a plus sign and an exponent in a double are accepted. Version_09_00 is
  // read as Version_10_00, without an error.
  Read("<R v='Version_09_00' n=' +12 ' d=' -1.5e1 ' p='1 2 3'/>");
  Version version = Version_17_03;
  int n = 0;
  double d = 0.0;
  Vec p;
  EXPECT_TRUE(EnumAttributeIO(io, "v", version) && io.DoIO("n", n) && io.DoIO("d", d) &&
              io.DoIO(p, "p", false));
  EXPECT_EQ(std::tuple(version, n, d, p.z), std::tuple(Version_10_00, 12, -15.0, 3.0));
  EXPECT_TRUE(io.GetErrors().empty());

  // An integer is refused for its form as well as its size: 2e9 would fit a 32-bit int but has an
  // exponent, and 1.5 is not cut to 1.
  const char* const badIntegers[] = {"12abc", "abc", "99999999999", "1e20", "2e9", "1.5"};
  const char* const badNumbers[] = {"nan", "1e999", "-inf", "1.5x", "1 2"};
  const char* const badTriples[] = {"1 2", "1 2 3 4", "1 nan 3", "1,2,3"};
  for (const char* text : badIntegers) {
    Read(("<R n='" + std::string(text) + "'/>").c_str());
    // Set to 7 so that the 0 below is known to come from the failed read.
    n = 7;
    EXPECT_FALSE(io.DoIO("n", n)) << text;
    EXPECT_EQ(n, 0) << text;
    EXPECT_THAT(io.GetErrors(), ElementsAre(Pair(0, kBadValue))) << text;
  }
  for (const char* text : badNumbers) {
    Read(("<R d='" + std::string(text) + "'/>").c_str());
    // The default 2.5 stands in for an absent attribute only; a damaged one gives 0.
    EXPECT_FALSE(io.DoIO("d", d, 2.5, 16)) << text;
    EXPECT_EQ(d, 0.0) << text;
  }
  for (const char* text : badTriples) {
    Read(("<R p='" + std::string(text) + "'/>").c_str());
    EXPECT_FALSE(io.DoIO(p, "p", false)) << text;
    // One bad part spoils the whole triple: "1 2" does not leave 1 and 2 behind.
    EXPECT_EQ(p, Vec()) << text;
  }
  Read("<R r='id1e20'/>");
  EXPECT_FALSE(io.DoIOIDReference("r", n));
}

TEST_F(SnapshotXMLIOTest, WalksTheChildrenOfOneName) {
  Read("<R><A n='0'/><B/><a n='1'/><A n='2'/><A n='3'/></R>");
  // Names match without regard to case, so <a n='1'/> counts as the second "A".
  EXPECT_EQ(io.GetChildElementCount("A"), 4);
  // Braces evaluate from left to right, which the walk needs. Index 2 gives 2, the next is 3, then
  // none is left. Index 0 gives 0, and the miss at index 9 does not move the cursor, so the next
  // is 1.
  EXPECT_THAT((std::array{Visit(2), Visit(), Visit(), Visit(0), Visit(9), Visit()}),
              ElementsAre(2, 3, -1, 0, -1, 1));
  // Goes back one step, not to the start: the child just visited, 1, comes again.
  EXPECT_TRUE(io.Rewind("A"));
  EXPECT_EQ(Visit(), 1);

  // Deleting a child does not make the walk skip the one after it.
  EXPECT_TRUE(io.DeleteElement("B") && io.DeleteElement("A"));
  // The deleted "A" was the one due next, n='2'. That leaves 0, 1 and 3, so both the next child
  // and index 2 are 3.
  EXPECT_THAT((std::array{Visit(), Visit(2)}), ElementsAre(3, 3));
}

TEST_F(SnapshotXMLIOTest, RefusesANullOrRepeatedIdExceptInAJournal) {
  int none = 0, id = 4;
  EXPECT_FALSE(io.DoIOID(none));
  EXPECT_TRUE(io.DoIOID(id));
  EXPECT_FALSE(io.DoIOID(id));
  EXPECT_THAT(io.GetErrors(), ElementsAre(Pair(0, kBadId), Pair(4, kBadId)));

  Read("<R id='id4'/>");
  // The new text holds id4 once, but the id written above is still remembered, so loading a text
  // does not forget ids. A refused read leaves 0.
  EXPECT_FALSE(io.DoIOID(id));
  EXPECT_EQ(id, 0);
  io.SetJournal(true);
  EXPECT_TRUE(io.DoIOID(id));
  EXPECT_EQ(id, 4);
}

TEST_F(SnapshotXMLIOTest, KeepsLinksUntilTheirTargetCollectsThem) {
  io.AddIdMapEntry(9, {5, 0}, 1);
  io.AddIdMapEntry(2, {5, 0}, 3);
  io.AddIdMapEntry(2, {5, 1}, 4);
  std::vector<int> owners, slots;
  io.GetIdMapEntries({5, 0}, owners, slots);
  // Owners come back in ascending order, not in the order they were added, and slots[i] belongs to
  // owners[i].
  EXPECT_THAT(owners, ElementsAre(2, 9));
  EXPECT_THAT(slots, ElementsAre(3, 1));

  // Finding an entry also removes it, so a second search gives -1. The link to {5, 1} has a key of
  // its own and stays pending until it is found too.
  for (const int owner : owners) io.FindIdMapEntry(owner, {5, 0});
  EXPECT_EQ(io.FindIdMapEntry(9, {5, 0}), -1);
  EXPECT_TRUE(io.HasPendingIdLinks());
  EXPECT_EQ(io.FindIdMapEntry(2, {5, 1}), 4);
  EXPECT_FALSE(io.HasPendingIdLinks());
}

TEST_F(SnapshotXMLIOTest, AFailedLoadIsRecordedAndExplained) {
  const auto failedLoad = [&](SnapshotXMLErrorCode code) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(io.Load(file.Path()));
    EXPECT_THAT(io.GetErrors(), ElementsAre(Pair(0, code)));
    return testing::internal::GetCapturedStderr();
  };
  // Nothing has been written yet, so the path does not exist. Text that is cut off gives the same
  // code below but another message, and a wrong root prints nothing.
  EXPECT_EQ(failedLoad(kFileUnreadable),
            std::string("\n**** File not found: ") + file.Path() + "\n ");
  file.Write("<Root><Cut");
  EXPECT_THAT(failedLoad(kFileUnreadable), HasSubstr("Error [1] occurred parsing XML string '"));
  file.Write("<Other/>");
  EXPECT_EQ(failedLoad(kRootNotFound), "");

  int value = 0;
  // After a failed load there is no element to read from, so even an absent attribute, which
  // otherwise yields its default, fails.
  EXPECT_FALSE(io.DoIO("x", value) || io.BeginElement("A"));
}

TEST_F(SnapshotXMLIOTest, NamesKernelClassesBothWays) {
  // 500 names a row of its own before it closes the table.
  for (int token : {5004, 500, 50545, 100018, 12345}) {
    // An unknown token such as 12345 still succeeds, but its element gets no attribute.
    const XmlElement element(io, "C");
    ASSERT_TRUE(DoIOKernelClassToken(io, "class", token));
  }
  ASSERT_TRUE(io.SaveToFile(file.Path()));
  EXPECT_THAT(file.Read(), HasSubstr(R"(<C class="SLB_CLASS_face"/>
<C class="SLB_CLASS_null"/>
<C class="GYX_CLASS_cref"/>
<C class="SLB_CLASS_mfin_index"/>
<C/>)"));

  Read("<R a='slb_CLASS_Edge' b='' c='SLB_CLASS_edges' d='GYX_CLASS_plate'/>");
  std::array<int, 4> tokens{};
  bool wasEmpty = false;
  ASSERT_TRUE(DoIOKernelClassToken(io, "a", tokens[0]) &&
              DoIOKernelClassToken(io, "b", tokens[1], &wasEmpty) &&
              DoIOKernelClassToken(io, "c", tokens[2]) && DoIOKernelClassToken(io, "d", tokens[3]));
  // Case is ignored but the whole name has to match: "SLB_CLASS_edges" has one letter too many and
  // reads as 500, like the empty text. Only wasEmpty tells the empty one apart.
  EXPECT_THAT(tokens, ElementsAre(5002, 500, 500, 50540));
  EXPECT_TRUE(wasEmpty);
}

}  // namespace
}  // namespace ZELMOUNIT017
