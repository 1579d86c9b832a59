/*
 * Builds nested patterns and mirrors on a plate with a row of four holes, saves the session, loads
 * the text as a second interaction and compares the two. Entities are matched across the two by
 * id, because the loaded body has tags of its own. What Load returns is destroyed by the base
 * fixture.
 */
#include "io/snapshots_test.h"
#include "model/references/reference.h"
#include "model/structures/circular_pattern.h"
#include "model/structures/mirror.h"
#include "model/structures/rectangular_pattern.h"
#include "model/structures/user_defined_pattern.h"
#include "support/vec_matchers.h"

namespace ZELMOUNIT017 {
namespace {

class StructureRoundTrip : public SnapshotsTest {
 protected:
  Reference* Hole(int column) {
    // A point on the hole's wall, one radius beyond its centre in x. With the cell of 10 that the
    // axes below imply, the centres lie at x = 5, 15, 25 and 35.
    return Ref(FaceAt(plate, {(column + 0.5) * kPlateCell + kPlateHoleRadius, kPlateCell / 2, 1}));
  }
  Reference* PlaneAt(double x) {
    return Ref(session->CreatePlane({x, 0, 0}, Dir::XAxis(), result));
  }

  template <typename T>
  static T* CounterpartIn(const Interaction* loaded, const T* original) {
    // Gives null when the id belongs to an entity of another type.
    return dynamic_cast<T*>(loaded->FindTaggedEntityById(original->GetId()));
  }

  const Tag plate = MakePlateWithHoles(4, 1);
};

TEST_F(StructureRoundTrip, PatternsFindTheFacesOfTheLoadedBody) {
  Reference* xDir = Ref(session->CreateLine({}, Dir::XAxis(), result));
  // Starts with an empty occurrence, since the rings it is to hold do not exist yet. The parent is
  // therefore older than its children, and loading has to cope with that order.
  auto* parent = RectangularPattern::Create(session, {nullptr}, 2, 1, 20, 0, xDir, nullptr);
  for (int i = 0; i < 2; ++i) {
    // The axes at x = 10 and 30 lie midway between two holes, so half a turn takes hole 0 to 1 and
    // hole 2 to 3.
    Reference* axis = Ref(session->CreateLine({10.0 + 20 * i, 5, 0}, Dir::ZAxis(), result));
    auto* ring = CircularPattern::CreateClosed(session, {Hole(2 * i)}, 2, axis);
    ring->SetOccurrence({Hole(2 * i + 1)}, 1);
    parent->SetOccurrence({ring}, i, 0);
  }
  UserDefinedPattern::Create(session, {Hole(0)})->AddOccurrence({Hole(3)}, {Rot(), {30, 0, 0}});

  Interaction* loaded = Load(Save(session));
  ASSERT_TRUE(Agrees(loaded));
  const RectangularPattern* copy = CounterpartIn(loaded, parent);
  const Tag lastHole = CounterpartIn(loaded, Hole(3))->GetEntityTag();
  EXPECT_NE(lastHole, Hole(3)->GetEntityTag());
  // Occurrences are counted through the nesting from 0: ring 0 holds 0 and 1, ring 1 holds 2 and
  // 3.
  EXPECT_EQ(copy->FindOccurrenceFromTag(lastHole, nullptr, /*includeIgnored=*/false), 3);
  Xform transform;
  // A path names the ring first, then the hole in it. The step of 20 takes x = 5 to 25, and half a
  // turn about x = 30 takes that to 35.
  ASSERT_TRUE(copy->GetTransformBetweenOccurrencePaths({0, 0}, {1, 1}, transform));
  EXPECT_THAT(transform.TransformedPoint({5, 5, 0}), IsNear(Vec(35, 5, 0)));
}

TEST_F(StructureRoundTrip, EveryMirrorIsWrittenOnceAndAfterThoseItHolds) {
  // The outer one is the oldest, and the last one holds nothing but the planes of others.
  Reference* left = PlaneAt(10);
  Reference* right = PlaneAt(30);
  Mirror* outer = Mirror::Create(session, PlaneAt(20), {}, {});
  // Mirroring at x = 20 swaps holes 0 and 3, and 1 and 2, so the right mirror lists hole 3 on its
  // first side to correspond to hole 0 on the left.
  outer->AddMirrorObjects({Mirror::Create(session, left, {Hole(0)}, {Hole(1)})},
                          {Mirror::Create(session, right, {Hole(3)}, {Hole(2)})});
  Mirror::Create(session, PlaneAt(20), {left}, {right});

  Interaction* loaded = Load(Save(session));
  ASSERT_TRUE(Agrees(loaded));
  // Two inner mirrors, the outer one and the last; one written both alone and inside its owner
  // would raise the count.
  EXPECT_EQ(loaded->GetMirrors().size(), 4);
  EXPECT_EQ(CounterpartIn(loaded, outer)->GetSide2MirrorAt(0)->GetSide1ReferenceAt(0),
            CounterpartIn(loaded, Hole(3)));
}

}  // namespace
}  // namespace ZELMOUNIT017
