/*
 * Walks the graph of configure connections depth first, once to decide which connections are pure
 * and separately to mark mirror pairs that other connections imply. The purity walk pushes a
 * connection and then an entity it leads to, has the entity tested, and lets the path rules decide
 * whether an impurity spreads over the connection path. Verdicts are stored on the connections,
 * where later walks read them. The redundancy walk is preceded by a check for parallel undecided
 * mirror pairs. Both walks use the same two path members, so one must end before the other starts.
 */
#include "configure/framework/pure_connection_searcher.h"

#include <algorithm>
#include <optional>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/mirror_manager.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/framework/configure_connection.h"
#include "configure/framework/dependency_connections.h"
#include "configure/framework/offset_data.h"
#include "configure/framework/single_fact_connections.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "model/sheet_metal/sheet_metal_data_caches.h"
#include "model/structures/mirror.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

bool IsOffsetKind(const ConfigureConnection* connection) {
  const ConfigureConnectionType type = connection->GetConfigureConnectionType();
  return type == ConfigureConnectionTypeOffset || type == ConfigureConnectionTypeOffsetRelation;
}

bool IsDependentFaceKind(const ConfigureConnection* connection) {
  const ConfigureConnectionType type = connection->GetConfigureConnectionType();
  return type == ConfigureConnectionTypeBlendChain ||
         type == ConfigureConnectionTypeDependentBlend ||
         type == ConfigureConnectionTypeDependentChamfer;
}

bool IsKind(const ConfigureConnection* connection, ConfigureConnectionType type) {
  return connection->GetConfigureConnectionType() == type;
}

}  // namespace

// A null purity manager is accepted; the configure manager and the interaction are then null as
// well, since both are taken from it.
PureConnectionSearcher::PureConnectionSearcher(PurityManager* purityManager)
    : purityManager_(purityManager),
      configureManager_(purityManager ? purityManager->GetConfigureManager() : nullptr),
      interaction_(purityManager ? purityManager->GetInteraction() : nullptr) {}

// The start entity is remembered here but not put on the entity path. That lets the purity walk
// step back onto it like onto a new entity, after which IsCycle recognises the loop.
void PureConnectionSearcher::ResetPaths(Tag startEntity) {
  connectionPath_.clear();
  entityPath_.clear();
  impureFound_ = false;
  startEntity_ = startEntity;
}

bool PureConnectionSearcher::IsCycle() const {
  return !entityPath_.empty() && entityPath_.back() == startEntity_;
}

std::vector<ConfigureConnection*> PureConnectionSearcher::ConnectionsOf(Tag entity) const {
  ConfigureConnectionArray::Connections connections;
  purityManager_->GetConfigureConnectionArray().GetDependentObjects(entity, &connections);
  return connections;
}

// Without an output list the look-up by type serves as a plain count. A connection that reports no
// entities passes, since all_of is true for an empty range.
bool PureConnectionSearcher::AllEntitiesHaveOffsetConnections(
    const ConfigureConnection* connection) const {
  std::vector<Tag> entities;
  connection->GetConnectionEntities(entities);
  const ConfigureConnectionArray& array = purityManager_->GetConfigureConnectionArray();
  return std::ranges::all_of(entities, [&array](Tag entity) {
    return array.GetDependentObjectsOfType(entity, ConfigureConnectionTypeOffset) > 0 ||
           array.GetDependentObjectsOfType(entity, ConfigureConnectionTypeOffsetRelation) > 0;
  });
}

bool PureConnectionSearcher::OffsetSidesOnPath(const ConfigureConnection* connection) const {
  if (IsKind(connection, ConfigureConnectionTypeOffsetRelation)) return true;
  if (!IsKind(connection, ConfigureConnectionTypeOffset)) return false;
  const auto* offset = static_cast<const OffsetData*>(connection);
  const std::vector<Tag>& side1 = offset->GetSide1Faces();
  const std::vector<Tag>& side2 = offset->GetSide2Faces();
  bool side1Found = false;
  bool side2Found = false;
  // One visit credits an entity to one side at most. With side 1 {5} and side 2 {5, 6}, a visit to
  // 5 counts for side 1 only, and 6, or 5 met again, is still needed for side 2. The result turns
  // true once both sides are found, which ends the any_of below early.
  const auto visit = [&](Tag entity) {
    bool matched = false;
    if (!side1Found && !side1.empty() && std::ranges::find(side1, entity) != side1.end()) {
      side1Found = matched = true;
    }
    if (!matched && !side2Found && std::ranges::find(side2, entity) != side2.end()) {
      side2Found = true;
    }
    return side1Found && side2Found;
  };
  if (visit(startEntity_)) return true;
  return std::ranges::any_of(entityPath_, visit);
}

// Looks a single step ahead and ignores the purity and redundancy of the connections. The test is
// directed: it asks what `from` leads to, not what leads to `from`.
bool PureConnectionSearcher::EntitiesAreDirectlyConnected(Tag from, Tag to) const {
  for (const ConfigureConnection* connection : ConnectionsOf(from)) {
    std::vector<Tag> next;
    connection->ConfigureConnectionGetNextSteps(from, next, configureManager_);
    if (std::ranges::find(next, to) != next.end()) return true;
  }
  return false;
}

// The shapes are tried in turn and the first that fits accepts the path. During the search the
// entity path may be one shorter than the connection path, when a connection has been pushed but
// no step taken from it yet.
bool PureConnectionSearcher::PathIsPure() const {
  if (connectionPath_.size() < 2 || entityPath_.size() < 2) return false;
  const std::size_t count = connectionPath_.size();

  // A loop from A over B back to A has the entity path {B, A}, whose last entry is the start. One
  // connection that fails a condition does not reject the path; it only sends it on to the shapes
  // below.
  if (IsCycle() && std::ranges::all_of(connectionPath_, [this](const ConfigureConnection* c) {
        return c->IsSupportedForPathEvaluation() && c->IsFullyDefiningConnection() &&
               !c->IsOperationConnection(interaction_);
      })) {
    return true;
  }

  const auto offsetOnPath = [this](const ConfigureConnection* c) {
    return IsOffsetKind(c) && OffsetSidesOnPath(c);
  };
  const auto dependentOnOffsets = [this](const ConfigureConnection* c) {
    return IsDependentFaceKind(c) && AllEntitiesHaveOffsetConnections(c);
  };
  // Only the counts matter for three connections, so offset, blend, offset and blend, offset,
  // offset both fit. The case of two connections does depend on order: the offset has to come
  // first.
  if (count == 3 && std::ranges::count_if(connectionPath_, offsetOnPath) == 2 &&
      std::ranges::count_if(connectionPath_, dependentOnOffsets) == 1) {
    return true;
  }
  if (count == 2 && offsetOnPath(connectionPath_[0]) && dependentOnOffsets(connectionPath_[1])) {
    return true;
  }

  const ConfigureConnection* last = connectionPath_.back();
  if (count > 2 && IsKind(last, ConfigureConnectionTypeFacePatternMasterDependency)) {
    const auto* lastPosition = static_cast<const PatternPositionConfigureConnection*>(last);
    for (std::size_t i = 0; i + 1 < count; ++i) {
      if (!IsKind(connectionPath_[i], ConfigureConnectionTypeFacePatternMasterDependency)) continue;
      const auto* earlier =
          static_cast<const PatternPositionConfigureConnection*>(connectionPath_[i]);
      // The earlier connection need not be the neighbour of the last one; connections of other
      // kinds between them are passed over. The pattern is compared on the master side, the
      // occurrence on the dependent side.
      if (earlier->GetMasterPosition().pattern == lastPosition->GetMasterPosition().pattern &&
          earlier->GetDependentPosition().occurrence ==
              lastPosition->GetDependentPosition().occurrence) {
        return true;
      }
    }
  }

  if (count == 2 &&
      IsKind(connectionPath_[0], ConfigureConnectionTypeContourFlangeMasterDependency) &&
      IsKind(connectionPath_[1], ConfigureConnectionTypeContourFlangeMasterDependency)) {
    const auto* lower = static_cast<const ContourFlangeMasterDependency*>(connectionPath_[0]);
    const auto* upper = static_cast<const ContourFlangeMasterDependency*>(connectionPath_[1]);
    const auto& [lowerFlange, lowerCell] = lower->GetPosition();
    const auto& [upperFlange, upperCell] = upper->GetPosition();
    // For one flange and a thickness-row upper connection, lower cell (1, 2) fits an upper cell
    // whose second index is 3. Lower cell (0, 2) is refused for its first index, and an upper
    // second index of 4 because it does not follow directly.
    if (upper->IsThicknessRowDependency() && lowerFlange == upperFlange && lowerCell.first >= 1 &&
        lowerCell.second + 1 == upperCell.second) {
      return true;
    }
  }
  return false;
}

// False does not mean pure, only that no rule condemns the path; the search then goes deeper along
// it.
bool PureConnectionSearcher::PathIsImpure() const {
  if (connectionPath_.size() < 2 || entityPath_.size() < 2) return false;
  const auto isOperation = [this](const ConfigureConnection* c) {
    return c->IsSupportedForPathEvaluation() && c->IsOperationConnection(interaction_);
  };
  // One operation is enough to condemn a loop, while an open path needs two. On the open path
  // operation, ordinary, operation the count reaches 2 at the third connection.
  if (IsCycle()) {
    if (std::ranges::any_of(connectionPath_, isOperation)) return true;
  } else {
    int operations = 0;
    for (const ConfigureConnection* connection : connectionPath_) {
      if (isOperation(connection) && ++operations == 2) return true;
    }
  }
  // A mirror pair is only reached through other mirror-like connections.
  if (IsKind(connectionPath_.back(), ConfigureConnectionTypeMirrorSymmetryPair)) {
    // Goes back from the connection before the last, which exists because of the size check at the
    // top, to the previous mirror pair. Only the stretch between the two pairs is judged, so an
    // ordinary connection before the earlier pair does not count here.
    for (auto it = std::next(connectionPath_.rbegin()); it != connectionPath_.rend(); ++it) {
      if (IsKind(*it, ConfigureConnectionTypeMirrorSymmetryPair)) break;
      if (!(*it)->IsRedundancySearchConnection()) return true;
    }
  }
  return false;
}

// ---- The purity search ----

bool PureConnectionSearcher::Search(Tag entity, bool& impureFound) {
  ResetPaths(entity);
  const bool ok = SearchFromEntity(entity, true);
  impureFound = impureFound_;
  connectionPath_.clear();
  entityPath_.clear();
  return ok;
}

// Covers the path from its first connection on, including connections that were set pure before.
// Callers have already pushed the connection they are exploring, so it is marked too.
void PureConnectionSearcher::MarkPathImpure() {
  impureFound_ = true;
  for (const ConfigureConnection* connection : connectionPath_) connection->SetPurity(false);
}

namespace {

bool OnPath(const std::vector<const ConfigureConnection*>& path, const ConfigureConnection* c) {
  return std::find(path.rbegin(), path.rend(), c) != path.rend();
}

bool OnPath(const std::vector<Tag>& path, Tag entity) {
  return std::find(path.rbegin(), path.rend(), entity) != path.rend();
}

// A pure offset, offset relation or identical class is walked again while an operation acts on
// what it stands for: the operation may make it impure from this side.
// A flange that configure records no edit for has the edit type 0.
constexpr ContourFlangeEditType kFlangeNotEdited = ContourFlangeEditTypeRow;

bool IsWalkedWhenPure(const ConfigureConnection* connection, Interaction* interaction) {
  const ConfigureConnectionType type = connection->GetConfigureConnectionType();
  const bool kind = type == ConfigureConnectionTypeIdenticalEC ||
                    type == ConfigureConnectionTypeOffsetRelation ||
                    type == ConfigureConnectionTypeOffset;
  return kind && connection->IsOperationConnection(interaction);
}

}  // namespace

// From the start entity every connection is examined; deeper down the first impurity ends the
// examination of the entity, so that only the first impure branch is marked there.
bool PureConnectionSearcher::SearchFromEntity(Tag entity, bool isStart) {
  // The bound counts connections, so with 20 the entity behind the twentieth is still tested but
  // its own connections are not opened. Reaching the bound is a normal end and reports success.
  if (connectionPath_.size() >= maxSearchDepth_) return true;
  bool ok = true;
  bool impureHere = false;
  for (ConfigureConnection* connection : ConnectionsOf(entity)) {
    if (!ok || (impureHere && !isStart)) break;
    bool impure = false;
    if (connection->IsRedundant() || OnPath(connectionPath_, connection)) continue;
    connectionPath_.push_back(connection);
    const ConfigureConnectionPurityStatus purity = connection->GetPurity();
    if (purity == ConfigureConnectionPurityStatusImpure) {
      // If the path up to this impure connection has an accepted shape, `impure` stays false and
      // nothing on the path is marked.
      if (!PathIsPure()) {
        impure = true;
        MarkPathImpure();
      }
    } else if (purity == ConfigureConnectionPurityStatusUnknown ||
               IsWalkedWhenPure(connection, interaction_)) {
      std::vector<Tag> next;
      connection->ConfigureConnectionGetNextSteps(entity, next, configureManager_);
      for (const Tag step : next) {
        if (!ok || impure) break;
        // An entity on the path is not entered again, which keeps the recursion from circling. The
        // path is judged all the same, because the connection just pushed may have added an
        // operation to it.
        if (OnPath(entityPath_, step)) {
          if (PathIsImpure()) {
            MarkPathImpure();
            impure = true;
          }
          continue;
        }
        entityPath_.push_back(step);
        ok = EntityIsImpure(step, kNullTag, impure);
        if (ok) {
          // An impure entity behind an accepted path is forgiven, but the walk does not go on
          // beyond it. Only when neither the entity nor the path is impure are the connections of
          // the entity explored.
          if (impure) {
            if (PathIsPure()) {
              impure = false;
            } else {
              MarkPathImpure();
            }
          } else if (PathIsImpure()) {
            MarkPathImpure();
            impure = true;
          } else {
            ok = SearchFromEntity(step, false);
          }
        }
        entityPath_.pop_back();
      }
      // The purity is read again because MarkPathImpure, called here or deeper in the recursion,
      // may have set it meanwhile. Only a connection that is still undecided becomes pure.
      if (connection->GetPurity() == ConfigureConnectionPurityStatusUnknown) {
        connection->SetPurity(true);
      }
    }
    impureHere = impureHere || impure;
    connectionPath_.pop_back();
  }
  return ok;
}

// The return value tells whether the test worked; the verdict itself is in `impure`. A verdict
// that is already true is kept without another test.
bool PureConnectionSearcher::EntityIsImpure(Tag entity, Tag plate, bool& impure) {
  if (impure) return true;
  if (plate == kNullTag && !interaction_->GetContourFlanges().empty() &&
      interaction_->GetSLBUtils().IsFace(entity)) {
    const Tag facePlate = interaction_->FaceGetPlate(entity);
    const std::vector<ContourFlangePosition>* positions =
        facePlate ? configureManager_->GetContourFlangePlatePositions(facePlate) : nullptr;
    const auto untouchedAboveFirstColumn = [this](const ContourFlangePosition& position) {
      return configureManager_->GetContourFlangeEditType(position.first) == kFlangeNotEdited &&
             position.second.first != 0;
    };
    // all_of would accept an empty list, hence the check before it. A single position that fails
    // the condition leaves the plate null.
    if (positions && !positions->empty() &&
        std::ranges::all_of(*positions, untouchedAboveFirstColumn)) {
      plate = facePlate;
    }
  }
  return purityManager_->EntityIsImpure(entity, impure, plate, false, true, true, true);
}

// ---- The redundancy walk ----

void PureConnectionSearcher::SetConnectionRedundancies(Tag seed) {
  // When the check fails nothing is walked and nothing is marked. Otherwise `seen` lives for this
  // one call, so another seed may follow the same connections again.
  if (!SettingRedundanciesIsNecessary()) return;
  connectionPath_.clear();
  entityPath_.clear();
  std::set<const ConfigureConnection*> seen;
  RedundanciesStep(seed, seen);
  connectionPath_.clear();
  entityPath_.clear();
}

namespace {

const ConfigureConnectionMirrorSymmetryPair* AsMirrorPair(const ConfigureConnection* connection) {
  if (!IsKind(connection, ConfigureConnectionTypeMirrorSymmetryPair)) return nullptr;
  return static_cast<const ConfigureConnectionMirrorSymmetryPair*>(connection);
}

}  // namespace

// Two undecided pairs of one plane are parallel only when a face of the later one is reached from
// the first face of the earlier, so only the pairs at those faces are compared.
bool PureConnectionSearcher::SettingRedundanciesIsNecessary() {
  const ScopedTimer timer(interaction_->GetInfoCollector(),
                          InfoCollectorType::kSettingRedundanciesIsNecessary);
  std::vector<ConfigureConnectionArray::Connections> groups;
  purityManager_->GetConfigureConnectionArray().GroupSymmetryPairConnections(groups);
  const auto undecided = [](const ConfigureConnection* c) {
    return c->GetPurity() == ConfigureConnectionPurityStatusUnknown;
  };
  for (const ConfigureConnectionArray::Connections& group : groups) {
    if (group.size() < 2) continue;
    // The undecided pairs of the group by face, with their places in the group.
    std::multimap<Tag, std::size_t> byFace;
    for (std::size_t place = 0; place < group.size(); ++place) {
      const auto* pair = AsMirrorPair(group[place]);
      if (!pair || !undecided(pair)) continue;
      Tag a = kNullTag, b = kNullTag;
      pair->GetPairEntities(a, b);
      // A pair is filed under both faces, since AreMirrorPairsParallel may match either of them
      // with the first face of the other pair.
      byFace.emplace(a, place);
      if (b != a) byFace.emplace(b, place);
    }
    for (std::size_t place = 0; place < group.size(); ++place) {
      const auto* first = AsMirrorPair(group[place]);
      if (!first || !undecided(first)) continue;
      Tag a = kNullTag, b = kNullTag;
      first->GetPairEntities(a, b);
      // Keeping only higher places compares two pairs once: place 0 is tried against 1 and 2,
      // place 1 against 2. The set also drops a pair reached through several connections.
      std::set<std::size_t> later;
      for (const ConfigureConnection* connection : ConnectionsOf(a)) {
        std::vector<Tag> next;
        connection->ConfigureConnectionGetNextSteps(a, next, configureManager_);
        for (const Tag face : next) {
          const auto [begin, end] = byFace.equal_range(face);
          for (auto it = begin; it != end; ++it) {
            if (it->second > place) later.insert(it->second);
          }
        }
      }
      for (const std::size_t other : later) {
        if (AreMirrorPairsParallel(first, group[other])) return true;
      }
    }
  }
  return false;
}

bool PureConnectionSearcher::AreMirrorPairsParallel(const ConfigureConnection* first,
                                                    const ConfigureConnection* second) {
  const auto* pair1 = AsMirrorPair(first);
  const auto* pair2 = AsMirrorPair(second);
  if (!pair1 || !pair2) return false;
  Tag a1 = kNullTag, b1 = kNullTag, a2 = kNullTag, b2 = kNullTag;
  pair1->GetPairEntities(a1, b1);
  pair2->GetPairEntities(a2, b2);
  Mirror* mirror = pair2->GetSymmetryPair().first;
  if (configureManager_ && mirror) {
    MirrorManager* mirrors = configureManager_->GetMirrorManager();
    // The faces of a pair may be stored in either order. If the first pair is 5, 6 and the second
    // 8, 7 with 8 across the mirror from 5, the swap makes the tests 5 to 7 and 6 to 8. Without a
    // mirror or its manager the stored order is used.
    if (mirrors &&
        !mirrors->DoReferencesLieOnSameSideOfMirror(mirror->GetMirrorPlaneReference(), a1, a2)) {
      std::swap(a2, b2);
    }
  }
  return EntitiesAreDirectlyConnected(a1, a2) && EntitiesAreDirectlyConnected(b1, b2);
}

// Every other pair of the mirror is a candidate, whatever its state; the kinds are taken in the
// order of their values.
void PureConnectionSearcher::SetRedundancies(const ConfigureConnection* pair) {
  const auto* mirrorPair = AsMirrorPair(pair);
  if (!mirrorPair) return;
  const ConfigureConnectionArray& array = purityManager_->GetConfigureConnectionArray();
  MirrorPairCandidates candidates;
  array.GetSymmetryPairConnectionsOfMirror(mirrorPair->GetSymmetryPair().first,
                                           candidates.remaining);
  candidates.remaining.erase(const_cast<ConfigureConnection*>(pair));
  if (candidates.remaining.empty()) return;
  for (ConfigureConnection* candidate : candidates.remaining) {
    Tag x = kNullTag, y = kNullTag;
    if (const auto* each = AsMirrorPair(candidate)) each->GetPairEntities(x, y);
    candidates.byFace.emplace(x, candidate);
    if (y != x) candidates.byFace.emplace(y, candidate);
  }
  Tag a = kNullTag, b = kNullTag;
  mirrorPair->GetPairEntities(a, b);
  // Counting through the kinds relies on their values lying between these two bounds; a kind with
  // a higher value would not be visited. Mirror pairs are passed over, so they do not serve as the
  // ties that imply another pair.
  for (int kind = ConfigureConnectionTypeNone; kind <= ConfigureConnectionTypeInterpolationPoint;
       ++kind) {
    const auto type = static_cast<ConfigureConnectionType>(kind);
    if (type == ConfigureConnectionTypeMirrorSymmetryPair) continue;
    ConfigureConnectionArray::Connections ofA, ofB;
    array.GetDependentObjectsOfType(a, type, &ofA);
    array.GetDependentObjectsOfType(b, type, &ofB);
    if (ofA.empty() || ofB.empty()) continue;
    for (const ConfigureConnection* ca : ofA) {
      std::vector<Tag> nextA;
      ca->ConfigureConnectionGetNextSteps(a, nextA, configureManager_);
      for (const ConfigureConnection* cb : ofB) {
        std::vector<Tag> nextB;
        cb->ConfigureConnectionGetNextSteps(b, nextB, configureManager_);
        SetRedundantMirrorPairsBetween(nextB, nextA, candidates);
        if (candidates.remaining.empty()) return;
      }
    }
  }
}

// A pair with one face in each list is implied by the pair being handled and the two connections
// that gave the lists.
void PureConnectionSearcher::SetRedundantMirrorPairsBetween(const std::vector<Tag>& first,
                                                            const std::vector<Tag>& second,
                                                            MirrorPairCandidates& candidates) {
  const std::set<Tag> inFirst(first.begin(), first.end());
  const std::set<Tag> inSecond(second.begin(), second.end());
  for (const Tag face : inFirst) {
    const auto [begin, end] = candidates.byFace.equal_range(face);
    for (auto it = begin; it != end; ++it) {
      ConfigureConnection* candidate = it->second;
      // The index by face is not trimmed when a pair is marked, so `remaining` decides whether a
      // candidate still counts.
      if (!candidates.remaining.contains(candidate)) continue;
      Tag x = kNullTag, y = kNullTag;
      AsMirrorPair(candidate)->GetPairEntities(x, y);
      // With the lists {5, 7} and {6, 8}, pair 5, 6 is marked whichever way round it is stored.
      // Pair 5, 7 is not, because 7 is missing from the second list.
      const Tag other = x == face ? y : x;
      if (!inSecond.contains(other)) continue;
      candidate->SetRedundancy(true);
      candidates.remaining.erase(candidate);
    }
  }
}

bool PureConnectionSearcher::RedundanciesStep(Tag entity,
                                              std::set<const ConfigureConnection*>& seen) {
  // Every entry is timed, the one that the depth bound ends at once too. A searcher made without
  // a purity manager has no interaction to time it in.
  std::optional<ScopedTimer> timer;
  if (interaction_) {
    timer.emplace(interaction_->GetInfoCollector(), InfoCollectorType::kRedundanciesStep);
  }
  // True ends more than this branch: each caller up the recursion stops as well, so the whole walk
  // is over. Pairs marked until then stay redundant.
  if (connectionPath_.size() >= maxSearchDepth_) return true;
  InfoCollector& collector = interaction_->GetInfoCollector();
  // Unlike the purity search, this walk puts the seed itself on the entity path, so a step back to
  // it is skipped.
  entityPath_.push_back(entity);
  bool stopped = false;
  for (const ConfigureConnection* connection : ConnectionsOf(entity)) {
    if (connection->IsRedundant() ||
        connection->GetPurity() != ConfigureConnectionPurityStatusUnknown ||
        !connection->IsRedundancySearchConnection()) {
      continue;
    }
    // Entries are not taken out on the way back, so a connection is followed only from the entity
    // that reaches it first.
    if (!seen.insert(connection).second) continue;
    // Done before stepping on, so that pairs marked here are turned away by the redundancy test
    // above when the walk meets them later.
    if (IsKind(connection, ConfigureConnectionTypeMirrorSymmetryPair)) {
      const ScopedTimer mirrorTimer(collector, InfoCollectorType::kSetRedundancies);
      SetRedundancies(connection);
    }
    connectionPath_.push_back(connection);
    std::vector<Tag> next;
    {
      const ScopedTimer stepsTimer(collector, InfoCollectorType::kGetNextSteps);
      connection->ConfigureConnectionGetNextSteps(entity, next, configureManager_);
    }
    for (const Tag nextEntity : next) {
      if (std::find(entityPath_.rbegin(), entityPath_.rend(), nextEntity) != entityPath_.rend()) {
        continue;
      }
      if (RedundanciesStep(nextEntity, seen)) {
        stopped = true;
        break;
      }
    }
    // Both paths are popped on the stopped route too, which keeps them matched to the recursion
    // level of the caller.
    connectionPath_.pop_back();
    if (stopped) break;
  }
  entityPath_.pop_back();
  return stopped;
}

}  // namespace ZELMOUNIT017
