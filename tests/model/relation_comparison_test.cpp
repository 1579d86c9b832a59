// Relations compared by content, as two interactions are compared: whatever order the references
// come in, down to what a relation holds for each of them; mirror frames by where their lines lie.

#include <optional>
#include <vector>

#include "model/classes_test.h"
#include "model/relations/relation.h"
#include "solver/graph/help_data.h"

namespace ZELMOUNIT017 {
namespace {

constexpr auto kByContent = TaggedEntity::CompareMode::kTypeOnly;

class RelationComparisonTest : public ClassesTest {
 protected:
  ~RelationComparisonTest() override { other->Destroy(); }

  // Unchecked, so that a frame needs nothing beyond the references it names.
  static Relation* Bare(Interaction* in, RelationType type, std::vector<ReferenceBase*> references) {
    Relation* relation = Relation::TestCreateInvalid(Relation::Damage::kNone, in, type, 0,
                                                     references[0], references[1],
                                                     references.size() > 2 ? references[2] : nullptr);
    relation->NotifyAdded();
    return relation;
  }

  // A mirror frame in `in` of a line along y through `yLine` and one along z through `zLine`,
  // holding the left top face, with a symmetry on its two lines.
  Relation* Frame(Interaction* in, const Vec& yLine, const Vec& zLine) {
    Reference* first = Reference::Create(in, utils.LineCreate(yLine, Dir::YAxis()));
    Reference* second = Reference::Create(in, utils.LineCreate(zLine, Dir::ZAxis()));
    Reference* face = Reference::Create(in, leftTop);
    Reference* plane = Reference::Create(in, utils.PlaneCreate({30, 0, 0}, Dir::XAxis()));
    Relation* frame = Bare(in, RelationTypeRigid, {first, second, face});
    Bare(in, RelationTypeSymmetric, {first, second, plane});
    return frame;
  }

  Interaction* other = new Interaction(Version_17_03);
};

// After sorting, both name the same two faces; only the help data on the top can tell them apart,
// and only by a difference that is not within the linear tolerance.
TEST_F(RelationComparisonTest, ARelationDiffersOnlyInWhatItHoldsForAReference) {
  Relation* held = Bare(session, RelationTypeParallel, {Ref(leftTop), Ref(underside)});
  held->SetReferenceHelpData(Ref(leftTop), HelpData(0.5, 2));
  const struct {
    const char* name;
    std::optional<HelpData> help;
    int order;
  } cases[] = {
      {"none", std::nullopt, 1},
      {"the same within the tolerance", HelpData(0.5 + 1e-9, 2), 0},
      {"a parameter further off", HelpData(0.5 + 1e-6, 2), 1},
  };
  for (const auto& [name, help, order] : cases) {
    SCOPED_TRACE(name);
    Relation* reversed = Bare(session, RelationTypeParallel, {Ref(underside), Ref(leftTop)});
    if (help) reversed->SetReferenceHelpData(Ref(leftTop), *help);
    EXPECT_EQ(held->Compare(reversed, kByContent), order);
  }
}

TEST_F(RelationComparisonTest, MirrorFramesOfTwoInteractionsAreOneWhereTheirLinesLieOnOneAnother) {
  Relation* here = Frame(session, {20, 20, 20}, {20, 20, 20});
  ASSERT_TRUE(here->IsRigidRelationForGeometricMirror());
  // Each line through another point of itself.
  Relation* there = Frame(other, {20, 35, 20}, {20, 20, -5});
  ASSERT_TRUE(there->IsRigidRelationForGeometricMirror());
  EXPECT_EQ(here->Compare(there, kByContent), 0);

  // The z line a unit further along x: the first coordinate that differs decides.
  Relation* apart = Frame(other, {20, 20, 20}, {21, 20, 20});
  EXPECT_EQ(here->Compare(apart, kByContent), -1);
  EXPECT_EQ(apart->Compare(here, kByContent), 1);
}

}  // namespace
}  // namespace ZELMOUNIT017
