/*
 * Builds relations and rules from XML text, writes rules back to text, and checks what a bad
 * element is refused with. A Reader places a cursor on one element, a static factory of Rule or
 * Relation makes the object from it, and Written gives text that a second Reader can take, which
 * closes the round trip. The factories get a null interaction here, so a test that receives an
 * object releases it itself.
 */
#include <gtest/gtest.h>

#include "io/object_io.h"
#include "kernel/zelmo_body.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"

namespace ZELMOUNIT017 {
namespace {

// A cursor that is about to read the element in `text`.
struct Reader : SnapshotXMLIO {
  Reader(const std::string& text, const char* element) : SnapshotXMLIO("Root", false, false) {
    EXPECT_TRUE(LoadNodeFromString(text.c_str(), element));
  }
};

// The writer starts empty on each call, so the text holds only what `write` put below the root.
// Passing the member function in lets one helper serve whichever type has a method of this shape.
template <typename T>
std::string Written(T& copy, bool (T::*write)(Interaction*, SnapshotXMLIO&)) {
  SnapshotXMLIO io("Root", false, false);
  EXPECT_TRUE((copy.*write)(nullptr, io));
  std::string text;
  io.GetXMLString(text);
  return text;
}

TEST(ObjectSnapshots, ARuleComesBackAsItWasWritten) {
  // Only the y component is given. The absent x and z are read as 0, and the length 2 is kept, so
  // the direction comes back as (0, -2, 0) and not as a unit vector.
  Reader original(
      R"(<Rule id="id7" type="TranslateInDir" state="Relax" yDir="-2" lateRule="true"/>)", "Rule");
  Rule* first = Rule::CreateNonPersistentFromXML(nullptr, original);
  ASSERT_TRUE(first);
  Reader again(Written(*first, &Rule::DoIONonPersistent), "Rule");
  Rule* rule = Rule::CreateNonPersistentFromXML(nullptr, again);
  ASSERT_TRUE(rule);

  EXPECT_EQ(rule->GetId(), 7);
  EXPECT_EQ(rule->GetType(), RuleTypeTranslateInDir);
  EXPECT_EQ(rule->GetState(), RuleStateRelax);
  EXPECT_EQ(rule->GetDirection(), Vec(0, -2, 0));
  EXPECT_TRUE(rule->IsLateRule());
  EXPECT_FALSE(rule->GetIsApplicationDefined());
  first->Release();
  rule->Release();
}

TEST(ObjectSnapshots, ARuleWithoutDirectionWritesNone) {
  // A lone x component of 1e-9 counts as no direction. The type must not contain "Dir" itself, as
  // TranslateInDir does, or the search of the text below would find it.
  Reader original(R"(<Rule id="id2" type="DoNotMove" xDir="1e-9"/>)", "Rule");
  Rule* rule = Rule::CreateNonPersistentFromXML(nullptr, original);
  ASSERT_TRUE(rule);
  const std::string text = Written(*rule, &Rule::DoIONonPersistent);
  EXPECT_EQ(text.find("Dir"), std::string::npos) << text;
  rule->Release();

  Reader again(text, "Rule");
  rule = Rule::CreateNonPersistentFromXML(nullptr, again);
  ASSERT_TRUE(rule);
  EXPECT_TRUE(rule->GetDirection().IsNull());
  rule->Release();
}

TEST(ObjectSnapshots, OnlyAnOffsetKeepsItsAlignment) {
  const std::pair<std::string, AlignmentType> cases[] = {{"Offset", AlignmentTypeAligned},
                                                         {"Distance", AlignmentTypeCurrent}};
  for (const auto& [type, alignment] : cases) {
    // Both elements ask for Aligned; the Distance relation drops it and ends up as Current.
    Reader io(R"(<Relation id="id3" relationValue="0.25" alignmentType="Aligned" relationType=")" +
                  type + R"("/>)",
              "Relation");
    Relation* relation = Relation::CreatePreFindFromXML(nullptr, io);
    ASSERT_TRUE(relation);
    EXPECT_EQ(relation->GetValue(), 0.25);
    EXPECT_EQ(relation->GetAlignment(), alignment);
    relation->Release();
  }
}

TEST(ObjectSnapshots, AnUnknownReferenceFailsTheObjectAndIsRecordedUnderItsId) {
  // The error is keyed by 3, the id of the object that failed, and not by the 9 that could not be
  // found.
  const SnapshotXMLIO::ErrorMap expected = {{3, SnapshotXMLErrorCode::kReferenceNotFound}};
  // The reference of a relation or a rule must be named: a null or a missing one fails the
  // object as well.
  for (const char* attributes :
       {R"(referenceRef="id9")", R"(referenceRef="null")", R"(subType="Axis")"}) {
    SCOPED_TRACE(attributes);
    Reader relation(std::string(R"(<Relation id="id3"><RelRef )") + attributes + "/></Relation>",
                    "Relation");
    EXPECT_EQ(Relation::CreatePreFindFromXML(nullptr, relation), nullptr);
    EXPECT_EQ(relation.GetErrors(), expected);
    Reader rule(std::string(R"(<Rule id="id3"><RulRef )") + attributes + "/></Rule>", "Rule");
    EXPECT_EQ(Rule::CreateNonPersistentFromXML(nullptr, rule), nullptr);
    EXPECT_EQ(rule.GetErrors(), expected);
  }
  Reader end(R"(<Relation id="id3"><EndData referenceRef="null"/></Relation>)", "Relation");
  EXPECT_EQ(Relation::CreatePreFindFromXML(nullptr, end), nullptr);
}

TEST(ObjectSnapshots, ABodyWithoutAPartRecordFailsTheWrite) {
  Reader source(R"(<Rule id="id1"/>)", "Rule");
  Rule* owner = Rule::CreateNonPersistentFromXML(nullptr, source);
  std::vector bodies = {ZELMOBody(11), ZELMOBody(12)};

  SnapshotXMLIO io("Root", false, false);
  io.AddTagEntry(11, 1, 0, false);
  // Body 12 has no tag entry yet, so one known body out of two is not enough.
  EXPECT_FALSE(DoIOParentBodies(*owner, io, "WireBody", bodies));
  io.AddTagEntry(12, 2, 0, false);
  EXPECT_TRUE(DoIOParentBodies(*owner, io, "WireBody", bodies));
  owner->Release();
}

}  // namespace
}  // namespace ZELMOUNIT017
