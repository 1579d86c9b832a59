// The undo history with the model's own objects, on bodies that the toolkit changes.

#include <random>

#include "foundation/rollback_manager.h"
#include "foundation/tag_manager.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "support/engine/session_test.h"
#include "update/model.h"

namespace ZELMOUNIT017 {
namespace {

// Each test starts from a plate with three holes. The helpers change the body through the model,
// and Read takes a snapshot of body, relations and references that can be compared after a roll.
class ModelUndo : public SessionTest {
 protected:
  // What a mark must bring back.
  struct State {
    double volume;
    std::vector<Tag> faces;
    std::map<Tag, std::uint64_t> relationData;
    std::set<Tag> referencedFaces;
  };

  State Read() const {
    State state{BodyVolume(plate.GetTag()), BodyFaces(plate.GetTag())};
    // The objects are found anew through the tag manager on each read, because a roll may bring
    // them back or take them away.
    for (TaggedEntity* object : session->GetTagManager()->GetTaggedEntities()) {
      if (const auto* relation = dynamic_cast<Relation*>(object)) {
        state.relationData[relation->GetTag()] = relation->GetApplicationData();
      } else if (const auto* reference = dynamic_cast<Reference*>(object)) {
        state.referencedFaces.insert(reference->GetEntityTag());
      }
      // The check runs for every object on each read, so damage shows at the step that caused it.
      EXPECT_THAT(FaultsOf(object), testing::IsEmpty()) << object->GetObjectType();
    }
    return state;
  }

  void ExpectState(const State& expected) const {
    const State actual = Read();
    EXPECT_NEAR(actual.volume, expected.volume, 1e-9);
    // Tags are compared exactly and in order: a roll must bring back the same faces, not merely
    // equal ones.
    EXPECT_EQ(actual.faces, expected.faces);
    EXPECT_EQ(actual.relationData, expected.relationData);
    EXPECT_EQ(actual.referencedFaces, expected.referencedFaces);
    EXPECT_TRUE(IsValidBody(plate.GetTag()));
  }

  void Raise(double distance) {
    std::vector<Tag> faces = {upper};
    std::vector<int> indices = {0};
    // The upper face is offset by the distance, so the plate grows thicker while the face keeps
    // its tag.
    std::vector<GYX_FACE_change_s> changes = {{GYX_FACE_change_offset_s{{distance}}}};
    GYX_ENTITY_track_r_s tracking;
    MustSucceed(Model::FaceChange(session, faces, indices, {plate}, changes, {}, tracking));
  }

  void Fill(Tag hole) {
    GYX_ENTITY_track_r_s tracking;
    MustSucceed(Model::FaceDelete(session, {hole}, {}, tracking));
  }

  Relation* Fix(Tag face, int data) {
    Relation* relation = Relation::CreateUnary(session, RelationTypeFixed, Ref(face));
    relation->SetApplicationData(data);
    return relation;
  }

  Tag Hole(int column) const {
    // This point lies on the wall of the hole, one radius from the centre of its cell.
    return FaceAt(plate.GetTag(), {(column + 0.5) * kPlateCell + kPlateHoleRadius, 5, 1});
  }

  // The plate must be declared before the faces, since members are initialised in this order and
  // the faces are looked up on it.
  const ZELMOBody plate{MakePlateWithHoles(3, 1)};
  const Tag upper = FaceAt(plate.GetTag(), {1, 1, kPlateThickness});
  const Tag lower = FaceAt(plate.GetTag(), {1, 1, 0});
  const std::vector<Tag> holes = {Hole(0), Hole(1), Hole(2)};
};

TEST_F(ModelUndo, AnInstanceOrAReferenceBringsItsPartitionUnderRollback) {
  const RollbackManager& history = *session->GetRollbackManager();
  const auto inOwnPartition = [&] {
    // The new partition is made current first, so that the sphere is created in it.
    utils.PartitionSetCurrent(utils.PartitionCreateEmpty());
    return ZELMOBody(MakeSphere(1));
  };
  const ZELMOBody placed = inOwnPartition(), referred = inOwnPartition(), other = inOwnPartition();
  Instance::Create(session, placed);
  // The reference alone is enough to bring in the partition; the third body has neither and stays
  // out.
  Ref(BodyFaces(referred.GetTag()).front());
  EXPECT_TRUE(history.IsRollingPartition(placed.GetPartition()));
  EXPECT_TRUE(history.IsRollingPartition(referred.GetPartition()));
  EXPECT_FALSE(history.IsRollingPartition(other.GetPartition()));
}

TEST_F(ModelUndo, ObjectsAndBodyRollTogetherThroughRandomEdits) {
  constexpr unsigned kSeed = 11;
  std::mt19937 random(kSeed);
  Relation* base = Fix(lower, kPlateThickness);  // Its data follows the thickness of the plate.
  // Each mark is kept with the state it must restore, and current is the index of the mark last
  // made or rolled to.
  std::vector<std::pair<Tag, State>> marks = {{session->CreateMark(), Read()}};
  size_t current = 0;

  // The loop stops at the first failure, and the trace names the seed and step needed to repeat
  // it.
  for (int step = 0; step < 300 && !HasFailure(); ++step) {
    SCOPED_TRACE(testing::Message() << "seed " << kSeed << ", step " << step);
    const Tag hole = holes[random() % holes.size()];
    const size_t index = random() % marks.size();
    switch (random() % 8) {
      case 0:
        Raise(1);
        // The data grows with the plate, so a roll that restored only one of the two would show.
        base->SetApplicationData(base->GetApplicationData() + 1);
        break;
      case 1:
        // The hole may have been filled by an earlier step and may return with a roll.
        if (utils.IsFace(hole)) Fix(hole, step);
        break;
      case 2:
        if (utils.IsFace(hole)) Fill(hole);  // Takes its reference and relations along.
        EXPECT_FALSE(Read().referencedFaces.contains(hole));
        break;
      case 3:
      case 4:
        // A new mark after a roll back cuts off the later ones. With five marks and current at 2,
        // the list shrinks to three and the new mark gets index 3.
        marks.resize(++current);
        marks.emplace_back(session->CreateMark(), Read());
        break;
      case 5:
        // The current mark is never deleted, so current stays a valid index. Erasing an earlier
        // one moves it down by one.
        if (index == current) break;
        session->DeleteMark(marks[index].first);
        marks.erase(marks.begin() + index);
        if (index < current) --current;
        break;
      default:
        // The chosen mark may lie before or after the current one, so this rolls in both
        // directions.
        session->RollToMark(marks[current = index].first);
        ExpectState(marks[index].second);
        // The point at the height given by the data must lie on the upper face, which ties the
        // relation to the body.
        EXPECT_EQ(FaceAt(plate.GetTag(), {1, 1, double(base->GetApplicationData())}), upper);
    }
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
