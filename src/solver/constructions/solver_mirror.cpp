// Mirrors in the solver. A symmetry pair is one symmetric bond between two references about the
// mirror plane. A rigid symmetry pair pins a line along the plane's normal and one along its
// reference direction into the side-1 group, their images into the side-2 group, and bonds each
// line symmetric to its image: the two groups are then mirror images as wholes.

#include "solver/constructions/solver_mirror.h"

#include <memory>

#include "finding/geometry_data.h"
#include "foundation/text.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/structures/mirror.h"
#include "session/interaction.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry_base.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {
namespace {

// Entered in the body stars; null when the solver has no geometry for it.
GeometryBase* GeometryOfReference(Solver* solver, Reference* reference) {
  solver->AddToBodyStarMap(reference, GeometrySubtype::kWhole);
  return solver->FindGeometry(reference);
}

// The symmetric bond over the three, handed to the solver; null when it cannot be made.
Bond* MakeSymmetricBond(Solver* solver, GeometryBase* first, GeometryBase* second,
                        GeometryBase* plane) {
  TypedBond* bond =
      TypedBond::Create(solver->GetDimSys(), DimSysDTypeSymmetric, {first, second, plane});
  if (bond) solver->AddBondToGLR(bond);
  return bond;
}

// "(tag)[identifier]" of an object of the model.
std::string DescribeObject(const TaggedEntity* object) {
  return FormatString("(%d)[%d]", object->GetTag(), object->GetId());
}

// "(entity)[kernel identifier]" of the entity that a reference names.
std::string DescribeReferencedEntity(const Reference* reference) {
  const Tag entity = reference->GetEntityTag();
  return FormatString("(%d)[%d]", entity,
                      reference->GetInteraction()->GetSLBUtils().EntityGetIdentifier(entity));
}

// The text that names both groups of a rigid symmetry pair, after the bond's own opening.
std::string DescribeSides(const SolverMirrorRigidSymmetryPair::Sides& sides) {
  std::string text = "Side 1 rigid Group : ";
  for (const Reference* reference : sides.first) text += DescribeObject(reference) + ", ";
  text += "Side 2 rigid Group : ";
  for (const Reference* reference : sides.second) text += DescribeObject(reference) + ", ";
  return text;
}

}  // namespace

SolverMirrorRigidGroup* SolverMirrorRigidGroup::Create(Solver* solver,
                                                       const std::vector<Reference*>& references) {
  if (!solver) return nullptr;
  RigidGroup* group = solver->MakeRigidGroup(references, nullptr);
  return group ? new SolverMirrorRigidGroup(solver, group) : nullptr;
}

// ---- A symmetry pair

SolverMirrorSymmetryPair* SolverMirrorSymmetryPair::Create(
    Solver* solver, const std::pair<Mirror*, References>& input) {
  if (!solver) return nullptr;
  std::unique_ptr<SolverMirrorSymmetryPair> pair(
      new SolverMirrorSymmetryPair(solver, input.first, input.second));
  return pair->Build() ? pair.release() : nullptr;
}

bool SolverMirrorSymmetryPair::IsFor(const Mirror* mirror, const References& references) const {
  return mirror == mirror_ && references.first == side1_ && references.second == side2_;
}

bool SolverMirrorSymmetryPair::Build() {
  Reference* plane = mirror_ ? mirror_->GetMirrorPlaneReference() : nullptr;
  if (!mirror_ || !side1_ || !side2_ || !plane) return false;
  GeometryBase* first = GeometryOfReference(solver_, side1_);
  GeometryBase* second = first ? GeometryOfReference(solver_, side2_) : nullptr;
  GeometryBase* planeGeometry = second ? GeometryOfReference(solver_, plane) : nullptr;
  if (!planeGeometry) return false;
  bond_ = MakeSymmetricBond(solver_, first, second, planeGeometry);
  if (!bond_) return false;
  bond_->SetInfoString("Symmetric relation for Mirror ref " + DescribeObject(mirror_) +
                       ". Side 1 ref: " + DescribeReferencedEntity(side1_) +
                       ". Side 2 ref: " + DescribeReferencedEntity(side2_) +
                       ". Symmetry plane ref: " + DescribeReferencedEntity(plane) + ".");
  solver_->FixReference(plane, nullptr);
  return true;
}

// ---- A rigid symmetry pair

SolverMirrorRigidSymmetryPair* SolverMirrorRigidSymmetryPair::Create(
    Solver* solver, const std::pair<Mirror*, Sides>& input) {
  if (!solver) return nullptr;
  std::unique_ptr<SolverMirrorRigidSymmetryPair> pair(new SolverMirrorRigidSymmetryPair(solver));
  return pair->Build(input.first, input.second) ? pair.release() : nullptr;
}

bool SolverMirrorRigidSymmetryPair::IsValid() const {
  return solver_ && group1_ && group2_ && lineA1_ && lineA2_ && lineB1_ && lineB2_ && bondA_ &&
         bondB_;
}

Vec SolverMirrorRigidSymmetryPair::GetRepresentativePoint(Reference* reference) {
  if (!reference) return Vec::Origin();
  const SLBUtils& utils = reference->GetInteraction()->GetSLBUtils();
  const Tag entity = reference->GetEntityTag();
  if (utils.IsFace(entity)) {
    std::vector<Vec> corners;
    return utils.FaceGetUVBoxCornerPoints(entity, corners) && !corners.empty() ? corners.front()
                                                                               : Vec::Origin();
  }
  Vec start;
  Vec middle;
  Vec end;
  if (utils.IsEdge(entity)) {
    return utils.EdgeGetStartMidEndPoints(entity, start, middle, end) ? middle : Vec::Origin();
  }
  if (utils.IsVertex(entity) && utils.VertexGetPosition(entity, middle)) return middle;
  return Vec::Origin();
}

bool SolverMirrorRigidSymmetryPair::Build(Mirror* mirror, const Sides& sides) {
  group1_ = solver_->MakeRigidGroup(sides.first, nullptr);
  group2_ = solver_->MakeRigidGroup(sides.second, nullptr);
  Reference* plane = mirror ? mirror->GetMirrorPlaneReference() : nullptr;
  if (!mirror || !group1_ || !group2_ || !plane) return false;
  GeometryBase* planeGeometry = GeometryOfReference(solver_, plane);
  if (!planeGeometry) return false;

  const Vec point = GetRepresentativePoint(sides.first.empty() ? nullptr : sides.first.front());
  Dir normal;
  Dir reference;
  Vec origin;
  // The plane of the referenced entity: a face's surface, or a plane itself. Anything else reads
  // as a frame whose normal is its reference direction, which no mirror can have.
  const SLBUtils& utils = plane->GetInteraction()->GetSLBUtils();
  utils.PlaneGetFrame(utils.GetGeometry(plane->GetEntityTag()), normal, reference, origin);
  if (normal.IsEqual(reference)) return false;
  Xform mirrorImage;
  if (!mirrorImage.MakeReflection(origin, normal)) return false;
  const Vec image = mirrorImage.TransformedPoint(point);

  auto line = [this](const Vec& through, const Dir& along) {
    return solver_->MakeConstructionGeometryFromDefinition(nullptr, EntityClass::kLine, through,
                                                           along, 0.0, 0.0, 0.0, true);
  };
  lineA1_ = line(point, normal);
  lineB1_ = line(point, reference);
  lineA2_ = line(image, mirrorImage.rotation * normal);
  lineB2_ = line(image, mirrorImage.rotation * reference);
  if (!lineA1_ || !lineB1_ || !lineA2_ || !lineB2_) return false;

  Reference* first = mirror->GetSide1ReferenceAt(0);
  Instance* instance = first ? first->GetInstance() : nullptr;
  Set* set1 = group1_->GetBodyLevelSet(instance);
  Set* set2 = group2_->GetBodyLevelSet(instance);
  if (!set1 || !set2) return false;
  set1->AddGeometry(lineA1_);
  set1->AddGeometry(lineB1_);
  set2->AddGeometry(lineA2_);
  set2->AddGeometry(lineB2_);

  bondA_ = MakeSymmetricBond(solver_, lineA1_, lineA2_, planeGeometry);
  bondB_ = MakeSymmetricBond(solver_, lineB1_, lineB2_, planeGeometry);
  if (!bondA_ || !bondB_) return false;
  solver_->FixReference(plane, nullptr);
  Label(mirror, plane, sides);
  return true;
}

void SolverMirrorRigidSymmetryPair::Label(const Mirror* mirror, const Reference* plane,
                                          const Sides& sides) {
  const void* self = this;
  const std::string owner = FormatString(" of SolverMirrorRigidSymmetryPair %p for mirror ", self) +
                            DescribeObject(mirror) + ".";
  lineA1_->SetInfoString("line A in Group1" + owner);
  lineB1_->SetInfoString("line B in Group1" + owner);
  lineA2_->SetInfoString("line A in Group2" + owner);
  lineB2_->SetInfoString("line B in Group2" + owner);
  const std::string bond =
      FormatString(" for SolverMirrorRigidSymmetryPair %p for Mirror ref ", self) +
      DescribeObject(mirror) + ", plane ref: " + DescribeObject(plane) + ". " +
      DescribeSides(sides);
  bondA_->SetInfoString("Symmetry bond A" + bond);
  bondB_->SetInfoString("Symmetry bond B" + bond);
}

}  // namespace ZELMOUNIT017
