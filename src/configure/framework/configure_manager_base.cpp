/*
 * Keeps what the configure algorithms have in common: registration with the update manager and its
 * solver, the found data, and default answers for an algorithm that supplies none of its own.
 * Construction registers the manager and makes the interaction's model data cache; destruction
 * withdraws the registration and deletes that cache. In between, the implied-radius cache asks its
 * questions through a small link object, which passes them to the manager, the found data or the
 * operations manager. The update manager, solver and operations manager may each be absent, and
 * the code then does nothing or gives an empty, null or false answer.
 */
#include "configure/framework/configure_manager_base.h"

#include "cache/model_data_cache.h"
#include "configure/algorithm2/mirror_manager.h"
#include "configure/framework/coincident_control_data.h"
#include "configure/framework/offset_data.h"
#include "configure/framework/ortholock_face_excluder.h"
#include "foundation/assertion.h"
#include "foundation/timer.h"
#include "io/info_collector.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

// ---- The implied-radius cache's questions ----

// The cache knows its owner through a narrow interface; this answers it from the manager.
class ConfigureManagerBase::ImpliedRadiusLink final : public ImpliedRadiusOwner {
 public:
  // Runs from the manager's own initializer list, so it only stores the reference; calling the
  // manager here could read members that are not yet initialized.
  explicit ImpliedRadiusLink(ConfigureManagerBase& manager) : manager_(manager) {}

  Interaction* GetInteraction() const override { return manager_.GetInteraction(); }
  void FindBeforeGatheringRadiusTies(Tag entity) override {
    manager_.FindBeforeGatheringRadiusTies(entity);
  }
  void GetStructurePartnerTags(Tag entity, std::vector<Tag>& partners) override {
    // Without a mirror manager, which is the base class's answer, the partner list is left as the
    // caller passed it.
    if (MirrorManager* mirrors = manager_.GetMirrorManager()) {
      mirrors->GetStructurePartnerTags(entity, partners);
    }
  }
  void GetSymmetricAndOffsetPartners(Tag entity, std::vector<Tag>& partners) override {
    manager_.GetSymmetricAndOffsetPartners(entity, partners);
  }
  bool GetCoincidentControlFaces(Tag face, std::vector<Tag>& faces) override {
    CoincidentControlData data;
    // A face outside any coincident control returns false with the caller's list untouched.
    // Otherwise the coincident faces are appended, so entries already there survive: a list of two
    // and a control of three faces gives five, with duplicates kept.
    if (!manager_.GetCoincidentControlData().ContainsFace(face, data)) return false;
    const std::vector<Tag>& coincident = data.GetCoincidentFaces();
    faces.insert(faces.end(), coincident.begin(), coincident.end());
    return true;
  }
  bool GetOffsetsFaces(Tag face, std::vector<Tag>& faces) override {
    return manager_.GetOffsetData().GetOffsetsFaces(face, faces);
  }
  bool HasRelationOfType(Tag entity, RelationType type, const RelationSubtype* subtype) override {
    return manager_.HasRelationOfType(entity, type, subtype);
  }
  bool HasRelationOfTypeToDrag(Tag entity, RelationType type) override {
    return manager_.HasRelationOfTypeToDrag(entity, type);
  }
  bool HasSectionCircleCoincidentWithCircle(Tag entity) override {
    return manager_.HasSectionCircleCoincidentWithCircle(entity);
  }
  bool IsKnownToKeepRadius(Tag entity) override {
    return manager_.entitiesKeepingRadius_.contains(entity);
  }
  bool IsUnderBlendRadiusChangeControl(Tag entity) override {
    return manager_.IsPartOfBlendRadiusChangeControl(entity);
  }
  bool IsSeedOrEffectivelyScaledRefDefPair(const RefDefPair& pair) override {
    return manager_.IsSeedOrEffectivelyScaledRefDefPair(pair);
  }
  bool IsDependentOffsetOfReplacedEntity(Tag entity) override {
    return manager_.IsDependentOffsetOfReplacedEntity(entity);
  }
  bool IsReblendWithoutRadiusConstraint(Tag entity) override {
    // The pointer goes into the found data array and is valid only until the next AddData, so it
    // is used at once and not kept. True needs a reblend record filed under the entity that adds
    // no radius constraint; an entity with no record answers false.
    const ConfigureFoundData* reblend = manager_.foundData_.FindReblendData(entity);
    return reblend && !reblend->GetReblendData().AddRadiusConstraint();
  }
  bool HasAlgorithmRadiusConstraint(Tag entity) override {
    return manager_.HasAlgorithmRadiusConstraint(entity);
  }
  bool IsEntityInRigidGroup(Tag entity) override {
    // With no operations manager there is no operation to belong to, so this question and the two
    // below answer false.
    return manager_.operations_ && manager_.operations_->IsInOperationRigidGroup(entity);
  }
  bool IsSeedOfOffsetFacesDrag(Tag entity) override {
    return manager_.operations_ && manager_.operations_->IsSeedOfOperationType10(entity);
  }
  bool IsEntityTiedByEvaluateRelations(Tag entity) override {
    return manager_.operations_ && manager_.operations_->IsEvaluateRelationSeed(entity);
  }

 private:
  // Not owned. The manager holds this link through impliedRadiusLink_, so an owning pointer back
  // would form a cycle.
  ConfigureManagerBase& manager_;
};

std::unique_ptr<ConfigureManagerBase::ImpliedRadiusLink>
ConfigureManagerBase::MakeImpliedRadiusLink(ConfigureManagerBase& manager) {
  // Creating and destroying the link need its complete type, which is defined just above, so this
  // function has to stay below the class.
  return std::make_unique<ImpliedRadiusLink>(manager);
}

// ---- Life cycle ----

ConfigureManagerBase::ConfigureManagerBase(Interaction* interaction, UpdateManager* updateManager,
                                           OperationsManager* operations,
                                           ConfigureConnectionArray* /*connections*/)
    : interaction_(interaction),
      updateManager_(updateManager),
      operations_(operations),
      foundData_(interaction),
      ortholockExcluder_(std::make_unique<OrtholockFaceExcluder>(interaction)),
      impliedRadiusLink_(MakeImpliedRadiusLink(*this)) {
  if (updateManager_) {
    // The solver can be missing even when the update manager exists, so it is tested separately.
    if (Solver* solver = updateManager_->GetSolver()) solver->SetConfigureManager(this);
    updateManager_->SetConfigureManager(this);
  }
  // Hands over a plain pointer; ownership stays with impliedRadiusLink_, which must live as long
  // as the cache may ask questions.
  impliedRadius_.SetOwner(impliedRadiusLink_.get());
  // The interaction is used without a null test here and in the destructor, so it must be non-null
  // and outlive the manager.
  interaction_->MakeModelDataCache(true);
}

namespace {

// What was configured, for a test harness that collects attributes.
void RecordWhatWasConfigured(Interaction& interaction) {
  if (!Interaction::IsTestAttributeCollectorActive()) return;
  if (ZELMO::StaticData::GetCollectTestAttributeData2DMode()) return;
  ModelDataCache* cache = interaction.GetModelDataCache();
  if (!cache) return;
  // Each attribute is inserted only when the cache holds that kind of geometry; a kind that is
  // absent leaves no entry, not a zero.
  if (cache->ContainsSheetMetalBody()) Interaction::InsertTestAttribute("ConfiguredSheetMetalBody", 1);
  if (cache->ContainsBlend()) Interaction::InsertTestAttribute("ConfiguredBlends", 1);
  if (cache->ContainsChamfer()) Interaction::InsertTestAttribute("ConfiguredChamfers", 1);
}

}  // namespace

// Another manager may have registered since; it keeps its place.
ConfigureManagerBase::~ConfigureManagerBase() {
  if (updateManager_ && updateManager_->GetConfigureManager() == this) {
    updateManager_->SetConfigureManager(nullptr);
  }
  // The solver is looked up again and checked by itself, since its registration is held apart from
  // the update manager's and either may have been replaced alone.
  if (Solver* solver = GetSolver(); solver && solver->GetConfigureManager() == this) {
    solver->SetConfigureManager(nullptr);
  }
  // Must come before the cache is deleted, because it reads what was configured from that cache.
  RecordWhatWasConfigured(*interaction_);
  interaction_->DeleteModelDataCache();
  interaction_->GetInfoCollector().SetGenericTimer(
      InfoCollectorType::kGYXUtilsFindRPFSiblingFeatures,
      AccumulatedTimer::SiblingFeatures().GetTotalSeconds());
}

Solver* ConfigureManagerBase::GetSolver() const {
  // Asked for on each call and not stored, so the answer follows the update manager if its solver
  // changes.
  return updateManager_ ? updateManager_->GetSolver() : nullptr;
}

int ConfigureManagerBase::GetFoundDataCount() const {
  // Counts records, not distinct facts: an equal record added twice counts as two.
  return static_cast<int>(foundData_.GetDataVector().size());
}

// ---- What the base answers for every algorithm that keeps it ----

const std::map<Tag, std::vector<Tag>>& ConfigureManagerBase::GetWrapCutBendPartnerData() const {
  return wrapCutBendPartners_;
}

bool ConfigureManagerBase::AreFacesConnectedByRPF(Tag, Tag) {
  // Unlike the quiet defaults below, this one asserts: an algorithm that can be asked this must
  // supply its own answer.
  ZELMO_ASSERT(false);
  return false;
}

bool ConfigureManagerBase::IsKnownFixedRefDefPair(const RefDefPair&) { return false; }

bool ConfigureManagerBase::IsKnownFixedAxisRefDefPair(const RefDefPair&) { return false; }

void ConfigureManagerBase::GetKnownFixedRefDefPairs(RefDefPairSet&) {}

void ConfigureManagerBase::GetKnownFixedAxisRefDefPairs(RefDefPairSet&) {}

bool ConfigureManagerBase::ShouldIgnoreProfileVertexSymmetry() { return false; }

bool ConfigureManagerBase::UseAxisLockingForBlend(Tag, std::vector<Tag>*) { return false; }

bool ConfigureManagerBase::ShouldAddDetachedEntity(Tag) { return false; }

void ConfigureManagerBase::GetInitialSeeds(std::vector<RefDefPair>& seeds) {
  // Cleared first, so the caller gets an empty list, not stale seeds, when there is no operations
  // manager.
  seeds.clear();
  if (operations_) operations_->GetSeedData(seeds);
}

// False means nothing cached; the output arguments are not written, so callers must not read them.
bool ConfigureManagerBase::GetCachedCPFData(Tag, int&, int&, std::vector<Tag>&) { return false; }

void ConfigureManagerBase::GetVirtualVerticesUsedForCylinderHeightLocking(
    std::vector<VirtualVertex*>&) {}

bool ConfigureManagerBase::IsHandledByExhaustivePropagation(RedundantConditionType) {
  return false;
}

MirrorManager* ConfigureManagerBase::GetMirrorManager() { return nullptr; }

// The default here is true, so relations are added unless an algorithm objects; the set is left
// unchanged.
bool ConfigureManagerBase::ShouldAddRelations(std::set<int>&) { return true; }

bool ConfigureManagerBase::HasAlgorithmRadiusConstraint(Tag) { return false; }

void ConfigureManagerBase::FindBeforeGatheringRadiusTies(Tag) {}

// ---- Forwarders to the solver ----

void ConfigureManagerBase::NotifyBendConstructionEntityCreated(Tag entity,
                                                               BendConstruction* construction) {
  // Without a solver the notification is dropped, not queued for a later one.
  if (Solver* solver = GetSolver()) {
    solver->NotifyCallbackBendConstructionEntityCreated(entity, construction);
  }
}

void ConfigureManagerBase::NotifyReferenceEntitySwapped(Tag entity, Reference* reference) {
  if (Solver* solver = GetSolver()) solver->NotifyReferenceEntitySwapped(entity, reference);
}

void ConfigureManagerBase::TestAddAndGetBonds() {
  if (Solver* solver = GetSolver()) solver->ProcessListsForAddBonds();
}

}  // namespace ZELMOUNIT017
