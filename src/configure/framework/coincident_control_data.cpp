/*
 * Decides whether a set of coincident faces may be configured, finds one rule that the whole set
 * can share, and passes a change of one face on to the others. The blend and chamfer checks take
 * the first such face as the pattern: its unders, widened by their own coincident faces, form two
 * sides that the later faces are measured against. They read the interaction kept by
 * AreFacesValidForConfigure, so that call, or the tester's setter, comes first. The array owns
 * heap copies of the connections and finds them by face through positions in its list.
 */
#include "configure/framework/coincident_control_data.h"

#include <algorithm>

#include "configure/framework/configure_connection.h"
#include "configure/framework/configure_manager_base.h"
#include "foundation/assertion.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "update/face_change_operation.h"

namespace ZELMOUNIT017 {

// The search tries a candidate rule on one face after another, in the order of the list, and stops
// at the first that the manager knows. When nothing matches, `found` and the cache are left as
// they were.
bool FindExistingRuleOnFaces(ConfigureManagerBase* manager, const ConfigureRule& rule,
                             const std::vector<Tag>& faces,
                             std::map<RuleType, ConfigureRule>& cache, ConfigureRule& found) {
  const auto& pairs = rule.GetRefDefPairs();
  if (pairs.empty()) return false;
  // This test comes before the cache is read, so a rule turned away here neither takes a cached
  // rule nor stores one.
  if (pairs.size() >= 2 && pairs.front().first.instance &&
      manager->GetInteraction()->GetSLBUtils().IsFace(rule.GetSLBEntity())) {
    return false;
  }
  if (const auto cached = cache.find(rule.GetType()); cached != cache.end()) {
    found = cached->second;
    return true;
  }
  const GeometrySubtype subtype = pairs.front().second;
  for (const Tag face : faces) {
    ConfigureRule candidate(RefDefPair{face, nullptr}, rule.GetType(), rule.GetTranslateDirOrAxis(),
                            rule.GetFoundLevel());
    // The candidate takes the subtype of the rule's first reference, so that the manager compares
    // like with like on the new face.
    candidate.SetRefDefGeometrySubType(RefDefPair{face, nullptr}, subtype);
    if (manager->EquivalentRuleExists(candidate)) {
      // The manager's own rule is preferred. Should the pointer be null, the search falls through
      // to the second test on the same face.
      if (const ConfigureRule* equivalent = manager->GetEquivalentRule(candidate)) {
        found = *equivalent;
        cache.emplace(rule.GetType(), found);
        return true;
      }
    }
    if (manager->FindExistingRule(candidate)) {
      // Here the candidate itself is the answer, so the caller gets a rule that refers to this
      // face, not to the face it asked about.
      found = candidate;
      cache.emplace(rule.GetType(), found);
      return true;
    }
  }
  return false;
}

// ---- The connection ----

CoincidentControlData::~CoincidentControlData() = default;

// The interaction is stored before the checks because the finders below read it from the member.
// Both checks run before their results are joined. Of three plain faces none is a blend or
// chamfer, so both pass; with one blend among the three, the blend check fails.
bool CoincidentControlData::AreFacesValidForConfigure(Interaction* interaction) {
  if (!interaction || faces_.empty()) {
    ZELMO_ASSERT(false);
    return false;
  }
  interaction_ = interaction;
  std::uint64_t chamfers = 0;
  std::uint64_t blends = 0;
  const bool chamfersValid = AreChamfersValid(chamfers);
  const bool blendsValid = AreBlendsValid(blends);
  return chamfersValid && blendsValid;
}

bool CoincidentControlData::FindExistingRule(ConfigureManagerBase* manager,
                                             const ConfigureRule& rule, ConfigureRule& found) {
  return FindExistingRuleOnFaces(manager, rule, faces_, ruleCache_, found);
}

bool CoincidentControlData::CheckClusterCacheForRuleOfType(RuleType type,
                                                           ConfigureRule& rule) const {
  const auto found = ruleCache_.find(type);
  if (found == ruleCache_.end()) return false;
  rule = found->second;
  return true;
}

void CoincidentControlData::AddExistingRuleOfTypeToCache(RuleType type, const ConfigureRule& rule) {
  ruleCache_.emplace(type, rule);
}

// ---- Blends and chamfers among the faces ----

std::uint64_t CoincidentControlData::FindChamferFaces(std::vector<Tag>& chamfers) {
  ZELMO_ASSERT(interaction_);
  if (!interaction_) return 0;
  for (const Tag face : faces_) {
    if (interaction_->FaceIsChamfer(face)) chamfers.push_back(face);
  }
  // The count is the length of the list, so the caller must pass an empty one for it to mean the
  // chamfers of this set.
  return chamfers.size();
}

std::uint64_t CoincidentControlData::FindBlendFaces(std::vector<Tag>& blends) {
  ZELMO_ASSERT(interaction_);
  if (!interaction_) return 0;
  for (const Tag face : faces_) {
    if (interaction_->EntityIsBlend(face)) blends.push_back(face);
  }
  return blends.size();
}

// Comparing the two counts settles the mixed case without looking at unders: one chamfer among
// four faces fails at once, while four among four go on to the comparison of their sides.
bool CoincidentControlData::AreChamfersValid(std::uint64_t& chamferCount) {
  std::vector<Tag> chamfers;
  chamferCount = FindChamferFaces(chamfers);
  if (chamferCount == 0) return true;
  if (chamferCount != faces_.size()) return false;
  return AreChamferUndersValid(chamfers);
}

bool CoincidentControlData::AreBlendsValid(std::uint64_t& blendCount) {
  std::vector<Tag> blends;
  blendCount = FindBlendFaces(blends);
  if (blendCount == 0) return true;
  if (blendCount != faces_.size()) return false;
  return AreBlendUndersValid(blends);
}

// A group may lie on either side, so the order in which a face reports its two groups does not
// matter. With sides {10, 11} and {20}, the groups {20} and {11} pass, while {20} and {30} fail
// because 30 is on neither.
bool CoincidentControlData::AreUndersOnSides(const std::vector<Tag>& unders1,
                                             const std::vector<Tag>& unders2,
                                             const std::set<Tag>& side1,
                                             const std::set<Tag>& side2) {
  const auto represented = [&](const std::vector<Tag>& unders) {
    return IsFacesetRepresentedBySideSet(unders, side1) ||
           IsFacesetRepresentedBySideSet(unders, side2);
  };
  return represented(unders1) && represented(unders2);
}

// Later chamfers are compared with the first one, not with each other, so a single chamfer passes.
// One whose unders do not form two groups yields empty lists and fails, since an empty list shares
// no face with a side.
bool CoincidentControlData::AreChamferUndersValid(const std::vector<Tag>& chamfers) {
  if (chamfers.empty()) return true;
  std::set<Tag> side1;
  std::set<Tag> side2;
  DivideUndersOfChamfersIntoSets(chamfers.front(), side1, side2);
  for (std::size_t i = 1; i < chamfers.size(); ++i) {
    std::vector<Tag> unders1;
    std::vector<Tag> unders2;
    GetFacesetsOfChamfer(chamfers[i], unders1, unders2);
    if (!AreUndersOnSides(unders1, unders2, side1, side2)) return false;
  }
  return true;
}

// The same comparison as for chamfers, with the unders taken from the blend query.
bool CoincidentControlData::AreBlendUndersValid(const std::vector<Tag>& blends) {
  if (blends.empty()) return true;
  std::set<Tag> side1;
  std::set<Tag> side2;
  DivideUndersOfBlendIntoSets(blends.front(), side1, side2);
  for (std::size_t i = 1; i < blends.size(); ++i) {
    std::vector<Tag> unders1;
    std::vector<Tag> unders2;
    GetFacesetsOfBlend(blends[i], unders1, unders2);
    if (!AreUndersOnSides(unders1, unders2, side1, side2)) return false;
  }
  return true;
}

void CoincidentControlData::DivideUndersOfChamfersIntoSets(Tag face, std::set<Tag>& side1,
                                                           std::set<Tag>& side2) {
  std::vector<Tag> unders1;
  std::vector<Tag> unders2;
  GetFacesetsOfChamfer(face, unders1, unders2);
  DivideUndersIntoSets(unders1, unders2, side1, side2);
}

void CoincidentControlData::DivideUndersOfBlendIntoSets(Tag face, std::set<Tag>& side1,
                                                        std::set<Tag>& side2) {
  std::vector<Tag> unders1;
  std::vector<Tag> unders2;
  GetFacesetsOfBlend(face, unders1, unders2);
  DivideUndersIntoSets(unders1, unders2, side1, side2);
}

// The sides are emptied first, so sets can be reused between calls. The unders go in as well as
// their coincident faces, so an under with no coincident partner still counts as part of its side.
void CoincidentControlData::DivideUndersIntoSets(const std::vector<Tag>& unders1,
                                                 const std::vector<Tag>& unders2,
                                                 std::set<Tag>& side1, std::set<Tag>& side2) {
  side1.clear();
  side2.clear();
  side1.insert(unders1.begin(), unders1.end());
  side2.insert(unders2.begin(), unders2.end());
  AddCoiFacesToSideSet(unders1, side1);
  AddCoiFacesToSideSet(unders2, side2);
}

void CoincidentControlData::GetFacesetsOfChamfer(Tag face, std::vector<Tag>& unders1,
                                                 std::vector<Tag>& unders2) {
  ZELMO_ASSERT(interaction_);
  if (!interaction_) return;
  Interaction::TagLists unders;
  interaction_->EntityGetChamferUnders(face, &unders);
  if (unders.size() != 2) return;
  unders1 = unders[0];
  unders2 = unders[1];
}

void CoincidentControlData::GetFacesetsOfBlend(Tag face, std::vector<Tag>& unders1,
                                               std::vector<Tag>& unders2) {
  ZELMO_ASSERT(interaction_);
  if (!interaction_) return;
  Interaction::TagLists unders;
  interaction_->EntityGetBlendUnders(face, unders);
  if (unders.size() != 2) return;
  unders1 = unders[0];
  unders2 = unders[1];
}

void CoincidentControlData::AddCoiFacesToSideSet(const std::vector<Tag>& faces,
                                                 std::set<Tag>& side) {
  ZELMO_ASSERT(interaction_);
  if (!interaction_) return;
  for (const Tag face : faces) {
    std::vector<Tag> coincident;
    // The list is used only when the query reports success, and a face without an answer adds
    // nothing to the side.
    if (interaction_->FaceGetCoiControlFaces(face, coincident)) {
      side.insert(coincident.begin(), coincident.end());
    }
  }
}

bool CoincidentControlData::IsFacesetRepresentedBySideSet(const std::vector<Tag>& faces,
                                                          const std::set<Tag>& side) {
  // One shared face is enough; the rest of the list may lie elsewhere.
  return std::ranges::any_of(faces, [&side](Tag face) { return side.contains(face); });
}

// ---- As a connection ----

void CoincidentControlData::ConfigureConnectionGYXPropagationWithoutDependentOperations(
    FaceChanger& changer, Tag face, GYXFaceChangeOperationData* operation,
    std::vector<Tag>& newFaces, std::vector<GYXFaceChangeOperationData*>& newOperations,
    ConfigureConnectionArray& connections, FaceGroups& equivalentFaces,
    FaceGroups& dependentFaces) const {
  // Copies to coincident faces are neither chain nor dependent operations, so this entry point and
  // the next do the same work.
  GYXPropagationGeneric(changer, face, operation, newFaces, newOperations, connections,
                        equivalentFaces, dependentFaces);
}

void CoincidentControlData::ConfigureConnectionGYXPropagationWithoutChainOperations(
    FaceChanger& changer, Tag face, GYXFaceChangeOperationData* operation,
    std::vector<Tag>& newFaces, std::vector<GYXFaceChangeOperationData*>& newOperations,
    ConfigureConnectionArray& connections, FaceGroups& equivalentFaces,
    FaceGroups& dependentFaces) const {
  GYXPropagationGeneric(changer, face, operation, newFaces, newOperations, connections,
                        equivalentFaces, dependentFaces);
}

void CoincidentControlData::GYXPropagationGeneric(
    FaceChanger& changer, Tag face, GYXFaceChangeOperationData* operation,
    std::vector<Tag>& newFaces, std::vector<GYXFaceChangeOperationData*>& newOperations,
    ConfigureConnectionArray& connections, FaceGroups& equivalentFaces, FaceGroups&) const {
  // A null operation is allowed for here and simply counts as no transform.
  const bool isTransform = operation && operation->GetChangeType() == GYX_change_transform_c;
  for (const Tag other : faces_) {
    // The face that brought the change already has its operation, and a copy for it would apply
    // the change twice.
    if (other == face || !connections.IsPropagationTarget(other)) continue;
    // A face that the solve already moves keeps its own transform.
    if (isTransform && connections.GetEntityChange(other)) continue;
    GYXFaceChangeOperationData* copy =
        GYXFaceChangeOperationData::DuplicateOperation(changer, operation);
    // Faces and operations are read by common index afterwards, so a face without a copy must be
    // left out of both lists.
    if (!copy) continue;
    newFaces.push_back(other);
    newOperations.push_back(copy);
  }
  // The group is recorded even when no copy was made, and it includes the face that the change
  // came from.
  LinkTagsInTagSetMap(equivalentFaces, faces_);
}

// ---- The array ----

CoincidentControlDataArray& CoincidentControlDataArray::operator=(
    const CoincidentControlDataArray& other) {
  // Without this test, Clear would delete the very entries that are about to be copied.
  if (this == &other) return *this;
  Clear();
  for (const CoincidentControlData* entry : other.entries_) {
    entries_.push_back(new CoincidentControlData(*entry));
  }
  // The index holds positions, not pointers, so it stays valid for the new entries, which were
  // added in the same order.
  faceIndex_ = other.faceIndex_;
  return *this;
}

bool CoincidentControlDataArray::operator==(const CoincidentControlDataArray& other) const {
  if (this == &other) return true;
  if (faceIndex_ != other.faceIndex_ || entries_.size() != other.entries_.size()) return false;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!(*entries_[i] == *other.entries_[i])) return false;
  }
  return true;
}

// Pointers handed out earlier, including those registered with a connection array, dangle after
// this, so such an array must drop its lists too.
void CoincidentControlDataArray::Clear() {
  for (CoincidentControlData* entry : entries_) delete entry;
  entries_.clear();
  faceIndex_.clear();
}

void CoincidentControlDataArray::AddCoincidentControlData(const CoincidentControlData& data,
                                                          ConfigureConnectionArray* connections) {
  // The entry lives on the heap, so its address, which may be registered elsewhere, stays the same
  // when the vector grows.
  entries_.push_back(new CoincidentControlData(data));
  if (connections) connections->RegisterConnection(entries_.back());
  // The index names the entry just added: the third one gives its faces position 2.
  for (const Tag face : data.GetCoincidentFaces()) faceIndex_[face] = entries_.size() - 1;
}

// `data` is untouched when the face has no entry, so the return value must be tested before it is
// read.
bool CoincidentControlDataArray::ContainsFace(Tag face, CoincidentControlData& data) const {
  CoincidentControlData* entry = GetCoincidentControlDataOfFace(face);
  if (!entry) return false;
  data = *entry;
  return true;
}

// The array keeps ownership of the entry, and the pointer is good until the next Clear or
// assignment.
CoincidentControlData* CoincidentControlDataArray::GetCoincidentControlDataOfFace(Tag face) const {
  const auto found = faceIndex_.find(face);
  return found == faceIndex_.end() ? nullptr : entries_[found->second];
}

// ---- The tester ----

void CoincidentControlDataTester::SetConvenienceMembers(CoincidentControlData& data,
                                                        Interaction* interaction) {
  ZELMO_ASSERT(interaction);
  if (interaction) data.interaction_ = interaction;
}

}  // namespace ZELMOUNIT017
