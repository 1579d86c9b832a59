// A solver for one throw-away check: no journal, no diagnostics, and gone when the check is done.

#include "solver/core/temporary_solver.h"

#include <vector>

#include "foundation/curve_data.h"
#include "foundation/environment.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/curve_point.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/wrap_cut.h"
#include "session/interaction.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "solver/graph/typed_bond.h"
#include "solver/graph/user_curve_data.h"
#include "zelmo/interface_manager.h"

namespace ZELMOUNIT017 {

namespace {

// How closely the solver's spline must meet the record. The same as the solver's own tolerance.
constexpr double kSplineTolerance = 1e-8;
constexpr int kDerivatives = 2;

int SolverVersionOf(const Interaction* interaction) {
  if (interaction) {
    return GetSolverVersion(interaction->GetVersion(), interaction->GetInterfaceVersion());
  }
  const Version current = ZELMO::InterfaceManager::GetCurrentVersion();
  return GetSolverVersion(current, current);
}

DimSysHalfSpace HalfSpaceOf(bool side) { return side ? DimSysHalfSpacePositive : DimSysHalfSpaceNegative; }

// Whether the spline passes through `point` at `parameter` with the conditions recorded for
// `index`. False also when the solver cannot evaluate it.
bool MeetsAt(const DimSys& dimSys, const GeometryBase& curve, const BcurveInterpolationData& data,
             double parameter, const Vec& point, int index) {
  std::vector<Vec> values;
  if (!curve.DoesGaltorNodeExist() ||
      dimSys.EvaluateSpline(&curve, parameter, kDerivatives, values) != DimSysBsStatusOk ||
      values.size() <= kDerivatives) {
    return false;
  }
  if (!values[0].IsCoincident(point)) return false;
  if (auto it = data.firstDerivativeDirections.find(index);
      it != data.firstDerivativeDirections.end() &&
      !Vec(Dir(values[1])).IsCoincident(Vec(it->second))) {
    return false;
  }
  if (auto it = data.firstDerivativeMagnitudes.find(index);
      it != data.firstDerivativeMagnitudes.end() &&
      std::abs(values[1].Length() - it->second) > kSplineTolerance) {
    return false;
  }
  if (auto it = data.secondDerivatives.find(index);
      it != data.secondDerivatives.end() && !values[2].IsCoincident(it->second)) {
    return false;
  }
  return true;
}

}  // namespace

TemporarySolver::TemporarySolver(Interaction* interaction, int solverVersion)
    : Solver(interaction, /*journal=*/nullptr, /*noJournal=*/true, solverVersion) {
  GetDimSys()->DebugSetSuppressDebugOutput(true);
}

TemporarySolver::TemporarySolver(Interaction* interaction)
    : TemporarySolver(interaction, SolverVersionOf(interaction)) {}

TemporarySolver::~TemporarySolver() = default;

// The points come from the control and interpolation points that the curve's reference holds,
// with the continuity that relations on them ask for.
bool TemporarySolver::CollectAdditionalCurveDataForGeometry(Geometry* geometry) {
  DimSysGType type;
  if (!geometry->GetGType(type)) type = DimSysGTypePoint;
  if (type != DimSysGTypeSplineCurve && type != DimSysGTypeConic) return false;
  Interaction* interaction = GetInteraction();
  Reference* curve =
      interaction ? interaction->FindInReferenceMap(geometry->GetEntityTag()) : nullptr;
  if (!curve) return false;

  DimSysUserCurveData data;
  for (Object* user : [&] {
         std::vector<Object*> users;
         curve->GetObjects(users);
         return users;
       }()) {
    if (auto* control = dynamic_cast<ControlPoint*>(user)) {
      data.AddControlPoint(control->GetPointReference()->GetRefDefPair(), control->GetUIndex());
      CollectConstrainedIndices(control, data);
    } else if (auto* interpolation = dynamic_cast<InterpolationPoint*>(user)) {
      data.AddInterpolationPoint(interpolation->GetPointReference()->GetRefDefPair(),
                                 interpolation->GetIndex());
      CollectConstrainedIndices(interpolation, data);
    }
  }
  for (const auto* points : {&data.GetControlPoints(), &data.GetInterpolationPoints()}) {
    for (const auto& [index, pair] : *points) {
      Geometry* point = GetOrMakeGeometry(pair, /*addOffsetConstruction=*/true,
                                          /*acceptAnyClass=*/false);
      if (point) point->AddToGaltor();
      data.SetPointGeom(pair, index, point);
    }
  }
  geometry->SetUserCurveData(data);
  return true;
}

void TemporarySolver::CollectConstrainedIndices(Object* point, DimSysUserCurveData& data) {
  auto* curvePoint = dynamic_cast<CurvePoint*>(point);
  if (!curvePoint || !curvePoint->GetPointReference()) return;
  const int index = dynamic_cast<ControlPoint*>(point)
                        ? static_cast<ControlPoint*>(point)->GetUIndex()
                        : static_cast<InterpolationPoint*>(point)->GetIndex();
  for (Relation* relation : curvePoint->GetPointReference()->GetUsers<Relation>()) {
    HelpData help;
    if (!relation->GetReferenceHelpData(curvePoint->GetOwnerEntityReference(), help)) continue;
    if (relation->GetType() == RelationTypeEqualDirection) data.AddG1ConstrainedIndex(index);
    if (relation->GetType() == RelationTypeEqualCurvature) data.AddG2ConstrainedIndex(index);
  }
}

bool TemporarySolver::ValidateBcurveData(const BcurveData& data, ResultType& result) {
  result = ResultTypeOk;
  if (!data.HasExtraData() && !data.HasOnlyExtraConditions()) return true;
  GBcurve* curve = GBcurve::Create(GetDimSys(), data);
  if (curve && curve->AddToGaltor()) {
    result = data.HasExtraData() ? ValidateBcurveInterpolation(data, curve)
                                 : ValidateBcurveEnds(data, curve);
    return true;
  }
  result = data.HasExtraData() ? ResultTypeBadSplineInterpolation
                               : ResultTypeBadSplineControlPoints;
  return false;
}

ResultType TemporarySolver::ValidateBcurveInterpolation(const BcurveData& data,
                                                        GeometryBase* curve) {
  const BcurveInterpolationData& interpolation = data.interpolation;
  for (size_t i = 0; i < interpolation.points.size(); ++i) {
    if (i >= interpolation.parameters.size() ||
        !MeetsAt(*GetDimSys(), *curve, interpolation, interpolation.parameters[i],
                 interpolation.points[i], static_cast<int>(i))) {
      return ResultTypeIncompatibleInput;
    }
  }
  return ResultTypeOk;
}

// Only the two ends are compared, against the first and last control vertices.
ResultType TemporarySolver::ValidateBcurveEnds(const BcurveData& data, GeometryBase* curve) {
  if (data.vertices.empty()) return ResultTypeOk;
  const int last = static_cast<int>(data.vertices.size()) - 1;
  if (!MeetsAt(*GetDimSys(), *curve, data.interpolation, 0.0, data.vertices.front(), 0) ||
      !MeetsAt(*GetDimSys(), *curve, data.interpolation, 1.0, data.vertices.back(), last)) {
    return ResultTypeIncompatibleInput;
  }
  return ResultTypeOk;
}

bool TemporarySolver::CheckSatisfied(Object* object, bool& satisfied, ResultType* result) {
  ResultType working = ResultTypeOk;
  bool answer = true;
  if (auto* relation = dynamic_cast<Relation*>(object)) {
    if (relation->IsLoopOffsetRelation()) {
      std::optional<bool> built = AddLoopOffsetRelation(*relation, working);
      if (!built) return false;  // No pairs to bond: nothing is written.
      answer = *built;
    } else {
      CreateBodyStars(GetInteraction()->GetInstances());
      WrapCut* wrapCut = nullptr;
      if (relation->IsWrapCutRelation(&wrapCut) && wrapCut) {
        AddWrapCutForValidation(wrapCut, &working);
        answer = working == ResultTypeOk;
      }
      if (answer) answer = AddRelation(relation, false, nullptr, &working);
    }
  } else if (auto* equivalenceClass = dynamic_cast<EquivalenceClass*>(object)) {
    CreateBodyStars(GetInteraction()->GetInstances());
    std::vector<Object*> members;
    equivalenceClass->GetAllMembers(members);
    for (auto it = members.rbegin(); answer && it != members.rend(); ++it) {
      if (auto* member = dynamic_cast<EquivalenceClass*>(*it)) {
        answer = AddClassForValidation(member, working);
      }
    }
    if (answer) answer = AddClassForValidation(equivalenceClass, working);
  } else {
    if (result) *result = ResultTypeNotSupported;
    return false;
  }

  if (answer) answer = ProcessListsForAddBonds();
  if (answer) satisfied = AreAllDimensionsSatisfied();
  if (result) *result = !answer && working == ResultTypeOk ? GetSolverResult() : working;
  return answer;
}

// A loop offset is measured pair by pair: each pair of edges at the relation's distance, on the
// sides that the relation gives. A second solver checks first that the relation can be built.
std::optional<bool> TemporarySolver::AddLoopOffsetRelation(Relation& relation, ResultType& working) {
  {
    TemporarySolver trial(GetInteraction(), SolverVersionOf(GetInteraction()));
    if (!trial.AddRelation(&relation, false, nullptr, &working)) return false;
  }
  std::vector<Relation::ReferencePair> pairs;
  std::vector<Relation::SensePair> senses;
  if (!relation.GetLoopOffsetReferencePairs(pairs, &senses) || pairs.empty()) return std::nullopt;
  bool answer = true;
  for (size_t i = 0; answer && i < pairs.size(); ++i) {
    Geometry* first = GetOrMakeGeometry(pairs[i].first->GetRefDefPair(), true, false);
    Geometry* second = GetOrMakeGeometry(pairs[i].second->GetRefDefPair(), true, false);
    TypedBond* bond = first && second ? TypedBond::Create(GetDimSys(), DimSysDTypeDistance,
                                                          {first, second}, relation.GetValue())
                                      : nullptr;
    if (!bond) return false;
    const Relation::SensePair sides = i < senses.size() ? senses[i] : Relation::SensePair{};
    bond->SetHalfSpaceForGeom(0, HalfSpaceOf(sides.first));
    bond->SetHalfSpaceForGeom(1, HalfSpaceOf(sides.second));
    answer = bond->AddToGaltor();
  }
  return answer;
}

// A class in a wrap cut needs the wrap cut built first.
bool TemporarySolver::AddClassForValidation(EquivalenceClass* equivalenceClass,
                                            ResultType& working) {
  WrapCut* wrapCut = nullptr;
  if (equivalenceClass->GetWrapCut(&wrapCut) && wrapCut) {
    AddWrapCutForValidation(wrapCut, &working);
    if (working != ResultTypeOk) return false;
  }
  return AddEquivalenceClass(equivalenceClass, false);
}

// Every plate goes in as a plate of the second algorithm, whatever the configure algorithm.
void TemporarySolver::AddWrapCutForValidation(WrapCut* wrapCut, ResultType* result) {
  const ResultType connectors = WrapCut::CheckNeutralFactorSetOnAllConnectors(wrapCut->GetCutFaceRefs());
  if (connectors != ResultTypeOk) {
    if (result) *result = connectors;
    return;
  }
  std::vector<Tag> plates;
  wrapCut->GetPlates(plates);
  for (Tag plate : plates) AddPlate2(plate, nullptr);
  std::vector<Tag> joints;
  wrapCut->GetConnectors(joints);
  for (Tag joint : joints) AddConnector(joint, nullptr);
  ResultType added = ResultTypeOk;
  AddWrapCut(wrapCut, {}, added);
  if (result) *result = added;
}

}  // namespace ZELMOUNIT017
