/*
 * Drives CoordinateSystem through a live session and checks the geometry, the stored record and
 * the faults it leaves behind. A system is created for a body, a joint or a rigid feature; a
 * body's frame needs an origin before it takes axes, while a joint brings its own. The feature
 * tests follow the frame into an attribute on the feature, which CSysAttribData reads back and
 * which outlives the system, so that a later Create finds the frame again. Other tests cover undo,
 * the auxiliary body, the swap to an alternate body and the reading of snapshots.
 */
#include "model/datums/coordinate_system.h"

#include "model/classes_test.h"
#include "model/datums/csys_attrib_data.h"
#include "model/parts/part.h"
#include "model/references/instance.h"
#include "model/relations/relation.h"
#include "toolkit/bent_sheet.h"
#include "toolkit/feature_edits.h"
#include "toolkit/items.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

// SetDirections takes its axes by pointer, with null for an axis that is left out, so the tests
// need named directions whose address they can pass.
const Dir& kX = Dir::XAxis();
const Dir& kY = Dir::YAxis();
const Dir& kZ = Dir::ZAxis();

class CoordinateSystemTest : public ClassesTest {
 protected:
  // The near hole, standing on `under`.
  Tag MakeFeature(Tag under, GYX_feat_type type = GYX_feat_rigid_c) {
    return ToolkitTopolMakeFeat(session->GetFeatureMultipleBodyParameters(slotted), {nearHole}, {1},
                                1, 7, {.unders = {under}, .under_labels = {1}, .type = type});
  }
  // A refused origin is reported without stopping the test, and the system is returned all the
  // same.
  CoordinateSystem* WithOrigin(Tag entity, const Vec& origin) {
    CoordinateSystem* system = CoordinateSystem::Create(session, entity);
    EXPECT_TRUE(system->ValidateAndSetOrigin(origin));
    return system;
  }
  // Reads the record afresh from the attribute on the feature, so a test compares what was stored
  // and not what the system holds in memory.
  CSysAttribData Stored(Tag feature) {
    CSysAttribData record(CoordinateSystem::FindAttribute(session, feature), session);
    EXPECT_TRUE(record.ReadAttributeData());
    return record;
  }
};

TEST_F(CoordinateSystemTest, AnAxisKeepsItsReferenceWhenItTurnsAndGoesWhenItIsLeftOut) {
  CoordinateSystem* system = CoordinateSystem::Create(session, block.GetTag());
  // An entity has one system: asking again gives the first one back.
  EXPECT_EQ(CoordinateSystem::Create(session, block.GetTag()), system);
  EXPECT_FALSE(CoordinateSystem::Create(session, top));
  // Refused because there is no origin yet; the same kind of call goes through once the origin is
  // set.
  EXPECT_FALSE(system->SetDirections(&kX, nullptr, nullptr));
  ASSERT_TRUE(system->ValidateAndSetOrigin({1, 2, 3}));
  // About 0.002 radians out of square with x, which is already too much for a pair of axes.
  const Dir almostY(0.002, 1, 0);
  EXPECT_FALSE(system->SetDirections(&kX, &almostY, nullptr));
  ASSERT_TRUE(system->SetDirections(&kX, &kY, &kZ));

  Reference* xAxis = system->GetXAxis();
  Relation* fixed = Relation::CreateUnary(session, RelationTypeFixed, xAxis);
  std::vector<Tag> frame;
  system->AppendReferenceEntities(frame);
  const Tag mark = session->CreateMark();
  // z may become the new x axis because the old z axis is left out by the same call.
  ASSERT_TRUE(system->SetDirections(&kZ, nullptr, nullptr));
  Dir direction;
  EXPECT_TRUE(system->GetXAxisDir(direction) && direction.IsEqual(kZ));
  // The reference itself must survive the turn, since the relation made above holds it; a new
  // reference would leave that relation on a dead one.
  EXPECT_EQ(system->GetXAxis(), xAxis);
  EXPECT_THAT(fixed->GetReferences(), ElementsAre(xAxis));
  EXPECT_FALSE(system->GetYAxis() || system->GetZAxis());
  EXPECT_THAT(FaultsOf(xAxis), IsEmpty());
  std::vector<Tag> geometries;
  block.GetGeoms(kVersion, geometries);
  // The origin's geometry comes first in `frame` and stays. The x axis is asked for its entity
  // again, so the check holds whether or not the turn gave it new geometry.
  EXPECT_THAT(geometries, UnorderedElementsAre(frame[0], xAxis->GetEntityTag()));

  system->Destroy();
  block.GetGeoms(kVersion, geometries);
  EXPECT_THAT(geometries, IsEmpty());
  // The mark was set after the three axes and before the turn, so one roll undoes both the
  // destruction and the turn, and the old pointer is good again.
  session->RollToMark(mark);
  EXPECT_TRUE(system->GetXAxisDir(direction) && direction.IsEqual(kX));
  EXPECT_TRUE(system->GetZAxisDir(direction) && direction.IsEqual(kZ));
  EXPECT_THAT(FaultsOf(system), IsEmpty());
}

TEST_F(CoordinateSystemTest, AJointStartsWithTheAxisOfItsConnector) {
  const Bracket bracket;
  EXPECT_FALSE(CoordinateSystem::Create(session, bracket.foot));
  const CoordinateSystem* system = CoordinateSystem::Create(session, bracket.joint);
  ASSERT_TRUE(system);
  Vec origin;
  Dir axis;
  // Nothing has set an origin or an axis here: Create took both from the joint. Having no
  // attribute does not make a joint's system stale, as it does a new feature's.
  ASSERT_TRUE(system->GetOriginVec(origin) && system->GetXAxisDir(axis));
  EXPECT_THAT(origin, IsNear(Vec(2, 10, 2)));
  EXPECT_TRUE(axis.IsParallel(kY));
  EXPECT_EQ(system->GetAttrib(), kNullTag);
  EXPECT_FALSE(system->IsStale());
}

TEST_F(CoordinateSystemTest, TheFrameOfARigidFeatureOutlivesItsSystem) {
  const Tag feature = MakeFeature(leftTop);
  CoordinateSystem* system = CoordinateSystem::Create(session, feature);
  EXPECT_TRUE(system->IsStale());
  // The feature stands on the top at z = 20, and an origin only 1e-7 above that face is already
  // refused.
  EXPECT_FALSE(system->ValidateAndSetOrigin({10, 10, 20 + 1e-7}));
  ASSERT_TRUE(system->ValidateAndSetOrigin({10, 10, 20}));
  system->SetDirections(nullptr, &kY, nullptr);
  system->SetConstrainingType(CoordinateSystemConstrainingTypeAxisLocking);
  EXPECT_FALSE(system->IsStale());

  std::vector<int> integers;
  std::vector<double> doubles;
  utils.AttribGetNamedInts(system->GetAttrib(), "integers", integers);
  utils.AttribGetNamedDoubles(system->GetAttrib(), "doubles", doubles);
  // The first three integers flag the axes x, y and z, then come the constraining type and the
  // system's tag. The doubles hold the origin and then a direction for each flagged axis, so y
  // alone gives 3 + 3 = 6 of them.
  EXPECT_THAT(integers, ElementsAre(0, 1, 0, 1, system->GetTag()));
  EXPECT_THAT(doubles, ElementsAre(10, 10, 20, 0, 1, 0));
  EXPECT_TRUE(Stored(feature).CompareReadWriteData(CSysAttribData(system), true));

  system->Destroy();
  CSysAttribData left = Stored(feature);
  // Destroying the system leaves the record on the feature but clears the owner's tag in it.
  EXPECT_EQ(left.objectTag, kNullTag);
  // Written back as version 1, so that Create has to take the frame from an older record; it then
  // stands in the attribute as version 2.
  ASSERT_TRUE(left.WriteAttributeData(1));
  system = CoordinateSystem::Create(session, feature);
  Dir axis;
  EXPECT_TRUE(system->GetYAxisDir(axis) && axis.IsEqual(kY) && !system->GetXAxis());
  EXPECT_EQ(system->GetConstrainingType(), CoordinateSystemConstrainingTypeAxisLocking);
  EXPECT_EQ(Stored(feature).version, 2);

  // The origin leaves the face.
  utils.GeomTransform(system->GetOriginPoint(), utils.TransfCreateTranslation({0, 0, 1}));
  // The point was moved to z = 21 behind the system's back, so the system learns of it only here.
  // The face is at z = 20, so the stored frame no longer holds and the attribute goes.
  system->UpdateAttribute();
  EXPECT_EQ(CoordinateSystem::FindAttribute(session, feature), kNullTag);
  EXPECT_TRUE(system->IsStale());
}

// When the feature is replaced, the frame is stored on the new one; a live attribute is kept.
// A rigid feature stands on its first under when that is a surface and every other under is a
// piece of the same face in the same group, as the two tops either side of the slot are.
TEST_F(CoordinateSystemTest, ARigidFeatureStandsOnItsFirstUnderWhenTheOthersArePiecesOfIt) {
  struct Case {
    std::vector<Tag> unders;
    std::vector<int> labels;
    GYX_feat_type type;
    Tag face;
  };
  // The second and third rows differ only in the label of the second under, 1 or 2, which is what
  // puts it in the same group or another. The slot's floor lies at z = 15 and the top at z = 20,
  // so they are no pieces of one face. The last row fails by its type alone.
  const Case cases[] = {
      {{leftTop}, {1}, GYX_feat_rigid_c, leftTop},
      {{leftTop, rightTop}, {1, 1}, GYX_feat_rigid_c, leftTop},
      {{leftTop, rightTop}, {1, 2}, GYX_feat_rigid_c, kNullTag},
      {{leftTop, floor}, {1, 1}, GYX_feat_rigid_c, kNullTag},
      {{leftTop}, {1}, GYX_feat_complex_c, kNullTag},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.unders) + testing::PrintToString(c.labels));
    const Tag feature = ToolkitTopolMakeFeat(
        session->GetFeatureMultipleBodyParameters(slotted), {nearHole}, {1}, 1, 7,
        {.unders = c.unders, .under_labels = c.labels, .type = c.type});
    ASSERT_NE(feature, kNullTag);
    // Starts as a real face, so that a null afterwards shows the call cleared it on refusal.
    Tag face = end;
    EXPECT_EQ(session->GetRigidFeatureFirstAnalyticFace(feature, face), c.face != kNullTag);
    EXPECT_EQ(face, c.face);
    ToolkitFeatDelete(feature);
  }
}

TEST_F(CoordinateSystemTest, AFrameMovedToANewFeatureIsStoredThereUnlessItHasAnAttribute) {
  const Tag feature = MakeFeature(leftTop);
  CoordinateSystem* system = WithOrigin(feature, {10, 10, 20});
  const Tag attribute = system->GetAttrib();
  ASSERT_NE(attribute, kNullTag);
  system->CreateAttributeIfMissing();
  EXPECT_EQ(system->GetAttrib(), attribute);

  // The new feature has another hole but the same under, so the origin at (10, 10, 20) still lies
  // on the face it stands on.
  const Tag replacement =
      ToolkitTopolMakeFeat(session->GetFeatureMultipleBodyParameters(slotted), {farHole}, {1}, 1, 8,
                           {.unders = {leftTop}, .under_labels = {1}, .type = GYX_feat_rigid_c});
  ASSERT_NE(replacement, kNullTag);
  utils.EntityDelete(attribute);  // It went with the feature that was replaced.
  // The system must be on the new feature before the attribute is made, as the attribute goes on
  // whatever entity the system has then.
  system->SetCoordinateSystemEntity(replacement);
  system->CreateAttributeIfMissing();
  EXPECT_NE(system->GetAttrib(), kNullTag);
  EXPECT_EQ(CoordinateSystem::FindAttribute(session, replacement), system->GetAttrib());
  EXPECT_THAT(Stored(replacement).origin, IsNear(Vec(10, 10, 20)));
}

TEST_F(CoordinateSystemTest, AnUnsoundAttributeIsDeletedAndGivesNoFrame) {
  const Tag feature = MakeFeature(farHole);
  // The feature stands on the far hole, a cylinder of radius 3 about (10, 30), so (13, 30, 5) lies
  // on it and (12, 30, 5) does not. Four integers without a tag are still sound. The other rows
  // fail by version, origin, constraining type, nine doubles where one axis calls for six, a
  // direction of length 2, and axes whose dot product is 0.6 instead of 0.
  const struct {
    int version;
    std::vector<int> integers;
    std::vector<double> doubles;
    bool sound;
  } cases[] = {
      {2, {1, 1, 0, 2, 0}, {13, 30, 5, 1, 0, 0, 0, 1, 0}, true},
      {2, {1, 1, 0, 2}, {13, 30, 5}, true},
      {3, {0, 0, 0, 0, 0}, {13, 30, 5}, false},
      {2, {0, 0, 0, 0, 0}, {12, 30, 5}, false},
      {2, {0, 0, 0, 3, 0}, {13, 30, 5}, false},
      {2, {1, 0, 0, 0, 0}, {13, 30, 5, 1, 0, 0, 0, 1, 0}, false},
      {2, {1, 0, 0, 0, 0}, {13, 30, 5, 2, 0, 0}, false},
      {2, {1, 1, 0, 0, 0}, {13, 30, 5, 1, 0, 0, 0.6, 0.8, 0}, false},
  };
  for (int row = 0; const auto& [version, integers, doubles, sound] : cases) {
    Tag attribute = kNullTag;
    ToolkitAttribCreateEmpty(kVersion, feature, session->GetCoordinateSystemAttDefTag(), attribute);
    utils.AttribSetInts(attribute, 0, {version});
    utils.AttribSetInts(attribute, 1, integers);
    utils.AttribSetDoubles(attribute, 2, doubles);

    // Create does the reading: it returns a system for an unsound record too, but one without an
    // origin, and deletes the attribute.
    CoordinateSystem* system = CoordinateSystem::Create(session, feature);
    EXPECT_EQ(system->GetOrigin() != nullptr, sound) << "row " << row;
    EXPECT_EQ(utils.IsEntity(attribute), sound) << "row " << row++;
    // Destroy alone leaves a feature's attribute in place, so the frame is unset first to keep it
    // from the next row.
    system->Unset();
    system->Destroy();
  }
}

TEST_F(CoordinateSystemTest, CarriesAnotherBodyOfItsPartOrAnInstanceOfAnotherPart) {
  const ZELMOBody sibling(MakeCylinder(1, 2));
  Part* part = Part::Create(session, {block, sibling});
  CoordinateSystem* system = WithOrigin(block.GetTag(), {});
  EXPECT_FALSE(system->SetAuxiliaryBody(block.GetTag()));
  // The slotted body is not in the part that holds the block, so it cannot be carried directly,
  // only through an instance.
  EXPECT_FALSE(system->SetAuxiliaryBody(slotted.GetTag()));
  ASSERT_TRUE(system->SetAuxiliaryBody(sibling.GetTag()));
  std::vector<Tag> faces;
  system->AppendAuxiliaryBodyFaces(faces);
  EXPECT_EQ(faces, BodyFaces(sibling.GetTag()));

  Instance* own = Instance::Create(session, part);
  Instance* other = Instance::Create(session, slotted);
  // Refused while an auxiliary body is set: the same call succeeds below once that is cleared. The
  // second argument must be an instance of the part that holds the system's own body, so neither
  // null nor the swapped pair will do.
  EXPECT_FALSE(system->SetAuxiliaryBodyInstance(other, own));
  system->SetAuxiliaryBody(kNullTag);
  EXPECT_FALSE(system->SetAuxiliaryBodyInstance(other, nullptr));
  EXPECT_FALSE(system->SetAuxiliaryBodyInstance(own, other));
  ASSERT_TRUE(system->SetAuxiliaryBodyInstance(other, own));
  EXPECT_EQ(system->GetAuxiliaryBody(), slotted);
  EXPECT_THAT(own->GetCoordinateSystems(), ElementsAre(system));

  // Losing the carried instance undoes the link from both ends, the system's body and the list
  // kept by the other instance.
  other->Destroy();
  EXPECT_TRUE(system->GetAuxiliaryBody().IsNull());
  EXPECT_THAT(own->GetCoordinateSystems(), IsEmpty());
}

TEST_F(CoordinateSystemTest, ABodyMovesWithItsFrameButForItsComplexFeatures) {
  EXPECT_FALSE(CoordinateSystem::Create(session, MakeFeature(leftTop, GYX_feat_complex_c)));
  CoordinateSystem* system = WithOrigin(slotted.GetTag(), {});
  std::vector<Tag> expected = BodyFaces(slotted.GetTag());
  // The near hole belongs to the complex feature and is left out, while the far hole stays. The
  // comparison is by order too: the faces as the body lists them, then the origin's point.
  std::erase(expected, nearHole);
  expected.push_back(system->GetOriginPoint());

  std::vector<Tag> rigid;
  system->AppendMainBodyRigidTopolsAndGeoms(rigid);
  EXPECT_EQ(rigid, expected);
}

// The callback below captures nothing and reads its answer from here; null makes it add no
// alternate.
Tag swappedTo = kNullTag;

// The application's alternate of a body takes the body's frame along, so the system is of that
// body from then on; with no alternate it is of nothing.
TEST_F(CoordinateSystemTest, ASystemGoesOverToTheAlternateOfItsBody) {
  CoordinateSystem* system = WithOrigin(block.GetTag(), {1, 1, 1});
  ZELMO::StaticData::Settings().getAlternateEntities = [](int, int, ZELMO::Array<int>& found) {
    if (swappedTo != kNullTag) found.Add(swappedTo);
  };
  swappedTo = slotted.GetTag();
  system->SwapToAlternate();
  EXPECT_EQ(system->GetCoordinateSystemEntity(), slotted.GetTag());
  EXPECT_EQ(system->GetBody(), slotted);
  // Starts as another kind, so that kBody can only have been written by the call.
  CoordinateSystemKind kind = CoordinateSystemKind::kJoint;
  EXPECT_TRUE(system->GetEntityKind(kind));
  EXPECT_EQ(kind, CoordinateSystemKind::kBody);

  swappedTo = kNullTag;
  system->SwapToAlternate();
  EXPECT_EQ(system->GetCoordinateSystemEntity(), kNullTag);
  EXPECT_FALSE(system->GetEntityKind(kind));
}

// A system whose element cannot be read takes nothing of it, so destroying it deletes no geometry
// that the element names.
TEST_F(CoordinateSystemTest, AFailedReadLeavesTheFrameItNamesAlone) {
  CoordinateSystem* system = WithOrigin(block.GetTag(), {1, 2, 3});
  ASSERT_TRUE(system->SetDirections(&kX, nullptr, nullptr));
  SnapshotXMLIO written("Objects", false, false);
  // The block must be known to the snapshot under the same entry here and in the reader, or the
  // element could not name its geometry.
  written.AddTagEntry(block.GetTag(), 1, 0, false);
  ASSERT_TRUE(system->DoIO(written));
  std::string text;
  written.GetXMLString(text);
  const std::string start = "<CoordinateSystem";
  ASSERT_NE(text.find(start), std::string::npos);
  // Adds a reference to an object that the text does not contain. The rest of the element is left
  // whole, so it still names the live system's origin and axis.
  text.insert(text.find(start) + start.size(), R"( auxiliaryBodyInstance="id999")");

  ObjectReader broken(text, block.GetTag());
  EXPECT_FALSE(CoordinateSystem::CreateFromXML(session, broken));
  EXPECT_TRUE(utils.IsEntity(system->GetOriginPoint()));
  // The failed read must not stay behind as a second user of the origin.
  EXPECT_THAT(system->GetOrigin()->GetUsers<Object>(), ElementsAre(system));
  EXPECT_THAT(FaultsOf(system), IsEmpty());
}

TEST_F(CoordinateSystemTest, AnAxisThatIsNoReferenceIsReported) {
  CoordinateSystem* system = CoordinateSystem::CreateInvalid(session, 2);
  // The faults are expected in this order, the dead entity before the bad link.
  EXPECT_THAT(FaultsOf(system), ElementsAre(InvalidityTypeDeadEntity, InvalidityTypeBadLink));
  system->DestroyInvalid();
}

}  // namespace
}  // namespace ZELMOUNIT017
