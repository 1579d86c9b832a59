/*
 * Models blend faces as connections of a configure: chains of blends with a radius, and dependent
 * blends that follow the faces they rest on. When a face changes, a connection appends target
 * faces and blend operations to two parallel lists; chains answer the pass without dependents,
 * single dependent faces the pass without chains. The array at the end owns both sorts of chains
 * and finds them through maps from faces to positions in its two vectors. Maps and vectors must
 * change together, because a position has meaning only while the vectors keep their order.
 */
#include "configure/framework/reblend_chain.h"

#include <algorithm>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/framework/configure_connection.h"
#include "foundation/assertion.h"
#include "foundation/tolerance.h"
#include "kernel/entity_class.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/graph/geometry.h"
#include "update/face_change_operation.h"
#include "update/face_changer.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

namespace {

// A blend operation for the face: with the current and new radius for a chain, with no radius
// for a dependent blend.
GYXFaceChangeOperationData* MakeBlendOperation(FaceChanger& changer, double radius,
                                               double newRadius, bool fromProfile, bool dependent) {
  GYXFaceChangeOperationData* operation = GYXFaceChangeOperationData::Create(changer);
  GYXFaceChangeOperationData::GenerateBlendDataOperation(*operation, nullptr, radius, newRadius,
                                                         fromProfile, dependent);
  return operation;
}

// Only the yes or no of the mapping is used; the mapped tag is dropped. Without an update manager
// the answer is no.
bool IsSweptFromKnownProfileEdge(const UpdateManager* update, Tag face) {
  Tag mapped = face;
  return update && update->MapToProfileEdgeIfEntityIsSweptFace(mapped);
}

}  // namespace

// ---- Dependent blends ----

ReblendFace::~ReblendFace() = default;

// Left empty because a dependent blend acts only in the other pass, the one without chains.
void ReblendFace::ConfigureConnectionGYXPropagationWithoutDependentOperations(
    FaceChanger&, Tag, GYXFaceChangeOperationData*, std::vector<Tag>&,
    std::vector<GYXFaceChangeOperationData*>&, ConfigureConnectionArray&, FaceGroups&,
    FaceGroups&) const {}

void ReblendFace::ConfigureConnectionGYXPropagationWithoutChainOperations(
    FaceChanger& changer, Tag face, GYXFaceChangeOperationData* operation,
    std::vector<Tag>& newFaces, std::vector<GYXFaceChangeOperationData*>& newOperations,
    ConfigureConnectionArray& connections, FaceGroups&, FaceGroups& dependentFaces) const {
  // Both conditions are needed to drop out: a rigid connection that is not impure still
  // propagates.
  if (IsRigid() && GetPurity() == ConfigureConnectionPurityStatusImpure) return;
  const UpdateManager* update = changer.GetUpdateManager();
  Tag owner = kNullTag;
  if (!update || !update->GetOwningProfileOrSelf(face_, owner) || owner == kNullTag) return;
  if (!connections.IsPropagationTarget(owner)) return;

  // Unders that move as one rigid body carry the blend resting on them along unchanged.
  if (HasRigidUnders() && operation && operation->GetEntityChange().transformed) {
    // The duplicate carries the same change on to the owner, so no blend operation is made. If no
    // duplicate results, nothing is appended, which keeps the two lists equally long. This route
    // also leaves `dependentFaces` untouched.
    if (GYXFaceChangeOperationData* copy =
            GYXFaceChangeOperationData::DuplicateOperation(changer, operation)) {
      newFaces.push_back(owner);
      newOperations.push_back(copy);
    }
    return;
  }
  newFaces.push_back(owner);
  // Zero radii with the dependent flag set ask for a blend without stating a size for it.
  newOperations.push_back(MakeBlendOperation(changer, 0.0, 0.0, false, true));
  AddTagToTagSetMap(dependentFaces, face, owner);
}

bool ReblendFace::ConfigureConnectionGetNextSteps(Tag entity, std::vector<Tag>& nextEntities,
                                                  ConfigureManager2* manager) const {
  // The connection leads towards the blend face and not away from it: coming from the blend itself
  // there is no next step.
  if (entity == face_ || !manager) return false;
  if (!Geometry::FindConstrainableGeomClassFromEntity(face_)) return false;
  Interaction* interaction = manager->GetInteraction();
  const SLBUtils& kernel = interaction->GetSLBUtils();
  bool reached = false;
  switch (kernel.GetEntityClass(entity)) {
    case EntityClass::kFace: {
      std::vector<Tag> edges;
      reached = kernel.FaceFindEdgesCommon(entity, face_, edges) > 0;
      // A face that shares no edge with the blend can still be one of its unders, so the list of
      // unders is asked as a second chance.
      if (!reached) {
        std::vector<Tag> unders;
        interaction->EntityGetBlendUnders(face_, unders);
        reached = std::ranges::find(unders, entity) != unders.end();
      }
      break;
    }
    case EntityClass::kEdge:
      reached = kernel.EdgesGetCommonVertex(entity, face_) != kNullTag;
      if (reached) break;
      // An edge without a common vertex gets the notch-blend test that entities of other classes
      // get directly.
      [[fallthrough]];
    default:
      reached = interaction->AreFacesNotchBlendAndConstructionUnder(entity, face_);
      break;
  }
  if (reached) nextEntities.push_back(face_);
  return reached;
}

bool ReblendFace::ConfigureConnectionIsConfigured(Solver*) const { return false; }

bool ReblendFace::IsRelaxed(Interaction*) const { return false; }

// ---- Chains ----

ReblendChain::~ReblendChain() { Clear(); }

// Delegating first means the object counts as constructed before any face is added. Should a later
// step throw, the destructor runs and Clear frees the records added so far.
ReblendChain::ReblendChain(const std::vector<Tag>& blends, double radius) : ReblendChain() {
  SetFaceArray(blends);
  radius_ = radius;
}

ReblendChain::ReblendChain(Tag face, const std::vector<Tag>& additional, double radius)
    : ReblendChain() {
  AddFace(face);
  radius_ = radius;
  additional_ = additional;
}

ReblendChain::ReblendChain(const ReblendChain& other) : ReblendConnection(other) { *this = other; }

ReblendChain& ReblendChain::operator=(const ReblendChain& other) {
  // Without this test a self-assignment would clear the very records it is about to copy.
  if (this == &other) return *this;
  Clear();
  // Each chain deletes its own records in Clear, so the copy needs new ones; sharing the pointers
  // would delete them twice.
  for (const ReblendFace* face : other.faces_) faces_.push_back(new ReblendFace(*face));
  radius_ = other.radius_;
  additional_ = other.additional_;
  return *this;
}

void ReblendChain::SetFaceArray(const std::vector<Tag>& faces) {
  for (const Tag face : faces) AddFace(face);
}

void ReblendChain::Clear() {
  for (ReblendFace* face : faces_) delete face;
  faces_.clear();
  radius_ = 0.0;
  additional_.clear();
}

// Appends to the list and does not empty it, which the array uses to gather the faces of many
// chains in one list. Null asks for the count alone.
std::uint64_t ReblendChain::GetBlendFaces(std::vector<Tag>* faces) const {
  if (faces) {
    for (const ReblendFace* face : faces_) faces->push_back(face->GetFace());
  }
  return faces_.size();
}

// Where the assertion does not stop the program, an index past the end yields the null tag.
Tag ReblendChain::GetFace(std::size_t index) const {
  ZELMO_ASSERT(index < faces_.size());
  return index < faces_.size() ? faces_[index]->GetFace() : kNullTag;
}

std::uint64_t ReblendChain::GetAdditionalReblendFaces(std::vector<Tag>* faces) const {
  // Replaces the content of the list, unlike GetBlendFaces, which appends.
  if (faces) *faces = additional_;
  return additional_.size();
}

void ReblendChain::ConfigureConnectionGYXPropagationWithoutDependentOperations(
    FaceChanger& changer, Tag face, GYXFaceChangeOperationData*, std::vector<Tag>& newFaces,
    std::vector<GYXFaceChangeOperationData*>& newOperations, ConfigureConnectionArray& connections,
    FaceGroups&, FaceGroups&) const {
  if (IsRigid()) return;
  const UpdateManager* update = changer.GetUpdateManager();
  Tag profile = kNullTag;
  if (!update || !update->GetOwningProfileOrSelf(face, profile) || profile == kNullTag) return;
  const Tag swept = update->GetProfileEdgeForSweptFace(face);
  // The check needs a chain to work on; what it leaves in this one is not used.
  ReblendChain scratch;
  if (!connections.CanReblendAfterChange(swept, scratch)) return;

  double radius = radius_;
  double newRadius = 0.0;
  // A change recorded for the owning profile takes precedence; the edge behind the swept face is
  // asked only when there is none.
  const GeometryChangeForUpdate* change = connections.GetEntityChange(profile);
  if (!change) change = connections.GetEntityChange(swept);
  if (change) {
    Interaction* interaction = changer.GetInteraction();
    double candidate = 0.0;
    if (interaction->GetSLBUtils().GetGeometryData(profile) == EntityClass::kTorus) {
      if (!IsLinearZero(change->GetRadiusMinor())) candidate = radius + change->GetRadiusMinor();
    } else if (!IsLinearZero(change->GetRadius())) {
      double current = 0.0;
      // The radius measured on the first face replaces the stored one when it can be read. With 3
      // stored, 4 measured and a change of 1.5, the candidate is 5.5 and the operations go from 4
      // to 5.5.
      if (!faces_.empty() &&
          interaction->EntityGetBlendRadius(faces_.front()->GetFace(), current)) {
        radius = current;
      }
      candidate = radius + change->GetRadius();
    }
    // A new radius of 0 stands for no change of radius. If the recorded change leaves the radius
    // alone, the candidate is still 0, so the new radius ends as 0 whatever the current one is.
    if (!IsLinearEqual(candidate, radius)) newRadius = candidate;
  }

  // Radius and new radius are settled before this point, so the faces of the chain and the
  // additional faces get the same values. Targets the array refuses are left out of both lists.
  const auto append = [&](Tag target) {
    if (!connections.IsPropagationTarget(target)) return;
    newFaces.push_back(target);
    newOperations.push_back(MakeBlendOperation(changer, radius, newRadius,
                                               IsSweptFromKnownProfileEdge(update, target), false));
  };
  for (const ReblendFace* record : faces_) append(record->GetFace());
  // The additional faces are affected only by a real change of radius; the chain's own faces get
  // their operation either way.
  if (IsLinearZero(newRadius)) return;
  for (const Tag additional : additional_) append(additional);
}

void ReblendChain::ConfigureConnectionGYXPropagationWithoutChainOperations(
    FaceChanger&, Tag, GYXFaceChangeOperationData*, std::vector<Tag>&,
    std::vector<GYXFaceChangeOperationData*>&, ConfigureConnectionArray&, FaceGroups&,
    FaceGroups&) const {}

bool ReblendChain::ConfigureConnectionGetNextSteps(Tag, std::vector<Tag>& nextEntities,
                                                   ConfigureManager2*) const {
  // The entity the walk came from is not filtered out, so the caller has to recognise faces it has
  // already visited.
  GetBlendFaces(&nextEntities);
  return true;
}

bool ReblendChain::ConfigureConnectionIsConfigured(Solver*) const { return false; }

bool ReblendChain::IsRelaxed(Interaction*) const { return false; }

// ---- The array ----

ReblendChainArray& ReblendChainArray::operator=(const ReblendChainArray& other) {
  if (this == &other) return *this;
  Clear();
  for (const ReblendChain* chain : other.chains_) chains_.push_back(new ReblendChain(*chain));
  for (const ReblendChain* chain : other.dependentChains_) {
    dependentChains_.push_back(new ReblendChain(*chain));
  }
  // The maps hold positions, not pointers. They can be copied as they are because the chains were
  // copied in the same order just before.
  blendIndex_ = other.blendIndex_;
  dependentsByUnder_ = other.dependentsByUnder_;
  dependentsByBlend_ = other.dependentsByBlend_;
  undersByDependentChain_ = other.undersByDependentChain_;
  return *this;
}

// Deletes the chains and drops the maps with them, as a position left behind would point past the
// end of an empty vector.
void ReblendChainArray::Clear() {
  for (ReblendChain* chain : chains_) delete chain;
  for (ReblendChain* chain : dependentChains_) delete chain;
  chains_.clear();
  dependentChains_.clear();
  blendIndex_.clear();
  dependentsByUnder_.clear();
  dependentsByBlend_.clear();
  undersByDependentChain_.clear();
}

// With a known chain {10, 11}, adding {11, 12} extends that chain by 12 and reports only 12 in
// `added`. If the new chain touches several known ones, the first known face in its order decides,
// and faces indexed elsewhere stay where they are.
bool ReblendChainArray::AddChain(const ReblendChain& chain, std::vector<Tag>& added,
                                 ConfigureConnectionArray* connections) {
  std::vector<Tag> faces;
  chain.GetBlendFaces(&faces);
  const auto known =
      std::ranges::find_if(faces, [this](Tag face) { return blendIndex_.contains(face); });
  if (known != faces.end()) {
    // The chain overlaps one already known, which takes its new faces; radius and additional
    // faces stay those of the known chain.
    const int position = blendIndex_.at(*known);
    ReblendChain* target = chains_[position];
    for (const Tag face : faces) {
      if (blendIndex_.contains(face)) continue;
      blendIndex_[face] = position;
      target->AddFace(face);
      added.push_back(face);
      if (connections) connections->AddDependentObject(face, target);
    }
    return true;
  }
  const int position = static_cast<int>(chains_.size());
  chains_.push_back(new ReblendChain(chain));
  // The stored copy is registered, not the caller's chain. This array remains its owner and
  // deletes it in Clear.
  if (connections) connections->RegisterConnection(chains_.back());
  for (const Tag face : faces) {
    blendIndex_[face] = position;
    added.push_back(face);
  }
  return true;
}

// No overlap is looked for, unlike in AddChain: each call stores a new chain, so one blend may
// belong to several dependent chains. The two maps by face and the one by chain are filled
// together.
bool ReblendChainArray::AddDependentChain(Tag under, const ReblendChain& chain) {
  const int position = static_cast<int>(dependentChains_.size());
  dependentChains_.push_back(new ReblendChain(chain));
  dependentsByUnder_[under].push_back(position);
  undersByDependentChain_[position].push_back(under);
  for (const ReblendFace* record : chain.GetFaceRecords()) {
    dependentsByBlend_[record->GetFace()].push_back(position);
  }
  return true;
}

// Chains match only with the same faces in the same order and exactly the same radius; no
// tolerance is applied.
bool ReblendChainArray::ContainsChain(ReblendChain& chain) {
  std::vector<Tag> faces;
  chain.GetBlendFaces(&faces);
  return std::ranges::any_of(chains_, [&](const ReblendChain* known) {
    std::vector<Tag> knownFaces;
    known->GetBlendFaces(&knownFaces);
    return knownFaces == faces && known->GetRadius() == chain.GetRadius();
  });
}

bool ReblendChainArray::ContainsTagAsBlend(Tag face, ReblendChain* chain) const {
  const auto found = blendIndex_.find(face);
  if (found == blendIndex_.end()) return false;
  // The caller receives a deep copy, so changing it does not touch the stored chain.
  if (chain) *chain = *chains_[found->second];
  return true;
}

bool ReblendChainArray::ContainsTagAsBlendUnder(Tag face,
                                                std::vector<ReblendChain*>& chains) const {
  const auto found = dependentsByUnder_.find(face);
  if (found == dependentsByUnder_.end()) return false;
  // These are the stored chains themselves, still owned by the array and valid until it is cleared
  // or assigned to.
  for (const int position : found->second) chains.push_back(dependentChains_[position]);
  return true;
}

bool ReblendChainArray::ContainsTagAsDependentBlend(Tag face, std::vector<Tag>& unders,
                                                    std::vector<ReblendChain*>* chains) const {
  const auto found = dependentsByBlend_.find(face);
  if (found == dependentsByBlend_.end()) return false;
  // The list is emptied only on a hit; for an unknown face it keeps what the caller had in it. An
  // under shared by several of the chains appears once for each.
  unders.clear();
  for (const int position : found->second) {
    if (chains) chains->push_back(dependentChains_[position]);
    if (const auto recorded = undersByDependentChain_.find(position);
        recorded != undersByDependentChain_.end()) {
      unders.insert(unders.end(), recorded->second.begin(), recorded->second.end());
    }
  }
  return true;
}

int ReblendChainArray::FindAndAddReblendChainData(Version, const std::vector<Tag>& faces) {
  int added = 0;
  for (const Tag face : faces) {
    if (blendIndex_.contains(face)) continue;
    std::vector<Tag> indexed;
    // Each unknown face gets a chain of its own with radius 0. It is indexed at once, so a repeat
    // in the input is skipped: {4, 4, 9} with nothing known adds two chains.
    AddChain(ReblendChain({face}, 0.0), indexed, nullptr);
    ++added;
  }
  return added;
}

int ReblendChainArray::GetAllBlendFaces(std::vector<Tag>* faces) const {
  std::vector<Tag> all;
  for (const ReblendChain* chain : chains_) chain->GetBlendFaces(&all);
  if (faces) *faces = all;
  return static_cast<int>(all.size());
}

int ReblendChainArray::GetAllDependentBlendFaces(std::vector<Tag>* faces) const {
  // A face that belongs to several dependent chains is listed and counted once for each of them.
  std::vector<Tag> all;
  for (const ReblendChain* chain : dependentChains_) chain->GetBlendFaces(&all);
  if (faces) *faces = all;
  return static_cast<int>(all.size());
}

void ReblendChainArray::GetDependentChainUnders(const ReblendChain* chain,
                                                std::vector<Tag>& unders) const {
  // The chain is found by its address, so a copy of a stored chain is not recognised and leaves
  // `unders` as it was.
  const auto found = std::ranges::find(dependentChains_, chain);
  if (found == dependentChains_.end()) return;
  const int position = static_cast<int>(found - dependentChains_.begin());
  const auto recorded = undersByDependentChain_.find(position);
  unders = recorded == undersByDependentChain_.end() ? std::vector<Tag>{} : recorded->second;
}

int ReblendChainArray::GetTotalFaceCount() const {
  return static_cast<int>(blendIndex_.size() + dependentChains_.size());
}

void ReblendChainArray::AddDependentChainsOfBlends(Interaction* interaction,
                                                   const std::set<Tag>& blends, bool skipComplex) {
  for (const Tag blend : blends) {
    std::vector<Tag> dependents;
    interaction->EntityGetDependentBlends(blend, dependents);
    // Dependents that are themselves among the given blends are dropped, so they do not become
    // their own dependent chain as well. A blend left without dependents adds nothing.
    std::erase_if(dependents, [&](Tag dependent) {
      return blends.contains(dependent) ||
             (skipComplex && interaction->TopolHasComplexFeature(dependent));
    });
    if (!dependents.empty()) AddDependentChain(blend, ReblendChain(dependents, 0.0));
  }
}

bool ReblendChainArray::MergeDependentChains(const std::vector<Tag>& unders,
                                             ConfigureConnectionArray* connections) {
  if (unders.size() < 2) return false;
  std::set<int> positions;
  for (const Tag under : unders) {
    if (const auto found = dependentsByUnder_.find(under); found != dependentsByUnder_.end()) {
      positions.insert(found->second.begin(), found->second.end());
    }
  }
  if (positions.empty()) return false;
  // Each under now lists the union. If under 1 had chain 0 and under 2 had chain 1, both end with
  // {0, 1}, and an under that had no entry gets one.
  for (const Tag under : unders)
    dependentsByUnder_[under].assign(positions.begin(), positions.end());

  if (connections) {
    for (const Tag under : unders) {
      ConfigureConnectionArray::Connections filed;
      connections->GetDependentObjects(under, &filed);
      for (const int position : positions) {
        for (ReblendFace* record : dependentChains_[position]->GetFaceRecords()) {
          // Compared with what was filed before this under was handled, so a record already filed
          // for it is not added a second time.
          if (std::ranges::find(filed, record) == filed.end()) {
            connections->AddDependentObject(under, record);
          }
        }
      }
    }
  }
  // Keeps the reverse map in step: in the example above, chains 0 and 1 both end with the unders 1
  // and 2.
  for (const int position : positions) {
    const auto recorded = undersByDependentChain_.find(position);
    if (recorded == undersByDependentChain_.end()) continue;
    for (const Tag under : unders) {
      if (std::ranges::find(recorded->second, under) == recorded->second.end()) {
        recorded->second.push_back(under);
      }
    }
  }
  return true;
}

void ReblendChainArray::UpdateBlendRadius(Interaction* interaction) {
  // The first face stands for the whole chain. An empty chain, or a face whose radius cannot be
  // read, sets 0, and the reset discards anything a failed reading may have written.
  const auto update = [interaction](ReblendChain* chain) {
    double radius = 0.0;
    if (chain->GetBlendFaces() > 0 &&
        !interaction->EntityGetBlendRadius(chain->GetFace(0), radius)) {
      radius = 0.0;
    }
    chain->SetRadius(radius);
  };
  std::ranges::for_each(chains_, update);
  std::ranges::for_each(dependentChains_, update);
}

}  // namespace ZELMOUNIT017
