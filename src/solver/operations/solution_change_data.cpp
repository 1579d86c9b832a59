/*
 * Keeps a record of changes per entity and per object, and answers the resulting sizes as an
 * initial value plus a recorded difference. Changes arrive through AddEntityChange, which stores
 * or composes the record and, at the first change of a size, reads that size from the kernel or
 * takes the reblend's base radius. A size change must therefore be recorded while the geometry
 * still has its old size, or the difference would be counted twice. The getters look the record
 * up, test its flag and add the two parts. ReplaceEntityTags moves records and initial values
 * together when tags change.
 */
#include "solver/operations/solution_change_data.h"

#include <array>

#include "foundation/object.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {
namespace {

using Change = SolutionChangeData::EntityChangeData;

// What a change of size counts from. Each is 0 for a geometry that has no such size.
enum class Size { kRadius, kMinorRadius, kHalfAngle };

bool IsRound(EntityClass entityClass) {
  return entityClass == EntityClass::kCylinder || entityClass == EntityClass::kCone ||
         entityClass == EntityClass::kSphere || entityClass == EntityClass::kTorus;
}

double ReadGeometrySize(Tag entity, Size size) {
  const SLBUtils kernel;
  double radius = 0.0, minorRadius = 0.0, halfAngle = 0.0;
  const EntityClass entityClass = kernel.GetGeometryData(
      entity, {.radius = &radius, .halfAngle = &halfAngle, .minorRadius = &minorRadius});
  // The class decides whether a size means anything: a torus of radii 10 and 2 answers 10 and 2
  // for the two radii and 0 for the half angle, while a plane answers 0 throughout.
  switch (size) {
    case Size::kRadius:
      return IsRound(entityClass) ? radius : 0.0;
    case Size::kMinorRadius:
      return entityClass == EntityClass::kTorus ? minorRadius : 0.0;
    case Size::kHalfAngle:
      return entityClass == EntityClass::kCone ? halfAngle : 0.0;
  }
  return 0.0;
}

}  // namespace

// ---- One record ----

void Change::SetTransform(const TransformMatrix& value) {
  transformed = true;
  transform = value;
}

void Change::SetMajorRadiusChange(double change) {
  majorRadiusChanged = true;
  majorRadiusChange = change;
}

void Change::SetMinorRadiusChange(double change) {
  minorRadiusChanged = true;
  minorRadiusChange = change;
}

void Change::SetHalfAngleChange(double change) {
  halfAngleChanged = true;
  halfAngleChange = change;
}

void Change::SetReblend(double baseRadius, double radiusChange) {
  reblended = true;
  reblendBaseRadius = baseRadius;
  reblendRadiusChange = radiusChange;
}

// Tests the flags and not the values, so a radius change of 0 that was recorded still counts as a
// change.
bool Change::HasAnyChange() const {
  return transformed || majorRadiusChanged || minorRadiusChanged || reblended || chamferEdited ||
         halfAngleChanged || offsetChanged;
}

void Change::Accumulate(const EntityChangeData& other) {
  if (other.transformed) {
    // The product is taken only when both records hold a transform, with the earlier one as the
    // left factor. Matrix products do not commute, so swapping the factors would give another
    // motion.
    if (transformed) {
      (Xform(transform) * Xform(other.transform)).GetTransform(transform);
    } else {
      SetTransform(other.transform);
    }
  }
  // A difference adds up only when this record already had one; otherwise whatever the field holds
  // is overwritten. The callers set the flag after the call, because setting it first would make a
  // first change look like a second. Changes of 2 and then 3 give 5.
  const auto add = [](bool had, double& mine, double theirs) {
    mine = had ? mine + theirs : theirs;
  };
  if (other.majorRadiusChanged) {
    add(majorRadiusChanged, majorRadiusChange, other.majorRadiusChange);
    majorRadiusChanged = true;
  }
  if (other.minorRadiusChanged) {
    add(minorRadiusChanged, minorRadiusChange, other.minorRadiusChange);
    minorRadiusChanged = true;
  }
  if (other.halfAngleChanged) {
    add(halfAngleChanged, halfAngleChange, other.halfAngleChange);
    halfAngleChanged = true;
  }
  if (other.reblended) {
    // The base must be settled before the flag is set below. A reblend from base 5 by 1, followed
    // by one from base 6 by 2, keeps base 5 and sums to a change of 3, which leads to radius 8.
    // Taking the later base would give 9.
    if (!reblended) reblendBaseRadius = other.reblendBaseRadius;
    add(reblended, reblendRadiusChange, other.reblendRadiusChange);
    reblended = true;
  }
  chamferEdited = chamferEdited || other.chamferEdited;
  offsetChanged = offsetChanged || other.offsetChanged;
}

// ---- Recording ----

void SolutionChangeData::AddEntityChange(Tag entity, const EntityChangeData& change) {
  // Composing into a record that operator[] has just created gives the change itself, so a first
  // change comes out the same in both modes. With accumulation off the whole record is replaced: a
  // radius change that follows a transform of the same entity drops the transform.
  if (accumulate_) {
    entities_[entity].Accumulate(change);
  } else {
    entities_[entity] = change;
  }
  // The first change of an entity fixes its initial values, read before anything else moves them.
  if (change.majorRadiusChanged && !initialMajorRadii_.contains(entity)) {
    initialMajorRadii_[entity] = ReadGeometrySize(entity, Size::kRadius);
  }
  if (change.minorRadiusChanged && !initialMinorRadii_.contains(entity)) {
    initialMinorRadii_[entity] = ReadGeometrySize(entity, Size::kMinorRadius);
  }
  if (change.halfAngleChanged && !initialHalfAngles_.contains(entity)) {
    initialHalfAngles_[entity] = ReadGeometrySize(entity, Size::kHalfAngle);
  }
  // A reblend without a radius change stores no initial radius, which leaves the place free for a
  // later one that has it. try_emplace keeps the first radius stored.
  if (change.reblended && !IsLinearZero(change.reblendRadiusChange)) {
    initialReblendRadii_.try_emplace(entity, change.reblendBaseRadius);
  }
}

void SolutionChangeData::AddEntityTransform(Tag entity, const TransformMatrix& transform) {
  EntityChangeData change;
  change.SetTransform(transform);
  AddEntityChange(entity, change);
}

void SolutionChangeData::AddEntityMajorRadiusChange(Tag entity, double delta) {
  EntityChangeData change;
  change.SetMajorRadiusChange(delta);
  AddEntityChange(entity, change);
}

void SolutionChangeData::AddEntityMinorRadiusChange(Tag entity, double delta) {
  EntityChangeData change;
  change.SetMinorRadiusChange(delta);
  AddEntityChange(entity, change);
}

void SolutionChangeData::AddEntityHalfAngleChange(Tag entity, double delta) {
  EntityChangeData change;
  change.SetHalfAngleChange(delta);
  AddEntityChange(entity, change);
}

void SolutionChangeData::AddObjectTransform(Object* object, const TransformMatrix& transform) {
  EntityChangeData& record = objects_[object];
  // Both branches leave the other fields of the record alone; they differ in whether an earlier
  // transform is multiplied or overwritten.
  if (accumulate_) {
    EntityChangeData change;
    change.SetTransform(transform);
    record.Accumulate(change);
  } else {
    record.SetTransform(transform);
  }
}

// The values that a record's changes count from go with it: under its old tag they would be
// found by nothing, and its new tag would answer its sizes as though they began at 0.
void SolutionChangeData::ReplaceEntityTags(const std::map<Tag, Tag>& newTags) {
  const std::array<std::map<Tag, double>*, 4> initials = {
      &initialMajorRadii_, &initialMinorRadii_, &initialHalfAngles_, &initialReblendRadii_};
  // Records wait here until the old tags have been taken out. With 1 to 2 and 2 to 1, writing
  // straight into the map would overwrite the record of 2 before it had been moved.
  std::map<Tag, EntityChangeData> moved;
  std::array<std::map<Tag, double>, 4> movedInitials;
  for (const auto& [oldTag, newTag] : newTags) {
    const auto found = entities_.find(oldTag);
    // A tag without a record is passed over, and initial values kept under it stay where they are.
    if (found == entities_.end()) continue;
    moved[newTag] = found->second;
    entities_.erase(found);
    for (std::size_t kind = 0; kind < initials.size(); ++kind) {
      // Two old tags may lead to the same new one, and then the higher old tag wins, as the map is
      // walked in ascending order. Erasing first keeps the loser's initial value from being paired
      // with the winner's record.
      movedInitials[kind].erase(newTag);
      if (const auto value = initials[kind]->extract(oldTag)) {
        movedInitials[kind][newTag] = value.mapped();
      }
    }
  }
  for (const auto& [newTag, record] : moved) {
    // When the new tag still has a record, the moved one is dropped, and its initial values must
    // be dropped with it so that they do not mix with the other's changes.
    if (!entities_.try_emplace(newTag, record).second) continue;
    for (std::size_t kind = 0; kind < initials.size(); ++kind) {
      const auto value = movedInitials[kind].find(newTag);
      if (value != movedInitials[kind].end()) (*initials[kind])[newTag] = value->second;
    }
  }
}

void SolutionChangeData::RemoveObject(Object* object) { objects_.erase(object); }

// ---- Reading ----

const Change* SolutionChangeData::FindEntity(Tag entity) const {
  const auto found = entities_.find(entity);
  return found == entities_.end() ? nullptr : &found->second;
}

double SolutionChangeData::InitialValue(const std::map<Tag, double>& initials, Tag entity) {
  const auto found = initials.find(entity);
  return found == initials.end() ? 0.0 : found->second;
}

bool SolutionChangeData::IsEntityTransformed(Tag entity, TransformMatrix* transform) const {
  const EntityChangeData* record = FindEntity(entity);
  if (!record || !record->transformed) return false;
  if (transform) *transform = record->transform;
  return true;
}

bool SolutionChangeData::IsObjectTransformed(Object* object, TransformMatrix* transform) const {
  const auto found = objects_.find(object);
  if (found == objects_.end() || !found->second.transformed) return false;
  if (transform) *transform = found->second.transform;
  return true;
}

bool SolutionChangeData::IsEntityMajorRadiusChanged(Tag entity, double* radius) const {
  const EntityChangeData* record = FindEntity(entity);
  if (!record || !record->majorRadiusChanged) return false;
  // An initial radius of 5 and a recorded change of -2 answer 3. The initial value is never read
  // again, so if a change of 3 then replaces the record the answer is 8, not 6.
  if (radius) *radius = InitialValue(initialMajorRadii_, entity) + record->majorRadiusChange;
  return true;
}

bool SolutionChangeData::IsEntityMinorRadiusChanged(Tag entity, double* radius) const {
  const EntityChangeData* record = FindEntity(entity);
  if (!record || !record->minorRadiusChanged) return false;
  if (radius) *radius = InitialValue(initialMinorRadii_, entity) + record->minorRadiusChange;
  return true;
}

bool SolutionChangeData::IsEntityHalfAngleChanged(Tag entity, double* halfAngle) const {
  const EntityChangeData* record = FindEntity(entity);
  if (!record || !record->halfAngleChanged) return false;
  if (halfAngle) *halfAngle = InitialValue(initialHalfAngles_, entity) + record->halfAngleChange;
  return true;
}

bool SolutionChangeData::IsEntityReblended(Tag entity, double* radius) const {
  const EntityChangeData* record = FindEntity(entity);
  if (!record || !record->reblended) return false;
  if (radius) {
    // A change within tolerance of zero is answered without the base, which is how a reblend
    // without a radius of its own comes out as 0. A change of 2 from base 5 answers 7.
    const double change = record->reblendRadiusChange;
    *radius = IsLinearZero(change) ? change : change + InitialValue(initialReblendRadii_, entity);
  }
  return true;
}

void SolutionChangeData::GetChangedEntities(std::vector<Tag>& entities) const {
  entities.clear();
  for (const auto& [entity, record] : entities_) entities.push_back(entity);
}

void SolutionChangeData::GetChangedObjects(std::vector<Object*>& objects) const {
  objects.clear();
  for (const auto& [object, record] : objects_) objects.push_back(object);
}

}  // namespace ZELMOUNIT017
