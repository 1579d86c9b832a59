/*
 * Checks the order that EntityTagCompare gives to kernel entities and the text that names them.
 * The comparison works by identifier or by geometry; if it is not strict, different entities may
 * be equal, and if it is strict they are still put in order. The tests build like or nearly like
 * bodies and compare their faces and edges, mostly with the two comparers of the fixture.
 */
#include <gmock/gmock.h>

#include "foundation/curve_data.h"
#include "foundation/entity_tag_compare.h"
#include "foundation/kernel_entity_text.h"
#include "foundation/text.h"
#include "kernel/slb_utils.h"
#include "support/solids.h"

namespace ZELMOUNIT017 {
namespace {

using enum EntityTagCompare::Mode;

class KernelEntities : public KernelTest {
 protected:
  SLBUtils utils;
  const EntityTagCompare byShape{kGeometry, /*strict=*/false};
  const EntityTagCompare strictly{kGeometry, /*strict=*/true};
};

TEST_F(KernelEntities, OfTwoLikeBodiesMatchByIdentifierUnlessTheComparisonIsStrict) {
  // Two bodies built in the same way give their edges the same identifiers, so only the strict
  // comparison separates them.
  const Tag first = BodyEdges(MakeBlock(1, 2, 3)).front();
  const Tag second = BodyEdges(MakeBlock(1, 2, 3)).front();
  EXPECT_EQ(EntityTagCompare(kIdentifier, false)(first, second), 0);
  EXPECT_LT(EntityTagCompare(kIdentifier, true)(first, second), 0);
  EXPECT_LT(strictly(first, second), 0);

  const Tag dead = MakeSphere(1);
  utils.EntityDelete(dead);
  // A tag whose entity is gone sorts before live ones and equals the null tag.
  EXPECT_LT(byShape(dead, first), 0);
  EXPECT_EQ(byShape(dead, kNullTag), 0);
}

TEST_F(KernelEntities, SortIntoTheSameOrderHoweverTheirBodyWasBuilt) {
  const auto sortedPlaces = [&](const std::vector<Inset>& holes) {
    const Tag body = MakeBlockWith(100, 60, 40, holes);
    std::vector<Tag> entities = BodyFaces(body);
    for (Tag edge : BodyEdges(body)) entities.push_back(edge);
    for (Tag vertex : BodyVertices(body)) entities.push_back(vertex);
    // The sort needs a consistent order for every pair, so it uses the strict comparison.
    std::ranges::sort(entities, EntityTagLessThan{strictly});

    std::vector<std::string> places;
    // The pointer is to the newest string and is valid only until the next one is added.
    for (Tag entity : entities) utils.GetGeometryData(entity, {.text = &places.emplace_back()});
    return places;
  };
  // Two holes share the radius 5 and differ only in place, so the radius alone cannot order them.
  // Building the holes in another order must not show in the result.
  const Inset small = RoundInset(70, 30, 4), large = RoundInset(20, 30, 5),
              twin = RoundInset(50, 30, 5);
  EXPECT_EQ(sortedPlaces({small, large, twin}), sortedPlaces({twin, large, small}));
}

TEST_F(KernelEntities, CirclesSortByRadiusBeforePosition) {
  const auto circle = [&](double x, double radius) {
    return utils.CircleCreate({x, 0, 0}, Dir::ZAxis(), radius);
  };
  // The smaller radius comes first although its centre lies further out. In the next line the
  // radii agree within the tolerance, so the position decides, 9 after 0.
  EXPECT_LT(strictly(circle(9, 1), circle(0, 2)), 0);
  EXPECT_GT(strictly(circle(9, 1), circle(0, 1 + 5e-9)), 0);
}

// Faces that coincide, and closed edges on one curve however far each body reaches, are equal to
// a comparison that is not strict; a strict comparison still orders them. Faces of one surface that
// do not coincide are told apart by their shapes.
TEST_F(KernelEntities, OnOneSurfaceOrCurveAreEqualUnlessTheComparisonIsStrict) {
  const Tag tall = MakeCylinder(1, 4);
  const Tag twin = MakeCylinder(1, 4);
  // The short cylinder lies on the same surface as the tall one, but its side ends at half the
  // height. The circles at the foot are the same for both.
  const Tag short_ = MakeCylinder(1, 2);
  const Tag tallSide = FaceAt(tall, {1, 0, 1});
  const Tag twinSide = FaceAt(twin, {1, 0, 1});
  const Tag shortSide = FaceAt(short_, {1, 0, 1});
  const Tag tallFoot = EdgeAt(tall, {1, 0, 0});
  const Tag shortFoot = EdgeAt(short_, {1, 0, 0});
  EXPECT_EQ(byShape.CompareFaces(tallSide, twinSide), 0);
  EXPECT_EQ(byShape(tallSide, twinSide), 0);
  EXPECT_NE(byShape.CompareFaces(tallSide, shortSide), 0);
  // Swapping the arguments must swap the sign, or a sort could not rely on the comparison.
  EXPECT_EQ(byShape.CompareFaces(tallSide, shortSide), -byShape.CompareFaces(shortSide, tallSide));
  EXPECT_EQ(byShape.CompareEdges(tallFoot, shortFoot), 0);
  EXPECT_EQ(byShape(tallFoot, shortFoot), 0);
  EXPECT_NE(strictly(tallSide, twinSide), 0);
  EXPECT_EQ(strictly(tallSide, twinSide), -strictly(twinSide, tallSide));
  EXPECT_NE(strictly(tallFoot, shortFoot), 0);
}

TEST_F(KernelEntities, FreeFormEdgesSortByTheValuesThatDefineThem) {
  const auto edgeOn = [&](Tag curve) {
    // The edge covers the whole interval of its curve, so only the shape of the curve can make a
    // difference.
    const auto [low, high] = BcurveData(curve).interval;
    return BodyEdges(utils.CurvesMakeLabelledWireBody({curve}, {{low, high}}, false)).front();
  };
  const auto spline = [&](double bulge) {
    return edgeOn(
        utils.BCurveCreateSpline({{0, 0, 0}, {1, bulge, 0}, {2, 1, 0}, {3, 0, 0}}, false));
  };
  const auto conic = [&](double rho, double height) {
    return edgeOn(utils.ConicCreate(ConicDataUnit({{0, 0, 0}, {1, height, 0}, {2, 0, 0}}, rho)));
  };
  const Tag high = spline(2), low = spline(1), sharp = conic(0.7, 1), flat = conic(0.3, 5);
  EXPECT_NE(byShape.CompareEdges(low, high), 0);
  EXPECT_EQ(byShape.CompareEdges(low, high), -byShape.CompareEdges(high, low));
  // A second spline from the same points is another entity but has equal values.
  EXPECT_EQ(byShape.CompareEdges(low, spline(1)), 0);
  // Rho counts before the points: 0.3 comes before 0.7 despite the greater height. With equal rho,
  // the height 5 comes after 4.
  EXPECT_LT(byShape.CompareEdges(flat, sharp), 0);
  EXPECT_GT(byShape.CompareEdges(flat, conic(0.3, 4)), 0);
  EXPECT_LT(byShape.CompareEdges(high, flat), 0);
}

TEST_F(KernelEntities, AreNamedWithTheirGeometry) {
  const Tag body = MakeSphere(1);
  const Tag face = BodyFaces(body).front();
  const Tag surface = utils.GetGeometry(face);
  const auto id = [&](Tag entity) { return utils.EntityGetIdentifier(entity); };
  EXPECT_EQ(KernelEntityToString(face),
            FormatString("F(%d)[%d]sphere(%d)", face, id(face), surface));
  // A body has no geometry of its own, hence null(0).
  EXPECT_EQ(KernelEntityToString(body), FormatString("B(%d)[%d]null(0)", body, id(body)));
  EXPECT_EQ(DescribeKernelEntity(surface).letter, "C");
  utils.EntityDelete(body);
  // The face went with its body, so its tag no longer names anything.
  EXPECT_EQ(KernelEntityToString(face), "Null");
}

}  // namespace
}  // namespace ZELMOUNIT017
