// Geometry change records: merging two changes of one entity, their kernel transforms, and the
// groups of bodies that one face changer can take.

#include "update/geometry_change.h"

#include <array>

#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "update/profile_sweep_manager.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

// ---- GeometryChangeForUpdate ----

GeometryChangeForUpdate& GeometryChangeForUpdate::operator=(const GeometryChangeForUpdate& other) {
  if (this == &other) return *this;
  OffsetCurveChangeData offset = offset_;
  const OffsetCurveChangeData& incoming = other.offset_;
  if (incoming.flags_ & kChangeOffsetCurve) {
    offset.side_ = incoming.side_;
    offset.distance_ = incoming.distance_;
  }
  if (incoming.flags_ & kChangeOffsetParent) offset.isParent_ = true;
  offset.flags_ |= incoming.flags_;
  offset.parameters_ = incoming.parameters_;

  change_ = other.change_;
  radius_ = other.radius_;
  radiusMinor_ = other.radiusMinor_;
  solverGeometry_ = other.solverGeometry_;
  transform_ = other.transform_;
  kernelTransform_ = other.kernelTransform_;
  isIdentity_ = other.isIdentity_;
  replacementType_ = other.replacementType_;
  newPosition_ = other.newPosition_;
  newDirection_ = other.newDirection_;
  replacementSurface_ = other.replacementSurface_;
  replacementSense_ = other.replacementSense_;
  alternativeReplace_ = other.alternativeReplace_;
  bcurve_ = other.bcurve_;
  conic_ = other.conic_;
  offset_ = offset;
  combinedTransform_ = other.combinedTransform_;
  return *this;
}

void GeometryChangeForUpdate::GetTransform(SLB_TRANSF_sf_s& transform) const {
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      transform.matrix[row][column] = transform_[row * 4 + column];
    }
  }
}

void GeometryChangeForUpdate::SetTransform(const TransformMatrix& transform) {
  transform_ = transform;
  kernelTransform_ = kNullTag;
  combinedTransform_ = kNullTag;
}

void GeometryChangeForUpdate::SetTransform(const SLB_TRANSF_sf_s& transform) {
  TransformMatrix matrix;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      matrix[row * 4 + column] = transform.matrix[row][column];
    }
  }
  SetTransform(matrix);
}

void GeometryChangeForUpdate::SetTransform(const Xform& transform) {
  TransformMatrix matrix;
  transform.GetTransform(matrix);
  SetTransform(matrix);
}

Tag GeometryChangeForUpdate::GetSLBTransformTag(UpdateManager* update) {
  if (kernelTransform_ != kNullTag || !update) return kernelTransform_;
  kernelTransform_ = update->GetTransformEntity(transform_);
  isIdentity_ = false;
  if (change_ != kChangeTransform || kernelTransform_ == kNullTag) return kernelTransform_;
  // The kernel's own reading of the matrix decides; the comparison is exact on purpose, so that
  // the least movement is applied.
  TransformMatrix made;
  if (update->GetInteraction()->GetSLBUtils().TransfGetMatrix(kernelTransform_, made)) {
    isIdentity_ = made == kIdentityMatrix;
  }
  return kernelTransform_;
}

bool GeometryChangeForUpdate::IsSLBTransformIdentity(UpdateManager* update) {
  if (kernelTransform_ == kNullTag && update) GetSLBTransformTag(update);
  return isIdentity_;
}

bool GeometryChangeForUpdate::IsTransformOnly() const {
  return radius_ == 0.0 && radiusMinor_ == 0.0 && change_ == kChangeTransform;
}

bool GeometryChangeForUpdate::CanUseCombinedTransform(EntityClass entityClass) const {
  if (replacementType_ != ReplacementTypeNone) return false;
  if (change_ == kChangeBcurve || change_ == kChangeConic) return false;
  if (change_ & (kChangeOffsetCurve | kChangeOffsetParent)) return false;
  switch (entityClass) {
    case EntityClass::kTorus:
    case EntityClass::kEllipse:
      return !(change_ & (kChangeRadius | kChangeMinorRadius));
    case EntityClass::kCone:
      return !(change_ & kChangeHalfAngle);
    default:
      return true;
  }
}

Tag GeometryChangeForUpdate::CreateConicCurve(const ZELMOBody& body, Tag partition) const {
  return conic_.CreateCurve(partition, body);
}

void GeometryChangeForUpdate::SetOffsetParentChange() {
  change_ |= kChangeOffsetParent;
  offset_.flags_ |= kChangeOffsetParent;
  offset_.isParent_ = true;
}

void GeometryChangeForUpdate::SetSolvedOffsetCurveData(OffsetCurveSide side, double distance) {
  offset_.flags_ |= kChangeOffsetCurve;
  offset_.side_ = side;
  offset_.distance_ = distance;
}

void GeometryChangeForUpdate::TransformSolvedCurveData(const Xform& transform) {
  if (change_ == kChangeBcurve) bcurve_.curve_.Transform(transform);
  if (change_ == kChangeConic) conic_.Transform(transform);
}

// ---- EntityChangesForUpdate ----

void EntityChangesForUpdate::AddOrUpdateEntityChange(const ZELMOBody& body, Tag entity,
                                                     const GeometryChangeForUpdate& change) {
  BodyChanges& changes = changes_[body];
  bodies_.insert(body);
  auto [stored, isNew] = changes.try_emplace(entity, change);
  if (isNew) return;
  GeometryChangeForUpdate& existing = stored->second;
  // A bare parent mark adds nothing to a bare transform.
  if (existing.GetChange() == kChangeTransform && change.GetChange() == kChangeOffsetParent) {
    return;
  }
  existing = change;
  if (const int flags = existing.GetOffsetCurveChangedData().GetFlags()) existing.SetChange(flags);
}

size_t EntityChangesForUpdate::BodyNumChanges(const ZELMOBody& body) const {
  const auto found = changes_.find(body);
  return found == changes_.end() ? 0 : found->second.size();
}

bool EntityChangesForUpdate::EntityHasAChange(const ZELMOBody& body, Tag entity,
                                              GeometryChangeForUpdate* change) const {
  const BodyChanges* changes = GetBodyChanges(body);
  if (!changes) return false;
  const auto found = changes->find(entity);
  if (found == changes->end()) return false;
  if (change) *change = found->second;
  return true;
}

bool EntityChangesForUpdate::EntityHasFlaggedChange(const ZELMOBody& body, Tag entity) const {
  GeometryChangeForUpdate change;
  return EntityHasAChange(body, entity, &change) && (change.GetChange() & kChangeFlagged);
}

EntityChangesForUpdate::BodyChanges* EntityChangesForUpdate::GetBodyChanges(const ZELMOBody& body) {
  const auto found = changes_.find(body);
  return found == changes_.end() ? nullptr : &found->second;
}

const EntityChangesForUpdate::BodyChanges* EntityChangesForUpdate::GetBodyChanges(
    const ZELMOBody& body) const {
  const auto found = changes_.find(body);
  return found == changes_.end() ? nullptr : &found->second;
}

bool EntityChangesForUpdate::RemoveEntityChange(const ZELMOBody& body, Tag entity) {
  const auto found = changes_.find(body);
  if (found == changes_.end() || found->second.erase(entity) == 0) return false;
  if (found->second.empty()) {
    changes_.erase(found);
    bodies_.erase(body);
  }
  return true;
}

void EntityChangesForUpdate::ReplaceAllChangesForBody(const EntityChangesForUpdate& other,
                                                      const ZELMOBody& body) {
  const BodyChanges* changes = other.GetBodyChanges(body);
  if (!changes) return;
  changes_[body] = *changes;
  bodies_.insert(body);
}

bool EntityChangesForUpdate::ReplaceProfileEntitiesWithSweptEntities(UpdateManager& update) {
  const ProfileMappingData* mapping = update.GetProfileMappingData();
  if (!mapping || mapping->IsEmpty() || bodies_.empty()) return false;
  bool mapped = false;
  for (auto& [body, changes] : changes_) {
    BodyChanges old;
    old.swap(changes);
    for (const auto& [entity, change] : old) {
      Tag target = entity;
      if (update.MapToSweptFaceIfEntityIsProfileEdge(target) ||
          update.MapToSweptEdgeIfEntityIsProfileVertex(target)) {
        mapped = true;
      }
      // Of two that map to one entity, the one with the higher tag is assigned last.
      changes[target] = change;
    }
  }
  return mapped;
}

void EntityChangesForUpdate::SplitBodyEntityChangesInCompatibleGroups(
    const OperationsManager* operations, UpdateManager& update,
    std::vector<std::set<ZELMOBody>>& bodyGroups, std::vector<BodyChanges>& changeGroups) const {
  std::set<ZELMOBody> bodies = bodies_;
  if (operations) {
    SolverOperation::BodySet operationBodies;
    operations->GetBodies(operationBodies);
    bodies.insert(operationBodies.begin(), operationBodies.end());
  }
  Interaction& interaction = *update.GetInteraction();
  const SLBUtils& utils = interaction.GetSLBUtils();
  // By partition, and within one partition: profiles, sketches, bodies of a geometry category and
  // all others. One face changer cannot take two of these at once.
  enum Kind { kProfile, kSketch, kCategorised, kOther, kKindCount };
  std::map<Tag, std::array<std::set<ZELMOBody>, kKindCount>> byPartition;
  for (const ZELMOBody& body : bodies) {
    Kind kind = kOther;
    if (interaction.GetProfile(body)) {
      kind = kProfile;
    } else if (interaction.GetSketch(body)) {
      kind = kSketch;
    } else if (utils.BodyHasGeomCategory(body.GetTag())) {
      kind = kCategorised;
    }
    byPartition[body.GetPartition()][kind].insert(body);
  }
  for (const auto& [partition, kinds] : byPartition) {
    for (const std::set<ZELMOBody>& group : kinds) {
      if (!group.empty()) bodyGroups.push_back(group);
    }
  }
  for (const std::set<ZELMOBody>& group : bodyGroups) {
    BodyChanges& groupChanges = changeGroups.emplace_back();
    for (const ZELMOBody& body : group) {
      if (const BodyChanges* changes = GetBodyChanges(body)) {
        groupChanges.insert(changes->begin(), changes->end());
      }
    }
  }
}

void EntityChangesForUpdate::SplitWirebodyEntityChangesAndFaceChanges(
    UpdateManager& update, EntityChangesForUpdate& wirebodyChanges,
    EntityChangesForUpdate& faceChanges) const {
  Interaction& interaction = *update.GetInteraction();
  for (const auto& [body, changes] : changes_) {
    EntityChangesForUpdate& target = interaction.GetSketch(body) ? wirebodyChanges : faceChanges;
    target.changes_[body] = changes;
    target.bodies_.insert(body);
  }
}

}  // namespace ZELMOUNIT017
