// Finding geometric relationships through the API, from one seed face, on solids whose relations
// are known by construction. Each case runs as built and again turned about a skew axis, so that
// nothing found can hang on faces lining up with the axes of the model.
//
// The application reads what was found through its found-relationships callback: once the
// callback has run, the relationships of the find are readable by position.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <numbers>
#include <set>
#include <vector>

#include "corvane/geometry.h"
#include "corvane/topology.h"
#include "scenarios/scenario_test.h"
#include "support/shaping.h"

namespace ZELMO {
namespace {

struct FoundRelationship {
  GeometricFindRelationshipType type;
  std::vector<RelationshipMemberData> members;
  std::vector<int> auxiliary;  // References: a symmetry plane, those of a coplaxis plane.
};

// What the callback saw, by the position that each relationship takes in the find.
Interface* shownTo = nullptr;
int candidatesShown = 0;
std::map<int, FoundRelationship> shown;

template <typename T>
T Must(Result<T> result) {
  if (result.code) throw std::runtime_error("The call failed: " + std::to_string(result.code));
  if constexpr (!std::is_void_v<T>) return result.value;
}

// Keeps the candidate as it is, and notes where it goes.
void RecordCandidate(int /*interaction*/, int information) {
  ++candidatesShown;
  const GeometricFindRelationshipType type =
      Must(shownTo->FoundRelationshipInformationGetType(information));
  Array<int> indices;
  Must(shownTo->FoundRelationshipInformationGetIndices(information, indices));
  Array<Array<RelationshipMemberData>> groupings;
  Must(shownTo->FoundRelationshipInformationGetMemberGroupings(information, groupings));
  Array<int> auxiliary;
  Must(shownTo->FoundRelationshipInformationGetAuxiliaryInfo(information, auxiliary));
  for (int i = 0; i < indices.GetSize() && i < groupings.GetSize(); ++i) {
    shown[indices[i]] = {type, groupings[i].AsVector(), auxiliary.AsVector()};
  }
}

class FindingScenarioTest : public ScenarioTest, public testing::WithParamInterface<bool> {
 protected:
  FindingScenarioTest() {
    shownTo = &api;
    candidatesShown = 0;
    shown.clear();
  }

  bool Turned() const { return GetParam(); }
  SLB_vector_s At(const SLB_vector_s& point) const { return Turned() ? Skewed(point) : point; }
  int Place(int body) const { return Turned() ? TurnSkew(body) : body; }
  int Face(int body, const SLB_vector_s& point) const { return FaceAt(body, At(point)); }
  int Edge(int body, const SLB_vector_s& point) const { return EdgeAt(body, At(point)); }

  // The finder by classes, with every level that can be searched at All and no free geometry.
  void FindEverything() {
    Ok(api.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased));
    GeometricFindData levels;
    Ok(api.GetGeometricFindData(levels));
    for (int t = 0; t < GeometricFindRelationshipTypeMax; ++t) {
      for (int g = 0; g < GeometricFindGeometryTypeMax; ++g) {
        const auto type = static_cast<GeometricFindRelationshipType>(t);
        const auto geometry = static_cast<GeometricFindGeometryType>(g);
        if (levels.GetFindLevel(type, geometry) != GeometricFindLevelNotSupported) {
          levels.SetFindLevel(type, geometry, GeometricFindLevelAll);
        }
      }
    }
    Ok(api.SetGeometricFindData(levels));
    Ok(api.SetFindVirtualGeoms(false, nullptr));
    Ok(api.SetFoundRelationshipCallback(&RecordCandidate));
  }

  // Everything the find from the seed holds, redundant relationships included.
  void FindFrom(int seed) {
    shown.clear();
    Ok(api.FindGeometricRelations(Array<Array<int>>{Array<int>{0, seed}}, {}));
    found.clear();
    for (const auto& [position, relationship] : shown) {
      EXPECT_EQ(position, static_cast<int>(found.size()));
      found.push_back(relationship);
    }
  }

  // The entities under the relationship at the position, through its member relationships.
  std::set<int> EntitiesOf(int position) const {
    std::set<int> entities;
    for (const RelationshipMemberData& member : found.at(position).members) {
      if (member.GetType() == RelationshipMemberTypeEntity) {
        entities.insert(member.GetIndex());
      } else {
        const std::set<int> inner = EntitiesOf(member.GetIndex());
        entities.insert(inner.begin(), inner.end());
      }
    }
    return entities;
  }

  // The same with their instances: a member's instance places what lies beneath it.
  std::set<std::pair<int, int>> PlacedEntitiesOf(int position, int instance = 0) const {
    std::set<std::pair<int, int>> entities;
    for (const RelationshipMemberData& member : found.at(position).members) {
      const int placed = member.GetInstance() ? member.GetInstance() : instance;
      if (member.GetType() == RelationshipMemberTypeEntity) {
        entities.insert({member.GetIndex(), placed});
      } else {
        const auto inner = PlacedEntitiesOf(member.GetIndex(), placed);
        entities.insert(inner.begin(), inner.end());
      }
    }
    return entities;
  }

  // How many relationships of the type hold exactly these entities.
  int Count(GeometricFindRelationshipType type, const std::set<int>& entities) const {
    int count = 0;
    for (int position = 0; position < static_cast<int>(found.size()); ++position) {
      if (found[position].type == type && EntitiesOf(position) == entities) ++count;
    }
    return count;
  }
  int CountOfType(GeometricFindRelationshipType type) const {
    return static_cast<int>(
        std::ranges::count(found, type, [](const FoundRelationship& r) { return r.type; }));
  }
  // Of the type and holding the entity, whatever else.
  int CountHolding(GeometricFindRelationshipType type, int entity) const {
    int count = 0;
    for (int position = 0; position < static_cast<int>(found.size()); ++position) {
      if (found[position].type == type && EntitiesOf(position).contains(entity)) ++count;
    }
    return count;
  }

  // Whether one relationship of the type holds all of these entities, and perhaps others.
  bool AnyHoldsAll(GeometricFindRelationshipType type, const std::set<int>& entities) const {
    for (int position = 0; position < static_cast<int>(found.size()); ++position) {
      if (found[position].type == type && std::ranges::includes(EntitiesOf(position), entities)) {
        return true;
      }
    }
    return false;
  }

  // The finds so far have made one offset relation, of this value.
  void ExpectOneOffsetRelationOf(double value) {
    Array<int> relations;
    Ok(api.GetObjectsOfType(ObjectTypeRelation, &relations));
    std::vector<double> values;
    for (const int relation : relations.AsVector()) {
      if (Ok(api.RelationGetType(relation)) == RelationTypeOffset) {
        values.push_back(Ok(api.RelationGetValue(relation)));
      }
    }
    ASSERT_EQ(values.size(), 1u);
    EXPECT_NEAR(values.front(), value, 1e-9);
  }

  // Whether every object of the interaction passes its own validity check.
  bool InteractionIsValid() {
    Array<int> objects;
    Array<InvalidityType> reasons;
    return Ok(api.CheckInteraction(objects, reasons)) && objects.GetSize() == 0;
  }

  std::vector<FoundRelationship> found;
};

INSTANTIATE_TEST_SUITE_P(AsBuiltAndTurned, FindingScenarioTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Turned" : "AsBuilt";
                         });

// With the settings an interaction starts with, nothing is looked for, so nothing is made.
TEST_P(FindingScenarioTest, TheDefaultsFindAndMakeNothing) {
  const int box = Place(MakeBlock(40, 30, 20));
  const int seed = Face(box, {20, 15, 20});
  Array<int> before;
  Ok(api.GetObjectsOfType(ObjectTypeRelation, &before));
  const int bottom = Face(box, {20, 15, 0});
  const Result<void> find = api.FindGeometricRelations(Array<Array<int>>{Array<int>{0, seed}},
                                                       Array<Array<int>>{Array<int>{0, bottom}});
  EXPECT_EQ(find.code, ResultTypeOk);
  Array<int> after;
  Ok(api.GetObjectsOfType(ObjectTypeRelation, &after));
  EXPECT_EQ(after.GetSize(), before.GetSize());
  EXPECT_EQ(candidatesShown, 0);
}

// A box's top is alone in its plane, shares its direction with the bottom, and stands square to
// the two other directions. It is an offset of the bottom only while the box is thin enough for
// its length: 40 is at least five times 8, not five times 8.1.
TEST_P(FindingScenarioTest, ABoxTopFindsItsDirectionAndSquareNeighbours) {
  FindEverything();
  const int box = Place(MakeBlock(40, 30, 20));
  const int top = Face(box, {20, 15, 20});
  const int bottom = Face(box, {20, 15, 0});
  FindFrom(top);
  EXPECT_GT(candidatesShown, 0);
  EXPECT_EQ(Count(GeometricFindRelationshipTypeIdentical, {top}), 1);
  EXPECT_EQ(Count(GeometricFindRelationshipTypeSamePlane, {top}), 1);
  EXPECT_EQ(Count(GeometricFindRelationshipTypeSameDirection, {top, bottom}), 1);
  EXPECT_EQ(CountHolding(GeometricFindRelationshipTypePerpendicular, top), 2);
  EXPECT_EQ(CountOfType(GeometricFindRelationshipTypeOffset), 0);
  EXPECT_EQ(CountOfType(GeometricFindRelationshipTypeSymmetric), 0);
}

TEST_P(FindingScenarioTest, ABoxTopIsAnOffsetOfTheBottomOnlyWhileTheBoxIsThin) {
  FindEverything();
  for (const double height : {8.0, 8.1}) {
    SCOPED_TRACE(height);
    const int box = Place(MakeBlock(40, 30, height));
    const int top = Face(box, {20, 15, height});
    const int bottom = Face(box, {20, 15, 0});
    FindFrom(top);
    EXPECT_EQ(Count(GeometricFindRelationshipTypeOffset, {top, bottom}), height == 8.0 ? 1 : 0);
    if (height == 8.0) ExpectOneOffsetRelationOf(8.0);
  }
}

// The two tops beside a slot are one plane; its floor only shares their direction; its walls face
// each other across a gap of 8 along a length of 40, which is an offset, and across 10 is not.
TEST_P(FindingScenarioTest, TheTopsBesideASlotAreIdenticalAndItsWallsAnOffset) {
  FindEverything();
  for (const double width : {8.0, 10.0}) {
    SCOPED_TRACE(width);
    const double left = 30 - width / 2;
    const double right = 30 + width / 2;
    const int block = Place(CutPocket(MakeBlock(60, 40, 20), {left, -1, 15}, {right, 41, 21}));
    const int leftTop = Face(block, {10, 20, 20});
    const int rightTop = Face(block, {50, 20, 20});
    const int floor = Face(block, {30, 20, 15});
    const int leftWall = Face(block, {left, 20, 17});
    const int rightWall = Face(block, {right, 20, 17});
    FindFrom(leftTop);
    EXPECT_EQ(Count(GeometricFindRelationshipTypeIdentical, {leftTop, rightTop}), 1);
    EXPECT_EQ(CountHolding(GeometricFindRelationshipTypeIdentical, floor) -
                  Count(GeometricFindRelationshipTypeIdentical, {floor}),
              0);
    EXPECT_EQ(Count(GeometricFindRelationshipTypeSameDirection,
                    {leftTop, rightTop, floor, Face(block, {30, 20, 0})}),
              1);
    FindFrom(leftWall);
    EXPECT_EQ(Count(GeometricFindRelationshipTypeOffset, {leftWall, rightWall}),
              width == 8.0 ? 1 : 0);
    // The gap is a negative offset; the relation holds its size.
    if (width == 8.0) ExpectOneOffsetRelationOf(8.0);
  }
}

// Planes within the linear tolerance of each other are one plane.
TEST_P(FindingScenarioTest, ATopRaisedWithinTheToleranceStaysIdentical) {
  FindEverything();
  for (const double raise : {0.5e-8, 2e-8}) {
    SCOPED_TRACE(raise);
    // The slotted block's profile in xz, with the right top raised.
    const int block = Place(MakeProfiledBar({{0, 0},
                                             {60, 0},
                                             {60, 20 + raise},
                                             {34, 20 + raise},
                                             {34, 15},
                                             {26, 15},
                                             {26, 20},
                                             {0, 20}},
                                            40));
    const int leftTop = Face(block, {10, 20, 20});
    const int rightTop = Face(block, {50, 20, 20 + raise});
    FindFrom(leftTop);
    EXPECT_EQ(Count(GeometricFindRelationshipTypeIdentical, {leftTop, rightTop}),
              raise < 1e-8 ? 1 : 0);
  }
}

// A tube's two walls share their axis and lie 2 apart along a length of 20; with a bore of 4 they
// lie 6 apart, too far for the length.
TEST_P(FindingScenarioTest, ATubesWallsShareTheirAxisAndAreAnOffsetWhileThin) {
  FindEverything();
  for (const double bore : {8.0, 4.0}) {
    SCOPED_TRACE(bore);
    const int tube = Place(SubtractBody(MakeCylinder(10, 20), MakeCylinder(bore, 22, {0, 0, -1})));
    const int outer = Face(tube, {10, 0, 10});
    const int inner = Face(tube, {bore, 0, 10});
    FindFrom(outer);
    EXPECT_EQ(Count(GeometricFindRelationshipTypeSameAxis, {outer, inner}), 1);
    EXPECT_EQ(Count(GeometricFindRelationshipTypeSameShape, {outer, inner}), 0);
    EXPECT_EQ(Count(GeometricFindRelationshipTypeOffset, {outer, inner}), bore == 8.0 ? 1 : 0);
    if (bore == 8.0) ExpectOneOffsetRelationOf(2.0);
  }
}

// Two through holes of one radius have one shape; a counterbore shares the axis of its bore and
// is no offset of it, for they lie end to end. All three axes stand along the top's normal.
TEST_P(FindingScenarioTest, HolesOfOneRadiusShareAShapeAndACounterboreItsBoresAxis) {
  FindEverything();
  const int block = Place(DrillHole(
      MakeBlockWith(100, 60, 30,
                    {RoundInset(20, 20, 5), RoundInset(50, 20, 5), RoundInset(80, 40, 4)}),
      {80, 40, 30}, 7, 10));
  const int top = Face(block, {10, 50, 30});
  const int first = Face(block, {25, 20, 15});
  const int second = Face(block, {55, 20, 15});
  const int bore = Face(block, {84, 40, 10});
  const int counterbore = Face(block, {87, 40, 25});
  FindFrom(first);
  EXPECT_EQ(CountHolding(GeometricFindRelationshipTypeSameShape, first) -
                Count(GeometricFindRelationshipTypeSameShape, {first}),
            1);
  EXPECT_EQ(Count(GeometricFindRelationshipTypeSameShape, {first, second}), 1);
  FindFrom(bore);
  EXPECT_EQ(Count(GeometricFindRelationshipTypeSameAxis, {bore, counterbore}), 1);
  EXPECT_EQ(Count(GeometricFindRelationshipTypeOffset, {bore, counterbore}), 0);
  FindFrom(top);
  EXPECT_TRUE(AnyHoldsAll(GeometricFindRelationshipTypeSameDirection,
                          {top, first, second, bore, counterbore}));
}

// The two holes on y = 20 lie in the plane through the first's axis along x, and in no plane
// along z, which would hold the axis itself.
TEST_P(FindingScenarioTest, HolesOnOneLineAreCoplaxisOnlyAlongADirectionAcrossThem) {
  FindEverything();
  const int block =
      Place(MakeBlockWith(100, 60, 30, {RoundInset(20, 20, 5), RoundInset(50, 20, 5)}));
  const int first = Face(block, {25, 20, 15});
  const int second = Face(block, {55, 20, 15});
  const std::pair<SLB_vector_s, bool> cases[] = {{{50, 0, 0}, true}, {{0, 0, 15}, false}};
  for (const auto& [edgePoint, coplaxis] : cases) {
    SCOPED_TRACE(coplaxis);
    Ok(api.SetFindCoPlaxisReferences(Array<int>{Ref(Edge(block, edgePoint))}));
    FindFrom(first);
    EXPECT_EQ(AnyHoldsAll(GeometricFindRelationshipTypeCoplaxis, {first, second}), coplaxis);
  }
}

// A round is tangent to the two faces it joins, at their common edges, and to nothing else.
TEST_P(FindingScenarioTest, ARoundIsTangentAtItsEdgesToTheFacesItJoins) {
  FindEverything();
  const int box = Place(MakeBlendedBlock(40, 30, 20, 5));
  const double inset = 5 - 5 / std::numbers::sqrt2;
  const int round = Face(box, {40 - inset, 15, 20 - inset});
  const int top = Face(box, {20, 15, 20});
  const int side = Face(box, {40, 15, 10});
  const int end = Face(box, {20, 0, 10});
  FindFrom(round);
  EXPECT_EQ(Count(GeometricFindRelationshipTypeTangentAtEdge, {round, top}), 1);
  EXPECT_EQ(Count(GeometricFindRelationshipTypeTangentAtEdge, {round, side}), 1);
  EXPECT_EQ(Count(GeometricFindRelationshipTypeTangentAtEdge, {round, end}), 0);
  EXPECT_EQ(CountOfType(GeometricFindRelationshipTypeTangent), 0);
}

// Looking only for identical geometry and tangency at edges, a round tells nothing that its two
// faces do not: it is a pure blend, and no relation stands for its tangencies.
TEST_P(FindingScenarioTest, APureBlendMakesNoRelation) {
  FindEverything();
  GeometricFindData levels;
  Ok(api.GetGeometricFindData(levels));
  for (int t = 0; t < GeometricFindRelationshipTypeMax; ++t) {
    const auto type = static_cast<GeometricFindRelationshipType>(t);
    if (type == GeometricFindRelationshipTypeIdentical ||
        type == GeometricFindRelationshipTypeTangentAtEdge) {
      continue;
    }
    for (int g = 0; g < GeometricFindGeometryTypeMax; ++g) {
      const auto geometry = static_cast<GeometricFindGeometryType>(g);
      if (levels.GetFindLevel(type, geometry) != GeometricFindLevelNotSupported) {
        levels.SetFindLevel(type, geometry, GeometricFindLevelNone);
      }
    }
  }
  Ok(api.SetGeometricFindData(levels));
  const int box = Place(MakeBlendedBlock(40, 30, 20, 5));
  const double inset = 5 - 5 / std::numbers::sqrt2;
  const int round = Face(box, {40 - inset, 15, 20 - inset});
  // A seed is never a pure blend: the round is reached from the top.
  FindFrom(Face(box, {20, 15, 20}));
  EXPECT_EQ(CountHolding(GeometricFindRelationshipTypeTangentAtEdge, round), 1);
  Array<int> relations;
  Ok(api.GetObjectsOfType(ObjectTypeRelation, &relations));
  EXPECT_EQ(relations.GetSize(), 0);
}

// About the plane x = 0 of a centred box, its two ends are mirror images, and so are two holes
// through it at x = -10 and 10; a hole moved by 0.001, or one that stops halfway, has no image.
TEST_P(FindingScenarioTest, MirrorImagesAboutASymmetryPlaneAreSymmetric) {
  FindEverything();
  struct Case {
    double x;
    double depth;
    bool symmetric;
  };
  for (const Case& c : {Case{10, 20, true}, Case{10.001, 20, false}, Case{10, 10, false}}) {
    SCOPED_TRACE(c.x);
    SCOPED_TRACE(c.depth);
    const int box =
        Place(DrillHole(DrillHole(MakeBlock(40, 30, 20, {-20, -15, 0}), {-10, 0, 20}, 3, 20),
                        {c.x, 0, 20}, 3, c.depth));
    // The plane lies in the box's body, as the application's construction geometry would.
    SLB_tag plane = SLB_null_tag;
    MustSucceed(SLB_PLANE_create({.basis = {.location = At({0, 0, 0}),
                                            .axis = At({1, 0, 0}),
                                            .ref_direction = At({0, 1, 0})}},
                                 &plane));
    ASSERT_TRUE(Ok(api.GeometryAttachToBody(plane, box)));
    const int planeReference = Ref(plane);
    Ok(api.SetFindSymmetryPlanes(Array<int>{planeReference}));
    const int right = Face(box, {20, 0, 10});
    const int left = Face(box, {-20, 0, 10});
    FindFrom(right);
    EXPECT_EQ(Count(GeometricFindRelationshipTypeSymmetric, {right, left}), 1);
    EXPECT_TRUE(std::ranges::any_of(found, [&](const FoundRelationship& relationship) {
      return relationship.type == GeometricFindRelationshipTypeSymmetric &&
             relationship.auxiliary == std::vector<int>{planeReference};
    }));
    const int hole = Face(box, {-7, 0, 15});
    FindFrom(hole);
    EXPECT_EQ(
        AnyHoldsAll(GeometricFindRelationshipTypeSymmetric, {hole, Face(box, {c.x + 3, 0, 15})}),
        c.symmetric);
  }
}

// Two cones on one axis with one half angle have one shape but not one geometry, for their apexes
// differ; a dome centred on the axis has its centre on it, and a cut face through the axis holds
// it.
TEST_P(FindingScenarioTest, ConesOnOneAxisShareItAndTheirShapeAndADomeLiesOnIt) {
  FindEverything();
  // Half angle atan(0.5): a cone from radius 10 to 5 over 10, and one from 8 to 3.
  const int turned = UniteBodies(UniteBodies(MakeCone(10, 5, 10), MakeCylinder(5, 10, {0, 0, 10})),
                                 MakeCone(8, 3, 10, {0, 0, 20}));
  const int domed = UniteBodies(turned, MakeSphere(3, {0, 0, 30}));
  const int body = Place(CutPocket(domed, {0, 0, -1}, {11, 11, 5}));
  const int lower = Face(body, {-7.5, 0, 5});
  const int upper = Face(body, {-5.5, 0, 25});
  const int dome = Face(body, {0, 0, 33});
  const int cut = Face(body, {0, 5, 2});
  FindFrom(lower);
  EXPECT_TRUE(AnyHoldsAll(GeometricFindRelationshipTypeSameAxis, {lower, upper}));
  EXPECT_TRUE(AnyHoldsAll(GeometricFindRelationshipTypeSameShape, {lower, upper}));
  EXPECT_FALSE(AnyHoldsAll(GeometricFindRelationshipTypeIdentical, {lower, upper}));
  EXPECT_TRUE(AnyHoldsAll(GeometricFindRelationshipTypeLiesOnAxis, {lower, dome}));
  EXPECT_TRUE(AnyHoldsAll(GeometricFindRelationshipTypeLiesOnPlane, {lower, cut}));
}

// The tops of two placements of one box are one relationship of two placed members, and their
// class is valid; a second find makes nothing new.
TEST_P(FindingScenarioTest, TheTopsOfTwoPlacementsOfOneBoxAreOneIdentical) {
  FindEverything();
  const int box = Place(MakeBlock(40, 30, 20));
  const int top = Face(box, {20, 15, 20});
  const int part = Ok(api.CreatePart(Array<int>{box}, {}, {}));
  // Along the box's own x, which keeps the two tops in one plane.
  const SLB_vector_s shift = At({100, 0, 0});
  Double4x4 beside;
  beside.matrix[0][3] = shift.x;
  beside.matrix[1][3] = shift.y;
  beside.matrix[2][3] = shift.z;
  const int first = Ok(api.CreateInstance(part, Double4x4()));
  const int second = Ok(api.CreateInstance(part, beside));
  const auto find = [&] {
    shown.clear();
    Ok(api.FindGeometricRelations(Array<Array<int>>{Array<int>{first, top}}, {}));
    found.clear();
    for (const auto& [position, relationship] : shown) found.push_back(relationship);
  };
  find();
  const std::set<std::pair<int, int>> tops{{top, first}, {top, second}};
  bool placedPair = false;
  for (int position = 0; position < static_cast<int>(found.size()); ++position) {
    placedPair =
        placedPair || (found[position].type == GeometricFindRelationshipTypeIdentical &&
                       found[position].members.size() == 2 && PlacedEntitiesOf(position) == tops);
  }
  EXPECT_TRUE(placedPair);
  EXPECT_TRUE(InteractionIsValid());
  Array<int> classes;
  Ok(api.GetObjectsOfType(ObjectTypeEquivalenceClass, &classes));
  find();
  Array<int> again;
  Ok(api.GetObjectsOfType(ObjectTypeEquivalenceClass, &again));
  EXPECT_EQ(again.GetSize(), classes.GetSize());
}

// A plane read from the kernel, for comparing faces by brute force.
struct FacePlane {
  int face = 0;
  SLB_vector_s point{};
  SLB_vector_s normal{};
};

std::vector<FacePlane> PlanarFaces(int body) {
  std::vector<FacePlane> planes;
  for (const int face : BodyFaces(body)) {
    SLB_tag surface = SLB_null_tag;
    SLB_PLANE_sf_s plane;
    if (SLB_FACE_ask_surf(face, &surface) || SLB_PLANE_ask(surface, &plane)) continue;
    planes.push_back({face, plane.basis.location, plane.basis.axis});
  }
  return planes;
}

double Dot(const SLB_vector_s& a, const SLB_vector_s& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A part's own tolerances are far finer than these; the plate's faces are far coarser.
bool AreParallel(const FacePlane& a, const FacePlane& b) {
  return std::abs(std::abs(Dot(a.normal, b.normal)) - 1) < 1e-9;
}
bool ArePerpendicular(const FacePlane& a, const FacePlane& b) {
  return std::abs(Dot(a.normal, b.normal)) < 1e-9;
}
bool AreCoplanar(const FacePlane& a, const FacePlane& b) {
  const SLB_vector_s between{b.point.x - a.point.x, b.point.y - a.point.y, b.point.z - a.point.z};
  return AreParallel(a, b) && std::abs(Dot(between, a.normal)) < 1e-7;
}

// A plate of 10,000 faces: from a few seeds, in either order, the classes of each seed hold
// exactly the faces that a comparison of the seed with every face of the plate finds.
TEST_P(FindingScenarioTest, APlateOfTenThousandFacesFindsWhatComparingEveryFaceFinds) {
  constexpr int kColumns = 50;
  constexpr int kRows = 40;
  // About the origin, so that the plate stays in the model space when it is turned.
  constexpr double kLeft = -kColumns * kPlateCell / 2;
  constexpr double kFront = -kRows * kPlateCell / 2;
  FindEverything();
  const int built = MakePlateWithPockets(kColumns, kRows);
  MoveBody(built, {kLeft, kFront, 0});
  const int plate = Place(built);
  const std::vector<FacePlane> planes = PlanarFaces(plate);
  ASSERT_EQ(planes.size(), BodyFaces(plate).size());
  ASSERT_GE(planes.size(), 10000u);
  const auto pocketPoint = [](int column, int row, double dx, double dy, double z) {
    return SLB_vector_s{kLeft + (column + 0.5) * kPlateCell + dx,
                        kFront + (row + 0.5) * kPlateCell + dy, z};
  };
  const double wallHeight = (kPlateThickness + kPlatePocketFloor) / 2;
  const std::vector<int> seeds{
      Face(plate, pocketPoint(25, 20, 0, 0, kPlatePocketFloor)),
      Face(plate, pocketPoint(10, 5, -kPlatePocketSide / 2, 0, wallHeight)),
      Face(plate, pocketPoint(40, 33, 0, kPlatePocketSide / 2, wallHeight)),
      Face(plate, {kLeft, 0, kPlateThickness / 2})};

  std::map<std::pair<int, GeometricFindRelationshipType>, std::set<int>> first;
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "seeds reversed" : "seeds in order");
    std::vector<int> order = seeds;
    if (reversed) std::ranges::reverse(order);
    Array<Array<int>> seedArrays;
    for (const int seed : order) seedArrays.Add(Array<int>{0, seed});
    shown.clear();
    Ok(api.FindGeometricRelations(seedArrays, {}));
    found.clear();
    for (const auto& [position, relationship] : shown) found.push_back(relationship);

    for (const int seed : seeds) {
      const auto own = std::ranges::find(planes, seed, &FacePlane::face);
      ASSERT_NE(own, planes.end());
      std::set<int> coplanar;
      std::set<int> parallel;
      std::set<int> square;
      for (const FacePlane& other : planes) {
        if (AreCoplanar(*own, other)) coplanar.insert(other.face);
        if (AreParallel(*own, other)) parallel.insert(other.face);
        if (ArePerpendicular(*own, other)) square.insert(other.face);
      }
      std::map<GeometricFindRelationshipType, std::set<int>> held;
      for (int position = 0; position < static_cast<int>(found.size()); ++position) {
        const GeometricFindRelationshipType type = found[position].type;
        const std::set<int> entities = EntitiesOf(position);
        if (!entities.contains(seed)) continue;
        if (type == GeometricFindRelationshipTypePerpendicular) {
          held[type].insert(entities.begin(), entities.end());
        } else if (type == GeometricFindRelationshipTypeIdentical ||
                   type == GeometricFindRelationshipTypeSamePlane ||
                   type == GeometricFindRelationshipTypeSameDirection) {
          // Each seed lies in one class of each kind.
          EXPECT_TRUE(held.emplace(type, entities).second || held[type] == entities) << seed;
        }
      }
      std::set<int> across;
      std::ranges::set_difference(held[GeometricFindRelationshipTypePerpendicular], parallel,
                                  std::inserter(across, across.end()));
      EXPECT_EQ(held[GeometricFindRelationshipTypeIdentical], coplanar) << seed;
      EXPECT_EQ(held[GeometricFindRelationshipTypeSamePlane], coplanar) << seed;
      EXPECT_EQ(held[GeometricFindRelationshipTypeSameDirection], parallel) << seed;
      EXPECT_EQ(across, square) << seed;
      for (const auto& [type, entities] : held) {
        const auto [kept, fresh] = first.try_emplace({seed, type}, entities);
        if (!fresh) {
          EXPECT_EQ(entities, kept->second) << seed << " " << type;
        }
      }
    }
  }
}

}  // namespace
}  // namespace ZELMO
