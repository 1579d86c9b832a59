// What relations stand for beyond their type: ties between classes, mirror frames, tangency along
// an edge, mid-points, and the values that an offset hands to the toolkit.

#include "gyx/types.h"
#include "model/classes_test.h"
#include "model/relations/relation.h"

namespace ZELMOUNIT017 {
namespace {

class RelationShapesTest : public ClassesTest {
 protected:
  // Unchecked, so that each query meets exactly the references that it is about.
  Relation* Bare(RelationType type, ReferenceBase* first, ReferenceBase* second,
                 ReferenceBase* third = nullptr) {
    Relation* relation = Relation::TestCreateInvalid(Relation::Damage::kNone, session, type, 0,
                                                     first, second, third);
    relation->NotifyAdded();
    return relation;
  }
  Reference* FreeLine(const Vec& point, const Dir& direction) {
    return Ref(utils.LineCreate(point, direction));
  }
};

TEST_F(RelationShapesTest, ASymmetryIsBetweenClassesWhateverItsPlaneIs) {
  EquivalenceClass* left = Identical({leftTop});
  EquivalenceClass* right = Identical({rightTop});
  // Each class is named by its head reference. The third reference is the plane, and it adds no
  // entry to the classes reported.
  Relation* symmetry = Bare(RelationTypeSymmetric, left->GetOrMakeHeadReference(),
                            right->GetOrMakeHeadReference(), Ref(end));
  std::vector<EquivalenceClass*> classes;
  EXPECT_TRUE(symmetry->IsBetweenEquivalenceClasses(&classes));
  EXPECT_THAT(classes, ElementsAre(left, right));
  EXPECT_FALSE(symmetry->IsConnectedToEmptyEquivalenceClass());

  Relation* parallel = Bare(RelationTypeParallel, left->GetOrMakeHeadReference(), Ref(end));
  EXPECT_FALSE(parallel->IsBetweenEquivalenceClasses(&classes));
  // The list is written anew and keeps one place for each side, with null for the face that stands
  // in no class.
  EXPECT_THAT(classes, ElementsAre(left, nullptr));

  // The right class had this one member, so losing its reference leaves it empty. The left class
  // still has its own, which is why the parallel relation is unaffected.
  Ref(rightTop)->Destroy();
  EXPECT_TRUE(symmetry->IsConnectedToEmptyEquivalenceClass());
  EXPECT_FALSE(parallel->IsConnectedToEmptyEquivalenceClass());
}

// Two frames of perpendicular lines, joined by symmetries of their lines about the plane x = 30.
TEST_F(RelationShapesTest, AMirrorFrameNeedsASymmetryOnEachOfItsLinesAndTakesThemWithIt) {
  // The lines at x = 20 and x = 40 each lie 10 from the plane, so either frame is the other's
  // mirror image.
  Reference* plane = Ref(utils.PlaneCreate({30, 0, 0}, Dir::XAxis()));
  Reference* a1 = FreeLine({20, 20, 20}, Dir::YAxis());
  Reference* a2 = FreeLine({20, 20, 20}, Dir::ZAxis());
  Reference* b1 = FreeLine({40, 20, 20}, Dir::YAxis());
  Reference* b2 = FreeLine({40, 20, 20}, Dir::ZAxis());
  Relation* left = Bare(RelationTypeRigid, a1, a2, Ref(leftTop));
  Relation* right = Bare(RelationTypeRigid, b1, b2, Ref(rightTop));
  Relation* across = Bare(RelationTypeSymmetric, a1, b1, plane);
  // One pair of lines is joined so far; a2 and b2 have no symmetry yet, so neither the frame nor
  // the symmetry counts as part of a mirror.
  EXPECT_FALSE(left->IsRigidRelationForGeometricMirror());
  EXPECT_FALSE(across->IsSymmetricRelationBetweenRigidRelations());

  Relation* up = Bare(RelationTypeSymmetric, a2, b2, plane);
  std::vector<Relation*> found;
  EXPECT_TRUE(left->IsRigidRelationForGeometricMirror(&found));
  // The symmetries come in the order of the frame's lines, a1 and then a2, and the frames below in
  // the order of the symmetry's references, a1 and then b1.
  EXPECT_THAT(found, ElementsAre(across, up));
  EXPECT_TRUE(across->IsSymmetricRelationBetweenRigidRelations(&found));
  EXPECT_THAT(found, ElementsAre(left, right));
  Relation* frame = nullptr;
  int index = -1;
  EXPECT_TRUE(b2->IsRigidMirrorLineReference(&frame, &index));
  EXPECT_EQ(frame, right);
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(Bare(RelationTypeRigid, a1, FreeLine({}, Dir::YAxis()), Ref(floor))
                   ->IsRigidRelationForGeometricMirror());

  // Destroying the frame also destroys a1 and its line, so the tag has to be read while a1 is
  // still there. The symmetry outlives it with only b1 and the plane left.
  const Tag line = a1->GetEntityTag();
  left->Destroy();
  EXPECT_FALSE(utils.IsEntity(line));
  EXPECT_FALSE(session->FindInReferenceMap(line));
  EXPECT_THAT(across->GetReferences(), ElementsAre(b1, plane));
}

TEST_F(RelationShapesTest, TangencyAlongAnEdgeNeedsFacesThatMeet) {
  const Tag wall = FaceAt(slotted.GetTag(), {26, 20, 17});
  std::vector<Reference*> first, second;
  EXPECT_TRUE(Bare(RelationTypeTangent, Ref(floor), Ref(wall))
                  ->IsTangentAtEdgeRelation(&first, &second, true));
  EXPECT_THAT(first, ElementsAre(Ref(floor)));
  EXPECT_THAT(second, ElementsAre(Ref(wall)));

  const Tag elsewhere = BodyFaces(MakeBlock(1, 1, 1)).front();
  EXPECT_FALSE(Bare(RelationTypeTangent, Ref(floor), Ref(elsewhere))
                   ->IsTangentAtEdgeRelation(&first, &second, true));
  // The floor and the underside belong to one body but share no edge. The first list was filled by
  // the successful call, and a refusal must leave nothing in it.
  EXPECT_FALSE(Bare(RelationTypeTangent, Ref(floor), Ref(underside))
                   ->IsTangentAtEdgeRelation(&first, &second, true));
  EXPECT_THAT(first, IsEmpty());

  int count = -1;
  std::vector<RefDefPair> pairs, others;
  EXPECT_FALSE(Bare(RelationTypeDistance, Ref(floor), Ref(underside))
                   ->GetPairsThatSatisfyRelation(count, pairs, others));
  EXPECT_EQ(count, 0);
}

// The front edge of the block's underside, halved by a free point.
TEST_F(RelationShapesTest, AMidPointIsFoundFromItsEdgeAndFromItsPoint) {
  const Tag edge = EdgeAt(slotted.GetTag(), {30, 0, 0});
  const Tag middle = utils.PointCreate({30, 0, 0});
  Bare(RelationTypeCoincident, Ref(middle), Ref(edge));
  // Halving takes two relations together: the point is coincident with the edge, and it is the
  // mid-point of that edge's own end vertices, (0 + 60) / 2 = 30.
  Relation* halving = Bare(RelationTypeMidPoint, Ref(VertexAt(slotted.GetTag(), {0, 0, 0})),
                           Ref(VertexAt(slotted.GetTag(), {60, 0, 0})), Ref(middle));
  // Off the edge, and between the ends of another edge: neither halves this edge.
  const Tag off = utils.PointCreate({30, -1, 0});
  Bare(RelationTypeCoincident, Ref(off), Ref(edge));
  Bare(RelationTypeMidPoint, Ref(VertexAt(slotted.GetTag(), {0, 0, 0})),
       Ref(VertexAt(slotted.GetTag(), {60, 0, 0})), Ref(off));
  Bare(RelationTypeMidPoint, Ref(VertexAt(slotted.GetTag(), {0, 0, 0})),
       Ref(VertexAt(slotted.GetTag(), {0, 40, 0})), Ref(middle));

  std::vector<Relation*> relations;
  EXPECT_EQ(Relation::FindMidPointRelationsOnEdge(session, edge, relations), 1);
  EXPECT_THAT(relations, ElementsAre(halving));
  std::vector<Tag> edges;
  EXPECT_EQ(Relation::FindEdgesWithMidPoint(session, middle, edges), 1);
  EXPECT_THAT(edges, ElementsAre(edge));
  // This point lies 1 off the edge, which kept its relation out of the search from the edge. The
  // search from the point goes by the two relations and still finds the edge.
  EXPECT_EQ(Relation::FindEdgesWithMidPoint(session, off, edges), 1);
  EXPECT_THAT(edges, ElementsAre(edge));
}

// The top and the underside are the two sides of a wall 20 thick, their normals pointing apart.
TEST_F(RelationShapesTest, AnOffsetMeasuresOnlyWhereItsAlignmentIsNotFixed) {
  Relation* wall = Bare(RelationTypeOffset, Ref(leftTop), Ref(underside));
  // The wall is 20 thick, so a stored 7 tells the stored value from a measured one.
  wall->SetValue(7);
  GYX_offset_type type{};
  double first = 0, second = 0;
  wall->SetAlignment(AlignmentTypeAligned);
  EXPECT_TRUE(wall->GetOrCalculateGYXAlignmentAndOffsetValues(type, first, second));
  EXPECT_EQ(type, GYX_offset_aligned_c);
  EXPECT_EQ(first, 7);
  EXPECT_EQ(second, -7);

  // Now the type comes from the geometry, opposed because the normals point apart. The size is
  // still the stored 7 and not 20, but its sign is turned, and an opposed offset carries the same
  // value on both sides.
  wall->SetAlignment(AlignmentTypeCurrent);
  wall->SetValue(-7);
  EXPECT_TRUE(wall->GetOrCalculateGYXAlignmentAndOffsetValues(type, first, second));
  EXPECT_EQ(type, GYX_offset_opposed_c);
  EXPECT_EQ(first, 7);
  EXPECT_EQ(second, 7);

  Relation* notOffset = Bare(RelationTypeDistance, Ref(leftTop), Ref(underside));
  EXPECT_FALSE(notOffset->GetOrCalculateGYXAlignmentAndOffsetValues(type, first, second));
}

}  // namespace
}  // namespace ZELMOUNIT017
