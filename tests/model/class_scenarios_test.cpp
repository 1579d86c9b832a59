// Equivalence classes on a block with a slot right across its top, once as built and once turned
// about a skew axis, so that no face or motion lines up with the axes of the model: the classes
// that finding makes hold, a moved top breaks them, merging keeps what an offset means, and a class
// stays applied until all its members are relaxed.

#include <gmock/gmock.h>

#include <algorithm>
#include <set>
#include <string>

#include "corvane/geometry.h"
#include "corvane/topology.h"
#include "corvane/transform.h"
#include "finding/found_relationship.h"
#include "finding/geometric_finder.h"
#include "finding/relationship_finder.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/found_data_manager.h"
#include "model/equivalence/member_analyser.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "options/geometric_find_options.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Points, directions and offsets are written for the block as built, and the bool parameter
// decides whether they, and the block itself, are turned before use. The fixture cuts the body,
// picks three faces by a point on each, and offers two ways to get classes: made directly from
// listed entities, or made by a full find from a seed face. The tests then move, destroy, merge or
// relax those classes and read the outcome back through the references, the classes and their
// records. Fields initialise in declaration order, so the body must stay above the face tags that
// are looked up on it.
class ClassScenarioTest : public SessionTest, public testing::WithParamInterface<bool> {
 protected:
  // Directions and offsets pass through here as well as points, so the turn has to leave the
  // origin fixed; any shift would be added to them and spoil them. It must also match the turn
  // given to the body, or the points would miss their faces.
  static SLB_vector_s At(const SLB_vector_s& point) { return GetParam() ? Skewed(point) : point; }
  static Vec PointAt(const SLB_vector_s& point) {
    const SLB_vector_s placed = At(point);
    return {placed.x, placed.y, placed.z};
  }
  static Dir Along(const SLB_vector_s& direction) { return Dir(PointAt(direction)); }
  Tag FaceOf(const SLB_vector_s& point) const { return FaceAt(slotted.GetTag(), At(point)); }

  EquivalenceClass* Identical(const std::vector<Tag>& entities) {
    return EquivalenceClass::Create(session, Refs(entities), result);
  }
  // Classes nest: the new class holds the given one as its single member and so becomes its
  // parent.
  EquivalenceClass* SamePlane(EquivalenceClass* member) {
    return EquivalenceClass::Create(session, EquivalenceClassTypeSamePlane,
                                    std::vector<Object*>{member}, result);
  }

  // Moves the plane under the face, and so the face, by `offset`.
  static void MoveSurfaceOf(Tag face, const SLB_vector_s& offset) {
    SLB_tag surface = SLB_null_tag;
    SLB_tag move = SLB_null_tag;
    MustSucceed(SLB_FACE_ask_surf(face, &surface));
    // The offset is turned along with the block, so {0, 0, 0.5} lifts a top along its own normal
    // in both runs.
    MustSucceed(SLB_TRANSF_create_translation(At(offset), &move));
    MustSucceed(SLB_GEOM_transform_2({&surface, 1}, move, {}, nullptr));
  }

  // The classes that finding makes from the seed, every kind of relationship searched.
  std::vector<EquivalenceClass*> FindClassesFrom(Tag seed) {
    GeometricFindOptions* options = session->GetGeometricFindOptions();
    // The enumerators are walked as integers, so both enums must run without gaps from 0 up to
    // their Max. Pairs that report no support are left alone.
    for (int t = 0; t < GeometricFindRelationshipTypeMax; ++t) {
      for (int g = 0; g < GeometricFindGeometryTypeMax; ++g) {
        const auto type = static_cast<GeometricFindRelationshipType>(t);
        const auto geometry = static_cast<GeometricFindGeometryType>(g);
        if (options->GetFindLevel(type, geometry) != GeometricFindLevelNotSupported) {
          options->SetFindLevel(type, geometry, GeometricFindLevelAll);
        }
      }
    }
    // The order matters: the finder needs its session and options before the seed is completed,
    // and the second finder can only turn relationships into framework objects once the first has
    // found them. These checks are EXPECT because ASSERT cannot be used in a function that returns
    // a value.
    finder.SetInteraction(session);
    finder.Initialise(false, options);
    EXPECT_TRUE(finder.CompleteSeed({seed, nullptr}, true, nullptr));
    RelationshipFinder& relationships = session->GetRelationshipFinder();
    relationships.Initialise(options);
    EXPECT_TRUE(relationships.CreateOrGetFrameworkObjectsForRelationships(
        0, finder.GetFoundRelationships(), result));

    std::vector<EquivalenceClass*> classes;
    // One class can be reached from several relationships, so repeats are dropped while the order
    // of first sight is kept. Made objects that are not classes fail the cast and are skipped.
    for (const FoundRelationship* found : finder.GetFoundRelationships()) {
      for (Object* made : found->GetFrameworkObjects()) {
        auto* equivalenceClass = dynamic_cast<EquivalenceClass*>(made);
        if (equivalenceClass && std::ranges::count(classes, equivalenceClass) == 0) {
          classes.push_back(equivalenceClass);
        }
      }
    }
    return classes;
  }

  GeometricFinder finder{session, false, false};

  // 60 by 40 by 20, with a slot 8 wide and 5 deep right across the middle of its top.
  const ZELMOBody slotted{[] {
    // The cutter spans x 26 to 34 and reaches down to z 15, which gives the width of 8 and the
    // depth of 5. It overshoots the block by 1 at both ends in y and above the top, so none of its
    // outer faces coincides with a face of the block.
    const SLB_tag body = CutPocket(MakeBlock(60, 40, 20), {26, -1, 15}, {34, 41, 21});
    return GetParam() ? TurnSkew(body) : body;
  }()};
  // The slot leaves tops over x 0 to 26 and 34 to 60, so 13 and 47 are the middles of two separate
  // faces lying in one plane.
  const Tag leftTop = FaceOf({13, 20, 20});
  const Tag rightTop = FaceOf({47, 20, 20});
  const Tag underside = FaceOf({30, 20, 0});
};

TEST_P(ClassScenarioTest, FoundClassesHoldUntilATopMovesAndComeBackAfterADestroy) {
  const std::vector<EquivalenceClass*> classes = FindClassesFrom(leftTop);
  ASSERT_FALSE(classes.empty());
  for (EquivalenceClass* found : classes) {
    SCOPED_TRACE(EquivalenceClass::GetDebugLabel(found));
    EXPECT_THAT(FaultsOf(found), IsEmpty());
  }
  EquivalenceClass* tops = Ref(leftTop)->GetEquivalenceClass();
  ASSERT_TRUE(tops && tops->IsIdenticalClass());
  EXPECT_THAT(tops->GetMembers(), testing::UnorderedElementsAre(Ref(leftTop), Ref(rightTop)));
  EXPECT_TRUE(tops->IsValidAndSatisfied(nullptr, nullptr));

  const std::vector<EquivalenceClass*> parents = tops->GetParents();
  ASSERT_FALSE(parents.empty());
  // The head is made before the mark is set, so its geometry belongs to the state that the roll
  // returns to.
  const Reference* head = tops->GetOrMakeHeadReference();
  ASSERT_TRUE(head);
  const Tag geometry = head->GetEntityTag();
  const Tag mark = session->CreateMark();
  tops->Destroy();
  EXPECT_FALSE(utils.IsEntity(geometry));
  EXPECT_FALSE(Ref(leftTop)->GetEquivalenceClass());
  EXPECT_FALSE(parents.front()->HasMember(tops));

  // Pointers taken before the destroy are compared and used again from here on, so the roll has to
  // bring back the same objects, not equal copies, with their links to members and parents.
  session->RollToMark(mark);
  EXPECT_TRUE(utils.IsEntity(geometry));
  EXPECT_EQ(tops->GetHeadReference(), head);
  EXPECT_EQ(Ref(rightTop)->GetEquivalenceClass(), tops);
  EXPECT_EQ(tops->GetParents(), parents);
  for (EquivalenceClass* found : classes) EXPECT_THAT(FaultsOf(found), IsEmpty());

  // The right top now lies at 20.5 against 20 for the left, so the two no longer coincide. The one
  // fault expected carries the tag of the class, not that of the moved face.
  MoveSurfaceOf(rightTop, {0, 0, 0.5});
  std::vector<Tag> tags;
  std::vector<InvalidityType> faults;
  EXPECT_FALSE(tops->IsValidAndSatisfied(&tags, &faults));
  EXPECT_THAT(faults, ElementsAre(InvalidityTypeClassNotSatisfied));
  EXPECT_THAT(tags, ElementsAre(tops->GetTag()));
}

TEST_P(ClassScenarioTest, MergingMergesTheParentsAndKeepsWhatAnOffsetMeans) {
  // The two planes coincide but face opposite ways, and each goes first into its class. That is
  // what makes the merge have to deal with a change of sense.
  const Tag up = utils.PlaneCreate(PointAt({0, 0, 20}), Along({0, 0, 1}), nullptr, slotted);
  const Tag down = utils.PlaneCreate(PointAt({0, 0, 20}), Along({0, 0, -1}), nullptr, slotted);
  EquivalenceClass* kept = Identical({up, leftTop});
  EquivalenceClass* absorbed = Identical({down, rightTop});
  EquivalenceClass* keptPlane = SamePlane(kept);
  EquivalenceClass* absorbedPlane = SamePlane(absorbed);
  // The offset of 20 runs from the head of the class about to be absorbed, at z 20, to the
  // underside at z 0, so the merge must carry it over to another head.
  Relation* offset =
      Relation::TestCreateInvalid(Relation::Damage::kNone, session, RelationTypeOffset, 20,
                                  absorbed->GetOrMakeHeadReference(), Ref(underside));
  offset->NotifyAdded();
  const bool senseBefore = offset->GetReferenceSense(absorbed->GetHeadReference());
  GYX_offset_type typeBefore{};
  GYX_offset_type typeAfter{};
  double before = 0;
  double after = 0;
  ASSERT_TRUE(offset->ComputeGYXAlignmentAndValue(typeBefore, before));

  ASSERT_TRUE(kept->Merge(absorbed, &result));
  EXPECT_EQ(result, ResultTypeOk);
  // The absorbed members follow the kept ones in their old order. Each class had its own parent,
  // and these merge too: the kept parent lists the class once, and the absorbed pair end up empty.
  EXPECT_THAT(kept->GetMembers(), ElementsAre(Ref(up), Ref(leftTop), Ref(down), Ref(rightTop)));
  EXPECT_THAT(keptPlane->GetMembers(), ElementsAre(kept));
  EXPECT_TRUE(absorbed->IsEmpty() && absorbedPlane->IsEmpty());
  EXPECT_EQ(offset->GetReference(0), kept->GetHeadReference());
  // The stored sense has to flip because the new head faces the other way. Alignment and value are
  // then computed afresh and must match those from before, which shows that the flip cancels the
  // change of head.
  EXPECT_NE(offset->GetReferenceSense(kept->GetHeadReference()), senseBefore);
  ASSERT_TRUE(offset->ComputeGYXAlignmentAndValue(typeAfter, after));
  EXPECT_EQ(typeAfter, typeBefore);
  EXPECT_NEAR(after, before, 1e-9);
  EXPECT_THAT(FaultsOf(kept), IsEmpty());

  EquivalenceClassMemberAnalyser direction(EquivalenceClassTypeSameDirection);
  // The identical class is refused as a member, while the plane class that holds it is accepted
  // below. The reason is checked in between because both calls are handed the same result
  // variable.
  EXPECT_FALSE(direction.AddMember(kept, nullptr, &result));
  EXPECT_EQ(result, ResultTypeMemberDoesNotSuitClass);
  EXPECT_TRUE(direction.AddMember(keptPlane, nullptr, &result));
}

TEST_P(ClassScenarioTest, AClassStaysAppliedUntilBothTopsAreRelaxed) {
  EquivalenceClass* tops = Identical({leftTop, rightTop});
  FoundData* record = session->GetFoundDataManager().RecordFoundEquivalenceClass(tops);
  // Relaxing one of two members changes that member's state only; the record as a whole still
  // reads as applied.
  ASSERT_TRUE(record->SetMemberState(Ref(rightTop), FoundDataStateRelax, &result));
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_EQ(record->GetState(), FoundDataStateApply);
  EXPECT_EQ(record->GetMemberState(Ref(rightTop)), FoundDataStateRelax);
  EXPECT_EQ(record->GetMemberState(Ref(leftTop)), FoundDataStateApply);

  // The solver takes the class from the member that still holds.
  RefDefPair pair;
  ReferenceBehaviour behaviour{};
  GeometrySubtype subtype{};
  ASSERT_TRUE(tops->GetRepresentativeRefDef(pair, behaviour, subtype, /*useHead=*/false));
  EXPECT_EQ(pair.entity, leftTop);

  // With the last applied member gone the record reads as relaxed, although its stored state still
  // says apply, so the two getters are not interchangeable. No member is left to stand for the
  // class, and the request for a representative fails.
  ASSERT_TRUE(record->SetMemberState(Ref(leftTop), FoundDataStateRelax));
  EXPECT_EQ(record->GetState(), FoundDataStateRelax);
  EXPECT_EQ(record->GetStoredState(), FoundDataStateApply);
  EXPECT_FALSE(tops->GetRepresentativeRefDef(pair, behaviour, subtype, /*useHead=*/false));
}

// The lambda gives each run a readable suffix; test names must be unique and may not contain
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(AsBuiltAndTurned, ClassScenarioTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Turned" : "AsBuilt");
                         });

}  // namespace
}  // namespace ZELMOUNIT017
