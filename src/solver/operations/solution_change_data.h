#pragma once

// What an update changed in the model: for each kernel entity its transform, the changes of its
// radii and half angle, a reblend and two marks; for each rigid relation its transform.
//
// Radii and angles are recorded as changes. The value before an entity's first change is kept
// apart, the first time that change is added, and the getters answer it plus the change. With
// `accumulate` clear a new change of an entity replaces its record; set, it is composed into it.

#include <map>
#include <vector>

#include "foundation/rollable_value.h"
#include "foundation/tag.h"
#include "foundation/tagged_entity.h"
#include "foundation/xform.h"

namespace ZELMOUNIT017 {

class Object;

class SolutionChangeData {
 public:
  // The change of one entity or object. Each value applies only when its flag is set; those named
  // "change" are differences.
  struct EntityChangeData {
    bool transformed = false;
    bool majorRadiusChanged = false;
    bool minorRadiusChanged = false;
    bool reblended = false;
    bool chamferEdited = false;  // The face belongs to an edited chamfer.
    bool halfAngleChanged = false;
    bool offsetChanged = false;  // The face moved as a dependent offset.
    TransformMatrix transform = kIdentityMatrix;
    double majorRadiusChange = 0.0;  // Of a cylinder, cone or sphere; a torus's major radius.
    double minorRadiusChange = 0.0;
    double reblendRadiusChange = 0.0;  // Zero for a reblend without a radius of its own.
    double reblendBaseRadius = 0.0;    // The radius the change counts from.
    double halfAngleChange = 0.0;

    void SetTransform(const TransformMatrix& value);
    void SetMajorRadiusChange(double change);
    void SetMinorRadiusChange(double change);
    void SetHalfAngleChange(double change);
    void SetReblend(double baseRadius, double radiusChange);
    void SetChamferEdited() { chamferEdited = true; }
    void SetOffsetChanged() { offsetChanged = true; }
    void GetTransform(TransformMatrix& value) const { value = transform; }
    double GetReblendRadius() const { return reblendRadiusChange; }
    bool HasAnyChange() const;

    // Composes a later change into this one. Flags are never cleared, and the first reblend's
    // base radius stays.
    void Accumulate(const EntityChangeData& other);
  };

  // ---- Recording ----

  void AddEntityChange(Tag entity, const EntityChangeData& change);
  void AddEntityTransform(Tag entity, const TransformMatrix& transform);
  void AddEntityMajorRadiusChange(Tag entity, double change);
  void AddEntityMinorRadiusChange(Tag entity, double change);
  void AddEntityHalfAngleChange(Tag entity, double change);
  void AddObjectTransform(Object* object, const TransformMatrix& transform);
  // Moves records, with the values that their changes count from, to new tags; all old records
  // are taken out before any is put back, so tags may shift or swap. A record already under a new
  // tag stays, with its own values.
  void ReplaceEntityTags(const std::map<Tag, Tag>& newTags);
  void RemoveObject(Object* object);

  void SetAccumulate(bool accumulate) { accumulate_ = accumulate; }
  bool GetAccumulate() const { return accumulate_; }

  // ---- Reading. A missing record answers false and writes nothing; outputs may be null. ----

  bool IsEntityTransformed(Tag entity, TransformMatrix* transform) const;
  bool IsObjectTransformed(Object* object, TransformMatrix* transform) const;
  bool IsEntityMajorRadiusChanged(Tag entity, double* radius) const;
  bool IsEntityMinorRadiusChanged(Tag entity, double* radius) const;
  bool IsEntityHalfAngleChanged(Tag entity, double* halfAngle) const;
  // The new blend radius, or 0 for a reblend without a radius of its own.
  bool IsEntityReblended(Tag entity, double* radius) const;
  void GetChangedEntities(std::vector<Tag>& entities) const;  // Replaces; ascending.
  void GetChangedObjects(std::vector<Object*>& objects) const;  // Replaces.
  // Initial values alone do not count.
  bool IsEmpty() const { return entities_.empty() && objects_.empty(); }

  const std::map<Tag, EntityChangeData>& TestGetEntityChangeMap() const { return entities_; }
  const TaggedMap<Object, EntityChangeData>& TestGetObjectChangeMap() const { return objects_; }

 private:
  // The initial value of one kind, or 0 when none was recorded for the tag.
  static double InitialValue(const std::map<Tag, double>& initials, Tag entity);
  const EntityChangeData* FindEntity(Tag entity) const;

  std::map<Tag, EntityChangeData> entities_;
  TaggedMap<Object, EntityChangeData> objects_;
  std::map<Tag, double> initialMajorRadii_;
  std::map<Tag, double> initialMinorRadii_;
  std::map<Tag, double> initialHalfAngles_;
  std::map<Tag, double> initialReblendRadii_;
  bool accumulate_ = false;
};

// The data of the last update, as the interaction keeps it through undo and redo.
class SolutionChangeDataRollable final
    : public RollableValue<SolutionChangeDataRollable, SolutionChangeData> {
 public:
  explicit SolutionChangeDataRollable(Interaction* interaction) : RollableValue(interaction) {}

  SolutionChangeData& Get() { return fields_; }  // A change made through this is not reported.
  const SolutionChangeData& Get() const { return fields_; }
  void Set(const SolutionChangeData& data) { Modify() = data; }
};

}  // namespace ZELMOUNIT017
