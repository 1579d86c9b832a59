#pragma once

#include <vector>

#include "foundation/ref_def_pair.h"
#include "foundation/shared_containers.h"
#include "foundation/tagged_entity.h"

namespace ZELMOUNIT017 {

class SnapshotXMLIO;

// The references that the application has chosen as the seeds of the next operation.
//
// Operations start from the *filtered* selection, which may leave out blends that run along the
// selection's boundary, so that they follow the change instead of moving with it. It is worked out
// on demand and kept until the selection changes.
//
// The selection is not a user of its references: the interaction takes out those that go.
class SelectionManager {
 public:
  // All of the state, which rolls back with the interaction.
  struct Records {
    SharedList<Reference*> selected;
    std::vector<Reference*> filtered;  // Empty until it is worked out.
    std::vector<RefDefPair> notchBlendUnders;
  };

  explicit SelectionManager(Interaction* interaction) : interaction_(interaction) {}

  // ---- Changing. A preview may refuse any change. The result is written only on refusal. ----

  // The references must all lie in one part and move nothing but geometry, or else none may lie
  // on a body without an instance. Adding one twice is no error.
  bool AddSelectedReference(Reference* reference, ResultType* result = nullptr);
  void RemoveSelectedReference(Reference* reference, ResultType* result = nullptr);
  void ClearSelections(ResultType& result);
  // A null reference stands for a removal or a clearing.
  bool IsSelectionChangeAllowed(Reference* reference, ResultType* result) const;
  // For a reference that is being destroyed, which no preview can prevent.
  void ForgetReference(Reference* reference);

  // ---- The selection, in the order of adding ----

  const std::vector<Reference*>& GetSelectedReferences() const { return records_.selected.Items(); }
  bool IsSelectionEmpty() const { return records_.selected.empty(); }
  bool IsSelectedReference(Reference* reference) const;
  bool IsSelectedEntity(Tag entity) const;

  // ---- The filtered selection ----

  const std::vector<Reference*>& GetFilteredSelectedReferences();
  void GetFilteredSelectedReferences(std::vector<Reference*>& references);
  bool IsFilteredSelectedEntity(Tag entity);
  // The faces that stand in as seeds for the notch blends that the filter left out.
  const std::vector<RefDefPair>& GetNotchBlendUndersToBeIncludedInSelection() const {
    return records_.notchBlendUnders;
  }
  void FilterSelectedReferences();  // Works it out afresh.
  void ClearFilteredSelectedReferences();

  // ---- Undo, comparison and snapshots ----

  const Records& GetRecords() const { return records_; }
  void RestoreRecords(const Records& records) { records_ = records; }

  // True when the selections match; each difference is reported.
  bool Compare(const SelectionManager* other, TaggedEntity::CompareMode mode) const;
  bool DoIO(SnapshotXMLIO& io);

  // ---- Test support ----

  void TestAddFilteredSelectedReference(Reference* reference) {
    records_.filtered.push_back(reference);
  }
  void TestFilterSelectedReferences() { FilterSelectedReferences(); }
  bool TestIsFilterSelectedReferencesEmpty() const { return records_.filtered.empty(); }

 private:
  // Fills the filtered selection, and adds to the notch-blend unders.
  void FilterSelectedBoundaryBlends();
  void DropFilterResults();

  Interaction* interaction_;
  Records records_;
};

}  // namespace ZELMOUNIT017
