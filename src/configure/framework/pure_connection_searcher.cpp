#include "configure/framework/pure_connection_searcher.h"

#include <algorithm>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/framework/configure_connection.h"
#include "configure/framework/dependency_connections.h"
#include "configure/framework/offset_data.h"
#include "io/info_collector.h"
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

PureConnectionSearcher::PureConnectionSearcher(PurityManager* purityManager)
    : purityManager_(purityManager),
      configureManager_(purityManager ? purityManager->GetConfigureManager() : nullptr),
      interaction_(purityManager ? purityManager->GetInteraction() : nullptr) {}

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

bool PureConnectionSearcher::EntitiesAreDirectlyConnected(Tag from, Tag to) const {
  for (const ConfigureConnection* connection : ConnectionsOf(from)) {
    std::vector<Tag> next;
    connection->ConfigureConnectionGetNextSteps(from, next, configureManager_);
    if (std::ranges::find(next, to) != next.end()) return true;
  }
  return false;
}

bool PureConnectionSearcher::PathIsPure() const {
  if (connectionPath_.size() < 2 || entityPath_.size() < 2) return false;
  const std::size_t count = connectionPath_.size();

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
    if (upper->IsThicknessRowDependency() && lowerFlange == upperFlange && lowerCell.first >= 1 &&
        lowerCell.second + 1 == upperCell.second) {
      return true;
    }
  }
  return false;
}

bool PureConnectionSearcher::PathIsImpure() const {
  if (connectionPath_.size() < 2 || entityPath_.size() < 2) return false;
  const auto isOperation = [this](const ConfigureConnection* c) {
    return c->IsSupportedForPathEvaluation() && c->IsOperationConnection(interaction_);
  };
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
    for (auto it = std::next(connectionPath_.rbegin()); it != connectionPath_.rend(); ++it) {
      if (IsKind(*it, ConfigureConnectionTypeMirrorSymmetryPair)) break;
      if (!(*it)->IsRedundancySearchConnection()) return true;
    }
  }
  return false;
}

bool PureConnectionSearcher::RedundanciesStep(Tag entity,
                                              std::set<const ConfigureConnection*>& seen) {
  if (connectionPath_.size() >= maxSearchDepth_) return true;
  InfoCollector& collector = interaction_->GetInfoCollector();
  const ScopedTimer timer(collector, InfoCollectorType::kRedundanciesStep);
  entityPath_.push_back(entity);
  bool stopped = false;
  for (const ConfigureConnection* connection : ConnectionsOf(entity)) {
    if (connection->IsRedundant() ||
        connection->GetPurity() != ConfigureConnectionPurityStatusUnknown ||
        !connection->IsRedundancySearchConnection()) {
      continue;
    }
    if (!seen.insert(connection).second) continue;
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
    connectionPath_.pop_back();
    if (stopped) break;
  }
  entityPath_.pop_back();
  return stopped;
}

}  // namespace ZELMOUNIT017
