// Connections for the faces that an update sweeps from profiles.
//
// While a profile is swept into a sheet for the face change, its edges stand as faces. Every
// connection that names a profile edge gets a copy that names the swept face instead, so that the
// face changer carries changes across the sweep as it would across a solid. The copies stay in the
// array until it is cleared.

#include <map>
#include <vector>

#include "configure/framework/configure_connection.h"
#include "configure/framework/dependent_chamfer_connection.h"
#include "configure/framework/single_fact_connections.h"
#include "io/info_collector.h"
#include "session/interaction.h"
#include "update/profile_sweep_manager.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

bool HasSweptProfiles(const UpdateManager& update) {
  const ProfileMappingData* mapping = update.GetProfileMappingData();
  return mapping && !mapping->IsEmpty();
}

// The connections of the kind in registration order, as a list, since adding copies changes the
// array's own lists.
template <typename Kind>
std::vector<Kind*> ConnectionsOfKind(const ConfigureConnectionArray::Connections& connections,
                                     ConfigureConnectionType type) {
  std::vector<Kind*> found;
  for (ConfigureConnection* connection : connections) {
    if (connection->GetConfigureConnectionType() == type) {
      found.push_back(static_cast<Kind*>(connection));
    }
  }
  return found;
}

// Maps each entity in turn; true when any was mapped.
bool MapEntities(const UpdateManager& update, std::vector<Tag>& entities) {
  bool mapped = false;
  for (Tag& entity : entities) mapped = update.MapToSweptFaceIfEntityIsProfileEdge(entity) || mapped;
  return mapped;
}

// A copy of each point connection whose owner is a profile edge, owned by the swept face.
template <typename Point>
void DuplicatePointConnections(ConfigureConnectionArray& array, const UpdateManager& update,
                               ConfigureConnectionType type) {
  for (Point* connection : ConnectionsOfKind<Point>(array.GetAllConnections(), type)) {
    Tag owner = connection->GetOwnerEntity();
    if (!update.MapToSweptFaceIfEntityIsProfileEdge(owner)) continue;
    auto* copy = new Point(*connection);
    copy->SetOwnerEntity(owner);
    array.AddNewConfigureConnection(copy);
  }
}

}  // namespace

void ConfigureConnectionArray::DuplicateSweptConfigureConnections(UpdateManager& update) {
  const ScopedTimer timer(update.GetInteraction()->GetInfoCollector(),
                          InfoCollectorType::kDuplicateSweptConfigureConnections);
  if (!HasSweptProfiles(update)) return;

  // Reblend chains, the chains added here included, then the dependent chains of swept blends.
  for (std::size_t index = 0; index < reblends_.GetChains().size(); ++index) {
    const ReblendChain chain = *reblends_.GetChains()[index];
    ReblendChain mapped;
    if (update.MapToSweptFacesIfEntitiesAreProfileEdges(chain, mapped)) AddReblendChain(mapped);
  }
  const std::map<Tag, std::vector<int>> dependentsByUnder = reblends_.GetDependentChainsByUnder();
  for (const auto& [under, indices] : dependentsByUnder) {
    Tag sweptUnder = under;
    if (!update.MapToSweptFaceIfEntityIsProfileEdge(sweptUnder)) continue;
    for (const int index : indices) {
      const ReblendChain chain = *reblends_.GetDependentChains()[index];
      ReblendChain mapped;
      update.MapToSweptFacesIfEntitiesAreProfileEdges(chain, mapped);
      AddDependentReblendChain(sweptUnder, mapped);
    }
  }

  if (HasSweptProfiles(update)) {
    const std::map<Tag, ConfigureConnection*> chamfers = dependentChamfers_;
    for (const auto& [chamfer, connection] : chamfers) {
      auto* copy = new DependentChamferConnection(*static_cast<DependentChamferConnection*>(connection));
      if (copy->MapSweptDependentChamferConnections(update)) {
        AddDependentChamferConnection(copy);
      } else {
        delete copy;
      }
    }
  }

  // A class's copy takes the place of the original under the class's head.
  std::vector<ConfigureConnectionIdenticalEC*> classes;
  for (const auto& [equivalenceClass, connection] : identicalClasses_) {
    classes.push_back(static_cast<ConfigureConnectionIdenticalEC*>(connection));
  }
  for (ConfigureConnectionIdenticalEC* connection : classes) {
    std::vector<Tag> members = connection->GetMemberEntities();
    if (!MapEntities(update, members)) continue;
    auto* copy = new ConfigureConnectionIdenticalEC(*connection);
    copy->SetMemberEntities(members);
    if (const auto head = dependents_.find(connection->GetHeadEntity()); head != dependents_.end()) {
      std::erase(head->second, connection);
    }
    AddConfigureConnectionIdenticalEquivalenceClass(copy);
  }

  // An offset relation's copy is filed beside the original.
  std::vector<ConfigureConnectionOffsetRelation*> relations;
  for (const auto& [relation, connection] : offsetRelations_) {
    relations.push_back(static_cast<ConfigureConnectionOffsetRelation*>(connection));
  }
  for (ConfigureConnectionOffsetRelation* connection : relations) {
    std::vector<Tag> entities;
    connection->GetConnectionEntities(entities);
    if (!MapEntities(update, entities)) continue;
    auto* copy = new ConfigureConnectionOffsetRelation(*connection);
    copy->SetEntities(entities);
    AddConfigureConnectionOffsetRelation(copy);
  }

  DuplicatePointConnections<ConfigureConnectionControlPoint>(*this, update,
                                                             ConfigureConnectionTypeControlPoint);
  DuplicatePointConnections<ConfigureConnectionInterpolationPoint>(
      *this, update, ConfigureConnectionTypeInterpolationPoint);
}

}  // namespace ZELMOUNIT017
