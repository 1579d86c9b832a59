// A height-locked B-curve in the solver: construction geometry at the edge's ends, bonded to the
// ends' own nodes, and after the solve the motion of each end for the toolkit's refit.

#include "solver/constructions/solver_height_locked_bcurve.h"

#include "foundation/geometry_change_bits.h"
#include "foundation/kernel_entity_text.h"
#include "kernel/slb_utils.h"
#include "model/parts/profile.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"
#include "solver/graph/typed_bond.h"
#include "update/geometry_change.h"

namespace ZELMOUNIT017 {
namespace {

// The end transform of a geometry change, as the transform of a point.
Xform MotionOf(const GeometryChangeForUpdate& change) { return Xform(change.GetTransform()); }

}  // namespace

// With two different end vertices, the second pass of the loop also makes the line through both
// points. With one vertex null, or the same vertex given twice as on a closed edge, only one point
// is recorded and no line is made. A point that cannot be made does not fail the creation.
SolverHeightLockedBcurve* SolverHeightLockedBcurve::Create(Solver* solver, Tag edge,
                                                           Tag firstVertex, Tag secondVertex, int,
                                                           int) {
  auto* construction = new SolverHeightLockedBcurve(solver, edge);
  for (Tag vertex : {firstVertex, secondVertex}) {
    if (vertex != kNullTag) construction->GetOrMakeVertexControlPointGeom(vertex);
  }
  return construction;
}

SolverHeightLockedBcurve::~SolverHeightLockedBcurve() = default;

// ---- Configure

bool SolverHeightLockedBcurve::AddSupports(GNode* node) {
  auto* geometry = dynamic_cast<GeometryBase*>(node);
  // Membership in constructionGeoms_ separates this construction's own nodes from others. A
  // foreign node, or one that is no geometry, gets true, because false would count as a refusal
  // and fail the question for the whole node.
  if (!geometry || !constructionGeoms_.contains(geometry)) return true;
  return solver_->AddSupportsFromRefDefPair(RefDefPair{edge_, nullptr});
}

bool SolverHeightLockedBcurve::AddDirectConditions(GNode* node) {
  auto* geometry = dynamic_cast<GeometryBase*>(node);
  if (!geometry || !constructionGeoms_.contains(geometry)) return true;
  return solver_->AddDirectConditions(RefDefPair{edge_, nullptr});
}

// ---- The ends of the edge

Tag SolverHeightLockedBcurve::GetEdgeVertex(Tag entity, int* endIndex) const {
  const SLBUtils& utils = solver_->GetInteraction()->GetSLBUtils();
  // For an entity that is no vertex, endIndex is left unwritten, so callers must initialize it
  // themselves.
  if (!utils.IsVertex(entity)) return entity;
  return utils.EdgeFindVertexCoincidentWith(entity, edge_, endIndex);
}

bool SolverHeightLockedBcurve::FindTangentAtVertexPosition(Tag vertex, Dir& tangent,
                                                           Tag& edgeVertex, int* endIndex) const {
  // Starting at -1 is what makes the test below work: the index stays negative when the entity is
  // no vertex.
  int index = -1;
  edgeVertex = GetEdgeVertex(vertex, &index);
  if (index < 0) return false;
  Dir found;
  // The vertex is at an end but its tangent cannot be read: the answer is still true, with tangent
  // and endIndex left as the caller set them. Only edgeVertex is valid then.
  if (!solver_->GetInteraction()->GetSLBUtils().EdgeTangentAtVertex(edge_, edgeVertex, found)) {
    return true;
  }
  // The kernel's tangent follows the direction of the edge, so it is turned round at end 1. On a
  // straight edge from (0,0,0) to (10,0,0) it is (1,0,0) at both ends; the result is (1,0,0) at
  // end 0 and (-1,0,0) at end 1.
  tangent = index == 1 ? -found : found;
  if (endIndex) *endIndex = index;
  return true;
}

int SolverHeightLockedBcurve::TestFindTangentAtVertexPosition(Tag vertex, Dir& tangent) const {
  Tag edgeVertex = kNullTag;
  int index = -1;
  // Gives -1 both for a vertex at no end and for an end whose tangent could not be read, since the
  // index is not written in either case.
  return FindTangentAtVertexPosition(vertex, tangent, edgeVertex, &index) ? index : -1;
}

void SolverHeightLockedBcurve::EnterConstructionGeometry(GeometryBase* geometry) {
  // Registering as a user is what brings the node's support and direct condition questions to this
  // object. The insert result guards it, so entering the same geometry again does not register
  // twice.
  if (constructionGeoms_.insert(geometry).second) geometry->AddUserPointer(this);
}

Bond* SolverHeightLockedBcurve::AddCoincidence(GeometryBase* first, GeometryBase* second,
                                               const std::string& label) {
  // Null inputs are accepted so that callers can pass on a point that could not be made without
  // checking it first.
  if (!first || !second) return nullptr;
  TypedBond* bond = TypedBond::Create(solver_->GetDimSys(), DimSysDTypeCoincident, {first, second});
  if (!bond) return nullptr;
  bond->SetInfoString(label);
  bond->AddToGaltor();
  // ComputeSolveStatus works from this list, so a bond made elsewhere does not count towards the
  // status.
  bonds_.push_back(bond);
  return bond;
}

// Points are recorded under the edge's own vertices, so a vertex of another body that lies on an
// end finds the point of that end instead of making a second one and orphaning the first.
GeometryBase* SolverHeightLockedBcurve::GetOrMakeVertexControlPointGeom(Tag vertex) {
  const Tag edgeVertex = GetEdgeVertex(vertex);
  const auto recorded = vertexGeoms_.find(edgeVertex);
  if (recorded != vertexGeoms_.end()) return recorded->second;
  Geometry* vertexNode = solver_->GetOrMakeGeometry(RefDefPair{edgeVertex, nullptr}, true, false);
  Vec position;
  solver_->GetInteraction()->GetSLBUtils().VertexGetPosition(edgeVertex, position);
  GeometryBase* point = solver_->MakeConstructionGeometryFromDefinition(
      nullptr, EntityClass::kPoint, position, Dir::XAxis(), 0.0, 0.0, 0.0, true);
  // Nothing has been recorded yet, so a later call for the same end tries again.
  if (!point) return nullptr;
  const std::string vertexText = KernelEntityToString(edgeVertex);
  point->SetInfoString("End point for vertex " + vertexText + " of B-curve edge " +
                       KernelEntityToString(edge_));
  AddCoincidence(vertexNode, point, "COI bond for B-curve end at vertex " + vertexText);
  // Must come before the count below, because MakeConstructionLine reads both points from this
  // map.
  vertexGeoms_[edgeVertex] = point;
  EnterConstructionGeometry(point);
  if (vertexGeoms_.size() == 2 && !constructionLine_) MakeConstructionLine();
  return point;
}

void SolverHeightLockedBcurve::MakeConstructionLine() {
  // The map is ordered by tag, so the line runs from the lower vertex tag to the higher one,
  // whatever the direction of the edge. For an edge from vertex 40 to vertex 25 it starts at 25.
  GeometryBase* first = vertexGeoms_.begin()->second;
  GeometryBase* second = std::next(vertexGeoms_.begin())->second;
  Vec start;
  Vec end;
  first->GetLocation(start, true);
  second->GetLocation(end, true);
  constructionLine_ = solver_->MakeConstructionGeometryFromDefinition(
      nullptr, EntityClass::kLine, start, Dir(end - start), 0.0, 0.0, 0.0, true);
  if (!constructionLine_) return;
  constructionLine_->SetInfoString("Construction line for B-curve edge " +
                                   KernelEntityToString(edge_));
  EnterConstructionGeometry(constructionLine_);
  for (const auto& [vertex, point] : vertexGeoms_) {
    AddCoincidence(point, constructionLine_,
                   "COI bond between B-curve end at vertex " + KernelEntityToString(vertex) +
                       " and construction line");
  }
}

GeometryBase* SolverHeightLockedBcurve::GetOrMakeTangentGeomAtVertexPosition(Tag vertex) {
  // Looked up twice because the keys are the edge's own vertices. The first lookup spares the
  // kernel query when the caller already passes such a vertex. If vertex 90 of another body lies
  // on end vertex 25, the first lookup misses and the second finds the line under 25.
  const auto asked = tangentGeoms_.find(vertex);
  if (asked != tangentGeoms_.end()) return asked->second;
  Dir tangent;
  Tag edgeVertex = kNullTag;
  if (!FindTangentAtVertexPosition(vertex, tangent, edgeVertex)) return nullptr;
  const auto recorded = tangentGeoms_.find(edgeVertex);
  if (recorded != tangentGeoms_.end()) return recorded->second;
  Interaction* interaction = solver_->GetInteraction();
  Profile* profile = nullptr;
  if (!interaction->IsProfileEntity(edge_, &profile) || !profile) return nullptr;
  Vec position;
  interaction->GetSLBUtils().VertexGetPosition(edgeVertex, position);
  GeometryBase* line = solver_->MakeConstructionGeometryFromDefinition(
      nullptr, EntityClass::kLine, position, tangent, 0.0, 0.0, 0.0, true);
  if (!line) return nullptr;
  const std::string vertexText = KernelEntityToString(edgeVertex);
  const std::string edgeText = KernelEntityToString(edge_);
  line->SetInfoString("Tangent line (plane) at vertex " + vertexText + " of B-curve edge " +
                      edgeText);
  solver_->AddHeightLockedTangentGeometry(line);
  solver_->AddProfileAuxiliaryGeometry(line);
  tangentGeoms_[edgeVertex] = line;
  EnterConstructionGeometry(line);
  GeometryBase* plane = solver_->GetOrMakeProfilePlane(profile);
  // The bond to the plane is made only if the plane already has its Galtor node; otherwise the
  // line goes without it. This bond is handed to the solver and the profile, not to bonds_.
  if (plane && plane->DoesGaltorNodeExist()) {
    TypedBond* bond = TypedBond::Create(solver_->GetDimSys(), DimSysDTypeCoincident, {plane, line});
    if (bond) {
      bond->SetInfoString("Bond between B-curve tangent geom and profile plane for " + edgeText);
      solver_->AddBondToGLR(bond);
      solver_->AddProfileBond(profile, bond);
    }
  }
  // May make the end point here, and with it the construction line, if Create was not given this
  // vertex.
  AddCoincidence(
      line, GetOrMakeVertexControlPointGeom(edgeVertex),
      "COI between tangent line and vertex " + vertexText + " of B-curve edge " + edgeText);
  return line;
}

void SolverHeightLockedBcurve::GetTangentGeoms(std::vector<GeometryBase*>& tangents) const {
  // Appends to the caller's vector without clearing it.
  for (const auto& [vertex, line] : tangentGeoms_) tangents.push_back(line);
}

// ---- What the solve did

bool SolverHeightLockedBcurve::IsAbleToMove(bool& able) const {
  able = false;
  // The construction line is not consulted; only end points and tangent lines decide.
  for (const auto* geometries : {&vertexGeoms_, &tangentGeoms_}) {
    for (const auto& [vertex, geometry] : *geometries) {
      if (geometry->IsAbleToMove()) {
        able = true;
        return true;
      }
    }
  }
  return true;
}

bool SolverHeightLockedBcurve::IsConfigured(bool& configured) const {
  // One configured geometry is enough, and here the construction line counts too. With no geometry
  // at all the result is false.
  configured = std::ranges::any_of(
      constructionGeoms_, [](const GeometryBase* geometry) { return geometry->IsConfigured(); });
  return true;
}

bool SolverHeightLockedBcurve::ComputeSolveStatus(SolveStatus& status) const {
  status = SolveStatus{};
  const std::vector<Bond*> bonds(bonds_.begin(), bonds_.end());
  std::vector<Bond*> bondsToUse;
  std::vector<GeometryBase*> geometriesToUse;
  if (solver_->FilterNodesForSolveStatus(bonds, {}, bondsToUse, geometriesToUse, status, false)) {
    solver_->UpdateSolveStatusFromNodes(bondsToUse, geometriesToUse, status, false);
  }
  return true;
}

bool SolverHeightLockedBcurve::SetupGeometryChangeForGYX(GeometryChangeForUpdate& change) const {
  bool changed = false;
  for (const auto& [vertex, point] : vertexGeoms_) {
    GeometryChangeForUpdate pointChange;
    solver_->GetDimSysTransform(point, &pointChange);
    Vec start;
    point->GetLocation(start, true);
    // The displacement of the end is its moved position minus its old one, so a rotation counts as
    // well. A quarter turn about the z axis takes (10,0,0) to (0,10,0), which is reported as
    // (-10,10,0). It is set for every end point, even one that did not move.
    change.SetBcurveEndEntityTransform(vertex,
                                       MotionOf(pointChange).TransformedPoint(start) - start);
    if (pointChange.GetChange() == kChangeTransform) changed = true;
    const auto tangentLine = tangentGeoms_.find(vertex);
    // An end for which no tangent line was requested reports its displacement only.
    if (tangentLine == tangentGeoms_.end()) continue;
    GeometryChangeForUpdate lineChange;
    solver_->GetDimSysTransform(tangentLine->second, &lineChange);
    if (lineChange.GetChange() == kChangeTransform) changed = true;
    Dir tangent;
    Tag edgeVertex = kNullTag;
    if (!FindTangentAtVertexPosition(vertex, tangent, edgeVertex)) continue;
    // Only the rotation is applied, since translating a line leaves its direction as it was.
    if (changed) tangent = MotionOf(lineChange).rotation * tangent;
    change.SetBCurveEndEntityTangentDir(edgeVertex, tangent);
  }
  // Set once after both ends, so movement at either end marks the whole curve as changed.
  if (changed) change.SetChange(kChangeBcurve);
  return changed;
}

}  // namespace ZELMOUNIT017
