// The one way in for what configure found: each record goes to the builder that its type names,
// and the record is marked added when that builder and the solver report no failure.

#include <vector>

#include "configure/framework/configure_found_data.h"
#include "model/datums/coordinate_system.h"
#include "model/datums/virtual_vertex.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner.h"
#include "model/sheet_metal/wrap_cut.h"
#include "model/structures/pattern.h"
#include "solver/constructions/entity_pattern_star.h"
#include "solver/constructions/solver_height_locked_bcurve.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"

namespace ZELMOUNIT017 {

namespace {

// The labels of the bonds that tie coincident faces, as configure names them.
constexpr const char* kTopologicalLabel = "Topological";
// AddTopological takes the label above; this one and the next both go to AddCoincidentFaces, where
// the label is all that tells the two record types apart.
constexpr const char* kCoincidentFeatureUndersLabel = "Coi Feature Unders";
constexpr const char* kCoincidentControlLabel = "CoiControl";

// Gives null when the record carries no object or one of another class. The cases in AddByType
// pass that null on to the builder as it is.
template <typename T>
T* ObjectOf(const ConfigureFoundData& data) {
  return dynamic_cast<T*>(data.GetZELMOObject());
}

// Without entities the pattern is built whole; with them, one vertex per occurrence, only its
// star is given them.
void AddPatternData(Solver& solver, ConfigureFoundData& data) {
  auto* pattern = ObjectOf<Pattern>(data);
  // Exactly one of the two paths runs for a record: once it has entities, the pattern index and
  // references are not read here.
  if (data.GetEntityData().empty()) {
    solver.AddPattern(pattern, data.GetPatternIndex(), &data.GetPatternReferences());
    return;
  }
  // A star of any other kind, or none, takes no vertices, and AddByType answers true either way.
  if (auto* star = dynamic_cast<EntityPatternStar*>(solver.GetOrMakeEntityPatternStar(pattern))) {
    star->AddPatternedVertices(data.GetEntityData());
  }
}

// The edge, then up to two of its vertices, whose control points are made with the curve.
void AddHeightLockedBcurve(Solver& solver, const std::vector<Tag>& entities) {
  // The first entity is read with front(), which is undefined on an empty list.
  if (entities.empty()) return;
  SolverHeightLockedBcurve* curve = solver.GetOrMakeSolverHeightLockedBcurve(entities.front());
  if (!curve) return;
  // Index 0 is the edge, so vertices start at 1. With five entities only those at 1 and 2 are
  // used; with one, the curve is made without control points here.
  for (size_t i = 1; i < entities.size() && i < 3; ++i) {
    curve->GetOrMakeVertexControlPointGeom(entities[i]);
  }
}

void AddBendEndCapLine(Solver& solver, const ConfigureFoundData& data) {
  std::vector<Reference*> references;
  // Objects that are not a Reference are dropped and the rest keep their order, so the builder may
  // get fewer planes than the record holds, or none.
  for (Object* object : data.GetHealPlanes()) {
    if (auto* reference = dynamic_cast<Reference*>(object)) references.push_back(reference);
  }
  solver.AddBendEndCapIntersectionLine(references, data.GetEntityTag());
}

void AddCorner(Solver& solver, const ConfigureFoundData& data) {
  std::vector<std::pair<Tag, bool>> faces;
  // The overlap is reduced to a yes or no: 0 becomes false and any other value true. The order of
  // the faces is kept.
  for (const auto& [face, overlap] : data.GetCornerData()) faces.emplace_back(face, overlap != 0);
  solver.AddCorner(ObjectOf<Corner>(data), faces);
}

bool AddGeometryOfPair(Solver& solver, const RefDefPair& pair) {
  Geometry* geometry = solver.GetOrMakeGeometry(pair, /*addOffsetConstruction=*/true,
                                         /*acceptAnyClass=*/false);
  // The geometry is tested first, so a null one is never added to the graph. Making it is not
  // enough: the answer is true only when the graph takes it as well.
  return geometry && geometry->AddToGaltor();
}

// Where a builder answers, its answer counts; the others report failure through `code` or the
// solver result only.
bool AddByType(Solver& solver, ConfigureFoundData& data, ResultType& code) {
  const std::vector<Tag>& entities = data.GetEntityData();
  // Every case returns except the chamfer chain, which breaks out to the final false. There is no
  // default, so a new type without a case ends in that false too.
  switch (data.GetType()) {
    case ConfigureFoundDataTypeProceduralFeature:
      return solver.AddProceduralFeature(&data);
    case ConfigureFoundDataTypeRelation:
      return solver.AddRelation(ObjectOf<Relation>(data), data.GetAddRelationAsRigidGroups(),
                         &data.GetAdditionalSymmetricEntityPairs(), &code);
    case ConfigureFoundDataTypeShell:
    case ConfigureFoundDataTypeOffset:
      solver.AddOffset(data.GetOffsetData(), solver.GetInteraction());
      return true;
    case ConfigureFoundDataTypePattern:
      AddPatternData(solver, data);
      return true;
    case ConfigureFoundDataTypeSectionCluster:
      return solver.AddSectionCluster(data.GetSectionClusterData(), &code);
    case ConfigureFoundDataTypeVirtualVertex:
      solver.AddVirtualVertex(ObjectOf<VirtualVertex>(data));
      return true;
    case ConfigureFoundDataTypeReblend:
      return solver.AddReblend(data.GetReblendData(), &code);
    case ConfigureFoundDataTypeTopological:
      return solver.AddTopological(entities, &code, kTopologicalLabel);
    case ConfigureFoundDataTypeTippingPoint:
      solver.AddTippingPoint(data.GetTippingPointData(), solver.GetInteraction());
      return true;
    case ConfigureFoundDataTypeRPFUnder:
      solver.AddRPFUnder(data.GetEntityTag(), data.GetDefineRPFUnderRigidity(), data.IsFixedEntity(),
                  data.GetIsImpliedNCSRPF());
      return true;
    case ConfigureFoundDataTypePlate:
      solver.AddPlate(data.GetEntityTag(), &data);
      return true;
    case ConfigureFoundDataTypeRigidThicknessFace:
      solver.AddRigidThicknessFace(data.GetEntityTag());
      return true;
    case ConfigureFoundDataTypeConnector:
      solver.AddConnector(data.GetEntityTag(), data.GetZELMOObject());
      return true;
    case ConfigureFoundDataTypeEquation:
      // The returned equation is not looked at. If three terms yield only two value nodes,
      // AddEquation makes none and sets ResultTypeFailure on the solver, which AddFoundData then
      // reads.
      solver.AddEquation(data.GetEquationData());
      return true;
    case ConfigureFoundDataTypeCoincidentFeatureUnders:
      solver.AddCoincidentFaces(entities, kCoincidentFeatureUndersLabel);
      return true;
    case ConfigureFoundDataTypeFixedEntity:
      solver.TestAddFixedEntity(data.GetEntityTag());
      return true;
    case ConfigureFoundDataTypeSymmetricPlates:
      solver.AddSymmetricPlates(entities, ObjectOf<Relation>(data));
      return true;
    case ConfigureFoundDataTypeEquivalenceClass:
      // The answer is dropped, so a null or empty class, which sets no status, still counts as
      // added. A failed build is noticed all the same, because SolverEquivalenceClass::Create
      // leaves a failure code in the solver result.
      solver.AddEquivalenceClass(ObjectOf<EquivalenceClass>(data), data.IsHeadReferenceOnly());
      return true;
    case ConfigureFoundDataTypeBodyStar:
      solver.AddToBodyStarMap({data.GetEntityTag(), data.GetInstance()}, data.GetBehaviour(),
                       GeometrySubtype{});
      return true;
    // Nothing is built for this type, but the true lets the record be marked added and keeps it
    // from stopping a batch.
    case ConfigureFoundDataTypeCoplaxisPlane:
      return true;
    case ConfigureFoundDataTypeCoincidentControl:
      solver.AddCoincidentFaces(entities, kCoincidentControlLabel);
      return true;
    case ConfigureFoundDataTypeBodyCoordinateSystem:
      return solver.AddBodyCoordinateSystem(ObjectOf<CoordinateSystem>(data), entities, &code);
    case ConfigureFoundDataTypeContourFlangePosition:
      solver.AddContourFlangePosition(ObjectOf<ContourFlange>(data), data.GetContourFlangeIndex(),
                               data.GetAuxiliaryIndex());
      return true;
    case ConfigureFoundDataTypeContourFlangeRigidPlates:
      solver.AddContourFlangeRigidPlates(ObjectOf<ContourFlange>(data), entities,
                                  data.GetContourFlangeIndex());
      return true;
    case ConfigureFoundDataTypePatternPosition:
      solver.AddPatternPosition(data.GetPatternPosition());
      return true;
    case ConfigureFoundDataTypeHeightLockedBcurve:
      AddHeightLockedBcurve(solver, entities);
      return true;
    case ConfigureFoundDataTypeContourFlangeEdit:
      solver.AddContourFlangeLinkedEntities(ObjectOf<ContourFlange>(data), entities,
                                     data.GetContourFlangeIndex());
      return true;
    case ConfigureFoundDataTypeScaledEdgeOrVertex:
      solver.GetOrMakeSolverScaledEdgeOrVertex(data.GetEntityTag());
      return true;
    case ConfigureFoundDataTypeRigidGroup:
      solver.MakeRigidGroup(entities);
      return true;
    case ConfigureFoundDataTypeGeneralCornerRowConnectorPlane:
      solver.AddGeneralCornerRowConnectors(data.GetAuxiliaryIndex(), data.GetIndexPair());
      return true;
    case ConfigureFoundDataTypeSlotdog:
      return solver.GetOrMakeSolverSlotdog(data.GetSlotdog()) != nullptr;
    case ConfigureFoundDataTypeWrapCut:
      // This builder writes to `code` by reference, so a failure there overrides the true returned
      // below.
      solver.AddWrapCut(ObjectOf<WrapCut>(data), entities, code);
      return true;
    case ConfigureFoundDataTypeHealPlanes:
      AddBendEndCapLine(solver, data);
      return true;
    case ConfigureFoundDataTypeCorner:
      AddCorner(solver, data);
      return true;
    case ConfigureFoundDataTypeReferenceGeometry:
      return AddGeometryOfPair(solver, {data.GetEntityTag(), data.GetInstance()});
    case ConfigureFoundDataTypeLoop:
      return solver.AddLoop(ObjectOf<Loop>(data));
    case ConfigureFoundDataTypeEntityGeometry:
      // The same path as for reference geometry, but with no instance in the pair.
      return AddGeometryOfPair(solver, {data.GetEntityTag(), nullptr});
    case ConfigureFoundDataTypeMirror:
      solver.AddMirrorRigidGroupsAndSymmetries(&data.GetMirrorSymmetryPairs(),
                                               &data.GetMirrorRigidSymmetryPairs(),
                                               &data.GetMirrorRigidGroups());
      return true;
    case ConfigureFoundDataTypeChamferChain:
      break;
  }
  // No builder takes chamfer chains, nor any unknown type.
  return false;
}

}  // namespace

bool Solver::AddFoundData(ConfigureFoundData* data, ResultType* result) {
  // A record already added is not built twice. On this early return `result` is left as it was, so
  // the caller has to initialise it.
  if (data->WasAddedToSolver() || data->GetIsPure()) return true;
  ResultType code = ResultTypeOk;
  bool answer = AddByType(*this, *data, code);
  // The builder's own code takes precedence; the solver result is read only when that code is Ok.
  // A failure still standing there from earlier work therefore fails this record too.
  if (code == ResultTypeOk) code = solverResult_;
  if (code != ResultTypeOk) answer = false;
  // The code can be Ok while the answer is false, as for a chamfer chain, so callers must test the
  // returned bool and not only `result`.
  if (result) *result = code;
  // A failed record stays unmarked, so a later call tries it again.
  if (answer) data->SetAddedToSolver(true);
  return answer;
}

bool Solver::AddFoundData(ConfigureFoundData& data, ResultType* result) {
  // Taking the address selects the pointer overload. The pending bond lists are processed only
  // after the record succeeds, and a failure there shows in the return value, not in `result`.
  return AddFoundData(&data, result) && ProcessListsForAddBonds();
}

// Stops at the first record that fails, without processing the bond lists. Records before it stay
// built and marked, so a repeated call skips them. With `deferBonds` the lists are left for the
// caller to process; without it even an empty array has them processed.
bool Solver::AddFoundData(ConfigureFoundDataArray& data, bool deferBonds, ResultType* result) {
  for (ConfigureFoundData& record : data.GetDataVector()) {
    if (!AddFoundData(&record, result)) return false;
  }
  return deferBonds || ProcessListsForAddBonds();
}

}  // namespace ZELMOUNIT017
