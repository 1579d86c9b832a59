// The drags of the selection.

#include "solver/operations/drag_operations.h"

#include <cmath>

#include "finding/geometry_data.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/timer.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/selection_manager.h"
#include "session/interaction.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {
namespace {

double ValueOf(const Bond* bond) {
  // Stays 0.0 when there is no bond.
  double value = 0.0;
  if (bond) bond->GetValue(value);
  return value;
}

TransformMatrix Translation(const Vec& by) {
  TransformMatrix matrix = kIdentityMatrix;
  // The matrix is stored row by row with the translation in the last column, at indices 3, 7 and
  // 11. A move by (5, 0, 2) sets entry 3 to 5, entry 7 to 0 and entry 11 to 2, and leaves the
  // identity's rotation part alone.
  matrix[3] = by.x;
  matrix[7] = by.y;
  matrix[11] = by.z;
  return matrix;
}

// The plane geometry of a bond of a planar desired motion: its first geometry, else its second.
GeometryBase* PlaneOfBond(const Bond* bond) {
  for (int index = 0; index < 2; ++index) {
    GeometryBase* geometry = bond->GetGeom(index);
    DimSysGType type;
    if (geometry && geometry->GetGType(type) && type == DimSysGTypePlane) return geometry;
  }
  return nullptr;
}

// The faces that the relations of the point's reference tie to the point.
void GetFacesRelatedToPoint(Interaction* interaction, Tag point, std::vector<Tag>& faces) {
  // The result replaces what the caller had. A face tied to the point by two relations is listed
  // twice, so callers that need each face once must collect them in a set.
  faces.clear();
  const Reference* reference = interaction->FindInReferenceMap(point);
  if (!reference) return;
  const SLBUtils& kernel = interaction->GetSLBUtils();
  std::vector<Relation*> relations;
  reference->GetRelations(relations);
  for (const Relation* relation : relations) {
    for (const ReferenceBase* other : relation->GetReferences()) {
      const Tag entity = other ? other->GetEntityTag() : kNullTag;
      // The point is itself among the references of its relations and is passed over.
      if (entity != point && kernel.IsFace(entity)) faces.push_back(entity);
    }
  }
}

}  // namespace

// ---- What the drags share ----

SolverDragOperation::SolverDragOperation(Interaction* interaction)
    : SolverOperation(interaction) {
  // Set in the shared constructor, so it holds for each drag that derives from this class.
  SetAdaptiveLiftAllowed(true);
}

void SolverDragOperation::GetSeedData(Pairs& seeds) {
  // Seeds come in three groups: the filtered selection, the notch blend unders that belong with
  // it, and the lifted pairs. Drags that do not override this share the same seeds.
  SelectionManager& selection = interaction_->GetSelectionManager();
  for (const Reference* reference : selection.GetFilteredSelectedReferences()) {
    seeds.push_back(reference->GetRefDefPair());
  }
  const Pairs& own = selection.GetNotchBlendUndersToBeIncludedInSelection();
  seeds.insert(seeds.end(), own.begin(), own.end());
  AppendLiftedPairs(seeds);
}

bool SolverDragOperation::GetFacesToChange(Tags&) { return false; }

bool SolverDragOperation::HasRequiredRigidGroups() { return rigidGroup_ != nullptr; }

bool SolverDragOperation::LeftSelectionUnmoved() const {
  // A step that asks for no motion leaves the selection in place rightly, so it must not be
  // reported as one that failed to move it.
  if (!rigidGroup_ || !StepAsksMotion()) return false;
  const Set* set = rigidGroup_->GetDragSet();
  bool changed = false;
  TransformMatrix transform;
  double first = 0.0;
  double second = 0.0;
  // Only the changed flag counts; the transform and the two numbers are there because the call
  // wants them. If the set cannot tell its change, the answer is false.
  return set && set->GetGaltorChange(changed, transform, first, second) && !changed;
}

StepFaceType SolverDragOperation::GetStepFaceType() const { return GetSharedStepFaceType(); }

void SolverDragOperation::AddSelectionData(Solver* solver) { MakeRigidGroupFromSelection(solver); }

bool SolverDragOperation::SkipsDesiredMotion() const {
  // Desired-motion bonds are asked for in exact dragging or with the 2D profile solver. Otherwise
  // the AddDesiredMotion methods return true without making bonds, and the steps are solved by
  // transform.
  return !interaction_->GetExactDragging() &&
         interaction_->GetProfileSolverType() != ProfileSolverType2D;
}

// Shared frame of the AddDesiredMotion methods: `ask` is the one call to the dimension system that
// differs between drags. The caller must have checked rigidGroup_, which is used here without a
// test. Bonds that come back are registered with the solver as driving dimensions.
template <typename Ask>
bool SolverDragOperation::AskDesiredMotion(Solver* solver, Ask ask, std::vector<Bond*>& bonds) {
  const Timer timer;
  const bool made = ask(*solver->GetDimSys(), rigidGroup_->GetDragSet(), bonds);
  // Added before the result is looked at, so a refused request counts towards the solver time too.
  timer.AddElapsedToSolverTime();
  if (!made) return false;
  for (Bond* bond : bonds) solver->AddDrivingDimension(bond);
  return true;
}

void SolverDragOperation::SolveByTransform(Solver* solver, const TransformMatrix& transform,
                                           DimSysDragTransformation transformation) const {
  // The drag data lives on the stack and is passed by address, so it is valid only during this
  // solve. The caller must have checked rigidGroup_.
  DimSysTransformData drag;
  drag.node = rigidGroup_->GetDragSet();
  drag.transform = transform;
  drag.transformation = transformation;
  // Exact dragging asks for this very transform; otherwise the solver may settle for what is
  // possible.
  drag.option = interaction_->GetExactDragging() ? DimSysDragOptionSpecific : DimSysDragOptionPossible;
  solver->SolveSystem(true, &drag);
}

// ---- Translations ----

SolverDragTranslation::SolverDragTranslation(Interaction* interaction, const Vec& start,
                                             const Vec& through, const Vec& direction)
    : SolverDragOperation(interaction), through_(through), direction_(direction) {
  operationStart_ = start;
  // All positions start out equal, so an operation that has not been given a position yet asks for
  // no motion.
  stepStart_ = new_ = current_ = operationStart_;
}

// This is where the rigid group comes from. AddDesiredMotion and SolveSystem both depend on it,
// and do nothing but return true while it is null.
void SolverDragTranslation::AddSolverData(Solver* solver, bool) { AddSelectionData(solver); }

bool SolverDragTranslation::SolveSystem(Solver* solver) {
  if (!rigidGroup_) return true;
  // With bonds, SetupForSolve has already written the travel into their values and a plain solve
  // is enough. Without them the travel goes in as a translation of the drag set.
  if (HasDesiredMotionBonds()) {
    solver->SolveSystem(true);
  } else {
    SolveByTransform(solver, Translation(StepTravel()), DimSysDragTransformationTranslation);
  }
  return true;
}

bool SolverDragTranslation::StepAsksMotion() const {
  return !IsLinearZero(StepTravel().Length());
}

ResultType SolverDragTranslation::SetNewDragPosition(const Vec& position) {
  // The last asked position is saved before Project overwrites it. Project is the derived class's,
  // so new_ lies on the drag's line or plane however far off the given position is.
  current_ = new_;
  Project(new_, position);
  return ResultTypeOk;
}

ResultType SolverDragTranslation::GetNewDragPosition(Vec& position) const {
  position = new_;
  return ResultTypeOk;
}

ResultType SolverDragTranslation::GetOperationStartPosition(Vec& position) const {
  position = operationStart_;
  return ResultTypeOk;
}

void SolverDragTranslation::ResetConfigure() {
  stepStart_ = new_ = current_ = operationStart_;
  // The bonds belong to the configure that made them. With the pointers gone, steps go by
  // transform until AddDesiredMotion finds new ones.
  DropBonds();
}

// ---- Linear ----

namespace {

Vec OnLine(const Vec& position, const Vec& linePoint, const Dir& direction) {
  Vec projected;
  ProjectPointOnLine(projected, position, linePoint, direction);
  return projected;
}

Vec OnPlane(const Vec& position, const Vec& planePoint, const Dir& normal) {
  Vec projected;
  ProjectPointOnPlane(projected, position, planePoint, normal);
  return projected;
}

}  // namespace

// The start is projected by a free function before the base is built, because the virtual Project
// cannot reach this class's version from the base constructor.
SolverDragLinear::SolverDragLinear(Interaction* interaction, const Vec& linePoint,
                                   const Vec& direction, const Vec& start)
    : SolverDragTranslation(interaction, OnLine(start, linePoint, Dir(direction)), linePoint,
                            direction) {}

void SolverDragLinear::Project(Vec& projected, const Vec& position) const {
  ProjectPointOnLine(projected, position, through_, direction_);
}

bool SolverDragLinear::AddDesiredMotion(Solver* solver) {
  if (SkipsDesiredMotion() || !rigidGroup_) return true;
  std::vector<Bond*> bonds;
  const auto ask = [this](DimSys& dimSys, Set* set, std::vector<Bond*>& made) {
    return dimSys.AddDesiredTranslation(set, direction_, made);
  };
  if (!AskDesiredMotion(solver, ask, bonds)) return false;
  // No bonds is no failure: bond_ stays null and the steps go by transform.
  if (!bonds.empty()) {
    // The last bond made is the one driven. The cast is unchecked, so the dimension system must
    // return typed bonds here.
    bond_ = static_cast<TypedBond*>(bonds.back());
    bondStartValue_ = ValueOf(bond_);
  }
  return true;
}

void SolverDragLinear::SetupForSolve(Solver*) {
  // Sets the value from the remembered start rather than adding to the present one, so repeated
  // setups do not pile up. With a start value of 10 and a unit direction, a travel of 3 along it
  // gives 13, and 3 against it gives 7.
  if (bond_) bond_->SetValue(bondStartValue_ + StepTravel().Dot(direction_));
}

ResultType SolverDragLinear::GetDirection(Vec& direction) const {
  direction = direction_;
  return ResultTypeOk;
}

void SolverDragLinear::DropBonds() {
  bond_ = nullptr;
  bondStartValue_ = 0.0;
}

bool SolverDragLinear::HasDesiredMotionBonds() const { return bond_ != nullptr; }

void SolverDragLinear::SetNodesForBetweenStatusCheck(Solver* solver) {
  if (bond_) solver->AddBondForBetweenStatusCheck(bond_);
}

// ---- Planar ----

SolverDragPlanar::SolverDragPlanar(Interaction* interaction, const Vec& planePoint,
                                   const Vec& normal, const Vec& start)
    : SolverDragTranslation(interaction, OnPlane(start, planePoint, Dir(normal)), planePoint,
                            normal) {}

void SolverDragPlanar::Project(Vec& projected, const Vec& position) const {
  ProjectPointOnPlane(projected, position, through_, direction_);
}

bool SolverDragPlanar::AddDesiredMotion(Solver* solver) {
  if (SkipsDesiredMotion() || !rigidGroup_) return true;
  std::vector<Bond*> bonds;
  const auto ask = [this](DimSys& dimSys, Set* set, std::vector<Bond*>& made) {
    return dimSys.AddDesiredPlanarTranslate(set, direction_, made);
  };
  if (!AskDesiredMotion(solver, ask, bonds)) return false;
  // Without two bonds on planes the steps go by transform.
  if (bonds.size() != 2) return true;
  for (int i = 0; i < 2; ++i) {
    bonds_[i] = static_cast<TypedBond*>(bonds[i]);
    bondStartValues_[i] = ValueOf(bonds_[i]);
    planes_[i] = PlaneOfBond(bonds_[i]);
  }
  // Both bonds are needed to steer in the plane. If either has no plane to take a normal from,
  // both are dropped and the steps go by transform.
  if (!planes_[0] || !planes_[1]) DropBonds();
  return true;
}

void SolverDragPlanar::DropBonds() {
  // Bonds, planes and start values are cleared together, because SetupForSolve uses planes_
  // unchecked once both bonds are set.
  bonds_[0] = bonds_[1] = nullptr;
  planes_[0] = planes_[1] = nullptr;
  bondStartValues_[0] = bondStartValues_[1] = 0.0;
}

void SolverDragPlanar::GetBlendData(TagSet& blendFaces, TagSet&) {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  Pairs seeds;
  GetSeedData(seeds);
  // Only seeds that are points matter: the faces their relations tie to them are looked up, and
  // those that are blends are added. The second set is left as it is.
  for (const RefDefPair& seed : seeds) {
    if (!kernel.IsEntityOfClass(seed.entity, EntityClass::kPoint)) continue;
    Tags faces;
    GetFacesRelatedToPoint(interaction_, seed.entity, faces);
    for (const Tag face : faces) {
      if (interaction_->EntityIsBlend(face)) blendFaces.insert(face);
    }
  }
}

void SolverDragPlanar::SetupForSolve(Solver*) {
  if (!HasDesiredMotionBonds()) return;
  for (int i = 0; i < 2; ++i) {
    Dir normal;
    planes_[i]->GetNormal(normal, true);
    // Each bond gets the part of the travel along its own plane's normal. With normals (1, 0, 0)
    // and (0, 1, 0), start values 10 and 20 and a travel of (3, 4, 0), the bonds become 13 and 24.
    bonds_[i]->SetValue(bondStartValues_[i] + StepTravel().Dot(normal));
  }
}

ResultType SolverDragPlanar::GetDirection(Vec& direction) const {
  direction = direction_;
  return ResultTypeOk;
}

ResultType SolverDragPlanar::GetPosition(Vec& position) const {
  position = through_;
  return ResultTypeOk;
}

bool SolverDragPlanar::HasDesiredMotionBonds() const { return bonds_[0] && bonds_[1]; }

void SolverDragPlanar::SetNodesForBetweenStatusCheck(Solver* solver) {
  for (TypedBond* bond : bonds_) {
    if (bond) solver->AddBondForBetweenStatusCheck(bond);
  }
}

bool SolverDragPlanar::GetPlaneNormals(Vec& first, Vec& second) const {
  // Without the bonds there are no planes to ask, and both outputs keep what the caller had in
  // them.
  if (!HasDesiredMotionBonds()) return false;
  Dir normals[2];
  for (int i = 0; i < 2; ++i) planes_[i]->GetNormal(normals[i], true);
  first = normals[0];
  second = normals[1];
  return true;
}

// ---- Rotate ----

SolverDragRotate::SolverDragRotate(Interaction* interaction, const Vec& axisPoint,
                                   const Vec& axisDirection)
    : SolverDragOperation(interaction), axisPoint_(axisPoint), axisDirection_(axisDirection) {}

void SolverDragRotate::AddSolverData(Solver* solver, bool) {
  // The axis line is made once per configure. A later call only rewrites its definition, so the
  // node and whatever refers to it stay the same; ResetConfigure clears the pointer so that a new
  // line is made.
  if (!axisLine_) {
    axisLine_ = solver->MakeConstructionGeometryFromDefinition(
        nullptr, EntityClass::kLine, axisPoint_, axisDirection_, 0.0, 0.0, 0.0, true);
    if (axisLine_) axisLine_->SetGeometryPurpose(GeometryPurposeOutOfPlane);
  } else {
    GeometryData definition;
    definition.position = axisPoint_;
    definition.direction = axisDirection_;
    definition.gType = DimSysGTypeLine;
    axisLine_->ReplaceGeometryData(definition);
  }
  if (axisLine_) {
    axisLine_->AddToGaltor();
    // Fixed, so that the solve turns the selection about the axis and does not move the axis
    // instead.
    axisLine_->Fix(true);
  }
  AddSelectionData(solver);
}

bool SolverDragRotate::AddDesiredMotion(Solver* solver) {
  if (SkipsDesiredMotion() || !rigidGroup_) return true;
  std::vector<Bond*> bonds;
  const auto ask = [this](DimSys& dimSys, Set* set, std::vector<Bond*>& made) {
    return dimSys.AddDesiredRotation(set, axisPoint_, axisDirection_, made);
  };
  if (!AskDesiredMotion(solver, ask, bonds)) return false;
  if (!bonds.empty()) {
    bond_ = static_cast<TypedBond*>(bonds.back());
    bondStartValue_ = ValueOf(bond_);
  }
  return true;
}

void SolverDragRotate::SetupForSolve(Solver*) {
  if (bond_) bond_->SetValue(bondStartValue_ + newAngle_);
}

bool SolverDragRotate::StepAsksMotion() const {
  // Measured from the step's start, so an angle that was already reached asks for nothing.
  return !IsAngularZero(newAngle_ - stepStartAngle_);
}

bool SolverDragRotate::SolveSystem(Solver* solver) {
  if (!rigidGroup_) return true;
  if (HasDesiredMotionBonds()) {
    solver->SolveSystem(true);
    return true;
  }
  // The transform covers just this step: with a step start of 0.5 and a new angle of 0.8 it turns
  // by 0.3.
  const double angle = newAngle_ - stepStartAngle_;
  Rot rotation;
  rotation.SetAxisSinCos(axisDirection_, std::sin(angle), std::cos(angle));
  TransformMatrix matrix;
  // Rotating about a point p is the rotation followed by a shift of p - R p, which brings p back
  // to itself. For a quarter turn about z through (1, 0, 0), R p is (0, 1, 0) and the shift (1,
  // -1, 0), so p lands on (1, 0, 0) again.
  Xform(rotation, axisPoint_ - rotation * axisPoint_).GetTransform(matrix);
  SolveByTransform(solver, matrix, DimSysDragTransformationAxialRotation);
  return true;
}

ResultType SolverDragRotate::SetNewValue(double angle) {
  currentAngle_ = newAngle_;
  newAngle_ = angle;
  return ResultTypeOk;
}

ResultType SolverDragRotate::GetNewValue(double& angle) const {
  angle = newAngle_;
  return ResultTypeOk;
}

ResultType SolverDragRotate::GetDirection(Vec& direction) const {
  direction = axisDirection_;
  return ResultTypeOk;
}

ResultType SolverDragRotate::GetPosition(Vec& position) const {
  position = axisPoint_;
  return ResultTypeOk;
}

void SolverDragRotate::ResetConfigure() {
  // The line and the bond are the solver's nodes from the last configure, so only the pointers are
  // dropped and nothing is deleted.
  axisLine_ = nullptr;
  stepStartAngle_ = currentAngle_ = newAngle_ = 0.0;
  bond_ = nullptr;
  bondStartValue_ = 0.0;
}

bool SolverDragRotate::HasDesiredMotionBonds() const { return bond_ != nullptr; }

void SolverDragRotate::SetNodesForBetweenStatusCheck(Solver* solver) {
  if (bond_) solver->AddBondForBetweenStatusCheck(bond_);
}

// ---- By transform ----

SolverDragByTransform::SolverDragByTransform(Interaction* interaction, DragTransformType type,
                                             Reference* reference)
    : SolverDragOperation(interaction), type_(type), reference_(reference) {}

void SolverDragByTransform::AddSolverData(Solver* solver, bool) {
  if (reference_) {
    // Made before the selection's data. SolveSystem refuses a drag about a reference when this
    // node is null.
    referenceGeometry_ = solver->GetOrMakeGeometry(reference_);
    if (referenceGeometry_) referenceGeometry_->AddToGaltor();
  }
  AddSelectionData(solver);
}

bool SolverDragByTransform::AddDesiredMotion(Solver* solver) {
  if (SkipsDesiredMotion() || !rigidGroup_) return true;
  // The bonds are registered as driving dimensions and then forgotten: this drag keeps no bond to
  // set, and its steps go in as matrices.
  std::vector<Bond*> bonds;
  const auto ask = [](DimSys& dimSys, Set* set, std::vector<Bond*>& made) {
    return dimSys.AddDesiredGeneralTransform(set, made);
  };
  return AskDesiredMotion(solver, ask, bonds);
}

bool SolverDragByTransform::StepAsksMotion() const {
  for (std::size_t i = 0; i < new_.size(); ++i) {
    // Compares entry by entry, so a turn counts as motion even when the translation entries stay
    // the same.
    if (!IsLinearZero(new_[i] - stepStart_[i])) return true;
  }
  return false;
}

bool SolverDragByTransform::SolveSystem(Solver* solver) {
  // False here, where the translations and the rotation return true for a missing rigid group.
  if (!rigidGroup_) return false;
  switch (type_) {
    case DragTransformType::kRelative: {
      // The solver wants the move from the step's start to the new placement, and new times the
      // inverse of start gives it. If the start is a shift of 2 along x and the new transform a
      // shift of 5, the relative one is a shift of 3.
      TransformMatrix relative;
      (Xform(new_) * Xform(stepStart_).Inverse()).GetTransform(relative);
      SolveByTransform(solver, relative, DimSysDragTransformationGeneral);
      return true;
    }
    case DragTransformType::kTest: {
      double matrix[4][4];
      // Unfolds the flat matrix row by row: entry 7 goes to row 1, column 3, which is the y
      // translation.
      for (int i = 0; i < 16; ++i) matrix[i / 4][i % 4] = new_[i];
      solver->TestDragByTransform(rigidGroup_->GetDragSet(), matrix,
                                  DimSysDragTransformationGeneral, nullptr);
      return true;
    }
    case DragTransformType::kAboutReference:
      if (!referenceGeometry_) return false;
      // The given transform goes in as it stands, without taking out the step's start as the
      // relative drag does.
      SolveByTransform(solver, new_, DimSysDragTransformationAxialRotation);
      return true;
  }
  return false;
}

ResultType SolverDragByTransform::SetNewDragTransform(const TransformMatrix& transform) {
  current_ = new_;
  new_ = transform;
  return ResultTypeOk;
}

ResultType SolverDragByTransform::GetNewDragTransform(TransformMatrix& transform) const {
  transform = new_;
  return ResultTypeOk;
}

void SolverDragByTransform::ResetConfigure() {
  // Identity for all three, so that the first relative step after a reset equals the transform it
  // is given.
  stepStart_ = current_ = new_ = kIdentityMatrix;
}

StepFaceType SolverDragByTransform::GetStepFaceType() const {
  return type_ != DragTransformType::kRelative ? GetSharedStepFaceType() : StepFaceOff;
}

Xform SolverDragByTransform::TestGetStepStartTransform() const { return Xform(stepStart_); }
Xform SolverDragByTransform::TestGetCurrentDragTransform() const { return Xform(current_); }
Xform SolverDragByTransform::TestGetNewDragTransform() const { return Xform(new_); }

// ---- Preview of a configure ----

SolverPreviewConfigure::SolverPreviewConfigure(Interaction* interaction, const RefDefPair& entity)
    : SolverDragOperation(interaction), entity_(entity) {}

bool SolverPreviewConfigure::AddDesiredMotion(Solver* solver) {
  // Applies to the 2D profile solver only; with another one there is nothing to ask for and the
  // operation goes on.
  if (interaction_->GetProfileSolverType() != ProfileSolverType2D) return true;
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  Vec centre;
  Dir axis, reference;
  double radius = 0.0, minorRadius = 0.0;
  const EntityClass entityClass = kernel.GetGeometryData(
      entity_.entity, {.position = &centre, .direction = &axis, .radius = &radius,
                       .minorRadius = &minorRadius, .referenceDirection = &reference});
  GeometryBase* edge = solver->GetOrMakeGeometry(entity_, false, false);
  std::vector<GNode*> collected;
  Tags vertices;
  kernel.GetEdgeVertices(entity_.entity, vertices);
  for (const Tag vertex : vertices) {
    // Vertices are taken in the edge's own instance, so that they are the ones at its ends. A
    // vertex without a node is left out.
    if (GeometryBase* node = solver->GetOrMakeGeometry({vertex, entity_.instance}, false, false)) {
      collected.push_back(node);
    }
  }
  const bool isConic = entityClass == EntityClass::kCircle || entityClass == EntityClass::kEllipse;
  if (isConic) {
    // The points below are held on the edge's node.
    if (!edge) return false;
    // A closed curve has no vertex to hold: points on it stand in.
    std::vector<Vec> points;
    // Lies in the reference direction at the given radius: centre (1, 0, 0), radius 5 and
    // reference (1, 0, 0) give (6, 0, 0).
    if (vertices.empty()) points.push_back(centre + radius * Vec(reference));
    // An ellipse has two radii, so its centre and one point do not settle its size. The second
    // point lies on the minor axis: with centre 0, axis z, reference x and a minor radius of 3 it
    // is (0, 3, 0). A circle needs no such point.
    if (entityClass == EntityClass::kEllipse && vertices.size() < 2) {
      points.push_back(centre + minorRadius * Vec(axis).Cross(reference));
    }
    for (const Vec& position : points) {
      // Where the edge's instance places it, as the edge's node is.
      GPoint* point = GPoint::Create(solver->GetDimSys(), position, edge->GetXform());
      // The point has to be in before the coincidence that refers to it is added. A failure of
      // either gives up the whole request.
      if (!point->AddToGaltor()) return false;
      TypedBond* onEdge = TypedBond::Create(solver->GetDimSys(), DimSysDTypeCoincident, {point, edge});
      if (!solver->AddBondToGLR(onEdge)) return false;
      collected.push_back(point);
    }
    // The centre is held along with the points, so the curve cannot shift while still passing
    // through them.
    GeometryBase* centreNode = solver->GetOrMakeSubtypeConstruction(entity_, GeometrySubtype::kCentre);
    if (!centreNode) return false;
    collected.push_back(centreNode);
  }
  if (collected.empty()) return true;
  std::vector<Bond*> bonds;
  // The identity asks the collected nodes to stay where they are. The bonds made are not kept or
  // registered as driving dimensions, unlike those of the other drags.
  return solver->GetDimSys()->AddDesiredTransform(collected, Xform::Identity(), bonds);
}

// Replaces the shared seeds: the previewed entity counts, not the selection.
void SolverPreviewConfigure::GetSeedData(Pairs& seeds) { seeds.push_back(entity_); }

bool SolverPreviewConfigure::GetEdgeVertexSeeds(Pairs& seeds) const {
  Tags vertices;
  interaction_->GetSLBUtils().GetEdgeVertices(entity_.entity, vertices);
  // Appends to the caller's list. An edge without vertices adds nothing, and the answer is still
  // true.
  for (const Tag vertex : vertices) seeds.push_back({vertex, entity_.instance});
  return true;
}

}  // namespace ZELMOUNIT017
