/*
 * Checks how a cache decides whether an entity's radius is free, driven or fixed. The fixture is
 * itself the owner that the cache questions: its fields answer for relations, mirror partners and
 * drags, and the other callbacks find nothing, while features, offsets, patterns and classes are
 * made for real in the session. A test sets the fields and then asks, mostly through a helper that
 * builds a new cache each time, because a cache keeps its answers after the model has changed.
 */
#include "configure/framework/implied_radius.h"

#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "model/structures/rectangular_pattern.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "toolkit/feature_edits.h"
#include "toolkit/offsets.h"

namespace ZELMOUNIT017 {
namespace {

using Tags = std::vector<Tag>;

// The test is the cache's owner: it holds the relations and mirrors, and the session the rest.
class ImpliedRadius : public SessionTest, ImpliedRadiusOwner {
 protected:
  // Driven means constrained but not to a fixed value: an equal-radius relation gives kDriven, a
  // radius relation kFixed.
  enum Hold { kFree, kDriven, kFixed };

  // As a new configure run sees it.
  Hold Ask(Tag entity, bool* minor = nullptr) {
    EntitiesWithImpliedRadius cache;
    cache.SetOwner(this);
    bool fixed = false;
    return !cache.IsRadiusConstrained(entity, &fixed, minor) ? kFree : fixed ? kFixed : kDriven;
  }

  // The owner base is inherited privately, so the classes that TEST_F derives cannot convert
  // themselves to it; the conversion has to be made in a member of this class.
  void Own(EntitiesWithImpliedRadius& cache) { cache.SetOwner(this); }

  // Finds the hole's wall by a point on it: for column 1, x is 1.5 cells to the axis plus one
  // radius. The plate has one row of three holes, so columns run from 0 to 2.
  Tag Hole(int column) const {
    return FaceAt(plate_, {(column + 0.5) * kPlateCell + kPlateHoleRadius, 5, 1});
  }

  const Tag plate_ = MakePlateWithHoles(3, 1);
  std::set<std::pair<Tag, RelationType>> relations_;
  // Each entry works one way, so a test enters both directions for a tie that is to be found from
  // either end.
  std::map<Tag, Tag> mirrorImages_;
  Tag dragged_ = kNullTag;

 private:
  Interaction* GetInteraction() const override { return session; }
  void GetStructurePartnerTags(Tag entity, Tags& partners) override {
    // The check comes first because operator[] would insert a null tag for an unknown entity and
    // report it as a partner.
    if (mirrorImages_.contains(entity)) partners.push_back(mirrorImages_[entity]);
  }
  bool HasRelationOfType(Tag entity, RelationType type, const RelationSubtype*) override {
    return relations_.contains({entity, type});
  }
  bool HasRelationOfTypeToDrag(Tag entity, RelationType) override { return entity == dragged_; }

  void FindBeforeGatheringRadiusTies(Tag) override {}
  void GetSymmetricAndOffsetPartners(Tag, Tags&) override {}
  bool GetCoincidentControlFaces(Tag, Tags&) override { return false; }
  bool GetOffsetsFaces(Tag, Tags&) override { return false; }
  bool HasSectionCircleCoincidentWithCircle(Tag) override { return false; }
  bool IsKnownToKeepRadius(Tag) override { return false; }
  bool IsUnderBlendRadiusChangeControl(Tag) override { return false; }
  bool IsSeedOrEffectivelyScaledRefDefPair(const RefDefPair&) override { return false; }
  bool IsDependentOffsetOfReplacedEntity(Tag) override { return false; }
  bool IsReblendWithoutRadiusConstraint(Tag) override { return false; }
  bool HasAlgorithmRadiusConstraint(Tag) override { return false; }
  bool IsEntityInRigidGroup(Tag) override { return false; }
  bool IsSeedOfOffsetFacesDrag(Tag) override { return false; }
  bool IsEntityTiedByEvaluateRelations(Tag) override { return false; }
};

TEST_F(ImpliedRadius, DependsOnTheRelationAndTheKindOfFace) {
  // For a torus it is the minor radius that is judged: a radius relation leaves it free, while a
  // minor-radius relation fixes it.
  const Tag cylinder = Hole(0), torus = BodyFaces(MakeTorus(5, 1)).front();
  const std::tuple<Tag, RelationType, Hold> cases[] = {
      {cylinder, RelationTypeRadius, kFixed}, {cylinder, RelationTypeEqualRadius, kDriven},
      {cylinder, RelationTypeRigid, kFixed},  {cylinder, RelationTypeTangent, kFree},
      {torus, RelationTypeRadius, kFree},     {torus, RelationTypeMinorRadius, kFixed}};
  for (const auto& [face, type, expected] : cases) {
    relations_ = {{face, type}};
    EXPECT_EQ(Ask(face), expected) << type;
  }
  // The relation that gave kFixed above gives only kDriven once it is the one being dragged, since
  // its value then changes.
  relations_ = {{cylinder, RelationTypeRadius}};
  dragged_ = cylinder;
  EXPECT_EQ(Ask(cylinder), kDriven);
}

TEST_F(ImpliedRadius, IsHeldThroughAChainOfDifferentTies) {
  // The chain runs from the hole by mirror to the bore, by offset to the outside, and there to a
  // rigid feature. Until the offset exists the chain is broken in the middle, so the first answer
  // is kFree.
  const Tag outside = FaceAt(MakeCylinder(3, 5), {3, 0, 1});
  const Tag tube = DrillHole(GetOwningBodyTag(outside), {0, 0, 5}, kPlateHoleRadius, 5);
  const Tag bore = FaceAt(tube, {kPlateHoleRadius, 0, 1});
  mirrorImages_ = {{Hole(0), bore}, {bore, Hole(0)}};
  FeatureMultipleBodyParameters parameters = SingleBodyParameters(Version_17_03, tube);
  ASSERT_TRUE(ToolkitTopolMakeFeat(parameters, {outside}, {1}, 1, 1, {.type = GYX_feat_rigid_c}));
  EXPECT_EQ(Ask(Hole(0)), kFree);

  MustSucceed(ToolkitBodyMakeOffset(Version_17_03, tube, {{{outside}, {bore}, 1}}, {}));
  EXPECT_EQ(Ask(Hole(0)), kFixed);
  EXPECT_EQ(Ask(Hole(1)), kFree);
}

// The answer for one is kept for every entity gathered with it, for as long as the cache lives.
TEST_F(ImpliedRadius, IsDecidedOnceForAllThatAreTied) {
  mirrorImages_ = {{Hole(0), Hole(1)}, {Hole(1), Hole(0)}};
  relations_ = {{Hole(0), RelationTypeRadius}};
  EntitiesWithImpliedRadius cache;
  Own(cache);
  bool fixed = false;
  // Hole 1 has no relation of its own; the answer reaches it through the mirror from hole 0.
  EXPECT_TRUE(cache.IsRadiusConstrained(Hole(1), &fixed));
  EXPECT_TRUE(fixed);
  relations_.clear();
  for (const int hole : {0, 1}) {
    // Both flags start opposite to what is expected, so an answer from the cache must write them
    // too, not just return true.
    bool minor = true;
    fixed = false;
    EXPECT_TRUE(cache.IsRadiusConstrained(Hole(hole), &fixed, &minor)) << hole;
    EXPECT_TRUE(fixed);
    EXPECT_FALSE(minor);
  }
  EXPECT_EQ(Ask(Hole(1)), kFree) << "a new cache asks again";
}

// The members of a pattern, and those of an identical class, keep one radius between them.
TEST_F(ImpliedRadius, IsHeldAcrossAPatternAndAClass) {
  std::vector<Reference*> holes;
  for (const int column : {0, 1, 2}) holes.push_back(Ref(Hole(column)));
  relations_ = {{Hole(0), RelationTypeRadius}, {Hole(1), RelationTypeEqualRadius}};
  EXPECT_EQ(Ask(Hole(2)), kFree);

  // The class ties hole 2 to hole 1 only, whose equal-radius relation makes it driven.
  ASSERT_NE(EquivalenceClass::Create(session, {holes[1], holes[2]}, result), nullptr);
  EXPECT_EQ(Ask(Hole(2)), kDriven);

  auto* row = RectangularPattern::Create(session, {holes[0]}, 3, 1, kPlateCell, kPlateCell,
                                         Ref(session->CreateLine({}, Dir::XAxis(), result)),
                                         Ref(session->CreateLine({}, Dir::YAxis(), result)));
  ASSERT_NE(row, nullptr);
  // Create places only the first occurrence; the others have to be set. The pattern then ties hole
  // 2 to hole 0 as well, and the fixed radius there outranks the driven one from the class.
  ASSERT_TRUE(row->SetOccurrence({holes[1]}, 1, 0));
  ASSERT_TRUE(row->SetOccurrence({holes[2]}, 2, 0));
  EXPECT_EQ(Ask(Hole(2)), kFixed);
}

TEST_F(ImpliedRadius, OfAnEllipseReportsItsMinorRadiusApart) {
  const Tag ellipse = SLBUtils().EllipseCreate({}, Dir::ZAxis(), Dir::XAxis(), 3, 2);
  // The result speaks for the major radius alone: with only a minor-radius relation it is kFree
  // although minor is true.
  const std::tuple<std::set<std::pair<Tag, RelationType>>, Hold, bool> cases[] = {
      {{{ellipse, RelationTypeMinorRadius}}, kFree, true},
      {{{ellipse, RelationTypeEqualRadius}}, kDriven, false},
      {{{ellipse, RelationTypeRadius}, {ellipse, RelationTypeMinorRadius}}, kFixed, true}};
  for (const auto& [relations, expected, minorHeld] : cases) {
    relations_ = relations;
    bool minor = !minorHeld;
    EXPECT_EQ(Ask(ellipse, &minor), expected);
    EXPECT_EQ(minor, minorHeld);
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
