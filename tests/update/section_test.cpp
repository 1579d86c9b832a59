/*
 * Cuts placed parts with a plane and checks the wire that the section keeps for each cut instance:
 * its length, the faces its edges come from, and the references and attributes on it. Tests change
 * the part, the placement or the choice of faces and bodies, cut again, and expect the same wire
 * body with updated edges. Later tests swap parts for alternates and write sections and their
 * options to XML and back. Most numbers follow from one block of 10 by 6 by 4, whose cut at y = 3
 * is a rectangle of 10 by 4.
 */
#include "update/section.h"

#include <numbers>

#include "corvane/attribute.h"
#include "corvane/topology.h"
#include "io/snapshot_xml_io.h"
#include "model/parts/part.h"
#include "model/references/instance.h"
#include "support/shaping.h"
#include "update/model_test.h"
#include "update/section_options.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using std::numbers::pi;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

Xform Shift(const Vec& by) { return {Rot(), by}; }

class SectionTest : public ModelTest {
 protected:
  // A section starts with a plane only; an instance joins it when its geometry is generated. The
  // same section can therefore be given further instances later.
  Section* CutWith(const Vec& point, const Dir& normal, Instance* instance) {
    Section* section = Section::Create(session, Ref(utils.PlaneCreate(point, normal)));
    section->GenerateSectionGeometry(instance);
    return section;
  }
  // With the plane y = 3.
  Section* CutAcross(Instance* instance) { return CutWith({0, 3, 0}, Dir(0, 1, 0), instance); }

  // The section keeps a separate instance for every instance it cuts. The one asked for must have
  // been cut, since the result is used without a check.
  Tag WireOf(const Section* section, Instance* instance) const {
    return section->GetSectionInstance(instance)->TestGetFirstBody().GetTag();
  }
  // A wire without edges gives 0. Points are compared in the body's own coordinates, but a length
  // is the same wherever the instance is placed.
  double LengthOf(Tag wire) const {
    double total = 0;
    for (const Tag edge : BodyEdges(wire)) {
      double length = 0;
      utils.EdgeGetLength(edge, length);
      total += length;
    }
    return total;
  }
  Tags SourcesOf(const Section* section, Instance* instance, Tag entity) const {
    Tags sources;
    section->GetSourceEntities(instance, entity, sources);
    return sources;
  }

  Instance* cut = Instance::Create(session, block);
};

TEST_F(SectionTest, KnowsTheFaceThatEachEdgeWasCutFrom) {
  Section* section = CutAcross(cut);
  const Tag wire = WireOf(section, cut);
  const Tag edge = EdgeAt(wire, {5, 3, 4}), corner = VertexAt(wire, {10, 3, 4});
  // Two sides of 10 and two of 4.
  EXPECT_DOUBLE_EQ(LengthOf(wire), 28);
  EXPECT_THAT(SourcesOf(section, cut, edge), ElementsAre(top));
  // A corner lies where two edges meet, so it has the source faces of both, in no fixed order.
  EXPECT_THAT(SourcesOf(section, cut, corner), UnorderedElementsAre(top, side));
  EXPECT_EQ(section->GetCutInstance(corner), cut);
  EXPECT_TRUE(session->IsASectionEntity(corner) && session->IsASourceEntityForSection(top));
  // The face at y = 0 is parallel to the plane y = 3 and leaves no edge in the cut.
  EXPECT_FALSE(session->IsASourceEntityForSection(FaceAt(block.GetTag(), {5, 0, 2})));

  Instance *foundCut = nullptr, *foundSection = nullptr;
  Tags entities;
  // The pair names a face but no instance, so the call has to report which instance was cut. The
  // top yields its edge and both end vertices of that edge.
  section->CollectSectionEntities({top, nullptr}, foundCut, foundSection, entities);
  EXPECT_THAT(entities, UnorderedElementsAre(edge, corner, VertexAt(wire, {0, 3, 4})));
  EXPECT_EQ(foundCut, cut);
  EXPECT_TRUE(section->DoesReferToSections({edge, foundSection}));
  EXPECT_THAT(FaultsOf(section), IsEmpty());

  // No copy of the plane is left over.
  Tags free;
  utils.PartitionGetGeoms(block.GetPartition(), free);
  EXPECT_THAT(free, ElementsAre(section->GetSectionPlane()->GetEntityTag()));
}

TEST_F(SectionTest, CutsAnInstanceWhereItIsPlacedAndOnlyWhatItIsToldTo) {
  Instance* cone = Instance::Create(session, ZELMOBody(MakeCone(10, 0, 10)), Shift({0, 0, 100}));
  Section* section = CutWith({0, 0, 104}, Dir(0, 0, 1), cone);
  // The cone stands on z = 100 with radius 10 and narrows to a point 10 higher. At z = 104 the
  // radius is 10 - 4 = 6, so the circle measures 12 pi.
  EXPECT_NEAR(LengthOf(WireOf(section, cone)), 12 * pi, 1e-9);
  EXPECT_EQ(section->GetSectionInstance(cone)->GetXform(), cone->GetXform());
  // The block ends at z = 4, far below this plane. An instance that has never been cut is not
  // recorded when the plane misses it.
  section->GenerateSectionGeometry(cut);
  EXPECT_FALSE(section->IsInstanceCut(cut));

  section = CutAcross(cut);
  section->SetFacesToCutForInstance(cut, {top, side});
  section->GenerateSectionGeometry(cut);
  EXPECT_DOUBLE_EQ(LengthOf(WireOf(section, cut)), 14);
  // The cone's body does not belong to the block's part, so this choice gives nothing to cut and
  // the wire of 14 stays.
  section->SetBodiesToCutForInstance(cut, {cone->TestGetFirstBody()});
  section->GenerateSectionGeometry(cut);
  EXPECT_DOUBLE_EQ(LengthOf(WireOf(section, cut)), 14);
}

// Each step's length tells what was cut: the top alone gives 10, the top and the side 14. Bodies of
// another part cut nothing, and leave the last cut as it was.
TEST_F(SectionTest, AnInstanceIsCutThroughItsFacesOrItsBodiesNeverBoth) {
  const ZELMOBody alien(MakeBlock(10, 6, 4));
  Section* section = CutAcross(cut);
  // Applies one choice, expects it to be accepted, cuts again and measures. The steps build on
  // each other: each starts from the choice and the wire that the step before it left.
  const auto lengthAfter = [&](const auto& set) {
    EXPECT_TRUE(set());
    section->GenerateSectionGeometry(cut);
    return LengthOf(WireOf(section, cut));
  };
  EXPECT_DOUBLE_EQ(lengthAfter([&] { return section->SetFacesToCutForInstance(cut, {top}); }), 10);
  EXPECT_DOUBLE_EQ(lengthAfter([&] { return section->SetBodiesToCutForInstance(cut, {}); }), 10);
  EXPECT_DOUBLE_EQ(lengthAfter([&] { return section->SetBodiesToCutForInstance(cut, {alien}); }),
                   10);
  Tags faces;
  // Choosing bodies has dropped the chosen faces. The 10 measured just before is thus the wire of
  // the earlier cut, not a new cut through the top.
  EXPECT_EQ(section->GetFaceSetFromInstanceToFacesTagMap(cut, faces), 0);
  EXPECT_DOUBLE_EQ(lengthAfter([&] { return section->SetFacesToCutForInstance(cut, {}); }), 10);
  // One side of 10 and one of 4, which shows that the section can still be cut through faces after
  // bodies were chosen.
  EXPECT_DOUBLE_EQ(
      lengthAfter([&] { return section->SetFacesToCutForInstance(cut, {top, side}); }), 14);
  EXPECT_EQ(section->GetFaceSetFromInstanceToFacesTagMap(cut, faces), 2);

  EXPECT_FALSE(section->SetFacesToCutForInstance(nullptr, {top}));
  EXPECT_FALSE(section->SetBodiesToCutForInstance(nullptr, {block}));
}

TEST_F(SectionTest, FollowsAChangeWithItsReferencesAndAttributesAndRollsBack) {
  // The hole cuts the top in two, so that its face alone does not tell an edge.
  DrillHole(block.GetTag(), {5, 3, 4}, 1, 4);
  session->EnableRollback();
  session->BodyProcessInput(block);
  Section* section = CutAcross(cut);
  Instance* placed = section->GetSectionInstance(cut);
  // The first two edges both come from the top, on either side of the hole, so a reference that
  // followed its face alone could land on the wrong one. The vertices at x = 4 and x = 6 are where
  // the hole meets the top.
  const Tag wire = WireOf(section, cut);
  const Tags references = {Refer(EdgeAt(wire, {2, 3, 4})), Refer(EdgeAt(wire, {8, 3, 4}), placed),
                           Refer(VertexAt(wire, {4, 3, 4})), Refer(VertexAt(wire, {6, 3, 4}))};
  const auto expectReferencesAt = [&](double z) {
    // The cut is two rectangles 4 wide. Their horizontal edges add up to 16 and the four upright
    // ones to 4 * z, so the length is 32 at z = 4 and 44 at z = 7.
    EXPECT_DOUBLE_EQ(LengthOf(wire), 16 + 4 * z);
    EXPECT_EQ(EntityOf(references[0]), EdgeAt(wire, {2, 3, z}));
    EXPECT_EQ(EntityOf(references[1]), EdgeAt(wire, {8, 3, z}));
    EXPECT_EQ(EntityOf(references[2]), VertexAt(wire, {4, 3, z}));
    EXPECT_EQ(EntityOf(references[3]), VertexAt(wire, {6, 3, z}));
    EXPECT_THAT(SourcesOf(section, cut, EdgeAt(wire, {2, 3, z})), ElementsAre(top));
    EXPECT_TRUE(ZELMOBody(wire).IsWireType() && ZELMOBody(wire).Check());
  };
  const Tag colour = utils.AttDefCreate({.name = "colour", .owner_classes = {SLB_CLASS_edge}});
  Tag attribute = kNullTag;
  utils.AttribCreateEmpty(EdgeAt(wire, {10, 3, 2}), colour, attribute);
  // The mark comes after the references and the attribute, so that rolling back to it keeps them
  // and undoes only the offset and the second cut.
  const Tag mark = session->CreateMark();

  ASSERT_EQ(Offset({top}, 3), GYX_ERROR_none_c);
  section->GenerateSectionGeometry(cut);
  // The section instance is reused, and the checks below go on using the old tag of the wire, so
  // the body must be kept as well.
  EXPECT_EQ(section->GetSectionInstance(cut), placed);
  expectReferencesAt(7);
  // The point at z = 6 lies above the old top, so the attribute is found on the edge as it is
  // after the cut. The count of one shows that no copy of it went elsewhere.
  EXPECT_NE(utils.EntityGetFirstAttrib(EdgeAt(wire, {10, 3, 6}), colour), kNullTag);
  EXPECT_EQ(CountAttributes(wire, colour), 1);

  session->RollToMark(mark);
  expectReferencesAt(4);
}

TEST_F(SectionTest, AReferenceFollowsItsOwnFaceIntoAMergeButNoOther) {
  // With x = 2 the references are on the high tread, which does not move; with x = 8 they are on
  // the low one, which does. Both have to end on the same merged edge.
  for (const double x : {2.0, 8.0}) {
    const Tag step = MakeProfiledBar({{0, 0}, {10, 0}, {10, 3}, {5, 3}, {5, 4}, {0, 4}}, 6);
    Instance* instance = Instance::Create(session, ZELMOBody(step));
    Section* section = CutAcross(instance);
    const Tag wire = WireOf(section, instance);
    const Tag onRiser = Refer(EdgeAt(wire, {5, 3, 3.5}), section->GetSectionInstance(instance));
    const Tag onTread = Refer(EdgeAt(wire, {x, 3, x < 5 ? 4.0 : 3.0}));
    const Tag onCorner = Refer(VertexAt(wire, {x < 5 ? 0.0 : 10.0, 3, x < 5 ? 4.0 : 3.0}));

    // Raising the low tread from 3 to 4 makes it level with the high one. The riser between them
    // disappears, and its reference must be destroyed, not moved to the merged edge beside it.
    ASSERT_EQ(Offset({FaceAt(step, {8, 3, 3})}, 1), GYX_ERROR_none_c);
    section->GenerateSectionGeometry(instance);
    EXPECT_EQ(EntityOf(onTread), EdgeAt(wire, {5, 3, 4}));
    EXPECT_EQ(EntityOf(onCorner), VertexAt(wire, {x < 5 ? 0.0 : 10.0, 3, 4}));
    EXPECT_EQ(EntityOf(onRiser), kNullTag);
  }
}

TEST_F(SectionTest, KeepsItsBodyWhileThePlaneMisses) {
  Section* section = CutAcross(cut);
  const Tag wire = WireOf(section, cut);
  const Tag reference = Refer(EdgeAt(wire, {5, 3, 4}));

  // The block now lies between y = 50 and y = 56, out of reach of the plane y = 3.
  cut->SetXform(Shift({0, 50, 0}));
  // The second pass starts from a body that is already empty, which must work just as the first
  // did.
  for (int again = 0; again < 2; ++again) section->GenerateSectionGeometry(cut);
  EXPECT_THAT(BodyEdges(wire), IsEmpty());
  EXPECT_EQ(EntityOf(reference), kNullTag);

  cut->SetXform({});
  section->GenerateSectionGeometry(cut);
  // The old tag still names the body, so it was emptied and refilled, not replaced.
  EXPECT_DOUBLE_EQ(LengthOf(wire), 28);
  // Four corners and no more: nothing of the empty state stays in the wire.
  EXPECT_EQ(BodyVertices(wire).size(), 4u);
  EXPECT_TRUE(ZELMOBody(wire).IsWireType());
}

// Two blocks side by side cut through both: the cuts meet along their common side, where three
// edges meet at a vertex. The kernel makes such a wire a general body; the section body is a wire
// from its first cut on, as after every later one.
TEST_F(SectionTest, ASectionBodyIsAWireFromItsFirstCut) {
  const ZELMOBody left(MakeBlock(10, 6, 4));
  const ZELMOBody right(MakeBlock(10, 6, 4));
  MoveBody(right.GetTag(), {10, 0, 0});
  Instance* pair = Instance::Create(session, Part::Create(session, {left, right}));
  Section* section = CutAcross(pair);
  const ZELMOBody wire(WireOf(section, pair));
  EXPECT_EQ(wire.GetType(), SLB_BODY_type_wire_c);
  // Each block gives a rectangle of 28. The common side counts once for each block; counted only
  // once it would make 52.
  EXPECT_DOUBLE_EQ(LengthOf(wire.GetTag()), 56);

  // This cut updates an existing section body instead of making the first one, and must end with
  // the same type.
  section->GenerateSectionGeometry(pair);
  EXPECT_EQ(ZELMOBody(WireOf(section, pair)).GetType(), SLB_BODY_type_wire_c);
}

TEST_F(SectionTest, LetsGoOfAPlaneOrInstanceThatIsDestroyedAndGetsItBackWithARollback) {
  session->EnableRollback();
  Section* section = CutAcross(cut);
  Reference* plane = section->GetSectionPlane();
  const Tag mark = session->CreateMark();
  plane->Destroy();
  cut->Destroy();
  EXPECT_THAT(FaultsOf(section), ElementsAre(InvalidityTypeBadLink));
  // With its plane gone the section has nothing to compare with, and the answer is false.
  EXPECT_FALSE(section->IsCentreOnSectionPlane(top, {}));
  session->RollToMark(mark);
  // The pointers taken before the destruction are compared and used again, so the roll must bring
  // back the same objects, not equal ones.
  EXPECT_EQ(section->GetSectionPlane(), plane);
  EXPECT_TRUE(section->IsInstanceCut(cut));
}

TEST_F(SectionTest, TellsHowAnAxisLiesAgainstItsPlane) {
  const Section* section = CutAcross(cut);
  // The plane is y = 3 and each torus is centred at its shift. In the second case the centre is
  // off by 2e-8, which already counts as off the plane. In the fourth the axis runs parallel to
  // the plane but 3 away from it, and in the last it is oblique, so only the centre matches.
  const struct {
    Vec axis, shift;
    bool centreOn, axisOn, alongNormal, spineOn;
  } cases[] = {{{0, -1, 0}, {0, 3, 0}, true, false, true, true},
               {{0, 1, 0}, {0, 3 + 2e-8, 0}, false, false, true, false},
               {{0, 0, 1}, {7, 3, 0}, true, true, false, false},
               {{0, 0, 1}, {0, 0, 0}, false, false, false, false},
               {{0, 0.6, 0.8}, {0, 3, 0}, true, false, false, false}};
  for (const auto& c : cases) {
    const Tag torus = BodyFaces(MakeTorus(5, 1, {}, {c.axis.x, c.axis.y, c.axis.z})).front();
    EXPECT_EQ(section->IsCentreOnSectionPlane(torus, Shift(c.shift)), c.centreOn);
    EXPECT_EQ(section->IsTheAxisOnSectionPlane(torus, Shift(c.shift)), c.axisOn);
    // This is true when the axis runs along the plane's normal, in either sense: (0, -1, 0) gives
    // true, while (0, 0, 1), which runs along the plane itself, gives false.
    EXPECT_EQ(section->IsTheAxisParallelToSectionPlane(torus, Shift(c.shift)), c.alongNormal);
    // The spine circle lies in the plane only if the centre is on it and the axis is along its
    // normal; the second case fails on the centre alone.
    EXPECT_EQ(section->IsTorusSpinePlaneCoincidentToSectionPlane(torus, Shift(c.shift)), c.spineOn);
  }
}

// ---- Alternates

std::map<Tag, Tag> alternates;

TEST_F(SectionTest, MovesEveryCutOfAPartOntoItsAlternate) {
  const ZELMOBody original(MakeBlock(10, 6, 4)), taller(MakeBlock(10, 6, 9));
  Part* part = Part::Create(session, {original});
  Instance* first = Instance::Create(session, part);
  Instance* second = Instance::Create(session, part, Shift({20, 0, 0}));
  Section* section = CutAcross(first);
  section->SetBodiesToCutForInstance(second, {original});
  section->GenerateSectionGeometry(second);
  section->GenerateSectionGeometry(cut);
  const Tag wire = WireOf(section, second);
  // The second instance stands 20 further along x, yet its edges are found at x = 5, because the
  // wire is in the coordinates of the part.
  const Tag onEdge = Refer(EdgeAt(wire, {5, 3, 4})), onVertex = Refer(VertexAt(wire, {10, 3, 4}));
  auto* options = new SectionGenerateGeometryOptions(session);
  // The original is listed twice on purpose: after the swap its alternate may appear only once,
  // and the block, which has none, must stay.
  options->SetPartBodies({original, block, original});
  options->SetFaces({BodyFaces(original.GetTag())[2]});

  alternates = {{original.GetTag(), taller.GetTag()}};
  // Both blocks are built the same way, so faces at the same index correspond.
  for (int i = 0; i < 6; ++i)
    alternates[BodyFaces(original.GetTag())[i]] = BodyFaces(taller.GetTag())[i];
  // The callbacks capture nothing and read the map at namespace scope. Looking up an unknown tag
  // with [] yields 0, which stands for no alternate.
  ZELMO::StaticData::Settings().getAlternateBody = [](int body, int& alternate) {
    alternate = alternates[body];
  };
  ZELMO::StaticData::Settings().getAlternateEntities = [](int entity, int,
                                                          ZELMO::Array<int>& found) {
    if (alternates[entity]) found.Add(alternates[entity]);
  };

  // An instance without alternates is cut as ever, and gathers no old edges.
  section->GenerateSectionGeometry(cut);
  EXPECT_DOUBLE_EQ(LengthOf(WireOf(section, cut)), 28);

  session->SwapToAlternate();
  // The taller block gives 2 * (10 + 9) = 38. No cut is requested after the swap, so the swap
  // itself has to renew the sections.
  for (Instance* instance : {first, second})
    EXPECT_DOUBLE_EQ(LengthOf(WireOf(section, instance)), 38);
  EXPECT_EQ(EntityOf(onEdge), EdgeAt(wire, {5, 3, 9}));
  EXPECT_EQ(EntityOf(onVertex), VertexAt(wire, {10, 3, 9}));
  EXPECT_THAT(options->GetPartBodies(), ElementsAre(block, taller));
  EXPECT_THAT(options->GetFaces(), ElementsAre(BodyFaces(taller.GetTag())[2]));
}

// Its old edge goes, and nothing tells which new edge stands for it.
TEST_F(SectionTest, DestroysAReferenceWhoseFaceHasNoAlternate) {
  const ZELMOBody original(MakeBlock(10, 6, 4)), taller(MakeBlock(10, 6, 9));
  Instance* placed = Instance::Create(session, Part::Create(session, {original}));
  Section* section = CutAcross(placed);
  const Tag wire = WireOf(section, placed);
  const Tag kept = Refer(EdgeAt(wire, {5, 3, 4})), lost = Refer(EdgeAt(wire, {0, 3, 2}));

  alternates = {{original.GetTag(), taller.GetTag()}};
  for (int i = 0; i < 6; ++i)
    alternates[BodyFaces(original.GetTag())[i]] = BodyFaces(taller.GetTag())[i];
  // Only the face at x = 0 loses its alternate. The body still has one, so the new cut is complete
  // and measures 38, but the edge from that face cannot be matched.
  alternates.erase(FaceAt(original.GetTag(), {0, 3, 2}));
  ZELMO::StaticData::Settings().getAlternateBody = [](int body, int& alternate) {
    alternate = alternates[body];
  };
  ZELMO::StaticData::Settings().getAlternateEntities = [](int entity, int,
                                                          ZELMO::Array<int>& found) {
    if (alternates[entity]) found.Add(alternates[entity]);
  };

  session->SwapToAlternate();
  EXPECT_DOUBLE_EQ(LengthOf(wire), 38);
  EXPECT_EQ(EntityOf(kept), EdgeAt(wire, {5, 3, 9}));
  EXPECT_EQ(EntityOf(lost), kNullTag);
}

// Every operation ends with the swap. Options whose bodies have no alternates have not changed.
TEST_F(SectionTest, OptionsWithoutAlternatesAreNotReportedAsChanged) {
  auto* options = new SectionGenerateGeometryOptions(session);
  options->SetPartBodies({block});
  // The map outlives each test, so entries left by an earlier one are cleared here.
  alternates = {};
  ZELMO::StaticData::Settings().getAlternateBody = [](int body, int& alternate) {
    alternate = alternates[body];
  };
  ZELMO::StaticData::Settings().getAlternateEntities = [](int entity, int,
                                                          ZELMO::Array<int>& found) {
    if (alternates[entity]) found.Add(alternates[entity]);
  };

  TrackingManager& tracking = *session->GetTrackingManager();
  // The swap runs inside an operation scope, so that a change of the options would be recorded and
  // the empty list below means something.
  tracking.BeginOperationScope(true, true);
  session->SwapToAlternate();
  tracking.EndOperationScope();
  EXPECT_THAT(ChangesIn(session->TrackingGetZELMOData()), IsEmpty());
  EXPECT_THAT(options->GetPartBodies(), ElementsAre(block));
}

// ---- Snapshots

// Writes the object, and reads it back beside the original.
template <typename T>
T* ReadBack(T* object, const char* element, Tag written, Tag read) {
  // The writer replaces a body tag by its entry, and the reader turns the same entry back into a
  // tag. Both therefore register entry 1, the writer before writing and the reader before the
  // object is created. Passing a null tag for reading acts out a body that cannot be found again.
  // The result is null if writing or creating fails.
  SnapshotXMLIO writer("Root", false, false), reader("Root", false, false);
  writer.AddTagEntry(written, 1, 0, false);
  if (!object->DoIO(writer)) return nullptr;
  std::string text;
  writer.GetXMLString(text);
  EXPECT_TRUE(reader.LoadNodeFromString(text.c_str(), element));
  reader.AddTagEntry(read, 1, 0, false);
  return T::CreateFromXML(object->GetInteraction(), reader);
}

TEST_F(SectionTest, ComesBackFromASnapshot) {
  constexpr auto kMode = TaggedEntity::CompareMode::kTypeOnly;
  const Tag body = block.GetTag();
  Section* section = CutAcross(cut);
  section->SetFacesToCutForInstance(cut, {top, side});
  section->GenerateSectionGeometry(cut);

  // The body of a face can be done without, when its part has only one.
  Section* copy = ReadBack(section, "Section", body, kNullTag);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Compare(section, kMode), 0);
  EXPECT_THAT(SourcesOf(copy, cut, EdgeAt(WireOf(section, cut), {5, 3, 4})), ElementsAre(top));
  // The copy refers to the same plane reference as the original, not to one of its own.
  EXPECT_THAT(section->GetSectionPlane()->GetUsers<Section>(), ElementsAre(section, copy));

  section->SetBodiesToCutForInstance(cut, {block});
  EXPECT_NE(copy->Compare(section, kMode), 0);
  EXPECT_EQ(ReadBack(section, "Section", body, body)->Compare(section, kMode), 0);
  // Chosen bodies, unlike chosen faces, cannot be restored without the body's tag, so no section
  // is created.
  EXPECT_FALSE(ReadBack(section, "Section", body, kNullTag));
  // Here the entry names the wire, so the chosen block has no entry at all.
  EXPECT_FALSE(ReadBack(section, "Section", WireOf(section, cut), body));

  auto* options = new SectionGenerateGeometryOptions(session, /*forAdding=*/true);
  options->SetFaces({side, top});
  options->SetPartBodies({block});
  auto* read = ReadBack(options, "SectionGenerateGeometryOptions", body, body);
  ASSERT_TRUE(read);
  // The flag given to the constructor decides the object type, and it has to survive the round
  // trip along with the order of the faces.
  EXPECT_EQ(read->GetObjectType(), ObjectTypeSectionAddGeometryOptions);
  EXPECT_THAT(read->GetFaces(), ElementsAre(side, top));
  EXPECT_EQ(read->Compare(options, kMode), 0);
}

}  // namespace
}  // namespace ZELMOUNIT017
