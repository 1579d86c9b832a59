// The configure manager's purity questions: each is answered by its purity manager.

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/framework/pure_connection_searcher.h"

namespace ZELMOUNIT017 {

// The answer depends on the face alone, as the tag list is accepted but not read. Like the other
// members here, it uses `purity_` directly, so the purity manager has to exist before the first
// question.
bool ConfigureManager2::ShouldHandleBlendAsReblend(Tag face, std::vector<Tag>*) {
  return purity_->IsPureReblend(face);
}

bool ConfigureManager2::ShouldHandleChamferAsDependent(Tag face) {
  return purity_->IsPureChamfer(face);
}

// The two lists are passed on in the order given, and the plate comes first.
bool ConfigureManager2::ShouldTreatAsPurityBoundary(Tag plate, const std::vector<Tag>& a,
                                                    const std::vector<Tag>& b) {
  return purity_->CheckListPurity(plate, a, b);
}

// ---- The purity manager's test members ----

bool ConfigureManager2::TestEntityIsImpure(Tag entity, Tag plate, bool allowSupportedEnds,
                                           bool checkBoundary) {
  return purity_->TestEntityIsImpure(entity, plate, allowSupportedEnds, checkBoundary);
}

// Hands out the purity manager's set by reference, so a test that inserts or erases here changes
// the state that later purity answers work with.
std::set<Tag>& ConfigureManager2::TestGetProcessedForDependentBlends() {
  return purity_->TestGetProcessedForDependentBlends();
}

// Returns the set by value, unlike the one above: changing the result has no effect on the
// manager, and it does not follow later changes.
std::set<Tag> ConfigureManager2::TestGetProcessedForPureExpansion() {
  return purity_->TestGetProcessedForPureExpansion();
}

// The manager gives a pointer and this gives a reference, so the searcher must already exist when
// a test asks for it.
PureConnectionSearcher& ConfigureManager2::TestGetPureConnectionSearcher() {
  return *purity_->TestGetPureConnectionSearcher();
}

bool ConfigureManager2::TestIsPureZELMOEntity(Tag entity, bool includeFound, Object* ignored,
                                              bool checkDependentBlends, Tag plate,
                                              bool allowSupportedEnds, bool checkBoundary,
                                              bool allowPureConnections) {
  return purity_->TestIsPureZELMOEntity(entity, includeFound, ignored, checkDependentBlends, plate,
                                        allowSupportedEnds, checkBoundary, allowPureConnections);
}

bool ConfigureManager2::TestIsPureZELMOEntityObjectCheck(Tag entity, bool includeFound) {
  return purity_->TestIsPureZELMOEntityObjectCheck(entity, includeFound);
}

void ConfigureManager2::TestProfileVertexGetEquivalentPurityEntities(Tag vertex,
                                                                     std::vector<Tag>& entities) {
  purity_->TestProfileVertexGetEquivalentPurityEntities(vertex, entities);
}

void ConfigureManager2::TestUpdateDependentChamferData(Tag entity, std::vector<Tag>& reached) {
  purity_->TestUpdateDependentChamferData(entity, reached);
}

}  // namespace ZELMOUNIT017
