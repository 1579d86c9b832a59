#include <gmock/gmock.h>

#include "io/snapshot_xml_io.h"
#include "model/references/reference.h"
#include "model/sheet_metal/connector_properties.h"
#include "model/sheet_metal/wrap_cut.h"
#include "support/engine/session_test.h"
#include "support/engine/sheet_metal.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class SheetMetalObjectsTest : public SessionTest {
 protected:
  WrapCut* MakeWrapCut(const std::vector<Tag>& faces) {
    WrapCut* wrapCut = WrapCut::Create(session, Refs(faces), result);
    EXPECT_EQ(result, ResultTypeOk);
    return wrapCut;
  }

  static std::string Written(SerializableObject* object) {
    SnapshotXMLIO io("Root", false, false);
    EXPECT_TRUE(object->DoIO(io));
    std::string text;
    io.GetXMLString(text);
    return text;
  }

  SheetMetalBracket bracket;
  SnapshotXMLIO reader{"Root", /*journal=*/true, false};
};

TEST_F(SheetMetalObjectsTest, AWrapCutSpansThePlatesAndTheJointOfItsFaces) {
  WrapCut* wrapCut = MakeWrapCut({bracket.wallTop, bracket.footEnd});
  std::vector<Tag> faces, plates, connectors;
  EXPECT_EQ(wrapCut->GetCutFaces(faces), 2);
  EXPECT_EQ(wrapCut->GetCutFaces(faces), 4);  // The lists are appended to.
  EXPECT_THAT(faces, ElementsAre(bracket.wallTop, bracket.footEnd, bracket.wallTop,
                                 bracket.footEnd));
  wrapCut->GetPlates(plates);
  EXPECT_THAT(plates, ElementsAre(std::min(bracket.foot, bracket.wall),
                                  std::max(bracket.foot, bracket.wall)));
  wrapCut->GetConnectors(connectors);
  EXPECT_THAT(connectors, ElementsAre(bracket.joint));

  // The foot has the smaller toolkit identifier, so the tree grows from it.
  EXPECT_EQ(wrapCut->TestGetBasePlateTag(), bracket.foot);
  std::vector<std::vector<Tag>> tree;
  wrapCut->GetPlatePlateConnectorTree(tree);
  EXPECT_THAT(tree, ElementsAre(ElementsAre(bracket.foot, bracket.wall, bracket.joint)));

  WrapCut* found = nullptr;
  EXPECT_TRUE(WrapCut::FindCommonWrapCut(Refs({bracket.footEnd, bracket.wallTop}), &found));
  EXPECT_EQ(found, wrapCut);
  MakeWrapCut({bracket.footEnd, bracket.wallTop});
  EXPECT_FALSE(WrapCut::FindCommonWrapCut(Refs({bracket.footEnd}), nullptr));
}

TEST_F(SheetMetalObjectsTest, CutFacesMustBeThicknessFacesOfTwoJoinedPlates) {
  struct Case {
    std::vector<Tag> faces;
    int expected;
    std::vector<InvalidityType> faults;
  };
  const Case cases[] = {
      {{bracket.footEnd, bracket.wallTop}, ResultTypeOk, {}},
      {{}, ResultTypeBadInput, {InvalidityTypeWrapCutNotOnTwoPlates}},
      {{bracket.footEnd}, ResultTypeBadInput, {InvalidityTypeWrapCutNotOnTwoPlates}},
      {{bracket.footEnd, bracket.footTop}, ResultTypeBadInput, {InvalidityTypeWrapCutBadFace}},
  };
  for (const Case& each : cases) {
    int count = 0;
    std::vector<Tag> entities;
    std::vector<InvalidityType> faults;
    WrapCut::ValidityIssueTracker tracker{99, &count, &entities, &faults};
    EXPECT_EQ(WrapCut::CheckCutFacesAndPlates(session, Refs(each.faces), &tracker), each.expected);
    EXPECT_EQ(faults, each.faults);
    EXPECT_EQ(count, static_cast<int>(each.faults.size()));
    EXPECT_EQ(entities, std::vector<Tag>(each.faults.size(), 99));
  }
}

TEST_F(SheetMetalObjectsTest, LosingAFaceEmptiesTheWrapCutUntilUndone) {
  WrapCut* wrapCut = MakeWrapCut({bracket.footEnd, bracket.wallTop});
  Reference* end = Ref(bracket.footEnd);
  Reference* top = Ref(bracket.wallTop);
  const Tag mark = session->CreateMark();

  // One face on one plate spans no bend, so the cut lets go of both.
  end->Destroy();
  EXPECT_THAT(wrapCut->GetCutFaceRefs(), IsEmpty());
  EXPECT_THAT(top->GetUsers<WrapCut>(), IsEmpty());

  session->RollToMark(mark);
  EXPECT_THAT(wrapCut->GetCutFaceRefs(), ElementsAre(end, top));
  EXPECT_THAT(top->GetUsers<WrapCut>(), ElementsAre(wrapCut));
}

TEST_F(SheetMetalObjectsTest, AWrapCutComesBackFromASnapshotInItsOrder) {
  WrapCut* original = MakeWrapCut({bracket.wallTop, bracket.footEnd});
  const std::string text = Written(original);
  ASSERT_TRUE(reader.LoadNodeFromString(text.c_str(), "WrapCut"));
  original->Destroy();

  WrapCut* read = WrapCut::CreateFromXML(session, reader);
  ASSERT_TRUE(read);
  EXPECT_THAT(read->GetCutFaceRefs(), ElementsAre(Ref(bracket.wallTop), Ref(bracket.footEnd)));
  EXPECT_THAT(Ref(bracket.footEnd)->GetUsers<WrapCut>(), ElementsAre(read));
}

TEST_F(SheetMetalObjectsTest, TheNeutralFactorLivesOnTheConnectorAndRollsWithTheKernel) {
  const std::vector<Reference*> cut = Refs({bracket.footEnd, bracket.wallTop});
  double factor = 0;
  EXPECT_FALSE(ConnectorProperties(session, bracket.joint).GetConnectorNeutralFactor(factor));
  EXPECT_EQ(WrapCut::CheckNeutralFactorSetOnAllConnectors(cut), ResultTypeNoNeutralFactor);
  const Tag mark = session->CreateMark();

  ConnectorProperties first(session, bracket.joint);
  ASSERT_TRUE(first.SetConnectorNeutralFactor(0.4));
  ASSERT_TRUE(first.SetConnectorNeutralFactor(0.5));  // The same attribute again.
  const ConnectorProperties read(session, bracket.joint);
  EXPECT_EQ(read.TestGetAttrib(), first.TestGetAttrib());
  ASSERT_TRUE(read.GetConnectorNeutralFactor(factor));
  EXPECT_EQ(factor, 0.5);
  EXPECT_EQ(WrapCut::CheckNeutralFactorSetOnAllConnectors(cut), ResultTypeOk);

  session->RollToMark(mark);
  EXPECT_FALSE(ConnectorProperties(session, bracket.joint).GetConnectorNeutralFactor(factor));
}

TEST_F(SheetMetalObjectsTest, AnUnsetFactorComparesEqualOnlyFromTheUnsetSide) {
  ConnectorProperties unset(session, bracket.joint);
  ConnectorProperties almost(session, bracket.joint);
  ASSERT_TRUE(almost.SetConnectorNeutralFactor(-1 + 1e-9));
  double factor = 0;
  EXPECT_FALSE(almost.GetConnectorNeutralFactor(factor));
  EXPECT_TRUE(unset.CompareReadWriteData(almost, false));
  EXPECT_FALSE(almost.CompareReadWriteData(unset, false));
}

}  // namespace
}  // namespace ZELMOUNIT017
