// The geometric finder on real solids whose relationships are known by hand.

#include "finding/geometric_finder.h"

#include <algorithm>
#include <set>
#include <string>

#include "finding/found_relationship.h"
#include "finding/geometric_finder_cache.h"
#include "finding/relationship_finder.h"
#include "model/equivalence/equivalence_class.h"
#include "model/non_persistent_object_manager.h"
#include "model/parts/part.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "options/geometric_find_options.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "support/solids.h"

namespace ZELMOUNIT017 {
namespace {

using Relationships = std::vector<FoundRelationship*>;

class GeometricFinderTest : public SessionTest {
 protected:
  GeometricFinderTest() {
    finder.SetInteraction(session);
    options = session->GetGeometricFindOptions();
  }

  Relationships Find(Tag seed) {
    finder.Initialise(false, options);
    EXPECT_TRUE(finder.CompleteSeed({seed, nullptr}, true, nullptr));
    Relationships found;
    finder.GetFoundData().GetFoundRelationships({seed, nullptr}, found);
    return found;
  }

  static Relationships OfType(const Relationships& all, GeometricFindRelationshipType type) {
    Relationships some;
    std::ranges::copy_if(all, std::back_inserter(some),
                         [type](FoundRelationship* r) { return r->GetType() == type; });
    return some;
  }

  static std::set<Tag> Entities(const FoundRelationship* relationship) {
    std::vector<RefDefPair> members;
    relationship->GetMembers(members);
    std::set<Tag> tags;
    for (const RefDefPair& member : members) tags.insert(member.entity);
    return tags;
  }

  GeometricFinder finder{session, false, false};
  GeometricFindOptions* options = nullptr;
};

TEST_F(GeometricFinderTest, DefaultOptionsFindNothing) {
  EXPECT_TRUE(Find(top).empty());
  EXPECT_TRUE(finder.GetFoundRelationships().empty());
}

// Geometry outside every body is searched against nothing, and completes.
TEST_F(GeometricFinderTest, FreeGeometryFindsNothingAndCompletes) {
  SearchEverything(*options);
  const Tag plane = utils.PlaneCreate({0, 0, 0}, Dir::ZAxis());
  EXPECT_TRUE(Find(plane).empty());
  EXPECT_TRUE(finder.IsRefDefPairCompleted({plane, nullptr}));
}

// A box's top is alone in its plane, shares its direction with the bottom and is square to the
// two other directions. The bottom is too far away to be an offset of it.
TEST_F(GeometricFinderTest, BoxTopFindsItsClassesAndTwoPerpendiculars) {
  SearchEverything(*options);
  const Tag box = MakeBlock(40, 30, 20);
  const Tag boxTop = FaceAt(box, {20, 15, 20});
  const Tag boxBottom = FaceAt(box, {20, 15, 0});
  const Relationships found = Find(boxTop);

  const Relationships identical = OfType(found, GeometricFindRelationshipTypeIdentical);
  ASSERT_EQ(identical.size(), 1u);
  EXPECT_EQ(Entities(identical[0]), std::set<Tag>{boxTop});
  const Relationships plane = OfType(found, GeometricFindRelationshipTypeSamePlane);
  ASSERT_EQ(plane.size(), 1u);
  EXPECT_EQ(plane[0]->GetMemberCount(), 1);
  const Relationships direction = OfType(found, GeometricFindRelationshipTypeSameDirection);
  ASSERT_EQ(direction.size(), 1u);
  EXPECT_EQ(Entities(direction[0]), (std::set<Tag>{boxTop, boxBottom}));
  EXPECT_EQ(direction[0]->GetMemberCount(), 2);
  const Relationships perpendicular = OfType(found, GeometricFindRelationshipTypePerpendicular);
  ASSERT_EQ(perpendicular.size(), 2u);
  for (const FoundRelationship* square : perpendicular) {
    // The top and bottom, and the two faces of one other direction.
    EXPECT_EQ(Entities(square).size(), 4u);
    EXPECT_TRUE(Entities(square).contains(boxBottom));
  }
  EXPECT_TRUE(OfType(found, GeometricFindRelationshipTypeOffset).empty());
  EXPECT_TRUE(OfType(found, GeometricFindRelationshipTypeSymmetric).empty());
  EXPECT_TRUE(finder.IsRefDefPairCompleted({boxTop, nullptr}));

  // The bottom is answered from the classes already made, and a second find adds nothing.
  const std::size_t count = finder.GetFoundRelationships().size();
  const Relationships fromBottom = Find(boxBottom);
  EXPECT_EQ(OfType(fromBottom, GeometricFindRelationshipTypeSameDirection), direction);
  Find(boxTop);
  Find(boxBottom);
  // The bottom's classes were made with the top's direction.
  EXPECT_EQ(finder.GetFoundRelationships().size(), count);
}

// Turned about a skew axis, where no direction lies along a coordinate axis, the box's
// relationships are the same.
TEST_F(GeometricFinderTest, TurnedBoxFindsTheSameRelationships) {
  SearchEverything(*options);
  const Tag box = MakeBlock(40, 30, 8);
  const Tag boxTop = FaceAt(box, {20, 15, 8});
  const Tag boxBottom = FaceAt(box, {20, 15, 0});
  TurnSkew(box);
  const Relationships found = Find(boxTop);
  EXPECT_EQ(OfType(found, GeometricFindRelationshipTypeIdentical).size(), 1u);
  const Relationships direction = OfType(found, GeometricFindRelationshipTypeSameDirection);
  ASSERT_EQ(direction.size(), 1u);
  EXPECT_EQ(Entities(direction[0]), (std::set<Tag>{boxTop, boxBottom}));
  EXPECT_EQ(OfType(found, GeometricFindRelationshipTypePerpendicular).size(), 2u);
  const Relationships offsets = OfType(found, GeometricFindRelationshipTypeOffset);
  ASSERT_EQ(offsets.size(), 1u);
  EXPECT_NEAR(offsets[0]->GetValue(), 8, 1e-9);
}

// The wall between top and bottom is an offset only while it is thin for the faces it joins.
TEST_F(GeometricFinderTest, OffsetHoldsOnlyWithinTheSizeRatio) {
  SearchEverything(*options);
  const struct {
    double height;
    std::size_t expected;
    double x;  // Apart, so that neither box touches the other.
  } cases[] = {{8.0, 1, 0}, {8.1, 0, 100}};
  for (const auto& [height, expected, x] : cases) {
    SCOPED_TRACE(height);
    const Tag box = MakeBlock(40, 30, height, {x, 0, 0});
    const Relationships offsets =
        OfType(Find(FaceAt(box, {x + 20, 15, height})), GeometricFindRelationshipTypeOffset);
    ASSERT_EQ(offsets.size(), expected);
    if (expected) {
      EXPECT_NEAR(offsets[0]->GetValue(), height, 1e-9);
    }
  }
}

// An offset is signed: material between the faces, as across a tube's wall, is positive; a gap, as
// across a slot, is negative. Turning the solid changes neither.
TEST_F(GeometricFinderTest, OffsetsArePositiveAcrossMaterialAndNegativeAcrossAGap) {
  SearchEverything(*options);
  const struct {
    const char* name;
    Tag (*make)();
    SLB_vector_s seed, partner;
    double value;
  } cases[] = {
      {"slot",
       [] {
         return CutPocket(MakeBlock(60, 40, 20), {26, -1, 15}, {34, 41, 21});
       },
       {26, 20, 17},
       {34, 20, 17},
       -8},
      {"tube",
       [] {
         return SubtractBody(MakeCylinder(10, 20), MakeCylinder(8, 22, {0, 0, -1}));
       },
       {10, 0, 10},
       {8, 0, 10},
       2},
  };
  for (const auto& c : cases) {
    for (bool turned : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (turned ? " turned" : ""));
      const Tag body = c.make();
      if (turned) TurnSkew(body);
      const auto at = [&](const SLB_vector_s& point) { return turned ? Skewed(point) : point; };
      const Tag seed = FaceAt(body, at(c.seed));
      const Relationships offsets = OfType(Find(seed), GeometricFindRelationshipTypeOffset);
      ASSERT_EQ(offsets.size(), 1u);
      EXPECT_EQ(Entities(offsets[0]), (std::set<Tag>{seed, FaceAt(body, at(c.partner))}));
      EXPECT_NEAR(offsets[0]->GetValue(), c.value, 1e-9);
    }
  }
}

// Two through holes of one radius have one shape; each is alone on its axis, and both share the
// top's direction.
TEST_F(GeometricFinderTest, HolesOfOneRadiusShareShapeAndDirection) {
  SearchEverything(*options);
  const Tag plate =
      DrillHole(DrillHole(MakeBlock(100, 60, 30), {20, 20, 30}, 5, 30), {50, 20, 30}, 5, 30);
  const Tag first = FaceAt(plate, {15, 20, 10});
  const Tag second = FaceAt(plate, {45, 20, 10});
  const Relationships found = Find(first);
  const Relationships shape = OfType(found, GeometricFindRelationshipTypeSameShape);
  ASSERT_EQ(shape.size(), 1u);
  EXPECT_EQ(Entities(shape[0]), (std::set<Tag>{first, second}));
  const Relationships axis = OfType(found, GeometricFindRelationshipTypeSameAxis);
  ASSERT_EQ(axis.size(), 1u);
  EXPECT_EQ(Entities(axis[0]), std::set<Tag>{first});
  const Relationships direction = OfType(found, GeometricFindRelationshipTypeSameDirection);
  ASSERT_EQ(direction.size(), 1u);
  EXPECT_TRUE(Entities(direction[0]).contains(second));
  EXPECT_TRUE(Entities(direction[0]).contains(FaceAt(plate, {70, 30, 30})));
  EXPECT_TRUE(OfType(found, GeometricFindRelationshipTypeOffset).empty());
}

// A round meets both faces it joins smoothly, and no face across a gap.
TEST_F(GeometricFinderTest, RoundIsTangentAtItsEdgesToBothNeighbours) {
  SearchEverything(*options);
  const Tag part = MakeBlendedBlock(10, 6, 4, 1);
  const Tag round = FaceAt(part, {10 - 1 + std::sqrt(0.5), 3, 4 - 1 + std::sqrt(0.5)});
  const Relationships found = Find(round);
  const Relationships atEdges = OfType(found, GeometricFindRelationshipTypeTangentAtEdge);
  ASSERT_EQ(atEdges.size(), 2u);
  std::set<Tag> neighbours;
  for (const FoundRelationship* relationship : atEdges) {
    const std::set<Tag> pair = Entities(relationship);
    neighbours.insert(pair.begin(), pair.end());
    std::vector<RefDefPair> first;
    std::vector<RefDefPair> second;
    EXPECT_TRUE(relationship->GetPairsThatSatisfyRelationship(first, second));
  }
  EXPECT_EQ(neighbours, (std::set<Tag>{round, FaceAt(part, {5, 3, 4}), FaceAt(part, {10, 3, 1})}));
  EXPECT_TRUE(OfType(found, GeometricFindRelationshipTypeTangent).empty());
}

// About a symmetry plane of the options, the two end faces are mirror images, and so are two
// holes at mirrored places; a hole moved off its place is not.
TEST_F(GeometricFinderTest, MirroredFacesAndHolesAreSymmetricAboutThePlane) {
  SearchEverything(*options);
  const Tag plane = utils.PlaneCreate({0, 0, 0}, Dir::XAxis());
  options->SetSymmetryPlanes({Ref(plane)});
  for (const auto& [offset, symmetric] : {std::pair(10.0, true), std::pair(10.001, false)}) {
    SCOPED_TRACE(offset);
    const Tag part = DrillHole(DrillHole(MakeBlock(40, 20, 10, {-20, -10, 0}), {-10, 0, 10}, 3, 10),
                               {offset, 0, 10}, 3, 10);
    const Tag hole = FaceAt(part, {-13, 0, 5});
    const Relationships holes = OfType(Find(hole), GeometricFindRelationshipTypeSymmetric);
    ASSERT_EQ(holes.size(), symmetric ? 1u : 0u);
    if (!symmetric) continue;
    EXPECT_EQ(Entities(holes[0]), (std::set<Tag>{hole, FaceAt(part, {13, 0, 5})}));
    EXPECT_EQ(holes[0]->GetAuxiliarRefDefPair(0).entity, plane);

    const Tag end = FaceAt(part, {20, 0, 5});
    const Relationships ends = OfType(Find(end), GeometricFindRelationshipTypeSymmetric);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(Entities(ends[0]), (std::set<Tag>{end, FaceAt(part, {-20, 0, 5})}));
  }
}

// Axes in one plane along a coplaxis reference are coplaxis; a reference along the axes defines
// no plane.
TEST_F(GeometricFinderTest, AxesInAPlaneAlongTheReferenceAreCoplaxis) {
  SearchEverything(*options);
  const Tag plate = DrillHole(
      DrillHole(DrillHole(MakeBlock(100, 60, 30), {20, 20, 30}, 5, 30), {50, 20, 30}, 5, 30),
      {80, 40, 30}, 4, 30);
  const Tag first = FaceAt(plate, {15, 20, 10});
  for (const auto& [along, expected] : {std::pair(Dir::XAxis(), 1u), std::pair(Dir::ZAxis(), 0u)}) {
    finder.Clear();
    options->SetCoplaxisReferences({Ref(utils.LineCreate({0, 0, 0}, along))});
    const Relationships coplaxis = OfType(Find(first), GeometricFindRelationshipTypeCoplaxis);
    ASSERT_EQ(coplaxis.size(), expected);
    if (!expected) continue;
    EXPECT_EQ(Entities(coplaxis[0]), (std::set<Tag>{first, FaceAt(plate, {45, 20, 10})}));
    EXPECT_FALSE(coplaxis[0]->IsRedundant());
  }
}

// A half hole at the block's side has its axis in the side's plane.
TEST_F(GeometricFinderTest, AxisInTheSidePlaneLiesOnIt) {
  SearchEverything(*options);
  const Tag part = DrillHole(MakeBlock(40, 40, 10), {0, 20, 10}, 5, 10);
  const Tag hole = FaceAt(part, {5, 20, 5});
  const Relationships liesOn = OfType(Find(hole), GeometricFindRelationshipTypeLiesOnPlane);
  ASSERT_EQ(liesOn.size(), 1u);
  EXPECT_EQ(Entities(liesOn[0]),
            (std::set<Tag>{hole, FaceAt(part, {0, 5, 5}), FaceAt(part, {0, 35, 5})}));
  EXPECT_TRUE(OfType(Find(hole), GeometricFindRelationshipTypeLiesOnAxis).empty());
}

// The list operation turns a box top's relationships into classes and relations; doing it again
// makes nothing new.
TEST_F(GeometricFinderTest, FrameworkObjectsStandForTheRelationshipsOnce) {
  SearchEverything(*options);
  const Tag box = MakeBlock(40, 30, 20);
  const Tag boxTop = FaceAt(box, {20, 15, 20});
  const Relationships found = Find(boxTop);
  RelationshipFinder& relationships = session->GetRelationshipFinder();
  relationships.Initialise(options);
  ASSERT_TRUE(relationships.CreateOrGetFrameworkObjectsForRelationships(
      0, finder.GetFoundRelationships(), result));

  const Relationships direction = OfType(found, GeometricFindRelationshipTypeSameDirection);
  ASSERT_EQ(direction.size(), 1u);
  ASSERT_EQ(direction[0]->GetFrameworkObjects().size(), 1u);
  auto* sameDirection = dynamic_cast<EquivalenceClass*>(direction[0]->GetFrameworkObjects()[0]);
  ASSERT_NE(sameDirection, nullptr);
  EXPECT_EQ(sameDirection->GetType(), EquivalenceClassTypeSameDirection);
  EXPECT_EQ(sameDirection->GetMembers().size(), 2u);

  const Relationships squares = OfType(found, GeometricFindRelationshipTypePerpendicular);
  ASSERT_EQ(squares.size(), 2u);
  for (const FoundRelationship* square : squares) {
    ASSERT_EQ(square->GetFrameworkObjects().size(), 1u);
    auto* relation = dynamic_cast<Relation*>(square->GetFrameworkObjects()[0]);
    ASSERT_NE(relation, nullptr);
    EXPECT_EQ(relation->GetType(), RelationTypePerpendicular);
  }

  const std::size_t made = session->GetNonPersistentObjectManager().GetCreatedObjects().size();
  for (FoundRelationship* relationship : finder.GetFoundRelationships()) {
    relationship->ClearFrameworkObjects();
    relationship->SetFrameworkGuard(false);
  }
  ASSERT_TRUE(relationships.CreateOrGetFrameworkObjectsForRelationships(
      0, finder.GetFoundRelationships(), result));
  EXPECT_EQ(session->GetNonPersistentObjectManager().GetCreatedObjects().size(), made);
  EXPECT_EQ(direction[0]->GetFrameworkObjects(), std::vector<Object*>{sameDirection});
}

// Two instances of one block side by side: their tops lie in one plane, so the tops are one
// identical relationship of the two placed classes.
TEST_F(GeometricFinderTest, TopsOfTwoInstancesAreIdentical) {
  SearchEverything(*options);
  Part* part = Part::Create(session, {block});
  ASSERT_NE(part, nullptr);
  Xform beside;
  beside.translation = {20, 0, 0};
  Instance* first = Instance::Create(session, part);
  Instance* second = Instance::Create(session, part, beside);
  ASSERT_TRUE(first && second);
  finder.Initialise(false, options);
  ASSERT_TRUE(finder.CompleteSeed({top, first}, true, nullptr));
  Relationships found;
  finder.GetFoundData().GetFoundRelationships({top, first}, GeometricFindRelationshipTypeIdentical,
                                              found);
  const auto across = std::ranges::find_if(
      found, [](const FoundRelationship* r) { return r->GetMemberCount() == 2; });
  ASSERT_NE(across, found.end());
  std::vector<RefDefPair> members;
  (*across)->GetMembers(members);
  EXPECT_EQ(members, (std::vector<RefDefPair>{{top, first}, {top, second}}));
  EXPECT_FALSE((*across)->IsRedundant());

  // The other top finds the same relationship across the instances, and a repeated find adds
  // nothing.
  ASSERT_TRUE(finder.CompleteSeed({top, second}, true, nullptr));
  finder.GetFoundData().GetFoundRelationships({top, second}, GeometricFindRelationshipTypeIdentical,
                                              found);
  EXPECT_EQ(std::ranges::count_if(
                found, [](const FoundRelationship* r) { return r->GetMemberCount() == 2; }),
            1);
  const std::size_t count = finder.GetFoundRelationships().size();
  finder.Initialise(false, options);
  ASSERT_TRUE(finder.CompleteSeed({top, first}, true, nullptr));
  ASSERT_TRUE(finder.CompleteSeed({top, second}, true, nullptr));
  EXPECT_EQ(finder.GetFoundRelationships().size(), count);
}

}  // namespace
}  // namespace ZELMOUNIT017
