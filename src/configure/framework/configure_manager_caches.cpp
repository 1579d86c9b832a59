// The model caches that a configure manager builds once, its selection and seed sets, and the
// small services of the ortho-locking steps.

#include <algorithm>
#include <optional>

#include "configure/framework/configure_manager_base.h"
#include "configure/framework/configure_options.h"
#include "configure/framework/offset_data.h"
#include "configure/framework/ortholock_face_excluder.h"
#include "foundation/assertion.h"
#include "kernel/slb_utils.h"
#include "model/datums/coordinate_system.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/sheet_metal/bend_construction.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner.h"
#include "model/sheet_metal/plate_construction.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/feature_traversal.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {

// ---- Building the caches ----

namespace {

// The carrier that a coordinate system's stored attribute names: 1 a joint, 2 a rigid procedural
// feature, 3 a body; 1 when nothing is known.
int CarrierKind(const CoordinateSystem& system) {
  // The kind is reduced to its number so that it can be compared with the constants below.
  CoordinateSystemKind kind{};
  return system.GetEntityKind(kind) ? static_cast<int>(kind) : 1;
}

// This value and the next have to match the numbers of CoordinateSystemKind, because CarrierKind
// only casts; renumbering the enumeration would send systems to the wrong cache without an error.
constexpr int kCarriedByRigidFeature = 2;
constexpr int kCarriedByBody = 3;

}  // namespace

void ConfigureManagerBase::BuildModelCaches() {
  // The order of the steps matters near the end: corners read the plate positions that the contour
  // flanges fill in, and the excluder takes the corner data once all corners are done. Several
  // systems can share an auxiliary body, and this first map keeps them all.
  for (CoordinateSystem* system : interaction_->GetCoordinateSystems()) {
    const ZELMOBody auxiliary = system->GetAuxiliaryBody();
    if (auxiliary.IsNotNull()) auxiliaryBodySystems_[auxiliary].push_back(system);
  }
  for (Instance* instance : interaction_->GetInstances()) {
    // The first instance of a part creates its entry as modelled with an empty list; later
    // instances find that entry and add themselves to it.
    auto [entry, isNew] =
        partInstances_.try_emplace(instance->GetZELMOPart(), true, std::vector<Instance*>());
    entry->second.second.push_back(instance);
    // A part that some instance positions by one of its references is not being modelled.
    for (const Reference* reference : instance->GetReferences()) {
      // The flag is shared by all instances of the part and only ever goes from true to false.
      // Once it is false, the references of further instances need no look.
      if (!entry->second.first) break;
      if (reference->GetBehaviour() == ReferenceBehaviourPositioning) entry->second.first = false;
    }
  }
  CollectPatternRedundantData(interaction_->GetPatterns());
  for (CoordinateSystem* system : interaction_->GetCoordinateSystems()) {
    const int kind = CarrierKind(*system);
    // These two maps hold one system for a body. When several share it, try_emplace keeps the
    // first, so the order of the interaction's list decides.
    if (kind == kCarriedByBody) bodyToBodySystems_.try_emplace(system->GetBody(), system);
    if (kind == kCarriedByRigidFeature) {
      auxiliaryBodySystem_.try_emplace(system->GetAuxiliaryBody(), system);
    }
  }
  for (BendConstruction* bend : interaction_->GetBendConstructions()) {
    // A bend for which no tag is determined gets no entry. If two bends give the same tag, the
    // later one replaces the earlier, whereas plates below are kept as a list.
    if (const Tag cpf = bend->DetermineCPF()) cpfBends_[cpf] = bend;
  }
  for (PlateConstruction* plate : interaction_->GetPlateConstructions()) {
    std::map<Tag, std::vector<Reference*>> planesByFeature;
    plate->DetermineCPFs(planesByFeature);
    // Only the keys are used. Since they are unique, a plate is listed once for each of its
    // features, however many planes it has there.
    for (const auto& entry : planesByFeature) cpfPlates_[entry.first].push_back(plate);
  }
  // This has to stay ahead of the corners' BuildCachedData, which is given the plate positions
  // gathered here.
  for (ContourFlange* flange : interaction_->GetContourFlanges()) {
    flange->BuildCachedData(contourFlangeData_);
  }
  for (Corner* corner : interaction_->GetCorners()) {
    const Tag cpf = corner->TestGetCPF();
    if (cpf == kNullTag) continue;
    Reference* side1 = nullptr;
    Reference* side2 = nullptr;
    corner->GetBasePlateLayerReferences(side1, side2);
    // A side without a reference gives a null tag but keeps its place, so a cached corner has two
    // pairs in the order side 1, side 2.
    const auto sidePair = [cpf](const Reference* side) {
      return std::pair{side ? side->GetEntityTag() : kNullTag, cpf};
    };
    cornerCPFPairs_[corner] = {sidePair(side1), sidePair(side2)};
  }
  for (Corner* corner : interaction_->GetCorners()) {
    ResultType result = ResultTypeOk;
    corner->BuildCachedData(contourFlangeData_.platePositions, cornerData_, result);
    // The first corner with bad data ends the loop and makes that the configure result; the
    // corners after it are not cached.
    if (result == ResultTypeBadCornerData) {
      configureResult_ = result;
      break;
    }
  }
  // The test reads the manager's overall result, so a failure recorded before this method ran also
  // keeps the corner data from the excluder. The mirror manager is set in either case.
  if (configureResult_ == ResultTypeOk) {
    ortholockExcluder_->SetGeneralCornerData(cornerData_.generalCornerPlatePositions,
                                             cornerData_.generalCornerLevelPlates);
  }
  ortholockExcluder_->SetMirrorManager(GetMirrorManager());
}

// ---- Parts and instances ----

bool ConfigureManagerBase::IsModellingZELMOPart(const ZELMOPart& part) const {
  // Without any instances every part counts as modelled, even a null one. Once there are
  // instances, a null part does not, a part without an entry does, and for the others the flag
  // decides.
  if (partInstances_.empty()) return true;
  if (part.IsNull()) return false;
  const auto found = partInstances_.find(part);
  return found == partInstances_.end() || found->second.first;
}

void ConfigureManagerBase::GetZELMOPartInstances(const ZELMOPart& part,
                                                 std::vector<Instance*>& instances,
                                                 bool* modelled) const {
  // Both outputs are set before the first exit, so a null part or one without instances gives an
  // empty list and true.
  instances.clear();
  if (modelled) *modelled = true;
  if (part.IsNull()) return;
  const auto found = partInstances_.find(part);
  if (found == partInstances_.end()) return;
  instances = found->second.second;
  if (modelled) *modelled = found->second.first;
}

namespace {

// The part of a topology for the part-instance questions; null for an entity of no body.
std::optional<ZELMOPart> PartOfTopology(Interaction* interaction, Tag entity) {
  // Callers have two cases to tell apart: no value means that the entity is not topology, while a
  // value can still hold a null part.
  if (!interaction->GetSLBUtils().IsTopol(entity)) return std::nullopt;
  return ZELMOPart(interaction, entity);
}

}  // namespace

bool ConfigureManagerBase::IsRefDefPairInModelledPart(const RefDefPair& pair) const {
  const std::optional<ZELMOPart> part = PartOfTopology(interaction_, pair.entity);
  // This comes before the shortcut for an empty map, so an entity that is not topology is never in
  // a modelled part, not even when there are no instances.
  if (!part) return false;
  if (partInstances_.empty()) return true;
  if (part->IsNull()) return false;
  const auto found = partInstances_.find(*part);
  return found == partInstances_.end() || found->second.first;
}

void ConfigureManagerBase::ExpandRefDefPairToPartInstances(const RefDefPair& pair,
                                                           std::vector<RefDefPair>& pairs) const {
  // The pair itself always comes first in what is added, and for an entity that is not topology,
  // or a part that is null or not modelled, it is all that is added.
  pairs.push_back(pair);
  const std::optional<ZELMOPart> part = PartOfTopology(interaction_, pair.entity);
  if (!part) return;
  std::vector<Instance*> instances;
  if (!partInstances_.empty()) {
    if (part->IsNull()) return;
    const auto found = partInstances_.find(*part);
    if (found != partInstances_.end()) {
      if (!found->second.first) return;
      instances = found->second.second;
    }
  }
  for (Instance* instance : instances) {
    // For a part with instances I1 and I2, the face F with I1 gives F with I1, F with I2 and F
    // alone. Starting from F alone gives F alone, F with I1 and F with I2. The two tests keep the
    // starting pair from appearing twice.
    if (instance != pair.instance) pairs.push_back({pair.entity, instance});
  }
  if (pair.instance) pairs.push_back({pair.entity, nullptr});
}

// ---- Coordinate systems and constructions ----

bool ConfigureManagerBase::GetAuxiliaryBodyCoordinateSystems(
    Tag entity, std::vector<CoordinateSystem*>* systems) const {
  const ZELMOBody body = interaction_->EntityGetParentBody(entity);
  // A missing body is turned into the end of the map, so it takes the same path as an unknown one:
  // the list is cleared and the answer is false. The list pointer may be null if only the answer
  // is wanted.
  const auto found = body.IsNull() ? auxiliaryBodySystems_.end() : auxiliaryBodySystems_.find(body);
  if (found == auxiliaryBodySystems_.end()) {
    if (systems) systems->clear();
    return false;
  }
  if (systems) *systems = found->second;
  return true;
}

namespace {

bool FindSystemOfBody(Interaction* interaction,
                      const std::map<ZELMOBody, CoordinateSystem*>& systems, Tag entity,
                      CoordinateSystem** system) {
  // With an empty map the answer is known without asking for the body.
  if (systems.empty()) return false;
  const ZELMOBody body = interaction->EntityGetParentBody(entity);
  if (body.IsNull()) return false;
  const auto found = systems.find(body);
  if (found == systems.end()) return false;
  // The output is written only on success, so after a false answer the caller's pointer still has
  // its old value.
  if (system) *system = found->second;
  return true;
}

// The one interaction reference of the pair; null, after an assertion, when there are several.
Reference* OnlyReference(Interaction* interaction, const RefDefPair& pair) {
  std::vector<Reference*> references;
  interaction->FindInReferenceMap(pair.entity, pair.instance, references);
  // Finding no reference at all trips the assertion too. The test is repeated in the return so
  // that callers get null if execution goes on past the assertion.
  ZELMO_ASSERT(references.size() == 1);
  return references.size() == 1 ? references.front() : nullptr;
}

}  // namespace

bool ConfigureManagerBase::GetBodyCoordinateSystemOfEntity(Tag entity,
                                                           CoordinateSystem** system) const {
  return FindSystemOfBody(interaction_, bodyToBodySystems_, entity, system);
}

bool ConfigureManagerBase::GetAuxiliaryBodyCoordinateSystemOfEntity(
    Tag entity, CoordinateSystem** system) const {
  return FindSystemOfBody(interaction_, auxiliaryBodySystem_, entity, system);
}

bool ConfigureManagerBase::GetBendConstructionsOfRefDefPair(
    const RefDefPair& pair, std::vector<BendConstruction*>& constructions) const {
  // False means that the pair has no single reference, and the list is then left as it was. True
  // says only that the reference was found. The two methods below answer in the same way.
  Reference* reference = OnlyReference(interaction_, pair);
  if (!reference) return false;
  reference->GetBendConstructions(constructions);
  return true;
}

bool ConfigureManagerBase::GetCoordinateSystemsOfRefDefPair(
    const RefDefPair& pair, std::vector<CoordinateSystem*>& systems) const {
  Reference* reference = OnlyReference(interaction_, pair);
  if (!reference) return false;
  reference->GetCoordinateSystems(systems);
  return true;
}

bool ConfigureManagerBase::GetPlateConstructionsOfRefDefPair(
    const RefDefPair& pair, std::vector<PlateConstruction*>& constructions) const {
  Reference* reference = OnlyReference(interaction_, pair);
  if (!reference) return false;
  constructions = reference->GetUsers<PlateConstruction>();
  return true;
}

// ---- Selection ----

const RefDefPairSet& ConfigureManagerBase::GetSelectionSet() {
  // The set is built on the first call that has an operations manager and kept from then on, so
  // later changes to the rigid group do not show. Without the manager the set is returned as it
  // stands and not marked as made, which lets a later call build it.
  if (selectionSetMade_ || !operations_) return selectionSet_;
  const auto pairs = operations_->GetRigidGroupRefDefPairs();
  selectionSet_ = RefDefPairSet(pairs.begin(), pairs.end());
  selectionSetMade_ = true;
  return selectionSet_;
}

void ConfigureManagerBase::GetSelection(RefDefPairSet& selection) {
  // Without an operations manager the caller's set is left alone, not cleared.
  if (operations_) selection = GetSelectionSet();
}

int ConfigureManagerBase::GetSelectedEntities(std::set<Tag>& entities) {
  // Instances are dropped, so one face selected in two instances counts once. The returned number
  // is the size of the whole set, including entities that the caller had already put in.
  for (const RefDefPair& pair : GetSelectionSet()) entities.insert(pair.entity);
  return static_cast<int>(entities.size());
}

bool ConfigureManagerBase::IsInSelectionSet(const RefDefPair& pair, RefDefPairSet* selection) {
  // Clearing comes before every exit, so a false answer leaves an empty set. A true answer hands
  // back the whole selection, not just the pair asked about.
  if (selection) selection->clear();
  if (!operations_) return false;
  const RefDefPairSet& all = GetSelectionSet();
  if (!all.contains(pair)) return false;
  if (selection) *selection = all;
  return true;
}

void ConfigureManagerBase::AddSelectedRefDefPairs(const std::vector<RefDefPair>& pairs) {
  // This list keeps order and repeats, while the seed, additionally selected and scaled pairs go
  // into sets that drop them.
  selectedPairs_.insert(selectedPairs_.end(), pairs.begin(), pairs.end());
}

void ConfigureManagerBase::AddSeedRefDefPairs(const std::vector<RefDefPair>& pairs) {
  seedPairs_.insert(pairs.begin(), pairs.end());
}

void ConfigureManagerBase::AddAdditionallySelectedRefDefPair(const RefDefPair& pair) {
  additionallySelectedPairs_.insert(pair);
}

void ConfigureManagerBase::AddEffectivelyScaledRefDefPair(const RefDefPair& pair) {
  effectivelyScaledPairs_.insert(pair);
}

bool ConfigureManagerBase::IsSelectedRefDefPair(const RefDefPair& pair) const {
  // This looks in the pairs handed to AddSelectedRefDefPairs, not in the set that GetSelectionSet
  // builds. The search is linear, so its cost grows with the list.
  return std::ranges::find(selectedPairs_, pair) != selectedPairs_.end();
}

bool ConfigureManagerBase::IsSelectedOrAdditionallySelectedRefDefPair(
    const RefDefPair& pair) const {
  return IsSelectedRefDefPair(pair) || IsAdditionallySelectedRefDefPair(pair);
}

bool ConfigureManagerBase::IsAdditionallySelectedRefDefPair(const RefDefPair& pair) const {
  return additionallySelectedPairs_.contains(pair);
}

bool ConfigureManagerBase::IsSeedRefDefPair(const RefDefPair& pair) const {
  return seedPairs_.contains(pair);
}

bool ConfigureManagerBase::IsEffectivelyScaledRefDefPair(const RefDefPair& pair) const {
  return effectivelyScaledPairs_.contains(pair);
}

bool ConfigureManagerBase::IsSeedOrEffectivelyScaledRefDefPair(const RefDefPair& pair) {
  return IsEffectivelyScaledRefDefPair(pair) || IsSeedRefDefPair(pair);
}

// ---- Seeds ----

void ConfigureManagerBase::SetInitialSeedEntities(const std::vector<RefDefPair>& pairs) {
  // Only the entity is kept: a seed in one instance makes the face a seed in all of them. New
  // seeds are added to the earlier ones; the test entry below clears them first.
  for (const RefDefPair& pair : pairs) initialSeedEntities_.insert(pair.entity);
}

void ConfigureManagerBase::TestSetInitialSeedEntities(const std::vector<RefDefPair>& pairs) {
  initialSeedEntities_.clear();
  SetInitialSeedEntities(pairs);
}

bool ConfigureManagerBase::IsInitialSeedEntity(Tag entity) const {
  return initialSeedEntities_.contains(entity);
}

bool ConfigureManagerBase::IsInitialSeedOrOffsetOfInitialSeed(Tag entity, bool throughOffsetData,
                                                              bool throughToolkitOffsets) {
  // The cheapest test comes first, and it is the only one that can succeed for an edge or any
  // other entity that is not a face.
  if (IsInitialSeedEntity(entity)) return true;
  if (!interaction_->GetSLBUtils().IsFace(entity)) return false;
  const auto anySeed = [this](const std::vector<Tag>& faces) {
    return std::ranges::any_of(faces, [this](Tag face) { return IsInitialSeedEntity(face); });
  };
  // The caller picks the sources of offsets. With both flags off, only the entity itself is
  // tested; AddOrthoLockExemptPair uses the offset data but not the toolkit.
  if (throughOffsetData) {
    std::vector<Tag> faces;
    if (GetOffsetData().GetOffsetsFaces(entity, faces) && anySeed(faces)) return true;
  }
  if (throughToolkitOffsets) {
    std::vector<Tag> first, second;
    // A seed in either of the two lists is enough.
    if (interaction_->FaceGetOffsetFaces(entity, first, second) &&
        (anySeed(first) || anySeed(second))) {
      return true;
    }
  }
  return false;
}

int ConfigureManagerBase::AddEntitiesToFixToSolver() {
  Solver* solver = GetSolver();
  // Zero is returned when there is nothing to ask or nobody to tell. Otherwise the result is the
  // number of entities handed over, whether or not the solver already had some of them.
  if (!operations_ || !solver) return 0;
  std::vector<Tag> entities;
  operations_->GetEntitiesToFix(entities);
  solver->AddEntitiesToSet(entities);
  return static_cast<int>(entities.size());
}

// ---- Ortho-locking ----

void ConfigureManagerBase::ComputePrincipalDirections() {
  // The global directions set below are never empty, so a second call stops here and cannot append
  // the plane directions again.
  if (!globalDirections_.empty() || !bodyDirections_.empty()) return;
  globalDirections_ = {Dir{0, 0, 1}, Dir{1, 0, 0}, Dir{0, 1, 0}};
  for (Reference* plane : interaction_->GetConfigureOptions()->GetPrinciplePlanes()) {
    // Planes seen through an instance are left out; only those without one give a direction.
    if (!plane || plane->GetInstance()) continue;
    Dir direction;
    interaction_->GetSLBUtils().GetGeometryData(plane->GetEntityTag(), {.direction = &direction});
    // Planes with the same parent body add to one list, in the order of the options.
    bodyDirections_[interaction_->EntityGetParentBody(plane->GetEntityTag())].push_back(direction);
  }
}

void ConfigureManagerBase::SelectOrthoLockDirections(
    OrthoLockingMode mode, const std::map<ZELMOBody, std::vector<Dir>>& bodyDirections,
    const RefDefPair& pair, std::vector<Dir>& directions, const std::vector<Dir>& local) {
  // The output is written only when the mode has directions to offer. For a body without an entry,
  // or for any other mode, it keeps what the caller put in.
  switch (mode) {
    case OrthoLockingModePrinciplePlanes: {
      const auto found = bodyDirections.find(interaction_->EntityGetParentBody(pair.entity));
      if (found != bodyDirections.end()) directions = found->second;
      break;
    }
    case OrthoLockingModeLocalXYZ:
    case OrthoLockingModeLocalXYZRelationshipBased:
      // The two arguments may be the same vector, and then there is nothing to copy.
      if (&directions != &local) directions = local;
      break;
    default:
      break;
  }
}

void ConfigureManagerBase::AddOrthoLockExemptPair(const RefDefPair& pair, int version) {
  // The questions about plates below apply to faces only, so any other entity is exempted just as
  // it is.
  if (!interaction_->GetSLBUtils().IsFace(pair.entity)) {
    orthoLockExemptPairs_.insert(pair);
    return;
  }
  const bool seedLike = IsInitialSeedOrOffsetOfInitialSeed(pair.entity, true, false);
  // A thickness face is never exempted here, even if it is a seed or the offset of one.
  if (interaction_->FaceIsThicknessFace(pair.entity)) return;
  // A seed layer face is exempted alone, without the other layer faces of its plate, and so is a
  // face that belongs to no layer.
  if (seedLike || !interaction_->FaceIsLayerFace(pair.entity)) {
    orthoLockExemptPairs_.insert(pair);
    return;
  }
  // A layer face stands for every layer face of its plate.
  std::vector<Tag> layers;
  ToolkitPlateAskLayerFaces(version, interaction_->FaceGetPlate(pair.entity), layers);
  ZELMO_ASSERT(!layers.empty());
  // Every layer face takes the instance of the pair that was asked for, so the same plate in
  // another instance is not affected.
  for (const Tag layer : layers) orthoLockExemptPairs_.insert({layer, pair.instance});
}

void ConfigureManagerBase::SetOrtholockInitialSeeds(const std::vector<RefDefPair>& seeds) {
  std::vector<RefDefPair> withoutInstances;
  // Seeds are stripped of their instance first, so the instanced pairs come from
  // CollectInstancedRefDefPairs and not from whichever instance a seed happened to name.
  for (const RefDefPair& seed : seeds) withoutInstances.push_back({seed.entity, nullptr});
  std::vector<RefDefPair> instanced;
  ortholockExcluder_->SetInitialSeeds(
      interaction_->CollectInstancedRefDefPairs(withoutInstances, instanced));
}

// ---- The plate of an under ----

bool ConfigureManagerBase::QueryPlateOfFace(int version, Tag, Tag rigidFeature) {
  constexpr int kEveryPlate = 0;
  const ZELMOBody body = interaction_->EntityGetParentBody(rigidFeature);
  std::vector<Tag> plates;
  // The null test has to come first, since the plate query is made on the body itself. A body
  // without plates ends the question before the toolkit is asked.
  if (body.IsNull() || body.FindPlatesById(version, kEveryPlate, &plates) == 0) return false;
  Tag layerUnder = kNullTag;
  // Only whether a layer face is found matters; the face itself is not passed on.
  return ToolkitFeatFindLayerFaceUnder(version, rigidFeature,
                                       interaction_->GetFeatureMultipleBodyParameters(rigidFeature),
                                       layerUnder);
}

}  // namespace ZELMOUNIT017
