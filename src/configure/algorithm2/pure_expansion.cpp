// Pure expansion: for one entity, the two breadth-first passes of pure propagation that build the
// connections around it, the redundancy walk over mirror pairs when a pass made one, and the pure
// connection search that settles the connections and tells whether the entity reaches impurity.
// Each entity is expanded once per configure.

#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/algorithm2/purity_timing.h"
#include "configure/framework/pure_connection_searcher.h"
#include "kernel/slb_utils.h"
#include "model/references/curve_point.h"
#include "model/references/reference.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

// An entity can have several references, and one that belongs to a pattern is enough.
bool IsUsedByAPattern(Interaction* interaction, Tag entity) {
  std::vector<Reference*> references;
  Reference::FindInteractionReferences(interaction, entity, references);
  for (const Reference* reference : references) {
    if (reference->GetPatternCount() >= 1) return true;
  }
  return false;
}

}  // namespace

// Classifies from face down to vertex, and each later query runs only if the earlier ones failed,
// so at most one of the first four flags is set. Pattern membership is tested for every kind.
// Faces and edges stop there; the remaining point roles are also exclusive, with an equivalence
// class head taking precedence.
EntityPurityFlags::EntityPurityFlags(Interaction* interaction, Tag entity) : entity(entity) {
  isFace = interaction->GetSLBUtils().IsFace(entity);
  if (!isFace) isProfileEdge = interaction->EntityIsProfileEdge(entity);
  if (!isFace && !isProfileEdge) isSketchEdge = interaction->EntityIsSketchEdge(entity);
  if (!isFace && !isProfileEdge && !isSketchEdge) {
    isProfileOrSketchVertex = interaction->EntityIsProfileOrSketchVertex(entity);
  }
  isInPattern = IsUsedByAPattern(interaction, entity);
  if (isFace || isProfileEdge || isSketchEdge) return;
  isEquivalenceClassHead = interaction->IsEntityReferencedAsEquivalenceClassHead(entity);
  if (isEquivalenceClassHead) return;
  isControlPoint = ControlPoint::FindFromVirtualPoint(interaction, entity, nullptr);
  if (isControlPoint) return;
  isInterpolationPoint = InterpolationPoint::FindFromVirtualPoint(interaction, entity, nullptr);
}

// The return value reports whether the work succeeded, not whether the entity is pure; impurity is
// stored in the results map. An entity already in the map succeeds at once.
bool PurityManager::ExpandPure(const RefDefPair& pair) {
  const Tag entity = pair.entity;
  if (expandPureResults_.contains(entity)) return true;
  if (configureManager_->GetBodyCoordinateSystemOfEntity(entity)) {
    expandPureResults_[entity] = false;
    return true;
  }
  const EntityPurityFlags flags(interaction_, entity);
  // An entity with none of the roles needs no propagation, so it is recorded as having reached no
  // impurity.
  if (!flags.Any()) {
    expandPureResults_[entity] = false;
    return true;
  }

  InfoCollector& collector = interaction_->GetInfoCollector();
  const bool inSupports = InSupports();
  bool redundanciesNeeded = false;
  const bool propagated =
      TimeExpandStep(collector, &InfoCollector::IncrementExpandPurePropagationTime, inSupports,
                     [&] { return ExpandPureBreadthFirst(flags, redundanciesNeeded); });
  // Leaves before a result is stored, so a failed propagation is not mistaken for a finished
  // expansion.
  if (!propagated) return false;
  if (redundanciesNeeded) {
    TimeExpandStep(collector, &InfoCollector::IncrementExpandSetConnectionRedundanciesTime,
                   inSupports, [&] { searcher_->SetConnectionRedundancies(entity); });
  }
  bool impureFound = false;
  const bool searched =
      TimeExpandStep(collector, &InfoCollector::IncrementExpandPureConnectionSearchTime, inSupports,
                     [&] { return searcher_->Search(entity, impureFound); });
  expandPureResults_[entity] = impureFound;
  return searched;
}

// Stops at the first failure, leaving later pairs unexpanded. An empty list succeeds.
bool PurityManager::ExpandPureForRefDefPairs(const std::vector<RefDefPair>& pairs) {
  for (const RefDefPair& pair : pairs) {
    if (!ExpandPure(pair)) return false;
  }
  return true;
}

// The processed sets outlive the call, so entities walked while expanding another entity are not
// propagated again.
bool PurityManager::ExpandPureBreadthFirst(const EntityPurityFlags& flags,
                                           bool& redundanciesNeeded) {
  redundanciesNeeded = false;
  std::vector<Tag> frontier{flags.entity};
  std::vector<Tag> all;
  bool ok = true;
  while (ok && !frontier.empty()) {
    // Taken before the processed test, so the list may hold repeats. If 5 leads to 7 and 8, and 7
    // leads to 8 again, it becomes 5, 7, 8, 8, and the second pass still walks 8 once.
    all.insert(all.end(), frontier.begin(), frontier.end());
    std::vector<Tag> next;
    for (std::size_t i = 0; ok && i < frontier.size(); ++i) {
      if (processed_.firstPass.insert(frontier[i]).second) {
        ok = ExpandPurePropagation(frontier[i], next, true, redundanciesNeeded);
      }
    }
    frontier = std::move(next);
  }
  if (!ok) return false;

  // The second pass starts again from everything the first pass met; what it reaches on its own
  // is walked but not remembered for a third.
  frontier = std::move(all);
  while (ok && !frontier.empty()) {
    std::vector<Tag> next;
    for (std::size_t i = 0; ok && i < frontier.size(); ++i) {
      // A separate set is needed here: entities marked by the first pass must be propagated once
      // more in the second mode.
      if (processed_.secondPass.insert(frontier[i]).second) {
        ok = ExpandPurePropagation(frontier[i], next, false, redundanciesNeeded);
      }
    }
    frontier = std::move(next);
  }
  return ok;
}

bool PurityManager::EntityIsImpureIncludingConfigureConnections(Tag entity, bool& impure) {
  impure = false;
  // Expansion comes first because the connections read below are built by it. A false return means
  // failure, and impure is then not an answer.
  if (!TimedExpandPure(entity)) return false;
  Connections connections;
  connections_->GetDependentObjects(entity, &connections);
  for (const ConfigureConnection* connection : connections) {
    // Redundant connections are ignored. Any status other than pure counts as impure, and one such
    // connection settles the question.
    if (!connection->IsRedundant() &&
        connection->GetPurity() != ConfigureConnectionPurityStatusPure) {
      impure = true;
      return true;
    }
  }
  // Reached only when no connection made the entity impure; the entity's own state then decides.
  return EntityIsImpure(entity, impure, kNullTag, false, true, true, true);
}

}  // namespace ZELMOUNIT017
