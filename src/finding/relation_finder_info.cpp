#include "finding/relation_finder_info.h"

#include "kernel/slb_utils.h"
#include "model/parts/zelmo_part.h"
#include "model/references/reference.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

// ---- Input lists ----

RelationFinderInputData::RelationFinderInputData(Interaction* interaction)
    : interaction_(interaction) {}

RelationFinderInputData::RelationFinderInputData(const RelationFinderInputData& other) = default;

RelationFinderInputData& RelationFinderInputData::operator=(const RelationFinderInputData& other) =
    default;

RelationFinderInputData::~RelationFinderInputData() = default;

const std::vector<RefDefPair>& RelationFinderInputData::GetData() const { return entities_; }

bool RelationFinderInputData::Contains(Instance* instance, Tag entity) const {
  return entitySet_.contains(RefDefPair{entity, instance});
}

void RelationFinderInputData::ClearData() {
  entities_.clear();
  entitySet_.clear();
}

bool RelationFinderInputData::Enter(Instance* instance, Tag entity) {
  const RefDefPair pair{entity, instance};
  if (!entitySet_.insert(pair).second) return false;
  entities_.push_back(pair);
  return true;
}

void RelationFinderInputData::AddEntity(Instance* instance, Tag entity) {
  Enter(instance, entity);
  if (!ZELMOBody(entity).IsBody()) return;
  const ZELMOPart part(interaction_, entity);
  for (const ZELMOBody& body : part.GetParentBodies()) AddBody(instance, body);
}

void RelationFinderInputData::AddBody(Instance* instance, const ZELMOBody& body) {
  Enter(instance, body.GetTag());
  const int version = interaction_->GetVersion();
  if (body.IsConstruction(version)) return;
  std::vector<ZELMOBody> constructions;
  body.GetConstructionBodies(version, &constructions);
  for (const ZELMOBody& construction : constructions) AddBody(instance, construction);
}

// ---- The state of one find ----

RelationFinderInfo::RelationFinderInfo(Interaction* interaction, ConfigureManager* manager)
    : interaction_(interaction),
      configureManager_(manager),
      varyInput_(interaction),
      environmentInput_(interaction),
      thirdInput_(interaction),
      nextVaryInput_(interaction) {
  const GeometricFindOptions* options = interaction->GetGeometricFindOptions();
  if (!options) return;
  const SLBUtils utils;
  for (const Reference* plane : options->GetSymmetryPlanes()) {
    findOptions_.symmetryPlanes.push_back(
        {utils.GetGeometry(plane->GetEntityTag()), plane->GetInstance()});
  }
  for (const Reference* reference : options->GetCoplaxisReferences()) {
    findOptions_.coplaxisReferences.push_back(
        {reference->GetEntityTag(), reference->GetInstance()});
  }
  findOptions_.similarMatchAxes = options->GetSimilarMatchAxes();
  findOptions_.symmetryMatchExact = options->GetSymmetryMatchExact();
}

RelationFinderInfo::~RelationFinderInfo() = default;

Interaction* RelationFinderInfo::GetInteraction() const { return interaction_; }
ConfigureManager* RelationFinderInfo::GetConfigureManager() const { return configureManager_; }
int RelationFinderInfo::GetLevel() const { return level_; }
void RelationFinderInfo::SetLevel(int level) { level_ = level; }
void RelationFinderInfo::IncrementLevel() { ++level_; }

RelationFinderInputData& RelationFinderInfo::GetVaryInput() { return varyInput_; }
RelationFinderInputData& RelationFinderInfo::GetEnvironmentInput() { return environmentInput_; }
RelationFinderInputData& RelationFinderInfo::GetThirdInput() { return thirdInput_; }
RelationFinderInputData& RelationFinderInfo::GetNextVaryInput() { return nextVaryInput_; }
std::vector<Tag>& RelationFinderInfo::GetNewlyMarkedEntities() { return newlyMarked_; }

void RelationFinderInfo::AddFixed(Tag entity) { fixed_.insert(RefDefPair{entity, nullptr}); }
void RelationFinderInfo::AddMarkedEntity(Tag entity) { marked_.insert(entity); }
bool RelationFinderInfo::IsMarkedEntity(Tag entity) const { return marked_.contains(entity); }
void RelationFinderInfo::AddNewlyMarkedEntity(Tag entity) { newlyMarked_.push_back(entity); }

}  // namespace ZELMOUNIT017
