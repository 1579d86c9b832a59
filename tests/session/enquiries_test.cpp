// What a session answers about its bodies, references and faces.

#include "cache/offset_data_units.h"
#include "corvane/attribute.h"
#include "gyx/sheet_metal.h"
#include "model/datums/virtual_vertex.h"
#include "model/parts/part.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/structures/rectangular_pattern.h"
#include "options/geometric_find_options.h"
#include "model/relations/relation.h"
#include "support/engine/session_test.h"
#include "toolkit/feature_edits.h"
#include "toolkit/feature_parameters.h"
#include "toolkit/items.h"
#include "toolkit/offsets.h"
#include "toolkit/plates.h"
#include "update/mapping_data.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

using EnquiriesTest = SessionTest;

// Three bodies are shown to the session: the block is free, one sphere is put into a part and the
// other is deleted. The filter decides which of the last two are listed beside the block.
TEST_F(EnquiriesTest, SeenBodiesAreListedAsTheFilterSays) {
  const ZELMOBody inPart(MakeSphere(1));
  ZELMOBody deleted(MakeSphere(2));
  // The tag is read while the body is alive, because the test needs it later to name the dead
  // body.
  const Tag dead = deleted.GetTag();
  // The block is given through its face top, so a face is enough to make its whole body seen.
  session->ProcessInputTags({top, inPart.GetTag(), dead});
  Part::Create(session, {inPart});
  deleted.Delete(session->GetVersion());

  std::vector<ZELMOBody> seen;
  session->GetSeenBodies(seen);
  EXPECT_THAT(seen, ElementsAre(block));
  // The vector still holds the block from the call before, yet the block is expected once, so old
  // contents are not added to.
  session->GetSeenBodies(seen, {.includeDead = true, .includeBodiesOfParts = true});
  EXPECT_THAT(seen, ElementsAre(block, inPart, ZELMOBody(dead)));
  EXPECT_TRUE(session->IsRollingPartition(block.GetPartition()));
}

TEST_F(EnquiriesTest, PairsAreFoundAndWidenedByInstance) {
  Instance* first = Instance::Create(session, block);
  Instance* second = Instance::Create(session, block);
  // An instance of a different body, there to show that widening keeps to instances of the body
  // that owns the face.
  Instance::Create(session, ZELMOBody(MakeSphere(1)));
  Reference* bare = Ref(top);
  Reference* placed = Ref(top, first);

  // An exact pair is found first. No reference exists for top in the second instance, so the flag
  // decides: true falls back to the reference without an instance, false gives null.
  EXPECT_EQ(session->FindInReferenceMap({top, first}, true), placed);
  EXPECT_EQ(session->FindInReferenceMap({top, second}, true), bare);
  EXPECT_EQ(session->FindInReferenceMap({top, second}, false), nullptr);

  std::vector<RefDefPair> pairs;
  // A pair without an instance is widened by the instances of its body, and repeats are dropped.
  // Here {top} adds itself and {top, first}, since {top, second} is already listed; the second
  // {top} adds nothing. {side, first} names its instance and is taken as it is, so four pairs go
  // in and four different ones come out.
  session->CollectInstancedRefDefPairs({{top, second}, {top}, {top}, {side, first}}, pairs);
  EXPECT_THAT(pairs, ElementsAre(RefDefPair{top, second}, RefDefPair{top}, RefDefPair{top, first},
                                 RefDefPair{side, first}));
}

// A rigid relation ties faces in whichever instances it holds them; other relations tie nothing.
TEST_F(EnquiriesTest, ARigidRelationAcrossInstancesTiesItsFaces) {
  Instance* placed = Instance::Create(session, block);
  Instance* other = Instance::Create(session, block);
  // The two faces are held in different instances, while the question below is asked with the bare
  // face. The tie must therefore be found through the face, whatever the instance.
  const std::vector<Reference*> held = {Ref(top, placed), Ref(side, other)};
  ResultType made = ResultTypeOk;
  ASSERT_TRUE(Relation::Create(session, RelationTypeRigid, held, &made)) << made;
  // This parallel relation joins top and bottom without tying them: bottom must be missing from
  // the answer for top.
  ASSERT_TRUE(Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom)));
  std::vector<Tag> tied;
  session->FaceFindPatternAndRigidRelationFaces(top, tied);
  // The face asked about is part of its own group.
  EXPECT_THAT(tied, UnorderedElementsAre(top, side));
  tied.clear();
  // A face in no rigid relation gets an empty list, not a list of itself.
  session->FaceFindPatternAndRigidRelationFaces(bottom, tied);
  EXPECT_THAT(tied, IsEmpty());
}

TEST_F(EnquiriesTest, RelationsOfAnEntityAreCountedOverItsInstances) {
  Relation* fixed = Relation::CreateUnary(session, RelationTypeFixed, Ref(top));
  // Both sides are the same face in two different instances, so this one relation reaches top
  // twice.
  Relation* across = Relation::CreateBinary(session, RelationTypeParallel,
                                            Ref(top, Instance::Create(session, block)),
                                            Ref(top, Instance::Create(session, block)));
  // The plane at height 2 lies midway between bottom at 0 and top at 4, which is what makes the
  // symmetric relation hold.
  const Tag middle = utils.PlaneCreate({0, 0, 2}, Dir::ZAxis(), nullptr, block);
  ASSERT_TRUE(Relation::Create(session, RelationTypeSymmetric, Refs({top, bottom, middle})));

  std::vector<Relation*> relations;
  // The count is per use, not per relation: fixed once, across twice for its two instances, and
  // the symmetric relation once make 4.
  EXPECT_EQ(session->GetRelationsForEntity(top, &relations), 4);
  // The wildcard stands for the symmetric relation, whose pointer the test did not keep.
  EXPECT_THAT(relations, ElementsAre(fixed, across, across, testing::_));
  EXPECT_TRUE(session->EntityHasAppliedRelationOfType(top, RelationTypeFixed));
  EXPECT_FALSE(session->EntityHasAppliedRelationOfType(bottom, RelationTypeFixed));
  // In the symmetric relation the plane, given last, is the reference geometry; top is one of the
  // faces it relates and does not count as such.
  EXPECT_TRUE(session->IsEntityUsedAsRelationshipReferenceGeometry(middle));
  EXPECT_FALSE(session->IsEntityUsedAsRelationshipReferenceGeometry(top));

  const Tag loose = session->CreatePoint({}, result);
  // The point gets a reference but no relation, which is enough for it to be reported.
  Ref(loose);
  std::vector<Tag> unused, free;
  // The plane made with the block and the point made by the session land in different lists. The
  // plane is reported although a relation uses it.
  session->GetReferencedFreeEntities(unused, free);
  EXPECT_THAT(unused, ElementsAre(middle));
  EXPECT_THAT(free, ElementsAre(loose));
}

TEST_F(EnquiriesTest, ABodyIsMadeBareWithoutTouchingAnother) {
  const ZELMOBody other(MakeSphere(1));
  Reference* kept = Ref(BodyFaces(other.GetTag()).front());
  // The block is used in two ways, by a reference placed in an instance of a part and by the bare
  // one below. Both must go before the body counts as bare.
  Ref(top, Instance::Create(session, Part::Create(session, {block})));
  Ref(side);
  EXPECT_FALSE(session->IsBareBody(block));

  session->MakeBodyBare(block);
  EXPECT_TRUE(session->IsBareBody(block));
  // The reference on the sphere is the only one left, so the clearing stopped at the block.
  EXPECT_THAT(session->GetReferencesInMapOrder(), ElementsAre(kept));

  // By contrast, cleaning a body takes away what its references rely on while the session still
  // holds them. The check then reports a bad attribute for the kept reference.
  session->CleanBody(other);
  EXPECT_THAT(FaultsOf(session), testing::Contains(InvalidityTypeBadAttribute));
}

TEST_F(EnquiriesTest, ItemsToCheckAreTakenOnceAndABadTagFillsNothing) {
  const int version = session->GetVersion();
  MustSucceed(ToolkitBodyMakeOffset(version, block.GetTag(), {{{top}, {bottom}, 4}}, {}));
  const Tag plate = ToolkitFaceMakePlate(version, {top}, {bottom}, 1, {});
  // The side face joins the plate as a border, not as one of its two sides, which matters for the
  // last check of this test.
  ToolkitPlateAddBorderFaces(version, plate, {side});
  Relation* relation = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  const std::vector wanted = {CheckItemTypePlate, CheckItemTypeRelation};

  CheckItemSet items;
  // The plate comes first and is valid, but the reference's tag after it is not acceptable input.
  // The whole call is refused and the plate is not left behind in the set.
  EXPECT_EQ(session->FindItemsToCheck({plate, Ref(top)->GetTag()}, wanted, items, result), 0);
  EXPECT_EQ(result, ResultTypeBadInput);
  EXPECT_THAT(items.tags, IsEmpty());
  EXPECT_EQ(session->FindItemsToCheck({top}, wanted, items, result), 1);
  // The set still holds what the call for top found, and the plate lies on the block as well as
  // being named itself. Even so there is one plate and one relation, hence 2.
  EXPECT_EQ(session->FindItemsToCheck({block.GetTag(), plate}, wanted, items, result), 2);
  EXPECT_THAT(items.tags[CheckItemTypePlate], ElementsAre(plate));
  EXPECT_THAT(items.objects[CheckItemTypeRelation], ElementsAre(relation));

  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
  std::vector<Tag> faces = {top, side, front, bottom};
  // Top and bottom are the two sides of the plate and are taken out, the face asked about
  // included. The border face and the unrelated front stay, in their old order.
  session->RemoveFacesRigidWithPlate(top, faces);
  EXPECT_THAT(faces, ElementsAre(side, front));
}

TEST_F(EnquiriesTest, WithoutACacheTheToolkitTellsOfOffsets) {
  ASSERT_TRUE(block.MakeOffsetFaces(
      session->GetVersion(), {{{top}, {bottom}, 4, GYX_dominance_none_c, GYX_offset_opposed_c}},
      1e-6, 1e-6));
  ZELMOOffsetData wall;
  // The data is seen from the face asked about, so for top the second side holds bottom.
  ASSERT_TRUE(session->FaceGetOpposedOffsetData(top, wall));
  EXPECT_THAT(wall.GetSide2Faces(), ElementsAre(bottom));
  EXPECT_DOUBLE_EQ(std::abs(wall.GetThickness()), 4);
  EXPECT_TRUE(session->FaceIsInOffset(bottom));
  EXPECT_FALSE(session->FaceIsInOffset(side));
  // An edge is accepted as input and is simply in no offset.
  EXPECT_FALSE(session->FaceIsInOffset(BodyEdges(block.GetTag()).front()));
}

// Without a cache the toolkit answers, and a feature that the corner filter hides is none.
TEST_F(EnquiriesTest, WithoutACacheTheToolkitTellsOfFeatures) {
  FeatureMultipleBodyParameters& parameters = session->GetFeatureMultipleBodyParameters(block);
  // The feature is made of side and depends on top. The questions about a topology below therefore
  // ask for side, and those about dependents ask for top.
  const Tag complex = ToolkitTopolMakeFeat(
      parameters, {side}, {1}, 1, 1, {.unders = {top}, .under_labels = {1}, .type = GYX_feat_complex_c});
  ASSERT_NE(complex, kNullTag);
  EXPECT_EQ(session->TopolGetFeature(side), complex);
  EXPECT_EQ(session->TopolGetComplexFeature(side), complex);
  EXPECT_EQ(session->TopolGetRigidFeature(side), kNullTag);
  EXPECT_TRUE(session->TopolHasComplexFeature(side) && !session->TopolHasRigidFeature(side));

  // The null entry at the start makes two things visible: a search that finds nothing leaves the
  // list alone, and one that finds something appends to it.
  std::vector<Tag> features = {kNullTag};
  EXPECT_FALSE(session->EntityGetDependentRigidFeatures(top, features));
  // Bottom is no under of the feature, so nothing depends on it.
  EXPECT_FALSE(session->EntityGetDependentComplexFeatures(bottom, features));
  EXPECT_THAT(features, ElementsAre(kNullTag));
  EXPECT_TRUE(session->EntityGetDependentComplexFeatures(top, features));
  EXPECT_THAT(features, ElementsAre(kNullTag, complex));

  Tag corner = kNullTag, attribute = kNullTag;
  // Features must be allowed as owners of the attribute, or it could not be attached to this one.
  ASSERT_FALSE(ToolkitAttdefCreate(session->GetVersion(),
                                   {.name = "corner", .owner_classes = {GYX_CLASS_feat}}, corner));
  ASSERT_FALSE(ToolkitAttribCreateEmpty(session->GetVersion(), complex, corner, attribute));
  // From here on a feature carrying this attribute is hidden, although it still exists in the
  // model.
  ZELMO::StaticData::SetCornerCPFAttDefForFiltering(corner);
  EXPECT_FALSE(session->TopolHasFeature(side) || session->TopolHasComplexFeature(side));
  // Clearing the definition shows that the feature was hidden and not removed. It also keeps the
  // static setting from reaching later tests.
  ZELMO::StaticData::SetCornerCPFAttDefForFiltering(kNullTag);
  EXPECT_TRUE(session->TopolHasFeature(side));
}

// Not a face, or a face without offsets: nothing, and no failure either.
TEST_F(EnquiriesTest, WithoutOffsetsThereIsNothingToFindInThem) {
  std::vector<ZELMOOffsetData> offsets;
  EXPECT_FALSE(session->FaceGetOffsetData(BodyEdges(block.GetTag()).front(), offsets));
  EXPECT_FALSE(session->FaceGetOffsetData(top, offsets));
  EXPECT_THAT(offsets, IsEmpty());
  // Both lists and the result start with values that the call must overwrite: finding no chamfers
  // empties the lists and reports success.
  std::vector<Tag> first = {side}, second = {side};
  result = ResultTypeFailure;
  EXPECT_FALSE(session->FindChamfersInOffsets(top, &first, &second, &result));
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_THAT(first, IsEmpty());
  EXPECT_THAT(second, IsEmpty());
}

TEST_F(EnquiriesTest, ConnectedFacesAreReachedOnlyOverCandidates) {
  std::set<Tag> found;
  // Bottom is a candidate but shares no edge with top, and side, which would join them, is not
  // offered. The search ends at the starting face.
  Interaction::FindConnectedFaces(top, {top, bottom}, found);
  EXPECT_THAT(found, ElementsAre(top));
  // With side among the candidates the path runs from top over side to bottom. The set already
  // holds top from the first call, and this does not stop the search.
  Interaction::FindConnectedFaces(top, {top, side, bottom}, found);
  EXPECT_THAT(found, UnorderedElementsAre(top, side, bottom));
}

TEST_F(EnquiriesTest, AVirtualVertexIsFoundOnlyWhereAllItsReferencesMeetIt) {
  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
  // One vertex lies on the edge of top and side, the other on the edge of top and front. Top is
  // thus shared by both, while side and front each belong to one.
  VirtualVertex* onSide = VirtualVertex::Create(session, Refs({top, side}), {10, 3, 4}, result);
  VirtualVertex* onFront = VirtualVertex::Create(session, Refs({top, front}), {5, 0, 4}, result);
  ASSERT_TRUE(onSide && onFront);
  const Vec position = onSide->GetVirtualPointPosition();

  // Both vertices meet top, so the choice falls to the one that comes first in the ordering of
  // tagged entities, which makes the answer repeatable.
  EXPECT_EQ(session->FindExistingVirtualVertex({Ref(top)}, nullptr),
            std::min(onSide, onFront, TaggedEntityPtrLessThan()));
  // The references are given in the opposite order to the one the vertex was made with; the order
  // does not matter.
  EXPECT_EQ(session->FindExistingVirtualVertex({Ref(side), Ref(top)}, nullptr), onSide);
  // Each of these faces has a vertex, but no vertex has both.
  EXPECT_EQ(session->FindExistingVirtualVertex({Ref(side), Ref(front)}, nullptr), nullptr);
  EXPECT_EQ(session->FindExistingVirtualVertex({Ref(bottom)}, nullptr), nullptr);
  // A position settles the choice that the reference alone leaves open.
  EXPECT_EQ(session->FindExistingVirtualVertex({Ref(top)}, &position), onSide);
  // The references match, but an offset of 2e-8 is already too far for the position to count as
  // the same.
  const Vec beside = position + Vec(0, 2e-8, 0);
  EXPECT_EQ(session->FindExistingVirtualVertex({Ref(top), Ref(side)}, &beside), nullptr);
}

TEST_F(EnquiriesTest, FeatureParametersStayInPlaceAndFollowThePart) {
  FeatureMultipleBodyParameters& held = session->GetFeatureMultipleBodyParameters(top);
  EXPECT_FALSE(held.GetMultipleBodies());
  session->ClearAllFeatureMultipleBodyParameters();
  // Clearing resets the parameters but keeps the object, so a caller may hold on to the reference.
  // Asking by the body or by one of its faces gives the same object.
  EXPECT_EQ(&session->GetFeatureMultipleBodyParameters(block), &held);

  const ZELMOBody second(MakeSphere(1));
  Part::Create(session, {block, second});
  // Once the block belongs to a part, asking by its face gives parameters that cover all bodies of
  // the part, in the part's order.
  const FeatureMultipleBodyParameters& ofPart = session->GetFeatureMultipleBodyParameters(top);
  EXPECT_TRUE(ofPart.GetMultipleBodies());
  EXPECT_THAT(ofPart.GetBodies(), ElementsAre(block.GetTag(), second.GetTag()));
}

TEST_F(EnquiriesTest, EndingAnOperationMovesTheSessionOntoAlternates) {
  // A lambda can use a static variable without capturing it, so the two callbacks below can stay
  // free of captures.
  static std::map<Tag, Tag> alternates;
  const ZELMOBody taller(MakeBlock(10, 6, 9));
  const Tag newTop = FaceAt(taller.GetTag(), {5, 3, 9});
  // Top and side both lead to the same new face, so two references will end up on one entity.
  alternates = {{block.GetTag(), taller.GetTag()}, {top, newTop}, {side, newTop}};
  ZELMO::StaticData::Settings().getAlternateBody = [](int body, int& alternate) {
    // Looking up a body that is not listed inserts a zero entry, so a body without an alternate
    // answers with tag zero.
    alternate = alternates[body];
  };
  ZELMO::StaticData::Settings().getAlternateEntities = [](int entity, int, ZELMO::Array<int>& out) {
    if (alternates[entity] != kNullTag) out.Add(alternates[entity]);
  };
  Instance* instance = Instance::Create(session, block);
  // Made before the reference to side, this one must survive when both land on the same face.
  Reference* oldest = Ref(top);
  Ref(side);
  session->BodyProcessInput(block);
  // The mark is set before the operation ends, so the whole move can be undone in one roll.
  const Tag mark = session->CreateMark();

  session->OperationEnd();
  EXPECT_THAT(instance->GetZELMOPart().GetParentBodies(), ElementsAre(taller));
  // The two references have become duplicates on the new face, and the later one has been dropped.
  EXPECT_THAT(session->GetReferencesInMapOrder(), ElementsAre(oldest));
  EXPECT_EQ(oldest->GetEntityTag(), newTop);
  EXPECT_FALSE(session->IsSeenBody(block));
  EXPECT_THAT(FaultsOf(session), IsEmpty());

  session->RollToMark(mark);
  EXPECT_EQ(oldest->GetEntityTag(), top);
  EXPECT_TRUE(session->IsSeenBody(block));
  EXPECT_THAT(FaultsOf(session), IsEmpty());
}

TEST_F(EnquiriesTest, AFeatureMappingIsOneToOneUnlessALiveEntityMapsFromOrToNothing) {
  ZELMOBody gone(MakeBlock(1, 1, 1));
  // The face's tag is taken before the body is deleted, to serve as an entity that is no longer
  // alive.
  const Tag dead = FaceAt(gone.GetTag(), {0.5, 0.5, 1});
  gone.Delete(Version_17_03);
  struct Case {
    const char* name;
    std::vector<std::pair<Tag, Tag>> entries;
    bool isOneToOne;
  };
  // A null on either side breaks the mapping if its partner is a live face. With a dead partner
  // nothing is lost or gained, so the mapping still counts as one to one.
  const Case cases[] = {
      {"empty", {}, true},
      {"face to face", {{top, side}}, true},
      {"nothing to a face", {{kNullTag, top}}, false},
      {"a face to nothing", {{top, side}, {side, kNullTag}}, false},
      {"nothing to a dead face", {{kNullTag, dead}}, true},
      {"a dead face to nothing", {{dead, kNullTag}}, true},
  };
  for (const Case& each : cases) {
    auto* mapping = new MappingData(session);
    // Validation is off because the table puts null and dead tags into the mapping on purpose.
    for (const auto& [from, to] : each.entries) mapping->AddEntry(from, to, /*validate=*/false);
    EXPECT_EQ(session->IsFeatureProcedureMappingOneToOne(mapping->GetTag()), each.isOneToOne)
        << each.name;
    mapping->Destroy();
  }
  EXPECT_TRUE(session->IsFeatureProcedureMappingOneToOne(kNullTag)) << "no mapping maps nothing";
}

TEST_F(EnquiriesTest, FacesOfGridOccurrencesThatFindingPassesOverAreListed) {
  const Tag far = FaceAt(block.GetTag(), {0, 3, 2});
  // A row of three by one, with top as its first occurrence. The next two lines make bottom the
  // middle and side the last, so every position can be told by its face.
  auto* row = RectangularPattern::Create(session, {Ref(top)}, 3, 1, 10, 5, Ref(side), Ref(far));
  ASSERT_TRUE(row->SetOccurrence({Ref(bottom)}, 1, 0));
  ASSERT_TRUE(row->SetOccurrence({Ref(side)}, 2, 0));
  GeometricFindOptions& options = *session->GetGeometricFindOptions();
  const auto listed = [&] {
    // The list starts with a face that is never expected back, which shows that the call replaces
    // what it is given.
    std::vector<Reference*> references{Ref(far)};
    session->GetRectangularPatternFacesOutsideFindOccurrences(references);
    std::vector<Tag> faces;
    for (const Reference* reference : references) faces.push_back(reference->GetEntityTag());
    return faces;
  };

  EXPECT_THAT(listed(), IsEmpty()) << "every occurrence is searched";
  // In a row of three the two ends, top and side, are the corners and are searched. The middle is
  // passed over and so listed.
  options.SetFindRectangularPatternOccurrencesType(FindRectangularPatternOccurrencesTypeCorners);
  EXPECT_THAT(listed(), ElementsAre(bottom)) << "the middle of a row is no corner";
  options.SetFindRectangularPatternOccurrencesType(FindRectangularPatternOccurrencesTypeNone);
  // With no occurrences searched, the pattern's first one is listed as well.
  EXPECT_THAT(listed(), ElementsAre(top, bottom, side));
}

}  // namespace
}  // namespace ZELMOUNIT017
