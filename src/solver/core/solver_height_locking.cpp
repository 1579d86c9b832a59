// Reports, for tests and sanity checks, which entities the solver holds to a chord height or a
// subtended angle, and the value each is held at. Reading them changes nothing.

#include "configure/framework/configure_rule.h"
#include "foundation/assertion.h"
#include "solver/constructions/solver_height_locked_bcurve.h"
#include "solver/core/solver.h"
#include "solver/graph/bond.h"
#include "solver/rules/solver_rule.h"

namespace ZELMOUNIT017 {

namespace {

using ChordEnds = std::map<Tag, std::pair<Tag, Tag>>;
using HeldValues = std::map<Tag, double>;

// The rules of one internal type, keyed by the entity each holds. A later rule on the same entity
// overwrites the ends; its value only when its bond was built.
template <typename Rules>
void ReportRulesOfType(const Rules& rules, RuleData::InternalRuleType type, ChordEnds& ends,
                       HeldValues& values) {
  ends.clear();
  values.clear();
  for (const auto& [data, rule] : rules) {
    if (data.GetInternalRuleType() != type || data.GetRefDefPairs().empty()) continue;
    const Tag key = data.GetRefDefPairs().front().first.entity;
    if (Bond* bond = rule ? rule->GetHardRuleBond() : nullptr) {
      double value = -1.0;
      bond->GetValue(value);
      values[key] = value;
    }
    const std::vector<Tag>& chord = data.GetChordEndEntities();
    ZELMO_ASSERT(chord.size() >= 2 && "a held chord has two ends");
    ends[key] = {chord.size() > 0 ? chord[0] : kNullTag, chord.size() > 1 ? chord[1] : kNullTag};
  }
}

}  // namespace

void Solver::DebugGenerateHeightLockedCylindersData(ChordEnds& ends, HeldValues& values) {
  ReportRulesOfType(rules_, RuleData::InternalRuleTypeKeepCylinderHeight, ends, values);
}

void Solver::DebugGenerateScaledCylindersData(ChordEnds& ends, HeldValues& values) {
  ReportRulesOfType(rules_, RuleData::InternalRuleTypeScaleCylinder, ends, values);
}

void Solver::DebugGenerateHeightLockedProfileEdges(ChordEnds& ends, HeldValues& values) {
  ReportRulesOfType(rules_, RuleData::InternalRuleTypeKeepCurveHeight, ends, values);
  for (const auto& [edge, bcurve] : heightLockedBcurves_) {
    if (!bcurve) continue;
    const std::map<Tag, GeometryBase*>& vertices = bcurve->TestGetVertexGeometries();
    if (vertices.size() < 2) continue;
    ends[edge] = {vertices.begin()->first, vertices.rbegin()->first};
    values[edge] = 0.0;
  }
}

void Solver::AddHeightLockedTangentGeometry(GeometryBase* geometry) {
  if (geometry) heightLockedTangentGeometries_.insert(geometry);
}

}  // namespace ZELMOUNIT017
