// One bend of a wrap cut: its measurement, its four frames, and the equation that unrolls it.

#include "solver/constructions/plate_star_link.h"

#include <cmath>

#include "foundation/line_plane_geometry.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/wrap_cut.h"
#include "session/interaction.h"
#include "solver/constructions/connector.h"
#include "solver/constructions/plate.h"
#include "solver/constructions/solver_wrap_cut.h"
#include "solver/core/solver.h"
#include "solver/core/solver_relation.h"
#include "solver/graph/geometry_base.h"
#include "solver/graph/pattern_nodes.h"
#include "solver/graph/set.h"
#include "solver/graph/special_bonds.h"
#include "solver/graph/typed_bond.h"
#include "solver/operations/offset_faces_op.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {

// ---- The coefficient that follows a changing bend radius

double EquationCoefficientStepDragWrapCutBendRadiusRelationValue::GetValue() const {
  // The neutral factor and thickness come from the link each time the coefficient is asked for, so
  // the link must outlive the solver's use of this object.
  const double k = link_->GetNeutralFactor();
  const double t = link_->GetThickness();
  double r = relation_ ? relation_->GetValue() : 0.0;
  // A relation that the solver itself holds takes precedence over the model's value, so the
  // coefficient follows the radius being solved for. Without a relation the radius counts as zero.
  if (const SolverRelation* solved = relation_ ? solver_->GetSolverRelation(relation_) : nullptr) {
    r = solved->GetValue();
  }
  // With k = 0.4, t = 1 and an outer radius of 3, the factor is -1 and the result is -(0.4 + 3 -
  // 1) = -2.4. An inner radius of 2 with factor 0 gives the same -2.4.
  return -(k * t + r + thicknessFactor_ * t);
}

// ---- Measuring

PlateStarLink::PlateStarLink(SolverWrapCut* owner, Tag childPlate, Tag parentPlate)
    : owner_(owner), childPlate_(childPlate), parentPlate_(parentPlate) {}

// Radius times angle is an arc only for an angle in radians. For r = 2, k = 0.4, t = 1 and a
// quarter turn this is 2.4 · 1.5708 ≈ 3.77. The angle stays zero until Build measures it, so the
// length is zero before that.
double PlateStarLink::GetNeutralArcLength() const {
  return (thickness_ * neutralFactor_ + bendRadius_) * bendAngle_;
}

// The order matters: the connector is needed for the inside flag, and the thickness must be final
// before an outer radius is turned into an inner one.
void PlateStarLink::MeasureBend(SolverWrapCut* owner, ResultType& result) {
  Interaction* interaction = owner->GetInteraction();
  Solver* solver = owner->GetSolver();
  const int version = solver->GetInterfaceVersion();
  const Tag joint = ToolkitPlatesAskJoint(version, parentPlate_, childPlate_);
  connector_ = solver->FindConnector(joint);
  if (!connector_) {
    result = ResultTypeFailure;
    return;
  }
  bendRadius_ = ToolkitJointAskRadius(version, joint, &result);
  if (result != ResultTypeOk) return;

  // The parent's thickness, as a pending thickness change leaves it.
  thickness_ = ToolkitPlateAskThickness(version, parentPlate_, &result);
  if (result != ResultTypeOk) return;
  // When the operation gives the body's thickness, it replaces the value read from the toolkit.
  // The flag records that this happened, and ComputeInsideFlag relies on it.
  OperationsManager* operations = interaction->GetOperationsManager();
  covered_ = operations && operations->GetSheetMetalThicknessOfBody(
                               interaction->EntityGetParentBody(parentPlate_), thickness_);

  // A radius that the operation drives replaces the toolkit's radius. The link stores the inner
  // radius, so an outer one loses the thickness: 5 with a thickness of 2 becomes 3. If the solver
  // reports no relation, the toolkit's radius stays.
  Relation* relation = nullptr;
  bool inner = true;
  bool second = true;
  if (solver->BendRadiusIsPartOfOperation(joint, relation, inner, second) && relation) {
    bendRadius_ = relation->GetValue() - (inner ? 0.0 : thickness_);
  }
  ResultType factorResult = ResultTypeOk;
  neutralFactor_ = owner->HasOperationNeutralFactor(joint)
                       ? interaction->ConnectorGetOperationNeutralFactor(joint, factorResult)
                       : interaction->ConnectorGetNeutralFactor(joint, factorResult);
  // This comes last because it reads both the connector and the thickness flag set above.
  inside_ = ComputeInsideFlag();
}

// An offset of the inside faces of both plates moves the inner bend cylinder; the neutral points
// are then held by the outer one.
bool PlateStarLink::ComputeInsideFlag() const {
  // Without a thickness from the operation, the inner cylinder is the reference and the face
  // search below is skipped.
  if (!covered_) return true;
  Interaction* interaction = owner_->GetInteraction();
  const Tag connector = connector_->GetConnectorTag();
  // Only the inside faces are wanted here; the point, the normal and the other faces are required
  // outputs of the call and are dropped.
  const auto insideFaces = [&](Tag plate) {
    Vec point;
    Dir normal;
    std::vector<Tag> inside, others;
    WrapCut::PlateGetInsidePlaneWithRespectToConnector(interaction, plate, connector, point, normal,
                                                       inside, others);
    return inside;
  };
  const std::vector<Tag> childInside = insideFaces(childPlate_);
  const std::vector<Tag> parentInside = insideFaces(parentPlate_);
  OperationsManager* operations = interaction->GetOperationsManager();
  // Only the first operation is looked at, and only if it is an offset of faces; anything else
  // keeps the inner cylinder.
  const auto* offset =
      operations ? dynamic_cast<const OffsetFacesOp*>(operations->GetFirstOperation()) : nullptr;
  if (!offset) return true;
  std::vector<Tag> faces;
  offset->GetAllOffsetFaces(faces);
  const auto holdsAny = [&](const std::vector<Tag>& wanted) {
    return std::any_of(wanted.begin(), wanted.end(), [&](Tag face) {
      return std::find(faces.begin(), faces.end(), face) != faces.end();
    });
  };
  // Both plates must have an inside face among the offset faces before the outer cylinder takes
  // over. An offset that touches the inside of just one plate still leaves the inner one as
  // reference.
  return !(holdsAny(childInside) && holdsAny(parentInside));
}

// ---- Building

void PlateStarLink::Build(ResultType& result) {
  Interaction* interaction = owner_->GetInteraction();
  Solver* solver = owner_->GetSolver();
  // What the solver builds before any wrap cut: both plates, and the connector with its origin,
  // its axis and the bend cylinder that the neutral points are measured from.
  parent_.plateTag = parentPlate_;
  parent_.plate = solver->FindPlate(parentPlate_);
  child_.plateTag = childPlate_;
  child_.plate = solver->FindPlate(childPlate_);
  GeometryBase* cylinder =
      inside_ ? connector_->GetInnerCylinderGeometry() : connector_->GetOuterCylinderGeometry();
  Vec origin;
  Dir axis;
  // The base plate has no flattening motion to apply, so its star is not looked up. Any other
  // parent needs its star element to exist already, which means links have to be built outwards
  // from the base plate.
  const bool parentIsBase = parentPlate_ == owner_->GetBasePlate();
  const SinglePlateStar* parentStar =
      parentIsBase ? nullptr : owner_->GetSinglePlateStar(parentPlate_);
  // Everything the later steps dereference without a check is tested here, before any geometry is
  // made, so a failure leaves no half-built frames in the solver.
  if (!parent_.plate || !child_.plate || !cylinder || !connector_->GetPoint() ||
      !connector_->GetPoint()->GetLocation(origin, true) || !connector_->GetAxis() ||
      !connector_->GetAxis()->GetDirection(axis, true) ||
      (!parentIsBase && (!parentStar || !parentStar->GetElement()))) {
    result = ResultTypeFailure;
    return;
  }
  parent_.plateDirectionGeometry = parent_.plate->GetOrMakePlateDirectionGeometry(interaction);
  child_.plateDirectionGeometry = child_.plate->GetOrMakePlateDirectionGeometry(interaction);

  // These calls also set each frame's normal, which the reference directions, the frame lines and
  // the bend angle below all depend on.
  MakeNeutralPoint(parent_);
  MakeNeutralPoint(child_);

  WrapCut::GetReferenceDirectionsForPlate(solver->GetInterfaceVersion(), parentPlate_,
                                          parent_.normal, axis, origin,
                                          parent_.axisReferenceDirection, parent_.spanDirection);
  // The child takes over the parent's axis direction rather than asking for its own, so both
  // frames run along the bend in the same sense. Its span direction then follows from its own
  // normal.
  child_.axisReferenceDirection = parent_.axisReferenceDirection;
  child_.spanDirection = Dir::Cross(child_.axisReferenceDirection, child_.normal);
  axisDirection_ = parent_.axisReferenceDirection;

  MakeFrameLines(parent_);
  BondRealFrame(parent_);
  MakeFrameLines(child_);
  BondRealFrame(child_);

  // The flattened parent must have its span line before the flattened child is made, because the
  // child's point is bonded to that line.
  MakeFlattenedParentFrame(parentIsBase);
  MakeFrameLines(flattenedParent_);
  TieFlattenedParentFrame(parentIsBase);

  // The angle has to be known before the flattened child is placed, since its offset is the
  // neutral arc length.
  bendAngle_ = WrapCut::MeasureBendAngle(parent_.normal, child_.normal, axisDirection_);
  MakeFlattenedChildFrame();
  MakeFrameLines(flattenedChild_);
  // The two parallel bonds fix the child frame's orientation and the span line holds its point, so
  // sliding along the span is the one freedom left. The unrolling equation governs that one.
  AddBond(DimSysDTypeParallel, flattenedChild_.axisLine, flattenedParent_.axisLine);
  AddBond(DimSysDTypeParallel, flattenedChild_.normalLine, flattenedParent_.normalLine);

  MakeAxisIntersectionPoint();
  MakeUnrollingEquation();
}

GeometryBase* PlateStarLink::MakePoint(const Vec& position) {
  return owner_->GetSolver()->MakeConstructionGeometryFromDefinition(
      nullptr, EntityClass::kPoint, position, Dir::XAxis(), 0.0, 0.0, 0.0, true);
}

GeometryBase* PlateStarLink::MakeLine(const Vec& position, const Dir& direction) {
  return owner_->GetSolver()->MakeConstructionGeometryFromDefinition(
      nullptr, EntityClass::kLine, position, direction, 0.0, 0.0, 0.0, true);
}

TypedBond* PlateStarLink::AddBond(DimSysDType type, GeometryBase* a, GeometryBase* b,
                                  double value) {
  // Callers pass geometry straight from the factories without checking it; a missing piece just
  // means that this bond is not made.
  if (!a || !b) return nullptr;
  Solver* solver = owner_->GetSolver();
  TypedBond* bond = TypedBond::Create(solver->GetDimSys(), type, {a, b}, value);
  if (bond) solver->AddBondToGLR(bond);
  return bond;
}

Vec PlateStarLink::ConnectorOrigin() const {
  Vec origin;
  connector_->GetPoint()->GetLocation(origin, true);
  return origin;
}

// A point of the frame on the neutral layer of the bend, held at its distance from the cylinder.
void PlateStarLink::MakeNeutralPoint(Frame& frame) {
  frame.normal = WrapCut::PlateGetNormalAwayFromAxis(owner_->GetInteraction(), frame.plateTag,
                                                     connector_->GetConnectorTag());
  // The neutral layer has radius r + k·t. With r = 2, t = 1 and k = 0.4 the point lies 2.4 from
  // the connector's origin along the normal. That is 0.4 outside the inner cylinder, or 1 - 0.4 =
  // 0.6 inside the outer one of radius 3.
  const double neutral = neutralFactor_ * thickness_;
  frame.position = ConnectorOrigin() + (neutral + bendRadius_) * Vec(frame.normal);
  frame.point = MakePoint(frame.position);
  if (inside_) {
    AddBond(DimSysDTypeDistance, connector_->GetInnerCylinderGeometry(), frame.point, neutral);
  } else {
    AddBond(DimSysDTypeDistance, connector_->GetOuterCylinderGeometry(), frame.point,
            thickness_ - neutral);
  }
}

void PlateStarLink::MakeFrameLines(Frame& frame) {
  Solver* solver = owner_->GetSolver();
  frame.axisLine = MakeLine(frame.position, frame.axisReferenceDirection);
  frame.normalLine = MakeLine(frame.position, frame.normal);
  if (!frame.point) return;
  // The point and its lines share one set, so they move together as a frame. A set the point
  // already belongs to is extended; a new one is created only when there is none.
  frame.set = frame.point->GetSet();
  if (!frame.set) {
    frame.set = Set::Create(solver->GetDimSys(), /*addNow=*/true);
    solver->UnionGeometryWithSet(frame.set, frame.point);
  }
  for (GeometryBase* line : {frame.axisLine, frame.normalLine}) {
    if (line) solver->UnionGeometryWithSet(frame.set, line);
  }
  // Only the flattened parent asks for this line. It carries the flattened child's point and gives
  // the unrolled distance its direction.
  if (frame.spanLineWanted) {
    frame.spanLine = MakeLine(frame.position, frame.spanDirection);
    if (frame.spanLine) solver->UnionGeometryWithSet(frame.set, frame.spanLine);
  }
}

void PlateStarLink::BondRealFrame(const Frame& frame) {
  // These bonds let the frame turn with its plate and the bend axis. Its position is held
  // separately, by the distance to the bend cylinder and by the shared point on the axis.
  AddBond(DimSysDTypeParallel, connector_->GetAxis(), frame.axisLine);
  AddBond(DimSysDTypeParallel, frame.plateDirectionGeometry, frame.normalLine);
}

// The parent frame as it lies in the parent's flattened place.
void PlateStarLink::MakeFlattenedParentFrame(bool parentIsBase) {
  flattenedParent_.plateTag = parent_.plateTag;
  flattenedParent_.plate = parent_.plate;
  flattenedParent_.plateDirectionGeometry = parent_.plateDirectionGeometry;
  flattenedParent_.axisReferenceDirection = parent_.axisReferenceDirection;
  flattenedParent_.spanDirection = parent_.spanDirection;
  flattenedParent_.normal = parent_.normal;
  flattenedParent_.position = parent_.position;
  flattenedParent_.spanLineWanted = true;
  if (!parentIsBase) {
    // The star's initial transform carries the real frame to its flattened place. The position is
    // moved as a point, while the normal and the other two vectors are transformed as directions.
    const Xform flattening =
        owner_->GetSinglePlateStar(parentPlate_)->GetElement()->GetRTNode()->GetInitialXform();
    flattenedParent_.position = flattening.TransformedPoint(parent_.position);
    flattenedParent_.normal = flattening.TransformDirection(parent_.normal);
    flattenedParent_.axisReferenceDirection =
        flattening.TransformDirection(parent_.axisReferenceDirection);
    flattenedParent_.spanDirection = flattening.TransformDirection(parent_.spanDirection);
  }
  flattenedParent_.point = MakePoint(flattenedParent_.position);
}

void PlateStarLink::TieFlattenedParentFrame(bool parentIsBase) {
  if (parentIsBase) {
    // In the base plate's flattened space the two frames coincide.
    AddBond(DimSysDTypeCoincident, parent_.normalLine, flattenedParent_.normalLine);
    AddBond(DimSysDTypeCoincident, parent_.axisLine, flattenedParent_.axisLine);
    return;
  }
  StarElement* element = owner_->GetSinglePlateStar(parentPlate_)->GetElement();
  // Each flattened line is registered with its real counterpart, so the parent's star relates the
  // two instead of the coincidence used for the base plate.
  element->AddGeometry(flattenedParent_.normalLine, ReferenceBehaviourModelling,
                       parent_.normalLine);
  element->AddGeometry(flattenedParent_.axisLine, ReferenceBehaviourModelling, parent_.axisLine);
}

// In the flat pattern the child lies in the parent's plane, one neutral arc further on.
void PlateStarLink::MakeFlattenedChildFrame() {
  // The step uses the parent's flattened span direction, so along a chain of bends each flat
  // position builds on the one before it.
  flattenedChild_.position =
      flattenedParent_.position + GetNeutralArcLength() * Vec(flattenedParent_.spanDirection);
  flattenedChild_.point = MakePoint(flattenedChild_.position);
  AddBond(DimSysDTypeCoincident, flattenedChild_.point, flattenedParent_.spanLine);
  flattenedChild_.plateDirectionGeometry = flattenedParent_.plateDirectionGeometry;
  flattenedChild_.axisReferenceDirection = flattenedParent_.axisReferenceDirection;
  flattenedChild_.spanDirection = flattenedParent_.spanDirection;
  flattenedChild_.normal = flattenedParent_.normal;
  flattenedChild_.plate = flattenedParent_.plate;
  flattenedChild_.plateTag = flattenedParent_.plateTag;
}

// Both normal lines pass through the bend axis.
void PlateStarLink::MakeAxisIntersectionPoint() {
  Vec onParent, onOther;
  Dir axis;
  connector_->GetAxis()->GetDirection(axis, true);
  // Each normal line starts from the connector's origin, so lines that are not parallel meet
  // there. Parallel ones, as in a half-turn bend, have no single closest pair, and the parent's
  // line is intersected with the bend axis instead.
  if (parent_.normal.IsParallel(child_.normal)) {
    ClosestPointsBetweenLines(parent_.position, parent_.normal, ConnectorOrigin(), axis, &onParent,
                              &onOther);
  } else {
    ClosestPointsBetweenLines(parent_.position, parent_.normal, child_.position, child_.normal,
                              &onParent, &onOther);
  }
  GeometryBase* point = MakePoint(onParent);
  AddBond(DimSysDTypeCoincident, parent_.normalLine, point);
  AddBond(DimSysDTypeCoincident, child_.normalLine, point);
  AddBond(DimSysDTypeCoincident, connector_->GetAxis(), point);
}

// −(r + k·t)·angle + distance = 0: the flattened frames stay one neutral arc apart for the solved
// bend angle.
void PlateStarLink::MakeUnrollingEquation() {
  Solver* solver = owner_->GetSolver();
  DimSys* dimSys = solver->GetDimSys();
  Dir axis;
  connector_->GetAxis()->GetDirection(axis, true);
  // The bend angle was measured about the stored axis direction, while the connector's axis may
  // point the other way. A separate line with the matching sense is made for the angle bond and
  // tied to the real axis.
  if (!axis.IsSameSense(axisDirection_)) axis = -axis;
  GeometryBase* axisLine = MakeLine(ConnectorOrigin(), axis);
  AddBond(DimSysDTypeCoincident, connector_->GetAxis(), axisLine);

  const Bond::Geometries angleGeometries = {parent_.normalLine, child_.normalLine, axisLine};
  PlanarAngleBond* angle = PlanarAngleBond::Create(dimSys, DimSysDTypeAngle, angleGeometries,
                                                   PlanarAngleBond::CalculateAngle(angleGeometries),
                                                   /*makePerpendiculars=*/false);
  DirectedDistanceBond* distance = DirectedDistanceBond::Create(
      dimSys, DimSysDTypeDistance,
      {flattenedParent_.point, flattenedChild_.point, flattenedParent_.spanLine},
      GetNeutralArcLength());
  if (!angle || !distance) return;
  // Neither value is fixed by itself: both bonds are left non-rigid, and the rigid equation below
  // couples them. The solver can then change the angle and the flat distance follows.
  for (TypedBond* bond : {static_cast<TypedBond*>(angle), static_cast<TypedBond*>(distance)}) {
    bond->SetRigid(false);
    solver->AddBondToGLR(bond);
    bonds_.push_back(bond);
  }

  Relation* relation = nullptr;
  bool inner = true;
  bool second = true;
  EquationCoefficientBase* angleCoefficient = nullptr;
  // The radius is read live only when the solver reports a relation and clears the last flag,
  // which starts out true. Otherwise the measured radius goes into a constant coefficient.
  if (solver->BendRadiusIsPartOfOperation(connector_->GetConnectorTag(), relation, inner, second) &&
      !second && relation) {
    angleCoefficient = new EquationCoefficientStepDragWrapCutBendRadiusRelationValue(
        solver, this, inner ? 0.0 : -1.0, relation);
    solver->AddEquationCoefficient(angleCoefficient);
  } else {
    angleCoefficient =
        solver->MakeSimpleEquationCoefficient(-(thickness_ * neutralFactor_ + bendRadius_));
  }
  // With a neutral radius of 2.4 the equation reads -2.4 · angle + 1 · distance = 0, so an angle
  // solved to 1 radian puts the flattened points 2.4 apart.
  const EquationDataForBond data(
      {{angle, angleCoefficient}, {distance, solver->MakeSimpleEquationCoefficient(1.0)}}, 0.0,
      /*rigid=*/true);
  Solver::EquationTerms terms;
  solver->MakeEquationTerms(data, terms);
  LinearEquation::Terms equationTerms(terms.begin(), terms.end());
  equation_ = LinearEquation::Create(dimSys, equationTerms, data.GetConstant(), data.IsRigid());
  if (equation_) solver->AddEquation(equation_);
}

}  // namespace ZELMOUNIT017
