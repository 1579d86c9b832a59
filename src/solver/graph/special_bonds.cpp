/*
 * Builds bonds that need more than a plain dimension: directed distances, angles in a plane, and
 * equal curvature, direction or parameter. Where one dimension is not enough, Create makes helper
 * bonds and keeps them in the bond's construction list without adding them to the solver. To hold
 * a bond at a point of a B-curve, the point is made coincident with the curve, and an
 * equal-parameter constraint ties that bond's parameter on the curve to the main bond's.
 */
#include "solver/graph/special_bonds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kernel/slb_utils.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "solver/graph/p_node.h"

namespace ZELMOUNIT017 {
namespace {

GeometryBase* ThirdOfThree(const Bond::Geometries& geometries) {
  return geometries.size() == 3 ? geometries.back() : nullptr;
}

GeometryBase* FirstOfType(const Bond::Geometries& geometries, DimSysGType type) {
  // Null entries are passed over, because a failed tangent construction can leave one among a
  // bond's ends.
  const auto found = std::ranges::find_if(geometries, [type](const GeometryBase* geometry) {
    return geometry && geometry->IsOfGType(type);
  });
  return found == geometries.end() ? nullptr : *found;
}

// Appends the two bonds that keep `point` on the B-curve and make `bond` hold just there.
void HoldAtPointOfBcurve(Bond* bond, GeometryBase* point, std::vector<Bond*>& constructionBonds) {
  GeometryBase* curve = FirstOfType(bond->GetGeoms(), DimSysGTypeSplineCurve);
  if (!point || !curve) return;
  DimSys* dimSys = bond->GetDimSys();
  Bond* onCurve = TypedBond::Create(dimSys, DimSysDTypeCoincident, {point, curve});
  // The curve must be among the geometries of both bonds, or no parameter nodes can be made.
  // `bond` must therefore exist, with its ends set, before this runs.
  if (Bond* samePlace = EqualParameterConstraint::Create(dimSys, curve, onCurve, bond)) {
    // Only a complete pair is listed. If the equality cannot be made, the coincidence is left out
    // as well.
    constructionBonds.insert(constructionBonds.end(), {onCurve, samePlace});
  }
}

// The line that touches the circle at the vertex. It and its two bonds are null on failure.
GLine* MakeCircleTangentConstruction(GeometryBase* circleNode, Geometry* vertex,
                                     std::vector<Bond*>& bonds) {
  const SLBUtils utils;
  const auto* circle = dynamic_cast<const Geometry*>(circleNode);
  Vec position;
  Dir tangent;
  // A missing circle is caught here too, as the cast of a null node gives null. The tangent is
  // taken on the circle's edge at the vertex's position.
  if (!circle || !utils.VertexGetPosition(vertex->GetEntityTag(), position) ||
      !utils.EdgeLocatePoint(circle->GetEntityTag(), position, tangent)) {
    // Two null entries, not an empty list, so that SetHelpData can still read the front one.
    bonds = {nullptr, nullptr};
    return nullptr;
  }
  DimSys* dimSys = vertex->GetDimSys();
  GLine* line = GLine::Create(dimSys, circle->Placed(position), circle->Placed(tangent));
  // The tangency must come first: SetHelpData finds it by its place in the list.
  bonds = {TypedBond::Create(dimSys, DimSysDTypeTangent, {circleNode, line}),
           TypedBond::Create(dimSys, DimSysDTypeCoincident, {vertex, line})};
  return line;
}

}  // namespace

// ---- DirectedDistanceBond

DirectedDistanceBond* DirectedDistanceBond::Create(DimSys* dimSys, DimSysDType type,
                                                   const Geometries& geometries, double value) {
  return new DirectedDistanceBond(dimSys, type, geometries, value);
}

GeometryBase* DirectedDistanceBond::GetDirectionGeometry() const {
  return ThirdOfThree(GetGeoms());
}

std::string DirectedDistanceBond::ToStringWithGeoms() const {
  Geometries listed = GetGeoms();
  if (GeometryBase* direction = GetDirectionGeometry()) listed.push_back(direction);
  return ToString() + BetweenText(listed);
}

// ---- PlanarAngleBond

PlanarAngleBond* PlanarAngleBond::Create(DimSys* dimSys, DimSysDType type,
                                         const Geometries& geometries, double value,
                                         bool makePerpendiculars, void* galtorNode) {
  auto* bond = new PlanarAngleBond(dimSys, type, geometries, value, galtorNode);
  // A plane exists only when there are exactly three geometries, so reading the first two below is
  // within range.
  if (GeometryBase* plane = bond->GetPlaneGeometry(); plane && makePerpendiculars) {
    for (GeometryBase* side : {geometries[0], geometries[1]}) {
      bond->constructionBonds_.push_back(
          TypedBond::Create(dimSys, DimSysDTypePerpendicular, {side, plane}));
    }
  }
  return bond;
}

GeometryBase* PlanarAngleBond::GetPlaneGeometry() const { return ThirdOfThree(GetGeoms()); }

double PlanarAngleBond::CalculateAngle(const Dir& from, const Dir& to, const Dir& normal) {
  // Parallel directions have no usable cross product to give a side, so the sign of the dot
  // product decides: 0 for the same way, pi for opposite ways.
  if (from.IsParallel(to)) return from.Dot(to) > 0.0 ? 0.0 : std::numbers::pi;
  Dir across;
  const double angle = std::atan2(Dir::UnitCross(from, to, across), from.Dot(to));
  // The angle so far ignores which way round it runs. If the cross product does not point along
  // the normal, the turn is measured the long way. From x to y about z gives pi/2; about -z it
  // gives 2 pi - pi/2 = 3 pi/2.
  return across.Dot(normal) > 0.0 ? angle : 2 * std::numbers::pi - angle;
}

double PlanarAngleBond::CalculateAngle(const Geometries& geometries) {
  // Zero also stands for "cannot tell", when there is no plane or one of the three has no
  // direction, so callers cannot tell it from a true zero angle.
  if (!ThirdOfThree(geometries)) return 0.0;
  const std::optional<Dir> from = geometries[0]->GetAnyDirection();
  const std::optional<Dir> to = geometries[1]->GetAnyDirection();
  const std::optional<Dir> normal = geometries[2]->GetAnyDirection();
  return from && to && normal ? CalculateAngle(*from, *to, *normal) : 0.0;
}

// ---- EqualCurvatureBond and EqualDirectionBond

EqualCurvatureBond* EqualCurvatureBond::Create(DimSys* dimSys, const Geometries& geometries,
                                               GeometryBase* helpPoint) {
  auto* bond = new EqualCurvatureBond(dimSys, DimSysDTypeEqualCurvature, geometries);
  // Runs after the bond is made, since the equal parameter is taken from the bond itself. Without
  // a help point the construction list stays empty.
  HoldAtPointOfBcurve(bond, helpPoint, bond->constructionBonds_);
  return bond;
}

EqualDirectionBond* EqualDirectionBond::Create(DimSys* dimSys, const Geometries& geometries,
                                               GeometryBase* pointOnBcurve,
                                               Geometry* vertexOnCircle) {
  Geometries ends = geometries;
  std::vector<Bond*> constructionBonds;
  if (vertexOnCircle) {
    GeometryBase* curve = FirstOfType(geometries, DimSysGTypeSplineCurve);
    if (!curve) return nullptr;
    // The tangent line takes the circle's place as the second end, so the circle acts only through
    // the tangency. For a circle and a B-curve, the ends become the B-curve and the line. If the
    // construction fails, the second end is null and the bond is still made.
    ends = {curve, MakeCircleTangentConstruction(FirstOfType(geometries, DimSysGTypeCircle),
                                                 vertexOnCircle, constructionBonds)};
  }
  auto* bond = new EqualDirectionBond(dimSys, DimSysDTypeEqualDirection, ends);
  bond->vertexOnCircle_ = vertexOnCircle;
  bond->constructionBonds_ = std::move(constructionBonds);
  // Appends behind the tangency bonds, which keeps the tangency at the front.
  HoldAtPointOfBcurve(bond, pointOnBcurve, bond->constructionBonds_);
  return bond;
}

void EqualDirectionBond::SetHelpData(const HelpDataMap& helpData, bool clear) {
  if (!vertexOnCircle_) return TypedBond::SetHelpData(helpData, clear);
  // The list has at least two entries whenever there is a vertex on the circle. The front one is
  // null after a failed construction, and then help for the circle is dropped.
  auto* tangency = dynamic_cast<TypedBond*>(constructionBonds_.front());
  for (const auto& [geometry, help] : helpData) {
    if (geometry->IsOfGType(DimSysGTypeSplineCurve)) {
      InsertHelpData(geometry, help);
    } else if (tangency && geometry->IsOfGType(DimSysGTypeCircle)) {
      // The circle is not an end of this bond, so its help goes to the tangency that does refer to
      // it. Help for other types of geometry is ignored.
      tangency->InsertHelpData(geometry, help);
    }
  }
}

// ---- EqualParameterConstraint

EqualParameterConstraint* EqualParameterConstraint::Create(DimSys* dimSys, GeometryBase* geometry,
                                                           Bond* first, Bond* second) {
  PNode* onFirst = PNode::Create(dimSys, geometry, first);
  PNode* onSecond = PNode::Create(dimSys, geometry, second);
  // One parameter node may have been made even if the other was not; it stays with the dimension
  // system, which owns it.
  if (!onFirst || !onSecond) return nullptr;
  auto* constraint = new EqualParameterConstraint(dimSys, DimSysDTypeEqualParameter, {geometry});
  constraint->first_ = onFirst;
  constraint->second_ = onSecond;
  return constraint;
}

bool EqualParameterConstraint::AddToGaltor() {
  if (NeedsAdding()) {
    // Adding a parameter node also adds the bond it belongs to, so this brings both bonds into the
    // solver before the equality that compares them.
    first_->AddToGaltor();
    second_->AddToGaltor();
    SetGaltorNode(GetDimSys()->AddDimension(this, first_, second_));
  }
  return DoesGaltorNodeExist();
}

}  // namespace ZELMOUNIT017
