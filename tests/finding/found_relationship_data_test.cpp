/*
 * Checks the record that a search keeps for one seed: which relationship types are finished, and
 * which planes have been gathered for each coplaxis candidate. The first test builds records
 * straight from geometry and feeds them component by component, then reads back both the single
 * answer and the mask of completed types. The second builds its record from a face of a block,
 * adds planes for other faces and asks which candidates are done, before and after the whole type
 * is marked complete.
 */
#include "finding/found_relationship_data.h"

#include <optional>

#include "support/solids.h"

namespace ZELMOUNIT017 {
namespace {

using enum GeometrySubtype;
using G = GeometryData;

const Dir kZ(0, 0, 1);
const Vec kOrigin;

// A circle or a torus completes lies-on-plane, lies-on-axis and same-direction one component
// at a time; other seeds complete a type at once, whatever component is named.
TEST(FoundRelationshipData, CompletesTypesComponentByComponentOnlyForCirclesAndTori) {
  const GeometricFindRelationshipType onPlane = GeometricFindRelationshipTypeLiesOnPlane;
  const GeometricFindRelationshipType onAxis = GeometricFindRelationshipTypeLiesOnAxis;
  const GeometricFindRelationshipType direction = GeometricFindRelationshipTypeSameDirection;
  const struct {
    G seed;
    GeometricFindRelationshipType type;
    // Components handed to the setter in turn; nullopt goes in as a null pointer and names none. A
    // circle's lies-on-plane needs centre, plane and axis: {centre, axis} leaves it open, and a
    // null beside those two does not stand in for the plane.
    std::vector<std::optional<GeometrySubtype>> steps;
    bool complete;
  } cases[] = {
      {G::CreatePlane(kZ, 0), onPlane, {kCentre}, true},
      {G::CreateCylinder(kOrigin, kZ, 1), onPlane, {std::nullopt}, true},
      {G::CreateCircle(kOrigin, kZ, 1), onPlane, {kCentre, kAxis}, false},
      {G::CreateCircle(kOrigin, kZ, 1), onPlane, {kPlane, kCentre, kPlane, kAxis}, true},
      {G::CreateCircle(kOrigin, kZ, 1), onPlane, {std::nullopt, kCentre, kAxis}, false},
      {G::CreateCircle(kOrigin, kZ, 1), onAxis, {kAxis, kPlane}, false},
      {G::CreateCircle(kOrigin, kZ, 1), onAxis, {kAxis, kCentre}, true},
      {G::CreateTorus(kOrigin, kZ, 5, 1), direction, {std::nullopt}, true},
      {G::CreateTorus(kOrigin, kZ, 5, 1), direction, {kCentre}, false},
      {G::CreateTorus(kOrigin, kZ, 5, 1), direction, {kAxis, kPlane}, true},
      {G::CreateTorus(kOrigin, kZ, 5, 1), GeometricFindRelationshipTypeOffset, {kCentre}, true},
  };
  for (const auto& c : cases) {
    FoundRelationshipData data(c.seed);
    for (const std::optional<GeometrySubtype>& step : c.steps) {
      data.SetRelationshipTypeCompleted(c.type, step ? &*step : nullptr);
    }
    EXPECT_EQ(data.IsRelationshipTypeCompleted(c.type), c.complete) << &c - cases;
    // A completed type must be the one bit in the mask, so finishing it may not mark another type
    // as well.
    EXPECT_EQ(data.TestGetCompletedRelationshipTypes() == RelationshipTypeBit(c.type), c.complete)
        << &c - cases;
  }

  // A component already searched counts as complete before the whole type is.
  FoundRelationshipData circle(G::CreateCircle(kOrigin, kZ, 1));
  const GeometrySubtype axis = kAxis;
  circle.SetRelationshipTypeCompleted(onAxis, &axis);
  EXPECT_TRUE(circle.IsGeometrySubtypeCompletedForRelationshipType(onAxis, kAxis));
  EXPECT_FALSE(circle.IsGeometrySubtypeCompletedForRelationshipType(onAxis, kCentre));
  EXPECT_FALSE(circle.IsGeometrySubtypeCompletedForRelationshipType(onPlane, kAxis));
  FoundRelationshipData plane(G::CreatePlane(kZ, 0));
  // A plane is not searched by component, so naming the axis finishes the whole type and the
  // centre, which was never named, counts as done too.
  plane.SetRelationshipTypeCompleted(onPlane, &axis);
  EXPECT_TRUE(plane.IsGeometrySubtypeCompletedForRelationshipType(onPlane, kCentre));
  EXPECT_FALSE(plane.IsGeometrySubtypeCompletedForRelationshipType(onAxis, kAxis));
}

using FoundRelationshipDataOfFaces = KernelTest;

// A candidate whose direction is not parallel to the seed's is done with at once; a parallel one
// stays open, gathering its planes, until the seed's coplaxis search is complete.
TEST_F(FoundRelationshipDataOfFaces, ACoplaxisCandidateIsDoneWhenNotParallelOrWhenTheTypeIs) {
  const Tag body = MakeBlock(2, 4, 6);
  // The seed and the parallel candidate are the top and bottom, with normals along z; the third
  // face, at x = 0, has its normal along x.
  const RefDefPair seed{FaceAt(body, {1, 2, 6})};
  const RefDefPair parallel{FaceAt(body, {1, 2, 0})};
  const RefDefPair across{FaceAt(body, {0, 2, 3})};
  FoundRelationshipData data(nullptr, seed);
  const G plane = G::CreatePlane(Dir(1, 0, 0), -5);
  data.AddCoplaxisPlane(plane, {parallel, across});
  data.AddCoplaxisPlane(G::CreatePlane(Dir(0, 1, 0), 0), {parallel, across});

  const std::vector<FoundRelationshipData::CoplaxisPlane>* planes = nullptr;
  EXPECT_TRUE(data.IsCoplaxisCompletedWith(across, &planes));
  ASSERT_NE(planes, nullptr);
  // Two planes were offered for this face, but the first already settled it as not parallel, so
  // the second was not gathered.
  EXPECT_EQ(planes->size(), 1u);
  EXPECT_FALSE(data.IsCoplaxisCompletedWith(parallel, &planes));
  ASSERT_EQ(planes->size(), 2u);
  // Kept with its normal turned away from the origin.
  EXPECT_NEAR((*planes)[0].distance, 5, 1e-9);
  // Normal (1, 0, 0) at distance -5 comes back as (-1, 0, 0) at 5: both signs turn, so it is still
  // the plane x = -5.
  EXPECT_NEAR((*planes)[0].normal.Dot(Vec(-1, 0, 0)), 1, 1e-9);
  EXPECT_NEAR((*planes)[1].distance, 0, 1e-9);
  // At distance 0 no side faces away from the origin, and the normal stays as given.
  EXPECT_NEAR((*planes)[1].normal.Dot(Vec(0, 1, 0)), 1, 1e-9);
  // This face is not parallel to the seed either, but no plane was ever added for it, so nothing
  // has marked it as done.
  EXPECT_FALSE(data.IsCoplaxisCompletedWith(RefDefPair{FaceAt(body, {2, 2, 3})}));

  data.SetRelationshipTypeCompleted(GeometricFindRelationshipTypeCoplaxis, nullptr);
  EXPECT_TRUE(data.IsCoplaxisCompletedWith(parallel));
  // Once the type is complete the answer no longer depends on the candidate, even one that was
  // never added.
  EXPECT_TRUE(data.IsCoplaxisCompletedWith(RefDefPair{FaceAt(body, {2, 2, 3})}));
}

}  // namespace
}  // namespace ZELMOUNIT017
