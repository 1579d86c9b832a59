// What the pending operations replace, as the lookup answers it: known and pending replacements,
// which relations survive a replacement, and what is taken off the faces that cannot keep it.

#include "solver/operations/replacement_lookup.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/structures/rectangular_pattern.h"
#include "model/structures_test.h"
#include "solver/operations/operations_manager.h"
#include "support/engine/session_test.h"
#include "toolkit/offsets.h"
#include "update/section.h"

namespace ZELMOUNIT017 {
namespace {

class ReplacementLookupTest : public SessionTest {
 protected:
  // The block's top replaced by the surface, ready to be asked.
  ReplacementLookup& ReplaceTopBy(Tag surface) {
    operations.CreateSolverReplace(session, {top}, {{surface, ZELMOBody()}}, {0}, nullptr);
    if (!lookup.BuildReplacementData(session, &operations, {})) {
      throw std::runtime_error("The lookup could not be built.");
    }
    return lookup;
  }

  bool Uses(Relation* relation, Tag entity) {
    std::vector<Object*> users;
    Ref(entity)->GetObjects(users);
    return std::ranges::find(users, relation) != users.end();
  }

  const Tag plane = utils.PlaneCreate({0, 0, 5}, Dir::ZAxis());
  const Tag cylinder = utils.CylinderCreate({5, 3, 0}, Dir::XAxis(), 4);
  OperationsManager operations;
  ReplacementLookup lookup;
};

TEST_F(ReplacementLookupTest, WithoutOperationsNothingIsReplaced) {
  EXPECT_TRUE(lookup.BuildReplacementData(session, &operations, {}));
  EXPECT_FALSE(lookup.HasEntitiesBeingReplaced());
  EXPECT_FALSE(lookup.IsBeingReplaced(top));
}

TEST_F(ReplacementLookupTest, AReplacedFaceAnswersItsSurfaceAndOtherFacesNothing) {
  ReplaceTopBy(plane);
  EXPECT_TRUE(lookup.HasEntitiesBeingReplaced());
  Tag replacing = kNullTag;
  ZELMOBody body(block);
  EXPECT_TRUE(lookup.IsBeingReplaced(top, &replacing, &body));
  EXPECT_EQ(replacing, plane);
  EXPECT_TRUE(body.IsNull());
  replacing = kNullTag;
  EXPECT_FALSE(lookup.IsBeingReplaced(bottom, &replacing));
  EXPECT_EQ(replacing, kNullTag);
}

// A taper's surface is made only when a reader first asks for it, and then kept.
TEST_F(ReplacementLookupTest, APendingFaceIsGeneratedOnTheFirstAskForItsSurface) {
  const Tag hinge = EdgeAt(block.GetTag(), {10, 3, 0});
  operations.CreateSolverTaper(session, {side}, {{hinge}}, {0.1}, {0, 0, 1}, nullptr);
  ASSERT_TRUE(lookup.BuildReplacementData(session, &operations, {}));
  const auto generated = [this] {
    std::vector<Tag> features, faces;
    SolverOperation::Replacements replacements;
    operations.GetReplacementData(features, faces, replacements);
    return replacements.at(0).first;
  };
  EXPECT_TRUE(lookup.IsBeingReplaced(side));
  EXPECT_EQ(generated(), kNullTag);

  Tag first = kNullTag;
  ASSERT_TRUE(lookup.IsBeingReplaced(side, &first));
  EXPECT_NE(first, kNullTag);
  EXPECT_EQ(generated(), first);
  Tag again = kNullTag;
  EXPECT_TRUE(lookup.IsBeingReplaced(side, &again));
  EXPECT_EQ(again, first);
}

// Which relations on the top survive it becoming another surface: a plane changes nothing; a
// cylinder changes the top's class, which only a distance, a fixed top or a coincidence with a
// point may take.
TEST_F(ReplacementLookupTest, ARelationSurvivesAReplacementOnlyWhereItsTypeAllowsTheNewClass) {
  const Version version = session->GetVersion();
  const Tag corner = VertexAt(block.GetTag(), {0, 0, 0});
  Relation* distance = Relation::CreateBinary(session, RelationTypeDistance, Ref(top), Ref(bottom));
  Relation* parallel = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  Relation* fixed = Relation::CreateUnary(session, RelationTypeFixed, Ref(top));
  Relation* onTop = Relation::CreateBinary(session, RelationTypeCoincident, Ref(top), Ref(corner));
  ASSERT_TRUE(distance && parallel && fixed && onTop);
  struct Case {
    Relation* relation;
    Tag replacing;
    bool supported;
  };
  const Case cases[] = {
      {distance, plane, true},
      {parallel, plane, true},
      {fixed, plane, true},
      {parallel, cylinder, false},
      {distance, cylinder, true},
      {fixed, cylinder, true},
      {distance, side, true},
      {onTop, cylinder, true},
      {parallel, utils.LineCreate({}, Dir::XAxis()), false},
  };
  for (int row = 0; const Case& c : cases) {
    SCOPED_TRACE(row++);
    EXPECT_EQ(ReplacementLookup::IsSupportedRelation(version, c.relation, top, c.replacing),
              c.supported);
  }
  // Only a face may be the replaced entity.
  EXPECT_FALSE(ReplacementLookup::IsSupportedRelation(version, onTop, corner, plane));

  // The lookup judges its own replacement in the same way, and takes each relation it does not
  // support off the top.
  ReplaceTopBy(cylinder);
  EXPECT_TRUE(lookup.IsSupportedRelation(version, distance));
  EXPECT_FALSE(lookup.IsSupportedRelation(version, parallel));
  lookup.ProcessFacesForReplacementLimitations(session);
  EXPECT_TRUE(Uses(distance, top));
  EXPECT_TRUE(Uses(fixed, top));
  EXPECT_FALSE(Uses(parallel, top));
  EXPECT_TRUE(Uses(parallel, bottom));
}

// The bottom is held 4 below the top by the toolkit: replacing the top detaches the bottom as its
// dependent offset, and the lookup names the top as the face that the bottom depends on.
TEST_F(ReplacementLookupTest, ADependentOffsetOfAReplacedFaceNamesThatFace) {
  MustSucceed(
      ToolkitBodyMakeOffset(session->GetVersion(), block.GetTag(), {{{top}, {bottom}, 4}}, {}));
  ReplaceTopBy(plane);
  lookup.ProcessFacesForReplacementLimitations(session);
  Tag replaced = kNullTag;
  EXPECT_TRUE(lookup.IsDependentOffsetOfEntityBeingReplaced(bottom, nullptr, &replaced));
  EXPECT_EQ(replaced, top);
  replaced = kNullTag;
  EXPECT_FALSE(lookup.IsDependentOffsetOfEntityBeingReplaced(side, nullptr, &replaced));
  EXPECT_EQ(replaced, kNullTag);
}

// The plane y = 3 cuts the block in two instances, the second cut last. When the top becomes a
// cylinder, whatever refers to an edge or a vertex cut from it goes in both; what was cut from the
// bottom, which stays a plane, keeps its references.
TEST_F(ReplacementLookupTest, ASectionLosesTheReferencesOfAReplacedFaceInEveryInstanceItCut) {
  Instance* first = Instance::Create(session, block);
  Instance* second = Instance::Create(session, block, Xform{Rot(), Vec(0, 0, 20)});
  Section* section = Section::Create(session, Ref(utils.PlaneCreate({0, 3, 0}, Dir(0, 1, 0))));
  ASSERT_TRUE(first && second && section);
  section->GenerateSectionGeometry(first);
  section->GenerateSectionGeometry(second);
  // The entities, not the references: those that the replacement takes away are destroyed.
  const auto cutFrom = [&](Instance* cut) {
    Instance* placed = section->GetSectionInstance(cut);
    const Tag wire = placed->TestGetFirstBody().GetTag();
    std::vector<Tag> referredTo{EdgeAt(wire, {5, 3, 4}), VertexAt(wire, {0, 3, 4}),
                                EdgeAt(wire, {5, 3, 0})};
    for (const Tag entity : referredTo) Ref(entity, placed);
    return referredTo;
  };
  const std::vector<Tag> inFirst = cutFrom(first), inSecond = cutFrom(second);
  const auto referred = [this](Tag entity) {
    std::vector<Reference*> found;
    Reference::FindInteractionReferences(session, entity, found);
    return !found.empty();
  };

  ReplaceTopBy(cylinder);
  lookup.ProcessFacesForReplacementLimitations(session);
  for (const auto& [name, references] : {std::pair{"first", inFirst}, {"second", inSecond}}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(referred(references[0])) << "an edge cut from the top";
    EXPECT_FALSE(referred(references[1])) << "a vertex of it";
    EXPECT_TRUE(referred(references[2])) << "an edge cut from the bottom";
  }
}

// A row of three holes in a plate, the first of which is to become an offset of the second: its
// surface is made when the row is judged, and, a cylinder again, lets the row keep its holes unless
// the row moves each occurrence rigidly.
class PatternReplacementTest : public StructuresTest {
 protected:
  RectangularPattern* Row(StructureObjectBehaviourType behaviour) {
    auto* row = RectangularPattern::Create(session, {Hole(0)}, 3, 1, 10, 10, Line({}, Dir::XAxis()),
                                           nullptr);
    for (int i = 1; i < 3; ++i) EXPECT_TRUE(row->SetOccurrence({Hole(i)}, i, 0));
    row->SetStructureObjectBehaviourType(behaviour, 1);
    return row;
  }

  bool KeepsTheFirstHole(RectangularPattern* row) {
    OperationsManager operations;
    operations.CreateSolverCreateOffset(session, {{HoleFace(0)}}, {{HoleFace(1)}}, {0.5}, nullptr);
    ReplacementLookup lookup;
    if (!lookup.BuildReplacementData(session, &operations, {})) {
      throw std::runtime_error("The lookup could not be built.");
    }
    lookup.ProcessFacesForReplacementLimitations(session);
    std::vector<Object*> users;
    Hole(0)->GetObjects(users);
    return std::ranges::find(users, row) != users.end();
  }
};

TEST_F(PatternReplacementTest, AHoleThatStaysACylinderStaysInItsRow) {
  EXPECT_TRUE(KeepsTheFirstHole(Row(StructureObjectBehaviourTypeChangeLeafShape)));
}

TEST_F(PatternReplacementTest, ARigidRowLetsGoOfAReplacedHole) {
  EXPECT_FALSE(KeepsTheFirstHole(Row(StructureObjectBehaviourTypeAllRigid)));
}

}  // namespace
}  // namespace ZELMOUNIT017
