// Finding relationships between the faces of real bodies.

#include <gmock/gmock.h>

#include "platform/pexol/client.h"
#include "support/shaping.h"

namespace PEXOL160000::test {
namespace {

using Switch = PEXOL_ZOB_option_relation_type;
using Type = PEXOL_ZOB_option_geom_type;
using Found = PEXOL_ZOB_relation_type;
using Names = std::vector<PEXOL_ZOB_pointer_s>;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// The relation, and the tags of its three ends.
using Find = std::tuple<Found, int, int, int>;

class Finder : public KernelTest, public testing::WithParamInterface<bool> {
 protected:
  Finder() {
    PEXOL_ZOB_frustum_functions table;
    table.entity_transform = [](const PEXOL_ZOB_pointer_s* entity, double matrix[4][4]) {
      ToMatrix(static_cast<Placement*>(entity->pointer)->frame, matrix);
    };
    table.relationship_found = [](const PEXOL_ZOB_dnode_data_s* data) {
      const auto& ends = data->ends;
      static_cast<Placement*>(ends[1].entity_pointer)
          ->finds.emplace_back(data->relation_type, ends[0].entity_tag, ends[1].entity_tag,
                               ends[2].entity_tag);
    };
    client_.relationships.register_frustum_functions(&table);
  }

  // A find is recorded with the placement of its second end.
  struct Placement {
    Frame frame;
    std::vector<Find> finds;
  };

  void Turn(Switch relation, Type a, Type b, bool on = true) {
    ASSERT_EQ(client_.relationships.set_fr_option(relation, a, b, on), 1);
  }

  void TurnForFaces(Switch relation, bool on) {
    const auto isFace = [](Type t) { return t != Type::kLinearEdge && t != Type::kCircularEdge; };
    for (int a = 0; a < static_cast<int>(Type::kMax); ++a) {
      for (int b = 0; b <= a; ++b) {
        if (isFace(Type(a)) && isFace(Type(b))) Turn(relation, Type(a), Type(b), on);
      }
    }
  }

  std::vector<Find> FindFrom(const Names& first, const Names& second, const Names& third = {}) {
    EXPECT_EQ(client_.relationships.find_relationships(
                  1e-8, 1e-11, &options, first.data(), first.size(), second.data(), second.size(),
                  third.data(), third.size(), nullptr, nullptr, nullptr),
              PEXOL_ZOB_result::kOk);
    return std::exchange(here.finds, {});
  }

  PEXOL_ZOB_pointer_s Name(SLB_tag tag) { return {tag, &here}; }

  Placement here{GetParam() ? SkewWorld() : Frame()};
  PEXOL_ZOB_fr_option_s options;

 private:
  Client client_;
};

INSTANTIATE_TEST_SUITE_P(World, Finder, testing::Bool());

TEST_P(Finder, FindsTheTopsAndTheFilletOfASlottedBlock) {
  const SLB_tag body = MakeProfiledBar(
      {{0, 0}, {10, 0}, {10, 3, kPi / 2}, {9, 4}, {6, 4}, {6, 2}, {4, 2}, {4, 4}, {0, 4}}, 6);
  const SLB_tag left = FaceAt(body, {2, 3, 4}), right = FaceAt(body, {7, 3, 4});
  const SLB_tag end = FaceAt(body, {10, 3, 1}), fillet = FaceAt(body, {9.6, 3, 3.8});
  const Names whole{Name(body)};
  EXPECT_THAT(FindFrom(whole, whole), IsEmpty());

  Turn(Switch::kCoplanar, Type::kPlane, Type::kPlane);
  Turn(Switch::kTangentAtEdge, Type::kPlane, Type::kCylinderPartial);
  EXPECT_EQ(FindFrom(whole, whole).size(), 3u);
  EXPECT_THAT(FindFrom({Name(left), Name(fillet)}, whole),
              UnorderedElementsAre(Find(Found::kCoplanar, left, right, 0),
                                   Find(Found::kTangent, fillet, right, 0),
                                   Find(Found::kTangent, fillet, end, 0)));
  EXPECT_THAT(FindFrom({Name(left), Name(fillet)}, whole, {Name(right), Name(end)}), IsEmpty());

  // Plain tangency needs no edge.
  Turn(Switch::kCoplanar, Type::kPlane, Type::kPlane, false);
  EXPECT_THAT(FindFrom({Name(left)}, whole), IsEmpty());
  Turn(Switch::kTangent, Type::kCylinderPartial, Type::kPlane);
  EXPECT_THAT(FindFrom({Name(left)}, whole), ElementsAre(Find(Found::kTangent, left, fillet, 0)));
  options.within_first_list = 1;
  EXPECT_THAT(FindFrom({Name(fillet), Name(end)}, whole),
              ElementsAre(Find(Found::kTangent, fillet, end, 0)));
}

// Planes through one plane of points are coplanar whichever way each faces: here the top of a foot
// and the underside of an overhang, both in the plane z = 2.
TEST_P(Finder, FindsPlanesCoplanarWhicheverWayTheyFace) {
  const SLB_tag body = MakeProfiledBar(
      {{0, 0}, {10, 0}, {10, 2}, {6, 2}, {6, 6}, {-4, 6}, {-4, 2}, {0, 2}}, 6);
  const SLB_tag foot = FaceAt(body, {8, 3, 2}), overhang = FaceAt(body, {-2, 3, 2});
  Turn(Switch::kCoplanar, Type::kPlane, Type::kPlane);
  EXPECT_THAT(FindFrom({Name(foot)}, {Name(body)}),
              ElementsAre(Find(Found::kCoplanar, foot, overhang, 0)));
}

TEST_P(Finder, FindsEachRelationBetweenHoles) {
  const SLB_tag body = MakeBlockWith(
      20, 20, 4,
      {RoundInset(4, 4, 1), RoundInset(16, 4, 1, 2), RoundInset(4, 15, 2), RoundInset(11, 9, 1.5)});
  const SLB_tag seed = FaceAt(body, {5, 4, 3}), blind = FaceAt(body, {17, 4, 3}),
                big = FaceAt(body, {6, 15, 3});
  const SLB_tag pin = FaceAt(MakeCylinder(0.5, 1, {4, 4, 8}), {4.5, 4, 8.5});
  const SLB_tag rod = FaceAt(MakeCylinder(1, 1, {30, 0, 0}, {1, 0, 0}), {30.5, 1, 0});
  PEXOL_ZOB_pointer_s mirror = Name(FaceAt(MakeBlock(1, 1, 1, {10, 50, 0}), {10, 50.5, 0.5}));
  PEXOL_ZOB_pointer_s front = Name(FaceAt(body, {10, 0, 2}));
  options = {&mirror, 1, &front, 1};

  const auto partners = [&](Switch relation, int third = 0) {
    Turn(relation, Type::kCylinderFull, Type::kCylinderFull);
    std::vector<int> tags;
    for (const auto& [type, a, b, c] : FindFrom({Name(seed)}, {Name(body), Name(pin), Name(rod)})) {
      EXPECT_EQ(std::pair(a, c), std::pair(seed, third));
      tags.push_back(b);
    }
    Turn(relation, Type::kCylinderFull, Type::kCylinderFull, false);
    return tags;
  };
  EXPECT_THAT(partners(Switch::kConcentric), ElementsAre(pin));
  EXPECT_EQ(partners(Switch::kParallel).size(), 4u);
  EXPECT_THAT(partners(Switch::kPerpendicular), ElementsAre(rod));
  EXPECT_THAT(partners(Switch::kCoplaxis, front.tag), ElementsAre(big));
  EXPECT_THAT(partners(Switch::kSimilar), ElementsAre(blind, rod));
  EXPECT_THAT(partners(Switch::kSymmetric, mirror.tag), ElementsAre(blind));

  options.similar_match_axes = options.symmetry_match_exact = 1;
  EXPECT_THAT(partners(Switch::kSimilar), ElementsAre(blind));
  EXPECT_THAT(partners(Switch::kSymmetric, mirror.tag), IsEmpty());
  Turn(Switch::kSymmetric, Type::kPlane, Type::kPlane);
  EXPECT_EQ(FindFrom({Name(FaceAt(body, {0, 10, 2}))}, {Name(body)}).size(), 1u);
}

TEST_P(Finder, FindsRelationsOfConesSpheresAndTori) {
  const SLB_tag cone = FaceAt(MakeCone(2, 1, 2), {1.5, 0, 1});
  const SLB_tag likeCone = FaceAt(MakeCone(4, 3, 2, {20, 0, 0}), {23.5, 0, 1});
  const SLB_tag ball = FaceAt(MakeSphere(1, {0, 0, 9}), {1, 0, 9});
  const SLB_tag ring = FaceAt(MakeTorus(2, 1, {0, 0, 9}), {3, 0, 9});
  const SLB_tag shelf = FaceAt(MakeBlock(1, 1, 1, {30, 0, 8}), {30.5, 0.5, 9});
  const Names all{Name(cone), Name(likeCone), Name(ball), Name(ring), Name(shelf)};

  const auto partners = [&](SLB_tag seed, Switch relation) {
    TurnForFaces(relation, true);
    std::vector<int> tags;
    for (const Find& find : FindFrom({Name(seed)}, all)) tags.push_back(std::get<2>(find));
    TurnForFaces(relation, false);
    return tags;
  };
  EXPECT_THAT(partners(cone, Switch::kConcentric), UnorderedElementsAre(ball, ring));
  EXPECT_THAT(partners(ball, Switch::kConcentric), UnorderedElementsAre(cone, ring));
  EXPECT_THAT(partners(cone, Switch::kSimilar), ElementsAre(likeCone));
  EXPECT_THAT(partners(ball, Switch::kSimilar), ElementsAre(ring));
  EXPECT_THAT(partners(ball, Switch::kTangent), ElementsAre(ring));
  EXPECT_THAT(partners(shelf, Switch::kCoplanar), ElementsAre(ring));
}

TEST_P(Finder, FindsRelationsOfEdges) {
  const SLB_tag body = MakeBlockWith(20, 10, 4, {SlotInset(5, 12, 5, 2), RoundInset(17, 5, 1)});
  const SLB_tag side = EdgeAt(body, {8, 3, 4}), rim = EdgeAt(body, {18, 5, 4});
  Turn(Switch::kTangentAtEdge, Type::kLinearEdge, Type::kCircularEdge);
  EXPECT_THAT(FindFrom({Name(side)}, {Name(body)}),
              UnorderedElementsAre(Find(Found::kTangent, side, EdgeAt(body, {3, 5, 4}), 0),
                                   Find(Found::kTangent, side, EdgeAt(body, {14, 5, 4}), 0)));
  Turn(Switch::kConcentric, Type::kCircularEdge, Type::kCircularEdge);
  EXPECT_THAT(FindFrom({Name(rim)}, {Name(body)}),
              ElementsAre(Find(Found::kCoaxial, rim, EdgeAt(body, {18, 5, 0}), 0)));
}

// Every edge of a block that is rounded all over is smooth: 24 along planes and 24 round spheres.
TEST_P(Finder, FindsEverySmoothEdgeOfBlends) {
  TurnForFaces(Switch::kTangentAtEdge, true);
  const Names block{Name(BlendAllEdges(MakeBlock(10, 8, 6), 1))};
  EXPECT_EQ(FindFrom(block, block).size(), 48u);
  const Names cone{Name(BlendEdgesAt(MakeCone(5, 3, 4), {{3, 0, 4}}, 1))};
  EXPECT_EQ(FindFrom(cone, cone).size(), 2u);
}

// A round written as two faces on one surface: each is tangent to the other at their common edge
// whenever tangency at edges is asked for cylinders at all.
TEST_P(Finder, FindsTheOtherFaceOfARoundWrittenInTwo) {
  const SLB_tag body = MakeWithFacesInTwo(
      [] {
        return BlendEdgesAt(MakeBlock(10, 6, 4), {{10, 6, 2}}, 2);
      },
      {8, 4, 0});
  const SLB_tag near = FaceAt(body, {8 + 2 * std::cos(0.3), 4 + 2 * std::sin(0.3), 2});
  const SLB_tag far = FaceAt(body, {8 + 2 * std::cos(1.3), 4 + 2 * std::sin(1.3), 2});
  const SLB_tag right = FaceAt(body, {10, 3, 2});
  Turn(Switch::kTangentAtEdge, Type::kPlane, Type::kPlane);
  EXPECT_THAT(FindFrom({Name(near)}, {Name(body)}), IsEmpty());
  Turn(Switch::kTangentAtEdge, Type::kPlane, Type::kCylinderPartial);
  EXPECT_THAT(FindFrom({Name(near)}, {Name(body)}),
              UnorderedElementsAre(Find(Found::kTangent, near, right, 0),
                                   Find(Found::kTangent, near, far, 0)));
  // The pieces of a plane are left to coplanarity.
  EXPECT_THAT(FindFrom({Name(FaceAt(body, {9, 1, 4}))}, {Name(body)}), IsEmpty());
}

TEST_P(Finder, PlacesEachInstanceByItsOwnTransform) {
  const SLB_tag body = MakeBlock(1, 1, 1), top = FaceAt(body, {0.5, 0.5, 1});
  Placement stacked{here.frame.Place(Motion(kZ))};
  Turn(Switch::kCoplanar, Type::kPlane, Type::kPlane);
  EXPECT_THAT(FindFrom({Name(top)}, {Name(body), {body, &stacked}}), IsEmpty());
  EXPECT_THAT(stacked.finds,
              ElementsAre(Find(Found::kCoplanar, top, FaceAt(body, {0.5, 0.5, 0}), 0)));
}

}  // namespace
}  // namespace PEXOL160000::test
