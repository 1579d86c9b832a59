// Relations that already stand among the selection, recorded as found; and the finder's test
// entry points.

#include <algorithm>
#include <set>

#include "finding/relation_finder.h"
#include "finding/relation_finder_info.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/references/reference_base.h"
#include "model/relations/relation.h"
#include "model/selection_manager.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

ResultType RelationFinder::ZELMOFindRelations() {
  const GeometricFindOptions* options = interaction_->GetGeometricFindOptions();
  if (!options) return ResultTypeOk;
  // The selected references, each also where its part has it.
  std::set<ReferenceBase*, TaggedEntityPtrLessThan> selected;
  for (const Reference* reference :
       interaction_->GetSelectionManager().GetFilteredSelectedReferences()) {
    const Tag entity = reference->GetEntityTag();
    if (Reference* same = interaction_->FindInReferenceMap(entity, reference->GetInstance())) {
      selected.insert(same);
    }
    if (!reference->GetInstance()) continue;
    if (Reference* own = interaction_->FindInReferenceMap(entity, nullptr)) selected.insert(own);
  }
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  std::set<Relation*, TaggedEntityPtrLessThan> found;
  for (ReferenceBase* reference : selected) {
    std::vector<Relation*> relations;
    reference->GetRelations(relations);
    for (Relation* relation : relations) {
      if (!options->IsFindZELMORelationTypeOn(relation->GetType())) continue;
      const std::vector<ReferenceBase*>& members = relation->GetReferences();
      if (members.size() > 1 && !std::ranges::all_of(members, [&](ReferenceBase* member) {
            return selected.contains(member);
          })) {
        continue;
      }
      const bool wantedGeometry = std::ranges::any_of(members, [&](ReferenceBase* member) {
        return member != reference &&
               options->IsFindZELMOGeometryTypeOn(kernel.GetGeometricClass(member->GetEntityTag()));
      });
      if (members.size() != 1 && !wantedGeometry) continue;
      found.insert(relation);
    }
  }
  for (Relation* relation : found) AddFoundRelation(relation, 1);
  return ResultTypeOk;
}

int RelationFinder::TestFindGeometricRelations() {
  RelationFinderInputData from(interaction_);
  RelationFinderInputData to(interaction_);
  FindGeometricRelations(from, to);
  return static_cast<int>(records_.foundRelations.size());
}

void RelationFinder::TestSetupFoundRelations() {
  const std::vector<Relation*>& relations = interaction_->GetRelations();
  for (size_t i = 0; i < relations.size(); ++i) {
    AddFoundRelation(relations[i], static_cast<int>(i) + 1);
    AddCreatedRelation(relations[i]);
  }
}

int RelationFinder::TestZELMOFindRelations() {
  ZELMOFindRelations();
  return static_cast<int>(records_.foundRelations.size());
}

}  // namespace ZELMOUNIT017
