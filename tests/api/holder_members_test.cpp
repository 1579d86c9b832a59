// Objects that hold other objects by their tags, given members they cannot hold: refused where they
// are made, with argument checking on and off, so that what the session holds still saves and
// loads.

#include "corvane/geometry.h"
#include "support/engine/api_test.h"

namespace {

using namespace ZELMO;

class HolderMembersTest;

using Call = std::function<ResultType()>;

struct Refusal {
  const char* name;
  // Builds what the call needs, and gives the call that must be refused.
  Call (HolderMembersTest::*attempt)();
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

// A plate of three columns and two rows of holes, and a free plane across its middle column.
class HolderMembersTest : public ApiTest,
                          public testing::WithParamInterface<std::tuple<Refusal, bool>> {
 public:
  Call ClassOfAnOptionsObject() {
    const int options = Ok(api.CreateCopyOptions());
    const int hole = Hole(0, 0);
    return [=, this] {
      return api.CreateEquivalenceClass(EquivalenceClassTypeIdentical, {hole, options}).code;
    };
  }

  Call ClassOfAMirror() {
    const int mirror = Ok(api.CreateMirror(acrossColumns, {Hole(0, 0)}, {Hole(2, 0)}));
    return [=, this] {
      return api.CreateEquivalenceClass(EquivalenceClassTypeIdentical, {mirror}).code;
    };
  }

  // The help of an edge's reference on its relation, of a type that has no name.
  Call HelpOfNoType() {
    const int first = Ref(EdgeAt(plate, {kPlateCell, 0, kPlateThickness}));
    const int second = Ref(EdgeAt(plate, {kPlateCell, 0, 0}));
    const int distance = Ok(api.CreateRelation(RelationTypeDistance, {first, second}));
    ReferenceHelpData help;
    help.SetReferenceHelpDataType(static_cast<ReferenceHelpDataType>(kNoHelpType));
    help.SetValue({kPlateCell});
    return [=, this] { return api.RelationSetReferenceHelpData(distance, first, help).code; };
  }

  Call MirrorBehavingAsNothing() {
    const int mirror = Ok(api.CreateMirror(acrossColumns, {Hole(0, 0)}, {Hole(2, 0)}));
    const auto nothing = static_cast<StructureObjectBehaviourType>(kNoBehaviour);
    return [=, this] { return api.StructureSetBehaviour(mirror, 0, nothing).code; };
  }

  Call OffsetAlignedAsNothing() {
    const int upper = Ref(FaceAt(plate, {kPlateCell, kPlateCell, kPlateThickness}));
    const int lower = Ref(FaceAt(plate, {kPlateCell, kPlateCell, 0}));
    const int offset = Ok(api.CreateRelation(RelationTypeOffset, {upper, lower}));
    const auto nothing = static_cast<AlignmentType>(kNoAlignment);
    return [=, this] { return api.RelationSetAlignment(offset, nothing).code; };
  }

  Call RuleInNoState() {
    const int rule =
        Ok(api.CreateRule(RuleTypeKeepRigid, {Hole(0, 0), Hole(1, 0)}, RuleStateApply, Vector{}));
    const auto nothing = static_cast<RuleState>(kNoRuleState);
    return [=, this] { return api.RuleSetState(rule, nothing).code; };
  }

 protected:
  static constexpr int kNoHelpType = 9;
  static constexpr int kNoRuleState = 77;
  static constexpr int kNoAlignment = 77;
  static constexpr int kNoBehaviour = 77;

  int Hole(int x, int y) {
    return Ref(FaceAt(plate, {(x + 0.5) * kPlateCell + kPlateHoleRadius, (y + 0.5) * kPlateCell,
                              kPlateThickness / 2}));
  }

  int FreePlane(const SLB_vector_s& point, const SLB_vector_s& normal, const SLB_vector_s& along) {
    SLB_PLANE_sf_s form;
    form.basis = {point, normal, along};
    SLB_tag plane = 0;
    MustSucceed(SLB_PLANE_create(form, &plane));
    return Ref(plane);
  }

  // Every object of the session with its kind, in the order the session lists them.
  std::vector<std::pair<int, ObjectType>> Objects() {
    std::vector<std::pair<int, ObjectType>> all;
    Array<int> objects;
    for (const ObjectType type : kHolderTypes) {
      Ok(api.GetObjectsOfType(type, &objects));
      for (const int object : objects) all.emplace_back(object, type);
    }
    return all;
  }

  // Saves the session and loads it again: the copy compares equal.
  void ExpectLoadsAsAnEqual() {
    SnapshotRepresentation snapshot;
    ASSERT_TRUE(Ok(api.GetSnapshot(snapshot)));
    const Result<Interface*> loaded = CreateInteractionFromSnapshot(snapshot);
    ASSERT_EQ(loaded.code, ResultTypeOk);
    EXPECT_EQ(
        Unit::InteractionCompare(api.GetTag(), loaded.value->GetTag(), InteractionCompareTypeAll)
            .code,
        ResultTypeOk)
        << StaticData::GetComparisonError();
    Ok(loaded.value->Destroy());
  }

  static constexpr ObjectType kHolderTypes[] = {ObjectTypeEquivalenceClass, ObjectTypeMirror};

  const int plate = MakePlateWithHoles(3, 2);
  const int acrossColumns = FreePlane({1.5 * kPlateCell, 0, 0}, {1, 0, 0}, {0, 1, 0});
};

#define ROW(name) \
  { #name, &HolderMembersTest::name }
const Refusal kRefusals[] = {
    ROW(ClassOfAnOptionsObject),  ROW(ClassOfAMirror),         ROW(HelpOfNoType),
    ROW(MirrorBehavingAsNothing), ROW(OffsetAlignedAsNothing), ROW(RuleInNoState),
};
#undef ROW

// Whether or not its arguments are checked, the call is refused and makes or changes nothing; what
// the session holds still loads as an equal.
TEST_P(HolderMembersTest, IsRefusedAndChangesNothing) {
  const auto& [refusal, checked] = GetParam();
  const Call call = (this->*refusal.attempt)();
  api.SetCheckArguments(checked);
  const auto before = Objects();
  EXPECT_EQ(call(), ResultTypeBadInput);
  EXPECT_EQ(Objects(), before);
  ExpectLoadsAsAnEqual();
}

INSTANTIATE_TEST_SUITE_P(Holders, HolderMembersTest,
                         testing::Combine(testing::ValuesIn(kRefusals), testing::Bool()));

}  // namespace
