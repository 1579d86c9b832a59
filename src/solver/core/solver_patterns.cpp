// Patterns in the solver: the star of a pattern found by configure, of one position of it, and of
// a pattern being edited; and the rigid group of a pattern occurrence's references.

#include <memory>
#include <set>
#include <vector>

#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/structures/pattern.h"
#include "model/structures/pattern_position.h"
#include "session/interaction.h"
#include "solver/constructions/entity_pattern_star.h"
#include "solver/core/solver.h"

namespace ZELMOUNIT017 {

// Once for each parent pattern, or once without a parent when there is none.
void Solver::AddPattern(Pattern* pattern, int index, const std::vector<Reference*>* references) {
  const std::vector<StructureObject*> parents = pattern->GetStructureObjectParents();
  if (parents.empty()) {
    ProcessAndAddPattern(pattern, index, references, nullptr);
    return;
  }
  for (StructureObject* parent : parents) {
    ProcessAndAddPattern(pattern, index, references, dynamic_cast<Pattern*>(parent));
  }
}

// The first position of a pattern makes its sparse star. A pattern whose star is a full one takes
// no positions: that star places every occurrence already.
void Solver::AddPatternPosition(const PatternPosition& position) {
  auto it = patternStars_.find(position.pattern);
  if (it == patternStars_.end()) {
    auto star = std::make_unique<SparseEntityPatternStar>(this, position.pattern, nullptr);
    it = patternStars_.emplace(position.pattern, std::move(star)).first;
  }
  if (auto* sparse = dynamic_cast<SparseEntityPatternStar*>(it->second.get())) {
    sparse->AddPatternPosition(position);
  }
}

EntityPatternStarBase* Solver::AddEditFacePatternConstruction(
    Pattern* pattern, const PatternEditActions* actions) {
  if (patternStars_.contains(pattern)) return nullptr;
  return MakeEntityPatternStar(pattern, actions, nullptr);
}

// The end vertices of profile and sketch edges come with them, each vertex once.
RigidGroup* Solver::MakeRigidGroupWithEdgeVertices(const std::vector<Reference*>& references) {
  std::vector<Tag> entities;
  std::set<Tag> vertices;
  SLBUtils standalone;
  const SLBUtils& utils = interaction_ ? interaction_->GetSLBUtils() : standalone;
  for (const Reference* reference : references) {
    if (!reference) continue;
    const Tag entity = reference->GetEntityTag();
    entities.push_back(entity);
    if (!interaction_ || !interaction_->EntityIsProfileOrSketchEdge(entity)) continue;
    std::vector<Tag> ends;
    utils.GetEdgeVertices(entity, ends);
    for (Tag end : ends) {
      if (end != kNullTag) vertices.insert(end);
    }
  }
  if (entities.empty()) return nullptr;
  entities.insert(entities.end(), vertices.begin(), vertices.end());
  return MakeRigidGroup(entities);
}

}  // namespace ZELMOUNIT017
