#pragma once

#include <map>

#include "foundation/rollable_value.h"
#include "foundation/tagged_entity.h"
#include "foundation/xform.h"

namespace ZELMOUNIT017 {

class Object;

// What a solve changed, entity by entity and for each rigid relation.
class SolutionChangeData {
 public:
  // Each value applies only when its flag is set. Those named "change" are differences.
  struct EntityChangeData {
    bool transformed = false;
    bool majorRadiusChanged = false;
    bool minorRadiusChanged = false;
    bool reblended = false;
    bool chamferEdited = false;
    bool halfAngleChanged = false;
    bool offsetChanged = false;
    TransformMatrix transform = kIdentityMatrix;
    double majorRadiusChange = 0.0;
    double minorRadiusChange = 0.0;
    double reblendRadiusChange = 0.0;  // Zero for a reblend without a radius of its own.
    double reblendBaseRadius = 0.0;
    double halfAngleChange = 0.0;
  };

  bool IsEmpty() const { return entities_.empty() && objects_.empty(); }
  void RemoveObject(Object* object);

 private:
  std::map<Tag, EntityChangeData> entities_;
  TaggedMap<Object, EntityChangeData> objects_;
};

// The data of the last solve, as the interaction keeps it.
class SolutionChangeDataRollable final
    : public RollableValue<SolutionChangeDataRollable, SolutionChangeData> {
 public:
  explicit SolutionChangeDataRollable(Interaction* interaction) : RollableValue(interaction) {}

  SolutionChangeData& Get() { return fields_; }  // A change made through this is not reported.
  void Set(const SolutionChangeData& data) { Modify() = data; }
};

}  // namespace ZELMOUNIT017
