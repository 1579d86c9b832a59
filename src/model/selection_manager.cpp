/*
 * Keeps the ordered list of selected references and derives from it the filtered list that
 * operations start from. Adding, removing and clearing first ask whether a running preview permits
 * the change, then notify the interaction and edit the records. Every such edit empties the
 * filtered list, and the getter works it out again when it finds it empty while something is
 * selected. Forgetting a reference and reading a snapshot skip the permission test.
 */
#include "model/selection_manager.h"

#include <algorithm>

#include "configure/framework/configure_options.h"
#include "io/comparison.h"
#include "io/info_collector.h"
#include "io/object_io.h"
#include "io/unit_access_data.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/references/reference_analyser.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

// Matches by entity tag, so a different reference to the same entity counts too;
// IsSelectedReference asks for the very object instead.
bool NamesEntity(const std::vector<Reference*>& references, Tag entity) {
  return std::ranges::find(references, entity, &Reference::GetEntityTag) != references.end();
}

// The target is compared as a whole pair, not by its entity alone, and only coincident or
// concentric relations count.
bool IsHeldOnto(const Reference& point, const RefDefPair& target) {
  return std::ranges::any_of(point.GetUsers<Relation>(), [&target](const Relation* relation) {
    const RelationType type = relation->GetType();
    return (type == RelationTypeCoincident || type == RelationTypeConcentric) &&
           std::ranges::count(relation->GetReferences(), target, &ReferenceBase::GetRefDefPair) > 0;
  });
}

// A preview was configured from one edge, so only that edge, or a point of it, can be dragged.
bool SuitsPreview(const SLBUtils& utils, const Reference& reference, const UpdateManager& update) {
  // Only the first previewed pair is used, and without one nothing suits.
  std::vector<RefDefPair> previewed;
  if (update.CopyPreviewResults(previewed) == 0) return false;
  const RefDefPair& edge = previewed.front();
  if (reference.GetRefDefPair() == edge) return true;

  const Tag entity = reference.GetEntityTag();
  // A vertex suits through topology, as an end of the edge, while a free point needs a relation
  // that holds it to the edge.
  if (utils.IsVertex(entity)) {
    std::vector<Tag> ends;
    utils.GetEdgeVertices(edge.entity, ends);
    return std::ranges::count(ends, entity) > 0;
  }
  return utils.GetGeometricClass(entity) == EntityClass::kPoint && IsHeldOnto(reference, edge);
}

}  // namespace

// ---- Changing ----

bool SelectionManager::IsSelectionChangeAllowed(Reference* reference, ResultType* result) const {
  const UpdateManager* update = interaction_->GetUpdateManager();
  if (!update || !update->IsInPreview()) return true;
  // A preview that is not yet configured refuses every change. A configured one lets removals and
  // clearings through, but takes an addition only as the first reference of an empty selection.
  if (update->IsPreviewConfigured()) {
    if (!reference) return true;
    if (IsSelectionEmpty() && SuitsPreview(interaction_->GetSLBUtils(), *reference, *update)) {
      return true;
    }
  }
  if (result) *result = ResultTypePreviewInProgress;
  return false;
}

bool SelectionManager::AddSelectedReference(Reference* reference, ResultType* result) {
  if (!reference) {
    if (result) *result = ResultTypeFailure;
    return false;
  }
  // Permission comes before the analysis, so a refusal by a preview is reported as such even when
  // the reference would also be a bad selection.
  if (!IsSelectionChangeAllowed(reference, result)) return false;

  // The whole selection is judged again: its bodies may have left their part since, or its
  // references have come to position.
  const ReferenceAnalyser analyser(interaction_, GetSelectedReferences(), reference);
  if (!analyser.allInOnePart && !analyser.noBodies) {
    if (result) *result = ResultTypeBadSelection;
    return false;
  }
  // This test follows the analysis, so adding a selected reference again can still fail when the
  // selection as a whole no longer qualifies.
  if (IsSelectedReference(reference)) return true;
  interaction_->NotifyModified();
  records_.selected.push_back(reference);
  records_.filtered.clear();
  return true;
}

void SelectionManager::RemoveSelectedReference(Reference* reference, ResultType* result) {
  if (IsSelectionChangeAllowed(nullptr, result)) ForgetReference(reference);
}

// Does nothing, and sends no notice, for a reference that is not selected. RemoveSelectedReference
// ends here too, once permission is given.
void SelectionManager::ForgetReference(Reference* reference) {
  if (!IsSelectedReference(reference)) return;
  interaction_->NotifyModified();
  records_.selected.erase(reference);
  // The unders may have stood in for this very reference, and in its instance.
  DropFilterResults();
}

void SelectionManager::ClearSelections(ResultType& result) {
  if (!IsSelectionChangeAllowed(nullptr, &result)) return;
  interaction_->NotifyModified();
  records_.selected.clear();
  DropFilterResults();
}

bool SelectionManager::IsSelectedReference(Reference* reference) const {
  return records_.selected.contains(reference);
}

bool SelectionManager::IsSelectedEntity(Tag entity) const {
  return NamesEntity(GetSelectedReferences(), entity);
}

// ---- The filtered selection ----

const std::vector<Reference*>& SelectionManager::GetFilteredSelectedReferences() {
  // Empty means not worked out yet, so a filter run that leaves nothing out of a non-empty
  // selection is repeated on the next call.
  if (records_.filtered.empty() && !IsSelectionEmpty()) FilterSelectedReferences();
  return records_.filtered;
}

void SelectionManager::GetFilteredSelectedReferences(std::vector<Reference*>& references) {
  references = GetFilteredSelectedReferences();
}

bool SelectionManager::IsFilteredSelectedEntity(Tag entity) {
  return NamesEntity(GetFilteredSelectedReferences(), entity);
}

void SelectionManager::FilterSelectedReferences() {
  const ConfigureOptions& options = *interaction_->GetConfigureOptions();
  // Both options must be set for blends to be left out; otherwise the filtered list is a plain
  // copy of the selection, in the same order.
  if (options.GetConfigureAlgorithm() != ConfigureAlgorithm2 ||
      options.GetAutoIgnoreSelectedBoundaryBlendsType() !=
          AutoIgnoreSelectedBoundaryBlendsTypeAll) {
    records_.filtered = GetSelectedReferences();
    return;
  }
  const ScopedTimer timer(interaction_->GetInfoCollector(),
                          InfoCollectorType::kFilterSelectedBoundaryBlends);
  FilterSelectedBoundaryBlends();
}

// A refusal is silent here: the old results simply stay.
void SelectionManager::ClearFilteredSelectedReferences() {
  if (IsSelectionChangeAllowed(nullptr, nullptr)) DropFilterResults();
}

// The unders and the boundary-blend entities in the unit access data belong to the same filter run
// as the list, so the three are emptied together.
void SelectionManager::DropFilterResults() {
  records_.filtered.clear();
  records_.notchBlendUnders.clear();
  interaction_->GetUnitAccessData().boundaryBlendEntities.clear();
}

// ---- Comparison and snapshots ----

bool SelectionManager::Compare(const SelectionManager* other,
                               TaggedEntity::CompareMode mode) const {
  // Only the selected lists are compared, since the filtered one is derived from them.
  return other && CompareObjectListsWithReport(AsTaggedEntities(records_.selected),
                                               AsTaggedEntities(other->records_.selected), mode);
}

bool SelectionManager::DoIO(SnapshotXMLIO& io) {
  // An empty selection writes no element, which is why a missing element counts as success when
  // reading.
  if (io.IsWriting() && IsSelectionEmpty()) return true;
  std::vector<Reference*> references;
  if (io.IsWriting()) references = GetSelectedReferences();

  const XmlElement element(io, "SelectedReferences");
  const bool done = element
                        ? DoIOObjectPointers(interaction_, io, "SelRef", "referenceRef", references)
                        : io.IsReading();
  if (io.IsReading()) {
    interaction_->NotifyModified();
    // The old records go even when the element is missing or reading fails. The filtered list
    // starts empty and is worked out from the restored selection on demand.
    records_ = {};
    for (Reference* reference : references) {
      // References that could not be resolved arrive as null and must not enter the list.
      if (reference) records_.selected.push_back(reference);
    }
  }
  return done;
}

}  // namespace ZELMOUNIT017
