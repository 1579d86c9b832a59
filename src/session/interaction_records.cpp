// Records that others fill and read back: what the last update did, and what tests want to know.

#include "cache/model_data_cache.h"
#include "io/test_attribute_collector.h"
#include "io/unit_access_data.h"
#include "session/interaction_state.h"
#include "solver/graph/node.h"
#include "solver/operations/solution_change_data.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

// Keeps records that one part of the program writes and another reads back: the faces touched by
// the last update, the cached solution changes, test attributes and debug lists. The update
// records belong to the session state, while the debug lists go into the unit access data and the
// attributes into whichever collector is active. Where a collector or an optional holder is
// absent, most of the calls do nothing or return a neutral value, so callers need not test for it
// first. This flag belongs to no session and is shared by all of them.
bool g_journalBodyComparison = false;

// Every plain insert overload ends here, so the test for an active collector stands in one place.
// Without a collector the value is dropped.
void Insert(const std::string& label, TestAttributeCollector::Value value) {
  if (auto* collector = TestAttributeCollector::GetActive()) {
    collector->InsertTestAttribute(label, std::move(value));
  }
}

// Records keep this number instead of the pointer, so they can be read without the node. Zero
// stands for no node.
int IdOf(const Node* node) { return node ? static_cast<int>(node->GetCreationId()) : 0; }

}  // namespace

// ---- What the last update did ----

const std::set<Tag>& Interaction::GetFaceChangedFaces() const {
  // Returns the stored set itself, so a caller that needs the old faces after the next set or
  // clear must copy them.
  return state_->updateMethodFaces.faceChanged;
}

void Interaction::SetFaceChangedFaces(const std::set<Tag>& faces) {
  state_->updateMethodFaces.faceChanged = faces;
}

// The count is kept apart from the set and need not equal its size. Pass null when only the faces
// are wanted.
const std::set<Tag>& Interaction::GetCutAndPasteFaces(int* count) const {
  if (count) *count = state_->updateMethodFaces.cutAndPasteCount;
  return state_->updateMethodFaces.cutAndPasted;
}

void Interaction::SetCutAndPasteFaces(const std::set<Tag>& faces) {
  state_->updateMethodFaces.cutAndPasted = faces;
}

void Interaction::AddCutAndPasteCount(int count) {
  // Adds up over calls, unlike the sets, which are replaced. Calls with 2 and then 3 raise the
  // count by 5.
  state_->updateMethodFaces.cutAndPasteCount += count;
}

const std::set<Tag>& Interaction::GetFacesThatMoved() const {
  return state_->updateMethodFaces.moved;
}

void Interaction::SetFacesThatMoved(const std::set<Tag>& faces) {
  state_->updateMethodFaces.moved = faces;
}

// Resets the whole record at once, so the sets and the cut and paste count cannot drift apart
// between updates.
void Interaction::ClearUpdateMethodFaces() { state_->updateMethodFaces = {}; }

// Gives access to the held record and not a copy, so changes made through it show up in later
// copies. The holder must exist before this is called.
SolutionChangeData& Interaction::GetCachedSolutionChangeData() {
  return state_->solutionChanges->Get();
}

// On false the caller's data is left as it was.
bool Interaction::GetCopyOfCachedSolutionChangeData(SolutionChangeData& data) const {
  if (!state_->solutionChanges) return false;
  data = state_->solutionChanges->Get();
  return true;
}

// Without a holder the data is dropped and nothing tells the caller.
void Interaction::SetCachedSolutionChangeData(const SolutionChangeData& data) {
  if (state_->solutionChanges) state_->solutionChanges->Set(data);
}

void Interaction::NoteDestroyedEquivalenceClassTag(Tag tag) {
  if (state_->update) state_->update->NoteDestroyedEquivalenceClassTag(tag);
}

// ---- Test attributes ----

bool Interaction::IsTestAttributeCollectorActive() { return TestAttributeCollector::GetActive(); }

// A result of 0 can simply mean that no collector is active.
int Interaction::IncrementTestAttribute(const std::string& label) {
  auto* collector = TestAttributeCollector::GetActive();
  return collector ? collector->IncrementTestAttribute(label) : 0;
}

double Interaction::IncrementTestAttribute(const std::string& label, double amount) {
  auto* collector = TestAttributeCollector::GetActive();
  return collector ? collector->IncrementTestAttribute(label, amount) : 0.0;
}

void Interaction::InsertTestAttribute(const std::string& label, bool value) {
  Insert(label, value);
}

void Interaction::InsertTestAttribute(const std::string& label, int value) { Insert(label, value); }

void Interaction::InsertTestAttribute(const std::string& label, double value) {
  Insert(label, value);
}

// Without this overload a string literal would pick the bool one, since C++ prefers the built-in
// conversion from pointer to bool over building a std::string. The text must not be null, even
// when no collector is active, because the string is built first.
void Interaction::InsertTestAttribute(const std::string& label, const char* text) {
  Insert(label, std::string(text));
}

void Interaction::InsertTestAttribute(const std::string& label, const std::string& text) {
  Insert(label, text);
}

void Interaction::InsertListTestAttribute(const std::string& label, const std::string& text) {
  if (auto* collector = TestAttributeCollector::GetActive()) {
    collector->InsertListTestAttribute(label, text);
  }
}

// ---- Debug records ----

void Interaction::AddReblendEntity(Tag entity) {
  GetUnitAccessData().reblendEntities.push_back(entity);
}

void Interaction::AddRechamferEntity(Tag entity) {
  GetUnitAccessData().rechamferEntities.push_back(entity);
}

void Interaction::AddAdaptiveLiftNeighbourEntity(Tag entity, const Node* node) {
  GetUnitAccessData().adaptiveLiftNeighbourEntities.emplace_back(entity, IdOf(node));
}

void Interaction::AddAdaptiveLiftTippingPoint(const Vec& point, const Node* node) {
  GetUnitAccessData().adaptiveLiftTippingPoints.emplace_back(point, IdOf(node));
}

// Empties the list and reports whether it held anything. With two points stored the first call
// gives true, and a second call straight after gives false.
bool Interaction::ClearAdaptiveLiftTippingPoints() {
  return !std::exchange(GetUnitAccessData().adaptiveLiftTippingPoints, {}).empty();
}

void Interaction::SetProfileEdgeBcurveData(Tag edge, const BcurveData& data) {
  // One entry is kept for each edge, so later data for the same edge replaces the earlier data.
  GetUnitAccessData().profileBcurveChangeData.insert_or_assign(edge, data);
}

// ---- Test accessors ----

bool Interaction::TestAddSelectedReference(Reference* reference) {
  return GetSelectionManager().AddSelectedReference(reference);
}

Reference* Interaction::TestGetSelectedReference(int index) const {
  // An index outside the selection gives null. With three references selected, 0 to 2 are valid,
  // and 3 or -1 are not.
  if (index < 0 || index >= TestGetSelectedReferenceCount()) return nullptr;
  return GetSelectionManager().GetSelectedReferences()[index];
}

int Interaction::TestGetSelectedReferenceCount() const {
  return static_cast<int>(GetSelectionManager().GetSelectedReferences().size());
}

const std::map<Tag, Tag>& Interaction::TestGetBodyToParentBodyCache() const {
  return state_->parentBodies;
}

// No current cache gives the same empty set as a cache without breakers, so the result cannot tell
// the two apart.
std::set<Tag> Interaction::TestGetModelDataCacheBreakers() const {
  if (!state_->currentCache) return {};
  return state_->currentCache->GetMutuallyDependentRibbonBreakers();
}

int Interaction::TestGetModelDataCacheResetCount() const { return state_->deletedCacheCount; }

std::set<Tag> Interaction::TestGetUnreferenceableEntityList() const {
  // Builds a separate set, so the caller's copy does not follow later changes to the session.
  return {state_->undo.unreferenceableEntities.begin(), state_->undo.unreferenceableEntities.end()};
}

bool s_getJournalSLB_DEBUG_BODY_compare() { return g_journalBodyComparison; }

void s_setJournalSLB_DEBUG_BODY_compare(bool journal) { g_journalBodyComparison = journal; }

}  // namespace ZELMOUNIT017
