// The tipping points that configure hands to the solver, filed by the set of vertices that each is
// about: a vertex alone, or the vertices of a virtual vertex.

#include "configure/framework/configure_rule.h"
#include "configure/framework/tipping_point_data.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"
#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {

void Solver::StoreTippingPoint(const TippingPointData& data) {
  std::set<Tag> key = data.GetDefiningEntities();
  if (key.empty()) key.insert(data.GetFixedEntity());
  tippingPoints_[key].push_back(data);
}

std::vector<TippingPointData>& Solver::GetTippingPointDataForVertex(Tag vertex) {
  const std::set<Tag> key = {vertex};
  if (const auto at = tippingPoints_.find(key); at != tippingPoints_.end()) return at->second;
  // A vertex inside a virtual vertex finds the records made for it.
  for (auto& [vertices, records] : tippingPoints_) {
    for (const TippingPointData& record : records) {
      if (record.GetFixedEntity() == vertex) return records;
    }
  }
  return tippingPoints_[key];
}

bool Solver::HasTippingPointsForVertexSet(const std::vector<Tag>& vertices) const {
  return tippingPoints_.contains(std::set<Tag>(vertices.begin(), vertices.end()));
}

int Solver::CountTippingPointsForFaces(const std::vector<Tag>& faces) const {
  const auto at = tippingPoints_.find(std::set<Tag>(faces.begin(), faces.end()));
  return at == tippingPoints_.end() ? 0 : static_cast<int>(at->second.size());
}

bool Solver::RemoveTippingPoints(const std::vector<TippingPointData*>& points) {
  if (points.empty()) return false;
  Geometry* point = points.front()->GetCreatedGeometry();
  std::vector<TypedBond*> bonds;
  for (const TippingPointData* record : points) {
    if (!record->GetCreatedGeometry() || record->GetCreatedGeometry() != point) return false;
    bonds.push_back(record->GetCreatedBond());
  }

  // The rule that holds the construction point goes with it.
  const RuleData holding(RuleTypeDoNotMove, {{point->GetEntityTag(), nullptr}}, Vec(),
                         RuleData::CSysRuleTypeNone, RuleData::PatternRuleTypeNone, nullptr);
  if (FindSolverRule(holding)) RemoveRule(holding);

  for (std::size_t index = 0; index < points.size(); ++index) {
    if (bonds[index]) bonds[index]->RemoveFromGaltor();
    points[index]->SetCreatedBond(nullptr);
    points[index]->SetCreatedGeometry(nullptr);
  }

  const auto at = geometries_.find({points.front()->GetFixedEntity(), nullptr});
  if (at == geometries_.end()) return false;
  // A vertex that had a node of its own before the point was made keeps it, and its entry.
  if (at->second == point) geometries_.erase(at);
  point->RemoveFromGaltor();
  return true;
}

std::vector<Geometry*> Solver::TestGetConstructionPointFromTippingVertex(Tag vertex) const {
  std::vector<Geometry*> points;
  for (const auto& [vertices, records] : tippingPoints_) {
    for (const TippingPointData& record : records) {
      if (record.GetFixedEntity() == vertex && record.GetCreatedGeometry()) {
        points.push_back(record.GetCreatedGeometry());
      }
    }
  }
  return points;
}

std::vector<Geometry*> Solver::TestGetConstructionPointsForTipping() const {
  std::vector<Geometry*> points;
  for (const auto& [vertices, records] : tippingPoints_) {
    for (const TippingPointData& record : records) {
      if (record.GetCreatedGeometry()) points.push_back(record.GetCreatedGeometry());
    }
  }
  return points;
}

}  // namespace ZELMOUNIT017
